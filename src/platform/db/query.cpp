#include "platform/db/query.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace db {

Columns::Columns(QStringList names, QList<int> types)
    : names_(std::move(names)), types_(std::move(types))
{
    for (int i = 0; i < names_.size(); ++i) index_.insert(names_[i].toLower(), i);
}

int Columns::indexOf(const QString& name) const
{
    return index_.value(name.toLower(), -1);
}

int Columns::typeOf(const QString& name) const
{
    return types_.value(indexOf(name), QMetaType::UnknownType);
}

bool hasControlCharacter(const QString& text)
{
    // Only the C0 controls and DEL: characters 0x80 to 0x9f are what Windows-1252 bytes of older
    // installations read as (their scrambled passwords hold them) and must still be stored.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 || u == 0x7f) && c != '\t' && c != '\n' && c != '\r') return true;
    }
    return false;
}

Row::Row(std::shared_ptr<const Columns> columns, QVariantList values)
    : columns_(std::move(columns)), values_(std::move(values))
{
}

bool Row::has(const QString& column) const
{
    return columns_ && columns_->indexOf(column) >= 0;
}

QVariant Row::value(const QString& column) const
{
    const int i = columns_ ? columns_->indexOf(column) : -1;
    if (i < 0) throw Error("Campo no encontrado: " + column);
    return values_.at(i);
}

bool Row::isNull(const QString& column) const
{
    return value(column).isNull();
}

QString Row::str(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

double Row::dbl(const QString& column) const
{
    return value(column).toDouble();
}

qint64 Row::integer(const QString& column) const
{
    return variantToInteger(value(column));
}

QDate Row::date(const QString& column) const
{
    return variantToDate(value(column));
}

QDateTime Row::dateTime(const QString& column) const
{
    return variantToDateTime(value(column));
}

QStringList Row::columnNames() const
{
    return columns_ ? columns_->names() : QStringList();
}

qint64 variantToInteger(const QVariant& v)
{
    if (v.isNull()) return 0;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (ok) return n;
    const double d = v.toDouble(&ok);
    return ok ? static_cast<qint64>(std::llround(d)) : 0;
}

QDate variantToDate(const QVariant& v)
{
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    const QString s = v.toString().trimmed();
    QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    if (!d.isValid()) d = QDate::fromString(s.left(10), "dd/MM/yyyy");
    return d;
}

QDateTime variantToDateTime(const QVariant& v)
{
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
    QString s = v.toString().trimmed();
    s.replace(' ', 'T');
    QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dt.isValid()) dt = QDateTime::fromString(s, Qt::ISODate);
    if (!dt.isValid()) {
        const QDate d = variantToDate(v);
        if (d.isValid()) dt = d.startOfDay();
    }
    return dt;
}

QString positionalSql(const QString& sql, QStringList* names)
{
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == '\'' || c == '"') {
            const QChar quote = c;
            out += c;
            for (++i; i < n; ++i) {
                out += sql[i];
                if (sql[i] == quote) {
                    if (i + 1 < n && sql[i + 1] == quote) {
                        out += sql[++i];
                        continue;
                    }
                    break;
                }
            }
            continue;
        }
        if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n') out += sql[i++];
            if (i < n) out += sql[i];
            continue;
        }
        if (c == ':' && i + 1 < n && sql[i + 1] == ':') {
            out += "::";
            ++i;
            continue;
        }
        if (c == ':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == '_')) {
            qsizetype j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == '_')) ++j;
            names->append(sql.mid(i + 1, j - i - 1).toLower());
            out += '?';
            i = j - 1;
            continue;
        }
        out += c;
    }
    return out;
}

QString escapeLike(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c == '\\' || c == '%' || c == '_') out += '\\';
        out += c;
    }
    return out;
}

Query::Query(Connection& connection) : c_(connection) {}

Query::Query(Connection& connection, const QString& sql) : c_(connection)
{
    lines_ << sql;
}

Query& Query::sql(const QString& line)
{
    lines_ << line;
    return *this;
}

Query& Query::clear()
{
    lines_.clear();
    params_.clear();
    rows_.clear();
    columns_.reset();
    pos_ = 0;
    return *this;
}

Query& Query::bind(const QString& name, const QVariant& value)
{
    params_.insert(name.toLower(), value);
    return *this;
}

Query& Query::open()
{
    run(true, nullptr);
    return *this;
}

int Query::exec()
{
    int affected = 0;
    run(false, &affected);
    return affected;
}

void Query::run(bool select, int* affected)
{
    if (!c_.isOpen()) throw Error("La conexión a la base de datos no está abierta");
    QStringList names;
    const QString sql = positionalSql(text(), &names);
    QVariantList bound;
    for (const QString& name : names) {
        auto it = params_.constFind(name);
        if (it == params_.constEnd()) throw Error("Parámetro sin valor: " + name);
        // Every value typed or pasted reaches the engines here. A NUL cuts SQLite's text short
        // (a search would find rows it must not) and breaks PostgreSQL's statement, and no other
        // control character belongs in a code or a search either: refused before anything runs.
        if (it->typeId() == QMetaType::QString && hasControlCharacter(it->toString()))
            throw Error(controlCharacterText());
        bound << *it;
    }
    QSqlQuery q(c_.handle());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        c_.checkDamage(q.lastError());
        throw engineError(c_.dialect(), q.lastError(), sql);
    }
    for (const QVariant& v : bound) q.addBindValue(v);
    c_.countStatement();
    if (!q.exec()) {
        c_.checkDamage(q.lastError());
        throw engineError(c_.dialect(), q.lastError(), sql);
    }
    rows_.clear();
    pos_ = 0;
    if (select || q.isSelect()) {
        const QSqlRecord rec = q.record();
        QStringList cols;
        QList<int> types;
        for (int i = 0; i < rec.count(); ++i) {
            cols << rec.fieldName(i);
            types << rec.field(i).metaType().id();
        }
        columns_ = std::make_shared<const Columns>(cols, types);
        const int count = rec.count();
        while (q.next()) {
            QVariantList values;
            values.reserve(count);
            for (int i = 0; i < count; ++i) values << q.value(i);
            rows_ << values;
        }
    }
    if (affected) *affected = q.numRowsAffected();
}

Row Query::row() const
{
    if (eof()) throw Error("No hay registro actual");
    return Row(columns_, rows_.at(pos_));
}

QList<Row> Query::rows() const
{
    QList<Row> out;
    out.reserve(rows_.size());
    for (const auto& r : rows_) out << Row(columns_, r);
    return out;
}

}  // namespace db
