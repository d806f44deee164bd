/*
 * Moves pending supplier invoices of the working company and location into the payables, raises
 * article costs from them, or rejects them, and lists the pending ones. Posting is a chain inside
 * one transaction: the header's conditional state change decides whether anything follows, then
 * come the payable rows per instalment, the accounting lines, the article costs and the commit.
 * Posting and rejection share the same state change, so a document can leave the pending state by
 * only one of them. The helpers work on the caller's connection and commit nothing themselves.
 */
#include "purchasing/posteofacturascxp.h"

#include "core/cuadrecontable.h"
#include "core/filaclave.h"
#include "core/lookups/criterios.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "payables/cxp_filas.h"
#include "platform/db/escalas.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"
#include "platform/ui/messages.h"

namespace {

// Sets the state of the header (only while it is in desde) and of its instalments; false when
// the header was not in desde.
bool cambiarEstado(db::Connection& c, const QString& tdo, qint64 fcp, const QString& desde,
                   const QString& hacia)
{
    // The expected state is part of the update's own condition, so testing and changing are one
    // statement, with no gap in which another workstation could slip in. No row changed means the
    // document is absent or in another state.
    db::Query h(c);
    h.sql("update facturas_cxp set fcp_estado = :hacia")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and fcp_codigo = :fcp and fcp_estado = :desde")
        .bind("hacia", hacia)
        .bind("desde", desde)
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("fcp", fcp);
    if (h.exec() == 0) return false;
    // The instalments carry no state condition: the header's match above has already decided, and
    // whatever state they held they follow it.
    db::Query d(c);
    d.sql("update facturas_cxp_detalle set fcd_estado = :hacia")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and fcp_codigo = :fcp")
        .bind("hacia", hacia)
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("fcp", fcp)
        .exec();
    return true;
}

// The document's accounting lines into the payables' detail, posted, each in its location:
// spread as the save spreads them (a document saved before that may hold a detail that balances
// only as a whole) and refused, naming the location, when one still does not balance. cuotas:
// the document's instalment rows.
void escribirContables(db::Connection& c, const QString& tdo, qint64 fcp,
                       const QList<db::Row>& cuotas)
{
    // The number goes by cxp_codigo in this table but is the invoice's fcp_codigo. Reading by
    // tdc_item hands the lines to the spreading in their stored order.
    db::Query q(c);
    q.sql("select tdc_fecha, loc_destino, cat_codigo, cco_codigo, tdc_debito, tdc_credito")
        .sql("  from factura_cxp_detalle_contable")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxp_codigo = :num order by tdc_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("num", fcp)
        .open();
    const QList<db::Row> guardadas = q.rows();
    if (guardadas.isEmpty()) return;
    QList<ContableFacturaCxp> tecleadas;
    for (const db::Row& r : guardadas)
        tecleadas.append({r.str("loc_destino").trimmed(), r.str("cat_codigo").trimmed(),
                          r.str("cco_codigo").trimmed(), r.dbl("tdc_debito"),
                          r.dbl("tdc_credito")});
    QList<CuotaFacturaCxp> deuda;
    for (const db::Row& r : cuotas)
        deuda.append({r.str("fcd_cuota_numero_s").trimmed(), r.date("fcd_fecha_vence"),
                      r.dbl("fcd_monto_cuota"), r.str("loc_destino").trimmed()});

    // Two lists are filled in step: filas feeds the balance check, nuevas holds the rows to
    // insert. Nothing is inserted until the whole set has passed the check.
    QList<CamposFila> filas;
    QList<QVariantHash> nuevas;
    for (const ContableFacturaCxp& l : RepartirContablesFacturaCxp(tecleadas, deuda)) {
        // A blank destination means the working location, the same fallback the payable rows use,
        // so the debt and its accounting lines meet in one location.
        const QString loc =
            l.loc_destino.trimmed().isEmpty() ? gs_loc_codigo : l.loc_destino.trimmed();
        filas.append({{"tdc_debito", l.debito}, {"tdc_credito", l.credito}, {"loc_destino", loc}});
        // The location written is the line's destination, not the document's. Items are numbered
        // again from 1 across all locations, since the spread lines need not match the stored
        // ones, and every row takes the date of the first stored line.
        nuevas.append({{"cia_codigo", gs_cia_codigo},
                       {"loc_codigo", loc},
                       {"tdo_codigo", tdo},
                       {"cxp_codigo", fcp},
                       {"tdc_item", int(nuevas.size()) + 1},
                       {"tdc_fecha", guardadas.first().value("tdc_fecha")},
                       {"cat_codigo", l.cat_codigo},
                       {"cco_codigo", l.cco_codigo},
                       {"tdc_debito", l.debito},
                       {"tdc_credito", l.credito},
                       {"tdc_estado", kCxpActualizado}});
    }
    // Naming the location column makes the check work per location: a debit of 100 in one and a
    // credit of 100 in another balance as a whole but are refused here.
    cuadre::Columnas columnas;
    columnas.localidad = QStringLiteral("loc_destino");
    try {
        cuadre::Exigir(filas, kFcpNoBalanceado, columnas);
    } catch (const Rechazo& e) {
        // Rethrown with its text as the type the other refusals of the posting use, so a caller
        // handles a single one.
        throw RechazoProceso(e.text());
    }
    InsertarFilas(c, "transacciones_cxp_det_contable", nuevas);
}

}  // namespace

QList<db::Row> BuscarFacturasCxpPendientes(db::Connection& c, const CriterioFacturasCxp& k)
{
    CriteriosReporte q(c, "fcp.cia_codigo", gs_cia_codigo);
    // The inner join leaves out invoices whose document type the company lacks, while the left
    // join keeps those whose supplier is missing, with an empty name.
    q.select("select fcp.*, sup.sup_nombre")
        .from("facturas_cxp fcp"
              " join tipos_documentos tdo"
              "   on tdo.cia_codigo = fcp.cia_codigo and tdo.tdo_codigo = fcp.tdo_codigo"
              " left join suplidores sup"
              "   on sup.cia_codigo = fcp.cia_codigo and sup.sup_codigo = fcp.sup_codigo")
        .where("fcp.fcp_estado = 'P'");
    FiltrosFacturasCxp(q, k);
    q.orden("fcp.tdo_codigo, fcp.fcp_codigo");
    return q.abrir().rows();
}

PosteoCxp ActualizarFacturaCxp(db::Connection& c, const QString& tdo_codigo, qint64 fcp_codigo)
{
    const QString numero = QString::number(fcp_codigo);
    db::Transaction t(c);
    // Moved only from "P": a second workstation posting it meanwhile finds nothing to do.
    if (!cambiarEstado(c, tdo_codigo, fcp_codigo, kCxpPendiente, kCxpActualizado))
        return PosteoCxp::Omitido;
    {
        // A pending header may still have payable rows under its number; going on would enter the
        // debt twice. The state is already changed at this point, but not committed.
        db::Query q(c);
        q.sql("select 1 as hay from transacciones_cxp")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
            .sql("   and cxp_codigo = :num")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", tdo_codigo)
            .bind("num", fcp_codigo)
            .open();
        if (!q.isEmpty())
            throw RechazoProceso("El documento No. " + numero + " ya existe en Cuentas por Pagar.");
    }

    // Gives one row per instalment with the header's columns repeated on each. An invoice without
    // instalments yields no rows and is refused as not found. The order matters too, as the last
    // row takes the rounding remainder of the taxes.
    db::Query doc(c);
    doc.sql("select fcp.*, fcd.fcd_cuota_numero, fcd.fcd_cuota_numero_s, fcd.fcd_fecha_vence,")
        .sql("       fcd.fcd_monto_cuota, fcd.loc_destino, tdo.tdo_afecta_cxp")
        .sql("  from facturas_cxp fcp")
        .sql("  join facturas_cxp_detalle fcd")
        .sql("    on fcd.cia_codigo = fcp.cia_codigo and fcd.loc_codigo = fcp.loc_codigo")
        .sql("   and fcd.tdo_codigo = fcp.tdo_codigo and fcd.fcp_codigo = fcp.fcp_codigo")
        .sql("  join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = fcp.cia_codigo and tdo.tdo_codigo = fcp.tdo_codigo")
        .sql(" where fcp.cia_codigo = :cia and fcp.loc_codigo = :loc")
        .sql("   and fcp.tdo_codigo = :tdo and fcp.fcp_codigo = :num")
        .sql(" order by fcd.fcd_cuota_numero")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo)
        .bind("num", fcp_codigo)
        .open();
    if (doc.isEmpty()) throw RechazoProceso("No se puede encontrar el documento No. " + numero);
    // Posting it would raise costs and report success with no payable and no accounting lines.
    if (doc.str("tdo_afecta_cxp").trimmed().toUpper() != "S")
        throw RechazoProceso("Documento No. " + numero + ": " + kFcpNoAfectaCxp);

    {
        // The document's ITBIS and ITBIS withheld spread over the instalments as their amounts
        // are, the last taking what rounding left, so the payables carry the document's taxes.
        const QList<db::Row> cuotas = doc.rows();
        // Shares are measured against the sum of the instalments themselves rather than a header
        // total, so they add up to one.
        double sumaCuotas = 0;
        for (const db::Row& r : cuotas) sumaCuotas += r.dbl("fcd_monto_cuota");
        const double itbisTotal = num::redondearMonto(cuotas.first().dbl("fcp_monto_itbis"));
        const double retenidoTotal = num::redondearMonto(cuotas.first().dbl("fcp_itbis_retenido"));
        double itbisPuesto = 0, retenidoPuesto = 0;
        for (qsizetype i = 0; i < cuotas.size(); ++i) {
            const db::Row& r = cuotas[i];
            DocumentoCxp d;
            d.loc_codigo = r.str("loc_destino").trimmed();
            if (d.loc_codigo.isEmpty()) d.loc_codigo = gs_loc_codigo;
            d.tdo_codigo = tdo_codigo;
            d.cxp_codigo = fcp_codigo;
            d.sup_codigo = r.str("sup_codigo").trimmed();
            d.referencia = r.str("fcp_referencia").trimmed();
            d.concepto = r.str("fcp_concepto");
            d.fecha = r.date("fcp_fecha");
            d.cpa_codigo = r.str("cpa_codigo").trimmed();
            d.ncf = r.str("fcp_ncf").trimmed();
            d.ccg_codigo = r.str("ccg_codigo").trimmed();
            // A supplier invoice has no currency of its own: the company's base one.
            d.mon_codigo = gs_mon_codigo;
            d.mon_tasa = 1;
            CuotaCxp k;
            k.item = r.toInt("fcd_cuota_numero");
            k.pag_codigo = r.str("fcd_cuota_numero_s").trimmed();
            k.vence = r.date("fcd_fecha_vence");
            k.monto = r.dbl("fcd_monto_cuota");
            const bool ultima = i + 1 == cuotas.size();
            // When the instalments sum to zero the share is 0, which avoids the division and
            // leaves both taxes whole to the last one.
            const double parte = sumaCuotas > 0 ? k.monto / sumaCuotas : 0;
            // With 100.00 of tax, three equal instalments and rounding to two decimals, the first
            // two take 33.33 each and the last 100.00 - 66.66 = 33.34. A single instalment is also
            // the last and takes everything.
            k.itbis = ultima ? num::redondearMonto(itbisTotal - itbisPuesto)
                             : num::redondearMonto(itbisTotal * parte);
            k.itbis_retenido = ultima ? num::redondearMonto(retenidoTotal - retenidoPuesto)
                                      : num::redondearMonto(retenidoTotal * parte);
            // The rounded amounts are accumulated, not the exact shares, so the last instalment's
            // remainder closes the total.
            itbisPuesto += k.itbis;
            retenidoPuesto += k.itbis_retenido;
            // Written one instalment at a time because the location in d can differ between them.
            EscribirFilasCxp(c, d, {k});
        }
        escribirContables(c, tdo_codigo, fcp_codigo, cuotas);
    }
    AgregarCostosFacturaCxp(c, tdo_codigo, fcp_codigo);
    t.commit();
    return PosteoCxp::Actualizado;
}

void AgregarCostosFacturaCxp(db::Connection& c, const QString& tdo_codigo, qint64 fcp_codigo)
{
    // Adds to the costs without checking any state, so a second call for the same invoice would
    // raise them again; in the posting, the move out of pending prevents that.
    db::Query a(c);
    // Grouping gives each article one weighted increase: lines of 100 for 4 units and 50 for 1
    // make 150 / 5 = 30 per unit, where adding line by line would give 25 + 50 = 75.
    a.sql("select art_codigo, sum(costo_total) as total, sum(cantidad) as cantidad")
        .sql("  from factura_cxp_articulo")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and fcp_codigo = :num")
        .sql(" group by art_codigo order by art_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo)
        .bind("num", fcp_codigo)
        .open();
    for (const db::Row& r : a.rows()) {
        // The costs are per unit: the line totals spread over the quantities.
        const double cantidad = r.dbl("cantidad");
        // Zero or negative quantities are skipped, since they would divide by zero or turn the
        // increase around; that article's costs stay as they are.
        if (!(cantidad > 0)) continue;
        const double porUnidad = r.dbl("total") / cantidad;
        db::Query u(c);
        // No warehouse is named, so all the company's rows of the article move by the same amount
        // and keep their differences: averages of 10 and 12 with 3 added become 13 and 15.
        u.sql("update articulos_almacen")
            .sql("   set " +
                 db::movedByScaled("articulos_almacen", "ara_costo_promedio", "+ :costo") + ", " +
                 db::movedByScaled("articulos_almacen", "ara_ultimo_costo", "+ :costo"))
            .sql(" where cia_codigo = :cia and art_codigo = :art")
            .bind("costo", porUnidad)
            .bind("cia", gs_cia_codigo)
            .bind("art", r.str("art_codigo").trimmed())
            .exec();
    }
}

void RechazarFacturasCxp(db::Connection& c, const QList<QPair<QString, qint64>>& documentos)
{
    // The whole list shares one commit. A document no longer pending is passed over without
    // stopping the others, as the result of each change is not looked at.
    db::Transaction t(c);
    // Only what is still pending: a document posted meanwhile keeps its payables.
    for (const auto& [tdo, fcp] : documentos)
        cambiarEstado(c, tdo, fcp, kCxpPendiente, kCxpRechazado);
    t.commit();
}
