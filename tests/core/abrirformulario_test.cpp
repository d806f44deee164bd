#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

#include "core/screens/abrirformulario.h"
#include "core/context/globals.h"
#include "core/screens/ventanas.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/ui/childwindow.h"
#include "support/fixture.h"

namespace {

// What the fake screens saw while they were created.
QString g_formaAlCrear;
int g_creadas = 0;

// A screen registered under a class name, with a form name and caption of its own.
void registrarPantalla(const QString& clase, const QString& nombre, const QString& titulo,
                       bool blanca = false) {
    RegistrarVentana(clase, [=] {
        g_formaAlCrear = gs_forma_activa;
        ++g_creadas;
        auto* w = new ui::ChildWindow(nombre);
        w->setWindowTitle(titulo);
        if (blanca) {
            QPalette p = w->palette();
            p.setColor(QPalette::Window, Qt::white);
            w->setPalette(p);
        }
        return w;
    });
}

// Frees the windows closed so far, then runs what that queued.
void liberarCerradasYProcesar()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A main window with its MDI area handed to the opener, over a fresh database.
class Abridor : public prueba::BaseDatos {
  protected:
    void SetUp() override {
        BaseDatos::SetUp();
        registrarPantalla("TFPruebaAbrirA", "FPruebaAbrirA", "Pantalla A");
        registrarPantalla("TFPruebaAbrirB", "FPruebaAbrirB", "Pantalla B");
        registrarPantalla("TFPruebaBlanca", "FPruebaBlanca", "Blanca", true);
        ventana = std::make_unique<QMainWindow>();
        area = new QMdiArea;
        ventana->setCentralWidget(area);
        ventana->resize(800, 600);
        ventana->show();
        EstablecerAreaMDI(area);
        g_creadas = 0;
    }
    void TearDown() override {
        EstablecerAreaMDI(nullptr);
        ventana.reset();
        liberarCerradasYProcesar();
        BaseDatos::TearDown();
    }
    QMdiSubWindow* subDe(QWidget* w) { return SubventanaDe(w); }

    std::unique_ptr<QMainWindow> ventana;
    QMdiArea* area = nullptr;
};

QUIMBO_EN_MOTORES(Abridor);

TEST_P(Abridor, OpeningTwiceBringsTheSameWindowForwardRestored) {
    ui::ChildWindow* a = AbrirFormularioMDI("TFPruebaAbrirA");
    ASSERT_NE(a, nullptr);
    subDe(a)->showMinimized();
    ui::ChildWindow* b = AbrirFormularioMDI("TFPruebaAbrirB");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(area->currentSubWindow(), subDe(b));

    // Class names are matched as the registry matches them, without regard to case.
    EXPECT_EQ(AbrirFormularioMDI("tfpruebaabrira"), a);
    EXPECT_EQ(g_creadas, 2);
    EXPECT_EQ(area->subWindowList().size(), 2);
    EXPECT_EQ(area->currentSubWindow(), subDe(a));
    EXPECT_FALSE(subDe(a)->isMinimized());

    // Once closed, the next choice creates a new window instead of reviving the stale one.
    subDe(a)->close();
    liberarCerradasYProcesar();
    EXPECT_EQ(area->subWindowList().size(), 1);
    ASSERT_NE(AbrirFormularioMDI("TFPruebaAbrirA"), nullptr);
    EXPECT_EQ(g_creadas, 3);
    EXPECT_EQ(AbrirFormularioMDI("TFNoRegistrada"), nullptr);
}

TEST_P(Abridor, ActiveFormNameFollowsTheOpener) {
    gs_forma_activa.clear();
    AbrirFormularioMDI("TFPruebaAbrirA");
    // The first screen is created while the main window's name is set.
    EXPECT_EQ(g_formaAlCrear, "FMENUPRINCIPAL");
    EXPECT_EQ(gs_forma_activa, "FPruebaAbrirA");

    AbrirFormularioMDI("TFPruebaAbrirB");
    EXPECT_EQ(g_formaAlCrear, "FPruebaAbrirA");  // another window is open: left as it was
    EXPECT_EQ(gs_forma_activa, "FPruebaAbrirB");

    AbrirFormularioMDI("TFPruebaAbrirA");  // brought forward
    EXPECT_EQ(gs_forma_activa, "FPruebaAbrirA");
}

TEST_P(Abridor, HelpTableGetsOneRowPerForm) {
    ejecutar(
        "insert into ayuda (ayuda_nombre, ayuda_descripcion, ayuda_detalle)"
        " values ('FPRUEBAABRIRB', 'Escrita a mano', 'texto')");
    AbrirFormularioMDI("TFPruebaAbrirA");
    AbrirFormularioMDI("TFPruebaAbrirA");
    AbrirFormularioMDI("TFPruebaAbrirB");
    area->closeAllSubWindows();
    liberarCerradasYProcesar();
    AbrirFormularioMDI("TFPruebaAbrirA");

    EXPECT_EQ(contar("ayuda"), 2);
    db::Query q(c(), "select * from ayuda order by ayuda_nombre");
    q.open();
    EXPECT_EQ(q.str("ayuda_nombre"), "FPRUEBAABRIRA");
    EXPECT_EQ(q.str("ayuda_descripcion"), "Pantalla A");
    q.next();
    EXPECT_EQ(q.str("ayuda_descripcion"), "Escrita a mano");  // an existing text is kept
    EXPECT_TRUE((*mensajes)->log().empty());

    // The help viewer shows the other screens' texts and gets no row of its own.
    registrarPantalla("TFPruebaVisor", "FAyuda", "Ayuda del Sistema.");
    ASSERT_NE(AbrirFormularioMDI("TFPruebaVisor"), nullptr);
    EXPECT_EQ(contar("ayuda"), 2);
}

TEST_P(Abridor, HelpRegistrationNeverDisturbsTheOpeningNorTheCallersWork) {
    // Inside the caller's unit of work nothing is written, so its rollback stays whole.
    {
        db::Transaction t(c());
        ejecutar("insert into monedas (mon_codigo, mon_descripcion) values ('USD', 'DOLAR')");
        ASSERT_NE(AbrirFormularioMDI("TFPruebaAbrirA"), nullptr);
        t.commit();
    }
    EXPECT_EQ(contar("monedas", "mon_codigo = 'USD'"), 1);
    EXPECT_EQ(contar("ayuda"), 0);

    // A failing help table is ignored: the screen opens and nothing is shown.
    c().execRaw("drop table ayuda");
    ASSERT_NE(AbrirFormularioMDI("TFPruebaAbrirB"), nullptr);
    EXPECT_FALSE(c().inTransaction());
    EXPECT_TRUE((*mensajes)->log().empty());
}

TEST_P(Abridor, NewWindowsAreSilverUnlessWhiteAndOpenCascadedFromTheTopLeft) {
    struct Caso {
        const char* clase;
        QColor color;
    };
    QList<QPoint> lugares;
    for (const Caso& caso : {Caso{"TFPruebaAbrirA", QColor(0xC0, 0xC0, 0xC0)},
                             Caso{"TFPruebaBlanca", QColor(Qt::white)},
                             Caso{"TFPruebaAbrirB", QColor(0xC0, 0xC0, 0xC0)}}) {
        ui::ChildWindow* w = AbrirFormularioMDI(caso.clase);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->palette().color(QPalette::Window), caso.color) << caso.clase;
        lugares << subDe(w)->pos();
    }
    // Each one further down and to the right, so none hides the title of another.
    EXPECT_EQ(lugares.at(0), QPoint(0, 0));
    EXPECT_GT(lugares.at(1).x(), 0);
    EXPECT_EQ(lugares.at(1).x(), lugares.at(1).y());
    EXPECT_EQ(lugares.at(2), lugares.at(1) * 2);

    // A closed window's spot is the next one's.
    subDe(AbrirFormularioMDI("TFPruebaAbrirA"))->close();
    liberarCerradasYProcesar();
    ui::ChildWindow* otra = AbrirFormularioMDI("TFPruebaAbrirA");
    ASSERT_NE(otra, nullptr);
    EXPECT_EQ(subDe(otra)->pos(), QPoint(0, 0));
}

TEST_P(Abridor, CreationErrorsReachTheCallerAndLeaveNoHelpRow) {
    RegistrarVentana("TFPruebaFalla", []() -> ui::ChildWindow* {
        throw db::Error("falló la consulta de la pantalla");
    });
    EXPECT_THROW(AbrirFormularioMDI("TFPruebaFalla"), db::Error);
    EXPECT_TRUE(ventana->updatesEnabled());
    EXPECT_EQ(contar("ayuda"), 0);
    EXPECT_TRUE(area->subWindowList().isEmpty());

    // Through the menu the error is shown, as the default handling would.
    RegistrarVentana("TFRepAnalisisIndicadoresFinancieros", []() -> ui::ChildWindow* {
        throw db::Error("falló la consulta de la pantalla");
    });
    ASSERT_TRUE(EjecutarOpcionMenu("AnlisisdeIndicadores1"));
    EXPECT_EQ((*mensajes)->last(), "falló la consulta de la pantalla");
}

}  // namespace
