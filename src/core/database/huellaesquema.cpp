#include <QCryptographicHash>

#include "core/database/catalogo.h"
#include "core/schema.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace schema {

namespace {

const QString kTablaHuellaEsquema = QStringLiteral("esquema_programa");

// Raised when a step of the start-up upgrade changes while no declaration does, so that every
// database is checked in full once more.
constexpr int kRevisionActualizacion = 1;

// What the database's catalogue says of its schema in one cheap read: SQLite counts every change
// of its schema in the file's own schema version; on PostgreSQL a digest, worked out by the
// server, of the current schema's relations, columns (type, nulls, identity, default), indexes
// and extensions. Any change of what the upgrade looks at, by any program, changes it.
struct EstadoCatalogo {
    bool hayRegistro = false;  // the record table exists
    QString version;
};

EstadoCatalogo estadoCatalogo(db::Connection& c)
{
    db::Query q(c);
    if (c.dialect().isSqlite()) {
        q.sql("select (select count(*) from sqlite_master where type = 'table' and name = :tabla)")
            .sql("       as hay, (select schema_version from pragma_schema_version) as version");
    } else {
        q.sql("select case when to_regclass(cast(:tabla as text)) is null then 0 else 1 end as hay,")
            .sql("       (select md5(coalesce(string_agg(d, chr(10) order by d), '')) from (")
            .sql("          select cast(k.relname as text) || ' ' || cast(k.relkind as text)")
            .sql("                 || ' ' || coalesce(cast(a.attname as text), '')")
            .sql("                 || ' ' || coalesce(format_type(a.atttypid, a.atttypmod), '')")
            .sql("                 || ' ' || coalesce(cast(a.attnotnull as text), '')")
            .sql("                 || ' ' || coalesce(cast(a.attidentity as text), '')")
            .sql("                 || ' ' || coalesce(pg_get_expr(ad.adbin, ad.adrelid), '') as d")
            .sql("            from pg_class k join pg_namespace n on n.oid = k.relnamespace")
            .sql("            left join pg_attribute a on a.attrelid = k.oid and a.attnum > 0")
            .sql("                 and not a.attisdropped")
            .sql("            left join pg_attrdef ad on ad.adrelid = k.oid and ad.adnum = a.attnum")
            .sql("           where n.nspname = current_schema()")
            .sql("          union all")
            .sql("          select pg_get_indexdef(i.indexrelid) from pg_index i")
            .sql("            join pg_class k on k.oid = i.indrelid")
            .sql("            join pg_namespace n on n.oid = k.relnamespace")
            .sql("           where n.nspname = current_schema()")
            .sql("          union all")
            .sql("          select cast(extname as text) || ' ' || extversion from pg_extension) x)")
            .sql("       as version");
    }
    q.bind("tabla", kTablaHuellaEsquema).open();
    return {q.integer("hay") != 0, q.str("version")};
}

}  // namespace

void DeclararHuellaEsquema(Registro& r)
{
    r.tabla(kTablaHuellaEsquema)
        .col("clave", "varchar(16)")
        .col("huella", "varchar(64)")
        .pk({"clave"});
}

QString HuellaDeclarada(const Registro& r)
{
    QStringList partes{QString::number(kRevisionActualizacion)};
    for (const Tabla& t : r.tablas()) {
        partes << "t " + t.nombre();
        for (const Columna& col : t.columnas())
            partes << QStringList{col.nombre,
                                  col.tipo,
                                  col.noNulo ? "1" : "0",
                                  col.porDefecto,
                                  col.autonumerico ? "1" : "0",
                                  QString::number(col.escala)}
                          .join('\x1f');
        partes << "k " + t.clave().join(',');
        for (const Indice& i : t.indices())
            partes << "i " + i.columnas.join(',') + (i.unico ? " u" : "");
        partes << "c " + t.columnasContiene().join(',');
    }
    for (const Vista& v : r.vistas()) partes << "v " + v.nombre << v.sql << v.sqlPostgres;
    return QString::fromLatin1(
        QCryptographicHash::hash(partes.join('\x1e').toUtf8(), QCryptographicHash::Sha256)
            .toHex());
}

bool EsquemaAlDia(db::Connection& c, const QString& declarada)
{
    const EstadoCatalogo e = estadoCatalogo(c);
    if (!e.hayRegistro) return false;
    db::Query q(c, "select clave, huella from " + kTablaHuellaEsquema);
    q.open();
    QString registrada, version;
    for (; !q.eof(); q.next()) {
        if (q.str("clave") == "declarada") registrada = q.str("huella");
        if (q.str("clave") == "catalogo") version = q.str("huella");
    }
    return !registrada.isEmpty() && registrada == declarada && version == e.version;
}

void AnotarEsquemaAlDia(db::Connection& c, const QString& declarada)
{
    const EstadoCatalogo e = estadoCatalogo(c);
    if (!e.hayRegistro) return;
    db::Transaction t(c);
    db::Query(c, "delete from " + kTablaHuellaEsquema).exec();
    db::Query q(c);
    q.sql("insert into " + kTablaHuellaEsquema + " (clave, huella)")
        .sql(" values ('declarada', :declarada), ('catalogo', :version)")
        .bind("declarada", declarada)
        .bind("version", e.version)
        .exec();
    t.commit();
}

}  // namespace schema
