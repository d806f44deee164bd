/*
 * Turns foreign amounts into the company's currency and keeps partial settlements adding up to the
 * cent. Pesos does the multiplication and rounding; PesosSaldados takes the difference of two such
 * values, and SaldosDocumentos chains those differences by remembering what each document still
 * owes. Aplicaciones picks the rate for each line and passes it through its own SaldosDocumentos,
 * so one object must serve all the lines of a settlement.
 */
#include "core/cambio.h"

#include <cmath>

#include "core/cuadrecontable.h"
#include "platform/ui/numeros.h"

namespace cambio {

namespace {
__extension__ using Entero128 = __int128;

// `valor` × `escala` as a whole number when it is one (a stored amount of cents, a rate of four
// decimals), else nothing.
bool Entero(double valor, double escala, qint64& entero)
{
    // Scaling leaves binary noise, hence the tolerance below; under 1e15 a double still holds
    // whole numbers exactly.
    const double v = valor * escala;
    if (!std::isfinite(v) || std::abs(v) >= 1e15) return false;
    const double r = std::nearbyint(v);
    if (std::abs(v - r) > 1e-3) return false;
    entero = static_cast<qint64>(r);
    return true;
}
}  // namespace

double Pesos(double monto, double tasa)
{
    // Written as a negation so that a NaN rate also counts as no rate.
    if (!(tasa > 0)) return num::redondearMonto(monto);
    // An amount in cents at a rate of four decimals is worked in whole numbers: past 10^11 pesos
    // the double product can no longer tell a ten-thousandth of a cent from a half
    // (7,058,929,091.38 x 53.9971 is 381,161,700,040.154998, not …040.155).
    qint64 centavos = 0, diezmilesimas = 0;
    if (Entero(monto, 100.0, centavos) && Entero(tasa, 10000.0, diezmilesimas)) {
        // Each factor can approach 1e15, so their product would overflow 64 bits.
        const Entero128 producto = static_cast<Entero128>(centavos) * diezmilesimas;
        const Entero128 absoluto = producto < 0 ? -producto : producto;
        // Rounds half away from zero, the sign being put back afterwards: 50.00 at 58.7325 is 5000
        // x 587325 = 2,936,625,000, which gives 293662 remainder 5000, so 293663 cents.
        const Entero128 redondo = absoluto / 10000 + ((absoluto % 10000) * 2 >= 10000 ? 1 : 0);
        if (redondo < static_cast<Entero128>(1000000000000000LL))
            return cuadre::Monto(static_cast<qint64>(producto < 0 ? -redondo : redondo));
    }
    return num::redondearMonto(monto * tasa);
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
    // Later parts start from this stored balance and their own pendiente is ignored. The rate
    // isn't stored: the parts add up to the booking only if each call passes the same one.
    pendientes_.insert(documento, num::redondearMonto(antes - parte));
    return PesosSaldados(antes, parte, tasa);
}

// tasa_ reads moneda_ and base_, which works because the class declares them before it; keep that
// order. The result is always above 0, so Aplicar can divide by it.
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
        // A rate given with the line wins, even when its currency is blank. The refusal below
        // comes before Liberar, so it leaves the balances untouched.
        if (tasaDocumento > 0)
            tasa = tasaDocumento;
        else if (monedaDocumento.trimmed().isEmpty())
            tasa = tasa_;
        else
            return std::nullopt;
    }
    Valor v;
    v.pesos = saldos_.Liberar(documento, pendiente, num::redondearMonto(parte), tasa);
    // In the same currency the part stands as typed, avoiding a round trip through pesos.
    // Otherwise 116.00 pesos applied by a note at 58 count as 2.00.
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
    // 100.00 at 58.7325 taken to a rate of 60 is 5,873.25 / 60 = 97.8875.
    return tasaDestino > 0 ? pesos / tasaDestino : pesos;
}

double Diferencia(double pesosRegistrados, double pesosLiquidados)
{
    return cuadre::Monto(cuadre::Centavos(pesosRegistrados) - cuadre::Centavos(pesosLiquidados));
}

}  // namespace cambio
