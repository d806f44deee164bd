#pragma once

#include "core/screens/formamaestra.h"

class QTabWidget;

// The company's banks and their accounts ("Definición de Bancos"): tab "Generales" with the
// bank's data and its check-form sequence, tab "Cuentas" with the accounts of the bank shown.
class TFdefBancos : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFdefBancos(QWidget* parent = nullptr);

    db::TableDataset* tblBancos = nullptr;
    db::TableDataset* tblbancos_cuentas = nullptr;
    QTabWidget* PageControl1 = nullptr;
    ui::DataGrid* dbgCuentas = nullptr;

  private:
    void PageControl1Change();
};
