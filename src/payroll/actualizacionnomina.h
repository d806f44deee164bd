#pragma once

// Posting a pay period's generated payroll lines and taking an employee back out of a period.
//
// Posting claims the generated lines of the kind it posts (moved and locked at once), copies
// exactly those to nomina_historico with the posting user, lowers the balances of the
// employees' recurring transactions by the amounts posted (never below 0), marks them posted
// ("A", each counted) and, for a normal payroll, closes the pay period; all in one transaction,
// with the period's rows locked. On PostgreSQL the claim marks them posted at once, and claim,
// balances and copy are one statement.
//
// The exclusion deletes an employee's lines of a period from both tables, all or one
// transaction type's, giving back to the recurring transactions what the posting took from them;
// lines already taken by a journal entry or a payment are refused.

#include <QString>
#include <functional>

namespace db {
class Connection;
class TableDataset;
}

inline const QString kProcesoConcluidoNomina = QStringLiteral("Proceso concluido satisfactoriamente.");
inline const QString kProcesoCanceladoMensaje =
    QStringLiteral("Proceso Cancelado debido al siguiente mensaje: ");
inline const QString kLineasContabilizadas =
    QStringLiteral("Estas líneas ya fueron contabilizadas o pagadas.");
inline const QString kExclusionTerminada = QStringLiteral("Proceso terminado satisfactoriamente.");
inline const QString kExclusionError =
    QStringLiteral("Ha ocurrido un error no esperado durante el proceso.");
inline const QString kLineaEnActualizacion =
    QStringLiteral("Esta línea pertenece a una nómina en actualización.");

struct PosteoNomina {
    QString cia_codigo;
    QString tno_codigo;
    int ano = 0;        // the typed year: the pay period closed
    int anoLineas = 0;  // the year of the period's first day: the lines posted
    int periodo = 0;
    QString loc_codigo;  // or, without it, the locations of div_codigo; without either, all
    QString div_codigo;
    QString nom_tipo = QStringLiteral("N");
    QString usr_codigo;
    // Runs inside the transaction after the copy and the balances, before the lines are marked
    // (on PostgreSQL, marked with them; tests: another workstation's edit arrives there).
    std::function<void()> antesDeMarcar;
};

// Posts in a transaction of its own and returns the number of lines posted; 0 when there was
// no generated line (nothing is changed). Throws db::Error; nothing stays then.
int ActualizarLineasNomina(db::Connection& c, const PosteoNomina& p);

// The screen's posting: the checks, the run and its messages; true on success.
bool ActualizarNomina(db::Connection& c, const PosteoNomina& p);

struct ExclusionNomina {
    QString cia_codigo;
    QString tno_codigo;
    int ano = 0;
    int periodo = 0;
    QString emp_codigo;
    QString ttr_codigo;  // blank: every type
};

// "Registro de Acumulados por Empleado": a line the generation wrote (generated, "G", when the
// screen read it) is neither changed nor deleted once a posting has taken it. The save waits
// for a posting that holds the line and then refuses with kLineaEnActualizacion, nothing
// written. The lines typed on the screen, and new ones, are left to the screen's own rules.
void ProtegerLineasGeneradas(db::TableDataset& t);

// Deletes in a transaction of its own; throws Rechazo(kLineasContabilizadas) for lines taken by
// an entry or a payment, db::Error on failure (nothing changed then).
void ExcluirLineasNomina(db::Connection& c, const ExclusionNomina& x);
// The same with the screen's messages; true on success.
bool ExcluirEmpleadoNomina(db::Connection& c, const ExclusionNomina& x);
