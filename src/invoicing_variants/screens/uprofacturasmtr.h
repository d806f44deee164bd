#pragma once

#include "invoicing/screens/uprofacturas.h"

// The save options of the transport invoice: the NCF counter is the company's whenever the
// company numbers company-wide; accounting lines by income account with one debit per payment
// form, every amount at the invoice's rate, the premium only for another currency, lines
// already posted or in a journal refused and debits checked against credits.
void OpcionesGrabacionMTR(GrabacionFactura& g);

// The transport invoice's fiscal receipts: DASCOM items at the line's price without tax, and
// the Epson receipt's footer and line comments word-wrapped at the receipt's 40 columns.
VarianteFactura VarianteFiscalMTR();

// "Registro de Facturas" of transport companies: one invoice per truck. It is the invoice screen
// with the truck in the header ("Placa"): the truck's registered customer becomes the invoice's
// customer and its capacity the quantity of every article entered. The financing plan, its
// receipt and promissory note and the conditional sale are not offered here; the advances are
// the "Prepago".
class TFProFacturasMTR : public TFProFacturas {
    Q_OBJECT
  public:
    explicit TFProFacturasMTR(QWidget* parent = nullptr);
    ~TFProFacturasMTR() override;

    // The open screen, null when none is open.
    static TFProFacturasMTR* FProFacturasMTR();

    QLineEdit* editmtr_codigo = nullptr;  // "Placa"
    QLineEdit* editmedio = nullptr;       // the truck as text

    // The chosen truck's capacity, 0 without a truck.
    double capacidadMedio() const { return capacidad_; }
    // Looks the truck up: its text, its capacity and its registered customer (with the
    // customer's exit). An unknown code leaves the text empty, silently.
    void editmtr_codigoExit();

    ContextoLineas contextoLineas() const override;
    // Quantities show two decimals (a truck's 12.5 as 12.50).
    void escribirFila(int row, const factura::Linea& l) override;
    void completarFactura(factura::Factura& f) const override;
    void mostrarFactura(const factura::Factura& f) override;
    void completarGrabacion(GrabacionFactura& g) const override;
    bool desgloseConTarjeta() const override { return false; }
    // The text receipt heads with the location's name and carries the truck.
    void completarVentanaImpresion(VentanaFactura& v) const override;
    // The invoice's layouts carry the truck; see the definition for the rest.
    OpcionesImpresion opcionesImpresion() const override;
    VarianteFactura varianteFiscal() const override;
    void btnLimpiarClick() override;
    // Loading an invoice by its number; the buttons this company type does without stay hidden.
    void numeroExit() override;

  private:
    void construirMTR();
    // What this company type shows of the invoice buttons; run at creation and at each
    // activation, after the invoice screen's own.
    void botonesTransporte();
    // Shows the truck row read, without touching the customer.
    void mostrarMedio(const db::Row& medio);

    double capacidad_ = 0;
};
