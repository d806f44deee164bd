#pragma once

// Receivable invoices with an instalment plan and customer payment agreements. Both wait pending
// in facturas_cxc / facturas_cxc_detalle until posted: the plan, the checks and the save, the
// reading back, the posting (one receivable row per instalment and, for an agreement, the credit
// note that closes the replaced document) and the rejection. Working company and location.

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/documents/documento.h"
#include "platform/db/row.h"

namespace db {
class Connection;
}
struct CriterioPendientesCxc;

// ---- The plan ----

// What a plan is computed from. Interest is flat: principal × rate × instalments.
struct CondicionesPlanCxc {
    double principal = 0;
    double porciento = 0;  // per instalment
    int cuotas = 0;
    int gracia = 0;        // grace months: more instalments for the same total
    int primera = 1;       // number given to the first instalment
    double montoPrimera = 0;  // 0: every instalment regular
    QDate vencePrimera;       // invalid: one month after the date
    QDate fecha;              // document date
};

struct CuotaPlanCxc {
    QString numero;  // "01", "02" ... ("001" once the plan has 100 instalments)
    QDate vence;
    double monto = 0;
    double capital = 0;
    double interes = 0;
};

struct PlanCxc {
    double totalInteres = 0;
    double total = 0;       // principal + interest
    double montoCuota = 0;  // regular instalment: total / (instalments + grace)
    QList<CuotaPlanCxc> cuotas;
};

// Interest, total and regular instalment, without the rows.
PlanCxc TotalesPlanCxc(const CondicionesPlanCxc& k);
// The whole plan: instalments + grace rows, one month apart, the amounts to the cent with the
// last taking what is left so they add up to the total (after a first amount, the rest spread
// over the other rows). Each row's capital and interest follow the document's proportion.
// Throws Rechazo for a first amount that cannot be spread (one instalment, or above the total).
PlanCxc CalcularPlanCxc(const CondicionesPlanCxc& k);
// Due date one month after `previa` on the base day, cut to the month's length (28 in February,
// also in leap years).
QDate VencimientoPlanCxc(const QDate& previa, int diaBase);
// Instalment label: k zero-filled to two digits, three when the plan has 100 rows or more.
QString NumeroCuotaPlanCxc(int k, int filas);
// Splits each amount into capital and interest in the proportion principal : interest; the last
// row takes the cents, so the capital adds up to the principal.
void RepartirCapitalInteresCxc(QList<CuotaPlanCxc>& cuotas, double principal, double interes);
// The instalments of an agreement told into capital and interest: what they add up to beyond
// what the replaced document owed is interest, spread as an invoice's; an agreement for no more
// than it replaces carries none.
QList<CuotaPlanCxc> PartesAcuerdoCxc(const QList<double>& montos, double reemplazado);

inline const QString kPlanCxcUnaCuota =
    QStringLiteral("Con una sola cuota no se puede indicar el monto de la primera cuota.");
inline const QString kPlanCxcPrimeraMayor =
    QStringLiteral("El monto de la primera cuota debe ser menor que el total.");

// ---- The document ----

// One grid row to save: its 1-based position (the key), label, due date and amount.
struct CuotaFacturaCxc {
    int posicion = 0;
    QString numero;
    QDate vence;      // invalid when the grid's text is no date
    QString venceTexto;
    double monto = 0;
};

struct FacturaCxcAGrabar {
    bool acuerdo = false;  // a payment agreement (else an invoice or charge)
    QString tdo;
    qint64 numero = 0;  // 0: drawn by the save
    QDate fecha;
    QString clt;
    QString cob;
    QString concepto;
    double monto = 0;  // invoice: principal + interest; agreement: the agreed amount
    double montoCuotas = 0;
    int cantidadCuotas = 0;
    // Invoice only.
    double subtotal = 0;
    int gracia = 0;
    double totalInteres = 0;
    double porciento = 0;
    // Agreement only: the invoice it replaces and the initial payment.
    QString tdoReferencia;
    qint64 cxcReferencia = 0;
    double inicial = 0;
    // Rows holding a label and an amount above 0, in grid order.
    QList<CuotaFacturaCxc> cuotas;
};

enum class CampoFacturaCxc { Ninguno, Tipo, Factura, Cliente, Monto, Cuotas, Detalle };
struct RechazoFacturaCxc {
    QString mensaje;
    CampoFacturaCxc campo = CampoFacturaCxc::Ninguno;
};

// The checks before the question, in the order the user meets them; nullopt when it may be saved.
std::optional<RechazoFacturaCxc> VerificarFacturaCxc(db::Connection& c, const FacturaCxcAGrabar& d);

// Saves the document pending in one transaction: refused first by VerificarFacturaCxc's checks
// (with its message), whoever calls it; then number (drawn when 0), header, instalments by
// grid position (those past the last one deleted) and, for an agreement, the process log
// ("insertando" / "modificando"). A posted or rejected document is refused. On failure nothing
// stays, the message is shown and false returned; the number is set only on success.
bool GrabarFacturaCxc(db::Connection& c, FacturaCxcAGrabar& d,
                      const std::function<void(GrabadorDocumento::Paso)>& trasPaso = {});

struct FacturaCxcLeida {
    FacturaCxcAGrabar doc;
    QString estado;
};
// The document with its instalments by position; nullopt when there is none.
std::optional<FacturaCxcLeida> LeerFacturaCxc(db::Connection& c, const QString& tdo, qint64 numero);

// Whether transacciones_cxc already holds a document of that type and number.
bool ExisteEnCxc(db::Connection& c, const QString& tdo, qint64 numero);

// An open row (balance above 0.5) of a posted receivable invoice, in item order.
struct CuotaAbiertaCxc {
    QString clt;
    QDate fecha;
    QDate vence;
    QString pag;
    double balance = 0;
};
QList<CuotaAbiertaCxc> CuotasAbiertasCxc(db::Connection& c, const QString& tdo, qint64 cxc);

inline const QString kFacturaCxcSinBalance =
    QStringLiteral("Esta factura no existe o no tiene balance pendiente.");
inline const QString kFacturaCxcOtroCliente = QStringLiteral("Esta factura no pertenece a este cliente!!!");
// Why an agreement may not replace a document in a currency other than the company's: its
// instalments and the credit note that closes the document are written in pesos.
QString TextoAcuerdoOtraMoneda(const QString& tdo, qint64 cxc, const QString& mon);
// Why an agreement of customer clt can no longer replace that invoice: another customer's, not
// posted, without open rows in the working company and location, or in another currency;
// nullopt when it can. The agreement's save asks it inside its transaction, as the state may have
// changed since loading.
std::optional<QString> FacturaReemplazableCxc(db::Connection& c, const QString& tdo, qint64 cxc,
                                              const QString& clt);
// Why no agreement may replace that document: its open rows are in a currency other than the
// company's (TextoAcuerdoOtraMoneda); nullopt when they are not. Part of FacturaReemplazableCxc,
// asked alone by the window as soon as the document is typed.
std::optional<QString> AcuerdoOtraMonedaCxc(db::Connection& c, const QString& tdo, qint64 cxc);

// Authorisation request of the "Imprimir" button: one process-log row with notification.
QString ComentarioSolicitudFacturaCxc(const QString& fecha, const QString& clt,
                                      const QString& cltNombre, const QString& monto,
                                      const QString& concepto);

inline const QString kFacturaCxcActualizada = QStringLiteral("Factura Actualizada.");
inline const QString kFacturaCxcRechazada = QStringLiteral("Factura Nula o Rechazada.");
inline const QString kFacturaCxcYaEnCxc =
    QStringLiteral("Esta factura ya existe en cuentas por cobrar.");

// ---- Posting ----

// The pending documents with their customer's name (nombre_cliente) and their instalments (one
// row per instalment), by type and number.
QList<db::Row> FacturasCxcPendientes(db::Connection& c, const CriterioPendientesCxc& k);

// Posts one document in a transaction of its own, taken only while pending and locked: one
// receivable row per instalment, the states "A", for an agreement the credit note over the
// replaced document's open rows and those rows set to 0, and the process log. False when it was
// no longer pending. trasPaso is told "cuotas", "nota", "lineas", "saldos" and "estado" (tests
// fail there).
// An agreement's instalments are told into capital and interest against what the replaced
// document owes now (PartesAcuerdoCxc), so receipts move their interest as an invoice's. When its
// type writes journal entries it books what it changes in the receivable: above what it
// replaces, the customer type's receivable account (the company's for a type without one)
// against unearned interest at a financing location, earned interest elsewhere; below it, the
// part forgiven on sales discounts against the receivable. A missing account refuses the posting
// naming the ledger's parameters screen (RechazoProceso).
bool ActualizarFacturaCxc(db::Connection& c, const QString& tdo, qint64 numero,
                          const std::function<void(const QString&)>& trasPaso = {});

// Rejects the documents in one transaction (states "R", logged "Anulacion"); those no longer
// pending are left and returned as "type-number".
QStringList RechazarFacturasCxc(db::Connection& c, const QList<QPair<QString, qint64>>& documentos);

// The ledger parameter an agreement's posting needs, by its caption on the parameters screen.
inline const QString kAcuerdoSinCuenta =
    QStringLiteral("Falta la cuenta «%1» en los parámetros de contabilidad.");

inline const QString kSinTipoNotaCreditoCxc = QStringLiteral(
    "Antes debe definir el tipo de nota de crédito en los parametros de cuentas por cobrar.");
