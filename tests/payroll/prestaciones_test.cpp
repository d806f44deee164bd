/*
 * Checks severance pay at three levels: the calculation alone, the settlement in the database and
 * the screen that joins them. The first tests call functions such as CalculaPrestaciones with
 * plain dates and amounts, so they need no database. The fixture Prestaciones then adds a payroll,
 * a ledger, a bank account and a cheque counter for LiquidarEmpleadoPrestaciones, which changes
 * the employee's state and may write a cheque request. PantallaPrestaciones builds on that fixture
 * and follows the user's order: employee, exit date, calculate, settle, print. The same figures,
 * such as a daily income of 1,258.92, come back at each level, so a change to the rule shows up in
 * several places.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <functional>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "banks/solicitudcheques.h"
#include "core/context/globals.h"
#include "core/textos.h"
#include "payroll/nomina_reglas.h"
#include "payroll/mayor_nomina.h"
#include "payroll/prestaciones.h"
#include "payroll/screens/uproprestaciones.h"
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/numeros.h"
#include "support/nomina_prueba.h"
#include "support/pantalla.h"
#include "support/rechazo.h"

namespace {

// Reads day/month/year. A text that is not a date gives an invalid QDate instead of an error, so a
// slip in a case shows only in its results.
QDate d(const char* texto)
{
    return QDate::fromString(QString::fromLatin1(texto), "dd/MM/yyyy");
}

// Turns a monthly salary into a daily one: 30,000.00 / 23.83 = 1,258.92.
const double kDivisor = 23.83;

// ---- The rule, without a database ----

TEST(ReglaPrestaciones, ServiceTimeAndDaysOfTheLabourCode)
{
    // One row holds the two dates and what must come out: the time served, its text, and the days
    // of notice, severance and vacation.
    struct Caso {
        const char* ingreso;
        const char* salida;
        int anos, meses, dias;
        QString cadena;
        int preaviso, cesantia, vacaciones;
    };
    // The last day worked counts: 15/03/2010 to 14/03/2015 is five full years, and up to 20/03 it
    // is six days more. Severance of 115 days is 5 x 23, 97 is 4 x 21 + 13 and 121 is 5 x 23 + 6.
    // The text is compared exactly, including the comma left after "5 Años" and the double space
    // when there are days but no months.
    const QList<Caso> casos = {
        {"15/03/2010", "14/03/2015", 5, 0, 0, "5 Años, ", 28, 115, 0},
        {"15/03/2010", "20/03/2015", 5, 0, 6, "5 Años,  y 6 Dias", 28, 115, 0},
        {"10/01/2015", "09/04/2015", 0, 3, 0, "3 Meses", 7, 6, 0},
        // Four years and six months; five years and three months.
        {"01/01/2015", "30/06/2019", 4, 6, 0, "4 Años, 6 Meses", 28, 97, 7},
        {"01/01/2014", "31/03/2019", 5, 3, 0, "5 Años, 3 Meses", 28, 121, 0},
        // Across the cut-off: 2y 5m 16d before it, 3y 6m 15d after; 31 days carry a month and
        // twelve months a year.
        {"01/01/1990", "31/12/1995", 6, 0, 0, "6 Años, ", 28, 114, 0},
        // 0y 5m 16d before, 1y 0m 14d after: 30 days carry a month, 6 months add 13 days.
        {"01/01/1992", "30/06/1993", 1, 6, 0, "1 Año, 6 Meses", 28, 34, 7},
        {"20/05/2024", "19/06/2024", 0, 1, 0, "1 Mes", 0, 0, 0},
        {"20/05/2024", "20/06/2024", 0, 1, 1, "1 Mes y 1 Dia", 0, 0, 0},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.ingreso) + " -> " + k.salida);
        // The amounts are the same for each case because only time and days are checked here; they
        // just have to be valid.
        const ResultadoPrestaciones r =
            CalculaPrestaciones({.ingreso = d(k.ingreso), .salida = d(k.salida),
                                 .acum12Meses = 360000, .acumAnoActual = 90000,
                                 .salario = 30000, .divisor = kDivisor});
        EXPECT_EQ(r.tiempo.anos, k.anos);
        EXPECT_EQ(r.tiempo.meses, k.meses);
        EXPECT_EQ(r.tiempo.dias, k.dias);
        EXPECT_EQ(r.cadena, k.cadena);
        EXPECT_EQ(r.diasPreaviso, k.preaviso);
        EXPECT_EQ(r.diasCesantia, k.cesantia);
        EXPECT_EQ(r.diasVacaciones, k.vacaciones);
    }
}

// Counts whole months from the start to an anchor date and then the days left to the end. Unlike
// the settlement, the end date itself is not counted: 15/03/2010 to 15/03/2015 is exactly five
// years.
TEST(ReglaPrestaciones, DaysCountFromTheThirtiethOrTheTwentyEighth)
{
    struct Caso {
        const char* inicio;
        const char* fin;
        int anos, meses, dias;
    };
    // From 31/03 one month leads to 30/04, and 10/05 is ten days later. From 31/01 to 30/04 the
    // anchor is 30/03, so the result is two months and 31 days and not three months; a day count
    // of 31 is therefore possible. The last two rows are the halves that the cut-off cases of the
    // test above add together.
    const QList<Caso> casos = {
        {"31/03/2015", "10/05/2015", 0, 1, 10},  // anchor 30/04
        {"31/01/2015", "30/04/2015", 0, 2, 31},  // anchor 30/03
        {"29/01/2015", "10/03/2015", 0, 1, 10},  // anchor in February: 28/02
        {"30/11/2014", "28/02/2015", 0, 2, 31},  // end in February: anchor 28/01
        {"15/03/2010", "15/03/2015", 5, 0, 0},
        {"17/06/1992", "01/01/1996", 3, 6, 15},
        {"01/01/1990", "17/06/1992", 2, 5, 16},
    };
    for (const Caso& k : casos) {
        const TiempoServicio t = DifFechas(d(k.inicio), d(k.fin));
        // Joined into one text such as "0/2/31", so a failure shows the three parts together.
        EXPECT_EQ(QString("%1/%2/%3").arg(t.anos).arg(t.meses).arg(t.dias),
                  QString("%1/%2/%3").arg(k.anos).arg(k.meses).arg(k.dias))
            << k.inicio << " -> " << k.fin;
    }
}

// Salary and average differ on purpose in the first case, 24,000 against 30,000, to show which one
// each amount uses. Notice and severance multiply the daily average after it is rounded to cents:
// 115 x 1,258.92 = 144,775.80, while the unrounded figure would give 144,775.49.
TEST(ReglaPrestaciones, AmountsRestOnTheAverageDailyIncomeAsShown)
{
    // A year or more: the twelve-month base over 12 and the 2.52 bonus.
    ResultadoPrestaciones r = CalculaPrestaciones({.ingreso = d("15/03/2010"),
                                                   .salida = d("14/03/2015"),
                                                   .acum12Meses = 360000,
                                                   .acumAnoActual = 90000,
                                                   .salario = 24000,
                                                   .divisor = kDivisor});
    // 360,000 / 12. The Christmas salary below is the year's 90,000 / 12 = 7,500, and the bonus is
    // taken from it.
    EXPECT_DOUBLE_EQ(r.salarioPromedio, 30000);
    EXPECT_NEAR(r.salarioDiarioActual, 24000 / kDivisor, 1e-9);
    const double diario = 1258.92;  // 30,000.00 / 23.83 as shown
    EXPECT_DOUBLE_EQ(DiarioMostrado(r.salarioDiarioPromedio), diario);
    EXPECT_DOUBLE_EQ(r.montoPreaviso, num::redondearMonto(28 * diario));
    EXPECT_DOUBLE_EQ(r.montoCesantia, num::redondearMonto(115 * diario));
    EXPECT_DOUBLE_EQ(r.montoVacaciones, 0);
    EXPECT_DOUBLE_EQ(r.montoRegalia, 7500);
    EXPECT_DOUBLE_EQ(r.montoBonificacion, 7500 * 2.52);

    // Under a year: the base over the months and the 1.89 bonus.
    r = CalculaPrestaciones({.ingreso = d("10/01/2015"), .salida = d("09/04/2015"),
                             .acum12Meses = 90000, .acumAnoActual = 60000, .salario = 30000,
                             .divisor = kDivisor});
    // Three months served, so 90,000 / 3. The Christmas salary still divides by twelve: 60,000 /
    // 12 = 5,000, which gives a bonus of 5,000 x 1.89 = 9,450.
    EXPECT_DOUBLE_EQ(r.salarioPromedio, 30000);
    EXPECT_DOUBLE_EQ(r.montoBonificacion, 5000 * 1.89);

    // Typed by hand: the salary is the average, the year's salary its multiple.
    r = CalculaPrestaciones({.ingreso = d("15/03/2010"), .salida = d("14/06/2015"),
                             .acumAnoActual = 30000 * 6, .salario = 30000, .divisor = kDivisor,
                             .salarioComoPromedio = true});
    // Six times the salary over twelve: 180,000 / 12. No twelve-month base is given in this call,
    // and the notice and severance still rest on 30,000 because the flag makes the salary the
    // average.
    EXPECT_DOUBLE_EQ(r.montoRegalia, 15000);
    EXPECT_DOUBLE_EQ(r.montoPreaviso, num::redondearMonto(28 * diario));
    EXPECT_DOUBLE_EQ(r.montoCesantia, num::redondearMonto(121 * diario));
}

// The proposal adds the present salary for each month lacking, up to the months served and no more
// than twelve. Half a month paid out of sixty served gives 14,250.25 + 11.5 x 28,500.50 =
// 342,006.00. Months already paid keep what they paid.
TEST(ReglaPrestaciones, AShortPayrollHistoryProposesTheSalaryForTheMonthsItLacks)
{
    // months paid (a half-paid month as half), months served, short?, proposal for a salary of
    // 28,500.50
    struct Caso {
        const char* nombre;
        double meses;
        int servicio;
        double total;
        bool corto;
        double propuesta;
    };
    // The pairs around four months mark the border: 3.5 paid is short, 4 is not. With nothing
    // served nothing is lacking, so zero paid is no short history and proposes zero.
    const Caso casos[] = {
        {"one fortnight of five years", 0.5, 60, 14250.25, true, 342006.00},
        {"one whole month of five years", 1, 60, 28500.50, true, 342006.00},
        {"four months served, three paid", 3, 4, 85501.50, true, 114002.00},
        {"four months served, three and a half paid", 3.5, 4, 99751.75, true, 114002.00},
        {"the whole service paid", 4, 4, 114002.00, false, 114002.00},
        {"a full year", 12, 60, 342006.00, false, 342006.00},
        // A raise from 20,000.00 in July: the months paid are the twelve, the figure their sum.
        {"a raise mid-year", 12, 60, 6 * 20000 + 6 * 28500.50, false, 291003.00},
        // Eleven and a half months paid after a raise: the half lacking at today's salary.
        {"a raise and a half month lacking", 11.5, 60, 6 * 20000 + 5.5 * 28500.50, true,
         6 * 20000 + 6 * 28500.50},
        {"less than a month served", 0, 0, 0, false, 0},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        const Acumulado12Meses a{k.total, k.meses};
        EXPECT_EQ(HistorialCortoPrestaciones(a, k.servicio), k.corto);
        // Compared in whole cents, since sums with half months need not be exact as doubles.
        EXPECT_EQ(num::centavos(PropuestaAcumulado12Meses(28500.50, a, k.servicio)),
                  num::centavos(k.propuesta));
    }
    // The exit day counts here too; without it these would be 59 and 2 full months.
    EXPECT_EQ(MesesServicio(d("15/03/2010"), d("14/03/2015")), 60);
    EXPECT_EQ(MesesServicio(d("10/01/2015"), d("09/04/2015")), 3);
}

// The exit year: the months served from 1 January (or the entry) to the last day, the days as
// thirtieths; a history short of them proposes the salary for what it lacks. The walk's
// employee earning 28,500.50 since 01/03/2025 and leaving 15/12/2026, with one fortnight of
// December in the history, is owed the Christmas salary of 11.5 months.
TEST(ReglaPrestaciones, TheYearsSalaryCountsTheYearServed)
{
    struct Caso {
        const char* nombre;
        QDate ingreso, salida;
        double servidos;
        double pagados, total;
        bool corto;
        double propuesta;
    };
    // 15 December gives 11 + 15/30 = 11.5 months. Entry on 16 April leaves 15 days of that month,
    // so up to 30 June it is 0.5 + 2 = 2.5. A December worked to the 31st counts as one month and
    // not 31/30, so the year stays at 12.
    const Caso casos[] = {
        {"one fortnight of the year", d("01/03/2025"), d("15/12/2026"), 11.5, 0.5, 14250.25, true,
         327755.75},
        {"the year paid", d("01/03/2025"), d("15/12/2026"), 11.5, 11.5, 327755.75, false,
         327755.75},
        {"entered in the year", d("16/04/2026"), d("30/06/2026"), 2.5, 1, 28500.50, true,
         71251.25},
        // 20 days of December against its fortnight paid: a sixth of a month lacking, 4,750.08.
        {"days beyond the fortnight", d("01/03/2025"), d("20/12/2026"), 11 + 20 / 30.0, 11.5,
         327755.75, true, 327755.75 + 4750.08},
        {"the whole year", d("01/03/2020"), d("31/12/2026"), 12, 12, 342006.00, false, 342006.00},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // 20/30 has no exact double, hence the tolerance. The calls below take the expected months
        // from the case, so an error in counting them does not spread to the other checks.
        EXPECT_NEAR(MesesServidosAno(k.ingreso, k.salida), k.servidos, 1e-9);
        const Acumulado12Meses a{k.total, k.pagados};
        EXPECT_EQ(AnoCortoPrestaciones(a, k.servidos), k.corto);
        EXPECT_EQ(num::centavos(PropuestaAcumuladoAno(28500.50, a, k.servidos)),
                  num::centavos(k.propuesta));
    }
    // The Christmas salary of the year's proposal: 327,755.75 / 12.
    EXPECT_EQ(num::centavos(327755.75 / 12), 2731298);
}

// A service without one full month, or with the exit before the entry, is refused, and so is a
// zero divisor. Each call breaks just one condition, so the message shows which check answered.
TEST(ReglaPrestaciones, NothingToDivideByIsRefused)
{
    // From 1 to 20 March is twenty days, short of a month.
    EXPECT_EQ(prueba::rechazo([] {
                  CalculaPrestaciones({.ingreso = d("01/03/2025"), .salida = d("20/03/2025"),
                                       .salario = 30000, .divisor = kDivisor});
              }),
              kTiempoServicioMinimo);
    EXPECT_EQ(prueba::rechazo([] {
                  CalculaPrestaciones({.ingreso = d("01/03/2025"), .salida = d("01/02/2025"),
                                       .salario = 30000, .divisor = kDivisor});
              }),
              kTiempoServicioMinimo);
    // Five full years of service, so that only the divisor can be the cause.
    EXPECT_EQ(prueba::rechazo([] {
                  CalculaPrestaciones({.ingreso = d("01/01/2020"), .salida = d("31/12/2024"),
                                       .salario = 30000, .divisor = 0});
              }),
              kFaltaConstantePrestaciones);
}

// The letter comes back as a list of paragraphs and blank lines, and the sentence runs on across
// two of them: first names end one and surnames open the next.
TEST(ReglaPrestaciones, TheLetterEndsTheFirstParagraphWithTheNamesAndStartsTheSecondWithTheSurnames)
{
    // The values match the column names by position, so both lists must keep the same order. Some
    // texts carry blanks at their ends, which must not reach the sentence.
    const QStringList m = MemoCartaPrestaciones(
        db::Row(std::make_shared<db::Columns>(QStringList{"emp_nombres", "emp_apellidos",
                                                          "emp_cedula", "cia_descripcion",
                                                          "pos_descripcion",
                                                          "emp_fecha_ingreso"}),
                {" JUAN ANTONIO ", "PEREZ GOMEZ ", "001-0000001-1", "EMPRESA MODELO ",
                 "CAJERO", QDate(2010, 3, 15)}),
        123456.5, QDate(2015, 3, 14));
    // Stops the test before the fixed positions below are read from a shorter list.
    ASSERT_EQ(m.size(), 9);
    EXPECT_EQ(m[0], "Distinguido Señor:");
    EXPECT_TRUE(m[3].endsWith("que el(a) Sr(a). JUAN ANTONIO")) << m[3].toStdString();
    EXPECT_TRUE(m[4].startsWith("PEREZ GOMEZ, portador(a) de la Cédula de Identidad y Electoral"
                                " número 001-0000001-1 ha recibido"));
    EXPECT_TRUE(m[4].contains("prestaciones laborales  la suma de RD$123,456.50 por haber dejado"
                              " de pertenecer al personal del EMPRESA MODELO."))
        << m[4].toStdString();
    EXPECT_EQ(m[8], "       El(a) Sr(a). PEREZ GOMEZ, ocupaba la posición de CAJERO, por el "
                    "período trabajado desde el 15/marzo/2010 hasta el 14/marzo/2015.");
}

// ---- With a database ----

// The payroll set-up with the ledger, a bank account on 1102 and the "SCK" counter at 7.
class Prestaciones : public prueba::PantallaConNavegador {
  protected:
    void SetUp() override
    {
        PantallaConNavegador::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ADMIN";
        prueba::monedaCompania(c(), "DOP");
        prueba::nominaBasica(c());
        prueba::mayorNomina(c());
        // The bank goes in before its account, which refers to it by code. The account's ledger
        // code, 1102, is what the settlement credits later.
        prueba::insertarFila(c(), "bancos",
                             {{"cia_codigo", "01"}, {"ban_codigo", "BP"},
                              {"ban_descripcion", "BANCO POPULAR"}, {"ban_estado", "A"}});
        prueba::insertarFila(c(), "bancos_cuentas",
                             {{"cia_codigo", "01"}, {"ban_codigo", "BP"}, {"cta_numero", "100"},
                              {"cta_descripcion", "CORRIENTE"}, {"cat_codigo", "1102"}});
        // The last number used is 7, so the first request must be 8.
        prueba::insertarFila(c(), "secuencias", {{"cia_codigo", "01"}, {"sec_codigo", "SCK"},
                                                 {"sec_ultimo", 7}, {"sec_estado", "A"}});
        (*mensajes)->setFallback(true);
    }
    // A payroll line of the employee for a month.
    void linea(const QString& emp, const QString& ttr, int ano, int mes, double monto,
               int periodo = 0)
    {
        // Unless a period is given, the line goes to the second fortnight of its month: March
        // becomes period 6. Tests that need two lines in one month pass the periods themselves.
        prueba::insertarFila(c(), "nominas",
                             {{"cia_codigo", "01"}, {"tno_codigo", "QUIN"}, {"nom_ano", ano},
                              {"nom_periodo", periodo ? periodo : mes * 2}, {"nom_mes", mes},
                              {"emp_codigo", emp}, {"ttr_codigo", ttr}, {"nom_tipo", "N"},
                              {"loc_codigo", "01"}, {"nom_monto", monto}, {"nom_estado", "A"}});
    }
    // Without the bank both bank fields stay empty, and that is how the settlement knows to write
    // no cheque request.
    LiquidacionPrestaciones liquidacion(bool banco = true)
    {
        LiquidacionPrestaciones l{.emp_codigo = "E1", .beneficiario = "JUAN PEREZ",
                                  .total = 12345.67};
        if (banco) {
            l.ban_codigo = "BP";
            l.cta_numero = "100";
        }
        return l;
    }
    QString estado(const QString& emp = "E1")
    {
        db::Query q(c());
        q.sql("select emp_estado from empleados where emp_codigo = :e").bind("e", emp).open();
        return q.str("emp_estado");
    }
    qint64 sck()
    {
        // Read from the table at each call, so a test sees what was really kept after a refusal.
        db::Query q(c(), "select sec_ultimo from secuencias where sec_codigo = 'SCK'");
        return q.open().integer("sec_ultimo");
    }
};
QUIMBO_EN_MOTORES(Prestaciones);

// The two bases add only the salary of the employee asked for, over different windows: twelve
// months ending in the given month, or the given year up to that month. The deduction and E2's
// line are there to be left out.
TEST_P(Prestaciones, IncomeBasesOfTheTwelveMonthsAndOfTheSalaryThisYear)
{
    // Fourteen months of salary up to March 2025, a deduction and another employee's line.
    for (int i = 0; i < 14; ++i) {
        // i = 0 is February 2024 and i = 13 is March 2025, each month with its own amount, so a
        // window off by one month changes the sum.
        const QDate m = QDate(2024, 2, 1).addMonths(i);
        linea("E1", "SUE", m.year(), m.month(), 1000 + i);
    }
    linea("E1", "ISR", 2025, 3, 500);
    prueba::empleado(c(), {.emp = "E2", .cedula = "001-0000002-1"});
    linea("E2", "SUE", 2025, 3, 7777);
    double esperado = 0;
    // The twelve months ending in March 2025 start in April 2024, which is i = 2. The sum is 1002
    // + ... + 1013 = 12,090.
    for (int i = 2; i < 14; ++i) esperado += 1000 + i;
    EXPECT_DOUBLE_EQ(GetAcumulado12Meses(c(), 2025, 3, "E1"), esperado);
    EXPECT_DOUBLE_EQ(GetAcumuladoAnoActual(c(), 2025, 3, "E1", "01"), 1011 + 1012 + 1013);
    EXPECT_DOUBLE_EQ(GetAcumuladoAnoActual(c(), 2025, 2, "E1", "01"), 1011 + 1012);
    // An empty employee code gives zero, not the income of everyone.
    EXPECT_DOUBLE_EQ(GetAcumulado12Meses(c(), 2025, 3, ""), 0);

    // The salary is the type of role "1", whatever its code.
    prueba::tipoTransaccion(c(), {.ttr = "SAL", .descripcion = "SALARIO"});
    ejecutar("update equivalencias_transacciones set ttr_codigo = 'SAL' where etr_codigo = '1'");
    // After the change of role the "SUE" lines of the year no longer count: the result is 2,000
    // alone and not 2,000 + 3,036.
    linea("E1", "SAL", 2025, 1, 2000, 40);
    EXPECT_DOUBLE_EQ(GetAcumuladoAnoActual(c(), 2025, 3, "E1", "01"), 2000);
}

// Follows one settlement from the employee's state to the counter, the request and its two ledger
// lines, then tries it a second time.
TEST_P(Prestaciones, SettlingWithABankWritesTheRequestAtTheWorkingLocation)
{
    // The value returned is the number of the new request, one above the counter's 7.
    EXPECT_EQ(LiquidarEmpleadoPrestaciones(c(), liquidacion()), 8);
    EXPECT_EQ(estado(), "L");
    EXPECT_EQ(sck(), 8);
    db::Query s(c(), "select * from solicitud_cheques");
    ASSERT_EQ(s.open().rows().size(), 1u);
    EXPECT_EQ(s.str("bat_tipo"), "CHK");
    EXPECT_EQ(s.str("ban_codigo"), "BP");
    EXPECT_EQ(s.str("cta_numero"), "100");
    EXPECT_EQ(s.integer("bat_numero"), 8);
    EXPECT_EQ(s.str("loc_codigo"), "01");
    EXPECT_EQ(s.date("bat_fecha"), QDate::currentDate());
    EXPECT_EQ(s.str("bat_beneficiario"), "JUAN PEREZ");
    EXPECT_DOUBLE_EQ(s.dbl("bat_monto"), 12345.67);
    EXPECT_EQ(s.str("bat_concepto"), "Pago de Prestaciones Laborales");
    EXPECT_EQ(s.str("mon_codigo"), "DOP");  // the company's currency
    EXPECT_DOUBLE_EQ(s.dbl("mon_tasa"), 1);
    // Four one-letter columns joined in one check: state "P", not printed, not post-dated, and "T"
    // in the last.
    EXPECT_EQ(s.str("bat_estado") + s.str("bat_ind_impreso") + s.str("bat_ind_futurista") +
                  s.str("bat_ind_transito_pagada"),
              "PNNT");
    db::Query l(c(), "select bat_item, cat_codigo, bdc_debito, bdc_credito, loc_codigo, bdc_estado,"
                     " bat_numero from solicitud_cheques_det_contable order by bat_item");
    const QList<db::Row> lineas = l.open().rows();
    // The two lines balance: the benefits account 2201 is debited and the bank's account 1102
    // credited with the same total. Reading them by bat_item fixes which comes first.
    ASSERT_EQ(lineas.size(), 2);
    EXPECT_EQ(lineas[0].str("cat_codigo"), "2201");
    EXPECT_DOUBLE_EQ(lineas[0].dbl("bdc_debito"), 12345.67);
    EXPECT_DOUBLE_EQ(lineas[0].dbl("bdc_credito"), 0);
    EXPECT_EQ(lineas[1].str("cat_codigo"), "1102");
    EXPECT_DOUBLE_EQ(lineas[1].dbl("bdc_credito"), 12345.67);
    for (const db::Row& r : lineas) {
        EXPECT_EQ(r.str("loc_codigo"), "01");
        EXPECT_EQ(r.str("bdc_estado"), "P");
        EXPECT_EQ(r.integer("bat_numero"), 8);
    }

    // Settled once: a second settlement is refused and writes nothing.
    EXPECT_EQ(prueba::rechazo([&] { LiquidarEmpleadoPrestaciones(c(), liquidacion()); }),
              kEmpleadoNoLiquidable);
    // The counter is still at 8, so the refused second call used up no number.
    EXPECT_EQ(sck(), 8);
    EXPECT_EQ(contar("solicitud_cheques"), 1);
}

// The settlement is all or nothing: whichever check refuses it, the state, the counter, the
// requests and their ledger lines must read as they did before the call.
TEST_P(Prestaciones, EveryRefusalLeavesTheEmployeeActiveAndTheCounterWhereItWas)
{
    // preparar spoils one thing in the database, or does nothing when the request itself is what
    // is wrong.
    struct Caso {
        const char* nombre;
        std::function<void()> preparar;
        LiquidacionPrestaciones l;
        QString mensaje;
    };
    const QList<Caso> casos = {
        {"no employee", [] {}, {.beneficiario = "X", .total = 10}, kFaltaEmpleado},
        {"no total", [] {}, {.emp_codigo = "E1", .total = 0}, kTotalPrestacionesCero},
        {"unknown employee", [] {}, {.emp_codigo = "E9", .total = 10}, kEmpleadoNoEnMaestro},
        {"inactive employee", [this] { ejecutar("update empleados set emp_estado = 'I'"); },
         liquidacion(), kEmpleadoNoLiquidable},
        {"no benefits account",
         [this] { ejecutar("update parametros_con set cat_prestaciones = ''"); }, liquidacion(),
         kFaltaCuentaPrestaciones},
        {"no bank ledger account",
         [this] { ejecutar("update bancos_cuentas set cat_codigo = null"); }, liquidacion(),
         kFaltaCuentaContableBanco},
        {"unknown bank account", [] {},
         {.emp_codigo = "E1", .total = 10, .ban_codigo = "BP", .cta_numero = "999"},
         kFaltaCuentaPrestaciones},
        // The state has changed and the counter moved when the request is found taken.
        {"request number taken",
         [this] {
             prueba::insertarFila(c(), "solicitud_cheques",
                                  {{"cia_codigo", "01"}, {"bat_tipo", "CHK"}, {"ban_codigo", "BP"},
                                   {"cta_numero", "100"}, {"bat_numero", 8}});
         },
         liquidacion(), kSckYaExiste},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // These four statements put back what the earlier cases spoiled, so each case starts from
        // a valid set-up with just its own fault.
        ejecutar("update empleados set emp_estado = 'A'");
        ejecutar("update parametros_con set cat_prestaciones = '2201'");
        ejecutar("update bancos_cuentas set cat_codigo = '1102'");
        ejecutar("delete from solicitud_cheques");
        k.preparar();
        // Taken after preparar, because one case adds a request and another changes the employee's
        // state itself.
        const qint64 antes = contar("solicitud_cheques");
        const QString estadoAntes = estado();
        EXPECT_EQ(prueba::rechazo([&] { LiquidarEmpleadoPrestaciones(c(), k.l); }), k.mensaje);
        EXPECT_EQ(estado(), estadoAntes);
        // In the last case the counter had already moved to 8, so a 7 here proves that the work
        // done was rolled back.
        EXPECT_EQ(sck(), 7);
        EXPECT_EQ(contar("solicitud_cheques"), antes);
        EXPECT_EQ(contar("solicitud_cheques_det_contable"), 0);
    }
}

// With no cheque to write the result is 0, which cannot be mistaken for a request number, as the
// counter does not move.
TEST_P(Prestaciones, WithoutABankOnlyTheStateChanges)
{
    EXPECT_EQ(LiquidarEmpleadoPrestaciones(c(), liquidacion(false)), 0);
    EXPECT_EQ(estado(), "L");
    EXPECT_EQ(sck(), 7);
    EXPECT_EQ(contar("solicitud_cheques"), 0);
}

// ---- The screen ----

class PantallaPrestaciones : public Prestaciones {
  protected:
    // The employee comes first, since leaving that field brings the entry date and the salary.
    // Leaving the exit date then loads the income bases for that date, so the screen returned is
    // ready for Calcular.
    TFProCalcularPrestaciones& abrirEmpleado(const QString& salida)
    {
        auto& p = abrir<TFProCalcularPrestaciones>();
        p.editemp_codigo->setText("E1");
        p.editemp_codigoExit();
        p.editsalida->setText(salida);
        p.editsalidaExit();
        return p;
    }
    QList<std::shared_ptr<report::Document>> impresos;
    // Takes the place of the screen's own presentation, so a report is kept for reading instead of
    // being shown. Call it before printing. Where pdftotext is installed, each report is also
    // written as a PDF.
    void capturar(TFProCalcularPrestaciones& p)
    {
        p.presentar = [this](report::Report& r) {
            impresos << std::make_shared<report::Document>(r.generate());
            if (!QStandardPaths::findExecutable("pdftotext").isEmpty()) {
                // The document has just been added to the list, so the first file is impreso1.pdf.
                const QString pdf = dir.filePath(QString("impreso%1.pdf").arg(impresos.size()));
                r.exportPdf(pdf);
                pdfs << pdf;
            }
        };
    }
    // Holds the files in the same order as impresos, so one index serves both. It stays empty
    // where pdftotext is not installed.
    QStringList pdfs;
    QTemporaryDir dir;
};
QUIMBO_EN_MOTORES(PantallaPrestaciones);

// Takes one employee through the whole screen, with totals that can be followed by hand from one
// step to the next.
TEST_P(PantallaPrestaciones, AnEmployeesSeveranceIsComputedSettledAndPrinted)
{
    ejecutar("update empleados set emp_fecha_ingreso = :f, emp_nombres = 'JUAN ANTONIO',"
             " emp_apellidos = 'PEREZ GOMEZ'",
             {{"f", QDate(2010, 3, 15)}});
    ejecutar("update localidades set loc_responsable = 'MARIA RODRIGUEZ',"
             " responsable_puesto = 'GERENTE DE PERSONAL' where loc_codigo = '01'");
    ejecutar("update parametros_nom set par_rnl = '12345'");
    // April 2014 to March 2015 makes twelve months of 30,000, so the history is complete: 360,000
    // for the year back and 90,000 for January to March. The fields need no confirmation here.
    for (int m = 4; m <= 12; ++m) linea("E1", "SUE", 2014, m, 30000);
    for (int m = 1; m <= 3; ++m) linea("E1", "SUE", 2015, m, 30000);

    auto& p = abrirEmpleado("14/03/2015");
    EXPECT_EQ(p.editempleado->text(), "JUAN ANTONIO PEREZ GOMEZ");
    EXPECT_EQ(p.editIngreso->text(), "15/03/2010");
    EXPECT_EQ(p.editSalario->text(), "30,000.00");
    EXPECT_TRUE(p.editSalario->isReadOnly());
    EXPECT_EQ(p.EditAcum12Meses->text(), "360,000.00");
    EXPECT_EQ(p.EditAcumAnoActual->text(), "90,000.00");
    EXPECT_EQ(p.ckPreaviso->toolTip(), "Incluir preaviso");
    p.btnCalcular->click();
    EXPECT_EQ(p.EditTiempoLab->text(), "5 Años, ");
    EXPECT_EQ(p.EditDiarioActual->text(), "1,258.92");
    EXPECT_EQ(p.EditDiasPreaviso->text(), "28");
    EXPECT_EQ(p.EditPreaviso->text(), "35,249.76");
    EXPECT_EQ(p.EditDiasCesantia->text(), "115");
    EXPECT_EQ(p.EditCesantia->text(), "144,775.80");
    EXPECT_EQ(p.EditVacaciones->text(), "0.00");
    EXPECT_EQ(p.EditRegalia->text(), "7,500.00");
    EXPECT_EQ(p.EditBonificacion->text(), "18,900.00");
    EXPECT_EQ(p.EditSalarioPendiente->text(), "0.00");
    // 35,249.76 + 144,775.80 + 7,500.00 + 18,900.00.
    EXPECT_EQ(p.EditTotal->text(), "206,425.56");

    // A box cleared leaves its item out; a days field changed recomputes its item.
    p.ckBonificacion->click();
    EXPECT_EQ(p.EditBonificacion->text(), "0.00");
    // The total falls by the bonus alone: 206,425.56 - 18,900.00.
    EXPECT_EQ(p.EditTotal->text(), "187,525.56");
    p.EditDiasPreaviso->setText("14");
    p.EditDiasPreavisoExit();
    // 14 x 1,258.92. The total loses the other half of the notice, 17,624.88.
    EXPECT_EQ(p.EditPreaviso->text(), "17,624.88");
    EXPECT_EQ(p.EditTotal->text(), "169,900.68");

    p.editban_codigo->setText("BP");
    p.editban_codigoExit();
    EXPECT_EQ(p.editbanco->text(), "BANCO POPULAR");
    p.editcta_numero->setText("100");
    p.btnLiquidar->click();
    EXPECT_EQ((*mensajes)->last(), kEmpleadoLiquidado);
    EXPECT_EQ((*mensajes)->texts().count("Desea Liquidar este Empleado ?"), 1);
    // With a bank chosen there is no question about settling without a cheque request.
    EXPECT_EQ((*mensajes)->texts().filter("sin generar").size(), 0);
    EXPECT_EQ(estado(), "L");
    // The amount settled is the total on the screen, with the bonus left out and the notice
    // changed by hand.
    EXPECT_EQ(contar("solicitud_cheques", "bat_numero = 8 and bat_monto = 169900.68"), 1);

    capturar(p);
    p.btnImprimir->click();
    // One press prints two reports: the letter first and the calculation sheet second.
    ASSERT_EQ(impresos.size(), 2) << (*mensajes)->last().toStdString();
    const QStringList carta = impresos[0]->texts(0);
    const QString todo = carta.join('\n');
    for (const char* t : {"Señor:", "DIRECTOR DE LA SECRETARIA", "DE ESTADO DE TRABAJO", "Ciudad",
                          "Muy atentamente,", "MARIA RODRIGUEZ", "GERENTE DE PERSONAL", "RNL",
                          "12345"})
        EXPECT_TRUE(carta.contains(QString::fromUtf8(t))) << t << "\n" << todo.toStdString();
    // Looks for the line that ends with the first names, because its position depends on how the
    // text wraps. The surnames must open the very next line.
    int fin = -1;
    for (int i = 0; i < carta.size(); ++i)
        if (carta[i].trimmed().endsWith("Sr(a). JUAN ANTONIO")) fin = i;
    ASSERT_GE(fin, 0) << todo.toStdString();
    // Guards the read of the line that follows.
    ASSERT_LT(fin + 1, carta.size());
    EXPECT_TRUE(carta[fin + 1].trimmed().startsWith("PEREZ GOMEZ, portador(a)")) << todo.toStdString();
    EXPECT_TRUE(todo.contains("RD$169,900.68")) << todo.toStdString();
    EXPECT_TRUE(todo.contains("hasta el 14/marzo/2015.")) << todo.toStdString();

    const QStringList hoja = impresos[1]->texts(0);
    for (const char* t : {"CALCULO DE PRESTACIONES LABORALES", "PRE-AVISO", "AUXILIO DE CESANTIA",
                          "VACACIONES", "DIAS DE SALARIO", "SALARIO DE NAVIDAD", "BONIFICACION",
                          "SUB TOTAL", "TOTAL", "FIRMA", "CEDULA", "5 Años,", "169,900.68",
                          "17,624.88", "144,775.80", "1,258.92"})
        EXPECT_TRUE(hoja.contains(QString::fromUtf8(t)) ||
                    hoja.join('\n').contains(QString::fromUtf8(t)))
            << t << "\n" << hoja.join('\n').toStdString();
    EXPECT_EQ(hoja.filter("MENOS:").size(), 1);

    // The PDF holds the page texts.
    for (int i = 0; i < pdfs.size(); ++i) {
        // Runs once for each exported file, so the loop does nothing without pdftotext. Spaces are
        // reduced on both sides, as the layout option pads the columns.
        QProcess pp;
        pp.start("pdftotext", {"-layout", pdfs[i], "-"});
        ASSERT_TRUE(pp.waitForFinished(30000));
        const QString texto = QString::fromUtf8(pp.readAllStandardOutput()).simplified();
        for (const QString& linea : impresos[i]->texts(0))
            EXPECT_TRUE(texto.contains(linea.simplified())) << i << ": " << linea.toStdString();
    }
}

// When the history is short the screen says so, proposes fuller figures and opens them for
// editing. Printing then asks the user to confirm those figures.
TEST_P(PantallaPrestaciones, AShortHistoryIsSaidAndTheLetterWaitsForTheFigureToBeConfirmed)
{
    // Five years of service, but the program holds one fortnight of a 28,500.50 salary: half a
    // month of the twelve, and of the three served this year.
    ejecutar("update empleados set emp_fecha_ingreso = :f, emp_sueldo = 28500.50",
             {{"f", QDate(2020, 3, 2)}});
    // Period 5 is the first fortnight of March, so the month counts as half paid.
    linea("E1", "SUE", 2025, 3, 14250.25, 5);
    auto& p = abrirEmpleado("31/03/2025");
    ASSERT_TRUE((*mensajes)->contains("Registro de Acumulados por Empleado"))
        << (*mensajes)->last().toStdString();
    EXPECT_TRUE((*mensajes)->contains("ingresos en 0.50 de los últimos 12 meses"));
    EXPECT_TRUE((*mensajes)->contains("salario por 0.50 de los 3 meses trabajados"));
    EXPECT_FALSE(p.EditAcum12Meses->isReadOnly());
    EXPECT_FALSE(p.EditAcumAnoActual->isReadOnly());
    EXPECT_EQ(p.EditAcum12Meses->text(), "342,006.00");   // 11.5 x 28,500.50 + 14,250.25
    EXPECT_EQ(p.EditAcumAnoActual->text(), "85,501.50");  // 2.5 x 28,500.50 + 14,250.25
    p.btnCalcular->click();
    // 342,006.00 / 12 / 23.83, not the 49.83 one fortnight spread over a year gives.
    EXPECT_EQ(p.EditDiarioActual->text(), "1,195.99");
    // 85,501.50 / 12 = 7,125.125, which is rounded up to the cent.
    EXPECT_EQ(p.EditRegalia->text(), "7,125.13");

    capturar(p);
    (*mensajes)->answer(false);
    // A No to the first question stops the whole print, so not even one of the two reports comes
    // out.
    p.btnImprimir->click();
    EXPECT_TRUE(impresos.isEmpty());
    EXPECT_EQ((*mensajes)->last(), ui::kProcesoCancelado);

    // The user sets the year's figure himself, then confirms both: the letter certifies them.
    p.EditAcumAnoActual->setText("85500");
    // The exit handler formats what was typed, and the next calculation uses the new figure:
    // 85,500 / 12 = 7,125.00.
    p.EditAcumAnoActualExit();
    EXPECT_EQ(p.EditAcumAnoActual->text(), "85,500.00");
    p.btnCalcular->click();
    EXPECT_EQ(p.EditRegalia->text(), "7,125.00");
    (*mensajes)->answer(true);
    p.btnImprimir->click();
    ASSERT_EQ(impresos.size(), 2);
    // The twelve months' figure was asked at the print refused too.
    EXPECT_EQ((*mensajes)->texts().filter("¿Confirma 342,006.00").size(), 2);
    // Asked once only, since the first print stopped at the twelve months' figure and did not
    // reach this one.
    EXPECT_EQ((*mensajes)->texts().filter("¿Confirma 85,500.00").size(), 1);
    EXPECT_TRUE(impresos[0]->texts(0).join('\n').contains("RD$" + p.EditTotal->text()));

    // A full year of history is no short history: nothing is said, nothing to confirm. A month
    // typed as one line of the whole salary counts whole.
    (*mensajes)->clear();
    for (int m = 1; m <= 12; ++m) linea("E1", "SUE", 2024, m, 28500.50);
    // The exit date lies before the line of March 2025, which is still in the table, so that line
    // adds nothing to these figures.
    auto& q = abrirEmpleado("31/12/2024");
    EXPECT_FALSE((*mensajes)->contains("Registro de Acumulados por Empleado"));
    EXPECT_TRUE(q.EditAcum12Meses->isReadOnly());
    EXPECT_TRUE(q.EditAcumAnoActual->isReadOnly());
    EXPECT_EQ(q.EditAcum12Meses->text(), "342,006.00");
    EXPECT_EQ(q.EditAcumAnoActual->text(), "342,006.00");
}

// The twelve months' income as the history holds it: a month counts by the fortnights it paid,
// so one of the history's months paid by one fortnight is half a month and the salary fills the
// other half; a raise mid-year counts the months as paid, at what they paid.
TEST_P(PantallaPrestaciones, TheMonthsOfTheHistoryCountByWhatTheyPaid)
{
    ejecutar("update empleados set emp_fecha_ingreso = :f, emp_sueldo = 28500.50",
             {{"f", QDate(2020, 3, 2)}});
    // historia fills the table for its case; the other two members are the texts the screen must
    // then show.
    struct Caso {
        const char* nombre;
        std::function<void()> historia;
        const char* acum12;
        const char* acumAno;
    };
    // Pays each month in two lines, the first fortnight in the odd period 2m - 1 and the second in
    // 2m. The first line is always 14,250.25, and the second brings the month up to mensual.
    const auto quincenas = [&](int ano, int desde, int hasta, double mensual) {
        for (int m = desde; m <= hasta; ++m) {
            linea("E1", "SUE", ano, m, 14250.25, 2 * m - 1);
            linea("E1", "SUE", ano, m, mensual - 14250.25, 2 * m);
        }
    };
    const QList<Caso> casos = {
        {"a full year of fortnights", [&] { quincenas(2024, 1, 12, 28500.50); }, "342,006.00",
         "342,006.00"},
        {"one fortnight missing in June",
         [&] {
             quincenas(2024, 1, 12, 28500.50);
             // Period 12 is the second half of June, so 11.5 months are paid and the salary fills
             // the gap: 327,755.75 + 14,250.25 = 342,006.00.
             ejecutar("delete from nominas where nom_ano = 2024 and nom_periodo = 12");
         },
         "342,006.00", "342,006.00"},
        {"a raise from 20,000.00 in July",
         [&] {
             for (int m = 1; m <= 6; ++m) {
                 linea("E1", "SUE", 2024, m, 10000, 2 * m - 1);
                 linea("E1", "SUE", 2024, m, 10000, 2 * m);
             }
             // Six months at 20,000.00 and six at 28,500.50 add up to 291,003.00. All twelve are
             // paid, so the present salary is not applied to the earlier ones.
             quincenas(2024, 7, 12, 28500.50);
         },
         "291,003.00", "291,003.00"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // The cases share a table, and lines left from one would count in the next.
        ejecutar("delete from nominas");
        k.historia();
        auto& p = abrirEmpleado("31/12/2024");
        EXPECT_EQ(p.EditAcum12Meses->text(), k.acum12);
        EXPECT_EQ(p.EditAcumAnoActual->text(), k.acumAno);
    }
}

// With no employee the user types entry date and salary, and the screen works from these alone.
// The second calculation on the same screen checks that figures are replaced and not kept.
TEST_P(PantallaPrestaciones, ManualFiguresAndASecondCalculationWithoutSeverance)
{
    auto& p = abrir<TFProCalcularPrestaciones>();
    p.editemp_codigo->clear();
    // Leaving the code empty is not an error here: it opens the salary for typing.
    p.editemp_codigoExit();
    EXPECT_FALSE(p.editSalario->isReadOnly());
    p.editIngreso->setText("15/03/2010");
    p.editSalario->setText("30000");
    p.editsalida->setText("14/06/2015");
    p.editsalidaExit();
    // January to June gives 6 x 30,000, with June counted whole although the exit is on the 14th.
    EXPECT_EQ(p.EditAcumAnoActual->text(), "180,000.00");
    p.btnCalcular->click();
    EXPECT_EQ(p.EditRegalia->text(), "15,000.00");
    EXPECT_EQ(p.EditDiarioActual->text(), "1,258.92");
    EXPECT_EQ(p.EditDiasCesantia->text(), "121");
    // 121 x 1,258.92, the days for five years and three months.
    EXPECT_EQ(p.EditCesantia->text(), "152,329.32");

    // Under three months: no notice and no severance, none of the first figures kept.
    p.editIngreso->setText("10/04/2015");
    p.btnCalcular->click();
    EXPECT_EQ(p.EditDiasCesantia->text(), "0");
    EXPECT_EQ(p.EditCesantia->text(), "0.00");
    EXPECT_EQ(p.EditDiasPreaviso->text(), "0");
    // The Christmas salary stays at 15,000 because the typed year figure has not changed. The
    // bonus now uses the rate for less than a year, 15,000 x 1.89 = 28,350, so the total is
    // 43,350.00.
    EXPECT_EQ(p.EditTotal->text(),
              FormatearNumero(15000 + num::redondearMonto(15000 * 1.89), "###,###,##0.00"));

    // A date that is not one stops the calculation; the figures stay.
    p.editsalida->setText("31/02/2015");
    p.btnCalcular->click();
    EXPECT_EQ((*mensajes)->last(), "Fecha inválida. Por favor verifique.");
    EXPECT_EQ(p.EditRegalia->text(), "15,000.00");

    // No employee: neither settlement nor printing.
    p.editsalida->setText("14/06/2015");
    p.btnLiquidar->click();
    EXPECT_EQ((*mensajes)->last(), kFaltaEmpleado);
    p.btnImprimir->click();
    EXPECT_EQ((*mensajes)->last(), kFaltaEmpleado);
}

// Gathers the ways the screen says no, in the order a user could meet them: unknown employee,
// missing exit date, nothing calculated, a question answered No and an employee of another
// location.
TEST_P(PantallaPrestaciones, RefusalsOfTheScreen)
{
    auto& p = abrir<TFProCalcularPrestaciones>();
    p.editemp_codigo->setText("E9");
    p.editemp_codigoExit();
    EXPECT_EQ((*mensajes)->last(), "Empleado no encontrado.");
    p.editemp_codigo->setText("E1");
    p.editemp_codigoExit();
    p.btnCalcular->click();
    EXPECT_EQ((*mensajes)->last(),
              "Error... Debe especificar todos los parámetros antes de procesar.");
    p.btnLiquidar->click();
    // Nothing has been calculated yet, so the total is still zero and the settlement has no
    // amount.
    EXPECT_EQ((*mensajes)->last(), kTotalPrestacionesCero);

    // A "No" stops the settlement; without a bank four questions are asked.
    for (int m = 1; m <= 3; ++m) linea("E1", "SUE", 2025, m, 30000);
    p.editsalida->setText("14/03/2025");
    p.editsalidaExit();
    p.btnCalcular->click();
    (*mensajes)->clear();
    // The answers are used in order, before the fixture's fallback of Yes: three times Yes, then
    // No to the last question.
    for (bool si : {true, true, true, false}) (*mensajes)->answer(si);
    p.btnLiquidar->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso Cancelado.");
    EXPECT_EQ((*mensajes)->texts().filter("sin generar una solicitud de cheque?").size(), 2);
    // The state changes only after the last Yes, so three of them are not enough.
    EXPECT_EQ(estado(), "A");

    // An employee of another location has no letter.
    prueba::localidad(c(), "02");
    // The employee moves to "02" in the table while the session works at "01". The letter is
    // looked up at print time, finds no row for the working location and prints nothing.
    ejecutar("update empleados set loc_codigo = '02'");
    capturar(p);
    p.btnImprimir->click();
    EXPECT_EQ((*mensajes)->last(), "No se encontraron registros. Por favor verifíque.");
    EXPECT_TRUE(impresos.isEmpty());
}

}  // namespace
