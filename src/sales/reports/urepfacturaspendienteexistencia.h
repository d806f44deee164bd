/*
 * Declares the criteria form and the layout function behind it, kept apart so that the report can
 * be built from rows already read.
 */
#pragma once

// "Reporte de Facturas Pendientes Vs Existencia": per article and warehouse, the invoice
// quantities still to deliver against the warehouse's stock.

#include "core/reports/ureportecriterios.h"
#include "platform/db/row.h"
#include "platform/report/data.h"

class QLineEdit;

// `resumido` leaves one line per article and warehouse; without it the pending invoices are listed
// too.
std::unique_ptr<report::Report> ReporteFacturasPendienteExistencia(const report::Data& filas,
                                                                   EncabezadoReporte e, bool resumido);

class TFRepFacturasPendienteExistencia : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepFacturasPendienteExistencia(QWidget* parent = nullptr);

    // The constructor fills these pointers while it creates the criteria; they are null until
    // then.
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
    // Gives a report or throws db::Error when no row matches.
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;
};
