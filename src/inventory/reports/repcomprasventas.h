#pragma once

// Report screens that set stock against sales: "Reporte de Articulos sin Movimientos" and
// "Reporte de Compras Vs Ventas". Their queries live in comprasventas_reglas.

#include "core/reports/ureportecriterios.h"
#include "inventory/comprasventas_reglas.h"
#include "inventory/reports/urepexistencias.h"
#include "platform/report/data.h"

class QLineEdit;

// Articles with stock in a warehouse not sold in a period, with their last sale.
class TFRepArticulosSinMovimientos : public TFRepExistencias {
    Q_OBJECT
  public:
    explicit TFRepArticulosSinMovimientos(QWidget* parent = nullptr);
    ui::DateEdit* edittri_fechad = nullptr;
    ui::DateEdit* edittri_fechah = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

std::unique_ptr<report::Report> ReporteArticulosSinMovimientos(const report::Data& datos,
                                                               EncabezadoReporte encabezado);

// Per article, what was bought and sold in a period, the daily sale and how long the stock lasts.
class TFRepComprasvsventas : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepComprasvsventas(QWidget* parent = nullptr);

    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;
    QLineEdit* editart_codigo = nullptr;
    QLineEdit* editarticulo = nullptr;
    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editalmacen = nullptr;
    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editdocumento = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editsuplidor = nullptr;
    QLineEdit* edittri_codigod = nullptr;
    QLineEdit* edittri_codigoh = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    ui::DateEdit* edittri_fechad = nullptr;
    ui::DateEdit* edittri_fechah = nullptr;

    // Leaving "Suplidor" or "Moneda": the supplier's name and, when the supplier bought within
    // the criteria, "Desde Fecha" from the last purchase.
    void editsup_codigoExit();

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;

  private:
    FiltroComprasVentas filtro() const;
};

std::unique_ptr<report::Report> ReporteComprasVentas(const report::Data& datos,
                                                     EncabezadoReporte encabezado, int dias);
