#pragma once

#include "core/screens/formamaestra.h"

class QLineEdit;
class QTabWidget;

// Sellers of the current company with their commission scales ("Vendedores"). The navigator
// works on the sellers on "Generales" and on the selected seller's scales on "Escalas de
// Ventas".
class TFdefVendedores : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFdefVendedores(QWidget* parent = nullptr);

    db::TableDataset* qryVendedores = nullptr;
    db::TableDataset* qryEscalas = nullptr;
    QTabWidget* PageControl1 = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
    ui::DataGrid* DBGrid2 = nullptr;
    QLineEdit* editven_codigo = nullptr;
    QLineEdit* editven_nombre = nullptr;

  private:
    void PageControl1Change();
};
