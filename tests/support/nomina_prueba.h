#pragma once

// Payroll test data builders: parameters, tax brackets, a health plan, payroll types with the
// pay periods of a year, transaction types with their accounts and activation, the fixed roles,
// the organisation, employees with their payroll types and dependants, recurring transactions,
// worked hours and loan instalments. Each writes bound values on the connection.
//
// Rates, caps and brackets are company data (the parameter screen and the bracket table hold
// them); the values here are round numbers chosen for tests, not the law's.
//
//   prueba::nominaBasica(c());   // everything below with its defaults, in one call
//   prueba::empleado(c(), {.emp = "E2", .estado = "I"});

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {
class Connection;
}

namespace prueba {

struct ParametrosNomina {
    QString cia = "01";
    QString secuencia = "A";    // par_secuencia_empleados
    QVariant idEmpleados = 0;   // id_empleados
    double constanteSalario = 23.83;
    double constantePrestaciones = 23.83;
    double afpEmpleador = 7, afpEmpleado = 3, afpTope = 300000;
    double sfsEmpleador = 7, sfsEmpleado = 3, sfsTope = 150000;
    double segmedEmpleador = 50, segmedEmpleado = 50, segmedDependientes = 10;
    double pension = 1;
    double riesgoLaboral = 1, riesgoTope = 60000;
    double infotep = 1;
    double salarioMinimo = 20000;
    QString regaliaUltimoSueldo = "A", regaliaMenorAno = "A";
    QString chequeEmpleados = "N";
};
void parametrosNomina(db::Connection& c, const ParametrosNomina& p = {});

// Three brackets on annual income: up to 400,000 at 0 %, up to 800,000 at 15 %, above at 25 %.
void escalasIsr(db::Connection& c, const QString& cia = "01");

void seguroMedico(db::Connection& c, const QString& tsm = "SM1", double prima = 1000,
                  const QString& cia = "01");

struct TipoNomina {
    QString tno = "QUIN";
    QString descripcion = "QUINCENAL";
    QString frecuencia = "Q";  // D, S, Q or M
    int ano = 2025;            // the type starts on 1 January of this year
    QString loc = "01";        // pay periods at this location (none when empty)
    QString estadoPeriodos = "P";
    QString cat = "2101";
    QString ctaBanco;
    // Overtime surcharges, percent.
    double horasExtras = 35, horasExtraordinarias = 100, horasFeriadas = 100;
    QString cia = "01";
};
// The type, its surcharges and the pay periods of its year at the location: every day, every
// week from 1 January, the 1st-15th and 16th-end halves, or every month.
void tipoNomina(db::Connection& c, const TipoNomina& t = {});

struct TipoTransaccion {
    QString ttr = "SUE";
    QString descripcion = "SUELDO";
    QString origen = "I";
    QString afectaIsr = "S";
    QString afectaRegalia = "S";
    QString cat = "6101";
    QString orden;
    // (location, cost centre, account) rows.
    QList<QStringList> cuentas;
    // (payroll type, activation) rows.
    QList<QPair<QString, QString>> nominas = {{"QUIN", "T"}};
    QString cia = "01";
};
void tipoTransaccion(db::Connection& c, const TipoTransaccion& t = {});

// The eight roles (made when missing) mapped to the types given: (role, type).
void equivalencias(db::Connection& c, const QList<QPair<QString, QString>>& roles,
                   const QString& cia = "01");

// Area, department (with its salary account) and section, each made when missing; a position.
void organizacion(db::Connection& c, const QString& are = "A1", const QString& dep = "D1",
                  const QString& sec = "S1", const QString& cia = "01");
void posicion(db::Connection& c, const QString& pos = "P1", const QString& cia = "01");

struct Empleado {
    QString emp = "E1";
    QString nombres = "JUAN";
    QString apellidos = "PEREZ";
    QString cedula = "001-0000001-1";
    QString tipo = "F";
    QString estado = "A";
    QString loc = "01";
    QString are = "A1", dep = "D1", sec = "S1", pos = "P1";
    QString tno = "QUIN";
    double sueldo = 30000;
    QDate ingreso = QDate(2020, 1, 15);
    QVariant pagoCheque = "N";  // a null QVariant leaves the column empty
    QString indicadores = "S";  // ISR, AFP, SFS, pension, health insurance
    QString segmed;             // health plan
    // Payroll types the employee is paid in (empleados_tipos_nominas).
    QStringList tiposNomina = {"QUIN"};
    QStringList dependientes;
    QString cia = "01";
};
void empleado(db::Connection& c, const Empleado& e = {});

struct TransaccionEmpleado {
    QString ttr = "PRE";
    QString emp = "E1";
    double original = 12000;
    double cuotas = 12;
    double cuota = 1000;
    double balance = 12000;
    QString frecuencia = "T";
    QVariant periodo;
    QString estado = "A";
    QString cia = "01";
};
void transaccionEmpleado(db::Connection& c, const TransaccionEmpleado& t = {});

struct HorasTrabajadas {
    QString emp = "E1";
    QString tno = "QUIN";
    int ano = 2025;
    int periodo = 1;
    double normales = 88, extras = 4, extraordinarias = 0, feriadas = 0;
    QString cia = "01";
};
void horasTrabajadas(db::Connection& c, const HorasTrabajadas& h = {});

struct PrestamoEmpleado {
    QString ttr = "PRE";
    int numero = 1;
    int cuota = 1;
    QString emp = "E1";
    QString simbolo = "P";
    QString tno = "QUIN";
    QDate vence = QDate(2025, 1, 15);
    double monto = 500;
    double balance = 5000;
    int tipo = 1;
    QString cia = "01";
};
void prestamoEmpleado(db::Connection& c, const PrestamoEmpleado& p = {});

// Gives the company (and the working context) a currency of its own, not the starting data's,
// so a writer that wrote a literal currency fails its test.
void monedaCompania(db::Connection& c, const QString& mon, const QString& cia = "01");

// A company's whole payroll set-up with the defaults above: parameters, brackets, the health
// plan, a fortnightly type "QUIN" with its 2025 periods at location "01", the types "SUE"
// (salary, income), "ISR", "AFP", "SFS" (deductions) and "PRE" (loan, deduction) active in
// "QUIN", the roles 1, 2, 4 and 9 mapped to them, the organisation A1/D1/S1 and P1, and the
// employee "E1" paid in "QUIN" with one dependant, a recurring loan, worked hours of period 1
// and one loan instalment.
void nominaBasica(db::Connection& c);

}  // namespace prueba
