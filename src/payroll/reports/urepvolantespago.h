#pragma once

// "Volantes de Pago": the pay slips of one pay period of one payroll type, one employee per
// half-letter page (one line per payroll line, or one per transaction order), or the summary
// list the employees sign. It writes nothing.

#include <QDate>
#include <QString>
#include <memory>

#include "core/reports/ureportecriterios.h"

class QCheckBox;
class QLineEdit;
namespace db {
class Connection;
}

struct OpcionesVolantesPago {
    enum class Orden { Codigo, Nombres, Apellidos, Cedula, FechaIngreso };
    enum class Formato { Resumen, Detalle };

    QString tno_codigo;
    int periodo = 0;
    int ano = 0;  // the year of the period's start date
    QString loc_codigo, are_codigo, dep_codigo, sec_codigo, pos_codigo, emp_codigo, ttr_codigo;
    bool regalia = false;
    bool porNomina = true;  // types that affect the payroll; else those that do not
    Orden orden = Orden::Codigo;
    bool agrupar = true;
    Formato formato = Formato::Detalle;
    bool neto = false, detalleHoras = false, balances = false;
};

// The slips or the list of the options. Throws db::Error with the user's message when there is
// nothing to print.
std::unique_ptr<report::Report> ReporteVolantesPago(db::Connection& c,
                                                    const OpcionesVolantesPago& o);

class TFrepVolantesPago : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFrepVolantesPago(QWidget* parent = nullptr);
    ~TFrepVolantesPago() override;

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
    QLineEdit* editTtr_Codigo = nullptr;
    QLineEdit* editTransaccion = nullptr;
    QCheckBox* cbAgrupar = nullptr;
    QCheckBox* cbNeto = nullptr;
    QCheckBox* cbDetalleHoras = nullptr;
    QCheckBox* cbBalances = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};
