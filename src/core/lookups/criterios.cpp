/*
 * Builds one select statement from the pieces a report screen supplies and hands out the query
 * that runs it. Values are bound on q_ as each condition arrives, while the select, from, where,
 * group and order texts wait in their members until texto() joins them. Generated parameters take
 * their names from parametro(), so filters can be mixed and repeated without a clash. consulta()
 * or planSqlite() puts the text into the query once and sets armada_, so every piece must be added
 * before that. Two free helpers split a typed list of codes and create the reports' folder.
 */
#include "core/lookups/criterios.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <cmath>

#include "core/lookups/contiene.h"
#include "platform/db/error.h"
#include "platform/db/limites.h"
#include "platform/db/query.h"
#include "platform/system/system.h"
#include "platform/ui/numeros.h"

// The set tells whether a code was already taken while the list keeps the order typed: "A1", a
// blank line, " A1 " and "B2" give A1, B2. Letter case counts, so a1 and A1 both stay.
QStringList CodigosPorLinea(const QString& texto)
{
    QStringList codigos;
    QSet<QString> vistos;
    for (const QString& linea : texto.split(QRegularExpression("[\r\n]+"))) {
        const QString c = linea.trimmed();
        if (c.isEmpty() || vistos.contains(c)) continue;
        vistos.insert(c);
        codigos << c;
    }
    return codigos;
}

CriteriosReporte::CriteriosReporte(db::Connection& c, const QString& columnaCompania,
                                   const QString& compania)
    : c_(c), q_(std::make_unique<db::Query>(c))
{
    if (columnaCompania.isEmpty()) return;
    where_ << columnaCompania + " = :cia_codigo";
    q_->bind("cia_codigo", compania);
}

CriteriosReporte::~CriteriosReporte() = default;

// Gives c1, c2, c3 and so on, no name twice in one object. Names passed to bind() must not take
// that form, nor be cia_codigo when a company column was given.
QString CriteriosReporte::parametro()
{
    return QStringLiteral("c%1").arg(++siguiente_);
}

void CriteriosReporte::condicion(const QString& texto)
{
    where_ << texto;
}

CriteriosReporte& CriteriosReporte::select(const QString& texto)
{
    select_ << texto;
    return *this;
}

CriteriosReporte& CriteriosReporte::from(const QString& item)
{
    from_ << item;
    return *this;
}

CriteriosReporte& CriteriosReporte::where(const QString& condicion)
{
    where_ << condicion;
    return *this;
}

CriteriosReporte& CriteriosReporte::whereSi(bool cuando, const QString& condicion)
{
    if (cuando) where_ << condicion;
    return *this;
}

CriteriosReporte& CriteriosReporte::bind(const QString& nombre, const QVariant& valor)
{
    q_->bind(nombre, valor);
    return *this;
}

CriteriosReporte& CriteriosReporte::igual(const QString& columna, const QString& texto)
{
    const QString v = texto.trimmed();
    if (v.isEmpty()) return *this;
    const QString p = parametro();
    condicion(columna + " = :" + p);
    q_->bind(p, v);
    return *this;
}

CriteriosReporte& CriteriosReporte::rango(const QString& columna, const QString& desde,
                                          const QString& hasta)
{
    const QString d = desde.trimmed(), h = hasta.trimmed();
    if (!d.isEmpty()) {
        const QString p = parametro();
        condicion(columna + " >= :" + p);
        q_->bind(p, d);
    }
    if (!h.isEmpty()) {
        const QString p = parametro();
        condicion(columna + " <= :" + p);
        q_->bind(p, h);
    }
    return *this;
}

CriteriosReporte& CriteriosReporte::rangoNumeros(const QString& columna, const QString& desde,
                                                 const QString& hasta, bool soloPositivos)
{
    // A whole-number column holds nothing beyond its range, and the server refuses a value
    // it cannot hold: a bound past the range leaves every row in or none, and a bound with
    // decimals is taken to the whole numbers it lets through.
    const db::ColumnLimits limites = db::columnLimits({}, columna.mid(columna.lastIndexOf('.') + 1));
    auto cota = [&](const QString& texto, bool inferior) {
        // A blank bound leaves before the number is read, so an empty field is not reported as a
        // wrong number.
        if (texto.trimmed().isEmpty()) return;
        bool ok = false;
        const double v = num::leerCampo(texto, &ok);
        if (!ok) throw db::Error(num::textoNoNumerico(texto));
        // Tested on the number as typed, before any rounding: 0.4 as a lower bound counts as given
        // and becomes >= 1 on a whole-number column.
        if (soloPositivos && v <= 0) return;
        const QString p = parametro();
        const QString operador = inferior ? " >= :" : " <= :";
        if (!limites.whole) {
            condicion(columna + operador + p);
            q_->bind(p, v);
            return;
        }
        // A lower bound of 2.5 becomes >= 3 and an upper bound of 2.5 becomes <= 2, which admit
        // the same whole numbers as the value typed.
        const double b = inferior ? std::ceil(v) : std::floor(v);
        const auto minimo = static_cast<double>(limites.minimum);
        const auto maximo = static_cast<double>(limites.maximum);
        // For a column from 0 to 100, a lower bound of 101 can match nothing and gives "1 = 0",
        // while a lower bound of 0 or -5 shuts nothing out and adds no condition below.
        if (inferior ? b > maximo : b < minimo) {
            condicion(QStringLiteral("1 = 0"));
            return;
        }
        if (inferior ? b <= minimo : b >= maximo) return;
        condicion(columna + operador + p);
        q_->bind(p, static_cast<qint64>(b));
    };
    cota(desde, true);
    cota(hasta, false);
    return *this;
}

CriteriosReporte& CriteriosReporte::rangoFechas(const QString& columna, const QDate& desde,
                                                const QDate& hasta)
{
    if (desde.isValid()) {
        const QString p = parametro();
        condicion(columna + " >= :" + p);
        q_->bind(p, desde);
    }
    if (hasta.isValid()) {
        // Before the next day: a stored time of day on the last day still counts.
        const QString p = parametro();
        condicion(columna + " < :" + p);
        q_->bind(p, hasta.addDays(1));
    }
    return *this;
}

CriteriosReporte& CriteriosReporte::lista(const QString& columna, const QString& codigos)
{
    const QStringList l = CodigosPorLinea(codigos);
    // PostgreSQL refuses an empty "in ()", so a list without codes adds no condition at all.
    if (l.isEmpty()) return *this;
    QStringList marcas;
    for (const QString& codigo : l) {
        const QString p = parametro();
        marcas << ":" + p;
        q_->bind(p, codigo);
    }
    condicion(columna + " in (" + marcas.join(", ") + ")");
    return *this;
}

// The FROM item must already have been given with from(), since the search may need to replace it.
// Only the blank test trims; the text is searched with the spaces it was typed with.
CriteriosReporte& CriteriosReporte::contiene(const QString& tabla, const QString& alias,
                                             const QString& columna, const QString& texto)
{
    if (texto.trimmed().isEmpty()) return *this;
    const FiltroContiene f = FiltrarContiene(*q_, tabla, alias, columna, texto, parametro());
    // The index may replace the table's FROM item by one that reads the matches first.
    const QString item = alias.isEmpty() ? tabla : tabla + " " + alias;
    for (QString& i : from_) {
        // The space after the alias makes it match as a whole word: "articulos art" fits
        // "articulos art left join x" but not "articulos articulo". Only the table and alias are
        // swapped, so joins written after them stay.
        if (i == item || i.startsWith(item + " ")) {
            i = f.desde + i.mid(item.size());
            break;
        }
    }
    condicion(f.condicion);
    return *this;
}

CriteriosReporte& CriteriosReporte::agrupar(const QString& columnas)
{
    grupo_ = columnas;
    return *this;
}

CriteriosReporte& CriteriosReporte::orden(const QString& columnas)
{
    orden_ = columnas;
    return *this;
}

// Conditions are joined with "and" without parentheses, so one that holds an "or" at its top level
// must bring its own.
QString CriteriosReporte::texto() const
{
    QString t = select_.join('\n') + "\n  from " + from_.join(",\n       ");
    if (!where_.isEmpty()) t += "\n where " + where_.join("\n   and ");
    if (!grupo_.isEmpty()) t += "\n group by " + grupo_;
    if (!orden_.isEmpty()) t += "\n order by " + orden_;
    return t;
}

db::Query& CriteriosReporte::consulta()
{
    // The values are bound as the conditions come; the text goes in once, when complete.
    if (!armada_) {
        q_->sql(texto());
        armada_ = true;
    }
    return *q_;
}

db::Query& CriteriosReporte::abrir()
{
    return consulta().open();
}

// Shares armada_ with consulta(): once that has put the plain statement in, no "explain query
// plan" is added here and open() would run the statement itself.
QStringList CriteriosReporte::planSqlite()
{
    if (!armada_) {
        q_->sql("explain query plan " + texto());
        armada_ = true;
    }
    QStringList pasos;
    for (const db::Row& r : q_->open().rows()) pasos << r.str("detail");
    return pasos;
}

QString CarpetaDocumentos()
{
    // The final slash lets callers append a file name directly; mkpath also creates missing
    // parents and accepts a folder that already exists.
    const QString carpeta = sys::fixedBaseFolder() + "documentos/";
    QDir().mkpath(carpeta);
    return carpeta;
}
