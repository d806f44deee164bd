/*
 * Declares the criteria window and, apart from it, the layout function, which needs just rows, a
 * heading and the seller flag and can be called without a window.
 */
#pragma once

// "Reporte de Pre-Facturas.": the pro-forma invoices of the criteria, by document or grouped by
// seller.

#include "core/reports/ureportecriterios.h"
#include "platform/db/row.h"
#include "platform/report/data.h"

class QLineEdit;

// Inline, so every source file that includes this header shares one object.
inline const QString kNumeroIncorrecto = QStringLiteral("Este número es incorrecto.");

// The listing of the rows reportesventas::PreFacturas read.
std::unique_ptr<report::Report> ReportePreFacturas(const report::Data& filas,
                                                   EncabezadoReporte e, bool porVendedor);

class TfRepPreFacturas : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TfRepPreFacturas(QWidget* parent = nullptr);

    // The edits are null until the constructor creates them; some are returned by the criteria
    // helpers, others filled through reference arguments.
    QLineEdit* editLoc_Codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;
    QLineEdit* editTdo_Codigo = nullptr;
    QLineEdit* editdocumento = nullptr;
    QLineEdit* editPrf_Codigod = nullptr;
    QLineEdit* editPrf_Codigoh = nullptr;
    ui::DateEdit* editPrf_Fechad = nullptr;
    ui::DateEdit* editPrf_Fechah = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editcliente = nullptr;
    QLineEdit* editven_codigod = nullptr;
    QLineEdit* editven_codigoh = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    // Also called from the constructor, after the edits exist.
    void valoresIniciales() override;
};
