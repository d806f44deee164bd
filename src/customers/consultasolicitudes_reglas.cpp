/*
 * Reads the current company's credit applications, either as a filtered list or as one application
 * ready for printing. The list query starts from a fixed join and grows by one condition for each
 * filter that is given; filter values are bound as parameters, while the state and order captions
 * are turned into SQL text written here. The printed application is read in steps: its lines
 * first, then the location, collector, salesman, sector and employment, looked up with codes taken
 * from the first line's row. Both readings depend on the company in gs_cia_codigo, so it has to be
 * set before they are called.
 */
#include "customers/consultasolicitudes_reglas.h"

#include "core/lookups/busquedas.h"
#include "core/context/globals.h"
#include "customers/clientes_reglas.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace {

// Column of "Ordenado por" after company and date; "Fecha" adds none.
QString columnaOrden(const QString& orden)
{
    // The result is joined into the SQL text, which cannot be done with a bound parameter for a
    // column, so a caption is only compared and never passed through. An unknown caption gives an
    // empty string and leaves the order by date.
    if (orden == "Codigo de Cliente") return "scr.codigo_cliente";
    if (orden == "Numero") return "scr.clt_codigo";
    if (orden == "Nombres") return "scr.clt_nombres";
    if (orden == "Apellidos") return "scr.clt_apellidos";
    return {};
}

// The condition of a state of the panel; "Todas" (or anything else) adds none.
QString condicionEstado(const QString& estado)
{
    // Each text begins with " and" because it is appended to a where clause that already has a
    // condition. "Facturadas" tests the flag and not the state, so an application with state 'A'
    // and flag 'S' is listed under both "Aprobadas" and "Facturadas".
    if (estado == "Pendientes") return " and scr.clt_estado = 'P'";
    if (estado == "Aprobadas") return " and scr.clt_estado = 'A'";
    if (estado == "Facturadas") return " and scr.clt_ind_facturada = 'S'";
    if (estado == "Nulas") return " and scr.clt_estado = 'N'";
    return {};
}

// The statement passed in must use the parameters :cia and :cod and return the name under the
// alias d. A code without a row gives an empty name, not an error.
QString nombreDe(db::Connection& c, const QString& sql, const QString& codigo)
{
    db::Query q(c);
    q.sql(sql).bind("cia", gs_cia_codigo).bind("cod", codigo.trimmed()).open();
    return q.isEmpty() ? QString() : q.str("d").trimmed();
}

}  // namespace

bool EsFormaFactura(const QString& formaActiva)
{
    // The whole name has to match once trimmed and put in upper case: " fprofacturas " is
    // accepted, "FPROFACTURAS2" is not.
    static const QStringList formas = {"FPROFACTURAS", "FPROFACTURASTI", "FPROFACTURAS_MV",
                                       "FPROFACTURASMTR"};
    return formas.contains(formaActiva.trimmed().toUpper());
}

QList<db::Row> ConsultarSolicitudes(db::Connection& c, const FiltroSolicitudes& f)
{
    db::Query q(c);
    // The company is joined with a left join so that its missing row would only blank the heading
    // columns, not remove applications from the list.
    q.sql("select cia.cia_descripcion, cia.cia_slogan, scr.*,")
        .sql("       scr.clt_estado as cltestado, scr.clt_ind_facturada as cltindfacturada,")
        .sql("       sca.alm_codigo, sca.tpi_codigo, sca.art_codigo, sca.art_cantidad,")
        .sql("       sca.art_precio, sca.art_total, sca.descripcion_articulo,")
        .sql("       sca.referencia_articulo, sca.art_costo_unitario, sca.art_margen_beneficio")
        .sql("  from solicitud_credito scr")
        .sql("  join solicitud_credito_articulo sca on sca.cia_codigo = scr.cia_codigo")
        .sql("   and sca.clt_codigo = scr.clt_codigo")
        .sql("  left join companias cia on cia.cia_codigo = scr.cia_codigo")
        .sql(" where scr.cia_codigo = :cia")
        .bind("cia", gs_cia_codigo);
    // Text and value of a condition are added together, so the statement never holds a parameter
    // without its value.
    if (f.soloLocalidad) q.sql(" and scr.loc_codigo = :loc").bind("loc", gs_loc_codigo);
    if (!f.cliente.trimmed().isEmpty())
        q.sql(" and scr.codigo_cliente = :clt").bind("clt", f.cliente.trimmed());
    // An invalid date leaves its side of the range open.
    if (f.desde.isValid()) q.sql(" and scr.clt_fecha_ingreso >= :desde").bind("desde", f.desde);
    if (f.hasta.isValid()) q.sql(" and scr.clt_fecha_ingreso <= :hasta").bind("hasta", f.hasta);
    // Numbers are decimal text; "9" comes before "10".
    bool ok = false;
    // The conversion clears ok for blank text as well as for text such as "abc", so neither adds a
    // bound. It is written again by the second conversion, which is why both can share it.
    const qint64 numDesde = f.numeroDesde.trimmed().toLongLong(&ok);
    if (ok) q.sql(" and cast(scr.clt_codigo as integer) >= :ndesde").bind("ndesde", numDesde);
    const qint64 numHasta = f.numeroHasta.trimmed().toLongLong(&ok);
    if (ok) q.sql(" and cast(scr.clt_codigo as integer) <= :nhasta").bind("nhasta", numHasta);
    // Pick mode replaces the chosen state, including the default "Pendientes". The test for null
    // is needed because null <> 'S' is not true in SQL: without it, applications whose flag was
    // never set would drop out.
    if (f.paraFactura)
        q.sql(" and scr.clt_estado <> 'N'")
            .sql(" and (scr.clt_ind_facturada <> 'S' or scr.clt_ind_facturada is null)");
    else
        q.sql(condicionEstado(f.estado));
    // The date comes before the chosen column, so "Nombres" sorts by name only among applications
    // entered on the same date.
    q.sql(" order by scr.cia_codigo, scr.clt_fecha_ingreso");
    const QString orden = columnaOrden(f.orden);
    if (!orden.isEmpty()) q.sql(", " + orden);
    // Lines of one application together, in a fixed order.
    q.sql(", scr.clt_codigo, sca.alm_codigo, sca.art_codigo");
    q.open();
    return q.rows();
}

QString RangoFechasSolicitudes(const QDate& desde, const QDate& hasta)
{
    QString t;
    // The halves are built independently: with only the second date the text starts with a space,
    // as in " Hasta el 31/12/2020", and with neither it is empty.
    if (desde.isValid()) t += "Desde el " + desde.toString("dd/MM/yyyy");
    if (hasta.isValid()) t += " Hasta el " + hasta.toString("dd/MM/yyyy");
    return t;
}

QString TextoFacturada(const QString& clt_ind_facturada)
{
    // Null, blank and a lower case "s" all count as not invoiced.
    return clt_ind_facturada.trimmed() == "S" ? QStringLiteral("Si") : QStringLiteral("No");
}

SolicitudImpresa LeerSolicitudImpresa(db::Connection& c, const QString& numero)
{
    SolicitudImpresa p;
    db::Query q(c);
    // The article is joined with a left join: a line whose article is not in articulos is still
    // printed, with art_descripcion and art_referencia null.
    q.sql("select scr.*, sca.alm_codigo, sca.tpi_codigo, sca.art_codigo, sca.art_cantidad,")
        .sql("       sca.art_precio, sca.art_total, sca.descripcion_articulo,")
        .sql("       sca.referencia_articulo, art.art_descripcion, art.art_referencia")
        .sql("  from solicitud_credito scr")
        .sql("  join solicitud_credito_articulo sca on sca.cia_codigo = scr.cia_codigo")
        .sql("   and sca.clt_codigo = scr.clt_codigo")
        .sql("  left join articulos art on art.cia_codigo = sca.cia_codigo")
        .sql("   and art.tpi_codigo = sca.tpi_codigo and art.art_codigo = sca.art_codigo")
        .sql(" where scr.cia_codigo = :cia and scr.clt_codigo = :num")
        .sql(" order by sca.alm_codigo, sca.art_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("num", numero.trimmed())
        .open();
    p.filas = q.rows();
    // The lookups below need a first row, so an unknown number, or an application without lines,
    // returns here with the other members empty.
    if (p.filas.isEmpty()) return p;
    // The application's columns repeat on each line, so the first row serves for all the lookups.
    // This is a reference into p.filas, which must not be changed while it is in use.
    const db::Row& s = p.filas.first();
    db::Query loc(c);
    // The location code is tested in the join and not in the where clause, so the company's name
    // and telephones come back even when the location has no row.
    loc.sql("select cia.cia_descripcion, cia.cia_telefono, cia.cia_fax, loc.loc_descripcion,")
        .sql("       loc.loc_rnc, loc.loc_telefono, loc.loc_fax, loc.loc_direccion")
        .sql("  from companias cia left join localidades loc on loc.cia_codigo = cia.cia_codigo")
        .sql("   and loc.loc_codigo = :loc")
        .sql(" where cia.cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .bind("loc", s.str("loc_codigo").trimmed())
        .open();
    if (!loc.isEmpty()) p.localidad = loc.row();
    // A code "07" prints as "(07) " followed by the name; when the collector is not found only
    // "(07) " remains.
    p.cobrador = "(" + s.str("cob_codigo").trimmed() + ") " +
                 nombreDe(c, "select cob_nombre as d from cobradores"
                             " where cia_codigo = :cia and cob_codigo = :cod",
                          s.str("cob_codigo"));
    p.vendedor = "(" + s.str("ven_codigo").trimmed() + ") " +
                 nombreDe(c, "select ven_nombre as d from vendedores"
                             " where cia_codigo = :cia and ven_codigo = :cod",
                          s.str("ven_codigo"));
    p.sector = BuscarSector(gs_cia_codigo, s.str("pro_codigo").trimmed(),
                            s.str("sec_codigo").trimmed());
    if (p.sector.trimmed().isEmpty()) p.sector = "NO ENCONTRADO";
    db::Query tra(c);
    // The customer's code is in codigo_cliente. The application's own clt_codigo holds its number,
    // so using it here would read another customer's employment. The order by tra_codigo decides
    // which record is the first.
    tra.sql("select * from clientes_trabajos where cia_codigo = :cia and clt_codigo = :clt")
        .sql(" order by tra_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("clt", s.str("codigo_cliente").trimmed())
        .open();
    if (!tra.isEmpty()) p.trabajo = tra.row();
    return p;
}
