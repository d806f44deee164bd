/*
 * Drives the supplier screens the way a user does, with keys sent to the edit boxes and navigator
 * buttons pressed, then reads back widgets, dataset and tables. The fixture makes its own
 * navigator the principal one before a window opens, and the tests end by handing their window to
 * cerrar. What the screens say to the user is read from mensajes.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "core/context/globals.h"
#include "core/maestros.h"
#include "core/menu/menu.h"
#include "core/screens/ventanas.h"
#include "platform/ui/codigodescripcion.h"
#include "platform/ui/navegador.h"
#include "platform/ui/ventanamaestra.h"
#include "purchasing/screens/uopesuplidores.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

using ui::Navegador;

class PantallasCompras : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo.clear();
        nav = std::make_unique<Navegador>();
        Navegador::setPrincipal(nav.get());
        registrarVentanas();
    }
    void TearDown() override
    {
        // setPrincipal received a bare pointer to the object nav owns, so it is cleared before
        // that object is destroyed.
        Navegador::setPrincipal(nullptr);
        nav.reset();
        prueba::BaseDatos::TearDown();
    }
    void cerrar(QWidget* w)
    {
        // Cancelling first ends an insert or edit still open, so that closing does not meet
        // unsaved changes.
        nav->pulsar(Navegador::Cancelar);
        w->close();
        // No event loop runs between the steps of a test, so a deletion queued by close() would
        // stay pending; sending it here destroys the window before the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TFopesuplidores* abrirSuplidores()
    {
        auto* p = new TFopesuplidores;
        p->show();
        QApplication::setActiveWindow(p);
        QApplication::processEvents();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method must
        // return the window.
        EXPECT_TRUE(p->openDatasets());
        return p;
    }
    // Selecting everything makes the keys replace the old text, and the final Tab takes the focus
    // away, so the field's exit handling has run when this returns.
    static void teclear(QLineEdit* e, const QString& texto)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    std::unique_ptr<Navegador> nav;
};
QUIMBO_EN_MOTORES(PantallasCompras);

TEST_P(PantallasCompras, EveryScreenIsRegisteredNamedInTheMenuAndOpens)
{
    QStringList enMenu;
    for (const menu::Item& i : menu::Items())
        if (i.clase) enMenu << QString::fromLatin1(i.clase);
    for (const char* clase : {"TFdefTiposSuplidores", "TFopesuplidores"}) {
        SCOPED_TRACE(clase);
        EXPECT_TRUE(enMenu.contains(clase));
        ASSERT_TRUE(VentanaRegistrada(clase));
        // The QPointer turns null when the window is destroyed, which is how the last check of the
        // loop sees that closing really deleted it.
        QPointer<ui::ChildWindow> w = CrearVentana(clase);
        ASSERT_TRUE(w);
        w->show();
        QApplication::processEvents();
        auto* m = qobject_cast<ui::MasterWindow*>(w.data());
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->openDatasets());
        EXPECT_TRUE((*mensajes)->log().empty()) << (*mensajes)->last().toStdString();
        cerrar(w);
        EXPECT_TRUE(w.isNull());
    }
}

TEST_P(PantallasCompras, ATypedCodeThatExistsMovesToItsSupplier)
{
    // With two suppliers, landing on 20 proves a move and not just the only row there is.
    prueba::suplidor(c(), "10", "DIEZ");
    prueba::suplidor(c(), "20", "VEINTE");
    TFopesuplidores* p = abrirSuplidores();
    ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
    EXPECT_FALSE(p->editsup_codigo->isReadOnly());
    teclear(p->editsup_codigo, "20");
    EXPECT_EQ((*mensajes)->last(), kCodigoExiste);
    // The insert begun above is given up: the dataset browses the existing row instead of holding
    // a new one with a repeated code.
    EXPECT_FALSE(p->qrySuplidores->isEditing());
    EXPECT_EQ(p->qrySuplidores->str("sup_codigo"), "20");
    EXPECT_EQ(p->editsup_nombre->text(), "VEINTE");
    cerrar(p);
}

TEST_P(PantallasCompras, ACountedSupplierTakesItsTypesAccountsAndIsSaved)
{
    // The last number used is 4, so the insert below must offer 5.
    prueba::insertarFila(c(), "secuencias",
                         {{"cia_codigo", "01"}, {"sec_codigo", "SUP"}, {"sec_ultimo", 4}});
    prueba::insertarFila(c(), "tipos_suplidores",
                         {{"cia_codigo", "01"},
                          {"tsu_codigo", "LOC"},
                          {"tsu_descripcion", "LOCALES"},
                          {"cat_codigo", "2101"},
                          {"cat_gasto", "6101"}});
    prueba::insertarFila(c(), "catalogo_cuentas",
                         {{"cia_codigo", "01"},
                          {"cat_codigo", "2101"},
                          {"cat_descripcion", "PROVEEDORES"},
                          {"cat_clase", "2"},
                          {"cat_tipo", "D"}});
    TFopesuplidores* p = abrirSuplidores();
    ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
    // The next code is shown and cannot be typed.
    EXPECT_EQ(p->editsup_codigo->text(), "5");
    EXPECT_TRUE(p->editsup_codigo->isReadOnly());
    teclear(p->editsup_nombre, "NUEVO");
    teclear(p->tipo->codigo(), "LOC");
    EXPECT_EQ(p->tipo->descripcion()->text(), "LOCALES");
    // Only the type was typed; leaving its field copied the type's account into the supplier.
    EXPECT_EQ(p->qrySuplidores->str("cat_codigo"), "2101");
    EXPECT_EQ(p->cuentaPasivo->descripcion()->text(), "PROVEEDORES");
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar));
    // The expense account 6101 was never typed either, so finding it in the saved row shows that
    // it came from type LOC.
    EXPECT_EQ(contar("suplidores", "sup_codigo = '5' and id = 5 and cat_gasto = '6101'"), 1);
    cerrar(p);
}

}  // namespace
