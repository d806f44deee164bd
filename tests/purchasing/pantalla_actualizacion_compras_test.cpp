/*
 * Drives the screens that post, annul and unpost purchases by clicking their buttons, then checks
 * the grid, the messages and the stored rows. Both follow one path: a document type is typed, the
 * search fills the grid, a "#" in column 0 marks a row, and a button processes the marked ones.
 * The grid takes the column before the row, and column 2 holds the purchase number. The fixture
 * leaves three equal pending purchases, so a test can change one and see that the others stay as
 * they were.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/context/globals.h"
#include "core/menu/menu.h"
#include "core/screens/ventanas.h"
#include "platform/db/query.h"
#include "platform/ui/stringgrid.h"
#include "purchasing/posteocompras.h"
#include "purchasing/screens/uproactualizacioncompras.h"
#include "support/datos.h"
#include "support/pantalla.h"

namespace {

// Seeds what posting a purchase on credit touches: a type that affects payables, a 30-day
// condition, the supplier, and an article with stock 0 in warehouse 01. The three purchases each
// take 2 units at 5, which is the net cost of 10 in their header.
class PantallaActualizacionCompras : public prueba::PantallaConNavegador {
  protected:
    void SetUp() override
    {
        prueba::PantallaConNavegador::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_usr_codigo.clear();
        gs_costo_utilizado = "P";
        gs_forma_activa.clear();
        // The window classes have to be registered before a test looks one up by name or opens it.
        registrarVentanas();
        prueba::tipoDocumento(c(), {.tdo = "CO", .tipo = "CO", .afectaCxp = "S"});
        prueba::insertarFila(c(), "condiciones_pago",
                             {{"cia_codigo", "01"}, {"cpa_codigo", "30"}, {"cpa_dias", 30}});
        prueba::suplidor(c(), "S1");
        prueba::articulo(c(), {.art = "A1", .existencias = {{"01", 0}}});
        for (qint64 n : {1, 2, 3})
            prueba::documentoInventario(
                c(), {.tdo = "CO", .tri = n, .lineas = {{.art = "A1", .cantidad = 2, .costo = 5}},
                      .encabezado = {{"sup_codigo", "S1"}, {"cpa_codigo", "30"},
                                     {"tri_costo_neto", 10.0}}});
    }
    // Reads the state from the table and not from the grid, so it shows what was committed to the
    // database whatever the screen displays.
    QString estado(qint64 tri)
    {
        db::Query q(c());
        q.sql("select tri_estado from transacciones_inv where tdo_codigo = 'CO' and tri_codigo = :t")
            .bind("t", tri)
            .open();
        return q.str("tri_estado").trimmed();
    }
};
QUIMBO_EN_MOTORES(PantallaActualizacionCompras);

TEST_P(PantallaActualizacionCompras, MarkedPurchasesArePostedOrAnnulled)
{
    QStringList enMenu;
    // An entry may have no class name, so the pointer is tested before it is turned into text.
    for (const menu::Item& i : menu::Items())
        if (i.clase) enMenu << QString::fromLatin1(i.clase);
    EXPECT_TRUE(enMenu.contains("TFproActualizacionCompras"));
    ASSERT_TRUE(VentanaRegistrada("TFproActualizacionCompras"));
    auto& p = abrir<TFproActualizacionCompras>();
    // The type is required, and must be a purchase type.
    p.btnBuscar->click();
    EXPECT_EQ((*mensajes)->last(), "STOP!!! Debe digitar un tipo de documento.");
    p.edittdo_codigo->setText("CO");
    p.btnBuscar->click();
    EXPECT_EQ(p.sgTransacciones->cells(2, 0), "1");
    EXPECT_EQ(p.sgTransacciones->cells(2, 2), "3");

    // Row 2 is purchase 3. Working on the last row first keeps purchase 1 in row 0 for the next
    // step, whether or not the processed row leaves the list.
    p.sgTransacciones->setCells(0, 2, "#");
    (*mensajes)->clear();
    (*mensajes)->setFallback(true);
    p.btnActualizar->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso Terminado Satisfactoriamente.");
    EXPECT_EQ(estado(3), "A");
    // Posting also creates the payable, under the purchase's own number and supplier.
    EXPECT_EQ(contar("transacciones_cxp", "cxp_codigo = 3 and sup_codigo = 'S1'"), 1);

    p.sgTransacciones->setCells(0, 0, "#");
    p.btnRechazar->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso Terminado Satisfactoriamente.");
    // Purchase 1 is annulled and purchase 2, which was never marked, stays pending: a button acts
    // on marked rows only.
    EXPECT_EQ(estado(1), "R");
    EXPECT_EQ(estado(2), "P");
}

// A purchase holding what an unposting booked for the last units it took needs the company's
// cost-update type to be annulled: without it the screen says so and the purchase stays.
TEST_P(PantallaActualizacionCompras, AnAnnulmentThatCannotKeepAnUnpostingsDifferenceSaysWhy)
{
    // The reference is built with the purchasing code's own function, because it is what tells
    // this entry from the purchase's other accounting rows. Typed by hand, it could stop matching
    // and the annulment would go through without the check.
    prueba::insertarFila(c(), "transacciones_inv_contable",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "CO"},
                          {"tri_codigo", 1}, {"tdc_item", 1}, {"tdc_fecha", QDate(2026, 3, 2)},
                          {"cat_codigo", "1300"}, {"tdc_debito", 27.87}, {"tdc_credito", 0},
                          {"tdc_referencia", ReferenciaDiferenciaDesactualizacion("CO", 1)},
                          {"tdc_estado", "P"}});
    auto& p = abrir<TFproActualizacionCompras>();
    p.edittdo_codigo->setText("CO");
    p.btnBuscar->click();
    ASSERT_EQ(p.sgTransacciones->cells(2, 0), "1");
    p.sgTransacciones->setCells(0, 0, "#");
    (*mensajes)->clear();
    (*mensajes)->setFallback(true);
    p.btnRechazar->click();
    EXPECT_EQ((*mensajes)->last(),
              "Proceso Cancelado. Debe definir los parámetros de actualizar Precio y costo.");
    // The refusal must leave the purchase pending, so that it can be annulled once the parameter
    // has been defined.
    EXPECT_EQ(estado(1), "P");
    EXPECT_EQ(p.sgTransacciones->cells(2, 0), "1") << "the purchase stays listed";
}

TEST_P(PantallaActualizacionCompras, APostedPurchaseIsTakenBackToPending)
{
    // Purchase 2 is posted by calling the rule directly, so this test does not depend on the
    // posting screen.
    ASSERT_EQ(ActualizarCompra(c(), "CO", 2, false), Posteo::Actualizado);
    ASSERT_TRUE(VentanaRegistrada("TFproDesActualizacionCompras"));
    auto& p = abrir<TFproDesActualizacionCompras>();
    // This window shares the layout of the posting screen, but a posted purchase can only be taken
    // back here, so the annul button is hidden.
    EXPECT_FALSE(p.btnRechazar->isVisible());
    p.edittdo_codigo->setText("CO");
    p.btnBuscar->click();
    // The type alone is not enough for this search. It also wants a purchase number, and lists
    // that single purchase in row 0.
    EXPECT_EQ((*mensajes)->last(), "STOP!!! Debe digitar un número de compra.");
    p.edittri_codigod->setText("2");
    p.btnBuscar->click();
    EXPECT_EQ(p.sgTransacciones->cells(2, 0), "2");
    p.sgTransacciones->setCells(0, 0, "#");
    (*mensajes)->clear();
    (*mensajes)->setFallback(true);
    p.btnActualizar->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso Terminado Satisfactoriamente.");
    EXPECT_EQ(estado(2), "P");
    // Going back to pending has to remove the payable the posting created, or posting the purchase
    // again would meet the old one.
    EXPECT_EQ(contar("transacciones_cxp", "cxp_codigo = 2"), 0);
}

}  // namespace
