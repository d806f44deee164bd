/*
 * Replaces the payment breakdown of a stored receipt and carries the change to its cash-desk lines
 * and, for some types, to its accounting lines. Reading gives the receipt with its lines in use
 * and works out each one's surcharge; saving reads it again inside its own transaction, so
 * refusals are judged on what is stored at that moment and not on what a screen holds. The new
 * rows are checked, normalised and totalled before the first write. From then on the same list of
 * rows feeds the payment, cash and accounting lines, which keeps the three in step until the
 * single commit at the end.
 */
#include "receivables/modificacionformaspago.h"

#include "core/documents/documento.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/movimientoscaja.h"
#include "core/documents/procesos.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"
#include "ledger/lineascontables.h"
#include "receivables/grabarrecibo.h"
#include "receivables/transaccionescxc.h"

std::optional<ReciboFormasPago> LeerReciboFormasPago(db::Connection& c, const QString& tdo, qint64 cxc)
{
    db::Query q(c);
    q.sql("select cxc.cxc_fecha, cxc.mon_codigo, cxc.mon_tasa, cxc.cxc_monto_original, cxc.clt_codigo,")
        .sql("       cxc.caj_codigo, cxc.cxc_estado, clt.clt_nombres, clt.clt_apellidos")
        .sql("  from transacciones_cxc cxc")
        .sql("  left join clientes clt on clt.cia_codigo = cxc.cia_codigo")
        .sql("   and clt.clt_codigo = cxc.clt_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.tdo_codigo = :tdo")
        .sql("   and cxc.cxc_codigo = :cxc")
        .sql(" order by cxc.cxc_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo.trimmed())
        .bind("cxc", cxc)
        .open();
    // The query is in item order and the header values below come from its first row.
    if (q.isEmpty()) return std::nullopt;
    ReciboFormasPago r;
    r.tdo = tdo.trimmed();
    r.cxc = cxc;
    r.fecha = q.date("cxc_fecha");
    r.mon = q.str("mon_codigo").trimmed();
    // A stored rate of zero or less is read as 1, so it can't cancel or reverse an amount
    // converted with it.
    r.tasa = q.dbl("mon_tasa") > 0 ? q.dbl("mon_tasa") : 1.0;
    r.monto = q.dbl("cxc_monto_original");
    r.caj = q.str("caj_codigo").trimmed();
    r.estado = q.str("cxc_estado").trimmed();
    r.clt = q.str("clt_codigo").trimmed();
    r.cliente = QString(q.str("clt_nombres").trimmed() + " " + q.str("clt_apellidos").trimmed()).trimmed();
    // A type that is not found leaves cuadreCaja false, and the save then writes no cash lines.
    if (const auto t = LeerTipoDocumentoCxc(c, gs_cia_codigo, r.tdo)) r.cuadreCaja = t->cuadreCaja;

    // The coalesce lets a line with a null state count as in use; comparing null with 'N' directly
    // would drop it from the result.
    db::Query f(c);
    f.sql("select f.fpa_codigo, fpa.fpa_descripcion, f.fpa_monto, f.mon_codigo, f.mon_tasa")
        .sql("  from transacciones_cxc_formas_pago f")
        .sql("  left join formas_pago fpa on fpa.cia_codigo = f.cia_codigo")
        .sql("   and fpa.fpa_codigo = f.fpa_codigo")
        .sql(" where f.cia_codigo = :cia and f.loc_codigo = :loc and f.tdo_codigo = :tdo")
        .sql("   and f.cxc_codigo = :cxc")
        .sql("   and coalesce(f.fpa_estado, '') <> 'N' and coalesce(f.fpa_estado, '') <> 'R'")
        .sql(" order by f.fpa_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", r.tdo)
        .bind("cxc", cxc)
        .open();
    // The save loads through this method as well, so a receipt with no line in use can't be given
    // its first one there.
    if (f.isEmpty()) throw Rechazo(kReciboSinFormasPago);
    for (const db::Row& x : f.rows()) {
        FormaPagoRecibo p;
        p.fpa = x.str("fpa_codigo").trimmed();
        p.descripcion = x.str("fpa_descripcion").trimmed();
        p.monto = x.dbl("fpa_monto");
        p.mon = x.str("mon_codigo").trimmed();
        p.tasa = x.dbl("mon_tasa");
        // The surcharge is worked out from the form's present percentages and not read from the
        // stored line.
        CargosFormaPagoModificada(c, p);
        r.filas << p;
    }
    return r;
}

void CargosFormaPagoModificada(db::Connection& c, FormaPagoRecibo& f)
{
    // Cleared before anything is looked up, so a row changed to a form without surcharge doesn't
    // keep the amounts of the former one.
    f.porcientoCargo = f.montoCargo = f.porcientoItbis = f.montoItbis = 0;
    db::Query q(c);
    q.sql("select fpa_aplicar_cargo, fpa_porciento_cargo from formas_pago")
        .sql(" where cia_codigo = :cia and fpa_codigo = :fpa")
        .bind("cia", gs_cia_codigo)
        .bind("fpa", f.fpa.trimmed().toUpper())
        .open();
    if (q.isEmpty() || q.str("fpa_aplicar_cargo").trimmed().toUpper() != "S") return;
    db::Query p(c);
    p.sql("select par_itbis_tarjeta from parametros_fac where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
    f.porcientoCargo = q.dbl("fpa_porciento_cargo");
    f.porcientoItbis = p.isEmpty() ? 0.0 : p.dbl("par_itbis_tarjeta");
    // Both percentages apply to the row's amount, and the ITBIS is not taken on the surcharge:
    // 1,000.00 at 5% and 18% gives 50.00 and 180.00.
    f.montoCargo = num::redondearMonto(f.monto * f.porcientoCargo / 100.0);
    f.montoItbis = num::redondearMonto(f.monto * f.porcientoItbis / 100.0);
}

QString ValidarFilaFormaPago(const FormaPagoRecibo& f)
{
    if (f.fpa.trimmed().isEmpty()) return QStringLiteral("Debe especificar un Forma de Pago");
    // The amount is rounded before the test, so one too small to survive rounding is refused as
    // zero is.
    if (!(num::redondearMonto(f.monto) > 0)) return QStringLiteral("Debe especificar una Monto.");
    if (f.mon.trimmed().isEmpty()) return QStringLiteral("Debe especificar una moneda.");
    return {};
}

namespace {

// The receipt's accounting lines as its save builds them, from its stored lines and the new
// payment rows with their forms' accounts.
QList<CamposFila> contablesConFormas(db::Connection& c, const ReciboFormasPago& r,
                                     const TipoDocumentoCxc& tipo, QList<FormaPagoRecibo> filas)
{
    // This receipt is put together in memory to be handed to ContableRecibo; the method itself
    // stores nothing.
    ReciboAGrabar recibo;
    recibo.tipo = tipo;
    recibo.numero = r.cxc;
    recibo.fecha = r.fecha;
    recibo.clt = r.clt;
    recibo.mon = r.mon;
    recibo.tasa = r.tasa;
    recibo.neto = r.monto;
    // The amounts read null as 0, but the interest column is left as it is: its null is what
    // selects the calculation further down.
    db::Query l(c);
    l.sql("select tdo_codigo_referencia, cxc_codigo_referencia, pag_codigo_referencia,")
        .sql("       coalesce(dcc_monto, 0) as dcc_monto, coalesce(dcc_cargo, 0) as dcc_cargo,")
        .sql("       coalesce(dcc_descuento, 0) as dcc_descuento, dcc_interes_percibido")
        .sql("  from transacciones_cxc_detalle")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxc_codigo = :cxc")
        .sql(" order by dcc_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", r.tdo)
        .bind("cxc", r.cxc)
        .open();
    for (const db::Row& x : l.rows()) {
        LineaRecibo linea;
        linea.tdo = x.str("tdo_codigo_referencia").trimmed();
        linea.cxc = x.integer("cxc_codigo_referencia");
        linea.pag = x.str("pag_codigo_referencia").trimmed();
        linea.aplicado = x.dbl("dcc_monto");
        linea.moraCobrada = x.dbl("dcc_cargo");
        linea.descuento = x.dbl("dcc_descuento");
        // The interest the receipt moved stays what it was; one saved before it was kept moved
        // its line's proportion.
        linea.interesPercibido =
            !x.isNull("dcc_interes_percibido")
                ? x.dbl("dcc_interes_percibido")
                : InteresCuotaRecibo(c, r.tdo, r.cxc, linea.tdo, linea.cxc, linea.pag,
                                     linea.aplicado, 0);
        recibo.lineas << linea;
    }
    // The list came in by value, so the accounts filled in here don't reach the caller's rows.
    // They are the accounts the forms have now.
    for (FormaPagoRecibo& f : filas) {
        db::Query q(c);
        q.sql("select cat_codigo, cat_codigo_prima from formas_pago")
            .sql(" where cia_codigo = :cia and fpa_codigo = :fpa")
            .bind("cia", gs_cia_codigo)
            .bind("fpa", f.fpa)
            .open();
        f.cat = q.str("cat_codigo").trimmed();
        f.catPrima = q.str("cat_codigo_prima").trimmed();
    }
    recibo.formasPago = filas;
    // The lines carry the receipt's date, not the day of the correction.
    return FilasContablesRecibo(ContableRecibo(c, recibo), r.fecha);
}

}  // namespace

void GrabarCambioFormasPago(db::Connection& c, const QString& tdo, qint64 cxc,
                            const QList<FormaPagoRecibo>& todas)
{
    // Opened before the receipt is read, so checks and writes share one transaction. An exception
    // on the way out skips the commit.
    db::Transaction t(c);
    const auto r = LeerReciboFormasPago(c, tdo, cxc);
    if (!r) throw Rechazo(kReciboNoEncontrado);
    // A rejected receipt's cash lines would come back into the count; a closed count is final.
    if (r->estado == "R") throw Rechazo(kReciboRechazadoFormas);
    const DocumentoCaja doc{gs_cia_codigo, gs_loc_codigo, r->tdo, cxc};
    // One line in state "C" is enough to refuse. The stored lines are looked at even when the type
    // doesn't count in the cash desk.
    for (const MovimientoCaja& m : LeerMovimientosCaja(c, doc))
        if (m.ccd_estado.trimmed() == "C") throw Rechazo(kReciboCuadreCerrado);
    // Its entry follows the new rows; one a journal entry took is the ledger's already.
    const auto tipo = LeerTipoDocumentoCxc(c, gs_cia_codigo, r->tdo);
    // The same condition decides the refusal below and the rebuilding at the end, so accounting
    // lines are tested exactly when they would be rewritten.
    const bool contables = tipo && tipo->presentarDesglose && tipo->diarioPropio;
    const ClaveDocumento clave{gs_cia_codigo, gs_loc_codigo, r->tdo, cxc};
    if (contables && DocumentoConLineaTomada(c, "transacciones_cxc_contable", clave))
        throw Rechazo(kReciboEnDiario);

    QList<FormaPagoRecibo> filas;
    for (const FormaPagoRecibo& f : todas) {
        // Rows without a form are dropped before numbering: a form, a blank and another form are
        // stored as items 1 and 2.
        if (f.fpa.trimmed().isEmpty()) continue;
        const QString rechazo = ValidarFilaFormaPago(f);
        if (!rechazo.isEmpty()) throw Rechazo(rechazo);
        FormaPagoRecibo x = f;
        x.fpa = x.fpa.trimmed().toUpper();
        // Worked out again here, so the percentages and amounts the caller sent are not relied on.
        CargosFormaPagoModificada(c, x);
        filas << x;
    }
    // Codes are already trimmed and in upper case, so one form typed in two ways reaches this
    // check as the same code.
    if (const auto repetida = FormaPagoRepetida(filas)) throw Rechazo(*repetida);
    // Each row has its own currency and rate, so the total goes through TotalDesglose with the
    // working currency and the receipt's rate instead of a plain sum.
    if (!DesgloseReciboCuadra(TotalDesglose(filas, gs_mon_codigo, r->tasa), r->monto))
        throw Rechazo(kDesgloseDistintoRecibo);

    // Logged within the transaction, so an error in a later write takes the log entry back too.
    RegistrarProcesoEjecutado(c, "modificacionfpafi", r->tdo, QString::number(cxc), QString(), false);
    QList<CamposFila> lineas;
    QString turno;
    // The shift stays empty when the desk is not found.
    if (const auto caja = LeerCaja(c, gs_cia_codigo, gs_loc_codigo, r->caj)) turno = caja->caj_turno.trimmed();
    const CajaRecibo caja{r->caj, turno, r->cliente, r->fecha, r->cuadreCaja};
    QList<MovimientoCaja> movimientos;
    for (const FormaPagoRecibo& f : filas) {
        // The payment line and the cash line come from the same row with the same rounded amount,
        // so both lists have the same length and order.
        lineas.append({{"fpa_codigo", f.fpa},
                       {"cxc_fecha", r->fecha},
                       {"fpa_monto", num::redondearMonto(f.monto)},
                       {"mon_codigo", f.mon.trimmed()},
                       {"mon_tasa", f.tasa},
                       {"fpa_porciento_cargo", f.porcientoCargo},
                       {"fpa_monto_cargo", f.montoCargo},
                       {"fpa_porciento_itbis", f.porcientoItbis},
                       {"fpa_monto_itbis", f.montoItbis},
                       {"fpa_estado", "P"}});
        // The size is read before the append, so the first row gets item 1.
        movimientos << LineaCajaRecibo(caja, static_cast<int>(movimientos.size()) + 1, f.fpa,
                                       num::redondearMonto(f.monto), f.mon.trimmed(), f.tasa);
    }
    ReescribirFilasDocumento(c, "transacciones_cxc_formas_pago", "cxc_codigo", "fpa_item",
                             clave, lineas);
    if (r->cuadreCaja) EscribirMovimientosCaja(c, doc, movimientos, FilaExistente::Conservar);
    // The accounting lines are built from the rows in memory, with the type already loaded for the
    // check above.
    if (contables)
        ReescribirFilasDocumento(c, "transacciones_cxc_contable", "cxc_codigo", "tdc_item", clave,
                                 contablesConFormas(c, *r, *tipo, filas));
    t.commit();
}
