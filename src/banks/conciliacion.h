#pragma once

// Bank reconciliation of one account of the working company over a date range: the range's
// transactions by type (book side), the items still in transit at the end date, the statement
// balance the user types, and the difference. Saved open ("A") as often as needed, then closed
// ("C") with a snapshot of the transactions it covered. Reconciliations of an account follow each
// other: the next starts the day after the last one's end, from its book balance.

#include <optional>

#include <QDate>
#include <QString>

namespace db {
class Connection;
}

inline const QString kBcoConciliacionCerrada = QStringLiteral("Esta conciliación está cerrada.");
inline const QString kBcoConciliacionCambio = QStringLiteral(
    "Las transacciones de esta conciliación cambiaron. Grabe de nuevo antes de cerrar.");
inline const QString kBcoConciliacionNoBalanceada =
    QStringLiteral("Esta conciliación no esta balanceada. Por favor verifique.");
inline const QString kBcoConciliacionAbiertaAntes =
    QStringLiteral("Antes debe cerrar la conciliacion No.: ");
inline const QString kBcoConciliacionFaltaNumero =
    QStringLiteral("Debe especificar un numero de conciliacion.");
inline const QString kBcoConciliacionFaltaInicio =
    QStringLiteral("Debe especificar una fecha de inicio.");
inline const QString kBcoConciliacionInicioPosterior =
    QStringLiteral("La fecha de inicio no puede ser posterior a la fecha de fin.");

// The eight sums and the three computed balances. `conciliado` keeps its sign (book minus
// adjusted bank balance); the screen shows and the table stores its absolute value.
struct CifrasConciliacion {
    double depositos = 0, debitos = 0, cheques = 0, creditos = 0;          // the range's
    double depositosT = 0, debitosT = 0, chequesT = 0, creditosT = 0;  // in transit at the end
    double libro = 0;
    double conciliacion = 0;
    double conciliado = 0;
};

struct ConciliacionBanco {
    QString ban_codigo;
    QString cta_numero;
    qint64 con_codigo = 0;  // 0: not saved yet
    QDate fechaInicio;
    QDate fechaFin;
    double balanceInicial = 0;
    double balanceBanco = 0;  // the statement's, as typed
    CifrasConciliacion cifras;
    QString estado;  // "A", "C"; empty before the first save

    // The account's first reconciliation: it only states the opening balance.
    bool esApertura() const { return fechaInicio.isValid() && fechaInicio == fechaFin; }
};

// Where an account stands: its open reconciliation, or where the next one starts.
struct SituacionConciliacion {
    qint64 abierta = 0;           // number of the open reconciliation; 0 when none
    bool hayAnterior = false;     // some reconciliation exists (then the next is not an opening)
    QDate inicioSiguiente;        // day after the last one's end date
    double balanceAnterior = 0;   // last one's book balance, the next one's opening balance
    // No reconciliation but the open one: the one in hand is the account's first, whose start
    // the user gives.
    bool primera = true;
    QDate primeraTransaccion;     // the account's earliest transaction not rejected; invalid: none
};
SituacionConciliacion LeerSituacionConciliacion(db::Connection& c, const QString& ban_codigo,
                                                const QString& cta_numero);

// Where an account's first reconciliation ending at `fin` starts unless the user says
// otherwise: at the account's first transaction, so the range takes every transaction up to
// the end; the day before the end when that transaction is on the end date itself (a range of
// one day is an opening); the end date itself, an opening that only states the balance, when the
// account has no transaction by then.
QDate InicioPrimeraConciliacion(const QDate& primeraTransaccion, const QDate& fin);
// What a reconciliation over the range covers, as the screen says it.
QString CoberturaConciliacion(const QDate& inicio, const QDate& fin, bool primera);

// The saved reconciliation of the working company, as stored (no sign on the difference).
std::optional<ConciliacionBanco> CargarConciliacion(db::Connection& c, const QString& ban_codigo,
                                                    const QString& cta_numero, qint64 con_codigo);

// The sums and balances of today's data. Sums run rounded to cents after every amount;
// rejected transactions count nowhere. The debit effect "A" makes debits raise the book balance
// and counts "TRA" with the checks; any other value makes credits raise it and counts "TRA"
// with the debits. An opening reconciliation reads nothing.
CifrasConciliacion CalcularConciliacion(db::Connection& c, const ConciliacionBanco& x,
                                        const QString& efectoDebito);

// Saves the reconciliation open, in one transaction: the number drawn inside it when new, a
// lower open one or a closed one refused, the figures recomputed, the header written and every
// detail line replaced by the transactions in transit. Fills x's number, figures and state.
void GrabarConciliacion(db::Connection& c, ConciliacionBanco& x);

// Closes a saved open reconciliation in one transaction: refused when its figures no longer
// match today's data or, unless the bank parameters allow it, when it is not balanced; then the
// snapshot of the items in transit from before the range, the range's transactions and the
// earlier ones paid within it.
void CerrarConciliacion(db::Connection& c, const QString& ban_codigo, const QString& cta_numero,
                        qint64 con_codigo);
