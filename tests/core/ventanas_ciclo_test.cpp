// Every registered screen opened in the main window and closed again, module by module: one at
// a time, all of a module at once when the user quits, and all still open when the main window
// goes away at the program's end. No screen's handler may run while the screen is being destroyed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include "core/screens/abrirformulario.h"
#include "core/screens/consultas.h"
#include "core/context/globals.h"
#include "core/screens/umenuprincipal.h"
#include "core/screens/upassword.h"
#include "core/screens/ventanas.h"
#include "pantallas_prueba.h"
#include "platform/db/error.h"
#include "platform/db/limites.h"
#include "platform/db/tabledataset.h"
#include "platform/ui/childwindow.h"
#include "platform/ui/datagrid.h"
#include "support/fixture.h"

namespace {

// The main window with every modal dialog refused and nothing opened on activation.
class VentanaCiclo : public TFMenuPrincipal {
  protected:
    int MostrarDialogo(QDialog&) override { return QDialog::Rejected; }
    void AbrirVentana(const QString&) override {}
    void AbrirVentanaPuntoVenta() override {}
};

using prueba::borrarPendientes;
using prueba::kModulosConPantallas;
using prueba::moduloDeLaPrueba;

class CicloVentanas : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        registrarVentanas();
        TFPassWord::setTerminarAplicacion([] {});
        // No lookup dialog may wait for an answer here.
        previo = EstablecerEjecutorDialogos([](QDialog&) { return int(QDialog::Rejected); });
        crearVentana();
    }
    void crearVentana()
    {
        ventana = new VentanaCiclo;
        ASSERT_TRUE(ventana->FormCreate());
        ventana->show();
        QApplication::setActiveWindow(ventana);
        borrarPendientes();
    }
    void TearDown() override
    {
        delete ventana.data();
        borrarPendientes();
        EstablecerAreaMDI(nullptr);
        EstablecerEjecutorDialogos(previo);
        TFPassWord::setTerminarAplicacion({});
        gb_cerrando_aplicacion = false;
        gs_forma_activa.clear();
        prueba::BaseDatos::TearDown();
    }

    // Opens the screen of the class in the main window; null when it cannot open.
    QMdiSubWindow* abrir(const QString& clase)
    {
        // A screen may close itself as it opens (an operator who does not identify).
        QPointer<ui::ChildWindow> w;
        try {
            w = AbrirFormularioMDI(clase);
        } catch (const db::Error&) {
        }
        borrarPendientes();
        return w ? SubventanaDe(w) : nullptr;
    }

    // The screens of the test's module. A few refuse to open without set-up this database
    // lacks (the pro-forma screens without their document type); the rest must open.
    QStringList delModulo() const { return VentanasDelModulo(moduloDeLaPrueba()); }
    int abrirTodas()
    {
        int abiertas = 0;
        for (const QString& clase : delModulo())
            if (abrir(clase)) ++abiertas;
        EXPECT_GT(abiertas, 0);
        return abiertas;
    }

    QPointer<VentanaCiclo> ventana;
    EjecutorDialogo previo;
};
QUIMBO_EN_MOTORES(CicloVentanas);

// The tests that open every screen of a module take seconds: one suite per module and kind of
// cycle, which ctest runs beside the others.
class CicloModulo : public CicloVentanas {};
QUIMBO_POR_MODULO(CicloModulo);
class CicloModuloSalida : public CicloVentanas {};
QUIMBO_POR_MODULO(CicloModuloSalida);
class CicloModuloFinal : public CicloVentanas {};
QUIMBO_POR_MODULO(CicloModuloFinal);

// Each module registering screens has its entries above.
TEST_P(CicloVentanas, CadaModuloConPantallasTieneSuCiclo)
{
    EXPECT_EQ(ModulosConVentanas(), kModulosConPantallas);
    for (const QString& m : kModulosConPantallas) EXPECT_FALSE(VentanasDelModulo(m).isEmpty()) << m.toStdString();
}

TEST_P(CicloModulo, CadaPantallaAbreYCierraSinResiduos)
{
    int abiertas = 0;
    for (const QString& clase : delModulo()) {
        SCOPED_TRACE(clase.toStdString());
        QPointer<QMdiSubWindow> sub = abrir(clase);
        if (!sub) continue;
        ++abiertas;
        QPointer<QWidget> pantalla = sub->widget();
        EXPECT_TRUE(sub->close());
        borrarPendientes();
        EXPECT_TRUE(pantalla.isNull());
        EXPECT_TRUE(ventana->mdiArea->subWindowList().isEmpty());
    }
    EXPECT_GT(abiertas, 0);
}

// A small work area (a laptop at 1366x768 leaves less to the screens than their design): every
// screen fits the area, scrolled at its design size when it is larger, and still closes clean,
// whether asked through its sub-window or closing itself.
TEST_P(CicloModulo, CadaPantallaCabeEnUnAreaPequena)
{
    ventana->resize(700, 420);
    borrarPendientes();
    const QSize area = ventana->mdiArea->viewport()->size();
    int desplazadas = 0;
    bool cerrarDesdeLaPantalla = false;
    for (const QString& clase : delModulo()) {
        SCOPED_TRACE(clase.toStdString());
        QPointer<QMdiSubWindow> sub = abrir(clase);
        if (!sub) continue;
        QPointer<ui::ChildWindow> pantalla = VentanaDeSubventana(sub);
        ASSERT_FALSE(pantalla.isNull());
        EXPECT_LE(sub->width(), area.width());
        EXPECT_LE(sub->height(), area.height());
        if (sub->widget() != pantalla.data()) {
            ++desplazadas;
            EXPECT_GE(pantalla->height(), pantalla->minimumSizeHint().height());
        }
        cerrarDesdeLaPantalla = !cerrarDesdeLaPantalla;
        EXPECT_TRUE(cerrarDesdeLaPantalla ? pantalla->close() : sub->close());
        borrarPendientes();
        EXPECT_TRUE(pantalla.isNull());
        EXPECT_TRUE(sub.isNull());
        EXPECT_TRUE(ventana->mdiArea->subWindowList().isEmpty());
    }
    EXPECT_GT(desplazadas, 0);
}

// Codes of the masters whose rows are edited in a grid (drivers, means of transport, an
// article's warehouses...) are bounded by their column. A code one character wider than its
// column, pasted into a new row's cell of every such grid, is cut or refused before the
// database: never stored whole, never answered with the database's own failure.
class CodigosEnRejillas : public CicloVentanas {};
QUIMBO_POR_MODULO(CodigosEnRejillas);

TEST_P(CodigosEnRejillas, UnCodigoMasAnchoQueSuColumnaNoLlegaALaBase)
{
    int probadas = 0;
    for (const QString& clase : delModulo()) {
        SCOPED_TRACE(clase.toStdString());
        QPointer<QMdiSubWindow> sub = abrir(clase);
        if (!sub) continue;
        QPointer<ui::ChildWindow> pantalla = VentanaDeSubventana(sub);
        ASSERT_FALSE(pantalla.isNull());
        for (ui::DataGrid* grid : pantalla->findChildren<ui::DataGrid*>()) {
            db::TableDataset* ds = grid->dataset();
            if (!ds || !ds->isOpen() || ds->isReadOnly()) continue;
            // The grid's code: its first editable bounded column of the key, else of the row.
            int columna = -1;
            int ancho = 0;
            for (const bool soloClave : {true, false}) {
                for (int i = 0; columna < 0 && i < grid->gridColumns().size(); ++i) {
                    const ui::GridColumn& g = grid->gridColumns().at(i);
                    const int w = db::columnLimits(ds->table(), g.field).width;
                    if (g.readOnly || g.width < 0 || w <= 0 || !g.pickList.isEmpty() ||
                        !g.lookupList.isEmpty() || (soloClave && !ds->key().contains(g.field)))
                        continue;
                    columna = i;
                    ancho = w;
                }
            }
            if (columna < 0) continue;
            SCOPED_TRACE(QString(ds->table() + "." + grid->gridColumns().at(columna).field).toStdString());
            const QString campo = grid->gridColumns().at(columna).field;
            const QString largo = QString(ancho + 1, 'W');
            const qint64 antes = contar(ds->table());
            try {
                ds->append();
            } catch (const db::Error&) {
                continue;  // a grid that takes no new row here (its master row not chosen)
            }
            ++probadas;
            grid->model()->setData(grid->model()->index(ds->position(), columna), largo, Qt::EditRole);
            bool grabada = true;
            try {
                ds->post();
            } catch (const db::Error& e) {
                grabada = false;
                EXPECT_NE(e.text(), db::databaseFailureText());
            }
            if (grabada) {
                EXPECT_LE(ds->str(campo).size(), ancho) << ds->str(campo).toStdString();
            } else {
                EXPECT_EQ(contar(ds->table()), antes);
            }
            EXPECT_EQ(contar(ds->table(), campo + " = '" + largo + "'"), 0);
            try {
                ds->cancel();
            } catch (const db::Error&) {
            }
        }
        if (sub) sub->close();
        borrarPendientes();
    }
    // The modules whose masters edit rows in a grid have them tried.
    if (QStringList{"core", "inventory", "invoicing", "customers", "payroll"}.contains(moduloDeLaPrueba())) {
        EXPECT_GT(probadas, 0);
    }
}

// The screens a shop uses in its first week fit a 1366x768 screen: with the main window
// maximised there (less its title bar), each opens whole in the work area, not scrolled, with
// "Grabar" in sight.
TEST_P(CicloVentanas, LasPantallasDeUnaTiendaCabenEn1366x768)
{
    ventana->resize(1366, 768 - 32);
    borrarPendientes();
    const QRect area(QPoint(0, 0), ventana->mdiArea->viewport()->size());
    for (const char* clase : {"TFFacProCotizaciones", "TFProTransacciones"}) {
        SCOPED_TRACE(clase);
        QPointer<QMdiSubWindow> sub = abrir(clase);
        ASSERT_TRUE(sub);
        QPointer<ui::ChildWindow> pantalla = VentanaDeSubventana(sub);
        ASSERT_FALSE(pantalla.isNull());
        EXPECT_EQ(sub->widget(), pantalla.data()) << "scrolled: " << pantalla->minimumSizeHint().width()
                                                  << "x" << pantalla->minimumSizeHint().height();
        EXPECT_LE(sub->width(), area.width());
        EXPECT_LE(sub->height(), area.height());
        auto* grabar = pantalla->findChild<QPushButton*>("btnGrabar");
        ASSERT_TRUE(grabar);
        const QRect boton(grabar->mapTo(ventana->mdiArea->viewport(), QPoint(0, 0)), grabar->size());
        EXPECT_TRUE(area.contains(boton)) << boton.x() << "," << boton.y() << " in " << area.width()
                                          << "x" << area.height();
        sub->close();
        borrarPendientes();
    }
}

// The back office's first month fits the same screen: each document screen's "Grabar" is in
// sight, and the payroll reports show their options and "Imprimir" without scrolling.
TEST_P(CicloVentanas, LasPantallasDeLaOficinaCabenEn1366x768)
{
    ventana->resize(1366, 768 - 32);
    borrarPendientes();
    const QRect area(QPoint(0, 0), ventana->mdiArea->viewport()->size());
    const QList<std::pair<const char*, QStringList>> pantallas = {
        {"TFProOrdenesCompras", {"btnGrabar"}},
        {"TFProRecepcionComprasII", {"btnGrabar"}},
        {"TFProdevolucioncompras", {"btnGrabar"}},
        {"TFProFacturascxp", {"btnGrabar"}},
        {"TFProSolicitarCheques", {"btnGrabar"}},
        {"TFrepVolantesPago", {"rgFormato", "btnImprimir"}},
        {"TFrepNomina", {"rgFormato", "btnImprimir"}},
    };
    for (const auto& [clase, controles] : pantallas) {
        SCOPED_TRACE(clase);
        QPointer<QMdiSubWindow> sub = abrir(clase);
        ASSERT_TRUE(sub);
        QPointer<ui::ChildWindow> pantalla = VentanaDeSubventana(sub);
        ASSERT_FALSE(pantalla.isNull());
        EXPECT_EQ(sub->widget(), pantalla.data()) << "scrolled: " << pantalla->sizeHint().width()
                                                  << "x" << pantalla->sizeHint().height();
        EXPECT_LE(sub->height(), area.height());
        for (const QString& nombre : controles) {
            auto* control = pantalla->findChild<QWidget*>(nombre);
            ASSERT_TRUE(control) << nombre.toStdString();
            EXPECT_TRUE(control->isVisible()) << nombre.toStdString();
            const QRect r(control->mapTo(ventana->mdiArea->viewport(), QPoint(0, 0)),
                          control->size());
            EXPECT_TRUE(area.contains(r)) << nombre.toStdString() << " at " << r.x() << ","
                                          << r.y() << " " << r.width() << "x" << r.height()
                                          << " in " << area.width() << "x" << area.height();
        }
        sub->close();
        borrarPendientes();
    }
}

// A screen that counts its activations, at a given design size.
class PantallaContadora : public ui::ChildWindow {
  public:
    explicit PantallaContadora(QSize diseno) : ui::ChildWindow("fPantallaContadora")
    {
        setMinimumSize(diseno);
        resize(diseno);
        connect(this, &ui::ChildWindow::activated, this, [this] { ++activaciones; });
    }
    int activaciones = 0;
};

// A screen larger than the work area is scrolled inside its frame; it must still learn that it
// became the active one (screens set their defaults and take hand-overs then), once on opening
// and again each time the user comes back to it.
TEST_P(CicloVentanas, LaPantallaDesplazadaSeEnteraDeSuActivacion)
{
    ventana->resize(700, 420);
    borrarPendientes();
    RegistrarVentana("TPantallaContadoraChica", [] { return new PantallaContadora({200, 150}); });
    RegistrarVentana("TPantallaContadoraGrande", [] { return new PantallaContadora({1600, 1000}); });
    QMdiSubWindow* chica = abrir("TPantallaContadoraChica");
    QMdiSubWindow* grande = abrir("TPantallaContadoraGrande");
    ASSERT_TRUE(chica && grande);
    auto* pGrande = static_cast<PantallaContadora*>(VentanaDeSubventana(grande));
    ASSERT_NE(grande->widget(), pGrande) << "the large screen should be scrolled";
    EXPECT_EQ(pGrande->activaciones, 1);

    ventana->mdiArea->setActiveSubWindow(chica);
    borrarPendientes();
    EXPECT_EQ(pGrande->activaciones, 1);
    ventana->mdiArea->setActiveSubWindow(grande);
    borrarPendientes();
    EXPECT_EQ(pGrande->activaciones, 2);
    chica->close();
    grande->close();
    borrarPendientes();
}

// A screen opened from another one (a double click on an inquiry's row) hears of its activation
// once, as the opener puts it in front, without waiting for the window system: some report none
// then. Coming back from a dialog is no new activation of any screen; going to another screen and
// back, or bringing an open screen forward, is one.
TEST_P(CicloVentanas, LaPantallaAbiertaDesdeOtraSeActivaUnaVez)
{
    borrarPendientes();
    RegistrarVentana("TPantallaContadoraA", [] { return new PantallaContadora({200, 150}); });
    RegistrarVentana("TPantallaContadoraB", [] { return new PantallaContadora({220, 160}); });
    QMdiSubWindow* subA = abrir("TPantallaContadoraA");
    ASSERT_NE(subA, nullptr);
    auto* a = static_cast<PantallaContadora*>(VentanaDeSubventana(subA));
    EXPECT_EQ(a->activaciones, 1);

    auto* b = static_cast<PantallaContadora*>(AbrirFormularioMDI("TPantallaContadoraB"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->activaciones, 1) << "activated as it opens";
    borrarPendientes();
    EXPECT_EQ(b->activaciones, 1);
    EXPECT_EQ(a->activaciones, 1);
    QMdiSubWindow* subB = SubventanaDe(b);

    // The main window back from a dialog: its activation reaches every screen it holds.
    QEvent fuera(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(ventana, &fuera);
    QEvent vuelta(QEvent::WindowActivate);
    QCoreApplication::sendEvent(ventana, &vuelta);
    borrarPendientes();
    EXPECT_EQ(a->activaciones, 1);
    EXPECT_EQ(b->activaciones, 1);

    ventana->mdiArea->setActiveSubWindow(subA);
    borrarPendientes();
    EXPECT_EQ(a->activaciones, 2);
    EXPECT_EQ(AbrirFormularioMDI("TPantallaContadoraB"), b);
    EXPECT_EQ(b->activaciones, 2);
    EXPECT_EQ(AbrirFormularioMDI("TPantallaContadoraB"), b) << "already in front";
    borrarPendientes();
    EXPECT_EQ(b->activaciones, 2);
    EXPECT_EQ(a->activaciones, 2);
    subA->close();
    subB->close();
    borrarPendientes();
}

TEST_P(CicloModuloSalida, SalirConTodasLasPantallasAbiertasLasCierraPrimero)
{
    const int abiertas = abrirTodas();
    EXPECT_EQ(ventana->mdiArea->subWindowList().size(), abiertas);

    (*mensajes)->answer(true);  // "¿Realmente desea cerrar la aplicación?"
    EXPECT_TRUE(ventana->close());
    EXPECT_TRUE(gb_cerrando_aplicacion);
    borrarPendientes();
    EXPECT_TRUE(ventana->mdiArea->subWindowList().isEmpty());
    delete ventana.data();
    borrarPendientes();
    EXPECT_TRUE(ventana.isNull());
}

// A screen that refuses to close (its record in hand fails a check) keeps the program open.
TEST_P(CicloVentanas, UnaPantallaQueNoCierraDetieneLaSalida)
{
    QMdiSubWindow* sub = abrir("TFDefPaises");
    ASSERT_NE(sub, nullptr);
    auto* paises = sub->widget();
    auto* t = paises->findChild<db::TableDataset*>();
    ASSERT_NE(t, nullptr);
    t->beforePost = [](db::TableDataset&) { throw db::Error("Debe especificar una Moneda."); };
    t->append();
    t->setValue("pai_codigo", "HT");

    (*mensajes)->answer(true);
    EXPECT_FALSE(ventana->close());
    EXPECT_EQ((*mensajes)->last(), "Debe especificar una Moneda.");
    EXPECT_FALSE(gb_cerrando_aplicacion);
    EXPECT_TRUE(fdatamodulo->principal().isOpen());
    EXPECT_EQ(ventana->mdiArea->subWindowList().size(), 1);
    t->cancel();
}

// The program's end without the closing question (after the self-update starts, for one): the
// main window goes with every screen still open, with the connections closed or still open.
TEST_P(CicloModuloFinal, DestruirLaVentanaPrincipalConTodasLasPantallasAbiertas)
{
    for (const bool cerrarConexiones : {false, true}) {
        SCOPED_TRACE(cerrarConexiones ? "conexiones cerradas" : "conexiones abiertas");
        if (!ventana) crearVentana();
        abrirTodas();
        if (cerrarConexiones) ventana->CerrarAplicacion();
        delete ventana.data();
        borrarPendientes();
        EXPECT_TRUE(ventana.isNull());
    }
}

}  // namespace
