#pragma once

// The customer's running balance, clt_balance of clientes: what the customer owes on his open
// receivable rows, in cents. The open rows are his posted rows (cxc_estado "A") of every location
// of the company: a debit row adds its balance (an invoice's instalments, a charge, an
// agreement's instalments), a credit row takes its balance off (an advance, what a return or an
// annulment left in his favour). A credit note's balance is left out: the only one that keeps a
// balance is the note a payment agreement issues, which records what the agreement replaced and
// is not money in the customer's favour.
//
// Every writer that moves open rows (invoice posting and unposting, returns, receipts, notes,
// collectors' batches, agreements, annulments) calls ActualizarSaldosClientes for the customers
// whose rows it moved, inside its own transaction, after its rows are written: the balance then
// moves by exactly what the rows moved, and a balance that had drifted is brought back.

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

// Sets each customer's clt_balance (company cia) to his open rows. The customers' rows of
// clientes are locked first, in code order, so two workstations moving one customer's rows
// write his balance one after the other, each from the rows the other committed (PostgreSQL;
// SQLite has one writer). Customers without a row in clientes are passed over.
void ActualizarSaldosClientes(db::Connection& c, const QString& cia, const QStringList& clientes);
inline void ActualizarSaldoCliente(db::Connection& c, const QString& cia, const QString& clt)
{
    ActualizarSaldosClientes(c, cia, {clt});
}

// Every customer of every company set to his open rows, in one statement: the schema upgrade's
// recalculation of balances kept by earlier versions, which moved them for some writers only.
void RecalcularSaldosClientes(db::Connection& c);
