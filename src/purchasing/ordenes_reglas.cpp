/*
 * Prices the lines of a purchase order, then saves and reads quotation requests and purchase
 * orders and moves an order through its states. A line goes from typed cost to net unit cost to
 * amounts, and the save adds those stored amounts up without pricing them again, so lines must be
 * calculated first. Both saves fill a DocumentoAGrabar and hand it to a GrabadorDocumento, whose
 * callbacks hold the checks and refuse by throwing Rechazo. Authorising and cancelling bypass it
 * with direct updates that require a pending order. Company and location come from the gs_ globals
 * in force at the time of the call.
 */
#include "purchasing/ordenes_reglas.h"

#include <QHash>
#include <algorithm>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/itbis.h"
#include "inventory/articulos_reglas.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace ordenes {

namespace {

// Header table and its number column, then the lines table and its item column. The read queries
// below spell out the same names, so a renamed table or column has to change in both places.
const TablasDocumento kTablasSolicitud{
    "cotizacion_compra", "tri_codigo", "cotizacion_compra_detalle", "dti_item", {}, {}};
const TablasDocumento kTablasOrden{"orden_compra", "tri_codigo", "orden_compra_detalle",
                                   "dti_item",     {},           {}};

// State and flag comparisons go through this, so a stored "a " with padding still counts as "A".
QString mayuscula(const QString& s)
{
    return s.trimmed().toUpper();
}

// An invalid date becomes a null value, so the column is left empty instead of receiving a
// meaningless date.
QVariant fechaONula(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

}  // namespace

// The number told is the item as stored, which may differ from the line's present position when
// lines above it were removed.
QString LineaConRecepcion(int item)
{
    return "La línea " + QString::number(item) +
           " tiene cantidad recibida o cancelada; no puede quitarse ni cambiar de producto.";
}

// Three outcomes: nullopt when the company has no such type, an empty row when the type exists but
// is of another class, and the full row when it fits. Callers must test both the optional and the
// row. Only the stored class is normalised, so tdo_tipo has to be passed trimmed and in capitals.
std::optional<db::Row> TipoDeClase(db::Connection& c, const QString& tdo_codigo,
                                   const QString& tdo_tipo)
{
    // The type code is looked up within the working company, so the same code in another company
    // does not count.
    db::Query q(c);
    q.sql("select * from tipos_documentos where cia_codigo = :cia and tdo_codigo = :tdo")
        .bind("cia", gs_cia_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .open();
    if (q.isEmpty()) return std::nullopt;
    if (mayuscula(q.str("tdo_tipo")) != tdo_tipo) return db::Row();
    return q.row();
}

// ---- Order lines ----

void CalcularMontosOrden(LineaOrden& l, const CondicionesOrden& k)
{
    // A line without an article is taxed whatever the supplier: a free-text line is taken as a
    // taxed purchase.
    const bool sinArticulo = l.art_codigo.trimmed().isEmpty();
    itbis::Condiciones ic;
    ic.tasa = k.tasaItbis;
    // For a line without an article this flag and gravado below both come from sinArticuloGravado;
    // neither the supplier's condition nor the line's own mark is read.
    ic.clientePaga = sinArticulo ? k.sinArticuloGravado : k.suplidorItbis;
    ic.localidadNcf = true;
    ic.documentoNcf = true;
    ic.preciosIncluyen = false;  // the net cost is already without it
    const bool gravado = sinArticulo ? k.sinArticuloGravado : mayuscula(l.gravado) == "S";
    // The calculation starts from the net unit cost, not from costoDigitado. Calling this alone
    // after changing the typed cost would therefore keep the old amounts; CalcularLineaOrden
    // refreshes both.
    const itbis::Linea r =
        itbis::CalcularLinea(ic, gravado, l.cantidad, l.costoUnitario, l.descuento);
    // Only the four amounts are written back. The quantity, the discount rate and the unit cost
    // stay as they came, so the step can be repeated with the same result.
    l.bruto = r.bruto;
    l.montoDescuento = r.descuento;
    l.itbis = r.impuesto;
    l.neto = r.neto;
}

// Derives the unit cost from the typed one and then the amounts. It starts from costoDigitado each
// time and never overwrites it, so repeated calls do not take the tax out twice.
void CalcularLineaOrden(LineaOrden& l, const CondicionesOrden& k)
{
    // With prices that include tax, a typed 118 at 18% stands for a net cost of 100; otherwise the
    // typed cost is already net.
    const double neto =
        k.preciosIncluyen ? itbis::SinItbis(l.costoDigitado, k.tasaItbis) : l.costoDigitado;
    // Rounded before the amounts are worked out, so they rest on the same four-decimal cost that
    // is stored: a typed 100 including 18% gives 84.7458, and the line is computed from that
    // figure.
    l.costoUnitario = num::redondear(neto, 4);
    CalcularMontosOrden(l, k);
}

// Returns quietly when the unit can be used and throws Rechazo otherwise. The unit must exist and,
// when the article has a different base unit, must have a conversion to it.
void VerificarUnidadOrden(db::Connection& c, const QString& art_codigo, const QString& unm_codigo)
{
    const QString unm = unm_codigo.trimmed();
    // A blank unit is accepted, so a line need not have one.
    if (unm.isEmpty()) return;
    db::Query u(c, "select unm_codigo from unidades_medidas where unm_codigo = :u");
    u.bind("u", unm).open();
    if (u.isEmpty()) throw Rechazo(kUnidadNoEncontrada);
    const QString art = art_codigo.trimmed();
    // A free-text line has no article to read. It ends up with a blank base unit, as does an
    // article that is not found, and then the unit's existence is all that is required.
    const db::Row a = art.isEmpty() ? db::Row() : LeerArticulo(c, art);
    const QString base = a.isEmpty() ? QString() : a.str("unm_codigo").trimmed();
    // The base unit itself needs no conversion row. The comparison is case-sensitive, so a base
    // unit written in other capitals goes on to the conversion lookup.
    if (base.isEmpty() || base == unm) return;
    // The pair is searched in one direction, from the line's unit to the article's base unit; a
    // row for the opposite direction does not satisfy it.
    db::Query q(c);
    q.sql("select unm_codigo from unidades_medidas_conversion")
        .sql(" where unm_codigo = :u and unm_codigo_base = :b")
        .bind("u", unm)
        .bind("b", base)
        .open();
    if (q.isEmpty()) throw Rechazo(kConversionNoDefinida);
}

// Adds up amounts already on the lines and computes no tax, so a line whose quantity changed
// without being recalculated brings in its old figures.
TotalesOrden SumarOrden(const QList<LineaOrden>& lineas)
{
    itbis::SumaLineas suma;
    // The third figure is the amount after discount, derived here because a line does not hold it:
    // a gross of 200 with a discount of 20 passes 180.
    for (const LineaOrden& l : lineas)
        suma.agregar(itbis::ImporteDe(l.bruto, l.montoDescuento, l.bruto - l.montoDescuento,
                                      l.itbis, l.neto));
    const itbis::Totales s = suma.totales();
    TotalesOrden t;
    t.bruto = s.bruto;
    t.descuento = s.descuento;
    t.itbis = s.impuesto;
    t.neto = s.neto;
    return t;
}

// ---- Quotation requests ----

bool GrabarSolicitudCotizacion(db::Connection& c, SolicitudCotizacion& s,
                               const std::function<void(GrabadorDocumento::Paso)>& trasPaso)
{
    // The document is put together before any check runs; the checks in verificar read it, and s,
    // when grabar is called.
    DocumentoAGrabar d;
    d.tdo_codigo = s.tdo_codigo.trimmed();
    d.numero = s.numero;
    // The source requisition counts only with both its type and a number above 0. Otherwise its
    // number is saved as null rather than 0, which would look like a reference.
    const bool conRequisicion = !s.tdo_codigo_orden.trimmed().isEmpty() && s.ord_codigo > 0;
    d.encabezado = {{"tri_fecha", fechaONula(s.fecha)},
                    {"tri_concepto", s.concepto},
                    {"alm_codigo", s.alm_codigo.trimmed()},
                    {"sup_codigo", s.sup_codigo.trimmed()},
                    {"tri_estado", "P"},
                    {"tdo_codigo_orden", s.tdo_codigo_orden.trimmed()},
                    {"ord_codigo", conRequisicion ? QVariant(s.ord_codigo) : QVariant()}};
    for (const LineaSolicitud& l : s.lineas) {
        // Rows left blank on the screen are skipped without a message, so a request can be saved
        // with fewer lines than it was given.
        if (l.art_codigo.trimmed().isEmpty()) continue;
        // Each line repeats the date and warehouse of the header, so both always agree after a
        // save.
        d.lineas << CamposFila{
            {"dti_fecha", fechaONula(s.fecha)}, {"alm_codigo", s.alm_codigo.trimmed()},
            {"tpi_codigo", gs_tpi_codigo},      {"art_codigo", l.art_codigo.trimmed()},
            {"dti_cantidad", l.cantidad},       {"dti_estado", "P"}};
    }

    GrabadorDocumento g(kTablasSolicitud);
    g.trasPaso = trasPaso;
    g.mensajeCancelado = kCanceladoSolicitud;
    // The first failed check decides the message. The type's class comes last because it is the
    // one that needs a query.
    g.verificar = [&](db::Connection& cx) {
        if (d.tdo_codigo.isEmpty()) throw Rechazo(kFaltaTipo);
        if (!s.fecha.isValid()) throw Rechazo(kFaltaFecha);
        if (s.alm_codigo.trimmed().isEmpty()) throw Rechazo(kFaltaAlmacen);
        // Another kind's type would number the request from that kind's counter.
        const auto tipo = TipoDeClase(cx, d.tdo_codigo, "SC");
        // An unknown type and a type of another class get the same refusal.
        if (!tipo || tipo->isEmpty()) throw Rechazo(kTipoNoValidoSolicitud);
    };
    if (!g.grabar(c, d)) return false;
    // The number is copied back after a successful save only, so a failed one leaves s as the
    // caller had it.
    s.numero = d.numero;
    return true;
}

QList<db::Row> LeerSolicitudCotizacion(db::Connection& c, const QString& tdo_codigo, qint64 numero)
{
    // Supplier, lines and articles are joined beside the request, so one saved without a
    // supplier or without lines still loads.
    db::Query q(c);
    // Gives one row per line with the header repeated on each. A request without lines gives a
    // single row whose dti_item is null, and no rows at all means that the request does not exist.
    q.sql("select h.*, sup.sup_nombre,")
        .sql("       d.dti_item, d.art_codigo, d.dti_cantidad,")
        .sql("       art.art_descripcion, art.art_otr_descripcion, art.art_referencia")
        .sql("  from cotizacion_compra h")
        .sql("  left join suplidores sup on sup.cia_codigo = h.cia_codigo")
        .sql("   and sup.sup_codigo = h.sup_codigo")
        .sql("  left join cotizacion_compra_detalle d on d.cia_codigo = h.cia_codigo")
        .sql("   and d.loc_codigo = h.loc_codigo and d.tdo_codigo = h.tdo_codigo")
        .sql("   and d.tri_codigo = h.tri_codigo")
        .sql("  left join articulos art on art.cia_codigo = d.cia_codigo")
        .sql("   and art.tpi_codigo = d.tpi_codigo and art.art_codigo = d.art_codigo")
        .sql(" where h.cia_codigo = :cia and h.loc_codigo = :loc")
        .sql("   and h.tdo_codigo = :tdo and h.tri_codigo = :num")
        .sql(" order by d.dti_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .bind("num", numero)
        .open();
    return q.rows();
}

// Unlike LeerSolicitudCotizacion, the lines are joined strictly: a request without lines returns
// nothing, so an empty result does not prove that it is missing. Location, type, supplier and
// article may be absent without losing rows.
QList<db::Row> LeerSolicitudReporte(db::Connection& c, const QString& tdo_codigo, qint64 numero)
{
    db::Query q(c);
    q.sql("select cia.cia_descripcion, cia.cia_slogan, cia.cia_email, cia.cia_logo,")
        .sql("       cia.cia_direccion, cia.cia_telefono, cia.cia_fax,")
        .sql("       loc.loc_descripcion, loc.loc_direccion, loc.loc_telefono, loc.loc_fax,")
        .sql("       loc.loc_logo,")
        .sql("       tdo.tdo_descripcion, tdo.tdo_modelo_impresion,")
        .sql("       h.*, sup.sup_nombre, sup.sup_direccion, sup.sup_telefono, sup.sup_fax,")
        .sql("       d.dti_item, d.art_codigo, d.dti_cantidad,")
        .sql("       art.art_descripcion, art.art_otr_descripcion, art.art_referencia")
        .sql("  from cotizacion_compra h")
        .sql("  join companias cia on cia.cia_codigo = h.cia_codigo")
        .sql("  left join localidades loc on loc.cia_codigo = h.cia_codigo")
        .sql("   and loc.loc_codigo = h.loc_codigo")
        .sql("  left join tipos_documentos tdo on tdo.cia_codigo = h.cia_codigo")
        .sql("   and tdo.tdo_codigo = h.tdo_codigo")
        .sql("  left join suplidores sup on sup.cia_codigo = h.cia_codigo")
        .sql("   and sup.sup_codigo = h.sup_codigo")
        .sql("  join cotizacion_compra_detalle d on d.cia_codigo = h.cia_codigo")
        .sql("   and d.loc_codigo = h.loc_codigo and d.tdo_codigo = h.tdo_codigo")
        .sql("   and d.tri_codigo = h.tri_codigo")
        .sql("  left join articulos art on art.cia_codigo = d.cia_codigo")
        .sql("   and art.tpi_codigo = d.tpi_codigo and art.art_codigo = d.art_codigo")
        .sql(" where h.cia_codigo = :cia and h.loc_codigo = :loc")
        .sql("   and h.tdo_codigo = :tdo and h.tri_codigo = :num")
        .sql(" order by d.dti_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .bind("num", numero)
        .open();
    return q.rows();
}

// ---- Purchase orders ----

bool GrabarOrdenCompra(db::Connection& c, OrdenCompra& o,
                       const std::function<void(GrabadorDocumento::Paso)>& trasPaso)
{
    // The two modes keep different lines: changes keep those with a unit cost above 0, a full save
    // those with a description. The pointers and lambdas below refer to this list, so it must not
    // be altered once it is filled.
    QList<LineaOrden> guardadas;
    for (const LineaOrden& l : o.lineas)
        if (o.soloCambios ? l.costoUnitario > 0 : !l.art_descripcion.trimmed().isEmpty())
            guardadas << l;
    // Summed over the kept lines, not over o.lineas, so the header totals match the rows that are
    // written.
    const TotalesOrden t = SumarOrden(guardadas);

    DocumentoAGrabar d;
    d.tdo_codigo = o.tdo_codigo.trimmed();
    d.numero = o.numero;
    // As with a request's requisition, the source quotation needs both type and number; an
    // incomplete reference is saved with a null number.
    const bool conCotizacion = !o.tdo_codigo_orden.trimmed().isEmpty() && o.ord_codigo > 0;
    d.encabezado = {{"tri_fecha", fechaONula(o.fecha)},
                    {"tri_concepto", o.concepto},
                    {"alm_codigo", o.alm_codigo.trimmed()},
                    {"sup_codigo", o.sup_codigo.trimmed()},
                    {"cpa_codigo", o.cpa_codigo.trimmed()},
                    {"tri_costo_bruto", t.bruto},
                    {"tri_total_descuento", t.descuento},
                    {"tri_total_itbis", t.itbis},
                    {"tri_costo_neto", t.neto},
                    {"tdo_codigo_orden", o.tdo_codigo_orden.trimmed()},
                    {"ord_codigo", conCotizacion ? QVariant(o.ord_codigo) : QVariant()},
                    {"tri_estado", "P"}};
    // Changes leave these columns out of the header they send, whereas a full save sends them and
    // marks the order as not authorised.
    if (!o.soloCambios)
        d.encabezado += CamposFila{{"tri_fecha_estimada_entrega", fechaONula(o.fechaEstimada)},
                                   {"mon_codigo", o.mon_codigo.trimmed()},
                                   {"mon_tasa", o.tasa},
                                   {"tri_ind_autorizada", "N"}};

    GrabadorDocumento g(kTablasOrden);
    g.trasPaso = trasPaso;
    g.mensajeCancelado = kCanceladoOrden;
    g.auditoria = !o.soloCambios;
    g.verificar = [&](db::Connection& cx) {
        if (d.tdo_codigo.isEmpty()) throw Rechazo(kFaltaTipo);
        // Changes apply to an existing order, so a number of 0, which would ask for a new one, is
        // refused before any lookup.
        if (o.soloCambios && d.numero <= 0) throw Rechazo(kFaltaNumeroOrden);
        if (o.alm_codigo.trimmed().isEmpty()) throw Rechazo(kFaltaAlmacen);
        // The currency is required only where it is written, in a full save.
        if (!o.soloCambios && o.mon_codigo.trimmed().isEmpty()) throw Rechazo(kFaltaMoneda);
        if (!o.fecha.isValid()) throw Rechazo(kFechaNoValida);
        const auto tipo = TipoDeClase(cx, d.tdo_codigo, "OC");
        if (!tipo || tipo->isEmpty()) throw Rechazo(kNoEsOrden);
    };
    // Another workstation may have authorised, cancelled or posted it since it was loaded here.
    g.alModificar = [](const db::Row& r) {
        // The state is tested before the authorisation mark, so an order that is both authorised
        // and posted is reported as posted.
        if (mayuscula(r.str("tri_estado")) == "A") throw Rechazo(kOrdenActualizada);
        if (mayuscula(r.str("tri_estado")) == "R") throw Rechazo(kOrdenAnulada);
        if (mayuscula(r.str("tri_ind_autorizada")) == "S") throw Rechazo(kOrdenAutorizada);
    };
    // Changes never create an order.
    if (o.soloCambios)
        g.completarEncabezado = [](db::Connection&, const ClaveDocumento&, bool existe,
                                   CamposFila&) {
            // Covers a number above 0 that matches no order, which the check on d.numero cannot
            // detect.
            if (!existe) throw Rechazo(kNoEncontrada);
        };
    // The rows of the lines, each keeping what a stored line of its item was received or
    // cancelled.
    const auto filas = [&](const QHash<int, db::Row>& guardados) {
        // Used twice: with no stored lines for the first version of the rows, and again with the
        // stored ones inside the transaction.
        QList<CamposFila> lineas;
        for (const LineaOrden& l : guardadas) {
            // A line counts as already stored when its original item is still on file. A new line,
            // or one whose item has since gone, starts with nothing received or cancelled.
            const bool previa = l.itemOriginal > 0 && guardados.contains(l.itemOriginal);
            const db::Row r = previa ? guardados.value(l.itemOriginal) : db::Row();
            lineas << CamposFila{
                {"dti_fecha", fechaONula(o.fecha)},
                {"alm_codigo", o.alm_codigo.trimmed()},
                {"tpi_codigo", gs_tpi_codigo},
                {"art_codigo", l.art_codigo.trimmed()},
                // Changes keep a stored line's own description and cost centre under its new item.
                {"art_descripcion", o.soloCambios && previa
                                        ? r.str("art_descripcion").trimmed()
                                        : l.art_descripcion.trimmed()},
                {"cco_codigo",
                 o.soloCambios && previa ? r.str("cco_codigo").trimmed() : l.cco_codigo.trimmed()},
                {"dti_cantidad", l.cantidad},
                {"unm_codigo", l.unm_codigo.trimmed()},
                {"dti_costo_unitario", l.costoUnitario},
                {"dti_costo_total", l.bruto},
                {"dti_monto_descuento", l.montoDescuento},
                {"dti_descuento", l.descuento},
                {"dti_monto_itbis", l.itbis},
                {"dti_costo_neto", l.neto},
                {"dti_costo_digitado", l.costoDigitado},
                {"dti_cantidad_recibida", previa ? r.dbl("dti_cantidad_recibida") : 0.0},
                {"dti_cantidad_cancelada", previa ? r.dbl("dti_cantidad_cancelada") : 0.0},
                {"dti_cantidad_pendiente",
                 previa ? r.value("dti_cantidad_pendiente") : QVariant(l.cantidad)},
                {"dti_fecha_recepcion", previa ? r.value("dti_fecha_recepcion") : QVariant()},
                {"dti_estado", previa && !r.str("dti_estado").trimmed().isEmpty()
                                   ? r.str("dti_estado").trimmed()
                                   : QStringLiteral("P")}};
        }
        return lineas;
    };
    // The stored lines are read inside the transaction: a line that something was received or
    // cancelled against must still be there with its article, and carries its quantities to
    // its new item.
    g.antesDeLineas = [&](db::Connection& cx, const ClaveDocumento& k) {
        QHash<int, db::Row> guardados;
        // A document without a number yet has no stored lines, so the map stays empty and the rows
        // are built as new.
        if (k.numero > 0) {
            db::Query q(cx);
            q.sql(
                 "select * from orden_compra_detalle where cia_codigo = :cia and loc_codigo = :loc")
                .sql("   and tdo_codigo = :tdo and tri_codigo = :num")
                .bind("cia", k.cia_codigo)
                .bind("loc", k.loc_codigo)
                .bind("tdo", k.tdo_codigo)
                .bind("num", k.numero)
                .open();
            for (const db::Row& r : q.rows()) guardados.insert(r.toInt("dti_item"), r);
        }
        // Finds, for a stored item, the line that now stands for it, whatever its new position.
        // Stored items without an entry were removed.
        QHash<int, const LineaOrden*> porOriginal;
        for (const LineaOrden& l : guardadas)
            if (l.itemOriginal > 0 && guardados.contains(l.itemOriginal))
                porOriginal.insert(l.itemOriginal, &l);
        // A QHash has no fixed order; sorting makes the refusal name the lowest offending item
        // each time.
        QList<int> items = guardados.keys();
        std::sort(items.begin(), items.end());
        for (int item : items) {
            const db::Row& r = guardados.value(item);
            // Lines with nothing received or cancelled may be removed or change article freely.
            if (!(r.dbl("dti_cantidad_recibida") != 0 || r.dbl("dti_cantidad_cancelada") != 0))
                continue;
            const LineaOrden* l = porOriginal.value(item, nullptr);
            // If item 3 has 4 units received, it may move up to item 2 with the same article, but
            // dropping it or giving it another article stops the save.
            if (!l || l->art_codigo.trimmed() != r.str("art_codigo").trimmed())
                throw Rechazo(LineaConRecepcion(item));
        }
        // Replaces the first version of the rows, now that the stored quantities are known;
        // without this the save would reset what was received and cancelled to 0.
        d.lineas = filas(guardados);
    };
    // Its lines are checked as every typed document's before anything is written; a free-text
    // line names no article.
    // Changes to an authorised order keep its lines' articles, one no longer on file too.
    g.lineasDigitadas = ReglasLineasDigitadas{.articulo = o.soloCambios ? QString() : "art_codigo",
                                              .articuloOpcional = true,
                                              .cantidad = "dti_cantidad",
                                              .precio = "dti_costo_unitario",
                                              .descuento = "dti_descuento",
                                              .fecha = "tri_fecha"};
    // A first version with every line taken as new, so that d has rows before grabar starts.
    d.lineas = filas({});
    if (!g.grabar(c, d)) return false;
    o.numero = d.numero;
    return true;
}

QList<db::Row> LeerOrdenCompra(db::Connection& c, const QString& tdo_codigo, qint64 numero)
{
    // The lines are joined beside the order, so an order saved without lines still loads.
    db::Query q(c);
    // The line's own description and the article's are returned under separate names, because an
    // order line can be free text or differ from the article file.
    q.sql("select h.*, d.dti_item, d.art_codigo, d.art_descripcion, d.cco_codigo,")
        .sql("       d.dti_cantidad, d.unm_codigo, d.dti_costo_digitado, d.dti_costo_unitario,")
        .sql("       d.dti_descuento, d.dti_monto_descuento, d.dti_costo_total,")
        .sql("       d.dti_monto_itbis, d.dti_costo_neto, d.dti_cantidad_recibida,")
        .sql("       d.dti_cantidad_cancelada,")
        .sql("       art.art_descripcion as art_descripcion_articulo, art.art_ind_impuesto")
        .sql("  from orden_compra h")
        .sql("  left join orden_compra_detalle d on d.cia_codigo = h.cia_codigo")
        .sql("   and d.loc_codigo = h.loc_codigo and d.tdo_codigo = h.tdo_codigo")
        .sql("   and d.tri_codigo = h.tri_codigo")
        .sql("  left join articulos art on art.cia_codigo = d.cia_codigo")
        .sql("   and art.tpi_codigo = d.tpi_codigo and art.art_codigo = d.art_codigo")
        .sql(" where h.cia_codigo = :cia and h.loc_codigo = :loc")
        .sql("   and h.tdo_codigo = :tdo and h.tri_codigo = :num")
        .sql(" order by d.dti_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .bind("num", numero)
        .open();
    return q.rows();
}

// Needs at least one line to return anything, since the lines are joined strictly; LeerOrdenCompra
// is the one that also finds an order without lines.
QList<db::Row> LeerOrdenReporte(db::Connection& c, const QString& tdo_codigo, qint64 numero)
{
    db::Query q(c);
    // The coalesce prefers the article's description and falls back to the line's own, so a
    // free-text line still prints one under art_descripcion_articulo.
    q.sql("select cia.cia_descripcion, cia.cia_slogan, cia.cia_email,")
        .sql("       loc.loc_descripcion, loc.loc_direccion, loc.loc_telefono, loc.loc_fax,")
        .sql("       loc.loc_rnc, loc.loc_logo,")
        .sql("       tdo.tdo_descripcion, tdo.tdo_modelo_impresion, tdo.tdo_formato_impresion,")
        .sql("       tdo.tdo_ind_logo, tdo.tdo_autorizar_imprimir,")
        .sql("       h.*, sup.sup_nombre, sup.sup_direccion, sup.sup_telefono, sup.sup_fax,")
        .sql("       sup.sup_contacto, cpa.cpa_descripcion, mon.mon_simbolo,")
        .sql("       d.dti_item, d.art_codigo, d.art_descripcion, d.dti_cantidad, d.unm_codigo,")
        .sql("       unm.unm_descripcion, d.dti_costo_unitario, d.dti_costo_total,")
        .sql("       d.dti_monto_descuento, d.dti_monto_itbis, d.dti_costo_neto,")
        .sql("       coalesce(art.art_descripcion, d.art_descripcion) as art_descripcion_articulo,")
        .sql("       art.art_referencia")
        .sql("  from orden_compra h")
        .sql("  join companias cia on cia.cia_codigo = h.cia_codigo")
        .sql("  left join localidades loc on loc.cia_codigo = h.cia_codigo")
        .sql("   and loc.loc_codigo = h.loc_codigo")
        .sql("  left join tipos_documentos tdo on tdo.cia_codigo = h.cia_codigo")
        .sql("   and tdo.tdo_codigo = h.tdo_codigo")
        .sql("  left join suplidores sup on sup.cia_codigo = h.cia_codigo")
        .sql("   and sup.sup_codigo = h.sup_codigo")
        .sql("  left join condiciones_pago cpa on cpa.cia_codigo = h.cia_codigo")
        .sql("   and cpa.cpa_codigo = h.cpa_codigo")
        .sql("  left join monedas mon on mon.mon_codigo = h.mon_codigo")
        .sql("  join orden_compra_detalle d on d.cia_codigo = h.cia_codigo")
        .sql("   and d.loc_codigo = h.loc_codigo and d.tdo_codigo = h.tdo_codigo")
        .sql("   and d.tri_codigo = h.tri_codigo")
        .sql("  left join unidades_medidas unm on unm.unm_codigo = d.unm_codigo")
        .sql("  left join articulos art on art.cia_codigo = d.cia_codigo")
        .sql("   and art.tpi_codigo = d.tpi_codigo and art.art_codigo = d.art_codigo")
        .sql(" where h.cia_codigo = :cia and h.loc_codigo = :loc")
        .sql("   and h.tdo_codigo = :tdo and h.tri_codigo = :num")
        .sql(" order by d.dti_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .bind("num", numero)
        .open();
    return q.rows();
}

namespace {

// Appends the order's key to a statement and returns the same query, so the caller can add a
// condition or run it. The column names carry no alias, so it suits statements on a single table,
// and it must come after the "from" or "set" text.
db::Query& claveOrden(db::Query& q, const QString& tdo_codigo, qint64 numero)
{
    return q.sql(" where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and tri_codigo = :num")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .bind("num", numero);
}

// Runs the change on the order while it is pending; otherwise says why not, writing nothing.
void CambiarOrdenPendiente(db::Connection& c, const QString& tdo_codigo, qint64 numero,
                           const std::function<int(db::Connection&)>& cambio)
{
    // The change must itself require the pending state and return how many orders it touched.
    // Above 0 is committed; any other path leaves by an exception without reaching commit.
    db::Transaction tr(c);
    if (cambio(c) > 0) {
        tr.commit();
        return;
    }
    // Read after the failed change, just to choose the message. A state other than "A" or "R" ends
    // in the same message as a missing order.
    db::Query q(c);
    q.sql("select tri_estado from orden_compra");
    claveOrden(q, tdo_codigo, numero).open();
    if (q.isEmpty()) throw Rechazo(kNoEncontrada);
    if (mayuscula(q.str("tri_estado")) == "A") throw Rechazo(kActualizada);
    if (mayuscula(q.str("tri_estado")) == "R") throw Rechazo(kRechazada);
    throw Rechazo(kNoEncontrada);
}

}  // namespace

// Sets the mark and records the working user, leaving the state at "P", so an authorised order can
// still be cancelled. Authorising it again replaces the recorded user.
void AutorizarOrdenCompra(db::Connection& c, const QString& tdo_codigo, qint64 numero)
{
    CambiarOrdenPendiente(c, tdo_codigo, numero, [&](db::Connection& cx) {
        db::Query q(cx);
        q.sql("update orden_compra set tri_ind_autorizada = 'S', usr_codigo_autoriza = :usr")
            .bind("usr", gs_usr_codigo);
        // The state is tested in the update itself, so an order posted by someone else a moment
        // earlier matches no row instead of being authorised.
        return claveOrden(q, tdo_codigo, numero).sql("   and tri_estado = 'P'").exec();
    });
}

void CancelarOrdenCompra(db::Connection& c, const QString& tdo_codigo, qint64 numero)
{
    CambiarOrdenPendiente(c, tdo_codigo, numero, [&](db::Connection& cx) {
        db::Query q(cx);
        q.sql("update orden_compra set tri_estado = 'R'");
        // The header goes first: if it was not pending, the function returns before the lines are
        // touched and CambiarOrdenPendiente explains why.
        const int hechas = claveOrden(q, tdo_codigo, numero).sql("   and tri_estado = 'P'").exec();
        if (hechas == 0) return 0;
        // What was received stays received; an over-received line cancels nothing.
        db::Query d(cx);
        // With 10 ordered and 4 received, 6 are cancelled; with 12 received, 0. Null quantities
        // count as 0.
        d.sql("update orden_compra_detalle")
            .sql("   set dti_cantidad_cancelada = case")
            .sql("       when coalesce(dti_cantidad, 0) > coalesce(dti_cantidad_recibida, 0)")
            .sql("       then coalesce(dti_cantidad, 0) - coalesce(dti_cantidad_recibida, 0)")
            .sql("       else 0 end");
        claveOrden(d, tdo_codigo, numero).exec();
        // Returns the count of the header, not of the lines, so an order without lines is
        // cancelled too.
        return hechas;
    });
}

// Adds up what is still to come for an article over all locations of the company, from pending and
// posted orders. A cancelled order is left out by its state, whatever its lines say.
double CantidadPendienteOrdenes(db::Connection& c, const QString& art_codigo)
{
    db::Query q(c);
    // Lines at or below 0 are excluded so they cannot hide another order's goods: pending
    // quantities of 6 and -2 give 6, not 4.
    q.sql("select sum(dti_cantidad_pendiente) as pendiente from vieworden_compra_detalle")
        .sql(" where cia_codigo = :cia and art_codigo = :art")
        .sql("   and dti_cantidad_pendiente > 0 and tri_estado in ('P', 'A')")
        .bind("cia", gs_cia_codigo)
        .bind("art", art_codigo.trimmed())
        .open();
    // A sum over no lines yields one row holding null, which is read as 0.
    return q.isEmpty() || q.isNull("pendiente") ? 0 : q.dbl("pendiente");
}

}  // namespace ordenes
