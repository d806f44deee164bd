/*
 * Measures a customer's exposure from the database and compares it with a limit: the balances in
 * transacciones_cxc, the debt his pending invoices stand for, and the net of the invoice in hand.
 * ExcedeLimiteCredito calls CreditoPendienteCliente for the middle part and adds the three. Both
 * work in the company of gs_cia_codigo on the caller's connection. Neither opens a transaction, so
 * the caller must already have one open for the customer lock to last until the save ends.
 */
#include "invoicing/limitecredito.h"

#include "core/context/globals.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

double CreditoPendienteCliente(db::Connection& c, const FacturaLimiteCredito& f)
{
    // What the posting writes as debt for each kind of credit type (see the posting's receivable
    // amount), for all the pending invoices at once.
    db::Query q(c);
    // The cases are tried in order, so a type marked for both instalments and breakdown counts by
    // its plan. The left join keeps an invoice without a plan row, which then adds 0, and the
    // outer coalesce gives 0 when nothing is pending.
    q.sql("select coalesce(sum(case")
        .sql("         when upper(coalesce(tdo.tdo_afecta_pagares, '')) = 'S' then")
        .sql("              coalesce(pl.fac_restante, 0) + coalesce(pl.fac_completivo_inicial, 0)")
        .sql("              + coalesce(pl.fac_inicial_no_pagado, 0)")
        .sql("         when upper(coalesce(tdo.tdo_presentar_desglose, '')) = 'S' then")
        .sql("              (select coalesce(sum(p.fpa_monto), 0) from facturas_formas_pago p")
        .sql("                 join formas_pago fp on fp.cia_codigo = p.cia_codigo")
        .sql("                  and fp.fpa_codigo = p.fpa_codigo")
        .sql("                where p.cia_codigo = f.cia_codigo and p.loc_codigo = f.loc_codigo")
        .sql("                  and p.tdo_codigo = f.tdo_codigo and p.fac_codigo = f.fac_codigo")
        .sql("                  and upper(fp.fpa_afecta_cxc) = 'S'")
        .sql("                  and coalesce(p.fpa_estado, '') not in ('N', 'R'))")
        .sql("         else coalesce(f.fac_neto, 0) end), 0) as pendiente")
        .sql("  from facturas f")
        .sql("  join tipos_documentos tdo on tdo.cia_codigo = f.cia_codigo")
        .sql("   and tdo.tdo_codigo = f.tdo_codigo")
        .sql("  left join facturas_desglose pl on pl.cia_codigo = f.cia_codigo")
        .sql("   and pl.loc_codigo = f.loc_codigo and pl.tdo_codigo = f.tdo_codigo")
        .sql("   and pl.fac_codigo = f.fac_codigo")
        .sql(" where f.cia_codigo = :cia and f.clt_codigo = :clt and f.fac_estado = 'P'")
        .sql("   and upper(coalesce(tdo.tdo_afecta_cxc, '')) = 'S'")
        .sql("   and not (f.loc_codigo = :loc and f.tdo_codigo = :tdo and f.fac_codigo = :fac)")
        .bind("cia", gs_cia_codigo)
        .bind("clt", f.clt.trimmed())
        .bind("loc", f.loc)
        .bind("tdo", f.tdo.trimmed())
        .bind("fac", f.fac)
        .open();
    return q.dbl("pendiente");
}

bool ExcedeLimiteCredito(db::Connection& c, const FacturaLimiteCredito& f, double limite,
                         bool bloquear)
{
    // The lock comes before either sum is read. Taken later, another save holding the same lock
    // could add debt between the reading and the decision. A dialect with an empty forUpdate()
    // skips the query.
    if (bloquear && !c.dialect().forUpdate().isEmpty()) {
        db::Query l(c);
        l.sql("select clt_codigo from clientes where cia_codigo = :cia and clt_codigo = :clt")
            .sql(c.dialect().forUpdate())
            .bind("cia", gs_cia_codigo)
            .bind("clt", f.clt.trimmed())
            .open();
    }
    db::Query q(c);
    q.sql("select coalesce(sum(cxc.cxc_balance), 0) as cxc_balance")
        .sql("  from transacciones_cxc cxc")
        .sql("  join tipos_documentos tdo on cxc.cia_codigo = tdo.cia_codigo")
        .sql("   and cxc.tdo_codigo = tdo.tdo_codigo")
        .sql("   and tdo.tdo_tipo = 'FT' and tdo.tdo_debito_credito = 'D'")
        .sql(" where cxc.cia_codigo = :cia_codigo and cxc.clt_codigo = :clt_codigo")
        // A rejected document owes nothing, whatever balance it kept.
        .sql("   and coalesce(cxc.cxc_estado, '') <> 'R'")
        .bind("cia_codigo", gs_cia_codigo)
        .bind("clt_codigo", f.clt.trimmed())
        .open();
    // With a limit of 1000, 600 owed, 300 pending and 100 in hand make exactly 1000 and pass;
    // 100.01 in hand exceeds it.
    const double expuesto = q.dbl("cxc_balance") + CreditoPendienteCliente(c, f) + f.neto;
    return num::compararMontos(limite, expuesto) < 0;
}
