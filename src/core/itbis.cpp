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

namespace {

using cuadre::Centavos;
using cuadre::Monto;

}  // namespace

bool Importe::conItbisIncluido() const
{
    return Centavos(impuesto) != 0 && Centavos(bruto) - Centavos(descuento) == Centavos(neto);
}

double Importe::descuentoSinItbis() const
{
    if (!conItbisIncluido() || Centavos(descuento) == 0) return descuento;
    return cuadre::Parte(descuento * subtotal / neto);
}

double Importe::brutoSinItbis() const
{
    return Monto(Centavos(subtotal) + Centavos(descuentoSinItbis()));
}

Importe CalcularImporte(double cantidad, double precio, double porcientoDescuento, double tasa,
                        bool incluido)
{
    const qint64 bruto = Centavos(cantidad * precio);
    const qint64 descuento =
        porcientoDescuento != 0 ? Centavos(Monto(bruto) * porcientoDescuento / 100.0) : 0;
    qint64 subtotal, impuesto, neto;
    if (incluido && tasa != 0) {
        neto = bruto - descuento;
        impuesto = Centavos(Monto(neto) * tasa / (100.0 + tasa));
        subtotal = neto - impuesto;
    } else {
        subtotal = bruto - descuento;
        impuesto = tasa != 0 ? Centavos(Monto(subtotal) * tasa / 100.0) : 0;
        neto = subtotal + impuesto;
    }
    return ImporteDe(Monto(bruto), Monto(descuento), Monto(subtotal), Monto(impuesto), Monto(neto));
}

Importe ImporteDe(double bruto, double descuento, double subtotal, double impuesto, double neto)
{
    Importe i;
    i.bruto = bruto;
    i.descuento = descuento;
    i.subtotal = subtotal;
    i.impuesto = impuesto;
    i.neto = neto;
    return i;
}

Linea CalcularLinea(const Condiciones& c, bool articuloGravado, double cantidad, double precio,
                    double porcientoDescuento)
{
    Linea l;
    const bool grava = c.aplica(articuloGravado);
    if (grava && c.preciosIncluyen) {
        l.precioNeto = SinItbis(precio, c.tasa);
        static_cast<Importe&>(l) =
            CalcularImporte(cantidad, precio, porcientoDescuento, c.tasa, true);
    } else if (c.preciosIncluyen && c.precioSiempreIncluye && c.localidadNcf && articuloGravado) {
        // Shown with a tax it is not charged: priced without it.
        l.precioNeto = SinItbis(precio, c.tasa);
        static_cast<Importe&>(l) =
            CalcularImporte(cantidad, l.precioNeto, porcientoDescuento, 0, false);
    } else {
        l.precioNeto = precio;
        static_cast<Importe&>(l) =
            CalcularImporte(cantidad, precio, porcientoDescuento, grava ? c.tasa : 0, false);
    }
    return l;
}

void SumaLineas::agregar(const Importe& l)
{
    bruto_ += Centavos(l.brutoSinItbis());
    descuento_ += Centavos(l.descuentoSinItbis());
    subtotal_ += Centavos(l.subtotal);
    impuesto_ += Centavos(l.impuesto);
    neto_ += Centavos(l.neto);
}

Totales SumaLineas::totales() const
{
    Totales t;
    t.bruto = Monto(bruto_);
    t.descuento = Monto(descuento_);
    t.subtotal = Monto(subtotal_);
    t.impuesto = Monto(impuesto_);
    t.neto = Monto(neto_);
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
