#pragma once

#include "core/screens/formamaestra.h"

namespace ui {
class DataGrid;
}

// "Tipos de Suplidores": the company's supplier types in one grid.
class TFdefTiposSuplidores : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFdefTiposSuplidores(QWidget* parent = nullptr);

    db::TableDataset* qryDatos = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
};
