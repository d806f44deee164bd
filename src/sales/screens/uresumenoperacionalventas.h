#pragma once

// "Resumen Operacional de Ventas": a period's cash and credit sales with their cost, margin and
// returns, and the grand totals with the initial payments, collections and refunded initials.

#include "core/reports/ureportecriterios.h"
#include "sales/reportesventas.h"

class QCheckBox;
class QLineEdit;
class QListWidget;

// The one-page summary: a block per kind of sale, then "Totales Generales".
std::unique_ptr<report::Report> ReporteResumenOperacional(const reportesventas::ResumenOperacional& r,
                                                          EncabezadoReporte e);

class TFResumenOperacionalVentas : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFResumenOperacionalVentas(QWidget* parent = nullptr);

    ui::DateEdit* editfechainicio = nullptr;
    ui::DateEdit* editfechafin = nullptr;
    QListWidget* chklstlocalidad = nullptr;
    QLineEdit* editven_codigo = nullptr;
    QLineEdit* editvendedor = nullptr;
    QCheckBox* cbItbis = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;
};
