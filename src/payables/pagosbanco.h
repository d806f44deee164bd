#pragma once

// What a bank payment does to payables: the payment document of each location its lines pay,
// their application lines and the balances they lower, and a supplier advance's document; and
// the undoing of all that. Banks decide what is paid; these routines write payables' rows,
// inside the caller's transaction, in the company of the working context.

#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Connection;
}

// "Error!!! El monto aplicado es mayor al balance de la factura: " + type-number.
inline const QString kCxpAplicadoMayorFactura =
    QStringLiteral("Error!!! El monto aplicado es mayor al balance de la factura: ");

// One line of the bank transaction: the document (and instalment) of its location it pays.
struct LineaPagoBanco {
    int item = 0;  // btd_item, kept as the application line's item
    QString loc_codigo;
    QString tdo_referencia;
    qint64 cxp_referencia = 0;
    QString pag_referencia;  // instalment; blank: the document's first row
    double monto = 0;  // in the document's currency
    double descuento = 0;
    double montoPago = 0;  // the amount in the payment's currency, what its document adds up
};

struct PagoBanco {
    // The transaction; every document written carries it.
    QString ban_codigo;
    QString cta_numero;
    QString bat_tipo;
    qint64 bat_numero = 0;
    QString sup_codigo;
    QDate fecha;
    QString concepto;
    QString mon_codigo;
    double mon_tasa = 0;
    // Payment documents' type; for an advance the advance type.
    QString tdo_pago;
    // A supplier advance leaves its own document of montoAvance in loc_codigo, and its payment
    // documents keep their amounts open.
    bool avance = false;
    double montoAvance = 0;
    QString loc_codigo;  // where the advance document goes
    QList<LineaPagoBanco> lineas;
};

// Writes the advance document (when one), then per location of the lines, in the order of
// their first line, the payment document numbered from that location's sequence (numbers a
// document already holds are skipped), its application lines, and lowers each named row by
// amount + discount. A row left below -0.5 refuses the whole (RechazoProceso with
// kCxpAplicadoMayorFactura). The working location is the same afterwards, also on a failure.
void EscribirPagoBanco(db::Connection& c, const PagoBanco& p);

// Undoes EscribirPagoBanco: raises each named row again by amount + discount, and annuls ("R")
// the documents that carry the transaction (bank, account, type, number) and are still posted,
// with their application lines. Returns how many documents were annulled.
int AnularPagoBanco(db::Connection& c, const PagoBanco& p);
