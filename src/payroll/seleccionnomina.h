#pragma once

// The payroll selection: which employees and which pay period a payroll process or report works
// on. Generation, posting, the Christmas salary, the payments and the reports all choose their
// employees through it, so they agree on who belongs to a payroll.
//
//   SeleccionNomina s{.tno_codigo = "QUIN", .ano = 2025, .periodo = 3, .div_codigo = "NORTE"};
//   const PeriodoNomina p = LeerPeriodoNomina(s);          // dates of the pay period
//   auto q = ConsultaEmpleadosNomina(c, s);                // the employees, by code
//   for (const db::Row& e : q->abrir().rows()) ...

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

class CriteriosReporte;
namespace db {
class Connection;
}

struct SeleccionNomina {
    enum class TipoEmpleado { Todos, Fijos, Temporales };
    enum class FormaPago { Todas, Cheque, SinCheque };

    QString tno_codigo;
    int ano = 0;
    int periodo = 0;
    // A location; without one, the locations of the division; without either, every location.
    QString loc_codigo;
    QString div_codigo;
    // The organisation cascade: a department is sought within its area, a section within its
    // area and department, whatever the screen last looked up.
    QString are_codigo;
    QString dep_codigo;
    QString sec_codigo;
    QString pos_codigo;
    QString emp_codigo;
    TipoEmpleado tipoEmpleado = TipoEmpleado::Todos;
    // Kind of payroll lines: "N" normal, "R" Christmas salary.
    QString nom_tipo = QStringLiteral("N");
    // By the employee's emp_pago_cheque; a blank indicator reads "N".
    FormaPago formaPago = FormaPago::Todas;
    // Only employees in state "A" (the ones a payroll pays).
    bool soloActivos = true;
};

struct PeriodoNomina {
    bool encontrado = false;
    QDate inicio;
    QDate fin;
    QString estado;  // "P" pending, "A" posted
};

// The pay period of the selection's type, year and number (at its location, or at any).
// Not found: "Periodo no encontrado. Por favor verifique." is shown.
PeriodoNomina LeerPeriodoNomina(const SeleccionNomina& s);

// The locations the selection covers: the one given, or the division's (none when it has
// none); empty without either, meaning all.
QStringList LocalidadesSeleccion(db::Connection& c, const QString& cia_codigo,
                                 const SeleccionNomina& s);

// Adds the selection's employee conditions to a query over `empleados` under the alias given:
// enrolment in the payroll type, place, type, payment form, state and code.
void CondicionesEmpleadosNomina(CriteriosReporte& q, db::Connection& c, const QString& cia_codigo,
                                const SeleccionNomina& s, const QString& alias = "emp");
// Adds the conditions of the payroll lines under the alias given: the payroll type, year, period
// and kind.
void CondicionesLineasNomina(CriteriosReporte& q, const SeleccionNomina& s,
                             const QString& alias = "nom");

// The employees of the working company the selection chooses (every column), by code.
std::unique_ptr<CriteriosReporte> ConsultaEmpleadosNomina(db::Connection& c,
                                                          const SeleccionNomina& s);
