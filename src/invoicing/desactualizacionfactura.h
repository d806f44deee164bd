#pragma once

// Unposting of a posted sales invoice: the invoice goes back to pending so it can be corrected
// and posted again. What its posting wrote is taken back — the stock its inventory transaction
// moved, that transaction, its receivable rows with their accounting lines (the financed
// receivable's), what they added to the customer's balance (brought back to his open rows) and
// the posted state of its lines and
// accounting lines — so posting it again leaves everything as the first posting did. An invoice
// whose receivables have been collected, or whose advances were consumed by the posting, is
// refused. The documents that posting rewrites in place under their own keys (the initial-payment
// document, the settled document of a cash sale) stay.
//
// Runs in one transaction of its own: a refusal or failure leaves the database as it was.

#include <QString>

namespace db {
class Connection;
}

inline const QString kDesFacturaNoEncontrada = QStringLiteral("Factura no encontrada.");
inline const QString kDesNoActualizada = QStringLiteral("Esta factura no esta actualizada.");
inline const QString kDesFechaAnterior =
    QStringLiteral("Usted no puede desactualizar una factura con una fecha anterior!!!");
inline const QString kDesConConduces = QStringLiteral(
    "STOP!!! No se puede DESACTUALIZAR una factura que tenga conduce(s) generado(s).");
inline const QString kDesSinCausa = QStringLiteral("STOP!!! Debe digitar una causa");
inline const QString kDesBalanceDiferente =
    QStringLiteral("El Balance de la factura es diferente a su monto original.");
inline const QString kDesConAnticipos = QStringLiteral(
    "STOP!!! No se puede DESACTUALIZAR una factura que tenga anticipo(s) aplicado(s).");
inline const QString kDesCancelado =
    QStringLiteral("Proceso cancelado debido al siguiente mensaje: ");

// An invoice whose accounting lines (or its receivable's) a journal entry took is refused with
// receivables' kCxcDocumentoEnDiario.

// The profile option that lets a user unpost an invoice that is not posted (its leftovers under
// the invoice's key are cleared). With profiles in force only the users whose group shows it;
// without profiles the administrators; without a log-in the program's one user.
inline const QString kOpcionDesactualizarNoActualizada =
    QStringLiteral("DesActualizarFacturaNoActualizada");
bool PuedeDesactualizarNoActualizada(db::Connection& c);

// What the number field of the screen checks before the button is offered: the invoice exists
// (kDesFacturaNoEncontrada), and unless the user is an administrator it is not dated before
// today (kDesFechaAnterior). Throws RechazoProceso.
void ComprobarFechaDesactualizacion(db::Connection& c, const QString& tdo_codigo,
                                    qint64 fac_codigo);

// Unposts the invoice (working company and location), logging the cause. Refusals throw
// RechazoProceso with the user's message; nothing is written then.
void DesactualizarFactura(db::Connection& c, const QString& tdo_codigo, qint64 fac_codigo,
                          const QString& causa);
