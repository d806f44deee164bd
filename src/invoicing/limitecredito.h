#pragma once

// The credit limit of a credit sale: what the customer owes on his debt rows, what his other
// credit invoices saved and not posted will owe once posted, and the invoice in hand together
// stay within his limit. The save checks it with its other checks, and again inside its
// transaction under a lock on the customer's row, so two workstations saving at once cannot
// both pass it.

#include <QString>

namespace db {
class Connection;
}

inline const QString kLimiteCreditoExcedido = QStringLiteral("Limite de Credito Excedido.");

// The invoice being saved: left out of the pending ones (a re-save of a pending invoice).
struct FacturaLimiteCredito {
    QString clt;
    QString loc;
    QString tdo;
    qint64 fac = 0;  // 0: not saved yet
    double neto = 0;  // what the invoice in hand adds
};

// What the customer's credit invoices saved and not posted will add to his debt rows once
// posted, at every location of the working company, the invoice f left out: for a type with a
// financing plan the plan's parts a posting writes as debt (the instalments' remainder, the
// complement and the unpaid initial: the net less the initial payment and the advances), for a
// type that breaks its payments down the part left on account, else the net.
double CreditoPendienteCliente(db::Connection& c, const FacturaLimiteCredito& f);

// Whether the limit (above 0) is passed: the customer's debt rows (every location, rejected ones
// left out), his pending credit invoices and f.neto above it by more than half a cent.
// bloquear: the customer's row is locked first, until the caller's transaction ends
// (PostgreSQL; SQLite has one writer).
bool ExcedeLimiteCredito(db::Connection& c, const FacturaLimiteCredito& f, double limite,
                         bool bloquear);
