/*
 * Declares a layout function and the criteria window that feeds it. The function receives its rows
 * and the returns callback from outside, so it can be used without the window.
 */
#pragma once

// "Reporte de Ventas por Vendedores": each seller's invoices less the seller's returns,
// optionally grouped by zone.

#include "core/reports/ureportecriterios.h"
#include "platform/db/row.h"
#include "sales/reportesventas.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

// `devoluciones` gives a seller's returns total for the seller footer.
std::unique_ptr<report::Report> ReporteVentasVendedores(const report::Data& filas, EncabezadoReporte e,
                                                        bool porZona,
                                                        std::function<double(const QString&)> devoluciones);

// The fields are public members, created by the constructor and read back by generarReporte when
// the report is requested.
class TFRepVentasVendedores : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepVentasVendedores(QWidget* parent = nullptr);

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editdocumento = nullptr;
    QLineEdit* editfac_codigod = nullptr;
    QLineEdit* editfac_codigoh = nullptr;
    ui::DateEdit* editfac_fechad = nullptr;
    ui::DateEdit* editfac_fechah = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editcliente = nullptr;
    QLineEdit* editven_codigo = nullptr;
    QLineEdit* editvendedor = nullptr;
    QLineEdit* editpro_codigo = nullptr;
    QLineEdit* editprovincia = nullptr;
    QLineEdit* editsec_codigo = nullptr;
    QLineEdit* editsector = nullptr;
    // The whole text goes into the filter as the list of locations, unparsed here.
    QPlainTextEdit* mmoLocalidad = nullptr;
    QCheckBox* cbZona = nullptr;

  protected:
    // Throws db::Error when the query brings no rows, so a returned report has data.
    std::unique_ptr<report::Report> generarReporte() override;
    // Also called by the constructor, once the date fields exist.
    void valoresIniciales() override;
};
