#pragma once

// What an employee who leaves is owed under the labour code (notice, severance, proportional
// vacation, Christmas salary, bonus), the income bases it rests on, and the settlement of the
// employee with its cheque request for the banks subsystem.
//
//   EntradaPrestaciones e{.ingreso = QDate(2010, 3, 15), .salida = QDate(2015, 3, 14),
//                         .acum12Meses = 360000, .acumAnoActual = 90000, .salario = 30000,
//                         .divisor = 23.83};
//   const ResultadoPrestaciones r = CalculaPrestaciones(e);   // r.diasCesantia == 115

#include <QDate>
#include <QString>
#include <QStringList>

#include "platform/db/row.h"

namespace db {
class Connection;
}

inline const QString kTiempoServicioMinimo =
    QStringLiteral("El tiempo de servicio debe ser de al menos un mes.");
inline const QString kFaltaConstantePrestaciones =
    QStringLiteral("Debe definir la constante de prestaciones en los parámetros de nómina.");
inline const QString kFaltanParametrosPrestaciones =
    QStringLiteral("Error... Debe especificar todos los parámetros antes de procesar.");
inline const QString kTotalPrestacionesCero = QStringLiteral("El Total debe ser mayor que 0");
inline const QString kEmpleadoNoEnMaestro = QStringLiteral("Empleado no encontrado en el maestro.");
inline const QString kEmpleadoNoLiquidable = QStringLiteral("Este emplado no puede ser Liquidado.");
inline const QString kFaltaCuentaPrestaciones = QStringLiteral(
    "Antes debe definir la cuenta de prestaciones en los parametros de contabilidad.");
inline const QString kFaltaCuentaContableBanco = QStringLiteral(
    "Antes debe definir la cuenta contable del banco en la definicion de cuentas de banco.");
inline const QString kEmpleadoLiquidado = QStringLiteral("Empleado Liquidado.");
inline const QString kConceptoPrestaciones = QStringLiteral("Pago de Prestaciones Laborales");

// Whole years, months (0 to 11) and days between two dates, as the labour computation counts
// them: the days run from an anchor in the end's month (or the month before) on the start's
// day, the 31st read as the 30th and a day past the 28th as the 28th when February is involved.
struct TiempoServicio {
    int anos = 0;
    int meses = 0;
    int dias = 0;
};
TiempoServicio DifFechas(const QDate& fechaInicio, const QDate& fechaFin);

// "5 Años, 3 Meses y 10 Dias"; no months leave two blanks before the "y".
QString TextoTiempoServicio(const TiempoServicio& t);

struct EntradaPrestaciones {
    QDate ingreso;
    QDate salida;  // the last day worked
    double acum12Meses = 0;
    double acumAnoActual = 0;
    double salario = 0;  // monthly
    double divisor = 0;  // par_constante_prestacione: days a monthly amount is divided by
    // No income history (the manual mode): the salary typed is the average monthly income.
    bool salarioComoPromedio = false;
};

struct ResultadoPrestaciones {
    TiempoServicio tiempo;
    QString cadena;                     // the service time as text
    double salarioPromedio = 0;         // average monthly income
    double salarioDiarioPromedio = 0;   // average daily income, unrounded
    double salarioDiarioActual = 0;     // monthly salary / divisor
    int diasPreaviso = 0;
    int diasCesantia = 0;
    int diasVacaciones = 0;
    // Days x the average daily income as shown (two decimals).
    double montoPreaviso = 0;
    double montoCesantia = 0;
    double montoVacaciones = 0;
    double montoRegalia = 0;
    double montoBonificacion = 0;
};

// Throws Rechazo (kTiempoServicioMinimo, kFaltaConstantePrestaciones) when there is nothing to
// divide by.
ResultadoPrestaciones CalculaPrestaciones(const EntradaPrestaciones& e);
// Severance days of a service from the entry to the last day worked (the cut-off of 17 June
// 1992 counts the years before it at 15 days).
int DiasCesantiaPrestaciones(const QDate& ingreso, const QDate& salida);
// The average daily income as the screen shows it: two decimals.
double DiarioMostrado(double salarioDiarioPromedio);

// The employee's income lines (types of origin "I") of the twelve months ending with the exit
// month, every payroll type and kind.
double GetAcumulado12Meses(db::Connection& c, int anoActual, int mesActual,
                           const QString& emp_codigo);
// The same, with how many months of the twelve the history paid: a month counts by what it
// paid, the part of its pay periods paid (one fortnight of two is half a month) or, given the
// monthly salary, the part of it the month's lines add up to (a month typed as one line), the
// larger, at most a whole month.
struct Acumulado12Meses {
    double total = 0;
    double meses = 0;
};
Acumulado12Meses LeerAcumulado12Meses(db::Connection& c, int anoActual, int mesActual,
                                      const QString& emp_codigo, double salario = 0);

// Whole months of service from the entry to the last day worked (the exit day counts).
int MesesServicio(const QDate& ingreso, const QDate& salida);

// A payroll history shorter than the service: fewer than twelve months paid and fewer than the
// months served. The average would then spread a few payrolls over a year.
bool HistorialCortoPrestaciones(const Acumulado12Meses& a, int mesesServicio);
// What "Acumulado 12 Meses" proposes for a short history: the monthly salary for what the
// history lacks of the last twelve months (or of the service when shorter), a half-paid month
// as half, plus what the history adds up to; to the cent.
double PropuestaAcumulado12Meses(double salario, const Acumulado12Meses& a, int mesesServicio);
// %1 months with income, %2 months of service, %3 the proposed figure.
inline const QString kHistorialCortoPrestaciones = QStringLiteral(
    "El historial de nómina del empleado tiene ingresos en %1 de los últimos 12 meses y el "
    "empleado tiene %2 meses de servicio. Cargue los meses anteriores en \"Registro de "
    "Acumulados por Empleado\", o revise el \"Acumulado 12 Meses\" propuesto: %3 (el salario "
    "por cada mes que falta más lo que suman los meses del historial). La carta no se imprime "
    "hasta que confirme la cifra.");
// %1 the figure.
inline const QString kConfirmarAcumuladoPrestaciones = QStringLiteral(
    "El \"Acumulado 12 Meses\" no sale completo del historial de nómina. ¿Confirma %1 como "
    "acumulado de los últimos 12 meses?");
// The employee's salary lines (the type of role "1") of the exit year up to the exit month.
double GetAcumuladoAnoActual(db::Connection& c, int anoActual, int mesActual,
                             const QString& emp_codigo, const QString& cia_codigo);
// The same, with the months of the year those lines paid, counted as for the twelve months.
Acumulado12Meses LeerAcumuladoAnoActual(db::Connection& c, int anoActual, int mesActual,
                                        const QString& emp_codigo, const QString& cia_codigo,
                                        double salario = 0);
// The months served in the exit year, from 1 January (or the entry, when later) to the last day
// worked, the days beyond the whole months as thirtieths of a month.
double MesesServidosAno(const QDate& ingreso, const QDate& salida);
// A history short of the year served: "Acumulado Año" then proposes the monthly salary for what
// it lacks (by thirtieths of a month) plus what the year's salary lines add up to; to the cent.
bool AnoCortoPrestaciones(const Acumulado12Meses& a, double mesesServidos);
double PropuestaAcumuladoAno(double salario, const Acumulado12Meses& a, double mesesServidos);
// %1 months paid, %2 months served in the year, %3 the proposed figure.
inline const QString kAnoCortoPrestaciones = QStringLiteral(
    "El historial de nómina del empleado tiene salario por %1 de los %2 meses trabajados en el "
    "año de salida. Cargue los periodos que faltan en \"Registro de Acumulados por Empleado\", "
    "o revise el \"Acumulado Año\" propuesto: %3 (el salario por lo que falta más lo que suman "
    "los periodos del historial). La carta no se imprime hasta que confirme la cifra.");
// %1 the figure.
inline const QString kConfirmarAcumuladoAnoPrestaciones = QStringLiteral(
    "El \"Acumulado Año\" no sale completo del historial de nómina. ¿Confirma %1 como salario "
    "del año de salida?");
// par_constante_prestacione of the working company; 0 when it has no payroll parameters.
double ConstantePrestaciones(db::Connection& c);
// par_rnl of the working company's payroll parameters (the employer's labour registry number).
QString RnlPrestaciones(db::Connection& c);
// The employee of the working company, whatever its state; an empty row when there is none.
db::Row LeerEmpleadoPrestaciones(db::Connection& c, const QString& emp_codigo);

// The settlement: the employee "A" becomes "L" and, with a bank and account, a cheque request
// for the total with its debit on the benefits account and its credit on the bank account's
// ledger account, at the working location. One transaction; a refusal (Rechazo with the user's
// text) or a failure leaves everything as it was. Returns the request number, 0 without bank.
struct LiquidacionPrestaciones {
    QString emp_codigo;
    QString beneficiario;  // the employee's name as the screen shows it
    double total = 0;
    QString ban_codigo;
    QString cta_numero;
    bool conSolicitud() const
    {
        return !ban_codigo.trimmed().isEmpty() && !cta_numero.trimmed().isEmpty();
    }
};
qint64 LiquidarEmpleadoPrestaciones(db::Connection& c, const LiquidacionPrestaciones& l);

// The employee of the working company and location with the company, location, organisation and
// position names the letter prints; an empty row when there is none.
db::Row DatosCartaPrestaciones(db::Connection& c, const QString& emp_codigo);

// The memo of the letter, line by line.
QStringList MemoCartaPrestaciones(const db::Row& datos, double total, const QDate& salida);
// "dd/mmmm/yyyy" with the month in Spanish words.
QString FechaLargaPrestaciones(const QDate& d);
