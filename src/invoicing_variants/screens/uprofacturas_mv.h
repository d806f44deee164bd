#pragma once

#include "invoicing/screens/uprofacturas.h"

// The save options of the single-promissory-note invoice: the header's seller from the first
// line; no notice of lines under their minimum price; accounting lines by income account with one
// debit per payment form, every amount at the invoice's rate, the premium only for another
// currency, lines already posted or in a journal refused and debits checked against credits.
void OpcionesGrabacionMv(GrabacionFactura& g);

// "Registro de Facturas" of installations that print a single promissory note. It is the invoice
// screen with a seller on every line (the grid's fourth column) and stricter line entry: a price
// under the minimum or a quantity above stock is refused, never asked about; offers apply to
// every customer; a customer of a related group may sell from a warehouse not marked for
// invoicing. "FT/RC" prints the invoice and then the receipt of the initial payment.
class TFProFacturas_mv : public TFProFacturas {
    Q_OBJECT
  public:
    explicit TFProFacturas_mv(QWidget* parent = nullptr);
    ~TFProFacturas_mv() override;

    // The open screen, null when none is open.
    static TFProFacturas_mv* FProFacturas_mv();

    // The line's seller sits where the invoice screen keeps the serial number.
    static constexpr int cVendedor = cSerie;

    factura::Linea lineaDeFila(int row) const override;
    void escribirFila(int row, const factura::Linea& l) override;
    ContextoLineas contextoLineas() const override;
    // Customers with a pending invoice here are refused only by "FERRETERIA" companies.
    OpcionesCliente opcionesCliente() const override;
    QString tituloDatosCliente() const override { return QStringLiteral("Datos del Cliente - MV"); }
    QString tituloDesglosePagos() const override { return QStringLiteral("Desglose Formas de Pago - mv"); }
    bool desgloseConTarjeta() const override { return false; }
    // The plan spreads the invoice's net: no credit application's amount or instalments, no
    // interest, no grace months.
    void completarEntradaPlan(EntradaPlanFinanciamiento& in) const override;
    // The delivery note carries no seller and no comment and is not marked begun.
    OpcionesConduceImpresion opcionesConduce() const override;
    // The header's seller from the first line, accounting lines by income account with one
    // debit per payment form.
    void completarGrabacion(GrabacionFactura& g) const override;
    // The fiscal printer also with "V.P." checked, the point-of-sale format as the text receipt
    // only, every print marks the invoice printed, the single notarial note at letter height,
    // and model 1 with the credit customer from the master and "Revisado por".
    OpcionesImpresion opcionesImpresion() const override;
    // DASCOM items at the price without tax; the text receipt with the line comments.
    VarianteFactura varianteFiscal() const override;

  protected:
    bool celdaExit(int col, int row) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void construirMv();
    bool vendedorExit(int row);
    // The seller of the row clicked is shown beside the header's seller field.
    void mostrarVendedorFila(int row);
};
