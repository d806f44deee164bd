#pragma once

// Receivable rows for the tests: a customer's debt rows and pending documents with their
// application lines, written as the postings and the entry screens leave them.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantHash>

namespace db {
class Connection;
}

namespace prueba {

// Document types of receivables: FT (debt), RI (receipt), NC, ND, CD, OI with their D/C.
void tiposCxc(db::Connection& c);

// One debt row (an invoice instalment or charge), posted.
struct Cuota {
    QString tdo = "FT";
    qint64 cxc = 1;
    int item = 1;
    QString pag;
    double balance = 100;
    QDate vence = QDate(2026, 5, 1);
    QString clt = "C1";
    QString loc = "01";
    QString estado = "A";
    double mora = 0;
};
void cuota(db::Connection& c, const Cuota& k);
// The lines with which debt document `tdo`-`cxc` booked `interes` of its instalments' interest
// unearned, as an agreement does at a location that finances: the company's receivable debited,
// its unearned-interest account credited (both from the accounting parameters).
void interesNoPercibido(db::Connection& c, const QString& tdo, qint64 cxc, double interes,
                        const QString& loc = "01");

// One application line of a document.
struct Aplicacion {
    QString tdo = "FT";
    qint64 cxc = 1;
    QString pag;
    double monto = 0;
    double descuento = 0;
    double cargo = 0;
    double capital = 0;
    double interes = 0;
};
// A document with its lines, in the given state.
struct DocumentoCxc {
    QString tdo = "RI";
    qint64 cxc = 1;
    QDate fecha = QDate(2026, 6, 10);
    QString clt = "C1";
    QString estado = "P";
    QList<Aplicacion> lineas;
    QString loc = "01";
};
void documentoCxc(db::Connection& c, const DocumentoCxc& d);

// The company receipts are taken in: types FT, RI and OI on the receivables, the pagarés and the
// cash desk (OI a credit), AF a credit in the customer's favour, customer C1 active, the
// company's customers' account 1199 and a customer type TN without an account, desk 01 of
// location 01 open on shift 1, RI the receipt type, late charges of 5 % after 5 days collected
// automatically and cumulatively.
void companiaRecibos(db::Connection& c);
// Payment forms EF (cash) and TC (card) on 1101, currencies DOP and US (58.50 from 01/01/2026)
// and OI presenting a breakdown on 4301.
void formasPagoRecibos(db::Connection& c);

// The company receivable documents are written in: every type (tiposCxc) on the receivables with
// its own entry on 4301, waiting for the posting screen and out of the cash desk, FT on the
// pagarés; customer C1 of type TC on 1201, the company's customers' account 1199 apart from it and
// a type TN without an account; cash 1101, other income 4101 and sales discounts 4201 in the
// ledger parameters; desk 01 open on shift 3; the peso DOP.
void companiaDocumentosCxc(db::Connection& c);

// The company collectors' batches are taken in: collector CO (PEDRO), batches of type RC (a
// receipt kind entering the cash count) posted into receipts RI, every type on the receivables;
// customers C1, C2 and C3 ("NOMBRE C1" ...), C1 and C2 of type TC whose receivable is its own 1202,
// C3 of type TN without an account; late charges of 2 % after 5 days, no automatic discounts;
// payment forms EF (1101, the invoicing's cash form) and TC (1102); the company's customers'
// receivables 1201 (for types without an account), sales discounts 4201, other income 4101; desk
// 01 open on shift 3.
void companiaCobradores(db::Connection& c);

// Balance of one row.
double balanceCxc(db::Connection& c, const QString& tdo, qint64 cxc, int item = 1);

// Proposed accounting lines as "account debit credit", amounts to two decimals.
template <class LineaContable>
QStringList textoContable(const QList<LineaContable>& lineas)
{
    QStringList r;
    for (const LineaContable& x : lineas)
        r << QString("%1 %2 %3").arg(x.cat).arg(x.debito, 0, 'f', 2).arg(x.credito, 0, 'f', 2);
    return r;
}

}  // namespace prueba
