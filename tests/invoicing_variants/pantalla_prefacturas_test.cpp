#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "core/screens/abrirformulario.h"
#include "core/identificacion.h"
#include "core/menu/menu.h"
#include "core/menu/variantes.h"
#include "core/screens/ventanas.h"
#include "invoicing/encabezado_reglas.h"
#include "invoicing_variants/screens/uframebusquedaprefacturas.h"
#include "invoicing_variants/screens/uproprefacturas.h"
#include "platform/ui/campos.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "prefacturas_prueba.h"

namespace {

using P = TfproPrefacturas;

class PantallaPrefacturas : public prueba::PrefacturaBase {
  protected:
    void SetUp() override
    {
        PrefacturaBase::SetUp();
        if (HasFatalFailure()) return;
        registrarVentanas();
        guardado = P::identificarOperador();
        P::identificarOperador() = [this](QWidget*) {
            ++identificaciones;
            return identifica;
        };
    }
    void TearDown() override
    {
        P::identificarOperador() = guardado;
        TFormaDocumento::pedirSupervisor() = supervisor;
        if (pantalla) {
            pantalla->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        gs_forma_activa.clear();
        PrefacturaBase::TearDown();
    }
    P& abrir()
    {
        auto* w = new P;
        pantalla = w;
        w->show();
        QApplication::setActiveWindow(w);
        Q_EMIT w->activated();
        QApplication::processEvents();
        return *w;
    }

    QPointer<QWidget> pantalla;
    std::function<bool(QWidget*)> guardado;
    std::function<db::Row()> supervisor = TFormaDocumento::pedirSupervisor();
    int identificaciones = 0;
    bool identifica = true;
};
QUIMBO_EN_MOTORES(PantallaPrefacturas);

// "PreFacturas" opens this screen when the parameters ask for no variant.
TEST_P(PantallaPrefacturas, OpensFromItsMenuItem)
{
    EXPECT_EQ(ElegirClasePreFactura(c()), "TfproPrefacturas");
    QMainWindow ventana;
    auto* area = new QMdiArea;
    ventana.setCentralWidget(area);
    ventana.show();
    EstablecerAreaMDI(area);
    ConstruirMenuPrincipal(ventana.menuBar());
    QAction* item = ventana.menuBar()->findChild<QAction*>("PreFacturas1");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    QApplication::processEvents();
    ASSERT_EQ(area->subWindowList().size(), 1);
    auto* w = qobject_cast<P*>(VentanaDeSubventana(area->subWindowList().first()));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Registro de Prefacturas.");
    area->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EstablecerAreaMDI(nullptr);
}

// A new pro-forma starts with the operator's identification and the invoicing defaults; no
// operator, no window.
TEST_P(PantallaPrefacturas, NewProFormaIdentifiesTheOperatorAndTakesTheDefaults)
{
    P& p = abrir();
    EXPECT_EQ(identificaciones, 1);
    EXPECT_TRUE(p.gb_operador_identificado);
    EXPECT_EQ(gs_forma_activa, "fproprefacturas");
    EXPECT_EQ(p.editTdo_codigo->text(), "PF");
    EXPECT_EQ(p.edittrs->text(), "11");
    EXPECT_EQ(p.editClt_Codigo->text(), "CONT");
    EXPECT_EQ(p.editCliente->text(), "CONTADO");
    EXPECT_EQ(p.editCpa_Codigo->text(), "CO");
    EXPECT_EQ(p.editcondicionpago->text(), "CONTADO");
    EXPECT_EQ(p.editAlm_Codigo->text(), "01");
    EXPECT_EQ(p.editmon_codigo->text(), gs_mon_codigo);
    EXPECT_EQ(p.editmon_tasa->text(), "1.0000");
    EXPECT_EQ(p.editcuotas->text(), "1");
    EXPECT_TRUE(p.btnGrabar->isEnabled());
    EXPECT_TRUE(p.gb_transparentar_itbis);

    // The default customer may not buy on credit.
    p.editCpa_Codigo->setText("CR");
    EXPECT_FALSE(ui::guarded([&] { p.editCpa_CodigoExit(); }));
    EXPECT_EQ((*mensajes)->last(), prefactura::kClienteDefectoCredito);
    // Nor can a cash pro-forma be broken down.
    p.editCpa_Codigo->setText("CO");
    p.editCpa_CodigoExit();
    EXPECT_FALSE(ui::guarded([&] { p.btndesgloseClick(); }));
    EXPECT_EQ((*mensajes)->last(), prefactura::kDesgloseContado);

    // The RNC has 9 or 11 characters once the dashes are out.
    for (const auto& [rnc, vale] :
         {std::pair{"101-12345-6", true}, std::pair{"001-1234567-8", true},
          std::pair{"101-123456-7", false}}) {
        SCOPED_TRACE(rnc);
        p.editclt_rnc->setText(rnc);
        EXPECT_EQ(ui::guarded([&] { p.editclt_rncExit(); }), vale);
        if (!vale) {
            EXPECT_EQ((*mensajes)->last(), kRncNoValido);
        }
    }

    identifica = false;
    p.btnLimpiarClick();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pantalla.isNull()) << "cancelling the identification closes the window";
}

// Lines typed into the grid fill from the article, the totals follow, and the save writes what
// the screen shows; the number brings it back.
TEST_P(PantallaPrefacturas, LinesTotalsSaveAndReload)
{
    P& p = abrir();
    p.editClt_Codigo->setText("C1");
    p.editClt_CodigoExit();
    EXPECT_EQ(p.editCliente->text(), "ANA");
    EXPECT_EQ(p.editclt_direccion->text(), "CALLE 1");
    p.editVen_Codigo->setText("V1");
    p.editVen_CodigoExit();
    ui::StringGrid& g = *p.sgDetalle;
    ASSERT_TRUE(g.enterText(P::cArt, 0, "A1"));
    EXPECT_EQ(g.cells(P::cDescripcion, 0), "CLAVO");
    EXPECT_EQ(g.cells(P::cPrecio, 0), "118.00");
    EXPECT_EQ(g.cells(P::cRetiro, 0), "N");
    ASSERT_TRUE(g.enterText(P::cCantidad, 0, "2"));
    ASSERT_TRUE(g.enterText(P::cPrecio, 0, "118"));
    EXPECT_EQ(g.cells(P::cImpuesto, 0), "36.00");
    EXPECT_EQ(g.cells(P::cTotal, 0), "236.00");
    EXPECT_EQ(p.total(P::tBruto), "200.00");
    EXPECT_EQ(p.total(P::tNeto), "236.00");

    // More than the stock: refused, saving waits for a quantity within it.
    g.setRowCount(2);
    ASSERT_TRUE(g.enterText(P::cArt, 1, "A2"));
    EXPECT_FALSE(g.enterText(P::cCantidad, 1, "11"));
    EXPECT_EQ((*mensajes)->last(), prefactura::kCantidadMayorExistencia);
    EXPECT_FALSE(p.btnGrabar->isEnabled());
    ASSERT_TRUE(g.enterText(P::cCantidad, 1, "1"));
    EXPECT_TRUE(p.btnGrabar->isEnabled());
    EXPECT_EQ(p.total(P::tNeto), "336.00");

    // The same article twice is refused.
    g.setRowCount(3);
    EXPECT_FALSE(g.enterText(P::cArt, 2, "A1"));
    EXPECT_EQ((*mensajes)->last(), kArticuloRepetido);
    g.setCells(P::cArt, 2, QString());

    p.btnGrabarClick();
    EXPECT_EQ((*mensajes)->last(), prefactura::kGrabado);
    EXPECT_TRUE(p.gb_grabado);
    EXPECT_EQ(p.editPrf_Codigo->text(), "11");
    EXPECT_EQ(contar("prefacturas", "prf_codigo = 11 and prf_neto = 336 and clt_codigo = 'C1'"), 1);
    EXPECT_EQ(contar("prefacturas_detalle", "prf_codigo = 11"), 2);

    p.btnLimpiarClick();
    EXPECT_EQ(g.cells(P::cArt, 0), "");
    p.editPrf_Codigo->setText("11");
    p.editPrf_CodigoExit();
    EXPECT_EQ(p.editCliente->text(), "ANA");
    EXPECT_EQ(p.editVen_Codigo->text(), "V1");
    EXPECT_EQ(g.cells(P::cArt, 0), "A1");
    EXPECT_EQ(g.cells(P::cCantidad, 0), "2.00");
    EXPECT_EQ(g.cells(P::cArt, 1), "A2");
    EXPECT_EQ(p.total(P::tNeto), "336.00");
    EXPECT_TRUE(p.editTdo_Codigo_Referencia->isReadOnly());

    // Authorised elsewhere: loading it says so and locks saving.
    ejecutar("update prefacturas set prf_indicador_autorizada = 'S'");
    p.editPrf_CodigoExit();
    EXPECT_TRUE((*mensajes)->contains(prefactura::kAutorizada));
    EXPECT_EQ(p.ls_estado_documento, "A");
    EXPECT_FALSE(p.btnGrabar->isEnabled());
    EXPECT_FALSE(p.btngrabarlimpiar->isEnabled());
}

// The other price, cost and stock of the article show under the grid only where the parameters
// ask for one of them; otherwise they are hidden and the grid takes their room.
TEST_P(PantallaPrefacturas, ArticleInformationShowsOnlyWhenAskedFor)
{
    struct Caso {
        const char* nombre;
        QString precios, costos, existencia;
        bool visible;
    };
    const QList<Caso> casos = {
        {"Ninguna", "N", "N", "N", false},
        {"Costos", "N", "S", "N", true},
        {"Precios", "S", "N", "N", true},
        {"Existencia", "", "", "S", true},
    };
    QList<int> altos;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar("update parametros_fac set par_presentar_precios = :p,"
                 " par_presentar_costos = :c, par_presentar_existencia = :e",
                 {{"p", k.precios}, {"c", k.costos}, {"e", k.existencia}});
        P& p = abrir();
        QApplication::processEvents();
        for (QLabel* l : {p.lblotroprecio, p.lblCosto, p.lblExistencia})
            EXPECT_EQ(l->isVisible(), k.visible) << l->objectName().toStdString();
        altos << p.sgDetalle->height();
        pantalla->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_GT(altos.first(), altos.at(1)) << "the grid is shorter while the labels show";
}

// The credit application hands a pro-forma over: the screen shows it without asking for an
// operator, and the hand-over is used once.
TEST_P(PantallaPrefacturas, HandedOverProFormaOpensOnActivation)
{
    prefactura::Prefactura pf = dosLineas();
    ASSERT_TRUE(prefactura::GrabarPrefactura(c(), pf));
    gs_tdo_codigo_doc = "PF";
    gi_numero_doc = pf.prf_codigo;
    P& p = abrir();
    EXPECT_EQ(identificaciones, 0);
    EXPECT_EQ(p.editPrf_Codigo->text(), QString::number(pf.prf_codigo));
    EXPECT_EQ(p.editCliente->text(), "ANA");
    EXPECT_EQ(p.sgDetalle->cells(P::cArt, 1), "A2");
    EXPECT_EQ(p.total(P::tNeto), "336.00");
    EXPECT_TRUE(gs_tdo_codigo_doc.isEmpty());
    EXPECT_EQ(gi_numero_doc, 0);

    // Activated again with nothing handed over, it keeps what it shows.
    Q_EMIT p.activated();
    EXPECT_EQ(p.editPrf_Codigo->text(), QString::number(pf.prf_codigo));
    // An open window brought forward with another one shows that one.
    prefactura::Prefactura otra = dosLineas();
    otra.lineas.removeLast();
    ASSERT_TRUE(prefactura::GrabarPrefactura(c(), otra));
    gs_tdo_codigo_doc = "PF";
    gi_numero_doc = otra.prf_codigo;
    Q_EMIT p.activated();
    EXPECT_EQ(p.editPrf_Codigo->text(), QString::number(otra.prf_codigo));
    EXPECT_EQ(p.sgDetalle->cells(P::cArt, 1), "");
}

// "..." lays the search over the screen with its search run; the accepted row is the pro-forma
// the screen then shows, and the search is gone.
TEST_P(PantallaPrefacturas, SearchPickIsLoaded)
{
    prefactura::Prefactura una = dosLineas();
    ASSERT_TRUE(prefactura::GrabarPrefactura(c(), una));
    prefactura::Prefactura otra = dosLineas();
    otra.lineas.removeLast();
    ASSERT_TRUE(prefactura::GrabarPrefactura(c(), otra));

    P& p = abrir();
    Tfframeprefacturas* f = p.fraprefacturas;
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->isVisible());
    f->editfac_fechad->setDate(QDate(2026, 3, 1));
    f->editfac_fechah->setDate(QDate(2026, 3, 31));
    p.btnver->click();
    EXPECT_TRUE(f->isVisible());
    ASSERT_EQ(f->gridDatos->rowCount(), 2);

    // The list has no order of its own: pick the row of the second pro-forma.
    int fila = -1;
    for (int r = 0; r < 2; ++r)
        if (f->gridDatos->item(r, Tfframeprefacturas::cNumero)->text() ==
            QString::number(otra.prf_codigo))
            fila = r;
    ASSERT_GE(fila, 0);
    f->gridDatos->setCurrentCell(fila, Tfframeprefacturas::cFecha);
    f->btnAceptar->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(p.editTdo_codigo->text(), "PF");
    EXPECT_EQ(p.editPrf_Codigo->text(), QString::number(otra.prf_codigo));
    EXPECT_EQ(p.editCliente->text(), "ANA");
    EXPECT_EQ(p.sgDetalle->cells(P::cArt, 0), "A1");
    EXPECT_EQ(p.sgDetalle->cells(P::cArt, 1), "");

    // Clearing the screen keeps the search's criteria for the next look.
    p.btnLimpiar->click();
    EXPECT_EQ(f->editfac_fechad->date(), QDate(2026, 3, 1));
}

// A quotation fills a new pro-forma; with a number already in hand nothing is imported.
TEST_P(PantallaPrefacturas, QuotationFillsANewProForma)
{
    prueba::insertarFila(c(), "cotizaciones",
                         {{"cia_codigo", "01"},
                          {"loc_codigo", "01"},
                          {"tdo_codigo", "CT"},
                          {"cot_codigo", 4},
                          {"clt_codigo", "C1"},
                          {"ven_codigo", "V1"},
                          {"cpa_codigo", "CO"},
                          {"cot_concepto", "OBRA"},
                          {"cot_bruto", 100},
                          {"cot_impuesto", 0},
                          {"cot_neto", 100},
                          {"cot_estado", "P"}});
    prueba::insertarFila(c(), "cotizaciones_detalle",
                         {{"cia_codigo", "01"},
                          {"loc_codigo", "01"},
                          {"tdo_codigo", "CT"},
                          {"cot_codigo", 4},
                          {"dco_item", 1},
                          {"alm_codigo", "01"},
                          {"art_codigo", "A2"},
                          {"dco_cantidad", 1},
                          {"dco_precio", 100},
                          {"dco_precio_itbis", 100},
                          {"dco_neto", 100}});
    prueba::insertarFila(c(), "cotizaciones_detalle",
                         {{"cia_codigo", "01"},
                          {"loc_codigo", "01"},
                          {"tdo_codigo", "CT"},
                          {"cot_codigo", 4},
                          {"dco_item", 2},
                          {"alm_codigo", "01"},
                          {"art_codigo", "A1"},
                          {"dco_cantidad", 1},
                          {"dco_precio", 100},
                          {"dco_precio_itbis", 118},
                          {"dco_impuesto", 18},
                          {"dco_neto", 118}});
    ejecutar("update cotizaciones set cot_bruto = 200, cot_impuesto = 18, cot_neto = 218");
    P& p = abrir();
    p.editTdo_Codigo_Referencia->setText("CT");
    p.editPrf_Codigo_Referencia->setText("4");
    p.editPrf_Codigo_ReferenciaExit();
    // One row per line, one row for the next, and none between.
    EXPECT_EQ(p.sgDetalle->rowCount(), 3);
    const QStringList importados = {p.sgDetalle->cells(P::cArt, 0),
                                    p.sgDetalle->cells(P::cArt, 1)};
    EXPECT_TRUE(importados.contains("A1"));
    EXPECT_TRUE(importados.contains("A2"));
    EXPECT_TRUE(p.sgDetalle->cells(P::cArt, 2).isEmpty());
    EXPECT_EQ(p.editClt_Codigo->text(), "C1");
    EXPECT_EQ(p.editVen_Codigo->text(), "V1");
    EXPECT_EQ(p.editPrf_Concepto->text(), "OBRA");
    EXPECT_EQ(p.contado.direccion, "CALLE 1");
    EXPECT_EQ(p.total(P::tNeto), "218.00");
    p.btnGrabarClick();
    EXPECT_EQ((*mensajes)->last(), prefactura::kGrabado);
    EXPECT_EQ(contar("prefacturas", "tdo_codigo_referencia = 'CT' and prf_codigo_referencia = 4"),
              1);

    p.btnLimpiarClick();
    p.editPrf_Codigo->setText("11");
    p.editPrf_CodigoExit();
    ejecutar("update cotizaciones set cot_concepto = 'OTRA'");
    p.editPrf_Codigo_ReferenciaExit();
    EXPECT_EQ(p.editPrf_Concepto->text(), "OBRA") << "a saved number takes no quotation";
}

// A credit pro-forma: the breakdown splits its net, the delivery mark sends every line by
// delivery note, and a net below what the financing should yield asks before saving.
TEST_P(PantallaPrefacturas, CreditBreakdownDeliveryAndInterestQuestion)
{
    ejecutar("update articulos set art_markup_credito = 20 where art_codigo = 'A1'");
    P& p = abrir();
    p.editClt_Codigo->setText("C1");
    p.editClt_CodigoExit();
    p.editVen_Codigo->setText("V1");
    p.editVen_CodigoExit();
    p.editCpa_Codigo->setText("CR");
    p.editCpa_CodigoExit();
    EXPECT_EQ(p.ls_dias_condicion, 30);
    ui::StringGrid& g = *p.sgDetalle;
    ASSERT_TRUE(g.enterText(P::cArt, 0, "A1"));
    ASSERT_TRUE(g.enterText(P::cCantidad, 0, "2"));
    // The credit floor is the cost with the credit markup: 50 x 1.20.
    EXPECT_FALSE(g.enterText(P::cPrecio, 0, "59"));
    EXPECT_EQ((*mensajes)->last(), prefactura::kPrecioNoValido);
    EXPECT_EQ(g.cells(P::cPrecio, 0), "118.00");
    ASSERT_TRUE(g.enterText(P::cPrecio, 0, "65"));
    EXPECT_EQ(g.cells(P::cModificarPrecio, 0), "60.00");
    EXPECT_EQ(p.total(P::tNeto), "130.00");

    p.btndesgloseClick();
    EXPECT_FALSE(p.pnldesglose->isHidden());
    p.editinicial->setText("50");
    p.editinicialnopagado->setText("20");
    p.editcuotas->setText("2");
    p.GetTotalDesglose();
    EXPECT_EQ(p.editinicial->text(), "50.00");
    EXPECT_EQ(p.editrestante->text(), "60.00");
    EXPECT_EQ(p.editmontocuota->text(), "30.00");
    EXPECT_EQ(p.editinicialnopagado->text(), "") << "an initial paid leaves no unpaid part";

    p.chkdelivery->setChecked(true);
    p.chkdeliveryClick();
    ASSERT_FALSE(p.pnldelivery->isHidden());
    p.pnldelivery->findChild<QPushButton*>("btnsidelivery")->click();
    EXPECT_EQ(g.cells(P::cRetiro, 0), "S");
    EXPECT_TRUE(p.pnldelivery->isHidden());

    // Expected: 2 x 50 x 1.18 x 1.20 = 141.60, and 2% per instalment on 141.60 - 50.
    (*mensajes)->answer(false);
    p.btnGrabarClick();
    EXPECT_EQ((*mensajes)->last(), prefactura::kInteresMenor);
    EXPECT_EQ(contar("prefacturas"), 0);
    (*mensajes)->answer(true);
    p.btnGrabarClick();
    EXPECT_EQ((*mensajes)->last(), prefactura::kGrabado);
    EXPECT_EQ(contar("prefacturas",
                     "prf_inicial = 50 and prf_cantidad_cuotas = 2 and prf_monto_cuota = 30 "
                     "and prf_delivery = 'S' and cpa_codigo = 'CR'"),
              1);
    EXPECT_EQ(
        contar("prefacturas_detalle", "art_despacho_conduce = 'S' and dpf_precio_minimo = 60"), 1);
}

// Prices are kept in the first currency given; another currency shows them converted, and
// going back restores them.
TEST_P(PantallaPrefacturas, CurrencyConvertsFromTheReferencePrices)
{
    prueba::insertarFila(c(), "monedas", {{"mon_codigo", "US"}, {"mon_descripcion", "DOLAR"}});
    prueba::insertarFila(c(), "monedas_conversion",
                         {{"mon_codigo", "US"},
                          {"mon_codigo_base", gs_mon_codigo},
                          {"fecha", QDate(2020, 1, 1)},
                          {"mon_tasa", 59}});
    P& p = abrir();
    EXPECT_EQ(p.ls_mon_referencia, gs_mon_codigo);
    ASSERT_TRUE(p.sgDetalle->enterText(P::cArt, 0, "A1"));
    ASSERT_TRUE(p.sgDetalle->enterText(P::cCantidad, 0, "1"));
    p.editmon_codigo->setText("US");
    p.editmon_codigoExit();
    EXPECT_EQ(p.editmon_tasa->text(), "59.0000");
    EXPECT_EQ(p.sgDetalle->cells(P::cPrecio, 0), "2.00");
    EXPECT_FALSE(p.lblConversion->isHidden());
    p.editmon_codigo->setText(gs_mon_codigo);
    p.editmon_codigoExit();
    EXPECT_EQ(p.sgDetalle->cells(P::cPrecio, 0), "118.00");
    EXPECT_EQ(p.total(P::tNeto), "118.00");
    EXPECT_TRUE(p.lblConversion->isHidden());
}

// The reference currency is the pro-forma's own: one begun in another currency after a
// clearing converts from that one, not from the currency of the first pro-forma of the run.
TEST_P(PantallaPrefacturas, ReferenceCurrencyBelongsToTheProFormaInHand)
{
    prueba::insertarFila(c(), "monedas", {{"mon_codigo", "US"}, {"mon_descripcion", "DOLAR"}});
    prueba::insertarFila(c(), "monedas_conversion",
                         {{"mon_codigo", "US"},
                          {"mon_codigo_base", gs_mon_codigo},
                          {"fecha", QDate(2020, 1, 1)},
                          {"mon_tasa", 59}});
    P& p = abrir();
    ASSERT_TRUE(p.sgDetalle->enterText(P::cArt, 0, "A1"));
    ASSERT_TRUE(p.sgDetalle->enterText(P::cCantidad, 0, "1"));
    EXPECT_EQ(p.ls_mon_referencia, gs_mon_codigo);

    p.btnLimpiarClick();
    p.editmon_codigo->setText("US");
    p.editmon_codigoExit();
    EXPECT_EQ(p.ls_mon_referencia, "US");
    ASSERT_TRUE(p.sgDetalle->enterText(P::cArt, 0, "A1"));
    ASSERT_TRUE(p.sgDetalle->enterText(P::cCantidad, 0, "1"));
    EXPECT_EQ(p.sgDetalle->cells(P::cPrecio, 0), "118.00");
    p.editmon_codigo->setText(gs_mon_codigo);
    p.editmon_codigoExit();
    EXPECT_DOUBLE_EQ(num::leer(p.sgDetalle->cells(P::cPrecio, 0)), 118 * 59);
    EXPECT_EQ(p.ls_mon_referencia, "US");

    // A loaded pro-forma's prices are its own currency's.
    prefactura::Prefactura pf = dosLineas();
    ASSERT_TRUE(prefactura::GrabarPrefactura(c(), pf));
    p.btnLimpiarClick();
    p.abrirPrefactura("PF", pf.prf_codigo);
    EXPECT_EQ(p.ls_mon_referencia, "RD$");
}

// Loading a pro-forma takes its customer's tax and offer flags, whatever customer came before.
TEST_P(PantallaPrefacturas, LoadingTakesTheLoadedCustomersTaxFlag)
{
    prueba::cliente(c(), "C2", "LUIS");
    ejecutar("update clientes set clt_paga_itbis = 'N', clt_aplica_oferta = 'N'"
             " where clt_codigo = 'C2'");
    prefactura::Prefactura pf = dosLineas();
    pf.e.clt_codigo = "C2";
    pf.e.nombre_cliente = "LUIS";
    ASSERT_TRUE(prefactura::GrabarPrefactura(c(), pf));
    P& p = abrir();
    p.editClt_Codigo->setText("C1");
    p.editClt_CodigoExit();
    ASSERT_EQ(p.gs_clt_paga_itbis, "S");
    p.abrirPrefactura("PF", pf.prf_codigo);
    EXPECT_EQ(p.gs_clt_paga_itbis, "N");
    EXPECT_FALSE(p.gb_aplica_oferta);
    p.recalcular(false);
    EXPECT_EQ(p.total(P::tImpuesto), "0.00");
}

// Leaving the grid: the first line with a quantity or price not above 0 is refused.
TEST_P(PantallaPrefacturas, LeavingTheGridRefusesZeroQuantities)
{
    P& p = abrir();
    ui::StringGrid& g = *p.sgDetalle;
    ASSERT_TRUE(g.enterText(P::cArt, 0, "A1"));
    ASSERT_TRUE(g.enterText(P::cCantidad, 0, "2"));
    g.setRowCount(2);
    ASSERT_TRUE(g.enterText(P::cArt, 1, "A2"));
    (*mensajes)->clear();
    EXPECT_FALSE(p.sgDetalleExit());
    EXPECT_EQ((*mensajes)->last(), prefactura::kCerosEnLineas);
    EXPECT_EQ(g.row(), 1);
    ASSERT_TRUE(g.enterText(P::cCantidad, 1, "1"));
    EXPECT_TRUE(p.sgDetalleExit());
    // A price set below cost meanwhile is caught as the grid is left.
    g.setCurrent(P::cArt, 0);
    g.setCells(P::cPrecio, 0, "10.00");
    EXPECT_FALSE(p.sgDetalleExit());
    EXPECT_EQ((*mensajes)->last(), prefactura::kPrecioBajoCosto);
    EXPECT_EQ(g.cells(P::cPrecio, 0), "118.00");
}

// The logged-in operator's row at the location decides: a seller of his own is fixed; without
// the location he may not save.
TEST_P(PantallaPrefacturas, OperatorRowDecidesSellerAndSaving)
{
    prueba::insertarFila(c(), "usuarios",
                         {{"usr_codigo", "ANA"},
                          {"usr_nombre", "ANA"},
                          {"ven_codigo", "V1"},
                          {"usr_modifica_precio", "N"}});
    prueba::insertarFila(c(), "usuarios", {{"usr_codigo", "LUIS"}, {"usr_nombre", "LUIS"}});
    prueba::insertarFila(c(), "usuarios_localidades",
                         {{"usr_codigo", "ANA"}, {"cia_codigo", "01"}, {"loc_codigo", "01"}});
    gs_usr_codigo = "ANA";
    {
        P& p = abrir();
        EXPECT_EQ(p.editVen_Codigo->text(), "V1");
        EXPECT_EQ(p.editVendedor->text(), "PEDRO");
        EXPECT_TRUE(p.editVen_Codigo->isReadOnly());
        EXPECT_EQ(p.gs_usr_modifica_precio, "N");
        EXPECT_TRUE(p.btnGrabar->isEnabled());
        pantalla->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    gs_usr_codigo = "LUIS";
    P& p = abrir();
    EXPECT_FALSE(p.editVen_Codigo->isReadOnly());
    EXPECT_FALSE(p.btnGrabar->isEnabled());
    EXPECT_FALSE(p.btngrabarlimpiar->isEnabled());
    gs_usr_codigo.clear();
}

// Without the right to change prices a typed price needs a supervisor who has it; an article
// whose price may not change takes none at all.
TEST_P(PantallaPrefacturas, TypedPriceNeedsTheRightOrASupervisor)
{
    P& p = abrir();
    ASSERT_EQ(p.gs_usr_modifica_precio, "N");
    ui::StringGrid& g = *p.sgDetalle;
    ASSERT_TRUE(g.enterText(P::cArt, 0, "A1"));
    ASSERT_TRUE(g.enterText(P::cCantidad, 0, "1"));
    int preguntas = 0;
    QString derecho = "N";
    TFormaDocumento::pedirSupervisor() = [&] {
        ++preguntas;
        db::Query q(c(), "select 'SUP' as usr_codigo, :d as usr_modifica_precio");
        q.bind("d", derecho).open();
        return q.rows().first();
    };
    ASSERT_TRUE(g.setCurrent(P::cPrecio, 0));
    EXPECT_TRUE(g.isReadOnlyColumn(P::cPrecio));
    QTest::keyClick(&g, Qt::Key_9);
    EXPECT_EQ(preguntas, 1);
    EXPECT_EQ((*mensajes)->last(), kNoModificaPrecio);
    EXPECT_TRUE(g.isReadOnlyColumn(P::cPrecio));
    EXPECT_EQ(g.cells(P::cPrecio, 0), "118.00");

    derecho = "S";
    QTest::keyClick(&g, Qt::Key_9);
    EXPECT_EQ(preguntas, 2);
    EXPECT_FALSE(g.isReadOnlyColumn(P::cPrecio));
    // The approved key went in: a price of 9 is below the cost and goes back to the list price.
    EXPECT_FALSE(g.setCurrent(P::cPDescuento, 0));
    EXPECT_EQ((*mensajes)->last(), prefactura::kPrecioBajoCosto);
    EXPECT_EQ(g.cells(P::cPrecio, 0), "118.00");

    ASSERT_TRUE(g.setCurrent(P::cPDescuento, 0));
    g.setCells(P::cModificarPrecio, 0, "N");
    ASSERT_TRUE(g.setCurrent(P::cPrecio, 0));
    EXPECT_TRUE(g.isReadOnlyColumn(P::cPrecio));
    QTest::keyClick(&g, Qt::Key_9);
    EXPECT_EQ(preguntas, 2) << "no supervisor for a fixed price";
}

// A closed cash desk is refused for a new pro-forma and accepted for a saved one.
TEST_P(PantallaPrefacturas, ClosedCashDeskOnlyForASavedProForma)
{
    prueba::insertarFila(c(), "caja",
                         {{"cia_codigo", "01"},
                          {"loc_codigo", "01"},
                          {"caj_codigo", "C1"},
                          {"caj_estado", "C"},
                          {"caj_turno", "2"}});
    prueba::insertarFila(c(), "caja",
                         {{"cia_codigo", "01"},
                          {"loc_codigo", "01"},
                          {"caj_codigo", "C2"},
                          {"caj_estado", "A"},
                          {"caj_turno", "1"}});
    P& p = abrir();
    struct Caso {
        const char* caja;
        const char* numero;
        QString error;
    };
    for (const Caso& k : {Caso{"C1", "", kCajaNoAbierta}, Caso{"C1", "7", {}}, Caso{"C2", "", {}},
                          Caso{"C9", "", kCajaNoEncontrada}}) {
        SCOPED_TRACE(std::string(k.caja) + "/" + k.numero);
        p.editPrf_Codigo->setText(k.numero);
        p.editcaj_codigo->setText(k.caja);
        (*mensajes)->clear();
        EXPECT_EQ(ui::guarded([&] { p.editcaj_codigoExit(); }), k.error.isEmpty());
        if (!k.error.isEmpty()) {
            EXPECT_EQ((*mensajes)->last(), k.error);
        }
    }
    EXPECT_EQ(p.gs_caj_turno, "");
}

}  // namespace
