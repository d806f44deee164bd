#pragma once

// "Importar Horas y Préstamos": the hours worked of a pay period and the employees' loan
// instalments, read from a worksheet into the tables the payroll generation reads.

#include <functional>

#include "payroll/importacionnomina.h"
#include "platform/office/xlsx.h"
#include "platform/ui/childwindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace ui {
class StringGrid;
}

class TFproImportarHorasPrestamos : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFproImportarHorasPrestamos(QWidget* parent = nullptr);

    QRadioButton* rbHoras = nullptr;
    QRadioButton* rbPrestamos = nullptr;
    QLabel* lblColumnas = nullptr;
    QLineEdit* editArchivo = nullptr;
    QPushButton* btnExaminar = nullptr;
    QPushButton* btnSubir = nullptr;
    QPushButton* btnImportar = nullptr;
    QPushButton* btnLimpiar = nullptr;
    ui::StringGrid* sgHoja = nullptr;

    // The file dialog; tests replace it.
    std::function<QString()> elegirArchivo;

    HojaNomina hojaElegida() const;
    void btnExaminarClick();
    void btnSubirClick();
    void btnImportarClick();
    void btnLimpiarClick();

  private:
    void mostrarColumnas();
    office::SheetData hoja_;
    bool cargada_ = false;
};
