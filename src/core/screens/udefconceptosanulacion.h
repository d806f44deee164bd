#pragma once

#include "core/screens/formamaestra.h"

// Annulment concepts of the current company ("Conceptos de Anulación").
class Tfdefconceptosanulacion : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit Tfdefconceptosanulacion(QWidget* parent = nullptr);

    db::TableDataset* qryConceptosAnulacion = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
};
