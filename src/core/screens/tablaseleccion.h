#pragma once

// Read-only code/description grids of the selection dialogs.

#include <QHeaderView>
#include <QList>
#include <QSignalBlocker>
#include <QTableWidget>

#include "platform/db/row.h"

namespace seleccion {

inline QTableWidget* crearTabla(const QString& nombre, QWidget* parent)
{
    auto* t = new QTableWidget(0, 2, parent);
    t->setObjectName(nombre);
    t->setHorizontalHeaderLabels({"Código", "Descripción"});
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    t->setColumnWidth(0, 90);
    return t;
}

// Fills the grid with the rows' code and description and puts the cursor on the row whose code
// is `actual` (the first row when none is), without signalling the change. Returns the code
// under the cursor (empty when the grid is empty).
inline QString llenar(QTableWidget* t, const QList<db::Row>& filas, const QString& codigo,
                      const QString& descripcion, const QString& actual)
{
    const QSignalBlocker bloqueo(t);
    t->setRowCount(0);
    t->setRowCount(static_cast<int>(filas.size()));
    int posicion = filas.isEmpty() ? -1 : 0;
    for (int i = 0; i < filas.size(); ++i) {
        const QString c = filas.at(i).str(codigo);
        t->setItem(i, 0, new QTableWidgetItem(c));
        t->setItem(i, 1, new QTableWidgetItem(filas.at(i).str(descripcion)));
        if (c == actual) posicion = i;
    }
    if (posicion < 0) return {};
    t->selectRow(posicion);
    return filas.at(posicion).str(codigo);
}

inline QString codigo(const QTableWidget* t, int fila)
{
    const QTableWidgetItem* i = fila >= 0 ? t->item(fila, 0) : nullptr;
    return i ? i->text() : QString();
}

}  // namespace seleccion
