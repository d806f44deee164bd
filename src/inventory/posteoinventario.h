#pragma once

// Posting and rejection of pending inventory documents (entries, outputs, transfers, seizures,
// purchase returns) and of pending cost updates, for the working context's company and location.
// Each posting is one transaction on the given connection: the document is read again by key
// under a lock and taken only while still pending, so a document that another workstation
// posted or rejected after it was listed is skipped, never applied twice.

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include "platform/db/row.h"

namespace db {
class Connection;
}

// The search fields of the posting screens; blank fields do not filter.
struct CriterioMovimientos {
    QString tdo;
    QString desdeNumero;
    QString hastaNumero;
    QDate desdeFecha;  // null: no limit
    QDate hastaFecha;
    QString alm;
    QString sup;
    bool costos = false;  // the pending cost updates instead of the ordinary documents
    QString clase;   // one kind of document (tdo_tipo); blank: every kind but purchases
    QString estado;  // one state ("A": the posted ones); blank: those neither posted nor rejected
};

// Whether the company books received quantities as goods in transit until they are posted.
bool CompaniaConTransito(db::Connection& c);

// Pending documents matching the criteria with their lines and each line's article description,
// model and reference, ordered by document; one row per line.
QList<db::Row> BuscarMovimientosPendientes(db::Connection& c, const CriterioMovimientos& criterio);

enum class Posteo {
    Actualizado,  // applied now
    Omitido,      // no longer pending (posted or rejected meanwhile, or gone): nothing done
};

// Posts one pending document: stock and costs of its lines, the payable of a purchase return,
// the pending entry at the receiving location of a transfer with its requisition dispatched,
// goods in transit of an output released, states "A" and the process log. Commits on success;
// on failure rolls back and throws (ErrorMovimiento carries a message the screen shows first).
// articulo receives the article of the line in hand (empty before the first line).
Posteo ActualizarMovimiento(db::Connection& c, const QString& tdo_codigo, qint64 tri_codigo,
                            QString* articulo = nullptr);

// Applies one pending cost update: the unit cost of each line becomes the last and average cost
// of the stock row of the document's warehouse (an exit type only creates missing rows).
Posteo ActualizarCostos(db::Connection& c, const QString& tdo_codigo, qint64 tri_codigo,
                        QString* articulo = nullptr);

// Rejects the documents in one transaction, all or nothing: header, lines, serials and
// accounting lines "R", goods in transit of outputs released, the process log. Documents no
// longer pending are left alone. Returns how many were rejected.
int RechazarMovimientos(db::Connection& c, const QList<QPair<QString, qint64>>& documentos);
