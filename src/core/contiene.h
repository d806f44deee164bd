#pragma once

// "Contains" searches over large masters: the rows whose column holds what the user typed
// anywhere, letter case ignored and the user's own LIKE wildcards (%, _ and \) taken literally.
//
// What decides whether a row matches is always the same condition, upper(column) like '%TEXT%',
// so a search finds exactly what a plain scan of the table finds. A column declared with
// schema::Tabla::contiene has a trigram index that only narrows the rows read: PostgreSQL's
// planner takes its pg_trgm index by itself; on SQLite the table's full-text table drives the
// search. A trigram index needs three characters: shorter texts are scanned.

#include <QString>

namespace db {
class Query;
}

// Characters a text needs for the trigram index to serve it.
inline constexpr int kMinimoContiene = 3;

// The SQLite full-text table of a table's "contains" columns.
QString TablaContiene(const QString& tabla);

struct FiltroContiene {
    QString desde;      // the FROM item of the table (on SQLite joined to its full-text table)
    QString condicion;  // to add to the WHERE conditions with "and"
};

// The FROM item and condition for "column of tabla (named alias in the statement; empty: the
// table's own name) contains texto". Binds the parameter named `parametro` (and, on SQLite,
// parametro + "_fts") on q.
FiltroContiene FiltrarContiene(db::Query& q, const QString& tabla, const QString& alias,
                               const QString& columna, const QString& texto,
                               const QString& parametro = "texto");
