#pragma once

// Pending receivable documents waiting to be posted or rejected: receipts saved pending, notes
// and hand-entered documents whose type waits for posting. Working company and location.

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "platform/db/row.h"

namespace db {
class Connection;
}

// The search; blank fields add no condition.
struct CriterioPendientesCxc {
    QString tdo;
    qint64 desde = 0;
    qint64 hasta = 0;
    QDate fechaDesde;
    QDate fechaHasta;
    QString clt;
};

// The pending documents with their customer's name (nombre_cliente) and their lines (one row
// per line, a document without lines once), by type and number.
QList<db::Row> DocumentosPendientesCxc(db::Connection& c, const CriterioPendientesCxc& k);

// The process log's comment on a document: its date, customer and amount.
QString ComentarioDocumentoCxc(db::Connection& c, const QString& tdo, qint64 cxc);

// Posts one pending document in a transaction of its own and logs it ("Actualizacion"). When the
// posting drives a referenced row below the over-application limit nothing of it stays and
// RechazoProceso carries the posting's report. A document no longer pending is refused by the
// posting.
void ActualizarDocumentoPendienteCxc(db::Connection& c, const QString& tdo, qint64 cxc);

// Rejects the documents in one transaction: header and lines "R" with their amounts 0, the
// receivable invoice sharing type and number "R", the cash-desk lines rejected, the authorised
// discounts a receipt used given back, each logged ("Anulacion", with the amount it had). A document no longer pending (posted or rejected meanwhile elsewhere) is left as
// it is; those are returned as "type-number".
QStringList RechazarDocumentosCxc(db::Connection& c, const QList<QPair<QString, qint64>>& documentos);

inline const QString kNoPendientesCxc =
    QStringLiteral("Estos documentos ya no estaban pendientes y no fueron rechazados: ");
