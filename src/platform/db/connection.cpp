#include "platform/db/connection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QtDebug>
#include <atomic>
#include <mutex>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/db/damage.h"
#include "platform/db/notas.h"
#include "platform/db/query.h"
#include "platform/db/statementcache.h"

namespace db {

namespace {

QHash<QString, QString> keyValues(const QString& text, QChar sep)
{
    QHash<QString, QString> kv;
    for (const QString& part : text.split(sep, Qt::SkipEmptyParts)) {
        const int eq = part.indexOf('=');
        if (eq < 0) continue;
        kv.insert(part.left(eq).trimmed().toLower(), part.mid(eq + 1).trimmed());
    }
    return kv;
}

QString errorText(const QSqlError& e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty()) t = e.text().trimmed();
    if (!e.driverText().isEmpty() && !t.contains(e.driverText())) t += " (" + e.driverText() + ")";
    return t;
}

// Enough for every statement a working session repeats; beyond it the least used one is
// prepared again when it comes back.
constexpr int kKeptStatements = 256;

// What the user reads when a connection cannot be opened or its session set up; the engine's
// own words go to the log.
Error openFailure(const ConnectionParams& p, const QSqlError& e)
{
    qWarning().noquote() << "No se pudo abrir" << p.describe() << "-" << errorText(e);
    if (p.engine == Engine::Postgres)
        return Error("No se pudo conectar con la base de datos " + p.describe() +
                     ". Revise que el servidor esté en marcha, el nombre de la base de datos, el "
                     "usuario y la clave.");
    bool numero = false;
    const int codigo = e.nativeErrorCode().toInt(&numero) & 0xff;
    constexpr int kSqlitePerm = 3;
    constexpr int kSqliteReadOnly = 8;
    if (numero && (codigo == kSqliteReadOnly || codigo == kSqlitePerm))
        return Error("No se puede escribir en la base de datos " + p.database +
                     ". Revise que el archivo y su carpeta permitan escribir.");
    return Error("No se pudo abrir la base de datos " + p.database +
                 ". Revise que su carpeta exista y que el archivo y la carpeta permitan escribir.");
}

}  // namespace

ConnectionParams ConnectionParams::parse(const QString& text)
{
    ConnectionParams p;
    const int semi = text.indexOf(';');
    const QString driver = (semi < 0 ? text : text.left(semi)).trimmed().toUpper();
    const auto kv = keyValues(semi < 0 ? QString() : text.mid(semi + 1), ';');
    if (driver == "QPSQL") {
        p.engine = Engine::Postgres;
        p.host = kv.value("host");
        p.port = kv.value("port").toInt();
        p.database = kv.value("dbname", kv.value("database"));
        p.user = kv.value("user");
        p.password = kv.value("password");
        p.options = kv.value("options");
        p.schema = kv.value("schema");
    } else if (driver == "QSQLITE") {
        p.engine = Engine::Sqlite;
        p.database = kv.value("database", kv.value("dbname"));
    } else {
        throw Error("Controlador de base de datos desconocido: " + driver);
    }
    return p;
}

ConnectionParams ConnectionParams::parsePostgresDsn(const QString& dsn)
{
    const auto kv = keyValues(dsn, ' ');
    ConnectionParams p;
    p.engine = Engine::Postgres;
    p.host = kv.value("host", "localhost");
    p.port = kv.value("port", "5432").toInt();
    p.database = kv.value("dbname");
    p.user = kv.value("user");
    p.password = kv.value("password");
    return p;
}

QString ConnectionParams::describe() const
{
    if (engine == Engine::Sqlite) return "SQLite " + database;
    return QString("PostgreSQL %1@%2:%3/%4").arg(user, host).arg(port).arg(database);
}

namespace {

// Saving a document builds and frees statements of a few hundred kilobytes each. With the C
// library's defaults the freed top of the heap goes back to the system after every such statement
// (a system call that flushes the address translations of every processor the program ran on)
// and is faulted in again at the next one: under load half of an invoice save's processor
// time. A process that works a database keeps up to 64 MB of freed memory for its next statements,
// and only blocks over 4 MB get pages of their own.
void conservarMemoriaLibre()
{
#if defined(__GLIBC__)
    static std::once_flag hecho;
    std::call_once(hecho, [] {
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    });
#endif
}

}  // namespace

Connection::Connection(QString name)
    : name_(std::move(name)), cache_(std::make_unique<StatementCache>(kKeptStatements))
{
    static std::atomic<qint64> serie{0};
    driverName_ = name_ + QChar('#') + QString::number(++serie);
}

Connection::~Connection()
{
    close();
}

QSqlDatabase Connection::handle() const
{
    return QSqlDatabase::database(driverName_, false);
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(driverName_) && handle().isOpen();
}

void Connection::open(const ConnectionParams& params)
{
    conservarMemoriaLibre();
    close();
    params_ = params;
    dialect_ = Dialect(params.engine);
    QSqlDatabase db;
    if (params.engine == Engine::Sqlite) {
        db = QSqlDatabase::addDatabase("QSQLITE", driverName_);
        db.setDatabaseName(params.database);
        db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000");
    } else {
        db = QSqlDatabase::addDatabase("QPSQL", driverName_);
        db.setHostName(params.host);
        if (params.port > 0) db.setPort(params.port);
        db.setDatabaseName(params.database);
        db.setUserName(params.user);
        db.setPassword(params.password);
        QString opts = params.options;
        if (!opts.contains("connect_timeout"))
            opts += QString(opts.isEmpty() ? "" : ";") + "connect_timeout=10";
        db.setConnectOptions(opts);
    }
    if (!db.isValid()) {
        const QString driver = params.engine == Engine::Sqlite ? "QSQLITE" : "QPSQL";
        QSqlDatabase::removeDatabase(driverName_);
        throw Error("No está instalado el controlador de base de datos " + driver);
    }
    if (!db.open()) {
        const QSqlError e = db.lastError();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(driverName_);
        throw openFailure(params, e);
    }
    // A connection whose session cannot be set up is no use to anybody: it is closed again, so
    // nobody goes on to work on it.
    QStringList session;
    // Searches over large masters read rows scattered over their tables: with the engine's
    // default page cache (2 MB) each search would read them from the file again.
    if (params.engine == Engine::Sqlite)
        session = {"pragma foreign_keys = on", "pragma journal_mode = wal",
                   "pragma synchronous = full", "pragma cache_size = -65536"};
    else
        session = {"set client_min_messages to warning", "set datestyle to iso, dmy"};
    if (params.engine == Engine::Postgres && !params.schema.isEmpty())
        session << "set search_path to " + params.schema;
    for (const QString& sql : session) {
        QSqlError e;
        {
            QSqlQuery q(db);
            ++statements_;
            if (q.exec(sql)) continue;
            e = q.lastError();
        }
        db = QSqlDatabase();
        close();
        checkDamage(e);
        throw openFailure(params, e);
    }
}

int Connection::keptStatements() const
{
    return cache_->size();
}

void Connection::close()
{
    if (!QSqlDatabase::contains(driverName_)) return;
    {
        QSqlDatabase db = handle();
        if (db.isOpen()) {
            // Answers still unread go before the driver's own rollback.
            try {
                flushPending(false);
            } catch (...) {
            }
            if (depth_ > 0) {
                QSqlQuery q(db);
                q.exec("rollback");
            }
            // Freed while the connection is still open: a statement outliving its driver is not
            // safe with every driver version.
            cache_->clear(true);
            db.close();
        }
    }
    pendientes_.clear();
    cache_->clear(true);
    QSqlDatabase::removeDatabase(driverName_);
    depth_ = 0;
    aborted_ = false;
    fallaEnviada_ = false;
}

void Connection::execRaw(const QString& sql)
{
    if (!isOpen()) throw Error("La conexión a la base de datos no está abierta");
    flushPending();
    {
        QSqlQuery q(handle());
        ++statements_;
        if (!q.exec(sql)) {
            checkDamage(q.lastError());
            throw engineError(dialect_, q.lastError(), sql);
        }
    }
    // A table created, altered or dropped may change what a kept statement reads: PostgreSQL
    // refuses to run a prepared select whose columns changed ("cached plan must not change
    // result type"). Prepared again on their next use. What routines noted of the database may
    // have changed the same way.
    cache_->clear();
    olvidarNotas(*this);
}

void Connection::addPending(const QString& key, PreparedStatement* st, const Respuesta& answer)
{
    pendientes_.push_back({key, st, answer});
}

void Connection::sendLast(const QString& key, PreparedStatement* st, const Respuesta& answer)
{
    pendientes_.push_back({key, st, answer});
    flushPending();
}

void Connection::flushPending(bool throwFailure)
{
    if (pendientes_.empty()) return;
    std::vector<Pendiente> enviados;
    enviados.swap(pendientes_);
    QSqlError primero = syncPipelineOnPostgres(*this);
    QString clave;
    QString sql;
    if (primero.isValid()) sql = enviados.front().st->sql();
    for (const Pendiente& p : enviados) {
        std::shared_ptr<const Columns> columnas;
        QList<QVariantList> filas;
        int n = 0;
        const Respuesta& a = p.answer;
        const QSqlError e = p.st->collect(a.select, a.columns ? a.columns : &columnas,
                                          a.rows ? a.rows : &filas, a.affected ? a.affected : &n);
        // After a failure the server skips the rest: only the first one says what happened.
        if (e.isValid() && !primero.isValid()) {
            primero = e;
            clave = p.key;
            sql = p.st->sql();
        }
    }
    const QSqlError fin = endPipelineOnPostgres(*this);
    if (!primero.isValid()) primero = fin;
    if (!primero.isValid()) return;
    fallaEnviada_ = true;
    // A statement whose server copy went stale is prepared again after this transaction.
    if (!clave.isEmpty() && staleOnServer(primero)) cache_->remove(clave, true);
    if (throwFailure) throw engineError(dialect_, primero, sql);
}

void Connection::send(const QString& sql, bool diferible)
{
    // Begin, commit and rollback are kept prepared like the statements of the save they wrap:
    // on PostgreSQL one message each, as the engine's own client sends them.
    const bool deshacer = sql == "rollback";
    PreparedStatement* st = cache_->find(sql);
    if (!st) {
        flushPending(!deshacer);
        st = &cache_->add(sql, PreparedStatement::prepare(*this, sql, {}));
    }
    ++statements_;
    // Only with nothing else unread: a failure sent before it stays the enclosing work's, told
    // by this statement's answer as before. Its own failure is then the next statement's.
    if (diferible && controlSinEspera_ > 0 && pendientes_.empty() && st->send({})) {
        addPending(sql, st, {});
        return;
    }
    if (!pendientes_.empty()) {
        // A commit goes with the writes sent before it, in one round trip; a rollback reads
        // their answers first, whatever they were.
        if (!deshacer && st->send({})) {
            sendLast(sql, st, {});
            return;
        }
        flushPending(!deshacer);
    }
    std::shared_ptr<const Columns> columns;
    QList<QVariantList> rows;
    const QSqlError e = st->run({}, false, &columns, &rows, nullptr);
    if (e.isValid()) {
        checkDamage(e);
        throw engineError(dialect_, e, sql);
    }
}

void Connection::checkDamage(const QSqlError& e) const
{
    if (params_.engine != Engine::Sqlite || !isDamage(e)) return;
    qWarning().noquote() << "Base de datos dañada:" << params_.database << errorText(e);
    throw DamageError(params_.database);
}

void Connection::transactionEnded()
{
    fallaEnviada_ = false;
    puntos_.clear();
    cache_->releaseRetired();
}

void Connection::begin()
{
    if (depth_ == 0) {
        send(dialect_.beginSql(), true);
        aborted_ = false;
    } else if (aborted_) {
        throw Error("La transacción fue cancelada");
    }
    ++depth_;
}

void Connection::commit()
{
    if (aborted_) {
        // An inner level already rolled everything back; the outer save must not report success.
        if (depth_ > 0) --depth_;
        if (depth_ == 0) {
            aborted_ = false;
            transactionEnded();
        }
        throw Error("La transacción fue cancelada");
    }
    if (depth_ == 0) throw Error("No hay una transacción abierta");
    if (depth_ == 1) {
        try {
            // A write sent without waiting failed and someone went on past its error: on
            // PostgreSQL a commit would answer with a rollback and pass for a success.
            if (fallaEnviada_) throw Error("La transacción fue cancelada");
            send("commit");
        } catch (const Error&) {
            depth_ = 0;
            try {
                send("rollback");
            } catch (...) {
            }
            transactionEnded();
            throw;
        }
    }
    --depth_;
    if (depth_ == 0) transactionEnded();
}

void Connection::rollback()
{
    if (depth_ == 0) return;
    if (!puntos_.empty() && depth_ > puntos_.back().depth) {
        // Inside a savepoint: the levels up to it fail, the transaction goes back to it when
        // its own unit ends (rollbackToSavepoint), not further.
        aborted_ = true;
        --depth_;
        return;
    }
    if (!aborted_) {
        aborted_ = true;
        try {
            send("rollback");
        } catch (...) {
        }
    }
    --depth_;
    if (depth_ == 0) {
        aborted_ = false;
        transactionEnded();
    }
}

namespace {

// One name per nesting level: the statements stay the same text and are kept prepared.
QString nombrePunto(size_t nivel)
{
    return QStringLiteral("punto_%1").arg(nivel);
}

}  // namespace

void Connection::savepoint()
{
    if (depth_ == 0) throw Error("No hay una transacción abierta");
    if (aborted_) throw Error("La transacción fue cancelada");
    // The writes sent before it go with it; a failure among them is the enclosing work's.
    send("savepoint " + nombrePunto(puntos_.size() + 1), true);
    puntos_.push_back({depth_, fallaEnviada_});
    ++depth_;
}

void Connection::releaseSavepoint()
{
    if (puntos_.empty() || depth_ != puntos_.back().depth + 1)
        throw Error("No hay un punto de guardado abierto");
    // A level inside it rolled back, or a write sent without waiting failed and someone went on
    // past its error: what it holds is not kept.
    if (aborted_ || fallaEnviada_ != puntos_.back().fallaEnviada) {
        rollbackToSavepoint();
        throw Error("La transacción fue cancelada");
    }
    try {
        send("release savepoint " + nombrePunto(puntos_.size()), true);
    } catch (const Error&) {
        rollbackToSavepoint();
        throw;
    }
    puntos_.pop_back();
    --depth_;
}

void Connection::rollbackToSavepoint()
{
    if (puntos_.empty()) return;
    const PuntoGuardado p = puntos_.back();
    const QString nombre = nombrePunto(puntos_.size());
    puntos_.pop_back();
    // Answers still unread belong to what is undone.
    flushPending(false);
    depth_ = p.depth;
    // Until the engine has gone back, the enclosing transaction may not commit.
    aborted_ = true;
    send("rollback to savepoint " + nombre);
    send("release savepoint " + nombre);
    aborted_ = false;
    fallaEnviada_ = p.fallaEnviada;
}

}  // namespace db
