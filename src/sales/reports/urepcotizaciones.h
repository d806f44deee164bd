#pragma once

// "Reporte de Cotizaciones": the quotations of the criteria, one line each with its totals
// ("Resumido") or with their lines ("Detallado").

#include "core/reports/ureportecriterios.h"
#include "platform/db/row.h"
#include "platform/report/data.h"

class QLineEdit;

// The listing of the rows reportesventas::Cotizaciones read.
std::unique_ptr<report::Report> ReporteCotizaciones(const report::Data& filas,
                                                    EncabezadoReporte e, bool detallado);

class TFRepCotizaciones : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepCotizaciones(QWidget* parent = nullptr);

    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;
    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editdocumento = nullptr;
    QLineEdit* editcot_codigod = nullptr;
    QLineEdit* editcot_codigoh = nullptr;
    ui::DateEdit* editfac_fechad = nullptr;
    ui::DateEdit* editfac_fechah = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editcliente = nullptr;
    QLineEdit* editven_codigod = nullptr;
    QLineEdit* editven_codigoh = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;
};
