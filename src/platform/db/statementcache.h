#pragma once

// Inside the database layer only: the statements Query prepares and what a connection keeps of
// them.

#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <list>
#include <memory>
#include <vector>

namespace db {

class Columns;
class Connection;
class Cursor;

// A statement prepared on one connection. Kept, the next run of the same text only binds and
// executes: on PostgreSQL one round trip (EXECUTE) instead of prepare, execute and deallocate, on
// SQLite no new parse.
class PreparedStatement {
public:
    // Prepares sql (placeholders "?") on the connection; throws Error when the engine refuses
    // it. names are the parameters of the placeholders, in order.
    static std::unique_ptr<PreparedStatement> prepare(Connection& connection, QString sql,
                                                      QStringList names);
    virtual ~PreparedStatement() = default;

    const QString& sql() const { return sql_; }
    const QStringList& names() const { return names_; }
    // The scale of the numeric column each placeholder is written to (escalas.h); empty when
    // none is.
    const QList<int>& scales() const { return scales_; }

    // Runs with one value per placeholder. The rows are read when select is set or the statement
    // gives a result (columns then set too); affected, when given, receives the rows the
    // statement changed. Returns the engine's error, invalid on success; the statement can run
    // again either way.
    virtual QSqlError run(const QVariantList& values, bool select,
                          std::shared_ptr<const Columns>* columns, QList<QVariantList>* rows,
                          int* affected) = 0;

    // Runs a select and hands its rows to porFila one at a time, read from the engine's answer
    // as asked for; what porFila throws goes on, the statement left ready to run again. The
    // engines' own statements read in place; any other reads the rows first.
    virtual QSqlError walk(const QVariantList& values, const std::function<void(const Cursor&)>& porFila,
                           std::shared_ptr<const Columns>* columns);

    // Sends a run without waiting for its answer (PostgreSQL's pipeline); false when the
    // engine or its client cannot, and the caller runs it instead. The answers of what was sent
    // are read by collect(), in the order sent, once the connection asked for them.
    virtual bool send(const QVariantList& /*values*/) { return false; }
    virtual QSqlError collect(bool /*select*/, std::shared_ptr<const Columns>* /*columns*/,
                              QList<QVariantList>* /*rows*/, int* /*affected*/)
    {
        return {};
    }

    // The connection is closing: its session and everything prepared in it go with it, so
    // nothing needs freeing on the server.
    virtual void abandon() {}

protected:
    PreparedStatement(QString sql, QStringList names)
        : sql_(std::move(sql)), names_(std::move(names))
    {
    }
    // Null as the Qt drivers take it: a null variant, and text, bytes or dates that are null or
    // invalid.
    static bool isNullValue(const QVariant& v);

private:
    QString sql_;
    QStringList names_;
    QList<int> scales_;
};

// Statements on the engines' own handles under the Qt connection, bypassing the Qt drivers'
// statements (sqlitestatement.cpp, pgstatement.cpp say why); null when the connection's handle
// is not the engine's. Throw Error when the engine refuses the statement.
std::unique_ptr<PreparedStatement> prepareOnSqlite(Connection& c, QString& sql, QStringList& names);
std::unique_ptr<PreparedStatement> prepareOnPostgres(Connection& c, QString& sql,
                                                     QStringList& names);
// A PostgreSQL prepared statement outlives a failed run; true when the failure says the server's
// copy itself is no longer usable (its columns changed, or the server no longer has it).
bool staleOnServer(const QSqlError& e);

// A date written "yyyy-MM-dd" at the start of the text, read as the ISO reading of its first ten
// characters reads it; false when it does not start so (the caller then reads the text itself).
bool isoDatePrefix(const char* text, int size, QDate* date);

// Asks for the answers of the runs sent without waiting, then, once each was collected, reads
// the end of them and puts the connection back to one statement at a time.
QSqlError syncPipelineOnPostgres(Connection& c);
QSqlError endPipelineOnPostgres(Connection& c);

// The prepared statements of one connection, keyed by the statement's text as written; the
// least recently used one goes when the cache is full.
class StatementCache {
public:
    explicit StatementCache(int capacity) : capacity_(capacity) {}
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // The statement kept for this text, now the most recently used; null when none.
    PreparedStatement* find(const QString& text);
    // Keeps a statement that was just prepared successfully.
    PreparedStatement& add(const QString& text, std::unique_ptr<PreparedStatement> statement);
    // Drops the statement kept for this text. With later set, it is only taken out of use and
    // freed by releaseRetired(): on PostgreSQL freeing sends a DEALLOCATE, which a transaction
    // that already failed refuses.
    void remove(const QString& text, bool later = false);
    // Takes the statement kept for this text out of the cache, to be added again when done;
    // null when none.
    std::unique_ptr<PreparedStatement> take(const QString& text);
    // Frees a statement not in the cache with the retired ones.
    void retire(std::unique_ptr<PreparedStatement> statement)
    {
        retired_.push_back(std::move(statement));
    }
    void releaseRetired();
    // Drops every statement; closing says the session ends with them.
    void clear(bool closing = false);
    int size() const { return static_cast<int>(index_.size()); }
    int capacity() const { return capacity_; }

private:
    using Entry = std::pair<QString, std::unique_ptr<PreparedStatement>>;
    int capacity_;
    std::list<Entry> order_;  // most recently used first
    QHash<QString, std::list<Entry>::iterator> index_;
    std::vector<std::unique_ptr<PreparedStatement>> retired_;
};

}  // namespace db
