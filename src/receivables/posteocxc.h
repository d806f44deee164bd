#pragma once

// Posting of a pending receivable document: its application lines move the balances of the rows
// they name, receipts set the last-payment dates, and the document and its lines become posted.
// Runs inside the caller's transaction and opens none; the caller commits or rolls back.

#include <QString>
#include <QStringList>

namespace db {
class Connection;
class Query;
}
struct TipoDocumentoCxc;

inline const QString kDocumentoNoEncontrado =
    QStringLiteral("Documento no encontrado. Por favor verifique.");
inline const QString kNoSePuedeActualizarCxc =
    QStringLiteral("No se puede actualizar esta transacción. Por favor verifique.");

// The refusal when an application line names a row that does not exist (pag blank: no
// instalment named).
QString TextoReferenciaNoEncontrada(const QString& tdo, qint64 cxc, const QString& pag);

// The report of application lines that take more than the named rows owe, by document number.
QString TextoSobreaplicado(const QStringList& documentos);

// Opens q, a select from transacciones_cxc, on the row an application line settles (working
// company and location): the document's instalment pag, or without one its first row other than
// the initial payment (a code stored null included); locked for the caller's transaction.
void AbrirFilaAfectadaCxc(db::Query& q, const QString& tdo, qint64 cxc, const QString& pag);

// What one application line adds to a note's total ("Aplicado"), and for a debit document what
// the customer's account is charged with for it: with a charge, the amount plus the charge less the
// discount; without one, the amount alone.
double AplicadoLineaCxc(double monto, double cargo, double descuento);

// The one rule of a line, from the window to the ledger, by the kind of the document that holds
// it. A receipt's discount lowers what the named row owes and its charge is collected whole; on
// any other document (notes above all) a discount on a line with a charge comes off the charge.

// What the line adds to the document's "Aplicado", and so to its net: for a receipt the amount
// plus the charge; for any other document AplicadoLineaCxc.
double AplicadoDocumentoLineaCxc(const TipoDocumentoCxc& tipo, double monto, double cargo,
                                 double descuento);

// What the line moves the named row by, always positive (a credit type takes it off): for a
// debit type what it charges the customer's account (AplicadoLineaCxc); for a credit type its
// amount plus its discount, or its amount alone when the discount came off a charge. The
// window's balance after, the entry's receivable and the posting all take this figure.
double SaldadoLineaCxc(const TipoDocumentoCxc& tipo, double monto, double cargo, double descuento);

// The part of a credit line's discount that came off its charge (at most the charge): the entry
// books it neither as discount nor as charge income. 0 on a receipt's line and on a debit type's.
double CargoPerdonadoLineaCxc(const TipoDocumentoCxc& tipo, double cargo, double descuento);

// What posting moves the named row by for one application line: capital plus interest paid for
// a financing company when the line carries them, else SaldadoLineaCxc. Unposting takes back
// exactly this.
double MontoSaldadoLineaCxc(const TipoDocumentoCxc& tipo, double monto, double cargo, double descuento,
                            double capital, double interes);

// The named row's balance after the line: what it owed less (credit) or plus (debit) what the
// line moves it by; what it owed while the line applies nothing.
double BalanceActualLineaCxc(const TipoDocumentoCxc& tipo, double pendiente, double monto, double cargo,
                             double descuento);

// Posts document (tdo, cxc) of the working company and location. Returns the report of
// over-applied rows ("El monto aplicado es mayor que el balance pendiente para las siguientes
// facturas: 12, 15"), empty when none went below -0.5; over-application is not a failure.
// Throws Rechazo when the type is unknown, when the document is not pending here (then after
// telling the user which one; for every kind, so a document posted or rejected meanwhile by
// another workstation is never posted again), when a document with application lines has no
// lines, or when a line names a row that does not exist (nothing is written then).
//
// The header is read under a row lock while it is pending, so two workstations posting the same
// document apply it once; each referenced balance moves by an increment on its locked row, so two
// documents settling one instalment both count. A receipt never moves a last-payment date
// backwards: a back-dated receipt posted after a later one keeps the later date. The running
// balances of the document's customer and of the named rows' customers are brought to their
// open rows (core/saldoscliente.h).
QString ActualizarTransaccionCxc(db::Connection& c, const QString& tdo, qint64 cxc);
