#pragma once

// The printed customer order.

#include <QList>
#include <memory>

#include "platform/db/row.h"

namespace report {
class Report;
}

// The report of the rows LeerPedidoReporte read; null without rows.
std::unique_ptr<report::Report> CrearReportePedido(const QList<db::Row>& filas);
