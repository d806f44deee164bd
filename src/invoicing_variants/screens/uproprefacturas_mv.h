#pragma once

#include "invoicing_variants/screens/uproprefacturas.h"

// "Registro de Prefacturas." of installations that print a single promissory note: the
// pro-forma screen with a seller on every line (the header names none) and the older line
// rules: the customer's discount is each new line's default, offers apply to every customer,
// the minimum margin is the article's own and a maximum discount of 0 allows none; the offer is
// taken as the article is entered and a price the article forbids changing stays. There is no
// financing breakdown, order memo, delivery mark, RNC check or minimum-interest question (a saved
// pro-forma keeps the financing it was given elsewhere); the print shows the price before tax
// with each line's discount and tax.
class TfproPrefacturas_mv : public TfproPrefacturas {
    Q_OBJECT
  public:
    explicit TfproPrefacturas_mv(QWidget* parent = nullptr);

    // The line's seller sits in the column the base screen keeps free.
    static constexpr int cVendedor = cLibre;

    // The customer's discount ("#,0.00"), the default of each new line; empty without one.
    QString ls_descuento_cliente;

    void editClt_CodigoExit() override;
    void editclt_rncExit() override {}
    prefactura::Linea lineaDeFila(int row) const override;
    void escribirFila(int row, const prefactura::Linea& l) override;
    prefactura::Prefactura prefacturaEnPantalla() const override;
    prefactura::ContextoPrefactura contexto() const override;
    bool recalcularAntesDeGrabar() const override { return false; }
    bool descuentoMaximoCeroNiega() const override { return true; }
    bool vendedorPorLinea() const override { return true; }
    // Every new pro-forma starts with the operator: a hand-over is not shown here.
    bool cargaDocumentoEntregado() const override { return false; }
    bool articuloSinCondicionSigue() const override { return true; }

  protected:
    bool celdaExit(int col, int row) override;
    bool filaTerminada(int row) override;

  private:
    bool vendedorExit(int row);
    // The seller of the line clicked or left shows beside the hidden header seller.
    void mostrarVendedorFila(int row);
};
