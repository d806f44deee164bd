/*
 * Compares the value of returns with their cost over a range of documents and dates. The window
 * turns its criteria into a filter, queries the rows and leaves the layout to ReporteCostos,
 * shared with the sales cost report, telling it which columns hold number, date, value and cost.
 * An empty result raises db::Error.
 */
#include "sales/reports/urepcostosdevoluciones.h"

#include <QLineEdit>

#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "platform/db/error.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "sales/reportescostos.h"
#include "sales/reports/urepcostosventas.h"

TFRepCostosDevoluciones::TFRepCostosDevoluciones(QWidget* parent)
    : TFRepCriterios("FRepCostosDevoluciones", "Reporte de Costos por Devoluciones", parent)
{
    criteriosDocumento("dev_codigo", "dev_fecha", edittdo_codigo, editdocumento, editdev_codigod, editdev_codigoh,
                       editdev_fechad, editdev_fechah, "editdocumento");
    editloc_codigo = criterioLocalidad(editlocalidad);
    // The position in this list is what generarReporte tests: index 1 means detailed, so the order
    // matters.
    opciones("rgTipo", "Tipo Reporte", {"Resumido", "Detallado"}, 0);
    resize(600, 400);
}

void TFRepCostosDevoluciones::valoresIniciales()
{
    // Both ends start at today, so an untouched window reports a single day.
    editdev_fechad->setDate(QDate::currentDate());
    editdev_fechah->setDate(QDate::currentDate());
    localidadDeTrabajo(editloc_codigo, editlocalidad);
}

std::unique_ptr<report::Report> TFRepCostosDevoluciones::generarReporte()
{
    reportesventas::FiltroDocumentos f;
    f.loc_codigo = editloc_codigo->text();
    f.tdo_codigo = edittdo_codigo->text();
    f.numeroDesde = editdev_codigod->text();
    f.numeroHasta = editdev_codigoh->text();
    f.fechaDesde = fechaCriterio(editdev_fechad, "Desde Fecha");
    f.fechaHasta = fechaCriterio(editdev_fechah, "Hasta Fecha");
    const bool detallado = opcion("rgTipo") == 1;
    const report::Data filas = reportescostos::CostosDevoluciones(fdatamodulo->principal(), f, detallado);
    if (filas.isEmpty()) throw db::Error(reportesventas::kSinRegistros);
    EncabezadoReporte e = encabezado("Reporte de Costos por Devoluciones");
    // Without a location the company name comes from the first row, which exists because an empty
    // result has already thrown.
    e.compania = f.loc_codigo.trimmed().isEmpty() ? filas.value(0, "cia_descripcion").toString().trimmed()
                                                  : ObtenerTituloReporte(f.loc_codigo.trimmed());
    const QString periodo = lineaPeriodo(editdev_fechad, editdev_fechah, " ");
    if (!periodo.isEmpty()) e.lineas << periodo;
    // Passes only 0 or 1; layout 2 would also need province and sector columns.
    return ReporteCostos("rptCostosDevoluciones", filas, e, detallado ? 1 : 0,
                         {"dev_codigo", "dev_fecha", "dev_neto", "dev_costo"});
}
