#pragma once

// The delivery reports: invoices with goods handed over by delivery note, each line with its
// invoiced, delivered and pending quantities and the notes and returns that concern it; and the
// list of delivery-note lines.

#include <QDate>
#include <QList>
#include <QString>
#include <memory>

#include "core/reports/ureportecriterios.h"
#include "platform/db/row.h"

class CriteriosReporte;
namespace db {
class Connection;
}
namespace report {
class Data;
class Report;
}  // namespace report

struct FiltroFacturasSinConduces {
    enum Estado { Todas = 0, Pendientes, Retirados };
    QString tdo;
    QDate desde, hasta;
    QString localidades;  // one code per line
    QString art, clt, pro, sec;
    Estado estado = Todas;
    bool fechaConduce = false;  // the dates bound the notes' dates (delivered lines only)
    bool agruparSector = false;
};

// One row per invoice of the company (annulled ones never) with at least one line delivered by
// note that matches the filter, in location, [province and sector,] date and number order.
std::unique_ptr<CriteriosReporte> ConsultaFacturasSinConduces(db::Connection& c,
                                                              const FiltroFacturasSinConduces& f);

// The notes and sales returns of one invoice, oldest first; with an article, only its lines.
// Returns carry their own document type and no transport or driver.
QList<db::Row> RetirosYDevoluciones(db::Connection& c, const QString& loc, const QString& tdo,
                                    qint64 fac, const QString& art = {});

// The report over the invoices of ConsultaFacturasSinConduces: per invoice a sub-report of its
// lines, each line with a sub-report of its notes and returns, and after the lines one of every
// note and return of the invoice. The sub-reports read their rows while the report generates.
std::unique_ptr<report::Report> ReporteFacturasSinConduces(db::Connection& c,
                                                           const report::Data& facturas,
                                                           EncabezadoReporte e,
                                                           bool agruparSector);

struct FiltroConduces {
    QString tdo;
    QString desde, hasta;  // note numbers as typed
    QDate fechaDesde, fechaHasta;
    QString clt, loc, art;
};

// The delivery-note lines of the company matching the filter, with the customer's name.
std::unique_ptr<CriteriosReporte> ConsultaConduces(db::Connection& c, const FiltroConduces& f);

// "Relacion de Conduces": per note type and note, one line per note line; the article column
// shows the serial recorded on the note instead of the code with conSerie.
std::unique_ptr<report::Report> ReporteConduces(const report::Data& datos, EncabezadoReporte e,
                                                bool conSerie);
