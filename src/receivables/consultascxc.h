#pragma once

// Small questions about a customer's receivable position that the receipt form, the notes, the
// collectors' batches and the statements ask before they let the user go on. Whether the
// customer has notes is HayNotasCliente of the core.

#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Connection;
}

// The latest payment date recorded on the customer's rows in the working company; with a
// document number above 0 only on that document (type, number, and the location, blank = the
// working one). Invalid when there is none.
QDate ObtenerFechaUltimoPago(db::Connection& c, const QString& clt, const QString& tdo = {},
                             const QString& loc = {}, qint64 numero = 0);
// The date as the receipt screens show it: "dd/mm/yy" when corto, else "dd/mm/yyyy".
QString TextoFechaUltimoPago(const QDate& fecha, bool corto);

// What the customer owes on invoices and charges (FT / D) in the company and location.
double ObtenerBalanceFacturasCliente(db::Connection& c, const QString& cia, const QString& loc,
                                     const QString& clt);

// A pending document of the customer, or a pending collector's batch with a line of his.
struct DocumentoPendienteCxc {
    QString tdo_codigo;
    qint64 numero = 0;  // cxc_codigo, or cre_codigo of a batch
};

// The customer's documents still pending (state "P") in the company and location.
QList<DocumentoPendienteCxc> DocumentosPendientesCliente(db::Connection& c, const QString& cia,
                                                         const QString& loc, const QString& clt);

// The collectors' batches still pending that carry a line of the customer.
QList<DocumentoPendienteCxc> RecibosCobradorPendientes(db::Connection& c, const QString& cia,
                                                       const QString& loc, const QString& clt);

// What documents not yet posted already apply to one row of the customer's debt (type, number,
// and instalment when pag is not blank) in the company and location: the lines of pending
// receivable documents and of pending collectors' batches, a credit type subtracting and any
// other adding. The document being entered (its type and number; blank type: none) is left out
// of both, since its own grid already counts its lines.
double AplicacionesPendientesCuota(db::Connection& c, const QString& cia, const QString& loc,
                                   const QString& tdo, qint64 cxc, const QString& pag,
                                   const QString& tdoEnCurso = {}, qint64 numeroEnCurso = 0);
