/*
 * Checks the main menu at three stages: the table of rows returned by menu::Items(), the QMenuBar
 * that ConstruirMenuPrincipal builds from it, and what happens when an item is triggered. The data
 * tests pin totals, nesting and sample rows; the bar tests flatten the built menus back into rows
 * and compare them with the table. The MenuAcciones fixture then puts stub windows in a real
 * QMdiArea and fires actions by object name, judging results by open windows, recorded messages
 * and the gs_ and gb_ globals. Those globals and the window registry are shared by the whole
 * process, so tests set what they depend on before triggering anything.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

#include "core/screens/abrirformulario.h"
#include "core/context/globals.h"
#include "core/menu/menu.h"
#include "core/screens/ventanas.h"
#include "platform/ui/childwindow.h"
#include "support/fixture.h"

namespace {

// ---------------------------------------------------------------- the menu as data

TEST(MenuDatos, TreeHasEveryItemOfEachKind) {
    const auto& items = menu::Items();
    // The four totals checked after the loop add up to this one: 368 + 58 + 64 + 5 = 495. Adding
    // or removing a row means changing this number and the total of its kind.
    ASSERT_EQ(items.size(), 495u);
    int acciones = 0, encabezados = 0, separadores = 0, sinAccion = 0;
    QSet<QString> nombres;
    // Starting at -1 forces the first row to level 0, since its level must be at most -1 + 1 and
    // at least 0.
    int nivelAnterior = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        const menu::Item& it = items[i];
        switch (menu::TipoDe(it)) {
            case menu::Tipo::Accion:
                ++acciones;
                break;
            case menu::Tipo::Encabezado:
                ++encabezados;
                // Every header has items below it.
                ASSERT_LT(i + 1, items.size());
                // Nesting is expressed only by row order and nivel, so the row after a header must
                // be exactly one level deeper. The bound check before it is an ASSERT because this
                // line reads items[i + 1].
                EXPECT_EQ(items[i + 1].nivel, it.nivel + 1) << it.nombre;
                break;
            case menu::Tipo::Separador:
                ++separadores;
                EXPECT_STREQ(it.titulo, "-") << it.nombre;
                break;
            case menu::Tipo::SinAccion:
                ++sinAccion;
                break;
        }
        // Names must be unique across the whole table because rows and actions are looked up by
        // name alone; a duplicate would make one of the two unreachable.
        EXPECT_FALSE(nombres.contains(it.nombreTexto())) << "repetido " << it.nombre;
        nombres.insert(it.nombreTexto());
        // A row hangs from the row above it: never more than one level deeper.
        EXPECT_LE(it.nivel, nivelAnterior + 1) << it.nombre;
        EXPECT_GE(it.nivel, 0);
        EXPECT_LE(it.nivel, 4) << it.nombre;
        nivelAnterior = it.nivel;
        // The class name and the action must agree in both directions: these three actions need a
        // class to open, while the selectors, PuntoVenta, CerrarActivo and SinAccion rows must
        // leave clase null.
        const bool abre = it.accion == menu::Accion::Abrir ||
                          it.accion == menu::Accion::AbrirGuardado ||
                          it.accion == menu::Accion::CrearDirecto;
        EXPECT_EQ(abre, it.clase != nullptr) << it.nombre;
    }
    EXPECT_EQ(acciones, 368);
    EXPECT_EQ(encabezados, 58);
    EXPECT_EQ(separadores, 64);
    EXPECT_EQ(sinAccion, 5);
}

TEST(MenuDatos, TopLevelAndSampleRowsKeepTheirNamesAndPlaces) {
    QStringList arriba;
    for (const menu::Item& it : menu::Items())
        if (it.nivel == 0) arriba << it.nombreTexto() + "=" + it.tituloTexto();
    // Comparing whole lists fixes the order of the top-level entries as well as their text,
    // including the & that marks each keyboard mnemonic.
    EXPECT_EQ(arriba,
              QStringList({"Definicin1=&Parametrización", "MediosdeDistribucin1=Fichas",
                           "PoB1=Inventario y Compras",
                           "ClientesySolicitudesdeCredito1=Clientes y Solicitudes de Credito",
                           "Procesos1=&Facturación", "CuentasporCobrar1=Cuentas por Cobrar",
                           "Caja1=Caja", "Financieros1=Administrativos y Financieros",
                           "Documentos1=Documentos externos",
                           "mniCambiarConstrasea1=Cambiar Constraseña", "Salir1=Sa&lir"}));

    // First, last and deepest rows, and the items whose action is not a plain opening.
    struct Caso {
        const char* nombre;
        int nivel;
        menu::Accion accion;
        // Null for rows whose action names no single class; the comparison below turns null into
        // an empty string to match claseTexto().
        const char* clase;
        menu::Preajuste preajuste;
    };
    const Caso casos[] = {
        {"Paises1", 1, menu::Accion::Abrir, "TFDefPaises", menu::Preajuste::Ninguno},
        {"Verificadores1", 1, menu::Accion::Abrir, "TFVerificadores", menu::Preajuste::Ninguno},
        {"iposDocumentos1", 4, menu::Accion::Abrir, "TFDefTiposDocumentos",
         menu::Preajuste::Ninguno},
        {"BalanceAnalitico1", 4, menu::Accion::SinAccion, nullptr, menu::Preajuste::Ninguno},
        {"TransferenciasdeInventarios1", 3, menu::Accion::CrearDirecto,
         "TFProTransferenciaInventario", menu::Preajuste::Ninguno},
        {"PedidoSugerido1", 2, menu::Accion::CrearDirecto, "Tfpedidosugerido",
         menu::Preajuste::Ninguno},
        {"Liquidacin1", 2, menu::Accion::SelectorLiquidacion, nullptr, menu::Preajuste::Ninguno},
        {"Facturas1", 2, menu::Accion::SelectorFactura, nullptr, menu::Preajuste::Ninguno},
        {"PreFacturas1", 2, menu::Accion::SelectorPreFactura, nullptr, menu::Preajuste::Ninguno},
        {"ComisindeVendedor1", 2, menu::Accion::SelectorComisionVendedores, nullptr,
         menu::Preajuste::Ninguno},
        {"mniJornadaFiscal1", 2, menu::Accion::SelectorJornadaFiscal, nullptr,
         menu::Preajuste::Ninguno},
        {"mniGeneracindeCheques1", 3, menu::Accion::SelectorChequesNomina, nullptr,
         menu::Preajuste::Ninguno},
        {"mniPuntoVenta1", 2, menu::Accion::PuntoVenta, nullptr, menu::Preajuste::Ninguno},
        {"RecibosporCobradores1", 2, menu::Accion::AbrirGuardado, "TFcxcProRecibosCobradores",
         menu::Preajuste::Ninguno},
        {"ActualizacinRecibosCobradores1", 2, menu::Accion::AbrirGuardado,
         "TFcxcproActualizarReciboCobradores", menu::Preajuste::Ninguno},
        {"ActualizacindeFacturas1", 2, menu::Accion::Abrir, "TFproActualizacionFacDev",
         menu::Preajuste::ModoFacturas},
        {"ActualizacinDevoluciones1", 2, menu::Accion::Abrir, "TFproActualizacionFacDev",
         menu::Preajuste::ModoDevoluciones},
        {"CuadredeCaja1", 2, menu::Accion::Abrir, "TFRepCuadreCajaTurno",
         menu::Preajuste::CuadreDesdeMenu},
        {"mniDevolucindeInicial1", 2, menu::Accion::Abrir, "Tfproregistronotasdebitocredito",
         menu::Preajuste::DevolucionInicial},
        {"Salir1", 0, menu::Accion::CerrarActivo, nullptr, menu::Preajuste::Ninguno},
    };
    for (const Caso& caso : casos) {
        const menu::Item* it = menu::BuscarItem(caso.nombre);
        // An ASSERT, because the lines after it dereference the result.
        ASSERT_NE(it, nullptr) << caso.nombre;
        EXPECT_EQ(it->nivel, caso.nivel) << caso.nombre;
        EXPECT_EQ(it->accion, caso.accion) << caso.nombre;
        EXPECT_EQ(it->claseTexto(), QString(caso.clase ? caso.clase : "")) << caso.nombre;
        EXPECT_EQ(it->preajuste, caso.preajuste) << caso.nombre;
    }
    EXPECT_EQ(menu::BuscarItem("salir1"), nullptr);  // names are compared exactly
}

// ---------------------------------------------------------------- the menu bar

struct Nodo {
    // One menu entry flattened to the same shape as a table row, with its depth stored as a number
    // instead of a parent link.
    int nivel;
    QString nombre;
    QString titulo;
    bool separador;
};

// Walks depth first and appends each action before the contents of its submenu, which is the order
// of the table. A header at level 0 is followed by its children at level 1, and the next level 0
// entry comes after them. Leaves and separators have no menu, which ends the recursion.
void recorrer(const QList<QAction*>& acciones, int nivel, QList<Nodo>& out) {
    for (QAction* a : acciones) {
        out.append({nivel, a->objectName(), a->text(), a->isSeparator()});
        if (QMenu* m = a->menu()) {
            // A submenu and the action that opens it share one object name, so either can be found
            // by it when the requested type is given.
            EXPECT_EQ(m->objectName(), a->objectName());
            recorrer(m->actions(), nivel + 1, out);
        }
    }
}

TEST(BarraMenu, BarMirrorsTheItemsInOrderWithTheirNamesAndCaptions) {
    QMenuBar barra;
    ConstruirMenuPrincipal(&barra);
    QList<Nodo> nodos;
    recorrer(barra.actions(), 0, nodos);
    const auto& items = menu::Items();
    // Sizes must match before the loop, which uses one index for both lists.
    ASSERT_EQ(nodos.size(), static_cast<qsizetype>(items.size()));
    for (qsizetype i = 0; i < nodos.size(); ++i) {
        const menu::Item& it = items[static_cast<size_t>(i)];
        const Nodo& n = nodos.at(i);
        EXPECT_EQ(n.nombre, it.nombreTexto());
        EXPECT_EQ(n.nivel, it.nivel) << it.nombre;
        EXPECT_EQ(n.separador, menu::TipoDe(it) == menu::Tipo::Separador) << it.nombre;
        // A separator is recognised by its flag; the "-" in its table row is a marker, so its
        // caption is not compared.
        if (!n.separador) {
            EXPECT_EQ(n.titulo, it.tituloTexto()) << it.nombre;
        }
    }
}

TEST(BarraMenu, ItemsOfUnbuiltScreensAreDisabledUntilTheScreenIsRegistered) {
    VaciarRegistroVentanas();  // another test of this program may have registered every screen
    QMenuBar barra;
    ConstruirMenuPrincipal(&barra);
    // findChild searches recursively, so an item deep in a submenu is found directly from the bar.
    auto accion = [&](const char* nombre) { return barra.findChild<QAction*>(nombre); };
    ASSERT_NE(accion("Indicadores1"), nullptr);
    EXPECT_FALSE(accion("Indicadores1")->isEnabled());
    // This row is a selector with no class of its own, so its state depends on the variants it can
    // choose from, none of which is registered yet.
    EXPECT_FALSE(accion("mniGeneracindeCheques1")->isEnabled());
    EXPECT_TRUE(accion("Reportes1")->isEnabled());          // headers stay usable
    EXPECT_TRUE(accion("BalanceAnalitico1")->isEnabled());  // as designed, without a handler
    EXPECT_TRUE(accion("Salir1")->isEnabled());

    // Registering later is enough: the submenu re-reads the registry when it opens.
    RegistrarVentana("TFRepIndicadoresFinancieros", [] { return new ui::ChildWindow("F"); });
    RegistrarVentana("TFproGenerarChequeEmpleados", [] { return new ui::ChildWindow("F"); });
    QMenu* reportes = barra.findChild<QMenu*>("Reportes7");
    ASSERT_NE(reportes, nullptr);
    // Emitting the signal by hand runs the refresh without showing a popup.
    Q_EMIT reportes->aboutToShow();
    EXPECT_TRUE(accion("Indicadores1")->isEnabled());
    EXPECT_FALSE(accion("mniGeneracindeCheques1")->isEnabled());  // its submenu has not opened
    // Refreshes the entire bar at once, including submenus that were not opened.
    ActualizarDisponibilidadMenu(&barra);
    EXPECT_TRUE(accion("mniGeneracindeCheques1")->isEnabled());  // one variant is enough
}

// ---------------------------------------------------------------- what the items do

class MenuAcciones : public prueba::BaseDatos {
  protected:
    // Registration comes before the menu is built because items of unregistered screens start
    // disabled, and triggering a disabled action does nothing.
    void SetUp() override {
        BaseDatos::SetUp();
        VaciarRegistroVentanas();  // only these, whatever an earlier test registered
        for (const char* clase : {"TFcxcProRecibosCobradores", "TFcxcproActualizarReciboCobradores",
                                  "TFProTransferenciaInventario", "Tffondopuntoventa",
                                  "TFProPuntoVenta", "TFproActualizacionFacDev", "TFProFacturas_mv",
                                  "TFRepCuadreCajaTurno", "Tfproregistronotasdebitocredito"}) {
            const QString c = clase;
            // The lambda outlives this loop, so it captures its own copy of the name. The stub's
            // object name swaps the first two letters for F: "TFProPuntoVenta" becomes
            // "FProPuntoVenta", which later tests compare against.
            RegistrarVentana(c, [c] { return new ui::ChildWindow("F" + c.mid(2)); });
        }
        ventana = std::make_unique<QMainWindow>();
        area = new QMdiArea;
        // The main window takes ownership of the area here, so area is a borrowed pointer that
        // becomes invalid once ventana is reset.
        ventana->setCentralWidget(area);
        ventana->show();
        EstablecerAreaMDI(area);
        ConstruirMenuPrincipal(ventana->menuBar());
    }
    void TearDown() override {
        // The shared area pointer is cleared before the window that owns the area is destroyed, so
        // it is not left dangling.
        EstablecerAreaMDI(nullptr);
        ventana.reset();
        // No event loop runs here, so objects waiting on deleteLater are destroyed explicitly
        // before the base fixture tears down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BaseDatos::TearDown();
    }
    // trigger() runs the handler synchronously, so results can be checked right after the call. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    void elegir(const char* nombre) {
        QAction* a = ventana->menuBar()->findChild<QAction*>(nombre);
        ASSERT_NE(a, nullptr) << nombre;
        a->trigger();
    }
    // A closed subwindow may stay in the list until its deferred deletion is processed, so tests
    // that close windows flush those events before counting.
    int abiertas() const { return static_cast<int>(area->subWindowList().size()); }

    std::unique_ptr<QMainWindow> ventana;
    QMdiArea* area = nullptr;
};

QUIMBO_EN_MOTORES(MenuAcciones);

TEST_P(MenuAcciones, GuardedItemsRefuseWhileAnotherScreenIsMarkedActive) {
    const QString stop =
        "STOP!!! Antes de entrar en esta opción, debe cerrar cualquier otra que tenga abierta";
    struct Caso {
        const char* activa;
        bool abre;
    };
    // Blank names, names made of spaces and the main menu's name in either case count as no active
    // screen. Any other name, such as "fdefcompanias", refuses the opening.
    for (const Caso& caso : {Caso{"", true}, Caso{"   ", true}, Caso{"FMENUPRINCIPAL", true},
                             Caso{"FMenuPrincipal", true}, Caso{"fdefcompanias", false}}) {
        area->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        (*mensajes)->clear();
        // Set again on each pass, since a screen that opened in the previous case has written its
        // own name here.
        gs_forma_activa = caso.activa;
        elegir("ActualizacinRecibosCobradores1");
        EXPECT_EQ(abiertas(), caso.abre ? 1 : 0) << caso.activa;
        if (!caso.abre) {
            // No window of that name is open: the internal name is not shown.
            EXPECT_EQ((*mensajes)->last(), stop + ".");
        }
    }

    // The screen itself is marked active once open, so choosing it again is refused too.
    area->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The loop ended with "fdefcompanias" in this global, which would refuse the first opening
    // below.
    gs_forma_activa.clear();
    elegir("RecibosporCobradores1");
    ASSERT_EQ(abiertas(), 1);
    // The refusal message quotes the window title, so the stub is given a recognisable one.
    area->subWindowList().first()->widget()->setWindowTitle("Recibos por Cobradores");
    elegir("RecibosporCobradores1");
    // The open window is named by its title.
    EXPECT_EQ((*mensajes)->last(), stop + ": Recibos por Cobradores");
    EXPECT_EQ(abiertas(), 1);
}

TEST_P(MenuAcciones, PresetsAreSetBeforeTheScreenOpens) {
    ejecutar(
        "insert into parametros_fac (cia_codigo, tdo_devolucion_inicial)"
        " values (:cia, 'DI')",
        {{"cia", gs_cia_codigo}});
    // Starts non-empty so that finding it empty later proves the preset cleared it.
    gs_modo_cuadre = "C";
    elegir("ActualizacindeFacturas1");
    EXPECT_EQ(gs_modo_fac_dev, "F");
    // The mode must change even though the screen is already open: both items share one class and
    // differ only in the preset, F or D.
    elegir("ActualizacinDevoluciones1");
    EXPECT_EQ(gs_modo_fac_dev, "D");
    EXPECT_EQ(abiertas(), 1);  // the same screen, brought forward
    elegir("CuadredeCaja1");
    EXPECT_TRUE(gs_modo_cuadre.isEmpty());
    elegir("mniDevolucindeInicial1");
    // The code comes from the parametros_fac row inserted above for the current company.
    EXPECT_EQ(gs_tdo_codigo_doc, "DI");
}

TEST_P(MenuAcciones, DirectItemsCreateAWindowEveryTime) {
    elegir("TransferenciasdeInventarios1");
    elegir("TransferenciasdeInventarios1");
    EXPECT_EQ(abiertas(), 2);

    // Set to true first so that the false below shows the item reset it.
    gb_cerrar_fondo_pvta = true;
    elegir("mniPuntoVenta1");
    EXPECT_FALSE(gb_cerrar_fondo_pvta);
    // The point of sale is a workstation window of its own: no background window behind it.
    ASSERT_EQ(abiertas(), 3);
    // Tffondopuntoventa is registered in SetUp and could have opened, so the count of 3, two
    // transfers plus this window, also shows that it did not.
    EXPECT_EQ(area->currentSubWindow()->widget()->objectName(), "FProPuntoVenta");
    // Chosen again, the open one comes forward instead of a second one.
    elegir("mniPuntoVenta1");
    EXPECT_EQ(abiertas(), 3);
}

TEST_P(MenuAcciones, SelectorOpensTheVariantOfTheParameters) {
    ejecutar(
        "insert into parametros_fac (cia_codigo, par_formato_pagare_unico)"
        " values (:cia, 'S')",
        {{"cia", gs_cia_codigo}});
    gs_cia_tipo_empresa = "FERRETERIA";
    gb_transparentar_interes = false;
    elegir("Facturas1");
    ASSERT_EQ(abiertas(), 1);
    EXPECT_EQ(gs_forma_activa, "FProFacturas_mv");

    // A variant not built yet says so instead of doing nothing.
    gs_cia_tipo_empresa = "TORVENLA";
    // The item stays enabled because another of its variants is registered; the missing one is
    // detected when chosen, leaving the count at 1.
    elegir("Facturas1");
    EXPECT_EQ(abiertas(), 1);
    EXPECT_TRUE((*mensajes)->contains("TFProFacturasMTR"));

    // Disclosed interest comes before the single promissory note; its form is the system's own.
    registrarVentanas();
    gs_cia_tipo_empresa = "FERRETERIA";
    // The inserted row still holds 'S', so both conditions are now true and the result shows which
    // wins: FProFacturasTI opens as a second window instead of FProFacturas_mv.
    gb_transparentar_interes = true;
    elegir("Facturas1");
    EXPECT_EQ(abiertas(), 2);
    EXPECT_EQ(gs_forma_activa, "FProFacturasTI");
    // Restores the process-wide flag so later tests do not start with it on.
    gb_transparentar_interes = false;
}

TEST_P(MenuAcciones, ExitClosesTheActiveWindowFirstThenTheMainWindow) {
    elegir("TransferenciasdeInventarios1");
    elegir("ActualizacindeFacturas1");
    ASSERT_EQ(abiertas(), 2);
    // The window opened last is the active one, so this closes the invoice update screen and
    // leaves the transfer.
    elegir("Salir1");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(abiertas(), 1);
    EXPECT_EQ(area->subWindowList().at(0)->widget()->objectName(), "FProTransferenciaInventario");
    elegir("Salir1");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(abiertas(), 0);
    // With no subwindows left the main window is still open: each exit closes one thing, and it
    // takes a third to close the main window.
    EXPECT_TRUE(ventana->isVisible());
    elegir("Salir1");
    // Closing hides the main window without destroying it; ventana still owns it until TearDown,
    // so it can be queried here.
    EXPECT_FALSE(ventana->isVisible());
}

}  // namespace
