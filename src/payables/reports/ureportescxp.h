#pragma once

// The payables report screens of the working company: the listing at a cut-off date in a chosen
// currency ("Relacion de Cuentas por Pagar"), the accounting lines of the payable documents
// ("Reporte de Detalle Contable") and the supplier list ("Reporte Maestro de Suplidores").

#include "core/reports/ureportecriterios.h"

class QCheckBox;
class QLineEdit;

class TFCxpRepRelacionCuentasporPagar : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFCxpRepRelacionCuentasporPagar(QWidget* parent = nullptr);

    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;
    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* edittdo_descripcion = nullptr;
    QLineEdit* edittsu_codigo = nullptr;
    QLineEdit* edittiposuplidor = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editSuplidor = nullptr;
    ui::DateEdit* editcxp_fecha_corte = nullptr;
    QLineEdit* editmon_tasa = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editmoneda = nullptr;
    QCheckBox* cbBalance = nullptr;

    // Leaving the currency: its name, the caption's symbol and the rate to the base currency at
    // the cut-off.
    QString editmon_codigoSalida(const QString& mon_codigo);
    double tasa() const { return tasa_; }

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;

  private:
    double tasa_ = 1;
    QString simbolo_;
};

class TFCxpRepDetalleContable : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFCxpRepDetalleContable(QWidget* parent = nullptr);

    QLineEdit* edittsu_codigo = nullptr;
    QLineEdit* edittiposuplidor = nullptr;
    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* edittdo_descripcion = nullptr;
    QCheckBox* cbPagadas = nullptr;
    QLineEdit* editbat_codigod = nullptr;
    QLineEdit* editbat_codigoh = nullptr;
    ui::DateEdit* editbat_fechad = nullptr;
    ui::DateEdit* editbat_fechah = nullptr;
    QLineEdit* edidcat_codigo = nullptr;
    QLineEdit* edidcuenta = nullptr;
    QLineEdit* edihcat_codigo = nullptr;
    QLineEdit* edihcuenta = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

class TFRepMaestroSuplidores : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepMaestroSuplidores(QWidget* parent = nullptr);

    QLineEdit* edittsu_codigo = nullptr;
    QLineEdit* edittiposuplidor = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editSuplidor = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};
