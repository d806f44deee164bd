#pragma once

// The point of sale's papers of a financed sale: the receipt of the initial payment and the
// promissory notes of its instalments, one note per instalment.

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>

#include "platform/db/row.h"

namespace db {
class Connection;
}
namespace report {
class Report;
}

namespace pvta {

inline const QString kSinDesglosePagare = QStringLiteral(
    "Por favor verifíque haber hecho el desglose de pagos correctamente y haber salvado el "
    "documento.!");

// One promissory note: "n  de  N", its due date as "dd-mmmm-yyyy" in Spanish.
struct PagarePvta {
    int numero = 0;
    QString etiqueta;
    QDate vence;
    QString venceTexto;
};
// The notes of a plan of `cuotas` instalments from the first due date, each the next one
// `dias` later (the days of the sale's own payment condition).
QList<PagarePvta> PagaresPvta(int cuotas, const QDate& primerVence, int dias);

// The notes' layout (half letter, top margin 0), one page per note; `fila` is the sale with its
// plan and customer, `articulos` the descriptions of its lines.
std::unique_ptr<report::Report> CrearReportePagares(const db::Row& fila,
                                                    const QList<PagarePvta>& pagares,
                                                    const QString& articulos);

// "Pagare": the notes of the sale in the preview. Refused with kSinDesglosePagare when the
// sale has no financing rows.
void ImprimirPagaresPvta(db::Connection& c, const QString& tdo_codigo, qint64 fac_codigo);

// "Recibo" of the initial payment (simple or detailed layout by the invoicing parameter) in the
// preview; refused with the invoice form's message when the sale has no plan.
void ImprimirReciboPvta(db::Connection& c, const QString& tdo_codigo, qint64 fac_codigo,
                        const QString& usuario);

// Base units in one unit of each line of the sale, by article code + "|" + unit code: the
// conversion of the line's unit to its article's base unit (1 when they are the same). Lines
// without a unit or without that conversion are left out.
QHash<QString, double> FactoresUnidadBase(db::Connection& c, const QString& tdo_codigo, qint64 fac_codigo);

// The walk-in buyer of a sale (its row of facturas_clientes_contado); empty without one.
db::Row LeerClienteContadoPvta(db::Connection& c, const QString& tdo_codigo, qint64 fac_codigo);

}  // namespace pvta
