#pragma once

// The printed import liquidation: one group per liquidation over the rows LeerLiquidacion
// reads, on a 330.2 × 279.4 mm page without margins.

#include <QList>
#include <memory>

#include "platform/db/row.h"

namespace report {
class Report;
}

// conPrecios shows the wholesale and retail price columns.
std::unique_ptr<report::Report> CrearReporteLiquidacion(const QList<db::Row>& filas,
                                                        bool conPrecios);
