/*
 * Types import liquidations into both formats of the screen and follows them from the first field
 * to the saved, printed and recalled document. A field takes effect when its exit handler runs,
 * and a grid cell when enterText is accepted, so the tests type in the order a user would: header
 * first, then article, quantity, tax and FOB. The header's costs are spread over the lines by
 * their share of the FOB, which gives each unit its landed cost and its sale prices. Messages are
 * read from mensajes and reports are caught before printing.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "core/context/globals.h"
#include "core/menu/menu.h"
#include "core/textos.h"
#include "core/menu/variantes.h"
#include "core/screens/ventanas.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"
#include "purchasing/liquidacion_reglas.h"
#include "purchasing/screens/uliqliquidacion.h"
#include <QCheckBox>
#include "support/datos.h"
#include "support/fixture.h"

namespace {

using L = TFLiqLiquidacion;

// Seeds three document types for the screen to tell apart: LQ, the liquidation type set in the
// parameters, LT, a transfer type, and OC for purchase orders. The LQ sequence stands at 4, so the
// first liquidation saved is number 5.
class PantallaLiquidacion : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_mon_codigo = "RD$";
        gs_usr_codigo = "ADMIN";
        registrarVentanas();
        prueba::tipoDocumento(c(), {.tdo = "LQ", .tipo = "CO", .secuencia = 4});
        prueba::tipoDocumento(c(), {.tdo = "LT", .tipo = "TR"});
        prueba::tipoDocumento(c(), {.tdo = "OC", .tipo = "OC"});
        ejecutar("update parametros_inv set par_tdo_liquidacion = 'LQ', par_tdo_orden_compra = 'OC'"
                 " where cia_codigo = '01'");
        prueba::suplidor(c(), "S1", "EXPORTADORA");
        prueba::insertarFila(c(), "condiciones_pago",
                             {{"cia_codigo", "01"}, {"cpa_codigo", "30"},
                              {"cpa_descripcion", "30 DIAS"}, {"cpa_dias", 30}});
        // A1 has a conversion of 12 for the unit DOC and none for CAJ, which the unit checks rely
        // on.
        prueba::articulo(c(), {.art = "A1", .descripcion = "CLAVO", .conversiones = {{"DOC", 12}}});
        prueba::articulo(c(), {.art = "A2", .descripcion = "TORNILLO"});
        // The warehouse may already be linked to the location, so the row is inserted only where
        // it is missing.
        ejecutar("insert into almacen_localidad (cia_codigo, alm_codigo, loc_codigo) "
                 "select '01', '01', '01' where not exists (select 1 from almacen_localidad "
                 "where cia_codigo = '01' and alm_codigo = '01' and loc_codigo = '01')");
        // Reports go through this replaceable function. The test version keeps one label of each
        // report in place of printing it, so the list also counts how many were shown.
        L::mostrarReporte() = [this](report::Report& r, QWidget*) {
            impresas << r.el("lblTotalItems").text();
        };
    }
    void TearDown() override
    {
        // The pointer goes null by itself when the window is destroyed, so a test that never
        // opened one, or whose window is gone, skips this.
        if (pantalla) {
            pantalla->close();
            // Closing only schedules the deletion, and no event loop is running here to carry it
            // out. Forcing it destroys the window while the database it works with is still there.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // The replacement captured this fixture. Left in place, it would write into a destroyed
        // object the next time a report is shown.
        L::mostrarReporte() = [](report::Report& r, QWidget* w) { r.print(w); };
        gs_usr_codigo.clear();
        BaseDatos::TearDown();
    }
    // Shows a window and raises its activation by hand, because the screen fills in its defaults,
    // such as the document type and the first item number, when it is activated.
    L& abrir()
    {
        auto* w = new L;
        pantalla = w;
        w->show();
        QApplication::setActiveWindow(w);
        Q_EMIT w->activated();
        QApplication::processEvents();
        return *w;
    }
    // Changing the text from code moves no focus, so the exit handler that would follow is called
    // explicitly, inside the same guard for every field.
    static void escribir(QLineEdit* e, const QString& texto, const std::function<void()>& salida)
    {
        e->setText(texto);
        ui::guarded(salida);
    }
    // The header of the liquidation of the issue's example: FOB 1,000.00 at 58.00, freight
    // 100.00, RD$ 5,800.00 of other expenses, margins 30 % and 50 %.
    void cabecera(L& p)
    {
        escribir(p.editsup_codigo, "S1", [&] { p.editsup_codigoExit(); });
        escribir(p.editalm_codigo, "01", [&] { p.editalm_codigoExit(); });
        escribir(p.editcpa_codigo, "30", [&] { p.editcpa_codigoExit(); });
        p.editliq_numero_factura->setText("F-77");
        // These figures are set without their exit handlers, so one call to calcularTotales
        // afterwards brings the totals up to date for all of them.
        for (const auto& [e, v] : QList<QPair<QLineEdit*, QString>>{
                 {p.editmon_tasa, "58"},
                 {p.editliq_costo_fob, "1000"},
                 {p.editliq_costo_flete, "100"},
                 {p.editliq_otros_gastos, "5800"},
                 {p.editliq_otro_precio, "30"},
                 {p.editliq_precio, "50"}})
            e->setText(v);
        p.calcularTotales();
    }
    QString ultimo() const { return (*mensajes)->last(); }
    QPointer<QWidget> pantalla;
    QStringList impresas;
};
QUIMBO_EN_MOTORES(PantallaLiquidacion);

// The menu entry names a selector and not a window class, since the class depends on the company's
// format: ElegirClaseLiquidacion answers with the first one here.
TEST_P(PantallaLiquidacion, OpensFromTheMenuInTheFirstFormat)
{
    QStringList enMenu;
    for (const menu::Item& i : menu::Items())
        if (i.accion == menu::Accion::SelectorLiquidacion) enMenu << i.tituloTexto();
    EXPECT_EQ(enMenu, QStringList{"Liquidación"});
    EXPECT_EQ(ElegirClaseLiquidacion(c()), "TFLiqLiquidacion");
    QPointer<ui::ChildWindow> w = CrearVentana("TFLiqLiquidacion");
    ASSERT_TRUE(qobject_cast<L*>(w.data()));
    Q_EMIT w->activated();
    EXPECT_EQ(gs_forma_activa, "Fliqliquidacion");
    auto* p = qobject_cast<L*>(w.data());
    EXPECT_EQ(p->editTdo_codigo->text(), "LQ");
    EXPECT_EQ(p->sgDetalle->cells(L::cItem, 0), "1");
    EXPECT_EQ(p->editliq_fecha->date(), QDate::currentDate());
    // This window was created without the fixture's helper, so TearDown does not know of it and
    // the test has to close and delete it.
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_P(PantallaLiquidacion, ALiquidationIsTypedComputedSavedPrintedAndRecalled)
{
    L& p = abrir();
    cabecera(p);
    ASSERT_TRUE(p.sgDetalle->enterText(L::cArticulo, 0, "A1")) << ultimo().toStdString();
    EXPECT_EQ(p.sgDetalle->cells(L::cDescripcion, 0), "CLAVO");
    EXPECT_EQ(p.sgDetalle->cells(L::cSuplidor, 0), "S1");
    ASSERT_TRUE(p.sgDetalle->enterText(L::cCantidad, 0, "10"));
    ASSERT_TRUE(p.sgDetalle->enterText(L::cImpuestoU, 0, "15"));
    // The FOB is typed last, when quantity and tax are already there for the costs to be computed
    // from.
    ASSERT_TRUE(p.sgDetalle->enterText(L::cFob, 0, "20"));
    EXPECT_EQ(p.sgDetalle->cells(L::cFob, 0), "20.0000");
    // The header comes to (1,000 + 100) x 58 + 5,800 = 69,600. This line carries 10 x 20 of the
    // 1,000 FOB, a factor of 0.2, so 13,920 falls on 10 units: 1,392 each, and 1,407 with the tax
    // of 15.
    EXPECT_EQ(p.sgDetalle->cells(L::cCostoU, 0), "1,407.00");
    // Both prices start from the landed cost: 1,407 x 1.30 = 1,829.10 and 1,407 x 1.50 = 2,110.50.
    EXPECT_EQ(p.sgDetalle->cells(L::cPrecioPm, 0), "1,829.10");
    EXPECT_EQ(p.sgDetalle->cells(L::cPrecioDet, 0), "2,110.50");
    EXPECT_NEAR(p.factorDistribucion(), 0.2, 1e-12);
    EXPECT_EQ(p.editliq_total->text(), "69,600.00");
    // Landed cost per dollar of FOB and freight: 69,600 / 1,100 = 63.27.
    EXPECT_EQ(p.editliq_factor_cf->text(), "63.27");

    // A unit without a conversion is refused and cleared; a defined one is kept.
    ASSERT_TRUE(p.sgDetalle->enterText(L::cUnidad, 0, "CAJ"));
    EXPECT_EQ(ultimo(), "No ha definido las conversiones de unidades de medidas.!");
    EXPECT_EQ(p.sgDetalle->cells(L::cUnidad, 0), "");
    ASSERT_TRUE(p.sgDetalle->enterText(L::cUnidad, 0, "DOC"));
    EXPECT_EQ(p.sgDetalle->cells(L::cCantidadConversion, 0), "12");

    // The line's FOB is a fifth of the header's: four fifths of the costs would land on no
    // line, so the save names both figures and writes nothing. With the rest of the goods on
    // the line (50 units) each unit lands at 1,407.00 still.
    p.btnGrabarClick();
    EXPECT_TRUE(ultimo().endsWith("Sub-Total FOB US$ 200.00 ≠ FOB 1,000.00")) << ultimo().toStdString();
    EXPECT_EQ(contar("liquidacion") + contar("liquidacion_detalle"), 0);
    ASSERT_TRUE(p.sgDetalle->enterText(L::cCantidad, 0, "50"));
    ASSERT_TRUE(p.sgDetalle->enterText(L::cFob, 0, "20"));
    // 50 x 20 covers the whole FOB of 1,000, so the factor is 1. The unit cost does not move,
    // since 69,600 / 50 is 1,392 again, plus 15 of tax.
    EXPECT_NEAR(p.factorDistribucion(), 1, 1e-12);
    EXPECT_EQ(p.sgDetalle->cells(L::cCostoU, 0), "1,407.00");
    EXPECT_EQ(p.editsubtotal->text(), "1,000.00");

    p.btnGrabarClick();
    EXPECT_EQ(ultimo(), liqimp::kLiqGrabada);
    EXPECT_EQ(p.editliq_numero->text(), "5");
    EXPECT_EQ(contar("liquidacion", "liq_numero = 5 and liq_estado = 'P' and liq_total = 69600"
                                    " and cpa_codigo = '30' and liq_numero_factura = 'F-77'"),
              1);
    EXPECT_EQ(contar("liquidacion_detalle", "liq_numero = 5 and lid_item = 1 and art_codigo = 'A1'"
                                            " and unm_codigo = 'DOC' and lid_costo_unitario = 1407"
                                            " and lid_precio = 2110.5"),
              1);

    p.btnImprimirClick();
    // One entry shows that the report was produced once. The text is the label of the item total.
    EXPECT_EQ(impresas, QStringList{"TOTAL DE ITEMS :"});

    // Recalled by its number into a clean screen.
    p.btnLimpiarClick();
    // Clearing puts the default type back but empties the supplier, so the values checked after
    // the recall can only come from the database.
    EXPECT_EQ(p.editTdo_codigo->text(), "LQ");
    EXPECT_TRUE(p.editsup_codigo->text().isEmpty());
    escribir(p.editliq_numero, "5", [&] { p.editliq_numeroExit(); });
    EXPECT_EQ(p.sgDetalle->cells(L::cArticulo, 0), "A1");
    EXPECT_EQ(p.sgDetalle->cells(L::cUnidad, 0), "DOC");
    EXPECT_EQ(p.sgDetalle->cells(L::cCostoU, 0), "1,407.00");
    EXPECT_EQ(p.editliq_total->text(), "69,600.00");
    // One row is the saved line and the other is free for typing the next one.
    EXPECT_EQ(p.sgDetalle->rowCount(), 2);

    // A liquidation of another type and day keeps both when the window is activated again,
    // and is saved again with one more line under its own number.
    prueba::liquidacionPendiente(c(), {.tdo = "LT", .numero = 7, .fecha = QDate(2026, 1, 15)});
    p.btnLimpiarClick();
    p.editTdo_codigo->setText("LT");
    escribir(p.editliq_numero, "7", [&] { p.editliq_numeroExit(); });
    // Activation also fills in defaults for a new document. It must not do so over a loaded one,
    // or type and date would turn into LQ and today.
    Q_EMIT p.activated();
    EXPECT_EQ(p.editliq_fecha->date(), QDate(2026, 1, 15));
    EXPECT_EQ(p.editTdo_codigo->text(), "LT");
    ASSERT_TRUE(p.sgDetalle->enterText(L::cArticulo, 1, "A2"));
    ASSERT_TRUE(p.sgDetalle->enterText(L::cCantidad, 1, "5"));
    ASSERT_TRUE(p.sgDetalle->enterText(L::cFob, 1, "20"));
    // The supplier's invoice grew by the new line's FOB.
    escribir(p.editliq_costo_fob, "300", [&] { p.calcularTotales(); });
    p.btnGrabarClick();
    EXPECT_EQ(ultimo(), liqimp::kLiqGrabada);
    EXPECT_EQ(contar("liquidacion_detalle", "tdo_codigo = 'LT' and liq_numero = 7"), 2);
    db::Query q(c());
    q.sql("select liq_fecha from liquidacion where tdo_codigo = 'LT' and liq_numero = 7").open();
    EXPECT_EQ(q.date("liq_fecha"), QDate(2026, 1, 15));
    // Number 5 and number 7 are the only ones: saving a recalled liquidation updates it and adds
    // no other.
    EXPECT_EQ(contar("liquidacion"), 2);
}

TEST_P(PantallaLiquidacion, RefusalsLeaveTheDatabaseUntouched)
{
    L& p = abrir();
    // A transfer type is taken with the supplier locked; an order type is not.
    escribir(p.editsup_codigo, "S1", [&] { p.editsup_codigoExit(); });
    // Choosing the transfer type has to empty the supplier as well as lock it. Otherwise the S1
    // typed before would stay in a field the user can no longer correct.
    escribir(p.editTdo_codigo, "LT", [&] { p.editTdo_codigoExit(); });
    EXPECT_TRUE(p.editsup_codigo->isReadOnly());
    EXPECT_TRUE(p.editsup_codigo->text().isEmpty());
    escribir(p.editTdo_codigo, "OC", [&] { p.editTdo_codigoExit(); });
    EXPECT_EQ(ultimo(), liqimp::kLiqNoPermiteRecepciones);
    // Going back to a purchase type unlocks the supplier, so the lock follows the current type and
    // not the first one chosen.
    escribir(p.editTdo_codigo, "LQ", [&] { p.editTdo_codigoExit(); });
    EXPECT_FALSE(p.editsup_codigo->isReadOnly());

    // Negative margins and an unknown condition.
    const struct {
        QLineEdit* e;
        QString texto, mensaje;
        std::function<void()> salida;
    } campos[] = {
        {p.editliq_otro_precio, "-5", liqimp::kLiqMargenPmNoValido, [&] { p.editliq_otro_precioExit(); }},
        {p.editliq_precio, "-1", liqimp::kLiqMargenDetNoValido, [&] { p.editliq_precioExit(); }},
        {p.editcpa_codigo, "ZZ", liqimp::kLiqCondicionNoEncontrada, [&] { p.editcpa_codigoExit(); }},
        {p.editcpa_codigo, "", liqimp::kLiqFaltaCondicion, [&] { p.editcpa_codigoExit(); }}};
    for (const auto& k : campos) {
        SCOPED_TRACE(k.mensaje.toStdString());
        escribir(k.e, k.texto, k.salida);
        EXPECT_EQ(ultimo(), k.mensaje);
        // The refused value is removed so that the next case meets only its own error.
        k.e->clear();
    }
    escribir(p.editliq_precio, "40", [&] { p.editliq_precioExit(); });
    EXPECT_EQ(ultimo(), liqimp::kLiqFaltaCondicion);

    // The required fields, in order, and a grid row without its quantity.
    cabecera(p);
    const struct {
        QLineEdit* e;
        QString mensaje;
    } requeridos[] = {{p.editalm_codigo, liqimp::kLiqFaltaAlmacen},
                      {p.editsup_codigo, liqimp::kLiqFaltaSuplidor},
                      {p.editliq_numero_factura, liqimp::kLiqFaltaFactura}};
    for (const auto& k : requeridos) {
        // The header is complete at this point. Blanking one field and restoring it afterwards
        // leaves a single thing missing at each save, so the message can be tied to that field.
        const QString antes = k.e->text();
        k.e->clear();
        ui::guarded([&] { p.btnGrabarClick(); });
        EXPECT_EQ(ultimo(), k.mensaje);
        k.e->setText(antes);
    }
    ASSERT_TRUE(p.sgDetalle->enterText(L::cArticulo, 0, "A1"));
    // The expression is also false when the grid has no row handler, so the message checked next
    // is what shows that the handler ran and refused the row.
    EXPECT_FALSE(p.sgDetalle->onRowDone && ui::guarded([&] { p.sgDetalle->onRowDone(0); }));
    EXPECT_EQ(ultimo(), "Debe especificar una cantidad.!");
    // A line FOB of 0 computes nothing and asks for it.
    ASSERT_TRUE(p.sgDetalle->enterText(L::cCantidad, 0, "10"));
    // The cell accepts the zero and the screen then asks for the cost, so enterText still returns
    // true.
    ASSERT_TRUE(p.sgDetalle->enterText(L::cFob, 0, "0"));
    EXPECT_EQ(ultimo(), liqimp::kLiqFaltaCostoFob);
    EXPECT_EQ(contar("liquidacion") + contar("liquidacion_detalle"), 0);

    // Another location's liquidation is not found by its number, and nothing of it is shown.
    prueba::localidad(c(), "02");
    prueba::liquidacionPendiente(c(), {.numero = 3, .loc = "02"});
    p.btnLimpiarClick();
    escribir(p.editliq_numero, "3", [&] { p.editliq_numeroExit(); });
    EXPECT_EQ(ultimo(), liqimp::kLiqNoEncontrada);
    EXPECT_TRUE(p.sgDetalle->cells(L::cArticulo, 0).isEmpty());
    // Printing after a failed search must not show the liquidation of the other location either:
    // it gives its own message and no report reaches the list.
    ui::guarded([&] { p.btnImprimirClick(); });
    EXPECT_EQ(ultimo(), "Liquidación no encontrada. Por favor verifíque.!");
    EXPECT_TRUE(impresas.isEmpty());

    // A posted liquidation is shown but cannot be saved again.
    prueba::liquidacionPendiente(c(), {.numero = 8, .estado = "A"});
    escribir(p.editliq_numero, "8", [&] { p.editliq_numeroExit(); });
    EXPECT_EQ(ultimo(), liqimp::kLiqActualizada);
    // The document may be read but not changed, so only the save button is closed.
    EXPECT_FALSE(p.btnGrabar->isEnabled());
}

TEST_P(PantallaLiquidacion, APurchaseOrderFillsTheLines)
{
    prueba::ordenCompra(c(), {.tri = 12,
                              .lineas = {{.art = "A1", .cantidad = 4, .costo = 25},
                                         {.art = "A2", .cantidad = 6, .costo = 10}}});
    prueba::ordenCompra(c(), {.tri = 13, .estado = "R"});
    L& p = abrir();
    // Leaving the order number loads the order: supplier and warehouse go to the header, and each
    // order line to a grid row with its cost as FOB.
    escribir(p.editliq_numero_orden, "12", [&] { p.editliq_numero_ordenExit(); });
    EXPECT_EQ(p.editsup_codigo->text(), "S1");
    EXPECT_EQ(p.editSuplidor->text(), "EXPORTADORA");
    EXPECT_EQ(p.editalm_codigo->text(), "01");
    EXPECT_EQ(p.sgDetalle->cells(L::cArticulo, 0), "A1");
    EXPECT_EQ(p.sgDetalle->cells(L::cArticulo, 1), "A2");
    // Cells hold formatted text, so the value is converted back to a number and the check does not
    // depend on how many decimals are shown.
    EXPECT_DOUBLE_EQ(ConvertirTextoANumero(p.sgDetalle->cells(L::cCantidad, 1)), 6);
    EXPECT_DOUBLE_EQ(ConvertirTextoANumero(p.sgDetalle->cells(L::cFob, 0)), 25);
    EXPECT_TRUE(p.btnGrabar->isEnabled());

    escribir(p.editliq_numero_orden, "13", [&] { p.editliq_numero_ordenExit(); });
    EXPECT_EQ(ultimo(), "Esta transacción está Rechazada.!");
    // The save button was enabled by order 12 and is disabled by the rejected one, so it follows
    // the order asked for last.
    EXPECT_FALSE(p.btnGrabar->isEnabled());
    escribir(p.editliq_numero_orden, "99", [&] { p.editliq_numero_ordenExit(); });
    EXPECT_EQ(ultimo(), "Transacción no encontrada. Por favor verifíque.!");
}

TEST_P(PantallaLiquidacion, TheSecondFormatRecalculatesSavesSerialsAndTakesAReception)
{
    ejecutar("update companias set cia_formato_liquidacion = '2' where cia_codigo = '01'");
    ejecutar("update tipos_documentos set tdo_ediario_banco = 'E' where tdo_codigo = 'LQ'");
    prueba::tipoDocumento(c(), {.tdo = "CO", .tipo = "CO"});
    prueba::recepcionPendiente(c(), {.tri = 21, .lineas = {{.art = "A2", .cantidad = 3, .costo = 4}}});
    // The same call that gave the first format now gives the second, because only the company's
    // format has changed.
    EXPECT_EQ(ElegirClaseLiquidacion(c()), "TFLiqLiquidacion2");
    QPointer<ui::ChildWindow> w = CrearVentana("TFLiqLiquidacion2");
    auto* p = qobject_cast<TFLiqLiquidacion2*>(w.data());
    ASSERT_TRUE(p);
    // Handing the window to the fixture lets TearDown close it even if a later assertion ends the
    // test early.
    pantalla = w.data();
    p->show();
    Q_EMIT p->activated();
    EXPECT_EQ(p->sgDetalle->columnCount(), 27);
    EXPECT_TRUE(p->chbPrecios->isChecked());
    EXPECT_FALSE(p->editliq_itbis->isVisibleTo(p));
    EXPECT_EQ(p->btnRecalcular->toolTip(), "Hacer nuevamente el calculo de la liquidación.");

    // The reception of the type typed beside the number brings its lines.
    p->editliq_tdo_recepcion->setText("CO");
    escribir(p->editliq_numero_orden, "21", [&] { p->editliq_numero_ordenExit(); });
    // The columns of this format sit in other positions, so the first format's constants go
    // through col(). Constants used without it mean the bare position in this grid.
    EXPECT_EQ(p->sgDetalle->cells(p->col(L::cArticulo), 0), "A2");
    EXPECT_DOUBLE_EQ(ConvertirTextoANumero(p->sgDetalle->cells(p->col(L::cCantidad), 0)), 3);

    // The example: FOB 100.00, freight 10.00 at 2.00, RD$ 500.00; 10 units at 2.0000, tax 5.00.
    p->btnLimpiarClick();
    escribir(p->editsup_codigo, "S1", [&] { p->editsup_codigoExit(); });
    escribir(p->editalm_codigo, "01", [&] { p->editalm_codigoExit(); });
    escribir(p->editcpa_codigo, "30", [&] { p->editcpa_codigoExit(); });
    p->editliq_numero_factura->setText("F-9");
    for (const auto& [e, v] : QList<QPair<QLineEdit*, QString>>{{p->editmon_tasa, "2"},
                                                              {p->editliq_costo_fob, "100"},
                                                              {p->editliq_costo_flete, "10"},
                                                              {p->editliq_otros_gastos, "500"},
                                                              {p->editliq_precio, "50"}})
        e->setText(v);
    ASSERT_TRUE(p->sgDetalle->enterText(p->col(L::cArticulo), 0, "A1"));
    // Used without col(), this constant is the third column, which holds a serial number in this
    // format and not a unit of measure.
    ASSERT_TRUE(p->sgDetalle->enterText(L::cUnidad, 0, "SN-1"));
    ASSERT_TRUE(p->sgDetalle->enterText(p->col(L::cCantidad), 0, "10"));
    ASSERT_TRUE(p->sgDetalle->enterText(p->col(L::cImpuestoU), 0, "5"));
    ASSERT_TRUE(p->sgDetalle->enterText(p->col(L::cFob), 0, "2"));
    // Cost as it stands after typing. The recalculation below replaces it, so the button has to be
    // pressed before saving to store the final figure.
    EXPECT_EQ(p->sgDetalle->cells(p->col(L::cCostoU), 0), "10.94");
    EXPECT_EQ(p->sgDetalle->cells(9, 0), "S1");
    p->btnRecalcularClick();
    // The header gives (100 + 10) x 2 + 500 = 720. With a FOB of 2.00 against 100.00, 14.40 falls
    // on each unit, and the tax of 5.00 makes it 19.40. The price adds the 50 % margin: 29.10.
    EXPECT_EQ(p->sgDetalle->cells(p->col(L::cCostoU), 0), "19.40");
    EXPECT_EQ(p->sgDetalle->cells(p->col(L::cPrecioDet), 0), "29.10");
    EXPECT_EQ(p->editliq_total->text(), "720.00");
    // 720 / 110 = 6.545, shown rounded to 6.55.
    EXPECT_EQ(p->editliq_factor_cf->text(), "6.55");
    EXPECT_EQ(p->editsubtotal->text(), "2.00");

    p->btnGrabarClick();
    EXPECT_EQ(ultimo(), liqimp::kLiqGrabada);
    EXPECT_EQ(contar("liquidacion_detalle", "sar_codigo = 'SN-1' and lid_costo_unitario = 19.4"),
              1);
    EXPECT_EQ(contar("transacciones_inv_contable"), 0);

    // Loaded back with its serial in the third column.
    const QString numero = p->editliq_numero->text();
    p->btnLimpiarClick();
    escribir(p->editliq_numero, numero, [&] { p->editliq_numeroExit(); });
    EXPECT_EQ(p->sgDetalle->cells(L::cUnidad, 0), "SN-1");
    EXPECT_EQ(p->sgDetalle->cells(9, 0), "S1");

    // The serial cell takes no keys for an article whose serials are numbered automatically.
    ASSERT_TRUE(p->sgDetalle->onCanEdit);
    EXPECT_TRUE(p->sgDetalle->onCanEdit(L::cUnidad, 0));
    // A serial alone does not lock the cell, since it still has to be typed by hand. It takes both
    // flags, the article having serials and their being numbered automatically, and even then the
    // other columns stay open.
    p->sgDetalle->setCells(p->col(L::cIndSerial), 0, "S");
    EXPECT_TRUE(p->sgDetalle->onCanEdit(L::cUnidad, 0));
    p->sgDetalle->setCells(p->col(L::cSerieAutomatica), 0, "S");
    EXPECT_FALSE(p->sgDetalle->onCanEdit(L::cUnidad, 0));
    EXPECT_TRUE(p->sgDetalle->onCanEdit(p->col(L::cCantidad), 0));
}

}  // namespace
