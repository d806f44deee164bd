#pragma once

// The bank transaction report: the transactions chosen by type, state, bank, account, number,
// dates, beneficiary, concept and accounting detail, summarised or with their payable lines.

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace db {
class Connection;
class Cursor;
}

// Each row of a bank report as the engine hands it over.
using PorFilaReporteBanco = std::function<void(const db::Cursor&)>;

// The state box's items in order.
enum class EstadoRepBanco { Todas, Pagadas, Transito, Actualizadas, Rechazadas, Pendientes, Ninguno };

struct CriteriosRepTransaccionesBanco {
    QString bat_tipo;  // blank: every type
    EstadoRepBanco estado = EstadoRepBanco::Todas;
    QString ban_codigo;
    QString cta_numero;
    QString numeroDesde;  // typed text; a text that is no number is refused
    QString numeroHasta;
    QDate fechaDesde, fechaHasta;  // invalid: no bound
    QDate venceDesde, venceHasta;
    QDate pagoDesde, pagoHasta;
    QString sup_codigo;
    QString beneficiario;  // contained
    QString concepto;      // contained
    QString cdc_codigo;
    bool soloSuplidores = false;
    bool sinDetalleContable = false;
    bool detallado = false;  // with the payable lines of each transaction
    bool porFecha = false;   // ordered by date, else by number
};

// The rows, ordered by bank, account, type and number (or date and number), each handed to
// porFila as it is read: the bank's code and name, the account, the type, number, dates (of the
// transaction and due), beneficiary, amount, concept, NCF and transit mark; "Detallado" gives
// one row per payable line of the transaction's own key, with its referenced type, number and
// reference, amount and balance. Returns how many. Throws db::Error for a number bound that is
// no number.
qsizetype LeerReporteTransaccionesBanco(db::Connection& c, const CriteriosRepTransaccionesBanco& k,
                                        const PorFilaReporteBanco& porFila);

// "REPORTE DE " + " CHEQUES" ... " TRANSACCIONES" (blank type).
QString TituloReporteTransaccionesBanco(const QString& bat_tipo);
// The state's title of the detailed layout; empty for no selection.
QString TituloEstadoReporteBanco(EstadoRepBanco e);
// The type's plural word of a type group ("CHEQUES" ...).
QString PalabraTipoBanco(const QString& bat_tipo);

// The accounting detail of bank transactions: the lines of one bank account, by transaction or
// by ledger account.
enum class ContabilidadRepBanco { Todas, Generadas, NoGeneradas };

struct CriteriosDetalleContableBanco {
    QString loc_codigo;  // blank: every location
    QString bat_tipo;    // blank: every type
    QString ban_codigo;
    QString cta_numero;
    QString numeroDesde;
    QString numeroHasta;
    QDate fechaDesde, fechaHasta;
    QString beneficiario;  // contained
    EstadoRepBanco estado = EstadoRepBanco::Todas;
    ContabilidadRepBanco contabilidad = ContabilidadRepBanco::Todas;
    bool porCuenta = false;  // "Detalle por Cuenta"
    QString catDesde;
    QString catHasta;
};

inline const QString kBcoDetalleFaltaBanco = QStringLiteral("Debe especificar un Banco.");
inline const QString kBcoDetalleFaltaCuenta = QStringLiteral("Debe especificar una Cuenta de Banco.");

// The lines, each handed to porFila as it is read: bank, account, type, number, location,
// ledger account, debit and credit, with their transaction's date, beneficiary and concept, the
// bank's and the ledger account's names; by account with porCuenta (without accounts in the
// range: only the lines without account). "Generadas" are the lines a journal entry took; "No
// Generadas" the others. Returns how many. Throws Rechazo for a blank bank or account.
qsizetype LeerDetalleContableBanco(db::Connection& c, const CriteriosDetalleContableBanco& k,
                                   const PorFilaReporteBanco& porFila);
