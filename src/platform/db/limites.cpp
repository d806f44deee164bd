/*
 * Forwards questions about a column's bounds to one replaceable source and counts changes, so kept
 * answers can be discarded.
 */
#include "platform/db/limites.h"

#include <atomic>

namespace db {

namespace {

ColumnLimitsSource& source()
{
    static ColumnLimitsSource s;
    return s;
}

std::atomic<quint64> version{0};

}  // namespace

void setColumnLimitsSource(ColumnLimitsSource s)
{
    source() = std::move(s);
    // Raised after the source is replaced, so a reader seeing the new version asks the new source.
    columnLimitsChanged();
}

quint64 columnLimitsVersion()
{
    return version.load(std::memory_order_acquire);
}

void columnLimitsChanged()
{
    version.fetch_add(1, std::memory_order_acq_rel);
}

ColumnLimits columnLimits(const QString& table, const QString& column)
{
    // Without a source every column is unbounded: width 0, scale -1.
    if (!source() || column.isEmpty()) return {};
    return source()(table.trimmed().toLower(), column.trimmed().toLower());
}

bool wholeNumberForColumn(const QString& table, const QString& column, const QString& text,
                          qint64* value)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok) return false;
    const ColumnLimits l = columnLimits(table, column);
    // With a range of -32768 to 32767, "40000" fails here and *value stays untouched.
    if (l.whole && (n < l.minimum || n > l.maximum)) return false;
    if (value) *value = n;
    return true;
}

}  // namespace db
