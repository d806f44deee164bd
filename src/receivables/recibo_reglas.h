#pragma once

// The arithmetic of a receipt: the settings it is computed with, the customer's open instalments
// with their late charges (the balance the cashier picks from), the authorised discounts, the
// prompt-payment discount, the user's discount limits, and the automatic distribution of the
// amount paid over the oldest instalments, charges first. The receipt screen only shows what
// these give.

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "receivables/cargos_reglas.h"

namespace db {
class Connection;
}

// The settings a receipt is computed with: the location's late-charge rate and grace days
// (its division), the company's receivable switches and the user's discount limits.
struct ParametrosRecibo {
    ParametrosCargo mora;  // porciento and diasGracia from the division
    bool descuentoAuto = false;
    double porcientoDescuento = 0;
    int diasDescuento = 0;
    bool presentarCargo = false;
    double limiteDescuentoCobro = 0;  // percent of capital the user may grant alone
    double limiteDescuentoCargo = 0;  // percent of a late charge
    QString tdoRecibo;                // TDO_RI
    QString tdoReciboInicial;         // TDO_RECIBOS_CR
    QString fpaEfectivo;              // cash payment form of the invoicing parameters
    QString cajaDefecto;              // cash desk: the user's own, else the invoicing one
};
ParametrosRecibo LeerParametrosRecibo(db::Connection& c, const QString& cia, const QString& loc,
                                      const QString& usr);

// An invoice of the customer with an open balance, all its instalments together.
struct FacturaPendiente {
    QString loc_codigo;
    QString tdo_codigo;
    qint64 cxc_codigo = 0;
    QDate fecha;
    QDate fechaVence;  // of its last instalment
    double balance = 0;
    double montoCuota = 0;  // largest instalment
    QString localidad;
};
// The customer's invoices with an open balance in every location of the company.
QList<FacturaPendiente> FacturasPendientesCliente(db::Connection& c, const QString& cia,
                                                  const QString& clt);

// What the lines of the receipt in hand already apply to an instalment (capital plus discount).
struct AplicadoCuota {
    QString tdo;
    qint64 cxc = 0;
    QString pag;
    double monto = 0;
};

// One open instalment as the balance shows it.
struct FilaBalance {
    QString tdo;
    qint64 cxc = 0;
    QString pag;
    QDate vence;
    double pendiente = 0;  // balance less what the receipt's lines already apply
    double mora = 0;       // late charge due at the receipt date
    QString referencia;
    QString mon;
};

// The customer's posted open instalments in the location (restricted to one document when tdo
// and cxc are given), each less what `aplicado` takes, those left above 0.05, with their
// late charge at `fecha`. A related-party customer gets no computed charge.
QList<FilaBalance> BalanceRecibo(db::Connection& c, const ParametrosRecibo& p, const QString& cia,
                                 const QString& loc, const QString& clt, const QDate& fecha,
                                 bool relacionado, const QList<AplicadoCuota>& aplicado = {},
                                 const QString& tdo = {}, qint64 cxc = 0);

// What the customer is asked to pay: pending plus charge of the rows already due at `fecha`.
double MontoVencido(const QList<FilaBalance>& filas, const QDate& fecha);

// The late charge of an instalment balance at `fecha`, run from the due date or the document's
// last payment as the rule and the settings say: the balance list's rule by default, the
// documents grid's (the stored pending charge always added) when the grid asks.
double CargoMoraRecibo(const ParametrosRecibo& p, double balance, const QDate& vence,
                       const QDate& ultimoPago, double moraPendiente, bool relacionado,
                       const QDate& fecha,
                       const ReglaCargo& regla = reglas_cargo::kReciboBalance);

// A discount a supervisor authorised on one instalment (zeros when none); a blank instalment
// code takes the document's first authorisation.
struct DescuentoAutorizado {
    double capital = 0;
    double cargo = 0;
};
DescuentoAutorizado LeerDescuentoAutorizado(db::Connection& c, const QString& cia,
                                            const QString& loc, const QString& clt,
                                            const QString& tdo, qint64 cxc, const QString& pag);

// Prompt-payment discount on capital for paying no later than the allowed days past due.
double DescuentoProntoPago(const ParametrosRecibo& p, double pendiente, const QDate& vence,
                           const QDate& fecha);

// Whether a discount goes beyond what the user may grant alone (limit in percent of the base)
// and beyond what was authorised: then it needs an authorisation request. A discount on a base
// of 0 is beyond the limit.
bool DescuentoExcedeLimite(double descuento, double base, double limitePorciento,
                           double autorizado);

// One line of the receipt (the documents grid).
struct LineaRecibo {
    QString tdo;
    qint64 cxc = 0;
    QString pag;
    QDate vence;
    double pendiente = 0;
    double mora = 0;
    double descuentoMora = 0;
    double moraCobrada = 0;
    double descuento = 0;  // on capital
    double aplicado = 0;   // capital paid
    double balanceActual = 0;
    double balanceFactura = 0;  // of the whole document after this line, set at save
    QString mon;
    bool pideAutorizacion = false;
    // The interest the line moves from unearned to earned interest (financing locations): as its
    // save stored it; none yet, worked out when the receipt's lines are (InteresCuotaRecibo).
    std::optional<double> interesPercibido;
};

// Spreads `monto` over the balance rows in order: each row's late charge less the authorised
// charge discount first, then its capital less the authorised discount, until the amount runs
// out. A discount is taken at most at what the row owes (the charge discount at most the
// charge). What is left over stays unapplied (no line without a document). `descuentos` gives
// the authorised discounts of a row.
QList<LineaRecibo> DistribuirPago(
    double monto, const QList<FilaBalance>& filas,
    const std::function<DescuentoAutorizado(const FilaBalance&)>& descuentos);

// Totals of the lines: applied = capital + charges collected.
double TotalAplicado(const QList<LineaRecibo>& lineas);
