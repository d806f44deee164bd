#pragma once

// Posting of a pending receivable document: its application lines move the balances of the rows
// they name, receipts set the last-payment dates, and the document and its lines become posted.
// Runs inside the caller's transaction and opens none; the caller commits or rolls back.

#include <QString>

namespace db {
class Connection;
}

inline const QString kDocumentoNoEncontrado =
    QStringLiteral("Documento no encontrado. Por favor verifique.");
inline const QString kNoSePuedeActualizar =
    QStringLiteral("No se puede actualizar esta transacción. Por favor verifique.");

// Posts document (tdo, cxc) of the working company and location. Returns the report of
// over-applied rows ("El monto aplicado es mayor que el balance pendiente para las siguientes
// facturas: 12, 15"), empty when none went below -0.5; over-application is not a failure.
// Throws Rechazo when the type is unknown, or when a document with application lines is not
// pending here or has no lines (then after telling the user which one).
QString ActualizarTransaccionCxc(db::Connection& c, const QString& tdo, qint64 cxc);
