#pragma once

// The supplier's debt for a posted purchase: one payable row per instalment, born posted.

#include <QString>

#include "platform/db/row.h"

namespace db {
class Connection;
}

inline const QString kCxpDeOtroSuplidor =
    QStringLiteral("Esta transaccion ya existe en cuentas por pagar.");

// Writes the instalments of the purchase (header row with tri_fecha, tri_cantidad_cuotas,
// sup_codigo, tri_referencia, tri_costo_neto, tri_total_itbis, cpa_codigo, tri_ncf, ccg_codigo,
// mon_codigo, mon_tasa) as payable rows of the working company and location under the purchase's
// type and number: the net and ITBIS split evenly, instalment i due i x dias after the date.
// Rows of the same supplier under that number are replaced; rows of another supplier refuse
// the posting (Rechazo). Inside the caller's transaction. The open credits the debt takes
// (EscribirFilasCxp) are taken at whatever rate they were booked at; diferencia receives what
// the debt was booked at for the part taken less what they were.
void EscribirCuotasCompra(db::Connection& c, const QString& tdo_codigo, qint64 tri_codigo,
                          const db::Row& compra, int dias, double* diferencia = nullptr);

// Removes the payable rows of the purchase (its unposting); inside the caller's transaction.
void BorrarCuotasCompra(db::Connection& c, const QString& tdo_codigo, qint64 tri_codigo);
