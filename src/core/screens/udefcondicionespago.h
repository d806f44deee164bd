#pragma once

#include "core/screens/formamaestra.h"

// Payment conditions of the current company ("Condiciones de Pago"); the days of credit drive the
// due dates of the documents.
class TFdefCondicionesPago : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFdefCondicionesPago(QWidget* parent = nullptr);

    db::TableDataset* qryCondicionesPago = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
};
