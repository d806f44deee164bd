/*
 * Builds the printable list of document types and the window that asks for its criteria. The
 * window collects an optional type code and an order, queries the rows through
 * ListadoTiposDocumentos and hands them to ReporteTiposDocumentos, which only lays them out. The
 * chosen order therefore acts twice: in the query that returns the rows and in the layout, where
 * ordering by kind adds a group band. Showing the finished report is left to the base class, which
 * calls generarReporte when the print button is clicked.
 */
#include "core/reports/urepdocumentos.h"

#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/screens/utiposdocumentoscomun.h"
#include "platform/db/error.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"

namespace {

// "FT - Factura" for a stored kind; the code alone for a kind the list does not name.
QString nombreTipo(const QString& tipo)
{
    // A blank kind matches no entry and gives an empty title. Other kinds are compared with the
    // first two characters of each entry, so "FT" finds "FT - Factura".
    const QString k = tipo.trimmed();
    for (const QString& e : EntradasTiposGenerales())
        if (!k.isEmpty() && e.left(2) == k) return e.trimmed();
    return k;
}

}  // namespace

// Does not sort: the rows must already come in the order given by orden, which here only decides
// whether the group on tdo_tipo exists.
std::unique_ptr<report::Report> ReporteTiposDocumentos(const report::Data& filas,
                                                       OrdenListadoTipos orden)
{
    auto r = std::make_unique<report::Report>("rptDocumentos");
    r->setDocumentName("Listado de Documentos.");
    r->page().letter().setMargins(10);
    const double ancho = r->page().bodyWidth();

    report::Band& cabecera = r->pageHeader();
    cabecera.setHeight(24);
    cabecera.label("LISTADO DE DOCUMENTOS", "lblTitulo")
        .at(0, 4)
        .size(ancho, 6)
        .alignCenter()
        .bold()
        .setFont(report::Font{.size = 12, .bold = true});
    cabecera.label("Fecha:", "lblFecha").at(0, 13).size(14, 5);
    cabecera.system(report::SystemValue::PrintDate, "sysFecha").at(14, 13).size(30, 5);
    cabecera.label("Pag.:", "lblPagina").at(ancho - 30, 13).size(12, 5);
    cabecera.system(report::SystemValue::PageNumber, "sysPagina").at(ancho - 18, 13).size(18, 5);
    cabecera.label("Codigo", "lblCodigo").at(0, 19).size(25, 5).bold();
    cabecera.label("Descripcion", "lblDescripcion").at(28, 19).size(120, 5).bold();
    cabecera.label("Tipo", "lblTipo").at(152, 19).size(20, 5).bold();
    // The column titles start at 19 and are 5 high, so this rule falls at 24, the bottom edge of
    // the band. Changing one of these values means changing the others.
    cabecera.line(0, 24, ancho, 24, "linCabecera");

    if (orden == OrdenListadoTipos::Tipo) {
        report::Group& g = r->addGroup("grpTipo", "tdo_tipo");
        g.header().setHeight(7);
        report::Element& titulo = g.header().label(QString(), "lblGrupoTipo");
        titulo.at(0, 1).size(ancho, 5).bold();
        // The title is set just before each group header prints, from the row then current. The
        // lambda keeps the raw pointer because r itself is moved out on return, while the report
        // it points to stays at the same address.
        g.header().onBeforePrint(
            [rp = r.get(), &titulo] { titulo.setText(nombreTipo(rp->str("tdo_tipo"))); });
        g.footer().setHeight(2);
    }

    report::Band& detalle = r->detail();
    detalle.setHeight(5);
    detalle.field("tdo_codigo", "dbtCodigo").at(0, 0).size(25, 5);
    detalle.field("tdo_descripcion", "dbtDescripcion").at(28, 0).size(120, 5);
    detalle.field("tdo_tipo", "dbtTipo").at(152, 0).size(20, 5);

    r->setData(filas);
    return r;
}

TfRepDocumentos::TfRepDocumentos(QWidget* parent)
    : TFRepCriterios("fRepDocumentos", "Listado de Documentos.", parent)
{
    ui::Fields& f = campos();
    edittdo_codigo =
        f.edit("Código", "edittdo_codigo", {.lookup = true, .upper = true, .width = 60});
    editdocumento = f.beside("editdocumento", {.readOnly = true, .width = 260});
    ui::onExit(edittdo_codigo, [this] { edittdo_codigoExit(); });
    ControlesALaIzquierda(f);
    opciones("rgOrden", "Ordenado Por", {"Código", "Descripción", "Tipo"});
    resize(440, 200);
}

OrdenListadoTipos TfRepDocumentos::orden() const
{
    // The numbers are the positions of the items passed to opciones in the constructor, so
    // reordering those items means changing these cases. Código, and also -1 for nothing chosen,
    // falls to the default.
    switch (opcion("rgOrden")) {
        case 1:
            return OrdenListadoTipos::Descripcion;
        case 2:
            return OrdenListadoTipos::Tipo;
        default:
            return OrdenListadoTipos::Codigo;
    }
}

void TfRepDocumentos::edittdo_codigoExit()
{
    editdocumento->setText(BuscarTipoDocumento(edittdo_codigo->text().trimmed()));
}

std::unique_ptr<report::Report> TfRepDocumentos::generarReporte()
{
    const report::Data filas = ListadoTiposDocumentos(fdatamodulo->principal(), gs_cia_codigo,
                                                      edittdo_codigo->text(), orden());
    // Thrown before any layout is built, so the base class keeps its previous report and shows
    // nothing.
    if (filas.isEmpty()) throw db::Error("No se encontraron registros.");
    return ReporteTiposDocumentos(filas, orden());
}
