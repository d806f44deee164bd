#pragma once

// Posting journal entries into the account balances, and taking a posted entry back out.
// Each line's debit and credit go into the balance rows of its account and of every control
// account above it, at company, location and (when the company has cost centres) cost-centre
// level; result accounts (classes 4, 5, 6) also move the period profit of the location (debit
// minus credit) and of the company (credit minus debit). Balances and entry states change in one
// transaction, so an entry is never counted twice nor left posted without its balances.

#include <QDate>
#include <QString>
#include <functional>

namespace db {
class Connection;
}

inline const QString kSinRegistrosMayor = QStringLiteral("No se encontraron registros.");

struct CriterioMayorizacion {
    QDate fechaDesde;
    QDate fechaHasta;
    QString cdi_codigo;  // blank: every journal code
    qint64 desde = 0;    // entry numbers, 0: no limit
    qint64 hasta = 0;
    QString div_codigo;  // filters on the entries' locations, blank: any
    QString glo_codigo;
    QString loc_codigo;
};

// What a failed run had done when it stopped (the screen names them after the error).
struct AvanceMayorizacion {
    int lineas = 0;
    QString cuenta;
};

// Posts the pending entries of the company dated within the criteria. Every entry is checked
// first (detail accounts, balanced, not in a period closed at its location); then all are posted
// or none. Throws db::Error with the text
// to show; avance, when given, tells how far a failed run got. Returns the lines posted.
int MayorizarEntradas(db::Connection& c, const CriterioMayorizacion& k,
                      AvanceMayorizacion* avance = nullptr,
                      const std::function<void(int, int)>& progreso = {});

// Rebuilds the balances of one period of the company from its posted entries: the period's
// movement and profit are cleared at every level, location and cost centre, and every posted
// entry of the period (by the period it belongs to) is posted again, all in one transaction.
// Refuses period 13, a period missing or closed at the current location, and entries that posting
// would refuse; nothing is written then. Returns the lines posted.
int RecalcularPeriodo(db::Connection& c, int pfi_ano, int dpf_codigo,
                      AvanceMayorizacion* avance = nullptr,
                      const std::function<void(int, int)>& progreso = {});

// Takes a posted entry of the current location back out of the balances and the period profit
// and returns it to "P", with the process log. Throws kSinRegistrosMayor when the entry is not a
// posted entry of this location, refuses an entry of a period closed there, and throws the missing
// balance row's message when posting's rows are gone; nothing is written then.
void DesmayorizarEntrada(db::Connection& c, const QString& cdi_codigo, qint64 dig_codigo,
                         const std::function<void(int, int)>& progreso = {});

// The chain from the account up to its top control account, the account first. A chain that
// loops back on itself is refused.
QStringList CadenaCuentas(db::Connection& c, const QString& cat_codigo);
