#pragma once

// "Revisión de Facturas (CXP)": the supplier invoices and expenses of the criteria with their
// instalments, in every state, to check them before posting.

#include "core/reports/ureportecriterios.h"
#include "platform/db/row.h"

class QLineEdit;

// The listing of the rows LeerRevisionFacturasCxp read.
std::unique_ptr<report::Report> ReporteRevisionFacturasCxp(const report::Data& filas,
                                                           EncabezadoReporte e);

class TFproRevisionFacturasCxp : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFproRevisionFacturasCxp(QWidget* parent = nullptr);

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editDocumento = nullptr;
    QLineEdit* editcxc_codigod = nullptr;
    QLineEdit* editcxc_codigoh = nullptr;
    ui::DateEdit* editcxc_Fechad = nullptr;
    ui::DateEdit* editcxc_fechah = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editsuplidor = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    // Both dates today, on every activation as well.
    void valoresIniciales() override;
};
