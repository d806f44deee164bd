#pragma once

// What the receipt drivers of the three families share.

#include <QString>
#include <QStringList>
#include <functional>

#include "fiscal/facturaimpresion.h"

namespace db {
class Connection;
}

namespace recibos {

// A number without its point, with exactly that many decimals ("#0.00" or "#0.000").
QString Numero(double valor, int decimales);
// A memo's text as its lines.
QStringList LineasDeTexto(const QString& texto);
// A line of quantity 0 cannot be printed (its unit price divides by it): says which and
// answers true.
bool RefusarCantidadCero(const FacturaImpresion& f);
// Sets the invoice's printed flag, in the caller's transaction.
void MarcarFacturaImpresa(db::Connection& c, const FacturaImpresion& f);
// Marks the invoice printed and runs registrar in one short transaction; on a failure says that
// the receipt went out with the printer's number nif and was not recorded, and answers false.
bool MarcarImpresa(db::Connection& c, const FacturaImpresion& f, const QString& nif,
                   const std::function<void()>& registrar);

}  // namespace recibos
