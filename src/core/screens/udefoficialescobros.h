#pragma once

#include "core/screens/formamaestra.h"

// Collection officers and supervisors of the current company ("Oficiales/Supervisores de Cobros").
class TFdefoficialescobros : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFdefoficialescobros(QWidget* parent = nullptr);

    db::TableDataset* qryOficialCobro = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
};
