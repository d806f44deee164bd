#pragma once

// Payable documents: their states, when a balance counts as open, and the posting and unposting
// of a document, the part other subsystems call inside their own saves.

#include <QString>

#include "platform/ui/numeros.h"

namespace db {
class Connection;
}

// States of a payable document (cxp_estado) and of its lines (dcp_estado, tdc_estado).
inline const QString kCxpPendiente = QStringLiteral("P");
inline const QString kCxpActualizado = QStringLiteral("A");
inline const QString kCxpRechazado = QStringLiteral("R");
// An accounting line summarised into a journal entry (tdc_estado).
inline const QString kCxpGenerado = QStringLiteral("G");

// Balances are exact to the cent, so they are compared in cents: a balance counts as open from
// one cent, a posting may not leave a referenced balance below zero, and a document is untouched
// while its amount and balance are the same to the cent. Half a cent is where an amount becomes a
// cent: SQL conditions compare with it ("cxp_balance >= :abierto").
constexpr double kToleranciaBalanceCxp = num::kMedioCentavo;

// Open for the aging: a balance of a cent or more.
inline bool CxpAbiertoAntiguedad(double balance) { return num::centavos(balance) > 0; }
// Open for the selection of a supplier's pending documents: any balance above zero.
inline bool CxpAbierto(double balance) { return balance > 0; }
// Nothing applied to the document yet.
inline bool CxpIntacto(double monto_original, double balance)
{
    return num::centavos(monto_original) == num::centavos(balance);
}
// A referenced balance a posting left below zero.
inline bool CxpBajoCero(double balance) { return num::centavos(balance) < 0; }

inline const QString kCxpMontoMayorBalance =
    QStringLiteral("Error. El monto aplicado es mayor al balance pendiente.");
inline const QString kCxpFacturaNoExiste = QStringLiteral("Factura no existe.");
inline const QString kCxpDocumentoNoEncontrado =
    QStringLiteral("Documento no encontrado. Por favor verifique.");
inline const QString kCxpNoSePuedeActualizar =
    QStringLiteral("No se puede actualizar esta transacción. Por favor verifique.");
inline const QString kCxpConAplicaciones = QStringLiteral(
    "STOP!!! Este documento tiene pagos o notas aplicadas y no puede ser desactualizado.");
// A reclassification whose instalments do not add up to what it settles.
inline const QString kCxpCuotasDiferentes =
    QStringLiteral("La sumatoria de las cuotas es diferente del monto.");
inline const QString kCxpModificarConAplicaciones = QStringLiteral(
    "STOP!!! Este documento tiene pagos o notas aplicadas y no puede ser modificado.");

// A payment or note reached the document (working company and location): some row of it is no
// longer untouched (CxpIntacto), or an application line not rejected names it.
bool CxpConAplicaciones(db::Connection& c, const QString& tdo_codigo, qint64 cxp_codigo);

enum class PosteoCxp {
    Actualizado,  // applied now
    Omitido,      // not in the state the step starts from (done meanwhile elsewhere): nothing done
};

// Posts the pending payable document (type, number) of the working company and location:
// applies each of its lines to the balance of the row it references (the instalment named, or
// the document's lowest item, of the document's supplier; credit types lower it, the others
// raise it; a document of kind "CO" applies its own amount) and marks the document and its lines
// "A". A charge (kind "CO") without lines is its own debt: it only goes to "A". Runs inside the
// caller's transaction and commits nothing. Throws db::Error with the text to show; a document
// of another kind without lines is refused with kCxpNoSePuedeActualizar; "Factura no existe." is
// shown first, then "STOP!!!" thrown; a balance left below zero (CxpBajoCero) throws a
// RechazoProceso with its message. A document no longer pending is Omitido.
PosteoCxp ActualizarTransaccionCxp(db::Connection& c, const QString& tdo_codigo,
                                   qint64 cxp_codigo);

// Unposts the posted document: its lines move back, with the opposite sign, the very rows the
// posting moved (a row gone is skipped; the balance is not checked), and the document and its
// lines go back to "P". A document of kind "CO" only changes state; one without lines (a charge)
// only while no payment or note reached it, else RechazoProceso kCxpConAplicaciones. Inside the
// caller's transaction, which a refusal leaves to roll back; throws db::Error with the text to
// show. A document not posted is Omitido.
PosteoCxp DesactualizarTransaccionCxp(db::Connection& c, const QString& tdo_codigo,
                                      qint64 cxp_codigo);
