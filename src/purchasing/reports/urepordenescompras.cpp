/*
 * Lays out the purchase order and quotation request listings and runs the screens that ask for
 * them. A common base screen holds the shared criteria, filtro turns them into a FiltroCompras,
 * and each screen runs its own query and passes the rows to its layout function. Both layouts of a
 * document read the same rows, one per document line. The detailed layout prints those rows in the
 * detail band, while the summary hides that band and prints one line per document from a group
 * footer.
 */
#include "purchasing/reports/urepordenescompras.h"

#include <QLineEdit>
#include <algorithm>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/lookups/criterios.h"
#include "core/context/globals.h"
#include "platform/db/error.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "purchasing/consultascompras.h"

namespace {

// The type group both reports open: its name and code above, "TOTAL" and its name below.
report::Group& grupoTipo(report::Report& r)
{
    // The group is returned so that the caller can place totals in its footer. The order layout
    // still uses this reference after adding another group, so addGroup must leave earlier groups
    // where they are.
    report::Group& tipo = r.addGroup("grpTipo", "tdo_codigo");
    tipo.header().setHeight(report::kAltoFila + 1);
    tipo.header().field("tdo_descripcion", "dbttdo_descripcion").at(0, 0.5).size(80, report::kAltoFila).bold();
    tipo.header().field("tdo_codigo", "dbttdo_codigo").at(82, 0.5).size(20, report::kAltoFila).bold();
    tipo.footer().setHeight(report::kAltoFila + 2);
    tipo.footer().label("TOTAL", "lblTotalTipo").at(0, 1).size(15, report::kAltoFila).bold();
    tipo.footer().field("tdo_descripcion", "dbtTipoPie").at(16, 1).size(80, report::kAltoFila).bold();
    return tipo;
}

// Common start of the four layouts. The header is built from e here, so e.columnas has to be
// filled before the call; columns changed afterwards would not reach the heads.
std::unique_ptr<report::Report> listado(const QString& nombre, const EncabezadoReporte& e)
{
    auto r = std::make_unique<report::Report>(nombre);
    r->setDocumentName(e.titulo);
    r->page().letter().setMargins(6.35);
    r->setPreviewMaximized(true);
    ArmarEncabezado(*r, e);
    return r;
}

// The fields of a document's line laid out under their column heads.
void campos(report::Band& b, const QList<ColumnaReporte>& cols)
{
    // Takes any band: the detailed layouts pass the detail band, the summaries the footer of the
    // document's group.
    ArmarColumnas(b, cols);
    b.setHeight(report::kAltoFila);
}

}  // namespace

// The header comes by value, so the columns are set on a private copy. The detailed layout groups
// by document type and then order, the summary by supplier and then order.
std::unique_ptr<report::Report> ReporteOrdenesCompras(const report::Data& filas,
                                                      EncabezadoReporte e, bool detalle)
{
    if (detalle) {
        e.columnas = {{"Numero", "tri_codigo", 16, "#####0"},
                      {"Fecha", "tri_fecha", 20, {}},
                      {"Articulo", "art_codigo", 24, {}},
                      {"Descripcion", "descripcion_articulo", 60, {}},
                      {"Cant. Orden", "dti_cantidad", 20, "###,##0.00"},
                      {"Cant. Recibida", "dti_cantidad_recibida", 20, "#,0.00"},
                      {"Costo", "dti_costo_unitario", 22, "#,###,##0.00"},
                      {"Total", "dti_costo_neto", 24, "##,###,##0.00"}};
        auto r = listado("rptOrdenesComprasDetalle", e);
        report::Group& tipo = grupoTipo(*r);
        // Added after the type group and so nested in it; it has no heading, only the footer with
        // the order's subtotal.
        report::Group& orden = r->addGroup("grpOrden", "tri_codigo");
        orden.footer().setHeight(report::kAltoFila + 1.5);
        campos(r->detail(), e.columnas);
        // Orders with lines of 40.00 and 60.00, and of 50.00, show 100.00 and 50.00 here; the
        // type's footer then shows 150.00.
        TotalColumna(orden.footer(), e.columnas, "dti_costo_neto", "##,###,##0.00", "grpOrden");
        TotalColumna(tipo.footer(), e.columnas, "dti_costo_neto", "##,###,##0.00", "grpTipo")
            .bold();
        r->el("dbttri_fecha").setFormat("dd/mm/yyyy");
        r->setData(filas);
        return r;
    }
    // Total names a line's cost, not an order's, so it has to be summed before it can print. Aut.
    // and Status show the stored letters as they are, such as "S" for an authorised order or "P"
    // for a pending one.
    e.columnas = {{"Numero", "tri_codigo", 18, "#####0"},
                  {"Fecha", "tri_fecha", 22, {}},
                  {"Suplidor", "sup_codigo", 24, {}},
                  {"Nombre Suplidor", "sup_nombre", 70, {}},
                  {"Aut.", "tri_ind_autorizada", 12, {}},
                  {"Status", "tri_estado", 14, {}},
                  {"Total", "dti_costo_neto", 30, "###,###,##0.00"}};
    auto r = listado("rptOrdenesComprasResumen", e);
    // The summary opens a supplier group in place of grupoTipo, so its heading and totals are per
    // supplier and the document type is not printed.
    report::Group& sup = r->addGroup("grpSuplidor", "sup_codigo");
    sup.header().setHeight(report::kAltoFila + 1);
    sup.header().field("sup_nombre", "dbtsup_nombre").at(0, 0.5).size(90, report::kAltoFila).bold();
    sup.header().field("sup_codigo", "dbtsup_codigo").at(92, 0.5).size(30, report::kAltoFila).bold();
    sup.footer().setHeight(report::kAltoFila + 2);
    sup.footer().label("TOTAL POR SUPLIDOR", "lblTotalSuplidor").at(0, 1).size(50, report::kAltoFila).bold();
    // One line per order, printed when the order's lines are summed.
    report::Group& orden = r->addGroup("grpOrden", "tri_codigo");
    // The total is taken out of the plain fields because a field would print the cost of one line
    // only: for lines of 40.00 and 60.00 the order needs 100.00. This relies on Total being the
    // last column. The copy keeps e.columnas whole for the sums below.
    QList<ColumnaReporte> sinTotal = e.columnas;
    sinTotal.removeLast();
    campos(orden.footer(), sinTotal);
    // Gets the full list, since the column being summed is no longer in sinTotal.
    TotalColumna(orden.footer(), e.columnas, "dti_costo_neto", "###,###,##0.00", "grpOrden");
    TotalColumna(sup.footer(), e.columnas, "dti_costo_neto", "###,###,##0.00", "grpSuplidor")
        .bold();
    // The rows still pass through the report to feed the sums; they just take no space on the
    // page.
    r->detail().setHeight(0).setVisible(false);
    r->el("dbttri_fecha").setFormat("dd/mm/yyyy");
    r->setData(filas);
    return r;
}

std::unique_ptr<report::Report> ReporteCotizacionesCompras(const report::Data& filas,
                                                           EncabezadoReporte e, bool detallado)
{
    if (detallado) {
        // No cost columns, as a request for quotation carries articles and quantities but no
        // prices.
        e.columnas = {{"Numero", "tri_codigo", 18, "#####0"},
                      {"Fecha", "tri_fecha", 22, {}},
                      {"Articulo", "art_codigo", 28, {}},
                      {"Descripcion", "descripcion_articulo", 70, {}},
                      {"Referencia", "referencia_articulo", 30, {}},
                      {"Cantidad", "dti_cantidad", 24, "###,##0.00"}};
        auto r = listado("rptCotizacionesComprasDetalle", e);
        grupoTipo(*r);
        campos(r->detail(), e.columnas);
        r->el("dbttri_fecha").setFormat("dd/mm/yyyy");
        r->setData(filas);
        return r;
    }
    e.columnas = {{"Numero", "tri_codigo", 18, "#####0"},
                  {"Fecha", "tri_fecha", 22, {}},
                  {"Suplidor", "sup_codigo", 28, {}},
                  {"Nombre Suplidor", "sup_nombre", 90, {}}};
    auto r = listado("rptCotizacionesComprasResumen", e);
    grupoTipo(*r);
    report::Group& solicitud = r->addGroup("grpSolicitud", "tri_codigo");
    // All four columns describe the request or its supplier rather than an article, so the footer
    // can print them as plain fields, with none held back for a sum as in the order summary.
    campos(solicitud.footer(), e.columnas);
    r->detail().setHeight(0).setVisible(false);
    r->el("dbttri_fecha").setFormat("dd/mm/yyyy");
    r->setData(filas);
    return r;
}

// ---- Screens ----

TFRepDocumentosCompras::TFRepDocumentosCompras(const QString& formName, const QString& caption,
                                               QWidget* parent)
    : TFRepCriterios(formName, caption, parent)
{
    // Creates the type, number and date fields in one call and stores them in the members, which
    // are null until then.
    criteriosDocumento("tri_codigo", "tri_fecha", edittdo_codigo, editdocumento, edittri_codigod,
                       edittri_codigoh, edittri_fechad, edittri_fechah, "editdocumento");
    editart_codigo = codigoCriterio("Artículo", "editart_codigo", editarticulo, "editarticulo",
                                    [](const QString& c) { return BuscarArticulo(c); }, 100);
    editalm_codigo = codigoCriterio("Almacén", "editalm_codigo", editalmacen, "editalmacen",
                                    [](const QString& c) { return BuscarAlmacen(c, true); });
    editloc_codigo = criterioLocalidad(editlocalidad);
}

void TFRepDocumentosCompras::valoresIniciales()
{
    // Needs the location and type fields, so the subclasses call it at the end of their
    // constructors, once this class's constructor has made them. The dates are left alone.
    localidadDeTrabajo(editloc_codigo, editlocalidad);
    edittdo_codigo->setFocus();
}

EncabezadoReporte TFRepDocumentosCompras::encabezadoCompras(const QString& titulo) const
{
    EncabezadoReporte e = encabezado(titulo);
    // Replaces the header's lines with the location's; the period goes after them.
    e.lineas = LineasLocalidad(true);
    const QString periodo = lineaPeriodo(edittri_fechad, edittri_fechah, ": ");
    // The period line needs both ends, so a single date typed adds no line.
    if (!edittri_fechad->isBlank() && !edittri_fechah->isBlank()) e.lineas << periodo;
    return e;
}

namespace {

// Takes the base screen, so both reports share it, and reads its public fields. Supplier, state
// and reception are not set here and keep their defaults unless the caller fills them in. The
// dates arrive already read by the calling screen.
consultascompras::FiltroCompras filtro(const TFRepDocumentosCompras& p, const QDate& desde,
                                       const QDate& hasta)
{
    consultascompras::FiltroCompras f;
    f.tdo_codigo = p.edittdo_codigo->text();
    f.numeroDesde = p.edittri_codigod->text();
    f.numeroHasta = p.edittri_codigoh->text();
    f.fechaDesde = desde;
    f.fechaHasta = hasta;
    f.art_codigo = p.editart_codigo->text();
    f.alm_codigo = p.editalm_codigo->text();
    f.loc_codigo = p.editloc_codigo->text();
    return f;
}

}  // namespace

TFRepOrdenesCompras::TFRepOrdenesCompras(QWidget* parent)
    : TFRepDocumentosCompras("FRepOrdenesCompras", "Reporte de Ordenes de Compras", parent)
{
    editsup_codigo = codigoCriterio("Suplidor", "editsup_codigo", editsuplidor, "editsuplidor",
                                    [](const QString& c) { return BuscarSuplidor(c); }, 100);
    // In these three groups the position of an option is its value. generarReporte compares
    // rgFormato with 1 and casts the other two to the enums of FiltroCompras, so their order must
    // follow those enums.
    opciones("rgFormato", "Formato", {"Resumen", "Detalle"}, 0);
    opciones("rgRecepcion", "Recepción", {"Todas", "Recibidas", "Pendientes de Recibir"}, 0);
    opciones("rgEstado", "Estado", {"Todas", "Pendientes", "Autorizadas", "Nulas"}, 0);
    limpiarAlActivar();
    // Unlike the returns screen, this one opens with the working location already filled in.
    valoresIniciales();
    resize(620, 460);
}

std::unique_ptr<report::Report> TFRepOrdenesCompras::generarReporte()
{
    consultascompras::FiltroCompras f = filtro(*this, fechaCriterio(edittri_fechad, "Desde Fecha"),
                                               fechaCriterio(edittri_fechah, "Hasta Fecha"));
    f.sup_codigo = editsup_codigo->text();
    // A negative index, as when no option is chosen, is raised to 0, the "Todas" choice; the same
    // holds for the reception below.
    f.estado = static_cast<consultascompras::FiltroCompras::Estado>(std::max(0, opcion("rgEstado")));
    f.recepcion =
        static_cast<consultascompras::FiltroCompras::Recepcion>(std::max(0, opcion("rgRecepcion")));
    auto q = consultascompras::ReporteOrdenes(Conexion(), f);
    const report::Data filas = DatosReporte(*q, consultascompras::kSinTransacciones);
    // Read after the query because the format changes only the layout, not the rows. One flag
    // picks both title and columns, so they cannot disagree.
    const bool detalle = opcion("rgFormato") == 1;
    return ReporteOrdenesCompras(filas,
                                 encabezadoCompras(detalle
                                                       ? "Reporte de Ordenes de Compras (Detallado)"
                                                       : "Reporte de Ordenes de Compras (Resumen)"),
                                 detalle);
}

TFRepCotizacionesCompras::TFRepCotizacionesCompras(QWidget* parent)
    : TFRepDocumentosCompras("FRepCotizacionesCompras", "Reporte de Cotizaciones de Compras",
                             parent)
{
    // Position 1, "Detallado", is the value generarReporte tests for; any other index gives the
    // summary.
    opciones("rgTipo", "Tipo", {"Resumido", "Detallado"}, 0);
    limpiarAlActivar();
    valoresIniciales();
    resize(600, 400);
}

std::unique_ptr<report::Report> TFRepCotizacionesCompras::generarReporte()
{
    // The filter is const because this screen adds no criteria to the shared ones: supplier, state
    // and reception stay at their defaults.
    const consultascompras::FiltroCompras f =
        filtro(*this, fechaCriterio(edittri_fechad, "Desde Fecha"),
               fechaCriterio(edittri_fechah, "Hasta Fecha"));
    auto q = consultascompras::ReporteCotizaciones(Conexion(), f);
    const report::Data filas = DatosReporte(*q, consultascompras::kSinTransacciones);
    const bool detallado = opcion("rgTipo") == 1;
    return ReporteCotizacionesCompras(
        filas,
        encabezadoCompras(detallado ? "Reporte de Cotizaciones de Compras (Detallado)"
                                    : "Reporte de Cotizaciones de Compras (Resumen)"),
        detallado);
}
