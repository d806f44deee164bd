#pragma once

// "Antiguedad de Saldo Cuentas por Pagar": the aging of the open purchase debts of one or every
// company and of a list of locations, written to a workbook in the documents folder, detailed by
// document row or summed by company, location and supplier. Prints nothing.

#include "core/reports/ureportecriterios.h"

class QLineEdit;
class QPlainTextEdit;

class TFRepAntiguedadSaldosMultiCompaniasCXP : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepAntiguedadSaldosMultiCompaniasCXP(QWidget* parent = nullptr);

    QLineEdit* editcia_codigo = nullptr;
    QLineEdit* editcompania = nullptr;
    QPlainTextEdit* mmoLocalidad = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editmoneda = nullptr;
    ui::DateEdit* editcxc_fecha_corte = nullptr;

    // Only the cut-off goes back to today; the other criteria stay.
    void btnLimpiarClick() override;

    // The workbook of the last run; empty before one and after a run that wrote nothing.
    const QString& archivo() const { return archivo_; }

  protected:
    std::unique_ptr<report::Report> generarReporte() override;

  private:
    QString archivo_;
};
