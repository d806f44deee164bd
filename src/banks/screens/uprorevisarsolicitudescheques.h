#pragma once

// "Revisar Solicitudes de Cheques": the check requests of one bank account by number, supplier,
// beneficiary, concept, date and state, grouped by bank and request, with the grand total.

#include "core/reports/ureportecriterios.h"

class QLineEdit;

class TFProRevisarSolicitudesCheques : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFProRevisarSolicitudesCheques(QWidget* parent = nullptr);

    QLineEdit* editban_codigo = nullptr;
    QLineEdit* editbanco = nullptr;
    QLineEdit* editcta_numero = nullptr;
    QLineEdit* editcta_descripcion = nullptr;
    QLineEdit* editbat_codigod = nullptr;
    QLineEdit* editbat_codigoh = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editSuplidor = nullptr;
    ui::DateEdit* editbat_Fechad = nullptr;
    ui::DateEdit* editbat_Fechah = nullptr;
    QLineEdit* editbat_concepto = nullptr;

    void editban_codigoExit();
    void editcta_numeroExit();
    void editsup_codigoExit();
    // Empties the text criteria and puts the default account back; dates and the state stay.
    void btnLimpiarClick() override;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;

  private:
    QString bat_tipo_ = QStringLiteral("CHK");
};
