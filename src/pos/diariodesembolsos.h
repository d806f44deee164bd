#pragma once

// The journal entry of a desk's cash entries and disbursements over an accounting period: the
// accounting lines not yet in an entry are summed per account, each side apart, staged, and then
// generated as one pending entry of the general ledger, marking the lines as used.

#include <QDate>
#include <QList>
#include <QString>

#include "ledger/diario.h"
#include "ledger/lineascontables.h"

namespace db {
class Connection;
}

inline const QString kLineasCambiaronDesembolsos = QStringLiteral(
    "Las lineas contables de la caja cambiaron desde la búsqueda. Por favor busque de nuevo.");

struct EntradaDesembolsos {
    QString cia_codigo, loc_codigo, caj_codigo, cdi_codigo;
    int pfi_ano = 0, dpf_codigo = 0;
    QDate desde, hasta;
};

// One line per account and side (debit first) of the desk's lines in the period that no entry
// took yet; lines of annulled documents stay out.
QList<LineaDiario> LineasDiarioDesembolsos(db::Connection& c, const EntradaDesembolsos& e);

// Replaces the staged entry of the company, location, journal code, year and period. Throws
// db::Error.
void PrepararEntradaDiario(db::Connection& c, const EntradaDesembolsos& e,
                         const QList<LineaDiario>& lineas);

// The staged entry of the company, year, period and journal code (any location), in item order,
// with the account descriptions.
QList<LineaDiario> EntradaDiarioPreparada(db::Connection& c, const EntradaDesembolsos& e);

// Generates the pending entry with its lines through the ledger's journal save, dated the last
// day of the period, and marks by their keys the desk's lines it sums as used; returns the entry
// number. The lines given (the search's) must still be what the free lines of the period add up
// to: when another entry took some of them it refuses with kLineasYaGeneradas, when lines came
// since with kLineasCambiaronDesembolsos. One transaction: a failure leaves no entry, no mark and
// no number taken. Throws db::Error.
qint64 GenerarEntradaDiario(db::Connection& c, const EntradaDesembolsos& e,
                            const QList<LineaDiario>& lineas);
