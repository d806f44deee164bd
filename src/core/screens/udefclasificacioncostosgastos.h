#pragma once

#include "core/screens/formamaestra.h"

// Cost and expense classes of the current company ("Clasificacion de Costos y Gastos"), the class
// of purchase document types.
class TFdefClasificacionCostosGastos : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFdefClasificacionCostosGastos(QWidget* parent = nullptr);

    db::TableDataset* qryClasificacion = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
};
