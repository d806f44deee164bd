#pragma once

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace db {
class Cursor;
class Query;
class Row;
}  // namespace db

namespace report {

// The rows a report walks: named columns (matched without regard to letter case) and values.
// A copy is cheap; the rows are shared.
class Data {
  public:
    Data() = default;
    Data(const QStringList& columns, const QList<QVariantList>& rows = {});
    static Data fromQuery(const db::Query& query);
    // Runs the select and keeps each row as the engine hands it over: no other copy of the
    // result is made. The select names only the columns the report reads.
    static Data fromSelect(db::Query& query);
    // The same with one more column after the select's, worked out from each row as it is read
    // (`valor` may run other statements on the connection).
    static Data fromSelect(db::Query& query, const QString& columna,
                           const std::function<QVariant(const db::Cursor&)>& valor);
    static Data fromRows(const QList<db::Row>& rows);

    void addRow(const QVariantList& values);
    int rowCount() const { return static_cast<int>(rows_.size()); }
    bool isEmpty() const { return rows_.isEmpty(); }
    const QStringList& columns() const { return columns_; }
    int columnIndex(const QString& column) const;  // -1 when absent
    bool hasColumn(const QString& column) const { return columnIndex(column) >= 0; }
    QVariant value(int row, const QString& column) const;  // invalid when absent
    QVariant value(int row, int column) const;
    const QVariantList& row(int row) const { return rows_[row]; }

  private:
    QStringList columns_;
    QHash<QString, int> index_;
    QList<QVariantList> rows_;
};

}  // namespace report
