#pragma once

// The printed purchase return: half-letter paper, one page group per return, over the rows
// LeerDevolucionReporte reads.

#include <QList>
#include <QString>
#include <memory>

#include "platform/db/row.h"

namespace db {
class Connection;
}
namespace report {
class Report;
}

// The return of the working company and location with its company, location, supplier, type,
// lines and articles, one row per line in item order; empty when not found.
QList<db::Row> LeerDevolucionReporte(db::Connection& c, const QString& tdo_codigo, qint64 numero);

struct OpcionesReporteDevolucion {
    bool tituloSubrayado = false;  // the location underlines report titles
    QString usuario;               // "Realizado Por"
};

std::unique_ptr<report::Report> CrearReporteDevolucionCompra(const QList<db::Row>& filas,
                                                             const OpcionesReporteDevolucion& o);
