/*
 * Reads a purchase that is still pending and deletes the serial numbers recorded for it. Both
 * operations first ask EsTipoCompras whether the document type is a purchase, and both accept only
 * a header in state P at the current company and location. When a check fails the read answers
 * with nothing, while the deletion throws Rechazo and so does not depend on an earlier read.
 */
#include "inventory/anulacionseries_reglas.h"

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "platform/db/connection.h"

bool EsTipoCompras(db::Connection& c, const QString& tdo_codigo)
{
    db::Query q(c);
    q.sql("select tdo_tipo from tipos_documentos where cia_codigo = :cia and tdo_codigo = :tdo")
        .bind("cia", gs_cia_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .open();
    // A type with no row in the company counts as no purchase. The stored value is trimmed and
    // upper-cased, so "co " matches as well.
    return !q.isEmpty() && q.str("tdo_tipo").trimmed().toUpper() == QLatin1String("CO");
}

namespace {

// Binds the key of one purchase; a query passed in must use :cia, :loc, :tdo and :num.
db::Query& filtroCompra(db::Query& q, const QString& tdo_codigo, qint64 numero)
{
    return q.bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .bind("num", numero);
}

}  // namespace

std::optional<CompraPendiente> LeerCompraPendiente(db::Connection& c, const QString& tdo_codigo,
                                                   qint64 numero)
{
    if (!EsTipoCompras(c, tdo_codigo)) return std::nullopt;
    db::Query h(c);
    h.sql("select h.tri_fecha, h.tri_referencia, h.sup_codigo")
        .sql("  from transacciones_inv h")
        .sql(" where h.cia_codigo = :cia and h.loc_codigo = :loc and h.tdo_codigo = :tdo")
        .sql("   and h.tri_codigo = :num and h.tri_estado = 'P'");
    filtroCompra(h, tdo_codigo, numero).open();
    if (h.isEmpty()) return std::nullopt;
    db::Query d(c);
    d.sql("select d.art_codigo, a.art_descripcion, d.dti_cantidad, d.dti_costo_unitario,")
        .sql("       d.dti_costo_neto")
        .sql("  from transacciones_inv_detalle d")
        .sql("  join articulos a on a.cia_codigo = d.cia_codigo and a.tpi_codigo = d.tpi_codigo")
        .sql("                  and a.art_codigo = d.art_codigo")
        .sql(" where d.cia_codigo = :cia and d.loc_codigo = :loc and d.tdo_codigo = :tdo")
        .sql("   and d.tri_codigo = :num")
        .sql(" order by d.dti_item");
    filtroCompra(d, tdo_codigo, numero).open();
    return CompraPendiente{h.row(), d.rows()};
}

int AnularSeriesCompra(db::Connection& c, const QString& tdo_codigo, qint64 numero)
{
    db::Transaction t(c);
    if (!EsTipoCompras(c, tdo_codigo)) throw Rechazo(kTipoNoEsCompras);
    // The purchase row is locked while its serials go, so it cannot be posted meanwhile.
    db::Query h(c);
    // Setting tri_estado to itself changes no data, but the row count tells whether a pending
    // purchase was there.
    h.sql("update transacciones_inv set tri_estado = tri_estado")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and tri_codigo = :num and tri_estado = 'P'");
    if (filtroCompra(h, tdo_codigo, numero).exec() == 0) throw Rechazo(kCompraNoEncontrada);
    db::Query q(c);
    q.sql("delete from transacciones_inv_seriales")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and tri_codigo = :num");
    // Zero is a valid result: a pending purchase without serials still commits.
    const int borradas = filtroCompra(q, tdo_codigo, numero).exec();
    t.commit();
    return borradas;
}
