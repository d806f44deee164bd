#pragma once

// What the cash-desk rules share: the conditions of their queries, the locations of a division
// and the sign a movement counts with.

#include <QDate>
#include <QString>
#include <QStringList>

#include "platform/db/query.h"

namespace cajasql {

// columna in the listed values; an empty list matches nothing.
inline void enLista(db::Query& q, const QString& columna, const QStringList& valores,
                    const QString& prefijo = QStringLiteral("loc"))
{
    if (valores.isEmpty()) {
        q.sql("   and 1 = 0");
        return;
    }
    QStringList marcas;
    for (int i = 0; i < valores.size(); ++i) {
        marcas << ":" + prefijo + QString::number(i);
        q.bind(prefijo + QString::number(i), valores[i]);
    }
    q.sql("   and " + columna + " in (" + marcas.join(", ") + ")");
}

// The column's day: rows written with a time of day still match it.
inline db::Query& delDia(db::Query& q, const QString& columna, const QDate& fecha)
{
    q.sql("   and " + columna + " >= :dia_desde and " + columna + " < :dia_hasta")
        .bind("dia_desde", fecha)
        .bind("dia_hasta", fecha.addDays(1));
    return q;
}

}  // namespace cajasql

namespace db {
class Connection;
}

// Locations of the company whose division is div_codigo.
QStringList LocalidadesDeDivision(db::Connection& c, const QString& cia_codigo,
                                  const QString& div_codigo);

// Sign of a movement by its document kind. The reconciliation recounts receipts, other income
// and sales ("OI", "RI", "FT") and also the "RE" kind as money in, returns and notes ("DV",
// "NC", "ND") and "DE" as money out. Other kinds do not count (0).
int SignoRecuento(const QString& tdo_tipo);
