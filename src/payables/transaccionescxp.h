#pragma once

// The payable transaction: charges, debit and credit notes, payments from a cash desk and
// reclassifications of supplier debt, typed on one screen. What the screen reads to check its
// fields and lines, what it computes (the ITBIS in the net amount, the proposed accounting
// lines, the reclassification instalments), and the save with its cash-desk movement and the
// posting some types ask for on save. Working company and location throughout.

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "core/documents/documento.h"
#include "platform/db/row.h"

namespace db {
class Connection;
}

// The document type as the screen uses it.
struct TipoTransaccionCxp {
    QString tdo_codigo;
    QString descripcion;
    QString tdo_tipo;    // kind: "CO" a charge
    QString debcre;      // tdo_debito_credito: "D" raises the debt, "C" lowers it
    bool afectaCxp = false;
    bool emiteNcf = false;  // tdo_ind_ncf
    QString ncf_codigo;     // the NCF type it issues
    bool reclasificacion = false;
    bool secuenciaAuto = true;
    bool cuadreCaja = false;  // enters the cash count
    bool actualizarAlGrabar = false;  // tdo_autorizar: posted on save
    bool afectaPagares = false;
    QString cat_codigo;  // the type's own account

    bool cargo() const { return tdo_tipo == "CO"; }
    bool credito() const { return debcre == "C"; }
};
std::optional<TipoTransaccionCxp> LeerTipoTransaccionCxp(db::Connection& c,
                                                         const QString& tdo_codigo);

// The supplier as the screen and its amounts use it.
struct SuplidorTransaccionCxp {
    QString sup_codigo;
    QString nombre;
    QString direccion;
    QString telefono;
    QString tsu_codigo;
    QString cat_codigo;
    bool itbis = false;    // sup_ind_itbis
    bool informal = false; // sup_ind_informal
};
std::optional<SuplidorTransaccionCxp> LeerSuplidorTransaccionCxp(db::Connection& c,
                                                                 const QString& sup_codigo);

// The currency of a supplier type: nullopt when the type does not exist, an empty text when it
// names none.
std::optional<QString> MonedaTipoSuplidor(db::Connection& c, const QString& tsu_codigo);

// An account of the company's accounting parameters (parametros_con), by its column (a fixed
// name of the caller's, never input); empty when unset.
QString CuentaParametroContable(db::Connection& c, const QString& columna);
// The account of ITBIS paid of the company's accounting parameters; empty when unset.
QString CuentaItbisPagado(db::Connection& c);
// The exchange-difference account of the accounting parameters ("Diferencia Prima"); empty when
// unset.
QString CuentaDiferenciaCambio(db::Connection& c);

// ---- Amounts ----

// The ITBIS a net amount holds: only for a charge of a supplier that pays ITBIS, at the
// company's rate; the same amount is withheld from an informal supplier.
struct ItbisTransaccionCxp {
    bool calculado = false;  // false: the ITBIS edits keep what they hold
    double itbis = 0;
    bool retenido = false;
};
ItbisTransaccionCxp CalcularItbisTransaccionCxp(const TipoTransaccionCxp& tipo,
                                                const SuplidorTransaccionCxp& suplidor,
                                                double neto, double tasaItbis);

struct TransaccionCxp;

struct LineaContableCxp {
    QString cat_codigo;
    QString cco_codigo;
    double debito = 0;
    double credito = 0;
};
// The accounting lines proposed for a net amount: a debit type debits its own account with the
// net less the ITBIS and the ITBIS-paid account with the ITBIS (charges only), and credits the
// supplier's account with the net; a credit type debits the supplier's account and credits its
// own; a credit type that pays from a cash desk (tdo_ind_cuadre_caja) credits the desk's account
// (catCaja) when it has one. An account not set leaves its line out. Amounts are in the
// document's currency and the lines in the company's: each at the rate, to the cent, the
// supplier's line the net at the rate and the largest of the others taking the rest. A document
// that applies to others gives pesosSuplidor, what its lines move the supplier's account by (what
// the documents were booked at for the part applied, ValorarAplicacionesCxp): the supplier's line
// takes it, and what it differs from the net at the rate goes to catDiferencia.
QList<LineaContableCxp> ProponerContablesCxp(const TipoTransaccionCxp& tipo,
                                             const QString& catSuplidor,
                                             const QString& catItbisPagado, double neto,
                                             double itbis, double tasa = 1,
                                             const QString& catCaja = {},
                                             std::optional<double> pesosSuplidor = std::nullopt,
                                             const QString& catDiferencia = {});

// An account typed on an accounting line: empty when it may carry amounts (its description in
// descripcion), otherwise the refusal.
QString ValidarCuentaLineaCxp(db::Connection& c, const QString& cat_codigo, QString& descripcion);
bool ExisteCentroCostoCxp(db::Connection& c, const QString& cco_codigo);
// An accounting line carries either a debit or a credit.
inline const QString kDebitoOCredito = QStringLiteral("Error al especificar debito o credito");
bool LineaContableValida(double debito, double credito);

// What a document's application lines take of it and move in the books. Each line is typed in
// the currency of the document it applies to and taken into the document's own at the rate that
// document was booked at (a document in the same currency as it is); the supplier's account moves
// by what each document, over all its instalments, was worth before less after
// (cambio::Aplicaciones), lines on one document one after the other. A document of another
// currency without its rate refuses, naming it (cambio::TextoDocumentoSinTasa).
struct ValorAplicacionesCxp {
    double aplicado = 0;   // in the document's currency, unrounded
    double pesos = 0;      // what the supplier's account moves by, in pesos (always above 0)
    QList<double> enDocumento;  // each line in the document's currency
};
ValorAplicacionesCxp ValorarAplicacionesCxp(db::Connection& c, const TransaccionCxp& t);
// The lines ProponerContablesCxp proposes for the document as typed: its type, its supplier's
// account, the accounting parameters, the desk it pays from and what its lines apply.
QList<LineaContableCxp> ProponerContablesTransaccionCxp(db::Connection& c, const TransaccionCxp& t);

// One instalment of a reclassification.
struct CuotaReclasificacionCxp {
    QString factura;
    QDate fecha;
    QString numero;  // "1", "2" ...
    QDate vence;
    double monto = 0;
};
// n instalments of the net (MontosCuotas: each the net / n to the cent, the last one taking the
// rest), due 30, 60 ... days after the date.
QList<CuotaReclasificacionCxp> CuotasReclasificacionCxp(const QString& referencia,
                                                        const QDate& fecha, double neto, int n);

// ---- Application lines ----

// A payable row a line refers to, or a row of the supplier's open documents.
struct ReferenciaCxp {
    QString tdo_codigo;
    qint64 cxp_codigo = 0;
    QString pag_codigo;
    QDate vence;
    QString referencia;
    double balance = 0;
    QString ncf;
};

// The supplier's documents still owed: a balance of a cent or more, of debit types that affect
// payables.
QList<ReferenciaCxp> DocumentosPendientesCxp(db::Connection& c, const QString& sup_codigo);

// The referenced type typed in a line: empty when usable, else the refusal.
QString ValidarTipoReferenciaCxp(db::Connection& c, const QString& tdo_codigo);
// The document of the supplier in the working location, its lowest row (the one a posting
// moves when no instalment is named); nullopt when it is not there.
std::optional<ReferenciaCxp> LeerDocumentoReferenciaCxp(db::Connection& c,
                                                        const QString& tdo_codigo,
                                                        qint64 cxp_codigo,
                                                        const QString& sup_codigo);
// An instalment of a document in any location of the company, with whether its type affects
// promissory notes; nullopt when it is not there.
struct CuotaReferenciaCxp {
    ReferenciaCxp fila;
    bool afectaPagares = false;
};
std::optional<CuotaReferenciaCxp> LeerCuotaReferenciaCxp(db::Connection& c,
                                                         const QString& tdo_codigo,
                                                         qint64 cxp_codigo,
                                                         const QString& pag_codigo);

// The checks of the application grid's columns, each giving the refusal or an empty text.
inline const QString kCxpTransaccionNoDefinida =
    QStringLiteral("Transacción no definida para este Suplidor. Por favor verifique.");
inline const QString kCxpSinBalance =
    QStringLiteral("Este documento no tiene balance pendiente.");
inline const QString kCxpMontoAplicadoNoValido =
    QStringLiteral("Error !!! Monto aplicado no válido.");
// A referenced document for a document of that debit or credit nature.
QString ValidarDocumentoReferenciaCxp(const std::optional<ReferenciaCxp>& r, bool credito);
// The save: lines applying more than the net amount together.
inline const QString kCxpAplicadoMayorNeto =
    QStringLiteral("El monto aplicado es mayor al neto a aplicar.");
// An amount applied against the document's net amount.
bool MontoAplicadoValido(double aplicado, double neto);

// ---- The document ----

struct AplicacionTransaccionCxp {
    QString tdo_referencia;
    qint64 cxp_referencia = 0;
    QString pag_referencia;
    QString referencia;
    double pendiente = 0;
    double monto = 0;
    double balance_actual = 0;
    QString ncf;
};
struct DesgloseTransaccionCxp {
    QString descripcion;
    double cantidad = 0;
    double costo = 0;
    double subtotal = 0;
};

// What the screen holds.
struct TransaccionCxp {
    QString tdo_codigo;
    qint64 numero = 0;  // 0: a new document numbered by the save
    QString estado = "P";  // of the loaded document
    QDate fecha;
    QDate vence;
    QString sup_codigo;
    QString concepto;
    QString referencia;
    QString mon_codigo;
    double mon_tasa = 0;
    QString ncf;
    QString ccg_codigo;
    QString caj_codigo;
    double neto = 0;
    double aplicado = 0;  // a charge: what "Aplicado" shows; other kinds: the sum of the lines
    double itbis = 0;
    double itbis_retenido = 0;
    int cantidadCuotas = 0;
    QList<AplicacionTransaccionCxp> lineas;
    QList<CuotaReclasificacionCxp> reclasificacion;
    QList<LineaContableCxp> contables;
    QList<DesgloseTransaccionCxp> desglose;
};

// Where a refused check sends the cursor.
enum class CampoTransaccionCxp {
    Tipo, Fecha, Suplidor, Vence, Referencia, Moneda, Tasa, Caja, Neto, Lineas, Numero, Cuotas,
    Contables
};
struct RechazoTransaccionCxp {
    QString mensaje;
    CampoTransaccionCxp campo = CampoTransaccionCxp::Lineas;
};

// The checks before the save writes anything, in the order the user meets them. A
// reclassification's instalments (those typed when "Cantidad Cuotas" is above zero, else the
// stored ones) must add up to its applied total in cents, else kCxpCuotasDiferentes: the debt
// it settles is the debt it makes. The accounting lines are in the company's currency: the
// lines on the supplier's account (a credit of a debit type, a debit of a credit type) must
// come to the net at the document's rate in cents (MensajeLineaSuplidorCxp), so a document in
// dollars never owes the supplier its dollars as pesos. A document other than a charge applies
// its net and no more: a line below zero or above the net is refused as its cell refuses it
// (kCxpMontoAplicadoNoValido), lines passing the net together with kCxpAplicadoMayorNeto.
std::optional<RechazoTransaccionCxp> VerificarTransaccionCxp(db::Connection& c,
                                                            const TransaccionCxp& t);

// "La línea del suplidor en el detalle contable (1,234.57) difiere del neto a la tasa
// (72,509.38)."
QString MensajeLineaSuplidorCxp(double linea, double netoALaTasa);

inline const QString kCxpProcesoCancelado =
    QStringLiteral("Proceso cancelado debido al siguiente mensaje: ");
inline const QString kCxpNoBalanceado =
    QStringLiteral("Debitos y Creditos no Balanceados en el detalle contable.");

struct ResultadoGrabarCxp {
    bool ok = false;
    bool actualizado = false;  // posted on save
    QString error;
    std::optional<RechazoTransaccionCxp> rechazo;  // a check before the save refused it
};

// Saves the document in one transaction: the header row (item 1), the application lines,
// reclassification instalments, accounting lines and breakdown each rewritten from item 1, the
// cash-desk movement of types that enter the cash count, and the posting of types posted on
// save. Draws the number when numero is 0 and the NCF when the document is new and its type
// issues one; on success numero and ncf hold them. Any failure leaves nothing written and the
// number as it was, shows the cancellation text with the reason and returns it. trasPaso is
// told after each step (tests).
ResultadoGrabarCxp GrabarTransaccionCxp(
    db::Connection& c, TransaccionCxp& t,
    const std::function<void(GrabadorDocumento::Paso)>& trasPaso = {});

// ---- A stored document ----

struct TransaccionCxpGuardada {
    TransaccionCxp t;
    QString tipoTexto;  // the type's description
    QString estado;
    double montoOriginal = 0;
    double balance = 0;
    bool entradaGenerada = false;  // cxp_entrada_generada "S"
    bool contableGenerado = false;  // the first accounting line is summarised ("G")
    double balanceDocumento = 0;    // shown as "Pendiente" of each line when loaded
    // Posted, and a payment or note reached it (CxpConAplicaciones): a save would rewrite what
    // they moved.
    bool conAplicaciones = false;

    // Saving is allowed: not rejected, not posted with something applied, no journal entry.
    bool modificable() const;
};
// The stored document of the type and number; nullopt when it is not there (a document other
// than a charge counts only with its application lines).
std::optional<TransaccionCxpGuardada> LeerTransaccionCxp(db::Connection& c,
                                                         const QString& tdo_codigo,
                                                         qint64 numero);

// ---- Printing ----

// The document with its company, location, supplier and type; a document other than a charge
// joined with its application lines (one row per line). Empty when it is not there.
QList<db::Row> LeerTransaccionCxpImprimir(db::Connection& c, const QString& tdo_codigo,
                                          qint64 numero, bool conLineas);
// The document joined with its accounting lines and each account's description, in line order.
QList<db::Row> LeerContablesCxpImprimir(db::Connection& c, const QString& tdo_codigo,
                                        qint64 numero);
