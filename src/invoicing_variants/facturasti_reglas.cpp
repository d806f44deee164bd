/*
 * Prices each line in one pass over unit costs, rounding every step to six decimals, and checks
 * stored prices by running that same calculation again and comparing amounts.
 */
#include "invoicing_variants/facturasti_reglas.h"

#include "platform/ui/numeros.h"

namespace facturasti {

double SeisDecimales(double v)
{
    return num::leer(num::formatear(v, "#0.000000"));
}

QList<PrecioInteres> PreciosConInteres(const QList<LineaInteres>& lineas, const TerminosInteres& t)
{
    // Unit costs, not line costs: a line's share does not grow with its quantity.
    double total = 0;
    for (const LineaInteres& l : lineas) total += l.costo;
    // With no positive cost to share by, dividing by 1 avoids a division by zero; if all costs are
    // 0, every share is 0 and the whole price is financed.
    if (!(total > 0)) total = 1;

    QList<PrecioInteres> out;
    for (const LineaInteres& l : lineas) {
        PrecioInteres p;
        if (l.cantidad > 0) {
            const double parte = SeisDecimales(l.costo / total);
            p.inicialUnidad = SeisDecimales(t.inicial * parte / l.cantidad);
            const double financiado = l.precioSinInteres - p.inicialUnidad;
            const double interes = SeisDecimales(t.cuotas * (t.interes / 100.0 * financiado));
            p.precioConInteres = t.sinInteresEnPrecio ? l.precioSinInteres
                                                      : num::redondearMonto(l.precioSinInteres + interes);
            p.cambiada = true;
        }
        // Added even without quantity, so results stay aligned with the lines by position.
        out << p;
    }
    return out;
}

bool PreciosCorresponden(const QList<LineaInteres>& lineas, const QList<double>& preciosConInteres,
                         const TerminosInteres& t)
{
    const QList<PrecioInteres> precios = PreciosConInteres(lineas, t);
    for (int i = 0; i < precios.size() && i < preciosConInteres.size(); ++i)
        if (precios.at(i).cambiada &&
            num::compararMontos(precios.at(i).precioConInteres, preciosConInteres.at(i)) != 0)
            return false;
    return true;
}

}  // namespace facturasti
