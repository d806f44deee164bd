/*
 * Turns typed text into numbers, and numbers, days and months into Spanish text. Amounts in words
 * follow one path: the amount is rounded to cents, written as plain digits, padded to twelve and
 * split into four groups of three, and each group is worded from a table of single words. The
 * remaining functions are independent lookups and string cuts. Nothing is shared between calls but
 * constant tables.
 */
#include "core/textos.h"

#include <array>
#include <cmath>

#include "platform/db/error.h"
#include "platform/devices/commandstream.h"

double ConvertirTextoANumero(const QString& texto)
{
    bool ok = true;
    // The reader reports failure through `ok`, which is turned into an exception here so that a
    // caller cannot go on with a meaningless value.
    const double v = num::leer(texto, &ok);
    if (!ok) throw db::Error(num::textoNoNumerico(texto));
    return v;
}

QString RellenarTexto(QChar relleno, const QString& texto, int modo, int ancho)
{
    // The printer command streams pad their lines by the same rule.
    return devices::padText(relleno, texto, modo, ancho);
}

namespace {

// Has words for 1 to 20, the whole tens up to 90 and the whole hundreds up to 900. Zero and
// anything else give an empty text, which grupoEnLetras relies on when a group has no hundreds.
QString palabra(int n)
{
    switch (n) {
        case 1:
            return "UN";
        case 2:
            return "DOS";
        case 3:
            return "TRES";
        case 4:
            return "CUATRO";
        case 5:
            return "CINCO";
        case 6:
            return "SEIS";
        case 7:
            return "SIETE";
        case 8:
            return "OCHO";
        case 9:
            return "NUEVE";
        case 10:
            return "DIEZ";
        case 11:
            return "ONCE";
        case 12:
            return "DOCE";
        case 13:
            return "TRECE";
        case 14:
            return "CATORCE";
        case 15:
            return "QUINCE";
        case 16:
            return "DIECISEIS";
        case 17:
            return "DIECISIETE";
        case 18:
            return "DIECIOCHO";
        case 19:
            return "DIECINUEVE";
        case 20:
            return "VEINTE";
        case 30:
            return "TREINTA";
        case 40:
            return "CUARENTA";
        case 50:
            return "CINCUENTA";
        case 60:
            return "SESENTA";
        case 70:
            return "SETENTA";
        case 80:
            return "OCHENTA";
        case 90:
            return "NOVENTA";
        case 100:
            return "CIEN";
        case 200:
            return "DOSCIENTOS";
        case 300:
            return "TRESCIENTOS";
        case 400:
            return "CUATROCIENTOS";
        case 500:
            return "QUINIENTOS";
        case 600:
            return "SEISCIENTOS";
        case 700:
            return "SETECIENTOS";
        case 800:
            return "OCHOCIENTOS";
        case 900:
            return "NOVECIENTOS";
        default:
            return {};
    }
}

// Words of a three-digit group ("123") up to, not including, its suffix.
QString grupoEnLetras(const QString& grupo)
{
    // The group must have three digits, since they are read by position unchecked. "123" gives h =
    // 1, t = 23 and u = 3, hence "CIENTO VEINTE Y TRES"; "000" gives a single blank.
    const int h = grupo[0].digitValue();
    const int t = grupo.mid(1).toInt();
    const int u = grupo[2].digitValue();
    QString r = palabra(h * 100);
    // "CIEN" stands alone only for exactly 100; with anything after it, "TO " completes it to
    // "CIENTO ".
    r += (t != 0 && h == 1) ? "TO " : " ";
    if (t == 1) {
        r += "UN";
    } else if (t >= 2 && t <= 19) {
        r += palabra(t);
    } else if (t >= 20) {
        r += palabra(t / 10 * 10);
        if (u != 0) r += " Y " + palabra(u);
    }
    return r;
}

}  // namespace

QString ConvertirMontoALetras(double monto, bool moneda)
{
    // Rounding comes before the range check: 999,999,999,999.996 becomes 1e12 and is refused,
    // where checking first would let a thirteenth digit into the split below.
    const double absoluto = num::redondear(std::abs(monto), 2);
    if (absoluto >= 1e12) throw db::Error("Monto fuera de rango para convertir a letras.");
    const QString plano = num::formatear(absoluto, "0.00");
    const qsizetype punto = plano.indexOf('.');
    // 1234567.5 is padded to "000001234567", which splits into "000", "001", "234" and "567", with
    // "50" as cents.
    const QString entero = plano.left(punto).rightJustified(12, '0');
    const QString centavos = plano.mid(punto + 1);
    const QString milMillones = entero.mid(0, 3);
    const QString millones = entero.mid(3, 3);
    const QString miles = entero.mid(6, 3);
    const QString unidades = entero.mid(9, 3);

    QString t;
    // Thousands of millions lie beyond the system's layout: "UN MIL MILLONES ...".
    const bool hayMilMillones = milMillones != "000";
    if (hayMilMillones) t += grupoEnLetras(milMillones) + " MIL ";
    // 5,000,000,000 has no millions group of its own but still needs the noun: "CINCO MIL
    // MILLONES".
    if (hayMilMillones && millones == "000") {
        t += "MILLONES ";
    } else {
        t += grupoEnLetras(millones);
        if (millones != "000")
            t += (millones == "001" && !hayMilMillones) ? " MILLON" : " MILLONES";
        t += " ";
    }
    t += grupoEnLetras(miles);
    if (miles != "000") t += " MIL";
    t += " ";
    t += grupoEnLetras(unidades) + " ";

    // Four zero groups leave only blanks, so 0.50 with `moneda` reads "CERO PESOS CON 50/100".
    if (t.trimmed().isEmpty()) t = "CERO ";
    // The sign is tested together with the rounded amount, so -0.001 reads "CERO" and not "MENOS
    // CERO".
    if (monto < 0 && absoluto != 0.0) t = "MENOS " + t.trimmed() + " ";
    if (moneda) t += "PESOS CON " + centavos + "/100";
    // Single spaces: a gap in a check's words line is where words could be added.
    return t.simplified();
}

QString ConvertirNumeroALetras(double monto)
{
    return ConvertirMontoALetras(monto, false);
}

QString ConvertirDiasALetras(int dias)
{
    static const std::array<const char*, 31> textos = {
        "un dia ",          "dos dias ",       "tres dias ",       "cuatro dias ",
        "cinco dias ",      "seis dias ",      "siete dias ",      "ocho dias ",
        "nueve dias ",      "diez dias ",      "once dias ",       "doce dias ",
        "trece dias ",      "catorce dias ",   "quince dias ",     "dieciseis dias ",
        "diecisiete dias ", "dieciocho dias ", "diecinueve dias ", "veinte dias ",
        "ventiun dias ",    "ventidos dias ",  "ventitres dias ",  "venticuatro dias ",
        "venticinco dias ", "ventiseis dias ", "ventisite dias ",  "ventiocho dias ",
        "ventinueve dias ", "treinta dias ",   "trenta y un dias "};
    // The table starts at index 0 for day 1, so the range must be checked before subtracting.
    if (dias < 1 || dias > 31) return {};
    return QString::fromUtf8(textos[static_cast<size_t>(dias - 1)]);
}

QString ObtenerNombreMes(int mes)
{
    static const std::array<const char*, 12> nombres = {
        "Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
        "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
    if (mes < 1 || mes > 12) return {};
    return QString::fromUtf8(nombres[static_cast<size_t>(mes - 1)]);
}

QString QuitarPuntos(const QString& texto)
{
    QString out = texto;
    out.remove('.');
    return out;
}

QString QuitarPuntoDecimal(const QString& texto, int decimales)
{
    QString resultado;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        // Once the result holds something, later points are ignored: "1.2.3" with one decimal
        // gives "12". The count is kept at zero or more because mid() takes -1 as everything up to
        // the end.
        if (texto[i] == '.' && resultado.trimmed().isEmpty())
            resultado = texto.left(i) + texto.mid(i + 1, qMax(0, decimales));
    }
    return resultado;
}
