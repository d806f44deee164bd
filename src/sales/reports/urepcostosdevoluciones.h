#pragma once

// "Reporte de Costos por Devoluciones": each return's value against its stored cost, by date or
// by document type.

#include "core/reports/ureportecriterios.h"

class QLineEdit;

class TFRepCostosDevoluciones : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepCostosDevoluciones(QWidget* parent = nullptr);

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editdocumento = nullptr;
    QLineEdit* editdev_codigod = nullptr;
    QLineEdit* editdev_codigoh = nullptr;
    ui::DateEdit* editdev_fechad = nullptr;
    ui::DateEdit* editdev_fechah = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;
};
