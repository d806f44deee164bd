#pragma once

// "Relación de Facturas (Comprobantes Fiscales)": the list of invoices with fiscal receipt
// numbers, the file of annulled receipts (608) and the monthly sales workbook (607).

#include "core/ureportecriterios.h"
#include "invoicing/ncfventas.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace report {
class Data;
}
namespace ui {
class DateEdit;
}

std::unique_ptr<report::Report> ReporteFacturasNCF(const report::Data& datos,
                                                   EncabezadoReporte e);

std::unique_ptr<report::Report> ReporteAnexoIT1(const report::Data& datos, EncabezadoReporte e,
                                                const DevolucionesAnteriores& anteriores);

class TFRepFacturasComprobantesFiscales : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepFacturasComprobantesFiscales(QWidget* parent = nullptr);

    ui::DateEdit* editfac_fechad = nullptr;
    ui::DateEdit* editfac_fechah = nullptr;
    QPlainTextEdit* memoLocalidades = nullptr;
    QLineEdit* editncf_codigo = nullptr;
    QCheckBox* cbFormatoRenta = nullptr;
    QCheckBox* cbTodasEmpresas = nullptr;

    // The file written by the last action; empty when it wrote none.
    const QString& archivo() const { return archivo_; }

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;

  private:
    FiltroNCF filtro();
    QString archivo_;
};
