#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace report {

// Display formats as the layouts write them. Numbers: "#,0.00", "###,###,##0.00", "#0.00",
// "###,##0", "#####" ('0' a digit always shown, '#' a digit shown when significant, ',' thousands
// separators, '.' the decimal point, other characters printed as they stand, up to three
// sections "positive;negative;zero"). Dates and times: "dd/mm/yyyy", "DD/MM/YYYY", "hh:nn:ss"
// ('m' after an hour means minutes, as does 'n'), "d", "mmmm", "yy", "am/pm".
QString formatNumber(double value, const QString& mask);

// The masks most layouts and grids share: amounts with two decimals, unit costs with four,
// quantities with the decimals they carry (at least two, at most four: stock keeps four), whole
// numbers; all with thousands separators.
inline const QString kMascaraMonto = QStringLiteral("#,0.00");
inline const QString kMascaraCosto = QStringLiteral("#,0.0000");
inline const QString kMascaraCantidad = QStringLiteral("#,0.00##");
// A quantity sold where a layout prints whole units plainly: "12" for twelve units, "12.375" for
// a weighed line (a typed quantity keeps up to three decimals).
inline const QString kMascaraCantidadVendida = QStringLiteral("#,0.###");
inline const QString kMascaraEntero = QStringLiteral("#,0");
QString formatDateTime(const QDateTime& value, const QString& mask);
QString formatDate(const QDate& value, const QString& mask);

// Text of a value: numbers through a number mask (general format, up to 15 significant digits,
// without one), dates through a date mask ("dd/mm/yyyy" without one), the rest as text.
QString formatValue(const QVariant& value, const QString& mask = {});

// Rounds half away from zero, the way amounts are shown.
double roundHalfAway(double value, int decimals);

}  // namespace report
