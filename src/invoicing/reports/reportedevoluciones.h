#pragma once

#include <QList>
#include <QString>
#include <memory>

#include "platform/db/row.h"

namespace report {
class Report;
}

// The printout of a sales return on a half letter page: the location on top, the customer,
// return, invoice and fiscal receipt numbers, one line per returned article and the totals with
// the signature lines. nombreCliente is the name the screen shows (a walk-in customer's own);
// realizadaPor the name of the user who made the return.
std::unique_ptr<report::Report> CrearReporteDevolucion(const QList<db::Row>& lineas,
                                                       const QString& nombreCliente,
                                                       const QString& realizadaPor);
