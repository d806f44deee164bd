#pragma once

#include <memory>

#include "core/reports/ureportecriterios.h"

// The lines of the collector batches with totals per batch, per collector and overall.
std::unique_ptr<report::Report> ReporteRevisionCobradores(const report::Data& filas,
                                                          EncabezadoReporte e);

// "Revisar Recibo por Cobrador(es)": prints the collector batches of the working location by
// type, number, date, collector, customer and state.
class TFproRevisarReciboCobradores : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFproRevisarReciboCobradores(QWidget* parent = nullptr);

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editDocumento = nullptr;
    QLineEdit* editcxc_codigod = nullptr;
    QLineEdit* editcxc_codigoh = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editCliente = nullptr;
    ui::DateEdit* editcxc_Fechad = nullptr;
    ui::DateEdit* editcxc_fechah = nullptr;
    QLineEdit* editcob_codigo = nullptr;
    QLineEdit* editcobrador = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;
};
