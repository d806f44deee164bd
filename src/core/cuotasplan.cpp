#include "core/cuotasplan.h"

#include <algorithm>
#include <cmath>

#include "core/itbis.h"
#include "platform/ui/numeros.h"

namespace {

// Worked in whole cents, so the last instalment is exact and not a sum of rounded doubles.
qint64 regularEnCentavos(qint64 restante, int cuotas)
{
    const qint64 n = cuotas;
    const qint64 signo = restante < 0 ? -1 : 1;
    const qint64 absoluto = restante * signo;
    qint64 regular = (2 * absoluto + n) / (2 * n);  // half away from zero
    if (regular * (n - 1) > absoluto) regular = absoluto / n;
    return regular * signo;
}

// One line at a price, by the one line rule: gross less discount, to the cent.
double importeLineaCuota(double cantidad, double precio, double porcientoDescuento)
{
    return itbis::CalcularImporte(cantidad, precio, porcientoDescuento, 0, false).subtotal;
}

}  // namespace

double MontoCuotaRegular(double restante, int cuotas)
{
    if (cuotas < 1) return 0;
    return double(regularEnCentavos(num::centavos(restante), cuotas)) / 100.0;
}

QList<double> MontosCuotas(double restante, int cuotas)
{
    QList<double> montos;
    if (cuotas < 1) return montos;
    const qint64 total = num::centavos(restante);
    const qint64 regular = regularEnCentavos(total, cuotas);
    montos.reserve(cuotas);
    for (int i = 0; i < cuotas - 1; ++i) montos.append(double(regular) / 100.0);
    montos.append(double(total - regular * (cuotas - 1)) / 100.0);
    return montos;
}

double InteresLinea(double cantidad, double precioConInteres, double precioSinInteres,
                    double porcientoDescuento)
{
    const qint64 interes =
        num::centavos(importeLineaCuota(cantidad, precioConInteres, porcientoDescuento)) -
        num::centavos(importeLineaCuota(cantidad, precioSinInteres, porcientoDescuento));
    return double(std::max<qint64>(interes, 0)) / 100.0;
}

double InteresFinanciado(double interesLineas, double financiado)
{
    const qint64 tope = std::max<qint64>(num::centavos(financiado), 0);
    return double(std::clamp<qint64>(num::centavos(interesLineas), 0, tope)) / 100.0;
}

namespace {

// interes x parte / total to the unit, half up (0 <= parte <= total, 0 <= interes <= total), with
// the product held exactly.
qint64 proporcion(qint64 interes, qint64 parte, qint64 total)
{
#ifdef __SIZEOF_INT128__
    __extension__ typedef unsigned __int128 Ancho;
    const Ancho p = static_cast<Ancho>(interes) * static_cast<quint64>(parte);
    return static_cast<qint64>((2 * p + static_cast<quint64>(total)) / (2 * static_cast<Ancho>(total)));
#else
    return static_cast<qint64>(std::floor(static_cast<long double>(interes) * parte / total + 0.5L));
#endif
}

}  // namespace

QList<PartesCuota> PartesCuotas(double interes, const QList<double>& montos)
{
    QList<qint64> cuotas;
    qint64 total = 0;
    for (const double m : montos) total += cuotas.emplaceBack(std::max<qint64>(num::centavos(m), 0));
    const qint64 repartir = total > 0 ? std::clamp<qint64>(num::centavos(interes), 0, total) : 0;
    QList<PartesCuota> partes;
    partes.reserve(cuotas.size());
    qint64 acumulado = 0, dado = 0;
    for (qsizetype i = 0; i < cuotas.size(); ++i) {
        acumulado += cuotas.at(i);
        // The running total's share, the last exactly what is left.
        const qint64 hasta = i + 1 == cuotas.size() ? repartir : proporcion(repartir, acumulado, total);
        const qint64 propio = hasta - dado;
        dado = hasta;
        partes << PartesCuota{double(cuotas.at(i) - propio) / 100.0, double(propio) / 100.0};
    }
    return partes;
}
