#pragma once

// "Relación de Devoluciones (Comprobantes Fiscales)": the sales returns with their fiscal
// receipt numbers, printed or as the text layout of credit notes.

#include "core/reports/ureportecriterios.h"

class QCheckBox;
class QLineEdit;

namespace report {
class Data;
}
namespace ui {
class DateEdit;
}

std::unique_ptr<report::Report> ReporteDevolucionesNCF(const report::Data& datos,
                                                       EncabezadoReporte e, bool ordenFactura);

class TFRepDevolucionesComprobantesFiscales : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepDevolucionesComprobantesFiscales(QWidget* parent = nullptr);

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* edittipo = nullptr;
    QLineEdit* editfac_codigod = nullptr;
    QLineEdit* editfac_codigoh = nullptr;
    ui::DateEdit* editfac_fechad = nullptr;
    ui::DateEdit* editfac_fechah = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editcliente = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editmoneda = nullptr;
    QCheckBox* cbArchivoTexto = nullptr;

    // The text file written by the last action; empty when it wrote none.
    const QString& archivo() const { return archivo_; }

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;

  private:
    QString archivo_;
};
