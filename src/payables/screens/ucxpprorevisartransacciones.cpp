/*
 * Collects search criteria on a screen and turns them into a printed listing of payable
 * transactions with totals per type and overall. The screen copies its fields into a filter, reads
 * the rows from the main connection, adds the heading lines and hands both to a free function that
 * lays out the report. That function knows nothing of the screen and needs only the rows and a
 * heading. The chosen state travels as an index, which serves the option group, the filter and the
 * heading line alike.
 */
#include "payables/screens/ucxpprorevisartransacciones.h"

#include <QGroupBox>
#include <algorithm>
#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "payables/posteotransaccionescxp.h"
#include "platform/db/error.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/report/format.h"

namespace {

// The position in this list is the state value itself: it goes into the filter and picks the line
// of kLineasEstado. Both lists must keep the same order, so that index 1, "Actualizadas", gives
// "Transacciones Actualizadas".
const QStringList kEstados = {"Pendientes", "Actualizadas", "Rechazadas", "Todas"};
const QStringList kLineasEstado = {"Transacciones Pendientes de Actualizar",
                                   "Transacciones Actualizadas", "Transacciones Rechazadas",
                                   QString()};

}  // namespace

std::unique_ptr<report::Report> ReporteRevisionTransaccionesCxp(const report::Data& filas,
                                                                EncabezadoReporte e)
{
    // The widths add up to 203, just inside the 203.2 mm that 6.35 mm margins leave on a letter
    // page 215.9 mm wide. A wider column has to take its room from another.
    e.columnas = {{"NUMERO", "cxp_codigo", 18, "#####0"},
                  {"SUPLIDOR", "sup_codigo", 20, {}},
                  {"NOMBRE SUPLIDOR", "sup_nombre", 60, {}},
                  {"FECHA", "cxp_fecha", 20, {}},
                  {"REFERENCIA", "cxp_referencia", 30, {}},
                  {"NCF", "cxp_ncf", 30, {}},
                  {"MONTO", "cxp_monto_original", 25, report::kMascaraMonto}};
    auto r = std::make_unique<report::Report>("ppReport1");
    r->setDocumentName(e.titulo);
    r->page().letter().setMargins(6.35);
    r->setPreviewMaximized(true);
    ArmarEncabezado(*r, e);
    // The detail band has no height because the document header prints the line instead; the rows
    // still count in the totals.
    r->detail().setHeight(0);

    // Nothing here sorts the rows, so they have to arrive ordered by type and then by document, or
    // a group would be split and show partial totals.
    report::Group& tipo = r->addGroup("grpTipo", "tdo_codigo");
    tipo.header().setHeight(report::kAltoFila + 1);
    tipo.header().field("tdo_codigo", "dbttdo_codigo").at(0, 0.5).size(15, report::kAltoFila).bold();
    tipo.header().field("tdo_descripcion", "dbttdo_descripcion").at(16, 0.5).size(80, report::kAltoFila).bold();
    tipo.footer().setHeight(report::kAltoFila + 2);
    // The group name ties this total to one type; the total in the summary passes none and covers
    // the whole listing.
    TotalColumna(tipo.footer(), e.columnas, "cxp_monto_original", report::kMascaraMonto, "grpTipo").bold();

    // One line per document; its instalment rows are summed in the totals.
    report::Group& doc = r->addGroup("grpDocumento", "cxp_codigo");
    doc.header().setHeight(report::kAltoFila);
    ArmarColumnas(doc.header(), e.columnas);
    // The date element exists only once ArmarColumnas has made the columns, so its format is set
    // after that call.
    doc.header().element("dbtcxp_fecha")->setFormat("dd/mm/yyyy");

    r->summary().setHeight(report::kAltoFila + 3);
    r->summary().label("Total General", "lblTotalGeneral").at(0, 2).size(40, report::kAltoFila).bold();
    TotalColumna(r->summary(), e.columnas, "cxp_monto_original", "###,###,##0.00").bold();
    r->setData(filas);
    return r;
}

TFCxpproRevisarTransacciones::TFCxpproRevisarTransacciones(QWidget* parent)
    : TFRepCriterios("FCxpproRevisarTransacciones", "Revisar Transacciones", parent)
{
    criteriosDocumento("cxp_codigo", "cxp_Fecha", edittdo_codigo, editDocumento, editcxp_codigod,
                       editcxp_codigoh, editcxp_Fechad, editcxp_fechah, "editDocumento");
    editcxp_fechah->setObjectName("editcxp_fechah");
    editsup_codigo = codigoCriterio("Suplidor", "editsup_codigo", editSuplidor, "editSuplidor",
                                    [](const QString& c) { return BuscarSuplidor(c); }, 100);
    edittsu_codigo = codigoCriterio("Tipo Suplidor", "edittsu_codigo", edittiposuplidor,
                                    "edittiposuplidor",
                                    [](const QString& c) { return BuscarTipoSuplidor(c); });
    editcxp_referencia =
        campos().edit("Referencia", "editcxp_referencia", {.width = 200, .maxLength = 30});
    opciones("rgEstado", "Estado", kEstados, 0);
    resize(560, 420);
}

std::unique_ptr<report::Report> TFCxpproRevisarTransacciones::generarReporte()
{
    RevisionTransaccionesCxp f;
    f.k.tdo = edittdo_codigo->text().trimmed();
    f.k.desdeNumero = editcxp_codigod->text();
    f.k.hastaNumero = editcxp_codigoh->text();
    f.k.desdeFecha = fechaCriterio(editcxp_Fechad, "Desde");
    f.k.hastaFecha = fechaCriterio(editcxp_fechah, "Hasta");
    f.k.sup = editsup_codigo->text().trimmed();
    f.tsu_codigo = edittsu_codigo->text().trimmed();
    f.referencia = editcxp_referencia->text().trimmed();
    // A negative option index becomes 0, "Pendientes", which keeps the state usable as an index
    // further down.
    f.estado = std::max(0, opcion("rgEstado"));
    const report::Data filas = LeerRevisionTransaccionesCxp(fdatamodulo->principal(), f);
    if (filas.isEmpty()) throw db::Error("No se encontraron registros.");
    EncabezadoReporte e = encabezado("Revision de Transacciones");
    e.lineas = LineasLocalidad(true);
    const QString periodo = lineaPeriodo(editcxp_Fechad, editcxp_fechah, " ");
    // "Todas" adds an empty line here, since its entry in kLineasEstado holds no text.
    e.lineas << periodo << kLineasEstado.value(f.estado);
    return ReporteRevisionTransaccionesCxp(filas, e);
}
