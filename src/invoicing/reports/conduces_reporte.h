#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "platform/db/row.h"

namespace report {
class Report;
}

// The printout of delivery notes on a half letter page, one note per page: location, note and
// invoice, customer, the lines, and the signature and transport block. alEncabezado runs with
// the note's number each time a page header of it is produced (the preview counts), which is
// where the note becomes printed.
std::unique_ptr<report::Report> CrearReporteConduces(const QList<db::Row>& filas,
                                                     std::function<void(qint64)> alEncabezado);
