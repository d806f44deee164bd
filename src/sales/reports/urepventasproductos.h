#pragma once

// "Relación de Ventas por Productos": invoice lines by article (optionally by seller inside
// it), by product line, by the customer's zone or by location.

#include "core/reports/ureportecriterios.h"
#include "platform/report/data.h"
#include "sales/reportesventas.h"

class QLineEdit;

// The layout of the grouping over reportesventas::VentasProductos rows; `filtros` are the lines
// the line layout prints under its title; `resumido` only changes the article layout.
std::unique_ptr<report::Report> ReporteVentasProductos(const report::Data& filas, EncabezadoReporte e,
                                                       reportesventas::AgrupacionProductos agrupacion,
                                                       bool resumido, const QStringList& filtros);

class TFRepVentasProductos : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepVentasProductos(QWidget* parent = nullptr);

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editdocumento = nullptr;
    QLineEdit* editfac_codigod = nullptr;
    QLineEdit* editfac_codigoh = nullptr;
    ui::DateEdit* editfac_fechad = nullptr;
    ui::DateEdit* editfac_fechah = nullptr;
    QLineEdit* editart_codigo = nullptr;
    QLineEdit* editProducto = nullptr;
    QLineEdit* edi1art_codigo = nullptr;
    QLineEdit* edi2articulo = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editcliente = nullptr;
    QLineEdit* editlin_codigo = nullptr;
    QLineEdit* editlinea = nullptr;
    QLineEdit* editsbl_codigo = nullptr;
    QLineEdit* editsublinea = nullptr;
    QLineEdit* editmar_codigo = nullptr;
    QLineEdit* editmarca = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;
    QLineEdit* editpro_codigo = nullptr;
    QLineEdit* editprovincia = nullptr;
    QLineEdit* editsec_codigo = nullptr;
    QLineEdit* editsector = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;
};
