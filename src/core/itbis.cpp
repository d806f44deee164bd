#include "core/itbis.h"

#include "core/cuadrecontable.h"
#include "platform/ui/numeros.h"

namespace itbis {

double SinItbis(double precio, double tasa)
{
    return precio / (tasa / 100.0 + 1.0);
}

double ConItbis(double neto, double tasa)
{
    return neto * (tasa / 100.0 + 1.0);
}

Linea CalcularLinea(const Condiciones& c, bool articuloGravado, double cantidad, double precio,
                    double porcientoDescuento)
{
    Linea l;
    const bool grava = c.aplica(articuloGravado);
    l.precioNeto = grava && c.preciosIncluyen ? SinItbis(precio, c.tasa) : precio;
    l.bruto = cantidad * l.precioNeto;
    l.descuento = porcientoDescuento > 0 ? porcientoDescuento / 100.0 * l.bruto : 0;
    l.impuesto = grava ? num::redondearMonto((l.bruto - l.descuento) * c.tasa / 100.0) : 0;
    l.total = num::redondearMonto(l.impuesto + l.bruto - l.descuento);
    return l;
}

void SumaLineas::agregar(double bruto, double impuesto, double neto)
{
    bruto_ += cuadre::Centavos(bruto);
    impuesto_ += cuadre::Centavos(impuesto);
    neto_ += cuadre::Centavos(neto);
}

Totales SumaLineas::totales() const
{
    Totales t;
    t.bruto = cuadre::Monto(bruto_);
    t.impuesto = cuadre::Monto(impuesto_);
    t.neto = cuadre::Monto(neto_);
    t.subtotal = cuadre::Monto(neto_ - impuesto_);
    t.descuento = cuadre::Monto(bruto_ - (neto_ - impuesto_));
    return t;
}

double BaseItbisTarjeta(double monto, const QString& base, double impuestoDocumento,
                        double subtotalDocumento)
{
    if (base.trimmed().toLower() != "subtotal") return monto;
    // The ratio is taken as the documents show it, at two decimals; no subtotal, no tax inside.
    const double razon =
        subtotalDocumento != 0 ? num::redondear(impuestoDocumento / subtotalDocumento, 2) : 0;
    return monto / (razon + 1.0);
}

}  // namespace itbis
