#pragma once

#include <memory>

#include "core/reports/ureportecriterios.h"

class QLineEdit;

// "Revisar Desembolsos de Caja": lists the cash entries and disbursements of the location by
// desk, type, numbers, dates, customer, concept, beneficiary, state and NCF.
class TFproRevisarDesembolsosCaja : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFproRevisarDesembolsosCaja(QWidget* parent = nullptr);

    QLineEdit* editcaj_codigo = nullptr;
    QLineEdit* editcaja = nullptr;
    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editdocumento = nullptr;
    QLineEdit* editdec_codigod = nullptr;
    QLineEdit* editdec_codigoh = nullptr;
    ui::DateEdit* editdec_fechad = nullptr;
    ui::DateEdit* editdec_fechah = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editcliente = nullptr;
    QLineEdit* editcde_codigo = nullptr;
    QLineEdit* editdec_concepto = nullptr;
    QLineEdit* editbeneficiario = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};
