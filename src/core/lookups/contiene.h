#pragma once

// "Contains" searches over large masters: the rows whose column holds what the user typed
// anywhere, letter case ignored and the user's own LIKE wildcards (%, _ and \) taken literally.
//
// What decides whether a row matches is always the same condition, upper(column) like '%TEXT%',
// so a search finds exactly what a plain scan of the table finds. A column declared with
// schema::Tabla::contiene has a trigram index that only narrows the rows read: PostgreSQL's
// planner takes its pg_trgm index by itself; on SQLite the table's full-text table drives the
// search. A trigram index needs three characters: shorter texts are scanned.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {
class Query;
}

// Characters a text needs for the trigram index to serve it.
inline constexpr int kMinimoContiene = 3;

// The SQLite full-text table of a table's "contains" columns.
QString TablaContiene(const QString& tabla);

struct FiltroContiene {
    // The FROM item of the table; on SQLite it may join the table to its full-text table or to
    // the places of the page's rows, found first.
    QString desde;
    QString condicion;  // to add to the WHERE conditions with "and"
    // The rows come from walking the list's order, not from the index (on SQLite, with the list
    // ordered by the searched column, first from a bounded walk, then from the index's matches
    // past it when the walk ends short).
    bool recorre = false;
};

// The paged list a search fills, so that a text too common for the index to pay off is searched by
// walking the list's order only where that walk meets the page soon. Without it, or when the
// matches the walk meets first fall short of the page, the index hands over every match to sort.
struct ListaContiene {
    QList<QPair<QString, QVariant>> iguales;  // all the list's other conditions: column = value
    QStringList orden;  // its ORDER BY, columns of the table; the first one its index's
    int filas = 0;  // rows up to the end of the page asked for
};

// The FROM item and condition for "column of tabla (named alias in the statement; empty: the
// table's own name) contains texto", which the statement orders and pages as it likes. Binds the parameter named `parametro` (and, on SQLite,
// parametro + "_fts") on q.
FiltroContiene FiltrarContiene(db::Query& q, const QString& tabla, const QString& alias,
                               const QString& columna, const QString& texto,
                               const QString& parametro = "texto",
                               const ListaContiene* lista = nullptr);

// How many matches the index hands over before a search tries the list's order instead, and how
// many rows of that order it walks to see whether a page comes soon. Tests lower them to take
// every path on a few rows.
struct UmbralesContiene {
    int candidatosSqlite = 5000;
    int candidatosPostgres = 2500;
    int recorridoSqlite = 10000;
    int recorridoPostgres = 10000;
    // PostgreSQL: the entries of the order walked first, before the index counts the matches.
    int recorridoCortoPostgres = 1000;
};
UmbralesContiene& umbralesContiene();
