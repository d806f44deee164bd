/*
 * Finds the posted documents of one type that have no accounting line taken by an entry, then
 * rewrites their lines one document at a time. Selection and rewriting share a single transaction,
 * so an exception at any document undoes the whole run. An invoice is regenerated from its key
 * alone, while a return is rebuilt from the row the selection read, which is why the query is
 * wider for returns.
 */
#include "invoicing/recalculodetalle.h"

#include "core/documents/documento.h"
#include "core/context/globals.h"
#include "invoicing/contablefactura.h"
#include "ledger/lineascontables.h"
#include "ledger/rehacerdevolucion.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/query.h"

namespace {

QList<db::Row> seleccion(db::Connection& c, const FiltroRecalculoDetalle& f)
{
    const QString tabla = f.facturas ? "facturas" : "devoluciones_ventas";
    const QString numero = f.facturas ? "fac_codigo" : "dev_codigo";
    const QString fecha = f.facturas ? "fac_fecha" : "dev_fecha";
    const QString estado = f.facturas ? "fac_estado" : "dev_estado";
    db::Query q(c);
    q.sql("select doc.cia_codigo, doc.loc_codigo, doc.tdo_codigo, doc." + numero + " as numero,");
    // The return's rebuild receives this row and no connection, so every total and account it
    // works from has to be selected here.
    if (!f.facturas)
        q.sql("       doc.dev_fecha, doc.dev_bruto, doc.dev_descuento, doc.dev_impuesto, doc.dev_neto,")
            .sql("       doc.dev_costo, con.cat_efectivo, con.cat_cxc_clientes, con.cat_descto_ventas,")
            .sql("       con.cat_itbis_retenido, con.cat_inventario, con.cat_costo_ventas_credito,")
            .sql("       con.cat_costo_ventas_contado, tcl.cat_codigo as cat_cxc_tipo,");
    q.sql("       tdo.tdo_afecta_cxc, tdo.cat_codigo as cat_venta")
        .sql("  from " + tabla + " doc")
        .sql("  join tipos_documentos tdo on tdo.cia_codigo = doc.cia_codigo")
        .sql("   and tdo.tdo_codigo = doc.tdo_codigo")
        .sql("  left join parametros_con con on con.cia_codigo = doc.cia_codigo");
    if (!f.facturas)
        q.sql("  left join clientes clt on clt.cia_codigo = doc.cia_codigo")
            .sql("   and clt.clt_codigo = doc.clt_codigo")
            .sql("  left join tipos_clientes tcl on tcl.cia_codigo = clt.cia_codigo")
            .sql("   and tcl.tcl_codigo = clt.tcl_codigo");
    // The upper bound is the day after hasta with a strict comparison, so a document stamped at
    // any hour of the last day still counts.
    q.sql(" where doc.cia_codigo = :cia and doc.loc_codigo = :loc and doc.tdo_codigo = :tdo")
        .sql("   and doc." + fecha + " >= :desde and doc." + fecha + " < :hasta")
        .sql("   and doc." + estado + " = 'A'");
    if (f.numero > 0) q.sql("   and doc." + numero + " = :numero").bind("numero", f.numero);
    // Returns keep their lines in the same table, with dev_codigo stored in its fac_codigo column.
    // One taken line excludes the whole document, and a document with no lines passes.
    q.sql("   and not exists (select 1 from facturas_detalle_contable l")
        .sql("                    where l.cia_codigo = doc.cia_codigo and l.loc_codigo = doc.loc_codigo")
        .sql("                      and l.tdo_codigo = doc.tdo_codigo and l.fac_codigo = doc." + numero)
        .sql("                      and " + CondicionLineaTomada(kTablaContableFacturas, "l") + ")")
        .sql(" order by doc." + numero)
        .bind("cia", gs_cia_codigo)
        .bind("loc", f.loc_codigo.trimmed())
        .bind("tdo", f.tdo_codigo.trimmed())
        .bind("desde", f.desde)
        .bind("hasta", f.hasta.addDays(1))
        .open();
    return q.rows();
}

}  // namespace

int RecalcularDetalleContable(db::Connection& c, const FiltroRecalculoDetalle& f,
                              const std::function<void(int, int)>& progreso)
{
    db::Transaction t(c);
    const QList<db::Row> documentos = seleccion(c, f);
    if (documentos.isEmpty()) throw db::Error(kRecalculoSinRegistros);
    int hechos = 0;
    for (const db::Row& d : documentos) {
        const ClaveDocumento k{d.str("cia_codigo").trimmed(), d.str("loc_codigo").trimmed(),
                               d.str("tdo_codigo").trimmed(), d.integer("numero")};
        if (f.facturas)
            GenerarDetalleContableFactura(c, k);
        else
            ReescribirFilasDocumento(c, kTablaContableFacturas, "fac_codigo", "tdc_item", k,
                                     RehacerDetalleContableDevolucion(d));
        // Called before the commit, so reaching (3, 3) of three documents does not yet mean they
        // are saved; an exception from the callback undoes the run too.
        if (progreso) progreso(++hechos, int(documentos.size()));
    }
    t.commit();
    return int(documentos.size());
}
