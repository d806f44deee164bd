/*
 * Drives the inventory screens as live Qt windows over a test database and checks what they show,
 * store and tell the user. The fixture sets the session globals, installs a principal navigator
 * and registers the windows. The tests then create screens, press navigator buttons and read back
 * tables, widgets and captured messages. The article tests show, activate and open a screen before
 * pressing the navigator, which by then holds that screen's dataset. Replies to confirmation
 * questions are queued before the action that asks them.
 */
#include <gtest/gtest.h>

#include "inventory/articulos_reglas.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "core/context/globals.h"
#include "core/menu/menu.h"
#include "core/screens/ventanas.h"
#include "inventory/screens/uopearticulos.h"
#include "platform/ui/codigodescripcion.h"
#include "platform/ui/navegador.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

using ui::Navegador;

// These strings must match the registered names and the menu's class names exactly, mixed TF, Tf
// and TFO prefixes included, because the lookup in the menu list is case-sensitive.
const QStringList kPantallas = {
    "TFopeTiposInventarios", "TFopeLineas",           "TFopeMarcas",
    "TFOpeUnidadesMedida",   "TFOpeConversionUnidades", "Tfdeftiposarticulos",
    "Tfdefcategoriasarticulos", "Tfdeftamanosarticulos", "Tfdefcoloresarticulos",
    "TFdefDimension1",       "TFdefDimension2",       "TfdefAlmacenes",
    "TFOpeArticulosAlmacen", "TFOpeArticulos"};

class PantallasInventario : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_alm_default = "01";
        nav = std::make_unique<Navegador>();
        Navegador::setPrincipal(nav.get());
        registrarVentanas();
    }
    void TearDown() override
    {
        // The principal pointer is cleared before the navigator is destroyed, so it never points
        // at a dead object; the database goes last.
        Navegador::setPrincipal(nullptr);
        nav.reset();
        prueba::BaseDatos::TearDown();
    }
    void cerrar(QWidget* w)
    {
        w->close();
        // Processing events does not by itself carry out deferred deletions, so they are delivered
        // here explicitly. Without this a closed screen could live on into the next step, and the
        // check that its QPointer went null would fail.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::unique_ptr<Navegador> nav;
};
QUIMBO_EN_MOTORES(PantallasInventario);

TEST_P(PantallasInventario, EveryScreenIsRegisteredNamedInTheMenuAndOpens)
{
    QStringList enMenu;
    // Menu entries with no class name are skipped; a null pointer there has no name to compare.
    for (const menu::Item& i : menu::Items())
        if (i.clase) enMenu << QString::fromLatin1(i.clase);
    for (const QString& clase : kPantallas) {
        SCOPED_TRACE(clase.toStdString());
        EXPECT_TRUE(enMenu.contains(clase));
        ASSERT_TRUE(VentanaRegistrada(clase));
        // A QPointer turns null when the window is destroyed, which is how the end of the loop
        // proves that closing also deletes.
        QPointer<ui::ChildWindow> w = CrearVentana(clase);
        ASSERT_TRUE(w);
        w->show();
        QApplication::processEvents();
        auto* m = qobject_cast<ui::MasterWindow*>(w.data());
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->openDatasets());
        // Opening must be silent: a single message logged while the screen opens its datasets
        // fails that screen.
        EXPECT_TRUE((*mensajes)->log().empty()) << (*mensajes)->last().toStdString();
        cerrar(w);
        EXPECT_TRUE(w.isNull());
    }
}

// A new article whose code the counter changes at its save (another workstation took the one
// shown, or the company went over to automatic numbering meanwhile) is told the code it got.
TEST_P(PantallasInventario, AnArticleRenumberedAtItsSaveSaysItsCode)
{
    prueba::lineaSubLinea(c(), {.lin = "FE", .sbl = "CL", .descripcionLin = "FERRETERIA",
                                .descripcionSbl = "CLAVOS"});
    // Under 'M' the typed code is accepted, which lets CEM001 stand on the screen until the mode
    // changes to 'A' below.
    ejecutar("update parametros_inv set par_secuencia_articulos = 'M'");
    auto* p = new TFOpeArticulos;
    p->show();
    QApplication::setActiveWindow(p);
    QApplication::processEvents();
    ASSERT_TRUE(p->openDatasets());
    ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
    p->editart_codigo->setText("CEM001");
    // Setting the text from code moves no focus, so the exit handler is called by hand.
    p->editart_codigoExit();
    p->qryArticulos->setValue("art_descripcion", "CEMENTO GRIS");
    p->qryArticulos->setValue("lin_codigo", "FE");
    p->qryArticulos->setValue("sbl_codigo", "CL");
    // The company numbers its articles now; the screen learns it when it is activated again.
    ejecutar("update parametros_inv set par_secuencia_articulos = 'A'");
    Q_EMIT p->activated();
    (*mensajes)->clear();
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar)) << (*mensajes)->last().toStdString();
    QApplication::processEvents();
    EXPECT_EQ(contar("articulos", "art_codigo = '1' and art_descripcion = 'CEMENTO GRIS'"), 1);
    EXPECT_EQ(contar("articulos", "art_codigo = 'CEM001'"), 0);
    // The new code is the first argument and the code that was on the screen the second.
    EXPECT_TRUE((*mensajes)->contains(kCodigoArticuloRenumerado.arg("1", "CEM001")))
        << (*mensajes)->texts().join("\n").toStdString();

    // The code shown is taken by another workstation before the save.
    ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
    // The first save used number 1, so the new record shows 2. Moving the counter to 2 behind the
    // screen's back makes the save take 3, and the message has to name both.
    EXPECT_EQ(p->editart_codigo->text(), "2");
    p->qryArticulos->setValue("art_descripcion", "CEMENTO BLANCO");
    p->qryArticulos->setValue("lin_codigo", "FE");
    p->qryArticulos->setValue("sbl_codigo", "CL");
    ejecutar("update secuencias set sec_ultimo = 2 where sec_codigo = 'ART'");
    (*mensajes)->clear();
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar)) << (*mensajes)->last().toStdString();
    QApplication::processEvents();
    EXPECT_EQ(contar("articulos", "art_codigo = '3' and art_descripcion = 'CEMENTO BLANCO'"), 1);
    EXPECT_EQ((*mensajes)->last(), kCodigoArticuloRenumerado.arg("3", "2"));

    // Saved with the code it showed: nothing to say.
    ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
    p->qryArticulos->setValue("art_descripcion", "ARENA");
    p->qryArticulos->setValue("lin_codigo", "FE");
    p->qryArticulos->setValue("sbl_codigo", "CL");
    (*mensajes)->clear();
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar));
    QApplication::processEvents();
    // The counter stood at 3 after the previous save, so 4 is both shown and stored.
    EXPECT_EQ(contar("articulos", "art_codigo = '4'"), 1);
    // Filtering on a fragment of the message catches a renumbering notice whatever codes it
    // carries.
    EXPECT_TRUE((*mensajes)->texts().filter("se grabó con el código").isEmpty());
    cerrar(p);
}

TEST_P(PantallasInventario, AnArticleTypedOnTheScreenIsSavedAndShownAgain)
{
    prueba::lineaSubLinea(c(), {.lin = "FE", .sbl = "CL", .descripcionLin = "FERRETERIA",
                                .descripcionSbl = "CLAVOS", .markupVendedor = 25});
    auto* p = new TFOpeArticulos;
    p->show();
    QApplication::setActiveWindow(p);
    QApplication::processEvents();
    ASSERT_TRUE(p->openDatasets());
    EXPECT_TRUE(p->qryArticulos->isEmpty());
    EXPECT_EQ(nav->dataset(), p->qryArticulos);

    ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
    EXPECT_EQ(p->editart_codigo->text(), "1");
    EXPECT_TRUE(p->editart_codigo->isReadOnly());
    // Typing the classification as a user does: each code left shows its description.
    auto teclear = [](QLineEdit* e, const QString& texto) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
        // The Tab makes the field lose focus, which is what triggers the lookup of its
        // description; it relies on the window having been made active.
        QTest::keyClick(e, Qt::Key_Tab);
    };
    teclear(p->linea->codigo(), "FE");
    EXPECT_EQ(p->linea->descripcion()->text(), "FERRETERIA");
    EXPECT_EQ(gs_lin_codigo, "FE");
    teclear(p->sublinea->codigo(), "CL");
    EXPECT_EQ(p->sublinea->descripcion()->text(), "CLAVOS");
    // The sub-line's markup becomes the article's margins.
    EXPECT_DOUBLE_EQ(p->qryArticulos->dbl("art_markup"), 25);
    EXPECT_DOUBLE_EQ(p->qryArticulos->dbl("art_markup_credito"), 20);
    // A brand that does not exist: its message, "Error.!", the focus back.
    teclear(p->marca->codigo(), "ZZ");
    EXPECT_EQ((*mensajes)->last(), "Error.!");
    EXPECT_TRUE(p->marca->descripcion()->text().isEmpty());
    // The unknown brand is removed so that the record is saved without one.
    p->marca->codigo()->clear();
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar));
    // No description was typed: the stored one joins those of the line and the sub-line,
    // FERRETERIA and CLAVOS.
    EXPECT_EQ(contar("articulos", "art_codigo = '1' and art_descripcion = 'FERRETERIA CLAVOS'"), 1);
    // The button names the action it offers, not the current state, so an active article reads
    // "Inactivar".
    EXPECT_EQ(p->btnEstado->text(), "Inactivar");
    cerrar(p);

    // Reopened on the code: the saved record with its descriptions.
    gs_art_codigo = "1";
    auto* q = new TFOpeArticulos;
    q->show();
    QApplication::setActiveWindow(q);
    QApplication::processEvents();
    ASSERT_TRUE(q->openDatasets());
    q->getArticulo("1");
    EXPECT_EQ(q->editart_descripcion->text(), "FERRETERIA CLAVOS");
    EXPECT_EQ(q->sublinea->descripcion()->text(), "CLAVOS");

    // Status change asks twice; a No stops with nothing changed.
    (*mensajes)->answer(true);
    (*mensajes)->answer(false);
    q->btnEstado->click();
    EXPECT_EQ(contar("articulos", "art_estado = 'A'"), 1);
    (*mensajes)->answer(true);
    (*mensajes)->answer(true);
    q->btnEstado->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado.");
    EXPECT_EQ(contar("articulos", "art_estado = 'I'"), 1);
    EXPECT_EQ(q->btnEstado->text(), "Activar");
    // One row for two clicks: the declined attempt left no trace in the process log.
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'Inactivar'"), 1);

    // Copy: both questions, then the new article is the one shown.
    q->btnCopiar->click();
    q->editCodigoNuevo->setText("COPIA");
    (*mensajes)->answer(true);
    (*mensajes)->answer(true);
    q->editCodigoNuevoExit();
    EXPECT_EQ((*mensajes)->last(), "Producto copiado satisfactoriamente!!!");
    EXPECT_EQ(q->qryArticulos->str("art_codigo"), "COPIA");
    cerrar(q);
    // Closing the screen also empties the global article code, so the next one opened does not
    // start from this article.
    EXPECT_TRUE(gs_art_codigo.isEmpty());
}

}  // namespace
