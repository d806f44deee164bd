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

Aplicaciones::Aplicaciones(const QString& moneda, double tasa, const QString& base)
    : moneda_(moneda.trimmed().isEmpty() ? base.trimmed() : moneda.trimmed()),
      base_(base.trimmed()),
      tasa_(moneda_ == base_ || !(tasa > 0) ? 1.0 : tasa)
{
}

std::optional<Aplicaciones::Valor> Aplicaciones::Aplicar(const QString& documento,
                                                         const QString& monedaDocumento,
                                                         double tasaDocumento, double pendiente,
                                                         double parte)
{
    const QString mon = monedaDocumento.trimmed().isEmpty() ? moneda_ : monedaDocumento.trimmed();
    double tasa = 1;
    if (mon != base_) {
        if (tasaDocumento > 0)
            tasa = tasaDocumento;
        else if (monedaDocumento.trimmed().isEmpty())
            tasa = tasa_;
        else
            return std::nullopt;
    }
    Valor v;
    v.pesos = saldos_.Liberar(documento, pendiente, num::redondearMonto(parte), tasa);
    v.enMoneda = mon == moneda_ ? num::redondearMonto(parte) : v.pesos / tasa_;
    return v;
}

QString TextoDocumentoSinTasa(const QString& tdo, qint64 numero)
{
    return "El documento " + tdo.trimmed() + "-" + QString::number(numero) +
           " no tiene la tasa a la que se registró.";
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
