#pragma once

// What the pro-forma search frame of the pro-forma screens lists: the pro-formas of the working
// company at any location, by date, state, customer and type, and the lines of one of them.

#include <QDate>
#include <QList>
#include <QString>

#include "platform/db/row.h"

namespace db {
class Connection;
}

namespace consultaprefacturas {

inline const QString kSinPrefacturas =
    QStringLiteral("No hay prefacturas con este criterio de búsqueda.");

// The frame's status choices, in their order on the screen.
enum class Estado { Todas, Pendientes, Facturadas, Anuladas };

struct Criterio {
    QDate desde;
    QDate hasta;
    Estado estado = Estado::Pendientes;
    QString clt_codigo;  // takes precedence over the name
    QString nombre;      // a fragment matched anywhere in the customer's name
    QString tdo_codigo;
};

// The pro-formas meeting k, one row each with the names the list shows (viewprefactura).
QList<db::Row> Buscar(db::Connection& c, const Criterio& k);

// The lines of one pro-forma of the working company, in item order, with the article's
// description and reference.
QList<db::Row> Lineas(db::Connection& c, const QString& loc_codigo, const QString& tdo_codigo,
                      qint64 prf_codigo);

}  // namespace consultaprefacturas
