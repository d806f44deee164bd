#pragma once

// Reports per transport medium: what inventory adjustments and consumptions charged to each
// medium cost, and the invoices made with each.

#include <QDate>
#include <QString>
#include <memory>

#include "core/reports/ureportecriterios.h"

class CriteriosReporte;
class QLineEdit;
namespace db {
class Connection;
}
namespace report {
class Data;
}
namespace ui {
class DateEdit;
}

struct FiltroGastosMedios {
    QString tdo, desde, hasta;  // transaction numbers as typed
    QDate fechaDesde, fechaHasta;
    QString art, alm, mtr;
    bool resumido = false;
};

// Lines of adjustment and consumption transactions of the company charged to a medium of its
// master, by medium, document type and transaction.
std::unique_ptr<CriteriosReporte> ConsultaGastosMedios(db::Connection& c,
                                                       const FiltroGastosMedios& f);
// Detailed: "Reporte de Gastos por Fichas"; summarised: "Reporte de Ingresos y Gastos por Fichas".
std::unique_ptr<report::Report> ReporteGastosMedios(const report::Data& datos, EncabezadoReporte e,
                                                    bool resumido);

struct FiltroVentasMedios {
    enum Estado { Todas = 0, Pendientes, Actualizadas, Rechazadas };
    QString loc, tdo, desde, hasta;  // invoice numbers as typed
    QDate fechaDesde, fechaHasta;
    QString clt, mon, mtr;
    Estado estado = Todas;
    bool porFecha = false;
};

// Invoices of one location made with a medium of the master. Without a currency the amounts are
// converted with each invoice's own rate; with one, only that currency's invoices as they are.
std::unique_ptr<CriteriosReporte> ConsultaVentasMedios(db::Connection& c,
                                                       const FiltroVentasMedios& f);
std::unique_ptr<report::Report> ReporteVentasMedios(const report::Data& datos, EncabezadoReporte e);

class TFRepGastosMediosTransporte : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepGastosMediosTransporte(QWidget* parent = nullptr);

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* edittdo_descripcion = nullptr;
    QLineEdit* edittri_codigod = nullptr;
    QLineEdit* edittri_codigoh = nullptr;
    ui::DateEdit* edittri_fechad = nullptr;
    ui::DateEdit* edittri_fechah = nullptr;
    QLineEdit* editart_codigo = nullptr;
    QLineEdit* editarticulo = nullptr;
    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editalmacen = nullptr;
    QLineEdit* editmtr_codigo = nullptr;
    QLineEdit* editmedio = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;
};

class TFRepFacturasMediosTransporte : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepFacturasMediosTransporte(QWidget* parent = nullptr);

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* edittdo_descripcion = nullptr;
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
    QLineEdit* editsimbolo = nullptr;
    QLineEdit* editmtr_codigo = nullptr;
    QLineEdit* editmedio = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;
};
