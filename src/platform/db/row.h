#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

// Rows as lookups and datasets hand them on, apart from the query that reads them, so that a
// header passing rows along does not pull the query and connection into every unit including it.
// Defined in query.cpp.
namespace db {

// Column names of a result, matched without regard to letter case, with the value type the
// engine declares for each (QMetaType ids; unknown when not given).
class Columns {
public:
    explicit Columns(QStringList names, QList<int> types = {});
    int indexOf(const QString& name) const;  // -1 when absent
    int typeOf(const QString& name) const;
    const QStringList& names() const { return names_; }

private:
    QStringList names_;
    QList<int> types_;
    QHash<QString, int> index_;
};

// One row read by column name; what a lookup hands its caller.
class Row {
public:
    Row() = default;
    Row(std::shared_ptr<const Columns> columns, QVariantList values);

    bool isEmpty() const { return !columns_; }
    bool has(const QString& column) const;
    QVariant value(const QString& column) const;  // throws Error on an unknown column
    bool isNull(const QString& column) const;
    QString str(const QString& column) const;  // null reads as empty
    double dbl(const QString& column) const;   // null reads as 0
    qint64 integer(const QString& column) const;
    int toInt(const QString& column) const { return static_cast<int>(integer(column)); }
    QDate date(const QString& column) const;
    QDateTime dateTime(const QString& column) const;
    bool flag(const QString& column) const { return str(column).trimmed().toUpper() == "S"; }
    QStringList columnNames() const;
    const QVariantList& values() const { return values_; }

private:
    std::shared_ptr<const Columns> columns_;
    QVariantList values_;
};

// Converts a variant as the engines return it into the typed value the system reads.
QDate variantToDate(const QVariant& v);
QDateTime variantToDateTime(const QVariant& v);
qint64 variantToInteger(const QVariant& v);

}  // namespace db
