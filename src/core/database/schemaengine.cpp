#include <QCryptographicHash>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <limits>

#include "core/database/catalogo.h"
#include "core/schema.h"
#include "platform/db/connection.h"
#include "platform/db/limites.h"
#include "platform/db/query.h"

namespace schema {

Tabla& Tabla::col(const QString& nombre, const QString& tipo, bool noNulo,
                  const QString& porDefecto)
{
    // Two modules may name the same column; the table keeps one. A column declared, or declared
    // again with another type, changes what its input is bounded by.
    db::columnLimitsChanged();
    const QString n = nombre.toLower();
    for (qsizetype i = 0; i < qsizetype(columnas_.size()); ++i) {
        Columna& c = columnas_[i];
        if (c.nombre == n) {
            c = {n, tipo, noNulo, porDefecto, c.autonumerico, c.escala};
            ultima_ = i;
            return *this;
        }
    }
    columnas_.push_back({n, tipo, noNulo, porDefecto});
    ultima_ = qsizetype(columnas_.size()) - 1;
    return *this;
}

Tabla& Tabla::decimales(int escala)
{
    if (ultima_ >= 0) columnas_[ultima_].escala = escala;
    db::columnLimitsChanged();
    return *this;
}

Tabla& Tabla::pk(const QStringList& columnas)
{
    clave_.clear();
    for (const QString& c : columnas) clave_ << c.toLower();
    return *this;
}

Tabla& Tabla::auditoria()
{
    return col("usr_codigo_add", "varchar(20)")
        .col("fecha_add", "datetime")
        .col("hora_add", "varchar(10)")
        .col("usr_codigo_mod", "varchar(20)")
        .col("fecha_mod", "datetime")
        .col("hora_mod", "varchar(10)");
}

Tabla& Tabla::contiene(const QStringList& columnas)
{
    for (const QString& c : columnas)
        if (!contiene_.contains(c.toLower())) contiene_ << c.toLower();
    return *this;
}

Tabla& Tabla::indice(const QStringList& columnas, bool unico)
{
    QStringList cols;
    for (const QString& c : columnas) cols << c.toLower();
    indices_.push_back({cols, unico});
    return *this;
}

Tabla& Tabla::autonumerico(const QString& nombre)
{
    col(nombre, "bigint");
    for (auto& c : columnas_)
        if (c.nombre == nombre.toLower()) c.autonumerico = true;
    return indice({nombre}, true);
}

bool Tabla::tieneColumna(const QString& nombre) const
{
    const QString n = nombre.toLower();
    for (const auto& c : columnas_)
        if (c.nombre == n) return true;
    return false;
}

Tabla& Registro::tabla(const QString& nombre)
{
    const QString n = nombre.toLower();
    for (auto& t : tablas_)
        if (t.nombre() == n) return t;
    tablas_.emplace_back(n);
    db::columnLimitsChanged();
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

void Registro::limpiar()
{
    tablas_.clear();
    vistas_.clear();
    pasos_.clear();
    db::columnLimitsChanged();
}

namespace {

// What a declared type bounds: the width of a text, the range of a whole number (the server's,
// so that both engines refuse the same input), the decimals of a numeric column (so that both
// store the same amount).
db::ColumnLimits leerLimitesDeTipo(const QString& tipo);

// Asked for every amount a save writes, and the declared types are few: each read once per
// thread (the bounds depend on the type's text alone).
db::ColumnLimits limitesDeTipo(const QString& tipo)
{
    thread_local QHash<QString, db::ColumnLimits> leidos;
    const auto it = leidos.constFind(tipo);
    if (it != leidos.cend()) return *it;
    return *leidos.insert(tipo, leerLimitesDeTipo(tipo));
}

db::ColumnLimits leerLimitesDeTipo(const QString& tipo)
{
    static const QRegularExpression texto(R"(^(?:var)?char\s*\(\s*(\d+)\s*\)$)");
    static const QRegularExpression decimal(R"(^(?:numeric|decimal)\s*\(\s*(\d+)\s*(?:,\s*0\s*)?\)$)");
    static const QRegularExpression escala(R"(^(?:numeric|decimal)\s*\(\s*(\d+)\s*,\s*(\d+)\s*\)$)");
    const QString t = tipo.trimmed().toLower();
    db::ColumnLimits l;
    const auto rango = [&l](qint64 minimo, qint64 maximo) {
        l.whole = true;
        l.minimum = minimo;
        l.maximum = maximo;
    };
    if (const auto m = texto.match(t); m.hasMatch()) {
        l.width = m.captured(1).toInt();
    } else if (t == "integer" || t == "int") {
        rango(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    } else if (t == "smallint") {
        rango(std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
    } else if (t == "bigint") {
        rango(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    } else if (const auto d = decimal.match(t); d.hasMatch() && d.captured(1).toInt() <= 18) {
        qint64 maximo = 1;
        for (int i = 0; i < d.captured(1).toInt(); ++i) maximo *= 10;
        rango(-(maximo - 1), maximo - 1);
        l.scale = 0;
        l.precision = d.captured(1).toInt();
    } else if (const auto e = escala.match(t); e.hasMatch()) {
        l.precision = e.captured(1).toInt();
        l.scale = e.captured(2).toInt();
    } else if (t == "money") {
        l.scale = 4;  // PostgreSQL holds it as numeric(18,4)
    }
    return l;
}

// The limits of a column of one table, or of a column name across every table: the widest text,
// so a value stored in any of them is shown whole, and the narrowest range.
db::ColumnLimits limitesColumna(const Registro& r, const QString& tabla, const QString& columna)
{
    db::ColumnLimits total;
    bool visto = false;
    bool primera = true;
    const auto sumar = [&](const Columna& c) {
        db::ColumnLimits l = limitesDeTipo(c.tipo);
        if (l.scale < 0) l.scale = c.escala;
        // A scale only where every table that has the column agrees on it.
        total.scale = primera || total.scale == l.scale ? l.scale : -1;
        total.precision = primera || total.precision == l.precision ? l.precision : 0;
        primera = false;
        if (l.width > 0) total.width = std::max(total.width, l.width);
        if (l.whole) {
            total.minimum = visto && total.whole ? std::max(total.minimum, l.minimum) : l.minimum;
            total.maximum = visto && total.whole ? std::min(total.maximum, l.maximum) : l.maximum;
            total.whole = true;
            visto = true;
        }
    };
    if (!tabla.isEmpty()) {
        if (const Tabla* t = r.buscar(tabla))
            for (const Columna& c : t->columnas())
                if (c.nombre.compare(columna, Qt::CaseInsensitive) == 0) sumar(c);
        return total;
    }
    for (const Tabla& t : r.tablas())
        for (const Columna& c : t.columnas())
            if (c.nombre.compare(columna, Qt::CaseInsensitive) == 0) sumar(c);
    return total;
}

}  // namespace

Registro& Registro::global()
{
    static Registro r;
    // The field and grid helpers bound their input by the program's own schema.
    static const bool fuente = [] {
        db::setColumnLimitsSource([](const QString& tabla, const QString& columna) {
            if (tabla.isEmpty()) return limitesColumna(r, tabla, columna);
            // Asked per field typed and per column of every line saved: each thread keeps what
            // it worked out of a table's column until anything is declared since.
            thread_local db::KeptFromColumnLimits<QHash<QString, db::ColumnLimits>> memoria;
            QHash<QString, db::ColumnLimits>& vistos = memoria.current();
            const QString clave = tabla + QLatin1Char('.') + columna;
            const auto it = vistos.constFind(clave);
            if (it != vistos.cend()) return *it;
            return *vistos.insert(clave, limitesColumna(r, tabla, columna));
        });
        return true;
    }();
    (void)fuente;
    return r;
}

namespace {

QString definicionColumna(const db::Dialect& d, const Columna& c, bool enClave)
{
    QString s = c.nombre + " " + d.columnType(c.tipo);
    // SQLite numbers it through a trigger (AsegurarAutonumerico).
    if (c.autonumerico && d.isPostgres()) return s + " generated by default as identity";
    if (c.noNulo || enClave) s += " not null";
    if (!c.porDefecto.isEmpty()) s += " default " + c.porDefecto;
    return s;
}

QString nombreIndice(const Tabla& t, const Indice& i)
{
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

QHash<QString, QSet<QString>> ColumnasExistentes(db::Connection& c, QHash<QString, int>* anchos)
{
    QHash<QString, QSet<QString>> existentes;
    db::Query q(c, c.dialect().allColumnsSql());
    q.open();
    for (; !q.eof(); q.next()) {
        const QString tabla = q.str("table_name").toLower();
        const QString columna = q.str("column_name").toLower();
        existentes[tabla].insert(columna);
        if (anchos && !q.isNull("max_length"))
            anchos->insert(tabla + "." + columna, static_cast<int>(q.integer("max_length")));
    }
    return existentes;
}

namespace {

struct ColumnaActual {
    QString nombre;
    QString tipo;
    bool clave = false;
};

// Columns of the table in their order, with type and key membership; empty when it is missing.
QList<ColumnaActual> columnasActuales(db::Connection& c, const QString& tabla)
{
    QList<ColumnaActual> cols;
    db::Query q(c);
    if (c.dialect().isSqlite()) {
        q.sql("select lower(name) as nombre, type as tipo, pk as clave")
            .sql("  from pragma_table_info(:tabla) order by cid")
            .bind("tabla", tabla);
    } else {
        q.sql("select lower(col.column_name) as nombre, col.data_type as tipo,")
            .sql("       case when exists (select 1")
            .sql("         from information_schema.table_constraints tc")
            .sql("         join information_schema.key_column_usage k")
            .sql("           on k.constraint_name = tc.constraint_name")
            .sql("          and k.table_schema = tc.table_schema")
            .sql("        where tc.constraint_type = 'PRIMARY KEY'")
            .sql("          and tc.table_schema = col.table_schema")
            .sql("          and tc.table_name = col.table_name")
            .sql("          and k.column_name = col.column_name) then 1 else 0 end as clave")
            .sql("  from information_schema.columns col")
            .sql(" where col.table_schema = current_schema()")
            .sql("   and lower(col.table_name) = :tabla")
            .sql(" order by col.ordinal_position")
            .bind("tabla", tabla);
    }
    q.open();
    for (const db::Row& r : q.rows())
        cols.push_back({r.str("nombre"), r.str("tipo"), r.integer("clave") > 0});
    return cols;
}

// SQLite can neither add nor change a primary key: the table is rebuilt under its declaration
// (keeping any column the declaration lacks) and its rows copied. The new table is made first and
// renamed last, in the legacy rename mode, so views naming the table keep pointing at it.
void reconstruirConClave(db::Connection& c, const Tabla& t)
{
    Tabla nueva(t.nombre() + "__clave");
    for (const auto& col : t.columnas()) nueva.col(col.nombre, col.tipo, col.noNulo, col.porDefecto);
    // The copy keeps the numbers; the trigger goes with the old table and CrearTablas makes it
    // again.
    QSet<QString> actuales;
    for (const ColumnaActual& f : columnasActuales(c, t.nombre())) {
        actuales.insert(f.nombre);
        if (!nueva.tieneColumna(f.nombre)) nueva.col(f.nombre, f.tipo);
    }
    nueva.pk(t.clave());
    QStringList comunes;
    for (const auto& col : nueva.columnas())
        if (actuales.contains(col.nombre)) comunes << col.nombre;
    c.execRaw(SqlCrearTabla(c, nueva));
    c.execRaw("insert into " + nueva.nombre() + " (" + comunes.join(", ") + ") select " +
              comunes.join(", ") + " from " + t.nombre());
    c.execRaw("drop table " + t.nombre());
    c.execRaw("pragma legacy_alter_table = on");
    try {
        c.execRaw("alter table " + nueva.nombre() + " rename to " + t.nombre());
    } catch (const db::Error&) {
        c.execRaw("pragma legacy_alter_table = off");
        throw;
    }
    c.execRaw("pragma legacy_alter_table = off");
}

// Gives an existing table without a primary key the key its owner declares. Rows that break the
// key (repeated or blank key values) stop it: the table is left as it was and the reason logged.
void AgregarClave(db::Connection& c, const Tabla& t)
{
    const bool propia = !c.inTransaction();
    try {
        db::Transaction tr(c);
        if (c.dialect().isPostgres())
            c.execRaw("alter table " + t.nombre() + " add primary key (" + t.clave().join(", ") +
                      ")");
        else
            reconstruirConClave(c, t);
        tr.commit();
    } catch (const db::Error& e) {
        if (!propia) throw;
        qWarning("La tabla %s sigue sin clave: %s", qPrintable(t.nombre()), qPrintable(e.text()));
    }
}

}  // namespace

void ActualizarClavePrimaria(db::Connection& c, const Tabla& t)
{
    const QList<ColumnaActual> actuales = columnasActuales(c, t.nombre());
    if (actuales.isEmpty()) return;
    QSet<QString> claveActual, existentes;
    for (const auto& col : actuales) {
        existentes.insert(col.nombre);
        if (col.clave) claveActual.insert(col.nombre);
    }
    const QSet<QString> claveDeclarada(t.clave().begin(), t.clave().end());
    if (claveActual == claveDeclarada) return;

    db::Transaction tr(c);
    // A key column may not be NULL; text columns take the empty text.
    for (const auto& col : t.columnas()) {
        if (!claveDeclarada.contains(col.nombre) || !existentes.contains(col.nombre)) continue;
        if (col.tipo.startsWith("varchar") || col.tipo.startsWith("char"))
            c.execRaw("update " + t.nombre() + " set " + col.nombre + " = '' where " + col.nombre +
                      " is null");
    }
    if (c.dialect().isPostgres()) {
        db::Query q(c);
        q.sql("select constraint_name as nombre from information_schema.table_constraints")
            .sql(" where table_schema = current_schema() and lower(table_name) = :tabla")
            .sql("   and constraint_type = 'PRIMARY KEY'")
            .bind("tabla", t.nombre())
            .open();
        if (!q.isEmpty())
            c.execRaw("alter table " + t.nombre() + " drop constraint \"" + q.str("nombre") +
                      "\"");
        for (const auto& col : t.columnas())
            if (claveDeclarada.contains(col.nombre) && !existentes.contains(col.nombre))
                c.execRaw("alter table " + t.nombre() + " add " +
                          definicionColumna(c.dialect(), col, false));
        c.execRaw("alter table " + t.nombre() + " add primary key (" + t.clave().join(", ") + ")");
    } else {
        reconstruirConClave(c, t);
    }
    tr.commit();
}

Catalogo LeerCatalogo(db::Connection& c)
{
    Catalogo k;
    {
        db::Query q(c, c.dialect().allColumnsSql());
        q.open();
        const bool postgres = c.dialect().isPostgres();
        for (; !q.eof(); q.next()) {
            const QString tabla = q.str("table_name").toLower();
            const QString columna = q.str("column_name").toLower();
            k.columnas[tabla].insert(columna);
            if (!postgres && q.integer("in_primary_key") != 0) k.claves[tabla].insert(columna);
            if (!q.isNull("max_length"))
                k.anchos.insert(tabla + "." + columna, static_cast<int>(q.integer("max_length")));
            if (!q.isNull("numeric_scale"))
                k.escalas.insert(tabla + "." + columna, static_cast<int>(q.integer("numeric_scale")));
            if (postgres && q.str("is_identity").trimmed().toUpper() == "YES")
                k.identidades.insert(tabla + "." + columna);
        }
    }
    {
        db::Query q(c);
        if (c.dialect().isSqlite())
            q.sql("select lower(name) as nombre, case when type = 'view' then 1 else 0 end as vista")
                .sql("  from sqlite_master where type in ('table', 'view')");
        else
            q.sql("select lower(table_name) as nombre,")
                .sql("       case when table_type = 'VIEW' then 1 else 0 end as vista")
                .sql("  from information_schema.tables where table_schema = current_schema()");
        q.open();
        for (; !q.eof(); q.next()) k.objetos.insert(q.str("nombre"), q.integer("vista") != 0);
    }
    {
        db::Query q(c, c.dialect().indexNamesSql());
        q.open();
        for (; !q.eof(); q.next()) k.indices.insert(q.str("nombre").toLower());
    }
    // SQLite gave the keys with the columns: every table's column list is not walked twice.
    if (c.dialect().isPostgres()) {
        db::Query q(c, c.dialect().primaryKeyColumnsSql());
        q.open();
        for (; !q.eof(); q.next()) k.claves[q.str("table_name")].insert(q.str("column_name"));
    }
    return k;
}

bool ClaveDistinta(const Catalogo& catalogo, const Tabla& t)
{
    if (!catalogo.objetos.contains(t.nombre())) return false;
    return catalogo.claves.value(t.nombre()) != QSet<QString>(t.clave().begin(), t.clave().end());
}

QSet<QString> CrearTablas(db::Connection& c, const Registro& r)
{
    // One catalogue read for the whole schema, so an up-to-date database costs almost nothing.
    Catalogo catalogo = LeerCatalogo(c);
    return CrearTablas(c, r, catalogo);
}

QSet<QString> CrearTablas(db::Connection& c, const Registro& r, Catalogo& catalogo)
{
    QSet<QString> agregadas;
    QHash<QString, bool>& objetos = catalogo.objetos;
    QSet<QString>& indices = catalogo.indices;

    for (const Tabla& t : r.tablas()) {
        if (!objetos.contains(t.nombre())) {
            c.execRaw(SqlCrearTabla(c, t));
            objetos.insert(t.nombre(), false);
            QSet<QString>& cols = catalogo.columnas[t.nombre()];
            for (const auto& col : t.columnas()) cols.insert(col.nombre);
        } else {
            // A table made by an older version (or by the column upgrade) gains what it lacks.
            QSet<QString>& cols = catalogo.columnas[t.nombre()];
            for (const auto& col : t.columnas()) {
                if (cols.contains(col.nombre)) continue;
                c.execRaw("alter table " + t.nombre() + " add " +
                          definicionColumna(c.dialect(), {col.nombre, col.tipo, false,
                                                          col.porDefecto},
                                            false));
                agregadas.insert(t.nombre() + "." + col.nombre);
                cols.insert(col.nombre);
            }
            if (!t.clave().isEmpty() && !catalogo.claves.contains(t.nombre())) {
                AgregarClave(c, t);
                // A rebuilt table lost its indexes with the old one.
                for (const auto& i : t.indices()) indices.remove(nombreIndice(t, i));
            }
        }
        // An identity stays one: the catalogue already says so, nothing to check.
        for (const auto& col : t.columnas())
            if (col.autonumerico && !catalogo.identidades.contains(t.nombre() + "." + col.nombre))
                AsegurarAutonumerico(c, t, col);
        for (const auto& i : t.indices()) {
            const QString nombre = nombreIndice(t, i);
            if (indices.contains(nombre)) continue;
            c.execRaw(QString("create ") + (i.unico ? "unique " : "") + "index if not exists " +
                      nombre + " on " + t.nombre() + " (" + i.columnas.join(", ") + ")");
            indices.insert(nombre);
        }
    }
    QSet<QString> ampliadas;
    for (const QString& tc : agregadas) ampliadas.insert(tc.section('.', 0, 0));
    ActualizarVistas(c, r, ampliadas, catalogo.objetos);
    CrearIndicesContiene(c, r, catalogo.indices);
    return agregadas;
}

}  // namespace schema
