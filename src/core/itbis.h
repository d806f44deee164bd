#pragma once

// The sales tax (ITBIS) and the amounts of document lines, worked out one way for every document
// that carries priced lines (point of sale, invoices, pro-formas, quotations, orders, returns,
// purchases): each line in cents by one rule (CalcularImporte), each header the sum of its lines
// (SumaLineas).

#include <QString>

namespace itbis {

// What decides whether a line carries the tax, and whether its typed price already holds it.
struct Condiciones {
    double tasa = 0;                // percentage: the article's or the company's (gr_cia_itbis)
    bool clientePaga = true;        // the customer pays ITBIS (clt_paga_itbis "S")
    bool localidadNcf = true;       // the location issues fiscal receipts (loc_ind_ncf)
    bool documentoNcf = true;       // the document type issues fiscal receipts (tdo_ind_ncf)
    bool preciosIncluyen = false;   // typed prices include the tax (par_transparentar_itbis)
    // The point of sale's shown price: it holds the tax on any taxed article of a fiscal location,
    // charged or not (see CalcularLinea).
    bool precioSiempreIncluye = false;

    // The line carries the tax: the customer pays it, the article is taxed and both location
    // and document type issue fiscal receipts.
    bool aplica(bool articuloGravado) const
    {
        return clientePaga && articuloGravado && localidadNcf && documentoNcf;
    }
};

// price / (1 + rate/100): the price without the tax it holds. Not rounded.
double SinItbis(double precio, double tasa);
// net × (1 + rate/100). Not rounded.
double ConItbis(double neto, double tasa);

// A priced line to the cent: the one rule of every document with priced lines, used alike by
// the window, the recalculation and the save, so what a line shows is what is stored.
//
// Without the tax in the price: gross = quantity × price to the cent; discount = its percentage
// of the gross to the cent; subtotal (before tax) = gross - discount; tax = its rate of the
// subtotal to the cent; net = subtotal + tax.
// With the tax in the price: gross and discount are worked the same way and hold the tax; net =
// gross - discount; the tax is its share of the net to the cent (net × rate / (100 + rate)) and
// the subtotal the rest, so 100.00 at 18 % is 84.75 + 15.25.
struct Importe {
    double bruto = 0;
    double descuento = 0;
    double subtotal = 0;
    double impuesto = 0;
    double neto = 0;

    // Gross and discount without the tax, for what keeps them so (headers, and the documents
    // whose lines store them before tax). A price without the tax: the figures above. A price
    // with it (gross - discount = net and a tax): the discount's share of the subtotal, to the
    // cent, and the gross the subtotal plus it. Worked from the five figures alone, so a stored
    // line gives them again; always brutoSinItbis - descuentoSinItbis = subtotal.
    double descuentoSinItbis() const;
    double brutoSinItbis() const;
    // The price held the tax: gross - discount is the net, not the subtotal.
    bool conItbisIncluido() const;
};

// The five figures in whole cents, as the rules carry them between the window's figures and the
// database's bind: one conversion in (EnCentavos, AntesDeItbis), one out (EnMontos).
struct ImporteCentavos {
    qint64 bruto = 0;
    qint64 descuento = 0;
    qint64 subtotal = 0;
    qint64 impuesto = 0;
    qint64 neto = 0;

    // The price held the tax: gross - discount is the net, not the subtotal.
    bool conItbisIncluido() const { return impuesto != 0 && bruto - descuento == neto; }
};
ImporteCentavos EnCentavos(const Importe& i);
Importe EnMontos(const ImporteCentavos& c);
// Gross and discount before tax (what brutoSinItbis and descuentoSinItbis give), the other three
// as they are; the discount's share of a price that held the tax is worked from the figures as
// given.
ImporteCentavos AntesDeItbis(const Importe& i);
ImporteCentavos AntesDeItbis(const ImporteCentavos& c);

// quantity × price less its discount percentage, taxed at `tasa` (percentage; 0: no tax). With
// `incluido` the price holds the tax.
Importe CalcularImporte(double cantidad, double precio, double porcientoDescuento, double tasa,
                        bool incluido);
ImporteCentavos CalcularImporteCentavos(double cantidad, double precio, double porcientoDescuento,
                                        double tasa, bool incluido);

// Five stored figures as a line (gross, discount, subtotal, tax, net), to be added up or checked.
Importe ImporteDe(double bruto, double descuento, double subtotal, double impuesto, double neto);

// One line worked out from what was typed: its figures by the rule and its unit price without
// tax (not rounded; what the grids show as the net price and costs are compared with).
struct Linea : Importe {
    double precioNeto = 0;
};

// The line of quantity, typed unit price and discount percentage. A typed price that includes the
// tax holds it when the line carries the tax; at the point of sale (precioSiempreIncluye) a shown
// price loses its tax on a taxed article of a fiscal location even when the line is not charged
// it, and that line is then priced without it.
Linea CalcularLinea(const Condiciones& c, bool articuloGravado, double cantidad, double precio,
                    double porcientoDescuento);

// The totals header of document lines: the sums of the lines in cents. Subtotal, tax and net are
// the lines' own; gross and discount are before tax (brutoSinItbis, descuentoSinItbis), so the
// header keeps gross - discount = subtotal and subtotal + tax = net, and an accounting detail
// built from the header or from its lines balances.
struct Totales {
    double bruto = 0;
    double descuento = 0;
    double subtotal = 0;
    double impuesto = 0;
    double neto = 0;
};
class SumaLineas {
  public:
    // A line's figures; gross and discount are added before tax.
    void agregar(const Importe& l);
    void agregar(const ImporteCentavos& l);
    Totales totales() const;
    // The sums into a document's own totals (members bruto, descuento, subtotal, impuesto, neto).
    template <class T>
    void asignar(T& t) const
    {
        const Totales s = totales();
        t.bruto = s.bruto;
        t.descuento = s.descuento;
        t.subtotal = s.subtotal;
        t.impuesto = s.impuesto;
        t.neto = s.neto;
    }

  private:
    void sumar(const ImporteCentavos& c);
    qint64 bruto_ = 0, descuento_ = 0, subtotal_ = 0, impuesto_ = 0, neto_ = 0;  // cents
};

// The amount a card surcharge's tax is computed on. base is the invoicing parameter
// par_base_itbis_tarjeta as cached (any letter case): "subtotal" takes the tax out of the amount
// at the document's own ratio of tax to subtotal (two decimals); anything else ("neto", blank)
// is the whole amount.
double BaseItbisTarjeta(double monto, const QString& base, double impuestoDocumento,
                        double subtotalDocumento);

}  // namespace itbis
