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

double CapitalLinea(double cantidad, double precioSinInteres, double porcientoDescuento)
{
    // The line at its price before interest, by the one line rule: gross less discount.
    return itbis::CalcularImporte(cantidad, precioSinInteres, porcientoDescuento, 0, false)
        .subtotal;
}

PartesCuota PartesCuotaRegular(double capital, int cuotas, double montoCuota)
{
    if (cuotas < 1) return {};
    const qint64 cuota = num::centavos(montoCuota);
    qint64 parte = regularEnCentavos(num::centavos(capital), cuotas);
    if (parte > cuota) parte = cuota;
    return {double(parte) / 100.0, double(std::max<qint64>(cuota - parte, 0)) / 100.0};
}

PartesCuota PartesUltimaCuota(double capital, int cuotas, double capitalRegular, double montoCuota)
{
    if (cuotas < 1) return {};
    const qint64 parte = num::centavos(capital) - num::centavos(capitalRegular) * (cuotas - 1);
    return {double(parte) / 100.0,
            double(std::max<qint64>(num::centavos(montoCuota) - parte, 0)) / 100.0};
}
