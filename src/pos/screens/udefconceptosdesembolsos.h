#pragma once

#include "core/screens/formamaestra.h"

namespace ui {
class DataGrid;
}

// "Conceptos para desembolsos de Caja": the company's concepts of cash entries and
// disbursements, each with the ledger account the entry screen proposes for it.
class TFdefConceptosDesembolsos : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFdefConceptosDesembolsos(QWidget* parent = nullptr);

    db::TableDataset* tblConceptos = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
};
