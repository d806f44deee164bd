#include "platform/db/statementcache.h"

#include <sqlite3.h>

#include <QSqlDatabase>
#include <QSqlDriver>

#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace db {

PreparedStatement* StatementCache::find(const QString& text)
{
    const auto it = index_.constFind(text);
    if (it == index_.constEnd()) return nullptr;
    if (*it != order_.begin()) order_.splice(order_.begin(), order_, *it);
    return order_.front().second.get();
}

PreparedStatement& StatementCache::add(const QString& text,
                                       std::unique_ptr<PreparedStatement> statement)
{
    remove(text);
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
    const auto entry = *it;
    index_.erase(it);
    if (later) retired_.push_back(std::move(entry->second));
    order_.erase(entry);
}

void StatementCache::releaseRetired()
{
    retired_.clear();
}

void StatementCache::clear()
{
    index_.clear();
    order_.clear();
    retired_.clear();
    sqlite3_finalize(probe_);
    probe_ = nullptr;
}

int StatementCache::beginSchemaProbe(Connection& connection)
{
    if (!probe_) {
        const QVariant v = connection.handle().driver()->handle();
        if (qstrcmp(v.typeName(), "sqlite3*") != 0) return -1;
        sqlite3* handle = *static_cast<sqlite3* const*>(v.constData());
        // Read through the table-valued form: unlike "pragma schema_version" it makes the
        // connection reload a schema another connection changed.
        if (sqlite3_prepare_v2(handle, "select schema_version from pragma_schema_version", -1,
                               &probe_, nullptr) != SQLITE_OK) {
            sqlite3_finalize(probe_);
            probe_ = nullptr;
            return -1;
        }
    }
    if (sqlite3_step(probe_) != SQLITE_ROW) {
        sqlite3_reset(probe_);
        return -1;
    }
    return sqlite3_column_int(probe_, 0);
}

void StatementCache::endSchemaProbe()
{
    if (probe_) sqlite3_reset(probe_);
}

}  // namespace db
