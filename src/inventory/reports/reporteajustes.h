#pragma once

#include <QList>
#include <memory>

#include "platform/db/row.h"

namespace report {
class Report;
}

// The printout of an inventory entry or output: company and document type on top, one group per
// document with its header, the lines, and the total with the signature lines. Costs print only
// for types that affect cost; a type with the half-page format prints on 5.5-inch pages.
// subrayado: the document type's title is underlined as well as bold.
std::unique_ptr<report::Report> CrearReporteAjusteInventario(const QList<db::Row>& lineas,
                                                             bool subrayado,
                                                             const QString& titulo);

// The printout of a transfer (rows of LeerTransferenciaImpresion) on half-letter paper, or letter
// when the type's format is not "M": source and destination warehouses, the lines, the total
// and the signature blocks of who dispatched, drove, checked and received. Costs print only
// when costos. actualizadoPor and usuario are the names of who posted it and who prints it.
std::unique_ptr<report::Report> CrearReporteTransferencia(const QList<db::Row>& lineas,
                                                          bool subrayado, bool costos,
                                                          const QString& actualizadoPor,
                                                          const QString& usuario);
