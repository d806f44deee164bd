/*
 * Drives the purchase inquiry screens and the order and quotation request reports against seeded
 * tables. The fixture sets the company and location globals, shows a main window whose MDI area
 * takes opened documents, and adds suppliers and articles. A test then seeds its orders or
 * requests, opens a screen by class name, fills its fields, calls the exit and click handlers
 * directly, and reads back grids, tabs and captured messages. Reports are caught through the
 * presentar hook, so their text or fingerprint can be compared. Screens obtained through abrir,
 * and documents opened from them, are kept in abiertas for TearDown to close.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include "core/screens/abrirformulario.h"
#include "core/screens/formadocumento.h"
#include "core/context/globals.h"
#include "core/menu/menu.h"
#include "core/screens/uformas.h"
#include "core/screens/ventanas.h"
#include "core/lookups/criterios.h"
#include "platform/report/data.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"
#include "purchasing/consultascompras.h"
#include "purchasing/screens/uconordenescompras.h"
#include "purchasing/reports/urepordenescompras.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/informe.h"

namespace {

// Open windows rely on the MDI area and the seeding relies on the database, so SetUp works from
// the database upwards and TearDown goes the opposite way.
class ConsultasCompras : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_mon_codigo = "RD$";
        registrarVentanas();
        // The main window's area, where documents open from these screens go.
        principal = std::make_unique<QMainWindow>();
        // setCentralWidget gives the main window ownership of the area, so this bare new needs no
        // delete: principal.reset() in TearDown destroys both.
        auto* area = new QMdiArea;
        principal->setCentralWidget(area);
        principal->resize(1200, 800);
        principal->show();
        EstablecerAreaMDI(area);
        prueba::tipoDocumento(c(), {.tdo = "OC", .tipo = "OC"});
        prueba::tipoDocumento(c(), {.tdo = "SC", .tipo = "SC"});
        prueba::tipoDocumento(c(), {.tdo = "EN", .tipo = "EN"});
        // A second location allows an order outside gs_loc_codigo, which the order inquiry must
        // leave out.
        prueba::localidad(c(), "02");
        prueba::suplidor(c(), "S1", "FERRETERIA UNO");
        prueba::suplidor(c(), "S2", "FERRETERIA DOS");
        for (const char* art : {"A1", "A2", "A3", "A4", "A5"})
            prueba::articulo(c(), {.art = art, .descripcion = QString(QString("ARTICULO ") + art)});
    }
    // Closes the windows, runs their deferred deletes, detaches the area and only then destroys
    // the main window. The deletes are flushed by hand because no event loop is running here to do
    // it; clearing the area pointer first keeps it from dangling once principal is gone.
    void TearDown() override
    {
        // A QPointer turns null when its widget is destroyed, so a window already gone is skipped.
        for (QPointer<QWidget> w : abiertas)
            if (w) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EstablecerAreaMDI(nullptr);
        principal.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BaseDatos::TearDown();
    }
    // Creates the window by name, casts it to T and registers it for TearDown. The name must
    // belong to a T, since the result is returned as a reference. Processing events lets the show
    // and activation take effect before the caller starts typing.
    template <class T>
    T& abrir(const char* clase)
    {
        auto* w = qobject_cast<T*>(CrearVentana(clase));
        EXPECT_TRUE(w);
        abiertas << w;
        w->show();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
        return *w;
    }
    // Inserts a quotation request dated today with the given number of lines. Line i asks for i
    // units of article Ai, so solicitud(2, "P", 2, "S2") holds 1 of A1 and 2 of A2. The fixed
    // origin document and net cost are what the list is later expected to show.
    void solicitud(qint64 numero, const QString& estado, int lineas, const QString& sup = "S1")
    {
        prueba::insertarFila(c(), "cotizacion_compra",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "SC"},
                              {"tri_codigo", numero}, {"tri_fecha", QDate::currentDate()},
                              {"sup_codigo", sup}, {"tri_estado", estado},
                              {"tdo_codigo_orden", "RM"}, {"ord_codigo", 7},
                              {"tri_costo_neto", 1234.5}});
        for (int i = 1; i <= lineas; ++i)
            prueba::insertarFila(c(), "cotizacion_compra_detalle",
                                 {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "SC"},
                                  {"tri_codigo", numero}, {"dti_item", i}, {"alm_codigo", "01"},
                                  {"tpi_codigo", "01"}, {"art_codigo", QString("A" + QString::number(i))},
                                  {"dti_cantidad", 1.0 * i}});
    }
    // Reads a column from top to bottom, so comparisons check row order and row count too. cells
    // takes the column first, whereas setCurrentCell takes the row first.
    static QStringList columna(const ui::StringGrid* g, int col)
    {
        QStringList v;
        for (int r = 0; r < g->rowCount(); ++r) v << g->cells(col, r);
        return v;
    }
    QList<QPointer<QWidget>> abiertas;
    std::unique_ptr<QMainWindow> principal;
};
QUIMBO_EN_MOTORES(ConsultasCompras);

// Checks both ends of the link between menu and screen: the class name appears in the menu, and
// creating a window by that name gives one with the expected title.
TEST_P(ConsultasCompras, EveryScreenOpensFromItsMenuItem)
{
    const QList<QPair<QString, QString>> pantallas = {
        {"TFConOrdenesCompras", "Consulta Ordenes de Compras"},
        {"TfConCotizacionesCompras", "Consulta de Cotizaciones."},
        {"TFRepOrdenesCompras", "Reporte de Ordenes de Compras"},
        {"TFRepCotizacionesCompras", "Reporte de Cotizaciones de Compras"}};
    QStringList enMenu;
    // Entries without a class are passed over.
    for (const menu::Item& i : menu::Items())
        if (i.clase) enMenu << i.claseTexto();
    for (const auto& [clase, titulo] : pantallas) {
        SCOPED_TRACE(clase.toStdString());
        EXPECT_TRUE(enMenu.contains(clase));
        QPointer<ui::ChildWindow> w = CrearVentana(clase);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), titulo);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Follows one inquiry screen through type check, search, detail, opening a document and failed
// searches. The steps build on each other: the grid's current row and the active tab carry over
// from one to the next.
TEST_P(ConsultasCompras, ARequestIsOneRowWithItsLinesOnTheDetailTab)
{
    solicitud(1, "P", 5);
    solicitud(2, "P", 2, "S2");
    solicitud(3, "R", 1);
    auto& p = abrir<TfConCotizacionesCompras>("TfConCotizacionesCompras");
    // Requests are typed with their own kind; another kind is refused.
    p.edittdo_codigo->setText("EN");
    // A refusal inside the handler does not reach the test; it is read afterwards from mensajes.
    ui::guarded([&] { p.edittdo_codigoExit(); });
    EXPECT_EQ((*mensajes)->last(), "Este documento no es Válido.!");
    p.edittdo_codigo->setText("SC");
    (*mensajes)->clear();
    ui::guarded([&] { p.edittdo_codigoExit(); });
    EXPECT_TRUE((*mensajes)->texts().isEmpty());
    ui::guarded([&] { p.btnBuscarClick(); });
    // A search with results moves to tab 1, the list; tab 2 holds the lines of the current request
    // and tab 0 the criteria.
    EXPECT_EQ(p.pcPrincipal->currentIndex(), 1);
    // The rejected request is left out.
    EXPECT_EQ(columna(p.sgTransacciones, 2), (QStringList{"1", "2"}));
    // Origin type and number share one column, and the net cost of 1234.5 is shown with separators
    // and two decimals.
    EXPECT_EQ(p.sgTransacciones->cells(4, 0), "RM   7");
    EXPECT_EQ(p.sgTransacciones->cells(7, 0), "1,234.50");
    p.pcPrincipal->setCurrentIndex(2);
    EXPECT_EQ(columna(p.sgDetalle, 2), (QStringList{"A1", "A2", "A3", "A4", "A5"}));
    p.pcPrincipal->setCurrentIndex(1);
    // Moving to the second row and entering tab 2 again must replace the five lines of request 1
    // with the two of request 2.
    p.sgTransacciones->setCurrentCell(1, 1);
    p.pcPrincipal->setCurrentIndex(2);
    EXPECT_EQ(columna(p.sgDetalle, 2), (QStringList{"A1", "A2"}));

    // Double-click opens the request read-only.
    TFormaDocumento* doc = p.abrirDocumentoActual();
    ASSERT_TRUE(doc);
    // The document is a window of its own, so it is registered for TearDown like those opened by
    // abrir.
    abiertas << doc;
    EXPECT_TRUE(doc->modoConsulta());
    EXPECT_EQ(doc->editNumero->text(), "2");
    EXPECT_FALSE(doc->btnGrabar->isVisible());

    // A bound that is no whole number stops the search before the query.
    p.edittri_codigod->setText("1.5");
    ui::guarded([&] { p.btnBuscarClick(); });
    EXPECT_EQ((*mensajes)->last(), "'1.5' no es un número válido.");
    // Nothing found: said, and the criteria shown again.
    p.edittri_codigod->setText("50");
    ui::guarded([&] { p.btnBuscarClick(); });
    EXPECT_EQ((*mensajes)->last(), "No se encontraron registros.");
    EXPECT_EQ(p.pcPrincipal->currentIndex(), 0);
    // An empty list row opens nothing.
    InicializarGrid(p.sgTransacciones, 0);
    p.sgTransacciones->setCurrentCell(0, 1);
    EXPECT_EQ(p.abrirDocumentoActual(), nullptr);
}

// Of five orders only 1 and 2 are listed: 3 and 4 are left out by their state and 5 by its
// location. Being authorised, as order 2 is, does not remove an order from the list.
TEST_P(ConsultasCompras, TheOrderInquiryListsPendingOrdersOfTheLocation)
{
    prueba::ordenCompra(c(), {.tri = 1, .lineas = {{.art = "A1"}, {.art = "A2"}, {.art = "A3"}}});
    prueba::ordenCompra(c(), {.tri = 2, .autorizada = "S"});
    prueba::ordenCompra(c(), {.tri = 3, .estado = "R"});
    prueba::ordenCompra(c(), {.tri = 4, .estado = "A"});
    prueba::ordenCompra(c(), {.tri = 5, .loc = "02"});
    auto& p = abrir<TFConOrdenesCompras>("TFConOrdenesCompras");
    ui::guarded([&] { p.btnBuscarClick(); });
    EXPECT_EQ(columna(p.sgTransacciones, 2), (QStringList{"1", "2"}));
    EXPECT_EQ(p.sgTransacciones->cells(6, 0), "FERRETERIA UNO");
    p.pcPrincipal->setCurrentIndex(2);
    EXPECT_EQ(columna(p.sgDetalle, 2), (QStringList{"A1", "A2", "A3"}));
    p.sgTransacciones->setCurrentCell(0, 1);
    TFormaDocumento* doc = p.abrirDocumentoActual();
    ASSERT_TRUE(doc);
    abiertas << doc;
    EXPECT_EQ(doc->objectName(), "FProOrdenesCompras");
    EXPECT_TRUE(doc->modoConsulta());
    EXPECT_EQ(doc->editNumero->text(), "1");
}

// Runs the report's query without printing, once per combination of state and receipt. The state
// applies to the order, the receipt to the line, so one order can be split between two selections.
TEST_P(ConsultasCompras, TheOrderReportSelectsByStateAndReceipt)
{
    prueba::ordenCompra(c(), {.tri = 1,
                              .lineas = {{.art = "A1", .cantidad = 10, .recibida = 4},
                                         {.art = "A2", .cantidad = 5, .recibida = 5}}});
    prueba::ordenCompra(c(), {.tri = 2, .autorizada = "S"});
    // Authorised and in state R at once: it must count as cancelled only, never as authorised.
    prueba::ordenCompra(c(), {.tri = 3, .estado = "R", .autorizada = "S"});
    prueba::ordenCompra(c(), {.tri = 4, .estado = "R"});
    using F = consultascompras::FiltroCompras;
    struct Caso {
        const char* nombre;
        F::Estado estado;
        F::Recepcion recepcion;
        QStringList lineas;  // number-article
    };
    // Order 1 has 10 - 4 = 6 units of A1 to come and 5 - 5 = 0 of A2, so its lines fall on
    // opposite sides of the receipt filter. Order 2 has nothing received and shows as still to
    // receive.
    const QList<Caso> casos = {
        {"all but cancelled", F::Todas, F::Cualquiera, {"1-A1", "1-A2", "2-A1"}},
        {"not authorised", F::Pendientes, F::Cualquiera, {"1-A1", "1-A2"}},
        {"authorised", F::Autorizadas, F::Cualquiera, {"2-A1"}},
        {"cancelled, authorised or not", F::Nulas, F::Cualquiera, {"3-A1", "4-A1"}},
        {"still to receive", F::Todas, F::PorRecibir, {"1-A1", "2-A1"}},
        {"received", F::Todas, F::Recibidas, {"1-A2"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        F f;
        f.estado = k.estado;
        f.recepcion = k.recepcion;
        QStringList lineas;
        const report::Data d = report::Data::fromSelect(consultascompras::ReporteOrdenes(c(), f)->consulta());
        for (int i = 0; i < d.rowCount(); ++i)
            lineas << QString::number(d.value(i, "tri_codigo").toLongLong()) + "-" +
                          d.value(i, "art_codigo").toString().trimmed();
        EXPECT_EQ(lineas, k.lineas);
    }
}

// Supplier S1 totals 2 x 100 + 1 x 50 = 250.00 and S2 totals 30.00; both layouts must print these
// figures, and the detailed one also the 200.00 of the A1 line.
TEST_P(ConsultasCompras, EachLayoutPrintsItsGroupsAndTotals)
{
    prueba::ordenCompra(c(), {.tri = 1,
                              .lineas = {{.art = "A1", .cantidad = 2, .costo = 100},
                                         {.art = "A2", .cantidad = 1, .costo = 50}}});
    prueba::ordenCompra(c(), {.tri = 2, .sup = "S2", .lineas = {{.art = "A3", .cantidad = 1, .costo = 30}}});
    solicitud(1, "P", 2);
    QStringList impreso;
    // Given to a screen as its presentar, this generates the PDF and keeps its texts, so a click
    // on print leaves something to compare.
    auto presentar = [&impreso](report::Report& r) {
        impreso = r.generate(report::Device::Pdf).texts(0);
    };

    auto& o = abrir<TFRepOrdenesCompras>("TFRepOrdenesCompras");
    EXPECT_EQ(o.editloc_codigo->text(), "01");
    o.presentar = presentar;
    o.edittri_fechad->setDate(QDate(2026, 3, 1));
    o.edittri_fechah->setDate(QDate(2026, 3, 31));
    struct Caso {
        const char* nombre;
        int formato;
        QStringList textos;
    };
    for (const Caso& k : QList<Caso>{
             {"summary", 0,
              {"Reporte de Ordenes de Compras (Resumen)", "Desde el: 01/03/2026  Hasta el: 31/03/2026",
               "TOTAL POR SUPLIDOR", "FERRETERIA UNO", "250.00", "30.00", "Nombre Suplidor"}},
             {"detail", 1,
              {"Reporte de Ordenes de Compras (Detallado)", "Desde el: 01/03/2026  Hasta el: 31/03/2026",
               "TOTAL", "Cant. Recibida", "ARTICULO A1", "200.00", "250.00", "30.00"}}}) {
        SCOPED_TRACE(k.nombre);
        o.setOpcion("rgFormato", k.formato);
        // Emptied before each print, so texts of the previous layout cannot satisfy this one if
        // nothing is printed.
        impreso.clear();
        ui::guarded([&] { o.btnImprimirClick(); });
        for (const QString& t : k.textos)
            EXPECT_TRUE(impreso.contains(t)) << t.toStdString() << "\n"
                                             << impreso.join(" | ").toStdString();
    }
    // Neither of the two orders matches this state, so the message takes the place of a report.
    o.setOpcion("rgEstado", 3);
    ui::guarded([&] { o.btnImprimirClick(); });
    EXPECT_EQ((*mensajes)->last(), "No se encontraron transacciones.");

    // The dates stay at the screen's defaults, which have to include today, the date solicitud
    // writes.
    auto& s = abrir<TFRepCotizacionesCompras>("TFRepCotizacionesCompras");
    s.presentar = presentar;
    for (const Caso& k : QList<Caso>{
             {"summary", 0, {"Reporte de Cotizaciones de Compras (Resumen)", "TOTAL", "FERRETERIA UNO"}},
             {"detail", 1, {"Reporte de Cotizaciones de Compras (Detallado)", "ARTICULO A2", "2.00"}}}) {
        SCOPED_TRACE(k.nombre);
        s.setOpcion("rgTipo", k.formato);
        impreso.clear();
        ui::guarded([&] { s.btnImprimirClick(); });
        for (const QString& t : k.textos)
            EXPECT_TRUE(impreso.contains(t)) << t.toStdString() << "\n"
                                             << impreso.join(" | ").toStdString();
    }
}

// What the order and quotation request reports print, pinned from the reports as they read
// before they named their columns: each layout, over lines of two suppliers and two orders, one
// partly received and one authorised.
TEST_P(ConsultasCompras, OrderAndQuotationReportsPrintAsPinned)
{
    // 1.5 x 333.33 is 499.995 and, in order 2, 7 x 58.7325 is 411.1275: amounts beyond two
    // decimals make the pinned output sensitive to rounding.
    prueba::ordenCompra(c(), {.tri = 1,
                              .lineas = {{.art = "A1", .cantidad = 3, .costo = 10.10, .itbis = 5.45,
                                          .recibida = 1},
                                         {.art = "A2", .cantidad = 1.5, .costo = 333.33}}});
    prueba::ordenCompra(c(), {.tri = 2, .sup = "S2", .autorizada = "S",
                              .lineas = {{.art = "A3", .cantidad = 7, .costo = 58.7325}}});
    solicitud(1, "P", 2);
    solicitud(2, "P", 1, "S2");
    // solicitud dates requests today; a fixed date keeps the printed output the same on whatever
    // day the test runs, and inside the March range chosen below.
    ejecutar("update cotizacion_compra set tri_fecha = :f", {{"f", QDate(2026, 3, 4)}});
    ejecutar("update articulos set art_referencia = 'REF-' || art_codigo");
    std::string huella;
    QString texto;
    const auto fijar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };

    auto& o = abrir<TFRepOrdenesCompras>("TFRepOrdenesCompras");
    o.presentar = fijar;
    o.edittri_fechad->setDate(QDate(2026, 3, 1));
    o.edittri_fechah->setDate(QDate(2026, 3, 31));
    auto& s = abrir<TFRepCotizacionesCompras>("TFRepCotizacionesCompras");
    s.presentar = fijar;
    s.edittri_fechad->setDate(QDate(2026, 3, 1));
    s.edittri_fechah->setDate(QDate(2026, 3, 31));
    struct Caso {
        // The common base class lets one loop set the option and print on either screen.
        TFRepCriterios* pantalla;
        const char* grupo;
        int opcion;
        const char* esperada;
    };
    // These values depend on the seeded rows, the dates and the layout together. An intended
    // change to any of them needs new values; the printed text in the failure message shows what
    // came out.
    const Caso casos[] = {{&o, "rgFormato", 0, "ab9fbc752065d7ca"},
                          {&o, "rgFormato", 1, "6ebe94e3cf417fec"},
                          {&s, "rgTipo", 0, "c6f635088e295746"},
                          {&s, "rgTipo", 1, "9d37d45c4f282c8c"}};
    for (const Caso& k : casos) {
        k.pantalla->setOpcion(k.grupo, k.opcion);
        huella.clear();
        ui::guarded([&] { k.pantalla->btnImprimirClick(); });
        EXPECT_EQ(huella, k.esperada) << k.grupo << k.opcion << ": " << texto.toStdString();
    }
}

}  // namespace
