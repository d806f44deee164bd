#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "core/udefpaises.h"
#include "core/ventanas.h"
#include "platform/db/query.h"
#include "platform/ui/navegador.h"
#include "support/fixture.h"

namespace {

using ui::Navegador;

// The countries screen driven through the shared navigator and its grid, as a user does.
class Paises : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        nav = std::make_unique<Navegador>();
        Navegador::setPrincipal(nav.get());
        ejecutar(
            "insert into paises (pai_codigo, pai_descripcion, pai_gentilicio, mon_codigo) "
            "values ('DO', 'REPUBLICA DOMINICANA', 'DOMINICANO', 'RD$')");
        pantalla = new TFDefPaises;
        pantalla->show();
        QApplication::setActiveWindow(pantalla);
        pantalla->DBGrid1->setFocus();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        if (pantalla) {
            pantalla->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        Navegador::setPrincipal(nullptr);
        nav.reset();
        prueba::BaseDatos::TearDown();
    }

    // Types into the grid cell of the column, as the user does.
    void teclear(int columna, const QString& texto)
    {
        ui::DataGrid* g = pantalla->DBGrid1;
        g->setCurrentIndex(g->model()->index(pantalla->qryPaises->position(), columna));
        g->setFocus();
        QTest::keyClick(g, Qt::Key_F2);  // opens the cell editor
        auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(e, nullptr);
        e->selectAll();
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Return);  // into the record, on to the next column
    }
    QString columna(const QString& col, const QString& codigo)
    {
        db::Query q(c());
        q.sql("select " + col + " from paises where pai_codigo = :p").bind("p", codigo).open();
        return q.isEmpty() ? QString("<ninguno>") : q.str(col);
    }

    std::unique_ptr<Navegador> nav;
    QPointer<TFDefPaises> pantalla;
};
QUIMBO_EN_MOTORES(Paises);

TEST_P(Paises, DISABLED_InsertaEditaRechazaYBorraPorElNavegador)
{
    EXPECT_EQ(pantalla->windowTitle(), "Definición de Paises");
    EXPECT_EQ(nav->dataset(), pantalla->qryPaises);
    EXPECT_EQ(pantalla->qryPaises->count(), 1);
    EXPECT_TRUE(nav->accion(Navegador::Insertar)->isEnabled());
    EXPECT_FALSE(nav->accion(Navegador::Grabar)->isEnabled());
    EXPECT_EQ(nav->accion(Navegador::Primero)->toolTip(), "Primer Registro");
    EXPECT_EQ(nav->accion(Navegador::Refrescar)->toolTip(), "Refrescar Datos");

    // Posting a new row nobody typed in drops it without a message.
    ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar));
    EXPECT_EQ(pantalla->qryPaises->count(), 1);
    EXPECT_TRUE((*mensajes)->log().empty());

    // Insert, type the row, post.
    ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
    EXPECT_TRUE(nav->accion(Navegador::Grabar)->isEnabled());
    teclear(0, "HT");
    teclear(1, "HAITI");
    teclear(2, "HAITIANO");
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar));
    EXPECT_EQ(columna("pai_gentilicio", "HT"), "HAITIANO");
    EXPECT_FALSE(nav->accion(Navegador::Grabar)->isEnabled());

    // The new row went in before the current one; refreshing sorts by code and stays on it.
    EXPECT_EQ(pantalla->qryPaises->position(), 0);
    ASSERT_TRUE(nav->pulsar(Navegador::Refrescar));
    EXPECT_EQ(pantalla->qryPaises->position(), 1);
    EXPECT_EQ(pantalla->qryPaises->str("pai_codigo"), "HT");

    // Edit: text still in the open cell editor goes in when the navigator posts.
    ASSERT_TRUE(nav->pulsar(Navegador::Primero));
    EXPECT_EQ(pantalla->qryPaises->str("pai_codigo"), "DO");
    ui::DataGrid* g = pantalla->DBGrid1;
    g->setCurrentIndex(g->model()->index(0, 3));
    QTest::keyClick(g, Qt::Key_F2);
    auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(e, nullptr);
    e->setText("US$");
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar));
    EXPECT_EQ(columna("mon_codigo", "DO"), "US$");

    // A check of the screen refuses the post: shown, nothing written, the row kept.
    pantalla->qryPaises->beforePost = [](db::TableDataset& d) {
        if (d.str("mon_codigo").trimmed().isEmpty())
            throw db::Error("Debe especificar una Moneda.");
    };
    ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
    teclear(0, "CU");
    teclear(1, "CUBA");
    nav->pulsar(Navegador::Grabar);
    EXPECT_EQ((*mensajes)->last(), "Debe especificar una Moneda.");
    EXPECT_EQ(columna("pai_codigo", "CU"), "<ninguno>");
    EXPECT_TRUE(pantalla->qryPaises->isEditing());
    EXPECT_TRUE(nav->accion(Navegador::Cancelar)->isEnabled());
    // Moving away is refused the same way.
    nav->pulsar(Navegador::Ultimo);
    EXPECT_TRUE(pantalla->qryPaises->isEditing());
    ASSERT_TRUE(nav->pulsar(Navegador::Cancelar));
    EXPECT_EQ(pantalla->qryPaises->count(), 2);

    // Delete asks first; No keeps the row.
    ASSERT_TRUE(nav->pulsar(Navegador::Ultimo));
    EXPECT_EQ(pantalla->qryPaises->str("pai_codigo"), "HT");
    (*mensajes)->answer(false);
    nav->pulsar(Navegador::Borrar);
    EXPECT_EQ(columna("pai_codigo", "HT"), "HT");
    (*mensajes)->answer(true);
    nav->pulsar(Navegador::Borrar);
    EXPECT_EQ((*mensajes)->last(), "¿Borrar registro?");
    EXPECT_EQ(columna("pai_codigo", "HT"), "<ninguno>");
    EXPECT_EQ(pantalla->qryPaises->count(), 1);
}

TEST_P(Paises, CerrarGrabaLoPendienteYSuelta)
{
    ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
    teclear(0, "PR");
    teclear(1, "PUERTO RICO");
    pantalla->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pantalla.isNull());
    EXPECT_EQ(columna("pai_descripcion", "PR"), "PUERTO RICO");
    EXPECT_EQ(nav->dataset(), nullptr);
    EXPECT_FALSE(nav->accion(Navegador::Insertar)->isEnabled());
}

TEST_P(Paises, UnCierreConUnaGrabacionRechazadaDejaLaVentanaAbierta)
{
    pantalla->qryPaises->beforePost = [](db::TableDataset&) {
        throw db::Error("Debe especificar una Moneda.");
    };
    ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
    teclear(0, "JM");
    pantalla->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(pantalla.isNull());
    EXPECT_TRUE(pantalla->isVisible());
    EXPECT_EQ(nav->dataset(), pantalla->qryPaises);
    nav->pulsar(Navegador::Cancelar);
}

TEST(PaisesRegistro, LaPantallaEstaRegistrada)
{
    registrarVentanas();
    EXPECT_TRUE(VentanaRegistrada("TFDefPaises"));
    EXPECT_TRUE(VentanaRegistrada("Tfmensage"));
}

}  // namespace
