#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

#include "core/screens/abrirformulario.h"
#include "core/screens/formadocumento.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/screens/umenuprincipal.h"
#include "core/screens/ventanas.h"
#include "invoicing/screens/uprofacturasdesglose.h"
#include "invoicing/factura_prueba.h"
#include "invoicing/posteofactura.h"
#include "platform/db/query.h"
#include "pos/screens/upropuntoventa.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/puntoventa_prueba.h"

namespace {

// The window over a company whose invoicing parameters name a cash type, the walk-in customer,
// a seller and an open desk.
class PantallaPuntoVenta : public prueba::FacturaBase {
  protected:
    void SetUp() override
    {
        FacturaBase::SetUp();
        if (HasFatalFailure()) return;
        ejecutar("update articulos set art_ind_facturable = 'S', art_aplica_descuento = 'S',"
                 " art_precio = 100");
        ejecutar("update tipos_documentos set tdo_autorizar = 'S', ncf_codigo = :n",
                 {{"n", prueba::kTipoNCF}});
        ejecutar("update parametros_fac set par_tdo_codigo = 'FC', par_cpa_codigo = 'CO',"
                 " par_ven_codigo = 'VE', caj_codigo = '01'");
        prueba::insertarFila(c(), "caja", {{"cia_codigo", "01"}, {"loc_codigo", "01"},
                                           {"caj_codigo", "01"}, {"caj_estado", "A"},
                                           {"caj_turno", "1"}});
        prueba::cuentasVentaPvta(c());
        prueba::siFalta(c(), "condiciones_pago", {{"cia_codigo", "01"}, {"cpa_codigo", "CO"}},
                        {{"cpa_descripcion", "CONTADO"}});
        gs_alm_default = "01";
        gs_usr_codigo.clear();  // no user: every right
        previo = TFormaDocumento::pedirSupervisor();
        TFormaDocumento::pedirSupervisor() = [this] { return supervisor; };
        w = new TFProPuntoVenta;
        w->show();
    }
    void TearDown() override
    {
        delete w.data();
        TFormaDocumento::pedirSupervisor() = previo;
        FacturaBase::TearDown();
    }
    void tecla(QWidget* destino, int key, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QKeyEvent e(QEvent::KeyPress, key, m);
        QApplication::sendEvent(destino, &e);
    }
    void teclear(QWidget* destino, const QString& texto)
    {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, texto);
        QApplication::sendEvent(destino, &e);
    }
    // The window again, after the workstation or the user changed.
    void reabrir()
    {
        delete w.data();
        w = new TFProPuntoVenta;
        w->show();
    }
    // A cell typed into, as the grid's editor leaves it.
    static void celda(QTableWidget* t, int fila, int col, const QString& texto)
    {
        if (QTableWidgetItem* i = t->item(fila, col))
            i->setText(texto);
        else
            t->setItem(fila, col, new QTableWidgetItem(texto));
    }
    // "Desglose" accepted with the instalments: the net the plan dialog showed ("" without one).
    QString planEnCuotas(int cuotas)
    {
        w->btnDesgloseClick();
        TFProFacturasDesglose* d = nullptr;
        // The one just opened: a dialog of an earlier sale may linger hidden.
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* x = qobject_cast<TFProFacturasDesglose*>(t); x && x->isVisible()) d = x;
        if (!d) return {};
        const QString neto = d->editfac_neto->text();
        d->editfac_cuotas->setText(QString::number(cuotas));
        d->editfac_vence_pcuotaExit();
        d->editfac_dia_pagoExit();
        d->btnAceptarClick();
        return neto;
    }
    void vender(const QString& codigo, const QString& cantidad = {})
    {
        w->editart_codigo->setText(codigo);
        w->editcantidad->setText(cantidad);
        tecla(w->editart_codigo, Qt::Key_Return);
    }

    QPointer<TFProPuntoVenta> w;
    db::Row supervisor;
    std::function<db::Row()> previo;
};
// Held sales, clearing, and the payment and advances grids.
class PantallaPuntoVentaEsperaYPagos : public PantallaPuntoVenta {
  protected:
    // A sale of A2 of type "FD" rung up and its payment panel open.
    bool abrirPagos()
    {
        ejecutar("update parametros_fac set par_tdo_codigo = 'FD'");
        w->btnLimpiarClick();
        vender("A2");
        w->btnGrabarClick();
        return !w->panelfpa->isHidden();
    }
    // The dollar cash form "US" and the day's rate of 58.7325.
    void formaDolares()
    {
        prueba::tasaCambio(c(), "US$", gs_mon_codigo, 58.7325);
        prueba::insertarFila(c(), "formas_pago",
                             {{"cia_codigo", "01"}, {"fpa_codigo", "US"},
                              {"fpa_descripcion", "DOLARES EN EFECTIVO"}, {"fpa_porciento_cargo", 0.0},
                              {"mon_codigo", "US$"}, {"fpa_estado", "A"}, {"fpa_tipo", "EFECTIVO"}});
    }
};
QUIMBO_EN_MOTORES(PantallaPuntoVenta);
QUIMBO_EN_MOTORES(PantallaPuntoVentaEsperaYPagos);

TEST_P(PantallaPuntoVenta, OpensWithTheSaleDefaults)
{
    EXPECT_EQ(w->windowTitle(), "Punto de Venta");
    EXPECT_EQ(w->editTdo_codigo->text(), "FC");
    EXPECT_EQ(w->editclt_codigo->text(), "CONT");
    EXPECT_EQ(w->editcliente->text(), "CONTADO");
    EXPECT_EQ(w->editcaj_codigo->text(), "01");
    EXPECT_EQ(w->editncf_codigo->text(), prueba::kTipoNCF);
    EXPECT_TRUE(w->panelfpa->isHidden());
    EXPECT_EQ(w->sgDetalle->rowCount(), 1);  // the entry row
}

TEST_P(PantallaPuntoVenta, RingsUpSavesAndClearsAndWillNotCloseOnAnOpenSale)
{
    vender("A2", "3");
    vender("A1");
    ASSERT_EQ(w->lineas().size(), 2) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(w->edittotal->text(), "400.00");
    EXPECT_EQ(w->editcantidadproductos->text(), "2");
    EXPECT_EQ(w->sgDetalle->rowCount(), 3);
    EXPECT_TRUE(w->editart_codigo->text().isEmpty());

    // Wrong input leaves the grid as it was.
    vender("NOEXISTE");
    EXPECT_EQ((*mensajes)->last(), "Código no encontrado. Por favor, verifique y trate nuevamente.");
    EXPECT_EQ(w->lineas().size(), 2);

    EXPECT_FALSE(w->close());
    EXPECT_EQ((*mensajes)->last(), "STOP!!! Antes de cerrar, debe completar esta transacción.");

    // Print: saves, posts the type that posts on print, prints the roll ticket, then clears.
    ejecutar("update parametros_cxc set par_cob_codigo = 'CO'");
    prueba::siFalta(c(), "condiciones_pago", {{"cia_codigo", "01"}, {"cpa_codigo", "CO"}},
                    {{"cpa_descripcion", "CONTADO"}});
    ejecutar("update tipos_documentos set tdo_formato_impresion = 'P' where tdo_codigo = 'FC'");
    tecla(w->editart_codigo, Qt::Key_F4);
    EXPECT_EQ(contar("facturas", "fac_neto = 400 and fac_estado = 'A'"), 1)
        << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_TRUE(w->lineas().isEmpty()) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(w->edittotal->text(), "0.00");
    EXPECT_EQ(w->editTdo_codigo->text(), "FC");  // the defaults again
    EXPECT_TRUE(w->close());
}

// What a sale needs is told at opening, before the first line; a ticket in progress can be put
// aside and the window closed whatever is missing.
TEST_P(PantallaPuntoVentaEsperaYPagos, MissingSettingsAreToldAtOpeningAndDoNotTrapTheTicket)
{
    struct Caso {
        const char* sql;
        QString mensaje;
    };
    for (const Caso& k : {Caso{"update parametros_fac set par_cpa_codigo = null",
                               "Debe especificar una condición de pago!"},
                          Caso{"update parametros_cxc set par_cob_codigo = null", kSinCobradorDefecto}}) {
        SCOPED_TRACE(k.sql);
        ejecutar("update parametros_fac set par_cpa_codigo = 'CO'");
        ejecutar("update parametros_cxc set par_cob_codigo = 'CO'");
        ejecutar(k.sql);
        (*mensajes)->clear();
        reabrir();
        EXPECT_TRUE((*mensajes)->texts().contains(k.mensaje)) << (*mensajes)->texts().join("\n").toStdString();
        vender("A2");
        ASSERT_EQ(w->lineas().size(), 1) << (*mensajes)->texts().join("\n").toStdString();
        w->btnHoldClick();
        EXPECT_TRUE(w->lineas().isEmpty()) << (*mensajes)->texts().join("\n").toStdString();
        EXPECT_TRUE(w->close());
    }
    EXPECT_EQ(contar("facturas", "fac_estado = 'H'"), 2);
}

TEST_P(PantallaPuntoVentaEsperaYPagos, HoldPutsTheSaleAsideAndTheListBringsItBack)
{
    vender("A2", "2");
    w->btnHoldClick();
    EXPECT_EQ(contar("facturas", "fac_estado = 'H'"), 1) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_TRUE(w->lineas().isEmpty());

    w->btnHoldClick();  // nothing in hand: the list
    ASSERT_FALSE(w->panelHold->isHidden());
    ASSERT_EQ(w->dbg1->rowCount(), 1);
    w->RecuperarRetenida(w->dbg1->item(0, 1)->text(), w->dbg1->item(0, 2)->text().toLongLong());
    ASSERT_EQ(w->lineas().size(), 1);
    EXPECT_EQ(w->edittotal->text(), "200.00");
    EXPECT_TRUE(w->btnGrabar->isEnabled());
}

// A till open past midnight: every clearing (after a hold, after a print, "Limpiar") dates the
// next sale by the server.
TEST_P(PantallaPuntoVentaEsperaYPagos, EveryClearingTakesTheServersDate)
{
    ejecutar("update parametros_cxc set par_cob_codigo = 'CO'");
    prueba::siFalta(c(), "condiciones_pago", {{"cia_codigo", "01"}, {"cpa_codigo", "CO"}},
                    {{"cpa_descripcion", "CONTADO"}});
    ejecutar("update tipos_documentos set tdo_formato_impresion = 'P' where tdo_codigo = 'FC'");
    const QString hoy = ObtenerFechaServidor();
    ASSERT_NE(hoy, "31/12/2025");
    gs_fecha_sistema = "31/12/2025";
    reabrir();
    EXPECT_EQ(w->editfac_fecha->text(), "31/12/2025");
    const auto ayer = [this] {
        gs_fecha_sistema = "31/12/2025";
        w->editfac_fecha->setText(gs_fecha_sistema);
    };
    vender("A2");
    w->btnHoldClick();
    ASSERT_EQ(contar("facturas", "fac_estado = 'H'"), 1) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(w->editfac_fecha->text(), hoy);
    EXPECT_EQ(gs_fecha_sistema, hoy);

    ayer();
    vender("A2");
    tecla(w->editart_codigo, Qt::Key_F4);
    ASSERT_EQ(contar("facturas", "fac_estado = 'A'"), 1) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_TRUE(w->lineas().isEmpty());
    EXPECT_EQ(w->editfac_fecha->text(), hoy);

    ayer();
    w->btnLimpiarClick();
    EXPECT_EQ(w->editfac_fecha->text(), hoy);
}

// The held sales of the location, newest date first, then the highest number.
TEST_P(PantallaPuntoVentaEsperaYPagos, HeldSalesAreListedNewestFirst)
{
    for (const auto& [numero, dia] : {std::pair{12, 10}, std::pair{14, 11}, std::pair{15, 11}})
        prueba::insertarFila(c(), "facturas",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FC"},
                              {"fac_codigo", numero}, {"fac_fecha", QDate(2026, 3, dia)},
                              {"clt_nombres", "CLIENTE"}, {"fac_neto", 10.10 * numero},
                              {"fac_estado", "H"}});
    w->btnHoldClick();
    ASSERT_FALSE(w->panelHold->isHidden());
    QStringList titulos, filas;
    for (int col = 0; col < w->dbg1->columnCount(); ++col)
        titulos << w->dbg1->horizontalHeaderItem(col)->text();
    EXPECT_EQ(titulos, QStringList({"Fecha", "Tipo Docmto", "No Factura", "Cliente", "Monto Factura"}));
    for (int r = 0; r < w->dbg1->rowCount(); ++r)
        filas << w->dbg1->item(r, 0)->text() + " " + w->dbg1->item(r, 1)->text() + "-" +
                     w->dbg1->item(r, 2)->text() + " " + w->dbg1->item(r, 4)->text();
    EXPECT_EQ(filas, QStringList({"11/03/2026 FC-15 151.50", "11/03/2026 FC-14 141.40",
                                  "10/03/2026 FC-12 121.20"}));
}

TEST_P(PantallaPuntoVentaEsperaYPagos, ATaxIncludedPriceSurvivesHoldRecallAndChange)
{
    ejecutar("update parametros_fac set par_transparentar_itbis = 'S'");
    ejecutar("update articulos set art_ind_impuesto = 'S', art_porciento_itbis = 18, art_precio = 118");
    ejecutar("update clientes set clt_paga_itbis = 'S'");
    reabrir();
    vender("A2");
    ASSERT_EQ(w->lineas().size(), 1) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(w->edittotal->text(), "118.00");
    w->btnHoldClick();
    ASSERT_EQ(contar("facturas", "fac_estado = 'H'"), 1) << (*mensajes)->texts().join("\n").toStdString();

    w->btnHoldClick();
    ASSERT_EQ(w->dbg1->rowCount(), 1);
    w->RecuperarRetenida(w->dbg1->item(0, 1)->text(), w->dbg1->item(0, 2)->text().toLongLong());
    ASSERT_EQ(w->lineas().size(), 1);
    EXPECT_DOUBLE_EQ(w->lineas().first().precio, 118);
    vender("A1");  // changed before it is saved
    EXPECT_EQ(w->edittotal->text(), "236.00");
    w->btnGrabarClick();
    EXPECT_EQ(contar("facturas", "fac_estado = 'P' and fac_neto = 236"), 1)
        << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(contar("facturas_detalle", "dfa_precio_itbis = 118 and abs(dfa_precio - 100) < 0.001"), 2);
}

TEST_P(PantallaPuntoVentaEsperaYPagos, ARecalledSaleShowsItsStoredPaymentsAndAdvances)
{
    ejecutar("update articulos set art_ind_impuesto = 'S', art_porciento_itbis = 18");
    ejecutar("update clientes set clt_paga_itbis = 'S'");
    (*mensajes)->setFallback(true);  // the advance's difference is accepted
    factura::AnticipoAplicado a;
    a.tdo_codigo = "RC";
    a.cxc_codigo = 7;
    a.ana_monto = 100;
    a.cxc_pendiente = 1000;
    prueba::VentaPvtaPrueba v{.tdo = "FD",
                              .lineas = {{.art = "A2", .precio = 200}},
                              .pagos = {{"EF", 136}, {"TJ", 100}},
                              .anticipos = {a}};
    ASSERT_TRUE(prueba::grabarVentaPvta(c(), v).grabada) << (*mensajes)->texts().join("\n").toStdString();

    w->editTdo_codigo->setText("FD");
    w->editTdo_codigoExit();
    w->editfac_codigo->setText(QString::number(v.venta.fac_codigo));
    w->editfac_codigoExit();
    ASSERT_EQ(w->lineas().size(), 1);
    EXPECT_EQ(w->sgAnticipo->item(0, 1)->text(), "7");
    EXPECT_EQ(w->sgAnticipo->item(0, 2)->text(), "100.00");
    EXPECT_EQ(w->lblTotalAnticipo->text(), "100.00");

    w->btnGrabarClick();  // the panel, with the payments stored
    ASSERT_FALSE(w->panelfpa->isHidden());
    ASSERT_GE(w->sgDesglose->rowCount(), 2);
    EXPECT_EQ(w->sgDesglose->item(0, 0)->text(), "EF");
    EXPECT_EQ(w->sgDesglose->item(0, 2)->text(), "136.00");
    EXPECT_EQ(w->sgDesglose->item(1, 0)->text(), "TJ");
    EXPECT_EQ(w->sgDesglose->item(1, 2)->text(), "100.00");
    w->btnAceptarClick();
    EXPECT_TRUE(w->panelfpa->isHidden()) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(contar("facturas"), 1);
    EXPECT_EQ(contar("facturas_formas_pago", "tdo_codigo = 'FD'"), 2);
    EXPECT_EQ(contar("anticipo_aplicado", "tdo_codigo_referencia = 'FD' and ana_monto = 100"), 1);
}

// A debit note the customer owes is refused at the type column; an advance type is taken.
TEST_P(PantallaPuntoVenta, OnlyAdvanceTypesGoInTheAdvancesGrid)
{
    prueba::tipoDocumento(c(), {.tdo = "ND", .tipo = "ND"});
    prueba::insertarFila(c(), "transacciones_cxc",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "ND"},
                          {"cxc_codigo", 8}, {"cxc_item", 1}, {"clt_codigo", "C1"},
                          {"cxc_monto_original", 80.30}, {"cxc_balance", 80.30},
                          {"cxc_estado", "A"}});
    w->editclt_codigo->setText("C1");
    ASSERT_TRUE(w->editclt_codigoExit());
    ASSERT_TRUE(w->btnAnticipo->isEnabled());
    w->btnAnticipo->click();
    celda(w->sgAnticipo, 0, 0, "nd");
    EXPECT_EQ((*mensajes)->last(), "Este tipo de documento no es de tipo anticipo.");
    EXPECT_TRUE(w->sgAnticipo->item(0, 0)->text().isEmpty());
    EXPECT_EQ(w->sgAnticipo->currentColumn(), 0);
    EXPECT_EQ(w->lblTotalAnticipo->text(), "0.00");

    (*mensajes)->clear();
    celda(w->sgAnticipo, 0, 0, "rc");
    celda(w->sgAnticipo, 0, 1, "7");
    EXPECT_TRUE((*mensajes)->texts().isEmpty()) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(w->sgAnticipo->item(0, 0)->text(), "RC");
    EXPECT_EQ(w->lblTotalAnticipo->text(), "1,000.00");
}

TEST_P(PantallaPuntoVentaEsperaYPagos, PaymentPanelOfABreakdownTypeChecksTheAmounts)
{
    ejecutar("update parametros_fac set par_tdo_codigo = 'FD'");
    // The coins' difference the breakdown accepts is booked on the rounding-difference account.
    ejecutar("update parametros_con set cat_diferencia_redondeo = '6999'");
    w->btnLimpiarClick();
    ASSERT_EQ(w->editTdo_codigo->text(), "FD");
    vender("A2");
    w->btnGrabarClick();  // first run: the panel, nothing written
    ASSERT_FALSE(w->panelfpa->isHidden());
    EXPECT_EQ(contar("facturas"), 0);
    EXPECT_EQ(w->EditMontoFactura->text(), "100.00");

    w->editValorPagado->setText("90");
    w->editValorPagadoExit();
    EXPECT_EQ((*mensajes)->last(), "El monto recibido no puede ser menor que el monto de la factura.");
    w->editValorPagado->setText("150");
    w->editValorPagadoExit();
    EXPECT_EQ(w->EditDevuelta->text(), "50.00");

    w->sgDesglose->item(0, 2)->setText("99.75");  // 0.25 short: too much
    w->btnAceptarClick();
    EXPECT_EQ((*mensajes)->last(), "El monto Desglosado debe ser igual al Monto de la Factura.");
    EXPECT_EQ(contar("facturas"), 0);
    w->sgDesglose->item(0, 2)->setText("99.85");  // within the coins' tolerance
    w->btnAceptarClick();
    EXPECT_EQ(contar("facturas_formas_pago", "fpa_monto = 99.85"), 1)
        << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(contar("facturas", "fac_monto_recibido = 150 and fac_monto_devuelto = 50"), 1);
}

// The amount received left by Tab or the mouse, not by Enter, still gives the change: the sale
// stores (and its ticket prints) the change the desk pays out, never 0.00 beside 170.10 taken.
TEST_P(PantallaPuntoVentaEsperaYPagos, TheChangeIsStoredWhenTheAmountReceivedIsLeftWithoutEnter)
{
    ejecutar("update parametros_fac set par_tdo_codigo = 'FD'");
    w->btnLimpiarClick();
    ASSERT_EQ(w->editTdo_codigo->text(), "FD");
    vender("A2");
    w->btnGrabarClick();
    ASSERT_FALSE(w->panelfpa->isHidden());
    ASSERT_EQ(w->EditMontoFactura->text(), "100.00");
    w->editValorPagado->setText("170.10");
    w->btnAceptarClick();
    EXPECT_EQ(contar("facturas", "abs(fac_monto_recibido - 170.10) < 0.001"
                                 " and abs(fac_monto_devuelto - 70.10) < 0.001"),
              1)
        << (*mensajes)->texts().join("\n").toStdString();
}

// A payment in another currency takes its rate with the four decimals of the currency
// master's, and a rate typed keeps them (58.7325, never 58.73).
TEST_P(PantallaPuntoVentaEsperaYPagos, APaymentsRateKeepsItsFourDecimals)
{
    prueba::tasaCambio(c(), "US$", gs_mon_codigo, 58.7325);
    ASSERT_TRUE(abrirPagos());
    QTableWidget* g = w->sgDesglose;
    celda(g, 0, 3, "US$");
    EXPECT_EQ(g->item(0, 4)->text(), "58.7325");
    celda(g, 0, 4, "58.73254");
    EXPECT_EQ(g->item(0, 4)->text(), "58.7325");
    w->BitBtn2Click();
}

// A dollar ticket: choosing the dollar form fills its currency and the day's rate, and the
// first cent amount that covers the 100.00 ticket (US$ 1.71 = 100.43 at 58.7325, over it by
// less than a cent of a dollar) pays it alone; US$ 1.69 (99.26) leaves too much unpaid, and back
// on the cash form the row is in pesos again.
TEST_P(PantallaPuntoVentaEsperaYPagos, ADollarFormTakesItsCurrencyAndTheAmountThatCoversTheTicket)
{
    formaDolares();
    ejecutar("update formas_pago set mon_codigo = '" + gs_mon_codigo + "' where fpa_codigo = 'EF'");
    ejecutar("update parametros_con set cat_diferencia_redondeo = '6999'");
    ASSERT_TRUE(abrirPagos());
    QTableWidget* g = w->sgDesglose;
    ASSERT_EQ(g->item(0, 3)->text(), gs_mon_codigo);
    celda(g, 0, 0, "EF");
    celda(g, 0, 0, "US");
    EXPECT_EQ(g->item(0, 3)->text(), "US$");
    EXPECT_EQ(g->item(0, 4)->text(), "58.7325");
    celda(g, 0, 0, "EF");
    EXPECT_EQ(g->item(0, 3)->text(), gs_mon_codigo);
    EXPECT_EQ(g->item(0, 4)->text(), "1.00");
    celda(g, 0, 0, "US");

    celda(g, 0, 2, "1.69");
    w->btnAceptarClick();
    EXPECT_EQ((*mensajes)->last(), "El monto Desglosado debe ser igual al Monto de la Factura.");
    EXPECT_EQ(contar("facturas"), 0);
    celda(g, 0, 2, "1.71");
    EXPECT_EQ(w->editpendiente->text(), "-0.43");
    w->btnAceptarClick();
    EXPECT_EQ(contar("facturas_formas_pago", "fpa_codigo = 'US' and fpa_monto = 1.71 and "
                                             "mon_codigo = 'US$' and abs(mon_tasa - 58.7325) < 0.00001"),
              1)
        << (*mensajes)->texts().join("\n").toStdString();
    // The 0.43 the dollars passed the ticket by is the rounding difference's, and the sale's
    // lines still balance.
    EXPECT_EQ(contar("facturas_detalle_contable",
                     "cat_codigo = '6999' and abs(tdc_credito - 0.43) < 0.001 and tdc_debito = 0"),
              1);
    EXPECT_EQ(contar("(select sum(tdc_debito) - sum(tdc_credito) as d"
                     "   from facturas_detalle_contable where tdo_codigo = 'FD') x",
                     "abs(x.d) < 0.001"),
              1);
}

// Dollars beyond the ticket are money handed over for change: US$ 20.00 at 58.7325 (1,174.65) on
// a ticket of 1,000.00 shows, and saves the sale with, 1,174.65 received and 174.65 given back,
// the desk paying those pesos out. With pesos enough for the ticket besides, the dollars are no
// change and the breakdown is refused as before.
TEST_P(PantallaPuntoVentaEsperaYPagos, DollarsBeyondTheTicketGiveTheChangeInPesos)
{
    formaDolares();
    ejecutar("update parametros_fac set par_tdo_codigo = 'FD'");
    w->btnLimpiarClick();
    vender("A2", "10");
    ASSERT_EQ(w->edittotal->text(), "1,000.00");
    w->btnGrabarClick();
    ASSERT_FALSE(w->panelfpa->isHidden());
    QTableWidget* g = w->sgDesglose;
    celda(g, 0, 0, "US");
    celda(g, 0, 2, "20.00");
    celda(g, 1, 0, "EF");
    celda(g, 1, 2, "1,000.00");
    w->btnAceptarClick();
    EXPECT_EQ((*mensajes)->last(), "El monto Desglosado debe ser igual al Monto de la Factura.");
    EXPECT_EQ(contar("facturas"), 0);

    celda(g, 1, 2, "0.00");
    EXPECT_EQ(w->editpendiente->text(), "-174.65");
    EXPECT_EQ(w->editValorPagado->text(), "1,174.65");
    EXPECT_EQ(w->EditDevuelta->text(), "174.65");
    w->btnAceptarClick();
    EXPECT_EQ(w->editValorPagado->text(), "1,174.65");
    EXPECT_EQ(w->EditDevuelta->text(), "174.65");
    EXPECT_EQ(contar("facturas", "abs(fac_monto_recibido - 1174.65) < 0.001 and "
                                 "abs(fac_monto_devuelto - 174.65) < 0.001"),
              1)
        << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(contar("cuadre_caja_detalle", "mon_codigo = 'US$' and trs_monto = 20"), 1);
    EXPECT_EQ(contar("cuadre_caja_detalle", "mon_codigo = '" + gs_mon_codigo +
                                                "' and abs(trs_monto + 174.65) < 0.001"),
              1);
}

// Enter in the payment grid moves right, then closes the row with its checks; in the advances
// grid likewise, a new row taking the type above; F8 finds an article by its serial and shows
// what its offer charges.
TEST_P(PantallaPuntoVentaEsperaYPagos, GridsCloseTheirRowsOnEnterAndTheInquiryFindsASerial)
{
    ASSERT_TRUE(abrirPagos());
    QTableWidget* g = w->sgDesglose;
    g->setCurrentCell(0, 0);
    tecla(g, Qt::Key_Return);
    EXPECT_EQ(g->currentColumn(), 1);
    g->setCurrentCell(0, 4);
    tecla(g, Qt::Key_Return);  // the cash row is complete: the next row
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_EQ(g->currentColumn(), 0);
    celda(g, 1, 2, "45.67");
    g->setCurrentCell(1, 4);
    tecla(g, Qt::Key_Return);
    EXPECT_EQ((*mensajes)->last(), "Debe especificar un Forma de Pago");
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_EQ(g->currentColumn(), 0);
    w->BitBtn2Click();

    w->editclt_codigo->setText("C1");
    ASSERT_TRUE(w->editclt_codigoExit());
    w->btnAnticipo->click();
    QTableWidget* a = w->sgAnticipo;
    celda(a, 0, 0, "RC");
    a->setCurrentCell(0, 0);
    tecla(a, Qt::Key_Return);
    EXPECT_EQ(a->currentColumn(), 1);
    a->setCurrentCell(0, 2);
    tecla(a, Qt::Key_Return);
    EXPECT_EQ((*mensajes)->last(), "Debe tipo de numero de documento.");
    EXPECT_EQ(a->currentColumn(), 1);
    celda(a, 0, 1, "7");
    celda(a, 0, 2, "60");
    a->setCurrentCell(0, 2);
    tecla(a, Qt::Key_Return);
    EXPECT_EQ(a->currentRow(), 1);
    EXPECT_EQ(a->currentColumn(), 1);
    ASSERT_NE(a->item(1, 0), nullptr);
    EXPECT_EQ(a->item(1, 0)->text(), "RC");

    ejecutar("update articulos set art_precio = 52.90, art_otro_precio = 0 where art_codigo = 'A2'");
    prueba::insertarFila(c(), "articulo_serie", {{"cia_codigo", "01"}, {"tpi_codigo", "01"},
                                                 {"art_codigo", "A2"}, {"ser_codigo", "SN-52"}});
    prueba::insertarFila(c(), "oferta_articulo",
                         {{"cia_codigo", "01"}, {"art_codigo", "A2"}, {"fecha_inicio", QDate(2000, 1, 1)},
                          {"fecha_fin", QDate(2099, 12, 31)}, {"cantidad_vendida", 1}, {"precio", 0},
                          {"porciento_descuento", 8}, {"estado", "A"}});
    tecla(w->editart_codigo, Qt::Key_F8);
    w->edipart_codigo->setText("SN-52");
    tecla(w->edipart_codigo, Qt::Key_Return);
    EXPECT_EQ(w->edipart_codigo->text(), "A2");
    EXPECT_EQ(w->editpreciop->text(), "52.90");
    EXPECT_EQ(w->editpreciopm->text(), "48.67");
}

TEST_P(PantallaPuntoVenta, KeysAndRightsOfTheEntry)
{
    tecla(w->editart_codigo, Qt::Key_F8);
    EXPECT_FALSE(w->panelprecio->isHidden());
    tecla(w->edipart_codigo, Qt::Key_F8);
    EXPECT_TRUE(w->panelprecio->isHidden());

    vender("A2");
    // The card box cannot be ticked once a line is in.
    w->cbTarjeta->setChecked(true);
    w->cbTarjetaClick();
    EXPECT_FALSE(w->cbTarjeta->isChecked());
    EXPECT_EQ((*mensajes)->last(), "STOP!!! Antes debe inicializar esta factura.");

    // Ctrl+Del on the line removes it; the totals follow.
    w->sgDetalle->setCurrentCell(0, 0);
    tecla(w->sgDetalle, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(w->lineas().isEmpty());
    EXPECT_EQ(w->edittotal->text(), "0.00");
}

// The sale's NCF type, as the invoice's: typed on the sale, else the customer's own, else its
// customer type's, else the document type's. Leaving the type or the customer again never
// replaces what the cashier typed; a cleared sale starts over.
TEST_P(PantallaPuntoVenta, NCFTypeTypedThenTheCustomersThenTheDocumentTypes)
{
    w->editTdo_codigo->setText("FC");
    ASSERT_TRUE(w->editTdo_codigoExit());
    EXPECT_EQ(w->editncf_codigo->text(), prueba::kTipoNCF);
    ejecutar("update clientes set ncf_codigo = :n where clt_codigo = 'C1'",
             {{"n", prueba::kTipoCredito}});
    w->editclt_codigo->setText("C1");
    ASSERT_TRUE(w->editclt_codigoExit());
    EXPECT_EQ(w->editncf_codigo->text(), prueba::kTipoCredito);
    ASSERT_TRUE(w->editTdo_codigoExit());
    EXPECT_EQ(w->editncf_codigo->text(), prueba::kTipoCredito) << "the type left again";

    // Typed by the cashier: it stays.
    w->editncf_codigo->setText(prueba::kTipoNCF);
    w->editncf_codigoExit();
    ASSERT_TRUE(w->editclt_codigoExit());
    ASSERT_TRUE(w->editTdo_codigoExit());
    EXPECT_EQ(w->editncf_codigo->text(), prueba::kTipoNCF);

    // A customer of a type that names one, without its own.
    w->btnLimpiarClick();
    ejecutar("update clientes set ncf_codigo = '' where clt_codigo = 'C1'");
    ejecutar("update tipos_clientes set ncf_codigo = :n where tcl_codigo = 'TC'",
             {{"n", prueba::kTipoCredito}});
    w->editTdo_codigo->setText("FC");
    ASSERT_TRUE(w->editTdo_codigoExit());
    w->editclt_codigo->setText("C1");
    ASSERT_TRUE(w->editclt_codigoExit());
    ASSERT_TRUE(w->editTdo_codigoExit());
    EXPECT_EQ(w->editncf_codigo->text(), prueba::kTipoCredito);
}

TEST_P(PantallaPuntoVenta, CustomerSellerBeforeTheDefaultsDeskTypeAndWalkInBuyer)
{
    prueba::insertarFila(c(), "vendedores",
                         {{"cia_codigo", "01"}, {"ven_codigo", "V2"}, {"ven_nombre", "MARIA"}});
    ejecutar("update clientes set ven_codigo = 'V2' where clt_codigo = 'C1'");
    {
        // Not shown yet: the defaults have not run, the customer brings its seller.
        TFProPuntoVenta antes;
        ASSERT_FALSE(antes.parametrosAplicados());
        antes.editclt_codigo->setText("C1");
        antes.editclt_codigoExit();
        EXPECT_EQ(antes.editven_codigo->text(), "V2");
        EXPECT_EQ(antes.editvendedor->text(), "MARIA");
    }
    ASSERT_TRUE(w->parametrosAplicados());
    w->editven_codigo->clear();
    w->editclt_codigo->setText("C1");
    w->editclt_codigoExit();
    EXPECT_EQ(w->editven_codigo->text(), "");

    // A desk with its own document type fills a blank type field only.
    prueba::puestoVenta(c(), {.caja = "02", .tdoCaja = "FD"});
    w->editTdo_codigo->clear();
    w->editcaj_codigo->setText("02");
    w->editcaj_codigoExit();
    EXPECT_EQ(w->editTdo_codigo->text(), "FD");
    EXPECT_FALSE(w->editdocumento->text().isEmpty());
    w->editTdo_codigo->setText("FC");
    w->editTdo_codigoExit();
    w->editcaj_codigoExit();
    EXPECT_EQ(w->editTdo_codigo->text(), "FC");

    // A cash invoice on screen shows the walk-in buyer it was made for.
    prueba::insertarFila(c(), "facturas_clientes_contado",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FC"},
                          {"fac_codigo", 12}, {"clt_codigo", "CONT"},
                          {"clt_nombres", "PEDRO DE PASO"}, {"clt_cedula", "00112345678"}});
    w->editfac_codigo->setText("12");
    w->editclt_codigo->setText("CONT");
    w->editclt_codigoExit();
    EXPECT_EQ(w->editcliente->text(), "PEDRO DE PASO");
    EXPECT_EQ(w->cliente().cedula, "00112345678");
    w->editfac_codigo->setText("13");  // no walk-in row: the master's name stays
    w->editclt_codigoExit();
    EXPECT_EQ(w->editcliente->text(), "CONTADO");
}

// The line discount looks as it acts: with the price right it takes typing and shows so, without
// it it is greyed and read-only; a supervisor without the right is refused naming it.
TEST_P(PantallaPuntoVenta, LineDiscountLooksAsItActs)
{
    prueba::puestoVenta(c(), {.usuario = "CAJERO", .modificaPrecio = false, .borraItem = true});
    for (const bool derecho : {true, false}) {
        SCOPED_TRACE(derecho ? "con derecho" : "sin derecho");
        ejecutar("update usuarios set usr_modifica_precio = :s where usr_codigo = 'CAJERO'",
                 {{"s", derecho ? "S" : "N"}});
        reabrir();
        EXPECT_EQ(w->editdescuento->isReadOnly(), !derecho);
        const QColor fondo = w->editdescuento->palette().color(QPalette::Base);
        EXPECT_EQ(fondo == w->palette().color(QPalette::Button), !derecho);
        EXPECT_EQ(fondo == w->palette().color(QPalette::Base), derecho);
    }
    TFormaDocumento::pedirSupervisor() = [this] { return prueba::supervisorVenta(c(), "SUPER", false); };
    ejecutar("update clientes set clt_aplica_descuento = 'S'");
    w->editclt_codigo->setText("C1");
    w->editclt_codigoExit();
    w->btn1Click();
    EXPECT_EQ((*mensajes)->last(), "Usted no puede dar ningun descuento (permiso «Precio Venta»).");
    w->btndescto->click();
    EXPECT_EQ((*mensajes)->last(), "Usted no puede dar ningun descuento (permiso «Precio Venta»).");
}

TEST_P(PantallaPuntoVenta, LineDiscountUnlockAndPriceKeysAskASupervisor)
{
    prueba::puestoVenta(c(), {.usuario = "CAJERO", .modificaPrecio = false, .borraItem = true});
    reabrir();
    int dialogos = 0;
    TFormaDocumento::pedirSupervisor() = [&] {
        ++dialogos;
        return supervisor;
    };
    ejecutar("update clientes set clt_aplica_descuento = 'S'");
    w->editclt_codigo->setText("C1");
    w->editclt_codigoExit();

    // "..." beside the discount.
    supervisor = prueba::supervisorVenta(c(), "SUPER", false);
    w->btn1Click();
    EXPECT_EQ((*mensajes)->last(), "Usted no puede dar ningun descuento (permiso «Precio Venta»).");
    EXPECT_TRUE(w->editdescuento->isReadOnly());
    supervisor = db::Row();
    w->btn1Click();  // cancelled: nothing
    EXPECT_TRUE(w->editdescuento->isReadOnly());
    supervisor = prueba::supervisorVenta(c(), "SUPER", true);
    w->btn1Click();
    EXPECT_FALSE(w->editdescuento->isReadOnly());
    EXPECT_EQ(dialogos, 3);

    // The unlock serves the sale it was given for: a save (F3), a hold or a clearing ends it.
    for (const char* fin : {"grabar", "hold", "limpiar"}) {
        SCOPED_TRACE(fin);
        w->btn1Click();
        ASSERT_FALSE(w->editdescuento->isReadOnly());
        vender("A2");
        if (QString(fin) == "grabar") {
            tecla(w->editart_codigo, Qt::Key_F3);  // the key "Grabar(F3)" shows
            EXPECT_EQ(contar("facturas", "fac_estado <> 'H'"), 1) << (*mensajes)->texts().join("\n").toStdString();
            EXPECT_TRUE(w->editdescuento->isReadOnly());
        } else if (QString(fin) == "hold") {
            w->btnHoldClick();
        }
        w->btnLimpiarClick();
        EXPECT_TRUE(w->editdescuento->isReadOnly());
    }
    dialogos = 3;

    // The price cell: the first key arms, the second asks, later keys ask no more.
    vender("A2");
    ASSERT_EQ(w->lineas().size(), 1) << (*mensajes)->texts().join("\n").toStdString();
    w->sgDetalle->setCurrentCell(0, 3);
    dialogos = 0;
    supervisor = prueba::supervisorVenta(c(), "SUPER", false);
    teclear(w->sgDetalle, "5");
    EXPECT_EQ(dialogos, 0);
    teclear(w->sgDetalle, "5");
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ((*mensajes)->last(), "Usted no puede modificar este precio (permiso «Precio Venta»).");
    supervisor = prueba::supervisorVenta(c(), "SUPER", true);
    teclear(w->sgDetalle, "5");
    teclear(w->sgDetalle, "5");
    EXPECT_EQ(dialogos, 2);
    EXPECT_EQ(gs_usr_codigo, "CAJERO");
    EXPECT_TRUE(gb_usr_cajero);

    // A cleared sale asks again.
    w->btnLimpiarClick();
    vender("A2");
    w->sgDetalle->setCurrentCell(0, 3);
    teclear(w->sgDetalle, "5");
    teclear(w->sgDetalle, "5");
    EXPECT_EQ(dialogos, 3);
}

// A user without the price right never sets a price: the edit is read-only from the start and
// after every line, and a price put in it anyway does not count; a generic article waits for
// the price it is typed.
TEST_P(PantallaPuntoVenta, WithoutThePriceRightThePriceIsTheListPrice)
{
    prueba::puestoVenta(c(), {.usuario = "VENDE", .cajero = false, .modificaPrecio = false,
                              .borraItem = true});
    ejecutar("update articulos set art_precio = 52.90 where art_codigo = 'A2'");
    reabrir();
    EXPECT_TRUE(w->editprecio->isReadOnly());
    for (int i = 0; i < 2; ++i) {
        w->editprecio->setText("37.45");
        vender("A2");
        EXPECT_TRUE(w->editprecio->isReadOnly());
    }
    ASSERT_EQ(w->lineas().size(), 2) << (*mensajes)->texts().join("\n").toStdString();
    w->btnGrabarClick();
    EXPECT_EQ(contar("facturas_detalle", "dfa_precio_itbis = 52.90"), 2)
        << (*mensajes)->texts().join("\n").toStdString();

    w->btnLimpiarClick();
    EXPECT_TRUE(w->editprecio->isReadOnly());
    ejecutar("update articulos set art_ind_generico = 'S', art_precio = 0 where art_codigo = 'A1'");
    vender("A1");
    EXPECT_FALSE(w->editprecio->isReadOnly());  // the generic article waits for its price
    w->editart_codigo->setText("A1");
    w->editprecio->setText("37.45");
    tecla(w->editprecio, Qt::Key_Return);
    ASSERT_EQ(w->lineas().size(), 1) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_DOUBLE_EQ(w->lineas().first().precio, 37.45);
    EXPECT_TRUE(w->editprecio->isReadOnly());
}

TEST_P(PantallaPuntoVentaEsperaYPagos, DesgloseGivesTheFinancedSaleItsPlan)
{
    prueba::tipoFinanciado(c(), "FF", prueba::kTipoNCF);
    w->editTdo_codigo->setText("FF");
    ASSERT_TRUE(w->editTdo_codigoExit());
    EXPECT_TRUE(w->btnDesglose->isEnabled());
    w->editclt_codigo->setText("C1");
    ASSERT_TRUE(w->editclt_codigoExit());

    const QString fecha = w->editfac_fecha->text();
    w->editfac_fecha->clear();
    w->btnDesgloseClick();
    EXPECT_EQ((*mensajes)->last(), "Debe especificar una fecha.!");
    EXPECT_EQ(w->ultimoFoco(), "editfac_fecha");
    w->editfac_fecha->setText(fecha);
    w->btnDesgloseClick();
    EXPECT_EQ((*mensajes)->last(), "No existe ningun monto a ser desglosado.!");

    vender("A2", "2");
    ASSERT_EQ(w->edittotal->text(), "200.00") << (*mensajes)->texts().join("\n").toStdString();
    w->btnGrabarClick();  // no plan yet
    EXPECT_TRUE((*mensajes)->contains("Debe definir el desglose.!"))
        << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(contar("facturas"), 0);

    EXPECT_EQ(planEnCuotas(2), "200.00");
    ASSERT_TRUE(w->plan().has_value()) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(w->plan()->fac_cuotas, 2);

    w->btnGrabarClick();
    EXPECT_EQ(contar("facturas", "tdo_codigo = 'FF'"), 1) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(contar("facturas_desglose", "tdo_codigo = 'FF' and fac_cuotas = 2 and fac_restante = 200"),
              1);

    // The next sale starts without a plan.
    w->btnLimpiarClick();
    EXPECT_FALSE(w->plan().has_value());
}

// What the till shows is what the sale stores, is paid, enters the desk and is booked: amounts
// that do not divide, each worked out by hand.
TEST_P(PantallaPuntoVentaEsperaYPagos, WhatTheTillShowsIsStoredPaidCountedAndBooked)
{
    ejecutar("update articulos set art_ind_impuesto = 'S', art_porciento_itbis = 18");
    ejecutar("update clientes set clt_paga_itbis = 'S'");
    struct Caso {
        const char *cantidad, *descuento;
        double precio;
        QString total;
        double neto;
    };
    const Caso casos[] = {
        // 10.10 less 0.51 (0.505) is 9.59, taxed 1.73 (1.7262).
        {"1", "5", 10.10, "11.32", 11.32},
        // 341.40 less 25.61 (25.605) is 315.79, taxed 56.84 (56.8422).
        {"4", "7.5", 85.35, "372.63", 372.63},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.total.toStdString());
        ejecutar("update articulos set art_precio = :p where art_codigo = 'A2'", {{"p", k.precio}});
        w->btnLimpiarClick();
        w->editdescuento->setText(k.descuento);
        vender("A2", k.cantidad);
        ASSERT_EQ(w->lineas().size(), 1) << (*mensajes)->texts().join("\n").toStdString();
        EXPECT_EQ(w->edittotal->text(), k.total);
        w->btnGrabarClick();
        db::Query f(c(), "select max(fac_codigo) as n from facturas where tdo_codigo = 'FC'");
        f.open();
        const qint64 n = f.integer("n");
        ASSERT_GT(n, 0) << (*mensajes)->texts().join("\n").toStdString();
        const auto suma = [&](const QString& sql) {
            db::Query q(c(), sql);
            q.bind("n", n).open();
            return q.dbl("s");
        };
        EXPECT_DOUBLE_EQ(suma("select fac_neto as s from facturas where tdo_codigo = 'FC' and "
                              "fac_codigo = :n"),
                         k.neto);
        EXPECT_DOUBLE_EQ(suma("select sum(dfa_neto) as s from facturas_detalle where tdo_codigo = "
                              "'FC' and fac_codigo = :n"),
                         k.neto);
        EXPECT_DOUBLE_EQ(suma("select sum(fpa_monto) as s from facturas_formas_pago where "
                              "tdo_codigo = 'FC' and fac_codigo = :n"),
                         k.neto);
        EXPECT_DOUBLE_EQ(suma("select sum(trs_monto) as s from cuadre_caja_detalle where "
                              "tdo_codigo = 'FC' and trs_numero = :n"),
                         k.neto);
        EXPECT_DOUBLE_EQ(suma("select tdc_debito as s from facturas_detalle_contable where "
                              "tdo_codigo = 'FC' and fac_codigo = :n and tdc_item = 1"),
                         k.neto);
    }
}

// A financed sale of the same article: the plan finances the total shown and the ledger's
// receivable is that plan.
TEST_P(PantallaPuntoVentaEsperaYPagos, TheFinancedPlanIsTheTotalShown)
{
    ejecutar("update articulos set art_ind_impuesto = 'S', art_porciento_itbis = 18,"
             " art_precio = 10.10");
    ejecutar("update clientes set clt_paga_itbis = 'S'");
    prueba::tipoFinanciado(c(), "FF", prueba::kTipoNCF);
    ejecutar("update tipos_documentos set tdo_ediario_banco = 'E', cat_codigo = '4101'"
             " where tdo_codigo = 'FF'");
    w->editTdo_codigo->setText("FF");
    ASSERT_TRUE(w->editTdo_codigoExit());
    w->editclt_codigo->setText("C1");
    ASSERT_TRUE(w->editclt_codigoExit());
    w->editdescuento->setText("5");
    vender("A2");
    ASSERT_EQ(w->edittotal->text(), "11.32") << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(planEnCuotas(3), "11.32");
    ASSERT_TRUE(w->plan().has_value()) << (*mensajes)->texts().join("\n").toStdString();
    w->btnGrabarClick();
    db::Query p(c(), "select fac_codigo, fac_neto, fac_restante from facturas_desglose "
                     "where tdo_codigo = 'FF'");
    p.open();
    ASSERT_EQ(p.recordCount(), 1) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_DOUBLE_EQ(p.dbl("fac_neto"), 11.32);
    EXPECT_DOUBLE_EQ(p.dbl("fac_restante"), 11.32);
    db::Query h(c(), "select fac_neto from facturas where tdo_codigo = 'FF'");
    h.open();
    EXPECT_DOUBLE_EQ(h.dbl("fac_neto"), 11.32);
    db::Query l(c(), "select tdc_debito from facturas_detalle_contable where tdo_codigo = 'FF'"
                     " and tdc_item = 1 and fac_codigo = :n");
    l.bind("n", p.integer("fac_codigo")).open();
    ASSERT_FALSE(l.isEmpty());
    EXPECT_DOUBLE_EQ(l.dbl("tdc_debito"), 11.32) << "the receivable";
}

// ---------------------------------------------------------------- the workstation

// The main window with its dialogs refused.
class PrincipalPrueba : public TFMenuPrincipal {
  protected:
    int MostrarDialogo(QDialog&) override { return QDialog::Rejected; }
};

class PuestoDeVenta : public prueba::FacturaBase {
  protected:
    void SetUp() override
    {
        FacturaBase::SetUp();
        if (HasFatalFailure()) return;
        registrarVentanas();
        ejecutar("update articulos set art_ind_facturable = 'S', art_precio = 100");
        ejecutar("update tipos_documentos set ncf_codigo = :n", {{"n", prueba::kTipoNCF}});
        prueba::puestoVenta(c(), {.inicialesPvta = true});
        principal = new PrincipalPrueba;
        ASSERT_TRUE(principal->FormCreate());
        gs_alm_default = "01";
        principal->show();
        QApplication::setActiveWindow(principal);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        for (QMdiSubWindow* s : principal->mdiArea->subWindowList()) {
            if (auto* pv = qobject_cast<TFProPuntoVenta*>(VentanaDeSubventana(s))) pv->btnLimpiarClick();
        }
        delete principal.data();
        QApplication::processEvents();
        EstablecerAreaMDI(nullptr);
        gs_forma_activa.clear();
        FacturaBase::TearDown();
    }
    QList<TFProPuntoVenta*> puntosDeVenta() const
    {
        QList<TFProPuntoVenta*> out;
        for (QMdiSubWindow* s : principal->mdiArea->subWindowList())
            if (auto* pv = qobject_cast<TFProPuntoVenta*>(VentanaDeSubventana(s))) out << pv;
        return out;
    }
    QPointer<PrincipalPrueba> principal;
};
QUIMBO_EN_MOTORES(PuestoDeVenta);

TEST_P(PuestoDeVenta, ThePointOfSaleTakesTheMainWindowUntilItCloses)
{
    ui::ChildWindow* otra = AbrirFormularioMDI("TFDefCajas");
    ASSERT_NE(otra, nullptr);
    QMdiSubWindow* subOtra = SubventanaDe(otra);
    ASSERT_TRUE(principal->menuBar()->isVisible());

    ASSERT_TRUE(EjecutarOpcionMenu("mniPuntoVenta1"));
    QApplication::processEvents();
    ASSERT_EQ(puntosDeVenta().size(), 1);
    TFProPuntoVenta* pv = puntosDeVenta().first();
    QMdiSubWindow* sub = SubventanaDe(pv);
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_FALSE(principal->menuBar()->isVisible());
    EXPECT_FALSE(principal->pnlAccesosOperaciones->isVisible());
    EXPECT_FALSE(subOtra->isVisible());

    // Opened again, from the menu or by the activation: the same window.
    EjecutarOpcionMenu("mniPuntoVenta1");
    AbrirPuntoVenta(true);
    EXPECT_EQ(puntosDeVenta().size(), 1);

    // F2 opens the initial-payment receipt from the point of sale.
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(pv->editart_codigo, &f2);
    EXPECT_EQ(gs_origen_recibo, "puntoventa");
    QMdiSubWindow* recibo = principal->mdiArea->activeSubWindow();
    ASSERT_NE(recibo, nullptr);
    EXPECT_EQ(VentanaDeSubventana(recibo)->metaObject()->className(), QString("TFProTransacciones"));
    // The activation leaves the receipt in front.
    AbrirPuntoVenta(true);
    EXPECT_EQ(principal->mdiArea->activeSubWindow(), recibo);
    recibo->close();
    QApplication::processEvents();

    // Closing it brings the main window back.
    EXPECT_TRUE(sub->close());
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(puntosDeVenta().isEmpty());
    EXPECT_TRUE(principal->menuBar()->isVisible());
    EXPECT_TRUE(subOtra->isVisible());
}

}  // namespace

namespace {

// A cash type that asks for the payment: F4 on the first sale of the window opens the payment
// panel, from whichever field of the line entry the cashier is in, as it does once "Tarjeta"
// was ticked.
TEST_P(PantallaPuntoVentaEsperaYPagos, F4OpensThePaymentPanelFromTheFirstSale)
{
    ejecutar("update tipos_documentos set tdo_presentar_desglose = 'S' where tdo_codigo = 'FC'");
    reabrir();
    ASSERT_EQ(w->editTdo_codigo->text(), "FC");
    vender("A2");
    for (QLineEdit* campo : {w->editart_codigo, w->editcantidad, w->editprecio, w->editdescuento}) {
        SCOPED_TRACE(campo->objectName().toStdString());
        w->panelfpa->hide();
        campo->setFocus();
        tecla(campo, Qt::Key_F4);
        EXPECT_FALSE(w->panelfpa->isHidden());
        EXPECT_EQ(contar("facturas"), 0);
    }
}

// "Total Items" counts the lines sold, not the grid's rows with its empty entry row.
TEST_P(PantallaPuntoVentaEsperaYPagos, TotalItemsCountsTheLines)
{
    vender("A2");
    EXPECT_EQ(w->HeaderControl3[0]->text(), "1");
    vender("A2", "3");
    EXPECT_EQ(w->HeaderControl3[0]->text(), "2");
}

}  // namespace
