#pragma once

// Rules of the payroll's masters (parameters, tax brackets, health plans, payroll types and their
// periods, transaction types, the fixed roles, the organisation, employees, recurring
// transactions and accumulated lines): defaults of new rows and the checks before a row is
// posted or deleted, registered for AplicarReglasMaestro, and the numbering of employees.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
class TableDataset;
}  // namespace db

inline const QString kSinCompaniaNomina =
    QStringLiteral("No ha seleccionado ninguna compañía. Por favor verifique.");
inline const QString kPeriodoNoSeBorra = QStringLiteral("STOP!!! No se puede borrar un Periodo.");
inline const QString kTipoNominaNoEncontrada = QStringLiteral("Tipo de Nómina no encontrada.");
inline const QString kNoAdicionarDatos = QStringLiteral("No adicionar datos. Por favor verifique.");
inline const QString kEmpleadoNoEncontrado = QStringLiteral("Empleado no encontrado.");
inline const QString kFaltaCodigoEmpleado =
    QStringLiteral("Debe especificar un codigo de empleado.");
inline const QString kNoCreaEmpleado = QStringLiteral("Usted no puede crear un empleado.");
inline const QString kNoModificaEmpleado = QStringLiteral("Usted no puede modificar un empleado.");
inline const QString kNoBorraEmpleado = QStringLiteral("Usted no puede borrar un empleado.");
inline const QString kFaltaTransaccion = QStringLiteral("Debe especificar una transaccion.");
inline const QString kFaltaEmpleado = QStringLiteral("Debe especificar un empleado.");

void RegistrarReglasNomina();

// The activation frequencies a transaction type's link to a payroll type may take, code and
// caption, the dividing one first (the default of a new link).
const QList<QPair<QString, QString>>& FrecuenciasActivacionNomina();

// The fixed roles the payroll processes find their transaction types by.
struct RolNomina {
    QString etr_codigo;
    QString etr_descripcion;
};
const QList<RolNomina>& RolesNomina();
// Adds the roles the company lacks, with no transaction type; the ones there stay as they are.
void AsegurarEquivalencias(db::Connection& c, const QString& cia_codigo);

// Numbering of new employees: "A" automatic, "M" manual, "C" the identity number; "A" when the
// company has no payroll parameters.
QString ModoNumeracionEmpleados(db::Connection& c, const QString& cia_codigo);
// The next automatic code, as a new employee shows it before saving (nothing is consumed).
QString VistaPreviaCodigoEmpleado(db::Connection& c, const QString& cia_codigo);

// The employee rights of a user; all granted when no user is logged in.
struct DerechosEmpleado {
    bool crear = true;
    bool modificar = true;
    bool borrar = true;
};
DerechosEmpleado LeerDerechosEmpleado(db::Connection& c, const QString& usr_codigo);

// Names and surnames joined by one space; empty when the company has no such employee (or, with
// soloActivos, none in state "A").
QString NombreEmpleado(db::Connection& c, const QString& cia_codigo, const QString& emp_codigo,
                       bool soloActivos);
// The company's name, that heads the payroll's reports and slips; empty when unknown.
QString NombreCompaniaNomina(db::Connection& c, const QString& cia_codigo);
// The order of the employee code: a shorter code first, so numbered codes go 1, 2, 10 on both
// engines; column is the program's own text.
QString OrdenCodigoEmpleado(const QString& columna);
// The payroll type's name; empty when the company has none of that code.
QString NombreTipoNomina(db::Connection& c, const QString& cia_codigo, const QString& tno_codigo);
// The origin of a transaction type: "I" income, "D" deduction; empty when unknown.
QString OrigenTipoTransaccion(db::Connection& c, const QString& cia_codigo,
                              const QString& ttr_codigo);

// The instalment arithmetic of a recurring transaction, applied as the user types: a new total
// becomes the balance, a number of instalments gives the amount of each, to the cent rounded up
// (so that many instalments pay the total, the last taking what is left), and an amount per
// instalment gives their number by one division.
void CalcularCuotasAlEscribir(db::TableDataset& t);

// The account's name, silently empty when the company's chart has no such account.
QString NombreCuentaNomina(db::Connection& c, const QString& cia_codigo, const QString& cat_codigo);
// The description of a payroll code for the name beside its edit, silently empty when there is
// none: tabla is one of areas, departamentos, secciones, posiciones, tipos_nominas, horarios,
// localidades; the codes are the table's key after the company, in order.
QString DescripcionNomina(db::Connection& c, const QString& cia_codigo, const QString& tabla,
                          const QStringList& codigos);
