/*
 * Drives the returns screen through its own widgets and checks the result in the database. The
 * fixture seeds one customer, one article with 10 units in stock and three returns, then opens the
 * screen by its registered class. The test searches by document type, marks rows in the grid,
 * presses the post or reject button, and reads back the grid, the return's state and the stock.
 * The steps build on each other: the annulment works on the row the posting left behind.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/context/globals.h"
#include "core/screens/ventanas.h"
#include "invoicing/screens/uproactualizacionfacdev.h"
#include "platform/db/query.h"
#include "platform/ui/stringgrid.h"
#include "support/datos.h"
#include "support/pantalla.h"

namespace {

class PantallaFacDev : public prueba::PantallaConNavegador {
  protected:
    void SetUp() override
    {
        prueba::PantallaConNavegador::SetUp();
        // These globals match the keys of the rows seeded below, company, location and article
        // type 01, so the screen and the data speak of the same documents.
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_usr_codigo = "ANA";
        gs_costo_utilizado = "P";
        gs_forma_activa.clear();
        gs_modo_fac_dev = "D";
        registrarVentanas();
        prueba::reemplazarFila(c(), "parametros_cxc", {"cia_codigo"},
                             {{"cia_codigo", "01"}, {"par_cob_codigo", "CO"}});
        prueba::tipoDocumento(c(), {.tdo = "XD", .tipo = "DV", .entradaSalida = "E"});
        prueba::tipoDocumento(c(), {.tdo = "XF", .tipo = "FT", .entradaSalida = "S"});
        prueba::cliente(c(), "C1", "MARIA");
        prueba::articulo(c(), {.art = "A1", .existencias = {{"01", 10}}, .costo = 4});
        // Returns 1 and 2 start pending (P) and return 3 already posted (A), so a search has
        // something to leave out. Each has one detail line of a single unit of A1.
        for (qint64 n : {1, 2, 3}) {
            prueba::insertarFila(c(), "devoluciones_ventas",
                                 {{"cia_codigo", "01"},
                                  {"loc_codigo", "01"},
                                  {"tdo_codigo", "XD"},
                                  {"dev_codigo", n},
                                  {"dev_fecha", QDate(2024, 2, 1)},
                                  {"clt_codigo", "C1"},
                                  {"alm_codigo", "01"},
                                  {"tdo_codigo_referencia", "XF"},
                                  {"fac_codigo_referencia", 1},
                                  {"dev_neto", 10.0},
                                  {"dev_estado", n == 3 ? "A" : "P"}});
            prueba::insertarFila(c(), "devoluciones_ventas_detalle",
                                 {{"cia_codigo", "01"},
                                  {"loc_codigo", "01"},
                                  {"tdo_codigo", "XD"},
                                  {"dev_codigo", n},
                                  {"dde_item", 1},
                                  {"alm_codigo", "01"},
                                  {"tpi_codigo", "01"},
                                  {"art_codigo", "A1"},
                                  {"unm_codigo", "UND"},
                                  {"dde_cantidad", 1.0},
                                  {"dde_estado", "P"}});
        }
    }

    // Joins columns 1 and 2 of each row, type and number, into texts such as XD1. Rows with an
    // empty column 1 are skipped, so an empty grid gives an empty list.
    QStringList lista(const TFproActualizacionBase& p)
    {
        QStringList out;
        for (int f = 0; f < p.sgTransacciones->rowCount(); ++f)
            if (!p.sgTransacciones->cells(1, f).isEmpty())
                out << p.sgTransacciones->cells(1, f) + p.sgTransacciones->cells(2, f);
        return out;
    }

    QString estado(qint64 n)
    {
        // The number alone identifies the return here because the fixture seeds one company,
        // location and type.
        db::Query q(c(), "select dev_estado from devoluciones_ventas where dev_codigo = :n");
        q.bind("n", n).open();
        return q.str("dev_estado");
    }
};

// Pending returns are listed from the menu's screen; the marked ones are posted (stock comes
// back), and the others annulled with the concept given.
TEST_P(PantallaFacDev, PosteaYAnulaDevoluciones)
{
    ASSERT_TRUE(VentanaRegistrada("TFproActualizacionFacDev"));
    auto& p = abrir<TFproActualizacionFacDev>();
    EXPECT_EQ(p.windowTitle(), "Actualización de Devolucion(es)");
    p.edittdo_codigo->setText("XD");
    p.btnBuscar->click();
    EXPECT_EQ(lista(p), QStringList({"XD1", "XD2"}));  // the posted one is not pending

    // Cells are addressed column first: column 0 holds the mark and row 1 is XD2, so XD1 stays
    // unmarked and must still be pending afterwards.
    p.sgTransacciones->setCells(0, 1, "#");
    (*mensajes)->clear();
    (*mensajes)->setFallback(true);
    p.btnActualizar->click();
    EXPECT_EQ((*mensajes)->last(), "El proceso ha concluido satisfactoriamente.");
    EXPECT_EQ(estado(2), "A");
    EXPECT_EQ(lista(p), QStringList({"XD1"}));
    // The 10 units seeded plus the one unit of return 2; return 1 has not moved stock.
    EXPECT_EQ(contar("articulos_almacen", "art_codigo = 'A1' and ara_existencia = 11"), 1);

    // Annulment needs its concept; refused without one, nothing changes.
    p.sgTransacciones->setCells(0, 0, "#");
    p.btnRechazar->click();
    EXPECT_EQ(estado(1), "P");
    p.editcan_codigo->setText("C1");
    p.btnRechazar->click();
    EXPECT_EQ(estado(1), "R");
    // One return is now posted and the other annulled, so neither is pending.
    EXPECT_EQ(lista(p), QStringList());
}

QUIMBO_EN_MOTORES(PantallaFacDev);

}  // namespace
