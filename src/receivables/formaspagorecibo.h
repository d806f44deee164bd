#pragma once

// How a receipt was paid: one row per payment form, with its currency, card or cheque number
// and the card surcharge and its tax; the check that the breakdown adds up to the receipt, the
// change, and the payment and cash-desk lines the save writes.

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace db {
class Connection;
}
struct ClaveDocumento;
struct MovimientoCaja;

struct FormaPagoRecibo {
    QString fpa;
    QString descripcion;
    double monto = 0;  // in the row's currency
    QString mon;
    double tasa = 1;
    QString numero;  // cheque (under 8 characters) or card number
    QString aprobacion;
    double porcientoItbis = 0;
    double montoItbis = 0;
    double porcientoCargo = 0;
    double montoCargo = 0;
    QString cat;
    QString catPrima;
};

// Fills the payment form's description, accounts and percents; throws Rechazo "Forma de Pago
// no encontrada. Por favor verifique." for an unknown code.
void LeerFormaPagoRecibo(FormaPagoRecibo& f);

// The surcharge of the row and the tax on it; with the "subtotal" base the tax is reckoned on
// the amount without the company's ITBIS.
void CalcularCargoFormaPago(FormaPagoRecibo& f, bool baseSubtotal, double itbisCompania);

// What the rows add up to in the receipt's currency: each row's amount times its rate (1 for
// the company's currency) divided by the receipt's rate.
double TotalDesglose(const QList<FormaPagoRecibo>& filas, const QString& monBase,
                     double tasaRecibo);

// The message naming a payment form typed on more than one row; nullopt when none is.
std::optional<QString> FormaPagoRepetida(const QList<FormaPagoRecibo>& filas);

inline const QString kDesgloseDistinto =
    QStringLiteral("El monto Desglosado debe ser igual al Monto de la Factura.");
// Whether the breakdown matches the receipt (a difference of up to 0.20 is accepted).
bool DesgloseReciboCuadra(double total, double montoRecibo);

// What the cash desk's and the payment lines of a receipt need besides the rows.
struct CajaRecibo {
    QString caj;
    QString turno;
    QString cliente;
    QDate fecha;
    bool cuadreCaja = false;
};

// One cash-desk line of a receipt, item `item`; the other fields come from the desk, the shift,
// the customer and the date.
MovimientoCaja LineaCajaRecibo(const CajaRecibo& caja, int item, const QString& fpa,
                               double monto, const QString& mon, double tasa);

// Writes the payment lines of the receipt k (one per payment form; a form on two rows is
// refused with FormaPagoRepetida's message) and,
// when the type counts in the cash desk, one cash-desk line each; lines of payment forms no
// longer used and surplus cash lines are deleted. Inside the caller's transaction.
void GrabarFormasPagoRecibo(db::Connection& c, const ClaveDocumento& k, const CajaRecibo& caja,
                            const QList<FormaPagoRecibo>& filas);
