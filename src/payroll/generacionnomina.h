#pragma once

// Writing a pay period's payroll lines: the normal payroll (kind "N") and the Christmas salary
// (kind "R"). Each employee is done in one transaction: the employee's lines of the kind in the
// period are deleted and written again, all or none. An employee with posted lines of the kind
// in the period is refused and the others go on; the pay period's rows are locked while an
// employee is written, so a posting or another generation of the period waits for it.
//
//   SeleccionNomina s{.tno_codigo = "QUIN", .ano = 2025, .periodo = 3};
//   GenerarNomina(fdatamodulo->principal(), s, {.paso = [&](int i, int n, const db::Row& e) {...}});

#include <QList>
#include <QString>
#include <functional>

#include "payroll/seleccionnomina.h"
#include "platform/db/row.h"

namespace db {
class Connection;
}

inline const QString kProcesoTerminadoNomina =
    QStringLiteral("Proceso Terminado Satisfactoriamente.");
inline const QString kFaltaNomina = QStringLiteral("Debe especificar una nomina.");
inline const QString kFaltaPeriodo = QStringLiteral("Debe especificar un periodo.");
inline const QString kNoSeEncontraronRegistros = QStringLiteral("No se encontraron registros.");
inline const QString kEquivalenciaNoDefinida =
    QStringLiteral("Equivalencia no definida. Por favor verifique.");
// The same naming the role: "Equivalencia no definida: 4 - AFP. Por favor verifique.".
QString EquivalenciaNoDefinida(const QString& etr_codigo);
// %1 the transaction type, %2 the payroll type: its lines would be dropped in silence.
inline const QString kTipoNoEnlazadoNomina = QStringLiteral(
    "El tipo de transacción '%1' no está enlazado al tipo de nómina '%2' (pestaña Tipos "
    "Nóminas). Por favor verifique.");
// %1 the transaction type, %2 the payroll type: a link without a frequency in a payroll of more
// than one period a month would pay the month's amount in every period.
inline const QString kFrecuenciaEnlaceVacia = QStringLiteral(
    "El tipo de transacción '%1' está enlazado al tipo de nómina '%2' sin \"Frecuencia\" "
    "(pestaña Tipos Nóminas): pagaría el monto del mes en cada periodo. Elija su frecuencia. "
    "Por favor verifique.");
// %1 the rate: the deduction would be left out in silence.
inline const QString kTasaNoDefinidaNomina = QStringLiteral(
    "Debe definir el porciento %1 en los Parámetros de Nómina. Por favor verifique.");
// An hourly employee paid with no rate: the hour is the salary / this constant / 8.
inline const QString kConstanteSalarioNomina = QStringLiteral(
    "Debe definir la constante \"Salario\" (días del mes) en «AyF > Nomina > Definición > "
    "Parámetros», grupo Constantes: la hora de un empleado que cobra por horas es su \"Sueldo\" "
    "entre esa constante entre 8, y sin ella se pagaría a 0.00.");
// %1 the transaction type: a line of a type outside the normal payroll would be stored and never
// paid, printed or posted.
inline const QString kTipoFueraDeNomina = QStringLiteral(
    "El tipo de transacción '%1' no tiene marcado \"Afecta Nomina\" («AyF > Nomina > Definición > "
    "Tipos de Transacciones»): la nómina lo calcularía sin pagarlo ni descontarlo. Márquelo antes "
    "de generar.");
// %1 the employee's code.
inline const QString kEmpleadoConLineasActualizadas =
    QStringLiteral("El empleado '%1' tiene líneas actualizadas en este periodo. Exclúyalo primero.");

// Heads the list of the employees the run paid no earning, each with why, shown before the
// run's last message.
inline const QString kEmpleadosSinPagoNomina =
    QStringLiteral("Empleados sin pago en este periodo:");

struct AvanceGeneracion {
    // Before each employee: how many are done, of how many, and the employee's row.
    std::function<void(int hechos, int total, const db::Row& empleado)> paso;
    // Runs after an employee's lines are written and before they are committed (tests make an
    // employee fail here).
    std::function<void(const QString& emp_codigo)> antesDeConfirmar;
};

// The normal payroll of the selection's period for the employees it chooses that entered before
// the period's last day. Shows the run's messages; true when it ended with
// "Proceso Terminado Satisfactoriamente.". Refused before writing anything when the salary's
// role (or, for employees that pay them, AFP's and SFS's) has no type, its type is not linked to
// the payroll type, the rates are not set, or, in a payroll of more than one period a month, a
// link of the payroll type has no frequency; a run that writes no line says so.
bool GenerarNomina(db::Connection& c, const SeleccionNomina& s, const AvanceGeneracion& a = {});

// The Christmas salary of the selection's period for the active employees it chooses; proyeccion
// is the number of monthly salaries added to an accumulated basis ("Proyección de Salario").
// Employees left without any line in the period are offered once each for a new run of their
// own; those still without lines are named in one message.
bool GenerarRegalia(db::Connection& c, const SeleccionNomina& s, double proyeccion,
                    const AvanceGeneracion& a = {});

// Locks the pay period's rows of every location until the transaction ends (PostgreSQL; a write
// transaction of SQLite keeps other writers out already).
void BloquearPeriodoNomina(db::Connection& c, const QString& cia_codigo, const QString& tno_codigo,
                           int ano, int periodo);
