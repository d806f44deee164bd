#pragma once

// "Revisar Transacciones": the payable transactions of the criteria and state, listed by type
// and document to review them before posting.

#include "core/reports/ureportecriterios.h"
#include "platform/db/row.h"

class QLineEdit;

// The listing of the rows LeerRevisionTransaccionesCxp read; the date and state lines go under
// the title.
std::unique_ptr<report::Report> ReporteRevisionTransaccionesCxp(const report::Data& filas,
                                                                EncabezadoReporte e);

class TFCxpproRevisarTransacciones : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFCxpproRevisarTransacciones(QWidget* parent = nullptr);

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editDocumento = nullptr;
    QLineEdit* editcxp_codigod = nullptr;
    QLineEdit* editcxp_codigoh = nullptr;
    ui::DateEdit* editcxp_Fechad = nullptr;
    ui::DateEdit* editcxp_fechah = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editSuplidor = nullptr;
    QLineEdit* edittsu_codigo = nullptr;
    QLineEdit* edittiposuplidor = nullptr;
    QLineEdit* editcxp_referencia = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};
