// The program's own views kept up to date in databases it made earlier. A view keeps the text it
// was created with for ever, so each one the program creates is recorded with a hash of that
// text; a later version whose text differs drops and creates it again. Engines rewrite view
// texts, so only the recorded hash is compared, never what the catalogue gives back.
#include <QCryptographicHash>
#include <QHash>
#include <QLoggingCategory>
#include <QSet>
#include <QSettings>

#include "core/database/catalogo.h"
#include "core/context/configuracion.h"
#include "core/schema.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace db {
Q_DECLARE_LOGGING_CATEGORY(lcBaseDatos)
}

namespace schema {

namespace {

const QString kTablaVistas = QStringLiteral("vistas_programa");

QString textoVista(const db::Connection& c, const Vista& v)
{
    return c.dialect().isPostgres() && !v.sqlPostgres.isEmpty() ? v.sqlPostgres : v.sql;
}

// Views and tables of the current schema: name → whether it is a view.
QHash<QString, bool> objetosEsquema(db::Connection& c)
{
    QHash<QString, bool> objetos;
    db::Query q(c);
    if (c.dialect().isSqlite())
        q.sql("select lower(name) as nombre, case when type = 'view' then 1 else 0 end as vista")
            .sql("  from sqlite_master where type in ('table', 'view')");
    else
        q.sql("select lower(table_name) as nombre,")
            .sql("       case when table_type = 'VIEW' then 1 else 0 end as vista")
            .sql("  from information_schema.tables where table_schema = current_schema()");
    q.open();
    for (; !q.eof(); q.next()) objetos.insert(q.str("nombre"), q.integer("vista") != 0);
    return objetos;
}

// Names an installation keeps as its own when the record is first made: quimbo.ini, [vistas],
// conservar=a,b. QSettings reads a value with commas as a list.
QSet<QString> vistasConservadas()
{
    QSettings s(config::archivo(), QSettings::IniFormat);
    const QVariant v = s.value("vistas/conservar");
    const QStringList partes =
        v.typeId() == QMetaType::QStringList ? v.toStringList() : v.toString().split(',');
    QSet<QString> nombres;
    for (const QString& p : partes)
        if (!p.trimmed().isEmpty()) nombres.insert(p.trimmed().toLower());
    return nombres;
}

// A view of this schema that depends on another one of it, with its own text as the engine keeps
// it (to create it again when it is not the program's).
struct Dependencia {
    QString dependiente;
    QString base;
    QString definicion;
};

// Only PostgreSQL refuses to drop a view others read; SQLite resolves names when a view is used.
QList<Dependencia> dependenciasVistas(db::Connection& c)
{
    QList<Dependencia> lista;
    if (!c.dialect().isPostgres()) return lista;
    db::Query q(c);
    q.sql("select distinct lower(dv.relname) as dependiente, lower(bv.relname) as base,")
        .sql("       pg_get_viewdef(dv.oid, true) as definicion")
        .sql("  from pg_depend d")
        .sql("  join pg_rewrite rw on rw.oid = d.objid")
        .sql("  join pg_class dv on dv.oid = rw.ev_class")
        .sql("  join pg_class bv on bv.oid = d.refobjid")
        .sql(" where d.classid = 'pg_rewrite'::regclass and d.refclassid = 'pg_class'::regclass")
        .sql("   and dv.relkind = 'v' and bv.relkind = 'v' and dv.oid <> bv.oid")
        .sql("   and dv.relnamespace = bv.relnamespace")
        .sql("   and dv.relnamespace = (select n.oid from pg_namespace n")
        .sql("                           where n.nspname = current_schema())")
        .open();
    for (const db::Row& r : q.rows())
        lista.push_back({r.str("dependiente"), r.str("base"), r.str("definicion")});
    return lista;
}

// Views of this schema that read one of the tables (PostgreSQL only, see ActualizarVistas).
QSet<QString> vistasSobreTablas(db::Connection& c, const QSet<QString>& tablas)
{
    QSet<QString> vistas;
    if (!c.dialect().isPostgres() || tablas.isEmpty()) return vistas;
    db::Query q(c);
    q.sql("select distinct lower(dv.relname) as vista")
        .sql("  from pg_depend d")
        .sql("  join pg_rewrite rw on rw.oid = d.objid")
        .sql("  join pg_class dv on dv.oid = rw.ev_class")
        .sql("  join pg_class t on t.oid = d.refobjid")
        .sql(" where d.classid = 'pg_rewrite'::regclass and d.refclassid = 'pg_class'::regclass")
        .sql("   and dv.relkind = 'v' and t.relkind in ('r', 'p')")
        .sql("   and t.relnamespace = (select n.oid from pg_namespace n")
        .sql("                          where n.nspname = current_schema())");
    QStringList marcas;
    int i = 0;
    for (const QString& t : tablas) {
        const QString p = "t" + QString::number(i++);
        marcas << ":" + p;
        q.bind(p, t);
    }
    q.sql("   and lower(t.relname) in (" + marcas.join(", ") + ")").open();
    for (; !q.eof(); q.next()) vistas.insert(q.str("vista"));
    return vistas;
}

void registrar(db::Connection& c, const QString& nombre, const QString& huella)
{
    db::Query b(c);
    b.sql("delete from vistas_programa where nombre = :nombre").bind("nombre", nombre).exec();
    db::Query i(c);
    i.sql("insert into vistas_programa (nombre, huella) values (:nombre, :huella)")
        .bind("nombre", nombre)
        .bind("huella", huella)
        .exec();
}

// `vistas` with every view that reads one of them, however deep.
QSet<QString> conDependientes(QSet<QString> vistas, const QList<Dependencia>& deps)
{
    for (bool creciendo = true; creciendo;) {
        creciendo = false;
        for (const Dependencia& d : deps)
            if (vistas.contains(d.base) && !vistas.contains(d.dependiente)) {
                vistas.insert(d.dependiente);
                creciendo = true;
            }
    }
    return vistas;
}

// Drops `dropar`, dependents first (a view goes once no remaining one reads it); returns the
// order they went in, so walking it backwards creates bases first.
QStringList droparDependientesPrimero(db::Connection& c, const QSet<QString>& dropar,
                                      const QList<Dependencia>& deps)
{
    QStringList orden;
    QSet<QString> pendientes = dropar;
    while (!pendientes.isEmpty()) {
        QStringList libres;
        for (const QString& v : pendientes) {
            bool leida = false;
            for (const Dependencia& d : deps)
                if (d.base == v && pendientes.contains(d.dependiente)) leida = true;
            if (!leida) libres << v;
        }
        if (libres.isEmpty()) libres = pendientes.values();  // a cycle cannot exist; be safe
        libres.sort();
        for (const QString& v : libres) {
            c.execRaw("drop view " + v);
            pendientes.remove(v);
            orden << v;
        }
    }
    return orden;
}

// Creates a view again from the text the engine kept of it.
void recrearVista(db::Connection& c, const QString& nombre, const QString& definicion)
{
    QString def = definicion.trimmed();
    if (def.endsWith(';')) def.chop(1);
    c.execRaw("create view " + nombre + " as\n" + def);
}

// Drops `reemplazar` with every view that reads them, dependents first, and creates them again:
// the program's views from its current text (and records them), an installation's dependent
// from the text the engine kept.
void reemplazarVistas(db::Connection& c, const Registro& r, const QSet<QString>& reemplazar,
                      const QSet<QString>& propias)
{
    const QList<Dependencia> deps = dependenciasVistas(c);
    const QSet<QString> dropar = conDependientes(reemplazar, deps);
    QHash<QString, QString> definiciones;
    for (const Dependencia& d : deps) definiciones.insert(d.dependiente, d.definicion);
    const QStringList orden = droparDependientesPrimero(c, dropar, deps);

    // The program's views in the order they are declared, which creates every base first; then
    // the installation's dependents, bases first.
    for (const Vista& v : r.vistas()) {
        if (!dropar.contains(v.nombre) || !propias.contains(v.nombre)) continue;
        const QString sql = textoVista(c, v);
        c.execRaw("create view " + v.nombre + " as\n" + sql);
        registrar(c, v.nombre, HuellaVista(sql));
    }
    for (auto it = orden.crbegin(); it != orden.crend(); ++it) {
        if (propias.contains(*it)) continue;
        recrearVista(c, *it, definiciones.value(*it));
    }
}

// The views of this schema, with the text the engine keeps of each (PostgreSQL).
QHash<QString, QString> definicionesVistas(db::Connection& c)
{
    QHash<QString, QString> d;
    db::Query q(c);
    q.sql("select lower(v.relname) as nombre, pg_get_viewdef(v.oid, true) as definicion")
        .sql("  from pg_class v")
        .sql(" where v.relkind = 'v'")
        .sql("   and v.relnamespace = (select n.oid from pg_namespace n")
        .sql("                          where n.nspname = current_schema())")
        .open();
    for (const db::Row& r : q.rows()) d.insert(r.str("nombre"), r.str("definicion"));
    return d;
}

}  // namespace

void DeclararVistasPrograma(Registro& r)
{
    r.tabla(kTablaVistas).col("nombre", "varchar(64)").col("huella", "varchar(64)").pk({"nombre"});
}

QString HuellaVista(const QString& sql)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(sql.toUtf8(), QCryptographicHash::Sha256).toHex());
}

void ActualizarVistas(db::Connection& c, const Registro& r, const QSet<QString>& tablasAmpliadas)
{
    if (r.vistas().empty()) return;
    ActualizarVistas(c, r, tablasAmpliadas, objetosEsquema(c));
}

void ActualizarVistas(db::Connection& c, const Registro& r, const QSet<QString>& tablasAmpliadas,
                      const QHash<QString, bool>& objetos)
{
    if (r.vistas().empty()) return;
    if (!objetos.contains(kTablaVistas)) {
        Registro propio;
        DeclararVistasPrograma(propio);
        c.execRaw(SqlCrearTabla(c, *propio.buscar(kTablaVistas)));
    }
    QHash<QString, QString> huellas;
    {
        db::Query q(c, "select lower(nombre) as nombre, huella from vistas_programa");
        q.open();
        for (; !q.eof(); q.next()) huellas.insert(q.str("nombre"), q.str("huella"));
    }
    // Without a single record the database comes from before them: every view it has of the
    // program's is replaced once, except those the installation says are its own.
    const bool sinRegistro = huellas.isEmpty();
    QSet<QString> conservar;
    bool conservarLeido = false;

    const QSet<QString> sobreAmpliadas = vistasSobreTablas(c, tablasAmpliadas);
    QSet<QString> crear, reemplazar, propias;
    for (const Vista& v : r.vistas()) {
        const QString h = HuellaVista(textoVista(c, v));
        const auto o = objetos.constFind(v.nombre);
        if (o == objetos.cend()) {
            crear.insert(v.nombre);
            propias.insert(v.nombre);
            continue;
        }
        if (!o.value()) {
            qCWarning(db::lcBaseDatos).noquote()
                << "La vista" << v.nombre << "no se crea: hay una tabla con ese nombre.";
            continue;
        }
        if (huellas.contains(v.nombre)) {
            propias.insert(v.nombre);
            if (huellas.value(v.nombre) != h || sobreAmpliadas.contains(v.nombre))
                reemplazar.insert(v.nombre);
            continue;
        }
        if (sinRegistro) {
            if (!conservarLeido) {
                conservar = vistasConservadas();
                conservarLeido = true;
            }
            if (!conservar.contains(v.nombre)) {
                reemplazar.insert(v.nombre);
                propias.insert(v.nombre);
                continue;
            }
        }
        qCInfo(db::lcBaseDatos).noquote()
            << "La vista" << v.nombre << "es de la instalación; se deja como está.";
    }

    // Replacing first: when it fails the old views stay and the program goes on with them; a
    // missing view is needed to work, so failing to create one stops the start as before.
    if (!reemplazar.isEmpty()) {
        const bool propia = !c.inTransaction();
        try {
            db::Transaction t(c);
            reemplazarVistas(c, r, reemplazar, propias);
            t.commit();
        } catch (const db::Error& e) {
            if (!propia) throw;
            QStringList nombres = reemplazar.values();
            nombres.sort();
            qCWarning(db::lcBaseDatos).noquote()
                << QString(
                       "No se pudieron actualizar las vistas %1; se mantienen las anteriores: %2")
                       .arg(nombres.join(", "), e.text());
        }
    }
    if (!crear.isEmpty()) {
        db::Transaction t(c);
        for (const Vista& v : r.vistas()) {
            if (!crear.contains(v.nombre)) continue;
            const QString sql = textoVista(c, v);
            c.execRaw("create view " + v.nombre + " as\n" + sql);
            registrar(c, v.nombre, HuellaVista(sql));
        }
        t.commit();
    }
}

void CambiarConVistas(db::Connection& c, const QSet<QString>& tablas,
                      const std::function<void()>& cambio)
{
    if (!c.dialect().isPostgres()) {
        cambio();
        return;
    }
    // The views that read the tables, and every view that reads one of them.
    const QList<Dependencia> deps = dependenciasVistas(c);
    const QSet<QString> dropar = conDependientes(vistasSobreTablas(c, tablas), deps);
    const QHash<QString, QString> definiciones = definicionesVistas(c);
    db::Transaction t(c);
    // Dependents first, then the change, then the views again, bases first, each from the text
    // the engine kept (the program's own keep their record: their text is unchanged).
    const QStringList orden = droparDependientesPrimero(c, dropar, deps);
    cambio();
    for (auto it = orden.crbegin(); it != orden.crend(); ++it)
        recrearVista(c, *it, definiciones.value(*it));
    t.commit();
}

}  // namespace schema
