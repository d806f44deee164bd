/*
 * Derives clt_balance from the receivable rows each time instead of adding a difference to it, so
 * repeating a call over unchanged rows gives the same figure. Both entry points share the subquery
 * of sumaFilasAbiertas: one runs it per listed customer with bound parameters, the other ties it
 * to the columns of the row being updated.
 */
#include "core/saldoscliente.h"

#include <QSet>
#include <algorithm>

#include "platform/db/connection.h"
#include "platform/db/escalas.h"
#include "platform/db/query.h"

namespace {

// The open rows of the customer named by the outer statement's `cia` and `clt` expressions.
QString sumaFilasAbiertas(const QString& cia, const QString& clt)
{
    // Debits of 1000 and 250 with a credit of 300 give 950; no open rows give 0. A null tdo_tipo
    // becomes '', so such a type still counts. Both arguments are spliced in as SQL, so they must
    // be expressions, not raw codes.
    return "(select coalesce(sum(case tdo.tdo_debito_credito"
           "                       when 'D' then cxc.cxc_balance"
           "                       when 'C' then -cxc.cxc_balance else 0 end), 0)"
           "   from transacciones_cxc cxc"
           "   join tipos_documentos tdo on tdo.cia_codigo = cxc.cia_codigo"
           "    and tdo.tdo_codigo = cxc.tdo_codigo"
           "  where cxc.cia_codigo = " + cia + " and cxc.clt_codigo = " + clt +
           "    and cxc.cxc_estado = 'A' and coalesce(tdo.tdo_tipo, '') <> 'NC')";
}

}  // namespace

void ActualizarSaldosClientes(db::Connection& c, const QString& cia, const QStringList& clientes)
{
    QStringList orden;
    QSet<QString> vistos;
    for (const QString& clt : clientes) {
        const QString k = clt.trimmed();
        if (k.isEmpty() || vistos.contains(k)) continue;
        vistos.insert(k);
        orden << k;
    }
    // With one shared order, two transactions that overlap on several customers wait for each
    // other instead of deadlocking.
    std::sort(orden.begin(), orden.end());
    const QString forUpdate = c.dialect().forUpdate();
    for (const QString& clt : orden) {
        // The lock is its own statement: the sum that follows reads, on PostgreSQL, what was
        // committed up to the moment the lock was granted.
        if (!forUpdate.isEmpty()) {
            db::Query l(c);
            l.sql("select clt_codigo from clientes where cia_codigo = :cia and clt_codigo = :clt")
                .sql(forUpdate)
                .bind("cia", cia)
                .bind("clt", clt)
                .open();
            if (l.isEmpty()) continue;
        }
        db::Query u(c);
        u.sql("update clientes set clt_balance = " +
              db::roundedToScale("clientes", "clt_balance", sumaFilasAbiertas(":cia", ":clt")))
            .sql(" where cia_codigo = :cia and clt_codigo = :clt")
            .bind("cia", cia)
            .bind("clt", clt)
            .exec();
    }
}

void RecalcularSaldosClientes(db::Connection& c)
{
    db::Query u(c);
    u.sql("update clientes set clt_balance = " +
          db::roundedToScale("clientes", "clt_balance",
                             sumaFilasAbiertas("clientes.cia_codigo", "clientes.clt_codigo")))
        .exec();
}
