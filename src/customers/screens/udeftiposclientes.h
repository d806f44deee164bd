#pragma once

#include "core/screens/formamaestra.h"

// Customer types of the current company with the receivable accounts their customers post to
// ("Tipos de Clientes"); F5 offers the chart of accounts and the fiscal receipt types.
class TFdefTiposClientes : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFdefTiposClientes(QWidget* parent = nullptr);

    db::TableDataset* qryDatos = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
};
