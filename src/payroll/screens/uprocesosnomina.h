#pragma once

// The payroll processes of a pay period: "Generar Nómina de Pago.", "Actualizar Nomina de Pago",
// "Exclusión de Empleado de Nómina" and "Generar Nómina de Regalía.". They share the period
// panel (payroll type, year, period and its dates) and the employee filters; the work itself is
// in generacionnomina.h and actualizacionnomina.h.

#include "payroll/seleccionnomina.h"
#include "platform/ui/childwindow.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
namespace ui {
class CodeCombo;
class Fields;
}  // namespace ui

class TFproNominaBase : public ui::ChildWindow {
    Q_OBJECT
  public:
    ~TFproNominaBase() override;

    QLineEdit* edittno_codigo = nullptr;
    QLineEdit* editTipoNomina = nullptr;
    QLineEdit* editnom_ano = nullptr;
    QLineEdit* editnom_periodo = nullptr;
    QLineEdit* editnom_fecha_inicio = nullptr;
    QLineEdit* editnom_fecha_fin = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editLocalidad = nullptr;
    QLineEdit* editdiv_codigo = nullptr;
    QLineEdit* editdivision = nullptr;
    QLineEdit* editare_codigo = nullptr;
    QLineEdit* editArea = nullptr;
    QLineEdit* editdep_codigo = nullptr;
    QLineEdit* editDepartamento = nullptr;
    QLineEdit* editsec_codigo = nullptr;
    QLineEdit* editSeccion = nullptr;
    QLineEdit* editpos_codigo = nullptr;
    QLineEdit* editPosicion = nullptr;
    QLineEdit* editemp_codigo = nullptr;
    QLineEdit* editempleado = nullptr;
    ui::CodeCombo* cbemp_tipo = nullptr;
    QProgressBar* Gauge = nullptr;

    void FormActivate();
    void edittno_codigoExit();
    void editnom_periodoExit();

  protected:
    enum Campos { Ubicacion = 1, Organizacion = 2, Empleado = 4, TipoEmpleado = 8 };
    TFproNominaBase(const QString& forma, const QString& titulo, QWidget* parent);
    // Lays out the period panel and the filters the screen has; its own controls follow on f.
    void disenarPeriodo(ui::Fields& f, int campos);
    void terminarDiseno(QWidget* panel);

    // What the period's exit says about the period it found.
    enum class AvisoPeriodo { Ninguno, ActualizadoEnFoco, ActualizadoTrasFechas, NoActualizado };
    AvisoPeriodo avisoPeriodo = AvisoPeriodo::Ninguno;
    QString textoFaltaTipo = QStringLiteral("Debe especificar un tipo de Nomina.");
    QString textoFaltaPeriodo;  // empty: a blank period ends the exit silently
    bool periodoEnLocalidad = true;

    // The selection the screen's fields describe.
    SeleccionNomina seleccion() const;
    int ano() const;
    int periodo() const;
    // The period's first day shown; invalid when the period was not found.
    QDate fechaInicio() const;
    // Shows progress of a run (hidden at 0 of 0).
    void avance(int hechos, int total);
    void finAvance();
    void mostrarEmpleado(const QString& codigo, const QString& nombre);
    // A run shows each employee in the employee edits; once it ends, however it ends, they are
    // cleared, so the next run is not limited to the last one shown.
    struct LimpiarEmpleadoAlTerminar {
        TFproNominaBase* p;
        ~LimpiarEmpleadoAlTerminar() { p->mostrarEmpleado({}, {}); }
    };
};

class TFproGenerarNomina : public TFproNominaBase {
    Q_OBJECT
  public:
    explicit TFproGenerarNomina(QWidget* parent = nullptr);
    QPushButton* btnGenerar = nullptr;
    QPushButton* btnLimpiar = nullptr;
    void btnGenerarClick();
};

class TFproActualizarNomina : public TFproNominaBase {
    Q_OBJECT
  public:
    explicit TFproActualizarNomina(QWidget* parent = nullptr);
    QRadioButton* rbNormal = nullptr;
    QRadioButton* rbRegalia = nullptr;
    QPushButton* btnActualizar = nullptr;
    QPushButton* btnLimpiar = nullptr;
    void btnActualizarClick();
};

class TFproExclusionEmpleadoNomina : public TFproNominaBase {
    Q_OBJECT
  public:
    explicit TFproExclusionEmpleadoNomina(QWidget* parent = nullptr);
    QLineEdit* editTtr_Codigo = nullptr;
    QLineEdit* editTransaccion = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnLimpiar = nullptr;
    void editemp_codigoExit();
    void btnExcluirClick();
};

class TFproGeneraRegalia : public TFproNominaBase {
    Q_OBJECT
  public:
    explicit TFproGeneraRegalia(QWidget* parent = nullptr);
    QLineEdit* editproyeccion = nullptr;
    QPushButton* btnGenerar = nullptr;
    QPushButton* btnLimpiar = nullptr;
    void btnGenerarClick();
};
