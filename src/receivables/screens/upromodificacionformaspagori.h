#pragma once

#include "platform/ui/childwindow.h"

class QLineEdit;
class QPushButton;
class TPanelDesglose;
namespace ui {
class StringGrid;
}

// "Formas de Pago por Recibos de Ingresos": corrects how a saved receipt was paid, rewriting its
// payment lines and cash-desk lines (rules in modificacionformaspago).
class TFProModificacionFormasPagoRI : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFProModificacionFormasPagoRI(QWidget* parent = nullptr);
    ~TFProModificacionFormasPagoRI() override;

    QLineEdit* editTdo_codigo = nullptr;
    QLineEdit* editdocumento = nullptr;
    QLineEdit* editfac_codigo = nullptr;
    QLineEdit* editfac_fecha = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editmon_tasa = nullptr;
    QLineEdit* editcliente = nullptr;
    QLineEdit* EditMontoFactura = nullptr;
    TPanelDesglose* desglose = nullptr;
    ui::StringGrid* sgDesglose = nullptr;
    QPushButton* btnGrabar = nullptr;
    QPushButton* btnLimpiar = nullptr;

    void editTdo_codigoExit();
    void editfac_codigoExit();
    void sgDesgloseExit();
    void btnGrabarClick();
    void btnLimpiarClick();

  private:
    double tasa_ = 1;
};
