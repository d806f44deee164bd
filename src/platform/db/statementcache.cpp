/*
 * Prepares statements on a connection, runs them, and keeps them for reuse by their text.
 * PreparedStatement::prepare tries the engine's own handle first and falls back to a Qt query when
 * that gives null. The cache owns its statements through a list ordered by use, with a hash from
 * text to list position, so both must change together. Statements set aside for later freeing wait
 * in a separate list until releaseRetired or clear destroys them.
 */
#include "platform/db/statementcache.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include "platform/db/connection.h"
#include "platform/db/escalas.h"
#include "platform/db/query.h"

namespace db {

namespace {

// A statement run through the Qt driver: the engines other than SQLite. Qt's PostgreSQL driver
// prepares with PREPARE and runs with EXECUTE; keeping the query object alive keeps the server's
// prepared statement, and only its destruction sends the DEALLOCATE.
class DriverStatement final : public PreparedStatement {
public:
    DriverStatement(QString sql, QStringList names, const QSqlDatabase& db)
        : PreparedStatement(std::move(sql), std::move(names)), query_(db)
    {
        // Set before the query is prepared or run, so Qt need not keep rows already passed; run()
        // only ever moves forward.
        query_.setForwardOnly(true);
    }

    QSqlQuery& query() { return query_; }

    QSqlError run(const QVariantList& values, bool select,
                  std::shared_ptr<const Columns>* columns, QList<QVariantList>* rows,
                  int* affected) override
    {
        for (int i = 0; i < values.size(); ++i) query_.bindValue(i, values.at(i));
        if (!query_.exec()) return query_.lastError();
        QSqlError error;
        // The second test catches statements that give rows without being plain selects, such as
        // INSERT ... RETURNING.
        if (select || query_.isSelect()) {
            // A prepared statement's columns stay as they were first read: PostgreSQL refuses to
            // run one whose columns changed.
            if (!columns_) columns_ = fromRecord(query_.record());
            *columns = columns_;
            const int count = static_cast<int>(columns_->names().size());
            while (query_.next()) {
                QVariantList fila;
                fila.reserve(count);
                for (int i = 0; i < count; ++i) fila << query_.value(i);
                // Rows read before a later failure stay in the caller's list, so the returned
                // error has to be checked before using them.
                rows->append(std::move(fila));
            }
            // PostgreSQL sends rows as they come: a failure after the first ones must not pass
            // for the end of the result.
            if (query_.lastError().isValid()) error = query_.lastError();
        }
        // Read before finish(), which drops the result the count belongs to; on error the caller's
        // variable keeps its old value.
        if (affected && !error.isValid()) *affected = query_.numRowsAffected();
        query_.finish();
        return error;
    }

private:
    static std::shared_ptr<const Columns> fromRecord(const QSqlRecord& rec)
    {
        QStringList nombres;
        QList<int> tipos;
        for (int i = 0; i < rec.count(); ++i) {
            nombres << rec.fieldName(i);
            tipos << rec.field(i).metaType().id();
        }
        return std::make_shared<const Columns>(nombres, tipos);
    }

    QSqlQuery query_;
    std::shared_ptr<const Columns> columns_;
};

// A row already read into values, walked like the engines' own.
class CursorLista final : public Cursor {
public:
    using Cursor::Cursor;
    // Borrowed from the list being walked; must be set before any value is read.
    const QVariantList* fila = nullptr;

protected:
    QVariant valueAt(int i) const override { return fila->at(i); }
};

}  // namespace

QSqlError PreparedStatement::walk(const QVariantList& values,
                                  const std::function<void(const Cursor&)>& porFila,
                                  std::shared_ptr<const Columns>* columns)
{
    // All rows are read before the first is handed over, so a failed run never reaches porFila,
    // and an exception from it finds the statement already finished.
    QList<QVariantList> filas;
    const QSqlError e = run(values, true, columns, &filas, nullptr);
    if (e.isValid()) return e;
    CursorLista cursor(*columns);
    for (const QVariantList& f : std::as_const(filas)) {
        cursor.fila = &f;
        porFila(cursor);
    }
    return {};
}

std::unique_ptr<PreparedStatement> PreparedStatement::prepare(Connection& c, QString sql,
                                                              QStringList names)
{
    if (!c.isOpen()) throw Error("La conexión a la base de datos no está abierta");
    c.countPrepare();
    // Worked out before sql and names are handed on, since a successful preparation may move them
    // away.
    QList<int> scales = placeholderScales(sql, static_cast<int>(names.size()));
    std::unique_ptr<PreparedStatement> st;
    if (c.dialect().isSqlite()) {
        st = prepareOnSqlite(c, sql, names);
    } else {
        st = prepareOnPostgres(c, sql, names);
    }
    // Null means the handle was not the engine's; a refused statement throws instead. The Qt path
    // then still needs sql and names intact.
    if (!st) {
        auto driver = std::make_unique<DriverStatement>(std::move(sql), std::move(names), c.handle());
        if (!driver->query().prepare(driver->sql())) {
            c.checkDamage(driver->query().lastError());
            throw engineError(c.dialect(), driver->query().lastError(), driver->sql());
        }
        st = std::move(driver);
    }
    st->scales_ = std::move(scales);
    return st;
}

PreparedStatement* StatementCache::find(const QString& text)
{
    const auto it = index_.constFind(text);
    if (it == index_.constEnd()) return nullptr;
    // Splicing moves the node without invalidating iterators, so the index needs no update.
    if (*it != order_.begin()) order_.splice(order_.begin(), order_, *it);
    return order_.front().second.get();
}

PreparedStatement& StatementCache::add(const QString& text,
                                       std::unique_ptr<PreparedStatement> statement)
{
    // Without this, a repeated text would leave its old entry in the list with no index key of its
    // own.
    remove(text);
    // With capacity 2 and B used after A, adding C drops A. With capacity 0 the empty test ends
    // the loop, and the new statement is still kept until the next add.
    while (!order_.empty() && static_cast<int>(order_.size()) >= capacity_) {
        index_.remove(order_.back().first);
        order_.pop_back();
    }
    order_.emplace_front(text, std::move(statement));
    index_.insert(text, order_.begin());
    return *order_.front().second;
}

void StatementCache::remove(const QString& text, bool later)
{
    const auto it = index_.constFind(text);
    if (it == index_.constEnd()) return;
    // Copied out first, because erasing the hash entry destroys the iterator stored in it.
    const auto entry = *it;
    index_.erase(it);
    // Moved out before the list entry goes; otherwise erasing that entry frees the statement at
    // once.
    if (later) retired_.push_back(std::move(entry->second));
    order_.erase(entry);
}

// While taken out, the statement belongs to the caller and cannot be evicted by add().
std::unique_ptr<PreparedStatement> StatementCache::take(const QString& text)
{
    const auto it = index_.constFind(text);
    if (it == index_.constEnd()) return nullptr;
    const auto entry = *it;
    index_.erase(it);
    std::unique_ptr<PreparedStatement> st = std::move(entry->second);
    order_.erase(entry);
    return st;
}

void StatementCache::releaseRetired()
{
    retired_.clear();
}

bool PreparedStatement::isNullValue(const QVariant& v)
{
    // In Qt 6 this is false for a variant holding a null QString, hence the checks by type below.
    // An empty but non-null string is not null and is bound as text.
    if (v.isNull()) return true;
    switch (v.typeId()) {
        case QMetaType::QString:
            return static_cast<const QString*>(v.constData())->isNull();
        case QMetaType::QByteArray:
            return static_cast<const QByteArray*>(v.constData())->isNull();
        case QMetaType::QDateTime:
            return !static_cast<const QDateTime*>(v.constData())->isValid();
        case QMetaType::QDate:
            return static_cast<const QDate*>(v.constData())->isNull();
        case QMetaType::QTime:
            return !static_cast<const QTime*>(v.constData())->isValid();
        default:
            return false;
    }
}

void StatementCache::clear(bool closing)
{
    if (closing) {
        // Retired statements are told too, and before anything is destroyed, so their destructors
        // can know the session is ending.
        for (auto& e : order_) e.second->abandon();
        for (auto& r : retired_) r->abandon();
    }
    index_.clear();
    order_.clear();
    retired_.clear();
}

}  // namespace db
