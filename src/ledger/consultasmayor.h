#pragma once

// Queries of the ledger inquiries: the journal review, the movements by account, the general
// ledger of a period and the trial balance's totals. Criteria come as typed (blank takes no
// part), every value bound, always the working company.

#include <QDate>
#include <QList>
#include <QString>

#include <memory>

#include "core/lookups/criterios.h"
#include "platform/db/row.h"

namespace db {
class Connection;
}

// A name of its own: kSinRegistros is declared with other texts in other folders.
inline const QString kSinRegistrosConsulta = QStringLiteral("No se encontraron registros.");
inline const QString kNumeroNoValido = QStringLiteral("Número no válido.");
inline const QString kFechaNoValidaConsulta = QStringLiteral("Fecha no válida.");

// An entry-number bound: blank, or a whole number (kNumeroNoValido otherwise).
void ValidarNumeroEntrada(const QString& texto);

struct CriterioEntradas {
    QString cdi_codigo;
    QString numeroDesde, numeroHasta;
    QDate fechaDesde, fechaHasta;  // invalid: no bound
    QString loc_codigo;
    QString div_codigo;  // review only
    QString glo_codigo;  // review only
    QString cat_codigo;  // review: the line's account
    QString cuentaDesde, cuentaHasta;  // movements
    // Review: 0 "Pendientes" (P), 1 "Mayorizadas" (M), 2 "Nulas" (N), 3 "Todas" (all but N).
    int estado = 3;
};

// The journal review: entries with their lines, company, location, journal and account names,
// by location, journal code, entry and line; only the columns the review prints or groups on.
std::unique_ptr<CriteriosReporte> ConsultaRevisionEntradas(db::Connection& c,
                                                           const CriterioEntradas& k);
// The lines of entries that are not void, by account, line date, journal code, entry and line.
std::unique_ptr<CriteriosReporte> ConsultaMovimientosCuentas(db::Connection& c,
                                                             const CriterioEntradas& k);

struct CriterioMayorGeneral {
    int pfi_ano = 0;
    int dpf_codigo = 0;
    int nivel = 0;  // 0: every level
    QString loc_codigo;  // blank: the company's balances
    QString cuentaDesde, cuentaHasta;
};

// Each detail account's balance row with its posted lines of the period (one row with empty
// line columns when it has none), by account and line date.
std::unique_ptr<CriteriosReporte> ConsultaMayorGeneral(db::Connection& c,
                                                       const CriterioMayorGeneral& k);

// The control totals of the ledger and the trial balance: each top-level account once, a
// balance above zero to the debit amount, any other to the credit amount.
struct TotalesControl {
    double anteriorDebito = 0, anteriorCredito = 0;
    double debitos = 0, creditos = 0;
    double actualDebito = 0, actualCredito = 0;
    void sumar(double anterior, double debito, double credito, double actual);
};
// From the top-level accounts of the balance table (the location's when one is given).
TotalesControl TotalesCuentasControl(db::Connection& c, const CriterioMayorGeneral& k);
