#pragma once

// A receivable document typed by hand (advances and charges, receipts applied to documents,
// other income, debit and credit notes, bounced cheques): the checks of its application lines,
// the accounting lines proposed for it, and its save with the cash-desk line and, for types that
// do not wait for the posting screen, its posting. Working company and location.

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "core/documents/documento.h"
#include "receivables/contablerecibo.h"
#include "receivables/grabarrecibo.h"
#include "receivables/transaccionescxc.h"

namespace db {
class Connection;
}

// One application line: the row it names and what this document does to it.
struct AplicacionDocumentoCxc {
    QString tdo;
    qint64 cxc = 0;
    QString pag;
    QDate vence;
    double pendiente = 0;      // the named row's balance when chosen
    double cargo = 0;
    double descuento = 0;
    double aplicado = 0;
    double balanceActual = 0;  // its balance after this document
};

// One accounting line as the grid shows it.
struct LineaContableCxc {
    QString cat;
    QString descripcion;
    QString cco;
    double debito = 0;
    double credito = 0;
};

// ---- Accounting lines ----

// What the proposal is computed from.
struct DatosContablesDocumentoCxc {
    QString tipo;            // tdo_tipo of the document
    bool credito = false;    // the document's type is a credit
    double neto = 0;         // "Neto Aplicar"
    double aplicado = 0;     // A: over the lines with an amount applied
    double descuento = 0;    // D
    double cargo = 0;        // C
    bool aplicaACredito = false;  // F: such a line names a document of a credit type
    // Lines whose discount came off their charge (CargoPerdonadoLineaCxc) settle their amount
    // alone: descuentoConCargo is their part of D, cargoPerdonado what their charges absorb of it.
    double descuentoConCargo = 0;
    double cargoPerdonado = 0;
    // A document in another currency, or with a line on a document of another currency than its
    // own (a line typed in that document's currency): its rate, and in pesos what the rows its
    // lines settle (or a debit note raises) were booked at, each document at its own rate
    // (PesosRegistradosCxc). None: every amount as it stands, in the company's currency.
    double tasa = 1;
    std::optional<double> registrado;
};

// The lines proposed for a document or a note, in order (account and amounts; no description).
// A credit document debits its type's account with the net and the discounts granted, and
// credits the customer's receivable (cash, when it applies to a credit document) with what its
// lines settle and the charges collected as other income; an advance, charge or other income
// debits cash; a debit document debits the customer. Nothing when the net is 0 or less or the
// document type has no account. An account left blank in the parameters stays blank on its
// line, so the save refuses the entry as unbalanced instead of writing half of it.
// In another currency (registrado set) the receivable moves by the face (each line in its
// document's currency) on the customer's account and what the rows were booked at over it on the
// type's premium account; the type's, discount and charge lines take their pesos at the
// document's rate; what is left between the two is an exchange difference (cat_diferencia_prima).
QList<LineaContableCxc> ProponerContableDocumentoCxc(const CuentasRecibo& k,
                                                      const DatosContablesDocumentoCxc& d);

// The sums of the lines given (every one counts), by the line rule of the document's type, with
// F read from the types of the documents the lines name.
// A foreign currency `mon` (blank: the company's), or a line on a document of another currency,
// adds the rate and what the lines' rows were booked at.
DatosContablesDocumentoCxc DatosContables(db::Connection& c, const TipoDocumentoCxc& tipo,
                                          double neto,
                                          const QList<AplicacionDocumentoCxc>& lineas,
                                          const QString& mon = {}, double tasa = 1);

// The proposal for the document, over its lines with an amount applied, with each account's
// description; nothing for a type without its own entry.
QList<LineaContableCxc> ProponerContableDocumentoCxc(db::Connection& c,
                                                      const TipoDocumentoCxc& tipo,
                                                      const QString& clt, double neto,
                                                      const QList<AplicacionDocumentoCxc>& lineas,
                                                      const QString& mon = {}, double tasa = 1);

// The rows written for the grid: one per line with an account, in order (the save numbers
// them 1, 2 ...). Throws Rechazo with kContableDescuadrado when their debits and credits differ.
QList<CamposFila> FilasContablesCxc(const QList<LineaContableCxc>& lineas, const QDate& fecha);

// The stored accounting lines of a document with their accounts' descriptions.
QList<LineaContableCxc> LeerContableDocumentoCxc(db::Connection& c, const QString& tdo,
                                                 qint64 cxc);

// ---- The document ----

// What the form holds.
struct DocumentoCxcAGrabar {
    TipoDocumentoCxc tipo;
    qint64 numero = 0;  // 0: the next number of the type, drawn by the save
    QDate fecha;
    QDate vence;
    QString referencia;
    QString clt;
    QString cltNombre;
    QString cob;
    QString concepto;
    QString caj;
    QString turno;  // of the cash desk
    bool ncfActivo = false;  // the type issues an NCF: "NCF" holds the NCF type to draw from
    QString ncf;
    QString mon;
    double tasa = 1;
    double neto = 0;
    QList<AplicacionDocumentoCxc> lineas;
    QList<LineaContableCxc> contables;  // the grid; proposed by the save when it holds no account

    // Set by the save: the posting's report of over-applied documents, and whether it posted.
    QString sobreaplicado;
    bool actualizado = false;

    // Kinds that apply nothing: their whole net counts as applied and they keep no lines.
    bool sinLineas() const { return tipo.tipo == "FT" || tipo.tipo == "OI"; }
    // "Aplicado": the net for advances, charges and other income, else what the lines add by the
    // line rule of the type (AplicadoDocumentoLineaCxc).
    double aplicado() const;
};

// Where a refused check sends the cursor.
enum class CampoDocumentoCxc { Tipo, Vence, Ncf, Fecha, Cliente, Cobrador, Moneda, Caja, Neto, Numero };
struct RechazoDocumentoCxc {
    QString mensaje;
    CampoDocumentoCxc campo = CampoDocumentoCxc::Neto;
};

// The checks that write nothing, in the order the user meets them; nullopt when the document
// may be saved.
std::optional<RechazoDocumentoCxc> VerificarDocumentoCxc(const DocumentoCxcAGrabar& d);

inline const QString kDocumentoCxcCancelado =
    QStringLiteral("El Proceso ha sido cancelado. Por favor verifique\n\n");
inline const QString kDocumentoCxcTerminado = QStringLiteral("Proceso terminado satisfactoriamente.");
inline const QString kTransaccionActualizada = QStringLiteral("Transacción actualizada.");
inline const QString kTransaccionRechazada = QStringLiteral("Transacción Rechazada.");
inline const QString kAplicadoMayorNeto =
    QStringLiteral("El monto aplicado es mayor al neto a aplicar.");

// Saves the document pending in one transaction: number (drawn last), header (its NCF drawn on
// creation), application lines, cash-desk line, accounting lines (proposed first when the grid
// holds none) and, when the type does not wait for the posting screen, its posting. A failure
// rolls everything back and shows kDocumentoCxcCancelado with the reason; a line on a document
// of another currency than the document's is refused first (OtraMonedaDocumentoCxc), its lines
// coming off their rows as they stand. Call VerificarDocumentoCxc first.
bool GrabarDocumentoCxc(db::Connection& c, DocumentoCxcAGrabar& d);

// A saved document as the form shows it again.
struct DocumentoCxcLeido {
    DocumentoCxcAGrabar doc;
    QString estado;
    QString ncf;  // cxc_ncf
};
// The document of the working company and location; nullopt when there is none. The lines show
// the named rows' open balances as "Pendiente"; the document's amounts are recomputed from them.
std::optional<DocumentoCxcLeido> LeerDocumentoCxc(db::Connection& c, const QString& tdo, qint64 cxc);

// ---- Application grid ----
// The checks of a cell as it is left, each giving the refusal or an empty text. Working company
// and location; clt is the document's customer.

// Column "Tipo": a receivable type other than a return, of which the customer owes rows.
QString ValidarTipoAplicacionCxc(db::Connection& c, const QString& tdo, const QString& clt);
// Column "Número": the customer's document of that type and number.
QString ValidarNumeroAplicacionCxc(db::Connection& c, const QString& tdo, const QString& numero,
                                   const QString& clt);

// An instalment named in column "Pagaré".
struct CuotaAplicacionCxc {
    QDate vence;
    double balance = 0;
};
// Column "Pagaré": for a receipt, the earlier instalments of the document must be covered by
// the other rows (otras: the grid without this row; the initial-payment parts CIN and INP may go
// ahead); then the instalment must exist in any location, belong to a type with instalments and
// still owe at least 0.05. Fills cuota when accepted.
QString ValidarCuotaAplicacionCxc(db::Connection& c, bool recibo, const QString& tdo, qint64 cxc,
                                  const QString& pag, const QList<AplicacionDocumentoCxc>& otras,
                                  CuotaAplicacionCxc& cuota);

// Column "Aplicado": the net must be set, and a credit document may not apply more than the
// row owes.
QString ValidarAplicadoCxc(bool credito, double neto, double aplicado, double pendiente);
// The named row's balance after the line, by the line rule of the document's type.
double BalanceActualAplicacionCxc(const TipoDocumentoCxc& tipo, const AplicacionDocumentoCxc& l);

// ---- Printing ----

// The document with company, location, collector, customer and type, and (with lineas) one row
// per application line; empty when it does not exist.
QList<db::Row> LeerDocumentoCxcImprimir(db::Connection& c, const QString& tdo, qint64 cxc, bool lineas);
// What the customer still owes: the balances of his posted debit documents and charges, less
// what his pending credit documents apply and plus what his pending debit documents add.
double BalancePendienteCxc(db::Connection& c, const QString& clt);
