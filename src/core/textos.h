#pragma once

// Text and number functions of the common unit, used everywhere: reading what the user typed,
// fixed-width text for files and printers, amounts and days in Spanish words, month names.
// None touches the database or the working context.
//
// Every module rounds, compares and formats amounts through the helpers of num:: that this
// header brings in (platform/ui/numeros.h):
//   num::redondearMonto(x)          before every write and wherever the system rounds
//   num::montosIguales(a, b)        amounts are never compared with ==
//   FormatearNumero(x, "#,0.00")    the display masks ("###,###,##0.00", "#,0", ...)

#include <QString>

#include "platform/ui/numeros.h"

// Keeps only "-", "." and the digits of the text, in order, and converts the rest with a point
// as decimal separator; nothing left reads 0 ("1,234.50 RD$" gives 1234.5). A rest that is no
// number ("1.2.3") throws db::Error with the conversion message, which the caller's handler
// reports; an amount is never silently read as 0.
double ConvertirTextoANumero(const QString& texto);

// Fixed width: a text at least `ancho` long is cut to its first `ancho` characters. Otherwise
// mode 0 centres (fill + text + fill with half the missing fill each side, so one short when the
// difference is odd), modes 1 and 5 right-align (fill + text), modes 2 and 6 left-align
// (text + fill); modes 5 and 6 use half the fill. Any other mode gives an empty text.
QString RellenarTexto(QChar relleno, const QString& texto, int modo, int ancho);

// Amount in upper-case Spanish words, without currency ("CIENTO VEINTE Y TRES MIL ...").
// The words keep the system's spacing: "1001" reads "UN MIL  UN". Zero reads "CERO".
// Amounts up to 999,999,999,999.99; negative amounts start with "MENOS". Larger amounts
// throw db::Error.
QString ConvertirNumeroALetras(double monto);
// The same words; with `moneda` followed by "PESOS CON " + the two cent digits + "/100".
QString ConvertirMontoALetras(double monto, bool moneda);

// 1 to 31 in the lower-case words the promissory notes print ("un dia ", ... "trenta y un
// dias "), each with its trailing space; any other number gives an empty text.
QString ConvertirDiasALetras(int dias);

// "Enero" ... "Diciembre"; any other number gives an empty text.
QString ObtenerNombreMes(int mes);

// The text without any ".".
QString QuitarPuntos(const QString& texto);

// The text up to its first "." followed by at most `decimales` characters after it, without the
// point ("123.456", 2 gives "12345"); a text without a point gives an empty text.
QString QuitarPuntoDecimal(const QString& texto, int decimales);

// The one number formatter of the system (see num::formatear for the mask rules).
inline QString FormatearNumero(double valor, const QString& mascara)
{
    return num::formatear(valor, mascara);
}
