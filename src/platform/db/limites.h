#pragma once

// What the schema declares of a column, so that input is bounded before it reaches the
// database: the longest text a text column holds, the range of a whole-number column and the
// decimals of a numeric one. Both
// engines then answer alike (SQLite would store a longer text whole and take any number;
// PostgreSQL refuses them). The schema is known above this layer; it gives its answers through
// setColumnLimitsSource once, and the field and grid helpers ask here.

#include <QString>
#include <functional>
#include <limits>

namespace db {

struct ColumnLimits {
    int width = 0;       // longest text of a text column; 0 when not a bounded text
    bool whole = false;  // a whole-number column, with its range
    qint64 minimum = std::numeric_limits<qint64>::min();
    qint64 maximum = std::numeric_limits<qint64>::max();
    // Decimals of a numeric(p,s) column (0 for numeric(p)); -1 for any other column. A value
    // written to it is rounded to them first (escalas.h), as PostgreSQL does itself.
    int scale = -1;
    // Digits of a numeric(p,s) column, p; 0 for any other column (a float keeps no fixed number).
    int precision = 0;
};

// `table` empty: the column's name alone (an entry named after a column but bound to no table),
// at the widest text of the tables that have it, so a value read from any of them is never cut,
// and the narrowest range.
using ColumnLimitsSource = std::function<ColumnLimits(const QString& table, const QString& column)>;
void setColumnLimitsSource(ColumnLimitsSource source);
ColumnLimits columnLimits(const QString& table, const QString& column);

// A number that moves whenever columnLimits may answer otherwise: the source replaced, or a
// table or column declared (or declared again with another type) since. Whatever keeps bounds
// worked out of columnLimits past one use compares it first. The source's owner calls
// columnLimitsChanged on every such declaration.
quint64 columnLimitsVersion();
void columnLimitsChanged();

// What one thread worked out of columnLimits and keeps (a thread_local one): current() hands it
// over emptied when the version moved since it was last handed over.
template <class T>
class KeptFromColumnLimits {
  public:
    T& current()
    {
        const quint64 v = columnLimitsVersion();
        if (!read_ || version_ != v) {
            value_ = T{};
            version_ = v;
            read_ = true;
        }
        return value_;
    }

  private:
    bool read_ = false;
    quint64 version_ = 0;
    T value_;
};

// Reads a typed whole number for the column: false when the text is no whole number or the
// number lies beyond the column's range (no row can hold it).
bool wholeNumberForColumn(const QString& table, const QString& column, const QString& text,
                          qint64* value);

}  // namespace db
