#pragma once

#include "core/screens/formamaestra.h"

// Named counters of the current company ("Otras Secuencias"): the current value may be corrected, a
// counter is never deleted and its code is fixed once posted.
class TFdefotrassecuencias : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFdefotrassecuencias(QWidget* parent = nullptr);

    db::TableDataset* qrySecuencias = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
};
