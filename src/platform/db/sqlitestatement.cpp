#include <sqlite3.h>

#include <QDateTime>
#include <QSqlError>
#include <QSqlDriver>

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statementcache.h"

namespace db {

namespace {

// A statement on SQLite's own handle under the Qt connection. The Qt driver rebuilds the
// description of every column on each run, which costs more than the read itself, and sizes
// the first row before the engine re-prepares a statement whose table another connection
// altered, writing past its end when the row grew. Values are bound and read as the driver does.
class SqliteStatement final : public PreparedStatement {
public:
    SqliteStatement(QString sql, QStringList names, sqlite3* db, sqlite3_stmt* stmt)
        : PreparedStatement(std::move(sql), std::move(names)), db_(db), stmt_(stmt)
    {
    }
    ~SqliteStatement() override { sqlite3_finalize(stmt_); }

    QSqlError run(const QVariantList& values, bool select,
                  std::shared_ptr<const Columns>* columns, QList<QVariantList>* rows,
                  int* affected) override
    {
        if (sqlite3_bind_parameter_count(stmt_) != values.size())
            return QSqlError("Parameter count mismatch", QString(), QSqlError::StatementError);
        textos_.resize(values.size());
        for (int i = 0; i < values.size(); ++i) {
            const int rc = bind(i + 1, values.at(i));
            if (rc != SQLITE_OK) return finish(rc, "Unable to bind parameters");
        }
        int rc = sqlite3_step(stmt_);
        if ((rc == SQLITE_ROW || rc == SQLITE_DONE) &&
            (select || sqlite3_column_count(stmt_) > 0)) {
            *columns = currentColumns(rc == SQLITE_ROW);
            const int count = sqlite3_column_count(stmt_);
            while (rc == SQLITE_ROW) {
                // Sized once and filled in place: cheaper than growing the list value by value.
                QVariantList fila(count);
                QVariant* v = fila.data();
                for (int i = 0; i < count; ++i) v[i] = value(i);
                rows->append(std::move(fila));
                rc = sqlite3_step(stmt_);
            }
        }
        while (rc == SQLITE_ROW) rc = sqlite3_step(stmt_);
        if (rc != SQLITE_DONE) return finish(rc, "Unable to fetch row");
        if (affected) *affected = sqlite3_changes(db_);
        return finish(SQLITE_OK, nullptr);
    }

    QSqlError walk(const QVariantList& values, const std::function<void(const Cursor&)>& porFila,
                   std::shared_ptr<const Columns>* columns) override
    {
        if (sqlite3_bind_parameter_count(stmt_) != values.size())
            return QSqlError("Parameter count mismatch", QString(), QSqlError::StatementError);
        textos_.resize(values.size());
        for (int i = 0; i < values.size(); ++i) {
            const int rc = bind(i + 1, values.at(i));
            if (rc != SQLITE_OK) return finish(rc, "Unable to bind parameters");
        }
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
            *columns = currentColumns(rc == SQLITE_ROW);
            CursorSqlite cursor(*columns, *this);
            try {
                while (rc == SQLITE_ROW) {
                    porFila(cursor);
                    rc = sqlite3_step(stmt_);
                }
            } catch (...) {
                finish(SQLITE_OK, nullptr);
                throw;
            }
        }
        if (rc != SQLITE_DONE) return finish(rc, "Unable to fetch row");
        return finish(SQLITE_OK, nullptr);
    }

private:
    // The current row, each value read from the statement when asked for.
    class CursorSqlite final : public Cursor {
    public:
        CursorSqlite(std::shared_ptr<const Columns> columns, SqliteStatement& st)
            : Cursor(std::move(columns)), st_(st)
        {
        }

    protected:
        QVariant valueAt(int i) const override { return st_.value(i); }
        bool isNullAt(int i) const override
        {
            return sqlite3_column_type(st_.stmt_, i) == SQLITE_NULL;
        }
        QString strAt(int i) const override
        {
            switch (sqlite3_column_type(st_.stmt_, i)) {
                case SQLITE_TEXT:
                    return st_.textOf(i);
                case SQLITE_NULL:
                    return {};
                default:
                    return Cursor::strAt(i);
            }
        }
        double dblAt(int i) const override
        {
            switch (sqlite3_column_type(st_.stmt_, i)) {
                case SQLITE_INTEGER:
                case SQLITE_FLOAT:
                    return sqlite3_column_double(st_.stmt_, i);
                case SQLITE_NULL:
                    return 0;
                default:
                    return Cursor::dblAt(i);
            }
        }
        qint64 integerAt(int i) const override
        {
            switch (sqlite3_column_type(st_.stmt_, i)) {
                case SQLITE_INTEGER:
                    return sqlite3_column_int64(st_.stmt_, i);
                case SQLITE_NULL:
                    return 0;
                default:
                    return Cursor::integerAt(i);
            }
        }
        QDate dateAt(int i) const override
        {
            if (sqlite3_column_type(st_.stmt_, i) == SQLITE_TEXT) {
                QDate d;
                if (isoDatePrefix(reinterpret_cast<const char*>(sqlite3_column_text(st_.stmt_, i)),
                                  sqlite3_column_bytes(st_.stmt_, i), &d))
                    return d;
            }
            return Cursor::dateAt(i);
        }

    private:
        SqliteStatement& st_;
    };

    // The engine prepares a statement again by itself after a schema change; its columns are
    // read again then.
    std::shared_ptr<const Columns> currentColumns(bool hayFila)
    {
        const int preparaciones = sqlite3_stmt_status(stmt_, SQLITE_STMTSTATUS_REPREPARE, 0);
        if (!columns_ || preparaciones != preparaciones_) {
            columns_ = readColumns(hayFila);
            preparaciones_ = preparaciones;
            last_.assign(sqlite3_column_count(stmt_), QString());
        }
        return columns_;
    }

    // Ready for the next run, and holding no read snapshot meanwhile.
    QSqlError finish(int rc, const char* what)
    {
        QSqlError error;
        if (rc != SQLITE_OK)
            error = QSqlError(what, QString::fromUtf8(sqlite3_errmsg(db_)),
                              QSqlError::StatementError, QString::number(rc));
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        return error;
    }

    int bind(int i, const QVariant& v)
    {
        if (isNullValue(v)) return sqlite3_bind_null(stmt_, i);
        switch (v.typeId()) {
            case QMetaType::QByteArray: {
                const auto* ba = static_cast<const QByteArray*>(v.constData());
                return sqlite3_bind_blob(stmt_, i, ba->constData(), static_cast<int>(ba->size()),
                                         SQLITE_STATIC);
            }
            case QMetaType::Int:
            case QMetaType::Bool:
                return sqlite3_bind_int(stmt_, i, v.toInt());
            case QMetaType::Double:
                return sqlite3_bind_double(stmt_, i, v.toDouble());
            case QMetaType::UInt:
            case QMetaType::LongLong:
                return sqlite3_bind_int64(stmt_, i, v.toLongLong());
            case QMetaType::QDateTime:
                return bindText(i, v.toDateTime().toString(Qt::ISODateWithMs));
            case QMetaType::QTime:
                return bindText(i, v.toTime().toString(u"hh:mm:ss.zzz"));
            case QMetaType::QString:
                return bindText(i, *static_cast<const QString*>(v.constData()));
            default:
                return bindText(i, v.toString());
        }
    }

    // Text goes as UTF-8, the database's own encoding: bound as UTF-16 the engine translates it
    // again on every run before it can compare it with a key. Held here until the run ends.
    int bindText(int i, const QString& s)
    {
        QByteArray& b = textos_[i - 1];
        // Codes and flags are plain ASCII: copied into the buffer kept from the last run
        // instead of a new one each time.
        const qsizetype n = s.size();
        const QChar* u = s.constData();
        qsizetype k = 0;
        while (k < n && u[k].unicode() < 0x80) ++k;
        if (k == n) {
            b.resize(n);
            char* d = b.data();
            for (qsizetype j = 0; j < n; ++j) d[j] = static_cast<char>(u[j].unicode());
        } else {
            b = s.toUtf8();
        }
        return sqlite3_bind_text(stmt_, i, b.constData(), static_cast<int>(b.size()),
                                 SQLITE_STATIC);
    }

    QVariant value(int i)
    {
        switch (sqlite3_column_type(stmt_, i)) {
            case SQLITE_BLOB: {
                const char* datos = static_cast<const char*>(sqlite3_column_blob(stmt_, i));
                return QByteArray(datos, sqlite3_column_bytes(stmt_, i));
            }
            case SQLITE_INTEGER:
                return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt_, i)));
            case SQLITE_FLOAT:
                return sqlite3_column_double(stmt_, i);
            case SQLITE_NULL: {
                // A null of text type, as the Qt driver gives; copied from one built once.
                static const QVariant nulo{QMetaType::fromType<QString>()};
                return nulo;
            }
            default:
                return text(i);
        }
    }

    // Text repeats from row to row and from run to run (codes, "S"/"N" flags): a value equal
    // to the column's previous one shares its text instead of being decoded and allocated
    // again. The engine keeps text as UTF-8, read as it is.
    QVariant text(int i) { return textOf(i); }
    QString textOf(int i)
    {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        const int n = sqlite3_column_bytes(stmt_, i);
        if (n == 0) return QStringLiteral("");  // empty, not null
        QString& anterior = last_[i];
        if (anterior.size() == n) {
            const QChar* c = anterior.constData();
            int k = 0;
            while (k < n && static_cast<uchar>(bytes[k]) < 0x80 && c[k].unicode() == uchar(bytes[k]))
                ++k;
            if (k == n) return anterior;
        }
        anterior = QString::fromUtf8(bytes, n);
        return anterior;
    }

    // Names and value types as the Qt driver reports them: the declared type when the column
    // has one, else the type of the first row's value.
    std::shared_ptr<const Columns> readColumns(bool hayFila) const
    {
        QStringList nombres;
        QList<int> tipos;
        for (int i = 0; i < sqlite3_column_count(stmt_); ++i) {
            nombres << QString(static_cast<const QChar*>(sqlite3_column_name16(stmt_, i)))
                           .remove(u'"');
            const QString declarado =
                QString(static_cast<const QChar*>(sqlite3_column_decltype16(stmt_, i))).toLower();
            if (!declarado.isEmpty()) {
                tipos << declaredType(declarado);
                continue;
            }
            switch (hayFila ? sqlite3_column_type(stmt_, i) : SQLITE_NULL) {
                case SQLITE_INTEGER:
                    tipos << QMetaType::Int;
                    break;
                case SQLITE_FLOAT:
                    tipos << QMetaType::Double;
                    break;
                case SQLITE_BLOB:
                    tipos << QMetaType::QByteArray;
                    break;
                case SQLITE_TEXT:
                    tipos << QMetaType::QString;
                    break;
                default:
                    tipos << QMetaType::UnknownType;
            }
        }
        return std::make_shared<const Columns>(nombres, tipos);
    }

    static int declaredType(const QString& tipo)
    {
        if (tipo == u"integer" || tipo == u"int") return QMetaType::Int;
        if (tipo == u"double" || tipo == u"float" || tipo == u"real" || tipo.startsWith(u"numeric"))
            return QMetaType::Double;
        if (tipo == u"blob") return QMetaType::QByteArray;
        if (tipo == u"boolean" || tipo == u"bool") return QMetaType::Bool;
        return QMetaType::QString;
    }

    sqlite3* db_;
    sqlite3_stmt* stmt_;
    std::shared_ptr<const Columns> columns_;
    int preparaciones_ = 0;
    std::vector<QString> last_;  // each column's last text
    std::vector<QByteArray> textos_;  // the texts bound for the current run
};

sqlite3* sqliteHandle(Connection& c)
{
    const QVariant v = c.handle().driver()->handle();
    if (qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

}  // namespace

std::unique_ptr<PreparedStatement> prepareOnSqlite(Connection& c, QString& sql, QStringList& names)
{
    sqlite3* db = sqliteHandle(c);
    if (!db) return nullptr;
    sqlite3_stmt* stmt = nullptr;
    const void* resto = nullptr;
    const int rc = sqlite3_prepare16_v2(db, sql.utf16(),
                                        static_cast<int>((sql.size() + 1) * sizeof(QChar)),
                                        &stmt, &resto);
    auto refused = [&](const char* what, int code, const QString& detail) {
        sqlite3_finalize(stmt);
        const QSqlError e(what, detail, QSqlError::StatementError, QString::number(code));
        c.checkDamage(e);
        return engineError(c.dialect(), e, sql);
    };
    if (rc != SQLITE_OK)
        throw refused("Unable to execute statement", rc, QString::fromUtf8(sqlite3_errmsg(db)));
    if (!stmt) throw refused("Unable to execute statement", SQLITE_MISUSE, "No query");
    if (resto && !QString(static_cast<const QChar*>(resto)).trimmed().isEmpty())
        throw refused("Unable to execute multiple statements at a time", SQLITE_MISUSE, {});
    return std::make_unique<SqliteStatement>(std::move(sql), std::move(names), db, stmt);
}

}  // namespace db
