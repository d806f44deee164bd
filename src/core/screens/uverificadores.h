#pragma once

#include "core/screens/formamaestra.h"

// Customer verifiers of the current company ("Verificadores"); rows change only after the
// navigator's edit button.
class TFVerificadores : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFVerificadores(QWidget* parent = nullptr);

    db::TableDataset* qryVerificadores = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
};
