#pragma once

#include "receivables/colacxc.h"
#include "receivables/screens/ureciboreducido.h"

// "Registro de Recibos de Ingresos en Cola": a receipt prepared at a counter without taking the
// money and sent to the queue, where a cash desk collects it. The user picks the customer's
// instalments with their late charges and discounts and, for types that present one, the
// payment forms. Nothing is posted and no balance moves until the receipt is collected.
class TFProreciboscola : public TFReciboReducido {
    Q_OBJECT
  public:
    explicit TFProreciboscola(QWidget* parent = nullptr);

    void editcxc_codigoExit();
    void editNetoAplicarExit();
    void btnBalanceClick();
    void sgBalanceDblClick(int row);
    void btnGrabarClick() override;
    void btnLimpiarClick() override;
    // Every activation: the parameters, a customer and a document handed over.
    void FormActivate();

    const ParametrosPreRecibo& parametros() const { return p_; }

  protected:
    void numeroExit() override { editcxc_codigoExit(); }
    bool celdaExit(int col, int row) override;
    void seleccionElegida(int row) override { sgBalanceDblClick(row); }

  private:
    void celdaTipo(int row);
    void celdaNumero(int row);
    void celdaPag(int row);
    void celdaDescuento(int row);
    void celdaAplicado(int row);
    void totales();
    QList<AplicadoCuota> tomadoPorFilas(int exceptoFila) const;

    ParametrosPreRecibo p_;
    QList<FilaBalance> balance_;
};
