#pragma once

// "Reporte para Comisión por Escalas": the fortnight's commission of each seller, net of the
// card surcharges; at month end the scale's deduction; "Cerrar Comisión" records the payment.

#include "core/reports/ureportecriterios.h"
#include "platform/db/row.h"
#include "sales/comisiones.h"

class QCheckBox;
class QLineEdit;

// The report: lines by seller, each seller's footer with the run's figures and, for a second
// fortnight, the month's.
std::unique_ptr<report::Report> ReporteComisionEscalas(const QList<db::Row>& lineas,
                                                       const QList<comisiones::Vendedor>& vendedores,
                                                       EncabezadoReporte e, bool segundaQuincena);

class TFRepComisionEscalas : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepComisionEscalas(QWidget* parent = nullptr);

    ui::DateEdit* editfac_fechad = nullptr;
    ui::DateEdit* editfac_fechah = nullptr;
    QLineEdit* editven_codigo = nullptr;
    QLineEdit* editvendedor = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;
    QLineEdit* editlin_codigo = nullptr;
    QLineEdit* editlinea = nullptr;
    QCheckBox* cbCerrarcomision = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};
