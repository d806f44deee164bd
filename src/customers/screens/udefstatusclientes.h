#pragma once

#include "core/screens/formamaestra.h"

// Customer status codes of the current company ("Status de Clientes"); the condition's first
// letter becomes the state of the customers given the status.
class TFdefStatusClientes : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFdefStatusClientes(QWidget* parent = nullptr);

    db::TableDataset* qryDatos = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
};
