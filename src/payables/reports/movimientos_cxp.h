#pragma once

// Movements by invoice: each purchase document of the payables of the working location with the
// movements applied to it, copied in a fixed order into the user's rows of
// transacciones_cxp_reporte (fill), then read back with the running balances (print).

#include <QDate>
#include <QList>
#include <QString>

#include "platform/db/row.h"
#include "platform/report/data.h"

namespace db {
class Connection;
}

struct FiltroMovimientosCxp {
    QString sup_codigo;
    QString tdo_codigo;
    QString numero;   // typed: a whole number, blank no condition
    QString factura;  // the supplier's invoice number, exactly
    QDate desde;      // invalid: no bound
    QDate hasta;      // applies only with conHasta
    bool conHasta = false;
};

// Replaces the user's rows of the working company and location in one transaction: per document
// (kind "CO", not rejected) its rows, then the movements applied to it (applying documents not
// rejected, of the document's supplier) with the applying document's bank data; cxp_indice 1,
// 2, 3 ... in that order. Returns the rows written. Throws db::Error (nothing is changed then).
int LlenarMovimientosCxp(db::Connection& c, const FiltroMovimientosCxp& f);

// The user's rows of types that affect payables, by supplier and fill order, the date bounds
// applied again to the rows' dates, with only what the report prints or groups on (and the
// type's debit or credit side), "balance_ft" (the document's running balance, reset per
// document number) and "balance_pendiente" (running over the whole report): debit types add the
// amount, credit types subtract it.
report::Data LeerMovimientosCxp(db::Connection& c, const FiltroMovimientosCxp& f);
