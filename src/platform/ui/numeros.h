#pragma once

// Numbers as the system shows, reads and stores them. Qt Core only, so rules libraries use it
// too; modules reach it through core/textos.h.
//
//   num::redondearMonto(x)        amounts: 2 decimals, half away from zero; before every write
//   num::montosIguales(a, b)      amounts compared within half a cent; never compare with ==
//   num::formatear(x, "#,0.00")   the system's display masks
//   num::leer(texto, &ok)         what the user typed: keeps "-", "." and digits
//   num::leerCampo(texto, &ok)    the same for a numeric field: letters are refused

#include <QString>

namespace num {

// Half away from zero at the given decimals, once, from the exact value of the double: a value
// within two units of its last binary place of a half is that half, so a decimal half typed
// (1.005, whose double is a hair below) or worked out rounds up, and anything else rounds as it
// stands. Every amount below 10^13 rounds to the decimal's own cent, the result being the double
// nearest it.
double redondear(double valor, int decimales);
inline double redondearMonto(double valor)
{
    return redondear(valor, 2);
}

// An amount in whole cents, rounded as amounts are: sums and balance checks in cents add up exactly.
inline qint64 centavos(double monto)
{
    return qRound64(redondearMonto(monto) * 100.0);
}

// Two amounts are equal when they differ by less than half a cent.
constexpr double kMedioCentavo = 0.005;
bool montosIguales(double a, double b);
// -1, 0 or 1; 0 when equal within half a cent.
int compararMontos(double a, double b);
inline bool esCero(double monto)
{
    return montosIguales(monto, 0.0);
}

// Formats with a display mask of the system:
//   "0" a digit always shown, "#" a digit shown when significant, "." the decimal point,
//   "," anywhere before the point turns on thousands separators; up to three sections
//   "positive;negative;zero" (a negative section shows no sign of its own). Other characters
//   are copied as they stand. The decimals are rounded half away from zero.
//   formatear(1234.5, "#,0.00") == "1,234.50"; formatear(7, "00000000") == "00000007";
//   formatear(0, "#") == "" (nothing significant); an empty mask gives the plain number.
QString formatear(double valor, const QString& mascara);
// An amount as the screens and layouts show it.
inline QString formatearMonto(double monto, const QString& mascara = QStringLiteral("#,0.00"))
{
    return formatear(redondearMonto(monto), mascara);
}

// An exchange rate as the screens show and keep it: four decimals, the scale of the currency
// master's rate, so a converted amount is the one the rate table gives.
inline double redondearTasa(double tasa)
{
    return redondear(tasa, 4);
}
inline QString formatearTasa(double tasa)
{
    return formatear(redondearTasa(tasa), QStringLiteral("###,##0.0000"));
}

// Quantities: a typed quantity keeps up to three decimals (a fourth is refused with
// kCantidadDecimales); stock, movement and base-unit quantities keep four.
constexpr int kDecimalesCantidad = 3;
constexpr int kDecimalesExistencia = 4;
inline const QString kCantidadDecimales =
    QStringLiteral("La cantidad admite hasta tres decimales.");
inline double redondearCantidad(double cantidad)
{
    return redondear(cantidad, kDecimalesCantidad);
}
inline double redondearExistencia(double cantidad)
{
    return redondear(cantidad, kDecimalesExistencia);
}
// Whether a typed quantity holds no more than three decimals (digits after its point; a text
// without one holds none).
bool cantidadAdmitida(const QString& texto);
// A quantity as windows show it: the decimals it carries, at least two, at most four, with
// thousands separators ("1.125", "99.00", "1.0625").
QString formatearCantidad(double cantidad);

// Reads a number the way users type it: only "-", "." and the digits count, in order
// (thousands commas, currency signs, spaces and letters are dropped); nothing left reads 0.
// When what is left is no number ("1.2.3", "5-"), *ok becomes false and the result is 0.
double leer(const QString& texto, bool* ok = nullptr);

// Reads what was typed into a numeric field or cell: as leer(), but a text holding a letter, or
// no digit at all, is no number (*ok false), where leer() reads it as 0 for its callers.
double leerCampo(const QString& texto, bool* ok);

// The message shown when leer() or leerCampo() fails on a text.
QString textoNoNumerico(const QString& texto);

}  // namespace num
