#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>

#include "core/cuadrecontable.h"
#include "core/screens/abrirformulario.h"
#include "core/context/errores.h"
#include "core/menu/menu.h"
#include "core/screens/ventanas.h"
#include "cotizaciones_prueba.h"
#include "support/fixture.h"
#include "inventory/articulos_reglas.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"
#include "sales/cotizaciones.h"
#include "sales/pedidos.h"
#include "sales/screens/upropedidos.h"

namespace {

using prueba::insertarFila;
using prueba::localidad;
using prueba::tipoDocumento;

// Orders on the quotation company: A1 keeps its stock (5 in warehouse 01 at cost 50, also sold
// in boxes of 12), A2 does not; the location allows discounts up to 10 %.
class Pedidos : public prueba::CotizacionBase {
  protected:
    void SetUp() override
    {
        CotizacionBase::SetUp();
        // A fatal assertion inside the base SetUp only returns from that function, so without this
        // check the updates below would run on a company that was not fully set up.
        if (HasFatalFailure()) return;
        ejecutar("update articulos set art_controla_existencia = 'S', "
                 "art_facturar_debajo_costo = 'N' where art_codigo = 'A1'");
        ejecutar("update articulos set art_controla_existencia = 'N' where art_codigo = 'A2'");
        // The insert is skipped for a unit that already exists, so it works whether or not the
        // base company brings UND or CJ.
        for (const char* u : {"UND", "CJ"})
            ejecutar("insert into unidades_medidas (unm_codigo, unm_descripcion) select :u, :u "
                     "where not exists (select 1 from unidades_medidas where unm_codigo = :u)",
                     {{"u", u}});
        // One CJ is 12 UND. The quantity tests rely on this row to turn boxes into the article's
        // base unit.
        insertarFila(c(), "unidades_medidas_conversion",
                     {{"unm_codigo", "CJ"}, {"unm_codigo_base", "UND"}, {"unm_cantidad", 12}});
        ejecutar("update localidades set loc_descuento_ventas = 10");
    }
    // Fills a line from the article's record for warehouse 01, as choosing an article would.
    // Quantity and discount are left for the caller, and the line's amounts stay unworked until
    // CalcularLinea runs.
    pedido::Linea lineaDe(const char* art)
    {
        pedido::Linea l;
        pedido::LlenarArticulo(c(), LeerArticulo(c(), art), "01", "P", l);
        return l;
    }
    // A valid order that tests then alter one point at a time. A1 gives 2 x 118 = 236, less 10 %
    // (23.60) = 212.40, plus 18 % (38.23) = 250.63; A2 adds 100 untaxed, so the net is 350.63. The
    // order has no number yet: the save assigns it.
    pedido::Pedido dosLineas()
    {
        pedido::Pedido p;
        p.tdo_codigo = "PE";
        p.ped_fecha = QDate(2026, 3, 2);
        p.clt_codigo = "C1";
        p.ven_codigo = "V1";
        p.cpa_codigo = "CO";
        p.alm_codigo = "01";
        p.mon_codigo = gs_mon_codigo;
        p.mon_tasa = 1;
        pedido::Linea a = lineaDe("A1");
        a.cantidad = 2;
        a.pdescuento = 10;
        pedido::Linea b = lineaDe("A2");
        b.cantidad = 1;
        // The third line holds no article. It is there on purpose: the save has to skip it, so two
        // rows are expected in pedidos_detalle, not three.
        p.lineas = {a, b, pedido::Linea{}};
        // Lines have to be worked out before SumarTotales, which adds up the amounts they hold. A
        // test that changes a line afterwards must repeat both steps.
        for (pedido::Linea& l : p.lineas) pedido::CalcularLinea(l, {18, true});
        p.totales = pedido::SumarTotales(p.lineas);
        return p;
    }
};
QUIMBO_EN_MOTORES(Pedidos);

// What an article brings, and the quantity against stock in the line's unit.
TEST_P(Pedidos, QuantityIsCheckedAgainstStockInBaseUnits)
{
    pedido::Linea a = lineaDe("A1");
    EXPECT_EQ(a.art_descripcion, "CLAVO");
    EXPECT_EQ(a.unm_codigo, "UND");
    EXPECT_DOUBLE_EQ(a.precio, 118);
    EXPECT_EQ(a.controla, "S");
    EXPECT_DOUBLE_EQ(a.existencia, 5);
    EXPECT_DOUBLE_EQ(a.costo, 50);
    pedido::Linea b = lineaDe("A2");
    EXPECT_DOUBLE_EQ(b.costo, 0);

    struct Caso {
        const char* unm;
        double cantidad, existencia;
        bool vale;
    };
    // Stock is set by hand in base units and the bound is inclusive. 5 UND against 5 passes and
    // 5.01 does not; 1 CJ counts as 12, so it is refused against 5 and accepted against exactly
    // 12.
    for (const Caso& k : {Caso{"UND", 5, 5, true}, Caso{"UND", 5.01, 5, false},
                          Caso{"CJ", 1, 5, false}, Caso{"CJ", 1, 12, true}}) {
        SCOPED_TRACE(std::string(k.unm) + " " + std::to_string(k.cantidad));
        pedido::Linea l = a;
        l.unm_codigo = k.unm;
        l.cantidad = k.cantidad;
        l.existencia = k.existencia;
        if (k.vale) {
            EXPECT_NO_THROW(pedido::VerificarCantidad(c(), l, "UND", 50));
        } else {
            try {
                pedido::VerificarCantidad(c(), l, "UND", 50);
                // Reached only when no exception came, so a quantity accepted by mistake fails the
                // case instead of passing unnoticed. The try block is used rather than
                // EXPECT_THROW because the message is compared too.
                ADD_FAILURE() << "aceptada";
            } catch (const Rechazo& e) {
                EXPECT_EQ(e.text(), pedido::kMayorExistencia);
            }
        }
    }
    // Left twice in boxes, the cost stays that of one box.
    pedido::Linea l = a;
    l.unm_codigo = "CJ";
    l.cantidad = 1;
    l.existencia = 100;
    // VerificarCantidad returns the base quantity and also writes the line's cost and
    // cantidadBase. The cost has to come from the unit cost passed in, 50 x 12 = 600; taken from
    // the line's own cost, the second pass would multiply 600 again and give 7,200.
    for (int i = 0; i < 2; ++i) {
        EXPECT_DOUBLE_EQ(pedido::VerificarCantidad(c(), l, "UND", 50), 12);
        EXPECT_DOUBLE_EQ(l.costo, 600);
        EXPECT_DOUBLE_EQ(l.cantidadBase, 12);
    }

    // Units: unknown, or without a conversion to the article's.
    EXPECT_NO_THROW(pedido::VerificarUnidad(c(), "CJ", "UND"));
    EXPECT_THROW(pedido::VerificarUnidad(c(), "ZZ", "UND"), Rechazo);
    // The same CJ to UND pair was accepted just above, so the refusal that follows comes from the
    // missing conversion row and not from an unknown unit.
    ejecutar("delete from unidades_medidas_conversion");
    try {
        pedido::VerificarUnidad(c(), "CJ", "UND");
        ADD_FAILURE();
    } catch (const Rechazo& e) {
        EXPECT_EQ(e.text(), pedido::kConversionNoDefinida);
    }
}

// Prices above 0 and above cost, unless the article may be sold below it; discounts within the
// location's limit.
TEST_P(Pedidos, PriceAndDiscountLimits)
{
    struct Caso {
        const char* art;
        double precio, costo;
        QString texto;  // empty: accepted
    };
    // The price must be strictly above cost: 50 against a cost of 50 is refused, 50.01 passes.
    // With a cost of 0 the price must still be above 0, so 0.01 passes and 0 has its own message.
    // A blank or unknown article is refused with a message of its own, even at a price of 10.
    for (const Caso& k : {Caso{"A1", 50, 50, pedido::kPrecioBajoCosto}, Caso{"A1", 50.01, 50, {}},
                          Caso{"A2", 0.01, 0, {}}, Caso{"A2", 0, 0, pedido::kPrecioCero},
                          Caso{"", 10, 0, pedido::kFaltaArticuloPrecio},
                          Caso{"ZZ", 10, 0, pedido::kArticuloNoEncontrado}}) {
        SCOPED_TRACE(std::string(k.art) + " " + std::to_string(k.precio));
        pedido::Linea l;
        l.art_codigo = k.art;
        l.precio = k.precio;
        l.costo = k.costo;
        // Both outcomes go through one block: a case that does not throw must have an empty text,
        // and one that throws must match its text, so an unexpected refusal of an accepted case
        // fails as well.
        try {
            pedido::VerificarPrecio(c(), l);
            EXPECT_TRUE(k.texto.isEmpty());
        } catch (const Rechazo& e) {
            EXPECT_EQ(e.text(), k.texto);
        }
    }
    // With this flag a price of 40 passes although the cost is 50, the reverse of the first case
    // above.
    ejecutar("update articulos set art_facturar_debajo_costo = 'S' where art_codigo = 'A1'");
    pedido::Linea l = lineaDe("A1");
    l.precio = 40;
    EXPECT_NO_THROW(pedido::VerificarPrecio(c(), l));

    // The limit is the 10 % set for the location in SetUp, and it is inclusive.
    EXPECT_NO_THROW(pedido::VerificarDescuento(c(), 10));
    EXPECT_THROW(pedido::VerificarDescuento(c(), 10.01), Rechazo);
}

// The save writes the lines that hold an article, numbered from 1; a shorter version saved again
// leaves none of its former lines; a failure leaves nothing.
TEST_P(Pedidos, SaveWritesTheLinesAndRewritesThem)
{
    pedido::Pedido p = dosLineas();
    EXPECT_DOUBLE_EQ(p.totales.bruto, 336);
    EXPECT_DOUBLE_EQ(p.totales.descuento, 23.6);
    EXPECT_DOUBLE_EQ(p.totales.impuesto, 38.23);
    EXPECT_DOUBLE_EQ(p.totales.neto, 350.63);
    // The save receives the order by reference and leaves the assigned number in ped_codigo, which
    // is what later makes a second save a rewrite.
    ASSERT_TRUE(pedido::GrabarPedido(c(), p));
    EXPECT_EQ(p.ped_codigo, 1);
    db::Query d(c(), "select * from pedidos_detalle order by dpe_item");
    d.open();
    const QList<db::Row> filas = d.rows();
    ASSERT_EQ(filas.size(), 2);
    EXPECT_DOUBLE_EQ(filas[0].dbl("dpe_bruto"), 236);
    EXPECT_DOUBLE_EQ(filas[0].dbl("dpe_descuento"), 23.6);
    EXPECT_DOUBLE_EQ(filas[0].dbl("dpe_subtotal"), 212.4);
    EXPECT_DOUBLE_EQ(filas[0].dbl("dpe_impuesto"), 38.23);
    EXPECT_DOUBLE_EQ(filas[0].dbl("dpe_neto"), 250.63);
    EXPECT_EQ(filas[1].str("art_codigo"), "A2");
    EXPECT_EQ(contar("pedidos", "ped_estado = 'P' and ped_neto = 350.63"), 1);

    auto leido = pedido::LeerPedido(c(), "PE", 1);
    ASSERT_TRUE(leido.has_value());
    ASSERT_EQ(leido->lineas.size(), 2);
    EXPECT_EQ(leido->lineas[0].art_descripcion, "CLAVO");
    // Without A1, the line of A2 moves from second to first place. The order read back keeps its
    // number, so saving it replaces the stored lines: one row remains, and A2 is renumbered from
    // dpe_item 2 to 1.
    leido->lineas.removeFirst();
    ASSERT_TRUE(pedido::GrabarPedido(c(), *leido));
    EXPECT_EQ(contar("pedidos_detalle"), 1);
    EXPECT_EQ(contar("pedidos_detalle", "dpe_item = 1 and art_codigo = 'A2'"), 1);

    // An order in state 'A' can no longer be rewritten; the save returns false and tells the user
    // through the message instead of throwing.
    ejecutar("update pedidos set ped_estado = 'A'");
    EXPECT_FALSE(pedido::GrabarPedido(c(), *leido));
    EXPECT_EQ((*mensajes)->last(), pedido::kCancelado + pedido::kEstaActualizado);

    using Paso = GrabadorDocumento::Paso;
    pedido::Pedido otro = dosLineas();
    // The optional callback is called with the step the save has reached. Throwing at Lineas
    // simulates a database error halfway: the save must turn it into false, and both tables must
    // still hold just the one row each from the earlier order.
    EXPECT_FALSE(pedido::GrabarPedido(c(), otro, [](Paso x) {
        if (x == Paso::Lineas) throw db::Error("disco lleno");
    }));
    EXPECT_EQ(contar("pedidos"), 1);
    EXPECT_EQ(contar("pedidos_detalle"), 1);
}

// Each case spoils a single field of an otherwise valid order, so the text reported can only
// belong to that field. Besides blanks it covers an unknown customer and a rate of 0. The
// verification is called directly to get its text, then the save is tried on the same order and
// must refuse it too.
TEST_P(Pedidos, SaveRefusesWhatIsMissing)
{
    struct Caso {
        std::function<void(pedido::Pedido&)> quitar;
        QString texto;
    };
    const Caso casos[] = {
        {[](pedido::Pedido& p) { p.tdo_codigo.clear(); }, pedido::kFaltaTipo},
        {[](pedido::Pedido& p) { p.ped_fecha = {}; }, pedido::kFaltaFecha},
        {[](pedido::Pedido& p) { p.alm_codigo.clear(); }, pedido::kFaltaAlmacen},
        {[](pedido::Pedido& p) { p.clt_codigo.clear(); }, pedido::kFaltaCliente},
        {[](pedido::Pedido& p) { p.ven_codigo.clear(); }, pedido::kFaltaVendedor},
        {[](pedido::Pedido& p) { p.clt_codigo = "ZZ"; }, pedido::kClienteNoEncontrado},
        {[](pedido::Pedido& p) { p.mon_codigo.clear(); }, pedido::kFaltaMoneda},
        {[](pedido::Pedido& p) { p.mon_tasa = 0; }, pedido::kTasaNoValida},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.texto.toStdString());
        pedido::Pedido p = dosLineas();
        k.quitar(p);
        const auto f = pedido::VerificarPedido(c(), p);
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(f->texto, k.texto);
        EXPECT_FALSE(pedido::GrabarPedido(c(), p));
    }
    EXPECT_EQ(contar("pedidos"), 0);
    // The type check returns a non-empty result for the order type PE and throws for CT, the type
    // used for quotations.
    EXPECT_EQ(pedido::VerificarTipoPedido(c(), "PE").isEmpty(), false);
    EXPECT_THROW(pedido::VerificarTipoPedido(c(), "CT"), Rechazo);
}

// An order's lines are held to what an invoice's are, whoever calls the save: the cases found
// stored without the window (4.000 x -5.000 at 3.40 % stored with net -22.80, 53.842 x 3.606 at
// 150 % off stored -114.55, 7 x 10,000,000,000,000 stored an order of 70,000,014,217,343.86, a
// quantity of 0, an article not in the master, a fourth decimal) are refused naming the line, and
// nothing is written: no row, no number. A price of 0 stays: goods given free.
TEST_P(Pedidos, TypedLinesAreRefusedAsTheInvoicesAre)
{
    struct Caso {
        const char* nombre;
        std::function<void(pedido::Linea&)> linea;
        QString mensaje;  // empty: saved
    };
    const Caso casos[] = {
        {"4.000 x -5.000 at 3.40 %",
         [](pedido::Linea& l) { l.cantidad = 4; l.precio = -5; l.pdescuento = 3.4; },
         "Línea 1: Debe especificar un precio.!"},
        {"53.842 x 3.606 at 150 % off",
         [](pedido::Linea& l) { l.cantidad = 53.842; l.precio = 3.606; l.pdescuento = 150; },
         "Línea 1: El descuento debe estar entre 0 y 100."},
        {"7 x 10,000,000,000,000", [](pedido::Linea& l) { l.cantidad = 7; l.precio = 1e13; },
         "Línea 1: El campo Precio (dpe_precio) está fuera del rango permitido."},
        {"quantity 0", [](pedido::Linea& l) { l.cantidad = 0; },
         "Línea 1: Debe especificar una cantidad.!"},
        {"-5 units", [](pedido::Linea& l) { l.cantidad = -5; },
         "Línea 1: Debe especificar una cantidad.!"},
        {"an article not in the master", [](pedido::Linea& l) { l.art_codigo = "ZZ9"; },
         "Línea 1: El artículo ZZ9 no existe."},
        {"2.0005 units", [](pedido::Linea& l) { l.cantidad = 2.0005; },
         "Línea 1: La cantidad del artículo A1 admite hasta tres decimales."},
        {"given free", [](pedido::Linea& l) { l.precio = 0; }, {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        pedido::Pedido p = dosLineas();
        k.linea(p.lineas[0]);
        // The spoiled line is worked out again and the totals are summed from it, so header and
        // lines agree with each other. The refusal must then come from the values typed, not from
        // a mismatch in the sums.
        for (pedido::Linea& l : p.lineas) pedido::CalcularLinea(l, {18, true});
        p.totales = pedido::SumarTotales(p.lineas);
        // The snapshot is taken anew for each case and compared after the refusal, which catches a
        // write to any data it covers and not just to the order tables. The messages are cleared
        // next so that the last one belongs to this save.
        const auto antes = prueba::fotoDatos(c());
        (*mensajes)->clear();
        const bool grabado = pedido::GrabarPedido(c(), p);
        if (k.mensaje.isEmpty()) {
            EXPECT_TRUE(grabado) << (*mensajes)->texts().join("\n").toStdString();
            // An accepted order does change the data, so the comparison with the snapshot is
            // skipped for it.
            continue;
        }
        EXPECT_FALSE(grabado) << "accepted";
        // The emptiness test comes first so that last() is not asked of an empty list. Only the
        // ending is compared, which leaves room for an introduction before the line's own message.
        EXPECT_TRUE(!(*mensajes)->texts().isEmpty() && (*mensajes)->last().endsWith(k.mensaje))
            << (*mensajes)->texts().join("\n").toStdString();
        EXPECT_EQ(prueba::fotoDatos(c()), antes) << "wrote";
    }
}

// Adds the order screen to the order fixture. Reports are diverted to a list of destinations for
// the length of each test, and the window is held by a guarded pointer so that TearDown can tell
// whether it still exists.
class PantallaPedidos : public Pedidos {
  protected:
    void SetUp() override
    {
        Pedidos::SetUp();
        if (HasFatalFailure()) return;
        registrarVentanas();
        // The handler is shared by all windows of the class, so the previous one is kept here and
        // put back in TearDown.
        guardado = Tfpropedidos::mostrarReporte();
        Tfpropedidos::mostrarReporte() = [this](report::Report& r, QWidget*, bool vistaPrevia) {
            impresos << (vistaPrevia ? "vista" : "impresora");
            (void)r;
        };
    }
    void TearDown() override
    {
        // Restored first because the replacement captures this fixture; left in place, it would
        // point to a destroyed object once the test ends.
        Tfpropedidos::mostrarReporte() = guardado;
        // QPointer becomes null when the window is deleted, so a test that closed its own window
        // is skipped here. Deferred deletes wait for an event loop, and the explicit call delivers
        // them before the base fixture is taken down.
        if (pantalla) {
            pantalla->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        gs_forma_activa.clear();
        Pedidos::TearDown();
    }
    // Opens the screen and emits activated by hand, so what the screen does on activation does not
    // hang on the window system delivering it. Only the latest window is remembered: a test that
    // opens a second one must close the first itself.
    Tfpropedidos& abrir()
    {
        auto* w = new Tfpropedidos;
        pantalla = w;
        w->show();
        QApplication::setActiveWindow(w);
        Q_EMIT w->activated();
        QApplication::processEvents();
        return *w;
    }
    // Fills the header of an order for customer C1. Setting a text does not by itself count as
    // leaving the field, so the exit handlers are called for those whose lookups the tests need:
    // type, customer and currency.
    void cabecera(Tfpropedidos& p)
    {
        p.editTdo_codigo->setText("PE");
        p.editTdo_codigoExit();
        p.editAlm_Codigo->setText("01");
        p.editClt_Codigo->setText("C1");
        p.editClt_CodigoExit();
        p.editVen_Codigo->setText("V1");
        p.editmon_codigo->setText(gs_mon_codigo);
        p.editmon_codigoExit();
    }

    QPointer<QWidget> pantalla;
    std::function<void(report::Report&, QWidget*, bool)> guardado;
    // One entry for each report sent, in order: "vista" for a preview, "impresora" for the
    // printer.
    QStringList impresos;
};
QUIMBO_EN_MOTORES(PantallaPedidos);

// Goes through the real menu rather than abrir(), so pantalla stays null and this test has to
// close its own window. The MDI area must be registered before the action is triggered, since the
// screen is looked for among its subwindows.
TEST_P(PantallaPedidos, OpensFromItsMenuItem)
{
    QMainWindow ventana;
    auto* area = new QMdiArea;
    ventana.setCentralWidget(area);
    ventana.show();
    EstablecerAreaMDI(area);
    ConstruirMenuPrincipal(ventana.menuBar());
    QAction* item = ventana.menuBar()->findChild<QAction*>("PedidosOrdenesdeClientes1");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    QApplication::processEvents();
    ASSERT_EQ(area->subWindowList().size(), 1);
    auto* w = qobject_cast<Tfpropedidos*>(VentanaDeSubventana(area->subWindowList().first()));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Registro de Pedidos.");
    EXPECT_EQ(gs_forma_activa, "fpropedidos");
    EXPECT_EQ(w->btnImprimir->text(), "Pedido");
    area->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The area belongs to the local main window and dies with it, so the registered pointer is
    // cleared before it can dangle.
    EstablecerAreaMDI(nullptr);
}

// A new order is in the company's currency; the customer chosen proposes its payment condition,
// and leaving the same customer again keeps the one the user set.
TEST_P(PantallaPedidos, ProposesTheCurrencyAndTheCustomersCondition)
{
    ejecutar("update clientes set cpa_codigo = 'CR30' where clt_codigo = 'C1'");
    Tfpropedidos& p = abrir();
    EXPECT_EQ(p.editmon_codigo->text(), gs_mon_codigo);
    EXPECT_EQ(p.editmon_tasa->text(), "1.0000");
    p.editClt_Codigo->setText("C1");
    p.editClt_CodigoExit();
    EXPECT_EQ(p.editCpa_Codigo->text(), "CR30");
    p.editCpa_Codigo->setText("CO");
    p.editClt_CodigoExit();
    Q_EMIT p.activated();
    EXPECT_EQ(p.editCpa_Codigo->text(), "CO");
    EXPECT_EQ(p.editmon_codigo->text(), gs_mon_codigo);
    // Clearing also makes the screen forget which customer was in hand: C1 entered again counts as
    // newly chosen and proposes CR30, where leaving it unchanged before had kept CO.
    p.btnLimpiarClick();
    EXPECT_EQ(p.editmon_codigo->text(), gs_mon_codigo);
    p.editClt_Codigo->setText("C1");
    p.editClt_CodigoExit();
    EXPECT_EQ(p.editCpa_Codigo->text(), "CR30");
}

// Lines typed cell by cell are checked and worked out; the order is saved, reloaded and printed
// the way its type asks.
TEST_P(PantallaPedidos, EntersSavesReloadsAndPrintsAnOrder)
{
    Tfpropedidos& p = abrir();
    cabecera(p);
    EXPECT_EQ(p.editCliente->text(), "ANA");
    EXPECT_EQ(p.gs_clt_paga_itbis, "S");
    EXPECT_EQ(p.editmon_tasa->text(), "1.0000");
    p.sgDetalle->enterText(Tfpropedidos::cArt, 0, "A1");
    EXPECT_EQ(p.sgDetalle->cells(Tfpropedidos::cDescripcion, 0), "CLAVO");
    EXPECT_EQ(p.sgDetalle->cells(Tfpropedidos::cUnm, 0), "UND");
    EXPECT_EQ(p.sgDetalle->cells(Tfpropedidos::cPrecio, 0), "118.00");
    // enterText returns false when leaving the cell is refused. A1 has 5 in stock, so 6 is
    // rejected and 2 is accepted; likewise a discount of 11 exceeds the location's 10.
    EXPECT_FALSE(p.sgDetalle->enterText(Tfpropedidos::cCantidad, 0, "6"));
    EXPECT_EQ((*mensajes)->last(), pedido::kMayorExistencia);
    EXPECT_TRUE(p.sgDetalle->enterText(Tfpropedidos::cCantidad, 0, "2"));
    EXPECT_FALSE(p.sgDetalle->enterText(Tfpropedidos::cPDescuento, 0, "11"));
    EXPECT_EQ((*mensajes)->last(), pedido::kDescuentoNoValido);
    EXPECT_TRUE(p.sgDetalle->enterText(Tfpropedidos::cPDescuento, 0, "10"));
    // 2 x 118 = 236, less 10 % = 212.40; 18 % of that is 38.232, rounded to 38.23, and the line
    // comes to 250.63.
    EXPECT_EQ(p.sgDetalle->cells(Tfpropedidos::cImpuesto, 0), "38.23");
    EXPECT_EQ(p.sgDetalle->cells(Tfpropedidos::cTotal, 0), "250.63");
    EXPECT_EQ(p.total(Tfpropedidos::tNeto), "250.63");
    // Leaves a second row with no article. It must not be stored, so pedidos_detalle is expected
    // to hold one row.
    p.sgDetalle->setRowCount(2);

    ASSERT_TRUE(ui::guarded([&] { p.btnGrabarClick(); }));
    EXPECT_EQ((*mensajes)->last(), pedido::kGrabado);
    EXPECT_EQ(p.editPed_Codigo->text(), "1");
    EXPECT_EQ(contar("pedidos_detalle"), 1);

    p.btnLimpiarClick();
    p.editTdo_codigo->setText("PE");
    p.editPed_Codigo->setText("1");
    ASSERT_TRUE(ui::guarded([&] { p.editPed_CodigoExit(); }));
    EXPECT_EQ(p.sgDetalle->cells(Tfpropedidos::cArt, 0), "A1");
    EXPECT_EQ(p.total(Tfpropedidos::tItems), "1");
    EXPECT_EQ(p.total(Tfpropedidos::tNeto), "250.63");
    EXPECT_TRUE(p.editPed_Codigo_Referencia->isReadOnly());

    ejecutar("update tipos_documentos set tdo_vista_previa = 'S' where tdo_codigo = 'PE'");
    // The preview flag is changed between two clicks without loading the order again, so it has to
    // be read at each print.
    p.btnImprimirClick();
    ejecutar("update tipos_documentos set tdo_vista_previa = 'N' where tdo_codigo = 'PE'");
    p.btnImprimirClick();
    EXPECT_EQ(impresos, (QStringList{"vista", "impresora"}));
    p.editPed_Codigo->setText("9");
    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_EQ((*mensajes)->last(), pedido::kImprimirNoEncontrado);
}

// The rate of an order in another currency is shown, stored and loaded with the four decimals
// of the currency master's (58.7325, never 58.73).
TEST_P(PantallaPedidos, TheRateKeepsItsFourDecimals)
{
    prueba::tasaCambio(c(), "US$", gs_mon_codigo, 58.7325);
    Tfpropedidos& p = abrir();
    cabecera(p);
    // The header was first filled in the company's currency, so this also shows that changing the
    // currency replaces a rate already in place.
    p.editmon_codigo->setText("US$");
    p.editmon_codigoExit();
    EXPECT_EQ(p.editmon_tasa->text(), "58.7325");
    p.sgDetalle->enterText(Tfpropedidos::cArt, 0, "A1");
    EXPECT_TRUE(p.sgDetalle->enterText(Tfpropedidos::cCantidad, 0, "2"));
    ASSERT_TRUE(ui::guarded([&] { p.btnGrabarClick(); }));
    EXPECT_EQ(contar("pedidos", "mon_codigo = 'US$' and mon_tasa = 58.7325"), 1);
    p.btnLimpiarClick();
    p.editTdo_codigo->setText("PE");
    p.editPed_Codigo->setText("1");
    ASSERT_TRUE(ui::guarded([&] { p.editPed_CodigoExit(); }));
    EXPECT_EQ(p.editmon_tasa->text(), "58.7325");
}

// A new order may start from a quotation that is not rejected.
// Lines whose discounts do not divide: the total the screen shows is the header stored and what
// the stored lines add up to, each line worked out by hand.
TEST_P(PantallaPedidos, TheTotalShownIsTheStoredHeaderAndTheSumOfItsLines)
{
    // Prices near 10 are far below A1's cost of 50, so selling below cost is allowed for this
    // test. The tax flag is set on both articles because A2 is otherwise untaxed.
    ejecutar("update articulos set art_facturar_debajo_costo = 'S', art_ind_impuesto = 'S'");
    Tfpropedidos& p = abrir();
    cabecera(p);
    struct Entrada {
        const char *art, *cantidad, *precio, *descuento;
    };
    const Entrada lineas[] = {{"A1", "1", "10.10", "5"}, {"A2", "3", "10.15", "7.5"}};
    for (int r = 0; r < 2; ++r) {
        p.sgDetalle->setRowCount(r + 2);
        // The article goes first because it brings its own price; the typed price and discount
        // then replace what it proposed. Both discounts stay under the location's 10 %.
        ASSERT_TRUE(p.sgDetalle->enterText(Tfpropedidos::cArt, r, lineas[r].art));
        ASSERT_TRUE(p.sgDetalle->enterText(Tfpropedidos::cCantidad, r, lineas[r].cantidad));
        ASSERT_TRUE(p.sgDetalle->enterText(Tfpropedidos::cPrecio, r, lineas[r].precio))
            << (*mensajes)->last().toStdString();
        ASSERT_TRUE(p.sgDetalle->enterText(Tfpropedidos::cPDescuento, r, lineas[r].descuento));
    }
    // 10.10 less 0.51, taxed 1.73: 11.32; 30.45 less 2.28 (2.28375), taxed 5.07: 33.24.
    EXPECT_EQ(p.sgDetalle->cells(Tfpropedidos::cTotal, 0), "11.32");
    EXPECT_EQ(p.sgDetalle->cells(Tfpropedidos::cTotal, 1), "33.24");
    EXPECT_EQ(p.total(Tfpropedidos::tNeto), "44.56");
    ASSERT_TRUE(ui::guarded([&] { p.btnGrabarClick(); })) << (*mensajes)->last().toStdString();

    db::Query h(c(), "select * from pedidos");
    h.open();
    ASSERT_EQ(h.recordCount(), 1);
    const struct {
        const char *cabecera, *linea;
        double valor;
    } montos[] = {{"ped_bruto", "dpe_bruto", 40.55},     {"ped_descuento", "dpe_descuento", 2.79},
                  {"ped_subtotal", "dpe_subtotal", 37.76}, {"ped_impuesto", "dpe_impuesto", 6.80},
                  {"ped_neto", "dpe_neto", 44.56}};
    // Each header amount is compared with its literal value, and then the matching line column is
    // summed in SQL. For the discount, 0.51 + 2.28 = 2.79, so a header rounded apart from its
    // lines would show up here.
    for (const auto& m : montos) {
        EXPECT_DOUBLE_EQ(h.dbl(m.cabecera), m.valor) << m.cabecera;
        db::Query d(c(), QString("select sum(%1) as s from pedidos_detalle").arg(m.linea));
        d.open();
        // Compared through Centavos so that a tiny floating-point remainder in the sum does not
        // count as a difference.
        EXPECT_EQ(cuadre::Centavos(d.dbl("s")), cuadre::Centavos(m.valor)) << m.linea;
    }
}

// A quotation CT to C1 (ANA MARIA) by seller V2, in the working currency, without lines.
cotizacion::Cotizacion cotizacionAna()
{
    cotizacion::Cotizacion q;
    q.tdo_codigo = "CT";
    q.cot_fecha = QDate(2026, 3, 2);
    q.clt_codigo = "C1";
    q.clt_nombres = "ANA MARIA";
    q.ven_codigo = "V2";
    q.cpa_codigo = "CO";
    q.alm_codigo = "01";
    q.mon_codigo = gs_mon_codigo;
    q.mon_tasa = 1;
    return q;
}

TEST_P(PantallaPedidos, StartsFromAQuotation)
{
    cotizacion::Cotizacion q = cotizacionAna();
    cotizacion::Linea l;
    // A2 is quoted under its own description and taxed at 18 %, although the article is untaxed in
    // the seed: 3 x 100 = 300 plus 54 makes 354. The customer's name also differs from the
    // master's ANA. The order must repeat what was quoted, not look it up again.
    l.art_codigo = "A2";
    l.art_descripcion = "MARTILLO GRANDE";
    l.cantidad = 3;
    l.precio_itbis = 100;
    cotizacion::CalcularLinea(l, {.tasaItbis = 18});
    q.lineas = {l};
    q.totales = cotizacion::SumarTotales(q.lineas);
    ASSERT_TRUE(cotizacion::GrabarCotizacion(c(), q));

    Tfpropedidos& p = abrir();
    // The rejected state has to be tried first: the grid must still be empty after the refusal,
    // which could not be checked once the accepted quotation had filled it.
    for (const auto& [estado, vale] : {std::pair{"R", false}, std::pair{"A", true}}) {
        SCOPED_TRACE(estado);
        ejecutar("update cotizaciones set cot_estado = :e", {{"e", estado}});
        p.editTdo_Codigo_Referencia->setText("CT");
        p.editPed_Codigo_Referencia->setText("11");
        EXPECT_EQ(ui::guarded([&] { p.editPed_Codigo_ReferenciaExit(); }), vale);
        if (!vale) {
            EXPECT_EQ((*mensajes)->last(), pedido::kCotizacionRechazada);
            EXPECT_TRUE(p.sgDetalle->cells(Tfpropedidos::cArt, 0).isEmpty());
        }
    }
    EXPECT_EQ(p.editCliente->text(), "ANA MARIA");
    EXPECT_EQ(p.editVendedor->text(), "ROSA");
    EXPECT_EQ(p.sgDetalle->cells(Tfpropedidos::cArt, 0), "A2");
    EXPECT_EQ(p.sgDetalle->cells(Tfpropedidos::cDescripcion, 0), "MARTILLO GRANDE");
    EXPECT_EQ(p.sgDetalle->cells(Tfpropedidos::cCantidad, 0), "3.00");
    EXPECT_EQ(p.total(Tfpropedidos::tNeto), "354.00");
    // The subtotal is gross less discount, shown and stored with the lines as quoted.
    EXPECT_EQ(p.total(Tfpropedidos::tSubtotal), "300.00");
    EXPECT_EQ(p.sgDetalle->cells(Tfpropedidos::cImpuesto, 0), "54.00");
    // The type and currency are entered after the quotation has been brought in, and the stored
    // amounts below confirm that leaving these fields does not disturb the quoted lines.
    p.editTdo_codigo->setText("PE");
    p.editTdo_codigoExit();
    p.editmon_codigo->setText(gs_mon_codigo);
    p.editmon_codigoExit();
    ASSERT_TRUE(ui::guarded([&] { p.btnGrabarClick(); })) << (*mensajes)->last().toStdString();
    EXPECT_EQ(contar("pedidos", "ped_bruto = 300 and ped_subtotal = 300 and ped_impuesto = 54"
                                " and ped_neto = 354 and tdo_codigo_referencia = 'CT'"),
              1);
    EXPECT_EQ(contar("pedidos_detalle", "art_codigo = 'A2' and dpe_cantidad = 3 and dpe_subtotal = 300"),
              1);
    p.btnLimpiarClick();
    p.editTdo_Codigo_Referencia->setText("CT");
    p.editPed_Codigo_Referencia->setText("12");
    EXPECT_FALSE(ui::guarded([&] { p.editPed_Codigo_ReferenciaExit(); }));
    EXPECT_EQ((*mensajes)->last(), pedido::kReferenciaNoEncontrada);
}

// A quotation of 3 x 12.345 at 7.5 % off and 18 % offers 37.04 - 2.78 = 34.26 + 6.17 = 40.43;
// the order taken from it keeps the price's third decimal and the quotation's discount, so it
// comes to the same 40.43 (at 12.35 it came to 34.27 + 6.17 = 40.44).
TEST_P(PantallaPedidos, AnOrderFromAQuotationComesToWhatItOffered)
{
    cotizacion::Cotizacion q = cotizacionAna();
    q.cot_porciento_descuento = 7.5;
    cotizacion::Linea l;
    l.art_codigo = "A2";
    l.cantidad = 3;
    l.precio_itbis = 12.345;
    // The line calculation takes its discount from this argument and not from the header, so the
    // 7.5 set on the quotation above has to be repeated here for both to agree.
    cotizacion::CalcularLinea(l, {.tasaItbis = 18, .porcientoDescuento = 7.5});
    q.lineas = {l};
    q.totales = cotizacion::SumarTotales(q.lineas);
    EXPECT_DOUBLE_EQ(q.totales.neto, 40.43);
    ASSERT_TRUE(cotizacion::GrabarCotizacion(c(), q));

    Tfpropedidos& p = abrir();
    p.editTdo_Codigo_Referencia->setText("CT");
    // GrabarCotizacion has left the assigned number in the quotation, so the reference does not
    // depend on a fixed number.
    p.editPed_Codigo_Referencia->setText(QString::number(q.cot_codigo));
    ASSERT_TRUE(ui::guarded([&] { p.editPed_Codigo_ReferenciaExit(); }));
    // The price cell shows a third decimal when the price has one, while 118 appears as 118.00.
    // Cut to two decimals, the price would no longer reproduce the quoted net.
    EXPECT_EQ(p.sgDetalle->cells(Tfpropedidos::cPrecio, 0), "12.345");
    EXPECT_EQ(p.sgDetalle->cells(Tfpropedidos::cPDescuento, 0), "7.50");
    EXPECT_EQ(p.total(Tfpropedidos::tNeto), "40.43");
    p.editTdo_codigo->setText("PE");
    p.editTdo_codigoExit();
    p.editmon_codigo->setText(gs_mon_codigo);
    p.editmon_codigoExit();
    ASSERT_TRUE(ui::guarded([&] { p.btnGrabarClick(); })) << (*mensajes)->last().toStdString();
    EXPECT_EQ(contar("pedidos", "ped_bruto = 37.04 and ped_descuento = 2.78 and ped_neto = 40.43"),
              1);
}

}  // namespace
