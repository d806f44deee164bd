/*
 * Computes line amounts with or without the tax inside the price, and document totals from them.
 * Arithmetic runs on whole cents, converting to amounts at the edges, so that subtotal plus tax
 * equals net exactly. Lines whose price held the tax are restated before tax when they are added
 * up, which lets both kinds share one total.
 */
#include "core/itbis.h"

#include "core/cuadrecontable.h"
#include "platform/ui/numeros.h"

namespace itbis {

// Left unrounded: 118 at 18 % gives 100, but 100 gives 84.7457..., and rounding is left to the
// amounts computed from it.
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
    return EnCentavos(*this).conItbisIncluido();
}

double Importe::descuentoSinItbis() const
{
    if (!conItbisIncluido() || Centavos(descuento) == 0) return descuento;
    // Takes the tax out of the discount in the line's own proportion: a discount of 11.80 with
    // subtotal 90.00 and net 106.20 becomes 10.00.
    return cuadre::Parte(descuento * subtotal / neto);
}

double Importe::brutoSinItbis() const
{
    return Monto(AntesDeItbis(*this).bruto);
}

ImporteCentavos EnCentavos(const Importe& i)
{
    return {Centavos(i.bruto), Centavos(i.descuento), Centavos(i.subtotal), Centavos(i.impuesto),
            Centavos(i.neto)};
}

Importe EnMontos(const ImporteCentavos& c)
{
    return ImporteDe(Monto(c.bruto), Monto(c.descuento), Monto(c.subtotal), Monto(c.impuesto),
                     Monto(c.neto));
}

namespace {

// The discount's share of the subtotal when the price held the tax (discount × subtotal / net,
// to the cent), the gross the subtotal plus it.
ImporteCentavos antesDeItbis(ImporteCentavos c, double descuento, double subtotal, double neto)
{
    if (c.conItbisIncluido() && c.descuento != 0) c.descuento = Centavos(descuento * subtotal / neto);
    // The gross is rebuilt from the other two rather than converted by itself, so gross minus
    // discount is the subtotal to the cent: 90.00 + 10.00 = 100.00.
    c.bruto = c.subtotal + c.descuento;
    return c;
}

}  // namespace

ImporteCentavos AntesDeItbis(const Importe& i)
{
    return antesDeItbis(EnCentavos(i), i.descuento, i.subtotal, i.neto);
}

ImporteCentavos AntesDeItbis(const ImporteCentavos& c)
{
    return antesDeItbis(c, Monto(c.descuento), Monto(c.subtotal), Monto(c.neto));
}

Importe CalcularImporte(double cantidad, double precio, double porcientoDescuento, double tasa,
                        bool incluido)
{
    return EnMontos(CalcularImporteCentavos(cantidad, precio, porcientoDescuento, tasa, incluido));
}

ImporteCentavos CalcularImporteCentavos(double cantidad, double precio, double porcientoDescuento,
                                        double tasa, bool incluido)
{
    // Each step starts from the amount already rounded. For 2 at 59 with 10 % off the gross is
    // 118.00 and the discount 11.80.
    const qint64 bruto = Centavos(cantidad * precio);
    const qint64 descuento =
        porcientoDescuento != 0 ? Centavos(Monto(bruto) * porcientoDescuento / 100.0) : 0;
    qint64 subtotal, impuesto, neto;
    if (incluido && tasa != 0) {
        neto = bruto - descuento;
        // With the tax inside, it is extracted from the net and the subtotal is what is left, so
        // no cent is lost: 106.20 × 18 / 118 = 16.20, leaving 90.00.
        impuesto = Centavos(Monto(neto) * tasa / (100.0 + tasa));
        subtotal = neto - impuesto;
    } else {
        subtotal = bruto - descuento;
        impuesto = tasa != 0 ? Centavos(Monto(subtotal) * tasa / 100.0) : 0;
        neto = subtotal + impuesto;
    }
    return {bruto, descuento, subtotal, impuesto, neto};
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
        // The assignment through the base class fills the amounts and leaves precioNeto, set just
        // before, untouched.
        static_cast<Importe&>(l) =
            CalcularImporte(cantidad, precio, porcientoDescuento, c.tasa, true);
    } else if (c.preciosIncluyen && c.precioSiempreIncluye && c.localidadNcf && articuloGravado) {
        // Shown with a tax it is not charged: priced without it.
        l.precioNeto = SinItbis(precio, c.tasa);
        // The unrounded net price is multiplied, with a rate of 0: 3 at 118 and 18 % give 300.00
        // with no tax.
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
    sumar(AntesDeItbis(l));
}

void SumaLineas::agregar(const ImporteCentavos& l)
{
    sumar(AntesDeItbis(l));
}

// Sums are kept in whole cents, so adding many lines gathers no floating-point error.
void SumaLineas::sumar(const ImporteCentavos& c)
{
    bruto_ += c.bruto;
    descuento_ += c.descuento;
    subtotal_ += c.subtotal;
    impuesto_ += c.impuesto;
    neto_ += c.neto;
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

// Any base other than "subtotal" returns the amount whole. Otherwise the document's tax ratio is
// taken out of it: tax 180 on subtotal 1000 gives 0.18, so 590 becomes 500. The result is not
// rounded.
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
