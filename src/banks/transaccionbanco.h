#pragma once

// A bank transaction in hand (transfer, deposit, debit or credit note, and the checks that the
// check register enters the same way): the payable documents it pays, the accounting lines it
// proposes, and its save. The screens only lay these out; everything that decides or reads the
// database is here.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/context/errores.h"
#include "platform/db/row.h"

namespace db {
class Connection;
}

// Texts of the entry and its save.
inline const QString kBcoFaltaBanco = QStringLiteral("Debe especificar un banco.");
inline const QString kBcoFaltaCuenta = QStringLiteral("Debe especificar un número de cuenta.");
inline const QString kBcoFaltaFecha = QStringLiteral("Debe especificar una fecha.");
inline const QString kBcoFaltaMonto = QStringLiteral("Debe especificar un monto de cheque.");
inline const QString kBcoAfectarDocumentos =
    QStringLiteral("Debe afectar los documentos pendientes para este beneficiario.");
inline const QString kBcoFaltaMoneda = QStringLiteral("Debe especificar una Moneda.");
inline const QString kBcoFaltaTasa =
    QStringLiteral("Debe especificar una tasa de conversión para esta moneda.");
inline const QString kBcoMonedaNoDefinida = QStringLiteral("Moneda no definida.");
inline const QString kBcoLocalidadNoValida = QStringLiteral("Localidad no valida.");
inline const QString kBcoNoBalanceado =
    QStringLiteral("Debitos y Creditos no Balanceados en el detalle contable: Dif = ");
inline const QString kBcoCancelado =
    QStringLiteral("El Proceso ha sido cancelado debido al siguiente error: ");
inline const QString kBcoTerminado = QStringLiteral("Proceso terminado satisfactoriamente.");
inline const QString kBcoRechazada = QStringLiteral("Este transacción está rechazado.");
inline const QString kBcoPasadaMayor = QStringLiteral("Transaccion pasada al Mayor General...");
inline const QString kBcoActualizada = QStringLiteral("Este transacción está actualizado.");
inline const QString kBcoNoEncontrada =
    QStringLiteral("Transacción no encontrada. Por favor verifique.");
inline const QString kBcoCuentaOtraLocalidad =
    QStringLiteral("Esta cuenta no pertenece a esta localidad. Por favor verifíque.!");
inline const QString kBcoAplicadoMayor =
    QStringLiteral("Monto aplicado mayor que el balance pendiente.");
inline const QString kBcoDescuentoNoValido = QStringLiteral("Descuento no válido.");
inline const QString kBcoFaltaMontoDoc = QStringLiteral("Debe especificar un monto.");
inline const QString kBcoSinPendientes = QStringLiteral("No existen documentos pendientes.");
inline const QString kBcoDocNoEncontrado =
    QStringLiteral("Documento no encontrado. Por favor verifique.");
inline const QString kBcoNoAfectaCxp =
    QStringLiteral("Este documento no afecta CXP. Por favor verifique.");
inline const QString kBcoDocNoDefinido =
    QStringLiteral("Documento no definido para este Suplidor. Por favor verifique.");
inline const QString kBcoFaltaSuplidor = QStringLiteral("Debe especificar un suplidor.");
inline const QString kBcoFaltaTipo = QStringLiteral("Debe especificar un tipo.");
inline const QString kBcoTrsNoDefinida =
    QStringLiteral("Transacción no definida para este Suplidor. Por favor verifique.");
inline const QString kBcoFaltaNumeroDoc = QStringLiteral("Debe especificar un numero.");
inline const QString kBcoCuotaNoDefinida =
    QStringLiteral("Cuota o pagaré no definida para este documento. Por favor verifique.");
inline const QString kBcoNoAfectaPagare =
    QStringLiteral("Este tipo de documento no afecta pagaré. Por favor verifique.");
inline const QString kBcoReferenciaNoDefinida =
    QStringLiteral("Referencia no definida para este Suplidor. Por favor verifique.");
inline constexpr int kBcoLargoConcepto = 500;
inline const QString kBcoConceptoLargo =
    QStringLiteral("El concepto no puede tener más de 500 caracteres.");
inline const QString kBcoCuentaNoCatalogo = QStringLiteral("Cuenta no encontrada en el catalogo.");
// A bank account in another currency without a premium account: what its money is worth above
// its face value has nowhere to go. "La cuenta de banco B1-200 no tiene cuenta de prima..."
QString TextoSinCuentaPrima(const QString& cuentaBanco);
// A transaction whose currency is not its bank account's: the account's book counts its amount
// in the account's own currency.
QString TextoMonedaCuentaBanco(const QString& mon_transaccion, const QString& mon_cuenta);
// A supplier payment whose amount is not what its rows apply, and that is no advance.
// Shown when a stored transaction to post is opened with lines that did not carry its rows.
inline const QString kBcoLineasPropuestasDeNuevo = QStringLiteral(
    "El detalle contable no llevaba lo que saldan los documentos: se propuso de nuevo.");
inline const QString kBcoMontoDistintoAplicado =
    QStringLiteral("El monto debe ser igual a lo aplicado.");
// Lines that do not carry what the rows settle: "El detalle contable no lleva lo que saldan los
// documentos: la cuenta 2101 tiene 20,000.00 y los documentos 20,500.00."
QString TextoLineasDocumentosBanco(const QString& cat, double enLineas, double enDocumentos);
inline const QString kBcoCuentaNoDetalle = QStringLiteral("Esta Cuenta no es tipo detalle.");
inline const QString kBcoCentroNoEncontrado = QStringLiteral("Centro de costo no encontrado.");
inline const QString kBcoFichaNoEncontrada = QStringLiteral("Ficha no encontrada.");
inline const QString kBcoDebitoOCredito = QStringLiteral("Error al especificar debito o credito");
inline const QString kBcoPeriodoCerrado =
    QStringLiteral("Fecha no válida. Esta fecha corresponde a un período cerrado.");
inline const QString kBcoConceptoPago = QStringLiteral("Pago Factura(s) No.: ");
inline const QString kBcoFaltaNumeroTransaccion =
    QStringLiteral("Debe especificar un número de transacción.");

// The key of a bank transaction of the working company.
struct ClaveTransaccionBanco {
    QString ban_codigo;
    QString cta_numero;
    QString bat_tipo;
    qint64 bat_numero = 0;
};

// A refusal about one field of the screen, which takes the focus.
class RechazoCampoBanco : public Rechazo {
public:
    RechazoCampoBanco(const QString& campo, const QString& texto) : Rechazo(texto), campo_(campo) {}
    const QString& campo() const { return campo_; }

private:
    QString campo_;
};

// A payable document (or instalment) the transaction pays: a row of the documents grid.
struct DocumentoBanco {
    QString loc_codigo;
    QString tdo_codigo;
    qint64 cxp_codigo = 0;
    QString pag_codigo;
    QDate vence;
    QString referencia;
    double pendiente = 0;  // balance before this payment
    // What the whole document owes over all its instalments before this payment; below 0 not
    // read: the rows of the document in the list added up.
    double pendienteDocumento = -1;
    double aplicado = 0;
    double descuento = 0;
    double balance = 0;  // after this payment and discount
    QString mon_codigo;
    double mon_tasa = 0;  // the rate the payable was booked at (transacciones_cxp)
};

// An accounting line.
struct LineaContableBanco {
    QString loc_codigo;
    QString cat_codigo;
    QString cat_descripcion;
    QString cco_codigo;
    QString mtr_codigo;
    double debito = 0;
    double credito = 0;
    QString referencia;
    QString estado;  // as stored; empty for a line not stored yet
    bool vacia() const { return cat_codigo.trimmed().isEmpty() && debito == 0 && credito == 0; }
};

struct TransaccionBanco {
    QString cia_codigo;  // blank: the working company
    QString ban_codigo;
    QString cta_numero;
    QString bat_tipo;
    qint64 bat_numero = 0;  // 0: drawn at the save
    qint64 numero_formulario = 0;
    QDate fecha;
    QDate fecha_vence;
    QString beneficiario_codigo;  // supplier, or employee when nomina
    bool nomina = false;
    bool avance = false;
    QString beneficiario;
    double monto = 0;
    QString mon_codigo;
    double mon_tasa = 0;
    QString concepto;
    QString cdc_codigo;
    QString ccg_codigo;
    QString ncf;
    // The check register: the NCF type whose next number a new check takes at its save.
    QString ncf_codigo;
    qint64 sol_numero = 0;
    // The concept may be replaced by the references of the paid documents.
    bool indconcepto = true;
    QList<DocumentoBanco> documentos;
    QList<LineaContableBanco> contables;

    // As stored (after a load or a save).
    QString estado = QStringLiteral("P");
    bool entradaGenerada = false;  // a journal entry took it or one of its lines
    QDateTime fecha_add;           // registration audit of the header
    QString usr_codigo_add;
};

// ---- Reading ----

// The transaction of that key with its documents and lines, or none. Document rows show the
// stored balance after the payment and, as pending, that balance plus amount and discount.
std::optional<TransaccionBanco> CargarTransaccionBanco(db::Connection& c, const QString& cia_codigo,
                                                       const QString& ban_codigo,
                                                       const QString& cta_numero,
                                                       const QString& bat_tipo, qint64 bat_numero);

// What the screen reads of the bank parameters and the accounting parameters.
struct ParametrosBanco {
    bool existe = false;          // the company has a parametros_bco row
    bool validarNeto = false;     // par_validar_neto "S"
    QString efectoDebito = "D";   // bco_efecto_debito; "D" without a row
    bool conciliarSinBalancear = false;  // par_conciliar_mayor "S": a reconciliation may close unbalanced
    QString catEfectivo;
    QString catDescuentoCompras;
    QString catDiferencia;        // exchange differences
};
ParametrosBanco LeerParametrosBanco(db::Connection& c, const QString& cia_codigo);

// The account row the screen reads when the account is entered.
struct CuentaBanco {
    QString cta_descripcion;
    QString cat_codigo;
    QString cat_prima;
    QString loc_codigo;
    QString mon_codigo;
    QString cta_formato_impresion;  // as stored
    QString cta_chk_automaticos;    // "S": check numbers drawn at the save
};
std::optional<CuentaBanco> LeerCuentaBanco(db::Connection& c, const QString& cia_codigo,
                                           const QString& ban_codigo, const QString& cta_numero);

// The ledger account of the supplier's type; blank when none.
QString CuentaTipoSuplidor(db::Connection& c, const QString& cia_codigo, const QString& sup_codigo);

// Whether the date lies in a closed period of the location.
bool FechaEnPeriodoCerrado(db::Connection& c, const QString& cia_codigo, const QString& loc_codigo,
                           const QDate& fecha);

// ---- Proposed accounting lines ----

struct EntradaPropuesta {
    double monto = 0;
    QString bat_tipo;
    bool hayCuenta = false;       // an account is entered
    // The bank account holds another currency than the company's: its money is booked at face
    // value, the premium account holding what it is worth above it.
    bool monedaExtranjera = false;
    double tasa = 1;              // the transaction's rate: money that comes in is carried at it
    // The rate the account carries the foreign money it holds at (TasaLlevadaCuentaBanco), which
    // money that goes out takes; 0 when it holds none: the transaction's.
    double tasaLlevada = 0;
    QString cuentaBanco;          // "B1-200", named when its premium account is missing
    QString catBanco;             // ledger account of the bank account
    QString catPrimaCuenta;       // premium account of the bank account
    QString catDiferencia;        // exchange differences (parameters)
    QString catEfectivo;
    QString catDescuento;         // purchase discounts (parameters)
    QString catConcepto;          // of the debit/credit concept
    QString catSuplidor;          // of the supplier's type, transfers only
    QString efectoDebito;
    // The rows of a payment, with what they apply and discount, and the transaction's currency
    // they are taken into.
    QList<DocumentoBanco> documentos;
    QString mon_transaccion;
    // Check requests: what the supplier's retention lines withhold of what the rows apply, in the
    // transaction's currency (the check pays the rest).
    double retenido = 0;
    QString loc_codigo;           // the working location
    // The check register (and the check requests): with nothing applied yet the supplier's line
    // takes the amount, so the proposal balances; a transfer proposes 0.00 there.
    bool registroCheque = false;
};

struct PropuestaContable {
    double aplicado = 0;          // "Aplicado"
    double pendienteAplicar = 0;  // "Pendiente Aplicar"
    double pendienteContable = 0; // "Pendiente Aplicar" of the accounting tab
    bool propuesta = false;       // lines were proposed (false: the given ones stand)
    QList<LineaContableBanco> lineas;
};

// The lines the amount and the rows propose, in the company's currency. A payment debits the
// supplier with what the rows settle at the rates their documents were booked at, credits the bank
// with the amount at face value (and, for a foreign account, its premium account with what the
// money paid was carried at above it), the purchase discounts with the discounts at those rates,
// and books the rest of what the part applied was booked at against what paid it as an exchange
// difference; a deposit or note brings in or takes out the money's worth in pesos. Existing lines
// are never replaced: when any is given they come back unchanged. Throws Rechazo when a foreign
// account has no premium account, an exchange difference has no account, or a document of
// another currency no rate.
PropuestaContable ProponerLineasContables(const EntradaPropuesta& e,
                                          const QList<LineaContableBanco>& existentes);

// The proposal's inputs for a transaction as stored or typed: the bank and accounting parameters,
// the account's accounts and currency, the supplier's account (a supplier payment's), the rate the
// account carries its foreign money at before this transaction, the rows and the working location.
EntradaPropuesta EntradaPropuestaDe(db::Connection& c, const TransaccionBanco& t,
                                    bool registroCheque);

// The rate a foreign bank account carries the money it holds at, before a transaction: 1 + what
// its premium account holds for it (the lines of its transactions on it) over what it holds (its
// book), of all its transactions entered other than that one, whatever their dates, rejected ones
// left out; 0 when it holds none.
double TasaLlevadaCuentaBanco(db::Connection& c, const QString& cia_codigo,
                              const QString& ban_codigo, const QString& cta_numero,
                              const QString& bat_tipo, qint64 bat_numero);

// Whether the lines on screen are still the ones last proposed (none typed, changed or
// removed): the proposal may then follow the documents applied since.
bool LineasPropuestasSinCambio(const QList<LineaContableBanco>& enPantalla,
                               const QList<LineaContableBanco>& propuestas);

// What picking a pending document applies: its whole balance, or, when the user typed the
// transaction's amount, no more than what is left of it to apply (a partial payment), never
// below 0. `yaAplicado` is what the other rows apply, at the rate; `factor` converts the
// document's currency into the transaction's.
double AplicadoAlElegir(double pendiente, double montoTecleado, double yaAplicado, double factor);

// Debit and credit totals, each line rounded to cents, in cents.
struct TotalesContables {
    qint64 debito = 0;
    qint64 credito = 0;
};
TotalesContables TotalizarLineas(const QList<LineaContableBanco>& lineas);

// Shown when the lines carry the bank's ledger account on both sides (a move between two bank
// accounts of one ledger account): their net says nothing of the amount moved.
inline const QString kBcoCuentaBancoAmbosLados = QStringLiteral(
    "La cuenta contable del banco está al débito y al crédito en el detalle contable: se conserva "
    "el monto digitado.");

// What the lines move on the bank account: the net of the lines on its ledger account
// (|debits - credits|, each line to the cent). None when no line with an amount uses it; none
// either, with ambosLados, when it stands on both sides, so the typed amount stands.
struct MontoCuentaBanco {
    std::optional<double> monto;
    bool ambosLados = false;
};
MontoCuentaBanco MontoLineasCuentaBanco(const QList<LineaContableBanco>& lineas,
                                        const QString& catBanco);

// ---- Documents applied ----

// How a document's amounts are taken into the transaction's currency: into the base currency at
// the document's own rate (what the document was booked at), and out of it at the transaction's
// rate. A document in the transaction's currency (or with none given, or a transaction with none
// yet) is taken as it is. Throws "Debe especificar una tasa de conversión para esta moneda." when
// either rate is missing.
struct CambioDocumentoBanco {
    bool misma = true;
    double tasaDocumento = 1;    // into the base currency
    double tasaTransaccion = 1;  // out of it
    // What one unit of the document's currency is worth in the transaction's.
    double factor() const { return misma ? 1.0 : tasaDocumento / tasaTransaccion; }
};
CambioDocumentoBanco CambioDocumento(const DocumentoBanco& d, const QString& mon_transaccion,
                                     double tasa);

// A row that applies or discounts something: a discount alone takes its debt down too, so such a
// row is stored and posted.
bool DocumentoConMonto(const DocumentoBanco& d);
// The document row a bank row pays ("loc|type|number|instalment"): rows of one document follow
// each other.
QString ClaveDocumentoBanco(const DocumentoBanco& d);
// A stored row of bancos_transacciones_detalle, read with the rate its payable was booked at
// (cxp_tasa): its balance before the payment the stored one plus what it applied and discounted.
DocumentoBanco DocumentoDeLineaBanco(const db::Row& f);

// What the rows of a payment settle, valued as the books hold their documents: each row at the
// rate its document was booked at (the company's currency at 1; a document of no currency as the
// transaction's), what it settles (applied and discount) worth what its document's value goes
// down by (cambio::SaldosDocumentos: from what the whole document owes over all its instalments,
// rows of one document one after the other). Rows that apply and discount nothing are left out. Throws kBcoFaltaTasa for a foreign
// document without its rate.
struct ValorDocumentosBanco {
    bool hayFilas = false;     // a row applies or discounts something
    bool otraMoneda = false;   // a row's document is in another currency than the transaction's
    double aplicado = 0;       // what the rows apply, in the transaction's currency, unrounded
    double saldado = 0;        // pesos: what the rows settle was booked at
    double descuento = 0;      // pesos: the discounts at the rates their documents were booked at
    // Each row's applied amount in the transaction's currency (0 for a row left out), in order.
    QList<double> aplicadoFila;
};
ValorDocumentosBanco ValorarDocumentosBanco(const QList<DocumentoBanco>& documentos,
                                            const QString& mon_transaccion, double tasa);

// The rows as the books hold their documents now: each row's balance before it, its document's
// currency and rate, read again (rows of one document one after the other); a row whose document
// is gone keeps what it had.
QList<DocumentoBanco> DocumentosActuales(db::Connection& c, const QString& cia_codigo,
                                         const QList<DocumentoBanco>& documentos);

// The accounts a supplier's payables are booked on: his type's and his own, those set.
QStringList CuentasSuplidorBanco(db::Connection& c, const QString& cia_codigo,
                                 const QString& sup_codigo);

// Whether the lines carry what the rows settle: the lines on the supplier's accounts come to what
// the rows settle was booked at, those on the purchase-discount account to the discounts. Empty
// when they do (or when nothing is applied, or the lines are empty); the refusal otherwise.
QString VerificarLineasDocumentosBanco(const ValorDocumentosBanco& v,
                                       const QList<LineaContableBanco>& lineas,
                                       const QStringList& catSuplidor, const QString& catDescuento);

// A column of the payable a document line pays, as a subquery for a select over the line's
// table under the alias b (bancos_transacciones_detalle, solicitud_cheques_detalle). The column
// is the caller's fixed name, never input.
QString ColumnaPagableDeLinea(const QString& columna);

// "Aplicado": the applied amounts in the transaction's currency, to the cent
// (ValorarDocumentosBanco).
double SumaAplicada(const QList<DocumentoBanco>& documentos, const QString& mon_transaccion,
                    double tasa);
// Recomputes the row's balance; throws "Monto aplicado mayor que el balance pendiente." when the
// applied amount, or "Descuento no válido." when amount plus discount, passes the pending balance.
void VerificarAplicacion(DocumentoBanco& d, bool cambioDescuento);

// Column checks of the documents grid.
void VerificarTipoDocumentoBanco(db::Connection& c, const QString& cia_codigo,
                                 const QString& tdo_codigo, const QString& sup_codigo);
std::optional<DocumentoBanco> BuscarDocumentoSuplidor(db::Connection& c, const QString& cia_codigo,
                                                      const QString& sup_codigo,
                                                      const QString& loc_codigo,
                                                      const QString& tdo_codigo, qint64 cxp_codigo,
                                                      const QString& pag_codigo = {});
std::optional<DocumentoBanco> BuscarReferenciaSuplidor(db::Connection& c, const QString& cia_codigo,
                                                       const QString& sup_codigo,
                                                       const QString& loc_codigo,
                                                       const QString& referencia,
                                                       const QString& pag_codigo = {});

// The supplier's posted documents of debit types at the location with what is still pending
// after the rows of the grid; throws "No existen documentos pendientes." when the supplier has
// none at all. With todasLocalidades the documents of every location of the company, a grid row
// counting only against the document of its own location.
QList<DocumentoBanco> DocumentosPendientesSuplidor(db::Connection& c, const QString& cia_codigo,
                                                   const QString& loc_codigo,
                                                   const QString& sup_codigo,
                                                   const QList<DocumentoBanco>& enGrilla,
                                                   bool todasLocalidades = false);

// Checks of an accounting line's cells: the account (returns its name), cost centre, vehicle.
QString VerificarCuentaLinea(db::Connection& c, const QString& cia_codigo, const QString& cat_codigo);
void VerificarCentroCostoLinea(db::Connection& c, const QString& cia_codigo,
                               const QString& cco_codigo);
void VerificarFichaLinea(db::Connection& c, const QString& cia_codigo, const QString& mtr_codigo);

// ---- Save ----

// Writes a transaction, its documents and its accounting lines in one transaction. The checks
// run first and write nothing; the number, when blank, is drawn late; a failure rolls back
// everything, the drawn number included, and leaves bat_numero 0 again.
class GrabadorTransaccionBanco {
public:
    enum class Paso { Numero, Encabezado, Documentos, Concepto, Contables, Final };
    // Told after each step inside the transaction; a throw fails the save there (tests).
    std::function<void(Paso)> trasPaso;
    // The check register: a blank number is drawn only when the account numbers its checks
    // (automatica "S"); a new check takes its NCF, its check-form number and the process log,
    // a stored one keeps its NCF, form number and registration audit.
    bool registroCheques = false;
    QString automatica = QStringLiteral("S");

    // Checks that write nothing; throws RechazoCampoBanco (or Rechazo) with the text.
    void verificar(db::Connection& c, const TransaccionBanco& t);
    // Checks, then writes. A refused check shows its text; a failed write shows the cancellation
    // message with the reason. True when written.
    bool grabar(db::Connection& c, TransaccionBanco& t);

    // Checks, then writes inside the caller's transaction (other modules that pay through the
    // bank tables and mark their own rows in the same transaction). Shows nothing: throws
    // RechazoCampoBanco (or Rechazo) for a refused check and db::Error for a failed write.
    void escribirEnCurso(db::Connection& c, TransaccionBanco& t);

    const QString& error() const { return error_; }
    const QString& campoError() const { return campo_; }
    bool numeroTomado() const { return numeroTomado_; }

private:
    void escribir(db::Connection& c, TransaccionBanco& t, const QString& cia);
    QString error_;
    QString campo_;
    bool numeroTomado_ = false;
};

// The location's default bank account and deposit concept (localidades_parametros).
struct DefectosLocalidadBanco {
    bool existe = false;
    QString ban_codigo;
    QString cta_numero;
    QString concepto;
};
DefectosLocalidadBanco LeerDefectosLocalidadBanco(db::Connection& c, const QString& cia_codigo,
                                                  const QString& loc_codigo);
// The bank's check-form sequence ("B", "C" or anything else).
QString SecuenciaFormularioBanco(db::Connection& c, const QString& cia_codigo,
                                 const QString& ban_codigo);
// The name of a ledger account; empty when none.
QString NombreCuentaContableBanco(db::Connection& c, const QString& cia_codigo,
                                  const QString& cat_codigo);
