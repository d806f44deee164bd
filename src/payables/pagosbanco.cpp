/*
 * Turns one bank transaction into payables documents, and undoes it again. Writing goes location
 * by location: the lines are grouped, each group gets one payment document, its application lines
 * follow, and the balances they leave are then read back and checked. The routines share the
 * global working location, which a scope guard switches for each step, because numbering, writing
 * and balance moves all work there. Undoing raises the balances line by line first, then annuls
 * application lines and documents by the bank keys stamped on them when they were written.
 */
#include "payables/pagosbanco.h"

#include <QMap>
#include <QStringList>
#include <cmath>

#include "core/documents/documento.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "payables/cxp_filas.h"
#include "payables/cxp_reglas.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace {

// Documents are numbered and written in the working location; this puts it back however the
// write ends.
class EnLocalidad {
  public:
    // The initializer saves the old location before the body overwrites it; the destructor puts it
    // back during stack unwinding too, so a refusal thrown midway does not leave the caller in
    // another location.
    explicit EnLocalidad(const QString& loc) : guardada_(gs_loc_codigo) { gs_loc_codigo = loc; }
    ~EnLocalidad() { gs_loc_codigo = guardada_; }
    // A copy would restore the location a second time, at the end of its own life.
    EnLocalidad(const EnLocalidad&) = delete;
    EnLocalidad& operator=(const EnLocalidad&) = delete;

  private:
    QString guardada_;
};

// Writes one posted document of the payment and stamps the transaction on it.
qint64 escribirDocumento(db::Connection& c, const PagoBanco& p, const QString& concepto,
                         double monto, bool abierto, bool numeroEnConcepto)
{
    // The number depends on the working location, so the caller must hold an EnLocalidad before
    // calling.
    const qint64 numero = SiguienteNumeroLibre(c, p.tdo_pago, "transacciones_cxp", "cxp_codigo");
    DocumentoCxp d;
    d.tdo_codigo = p.tdo_pago;
    d.cxp_codigo = numero;
    d.sup_codigo = p.sup_codigo;
    d.concepto = numeroEnConcepto
                     ? "Pago con el documento No. " + p.tdo_pago + "-" + QString::number(numero)
                     : concepto;
    d.fecha = p.fecha;
    d.mon_codigo = p.mon_codigo;
    d.mon_tasa = p.mon_tasa;
    CuotaCxp k;
    k.monto = monto;
    EscribirFilasCxp(c, d, {k});
    // The second write adds the bank keys that AnularPagoBanco later searches by, and settles the
    // amounts. For 150.00, an open document gets paid 0 and balance 150.00; a closed one gets paid
    // 150.00 and balance 0.
    db::Query q(c);
    q.sql("update transacciones_cxp")
        .sql("   set cxp_monto_pagado = :pagado, cxp_balance = :balance,")
        .sql("       ban_codigo = :ban, cta_numero = :cta, bat_tipo = :tipo, bat_numero = :bat")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxp_codigo = :num")
        .bind("pagado", abierto ? 0.0 : monto)
        .bind("balance", abierto ? monto : 0.0)
        .bind("ban", p.ban_codigo)
        .bind("cta", p.cta_numero)
        .bind("tipo", p.bat_tipo)
        .bind("bat", p.bat_numero)
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", p.tdo_pago)
        .bind("num", numero)
        .exec();
    return numero;
}

}  // namespace

void EscribirPagoBanco(db::Connection& c, const PagoBanco& p)
{
    if (p.avance) {
        EnLocalidad en(p.loc_codigo);
        escribirDocumento(c, p, p.concepto, p.montoAvance, true, false);
    }
    // Locations in the order of their first line.
    QStringList locs;
    // The map sorts by key, so locs keeps the order of arrival. The pointers refer into p.lineas,
    // which stays unchanged for the whole call.
    QMap<QString, QList<const LineaPagoBanco*>> porLocalidad;
    for (const LineaPagoBanco& l : p.lineas) {
        const QString loc = l.loc_codigo.trimmed();
        // This test must come before the insertion below, since operator[] creates the key and the
        // location would then never be listed.
        if (!porLocalidad.contains(loc)) locs << loc;
        porLocalidad[loc] << &l;
    }
    for (const QString& loc : locs) {
        EnLocalidad en(loc);
        double suma = 0;
        QList<AplicacionCxp> aplicaciones;
        for (const LineaPagoBanco* l : porLocalidad.value(loc)) {
            // Two currencies meet here: the document adds up montoPago, in the payment's currency,
            // while the application carries monto and descuento for the row being paid.
            suma += l->montoPago;
            AplicacionCxp a;
            a.item = l->item;
            a.fecha = p.fecha;
            a.monto = l->monto;
            a.descuento = l->descuento;
            a.tdo_referencia = l->tdo_referencia;
            a.cxp_referencia = l->cxp_referencia;
            a.pag_referencia = l->pag_referencia;
            aplicaciones << a;
        }
        // The sum is rounded once, after adding, so binary residue from the doubles does not reach
        // the document.
        const qint64 numero =
            escribirDocumento(c, p, {}, num::redondearMonto(suma), p.avance, true);
        EscribirAplicacionesCxp(c, p.tdo_pago, numero, true, aplicaciones);
        // Balances are checked only after the location's applications are all written, so two
        // lines on the same row count together: 60 and 60 against 100 leave -20 and are refused.
        for (const LineaPagoBanco* l : porLocalidad.value(loc)) {
            const double balance =
                BalanceFilaCxp(c, {l->tdo_referencia, l->cxp_referencia, l->pag_referencia, {}});
            // Half a unit of overpayment is tolerated: -0.50 gives -50 and passes, -0.51 gives -51
            // and throws. Rows written before the throw are left to the caller's transaction.
            if (num::centavos(balance) < -50)
                throw RechazoProceso(kCxpAplicadoMayorFactura + l->tdo_referencia + "-" +
                                     QString::number(l->cxp_referencia));
        }
    }
}

int AnularPagoBanco(db::Connection& c, const PagoBanco& p)
{
    for (const LineaPagoBanco& l : p.lineas) {
        // Trimmed as in EscribirPagoBanco, so the row is looked up in the same location where it
        // was lowered.
        EnLocalidad en(l.loc_codigo.trimmed());
        // A document gone meanwhile has nothing to give back.
        MoverBalanceCxp(c, {l.tdo_referencia, l.cxp_referencia, l.pag_referencia, {}},
                        l.monto + l.descuento, -(l.monto + l.descuento));
    }
    // No location in the filter: one transaction may have left documents in several, and the guard
    // above has already restored the caller's. Requiring the posted state leaves documents
    // annulled earlier out of the count.
    const auto deLaTransaccion = [&p](db::Query& q) {
        q.sql(" where cia_codigo = :cia and ban_codigo = :ban and cta_numero = :cta")
            .sql("   and bat_tipo = :tipo and bat_numero = :bat and cxp_estado = :estado")
            .bind("cia", gs_cia_codigo)
            .bind("ban", p.ban_codigo)
            .bind("cta", p.cta_numero)
            .bind("tipo", p.bat_tipo)
            .bind("bat", p.bat_numero)
            .bind("estado", kCxpActualizado);
    };
    db::Query lineas(c);
    // The lines first, while their documents still show posted.
    lineas.sql("update transacciones_cxp_detalle set dcp_estado = :anulado")
        .sql(" where exists (select 1 from transacciones_cxp d")
        .sql("   where d.cia_codigo = transacciones_cxp_detalle.cia_codigo")
        .sql("     and d.loc_codigo = transacciones_cxp_detalle.loc_codigo")
        .sql("     and d.tdo_codigo = transacciones_cxp_detalle.tdo_codigo")
        .sql("     and d.cxp_codigo = transacciones_cxp_detalle.cxp_codigo")
        .sql("     and d.ban_codigo = :ban and d.cta_numero = :cta and d.bat_tipo = :tipo")
        .sql("     and d.bat_numero = :bat and d.cxp_estado = :estado)")
        .sql("   and cia_codigo = :cia")
        .bind("anulado", kCxpRechazado)
        .bind("cia", gs_cia_codigo)
        .bind("ban", p.ban_codigo)
        .bind("cta", p.cta_numero)
        .bind("tipo", p.bat_tipo)
        .bind("bat", p.bat_numero)
        .bind("estado", kCxpActualizado)
        .exec();
    db::Query docs(c);
    docs.sql("update transacciones_cxp set cxp_estado = :anulado").bind("anulado", kCxpRechazado);
    deLaTransaccion(docs);
    // escribirDocumento gives each document a single instalment, so the rows updated equal the
    // documents annulled.
    return docs.exec();
}
