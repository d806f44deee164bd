/*
 * Sets the invoice quantities still pending against the stock of the warehouse they are to leave
 * from. The form's generarReporte turns the criteria into a filter, stops with an error if no row
 * comes back, and passes the rows to the free function that does the layout. Rows are grouped by
 * article and, inside it, by warehouse, and the warehouse footer carries the figures: pending
 * total, stock and difference. The summarised form prints just those footers, while the detailed
 * one adds an article heading and a line per pending row.
 */
#include "sales/reports/urepfacturaspendienteexistencia.h"

#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "platform/db/error.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "sales/reportesventas.h"

namespace {

const QString kSinTransacciones = QStringLiteral("No se encontraron transacciones.");

}  // namespace

// `filas` has to come ordered by article and then by warehouse, matching the two nested groups.
// The title is set here, so whatever title the caller put in `e` is replaced.
std::unique_ptr<report::Report> ReporteFacturasPendienteExistencia(const report::Data& filas,
                                                                   EncabezadoReporte e, bool resumido)
{
    e.titulo = "Reporte de Facturas Pendientes de Actualizar";
    // These columns give the headings and the positions, not the detail line. The headings
    // describe the article line; the date, type and number of each invoice are placed by hand
    // beneath them, which is why "Articulo" is tied to fac_fecha.
    e.columnas = {{"Articulo", "fac_fecha", 28, {}},
                  {"Descripcion", "tdo_codigo", 70, {}},
                  {"Referencia", "fac_codigo", 30, "#####0"},
                  {"Cantidad", "dfa_pendientes", 22, "###,##0.00"},
                  {"Existencia", QString(), 24, "###,###,##0.00"},
                  {"Diferencia", QString(), 24, "###,###,##0.00"}};
    auto r = ListadoCarta("rptFacturasPendienteExistencia", e);
    r->setPreviewMaximized(true);
    report::Band& d = r->detail().setHeight(report::kAltoFila);
    d.field("fac_fecha", "dbtfac_fecha").setFormat("dd/mm/yyyy").at(4, 0).size(24, report::kAltoFila);
    d.field("tdo_codigo", "dbttdo_codigo").at(29, 0).size(10, report::kAltoFila);
    d.field("fac_codigo", "dbtfac_codigo").setFormat("#####0").at(40, 0).size(20, report::kAltoFila);
    d.field("dfa_pendientes", "dbtdfa_pendientes").setFormat("###,##0.00")
        .at(PosicionColumna(e.columnas, "dfa_pendientes"), 0).size(22, report::kAltoFila).alignRight();
    d.setVisible(!resumido);

    report::Group& art = r->addGroup("grpArticulo", "art_codigo");
    report::Band& h = art.header().setHeight(report::kAltoFila + 1);
    h.field("art_codigo", "dbtart_codigo").at(0, 0.5).size(28, report::kAltoFila).bold();
    h.field("art_descripcion", "dbtart_descripcion").at(29, 0.5).size(70, report::kAltoFila).bold();
    h.field("art_referencia", "dbtart_referencia").at(100, 0.5).size(30, report::kAltoFila).bold();
    h.setVisible(!resumido);
    art.footer().setHeight(0);

    // Each warehouse's stock stands against the quantities pending from it.
    report::Group& alm = r->addGroup("grpAlmacen", "alm_codigo_detalle");
    alm.header().setHeight(0);
    report::Band& pie = alm.footer().setHeight(report::kAltoFila + 1);
    // With the article heading hidden, the footer has to name the article itself, at the same
    // positions of 0, 29 and 100. In the detailed form the article is already above, so the footer
    // names the warehouse.
    if (resumido) {
        pie.field("art_codigo", "pieart_codigo").at(0, 0.5).size(28, report::kAltoFila);
        pie.field("art_descripcion", "pieart_descripcion").at(29, 0.5).size(70, report::kAltoFila);
        pie.field("art_referencia", "pieart_referencia").at(100, 0.5).size(30, report::kAltoFila);
    } else {
        pie.field("alm_codigo_detalle", "pieAlmacen").at(29, 0.5).size(40, report::kAltoFila);
    }
    TotalColumna(pie, e.columnas, "dfa_pendientes", "###,##0.00", alm.name());
    report::Report* rp = r.get();
    // Both stock columns have an empty field name, so a search by name can find only one place. It
    // is used as that of "Existencia"; "Diferencia" goes 25 further on, its width of 24 plus the
    // gap of 1.
    const double xe = PosicionColumna(e.columnas, QString());
    // Stock is read from the current row and not added up: it belongs to the warehouse, and a sum
    // would count it once for each pending row.
    pie.field(QString(), "dbtExistencia")
        .setValue([rp] { return rp->value("ara_existencia").toDouble(); })
        .setFormat("###,###,##0.00")
        .at(xe, 0.5)
        .size(24, report::kAltoFila)
        .alignRight();
    // Stock less pending: 10 in stock against 4 and 3 pending leaves 3, and 5 in stock gives -2, a
    // shortage. The variable's name joins "calc", the field and the group's name, so renaming the
    // column's field or the group breaks this lookup.
    pie.field(QString(), "dbtDiferencia")
        .setValue([rp] { return rp->value("ara_existencia").toDouble() - rp->variable("calcdfa_pendientesgrpAlmacen"); })
        .setFormat("###,###,##0.00")
        .at(xe + 25, 0.5)
        .size(24, report::kAltoFila)
        .alignRight();
    r->setData(filas);
    return r;
}

TFRepFacturasPendienteExistencia::TFRepFacturasPendienteExistencia(QWidget* parent)
    : TFRepCriterios("FRepFacturasPendienteExistencia", "Reporte de Facturas Pendientes Vs Existencia", parent)
{
    criteriosDocumento("tri_codigo", "tri_fecha", edittdo_codigo, editdocumento, edittri_codigod,
                       edittri_codigoh, edittri_fechad, edittri_fechah, "editdocumento");
    editart_codigo = codigoCriterio("Artículo", "editart_codigo", editarticulo, "editarticulo",
                                    [this](const QString& c) {
                                        // The inner callback reads editart_codigo through `this`
                                        // when it runs. Capturing the pointer itself would keep
                                        // the null it holds before this assignment ends.
                                        return BuscarArticuloEdit(c, [this] { editart_codigo->setFocus(); });
                                    });
    editalm_codigo = codigoCriterio("Almacén", "editalm_codigo", editalmacen, "editalmacen",
                                    [this](const QString& c) {
                                        return BuscarAlmacenEdit(c, true, [this] { editalm_codigo->setFocus(); });
                                    });
    // Any location may be reviewed here: no access check on the location.
    editloc_codigo = codigoCriterio("Localidad", "editloc_codigo", editlocalidad, "editlocalidad",
                                    [](const QString& c) { return BuscarLocalidad(c, true); });
    // The order matters: generarReporte takes index 0 as the summarised form.
    opciones("rgTipo", "Tipo", {"Resumido", "Detallado"}, 0);
    limpiarAlActivar();
    resize(600, 480);
}

void TFRepFacturasPendienteExistencia::valoresIniciales()
{
    localidadDeTrabajo(editloc_codigo, editlocalidad);
    edittdo_codigo->setFocus();
}

std::unique_ptr<report::Report> TFRepFacturasPendienteExistencia::generarReporte()
{
    reportesventas::FiltroPendientes f;
    f.loc_codigo = editloc_codigo->text();
    f.tdo_codigo = edittdo_codigo->text();
    f.numeroDesde = edittri_codigod->text();
    f.numeroHasta = edittri_codigoh->text();
    f.fechaDesde = fechaCriterio(edittri_fechad);
    f.fechaHasta = fechaCriterio(edittri_fechah);
    f.art_codigo = editart_codigo->text();
    f.alm_codigo = editalm_codigo->text();
    const report::Data filas = reportesventas::FacturasPendientesExistencia(fdatamodulo->principal(), f);
    if (filas.isEmpty()) throw db::Error(kSinTransacciones);
    EncabezadoReporte e = encabezado(QString());
    // Either date may be blank. With just the end date the text would begin with a space, hence
    // the trim; with neither, no line is added to the heading.
    QString periodo;
    if (f.fechaDesde.isValid()) periodo = "Desde el: " + edittri_fechad->text().trimmed();
    if (f.fechaHasta.isValid()) periodo += " Hasta el: " + edittri_fechah->text().trimmed();
    if (!periodo.trimmed().isEmpty()) e.lineas << periodo.trimmed();
    return ReporteFacturasPendienteExistencia(filas, e, opcion("rgTipo") == 0);
}
