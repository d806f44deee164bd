#pragma once

// What was sold against what it cost, with the costs stored on the documents when they were
// saved (never recomputed from the articles): the contribution margin by article, the cost of
// sales and the cost of returns.

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include "platform/db/row.h"
#include "sales/reportesventas.h"

namespace db {
class Connection;
}

namespace reportescostos {

// The margin's criteria; the seller range of FiltroDocumentos applies, its customer does not.
struct FiltroMargen : reportesventas::FiltroDocumentos {
    QString div_codigo, art_codigo, lin_codigo, sbl_codigo;
    int condicion = 0;  // 0 all, 1 credit types, 2 cash types
};
// Lines of invoices never annulled with a stored cost above 0, both dates required. Summed by
// article ("dfa_bruto" the gross before interest, "dfa_utilidad" subtotal − cost), or line by line
// with "dfa_margen", the markup on cost in whole percent.
QList<db::Row> MargenResumido(db::Connection& c, const FiltroMargen& f);
QList<db::Row> MargenDetallado(db::Connection& c, const FiltroMargen& f);

// The detailed margin's period cut into `archivos` consecutive ranges of about equal days, the
// last ending on `hasta`.
QList<QPair<QDate, QDate>> RangosMargen(const QDate& desde, const QDate& hasta, int archivos);
// The workbook of range `i` (from 1) of `archivos`, named by the requested to date.
QString ArchivoMargen(const QDate& hasta, int archivos, int i);

// The cost of sales' criteria.
struct FiltroCostos : reportesventas::FiltroDocumentos {
    QString ven_codigo, pro_codigo, sec_codigo;
    bool conItbis = false;
    int tipo = 0;  // 0 summary by date, 1 detailed by type, 2 by the customer's province and sector
};
// Invoices never annulled with their value and cost: with ITBIS the net, and each line's cost
// raised by the line's own tax rate; without it the net less tax and the stored cost. The columns
// the layouts print and group on (and "cia_descripcion"), each row kept as it is read.
report::Data CostosVentas(db::Connection& c, const FiltroCostos& f);

// Returns never annulled, pending ones included, with their net and stored cost: the columns the
// layouts print and group on (and "cia_descripcion"), each row kept as it is read.
report::Data CostosDevoluciones(db::Connection& c, const reportesventas::FiltroDocumentos& f, bool detallado);

}  // namespace reportescostos
