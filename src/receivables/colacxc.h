#pragma once

// Pre-receipts: a receipt prepared at a counter without taking the money and kept in a queue
// (transaccion_cxc_cola with its lines and payment lines) until a cash desk collects it into a
// real receipt, rejects it, or it is voided. A pre-receipt is never posted, takes no cash-desk
// or accounting lines and moves no balance.
//
// Every change of a queue row's state starts from "P" and names the whole key, so a pre-receipt
// is collected, voided or rejected once, and another type's pre-receipt with the same number is
// left alone.

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "platform/db/row.h"
#include "receivables/formaspagorecibo.h"
#include "receivables/reciboagrabar.h"
#include "receivables/recibo_reglas.h"

namespace db {
class Connection;
}
struct ClaveDocumento;

inline const QString kPreReciboNoGrabado =
    QStringLiteral("El recibo no pudo ser grabado debido al siguiente mensaje: ");
inline const QString kPreReciboNoEncontrado = QStringLiteral(
    "Recibo no encontrado. Verifique si ha especificado correctamente el tipo de documento y el "
    "número e inténtelo nuevamente.");
inline const QString kPreReciboColaNoEncontrado = QStringLiteral(
    "Recibo de cola no encontrado. Verifique si ha especificado correctamente el tipo de "
    "documento y el número e inténtelo nuevamente.");
// A pre-receipt that left the queue meanwhile.
inline const QString kPreReciboCerrado = QStringLiteral(
    "Este pre-recibo ya no está pendiente: fue cobrado, anulado o rechazado.");

// The settings a pre-receipt is computed with: late charges at the company's receivable rate and
// grace (the cell's rule and the list's rule differ), prompt-payment discounts, and the card
// ITBIS percent of the invoicing parameters.
struct ParametrosPreRecibo {
    ParametrosCargo celda;  // an instalment typed on the grid
    ParametrosCargo lista;  // the balance list
    ParametrosRecibo descuentos;  // descuentoAuto, porcientoDescuento, diasDescuento
    double itbisTarjeta = 0;      // par_itbis_tarjeta
};
ParametrosPreRecibo LeerParametrosPreRecibo(db::Connection& c, const QString& cia,
                                            const QString& loc);

// The customer's open debit instalments (balance above 0) of the location, each less what the
// pre-receipt's lines already take (discount plus applied), those left above 0.05, with the
// list's late charge at `fecha`: the stored pending charge when charges run from the last
// payment and one is recorded, else the computed one (none for a related party).
QList<FilaBalance> BalancePreRecibo(db::Connection& c, const ParametrosPreRecibo& p,
                                    const QString& cia, const QString& loc, const QString& clt,
                                    const QDate& fecha, const QDate& ultimoPagoCliente,
                                    bool relacionado, const QList<AplicadoCuota>& aplicado = {});

// An instalment picked on the grid: its balance and due date.
struct CuotaPreRecibo {
    double balance = 0;
    QDate vence;
};
// The checks of an instalment typed on the grid, in the order the user meets them; throws
// Rechazo with the message. `otras` are the other grid rows (discount plus applied of each).
CuotaPreRecibo VerificarCuotaPreRecibo(db::Connection& c, const QString& cia, const QString& loc,
                                       const QString& clt, const QString& tdo, qint64 cxc,
                                       const QString& pag, const QList<AplicadoCuota>& otras);

// The late charge of an instalment cell: the whole balance, days counted from the due date
// once the grace is passed.
double CargoCuotaPreRecibo(const ParametrosPreRecibo& p, double balance, const QDate& vence,
                           const QDate& fecha);

// What still has to be applied: the net amount less what the lines apply, both in the
// pre-receipt's currency; shown as 0 below 1.
double PendienteAplicarPreRecibo(double neto, double aplicado);

// The checks that write nothing, in order; nullopt when the pre-receipt may be saved. The
// breakdown, when the type presents one, is asked between the cash desk and the amounts.
std::optional<RechazoRecibo> VerificarPreRecibo(const ReciboAGrabar& r);

// Saves the pre-receipt pending ("P"): the header, for kinds other than FT and OI the lines with
// money (renumbered from 1, surplus deleted), and for types that present a breakdown its payment
// lines (surplus deleted). numero 0 takes the type's next number no queue row holds. A stored
// pre-receipt that is no longer pending is refused. On failure everything is rolled back and
// kPreReciboNoGrabado is shown with the reason.
bool GrabarPreRecibo(db::Connection& c, ReciboAGrabar& r);

// A stored pre-receipt: the header row (with the collector's, customer's and type's names), its
// lines and its payment lines.
struct PreRecibo {
    db::Row encabezado;
    QList<LineaRecibo> lineas;  // moraCobrada holds the charge (dcc_cargo)
    QList<FormaPagoRecibo> formasPago;
    QString estado() const { return encabezado.str("cxc_estado").trimmed(); }
};
std::optional<PreRecibo> LeerPreRecibo(db::Connection& c, const QString& cia, const QString& loc,
                                       const QString& tdo, qint64 numero);

// The location's pending pre-receipts, oldest first: tdo_codigo, cxc_codigo, clt_codigo,
// cxc_fecha, cxc_monto_original, clt_nombres, clt_apellidos.
QList<db::Row> PreRecibosPendientes(db::Connection& c, const QString& cia, const QString& loc);

// Marks the pending pre-receipt of the key with `estado` ("A" collected or voided, "R"
// rejected); throws Rechazo kPreReciboCerrado when it is not pending any more. Inside the
// caller's transaction.
void CerrarPreRecibo(db::Connection& c, const QString& cia, const QString& loc,
                     const QString& tdo, qint64 numero, const QString& estado);

// "Rechazar" of the queue list, in its own transaction. Empty on success, else the message
// shown ("Proceso cancelado debido al siguiente error: " and the reason).
QString RechazarPreRecibo(db::Connection& c, const QString& cia, const QString& loc,
                          const QString& tdo, qint64 numero);

// Inside the save of the receivable document k (a receipt collecting the pre-receipt, or its
// void): closes the pending pre-receipt ("A", kPreReciboCerrado when it is not pending) and, for
// a new document, credits it to the user who prepared the pre-receipt.
void CobrarPreRecibo(db::Connection& c, const ClaveDocumento& k, bool existente,
                     const QString& tdoCola, qint64 cxcCola);
