/*
 * Declares two forms that share one pattern on top of TFRepCriterios: the constructor builds the
 * widgets, valoresIniciales sets the defaults and generarReporte turns the current contents into a
 * report. The widget pointers are public and stay null until the constructor assigns them.
 */
#pragma once

// The two delivery report screens: invoices with goods handed over by delivery note, and the
// list of delivery-note lines.

#include "core/reports/ureportecriterios.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
namespace ui {
class DateEdit;
}

// Filters by period, a list of locations, article, customer, province and sector, and can group
// the result by sector.
class TfReportefacturassinconduces : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TfReportefacturassinconduces(QWidget* parent = nullptr);

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* edittdo_descripcion = nullptr;
    ui::DateEdit* editfac_fechad = nullptr;
    ui::DateEdit* editfac_fechah = nullptr;
    QPlainTextEdit* memoLocalidades = nullptr;
    QLineEdit* editart_codigo = nullptr;
    QLineEdit* editarticulo = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editcliente = nullptr;
    QLineEdit* editpro_codigo = nullptr;
    QLineEdit* editprovincia = nullptr;
    QLineEdit* editsec_codigo = nullptr;
    QLineEdit* editsector = nullptr;
    QCheckBox* cbAgruparSector = nullptr;
    // Kept as a member because its enabled state and choice follow the delivery state chosen in
    // another group.
    QGroupBox* rgFecha = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;
};

// Filters by document type, number range, period, customer, one location and article.
class TFRepConduces : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepConduces(QWidget* parent = nullptr);

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* edittdo_descripcion = nullptr;
    QLineEdit* editcon_numerod = nullptr;
    QLineEdit* editcon_numeroh = nullptr;
    ui::DateEdit* editcon_fechad = nullptr;
    ui::DateEdit* editcon_fechah = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editcliente = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;
    QLineEdit* editart_codigo = nullptr;
    QLineEdit* editarticulo = nullptr;
    QCheckBox* cbIncluirSerie = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;
};
