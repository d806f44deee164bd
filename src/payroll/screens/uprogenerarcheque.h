/*
 * Declares the shared cheque-request screen and its two concrete forms, which differ only in the
 * name and the mode flag they hand to the base constructor. The widgets are public members and the
 * working state is private: a search fills the period and the preview, and generation consumes
 * both.
 */
#pragma once

#include <memory>

#include "payroll/chequesnomina.h"
#include "platform/ui/childwindow.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
namespace ui {
class StringGrid;
}

// "Generar Cheque por Nomina": cheque requests of the employees paid by cheque in a posted pay
// period, previewed ("&Buscar") and written ("&Generar"). One request for the whole payroll, or
// (TFproGenerarChequeEmpleados) one per employee.
class TFproChequesNominaBase : public ui::ChildWindow {
    Q_OBJECT
  public:
    TFproChequesNominaBase(const QString& nombre, bool porEmpleado, QWidget* parent);
    ~TFproChequesNominaBase() override;

    QLineEdit* edittno_codigo = nullptr;
    QLineEdit* editTipoNomina = nullptr;
    QLineEdit* editnom_ano = nullptr;
    QLineEdit* editnom_periodo = nullptr;
    QLineEdit* editnom_fecha_inicio = nullptr;
    QLineEdit* editnom_fecha_fin = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editLocalidad = nullptr;
    QRadioButton* rbNormal = nullptr;
    QRadioButton* rbRegalia = nullptr;
    ui::StringGrid* sgDetalle = nullptr;
    QLabel* lblDebito = nullptr;
    QLabel* lblCredito = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QPushButton* btnBuscar = nullptr;
    QPushButton* btnGenerar = nullptr;
    QPushButton* btnLimpiar = nullptr;
    // Per employee only.
    QTabWidget* PageControl1 = nullptr;
    // Its rows follow the order of vista_.empleados, which is how the current row leads to an
    // employee's lines.
    ui::StringGrid* sgEmpleados = nullptr;
    QLineEdit* editemp_nombre = nullptr;

    void FormActivate();
    void edittno_codigoExit();
    void editnom_periodoExit();
    void btnBuscarClick();
    void btnGenerarClick();
    void btnLimpiarClick();
    void PageControl1Change();

  private:
    PeriodoChequesNomina preparar() const;
    void mostrarLineas(const QList<LineaChequeNomina>& lineas);
    // Const because the constructor builds different widgets for each mode, so switching later
    // would leave null pointers in use.
    const bool porEmpleado_;
    // Null until a search succeeds, and null again as soon as the next one starts; btnGenerarClick
    // does nothing while it is null.
    std::unique_ptr<PeriodoChequesNomina> periodo_;
    // Belongs to the period in periodo_; the two are passed on together when the requests are
    // generated.
    VistaChequesNomina vista_;
};

class TFproGenerarCheque : public TFproChequesNominaBase {
    Q_OBJECT
  public:
    explicit TFproGenerarCheque(QWidget* parent = nullptr)
        : TFproChequesNominaBase("FproGenerarCheque", false, parent)
    {
    }
};

// Passing true is what brings in the employee tab, the name field and the per-employee search and
// generation.
class TFproGenerarChequeEmpleados : public TFproChequesNominaBase {
    Q_OBJECT
  public:
    explicit TFproGenerarChequeEmpleados(QWidget* parent = nullptr)
        : TFproChequesNominaBase("FproGenerarChequeEmpleados", true, parent)
    {
    }
};
