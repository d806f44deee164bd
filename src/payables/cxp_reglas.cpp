#include "payables/cxp_reglas.h"

#include "core/globals.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"

namespace {

// A document may leave its reference this much below zero (rounding of instalments).
constexpr double kToleranciaBalance = -0.5;

}  // namespace

void ActualizarTransaccionCxp(db::Connection& c, const QString& tdo_codigo, qint64 cxp_codigo)
{
    db::Query tipo(c);
    tipo.sql("select tdo_tipo, tdo_debito_credito from tipos_documentos")
        .sql(" where cia_codigo = :cia and tdo_codigo = :tdo")
        .bind("cia", gs_cia_codigo)
        .bind("tdo", tdo_codigo)
        .open();
    if (tipo.isEmpty()) throw db::Error("Documento no encontrado. Por favor verifique.");
    const bool credito = tipo.str("tdo_debito_credito").trimmed().toUpper() == "C";
    const bool compra = tipo.str("tdo_tipo").trimmed().toUpper() == "CO";

    db::Query doc(c);
    doc.sql("select cxp.sup_codigo, cxp.cxp_monto_original, cxd.dcp_monto, cxd.dcp_monto_descuento,")
        .sql("       cxd.tdo_codigo_referencia, cxd.cxp_codigo_referencia,")
        .sql("       cxd.pag_codigo_referencia")
        .sql("  from transacciones_cxp cxp")
        .sql("  join transacciones_cxp_detalle cxd")
        .sql("    on cxd.cia_codigo = cxp.cia_codigo and cxd.loc_codigo = cxp.loc_codigo")
        .sql("   and cxd.tdo_codigo = cxp.tdo_codigo and cxd.cxp_codigo = cxp.cxp_codigo")
        .sql(" where cxp.cia_codigo = :cia and cxp.loc_codigo = :loc")
        .sql("   and cxp.tdo_codigo = :tdo and cxp.cxp_codigo = :cxp")
        .sql("   and coalesce(cxp.cxp_estado, '') <> 'R'")
        .sql(" order by cxd.dcp_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo)
        .bind("cxp", cxp_codigo)
        .open();
    if (doc.isEmpty())
        throw db::Error("No se puede actualizar esta transacción. Por favor verifique.");

    for (const db::Row& linea : doc.rows()) {
        const double monto = compra ? linea.dbl("cxp_monto_original")
                                    : linea.dbl("dcp_monto") + linea.dbl("dcp_monto_descuento");
        const double cambio = credito ? -monto : monto;
        const QString pag = linea.str("pag_codigo_referencia").trimmed();

        // The referenced document is changed in place, so two postings against one purchase
        // add up instead of overwriting each other.
        db::Query ref(c);
        ref.sql("update transacciones_cxp")
            .sql("   set cxp_balance = coalesce(cxp_balance, 0) + :cambio")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc")
            .sql("   and tdo_codigo = :tdo and cxp_codigo = :cxp and sup_codigo = :sup");
        if (!pag.isEmpty()) {
            ref.sql("   and pag_codigo = :pag").bind("pag", pag);
        } else {
            // Without an instalment the document's first row carries the balance.
            ref.sql("   and cxp_item = (select min(x.cxp_item) from transacciones_cxp x")
                .sql("        where x.cia_codigo = :cia and x.loc_codigo = :loc")
                .sql("          and x.tdo_codigo = :tdo and x.cxp_codigo = :cxp")
                .sql("          and x.sup_codigo = :sup)");
        }
        const int tocadas = ref.bind("cambio", num::redondearMonto(cambio))
                                .bind("cia", gs_cia_codigo)
                                .bind("loc", gs_loc_codigo)
                                .bind("tdo", linea.str("tdo_codigo_referencia"))
                                .bind("cxp", linea.integer("cxp_codigo_referencia"))
                                .bind("sup", linea.str("sup_codigo"))
                                .exec();
        if (tocadas == 0) {
            ui::informar("Factura no existe.");
            throw db::Error("STOP!!!");
        }

        db::Query saldo(c);
        saldo.sql("select min(coalesce(cxp_balance, 0)) as balance from transacciones_cxp")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc")
            .sql("   and tdo_codigo = :tdo and cxp_codigo = :cxp and sup_codigo = :sup");
        if (!pag.isEmpty()) saldo.sql("   and pag_codigo = :pag").bind("pag", pag);
        // Each row is checked; the one just lowered is the one that can fall below.
        saldo.bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", linea.str("tdo_codigo_referencia"))
            .bind("cxp", linea.integer("cxp_codigo_referencia"))
            .bind("sup", linea.str("sup_codigo"))
            .open();
        if (saldo.dbl("balance") < kToleranciaBalance) {
            const QString texto = "Error. El monto aplicado es mayor al balance pendiente.";
            ui::informar(texto);
            throw db::Error(texto);
        }
    }

    for (const char* tabla : {"transacciones_cxp", "transacciones_cxp_detalle"}) {
        const QString columna = QString(tabla) == "transacciones_cxp" ? "cxp_estado" : "dcp_estado";
        db::Query u(c);
        u.sql(QString("update %1 set %2 = 'A'").arg(tabla, columna))
            .sql(" where cia_codigo = :cia and loc_codigo = :loc")
            .sql("   and tdo_codigo = :tdo and cxp_codigo = :cxp")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", tdo_codigo)
            .bind("cxp", cxp_codigo)
            .exec();
    }
}
