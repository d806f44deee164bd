#pragma once

// Late charges ("mora") on overdue receivable lines: the company's settings, the charge of one
// line and the charges of a customer's open invoice lines. Every screen that reports or posts
// late charges reckons them here, so they agree.

#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Connection;
}

// The company's late-charge settings (receivable parameters).
struct ParametrosCargo {
    bool baseUltimoPago = false;  // charges run from the later of due date and last payment,
                                  // and recorded pending charges are added
    bool acumulativo = false;     // the rate is applied once more per elapsed 30-day period
    bool calcular = false;        // charges are computed at all
    double porciento = 0;         // rate, percent of the open balance
    int diasGracia = 0;
};
// The settings of the company; all off when it has no parameter row.
ParametrosCargo LeerParametrosCargo(db::Connection& c, const QString& cia);

// What the charge of one line depends on.
struct LineaCargo {
    QDate fechaVence;
    QDate ultimoPagoCliente;  // the customer's last payment; invalid when none
    double balance = 0;
    double moraPendiente = 0;       // charges recorded on the line and not yet paid
    bool grupoRelacionado = false;  // related-party groups get no new charges
};

// The charge of the line at the date `hoy` (the server's date), rounded to cents.
double CargoMoraLinea(const ParametrosCargo& p, const LineaCargo& l, const QDate& hoy);

// An open invoice line of a customer with its charge.
struct LineaConCargo {
    QString loc_codigo;
    QString tdo_codigo;
    qint64 cxc_codigo = 0;
    int cxc_item = 0;
    QString pag_codigo;
    QDate fechaVence;
    double balance = 0;
    double cargo = 0;
};

// The open lines (balance over 0.50) of the customer's invoices, optionally of one location and
// one invoice number (0: every number), each with its charge at `hoy`, in the order of their
// keys.
QList<LineaConCargo> CargosMoraCliente(db::Connection& c, const ParametrosCargo& p,
                                       const QString& cia, const QString& clt, const QString& loc,
                                       qint64 cxc_codigo, const QDate& hoy);

// The sum of the lines' charges.
double TotalCargos(const QList<LineaConCargo>& lineas);
