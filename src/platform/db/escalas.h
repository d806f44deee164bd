#pragma once

// The decimals of the column each value of a statement is written to, so that an amount is
// rounded to its column's scale before it is bound: PostgreSQL rounds a value to its
// numeric(p,s) column, SQLite stores what it is given, and both must store and read back the
// same amount. Inside the database layer: Query binds through it.
//
// A placeholder is written to a column when it stands as a whole term of the value a column
// takes: an item of an insert's values (or of the select list of an "insert ... select"), or an
// update's "col = ?", "col = col + ?", "col = col - ? + ?". A placeholder inside a function, a
// product or a condition is not an amount of that column and is bound as given.

#include <QList>
#include <QString>
#include <QVariant>

namespace db {

// One entry per placeholder ("?") of the statement, in order: the scale of the numeric column
// it is written to (db::columnLimits), or -1. Empty when no placeholder is written to a column
// with a scale.
QList<int> placeholderScales(const QString& positionalSql, int placeholders);

// An expression the engine works out itself from stored amounts (a balance moved by a payment,
// an average cost, a running total), rounded in the statement to the scale of the column it is
// written to, half away from zero on both engines: SQLite would keep the binary sum
// (1000 - 333.33 - 666.67 = 1.1e-13) where PostgreSQL stores 0. The expression as given when the
// column has no scale.
QString roundedToScale(const QString& table, const QString& column, const QString& expression);
// The assignment that moves a stored amount by a change ("+ :cambio", "- :monto"):
// "column = coalesce(column, 0) <change>", rounded so (roundedToScale).
QString movedByScaled(const QString& table, const QString& column, const QString& change);

// The value as it is bound to a column of that scale: a real number (or a text holding one)
// rounded half away from zero to the scale's decimals; anything else, or scale -1, unchanged.
QVariant valueAtScale(const QVariant& value, int scale);

}  // namespace db
