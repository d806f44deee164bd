/*
 * Checks what the payroll report prints, from rows written to a database through to the texts read
 * out of the generated PDF. The fixture writes one fortnight of lines; a test changes the rows or
 * a copy of the default options, builds the report and looks for whole texts in the result. The
 * expected amounts follow from the fixture's lines, so changing one of those shifts totals in
 * several tests. Both layouts are covered, the horizontal sheet and the vertical statement, along
 * with the refusals thrown as db::Error and the screen that gathers the criteria.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <string>
#include <tuple>

#include "core/context/globals.h"
#include "payroll/reports/urepnomina.h"
#include "platform/db/error.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/informe.h"
#include "support/nomina_prueba.h"

namespace {

using O = OpcionesReporteNomina;

using prueba::textosPdf;

// A fortnight of "QUIN" for E1 and E2 (named alike): salary in slot 1, income tax in slot 2,
// AFP and SFS sharing slot 3 and a loan of order 12 with no slot.
class ReporteNominaPrueba : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ADM";
        prueba::nominaBasica(c());
        prueba::localidad(c(), "02");
        // Both locations go into one division, so that a selection by division takes the lines of
        // 01 and 02 while one by location takes a single one.
        ejecutar("update localidades set div_codigo = 'NORT' where loc_codigo in ('01', '02')");
        prueba::empleado(c(), {.emp = "E2"});
        // The order decides the column on the sheet. AFP and SFS share 3 so that two types fall
        // into one column, and 12 lies past the eleven slots that can carry a heading.
        for (auto [ttr, ord] : QList<QPair<QString, QString>>{
                 {"SUE", "1"}, {"ISR", "2"}, {"AFP", "3"}, {"SFS", "3"}, {"PRE", "12"}})
            ejecutar("update tipos_transacciones set ttr_orden = :o where ttr_codigo = :t",
                     {{"o", ord}, {"t", ttr}});
        // E1 earns 30,000 and is deducted 1,000 + 900 + 800 + 500 = 3,200, which leaves 26,800.
        for (auto [ttr, monto] : QList<QPair<QString, double>>{
                 {"SUE", 30000}, {"ISR", 1000}, {"AFP", 900}, {"SFS", 800}, {"PRE", 500}})
            linea({.ttr = ttr, .monto = monto});
        // E2 has a salary alone, so the report's net is 26,800 + 20,000 = 46,800. His payment
        // indicator is null, unlike E1's N, and the case for electronic payment relies on that.
        linea({.emp = "E2", .ttr = "SUE", .monto = 20000, .cheque = QVariant()});
    }
    // One payroll row, by default a normal line of E1 in the first fortnight of 2025, so a test
    // names only what differs. Designated initializers must follow the order of declaration, so
    // moving a field here can break the calls that name it.
    struct Linea {
        QString emp = "E1";
        QString ttr = "SUE";
        double monto = 0;
        int ano = 2025;
        int periodo = 1;
        QString tipo = "N";
        QString loc = "01";
        QVariant cheque = "N";
        QString tabla = "nominas";
        QString tno = "QUIN";
    };
    void linea(const Linea& l)
    {
        // Two periods make a month: odd ones start on the 1st, even ones on the 16th. Period 4
        // gives month 1 + 3 / 2 = 2 by integer division, so 16 February. Periods run from 1 to 24;
        // 25 would give month 13, an invalid date.
        const QDate ini(l.ano, 1 + (l.periodo - 1) / 2, (l.periodo % 2) ? 1 : 16);
        // The first half ends on the 15th, the second on the month's last day, whatever its
        // length. The payroll type plays no part, so even a line of MENS gets fortnight dates.
        const QDate fin = (l.periodo % 2) ? ini.addDays(14) : QDate(ini.year(), ini.month(), ini.daysInMonth());
        prueba::insertarFila(
            c(), l.tabla,
            {{"cia_codigo", "01"}, {"tno_codigo", l.tno}, {"nom_ano", l.ano},
             {"nom_periodo", l.periodo}, {"nom_mes", ini.month()}, {"emp_codigo", l.emp},
             {"ttr_codigo", l.ttr}, {"nom_tipo", l.tipo}, {"nom_fecha_inicio", ini},
             {"nom_fecha_fin", fin}, {"loc_codigo", l.loc}, {"are_codigo", "A1"},
             {"dep_codigo", "D1"}, {"sec_codigo", "S1"}, {"pos_codigo", "P1"},
             {"emp_tipo", "F"}, {"nom_monto", l.monto}, {"nom_estado", "G"},
             {"emp_pago_cheque", l.cheque}});
    }
    // The selection that matches the fixture's lines, period 1 with its own dates. Layout, order
    // and grouping stay at the defaults of the options type, and every call returns a fresh copy
    // that a test may change freely.
    static O opciones()
    {
        O o;
        o.tno_codigo = "QUIN";
        o.periodo = 1;
        o.inicio = QDate(2025, 1, 1);
        o.fin = QDate(2025, 1, 15);
        o.usuario = "ADM";
        return o;
    }
    QStringList imprimir(const O& o)
    {
        // An error thrown while the report is built passes through to the test. The print time is
        // fixed before generating, so that the texts do not depend on the clock.
        auto r = ReporteNomina(c(), o);
        r->setPrintDateTime(QDateTime(QDate(2025, 2, 1), QTime(10, 0)));
        return textosPdf(*r);
    }
};
// TEST_P bodies run only for a suite instantiated with parameters; here the parameter is the
// database engine, so the expectations must not depend on which one runs.
QUIMBO_EN_MOTORES(ReporteNominaPrueba);

TEST_P(ReporteNominaPrueba, HorizontalSheetPlacesTypesBySlot)
{
    // On a QStringList, contains() and count() compare whole entries: "0.00" does not match
    // "20,000.00". An amount must be written just as it is printed, with its separator and two
    // decimals.
    const QStringList t = imprimir(opciones());
    // Slot headings: order 3 shows the type read last; order 12 has no column.
    EXPECT_TRUE(t.contains("SUE"));
    EXPECT_TRUE(t.contains("ISR"));
    EXPECT_TRUE(t.contains("SFS"));
    EXPECT_FALSE(t.contains("AFP"));
    EXPECT_FALSE(t.contains("PRE"));
    EXPECT_TRUE(t.contains("Total Desctos"));
    EXPECT_TRUE(t.contains("Neto"));
    // E1: slot 3 holds AFP and SFS; the loan counts in deductions and net.
    EXPECT_TRUE(t.contains("1,700.00"));
    EXPECT_TRUE(t.contains("3,200.00"));
    EXPECT_TRUE(t.contains("26,800.00"));
    // Report total: 46,800.00 net, two employees; hidden slots print no zero anywhere.
    EXPECT_TRUE(t.contains("46,800.00"));
    EXPECT_TRUE(t.contains("Total General"));
    EXPECT_TRUE(t.contains("Total Depto"));
    EXPECT_TRUE(t.contains("Realizado Por"));
    EXPECT_TRUE(t.contains("ADM"));
    // E2 has zeros in slots 2 and 3 and in deductions; a hidden slot would add zeros on every line.
    EXPECT_EQ(t.count("0.00"), 3);
    EXPECT_EQ(t.count("E1"), 1);
    EXPECT_EQ(t.count("E2"), 1);
}

// The sheet fits its page, whatever the options: gross, deductions and net are printed in full.
TEST_P(ReporteNominaPrueba, HorizontalSheetFitsThePageWithGrossDeductionsAndNet)
{
    for (const bool extras : {false, true}) {
        SCOPED_TRACE(extras);
        O o = opciones();
        o.cuentaBanco = extras;
        o.sueldoMensual = extras;
        // Every slot with a heading: the widest sheet there is.
        for (int i = 1; i <= 11; ++i)
            if (i > 3)
                prueba::tipoTransaccion(c(), {.ttr = "T" + QString::number(i),
                                              .descripcion = "TIPO " + QString::number(i),
                                              .orden = QString::number(i)});
        // Slots 1 to 3 are taken by the fixture, so the loop adds T4 to T11, and the report is
        // built after them to lay out all eleven.
        auto r = ReporteNomina(c(), o);
        // The right edge of each element is held against the width of the body; the 0.01 absorbs
        // rounding in the sum of position and width.
        const double ancho = r->page().bodyWidth();
        for (report::Band* b : r->bands())
            for (const auto& e : b->elements())
                EXPECT_LE(e->x() + e->width(), ancho + 0.01)
                    << b->name().toStdString() << "." << e->name().toStdString();
        // A sheet could also fit by losing a column, so the amounts are looked for too: E1's
        // gross, deductions and net, then the report's gross of 30,000 + 20,000 = 50,000 and its
        // net.
        const QStringList t = textosPdf(*r);
        for (const char* texto : {"Total Ingresos", "Total Desctos", "Neto", "30,000.00",
                                  "3,200.00", "26,800.00", "50,000.00", "46,800.00"})
            EXPECT_TRUE(t.contains(texto)) << texto << "\n" << t.join("\n").toStdString();
        // The second pass adds the same codes T4 to T11 again, so this one has to remove them from
        // both tables.
        ejecutar("delete from tipos_transacciones_nominas where ttr_codigo like 'T%'");
        ejecutar("delete from tipos_transacciones where ttr_codigo like 'T%'");
    }
}

// Area, department and section are optional on the employee: E2 without them is listed under
// an empty group, grouped by department or not, his net in the total.
TEST_P(ReporteNominaPrueba, AnEmployeeWithoutAreaOrDepartmentIsListed)
{
    ejecutar("update nominas set are_codigo = null, dep_codigo = null, sec_codigo = null"
             " where emp_codigo = 'E2'");
    for (const bool porDepto : {true, false}) {
        SCOPED_TRACE(porDepto);
        O o = opciones();
        o.incluirDepartamento = porDepto;
        o.incluirSeccion = porDepto;
        const QStringList t = imprimir(o);
        // A join that drops null codes would lose him without any error, and the total would read
        // 26,800.00.
        EXPECT_EQ(t.count("E2"), 1);
        EXPECT_TRUE(t.contains("20,000.00"));
        EXPECT_TRUE(t.contains("46,800.00"));
    }
}

// A shop numbers its employees 1, 2, 3, ... 10: "Codigo" lists them by that number whatever the
// order the lines were written in, on either layout; "Nombres" by name.
TEST_P(ReporteNominaPrueba, EmployeesNumberedInOrderOfTheirCode)
{
    ejecutar("delete from nominas");
    // Written as 2, 3, 10, 1, which matches neither expected list. Compared as text, 10 would come
    // before 2 and give DIANA, CARLOS, BETO, ANA; by number it is DIANA, BETO, ANA, CARLOS.
    const QList<std::tuple<QString, QString>> empleados = {
        {"2", "BETO"}, {"3", "ANA"}, {"10", "CARLOS"}, {"1", "DIANA"}};
    for (const auto& [emp, nombre] : empleados) {
        prueba::empleado(c(), {.emp = emp, .nombres = nombre,
                               .cedula = "001-00000" + emp.rightJustified(2, '0') + "-1"});
        linea({.emp = emp, .ttr = "SUE", .monto = 1000});
    }
    // The names in the order printed, once for each employee's block.
    const auto nombres = [](const QStringList& t) {
        // Repeats in a row collapse into one, but a name that comes back after another is added
        // again, so an employee split into two blocks makes the lists differ.
        QStringList r;
        for (const QString& x : t)
            for (const QString n : {"ANA", "BETO", "CARLOS", "DIANA"})
                if (x.startsWith(n + " ") && (r.isEmpty() || r.last() != n)) r << n;
        return r;
    };
    for (const bool horizontal : {true, false}) {
        SCOPED_TRACE(horizontal);
        O o = opciones();
        o.horizontal = horizontal;
        EXPECT_EQ(nombres(imprimir(o)), (QStringList{"DIANA", "BETO", "ANA", "CARLOS"}));
        o.orden = O::Orden::Nombres;
        EXPECT_EQ(nombres(imprimir(o)), (QStringList{"ANA", "BETO", "CARLOS", "DIANA"}));
    }
}

TEST_P(ReporteNominaPrueba, SelectionOfTheLines)
{
    // Lines that only some selections take.
    linea({.ttr = "SUE", .monto = 111, .periodo = 2});
    // Period 2 of the year before, which would slip in if the period number were compared without
    // the year.
    linea({.ttr = "SUE", .monto = 222, .ano = 2024, .periodo = 2});
    prueba::empleado(c(), {.emp = "E3", .loc = "02"});
    linea({.emp = "E3", .ttr = "SUE", .monto = 333, .loc = "02"});
    linea({.ttr = "SUE", .monto = 444, .tipo = "N", .tabla = "nomina_historico"});
    linea({.ttr = "SUE", .monto = 555, .tipo = "R", .tabla = "nomina_historico"});
    linea({.emp = "E2", .ttr = "ISR", .monto = 666, .cheque = "S"});
    struct Caso {
        const char* nombre;
        std::function<void(O&)> cambiar;
        QStringList presentes, ausentes;
    };
    // The extra lines have amounts of their own, so an amount in the print tells which row was
    // taken. In the first case the dates stay those of period 1 while the period is 2, and 111.00
    // must print: the number wins over the dates. With period 0 the dates alone choose.
    const QList<Caso> casos = {
        {"period given with dates of another",
         [](O& o) { o.periodo = 2; },
         {"111.00"}, {"222.00", "30,000.00"}},
        {"date range without period",
         [](O& o) { o.periodo = 0; o.inicio = QDate(2025, 1, 16); o.fin = QDate(2025, 1, 31); },
         {"111.00"}, {"222.00"}},
        {"location wins over division",
         [](O& o) { o.loc_codigo = "01"; o.div_codigo = "NORT"; }, {"30,000.00"}, {"333.00"}},
        {"division alone", [](O& o) { o.div_codigo = "NORT"; }, {"333.00"}, {}},
        {"history, normal lines only", [](O& o) { o.clase = O::Clase::Historico; },
         {"444.00", "Histórico"}, {"555.00", "30,000.00"}},
        {"electronic includes a blank indicator",
         [](O& o) { o.pago = O::Pago::Electronico; }, {"20,000.00", "Forma de Pago: Electrónico"},
         {"666.00"}},
        {"cheque", [](O& o) { o.pago = O::Pago::Cheque; }, {"666.00"}, {"30,000.00"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        O o = opciones();
        k.cambiar(o);
        const QStringList t = imprimir(o);
        for (const QString& p : k.presentes) EXPECT_TRUE(t.contains(p)) << p.toStdString();
        for (const QString& a : k.ausentes) EXPECT_FALSE(t.contains(a)) << a.toStdString();
    }
}

TEST_P(ReporteNominaPrueba, RefusalsAndTheVerticalStatement)
{
    prueba::tipoNomina(c(), {.tno = "MENS", .descripcion = "MENSUAL", .frecuencia = "M"});
    linea({.emp = "E2", .ttr = "SUE", .monto = 777, .tno = "MENS"});
    O o = opciones();
    o.tno_codigo.clear();
    try {
        // The refusal is expected while the report is being built, before anything is generated;
        // the next line is reached only if no error came.
        ReporteNomina(c(), o);
        ADD_FAILURE() << "horizontal without payroll type printed";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.text(), "No se han definido Transacciones.");
    }
    // The same options, still without a type, are accepted by the vertical statement, which prints
    // both types. The loan appears there by its description, though the sheet has no column for
    // it.
    o.horizontal = false;
    auto r = ReporteNomina(c(), o);
    const report::Document d = r->generate(report::Device::Pdf);
    EXPECT_GE(d.pageCount(), 2);
    const QStringList t = textosPdf(*r);
    EXPECT_TRUE(t.contains("QUINCENAL"));
    EXPECT_TRUE(t.contains("MENSUAL"));
    // E1: 30,000 income, 3,200 deductions, net 26,800.
    EXPECT_TRUE(t.contains("Ingresos"));
    EXPECT_TRUE(t.contains("3,200.00"));
    EXPECT_TRUE(t.contains("26,800.00"));
    EXPECT_TRUE(t.contains("PRESTAMO"));

    o = opciones();
    o.periodo = 5;
    try {
        ReporteNomina(c(), o);
        ADD_FAILURE() << "an empty selection printed";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.text(), "No se encontraron registros. Por favor verifíque.");
    }
}

TEST_P(ReporteNominaPrueba, AlikeNamesStaySeparateAndReprintKeepsTotals)
{
    O o = opciones();
    // Sorted by name, E1 and E2 are equal and only their codes tell them apart; a break on the
    // name would merge them.
    o.orden = O::Orden::Nombres;
    o.incluirDepartamento = false;
    o.incluirSeccion = true;
    auto r = ReporteNomina(c(), o);
    r->setPrintDateTime(QDateTime(QDate(2025, 2, 1), QTime(10, 0)));
    // One report object is generated twice. Totals carried over from the first run would turn
    // 46,800 into 93,600 in the second, and the lists would differ.
    const QStringList primera = textosPdf(*r);
    const QStringList segunda = textosPdf(*r);
    EXPECT_EQ(primera, segunda);
    EXPECT_EQ(primera.count("E1"), 1);
    EXPECT_EQ(primera.count("E2"), 1);
    EXPECT_TRUE(primera.contains("Total Seccion"));
    EXPECT_TRUE(primera.contains("46,800.00"));
}

TEST_P(ReporteNominaPrueba, ScreenChecksItsCriteria)
{
    TFrepNomina p;
    QStringList impreso;
    // The finished report is handed to this function, so the test can read its texts; an empty
    // list means nothing was printed.
    p.presentar = [&impreso](report::Report& r) { impreso = textosPdf(r); };
    struct Caso {
        QString ano, inicio, fin, mensaje;
    };
    // Each case spoils one field and keeps the others valid, so the message belongs to that field.
    // 20X5 is not empty, so it is refused as a number and not as a missing year.
    const QList<Caso> casos = {
        {"", "01/01/2025", "15/01/2025", "Debe especificar un año"},
        {"2025", "", "15/01/2025", "Debe especificar una fecha de inicio."},
        {"2025", "01/01/2025", "", "Debe especificar una fecha de fin."},
        {"20X5", "01/01/2025", "15/01/2025", "Número no válido."},
    };
    for (const Caso& k : casos) {
        p.editnom_ano->setText(k.ano);
        p.editnom_fecha_inicio->setText(k.inicio);
        p.editnom_fecha_fin->setText(k.fin);
        (*mensajes)->clear();
        p.btnImprimir->click();
        EXPECT_TRUE(impreso.isEmpty()) << k.mensaje.toStdString();
        EXPECT_TRUE((*mensajes)->contains(k.mensaje)) << k.mensaje.toStdString();
    }
    // The period fills the dates; without a payroll type it is refused.
    p.editnom_ano->setText("2025");
    p.editnom_periodo->setText("1");
    (*mensajes)->clear();
    // The exit method is called directly, since setText() does not move the focus.
    p.editnom_periodoExit();
    EXPECT_TRUE((*mensajes)->contains("Debe especificar un tipo de Nomina."));
    p.edittno_codigo->setText("QUIN");
    p.editnom_periodoExit();
    EXPECT_EQ(p.editnom_fecha_inicio->text(), "01/01/2025");
    EXPECT_EQ(p.editnom_fecha_fin->text(), "15/01/2025");
    p.btnImprimir->click();
    EXPECT_TRUE(impreso.contains("26,800.00"));
}

// Each layout prints what it printed when the payroll lines were read whole: the sheet plain and
// with every level, bank account and salary, the statement by employee, by location and area;
// E3 at location 02 without area or department (no empty "Depto:" group), under the company's
// name. The texts of the pages, hashed, pinned from that.
TEST_P(ReporteNominaPrueba, EveryLayoutPrintsAsBefore)
{
    prueba::empleado(c(), {.emp = "E3", .nombres = "ANA", .apellidos = "DIAZ", .loc = "02"});
    linea({.emp = "E3", .ttr = "SUE", .monto = 12345.67, .loc = "02"});
    linea({.emp = "E3", .ttr = "AFP", .monto = 354.32, .loc = "02"});
    ejecutar("update nominas set are_codigo = null, dep_codigo = null where emp_codigo = 'E3'");
    ejecutar("update empleados set emp_cuenta_banco = '200-55-1' where emp_codigo = 'E1'");
    ejecutar("update companias set cia_slogan = 'SIEMPRE A TIEMPO' where cia_codigo = '01'");
    struct Caso {
        const char* nombre;
        std::function<void(O&)> cambiar;
        const char* esperada;
    };
    const QList<Caso> casos = {
        {"sheet", [](O&) {}, "013af1bd1e334ec2"},
        {"sheet, every level, bank account and salary",
         [](O& o) {
             // The department is not set here because it is on by default, as "Total Depto" in the
             // first test shows.
             o.incluirLocalidad = o.incluirArea = o.incluirSeccion = true;
             o.cuentaBanco = o.sueldoMensual = true;
             o.orden = O::Orden::Apellidos;
         },
         "696b72d543b02f9b"},
        {"statement", [](O& o) { o.horizontal = false; }, "53fcf0af4ba3410e"},
        {"statement by location and area",
         [](O& o) {
             o.horizontal = false;
             o.incluirLocalidad = o.incluirArea = true;
             o.incluirDepartamento = false;
         },
         "fc4e88e4a39fd809"},
    };
    for (const Caso& k : casos) {
        O o = opciones();
        k.cambiar(o);
        auto r = ReporteNomina(c(), o);
        // The hash only tells that something changed. New fixture rows, other defaults or a
        // reworded caption all alter it, so the failure message carries the full text for
        // comparison.
        const auto [huella, texto] = prueba::huellaPdf(*r);
        EXPECT_EQ(huella, k.esperada) << k.nombre << ": " << texto.toStdString();
    }
}

}  // namespace
