/*
 * Builds the SQL behind the inventory listings: stock on hand, reorder levels, prices,
 * transactions, articles and their catalogues. Each Consulta function fills a CriteriosReporte
 * with columns, tables, criteria and order, then hands it over unopened, so the caller owns it and
 * decides when to read. Five of the stock listings start from existencias, which fixes the joins
 * and the table aliases, and pass through filtrosComunes, which relies on those aliases.
 * ColumnaCosto and valorAlCentavo supply the cost and rounding text wherever a stock value is
 * worked out. FilasBascula is the exception that opens its query, because the scale needs finished
 * rows instead of a statement.
 */
#include "inventory/reportes_inventario.h"

#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace {

// Stock rows of the company with their warehouse and article; the article's type, line and
// sub-line are optional. Joined on the inventory type too: an article code may exist under two
// types, and each stock row belongs to one.
std::unique_ptr<CriteriosReporte> existencias(db::Connection& c, const QString& cia,
                                              bool requiereLinea,
                                              const QString& tabla = "articulos_almacen")
{
    // The company is given on the stock table's column and the other tables are tied to it by the
    // joins below. A replacement table passed in tabla must therefore carry the same key columns,
    // since it takes over the alias ara.
    auto q = std::make_unique<CriteriosReporte>(c, "ara.cia_codigo", cia);
    // With an inner join an article lacking its line or its sub-line drops out of the listing;
    // with a left join it stays and those descriptions come back null.
    const QString union_ = requiereLinea ? "inner join" : "left join";
    q->from("companias cia")
        .from(tabla + " ara")
        .from("almacenes alm")
        .from("articulos art"
              " left join tipos_inventario tpi"
              " on tpi.cia_codigo = art.cia_codigo and tpi.tpi_codigo = art.tpi_codigo " +
              union_ +
              " lineas lin"
              " on lin.cia_codigo = art.cia_codigo and lin.lin_codigo = art.lin_codigo " +
              union_ +
              " sublineas sbl"
              " on sbl.cia_codigo = art.cia_codigo and sbl.lin_codigo = art.lin_codigo"
              " and sbl.sbl_codigo = art.sbl_codigo")
        .where("cia.cia_codigo = ara.cia_codigo")
        .where("alm.cia_codigo = ara.cia_codigo and alm.alm_codigo = ara.alm_codigo")
        .where("art.cia_codigo = ara.cia_codigo and art.tpi_codigo = ara.tpi_codigo"
               " and art.art_codigo = ara.art_codigo");
    // The statement is still incomplete here: the caller adds the select list, its own criteria
    // and the order.
    return q;
}

// The criteria every stock report shares, in the order the screens list them.
void filtrosComunes(CriteriosReporte& q, const FiltroExistencias& f)
{
    // The warehouse and type are tested on the stock row, while line, sub-line and brand below are
    // tested on the article, so the query must have both aliases ara and art.
    q.igual("ara.alm_codigo", f.alm).igual("ara.tpi_codigo", f.tpi);
    // An exact code wins: the description is searched only when the code is blank, so a
    // description left over beside a code has no effect.
    if (!f.art.trimmed().isEmpty())
        q.igual("ara.art_codigo", f.art);
    else
        q.contiene("articulos", "art", "art_descripcion", f.descripcion);
    q.igual("art.lin_codigo", f.lin).igual("art.sbl_codigo", f.sbl).igual("art.mar_codigo", f.mar);
}

// Gives the article part of the order for queries built on existencias, whose aliases it uses.
// Codigo, like a value outside the enum, ends at the stock row's article code.
QString columnaOrden(OrdenReporte o)
{
    switch (o) {
        case OrdenReporte::Descripcion:
            return "art.art_descripcion";
        case OrdenReporte::Referencia:
            return "art.art_referencia";
        case OrdenReporte::Codigo:
            break;
    }
    return "ara.art_codigo";
}

// A stock row's value as the books hold it: to the cent, half a cent up. Its quantity at its
// four-decimal cost is exact at eight decimals, so half a hundred-millionth toward its sign
// restores what the binary product lost before the rounding, on both engines alike. The totals
// then add what the rows print.
QString valorAlCentavo(const QString& valor)
{
    // A product held as 1.00499999999 that should be 1.005 becomes 1.00500000499 and rounds to
    // 1.01; without the nudge it would print 1.00. The negative case mirrors it and gives -1.01.
    // The expression is written into the text twice, so a placeholder inside it, such as :tasa,
    // also appears twice and has to be bound by name.
    return "round(cast((" + valor + ") as numeric) + case when (" + valor +
           ") < 0 then -0.000000005 else 0.000000005 end, 2)";
}

// What every listing per warehouse prints or breaks on: the warehouse and the article.
const char* kColumnasArticulo =
    "       ara.alm_codigo, ara.art_codigo, alm.alm_descripcion,\n"
    "       art.art_descripcion as descripcion_articulo,\n"
    "       art.art_referencia as referencia_articulo";

}  // namespace

// Turns the cost choice into a column name, ignoring case and surrounding blanks. The result is
// pasted into SQL text and not bound, so nothing but these three fixed names may come out of it.
QString ColumnaCosto(const QString& costoUtilizado)
{
    const QString m = costoUtilizado.trimmed().toUpper();
    if (m == "P") return "ara.ara_costo_promedio";
    if (m == "U") return "ara.ara_ultimo_costo";
    // A blank or unknown choice ends here, so a report always has a cost to work with.
    return "ara.ara_costo_estandar";
}

// Reads the exchange rate the user typed. Text that is not a number, zero and negatives all give
// 1, which leaves the amounts unconverted and keeps the divisor of the reports above zero.
double TasaReporte(const QString& texto)
{
    bool ok = false;
    const double v = num::leer(texto, &ok);
    return ok && v > 0 ? v : 1.0;
}

// Lists stock with its unit cost and value, today's or that of a past closing. Cost is divided by
// the rate and then raised by the article's factor: a cost of 100 at a rate of 50 with a markup of
// 15 prints as 100 / 50 * 1.15 = 2.30.
std::unique_ptr<CriteriosReporte> ConsultaInventarioActual(db::Connection& c,
                                                           const FiltroInventarioActual& f)
{
    // A valid closing date switches the whole query to the history table. The criterion on
    // fecha_cierre further down depends on the same test, because that column is used only when
    // the history table is read.
    auto q = existencias(c, f.cia, f.requiereLinea,
                         f.fechaCierre.isValid() ? "articulos_almacen_historico"
                                                 : "articulos_almacen");
    // The same column text serves the unit cost, the value and the cost range, so the three cannot
    // drift apart.
    const QString costo = ColumnaCosto(f.costoUtilizado);
    // 100.0: a percentage stored as a whole number must not divide as an integer.
    QString factor = "1";
    // Markup is tested first, so with both flags set the tax is left out and the two never add up.
    // The percentage comes from each article, and a null one counts as 0, which gives a factor of
    // 1.
    if (f.markupVendedor)
        factor = "(1 + coalesce(art.art_markup_vendedor, 0) / 100.0)";
    else if (f.itbis)
        factor = "(1 + coalesce(art.art_porciento_itbis, 0) / 100.0)";
    // The rate is never 0 (TasaReporte), so the division is safe.
    // The columns the listing prints and breaks on, no more: it may read a whole warehouse.
    q->select("select ara.alm_codigo, ara.art_codigo, ara.ara_existencia,")
        .select("       (" + costo + " / :tasa) * " + factor + " as costo_articulo,")
        .select("       " + valorAlCentavo("((ara.ara_existencia * " + costo + ") / :tasa) * " + factor) +
                " as costo_total,")
        .select("       alm.alm_descripcion, art.art_descripcion as descripcion_articulo,")
        .select("       art.art_referencia as referencia_articulo, art.lin_codigo, art.sbl_codigo,")
        .select("       lin.lin_descripcion, sbl.sbl_descripcion")
        .bind("tasa", f.tasa > 0 ? f.tasa : 1.0);

    // Narrows the listing to the articles on one inventory document, identified by location, type
    // and number together. Only detail lines in state P or A count. The stock shown is still that
    // of the stock row, not the quantity on the document.
    if (!f.tri.trimmed().isEmpty()) {
        bool ok = false;
        const qlonglong numero = f.tri.trimmed().toLongLong(&ok);
        // The number is checked while the statement is being built, so a mistyped one stops the
        // report with a message before anything is read.
        if (!ok) throw db::Error(num::textoNoNumerico(f.tri));
        q->where("ara.art_codigo in (select td.art_codigo from transacciones_inv_detalle td"
                 " where td.cia_codigo = ara.cia_codigo and td.loc_codigo = :loc_trs"
                 " and td.tdo_codigo = :tdo_trs and td.tri_codigo = :tri_trs"
                 " and td.dti_estado in ('P','A'))")
            .bind("loc_trs", f.loc)
            .bind("tdo_trs", f.tdo.trimmed())
            .bind("tri_trs", numero);
    }
    // The whole day: a closing kept with a time of day is still that day's.
    if (f.fechaCierre.isValid()) q->rangoFechas("ara.fecha_cierre", f.fechaCierre, f.fechaCierre);
    filtrosComunes(*q, f);
    // Both choices are strict, so a row with exactly zero stock appears in neither; those rows
    // belong to ConsultaArticulosSinExistencia.
    q->where(f.existenciaNegativa ? "ara.ara_existencia < 0" : "ara.ara_existencia > 0");
    // The range is on the stored cost, before rate and factor.
    q->rangoNumeros(costo, f.desdeCosto, f.hastaCosto, true);

    // Warehouse and inventory type lead the order so that rows of one group arrive together. When
    // grouping by line, the line columns must come before the article column, or the same line
    // would break several times.
    QString orden = "ara.cia_codigo, ara.alm_codigo, ara.tpi_codigo, ";
    if (f.agrupadoLinea)
        orden += f.orden == OrdenReporte::Descripcion ? "lin.lin_descripcion, sbl.sbl_descripcion, "
                                                      : "art.lin_codigo, art.sbl_codigo, ";
    q->orden(orden + columnaOrden(f.orden));
    return q;
}

// Lists stock across companies from a view that already joins warehouse, article and line, so
// every column hangs from ara. The factor is one number applied to all rows, unlike the
// per-article factor of ConsultaInventarioActual. Only active articles with stock above zero are
// listed. The last entry date is null when no entry qualifies, and max over the location
// descriptions keeps that subquery to a single value when a warehouse is linked to several
// locations.
std::unique_ptr<CriteriosReporte> ConsultaInventarioMultiCompanias(db::Connection& c,
                                                                   const FiltroInventarioActual& f,
                                                                   double factor)
{
    // Every company: the company is a criterion here, not the working one.
    auto q = std::make_unique<CriteriosReporte>(c, QString(), QString());
    const QString costo = ColumnaCosto(f.costoUtilizado);
    q->select("select ara.cia_descripcion, ara.alm_codigo, ara.alm_descripcion, ara.art_codigo,")
        .select("       ara.art_descripcion, ara.art_referencia, ara.lin_descripcion,")
        .select("       ara.sbl_descripcion, ara.ara_existencia,")
        .select("       (" + costo + " / :tasa) * :factor as costo_unitario,")
        .select("       " + valorAlCentavo("((ara.ara_existencia * " + costo + ") / :tasa) * :factor") +
                " as costo_total,")
        .select("       (select max(v.tri_fecha) from vwtransacciones_inv_detalle v")
        .select("         where v.cia_codigo = ara.cia_codigo and v.alm_codigo = ara.alm_codigo")
        .select("           and v.art_codigo = ara.art_codigo and v.tdo_entrada_salida = 'E'")
        // An annulled or rejected entry never brought the goods in.
        .select("           and v.tri_estado not in ('N', 'R'))")
        .select("         as fecha_ultima_entrada,")
        .select("       (select max(l.loc_descripcion) from almacen_localidad al, localidades l")
        .select("         where al.cia_codigo = ara.cia_codigo and al.alm_codigo = ara.alm_codigo")
        .select("           and l.cia_codigo = al.cia_codigo and l.loc_codigo = al.loc_codigo)")
        .select("         as loc_descripcion")
        .from("viewarticulos_almacen ara")
        .bind("tasa", f.tasa > 0 ? f.tasa : 1.0)
        .bind("factor", factor)
        .where("ara.art_estado = 'A'")
        .igual("ara.cia_codigo", f.cia)
        .igual("ara.alm_codigo", f.alm)
        .igual("ara.tpi_codigo", f.tpi);
    // The same precedence as filtrosComunes, repeated because the article columns belong to the
    // view here and there is no art alias.
    if (!f.art.trimmed().isEmpty())
        q->igual("ara.art_codigo", f.art);
    else
        q->contiene("viewarticulos_almacen", "ara", "art_descripcion", f.descripcion);
    // The order goes by company and warehouse description, not by code, before the article column
    // chosen by the user.
    q->igual("ara.lin_codigo", f.lin)
        .igual("ara.sbl_codigo", f.sbl)
        .igual("ara.mar_codigo", f.mar)
        .where("ara.ara_existencia > 0")
        .orden("ara.cia_descripcion, ara.alm_descripcion, " +
               QString(f.orden == OrdenReporte::Descripcion  ? "ara.art_descripcion"
                       : f.orden == OrdenReporte::Referencia ? "ara.art_referencia"
                                                             : "ara.art_codigo"));
    return q;
}

// Lists stock with the article's list price and bar code. Articles without a line are kept, since
// existencias is asked for left joins.
std::unique_ptr<CriteriosReporte> ConsultaArticulosAlmacen(db::Connection& c,
                                                           const FiltroArticulosAlmacen& f)
{
    auto q = existencias(c, f.cia, false);
    q->select("select ara.ara_existencia, art.art_precio as precio_articulo, art.art_codigo_barra,")
        .select(kColumnasArticulo);
    filtrosComunes(*q, f);
    // Without the option only stock above zero is listed; with it the test disappears, which lets
    // in negative stock as well as zero.
    q->whereSi(!f.existenciaCero, "ara.ara_existencia > 0");
    q->orden("ara.cia_codigo, ara.alm_codigo, ara.tpi_codigo, " + columnaOrden(f.orden));
    return q;
}

// Lists stock beside its minimum, maximum and reorder point, taken from the stock row, so the
// levels are those of each warehouse and not of the article as a whole.
std::unique_ptr<CriteriosReporte> ConsultaMinimaMaximaReorden(db::Connection& c,
                                                              const FiltroNivelesExistencia& f)
{
    auto q = existencias(c, f.cia, false);
    q->select("select ara.ara_existencia, ara.ara_existencia_minima, ara.ara_existencia_maxima,")
        .select("       ara.ara_punto_reorden,")
        .select(kColumnasArticulo);
    filtrosComunes(*q, f);
    // The comparison includes equality: with a reorder point of 10, a stock of 10 is listed and 11
    // is not. It combines with the next test, so a stock of 0 under that same point appears only
    // when existenciaCero is set.
    q->whereSi(f.soloReorden, "ara.ara_existencia <= ara.ara_punto_reorden");
    q->whereSi(!f.existenciaCero, "ara.ara_existencia > 0");
    q->orden("ara.cia_codigo, ara.alm_codigo, ara.tpi_codigo, " + columnaOrden(f.orden));
    return q;
}

// Lists what has run out, per warehouse: an article can appear here for one warehouse while
// another still holds it.
std::unique_ptr<CriteriosReporte> ConsultaArticulosSinExistencia(db::Connection& c,
                                                                 const FiltroExistencias& f)
{
    auto q = existencias(c, f.cia, false);
    q->select("select art.art_precio as precio_articulo,").select(kColumnasArticulo);
    filtrosComunes(*q, f);
    // Negative stock counts as run out. A null quantity fails the comparison and is not listed.
    q->where("ara.ara_existencia <= 0");
    q->orden("ara.cia_codigo, ara.alm_codigo, ara.tpi_codigo, " + columnaOrden(f.orden));
    return q;
}

// Lists each stock row once per unit of measure defined for the article, with the quantity and
// cost restated in that unit. A unit other than the base one and without a conversion to it gets a
// null factor, fails the test on the factor and is left out.
std::unique_ptr<CriteriosReporte> ConsultaInventarioUnidades(db::Connection& c,
                                                             const FiltroInventarioUnidades& f)
{
    auto q = existencias(c, f.cia, false);
    const QString costo = ColumnaCosto(f.costoUtilizado);
    // Only the conversion to the article's own base unit: a unit converting to several bases
    // would otherwise be listed once per base.
    const QString factor =
        "(case when uma.unm_codigo = art.unm_codigo then 1"
        " else (select umc.unm_cantidad from unidades_medidas_conversion umc"
        " where umc.unm_codigo = uma.unm_codigo and umc.unm_codigo_base = art.unm_codigo) end)";
    // With a box of 12 base units, a stock of 30 is shown as 30 / 12 = 2.5 boxes and an average
    // cost of 4 as 4 * 12 = 48 a box. costo_total does not depend on the unit and repeats on every
    // unit row of the article, so adding it across units would count the same stock more than
    // once.
    q->select("select ara.tpi_codigo, tpi.tpi_descripcion, uma.unm_codigo as unidad,")
        .select("       " + valorAlCentavo("ara.ara_existencia * " + costo) + " as costo_total,")
        .select("       ara.ara_existencia / " + factor + " as existencia_unidad,")
        .select("       ara.ara_costo_promedio * " + factor + " as costo_unidad,")
        .select(kColumnasArticulo)
        .from("unidades_medidas_articulos uma")
        .where("uma.cia_codigo = art.cia_codigo and uma.tpi_codigo = art.tpi_codigo"
               " and uma.art_codigo = art.art_codigo")
        // Also keeps a zero factor out of the division.
        .where(factor + " > 0");
    filtrosComunes(*q, f);
    q->igual("uma.unm_codigo", f.unm);
    // The same value as both ends of the range asks for a single position of the unit within the
    // article.
    q->rangoNumeros("uma.uma_codigo", f.ordenUnidad, f.ordenUnidad);
    q->where("ara.ara_existencia > 0");
    // The unit's position and code close the order, so that the units of one article follow each
    // other in a steady sequence.
    q->orden("ara.cia_codigo, ara.alm_codigo, ara.tpi_codigo, " + columnaOrden(f.orden) +
             ", uma.uma_codigo, uma.unm_codigo");
    return q;
}

// Lists costs, markups and sale prices as the view computes them; no rate, factor or rounding is
// applied here. Reading a single view, it uses bare column names and passes an empty alias to
// contiene.
std::unique_ptr<CriteriosReporte> ConsultaExistenciasPreciosCostos(db::Connection& c,
                                                                   const FiltroExistencias& f,
                                                                   bool conExistencia)
{
    auto q = std::make_unique<CriteriosReporte>(c, "cia_codigo", f.cia);
    q->select("select alm_codigo, alm_descripcion, art_codigo, art_descripcion, art_referencia,")
        .select("       ara_existencia, costo_unitario, costo_unitario_mas_itbis, art_markup_costo,")
        .select("       art_costo_mas_markup_costo, art_markup, art_precio_venta, art_precio")
        .from("viewprecio_venta")
        .igual("alm_codigo", f.alm);
    if (!f.art.trimmed().isEmpty())
        q->igual("art_codigo", f.art);
    else
        q->contiene("viewprecio_venta", QString(), "art_descripcion", f.descripcion);
    // The stock test is optional, so with conExistencia off zero and negative rows are listed too.
    // Any order other than by description falls back to the article code.
    q->whereSi(conExistencia, "ara_existencia > 0")
        .igual("lin_codigo", f.lin)
        .igual("sbl_codigo", f.sbl)
        .orden(f.orden == OrdenReporte::Descripcion ? "cia_codigo, alm_codigo, art_descripcion"
                                                    : "cia_codigo, alm_codigo, art_codigo");
    return q;
}

// Lists inventory documents with one row per detail line, the header's columns repeating on each.
// The detail is joined as a required table, so a document without lines does not appear.
// costo_bruto is quantity by unit cost as stored, without rounding.
std::unique_ptr<CriteriosReporte> ConsultaTransaccionesInventario(db::Connection& c,
                                                                  const FiltroTransacciones& f)
{
    auto q = std::make_unique<CriteriosReporte>(c, "tri.cia_codigo", f.cia);
    q->select("select cia.cia_descripcion, loc.loc_descripcion, loc.loc_telefono, loc.loc_fax,")
        .select("       tri.loc_codigo, tri.tdo_codigo, tri.tri_codigo, tri.tri_fecha,")
        .select("       tri.tri_referencia, tri.tri_concepto, tri.tri_estado,")
        .select("       tdo.tdo_descripcion, dti.dti_item, dti.alm_codigo, dti.art_codigo,")
        .select("       dti.dti_cantidad, dti.dti_costo_unitario, dti.dti_costo_neto,")
        .select("       dti.alm_codigo as origen, dti.alm_destino as destino,")
        .select("       dti.dti_cantidad * dti.dti_costo_unitario as costo_bruto,")
        .select("       art.art_descripcion, art.art_referencia")
        .from("companias cia")
        .from("localidades loc")
        .from("transacciones_inv tri")
        .from("tipos_documentos tdo")
        // The article's own columns: one that no longer exists leaves them empty.
        .from("transacciones_inv_detalle dti"
              " left join articulos art on art.cia_codigo = dti.cia_codigo"
              " and art.tpi_codigo = dti.tpi_codigo and art.art_codigo = dti.art_codigo")
        .where("cia.cia_codigo = tri.cia_codigo")
        .where("loc.cia_codigo = tri.cia_codigo and loc.loc_codigo = tri.loc_codigo")
        .where("tdo.cia_codigo = tri.cia_codigo and tdo.tdo_codigo = tri.tdo_codigo")
        .where("dti.cia_codigo = tri.cia_codigo and dti.loc_codigo = tri.loc_codigo"
               " and dti.tdo_codigo = tri.tdo_codigo and dti.tri_codigo = tri.tri_codigo")
        .igual("tri.loc_codigo", f.loc)
        .igual("tri.tdo_codigo", f.tdo)
        .rangoNumeros("tri.tri_codigo", f.desdeNumero, f.hastaNumero)
        .rangoFechas("tri.tri_fecha", f.desdeFecha, f.hastaFecha);
    // One of the four known letters selects that state alone, and an asterisk lifts the
    // restriction. Anything else, blank included, shows every state but rejected, so rejected
    // documents appear only when asked for by R or by the asterisk.
    const QString estado = f.estado.trimmed().toUpper();
    if (estado == "P" || estado == "A" || estado == "N" || estado == "R")
        q->where("tri.tri_estado = :estado").bind("estado", estado);
    else if (estado != "*")
        q->where("tri.tri_estado <> 'R'");
    // These criteria act on the detail lines: filtering by an article or warehouse returns only
    // the matching lines of a document, not the whole document, so totals over the rows are
    // partial.
    q->igual("dti.alm_codigo", f.alm)
        .igual("dti.alm_destino", f.almDestino)
        .igual("dti.art_codigo", f.art)
        .orden("tri.cia_codigo, tri.loc_codigo, tri.tdo_codigo, tri.tri_codigo, dti.dti_item");
    return q;
}

// Lists articles whether or not they have stock. The existence is the sum over all warehouses of
// the article's own inventory type, and it is null, not 0, when the article has no stock row.
// FilasBascula reads this same query, so a change of columns here also changes its output.
std::unique_ptr<CriteriosReporte> ConsultaArticulos(db::Connection& c, const FiltroArticulos& f)
{
    auto q = std::make_unique<CriteriosReporte>(c, "art.cia_codigo", f.cia);
    // Only what the listing prints or breaks on: the articles table is wide.
    q->select("select art.art_codigo, art.art_descripcion, art.art_empaque, art.art_precio,")
        .select("       art.art_otro_precio, art.art_porciento_itbis, art.lin_codigo,")
        .select("       art.sbl_codigo, lin.lin_descripcion, sbl.sbl_descripcion,")
        .select("       (select sum(ara.ara_existencia) from articulos_almacen ara")
        .select("         where ara.cia_codigo = art.cia_codigo and ara.tpi_codigo = art.tpi_codigo")
        .select("           and ara.art_codigo = art.art_codigo) as existencia")
        .from("companias cia")
        .from("articulos art"
              " left join tipos_inventario tpi"
              " on tpi.cia_codigo = art.cia_codigo and tpi.tpi_codigo = art.tpi_codigo"
              " left join lineas lin"
              " on lin.cia_codigo = art.cia_codigo and lin.lin_codigo = art.lin_codigo"
              " left join sublineas sbl"
              " on sbl.cia_codigo = art.cia_codigo and sbl.lin_codigo = art.lin_codigo"
              " and sbl.sbl_codigo = art.sbl_codigo")
        .where("cia.cia_codigo = art.cia_codigo")
        .igual("art.tpi_codigo", f.tpi);
    if (!f.art.trimmed().isEmpty())
        q->igual("art.art_codigo", f.art);
    else
        q->contiene("articulos", "art", "art_descripcion", f.descripcion);
    q->igual("art.lin_codigo", f.lin).igual("art.sbl_codigo", f.sbl).igual("art.mar_codigo", f.mar);
    q->igual("art.art_facturar_peso", f.peso);
    // Equal ends make this an exact match on the tax percentage. FilasBascula clears the field so
    // that no rate is asked for.
    q->rangoNumeros("art.art_porciento_itbis", f.itbis, f.itbis);
    // Line and sub-line enter the order by code when grouping, even if the articles inside are
    // sorted by description. An order by reference is treated as by code.
    q->orden(QString("art.cia_codigo, art.tpi_codigo, ") +
             (f.agruparLinea ? "art.lin_codigo, art.sbl_codigo, " : "") +
             (f.orden == OrdenReporte::Descripcion ? "art.art_descripcion" : "art.art_codigo"));
    return q;
}

// Produces the rows for the scale: the articles sold by weight with their ordinary columns plus
// four of its own. The filter is taken by value because it is altered here without touching the
// caller's.
office::TemplateRows FilasBascula(db::Connection& c, FiltroArticulos f)
{
    // These four settings override whatever the caller chose; the remaining criteria, such as
    // type, line and brand, still apply.
    f.peso = "S";
    f.itbis.clear();
    f.agruparLinea = false;
    f.orden = OrdenReporte::Codigo;
    const auto consulta = ConsultaArticulos(c, f);
    const db::Query& q = consulta->abrir();
    office::TemplateRows t;
    // The added names must keep the order in which the values are appended to each row below, as
    // names and values are matched by position.
    t.columns = q.columnNames() + QStringList{"codigo_bascula", "codigo_articulo", "cero", "otro"};
    for (const db::Row& r : q.rows()) {
        const QString codigo = r.str("art_codigo").trimmed();
        bool numero = false;
        const qint64 n = codigo.toLongLong(&numero);
        // A single code that is blank, not numeric or negative aborts the export: the exception
        // leaves before any row is returned, so no partial list comes out.
        if (!numero || n < 0)
            throw db::Error("El artículo " + codigo +
                            " se factura por peso y su código no es un número: la balanza no "
                            "puede recibirlo.");
        // The scale code is seven characters wide: 45 becomes 0000045, while 12345678 keeps its
        // last seven digits, 2345678. The complete number goes in the next column, and the last
        // two columns are the same constants on every row.
        t.rows << (r.values() + QVariantList{codigo.rightJustified(7, '0').right(7), n, 0, 99});
    }
    return t;
}

// Lists sub-lines under their lines. Both tables are required, so a line without sub-lines does
// not appear. When sorting by description the line code follows it, which keeps two lines of equal
// description from mixing their sub-lines.
std::unique_ptr<CriteriosReporte> ConsultaLineasSubLineas(db::Connection& c, const QString& cia,
                                                          const QString& desdeLin,
                                                          const QString& hastaLin,
                                                          const QString& desdeSbl,
                                                          const QString& hastaSbl,
                                                          OrdenReporte orden)
{
    auto q = std::make_unique<CriteriosReporte>(c, "lin.cia_codigo", cia);
    q->select("select lin.cia_codigo, lin.lin_codigo, lin.lin_descripcion,")
        .select("       sbl.sbl_codigo, sbl.sbl_descripcion")
        .from("lineas lin")
        .from("sublineas sbl")
        .where("sbl.cia_codigo = lin.cia_codigo and sbl.lin_codigo = lin.lin_codigo")
        .rango("lin.lin_codigo", desdeLin, hastaLin)
        .rango("sbl.sbl_codigo", desdeSbl, hastaSbl)
        .orden(orden == OrdenReporte::Descripcion
                   ? "lin.cia_codigo, lin.lin_descripcion, lin.lin_codigo, sbl.sbl_descripcion"
                   : "lin.cia_codigo, lin.lin_codigo, sbl.sbl_codigo");
    return q;
}

// Built like ConsultaLineasSubLineas, with models under brands: a brand without models is not
// listed, and the brand code separates brands that share a description.
std::unique_ptr<CriteriosReporte> ConsultaMarcasModelos(db::Connection& c, const QString& cia,
                                                        const QString& desde,
                                                        const QString& hasta, OrdenReporte orden)
{
    auto q = std::make_unique<CriteriosReporte>(c, "mar.cia_codigo", cia);
    q->select("select mar.cia_codigo, mar.mar_codigo, mar.mar_descripcion,")
        .select("       mdl.mod_codigo, mdl.mod_descripcion")
        .from("marcas mar")
        .from("modelos mdl")
        .where("mdl.cia_codigo = mar.cia_codigo and mdl.mar_codigo = mar.mar_codigo")
        .rango("mar.mar_codigo", desde, hasta)
        .orden(orden == OrdenReporte::Descripcion
                   ? "mar.cia_codigo, mar.mar_descripcion, mar.mar_codigo, mdl.mod_descripcion"
                   : "mar.cia_codigo, mar.mar_codigo, mdl.mod_codigo");
    return q;
}

std::unique_ptr<CriteriosReporte> ConsultaUnidadesMedidas(db::Connection& c, OrdenReporte orden)
{
    // Units are shared by every company.
    auto q = std::make_unique<CriteriosReporte>(c, QString(), QString());
    q->select("select unm_codigo, unm_descripcion")
        .from("unidades_medidas")
        .orden(orden == OrdenReporte::Descripcion ? "unm_descripcion" : "unm_codigo");
    return q;
}

// Lists each conversion with the number of base units it holds, without a company, as the units
// themselves have none. The left join keeps a conversion whose unit is absent from
// unidades_medidas, with a null description.
std::unique_ptr<CriteriosReporte> ConsultaConversionUnidades(db::Connection& c,
                                                             OrdenReporte orden)
{
    auto q = std::make_unique<CriteriosReporte>(c, QString(), QString());
    q->select("select umc.unm_codigo, unm.unm_descripcion, umc.unm_codigo_base,")
        .select("       umc.unm_cantidad")
        .from("unidades_medidas_conversion umc"
              " left join unidades_medidas unm on unm.unm_codigo = umc.unm_codigo")
        .orden(orden == OrdenReporte::Descripcion
                   ? "unm.unm_descripcion, umc.unm_codigo_base"
                   : "umc.unm_codigo, umc.unm_codigo_base");
    return q;
}

// Lists the company's warehouses with their telephone and fax. Only Descripcion changes the order;
// the other values sort by code.
std::unique_ptr<CriteriosReporte> ConsultaAlmacenes(db::Connection& c, const QString& cia,
                                                    const QString& alm, OrdenReporte orden)
{
    auto q = std::make_unique<CriteriosReporte>(c, "alm.cia_codigo", cia);
    q->select("select alm.alm_codigo, alm.alm_descripcion, alm.alm_telefono, alm.alm_fax")
        .from("almacenes alm")
        .igual("alm.alm_codigo", alm)
        .orden(orden == OrdenReporte::Descripcion ? "alm.cia_codigo, alm.alm_descripcion"
                                                  : "alm.cia_codigo, alm.alm_codigo");
    return q;
}
