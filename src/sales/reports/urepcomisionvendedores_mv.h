#pragma once

// "Reporte para Comisión de Vendedores" where each invoice line keeps its own seller: the lines
// by line seller and invoice (or by article), with the commission at the line seller's rate and
// no returns or credit notes taken off.

#include "core/reports/ureportecriterios.h"
#include "platform/db/row.h"
#include "platform/report/data.h"

class QCheckBox;
class QLineEdit;

// The layouts: by seller, document type and invoice, or with `porArticulo` an article group
// between seller and type. `resumido` leaves the seller totals only.
std::unique_ptr<report::Report> ReporteComisionLineas(const report::Data& filas, EncabezadoReporte e,
                                                      bool porArticulo, bool resumido);

class TFRepComisionVendedores_mv : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepComisionVendedores_mv(QWidget* parent = nullptr);

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editdocumento = nullptr;
    ui::DateEdit* editfac_fechad = nullptr;
    ui::DateEdit* editfac_fechah = nullptr;
    QLineEdit* editven_codigo = nullptr;
    QLineEdit* editvendedor = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;
    QCheckBox* cbArticulo = nullptr;
    QCheckBox* cbResumen = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};
