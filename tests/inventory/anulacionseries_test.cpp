/*
 * Exercises the removal of the serials recorded with a purchase, first through the rule functions
 * and then through the screen that calls for them. A fixture seeds documents differing in type,
 * state and number, and the tests count the serial rows left after each call. The rule functions
 * receive type and number as arguments, while company and location come from globals, so those
 * must be set before a call.
 */
#include <gtest/gtest.h>

#include <QLineEdit>

#include "core/context/globals.h"
#include "inventory/anulacionseries_reglas.h"
#include "inventory/screens/uproanulacionseriales.h"
#include "platform/db/error.h"
#include "platform/ui/stringgrid.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

// Document number 5 exists both as CP and as EN, so a deletion that matched on the number alone
// would show up as a missing EN serial.
class AnulacionSeries : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        prueba::tipoDocumento(c(), {.tdo = "CP", .tipo = "CO"});
        prueba::articulo(c(), {.art = "A1", .descripcion = "TELEVISOR"});
        prueba::movimientoInventario(c(), "A1", "P", "CP", 5);  // pending purchase
        prueba::movimientoInventario(c(), "A1", "A", "CP", 6);  // posted
        prueba::movimientoInventario(c(), "A1", "N", "CP", 7);  // annulled
        prueba::movimientoInventario(c(), "A1", "P", "CP", 8);  // pending, no serials
        prueba::movimientoInventario(c(), "A1", "P", "EN", 5);  // an entry, not a purchase
        // Two serials for each of the three CP documents plus one for EN 5 make 7 rows, the total
        // the refusal test expects to find untouched. CP 8 is left out on purpose to have a
        // pending purchase without serials.
        for (int n : {5, 6, 7}) {
            serie("CP", n, "S1");
            serie("CP", n, "S2");
        }
        serie("EN", 5, "S1");
    }
    void serie(const QString& tdo, qint64 n, const QString& sar)
    {
        prueba::insertarFila(c(), "transacciones_inv_seriales",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"tdo_codigo", tdo},
                              {"tri_codigo", n},
                              {"alm_codigo", "01"},
                              {"tpi_codigo", "01"},
                              {"art_codigo", "A1"},
                              {"sar_codigo", sar}});
    }
    qint64 series(const QString& tdo, qint64 n)
    {
        return contar("transacciones_inv_seriales",
                      QString("tdo_codigo = '%1' and tri_codigo = %2").arg(tdo).arg(n));
    }
};
QUIMBO_EN_MOTORES(AnulacionSeries);

TEST_P(AnulacionSeries, OnlyTheSerialsOfAPendingPurchaseOfTheLocationGo)
{
    EXPECT_EQ(AnularSeriesCompra(c(), "CP", 5), 2);
    EXPECT_EQ(series("CP", 5), 0);
    EXPECT_EQ(series("CP", 6), 2);
    EXPECT_EQ(series("EN", 5), 1);
    // The purchase keeps its detail line; the deletion is confined to the serial rows.
    EXPECT_EQ(contar("transacciones_inv_detalle", "tdo_codigo = 'CP' and tri_codigo = 5"), 1);
    // A pending purchase with no serials is accepted and nothing goes.
    EXPECT_EQ(AnularSeriesCompra(c(), "CP", 8), 0);
}

TEST_P(AnulacionSeries, RefusedForOtherTypesAndPurchasesThatAreNotPending)
{
    prueba::localidad(c(), "02");
    struct Caso {
        const char* nombre;
        const char* tdo;
        qint64 numero;
        const char* loc;
        QString mensaje;
    };
    const Caso casos[] = {
        {"entry type", "EN", 5, "01", kTipoNoEsCompras},
        {"posted", "CP", 6, "01", kCompraNoEncontrada},
        {"annulled", "CP", 7, "01", kCompraNoEncontrada},
        {"other location", "CP", 5, "02", kCompraNoEncontrada},
        {"missing", "CP", 99, "01", kCompraNoEncontrada},
    };
    // The location is set again in each round because the functions read it from the global; CP 5
    // is valid in 01 and refused in 02 for that reason alone. Reading returns an empty optional
    // where deleting throws.
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        gs_loc_codigo = k.loc;
        EXPECT_FALSE(LeerCompraPendiente(c(), k.tdo, k.numero).has_value());
        try {
            AnularSeriesCompra(c(), k.tdo, k.numero);
            ADD_FAILURE() << "sin rechazo";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.text(), k.mensaje);
        }
    }
    EXPECT_EQ(contar("transacciones_inv_seriales"), 7);
}

TEST_P(AnulacionSeries, ScreenLoadsThePurchaseAndDeletesItsSerialsAfterTwoQuestions)
{
    TFProAnulacionSeriales w;
    w.edittdo_codigo->setText("EN");
    w.edittdo_codigoExit();
    EXPECT_EQ((*mensajes)->last(), kTipoNoEsCompras);
    w.edittdo_codigo->setText("CP");
    w.editnumero->setText("6");
    w.editnumeroExit();
    EXPECT_EQ((*mensajes)->last(), kCompraNoEncontrada);
    // The lookup of 6 failed, so no purchase is loaded and the button stops at a message before
    // asking anything.
    w.btnAnularClick();
    EXPECT_EQ((*mensajes)->last(), "No existen transacciones para anular.");

    w.editnumero->setText("5");
    w.editnumeroExit();
    ASSERT_TRUE(w.compraCargada());
    EXPECT_EQ(w.sgDetalle->cells(1, 0), "TELEVISOR");
    (*mensajes)->answer(true);
    (*mensajes)->answer(false);
    // Yes to the first question and no to the second must leave both serials; the purchase stays
    // loaded, so the next click can run without reading it again.
    w.btnAnularClick();
    EXPECT_EQ(series("CP", 5), 2);
    (*mensajes)->answer(true);
    (*mensajes)->answer(true);
    w.btnAnularClick();
    EXPECT_EQ((*mensajes)->last(), "Proceso Terminado.");
    EXPECT_EQ(series("CP", 5), 0);
}

}  // namespace
