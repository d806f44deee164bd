/*
 * Prints payroll listings from their criteria screens and checks the text of the pages. The
 * fixture writes the payroll lines of one fortnight straight into nominas, without running the
 * generation, so the expected totals can be added up by hand. A test sets criteria, clicks
 * btnImprimir and receives the report through the presentar hook, which must be in place before
 * the click. The content tests look for single texts, while the last test compares a hash of the
 * whole output. Totals and hashes both rest on the fixture's amounts, so a change there moves the
 * expectations of several tests.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <string>
#include <tuple>

#include "core/context/globals.h"
#include "payroll/reports/ureplistadosnomina.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/informe.h"
#include "support/nomina_prueba.h"

namespace {

using prueba::textosPdf;

// The first fortnight of 2025 for E1 and E2 with salary, income tax, AFP, SFS and employer
// contributions; E1's loan as a recurring transaction and E2's recurring bonus.
class ListadosNominaPrueba : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ADM";
        prueba::nominaBasica(c());
        prueba::tipoTransaccion(c(), {.ttr = "BON", .descripcion = "BONO", .cat = "6103"});
        // The salary of 20,000 lies below the bound of 25,000 used in the register test, which
        // must drop E2 and keep E1.
        prueba::empleado(c(), {.emp = "E2", .nombres = "ANA", .apellidos = "DIAZ",
                               .cedula = "001-0000002-1", .sueldo = 20000});
        // The ids run against the codes, so a listing ordered by id can be told from one ordered
        // by code.
        ejecutar("update empleados set id = 2 where emp_codigo = 'E1'");
        ejecutar("update empleados set id = 1 where emp_codigo = 'E2'");
        // One instalment of 500 has been paid: 3,000 - 500 = 2,500.
        prueba::transaccionEmpleado(c(), {.ttr = "BON", .emp = "E2", .original = 3000,
                                          .cuota = 500, .balance = 2500});
        // E1 adds up to 16,886 and E2 to 10,287, together the 27,173 of the transactions listing.
        for (auto [emp, ttr, monto] : QList<std::tuple<QString, QString, double>>{
                 {"E1", "SUE", 15000}, {"E1", "ISR", 1000}, {"E1", "AFP", 430}, {"E1", "SFS", 456},
                 {"E2", "SUE", 10000}, {"E2", "AFP", 287}})
            linea(emp, ttr, monto);
        // Two lines match, the salaries of E1 and E2, so the sums are 200, 100, 20 and 10.
        ejecutar("update nominas set cia_afp = 100, cia_sfs = 50, cia_infotep = 10,"
                 " cia_accidente_trabajo = 5 where ttr_codigo = 'SUE'");
        // Puts a contribution on a line that is not a salary. INFOTEP becomes 20 + 1 = 21, which a
        // listing that looked at salary lines alone would miss.
        ejecutar("update nominas set cia_infotep = 1 where ttr_codigo = 'ISR'");
    }
    // Inserts one payroll line for the first fortnight of 2025; the employee, the transaction type
    // and the amount are all that varies. The contributions are set afterwards by update.
    void linea(const QString& emp, const QString& ttr, double monto)
    {
        prueba::insertarFila(
            c(), "nominas",
            {{"cia_codigo", "01"}, {"tno_codigo", "QUIN"}, {"nom_ano", 2025}, {"nom_periodo", 1},
             {"nom_mes", 1}, {"emp_codigo", emp}, {"ttr_codigo", ttr}, {"nom_tipo", "N"},
             {"nom_fecha_inicio", QDate(2025, 1, 1)}, {"nom_fecha_fin", QDate(2025, 1, 15)},
             {"loc_codigo", "01"}, {"are_codigo", "A1"}, {"dep_codigo", "D1"},
             {"sec_codigo", "S1"}, {"pos_codigo", "P1"}, {"emp_tipo", "F"},
             {"nom_monto", monto}, {"nom_estado", "G"}});
    }
    // Prints a screen and returns the texts of its pages. The list is new at each call and is
    // filled only if the screen presents a report, so an empty result means that nothing was
    // printed.
    template <class T>
    QStringList imprimir(T& pantalla)
    {
        QStringList impreso;
        // The hook refers to a local list, so it serves this one click; the next call installs its
        // own.
        pantalla.presentar = [&impreso](report::Report& r) { impreso = textosPdf(r); };
        pantalla.btnImprimir->click();
        return impreso;
    }
};
QUIMBO_EN_MOTORES(ListadosNominaPrueba);

TEST_P(ListadosNominaPrueba, TransactionsSumPerCodeAndTypeAddingIncomesAndDeductions)
{
    TFrepTransacciones t;
    t.edittno_codigo->setText("QUIN");
    t.editnom_ano->setText("2025");
    t.editnom_periodo->setText("1");
    const QStringList impreso = imprimir(t);
    EXPECT_TRUE(impreso.contains("Reporte de Transacciones"));
    EXPECT_TRUE(impreso.contains("QUINCENAL"));
    EXPECT_TRUE(impreso.contains("15,000.00"));
    // 15,000 + 1,000 + 430 + 456 + 10,000 + 287: incomes and deductions alike.
    EXPECT_TRUE(impreso.contains("27,173.00")) << impreso.join(" | ").toStdString();
    // The other criteria are still set on the screen, so the unknown code alone is what leaves no
    // rows.
    t.editttr_codigo->setText("XX");
    EXPECT_TRUE(imprimir(t).isEmpty());
    EXPECT_TRUE((*mensajes)->contains("No se encontraron registros. Por favor verifique."));
}

// The update makes SFS the type behind both roles. Since AFP is tested first, E1's 456 goes to AFP
// and leaves 0 for SFS. The lines of type AFP, 430 for E1 and 287 for E2, drop out of the
// retentions, which are 456 + 1,000 = 1,456. The contributions are summed over the lines whatever
// their type.
TEST_P(ListadosNominaPrueba, RetentionsTestAfpFirstAndContributionsTakeEveryLine)
{
    // SFS plays the AFP role too: its lines count as AFP only.
    ejecutar("update equivalencias_transacciones set ttr_codigo = 'SFS' where etr_codigo = '4'");
    TFrepRetencionesAcumulaciones r;
    r.edittno_codigo->setText("QUIN");
    const QStringList impreso = imprimir(r);
    EXPECT_TRUE(impreso.contains("Reporte de Retenciones y Acumulaciones"));
    // E1: AFP (the SFS type) 456, SFS 0, ISR 1,000; INFOTEP 10 + 1 over two lines.
    for (const char* esperado : {"456.00", "1,000.00", "11.00", "Total Retenciones:",
                                 "Total Acumulaciones:", "Total General:"})
        EXPECT_TRUE(impreso.contains(QString(esperado))) << esperado << "\n"
                                                         << impreso.join(" | ").toStdString();
    EXPECT_FALSE(impreso.contains("430.00"));  // the AFP type no longer plays a role
    // Retentions 1,456; contributions 200 + 100 + 21 + 10 = 331; both 1,787.
    EXPECT_TRUE(impreso.contains("1,456.00"));
    EXPECT_TRUE(impreso.contains("331.00"));
    EXPECT_TRUE(impreso.contains("1,787.00"));
}

TEST_P(ListadosNominaPrueba, RecurringTransactionsShowTheGrandTotalAsTheOriginAsks)
{
    TFrepTransaccionesEmpleados t;
    struct Caso {
        int grupo;
        int origen;
        bool total;
    };
    // Ungrouped with origin 0 there is no grand total; either the grouping or origin 2 brings it.
    // The screen is reused, so both criteria are set on each pass. Origin 2 also leaves out the
    // bonus.
    for (const Caso k : {Caso{0, 0, false}, Caso{1, 0, true}, Caso{0, 2, true}}) {
        t.setOpcion("rgGrupo", k.grupo);
        t.cbOrigen->setCurrentIndex(k.origen);
        const QStringList impreso = imprimir(t);
        EXPECT_TRUE(impreso.contains("Reporte de Transacciones por Empleados"));
        EXPECT_EQ(impreso.contains("Total General"), k.total) << k.grupo << " " << k.origen;
        EXPECT_EQ(impreso.contains("BONO"), k.origen != 2);
    }
}

TEST_P(ListadosNominaPrueba, EmployeeRegisterOrdersByIdAndIgnoresAZeroSalaryBound)
{
    TFrepEmpleados e;
    e.editsueldodesde->setText("0");
    QStringList impreso = imprimir(e);
    EXPECT_TRUE(impreso.contains("LISTADO DE EMPLEADOS"));
    const auto i1 = impreso.indexOf("E1"), i2 = impreso.indexOf("E2");
    // indexOf gives -1 for a missing text, and a missing E2 would then pass the order check below,
    // so both must be found first.
    ASSERT_GE(i1, 0);
    ASSERT_GE(i2, 0);
    EXPECT_LT(i2, i1);  // E2 has id 1
    EXPECT_EQ(prueba::trasEtiqueta(impreso, "Total Empleados:"), "2");
    // Typed with a thousands separator, as the field shows amounts; it must be read as 25000.
    e.editsueldodesde->setText("25,000.00");
    impreso = imprimir(e);
    EXPECT_TRUE(impreso.contains("E1"));
    EXPECT_FALSE(impreso.contains("E2"));
    // "Vacaciones" needs the hire-date "to" date.
    e.editsueldodesde->clear();
    // The salary bound was cleared just before, so the missing date is the one reason for the
    // refusal.
    e.setOpcion("rgEstado", 3);
    impreso = imprimir(e);
    EXPECT_TRUE(impreso.isEmpty());
    EXPECT_TRUE((*mensajes)->contains("Debe especificar la fecha de ingreso hasta."));
}

// The four listings print what they printed when their rows were first read whole: each layout,
// with lines, a salary and a recurring transaction of amounts that do not divide beside the
// fixture; the texts of their pages, hashed, pinned from that.
TEST_P(ListadosNominaPrueba, EveryLayoutPrintsAsBefore)
{
    // The amounts added here have cents, so a change in rounding or in how sums are formed would
    // alter the printed text and with it the hash.
    linea("E2", "ISR", 333.33);
    linea("E1", "BON", 10.10);
    ejecutar("update nominas set cia_afp = 58.73, cia_infotep = 0.07 where ttr_codigo = 'AFP'"
             " and emp_codigo = 'E2'");
    ejecutar("update empleados set emp_sueldo = 33333.33 where emp_codigo = 'E2'");
    prueba::transaccionEmpleado(c(), {.ttr = "BON", .emp = "E1", .original = 1000.01,
                                      .cuota = 333.33, .balance = 666.68});
    // The two variables are shared by the blocks below. The hash keeps its last value until
    // another report is presented, and the pinned hashes all differ, so a click that prints
    // nothing fails as well. The text serves the failure message, where it shows what was printed.
    std::string huella;
    QString texto;
    // Takes the base class of the criteria screens, so one hook serves the four listings.
    const auto fijar = [&](TFRepCriterios& p) {
        p.presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
    };
    {
        TFrepTransacciones t;
        fijar(t);
        t.edittno_codigo->setText("QUIN");
        // First without an employee, which takes everyone, then for E2 alone; the payroll type
        // stays set.
        for (auto [emp, esperada] : {std::pair{"", "fda863d76fa4711e"}, std::pair{"E2", "c2ae691d1c9ee40c"}}) {
            t.editemp_codigo->setText(emp);
            t.btnImprimir->click();
            EXPECT_EQ(huella, esperada) << "transacciones " << emp << ": " << texto.toStdString();
        }
    }
    {
        TFrepRetencionesAcumulaciones r;
        fijar(r);
        r.btnImprimir->click();
        EXPECT_EQ(huella, "e631dfee719d1883") << "retenciones: " << texto.toStdString();
    }
    {
        TFrepTransaccionesEmpleados t;
        fijar(t);
        for (auto [grupo, esperada] : {std::pair{0, "efdfb67662919173"}, std::pair{1, "ad09e8a2e2c46bb5"}}) {
            t.setOpcion("rgGrupo", grupo);
            t.btnImprimir->click();
            EXPECT_EQ(huella, esperada) << "recurrentes " << grupo << ": " << texto.toStdString();
        }
    }
    {
        TFrepEmpleados e;
        fijar(e);
        struct Caso {
            bool cuenta, seccion;
            const char* esperada;
        };
        // The plain layout, the one with the section and the one with the bank account; the
        // location is ticked in all three.
        for (const Caso k : {Caso{false, false, "b3ef2da9bffba2bd"}, Caso{false, true, "1a21bdee88e1cfe1"}, Caso{true, false, "436886f2689538c4"}}) {
            e.cbCuentaBanco->setChecked(k.cuenta);
            e.cbSeccion->setChecked(k.seccion);
            e.cbLocalidad->setChecked(true);
            e.btnImprimir->click();
            EXPECT_EQ(huella, k.esperada) << "empleados " << k.cuenta << k.seccion << ": "
                                          << texto.toStdString();
        }
    }
}

}  // namespace
