#pragma once

// The accounting lines of one inventory entry (a purchase reception) built from its article
// lines for the journal generation: per article account the gross cost as a debit, the tax paid
// as a debit, the net cost credited to the supplier (or to the document type's account when the
// type does not affect payables) and the discount credited to the purchase-discount account.
// Stored in transacciones_inv_contable.

#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Connection;
}

struct LineaDetalleInventario {
    QString cat_codigo;
    QString descripcion;
    QString cco_codigo;
    double debito = 0;
    double credito = 0;
};

struct DetalleInventario {
    QDate fecha;
    // Posted and none of its lines in a journal entry: only then may the lines be stored.
    bool grabable = false;
    QList<LineaDetalleInventario> lineas;
    double debito = 0;
    double credito = 0;
};

// The lines of the working company's and location's transaction. Throws db::Error with
// "No se encontraron registros." when it has no article lines, "No se encuentra cuenta de
// inventario." when an article has no account and the ledger parameters none either, and a
// refusal for a document type that is not an entry.
DetalleInventario ArmarDetalleInventario(db::Connection& c, const QString& tdo_codigo,
                                         qint64 tri_codigo);

inline const QString kDescuadreDetalleInventario =
    QStringLiteral("Debitos y Creditos no Balanceados en el detalle contable.");

// Stores the lines as items 1..n of the transaction (existing items keep their state, new ones
// are pending "P") and deletes the items above n, in one transaction. Refused, with nothing
// written, when the transaction is no longer posted or is already in a journal entry, and with
// kDescuadreDetalleInventario when the lines' debits and credits differ in cents. Throws
// db::Error "Error al grabar registro. Por favor verifique." on any other failure.
void GrabarDetalleInventario(db::Connection& c, const QString& tdo_codigo, qint64 tri_codigo,
                             const QDate& fecha, const QList<LineaDetalleInventario>& lineas);
