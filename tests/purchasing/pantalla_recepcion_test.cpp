/*
 * Runs the purchase reception screen against a test database, from typing or picking up an order
 * to saving and recalling the result. Tests fill fields and call their exit handlers, enter grid
 * cells through the same validation a user meets, and then compare grid, totals, messages and
 * stored rows. The supplier matters most for order of entry: invoice number and NCF may be typed
 * before him, and their duplicate check waits until he is known. Globals set by the fixture, above
 * all the fiscal receipt flag of the location, change how tax is computed, so they are set before
 * a window opens.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "core/context/globals.h"
#include "core/menu/menu.h"
#include "core/screens/ventanas.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"
#include "purchasing/recepcion_reglas.h"
#include "purchasing/screens/uprorecepcioncompras.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

using R = TFProRecepcionComprasII;

// Fixture with one supplier, one 30-day payment term and two articles: A1 with stock, price and
// cost, and A2 with none of them. Tests rely on that contrast.
class PantallaRecepcion : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        // The exchange rate test stores its rate against this same code, so the two must be
        // changed together.
        gs_mon_codigo = "DOP";
        gs_usr_codigo.clear();
        gs_costo_utilizado = "U";
        // The location works with fiscal receipts by default. The last test turns this off to get
        // a reception without tax, and TearDown leaves it false for whatever runs next.
        gb_loc_ind_ncf = true;
        gb_loc_no_adm = true;
        gs_loc_tipo_impresion.clear();
        registrarVentanas();
        prueba::tipoDocumento(c(), {.tdo = "CO", .tipo = "CO", .afectaCxp = "S"});
        // ITBIS is charged and is not included in the cost, so a typed cost of 100 is taxed on
        // top.
        prueba::insertarFila(c(), "suplidores",
                             {{"cia_codigo", "01"},
                              {"sup_codigo", "S1"},
                              {"sup_nombre", "FERRETERIA"},
                              {"sup_ind_itbis", "S"},
                              {"sup_transparentar_itbis", "N"},
                              {"sup_ind_informal", "N"}});
        // The 30 days are what the due date check adds to the document date.
        prueba::insertarFila(c(), "condiciones_pago",
                             {{"cia_codigo", "01"}, {"cpa_codigo", "30"}, {"cpa_descripcion", "30 DIAS"},
                              {"cpa_dias", 30}});
        prueba::articulo(c(), {.art = "A1", .descripcion = "CLAVO", .precio = 150,
                               .existencias = {{"01", 10}}, .costo = 100});
        prueba::articulo(c(), {.art = "A2", .descripcion = "TORNILLO"});
        // Here the 18 % comes from the article itself, so this update must run after both articles
        // have been inserted.
        ejecutar("update articulos set art_controla_existencia = 'S', art_ind_impuesto = 'S',"
                 " art_porciento_itbis = 18");
        ejecutar("insert into almacen_localidad (cia_codigo, alm_codigo, loc_codigo) "
                 "select '01', '01', '01' where not exists (select 1 from almacen_localidad "
                 "where cia_codigo = '01' and alm_codigo = '01' and loc_codigo = '01')");
    }
    void TearDown() override
    {
        // Closes the window and flushes its deferred deletion before the database goes away. The
        // pointer is already null if the window was destroyed earlier.
        if (pantalla) {
            pantalla->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        gb_loc_ind_ncf = false;
        BaseDatos::TearDown();
    }
    // Shows the window, makes it active and lets the pending events run, so whatever the screen
    // does on opening is finished before the test types. The reference is good only while the
    // window is open; TearDown closes it through pantalla.
    R& abrir()
    {
        auto* w = new R;
        pantalla = w;
        w->show();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
        return *w;
    }
    // Sets the text and then calls the exit handler by hand, because setText does not emit the
    // signal that leaving a field would.
    static void escribir(QLineEdit* e, const QString& texto, const std::function<void()>& salida)
    {
        e->setText(texto);
        ui::guarded(salida);
    }
    QPointer<QWidget> pantalla;
};
QUIMBO_EN_MOTORES(PantallaRecepcion);

TEST_P(PantallaRecepcion, OpensFromTheMenuRegistry)
{
    QStringList enMenu;
    // Entries with a null class are skipped, since a null pointer cannot name a window.
    for (const menu::Item& i : menu::Items())
        if (i.clase) enMenu << QString::fromLatin1(i.clase);
    EXPECT_TRUE(enMenu.contains("TFProRecepcionComprasII"));
    QPointer<ui::ChildWindow> w = CrearVentana("TFProRecepcionComprasII");
    ASSERT_TRUE(qobject_cast<TFormaDocumento*>(w.data()));
    w->close();
    // Runs the deletion now instead of leaving the window pending until some later event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_P(PantallaRecepcion, AReceptionIsTypedComputedSavedAndRecalled)
{
    R& p = abrir();
    escribir(p.editTdo_codigo, "CO", [&] { p.editTdo_codigoExit(); });
    escribir(p.editsup_codigo, "S1", [&] { p.editsup_codigoExit(); });
    EXPECT_EQ(p.editSuplidor->text(), "FERRETERIA");
    escribir(p.editcpa_codigo, "30", [&] { p.editcpa_codigoExit(); });
    EXPECT_EQ(p.edittri_fecha_vence->date(), p.edittri_fecha->date().addDays(30));
    p.edittri_referencia->setText("F-1");
    p.edittri_ncf->setText("B0100000001");
    p.edittri_fecha_recepcion->setDate(QDate(2026, 3, 1));
    escribir(p.editalm_codigo, "01", [&] { p.editalm_codigoExit(); });

    // The article brings its last cost, price and ITBIS rate.
    ASSERT_TRUE(p.sgDetalle->enterText(R::cArticulo, 0, "A1"));
    // Compares the start of the text only, because the cell may hold more than the article's own
    // description.
    EXPECT_EQ(p.sgDetalle->cells(R::cDescripcion, 0).left(5), "CLAVO");
    EXPECT_EQ(p.numero(R::cCosto, 0), 100);
    EXPECT_EQ(p.numero(R::cPrecioActual, 0), 150);
    // 10 x 100 is 1,000, less 10 % leaves 900. ITBIS at 18 % is 162, so the line comes to 1,062.
    // The total at index 2 is the 900 after discount and the one at index 4 is the full amount.
    ASSERT_TRUE(p.sgDetalle->enterText(R::cCantidad, 0, "10"));
    ASSERT_TRUE(p.sgDetalle->enterText(R::cDescuento, 0, "10"));
    ASSERT_TRUE(p.sgDetalle->enterText(R::cCosto, 0, "100"));
    EXPECT_DOUBLE_EQ(p.numero(R::cItbis, 0), 162);
    EXPECT_DOUBLE_EQ(p.numero(R::cImporte, 0), 1062);
    EXPECT_DOUBLE_EQ(p.totalNumero(4), 1062);
    EXPECT_DOUBLE_EQ(p.totalNumero(2), 900);
    // Money shows in cents; the unit cost keeps its four decimals.
    EXPECT_EQ(p.sgDetalle->cells(R::cItbis, 0), "162.00");
    EXPECT_EQ(p.sgDetalle->cells(R::cImporte, 0), "1,062.00");
    EXPECT_EQ(p.total(4), "1,062.00");
    EXPECT_EQ(p.total(2), "900.00");
    EXPECT_EQ(p.sgDetalle->cells(R::cCosto, 0), "100.0000");
    // The same article twice is refused.
    p.sgDetalle->setRowCount(2);
    EXPECT_FALSE(p.sgDetalle->enterText(R::cArticulo, 1, "A1"));
    EXPECT_TRUE((*mensajes)->last().contains("ya fue digitado"));
    // Clears the refused code directly, so that the next entry starts from an empty cell.
    p.sgDetalle->setCells(R::cArticulo, 1, QString());
    // An article without stock row in the warehouse gets an empty one, and no cost.
    ASSERT_TRUE(p.sgDetalle->enterText(R::cArticulo, 1, "A2"));
    // The row is created as soon as the article is entered, before the reception is saved.
    EXPECT_EQ(contar("articulos_almacen", "art_codigo = 'A2' and alm_codigo = '01'"), 1);
    EXPECT_EQ(p.sgDetalle->cells(R::cCosto, 1), "");

    p.btnGrabarClick();
    // The number is given at save. Streaming the last message shows why the save was refused if
    // the field is still empty.
    EXPECT_EQ(p.edittri_codigo->text(), "1") << (*mensajes)->last().toStdString();
    EXPECT_EQ(contar("transacciones_inv",
                     "tdo_codigo = 'CO' and tri_codigo = 1 and tri_estado = 'P'"
                     " and sup_codigo = 'S1' and tri_costo_neto = 1062"),
              1);
    // The grid has two articles but one stored line: A2 was entered without quantity or cost and
    // is left out of the saved detail.
    EXPECT_EQ(contar("transacciones_inv_detalle", "tdo_codigo = 'CO' and tri_codigo = 1"), 1);

    // Recalled by its number into a clean screen.
    p.btnLimpiarClick();
    // A reception is found by type and number together, and clearing the screen calls for the type
    // to be entered again before the number.
    escribir(p.editTdo_codigo, "CO", [&] { p.editTdo_codigoExit(); });
    escribir(p.edittri_codigo, "1", [&] { p.edittri_codigoExit(); });
    EXPECT_EQ(p.edittri_referencia->text(), "F-1");
    EXPECT_EQ(p.sgDetalle->cells(R::cArticulo, 0), "A1");
    EXPECT_DOUBLE_EQ(p.totalNumero(4), 1062);
    // A reception in state 'P' can still be changed, so saving stays enabled after it is recalled.
    EXPECT_TRUE(p.btnGrabar->isEnabled());
}

// "Tasa Cambio" shows, stores and loads the rate with the four decimals of the currency
// master's (58.7325, never 58.73).
TEST_P(PantallaRecepcion, TheExchangeRateKeepsItsFourDecimals)
{
    prueba::tasaCambio(c(), "US$", "DOP", 58.7325);
    R& p = abrir();
    escribir(p.editTdo_codigo, "CO", [&] { p.editTdo_codigoExit(); });
    escribir(p.editsup_codigo, "S1", [&] { p.editsup_codigoExit(); });
    escribir(p.editcpa_codigo, "30", [&] { p.editcpa_codigoExit(); });
    p.edittri_referencia->setText("F-US");
    p.edittri_ncf->setText("B0100000009");
    p.edittri_fecha_recepcion->setDate(QDate(2026, 3, 1));
    escribir(p.editalm_codigo, "01", [&] { p.editalm_codigoExit(); });
    escribir(p.editmon_codigo, "US$", [&] { p.editmon_codigoExit(); });
    // Leaving the currency field brings in the rate; the test never types it.
    EXPECT_EQ(p.editmon_tasa->text(), "58.7325");
    ASSERT_TRUE(p.sgDetalle->enterText(R::cArticulo, 0, "A1"));
    ASSERT_TRUE(p.sgDetalle->enterText(R::cCantidad, 0, "10"));
    ASSERT_TRUE(p.sgDetalle->enterText(R::cCosto, 0, "100"));
    p.btnGrabarClick();
    ASSERT_EQ(p.edittri_codigo->text(), "1") << (*mensajes)->last().toStdString();
    // Compares the stored value itself, so a rate cut to 58.73 on its way to the database is
    // caught even if the screen shows it in full.
    EXPECT_EQ(contar("transacciones_inv",
                     "tdo_codigo = 'CO' and tri_codigo = 1 and mon_codigo = 'US$'"
                     " and mon_tasa = 58.7325"),
              1);
    p.btnLimpiarClick();
    escribir(p.editTdo_codigo, "CO", [&] { p.editTdo_codigoExit(); });
    escribir(p.edittri_codigo, "1", [&] { p.edittri_codigoExit(); });
    EXPECT_EQ(p.editmon_tasa->text(), "58.7325");
}

// The lines picked up from an order come in the unit they were ordered in; an invoice number
// typed before the supplier is taken without a word, and checked once the supplier is there.
TEST_P(PantallaRecepcion, TheOrderGivesEachLinesUnitAndTheInvoiceNumberWaitsForTheSupplier)
{
    // One CJA is 12 UND, so the 1,200 ordered per box below equals the 100 per unit that A1 costs.
    ejecutar("insert into unidades_medidas (unm_codigo, unm_descripcion) values ('CJA', 'CAJA')");
    ejecutar("insert into unidades_medidas_conversion (unm_codigo, unm_codigo_base, unm_cantidad)"
             " values ('CJA', 'UND', 12)");
    prueba::ordenCompra(c(), {.lineas = {{.art = "A1", .cantidad = 3, .costo = 1200},
                                         {.art = "A2", .cantidad = 5, .costo = 10.10}}});
    // Moves just the A1 line to boxes. With A2 left in UND, the test can tell a unit taken from
    // each order line from one applied to the whole grid.
    ejecutar("update orden_compra_detalle set unm_codigo = 'CJA' where art_codigo = 'A1'");
    R& p = abrir();
    escribir(p.editTdo_codigo, "CO", [&] { p.editTdo_codigoExit(); });
    (*mensajes)->clear();
    // Gives the field the focus first, so the later check can show that leaving it without a
    // supplier does not push the user to the supplier field.
    p.edittri_referencia->setFocus();
    escribir(p.edittri_referencia, "F-77", [&] { p.edittri_referenciaExit(); });
    EXPECT_TRUE((*mensajes)->log().empty()) << (*mensajes)->last().toStdString();
    EXPECT_EQ(p.edittri_referencia->text(), "F-77");
    EXPECT_FALSE(p.editsup_codigo->hasFocus());

    p.edittdo_codigo_orden->setText("OC");
    // The order type is plain text at this point; leaving the number field is what loads the
    // supplier and the lines.
    escribir(p.editord_codigo, "1", [&] { p.editord_codigoExit(); });
    EXPECT_EQ(p.editsup_codigo->text(), "S1");
    // Loading the order fills in the supplier but must not wipe the invoice number typed before.
    EXPECT_EQ(p.edittri_referencia->text(), "F-77");
    EXPECT_EQ(p.sgDetalle->cells(R::cArticulo, 0), "A1");
    EXPECT_EQ(p.sgDetalle->cells(R::cUnm, 0), "CJA");
    EXPECT_EQ(p.sgDetalle->cells(R::cUnm, 1), "UND");
}

// The invoice number and the NCF come before the supplier on the form: typed first they are
// taken without a word; one the supplier already invoiced is refused when the supplier is
// entered, and at save when he was filled in without leaving his field.
TEST_P(PantallaRecepcion, AnInvoiceNumberOrNcfTypedFirstIsCheckedWhenTheSupplierComesAndAtSave)
{
    // Fills a complete reception except for the supplier, which each caller adds in its own way.
    // An ASSERT that fails in here ends the lambda and not the test.
    const auto llenar = [&](R& p, const QString& factura, const QString& ncf) {
        escribir(p.editTdo_codigo, "CO", [&] { p.editTdo_codigoExit(); });
        escribir(p.edittri_referencia, factura, [&] { p.edittri_referenciaExit(); });
        escribir(p.edittri_ncf, ncf, [&] { p.edittri_ncfExit(); });
        escribir(p.editcpa_codigo, "30", [&] { p.editcpa_codigoExit(); });
        p.edittri_fecha_recepcion->setDate(QDate(2026, 3, 1));
        escribir(p.editalm_codigo, "01", [&] { p.editalm_codigoExit(); });
        ASSERT_TRUE(p.sgDetalle->enterText(R::cArticulo, 0, "A1"));
        ASSERT_TRUE(p.sgDetalle->enterText(R::cCantidad, 0, "3"));
        ASSERT_TRUE(p.sgDetalle->enterText(R::cCosto, 0, "10.10"));
    };
    R& p = abrir();
    llenar(p, "F-5", "B0100000005");
    EXPECT_TRUE((*mensajes)->log().empty()) << (*mensajes)->last().toStdString();
    EXPECT_EQ(p.edittri_ncf->text(), "B0100000005");
    escribir(p.editsup_codigo, "S1", [&] { p.editsup_codigoExit(); });
    EXPECT_EQ(p.edittri_referencia->text(), "F-5");
    // Saves the reception that later attempts collide with: invoice F-5 and NCF B0100000005,
    // stored as CO number 1.
    p.btnGrabarClick();
    ASSERT_EQ(p.edittri_codigo->text(), "1") << (*mensajes)->last().toStdString();

    // The pointer to member lets one loop body check and refill whichever field the case expects
    // to be cleared.
    struct Caso {
        const char* nombre;
        QString factura, ncf;
        QString mensaje;
        QLineEdit* R::*limpio;  // the field refused, cleared
        QString repetido;       // what it held
    };
    // Each case repeats one value and changes the other, so the message shows which of the two
    // checks refused it. F-5 comes with a new NCF, and the used NCF comes with the new number F-6.
    for (const Caso& k : {Caso{"number", "F-5", "B0100000006",
                               "Esta Factura ya existe para este suplidor: CO: 1",
                               &R::edittri_referencia, "F-5"},
                          Caso{"NCF", "F-6", "B0100000005",
                               "Este NCF ya existe para este suplidor: CO: 1", &R::edittri_ncf,
                               "B0100000005"}}) {
        SCOPED_TRACE(k.nombre);
        // The previous case ends with a refused save that leaves its data on the form, so the form
        // and the message log both start again here.
        p.btnLimpiarClick();
        (*mensajes)->clear();
        llenar(p, k.factura, k.ncf);
        // With no supplier entered there is nobody to compare against, so even a repeated number
        // passes in silence at this stage.
        EXPECT_TRUE((*mensajes)->log().empty()) << (*mensajes)->last().toStdString();
        p.editsup_codigo->setFocus();  // as the user leaves the supplier for the next field
        escribir(p.editsup_codigo, "S1", [&] { p.editsup_codigoExit(); });
        EXPECT_EQ((*mensajes)->last(), k.mensaje);
        EXPECT_TRUE((p.*k.limpio)->text().isEmpty());

        // Typed again with the supplier filled in but never left: the save refuses it.
        (p.*k.limpio)->setText(k.repetido);
        // The supplier's exit handler does not run again after the value is put back, so this save
        // can only be stopped by a check of its own.
        p.btnGrabarClick();
        EXPECT_TRUE((*mensajes)->last().endsWith(kFacturaONcfExiste + "CO: 1"))
            << (*mensajes)->last().toStdString();
        // Still the single reception saved at the start: neither refused attempt left a row
        // behind.
        EXPECT_EQ(contar("transacciones_inv", "tdo_codigo = 'CO'"), 1);
    }
}

TEST_P(PantallaRecepcion, AReceptionTaxedOtherwiseThanItsOrderAsksBeforeSaving)
{
    // 3 x 1,366.67 = 4,100.01 at 18 %: 738.00 of ITBIS on the order.
    prueba::ordenCompra(c(), {.lineas = {{.art = "A1", .cantidad = 3, .costo = 1366.67,
                                          .itbis = 738.00}}});
    // Takes supplier and lines from order 1, so no grid cell is typed and the ITBIS compared later
    // comes from the order's own figures.
    auto llenar = [&](R& p, const QString& tipo, const QString& factura) {
        escribir(p.editTdo_codigo, tipo, [&] { p.editTdo_codigoExit(); });
        p.edittdo_codigo_orden->setText("OC");
        escribir(p.editord_codigo, "1", [&] { p.editord_codigoExit(); });
        escribir(p.editcpa_codigo, "30", [&] { p.editcpa_codigoExit(); });
        p.edittri_referencia->setText(factura);
        // Builds the NCF from the last two characters of the invoice, so F-01 gives B0100000001
        // and F-02 gives B0100000002. Distinct values keep the duplicate check out of this test.
        p.edittri_ncf->setText("B01000000" + factura.right(2));
        p.edittri_fecha_recepcion->setDate(QDate(2026, 3, 3));
    };
    // Counts the logged questions alone, leaving out notices such as the one after a successful
    // save. The comparison adds 1 or 0 per entry.
    auto preguntas = [&] {
        int n = 0;
        for (const auto& e : (*mensajes)->log()) n += e.kind == ui::Messages::Kind::Question;
        return n;
    };

    // A purchase type without fiscal receipts at a location without them leaves the ITBIS out.
    prueba::tipoDocumento(c(), {.tdo = "CX", .tipo = "CO", .afectaCxp = "S"});
    // CX behaves as a purchase but carries no fiscal receipts. Together with the location flag
    // turned off below, this brings the tax to zero.
    ejecutar("update tipos_documentos set tdo_ind_ncf = 'N' where tdo_codigo = 'CX'");
    gb_loc_ind_ncf = false;
    R& p = abrir();
    llenar(p, "CX", "F-01");
    EXPECT_DOUBLE_EQ(p.totalNumero(3), 0);
    (*mensajes)->answer(false);
    p.btnGrabarClick();
    // Stops the test if no question was asked, so that back() on the next check is not called on
    // an empty log.
    ASSERT_EQ(preguntas(), 1);
    EXPECT_EQ((*mensajes)->log().back().text,
              "El ITBIS de esta recepción (0.00) difiere del ITBIS de la orden de compra "
              "(738.00). ¿Desea grabarla de todos modos?");
    // Answering no stores nothing, and the form stays filled, so the next click can save it
    // without typing it again.
    EXPECT_EQ(contar("transacciones_inv", "tdo_codigo = 'CX'"), 0);
    (*mensajes)->answer(true);
    p.btnGrabarClick();
    EXPECT_EQ(contar("transacciones_inv", "tdo_codigo = 'CX' and tri_total_itbis = 0"), 1);

    // The starting purchase type works with fiscal receipts: the order's ITBIS, no question.
    gb_loc_ind_ncf = true;
    (*mensajes)->clear();
    p.btnLimpiarClick();
    // Picks up the same order a second time. The full 738.00 shows that the reception saved above
    // did not reduce what the order offers.
    llenar(p, "CO", "F-02");
    EXPECT_DOUBLE_EQ(p.totalNumero(3), 738);
    p.btnGrabarClick();
    // The log was cleared before this part, so zero means that matching tax raises no question at
    // all.
    EXPECT_EQ(preguntas(), 0);
    EXPECT_EQ(contar("transacciones_inv", "tdo_codigo = 'CO' and tri_total_itbis = 738"), 1)
        << (*mensajes)->last().toStdString();
}

}  // namespace
