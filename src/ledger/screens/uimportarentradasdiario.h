#pragma once

// "Importar Entradas de Diario": journal lines of many locations read from a worksheet into a
// grid, then written as one pending entry per location. Under the import grid the journal entry
// editor of the working location (lines, totals, "Grabar", "Imprimir", "Limpiar") shares the
// journal code, date and concept.

#include <QList>
#include <QString>
#include <functional>

#include "ledger/importacionentradas.h"
#include "ledger/screens/uproentradasdiario.h"

class QLineEdit;
class QPushButton;

namespace ui {
class DateEdit;
class StringGrid;
}  // namespace ui

class Tfimportarentradasdiario : public TFProEntradasDiario {
    Q_OBJECT
  public:
    explicit Tfimportarentradasdiario(QWidget* parent = nullptr);

    QLineEdit* editartchivo = nullptr;
    QPushButton* btn1 = nullptr;  // "Browse"
    QPushButton* btn2 = nullptr;  // "Subir Archivo"
    QPushButton* btnImportar = nullptr;
    QPushButton* btn3 = nullptr;  // "Limpiar"
    ui::StringGrid* sg1 = nullptr;
    ui::StringGrid* dbgrd1 = nullptr;  // the unbalanced locations

    // The file dialog; tests answer it.
    std::function<QString()> elegirArchivo;

    void btn1Click();
    // Loads the chosen workbook into the grid; a file that cannot be read shows the reader's error.
    void btn2Click();
    void btnImportarClick();
    void btn3Click();

    // The grid's lines (row 0 is the sheet's header).
    QList<LineaHojaEntradas> lineasGrid() const;

  private:
    void mostrarDescuadres(const QList<DescuadreImportacion>& d);
};
