/*
 * Answers the invoice inquiry with plain reads: one function vets a document type, one builds and
 * runs the filtered list of invoices, one fetches the lines of a chosen invoice. The list query is
 * assembled piece by piece, and each filter adds its condition together with the value it binds,
 * so a blank filter leaves no trace in the statement. The company comes from the working context
 * in all three, and the working location matters just when no division is given. The location,
 * type and number of a listed invoice are what the line query needs to find its detail.
 */
#include "sales/consultafacturas.h"

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace consultafacturas {

// A type missing from the company's table leaves tipo blank, so it is refused by the same throw as
// a type of another kind. The description is therefore read only when a row was found.
QString VerificarTipo(db::Connection& c, const QString& tdo_codigo)
{
    db::Query q(c, "select tdo_descripcion, tdo_tipo from tipos_documentos "
                   "where cia_codigo = :cia and tdo_codigo = :tdo");
    q.bind("cia", gs_cia_codigo).bind("tdo", tdo_codigo.trimmed()).open();
    const QString tipo = q.isEmpty() ? QString() : q.str("tdo_tipo").trimmed().toUpper();
    if (tipo != "FT" && tipo != "DV") throw Rechazo(kNoEsFactura);
    return q.str("tdo_descripcion").trimmed();
}

// The pieces must be added in this order: the joins and fixed conditions, the optional conditions,
// the exists test, then the sort. The inner joins drop an invoice whose location or document type
// has no master row, while a missing customer, seller or walk-in record does not hide it.
QList<Factura> Buscar(db::Connection& c, const Filtro& f)
{
    db::Query q(c);
    q.sql("select fac.loc_codigo, fac.tdo_codigo, fac.fac_codigo, fac.fac_fecha, fac.clt_codigo,")
        .sql("       fac.ven_codigo, fac.caj_codigo, fac.fac_neto, fac.fac_estado, fac.hora_add,")
        .sql("       tdo.tdo_afecta_cxc, clt.clt_nombres as nombre_cliente,")
        .sql("       fcc.clt_nombres as nombre_contado, ven.ven_nombre")
        .sql("  from facturas fac")
        .sql("  join localidades loc on loc.cia_codigo = fac.cia_codigo")
        .sql("   and loc.loc_codigo = fac.loc_codigo")
        .sql("  join tipos_documentos tdo on tdo.cia_codigo = fac.cia_codigo")
        .sql("   and tdo.tdo_codigo = fac.tdo_codigo")
        .sql("  left join clientes clt on clt.cia_codigo = fac.cia_codigo")
        .sql("   and clt.clt_codigo = fac.clt_codigo")
        .sql("  left join vendedores ven on ven.cia_codigo = fac.cia_codigo")
        .sql("   and ven.ven_codigo = fac.ven_codigo")
        .sql("  left join facturas_clientes_contado fcc on fcc.cia_codigo = fac.cia_codigo")
        .sql("   and fcc.loc_codigo = fac.loc_codigo and fcc.tdo_codigo = fac.tdo_codigo")
        .sql("   and fcc.fac_codigo = fac.fac_codigo")
        .sql(" where fac.cia_codigo = :cia")
        .sql("   and fac.fac_estado not in ('R')")
        .bind("cia", gs_cia_codigo);
    // No division (a location may have none): the working location and the locations without
    // one, so a blank division never hides the working location's own invoices.
    if (f.div_codigo.trimmed().isEmpty())
        q.sql("   and (fac.loc_codigo = :loc or coalesce(trim(loc.div_codigo), '') = '')")
            .bind("loc", gs_loc_codigo.trimmed());
    else
        q.sql("   and loc.div_codigo = :div").bind("div", f.div_codigo.trimmed());
    if (!f.ncf.trimmed().isEmpty()) q.sql("   and fac.fac_ncf = :ncf").bind("ncf", f.ncf.trimmed());
    if (!f.tdo_codigo.trimmed().isEmpty())
        q.sql("   and fac.tdo_codigo = :tdo").bind("tdo", f.tdo_codigo.trimmed());
    if (!f.ven_codigo.trimmed().isEmpty())
        q.sql("   and fac.ven_codigo = :ven").bind("ven", f.ven_codigo.trimmed());
    if (!f.caj_codigo.trimmed().isEmpty())
        q.sql("   and fac.caj_codigo = :caj").bind("caj", f.caj_codigo.trimmed());
    // The bounds are optionals, so 0 is a real limit and only an absent one is skipped. Both ends
    // are included.
    if (f.desde) q.sql("   and fac.fac_codigo >= :desde").bind("desde", *f.desde);
    if (f.hasta) q.sql("   and fac.fac_codigo <= :hasta").bind("hasta", *f.hasta);
    // An invalid date means no limit. With an end date of 31 March the condition below becomes
    // "before 1 April", which takes in 31 March at 18:30.
    if (f.fechaDesde.isValid()) q.sql("   and fac.fac_fecha >= :fechad").bind("fechad", f.fechaDesde);
    // Dates may carry an hour: the whole last day counts.
    if (f.fechaHasta.isValid())
        q.sql("   and fac.fac_fecha < :fechah").bind("fechah", f.fechaHasta.addDays(1));
    // The text is searched in the name stored on the invoice, but the name listed comes from the
    // customer or walk-in record, so a hit may show a name that lacks the text.
    if (!f.cliente.trimmed().isEmpty())
        q.sql("   and (fac.clt_codigo = :clt or fac.clt_nombres like :patron)")
            .bind("clt", f.cliente.trimmed())
            .bind("patron", QString("%" + f.cliente.trimmed() + "%"));
    // The first two characters of hora_add are compared as text, so the hour needs its leading
    // zero: "06" finds 06:45, "6" does not.
    if (!f.hora.trimmed().isEmpty())
        q.sql("   and substr(fac.hora_add, 1, 2) = :hora").bind("hora", f.hora.trimmed());
    // An exists test, not a join, keeps one row per invoice however many lines it has. Lines whose
    // article is gone do not count. The parenthesis stays open so that the pending condition falls
    // on the same line: 0.0005 counts as pending, 0.0004 does not.
    q.sql("   and exists (select 1 from facturas_detalle fad")
        .sql("                join articulos art on art.cia_codigo = fad.cia_codigo")
        .sql("                 and art.tpi_codigo = fad.tpi_codigo and art.art_codigo = fad.art_codigo")
        .sql("               where fad.cia_codigo = fac.cia_codigo and fad.loc_codigo = fac.loc_codigo")
        .sql("                 and fad.tdo_codigo = fac.tdo_codigo and fad.fac_codigo = fac.fac_codigo");
    // Pending at the quantity's scale: a residue below half a thousandth is delivered.
    if (f.pendientes) q.sql("                 and fad.dfa_pendientes >= 0.0005");
    q.sql("              )");
    // Numbers run downward only within one location and type, as those two sort before them. With
    // an hour filter the whole hora_add, not just its hour, ranks ahead of both.
    q.sql(" order by fac.fac_fecha desc,");
    if (!f.hora.trimmed().isEmpty()) q.sql("       fac.hora_add desc,");
    q.sql("       fac.cia_codigo, fac.loc_codigo, fac.tdo_codigo, fac.fac_codigo desc");
    q.open();
    QList<Factura> out;
    for (const db::Row& r : q.rows()) {
        Factura x;
        x.loc_codigo = r.str("loc_codigo").trimmed();
        x.tdo_codigo = r.str("tdo_codigo").trimmed();
        x.fac_codigo = r.integer("fac_codigo");
        x.fac_fecha = r.date("fac_fecha");
        x.clt_codigo = r.str("clt_codigo").trimmed();
        // Types that affect receivables ("S") take the name from the customer master; the others
        // take it from the walk-in record stored for that invoice.
        x.nombre = r.str("tdo_afecta_cxc").trimmed().toUpper() == "S"
                       ? r.str("nombre_cliente").trimmed()
                       : r.str("nombre_contado").trimmed();
        x.ven_codigo = r.str("ven_codigo").trimmed();
        x.ven_nombre = r.str("ven_nombre").trimmed();
        x.caj_codigo = r.str("caj_codigo").trimmed();
        x.fac_neto = r.dbl("fac_neto");
        x.fac_estado = r.str("fac_estado").trimmed();
        x.hora_add = r.str("hora_add").trimmed();
        out << x;
    }
    return out;
}

// The location is a parameter and not the working one, because the list can hold invoices of other
// locations. Type and number alone do not identify an invoice. The rows go back as read, in item
// order, though the item itself is not among the columns.
QList<db::Row> Lineas(db::Connection& c, const QString& loc_codigo, const QString& tdo_codigo,
                      qint64 fac_codigo)
{
    db::Query q(c);
    q.sql("select tdo_codigo, fac_codigo, art_codigo, art_descripcion, dfa_cantidad,")
        .sql("       dfa_precio, dfa_neto")
        .sql("  from vwfacturas_detalle")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and fac_codigo = :num")
        .sql(" order by dfa_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", loc_codigo.trimmed())
        .bind("tdo", tdo_codigo.trimmed())
        .bind("num", fac_codigo)
        .open();
    return q.rows();
}

}  // namespace consultafacturas
