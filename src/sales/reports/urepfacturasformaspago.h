#pragma once

// "Relación de Facturas por Formas de Pago": the payments of the invoices as a list, as a text
// file, or summed per cashier on the roll printer against the cash counted.

#include "core/reports/ureportecriterios.h"
#include "platform/db/row.h"
#include "sales/reportesventas.h"

class QCheckBox;
class QLineEdit;
namespace ui {
class CodeCombo;
}

std::unique_ptr<report::Report> ReporteFacturasFormasPago(const report::Data& filas, EncabezadoReporte e);
// One page per cashier; `detalle` gives the payments of a cashier for its sub-report.
std::unique_ptr<report::Report> ReporteResumenCajeros(
    const report::Data& filas, const QString& fechaInicio, const QString& fechaFin, double montoCaja,
    std::function<report::Data(const QString& usr_codigo)> detalle);

class TFRepFacturasFormasPago : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepFacturasFormasPago(QWidget* parent = nullptr);

    void btnLimpiarClick() override;

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editdocumento = nullptr;
    QLineEdit* editfac_codigod = nullptr;
    QLineEdit* editfac_codigoh = nullptr;
    ui::DateEdit* editfac_fechad = nullptr;
    ui::DateEdit* editfac_fechah = nullptr;
    QLineEdit* editven_codigod = nullptr;
    QLineEdit* editven_codigoh = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editcliente = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editmoneda = nullptr;
    QLineEdit* editfpa_codigo = nullptr;
    QLineEdit* editformapago = nullptr;
    QLineEdit* editMontoCaja = nullptr;
    ui::CodeCombo* dblusuario = nullptr;
    QCheckBox* cbArchivo = nullptr;

    // The text file of the last run with "Archivo Texto"; empty otherwise.
    const QString& archivo() const { return archivo_; }

  protected:
    std::unique_ptr<report::Report> generarReporte() override;

  private:
    reportesventas::FiltroFormasPago filtro();
    QString archivo_;
};
