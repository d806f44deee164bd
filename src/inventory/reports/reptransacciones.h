#pragma once

// "Reporte de Transacciones": the inventory documents of the company, in detail (one line per
// article line) or in summary (one line per document).

#include "core/reports/ureportecriterios.h"
#include "platform/report/data.h"

class QLineEdit;

namespace ui {
class DateEdit;
}

class TFRepTransaccionesInventario : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepTransaccionesInventario(QWidget* parent = nullptr);

    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;
    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editDocumento = nullptr;
    QLineEdit* edittri_codigod = nullptr;
    QLineEdit* edittri_codigoh = nullptr;
    ui::DateEdit* edittri_fechad = nullptr;
    ui::DateEdit* edittri_fechah = nullptr;
    QLineEdit* editart_codigo = nullptr;
    QLineEdit* editarticulo = nullptr;
    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editalmacen = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;
};

// The layout over the rows: with detalle one line per article line, otherwise one per document.
std::unique_ptr<report::Report> ReporteTransaccionesInventario(const report::Data& datos,
                                                               EncabezadoReporte encabezado,
                                                               bool detalle);
