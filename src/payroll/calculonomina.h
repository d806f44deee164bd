#pragma once

// The payroll arithmetic of one employee in one pay period, without a database: the inputs are
// read by the caller (generacionnomina.h) and the lines come back to be written. Every amount of
// a line (earning, deduction, employer contribution) is in cents, as it is stored: the
// employee's net is the sum of his lines (netonomina.h).
//
//   EntradaCalculoNomina e;            // period, employee, parameters, roles, activations ...
//   e.ingresosMes = [](const QList<LineaNomina>& hechas) { return IngresosIsrMes{...}; };
//   const ResultadoCalculoNomina r = CalcularNominaEmpleado(e);
//   for (const LineaNomina& l : r.lineas) ...

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

// One income-tax bracket on annual income; hasta 0 is the open top bracket.
struct EscalaIsr {
    double desde = 0;
    double hasta = 0;
    double porciento = 0;
};
// The tax of an annual income over the brackets (sorted here by their lower bound).
double ImpuestoEscalas(QList<EscalaIsr> escalas, double ingresoAnual);

// Periods per month of a payroll type's frequency: "D" 30, "S" 4, "Q" 2, "M" 1, else 1.
int PeriodosPorMes(const QString& tno_frecuencia);

// The company's payroll parameters the calculation reads (percentages as typed, 3 for 3 %).
struct ParametrosCalculoNomina {
    double constanteSalario = 0;
    double afpEmpleador = 0, afpEmpleado = 0, afpTope = 0;
    double sfsEmpleador = 0, sfsEmpleado = 0, sfsTope = 0;
    double pension = 0;
    double accidenteTrabajo = 0, riesgoTope = 0;
    double infotep = 0;
    double segmedEmpleador = 0, segmedEmpleado = 0, segmedDependientes = 0;
};

// The fixed roles' transaction types; an empty one is a role without a type (no line for it).
struct RolesCalculoNomina {
    QString salario;     // "1"
    QString isr;         // "2"
    QString afp;         // "4"
    QString segSocial;   // "5"
    QString segMedico;   // "6"
    QString pension;     // "8"
    QString sfs;         // "9"
    QString horasExtras; // "10"
};

struct TransaccionRecurrente {
    QString ttr_codigo;
    double montoOriginal = 0;
    double montoCuota = 0;
    double balance = 0;
    QString frecuencia;  // "P", "I", "E", "T"
    int periodo = 0;     // of "E"
    // The amount of the same type in the latest earlier period of the year, if any.
    double montoPeriodoAnterior = 0;
    // A deduction's type (origin other than income): no pay, so no employer's share on it.
    bool deduccion = false;
};

struct CuotaPrestamo {
    QString ttr_codigo;
    int pre_numero = 0;
    int pre_numero_cuota = 0;
    double monto = 0;
};

struct HorasPeriodo {
    double normales = 0, extras = 0, extraordinarias = 0, feriadas = 0;
    // Surcharges of the payroll type, percent.
    double recargoExtras = 0, recargoExtraordinarias = 0, recargoFeriadas = 0;
};

struct LineaNomina {
    QString ttr_codigo;
    double monto = 0;
    double htrNormales = 0, htrExtras = 0, htrExtraordinarias = 0, htrFeriadas = 0;
    double montoHorasNormales = 0, montoHorasExtras = 0;
    double ciaAccidenteTrabajo = 0, ciaInfotep = 0, ciaAfp = 0, ciaSfs = 0, ciaSeguroMedico = 0;
    double montoPendiente = 0;
    double balance = 0;
    std::optional<int> pre_numero, pre_numero_cuota;
};

// What the month's income tax is reckoned on.
struct IngresosIsrMes {
    double mes = 0;       // taxable income of the month up to the period's last day, this one's in
    double periodo = 0;   // this period's own taxable income
    double retenido = 0;  // income tax already withheld in the month's earlier periods
};

struct EntradaCalculoNomina {
    // The period.
    int periodo = 0;
    QDate inicio, fin;
    QString frecuencia;  // tno_frecuencia of the payroll type

    // The employee.
    double sueldo = 0;
    QDate ingreso;
    QDate inicioVacaciones, finVacaciones;  // invalid when not filled
    bool pagoHoras = false, horasExtras = false;
    bool indImpuesto = false, indAfp = false, indSfs = false, indPension = false;
    bool indSegSocial = false, indSegMedico = false;
    std::optional<HorasPeriodo> horas;  // the period's worked hours, when recorded
    double cuotaSegSocial = 0;          // css_empleado of the employee's category
    double semanasMes = 4;              // sem_cantidad of the start month
    double primaSeguro = 0;             // tsm_valor_empleado of the employee's plan
    int dependientes = 0;

    ParametrosCalculoNomina parametros;
    QList<EscalaIsr> escalas;
    RolesCalculoNomina roles;
    // ttn_frecuencia_activacion by transaction type, for the types the payroll type has; a type
    // missing here is never written.
    QHash<QString, QString> activaciones;

    // In the order they are applied.
    QList<TransaccionRecurrente> recurrentes;
    QList<CuotaPrestamo> prestamos;

    // The taxable income of the month up to the period's last day, this period's own and the
    // tax already withheld in the month, given the lines made so far (the caller writes them
    // first when it reads the database). None, or no income in the month: no month's tax line.
    std::function<IngresosIsrMes(const QList<LineaNomina>& lineas)> ingresosMes;
    // Whether the period is the last of its month: it withholds what is left of the month's tax
    // on the month's actual income; an earlier one withholds its share of the tax on the income
    // it implies for the month. A payroll of one period a month is always the last.
    bool ultimoPeriodoMes = true;
};


struct ResultadoCalculoNomina {
    QList<LineaNomina> lineas;  // in the order they were first written
    // Roles a line was due for while they have no transaction type.
    QSet<QString> rolesSinTipo;
};

ResultadoCalculoNomina CalcularNominaEmpleado(const EntradaCalculoNomina& e);

// Why an employee whose calculation paid him no earning was paid nothing, in words for the user:
// paid by the hour without the payroll type's hour parameters (horasLeidas false: the hours are
// not read), without hours of the period or with hours at 0; no salary; a salary whose type is
// paid in even or odd periods only; else no earning of the period.
QString MotivoSinPagoNomina(const EntradaCalculoNomina& e, bool horasLeidas);

// The Christmas salary of one employee.
struct EntradaRegalia {
    int ano = 0;      // year of the period's first day
    int periodo = 0;
    double sueldo = 0;
    QDate ingreso;
    QString ultimoSueldo;  // par_regalia_ultimo_sueldo
    QString menorAno;      // par_regalia_emp_noano
    // Income minus other lines of the year's normal payroll that enter the Christmas salary.
    double acumulado = 0;
    double proyeccion = 0;  // months of salary added to the accumulated basis
    QString ttrSalario;
    // The recurring transactions that enter the Christmas salary.
    QList<TransaccionRecurrente> recurrentes;
};
// Whether the employee completes a year of service by 31 December of the year.
bool AnoCompletoRegalia(const QDate& ingreso, int ano);
// Lines by transaction type (a later one of the same type replaces an earlier one), only
// amounts above 0, in the order first written.
QList<QPair<QString, double>> CalcularRegaliaEmpleado(const EntradaRegalia& e);
