#pragma once

// "DIOR": the workbook of the sales to related customers for the related-party return.

#include "core/reports/ureportecriterios.h"
#include "invoicing/dior.h"

class QPlainTextEdit;

namespace ui {
class DateEdit;
}

class TfrepDIOR : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TfrepDIOR(QWidget* parent = nullptr);

    ui::DateEdit* editfac_fechad = nullptr;
    ui::DateEdit* editfac_fechah = nullptr;
    QPlainTextEdit* memoLocalidades = nullptr;

    // The workbook written by the last print; empty when none was.
    const QString& archivo() const { return archivo_; }

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;

  private:
    QString archivo_;
};
