/*
 * Declares the criteria screens behind four payroll listings. Each screen derives from
 * TFRepCriterios, directly or through a shared base, keeps its criteria widgets as public pointers
 * that start null, and overrides the protected generarReporte, which hands the finished report to
 * its caller in a unique_ptr. The two listings tied to a pay period inherit the period fields and
 * the handling of the period's exit from that shared base, which leaves generarReporte to them.
 * The other two carry their own criteria, where a code edit such as editloc_codigo is paired with
 * a second edit such as editLocalidad.
 */
#pragma once

// Listings of the payroll data: the payroll lines by transaction, the employees' retentions and
// the employer's contributions, the employees' recurring transactions and the employee register.
// They write nothing.

#include "core/reports/ureportecriterios.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// Shared by the two listings of a pay period: payroll type, year, period and its dates.
class TFrepPeriodoNominaBase : public TFRepCriterios {
    Q_OBJECT
  public:
    // The form name and caption come in as arguments because two screens share this base; their
    // own constructors take just a parent, so they must supply both.
    TFrepPeriodoNominaBase(const QString& formName, const QString& caption, QWidget* parent);
    ~TFrepPeriodoNominaBase() override;
    void FormActivate();
    void editnom_periodoExit();

    QLineEdit* edittno_codigo = nullptr;
    QLineEdit* editTipoNomina = nullptr;
    QLineEdit* editnom_ano = nullptr;
    QLineEdit* editnom_periodo = nullptr;
    ui::DateEdit* editnom_fecha_inicio = nullptr;
    ui::DateEdit* editnom_fecha_fin = nullptr;
};

// "Reporte de Transacciones por Nómina".
class TFrepTransacciones : public TFrepPeriodoNominaBase {
    Q_OBJECT
  public:
    explicit TFrepTransacciones(QWidget* parent = nullptr);

    QLineEdit* editemp_codigo = nullptr;
    QLineEdit* editempleado = nullptr;
    QLineEdit* editttr_codigo = nullptr;
    QLineEdit* edittransaccion = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

// "Reporte de Retenciones y Acumulaciones".
class TFrepRetencionesAcumulaciones : public TFrepPeriodoNominaBase {
    Q_OBJECT
  public:
    explicit TFrepRetencionesAcumulaciones(QWidget* parent = nullptr);

    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editLocalidad = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;

  private:
    // Private, unlike the widgets, and null until the class itself fills them, so code that reads
    // them must run after that.
    QString ttr_afp, ttr_isr, ttr_sfs;
};

// "Reporte Transacciones Registradas por Empleados".
class TFrepTransaccionesEmpleados : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFrepTransaccionesEmpleados(QWidget* parent = nullptr);
    ~TFrepTransaccionesEmpleados() override;
    void FormActivate();

    // This screen has no pay period fields and does not derive from TFrepPeriodoNominaBase, so
    // code written against that base cannot take it.
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editLocalidad = nullptr;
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
    QComboBox* cbemp_tipo = nullptr;
    QLineEdit* editttr_codigo = nullptr;
    QLineEdit* edittransaccion = nullptr;
    QLineEdit* edittno_codigo = nullptr;
    QLineEdit* edittiponomina = nullptr;
    QComboBox* cbOrigen = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

// "Reporte de Empleados".
class TFrepEmpleados : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFrepEmpleados(QWidget* parent = nullptr);
    ~TFrepEmpleados() override;
    void FormActivate();

    QLineEdit* edittno_codigo = nullptr;
    QLineEdit* editTipoNomina = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editLocalidad = nullptr;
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
    QComboBox* cbemp_tipo = nullptr;
    // These four switches are separate from the code edits of the same four levels, so a level can
    // be filtered without being switched on, and the other way round.
    QCheckBox* cbLocalidad = nullptr;
    QCheckBox* cbArea = nullptr;
    QCheckBox* cbDepartamento = nullptr;
    QCheckBox* cbSeccion = nullptr;
    ui::DateEdit* editfechadesde = nullptr;
    ui::DateEdit* editfechahasta = nullptr;
    ui::DateEdit* editdfechasalida = nullptr;
    ui::DateEdit* edithfechasalida = nullptr;
    QLineEdit* editsueldodesde = nullptr;
    QLineEdit* editsueldohasta = nullptr;
    QCheckBox* cbCuentaBanco = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};
