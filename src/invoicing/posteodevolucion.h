#pragma once

// Posting of a pending sales return: the goods come back into stock through an inventory
// transaction under the return's own key, the returned invoice's receivable is credited with a
// credit document of the return, the returned quantities go onto the invoice's lines, and the
// return, its lines and its accounting lines pass to state "A". Like the invoice posting it opens
// no transaction: the caller commits, or rolls back on any exception (RechazoProceso, the stock
// engine's ErrorMovimiento among them, whose text is the message for the user).

#include <QString>

namespace db {
class Connection;
}

inline const QString kDevolucionNoActualizable =
    QStringLiteral("Devolución no encontrada para ser actualizada. Por favor verifique.");

// Posts the return (working company and location, type, number). Only a pending return with
// lines is taken, re-read under a lock; any other is refused with kDevolucionNoActualizable.
// The receivable owner goes into the working context (gb_ind_tres_d, gs_cia_codigo_externa,
// gs_loc_codigo_externa, gs_clt_codigo_externo) as the invoice posting leaves it.
//
// The credit reaches the invoice's open instalments from the last one back, never the initial
// payment; what exceeds the invoice's open balance stays on the credit document as the
// customer's open credit instead of being lost.
void ActualizarDevolucionVenta(db::Connection& c, const QString& tdo_codigo, qint64 dev_codigo);

// Installs the posting as the returns screen's print-time posting, run in its own transaction.
void InstalarActualizacionDevolucionVenta();
