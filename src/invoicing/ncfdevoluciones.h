#pragma once

// Sales returns with their fiscal receipt numbers: the selection behind the printed list and
// the plain-text layout of credit notes for the tax declaration.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "core/lookups/criterios.h"
#include "platform/db/row.h"

namespace db {
class Connection;
}

struct FiltroDevolucionesNCF {
    QString cia;
    QString tdo, loc, mon, clt;      // blank: any
    QString numeroDesde, numeroHasta;  // return numbers as typed; blank: no bound
    QDate desde, hasta;              // invalid: no bound
    bool rechazadas = false;
    bool ordenFactura = false;  // by return number instead of by NCF
};

// Returns of the company with their document type, the customer's name and RNC, and the NCF of
// the invoice each one modifies (fac_ncf_modificado, blank without a matching invoice): only the
// columns the printed list and the text layout read.
std::unique_ptr<CriteriosReporte> ConsultaDevolucionesNCF(db::Connection& c,
                                                          const FiltroDevolucionesNCF& f);

// The text layout: two title rows, one line per return, the totals line. With the order by
// return number the NCF column is titled "CONTRATO".
QStringList LineasDevolucionesTexto(const QList<db::Row>& filas, bool ordenFactura);
// documentos/DEVOLUCIONES-yyyymmdd.txt in the fixed base folder, the folder created when
// missing.
QString ArchivoDevolucionesTexto(const QDate& hasta);
