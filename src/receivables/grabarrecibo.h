#pragma once

// Saving a receipt of income: checked, numbered and stored pending with its lines, the late
// charges it leaves uncollected and its cash-desk line, in one transaction. The balances of the
// documents it pays move only when it is posted.

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "core/documents/documento.h"
#include "receivables/contablerecibo.h"
#include "receivables/formaspagorecibo.h"
#include "receivables/recibo_reglas.h"
#include "receivables/transaccionescxc.h"

namespace db {
class Connection;
}

struct ReciboAGrabar {
    TipoDocumentoCxc tipo;
    qint64 numero = 0;  // 0: the next free number of the type
    QDate fecha;
    QDate fechaVence;
    QString referencia;
    QString clt;
    QString cltNombre;
    QString cob;
    QString ven;
    QString caj;
    QString turno;  // of the cash desk
    QString concepto;
    QString mon;
    double tasa = 1;
    double neto = 0;       // the receipt's amount
    double aplicado = 0;   // capital + charges applied
    double pendienteAplicar = 0;
    QList<LineaRecibo> lineas;  // receipts (RI) only
    bool relacionado = false;   // the customer's group is a related party
    // "Por factura": the one document the receipt pays (blank / 0: all the customer's).
    QString tdoFactura;
    qint64 cxcFactura = 0;
    QList<FormaPagoRecibo> formasPago;  // types that present a payment breakdown
    QList<LineaContableRecibo> contables;  // set by the save for types with their own entry
    // The queued pre-receipt this receipt collects (blank / 0: none): the same save closes it
    // and the new receipt is credited to the user who prepared it.
    QString tdoCola;
    qint64 cxcCola = 0;
};

// Where a refused check sends the cursor.
enum class CampoRecibo {
    Tipo, Fecha, Cliente, Cobrador, Vendedor, Caja, Moneda, Numero, Lineas, FechaVence, Concepto
};
struct RechazoRecibo {
    QString mensaje;
    CampoRecibo campo = CampoRecibo::Lineas;
};

// The checks that write nothing, in the order the user meets them; nullopt when the receipt may
// be saved. A line that asks for a discount authorisation does not refuse it (the caller asks).
std::optional<RechazoRecibo> VerificarRecibo(const ReciboAGrabar& r);

// Whether a line asks for a discount beyond the user's limits.
bool PideAutorizacion(const ReciboAGrabar& r);

// The balance of the whole document after each line, the lines of one document taken in order
// from what the document owes now.
void CalcularBalanceFactura(db::Connection& c, const QString& clt, QList<LineaRecibo>& lineas);

inline const QString kContableDescuadrado =
    QStringLiteral("Debitos y Creditos no Balanceados en el detalle contable.");
inline const QString kReciboCancelado =
    QStringLiteral("El Proceso cancelado. Revise el siguiente mensaje: ");

// Saves the receipt (see the header comment); on success numero holds its number and true is
// returned. A failure rolls everything back and shows kReciboCancelado with the reason.
bool GrabarRecibo(db::Connection& c, const ParametrosRecibo& p, ReciboAGrabar& r);

// The receipt's accounting lines (see contablerecibo.h); throws Rechazo when they do not
// balance.
QList<LineaContableRecibo> ContableRecibo(db::Connection& c, const ReciboAGrabar& r);
// Those lines as the receipt's rows of transacciones_cxc_contable, pending, on its date.
QList<CamposFila> FilasContablesRecibo(const QList<LineaContableRecibo>& lineas, const QDate& fecha);

// Rewrites the receipt's uncollected late charges: one row per overdue instalment still carrying
// a charge after the receipt's lines (of the one document with "Por factura"), numbered from 1; rows of an earlier save beyond are
// deleted. Inside the caller's transaction.
void GrabarMoraNoCobrada(db::Connection& c, const ParametrosRecibo& p, const ReciboAGrabar& r,
                         const QDate& hoy);
