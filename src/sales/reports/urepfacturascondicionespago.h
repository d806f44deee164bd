#pragma once

// "Relación de Facturas por Condiciones de Pago": the invoices grouped by payment condition,
// then the returns of the same criteria taken off the totals.

#include "core/reports/ureportecriterios.h"
#include "platform/db/row.h"
#include "platform/report/data.h"

class QLineEdit;

// The invoices (reportesventas::Facturas in condition order) and the four return totals
// (gross, discount, tax, net) taken off in the summary.
std::unique_ptr<report::Report> ReporteFacturasCondicionesPago(const report::Data& facturas,
                                                               const QList<double>& devoluciones,
                                                               EncabezadoReporte e);

class TFRepFacturasCondicionesPago : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepFacturasCondicionesPago(QWidget* parent = nullptr);

    // The criteria stay as typed.
    void btnLimpiarClick() override {}

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editdocumento = nullptr;
    QLineEdit* editfac_codigod = nullptr;
    QLineEdit* editfac_codigoh = nullptr;
    ui::DateEdit* editfac_fechad = nullptr;
    ui::DateEdit* editfac_fechah = nullptr;
    QLineEdit* editven_codigod = nullptr;
    QLineEdit* editven_codigoh = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editcliente = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editMoneda = nullptr;
    QLineEdit* editSimbolo = nullptr;
    QLineEdit* editcpa_codigo = nullptr;
    QLineEdit* editcondicionpago = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};
