/*
 * Builds the purchase report in two shapes from one filter: a landscape summary with one line per
 * reception, or a detailed listing of article lines. generarReporte checks the fields, fills
 * FiltroRepCompra and runs ConsultaRepCompra; the summary can add a subreport fed by
 * ConsultaDevolucionesRepCompra and subtract its totals from those of the purchases. Both queries
 * start from baseRepCompra, so a condition added there reaches purchases and returns alike. The
 * amount names are shared by the SQL aliases, the columns and the total variables, and have to
 * stay the same in all three.
 */
#include "purchasing/reports/urepcompra.h"

#include <QCheckBox>
#include <QLineEdit>
#include <algorithm>

#include "core/lookups/busquedas.h"
#include "core/lookups/criterios.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/report/format.h"

namespace {

constexpr double kRepCompraFila = 4.5;
// These are the column aliases given in baseRepCompra, and they also form the names of the total
// variables, as in "calcbrutoTotal". Renaming one means changing the SQL and the column list too.
const QStringList kRepCompraMontos = {"bruto", "itbis", "neto", "descuento", "subtotal"};
// Indexed directly by FiltroRepCompra::estado, so the order must match the "rgEstado" options and
// the conditions in baseRepCompra.
const QStringList kRepCompraEstados = {"Todas las Transacciones", "Transacciones Pendientes",
                                       "Transacciones Actualizadas", "Transacciones Rechazadas"};

// The query both parts share: the receptions of the company with their amounts, and the
// conditions every part takes (not the type nor the line criteria).
void baseRepCompra(CriteriosReporte& q, const FiltroRepCompra& f, bool lineas)
{
    // Without a currency the rows may mix several, so each header amount is multiplied by its
    // document's rate, a null rate counting as 1: 100 at a rate of 50 becomes 5000. With a
    // currency chosen the factor is empty and the amounts stay as stored.
    const QString x = f.mon_codigo.trimmed().isEmpty() ? QStringLiteral(" * coalesce(tri.mon_tasa, 1)")
                                                       : QString();
    q.select("select tri.loc_codigo, tri.tdo_codigo, tri.tri_codigo, tri.tri_fecha,")
        .select("       tri.tri_referencia, tri.tri_ncf, tri.sup_codigo,")
        .select("       coalesce(tri.tri_costo_bruto, 0)" + x + " as bruto,")
        .select("       coalesce(tri.tri_total_itbis, 0)" + x + " as itbis,")
        .select("       coalesce(tri.tri_costo_neto, 0)" + x + " as neto,")
        .select("       coalesce(tri.tri_total_descuento, 0)" + x + " as descuento,")
        .select("       (coalesce(tri.tri_costo_bruto, 0) - coalesce(tri.tri_total_descuento, 0))" +
                x + " as subtotal,")
        .select("       sup.sup_nombre, sup.sup_rnc, tdo.tdo_descripcion");
    // The text starts with a comma because it continues a select list whose last column has none.
    if (lineas)
        q.select("     , dti.art_codigo, dti.dti_cantidad, dti.dti_costo_unitario,")
            .select("       dti.dti_costo_neto, art.art_descripcion, art.art_referencia");
    QString desde = "transacciones_inv tri"
                    " join companias cia on cia.cia_codigo = tri.cia_codigo"
                    " join localidades loc on loc.cia_codigo = tri.cia_codigo"
                    "  and loc.loc_codigo = tri.loc_codigo"
                    " join suplidores sup on sup.cia_codigo = tri.cia_codigo"
                    "  and sup.sup_codigo = tri.sup_codigo"
                    " join tipos_documentos tdo on tdo.cia_codigo = tri.cia_codigo"
                    "  and tdo.tdo_codigo = tri.tdo_codigo";
    // Joining the lines repeats the reception's own amounts on every row: one with three lines
    // gives three rows with the same bruto. Totals of those amounts are right only without this
    // join, which is why the detailed report adds up dti_costo_neto instead.
    if (lineas)
        desde += " join transacciones_inv_detalle dti on dti.cia_codigo = tri.cia_codigo"
                 "  and dti.loc_codigo = tri.loc_codigo and dti.tdo_codigo = tri.tdo_codigo"
                 "  and dti.tri_codigo = tri.tri_codigo"
                 " join articulos art on art.cia_codigo = dti.cia_codigo"
                 "  and art.tpi_codigo = dti.tpi_codigo and art.art_codigo = dti.art_codigo";
    q.from(desde).igual("tri.loc_codigo", f.loc_codigo).igual("tri.sup_codigo", f.sup_codigo);
    // A blank bound adds no condition. The number is parsed again here because callers can reach
    // the query without the form's own check, and it is bound as a number, so 9 sorts below 10 as
    // it would not in text.
    for (const auto& [texto, operador, nombre] :
         {std::tuple{f.numeroDesde, ">=", "num_desde"}, std::tuple{f.numeroHasta, "<=", "num_hasta"}}) {
        const QString t = texto.trimmed();
        if (t.isEmpty()) continue;
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        if (!ok) throw db::Error("'" + t + "' no es un número válido.");
        q.where(QString("tri.tri_codigo ") + operador + " :" + nombre).bind(nombre, n);
    }
    q.rangoFechas("tri.tri_fecha", f.fechaDesde, f.fechaHasta);
    // The coalesce matters for a null state: a plain <> 'R' would be null in SQL and drop the row,
    // whereas here it counts as not rejected.
    static const char* const kEstados[] = {"coalesce(tri.tri_estado, '') <> 'R'",
                                           "tri.tri_estado = 'P'", "tri.tri_estado = 'A'",
                                           "tri.tri_estado = 'R'"};
    // The clamp keeps the index inside the four conditions: -1 reads the first and 7 the last.
    q.where(kEstados[std::clamp(f.estado, 0, 3)]).igual("tri.mon_codigo", f.mon_codigo);
}

// One reception: numbers run per location, so with every location reported two receptions may
// share one.
report::Group& grupoDocumento(report::Report& r)
{
    report::Group& g = r.addGroup("grpDocumento", "tri_codigo");
    // The separator keeps the two parts apart: location "1" with number "23" and location "12"
    // with number "3" would both give "123" without it. The key is read from the report's current
    // row, so the lambda holds a pointer to the report and must not outlive it.
    g.setKey(
        [rp = &r] { return QVariant(rp->str("loc_codigo") + '\x1f' + rp->str("tri_codigo")); });
    return g;
}

}  // namespace

std::unique_ptr<CriteriosReporte> ConsultaRepCompra(db::Connection& c, const FiltroRepCompra& f)
{
    auto p = std::make_unique<CriteriosReporte>(c, "tri.cia_codigo", gs_cia_codigo);
    CriteriosReporte& q = *p;
    baseRepCompra(q, f, f.detallado);
    q.igual("tri.tdo_codigo", f.tdo_codigo).where("tdo.tdo_tipo = 'CO'");
    // The aliases dti and art exist only when baseRepCompra was asked for the lines, so these
    // conditions must hang on the same flag.
    if (f.detallado)
        q.igual("dti.alm_codigo", f.alm_codigo)
            .igual("dti.art_codigo", f.art_codigo)
            .igual("art.mar_codigo", f.mar_codigo);
    // In the order of the "rgOrden" options. Company and type are put in front of the chosen
    // order, since otherwise a type would be split over several grpTipo groups. Option 2 in detail
    // sorts by company, type, date, location, number and item.
    static const char* const kOrden[] = {"tri.tri_codigo", "tri.tri_ncf", "tri.tri_fecha",
                                         "tri.sup_codigo, tri.tri_fecha"};
    // The number last keeps the rows of one reception together under any order.
    q.orden(QString("tri.cia_codigo, tri.tdo_codigo, ") + kOrden[std::clamp(f.orden, 0, 3)] +
            ", tri.loc_codigo, tri.tri_codigo" + (f.detallado ? ", dti.dti_item" : ""));
    return p;
}

std::unique_ptr<CriteriosReporte> ConsultaDevolucionesRepCompra(db::Connection& c,
                                                                const FiltroRepCompra& f)
{
    auto p = std::make_unique<CriteriosReporte>(c, "tri.cia_codigo", gs_cia_codigo);
    baseRepCompra(*p, f, false);
    // f.tdo_codigo is left out on purpose of the kind: a type of kind "CO" combined with this
    // condition would match nothing. Passing false above also keeps the line tables out, so a
    // return gives one row even if the filter is detailed.
    p->where("tdo.tdo_tipo = 'DC'").orden("tri.cia_codigo, tri.loc_codigo, tri.tdo_codigo, tri.tri_codigo");
    return p;
}

TFRepCompra::TFRepCompra(QWidget* parent) : TFRepCriterios("FRepCompra", "Reporte de Compras", parent)
{
    edittdo_codigo = codigoCriterio("Tipo Documento", "edittdo_codigo", editDocumento, "editDocumento",
                                    [](const QString& c) { return BuscarTipoDocumentoEdit(c); });
    edittri_codigod = campos().edit("Desde Número", "edittri_codigod", {.width = 90, .maxLength = 12, .right = true});
    edittri_codigoh = campos().edit("Hasta Número", "edittri_codigoh", {.width = 90, .maxLength = 12, .right = true});
    edittri_fechad = campos().date("Desde Fecha", "edittri_fechad");
    edittri_fechah = campos().date("Hasta Fecha", "edittri_fechah");
    editloc_codigo = codigoCriterio("Localidad", "editloc_codigo", editlocalidad, "editlocalidad",
                                    [](const QString& c) { return BuscarLocalidad(c, true); });
    editsup_codigo = codigoCriterio("Suplidor", "editsup_codigo", editsuplidor, "editsuplidor",
                                    [](const QString& c) { return BuscarSuplidor(c); }, 100);
    editmon_codigo = codigoCriterio("Moneda", "editmon_codigo");
    // The callback uses the member through this, as it is assigned only when codigoCriterio
    // returns.
    editalm_codigo = codigoCriterio(
        "Almacén", "editalm_codigo", editalmacen, "editalmacen",
        [this](const QString& c) {
            return BuscarAlmacenEdit(c, true, [this] { editalm_codigo->setFocus(); });
        });
    editart_codigo = codigoCriterio(
        "Artículo", "editart_codigo", editarticulo, "editarticulo",
        [this](const QString& c) {
            return BuscarArticuloEdit(c, [this] { editart_codigo->setFocus(); });
        },
        120);
    editmar_codigo = codigoCriterio("Marca", "editmar_codigo", editmarca, "editmarca",
                                    [](const QString& c) { return BuscarMarca(c); });
    // The positions of the options are their values: generarReporte takes 1 as "Detallado", and
    // the state and order positions index the arrays of the queries. Reordering a list here means
    // reordering those arrays.
    opciones("rgTipo", "Tipo", {"Resumido", "Detallado"}, 0);
    opciones("rgEstado", "Estado", {"Todas", "Pendientes", "Actualizadas", "Rechazadas"}, 0);
    opciones("rgOrden", "Ordenado por", {"Trs", "NCF", "Fecha", "Suplidor"}, 2);
    cbDevoluciones = casilla("Incluir Devoluciones", "cbDevoluciones", true);
    // At opening every location; "Limpiar" puts the working one.
    edittri_fechad->setDate(QDate::currentDate());
    edittri_fechah->setDate(QDate::currentDate());
    resize(620, 560);
}

void TFRepCompra::btnLimpiarClick()
{
    // The base goes first; the dates and the location set below would otherwise be exposed to its
    // clearing.
    TFRepCriterios::btnLimpiarClick();
    edittri_fechad->setDate(QDate::currentDate());
    edittri_fechah->setDate(QDate::currentDate());
    localidadDeTrabajo(editloc_codigo, editlocalidad);
    edittdo_codigo->setFocus();
}

std::unique_ptr<report::Report> TFRepCompra::generarReporte()
{
    FiltroRepCompra f;
    f.loc_codigo = editloc_codigo->text();
    f.tdo_codigo = edittdo_codigo->text();
    // Checked here, before the query does its own parsing, because only the form can put the focus
    // on the wrong field. ok starts true so that a blank field passes.
    for (QLineEdit* n : {edittri_codigod, edittri_codigoh}) {
        const QString t = n->text().trimmed();
        bool ok = true;
        if (!t.isEmpty()) (void)t.toLongLong(&ok);
        if (!ok) {
            n->setFocus();
            throw db::Error("'" + t + "' no es un número válido.");
        }
    }
    f.numeroDesde = edittri_codigod->text();
    f.numeroHasta = edittri_codigoh->text();
    // A blank date is let through as no bound; only typed text that makes no valid date stops the
    // report.
    for (ui::DateEdit* d : {edittri_fechad, edittri_fechah})
        if (!d->isBlank() && !d->date().isValid()) {
            d->setFocus();
            throw db::Error("Fecha no válida.");
        }
    f.fechaDesde = edittri_fechad->date();
    f.fechaHasta = edittri_fechah->date();
    f.sup_codigo = editsup_codigo->text();
    f.mon_codigo = editmon_codigo->text();
    f.alm_codigo = editalm_codigo->text();
    f.art_codigo = editart_codigo->text();
    f.mar_codigo = editmar_codigo->text();
    // A negative position, meaning no option, falls back to 0. That also protects the lookup in
    // kRepCompraEstados below, which has no clamp.
    f.estado = std::max(0, opcion("rgEstado"));
    f.orden = std::max(0, opcion("rgOrden"));
    f.detallado = opcion("rgTipo") == 1;
    db::Connection& c = fdatamodulo->principal();
    auto q = ConsultaRepCompra(c, f);
    const report::Data filas = DatosReporte(*q, kRepCompraSinDatos);

    QString periodo;
    // The second part brings its own leading space, so both bounds join into one line and either
    // can stand without the other.
    if (f.fechaDesde.isValid()) periodo = "Desde el: " + edittri_fechad->text().trimmed();
    if (f.fechaHasta.isValid()) periodo += " Hasta el: " + edittri_fechah->text().trimmed();
    const bool conTipo = !f.tdo_codigo.trimmed().isEmpty();

    if (f.detallado) {
        EncabezadoReporte e = encabezado("Reporte de Transaccines (Detallado)");
        e.lineas = {periodo, kRepCompraEstados[f.estado]};
        e.columnas = {{"Articulo", "art_codigo", 22, {}},
                      {"Descripcion", "art_descripcion", 52, {}},
                      {"Cantidad", "dti_cantidad", 20, "###,##0.00"},
                      {"Costo", "dti_costo_unitario", 22, "#,###,##0.00"},
                      {"Total", "dti_costo_neto", 24, "##,###,##0.00"},
                      {"Fecha", "tri_fecha", 18, {}},
                      {"Numero", "tri_codigo", 14, "#####0"},
                      {"Referencia", "art_referencia", 22, {}}};
        auto r = ListadoCarta("ppReport1", e);
        r->setPreviewMaximized(true);
        // Type is the outer group and the reception the inner one, the same nesting as the sort.
        // Adding them in the other order would break the totals of the type.
        report::Group& tipo = r->addGroup("grpTipo", "tdo_codigo");
        tipo.header().setHeight(kRepCompraFila + 1);
        tipo.header().field("tdo_descripcion", "dbttdo_descripcion").at(0, 0.5).size(80, kRepCompraFila).bold();
        tipo.header().field("tdo_codigo", "dbttdo_codigo").at(82, 0.5).size(20, kRepCompraFila).bold();
        tipo.footer().label("TOTAL", "lblTotalTipo").at(0, 0.5).size(15, kRepCompraFila).bold();
        tipo.footer().field("tdo_descripcion", "dbtTipoPie").at(16, 0.5).size(80, kRepCompraFila).bold();
        // Naming the group ties the total to it; the summary band further down calls TotalColumna
        // without a name for the totals of the whole report.
        TotalColumna(tipo.footer(), e.columnas, "dti_costo_neto", "##,###,##0.00", "grpTipo");
        report::Group& doc = grupoDocumento(*r);
        TotalColumna(doc.footer(), e.columnas, "dti_costo_neto", "##,###,##0.00", "grpDocumento");
        ArmarColumnas(r->detail(), e.columnas);
        r->detail().element("dbttri_fecha")->setFormat("dd/mm/yyyy");
        r->setData(filas);
        return r;
    }

    EncabezadoReporte e = encabezado("Reporte de Compras");
    e.lineas = {periodo, kRepCompraEstados[f.estado]};
    e.columnas = {{"FECHA", "tri_fecha", 18, {}},
                  {"TRS", "tri_codigo", 14, "#####0"},
                  {"FACTURA", "tri_referencia", 22, {}},
                  {"SUPLIDOR", "sup_codigo", 16, {}},
                  {QString(), "sup_nombre", 46, {}},
                  {"COSTO BRUTO", "bruto", 22, report::kMascaraMonto},
                  {"ITBIS", "itbis", 20, report::kMascaraMonto},
                  {"COSTO NETO", "neto", 22, report::kMascaraMonto},
                  {"DESCTO", "descuento", 20, report::kMascaraMonto},
                  {"SUBTOTAL", "subtotal", 22, report::kMascaraMonto},
                  {"NCF", "tri_ncf", 26, {}},
                  {"RNC", "sup_rnc", 20, {}}};
    // From here on the summary report, whose rows are one per reception because the query ran
    // without lines.
    auto r = std::make_unique<report::Report>("repResumen");
    r->setDocumentName(e.titulo);
    r->page().letter().setLandscape(true).setMargins(6.35);
    r->setPreviewMaximized(true);
    ArmarEncabezado(*r, e);
    report::Group& tipo = r->addGroup("grpTipo", "tdo_codigo");
    tipo.header().setHeight(kRepCompraFila + 1);
    tipo.header().field("tdo_descripcion", "dbttdo_descripcion").at(0, 0.5).size(80, kRepCompraFila).bold();
    tipo.header().field("tdo_codigo", "dbttdo_codigo").at(82, 0.5).size(20, kRepCompraFila).bold();
    for (const QString& m : kRepCompraMontos) TotalColumna(tipo.footer(), e.columnas, m, report::kMascaraMonto, "grpTipo");
    // With one type chosen its totals repeat the report's.
    tipo.footer().setVisible(!conTipo);
    // The reception's line is printed by the group's footer, so the header and the detail band are
    // given height 0 and take no room.
    report::Group& doc = grupoDocumento(*r);
    doc.header().setHeight(0);
    ArmarColumnas(doc.footer(), e.columnas);
    doc.footer().element("dbttri_fecha")->setFormat("dd/mm/yyyy");
    r->detail().setHeight(0);

    report::Band& s = r->summary();
    s.label("Total Compras", "lblTotalCompras").at(0, 0.5).size(60, kRepCompraFila).bold();
    for (const QString& m : kRepCompraMontos) TotalColumna(s, e.columnas, m, report::kMascaraMonto);
    s.setHeight(kRepCompraFila + 2);
    if (cbDevoluciones->isChecked()) {
        // The returns are read with the same filter as the purchases, so the net compares the same
        // dates, suppliers, states and currency.
        auto devoluciones = ConsultaDevolucionesRepCompra(c, f);
        // Placed at 4.5 + 3 = 7.5, below the "Total Compras" row, which ends at 5. It takes the
        // full body width so that the purchase columns can be reused at the same positions.
        report::Report& sub = s.subReport("subDevoluciones")
                                  .at(0, kRepCompraFila + 3)
                                  .size(r->page().bodyWidth(), 0)
                                  .subReport();
        report::Band& t = sub.title().setHeight(kRepCompraFila + 2);
        t.label("Devoluciones", "lblDevoluciones").at(0, 0.5).size(60, kRepCompraFila).bold();
        ArmarColumnas(sub.detail(), e.columnas);
        sub.detail().element("dbttri_fecha")->setFormat("dd/mm/yyyy");
        // Two rows fit in 2 * 4.5 + 4 = 13: the returns total from 0.5 to 5 and the net from 6.5
        // to 11.
        report::Band& sr = sub.summary().setHeight(2 * kRepCompraFila + 4);
        sr.label("Total Devoluciones", "lblTotalDevoluciones").at(0, 0.5).size(60, kRepCompraFila).bold();
        for (const QString& m : kRepCompraMontos) TotalColumna(sr, e.columnas, m, report::kMascaraMonto);
        const double y = kRepCompraFila + 2;
        sr.label("Total Neto", "lblTotalNeto").at(0, y).size(60, kRepCompraFila).bold();
        report::Report* pp = r.get();
        report::Report* sp = &sub;
        // Each net is worked out when the field asks for its value, not here, as no total exists
        // yet: purchases of 1000 and returns of 150 print 850. The lambda copies the variable
        // name, which dies with the loop, and holds plain pointers to both reports; returning r
        // moves the ownership but not the object, so they stay valid.
        for (const QString& m : kRepCompraMontos) {
            const QString nombre = "calc" + m + "Total";
            sr.field(QString(), "dbtNeto" + m)
                .setValue([pp, sp, nombre] { return pp->variable(nombre) - sp->variable(nombre); })
                .setFormat(report::kMascaraMonto)
                .at(PosicionColumna(e.columnas, m), y)
                .size(AnchoColumna(e.columnas, m), kRepCompraFila)
                .alignRight()
                .bold();
        }
        // The returns skip DatosReporte and its message for missing data, which is kept for the
        // purchases.
        sub.setData(report::Data::fromSelect(devoluciones->consulta()));
    }
    r->setData(filas);
    return r;
}
