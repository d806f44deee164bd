#pragma once

// "Reporte para Comisión de Vendedores": each seller's invoices (or invoice lines) with the
// commission earned, the seller's returns and credit notes taken off the seller's total.

#include "core/reports/ureportecriterios.h"
#include "platform/db/row.h"
#include "platform/report/data.h"
#include "sales/reportesventas.h"

class QCheckBox;
class QLineEdit;

// The invoice layout: a page per seller, the seller footer from `deducciones` (of the seller at
// the seller's rate): its commission is the sum of the invoices' less what the deductions take
// back; `conComision` false (mode "M") hides the per-invoice commission.
std::unique_ptr<report::Report> ReporteComisionVendedores(
    const report::Data& filas, EncabezadoReporte e, bool resumido, bool conComision,
    std::function<reportesventas::DeduccionesVendedor(const QString&, double)> deducciones);
// The article layout: one line per invoice line with its rate (the column `tasa`) and commission,
// by seller.
std::unique_ptr<report::Report> ReporteComisionArticulos(const report::Data& filas, EncabezadoReporte e,
                                                         const QString& tasa = QStringLiteral("dfa_comision"));

class TFRepComisionVendedores : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepComisionVendedores(QWidget* parent = nullptr);

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editdocumento = nullptr;
    ui::DateEdit* editfac_fechad = nullptr;
    ui::DateEdit* editfac_fechah = nullptr;
    QLineEdit* editgve_codigo = nullptr;
    QLineEdit* editgrupo = nullptr;
    QLineEdit* editven_codigo = nullptr;
    QLineEdit* editvendedor = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;
    QLineEdit* editpro_codigo = nullptr;
    QLineEdit* editprovincia = nullptr;
    QLineEdit* editsec_codigo = nullptr;
    QLineEdit* editsector = nullptr;
    QCheckBox* cbArticulo = nullptr;
    QCheckBox* cbResumen = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};
