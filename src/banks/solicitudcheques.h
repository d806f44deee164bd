#pragma once

// Check requests: payment orders of a bank account waiting for approval, numbered from the
// company's counter "SCK". The request screen and payroll both write them through
// EscribirSolicitudCheque; the approval turns a pending request into a pending check of the bank
// tables, or rejects it. Nothing here shows anything: refusals are Rechazo with the user's text.

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "banks/transaccionbanco.h"
#include "platform/db/row.h"

namespace db {
class Connection;
}

inline const QString kSckAprobada = QStringLiteral("Esta Solicitud de Cheque fue Aprobada.");
inline const QString kSckRechazada = QStringLiteral("Esta Solicitud de Cheque fue Rechazada.");
inline const QString kSckNoBalanceado =
    QStringLiteral("Debitos y Creditos no Balanceados en el detalle contable.");
inline const QString kSckFaltaLocalidad = QStringLiteral("Debe especificar una localidad.");
inline const QString kSckAplicadoMayor =
    QStringLiteral("Error: El monto aplicado no debe ser mayor que el monto del cheque.");
inline const QString kSckChequeOtraSolicitud =
    QStringLiteral("Este cheque pertenece a otra solicitud.");
inline const QString kSckLocalidadNoValida =
    QStringLiteral("Localidad actual no válida. Esta solicitud de cheque pertenece a: ");
inline const QString kSckYaExiste =
    QStringLiteral("La solicitud actual ya existe en el sistema de bancos.");
inline const QString kSckChequeExiste =
    QStringLiteral("Este número de cheque ya existe en esta cuenta.");
inline const QString kSckBancoNoEncontrado =
    QStringLiteral("Banco no encontrado. Por favor verifique.");
inline const QString kSckFaltaCuentaBusqueda = QStringLiteral("Debe especificar una cuenta.");
inline const QString kSckMontoDistintoBanco = QStringLiteral(
    "El monto del cheque debe ser igual al de la cuenta del banco en el detalle contable.");

// The key of a request of the working company (the type is always "CHK").
struct ClaveSolicitudCheque {
    QString ban_codigo;
    QString cta_numero;
    qint64 bat_numero = 0;
};

struct SolicitudCheque {
    QString ban_codigo;
    QString cta_numero;
    qint64 bat_numero = 0;  // 0: drawn from "SCK" by the writer
    QString loc_codigo;     // as stored; a new request takes the writer's location
    qint64 chk_numero = 0;  // check number typed by the requester; 0 none
    QDate fecha;
    QDate fecha_vence;      // invalid: none
    bool nomina = false;    // the beneficiary code is an employee's
    bool avance = false;
    QString beneficiario_codigo;
    QString beneficiario;
    double monto = 0;
    QString concepto;
    QString mon_codigo;
    double mon_tasa = 1;
    QString ncf_codigo;
    QList<DocumentoBanco> documentos;
    QList<LineaContableBanco> contables;

    // As stored (after a load or a write).
    QString estado = QStringLiteral("P");
};

// ---- Writing ----

// Writes the request, its documents and accounting lines inside the caller's transaction and
// returns its number. A blank number draws the next "SCK" value (the counter row is created when
// missing). A new request is stored at loc_codigo, and so is every accounting line given without
// a location; a stored request keeps its location. Documents with an applied amount and
// accounting lines with an amount are numbered 1, 2, ... in order; lines left from an earlier
// write are deleted. All states 'P'. Refuses (Rechazo, nothing written by it) a request that is
// no longer pending, unbalanced lines (compared in cents), a line without a known account, a
// document without location.
qint64 EscribirSolicitudCheque(db::Connection& c, SolicitudCheque& s, const QString& loc_codigo);

// The screen's save: the checks of the entry (bank, account, date, amount, documents, applied
// total against the amount plus the retention lines, lines as the writer wants them, the amount
// equal to the bank line), then the writer in one transaction. A refusal shows its text; a
// failure shows the cancellation text with the reason and gives the drawn number back. True
// when written.
class GrabadorSolicitudCheque {
public:
    // Checks that write nothing; throws RechazoCampoBanco.
    void verificar(db::Connection& c, const SolicitudCheque& s);
    bool grabar(db::Connection& c, SolicitudCheque& s, const QString& loc_codigo);
    // Runs inside the transaction after the writer (tests make the save fail there).
    std::function<void()> trasEscribir;

    const QString& error() const { return error_; }
    const QString& campoError() const { return campo_; }

private:
    QString error_;
    QString campo_;
};

// ---- Reading ----

std::optional<SolicitudCheque> CargarSolicitudCheque(db::Connection& c,
                                                     const ClaveSolicitudCheque& k);

// Whether another request of the account that is not rejected carries that check number.
bool ChequeDeOtraSolicitud(db::Connection& c, const QString& ban_codigo,
                           const QString& cta_numero, qint64 chk_numero, qint64 bat_numero);

// The documents grid's checks. A document type must exist and affect payables; an instalment
// is a document of a type that affects promissory notes. Each throws Rechazo with the text.
inline const QString kSckFaltaTipoDocumento = QStringLiteral("Debe especificar un tipo de documento.");
void VerificarTipoDocumentoSolicitud(db::Connection& c, const QString& tdo_codigo);
DocumentoBanco VerificarCuotaSolicitud(db::Connection& c, const QString& loc_codigo,
                                       const QString& tdo_codigo, qint64 cxp_codigo,
                                       const QString& pag_codigo);

// ---- Proposed accounting lines ----

struct EntradaPropuestaSolicitud {
    // The check's own lines, as a check of the register proposes them: the amount, the rows, the
    // bank account's and the parameters' accounts, the supplier's account (empty for no supplier).
    EntradaPropuesta banco;
    QString catItbisRetenido;
    QString catRetencion;    // the supplier's retention account
    bool informal = false;
    bool conItbis = false;
    double retencion = 0;  // R, percent
    double tasaItbis = 0;  // percent
};
// The lines the amount and the rows propose (ProponerLineasContables of the check, then what an
// informal supplier's payment withholds, RetencionesSolicitud of what the rows apply); lines
// already given are never replaced (returned unchanged). The bank line takes the check amount,
// which for an informal supplier is the applied amount less what is withheld, so the lines
// balance.
QList<LineaContableBanco> ProponerLineasSolicitud(const EntradaPropuestaSolicitud& e,
                                                  const QList<LineaContableBanco>& existentes);
// The proposal's inputs for a request as typed: those of its check (EntradaPropuestaDe), the
// supplier's own liability account (else his type's) and what he withholds.
EntradaPropuestaSolicitud EntradaPropuestaSolicitudDe(db::Connection& c, const SolicitudCheque& s);

// What an informal supplier's payment withholds out of the applied amount A, each to the cent:
// with ITBIS its part I = A - A / (1 + itbis %) and the retention T = A / (1 + itbis %) x R %;
// without ITBIS only T = A x R %. Nothing for a formal supplier. The check pays the rest.
struct RetencionesSolicitud {
    double itbis = 0;
    double retencion = 0;
};
RetencionesSolicitud CalcularRetencionesSolicitud(bool informal, bool conItbis, double retencion,
                                                  double tasaItbis, double aplicado);
// The check amount of an applied total: what is left after the retentions.
double NetoSolicitud(double aplicado, const RetencionesSolicitud& r);

// What the proposal reads of a supplier: its type's account, the informal and ITBIS flags, the
// retention rate and account. Empty when no supplier has the code.
struct SuplidorSolicitud {
    bool existe = false;
    QString cat_codigo;
    QString cat_retencion;
    bool informal = false;
    bool conItbis = false;
    double retencion = 0;
};
SuplidorSolicitud LeerSuplidorSolicitud(db::Connection& c, const QString& sup_codigo);
// The ITBIS-retention account of the accounting parameters.
QString CuentaItbisRetenido(db::Connection& c);

// ---- Approval ----

struct CriterioSolicitudes {
    QString ban_codigo;
    QString cta_numero;
    QString sup_codigo;
    QString beneficiario;
    QString numeroDesde;
    QString numeroHasta;
    QString fechaDesde;
    QString fechaHasta;
};
// Pending requests of the account, one row per document line (none: one row, line columns
// null), ordered by number and line. Refuses a blank bank or account (RechazoCampoBanco).
QList<db::Row> BuscarSolicitudesPendientes(db::Connection& c, const CriterioSolicitudes& k);

// Approves one request inside the caller's transaction: claims it while pending, draws the
// form number, the NCF of its NCF type (at loc_codigo) and the check number, writes the check
// with its lines and accounting lines, and marks the request and its lines 'A'. False when the
// request is no longer pending (nothing written). Throws on a refusal or failure. numeroCheque
// receives the check's number.
bool AprobarSolicitud(db::Connection& c, const ClaveSolicitudCheque& k, const QString& loc_codigo,
                      qint64* numeroCheque = nullptr);
// The same in a transaction of its own.
bool AprobarSolicitudCheque(db::Connection& c, const ClaveSolicitudCheque& k,
                            const QString& loc_codigo, qint64* numeroCheque = nullptr);
// Rejects the pending ones among the requests ('R' on them, their lines and accounting lines),
// all in one transaction.
void RechazarSolicitudesCheque(db::Connection& c, const QList<ClaveSolicitudCheque>& ks);
