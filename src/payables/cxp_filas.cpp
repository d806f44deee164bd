/*
 * Writes posted debts and application lines to the payable tables and moves the balance and the
 * amount paid of the rows they touch. A new debt is inserted first and only then set against the
 * supplier's open return credits, because taking a credit updates the rows just inserted. Reading
 * a referenced balance and moving it share one where clause, so both reach the same row. A refusal
 * is thrown after earlier statements have run, so the caller's rollback must undo them.
 */
#include "payables/cxp_filas.h"

#include <algorithm>
#include <cmath>

#include "core/cambio.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "payables/cxp_reglas.h"
#include "platform/db/connection.h"
#include "platform/db/escalas.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace {

// "and cxp_item = the row the line means", with its parameters bound.
void condicionFila(db::Query& q, const FilaReferenciadaCxp& fila)
{
    // The supplier and instalment filters sit inside the subselect, so the lowest item is picked
    // among the rows that pass them. When none passes, min gives null, the comparison matches
    // nothing and an update reports 0 rows. The outer columns are unqualified, so the caller's
    // statement must work on transacciones_cxp itself.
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
        .bind("loc", fila.loc_codigo.trimmed().isEmpty() ? gs_loc_codigo : fila.loc_codigo.trimmed())
        .bind("tdo", fila.tdo_codigo.trimmed())
        .bind("cxp", fila.cxp_codigo);
}

// One application line of a document at a location, as posted.
void insertarAplicacionCxp(db::Connection& c, const QString& loc, const QString& tdo_codigo,
                           qint64 cxp_codigo, int item, const AplicacionCxp& l)
{
    db::Query q(c);
    q.sql("insert into transacciones_cxp_detalle (cia_codigo, loc_codigo, tdo_codigo,")
        .sql("       cxp_codigo, dcp_item, dcp_fecha, dcp_monto, dcp_monto_descuento, dcp_cargo,")
        .sql("       tdo_codigo_referencia, cxp_codigo_referencia, pag_codigo_referencia,")
        .sql("       dcp_balance_actual, cxp_referencia, dcp_ncf, dcp_estado)")
        .sql("values (:cia, :loc, :tdo, :cxp, :item, :fecha, :monto, :descuento, :cargo,")
        .sql("        :tdoref, :cxpref, :pagref, :balance, :ref, :ncf, :estado)")
        .bind("cia", gs_cia_codigo)
        .bind("loc", loc)
        .bind("tdo", tdo_codigo)
        .bind("cxp", cxp_codigo)
        .bind("item", item)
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
}

// The open credits of the supplier's purchase returns go to the debt just written.
void aplicarDevolucionesAbiertas(db::Connection& c, const DocumentoCxp& d, const QString& loc,
                                 const QList<CuotaCxp>& cuotas, double* diferencia)
{
    db::Query tipo(c);
    tipo.sql("select tdo_debito_credito from tipos_documentos")
        .sql(" where cia_codigo = :cia and tdo_codigo = :tdo")
        .bind("cia", gs_cia_codigo)
        .bind("tdo", d.tdo_codigo)
        .open();
    if (tipo.isEmpty() || tipo.str("tdo_debito_credito").trimmed().toUpper() != "D") return;
    if (d.sup_codigo.trimmed().isEmpty()) return;
    // Read with the dialect's lock clause, so that two debts posted at once do not both spend one
    // credit. documento is the credit's balance over its instalments before any part is taken.
    db::Query abiertas(c);
    abiertas.sql("select x.tdo_codigo, x.cxp_codigo, x.cxp_item,")
        .sql("       coalesce(x.cxp_balance, 0) as saldo, coalesce(x.mon_tasa, 0) as tasa,")
        .sql("       (select coalesce(sum(y.cxp_balance), 0) from transacciones_cxp y")
        .sql("         where y.cia_codigo = x.cia_codigo and y.loc_codigo = x.loc_codigo")
        .sql("           and y.tdo_codigo = x.tdo_codigo and y.cxp_codigo = x.cxp_codigo)")
        .sql("         as documento")
        .sql("  from transacciones_cxp x join tipos_documentos t")
        .sql("    on t.cia_codigo = x.cia_codigo and t.tdo_codigo = x.tdo_codigo")
        .sql(" where x.cia_codigo = :cia and x.loc_codigo = :loc and x.sup_codigo = :sup")
        .sql("   and x.cxp_estado = 'A' and " + CondicionCxpConBalance("x"))
        .sql("   and t.tdo_tipo = 'DC' and t.tdo_debito_credito = 'C'")
        .sql("   and coalesce(x.mon_codigo, '') = :mon")
        .sql(" order by x.cxp_fecha, x.tdo_codigo, x.cxp_codigo, x.cxp_item")
        .sql(c.dialect().forUpdate())
        .bind("cia", gs_cia_codigo)
        .bind("loc", loc)
        .bind("sup", d.sup_codigo.trimmed())
        .bind("mon", d.mon_codigo.trimmed())
        .open();
    if (abiertas.isEmpty()) return;
    // The rate a document was booked at: the company's currency at 1.
    const auto tasaDe = [&](double tasa) {
        // A rate of zero or less counts as 1, so a row saved without one does not wipe out the
        // amount in pesos.
        const QString mon = d.mon_codigo.trimmed();
        return mon.isEmpty() || mon == gs_mon_codigo.trimmed() || !(tasa > 0) ? 1.0 : tasa;
    };
    const double tasaDeuda = tasaDe(d.mon_tasa);
    qint64 enPesos = 0;
    // What each instalment still owes, in cents, as the credits take it.
    QList<qint64> resto;
    qint64 deuda = 0;
    // Whole cents keep the subtractions below exact: an instalment of 33.33 is held as 3333.
    for (const CuotaCxp& k : cuotas) {
        resto << num::centavos(k.monto);
        deuda += resto.last();
    }
    // Each document released part after part across its instalments, the debt and each credit.
    cambio::SaldosDocumentos saldos;
    for (const db::Row& a : abiertas.rows()) {
        // The rates are compared below as whole ten-thousandths, so 58.50001 and 58.5 both give
        // 585000 and count as the same rate.
        const double tasaCredito = tasaDe(a.dbl("tasa"));
        // At another rate the difference needs the caller's lines.
        if (!diferencia && std::llround(tasaCredito * 10000) != std::llround(tasaDeuda * 10000))
            continue;
        qint64 credito = num::centavos(a.dbl("saldo"));
        const QString tdo = a.str("tdo_codigo").trimmed();
        const qint64 numero = a.integer("cxp_codigo");
        // The return may already have lines of its own, so numbering goes on after its highest
        // item: with 1 and 2 present the next is 3, and with none it is 1.
        db::Query ultimo(c);
        ultimo.sql("select coalesce(max(dcp_item), 0) as item from transacciones_cxp_detalle")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
            .sql("   and cxp_codigo = :cxp")
            .bind("cia", gs_cia_codigo)
            .bind("loc", loc)
            .bind("tdo", tdo)
            .bind("cxp", numero)
            .open();
        int item = static_cast<int>(ultimo.integer("item"));
        qint64 aplicado = 0;
        // The credit runs down the instalments in the order given. A credit of 150.00 against two
        // instalments of 100.00 writes lines of 100.00 and 50.00, leaving resto at 0 and 5000 and
        // credito at 0, which ends the loop.
        for (int i = 0; i < cuotas.size() && credito > 0; ++i) {
            const qint64 monto = std::min(credito, resto[i]);
            // An instalment covered by an earlier credit has nothing left; without this skip it
            // would get a line of 0.00.
            if (monto <= 0) continue;
            const CuotaCxp& k = cuotas[i];
            AplicacionCxp l;
            l.fecha = d.fecha;
            l.monto = monto / 100.0;
            l.tdo_referencia = d.tdo_codigo;
            l.cxp_referencia = d.cxp_codigo;
            l.pag_referencia = k.pag_codigo;
            l.balance_actual = (resto[i] - monto) / 100.0;
            l.referencia = d.referencia;
            l.ncf = d.ncf;
            insertarAplicacionCxp(c, loc, tdo, numero, ++item, l);
            // The instalment is found by its pag_codigo, so when a debt has several, each needs
            // its own code; blank codes would send each part to the lowest item.
            if (!MoverBalanceCxp(c, {d.tdo_codigo, d.cxp_codigo, k.pag_codigo, {}, loc},
                                 -l.monto, l.monto))
                throw RechazoProceso(kCxpFacturaNoExiste);
            // What the part taken was booked at on each side.
            enPesos +=
                num::centavos(saldos.Liberar({}, deuda / 100.0, l.monto, tasaDeuda)) -
                num::centavos(saldos.Liberar(tdo + "|" + QString::number(numero),
                                             a.dbl("documento"), l.monto, tasaCredito));
            resto[i] -= monto;
            credito -= monto;
            aplicado += monto;
        }
        if (aplicado == 0) continue;
        // The credit's own row goes down once, by the sum of its lines, and is addressed by
        // cxp_item because the exact row was read above.
        db::Query saldo(c);
        // Moved and rounded by the engine, as every balance is: the credit taken in full holds
        // exactly 0 on both.
        saldo.sql("update transacciones_cxp set " +
                  db::movedByScaled("transacciones_cxp", "cxp_balance", "- :aplicado") + ", " +
                  db::movedByScaled("transacciones_cxp", "cxp_monto_pagado", "+ :pagado"))
            .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
            .sql("   and cxp_codigo = :cxp and cxp_item = :item")
            .bind("aplicado", aplicado / 100.0)
            .bind("pagado", aplicado / 100.0)
            .bind("cia", gs_cia_codigo)
            .bind("loc", loc)
            .bind("tdo", tdo)
            .bind("cxp", numero)
            .bind("item", a.integer("cxp_item"))
            .exec();
    }
    // With the debt booked at 60 and a credit at 58, taking 100.00 gives 6000.00 less 5800.00, so
    // 200.00; a credit at a higher rate than the debt gives a negative figure.
    if (diferencia) *diferencia = enPesos / 100.0;
}

}  // namespace

// The two amounts carry their own signs: a payment of 100.00 passes -100.00 and 100.00, while a
// debit raises the balance and leaves the amount paid alone. Both columns move in one statement.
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
    return LeerSaldoFilaCxp(c, fila).balance;
}

SaldoFilaCxp LeerSaldoFilaCxp(db::Connection& c, const FilaReferenciadaCxp& fila)
{
    db::Query q(c);
    q.sql("select coalesce(cxp_balance, 0) as balance, mon_codigo,")
        .sql("       coalesce(mon_tasa, 0) as mon_tasa,")
        .sql("       (select coalesce(sum(y.cxp_balance), 0) from transacciones_cxp y")
        .sql("         where y.cia_codigo = transacciones_cxp.cia_codigo")
        .sql("           and y.loc_codigo = transacciones_cxp.loc_codigo")
        .sql("           and y.tdo_codigo = transacciones_cxp.tdo_codigo")
        .sql("           and y.cxp_codigo = transacciones_cxp.cxp_codigo) as documento")
        .sql("  from transacciones_cxp");
    condicionFila(q, fila);
    q.open();
    SaldoFilaCxp r;
    if (q.isEmpty()) return r;
    r.existe = true;
    r.balance = q.dbl("balance");
    r.balanceDocumento = q.dbl("documento");
    r.mon_codigo = q.str("mon_codigo").trimmed();
    r.mon_tasa = q.dbl("mon_tasa");
    return r;
}

QString CondicionCxpConBalance(const QString& alias)
{
    // Half a cent is the limit because amounts are in whole cents: 0.01 passes, 0.004 does not.
    // Negative and null balances fail the comparison too.
    return alias + ".cxp_balance >= 0.005";
}

void EscribirFilasCxp(db::Connection& c, const DocumentoCxp& d, const QList<CuotaCxp>& cuotas,
                      double* diferencia)
{
    // Cleared first because the helper called at the end has early returns that leave the value
    // untouched.
    if (diferencia) *diferencia = 0;
    // Read once, so that the instalments of a document share the same audit date and time.
    const QDateTime ahora = MomentoServidor(c);
    for (const CuotaCxp& k : cuotas) {
        // One bound amount fills both the original amount and the balance: an instalment of 500.00
        // starts with 500.00 owed and 0 paid. CxpConAplicaciones later compares the two to tell
        // whether the debt was touched.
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
    // Must follow the inserts, since the credits move the new rows by update and a row not there
    // yet would be refused as missing.
    aplicarDevolucionesAbiertas(c, d, d.loc_codigo.isEmpty() ? gs_loc_codigo : d.loc_codigo, cuotas,
                                diferencia);
}

void EscribirAplicacionesCxp(db::Connection& c, const QString& tdo_codigo, qint64 cxp_codigo,
                             bool credito, const QList<AplicacionCxp>& lineas)
{
    // Only the old lines go; the balances they had moved stay as they are. A caller rewriting a
    // posted document has to take those amounts back beforehand, or they count twice.
    db::Query borrar(c);
    borrar.sql("delete from transacciones_cxp_detalle")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxp_codigo = :cxp")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo)
        .bind("cxp", cxp_codigo)
        .exec();
    // Counts the lines, including those that bring their own item: 0, 7, 0 become 1, 7, 3. A
    // line's own number must not clash with a position counted here.
    int item = 0;
    for (const AplicacionCxp& l : lineas) {
        ++item;
        insertarAplicacionCxp(c, gs_loc_codigo, tdo_codigo, cxp_codigo, l.item > 0 ? l.item : item, l);
        // The discount settles debt just as the money does: 95.00 paid with a 5.00 discount moves
        // 100.00.
        const double monto = l.monto + l.descuento;
        // Supplier and location are left blank, so the row is sought at the working location for
        // any supplier.
        if (!MoverBalanceCxp(c, {l.tdo_referencia, l.cxp_referencia, l.pag_referencia, {}},
                             credito ? -monto : monto, credito ? monto : 0))
            throw RechazoProceso(kCxpFacturaNoExiste);
    }
}
