/*
 * Reads an invoice's header with its customer and seller names, and replaces its seller. Both
 * functions find the invoice by company, location, document type and number, taking the first two
 * from the session globals, so those must be set beforehand. Refusals in the change are thrown as
 * Rechazo.
 */
#include "sales/vendedorfactura.h"

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace vendedorfactura {

std::optional<Factura> LeerFactura(db::Connection& c, const QString& tdo_codigo, qint64 fac_codigo)
{
    db::Query q(c);
    // Left joins keep the invoice in the result even when its customer or seller has no matching
    // row; the names are then empty.
    q.sql("select fac.fac_fecha, fac.clt_codigo, fac.ven_codigo, clt.clt_nombres,")
        .sql("       clt.clt_apellidos, ven.ven_nombre")
        .sql("  from facturas fac")
        .sql("  left join clientes clt on clt.cia_codigo = fac.cia_codigo")
        .sql("   and clt.clt_codigo = fac.clt_codigo")
        .sql("  left join vendedores ven on ven.cia_codigo = fac.cia_codigo")
        .sql("   and ven.ven_codigo = fac.ven_codigo")
        .sql(" where fac.cia_codigo = :cia and fac.loc_codigo = :loc")
        .sql("   and fac.tdo_codigo = :tdo and fac.fac_codigo = :num")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .bind("num", fac_codigo)
        .open();
    if (q.isEmpty()) return std::nullopt;
    Factura f;
    f.fac_fecha = q.date("fac_fecha");
    f.clt_codigo = q.str("clt_codigo").trimmed();
    f.cliente = q.str("clt_nombres").trimmed() + " " + q.str("clt_apellidos").trimmed();
    f.ven_codigo = q.str("ven_codigo").trimmed();
    f.ven_nombre = q.str("ven_nombre").trimmed();
    return f;
}

void CambiarVendedor(db::Connection& c, const QString& tdo_codigo, qint64 fac_codigo,
                     const QString& ven_codigo)
{
    // Checked first, so an unknown seller is refused before a transaction is opened.
    db::Query v(c, "select ven_codigo from vendedores where cia_codigo = :cia and ven_codigo = :ven");
    v.bind("cia", gs_cia_codigo).bind("ven", ven_codigo.trimmed()).open();
    if (v.isEmpty()) throw Rechazo(kVendedorNoEncontrado);
    db::Transaction tr(c);
    db::Query u(c);
    u.sql("update facturas set ven_codigo = :ven")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and fac_codigo = :num")
        .bind("ven", ven_codigo.trimmed())
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .bind("num", fac_codigo);
    // Zero rows updated means no invoice has this key. The throw leaves before the commit.
    if (u.exec() == 0) throw Rechazo(kFacturaNoEncontrada);
    tr.commit();
}

}  // namespace vendedorfactura
