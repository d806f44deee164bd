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

// The instalment told apart: its interest kept between 0 and its amount, the rest capital.
PartesCuota partesDeCuota(qint64 interes, qint64 cuota)
{
    const qint64 i = std::clamp<qint64>(interes, 0, std::max<qint64>(cuota, 0));
    return {double(cuota - i) / 100.0, double(i) / 100.0};
}

}  // namespace

PartesCuota PartesCuotaRegular(double interes, int cuotas, double montoCuota)
{
    if (cuotas < 1) return {};
    return partesDeCuota(regularEnCentavos(num::centavos(interes), cuotas), num::centavos(montoCuota));
}

PartesCuota PartesUltimaCuota(double interes, int cuotas, double interesRegular, double montoCuota)
{
    if (cuotas < 1) return {};
    return partesDeCuota(num::centavos(interes) - num::centavos(interesRegular) * (cuotas - 1),
                  num::centavos(montoCuota));
}
