#pragma once

#include "core/screens/formamaestra.h"

class QLineEdit;
class QTabWidget;

// Currencies and their dated conversion rates ("Definicion de Monedas"). The navigator works on
// the currencies on the first tab and on the selected currency's rates on the second.
class TFDefMonedas : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFDefMonedas(QWidget* parent = nullptr);

    db::TableDataset* qryMonedas = nullptr;
    db::TableDataset* qryMonedasConversion = nullptr;
    QTabWidget* PageControl1 = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
    ui::DataGrid* DBGrid2 = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editmon_descripcion = nullptr;

  private:
    void PageControl1Change();
};
