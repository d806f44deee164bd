#pragma once

// The invoice summary of a seizure entry: each invoice line's share of what the customer paid
// and still owes, by the line's part of the invoice's cost.

struct ParteLineaIncaute {
    double participacion = 0;  // line cost / invoice cost, at two decimals
    double pagado = 0;         // paid amount x share
    double balance = 0;        // balance x share
    double recuperacion = 0;   // paid share / line cost x 100
};

// An invoice without cost gives every line a share of 0, and a line without cost a recovery of
// 0, instead of a division by zero.
ParteLineaIncaute CalcularParteLineaIncaute(double costoLinea, double costoFactura, double pagado,
                                            double balance);

#include <QDate>
#include <QList>

#include "platform/db/row.h"

namespace db {
class Connection;
}

// The receivable summary of an invoice, one row per receivable document of it: tdo_codigo,
// cxc_codigo, cxc_fecha, cxc_fecha_vence, fecha_ultimo_pago, fac_neto, fac_costo (the lines'
// cost), cxc_monto_pagado, cxc_balance, monto_vencido and cuotas_vencidas (instalments due
// before `hoy` with a balance), fac_inicial and invercion_recuperada (down payment plus what
// was paid, up to the invoice's cost).
QList<db::Row> LeerResumenIncaute(db::Connection& c, const QString& cia, const QString& loc,
                                  const QString& tdo, qint64 fac, const QDate& hoy);
