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

    // By position, as the result numbers its columns: for a walk over many rows, each name
    // looked up once (indexOf). Each gives what the same accessor by name gives.
    int indexOf(const QString& column) const;  // throws Error on an unknown column
    QVariant value(int i) const { return values_.at(i); }
    QString str(int i) const;
    double dbl(int i) const { return values_.at(i).toDouble(); }
    QDate date(int i) const;

private:
    std::shared_ptr<const Columns> columns_;
    QVariantList values_;
};

// The current row of a result walked as the engine hands it over (Query::forEach): each value is
// read from the engine's own answer when asked for, so a report that prints a few columns of
// many rows neither turns the others into values nor keeps the rows it already passed. Each
// accessor gives what Row gives for the same column. Valid only inside the walk.
class Cursor {
public:
    explicit Cursor(std::shared_ptr<const Columns> columns) : columns_(std::move(columns)) {}
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;
    virtual ~Cursor() = default;

    const Columns& columns() const { return *columns_; }
    int indexOf(const QString& column) const;  // throws Error on an unknown column

    // By position, as columns() numbers them: for a walk over many rows, the name looked up once.
    QVariant value(int i) const { return valueAt(i); }
    bool isNull(int i) const { return isNullAt(i); }
    QString str(int i) const { return strAt(i); }
    double dbl(int i) const { return dblAt(i); }
    qint64 integer(int i) const { return integerAt(i); }
    QDate date(int i) const { return dateAt(i); }

    QVariant value(const QString& c) const { return valueAt(indexOf(c)); }
    bool isNull(const QString& c) const { return isNullAt(indexOf(c)); }
    QString str(const QString& c) const { return strAt(indexOf(c)); }
    double dbl(const QString& c) const { return dblAt(indexOf(c)); }
    qint64 integer(const QString& c) const { return integerAt(indexOf(c)); }
    QDate date(const QString& c) const { return dateAt(indexOf(c)); }

    Row row() const;  // the whole row, kept apart from the walk

protected:
    // What an engine can read without the value's variant overrides; the rest go through it.
    virtual QVariant valueAt(int i) const = 0;
    virtual bool isNullAt(int i) const { return valueAt(i).isNull(); }
    virtual QString strAt(int i) const;
    virtual double dblAt(int i) const { return valueAt(i).toDouble(); }
    virtual qint64 integerAt(int i) const;
    virtual QDate dateAt(int i) const;

private:
    std::shared_ptr<const Columns> columns_;
};

// Converts a variant as the engines return it into the typed value the system reads.
QString variantToText(const QVariant& v);  // null reads as empty
QDate variantToDate(const QVariant& v);
QDateTime variantToDateTime(const QVariant& v);
qint64 variantToInteger(const QVariant& v);

}  // namespace db
