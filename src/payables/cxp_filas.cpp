#include "payables/cxp_filas.h"

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "payables/cxp_reglas.h"
#include "platform/db/escalas.h"
#include "platform/db/query.h"

namespace {

// "and cxp_item = the row the line means", with its parameters bound.
void condicionFila(db::Query& q, const FilaReferenciadaCxp& fila)
{
    q.sql(" where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and cxp_codigo = :cxp")
        .sql("   and cxp_item = (select min(x.cxp_item) from transacciones_cxp x")
        .sql("        where x.cia_codigo = :cia and x.loc_codigo = :loc")
        .sql("          and x.tdo_codigo = :tdo and x.cxp_codigo = :cxp");
    const QString sup = fila.sup_codigo.trimmed();
    if (!sup.isEmpty()) q.sql("          and x.sup_codigo = :sup").bind("sup", sup);
    const QString pag = fila.pag_codigo.trimmed();
    if (!pag.isEmpty()) q.sql("          and x.pag_codigo = :pag").bind("pag", pag);
    q.sql("       )")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", fila.tdo_codigo.trimmed())
        .bind("cxp", fila.cxp_codigo);
}

}  // namespace

bool MoverBalanceCxp(db::Connection& c, const FilaReferenciadaCxp& fila, double cambio,
                     double pagado)
{
    // Added and rounded by the engine, so a document paid in full holds exactly 0 on both.
    db::Query q(c);
    q.sql("update transacciones_cxp set " +
          db::movedByScaled("transacciones_cxp", "cxp_balance", "+ :cambio") + ", " +
          db::movedByScaled("transacciones_cxp", "cxp_monto_pagado", "+ :pagado"))
        .bind("cambio", cambio)
        .bind("pagado", pagado);
    condicionFila(q, fila);
    return q.exec() > 0;
}

double BalanceFilaCxp(db::Connection& c, const FilaReferenciadaCxp& fila)
{
    db::Query q(c);
    q.sql("select coalesce(cxp_balance, 0) as balance from transacciones_cxp");
    condicionFila(q, fila);
    q.open();
    return q.isEmpty() ? 0 : q.dbl("balance");
}

QString CondicionCxpConBalance(const QString& alias)
{
    return alias + ".cxp_balance >= 0.005";
}

void EscribirFilasCxp(db::Connection& c, const DocumentoCxp& d, const QList<CuotaCxp>& cuotas)
{
    const QDateTime ahora = MomentoServidor(c);
    for (const CuotaCxp& k : cuotas) {
        db::Query q(c);
        q.sql("insert into transacciones_cxp (cia_codigo, loc_codigo, tdo_codigo, cxp_codigo,")
            .sql("       cxp_item, pag_codigo, sup_codigo, cxp_referencia, cxp_concepto, cxp_fecha,")
            .sql("       cxp_fecha_vence, cxp_monto_original, cxp_monto_pagado, cxp_balance,")
            .sql("       cxp_estado, cxp_itbis, cxp_itbis_retenido, cpa_codigo, cxp_ncf,")
            .sql("       ccg_codigo, mon_codigo, mon_tasa, usr_codigo_add, fecha_add, hora_add)")
            .sql("values (:cia, :loc, :tdo, :num, :item, :pag, :sup, :ref, :concepto, :fecha,")
            .sql("        :vence, :monto, 0, :monto, :estado, :itbis, :retenido, :cpa, :ncf, :ccg,")
            .sql("        :mon, :tasa, :usr, :hoy, :hora)")
            .bind("cia", gs_cia_codigo)
            .bind("loc", d.loc_codigo.isEmpty() ? gs_loc_codigo : d.loc_codigo)
            .bind("tdo", d.tdo_codigo)
            .bind("num", d.cxp_codigo)
            .bind("item", k.item)
            .bind("pag", k.pag_codigo)
            .bind("sup", d.sup_codigo)
            .bind("ref", d.referencia)
            .bind("concepto", d.concepto)
            .bind("fecha", d.fecha)
            .bind("vence", k.vence)
            .bind("monto", k.monto)
            .bind("estado", kCxpActualizado)
            .bind("itbis", k.itbis)
            .bind("retenido", k.itbis_retenido)
            .bind("cpa", d.cpa_codigo)
            .bind("ncf", d.ncf)
            .bind("ccg", d.ccg_codigo)
            .bind("mon", d.mon_codigo)
            .bind("tasa", d.mon_tasa)
            .bind("usr", gs_usr_codigo)
            .bind("hoy", ahora.date())
            .bind("hora", ahora.time().toString("hh:mm:ss"))
            .exec();
    }
}

void EscribirAplicacionesCxp(db::Connection& c, const QString& tdo_codigo, qint64 cxp_codigo,
                             bool credito, const QList<AplicacionCxp>& lineas)
{
    db::Query borrar(c);
    borrar.sql("delete from transacciones_cxp_detalle")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxp_codigo = :cxp")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo)
        .bind("cxp", cxp_codigo)
        .exec();
    int item = 0;
    for (const AplicacionCxp& l : lineas) {
        ++item;
        db::Query q(c);
        q.sql("insert into transacciones_cxp_detalle (cia_codigo, loc_codigo, tdo_codigo,")
            .sql("       cxp_codigo, dcp_item, dcp_fecha, dcp_monto, dcp_monto_descuento, dcp_cargo,")
            .sql("       tdo_codigo_referencia, cxp_codigo_referencia, pag_codigo_referencia,")
            .sql("       dcp_balance_actual, cxp_referencia, dcp_ncf, dcp_estado)")
            .sql("values (:cia, :loc, :tdo, :cxp, :item, :fecha, :monto, :descuento, :cargo,")
            .sql("        :tdoref, :cxpref, :pagref, :balance, :ref, :ncf, :estado)")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", tdo_codigo)
            .bind("cxp", cxp_codigo)
            .bind("item", l.item > 0 ? l.item : item)
            .bind("fecha", l.fecha)
            .bind("monto", l.monto)
            .bind("descuento", l.descuento)
            .bind("cargo", l.cargo)
            .bind("tdoref", l.tdo_referencia)
            .bind("cxpref", l.cxp_referencia)
            .bind("pagref", l.pag_referencia.trimmed())
            .bind("balance", l.balance_actual)
            .bind("ref", l.referencia)
            .bind("ncf", l.ncf)
            .bind("estado", kCxpActualizado)
            .exec();
        const double monto = l.monto + l.descuento;
        if (!MoverBalanceCxp(c, {l.tdo_referencia, l.cxp_referencia, l.pag_referencia, {}},
                             credito ? -monto : monto, credito ? monto : 0))
            throw RechazoProceso(kCxpFacturaNoExiste);
    }
}
