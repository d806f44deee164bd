/*
 * Works out how much of an invoice has been recovered, for the whole invoice and for one of its
 * lines. LeerResumenIncaute totals the receivables in the database and adds cost, down payment and
 * recovered amount to the row. CalcularParteLineaIncaute is plain arithmetic that spreads paid and
 * owed amounts over a line by its share of the cost.
 */
#include "inventory/incaute_reglas.h"

#include <algorithm>
#include <memory>

#include "platform/db/query.h"
#include "platform/ui/numeros.h"

ParteLineaIncaute CalcularParteLineaIncaute(double costoLinea, double costoFactura, double pagado,
                                            double balance)
{
    ParteLineaIncaute p;
    // The share is rounded before it is applied. A line costing 300 of 900 gets 0.33, so 600 paid
    // gives it 198, a balance of 300 gives 99, and its recovery is 66 percent. Three such lines
    // add up to 594, not 600.
    if (!num::esCero(costoFactura)) p.participacion = num::redondear(costoLinea / costoFactura, 2);
    p.pagado = num::redondearMonto(pagado * p.participacion);
    p.balance = num::redondearMonto(balance * p.participacion);
    if (!num::esCero(costoLinea)) p.recuperacion = num::redondearMonto(p.pagado / costoLinea * 100);
    return p;
}

QList<db::Row> LeerResumenIncaute(db::Connection& c, const QString& cia, const QString& loc,
                                  const QString& tdo, qint64 fac, const QDate& hoy)
{
    db::Query q(c);
    // Each instalment is a row joined to the same invoice, so amounts are summed while fac_neto is
    // taken with max to count it once. An instalment due on hoy itself is not overdue yet.
    q.sql("select cxc.tdo_codigo, cxc.cxc_codigo, min(cxc.cxc_fecha) as cxc_fecha,")
        .sql("       max(cxc.cxc_fecha_vence) as cxc_fecha_vence,")
        .sql("       max(cxc.cxc_fecha_ultimo_pago) as fecha_ultimo_pago,")
        .sql("       max(fac.fac_neto) as fac_neto,")
        .sql("       coalesce(sum(cxc.cxc_monto_pagado), 0) as cxc_monto_pagado,")
        .sql("       coalesce(sum(cxc.cxc_balance), 0) as cxc_balance,")
        .sql("       coalesce(sum(case when cxc.cxc_fecha_vence < :hoy and cxc.cxc_balance > 0")
        .sql("                         then cxc.cxc_balance else 0 end), 0) as monto_vencido,")
        .sql("       sum(case when cxc.cxc_fecha_vence < :hoy2 and cxc.cxc_balance > 0")
        .sql("                then 1 else 0 end) as cuotas_vencidas")
        .sql("  from transacciones_cxc cxc")
        .sql(
            "  join facturas fac on fac.cia_codigo = cxc.cia_codigo and fac.loc_codigo = "
            "cxc.loc_codigo")
        .sql("   and fac.tdo_codigo = cxc.tdo_codigo and fac.fac_codigo = cxc.cxc_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.tdo_codigo = :tdo")
        .sql("   and cxc.cxc_codigo = :fac")
        .sql(" group by cxc.tdo_codigo, cxc.cxc_codigo")
        .bind("hoy", hoy)
        .bind("hoy2", hoy)
        .bind("cia", cia)
        .bind("loc", loc)
        .bind("tdo", tdo)
        .bind("fac", fac)
        .open();
    QList<db::Row> filas = q.rows();
    // With group by, an invoice without receivables gives no row at all, so the two further
    // queries are skipped.
    if (filas.isEmpty()) return filas;

    // The cost and the down payment are the invoice's, read apart so the instalments do not
    // multiply them.
    db::Query k(c);
    k.sql("select coalesce(sum(dfa_costo_total), 0) as fac_costo from facturas_detalle")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and fac_codigo = :fac")
        .bind("cia", cia)
        .bind("loc", loc)
        .bind("tdo", tdo)
        .bind("fac", fac)
        .open();
    const double costo = k.isEmpty() ? 0 : k.dbl("fac_costo");
    db::Query d(c);
    d.sql("select coalesce(sum(fac_inicial), 0) as fac_inicial from facturas_desglose")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and fac_codigo = :fac")
        .bind("cia", cia)
        .bind("loc", loc)
        .bind("tdo", tdo)
        .bind("fac", fac)
        .open();
    const double inicial = d.isEmpty() ? 0 : d.dbl("fac_inicial");

    QList<db::Row> resultado;
    QStringList nombres = filas.first().columnNames();
    // These names must stay in the same order as the values appended in the loop below, because
    // the two lists are paired by position.
    nombres << "fac_costo"
            << "fac_inicial"
            << "invercion_recuperada";
    auto cols = std::make_shared<db::Columns>(nombres, QList<int>{});
    for (const db::Row& f : filas) {
        QVariantList v = f.values();
        // With 200 down, 900 paid and a cost of 1000, the recovered amount stops at 1000. The
        // lower limit of 0 applied next keeps a negative cost or payment from showing as a
        // negative recovery.
        const double recuperada = std::min(inicial + f.dbl("cxc_monto_pagado"), costo);
        v << costo << inicial << num::redondearMonto(std::max(recuperada, 0.0));
        resultado << db::Row(cols, v);
    }
    return resultado;
}
