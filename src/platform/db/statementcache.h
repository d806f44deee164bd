#pragma once

// Inside the database layer only: what a connection keeps of the statements Query prepared.

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <list>
#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace db {

class Columns;
class Connection;

// A statement prepared on one connection, kept so the next run of the same text only binds and
// executes: on PostgreSQL one round trip instead of prepare, execute and deallocate, on SQLite
// no new parse.
struct PreparedStatement {
    QString sql;        // as the engine received it, placeholders rewritten to "?"
    QStringList names;  // the parameter of each placeholder, in order
    QSqlQuery query;    // forward-only, prepared
    // Result columns of the last run, handed out again while the engine reports the same ones.
    std::shared_ptr<const Columns> columns;
    // SQLite: the schema version the statement was prepared under, for statements whose
    // columns come from a "*" (-1 for the others).
    int schemaVersion = -1;
};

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
    void releaseRetired();
    // Drops every statement, the schema probe too (before the connection closes).
    void clear();

    // SQLite: a statement whose columns come from a "*" returns more columns than it was
    // prepared with once another connection added one, and the Qt driver writes that first row
    // past its end. Before such a statement runs, the probe brings the connection's picture of
    // the schema up to date and says its version; until endSchemaProbe() it holds the read
    // snapshot, so no change lands between the look and the run. -1 when the engine could not
    // tell.
    int beginSchemaProbe(Connection& connection);
    void endSchemaProbe();
    int size() const { return static_cast<int>(index_.size()); }
    int capacity() const { return capacity_; }

private:
    using Entry = std::pair<QString, std::unique_ptr<PreparedStatement>>;
    int capacity_;
    std::list<Entry> order_;  // most recently used first
    QHash<QString, std::list<Entry>::iterator> index_;
    std::vector<std::unique_ptr<PreparedStatement>> retired_;
    sqlite3_stmt* probe_ = nullptr;
};

}  // namespace db
