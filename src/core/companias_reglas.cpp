/*
 * Holds queries and deletion checks for companies, divisions and currencies. The two Verificar
 * functions share hayFilas, delete nothing themselves, and return quietly when no dependent rows
 * exist or throw Rechazo when some do, so a caller must run them before its delete.
 */
#include "core/companias_reglas.h"

#include "core/context/errores.h"
#include "platform/db/query.h"

namespace {

bool hayFilas(db::Connection& c, const QString& tabla, const QString& cia_codigo,
              const QString& div_codigo = {})
{
    // The table comes from the fixed calls below.
    db::Query q(c);
    q.sql("select 1 as hay from " + tabla + " where cia_codigo = :cia");
    q.bind("cia", cia_codigo);
    // Null means no division filter, while an empty but non-null code still filters; the test is
    // isNull for that reason.
    if (!div_codigo.isNull()) q.sql("   and div_codigo = :div").bind("div", div_codigo);
    // One row is enough to prove existence.
    q.sql(" limit 1").open();
    return !q.isEmpty();
}

}  // namespace

QList<db::Row> AlmacenesPorNombre(db::Connection& c, const QString& cia_codigo)
{
    db::Query q(c);
    // The code breaks ties between equal descriptions, keeping the order stable.
    q.sql("select alm_codigo, alm_descripcion from almacenes where cia_codigo = :cia")
        .sql(" order by alm_descripcion, alm_codigo")
        .bind("cia", cia_codigo)
        .open();
    return q.rows();
}

QList<db::Row> GruposLocalidadCompania(db::Connection& c, const QString& cia_codigo)
{
    db::Query q(c);
    q.sql("select glo_codigo, glo_descripcion from grupo_localidad where cia_codigo = :cia")
        .sql(" order by glo_descripcion, glo_codigo")
        .bind("cia", cia_codigo)
        .open();
    return q.rows();
}

void VerificarBorradoCompania(db::Connection& c, const QString& cia_codigo)
{
    // Stops at the first table with rows for the company; all three share one message.
    for (const char* tabla : {"localidades", "divisiones", "grupo_localidad"}) {
        if (hayFilas(c, QString::fromLatin1(tabla), cia_codigo))
            throw Rechazo(
                "STOP!!! Esta compañía tiene divisiones o localidades registradas, no puede ser "
                "borrada.");
    }
}

void VerificarBorradoDivision(db::Connection& c, const QString& cia_codigo,
                              const QString& div_codigo)
{
    // A null code becomes an empty, non-null one. Left null, it would drop the division filter and
    // refuse the delete because of any locality in the company.
    if (hayFilas(c, "localidades", cia_codigo, div_codigo.isNull() ? QString("") : div_codigo))
        throw Rechazo("STOP!!! Esta división tiene localidades registradas, no puede ser borrada.");
}

QString NombreMoneda(db::Connection& c, const QString& mon_codigo)
{
    // A blank code skips the query and gives the same null string as a code not found. The trim
    // serves this test only: the code is bound as received.
    if (mon_codigo.trimmed().isEmpty()) return {};
    db::Query q(c);
    q.sql("select mon_descripcion from monedas where mon_codigo = :mon")
        .bind("mon", mon_codigo)
        .open();
    return q.isEmpty() ? QString() : q.str("mon_descripcion");
}
