/*
 * Builds the SQL text in which SQLite and PostgreSQL differ, and reads their duplicate-key codes,
 * choosing by the engine the Dialect was constructed with. Nothing here runs a statement or binds
 * a value: names and expressions are pasted into the result as given, so callers pass finished SQL
 * and bind the parameters themselves. Apart from upsert, which gets its tail from
 * onConflictUpdate, the builders stand alone; the only state is the fixed engine, so they can be
 * called in any order.
 */
#include "platform/db/dialect.h"

#include <QRegularExpression>
#include <QStringList>

namespace db {

QString Dialect::columnType(const QString& type) const
{
    // Matching uses a lower-cased copy; a type that no rule catches is returned trimmed but in its
    // own case.
    const QString t = type.trimmed().toLower();
    if (isSqlite()) {
        // SQLite keeps the declared type for affinity; dates are ISO text.
        if (t == "datetime" || t == "smalldatetime") return "timestamp";
        // Only the exact "varbinary(max)" becomes a blob here, so "varbinary(50)" keeps its
        // spelling; on PostgreSQL any type starting with "varbinary" becomes bytea.
        if (t == "image" || t == "varbinary(max)") return "blob";
        return type.trimmed();
    }
    if (t == "datetime" || t == "smalldatetime") return "timestamp";
    if (t == "float" || t == "real" || t == "double") return "double precision";
    if (t == "int" || t == "integer" || t == "smallint" || t == "tinyint") return "integer";
    if (t == "bigint") return "bigint";
    if (t == "money") return "numeric(18,4)";
    if (t == "image" || t == "blob" || t.startsWith("varbinary")) return "bytea";
    if (t == "ntext") return "text";
    // The leading n is required: "nvarchar(40)" captures "var" and "40" and gives "varchar(40)",
    // "nchar(3)" gives "char(3)". A plain "varchar(40)" does not match and falls through to the
    // last return, and "nvarchar(max)" has no digits, so the next test handles it.
    static const QRegularExpression nvarchar("^n(var)?char\\((\\d+)\\)$");
    if (auto m = nvarchar.match(t); m.hasMatch())
        return (m.captured(1).isEmpty() ? "char(" : "varchar(") + m.captured(2) + ")";
    if (t == "varchar(max)" || t == "nvarchar(max)") return "text";
    return type.trimmed();
}

QString Dialect::columnExistsSql() const
{
    // Only the stored name is lowered, not the parameter, so a :column holding capitals finds no
    // row on either engine.
    if (isSqlite())
        return "select name as column_name from pragma_table_info(:table) "
               "where lower(name) = :column";
    return "select column_name from information_schema.columns "
           "where table_schema = current_schema() and lower(table_name) = lower(:table) "
           "and lower(column_name) = :column";
}

QString Dialect::tableExistsSql() const
{
    if (isSqlite())
        return "select name from sqlite_master where type in ('table','view') "
               "and lower(name) = lower(:table)";
    return "select table_name from information_schema.tables "
           "where table_schema = current_schema() and lower(table_name) = lower(:table)";
}

QString Dialect::allColumnsSql() const
{
    if (isSqlite())
        return "select lower(m.name) as table_name, lower(p.name) as column_name, "
               "null as max_length, null as numeric_scale, p.pk > 0 as in_primary_key "
               "from sqlite_master m join pragma_table_info(m.name) p "
               "where m.type = 'table'";
    // The catalog itself: information_schema's views cost tens of milliseconds for what this
    // reads in a few, and every start reads it.
    return "select lower(c.relname) as table_name, lower(a.attname) as column_name, "
           "case when a.atttypid in ('varchar'::regtype, 'bpchar'::regtype) and a.atttypmod > 4 "
           "then a.atttypmod - 4 end as max_length, "
           "case when a.atttypid = 'numeric'::regtype and a.atttypmod >= 4 "
           "then (a.atttypmod - 4) & 65535 end as numeric_scale, "
           "case when a.attidentity <> '' then 'YES' else 'NO' end as is_identity "
           "from pg_attribute a join pg_class c on c.oid = a.attrelid "
           "where c.relnamespace = current_schema()::text::regnamespace "
           "and c.relkind in ('r', 'v', 'p', 'f') and a.attnum > 0 and not a.attisdropped";
}

QString Dialect::primaryKeyColumnsSql() const
{
    if (isSqlite())
        return "select lower(m.name) as table_name, lower(p.name) as column_name, "
               "null as max_length "
               "from sqlite_master m join pragma_table_info(m.name) p "
               "where m.type = 'table' and p.pk > 0";
    // conkey is an array of column numbers, so a key of two columns gives two rows. This form has
    // no max_length column, unlike the SQLite one.
    return "select lower(c.relname) as table_name, lower(a.attname) as column_name "
           "from pg_constraint k join pg_class c on c.oid = k.conrelid "
           "join pg_attribute a on a.attrelid = k.conrelid and a.attnum = any(k.conkey) "
           "where c.relnamespace = current_schema()::text::regnamespace and k.contype = 'p'";
}

QString Dialect::indexNamesSql() const
{
    if (isSqlite()) return "select name as nombre from sqlite_master where type = 'index'";
    return "select indexname as nombre from pg_indexes where schemaname = current_schema()";
}

QString Dialect::serverDateSql() const
{
    // SQLite's 'now' is UTC; without 'localtime' the date would change at UTC midnight instead of
    // local midnight.
    return isSqlite() ? "select date('now','localtime') as fecha" : "select current_date as fecha";
}

QString Dialect::serverTimeSql() const
{
    return isSqlite() ? "select time('now','localtime') as hora"
                      : "select to_char(localtime, 'HH24:MI:SS') as hora";
}

QString Dialect::serverDateTimeSql() const
{
    // Precision 0 drops the fractions of a second, matching SQLite's datetime text, which has
    // none.
    return isSqlite() ? "select datetime('now','localtime') as momento"
                      : "select localtimestamp(0) as momento";
}

QString Dialect::year(const QString& expr) const
{
    if (isSqlite()) return "cast(strftime('%Y', " + expr + ") as integer)";
    return "cast(extract(year from " + expr + ") as integer)";
}

QString Dialect::month(const QString& expr) const
{
    // strftime gives text such as '03'; the cast makes it the number 3, so it compares with
    // integers as PostgreSQL's result does.
    if (isSqlite()) return "cast(strftime('%m', " + expr + ") as integer)";
    return "cast(extract(month from " + expr + ") as integer)";
}

QString Dialect::day(const QString& expr) const
{
    if (isSqlite()) return "cast(strftime('%d', " + expr + ") as integer)";
    return "cast(extract(day from " + expr + ") as integer)";
}

QString Dialect::daysBetween(const QString& from, const QString& to) const
{
    // date() cuts off the time of day first, so the difference is a whole number: from 2024-02-28
    // to 2024-03-01 gives 2.
    if (isSqlite())
        return "cast(julianday(date(" + to + ")) - julianday(date(" + from + ")) as integer)";
    return "(cast(" + to + " as date) - cast(" + from + " as date))";
}

QString Dialect::addDays(const QString& date, const QString& days) const
{
    // printf gives the sign SQLite's modifier needs for negative counts too.
    if (isSqlite()) return "date(" + date + ", printf('%+d days', " + days + "))";
    // The casts give both operands a type even when they are bare parameters; a date plus an
    // integer is again a date.
    return "(cast(" + date + " as date) + cast(" + days + " as integer))";
}

QString Dialect::addMonths(const QString& date, const QString& months) const
{
    if (isSqlite()) {
        // SQLite rolls 31 January + 1 month over into March: take the same day counted from the
        // first of the target month, but never past that month's last day.
        const QString n = "cast(" + months + " as integer)";
        // For 2024-01-31 plus 1 month, primero is 2024-02-01 and dia is 30. The first candidate is
        // then 2024-03-02, the second, the month's last day, 2024-02-29, and min picks the latter
        // because ISO dates sort as text. The date expression ends up in the result three times
        // and months twice, so both must bear repeating: a named parameter does, a positional one
        // does not.
        const QString primero = "date(" + date + ", 'start of month', printf('%+d months', " + n + "))";
        const QString dia = "cast(strftime('%d', " + date + ") as integer) - 1";
        return "min(date(" + primero + ", printf('+%d days', " + dia + ")), date(" + primero +
               ", '+1 month', '-1 day'))";
    }
    // PostgreSQL's interval arithmetic already stops at the month's last day.
    return "cast(cast(" + date + " as date) + make_interval(months => cast(" + months +
           " as integer)) as date)";
}

QString Dialect::returningId(const QString& column) const
{
    return " returning " + column + " as id";
}

QString Dialect::identityType() const
{
    // Both spellings already declare the primary key, so the table definition must not declare it
    // again. "By default" lets an insert supply its own id.
    return isSqlite() ? "integer primary key autoincrement"
                      : "integer generated by default as identity primary key";
}

QString Dialect::upsert(const QString& table, const QStringList& columns,
                        const QStringList& keyColumns) const
{
    QStringList params, sets;
    // Placeholders carry the column names, so columns a, b with key a give "(a, b) values (:a,
    // :b)" and only b is updated. The key test is case-sensitive: both lists must spell a name
    // alike.
    for (const QString& c : columns) {
        params << ":" + c;
        if (!keyColumns.contains(c)) sets << c;
    }
    return "insert into " + table + " (" + columns.join(", ") + ") values (" + params.join(", ") +
           ")" + onConflictUpdate(keyColumns, sets);
}

QString Dialect::onConflictUpdate(const QStringList& keyColumns, const QStringList& updated) const
{
    QStringList sets;
    // "excluded" is the row the insert proposed. With nothing to update, an existing row is left
    // untouched, and a returning clause then yields no row for it.
    for (const QString& c : updated) sets << c + " = excluded." + c;
    return " on conflict (" + keyColumns.join(", ") + ") do " +
           (sets.isEmpty() ? QString("nothing") : "update set " + sets.join(", "));
}

QString Dialect::inTuples(const QStringList& columns, const QList<QStringList>& tuples) const
{
    // Needs at least one tuple, and as many expressions in each as there are columns; t.at(i)
    // below relies on it.
    QStringList partes;
    partes.reserve(tuples.size());
    if (isPostgres()) {
        for (const QStringList& t : tuples) partes << "(" + t.join(", ") + ")";
        return "(" + columns.join(", ") + ") in (values " + partes.join(", ") + ")";
    }
    for (const QStringList& t : tuples) {
        QStringList iguales;
        for (qsizetype i = 0; i < columns.size(); ++i) iguales << columns[i] + " = " + t.at(i);
        partes << "(" + iguales.join(" and ") + ")";
    }
    return "(" + partes.join("\n or ") + ")";
}

QString Dialect::beginSql() const
{
    // IMMEDIATE takes the write lock at once, so a counter read-and-advance never meets a
    // lock upgrade failure halfway through a save.
    return isSqlite() ? "begin immediate" : "begin";
}

QString Dialect::forUpdate() const
{
    // The leading space lets callers append the clause directly to a select.
    return isPostgres() ? " for update" : QString();
}

bool Dialect::isDuplicateKey(const QString& nativeCode) const
{
    // SQLite's extended codes SQLITE_CONSTRAINT_UNIQUE and SQLITE_CONSTRAINT_PRIMARYKEY (the
    // driver turns extended codes on); PostgreSQL's SQLSTATE unique_violation.
    const QString c = nativeCode.trimmed();
    // Both codes share the low byte 19, the general constraint code: 2067 is 8 * 256 + 19 and 1555
    // is 6 * 256 + 19. Other constraint failures, such as not null (1299), are therefore not taken
    // for duplicates.
    if (isSqlite()) return c == "2067" || c == "1555";
    return c == "23505";
}

}  // namespace db
