#pragma once

// "Relación de Ventas por Clientes": the invoices of each customer with their amounts, or
// ("Por productos") the articles each customer bought.

#include "core/reports/ureportecriterios.h"
#include "platform/db/row.h"
#include "platform/report/data.h"

class QCheckBox;
class QLineEdit;

// Invoices grouped by customer (reportesventas::Facturas rows in customer order).
std::unique_ptr<report::Report> ReporteVentasClientes(const report::Data& facturas, EncabezadoReporte e);
// The lines each customer bought (reportesventas::VentasClientesProductos rows).
std::unique_ptr<report::Report> ReporteVentasClientesProductos(const report::Data& lineas,
                                                               EncabezadoReporte e);

class TFRepVentasClientes : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepVentasClientes(QWidget* parent = nullptr);

    // The criteria stay as typed.
    void btnLimpiarClick() override {}

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editdocumento = nullptr;
    QLineEdit* editfac_codigod = nullptr;
    QLineEdit* editfac_codigoh = nullptr;
    ui::DateEdit* editfac_fechad = nullptr;
    ui::DateEdit* editfac_fechah = nullptr;
    QLineEdit* editven_codigod = nullptr;
    QLineEdit* editven_codigoh = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editcliente = nullptr;  // a name typed without a code filters on it
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editMoneda = nullptr;
    QLineEdit* editSimbolo = nullptr;
    QLineEdit* edittelefono = nullptr;
    QLineEdit* editcedula = nullptr;
    QLineEdit* editart_codigo = nullptr;
    QLineEdit* editart_descripcion = nullptr;  // a text typed without a code filters on it
    QCheckBox* cbproductos = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};
