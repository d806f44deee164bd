#pragma once

#include "core/screens/formamaestra.h"

// Fiscal receipt types of the current company ("Comprantes Fiscales"); a type that has issued
// numbers can no longer be changed or removed.
class TFdefComprobantesFiscales : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFdefComprobantesFiscales(QWidget* parent = nullptr);

    db::TableDataset* qryComprobantes = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
};
