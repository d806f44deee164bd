/*
 * Pins the payroll arithmetic, which works on input structures filled in by hand, with no
 * database: CalcularNominaEmpleado gives the lines of a pay period, CalcularRegaliaEmpleado the
 * Christmas salary and ImpuestoEscalas the yearly bracket tax. The period cases start from the
 * employee built by entrada(), change a few fields and compare the lines by type through montos
 * and esperar. That input also carries the roles, which tie a concept to a line type, and the
 * activations, which say in which periods a type is paid; a line needs both its type and its
 * activation.
 */
#include <gtest/gtest.h>

#include <QMap>
#include <functional>

#include "payroll/calculonomina.h"
#include "platform/ui/numeros.h"

namespace {

using Montos = QMap<QString, double>;

// Lower bound, upper bound and percentage, on yearly income. An upper bound of 0 leaves the last
// bracket open.
const QList<EscalaIsr> kEscalas = {
    {0, 400000, 0}, {400000, 600000, 15}, {600000, 800000, 20}, {800000, 0, 25}};

// A fortnightly employee of 30,000.00 a month in the first half of January, every role with a
// type activated "T", no deduction indicator set.
EntradaCalculoNomina entrada()
{
    EntradaCalculoNomina e;
    // An odd period: types activated "P" are paid in even ones, so changing an activation to "P"
    // is enough to leave a type out.
    e.periodo = 1;
    e.inicio = QDate(2025, 1, 1);
    e.fin = QDate(2025, 1, 15);
    e.frecuencia = "Q";
    e.sueldo = 30000;
    // Hired well before the period, so the salary is not prorated unless a case moves this date.
    e.ingreso = QDate(2020, 1, 15);
    // Rates are percentages, 2.87 standing for 0.0287 of the base, and caps are monthly.
    // constanteSalario turns a month into days: 30000 / 23.83 = 1258.92 a day.
    e.parametros = {.constanteSalario = 23.83,
                    .afpEmpleador = 7.1, .afpEmpleado = 2.87, .afpTope = 300000,
                    .sfsEmpleador = 7.09, .sfsEmpleado = 3.04, .sfsTope = 150000,
                    .pension = 1,
                    .accidenteTrabajo = 1.2, .riesgoTope = 60000,
                    .infotep = 1,
                    .segmedEmpleador = 70, .segmedEmpleado = 30, .segmedDependientes = 10};
    e.escalas = kEscalas;
    // PRE and BON have no role; they are activated because loans and recurring rows name their
    // type directly.
    e.roles = {"SUE", "ISR", "AFP", "SS", "SM", "PEN", "SFS", "HEX"};
    for (const char* t : {"SUE", "ISR", "AFP", "SS", "SM", "PEN", "SFS", "HEX", "PRE", "BON"})
        e.activaciones.insert(t, "T");
    return e;
}

Montos montos(const ResultadoCalculoNomina& r)
{
    // insert replaces an earlier amount of the same type, so a result with two lines of one type
    // shows only the last. A loan returned as 500 and 300 would not pass for the expected 800.
    Montos m;
    for (const LineaNomina& l : r.lineas) m.insert(l.ttr_codigo, l.monto);
    return m;
}

// The expected amounts are the exact ones; a line holds them to the cent.
void esperar(const Montos& obtenido, const Montos& esperado)
{
    // The sets of types are compared first, so an extra line fails even if its amount is 0. That
    // is what gives the cases expecting no line their force.
    EXPECT_EQ(obtenido.keys(), esperado.keys());
    for (auto it = esperado.begin(); it != esperado.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_NEAR(obtenido.value(it.key()), num::redondearMonto(it.value()), 1e-6);
    }
}

TEST(CalculoNomina, BracketTax)
{
    // 700000 pays 200000 at 15 %, which is 30000, plus 100000 at 20 %, which is 20000. The part up
    // to 400000 is taxed at 0.
    EXPECT_DOUBLE_EQ(ImpuestoEscalas(kEscalas, 700000), 50000);
    EXPECT_DOUBLE_EQ(ImpuestoEscalas(kEscalas, 1000000), 30000 + 40000 + 50000);
    EXPECT_DOUBLE_EQ(ImpuestoEscalas(kEscalas, 400000), 0);
    EXPECT_DOUBLE_EQ(ImpuestoEscalas({}, 700000), 0);
    // Brackets come in any order; an income at or below the first lower bound pays nothing.
    EXPECT_DOUBLE_EQ(ImpuestoEscalas({{600000, 0, 20}, {500000, 600000, 10}}, 650000),
                     10000 + 10000);
    // An income equal to the lower bound has nothing above it to tax.
    EXPECT_DOUBLE_EQ(ImpuestoEscalas({{500000, 0, 10}}, 500000), 0);
    EXPECT_EQ(PeriodosPorMes("D"), 30);
    EXPECT_EQ(PeriodosPorMes("S"), 4);
    EXPECT_EQ(PeriodosPorMes("Q"), 2);
    EXPECT_EQ(PeriodosPorMes("M"), 1);
    // A frequency that is not known counts as one period a month.
    EXPECT_EQ(PeriodosPorMes("X"), 1);
}

TEST(CalculoNomina, LinesOfAPeriod)
{
    // A day is 1258.92 and an hour 157.36. They are left unrounded here, since esperar rounds only
    // the finished amount.
    const double diario = 30000 / 23.83;
    const double porHora = diario / 8;
    struct Caso {
        const char* nombre;
        std::function<void(EntradaCalculoNomina&)> preparar;
        Montos esperado;
    };
    const QList<Caso> casos = {
        {"fortnight, salary every period", [](auto&) {}, {{"SUE", 15000}}},
        {"second fortnight", [](auto& e) { e.periodo = 2; }, {{"SUE", 15000}}},
        {"salary in even periods, odd period", [](auto& e) { e.activaciones["SUE"] = "P"; }, {}},
        {"salary in even periods, even period",
         [](auto& e) {
             // A type paid only in even periods carries the whole month there, 30000 and not half
             // of it.
             e.activaciones["SUE"] = "P";
             e.periodo = 2;
         },
         {{"SUE", 30000}}},
        {"weekly",
         [](auto& e) {
             // A week is the yearly salary over 52, 360000 / 52 = 6923.08, not the quarter of a
             // month that PeriodosPorMes("S") might suggest.
             e.frecuencia = "S";
             e.periodo = 2;
             e.inicio = QDate(2025, 1, 6);
             e.fin = QDate(2025, 1, 12);
         },
         {{"SUE", 30000.0 * 12 / 52}}},
        {"entered on the 10th, undivided",
         [](auto& e) { e.ingreso = QDate(2025, 1, 10); }, {{"SUE", 6 * diario}}},
        {"vacation inside the period",
         [](auto& e) {
             // Five days, the 5th to the 9th, come off the 15 of the period, and the other 10 are
             // paid at the daily rate: 12589.17. The case before counts the same way, 10th to 15th
             // inclusive, 6 days.
             e.inicioVacaciones = QDate(2025, 1, 5);
             e.finVacaciones = QDate(2025, 1, 9);
         },
         {{"SUE", 10 * diario}}},
        {"vacation touching the first day",
         [](auto& e) {
             // Starting on the first day of the period, the vacation takes nothing off: the half
             // month of 15000 is paid whole.
             e.inicioVacaciones = QDate(2025, 1, 1);
             e.finVacaciones = QDate(2025, 1, 9);
         },
         {{"SUE", 15000}}},
        {"no deductions when the salary is not paid",
         [](auto& e) {
             // With every indicator used here set, an unpaid salary still yields no line:
             // deductions are not taken in a period without the salary they come from.
             e.activaciones["SUE"] = "P";
             e.indImpuesto = e.indAfp = e.indSfs = e.indPension = e.indSegMedico = true;
             e.primaSeguro = 1000;
         },
         {}},
        {"income tax of the brackets",
         [](auto& e) {
             // The monthly salary is projected to a year, 58333.33 × 12 = 700000, taxed 50000 by
             // the brackets and brought back to the month: 4166.67.
             e.frecuencia = "M";
             e.sueldo = 700000.0 / 12;
             e.indImpuesto = true;
         },
         {{"SUE", 700000.0 / 12}, {"ISR", 50000.0 / 12}}},
        {"income below the first bracket",
         [](auto& e) {
             // 30000 × 12 = 360000 stays under 500000, so there is no ISR line at all, not one of
             // 0.
             e.frecuencia = "M";
             e.escalas = {{500000, 0, 10}};
             e.indImpuesto = true;
         },
         {{"SUE", 30000}}},
        {"AFP and SFS on their caps",
         [](auto& e) {
             // The salary line is not capped, only the bases: AFP is 2.87 % of 300000 = 8610 and
             // SFS 3.04 % of 150000 = 4560.
             e.frecuencia = "M";
             e.sueldo = 400000;
             e.indAfp = e.indSfs = true;
         },
         {{"SUE", 400000}, {"AFP", 0.0287 * 300000}, {"SFS", 0.0304 * 150000}}},
        {"health insurance with dependants",
         [](auto& e) {
             // The employee pays 30 % of the premium, 300, and 10 % for each dependant, 2 × 100,
             // so 500 in total.
             e.frecuencia = "M";
             e.indSegMedico = true;
             e.primaSeguro = 1000;
             e.dependientes = 2;
             e.parametros.segmedDependientes = 10;
             e.parametros.segmedEmpleado = 30;
         },
         {{"SUE", 30000}, {"SM", 2 * 100.0 + 300}}},
        {"health insurance without a premium", [](auto& e) { e.indSegMedico = true; },
         {{"SUE", 15000}}},
        {"pension and social security",
         [](auto& e) {
             // Pension is 1 % of the salary, 300. Social security is a weekly amount times the
             // weeks of the month, 25 × 4.33 = 108.25, whatever the salary.
             e.frecuencia = "M";
             e.indPension = e.indSegSocial = true;
             e.cuotaSegSocial = 25;
             e.semanasMes = 4.33;
         },
         {{"SUE", 30000}, {"PEN", 300}, {"SS", 25 * 4.33}}},
        {"hourly with overtime",
         [](auto& e) {
             // The hourly rate still comes from the monthly salary. 88 normal hours give 13848.09,
             // and 10 extra hours with a surcharge of 35 % are paid at 1.35, 2124.42, on a line of
             // their own.
             e.pagoHoras = true;
             e.horas = HorasPeriodo{.normales = 88, .extras = 10, .recargoExtras = 35};
         },
         {{"HEX", 10 * porHora * 1.35}, {"SUE", 88 * porHora}}},
        {"two instalments of one loan",
         [](auto& e) {
             // The instalments, numbered 1 and 2 of loan 7, end up added on one PRE line: 500 +
             // 300 = 800.
             e.prestamos = {{"PRE", 7, 1, 500}, {"PRE", 7, 2, 300}};
         },
         {{"SUE", 15000}, {"PRE", 800}}},
        {"recurring capped at its balance",
         [](auto& e) {
             // The instalment of 1000 is more than the 300 still owed, so only the balance is
             // taken.
             e.recurrentes = {{.ttr_codigo = "PRE", .montoOriginal = 5000, .montoCuota = 1000,
                               .balance = 300, .frecuencia = "T"}};
         },
         {{"SUE", 15000}, {"PRE", 300}}},
        {"recurring in even periods, odd period",
         [](auto& e) {
             e.recurrentes = {{.ttr_codigo = "BON", .montoOriginal = 2000, .frecuencia = "P"}};
         },
         {{"SUE", 15000}}},
        {"recurring of another period: no line, no add-on",
         [](auto& e) {
             // Frequency "E" ties the row to its own period, 5, and this is period 1. Were its
             // 9000 added to the income, 39000 × 12 = 468000 would pass the 400000 that pay
             // nothing and an ISR line would appear; the AFP stays at 430.50 as well.
             e.indImpuesto = e.indAfp = true;
             e.recurrentes = {{.ttr_codigo = "SUE", .montoOriginal = 2000, .frecuencia = "E",
                               .periodo = 5, .montoPeriodoAnterior = 9000}};
         },
         {{"SUE", 15000}, {"AFP", 0.0287 * 30000 / 2}}},
        {"recurring income of one period",
         [](auto& e) {
             // BON is paid but does not enter the AFP base: the deduction is still 0.0287 × 15000
             // = 430.50.
             e.indAfp = true;
             e.recurrentes = {{.ttr_codigo = "BON", .montoOriginal = 2000, .frecuencia = "E",
                               .periodo = 1}};
         },
         {{"SUE", 15000}, {"AFP", 0.0287 * 30000 / 2}, {"BON", 2000}}},
        {"a row after one without AFP is written, not added",
         [](auto& e) {
             // The recurring SUE row replaces the regular 15000 with 1000. The AFP, however, keeps
             // the regular salary's 430.50 and adds 28.70 for the row, 459.20 in all.
             e.indAfp = true;
             e.recurrentes = {
                 {.ttr_codigo = "BON", .montoOriginal = 2000, .frecuencia = "E", .periodo = 1},
                 {.ttr_codigo = "SUE", .montoOriginal = 1000, .frecuencia = "E", .periodo = 1}};
         },
         {{"SUE", 1000}, {"AFP", 0.0287 * 30000 / 2 + 0.0287 * 1000}, {"BON", 2000}}},
        {"a type the payroll type lacks is never written",
         [](auto& e) {
             // The loan is there, but without an activation for PRE no line is written for it.
             e.activaciones.remove("PRE");
             e.prestamos = {{"PRE", 7, 1, 500}};
         },
         {{"SUE", 15000}}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Each case alters a fresh input, so changes do not reach the next one.
        EntradaCalculoNomina e = entrada();
        k.preparar(e);
        esperar(montos(CalcularNominaEmpleado(e)), k.esperado);
    }
}

// A recurring salary enters the AFP of its own row and of the rows after it.
TEST(CalculoNomina, RecurringSalaryAddsItsAfp)
{
    EntradaCalculoNomina e = entrada();
    e.frecuencia = "M";
    e.indAfp = true;
    e.activaciones["SUE"] = "P";  // the regular salary is not paid in period 1
    // The SUE row puts 28.70 into the AFP, and the BON row after it puts the same 28.70 again:
    // 57.40. With BON first the amount goes in once, so the order of the rows matters.
    e.recurrentes = {{.ttr_codigo = "SUE", .montoOriginal = 1000, .frecuencia = "E", .periodo = 1},
                     {.ttr_codigo = "BON", .montoOriginal = 500, .frecuencia = "E", .periodo = 1}};
    esperar(montos(CalcularNominaEmpleado(e)),
            {{"SUE", 1000}, {"BON", 500}, {"AFP", 2 * 0.0287 * 1000}});
}

// The month's tax replaces the period's ISR line, reckoned on every taxable income of the month
// the caller reports, with the employer's AFP and SFS on that income.
TEST(CalculoNomina, MonthTaxReplacesThePeriodsIsr)
{
    EntradaCalculoNomina e = entrada();
    e.frecuencia = "M";
    e.indImpuesto = true;
    QList<LineaNomina> vistas;
    // The callback receives the lines made so far and returns the income of the month. The salary
    // of 30000 alone would pay no tax, so the 4166.67 expected below can only come from the income
    // returned here.
    e.ingresosMes = [&](const QList<LineaNomina>& hechas) {
        vistas = hechas;
        return IngresosIsrMes{.mes = 700000.0 / 12};
    };
    const ResultadoCalculoNomina r = CalcularNominaEmpleado(e);
    ASSERT_EQ(vistas.size(), 1);  // the salary line was there to be counted
    esperar(montos(r), {{"SUE", 30000}, {"ISR", 50000.0 / 12}});

    e.indAfp = true;
    const ResultadoCalculoNomina conAfp = CalcularNominaEmpleado(e);
    const double ingreso = 700000.0 / 12;
    // The tax line comes third, after salary and AFP. value() gives a default line when there are
    // fewer, and the assertion on its type then ends the test.
    const LineaNomina isr = conAfp.lineas.value(2);
    ASSERT_EQ(isr.ttr_codigo, "ISR");
    // The AFP share comes off the income before the brackets: 700000 × 0.9713 = 679910 a year,
    // taxed 30000 + 15982 = 45982, which is 3831.83 a month.
    EXPECT_NEAR(isr.monto,
                num::redondearMonto(ImpuestoEscalas(kEscalas, ingreso * (1 - 0.0287) * 12) / 12),
                1e-6);
    // The employer's shares are the salary line's: on the tax line they would count twice.
    EXPECT_EQ(isr.ciaAfp, 0);
    EXPECT_EQ(isr.ciaSfs, 0);
}

// A month paid by fortnights: the first takes the half to the cent, the last what is left, and
// each withholds and carries the employer's shares of the salary it pays, as stored; a base above
// a cap takes the fortnight's share of the cap. The rates are not round (2.87 %, 3.04 %, 7.1 %,
// 7.09 %, 1.2 %, 1 %).
TEST(CalculoNomina, EachFortnightWithholdsFromTheSalaryItPays)
{
    struct Caso {
        const char* nombre;
        double sueldo;
        bool ultimo;
        double tope;  // AFP's and SFS's, 0: none
        double linea, afp, sfs, ciaAfp, ciaSfs, riesgo, infotep;
    };
    // Half of 11589.89 is 5794.945, so the first fortnight takes 5794.95 and the last 5794.94. The
    // cent shows in the AFP: 5794.95 × 0.0287 = 166.315 gives 166.32, and the other gives 166.31.
    // Above the caps, risk stays at 1.2 % of half of 60000, 360.00, while infotep has no cap and
    // takes 1 % of the whole line.
    const Caso casos[] = {
        // 11,589.89 a month: 5,794.95 and 5,794.94.
        {"first fortnight of 11,589.89", 11589.89, false, 0,
         5794.95, 166.32, 176.17, 411.44, 410.86, 69.54, 57.95},
        {"second fortnight of 11,589.89", 11589.89, true, 0,
         5794.94, 166.31, 176.17, 411.44, 410.86, 69.54, 57.95},
        // Above a cap of 100,000.01 a month: 50,000.01 of it in the first, 50,000.00 in the last.
        {"first fortnight above the caps", 400000.03, false, 100000.01,
         200000.02, 1435.00, 1520.00, 14200.00, 14180.00, 360.00, 2000.00},
        {"second fortnight above the caps", 400000.03, true, 100000.01,
         200000.01, 1435.00, 1520.00, 14200.00, 14180.00, 360.00, 2000.00},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        EntradaCalculoNomina e = entrada();
        e.sueldo = k.sueldo;
        // The remainder goes by ultimoPeriodoMes, not worked out from periodo, so the two are set
        // to agree.
        e.ultimoPeriodoMes = k.ultimo;
        e.periodo = k.ultimo ? 2 : 1;
        e.indAfp = e.indSfs = true;
        e.parametros.afpTope = e.parametros.sfsTope = k.tope;
        const ResultadoCalculoNomina r = CalcularNominaEmpleado(e);
        const LineaNomina sueldo = r.lineas.value(0);
        ASSERT_EQ(sueldo.ttr_codigo, "SUE");
        // Compared in whole cents, so a difference in the last binary digits does not matter and
        // one cent does.
        EXPECT_EQ(num::centavos(sueldo.monto), num::centavos(k.linea));
        EXPECT_EQ(num::centavos(montos(r).value("AFP")), num::centavos(k.afp));
        EXPECT_EQ(num::centavos(montos(r).value("SFS")), num::centavos(k.sfs));
        EXPECT_EQ(num::centavos(sueldo.ciaAfp), num::centavos(k.ciaAfp));
        EXPECT_EQ(num::centavos(sueldo.ciaSfs), num::centavos(k.ciaSfs));
        EXPECT_EQ(num::centavos(sueldo.ciaAccidenteTrabajo), num::centavos(k.riesgo));
        EXPECT_EQ(num::centavos(sueldo.ciaInfotep), num::centavos(k.infotep));
    }
}

// Employer contributions travel on the salary line, divided with it; the risk on its cap.
TEST(CalculoNomina, EmployerContributionsOnTheSalaryLine)
{
    EntradaCalculoNomina e = entrada();
    e.sueldo = 80000;
    e.indAfp = e.indSfs = true;
    const LineaNomina sueldo = CalcularNominaEmpleado(e).lineas.value(0);
    ASSERT_EQ(sueldo.ttr_codigo, "SUE");
    // Half of 80000 is paid. The risk base is capped at 60000 a month, 30000 for the fortnight, so
    // 360 and not 480; the other shares are taken on the full 40000.
    EXPECT_NEAR(sueldo.monto, 40000, 1e-9);
    EXPECT_NEAR(sueldo.ciaAccidenteTrabajo, 0.012 * 60000 / 2, 1e-9);
    EXPECT_NEAR(sueldo.ciaInfotep, 0.01 * 40000, 1e-9);
    EXPECT_NEAR(sueldo.ciaAfp, 0.071 * 40000, 1e-9);
    EXPECT_NEAR(sueldo.ciaSfs, 0.0709 * 40000, 1e-9);
}

// A cap left blank on the parameters screen caps nothing: the deductions and the employer's
// shares are on the whole salary, never on a cap of 0.
TEST(CalculoNomina, BlankCapsTakeTheWholeBase)
{
    EntradaCalculoNomina e = entrada();
    e.sueldo = 28500.50;
    e.indAfp = e.indSfs = e.indImpuesto = true;
    // A cap of 0 means no cap. Taken literally it would reduce each base to 0, and the AFP
    // expected here is 0.0287 × 14250.25 = 408.98.
    e.parametros.afpTope = e.parametros.sfsTope = e.parametros.riesgoTope = 0;
    const ResultadoCalculoNomina r = CalcularNominaEmpleado(e);
    const Montos m = montos(r);
    EXPECT_NEAR(m.value("AFP"), num::redondearMonto(0.0287 * 28500.50 / 2), 1e-6);
    EXPECT_NEAR(m.value("SFS"), num::redondearMonto(0.0304 * 28500.50 / 2), 1e-6);
    const LineaNomina sueldo = r.lineas.value(0);
    ASSERT_EQ(sueldo.ttr_codigo, "SUE");
    EXPECT_NEAR(sueldo.monto, 14250.25, 1e-9);
    EXPECT_NEAR(sueldo.ciaAccidenteTrabajo, num::redondearMonto(0.012 * 28500.50 / 2), 1e-9);
    EXPECT_NEAR(sueldo.ciaAfp, num::redondearMonto(0.071 * 28500.50 / 2), 1e-9);
}

// The income-tax role is asked of an employee who pays the tax only.
TEST(CalculoNomina, TheIncomeTaxRoleOnlyForWhoPaysIt)
{
    EntradaCalculoNomina e = entrada();
    // The role is emptied and the month's income supplied, yet nothing is reported until
    // indImpuesto is set on the same input. "2" is the code under which this role is reported.
    e.roles.isr.clear();
    e.ingresosMes = [](const QList<LineaNomina>&) { return IngresosIsrMes{.mes = 30000}; };
    EXPECT_TRUE(CalcularNominaEmpleado(e).rolesSinTipo.isEmpty());
    e.indImpuesto = true;
    EXPECT_EQ(CalcularNominaEmpleado(e).rolesSinTipo, QSet<QString>({"2"}));
}

TEST(CalculoNomina, MissingRolesAreReported)
{
    EntradaCalculoNomina e = entrada();
    // An absent role does not stop the calculation: the salary line is still written, the AFP one
    // is left out, and the role is reported as "4".
    e.roles.afp.clear();
    e.indAfp = true;
    const ResultadoCalculoNomina r = CalcularNominaEmpleado(e);
    esperar(montos(r), {{"SUE", 15000}});
    EXPECT_EQ(r.rolesSinTipo, QSet<QString>({"4"}));
}

TEST(CalculoNomina, ChristmasSalary)
{
    struct Caso {
        const char* nombre;
        std::function<void(EntradaRegalia&)> preparar;
        Montos esperado;
    };
    // Someone hired during the year is paid 12 less the month of entry, in twelfths: March gives
    // 9, or 8.5 when entered on the 20th.
    const QList<Caso> casos = {
        {"entered 10 March, prorated", [](auto& e) { e.ingreso = QDate(2025, 3, 10); },
         {{"SUE", 12000.0 / 12 * 9}}},
        {"entered 20 March, half a month less", [](auto& e) { e.ingreso = QDate(2025, 3, 20); },
         {{"SUE", 12000.0 / 12 * 8.5}}},
        {"31 December of the year before: a full year, last salary",
         [](auto& e) {
             // A full year with "U" pays the last salary whole, 12000, where the accumulated 12000
             // over 12 would give 1000.
             e.ingreso = QDate(2024, 12, 31);
             e.ultimoSueldo = "U";
         },
         {{"SUE", 12000}}},
        {"1 January of a common year is not a full year",
         [](auto& e) { e.ingreso = QDate(2025, 1, 1); e.ultimoSueldo = "U"; },
         {{"SUE", 12000.0 / 12 * 11}}},
        {"1 January of a leap year is a full year",
         [](auto& e) {
             // In 2024, 1 January to 31 December spans 365 days, as 31 December 2024 to 31
             // December 2025 does; in a common year it spans 364, and the case before gets 11
             // twelfths.
             e.ano = 2024;
             e.ingreso = QDate(2024, 1, 1);
             e.ultimoSueldo = "U";
         },
         {{"SUE", 12000}}},
        {"accumulated with a projection",
         [](auto& e) {
             // One projected salary is added to what was accumulated: (110000 + 10000) / 12 =
             // 10000.
             e.sueldo = 10000;
             e.acumulado = 110000;
             e.proyeccion = 1;
         },
         {{"SUE", 10000}}},
        {"accumulated of nothing", [](auto& e) { e.acumulado = 0; }, {}},
        {"less than a year, other basis",
         [](auto& e) {
             // Proration of an incomplete year depends on menorAno being "P"; with another value
             // such an employee gets no line.
             e.ingreso = QDate(2025, 3, 10);
             e.menorAno = "X";
         },
         {}},
        {"recurring of even periods, period 24",
         [](auto& e) {
             // The recurring row follows the parity of the period, as in the regular payroll: paid
             // in 24, left out in 23. The salary line is 12000 / 12 = 1000.
             e.periodo = 24;
             e.recurrentes = {{.ttr_codigo = "BON", .montoOriginal = 700, .frecuencia = "P"}};
         },
         {{"SUE", 1000}, {"BON", 700}}},
        {"recurring of even periods, period 23",
         [](auto& e) {
             e.periodo = 23;
             e.recurrentes = {{.ttr_codigo = "BON", .montoOriginal = 700, .frecuencia = "P"}};
         },
         {{"SUE", 1000}}},
        {"recurring salary overwrites the Christmas line",
         [](auto& e) {
             // The instalment of 400 is what is written, not the original 5000, and it takes the
             // place of the 1000 instead of adding to it.
             e.recurrentes = {{.ttr_codigo = "SUE", .montoOriginal = 5000, .montoCuota = 400,
                               .frecuencia = "T"}};
         },
         {{"SUE", 400}}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // The starting employee has more than a year of service and is paid on the accumulated
        // amount, so a case states only what departs from that.
        EntradaRegalia e{.ano = 2025, .periodo = 24, .sueldo = 12000,
                         .ingreso = QDate(2015, 6, 1), .ultimoSueldo = "A", .menorAno = "P",
                         .acumulado = 12000, .ttrSalario = "SUE"};
        k.preparar(e);
        Montos m;
        for (const auto& [ttr, monto] : CalcularRegaliaEmpleado(e)) m.insert(ttr, monto);
        esperar(m, k.esperado);
    }
}

}  // namespace
