#pragma once

// The credit-bureau exports: "Buró de Crédito" (the account layouts of each bureau) and
// "DataCrédito" (the standard monthly file). Both write a workbook in the documents folder.

#include "core/reports/ureportecriterios.h"
#include "receivables/buro_reglas.h"

class QCheckBox;
class QLineEdit;

namespace ui {
class DateEdit;
}

// The criteria both exports share: the current company (locked), customer, cut-off date,
// location, customer status, collector, customer group and division.
class TFRepBuroBase : public TFRepCriterios {
    Q_OBJECT
  public:
    TFRepBuroBase(const QString& formName, const QString& caption, QWidget* parent);

    QLineEdit* editcia_codigo = nullptr;
    QLineEdit* editcompania = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editcliente = nullptr;
    ui::DateEdit* editFecha = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;
    QLineEdit* editstc_codigo = nullptr;
    QLineEdit* editstatus = nullptr;
    QLineEdit* editcob_codigo = nullptr;
    QLineEdit* editcobrador = nullptr;
    QLineEdit* editcgr_codigo = nullptr;
    QLineEdit* editgrupo = nullptr;
    QLineEdit* editdiv_codigo = nullptr;
    QLineEdit* editdivision = nullptr;

    // Path of the last workbook written.
    const QString& aReportName() const { return aReportName_; }

  protected:
    void valoresIniciales() override;
    // The criteria; a missing cut-off date stops with the user's message.
    CriteriosBuro criterios();

    ParametrosCargo cargos_;
    QString aReportName_;
};

class TFRepburocredito : public TFRepBuroBase {
    Q_OBJECT
  public:
    explicit TFRepburocredito(QWidget* parent = nullptr);

    QCheckBox* cbCodeudor = nullptr;
    QCheckBox* cbEquivalencia = nullptr;
    QCheckBox* cbMora = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

class TFRepdatacredito : public TFRepBuroBase {
    Q_OBJECT
  public:
    explicit TFRepdatacredito(QWidget* parent = nullptr);

    QCheckBox* cbCodeudor = nullptr;
    QCheckBox* cbEsposo = nullptr;
    QCheckBox* cbMora = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};
