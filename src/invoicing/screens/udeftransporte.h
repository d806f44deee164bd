#pragma once

#include "core/screens/formamaestra.h"

// Grid masters of what carries the goods of the delivery notes: drivers, and the groups and
// types of transport media, each of the current company.
class TFdefchoferes : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFdefchoferes(QWidget* parent = nullptr);

    db::TableDataset* qryChoferes = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
};

class TFdefGruposMediosTransporte : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFdefGruposMediosTransporte(QWidget* parent = nullptr);

    db::TableDataset* qryGrupos = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
};

class TFdefTiposMediosTransporte : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFdefTiposMediosTransporte(QWidget* parent = nullptr);

    db::TableDataset* qryTipos = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
};
