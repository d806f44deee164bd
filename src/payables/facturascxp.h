#pragma once

// Supplier invoices and expenses: the amounts and instalments the screen computes, the checks
// of its fields and lines, the save, and the stored document. Working company and location
// throughout; posting lives with purchasing (it raises article costs).

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "core/documents/documento.h"
#include "platform/db/row.h"
#include "platform/report/data.h"

namespace db {
class Connection;
}
class CriteriosReporte;

// ---- Amounts ----

struct MontosFacturaCxp {
    double bruto = 0;
    double itbis = 0;
    double selectivo = 0;
    double otros = 0;
    double itbisRetenido = 0;
    double isrRetenido = 0;

    // Gross plus every tax.
    double total() const;
    // What is owed: the total less both withholdings.
    double neto() const;
};

struct CuotaFacturaCxp {
    QString numero;  // "No. Cuota"
    QDate vence;
    double monto = 0;
    QString loc_destino;  // empty: the working location
};
// count instalments of the net (MontosCuotas: each the net / count to the cent, the last one
// taking the rest), the first due 30 days after the date and each further one 30 days later.
// None when the count or the instalment is not above zero.
QList<CuotaFacturaCxp> GenerarCuotasFacturaCxp(double neto, int cantidad, const QDate& fecha);

// ---- The document ----

struct ContableFacturaCxp {
    QString loc_destino;  // empty: the working location
    QString cat_codigo;
    QString cco_codigo;
    double debito = 0;
    double credito = 0;
};
struct ArticuloFacturaCxp {
    QString art_codigo;
    double cantidad = 0;
    double costo = 0;  // per unit
    double total() const;
};

struct FacturaCxp {
    QString tdo_codigo;
    qint64 numero = 0;  // 0: a new document numbered by the save
    QDate fecha;
    QString sup_codigo;
    QString ccg_codigo;
    QString referencia;
    QString ncf;
    QString concepto;
    MontosFacturaCxp montos;
    int cantidadCuotas = 0;
    double montoCuotas = 0;
    QString cpa_codigo;
    QList<CuotaFacturaCxp> cuotas;        // grid order; rows without number or amount are skipped
    QList<ContableFacturaCxp> contables;  // rows with an account
    QList<ArticuloFacturaCxp> articulos;  // rows with a product
};

// The accounting lines as payables write them. Lines that balance in each of their locations
// stay as typed. Lines that balance only as a whole (the expense typed once, each location's
// payable apart) are spread over the locations that owe instalments, in proportion to their
// instalments: for each line every location's share to the cent, the location owing most
// taking what the others leave, and in each location its largest debit line taking what
// rounding left there; so each location's payable stands against its share of the expense and
// of the ITBIS. Lines that do not balance at all stay as typed, for the save to refuse. An empty
// location is the working one.
QList<ContableFacturaCxp> RepartirContablesFacturaCxp(const QList<ContableFacturaCxp>& contables,
                                                      const QList<CuotaFacturaCxp>& cuotas);

// The type as the screen and the save use it.
struct TipoFacturaCxp {
    QString tdo_codigo;
    QString descripcion;
    bool factura = false;          // kind "CO"
    bool exigeContable = false;    // tdo_ediario_banco "E": balanced accounting lines required
    QString ncf_codigo;            // the NCF type issued at saving; empty: none
    bool afectaCxp = false;
};
std::optional<TipoFacturaCxp> LeerTipoFacturaCxp(db::Connection& c, const QString& tdo_codigo);

inline const QString kFcpNoEsFactura = QStringLiteral("Este tipo de documento no es tipo factura.");
// A type that does not affect payables would be posted into nothing.
inline const QString kFcpNoAfectaCxp =
    QStringLiteral("Este tipo de documento no afecta Cuentas por Pagar. Por favor verifique.");
inline const QString kFcpSuplidorNoEncontrado = QStringLiteral("Suplidor no encontrado.");
inline const QString kFcpCondicionNoEncontrada = QStringLiteral("Condición no encontrada.");
inline const QString kFcpLocalidadNoEncontrada =
    QStringLiteral("Localidad no encontrada. Por favor verifique.");
inline const QString kFcpCentroNoEncontrado = QStringLiteral("Centro de costo no encontrado.");
inline const QString kFcpCantidadNoPositiva =
    QStringLiteral("La cantidad debe ser mayor que cero.");
inline const QString kFcpProcesoCancelado =
    QStringLiteral("Proceso cancelado debido al siguiente error: ");
inline const QString kFcpNoBalanceado =
    QStringLiteral("Debitos y Creditos no Balanceados en el detalle contable.");

// The name of a location of the company; nullopt when it does not exist.
std::optional<QString> LocalidadFacturaCxp(db::Connection& c, const QString& loc_codigo);
// Accounts and cost centres are checked as on the payable transactions (ValidarCuentaLineaCxp,
// ExisteCentroCostoCxp).
// An article of the working inventory type as an article line reads it; nullopt when missing.
struct ArticuloLeidoFcp {
    QString descripcion;
    QString referencia;
    bool controlaExistencia = false;
    bool activo = false;
};
std::optional<ArticuloLeidoFcp> LeerArticuloFacturaCxp(db::Connection& c, const QString& art_codigo);
inline const QString kFcpNoControlaExistencia =
    QStringLiteral("Este articulo o producto no controla existencia.");
inline const QString kFcpArticuloStatus =
    QStringLiteral("STOP!!! Este artículo no puede ser usado debido a su STATUS.");

// Where a refused check sends the cursor.
enum class CampoFacturaCxp {
    Tipo, Suplidor, Ncf, Referencia, Condicion, Monto, Cuotas, Detalle, Contable, Articulos
};
struct RechazoFacturaCxp {
    QString mensaje;
    CampoFacturaCxp campo = CampoFacturaCxp::Detalle;
};
// The document of the company, not annulled, that already carries the supplier's invoice f:
// with an NCF, any document of the same supplier holding it (core/documents/ncfsuplidor.h);
// without one, a payable or supplier invoice with the same invoice number ("No. Factura"). f
// itself (its type and number) is not counted. Empty when there is none, otherwise the refusal
// naming that document.
QString FacturaSuplidorRepetida(db::Connection& c, const FacturaCxp& f);
// %1 the document repeated: "el documento FG No. 1 de Cuentas por Pagar".
inline const QString kFcpRepetida = QStringLiteral(
    "Esta factura del suplidor ya está registrada en %1. Por favor verifique.");

// The checks of the save, in the order the user meets them; nothing written.
std::optional<RechazoFacturaCxp> VerificarFacturaCxp(db::Connection& c, const FacturaCxp& f);

struct ResultadoGrabarFcp {
    bool ok = false;
    QString error;
    std::optional<RechazoFacturaCxp> rechazo;
};
// Saves the checked document pending in one transaction: number (when 0) and NCF (when the type
// issues one and none is given) drawn inside it, the header, the instalments, accounting and
// article lines each rewritten from item 1 (rows past the last deleted). On success numero and
// ncf hold what was drawn; on failure both are as they were, the cancellation text with the
// reason is shown and nothing stays written. trasPaso is told after each step (tests).
ResultadoGrabarFcp GrabarFacturaCxp(db::Connection& c, FacturaCxp& f,
                                    const std::function<void(GrabadorDocumento::Paso)>& trasPaso = {});

// ---- A stored document ----

struct FacturaCxpGuardada {
    FacturaCxp f;
    QString estado;
    QString usr_codigo_add;
};
// The document of the type and number with its lines; nullopt when it is not there or has no
// instalment.
std::optional<FacturaCxpGuardada> LeerFacturaCxp(db::Connection& c, const QString& tdo_codigo,
                                                 qint64 numero);
inline const QString kFcpActualizada = QStringLiteral(
    "Este documento esta actualizado y por lo tanto no puede ser modificado.");
inline const QString kFcpNula =
    QStringLiteral("Este documento esta nulo y por lo tanto no puede ser modificado.");

// ---- Printing ----

// The document joined with its instalments, supplier, type and each destination's name.
QList<db::Row> LeerFacturaCxpImprimir(db::Connection& c, const QString& tdo_codigo, qint64 numero);
// Its accounting lines with the account's and the location's names, by location and item.
QList<db::Row> LeerContablesFacturaCxpImprimir(db::Connection& c, const QString& tdo_codigo,
                                               qint64 numero);

// ---- Listings ----

// The search fields of the posting and review screens; blank ones do not filter, a number bound
// that is not a number is refused before the query.
struct CriterioFacturasCxp {
    QString tdo;
    QString desdeNumero;
    QString hastaNumero;
    QDate desdeFecha;
    QDate hastaFecha;
    QString sup;
};
// The criteria's conditions on a query over facturas_cxp fcp, in the working location.
void FiltrosFacturasCxp(CriteriosReporte& q, const CriterioFacturasCxp& k);
// The review list: one row per instalment of every state, with the type and supplier columns it
// prints, ordered by type, number and instalment; each row kept as it is read.
report::Data LeerRevisionFacturasCxp(db::Connection& c, const CriterioFacturasCxp& k);
