#pragma once

// The payables closing: a snapshot of the posted purchase debts of the working company as they
// stood at a cut-off date, kept in transacciones_cxp_historico for the aging of past dates.

#include <QDate>
#include <QString>
#include <functional>

namespace db {
class Connection;
}

inline const QString kCxpCierreSinRegistros = QStringLiteral("no hay registros");
inline const QString kCxpCierrePeriodoCerrado =
    QStringLiteral("La fecha especificada corresponde a un periodo cerrado.");

// The accounting period ending on the date (the location's period when a location is given,
// else the company's): none defined, open, or closed. The receivable closing asks it too.
enum class EstadoPeriodoCierre { SinDefinir, Abierto, Cerrado };
EstadoPeriodoCierre PeriodoFechaCierre(db::Connection& c, const QString& loc_codigo, const QDate& fecha);

// Whether the accounting period ending on the date is closed: the location's period when a
// location is given, else the company's.
bool PeriodoCierreCxpCerrado(db::Connection& c, const QString& loc_codigo, const QDate& fecha);

// Replaces the working company's snapshot of the date (of the location, or of every location
// when blank) in one transaction: every posted purchase row dated up to the cut-off, its balance
// brought back to the cut-off by undoing every posted application dated after it, stored when
// 0.50 or more; logged as "cierrecxp". Returns the rows stored. Throws Rechazo
// "no hay registros" when no purchase row is dated up to the cut-off; any failure leaves the
// earlier snapshot. avance receives (rows done, rows in all).
int CerrarCuentasPorPagar(db::Connection& c, const QString& loc_codigo, const QDate& fecha,
                          const std::function<void(int, int)>& avance = {});
