/*
 * Drives the payroll screens as a user would, by pressing navigator buttons, switching tabs and
 * leaving fields, then reads the database to see what was really stored. The fixture keeps one
 * screen open at a time: mostrar closes the last one, activates the next and lets its events run,
 * so work done on activation has finished when a test goes on. Company, location and user are
 * globals that the screens share, so a test that needs other values sets them before opening its
 * screen. The navigator acts on the dataset of the active tab, which is why tests check
 * nav->dataset() after changing tabs. A refused save leaves the row pending, and several tests
 * correct that same row and save again.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <functional>

#include "core/context/globals.h"
#include "core/maestros.h"
#include "payroll/actualizacionnomina.h"
#include "payroll/nomina_reglas.h"
#include "payroll/screens/udefempleados.h"
#include "payroll/screens/udefnomina.h"
#include "payroll/screens/udeftiposnominas.h"
#include "payroll/screens/uprotransaccionesnomina.h"
#include "platform/db/query.h"
#include "platform/db/tabledataset.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/numeros.h"
#include "support/datos.h"
#include "support/nomina_prueba.h"
#include "support/pantalla.h"

namespace {

using ui::Navegador;

class PantallasNomina : public prueba::PantallaConNavegador {
  protected:
    // Sets the three globals again before each test, because tests change them: one moves to
    // company "02", one clears the company and one signs in as "U1". An empty user is the starting
    // point here.
    void SetUp() override
    {
        PantallaConNavegador::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo.clear();
    }
    // Opens a screen as the menu does: shown and active.
    ui::MasterWindow* mostrar(ui::MasterWindow* w)
    {
        // The new screen is already built when this runs, as the caller passes it in. The old one
        // has its pending row cancelled first, so it closes with nothing unsaved.
        if (pantalla) {
            nav->pulsar(Navegador::Cancelar);
            pantalla->close();
            // Qt leaves deferred deletions to the event loop, and the processEvents call below
            // would not be sure to run them. Sending them here removes a closed screen that
            // deletes itself before the next one is shown.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        pantalla = w;
        w->show();
        // Activation is forced and its events are processed at once. Without this, checks made
        // straight after mostrar, such as the employee screen being in Insert, would run too
        // early.
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
        return w;
    }
    // Gives the first column of the first row as text. The marker for no rows keeps a missing row
    // from looking like an empty value.
    QString valor(const QString& sql)
    {
        db::Query q(c());
        q.sql(sql).open();
        return q.isEmpty() ? QString("<none>") : q.row().values().value(0).toString();
    }
    static void elegir(ui::CodeCombo* c, const QString& texto)
    {
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the signal is sent by hand for the screen's handler to run. A text not in the list
        // gives index -1 and clears the choice.
        const int i = c->findText(texto);
        c->setCurrentIndex(i);
        Q_EMIT c->activated(i);
    }
};
QUIMBO_EN_MOTORES(PantallasNomina);

// Each definition screen saves a new row of the company through the navigator and shows it when
// opened again.
TEST_P(PantallasNomina, DefinitionScreensSaveAndShowTheirRows)
{
    // Some tables thus hold a row before the cases start. This is why the counts are compared with
    // antes, and why the conditions for payroll types and transaction types name the new code.
    prueba::tipoNomina(c(), {.loc = ""});
    prueba::tipoTransaccion(c(), {.nominas = {}});
    prueba::empleado(c(), {.emp = "E1", .tiposNomina = {}});
    // crear is a factory and not a finished screen because each case opens its screen twice: once
    // to save and once to read back.
    struct Caso {
        const char* nombre;
        std::function<ui::MasterWindow*()> crear;
        QString tabla;
        QVariantHash valores;
        QString condicion;  // what the saved row holds, beside the values
    };
    // The conditions look at columns that valores does not set, so they check the defaults given
    // to a new row. For "BON" these are origin "I", state "A" and frequency "T", among others.
    const QList<Caso> casos = {
        {"parameters", [] { return new TFParametrosNom; }, "parametros_nom",
         {{"par_afp_empleado", 3.0}}, "par_secuencia_empleados = 'A' and par_pago_horas = 'N'"},
        {"brackets", [] { return new TFDefEscalasISR; }, "escalas_isr",
         {{"esc_codigo", "1"}, {"esc_desde", 0.0}, {"esc_hasta", 400000.0}, {"esc_porciento", 0.0}},
         ""},
        {"health plans", [] { return new TFDefTablaSeguroMedico; }, "tabla_seguro_medico",
         {{"tsm_codigo", "SM1"}, {"tsm_descripcion", "PLAN"}, {"tsm_valor_empleado", 900.0}}, ""},
        {"positions", [] { return new TFDefPosiciones; }, "posiciones",
         {{"pos_codigo", "P1"}, {"pos_descripcion", "CAJERO"}}, ""},
        {"areas", [] { return new TFDefDivisiones; }, "areas",
         {{"are_codigo", "A1"}, {"are_descripcion", "VENTAS"}}, ""},
        {"payroll types", [] { return new TFDefTiposNominas; }, "tipos_nominas",
         {{"tno_codigo", "MENS"}, {"tno_descripcion", "MENSUAL"}, {"tno_frecuencia", "M"}},
         "tno_codigo = 'MENS' and tno_horas = 'N' and tno_estado = 'A'"},
        {"transaction types", [] { return new TFDefTiposTransacciones; }, "tipos_transacciones",
         {{"ttr_codigo", "BON"}, {"ttr_descripcion", "BONO"}},
         "ttr_codigo = 'BON' and ttr_origen = 'I' and ttr_afecta_nomina = 'S' and ttr_afecta_regalia = 'N'"
         " and ttr_afecta_isr = 'N' and ttr_estado = 'A' and ttr_frecuencia_pago = 'T'"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ui::MasterWindow* w = mostrar(k.crear());
        ASSERT_TRUE(w->openDatasets());
        db::TableDataset* t = w->activeDataset();
        // The values go into t while the navigator inserts and saves on its own dataset, so the
        // two must be the same before anything is pressed.
        ASSERT_EQ(nav->dataset(), t);
        // Taken before Insertar, so the new row is not in it.
        const int antes = t->count();
        ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
        // A QVariantHash has no fixed order, so the fields of a row may be set in any sequence and
        // the result must not depend on it.
        for (auto it = k.valores.cbegin(); it != k.valores.cend(); ++it)
            t->setValue(it.key(), it.value());
        ASSERT_TRUE(nav->pulsar(Navegador::Grabar)) << (*mensajes)->last().toStdString();
        // This count comes from the table itself; the one after reopening comes from the dataset
        // of a fresh screen, which shows that the row is also selected for the company.
        EXPECT_EQ(contar(k.tabla, "cia_codigo = '01'"), antes + 1);
        if (!k.condicion.isEmpty()) {
            EXPECT_EQ(contar(k.tabla, k.condicion), 1);
        }
        // Opened again: the saved row is there.
        w = mostrar(k.crear());
        ASSERT_TRUE(w->openDatasets());
        EXPECT_EQ(w->activeDataset()->count(), antes + 1);
    }
}

// The employee screen: a new employee at once, the preview of its number, a state chosen by its
// word, the schedule opened by the hour indicators, and the search.
TEST_P(PantallasNomina, EmployeeScreenSavesANewEmployee)
{
    // With mode "A" the screen proposes the code itself: "1", although E9 is already there. The id
    // counter stands at 4, so the saved row gets id 5, and with state "L" the check after saving
    // reads "L5".
    prueba::parametrosNomina(c(), {.secuencia = "A", .idEmpleados = 4});
    prueba::empleado(c(), {.emp = "E9", .tiposNomina = {}});
    auto* p = static_cast<TFDefEmpleados*>(mostrar(new TFDefEmpleados));
    // No button has been pressed: the screen enters Insert by itself when it becomes active.
    ASSERT_EQ(p->tblEMPLEADOS->state(), db::TableDataset::State::Insert);
    EXPECT_EQ(p->DBEdit1->text(), "1");
    EXPECT_TRUE(p->DBEdit1->isReadOnly());
    EXPECT_TRUE(p->DBEdit18->isReadOnly());
    // One click on the hour indicator opens the schedule field and a second click locks it again,
    // so both directions are covered.
    p->DBCheckBox6->click();
    EXPECT_FALSE(p->DBEdit18->isReadOnly());
    p->DBCheckBox6->click();
    EXPECT_TRUE(p->DBEdit18->isReadOnly());
    EXPECT_EQ(p->tblEMPLEADOS->str("emp_tipo"), "F");
    // The pension fund and the family health insurance start ticked: the law withholds both.
    EXPECT_EQ(p->tblEMPLEADOS->str("emp_ind_sfs"), "S");
    EXPECT_EQ(p->tblEMPLEADOS->str("emp_ind_afp"), "S");
    p->tblEMPLEADOS->setValue("emp_nombres", "ANA");
    // The combo shows the word, while the column stores its one-letter code, "L".
    elegir(p->findChild<ui::CodeCombo*>("cbemp_estado"), "Liquidado");
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(valor("select emp_estado || id from empleados where emp_codigo = '1'"), "L5");

    // Search: unknown code, then a known one.
    p->btnBuscarClick();
    p->editemp_codigo->setText("ZZ");
    // The exit handler is called directly, in place of moving the focus. The unknown code leaves
    // the search box open for another try; a code that is found hides it.
    p->editemp_codigoExit();
    EXPECT_EQ((*mensajes)->last(), kEmpleadoNoEncontrado);
    p->editemp_codigo->setText("E9");
    p->editemp_codigoExit();
    EXPECT_EQ(p->tblEMPLEADOS->str("emp_codigo"), "E9");
    EXPECT_TRUE(p->editemp_codigo->isHidden());

    // Dependants and payroll types follow the employee; an unknown type is refused.
    prueba::tipoNomina(c(), {.loc = ""});
    // Changing the tab moves the navigator to the payroll types of the employee on display, so the
    // buttons below no longer act on the employee.
    p->PageControl1->setCurrentIndex(4);
    ASSERT_EQ(nav->dataset(), p->tblTIPOS_NOMINAS);
    ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
    p->tblTIPOS_NOMINAS->setValue("tno_codigo", "ZZ");
    nav->pulsar(Navegador::Grabar);
    EXPECT_EQ((*mensajes)->last(), kTipoNominaNoEncontrada);
    // The refused row is still in Insert, so only its code is put right and no new Insertar is
    // needed.
    p->tblTIPOS_NOMINAS->setValue("tno_codigo", "QUIN");
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar));
    // Neither half of the expected text was typed: "E9" comes from the employee shown and
    // "QUINCENAL" from the payroll type found for "QUIN".
    EXPECT_EQ(valor("select emp_codigo || tno_descripcion from empleados_tipos_nominas"),
              "E9QUINCENAL");
}

// "+" adds a row to the grid of the tab in sight and puts the cursor in it, so what is typed
// next never lands in the stored employee shown above the tabs; a dataset out of sight takes no
// new row at all.
TEST_P(PantallasNomina, PlusAddsToTheGridInSightOrNothing)
{
    prueba::parametrosNomina(c(), {.secuencia = "A"});
    prueba::empleado(c(), {.emp = "E9", .tiposNomina = {}});
    auto* p = static_cast<TFDefEmpleados*>(mostrar(new TFDefEmpleados));
    // With automatic numbering the screen opens on a new employee, and that row has to be dropped
    // before a stored one is searched.
    ASSERT_TRUE(nav->pulsar(Navegador::Cancelar));
    p->btnBuscarClick();
    p->editemp_codigo->setText("E9");
    p->editemp_codigoExit();
    ASSERT_EQ(p->tblEMPLEADOS->str("emp_codigo"), "E9");

    // The cursor in the employee's name, then the dependants' tab.
    p->DBEdit5->setFocus();
    p->PageControl1->setCurrentIndex(3);
    ASSERT_EQ(nav->dataset(), p->tblDEPENDIENTES);
    ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
    EXPECT_EQ(p->tblDEPENDIENTES->state(), db::TableDataset::State::Insert);
    EXPECT_EQ(p->tblEMPLEADOS->state(), db::TableDataset::State::Browse);
    QWidget* foco = QApplication::focusWidget();
    // While a cell is being edited the focus may sit in a child of the grid and not in the grid
    // itself, so both count as being in it.
    EXPECT_TRUE(foco == p->DBGrid1 || (foco && p->DBGrid1->isAncestorOf(foco)))
        << (foco ? foco->objectName().toStdString() : "none");
    ASSERT_TRUE(nav->pulsar(Navegador::Cancelar));

    // A screen whose active data sits on a tab out of sight: "+" does nothing.
    prueba::tipoNomina(c(), {.loc = ""});
    prueba::tipoTransaccion(c(), {.nominas = {}});
    auto* t = static_cast<TFDefTiposTransacciones*>(mostrar(new TFDefTiposTransacciones));
    ASSERT_TRUE(t->openDatasets());
    t->PageControl1->setCurrentIndex(3);
    // Accounts are made the active dataset while tab 3 is in front; their own grid is on tab 2, as
    // the last check shows.
    t->setActiveDataset(t->tblCuentas);
    EXPECT_FALSE(nav->accion(Navegador::Insertar)->isEnabled());
    EXPECT_FALSE(nav->pulsar(Navegador::Insertar));
    // Triggers the action itself, the way a menu or shortcut would, besides pulsar. A disabled
    // QAction ignores trigger(), so the dataset has to stay in Browse.
    nav->accion(Navegador::Insertar)->trigger();
    EXPECT_EQ(t->tblCuentas->state(), db::TableDataset::State::Browse);
    t->PageControl1->setCurrentIndex(2);
    EXPECT_TRUE(nav->accion(Navegador::Insertar)->isEnabled());
}

// The refusal to create comes when the screen opens, since with that right it would go straight
// into a new row. Numbering mode "C" is still read from the parameters although the insert was
// refused.
TEST_P(PantallasNomina, EmployeeScreenHonoursTheUsersRights)
{
    prueba::insertarFila(c(), "usuarios",
                         {{"usr_codigo", "U1"}, {"usr_nombre", "USUARIO"}, {"usr_estado", "A"},
                          {"usr_crea_empleado", "N"}, {"usr_modifica_empleado", "S"},
                          {"usr_borra_empleado", "N"}});
    // Set before the screen is opened, because the right is applied on activation.
    gs_usr_codigo = "U1";
    prueba::parametrosNomina(c(), {.secuencia = "C"});
    auto* p = static_cast<TFDefEmpleados*>(mostrar(new TFDefEmpleados));
    EXPECT_EQ((*mensajes)->last(), kNoCreaEmpleado);
    EXPECT_NE(p->tblEMPLEADOS->state(), db::TableDataset::State::Insert);
    EXPECT_EQ(p->modoNumeracion(), "C");
    EXPECT_EQ(contar("empleados"), 0);
}

// A company opened on the equivalence screen gets its eight roles, without types; no role can
// be added.
TEST_P(PantallasNomina, EquivalenceScreenMakesTheRolesOfANewCompany)
{
    prueba::compania(c(), "02");
    // The company changes before the screen is built, so opening its datasets meets a company that
    // has no roles yet.
    gs_cia_codigo = "02";
    auto* p = static_cast<TFDefEquivalenciasTransacciones*>(
        mostrar(new TFDefEquivalenciasTransacciones));
    ASSERT_TRUE(p->openDatasets());
    EXPECT_EQ(p->tblEQUIVALENCIAS_TRANSACCIONES->count(), 8);
    EXPECT_EQ(contar("equivalencias_transacciones", "cia_codigo = '02' and ttr_codigo is null"), 8);
    // The refusal leaves the count at eight, so the set of roles stays fixed; only the type given
    // to each role can change.
    nav->pulsar(Navegador::Insertar);
    EXPECT_EQ((*mensajes)->last(), kNoAdicionarDatos);
    EXPECT_EQ(contar("equivalencias_transacciones", "cia_codigo = '02'"), 8);
    // Typed in small letters and stored as "SUE", so codes reach the table in capitals.
    p->tblEQUIVALENCIAS_TRANSACCIONES->setValue("ttr_codigo", "sue");
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar));
    EXPECT_EQ(contar("equivalencias_transacciones", "cia_codigo = '02' and ttr_codigo = 'SUE'"), 1);
}

// Pay periods at the location chosen: the type's year, no deletion.
TEST_P(PantallasNomina, PayrollTypeScreenKeepsItsPeriods)
{
    prueba::tipoNomina(c(), {.ano = 2024, .loc = ""});
    auto* p = static_cast<TFDefTiposNominas*>(mostrar(new TFDefTiposNominas));
    ASSERT_TRUE(p->openDatasets());
    EXPECT_TRUE(p->edittno_periodo_actual->isReadOnly());
    p->PageControl1->setCurrentIndex(1);
    ASSERT_EQ(nav->dataset(), p->qryTIPOS_NOMINAS_PERIODOS);
    // setCode alone does not tell the screen about the choice; the exit handler does, as when the
    // user leaves the field.
    p->dblLocalidad->setCode("01");
    p->dblLocalidadExit();
    ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
    auto* t = p->qryTIPOS_NOMINAS_PERIODOS;
    t->setValue("tno_periodo", 1);
    // The dates fall in 2025 while the type stands at 2024. The saved row reads "202401P": year
    // 2024 from the type and not from the dates, location "01", state "P".
    t->setText("tno_fecha_inicio", "01/01/2025");
    t->setText("tno_fecha_fin", "15/01/2025");
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(valor("select tno_ano || loc_codigo || tno_estado from tipos_nominas_periodos"),
              "202401P");
    (*mensajes)->answer(true);
    // A Yes is already waiting for the confirmation, so it is the rule and not the answer that
    // keeps the period.
    nav->pulsar(Navegador::Borrar);
    EXPECT_EQ((*mensajes)->last(), kPeriodoNoSeBorra);
    EXPECT_EQ(contar("tipos_nominas_periodos"), 1);

    // The type named by an employee is in use.
    prueba::empleado(c(), {.tiposNomina = {}});
    // Back on the first tab the navigator acts on the payroll type itself, so the same button now
    // tries to delete "QUIN".
    p->PageControl1->setCurrentIndex(0);
    (*mensajes)->answer(true);
    nav->pulsar(Navegador::Borrar);
    EXPECT_EQ((*mensajes)->last(), kCodigoEnUso);
    EXPECT_EQ(contar("tipos_nominas"), 1);
}

// A period row added before the location is chosen takes the location when it is chosen.
TEST_P(PantallasNomina, APeriodAddedBeforeTheLocationTakesItWhenChosen)
{
    prueba::tipoNomina(c(), {.ano = 2024, .loc = ""});
    auto* p = static_cast<TFDefTiposNominas*>(mostrar(new TFDefTiposNominas));
    ASSERT_TRUE(p->openDatasets());
    p->PageControl1->setCurrentIndex(1);
    // No location has been chosen yet, so the new row has none to take.
    ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
    auto* t = p->qryTIPOS_NOMINAS_PERIODOS;
    t->setValue("tno_periodo", 1);
    t->setText("tno_fecha_inicio", "01/01/2025");
    t->setText("tno_fecha_fin", "15/01/2025");
    p->dblLocalidad->setCode("01");
    // Grabar is not pressed in this test: leaving the location field both fills the location in
    // the pending row and saves it, as the query that follows shows.
    p->dblLocalidadExit();
    EXPECT_EQ(valor("select tno_ano || loc_codigo || tno_estado from tipos_nominas_periodos"),
              "202401P");
}

// A link between a transaction type and a payroll type is saved only when the payroll type exists.
// The row keeps its Insert state after the refusal, and the frequency is set by default before it
// is chosen.
TEST_P(PantallasNomina, TransactionTypeScreenChecksItsPayrollTypes)
{
    prueba::tipoNomina(c(), {.loc = ""});
    prueba::tipoTransaccion(c(), {.nominas = {}});
    auto* p = static_cast<TFDefTiposTransacciones*>(mostrar(new TFDefTiposTransacciones));
    ASSERT_TRUE(p->openDatasets());
    p->PageControl1->setCurrentIndex(3);
    ASSERT_EQ(nav->dataset(), p->tblTiposNominas);
    ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
    p->tblTiposNominas->setValue("tno_codigo", "XX");
    nav->pulsar(Navegador::Grabar);
    EXPECT_EQ((*mensajes)->last(), kTipoNominaNoEncontrada);
    p->tblTiposNominas->setValue("tno_codigo", "QUIN");
    // A new link divides the month among its periods unless another frequency is chosen; the
    // grid offers the frequencies by name.
    EXPECT_EQ(p->tblTiposNominas->str("ttn_frecuencia_activacion"), "T");
    const QList<ui::GridColumn>& columnas = p->DBGrid3->gridColumns();
    ASSERT_EQ(columnas.size(), 3);
    EXPECT_EQ(columnas[2].lookupList, FrecuenciasActivacionNomina());
    EXPECT_EQ(p->DBGrid3->model()->index(0, 2).data().toString(), "T - Todos los periodos");
    p->tblTiposNominas->setValue("ttn_frecuencia_activacion", "P");
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar));
    EXPECT_EQ(valor("select ttr_codigo || tno_descripcion || ttn_frecuencia_activacion"
                    " from tipos_transacciones_nominas"),
              "SUEQUINCENALP");
}

// An inactive employee: refused for a recurring transaction, accepted for accumulated lines.
TEST_P(PantallasNomina, TransactionScreensFindEmployeesByTheirOwnRule)
{
    prueba::tipoNomina(c(), {.loc = ""});
    prueba::tipoTransaccion(c(), {.ttr = "PRE", .origen = "D", .nominas = {}});
    prueba::organizacion(c());
    prueba::empleado(c(), {.emp = "E2", .estado = "I", .tiposNomina = {}});

    auto* r = static_cast<TFproRegistrarTransacciones*>(mostrar(new TFproRegistrarTransacciones));
    ASSERT_TRUE(r->openDatasets());
    // An empty code is refused with its own message, and the handler returns false, so a caller
    // can tell that no transaction is selected.
    r->editttr_codigo->setText("");
    EXPECT_FALSE(r->editttr_codigoExit());
    EXPECT_EQ((*mensajes)->last(), kFaltaTransaccion);
    r->editttr_codigo->setText("PRE");
    ASSERT_TRUE(r->editttr_codigoExit());
    // The label follows the origin of the type: "PRE" was made with origin "D", a deduction.
    EXPECT_EQ(r->lblIngresodeduccion->text(), "Descuento");
    ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
    auto* t = r->tblTRANSACCIONES_EMPLEADOS;
    t->setText("emp_codigo", "E2");
    // setText takes the amount as a user types it, with thousands separators, where setValue would
    // take a number.
    t->setText("tem_monto_original", "1,000.00");
    t->setText("tem_cuotas", "3");
    nav->pulsar(Navegador::Grabar);
    EXPECT_EQ((*mensajes)->last(), kEmpleadoNoEncontrado);
    // The employee is activated directly in the table while the refused row waits on the screen.
    // The same row then saves, so the state is looked up again at each save and not remembered.
    ejecutar("update empleados set emp_estado = 'A'");
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar));
    EXPECT_EQ(valor("select ttr_codigo || emp_nombres || tem_estado || ttr_frecuencia_activacion"
                    " from transacciones_empleados"),
              "PREJUAN PEREZAT");
    // Made inactive again, so that the second screen meets the same employee that the first one
    // refused.
    ejecutar("update empleados set emp_estado = 'I'");

    auto* a = static_cast<TFproAcumuladosEmpleado*>(mostrar(new TFproAcumuladosEmpleado));
    ASSERT_TRUE(a->openDatasets());
    a->editemp_codigo->setText("ZZ");
    EXPECT_FALSE(a->editemp_codigoExit());
    EXPECT_EQ((*mensajes)->last(), kEmpleadoNoEncontrado);
    a->editemp_codigo->setText("E2");
    ASSERT_TRUE(a->editemp_codigoExit());
    EXPECT_EQ(a->editempleado->text(), "JUAN PEREZ");
    ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
    auto* n = a->tblNominas;
    n->setValue("tno_codigo", "QUIN");
    n->setValue("nom_ano", 2024);
    n->setValue("nom_periodo", 24);
    n->setValue("ttr_codigo", "PRE");
    n->setValue("nom_tipo", "N");
    n->setText("nom_monto", "1,500.25");
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar)) << (*mensajes)->last().toStdString();
    // The test typed neither the location nor the area, department, section, position and employee
    // type; they were filled in for the employee. The text ends in "FA": employee type "F" and
    // line state "A", so a line typed here starts with the state of a posted one.
    EXPECT_EQ(valor("select emp_codigo || loc_codigo || are_codigo || dep_codigo || sec_codigo"
                    " || pos_codigo || emp_tipo || nom_estado from nominas"),
              "E201A1D1S1P1FA");
}

// "Registro de Acumulados por Empleado" corrects a line typed on it; a generated line that a
// posting took after the screen read it is neither changed nor deleted, and the posting's
// figures stand.
TEST_P(PantallasNomina, AccumulatedAmountsLeaveALineThePostingTook)
{
    prueba::nominaBasica(c());
    // Writes one "PRE" line for E1 straight into the table; year, period, amount and state are
    // what tell the two lines apart.
    const auto fila = [&](int ano, int periodo, double monto, const QString& estado) {
        prueba::insertarFila(c(), "nominas",
                             {{"cia_codigo", "01"}, {"tno_codigo", "QUIN"}, {"nom_ano", ano},
                              {"nom_periodo", periodo}, {"nom_mes", 1}, {"emp_codigo", "E1"},
                              {"ttr_codigo", "PRE"}, {"nom_tipo", "N"}, {"loc_codigo", "01"},
                              {"nom_monto", monto}, {"nom_estado", estado}});
    };
    fila(2024, 24, 1500.25, "A");  // typed here earlier
    fila(2025, 1, 987.65, "G");    // written by the generation
    auto* a = static_cast<TFproAcumuladosEmpleado*>(mostrar(new TFproAcumuladosEmpleado));
    ASSERT_TRUE(a->openDatasets());
    a->editemp_codigo->setText("E1");
    ASSERT_TRUE(a->editemp_codigoExit());
    auto* n = a->tblNominas;
    // Both lines must be loaded before the posting runs. The moves below count on their order:
    // 2024 at position 0 and 2025 at position 1.
    ASSERT_EQ(n->count(), 2);

    // The posting takes the generated line while the screen shows it as generated.
    ASSERT_EQ(ActualizarLineasNomina(c(), {.cia_codigo = "01", .tno_codigo = "QUIN", .ano = 2025,
                                           .anoLineas = 2025, .periodo = 1, .usr_codigo = "ADMIN"}),
              1);
    n->moveTo(1);
    // The screen still holds the old state while the table already says "A". The save therefore
    // has to compare with the table, as the screen's own copy would let the change through.
    EXPECT_EQ(n->str("nom_estado"), "G");
    n->setText("nom_monto", "1,234.56");
    nav->pulsar(Navegador::Grabar);
    EXPECT_EQ((*mensajes)->last(), kLineaEnActualizacion);
    // Drops the refused amount, so the delete that follows is tried on an unedited row.
    nav->pulsar(Navegador::Cancelar);
    (*mensajes)->answer(true);
    nav->pulsar(Navegador::Borrar);
    EXPECT_EQ((*mensajes)->last(), kLineaEnActualizacion);
    // The posting also wrote the line to the history, so both tables are checked. Amounts are
    // compared in whole cents, 987.65 as 98765, to keep floating-point noise out.
    for (const char* tabla : {"nominas", "nomina_historico"})
        EXPECT_EQ(num::centavos(valor(QString("select nom_monto from ") + tabla +
                                      " where nom_ano = 2025 and nom_estado = 'A'")
                                    .toDouble()),
                  98765)
            << tabla;

    // The line typed here is corrected as before.
    n->moveTo(0);
    n->setText("nom_monto", "1,600.75");
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar));
    EXPECT_EQ(num::centavos(valor("select nom_monto from nominas where nom_ano = 2024").toDouble()),
              160075);
}

// Without a company the screens say so when they become active.
TEST_P(PantallasNomina, ScreensAskForACompany)
{
    // Cleared after SetUp has filled it and before a screen opens, since the message belongs to
    // activation.
    gs_cia_codigo.clear();
    mostrar(new TFDefPosiciones);
    EXPECT_EQ((*mensajes)->last(), kSinCompaniaNomina);
    (*mensajes)->clear();
    // The tax bracket screen opens without asking for a company, so here the list of messages must
    // stay empty.
    mostrar(new TFDefEscalasISR);
    EXPECT_TRUE((*mensajes)->texts().isEmpty());
}

}  // namespace
