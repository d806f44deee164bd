#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "core/screens/formamaestra.h"

// The classification masters of the inventory (inventory types, lines and sub-lines, brands and
// models, units and conversions, the four article attributes and the two dimensions): each is
// one grid over its table, or a master grid with its detail grid below, edited through the
// shared navigator. One screen class serves them all; each master is a row of the table below.

struct DefinicionMaestroInventario {
    QString clase;        // the name the opener and the menu know ("TFopeLineas")
    QString forma;        // the form name
    QString titulo;       // the caption
    QString formaActiva;  // gs_forma_activa while in use (empty: none)
    QString tabla;
    QStringList clave;
    bool porCompania = true;  // rows of the current company only
    QList<ui::GridColumn> columnas;
    // A detail grid (sub-lines of the line, models of the brand).
    QString tituloGrilla;
    QString tablaDetalle;
    QStringList claveDetalle;
    QList<QPair<QString, QString>> enlaces;  // (detail column, master column)
    QList<ui::GridColumn> columnasDetalle;
    QString tituloDetalle;
};

// Every classification master, in menu order.
const QList<DefinicionMaestroInventario>& MaestrosInventario();

class TFMaestroInventario : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFMaestroInventario(const DefinicionMaestroInventario& d, QWidget* parent = nullptr);
    // The screen of the class name; null when it is not a classification master.
    static TFMaestroInventario* crear(const QString& clase);

    db::TableDataset* qryMaestro = nullptr;
    db::TableDataset* qryDetalle = nullptr;  // null without a detail
    ui::DataGrid* dbgMaestro = nullptr;
    ui::DataGrid* dbgDetalle = nullptr;
};
