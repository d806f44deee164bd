#pragma once

// Correcting how a saved invoice was paid: its payment-form breakdown and the cash-desk lines
// that mirror it are rewritten line by line, and the change is logged.

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "invoicing/desglosepagos.h"
#include "platform/db/row.h"

namespace db {
class Connection;
}

namespace formaspago {

inline const QString kNoAfectaFormasPago =
    QStringLiteral("Esta documento no afecta formas de pago.");
inline const QString kFaltaTipo = QStringLiteral("Debe especificar un tipo de documento");
inline const QString kFacturaNoEncontrada = QStringLiteral("Factura no encontrada.");
inline const QString kGrabado = QStringLiteral("Proceso Terminado Satisfactoriamente.");
inline const QString kCancelado = QStringLiteral("Proceso cancelado debido al siguiente mensaje: ");
inline const QString kProceso = QStringLiteral("modificacionfpaft");
inline const QString kFacturaEnDiario = QStringLiteral(
    "Esta factura ya está en una entrada de diario; su forma de pago no puede cambiarse.");

struct Factura {
    QString tdo_codigo;
    qint64 fac_codigo = 0;
    QDate fac_fecha;
    QString mon_codigo;
    double mon_tasa = 0;
    double fac_neto = 0;
    QString clt_nombres;
    QString caj_codigo;
    QList<PagoDesglose> pagos;  // the lines in force (neither annulled nor rejected)
};

// The type shows a payment breakdown (tdo_presentar_desglose "S"); throws kNoAfectaFormasPago.
QString VerificarTipoDesglose(db::Connection& c, const QString& tdo_codigo);

// The invoice of the working company and location with its breakdown; nullopt when none.
std::optional<Factura> LeerFactura(db::Connection& c, const QString& tdo_codigo, qint64 fac_codigo);

// The surcharge of the payment form when it applies one, with the tax on card payments.
void AplicarCargo(db::Connection& c, PagoDesglose& p, double itbisTarjeta);

// What the rows add up to in the invoice's currency: rows in the base currency convert by the
// invoice's rate, others by their own.
double TotalDesglosado(const Factura& f, const QList<PagoDesglose>& pagos);

// Rewrites the breakdown and the cash-desk lines of the invoice with the rows that name a payment
// form, numbered 1, 2, ...; the lines past them go. The breakdown keeps the full amounts; the
// cash-desk lines leave out the advances applied to the invoice, as the sale's save does. For a
// type with accounting lines, its lines are built again from the new rows by the rule that built
// them, so the ledger's money lines hold what the desk holds and the rounding-difference account
// what the breakdown let the payments differ; they keep their state. A breakdown that does not
// add up to the invoice is refused (kDesgloseNoCuadra), and so is an invoice some line of which a
// journal entry took (kFacturaEnDiario). One transaction with the process-log row, which keeps the
// payment forms before and after; a failure shows kCancelado with its reason and changes nothing.
bool GrabarFormasPago(db::Connection& c, const Factura& f, const QList<PagoDesglose>& pagos);

}  // namespace formaspago
