#pragma once

// The invoice screen's 40-column plain-text receipt (F4 while the invoice is only consulted),
// written to the workstation's receipt port.

#include <QString>
#include <QTime>

#include "fiscal/facturaimpresion.h"
#include "platform/devices/commandstream.h"

// The receipt's lines. nombreCliente: the registered customer's name (a walk-in buyer's name
// replaces it); locIndNcf: the location issues fiscal numbers; encabezadoLocalidad: the
// heading starts with the location's name instead of the company's.
devices::CommandStream ReciboTextoPlano(const FacturaImpresion& f, const QString& nombreCliente,
                                        bool locIndNcf, const QTime& hora,
                                        bool encabezadoLocalidad = false);

// Opens the port, writes the receipt and closes it; a port that cannot be opened or written
// throws Rechazo with the reason.
void EnviarReciboTextoPlano(const devices::CommandStream& recibo, const QString& puerto);
