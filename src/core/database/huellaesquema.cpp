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
// of its schema in the file's own schema version; on PostgreSQL the versions of the catalogue's
// rows of the current schema's relations (tables, views, indexes) and columns, and of the
// extensions. Any change of what the upgrade looks at, by any program, changes it.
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
        // Every change of a relation, column, default or extension writes a new version of its
        // catalogue row, with the writing transaction's id: the count and the sum of those ids
        // change with it. Statistics are written in place and leave them as they are.
        auto firma = [](const QString& desde) -> QString {
            return "(select count(*) || ':' || coalesce(sum(cast(cast(x.xmin as text) as bigint)),"
                   " 0) from " + desde + ")";
        };
        // The schema's oid looked up once, not cast from its name again for every row.
        const QString esquema =
            "(select n.oid from pg_namespace n where n.nspname = current_schema())";
        q.sql("select case when to_regclass(cast(:tabla as text)) is null then 0 else 1 end as hay,")
            .sql("       " + firma("pg_class x where x.relnamespace = " + esquema) + " || '/' ||")
            .sql("       " + firma("pg_attribute x join pg_class k on k.oid = x.attrelid"
                               " where k.relnamespace = " + esquema) + " || '/' ||")
            .sql("       " + firma("pg_extension x") + " as version");
    }
    q.bind("tabla", kTablaHuellaEsquema).open();
    return {q.integer("hay") != 0, q.str("version")};
}

}  // namespace

void DeclararHuellaEsquema(Registro& r)
{
    r.tabla(kTablaHuellaEsquema)
        .col("clave", "varchar(16)")
        .col("huella", "varchar(200)")
        .pk({"clave"});
}

QString HuellaDeclarada(const Registro& r)
{
    // Every start computes it: the parts go straight into one buffer, separated as a list of
    // them joined would be, instead of a list of a few thousand strings.
    QByteArray texto;
    texto.reserve(1 << 18);
    auto parte = [&texto](const QString& p) {
        texto += '\x1e';
        texto += p.toUtf8();
    };
    texto += QByteArray::number(kRevisionActualizacion);
    for (const Tabla& t : r.tablas()) {
        parte("t " + t.nombre());
        for (const Columna& col : t.columnas()) {
            const char si = '1', no = '0', campo = '\x1f';
            texto += '\x1e';
            texto += col.nombre.toUtf8();
            texto += campo;
            texto += col.tipo.toUtf8();
            texto += campo;
            texto += col.noNulo ? si : no;
            texto += campo;
            texto += col.porDefecto.toUtf8();
            texto += campo;
            texto += col.autonumerico ? si : no;
            texto += campo;
            texto += QByteArray::number(col.escala);
        }
        parte("k " + t.clave().join(','));
        for (const Indice& i : t.indices())
            parte("i " + i.columnas.join(',') + (i.unico ? " u" : ""));
        parte("c " + t.columnasContiene().join(','));
    }
    for (const Vista& v : r.vistas()) {
        parte("v " + v.nombre);
        parte(v.sql);
        parte(v.sqlPostgres);
    }
    return QString::fromLatin1(
        QCryptographicHash::hash(texto, QCryptographicHash::Sha256).toHex());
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
