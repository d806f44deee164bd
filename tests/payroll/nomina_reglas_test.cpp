/*
 * Exercises the rules that payroll master datasets apply on append, edit, post and remove, working
 * against real tables. The fixture sets the session globals, and its helpers open datasets
 * filtered to company "01" with the master rules attached. A test inserts its rows with the prueba
 * builders, acts through a dataset and compares the text returned by rechazo() with the expected
 * message, an empty text meaning the action was accepted. The tables are then read back with
 * valor() and contar(), so what was stored is checked as well as what the dataset shows.
 */
#include <gtest/gtest.h>

#include "core/lookups/busquedas.h"
#include "core/context/globals.h"
#include "core/maestros.h"
#include "payroll/nomina_reglas.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/tabledataset.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/nomina_prueba.h"
#include "support/rechazo.h"

namespace {

using prueba::rechazo;

class ReglasNomina : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        // An empty user has every right, so tests that never set a user are not stopped by
        // permissions. Clearing it here matters because a test may leave a code behind, as
        // EmployeeRightsComeFromTheUsersRow does with "NADIE".
        gs_usr_codigo.clear();
    }
    // A master dataset of the company, as the screens open it.
    std::unique_ptr<db::TableDataset> maestro(db::Connection& con, const QString& tabla,
                                              const QStringList& clave)
    {
        auto t = std::make_unique<db::TableDataset>(con, tabla, clave);
        t->setFilter("cia_codigo", "01");
        // Rules go on before open(), so a row loaded by it and a row appended later both meet a
        // dataset that already has them.
        AplicarReglasMaestro(*t);
        t->open();
        return t;
    }
    std::unique_ptr<db::TableDataset> empleados(db::Connection& con)
    {
        return maestro(con, "empleados", {"cia_codigo", "emp_codigo"});
    }
    QString valor(const QString& sql)
    {
        db::Query q(c());
        q.sql(sql).open();
        return q.isEmpty() ? QString("<none>") : q.row().values().value(0).toString();
    }
};
QUIMBO_EN_MOTORES(ReglasNomina);

// Numbering of a new employee by the company's mode, and the vacation columns of every save.
TEST_P(ReglasNomina, EmployeesAreNumberedByTheCompanyMode)
{
    // No parameters: automatic, no internal number.
    EXPECT_EQ(ModoNumeracionEmpleados(c(), "01"), "A");
    auto t = empleados(c());
    t->append();
    t->setValue("emp_nombres", "ANA");
    t->setText("emp_fecha_ingreso", "15/03/2019");
    ASSERT_EQ(rechazo([&] { t->post(); }), QString());
    EXPECT_EQ(t->str("emp_codigo"), "1");
    // The code is drawn even without a parameters row, but the internal number stays null.
    EXPECT_TRUE(t->value("id").isNull());
    EXPECT_EQ(valor("select emp_dia_vacaciones || '/' || emp_mes_vacaciones || '/' ||"
                    " emp_ano_vacaciones from empleados where emp_codigo = '1'"),
              "15/3/2019");
    // Edited: the vacation columns follow the new date.
    t->setText("emp_fecha_ingreso", "01/12/2020");
    // No edit() is called after the first post: writing the date is enough to put the row back in
    // edit, and this post updates it.
    ASSERT_EQ(rechazo([&] { t->post(); }), QString());
    EXPECT_EQ(valor("select emp_mes_vacaciones from empleados where emp_codigo = '1'"), "12");

    // One save per case: modo goes to the parameters row, codigo and cedula are typed when not
    // empty, error is the expected refusal, and guardado is the code expected when error is empty.
    struct Caso {
        const char* nombre;
        QString modo;
        QString codigo, cedula;
        QString error, guardado;
    };
    // The order matters: "identity taken" is refused because the case before it stored an employee
    // whose code is that same cédula.
    const QList<Caso> casos = {
        {"manual blank", "M", "", "", kFaltaCodigoEmpleado, ""},
        {"manual typed", "M", "X9", "", "", "X9"},
        {"identity", "C", "", "001-0000001-1", "", "001-0000001-1"},
        {"identity taken", "C", "", "001-0000001-1", kCodigoExiste, ""},
    };
    prueba::parametrosNomina(c(), {.secuencia = "M"});
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar("update parametros_nom set par_secuencia_empleados = :m", {{"m", k.modo}});
        // Counted anew for each case, because the automatic employee and those accepted by earlier
        // cases stay in the table.
        const qint64 antes = contar("empleados");
        t->append();
        t->setValue("emp_nombres", "X");
        if (!k.codigo.isEmpty()) t->setValue("emp_codigo", k.codigo);
        if (!k.cedula.isEmpty()) t->setValue("emp_cedula", k.cedula);
        EXPECT_EQ(rechazo([&] { t->post(); }), k.error);
        if (k.error.isEmpty()) {
            EXPECT_EQ(t->str("emp_codigo"), k.guardado);
        } else {
            EXPECT_EQ(contar("empleados"), antes);
            // The refused row is still being appended; dropping it lets the next case begin with a
            // new one.
            t->cancel();
        }
    }
}

// Two workstations saving new employees in automatic mode get two codes and two ids, and a save
// that fails gives its numbers back.
TEST_P(ReglasNomina, AutomaticNumbersAreDrawnInsideTheSave)
{
    prueba::parametrosNomina(c(), {.secuencia = "A", .idEmpleados = 10});
    db::Connection otra("otra_estacion");
    otra.open(c().params());
    auto a = empleados(c());
    auto b = empleados(otra);
    // Both rows are open before either is saved, and b is saved first. It gets code 1 and id 11
    // although a was appended earlier, so the numbers come from the post and not from the append.
    a->append();
    b->append();
    a->setValue("emp_nombres", "A");
    b->setValue("emp_nombres", "B");
    ASSERT_EQ(rechazo([&] { b->post(); }), QString());
    ASSERT_EQ(rechazo([&] { a->post(); }), QString());
    EXPECT_EQ(b->str("emp_codigo"), "1");
    EXPECT_EQ(b->integer("id"), 11);
    EXPECT_EQ(a->str("emp_codigo"), "2");
    EXPECT_EQ(a->integer("id"), 12);

    // A save that fails after the row was written rolls the counter and the id back with it.
    ejecutar("update empleados set emp_nombres = 'X' where emp_codigo = '2'");
    a->append();
    a->setValue("emp_nombres", "C");
    // The handler throws after the row has been written, inside the same save. Were the numbers
    // kept, the reads below would give 3 and 13 in place of 2 and 12.
    db::chain(a->afterPost, [](db::TableDataset&) { throw db::Error("falla"); });
    EXPECT_EQ(rechazo([&] { a->post(); }), "falla");
    EXPECT_EQ(valor("select sec_ultimo from secuencias where sec_codigo = 'EMP'"), "2");
    EXPECT_EQ(valor("select id_empleados from parametros_nom"), "12");
}

// The rights of the user's row: no right, no new, changed or deleted employee.
TEST_P(ReglasNomina, EmployeeRightsComeFromTheUsersRow)
{
    prueba::empleado(c(), {.emp = "E1", .tiposNomina = {}});
    prueba::insertarFila(c(), "usuarios",
                         {{"usr_codigo", "U1"}, {"usr_nombre", "USUARIO"}, {"usr_estado", "A"},
                          {"usr_crea_empleado", "N"}, {"usr_modifica_empleado", "N"},
                          {"usr_borra_empleado", "N"}});
    gs_usr_codigo = "U1";
    auto t = empleados(c());
    // Each refusal comes at the action itself: append, first change of a value, or remove. Nothing
    // has to reach post to be stopped.
    EXPECT_EQ(rechazo([&] { t->append(); }), kNoCreaEmpleado);
    EXPECT_EQ(rechazo([&] { t->setValue("emp_nombres", "X"); }), kNoModificaEmpleado);
    EXPECT_EQ(rechazo([&] { t->remove(); }), kNoBorraEmpleado);
    // The same open dataset obeys the new rights on the next append, so they are read when the
    // action happens and not when the dataset opens. The right to modify is still "N" here, and it
    // does not stop the append.
    ejecutar("update usuarios set usr_crea_empleado = 'S', usr_borra_empleado = 'S'");
    EXPECT_EQ(rechazo([&] { t->append(); }), QString());
    t->cancel();
    // An unknown user has none; no user at all has every right.
    gs_usr_codigo = "NADIE";
    EXPECT_FALSE(LeerDerechosEmpleado(c(), gs_usr_codigo).crear);
    EXPECT_TRUE(LeerDerechosEmpleado(c(), "").borrar);
}

// Codes that payroll rows name are not deleted; an employee's own dependants and types go with
// it.
TEST_P(ReglasNomina, CodesInUseAreNotDeleted)
{
    prueba::tipoNomina(c(), {.tno = "QUIN", .loc = ""});
    prueba::tipoNomina(c(), {.tno = "MENS", .frecuencia = "M", .loc = ""});
    prueba::organizacion(c());
    prueba::posicion(c());
    prueba::empleado(c(), {.emp = "E1", .dependientes = {"ANA"}});
    auto tipos = maestro(c(), "tipos_nominas", {"cia_codigo", "tno_codigo"});
    // MENS sorts before QUIN, so it is the current row; once it is removed the dataset stands on
    // QUIN, which the second attempt needs.
    ASSERT_EQ(tipos->str("tno_codigo"), "MENS");
    ejecutar("delete from tipos_nominas_parametros");
    EXPECT_EQ(rechazo([&] { tipos->remove(); }), QString());
    ASSERT_EQ(tipos->str("tno_codigo"), "QUIN");
    EXPECT_EQ(rechazo([&] { tipos->remove(); }), kCodigoEnUso);
    auto areas = maestro(c(), "areas", {"cia_codigo", "are_codigo"});
    EXPECT_EQ(rechazo([&] { areas->remove(); }), kCodigoEnUso);
    auto posiciones = maestro(c(), "posiciones", {"cia_codigo", "pos_codigo"});
    EXPECT_EQ(rechazo([&] { posiciones->remove(); }), kCodigoEnUso);

    auto emp = empleados(c());
    // With a recurring transaction naming E1 the removal is refused; once that row is deleted the
    // dependant and the payroll type do not hold it back.
    prueba::transaccionEmpleado(c());
    EXPECT_EQ(rechazo([&] { emp->remove(); }), kCodigoEnUso);
    ejecutar("delete from transacciones_empleados");
    EXPECT_EQ(rechazo([&] { emp->remove(); }), QString());
    // Neither count can be negative, so a sum of 0 proves both tables empty.
    EXPECT_EQ(contar("empleados_dependientes") + contar("empleados_tipos_nominas"), 0);
}

// Pay periods: the year of the type, never deleted.
TEST_P(ReglasNomina, PayPeriodsTakeTheTypesYearAndAreNeverDeleted)
{
    prueba::tipoNomina(c(), {.ano = 2024, .loc = ""});
    auto p = std::make_unique<db::TableDataset>(
        c(), "tipos_nominas_periodos",
        QStringList{"cia_codigo", "tno_codigo", "loc_codigo", "tno_ano", "tno_periodo"});
    // The company, type and location are given here and nowhere else in the test; below, just the
    // period number and its dates are typed.
    p->setFilter("cia_codigo", "01");
    p->setFilter("tno_codigo", "QUIN");
    p->setFilter("loc_codigo", "01");
    AplicarReglasMaestro(*p);
    p->open();
    p->append();
    p->setValue("tno_periodo", 1);
    p->setText("tno_fecha_inicio", "01/01/2025");
    p->setText("tno_fecha_fin", "15/01/2025");
    ASSERT_EQ(rechazo([&] { p->post(); }), QString());
    // The dates typed are of 2025 but the year stored is 2024, the one of the payroll type, and
    // the new period starts in status "P".
    EXPECT_EQ(valor("select tno_ano || tno_estado from tipos_nominas_periodos"), "2024P");
    for (const char* estado : {"P", "A"}) {
        ejecutar("update tipos_nominas_periodos set tno_estado = :e", {{"e", estado}});
        // The status was changed by SQL behind the dataset, which would otherwise still hold the
        // old value when the removal is tried.
        p->refresh();
        EXPECT_EQ(rechazo([&] { p->remove(); }), kPeriodoNoSeBorra);
        EXPECT_EQ(contar("tipos_nominas_periodos"), 1);
    }
}

// A payroll type typed for a transaction type or an employee must exist; its name is copied.
TEST_P(ReglasNomina, PayrollTypesTypedOnGridsMustExist)
{
    prueba::tipoNomina(c(), {.loc = ""});
    prueba::tipoTransaccion(c(), {.nominas = {}});
    prueba::empleado(c(), {.tiposNomina = {}});
    for (const auto& [tabla, padre] : QList<QPair<QString, QString>>{
             {"tipos_transacciones_nominas", "ttr_codigo"}, {"empleados_tipos_nominas", "emp_codigo"}}) {
        SCOPED_TRACE(tabla.toStdString());
        auto t = maestro(c(), tabla, {"cia_codigo", padre, "tno_codigo"});
        t->append();
        // The parent code must fit the table: "SUE" for a transaction type, "E1" for an employee.
        t->setValue(padre, padre == "ttr_codigo" ? "SUE" : "E1");
        t->setValue("tno_codigo", "ZZ");
        EXPECT_EQ(rechazo([&] { t->post(); }), kTipoNominaNoEncontrada);
        EXPECT_EQ(contar(tabla), 0);
        // After the refusal the row is still being appended, so correcting the one column and
        // posting again is enough.
        t->setValue("tno_codigo", "QUIN");
        ASSERT_EQ(rechazo([&] { t->post(); }), QString());
        EXPECT_EQ(t->str("tno_descripcion"), "QUINCENAL");
    }
}

// The fixed roles: made once per company with no type; a role without type gives the lookup's
// message; new roles are refused.
TEST_P(ReglasNomina, RolesExistWithoutTypesUntilTheUserSetsThem)
{
    EXPECT_EQ(contar("equivalencias_transacciones", "cia_codigo = '01' and ttr_codigo is null"), 8);
    // A second call adds nothing: the count stays at 8 and does not become 16.
    AsegurarEquivalencias(c(), "01");
    EXPECT_EQ(contar("equivalencias_transacciones"), 8);
    EXPECT_EQ(ObtenerEquivalenciaTransaccion("2"), QString());
    EXPECT_EQ((*mensajes)->last(), "Equivalencia no definida. Por favor verifique.");
    auto t = maestro(c(), "equivalencias_transacciones", {"cia_codigo", "etr_codigo"});
    EXPECT_EQ(rechazo([&] { t->append(); }), kNoAdicionarDatos);
    // The rows are searched for role "2" because the write that follows acts on the current row.
    for (int i = 0; i < t->count(); ++i)
        if (t->valueAt(i, "etr_codigo").toString() == "2") t->moveTo(i);
    t->setValue("ttr_codigo", "ISR");
    ASSERT_EQ(rechazo([&] { t->post(); }), QString());
    EXPECT_EQ(contar("equivalencias_transacciones", "ttr_codigo = 'ISR'"), 1);
}

// The instalment arithmetic of a recurring transaction, and the employee it names.
TEST_P(ReglasNomina, RecurringTransactionsSplitTheirTotal)
{
    prueba::empleado(c(), {.emp = "E1", .tiposNomina = {}});
    prueba::empleado(c(), {.emp = "E2", .estado = "I", .tiposNomina = {}});
    auto t = maestro(c(), "transacciones_empleados", {"cia_codigo", "ttr_codigo", "emp_codigo"});
    // maestro() does not attach the instalment arithmetic, so it is added here, before any amount
    // is typed.
    CalcularCuotasAlEscribir(*t);
    t->append();
    EXPECT_EQ(t->str("ttr_frecuencia_activacion"), "T");
    EXPECT_EQ(t->str("tem_estado"), "A");
    t->setValue("ttr_codigo", "PRE");
    t->setText("emp_codigo", "E1");
    EXPECT_EQ(t->str("emp_nombres"), "JUAN PEREZ");
    t->setText("tem_monto_original", "1,000.00");
    EXPECT_DOUBLE_EQ(t->dbl("tem_balance"), 1000);
    // 1,000.00 in 3: instalments of 333.34 (the third takes the 333.32 left), stored as shown.
    t->setText("tem_cuotas", "3");
    // Rounded up to the cent: 333.33 three times gives 999.99 and would leave a cent unpaid after
    // the last instalment.
    EXPECT_DOUBLE_EQ(t->dbl("tem_monto_cuota"), 333.34);
    ASSERT_EQ(rechazo([&] { t->post(); }), QString());
    EXPECT_DOUBLE_EQ(t->dbl("tem_monto_cuota"), 333.34);
    // 1,000.00 in 4 divides: 250.00 each.
    t->edit();
    t->setText("tem_cuotas", "4");
    EXPECT_DOUBLE_EQ(t->dbl("tem_monto_cuota"), 250);
    // Cancel goes back to the posted row of 3 instalments, so the next step starts from a balance
    // of 1,000.00 again.
    t->cancel();
    EXPECT_DOUBLE_EQ(t->dbl("tem_balance"), 1000);
    // An amount per instalment gives their number.
    t->setText("tem_monto_cuota", "250");
    EXPECT_DOUBLE_EQ(t->dbl("tem_cuotas"), 4);
    t->cancel();

    // An inactive employee is not found.
    t->append();
    t->setValue("ttr_codigo", "PRE");
    t->setText("emp_codigo", "E2");
    // Typing the code of E2 raises nothing; the refusal comes at the post.
    EXPECT_EQ(rechazo([&] { t->post(); }), kEmpleadoNoEncontrado);
    t->cancel();
    EXPECT_EQ(contar("transacciones_empleados"), 1);
}

// The builders make a consistent payroll: the periods of a year for each frequency.
TEST_P(ReglasNomina, BuildersMakeAYearOfPeriods)
{
    prueba::nominaBasica(c());
    // 365 days hold 52 full weeks and one day more, hence 53 weekly periods in 2025.
    for (const auto& [frecuencia, periodos] :
         QList<QPair<QString, int>>{{"D", 365}, {"S", 53}, {"M", 12}}) {
        prueba::tipoNomina(c(), {.tno = frecuencia + "X", .frecuencia = frecuencia});
        EXPECT_EQ(contar("tipos_nominas_periodos", "tno_codigo = '" + frecuencia + "X'"), periodos);
    }
    EXPECT_EQ(contar("tipos_nominas_periodos", "tno_codigo = 'QUIN'"), 24);
    // Period 4 is the second half of February, so it must end on day 28 and not on a fixed day.
    // The first ten characters are compared because an engine may return a time after the date.
    EXPECT_EQ(valor("select tno_fecha_fin from tipos_nominas_periodos"
                    " where tno_codigo = 'QUIN' and tno_periodo = 4")
                  .left(10),
              "2025-02-28");
    EXPECT_EQ(ObtenerEquivalenciaTransaccion("1"), "SUE");
    EXPECT_EQ(contar("empleados_dependientes"), 1);
}

}  // namespace
