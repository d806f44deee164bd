#pragma once

// Debit and credit notes of a customer (and the return of an initial payment, a note of the
// type the invoicing parameters name): the rows of its documents grid and their checks, the
// balance list and the automatic distribution of the net amount, the accounting lines it
// proposes, its checks and its save (NCF, cash-desk line, posting when its type does not wait),
// its reading back and what its printed forms need. Working company and location.

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "core/documents/documento.h"
#include "receivables/contablerecibo.h"
#include "receivables/documentocxc.h"
#include "receivables/transaccionescxc.h"

namespace db {
class Connection;
}

// One row of the documents grid: the referenced row, what the note does to it, and the NCF of
// the invoice behind it.
struct LineaNotaCxc : AplicacionDocumentoCxc {
    QString referencia;  // cxc_referencia of the referenced row (the balance list's column 9)
    QString ncf;         // fac_ncf
    // Nothing typed on the row.
    bool vacia() const { return tdo.trimmed().isEmpty() && cxc == 0 && pag.trimmed().isEmpty(); }
};

// ---- Amounts of the grid ----

// What the referenced row still has open for this note: its balance, plus what pending
// documents other than this note (tdoNota, numNota; blank type: none) apply to it, less (credit
// note) or plus (debit note) what the other rows of this grid already take from the same row.
double DisponibleNotaCxc(db::Connection& c, const QString& tdo, qint64 cxc, const QString& pag,
                         double balance, const QString& tdoNota, qint64 numNota, bool credito,
                         const QList<LineaNotaCxc>& grid);

// "Aplicado": per row, applied + charge − discount when the row carries a charge, else applied.
double AplicadoNotaCxc(const QList<LineaNotaCxc>& lineas);

// The referenced row's balance after the line ("Balance Actual"), by the line rule of the note's
// type (BalanceActualAplicacionCxc).
double BalanceActualNotaCxc(const TipoDocumentoCxc& tipo, const LineaNotaCxc& l);

// Two rows naming the same type, number and instalment; empty rows are no duplicates.
bool HayDuplicadoNotaCxc(const QList<LineaNotaCxc>& lineas);

// ---- Balance list and distribution ----

// Which side of the customer's rows a list holds: both (the list to pick from by hand), what he
// owes (debit types) or what he paid in advance (credit types).
enum class LadoListaNotaCxc { Ambos, Debito, Credito };

// The customer's open rows (FT kind, balance above 0.05, not rejected) of the side asked for in
// the location, ordered by type, number and instalment, each with what remains open for this
// note (above 0.05 only): pendiente and balanceActual hold it, cargo and aplicado 0.
QList<LineaNotaCxc> ListaBalanceNotaCxc(db::Connection& c, const QString& clt,
                                         const QString& tdoNota, qint64 numNota, bool credito,
                                         const QList<LineaNotaCxc>& grid,
                                         LadoListaNotaCxc lado = LadoListaNotaCxc::Ambos);

// The list the automatic distribution spreads over: the customer's advances for the return of
// an initial payment (the invoicing parameters' type), his debit rows for every other note; of
// those, the rows in the note's currency `mon` (blank: the company's) alone.
QList<LineaNotaCxc> ListaDistribucionNotaCxc(db::Connection& c, const QString& clt,
                                              const QString& tdoNota, qint64 numNota, bool credito,
                                              const QString& mon = {});

// The lines of the amount spread over the list in order, each taking the smaller of what remains
// and what the row has open; the balance after moves down (credit) or up (debit).
QList<LineaNotaCxc> DistribuirNotaCxc(const QList<LineaNotaCxc>& lista, double monto, bool credito);

inline const QString kNotaCxcDetalleNoVacio = QStringLiteral(
    "No se puede distribuir el monto debido a que el detalle no está en blanco.");
inline const QString kNotaCxcSinPendientes = QStringLiteral("No existen documentos pendientes.");

// ---- Cell checks (empty text: accepted) ----

// Column "Tipo": a receivable type, no sales return; for a credit note the customer must owe.
QString ValidarTipoLineaNotaCxc(db::Connection& c, const QString& tdo, const QString& clt, bool credito);
// Column "Número": the customer's document of that type and number; ncf gets its invoice's NCF
// and balance its first row's balance.
QString ValidarNumeroLineaNotaCxc(db::Connection& c, const QString& tdo, const QString& numero,
                                  const QString& clt, QString* ncf = nullptr, double* balance = nullptr);

// What the instalment check found.
struct PagareNotaCxc {
    QDate vence;
    double balance = 0;         // cxc_balance
    double pendienteAplicar = 0;  // pending applications of other documents (credit notes)
    QString ncf;
    bool conPagare = false;     // an instalment was named and found
};
// Column "Pagaré": required when the referenced type carries instalments; the instalment must
// exist; for a credit note (or a receipt) it must still owe, and the earlier instalments of the
// same document must be covered first (by the other rows of this grid naming that document).
QString ValidarPagareLineaNotaCxc(db::Connection& c, const TipoDocumentoCxc& nota, qint64 numNota,
                                  const LineaNotaCxc& linea, const QList<LineaNotaCxc>& otras,
                                  PagareNotaCxc& r);

// Column "Aplicado": the net must be set, and a credit note may not take more than the row
// has open with its charge (a cent of rounding allowed).
QString ValidarAplicadoLineaNotaCxc(bool credito, double neto, const LineaNotaCxc& l);

// ---- Accounting lines ----

// The lines a note proposes (ProponerContableDocumentoCxc) from its type's and the parameters'
// accounts, with the accounts' descriptions; nothing for a type without its own entry or a net
// of 0. The sums cover every grid row that names a type.
QList<LineaContableCxc> ProponerContableNotaCxc(db::Connection& c, const TipoDocumentoCxc& tipo,
                                                const QString& clt, double neto,
                                                const QList<LineaNotaCxc>& lineas,
                                                const QString& mon = {}, double tasa = 1);

// ---- The note ----

struct NotaCxcAGrabar {
    TipoDocumentoCxc tipo;
    qint64 numero = 0;  // 0: drawn by the save
    QString estado;     // of the note loaded ("A": posted, only its accounting lines change)
    QDate fecha;
    QDate vence;
    QString referencia;
    QString clt;
    QString cltNombre;
    QString cob;
    QString ven;
    QString concepto;
    QString caj;
    QString turno;
    QString fpa;             // payment form of the cash-desk line
    bool ncfActivo = false;  // the NCF edit is enabled: it holds the NCF type to draw from
    QString ncf;
    QString mon;
    double tasa = 1;
    double neto = 0;
    QList<LineaNotaCxc> lineas;
    QList<LineaContableCxc> contables;

    // Set by the save.
    QString sobreaplicado;
    bool actualizado = false;

    bool sinLineas() const { return tipo.tipo == "FT" || tipo.tipo == "OI"; }
};

// A row of the grid names a document of the note's currency or of another one. Each line is typed
// in its document's currency: one of another currency than the note's is taken into the note's at
// the rate its document was booked at (ValorarPartesCxc), so US$ 1.70 of a dollar invoice booked
// at 58.7325 takes RD$ 99.85 of a peso note.

// "Aplicado" in the note's currency: the net for advances, charges and income; else each line of
// the note's currency as AplicadoNotaCxc adds it and each of another currency at its document's
// booked rate. Throws Rechazo naming a document of another currency with no rate.
double AplicadoNotaCxc(db::Connection& c, const NotaCxcAGrabar& d);
// Why a line of another currency than the note's is refused: it names a credit document (what an
// advance gives back is money of its own currency) or carries a charge or a discount. nullopt:
// every line may be taken at its document's booked rate.
std::optional<QString> VerificarMonedaLineasNotaCxc(db::Connection& c, const NotaCxcAGrabar& d);
inline QString TextoOtraMonedaNotaCxc(const QString& tdo, qint64 cxc, const QString& mon)
{
    return QStringLiteral("El documento %1-%2 está en %3: aplíquelo con una nota en %3.")
        .arg(tdo.trimmed())
        .arg(cxc)
        .arg(mon.trimmed());
}
inline QString TextoCargoOtraMonedaNotaCxc(const QString& tdo, qint64 cxc, const QString& mon)
{
    return QStringLiteral("El documento %1-%2 está en %3: desde una nota en otra moneda se le "
                          "aplica solo un monto, sin cargo ni descuento.")
        .arg(tdo.trimmed())
        .arg(cxc)
        .arg(mon.trimmed());
}

enum class CampoNotaCxc { Ninguno, Tipo, Vence, Fecha, Cliente, Cobrador, Vendedor, Caja, Ncf, Moneda, Numero };
struct RechazoNotaCxc {
    QString mensaje;
    CampoNotaCxc campo = CampoNotaCxc::Ninguno;
};
// The header checks, before the accounting lines are generated (locIndNcf: the location issues
// NCF).
std::optional<RechazoNotaCxc> VerificarCabeceraNotaCxc(const NotaCxcAGrabar& d, bool locIndNcf);
// The amount checks that follow, the lines of another currency first.
std::optional<RechazoNotaCxc> VerificarMontosNotaCxc(db::Connection& c, const NotaCxcAGrabar& d);

inline const QString kNotaCxcCancelada = QStringLiteral("Proceso cancelado debido al siguiente mensaje: ");
inline const QString kNotaCxcTerminada = QStringLiteral("Proceso terminado satisfactoriamente.");
inline const QString kNotaCxcDuplicada = QStringLiteral("STOP!!! Hay registros duplicados en este documento.");

// Saves the note in one transaction: number (drawn last), header with its NCF on creation,
// lines, cash-desk line, accounting lines, process log and, when its type does not wait, its
// posting. A posted note loaded again (estado "A") only has its accounting lines rewritten.
// Failure rolls everything back and shows kNotaCxcCancelada with the reason.
bool GrabarNotaCxc(db::Connection& c, NotaCxcAGrabar& d, bool locIndNcf);

struct NotaCxcLeida {
    NotaCxcAGrabar nota;
    bool impresa = false;
    bool entradaGenerada = false;
    QString ncf;
};
// The note of the working company and location; nullopt when there is none. Each line shows the
// referenced row's open amount for this note (balance and other pending documents).
std::optional<NotaCxcLeida> LeerNotaCxc(db::Connection& c, const QString& tdo, qint64 cxc);

// The customer's pending document that stops a new note, if any: the first pending document or
// collector's batch of his in the location, unless its number is the note's on screen.
bool ClienteConPendientesNotaCxc(db::Connection& c, const QString& clt, const QString& numeroEnPantalla);
// Whether the customer has an active note ("Notas Activas").
bool ClienteConNotasActivasNotaCxc(db::Connection& c, const QString& clt);

// ---- Printing ----

// The note's rows for its report: header columns (with type's print format and authorisation to
// print) and, with lineas, one row per line whose "pendiente_referencia" is the amount open for
// the note as the form shows it.
QList<db::Row> LeerNotaCxcImprimir(db::Connection& c, const QString& tdo, qint64 cxc, bool lineas);
// "Balance Pendiente:" of the customer: posted debt plus what pending notes and receipts add or
// take; a result above 0 and below 500.00 prints as 0.
double BalancePendienteNotaCxc(db::Connection& c, const QString& clt);
// Marks the note printed.
void MarcarNotaCxcImpresa(db::Connection& c, const QString& tdo, qint64 cxc);
// The process-log request asking for the note to be posted before printing.
QString TextoSolicitudActualizacionNotaCxc(const QString& usr, const QDate& fecha, const QString& clt,
                                           const QString& nombre, const QString& aplicado,
                                           const QString& concepto);
