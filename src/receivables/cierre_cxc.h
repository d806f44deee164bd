#pragma once

// The receivables closing: a snapshot of the customers' open debt of the working company as it
// stood at a cut-off date, kept in transacciones_cxc_historico for the aging of past dates.

#include <QDate>
#include <QString>
#include <functional>

namespace db {
class Connection;
}

inline const QString kCxcCierreFechaNoValida = QStringLiteral(
    "Fecha no valida. Revise la definicion de periodos  en contabilidad general.");
inline const QString kCxcCierrePeriodoCerrado =
    QStringLiteral("La fecha especificada corresponde a un periodo cerrado.");

// The warning the cut-off date deserves (no company period ends on it, or that period is
// closed), empty when none.
QString AdvertenciaFechaCierreCxc(db::Connection& c, const QDate& fecha);

// Replaces the working company's snapshot of the date in one transaction: every posted invoice
// row (FT / D) of every location dated up to the cut-off, its balance brought back to the
// cut-off by undoing every posted application dated after it (debit documents added, credit
// documents with their discount taken off, whatever their kind), stored when above 0.50; logged
// as "cierrecxc". Returns the rows stored. Throws Rechazo "No se encontraron registros." when
// no row is dated up to the cut-off; any failure (avance may throw) leaves the earlier snapshot.
// avance receives (rows done, rows in all).
int CerrarCuentasPorCobrar(db::Connection& c, const QDate& fecha,
                           const std::function<void(int, int)>& avance = {});
