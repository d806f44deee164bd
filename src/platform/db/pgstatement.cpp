#include <dlfcn.h>
#include <libpq-fe.h>

#include <QAtomicInt>
#include <QDateTime>
#include <QHash>
#include <QSqlDriver>
#include <QTimeZone>
#include <QVarLengthArray>
#include <charconv>
#include <cmath>

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statementcache.h"

namespace db {

namespace {

// The PostgreSQL client library is opened when the first PostgreSQL statement is prepared, not
// when the program starts: a workstation on SQLite never loads it, nor the TLS, directory and
// Kerberos libraries it brings (a tenth of a start). Qt's driver, which opened the connection,
// has loaded it already; this finds that same copy.
#define QUIMBO_FUNCIONES_PQ(X) \
    X(PQclear)                 \
    X(PQcmdTuples)             \
    X(PQerrorMessage)          \
    X(PQexec)                  \
    X(PQexecPrepared)          \
    X(PQgetResult)             \
    X(PQfname)                 \
    X(PQfreemem)               \
    X(PQftype)                 \
    X(PQgetisnull)             \
    X(PQgetlength)             \
    X(PQgetvalue)              \
    X(PQnfields)               \
    X(PQntuples)               \
    X(PQparameterStatus)       \
    X(PQprepare)               \
    X(PQresultErrorField)      \
    X(PQresultErrorMessage)    \
    X(PQresultStatus)          \
    X(PQsendQueryPrepared)     \
    X(PQstatus)                \
    X(PQunescapeBytea)

// Pipeline mode, in the client library since PostgreSQL 14: without it every statement waits
// for its answer.
#define QUIMBO_FUNCIONES_TUBERIA(X) \
    X(PQenterPipelineMode)          \
    X(PQexitPipelineMode)           \
    X(PQpipelineStatus)             \
    X(PQpipelineSync)

struct ClientePg {
#define X(f) decltype(&::f) f = nullptr;
    QUIMBO_FUNCIONES_PQ(X)
    QUIMBO_FUNCIONES_TUBERIA(X)
#undef X
    bool tuberia = false;
};

const ClientePg& pq()
{
    static const ClientePg cliente = [] {
        void* biblioteca = dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
        if (!biblioteca)
            throw Error("No se encontró la biblioteca cliente de PostgreSQL (libpq.so.5).");
        ClientePg c;
#define X(f)                                                       \
    c.f = reinterpret_cast<decltype(&::f)>(dlsym(biblioteca, #f)); \
    if (!c.f) throw Error("La biblioteca cliente de PostgreSQL (libpq.so.5) no tiene " #f ".");
        QUIMBO_FUNCIONES_PQ(X)
#undef X
#define X(f) c.f = reinterpret_cast<decltype(&::f)>(dlsym(biblioteca, #f));
        QUIMBO_FUNCIONES_TUBERIA(X)
#undef X
        c.tuberia = c.PQenterPipelineMode && c.PQexitPipelineMode && c.PQpipelineStatus &&
                    c.PQpipelineSync;
        return c;
    }();
    return cliente;
}

#undef QUIMBO_FUNCIONES_PQ
#undef QUIMBO_FUNCIONES_TUBERIA

// The value type of a column by the server's type number, as the Qt driver maps them (its list
// takes 2278 for the oid type, kept so both read alike).
int metaTypeOf(Oid tipo)
{
    switch (tipo) {
        case 16:
            return QMetaType::Bool;
        case 20:
            return QMetaType::LongLong;
        case 21:
        case 23:
        case 24:
        case 28:
        case 29:
        case 2278:
            return QMetaType::Int;
        case 700:
        case 701:
        case 1700:
            return QMetaType::Double;
        case 702:
        case 703:
        case 1082:
            return QMetaType::QDate;
        case 1083:
        case 1266:
            return QMetaType::QTime;
        case 1114:
        case 1184:
            return QMetaType::QDateTime;
        case 17:
            return QMetaType::QByteArray;
        default:
            return QMetaType::QString;
    }
}

// "?" placeholders outside quoted text and comments become PostgreSQL's "$1", "$2" ...
QByteArray numbered(const QString& sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    int n = 0;
    QChar comilla;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar ch = sql[i];
        if (!comilla.isNull()) {
            if (ch == comilla) comilla = QChar();
        } else if (ch == u'\'' || ch == u'"') {
            comilla = ch;
        } else if (ch == u'-' && i + 1 < sql.size() && sql[i + 1] == u'-') {
            const qsizetype fin = sql.indexOf(u'\n', i);
            const qsizetype hasta = fin < 0 ? sql.size() : fin;
            out += QStringView(sql).mid(i, hasta - i);
            i = hasta - 1;
            continue;
        } else if (ch == u'?') {
            out += u'$' + QString::number(++n);
            continue;
        }
        out += ch;
    }
    return out.toUtf8();
}

// The date and time a timestamp's text names, as one number ("yyyy-MM-dd", optionally followed
// by " hh:mm:ss" and up to six decimals of a second): two texts give the same number only when
// they name the same instant. False for any other spelling (an era, infinity, a zone).
bool claveMomento(const char* t, int n, qint64* clave)
{
    const auto digitos = [t](int desde, int cuantos, qint64* v) {
        for (int i = desde; i < desde + cuantos; ++i) {
            if (t[i] < '0' || t[i] > '9') return false;
            *v = *v * 10 + (t[i] - '0');
        }
        return true;
    };
    if (n != 10 && (n < 19 || n == 20 || n > 26)) return false;
    if (t[4] != '-' || t[7] != '-') return false;
    qint64 fecha = 0, hora = 0, minuto = 0, segundo = 0, micro = 0;
    if (!digitos(0, 4, &fecha) || !digitos(5, 2, &fecha) || !digitos(8, 2, &fecha)) return false;
    if (n > 10) {
        if (t[10] != ' ' || t[13] != ':' || t[16] != ':') return false;
        if (!digitos(11, 2, &hora) || !digitos(14, 2, &minuto) || !digitos(17, 2, &segundo))
            return false;
        if (n > 19) {
            if (t[19] != '.' || !digitos(20, n - 20, &micro)) return false;
            for (int i = n - 20; i < 6; ++i) micro *= 10;
        }
    }
    // Days apart by their yyyymmdd value, microseconds within the day: under 9.3e18 for any
    // year, so two instants never share a number.
    if (hora > 23 || minuto > 59 || segundo > 59) return false;
    constexpr qint64 kMicrosPorDia = 86400LL * 1000000;
    *clave = fecha * kMicrosPorDia + ((hora * 60 + minuto) * 60 + segundo) * 1000000 + micro;
    return true;
}

QSqlError pgError(PGconn* pg, PGresult* r, const char* what)
{
    QString detalle = QString::fromUtf8(r ? pq().PQresultErrorMessage(r) : "").trimmed();
    if (detalle.isEmpty()) detalle = QString::fromUtf8(pq().PQerrorMessage(pg)).trimmed();
    const char* codigo = r ? pq().PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    // A connection that broke leaves no state code: it is told as the server's connection lost.
    if (!codigo && pq().PQstatus(pg) == CONNECTION_BAD)
        return QSqlError(what, detalle, QSqlError::ConnectionError, QStringLiteral("08006"));
    return QSqlError(what, detalle, QSqlError::StatementError,
                     codigo ? QString::fromLatin1(codigo) : QString());
}

// A statement prepared on PostgreSQL's own connection under the Qt one, run with one message
// (bind and execute) and one answer. The Qt driver prepares with an SQL PREPARE and runs each
// time an EXECUTE whose values it writes into the text, which the server parses again, and
// reads rows one by one: the run cost twice the client's work of the engine's own client.
// Values are written and read as the Qt driver does (a test compares the two).
class PgStatement final : public PreparedStatement {
  public:
    PgStatement(QString sql, QStringList names, PGconn* pg, QByteArray name)
        : PreparedStatement(std::move(sql), std::move(names)), pg_(pg), name_(std::move(name))
    {
    }
    ~PgStatement() override
    {
        if (!abandoned_)
            pq().PQclear(pq().PQexec(pg_, QByteArray("DEALLOCATE " + name_).constData()));
    }
    void abandon() override { abandoned_ = true; }

    QSqlError run(const QVariantList& values, bool select, std::shared_ptr<const Columns>* columns,
                  QList<QVariantList>* rows, int* affected) override
    {
        Valores v(*this, values);
        PGresult* r = pq().PQexecPrepared(pg_, name_.constData(), v.n, v.punteros.data(),
                                          v.largos.data(), v.formatos.data(), 0);
        return take(r, select, columns, rows, affected);
    }

    QSqlError walk(const QVariantList& values, const std::function<void(const Cursor&)>& porFila,
                   std::shared_ptr<const Columns>* columns) override
    {
        Valores v(*this, values);
        PGresult* r = pq().PQexecPrepared(pg_, name_.constData(), v.n, v.punteros.data(),
                                          v.largos.data(), v.formatos.data(), 0);
        momentos_.clear();
        const ExecStatusType estado = pq().PQresultStatus(r);
        if (estado != PGRES_TUPLES_OK && estado != PGRES_COMMAND_OK) {
            const QSqlError e = pgError(pg_, r, "Unable to execute statement");
            pq().PQclear(r);
            return e;
        }
        // Freed however the walk ends.
        const std::unique_ptr<PGresult, void (*)(PGresult*)> libre(r, [](PGresult* x) {
            pq().PQclear(x);
        });
        if (!columns_) readColumns(r);
        *columns = columns_;
        CursorPg cursor(columns_, *this, r);
        const int filas = pq().PQntuples(r);
        for (cursor.fila = 0; cursor.fila < filas; ++cursor.fila) porFila(cursor);
        return {};
    }

    bool send(const QVariantList& values) override
    {
        if (!pq().tuberia) return false;
        if (pq().PQpipelineStatus(pg_) == PQ_PIPELINE_OFF && !pq().PQenterPipelineMode(pg_))
            return false;
        Valores v(*this, values);
        // A message that could not be sent shows as this statement's failure when the answers
        // are read.
        pq().PQsendQueryPrepared(pg_, name_.constData(), v.n, v.punteros.data(), v.largos.data(),
                                 v.formatos.data(), 0);
        return true;
    }

    QSqlError collect(bool select, std::shared_ptr<const Columns>* columns,
                      QList<QVariantList>* rows, int* affected) override
    {
        PGresult* r = pq().PQgetResult(pg_);
        const QSqlError e = take(r, select, columns, rows, affected);
        // Each statement's answer ends with an empty one.
        while (PGresult* resto = pq().PQgetResult(pg_)) pq().PQclear(resto);
        return e;
    }

  private:
    // One row of an answer, each value read from it when asked for.
    class CursorPg final : public Cursor {
      public:
        CursorPg(std::shared_ptr<const Columns> columns, PgStatement& st, PGresult* r)
            : Cursor(std::move(columns)), st_(st), r_(r)
        {
        }
        int fila = 0;

      protected:
        QVariant valueAt(int c) const override { return st_.value(r_, fila, c); }
        bool isNullAt(int c) const override { return pq().PQgetisnull(r_, fila, c); }
        QString strAt(int c) const override
        {
            if (st_.tipos_.at(c) != QMetaType::QString) return Cursor::strAt(c);
            if (pq().PQgetisnull(r_, fila, c)) return {};
            return st_.textOf(c, pq().PQgetvalue(r_, fila, c), pq().PQgetlength(r_, fila, c));
        }
        double dblAt(int c) const override
        {
            if (st_.tipos_.at(c) != QMetaType::Double) return Cursor::dblAt(c);
            if (pq().PQgetisnull(r_, fila, c)) return 0;
            bool ok = false;
            const double d = QByteArray::fromRawData(pq().PQgetvalue(r_, fila, c),
                                                     pq().PQgetlength(r_, fila, c))
                                 .toDouble(&ok);
            return ok ? d : Cursor::dblAt(c);
        }
        QDate dateAt(int c) const override
        {
            if (st_.tipos_.at(c) != QMetaType::QDate) return Cursor::dateAt(c);
            if (pq().PQgetisnull(r_, fila, c)) return {};
            // Exactly the date, as the server writes one: any other text is read as value() does.
            QDate d;
            const int largo = pq().PQgetlength(r_, fila, c);
            if (largo == 10 && isoDatePrefix(pq().PQgetvalue(r_, fila, c), largo, &d)) return d;
            return Cursor::dateAt(c);
        }

      private:
        PgStatement& st_;
        PGresult* r_;
    };

    // The values as the client library takes them: text, bytes as they are, null as null. The
    // texts are written one after another into one buffer, each ended by a NUL as the library
    // reads them: a statement of many rows allocates once, not once per value.
    struct Valores {
        Valores(PgStatement& st, const QVariantList& values)
            : n(static_cast<int>(values.size())), punteros(n), largos(n), formatos(n)
        {
            QVarLengthArray<qsizetype, 8> desde(n);
            for (int i = 0; i < n; ++i) {
                const QVariant& v = values.at(i);
                formatos[i] = 0;
                desde[i] = -1;
                punteros[i] = nullptr;
                largos[i] = 0;
                if (isNullValue(v)) continue;
                if (v.typeId() == QMetaType::QByteArray) {
                    // Bytes go as they are, not as text; values outlives this.
                    const QByteArray* b = static_cast<const QByteArray*>(v.constData());
                    punteros[i] = b->constData();
                    largos[i] = static_cast<int>(b->size());
                    formatos[i] = 1;
                    continue;
                }
                desde[i] = textos.size();
                st.appendText(v, textos);
                largos[i] = static_cast<int>(textos.size() - desde[i]);
                textos.append('\0');
            }
            // Pointed at once the buffer is whole: it moves while it grows.
            for (int i = 0; i < n; ++i)
                if (desde[i] >= 0) punteros[i] = textos.constData() + desde[i];
        }
        int n;
        QByteArray textos;
        QVarLengthArray<const char*, 8> punteros;
        QVarLengthArray<int, 8> largos;
        QVarLengthArray<int, 8> formatos;
    };

    // Reads one answer and frees it.
    QSqlError take(PGresult* r, bool select, std::shared_ptr<const Columns>* columns,
                   QList<QVariantList>* rows, int* affected)
    {
        // Decoded for this result only: the workstation's clock may change between runs.
        momentos_.clear();
        const ExecStatusType estado = pq().PQresultStatus(r);
        if (estado != PGRES_TUPLES_OK && estado != PGRES_COMMAND_OK) {
            const QSqlError e = pgError(pg_, r, "Unable to execute statement");
            pq().PQclear(r);
            return e;
        }
        if (select || estado == PGRES_TUPLES_OK) {
            // A prepared statement's columns stay as they were first read: the server refuses
            // to run one whose columns changed.
            if (!columns_) readColumns(r);
            *columns = columns_;
            const int filas = pq().PQntuples(r);
            const int count = pq().PQnfields(r);
            rows->reserve(filas);
            for (int f = 0; f < filas; ++f) {
                QVariantList fila;
                fila.reserve(count);
                for (int c = 0; c < count; ++c) fila << value(r, f, c);
                rows->append(std::move(fila));
            }
        }
        if (affected) *affected = QByteArray(pq().PQcmdTuples(r)).toInt();
        pq().PQclear(r);
        return {};
    }

    void readColumns(PGresult* r)
    {
        QStringList nombres;
        tipos_.clear();
        for (int c = 0; c < pq().PQnfields(r); ++c) {
            nombres << QString::fromUtf8(pq().PQfname(r, c));
            tipos_ << metaTypeOf(pq().PQftype(r, c));
        }
        last_.assign(tipos_.size(), QString());
        columns_ = std::make_shared<const Columns>(nombres, tipos_);
    }

    // text(v) appended to out, without a text of its own for the commonest values.
    void appendText(const QVariant& v, QByteArray& out)
    {
        switch (v.typeId()) {
            case QMetaType::QString:
                appendUtf8(*static_cast<const QString*>(v.constData()), out);
                return;
            case QMetaType::Int:
            case QMetaType::Short:
            case QMetaType::Long:
            case QMetaType::LongLong: {
                char cifras[24];
                const auto r = std::to_chars(cifras, cifras + sizeof cifras, v.toLongLong());
                out.append(cifras, r.ptr - cifras);
                return;
            }
            case QMetaType::Double:
            case QMetaType::Float: {
                const double d = v.toDouble();
                if (qIsNaN(d) || qIsInf(d)) break;
                // A whole number under 1e5 is its digits; from there the shortest text may take
                // an exponent ("9e+05"), which Qt writes.
                if (std::fabs(d) < 1e5 && d == std::trunc(d)) {
                    char cifras[8];
                    const auto r = std::to_chars(cifras, cifras + sizeof cifras,
                                                 static_cast<qint64>(d));
                    out.append(cifras, r.ptr - cifras);
                    return;
                }
                appendUtf8(QString::number(d, 'g', QLocale::FloatingPointShortest), out);
                return;
            }
            case QMetaType::QDate: {
                // "yyyy-MM-dd" as toString(Qt::ISODate) writes a date of years 1 to 9999,
                // without its formatted print.
                const QDate f = *static_cast<const QDate*>(v.constData());
                const int a = f.isValid() ? f.year() : 0;
                if (a < 1 || a > 9999) {
                    appendUtf8(f.toString(Qt::ISODate), out);
                    return;
                }
                const int m = f.month(), dia = f.day();
                const char texto[10] = {char('0' + a / 1000),     char('0' + a / 100 % 10),
                                        char('0' + a / 10 % 10),  char('0' + a % 10),
                                        '-',                      char('0' + m / 10),
                                        char('0' + m % 10),       '-',
                                        char('0' + dia / 10),     char('0' + dia % 10)};
                out.append(texto, sizeof texto);
                return;
            }
            default:
                break;
        }
        out.append(text(v));
    }

    // A text in UTF-8 as toUtf8() writes it; plain ASCII, nearly every value, copied as it is.
    static void appendUtf8(const QString& s, QByteArray& out)
    {
        const qsizetype n = s.size();
        const QChar* u = s.constData();
        qsizetype k = 0;
        while (k < n && u[k].unicode() < 0x80) ++k;
        if (k < n) {
            out.append(s.toUtf8());
            return;
        }
        const qsizetype desde = out.size();
        out.resize(desde + n);
        char* p = out.data() + desde;
        for (qsizetype i = 0; i < n; ++i) p[i] = static_cast<char>(u[i].unicode());
    }

    QByteArray text(const QVariant& v)
    {
        switch (v.typeId()) {
            case QMetaType::QString:
                return static_cast<const QString*>(v.constData())->toUtf8();
            case QMetaType::Double:
            case QMetaType::Float: {
                const double d = v.toDouble();
                if (qIsNaN(d)) return "NaN";
                if (qIsInf(d)) return d < 0 ? "-Infinity" : "Infinity";
                return QString::number(d, 'g', QLocale::FloatingPointShortest).toLatin1();
            }
            case QMetaType::Int:
            case QMetaType::Short:
            case QMetaType::Long:
            case QMetaType::LongLong:
                return QByteArray::number(v.toLongLong());
            case QMetaType::UInt:
            case QMetaType::UShort:
            case QMetaType::ULong:
            case QMetaType::ULongLong:
                return QByteArray::number(v.toULongLong());
            case QMetaType::Bool:
                return v.toBool() ? "true" : "false";
            case QMetaType::QDate:
                return v.toDate().toString(Qt::ISODate).toLatin1();
            case QMetaType::QTime:
                return v.toTime().toString(u"hh:mm:ss.zzz").toLatin1();
            case QMetaType::QDateTime:
                return serverClock(v.toDateTime());
            default:
                return v.toString().toUtf8();
        }
    }

    // The Qt driver sends a date and time as the instant it is, which the server turns into
    // its own time zone's clock for a column without zone: that clock, written here.
    QByteArray serverClock(const QDateTime& dt)
    {
        const char* zona = pq().PQparameterStatus(pg_, "TimeZone");
        if (zona && zonaNombre_ != zona) {
            zonaNombre_ = zona;
            zona_ = QTimeZone(zonaNombre_);
        }
        const QDateTime reloj = zona_.isValid() ? dt.toTimeZone(zona_) : dt;
        return reloj.toString(u"yyyy-MM-dd hh:mm:ss.zzz").toLatin1();
    }

    QVariant value(PGresult* r, int f, int c)
    {
        const int tipo = tipos_.at(c);
        if (pq().PQgetisnull(r, f, c)) return QVariant(QMetaType(tipo));
        const char* val = pq().PQgetvalue(r, f, c);
        const int largo = pq().PQgetlength(r, f, c);
        switch (tipo) {
            case QMetaType::Bool:
                return QVariant(val[0] == 't');
            case QMetaType::LongLong: {
                const QByteArray numero = QByteArray::fromRawData(val, largo);
                if (val[0] == '-') return QVariant(numero.toLongLong());
                return QVariant(numero.toULongLong());
            }
            case QMetaType::Int:
                return QVariant(QByteArray::fromRawData(val, largo).toInt());
            case QMetaType::Double: {
                bool ok = false;
                const double d = QByteArray::fromRawData(val, largo).toDouble(&ok);
                if (ok) return d;
                if (qstricmp(val, "NaN") == 0) return qQNaN();
                if (qstricmp(val, "Infinity") == 0) return qInf();
                if (qstricmp(val, "-Infinity") == 0) return -qInf();
                return QVariant();
            }
            case QMetaType::QDate:
                return QDate::fromString(QString::fromLatin1(val, largo), Qt::ISODate);
            case QMetaType::QTime:
                return QTime::fromString(QString::fromLatin1(val, largo), Qt::ISODate);
            case QMetaType::QDateTime:
                return momento(c, val, largo);
            case QMetaType::QByteArray: {
                size_t n = 0;
                unsigned char* datos =
                    pq().PQunescapeBytea(reinterpret_cast<const unsigned char*>(val), &n);
                QByteArray ba(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(n));
                pq().PQfreemem(datos);
                return ba;
            }
            default:
                return text(c, val, largo);
        }
    }

    // Text repeats from row to row and from run to run (codes, "S"/"N" flags): a value equal
    // to the column's previous one shares its text instead of being decoded and allocated
    // again.
    QVariant text(int c, const char* bytes, int n) { return textOf(c, bytes, n); }
    QString textOf(int c, const char* bytes, int n)
    {
        if (n == 0) return QStringLiteral("");  // empty, not null
        QString& anterior = last_[c];
        if (anterior.size() == n) {
            const QChar* ch = anterior.constData();
            int k = 0;
            while (k < n && static_cast<uchar>(bytes[k]) < 0x80 &&
                   ch[k].unicode() == static_cast<uchar>(bytes[k]))
                ++k;
            if (k == n) return anterior;
        }
        anterior = QString::fromUtf8(bytes, n);
        return anterior;
    }

    // A result's dates repeat (a month's documents fall on a few dozen days, each due date is
    // shared by many rows), and turning a text into the workstation's clock costs far more than
    // the rest of a row: each column keeps what it already decoded, found by the instant the
    // text names.
    QVariant momento(int c, const char* val, int largo)
    {
        const auto decodificar = [&] {
            return QVariant(QDateTime::fromString(QString::fromLatin1(val, largo), Qt::ISODate));
        };
        qint64 clave = 0;
        if (!claveMomento(val, largo, &clave)) return decodificar();
        if (momentos_.size() <= c) momentos_.resize(c + 1);
        QHash<qint64, QVariant>& vistos = momentos_[c];
        const auto it = vistos.constFind(clave);
        if (it != vistos.cend()) return *it;
        // Instants all different (the moments rows were written) would only fill it.
        constexpr qsizetype kMomentosPorColumna = 4096;
        if (vistos.size() >= kMomentosPorColumna) vistos.clear();
        return *vistos.insert(clave, decodificar());
    }

    PGconn* pg_;
    QByteArray name_;
    bool abandoned_ = false;
    std::shared_ptr<const Columns> columns_;
    QList<int> tipos_;
    std::vector<QString> last_;                // each column's last text
    QList<QHash<qint64, QVariant>> momentos_;  // each timestamp column's decoded values
    QByteArray zonaNombre_;
    QTimeZone zona_;
};

PGconn* pgHandle(Connection& c)
{
    // The Qt driver hands out libpq's connection under its struct's name.
    const QVariant v = c.handle().driver()->handle();
    if (qstrcmp(v.typeName(), "pg_conn*") != 0 && qstrcmp(v.typeName(), "PGconn*") != 0)
        return nullptr;
    return *static_cast<PGconn* const*>(v.constData());
}

}  // namespace

std::unique_ptr<PreparedStatement> prepareOnPostgres(Connection& c, QString& sql,
                                                     QStringList& names)
{
    PGconn* pg = pgHandle(c);
    if (!pg) return nullptr;
    static QAtomicInt contador;
    const QByteArray nombre = "quimbo_" + QByteArray::number(contador.fetchAndAddRelaxed(1) + 1);
    PGresult* r = pq().PQprepare(pg, nombre.constData(), numbered(sql).constData(),
                                 static_cast<int>(names.size()), nullptr);
    if (pq().PQresultStatus(r) != PGRES_COMMAND_OK) {
        const QSqlError e = pgError(pg, r, "Unable to prepare statement");
        pq().PQclear(r);
        throw engineError(c.dialect(), e, sql);
    }
    pq().PQclear(r);
    return std::make_unique<PgStatement>(std::move(sql), std::move(names), pg, nombre);
}

QSqlError syncPipelineOnPostgres(Connection& c)
{
    PGconn* pg = pgHandle(c);
    if (pg && pq().PQpipelineSync(pg)) return {};
    return pgError(pg, nullptr, "Unable to send statements");
}

QSqlError endPipelineOnPostgres(Connection& c)
{
    PGconn* pg = pgHandle(c);
    if (!pg) return {};
    QSqlError e;
    // The answers were read, one per statement sent; what follows is the synchronization's.
    while (PGresult* r = pq().PQgetResult(pg)) {
        const ExecStatusType estado = pq().PQresultStatus(r);
        if (estado == PGRES_FATAL_ERROR && !e.isValid())
            e = pgError(pg, r, "Unable to execute statement");
        pq().PQclear(r);
        if (estado == PGRES_PIPELINE_SYNC) break;
    }
    if (!pq().PQexitPipelineMode(pg)) {
        // Whatever is left unread goes before the connection serves single statements again.
        while (PGresult* r = pq().PQgetResult(pg)) pq().PQclear(r);
        if (!pq().PQexitPipelineMode(pg) && !e.isValid())
            e = pgError(pg, nullptr, "Unable to end statements sent together");
    }
    return e;
}

}  // namespace db
