#pragma once

#include "core/screens/formamaestra.h"

namespace ui {
class DataGrid;
}

// "Definición de Cajas": the cash desks of the working location. A new desk starts closed with
// no disbursement; the shift is written only by the opening.
class TFDefCajas : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFDefCajas(QWidget* parent = nullptr);

    db::TableDataset* tblcaja = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
};
