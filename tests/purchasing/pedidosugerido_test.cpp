/*
 * Checks the suggested purchase order in three steps: the arithmetic on a bare row, the figures
 * gathered from sales, purchases, orders and stock, and the screen that shows them and passes them
 * on to the order screen. The database tests share one set of rows, built in SetUp with quantities
 * chosen so that a document wrongly counted or left out changes the totals. The screen test needs
 * the main window's MDI area in place before it opens a form, and TearDown takes both apart in
 * reverse.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QLineEdit>
#include <QPointer>

#include "core/screens/abrirformulario.h"
#include "core/context/globals.h"
#include "core/menu/menu.h"
#include "core/screens/ventanas.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"
#include "purchasing/pedidosugerido_reglas.h"
#include "purchasing/screens/upedidosugerido.h"
#include "purchasing/screens/uproordenescompra.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

using pedido::CriterioPedido;
using pedido::FilaPedido;

// Daily sale is units sold over days, coverage is stock over daily sale, and the suggestion is
// daily sale times days wanted, less stock. In the first case 60 / 30 = 2, 10 / 2 = 5 and 2 * 45 -
// 10 = 80. With 500 in stock the result would be 90 - 500, and 0 is expected instead of a negative
// order. Without sales there is nothing to divide by: coverage is then 30 if there is stock and 0
// if there is none.
TEST(PedidoSugerido, TheSuggestionCoversTheDaysWanted)
{
    struct Caso {
        const char* nombre;
        int considerados;
        QDate inicio, fin;
        double vendidas, existencia, deseados;
        double diaria, cobertura, sugerida;
    };
    const QDate d(2026, 3, 1);
    const QList<Caso> casos = {
        {"30 days, 60 sold, 10 in stock, 45 wanted", 30, {}, {}, 60, 10, 45, 2, 5, 80},
        {"no sales with stock", 30, {}, {}, 0, 10, 45, 0, 30, 0},
        {"no sales, no stock", 30, {}, {}, 0, 0, 45, 0, 0, 0},
        {"stock above the coverage", 30, {}, {}, 60, 500, 45, 2, 250, 0},
        {"no days wanted", 30, {}, {}, 60, 10, 0, 2, 5, 0},
        // A period of its own: the sale is daily over its 10 days, whatever is considered.
        {"10-day period, 20 sold", 30, d, d.addDays(9), 20, 4, 5, 2, 2, 6},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        CriterioPedido c;
        c.diasConsiderados = k.considerados;
        c.diasDeseados = k.deseados;
        // Null dates leave the period to the days considered. When given, both ends count: March 1
        // to 10 is 10 days, so 20 sold is 2 a day, and 2 * 5 - 4 = 6.
        c.inicio = k.inicio;
        c.fin = k.fin;
        FilaPedido f;
        f.vendidas = k.vendidas;
        f.existencia = k.existencia;
        pedido::CalcularSugerencia(f, c);
        EXPECT_DOUBLE_EQ(f.venta_diaria, k.diaria);
        EXPECT_DOUBLE_EQ(f.dias_cobertura, k.cobertura);
        EXPECT_DOUBLE_EQ(f.cantidad_sugerida, k.sugerida);
    }
}

class PedidoSugeridoDatos : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_mon_codigo = "RD$";
        gr_cia_itbis = 18;
        registrarVentanas();
        // The main window's area, where documents open from these screens go.
        principal = std::make_unique<QMainWindow>();
        // The main window owns the area once it is the central widget, so nothing here deletes it.
        auto* area = new QMdiArea;
        principal->setCentralWidget(area);
        principal->resize(1200, 800);
        principal->show();
        EstablecerAreaMDI(area);
        prueba::almacen(c(), "02");
        prueba::localidad(c(), "02");
        prueba::tipoDocumento(c(), {.tdo = "CO", .tipo = "CO"});
        prueba::tipoDocumento(c(), {.tdo = "OC", .tipo = "OC"});
        prueba::tipoDocumento(c(), {.tdo = "FT", .tipo = "FT", .entradaSalida = "S"});
        prueba::suplidor(c(), "S1");
        prueba::suplidor(c(), "S2");
        // The 30 days set here are what the screen must show when it opens and what it falls back
        // to when 0 is typed.
        ejecutar("update parametros_inv set par_tdo_orden_compra = 'OC', dia_pedido_sugerido = 30"
                 " where cia_codigo = '01'");
        // A1 has 6 in warehouse 01 and 4 in 02, so its stock reads 6 or 10 depending on whether
        // the criteria name a warehouse.
        prueba::articulo(c(), {.art = "A1", .descripcion = "CLAVO",
                               .existencias = {{"01", 6}, {"02", 4}}, .costo = 12});
        prueba::articulo(c(), {.art = "A2", .descripcion = "TORNILLO",
                               .existencias = {{"01", 100}}, .costo = 3});
        // A3 has a stock row only in warehouse 02, with zero: it is missing from the list for
        // warehouse 01 but appears, all in zeros, when no warehouse is named.
        prueba::articulo(c(), {.art = "A3", .descripcion = "TUERCA", .existencias = {{"02", 0}}});
        ejecutar("update articulos set sup_codigo = 'S1' where art_codigo in ('A1', 'A2')");
        ejecutar("update articulos set sup_codigo = 'S2' where art_codigo = 'A3'");
        ejecutar(
            "insert into almacen_localidad (cia_codigo, alm_codigo, loc_codigo) "
            "select '01', '01', '01' where not exists (select 1 from almacen_localidad "
            "where cia_codigo = '01' and alm_codigo = '01' and loc_codigo = '01')");
        // Dates hang from today because the days considered are counted back from the current
        // date; fixed dates would drop out of the 30 days as time passes.
        const QDate hoy = QDate::currentDate();
        // Sales of A1: 60 within the 30 days (40 from warehouse 02), one outside, one pending,
        // one of the other location.
        venta(1, "01", hoy.addDays(-2), "A", {{"A1", "01", 20}, {"A2", "01", 3}});
        venta(2, "01", hoy.addDays(-10), "A", {{"A1", "02", 40}});
        venta(3, "01", hoy.addDays(-40), "A", {{"A1", "01", 500}});
        venta(4, "01", hoy.addDays(-1), "P", {{"A1", "01", 700}});
        venta(5, "02", hoy.addDays(-1), "A", {{"A1", "01", 900}});
        // Purchases of A1: 7 into warehouse 01 and 9 into 02, posted; one pending.
        compra(1, "01", hoy.addDays(-3), "A", "S1", 7);
        compra(2, "02", hoy.addDays(-3), "A", "S1", 9);
        compra(3, "01", hoy.addDays(-3), "P", "S1", 11);
        // An order still waiting for 6 of A1.
        prueba::ordenCompra(c(), {.tri = 1, .lineas = {{.art = "A1", .cantidad = 10, .recibida = 4}}});
    }
    void TearDown() override
    {
        // Windows already destroyed have become null in the list and are skipped.
        for (QPointer<QWidget> w : abiertas)
            if (w) w->close();
        // The closed windows are destroyed while the area they sit in still exists; the area is
        // then unset before the main window deletes it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EstablecerAreaMDI(nullptr);
        principal.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // This is a global, so the 18 set for these tests would otherwise carry over to whatever
        // runs next in the process.
        gr_cia_itbis = 0;
        BaseDatos::TearDown();
    }
    struct Linea {
        QString art, alm;
        double cantidad;
    };
    // Writes the invoice straight into its tables, without posting it, so the stock given in SetUp
    // is not reduced by these sales. Lines are numbered from 1 in the order given.
    void venta(qint64 numero, const QString& loc, const QDate& fecha, const QString& estado,
               const QList<Linea>& lineas)
    {
        prueba::insertarFila(c(), "facturas",
                             {{"cia_codigo", "01"}, {"loc_codigo", loc}, {"tdo_codigo", "FT"},
                              {"fac_codigo", numero}, {"fac_fecha", fecha}, {"fac_estado", estado}});
        int i = 0;
        for (const Linea& l : lineas)
            prueba::insertarFila(c(), "facturas_detalle",
                                 {{"cia_codigo", "01"}, {"loc_codigo", loc}, {"tdo_codigo", "FT"},
                                  {"fac_codigo", numero}, {"dfa_item", ++i},
                                  {"alm_codigo", l.alm}, {"tpi_codigo", "01"},
                                  {"art_codigo", l.art}, {"dfa_cantidad", l.cantidad}});
    }
    // The cost is fixed at 10, unlike A1's own cost of 12, which lets the screen test tell which
    // of the two reaches the order.
    void compra(qint64 numero, const QString& alm, const QDate& fecha, const QString& estado,
                const QString& sup, double cantidad)
    {
        prueba::documentoInventario(
            c(), {.tdo = "CO", .tri = numero, .estado = estado, .alm = alm,
                  .lineas = {{.art = "A1", .cantidad = cantidad, .costo = 10}},
                  .encabezado = {{"tri_fecha", fecha}, {"sup_codigo", sup}}});
    }
    // Puts a row into one string so that a whole list is compared at once and a failure shows
    // every figure. Numbers print without trailing zeros: 2 gives dia2 and a tenth gives dia0.1.
    static QString cifras(const FilaPedido& f)
    {
        return QString("%1 ex%2 ord%3 com%4 ven%5 dia%6 cob%7 sug%8")
            .arg(f.art_codigo)
            .arg(f.existencia)
            .arg(f.ordenadas)
            .arg(f.compradas)
            .arg(f.vendidas)
            .arg(f.venta_diaria)
            .arg(f.dias_cobertura)
            .arg(f.cantidad_sugerida);
    }
    // Each test adds a window here as soon as it has it, so that TearDown closes it even when an
    // ASSERT ends the test early.
    QList<QPointer<QWidget>> abiertas;
    std::unique_ptr<QMainWindow> principal;
};
QUIMBO_EN_MOTORES(PedidoSugeridoDatos);

TEST_P(PedidoSugeridoDatos, FiguresFollowTheCriteriaAndEqualThoseOfEachArticleAlone)
{
    struct Caso {
        const char* nombre;
        CriterioPedido k;
        QStringList esperado;
    };
    // Sets the two day counts shared by the cases, so each case names only its filters; a code
    // left empty does not filter.
    auto criterio = [](CriterioPedido k) {
        k.diasConsiderados = 30;
        k.diasDeseados = 45;
        return k;
    };
    // For A1 in warehouse 01, 60 / 30 = 2 a day, 6 / 2 = 3 days of coverage and 2 * 45 - 6 = 84.
    // The 6 on order and the 7 purchased are shown but not subtracted. With no filter the other
    // location's 900 join in: 960 / 30 = 32 a day, 10 / 32 = 0.3125 and 32 * 45 - 10 = 1430. A2
    // sells 0.1 a day, so 100 in stock covers 1000 days and nothing is suggested.
    const QList<Caso> casos = {
        // A sale from another warehouse counts; a purchase into another warehouse does not.
        {"warehouse 01, location 01",
         criterio({.alm_codigo = "01", .loc_codigo = "01"}),
         {"A1 ex6 ord6 com7 ven60 dia2 cob3 sug84", "A2 ex100 ord0 com0 ven3 dia0.1 cob1000 sug0"}},
        {"every warehouse, every location",
         criterio({}),
         {"A1 ex10 ord6 com16 ven960 dia32 cob0.3125 sug1430",
          "A2 ex100 ord0 com0 ven3 dia0.1 cob1000 sug0", "A3 ex0 ord0 com0 ven0 dia0 cob0 sug0"}},
        {"supplier S2", criterio({.sup_codigo = "S2"}), {"A3 ex0 ord0 com0 ven0 dia0 cob0 sug0"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        QStringList todas;
        for (const FilaPedido& f : pedido::GenerarPedidoSugerido(c(), k.k)) todas << cifras(f);
        EXPECT_EQ(todas, k.esperado);
        // One article at a time gives the same figures as the whole selection.
        QStringList unaPorUna;
        for (const FilaPedido& f : pedido::GenerarPedidoSugerido(c(), k.k)) {
            // Only the article is added to the case's criteria; warehouse, location and supplier
            // still apply.
            CriterioPedido solo = k.k;
            solo.art_codigo = f.art_codigo;
            for (const FilaPedido& g : pedido::GenerarPedidoSugerido(c(), solo)) unaPorUna << cifras(g);
        }
        // The single results are joined in the order of the full list, so an article lost,
        // repeated or given other figures breaks the match.
        EXPECT_EQ(unaPorUna, todas);
    }
}

TEST_P(PedidoSugeridoDatos, TheScreenShowsTheSuggestionAndTurnsItIntoAnOrder)
{
    // Stays false if the class is not in the menu, and also if it is there under another title.
    bool enMenu = false;
    for (const menu::Item& i : menu::Items())
        if (i.clase && QString::fromLatin1(i.clase) == "Tfpedidosugerido")
            enMenu = i.tituloTexto() == "Pedido Sugerido";
    EXPECT_TRUE(enMenu);
    auto* p = qobject_cast<Tfpedidosugerido*>(CrearVentana("Tfpedidosugerido"));
    ASSERT_TRUE(p);
    abiertas << p;
    p->show();
    QApplication::setActiveWindow(p);
    QApplication::processEvents();
    EXPECT_EQ(p->editdiaantiguedad->text(), "30");
    EXPECT_EQ(p->editfecha->date(), QDate::currentDate().addDays(-30));
    p->editdiaantiguedad->setText("0");
    // The exit handler is called directly, so the test does not depend on focus really moving
    // between fields.
    ui::guarded([&] { p->editdiaantiguedadExit(); });
    EXPECT_EQ(p->editdiaantiguedad->text(), "30");

    // A start date without a valid end computes nothing.
    p->editfechainicio->setDate(QDate::currentDate().addDays(-9));
    ui::guarded([&] { p->btnGenerarSugeridoClick(); });
    EXPECT_EQ((*mensajes)->last(), "Fecha no válida.");
    // The null date removes the period, so the next run goes back to the 30 days considered and
    // its figures can match those of the data test.
    p->editfechainicio->setDate(QDate());

    p->editsup_codigo->setText("S1");
    p->editalm_codigo->setText("01");
    p->editloc_codigo->setText("01");
    p->editdiasProyectados->setText("45");
    (*mensajes)->answer(true);
    ui::guarded([&] { p->btnGenerarSugeridoClick(); });
    // One row more than the two articles of S1.
    ASSERT_EQ(p->sgDetalle->rowCount(), 3);
    // Row 0 is A1 with the same criteria as the first data case, now as the grid formats it: 2 a
    // day becomes 2.00 and coverage loses its decimals.
    EXPECT_EQ(p->sgDetalle->cells(Tfpedidosugerido::cVentaDiaria, 0), "2.00");
    EXPECT_EQ(p->sgDetalle->cells(Tfpedidosugerido::cCobertura, 0), "3");
    EXPECT_EQ(p->sgDetalle->cells(Tfpedidosugerido::cSugerida, 0), "84");
    // Mind the argument order: item() takes the row first, while cells() takes the column first.
    // A1 has 6 units on order.
    EXPECT_EQ(p->sgDetalle->item(0, Tfpedidosugerido::cOrdenadas)->background().color(),
              QColor(Qt::yellow));
    EXPECT_EQ(p->sgDetalle->item(1, Tfpedidosugerido::cCobertura)->background().color(),
              QColor(Qt::green));
    // The suggestion typed over is the quantity ordered; a row with none is left out.
    ASSERT_TRUE(p->sgDetalle->enterText(Tfpedidosugerido::cSugerida, 0, "25"));
    (*mensajes)->answer(true);
    (*mensajes)->answer(true);  // the order screen's question about the order still pending
    // Both answers are queued before the click because the questions come up while the handler
    // runs, when the test cannot step in.
    ui::guarded([&] { p->btnGenerarOrdenClick(); });
    // Asking for the form by its class gives back the order window the click filled, as the cells
    // read below show.
    auto* orden = qobject_cast<TFProOrdenesCompras*>(AbrirFormularioMDI("TFProOrdenesCompras"));
    ASSERT_TRUE(orden);
    abiertas << orden;
    EXPECT_EQ(orden->editsup_codigo->text(), "S1");
    EXPECT_EQ(orden->sgDetalle->cells(TFProOrdenesCompras::cProducto, 0), "A1");
    EXPECT_EQ(orden->sgDetalle->cells(TFProOrdenesCompras::cCantidad, 0), "25.00");
    // The article's own cost of 12, not the 10 paid in its purchases.
    EXPECT_EQ(orden->sgDetalle->cells(TFProOrdenesCompras::cCosto, 0), "12.0000");
    EXPECT_TRUE(orden->sgDetalle->cells(TFProOrdenesCompras::cProducto, 1).isEmpty());

    // Nothing matches: said, and the grid stays empty.
    p->editsup_codigo->setText("NADIE");
    (*mensajes)->answer(true);
    ui::guarded([&] { p->btnGenerarSugeridoClick(); });
    EXPECT_EQ((*mensajes)->last(), "No hay registros con el criterio especificado.");
}

}  // namespace
