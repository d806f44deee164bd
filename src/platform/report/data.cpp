/*
 * Holds a report's rows in memory and finds values by row number and column name. The factories
 * fill it from a query or from rows already read, and lookups by name go through an index of
 * lower-case names to the positional lookup. Missing rows or columns give an invalid value, not an
 * error.
 */
#include "platform/report/data.h"

#include "platform/db/query.h"

namespace report {

Data::Data(const QStringList& columns, const QList<QVariantList>& rows)
    : columns_(columns), rows_(rows)
{
    // If two names differ only in case, the later column wins the lookup; the earlier one is still
    // reachable by position.
    for (int i = 0; i < columns_.size(); ++i) index_.insert(columns_[i].toLower(), i);
}

Data Data::fromQuery(const db::Query& query)
{
    Data d(query.columnNames());
    for (const db::Row& r : query.rows()) d.rows_.append(r.values());
    return d;
}

Data Data::fromSelect(db::Query& query)
{
    return fromSelect(query, QString(), {});
}

Data Data::fromSelect(db::Query& query, const QString& columna,
                      const std::function<QVariant(const db::Cursor&)>& valor)
{
    QList<QVariantList> filas;
    int n = -1;
    query.forEach([&](const db::Cursor& c) {
        // The column count is taken once, from the first row. With three columns and `valor` set,
        // each row gets four values, the computed one at index 3.
        if (n < 0) n = static_cast<int>(c.columns().names().size());
        QVariantList v;
        v.reserve(valor ? n + 1 : n);
        for (int i = 0; i < n; ++i) v.append(c.value(i));
        if (valor) v.append(valor(c));
        filas.append(std::move(v));
    });
    // The names are read after the run, and the extra name goes last to match its value.
    QStringList columnas = query.columnNames();
    if (valor) columnas << columna;
    Data d(columnas);
    d.rows_ = std::move(filas);
    return d;
}

Data Data::fromRows(const QList<db::Row>& rows)
{
    // An empty list has no row to take names from, so the result has no columns either. Otherwise
    // the first row's names stand for all rows.
    if (rows.isEmpty()) return Data();
    Data d(rows.first().columnNames());
    d.rows_.reserve(rows.size());
    for (const db::Row& r : rows) d.rows_.append(r.values());
    return d;
}

void Data::addRow(const QVariantList& values)
{
    // The length is not checked: a short row reads as invalid in its missing columns.
    rows_.append(values);
}

int Data::columnIndex(const QString& column) const
{
    return index_.value(column.toLower(), -1);
}

QVariant Data::value(int row, const QString& column) const
{
    return value(row, columnIndex(column));
}

QVariant Data::value(int row, int column) const
{
    // An unknown column name arrives here as -1 and ends in this check.
    if (row < 0 || row >= rows_.size() || column < 0) return {};
    const QVariantList& r = rows_[row];
    return column < r.size() ? r[column] : QVariant();
}

}  // namespace report
