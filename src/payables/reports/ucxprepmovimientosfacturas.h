#pragma once

// "Movimientos por Facturas": each purchase document of the working location with the movements
// applied to it, by supplier, with the document's running balance and a pending balance running
// over the whole report.

#include "core/reports/ureportecriterios.h"

class QCheckBox;
class QLineEdit;

class TFCxpRepMovimientosFacturas : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFCxpRepMovimientosFacturas(QWidget* parent = nullptr);

    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editSuplidor = nullptr;
    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editDocumento = nullptr;
    QLineEdit* editNumero = nullptr;
    QLineEdit* editfactura = nullptr;
    ui::DateEdit* editcxp_fechad = nullptr;
    ui::DateEdit* editcxp_fecha_corte = nullptr;
    QCheckBox* cbfecha = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editmoneda = nullptr;
    QLineEdit* editmon_tasa = nullptr;

    // Leaving the currency: its name, the caption's symbol and the rate, shown only.
    QString editmon_codigoSalida(const QString& mon_codigo);

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;

  private:
    QString simbolo_;
};
