/*
 * Drives the screens that turn the accounting lines of invoices and stock transactions into
 * journal entries, by calling their handlers directly instead of clicking. A test seeds documents
 * with debit and credit lines, opens a form, fills in year and period, and runs its steps in the
 * order the form needs: search, save, generate. Results are read from three places: the widgets,
 * the message recorder inherited from the base fixture, and row counts in the tables. Lines in
 * state 'A' are still free, so counting them shows whether a refused run took anything.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "banks/screens/uentradacheques.h"
#include "core/context/globals.h"
#include "ledger/generacion.h"
#include "ledger/generacioncomun.h"
#include "ledger/mayor_fixture.h"
#include "ledger/screens/ugeneracioncomun.h"
#include "ledger/screens/ugeneracionentradas.h"
#include "ledger/screens/uproactivos.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"

namespace {

// Adds to the ledger fixture one screen at a time, held in pantalla. The widget has to be
// destroyed before the base fixture is torn down, which is why TearDown deals with the screen
// first and calls Mayor::TearDown last.
class PantallasGeneracion : public prueba::Mayor {
  protected:
    void SetUp() override
    {
        Mayor::SetUp();
        // The link is inserted only when the base set-up left none, so ADMIN ends up with location
        // 01 exactly once whichever way the fixture starts.
        if (contar("usuarios_localidades", "usr_codigo = 'ADMIN' and loc_codigo = '01'") == 0)
            prueba::insertarFila(
                c(), "usuarios_localidades",
                {{"cia_codigo", "01"}, {"usr_codigo", "ADMIN"}, {"loc_codigo", "01"}});
    }
    void TearDown() override
    {
        // The QPointer reads null if the screen has already been destroyed, for example by its own
        // close, so the delete cannot run twice on the same widget.
        if (pantalla) {
            pantalla->close();
            delete pantalla;
        }
        // Objects released with deleteLater wait for an event loop, and none is running here.
        // Sending the deferred deletes by hand destroys them while the base fixture is still up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Mayor::TearDown();
    }
    // Creates the screen on the heap and leaves it in pantalla for TearDown to delete. The events
    // are processed before returning, so whatever showing the window triggers has happened when
    // the test reads its widgets.
    template <class T>
    T& abrir()
    {
        auto* w = new T;
        pantalla = w;
        w->show();
        QApplication::processEvents();
        return *w;
    }
    // Finds the item by the code kept in Qt::UserRole, not by its visible text. A code that is not
    // in the list ticks nothing and raises no error, so a mistake shows up later as a "nothing
    // chosen" message.
    static void marcar(QListWidget* l, const QString& codigo)
    {
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->data(Qt::UserRole).toString() == codigo)
                l->item(i)->setCheckState(Qt::Checked);
    }
    QPointer<QWidget> pantalla;
};
QUIMBO_EN_MOTORES(PantallasGeneracion);

// One invoice of 4 March 2025 with a balanced pair, 80 to 1101 and 80 from 4101, goes through the
// common screen twice. The first run writes the entry; the second finds the same lines already
// taken and has to explain why it wrote nothing.
TEST_P(PantallasGeneracion, TheCommonScreenWritesTheMonthAndListsWhatItLeftOut)
{
    prueba::insertarFila(c(), "facturas",
                         {{"cia_codigo", "01"},
                          {"loc_codigo", "01"},
                          {"tdo_codigo", "FC"},
                          {"fac_codigo", 1},
                          {"fac_fecha", QDate(2025, 3, 4)},
                          {"fac_estado", "A"}});
    // Incremented before use, so the two lines are numbered 1 and 2 under the same document.
    int item = 0;
    for (const auto& [cuenta, debito, credito] :
         QList<std::tuple<QString, double, double>>{{"1101", 80, 0}, {"4101", 0, 80}})
        prueba::insertarFila(c(), "facturas_detalle_contable",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"tdo_codigo", "FC"},
                              {"fac_codigo", 1},
                              {"tdc_item", ++item},
                              {"tdc_fecha", QDate(2025, 3, 4)},
                              {"cat_codigo", cuenta},
                              {"tdc_debito", debito},
                              {"tdc_credito", credito},
                              {"tdc_estado", "A"}});

    auto& p = abrir<TFGeneracionEntradaDiarioComun>();
    // An ASSERT, because item(2) on a shorter list returns null and the next check would
    // dereference it.
    ASSERT_EQ(p.chklstModulo->count(), 17);
    EXPECT_EQ(p.chklstModulo->item(2)->text(), "Debitos (Banco)");
    ASSERT_GE(p.chklstlocalidad->count(), 1);
    EXPECT_TRUE(p.chklstlocalidad->item(0)->text().startsWith("01 - "));

    // The year is still blank, and that is reported before the missing ticks are.
    ui::guarded([&] { p.btn1Click(); });
    EXPECT_EQ((*mensajes)->last(), "Debe especificar un año.");
    p.editano->setText("2025");
    // The index counts from zero, so 2 is March, the month of the seeded lines.
    p.cbbMes->setCurrentIndex(2);
    marcar(p.chklstModulo, "7");
    marcar(p.chklstlocalidad, "01");
    ui::guarded([&] { p.btn1Click(); });
    EXPECT_EQ((*mensajes)->last(), kGeneracionComunTerminada);
    EXPECT_EQ(p.editdebito->text(), "80.00");
    EXPECT_EQ(p.sgDetalle->cells(1, 0), "1101");
    // The whole invoice becomes a single entry under the code EFAC, the group ticked through "7".
    // The indicator 'S' is what the tests here use to pick out entries written by this screen.
    EXPECT_EQ(contar("diario_general", "cdi_codigo = 'EFAC' and dig_indicador_auxiliar = 'S'"), 1);

    // Nothing was reset in between, so the same month, group and location are asked for again with
    // no free lines left.
    ui::guarded([&] { p.btn1Click(); });
    // isHidden tests the panel's own flag, whereas isVisible would also depend on its parents
    // being on screen.
    EXPECT_FALSE(p.panelENG->isHidden());
    EXPECT_EQ(p.memoENG->toPlainText(),
              "01 - EFAC no generada: no hay líneas contables sin generar de documentos "
              "actualizados en el mes.");
    p.btn2Click();
    EXPECT_TRUE(p.editano->text().isEmpty());
    // An index of -1 is a combo box with nothing selected, so clearing really removes the month
    // and does not fall back to January.
    EXPECT_EQ(p.cbbMes->currentIndex(), -1);
}

// Log-in off: no user and no user linked to any location. The screen still offers the
// company's locations and writes the month; a run that writes nothing says so.
TEST_P(PantallasGeneracion, WithoutAUserEveryLocationIsOfferedAndAnEmptyRunIsNotASuccess)
{
    // SetUp made sure of this link, so it has to be deleted here, and the user code emptied as
    // well, to get a session with neither a user nor links.
    ejecutar("delete from usuarios_localidades");
    gs_usr_codigo.clear();
    prueba::insertarFila(c(), "facturas",
                         {{"cia_codigo", "01"},
                          {"loc_codigo", "01"},
                          {"tdo_codigo", "FC"},
                          {"fac_codigo", 2},
                          {"fac_fecha", QDate(2025, 3, 5)},
                          {"fac_estado", "A"}});
    int item = 0;
    // Two credits answer one debit: 8.56 + 1.54 = 10.10. Doubles hold these amounts only
    // approximately, yet the run has to take the entry as balanced and store a total of 10.10.
    for (const auto& [cuenta, debito, credito] : QList<std::tuple<QString, double, double>>{
             {"1101", 10.10, 0}, {"4101", 0, 8.56}, {"2101", 0, 1.54}})
        prueba::insertarFila(c(), "facturas_detalle_contable",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"tdo_codigo", "FC"},
                              {"fac_codigo", 2},
                              {"tdc_item", ++item},
                              {"tdc_fecha", QDate(2025, 3, 5)},
                              {"cat_codigo", cuenta},
                              {"tdc_debito", debito},
                              {"tdc_credito", credito},
                              {"tdc_estado", "A"}});

    auto& p = abrir<TFGeneracionEntradaDiarioComun>();
    ASSERT_GE(p.chklstlocalidad->count(), 1);
    EXPECT_EQ(p.chklstlocalidad->item(0)->data(Qt::UserRole).toString(), "01");
    p.editano->setText("2025");
    p.cbbMes->setCurrentIndex(2);

    // Nothing ticked: the missing choice is named and nothing is written.
    ui::guarded([&] { p.btn1Click(); });
    // Location and group are both missing at this point, and the location is the one named. Once
    // 01 is ticked, the next run gets as far as complaining about the group.
    EXPECT_EQ((*mensajes)->last(), kGeneracionComunSinLocalidad);
    marcar(p.chklstlocalidad, "01");
    ui::guarded([&] { p.btn1Click(); });
    EXPECT_EQ((*mensajes)->last(), kGeneracionComunSinModulo);
    EXPECT_EQ(contar("diario_general", "dig_indicador_auxiliar = 'S'"), 0);

    // A month with no lines for the groups ticked.
    p.cbbMes->setCurrentIndex(3);
    // Index 3 is April, while the seeded lines are dated 5 March, so the choices are now complete
    // but match nothing.
    marcar(p.chklstModulo, "7");
    ui::guarded([&] { p.btn1Click(); });
    EXPECT_EQ((*mensajes)->last(), kGeneracionComunSinRegistros);
    EXPECT_EQ(contar("diario_general", "dig_indicador_auxiliar = 'S'"), 0);

    // Back to March with the earlier ticks still in place. The run succeeds, which shows that the
    // refused and empty runs before it left the lines free.
    p.cbbMes->setCurrentIndex(2);
    ui::guarded([&] { p.btn1Click(); });
    EXPECT_EQ((*mensajes)->last(), kGeneracionComunTerminada);
    EXPECT_EQ(p.editdebito->text(), "10.10");
    EXPECT_EQ(contar("diario_general", "cdi_codigo = 'EFAC' and dig_total_debito = 10.10"), 1);
}

// Leaving the type field is enough to have "FC" refused; no search is needed. The handler is
// called without ui::guarded, so the refusal has to arrive as a message and not as an exception
// escaping from the handler.
TEST_P(PantallasGeneracion, TheReturnsScreenRefusesATypeThatIsNotAReturn)
{
    auto& p = abrir<TfFacEntradaDiarioDevoluciones>();
    EXPECT_EQ(p.windowTitle(), "Entrada de Diario Devoluciones Ventas");
    p.edittdo_codigo->setText("FC");
    p.edittdo_codigoExit();
    EXPECT_EQ((*mensajes)->last(), kTipoNoDevolucionGeneracion);
}

// A month the location closed with the monthly close: every generation screen refuses it as the
// period is left, and Generar refuses a grid found before the close, its lines left free.
TEST_P(PantallasGeneracion, TheGenerationScreensRefuseAMonthTheLocationClosed)
{
    prueba::insertarFila(c(), "transacciones_inv",
                         {{"cia_codigo", "01"},
                          {"loc_codigo", "01"},
                          {"tdo_codigo", "EN"},
                          {"tri_codigo", 1},
                          {"tri_fecha", QDate(2025, 3, 5)},
                          {"tri_estado", "A"}});
    int item = 0;
    for (const auto& [cuenta, debito, credito] :
         QList<std::tuple<QString, double, double>>{{"1101", 1234.56, 0}, {"2101", 0, 1234.56}})
        prueba::insertarFila(c(), "transacciones_inv_contable",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"tdo_codigo", "EN"},
                              {"tri_codigo", 1},
                              {"tdc_item", ++item},
                              {"tdc_fecha", QDate(2025, 3, 5)},
                              {"cat_codigo", cuenta},
                              {"tdc_debito", debito},
                              {"tdc_credito", credito},
                              {"tdc_estado", "A"}});
    // This form lives on the stack and is never shown. Its handlers work without a visible window,
    // and it is destroyed at the end of the test body, before TearDown, so pantalla stays unused.
    TFProEntradaDiario inventario;
    inventario.editPFI_ANO->setText("2025");
    inventario.editPER_NUMERO->setText("3");
    inventario.editCDI_CODIGO->setText("DG");
    // Leaving the period field is what checks the period and enables the search button; setting
    // the text alone does not run that check.
    inventario.editPER_NUMEROExit();
    ASSERT_TRUE(inventario.btnBuscar->isEnabled());
    // These steps are asserted because the refusal below proves something only if a grid was
    // really found and saved while the month was still open.
    ASSERT_TRUE(ui::guarded([&] { inventario.btnBuscarClick(); }));
    ASSERT_TRUE(ui::guarded([&] { inventario.btnGrabarClick(); }));
    ASSERT_TRUE(inventario.btnGenerar->isEnabled());

    // The month is closed after the search and save, so the check made on leaving the period is
    // out of date. Generar therefore has to look at the period again by itself.
    cerrarHastaMarzo("01");
    (*mensajes)->setFallback(true);
    EXPECT_FALSE(ui::guarded([&] { inventario.btnGenerarClick(); }));
    EXPECT_EQ((*mensajes)->last(), kPeriodoCerradoGeneracion);
    // Both lines, the debit and the credit of 1,234.56, are still in state 'A' and can be
    // generated if the month is reopened.
    EXPECT_EQ(contar("transacciones_inv_contable", "tdc_estado = 'A'"), 2);
    EXPECT_EQ(contar("diario_general"), 1);  // the month's entry posted before the close

    TfFacEntradaDiarioDevoluciones devoluciones;
    TFAcfProEntradaDiario depreciacion;
    // The three forms share the base TFormaGeneracionEntrada, so one loop can drive them through
    // the same fields. The inventory form is used again in the state the refused run left it in.
    for (auto [p, nombre] :
         {std::pair<TFormaGeneracionEntrada*, const char*>{&inventario, "inventory"},
          {&devoluciones, "returns"},
          {&depreciacion, "depreciation"}}) {
        SCOPED_TRACE(nombre);
        p->editPFI_ANO->setText("2025");
        p->editPER_NUMERO->setText("3");
        (*mensajes)->clear();
        // The recorder was emptied just before, since the refused Generar had already left this
        // same text and would have let the check pass without a new refusal.
        p->editPER_NUMEROExit();
        EXPECT_EQ((*mensajes)->last(), kPeriodoCerradoGeneracion);
        EXPECT_FALSE(p->btnBuscar->isEnabled());
        // April is open. The button has to come back, so a refusal lasts only until a valid period
        // is entered.
        p->editPER_NUMERO->setText("4");
        p->editPER_NUMEROExit();
        EXPECT_TRUE(p->btnBuscar->isEnabled());
    }

    // The bank screen is checked apart from the loop because its fields have other names. Here the
    // refusal also makes ui::guarded return false.
    TFEntradaCheques bancos;
    bancos.editPfi_ano->setText("2025");
    bancos.editper_numero->setText("3");
    EXPECT_FALSE(ui::guarded([&] { bancos.editPER_NUMEROExit(); }));
    EXPECT_EQ((*mensajes)->last(), kPeriodoCerradoGeneracion);
    EXPECT_FALSE(bancos.btnBuscar->isEnabled());
    bancos.editper_numero->setText("4");
    EXPECT_TRUE(ui::guarded([&] { bancos.editPER_NUMEROExit(); }));
    EXPECT_TRUE(bancos.btnBuscar->isEnabled());
}

// The generation screens show their failure text for lines that do not balance and never
// report success; nothing is written and the lines stay free.
TEST_P(PantallasGeneracion, AnUnbalancedSelectionShowsTheFailureAndWritesNothing)
{
    // The prefix builds the column names of both document tables, for example "fac" + "_codigo"
    // and "tri" + "_codigo", so the same code seeds an invoice and a stock transaction.
    for (const auto& [tabla, pre, contable] :
         {std::tuple<QString, QString, QString>{"facturas", "fac", "facturas_detalle_contable"},
          {"transacciones_inv", "tri", "transacciones_inv_contable"}}) {
        prueba::insertarFila(c(), tabla,
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"},
                              {"tdo_codigo", pre == "fac" ? "FT" : "EN"}, {pre + "_codigo", 1},
                              {pre + "_fecha", QDate(2025, 3, 5)}, {pre + "_estado", "A"}});
        int item = 0;
        // 25.00 against 24.99 leaves a difference of 0.01, the smallest that whole cents can show.
        for (const auto& [cuenta, debito, credito] :
             QList<std::tuple<QString, double, double>>{{"1101", 25.00, 0}, {"4101", 0, 24.99}})
            prueba::insertarFila(c(), contable,
                                 {{"cia_codigo", "01"}, {"loc_codigo", "01"},
                                  {"tdo_codigo", pre == "fac" ? "FT" : "EN"},
                                  {pre + "_codigo", 1}, {"tdc_item", ++item},
                                  {"tdc_fecha", QDate(2025, 3, 5)}, {"cat_codigo", cuenta},
                                  {"tdc_debito", debito}, {"tdc_credito", credito},
                                  {"tdc_estado", "A"}});
    }
    TFFacProEntradaDiario facturas;
    TFProEntradaDiario inventario;
    // The same fault is worded differently by the two screens: invoices add the difference, 0.01,
    // to the text, while inventory gives a general message without the amount.
    for (const auto& [p, fallo] :
         {std::pair<TFormaGeneracionEntrada*, QString>{
              &facturas, "Proceso cancelado debido al siguiente error: " + kNoBalanceada + "0.01"},
          {&inventario, "Error generando entrada de diario. Por favor verifique."}}) {
        SCOPED_TRACE(fallo.toStdString());
        p->editPFI_ANO->setText("2025");
        p->editPER_NUMERO->setText("3");
        p->editCDI_CODIGO->setText("DG");
        p->editPER_NUMEROExit();
        // Searching and saving accept the unbalanced lines; the balance is checked when the entry
        // is generated, so both steps have to succeed first.
        ASSERT_TRUE(ui::guarded([&] { p->btnBuscarClick(); }));
        ASSERT_TRUE(ui::guarded([&] { p->btnGrabarClick(); }));
        (*mensajes)->setFallback(true);
        (*mensajes)->clear();
        ui::guarded([&] { p->btnGenerarClick(); });
        EXPECT_EQ((*mensajes)->last(), fallo);
        EXPECT_FALSE((*mensajes)->contains("Satisfactoriamente"));
        // The button goes off after the failure, so the same grid cannot be sent again straight
        // away.
        EXPECT_FALSE(p->btnGenerar->isEnabled());
    }
    // Header and detail are counted separately, because an entry abandoned halfway could leave
    // rows in just one of the two tables.
    EXPECT_EQ(contar("diario_general"), 0);
    EXPECT_EQ(contar("diario_general_detalle"), 0);
    EXPECT_EQ(contar("facturas_detalle_contable", "tdc_estado = 'A'"), 2);
    EXPECT_EQ(contar("transacciones_inv_contable", "tdc_estado = 'A'"), 2);
}

}  // namespace
