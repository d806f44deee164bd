#pragma once

// Accounting lines of a sales invoice (facturas_detalle_contable), built from the invoice as it
// is stored: its totals, its financing plan, its payment rows and the advances applied to it.
// They run inside the caller's save and open no transaction of their own.
//
// The lines balance: the sales account is credited with the gross sale (subtotal plus
// discount), the discount is debited on its own, so debits and credits both add up to the net
// amount plus discount and cost.

#include <QDate>
#include <QHash>
#include <QList>

#include "core/cuadrecontable.h"
#include "core/documents/documento.h"
#include "inventory/contableinventario.h"
#include "ledger/maestros_mayor.h"

namespace db {
class Connection;
}

// The invoice tables' accounting-line layout for the document pipeline.
inline const QString kTablaContableFacturas = QStringLiteral("facturas_detalle_contable");

// What a sale's or a return's accounting lines cannot be built without: the company's accounting
// parameters (kSinParametrosContables) and each account they read. The refusal names the one
// that is missing.
inline const QString kSinCuentaEfectivo =
    QStringLiteral("Cuenta contable de Efectivo o Cuentas por cobrar no debe estar en blanco.");
inline const QString kSinCuentaCostoVentas = QStringLiteral("Cuenta contable de costo de ventas.");
inline const QString kSinCuentaDescuento = QStringLiteral("Cuenta contable de Descuento en ventas.");
inline const QString kSinCuentaItbis = QStringLiteral("Cuenta contable de Itbis.");
inline const QString kSinCuentaIngreso = QStringLiteral("Cuenta contable de Ingreso.");
inline const QString kSinCuentaInventario = QStringLiteral("Cuenta contable de Inventario.");
inline const QString kSinCuentaAnticipos =
    QStringLiteral("Cuenta contable de Anticipos no debe estar en blanco.");
// A cash sale whose payments differ from its amount by what the breakdown accepts books the
// difference on the rounding-difference account of the accounting parameters (kSinCuentaRedondeo).

// Sum of the amounts of the advances applied to the invoice, leaving out annulled ones ("R").
double ObtenerMontoAnticiposAplicados(db::Connection& c, const ClaveDocumento& factura);

// The invoice's accounting lines in order (item 1, 2, ...), each with the columns tdc_fecha,
// cat_codigo, cco_codigo, tdc_debito, tdc_credito, tdc_referencia and tdc_estado ("P").
// An invoice that is not found gives no lines.
QList<CamposFila> DetalleContableFactura(db::Connection& c, const ClaveDocumento& factura);

// What those lines are built from, so that a save can build them before it numbers the invoice:
// the accounts (of the type, the customer's type, the plan's initial payment form, the ledger
// and receivables parameters) and the invoice's amounts, plan, advances and payment rows.
struct CuentasContableFactura {
    bool credito = false;          // the type's tdo_afecta_cxc
    QString tdo_cat_codigo;        // the type's sales account
    QString inicial;               // the initial payment form's account
    double porcientoCargoInicial = 0;
    double porcientoItbisInicial = 0;
    QString tipoCliente;           // the customer's type's account
    QString primaCliente;          // and its premium account
    QString anticipos;             // the advance receipts' type's account
    QHash<QString, QString> parametros;  // parametros_con's accounts by column
    // Read by LeerCuentasContableFactura: the customer and the ledger parameters exist.
    bool hayCliente = false;
    bool hayParametros = false;

    // From a row holding the columns of the stored invoice's select.
    static CuentasContableFactura De(const db::Row& r);
};
// The accounts for an invoice of the type and customer, its plan's initial payment form given
// (null when it has no plan).
CuentasContableFactura LeerCuentasContableFactura(db::Connection& c, const QString& cia_codigo,
                                                  const QString& tdo_codigo,
                                                  const QString& clt_codigo,
                                                  const QString& fpa_inicial);
struct EntradasContableFactura {
    CuentasContableFactura cuentas;
    QDate fac_fecha;
    QString mon_codigo;    // the invoice's currency and rate, which its amounts are in
    double mon_tasa = 1;
    double fac_descuento = 0, fac_subtotal = 0, fac_impuesto = 0, fac_neto = 0, fac_costo = 0;
    double fac_inicial = 0, fac_anticipo = 0;  // the plan's (0 without one)
    double anticiposAplicados = 0;             // the advances applied, annulled ones left out
    // Payment rows that are not annulled or rejected and whose form exists, by the form's
    // account (blank for none) and item; each in its own currency at its rate to the company's.
    struct Pago {
        QString cuenta;
        double monto = 0, itbis = 0, cargo = 0;
        QString mon_codigo;
        double mon_tasa = 0;
        int item = 0;  // the row's fpa_item: the advances come off the rows in this order
    };
    QList<Pago> pagos;
    // Each line's stored cost with the inventory account of its sub-line (blank where it has
    // none), in the order of the accounts: each line credits its own stock account (the
    // sub-lines without one the company's) with its cost in pesos to the cent
    // (CostoLineaEnPesos), and the cost of sales takes what they add up to. None: fac_costo, all
    // of it on the company's account.
    struct CostoInventario {
        QString cuenta;
        double costo = 0;
    };
    QList<CostoInventario> costos;
};
// The rate of an invoice's amounts to the company's currency: 1 for the company's own.
double TasaFactura(const QString& mon_codigo, double mon_tasa);
// A sale or return line's stored cost (in its document's currency) in pesos at the document's
// rate (TasaFactura), to the cent: what its posting moves the goods at and what its accounting
// lines book for them, so the stock and the inventory account move together.
double CostoLineaEnPesos(double costo, double tasa);

// The stored lines' cost of the invoice, one per line, with their sub-line's inventory account
// (blank for none), in account order.
QList<EntradasContableFactura::CostoInventario> CostoPorInventarioFactura(db::Connection& c,
                                                                           const ClaveDocumento& factura);
// A cash invoice debits each payment account with what its rows left in the desk (the advances
// taken off as the desk takes them, a foreign row at its rate; a card's surcharge and tax only the
// part of them that goes with what the row left) and the advances' account with the advances; a difference the payment breakdown accepted (kToleranciaDesglose, and the cent of
// another currency that covers the sale, HolguraMonedaExtranjera) goes to the
// rounding-difference account, refused with kSinCuentaRedondeo when there is none.
QList<CamposFila> ConstruirDetalleContableFactura(const EntradasContableFactura& e);

// The point-of-sale way of the same lines, by income account: the money or receivable debit,
// the premium account's exchange difference, the initial payment of a financed sale once, then
// per income account (the sub-line's, else the document type's, in account order) cost of
// sales, discount, tax, income and inventory (each stock account its own goods' cost). Converted
// amounts are taken to the cent by the balance rule (core/cuadrecontable.h): the receivable with
// its premium is the net at the rate to the cent, and the largest income line (else the largest
// line) takes the rounding.
// Throws a Rechazo naming the account that is missing, or kSinDesgloseContable when debits and
// credits still differ, so the caller's save writes nothing.
//
// Options of invoice screens that build them the same way with differences of their own.
struct OpcionesContablePorIngreso {
    // A cash invoice: one debit per payment row on its payment form's account (what the row
    // left in the desk, less card charge and card tax), the card charge and the card tax after
    // it (the part of them that goes with what the row left), each at the payment row's own rate; a form without account is refused. Without this
    // the whole amount goes to the cash account: for an invoice in the company's currency, what
    // its payment rows left in the desk. Either way the advances applied are debited to their
    // account, and a difference the payment breakdown accepted (kToleranciaDesglose, and the cent of
    // another currency that covers the sale) goes to the rounding-difference account (kSinCuentaRedondeo when there is none).
    bool porFormaPago = false;
    // The premium line only for an invoice in another currency, and the receivable's initial
    // payment at the invoice's rate, so that the entry balances.
    bool primaSoloExtranjera = false;
    // Refused when the invoice's stored lines were already posted or summarised into a journal
    // ("A" or "G").
    bool protegerGeneradas = false;
};
QList<CamposFila> DetalleContableFacturaPorIngreso(db::Connection& c, const ClaveDocumento& factura,
                                                   const OpcionesContablePorIngreso& o = {});

// What those lines are built from, so that a save can build them before it numbers the invoice.
struct EntradasContablePorIngreso {
    QDate fac_fecha;
    double fac_neto = 0;
    QString mon_codigo;
    double mon_tasa = 0;
    double fac_inicial = 0;  // the plan's (0 without one)
    bool credito = false;
    QString clt_cuenta, clt_cuenta_prima;  // the customer's type's accounts
    QHash<QString, QString> parametros;    // parametros_con's accounts by column
    QString referencia;                    // "type-number"
    double anticipos = 0;                  // the advances applied (a cash invoice's)
    QString cuentaAnticipos;               // the advance receipts' type's account
    // The lines summed per income account (the sub-line's, else the type's), in account order;
    // lines whose article or sub-line does not exist are left out.
    struct Grupo {
        QString cat_ingresos;
        double descuento = 0, impuesto = 0, neto = 0, costo = 0;
        QString art_cuenta, cat_costo;  // the largest of the group's sub-lines' accounts
        // The cost of each of the group's lines with its sub-line's inventory account (blank:
        // the company's): each stock account gives up what its own goods cost, whatever income
        // account they share, each line at the rate to the cent as its posting takes it out.
        // None: all of it on art_cuenta.
        QList<EntradasContableFactura::CostoInventario> inventarios;
    };
    QList<Grupo> grupos;
    // Payment rows of a cash invoice that are not annulled or rejected and whose form exists, in
    // item order.
    struct Pago {
        QString cuenta;
        double monto = 0, itbis = 0, cargo = 0;
        QString mon_codigo;
        double mon_tasa = 0;
    };
    QList<Pago> pagos;
};
QList<CamposFila> ConstruirDetalleContablePorIngreso(const EntradasContablePorIngreso& e,
                                                     const OpcionesContablePorIngreso& o = {});

// Rebuilds the stored lines: items 1..n overwritten, the ones above n deleted.
void GenerarDetalleContableFactura(db::Connection& c, const ClaveDocumento& factura);

// The ways a sale's accounting lines are built: the invoice form's (DetalleContableFactura), the
// point of sale's by income account, and the by-income forms' that debit each payment row on its
// form's account ("_mv", transport).
enum class ReglaContableFactura { Factura, PorIngreso, PorFormaPago };
// The sale's lines as its stored rows give them now, by the rule.
QList<CamposFila> DetalleContableSegun(db::Connection& c, const ClaveDocumento& factura,
                                       ReglaContableFactura regla);
// The rule its stored lines were built by: the one that gives them again from the stored rows
// (the same accounts with the same debits and credits to the cent, in any order). When none does
// (an account of the parameters changed since), the by-income rule for lines that name the
// document, else the invoice form's.
ReglaContableFactura ReglaContableGuardada(db::Connection& c, const ClaveDocumento& factura);

// Where a sale's stock difference goes (AgregarDiferenciaSalida's counter-account): where its
// stored lines booked the goods' cost. The invoice form books every good's cost on the company's
// account of cash or of credit sales (credito: the type moves receivables); the forms that book
// by income account on each sub-line's cost account where it names one, else the company's.
ContrapartidaSalida ContrapartidaCostoFactura(db::Connection& c, const ClaveDocumento& factura,
                                             bool credito);

// The account a credit sale debits its receivable on, and its return credits: the customer type's
// account, else the company's customers' account. A sale whose instalments go to the financing
// company (gb_ind_tres_d) is owed by that company: the type's premium account carries it apart
// from the customers' own rows, the interest disclosed or not (undisclosed, a type without a
// premium account keeps it on its own).
QString CuentaCobrarVenta(const QString& tipoCliente, const QString& primaCliente, const QString& cxcClientes);

// The accounting lines of the receivable document a financed invoice leaves in the company that
// finances it (cxc: that document's company and location, the invoice's type and number; the
// invoice itself is read in the working company and location). With T the financing breakdown's
// unpaid initial + completion + remainder and F the net less initial and advance: 1 the customer
// type's account debit T, 2 unearned interest credit T - F, 3 owed to the external company credit
// F, all on the invoice date; lines beyond them deleted. A foreign invoice's in pesos at its rate:
// T's face on the type's account and the rest of its pesos on the type's premium account (right
// after it), F's pesos owed, the unearned interest what T's pesos leave over them. Missing
// accounts are written blank for the ledger's checks to show; an invoice that is not found
// throws.
void GenerarDetalleContableCxcFinanciada(db::Connection& c, const ClaveDocumento& cxc);
// The lines of the credit document a return of such an invoice leaves in that company (credito:
// its company, location, type and number; factura: the invoice in the working company and
// location), on the return's date: its credit (acreditado in the sale's currency, worth `pesos`
// as the seller takes it; what the instalments did not take left the customer's credit there) off
// what that company owes the seller and off the customer type's account, and the interest of
// what it credited of the instalments (interes, in pesos as it leaves unearned) out of unearned
// into earned interest.
void GenerarDetalleContableDevolucionFinanciada(db::Connection& c, const ClaveDocumento& credito,
                                                const ClaveDocumento& factura, double acreditado,
                                                double pesos, double interes, const QDate& fecha);
// What that document books unearned, T - F to the cent (total: T; its instalments carry it).
double InteresCxcFinanciada(double neto, double inicial, double anticipo, double total);
