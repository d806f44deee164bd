#pragma once

// Processes that change receivables in bulk: taking posted documents back to pending, the late
// charges recorded on overdue instalments, and the moves of customers and documents from one
// collector or customer group to another. Working company (and location where said).

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/db/row.h"

namespace db {
class Connection;
}

// ---- Unposting -----------------------------------------------------------------------------

inline const QString kCxcDocumentoEnDiario = QStringLiteral(
    "Este documento ya fue incluido en una entrada de diario y no puede ser desactualizado.");

// The posted documents of the working company and location, one row per instalment row, with
// the customer's name (nombre_cliente). fechaDesde/fechaHasta invalid: no date condition; a
// user who is not an administrator only ever finds documents dated hoy.
struct CriterioDesactualizacionCxc {
    QString tdo;
    qint64 desde = 0;
    qint64 hasta = 0;
    QDate fechaDesde;
    QDate fechaHasta;
    QString clt;
};
QList<db::Row> DocumentosActualizadosCxc(db::Connection& c, const CriterioDesactualizacionCxc& k,
                                         bool administrador, const QDate& hoy);

// Takes posted document (tdo, cxc) of the working company and location back to pending: each
// application line takes back from the row it moved exactly what posting moved, the document's
// rows become "P" with cxc_autorizada "N" and its lines "P", the running balances of the
// customers whose rows moved follow them (core/saldoscliente.h), and the process log gets a
// "DesActualizacion" row with notification. Runs in the caller's transaction. The header is read
// under a lock while posted; false when it is no longer posted (unposted meanwhile, or already in
// this run), and nothing is written then. Throws Rechazo kCxcDocumentoEnDiario when a journal
// entry already took its accounting lines, and when a line names a row that does not exist.
bool DesactualizarTransaccionCxc(db::Connection& c, const QString& tdo, qint64 cxc);

// ---- Late charges ----------------------------------------------------------------------------

inline const QString kCargosSinFechaFin = QStringLiteral("Debe especificar una fecha de fin.");
inline const QString kCargosPorcientoCero =
    QStringLiteral("El % para cargo automatico esta en cero(0).");

struct CriterioGeneracionCargos {
    QString tdo;
    qint64 desde = 0;  // 0: no bound
    qint64 hasta = 0;
    QDate fechaDesde;  // invalid: no bound
    QDate fechaHasta;  // required
    QString clt;
    QString loc;
};

// Records the late charge of every posted, open invoice row (FT / D) of the working company
// dated up to fechaHasta and within the filters: the company's rate per whole 30 days from the
// due date once the grace is passed, on the row's balance, at fechaHasta. cxc_interes takes the
// charge and cxc_interes_pendiente the charge less what was already paid (not below 0); the
// interest paid stays. A row carrying interest of its own (InteresPropioCxc) keeps it and is not
// charged. With automatico the company's cia_fecha_mora becomes hoy. One
// transaction. Returns the rows charged. Throws Rechazo kCargosSinFechaFin,
// kCargosPorcientoCero or "No se encontraron registros." before writing anything.
int GenerarCargosCxc(db::Connection& c, const CriterioGeneracionCargos& k, bool automatico,
                     const QDate& hoy, const std::function<void(int, int)>& avance = {});

// ---- Collectors and groups -------------------------------------------------------------------

inline const QString kCxcSinRegistrosCriterio =
    QStringLiteral("No se encontraron registros con estos criterios.");
inline const QString kCxcDestinoNoExiste =
    QStringLiteral("El código destino no existe. Por favor verifique.");
inline const QString kCxcDestinoIgualOrigen =
    QStringLiteral("El código destino no debe ser igual al código origen.");
inline const QString kCxcCobradorIgual =
    QStringLiteral("El nuevo cobrador no debe ser igual al cobrador actual.");
inline const QString kCxcTransaccionNoEncontrada =
    QStringLiteral("Transaccion no encontrada en CXC.");

// Moves every customer of the working company with collector (or, with grupo, group) origen,
// optionally only of a province and sector, to destino, and logs "cambiocobradorgrupo". One
// transaction. Returns the customers moved; 0 (nothing written) when none matches. Throws
// Rechazo when destino does not exist or equals origen.
int CambiarCobradorGrupoClientes(db::Connection& c, bool grupo, const QString& origen,
                                 const QString& provincia, const QString& sector,
                                 const QString& destino);

// The collector of document (tdo, cxc) of the working company and location (its first row);
// throws Rechazo kCxcTransaccionNoEncontrada when it has no row.
QString CobradorDocumentoCxc(db::Connection& c, const QString& tdo, qint64 cxc);
// Gives every row of the document collector nuevo (which must exist). One transaction.
void CambiarCobradorDocumentoCxc(db::Connection& c, const QString& tdo, qint64 cxc,
                                 const QString& nuevo);

// Open invoice instalments (FT / D, balance over 0.50, not void) of the working company and
// location whose customer has collector cobrador, overdue by at least `dias` at hoy, optionally
// of one customer, type, province and sector; ordered by customer, date, type, number.
struct CriterioVencidasCobrador {
    QString cobrador;
    int dias = 120;
    QString clt;
    QString tdo;
    QString provincia;
    QString sector;
};
QList<db::Row> CuotasVencidasCobrador(db::Connection& c, const CriterioVencidasCobrador& k,
                                      const QDate& hoy);
// Gives each customer listed collector nuevo (which must exist and differ from actual when that
// is given). One transaction; each customer once.
void ReasignarCobradorClientes(db::Connection& c, const QStringList& clientes,
                               const QString& actual, const QString& nuevo);
