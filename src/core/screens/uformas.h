#pragma once

// Form and grid utilities of the common unit, used by every screen on its own controls.
//
// "The form's own controls" are every control inside the window, except those of an embedded
// frame (a widget marked with MarcarComoMarco, such as the reprint-request panel), which keep
// their own state, and except data-aware controls (bound to a dataset column), which follow
// their record.

#include <QString>
#include <functional>

class QUrl;
class QWidget;

namespace report {
class Report;
}
namespace ui {
class StringGrid;
}

// Stops the screen's action with the message for the user, the cursor on the control (when
// given) the message is about.
[[noreturn]] void EnfocarYRechazar(QWidget* control, const QString& mensaje);

// Embedded frames are left alone by LimpiarControles and BloquearControles.
void MarcarComoMarco(QWidget* marco);

// Empties every edit, memo and string grid of the form (the grids keep their row and column
// counts). Check boxes, radio buttons, drop-down lists and data-aware controls stay as they are.
void LimpiarControles(QWidget* forma);

// Empties every cell, fixed ones included, leaves one row and sets the fixed columns.
void InicializarGrid(ui::StringGrid* grid, int columnasFijas);

// Removes the row, moving the rows below up (with renumerar, column 0 of a moved row that holds
// an item number becomes its new row number); a grid with a single row beyond the fixed ones
// only has it emptied; a row past the end does nothing.
void EliminarFilaGrid(ui::StringGrid* grid, int fila, bool renumerar);

// True when another row (fixed rows included) holds exactly the same text in that column.
bool ExisteValorRepetidoGrid(const ui::StringGrid* grid, int columna, int fila);

// Edits and memos read-only and string grids disabled when bloquear is set; the reverse when it
// is clear.
void BloquearControles(QWidget* forma, bool bloquear);

// A report's preview opens maximised; the preview-creation handlers of the reports call it.
void MaximizarVistaPrevia(report::Report& reporte);
// The same for a preview window already made.
void MaximizarVistaPrevia(QWidget* vistaPrevia);

// Opens a produced workbook with the desktop's program for it, left to the user. Throws
// db::Error when the file does not exist or no program opens it.
void AbrirArchivoExcel(const QString& archivo);
// The same for any document the caller has decided may be opened.
void AbrirArchivoConPrograma(const QString& archivo);
// Tests replace the desktop's opener; returns the previous one.
using AbridorArchivos = std::function<bool(const QUrl&)>;
AbridorArchivos EstablecerAbridorArchivos(AbridorArchivos abridor);

// Points every string grid's published lookup field at gs_campo_grid, where the lookup key
// reads it. Called once at start-up (screen registration does it).
void InstalarCampoGrid();
