#pragma once

// "Reporte de Ventas por Financiamiento": financed invoices by number of instalments, with the
// average number of instalments; the locations are typed in a small grid.

#include <QSet>

#include "core/reports/ureportecriterios.h"
#include "platform/db/row.h"

class QLineEdit;
namespace ui {
class StringGrid;
}

std::unique_ptr<report::Report> ReporteVentasFinanciamiento(const report::Data& filas, EncabezadoReporte e);

class TFRepVentasFinanciamiento : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepVentasFinanciamiento(QWidget* parent = nullptr);

    void btnLimpiarClick() override {}

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editdocumento = nullptr;
    ui::DateEdit* editfac_fechad = nullptr;
    ui::DateEdit* editfac_fechah = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editcliente = nullptr;
    // "Localidad" and "Abreviatura"; a row counts once its code was looked up.
    ui::StringGrid* sgLocalidades = nullptr;
    QString gs_localidades;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;

  private:
    QSet<QString> encontradas_;
};
