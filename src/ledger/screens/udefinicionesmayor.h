#pragma once

// The ledger's definition screens ("Mayor General" > "Definición"): journal codes with their
// per-location counters, the chart of accounts, fiscal calendars and periods, the ledger
// parameters, cost centres and financial indicators, each edited through the shared navigator.

#include "core/screens/formamaestra.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
namespace ui {
class CodeCombo;
}

// "Definición de Códigos de Diario".
class TFDefCodigosDiario : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFDefCodigosDiario(QWidget* parent = nullptr);

    db::TableDataset* tblcodigos_diario = nullptr;
    db::TableDataset* tblcodigos_diario_localidad = nullptr;
    QTabWidget* PageControl1 = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
    ui::DataGrid* DBGrid2 = nullptr;
    QLineEdit* DBEdit1 = nullptr;
    QLineEdit* DBEdit2 = nullptr;
};

// "Catálogo de Cuentas": one account at a time.
class TFDefCatalogoCuentas : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFDefCatalogoCuentas(QWidget* parent = nullptr);

    db::TableDataset* tblcatalogo_cuentas = nullptr;
    QLineEdit* editCat_codigo = nullptr;
    QLineEdit* editCat_descripcion = nullptr;
    QLineEdit* editCat_cuenta_control = nullptr;
    QLineEdit* editCuentaControl = nullptr;
    QLineEdit* editCat_nivel = nullptr;
    ui::CodeCombo* rgCat_clase = nullptr;
    ui::CodeCombo* rgCat_tipo = nullptr;
    QCheckBox* DBCheckBox1 = nullptr;
    QPushButton* btnBuscar = nullptr;
    QLineEdit* edibcat_codigo = nullptr;

    void editCat_cuenta_controlExit();
    void btnBuscarClick();
    void edibcat_codigoExit();

  private:
    void estadoCambiado();
    void mostrarRegistro();
    // The control account's rule: level, class and the class choice locked or free.
    void aplicarControl(const QString& control, bool avisar);
};

// "Definición de Períodos": calendars, their company periods and the current location's.
class TFSisPeriodos : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFSisPeriodos(QWidget* parent = nullptr);

    db::TableDataset* tblperiodo_fiscal = nullptr;
    db::TableDataset* tblperiodo_fiscal_detalle = nullptr;
    db::TableDataset* tblperiodo_fiscal_localidad = nullptr;
    QTabWidget* PageControl1 = nullptr;

    void PageControl1Change(int tab);
};

// "Definición de Parámetros" of the ledger, one row per company.
class TFSisParametrosCon : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFSisParametrosCon(QWidget* parent = nullptr);

    db::TableDataset* tblparametros_con = nullptr;
};

// "Definición de Centros de Costos": the working company's cost centres.
class TFDefCentrosCostos : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFDefCentrosCostos(QWidget* parent = nullptr);

    db::TableDataset* tblcentros_costos = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
};

// "Definición de Indicadores": the company's indicator groups and, on the second page, the
// indicators of the group in hand.
class TFdefIndicadoresFinancieros : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFdefIndicadoresFinancieros(QWidget* parent = nullptr);

    db::TableDataset* tblindicador_financiero_grupo = nullptr;
    db::TableDataset* tblindicador_financiero = nullptr;
    QTabWidget* PageControl1 = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
    ui::DataGrid* DBGrid2 = nullptr;
    QLabel* lblFormula = nullptr;  // what a formula may hold
};
