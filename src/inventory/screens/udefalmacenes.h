#pragma once

#include "core/screens/formamaestra.h"

class QLineEdit;
class QTabWidget;

// "Almacenes": the warehouse groups, the company's warehouses and the locations each warehouse
// serves, on three tabs, edited through the shared navigator.
class TfdefAlmacenes : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TfdefAlmacenes(QWidget* parent = nullptr);

    db::TableDataset* qryGrupos = nullptr;
    db::TableDataset* qryAlmacenes = nullptr;
    db::TableDataset* qryLocalidades = nullptr;
    QTabWidget* pcAlmacenes = nullptr;
    ui::DataGrid* dbgGrupos = nullptr;
    ui::DataGrid* dbgAlmacenes = nullptr;
    ui::DataGrid* dbgLocalidades = nullptr;
    QLineEdit* editalm_descripcion = nullptr;

    void pcAlmacenesChange(int tab);
};

// "Artículos Almacen": the articles of the company and inventory type, and the stock rows of the
// article in hand in every warehouse.
class TFOpeArticulosAlmacen : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFOpeArticulosAlmacen(QWidget* parent = nullptr);

    db::TableDataset* qryArticulos = nullptr;
    db::TableDataset* qryArticulosAlmacen = nullptr;
    ui::DataGrid* dbgArticulos = nullptr;
    ui::DataGrid* dbgArticulosAlmacen = nullptr;
    QLineEdit* editart_codigo = nullptr;
    QLineEdit* editart_descripcion = nullptr;

    void editart_codigoExit();
};
