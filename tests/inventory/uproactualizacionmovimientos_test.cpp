/*
 * Drives the inventory posting screen through its own buttons and compares three results: the
 * state stored for each document, the rows left in the grid and the messages shown. The fixture
 * sets the session globals and one article with two units in stock; its two helpers read back the
 * grid and the database. A test creates documents, searches, marks rows, then posts or rejects.
 * The screens share gs_forma_activa, which holds the name of the process screen in use, so its
 * value before a screen opens decides whether that screen works.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>

#include "core/context/globals.h"
#include "core/screens/ventanas.h"
#include "inventory/motorexistencias.h"
#include "inventory/screens/uproactualizacionmovimientos.h"
#include "platform/db/query.h"
#include "platform/ui/stringgrid.h"
#include "support/datos.h"
#include "support/pantalla.h"

namespace {

class PantallaActualizacion : public prueba::PantallaConNavegador {
  protected:
    void SetUp() override
    {
        prueba::PantallaConNavegador::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_usr_codigo = "ANA";
        gs_costo_utilizado = "P";
        // A name left here by an earlier test would make the screen refuse to work, as the last
        // test shows.
        gs_forma_activa.clear();
        registrarVentanas();
        // The two units decide the first test: an output of 2 fits, an output of 5 does not.
        prueba::articulo(c(), {.art = "A1", .existencias = {{"01", 2}}, .costo = 4});
        // EN (entries), SA (outputs) and TR (transfers) come with every new database.
    }
    // Joins type and number, so EN and 1 give "EN1". Blank rows are skipped, and an empty grid
    // yields an empty list. cells() takes the column first, then the row.
    QStringList lista(const TFproActualizacionBase& p)
    {
        QStringList out;
        for (int f = 0; f < p.sgTransacciones->rowCount(); ++f)
            if (!p.sgTransacciones->cells(1, f).isEmpty())
                out << p.sgTransacciones->cells(1, f) + p.sgTransacciones->cells(2, f);
        return out;
    }
    // Reads the database, not the grid. It filters by type and number only, so a test must not
    // repeat that pair.
    QString estado(const QString& tdo, qint64 tri)
    {
        db::Query q(c());
        q.sql("select tri_estado from transacciones_inv where tdo_codigo = :tdo and tri_codigo = :tri")
            .bind("tdo", tdo)
            .bind("tri", tri)
            .open();
        return q.str("tri_estado");
    }
};

// The run walks the marked rows from the bottom: the last is posted, the failing one stops the
// walk with its own message first, and the first stays pending and listed.
TEST_P(PantallaActualizacion, PosteaDeAbajoHaciaArribaYSeDetieneEnElFallo)
{
    // From the bottom, SA 3 takes the 2 units in stock, SA 2 then asks for 5 and fails, and EN 1
    // is not reached. From the top, EN 1 would be posted first and SA 3 would stay pending, so the
    // states below prove the direction.
    prueba::documentoInventario(c(), {.tdo = "EN", .tri = 1, .lineas = {{.cantidad = 1, .costo = 4}}});
    prueba::documentoInventario(c(), {.tdo = "SA", .tri = 2, .lineas = {{.cantidad = 5}}});
    prueba::documentoInventario(c(), {.tdo = "SA", .tri = 3, .lineas = {{.cantidad = 2}}});
    ASSERT_TRUE(VentanaRegistrada("TFproActualizacionMovimientos"));
    auto& p = abrir<TFproActualizacionMovimientos>();
    EXPECT_EQ(gs_forma_activa, "FproActualizacionMovimientos");
    p.btnBuscar->click();
    EXPECT_EQ(lista(p), QStringList({"EN1", "SA2", "SA3"}));
    EXPECT_EQ(p.pcPrincipal->currentIndex(), 1);

    p.cbSeleccionar->click();
    (*mensajes)->clear();
    (*mensajes)->setFallback(true);
    p.btnActualizar->click();
    // The two questions appear once for the whole run, not once per row.
    EXPECT_EQ((*mensajes)->texts(),
              QStringList({"Desea actualizar este documento ?",
                           "Está seguro(a) de actualizar este documento ?",
                           kExistenciaInsuficiente,
                           "Proceso Cancelado debido al siguiente error:  : Arts, A1"}));
    // The later failure of SA 2 does not undo this posting.
    EXPECT_EQ(estado("SA", 3), "A");
    EXPECT_EQ(estado("SA", 2), "P");
    EXPECT_EQ(estado("EN", 1), "P");
    EXPECT_EQ(lista(p), QStringList({"EN1", "SA2"}));

    // Unmarking the failing row lets the rest through.
    p.sgTransacciones->setCells(0, 1, QString());
    (*mensajes)->clear();
    // Row 1 is SA 2 now that SA 3 has left the grid. EN 1 keeps its mark from the stopped run, so
    // it is posted without being marked again.
    p.btnActualizar->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso Terminado Satisfactoriamente.");
    EXPECT_EQ(estado("EN", 1), "A");
    EXPECT_EQ(lista(p), QStringList({"SA2"}));
}

// Cancel on either question posts nothing; rejection takes every marked row at once.
TEST_P(PantallaActualizacion, CancelarYRechazar)
{
    for (qint64 n : {1, 2, 3})
        prueba::documentoInventario(c(), {.tdo = "EN", .tri = n, .lineas = {{.cantidad = 1}}});
    auto& p = abrir<TFproActualizacionMovimientos>();
    p.btnBuscar->click();
    p.cbSeleccionar->click();
    (*mensajes)->clear();
    (*mensajes)->answer(true);
    (*mensajes)->answer(false);
    p.btnActualizar->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso Cancelado.");
    // EN 3 is the bottom row, the first one a run would post.
    EXPECT_EQ(estado("EN", 3), "P");

    // The cancelled run left the marks in place, so clearing row 0 leaves EN 2 and EN 3 to reject.
    p.sgTransacciones->setCells(0, 0, QString());
    (*mensajes)->setFallback(true);
    p.btnRechazar->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso Terminado Satisfactoriamente.");
    EXPECT_EQ(estado("EN", 1), "P");
    EXPECT_EQ(estado("EN", 2), "R");
    EXPECT_EQ(estado("EN", 3), "R");
    EXPECT_EQ(lista(p), QStringList({"EN1"}));
}

// Opened while another process screen is registered, the screen refuses to work; closing it
// frees the name it took.
TEST_P(PantallaActualizacion, NoTrabajaConOtraPantallaAbierta)
{
    gs_forma_activa = "FproActualizacionCompras";
    auto& p = abrir<TFproActualizacioncostos>();
    EXPECT_EQ((*mensajes)->last(),
              "STOP!!! Antes de entrar en esta opción, debe cerrar cualquier otra que tenga "
              "abierta.");  // no window of that name is open: no internal name shown
    EXPECT_FALSE(p.btnBuscar->isEnabled());
    EXPECT_FALSE(p.btnActualizar->isEnabled());
    EXPECT_FALSE(p.btnRechazar->isEnabled());
    EXPECT_EQ(gs_forma_activa, "FproActualizacionCompras");
    p.close();
    // Runs the deletion that closing leaves pending, so the name is checked after the screen has
    // gone. Do not use p past this point.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(gs_forma_activa, "FproActualizacionCompras");  // not its name to free

    // This name does not block the screen, which replaces it with its own.
    gs_forma_activa = "FMENUPRINCIPAL";
    auto* q = new TFproActualizacioncostos;
    q->show();
    QApplication::setActiveWindow(q);
    QApplication::processEvents();
    EXPECT_TRUE(q->btnActualizar->isEnabled());
    EXPECT_EQ(gs_forma_activa, "FproActualizacionMovimientos");
    (*mensajes)->clear();
    q->btnBuscar->click();
    // This test creates no documents, so the search finds nothing and stays on the first tab.
    EXPECT_EQ((*mensajes)->last(), "No se encontraron registros.");
    EXPECT_EQ(q->pcPrincipal->currentIndex(), 0);
    q->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The name ends up empty; the earlier FMENUPRINCIPAL is not put back.
    EXPECT_EQ(gs_forma_activa, "");
}

QUIMBO_EN_MOTORES(PantallaActualizacion);

}  // namespace
