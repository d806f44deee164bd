/*
 * Prints supplier-invoice instalments as a listing totalled by document and by document type, for
 * the criteria picked on a screen. The window's generarReporte copies the edits into a
 * CriterioFacturasCxp, has the rows read from the main connection and stops with an error when
 * there are none. Otherwise it builds the heading and passes both to ReporteRevisionFacturasCxp,
 * which lays out columns, groups and totals and attaches the rows last. That function never
 * touches the database, so it can be run on rows from elsewhere that carry the same field names.
 */
#include "payables/screens/uprorevisionfacturascxp.h"

#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "payables/facturascxp.h"
#include "platform/db/error.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/report/format.h"

std::unique_ptr<report::Report> ReporteRevisionFacturasCxp(const report::Data& filas,
                                                           EncabezadoReporte e)
{
    // The heading came by value, so setting its columns leaves the caller's copy alone. The
    // footers below look for fcd_monto_cuota in this same list, so renaming that field here means
    // renaming it there too.
    e.columnas = {{"Numero", "fcp_codigo", 16, "#####0"},
                  {"Suplidor", "sup_codigo", 20, {}},
                  {"Nombre", "sup_nombre", 55, {}},
                  {"Fecha", "fcd_fecha_vence", 20, {}},
                  {"# Cuota", "fcd_cuota_numero_s", 14, {}},
                  {"Monto", "fcd_monto_cuota", 25, report::kMascaraMonto},
                  {"Localidad", "loc_destino", 16, {}},
                  {"NCF", "fcp_ncf", 36, {}}};
    auto r = std::make_unique<report::Report>("ppReport1");
    r->setDocumentName(e.titulo);
    r->page().letter().setMargins(6.35);
    r->setPreviewMaximized(true);
    ArmarEncabezado(*r, e);
    ArmarColumnas(r->detail(), e.columnas);
    // The element is fetched by name, so this has to come after ArmarColumnas has filled the
    // detail band.
    r->detail().element("dbtfcd_fecha_vence")->setFormat("dd/mm/yyyy");

    report::Group& tipo = r->addGroup("grpTipo", "tdo_codigo");
    tipo.header().setHeight(report::kAltoFila + 1);
    tipo.header().field("tdo_codigo", "dbttdo_codigo").at(0, 0.5).size(15, report::kAltoFila).bold();
    tipo.header().field("tdo_descripcion", "dbttdo_descripcion").at(16, 0.5).size(80, report::kAltoFila).bold();
    tipo.footer().setHeight(report::kAltoFila + 2);
    TotalColumna(tipo.footer(), e.columnas, "fcd_monto_cuota", report::kMascaraMonto, "grpTipo").bold();

    // The document group sits inside the type group: instalments of 500 and 700 give 1,200 under
    // their document, and that amount counts again in the total of the type.
    report::Group& doc = r->addGroup("grpDocumento", "fcp_codigo");
    doc.footer().setHeight(report::kAltoFila + 1);
    TotalColumna(doc.footer(), e.columnas, "fcd_monto_cuota", report::kMascaraMonto, "grpDocumento");
    r->setData(filas);
    return r;
}

TFproRevisionFacturasCxp::TFproRevisionFacturasCxp(QWidget* parent)
    : TFRepCriterios("FproRevisionFacturasCxp", "Revisión de Facturas (CXP)", parent)
{
    criteriosDocumento("cxc_codigo", "cxc_Fecha", edittdo_codigo, editDocumento, editcxc_codigod,
                       editcxc_codigoh, editcxc_Fechad, editcxc_fechah, "editDocumento");
    // The date edit exists only once criteriosDocumento has filled the pointer, so the name is set
    // after it.
    editcxc_fechah->setObjectName("editcxc_fechah");
    editsup_codigo = codigoCriterio("Suplidor", "editsup_codigo", editsuplidor, "editsuplidor",
                                    [](const QString& c) { return BuscarSuplidor(c); }, 100);
    valoresIniciales();
    limpiarAlActivar();
    resize(560, 320);
}

void TFproRevisionFacturasCxp::valoresIniciales()
{
    editcxc_Fechad->setDate(QDate::currentDate());
    editcxc_fechah->setDate(QDate::currentDate());
}

std::unique_ptr<report::Report> TFproRevisionFacturasCxp::generarReporte()
{
    CriterioFacturasCxp k;
    k.tdo = edittdo_codigo->text().trimmed();
    k.desdeNumero = editcxc_codigod->text();
    k.hastaNumero = editcxc_codigoh->text();
    k.desdeFecha = fechaCriterio(editcxc_Fechad, "Desde Fecha");
    k.hastaFecha = fechaCriterio(editcxc_fechah, "Hasta Fecha");
    k.sup = editsup_codigo->text().trimmed();
    const report::Data filas = LeerRevisionFacturasCxp(fdatamodulo->principal(), k);
    if (filas.isEmpty()) throw db::Error("No se encontraron registros.");
    EncabezadoReporte e = encabezado("Revisión de Facturas (CXP)");
    e.lineas = LineasLocalidad(false);
    // Added after the assignment above, which would otherwise discard the period line.
    e.lineas << lineaPeriodo(editcxc_Fechad, editcxc_fechah, " ");
    return ReporteRevisionFacturasCxp(filas, e);
}
