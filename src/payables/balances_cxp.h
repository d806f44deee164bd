#pragma once

// Balance corrections of payable rows outside the postings: the typed amount paid of one row,
// and the recalculation of purchase balances from the posted documents applied to them.

#include <QString>
#include <functional>
#include <optional>

#include "platform/ui/numeros.h"

namespace db {
class Connection;
}

inline const QString kCxpFaltaTipoDocumento = QStringLiteral("Debe especificar un tipo de documento.");
inline const QString kCxpFaltaSuplidor = QStringLiteral("Debe especificar un cliente.");
inline const QString kCxpNumeroNoEncontrado = QStringLiteral("Número de documento no encontrado.");
inline const QString kCxpNoHayRegistros = QStringLiteral("No hay registros.");

// A document number typed as text: a whole number, or a Rechazo "'<text>' no es un número
// válido.".
qint64 NumeroDocumentoCxp(const QString& texto);

// The balance a row is left with when the amount paid is typed.
inline double BalanceSegunPagado(double monto_original, double monto_pagado)
{
    return num::redondearMonto(monto_original - monto_pagado);
}

// The supplier of the document (type, number) at the working company and location; nothing
// when the number is not there.
std::optional<QString> SuplidorDocumentoCxp(db::Connection& c, const QString& tdo_codigo,
                                            qint64 cxp_codigo);

// Which purchases the recalculation takes: the working company's, of every location and state
// but rejected, of types of kind "CO" that raise the debt, narrowed by each filter given.
struct FiltroRecalculoCxp {
    QString sup_codigo;
    QString tdo_codigo;
    QString numero;  // text as typed
};

// Sets each chosen row's balance to its own amount plus the debits and minus the credits of
// the posted documents applied to it (a credit type by monto + discount, a debit type by monto;
// a line naming no instalment counts on the document's lowest item), committing every 100 rows.
// Returns how many rows were written. Throws Rechazo "No hay registros." when none is chosen;
// a failure rolls back the batch in hand only. avance receives (rows done, rows in all).
int RecalcularBalancesCxp(db::Connection& c, const FiltroRecalculoCxp& filtro,
                          const std::function<void(int, int)>& avance = {});
