#pragma once

// Rebuilds in one run the accounting lines of the posted invoices, or of the posted sales returns,
// of one location and document type in a date range (or one document by number), from their
// stored totals and the accounts as defined now. A document any of whose lines is already in a
// journal entry is left alone, since rewriting it would have the entry's lines summarised twice;
// posted documents without lines get theirs.

#include <QDate>
#include <QString>
#include <functional>

namespace db {
class Connection;
}

struct FiltroRecalculoDetalle {
    QString loc_codigo;
    QString tdo_codigo;
    qint64 numero = 0;  // 0: every number
    QDate desde, hasta;
    bool facturas = true;  // kind "FT": invoices; any other kind: the returns of the type
};

// Messages of the run.
inline const QString kRecalculoSinRegistros = QStringLiteral(
    "No hay registros con el criterio indicado. Por favor, revise y trate nuevamente.");

// The documents rebuilt, in number order, inside one transaction of its own: a failure leaves
// every document as it was and is thrown. Throws db::Error with kRecalculoSinRegistros when
// nothing is selected. `progreso` (done, total) is called once per document.
int RecalcularDetalleContable(db::Connection& c, const FiltroRecalculoDetalle& f,
                              const std::function<void(int, int)>& progreso = {});
