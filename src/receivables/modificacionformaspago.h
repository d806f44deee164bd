#pragma once

// Correcting how a saved receipt was paid: its payment lines and its cash-desk lines are
// rewritten together, so the cash count follows the correction. The receipt's amounts and the
// documents it applies stay as they are; a type with a payment breakdown and its own entry has
// its accounting lines built again from the new rows, so the ledger follows the count too.
// Working company and location.

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "receivables/formaspagorecibo.h"

namespace db {
class Connection;
}

// The receipt as the screen shows it, with its payment lines in use (not "N" nor "R").
struct ReciboFormasPago {
    QString tdo;
    qint64 cxc = 0;
    QDate fecha;
    QString mon;
    double tasa = 1;
    double monto = 0;
    QString clt;
    QString cliente;  // names and surnames
    QString caj;
    QString estado;
    bool cuadreCaja = false;  // its type counts in the cash desk
    QList<FormaPagoRecibo> filas;
};

inline const QString kReciboNoEncontrado = QStringLiteral("Recibo no encontrado.");
inline const QString kReciboSinFormasPago =
    QStringLiteral("Este recibo no tiene forma de pago definida.");
inline const QString kDesgloseDistintoRecibo =
    QStringLiteral("El monto Desglosado debe ser igual al Monto del recibo.");
inline const QString kReciboRechazadoFormas =
    QStringLiteral("Este recibo está rechazado: sus formas de pago no se pueden modificar.");
inline const QString kReciboEnDiario = QStringLiteral(
    "Este recibo ya está en una entrada de diario; su forma de pago no puede cambiarse.");
inline const QString kReciboCuadreCerrado = QStringLiteral(
    "Este recibo está en un cuadre de caja cerrado: sus formas de pago no se pueden modificar.");

// The receipt; nullopt when there is none. Throws Rechazo with kReciboSinFormasPago when it has
// no payment line in use.
std::optional<ReciboFormasPago> LeerReciboFormasPago(db::Connection& c, const QString& tdo, qint64 cxc);

// The surcharge and ITBIS of a row: only for payment forms that apply a surcharge, at the form's
// surcharge percent and the invoicing parameters' card ITBIS percent, both on the row's amount;
// the others get none.
void CargosFormaPagoModificada(db::Connection& c, FormaPagoRecibo& f);

// The check of a finished row: its payment form, amount and currency; empty when complete.
QString ValidarFilaFormaPago(const FormaPagoRecibo& f);

// Rewrites the receipt's payment lines and cash-desk lines as items 1 .. k over the rows with a
// payment form, deleting the items beyond. Cash lines already stored keep who took the money,
// when and on which shift; new ones take the desk's current shift. Refuses a rejected receipt,
// one whose cash lines are in a closed count, an incomplete row and a breakdown that differs
// from the receipt by more than 0.20. A type with a payment breakdown and its own entry gets its
// accounting lines rebuilt from the new rows in the same transaction, and is refused
// (kReciboEnDiario) once a journal entry took them. Logged as "modificacionfpafi". One
// transaction; throws Rechazo (nothing written) on any refusal.
void GrabarCambioFormasPago(db::Connection& c, const QString& tdo, qint64 cxc,
                            const QList<FormaPagoRecibo>& filas);
