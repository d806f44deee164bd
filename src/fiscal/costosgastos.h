#pragma once

// The purchases and expenses the monthly 606 return declares, read from view606.

#include <QDate>
#include <QList>
#include <QString>
#include <memory>

#include "core/lookups/criterios.h"
#include "fiscal/librofiscal.h"

// The working company's rows between the two dates, the location list (one code per line)
// filtering when given; ordered by date, kind and receipt number. `columnas` names the view's
// columns read (v.*: all of them).
std::unique_ptr<CriteriosReporte> Consulta606(db::Connection& c, const QString& cia,
                                              const QDate& desde, const QDate& hasta,
                                              const QString& localidades,
                                              const QString& columnas = QStringLiteral("v.*"));
// The 28 declared columns with their headers, in the file's order.
const QList<ColumnaLibro>& Columnas606();
// documentos/606-yyyymm.xlsx of the month of `hasta`.
QString Archivo606(const QDate& hasta);
