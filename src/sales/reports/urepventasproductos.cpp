/*
 * Prints product sales in one of several layouts: by article, by article and seller, by product
 * line, by zone, or by article and location. The screen's generarReporte fills a filter, turns the
 * chosen grouping into an AgrupacionProductos value and passes that value to the query and then to
 * ReporteVentasProductos, which picks the builder. Query and builder must get the same value,
 * because the groups break on changes in the rows and need them in matching order. The helpers at
 * the top share the invoice line columns, the article line and the grand total among the builders.
 */
#include "sales/reports/urepventasproductos.h"

#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "platform/db/error.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/report/format.h"

namespace {

using reportesventas::AgrupacionProductos;

// The invoice line every layout with lines prints under its article.
QList<ColumnaReporte> ColumnasLinea(bool conPrecio)
{
    // Referencia has no field because an invoice line has nothing to show there; Articulo prints
    // the article's reference in that space. Without the price, Precio loses its field but keeps
    // its width of 22, so Valor Neto stays in the same place in both forms.
    return {{"Codigo", "tdo_codigo", 10, {}},
            {QString(), "fac_codigo", 14, "#####0"},
            {QString(), "fac_fecha", 18, {}},
            {QString(), "clt_codigo", 14, {}},
            {"Descripcion", "nombre_cliente", 50, {}},
            {"Referencia", QString(), 20, {}},
            {"Cantidad", "dfa_cantidad", 20, report::kMascaraMonto},
            {"Precio", conPrecio ? QString("dfa_precio") : QString(), 22, report::kMascaraMonto},
            {"Valor Neto", "dfa_neto", 24, report::kMascaraMonto}};
}

// Code, description and reference of the article on a band.
void Articulo(report::Band& b, const QList<ColumnaReporte>& cols, double y, const QString& prefijo, bool negrita)
{
    // The code may run across the columns for type, number, date and customer, up to one unit
    // before the name. The prefix keeps element names apart when the header and the footer of a
    // group both print the article, as in PorZona.
    auto& cod = b.field("art_codigo", prefijo + "art_codigo").at(0, y).size(PosicionColumna(cols, "nombre_cliente") - 1, report::kAltoFila);
    auto& des = b.field("art_descripcion", prefijo + "art_descripcion")
                    .at(PosicionColumna(cols, "nombre_cliente"), y)
                    .size(AnchoColumna(cols, "nombre_cliente"), report::kAltoFila);
    // The column is found by its empty field, so Referencia must stay without one. When the price
    // is left out Precio has an empty field as well, and Referencia is the earlier of the two in
    // the list.
    auto& ref = b.field("art_referencia", prefijo + "art_referencia")
                    .at(PosicionColumna(cols, QString()), y)
                    .size(AnchoColumna(cols, QString()), report::kAltoFila);
    if (negrita) {
        cod.bold();
        des.bold();
        ref.bold();
    }
}

// No group name is passed to TotalColumna, so these sums run over the whole report. The fields in
// campos must be among the columns in cols, which give each sum its place.
void TotalGeneral(report::Report& r, const QList<ColumnaReporte>& cols, const QString& titulo,
                  const QStringList& campos, const QString& formato)
{
    report::Band& s = r.summary().setHeight(report::kAltoFila + 3);
    s.line(0, 0.5, r.page().bodyWidth(), 0.5, "linTotal");
    s.label(titulo, "lblTotalGeneral").at(0, 1.5).size(50, report::kAltoFila).bold();
    for (const QString& c : campos) TotalColumna(s, cols, c, formato).bold();
}

// By article, with the seller inside it for the seller grouping; summary or detail.
std::unique_ptr<report::Report> PorArticulo(const report::Data& filas, EncabezadoReporte e,
                                            bool porVendedor, bool resumido)
{
    // A summary has no price column, since one article's invoice lines can carry different prices
    // and the footer shows sums.
    e.columnas = ColumnasLinea(!resumido);
    auto r = ListadoCarta("rptVentasProductos", e);
    ArmarColumnas(r->detail(), e.columnas);
    r->detail().element("dbtfac_fecha")->setFormat("dd/mm/yyyy");
    r->detail().setHeight(report::kAltoFila);
    // The band is hidden and not left out: its rows are still read, and the group footers add them
    // up.
    r->detail().setVisible(!resumido);
    // Precio is the eighth column of ColumnasLinea, counting the untitled ones. Adding or moving a
    // column before it means changing this number, or another title would disappear.
    if (resumido) r->pageHeader().element("lblColumna8")->setVisible(false);

    report::Group& art = r->addGroup("grpArticulo", "art_codigo");
    // The article is named in the header when its invoices follow, and in the footer when they do
    // not. That way a summary by article takes one line per article, with name and sums together.
    art.header().setHeight(report::kAltoFila + 1).setVisible(!resumido);
    Articulo(art.header(), e.columnas, 0.5, "cab", true);
    report::Band& pie = art.footer().setHeight(report::kAltoFila + 1.5);
    if (resumido) Articulo(pie, e.columnas, 0.5, "pie", false);
    TotalColumna(pie, e.columnas, "dfa_cantidad", "#,###,##0.00", art.name()).bold(!resumido);
    TotalColumna(pie, e.columnas, "dfa_neto", "##,###,##0.00", art.name()).bold(!resumido);
    // Added after the article group, so it nests inside it, and an article sold by two sellers
    // shows two seller blocks before its own total. These bands stay visible in the summary too,
    // where the article's line, being a footer, comes after its sellers.
    if (porVendedor) {
        report::Group& ven = r->addGroup("grpVendedor", "ven_codigo");
        ven.header().setHeight(report::kAltoFila + 1);
        ven.header().label("VENDEDOR:", "lblVendedor").at(4, 0.5).size(24, report::kAltoFila).bold();
        ven.header().field("ven_nombre", "dbtven_nombre").at(29, 0.5).size(90, report::kAltoFila).bold();
        ven.footer().setHeight(report::kAltoFila + 1);
        ven.footer().label("TOTAL VENDEDOR:", "lblTotalVendedor").at(4, 0.5).size(40, report::kAltoFila).bold();
        TotalColumna(ven.footer(), e.columnas, "dfa_cantidad", report::kMascaraMonto, ven.name());
        TotalColumna(ven.footer(), e.columnas, "dfa_neto", report::kMascaraMonto, ven.name());
    }
    // Just the net value is totalled at the end; quantities of different articles are not added
    // together.
    TotalGeneral(*r, e.columnas, "Total General", {"dfa_neto"}, report::kMascaraMonto);
    r->setData(filas);
    return r;
}

// One line per product line with its sums; no invoice lines.
std::unique_ptr<report::Report> PorLinea(const report::Data& filas, EncabezadoReporte e,
                                         const QStringList& filtros)
{
    // Title and heading lines replace what the caller set, so the location name and phone prepared
    // by the screen are not printed in this layout; the list of filters takes their place.
    e.titulo = "Reporte de Ventas por Productos";
    e.lineas = filtros;
    e.columnas = {{"LINEA", "lin_codigo", 16, {}},
                  {"DESCRIPCION", "lin_descripcion", 70, {}},
                  {"MONTO BRUTO", "dfa_bruto", 28, report::kMascaraMonto},
                  {"DESCTO", "dfa_descuento", 26, report::kMascaraMonto},
                  {"ITBIS", "dfa_impuesto", 26, report::kMascaraMonto},
                  {"VALOR NETO", "dfa_neto", 28, report::kMascaraMonto}};
    auto r = ListadoCarta("rptVentasLineas", e);
    // No row is printed by itself. The rows still feed the sums in the line footer and in the
    // summary.
    r->detail().setHeight(0).setVisible(false);
    report::Group& lin = r->addGroup("grpLinea", "lin_codigo");
    lin.header().setHeight(0).setVisible(false);
    // The sub-line breaks inside the line but prints nothing of its own.
    report::Group& sbl = r->addGroup("grpSubLinea", "sbl_codigo");
    sbl.header().setHeight(0).setVisible(false);
    sbl.footer().setHeight(0).setVisible(false);
    // Only code and description are placed as plain fields. The four amounts of the line are sums,
    // added below with the full column list so that they fall under their titles.
    ArmarColumnas(lin.footer(), {e.columnas[0], e.columnas[1]});
    lin.footer().setHeight(report::kAltoFila);
    for (const char* c : {"dfa_bruto", "dfa_descuento", "dfa_impuesto", "dfa_neto"})
        TotalColumna(lin.footer(), e.columnas, c, report::kMascaraMonto, lin.name());
    TotalGeneral(*r, e.columnas, "TOTAL GENERAL", {"dfa_bruto", "dfa_descuento", "dfa_impuesto", "dfa_neto"}, report::kMascaraMonto);
    r->setData(filas);
    return r;
}

// Province, sector, then article, with the invoice lines.
std::unique_ptr<report::Report> PorZona(const report::Data& filas, EncabezadoReporte e)
{
    // Only the title is replaced here; the heading lines stay as the caller left them.
    e.titulo = "Reporte de Ventas por Producto por Zona";
    e.columnas = ColumnasLinea(true);
    auto r = ListadoCarta("rptVentasZona", e);
    ArmarColumnas(r->detail(), e.columnas);
    r->detail().element("dbtfac_fecha")->setFormat("dd/mm/yyyy");
    r->detail().setHeight(report::kAltoFila);
    // Breaks on the provincia value but prints its description. The footer has no height, so there
    // is no total per province, and the same holds for the sector below.
    report::Group& pro = r->addGroup("grpProvincia", "provincia");
    pro.header().setHeight(report::kAltoFila + 1);
    pro.header().label("PROVINCIA:", "lblProvincia").at(0, 0.5).size(24, report::kAltoFila).bold();
    pro.header().field("pro_descripcion", "dbtpro_descripcion").at(25, 0.5).size(100, report::kAltoFila).bold();
    pro.footer().setHeight(0);
    report::Group& sec = r->addGroup("grpSector", "sector");
    sec.header().setHeight(report::kAltoFila + 1);
    sec.header().label("SECTOR:", "lblSector").at(4, 0.5).size(20, report::kAltoFila).bold();
    sec.header().field("sec_descripcion", "dbtsec_descripcion").at(25, 0.5).size(100, report::kAltoFila).bold();
    sec.footer().setHeight(0);
    // The innermost group, so an article sold in two sectors appears in both, each time with its
    // own invoices and total. Selling 3 in one sector and 2 in the other prints 3 and 2, never 5.
    report::Group& art = r->addGroup("grpArticulo", "art_codigo");
    art.header().setHeight(report::kAltoFila + 1);
    Articulo(art.header(), e.columnas, 0.5, "cab", true);
    art.footer().setHeight(report::kAltoFila + 1.5);
    // The article is repeated beside its totals, not in bold and under another prefix than in the
    // header.
    Articulo(art.footer(), e.columnas, 0.5, "pie", false);
    TotalColumna(art.footer(), e.columnas, "dfa_cantidad", "#,###,##0.00", art.name()).bold();
    TotalColumna(art.footer(), e.columnas, "dfa_neto", "##,###,##0.00", art.name()).bold();
    TotalGeneral(*r, e.columnas, "Total General", {"dfa_neto"}, report::kMascaraMonto);
    r->setData(filas);
    return r;
}

// Article, then its sums per location; no invoice lines.
std::unique_ptr<report::Report> PorLocalidad(const report::Data& filas, EncabezadoReporte e)
{
    e.columnas = {{"Codigo", "art_codigo", 30, {}},
                  {"Descripcion", "art_descripcion", 80, {}},
                  {"Referencia", "art_referencia", 30, {}},
                  {"Cantidad", "dfa_cantidad", 26, report::kMascaraMonto},
                  {"Valor Neto", "dfa_neto", 30, report::kMascaraMonto}};
    auto r = ListadoCarta("rptVentasLocalidad", e);
    // The invoice rows stay hidden; what is printed comes from the article and location groups.
    r->detail().setHeight(0).setVisible(false);
    report::Group& art = r->addGroup("grpArticulo", "art_codigo");
    art.header().setHeight(report::kAltoFila + 1);
    // The header takes the three text columns. Quantity and net value are left to the footers,
    // where they are sums.
    ArmarColumnas(art.header(), {e.columnas[0], e.columnas[1], e.columnas[2]});
    art.footer().setHeight(report::kAltoFila + 1.5);
    TotalColumna(art.footer(), e.columnas, "dfa_cantidad", "#,###,##0.00", art.name()).bold();
    TotalColumna(art.footer(), e.columnas, "dfa_neto", "##,###,##0.00", art.name()).bold();
    // Nested in the article, so its footers print first and the article total closes the list.
    // With 3 units in one location and 2 in another, the lines show 3 and 2 and the article footer
    // shows 5.
    report::Group& loc = r->addGroup("grpLocalidad", "loc_codigo");
    loc.header().setHeight(0);
    loc.footer().setHeight(report::kAltoFila);
    loc.footer().field("loc_descripcion", "dbtloc_descripcion").at(32, 0).size(80, report::kAltoFila);
    TotalColumna(loc.footer(), e.columnas, "dfa_cantidad", report::kMascaraMonto, loc.name());
    TotalColumna(loc.footer(), e.columnas, "dfa_neto", report::kMascaraMonto, loc.name());
    TotalGeneral(*r, e.columnas, "Total General", {"dfa_neto"}, report::kMascaraMonto);
    r->setData(filas);
    return r;
}

}  // namespace

// resumido matters for the article and seller layouts alone: the zone layout prints its invoice
// lines in any case, and the line and location layouts never do. filtros is used just by the
// product line layout.
std::unique_ptr<report::Report> ReporteVentasProductos(const report::Data& filas, EncabezadoReporte e,
                                                       AgrupacionProductos agrupacion, bool resumido,
                                                       const QStringList& filtros)
{
    switch (agrupacion) {
        case AgrupacionProductos::LineaSubLinea: return PorLinea(filas, e, filtros);
        case AgrupacionProductos::Sector: return PorZona(filas, e);
        case AgrupacionProductos::Localidad: return PorLocalidad(filas, e);
        case AgrupacionProductos::Vendedor: return PorArticulo(filas, e, true, resumido);
        // Leaves the switch for the return below, so the function still ends in a report if the
        // value matches none of the cases.
        case AgrupacionProductos::Articulo: break;
    }
    return PorArticulo(filas, e, false, resumido);
}

TFRepVentasProductos::TFRepVentasProductos(QWidget* parent)
    : TFRepCriterios("FRepVentasProductos", "Relación de Ventas por Productos", parent)
{
    criteriosDocumento("fac_codigo", "fac_fecha", edittdo_codigo, editdocumento, editfac_codigod,
                       editfac_codigoh, editfac_fechad, editfac_fechah, "editdocumento");
    // The inner function captures this and not the field, because editart_codigo gets its value
    // from this very call. It is read later, when the function runs.
    editart_codigo = codigoCriterio("Artículo", "editart_codigo", editProducto, "editProducto",
                                    [this](const QString& c) {
                                        return BuscarArticuloEdit(c, [this] { editart_codigo->setFocus(); });
                                    });
    edi1art_codigo = codigoCriterio("Otro Producto", "edi1art_codigo", edi2articulo, "edi2articulo",
                                    [this](const QString& c) {
                                        return BuscarArticuloEdit(c, [this] { edi1art_codigo->setFocus(); });
                                    });
    editclt_codigo = codigoCriterio("Cliente", "editclt_codigo", editcliente, "editcliente",
                                    [](const QString& c) { return BuscarCliente(c); });
    editlin_codigo = codigoCriterio("Linea", "editlin_codigo", editlinea, "editlinea",
                                    [](const QString& c) { return BuscarLinea(c); });
    // The sub-line is looked up within the line, whose code is read at the moment of the lookup,
    // so the line should be filled in first.
    editsbl_codigo = codigoCriterio("Sub-Linea", "editsbl_codigo", editsublinea, "editsublinea",
                                    [this](const QString& c) { return BuscarSubLinea(editlin_codigo->text().trimmed(), c); });
    editmar_codigo = codigoCriterio("Marca", "editmar_codigo", editmarca, "editmarca",
                                    [](const QString& c) { return BuscarMarca(c); });
    editloc_codigo = criterioLocalidad(editlocalidad);
    criterioProvinciaSector("Pueblo", editpro_codigo, editprovincia, editsec_codigo, editsector, true);
    // generarReporte treats index 0 as the summary, so the order of these two options matters. The
    // screen starts on the detailed form.
    opciones("rgTipoReporte", "Tipo Reporte", {"Resumido", "Detallado"}, 1);
    // The order must match kAgrupaciones in generarReporte, which turns the index into a grouping.
    opciones("rgAgrupado", "Agrupado por", {"Articulo", "Linea/SubLinea", "Por Sector", "Vendedor", "Localidad"}, 0);
    limpiarAlActivar();
    resize(640, 620);
}

// Starts from a period of one day, today to today, at the working location.
void TFRepVentasProductos::valoresIniciales()
{
    editfac_fechad->setDate(QDate::currentDate());
    editfac_fechah->setDate(QDate::currentDate());
    localidadDeTrabajo(editloc_codigo, editlocalidad);
}

std::unique_ptr<report::Report> TFRepVentasProductos::generarReporte()
{
    // Maps the position in rgAgrupado to a grouping: 3 gives Vendedor and 4 gives Localidad. A new
    // option needs an entry here in the same place and a higher upper bound in the qBound below.
    static const AgrupacionProductos kAgrupaciones[] = {
        AgrupacionProductos::Articulo, AgrupacionProductos::LineaSubLinea, AgrupacionProductos::Sector,
        AgrupacionProductos::Vendedor, AgrupacionProductos::Localidad};
    reportesventas::FiltroVentasProductos f;
    f.loc_codigo = editloc_codigo->text();
    f.tdo_codigo = edittdo_codigo->text();
    f.numeroDesde = editfac_codigod->text();
    f.numeroHasta = editfac_codigoh->text();
    // An invalid date is not stopped here. It goes into the filter as it is, and its line is left
    // out of the filter list further down.
    f.fechaDesde = fechaCriterio(editfac_fechad, "Desde Fecha");
    f.fechaHasta = fechaCriterio(editfac_fechah, "Hasta Fecha");
    f.clt_codigo = editclt_codigo->text();
    f.pro_codigo = editpro_codigo->text();
    f.sec_codigo = editsec_codigo->text();
    f.art_codigo = editart_codigo->text();
    f.otro_art_codigo = edi1art_codigo->text();
    f.lin_codigo = editlin_codigo->text();
    f.sbl_codigo = editsbl_codigo->text();
    f.mar_codigo = editmar_codigo->text();
    const AgrupacionProductos agrupacion = kAgrupaciones[qBound(0, opcion("rgAgrupado"), 4)];
    const report::Data filas = reportesventas::VentasProductos(fdatamodulo->principal(), f, agrupacion);
    // Ends the run with a message, so the builders are not called without rows.
    if (filas.isEmpty()) throw db::Error(reportesventas::kSinRegistros);

    QStringList filtros;
    // An empty location code is shown as all locations; otherwise the name on the screen is used
    // and not the code.
    filtros << (f.loc_codigo.trimmed().isEmpty() ? QString("Localidad: Todas")
                                                 : "Localidad: " + editlocalidad->text().trimmed());
    if (f.fechaDesde.isValid()) filtros << "Desde Fecha: " + editfac_fechad->text().trimmed();
    if (f.fechaHasta.isValid()) filtros << "Hasta Fecha: " + editfac_fechah->text().trimmed();
    EncabezadoReporte e = encabezado("Reporte de Ventas por Producto");
    // The heading names the location in gs_loc_codigo, which need not be the one typed as a
    // filter. The location layout goes without it.
    if (agrupacion != AgrupacionProductos::Localidad) {
        db::Row loc;
        e.lineas << BuscarLocalidad(gs_loc_codigo, false, &loc).trimmed();
        // The phone is added when the lookup filled the row and the number is not blank, so the
        // heading has no empty phone label.
        if (!loc.isEmpty() && !loc.str("loc_telefono").trimmed().isEmpty())
            e.lineas << "Teléfono: " + loc.str("loc_telefono").trimmed();
    }
    return ReporteVentasProductos(filas, e, agrupacion, opcion("rgTipoReporte") == 0, filtros);
}
