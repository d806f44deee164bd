#pragma once

#include <memory>

#include "core/reports/ureportecriterios.h"

class QLineEdit;

// "Reporte de Detalle Contable" of the cash desks: the accounting lines of the cash entries and
// disbursements, grouped by desk and document.
class TFCajRepDetalleContable : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFCajRepDetalleContable(QWidget* parent = nullptr);

    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;
    QLineEdit* editcaj_codigo = nullptr;
    QLineEdit* editcaja = nullptr;
    QLineEdit* editbat_codigod = nullptr;
    QLineEdit* editbat_codigoh = nullptr;
    ui::DateEdit* editbat_fechad = nullptr;
    ui::DateEdit* editbat_fechah = nullptr;
    QLineEdit* edidcat_codigo = nullptr;
    QLineEdit* edidcuenta = nullptr;
    QLineEdit* edihcat_codigo = nullptr;
    QLineEdit* edihcuenta = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};
