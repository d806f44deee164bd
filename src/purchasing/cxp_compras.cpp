#include "purchasing/cxp_compras.h"

#include "core/errores.h"
#include "core/globals.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

void EscribirCuotasCompra(db::Connection& c, const QString& tdo_codigo, qint64 tri_codigo,
                          const db::Row& compra, int dias)
{
    const QString sup = compra.str("sup_codigo").trimmed();
    db::Query otros(c);
    otros.sql("select count(*) as n from transacciones_cxp")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxp_codigo = :num and coalesce(sup_codigo, '') <> :sup")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo)
        .bind("num", tri_codigo)
        .bind("sup", sup)
        .open();
    if (otros.integer("n") > 0) throw Rechazo(kCxpDeOtroSuplidor);
    BorrarCuotasCompra(c, tdo_codigo, tri_codigo);

    const qint64 leidas = compra.integer("tri_cantidad_cuotas");
    const int n = leidas > 0 ? static_cast<int>(leidas) : 1;
    const QDate fecha = compra.date("tri_fecha");
    const double monto = compra.dbl("tri_costo_neto") / n;
    const double itbis = compra.dbl("tri_total_itbis") / n;
    for (int i = 1; i <= n; ++i) {
        db::Query q(c);
        q.sql("insert into transacciones_cxp (cia_codigo, loc_codigo, tdo_codigo, cxp_codigo,")
            .sql("       cxp_item, pag_codigo, sup_codigo, cxp_referencia, cxp_fecha,")
            .sql("       cxp_fecha_vence, cxp_monto_original, cxp_monto_pagado, cxp_balance,")
            .sql("       cxp_estado, cxp_itbis, cxp_itbis_retenido, cpa_codigo, cxp_ncf,")
            .sql("       ccg_codigo, mon_codigo, mon_tasa)")
            .sql("values (:cia, :loc, :tdo, :num, :item, :pag, :sup, :ref, :fecha, :vence,")
            .sql("        :monto, 0, :monto, 'A', :itbis, 0, :cpa, :ncf, :ccg, :mon, :tasa)")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", tdo_codigo)
            .bind("num", tri_codigo)
            .bind("item", i)
            // A single payment has no instalment code; several are "01", "02" ... "010".
            .bind("pag", n < 2 ? QString() : "0" + QString::number(i))
            .bind("sup", sup)
            .bind("ref", compra.str("tri_referencia").trimmed())
            .bind("fecha", fecha)
            .bind("vence", fecha.addDays(static_cast<qint64>(i) * dias))
            .bind("monto", monto)
            .bind("itbis", itbis)
            .bind("cpa", compra.str("cpa_codigo").trimmed())
            .bind("ncf", compra.str("tri_ncf").trimmed())
            .bind("ccg", compra.str("ccg_codigo").trimmed())
            .bind("mon", compra.str("mon_codigo").trimmed())
            .bind("tasa", compra.dbl("mon_tasa"))
            .exec();
    }
}

void BorrarCuotasCompra(db::Connection& c, const QString& tdo_codigo, qint64 tri_codigo)
{
    db::Query q(c);
    q.sql("delete from transacciones_cxp")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxp_codigo = :num")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo)
        .bind("num", tri_codigo)
        .exec();
}
