#pragma once

// The ledger's listings ("Mayor General" > "Reportes"): journal codes, the chart of accounts,
// the financial indicators and their analysis for a period.

#include "core/reports/ureportecriterios.h"

class QCheckBox;
class QLineEdit;

// "Reporte de Códigos de Diario".
class TFRepCodigosDiario : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepCodigosDiario(QWidget* parent = nullptr);

    QLineEdit* edidcco_codigo = nullptr;
    QLineEdit* edihcco_codigo = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

// "Reporte de Catálogo de Cuentas".
class TFRepCatalogoCuentas : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepCatalogoCuentas(QWidget* parent = nullptr);

    QLineEdit* edidcat_codigo = nullptr;
    QLineEdit* edihcat_codigo = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

// "Reporte de Indicadores": the indicators in a code range, under their groups.
class TFRepIndicadoresFinancieros : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepIndicadoresFinancieros(QWidget* parent = nullptr);

    QLineEdit* edidifi_codigo = nullptr;
    QLineEdit* edidifi_descripcion = nullptr;
    QLineEdit* edihifi_codigo = nullptr;
    QLineEdit* edihifi_descripcion = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

// "Análisis de Indicadores": each indicator's amounts for a period, the previous month and the
// accumulated balance.
class TFRepAnalisisIndicadoresFinancieros : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepAnalisisIndicadoresFinancieros(QWidget* parent = nullptr);

    QLineEdit* edidifi_codigo = nullptr;
    QLineEdit* editifg_descripcion = nullptr;
    QLineEdit* editpfi_ano = nullptr;
    QLineEdit* editdpf_codigo = nullptr;
    QLineEdit* editdpf_fecha_inicio = nullptr;
    QLineEdit* editdpf_fecha_fin = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;
    QCheckBox* chkPeriodo = nullptr;
    QCheckBox* chkPeriodoAnterior = nullptr;
    QCheckBox* chkAcumulados = nullptr;

    void edidifi_codigoExit();
    void editdpf_codigoExit();

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;
};
