#include "platform/ui/numeros.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

namespace num {

double redondear(double valor, int decimales)
{
    if (!std::isfinite(valor) || decimales < 0 || decimales > 15) return valor;
    const double escala = std::pow(10.0, decimales);
    const double a = std::abs(valor);
    const double y = a * escala;
    // Past 15 significant digits a double holds no decimals worth rounding.
    if (y >= 1e15) return valor;
    // The exact value of a x escala is y + e: the product's own rounding is not lost.
    const double e = std::fma(a, escala, -y);
    const double piso = std::floor(y);
    // How far the exact value lies from the half above piso (y - piso and its half are exact).
    const double desdeMedio = ((y - piso) - 0.5) + e;
    // A double within two units of its last binary place of a half stands for that half: a half
    // typed (1.005, 9,999,999,999,999.995) or worked out in one or two operations (0.25 x 18 /
    // 100). Any other value rounds as it is, once: no decimal of up to 15 significant digits
    // lies that near a half unless it is one.
    // Two units of the last place of y's own binade: a bound that grows with y would reach the
    // tenth of a cent a double errs on a whole cent near 10^13.
    const double cerca = y > 0 ? std::ldexp(1.0, std::ilogb(y) - 51) : 0.0;
    const double n = std::abs(desdeMedio) <= cerca || desdeMedio > 0 ? piso + 1 : piso;
    const double r = n / escala;
    if (r == 0.0) return 0.0;
    return valor < 0 ? -r : r;
}

bool montosIguales(double a, double b)
{
    return std::abs(a - b) < kMedioCentavo;
}

int compararMontos(double a, double b)
{
    if (montosIguales(a, b)) return 0;
    return a < b ? -1 : 1;
}

namespace {

// One section of a mask, taken apart.
struct Seccion {
    QString prefijo;
    QString sufijo;
    bool miles = false;
    int enterosMinimos = 0;  // integer digits always shown
    int decimalesMaximos = 0;
    int decimalesMinimos = 0;
    bool vacia = true;
};

bool esMarcador(QChar c)
{
    return c == '0' || c == '#';
}

// Splits on ';' outside quotes and drops the quotes, keeping quoted text literal: a quoted
// character is marked by a preceding '\x01' so the parser copies it.
QStringList secciones(const QString& mascara)
{
    QStringList out;
    QString actual;
    QChar comilla;
    for (const QChar c : mascara) {
        if (!comilla.isNull()) {
            if (c == comilla) {
                comilla = QChar();
            } else {
                actual += QChar(1);
                actual += c;
            }
            continue;
        }
        if (c == '"' || c == '\'') {
            comilla = c;
        } else if (c == ';') {
            out << actual;
            actual.clear();
        } else {
            actual += c;
        }
    }
    out << actual;
    return out;
}

Seccion analizar(const QString& texto)
{
    Seccion s;
    // Positions of the number area: from the first placeholder, point or comma to the last
    // placeholder (or point).
    int inicio = -1;
    int fin = -1;
    for (int i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c == QChar(1)) {
            ++i;
            continue;
        }
        if (esMarcador(c) || c == '.' || c == ',') {
            if (inicio < 0) inicio = i;
            if (esMarcador(c) || c == '.') fin = i;
        }
    }
    auto literal = [&](int desde, int hasta) {
        QString out;
        for (int i = desde; i < hasta; ++i) {
            if (texto[i] == QChar(1)) {
                if (++i < hasta) out += texto[i];
            } else {
                out += texto[i];
            }
        }
        return out;
    };
    if (inicio < 0) {
        s.prefijo = literal(0, static_cast<int>(texto.size()));
        return s;
    }
    s.vacia = false;
    s.prefijo = literal(0, inicio);
    s.sufijo = literal(fin + 1, static_cast<int>(texto.size()));
    bool enDecimales = false;
    bool ceroVisto = false;
    for (int i = inicio; i <= fin; ++i) {
        const QChar c = texto[i];
        if (c == QChar(1)) {
            ++i;
            continue;
        }
        if (!enDecimales) {
            if (c == '.') {
                enDecimales = true;
            } else if (c == ',') {
                s.miles = true;
            } else if (esMarcador(c)) {
                if (c == '0') ceroVisto = true;
                if (ceroVisto) ++s.enterosMinimos;
            }
        } else if (esMarcador(c)) {
            ++s.decimalesMaximos;
            if (c == '0') s.decimalesMinimos = s.decimalesMaximos;
        }
    }
    return s;
}

QString aplicar(const Seccion& s, double absoluto)
{
    if (s.vacia) return s.prefijo;
    const double v = redondear(absoluto, s.decimalesMaximos);
    const QString plano = QString::number(v, 'f', s.decimalesMaximos);
    const int punto = static_cast<int>(plano.indexOf('.'));
    QString entero = punto < 0 ? plano : plano.left(punto);
    QString decimales = punto < 0 ? QString() : plano.mid(punto + 1);
    while (decimales.size() > s.decimalesMinimos && decimales.endsWith('0')) decimales.chop(1);
    if (entero == "0" && s.enterosMinimos == 0) entero.clear();
    while (entero.size() < s.enterosMinimos) entero.prepend('0');
    if (s.miles && entero.size() > 3) {
        QString agrupado;
        const int n = static_cast<int>(entero.size());
        for (int i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0) agrupado += ',';
            agrupado += entero[i];
        }
        entero = agrupado;
    }
    QString out = s.prefijo + entero;
    if (!decimales.isEmpty()) out += '.' + decimales;
    return out + s.sufijo;
}

}  // namespace

QString formatear(double valor, const QString& mascara)
{
    if (!std::isfinite(valor)) return QString::number(valor);
    if (mascara.isEmpty()) return QString::number(valor, 'g', 15);
    const QStringList partes = secciones(mascara);
    const Seccion positiva = analizar(partes.at(0));
    const double redondeado = redondear(std::abs(valor), positiva.decimalesMaximos);
    if (redondeado == 0.0 && partes.size() >= 3 && !partes.at(2).isEmpty())
        return aplicar(analizar(partes.at(2)), 0.0);
    if (valor < 0 && partes.size() >= 2 && !partes.at(1).isEmpty())
        return aplicar(analizar(partes.at(1)), std::abs(valor));
    const QString texto = aplicar(positiva, std::abs(valor));
    // A value that rounds to zero shows no sign.
    return (valor < 0 && redondeado != 0.0) ? '-' + texto : texto;
}

double leer(const QString& texto, bool* ok)
{
    QString limpio;
    for (const QChar c : texto)
        if (c == '-' || c == '.' || (c >= '0' && c <= '9')) limpio += c;
    if (ok) *ok = true;
    if (limpio.isEmpty()) return 0;
    bool bien = false;
    const double v = QLocale::c().toDouble(limpio, &bien);
    if (ok) *ok = bien;
    return bien ? v : 0;
}

double leerCampo(const QString& texto, bool* ok)
{
    bool digito = false;
    for (const QChar c : texto) {
        if (c.isLetter()) {
            *ok = false;
            return 0;
        }
        if (c >= '0' && c <= '9') digito = true;
    }
    if (!digito) {
        *ok = false;
        return 0;
    }
    return leer(texto, ok);
}

QString textoNoNumerico(const QString& texto)
{
    return "'" + texto + "' no es un valor numérico válido.";
}

bool cantidadAdmitida(const QString& texto)
{
    const qsizetype punto = texto.indexOf('.');
    if (punto < 0) return true;
    int decimales = 0;
    for (qsizetype i = punto + 1; i < texto.size(); ++i)
        if (texto[i].isDigit()) ++decimales;
    // Trailing zeros add nothing to what was typed.
    for (qsizetype i = texto.size() - 1; i > punto && decimales > kDecimalesCantidad; --i) {
        if (texto[i] == '0') --decimales;
        else if (texto[i].isDigit()) break;
    }
    return decimales <= kDecimalesCantidad;
}

QString formatearCantidad(double cantidad)
{
    // The quantities' mask of the layouts (report::kMascaraCantidad).
    return formatear(redondearExistencia(cantidad), QStringLiteral("#,0.00##"));
}

}  // namespace num
