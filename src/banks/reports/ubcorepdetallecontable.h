/*
 * Declares the criteria form for the accounting lines of bank transactions. A caller or subclass
 * works with the public widgets, criterios() gathers the choices into one
 * CriteriosDetalleContableBanco, and generarReporte() hands back a finished report. The form plugs
 * into TFRepCriterios by overriding its two protected hooks.
 */
#pragma once

// "Reporte de Detalle Contable" of bank transactions: the accounting lines of one bank account
// by transaction, or by ledger account ("Detalle por Cuenta").

#include "banks/reportebancos.h"
#include "core/reports/ureportecriterios.h"

class QCheckBox;
class QLineEdit;
namespace ui {
class CodeCombo;
class DateEdit;
}  // namespace ui

class TFBcoRepDetalleContable : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFBcoRepDetalleContable(QWidget* parent = nullptr);

    // These pointers are null until a widget is assigned to them, so nothing may use them before
    // that.
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;
    ui::CodeCombo* cbbat_tipo = nullptr;
    QLineEdit* editban_codigo = nullptr;
    QLineEdit* editbanco = nullptr;
    QLineEdit* editcta_numero = nullptr;
    QLineEdit* editcta_descripcion = nullptr;
    QLineEdit* editbat_codigod = nullptr;
    QLineEdit* editbat_codigoh = nullptr;
    ui::DateEdit* editbat_fechad = nullptr;
    ui::DateEdit* editbat_fechah = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editSuplidor = nullptr;
    ui::CodeCombo* cbEstado = nullptr;
    ui::CodeCombo* cbbContable = nullptr;
    QCheckBox* cbDetalleCuenta = nullptr;
    QLineEdit* edidcat_codigo = nullptr;
    QLineEdit* editdCuenta = nullptr;
    QLineEdit* edihcat_codigo = nullptr;
    QLineEdit* edithCuenta = nullptr;
    QCheckBox* cbImprimirConcepto = nullptr;

    CriteriosDetalleContableBanco criterios() const;

  protected:
    // The unique_ptr passes ownership of the report to the caller.
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;

  private:
    void rangoCuentas();
};
