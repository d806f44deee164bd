#pragma once

#include "core/screens/formamaestra.h"

class QLineEdit;
class QTabWidget;

// Provinces of the current company and the sectors of each ("Definición de Provincias y
// Sectores"). New rows record the location where they were made.
class TFDefProvinciasSectores : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFDefProvinciasSectores(QWidget* parent = nullptr);

    db::TableDataset* qryProvincias = nullptr;
    db::TableDataset* qrySectores = nullptr;
    QTabWidget* PageControl1 = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
    ui::DataGrid* DBGrid2 = nullptr;
    QLineEdit* editpro_codigo = nullptr;
    QLineEdit* editpro_descripcion = nullptr;

  private:
    void PageControl1Change();
};
