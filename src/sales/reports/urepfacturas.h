#pragma once

// "Relación de Facturas": the invoices of the criteria by type, with the returns of the same
// criteria under them and sales less returns; or the acknowledgement list of the credit invoices,
// signed on delivery.

#include "core/reports/ureportecriterios.h"
#include "platform/db/row.h"
#include "platform/report/data.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

// The invoice list of reportesventas::Facturas rows; with conDevoluciones the returns' rows
// (reportesventas::DevolucionesDeFacturas) print under it, then the totals less returns.
std::unique_ptr<report::Report> ReporteFacturas(const report::Data& facturas,
                                                const report::Data& devoluciones,
                                                EncabezadoReporte e, bool conDevoluciones);
// The acknowledgement list: one line per invoice to be signed, and who delivers them.
std::unique_ptr<report::Report> ReporteAcuseRecibo(const report::Data& facturas,
                                                   EncabezadoReporte e, const QString& entregadoPor);

class TFRepFacturas : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepFacturas(QWidget* parent = nullptr);

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editdocumento = nullptr;
    QLineEdit* editfac_codigod = nullptr;
    QLineEdit* editfac_codigoh = nullptr;
    ui::DateEdit* editfac_fechad = nullptr;
    ui::DateEdit* editfac_fechah = nullptr;
    QLineEdit* editven_codigod = nullptr;
    QLineEdit* editven_codigoh = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editcliente = nullptr;  // a name typed without a code filters on the buyer's name
    QPlainTextEdit* mmoLocalidad = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editMoneda = nullptr;
    QLineEdit* editSimbolo = nullptr;
    QLineEdit* editcgr_codigo = nullptr;
    QLineEdit* editgrupo = nullptr;
    QCheckBox* cbAcuseRecibo = nullptr;
    QCheckBox* cbdevoluciones = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;
};
