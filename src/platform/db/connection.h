#pragma once

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "platform/db/dialect.h"
#include "platform/db/error.h"

class QSqlError;

namespace db {

class Columns;
class PreparedStatement;
class StatementCache;

// Where the answer of a statement sent without waiting goes once it is read.
struct Respuesta {
    bool select = false;
    std::shared_ptr<const Columns>* columns = nullptr;
    QList<QVariantList>* rows = nullptr;
    int* affected = nullptr;
};

// Where a connection goes. For SQLite only `database` (a file path) matters.
struct ConnectionParams {
    Engine engine = Engine::Sqlite;
    QString host;
    int port = 0;
    QString database;
    QString user;
    QString password;
    QString options;  // driver connect options, as QSqlDatabase::setConnectOptions takes them
    QString schema;   // PostgreSQL search path; empty keeps the server's default

    // "QSQLITE;database=/path/x.db" or "QPSQL;host=h;port=5432;dbname=d;user=u;password=p"
    static ConnectionParams parse(const QString& text);
    // libpq style "host=h port=5432 dbname=d user=u password=p"
    static ConnectionParams parsePostgresDsn(const QString& dsn);
    QString describe() const;  // without the password
};

// One database connection with a transaction depth: begin only opens a transaction when none is
// open, commit only commits at the outermost level, and a rollback at any depth rolls back the
// whole save.
class Connection {
public:
    explicit Connection(QString name);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void open(const ConnectionParams& params);  // throws Error
    void close();
    bool isOpen() const;
    const QString& name() const { return name_; }
    const ConnectionParams& params() const { return params_; }
    const Dialect& dialect() const { return dialect_; }
    QSqlDatabase handle() const;

    void begin();
    void commit();
    void rollback();
    // A savepoint inside the open transaction: a level of its own, whose rollback undoes only
    // what was written since and leaves the transaction open and sound. A rollback of a level
    // opened inside it (a Transaction of a routine it runs) goes back to the savepoint, not
    // further. Use through Savepoint.
    void savepoint();
    void releaseSavepoint();
    void rollbackToSavepoint();
    int depth() const { return depth_; }
    bool inTransaction() const { return depth_ > 0; }
    // Depth held by the innermost open unit of work (Transaction), 0 when none is open. Levels
    // up to it belong to that unit: only its own commit or rollback may close them.
    int unitDepth() const { return units_.empty() ? 0 : units_.back(); }
    void enterUnit() { units_.push_back(depth_); }
    void leaveUnit()
    {
        if (!units_.empty()) units_.pop_back();
    }

    // Runs one statement outside the query object; for DDL and session settings. The statements
    // kept prepared are dropped after it, as it may have changed what they read.
    void execRaw(const QString& sql);

    // Throws DamageError (damage.h) when the engine's error says this database file is
    // damaged; every statement's failure passes through here before its own error is thrown.
    void checkDamage(const QSqlError& e) const;

    // Statements Query prepared here and keeps for their next run; dropped when the connection
    // closes.
    StatementCache& statementCache() { return *cache_; }
    int keptStatements() const;

    // While a save holds its document counter, writes whose answer nobody reads (Query::send)
    // go to PostgreSQL without waiting for it: the counter's row is locked for the time the
    // server takes, not for a round trip per statement. The next statement that needs an
    // answer, or the commit, reads them and throws the first failure; a transaction in which
    // one failed never commits.
    void beginSendingWithoutWait() { ++sinEspera_; }
    void endSendingWithoutWait()
    {
        if (sinEspera_ > 0) --sinEspera_;
    }
    bool sendingWithoutWait() const { return sinEspera_ > 0 && depth_ > 0; }
    // While a save asks for it (ControlWithoutWaiting), begin, savepoint and release sent with
    // nothing else unread go to PostgreSQL without waiting either: they travel with the next
    // statement, whose round trip reads their answers first. A failure of one fails that
    // statement.
    void beginDeferringControl() { ++controlSinEspera_; }
    void endDeferringControl()
    {
        if (controlSinEspera_ > 0) --controlSinEspera_;
    }
    bool hasPending() const { return !pendientes_.empty(); }
    // A statement sent; with an answer given, the pending ones are read at once, this one last.
    void addPending(const QString& key, PreparedStatement* st, const Respuesta& answer = {});
    void sendLast(const QString& key, PreparedStatement* st, const Respuesta& answer);
    // Reads the answers of what was sent; throws the first failure when asked to.
    void flushPending(bool throwFailure = true);

    // Counts statements sent and statements prepared (parsed and planned by the engine), so tests
    // can see how much a routine asks of the server.
    qint64 statementCount() const { return statements_; }
    void countStatement() { ++statements_; }
    qint64 prepareCount() const { return prepares_; }
    void countPrepare() { ++prepares_; }

private:
    // Transaction control; diferible: it may go without waiting (beginDeferringControl).
    void send(const QString& sql, bool diferible = false);
    void transactionEnded();

    QString name_;
    // The driver's connection is registered under a name of this object's own: two objects of
    // one name (two data modules in one process) never reach, close or drop each other's.
    QString driverName_;
    ConnectionParams params_;
    Dialect dialect_{Engine::Sqlite};
    int depth_ = 0;
    bool aborted_ = false;  // an inner level rolled back: outer commits must fail
    std::vector<int> units_;
    qint64 statements_ = 0;
    qint64 prepares_ = 0;
    struct Pendiente {
        QString key;
        PreparedStatement* st = nullptr;
        Respuesta answer;
    };
    std::vector<Pendiente> pendientes_;
    int sinEspera_ = 0;
    int controlSinEspera_ = 0;
    bool fallaEnviada_ = false;  // a statement sent without waiting failed in this transaction
    // The open savepoints, innermost last: the depth each was opened at and what the
    // transaction's failure marks were then.
    struct PuntoGuardado {
        int depth = 0;
        bool fallaEnviada = false;
    };
    std::vector<PuntoGuardado> puntos_;
    std::unique_ptr<StatementCache> cache_;
};

// While it lives, the connection's writes whose answer nobody reads (Query::send) do not wait
// for it (see Connection::beginSendingWithoutWait).
class WithoutWaiting {
public:
    explicit WithoutWaiting(Connection& c) : c_(c) { c_.beginSendingWithoutWait(); }
    ~WithoutWaiting() { c_.endSendingWithoutWait(); }
    WithoutWaiting(const WithoutWaiting&) = delete;
    WithoutWaiting& operator=(const WithoutWaiting&) = delete;

private:
    Connection& c_;
};

// While it lives, the connection's begin, savepoint and release do not wait for their answers
// (see Connection::beginDeferringControl).
class ControlWithoutWaiting {
public:
    explicit ControlWithoutWaiting(Connection& c) : c_(c) { c_.beginDeferringControl(); }
    ~ControlWithoutWaiting() { c_.endDeferringControl(); }
    ControlWithoutWaiting(const ControlWithoutWaiting&) = delete;
    ControlWithoutWaiting& operator=(const ControlWithoutWaiting&) = delete;

private:
    Connection& c_;
};

// Part of a unit of work that may fail on its own without spoiling the rest: release keeps what
// it wrote in the enclosing transaction, leaving scope without it rolls back to where it began.
// Needs an open transaction.
class Savepoint {
public:
    explicit Savepoint(Connection& c) : c_(c)
    {
        c_.savepoint();
        c_.enterUnit();
    }
    ~Savepoint()
    {
        if (!done_) {
            c_.leaveUnit();
            try {
                c_.rollbackToSavepoint();
            } catch (...) {
            }
        }
    }
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;
    void release()
    {
        done_ = true;
        c_.leaveUnit();
        c_.releaseSavepoint();
    }
    void rollback()
    {
        done_ = true;
        c_.leaveUnit();
        c_.rollbackToSavepoint();
    }

private:
    Connection& c_;
    bool done_ = false;
};

// Unit of work for one save: commit is explicit, leaving scope without it rolls back.
class Transaction {
public:
    explicit Transaction(Connection& c) : c_(c)
    {
        c_.begin();
        c_.enterUnit();
    }
    ~Transaction()
    {
        if (!done_) {
            c_.leaveUnit();
            try {
                c_.rollback();
            } catch (...) {
            }
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit()
    {
        done_ = true;
        c_.leaveUnit();
        c_.commit();
    }
    void rollback()
    {
        done_ = true;
        c_.leaveUnit();
        c_.rollback();
    }

private:
    Connection& c_;
    bool done_ = false;
};

}  // namespace db
