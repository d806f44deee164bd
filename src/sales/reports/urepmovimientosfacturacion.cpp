/*
 * Exports invoicing movements to an Excel workbook instead of printing them. generarReporte copies
 * the criteria into a filter, reads the rows, writes the workbook in the documents folder, opens
 * it and returns null, as there is no report to preview. The path is kept in archivo_ only after a
 * successful write.
 */
#include "sales/reports/urepmovimientosfacturacion.h"

#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/lookups/busquedas.h"
#include "core/lookups/criterios.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/screens/uformas.h"
#include "platform/db/error.h"
#include "platform/office/xlsx.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "sales/reportesventas.h"

Tfrepmovimientosfacturacion::Tfrepmovimientosfacturacion(QWidget* parent)
    : TFRepCriterios("frepmovimientosfacturacion", "Reporte de Movimientos de Facturación", parent)
{
    edittdo_codigo = codigoCriterio("Tipo Documento", "edittdo_codigo", editdocumento, "editdocumento",
                                    [](const QString& c) { return BuscarTipoDocumentoEdit(c); });
    editfac_fechad = campos().date("Desde Fecha", "editfac_fechad");
    editfac_fechah = campos().date("Hasta Fecha", "editfac_fechah");
    editart_codigo = codigoCriterio("Artículo", "editart_codigo", editProducto, "editProducto",
                                    [this](const QString& c) {
                                        return BuscarArticuloEdit(c, [this] { editart_codigo->setFocus(); });
                                    });
    editlin_codigo = codigoCriterio("Linea", "editlin_codigo", editlinea, "editlinea",
                                    [](const QString& c) { return BuscarLinea(c); });
    // The sub-line is looked up within the line typed at that moment, so the line has to be
    // entered first.
    editsbl_codigo = codigoCriterio("Sub-Linea", "editsbl_codigo", editsublinea, "editsublinea",
                                    [this](const QString& c) { return BuscarSubLinea(editlin_codigo->text().trimmed(), c); });
    editmar_codigo = codigoCriterio("Marca", "editmar_codigo", editmarca, "editmarca",
                                    [](const QString& c) { return BuscarMarca(c); });
    mmoLocalidad = campos().memo("Localidad", "mmoLocalidad", 50);
    // The name box is added by hand, not through codigoCriterio, because the handler below needs
    // the row found as well as the name.
    editcia_codigo = codigoCriterio("Compañía", "editcia_codigo");
    editcompania = campos().beside("editcompania", {.readOnly = true, .width = 260});
    ui::onExit(editcia_codigo, [this] {
        const QString c = editcia_codigo->text().trimmed();
        // Cleared before the search, so that a blank or unknown code does not keep the name of the
        // previous company.
        editcompania->clear();
        if (c.isEmpty()) return;
        db::Row fila;
        const QString nombre = BuscarCompania(c, &fila);
        // The row decides whether the company exists, not the name, so a company with a blank name
        // still counts as found.
        if (fila.isEmpty()) {
            ui::advertir("Compañía no encontrada.");
            editcia_codigo->setFocus();
            return;
        }
        editcompania->setText(nombre);
    });
    // Always by location: the choice is shown, not offered.
    opciones("rgOrden", "Ordenado por", {"Localidad", "Fecha"}, 0)->setEnabled(false);
    // Only blank dates get today's date, so a period already typed survives when the window is
    // activated again.
    connect(this, &ui::ChildWindow::activated, this, [this] {
        if (editfac_fechad->isBlank()) editfac_fechad->setDate(QDate::currentDate());
        if (editfac_fechah->isBlank()) editfac_fechah->setDate(QDate::currentDate());
    });
    resize(600, 520);
}

std::unique_ptr<report::Report> Tfrepmovimientosfacturacion::generarReporte()
{
    // Forgets the previous workbook first, so a run that fails leaves no path.
    archivo_.clear();
    reportesventas::FiltroMovimientos f;
    f.cia_codigo = editcia_codigo->text();
    f.locales = mmoLocalidad->toPlainText();
    f.tdo_codigo = edittdo_codigo->text();
    f.fechaDesde = fechaCriterio(editfac_fechad, "Desde Fecha");
    f.fechaHasta = fechaCriterio(editfac_fechah, "Hasta Fecha");
    f.art_codigo = editart_codigo->text();
    f.lin_codigo = editlin_codigo->text();
    f.sbl_codigo = editsbl_codigo->text();
    f.mar_codigo = editmar_codigo->text();
    const QList<db::Row> filas = reportesventas::MovimientosFacturacion(fdatamodulo->principal(), f);
    if (filas.isEmpty()) throw db::Error(reportesventas::kSinRegistros);
    // The name is fixed, so each run writes to the same path.
    const QString salida = QDir(CarpetaDocumentos()).filePath("movimientosfacturacion.xlsx");
    try {
        reportesventas::EscribirMovimientosFacturacion(filas, salida);
    } catch (const office::Error& e) {
        // Passed on as db::Error, like the empty result above, so callers have a single type to
        // handle for both.
        throw db::Error(e.text());
    }
    archivo_ = salida;
    AbrirArchivoExcel(salida);
    return nullptr;
}
