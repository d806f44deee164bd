/*
 * Sets the value of invoices and returns against the cost stored on them, for the working company.
 * Each report fills one CriteriosReporte in the same sequence: select list, sources, criteria,
 * grouping or order, then the read. The two margin reports share CondicionesMargen, so their
 * figures rest on the same invoice lines; the detailed one then adds its markup column in memory.
 * RangosMargen and ArchivoMargen read no data: they cut a long period into dates and name the
 * workbook of a part. The locations of the logged-in user, held in session globals, narrow what
 * the four reports return.
 */
#include "sales/reportescostos.h"

#include <cmath>
#include <memory>

#include "core/lookups/criterios.h"
#include "core/context/globals.h"
#include "sales/estadoventa.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace reportescostos {

namespace {

// Conditions common to both margin reports; the query's source must carry the alias fad. Lines
// stored without a cost are left out by the cost condition, since their whole subtotal would
// otherwise count as profit.
void CondicionesMargen(CriteriosReporte& q, const FiltroMargen& f)
{
    q.igual("fad.div_codigo", f.div_codigo).igual("fad.loc_codigo", f.loc_codigo);
    reportesventas::LocalidadesDelUsuario(q, "fad.loc_codigo");
    q.igual("fad.tdo_codigo", f.tdo_codigo)
        .rangoNumeros("fad.fac_codigo", f.numeroDesde, f.numeroHasta)
        .rango("fad.ven_codigo", f.venDesde, f.venHasta)
        .where(reportesventas::EsVenta("fad.fac_estado"));
    // The coalesce places a type whose mark is null among the cash ones: in SQL null <> 'S' is not
    // true, so the bare comparison would drop its lines from both choices. A condicion other than
    // 1 or 2 adds nothing.
    if (f.condicion == 1) q.where("fad.tdo_afecta_cxc = 'S'");
    if (f.condicion == 2) q.where("coalesce(fad.tdo_afecta_cxc, 'N') <> 'S'");
    q.igual("fad.art_codigo", f.art_codigo)
        .igual("fad.lin_codigo", f.lin_codigo)
        .igual("fad.sbl_codigo", f.sbl_codigo)
        .where("fad.dfa_costo_total > 0")
        .rangoFechas("fad.fac_fecha", f.fechaDesde, f.fechaHasta);
}

}  // namespace

// One row per article, reached by grouping on company and article. Quantities and amounts are
// summed; prices, discount percentage and unit cost are the highest found among the lines, each
// taken on its own, so the price and the unit cost of a row may come from different invoices. Work
// out profit from dfa_utilidad, not from those two.
QList<db::Row> MargenResumido(db::Connection& c, const FiltroMargen& f)
{
    CriteriosReporte q(c, "fad.cia_codigo", gs_cia_codigo);
    q.select("select fad.cia_codigo, max(fad.cia_descripcion) as cia_descripcion, fad.art_codigo,")
        .select("       max(fad.art_descripcion) as art_descripcion, max(fad.art_referencia) as art_referencia,")
        .select("       max(fad.lin_codigo) as lin_codigo, max(fad.sbl_codigo) as sbl_codigo,")
        .select("       max(fad.dfa_precio) as dfa_precio, max(fad.dfa_precio_itbis) as dfa_precio_itbis,")
        .select("       max(fad.dfa_pdescuento) as dfa_pdescuento, max(fad.dfa_costo_unitario) as dfa_costo_unitario,")
        .select("       sum(fad.dfa_cantidad) as dfa_cantidad, sum(fad.dfa_bruto_sin_interes) as dfa_bruto,")
        .select("       sum(fad.dfa_descuento) as dfa_descuento, sum(fad.dfa_subtotal) as dfa_subtotal,")
        .select("       sum(fad.dfa_impuesto) as dfa_impuesto, sum(fad.dfa_neto) as dfa_neto,")
        .select("       sum(fad.dfa_costo_total) as dfa_costo_total,")
        .select("       sum(fad.dfa_subtotal - fad.dfa_costo_total) as dfa_utilidad")
        .from("vwfacturas_detalle fad");
    CondicionesMargen(q, f);
    q.agrupar("fad.cia_codigo, fad.art_codigo").orden("fad.cia_codigo, fad.art_codigo");
    return q.abrir().rows();
}

QList<db::Row> MargenDetallado(db::Connection& c, const FiltroMargen& f)
{
    CriteriosReporte q(c, "fad.cia_codigo", gs_cia_codigo);
    q.select("select fad.cia_codigo, fad.cia_descripcion, fad.loc_codigo, fad.loc_descripcion, fad.div_codigo,")
        .select("       fad.tdo_codigo, fad.tdo_descripcion, fad.tdo_afecta_cxc, fad.fac_codigo, fad.fac_fecha,")
        .select("       fad.fac_estado, fad.fac_inicial, fad.clt_codigo, fad.clt_nombres, fad.clt_apellidos,")
        .select("       fad.nombre_completo, fad.ven_codigo, fad.art_codigo, fad.art_descripcion, fad.art_referencia,")
        .select("       fad.lin_codigo, fad.sbl_codigo, fad.dfa_cantidad, fad.dfa_precio, fad.dfa_precio_itbis,")
        .select("       fad.dfa_bruto_sin_interes, fad.dfa_bruto_sin_interes as dfa_bruto, fad.dfa_pdescuento,")
        .select("       fad.dfa_descuento, fad.dfa_subtotal, fad.dfa_impuesto, fad.dfa_neto,")
        .select("       fad.dfa_costo_unitario, fad.dfa_costo_total,")
        .select("       fad.dfa_subtotal - fad.dfa_costo_total as dfa_utilidad")
        .from("vwfacturas_detalle fad");
    CondicionesMargen(q, f);
    q.orden("fad.div_codigo, fad.loc_codigo, fad.fac_fecha, fad.tdo_codigo, fad.fac_codigo, fad.art_codigo");
    const QList<db::Row> filas = q.abrir().rows();
    // first() below needs a row to take the column names from, so an empty result leaves here,
    // without the dfa_margen column.
    if (filas.isEmpty()) return filas;
    // The markup on cost in whole percent: 0.3456 reads 35.
    auto columnas = std::make_shared<const db::Columns>(filas.first().columnNames() << "dfa_margen");
    QList<db::Row> out;
    out.reserve(filas.size());
    for (const db::Row& r : filas) {
        const double costo = r.dbl("dfa_costo_total");
        QVariantList v = r.values();
        // A line with subtotal 134.56 and cost 100 gives 0.3456, rounded to 0.35 and shown as 35.
        // The 100 for a cost of 0 or less keeps the division defined, though CondicionesMargen
        // already asks for a cost above 0.
        v << (costo <= 0 ? 100.0 : num::redondear((r.dbl("dfa_subtotal") - costo) / costo, 2) * 100);
        out << db::Row(columnas, v);
    }
    return out;
}

// Both ends of a range are included and the next one starts the day after, so no day is read
// twice. From the 1st to the 31st in 3 files, 30 / 3 gives a step of 10: 1 to 11, 12 to 22 and 23
// to 31. A short period yields fewer ranges than files: three days in 5 files round to a step of 0
// and give three ranges of one day. Invalid dates or fewer than 1 file give an empty list.
QList<QPair<QDate, QDate>> RangosMargen(const QDate& desde, const QDate& hasta, int archivos)
{
    QList<QPair<QDate, QDate>> rangos;
    if (!desde.isValid() || !hasta.isValid() || archivos < 1) return rangos;
    const int paso = static_cast<int>(std::lround(static_cast<double>(desde.daysTo(hasta)) / archivos));
    QDate inicio = desde;
    for (int i = 1; i <= archivos; ++i) {
        if (inicio > hasta) break;
        // The last range takes hasta as its end whatever the rounding of the step left over.
        QDate fin = i == archivos ? hasta : inicio.addDays(paso);
        if (fin > hasta) fin = hasta;
        rangos << qMakePair(inicio, fin);
        if (fin == hasta) break;
        inicio = fin.addDays(1);
    }
    return rangos;
}

QString ArchivoMargen(const QDate& hasta, int archivos, int i)
{
    // Ranges of one period share the date in the name, so the suffix keeps their files apart:
    // range 2 of 3 ends in " - 2.xlsx", while a single file has no suffix.
    QString nombre = "margen de contribucion por producto" + hasta.toString("yyyyMMdd");
    if (archivos > 1) nombre += " - " + QString::number(i);
    return nombre + ".xlsx";
}

report::Data CostosVentas(db::Connection& c, const FiltroCostos& f)
{
    CriteriosReporte q(c, "fac.cia_codigo", gs_cia_codigo);
    q.select("select cia.cia_descripcion, fac.tdo_codigo, tdo.tdo_descripcion, fac.fac_codigo,")
        .select("       fac.fac_fecha, fac.clt_codigo,")
        .select("       trim(coalesce(clt.clt_nombres, '') || ' ' || coalesce(clt.clt_apellidos, '')) as nombre_cliente,");
    // With a net of 118 holding 18 of tax, the rate is 18 / 100, and a cost of 60 becomes 60 *
    // 1.18 = 70.80, comparable with the taxed net. An invoice without lines of net above 0 gets a
    // null cost, as a sum over no rows does.
    if (f.conItbis) {
        // Each line's cost raised by its own tax rate; a line whose tax is all of it adds its cost as is.
        q.select("       fac.fac_neto,")
            .select("       (select sum(case when dfa.dfa_neto - dfa.dfa_impuesto <> 0")
            .select("                        then dfa.dfa_costo_total * (1 + dfa.dfa_impuesto / (dfa.dfa_neto - dfa.dfa_impuesto))")
            .select("                        else dfa.dfa_costo_total end)")
            .select("          from facturas_detalle dfa")
            .select("         where dfa.cia_codigo = fac.cia_codigo and dfa.loc_codigo = fac.loc_codigo")
            .select("           and dfa.tdo_codigo = fac.tdo_codigo and dfa.fac_codigo = fac.fac_codigo")
            .select("           and dfa.dfa_neto > 0) as fac_costo");
    } else {
        // A net of 118 with 18 of tax reads 100, to stand against the untaxed stored cost.
        q.select("       coalesce(fac.fac_neto, 0) - coalesce(fac.fac_impuesto, 0) as fac_neto, fac.fac_costo");
    }
    // The fragment opens with a comma because both branches above end their list without one. Its
    // pro and sec names need the joins added to desde under the same test.
    if (f.tipo == 2)
        q.select("       , clt.pro_codigo as provincia, clt.sec_codigo as sector, pro.pro_descripcion, sec.sec_descripcion");
    QString desde =
        "facturas fac"
        " join companias cia on cia.cia_codigo = fac.cia_codigo"
        " join localidades loc on loc.cia_codigo = fac.cia_codigo and loc.loc_codigo = fac.loc_codigo"
        " join tipos_documentos tdo on tdo.cia_codigo = fac.cia_codigo and tdo.tdo_codigo = fac.tdo_codigo"
        " left join clientes clt on clt.cia_codigo = fac.cia_codigo and clt.clt_codigo = fac.clt_codigo";
    if (f.tipo == 2)
        desde += " left join provincias_pueblos pro on pro.cia_codigo = clt.cia_codigo and pro.pro_codigo = clt.pro_codigo"
                 " left join sectores sec on sec.cia_codigo = clt.cia_codigo and sec.pro_codigo = clt.pro_codigo"
                 "  and sec.sec_codigo = clt.sec_codigo";
    q.from(desde).igual("fac.loc_codigo", f.loc_codigo);
    reportesventas::LocalidadesDelUsuario(q, "fac.loc_codigo");
    q.igual("fac.tdo_codigo", f.tdo_codigo)
        .rangoNumeros("fac.fac_codigo", f.numeroDesde, f.numeroHasta)
        .rangoFechas("fac.fac_fecha", f.fechaDesde, f.fechaHasta)
        .igual("fac.ven_codigo", f.ven_codigo)
        .where(reportesventas::EsVenta("fac.fac_estado"));
    if (f.tipo == 2) q.igual("clt.pro_codigo", f.pro_codigo).igual("clt.sec_codigo", f.sec_codigo);
    q.orden(f.tipo == 0   ? "fac.cia_codigo, fac.fac_fecha, fac.tdo_codigo, fac.fac_codigo"
            : f.tipo == 1 ? "fac.cia_codigo, fac.tdo_codigo, fac.fac_codigo"
                          : "fac.cia_codigo, clt.pro_codigo, clt.sec_codigo, fac.tdo_codigo, fac.fac_codigo");
    return report::Data::fromSelect(q.consulta());
}

// The state condition removes annulled returns and keeps pending ones. Detailed output is ordered
// by type and number within a location; the summary puts the date ahead of them.
report::Data CostosDevoluciones(db::Connection& c, const reportesventas::FiltroDocumentos& f, bool detallado)
{
    CriteriosReporte q(c, "dev.cia_codigo", gs_cia_codigo);
    q.select("select cia.cia_descripcion, dev.tdo_codigo, tdo.tdo_descripcion, dev.dev_codigo,")
        .select("       dev.dev_fecha, dev.clt_codigo, dev.dev_neto, dev.dev_costo,")
        .select("       trim(coalesce(clt.clt_nombres, '') || ' ' || coalesce(clt.clt_apellidos, '')) as nombre_cliente")
        .from("devoluciones_ventas dev"
              " join companias cia on cia.cia_codigo = dev.cia_codigo"
              " join localidades loc on loc.cia_codigo = dev.cia_codigo and loc.loc_codigo = dev.loc_codigo"
              " join tipos_documentos tdo on tdo.cia_codigo = dev.cia_codigo and tdo.tdo_codigo = dev.tdo_codigo"
              " left join clientes clt on clt.cia_codigo = dev.cia_codigo and clt.clt_codigo = dev.clt_codigo")
        .igual("dev.loc_codigo", f.loc_codigo);
    reportesventas::LocalidadesDelUsuario(q, "dev.loc_codigo");
    q.igual("dev.tdo_codigo", f.tdo_codigo)
        .rangoNumeros("dev.dev_codigo", f.numeroDesde, f.numeroHasta)
        .rangoFechas("dev.dev_fecha", f.fechaDesde, f.fechaHasta)
        .where("dev.dev_estado <> 'R'")
        .orden(detallado ? "dev.cia_codigo, dev.loc_codigo, dev.tdo_codigo, dev.dev_codigo"
                         : "dev.cia_codigo, dev.loc_codigo, dev.dev_fecha, dev.tdo_codigo, dev.dev_codigo");
    return report::Data::fromSelect(q.consulta());
}

}  // namespace reportescostos
