#pragma once

#include <memory>

#include <QString>

namespace db {
class Connection;
}
namespace report {
class Report;
}

// The one-page reconciliation sheet of a saved reconciliation; null when there is none.
std::unique_ptr<report::Report> CrearReporteConciliacion(db::Connection& c,
                                                         const QString& ban_codigo,
                                                         const QString& cta_numero,
                                                         qint64 con_codigo);
