/*
 * Builds the SQL of the purchase inquiries and reports on a CriteriosReporte that starts out tied
 * to the working company. The Consulta functions add the working location, run the query and
 * return its rows, while the Reporte functions take the location from the filter and hand the
 * builder to the caller without opening it. Receptions and returns share one inquiry that differs
 * only in the kind of document, and the reports share their common conditions. Typed document
 * numbers go through RangoNumerosEnteros in both groups, so a bad number throws Rechazo before the
 * query is opened.
 */
#include "purchasing/consultascompras.h"

#include "core/lookups/criterios.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "platform/db/query.h"

namespace consultascompras {

// Adds up to two conditions, >= for desde and <= for hasta, so both ends are included. columna is
// pasted into the SQL text and must be a column name written in code; only the number is bound.
// The parameter names are fixed, so a second range on the same query would use them again.
void RangoNumerosEnteros(CriteriosReporte& q, const QString& columna, const QString& desde,
                         const QString& hasta)
{
    int n = 0;
    for (const auto& [texto, operador] : {std::pair{desde.trimmed(), ">="},
                                          std::pair{hasta.trimmed(), "<="}}) {
        // Counted before the blank check, so each bound keeps its own name: with desde blank and
        // hasta "50" the only condition is <= :numero2.
        ++n;
        if (texto.isEmpty()) continue;
        bool ok = false;
        // The whole text must be a base 10 integer: "007" gives 7, while "12a", "12.5" or a value
        // too large for 64 bits leaves ok false.
        const qint64 v = texto.toLongLong(&ok);
        if (!ok) throw Rechazo("'" + texto + "' no es un número válido.");
        const QString p = "numero" + QString::number(n);
        q.where(columna + " " + operador + " :" + p).bind(p, v);
    }
}

namespace {

// Called last by the inquiries, once the conditions and the order are in place.
QList<db::Row> filas(CriteriosReporte& q)
{
    return q.abrir().rows();
}

}  // namespace

// Lists only orders whose state is 'P'. The lines are left joined, so an order without lines still
// gives one row with empty line columns. Of the filter it uses type, number, date and supplier;
// article and warehouse take no part.
QList<db::Row> ConsultaOrdenes(db::Connection& c, const FiltroCompras& f)
{
    CriteriosReporte q(c, "h.cia_codigo", gs_cia_codigo);
    // The article's current description is preferred, and the text stored on the order line stands
    // in when the article has none or is not found.
    q.select("select h.cia_codigo, h.loc_codigo, h.tdo_codigo, h.tri_codigo, h.tri_fecha,")
        .select("       h.sup_codigo, h.tri_costo_neto, h.tri_ind_autorizada, s.sup_nombre,")
        .select("       d.dti_item, d.art_codigo,")
        .select("       coalesce(art.art_descripcion, d.art_descripcion) as art_descripcion,")
        .select("       d.dti_cantidad, d.dti_costo_unitario, d.dti_costo_neto")
        .from("orden_compra h"
              " left join suplidores s on s.cia_codigo = h.cia_codigo"
              " and s.sup_codigo = h.sup_codigo"
              " left join orden_compra_detalle d on d.cia_codigo = h.cia_codigo"
              " and d.loc_codigo = h.loc_codigo and d.tdo_codigo = h.tdo_codigo"
              " and d.tri_codigo = h.tri_codigo"
              " left join articulos art on art.cia_codigo = d.cia_codigo"
              " and art.tpi_codigo = d.tpi_codigo and art.art_codigo = d.art_codigo")
        .where("h.loc_codigo = :loc")
        .bind("loc", gs_loc_codigo)
        .where("h.tri_estado = 'P'")
        .igual("h.tdo_codigo", f.tdo_codigo);
    // A free function that takes the builder, so the chain of calls stops here and resumes on the
    // next statement.
    RangoNumerosEnteros(q, "h.tri_codigo", f.numeroDesde, f.numeroHasta);
    q.rangoFechas("h.tri_fecha", f.fechaDesde, f.fechaHasta)
        .igual("h.sup_codigo", f.sup_codigo)
        .orden("h.cia_codigo, h.loc_codigo, h.tdo_codigo, h.tri_codigo, d.dti_item");
    return filas(q);
}

// Takes requests in any state but 'R', with a null state counted as 'P'. A request without lines
// still gives a row, unless an article is asked for: that condition is on the line, and a missing
// line cannot meet it.
QList<db::Row> ConsultaCotizaciones(db::Connection& c, const FiltroCompras& f)
{
    CriteriosReporte q(c, "tri.cia_codigo", gs_cia_codigo);
    q.select("select tri.cia_codigo, tri.loc_codigo, tri.tdo_codigo, tri.tri_codigo,")
        .select("       tri.tdo_codigo_orden, tri.ord_codigo, tri.sup_codigo,")
        .select("       tri.tdo_codigo_entrada, tri.tri_codigo_entrada, tri.tri_fecha,")
        .select("       tri.tri_concepto, tri.tri_referencia, tri.cpa_codigo, tri.tri_costo_bruto,")
        .select("       tri.tri_total_descuento, tri.tri_total_itbis, tri.tri_costo_neto,")
        .select("       tdo.tdo_descripcion, tdo.tdo_tipo, sup.sup_nombre, sup.sup_direccion,")
        .select("       dti.dti_item, dti.alm_codigo, dti.tpi_codigo, dti.art_codigo,")
        .select("       dti.dti_cantidad, dti.dti_costo_unitario, dti.dti_costo_total,")
        .select("       dti.dti_monto_descuento, dti.dti_monto_itbis, dti.dti_costo_neto,")
        .select("       art.art_descripcion, art.mod_codigo, art.art_referencia")
        .from("cotizacion_compra tri"
              " left join tipos_documentos tdo on tdo.cia_codigo = tri.cia_codigo"
              " and tdo.tdo_codigo = tri.tdo_codigo"
              " left join suplidores sup on sup.cia_codigo = tri.cia_codigo"
              " and sup.sup_codigo = tri.sup_codigo"
              " left join cotizacion_compra_detalle dti on dti.cia_codigo = tri.cia_codigo"
              " and dti.loc_codigo = tri.loc_codigo and dti.tdo_codigo = tri.tdo_codigo"
              " and dti.tri_codigo = tri.tri_codigo"
              " left join articulos art on art.cia_codigo = dti.cia_codigo"
              " and art.tpi_codigo = dti.tpi_codigo and art.art_codigo = dti.art_codigo")
        .where("tri.loc_codigo = :loc")
        .bind("loc", gs_loc_codigo)
        .where("coalesce(tri.tri_estado, 'P') <> 'R'")
        .igual("tri.tdo_codigo", f.tdo_codigo);
    RangoNumerosEnteros(q, "tri.tri_codigo", f.numeroDesde, f.numeroHasta);
    q.rangoFechas("tri.tri_fecha", f.fechaDesde, f.fechaHasta)
        .igual("tri.sup_codigo", f.sup_codigo)
        .igual("dti.art_codigo", f.art_codigo)
        .orden("tri.cia_codigo, tri.loc_codigo, tri.tdo_codigo, tri.tri_codigo, dti.dti_item");
    return filas(q);
}

namespace {

// Purchase documents of one kind (receptions "CO", returns "DC") with their lines.
QList<db::Row> documentosCompraDeClase(db::Connection& c, const FiltroCompras& f,
                                       const QString& clase)
{
    // Unlike the order and quotation inquiries, the joins to the document type and the lines are
    // inner ones: the kind is read from tipos_documentos, and a document without lines gives no
    // row. Supplier and article are left joined, so a missing one only leaves its columns empty.
    CriteriosReporte q(c, "tri.cia_codigo", gs_cia_codigo);
    q.select("select tri.cia_codigo, tri.loc_codigo, tri.tdo_codigo, tri.tri_codigo,")
        .select("       tri.sup_codigo, tri.tdo_codigo_entrada, tri.tri_codigo_entrada,")
        .select("       tri.tri_fecha, tri.tri_concepto, tri.tri_referencia, tri.cpa_codigo,")
        .select("       tri.tri_costo_bruto, tri.tri_costo_neto, tri.tri_total_descuento,")
        .select("       tri.tri_total_itbis, tdo.tdo_descripcion, tdo.tdo_tipo, sup.sup_nombre,")
        .select("       sup.sup_direccion, dti.dti_item, dti.alm_codigo, dti.tpi_codigo,")
        .select("       dti.art_codigo, dti.dti_cantidad, dti.dti_costo_unitario,")
        .select("       dti.dti_costo_total, dti.dti_monto_descuento, dti.dti_monto_itbis,")
        .select("       dti.dti_costo_neto, art.art_descripcion, art.mod_codigo,")
        .select("       art.art_referencia")
        .from("transacciones_inv tri"
              " join tipos_documentos tdo on tdo.cia_codigo = tri.cia_codigo"
              " and tdo.tdo_codigo = tri.tdo_codigo"
              " left join suplidores sup on sup.cia_codigo = tri.cia_codigo"
              " and sup.sup_codigo = tri.sup_codigo"
              " join transacciones_inv_detalle dti on dti.cia_codigo = tri.cia_codigo"
              " and dti.loc_codigo = tri.loc_codigo and dti.tdo_codigo = tri.tdo_codigo"
              " and dti.tri_codigo = tri.tri_codigo"
              " left join articulos art on art.cia_codigo = dti.cia_codigo"
              " and art.tpi_codigo = dti.tpi_codigo and art.art_codigo = dti.art_codigo")
        .where("tri.loc_codigo = :loc")
        .bind("loc", gs_loc_codigo)
        .where("tdo.tdo_tipo = :clase")
        .bind("clase", clase)
        .where("coalesce(tri.tri_estado, 'P') not in ('R')")
        .igual("tri.tdo_codigo", f.tdo_codigo);
    RangoNumerosEnteros(q, "tri.tri_codigo", f.numeroDesde, f.numeroHasta);
    q.rangoFechas("tri.tri_fecha", f.fechaDesde, f.fechaHasta)
        .igual("tri.sup_codigo", f.sup_codigo)
        .igual("dti.art_codigo", f.art_codigo)
        .orden("tri.cia_codigo, tri.loc_codigo, tri.tdo_codigo, tri.tri_codigo, dti.dti_item");
    return filas(q);
}

}  // namespace

QList<db::Row> ConsultaRecepciones(db::Connection& c, const FiltroCompras& f)
{
    return documentosCompraDeClase(c, f, "CO");
}

namespace {
// Declared ahead because ReporteDevoluciones uses it before its definition. Both unnamed namespace
// blocks are the same namespace in this file, so this is the same function.
void condicionesComunes(CriteriosReporte& q, const FiltroCompras& f);
}  // namespace

QList<db::Row> ConsultaDevoluciones(db::Connection& c, const FiltroCompras& f)
{
    return documentosCompraDeClase(c, f, "DC");
}

// The caller owns the returned builder and has to open it. The select and from texts grow with the
// options, and the detail table is joined only when d.detallado asks for it.
std::unique_ptr<CriteriosReporte> ReporteDevoluciones(db::Connection& c, const FiltroCompras& f,
                                                      const FiltroDevoluciones& d)
{
    auto p = std::make_unique<CriteriosReporte>(c, "tri.cia_codigo", gs_cia_codigo);
    CriteriosReporte& q = *p;
    // The same trimmed text chooses the amount columns and later filters the rows, so a currency
    // of only spaces counts as none.
    const QString moneda = d.mon_codigo.trimmed();
    // This piece ends in a comma because the amounts follow. With no currency chosen, a return of
    // 100 at a mon_tasa of 58.5 gives a bruto of 5850, and one with a null rate stays at 100; with
    // a currency chosen the stored 100 is used as it is.
    q.select("select tri.tdo_codigo, tri.tri_codigo, tri.tri_fecha, tri.sup_codigo,");
    // Without a currency every return is taken to the base currency at its own rate.
    if (moneda.isEmpty())
        q.select("       tri.tri_costo_bruto * coalesce(tri.mon_tasa, 1) as bruto,")
            .select("       tri.tri_total_itbis * coalesce(tri.mon_tasa, 1) as itbis,")
            .select("       tri.tri_costo_neto * coalesce(tri.mon_tasa, 1) as neto,")
            .select("       tri.tri_total_descuento * coalesce(tri.mon_tasa, 1) as descuento,");
    else
        q.select("       tri.tri_costo_bruto as bruto, tri.tri_total_itbis as itbis,")
            .select("       tri.tri_costo_neto as neto, tri.tri_total_descuento as descuento,");
    // Ends without a comma so that the list is complete for the summary; the detailed columns
    // bring their own leading comma.
    q.select("       sup.sup_nombre, tdo.tdo_descripcion");
    // The joins to company and location add no columns but are inner, so a return needs both rows
    // to appear.
    QString desde = "transacciones_inv tri"
                    " join companias cia on cia.cia_codigo = tri.cia_codigo"
                    " join localidades loc on loc.cia_codigo = tri.cia_codigo"
                    " and loc.loc_codigo = tri.loc_codigo"
                    " left join suplidores sup on sup.cia_codigo = tri.cia_codigo"
                    " and sup.sup_codigo = tri.sup_codigo"
                    " join tipos_documentos tdo on tdo.cia_codigo = tri.cia_codigo"
                    " and tdo.tdo_codigo = tri.tdo_codigo";
    if (d.detallado) {
        q.select("     , dti.art_codigo, dti.dti_cantidad, dti.dti_costo_unitario,")
            .select("       dti.dti_costo_neto, art.art_descripcion");
        // Each line repeats the header amounts: a return with three lines gives three rows with
        // the same neto, so a total over returns must count it once per document.
        desde += " join transacciones_inv_detalle dti on dti.cia_codigo = tri.cia_codigo"
                 " and dti.loc_codigo = tri.loc_codigo and dti.tdo_codigo = tri.tdo_codigo"
                 " and dti.tri_codigo = tri.tri_codigo"
                 " left join articulos art on art.cia_codigo = dti.cia_codigo"
                 " and art.tpi_codigo = dti.tpi_codigo and art.art_codigo = dti.art_codigo";
    }
    q.from(desde).where("tdo.tdo_tipo = 'DC'");
    condicionesComunes(q, f);
    // Todas leaves out rejected returns and keeps those with a null state, which coalesce reads as
    // 'P'. The other choices need the exact letter stored, so rejected returns appear only under
    // Rechazadas.
    switch (d.estado) {
        case FiltroDevoluciones::Todas:
            q.where("coalesce(tri.tri_estado, 'P') <> 'R'");
            break;
        case FiltroDevoluciones::Pendientes:
            q.where("tri.tri_estado = 'P'");
            break;
        case FiltroDevoluciones::Actualizadas:
            q.where("tri.tri_estado = 'A'");
            break;
        case FiltroDevoluciones::Rechazadas:
            q.where("tri.tri_estado = 'R'");
            break;
    }
    q.igual("tri.mon_codigo", moneda);
    // These conditions name dti, which exists in the query only when the detail was joined;
    // without the test the summary would refer to an unknown alias.
    if (d.detallado) q.igual("dti.alm_codigo", f.alm_codigo).igual("dti.art_codigo", f.art_codigo);
    // Currency comes right after company so that the returns of one currency stay together, and
    // the line number is added only when there are lines to order.
    q.orden(QString("tri.cia_codigo, tri.mon_codigo, tri.loc_codigo, tri.tdo_codigo, tri.tri_codigo") +
            (d.detallado ? ", dti.dti_item" : ""));
    return p;
}

namespace {

// Company, location, document type, supplier and article beside the document and its lines.
void documentoConLineas(CriteriosReporte& q, const QString& encabezado, const QString& detalle)
{
    // The select list is left open, with no final comma, so each caller adds columns in a piece
    // that starts with one. Both table names are pasted into the SQL and must be constants. The
    // inner join to the detail leaves out documents without lines, and callers may filter on dti
    // freely.
    q.select("select tdo.tdo_descripcion, tri.tdo_codigo, tri.tri_codigo, tri.tri_fecha,")
        .select("       tri.sup_codigo, sup.sup_nombre, dti.art_codigo, dti.dti_cantidad,")
        .select("       art.art_descripcion as descripcion_articulo")
        .from(encabezado + " tri"
              " join companias cia on cia.cia_codigo = tri.cia_codigo"
              " left join tipos_documentos tdo on tdo.cia_codigo = tri.cia_codigo"
              " and tdo.tdo_codigo = tri.tdo_codigo"
              " left join suplidores sup on sup.cia_codigo = tri.cia_codigo"
              " and sup.sup_codigo = tri.sup_codigo"
              " join " + detalle + " dti on dti.cia_codigo = tri.cia_codigo"
              " and dti.loc_codigo = tri.loc_codigo and dti.tdo_codigo = tri.tdo_codigo"
              " and dti.tri_codigo = tri.tri_codigo"
              " left join articulos art on art.cia_codigo = dti.cia_codigo"
              " and art.tpi_codigo = dti.tpi_codigo and art.art_codigo = dti.art_codigo");
}

// Uses only columns of the tri alias, which lets it serve the summary of returns, where no lines
// are joined. Conditions on lines belong to each report.
void condicionesComunes(CriteriosReporte& q, const FiltroCompras& f)
{
    q.igual("tri.loc_codigo", f.loc_codigo)
        .igual("tri.sup_codigo", f.sup_codigo)
        .igual("tri.tdo_codigo", f.tdo_codigo);
    RangoNumerosEnteros(q, "tri.tri_codigo", f.numeroDesde, f.numeroHasta);
    q.rangoFechas("tri.tri_fecha", f.fechaDesde, f.fechaHasta);
}

}  // namespace

// Gives one row per order line. State is judged on the order but receipt on each line, so an order
// received in part can show some lines under Recibidas and others under PorRecibir.
std::unique_ptr<CriteriosReporte> ReporteOrdenes(db::Connection& c, const FiltroCompras& f)
{
    auto p = std::make_unique<CriteriosReporte>(c, "tri.cia_codigo", gs_cia_codigo);
    CriteriosReporte& q = *p;
    documentoConLineas(q, "orden_compra", "orden_compra_detalle");
    q.select("     , tri.tri_estado, tri.tri_ind_autorizada, dti.dti_cantidad_recibida,")
        .select("       dti.dti_costo_unitario, dti.dti_costo_neto");
    condicionesComunes(q, f);
    // Pendientes here means not yet authorised, not state 'P': an order in state 'P' with the mark
    // 'S' falls under Autorizadas. A null mark counts as 'N', and annulled orders appear only
    // under Nulas.
    switch (f.estado) {
        case FiltroCompras::Todas:
            q.where("coalesce(tri.tri_estado, 'P') <> 'R'");
            break;
        case FiltroCompras::Pendientes:
            q.where("coalesce(tri.tri_ind_autorizada, 'N') = 'N'")
                .where("coalesce(tri.tri_estado, 'P') <> 'R'");
            break;
        case FiltroCompras::Autorizadas:
            q.where("tri.tri_ind_autorizada = 'S'").where("coalesce(tri.tri_estado, 'P') <> 'R'");
            break;
        case FiltroCompras::Nulas:
            q.where("tri.tri_estado = 'R'");
            break;
    }
    q.igual("dti.alm_codigo", f.alm_codigo).igual("dti.art_codigo", f.art_codigo);
    // For an ordered quantity of 10, a received 10 or 12 is Recibidas and 9 is PorRecibir. Null
    // counts as 0, so a line with nothing recorded as received is still to come. Cualquiera adds
    // no condition.
    if (f.recepcion == FiltroCompras::Recibidas)
        q.where("coalesce(dti.dti_cantidad_recibida, 0) >= coalesce(dti.dti_cantidad, 0)");
    else if (f.recepcion == FiltroCompras::PorRecibir)
        q.where("coalesce(dti.dti_cantidad_recibida, 0) < coalesce(dti.dti_cantidad, 0)");
    // Supplier goes before location and type, which keeps all the orders of one supplier together.
    q.orden("tri.cia_codigo, tri.sup_codigo, tri.loc_codigo, tri.tdo_codigo, tri.tri_codigo,"
            " dti.dti_item");
    return p;
}

// Adds the article's reference to the shared columns. The filter's estado and recepcion are not
// consulted, so requests of every state are included.
std::unique_ptr<CriteriosReporte> ReporteCotizaciones(db::Connection& c, const FiltroCompras& f)
{
    auto p = std::make_unique<CriteriosReporte>(c, "tri.cia_codigo", gs_cia_codigo);
    CriteriosReporte& q = *p;
    documentoConLineas(q, "cotizacion_compra", "cotizacion_compra_detalle");
    q.select("     , art.art_referencia as referencia_articulo");
    condicionesComunes(q, f);
    q.igual("dti.alm_codigo", f.alm_codigo)
        .igual("dti.art_codigo", f.art_codigo)
        .orden("tri.cia_codigo, tri.loc_codigo, tri.tdo_codigo, tri.tri_codigo, dti.dti_item");
    return p;
}

}  // namespace consultascompras
