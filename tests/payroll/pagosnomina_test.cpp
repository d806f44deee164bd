/*
 * Checks the ways a posted payroll is paid: cheque requests, a bank debit and a transfer file,
 * along with the pay slip and the screens that drive them. For cheques and debits,
 * PrepararChequesNomina() accepts or refuses the period, a search builds a preview, and a generate
 * call writes the bank documents and marks the payroll lines with nom_entrada_generada = 'S',
 * which keeps them from being paid again. The file has its own path: select the employees, build
 * the records, write them. The fixtures build on one another, so the amounts inserted by
 * PagosNominaPrueba feed nearly all the totals expected further down, and changing one there
 * changes many.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTabWidget>
#include <mutex>
#include <thread>

#include "core/context/globals.h"
#include "ledger/lineascontables.h"
#include "payroll/actualizacionnomina.h"
#include "payroll/chequesnomina.h"
#include "payroll/debitonomina.h"
#include "payroll/nominaelectronica.h"
#include "payroll/screens/uprodebitotransferenciaelectronica.h"
#include "payroll/reports/urepnominaelectronica.h"
#include "payroll/reports/urepvolantespago.h"
#include "payroll/mayor_nomina.h"
#include "payroll/screens/uprogenerarcheque.h"
#include "payroll/netonomina.h"
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "support/nomina_prueba.h"
#include "support/pantalla.h"
#include "support/rechazo.h"

namespace {

// The first fortnight of January 2025 posted at location "01": E1 paid by the hour (salary line
// 8,000.00 with 2,000.00 of overtime also noted in its hours column, the overtime line HEX of
// 2,000.00), E2 on salary paid by cheque, E3 with no payment form; ISR 100.00 each.
class PagosNominaPrueba : public prueba::PantallaConNavegador {
  protected:
    void SetUp() override
    {
        PantallaConNavegador::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ADMIN";
        // The requests and debits are expected to carry this currency, since the bank account rows
        // inserted by the tests name none.
        prueba::monedaCompania(c(), "DOP");
        prueba::nominaBasica(c());
        prueba::mayorNomina(c());
        prueba::tipoTransaccion(c(), {.ttr = "HEX", .descripcion = "HORAS EXTRAS", .cat = "6103"});
        prueba::empleado(c(), {.emp = "E2", .nombres = "ANA", .apellidos = "DIAZ",
                               .cedula = "001-0000002-1", .pagoCheque = "S"});
        // A null payment form, which is different from "N": several tests rely on E3 being taken
        // as paid by transfer.
        prueba::empleado(c(), {.emp = "E3", .nombres = "LUIS", .apellidos = "MOTA",
                               .cedula = "001-0000003-1", .pagoCheque = QVariant()});
        // Nets that follow from these lines: E1 8,000 + 2,000 - 100 = 9,900; E2 15,000 - 100 =
        // 14,900; E3 12,000 - 100 = 11,900. The 2,000 in E1's hours column repeats the HEX line
        // and must not be added again.
        linea("E1", "SUE", 8000, 8000, 2000);
        linea("E1", "HEX", 2000);
        linea("E2", "SUE", 15000);
        linea("E3", "SUE", 12000);
        for (const char* emp : {"E1", "E2", "E3"}) linea(emp, "ISR", 100);
        // Status "A" is what lets period 1 be paid. Period 2 is left as the builder made it and
        // serves as the refused case.
        ejecutar("update tipos_nominas_periodos set tno_estado = 'A' where tno_periodo = 1");
    }
    // Inserts one payroll line, identical in both tables. In tipo, "N" is the normal payroll and
    // "R" the Christmas one; the two hours columns stay at zero unless given.
    void linea(const QString& emp, const QString& ttr, double monto, double normales = 0,
               double extras = 0, const QString& tipo = "N")
    {
        // Both tables are needed: the transfer file is selected from nominas, the cheque and debit
        // searches read nomina_historico, and generating marks the line in the two.
        for (const char* tabla : {"nominas", "nomina_historico"})
            prueba::insertarFila(
                c(), tabla,
                {{"cia_codigo", "01"}, {"tno_codigo", "QUIN"}, {"nom_ano", 2025},
                 {"nom_periodo", 1}, {"nom_mes", 1}, {"emp_codigo", emp}, {"ttr_codigo", ttr},
                 {"nom_tipo", tipo}, {"nom_fecha_inicio", QDate(2025, 1, 1)},
                 {"nom_fecha_fin", QDate(2025, 1, 15)}, {"loc_codigo", "01"},
                 {"are_codigo", "A1"}, {"dep_codigo", "D1"}, {"sec_codigo", "S1"},
                 {"pos_codigo", "P1"}, {"nom_monto", monto},
                 {"nom_monto_htr_normales", normales}, {"nom_monto_htr_extras", extras},
                 {"nom_estado", "A"}});
    }
    // Net per employee through the SQL rule, for the payment form given.
    QMap<QString, double> netos(bool porCheque)
    {
        db::Query q(c());
        // The net expression and the payment condition arrive as SQL text, so any alias they use
        // has to be one this query defines: n, t or emp. Renaming one here can break them.
        q.sql("select n.emp_codigo, " + ExpresionNetoNomina() + " as neto")
            .sql("  from nomina_historico n")
            .sql("  join tipos_transacciones t")
            .sql("    on t.cia_codigo = n.cia_codigo and t.ttr_codigo = n.ttr_codigo")
            .sql("  join empleados emp")
            .sql("    on emp.cia_codigo = n.cia_codigo and emp.emp_codigo = n.emp_codigo")
            .sql(" where n.cia_codigo = '01' and " + CondicionPagoChequeNomina(porCheque))
            .sql(" group by n.emp_codigo order by n.emp_codigo")
            .open();
        QMap<QString, double> r;
        // Codes may come back padded with blanks from a fixed-width column; trimming makes
        // value("E1") find its key.
        for (const db::Row& f : q.rows()) r[f.str("emp_codigo").trimmed()] = f.dbl("neto");
        return r;
    }
};
QUIMBO_EN_MOTORES(PagosNominaPrueba);

// Computes E1's net twice, once adding NetoLineaNomina() over the rows and once with the SQL
// expression, so that the two forms of the rule cannot drift apart.
TEST_P(PagosNominaPrueba, TheNetCountsSalaryAmountOnceAndOvertimeOnItsOwnLine)
{
    // Row by row and in SQL: 8,000 + 2,000 - 100, never the hours columns.
    db::Query q(c());
    q.sql("select n.nom_monto, t.ttr_origen from nomina_historico n")
        .sql("  join tipos_transacciones t")
        .sql("    on t.cia_codigo = n.cia_codigo and t.ttr_codigo = n.ttr_codigo")
        .sql(" where n.emp_codigo = 'E1'")
        .open();
    double neto = 0;
    // The origin of the transaction type decides the sign: 8,000 and 2,000 add, 100 subtracts,
    // giving 9,900. Counting the overtime column too would give 11,900.
    for (const db::Row& f : q.rows()) neto += NetoLineaNomina(f.str("ttr_origen"), f.dbl("nom_monto"));
    EXPECT_DOUBLE_EQ(neto, 9900);
    EXPECT_DOUBLE_EQ(netos(false).value("E1"), 9900);
}

// Splits the employees by payment form: the null of E3 falls on the transfer side, and each
// employee appears on one side alone.
TEST_P(PagosNominaPrueba, ABlankPaymentFormIsPaidByTransfer)
{
    // QMap returns its keys sorted, so the lists can be compared whole: an employee missing or one
    // too many both fail.
    EXPECT_EQ(netos(false).keys(), QStringList({"E1", "E3"}));
    EXPECT_EQ(netos(true).keys(), QStringList({"E2"}));
    EXPECT_DOUBLE_EQ(netos(true).value("E2"), 14900);
    EXPECT_DOUBLE_EQ(NetoLineaNomina("D", 100), -100);
    // The origin is given with a trailing blank, as a padded column would return it, and must
    // still count as income.
    EXPECT_DOUBLE_EQ(NetoLineaNomina("I ", 100), 100);
}

// The cheque requests of the fortnight: E1 (hourly) and E2 paid by cheque, E4 by cheque too,
// E5 by cheque with a net below zero; the bank account "BP"/"100" on the payroll type's account
// 2101 and the request counter at 7.
class ChequesNominaPrueba : public PagosNominaPrueba {
  protected:
    void SetUp() override
    {
        PagosNominaPrueba::SetUp();
        // E1 moves from transfer to cheque, so the hourly case is covered here too. E3 keeps its
        // null and must not appear among the cheques.
        ejecutar("update empleados set emp_pago_cheque = 'S' where emp_codigo = 'E1'");
        prueba::empleado(c(), {.emp = "E4", .nombres = "ROSA", .apellidos = "PEÑA",
                               .cedula = "001-0000004-1", .pagoCheque = "S"});
        prueba::empleado(c(), {.emp = "E5", .nombres = "PEDRO", .apellidos = "SOTO",
                               .cedula = "001-0000005-1", .pagoCheque = "S"});
        linea("E4", "SUE", 5000);
        linea("E5", "SUE", 100);
        // 100 of salary less 500 of loan leaves -400: E5 must be reported as left without a
        // cheque, and its lines must stay unmarked.
        linea("E5", "PRE", 500);
        // A Christmas line in the same period as E2's normal ones. If the kinds were mixed, E2's
        // net would be 21,900 in place of 14,900.
        linea("E2", "SUE", 7000, 0, 0, "R");
        prueba::insertarFila(c(), "bancos",
                             {{"cia_codigo", "01"}, {"ban_codigo", "BP"},
                              {"ban_descripcion", "BANCO POPULAR"}, {"ban_estado", "A"}});
        // The account is found through its ledger account: 2101 here is the one the payroll type
        // books to. RefusalsWriteNothing changes it to break that link.
        prueba::insertarFila(c(), "bancos_cuentas",
                             {{"cia_codigo", "01"}, {"ban_codigo", "BP"}, {"cta_numero", "100"},
                              {"cta_descripcion", "NOMINA"}, {"cat_codigo", "2101"}});
        // The last number used is 7, so the first request must be 8.
        prueba::insertarFila(c(), "secuencias", {{"cia_codigo", "01"}, {"sec_codigo", "SCK"},
                                                 {"sec_ultimo", 7}, {"sec_estado", "A"}});
    }
    PeriodoChequesNomina periodo(const QString& tipo = "N")
    {
        return PrepararChequesNomina(c(), "QUIN", 2025, 1, "01", tipo);
    }
    // Turns each line into "account description debit credit" with two decimals, so a whole entry,
    // order included, is compared as a list of texts.
    static QStringList textos(const QList<LineaChequeNomina>& ls)
    {
        QStringList out;
        for (const LineaChequeNomina& l : ls)
            out << l.cat_codigo + " " + l.descripcion + " " + QString::number(l.debito, 'f', 2) +
                       " " + QString::number(l.credito, 'f', 2);
        return out;
    }
    int marcadas(const QString& tabla, const QString& donde)
    {
        // The parentheses around donde are needed because a caller passes a condition with "or".
        // Without them "and" would bind first, and any Christmas line would be counted, marked or
        // not.
        return contar(tabla, "nom_entrada_generada = 'S' and (" + donde + ")");
    }
};
QUIMBO_EN_MOTORES(ChequesNominaPrueba);

TEST_P(ChequesNominaPrueba, PerEmployeeRequestsAreNumberedAndBalancedAndMarkTheirLines)
{
    const PeriodoChequesNomina p = periodo();
    const VistaChequesNomina v = BuscarChequesNomina(c(), p, true);
    ASSERT_EQ(v.empleados.size(), 3);
    EXPECT_EQ(v.empleados[0].emp_codigo, "E1");
    EXPECT_DOUBLE_EQ(v.empleados[0].neto, 9900);  // the hourly employee: as in the other payments
    EXPECT_EQ(v.empleados[1].nombre, "ANA DIAZ");
    // An employee whose net is not payable is named in the view instead of being dropped silently;
    // the screen shows this list at the end.
    EXPECT_EQ(v.sinCheque, QStringList({"E5"}));
    // The deduction is credited first, the earnings are debited, and the net closes the entry:
    // 2,000 + 8,000 = 100 + 9,900.
    EXPECT_EQ(textos(v.empleados[0].lineas),
              QStringList({"2101 NOMINA POR PAGAR (ISR) 0.00 100.00", "6103 BONOS (HEX) 2000.00 0.00",
                           "6101 SUELDOS (SUE) 8000.00 0.00",
                           "2101 NOMINA POR PAGAR 0.00 9900.00"}))
        << textos(v.empleados[0].lineas).join("\n").toStdString();

    EXPECT_EQ(GenerarChequesNomina(c(), p, v, true), QList<qint64>({8, 9, 10}));
    db::Query q(c());
    q.sql("select bat_numero, loc_codigo, bat_fecha, bat_beneficiario, bat_monto, bat_concepto,")
        .sql("       bat_afecta_nomina, bat_ind_transito_pagada, bat_estado, ban_codigo, cta_numero,")
        .sql("       mon_codigo")
        .sql("  from solicitud_cheques order by bat_numero")
        .open();
    const QList<db::Row> rs = q.rows();
    ASSERT_EQ(rs.size(), 3);
    for (const db::Row& r : rs) EXPECT_EQ(r.str("mon_codigo").trimmed(), "DOP");  // the company's
    EXPECT_EQ(rs[0].str("bat_beneficiario").trimmed(), "JUAN PEREZ");
    EXPECT_DOUBLE_EQ(rs[0].dbl("bat_monto"), 9900);
    EXPECT_DOUBLE_EQ(rs[1].dbl("bat_monto"), 14900);
    EXPECT_EQ(rs[2].str("bat_beneficiario").trimmed(), "ROSA PEÑA");
    // The request is dated on the last day of the period, not on the day it is generated.
    EXPECT_EQ(rs[0].date("bat_fecha"), QDate(2025, 1, 15));
    EXPECT_EQ(rs[0].str("bat_concepto").trimmed(),
              "Pago Nomina Desde el : 01/01/2025 Hasta el : 15/01/2025");
    EXPECT_EQ(rs[0].str("bat_afecta_nomina").trimmed(), "N");
    EXPECT_EQ(rs[0].str("bat_ind_transito_pagada").trimmed(), "T");
    EXPECT_EQ(rs[0].str("ban_codigo").trimmed() + rs[0].str("cta_numero").trimmed(), "BP100");
    for (qint64 n : {8, 9, 10}) {
        db::Query d(c());
        d.sql("select sum(bdc_debito) as d, sum(bdc_credito) as k from solicitud_cheques_det_contable")
            .sql(" where bat_numero = :n")
            .bind("n", n)
            .open();
        EXPECT_NEAR(d.dbl("d"), d.dbl("k"), 0.005) << n;
        // Needed beside the balance check: a request with no lines would have both sums at zero
        // and would pass as balanced.
        EXPECT_GT(d.dbl("d"), 0) << n;
    }
    // E1, E2, E4 normal lines taken in both tables; E5, E3 and the Christmas line left free.
    for (const char* tabla : {"nominas", "nomina_historico"}) {
        // Six lines: three of E1 (SUE, HEX, ISR), two of E2 (SUE, ISR) and one of E4. E2's
        // Christmas line is left out by its kind.
        EXPECT_EQ(marcadas(tabla, "emp_codigo in ('E1', 'E2', 'E4')"), 6) << tabla;
        EXPECT_EQ(marcadas(tabla, "emp_codigo in ('E3', 'E5') or nom_tipo = 'R'"), 0) << tabla;
    }
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'chequeempleadonomina'"), 1);
    // The lines of E5 are still unmarked, but an employee with a negative net does not make a
    // search succeed by himself, so the period counts as having nothing to pay.
    EXPECT_EQ(prueba::rechazo([&] { BuscarChequesNomina(c(), p, true); }), kChqNomSinRegistros);
}

// Asks for a single request covering the whole payroll. Its amount must equal the sum of the nets
// the per-employee mode pays: 9,900 + 14,900 + 5,000 = 29,800.
TEST_P(ChequesNominaPrueba, OnePayrollRequestGroupsByDepartmentAndPaysTheSameNets)
{
    // Changes the account of the salary in the table of accounts per transaction type, so the
    // salary line must move from 6101 to 6102.
    ejecutar("update tipos_transacciones_cuentas set cat_codigo = '6102' where ttr_codigo = 'SUE'");
    const PeriodoChequesNomina p = periodo();
    const VistaChequesNomina v = BuscarChequesNomina(c(), p, false);
    // Salaries are 8,000 + 15,000 + 5,000 = 28,000 and ISR is 100 each for E1 and E2. The 100 and
    // the 500 of E5 are in none of the figures.
    EXPECT_EQ(textos(v.lineas),
              QStringList({"2101 NOMINA POR PAGAR (ISR) 0.00 200.00", "6103 BONOS (HEX) 2000.00 0.00",
                           "6102 SUELDOS VENTAS (SUE) 28000.00 0.00",
                           "2101 NOMINA POR PAGAR 0.00 29800.00"}))
        << textos(v.lineas).join("\n").toStdString();
    EXPECT_EQ(GenerarChequesNomina(c(), p, v, false), QList<qint64>({8}));
    db::Query q(c());
    q.sql("select bat_beneficiario, bat_monto from solicitud_cheques").open();
    EXPECT_EQ(q.str("bat_beneficiario").trimmed(), kChqNomBeneficiario);
    EXPECT_DOUBLE_EQ(q.dbl("bat_monto"), 29800);
    EXPECT_EQ(contar("solicitud_cheques_det_contable", "bat_numero = 8"), 4);
    EXPECT_EQ(marcadas("nomina_historico", "emp_codigo = 'E5'"), 0);
}

// Covers refusals at both stages: three while the period is prepared, and one when generating,
// after a preview that was good.
TEST_P(ChequesNominaPrueba, RefusalsWriteNothing)
{
    EXPECT_EQ(prueba::rechazo([&] { PrepararChequesNomina(c(), "", 2025, 1, "01", "N"); }),
              kChqNomFaltaTipo);
    EXPECT_EQ(prueba::rechazo([&] { PrepararChequesNomina(c(), "QUIN", 2025, 0, "01", "N"); }),
              kChqNomFaltaPeriodo);
    EXPECT_EQ(prueba::rechazo([&] { PrepararChequesNomina(c(), "QUIN", 2025, 2, "01", "N"); }),
              kChqNomNoActualizado);
    const PeriodoChequesNomina p = periodo();
    const VistaChequesNomina v = BuscarChequesNomina(c(), p, true);
    // Moved after the preview was taken, so the account is looked up again when generating. No
    // bank account is then on 2101.
    ejecutar("update bancos_cuentas set cat_codigo = '1102'");
    EXPECT_EQ(prueba::rechazo([&] { GenerarChequesNomina(c(), p, v, true); }),
              kChqNomSinCuentaBanco + kChqNomIndiqueCuentaTipo.arg("QUIN"));
    EXPECT_EQ(contar("solicitud_cheques"), 0);
    // The condition "1 = 1" counts any marked line: a refused generation must leave no mark as
    // well as no request.
    EXPECT_EQ(marcadas("nomina_historico", "1 = 1"), 0);
}

// Pays kind "R" in the same period. E2 gets the 7,000 whole, since his ISR line belongs to the
// normal payroll, and that payroll stays free to be paid afterwards.
TEST_P(ChequesNominaPrueba, AChristmasPayrollReadsAndMarksOnlyItsKind)
{
    const PeriodoChequesNomina p = periodo("R");
    const VistaChequesNomina v = BuscarChequesNomina(c(), p, true);
    ASSERT_EQ(v.empleados.size(), 1);
    EXPECT_DOUBLE_EQ(v.empleados[0].neto, 7000);
    GenerarChequesNomina(c(), p, v, true);
    EXPECT_EQ(marcadas("nomina_historico", "nom_tipo = 'R'"), 1);
    EXPECT_EQ(marcadas("nomina_historico", "nom_tipo = 'N'"), 0);
}

// Two workstations paying the same period make one set of requests.
TEST_P(ChequesNominaPrueba, TwoConnectionsMakeOneSet)
{
    const PeriodoChequesNomina p = periodo();
    // One preview, taken before either thread writes, is handed to both. Each believes the lines
    // are free, so the second can be stopped only by what GenerarChequesNomina() finds in the
    // database.
    const VistaChequesNomina v = BuscarChequesNomina(c(), p, true);
    const db::ConnectionParams params = c().params();
    std::mutex m;
    int hechas = 0;
    std::vector<std::thread> hilos;
    for (int i = 0; i < 2; ++i) {
        // The index is captured by value because the loop changes it while the threads run; each
        // needs its own to name its connection.
        hilos.emplace_back([&, i] {
            // The refused thread ends in the catch below. An exception leaving a thread's function
            // would terminate the whole program instead of failing the test.
            try {
                db::Connection cx(QString("cheques_nomina_%1").arg(i));
                cx.open(params);
                GenerarChequesNomina(cx, p, v, true);
                std::lock_guard<std::mutex> l(m);
                ++hechas;
            } catch (...) {
            }
        });
    }
    for (auto& h : hilos) h.join();
    // Exactly one: 2 would mean a double payment, and 0 would mean that the two blocked each
    // other.
    EXPECT_EQ(hechas, 1);
    EXPECT_EQ(contar("solicitud_cheques"), 3);
}

// Drives the form as a user would: missing type, period not posted, search, detail page and
// generation, reading the last message after each refusal.
TEST_P(ChequesNominaPrueba, TheEmployeeScreenListsPreviewsAndWrites)
{
    (*mensajes)->setFallback(true);
    auto& p = abrir<TFproGenerarChequeEmpleados>();
    p.btnBuscar->click();
    EXPECT_EQ((*mensajes)->last(), kChqNomFaltaTipo);
    p.edittno_codigo->setText("QUIN");
    // Setting the text from code does not move the focus, so the handler for leaving the field is
    // called by hand here and for the period.
    p.edittno_codigoExit();
    p.editnom_ano->setText("2025");
    p.editnom_periodo->setText("2");
    p.editnom_periodoExit();
    EXPECT_EQ((*mensajes)->last(), kChqNomNoActualizado);
    p.editnom_periodo->setText("1");
    p.editnom_periodoExit();
    EXPECT_EQ(p.editnom_fecha_fin->text(), "15/01/2025");
    p.editloc_codigo->setText("01");
    p.btnBuscar->click();
    ASSERT_EQ(p.sgEmpleados->rowCount(), 3);
    // The arguments are column and then row: row 1 is the second employee, the same one that
    // setCurrent(0, 1) selects next.
    EXPECT_EQ(p.sgEmpleados->cells(2, 1), "14,900.00");
    p.sgEmpleados->setCurrent(0, 1);
    p.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(p.editemp_nombre->text(), "ANA DIAZ");
    // The credits of Ana's entry: 100 of ISR plus 14,900 of net.
    EXPECT_EQ(p.lblCredito->text(), "15,000.00");
    p.PageControl1->setCurrentIndex(0);
    p.btnGenerar->click();
    EXPECT_EQ(contar("solicitud_cheques"), 3);
    EXPECT_TRUE((*mensajes)->texts().contains(kChqNomConcluido));
    // The message about E5 comes after the one that reports success, which is why the success text
    // is searched among all the messages and this one is read as the last.
    EXPECT_EQ((*mensajes)->last(), kChqNomSinCheque + "E5");
    EXPECT_FALSE(p.btnGenerar->isEnabled());
}

// ---- the bank payroll-transfer file ----

EmpleadoNominaElectronica empleadoArchivo(double neto, QVariant id = 1)
{
    EmpleadoNominaElectronica e;
    // The code follows the id, so id 2 gives "E2"; a null id gives just "E".
    e.emp_codigo = "E" + id.toString();
    e.id = id;
    e.nombre = "JUAN PEREZ";
    e.cedula = "00100000011";
    e.cuenta = "12345";
    e.cuentaTipo = "1";
    e.cuentaDv = "7";
    e.codigoBanco = "BPD";
    e.codigoOperacion = "32";
    e.neto = neto;
    return e;
}

// Builds a selection in memory, with no database. The total is taken as given and not summed from
// the employees, so a case has to pass the figure its header should show.
SeleccionNominaElectronica seleccionArchivo(const QList<EmpleadoNominaElectronica>& empleados,
                                            double total)
{
    SeleccionNominaElectronica s;
    s.inicio = QDate(2025, 1, 1);
    s.fin = QDate(2025, 1, 15);
    s.cia_rnc = "101000001";
    s.cia_descripcion = "EMPRESA";
    s.cia_email = "pagos@empresa.do";
    s.empleados = empleados;
    s.total = total;
    return s;
}

// A fixed moment, because the long header carries the date and time of the file: this one appears
// as "202501160805". With the clock the expected text would change at each run.
const QDateTime kMomentoArchivo(QDate(2025, 1, 16), QTime(8, 5));

// Exactly ancho characters: shorter texts are filled with blanks on the right and longer ones are
// cut, which is what the final true asks for.
QString largo(const QString& texto, int ancho)
{
    return texto.leftJustified(ancho, ' ', true);
}

// Each layout's records, byte for byte: header totals in cents, the short form of the net, the
// long detail's defaults, the cédula tag, the missing id and the sequences.
TEST(NominaElectronicaArchivo, RecordsOfEachLayout)
{
    // The head shared by the long-layout cases; the date in it is the end of the period, 15
    // January. The count, the total and the moment are added in the case itself.
    const QString cabeceraLarga = "H" + largo("101000001", 15) + largo("EMPRESA", 35) +
                                  "0000001" + "01" + "20250115" + "00000000000" +
                                  "0000000000000";
    const QString detalleLargo = "N" + largo("101000001", 15) + "0000001";
    // An employee with the optional data missing: a bank code of blanks, no operation code and a
    // cédula of ten digits where the usual one has eleven.
    EmpleadoNominaElectronica blanco = empleadoArchivo(1234);
    blanco.codigoBanco = "  ";
    blanco.codigoOperacion.clear();
    blanco.cedula = "0010000001";
    // esperado holds the whole file, header first and then a record per employee, so a case also
    // fixes the number of lines.
    struct Caso {
        const char* nombre;
        QString formato;
        QList<EmpleadoNominaElectronica> empleados;
        double total;
        QStringList esperado;
    };
    // Header totals are cents: 1,234.50 is written 0000000123450. The short detail writes the
    // digits of the net without its point or trailing zeros: 1500, 1500.5 and 1500.25 become 1500,
    // 15005 and 150025 before padding. The long detail uses cents, as the header does. With the
    // codes blank, "10101070" and "22" take their places, and the ten-digit cédula is tagged "PS"
    // instead of "CE". A null id is written as zeros.
    const QList<Caso> casos = {
        {"short header total", "7", {empleadoArchivo(1234.5)}, 1234.5,
         {"HNOM01011525" "0000000123450" "000001",
          "N      " "0001" "0000012345" "0000000012345" "0000000000"}},
        {"long header total", "X", {empleadoArchivo(1234.5)}, 1234.5,
         {cabeceraLarga + "00000000001" + "000000123450" + "000000000000000" + "202501160805" +
              "pagos@empresa.do",
          detalleLargo + "0000001" + largo("12345", 20) + "1" + "214" + "BPD" + "7" + "32" +
              "0000000123450" + "CE" + "00100000011" + "    " + "JUAN PEREZ"}},
        {"short form of the nets", "7",
         {empleadoArchivo(1500), empleadoArchivo(1500.5, 2), empleadoArchivo(1500.25, 3)}, 4500.75,
         {"HNOM01011525" "0000000450075" "000003",
          "N      0001" "0000012345" "0000000001500" "0000000000",
          "N      0002" "0000012345" "0000000015005" "0000000000",
          "N      0003" "0000012345" "0000000150025" "0000000000"}},
        {"long detail cents, blank codes, short cédula", "6",
         {empleadoArchivo(1234.5), blanco}, 2468.5,
         {"HNOM01011525" "0000000246850" "000002",
          detalleLargo + "0000001" + largo("12345", 20) + "1214BPD732" + "0000000123450" +
              "CE00100000011    JUAN PEREZ",
          detalleLargo + "0000002" + largo("12345", 20) + "1214" + "10101070" + "7" + "22" +
              "0000000123400" + "PS0010000001    JUAN PEREZ"}},
        {"no id in layout 21", "21", {empleadoArchivo(10, QVariant())}, 10,
         {"HNOM01011525" "0000000001000" "000001",
          "N      0000" "0000012345" "0000000000010" "0000001"}},
    };
    for (const Caso& k : casos) {
        const QStringList lineas = LineasNominaElectronica(
            seleccionArchivo(k.empleados, k.total), {k.formato, "NOM01"}, kMomentoArchivo);
        EXPECT_EQ(lineas, k.esperado) << k.nombre << "\n" << lineas.join("\n").toStdString();
    }
    // Three employees in the long layout: sequences 1, 2, 3.
    const QStringList tres = LineasNominaElectronica(
        seleccionArchivo({empleadoArchivo(1), empleadoArchivo(2, 2), empleadoArchivo(3, 3)}, 6),
        {"", ""}, kMomentoArchivo);
    // The header and one record for each employee.
    ASSERT_EQ(tres.size(), 4);
    // The sequence starts at position 23, after the "N", the 15 characters of the tax number and 7
    // more digits.
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(tres[i].mid(23, 7), QString("%1").arg(i, 7, 10, QChar('0')));
}

TEST(NominaElectronicaArchivo, ANegativeNetRefusesTheFile)
{
    // The two nets, 10 and -5, still add up to a positive 5. The refusal must therefore come from
    // looking at each employee and must name the one at fault.
    EmpleadoNominaElectronica e = empleadoArchivo(-5);
    e.emp_codigo = "E9";
    EXPECT_EQ(prueba::rechazo([&] {
                  LineasNominaElectronica(seleccionArchivo({empleadoArchivo(10), e}, 5), {"7", ""},
                                          kMomentoArchivo);
              }),
              TextoNetoNegativoNominaElectronica("E9"));
}

// The fortnight of the payment fixture with the bank account "BP"/"100" of the payroll type's
// account, E1 hourly and E3 (no payment form) named with an "ñ".
class PagoElectronicoPrueba : public PagosNominaPrueba {
  protected:
    void SetUp() override
    {
        PagosNominaPrueba::SetUp();
        // E1 gets an id and an account number, which the file prints as 0007 and 0000000555. E3
        // below gets an account but no id, to cover a record written with zeros.
        ejecutar("update empleados set emp_ind_pago_horas = 'S', id = 7, emp_cuenta_banco = '555'"
                 " where emp_codigo = 'E1'");
        ejecutar("update empleados set emp_apellidos = 'MUÑOZ', emp_cuenta_banco = '777'"
                 " where emp_codigo = 'E3'");
        ejecutar("update companias set cia_rnc = '101000001', cia_email = 'pagos@empresa.do'");
        prueba::insertarFila(c(), "bancos",
                             {{"cia_codigo", "01"}, {"ban_codigo", "BP"},
                              {"ban_descripcion", "BANCO POPULAR"}, {"ban_estado", "A"}});
        // The account carries its file layout, its code for the header and its own debit counter:
        // with 4 as the last number, the next debit is 5.
        prueba::insertarFila(c(), "bancos_cuentas",
                             {{"cia_codigo", "01"}, {"ban_codigo", "BP"}, {"cta_numero", "100"},
                              {"cta_descripcion", "NOMINA"}, {"cat_codigo", "2101"},
                              {"cta_formato_impresion", "7"}, {"cta_codigo_nomele", "NOM01"},
                              {"cta_deb_numero", 4}});
        prueba::insertarFila(c(), "secuencias", {{"cia_codigo", "01"}, {"sec_codigo", "SCK"},
                                                 {"sec_ultimo", 0}, {"sec_estado", "A"}});
    }
    // Just the type, year and period are set; the filters a test does not touch stay at their
    // defaults.
    OpcionesNominaElectronica opciones()
    {
        OpcionesNominaElectronica o;
        o.tno_codigo = "QUIN";
        o.nom_ano = 2025;
        o.nom_periodo = 1;
        return o;
    }
    PeriodoChequesNomina periodo() { return PrepararChequesNomina(c(), "QUIN", 2025, 1, "01", "N"); }
    static QStringList textos(const QList<LineaChequeNomina>& ls)
    {
        QStringList out;
        for (const LineaChequeNomina& l : ls)
            out << l.cat_codigo + " " + l.descripcion + " " + QString::number(l.debito, 'f', 2) +
                       " " + QString::number(l.credito, 'f', 2);
        return out;
    }
    // Unlike the helper of the cheque tests, this counts the marked lines of any employee, so the
    // expected figure covers the whole table.
    int marcadas(const QString& tabla) { return contar(tabla, "nom_entrada_generada = 'S'"); }
};
// The screens of the electronic payment.
class PantallasPagoElectronico : public PagoElectronicoPrueba {};
QUIMBO_EN_MOTORES(PagoElectronicoPrueba);
QUIMBO_EN_MOTORES(PantallasPagoElectronico);

TEST_P(PagoElectronicoPrueba, TheFileTakesTransferEmployeesAndWritesWindowsLines)
{
    const SeleccionNominaElectronica s = SeleccionarNominaElectronica(c(), opciones());
    ASSERT_EQ(s.empleados.size(), 2);  // E1 "N" and E3 null; E2 "S" left out
    EXPECT_EQ(s.empleados[0].emp_codigo, "E1");
    EXPECT_DOUBLE_EQ(s.empleados[0].neto, 9900);  // the hourly employee by the net-pay rule
    EXPECT_EQ(s.empleados[1].emp_codigo, "E3");
    // 9,900 + 11,900; the 14,900 of E2 goes by cheque.
    EXPECT_DOUBLE_EQ(s.total, 21800);

    QTemporaryDir dir;
    const QString ruta = dir.filePath("Nomina.txt");
    EscribirNominaElectronica(
        ruta, LineasNominaElectronica(s, LeerCuentaNominaElectronica(c(), "BP", "100"),
                                      kMomentoArchivo));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Compared byte by byte, with CR LF after the last record too. The header total is in cents,
    // while the details carry 9900 and 11900 in the short form.
    EXPECT_EQ(bytes, QByteArray("HNOM01011525" "0000002180000" "000002\r\n"
                                "N      0007" "0000000555" "0000000009900" "0000000000\r\n"
                                "N      0000" "0000000777" "0000000011900" "0000000000\r\n"));
    // The long layout: the name in Windows-1252, no blanks before CR LF.
    EscribirNominaElectronica(ruta, LineasNominaElectronica(s, {"", ""}, kMomentoArchivo));
    // The file was written again after the first read, so it is closed and reopened to read the
    // new content from the start.
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray largo = f.readAll();
    // In Windows-1252 the "Ñ" is the single byte D1, where UTF-8 would take two. The escape ends
    // by itself before "OZ" because O is not a hexadecimal digit.
    EXPECT_TRUE(largo.contains("LUIS MU\xD1OZ\r\n")) << largo.toStdString();
    EXPECT_FALSE(largo.contains(" \r\n"));
    // One line end for the header and one for each of the two employees.
    EXPECT_EQ(largo.count("\r\n"), 3);

    // The Christmas kind reads its own lines only.
    OpcionesNominaElectronica r = opciones();
    r.regalia = true;
    // The period has normal lines alone, so asking for the Christmas kind must find nothing
    // instead of falling back on them.
    EXPECT_EQ(prueba::rechazo([&] { SeleccionarNominaElectronica(c(), r); }), kNomEleSinRegistros);
}

// Areas, departments, sections and positions are optional: an employee without them, or with a
// code no longer in its table, is paid by the file all the same.
TEST_P(PagoElectronicoPrueba, EmployeesWithoutDivisionsOrPositionAreInTheFile)
{
    ejecutar("update nominas set are_codigo = null, dep_codigo = null, sec_codigo = null,"
             " pos_codigo = null where emp_codigo = 'E3'");
    // "P9" and "S9" are in no table. A join that demanded the position or the section would
    // silently leave E1 unpaid.
    ejecutar("update nominas set pos_codigo = 'P9', sec_codigo = 'S9' where emp_codigo = 'E1'");
    const SeleccionNominaElectronica s = SeleccionarNominaElectronica(c(), opciones());
    ASSERT_EQ(s.empleados.size(), 2);
    // The one without divisions first, on both engines.
    EXPECT_EQ(s.empleados[0].emp_codigo, "E3");
    // Compared in whole cents, which avoids depending on how a double was summed on each engine.
    EXPECT_EQ(num::centavos(s.empleados[0].neto), 1190000);
    EXPECT_EQ(s.empleados[1].emp_codigo, "E1");
    EXPECT_EQ(num::centavos(s.empleados[1].neto), 990000);
    EXPECT_EQ(num::centavos(s.total), 2180000);
    // A division typed as a filter still filters.
    OpcionesNominaElectronica o = opciones();
    o.are_codigo = "A1";
    const SeleccionNominaElectronica a = SeleccionarNominaElectronica(c(), o);
    ASSERT_EQ(a.empleados.size(), 1);
    // E3 has a null area, so it does not match the filter; E1 kept its area and lost only valid
    // section and position codes.
    EXPECT_EQ(a.empleados[0].emp_codigo, "E1");
}

// The hourly employee is paid one amount by the file, the bank debit and a cheque request.
TEST_P(PagoElectronicoPrueba, TheThreePaymentsAgreeOnTheNet)
{
    // Leaves E1 as the one employee paid by transfer, so the totals of the file and the debit are
    // his net and can be compared directly.
    ejecutar("update empleados set emp_pago_cheque = 'S' where emp_codigo = 'E3'");
    const SeleccionNominaElectronica s = SeleccionarNominaElectronica(c(), opciones());
    ASSERT_EQ(s.empleados.size(), 1);
    EXPECT_DOUBLE_EQ(s.empleados[0].neto, 9900);
    const PeriodoChequesNomina p = periodo();
    const VistaDebitoNomina v = BuscarDebitoNomina(c(), p);
    EXPECT_DOUBLE_EQ(v.neto, 9900);
    GenerarDebitoNomina(c(), p, v);
    // The debit has just marked E1's lines, and the cheque search skips marked ones. Resetting the
    // history table is enough because that is where the search reads.
    ejecutar("update nomina_historico set nom_entrada_generada = 'N'");
    ejecutar("update empleados set emp_pago_cheque = 'S' where emp_codigo = 'E1'");
    const VistaChequesNomina ch = BuscarChequesNomina(c(), p, true);
    ASSERT_FALSE(ch.empleados.isEmpty());
    EXPECT_EQ(ch.empleados[0].emp_codigo, "E1");
    EXPECT_DOUBLE_EQ(ch.empleados[0].neto, 9900);
}

// The texts an element of the report prints, on every page.
QStringList textosElemento(report::Report& r, const QString& elemento)
{
    // Generates the report as PDF and walks its pages in order, keeping the texts whose element
    // has the given name. An element printed once per line gives one entry for each.
    const report::Document d = r.generate(report::Device::Pdf);
    QStringList t;
    for (int p = 0; p < d.pageCount(); ++p)
        for (const report::Primitive& x : d.pages[p].items)
            if (x.kind == report::Primitive::Kind::Text && x.element == elemento)
                t << x.text.trimmed();
    return t;
}

// The payment fixture, for the one amount the slip, the file and the cheque pay each employee.
class NetoPagadoPrueba : public PagoElectronicoPrueba {};
QUIMBO_EN_MOTORES(NetoPagadoPrueba);

// Lines that do not round evenly: the pay slip's "Total a Pagar" (detailed and grouped) and the
// summary list's net are the amount the file's detail record and the cheque request pay, not
// the sum of the lines as printed; the lines keep their own rounded amounts.
TEST_P(NetoPagadoPrueba, TheSlipPaysWhatTheFileAndTheChequePay)
{
    ejecutar("delete from nominas where emp_codigo = 'E3'");
    ejecutar("delete from nomina_historico where emp_codigo = 'E3'");
    // The exact net is 15,617.284 - 448.216 - 474.766 = 14,694.302, paid as 14,694.30. The printed
    // lines, 15,617.28 - 448.22 - 474.77, would give 14,694.29, one cent less.
    linea("E3", "SUE", 15617.284);
    linea("E3", "AFP", 448.216);
    linea("E3", "SFS", 474.766);
    OpcionesNominaElectronica o = opciones();
    o.emp_codigo = "E3";
    const SeleccionNominaElectronica s = SeleccionarNominaElectronica(c(), o);
    ASSERT_EQ(s.empleados.size(), 1);
    const double archivo = s.empleados[0].neto;
    EXPECT_DOUBLE_EQ(s.total, archivo);
    // Done after the file's selection was taken: the file needs E3 as a transfer and the cheque
    // search needs it as a cheque.
    ejecutar("update empleados set emp_pago_cheque = 'S' where emp_codigo = 'E3'");
    const VistaChequesNomina ch = BuscarChequesNomina(c(), periodo(), true);
    // Starts at a value no payment can have, so if E3 were missing from the cheques the comparison
    // would fail.
    double cheque = -1;
    for (const ChequeEmpleadoNomina& e : ch.empleados)
        if (e.emp_codigo == "E3") cheque = e.neto;
    EXPECT_DOUBLE_EQ(cheque, archivo);
    // The file's net, formatted once, is the text expected from each form of the slip below.
    const QString pagado = num::formatear(archivo, "###,##0.00");

    OpcionesVolantesPago v;
    v.tno_codigo = "QUIN";
    v.periodo = 1;
    v.ano = 2025;
    v.emp_codigo = "E3";
    for (const bool agrupar : {false, true}) {
        v.agrupar = agrupar;
        v.formato = OpcionesVolantesPago::Formato::Detalle;
        auto r = ReporteVolantesPago(c(), v);
        EXPECT_EQ(textosElemento(*r, "dbtNeto"), QStringList({pagado})) << agrupar;
        // The separate amounts of the lines are checked on the detailed slip alone; the grouped
        // one is held just to the net.
        if (!agrupar) {
            EXPECT_EQ(textosElemento(*r, "dbtIngreso"), QStringList({"15,617.28"}));
            EXPECT_EQ(textosElemento(*ReporteVolantesPago(c(), v), "dbtDeduccion"),
                      QStringList({"448.22", "474.77"}));
        }
    }
    v.agrupar = false;
    v.formato = OpcionesVolantesPago::Formato::Resumen;
    v.neto = true;
    EXPECT_EQ(textosElemento(*ReporteVolantesPago(c(), v), "dbtNeto"), QStringList({pagado}));
}

// The file's header total is the sum of its detail records as written, each net rounded once.
TEST_P(NetoPagadoPrueba, TheHeaderTotalIsTheSumOfTheDetailRecords)
{
    prueba::empleado(c(), {.emp = "E6", .nombres = "EVA", .apellidos = "RUIZ",
                           .cedula = "001-0000006-1", .pagoCheque = "N"});
    ejecutar("update empleados set emp_cuenta_banco = '999' where emp_codigo = 'E6'");
    ejecutar("delete from nominas");
    ejecutar("delete from nomina_historico");
    // The three nets add up to 6,000.012. Rounding that sum would give 6,000.01 in the header,
    // while the records, rounded one by one, add up to 6,000.00.
    linea("E1", "SUE", 1000.004);
    linea("E3", "SUE", 2000.004);
    linea("E6", "SUE", 3000.004);
    const SeleccionNominaElectronica s = SeleccionarNominaElectronica(c(), opciones());
    ASSERT_EQ(s.empleados.size(), 3);
    EXPECT_DOUBLE_EQ(s.empleados[0].neto, 1000);
    EXPECT_DOUBLE_EQ(s.empleados[1].neto, 2000);
    EXPECT_DOUBLE_EQ(s.empleados[2].neto, 3000);
    EXPECT_DOUBLE_EQ(s.total, 6000);
    const QStringList lineas =
        LineasNominaElectronica(s, LeerCuentaNominaElectronica(c(), "BP", "100"), kMomentoArchivo);
    ASSERT_EQ(lineas.size(), 4);
    EXPECT_EQ(lineas[0], "HNOM01011525" "0000000600000" "000003");
    // The net starts at position 21: 7 characters of record type and blanks, 4 of id and 10 of
    // account come before it.
    EXPECT_EQ(lineas[1].mid(21, 13), "0000000001000");
    EXPECT_EQ(lineas[2].mid(21, 13), "0000000002000");
    EXPECT_EQ(lineas[3].mid(21, 13), "0000000003000");
    // The printed summary totals the same records.
    EXPECT_EQ(textosElemento(*ResumenNominaElectronica(s, "LOCALIDAD"), "calTotal"),
              QStringList({"6,000.00"}));
}

TEST_P(PagoElectronicoPrueba, TheBankDebitBalancesMarksItsLinesAndSkipsStoredNumbers)
{
    // The employer's contribution is a column on the salary line. It adds an expense and a
    // liability to the entry without touching what the employee is paid.
    ejecutar("update nomina_historico set cia_afp = 710 where emp_codigo = 'E1' and ttr_codigo = 'SUE'");
    ejecutar("update parametros_con set cat_gasto_afp = '6102', cat_pasivo_afp = '2201'");
    // Number 5 is the one the account's counter would give next, so a debit already stored there
    // forces the generator to look further.
    prueba::insertarFila(c(), "bancos_transacciones",
                         {{"cia_codigo", "01"}, {"ban_codigo", "BP"}, {"cta_numero", "100"},
                          {"bat_tipo", "DEB"}, {"bat_numero", 5}, {"bat_monto", 1},
                          {"bat_estado", "P"}});
    const PeriodoChequesNomina p = periodo();
    const VistaDebitoNomina v = BuscarDebitoNomina(c(), p);
    // Salaries are 8,000 + 12,000 = 20,000 and the net is 21,800. The contribution follows as a
    // pair of its own, 710 on each side, which brings both totals to 22,710.
    EXPECT_EQ(textos(v.lineas),
              QStringList({"2101 NOMINA POR PAGAR (ISR) 0.00 200.00", "6103 BONOS (HEX) 2000.00 0.00",
                           "6101 SUELDOS (Sueldo) 20000.00 0.00",
                           "2101 NOMINA POR PAGAR 0.00 21800.00",
                           "6102 SUELDOS VENTAS 710.00 0.00", "2201 PRESTACIONES 0.00 710.00"}))
        << textos(v.lineas).join("\n").toStdString();
    EXPECT_DOUBLE_EQ(v.debito, 22710);
    EXPECT_DOUBLE_EQ(v.credito, 22710);

    const ClaveTransaccionBanco k = GenerarDebitoNomina(c(), p, v);
    EXPECT_EQ(k.bat_numero, 6);  // 5 is already stored
    db::Query q(c());
    q.sql("select bat_fecha, bat_beneficiario, bat_monto, bat_concepto, bat_afecta_nomina,")
        .sql("       bat_ind_transito_pagada, bat_estado, bat_ind_futurista, bat_ind_impreso,")
        .sql("       mon_codigo")
        .sql("  from bancos_transacciones where bat_tipo = 'DEB' and bat_numero = 6")
        .open();
    ASSERT_FALSE(q.isEmpty());
    // The account has no currency: the company's, never a literal.
    EXPECT_EQ(q.str("mon_codigo").trimmed(), "DOP");
    EXPECT_EQ(q.date("bat_fecha"), QDate(2025, 1, 15));
    EXPECT_EQ(q.str("bat_beneficiario").trimmed(), "BANCO POPULAR");
    // The bank moves the net of 21,800, not the entry's total of 22,710: the contribution is
    // booked but not paid to the employees.
    EXPECT_DOUBLE_EQ(q.dbl("bat_monto"), 21800);
    EXPECT_EQ(q.str("bat_concepto").trimmed(),
              "Transferencia Pago Nomina Desde el : 01/01/2025 Hasta el : 15/01/2025");
    EXPECT_EQ(q.str("bat_afecta_nomina") + q.str("bat_ind_transito_pagada") + q.str("bat_estado") +
                  q.str("bat_ind_futurista") + q.str("bat_ind_impreso"),
              "NPPNN");
    db::Query d(c());
    d.sql("select count(*) as n, sum(bdc_debito) as deb, sum(bdc_credito) as cre,")
        .sql("       min(loc_codigo) as loc, max(bat_item) as item")
        .sql("  from bancos_detalle_contable where bat_tipo = 'DEB' and bat_numero = 6")
        .open();
    EXPECT_EQ(d.integer("n"), 6);
    EXPECT_DOUBLE_EQ(d.dbl("deb"), 22710);
    EXPECT_DOUBLE_EQ(d.dbl("cre"), 22710);
    EXPECT_EQ(d.str("loc").trimmed(), "01");
    // E1's and E3's lines in both tables; E2 (cheque) free.
    for (const char* tabla : {"nominas", "nomina_historico"}) {
        // Three lines of E1 and two of E3.
        EXPECT_EQ(marcadas(tabla), 5) << tabla;
        EXPECT_EQ(contar(tabla, "nom_entrada_generada = 'S' and emp_codigo = 'E2'"), 0) << tabla;
    }
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'debitoelectroniconomina'"), 1);
    EXPECT_EQ(prueba::rechazo([&] { BuscarDebitoNomina(c(), p); }), kChqNomSinRegistros);
    // The same preview used twice. A new search finds nothing, while generating from the old view
    // is refused by its own message, so holding an outdated preview does not pay twice.
    EXPECT_EQ(prueba::rechazo([&] { GenerarDebitoNomina(c(), p, v); }), kLineasYaGeneradas);
    // The one inserted by the test and the one generated.
    EXPECT_EQ(contar("bancos_transacciones", "bat_tipo = 'DEB'"), 2);
}

// An employer contribution with an amount and no account for it in the accounting parameters
// is refused at the preview, by the parameter's caption; nothing is written.
TEST_P(PagoElectronicoPrueba, TheDebitPreviewNamesAMissingContributionAccount)
{
    ejecutar("update nomina_historico set cia_sfs = 604.37 where emp_codigo = 'E3' and ttr_codigo = 'SUE'");
    struct Caso {
        const char* parametros;
        QString mensaje;
    };
    // A null account and an empty one must both count as missing; the first case lacks the expense
    // account and the second the liability account, and each message names its own.
    for (const Caso& k : {Caso{"cat_gasto_sfs = null, cat_pasivo_sfs = '2201'",
                               kFaltaCuentaAporteNomina.arg("Gasto SFS")},
                          Caso{"cat_gasto_sfs = '6102', cat_pasivo_sfs = ''",
                               kFaltaCuentaAporteNomina.arg("Pasivo SFS")}}) {
        ejecutar(QString("update parametros_con set ") + k.parametros);
        EXPECT_EQ(prueba::rechazo([&] { BuscarDebitoNomina(c(), periodo()); }), k.mensaje);
    }
    EXPECT_EQ(contar("bancos_transacciones"), 0);
    // The refusal comes from the search, before anything is generated, so there is neither a debit
    // nor a marked line.
    EXPECT_EQ(marcadas("nomina_historico"), 0);
    // With both, the contribution is booked as expense against liability.
    ejecutar("update parametros_con set cat_gasto_sfs = '6102', cat_pasivo_sfs = '2201'");
    const VistaDebitoNomina v = BuscarDebitoNomina(c(), periodo());
    EXPECT_TRUE(textos(v.lineas).contains("6102 SUELDOS VENTAS 604.37 0.00"));
    EXPECT_TRUE(textos(v.lineas).contains("2201 PRESTACIONES 0.00 604.37"));
}

// The paying account is the one the payroll type names in "Cta. Bco.", whatever ledger account
// it books to; a named account that does not exist, or none found at all, names the field.
TEST_P(PagoElectronicoPrueba, TheDebitPaysFromTheAccountThePayrollTypeNames)
{
    prueba::insertarFila(c(), "bancos_cuentas",
                         {{"cia_codigo", "01"}, {"ban_codigo", "BP"}, {"cta_numero", "200"},
                          {"cta_descripcion", "NOMINA 2"}, {"cat_codigo", "1102"},
                          {"cta_deb_numero", 0}});
    const PeriodoChequesNomina p = periodo();
    // One preview serves the whole test: the refused attempts mark nothing, so it is still valid
    // when the last one succeeds.
    const VistaDebitoNomina v = BuscarDebitoNomina(c(), p);
    // An account that was named but does not exist is refused; the generator does not fall back on
    // account "100", which would match by ledger account.
    ejecutar("update tipos_nominas set tno_cta_banco = '300'");
    EXPECT_EQ(prueba::rechazo([&] { GenerarDebitoNomina(c(), p, v); }),
              kChqNomCuentaTipoNoExiste.arg("QUIN", "300"));
    EXPECT_EQ(contar("bancos_transacciones"), 0);
    ejecutar("update tipos_nominas set tno_cta_banco = null");
    // Now both bank accounts are on 1102 and none is named, so neither way of finding the paying
    // account gives a result.
    ejecutar("update bancos_cuentas set cat_codigo = '1102'");
    const QString sinCuenta = prueba::rechazo([&] { GenerarDebitoNomina(c(), p, v); });
    EXPECT_EQ(sinCuenta, kChqNomSinCuentaBanco + kChqNomIndiqueCuentaTipo.arg("QUIN"));
    EXPECT_TRUE(sinCuenta.contains("Cta. Bco."));

    // Named, the account pays though its ledger account is not the payroll type's.
    ejecutar("update tipos_nominas set tno_cta_banco = '200'");
    const ClaveTransaccionBanco k = GenerarDebitoNomina(c(), p, v);
    EXPECT_EQ(k.ban_codigo, "BP");
    EXPECT_EQ(k.cta_numero, "200");
    // The debit is written on account "200", though its ledger account, 1102, is not the payroll
    // type's 2101.
    EXPECT_EQ(contar("bancos_transacciones", "cta_numero = '200' and bat_tipo = 'DEB'"), 1);
}

// Employees without area or department: the transfer's salary line takes the salary type's
// account, and with none anywhere the debit is refused naming both places.
TEST_P(PagoElectronicoPrueba, ADepartmentlessSalaryIsDebitedOnTheSalaryTypesAccount)
{
    // Just the employees' rows are emptied; the payroll lines inserted by the fixture still carry
    // their area and department.
    ejecutar("update empleados set are_codigo = null, dep_codigo = null");
    ejecutar("update tipos_transacciones set cat_codigo = '6102' where ttr_codigo = 'SUE'");
    const VistaDebitoNomina v = BuscarDebitoNomina(c(), periodo());
    EXPECT_TRUE(textos(v.lineas).contains("6102 SUELDOS VENTAS (Sueldo) 20000.00 0.00"))
        << textos(v.lineas).join("\n").toStdString();
    EXPECT_DOUBLE_EQ(v.debito, v.credito);
    ejecutar("update tipos_transacciones set cat_codigo = null where ttr_codigo = 'SUE'");
    // The salary type was the last place left to take an account from, so the preview is refused,
    // naming the first employee affected.
    EXPECT_EQ(prueba::rechazo([&] { BuscarDebitoNomina(c(), periodo()); }),
              kSinCuentaSueldoNomina.arg("E1"));
}

TEST_P(PagoElectronicoPrueba, ADifferenceBeyondRoundingRefusesTheDebit)
{
    const PeriodoChequesNomina p = periodo();
    VistaDebitoNomina v = BuscarDebitoNomina(c(), p);
    // A cent per line is the rounding of the shown amounts: it goes to the last credit.
    VistaDebitoNomina r = v;
    // A cent more on the debit side, as when several amounts are rounded for display.
    r.lineas[1].debito += 0.01;
    BalancearDebitoNomina(r);
    // The last credit grows by the same cent, so the entry balances without changing any debit.
    EXPECT_DOUBLE_EQ(r.lineas.last().credito, v.lineas.last().credito + 0.01);
    EXPECT_DOUBLE_EQ(r.debito, r.credito);

    // Five units cannot come from rounding six or fewer lines by a cent each, so generating must
    // refuse and say how much is missing.
    v.lineas[1].debito += 5;
    const QString texto = prueba::rechazo([&] { GenerarDebitoNomina(c(), p, v); });
    EXPECT_TRUE(texto.startsWith(kBcoNoBalanceado)) << texto.toStdString();
    EXPECT_TRUE(texto.contains("5.00")) << texto.toStdString();
    EXPECT_EQ(contar("bancos_transacciones"), 0);
    EXPECT_EQ(marcadas("nomina_historico"), 0);
    EXPECT_EQ(prueba::rechazo([&] {
                  BuscarDebitoNomina(c(), PrepararChequesNomina(c(), "QUIN", 2025, 1, "", "N"));
              }),
              kDebNomFaltaLocalidad);
}

// Two workstations paying the same period by transfer make one debit.
TEST_P(PagoElectronicoPrueba, TwoConnectionsMakeOneDebit)
{
    const PeriodoChequesNomina p = periodo();
    // As with the cheques, both threads get the same preview from before either wrote, so it is
    // the check made while generating that lets one through.
    const VistaDebitoNomina v = BuscarDebitoNomina(c(), p);
    const db::ConnectionParams params = c().params();
    std::mutex m;
    int hechas = 0;
    std::vector<std::thread> hilos;
    for (int i = 0; i < 2; ++i) {
        hilos.emplace_back([&, i] {
            try {
                db::Connection cx(QString("debito_nomina_%1").arg(i));
                cx.open(params);
                GenerarDebitoNomina(cx, p, v);
                std::lock_guard<std::mutex> l(m);
                ++hechas;
            } catch (...) {
            }
        });
    }
    for (auto& h : hilos) h.join();
    EXPECT_EQ(hechas, 1);
    EXPECT_EQ(contar("bancos_transacciones", "bat_tipo = 'DEB'"), 1);
}

// The Christmas salary written into the second December fortnight (period 24) and posted while
// the fortnight itself is not: E2 paid by cheque 15,432.10, E3 by transfer 9,876.54, and their
// normal lines of the period still generated.
class RegaliaPagadaPrueba : public PagoElectronicoPrueba {
  protected:
    void SetUp() override
    {
        PagoElectronicoPrueba::SetUp();
        // Each employee gets two lines for the same salary code and period, told apart by their
        // kind: the Christmas amount as "R" and 15,000 as "N".
        for (const auto& [emp, regalia] : {std::pair{"E2", 15432.10}, std::pair{"E3", 9876.54}}) {
            generada(emp, regalia, "R");
            generada(emp, 15000, "N");
        }
    }
    void generada(const QString& emp, double monto, const QString& tipo)
    {
        // Written to nominas alone and with status "G", as generated but not yet posted. The
        // history table has nothing for period 24 until the lines are posted.
        prueba::insertarFila(
            c(), "nominas",
            {{"cia_codigo", "01"}, {"tno_codigo", "QUIN"}, {"nom_ano", 2025}, {"nom_periodo", 24},
             {"nom_mes", 12}, {"emp_codigo", emp}, {"ttr_codigo", "SUE"}, {"nom_tipo", tipo},
             {"nom_fecha_inicio", QDate(2025, 12, 16)}, {"nom_fecha_fin", QDate(2025, 12, 31)},
             {"loc_codigo", "01"}, {"are_codigo", "A1"}, {"dep_codigo", "D1"},
             {"sec_codigo", "S1"}, {"pos_codigo", "P1"}, {"nom_monto", monto},
             {"nom_estado", "G"}});
    }
    PeriodoChequesNomina diciembre(const QString& tipo)
    {
        return PrepararChequesNomina(c(), "QUIN", 2025, 24, "01", tipo);
    }
    // The query must name its column n. The result is in whole cents, so sums are compared as
    // integers.
    qint64 centavos(const QString& sql)
    {
        db::Query q(c());
        q.sql(sql).open();
        return num::centavos(q.dbl("n"));
    }
};
QUIMBO_EN_MOTORES(RegaliaPagadaPrueba);

TEST_P(RegaliaPagadaPrueba, TheChristmasSalaryIsPaidOnceItsOwnLinesArePosted)
{
    // Nothing posted: neither the cheques of either kind nor the debit (blank kind) pay it.
    for (const char* tipo : {"R", "N", ""})
        EXPECT_EQ(prueba::rechazo([&] { diciembre(tipo); }), kChqNomNoActualizado) << tipo;
    // Posts just the lines of kind "R" and returns how many: one for E2 and one for E3.
    ASSERT_EQ(ActualizarLineasNomina(c(), {.cia_codigo = "01", .tno_codigo = "QUIN", .ano = 2025,
                                           .anoLineas = 2025, .periodo = 24, .loc_codigo = "01",
                                           .nom_tipo = "R", .usr_codigo = "ADMIN"}),
              2);
    // The period itself does not become posted, so the payment that follows is accepted because
    // the lines of its own kind are posted, not because of the period's status.
    EXPECT_EQ(contar("tipos_nominas_periodos", "tno_periodo = 24 and tno_estado = 'A'"), 0);
    // The fortnight itself stays unpaid until it is posted.
    EXPECT_EQ(prueba::rechazo([&] { diciembre("N"); }), kChqNomNoActualizado);

    // E2's cheque request pays his Christmas salary.
    const PeriodoChequesNomina r = diciembre("R");
    const VistaChequesNomina v = BuscarChequesNomina(c(), r, true);
    // E3 has a posted Christmas line as well but is paid by transfer, so E2 is alone here.
    ASSERT_EQ(v.empleados.size(), 1);
    // This fixture's request counter starts at 0, so the first number is 1.
    ASSERT_EQ(GenerarChequesNomina(c(), r, v, true), QList<qint64>({1}));
    EXPECT_EQ(centavos("select bat_monto as n from solicitud_cheques where bat_numero = 1"), 1543210);
    EXPECT_EQ(centavos("select sum(bdc_credito) as n from solicitud_cheques_det_contable"
                       " where bat_numero = 1 and cat_codigo = '2101'"),
              1543210);

    // The bank debit pays E3's.
    const PeriodoChequesNomina d = diciembre("");
    const VistaDebitoNomina vd = BuscarDebitoNomina(c(), d);
    // With a blank kind the debit takes the posted lines it finds, here E3's Christmas salary. His
    // normal 15,000 is not posted and stays out.
    EXPECT_EQ(num::centavos(vd.neto), 987654);
    const ClaveTransaccionBanco k = GenerarDebitoNomina(c(), d, vd);
    const QString debito = " where bat_tipo = 'DEB' and bat_numero = " + QString::number(k.bat_numero);
    EXPECT_EQ(centavos("select bat_monto as n from bancos_transacciones" + debito), 987654);
    // Credits less debits on the payroll payable account leave exactly what the bank pays.
    EXPECT_EQ(centavos("select sum(bdc_credito - bdc_debito) as n from bancos_detalle_contable" +
                       debito + " and cat_codigo = '2101'"),
              987654);

    // Both Christmas lines taken; the fortnight's generated lines untouched.
    EXPECT_EQ(contar("nomina_historico", "nom_tipo = 'R' and nom_entrada_generada = 'S'"), 2);
    // The mark can be null on a line that was never paid, and in SQL null <> 'S' is not true;
    // without coalesce such lines would not be counted.
    EXPECT_EQ(contar("nominas", "nom_periodo = 24 and nom_tipo = 'N' and nom_estado = 'G'"
                                " and coalesce(nom_entrada_generada, 'N') <> 'S'"),
              2);
    EXPECT_EQ(contar("nomina_historico", "nom_tipo = 'N' and nom_periodo = 24"), 0);
}

TEST_P(PantallasPagoElectronico, TheDebitScreenPreviewsAndWrites)
{
    (*mensajes)->setFallback(true);
    auto& d = abrir<TFproDebitoTransferenciaElectronica>();
    d.edittno_codigo->setText("QUIN");
    d.edittno_codigoExit();
    d.editnom_ano->setText("2025");
    d.editnom_periodo->setText("1");
    d.editnom_periodoExit();
    EXPECT_EQ(d.editnom_fecha_inicio->text(), "01/01/2025");
    d.btnBuscar->click();
    // The location is demanded by the search, while the period was accepted and its dates filled
    // in without one.
    EXPECT_EQ((*mensajes)->last(), kDebNomFaltaLocalidad);
    d.editloc_codigo->setText("01");
    d.btnBuscar->click();
    // Four lines, because this fixture has no employer contribution: ISR, overtime, salaries and
    // the net.
    ASSERT_EQ(d.sgDetalle->rowCount(), 4);
    EXPECT_EQ(d.sgDetalle->cells(1, 2), "SUELDOS (Sueldo)");
    // 2,000 of overtime and 20,000 of salaries, against 200 of ISR and 21,800 of net.
    EXPECT_EQ(d.lblDebito->text(), "22,000.00");
    EXPECT_EQ(d.lblCredito->text(), "22,000.00");
    EXPECT_FALSE(d.btnBuscar->isEnabled());
    d.btnGenerar->click();
    // The debit is left pending and writes no file: the message says where each is done.
    EXPECT_EQ((*mensajes)->last(),
              "Proceso concluido satisfactoriamente. El débito quedó registrado en el banco, "
              "pendiente: actualícelo en «Administrativos y Financieros > Bancos y Cheques > "
              "Procesos > Actualización/Anulación de Transacciones» antes de generar las entradas "
              "del mes. Esta pantalla no escribe archivo: el archivo de la transferencia se genera "
              "en \"Nomina > Reportes > Nómina Electrónica\".");
    // Number 5 follows the account's counter of 4, and "P" matches the message above: the debit is
    // left pending.
    EXPECT_EQ(contar("bancos_transacciones", "bat_tipo = 'DEB' and bat_numero = 5 and bat_estado = 'P'"), 1);
    EXPECT_EQ(contar("bancos_transacciones", "bat_tipo = 'DEB' and bat_numero = 5"), 1);
    // With the button off, a second click cannot ask for the same debit again.
    EXPECT_FALSE(d.btnGenerar->isEnabled());
    EXPECT_FALSE(d.btnLimpiar->isEnabled());
}

TEST_P(PantallasPagoElectronico, TheReportScreenWritesTheFileOrPrintsTheSummary)
{
    (*mensajes)->setFallback(true);
    auto& r = abrir<TFrepNominaElectronica>();
    // Replaced by a function that does nothing, so that printing the summary opens no window
    // during the test.
    r.presentar = [](report::Report&) {};
    QTemporaryDir dir;
    QString propuesto;
    // Stands in for the file dialog: it keeps the path the screen proposes, to be checked below,
    // and answers with one in the temporary folder.
    r.elegirArchivo = [&](const QString& p) {
        propuesto = p;
        return dir.filePath("Nomina.txt");
    };
    r.edittno_codigo->setText("QUIN");
    r.editnom_ano->setText("2025");
    r.btnImprimir->click();
    EXPECT_EQ((*mensajes)->last(), kNomEleFaltaPeriodo);
    r.editnom_periodo->setText("1");
    r.editnom_periodoExit();
    EXPECT_EQ(r.editnom_fecha_fin->text(), "15/01/2025");
    r.btnImprimir->click();
    EXPECT_EQ((*mensajes)->last(), kNomEleFaltaBanco);
    r.editban_codigo->setText("BP");
    r.editcta_numero->setText("100");
    // A negative net: refused, no file.
    linea("E3", "PRE", 20000);
    r.btnImprimir->click();
    // 11,900 less the 20,000 just added leaves -8,100 for E3.
    EXPECT_EQ((*mensajes)->last(), TextoNetoNegativoNominaElectronica("E3"));
    EXPECT_FALSE(QFile::exists(dir.filePath("Nomina.txt")));
    // The line was inserted in both tables but removing it from nominas is enough for the file to
    // be accepted, since its selection reads that one.
    ejecutar("delete from nominas where ttr_codigo = 'PRE'");
    // The choice of file cancelled: nothing written, and said.
    auto elegir = r.elegirArchivo;
    // An empty path is how the dialog reports that the user cancelled.
    r.elegirArchivo = [](const QString&) { return QString(); };
    r.btnImprimir->click();
    EXPECT_EQ((*mensajes)->last(), "No se escribió ningún archivo.");
    EXPECT_FALSE(QFile::exists(dir.filePath("Nomina.txt")));
    r.elegirArchivo = elegir;
    r.btnImprimir->click();
    EXPECT_TRUE(propuesto.endsWith("documentos/Nomina.txt")) << propuesto.toStdString();
    EXPECT_EQ(r.archivoEscrito(), dir.filePath("Nomina.txt"));
    EXPECT_TRUE(QFile::exists(dir.filePath("Nomina.txt")));
    // Written, and where it went said.
    EXPECT_EQ((*mensajes)->last(), "Archivo de transferencia escrito en " +
                                       QDir::toNativeSeparators(dir.filePath("Nomina.txt")) +
                                       ": 2 empleados, total 21,800.00.");

    // The summary, twice: the same total each time.
    r.cbArchivoTexto->setChecked(false);
    // A total kept from one run to the next would show 43,600.00 the second time.
    for (int vez = 0; vez < 2; ++vez) {
        r.btnImprimir->click();
        ASSERT_NE(r.ppReporte(), nullptr);
        // The report is generated again as a document and its texts gathered from all pages, so
        // the check does not depend on where each one is printed.
        const report::Document doc = r.ppReporte()->generate(report::Device::Pdf);
        QStringList t;
        for (int pg = 0; pg < doc.pageCount(); ++pg)
            for (const QString& x : doc.texts(pg)) t << x.trimmed();
        for (const char* esperado : {"NOMBRE EMPLEADO", "Cedula", "No. Cuenta", "NETO A COBRAR",
                                     "JUAN PEREZ", "9,900.00", "LUIS MUÑOZ", "11,900.00", "Total",
                                     "21,800.00", "Realizado Por", "Revisado Por",
                                     "Autorizado Por"})
            EXPECT_TRUE(t.contains(QString(esperado))) << esperado << "\n"
                                                         << t.join(" | ").toStdString();
    }
}

}  // namespace
