#include "receivables/posteocxc.h"

#include "core/errores.h"
#include "core/globals.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "receivables/transaccionescxc.h"

namespace {

void marcarActualizado(db::Connection& c, const QString& tdo, qint64 cxc)
{
    db::Query u(c);
    u.sql("update transacciones_cxc set cxc_estado = 'A', cxc_autorizada = 'S'")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxc_codigo = :cxc")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("cxc", cxc)
        .exec();
    db::Query d(c);
    d.sql("update transacciones_cxc_detalle set dcc_estado = 'A'")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxc_codigo = :cxc")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("cxc", cxc)
        .exec();
}

}  // namespace

QString ActualizarTransaccionCxc(db::Connection& c, const QString& tdoIn, qint64 cxc)
{
    const QString tdo = tdoIn.trimmed();
    const auto tipo = LeerTipoDocumentoCxc(c, gs_cia_codigo, tdo);
    if (!tipo) throw Rechazo(kDocumentoNoEncontrado);
    if (tipo->sinAplicaciones()) {
        marcarActualizado(c, tdo, cxc);
        return {};
    }

    db::Query doc(c);
    doc.sql("select cxc.clt_codigo, cxc.cxc_fecha, d.dcc_item, d.tdo_codigo_referencia,")
        .sql("       d.cxc_codigo_referencia, d.pag_codigo_referencia,")
        .sql("       coalesce(d.dcc_monto, 0) as dcc_monto,")
        .sql("       coalesce(d.dcc_descuento, 0) as dcc_descuento,")
        .sql("       coalesce(d.dcc_capital_pagado, 0) as dcc_capital_pagado,")
        .sql("       coalesce(d.dcc_interes_pagado, 0) as dcc_interes_pagado")
        .sql("  from transacciones_cxc cxc")
        .sql("  join transacciones_cxc_detalle d")
        .sql("    on d.cia_codigo = cxc.cia_codigo and d.loc_codigo = cxc.loc_codigo")
        .sql("   and d.tdo_codigo = cxc.tdo_codigo and d.cxc_codigo = cxc.cxc_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc")
        .sql("   and cxc.tdo_codigo = :tdo and cxc.cxc_codigo = :cxc and cxc.cxc_item = 1")
        .sql("   and cxc.cxc_estado = 'P'")
        .sql(" order by d.dcc_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("cxc", cxc)
        .open();
    if (doc.isEmpty()) {
        ui::advertir("No se puede actualizar esta transacción. " + tdo + ": " +
                     QString::number(cxc) + ". Por favor verifique.");
        throw Rechazo(kNoSePuedeActualizar);
    }

    const QDate fecha = doc.date("cxc_fecha");
    if (tipo->esRecibo()) {
        db::Query u(c);
        u.sql("update clientes set clt_fecha_ultimo_pago = :fecha")
            .sql(" where cia_codigo = :cia and clt_codigo = :clt")
            .bind("fecha", fecha)
            .bind("cia", gs_cia_codigo)
            .bind("clt", doc.str("clt_codigo").trimmed())
            .exec();
    }

    QStringList sobreaplicados;
    for (const db::Row& l : doc.rows()) {
        const double saldado = gb_cia_financiera
                                   ? l.dbl("dcc_capital_pagado") + l.dbl("dcc_interes_pagado")
                                   : l.dbl("dcc_monto") + l.dbl("dcc_descuento");
        const QString pag = l.str("pag_codigo_referencia").trimmed();
        db::Query ref(c);
        ref.sql("select cxc_item, cxc_balance, cxc_fecha_vence from transacciones_cxc")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
            .sql("   and cxc_codigo = :cxc")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", l.str("tdo_codigo_referencia").trimmed())
            .bind("cxc", l.integer("cxc_codigo_referencia"));
        if (!pag.isEmpty())
            ref.sql("   and pag_codigo = :pag").bind("pag", pag);
        else
            ref.sql("   and coalesce(pag_codigo, '') <> 'INI'");
        ref.sql(" order by cxc_item").open();
        // A line naming a row that no longer exists moves nothing.
        if (ref.isEmpty()) continue;

        const double balance = num::redondearMonto(
            ref.dbl("cxc_balance") + (tipo->credito ? -saldado : saldado));
        db::Query u(c);
        u.sql("update transacciones_cxc set cxc_balance = :balance");
        if (tipo->credito && tipo->esRecibo()) {
            const QDate vence = ref.date("cxc_fecha_vence");
            const int atraso = vence.isValid() ? static_cast<int>(vence.daysTo(fecha)) : 0;
            u.sql("     , cxc_fecha_ultimo_pago = :fecha, cxc_dia_atrazo_pago = :atraso")
                .sql("     , cxc_mora_pendiente = 0")
                .bind("fecha", fecha)
                .bind("atraso", atraso);
        }
        u.sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
            .sql("   and cxc_codigo = :cxc and cxc_item = :item")
            .bind("balance", balance)
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", l.str("tdo_codigo_referencia").trimmed())
            .bind("cxc", l.integer("cxc_codigo_referencia"))
            .bind("item", ref.toInt("cxc_item"))
            .exec();
        if (balance < kSobreaplicado)
            sobreaplicados << QString::number(l.integer("cxc_codigo_referencia"));
    }

    marcarActualizado(c, tdo, cxc);
    if (sobreaplicados.isEmpty()) return {};
    return "El monto aplicado es mayor que el balance pendiente para las siguientes facturas: " +
           sobreaplicados.join(", ");
}
