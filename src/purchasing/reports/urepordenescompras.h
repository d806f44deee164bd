#pragma once

// "Reporte de Ordenes de Compras" and "Reporte de Cotizaciones de Compras": the lines of the
// purchase orders or quotation requests of the criteria, detailed or summed up per document.

#include "core/reports/ureportecriterios.h"
#include "platform/db/row.h"

class QLineEdit;

// The layouts, over the rows consultascompras::ReporteOrdenes / ReporteCotizaciones read.
std::unique_ptr<report::Report> ReporteOrdenesCompras(const report::Data& filas,
                                                      EncabezadoReporte e, bool detalle);
std::unique_ptr<report::Report> ReporteCotizacionesCompras(const report::Data& filas,
                                                           EncabezadoReporte e, bool detallado);

// What both report screens ask: type, numbers, dates, article, warehouse and location.
class TFRepDocumentosCompras : public TFRepCriterios {
    Q_OBJECT
  public:
    TFRepDocumentosCompras(const QString& formName, const QString& caption, QWidget* parent);

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editdocumento = nullptr;
    QLineEdit* edittri_codigod = nullptr;
    QLineEdit* edittri_codigoh = nullptr;
    ui::DateEdit* edittri_fechad = nullptr;
    ui::DateEdit* edittri_fechah = nullptr;
    QLineEdit* editart_codigo = nullptr;
    QLineEdit* editarticulo = nullptr;
    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editalmacen = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;

  protected:
    void valoresIniciales() override;
    // The header of either layout: the location's lines and the period typed.
    EncabezadoReporte encabezadoCompras(const QString& titulo) const;
};

class TFRepOrdenesCompras : public TFRepDocumentosCompras {
    Q_OBJECT
  public:
    explicit TFRepOrdenesCompras(QWidget* parent = nullptr);

    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editsuplidor = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

class TFRepCotizacionesCompras : public TFRepDocumentosCompras {
    Q_OBJECT
  public:
    explicit TFRepCotizacionesCompras(QWidget* parent = nullptr);

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};
