#pragma once

// The forty-column text receipt of an invoice, written to the workstation's receipt port
// (puerto_pvta) in Windows-1252 with CR LF, ending in the cut and feed sequences; then the
// invoice is marked printed and the print logged, in one short transaction.

#include <QByteArray>
#include <QString>
#include <QTime>
#include <optional>

#include "fiscal/facturaimpresion.h"
#include "platform/devices/commandstream.h"

namespace db {
class Connection;
}

// The receipt's lines and controls; none when a lookup it needs fails (its text in error). interes:
// the interest-disclosure form's receipt (no order line, prices and amounts without tax).
std::optional<devices::CommandStream> TextoReciboFactura(const FacturaImpresion& f,
                                                         const VentanaFactura& v,
                                                         const ContextoImpresion& ctx,
                                                         const QTime& hora, bool interes,
                                                         QString& error);

// Prints one receipt and records it; false when nothing was printed or it was not recorded
// (the message said why). The interest-disclosure form's receipt records nothing.
bool PuntoVenta(db::Connection& c, const QString& puerto_pvta, const FacturaImpresion& f,
                const VentanaFactura& v, const ContextoImpresion& ctx, bool interes = false,
                const QTime& hora = QTime::currentTime());
