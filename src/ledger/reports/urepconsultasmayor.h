/*
 * Declares four criteria forms that share the base TFRepCriterios and differ in the fields they
 * offer. Each one exposes its inputs as public raw pointers that start null and own nothing, so
 * they can be read only after they have been assigned. Each overrides generarReporte, through
 * which the base asks for the finished report without knowing which inquiry it is running.
 */
#pragma once

// The ledger inquiries ("Mayor General" > "Reportes"): the journal review, the movements by
// account, the general ledger and the trial balance of a period.

#include "core/reports/ureportecriterios.h"

class QCheckBox;
class QLineEdit;

// "Revisar Entradas deDiario".
class TFProRevisarEntradasDiario : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFProRevisarEntradasDiario(QWidget* parent = nullptr);
    // Overridden here and in TFRepMovimientosCuentas; the other two forms keep the inherited
    // clearing.
    void btnLimpiarClick() override;

    QLineEdit* editCdi_codigo = nullptr;
    QLineEdit* editCodigodiario = nullptr;
    QLineEdit* editDig_codigod = nullptr;
    QLineEdit* editdig_codigoh = nullptr;
    ui::DateEdit* editDig_fechad = nullptr;
    ui::DateEdit* editdig_fechah = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editLocalidad = nullptr;
    QLineEdit* editdiv_codigo = nullptr;
    QLineEdit* editdivision = nullptr;
    QLineEdit* editglo_codigo = nullptr;
    QLineEdit* editgrupolocalidad = nullptr;
    QLineEdit* editcat_codigo = nullptr;
    QLineEdit* editcuenta = nullptr;

  protected:
    // The unique_ptr hands the report to the caller, so the form must keep no pointer that
    // outlives it.
    std::unique_ptr<report::Report> generarReporte() override;
};

// "Movimientos por Cuentas".
class TFRepMovimientosCuentas : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepMovimientosCuentas(QWidget* parent = nullptr);
    void btnLimpiarClick() override;

    QLineEdit* editCdi_codigo = nullptr;
    QLineEdit* editCodigodiario = nullptr;
    QLineEdit* editDig_codigod = nullptr;
    QLineEdit* editdig_codigoh = nullptr;
    ui::DateEdit* editDig_fechad = nullptr;
    ui::DateEdit* editdig_fechah = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    // Spelled with a small l, while the other three forms have editLocalidad. The compiler treats
    // them as different names, so code moved between forms has to be adapted.
    QLineEdit* editlocalidad = nullptr;
    QLineEdit* edidcat_codigo = nullptr;
    QLineEdit* edihcat_codigo = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

// "Mayor General".
class TFRepMayorGeneral : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepMayorGeneral(QWidget* parent = nullptr);

    QLineEdit* editpfi_ano = nullptr;
    QLineEdit* editdpf_codigo = nullptr;
    // The two dates are plain line edits here and in TFRepBalanzaComprobacion, not ui::DateEdit as
    // in the forms above. Reading them gives text, which must be converted before it is compared
    // as a date.
    QLineEdit* editfechainicio = nullptr;
    QLineEdit* editfechafin = nullptr;
    QLineEdit* editcat_nivel = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editLocalidad = nullptr;
    QLineEdit* edidcat_codigo = nullptr;
    QLineEdit* editdcuenta = nullptr;
    QLineEdit* edihcat_codigo = nullptr;
    QLineEdit* edithcuenta = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

// "Balanza de Comprobacion".
class TFRepBalanzaComprobacion : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepBalanzaComprobacion(QWidget* parent = nullptr);

    QLineEdit* editpfi_ano = nullptr;
    QLineEdit* editdpf_codigo = nullptr;
    QLineEdit* editfechainicio = nullptr;
    QLineEdit* editfechafin = nullptr;
    QLineEdit* editcat_nivel = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editLocalidad = nullptr;
    QLineEdit* editdiv_codigo = nullptr;
    QLineEdit* editdivision = nullptr;
    QLineEdit* editglo_codigo = nullptr;
    QLineEdit* editgrupolocalidad = nullptr;
    QCheckBox* cbControles = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};
