#pragma once

// Posting, unposting and rejection of the payable transactions as their process screens run
// them, and the rows the screens and the review list read. Working company and location
// throughout.

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include "payables/cxp_reglas.h"
#include "platform/db/row.h"
#include "platform/report/data.h"

namespace db {
class Connection;
}

// The search fields; blank ones do not filter. A number bound that is not a number is refused
// before the query.
struct CriterioTransaccionesCxp {
    QString tdo;
    QString desdeNumero;
    QString hastaNumero;
    QDate desdeFecha;  // null: no limit
    QDate hastaFecha;
    QString sup;
    QString estado = kCxpPendiente;
};

// The documents in the state: one row per document and application line (a document without
// lines gives one row), ordered by document. Each row holds the document's first instalment
// (all its columns), monto_documento (the sum of its instalments), sup_nombre,
// tdo_ind_reclasificacion, and the line's columns prefixed lin_ (null without a line).
QList<db::Row> BuscarTransaccionesCxp(db::Connection& c, const CriterioTransaccionesCxp& k);

// The purchases document type of the payables parameters; empty when unset.
QString TipoComprasCxp(db::Connection& c);

inline const QString kCxpSinTipoCompras =
    QStringLiteral("Debe especificar el Tipo Docmto Compras en Parametros (CXP)");
inline const QString kCxpConceptoReclasificacion =
    QStringLiteral("Compra Reclasificadan con documento: ");

// Posts the pending document in one transaction (the caller's when one is open, as in the save
// that posts). A reclassification document is then replaced by one new document of the purchases
// type, numbered at the working location, one posted row per instalment it asks for, in its
// currency and rate; its instalments become "A". Throws db::Error with the text to show (a
// RechazoProceso for the missing purchases type). Omitido when it was no longer pending: nothing
// written.
PosteoCxp ActualizarDocumentoCxp(db::Connection& c, const QString& tdo_codigo, qint64 cxp_codigo);

// Unposts the posted document in one transaction. A reclassification also takes back the
// purchases document its posting created (the type, supplier and concept it was written with)
// and its instalments go back to "P"; refused with kCxpConAplicaciones, nothing changed, when a
// payment or note reached any row of that document.
PosteoCxp DesactualizarDocumentoCxp(db::Connection& c, const QString& tdo_codigo,
                                    qint64 cxp_codigo);

// Rejects the documents, all or nothing: rows, application lines and accounting lines "R".
// Only documents still in the state the screen listed them in are touched; a posted one is
// unposted first (as DesactualizarDocumentoCxp, refusals included), so the balances it moved
// come back.
void RechazarTransaccionesCxp(db::Connection& c, const QList<QPair<QString, qint64>>& documentos,
                              const QString& estadoListado);

// The review list: the instalment rows of the criteria with the type and supplier columns it
// prints, ordered by type and number; each row kept as it is read. estado: 0 pending, 1 posted,
// 2 rejected, 3 all but the rejected. referencia joins the application lines (a document once per
// matching line).
struct RevisionTransaccionesCxp {
    CriterioTransaccionesCxp k;
    QString tsu_codigo;
    QString referencia;
    int estado = 0;
};
report::Data LeerRevisionTransaccionesCxp(db::Connection& c, const RevisionTransaccionesCxp& r);
