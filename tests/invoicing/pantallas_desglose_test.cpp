/*
 * Drives three groups of invoicing screens through their widgets and handlers: the payment-form
 * breakdown, the financing plan and the advances grid. The fixtures seed the database rows and
 * global codes the screens read, then the tests enter values and compare grid cells, fields,
 * recorded messages and the returned result. Breakdown dialogs live on the stack and are queried
 * after Accept, while plan windows hand their result to a callback or an EstadoFactura and free
 * themselves on closing. The message log is shared within a test, so it is cleared wherever an
 * older message could satisfy or spoil a later check.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "core/screens/abrirformulario.h"
#include "core/context/globals.h"
#include "invoicing/estadofactura.h"
#include "invoicing/financiamiento.h"
#include "invoicing/screens/udesgloseformaspagos.h"
#include "invoicing/screens/uframeanticipos.h"
#include "invoicing/screens/uprofacturasdesglose.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

// Due-date checks count from this day: 30 days later is 31/03/2024, and 21/04/2024 is 51 days
// later. Changing it means recomputing the dates expected by the plan tests.
const QDate kFactura(2024, 3, 1);

// Cash "EF" and card "TC" (5% charge, 18% tax on it) as payment forms, "EF" the default one,
// and the dollar at 58 pesos.
class PantallasDesglose : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        // The base SetUp runs before the inserts below, which write through c(). The gs_ codes are
        // globals that must agree with the company, location and currency in the seeded rows, or
        // the screens would look under other keys.
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_mon_codigo = "RD$";
        prueba::formaPago(c(), {{"cia_codigo", "01"},
                              {"fpa_codigo", "EF"},
                              {"fpa_descripcion", "EFECTIVO"},
                              {"fpa_tipo", "EFECTIVO"},
                              {"fpa_estado", "A"}});
        prueba::formaPago(c(), {{"cia_codigo", "01"},
                              {"fpa_codigo", "TC"},
                              {"fpa_descripcion", "TARJETA"},
                              {"fpa_tipo", "TARJETA"},
                              {"fpa_porciento_cargo", 5},
                              {"fpa_porciento_itbis", 18},
                              {"fpa_estado", "A"}});
        prueba::insertarFila(c(), "parametros_fac",
                             {{"cia_codigo", "01"}, {"par_fpa_codigo", "EF"}});
        prueba::insertarFila(c(), "monedas", {{"mon_codigo", "US"}, {"mon_descripcion", "DOLAR"}});
        // The rate is dated 1 January, two months before kFactura, so the 58.0000 expected in
        // FacturaEnDolares comes from a row older than the invoice. No RD$ to RD$ row exists,
        // which matters for the row typed in pesos there.
        prueba::insertarFila(c(), "monedas_conversion",
                             {{"mon_codigo", "US"},
                              {"mon_codigo_base", "RD$"},
                              {"fecha", QDate(2024, 1, 1)},
                              {"mon_tasa", 58},
                              {"mon_operador", "*"}});
    }
    // Returns the latest recorded message, whatever action raised it. Call limpiarMensajes first
    // when the same text may already be in the log.
    QString ultimo() { return (*mensajes)->last(); }
    void limpiarMensajes() { (*mensajes)->clear(); }

    // Builds the input of an unsaved invoice: numero is left at its default, so the dialog
    // proposes a row instead of loading recorded payments. SegundaGrabacionMuestraLosPagosGrabados
    // sets numero to get the other path.
    static EntradaDesglosePagos factura(double neto)
    {
        EntradaDesglosePagos e;
        e.tdo_codigo = "FC";
        e.neto = neto;
        e.mon_codigo = "RD$";
        e.fecha = kFactura;
        return e;
    }
};

// ---- Payment-form breakdown ----

TEST_P(PantallasDesglose, FacturaNuevaEmpiezaConLaFormaPorDefecto)
{
    TFDesgloseFormasPagos d(factura(1000));
    EXPECT_EQ(d.sgDesglose->cells(0, 0), "EF");
    EXPECT_EQ(d.sgDesglose->cells(1, 0), "EFECTIVO");
    EXPECT_EQ(d.sgDesglose->cells(2, 0), "1,000.00");
    // One row is the proposed payment and the other is the blank row kept at the end for further
    // entry. The blank one must not reach the result, which is why pagos has size 1 below.
    EXPECT_EQ(d.sgDesglose->rowCount(), 2);
    EXPECT_TRUE(d.sgDesglose->isRowEmpty(1));
    EXPECT_EQ(d.EditMontoFactura->text(), "1,000.00");
    EXPECT_EQ(d.editValorPagado->text(), "1,000.00");

    d.btnAceptarClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const ResultadoDesglosePagos r = d.resultado();
    ASSERT_EQ(r.pagos.size(), 1);
    EXPECT_EQ(r.pagos[0].fpa_codigo, "EF");
    EXPECT_DOUBLE_EQ(r.pagos[0].monto, 1000);
    EXPECT_EQ(r.pagos[0].mon_codigo, "RD$");
    EXPECT_DOUBLE_EQ(r.recibido, 1000);
    EXPECT_DOUBLE_EQ(r.devuelto, 0);
}

// Pins the tolerance between the rows and the invoice total from both sides. With 600 in cash,
// 399.75 adds up to 999.75 and is refused for being 0.25 short, while 399.85 adds up to 999.85 and
// passes at 0.15 short.
TEST_P(PantallasDesglose, ElDesgloseDebeCuadrarConLaFactura)
{
    struct Caso {
        const char* tarjeta;
        bool aceptado;
    };
    for (const Caso& k : {Caso{"399.75", false}, Caso{"399.85", true}}) {
        limpiarMensajes();
        // A new dialog per case keeps the rows and result code of the refused attempt out of the
        // next one. A refused Accept leaves result() at the QDialog default, which is not
        // Accepted.
        TFDesgloseFormasPagos d(factura(1000));
        ASSERT_TRUE(d.sgDesglose->enterText(2, 0, "600"));
        // Typed in lower case on purpose: the result is expected to carry "TC", so entry has to
        // normalise the code.
        ASSERT_TRUE(d.sgDesglose->enterText(0, 1, "tc"));
        ASSERT_TRUE(d.sgDesglose->enterText(2, 1, k.tarjeta));
        d.btnAceptarClick();
        EXPECT_EQ(d.result() == QDialog::Accepted, k.aceptado) << k.tarjeta;
        if (!k.aceptado) {
            EXPECT_EQ(ultimo(), kDesgloseNoCuadra);
        } else {
            const auto pagos = d.resultado().pagos;
            ASSERT_EQ(pagos.size(), 2);
            // The card row carries the charge and tax of its payment form, in the base currency.
            EXPECT_EQ(pagos[1].fpa_codigo, "TC");
            EXPECT_DOUBLE_EQ(pagos[1].porcientoCargo, 5);
            EXPECT_DOUBLE_EQ(pagos[1].porcientoItbis, 18);
            EXPECT_EQ(pagos[1].mon_codigo, "RD$");
        }
    }
}

TEST_P(PantallasDesglose, SalirDeLaCuadriculaSinCuadrar)
{
    TFDesgloseFormasPagos d(factura(1000));
    // Focus events reach widgets of the active window, so the dialog is shown, activated and given
    // an events pass before focus moves. Without that the check on leaving the grid would not run.
    d.show();
    QApplication::setActiveWindow(&d);
    d.sgDesglose->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(d.sgDesglose->enterText(2, 0, "900"));
    // Cleared after typing 900, so the message found next can be attributed to the focus change
    // and not to the cell edit.
    limpiarMensajes();
    d.editValorPagado->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(ultimo(), kDesgloseNoCuadra);
    // The focused widget may be a child inside the grid, so fromWidget maps it back to its
    // StringGrid before comparing. Focus has to return to the amount column, where the 100 still
    // missing can be typed.
    EXPECT_EQ(ui::StringGrid::fromWidget(QApplication::focusWidget()), d.sgDesglose);
    EXPECT_EQ(d.sgDesglose->col(), 2);

    // Going to "Cancelar" is no reason to complain.
    limpiarMensajes();
    d.btnCancelar->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE((*mensajes)->log().empty());
    d.close();
}

TEST_P(PantallasDesglose, RecibidoYDevuelta)
{
    TFDesgloseFormasPagos d(factura(1000));
    d.editValorPagado->setText("1100");
    // setText moves no focus, so the exit handler is called by hand. It works out the change as
    // received minus invoice: 1100 - 1000 = 100.
    d.editValorPagadoExit();
    EXPECT_EQ(d.EditDevuelta->text(), "100.00");

    limpiarMensajes();
    d.editValorPagado->setText("900");
    d.editValorPagadoExit();
    EXPECT_EQ(ultimo(), kRecibidoMenorAlSalir);
    // An amount below the invoice has to blank the change, or the 100.00 from the previous step
    // would remain on screen. Leaving the field and accepting report the shortfall with different
    // messages.
    EXPECT_TRUE(d.EditDevuelta->text().isEmpty());
    d.btnAceptarClick();
    EXPECT_EQ(ultimo(), kValorPagadoMenor);
    EXPECT_NE(d.result(), QDialog::Accepted);

    // The exit handler is deliberately not called here. Accept must recompute the change from the
    // field itself, since the last exit left it empty.
    d.editValorPagado->setText("1100");
    d.btnAceptarClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(d.resultado().recibido, 1100);
    EXPECT_DOUBLE_EQ(d.resultado().devuelto, 100);
}

TEST_P(PantallasDesglose, NumeroDeTarjetaSoloUltimosCuatro)
{
    TFDesgloseFormasPagos d(factura(1000));
    ASSERT_TRUE(d.sgDesglose->enterText(2, 0, "500"));
    ASSERT_TRUE(d.sgDesglose->enterText(0, 1, "TC"));
    ASSERT_TRUE(d.sgDesglose->enterText(2, 1, "500"));
    // The grid reduces the number as it is entered, so the full card number stays neither in the
    // cell nor in the result. Spaces do not count towards the four digits kept.
    ASSERT_TRUE(d.sgDesglose->enterText(3, 1, "4111 1111 1111 1234"));
    EXPECT_EQ(d.sgDesglose->cells(3, 1), "1234");
    // Free text is kept to what the payment record holds.
    ASSERT_TRUE(d.sgDesglose->enterText(4, 1, "APROBADA-0001234567"));
    // Twelve characters survive: the nine of "APROBADA-" plus three digits.
    EXPECT_EQ(d.sgDesglose->cells(4, 1), "APROBADA-000");
    d.btnAceptarClick();
    ASSERT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.resultado().pagos[1].numeroTarjeta, "1234");
}

TEST_P(PantallasDesglose, FacturaEnDolares)
{
    // The net stays in pesos while the row is proposed in dollars: 1000 / 58 = 17.241, shown as
    // 17.24. Converted back, 17.24 * 58 = 999.92, and the 0.08 lost to rounding has to fit the
    // tolerance for Accept to succeed.
    EntradaDesglosePagos e = factura(1000);
    e.mon_codigo = "US";
    e.mon_tasa = 58;
    TFDesgloseFormasPagos d(e);
    EXPECT_EQ(d.sgDesglose->cells(2, 0), "17.24");
    EXPECT_EQ(d.sgDesglose->cells(5, 0), "US");
    d.btnAceptarClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);

    // A row typed in pesos takes rate 1 without looking for a peso-to-peso rate.
    TFDesgloseFormasPagos p(factura(100));
    ASSERT_TRUE(p.sgDesglose->enterText(5, 0, "rd$"));
    EXPECT_EQ(p.sgDesglose->cells(6, 0), "1.0000");
    ASSERT_TRUE(p.sgDesglose->enterText(5, 0, "US"));
    EXPECT_EQ(p.sgDesglose->cells(6, 0), "58.0000");
    // An unknown currency makes enterText return false, which is how the grid reports that a
    // cell's validation refused the value.
    EXPECT_FALSE(p.sgDesglose->enterText(5, 0, "XX"));
    EXPECT_EQ(ultimo(), kMonedaNoEncontrada);
}

TEST_P(PantallasDesglose, FilaIncompletaNoSeCierra)
{
    TFDesgloseFormasPagos d(factura(1000));
    ASSERT_TRUE(d.sgDesglose->setCurrent(0, 1));
    // setCells places the code without going through enterText, leaving a row with a payment form
    // but no amount. Pressing Enter in the rate column then tries to close that row, and the
    // cursor must stay on it.
    d.sgDesglose->setCells(0, 1, "TC");
    ASSERT_TRUE(d.sgDesglose->setCurrent(6, 1));
    d.sgDesglose->pressEnter();
    EXPECT_EQ(ultimo(), kFaltaMontoPago);
    EXPECT_EQ(d.sgDesglose->row(), 1);
}

TEST_P(PantallasDesglose, CancelarNoDevuelveNada)
{
    // Ejecutar runs the dialog through a replaceable function, so the test can press a button
    // without a modal loop waiting for a user. The function is static state shared with other
    // tests, so the previous one is kept here and put back at the end.
    TFDesgloseFormasPagos::Ejecutor previo =
        TFDesgloseFormasPagos::setEjecutor([](TFDesgloseFormasPagos& d) {
            d.btnCancelar->click();
            return d.result();
        });
    // Cancelling yields an empty optional, which callers can tell apart from an accepted
    // breakdown.
    EXPECT_FALSE(TFDesgloseFormasPagos::Ejecutar(factura(1000)).has_value());
    TFDesgloseFormasPagos::setEjecutor([](TFDesgloseFormasPagos& d) {
        d.btnAceptarClick();
        return d.result();
    });
    const auto r = TFDesgloseFormasPagos::Ejecutar(factura(250));
    ASSERT_TRUE(r.has_value());
    EXPECT_DOUBLE_EQ(r->pagos.value(0).monto, 250);
    TFDesgloseFormasPagos::setEjecutor(previo);
}

TEST_P(PantallasDesglose, SegundaGrabacionMuestraLosPagosGrabados)
{
    // Inserts one recorded payment of invoice FC 5. The company, location, type and number must
    // match the input built below, or the dialog would not find the rows.
    const auto fila = [&](int item, const QString& fpa, double monto, const QString& estado,
                          const QString& tarjeta = {}) {
        prueba::insertarFila(c(), "facturas_formas_pago",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"tdo_codigo", "FC"},
                              {"fac_codigo", 5},
                              {"fpa_item", item},
                              {"fpa_codigo", fpa},
                              {"fpa_monto", monto},
                              {"mon_codigo", "RD$"},
                              {"mon_tasa", 1},
                              {"fpa_numero_tarjeta", tarjeta},
                              {"fpa_porciento_cargo", 5},
                              {"fpa_estado", estado}});
    };
    fila(1, "EF", 300, "P");
    fila(2, "TC", 700, "P", "9876");
    // Items 3 and 4 differ from the first two in their state, "R" and "N", and must be left out.
    // The expected three rows are the two "P" payments, 300 + 700 = 1000, plus the blank one at
    // the end.
    fila(3, "EF", 50, "R");
    fila(4, "EF", 60, "N");
    EntradaDesglosePagos e = factura(1000);
    e.numero = 5;
    TFDesgloseFormasPagos d(e);
    ASSERT_EQ(d.sgDesglose->rowCount(), 3);
    EXPECT_EQ(d.sgDesglose->cells(0, 0), "EF");
    EXPECT_EQ(d.sgDesglose->cells(2, 0), "300.00");
    EXPECT_EQ(d.sgDesglose->cells(1, 1), "TARJETA");
    EXPECT_EQ(d.sgDesglose->cells(3, 1), "9876");
    EXPECT_EQ(d.sgDesglose->cells(7, 1), "5.00");
    EXPECT_TRUE(d.sgDesglose->isRowEmpty(2));
}

// ---- Financing plan ----

struct PantallaPlan {
    // Stays empty until the window delivers an accepted plan, so has_value() also shows that a
    // refused or cancelled plan delivered nothing.
    std::optional<factura::PlanFinanciamiento> recibido;
    // The callback captures this, so the PantallaPlan must outlive any Accept on the window. The
    // window frees itself after closing, so callers hold the returned pointer in a QPointer and do
    // not delete it.
    TFProFacturasDesglose* abrir(double neto, double avance = 0, int dias = 30)
    {
        EntradaPlanFinanciamiento e;
        e.neto = neto;
        e.avance = avance;
        e.fechaFactura = kFactura;
        e.diasCondicion = dias;
        auto* w = new TFProFacturasDesglose(
            e, [this](const factura::PlanFinanciamiento& p) { recibido = p; });
        w->show();
        QApplication::processEvents();
        return w;
    }
};

TEST_P(PantallasDesglose, PlanConInicialYCuotas)
{
    PantallaPlan plan;
    QPointer<TFProFacturasDesglose> d = plan.abrir(1000);
    EXPECT_EQ(d->editfac_neto->text(), "1,000.00");
    EXPECT_EQ(d->editfac_vence_pcuota->text(), "31/03/2024");
    d->editfac_inicial->setText("200");
    // Exit handlers are called in the order a user would leave the fields, because each feeds the
    // next: the initial gives the balance to finance, the first due date gives the payment day,
    // and the schedule is checked after that day is left.
    d->editfac_inicialExit();
    EXPECT_EQ(d->editfac_restante->text(), "800.00");
    d->editfpa_codigo->setText("EF");
    d->editfpa_codigoExit();
    EXPECT_EQ(d->editfpa_descripcion->text(), "EFECTIVO");
    d->editfac_cuotas->setText("4");
    d->editfac_vence_pcuotaExit();
    EXPECT_EQ(d->editfac_dia_pago->text(), "31");
    d->editfac_dia_pagoExit();
    ASSERT_EQ(d->sgDesglose->rowCount(), 4);
    EXPECT_EQ(d->sgDesglose->cells(1, 0), "200.00");
    // Monthly dates on the payment day: the first as typed, the rest without leading zeros.
    EXPECT_EQ(d->sgDesglose->cells(2, 0), "31/03/2024");
    // Payment day 31 does not exist in April or June, so those installments fall on the 30th. The
    // day itself remains 31 in the plan.
    EXPECT_EQ(d->sgDesglose->cells(2, 1), "30/4/2024");
    EXPECT_EQ(d->sgDesglose->cells(2, 3), "30/6/2024");

    d->btnAceptarClick();
    ASSERT_TRUE(plan.recibido.has_value());
    EXPECT_DOUBLE_EQ(plan.recibido->fac_inicial, 200);
    EXPECT_EQ(plan.recibido->fpa_codigo, "EF");
    EXPECT_DOUBLE_EQ(plan.recibido->fac_restante, 800);
    EXPECT_EQ(plan.recibido->fac_cuotas, 4);
    EXPECT_DOUBLE_EQ(plan.recibido->fac_monto_cuotas, 200);
    EXPECT_EQ(plan.recibido->fac_dia_pago, 31);
    EXPECT_EQ(plan.recibido->fac_vence_pcuota, QDate(2024, 3, 31));
    // Closing posts a deferred delete, which Qt handles on returning to an event loop. The test
    // has none running, so the event is sent by hand before checking the pointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());  // closed and freed
}

TEST_P(PantallasDesglose, PlanTecleado)
{
    PantallaPlan plan;
    QPointer<TFProFacturasDesglose> d = plan.abrir(100, 0, 15);
    QApplication::setActiveWindow(d);
    // Types as a user would: focus, replace the whole text, then Tab so that the field's own exit
    // handling runs. selectAll matters because the fields may already hold a proposed value that
    // the keys would otherwise be mixed into.
    const auto teclear = [](QLineEdit* e, const QString& texto) {
        e->setFocus();
        QApplication::processEvents();
        e->selectAll();
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Tab);
        QApplication::processEvents();
    };
    teclear(d->editfac_cuotas, "3");
    // Only digits are typed; the field has to read them as 10/03/2024 for the payment day to
    // become 10.
    teclear(d->editfac_vence_pcuota, "10032024");
    EXPECT_EQ(d->editfac_dia_pago->text(), "10");
    teclear(d->editfac_dia_pago, "10");
    ASSERT_EQ(d->sgDesglose->rowCount(), 3);
    // 100 / 3 rounds to 33.33, and three of those make 99.99, so the last installment takes the
    // missing cent. The plan still reports the regular amount, 33.33.
    EXPECT_EQ(d->sgDesglose->cells(1, 2), "33.34");
    // With a 15-day condition the dates advance by days instead of months: 10/03, 25/03, 09/04.
    EXPECT_EQ(d->sgDesglose->cells(2, 2), "09/04/2024");
    QTest::mouseClick(d->btnAceptar, Qt::LeftButton);
    ASSERT_TRUE(plan.recibido.has_value());
    EXPECT_DOUBLE_EQ(plan.recibido->fac_monto_cuotas, 33.33);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_P(PantallasDesglose, PlanRechazadoQuedaAbierto)
{
    PantallaPlan plan;
    QPointer<TFProFacturasDesglose> d = plan.abrir(1000, 300);
    // With an advance the unpaid initial cannot be entered.
    EXPECT_TRUE(d->editfac_inicial_no_pagado->isReadOnly());
    EXPECT_EQ(d->editfac_restante->text(), "700.00");

    // 800 is below the net of 1000 but above the 700 left after the advance, so the limit has to
    // take the advance into account. The refusal resets the initial to zero and restores the
    // balance.
    d->editfac_inicial->setText("800");
    d->editfac_inicialExit();
    EXPECT_EQ(ultimo(), kInicialMayorQueFactura);
    EXPECT_EQ(d->editfac_inicial->text(), "0.00");
    EXPECT_EQ(d->editfac_restante->text(), "700.00");

    // From here each step fills in what the previous refusal asked for, so the next rule is the
    // one that fails: an initial needs a payment form, and a completing amount unlocks its due
    // date and then requires it.
    d->editfac_inicial->setText("100");
    d->editfac_inicialExit();
    d->btnAceptarClick();
    EXPECT_EQ(ultimo(), kFaltaFormaPagoInicial);

    d->editfpa_codigo->setText("EF");
    d->editfpa_codigoExit();
    d->editfac_completivo_inicial->setText("50");
    d->editfac_completivo_inicialExit();
    EXPECT_FALSE(d->editfac_vence_completivo->isReadOnly());
    d->btnAceptarClick();
    EXPECT_EQ(ultimo(), kFaltaVenceCompletivo);

    d->editfac_vence_pcuota->setText("21/04/2024");  // 51 days
    d->editfac_vence_pcuotaExit();
    EXPECT_EQ(ultimo(), kVenceNoValido);
    EXPECT_FALSE(plan.recibido.has_value());
    ASSERT_FALSE(d.isNull());

    d->btnCancelarClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
    EXPECT_FALSE(plan.recibido.has_value());
}

TEST_P(PantallasDesglose, PlanGrabadoSeMuestraYVaAlEstadoDeLaFactura)
{
    EstadoFactura estado;
    estado.gr_fac_inicial = 100;
    estado.gs_fpa_codigo_inicial = "EF";
    estado.gr_fac_restante = 900;
    estado.gi_fac_cuotas = 3;
    estado.gs_fac_vence_pcuota = "15/03/2024";
    estado.gi_fac_dia_pago = 15;
    estado.gr_fac_monto_cuotas = 300;

    EntradaPlanFinanciamiento e;
    e.neto = 1000;
    e.fechaFactura = kFactura;
    e.diasCondicion = 30;
    e.documentoGrabado = true;
    // The plan makes a round trip: state fields to a saved plan, to the screen, and back to
    // another state on Accept. The date is text in EstadoFactura but a date in the plan, so both
    // conversions are covered.
    e.guardado = PlanDeEstadoFactura(estado);
    auto dueno = std::make_unique<QObject>();
    EstadoFactura destino;
    QPointer<TFProFacturasDesglose> d = AbrirPlanFinanciamiento(e, dueno.get(), &destino);
    EXPECT_EQ(d->editfac_inicial->text(), "100.00");
    EXPECT_EQ(d->editfpa_descripcion->text(), "EFECTIVO");
    EXPECT_EQ(d->editfac_vence_pcuota->text(), "15/03/2024");
    ASSERT_EQ(d->sgDesglose->rowCount(), 3);
    EXPECT_EQ(d->sgDesglose->cells(2, 2), "15/5/2024");

    d->btnAceptarClick();
    EXPECT_DOUBLE_EQ(destino.gr_fac_inicial, 100);
    EXPECT_DOUBLE_EQ(destino.gr_fac_restante, 900);
    EXPECT_EQ(destino.gi_fac_cuotas, 3);
    EXPECT_DOUBLE_EQ(destino.gr_fac_monto_cuotas, 300);
    EXPECT_EQ(destino.gs_fac_vence_pcuota, "15/03/2024");
    EXPECT_EQ(destino.gi_fac_dia_pago, 15);
    EXPECT_EQ(destino.gs_fpa_codigo_inicial, "EF");
    // A missing completing date must come back as empty text, not as some rendering of an invalid
    // date.
    EXPECT_TRUE(destino.gs_fac_vence_completivo.isEmpty());

    // A plan accepted after its invoice screen closed goes nowhere.
    EstadoFactura otro;
    QPointer<TFProFacturasDesglose> tarde = AbrirPlanFinanciamiento(e, dueno.get(), &otro);
    // Destroying the owner must not destroy the window, which is used on the next line. It must
    // only cut the link to otro, whose installment count therefore stays at 0.
    dueno.reset();
    tarde->btnAceptarClick();
    EXPECT_EQ(otro.gi_fac_cuotas, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_P(PantallasDesglose, PlanSeAbreDentroDeLaVentanaPrincipal)
{
    QMdiArea area;
    // The area has to be registered before the plan is opened, since that is what makes it appear
    // as a subwindow. It is a local object, so the registration is cleared at the end to avoid
    // leaving a dangling pointer for later tests.
    EstablecerAreaMDI(&area);
    EstadoFactura estado;
    EntradaPlanFinanciamiento e;
    e.neto = 500;
    e.fechaFactura = kFactura;
    QPointer<TFProFacturasDesglose> w = AbrirPlanFinanciamiento(e, &area, &estado);
    ASSERT_EQ(area.subWindowList().size(), 1);
    // The MDI area lists its wrapping subwindows, so the plan window is unwrapped before
    // comparing.
    EXPECT_EQ(VentanaDeSubventana(area.subWindowList().first()), w.data());
    w->btnCancelarClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    // Closing the plan must also remove its wrapper, or an empty frame would stay in the main
    // window.
    EXPECT_TRUE(area.subWindowList().isEmpty());
    EstablecerAreaMDI(nullptr);
}

// ---- Advances grid ----

class PantallasAnticipos : public PantallasDesglose {
  protected:
    void SetUp() override
    {
        PantallasDesglose::SetUp();
        prueba::cliente(c(), "C1");
        prueba::cliente(c(), "C2");
        prueba::tipoDocumento(c(), {.tdo = "RC", .tipo = "FT", .debitoCredito = "C"});
        prueba::reemplazarFila(c(), "parametros_cxc", {"cia_codigo"},
                             {{"cia_codigo", "01"}, {"tdo_recibos_cr", "RC"}});
        documento(1, "C1", 100);
        documento(2, "C2", 80);
    }
    // Adds an open "RC" document whose balance is both the amount proposed on entry and the most
    // that can be applied. C1 owns number 1 with 100; C2 owns number 2 with 80, used to provoke
    // the other-customer refusal.
    void documento(qint64 numero, const QString& clt, double balance)
    {
        prueba::insertarFila(c(), "transacciones_cxc",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"tdo_codigo", "RC"},
                              {"cxc_codigo", numero},
                              {"cxc_item", 1},
                              {"clt_codigo", clt},
                              {"cxc_estado", "A"},
                              {"cxc_balance", balance}});
    }
};

TEST_P(PantallasAnticipos, MontoPropuestoYLimiteDelBalance)
{
    TFrameAnticipos f;
    // The frame asks for the invoice's customer through this callback, so it must be set before a
    // document number is entered for the ownership check to have something to compare with.
    f.clienteFactura = [] { return QString("C1"); };
    f.btnAnticipoClick();
    EXPECT_TRUE(f.isVisible() || !f.isHidden());
    EXPECT_EQ(f.sgAnticipo->cells(0, 0), "01");
    EXPECT_EQ(f.sgAnticipo->cells(1, 0), "RC");

    ASSERT_TRUE(f.sgAnticipo->enterText(2, 0, "1"));
    EXPECT_EQ(f.sgAnticipo->cells(3, 0), "100.00");
    EXPECT_EQ(f.hcanticipot->text(), "100.00");
    // One cent over the balance is refused, which fixes the limit at exactly 100.00.
    EXPECT_FALSE(f.sgAnticipo->enterText(3, 0, "100.01"));
    EXPECT_EQ(ultimo(), kAnticipoMayorQueBalance);
    ASSERT_TRUE(f.sgAnticipo->enterText(3, 0, "60"));
    EXPECT_EQ(f.hcanticipot->text(), "60.00");
    EXPECT_TRUE(f.hayAnticipo());

    // Closing the row opens the next one with the same location and type.
    ASSERT_TRUE(f.sgAnticipo->setCurrent(3, 0));
    f.sgAnticipo->pressEnter();
    EXPECT_EQ(f.sgAnticipo->rowCount(), 2);
    EXPECT_EQ(f.sgAnticipo->cells(1, 1), "RC");
    EXPECT_EQ(f.sgAnticipo->col(), 2);
    EXPECT_EQ(f.sgAnticipo->row(), 1);

    EXPECT_FALSE(f.sgAnticipo->enterText(2, 1, "2"));
    EXPECT_EQ(ultimo(), kAnticipoDeOtroCliente);

    const QList<factura::AnticipoAplicado> a = f.anticipos();
    // The second row already has location and type but no accepted number, so it is not returned.
    // The pending figure is the document's balance before this application: 100, not the 40 left
    // after using 60.
    ASSERT_EQ(a.size(), 1);
    EXPECT_EQ(a[0].cxc_codigo, 1);
    EXPECT_DOUBLE_EQ(a[0].ana_monto, 60);
    EXPECT_DOUBLE_EQ(a[0].cxc_pendiente, 100);
}

TEST_P(PantallasAnticipos, BorrarLaUnicaFila)
{
    TFrameAnticipos f;
    f.clienteFactura = [] { return QString("C1"); };
    f.btnAnticipoClick();
    ASSERT_TRUE(f.sgAnticipo->enterText(2, 0, "1"));
    ASSERT_TRUE(f.sgAnticipo->setCurrent(2, 0));
    f.sgAnticipo->setFocus();
    // Ctrl+Delete removes the row, yet the grid must keep one blank row to type in. The total has
    // to be recomputed too, or it would still show the 100.00 proposed earlier.
    QTest::keyClick(f.sgAnticipo, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(f.sgAnticipo->rowCount(), 1);
    EXPECT_TRUE(f.sgAnticipo->isRowEmpty(0));
    EXPECT_EQ(f.hcanticipot->text(), "0.00");
    EXPECT_FALSE(f.hayAnticipo());
}

TEST_P(PantallasAnticipos, TipoQueNoEsAnticipo)
{
    prueba::tipoDocumento(c(), {.tdo = "FA", .tipo = "FT", .debitoCredito = "D"});
    TFrameAnticipos f;
    f.btnAnticipoClick();
    EXPECT_FALSE(f.sgAnticipo->enterText(1, 0, "fa"));
    EXPECT_EQ(ultimo(), kTipoNoEsAnticipo);
}

// TEST_P cases run only for suites that are instantiated, and deriving PantallasAnticipos from
// PantallasDesglose does not carry that over, so a new fixture needs its own line here.
QUIMBO_EN_MOTORES(PantallasDesglose);
QUIMBO_EN_MOTORES(PantallasAnticipos);

}  // namespace
