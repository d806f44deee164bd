#pragma once

#include "core/screens/formamaestra.h"

// Note types of the customer notes ("Tipos de Notas"), with the furthest commitment date each
// allows.
class TFStatusNota : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFStatusNota(QWidget* parent = nullptr);

    db::TableDataset* qryDatos = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
};

// Kinds of next action a customer note names ("Acciones ").
class Tfacciones : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit Tfacciones(QWidget* parent = nullptr);

    db::TableDataset* qryDatos = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
};
