#include "core/cambio.h"

#include "core/cuadrecontable.h"
#include "platform/ui/numeros.h"

namespace cambio {

double Pesos(double monto, double tasa)
{
    return num::redondearMonto(tasa > 0 ? monto * tasa : monto);
}

double PesosSaldados(double pendiente, double saldado, double tasa)
{
    return cuadre::Monto(cuadre::Centavos(Pesos(pendiente, tasa)) -
                         cuadre::Centavos(Pesos(pendiente - saldado, tasa)));
}

double SaldosDocumentos::Liberar(const QString& documento, double pendiente, double parte,
                                 double tasa)
{
    const auto k = pendientes_.find(documento);
    const double antes = k != pendientes_.end() ? *k : num::redondearMonto(pendiente);
    pendientes_.insert(documento, num::redondearMonto(antes - parte));
    return PesosSaldados(antes, parte, tasa);
}

double Convertir(double monto, double tasaOrigen, double tasaDestino)
{
    const double pesos = Pesos(monto, tasaOrigen);
    return tasaDestino > 0 ? pesos / tasaDestino : pesos;
}

double Diferencia(double pesosRegistrados, double pesosLiquidados)
{
    return cuadre::Monto(cuadre::Centavos(pesosRegistrados) - cuadre::Centavos(pesosLiquidados));
}

}  // namespace cambio
