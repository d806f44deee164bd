#pragma once

#include "core/screens/formadocumento.h"
#include "sales/formaspago_factura.h"

namespace ui {
class DateEdit;
}

// "Formas de Pago por Factura": the payment-form breakdown of a saved invoice, corrected and
// written again with its cash-desk lines. The breakdown must add up to the invoice.
class TFProModificacionFormasPagoFT : public TFormaDocumento {
    Q_OBJECT
  public:
    explicit TFProModificacionFormasPagoFT(QWidget* parent = nullptr);
    ~TFProModificacionFormasPagoFT() override;

    QLineEdit* editfac_codigo = nullptr;  // the base's number edit
    ui::DateEdit* editfac_fecha = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editmon_tasa = nullptr;
    QLineEdit* EditMontoFactura = nullptr;

    enum Columna {
        cFormaPago,
        cDescripcion,
        cMonto,
        cMoneda,
        cTasa,
        cPorcientoCargo,
        cCargo,
        cPorcientoItbis,
        cItbis,
        kColumnas
    };

    double lr_itbis_tarjeta = 0;

    void editTdo_codigoExit();
    void editfac_codigoExit();
    void btnGrabarClick() override;
    void btnLimpiarClick() override;
    // The breakdown against the invoice's amount; throws kDesgloseNoCuadra with the amount
    // column current.
    void sgDesgloseExit();

    QList<PagoDesglose> pagosEnPantalla() const;
    const std::optional<formaspago::Factura>& factura() const { return factura_; }

  protected:
    void tipoExit() override { editTdo_codigoExit(); }
    void numeroExit() override { editfac_codigoExit(); }
    bool celdaExit(int col, int row) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void FormActivate();
    PagoDesglose pagoDeFila(int row) const;
    void escribirCargo(int row);
    bool filaTerminada(int row);

    std::optional<formaspago::Factura> factura_;
};
