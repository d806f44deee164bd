#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "core/screens/abrirformulario.h"
#include "core/menu/menu.h"
#include "core/screens/ventanas.h"
#include "cotizaciones_prueba.h"
#include "platform/ui/campos.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "sales/screens/ufacprocotizaciones.h"

namespace {

class PantallaCotizaciones : public prueba::CotizacionBase {
  protected:
    void SetUp() override
    {
        CotizacionBase::SetUp();
        if (HasFatalFailure()) return;
        registrarVentanas();
    }
    void TearDown() override
    {
        if (pantalla) {
            pantalla->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        gs_forma_activa.clear();
        gb_modo_consulta = false;
        CotizacionBase::TearDown();
    }
    TFFacProCotizaciones& abrir()
    {
        auto* w = new TFFacProCotizaciones;
        pantalla = w;
        w->show();
        QApplication::setActiveWindow(w);
        Q_EMIT w->activated();
        QApplication::processEvents();
        return *w;
    }
    // A quotation typed on the screen: type, currency, and 2 of A1 at the retail price.
    void llenar(TFFacProCotizaciones& p)
    {
        p.editTdo_codigo->setText("CT");
        p.editTdo_codigoExit();
        p.editmon_codigo->setText(gs_mon_codigo);
        p.editmon_codigoExit();
        p.rbDetalle->setChecked(true);
        p.sgDetalle->enterText(TFFacProCotizaciones::cArt, 0, "A1");
        p.sgDetalle->enterText(TFFacProCotizaciones::cCantidad, 0, "2");
    }

    QPointer<QWidget> pantalla;
};
QUIMBO_EN_MOTORES(PantallaCotizaciones);

// "Cotizaciones" of the sales menu opens this screen with the invoicing defaults.
TEST_P(PantallaCotizaciones, OpensFromItsMenuItemWithTheDefaults)
{
    QMainWindow ventana;
    auto* area = new QMdiArea;
    ventana.setCentralWidget(area);
    ventana.show();
    EstablecerAreaMDI(area);
    ConstruirMenuPrincipal(ventana.menuBar());
    QAction* item = ventana.menuBar()->findChild<QAction*>("Cotizaciones2");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    QApplication::processEvents();
    ASSERT_EQ(area->subWindowList().size(), 1);
    auto* w =
        qobject_cast<TFFacProCotizaciones*>(VentanaDeSubventana(area->subWindowList().first()));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Cotizaciones");
    EXPECT_EQ(gs_forma_activa, "ffacprocotizaciones");
    EXPECT_EQ(w->editclt_codigo->text(), "CONT");
    EXPECT_EQ(w->editclt_nombres->text(), "CONTADO");
    EXPECT_EQ(w->editvendedor->text(), "PEDRO");
    EXPECT_EQ(w->editcondicionpago->text(), "CONTADO");
    EXPECT_EQ(w->editalm_codigo->text(), "01");
    EXPECT_TRUE(w->lb_trans_itbis);
    EXPECT_TRUE(w->rbDetalle->isChecked());  // the walk-in customer buys at retail
    EXPECT_TRUE(w->cbPrecio->isChecked());
    EXPECT_EQ(w->editcot_fecha->date(), QDate::currentDate());
    EXPECT_EQ(w->total(TFFacProCotizaciones::tNeto), "0.00");
    area->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EstablecerAreaMDI(nullptr);
}

// Lines are worked out as their cells are left, the save numbers the quotation, and the saved
// quotation comes back when its number is left.
TEST_P(PantallaCotizaciones, EntersSavesAndReloadsAQuotation)
{
    TFFacProCotizaciones& p = abrir();
    p.editTdo_codigo->setText("PE");
    EXPECT_FALSE(ui::guarded([&] { p.editTdo_codigoExit(); }));
    EXPECT_EQ((*mensajes)->last(), cotizacion::kNoEsCotizacion);
    llenar(p);
    EXPECT_FALSE(p.editdocumento->text().isEmpty());
    EXPECT_EQ(p.editmon_tasa->text(), "1.0000");
    EXPECT_EQ(p.sgDetalle->cells(TFFacProCotizaciones::cDescripcion, 0), "CLAVO");
    EXPECT_EQ(p.sgDetalle->cells(TFFacProCotizaciones::cPrecio, 0), "118.00");
    EXPECT_EQ(p.sgDetalle->cells(TFFacProCotizaciones::cTotal, 0), "200.00");
    EXPECT_EQ(p.sgDetalle->cells(TFFacProCotizaciones::cImpuesto, 0), "36.00");
    EXPECT_DOUBLE_EQ(num::leer(p.sgDetalle->cells(TFFacProCotizaciones::cCosto, 0)), 50);
    EXPECT_EQ(p.total(TFFacProCotizaciones::tBruto), "200.00");
    EXPECT_EQ(p.total(TFFacProCotizaciones::tNeto), "236.00");

    // The same article keeps its typed price; another one brings its own.
    p.sgDetalle->enterText(TFFacProCotizaciones::cPrecio, 0, "110");
    p.sgDetalle->setCurrent(TFFacProCotizaciones::cArt, 0);
    p.sgDetalle->enterText(TFFacProCotizaciones::cArt, 0, "A1");
    EXPECT_EQ(p.sgDetalle->cells(TFFacProCotizaciones::cPrecio, 0), "110.00");
    p.sgDetalle->enterText(TFFacProCotizaciones::cArt, 0, "A2");
    EXPECT_EQ(p.sgDetalle->cells(TFFacProCotizaciones::cPrecio, 0), "100");
    p.sgDetalle->enterText(TFFacProCotizaciones::cCantidad, 0, "2");
    EXPECT_EQ(p.sgDetalle->cells(TFFacProCotizaciones::cImpuesto, 0), "0.00");
    EXPECT_EQ(p.total(TFFacProCotizaciones::tNeto), "200.00");

    // Without a seller nothing is saved.
    p.editven_codigo->clear();
    EXPECT_FALSE(ui::guarded([&] { p.btnGrabarClick(); }));
    EXPECT_EQ((*mensajes)->last(), cotizacion::kFaltaVendedor);
    EXPECT_EQ(contar("cotizaciones"), 0);
    p.editven_codigo->setText("V1");

    p.editclt_contacto->setText("JOSE");
    p.editcot_concepto->setPlainText("ENTREGA EN OBRA");
    ASSERT_TRUE(ui::guarded([&] { p.btnGrabarClick(); }));
    EXPECT_EQ((*mensajes)->last(), cotizacion::kGrabada);
    EXPECT_EQ(p.editcot_codigo->text(), "11");
    EXPECT_EQ(contar("cotizaciones_detalle", "cot_codigo = 11"), 1);

    p.btnLimpiarClick();
    EXPECT_TRUE(p.editcot_codigo->text().isEmpty());
    EXPECT_EQ(p.total(TFFacProCotizaciones::tNeto), "0.00");
    p.editTdo_codigo->setText("CT");
    p.editcot_codigo->setText("11");
    ASSERT_TRUE(ui::guarded([&] { p.editcot_codigoExit(); }));
    EXPECT_EQ(p.editclt_contacto->text(), "JOSE");
    EXPECT_EQ(p.editcot_concepto->toPlainText(), "ENTREGA EN OBRA");
    EXPECT_TRUE(p.rbDetalle->isChecked());
    EXPECT_EQ(p.sgDetalle->cells(TFFacProCotizaciones::cArt, 0), "A2");
    EXPECT_EQ(p.sgDetalle->rowCount(), 2);
    EXPECT_EQ(p.total(TFFacProCotizaciones::tNeto), "200.00");
    EXPECT_TRUE(p.btnGrabar->isEnabled());

    // A number that is not there says so and keeps the focus.
    p.editcot_codigo->setText("77");
    EXPECT_FALSE(ui::guarded([&] { p.editcot_codigoExit(); }));
    EXPECT_EQ((*mensajes)->last(), cotizacion::NoEncontrada("CT", "77"));
}

// A new quotation is in the company's currency, as a new invoice is; the customer chosen
// proposes its price level and payment condition; leaving the same customer again, another
// activation or a stored quotation keep what is there.
TEST_P(PantallaCotizaciones, ProposesTheCurrencyAndTheCustomersLevelAndCondition)
{
    ejecutar("update clientes set cpa_codigo = 'CR30', clt_precio_pormayor = 'S'"
             " where clt_codigo = 'C1'");
    TFFacProCotizaciones& p = abrir();
    EXPECT_EQ(p.editmon_codigo->text(), gs_mon_codigo);
    EXPECT_EQ(p.editmon_tasa->text(), "1.0000");
    EXPECT_TRUE(p.rbDetalle->isChecked());  // the walk-in customer of the defaults

    struct Caso {
        const char* cliente;
        bool porMayor;
        const char* condicion;  // as the customer proposes it, or the one in place
    };
    const Caso casos[] = {{"C1", true, "CR30"}, {"C2", false, "CR30"}, {"C1", true, "CR30"}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.cliente);
        p.editclt_codigo->setText(k.cliente);
        p.editclt_codigoExit();
        EXPECT_EQ(p.rbPorMayor->isChecked(), k.porMayor);
        EXPECT_EQ(p.editcpa_codigo->text(), k.condicion);
    }
    // What the user sets for the customer in hand stays through another activation.
    p.rbDetalle->setChecked(true);
    p.editcpa_codigo->setText("CO");
    p.editcpa_codigoExit();
    Q_EMIT p.activated();
    EXPECT_TRUE(p.rbDetalle->isChecked());
    EXPECT_EQ(p.editcpa_codigo->text(), "CO");

    // Saved and cleared, the new one is in the company's currency again; loaded, it keeps its
    // own condition and level.
    llenar(p);
    ASSERT_TRUE(ui::guarded([&] { p.btnGrabarClick(); })) << (*mensajes)->last().toStdString();
    const QString numero = p.editcot_codigo->text();
    p.btnLimpiarClick();
    EXPECT_EQ(p.editmon_codigo->text(), gs_mon_codigo);
    p.editTdo_codigo->setText("CT");
    p.editcot_codigo->setText(numero);
    ASSERT_TRUE(ui::guarded([&] { p.editcot_codigoExit(); }));
    Q_EMIT p.activated();
    EXPECT_EQ(p.editcpa_codigo->text(), "CO");
    EXPECT_TRUE(p.rbDetalle->isChecked());
}

// The rate of a quotation in another currency is shown, stored and loaded with the four
// decimals of the currency master's (58.7325, never 58.73).
TEST_P(PantallaCotizaciones, TheRateKeepsItsFourDecimals)
{
    prueba::tasaCambio(c(), "US$", gs_mon_codigo, 58.7325);
    TFFacProCotizaciones& p = abrir();
    llenar(p);
    p.editmon_codigo->setText("US$");
    p.editmon_codigoExit();
    EXPECT_EQ(p.editmon_tasa->text(), "58.7325");
    ASSERT_TRUE(ui::guarded([&] { p.btnGrabarClick(); }));
    EXPECT_EQ(contar("cotizaciones", "mon_codigo = 'US$' and mon_tasa = 58.7325"), 1);
    const QString numero = p.editcot_codigo->text();
    p.btnLimpiarClick();
    p.editTdo_codigo->setText("CT");
    p.editcot_codigo->setText(numero);
    ASSERT_TRUE(ui::guarded([&] { p.editcot_codigoExit(); }));
    EXPECT_EQ(p.editmon_tasa->text(), "58.7325");
}

// Closing asks twice; a closed quotation loads with saving and closing disabled, and leaving the
// number blank gives them back with today's date and nothing else cleared.
TEST_P(PantallaCotizaciones, ClosesAQuotationAndShowsItClosed)
{
    TFFacProCotizaciones& p = abrir();
    llenar(p);
    ASSERT_TRUE(ui::guarded([&] { p.btnGrabarClick(); }));

    (*mensajes)->answer(true);
    (*mensajes)->answer(false);
    p.btnCerrarClick();
    EXPECT_EQ(contar("cotizaciones", "cot_ind_cerrada = 'S'"), 0);
    (*mensajes)->answer(true);
    (*mensajes)->answer(true);
    p.btnCerrarClick();
    EXPECT_EQ((*mensajes)->last(), cotizacion::kCerradaBien);
    EXPECT_EQ(contar("cotizaciones", "cot_ind_cerrada = 'S'"), 1);

    // A number with no quotation is refused after the questions, and nothing is closed.
    p.editcot_codigo->setText("12");
    (*mensajes)->answer(true);
    (*mensajes)->answer(true);
    EXPECT_FALSE(ui::guarded([&] { p.btnCerrarClick(); }));
    EXPECT_EQ((*mensajes)->last(), cotizacion::NoEncontrada("CT", "12"));
    EXPECT_EQ(contar("cotizaciones"), 1);

    p.editcot_codigo->setText("11");
    p.editcot_codigoExit();
    EXPECT_TRUE((*mensajes)->contains(cotizacion::kEstaCerrada));
    EXPECT_FALSE(p.btnGrabar->isEnabled());
    EXPECT_FALSE(p.btnCerrar->isEnabled());

    p.editcot_fecha->setDate(QDate(2020, 1, 1));
    p.editcot_codigo->clear();
    p.editcot_codigoExit();
    EXPECT_EQ(p.editcot_fecha->date(), QDate::currentDate());
    EXPECT_EQ(p.editclt_codigo->text(), "CONT");
    EXPECT_TRUE(p.btnGrabar->isEnabled());
    EXPECT_TRUE(p.btnCerrar->isEnabled());
}

// A new header discount is applied to every line as the field is left, and what is saved and
// loaded again agrees line by line with the header.
TEST_P(PantallaCotizaciones, HeaderDiscountReachesEveryLine)
{
    TFFacProCotizaciones& p = abrir();
    llenar(p);  // 2 x A1: 200.00 net of tax
    p.sgDetalle->setRowCount(4);
    p.sgDetalle->enterText(TFFacProCotizaciones::cArt, 1, "A2");
    p.sgDetalle->enterText(TFFacProCotizaciones::cCantidad, 1, "3");  // 3 x 100.00, untaxed
    p.sgDetalle->enterText(TFFacProCotizaciones::cArt, 2, "A1");
    p.sgDetalle->enterText(TFFacProCotizaciones::cCantidad, 2, "1");  // 100.00 net of tax
    struct Paso {
        const char* porciento;
        double descuentos[3];
        const char* bruto;
        const char* descuento;
        const char* impuesto;
        const char* neto;
    };
    for (const Paso& k : {Paso{"10", {20, 30, 10}, "600.00", "60.00", "48.60", "588.60"},
                          Paso{"5", {10, 15, 5}, "600.00", "30.00", "51.30", "621.30"}}) {
        SCOPED_TRACE(k.porciento);
        p.editcot_porciento_descuento->setText(k.porciento);
        ASSERT_TRUE(ui::guarded([&] { p.editcot_porciento_descuentoExit(); }));
        for (int r = 0; r < 3; ++r)
            EXPECT_DOUBLE_EQ(num::leer(p.sgDetalle->cells(TFFacProCotizaciones::cDescuento, r)),
                             k.descuentos[r]);
        EXPECT_EQ(p.total(TFFacProCotizaciones::tBruto), k.bruto);
        EXPECT_EQ(p.total(TFFacProCotizaciones::tDescuento), k.descuento);
        EXPECT_EQ(p.total(TFFacProCotizaciones::tImpuesto), k.impuesto);
        EXPECT_EQ(p.total(TFFacProCotizaciones::tNeto), k.neto);
    }
    ASSERT_TRUE(ui::guarded([&] { p.btnGrabarClick(); }));
    EXPECT_EQ(contar("cotizaciones", "cot_porciento_descuento = 5 and cot_monto_descuento = 30"),
              1);
    EXPECT_EQ(contar("cotizaciones_detalle", "dco_porciento_descuento = 5"), 3);
    EXPECT_EQ(contar("cotizaciones_detalle",
                     "(dco_item = 1 and dco_monto_descuento = 10) or"
                     " (dco_item = 2 and dco_monto_descuento = 15) or"
                     " (dco_item = 3 and dco_monto_descuento = 5)"),
              3);
    db::Query s(c(), "select sum(dco_monto_descuento) d, sum(dco_neto) n from cotizaciones_detalle");
    s.open();
    EXPECT_DOUBLE_EQ(s.dbl("d"), 30);
    EXPECT_DOUBLE_EQ(s.dbl("n"), 621.30);

    // Loaded again, the percentage left unchanged touches nothing.
    p.editcot_codigo->setText("11");
    ASSERT_TRUE(ui::guarded([&] { p.editcot_codigoExit(); }));
    EXPECT_EQ(p.editcot_porciento_descuento->text(), "5.00");
    ASSERT_TRUE(ui::guarded([&] { p.editcot_porciento_descuentoExit(); }));
    EXPECT_EQ(p.total(TFFacProCotizaciones::tDescuento), "30.00");
    EXPECT_EQ(p.total(TFFacProCotizaciones::tNeto), "621.30");
    EXPECT_DOUBLE_EQ(num::leer(p.sgDetalle->cells(TFFacProCotizaciones::cDescuento, 1)), 15);
}

// A quotation handed over for inquiry is shown without saving or printing.
TEST_P(PantallaCotizaciones, InquiryShowsTheQuotationReadOnly)
{
    {
        TFFacProCotizaciones& p = abrir();
        llenar(p);
        ASSERT_TRUE(ui::guarded([&] { p.btnGrabarClick(); }));
        p.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    gb_modo_consulta = true;
    gs_tdo_codigo_doc = "CT";
    gi_numero_doc = 11;
    TFFacProCotizaciones& q = abrir();
    EXPECT_TRUE(q.modoConsulta());
    EXPECT_EQ(q.sgDetalle->cells(TFFacProCotizaciones::cArt, 0), "A1");
    EXPECT_FALSE(q.btnGrabar->isVisible());
    EXPECT_FALSE(q.btnImprimir->isVisible());
    EXPECT_FALSE(q.cbPrecio->isVisible());
    q.close();
    EXPECT_FALSE(gb_modo_consulta);
    EXPECT_EQ(gi_numero_doc, 0);
}

}  // namespace

namespace {

// "Por Mayor" on an article without a wholesale price: the user is told and the line takes the
// retail price, never 0.00; one with a wholesale price takes it.
TEST_P(PantallaCotizaciones, WholesaleWithoutAWholesalePriceSaysSoAndQuotesRetail)
{
    ejecutar("update articulos set art_otro_precio = 0 where art_codigo = 'A1'");
    ejecutar("update articulos set art_otro_precio = 95.50 where art_codigo = 'A2'");
    ejecutar("update clientes set clt_precio_pormayor = 'S'");  // wholesale buyers
    TFFacProCotizaciones& p = abrir();
    ASSERT_TRUE(p.rbPorMayor->isChecked());
    p.editTdo_codigo->setText("CT");
    p.editTdo_codigoExit();
    (*mensajes)->clear();
    p.sgDetalle->enterText(TFFacProCotizaciones::cArt, 0, "A1");
    EXPECT_DOUBLE_EQ(num::leer(p.sgDetalle->cells(TFFacProCotizaciones::cPrecio, 0)), 118);
    EXPECT_EQ((*mensajes)->last(),
              "El artículo A1 no tiene precio Por Mayor; se cotiza a su precio Detalle.");
    (*mensajes)->clear();
    p.sgDetalle->enterText(TFFacProCotizaciones::cArt, 1, "A2");
    EXPECT_DOUBLE_EQ(num::leer(p.sgDetalle->cells(TFFacProCotizaciones::cPrecio, 1)), 95.5);
    EXPECT_TRUE((*mensajes)->texts().isEmpty());
}

}  // namespace
