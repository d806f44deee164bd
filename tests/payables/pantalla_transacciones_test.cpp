/*
 * Drives the window that registers payable transactions the way a user would and checks its
 * fields, grids, messages, stored rows and printed reports. Setting an edit's text does not run
 * its checks, so escribir sets it and then calls the field's exit handler. Order matters: the
 * type, supplier and date come before the net, since leaving the net proposes the tax and the
 * accounting lines from them. A second fixture, without a window, checks the accounting summary at
 * the foot of the printed document.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QFileInfo>

#include "core/menu/menu.h"
#include "core/screens/ventanas.h"
#include "payables/posteotransaccionescxp.h"
#include "payables/screens/griddetallecontable.h"
#include "payables/screens/ucxpproregistrartransacciones.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"
#include "fixture_transacciones.h"

namespace {

using T = TFCxpProRegistrarTransacciones;

// The screen over the payable types of the fixture, shown and active; what it prints is kept.
class PantallaTransaccionesCxp : public prueba::BaseTransaccionesCxp {
  protected:
    void SetUp() override
    {
        // The base goes first, because the steps that follow already use its connection.
        BaseTransaccionesCxp::SetUp();
        registrarVentanas();
        // A global that an earlier test may have left pointing at its own window.
        gs_forma_activa.clear();
        prueba::siFalta(c(), "monedas", {{"mon_codigo", "US$"}}, {{"mon_descripcion", "DOLAR"}});
        // Dated 2020 so that both rates are in force for the 2026 dates used here: 1 for pesos and
        // 58 for dollars.
        for (const auto& [mon, tasa] : {std::pair<QString, double>{"RD$", 1}, {"US$", 58}})
            prueba::insertarFila(c(), "monedas_conversion",
                                 {{"mon_codigo", mon}, {"mon_codigo_base", "RD$"},
                                  {"fecha", QDate(2020, 1, 1)}, {"mon_tasa", tasa},
                                  {"mon_operador", "*"}});
        p = new T;
        // Each print overwrites impreso, textos and pdf, so a check always speaks of the last
        // report printed.
        p->presentar = [this](report::Report& r) {
            impreso = r.name();
            const report::Document d = r.generate(report::Device::Pdf);
            textos.clear();
            for (int i = 0; i < d.pageCount(); ++i) textos += d.texts(i);
            QTemporaryDir dir;
            // Besides its texts the report goes to a real file, and pdf is true only if that file
            // has some content. The temporary folder is deleted when the callback returns.
            r.exportPdf(dir.filePath("x.pdf"));
            pdf = QFileInfo(dir.filePath("x.pdf")).size() > 0;
        };
        p->show();
        // Key events and focus need an active window; processEvents lets the pending show and
        // activation finish before the test starts.
        QApplication::setActiveWindow(p);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The window goes before the base is torn down, the reverse of SetUp, and its exit
        // handlers go before the window, so that none runs while it is being destroyed.
        ui::dropExitHandlers(p);
        delete p;
        BaseTransaccionesCxp::TearDown();
    }
    // Types a value and leaves the edit, as the user does.
    void escribir(QLineEdit* e, const QString& texto, const std::function<void()>& salida)
    {
        e->setText(texto);
        ui::guarded(salida);
    }
    // The header of a new document of the type for S1.
    void cabecera(const QString& tdo, const QString& neto)
    {
        escribir(p->edittdo_codigo, tdo, [&] { p->edittdo_codigoExit(); });
        escribir(p->editsup_codigo, "S1", [&] { p->editsup_codigoExit(); });
        p->editcxp_fecha->setDate(QDate(2026, 3, 5));
        // Emptied so that leaving the date works the due date out again: 5 March 2026 gives
        // 04/04/2026 for a charge, 30 days later.
        p->editcxp_fecha_vence->clear();
        ui::guarded([&] { p->editcxp_fechaExit(); });
        p->editcxp_referencia->setText("F-100");
        // Comes last: the proposal made on leaving the net uses the type, supplier and date
        // already typed.
        escribir(p->editNetoAplicar, neto, [&] { p->editNetoAplicarExit(); });
    }
    T* p = nullptr;
    QString impreso;
    QStringList textos;
    bool pdf = false;
};
QUIMBO_EN_MOTORES(PantallaTransaccionesCxp);

TEST_P(PantallaTransaccionesCxp, SeAbreDesdeSuMenu)
{
    bool enMenu = false;
    for (const menu::Item& i : menu::Items())
        if (i.clase && QString::fromLatin1(i.clase) == "TFCxpProRegistrarTransacciones") enMenu = true;
    EXPECT_TRUE(enMenu);
    // The company's own currency opens at rate 1 with no rate stored for it.
    ejecutar("delete from monedas_conversion where mon_codigo = 'RD$'");
    (*mensajes)->clear();
    // A second window is needed, because the one from SetUp was opened while the rate was still
    // stored.
    std::unique_ptr<ui::ChildWindow> w(CrearVentana("TFCxpProRegistrarTransacciones"));
    auto* t = dynamic_cast<T*>(w.get());
    ASSERT_TRUE(t);
    EXPECT_EQ(w->windowTitle(), "Registro de Transacciones");
    EXPECT_EQ(t->editmon_codigo->text(), "RD$");
    EXPECT_EQ(t->editmon_tasa->text(), "1.0000");
    EXPECT_EQ((*mensajes)->texts(), QStringList());
    // The window is destroyed on return, so its exit handlers have to go first.
    ui::dropExitHandlers(w.get());
}

// A charge typed and saved, then a credit note applied to it; both posted on save and printed.
TEST_P(PantallaTransaccionesCxp, CargoYNotaDeCreditoAplicadaConImpresion)
{
    // Marks S1 as informal; the tax withheld below then equals the whole tax, 180.00.
    ejecutar("update suplidores set sup_ind_informal = 'S' where sup_codigo = 'S1'");
    ejecutar("update tipos_documentos set tdo_autorizar = 'S' where tdo_codigo in ('CG', 'NC')");
    cabecera("CG", "1180");
    // A charge is applied to no other document, so the application grid is off and the due date is
    // open. The note further down turns both around.
    EXPECT_FALSE(p->sgDetalle->isEnabled());
    EXPECT_FALSE(p->editcxp_fecha_vence->isReadOnly());
    EXPECT_EQ(p->editcxp_fecha_vence->text(), "04/04/2026");
    // The net includes tax at 18%: 1,180 / 1.18 = 1,000, which leaves 180.
    EXPECT_EQ(p->editcxp_itbis->text(), "180.00");
    EXPECT_EQ(p->editcxp_itbis_retenido->text(), "180.00");
    EXPECT_EQ(p->editaplicado->text(), "1,180.00");
    auto* g = p->detalleContable->sgDetalleContable;
    EXPECT_EQ(g->cells(0, 0) + g->cells(0, 1) + g->cells(0, 2), "EIS");
    EXPECT_EQ(g->cells(1, 0), "CUENTA E");
    EXPECT_EQ(g->cells(3, 0), "1,000.00");
    EXPECT_EQ(p->detalleContable->lblDebito->text(), "1,180.00");
    // Leaving the net again keeps the lines typed.
    g->setCells(3, 0, "999.00");
    ui::guarded([&] { p->editNetoAplicarExit(); });
    EXPECT_EQ(g->cells(3, 0), "999.00");
    // Put back, because 999.00 + 180.00 of debit would not balance against the 1,180.00 of credit
    // and the save would be refused.
    g->setCells(3, 0, "1,000.00");

    (*mensajes)->clear();
    p->btnGrabar->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
    EXPECT_EQ(p->editcxp_codigo->text(), "1");
    // The button goes off after the save, so a second click does nothing; the next document is
    // begun with btnLimpiarClick.
    EXPECT_FALSE(p->btnGrabar->isEnabled());
    EXPECT_EQ(estado("CG", 1), "A/");
    EXPECT_EQ(contar("transacciones_cxp", "tdo_codigo = 'CG' and cxp_balance = 1180"), 1);

    // The check box picks the accounting layout. Without it the layout depends on the document:
    // repDetalleArticulos for this charge, repDetalle for the note below.
    p->cbContable->setChecked(true);
    p->btnImprimirClick();
    EXPECT_EQ(impreso, "repContable");
    EXPECT_TRUE(pdf);
    EXPECT_TRUE(textos.contains("CUENTA I")) << textos.join("|").toStdString();
    EXPECT_TRUE(textos.contains("Revisado Por"));
    p->cbContable->setChecked(false);
    p->btnImprimirClick();
    EXPECT_EQ(impreso, "repDetalleArticulos");
    EXPECT_TRUE(textos.contains("Importe"));
    EXPECT_TRUE(textos.contains("1,180.00"));

    // The note, posted on save, applies 500.00 of the charge.
    p->btnLimpiarClick();
    cabecera("NC", "500");
    EXPECT_TRUE(p->sgDetalle->isEnabled());
    EXPECT_TRUE(p->editcxp_fecha_vence->isReadOnly());
    EXPECT_EQ(p->editaplicado->text(), "0.00");
    // Lists what the supplier has pending; the charge posted above is its first row.
    ui::guarded([&] { p->btnBalanceClick(); });
    ASSERT_TRUE(p->sgBalance->isVisibleTo(p));
    // The list sits under the lines, never over them.
    QApplication::processEvents();
    EXPECT_FALSE(p->sgBalance->geometry().intersects(p->sgDetalle->geometry()))
        << p->sgBalance->geometry().y() << " over " << p->sgDetalle->geometry().bottom();
    // A geometry is relative to the parent widget, so comparing the two rectangles means something
    // only while both grids share one parent.
    EXPECT_EQ(p->sgBalance->parentWidget(), p->sgDetalle->parentWidget());
    EXPECT_EQ(p->sgBalance->cells(T::cNumero, 0), "1");
    // Picking a row copies the document into the application line and hides the list.
    p->sgBalanceSeleccionar(0);
    EXPECT_FALSE(p->sgBalance->isVisibleTo(p));
    EXPECT_EQ(p->sgDetalle->cells(T::cReferencia, 0), "F-100");
    // enterText runs the cell's check, as typing does. 1,180 - 500 leaves 680 on the charge, and a
    // net of 500 with 500 applied leaves 0.00 to apply.
    EXPECT_TRUE(p->sgDetalle->enterText(T::cAplicado, 0, "500"));
    EXPECT_EQ(p->sgDetalle->cells(T::cBalance, 0), "680.00");
    EXPECT_EQ(p->editaplicado->text(), "500.00");
    EXPECT_EQ(p->editpendienteaplicar->text(), "0.00");

    (*mensajes)->clear();
    p->btnGrabar->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
    EXPECT_FALSE(p->btnGrabar->isEnabled());
    EXPECT_EQ(estado("NC", 1), "A/A");
    // The posting leaves in the table the same 680 that the grid had announced.
    EXPECT_DOUBLE_EQ(balance("CG", 1), 680);

    p->btnImprimirClick();
    EXPECT_EQ(impreso, "repDetalle");
    EXPECT_TRUE(textos.contains("Autorizado Por"));
    EXPECT_TRUE(textos.contains("500.00"));
}

// The application grid's cell checks, each keeping the cursor where it was.
TEST_P(PantallaTransaccionesCxp, ValidacionDeLineas)
{
    deudas(1);
    // Document 2 exists but belongs to S2, so a note for S1 must refuse it.
    prueba::deudaCxp(c(), {.cxp = 2, .sup = "S2"});
    cabecera("NC", "100");
    auto* s = p->sgDetalle;
    struct Caso {
        int col;
        QString texto;
        QString mensaje;
    };
    // 100.01 is one cent over the note's net of 100, even though the invoice has 150 pending: the
    // net is a limit of its own.
    const QList<Caso> casos = {
        {T::cTipo, "ZZ", "Documento no encontrado. Por favor verifique."},
        {T::cNumero, "2", "Transacción no definida para este Suplidor. Por favor verifique."},
        {T::cCuota, "01", "Cuota o pagaré no definida para este documento. Por favor verifique."},
        {T::cAplicado, "0", "Error !!! Monto aplicado no válido."},
        {T::cAplicado, "100.01", "Error !!! Monto aplicado no válido."},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.texto.toStdString());
        // setCells stores a value without checking it, so each case starts from a good line and
        // just the cell under test is wrong.
        s->setCells(T::cTipo, 0, "CO");
        s->setCells(T::cNumero, 0, "1");
        s->setCells(T::cCuota, 0, "");
        (*mensajes)->clear();
        EXPECT_FALSE(s->enterText(k.col, 0, k.texto));
        EXPECT_EQ((*mensajes)->last(), k.mensaje);
    }
    // The cells depend on one another from left to right: an amount needs a number, and a number
    // needs a type.
    s->setCells(T::cNumero, 0, "");
    EXPECT_FALSE(s->enterText(T::cAplicado, 0, "50"));
    EXPECT_EQ((*mensajes)->last(), "Debe especificar un numero.");
    s->setCells(T::cTipo, 0, "");
    EXPECT_FALSE(s->enterText(T::cNumero, 0, "1"));
    EXPECT_EQ((*mensajes)->last(), "Debe especificar un tipo.");
    s->setCells(T::cTipo, 0, "CO");
    EXPECT_TRUE(s->enterText(T::cNumero, 0, "1"));
    // Accepting the number brought the pending amount and the NCF from the invoice; applying 100
    // of the 150 then leaves 50.
    EXPECT_EQ(s->cells(T::cPendiente, 0), "150.00");
    EXPECT_EQ(s->cells(T::cNcf, 0), "NCF-1");
    EXPECT_TRUE(s->enterText(T::cAplicado, 0, "100"));
    EXPECT_EQ(s->cells(T::cBalance, 0), "50.00");
}

// The header's field checks and the accounting grid's cells.
TEST_P(PantallaTransaccionesCxp, CamposDeCabeceraYDetalleContable)
{
    // DC remains a known type but no longer affects payables, so this window must refuse it.
    ejecutar("update tipos_documentos set tdo_afecta_cxp = 'N' where tdo_codigo = 'DC'");
    (*mensajes)->clear();
    escribir(p->edittdo_codigo, "DC", [&] { p->edittdo_codigoExit(); });
    EXPECT_EQ((*mensajes)->last(), "Documento no válido. Por favor verifique.");
    escribir(p->editsup_codigo, "S9", [&] { p->editsup_codigoExit(); });
    EXPECT_EQ((*mensajes)->last(), "Suplidor no encontrado.");
    escribir(p->editcaj_codigo, "C9", [&] { p->editcaj_codigoExit(); });
    EXPECT_EQ((*mensajes)->last(), "Caja no encontrada.");
    // C1 exists but is closed now, which must give another message than C9, which does not exist.
    ejecutar("update caja set caj_estado = 'C'");
    escribir(p->editcaj_codigo, "C1", [&] { p->editcaj_codigoExit(); });
    EXPECT_EQ((*mensajes)->last(), "Esta caja no esta abierta.");
    p->editcxp_referencia->setText("A");
    // The characters are filtered as they are typed, so real key events are needed; setText sends
    // none. The quote and the backquote are dropped and the B between them stays.
    p->editcxp_referencia->setFocus();
    QTest::keyClicks(p->editcxp_referencia, "'B`");
    EXPECT_EQ(p->editcxp_referencia->text(), "AB");
    EXPECT_EQ((*mensajes)->last(), "Caracter no válido.");

    // This flag is what shows the reclassification tab, index 3, once the type is left.
    ejecutar("update tipos_documentos set tdo_ind_reclasificacion = 'S' where tdo_codigo = 'ND'");
    escribir(p->edittdo_codigo, "ND", [&] { p->edittdo_codigoExit(); });
    EXPECT_TRUE(p->pcDetalle->isTabVisible(3));
    p->editcxp_referencia->clear();
    escribir(p->editcantidadcuotas, "3", [&] { p->editcantidadcuotasExit(); });
    EXPECT_EQ((*mensajes)->last(), "Debe especificar un número de referencia.");
    p->editcxp_referencia->setText("F-7");
    // Set without running the exit handler: the split into instalments needs just the value.
    p->editNetoAplicar->setText("100.00");
    p->editcxp_fecha->setDate(QDate(2026, 3, 1));
    escribir(p->editcantidadcuotas, "3", [&] { p->editcantidadcuotasExit(); });
    EXPECT_EQ(p->sgreclasificacion->rowCount(), 3);
    // 100.00 / 3 rounds to 33.33, and 33.33 + 33.33 + 33.34 gives back exactly 100.00.
    EXPECT_EQ(p->sgreclasificacion->cells(4, 1), "33.33");
    EXPECT_EQ(p->sgreclasificacion->cells(4, 2), "33.34");  // the last takes the rest
    // 1 March plus 90 days, that is 30 for each of the three instalments.
    EXPECT_EQ(p->sgreclasificacion->cells(3, 2), "30/05/2026");

    auto* g = p->detalleContable->sgDetalleContable;
    // G is in the catalogue but takes no entries, and X is not there at all, so each has its own
    // message.
    for (auto [col, texto, mensaje] : QList<std::tuple<int, QString, QString>>{
             {0, "X", "Cuenta no encontrada en el catalogo."},
             {0, "G", "Esta Cuenta no es tipo detalle."},
             {2, "CC9", "Centro de costo no encontrado."}}) {
        (*mensajes)->clear();
        EXPECT_FALSE(g->enterText(col, 0, texto));
        EXPECT_EQ((*mensajes)->last(), mensaje);
        g->setCells(col, 0, "");
    }
    // A line carries a debit or a credit, not both: with 10 and 5 the cursor must not leave the
    // row.
    g->setCells(0, 0, "E");
    g->setCells(3, 0, "10");
    g->setCells(4, 0, "5");
    ASSERT_TRUE(g->setCurrent(4, 0));
    (*mensajes)->clear();
    g->pressEnter();
    EXPECT_EQ((*mensajes)->last(), "Error al especificar debito o credito");
    EXPECT_EQ(g->row(), 0);
    g->setCells(4, 0, "0");
    // With the credit at 0 the row is accepted: the cursor goes down and the debit total is worked
    // out again.
    g->pressEnter();
    EXPECT_EQ(g->row(), 1);
    EXPECT_EQ(p->detalleContable->lblDebito->text(), "10.00");
}

// A charge of 1,234.57 typed before its currency: the lines proposed in pesos follow the
// currency and rate typed after (72,509.38 to the supplier at 58.7325) while nobody changed
// them; lines the user changed are proposed again only when he says so.
TEST_P(PantallaTransaccionesCxp, LasLineasSiguenALaMonedaYLaTasa)
{
    cabecera("CG", "1234.57");
    auto* g = p->detalleContable->sgDetalleContable;
    // Finds the supplier's credit by its account S and not by a fixed row; an empty text means
    // that there is no such line.
    auto suplidor = [&] {
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->cells(0, r).trimmed() == "S") return g->cells(4, r);
        return QString();
    };
    EXPECT_EQ(suplidor(), "1,234.57");
    escribir(p->editmon_codigo, "US$", [&] { p->editmon_codigoExit(); });
    escribir(p->editmon_tasa, "58.7325", [&] { p->editmon_tasaExit(); });
    EXPECT_EQ(suplidor(), "72,509.38");
    EXPECT_EQ(p->detalleContable->lblCredito->text(), "72,509.38");

    // Changed by hand, then another rate: asked; No keeps the lines, Yes proposes them again.
    g->setCells(2, 0, "CC1");
    (*mensajes)->answer(false);
    // Even a cost centre, which alters no amount, counts as a change by the user. The answer is
    // set beforehand because the question comes up while the field is being left.
    escribir(p->editmon_tasa, "60", [&] { p->editmon_tasaExit(); });
    EXPECT_TRUE((*mensajes)->last().contains("¿Desea proponerlo de nuevo?"));
    EXPECT_EQ(suplidor(), "72,509.38");
    (*mensajes)->answer(true);
    // The rate was already 60, but the lines still stand at the old one, so leaving the field
    // proposes them again: 1,234.57 x 60 = 74,074.20.
    escribir(p->editmon_tasa, "60", [&] { p->editmon_tasaExit(); });
    EXPECT_EQ(suplidor(), "74,074.20");
    p->btnGrabarClick();
    EXPECT_EQ(contar("transacciones_cxp_det_contable", "cat_codigo = 'S' and tdc_credito = 74074.2"),
              1);
}

// A loaded document keeps its date and currency when the window is activated again; a number
// not stored leaves an empty header under it.
TEST_P(PantallaTransaccionesCxp, DocumentoCargadoConservaFechaYMoneda)
{
    TransaccionCxp t = cargo(500);
    t.mon_codigo = "US$";
    t.mon_tasa = 58;
    // Proposed at the document's own rate of 58; at another one the save would refuse the
    // supplier's line.
    t.contables = ProponerContablesCxp(*LeerTipoTransaccionCxp(c(), "CG"), "S",
                                       CuentaItbisPagado(c()), 500, t.itbis, 58);
    ASSERT_TRUE(grabar(t).ok);
    // The type goes first, because the number is looked up under it.
    escribir(p->edittdo_codigo, "CG", [&] { p->edittdo_codigoExit(); });
    escribir(p->editcxp_codigo, "1", [&] { p->editcxp_codigoExit(); });
    EXPECT_EQ(p->editcxp_fecha->text(), "05/03/2026");
    EXPECT_EQ(p->editmon_codigo->text(), "US$");
    // Activation fills in the currency of an empty form, as the end of this test shows; here it
    // must leave the loaded values alone.
    Q_EMIT p->activated();
    EXPECT_EQ(p->editcxp_fecha->text(), "05/03/2026");
    EXPECT_EQ(p->editmon_codigo->text(), "US$");
    EXPECT_TRUE(p->btnGrabar->isEnabled());

    (*mensajes)->clear();
    escribir(p->editcxp_codigo, "9", [&] { p->editcxp_codigoExit(); });
    EXPECT_EQ((*mensajes)->last(), "Transacción no encontrada. Por favor verifique.");
    // The number typed stays in its field while the rest of the old document is cleared, so
    // nothing of document 1 is left under number 9.
    EXPECT_EQ(p->editcxp_codigo->text(), "9");
    EXPECT_EQ(p->editsup_codigo->text(), "");
    Q_EMIT p->activated();
    EXPECT_EQ(p->editmon_codigo->text(), "RD$");
}

// A charge in dollars at 58.7325: the rate is shown and kept with its four decimals, and the
// proposed lines are in pesos, the supplier credited the charge's value (72,509.38).
TEST_P(PantallaTransaccionesCxp, CargoEnDolaresSeContabilizaASuValor)
{
    // A later rate than the 58 of SetUp. For a document of 5 March the one of 1 March applies.
    prueba::insertarFila(c(), "monedas_conversion",
                         {{"mon_codigo", "US$"}, {"mon_codigo_base", "RD$"},
                          {"fecha", QDate(2026, 3, 1)}, {"mon_tasa", 58.7325},
                          {"mon_operador", "*"}});
    escribir(p->edittdo_codigo, "CG", [&] { p->edittdo_codigoExit(); });
    escribir(p->editsup_codigo, "S1", [&] { p->editsup_codigoExit(); });
    // The date comes before the currency, since the rate brought depends on it.
    p->editcxp_fecha->setDate(QDate(2026, 3, 5));
    ui::guarded([&] { p->editcxp_fechaExit(); });
    p->editcxp_referencia->setText("F-USD");
    escribir(p->editmon_codigo, "US$", [&] { p->editmon_codigoExit(); });
    EXPECT_EQ(p->editmon_tasa->text(), "58.7325");
    escribir(p->editNetoAplicar, "1234.57", [&] { p->editNetoAplicarExit(); });
    // 1,234.57 / 1.18 = 1,046.25, which leaves 188.32 of tax, in dollars like the net.
    EXPECT_EQ(p->editcxp_itbis->text(), "188.32");
    auto* g = p->detalleContable->sgDetalleContable;
    // In pesos: 1,046.25 x 58.7325 = 61,448.88 of expense and 188.32 x 58.7325 = 11,060.50 of tax,
    // together the 72,509.38 credited to the supplier.
    EXPECT_EQ(g->cells(3, 0), "61,448.88");
    EXPECT_EQ(g->cells(3, 1), "11,060.50");
    EXPECT_EQ(g->cells(4, 2), "72,509.38");
    EXPECT_EQ(p->detalleContable->lblDebito->text(), "72,509.38");
    EXPECT_EQ(p->detalleContable->lblCredito->text(), "72,509.38");
    (*mensajes)->clear();
    p->btnGrabarClick();
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
    // The header keeps the dollars and the rate; only the accounting lines are in pesos.
    EXPECT_EQ(contar("transacciones_cxp",
                     "tdo_codigo = 'CG' and mon_codigo = 'US$' and mon_tasa = 58.7325"
                     " and cxp_monto_original = 1234.57"),
              1);
    EXPECT_EQ(contar("transacciones_cxp_det_contable",
                     "tdo_codigo = 'CG' and cat_codigo = 'S' and tdc_credito = 72509.38"),
              1);
    // Loaded again, the rate keeps its decimals.
    escribir(p->editcxp_codigo, p->editcxp_codigo->text(), [&] { p->editcxp_codigoExit(); });
    EXPECT_EQ(p->editmon_tasa->text(), "58.7325");
}

// A posted charge a note reached opens read-only; while untouched it opens to be saved.
TEST_P(PantallaTransaccionesCxp, CargoTocadoAbreSoloLectura)
{
    TransaccionCxp t = cargo(500);
    ASSERT_TRUE(grabar(t).ok);
    ASSERT_EQ(ActualizarDocumentoCxp(c(), "CG", 1), PosteoCxp::Actualizado);
    escribir(p->edittdo_codigo, "CG", [&] { p->edittdo_codigoExit(); });
    escribir(p->editcxp_codigo, "1", [&] { p->editcxp_codigoExit(); });
    EXPECT_TRUE(p->btnGrabar->isEnabled());

    // This note is put straight into the tables and then posted. Its 0.40 takes the charge from
    // 500 to 499.60, and even so small an amount is enough to lock it.
    prueba::notaCxp(c(), {.cxp = 5, .lineas = {{.tdo = "CG", .cxp = 1, .monto = 0.40}}});
    ASSERT_EQ(ActualizarDocumentoCxp(c(), "NC", 5), PosteoCxp::Actualizado);
    // Typing the number again loads the charge anew, now with the lowered balance.
    escribir(p->editcxp_codigo, "1", [&] { p->editcxp_codigoExit(); });
    EXPECT_FALSE(p->btnGrabar->isEnabled());
    EXPECT_TRUE(p->editNetoAplicar->isReadOnly());
    EXPECT_DOUBLE_EQ(balance("CG", 1), 499.60);
}

}  // namespace

namespace {

// Needs no window: the summary and the report are built by plain functions from stored rows.
class ImpresionCxp : public prueba::BaseTransaccionesCxp {};
QUIMBO_EN_MOTORES(ImpresionCxp);

// The letter layout's footer merges consecutive lines of one account, and its four fields grow
// by one entry's height per entry (and one more).
TEST_P(ImpresionCxp, PieResumeCorridasDeCuentasIguales)
{
    deudas(2);
    TransaccionCxp t = nota({300, 200}, 500);
    // Five lines in four runs. The two S debits are neighbours and merge into 500.00; the zero S
    // line stands between the two T credits and keeps them apart.
    t.contables = {{"S", {}, 300, 0}, {"S", {}, 200, 0}, {"T", {}, 0, 250}, {"S", {}, 0, 0},
                   {"T", {}, 0, 250}};
    ASSERT_TRUE(grabar(t).ok);
    const QList<db::Row> contables = LeerContablesCxpImprimir(c(), "NC", t.numero);
    // The line with zeros is stored too, since it is the sum of the debits that has to be 0 for
    // the detail to be left out.
    ASSERT_EQ(contables.size(), 5);
    const ResumenContableCxp s = ResumirContablesCxp(contables);
    // Only neighbours merge, so S and T each appear twice. The four texts hold one entry per run
    // in the same order, which keeps the printed columns level.
    EXPECT_EQ(s.entradas, 4);
    EXPECT_EQ(s.cuentas, "S\nT\nS\nT");
    EXPECT_EQ(s.descripciones.section('\n', 0, 0), "CUENTA S");
    EXPECT_EQ(s.debitos, "500.00\n0.00\n0.00\n0.00");
    EXPECT_EQ(s.creditos, "0.00\n250.00\n0.00\n250.00");

    const QList<db::Row> filas = LeerTransaccionCxpImprimir(c(), "NC", t.numero, true);
    ASSERT_EQ(filas.size(), 2);
    auto r = CrearReporteDetalleCxp(filas, contables, "MI EMPRESA");
    // Four entries plus one make 5 heights of 0.1771 inches, and 25.4 turns them into millimetres,
    // about 22.49.
    for (const char* campo : {"lblCuentas", "lblDescripciones", "lblDebitos", "lblCreditos"})
        EXPECT_NEAR(r->el(campo).height(), 5 * 0.1771 * 25.4, 1e-9) << campo;
    // Rendered in full, to see that the texts really reach a page.
    const report::Document d = r->generate(report::Device::Pdf);
    QStringList textos;
    for (int i = 0; i < d.pageCount(); ++i) textos += d.texts(i);
    for (const char* texto : {"MI EMPRESA", "Datos del Cliente", "Pagare", "REF-1", "REF-2",
                              "300.00", "Realizado Por"})
        EXPECT_TRUE(textos.contains(texto)) << texto << " in " << textos.join("|").toStdString();
}

}  // namespace
