#pragma once

#include "core/screens/formamaestra.h"

// Customer groups of the current company ("Grupos de Clientes").
class TFdefGruposClientes : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFdefGruposClientes(QWidget* parent = nullptr);

    db::TableDataset* qryDatos = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
};
