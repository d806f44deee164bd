#pragma once

// "Reporte Devoluciones de Compras": the purchase returns of the criteria, one line per return
// (summary) or per returned article (detailed).

#include "core/reports/ureportecriterios.h"
#include "platform/db/row.h"

class QLineEdit;

// What the header of either layout shows beside the rows.
struct EncabezadoDevoluciones {
    EncabezadoReporte base;
    QString estado;   // "Todas las Transacciones" ...
    QString periodo;  // "Desde el: ... Hasta el: ..."
    bool pieTipo = true;  // the document-type totals (no type chosen)
};

// The layouts over the rows consultascompras::ReporteDevoluciones reads.
std::unique_ptr<report::Report> ReporteDevolucionesCompras(const report::Data& filas,
                                                           const EncabezadoDevoluciones& e,
                                                           bool detallado);

class TFRepDevolucionesCompra : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepDevolucionesCompra(QWidget* parent = nullptr);

    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;
    QLineEdit* editart_codigo = nullptr;
    QLineEdit* editarticulo = nullptr;
    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editalmacen = nullptr;
    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editDocumento = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editsuplidor = nullptr;
    QLineEdit* edittri_codigod = nullptr;
    QLineEdit* edittri_codigoh = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    ui::DateEdit* edittri_fechad = nullptr;
    ui::DateEdit* edittri_fechah = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;
};
