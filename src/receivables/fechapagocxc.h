#pragma once

// Moving the due dates of a receivable invoice's pending instalments to another day of the month,
// and an administrator's change of one due date. Every changed row is stamped with the user, date
// and time and logged ("modificacionfechapago") with its former due date. Working company and
// location.

#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Connection;
}

// A pending instalment (balance above 0.5), as the screen lists it.
struct CuotaFechaPagoCxc {
    int item = 0;
    QString tdo;
    qint64 cxc = 0;
    QString pag;
    QDate fecha;
    QDate vence;
    double monto = 0;
    QString clt;
};
QList<CuotaFechaPagoCxc> CuotasFechaPagoCxc(db::Connection& c, const QString& tdo, qint64 cxc);

// Whether the invoice's payment day was already changed: the day of its last instalment (highest
// code) differs from the payment day its financing plan fixed. An invoice without a plan never was.
bool FechaPagoYaCambiadaCxc(db::Connection& c, const QString& tdo, qint64 cxc);

// The new due date of an instalment due on `vence` for payment day `dia` (1 to 31): that day in
// the same month when it is not before the old day, else in the following month; cut to the
// month's length (28 in February, also in leap years).
QDate NuevaFechaPagoCxc(const QDate& vence, int dia);

// Moves every pending instalment to the day, in one transaction; instalments whose date does not
// change are left alone. A user who is not an administrator is refused (Rechazo with
// kFechaPagoYaCambiada) when the invoice was already changed, checked inside the transaction.
// Returns how many rows changed.
int CambiarFechaPagoCxc(db::Connection& c, const QString& tdo, qint64 cxc, int dia, bool administrador);

// An administrator's change of one instalment's due date, with its log row, in one transaction.
void CambiarVencimientoCuotaCxc(db::Connection& c, const QString& tdo, qint64 cxc, int item,
                                const QDate& nueva);

// A payment day is a day of the month.
inline const QString kDiaPagoFueraDeRango = QStringLiteral("El dia de pago debe estar entre 1 y 31.");
inline const QString kFechaPagoYaCambiada =
    QStringLiteral("STOP!!! Esta factura ya fue cambiada de fecha de pago.");
inline const QString kFechaPagoSinBorrar =
    QStringLiteral("Error!!! No se puede borrar un registro desde esta pantalla.");
inline const QString kFechaPagoSinInsertar =
    QStringLiteral("Error!!! No se puede insertar un registro desde esta pantalla.");
