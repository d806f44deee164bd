#pragma once

// "Reporte para Comisión de Clientes": the invoice lines that carry a customer commission rate,
// with the commission at that rate, by seller.

#include "core/reports/ureportecriterios.h"

class QCheckBox;
class QLineEdit;

class TFRepComisionClientes : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepComisionClientes(QWidget* parent = nullptr);

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editdocumento = nullptr;
    ui::DateEdit* editfac_fechad = nullptr;
    ui::DateEdit* editfac_fechah = nullptr;
    QLineEdit* editven_codigod = nullptr;
    QLineEdit* editven_codigoh = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;
    QLineEdit* editpro_codigo = nullptr;
    QLineEdit* editprovincia = nullptr;
    QLineEdit* editsec_codigo = nullptr;
    QLineEdit* editsector = nullptr;
    QCheckBox* cbArticulo = nullptr;
    QCheckBox* cbZona = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};
