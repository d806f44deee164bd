#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <thread>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "payroll/actualizacionnomina.h"
#include "payroll/calculonomina.h"
#include "payroll/generacionnomina.h"
#include "platform/db/query.h"
#include "platform/db/tabledataset.h"
#include "platform/ui/numeros.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/nomina_prueba.h"
#include "support/rechazo.h"

namespace {

using S = SeleccionNomina;

// The basic payroll set-up with three salaried employees of "QUIN" (E1 with the recurring loan
// and a due instalment), generated for the first fortnight of 2025.
class Generacion : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ADMIN";
        prueba::nominaBasica(c());
        prueba::empleado(c(), {.emp = "E2", .cedula = "001-0000002-1"});
        prueba::empleado(c(), {.emp = "E3", .cedula = "001-0000003-1"});
        (*mensajes)->setFallback(true);
    }
    static S periodo(int p) { return {.tno_codigo = "QUIN", .ano = 2025, .periodo = p}; }
    bool generar(int p = 1, const AvanceGeneracion& a = {})
    {
        return GenerarNomina(c(), periodo(p), a);
    }
    PosteoNomina posteo(int p = 1, const QString& tipo = "N")
    {
        return {.cia_codigo = "01", .tno_codigo = "QUIN", .ano = 2025, .anoLineas = 2025,
                .periodo = p, .nom_tipo = tipo, .usr_codigo = "ADMIN"};
    }
    // "emp ttr amount state" of every line of the table in the period, sorted.
    QStringList lineas(int p = 1, const QString& tabla = "nominas", const QString& tipo = "N")
    {
        db::Query q(c());
        q.sql("select emp_codigo, ttr_codigo, nom_monto, nom_estado from " + tabla)
            .sql(" where cia_codigo = '01' and tno_codigo = 'QUIN' and nom_ano = 2025")
            .sql("   and nom_periodo = :p and nom_tipo = :t order by emp_codigo, ttr_codigo")
            .bind("p", p)
            .bind("t", tipo)
            .open();
        QStringList out;
        for (const db::Row& r : q.rows())
            out << r.str("emp_codigo") + " " + r.str("ttr_codigo") + " " +
                       QString::number(r.dbl("nom_monto"), 'f', 4) + " " + r.str("nom_estado");
        return out;
    }
    double monto(const QString& emp, const QString& ttr, int p = 1, const QString& tipo = "N")
    {
        db::Query q(c());
        q.sql("select nom_monto from nominas where cia_codigo = '01' and nom_periodo = :p")
            .sql(" and emp_codigo = :e and ttr_codigo = :t and nom_tipo = :k")
            .bind("p", p)
            .bind("e", emp)
            .bind("t", ttr)
            .bind("k", tipo)
            .open();
        return q.isEmpty() ? -1 : q.dbl("nom_monto");
    }
    double balance(const QString& emp = "E1", const QString& ttr = "PRE")
    {
        db::Query q(c());
        q.sql("select tem_balance from transacciones_empleados where emp_codigo = :e")
            .sql(" and ttr_codigo = :t")
            .bind("e", emp)
            .bind("t", ttr)
            .open();
        return q.dbl("tem_balance");
    }
};
QUIMBO_EN_MOTORES(Generacion);

TEST_P(Generacion, GeneratingTwiceGivesTheSameLines)
{
    ASSERT_TRUE(generar());
    const QStringList primera = lineas();
    EXPECT_TRUE(primera.contains("E1 SUE 15000.0000 G")) << primera.join("\n").toStdString();
    // The recurring loan (1,000.00 a month, halved) and the instalment due add up on one line.
    EXPECT_TRUE(primera.contains("E1 PRE 1000.0000 G")) << primera.join("\n").toStdString();
    EXPECT_TRUE(primera.contains("E2 SUE 15000.0000 G"));
    EXPECT_EQ((*mensajes)->last(), kProcesoTerminadoNomina);
    // Roles without a type are reported once per run, not once per employee, by name.
    EXPECT_EQ((*mensajes)->texts().filter("Equivalencia no definida").size(), 2);
    EXPECT_TRUE((*mensajes)->contains(EquivalenciaNoDefinida("8")));
    EXPECT_TRUE((*mensajes)->contains("Equivalencia no definida: 6 - Seguro Médico. Por favor verifique."));
    ASSERT_TRUE(generar());
    EXPECT_EQ(lineas(), primera);
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'generacionnomina'"), 2);
    EXPECT_EQ(contar("nominas", "emp_codigo = 'E1' and ttr_codigo = 'SUE' and"
                                " emp_pago_cheque = 'N' and loc_codigo = '01' and nom_mes = 1"),
              1);
}

TEST_P(Generacion, RefusalsBeforeTheRun)
{
    struct Caso {
        const char* nombre;
        S seleccion;
        QString mensaje;
    };
    const QList<Caso> casos = {
        {"no payroll", {.ano = 2025, .periodo = 1}, kFaltaNomina},
        {"no period", {.tno_codigo = "QUIN", .ano = 2025}, kFaltaPeriodo},
        {"period not found", {.tno_codigo = "QUIN", .ano = 2030, .periodo = 1},
         "Periodo no encontrado. Por favor verifique."},
        {"nobody", {.tno_codigo = "QUIN", .ano = 2025, .periodo = 1, .emp_codigo = "E9"},
         kNoSeEncontraronRegistros},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        (*mensajes)->clear();
        EXPECT_FALSE(GenerarNomina(c(), k.seleccion));
        EXPECT_EQ((*mensajes)->last(), k.mensaje);
        EXPECT_EQ(contar("nominas"), 0);
    }
    // An employee who enters on the period's last day is not in it.
    ejecutar("update empleados set emp_fecha_ingreso = :d where emp_codigo = 'E3'",
             {{"d", QDate(2025, 1, 15)}});
    ASSERT_TRUE(generar());
    EXPECT_EQ(contar("nominas", "emp_codigo = 'E3'"), 0);
}

// What would leave the salary or a deduction out in silence stops the run before it writes,
// naming what is missing; a run that writes no line does not report success.
TEST_P(Generacion, MissingLinksRolesAndRatesAreNamedAndNothingIsWritten)
{
    struct Caso {
        const char* nombre;
        QString romper;
        QString arreglar;
        QString mensaje;
    };
    const QList<Caso> casos = {
        {"salary type not linked",
         "update tipos_transacciones_nominas set tno_codigo = 'OTRA' where ttr_codigo = 'SUE'",
         "update tipos_transacciones_nominas set tno_codigo = 'QUIN' where ttr_codigo = 'SUE'",
         kTipoNoEnlazadoNomina.arg("SUE", "QUIN")},
        {"salary role without type",
         "update equivalencias_transacciones set ttr_codigo = null where etr_codigo = '1'",
         "update equivalencias_transacciones set ttr_codigo = 'SUE' where etr_codigo = '1'",
         "Equivalencia no definida: 1 - Sueldo. Por favor verifique."},
        {"AFP not linked",
         "update tipos_transacciones_nominas set tno_codigo = 'OTRA' where ttr_codigo = 'AFP'",
         "update tipos_transacciones_nominas set tno_codigo = 'QUIN' where ttr_codigo = 'AFP'",
         kTipoNoEnlazadoNomina.arg("AFP", "QUIN")},
        {"AFP employee rate", "update parametros_nom set par_afp_empleado = 0",
         "update parametros_nom set par_afp_empleado = 2.87", kTasaNoDefinidaNomina.arg("AFP Empleado")},
        {"SFS employer rate", "update parametros_nom set par_sfs_empleador = null",
         "update parametros_nom set par_sfs_empleador = 7.09",
         kTasaNoDefinidaNomina.arg("SFS Empleador")},
        {"SFS role without type",
         "update equivalencias_transacciones set ttr_codigo = null where etr_codigo = '9'",
         "update equivalencias_transacciones set ttr_codigo = 'SFS' where etr_codigo = '9'",
         EquivalenciaNoDefinida("9")},
        // A fortnight would pay the whole month's salary.
        {"salary linked without a frequency",
         "update tipos_transacciones_nominas set ttn_frecuencia_activacion = null"
         " where ttr_codigo = 'SUE'",
         "update tipos_transacciones_nominas set ttn_frecuencia_activacion = 'T'"
         " where ttr_codigo = 'SUE'",
         kFrecuenciaEnlaceVacia.arg("SUE", "QUIN")},
        {"a deduction linked with a blank frequency",
         "update tipos_transacciones_nominas set ttn_frecuencia_activacion = ' '"
         " where ttr_codigo = 'AFP'",
         "update tipos_transacciones_nominas set ttn_frecuencia_activacion = 'T'"
         " where ttr_codigo = 'AFP'",
         kFrecuenciaEnlaceVacia.arg("AFP", "QUIN")},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar(k.romper);
        (*mensajes)->clear();
        EXPECT_FALSE(generar());
        EXPECT_EQ((*mensajes)->last(), k.mensaje);
        EXPECT_EQ(contar("nominas"), 0);
        EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'generacionnomina'"), 0);
        ejecutar(k.arreglar);
    }
    // A monthly payroll pays the month in its one period: a blank frequency is no fault there.
    ejecutar("update tipos_nominas set tno_frecuencia = 'M'");
    ejecutar("update tipos_transacciones_nominas set ttn_frecuencia_activacion = null");
    (*mensajes)->clear();
    EXPECT_TRUE(generar());
    EXPECT_DOUBLE_EQ(monto("E2", "SUE"), 30000);
    ejecutar("delete from nominas");
    ejecutar("update tipos_nominas set tno_frecuencia = 'Q'");
    ejecutar("update tipos_transacciones_nominas set ttn_frecuencia_activacion = 'T'");

    // Employees who pay neither AFP nor SFS need neither rate.
    ejecutar("update parametros_nom set par_afp_empleado = 0, par_sfs_empleado = 0");
    ejecutar("update empleados set emp_ind_afp = 'N', emp_ind_sfs = 'N'");
    (*mensajes)->clear();
    EXPECT_TRUE(generar());
    EXPECT_DOUBLE_EQ(monto("E2", "SUE"), 15000);
    EXPECT_DOUBLE_EQ(monto("E2", "AFP"), -1);

    // Every line type left out of the payroll type: nothing written, no success.
    ejecutar("delete from nominas");
    ejecutar("update tipos_transacciones_nominas set tno_codigo = 'OTRA' where ttr_codigo <> 'SUE'");
    ejecutar("update empleados set emp_sueldo = 0");
    (*mensajes)->clear();
    EXPECT_FALSE(generar());
    EXPECT_EQ((*mensajes)->last(), kNoSeEncontraronRegistros);
    EXPECT_EQ(contar("nominas"), 0);
}

TEST_P(Generacion, FailureKeepsEarlierEmployeesWholeAndTheFailingOneUntouched)
{
    ASSERT_TRUE(generar());
    const QStringList deE3 = lineas().filter(QRegularExpression("^E3 "));
    ejecutar("update empleados set emp_sueldo = 40000");
    (*mensajes)->clear();
    EXPECT_FALSE(generar(1, {.antesDeConfirmar = [](const QString& emp) {
                                 if (emp == "E3") throw db::Error("FALLA DE PRUEBA");
                             }}));
    EXPECT_EQ((*mensajes)->last(), "Error Procesando el empleado: 'E3'\nFALLA DE PRUEBA");
    EXPECT_DOUBLE_EQ(monto("E1", "SUE"), 20000);
    EXPECT_DOUBLE_EQ(monto("E2", "SUE"), 20000);
    EXPECT_DOUBLE_EQ(monto("E3", "SUE"), 15000);
    EXPECT_EQ(lineas().filter(QRegularExpression("^E3 ")), deE3);
}

TEST_P(Generacion, EmployeeWithPostedLinesIsRefusedOthersGenerated)
{
    ASSERT_TRUE(generar());
    ejecutar("update nominas set nom_estado = 'A' where emp_codigo = 'E2'");
    ejecutar("update empleados set emp_sueldo = 40000");
    (*mensajes)->clear();
    EXPECT_TRUE(generar());
    EXPECT_TRUE((*mensajes)->contains(kEmpleadoConLineasActualizadas.arg("E2")));
    EXPECT_DOUBLE_EQ(monto("E1", "SUE"), 20000);
    EXPECT_DOUBLE_EQ(monto("E2", "SUE"), 15000);
    EXPECT_DOUBLE_EQ(monto("E3", "SUE"), 20000);
    EXPECT_EQ(contar("nominas", "emp_codigo = 'E2' and nom_estado <> 'A'"), 0);
}

// The recurring base of a row takes the last earlier line of its type of this company, payroll
// type and year only: here 1,000.00 + 100.00, seen in the contributions on the AFP line.
TEST_P(Generacion, PreviousPeriodAddOnStaysInItsCompanyTypeAndYear)
{
    prueba::transaccionEmpleado(c(), {.ttr = "SUE", .original = 1000, .cuotas = 0, .cuota = 0,
                                      .balance = 1000, .frecuencia = "P"});
    const auto linea = [&](const QString& cia, const QString& tno, int ano, double m) {
        prueba::insertarFila(c(), "nominas",
                             {{"cia_codigo", cia}, {"tno_codigo", tno}, {"nom_ano", ano},
                              {"nom_periodo", 1}, {"emp_codigo", "E1"}, {"ttr_codigo", "SUE"},
                              {"nom_tipo", "N"}, {"nom_monto", m}, {"nom_estado", "A"}});
    };
    linea("01", "QUIN", 2025, 100);
    linea("02", "QUIN", 2025, 99999);
    linea("01", "QUIN", 2024, 88888);
    linea("01", "ZZZZ", 2025, 77777);
    ASSERT_TRUE(GenerarNomina(c(), {.tno_codigo = "QUIN", .ano = 2025, .periodo = 2,
                                    .emp_codigo = "E1"}));
    db::Query q(c());
    q.sql("select cia_infotep from nominas where cia_codigo = '01' and nom_periodo = 2")
        .sql(" and emp_codigo = 'E1' and ttr_codigo = 'AFP'")
        .open();
    EXPECT_NEAR(q.dbl("cia_infotep"), 0.01 * 1100, 1e-9);
    EXPECT_DOUBLE_EQ(monto("E1", "SUE", 2), 1000);
}

TEST_P(Generacion, PostingCopiesAndMarksExactlyTheGeneratedLines)
{
    ASSERT_TRUE(generar(1));
    ASSERT_TRUE(generar(2));
    ejecutar("update transacciones_empleados set tem_balance = 300 where emp_codigo = 'E1'");
    const QStringList generadas = lineas(1);
    (*mensajes)->clear();
    ASSERT_TRUE(ActualizarNomina(c(), posteo(1)));
    EXPECT_EQ((*mensajes)->last(), kProcesoConcluidoNomina);
    QStringList posteadas = generadas;
    posteadas.replaceInStrings(QRegularExpression(" G$"), " A");
    EXPECT_EQ(lineas(1), posteadas);
    EXPECT_EQ(lineas(1, "nomina_historico"), posteadas);
    EXPECT_EQ(contar("nomina_historico", "usr_codigo_actualiza = 'ADMIN'"), generadas.size());
    EXPECT_EQ(contar("nominas", "nom_periodo = 2 and nom_estado = 'G'"), lineas(2).size());
    // 300.00 lowered by the 1,000.00 posted stops at 0.
    EXPECT_DOUBLE_EQ(balance(), 0);
    EXPECT_EQ(contar("tipos_nominas_periodos", "tno_periodo = 1 and tno_estado = 'A'"), 1);
    EXPECT_EQ(contar("tipos_nominas_periodos", "tno_periodo = 2 and tno_estado = 'A'"), 0);
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'actualizacionnomina'"), 1);

    EXPECT_FALSE(ActualizarNomina(c(), posteo(1)));
    EXPECT_EQ((*mensajes)->last(), kNoSeEncontraronRegistros);
    EXPECT_EQ(contar("nomina_historico"), generadas.size());
}

TEST_P(Generacion, ALoanPaidInTwoPayrollsLeavesExactlyNothingOwed)
{
    // 1,000.00 paid 333.33 then 666.67: the engine's own subtraction must land on 0, not on a
    // binary remainder that keeps the loan open.
    ASSERT_TRUE(generar(1));
    ASSERT_TRUE(generar(2));
    ejecutar("update transacciones_empleados set tem_balance = 1000 where emp_codigo = 'E1'"
             " and ttr_codigo = 'PRE'");
    ejecutar("update nominas set nom_monto = 333.33 where emp_codigo = 'E1' and ttr_codigo = 'PRE'"
             " and nom_periodo = 1");
    ejecutar("update nominas set nom_monto = 666.67 where emp_codigo = 'E1' and ttr_codigo = 'PRE'"
             " and nom_periodo = 2");
    ASSERT_TRUE(ActualizarNomina(c(), posteo(1)));
    EXPECT_EQ(contar("transacciones_empleados", "emp_codigo = 'E1' and ttr_codigo = 'PRE'"
                                                " and tem_balance = 666.67"), 1);
    ASSERT_TRUE(ActualizarNomina(c(), posteo(2)));
    EXPECT_EQ(contar("transacciones_empleados", "emp_codigo = 'E1' and ttr_codigo = 'PRE'"
                                                " and tem_balance = 0"), 1);
    EXPECT_EQ(contar("nomina_historico", "emp_codigo = 'E1' and ttr_codigo = 'PRE'"
                                         " and nom_periodo = 2 and nom_monto_rebajado = 666.67"), 1);
}

// An employee paid by the hour is paid salary / "Salario" constant / 8 an hour: without the
// constant the run stops, naming it and its screen, and writes nothing. With 23.83, E1's 30,000.00
// is 157.364666 an hour and his 88 normal hours 13,848.09.
TEST_P(Generacion, HourlyPayNeedsTheSalaryConstant)
{
    ejecutar("update empleados set emp_ind_pago_horas = 'S' where emp_codigo = 'E1'");
    ejecutar("update parametros_nom set par_constante_salario = null");
    (*mensajes)->clear();
    EXPECT_FALSE(generar());
    EXPECT_EQ((*mensajes)->last(), kConstanteSalarioNomina);
    EXPECT_TRUE((*mensajes)->last().contains("AyF > Nomina > Definición > Parámetros"));
    EXPECT_EQ(contar("nominas"), 0);
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'generacionnomina'"), 0);

    ejecutar("update parametros_nom set par_constante_salario = 23.83");
    (*mensajes)->clear();
    ASSERT_TRUE(generar());
    EXPECT_NEAR(monto("E1", "SUE"), 13848.09, 0.001);
    EXPECT_NEAR(monto("E2", "SUE"), 15000.00, 0.001);
}

// A type whose "Afecta Nomina" is unticked is left out of what the payment pays, the slip prints
// and the entry books: the run generates none of its lines (the loan keeps its balance to the
// cent, the stored net is the net paid), and a deduction the law or a role makes it write is
// refused before anything is written.
TEST_P(Generacion, ATypeOutsideThePayrollIsNeitherStoredNorPaid)
{
    const auto neto = [&](const QString& soloNomina) {
        db::Query q(c());
        q.sql("select sum(case when t.ttr_origen = 'I' then n.nom_monto else -n.nom_monto end) as neto")
            .sql("  from nominas n join tipos_transacciones t")
            .sql("    on t.cia_codigo = n.cia_codigo and t.ttr_codigo = n.ttr_codigo")
            .sql(" where n.emp_codigo = 'E1' and n.nom_periodo = 1" + soloNomina)
            .open();
        return num::centavos(q.dbl("neto"));
    };
    ejecutar("update tipos_transacciones set ttr_afecta_nomina = 'N' where ttr_codigo = 'PRE'");
    const double antes = balance();
    ASSERT_TRUE(generar());
    EXPECT_EQ(contar("nominas", "ttr_codigo = 'PRE'"), 0);
    EXPECT_NEAR(monto("E1", "SUE"), 15000.00, 0.001);
    // 3 % each of the fortnight's 15,000.00.
    EXPECT_NEAR(monto("E1", "AFP"), 450.00, 0.001);
    EXPECT_NEAR(monto("E1", "SFS"), 450.00, 0.001);
    EXPECT_EQ(neto(""), neto(" and t.ttr_afecta_nomina = 'S'"));
    ASSERT_TRUE(ActualizarNomina(c(), posteo(1)));
    EXPECT_DOUBLE_EQ(balance(), antes);

    ejecutar("update tipos_transacciones set ttr_afecta_nomina = 'N' where ttr_codigo = 'AFP'");
    (*mensajes)->clear();
    EXPECT_FALSE(generar(2));
    EXPECT_EQ((*mensajes)->last(), kTipoFueraDeNomina.arg("AFP"));
    EXPECT_EQ(contar("nominas", "nom_periodo = 2"), 0);
}

TEST_P(Generacion, PostingAChristmasPayrollLeavesThePeriodOpen)
{
    ejecutar("update parametros_nom set par_regalia_ultimo_sueldo = 'U'");
    ASSERT_TRUE(GenerarRegalia(c(), periodo(2), 0));
    ASSERT_EQ(lineas(2, "nominas", "R").size(), 3);
    ASSERT_TRUE(ActualizarNomina(c(), posteo(2, "R")));
    EXPECT_EQ(lineas(2, "nomina_historico", "R").size(), 3);
    EXPECT_EQ(contar("nominas", "nom_tipo = 'R' and nom_estado = 'A'"), 3);
    EXPECT_EQ(contar("tipos_nominas_periodos", "tno_estado = 'A'"), 0);
}

TEST_P(Generacion, TwoConnectionsPostOnePeriodOnce)
{
    ASSERT_TRUE(generar());
    const db::ConnectionParams params = c().params();
    int posteadas[2] = {-1, -1};
    QString error[2];
    auto trabajar = [&](int i) {
        db::Connection otra("nomina" + QString::number(i));
        otra.open(params);
        error[i] = prueba::rechazo([&] { posteadas[i] = ActualizarLineasNomina(otra, posteo()); });
    };
    std::thread x(trabajar, 0), y(trabajar, 1);
    x.join();
    y.join();
    EXPECT_EQ(error[0] + error[1], QString());
    const qint64 total = contar("nominas", "nom_periodo = 1");
    EXPECT_EQ(posteadas[0] + posteadas[1], total);
    EXPECT_EQ(std::min(posteadas[0], posteadas[1]), 0);
    EXPECT_EQ(contar("nomina_historico"), total);
}

// Another workstation changes or deletes E1's generated loan line on "Registro de Acumulados
// por Empleado" while the posting runs (it arrives after the copy and the balances, before the
// lines are marked). It waits for the posting and is refused; the line is posted, copied and
// taken from the loan with the one amount the posting claimed.
TEST_P(Generacion, ALineChangedWhileThePostingRunsIsRefused)
{
    ASSERT_TRUE(generar(1));
    ASSERT_TRUE(generar(2));
    ejecutar("update nominas set nom_monto = 987.65 where nom_periodo = 1 and ttr_codigo = 'PRE'");
    ejecutar("update nominas set nom_monto = 123.45 where nom_periodo = 2 and ttr_codigo = 'PRE'");
    ejecutar("update transacciones_empleados set tem_balance = 5432.10 where ttr_codigo = 'PRE'");
    const db::ConnectionParams params = c().params();
    struct Caso {
        int periodo;
        bool borrar;
        double monto;
        double balance;
    };
    for (const Caso& k : {Caso{1, false, 987.65, 4444.45}, Caso{2, true, 123.45, 4321.00}}) {
        SCOPED_TRACE(k.periodo);
        QString refusal = "(no run)";
        std::atomic<bool> leida{false};
        std::thread otra;
        PosteoNomina p = posteo(k.periodo);
        p.antesDeMarcar = [&] {
            otra = std::thread([&] {
                db::Connection x("acumulados_" + QString::number(k.periodo));
                x.open(params);
                db::TableDataset t(x, "nominas", {"cia_codigo", "tno_codigo", "nom_periodo",
                                                  "nom_ano", "emp_codigo", "ttr_codigo",
                                                  "nom_tipo"});
                t.setFilter("cia_codigo", "01");
                t.setFilter("emp_codigo", "E1");
                t.setFilter("nom_periodo", k.periodo);
                t.setFilter("ttr_codigo", "PRE");
                ProtegerLineasGeneradas(t);
                refusal = prueba::rechazo([&] {
                    t.open();
                    if (k.borrar) {
                        leida = true;
                        t.remove();
                    } else {
                        t.setValue("nom_monto", 1234.56);
                        leida = true;
                        t.post();
                    }
                });
                leida = true;
            });
            // The other workstation has read the line; its write has time to go through while
            // the posting's transaction is still open.
            while (!leida) QThread::msleep(5);
            QThread::msleep(300);
        };
        const int posteadas = ActualizarLineasNomina(c(), p);
        otra.join();
        EXPECT_EQ(refusal, kLineaEnActualizacion);
        EXPECT_EQ(posteadas, lineas(k.periodo).size());
        EXPECT_EQ(lineas(k.periodo, "nomina_historico"), lineas(k.periodo))
            << lineas(k.periodo).join(" | ").toStdString();
        EXPECT_EQ(num::centavos(monto("E1", "PRE", k.periodo)), num::centavos(k.monto));
        EXPECT_EQ(num::centavos(balance()), num::centavos(k.balance));
    }
}

TEST_P(Generacion, ExclusionRestoresBalancesAndRemovesBothTables)
{
    ASSERT_TRUE(generar());
    ASSERT_TRUE(ActualizarNomina(c(), posteo()));
    EXPECT_DOUBLE_EQ(balance(), 11000);
    const qint64 otros = contar("nomina_historico", "emp_codigo <> 'E1'");

    // One type only.
    ASSERT_TRUE(ExcluirEmpleadoNomina(c(), {.cia_codigo = "01", .tno_codigo = "QUIN", .ano = 2025,
                                            .periodo = 1, .emp_codigo = "E1", .ttr_codigo = "SUE"}));
    EXPECT_EQ(contar("nominas", "emp_codigo = 'E1' and ttr_codigo = 'SUE'"), 0);
    EXPECT_EQ(contar("nomina_historico", "emp_codigo = 'E1' and ttr_codigo = 'SUE'"), 0);
    EXPECT_GT(contar("nomina_historico", "emp_codigo = 'E1'"), 0);
    EXPECT_DOUBLE_EQ(balance(), 11000);

    (*mensajes)->clear();
    ASSERT_TRUE(ExcluirEmpleadoNomina(c(), {.cia_codigo = "01", .tno_codigo = "QUIN", .ano = 2025,
                                            .periodo = 1, .emp_codigo = "E1"}));
    EXPECT_EQ((*mensajes)->last(), kExclusionTerminada);
    EXPECT_EQ(contar("nominas", "emp_codigo = 'E1'"), 0);
    EXPECT_EQ(contar("nomina_historico", "emp_codigo = 'E1'"), 0);
    EXPECT_EQ(contar("nomina_historico"), otros);
    EXPECT_DOUBLE_EQ(balance(), 12000);

    // Generated again and posted again, the balance is lowered once.
    ASSERT_TRUE(GenerarNomina(c(), {.tno_codigo = "QUIN", .ano = 2025, .periodo = 1,
                                    .emp_codigo = "E1"}));
    ejecutar("update tipos_nominas_periodos set tno_estado = 'P'");
    ASSERT_TRUE(ActualizarNomina(c(), posteo()));
    EXPECT_DOUBLE_EQ(balance(), 11000);
}

// Exclusion gives back what posting took from the recurring balance, not the whole line: a
// loan instalment of the same type adds to the line but took nothing from it. A line posted
// before that was recorded gives back its whole amount, as it always did.
TEST_P(Generacion, ExclusionGivesBackWhatPostingTook)
{
    struct Caso {
        double saldo, prestamo, linea, trasPosteo, trasExclusion;
        bool sinRegistro;
    };
    for (const Caso& k : {Caso{187.35, 212.40, 399.75, 0, 187.35, false},
                          Caso{612.80, 0, 250, 362.80, 612.80, false},
                          Caso{187.35, 212.40, 399.75, 0, 399.75, true}}) {
        const std::string caso = QString::number(k.saldo).toStdString() +
                                 (k.sinRegistro ? " sin registro" : "");
        ejecutar("delete from nominas");
        ejecutar("delete from nomina_historico");
        ejecutar("update tipos_nominas_periodos set tno_estado = 'P'");
        ejecutar("update transacciones_empleados set tem_monto_original = 1000,"
                 " tem_monto_cuota = 250, tem_balance = :b, ttr_frecuencia_activacion = 'E',"
                 " tem_periodo = 1 where emp_codigo = 'E1' and ttr_codigo = 'PRE'",
                 {{"b", k.saldo}});
        ejecutar("update empleados_prestamos set pre_monto_cuota = :m, pre_tipo = :t",
                 {{"m", k.prestamo}, {"t", k.prestamo > 0 ? 1 : 0}});
        ASSERT_TRUE(GenerarNomina(c(), {.tno_codigo = "QUIN", .ano = 2025, .periodo = 1,
                                        .emp_codigo = "E1"}))
            << caso;
        EXPECT_NEAR(monto("E1", "PRE"), k.linea, 0.001) << caso;
        ASSERT_TRUE(ActualizarNomina(c(), posteo())) << caso;
        EXPECT_NEAR(balance(), k.trasPosteo, 0.001) << caso;
        if (k.sinRegistro) ejecutar("update nomina_historico set nom_monto_rebajado = null");
        ASSERT_TRUE(ExcluirEmpleadoNomina(c(), {.cia_codigo = "01", .tno_codigo = "QUIN",
                                                .ano = 2025, .periodo = 1, .emp_codigo = "E1"}))
            << caso;
        EXPECT_NEAR(balance(), k.trasExclusion, 0.001) << caso;
    }
}

// Income tax of a fortnightly payroll: the first fortnight withholds half the month's tax on
// the income it implies for the month, the second the rest of the tax on the month's actual
// income, so the month withholds the month's tax.
TEST_P(Generacion, TheMonthWithholdsTheMonthsIncomeTax)
{
    ejecutar("update parametros_nom set par_afp_empleado = 2.87, par_sfs_empleado = 3.04");
    prueba::tipoTransaccion(c(), {.ttr = "HEX", .descripcion = "HORAS EXTRAS", .cat = "6103"});
    struct Caso {
        QString emp;
        double sueldo, extraQuincena2;
    };
    const QList<Caso> casos = {{"E7", 93456.78, 0}, {"E8", 58333.33, 4250.75}, {"E9", 30000, 0}};
    for (const Caso& k : casos) {
        prueba::empleado(c(), {.emp = k.emp, .cedula = "001-000000" + k.emp.mid(1) + "-1",
                               .sueldo = k.sueldo});
        if (k.extraQuincena2 > 0)
            prueba::transaccionEmpleado(c(), {.ttr = "HEX", .emp = k.emp,
                                              .original = k.extraQuincena2, .cuotas = 1,
                                              .cuota = 0, .balance = k.extraQuincena2,
                                              .frecuencia = "E", .periodo = 2});
    }
    ASSERT_TRUE(generar(1));
    ASSERT_TRUE(generar(2));
    // The month's tax on a month's taxable income (the fixture's brackets), AFP and SFS taken
    // off first.
    const auto impuestoMes = [](double ingreso) {
        const QList<EscalaIsr> escalas = {
            {0, 400000, 0}, {400000.01, 800000, 15}, {800000.01, 0, 25}};
        return ImpuestoEscalas(escalas, ingreso * (1 - 0.0287 - 0.0304) * 12) / 12;
    };
    const auto isr = [&](const QString& emp, int p) { return std::max(0.0, monto(emp, "ISR", p)); };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.emp.toStdString());
        const double q1 = isr(k.emp, 1), q2 = isr(k.emp, 2);
        // Lines are stored in cents, and the month's tax is reckoned on the stored lines.
        EXPECT_NEAR(q1, impuestoMes(k.sueldo) / 2, 0.005);
        EXPECT_NEAR(q1 + q2, impuestoMes(k.sueldo + k.extraQuincena2), 0.011);
        if (k.extraQuincena2 > 0) {
            EXPECT_NEAR(monto(k.emp, "HEX", 2), k.extraQuincena2, 1e-6);
        }
    }
    EXPECT_NEAR(isr("E7", 1) + isr("E7", 2), 10316.70, 0.005);
    // The rest of the month's tax on the stored lines, to the cent: the two fortnights store the
    // month's salary, so the month's income is 58,333.33 + 4,250.75 = 62,584.08.
    EXPECT_NEAR(isr("E8", 1) + isr("E8", 2), 3832.80, 0.005);
    EXPECT_EQ(monto("E9", "ISR", 1), -1);
    EXPECT_EQ(monto("E9", "ISR", 2), -1);
    // Generating the first fortnight again changes neither: the second's tax is not read.
    ASSERT_TRUE(generar(1));
    EXPECT_NEAR(isr("E7", 1), impuestoMes(93456.78) / 2, 0.005);
}

TEST_P(Generacion, ExclusionRefusesLinesTakenByAnEntryOrPayment)
{
    ASSERT_TRUE(generar());
    ASSERT_TRUE(ActualizarNomina(c(), posteo()));
    ejecutar("update nomina_historico set nom_entrada_generada = 'S'"
             " where emp_codigo = 'E2' and ttr_codigo = 'SUE'");
    const qint64 antes = contar("nominas") + contar("nomina_historico");
    EXPECT_FALSE(ExcluirEmpleadoNomina(c(), {.cia_codigo = "01", .tno_codigo = "QUIN",
                                             .ano = 2025, .periodo = 1, .emp_codigo = "E2"}));
    EXPECT_EQ((*mensajes)->last(), kLineasContabilizadas);
    EXPECT_EQ(contar("nominas") + contar("nomina_historico"), antes);
}

TEST_P(Generacion, ChristmasSalaryOfActiveEmployeesAndTheCheckPassEnds)
{
    // E1 on the accumulated basis of the year's normal lines, E3 inactive, E2 with nothing yet.
    ejecutar("update parametros_nom set par_regalia_ultimo_sueldo = 'A'");
    ejecutar("update empleados set emp_estado = 'I' where emp_codigo = 'E3'");
    ASSERT_TRUE(GenerarNomina(c(), {.tno_codigo = "QUIN", .ano = 2025, .periodo = 1,
                                    .emp_codigo = "E1"}));
    ejecutar("delete from transacciones_empleados");
    (*mensajes)->clear();
    EXPECT_FALSE(GenerarRegalia(c(), periodo(24), 0));
    EXPECT_DOUBLE_EQ(monto("E1", "SUE", 24, "R"), 15000.0 / 12);
    EXPECT_EQ(contar("nominas", "emp_codigo = 'E3'"), 0);
    // E2 offered once again, still without lines, and named at the end.
    EXPECT_EQ((*mensajes)->texts().count("Desea generar la nomina de REGALIA ?"), 1);
    EXPECT_EQ((*mensajes)->last(), "Empleados sin líneas de regalía en este periodo: E2.");

    // With a projection of one salary the same basis gives (30,000 + 15,000) / 12; generated
    // again, the lines are replaced.
    ASSERT_TRUE(GenerarRegalia(c(), {.tno_codigo = "QUIN", .ano = 2025, .periodo = 24,
                                     .emp_codigo = "E1"}, 1));
    EXPECT_DOUBLE_EQ(monto("E1", "SUE", 24, "R"), 45000.0 / 12);
    EXPECT_EQ(contar("nominas", "emp_codigo = 'E1' and nom_tipo = 'R'"), 1);
}

}  // namespace
