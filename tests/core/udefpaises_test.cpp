#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "core/screens/consultas.h"
#include "core/screens/uconsultaestandar.h"
#include "core/screens/udefpaises.h"
#include "core/screens/ventanas.h"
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

TEST_P(Paises, InsertaEditaRechazaYBorraPorElNavegador)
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

// F5 (or the lookup button) in a cell being typed: the typed text goes into the row, the editor
// closes before the dialog takes the focus, and the chosen code comes back into the cell. However
// the dialog closes, the row in hand is kept and the grid goes on working.
TEST_P(Paises, LaConsultaDesdeUnaCeldaEnEdicionConservaLaFila)
{
    ejecutar("insert into monedas (mon_codigo, mon_descripcion) values ('US$', 'DOLAR')");
    InstalarConsultas();
    std::function<int(TFConsultaEstandar&)> cerrar;
    int dialogos = 0;
    const EjecutorDialogo previo = EstablecerEjecutorDialogos([&](QDialog& d) {
        ++dialogos;
        d.show();
        QApplication::setActiveWindow(&d);
        QCoreApplication::processEvents();  // the dialog has the focus, as a modal one takes it
        return cerrar(dynamic_cast<TFConsultaEstandar&>(d));
    });

    struct Caso {
        const char* como;
        const char* pais;
        bool boton;  // the main window's lookup button instead of F5
        std::function<int(TFConsultaEstandar&)> cerrar;
        const char* moneda;
    };
    const Caso casos[] = {
        {"Aceptar", "HT", false,
         [](TFConsultaEstandar& d) {
             d.btnAceptar->click();
             return d.result();
         },
         "US$"},
        {"Cancelar", "CU", false,
         [](TFConsultaEstandar& d) {
             d.btnCancelar->click();
             return d.result();
         },
         "DOL"},
        {"Enter", "JM", false,
         [](TFConsultaEstandar& d) {
             d.DBGrid1->setFocus();
             QTest::keyClick(d.DBGrid1, Qt::Key_Return);  // to the OK button
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
             return d.result();
         },
         "US$"},
        {"Boton", "PR", true,
         [](TFConsultaEstandar& d) {
             d.btnAceptar->click();
             return d.result();
         },
         "US$"},
    };
    ui::DataGrid* g = pantalla->DBGrid1;
    db::TableDataset* t = pantalla->qryPaises;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.como);
        cerrar = caso.cerrar;
        ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
        teclear(0, caso.pais);
        teclear(1, "PAIS");
        teclear(2, "GENTILICIO");
        g->setCurrentIndex(g->model()->index(t->position(), 3));
        QTest::keyClick(g, Qt::Key_F2);
        auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(e, nullptr);
        QTest::keyClicks(e, "DOL");
        const int antes = dialogos;
        if (caso.boton)
            ConsultarControlActivo(e);
        else
            QTest::keyClick(e, Qt::Key_F5);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(dialogos, antes + 1);

        ASSERT_FALSE(pantalla.isNull());
        EXPECT_EQ(t->state(), db::TableDataset::State::Insert);
        EXPECT_EQ(t->str("pai_codigo"), caso.pais);
        EXPECT_EQ(t->str("pai_gentilicio"), "GENTILICIO");
        EXPECT_EQ(t->str("mon_codigo"), caso.moneda);
        EXPECT_EQ(g->currentIndex().row(), t->position());
        EXPECT_EQ(g->currentIndex().column(), 3);
        // The grid takes typing again, in the same cell.
        QApplication::setActiveWindow(pantalla);
        g->setFocus();
        QTest::keyClick(g, Qt::Key_F2);
        auto* otra = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(otra, nullptr);
        EXPECT_EQ(otra->text(), caso.moneda);
        QTest::keyClick(otra, Qt::Key_Escape);
        ASSERT_TRUE(nav->pulsar(Navegador::Grabar));
        EXPECT_EQ(columna("mon_codigo", caso.pais), caso.moneda);
    }
    EXPECT_TRUE((*mensajes)->log().empty()) << (*mensajes)->last().toStdString();
    EstablecerEjecutorDialogos(previo);
}

TEST(PaisesRegistro, LaPantallaEstaRegistrada)
{
    registrarVentanas();
    EXPECT_TRUE(VentanaRegistrada("TFDefPaises"));
    EXPECT_TRUE(VentanaRegistrada("Tfmensage"));
}

}  // namespace
