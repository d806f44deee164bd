#pragma once

// The accounting lines of a receipt: the money received on the payment forms' accounts (or the
// cash / document-type account without a breakdown), the discounts and late charges, and the
// customer type's receivable account, balanced to the cent by a rounding line.

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "receivables/formaspagorecibo.h"

namespace db {
class Connection;
}

// The accounts the lines are written on.
struct CuentasRecibo {
    QString efectivo;          // cat_efectivo
    QString cargoMora;         // cat_otros_ingresos
    QString descuento;         // cat_descto_ventas
    QString itbisTarjeta;      // cat_itbis_tarjeta
    QString cargoTarjeta;      // cat_cargo_tarjeta
    QString redondeo;          // cat_diferencia_redondeo
    QString interesNoPercibido;
    QString interesPercibido;
    QString cxcClientes;       // cat_cxc_clientes: the receivable of a type without one
    QString cxcTipoCliente;    // the customer type's receivable account
    QString primaTipoCliente;  // its exchange-premium account
    QString diferencia;        // cat_diferencia_prima: exchange differences
    QString tipoDocumento;     // the document type's account

    // The receivable a customer's documents are booked on: his type's, the company's for a type
    // without one (as his invoice books it).
    QString cxcCliente() const { return cxcTipoCliente.isEmpty() ? cxcClientes : cxcTipoCliente; }
};
// The company's accounting parameters, the customer's type and the document type's account.
CuentasRecibo LeerCuentasRecibo(db::Connection& c, const QString& cia, const QString& clt,
                                const QString& tdo);

// What the lines are computed from.
struct DatosContablesRecibo {
    QString tipo;             // tdo_tipo
    bool credito = false;     // tdo_debito_credito "C"
    bool desglose = false;    // the type presents a payment breakdown
    double aplicado = 0;      // A: capital applied (the net amount for FT, OI, RE)
    double mora = 0;          // M: late charges collected
    double descuento = 0;     // D: discounts on capital
    double interes = 0;       // I: interest share (financing locations)
    double tasa = 1;          // H: the receipt's rate
    QString mon;              // the receipt's currency
    QString monBase;          // the company's currency
    // In pesos, what the receivables the receipt settles (capital and discount) were booked at,
    // each document at its own rate across its instalments (PesosRegistradosRecibo); none: at
    // the receipt's rate.
    std::optional<double> registrado;
    QList<FormaPagoRecibo> formasPago;
};

struct LineaContableRecibo {
    QString cat;
    QString cco;
    double debito = 0;
    double credito = 0;
    QString rol;  // what the account stands for, named when it is missing
};

inline const QString kContableNoBalanceado =
    QStringLiteral("Error en detalle contable. Débitos y Créditos no Balanceados.");
inline const QString kCuentaNoEncontradaRecibo = QStringLiteral("Cuenta no encontrada. Por favor verifique.");

// The lines in order; a difference under 1.00 goes to the rounding account. A line with an
// amount on a blank account, or on one cuentaValida refuses, throws Rechazo with
// kCuentaNoEncontradaRecibo followed by the account's role: written, it would leave the stored entry
// unbalanced. Throws Rechazo with kContableNoBalanceado when the totals differ by 1.00 or more.
QList<LineaContableRecibo> GenerarContableRecibo(
    const CuentasRecibo& k, const DatosContablesRecibo& d,
    const std::function<bool(const QString&)>& cuentaValida);

// Whether a receivable row carries interest of its own: its document split its amount into
// capital and interest (the two make up its original amount, to the cent) and some of it is
// interest. A late charge recorded on a row without that split is not interest of its own.
bool InteresPropioCxc(double original, double capital, double interes);

// The interest one line of a receipt moves from unearned to earned interest (financing
// locations) in the row of a document it pays (pag blank: the document's first row other than
// the initial). Its part of what it pays (aplicado) in the row's own proportion, interest /
// (capital + interest), to the cent; never more than what is left of the row's interest once
// the other receipts' lines (their stored interesPercibido; by that proportion for receipts saved
// before it was kept) and `movido`, this receipt's earlier lines on the row, are taken off; and
// all that is left when the line leaves the row owing nothing: `saldado`, what this receipt
// settles of the row with this line (capital and discount), reaches the row's balance less what
// other pending documents settle of it. 0 for a row without interest of its own (an initial
// payment, a plain invoice, one carrying only a late charge), and for one whose document's own
// accounting lines credit nothing to unearned interest (a financed sale, which books its
// interest with its income). The receipt's own stored lines (tdoRecibo, numeroRecibo) are not counted.
double InteresCuotaRecibo(db::Connection& c, const QString& tdoRecibo, qint64 numeroRecibo,
                          const QString& tdo, qint64 cxc, const QString& pag, double aplicado,
                          double saldado, double movido = 0);
// The same for a row of another company and location (a return's credit of the instalments its
// sale left in the company that finances it).
double InteresCuotaRecibo(db::Connection& c, const QString& cia, const QString& loc, const QString& tdoRecibo,
                          qint64 numeroRecibo, const QString& tdo, qint64 cxc, const QString& pag, double aplicado,
                          double saldado, double movido = 0);
// The pesos `parte` of a document's interest leaves unearned with, taken by the document
// tdoPaga-numeroPaga (a receipt, a return's credit): a document in pesos, the part itself; a
// foreign one's, what the interest the documents have taken of it is worth at the rate it was
// booked at, less what it was worth before this one took its part, and once the last of its
// interest is taken, all it booked unearned, so that its interest leaves at exactly that.
double InteresDocumentoEnPesos(db::Connection& c, const QString& cia, const QString& loc, const QString& tdoPaga,
                               qint64 numeroPaga, const QString& tdo, qint64 cxc, double parte);
// The same for a new receipt paying `aplicado` of the document's first instalment.
double InteresRecibo(db::Connection& c, const QString& tdo, qint64 cxc, double aplicado);

// Sum of debits and of credits over the lines.
double TotalDebito(const QList<LineaContableRecibo>& l);
double TotalCredito(const QList<LineaContableRecibo>& l);
