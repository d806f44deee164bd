#pragma once

// The sales tax (ITBIS) of document lines, computed one way for every document that carries it
// (invoices, returns, pro-formas, point of sale, purchases). Amounts are rounded per line to two
// decimals, as the lines show them; totals add the rounded line amounts (SumaLineas).

#include <QString>

namespace itbis {

// What decides whether a line carries the tax, and whether its typed price already holds it.
struct Condiciones {
    double tasa = 0;                // percentage: the article's or the company's (gr_cia_itbis)
    bool clientePaga = true;        // the customer pays ITBIS (clt_paga_itbis "S")
    bool localidadNcf = true;       // the location issues fiscal receipts (loc_ind_ncf)
    bool documentoNcf = true;       // the document type issues fiscal receipts (tdo_ind_ncf)
    bool preciosIncluyen = false;   // typed prices include the tax (par_transparentar_itbis)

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

// One line worked out from what was typed.
struct Linea {
    double precioNeto = 0;  // unit price without tax (not rounded)
    double bruto = 0;       // quantity × net price (not rounded)
    double descuento = 0;   // percentage / 100 × gross (not rounded)
    double impuesto = 0;    // (gross − discount) × rate, 2 decimals
    double total = 0;       // tax + gross − discount, 2 decimals
};

// The line of quantity, typed unit price and discount percentage. A typed price that includes the
// tax has it taken out for the net price only when the line carries the tax.
Linea CalcularLinea(const Condiciones& c, bool articuloGravado, double cantidad, double precio,
                    double porcientoDescuento);

// The totals header of document lines, the sums of the lines in cents: gross (each line's
// quantity × price before tax, to the cent), tax and net (the lines' own, as stored); the
// subtotal is net less tax and the discount gross less subtotal. The header is so exactly what
// its stored lines add up to, and an accounting detail built from either balances.
struct Totales {
    double bruto = 0;
    double descuento = 0;
    double subtotal = 0;
    double impuesto = 0;
    double neto = 0;
};
class SumaLineas {
  public:
    void agregar(double bruto, double impuesto, double neto);
    Totales totales() const;

  private:
    qint64 bruto_ = 0, impuesto_ = 0, neto_ = 0;  // cents
};

// The amount a card surcharge's tax is computed on. base is the invoicing parameter
// par_base_itbis_tarjeta as cached (any letter case): "subtotal" takes the tax out of the amount
// at the document's own ratio of tax to subtotal (two decimals); anything else ("neto", blank)
// is the whole amount.
double BaseItbisTarjeta(double monto, const QString& base, double impuestoDocumento,
                        double subtotalDocumento);

}  // namespace itbis
