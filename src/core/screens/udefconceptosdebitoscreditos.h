#pragma once

#include "core/screens/formamaestra.h"

// Debit and credit concepts of the current company ("Conceptos Débitos y Créditos"); an account
// given must be a detail account of the chart.
class TFdefConceptosDebitosCreditos : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFdefConceptosDebitosCreditos(QWidget* parent = nullptr);

    db::TableDataset* qryConceptos = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
};
