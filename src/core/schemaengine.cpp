/*
 * Keeps a registry of tables, views and initial-data steps, and brings a database up to it by
 * adding what is absent. Callers describe tables through chained Tabla calls on a Registro;
 * CrearTablas then compares that description with the database catalogue and issues the DDL. Names
 * are lowercased both on registration and when read from the catalogue, so plain string comparison
 * is enough. Nothing here drops or alters an existing column, index or view.
 */
#include <QCryptographicHash>
#include <QHash>
#include <QSet>

#include "core/schema.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace schema {

// A repeated name replaces the whole definition, type and default included, but keeps the column's
// original position.
Tabla& Tabla::col(const QString& nombre, const QString& tipo, bool noNulo,
                  const QString& porDefecto)
{
    // Two modules may name the same column; the table keeps one.
    const QString n = nombre.toLower();
    for (auto& c : columnas_) {
        if (c.nombre == n) {
            c = {n, tipo, noNulo, porDefecto};
            return *this;
        }
    }
    columnas_.push_back({n, tipo, noNulo, porDefecto});
    return *this;
}

// Replaces any key set before, unlike contiene, which accumulates. The order given becomes the
// order of the primary key.
Tabla& Tabla::pk(const QStringList& columnas)
{
    clave_.clear();
    for (const QString& c : columnas) clave_ << c.toLower();
    return *this;
}

Tabla& Tabla::contiene(const QStringList& columnas)
{
    for (const QString& c : columnas)
        if (!contiene_.contains(c.toLower())) contiene_ << c.toLower();
    return *this;
}

// Repeats are not filtered here. Two entries with the same columns produce the same index name, so
// CrearTablas creates the first and skips the second, even if their unico differs.
Tabla& Tabla::indice(const QStringList& columnas, bool unico)
{
    QStringList cols;
    for (const QString& c : columnas) cols << c.toLower();
    indices_.push_back({cols, unico});
    return *this;
}

bool Tabla::tieneColumna(const QString& nombre) const
{
    const QString n = nombre.toLower();
    for (const auto& c : columnas_)
        if (c.nombre == n) return true;
    return false;
}

// Finds or creates, so several modules can add columns to one table by asking for it by name.
Tabla& Registro::tabla(const QString& nombre)
{
    const QString n = nombre.toLower();
    for (auto& t : tablas_)
        if (t.nombre() == n) return t;
    tablas_.emplace_back(n);
    return tablas_.back();
}

void Registro::vista(const QString& nombre, const QString& sql, const QString& sqlPostgres)
{
    const QString n = nombre.toLower();
    for (auto& v : vistas_) {
        if (v.nombre == n) {
            v.sql = sql;
            v.sqlPostgres = sqlPostgres;
            return;
        }
    }
    vistas_.push_back({n, sql, sqlPostgres});
}

void Registro::datosIniciales(std::function<void(db::Connection&)> paso)
{
    pasos_.push_back(std::move(paso));
}

const Tabla* Registro::buscar(const QString& nombre) const
{
    const QString n = nombre.toLower();
    for (const auto& t : tablas_)
        if (t.nombre() == n) return &t;
    return nullptr;
}

// Destroys the stored tables: references from tabla() and pointers from buscar() must not be used
// afterwards.
void Registro::limpiar()
{
    tablas_.clear();
    vistas_.clear();
    pasos_.clear();
}

Registro& Registro::global()
{
    // Built on the first call, so code registering during static initialisation finds it ready.
    static Registro r;
    return r;
}

namespace {

// porDefecto goes into the SQL as written, so a text default must carry its own quotes. Key
// columns become not null even when noNulo is false.
QString definicionColumna(const db::Dialect& d, const Columna& c, bool enClave)
{
    QString s = c.nombre + " " + d.columnType(c.tipo);
    if (c.noNulo || enClave) s += " not null";
    if (!c.porDefecto.isEmpty()) s += " default " + c.porDefecto;
    return s;
}

QString nombreIndice(const Tabla& t, const Indice& i)
{
    // The name depends on table and columns only: "ventas" with "cia", "fecha" gives
    // ix_ventas_cia_fecha. Beyond 60 characters it becomes 50 + 1 + 8 = 59, the hash being taken
    // from the full name. Changing this scheme would make existing indexes look absent.
    QString n = "ix_" + t.nombre() + "_" + i.columnas.join("_");
    // PostgreSQL cuts identifiers at 63 characters; keep long names distinct.
    if (n.size() > 60)
        n = n.left(50) + "_" +
            QString::fromLatin1(
                QCryptographicHash::hash(n.toUtf8(), QCryptographicHash::Md5).toHex().left(8));
    return n;
}

}  // namespace

QString SqlCrearTabla(db::Connection& c, const Tabla& t)
{
    QStringList partes;
    for (const auto& col : t.columnas())
        partes << definicionColumna(c.dialect(), col, t.clave().contains(col.nombre));
    if (!t.clave().isEmpty()) partes << "primary key (" + t.clave().join(", ") + ")";
    return "create table " + t.nombre() + " (\n  " + partes.join(",\n  ") + "\n)";
}

QHash<QString, QSet<QString>> ColumnasExistentes(db::Connection& c)
{
    QHash<QString, QSet<QString>> existentes;
    db::Query q(c, c.dialect().allColumnsSql());
    q.open();
    for (; !q.eof(); q.next())
        existentes[q.str("table_name").toLower()].insert(q.str("column_name").toLower());
    return existentes;
}

// Returns "table.column" for each column added to an existing table; columns of newly created
// tables are not reported.
QSet<QString> CrearTablas(db::Connection& c, const Registro& r)
{
    QSet<QString> agregadas;
    // One catalogue read for the whole schema, so an up-to-date database costs almost nothing.
    const QHash<QString, QSet<QString>> existentes = ColumnasExistentes(c);
    QSet<QString> objetos;
    {
        db::Query q(c);
        if (c.dialect().isSqlite())
            q.sql("select lower(name) as nombre from sqlite_master where type in ('table','view')");
        else
            q.sql("select lower(table_name) as nombre from information_schema.tables "
                  "where table_schema = current_schema()");
        q.open();
        for (; !q.eof(); q.next()) objetos.insert(q.str("nombre"));
    }
    QSet<QString> indices;
    {
        db::Query q(c, c.dialect().indexNamesSql());
        q.open();
        for (; !q.eof(); q.next()) indices.insert(q.str("nombre").toLower());
    }

    for (const Tabla& t : r.tablas()) {
        if (!objetos.contains(t.nombre())) {
            c.execRaw(SqlCrearTabla(c, t));
            objetos.insert(t.nombre());
        } else {
            // A table made by an older version (or by the column upgrade) gains what it lacks.
            const auto& cols = existentes.value(t.nombre());
            // Added without not null, whatever the definition says, because rows already in the
            // table may have no value for it.
            for (const auto& col : t.columnas()) {
                if (cols.contains(col.nombre)) continue;
                c.execRaw("alter table " + t.nombre() + " add " +
                          definicionColumna(c.dialect(), {col.nombre, col.tipo, false,
                                                          col.porDefecto},
                                            false));
                agregadas.insert(t.nombre() + "." + col.nombre);
            }
        }
        for (const auto& i : t.indices()) {
            const QString nombre = nombreIndice(t, i);
            // Matched by name alone, so changing only unico leaves an existing index as it was.
            if (indices.contains(nombre)) continue;
            c.execRaw(QString("create ") + (i.unico ? "unique " : "") + "index if not exists " +
                      nombre + " on " + t.nombre() + " (" + i.columnas.join(", ") + ")");
            indices.insert(nombre);
        }
    }
    // Views come after the tables they may select from, in registration order, so a view built on
    // another must be registered later. An existing view is kept even if its SQL has changed.
    for (const Vista& v : r.vistas()) {
        if (objetos.contains(v.nombre)) continue;
        const QString sql =
            c.dialect().isPostgres() && !v.sqlPostgres.isEmpty() ? v.sqlPostgres : v.sql;
        c.execRaw("create view " + v.nombre + " as\n" + sql);
        objetos.insert(v.nombre);
    }
    CrearIndicesContiene(c, r);
    return agregadas;
}

}  // namespace schema
