#pragma once

// "Tipos de Nominas" with their pay periods per location and overtime surcharges, and "Tipos de
// Transacciones" with their order, ledger accounts and activation per payroll type.

#include "core/screens/formamaestra.h"

class QCheckBox;
class QLineEdit;
class QTabWidget;
namespace ui {
class CodeCombo;
class DateEdit;
}  // namespace ui

class TFDefTiposNominas : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFDefTiposNominas(QWidget* parent = nullptr);

    db::TableDataset* qryTipos_Nominas = nullptr;
    db::TableDataset* qryTIPOS_NOMINAS_PERIODOS = nullptr;
    db::TableDataset* qryTIPOS_NOMINAS_PARAMETROS = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QLineEdit* edittno_codigo = nullptr;
    QLineEdit* edittno_periodo_actual = nullptr;
    ui::CodeCombo* rgFrecuencia = nullptr;
    QLineEdit* editCAT_CODIGO = nullptr;
    QLineEdit* editCuenta = nullptr;
    QCheckBox* chkHoras = nullptr;
    ui::CodeCombo* dblLocalidad = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
    ui::DataGrid* DBGrid2 = nullptr;

    // The periods of the current type at the location chosen in the selector.
    void dblLocalidadExit();
    void PageControl1Change(int tab);
};

class TFDefTiposTransacciones : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFDefTiposTransacciones(QWidget* parent = nullptr);

    db::TableDataset* tblTipos_Transacciones = nullptr;
    db::TableDataset* tblOrden = nullptr;
    db::TableDataset* tblCuentas = nullptr;
    db::TableDataset* tblTiposNominas = nullptr;
    QTabWidget* PageControl1 = nullptr;
    ui::CodeCombo* cbOrigen = nullptr;
    QLineEdit* editcat_codigo = nullptr;
    QLineEdit* editCuenta = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
    ui::DataGrid* DBGrid2 = nullptr;
    ui::DataGrid* DBGrid3 = nullptr;

    void PageControl1Change(int tab);
};
