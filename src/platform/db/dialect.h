#pragma once

#include <QString>
#include <QStringList>

namespace db {

enum class Engine { Sqlite, Postgres };

// Everything that differs between the two engines goes through here and nowhere else.
class Dialect {
public:
    explicit Dialect(Engine engine) : engine_(engine) {}
    Engine engine() const { return engine_; }
    bool isSqlite() const { return engine_ == Engine::Sqlite; }
    bool isPostgres() const { return engine_ == Engine::Postgres; }

    // Maps a column type as the system writes it ("varchar(4)", "numeric(18,2)", "datetime",
    // "int", "float", "image", "text") to the engine's spelling.
    QString columnType(const QString& type) const;

    // Catalogue query with parameters :table and :column (lower-cased); returns a row when the
    // column exists.
    QString columnExistsSql() const;
    // Catalogue query with parameter :table; returns a row when the table or view exists.
    QString tableExistsSql() const;
    // Every (table_name, column_name, max_length) of the current schema: max_length is the
    // declared length of a text column, null for other types; on PostgreSQL also is_identity,
    // on SQLite also in_primary_key (the same pass gives the keys).
    QString allColumnsSql() const;
    // Every (table_name, column_name) pair that is part of a table's primary key.
    QString primaryKeyColumnsSql() const;
    // Names of the indexes of the current schema, as column "nombre".
    QString indexNamesSql() const;

    // Single-row selects of the server's date and time.
    QString serverDateSql() const;
    QString serverTimeSql() const;
    QString serverDateTimeSql() const;

    // Expression for year, month or day of a date column.
    QString year(const QString& expr) const;
    QString month(const QString& expr) const;
    QString day(const QString& expr) const;

    // Whole days from one date expression to another (later "to" gives a positive count).
    QString daysBetween(const QString& from, const QString& to) const;
    // The date of a date expression plus a whole number of days (an expression, may be negative).
    QString addDays(const QString& date, const QString& days) const;
    // The date of a date expression plus a whole number of months; a day past the end of the
    // target month becomes its last day (31 January plus one month is the last of February).
    QString addMonths(const QString& date, const QString& months) const;
    // Clause appended to an insert so it returns the generated identity as column "id"; read it
    // with Query::open() instead of exec().
    QString returningId(const QString& column) const;
    // Column type of a generated identity that is the table's key.
    QString identityType() const;

    // "insert ... on conflict (keys) do update set ..." is spelled the same on both engines;
    // kept here so callers never hand-write it.
    QString upsert(const QString& table, const QStringList& columns,
                   const QStringList& keyColumns) const;
    // Its tail alone, for inserts written otherwise: " on conflict (keys) do update set" the
    // columns given (each from the row proposed), or "do nothing" when none is.
    QString onConflictUpdate(const QStringList& keyColumns, const QStringList& updated) const;

    // A condition true for the rows whose columns equal one of the tuples (each a list of
    // expressions, one per column): on PostgreSQL the columns in a list of values, which it joins
    // through the table's key; on SQLite equalities joined by "or", which it finds through the key
    // one by one (it would scan the table for the list).
    QString inTuples(const QStringList& columns, const QList<QStringList>& tuples) const;

    // Statement beginning a write transaction.
    QString beginSql() const;
    // Clause ending a select that locks the rows it reads until the transaction ends; empty on
    // SQLite, whose write transaction already keeps every other writer out.
    QString forUpdate() const;

    // Whether the engine's error code (QSqlError::nativeErrorCode) is a unique or primary-key
    // violation.
    bool isDuplicateKey(const QString& nativeCode) const;

private:
    Engine engine_;
};

}  // namespace db
