/*
 * Drives the purchase return screens as real windows over a seeded test database: inquiry, report,
 * entry form and posting. The fixture sets the global session codes, builds a main window with an
 * MDI area and creates the document types, supplier and articles that the tests count on. A test
 * then seeds returns, creates a window by its class name, fills its fields and calls the handlers
 * a user would trigger. Refusals from handlers run inside ui::guarded are read back as the last
 * entry in mensajes. Other results are checked in grid cells, in table counts, or in reports
 * captured through a replaced display hook.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include "compras_prueba.h"
#include "core/screens/abrirformulario.h"
#include "core/screens/formadocumento.h"
#include "core/context/globals.h"
#include "core/menu/menu.h"
#include "core/screens/uformas.h"
#include "core/screens/ventanas.h"
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"
#include "purchasing/consultascompras.h"
#include "purchasing/posteocompras.h"
#include "purchasing/screens/ucondevolucionescompra.h"
#include "purchasing/screens/uproactualizacioncompras.h"
#include "purchasing/screens/uprodevolucioncompras.h"
#include "purchasing/reports/urepdevolucionescompra.h"
#include "support/fixture.h"
#include "support/informe.h"

namespace {

// Windows recorded in abiertas must be gone before the MDI area and main window that host them, so
// TearDown follows that order.
class DevolucionesPantallas : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        // The base fixture comes first because the seeding below already works through c().
        BaseDatos::SetUp();
        // These globals outlive a test, so they are set again for each one. The user code also
        // shows up in results: the return's printout is expected to contain ANA.
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_mon_codigo = "DOP";
        gs_usr_codigo = "ANA";
        gs_costo_utilizado = "P";
        gs_forma_activa.clear();
        // Has to precede any CrearVentana call, since the tests ask for windows by class name
        // only.
        registrarVentanas();
        principal = std::make_unique<QMainWindow>();
        // No delete is needed for this raw pointer: setCentralWidget gives the area to the main
        // window, which destroys it in principal.reset().
        auto* area = new QMdiArea;
        principal->setCentralWidget(area);
        principal->resize(1200, 800);
        principal->show();
        EstablecerAreaMDI(area);
        // CO is the purchase type and DC the return type. The inquiry test depends on CO being
        // refused as a return.
        prueba::tipoDocumento(c(), {.tdo = "CO", .tipo = "CO", .afectaCxp = "S"});
        prueba::tipoDocumento(c(), {.tdo = "DC", .tipo = "DC", .entradaSalida = "S",
                                    .afectaCxp = "S", .debitoCredito = "C"});
        prueba::suplidor(c(), "S1", "FERRETERIA UNO");
        // Each article starts with 50 units in warehouse 01 and a box unit, CAJ, of 12. The
        // posting test derives its final stock from these two numbers.
        for (const char* art : {"A1", "A2", "A3", "A4"})
            prueba::articulo(c(), {.art = art, .descripcion = QString("ARTICULO ") + art,
                                   .existencias = {{"01", 50}}, .costo = 100,
                                   .conversiones = {{"CAJ", 12}}});
    }
    void TearDown() override
    {
        // A QPointer turns null when its widget is destroyed, so windows already deleted during
        // the test are skipped.
        for (QPointer<QWidget> w : abiertas)
            if (w) w->close();
        // No event loop runs here, so deletions queued by closing the windows are forced now,
        // while the MDI area still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EstablecerAreaMDI(nullptr);
        principal.reset();
        // Second pass for deletions queued while the main window was being destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        gs_usr_codigo.clear();
        BaseDatos::TearDown();
    }
    // Opens a screen as the user would see it and records it for TearDown. The events are
    // processed before returning, so the effects of showing and activating the window are in place
    // when the test touches its fields.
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
    // Includes blank rows, so comparing the result with an exact list also checks the number of
    // rows.
    static QStringList columna(const ui::StringGrid* g, int col)
    {
        QStringList v;
        for (int r = 0; r < g->rowCount(); ++r) v << g->cells(col, r);
        return v;
    }
    // Creates return n with lines A1, A2 and so on up to lineas. Keep lineas at 4 or less, because
    // SetUp creates only four articles.
    void devolucion(qint64 n, const QString& estado, int lineas, double neto = 100,
                    const QString& mon = "DOP", double tasa = 1)
    {
        QList<prueba::LineaInventario> l;
        for (int i = 1; i <= lineas; ++i) l << prueba::LineaInventario{.art = "A" + QString::number(i)};
        prueba::devolucionPendiente(c(), {.tri = n, .neto = neto, .lineas = l, .mon = mon, .tasa = tasa});
        // Dates the return today, which is the range the report uses when no dates are typed, and
        // makes the gross cost equal to the net.
        ejecutar("update transacciones_inv set tri_estado = :e, tri_fecha = :f,"
                 " tri_costo_bruto = :n where tdo_codigo = 'DC' and tri_codigo = :t",
                 {{"e", estado}, {"f", QDate::currentDate()}, {"n", neto}, {"t", n}});
    }
    QList<QPointer<QWidget>> abiertas;
    std::unique_ptr<QMainWindow> principal;
};
QUIMBO_EN_MOTORES(DevolucionesPantallas);

TEST_P(DevolucionesPantallas, EveryScreenOpensFromItsMenuItem)
{
    const QList<QPair<QString, QString>> pantallas = {
        {"TfConDevolucionesCompra", "Consulta Devoluciones de Compras."},
        {"TFRepDevolucionesCompra", "Reporte Devoluciones de Compras"},
        {"TFproActualizacionDevolucionesCompras", "Actualización Devoluciones de Compras"},
        {"TFProdevolucioncompras", "Devoluciones de Compras"}};
    QStringList enMenu;
    // Menu entries without a window class are left out before their class text is read.
    for (const menu::Item& i : menu::Items())
        if (i.clase) enMenu << i.claseTexto();
    for (const auto& [clase, titulo] : pantallas) {
        SCOPED_TRACE(clase.toStdString());
        EXPECT_TRUE(enMenu.contains(clase));
        // These windows bypass abrir and are not in abiertas, so each is closed and destroyed
        // inside the loop before the next one is created.
        QPointer<ui::ChildWindow> w = CrearVentana(clase);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), titulo);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_P(DevolucionesPantallas, TheInquiryListsEachReturnOnceAndOpensItReadOnly)
{
    // Four lines on one return would reveal a query that repeats the header for each detail line.
    // Return 3, in state R, must stay out of the default search.
    devolucion(1, "P", 4);
    devolucion(2, "A", 1);
    devolucion(3, "R", 1);
    auto& p = abrir<TfConDevolucionesCompra>("TfConDevolucionesCompra");
    // A purchase type is refused on leaving the field, before any search is made.
    p.edittdo_codigo->setText("CO");
    ui::guarded([&] { p.edittdo_codigoExit(); });
    EXPECT_EQ((*mensajes)->last(), consultascompras::kTipoNoEsDevolucionCompra);
    p.edittdo_codigo->setText("DC");
    ui::guarded([&] { p.btnBuscarClick(); });
    // cells takes the column first and then the row: column 2 holds the return number, and the
    // checks below read columns 6 and 7 of row 0.
    EXPECT_EQ(columna(p.sgTransacciones, 2), (QStringList{"1", "2"}));
    EXPECT_EQ(p.sgTransacciones->cells(6, 0), "FERRETERIA UNO");
    EXPECT_EQ(p.sgTransacciones->cells(7, 0), "100.00");
    // setCurrentCell takes the row first, the reverse of cells. Row 0 is return 1, whose four
    // articles fill the detail grid once the list's exit handler runs.
    p.sgTransacciones->setCurrentCell(0, 1);
    p.sgTransaccionesExit();
    EXPECT_EQ(columna(p.sgDetalle, 2), (QStringList{"A1", "A2", "A3", "A4"}));

    p.edittri_codigod->setText("x");
    ui::guarded([&] { p.btnBuscarClick(); });
    EXPECT_EQ((*mensajes)->last(), "'x' no es un número válido.");
    // The bad bound is removed and the search repeated so that row 1 is return 2 again for the
    // next step.
    p.edittri_codigod->clear();
    ui::guarded([&] { p.btnBuscarClick(); });

    // Opened from the list, the return shows its own date and cannot be saved, only printed.
    p.sgTransacciones->setCurrentCell(1, 1);
    // The inquiry creates this window itself, so the test has to do what abrir does: record it for
    // closing, activate it and process its events.
    TFormaDocumento* doc = p.abrirDocumentoActual();
    ASSERT_TRUE(doc);
    abiertas << doc;
    auto* d = qobject_cast<TFProdevolucioncompras*>(doc);
    ASSERT_TRUE(d);
    QApplication::setActiveWindow(d);
    QApplication::processEvents();
    EXPECT_TRUE(d->modoConsulta());
    EXPECT_EQ(d->edittri_codigo->text(), "2");
    EXPECT_FALSE(d->btnGrabar->isVisible());
    EXPECT_TRUE(d->btnImprimir->isVisible());
    EXPECT_EQ(d->edittri_fecha->date(), QDate::currentDate());
}

TEST_P(DevolucionesPantallas, TheReportConvertsToTheBaseCurrencyUnlessOneIsTyped)
{
    // Return 1 is worth 100 USD at a rate of 58, so it must print as 5,800.00 in the base
    // currency. Return 2 is rejected and worth 40.00 in DOP.
    devolucion(1, "A", 1, 100, "USD", 58);
    devolucion(2, "R", 2, 40);
    // Moves the line of return 1 out of warehouse 01. The first case still types 01 and expects
    // 5,800.00, which shows that the summary ignores the warehouse.
    ejecutar("update transacciones_inv_detalle set alm_codigo = '07' where tri_codigo = 1");
    QStringList impreso;
    auto& r = abrir<TFRepDevolucionesCompra>("TFRepDevolucionesCompra");
    // The location starts blank even though the session's gs_loc_codigo is 01.
    EXPECT_EQ(r.editloc_codigo->text(), "");
    // Replaces the display step: the report is generated as PDF and the texts of its first page
    // are kept for the checks.
    r.presentar = [&impreso](report::Report& rep) {
        impreso = rep.generate(report::Device::Pdf).texts(0);
    };
    const QString hoy = QDate::currentDate().toString("dd/MM/yyyy");
    // estado and tipo are option indexes for rgEstado and rgTipo. State 0 prints as all
    // transactions yet leaves out the rejected 40.00, state 3 selects the rejected ones, and tipo
    // 1 is the detailed layout.
    struct Caso {
        const char* nombre;
        QString moneda;
        int estado;
        int tipo;
        QString almacen;
        QStringList esperado;
        QStringList ausente;
    };
    for (const Caso& k : QList<Caso>{
             {"base", "", 0, 0, "01",
              {"Reporte de Devoluciones de Compras", "Todas las Transacciones", "5,800.00",
               "Total Devoluciones Compras", "Desde el: " + hoy + " Hasta el: " + hoy},
              {"40.00"}},
             {"moneda", "USD", 0, 0, "", {"100.00"}, {"5,800.00"}},
             {"rechazadas", "", 3, 0, "", {"Transacciones Rechazadas", "40.00"}, {"5,800.00"}},
             {"detallado", "", 0, 1, "", {"Reporte de Transaccines (Detallado)", "ARTICULO A1"}, {}}}) {
        SCOPED_TRACE(k.nombre);
        r.editmon_codigo->setText(k.moneda);
        r.editalm_codigo->setText(k.almacen);
        r.setOpcion("rgEstado", k.estado);
        r.setOpcion("rgTipo", k.tipo);
        // Cleared so that a print that is refused cannot pass on the texts of the previous case.
        impreso.clear();
        ui::guarded([&] { r.btnImprimirClick(); });
        // contains on a string list matches a whole entry, so 100.00 is not satisfied by a longer
        // amount that ends the same way.
        for (const QString& t : k.esperado)
            EXPECT_TRUE(impreso.contains(t)) << t.toStdString() << "\n"
                                             << impreso.join(" | ").toStdString();
        for (const QString& t : k.ausente) EXPECT_FALSE(impreso.contains(t)) << t.toStdString();
    }
    // Warehouse and article filter only the detailed layout.
    r.editalm_codigo->setText("01");
    // The detailed layout is still selected from the last case. Return 1 now has its line in
    // warehouse 07 and return 2 is rejected, so nothing is left to print.
    ui::guarded([&] { r.btnImprimirClick(); });
    EXPECT_EQ((*mensajes)->last(), "No se encontraron transacciones.");
    // An impossible date must be reported as such and not end in the same empty result; the
    // warehouse filter is still in place, so only the message tells them apart.
    r.edittri_fechad->setText("99/99/2026");
    ui::guarded([&] { r.btnImprimirClick(); });
    EXPECT_NE((*mensajes)->last(), "No se encontraron transacciones.");
}

TEST_P(DevolucionesPantallas, TheReturnKeepsThePurchaseUnitAndPrintsOnHalfLetter)
{
    // Two boxes of A1 and three units of A2. A2 names no unit here and is expected as UND further
    // down.
    prueba::compraActualizada(c(), {.tri = 1, .cuotas = {500},
                                    .lineas = {{.art = "A1", .cantidad = 2, .costo = 120, .unm = "CAJ"},
                                               {.art = "A2", .cantidad = 3, .costo = 10}}});
    auto& p = abrir<TFProdevolucioncompras>("TFProdevolucioncompras");
    // The return's own fields are asked for first.
    ui::guarded([&] { p.btnGrabarClick(); });
    EXPECT_EQ((*mensajes)->last(), "Debe especificar un tipo de documento");
    p.editTdo_codigo->setText("DC");
    ui::guarded([&] { p.btnGrabarClick(); });
    EXPECT_EQ((*mensajes)->last(), "Debe especificar un almacen");
    p.editalm_codigo->setText("01");
    ui::guarded([&] { p.btnGrabarClick(); });
    EXPECT_EQ((*mensajes)->last(), kFaltaTipoCompraDevolucion);

    p.edittdo_codigo_orden->setText("CO");
    // Leaving the type and then the number brings the purchase into the grid: A1 in row 0 and A2
    // in row 1, so row 2 is the first free one.
    ui::guarded([&] { p.edittdo_codigo_ordenExit(); });
    p.editord_codigo->setText("1");
    ui::guarded([&] { p.editord_codigoExit(); });
    EXPECT_EQ(p.sgDetalle->cells(TFProdevolucioncompras::cUnidad, 0), "CAJ");
    // A typed line gives back its article's purchase line, in that line's unit; an article the
    // purchase lacks is refused naming it.
    EXPECT_FALSE(p.sgDetalle->enterText(TFProdevolucioncompras::cProducto, 2, "A3"));
    EXPECT_EQ((*mensajes)->last(), "Línea 3: El artículo A3 no está en la compra CO-1.");
    ASSERT_TRUE(p.sgDetalle->enterText(TFProdevolucioncompras::cCantidad, 1, "2"));
    ASSERT_TRUE(p.sgDetalle->enterText(TFProdevolucioncompras::cProducto, 2, "A2"));
    ASSERT_TRUE(p.sgDetalle->enterText(TFProdevolucioncompras::cCantidad, 2, "1"));
    ASSERT_TRUE(p.sgDetalle->enterText(TFProdevolucioncompras::cCosto, 2, "5"));
    EXPECT_EQ(p.sgDetalle->cells(TFProdevolucioncompras::cUnidad, 2), "UND");
    EXPECT_EQ(p.sgDetalle->cells(TFProdevolucioncompras::cItemCompra, 2), "2");
    ui::guarded([&] { p.btnGrabarClick(); });
    // A successful save puts the new number in the field. On failure the last message is printed,
    // since it holds the reason for the refusal.
    ASSERT_EQ(p.edittri_codigo->text(), "1") << (*mensajes)->last().toStdString();
    // Lines are stored with the grid row plus one as dti_item, so row 0 is item 1 and the typed
    // row 2 is item 3, each keeping its purchase unit.
    EXPECT_EQ(contar("transacciones_inv_detalle",
                     "tdo_codigo = 'DC' and dti_item = 1 and unm_codigo = 'CAJ'"), 1);
    EXPECT_EQ(contar("transacciones_inv_detalle",
                     "tdo_codigo = 'DC' and dti_item = 3 and unm_codigo = 'UND'"), 1);

    // A saved return keeps its date when the window is activated again.
    ejecutar("update transacciones_inv set tri_fecha = :f where tdo_codigo = 'DC'",
             {{"f", QDate(2026, 3, 10)}});
    // The date was changed directly in the table, so leaving the number field has to reload it,
    // and the activation that follows must not replace it with another.
    ui::guarded([&] { p.edittri_codigoExit(); });
    Q_EMIT p.activated();
    EXPECT_EQ(p.edittri_fecha->date(), QDate(2026, 3, 10));

    // The printout: half letter, its bands, the working user under "Realizado Por".
    std::unique_ptr<report::Document> doc;
    // The hook is shared by every window of the class, not held by this one. The original is kept
    // to be put back, because the replacement refers to the local doc.
    const auto mostrar = TFProdevolucioncompras::mostrarReporte();
    TFProdevolucioncompras::mostrarReporte() = [&doc](report::Report& r, QWidget*) {
        doc = std::make_unique<report::Document>(r.generate(report::Device::Pdf));
    };
    p.btnImprimirClick();
    ASSERT_TRUE(doc);
    // Sizes are in millimetres: 139.7 is 5.5 inches and 215.9 is 8.5 inches.
    EXPECT_NEAR(doc->pageSize.height(), 139.7, 0.1);
    EXPECT_NEAR(doc->pageSize.width(), 215.9, 0.1);
    const QStringList t = doc->texts(0);
    for (const QString& s : {QString("TIPO DC"), QString("Numero:"), QString("Suplidor"),
                             QString("FERRETERIA UNO"), QString("Referencia"), QString("Producto"),
                             QString("ARTICULO A1"), QString("SubTotal"), QString("Total"),
                             QString("Realizado Por"), QString("Autorizado Por"), QString("ANA")})
        EXPECT_TRUE(t.contains(s)) << s.toStdString() << "\n" << t.join(" | ").toStdString();
    TFProdevolucioncompras::mostrarReporte() = mostrar;
    p.edittri_codigo->clear();
    ui::guarded([&] { p.btnImprimirClick(); });
    EXPECT_EQ((*mensajes)->last(), "Debe especificar un número de transacción.");
    // Only return 1 was saved, so number 9 is well formed but does not exist.
    p.edittri_codigo->setText("9");
    ui::guarded([&] { p.btnImprimirClick(); });
    EXPECT_EQ((*mensajes)->last(), "Transacción no encontrada.");

    // Posted through its screen, the boxes leave the warehouse as base units: 50 - 24.
    gs_forma_activa.clear();
    auto& a = abrir<TFproActualizacionDevolucionesCompras>("TFproActualizacionDevolucionesCompras");
    // The name was cleared before opening, so this value comes from the new window. It is the
    // class name without its leading T.
    EXPECT_EQ(gs_forma_activa, "FproActualizacionDevolucionesCompras");
    ui::guarded([&] { a.btnBuscarClick(); });
    // The # in column 0 marks the first listed return as chosen for posting.
    a.sgTransacciones->setCells(0, 0, "#");
    (*mensajes)->clear();
    (*mensajes)->setFallback(true);
    a.btnActualizar->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso Terminado Satisfactoriamente.");
    // The two boxes of A1 are 2 x 12 = 24 units, which leaves 26 of the initial 50.
    EXPECT_EQ(contar("articulos_almacen", "art_codigo = 'A1' and ara_existencia = 26"), 1);
}

// What the returns report prints, pinned from the report as it read before it named its
// columns: summed in the base currency and in one currency, for one type, and line by line.
TEST_P(DevolucionesPantallas, TheReturnsReportPrintsAsPinned)
{
    // Amounts and rate with many decimals make the rounding visible: 333.33 x 58.7325 is
    // 19,577.304225 before rounding.
    prueba::devolucionPendiente(c(), {.tri = 1, .neto = 333.33, .itbis = 50.85,
                                      .lineas = {{.art = "A1", .cantidad = 3, .costo = 10.10},
                                                 {.art = "A2", .cantidad = 1.5, .costo = 201.97}},
                                      .mon = "USD", .tasa = 58.7325});
    prueba::devolucionPendiente(c(), {.tri = 2, .neto = 1000, .lineas = {{.art = "A3", .cantidad = 3,
                                                                         .costo = 333.33}},
                                      .mon = "DOP", .tasa = 1});
    // Gives the gross, tax and discount figures values that differ from each other; for return 1
    // the gross becomes 333.33 - 50.85 = 282.48.
    ejecutar("update transacciones_inv set tri_costo_bruto = tri_costo_neto - tri_total_itbis,"
             " tri_total_descuento = 1.01 where tdo_codigo = 'DC'");
    // Puts the two returns in different states, so the case that picks a state has something to
    // tell apart.
    ejecutar("update transacciones_inv set tri_estado = 'A' where tdo_codigo = 'DC' and tri_codigo = 2");
    std::string huella;
    QString texto;
    auto& r = abrir<TFRepDevolucionesCompra>("TFRepDevolucionesCompra");
    // Both results are kept: huella is what gets compared, while texto only appears in the failure
    // message to show what was printed.
    r.presentar = [&](report::Report& rep) { std::tie(huella, texto) = prueba::huellaPdf(rep); };
    // A fixed range keeps the printed dates from following the clock, which would change the
    // pinned results.
    r.edittri_fechad->setDate(QDate(2026, 3, 1));
    r.edittri_fechah->setDate(QDate(2026, 3, 31));
    struct Caso {
        QString moneda, tipo;
        int estado, detallado;
        const char* esperada;
    };
    // Each value belongs to one combination of filters. A deliberate change to the printout means
    // pinning again the cases it affects.
    const Caso casos[] = {{"", "", 0, 0, "692137bcc0cbd1f3"},
                          {"USD", "", 0, 0, "646999577d8c01b1"},
                          {"", "DC", 2, 0, "9202df10b0e506d3"},
                          {"", "", 0, 1, "7010191849b943c6"}};
    for (const Caso& k : casos) {
        r.editmon_codigo->setText(k.moneda);
        r.edittdo_codigo->setText(k.tipo);
        r.setOpcion("rgEstado", k.estado);
        r.setOpcion("rgTipo", k.detallado);
        // Emptied so that a refused print fails the comparison and does not reuse the value of the
        // previous case.
        huella.clear();
        ui::guarded([&] { r.btnImprimirClick(); });
        EXPECT_EQ(huella, k.esperada) << k.moneda.toStdString() << k.tipo.toStdString() << k.estado
                                      << k.detallado << ": " << texto.toStdString();
    }
}

}  // namespace
