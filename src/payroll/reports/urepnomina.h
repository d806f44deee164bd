#pragma once

// "Reporte de Nomina": the payroll of one pay period or of a date range, as a wide sheet with one
// row per employee and one column per transaction slot (horizontal), or as a statement of each
// employee's lines under income and deductions (vertical). It writes nothing.

#include <QDate>
#include <QString>
#include <memory>

#include "core/reports/ureportecriterios.h"

class QCheckBox;
class QLineEdit;
class QComboBox;
namespace db {
class Connection;
}

struct OpcionesReporteNomina {
    enum class Clase { Normal, Regalia, Historico };
    enum class Pago { Todos, Electronico, Cheque };
    enum class Orden { Codigo, Nombres, Apellidos, Cedula, FechaIngreso };
    enum class TipoEmp { Todos, Fijos, Temporales };

    QString tno_codigo;
    int periodo = 0;  // 0: the date range
    QDate inicio, fin;
    QString loc_codigo, div_codigo, are_codigo, dep_codigo, sec_codigo, pos_codigo, emp_codigo;
    TipoEmp tipoEmpleado = TipoEmp::Todos;
    Clase clase = Clase::Normal;
    Pago pago = Pago::Todos;
    bool horizontal = true;
    Orden orden = Orden::Codigo;
    bool incluirLocalidad = false, incluirArea = false, incluirDepartamento = true,
         incluirSeccion = false;
    bool sueldoMensual = false, cuentaBanco = false;
    QString usuario;
};

// The report of the options on the working company's payroll lines. Throws db::Error with the
// user's message when there is nothing to print.
std::unique_ptr<report::Report> ReporteNomina(db::Connection& c, const OpcionesReporteNomina& o);

class TFrepNomina : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFrepNomina(QWidget* parent = nullptr);
    ~TFrepNomina() override;

    void FormActivate();
    void editnom_periodoExit();

    QLineEdit* edittno_codigo = nullptr;
    QLineEdit* editTipoNomina = nullptr;
    QLineEdit* editnom_ano = nullptr;
    QLineEdit* editnom_periodo = nullptr;
    ui::DateEdit* editnom_fecha_inicio = nullptr;
    ui::DateEdit* editnom_fecha_fin = nullptr;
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
    QComboBox* cbemp_tipo = nullptr;
    QCheckBox* cbLocalidad = nullptr;
    QCheckBox* cbArea = nullptr;
    QCheckBox* cbDepartamento = nullptr;
    QCheckBox* cbSeccion = nullptr;
    QCheckBox* cbSueldoMensual = nullptr;
    QCheckBox* cbCuentaBanco = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};
