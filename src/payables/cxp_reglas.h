#pragma once

// Posting of payable documents: the part other subsystems call inside their own saves.

#include <QString>

namespace db {
class Connection;
}

// Posts the payable document (type, number) of the working context's company and location:
// applies each of its lines to the balance of the document it references (credit types lower
// it, the others raise it) and marks the document and its lines "A". Runs inside the caller's
// transaction and commits nothing. Throws db::Error with the text to show; a message shown on
// the way ("Factura no existe.", an applied amount above the balance) comes first.
void ActualizarTransaccionCxp(db::Connection& c, const QString& tdo_codigo, qint64 cxp_codigo);
