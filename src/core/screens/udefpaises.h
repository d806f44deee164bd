#pragma once

#include "core/screens/formamaestra.h"

// Countries ("Definición de Paises"): one grid of `paises`, edited through the shared navigator.
class TFDefPaises : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFDefPaises(QWidget* parent = nullptr);

    db::TableDataset* qryPaises = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
};
