/*
 * Exercises the path that turns posted payroll lines into one journal entry, first through plain
 * calls and then through the screen. PrepararEntradaNomina settles the period, the location and
 * the journal, ResumirEntradaNomina adds the lines up into debit and credit rows, and
 * GenerarEntradaNomina writes the entry and marks the lines as taken. Each step needs the result
 * of the one before, so the order is fixed. The cases share the rows seeded in SetUp, and the
 * expected amounts are sums over those rows, so a change to one seeded amount moves several
 * totals.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/context/globals.h"
#include "ledger/diario.h"
#include "ledger/lineascontables.h"
#include "ledger/mayorizacion.h"
#include "payroll/entradanomina.h"
#include "payroll/mayor_nomina.h"
#include "payroll/netonomina.h"
#include "payroll/screens/uprogenerarentrada.h"
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/stringgrid.h"
#include "support/nomina_prueba.h"
#include "support/pantalla.h"
#include "support/rechazo.h"

namespace {

// The second fortnight of January 2025 posted at location "01": three departments (D1 and D2 on
// salary account 6101 with receivable accounts 1201 and 1202, D3 on 6102 without one), one
// employee in each, salary 15,000.00, ISR 100.00, the receivable loan type PRE (1,000.00,
// 500.00, 300.00), a bonus of 200.00 for E1; and one line at location "02".
class EntradaNominaPrueba : public prueba::PantallaConNavegador {
  protected:
    // The order matters: the basic payroll rows must exist before the updates on PRE and D1,
    // because an update that matches no row changes nothing and raises no error.
    void SetUp() override
    {
        PantallaConNavegador::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ADMIN";
        prueba::nominaBasica(c());
        prueba::mayorNomina(c());
        prueba::localidad(c(), "02");
        prueba::tipoTransaccion(c(), {.ttr = "BON", .descripcion = "BONO", .cat = "6103"});
        // With this flag the loan is credited to the department's cat_cxc account instead of the
        // loan type's own one.
        ejecutar("update tipos_transacciones set ttr_ind_cxc = 'S' where ttr_codigo = 'PRE'");
        ejecutar("update departamentos set cat_cxc = '1201' where dep_codigo = 'D1'");
        // D2 shares salary account 6101 with D1 but has its own receivable account, so the two
        // salaries merge into one debit row while their loans stay on separate credit rows.
        prueba::insertarFila(c(), "departamentos",
                             {{"cia_codigo", "01"}, {"are_codigo", "A1"}, {"dep_codigo", "D2"},
                              {"dep_descripcion", "D2"}, {"cat_sueldo", "6101"},
                              {"cat_cxc", "1202"}});
        // Having no cat_cxc, D3 sends its 300.00 loan to the account of PRE itself, 1101.
        prueba::insertarFila(c(), "departamentos",
                             {{"cia_codigo", "01"}, {"are_codigo", "A1"}, {"dep_codigo", "D3"},
                              {"dep_descripcion", "D3"}, {"cat_sueldo", "6102"}});
        prueba::empleado(c(), {.emp = "E2", .cedula = "001-0000002-1", .dep = "D2"});
        prueba::empleado(c(), {.emp = "E3", .cedula = "001-0000003-1", .dep = "D3"});
        // The three loan amounts differ, so a loan credited to the wrong account shows up in the
        // expected rows. Debits are 3 x 15,000 + 200 = 45,200; deductions are 300 + 1,800 = 2,100;
        // the net is 43,100.
        const QList<std::tuple<QString, QString, QString, double>> lineas = {
            {"E1", "D1", "SUE", 15000}, {"E2", "D2", "SUE", 15000}, {"E3", "D3", "SUE", 15000},
            {"E1", "D1", "ISR", 100},   {"E2", "D2", "ISR", 100},   {"E3", "D3", "ISR", 100},
            {"E1", "D1", "PRE", 1000},  {"E2", "D2", "PRE", 500},   {"E3", "D3", "PRE", 300},
            {"E1", "D1", "BON", 200}};
        for (const auto& [emp, dep, ttr, monto] : lineas) linea(emp, dep, ttr, monto);
        // The eleventh line differs in both location and nom_tipo; it must stay out of location
        // 01's totals and counts, and it makes up the whole 999 entry of location 02.
        linea("E1", "D1", "SUE", 999, "02", "R");
        // Period 2 becomes a posted one here; period 3 is left as seeded and serves the cases that
        // expect a refusal for a period not yet posted.
        ejecutar("update tipos_nominas_periodos set tno_estado = 'A' where tno_periodo = 2");
        (*mensajes)->setFallback(true);
    }
    // Puts the same row in nominas and nomina_historico, because generating an entry marks both
    // tables and the tests count the marks in each. Period 2, month 1 and the dates of the second
    // fortnight are fixed, so a line for another period can't be made with it.
    void linea(const QString& emp, const QString& dep, const QString& ttr, double monto,
               const QString& loc = "01", const QString& tipo = "N")
    {
        for (const char* tabla : {"nominas", "nomina_historico"})
            prueba::insertarFila(
                c(), tabla,
                {{"cia_codigo", "01"}, {"tno_codigo", "QUIN"}, {"nom_ano", 2025},
                 {"nom_periodo", 2}, {"nom_mes", 1}, {"emp_codigo", emp}, {"ttr_codigo", ttr},
                 {"nom_tipo", tipo}, {"nom_fecha_inicio", QDate(2025, 1, 16)},
                 {"nom_fecha_fin", QDate(2025, 1, 31)}, {"loc_codigo", loc},
                 {"are_codigo", "A1"}, {"dep_codigo", dep}, {"nom_monto", monto},
                 {"nom_estado", "A"}});
    }
    // Prepares the QUIN payroll of 2025 for journal DG. A refusal raised while preparing comes out
    // of this call, before any summary is made.
    OrigenNomina origen(const QString& loc = "01", int periodo = 2)
    {
        return OrigenNomina(PrepararEntradaNomina(c(), "QUIN", 2025, periodo, loc, "DG"));
    }
    // Flattens the summary rows to text with two decimals, so one list comparison covers account,
    // description, both amounts and the order of the rows.
    static QStringList filas(const ResumenGeneracion& r)
    {
        QStringList out;
        for (const FilaGeneracion& f : r.filas)
            out << f.cat_codigo + " " + f.cat_descripcion + " " + QString::number(f.debito, 'f', 2) +
                       " " + QString::number(f.credito, 'f', 2);
        return out;
    }
};
QUIMBO_EN_MOTORES(EntradaNominaPrueba);

TEST_P(EntradaNominaPrueba, PreviewBooksSalaryPerAccountAndReceivablesPerDepartment)
{
    const OrigenNomina o = origen();
    EXPECT_EQ(o.entrada().pfi_ano, 2025);
    EXPECT_EQ(o.entrada().dpf_codigo, 1);
    EXPECT_EQ(o.entrada().inicio, QDate(2025, 1, 16));
    const ResumenGeneracion r = ResumirEntradaNomina(c(), o);
    // Salary is grouped by account: D1 and D2 give 30,000 on 6101 and D3 gives 15,000 on 6102. The
    // loans split three ways, 300 on 1101, 1,000 on 1201 and 500 on 1202. The last row is the net
    // pay that balances the entry, 45,200 - 300 - 1,800 = 43,100; it stays apart from the ISR row
    // although both are on 2101.
    EXPECT_EQ(filas(r), QStringList({"6101 SUELDOS (SUE) 30000.00 0.00",
                                     "6102 SUELDOS VENTAS (SUE) 15000.00 0.00",
                                     "6103 BONOS (BON) 200.00 0.00",
                                     "2101 NOMINA POR PAGAR (ISR) 0.00 300.00",
                                     "1101 PRESTAMOS (PRE) 0.00 300.00",
                                     "1201 CXC A (PRE) 0.00 1000.00",
                                     "1202 CXC B (PRE) 0.00 500.00",
                                     "2101 NOMINA POR PAGAR 0.00 43100.00"}))
        << filas(r).join("\n").toStdString();
    // These are the payroll lines behind the summary, ten at location 01, not the eight account
    // rows.
    EXPECT_EQ(r.lineas.size(), 10);
}

TEST_P(EntradaNominaPrueba, TheEntryTakesTheFiscalPeriodAndMarksBothTables)
{
    const OrigenNomina o = origen();
    const qint64 n = GenerarEntradaNomina(c(), o, ResumirEntradaNomina(c(), o));
    EXPECT_EQ(n, 1);
    const auto e = LeerEntradaDiario(c(), "01", "DG", n);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->estado, "P");
    EXPECT_EQ(e->pfi_ano, 2025);
    EXPECT_EQ(e->dpf_codigo, 1);
    // The entry is dated on the last day of the fortnight, not on its first.
    EXPECT_EQ(e->fecha, QDate(2025, 1, 31));
    EXPECT_EQ(e->concepto,
              "Nóminas: Tipo 'QUIN' Período 2 desde e el: 16/01/2025  Hasta el: 31/01/2025");
    EXPECT_DOUBLE_EQ(e->totalDebito, 45200);
    EXPECT_DOUBLE_EQ(e->totalCredito, 45200);
    EXPECT_EQ(e->lineas.size(), 8);
    EXPECT_EQ(contar("diario_general_detalle", "dpf_codigo = 1 and loc_codigo = '01'"), 8);
    for (const char* tabla : {"nominas", "nomina_historico"}) {
        EXPECT_EQ(contar(tabla, "nom_entrada_generada = 'S' and loc_codigo = '01'"), 10) << tabla;
        // The line left unmarked is the one at location 02. The coalesce counts a null mark as not
        // taken.
        EXPECT_EQ(contar(tabla, "coalesce(nom_entrada_generada, 'N') <> 'S'"), 1) << tabla;
    }
    // The bank debit and the cheque requests find no free posted line of the period left.
    EXPECT_EQ(contar("nomina_historico", "loc_codigo = '01' and nom_periodo = 2 and"
                                         " coalesce(nom_entrada_generada, 'N') <> 'S'"),
              0);
    // A second entry of the period finds nothing.
    EXPECT_EQ(prueba::rechazo([&] { ResumirEntradaNomina(c(), origen()); }), kSinRegistrosMayor);
    // The location "02" line is its own entry, numbered at its location.
    const OrigenNomina o2 = origen("02");
    EXPECT_EQ(GenerarEntradaNomina(c(), o2, ResumirEntradaNomina(c(), o2)), 1);
    EXPECT_EQ(contar("diario_general", "loc_codigo = '02' and dig_total_debito = 999"), 1);
}

// The employee screen asks for no area or department: such an employee is summed under blank
// ones and his salary goes to the salary type's own account; with neither the entry is refused,
// naming both places.
TEST_P(EntradaNominaPrueba, AnEmployeeWithoutDepartmentIsBookedOnTheSalaryTypesAccount)
{
    prueba::empleado(c(), {.emp = "E4", .cedula = "001-0000004-1", .are = "", .dep = "",
                           .sec = ""});
    // The helper still writes area A1 and a blank department; the update below turns both into
    // nulls in nominas, so the summary is tested on nulls rather than on empty text.
    linea("E4", "", "SUE", 14250.25);
    linea("E4", "", "ISR", 10.10);
    ejecutar("update nominas set are_codigo = null, dep_codigo = null where emp_codigo = 'E4'");
    const ResumenGeneracion r = ResumirEntradaNomina(c(), origen());
    // The ten seeded lines plus the salary and the ISR of E4.
    EXPECT_EQ(r.lineas.size(), 12);
    // SUE's own account is 6101: the department-less salary joins the departments' on it.
    EXPECT_TRUE(filas(r).contains("6101 SUELDOS (SUE) 44250.25 0.00")) << filas(r).join("\n").toStdString();
    // The net grows by what E4 takes home: 43,100.00 + 14,250.25 - 10.10 = 57,340.15.
    EXPECT_TRUE(filas(r).contains("2101 NOMINA POR PAGAR 0.00 57340.15"))
        << filas(r).join("\n").toStdString();

    // The other employees still get a salary account from their departments, so E4 is the one left
    // with neither source and the one the message names.
    ejecutar("update tipos_transacciones set cat_codigo = null where ttr_codigo = 'SUE'");
    const QString rechazo = prueba::rechazo([&] { ResumirEntradaNomina(c(), origen()); });
    EXPECT_EQ(rechazo, kSinCuentaSueldoNomina.arg("E4"));
    EXPECT_TRUE(rechazo.contains("Departamentos") && rechazo.contains("Tipos de Transacciones"));
}

TEST_P(EntradaNominaPrueba, ALineTakenMeanwhileRefusesTheWholeEntry)
{
    const OrigenNomina o = origen();
    // The summary is taken before the update below, so it still holds the E3 loan line that is
    // then marked as taken.
    const ResumenGeneracion r = ResumirEntradaNomina(c(), o);
    ejecutar("update nominas set nom_entrada_generada = 'S' where emp_codigo = 'E3'"
             " and ttr_codigo = 'PRE'");
    EXPECT_EQ(prueba::rechazo([&] { GenerarEntradaNomina(c(), o, r); }), kLineasYaGeneradas);
    EXPECT_EQ(contar("diario_general"), 0);
    // The single mark is the one set by the test itself: the refused call leaves no other line
    // marked and no entry behind.
    EXPECT_EQ(contar("nominas", "nom_entrada_generada = 'S'"), 1);
    EXPECT_EQ(contar("nomina_historico", "nom_entrada_generada = 'S'"), 0);
    EXPECT_EQ(o.mensajeFallo("x"), "No se puede genera la entrada debido al siguiente mensaje: x");
}

TEST_P(EntradaNominaPrueba, RefusalsOfThePeriodAndTheLocation)
{
    struct Caso {
        const char* nombre;
        QString sql;
        QString tno;
        int periodo;
        QString loc;
        QString mensaje;
    };
    // The cases run in order on the same database and their updates stay in force. The last one
    // moves the end of the fiscal period to January 30, so the fortnight ending on the 31st no
    // longer fits; if it ran before the closed case, that case would meet the shortened period
    // too.
    const QList<Caso> casos = {
        {"no type", {}, "", 2, "01", kFaltaTipoNominaEntrada},
        {"no period", {}, "QUIN", 0, "01", kFaltaPeriodoEntrada},
        {"unknown period", {}, "QUIN", 99, "01", "Periodo no encontrado. Por favor verifique."},
        {"no location", {}, "QUIN", 2, "", kFaltaLocalidadEntrada},
        {"not posted", {}, "QUIN", 3, "01", kPeriodoNoActualizadoEntrada},
        {"fiscal period closed",
         "update periodo_fiscal_detalle set dpf_estado = 'C' where dpf_codigo = 1", "QUIN", 2,
         "01", kPeriodoFiscalCerradoNomina},
        {"no fiscal period around it",
         "update periodo_fiscal_detalle set dpf_fecha_fin = :f where dpf_codigo = 1", "QUIN", 2,
         "01", kPeriodoFiscalNoDefinidoNomina},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        if (!k.sql.isEmpty()) ejecutar(k.sql, {{"f", QDate(2025, 1, 30)}});
        // The three steps run inside one lambda, so a case fixes the message but not which step
        // raises it.
        EXPECT_EQ(prueba::rechazo([&] {
                      const OrigenNomina o(
                          PrepararEntradaNomina(c(), k.tno, 2025, k.periodo, k.loc, "DG"));
                      ResumenGeneracion r = ResumirEntradaNomina(c(), o);
                      GenerarEntradaNomina(c(), o, r);
                  }),
                  k.mensaje);
    }
    EXPECT_EQ(contar("diario_general"), 0);
    EXPECT_EQ(contar("nominas", "nom_entrada_generada = 'S'"), 0);
}

// The monthly close closes January at location 01 only: its entry is refused there, from the
// screen too, and location 02's entry of the same fortnight is written.
TEST_P(EntradaNominaPrueba, AMonthClosedAtTheLocationRefusesItsEntryThereOnly)
{
    // Both rows describe the same January and differ in location and state. The company-wide row
    // in periodo_fiscal_detalle is not touched, so the refusal comes from the location's own row.
    for (const auto& [loc, estado] : {std::pair{"01", "C"}, {"02", "A"}})
        prueba::insertarFila(c(), "periodo_fiscal_localidad",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", loc},
                              {"pfi_codigo", 1},
                              {"pfi_ano", 2025},
                              {"dpf_codigo", 1},
                              {"dpf_fecha_inicio", QDate(2025, 1, 1)},
                              {"dpf_fecha_fin", QDate(2025, 1, 31)},
                              {"dpf_estado", estado},
                              {"dpf_utilidad", 0},
                              {"dpf_utilidad_acumulada", 0},
                              {"dpf_utilidad_anterior", 0}});
    EXPECT_EQ(prueba::rechazo([&] { ResumirEntradaNomina(c(), origen()); }),
              kPeriodoFiscalCerradoNomina);

    auto& p = abrir<TFproGenerarEntrada>();
    p.edittno_codigo->setText("QUIN");
    p.edittno_codigoExit();
    p.editnom_ano->setText("2025");
    p.editnom_periodo->setText("2");
    // The location is filled in before the period field is left, so the closed month is already
    // reported on that exit and the search button stays disabled.
    p.editloc_codigo->setText("01");
    p.editnom_periodoExit();
    EXPECT_EQ((*mensajes)->last(), kPeriodoFiscalCerradoNomina);
    EXPECT_FALSE(p.btnBuscar->isEnabled());
    EXPECT_EQ(contar("diario_general"), 0);

    const OrigenNomina o2 = origen("02");
    EXPECT_EQ(GenerarEntradaNomina(c(), o2, ResumirEntradaNomina(c(), o2)), 1);
    EXPECT_EQ(contar("diario_general", "loc_codigo = '02'"), 1);
}

TEST_P(EntradaNominaPrueba, AFortnightIsEnteredFromItsScreen)
{
    auto& p = abrir<TFproGenerarEntrada>();
    std::unique_ptr<report::Document> impreso;
    // Replaces the presentation of the report with one that keeps the generated document, so its
    // text can be read below; impreso stays null until something is printed.
    p.presentar = [&](report::Report& r) {
        impreso = std::make_unique<report::Document>(r.generate());
    };
    p.edittno_codigo->setText("QUIN");
    p.edittno_codigoExit();
    EXPECT_EQ(p.editTipoNomina->text(), "QUINCENAL");
    p.editnom_ano->setText("2025");
    // Period 3 is not posted and is refused on leaving the field; entering 2 afterwards shows that
    // the screen recovers and fills in the dates.
    p.editnom_periodo->setText("3");
    p.editnom_periodoExit();
    EXPECT_EQ((*mensajes)->last(), kPeriodoNoActualizadoEntrada);
    p.editnom_periodo->setText("2");
    p.editnom_periodoExit();
    EXPECT_EQ(p.editnom_fecha_inicio->text(), "16/01/2025");
    EXPECT_EQ(p.editnom_fecha_fin->text(), "31/01/2025");
    // A valid period is not enough: the search is refused while the location is blank.
    p.btnBuscar->click();
    EXPECT_EQ((*mensajes)->last(), kFaltaLocalidadEntrada);
    p.editloc_codigo->setText("01");
    p.editCdi_codigo->setText("DG");
    // Nothing has been searched yet, so there are no rows to print and the message appears instead
    // of a report.
    p.btnImprimir->click();
    EXPECT_EQ((*mensajes)->last(), "No se encontraron registros. Por favor verifíque.");
    p.btnBuscar->click();
    EXPECT_EQ(p.sgDetalle->rowCount(), 8);
    EXPECT_EQ(p.sgDetalle->cells(1, 0), "SUELDOS (SUE)");
    // The column comes first and the row second, both from zero: column 3 is the credit and row 7
    // the last of the eight, the net pay.
    EXPECT_EQ(p.sgDetalle->cells(3, 7), "43,100.00");
    EXPECT_EQ(p.lblDebito->text(), "45,200.00");
    EXPECT_EQ(p.lblCredito->text(), "45,200.00");
    // The buttons enforce the order search, save, generate: after a search saving is open and
    // generating is not, and generating opens once the rows are saved.
    EXPECT_FALSE(p.btnBuscar->isEnabled());
    EXPECT_TRUE(p.btnGrabar->isEnabled());
    EXPECT_FALSE(p.btnGenerar->isEnabled());
    p.btnGrabar->click();
    // Saving stores the eight summary rows in entradas_diario; the journal entry itself is looked
    // for in diario_general after generating.
    EXPECT_EQ(contar("entradas_diario", "loc_codigo = '01' and pfi_ano = 2025 and dpf_codigo = 1"),
              8);
    EXPECT_TRUE(p.btnGenerar->isEnabled());
    p.btnImprimir->click();
    ASSERT_TRUE(impreso);
    const QString t = impreso->texts(0).join('\n');
    for (const char* s : {"Entrada de Diario", "Codigo Diario:", "Ano:", "Mes:", "CUENTA",
                          "DESCRIPCION", "DEBITO", "CREDITO", "43,100.00"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    p.btnGenerar->click();
    EXPECT_EQ((*mensajes)->last(), kEntradaNominaGenerada);
    // Generating disables its own button, so the same entry can't be requested again with a second
    // click.
    EXPECT_FALSE(p.btnGenerar->isEnabled());
    EXPECT_EQ(contar("diario_general", "dig_total_credito = 45200 and dpf_codigo = 1"), 1);
    EXPECT_EQ((*mensajes)->texts().count("Esta seguro(a) de Generar esta entrada de diario?"), 1);
}

}  // namespace
