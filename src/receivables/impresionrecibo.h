#pragma once

// Printing a receipt: a pending receipt is posted first, in a transaction of its own; a
// 40-column ticket for point-of-sale formats; the printed mark; the late charge still pending
// that the receipt's foot shows.

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include "platform/db/row.h"
#include "platform/devices/commandstream.h"
#include "receivables/recibo_reglas.h"

namespace db {
class Connection;
}

// The receipt as printed: header, customer, type and lines (one row per line; a receipt
// without lines gives one row with the line columns empty). Empty when it does not exist.
QList<db::Row> LeerReciboImprimir(db::Connection& c, const QString& tdo, qint64 cxc);

// The receipt's payment lines with their form's description, in item order.
QList<db::Row> LeerFormasPagoImprimir(db::Connection& c, const QString& tdo, qint64 cxc);

// The open balance of a document of the customer, its initial-payment rows left out (0 when
// nothing is open).
double BalanceDocumentoRecibo(db::Connection& c, const QString& clt, const QString& tdo,
                              qint64 cxc);

// Whether the customer's group is a related party (no customer, no group: false).
bool ClienteRelacionadoCodigo(db::Connection& c, const QString& clt);

// Posts a pending receipt in a transaction of its own and commits. Returns the over-application
// report (empty when none); throws db::Error when the posting fails, with nothing changed.
QString PostearReciboPendiente(db::Connection& c, const QString& tdo, qint64 cxc);

// Marks the receipt printed.
void MarcarReciboImpreso(db::Connection& c, const QString& tdo, qint64 cxc);

// The late charge still pending on the customer's open instalments at the receipt's date: the
// recorded charges with the last-payment base, plus the charge computed on each balance.
double MoraPendienteRecibo(db::Connection& c, const ParametrosRecibo& p, const QString& clt,
                           const QDate& fecha, const QDate& ultimoPago, bool relacionado);

// What the ticket prints besides the receipt's rows.
struct TicketRecibo {
    QList<db::Row> filas;  // LeerReciboImprimir
    QString cobrador;      // the collector's name
    QString moneda;        // the currency as printed before amounts (SimboloMoneda of the form's)
    QString usuario;       // the cashier's name
    bool balanceTotal = false;
    double balanceFacturas = 0;
    double moraPendiente = 0;
    QTime hora;
    // Instalment count of each invoice paid, by "type|number"; missing: none printed.
    std::function<QString(const QString& tdo, qint64 cxc)> cuotas;
};
devices::CommandStream TicketReciboCobro(const TicketRecibo& t);
