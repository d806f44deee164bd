#pragma once

#include "core/screens/formamaestra.h"

// Seller groups of the current company ("Grupo de Vendedores").
class Tfgrupovendedores : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit Tfgrupovendedores(QWidget* parent = nullptr);

    db::TableDataset* qryGrupoVendedor = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
};
