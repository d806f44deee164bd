#pragma once

// "Antiguedad de Saldo": the open receivable instalments at a cut-off date by age column, per
// customer, optionally with the late interest each carries at the cut-off.

#include "core/reports/ureportecriterios.h"
#include "receivables/antiguedad_cxc.h"

class QCheckBox;
class QLineEdit;
namespace ui {
class CodigoDescripcion;
class DateEdit;
}  // namespace ui

// How the report prints: which bands show, the charge column, the customer's last payment.
struct FormatoAntiguedadCxc {
    int tipo = 0;  // 0 "Resumido", 1 "Detallado", 2 "Res. por Sector", 3 "Det. por Sector"
    bool incluirCargos = false;
    bool fechaUltPago = false;
};

// The report of the rows LeerAntiguedadCxc reads, laid out as they arrive; the header's lines
// are the caller's. Throws what the read throws.
std::unique_ptr<report::Report> ReporteAntiguedadCxc(db::Connection& c,
                                                     const FiltroAntiguedadCxc& f,
                                                     EncabezadoReporte e,
                                                     const FormatoAntiguedadCxc& formato);

class TFRepAntiguedadSaldos : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepAntiguedadSaldos(QWidget* parent = nullptr);

    ui::CodigoDescripcion* cliente = nullptr;
    QLineEdit* editclt_email = nullptr;
    ui::DateEdit* editcxc_fecha_corte = nullptr;
    ui::CodigoDescripcion* localidad = nullptr;
    ui::CodigoDescripcion* status = nullptr;
    ui::CodigoDescripcion* cobrador = nullptr;
    ui::CodigoDescripcion* vendedor = nullptr;
    ui::CodigoDescripcion* moneda = nullptr;
    ui::CodigoDescripcion* tipoCliente = nullptr;
    ui::CodigoDescripcion* grupo = nullptr;
    ui::CodigoDescripcion* tipoDocumento = nullptr;
    QCheckBox* cbIncluirNoVencido = nullptr;
    QCheckBox* cbIncluirCargos = nullptr;
    QCheckBox* cbFechaUltPago = nullptr;

    // The workstation's today; tests move it.
    QDate hoy;

    void btnLimpiarClick() override;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};
