#pragma once

// A receipt as its window hands it to a save, with the checks and the running balance that the
// receipt's save and the pre-receipt's queue both apply before writing.

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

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

// Whether a line carries money: capital, a collected charge or a discount.
bool LineaReciboConMonto(const LineaRecibo& l);

// Whether a line asks for a discount beyond the user's limits.
bool PideAutorizacion(const ReciboAGrabar& r);

// The balance of the whole document after each line, the lines of one document taken in order
// from what the document owes now.
void CalcularBalanceFactura(db::Connection& c, const QString& clt, QList<LineaRecibo>& lineas);
