#pragma once

#include <QList>
#include <memory>

#include "platform/db/row.h"

class QWidget;
namespace report {
class Report;
}

// The printout of a stored journal entry (rows of LineasImpresionEntradaDiario): company,
// location and journal on top, the entry's number, date, reference and concept, its lines and
// the totals under double lines.
std::unique_ptr<report::Report> CrearReporteEntradaDiario(const QList<db::Row>& lineas);

// The staged lines of a generated entry (rows of LineasImpresionStaging): "Entrada de Diario"
// with the journal code, year and month, one line per account and the sums of both columns.
std::unique_ptr<report::Report> CrearReporteStagingDiario(const QList<db::Row>& lineas);
