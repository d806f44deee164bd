/*
 * Asks for the criteria of the customer commission report and produces it on request. The
 * constructor builds the fields; generarReporte turns their contents into a filter, runs the query
 * and hands the rows to ReporteComisionArticulos for the layout. Missing parameters and an empty
 * result are raised as db::Error, so whoever calls generarReporte has to handle it.
 */
#include "sales/reports/urepcomisionclientes.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "platform/db/error.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "sales/reportesventas.h"
#include "sales/reports/urepcomisionvendedores.h"

TFRepComisionClientes::TFRepComisionClientes(QWidget* parent)
    : TFRepCriterios("FRepComisionClientes", "Reporte para Comisión de Clientes", parent)
{
    // The type is only named: every type's lines are listed.
    edittdo_codigo = codigoCriterio("Tipo Documento", "edittdo_codigo", editdocumento, "editdocumento",
                                    [](const QString& c) { return BuscarTipoDocumentoEdit(c); });
    editfac_fechad = campos().date("Desde", "editfac_fechad");
    editfac_fechah = campos().date("Hasta", "editfac_fechah");
    editven_codigod = codigoCriterio("Vendedor Desde", "editven_codigod");
    editven_codigoh = codigoCriterio("Vendedor Hasta", "editven_codigoh");
    editloc_codigo = criterioLocalidad(editlocalidad);
    criterioProvinciaSector("Provincia", editpro_codigo, editprovincia, editsec_codigo, editsector);
    // The report always lists lines, never grouped by zone; the boxes only say so.
    cbArticulo = casilla("Por Articulo", "cbArticulo", true);
    cbArticulo->setEnabled(false);
    cbZona = casilla("Agrupar por Zona", "cbZona", false);
    cbZona->setEnabled(false);
    // Runs on every activation of the window, not just once at construction. With this as the
    // context object, Qt drops the connection when the window is destroyed.
    connect(this, &ui::ChildWindow::activated, this,
            [this] { ui::guarded([this] { localidadDeTrabajo(editloc_codigo, editlocalidad); }); });
    resize(600, 480);
}

std::unique_ptr<report::Report> TFRepComisionClientes::generarReporte()
{
    // The FAC parameters must exist before anything is queried; here only their presence counts,
    // not their contents.
    if (AbrirParametrosModulo("FAC").isEmpty()) {
        btnImprimir->setFocus();
        throw db::Error("No se han definido los parametros (FAC).");
    }
    reportesventas::FiltroComisionClientes f;
    f.loc_codigo = editloc_codigo->text();
    f.fechaDesde = fechaCriterio(editfac_fechad, "Desde");
    f.fechaHasta = fechaCriterio(editfac_fechah, "Hasta");
    f.venDesde = editven_codigod->text();
    f.venHasta = editven_codigoh->text();
    f.pro_codigo = editpro_codigo->text();
    f.sec_codigo = editsec_codigo->text();
    const report::Data filas = reportesventas::ComisionClientes(fdatamodulo->principal(), f);
    // Stops before the layout, so that an empty result gives a message and not a blank report.
    if (filas.isEmpty()) throw db::Error(reportesventas::kSinRegistros);
    EncabezadoReporte e = encabezado("Reporte de Comisión por Cliente(s)");
    const QString periodo = lineaPeriodo(editfac_fechad, editfac_fechah, " ");
    if (!periodo.isEmpty()) e.lineas << periodo;
    return ReporteComisionArticulos(filas, e, "dfa_clt_comision");
}
