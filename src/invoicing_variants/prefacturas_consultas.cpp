/*
 * Two reads behind the pro-forma search. One carries the criteria into the search rules of
 * invoicing and hands back the rows they find; the other reads the detail of a single pro-forma by
 * location, type and number. A row of the first can come from any location, which is why the
 * second takes the location as an argument.
 */
#include "invoicing_variants/prefacturas_consultas.h"

#include "core/context/globals.h"
#include "invoicing/referencias_reglas.h"
#include "platform/db/query.h"

namespace consultaprefacturas {

QList<db::Row> Buscar(db::Connection& c, const Criterio& k)
{
    referencias::CriterioPrefacturas r;
    r.desde = k.desde;
    r.hasta = k.hasta;
    r.clt_codigo = k.clt_codigo;
    r.nombre = k.nombre;
    r.tdo_codigo = k.tdo_codigo;
    // A pro-forma of another location is listed too; the host loads only its own location's.
    r.todasLocalidades = true;
    // Todas sets a flag of its own; the other choices become the stored state letter, so
    // Pendientes looks for P.
    switch (k.estado) {
    case Estado::Todas: r.todosLosEstados = true; break;
    case Estado::Pendientes: r.estado = QStringLiteral("P"); break;
    case Estado::Facturadas: r.estado = QStringLiteral("A"); break;
    case Estado::Anuladas: r.estado = QStringLiteral("R"); break;
    }
    return referencias::BuscarPrefacturas(c, r);
}

QList<db::Row> Lineas(db::Connection& c, const QString& loc_codigo, const QString& tdo_codigo,
                      qint64 prf_codigo)
{
    db::Query q(c);
    // The left join keeps a line whose article has no match, with null description and reference.
    // A line stored without an article type is matched under the working one.
    q.sql("select dpf.dpf_item, dpf.art_codigo, art.art_descripcion, art.art_referencia,")
        .sql("       dpf.dpf_cantidad, dpf.dpf_precio")
        .sql("  from prefacturas_detalle dpf")
        .sql("  left join articulos art on art.cia_codigo = dpf.cia_codigo")
        .sql("   and art.tpi_codigo = coalesce(dpf.tpi_codigo, :tpi)")
        .sql("   and art.art_codigo = dpf.art_codigo")
        .sql(" where dpf.cia_codigo = :cia and dpf.loc_codigo = :loc")
        .sql("   and dpf.tdo_codigo = :tdo and dpf.prf_codigo = :num")
        .sql(" order by dpf.dpf_item")
        .bind("tpi", gs_tpi_codigo)
        .bind("cia", gs_cia_codigo)
        .bind("loc", loc_codigo)
        .bind("tdo", tdo_codigo)
        .bind("num", prf_codigo)
        .open();
    return q.rows();
}

}  // namespace consultaprefacturas
