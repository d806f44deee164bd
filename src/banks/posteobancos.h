#pragma once

// Posting of bank transactions, its reversal, rejection, the recovery of rejected or void ones
// and the transit/paid flag. Posting is the bank's only effect outside its own tables: a
// supplier payment becomes payable documents (payables' own writers do it), a payroll loan
// check raises the employee's loan. Each transaction is claimed by its state inside the
// transaction that changes it, so two workstations never post or reverse it twice.

#include <QDate>
#include <QList>
#include <QString>

#include "banks/transaccionbanco.h"
#include "platform/db/row.h"

namespace db {
class Connection;
}

inline const QString kBcoFaltaCuentaBusqueda = QStringLiteral("Debe especificar una cuenta.");
inline const QString kBcoFaltaCuentaBanco = QStringLiteral("Debe especificar una cuenta de banco.");
inline const QString kBcoCuentaNoLocalidad =
    QStringLiteral("Esta cuenta no pertenece a esta localidad.");
// The row of the bank parameters ("Parámetros de Banco", where "Pago Cheques" is set) is missing.
inline const QString kBcoSinParametrosBanco =
    QStringLiteral("Debe definir los Parámetros de Banco (Bancos, Parámetros).");
inline const QString kBcoSinPagoCheques =
    QStringLiteral("Debe definir el documento de pago con cheques.");
inline const QString kBcoTipoDocumentoNoValido = QStringLiteral("Tipo de documento no valido.");
inline const QString kBcoNoEstaNula = QStringLiteral("Esta transacción no está Nula");
inline const QString kBcoNoCambiarEstado =
    QStringLiteral("No se puede cambiar el estado de esta transaccion.");

// The search of the posting and reversal screens: bank and account required, the rest only
// when given. Numbers and dates are typed text; one that is not a number or a date is refused
// before the search.
struct CriterioTransaccionesBanco {
    QString ban_codigo;
    QString cta_numero;
    QString bat_tipo;
    QString sup_codigo;
    QString beneficiario;
    QString numeroDesde;
    QString numeroHasta;
    QString fechaDesde;
    QString fechaHasta;
};

// Pending transactions, one row per payable line (a transaction without lines gives one row
// with the line columns null), ordered by type, number and line.
QList<db::Row> BuscarTransaccionesBancoPendientes(db::Connection& c,
                                                  const CriterioTransaccionesBanco& k);
// Posted transactions that may still be reversed: none of their accounting lines taken by a
// journal entry, the transaction not journalised. Rows as above.
QList<db::Row> BuscarTransaccionesBancoReversibles(db::Connection& c,
                                                   const CriterioTransaccionesBanco& k);

// The bank parameters posting needs; the text that refuses, or empty.
QString VerificarParametrosPosteoBanco(db::Connection& c);

// Checks the payable lines against the documents of their locations, as they are now: a line
// naming no document refuses with the first text, one applying more than the balance + 0.10
// with the second (RechazoProceso; nothing is written).
void VerificarLineasTransaccionBanco(db::Connection& c, const ClaveTransaccionBanco& k);

// Posts one pending transaction in a transaction of its own: payable documents for a supplier
// payment, the loan for a payroll check, and "A" on the transaction and its lines. False when
// it was no longer pending (nothing written). Throws on a refusal or failure, all rolled back.
bool ActualizarTransaccionBanco(db::Connection& c, const ClaveTransaccionBanco& k);

// Rejects the pending ones among the given transactions ("R" on them, their lines and
// accounting lines), all in one transaction.
void RechazarTransaccionesBanco(db::Connection& c, const QList<ClaveTransaccionBanco>& ks);

// Reverses one posted transaction in a transaction of its own: the payable documents posting
// wrote are annulled and the balances they lowered given back, a loan is lowered again, "P" on
// the transaction, lines and accounting lines, and the process log. False when it was no
// longer posted; a journalised one is refused.
bool DesactualizarTransaccionBanco(db::Connection& c, const ClaveTransaccionBanco& k);

// ---- Recovery ----

struct TransaccionNula {
    QDate fecha;
    double monto = 0;
    QString sup_codigo;
    QString beneficiario;
};
// The rejected or void transaction of that key; refused with "Esta transacción no está Nula"
// when there is none.
TransaccionNula LeerTransaccionNula(db::Connection& c, const ClaveTransaccionBanco& k);
// Back to pending: the transaction, its lines and accounting lines, only while it is rejected
// or void (refused as above otherwise). One transaction.
void RecuperarTransaccionBanco(db::Connection& c, const ClaveTransaccionBanco& k);

// ---- Transit or paid ----

struct CriterioEstadoBanco {
    QString ban_codigo;
    QString cta_numero;
    QString bat_tipo;
    QString numeroDesde;
    QString numeroHasta;
    QString fechaDesde;
    QString fechaHasta;
    QString estado;  // "T", "P" or blank for both
};
// Transactions of the type that are not rejected.
QList<db::Row> BuscarEstadosTransaccionesBanco(db::Connection& c, const CriterioEstadoBanco& k);

// The flag as typed: "t"/"T" transit, "p"/"P" paid, anything else transit.
QString NormalizarEstadoTransito(const QString& texto);
// Whether the transaction lies in a closed reconciliation of its account.
bool EnConciliacionCerrada(db::Connection& c, const ClaveTransaccionBanco& k);

struct EstadoTransaccionBanco {
    ClaveTransaccionBanco clave;
    QString estado;  // "T" or "P"
    QDate fechaPago;  // invalid: the stored date stays
};
// Writes every row's flag and paid date in one transaction.
void GrabarEstadosTransaccionesBanco(db::Connection& c, const QList<EstadoTransaccionBanco>& filas);
