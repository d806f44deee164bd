#pragma once

// Collector receipt batches: the paper receipts a collector brings back, entered as one batch,
// stored pending with their cash-desk lines at once, and later posted into receipts (one per
// paper receipt) or rejected. Working company and location throughout.

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "platform/db/row.h"
#include "receivables/cargos_reglas.h"

class CriteriosReporte;
namespace db {
class Connection;
}

// One grid row of a batch.
struct LineaLoteCobrador {
    QString manual;  // "# Manual" as typed
    QString clt;
    QString tdo;
    qint64 cxc = 0;
    QString pag;
    double cargo = 0;
    double descuento = 0;
    double aplicado = 0;
    QString fpa;
    double balanceFactura = 0;  // the document's balance after this row, set by the save

    // Only rows with an applied amount are stored.
    bool seGraba() const { return aplicado > 0; }
};

struct LoteCobrador {
    QString tdo;
    qint64 numero = 0;  // 0: the next free number of the type
    QDate fecha;
    QString cob;
    QString cobNombre;
    QString concepto;
    QString caj;
    QString turno;  // of the cash desk, as found when it was entered
    bool cuadreCaja = true;  // the type enters the cash count
    QList<LineaLoteCobrador> filas;  // every grid row, in order
};

// The batch amount: late charge plus applied amount of the rows that are stored, so it equals
// the stored lines and the cash lines made from them.
double MontoLoteCobrador(const QList<LineaLoteCobrador>& filas);

// Where a refused check sends the cursor.
enum class CampoLoteCobrador { Tipo, Cobrador, Fecha, Caja, Lineas };
struct RechazoLoteCobrador {
    QString mensaje;
    CampoLoteCobrador campo = CampoLoteCobrador::Lineas;
    int fila = -1;  // the grid row concerned
};

// The save's checks, in the order the user meets them; nullopt when the batch may be saved.
// A stored row with a blank payment form gets "X" in it, as the list of bad codes shows.
std::optional<RechazoLoteCobrador> VerificarLoteCobrador(db::Connection& c, LoteCobrador& l);

// The balance of each row's document after the row (rows of one document taken in order from
// what the document owes now).
void CalcularBalanceLoteCobrador(db::Connection& c, QList<LineaLoteCobrador>& filas);

inline const QString kLoteCobradorCancelado =
    QStringLiteral("Proceso cancelado debido al siguiente error: ");
inline const QString kLoteCobradorTerminado =
    QStringLiteral("Proceso terminado satisfactoriamente.");

// Saves the batch pending with its lines (the rows with an applied amount, numbered from 1; lines
// of an earlier save not rewritten go) and its cash lines, one per payment form, in one
// transaction. On success numero holds its number; a failure rolls everything back and shows
// kLoteCobradorCancelado with the reason.
bool GrabarLoteCobrador(db::Connection& c, LoteCobrador& l);

// A stored batch as the screen shows it again, with its state; nullopt when it does not exist or
// has no lines.
struct LoteCobradorLeido {
    LoteCobrador lote;
    QString estado;
    QStringList nombresClientes;  // per line
};
std::optional<LoteCobradorLeido> LeerLoteCobrador(db::Connection& c, const QString& tdo,
                                                  qint64 numero);

// The print rows of a batch (company, location, header, collector, type, lines with the
// customer's name), in line order; empty when it does not exist or has no lines.
QList<db::Row> FilasImpresionLoteCobrador(db::Connection& c, const QString& tdo, qint64 numero);

// ---- Entry ----

// An instalment of the customer the pending list offers.
struct PendienteCobrador {
    QString tdo;
    qint64 cxc = 0;
    QString pag;
    QDate vence;
    double pendiente = 0;
    double cargo = 0;
};
// What the grid already applies to one instalment (applied + discount).
struct AplicadoLoteCobrador {
    QString tdo;
    qint64 cxc = 0;
    QString pag;
    double monto = 0;
};
// The customer's open instalments (invoice kind, debit type, not annulled, balance above 0.05),
// of one type when tdo is given: pending = balance − what the grid applies + what other pending
// documents and batches already apply (the batch in hand, tdoLote / numeroLote, left out); those
// pending no more than 0.05 are left out. The charge is the list's late charge at the batch date.
QList<PendienteCobrador> PendientesLoteCobrador(db::Connection& c, const ParametrosCargo& p,
                                                const QString& clt, const QString& tdo,
                                                const QDate& fecha, const QDate& ultimoPago,
                                                const QList<AplicadoLoteCobrador>& grid,
                                                const QString& tdoLote, qint64 numeroLote);

// ---- Posting ----

inline const QString kLoteCobradorNoEncontrado =
    QStringLiteral("No se pudo encontrar el recibo actual.");
inline const QString kLoteCobradorSinRecibo =
    QStringLiteral("Documento de recibos no definido en los parametros de CXC.");

// The receipt type and the accounts the posting writes.
struct CuentasLoteCobrador {
    QString tdoRecibo;      // tdo_ri of parametros_cxc
    QString cxcClientes;    // cat_cxc_clientes: the receivable of a customer type without one
    QString desctoVentas;   // cat_descto_ventas
    QString otrosIngresos;  // cat_otros_ingresos
};
CuentasLoteCobrador LeerCuentasLoteCobrador(db::Connection& c);

// The search of the posting screen; blank fields add no condition.
struct CriterioLotesCobrador {
    QString tdo;
    qint64 desde = 0;
    qint64 hasta = 0;
    QDate fechaDesde;
    QDate fechaHasta;
    QString cob;
};
// The pending batches with their collector's name and their lines (one row per line), by
// collector, type and number.
QList<db::Row> LotesCobradorPendientes(db::Connection& c, const CriterioLotesCobrador& k);

// Posts one pending batch in a transaction of its own: one posted receipt per paper receipt
// with its lines and accounting lines, the instalments lowered, the batch "A". Returns the
// receipt numbers. A batch no longer pending is refused with kLoteCobradorNoEncontrado
// (RechazoProceso) and nothing is written; any failure rolls the batch back and throws.
QList<qint64> ActualizarLoteCobrador(db::Connection& c, const CuentasLoteCobrador& k,
                                     const QString& tdo, qint64 numero);

// Rejects the batches in one transaction: batch and lines "R", cash lines "R" with amount 0.
// Batches no longer pending are left as they are and returned as "type-number".
QStringList RechazarLotesCobrador(db::Connection& c,
                                  const QList<QPair<QString, qint64>>& lotes);

// ---- Review ----

struct FiltroRevisionCobradores {
    QString tdo;
    QString desde;  // numbers as typed
    QString hasta;
    QDate fechaDesde;
    QDate fechaHasta;
    QString cob;
    QString clt;
    int estado = 0;  // 0 all but rejected, 1 pending, 2 posted, 3 rejected
};
// The lines of the batches of the working location, by collector, type, batch and customer,
// with only what the review prints, groups or totals on: the collector's code and name, the
// batch's type, number and date, the customer's code and name (clt_nombre), the line's reference
// and amount.
std::unique_ptr<CriteriosReporte> ConsultaRevisionCobradores(db::Connection& c,
                                                             const FiltroRevisionCobradores& f);
// The caption of the state chosen ("Todas", "Pendientes", "Actualizadas", "Rechazadas").
QString TituloEstadoRevisionCobradores(int estado);
