/*
 * Writes an aging of purchase debts across companies to a workbook instead of printing it. The
 * criteria become a filter, the reader hands each row to the workbook object through a callback,
 * and the finished book is saved in the documents folder. The path is kept in archivo_ only once
 * the save has succeeded, and the null report returned tells the caller there is nothing to print.
 */
#include "payables/reports/urepantiguedadsaldosmulticompaniascxp.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/lookups/busquedas.h"
#include "core/lookups/criterios.h"
#include "core/context/datamodulo.h"
#include "core/context/parametros.h"
#include "payables/antiguedad_cxp.h"
#include "payables/antiguedad_multi_cxp.h"
#include "payables/consulta_cxp.h"
#include "platform/db/error.h"
#include "platform/db/row.h"
#include "platform/office/error.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"

TFRepAntiguedadSaldosMultiCompaniasCXP::TFRepAntiguedadSaldosMultiCompaniasCXP(QWidget* parent)
    : TFRepCriterios("FRepAntiguedadSaldosMultiCompaniasCXP",
                     "Antiguedad de Saldo Cuentas por Pagar", parent)
{
    editcia_codigo = codigoCriterio("Compañía", "editcia_codigo");
    editcompania = campos().beside("editcompania", {.readOnly = true, .width = 260});
    // The company box has its own exit handler because a match must also pass the permission
    // check. The name is cleared first, so a blank or refused code never shows an earlier
    // company's name.
    ui::onExit(editcia_codigo, [this] {
        editcompania->clear();
        const QString c = editcia_codigo->text().trimmed();
        if (c.isEmpty()) return;
        db::Row fila;
        const QString nombre = BuscarCompania(c, &fila);
        // A company the user may not work in is not offered either.
        if (fila.isEmpty() || !CompaniaConsultaCxpPermitida(c)) {
            ui::advertir("Compañía no encontrada.");
            editcia_codigo->setFocus();
            return;
        }
        editcompania->setText(nombre);
    });
    mmoLocalidad = campos().memo("Localidad", "mmoLocalidad", 70);
    editmon_codigo = codigoCriterio("Moneda", "editmon_codigo", editmoneda, "editmoneda",
                                    [](const QString& c) { return BuscarMoneda(c); });
    editcxc_fecha_corte = campos().date("Fecha", "editcxc_fecha_corte");
    // generarReporte depends on the order of these options: index 1 of rgTipo means detailed, and
    // index 0 of rgOrden means by code. The starting choice is a summary ordered by name.
    opciones("rgTipo", "Tipo Reporte", {"Resumido", "Detallado"}, 0);
    opciones("rgOrden", "Ordenado por", {"Código", "Nombre"}, 1);
    connect(this, &ui::ChildWindow::activated, this, [this] {
        if (editcxc_fecha_corte->isBlank()) editcxc_fecha_corte->setText(ObtenerFechaServidor());
    });
    resize(560, 400);
}

void TFRepAntiguedadSaldosMultiCompaniasCXP::btnLimpiarClick()
{
    editcxc_fecha_corte->setDate(QDate::currentDate());
}

std::unique_ptr<report::Report> TFRepAntiguedadSaldosMultiCompaniasCXP::generarReporte()
{
    // Cleared before any check, so every exception below leaves the path empty.
    archivo_.clear();
    if (editcxc_fecha_corte->isBlank()) {
        editcxc_fecha_corte->setFocus();
        throw db::Error(kCxpAntiguedadFaltaCorte);
    }
    FiltroAntiguedadMultiCxp f;
    f.corte = editcxc_fecha_corte->date();
    if (!f.corte.isValid()) {
        editcxc_fecha_corte->setFocus();
        throw db::Error("Fecha no válida.");
    }
    f.cia_codigo = editcia_codigo->text();
    f.localidades = mmoLocalidad->toPlainText();
    f.mon_codigo = editmon_codigo->text();
    f.detallado = opcion("rgTipo") == 1;
    f.porNombre = opcion("rgOrden") != 0;
    // The book is told its kind before the first row arrives, and the filter carries the same
    // flag, so the rows read and the layout agree.
    LibroAntiguedadMultiCxp libro(f.detallado);
    const qsizetype filas = LeerAntiguedadMultiCxp(fdatamodulo->principal(), f,
                                                   [&libro](const db::Cursor& r) { libro.agregar(r); });
    // The count is tested before saving, so a run without rows writes no workbook.
    if (filas == 0) throw db::Error(f.detallado ? kCxpMultiSinDetalle : kCxpMultiSinResumen);
    // The file name depends only on the kind of report, so two detailed runs aim at the same path
    // within one folder.
    const QString salida = QDir(CarpetaDocumentos())
                               .filePath(f.detallado ? kCxpMultiArchivoDetalle
                                                     : kCxpMultiArchivoResumen);
    try {
        libro.guardar(salida);
    } catch (const office::Error& e) {
        // A workbook failure is passed on as db::Error, the type the other failures of this method
        // use.
        throw db::Error(e.text());
    }
    archivo_ = salida;
    return nullptr;
}
