#include "inventory/incaute_reglas.h"

#include "platform/ui/numeros.h"

ParteLineaIncaute CalcularParteLineaIncaute(double costoLinea, double costoFactura, double pagado,
                                            double balance)
{
    ParteLineaIncaute p;
    if (!num::esCero(costoFactura)) p.participacion = num::redondear(costoLinea / costoFactura, 2);
    p.pagado = num::redondearMonto(pagado * p.participacion);
    p.balance = num::redondearMonto(balance * p.participacion);
    if (!num::esCero(costoLinea)) p.recuperacion = num::redondearMonto(p.pagado / costoLinea * 100);
    return p;
}
