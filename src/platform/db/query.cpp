#include "platform/db/query.h"

#include <QRegularExpression>
#include <QSqlError>
#include <algorithm>
#include <cmath>

#include "platform/db/escalas.h"
#include "platform/db/statementcache.h"

namespace db {

Columns::Columns(QStringList names, QList<int> types)
    : names_(std::move(names)), types_(std::move(types))
{
    for (int i = 0; i < names_.size(); ++i) index_.insert(names_[i].toLower(), i);
}

int Columns::indexOf(const QString& name) const
{
    // Names are nearly always asked for as they are kept, in lower case: found without making
    // a lower-case copy first.
    const auto it = index_.constFind(name);
    if (it != index_.cend()) return *it;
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
    if (i < 0) throw missingColumnError(column);
    return values_.at(i);
}

bool Row::isNull(const QString& column) const
{
    return value(column).isNull();
}

QString Row::str(const QString& column) const
{
    return variantToText(value(column));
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

int Row::indexOf(const QString& column) const
{
    const int i = columns_ ? columns_->indexOf(column) : -1;
    if (i < 0) throw missingColumnError(column);
    return i;
}

QString Row::str(int i) const
{
    return variantToText(values_.at(i));
}

QDate Row::date(int i) const
{
    return variantToDate(values_.at(i));
}

QStringList Row::columnNames() const
{
    return columns_ ? columns_->names() : QStringList();
}

int Cursor::indexOf(const QString& column) const
{
    const int i = columns_->indexOf(column);
    if (i < 0) throw missingColumnError(column);
    return i;
}

Row Cursor::row() const
{
    const int n = static_cast<int>(columns_->names().size());
    QVariantList valores(n);
    for (int i = 0; i < n; ++i) valores[i] = valueAt(i);
    return Row(columns_, std::move(valores));
}

QString Cursor::strAt(int i) const
{
    return variantToText(valueAt(i));
}

qint64 Cursor::integerAt(int i) const
{
    return variantToInteger(valueAt(i));
}

QDate Cursor::dateAt(int i) const
{
    return variantToDate(valueAt(i));
}

QString variantToText(const QVariant& v)
{
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

bool isoDatePrefix(const char* t, int n, QDate* date)
{
    if (n < 10 || t[4] != '-' || t[7] != '-') return false;
    int partes[3] = {};
    const int desde[3] = {0, 5, 8}, largo[3] = {4, 2, 2};
    for (int k = 0; k < 3; ++k)
        for (int i = desde[k]; i < desde[k] + largo[k]; ++i) {
            if (t[i] < '0' || t[i] > '9') return false;
            partes[k] = partes[k] * 10 + (t[i] - '0');
        }
    *date = QDate(partes[0], partes[1], partes[2]);
    return true;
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

namespace {

// Whether the character may start what recorrerMarcas treats apart: a quote, a comment, a cast
// or a placeholder ("?" only when those are asked for).
template <bool posicionales>
inline bool especial(QChar c)
{
    const char16_t u = c.unicode();
    return u == '\'' || u == '"' || u == '-' || u == ':' || (posicionales && u == '?');
}

// Walks a statement's text into out: quoted text, quoted names, comments and "::" casts as they
// are, each placeholder (":name", its name lower-cased, or "?", named "") handed to
// porMarca with its text, to append what stands for it. The text between them is copied a run
// at a time: a document's lines are thousands of characters a statement. Without posicionales
// each "?" is copied as text.
template <bool posicionales = true, class PorMarca>
void recorrerMarcas(const QString& sql, QString& out, PorMarca&& porMarca)
{
    out.reserve(out.size() + sql.size());
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (!especial<posicionales>(c)) {
            qsizetype j = i + 1;
            while (j < n && !especial<posicionales>(sql[j])) ++j;
            out.append(sql.constData() + i, j - i);
            i = j - 1;
            continue;
        }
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
            const QStringView nombre = QStringView(sql).mid(i + 1, j - i - 1);
            const QStringView marca = QStringView(sql).mid(i, j - i);
            // Names are written in lower case: only another one is copied to be lowered.
            bool minuscula = true;
            for (const QChar x : nombre) minuscula = minuscula && !x.isUpper();
            if (minuscula) {
                porMarca(nombre, marca);
            } else {
                const QString bajo = nombre.toString().toLower();
                porMarca(QStringView(bajo), marca);
            }
            i = j - 1;
            continue;
        }
        if (posicionales && c == '?') {
            porMarca(QStringView(), QStringView(sql).mid(i, 1));
            continue;
        }
        out += c;
    }
}

// Where the statement's leading "with" (or "with recursive") and the space after it end; -1
// when it does not begin so.
qsizetype finDeWith(const QString& t)
{
    const qsizetype n = t.size();
    qsizetype i = 0;
    while (i < n && t[i].isSpace()) ++i;
    if (QStringView(t).mid(i, 4).compare(u"with", Qt::CaseInsensitive) != 0) return -1;
    i += 4;
    qsizetype j = i;
    while (j < n && t[j].isSpace()) ++j;
    if (j > i && QStringView(t).mid(j, 9).compare(u"recursive", Qt::CaseInsensitive) == 0 &&
        j + 9 < n && t[j + 9].isSpace())
        return j + 10;
    return i < n && t[i].isSpace() ? i + 1 : -1;
}

}  // namespace

QString positionalSql(const QString& sql, QStringList* names)
{
    QString out;
    recorrerMarcas(sql, out, [&](QStringView nombre, QStringView) {
        names->append(nombre.toString());
        out += '?';
    });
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
    positional_.clear();
    enServidor_ = false;
    posicionalEnServidor_ = false;
    rows_.clear();
    columns_.reset();
    pos_ = 0;
    return *this;
}

namespace {

bool esValorEnServidor(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<ValorEnServidor>();
}

}  // namespace

Query& Query::bind(const QString& name, const QVariant& value)
{
    if (esValorEnServidor(value)) enServidor_ = true;
    // Appended without a search: a name bound again is found from the end, the latest value
    // winning, and run() drops the older copies. Names are nearly always written in lower case
    // already: those are kept as they are, without a pass through the case tables.
    bool minusculas = true;
    for (const QChar ch : name) {
        const char16_t u = ch.unicode();
        if ((u >= 'A' && u <= 'Z') || u >= 0x80) {
            minusculas = false;
            break;
        }
    }
    params_.append({minusculas ? name : name.toLower(), value});
    return *this;
}

Query& Query::bindNext(const QVariant& value)
{
    if (esValorEnServidor(value)) enServidor_ = posicionalEnServidor_ = true;
    positional_.append(value);
    return *this;
}

void Query::expandirValoresEnServidor()
{
    enServidor_ = false;
    const auto enlazado = [this](QStringView nombre) -> const QVariant* {
        for (qsizetype i = params_.size() - 1; i >= 0; --i)
            if (params_[i].first == nombre) return &params_[i].second;
        return nullptr;
    };
    // Each place of the text a value the server works out goes, found in one pass; written once
    // it is known how many places each expression has.
    struct Lugar {
        qsizetype en = 0;  // in out
        ValorEnServidor valor;
    };
    QList<Lugar> lugares;
    QHash<QString, int> veces;
    QString out;
    // Values bound by position stay as they are unless one of them is worked out by the server
    // (the hundreds of a document's lines usually are not).
    const bool posicionalEnServidor = posicionalEnServidor_;
    posicionalEnServidor_ = false;
    QVariantList posicionales;
    qsizetype siguiente = 0;
    const auto porMarca = [&](QStringView nombre, QStringView marca) {
        const QVariant* v = nullptr;
        if (nombre.isEmpty()) {
            if (siguiente < positional_.size()) v = &positional_[siguiente++];
            if (v && !esValorEnServidor(*v)) posicionales << *v;
        } else {
            v = enlazado(nombre);
        }
        if (!v || !esValorEnServidor(*v)) {
            out += marca;
            return;
        }
        lugares.append({out.size(), v->value<ValorEnServidor>()});
        ++veces[lugares.last().valor.sql];
    };
    // Without such a value the positional marks are copied as text.
    if (posicionalEnServidor)
        recorrerMarcas<true>(text(), out, porMarca);
    else
        recorrerMarcas<false>(text(), out, porMarca);
    if (posicionalEnServidor)
        for (; siguiente < positional_.size(); ++siguiente) posicionales << positional_[siguiente];
    // An expression in several places (a document's number in each of its lines) is worked out
    // once, in a part of the statement's "with" that those places read, not once per row; its
    // expression then gives its own type (the number's, a cast's), not the column's.
    QHash<QString, QString> partes;  // expression -> the name of its part
    QStringList conParte;
    QList<QPair<QString, QVariant>> suyos;
    QString texto;
    texto.reserve(out.size() + lugares.size() * 40);
    qsizetype desde = 0;
    for (const Lugar& l : std::as_const(lugares)) {
        texto += QStringView(out).mid(desde, l.en - desde);
        desde = l.en;
        if (veces.value(l.valor.sql) < 2) {
            texto += '(' + l.valor.sql + ')';
            suyos += l.valor.valores;
            continue;
        }
        auto it = partes.constFind(l.valor.sql);
        if (it == partes.cend()) {
            it = partes.insert(l.valor.sql,
                               "valor_servidor_" + QString::number(partes.size() + 1));
            conParte << *it + " as (select (" + l.valor.sql + ") as valor)";
            suyos += l.valor.valores;
        }
        texto += "(select valor from " + *it + ')';
    }
    texto += QStringView(out).mid(desde);
    if (!conParte.isEmpty()) {
        // Its parts go first in the statement's own "with", when it has one.
        const qsizetype fin = finDeWith(texto);
        const QString partesWith = conParte.join(", ");
        if (fin >= 0)
            texto = texto.left(fin) + partesWith + ", " + texto.mid(fin);
        else
            texto = "with " + partesWith + ' ' + texto;
    }
    lines_ = QStringList{texto};
    if (posicionalEnServidor) positional_ = std::move(posicionales);
    for (const auto& [nombre, valor] : suyos) bind(nombre, valor);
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

void Query::send()
{
    if (!c_.sendingWithoutWait()) {
        exec();
        return;
    }
    run(false, nullptr, true);
}

Query& Query::openLater()
{
    run(true, nullptr, c_.sendingWithoutWait(), true);
    return *this;
}

void Query::execLater(int* affected)
{
    run(false, affected, c_.sendingWithoutWait(), true);
}

namespace {

// What a working session repeats: kept prepared for the next run. Anything else (a table
// created or altered, a session setting, the administrator's free SQL) runs prepared once, and
// the kept ones are dropped after it: it may have changed what they read.
bool reusable(const QString& sql)
{
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        if (sql[i].isSpace()) {
            ++i;
        } else if (sql[i] == '-' && i + 1 < n && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n') ++i;
        } else {
            break;
        }
    }
    qsizetype j = i;
    while (j < n && sql[j].isLetter()) ++j;
    static const QStringList palabras = {"select", "insert", "update", "delete", "with", "values"};
    const QStringView palabra = QStringView(sql).mid(i, j - i);
    for (const QString& p : palabras)
        if (palabra.compare(p, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// An amount goes to its column at the column's decimals, on both engines alike.
void atScales(const PreparedStatement& st, QVariantList& bound)
{
    const QList<int>& scales = st.scales();
    for (qsizetype i = 0; i < scales.size() && i < bound.size(); ++i)
        if (scales[i] >= 0) bound[i] = valueAtScale(bound[i], scales[i]);
}

}  // namespace

bool staleOnServer(const QSqlError& e)
{
    const QString code = e.nativeErrorCode();
    return code == "0A000" || code == "26000";
}

QVariantList Query::boundValues(const QStringList& names)
{
    // A few values are found by walking them; the hundreds of a multi-row insert through an
    // index built once, so that binding and finding stay linear in their number.
    constexpr qsizetype kBusquedaLineal = 16;
    QHash<QString, qsizetype> indice;
    if (params_.size() > kBusquedaLineal) {
        indice.reserve(params_.size());
        for (qsizetype i = 0; i < params_.size(); ++i) indice.insert(params_[i].first, i);
        if (indice.size() < params_.size()) {
            // Names bound more than once: only the latest value of each is kept.
            QVarLengthArray<QPair<QString, QVariant>, 8> unicos;
            unicos.reserve(indice.size());
            for (qsizetype i = 0; i < params_.size(); ++i)
                if (indice.value(params_[i].first) == i) unicos.append(params_[i]);
            params_ = std::move(unicos);
            indice.clear();
            for (qsizetype i = 0; i < params_.size(); ++i) indice.insert(params_[i].first, i);
        }
    }
    QVariantList bound;
    bound.reserve(names.size());
    qsizetype siguiente = 0;  // the next value bound by position
    for (const QString& name : names) {
        const QVariant* it = nullptr;
        if (name.isEmpty()) {
            // A "?" with no value left goes unbound: the engine refuses the count, as it refused
            // a stray "?" of a text that binds none.
            if (siguiente >= positional_.size()) continue;
            it = &positional_[siguiente++];
        } else if (params_.size() > kBusquedaLineal) {
            const auto encontrado = indice.constFind(name);
            if (encontrado != indice.cend()) it = &params_[*encontrado].second;
        } else {
            for (qsizetype i = params_.size() - 1; i >= 0; --i)
                if (params_[i].first == name) {
                    it = &params_[i].second;
                    break;
                }
        }
        if (!it) throw Error("Parámetro sin valor: " + name);
        // Every value typed or pasted reaches the engines here. A NUL cuts SQLite's text short
        // (a search would find rows it must not) and breaks PostgreSQL's statement, and no other
        // control character belongs in a code or a search either: refused before anything runs.
        if (it->typeId() == QMetaType::QString && hasControlCharacter(it->toString()))
            throw Error(controlCharacterText());
        bound << *it;
    }
    if (siguiente < positional_.size())
        throw Error("Valores de más para la sentencia: " + QString::number(positional_.size()) +
                    " dados, " + QString::number(siguiente) + " usados");
    return bound;
}

void Query::run(bool select, int* affected, bool sinEsperar, bool conRespuesta)
{
    if (enServidor_) expandirValoresEnServidor();
    const QString texto = lines_.size() == 1 ? lines_.first() : text();
    StatementCache& cache = c_.statementCache();
    // A kept statement implies an open connection: closing drops them all.
    PreparedStatement* st = cache.find(texto);
    const bool keep = st || reusable(texto);
    QStringList parsedNames;
    QString parsedSql;
    if (!st) parsedSql = positionalSql(texto, &parsedNames);
    const QStringList& names = st ? st->names() : parsedNames;

    QVariantList bound = boundValues(names);

    std::unique_ptr<PreparedStatement> once;  // a statement run once and not kept
    if (!st) {
        // Preparing waits for the server: what was sent without waiting is read first.
        c_.flushPending();
        auto nuevo = PreparedStatement::prepare(c_, parsedSql, parsedNames);
        if (keep) {
            st = &cache.add(texto, std::move(nuevo));
        } else {
            once = std::move(nuevo);
            st = once.get();
        }
    }

    atScales(*st, bound);

    rows_.clear();
    pos_ = 0;
    if ((sinEsperar || c_.hasPending()) && keep) {
        // Sent behind the writes that did not wait, and read with them when it needs an answer.
        if (st->send(bound)) {
            c_.countStatement();
            if (sinEsperar)
                c_.addPending(texto, st,
                              conRespuesta ? Respuesta{select, select ? &columns_ : nullptr,
                                                       select ? &rows_ : nullptr, affected}
                                           : Respuesta{});
            else
                c_.sendLast(texto, st, {select, &columns_, &rows_, affected});
            return;
        }
    }
    c_.flushPending();
    c_.countStatement();
    QSqlError e = st->run(bound, select, &columns_, &rows_, affected);
    if (e.isValid() && keep && c_.dialect().isPostgres() && staleOnServer(e)) {
        rows_.clear();
        if (c_.inTransaction()) {
            // Freed once the transaction ends: a failed transaction refuses the DEALLOCATE.
            cache.remove(texto, true);
        } else {
            // Prepared again and run once more: another workstation that added a column does
            // not make this one fail.
            QString sql = st->sql();
            QStringList sqlNames = st->names();
            cache.remove(texto);
            st = &cache.add(texto,
                            PreparedStatement::prepare(c_, std::move(sql), std::move(sqlNames)));
            c_.countStatement();
            e = st->run(bound, select, &columns_, &rows_, affected);
        }
    }
    // Any other failure leaves the statement prepared: both engines keep it usable.
    if (e.isValid()) {
        rows_.clear();
        c_.checkDamage(e);
        throw engineError(c_.dialect(), e, st->sql());
    }
    if (!keep) cache.clear();
}

qsizetype Query::forEach(const std::function<void(const Cursor&)>& porFila)
{
    if (enServidor_) expandirValoresEnServidor();
    const QString texto = lines_.size() == 1 ? lines_.first() : text();
    StatementCache& cache = c_.statementCache();
    // Walked out of the cache: a statement run from inside the walk (a lookup per row) that has
    // this text prepares one of its own, and nothing it runs can drop this one meanwhile.
    std::unique_ptr<PreparedStatement> st = cache.take(texto);
    const bool keep = st || reusable(texto);
    struct Devolver {
        Connection& c;
        const QString& texto;
        std::unique_ptr<PreparedStatement>& st;
        bool keep;
        ~Devolver()
        {
            if (!st) return;
            if (!c.isOpen()) {
                st->abandon();  // its session went with the connection
            } else if (keep) {
                c.statementCache().add(texto, std::move(st));
            }
        }
    } devolver{c_, texto, st, keep};

    QStringList parsedNames;
    QString parsedSql;
    if (!st) parsedSql = positionalSql(texto, &parsedNames);
    QVariantList bound = boundValues(st ? st->names() : parsedNames);
    c_.flushPending();
    if (!st) st = PreparedStatement::prepare(c_, parsedSql, parsedNames);
    atScales(*st, bound);

    rows_.clear();
    columns_.reset();
    pos_ = 0;
    qsizetype n = 0;
    const auto contar = [&](const Cursor& fila) {
        ++n;
        porFila(fila);
    };
    c_.countStatement();
    QSqlError e = st->walk(bound, contar, &columns_);
    if (e.isValid() && n == 0 && keep && c_.dialect().isPostgres() && staleOnServer(e)) {
        if (c_.inTransaction()) {
            // Freed once the transaction ends: a failed transaction refuses the DEALLOCATE.
            cache.retire(std::move(st));
        } else {
            // Prepared again and run once more, as open() does.
            QString sql = st->sql();
            QStringList sqlNames = st->names();
            st.reset();
            st = PreparedStatement::prepare(c_, std::move(sql), std::move(sqlNames));
            c_.countStatement();
            e = st->walk(bound, contar, &columns_);
        }
    }
    if (e.isValid()) {
        c_.checkDamage(e);
        throw engineError(c_.dialect(), e, st ? st->sql() : texto);
    }
    if (!keep) {
        cache.clear();
        st.reset();
    }
    return n;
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
