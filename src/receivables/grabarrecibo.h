#pragma once

// Saving a receipt of income: checked, numbered and stored pending with its lines, the late
// charges it leaves uncollected and its cash-desk line, in one transaction. The balances of the
// documents it pays move only when it is posted.

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "core/documents/documento.h"
#include "receivables/contablerecibo.h"
#include "receivables/formaspagorecibo.h"
#include "receivables/reciboagrabar.h"
#include "receivables/recibo_reglas.h"
#include "receivables/transaccionescxc.h"

namespace db {
class Connection;
}

inline const QString kContableDescuadrado =
    QStringLiteral("Debitos y Creditos no Balanceados en el detalle contable.");
inline const QString kReciboCancelado =
    QStringLiteral("El Proceso cancelado. Revise el siguiente mensaje: ");

// Why a receipt is refused that applies to a document in another currency than its own: the
// receipt would take its amount off the document's row one for one.
inline QString TextoOtraMonedaRecibo(const QString& tdo, qint64 cxc, const QString& mon)
{
    return QStringLiteral("El documento %1-%2 está en %3: cóbrelo con un recibo en %3.")
        .arg(tdo.trimmed())
        .arg(cxc)
        .arg(mon.trimmed());
}

// The currency of the row (tdo, cxc, pag) of a receivable document, the company's where it has
// none; nullopt when the row is not found.
std::optional<QString> MonedaDocumentoCxc(db::Connection& c, const QString& tdo, qint64 cxc,
                                          const QString& pag);

// Why money in currency `mon` may not settle the row (tdo, cxc, pag) of a receivable document:
// the document is in another currency, and its row would go down by the money's amount one for
// one. nullopt when it may, or when the row is not found. A blank currency is the company's.
// The receipt's save asks it of each line, and so does every other writer of receipts.
std::optional<QString> OtraMonedaDocumentoCxc(db::Connection& c, const QString& mon,
                                              const QString& tdo, qint64 cxc, const QString& pag);

// Saves the receipt (see the header comment); on success numero holds its number and true is
// returned. A failure rolls everything back and shows kReciboCancelado with the reason.
bool GrabarRecibo(db::Connection& c, const ParametrosRecibo& p, ReciboAGrabar& r);

// In pesos, what the rows the receipt's lines settle (capital and discount) were booked at: a
// document in the receipt's currency at its own rate, what the whole document's value goes down
// by (cambio::SaldosDocumentos, its instalments one after the other); any other at the receipt's
// rate.
double PesosRegistradosRecibo(db::Connection& c, const ReciboAGrabar& r);
// What a line of a receipt or a note settles of the row it names; below 0 it raises it (a debit
// note).
struct ParteDocumentoCxc {
    QString tdo;
    qint64 cxc = 0;
    QString pag;
    double salda = 0;
};
// The same for any document of currency `mon` at rate `tasa` settling (or raising) the parts given.
double PesosRegistradosCxc(db::Connection& c, const QString& mon, double tasa,
                           const QList<ParteDocumentoCxc>& partes);
// What the parts given are worth to a document of currency `mon` (blank: the company's) at rate
// `tasa` that applies them, each part typed in its own document's currency
// (cambio::Aplicaciones): in pesos, what the documents' bookings move by, and in `mon` each part
// and their sum, unrounded; below 0 where a part raises its row. A document of another currency
// with no rate throws Rechazo naming it.
struct ValorPartesCxc {
    double pesos = 0;
    double enMoneda = 0;
    QList<double> enMonedaPartes;  // one per part given
};
ValorPartesCxc ValorarPartesCxc(db::Connection& c, const QString& mon, double tasa,
                                const QList<ParteDocumentoCxc>& partes);
// The receipt's accounting lines (see contablerecibo.h); throws Rechazo when they do not
// balance.
QList<LineaContableRecibo> ContableRecibo(db::Connection& c, const ReciboAGrabar& r);
// Those lines as the receipt's rows of transacciones_cxc_contable, pending, on its date.
QList<CamposFila> FilasContablesRecibo(const QList<LineaContableRecibo>& lineas, const QDate& fecha);

// Rewrites the receipt's uncollected late charges: one row per overdue instalment still carrying
// a charge after the receipt's lines (of the one document with "Por factura"), numbered from 1; rows of an earlier save beyond are
// deleted. Inside the caller's transaction.
void GrabarMoraNoCobrada(db::Connection& c, const ParametrosRecibo& p, const ReciboAGrabar& r,
                         const QDate& hoy);
