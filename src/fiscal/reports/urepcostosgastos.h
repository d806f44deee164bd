#pragma once

// "Relación de Costos/Gastos": the 606 workbook of the purchases and expenses of a period, or
// its preview.

#include "core/reports/ureportecriterios.h"

class QCheckBox;
class QPlainTextEdit;

namespace report {
class Data;
}
namespace ui {
class DateEdit;
}

std::unique_ptr<report::Report> ReporteCostosGastos(const report::Data& datos,
                                                    EncabezadoReporte e);

class TFcxpRepRelacionCostosGastos : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFcxpRepRelacionCostosGastos(QWidget* parent = nullptr);

    ui::DateEdit* editcxp_Fechad = nullptr;
    ui::DateEdit* editcxp_fechah = nullptr;
    QPlainTextEdit* memoLocalidades = nullptr;
    QCheckBox* cbVistaPrevia = nullptr;

    // The workbook written by the last print; empty when none was.
    const QString& archivo() const { return archivo_; }

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;

  private:
    QString archivo_;
};
