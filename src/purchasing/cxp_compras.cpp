/*
 * Turns a purchase's header row into payable rows and deletes them again by document number.
 * Writing first checks that no other supplier holds the number, then clears the rows stored under
 * it, and only then splits net and tax into instalments for EscribirFilasCxp, so a repeated write
 * replaces rows instead of doubling them. Company and location come from the globals.
 */
#include "purchasing/cxp_compras.h"

#include "core/cuotasplan.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "payables/cxp_filas.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

void EscribirCuotasCompra(db::Connection& c, const QString& tdo_codigo, qint64 tri_codigo,
                          const db::Row& compra, int dias, double* diferencia)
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
    // Must come before the deletion, which filters by number and not by supplier: the other
    // supplier's rows would be erased too. A null supplier compares as blank.
    if (otros.integer("n") > 0) throw Rechazo(kCxpDeOtroSuplidor);
    BorrarCuotasCompra(c, tdo_codigo, tri_codigo);

    const qint64 leidas = compra.integer("tri_cantidad_cuotas");
    // A count of zero or less still leaves one instalment, so the whole debt is written.
    const int n = leidas > 0 ? static_cast<int>(leidas) : 1;
    const QDate fecha = compra.date("tri_fecha");
    // In cents, the last instalment taking the rest: they add up to the purchase exactly.
    const QList<double> montos = MontosCuotas(compra.dbl("tri_costo_neto"), n);
    const QList<double> itbis = MontosCuotas(compra.dbl("tri_total_itbis"), n);
    DocumentoCxp documento;
    documento.tdo_codigo = tdo_codigo;
    documento.cxp_codigo = tri_codigo;
    documento.sup_codigo = sup;
    documento.referencia = compra.str("tri_referencia").trimmed();
    documento.fecha = fecha;
    documento.cpa_codigo = compra.str("cpa_codigo").trimmed();
    documento.ncf = compra.str("tri_ncf").trimmed();
    documento.ccg_codigo = compra.str("ccg_codigo").trimmed();
    documento.mon_codigo = compra.str("mon_codigo").trimmed();
    documento.mon_tasa = compra.dbl("mon_tasa");
    QList<CuotaCxp> cuotas;
    // Due dates step from the purchase date, not from today: with 30 dias and three instalments, 1
    // March gives 31 March, 30 April and 30 May.
    for (int i = 1; i <= n; ++i)
        // A single payment has no instalment code; several are "01", "02" ... "010".
        cuotas.append({.item = i,
                       .pag_codigo = n < 2 ? QString() : "0" + QString::number(i),
                       .vence = fecha.addDays(static_cast<qint64>(i) * dias),
                       .monto = montos.at(i - 1),
                       .itbis = itbis.at(i - 1)});
    EscribirFilasCxp(c, documento, cuotas, diferencia);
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
