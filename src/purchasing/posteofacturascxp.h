#pragma once

// Posting of the supplier invoices and expenses: each instalment becomes a posted payable in the
// location that owes it, the accounting lines go to the payables' accounting detail, and the
// article lines raise the articles' costs. Here, above both payables and inventory. Working
// company and location throughout.

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include "payables/cxp_reglas.h"
#include "payables/facturascxp.h"
#include "platform/db/row.h"

namespace db {
class Connection;
}

// The pending documents, one row per document with sup_nombre, ordered by type and number.
QList<db::Row> BuscarFacturasCxpPendientes(db::Connection& c, const CriterioFacturasCxp& k);

// Posts the pending document in a transaction of its own: header and instalments "A"; for a
// type that affects payables one posted row per instalment (in its location, the base currency
// at rate 1) and the accounting lines copied; the article costs raised. Throws db::Error with
// the text to show (a RechazoProceso when a payable of that type and number is already in the
// working location, or when the document has no instalment). Omitido when it is no longer
// pending: nothing written.
PosteoCxp ActualizarFacturaCxp(db::Connection& c, const QString& tdo_codigo, qint64 fcp_codigo);

// Adds to the average and last cost of every warehouse row of each article of the document its
// cost per unit on the document: the article's line totals over its quantities. In SQL, so
// postings running at once add up. Inside the caller's transaction.
void AgregarCostosFacturaCxp(db::Connection& c, const QString& tdo_codigo, qint64 fcp_codigo);

// Rejects the pending documents, all or nothing: header and instalments "R".
void RechazarFacturasCxp(db::Connection& c, const QList<QPair<QString, qint64>>& documentos);
