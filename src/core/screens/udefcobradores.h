#pragma once

#include "core/screens/formamaestra.h"

// Collectors of the current company ("Cobradores"), each under a collection officer shown by
// name.
class TFdefCobradores : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFdefCobradores(QWidget* parent = nullptr);

    db::TableDataset* qryCobradores = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
};
