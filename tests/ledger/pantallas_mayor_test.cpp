/*
 * Exercises the general ledger's screens from the user's side: entering, importing, annulling,
 * posting, reversing and recalculating entries, closing and reopening periods, and keeping the
 * account, journal code and period tables. Tests fill in widgets, call the handlers and then check
 * labels, messages and stored rows. Entry states mark the progress: 'P' saved, 'M' posted, 'N'
 * annulled. Confirmations are answered from a queue on the message recorder, so the answers have
 * to be queued before the handler that asks for them runs.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include "core/context/globals.h"
#include "core/screens/ventanas.h"
#include "ledger/diario.h"
#include "ledger/mayor_fixture.h"
#include "ledger/mayorizacion.h"
#include "ledger/screens/udefinicionesmayor.h"
#include "ledger/screens/uimportarentradasdiario.h"
#include "ledger/screens/uprocierres.h"
#include "ledger/screens/uproentradasdiario.h"
#include "ledger/screens/upromayorizacion.h"
#include "platform/db/tabledataset.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/stringgrid.h"

namespace {

// Besides holding the open screen, this fixture registers the windows by class name and can fill
// the entry grid that several screens share.
class PantallasMayor : public prueba::Mayor {
  protected:
    void SetUp() override
    {
        Mayor::SetUp();
        // CrearVentana builds a screen from its class name, as the recalculation and reopening
        // test does, so the names have to be registered first.
        registrarVentanas();
    }
    void TearDown() override
    {
        if (pantalla) {
            pantalla->close();
            delete pantalla;
        }
        // Carries out pending deleteLater calls, which would otherwise wait for an event loop that
        // never runs, before the base fixture goes away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Mayor::TearDown();
    }
    // The new screen goes into pantalla so that TearDown closes and deletes it. Events are
    // processed once so that the form has finished showing before the test uses it.
    template <class T>
    T& abrir()
    {
        auto* w = new T;
        pantalla = w;
        w->show();
        QApplication::processEvents();
        return *w;
    }
    // Fills the grid's rows: account, cost centre, debit, credit.
    static void lineas(TFormaEntradaDiario& p, const QList<QStringList>& filas)
    {
        p.sgDetalle->reset(0);
        // One row more than the data leaves a blank line at the end, so every save made through
        // this helper also has to cope with an empty row.
        p.sgDetalle->setRowCount(static_cast<int>(filas.size()) + 1);
        for (int r = 0; r < filas.size(); ++r) {
            // Rows count from 0. Column 2 is skipped because it holds the account's description,
            // which the screen fills in; the amounts are passed as text, with or without thousands
            // separators.
            p.sgDetalle->setCells(1, r, filas[r][0]);
            p.sgDetalle->setCells(3, r, filas[r][1]);
            p.sgDetalle->setCells(4, r, filas[r][2]);
            p.sgDetalle->setCells(5, r, filas[r][3]);
        }
        // The cells were set from code and not typed, so the totals are asked for explicitly
        // before the test reads the labels.
        p.calculartotales();
    }
    QPointer<QWidget> pantalla;
};
QUIMBO_EN_MOTORES(PantallasMayor);

// Follows one entry through its life on the screen: refused while off by a cent, saved as number
// 1, then shown again as posted and locked against saving.
TEST_P(PantallasMayor, EntryScreenSavesReloadsAndLocksPostedEntries)
{
    auto& p = abrir<TFProEntradasDiario>();
    // The code is typed in lower case and still finds the journal stored as "DG".
    p.editCdi_codigo->setText("dg");
    p.editCdi_codigoExit();
    EXPECT_EQ(p.editCodigodiario->text(), "DIARIO");
    p.editDig_fecha->setDate(QDate(2025, 3, 15));
    p.editdig_concepto->setText("COBRO");
    // "1,000.00" against "999.99" also shows that the thousands separator is understood: the
    // reported difference is 0.01.
    lineas(p, {{"1101", "", "1,000.00", ""}, {"4101", "", "", "999.99"}});
    EXPECT_EQ(p.lbldig_debito->text(), "1,000.00");
    ui::guarded([&] { p.btnGrabarClick(); });
    EXPECT_EQ((*mensajes)->last(), kNoBalanceada + "0.01");
    EXPECT_EQ(contar("diario_general"), 0);

    // Only the cell changes and calculartotales is not called, yet the save has to work with the
    // new credit of 1000.
    p.sgDetalle->setCells(5, 1, "1000");
    ui::guarded([&] { p.btnGrabarClick(); });
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
    // The number given by the save is written back to the screen, which the reload further down
    // relies on.
    EXPECT_EQ(p.editDig_codigo->text(), "1");
    EXPECT_EQ(contar("diario_general_detalle", "dgd_estado = 'P'"), 2);

    // A closed period is refused on leaving the date and on saving.
    p.btnLimpiarClick();
    EXPECT_TRUE(p.editDig_codigo->text().isEmpty());
    ejecutar("update periodo_fiscal_localidad set dpf_estado = 'C' where dpf_codigo = 2");
    p.editCdi_codigo->setText("DG");
    p.editDig_fecha->setDate(QDate(2025, 2, 3));
    // This handler reports a refusal by returning false, so it needs no ui::guarded around it.
    // February was closed just above, directly in the table.
    EXPECT_FALSE(p.editDig_fechaExit());
    EXPECT_EQ((*mensajes)->last(), kPeriodoCerrado);

    // Posted: shown, but "Grabar" disabled until "Limpiar".
    ejecutar("update diario_general set dig_estado = 'M'");
    // The entry was marked 'M' by hand, without going through posting. The lock therefore depends
    // on the stored state alone.
    p.editDig_codigo->setText("1");
    p.editDig_codigoExit();
    EXPECT_EQ((*mensajes)->last(), kEntradaMayorizada);
    EXPECT_FALSE(p.btnGrabar->isEnabled());
    EXPECT_EQ(p.sgDetalle->cells(1, 1), "4101");
    // The description is not part of what the test typed; it comes from the chart of accounts when
    // the entry is loaded.
    EXPECT_EQ(p.sgDetalle->cells(2, 1), "CTA 4101");
    EXPECT_EQ(p.sgDetalle->cells(5, 1), "1,000.00");
    p.btnLimpiarClick();
    // Clearing has to lift the lock, or the screen could not be used for a new entry after looking
    // at a posted one.
    EXPECT_TRUE(p.btnGrabar->isEnabled());

    // Only entry 1 exists, so 8 has to give a "not found" message.
    p.editDig_codigo->setText("8");
    p.editDig_codigoExit();
    EXPECT_EQ((*mensajes)->last(), kEntradaNoEncontrada);
}

// The import screen contains the ordinary entry editor but hides the entry number. The number is
// still kept in the hidden field, and that is how a second save changes entry 1 and does not
// create entry 2.
TEST_P(PantallasMayor, ImportScreenCarriesTheEntryEditor)
{
    auto& p = abrir<Tfimportarentradasdiario>();
    EXPECT_FALSE(p.editDig_codigo->isVisible());
    // The label is looked for by its text among all the labels, since hiding the field while its
    // caption stayed visible would leave a stray word on the form.
    for (QLabel* rotulo : p.findChildren<QLabel*>())
        EXPECT_FALSE(rotulo->isVisible() && rotulo->text() == QStringLiteral("Número"));
    EXPECT_TRUE(p.sg1->isVisible());
    p.editCdi_codigo->setText("DG");
    p.editCdi_codigoExit();
    p.editDig_fecha->setDate(QDate(2025, 3, 15));
    p.editdig_concepto->setText("MANUAL");
    // The helper takes a TFormaEntradaDiario, so the import screen is filled through the same base
    // type as the entry screen.
    lineas(p, {{"1101", "", "250", ""}, {"4101", "", "", "250"}});
    ui::guarded([&] { p.btnGrabarClick(); });
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
    EXPECT_EQ(p.editDig_codigo->text(), "1");
    // A second save changes the same entry.
    p.sgDetalle->setCells(4, 0, "300");
    // Debit and credit are raised together to 300 so the entry stays balanced and the save is not
    // refused for another reason.
    p.sgDetalle->setCells(5, 1, "300");
    p.calculartotales();
    ui::guarded([&] { p.btnGrabarClick(); });
    EXPECT_EQ(p.editDig_codigo->text(), "1");
    // One header with a total of 300 proves an update: a second insert would give two rows, and a
    // save without effect would leave 250.
    EXPECT_EQ(contar("diario_general"), 1);
    EXPECT_EQ(contar("diario_general", "dig_total_debito = 300"), 1);
    // The editor's "Limpiar" forgets the entry; the import's own is apart.
    p.btnLimpiarClick();
    EXPECT_TRUE(p.editDig_codigo->text().isEmpty());
    EXPECT_EQ(p.lbldig_debito->text(), "0.00");
    EXPECT_TRUE(p.btnImportar->isEnabled());
}

// Uses enterText, which applies the checks made when a user types into a cell and returns false
// when the value is refused. The lineas helper writes with setCells instead, so the refusals need
// this test of their own.
TEST_P(PantallasMayor, GridRefusesGeneralAccountsAndUnknownCostCentres)
{
    auto& p = abrir<TFProEntradasDiario>();
    p.sgDetalle->setRowCount(2);
    // Account 11 is a general account with others below it, so it cannot take movements; 1101 is a
    // detail account and is accepted.
    EXPECT_FALSE(p.sgDetalle->enterText(1, 0, "11"));
    EXPECT_EQ((*mensajes)->last(), kCuentaNoDetalleDiario);
    EXPECT_TRUE(p.sgDetalle->enterText(1, 0, "1101"));
    EXPECT_EQ(p.sgDetalle->cells(2, 0), "CTA 1101");
    EXPECT_FALSE(p.sgDetalle->enterText(3, 0, "zz"));
    EXPECT_EQ((*mensajes)->last(), kCentroNoEncontrado);
    // A typed amount is reformatted, 1500.5 becoming 1,500.50, and the debit total follows without
    // a call to calculartotales.
    EXPECT_TRUE(p.sgDetalle->enterText(4, 0, "1500.5"));
    EXPECT_EQ(p.sgDetalle->cells(4, 0), "1,500.50");
    EXPECT_EQ(p.lbldig_debito->text(), "1,500.50");
}

// Annulling asks two questions and both must be answered yes. The first run answers yes and then
// no and must leave the entry at 'P'; the second answers yes twice and ends at 'N'.
TEST_P(PantallasMayor, AnnulmentScreenAsksTwiceThenAnnuls)
{
    EntradaDiario e;
    e.cdi_codigo = "DG";
    e.fecha = QDate(2025, 3, 2);
    e.lineas = {{.cat_codigo = "1101", .debito = 5}, {.cat_codigo = "4101", .credito = 5}};
    // The entry is saved through the ledger function, not a screen, so this test does not depend
    // on the entry form.
    GrabarEntradaDiario(c(), e);

    auto& p = abrir<TFProAnularEntradaDiario>();
    p.editCdi_codigo->setText("DG");
    p.editDig_codigo->setText("1");
    p.editDig_codigoExit();
    EXPECT_EQ(p.lbldig_credito->text(), "5.00");
    (*mensajes)->answer(true);
    (*mensajes)->answer(false);
    // The two answers queued above are used up by this run, which is why two more are queued
    // before the next one.
    ui::guarded([&] { p.btnAnularClick(); });
    EXPECT_EQ((*mensajes)->last(), "Proceso Cancelado.");
    EXPECT_EQ(estado("DG", 1), "P");
    (*mensajes)->answer(true);
    (*mensajes)->answer(true);
    ui::guarded([&] { p.btnAnularClick(); });
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
    EXPECT_EQ(estado("DG", 1), "N");
}

// Posts an entry from the screen, then takes it back from the reversal screen, so its state goes
// from 'P' to 'M' and to 'P' again.
TEST_P(PantallasMayor, PostingScreenTakesThePeriodsDatesAndPosts)
{
    EntradaDiario e;
    e.cdi_codigo = "DG";
    e.fecha = QDate(2025, 3, 2);
    e.lineas = {{.cat_codigo = "1101", .debito = 5}, {.cat_codigo = "4101", .credito = 5}};
    GrabarEntradaDiario(c(), e);

    auto& p = abrir<TFProMayorisarEntradasDiario>();
    ui::guarded([&] { p.BtnProcesarClick(); });
    EXPECT_EQ((*mensajes)->last(), "Debe especificar un año.");
    p.editpfi_ano->setText("2025");
    p.editdpf_codigo->setText("3");
    // Leaving the period field fills in the dates of that period. For period 3 the end date is 31
    // March, which covers the entry of 2 March.
    p.editdpf_codigoExit();
    EXPECT_EQ(p.editdig_fechah->date(), QDate(2025, 3, 31));
    (*mensajes)->answer(true);
    (*mensajes)->answer(true);
    ui::guarded([&] { p.BtnProcesarClick(); });
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
    EXPECT_EQ(estado("DG", 1), "M");
    // Done: the gauge stands full under the message, until "Limpiar".
    EXPECT_GT(p.Gauge1->maximum(), 0);
    // Being full means value equal to maximum. The check above that the maximum is greater than
    // zero matters, because an untouched gauge at 0 of 0 would also pass this one.
    EXPECT_EQ(p.Gauge1->value(), p.Gauge1->maximum());
    p.btnLimpiarClick();
    EXPECT_EQ(p.Gauge1->value(), 0);

    auto& d = abrir<TFProDesMayorisarEntradasDiario>();
    d.editCdi_codigo->setText("DG");
    d.editDig_codigod->setText("1");
    (*mensajes)->answer(true);
    (*mensajes)->answer(true);
    ui::guarded([&] { d.BtnProcesarClick(); });
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
    EXPECT_EQ(estado("DG", 1), "P");
    EXPECT_GT(d.Gauge1->maximum(), 0);
    EXPECT_EQ(d.Gauge1->value(), d.Gauge1->maximum());
}

// The monthly close checks its period when the field is left, while the yearly close checks its
// parameters as soon as it opens.
TEST_P(PantallasMayor, CloseScreensCheckTheirPeriodAndParameters)
{
    auto& m = abrir<TFProCierrePeriodos>();
    EXPECT_TRUE(m.btnCerrar->isEnabled());
    m.editpfi_ano->setText("2025");
    m.editdpf_codigo->setText("12");
    // Period 12 is refused here and switches the close button off. Period 1 then switches it on
    // again, so the button follows the last period checked.
    m.editdpf_codigoExit();
    EXPECT_EQ((*mensajes)->last(), "Periodo no valido");
    EXPECT_FALSE(m.btnCerrar->isEnabled());
    m.editdpf_codigo->setText("1");
    m.editdpf_codigoExit();
    EXPECT_TRUE(m.btnCerrar->isEnabled());
    EXPECT_EQ(m.editfechafin->date(), QDate(2025, 1, 31));

    // The profit account is blanked before the yearly screen is created, because the check runs on
    // opening and the message is expected without any button being pressed.
    ejecutar("update parametros_con set cat_utilidad = ''");
    auto& a = abrir<TFProCierrePeriodoFiscal>();
    EXPECT_EQ((*mensajes)->last(), "Debe definir la cuenta de utilidad en Parametros.");
    EXPECT_FALSE(a.btnCerrar->isEnabled());
    EXPECT_EQ(gs_cdi_cierre, "");
}

// Runs two maintenance screens in turn. Recalculation has to repair a balance damaged on purpose,
// and reopening has to accept only a period that is closed.
TEST_P(PantallasMayor, RecalculationAndReopeningScreensAskTwiceAndDoTheirJob)
{
    EntradaDiario e;
    e.cdi_codigo = "DG";
    e.fecha = QDate(2025, 3, 2);
    e.lineas = {{.cat_codigo = "1101", .debito = 5}, {.cat_codigo = "4101", .credito = 5}};
    GrabarEntradaDiario(c(), e);
    CriterioMayorizacion k;
    k.fechaDesde = QDate(2025, 3, 1);
    k.fechaHasta = QDate(2025, 3, 31);
    MayorizarEntradas(c(), k);
    // The true debit of 1101 is 5. Setting it to 99 lets the test tell a cancelled run, which
    // leaves 99, from a completed one, which brings back 5.
    ejecutar("update acumulados_cuentas set acc_debito = 99 where cat_codigo = '1101'");

    // The screen is made from its registered name, and qobject_cast gives null if the name is
    // unknown or yields another class, so the assertion comes before its first use.
    auto* r = qobject_cast<Tfprorecalcularperiodo*>(CrearVentana("Tfprorecalcularperiodo"));
    ASSERT_TRUE(r);
    // abrir was not used, so the screen is stored by hand for TearDown to delete.
    pantalla = r;
    r->show();
    QApplication::processEvents();
    // Recalculation works on a whole period, so the fields that would narrow it to an entry or a
    // location are switched off.
    EXPECT_FALSE(r->editDig_codigod->isEnabled());
    EXPECT_FALSE(r->editloc_codigo->isEnabled());
    ui::guarded([&] { r->BtnProcesarClick(); });
    EXPECT_EQ((*mensajes)->last(), "Debe especificar un año.");
    r->editpfi_ano->setText("2025");
    r->editdpf_codigo->setText("3");
    r->editdpf_codigoExit();
    EXPECT_EQ(r->editdig_fechah->date(), QDate(2025, 3, 31));
    (*mensajes)->answer(false);
    // A single answer was queued: refusing the first question ends the run, so the second is not
    // asked.
    ui::guarded([&] { r->BtnProcesarClick(); });
    EXPECT_EQ((*mensajes)->last(), "Proceso Cancelado.");
    EXPECT_DOUBLE_EQ(acumulado("acumulados_cuentas", "1101", "acc_debito"), 99);
    (*mensajes)->answer(true);
    (*mensajes)->answer(true);
    ui::guarded([&] { r->BtnProcesarClick(); });
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
    EXPECT_DOUBLE_EQ(acumulado("acumulados_cuentas", "1101", "acc_debito"), 5);

    auto* a = qobject_cast<TFProAperturaPeriodo*>(CrearVentana("TFProAperturaPeriodo"));
    ASSERT_TRUE(a);
    a->show();
    QApplication::processEvents();
    EXPECT_FALSE(a->lbllocalidad->text().isEmpty());
    a->editpfi_ano->setText("2025");
    a->editdpf_codigo->setText("3");
    a->editdpf_codigoExit();
    // March is still open at this point, so there is nothing to reopen and the button stays off.
    EXPECT_EQ((*mensajes)->last(), "Este periodo no esta cerrado.");
    EXPECT_FALSE(a->BtnProcesar->isEnabled());
    ejecutar("update periodo_fiscal_localidad set dpf_estado = 'C' where dpf_codigo <= 3");
    // The typed period has not changed, but its stored state has. Leaving the field again reads
    // the table anew and enables the button.
    a->editdpf_codigoExit();
    EXPECT_TRUE(a->BtnProcesar->isEnabled());
    EXPECT_EQ(a->editDig_fechad->date(), QDate(2025, 3, 1));
    (*mensajes)->answer(true);
    (*mensajes)->answer(true);
    ui::guarded([&] { a->BtnProcesarClick(); });
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
    // Periods 1 to 3 were closed and reopening 3 leaves 1 and 2 as they were, hence two.
    EXPECT_EQ(contar("periodo_fiscal_localidad", "dpf_estado = 'C'"), 2);
    // pantalla still points to the recalculation screen, so this second one has to be closed and
    // deleted here.
    a->close();
    delete a;
}

// A new account gets its level and class from its control account, not from the user. The code can
// be typed while the record is new and becomes read-only once it is stored.
TEST_P(PantallasMayor, ChartOfAccountsTakesLevelAndClassFromTheControlAccount)
{
    auto& p = abrir<TFDefCatalogoCuentas>();
    db::TableDataset& t = *p.tblcatalogo_cuentas;
    t.append();
    EXPECT_FALSE(p.editCat_codigo->isReadOnly());
    t.setValue("cat_codigo", "110101");
    t.setValue("cat_descripcion", "CAJA CHICA");
    t.setValue("cat_tipo", "D");
    p.editCat_cuenta_control->setText("11");
    // Leaving the control account field does the work: with control 11 the new account gets level
    // 3, and the class selector is disabled so that the two cannot disagree.
    p.editCat_cuenta_controlExit();
    EXPECT_EQ(p.editCuentaControl->text(), "CTA 11");
    EXPECT_EQ(p.editCat_nivel->text(), "3");
    EXPECT_FALSE(p.rgCat_clase->isEnabled());
    t.post();
    EXPECT_TRUE(p.editCat_codigo->isReadOnly());
    // Read back with a separate query, so the values checked are those in the table and not those
    // held by the dataset.
    db::Query q(c());
    q.sql("select cat_nivel, cat_clase, cat_utiliza_centros from catalogo_cuentas")
        .sql(" where cat_codigo = '110101'")
        .open();
    EXPECT_EQ(q.integer("cat_nivel"), 3);
    EXPECT_EQ(q.str("cat_clase"), "1");
    EXPECT_EQ(q.str("cat_utiliza_centros"), "N");

    // A control account below the account itself would loop the posting chain.
    t.moveTo(0);
    // Looks for the row by code because its position depends on the accounts loaded; account 1 is
    // at the top of the branch that holds 11 and 110101.
    for (int i = 0; i < t.count(); ++i)
        if (t.valueAt(i, "cat_codigo").toString() == "1") t.moveTo(i);
    t.edit();
    // This would close a ring: 110101 is controlled by 11, which lies under 1, and 1 would in turn
    // be controlled by 110101.
    t.setValue("cat_cuenta_control", "110101");
    EXPECT_THROW(t.post(), db::Error);
    // The refused record is still being edited, so the change is dropped explicitly before the
    // screen is closed.
    t.cancel();
}

TEST_P(PantallasMayor, JournalCodeCountersAndLocationPeriodsAreKeptOnTheirScreens)
{
    auto& p = abrir<TFDefCodigosDiario>();
    db::TableDataset& cod = *p.tblcodigos_diario;
    // The location rows belong to the journal code under the cursor, so the cursor has to be on DG
    // before a row is appended.
    for (int i = 0; i < cod.count(); ++i)
        if (cod.valueAt(i, "cdi_codigo").toString() == "DG") cod.moveTo(i);
    db::TableDataset& loc = *p.tblcodigos_diario_localidad;
    loc.append();
    loc.setValue("loc_codigo", "99");
    // Location 99 does not exist. The refused row stays open for editing, so the lines below
    // correct it and post it without another append.
    EXPECT_THROW(loc.post(), db::Error);
    loc.setValue("loc_codigo", "01");
    loc.setValue("cdl_secuencia", 40);
    loc.post();
    // Neither the journal code nor the description was set on the new row; both have to be filled
    // in when it is posted.
    EXPECT_EQ(contar("codigos_diario_localidad", "cdi_codigo = 'DG' and loc_descripcion is not null"), 1);
    EntradaDiario e;
    e.cdi_codigo = "DG";
    e.fecha = QDate(2025, 3, 2);
    e.lineas = {{.cat_codigo = "1101", .debito = 5}, {.cat_codigo = "4101", .credito = 5}};
    // The counter holds the last number used, so after 40 the next entry of DG at this location is
    // 41.
    EXPECT_EQ(GrabarEntradaDiario(c(), e), 41);

    // A period typed on the locations tab belongs to the current location only.
    auto& per = abrir<TFSisPeriodos>();
    per.PageControl1->setCurrentIndex(2);
    db::TableDataset& pl = *per.tblperiodo_fiscal_localidad;
    pl.append();
    pl.setValue("pfi_ano", 2026);
    pl.setValue("dpf_codigo", 1);
    pl.setValue("dpf_fecha_inicio", QDate(2026, 1, 1));
    pl.setValue("dpf_fecha_fin", QDate(2026, 1, 31));
    pl.post();
    // Location, calendar number, state and profit were not typed. The condition checks that
    // posting the row filled them in for the current location.
    EXPECT_EQ(contar("periodo_fiscal_localidad", "pfi_ano = 2026 and loc_codigo = '01'"
                                                 " and pfi_codigo = 1 and dpf_estado = 'A'"
                                                 " and dpf_utilidad = 0"),
              1);
}

}  // namespace
