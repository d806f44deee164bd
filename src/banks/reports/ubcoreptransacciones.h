#pragma once

// "Reporte de Transacciones de Bancos": the bank transactions chosen by the criteria, summarised
// per bank account and type with count and sum ("Resumido"), or with the payable lines each one
// paid ("Detallado").

#include "banks/reportebancos.h"
#include "core/reports/ureportecriterios.h"

class QCheckBox;
class QLineEdit;
namespace ui {
class CodeCombo;
class DateEdit;
}  // namespace ui

class TFBcoRepTransacciones : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFBcoRepTransacciones(QWidget* parent = nullptr);

    ui::CodeCombo* cbbat_tipo = nullptr;
    ui::CodeCombo* cbEstado = nullptr;
    QLineEdit* editban_codigo = nullptr;
    QLineEdit* editbanco = nullptr;
    QLineEdit* editcta_numero = nullptr;
    QLineEdit* editcta_descripcion = nullptr;
    QLineEdit* editbat_codigod = nullptr;
    QLineEdit* editbat_codigoh = nullptr;
    ui::DateEdit* editbat_fechad = nullptr;
    ui::DateEdit* editbat_fechah = nullptr;
    ui::DateEdit* editbat_fecha_venced = nullptr;
    ui::DateEdit* editbat_fecha_venceh = nullptr;
    ui::DateEdit* editbat_fecha_pagod = nullptr;
    ui::DateEdit* editbat_fecha_pagoh = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editSuplidor = nullptr;
    QLineEdit* editbat_concepto = nullptr;
    QLineEdit* editcdc_codigo = nullptr;
    QLineEdit* editconceptodc = nullptr;
    QCheckBox* cbSuplidores = nullptr;
    QCheckBox* cbsindetalle = nullptr;
    QCheckBox* cbncf = nullptr;

    // The criteria as the screen holds them.
    CriteriosRepTransaccionesBanco criterios() const;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;
};
