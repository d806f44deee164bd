/*
 * Drives the purchase order authorisation screen against a real database and checks both what it
 * shows and what it leaves in the tables. The fixture seeds the session codes, suppliers and
 * articles, and each test adds its own orders. Orders are loaded through the screen's own exit
 * handlers, the button handlers are called directly, and results are read back from the message
 * list, the grid or a fresh query. Report output goes through a replaceable hook, so a printed
 * order becomes a list of texts that can be searched.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "core/context/globals.h"
#include "core/menu/menu.h"
#include "core/screens/ventanas.h"
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"
#include "purchasing/ordenes_reglas.h"
#include "purchasing/screens/uproautorizacionordenescompra.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

using A = TFProAutorizacionOrdenesCompras;

class AutorizacionOrdenes : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_mon_codigo = "RD$";
        gs_usr_codigo = "JEFE";
        gr_cia_itbis = 18;
        registrarVentanas();
        prueba::tipoDocumento(c(), {.tdo = "OC", .tipo = "OC"});
        // Both suppliers charge tax, but only S2 has sup_transparentar_itbis at "S". The
        // price-with-tax test needs S2, because a cost typed for it already contains the 18%.
        for (const auto& [sup, itbis, incluye] :
             {std::tuple{"S1", "S", "N"}, std::tuple{"S2", "S", "S"}})
            prueba::insertarFila(c(), "suplidores",
                                 {{"cia_codigo", "01"},
                                  {"sup_codigo", QString(sup)},
                                  {"sup_nombre", QString(QString("SUPLIDOR ") + sup)},
                                  {"sup_ind_itbis", QString(itbis)},
                                  {"sup_transparentar_itbis", QString(incluye)},
                                  {"sup_estado", "A"}});
        prueba::articulo(c(), {.art = "A1", .descripcion = "CLAVO"});
        prueba::articulo(c(), {.art = "A2", .descripcion = "TORNILLO"});
        prueba::articulo(c(), {.art = "A3", .descripcion = "TUERCA"});
        // Runs after the three articles exist, since it updates the rows already there. It makes
        // them taxable and gives A1 the reference "REF-A1", which the printing test looks for.
        ejecutar("update articulos set art_ind_impuesto = 'S', art_referencia = 'REF-' || art_codigo");
        // The hook renders the report to PDF and keeps its texts rather than opening a window. It
        // captures this, so it must not outlive the fixture; TearDown puts an empty handler in its
        // place.
        A::mostrarReporte() = [this](report::Report& r, QWidget*) {
            impreso = r.generate(report::Device::Pdf).texts(0);
        };
    }
    void TearDown() override
    {
        // Null when the test opened nothing through abrir or has already destroyed its screen,
        // because QPointer clears itself when the widget is deleted.
        if (pantalla) {
            pantalla->close();
            // No event loop is running here, so a deletion posted by the close has to be delivered
            // by hand, before the base class tears down what the screen may still be using.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        gr_cia_itbis = 0;
        gs_usr_codigo.clear();
        A::mostrarReporte() = [](report::Report&, QWidget*) {};
        BaseDatos::TearDown();
    }
    // Only the latest screen is remembered in pantalla, so a test that opens several must close
    // each one before the next. The window is made active and events are processed so that its
    // activation handling is over before the test types anything.
    A& abrir()
    {
        auto* w = new A;
        pantalla = w;
        w->show();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
        return *w;
    }
    // The order typed in and loaded as the user does.
    static void cargar(A& p, qint64 numero)
    {
        // Setting the text from code does not move the focus, so the exit handlers are called
        // explicitly. The document type goes first because an order number is looked up within its
        // type.
        p.editTdo_codigo->setText("OC");
        ui::guarded([&] { p.editTdo_codigoExit(); });
        p.edittri_codigo->setText(QString::number(numero));
        ui::guarded([&] { p.edittri_codigoExit(); });
    }
    // Flattens the first row of a query into one string, as in "US$|N|ANA|273.6". Nulls become
    // empty fields, padding is trimmed and no row at all gives "<nada>". Doubles keep six
    // significant digits, so 1234567.0 would read "1.23457e+06"; keep compared amounts short.
    QString texto(const QString& sql)
    {
        db::Query q(c(), sql);
        q.open();
        if (q.isEmpty()) return "<nada>";
        QStringList v;
        for (const QVariant& x : q.rows().first().values())
            v << (x.isNull() ? QString()
                  : x.typeId() == QMetaType::Double ? QString::number(x.toDouble())
                                                    : x.toString().trimmed());
        return v.join("|");
    }
    // A guarded pointer, not an owner: it turns null when the screen is deleted.
    QPointer<QWidget> pantalla;
    QStringList impreso;
};
QUIMBO_EN_MOTORES(AutorizacionOrdenes);

TEST_P(AutorizacionOrdenes, OpensFromItsMenuItem)
{
    // Stays false when the class is not in the menu and also when its title differs, so one check
    // covers both.
    bool enMenu = false;
    for (const menu::Item& i : menu::Items())
        if (i.clase && QString::fromLatin1(i.clase) == "TFProAutorizacionOrdenesCompras")
            enMenu = i.tituloTexto() == "Autorizar Ordenes de Compras";
    EXPECT_TRUE(enMenu);
    QPointer<ui::ChildWindow> w = CrearVentana("TFProAutorizacionOrdenesCompras");
    ASSERT_TRUE(qobject_cast<A*>(w.data()));
    EXPECT_EQ(w->windowTitle(), "Autorizacion/Anulación de Ordenes de Compra");
    // This window was not opened through abrir, so TearDown does not know of it and the test must
    // close and delete it itself.
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each action on an order as it stands when the button is pressed (loaded first, then possibly
// changed by another workstation): the message, the order's state and authorisation, and each
// line's cancelled quantity.
TEST_P(AutorizacionOrdenes, AuthorisingAndCancellingActOnlyOnAPendingOrder)
{
    struct Caso {
        const char* nombre;
        QString estado, autorizada;
        QString despues;  // the state another workstation leaves between loading and the action
        bool cancelar;
        QString mensaje;
        QString orden;     // tri_estado|tri_ind_autorizada|usr_codigo_autoriza afterwards
        QString lineas;    // cancelled quantities afterwards
    };
    // Cancelling fills each line with what is still to come, never below zero: 10 - 4 = 6, 5 - 5 =
    // 0, and 2 - 3 gives 0. It leaves the authorised flag as it was, hence "R|S|". Refused actions
    // and authorising leave the quantities at 0.
    const QList<Caso> casos = {
        {"cancelling keeps what was received", "P", "N", {}, true,
         "Proceso Terminado satisfactoriamente.", "R|N|", "6|0|0"},
        {"an authorised order is cancelled", "P", "S", {}, true,
         "Proceso Terminado satisfactoriamente.", "R|S|", "6|0|0"},
        {"authorising", "P", "N", {}, false, "Proceso Terminado satisfactoriamente.",
         "P|S|JEFE", "0|0|0"},
        {"a cancelled order is not authorised", "R", "N", {}, false,
         "Esta transacción está Rechazada.", "R|N|", "0|0|0"},
        {"cancelled meanwhile, not authorised", "P", "N", "R", false,
         "Esta transacción está Rechazada.", "R|N|", "0|0|0"},
        {"posted meanwhile, not cancelled", "P", "N", "A", true,
         "Esta transacción está actualizada.", "A|N|", "0|0|0"},
    };
    qint64 numero = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ++numero;
        // A new number for each case keeps its order apart from those that earlier cases left in
        // the tables.
        prueba::ordenCompra(c(), {.tri = numero,
                                  .estado = k.estado,
                                  .autorizada = k.autorizada,
                                  .lineas = {{.art = "A1", .cantidad = 10, .recibida = 4},
                                             {.art = "A2", .cantidad = 5, .recibida = 5},
                                             // Received beyond the order: nothing to cancel.
                                             {.art = "A3", .cantidad = 2, .recibida = 3}}});
        A& p = abrir();
        cargar(p, numero);
        // Written straight to the table after loading, so the screen still holds the old state.
        // The expected refusals therefore hold only if the action checks the stored order again.
        if (!k.despues.isEmpty())
            ejecutar("update orden_compra set tri_estado = :e where tri_codigo = :n",
                     {{"e", k.despues}, {"n", numero}});
        (*mensajes)->answer(true);
        // The answer is set beforehand because the handler runs to its end inside this call,
        // leaving no later moment to reply to a question.
        ui::guarded([&] { k.cancelar ? p.btnCancelarClick() : p.btnAutorizarClick(); });
        EXPECT_EQ((*mensajes)->last(), k.mensaje);
        EXPECT_EQ(texto("select tri_estado, tri_ind_autorizada, coalesce(usr_codigo_autoriza, '')"
                        " from orden_compra where tri_codigo = " + QString::number(numero)),
                  k.orden);
        QStringList canceladas;
        db::Query q(c());
        q.sql("select dti_cantidad_cancelada from orden_compra_detalle where tri_codigo = :n")
            .sql(" order by dti_item")
            .bind("n", numero)
            .open();
        for (const db::Row& r : q.rows()) canceladas << QString::number(r.dbl("dti_cantidad_cancelada"));
        EXPECT_EQ(canceladas.join("|"), k.lineas);
        // Nothing done is offered again.
        EXPECT_FALSE(p.btnAutorizar->isEnabled());
        EXPECT_FALSE(p.btnGrabar->isEnabled());
        p.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // An order that is not there.
    EXPECT_THROW(
        {
            try {
                ordenes::AutorizarOrdenCompra(c(), "OC", 99);
            } catch (const db::Error& e) {
                EXPECT_EQ(e.text(), "Transacción no encontrada.");
                // EXPECT_THROW checks only the exception type, so the text is compared in the
                // inner catch and the error is then thrown on for the outer check.
                throw;
            }
        },
        db::Error);
}

TEST_P(AutorizacionOrdenes, LoadingSaysTheStateAndOffersWhatIsLeft)
{
    struct Caso {
        QString estado, autorizada;
        QStringList mensajes;
        bool grabar, autorizar, cancelar;
    };
    // Messages are compared in order: the authorisation comes before the state, as the "R", "S"
    // case shows. An enabled button does not mean the action will succeed; a posted order still
    // offers cancelling, yet the action itself refuses it.
    const QList<Caso> casos = {
        {"P", "N", {}, true, true, true},
        {"P", "S", {"Esta transacción está autorizada."}, false, false, true},
        {"R", "S", {"Esta transacción está autorizada.", "Esta transacción está Rechazada."},
         false, false, false},
        {"A", "N", {"Esta transacción está actualizada."}, false, true, true},
    };
    qint64 numero = 0;
    A& p = abrir();
    for (const Caso& k : casos) {
        SCOPED_TRACE(QString(k.estado + k.autorizada).toStdString());
        prueba::ordenCompra(c(), {.tri = ++numero, .estado = k.estado, .autorizada = k.autorizada});
        // One screen serves all the cases, so it is cleared before each load. The messages are
        // emptied after that, leaving only those of the load to compare.
        p.btnLimpiarClick();
        (*mensajes)->clear();
        cargar(p, numero);
        EXPECT_EQ((*mensajes)->texts(), k.mensajes);
        EXPECT_EQ(p.btnGrabar->isEnabled(), k.grabar);
        EXPECT_EQ(p.btnAutorizar->isEnabled(), k.autorizar);
        EXPECT_EQ(p.btnCancelar->isEnabled(), k.cancelar);
    }
    (*mensajes)->clear();
    p.edittri_codigo->setText("77");
    ui::guarded([&] { p.edittri_codigoExit(); });
    EXPECT_EQ((*mensajes)->last(), "Transacción no encontrada.");
}

TEST_P(AutorizacionOrdenes, ChangesDropLinesWithoutCostAndKeepWhatTheScreenDoesNotShow)
{
    // GONE has no row in articulos, so its description can come only from the order line. Grid
    // rows count from 0: A1 is row 0 and A3 is row 3.
    prueba::ordenCompra(c(), {.tri = 5,
                              .fecha = QDate(2026, 1, 15),
                              .mon = "US$",
                              .lineas = {{.art = "A1", .cantidad = 10, .costo = 100},
                                         {.art = "GONE", .cantidad = 3, .costo = 50,
                                          .descripcion = "ARTICULO RETIRADO"},
                                         {.art = "A2", .cantidad = 4, .costo = 25, .recibida = 1},
                                         {.art = "A3", .cantidad = 1, .costo = 10}}});
    // Fills columns that the save has to carry over, to be checked after btnGrabarClick.
    ejecutar("update orden_compra set tri_fecha_estimada_entrega = :f, fecha_add = :f,"
             " usr_codigo_add = 'ANA' where tri_codigo = 5",
             {{"f", QDate(2026, 1, 20)}});
    A& p = abrir();
    cargar(p, 5);
    // Coming back to the window leaves the loaded order's date alone.
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(&p);
    QApplication::processEvents();
    EXPECT_EQ(p.edittri_fecha->date(), QDate(2026, 1, 15));
    // The line of an article no longer on file is shown as it was saved.
    EXPECT_EQ(p.sgDetalle->cells(A::cDescripcion, 1), "ARTICULO RETIRADO");
    EXPECT_EQ(p.sgDetalle->cells(A::cDescripcion, 0), "CLAVO");

    // The first line loses its cost; the last gets a new quantity.
    ASSERT_TRUE(p.sgDetalle->enterText(A::cCosto, 0, ""));
    ASSERT_TRUE(p.sgDetalle->enterText(A::cCantidad, 3, "2"));
    // 2 x 10 = 20, plus 18% tax of 3.60, gives 23.60.
    EXPECT_EQ(p.sgDetalle->cells(A::cImporte, 3), "23.60");
    p.btnGrabarClick();
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");

    db::Query q(c());
    q.sql("select dti_item, art_codigo, art_descripcion, dti_cantidad, dti_cantidad_recibida,")
        .sql("       dti_monto_itbis from orden_compra_detalle where tri_codigo = 5 order by dti_item")
        .open();
    // Four lines were loaded and three remain: A1 fell out with its cost, and the rest are
    // numbered again from 1. A2 keeps its stored tax of 0 although its article is taxable, since
    // only A3 was edited.
    QStringList lineas;
    for (const db::Row& r : q.rows())
        lineas << QString("%1 %2 %3 %4 %5 %6")
                      .arg(r.integer("dti_item"))
                      .arg(r.str("art_codigo").trimmed(), r.str("art_descripcion").trimmed())
                      .arg(r.dbl("dti_cantidad"))
                      .arg(r.dbl("dti_cantidad_recibida"))
                      .arg(r.dbl("dti_monto_itbis"));
    // The deleted article's line keeps its description; the received quantity follows its line.
    EXPECT_EQ(lineas, (QStringList{"1 GONE ARTICULO RETIRADO 3 0 0", "2 A2 ARTICULO 4 1 0",
                                   "3 A3 ARTICULO 2 0 3.6"}));
    // The net is the sum of the remaining lines plus tax: 150 + 100 + 20 + 3.6 = 273.6.
    EXPECT_EQ(texto("select mon_codigo, tri_ind_autorizada, usr_codigo_add, tri_costo_neto"
                    " from orden_compra where tri_codigo = 5"),
              "US$|N|ANA|273.6");
    EXPECT_EQ(contar("orden_compra", "tri_fecha_estimada_entrega is not null and fecha_mod is null"),
              1);
    // The grid shows the order as now stored.
    EXPECT_EQ(p.sgDetalle->cells(A::cArticulo, 0), "GONE");
}

TEST_P(AutorizacionOrdenes, APriceWithTaxLosesTheTaxOnce)
{
    A& p = abrir();
    // The supplier must be loaded before any cost is typed, because its setting decides whether
    // tax is taken out: 118 / 1.18 = 100.
    p.editsup_codigo->setText("S2");
    ui::guarded([&] { p.editsup_codigoExit(); });
    ASSERT_TRUE(p.sgDetalle->enterText(A::cArticulo, 0, "A1"));
    ASSERT_TRUE(p.sgDetalle->enterText(A::cCantidad, 0, "1"));
    ASSERT_TRUE(p.sgDetalle->enterText(A::cCosto, 0, "118"));
    EXPECT_EQ(p.sgDetalle->cells(A::cCosto, 0), "100.0000");
    // Leaving the cell again without retyping it keeps the cost.
    ASSERT_TRUE(p.sgDetalle->enterText(A::cCosto, 0, p.sgDetalle->cells(A::cCosto, 0)));
    // Taking the tax out a second time would give 100 / 1.18 = 84.7458.
    EXPECT_EQ(p.sgDetalle->cells(A::cCosto, 0), "100.0000");
    EXPECT_EQ(p.sgDetalle->cells(A::cItbis, 0), "18.00");
    EXPECT_EQ(p.sgDetalle->cells(A::cImporte, 0), "118.00");
    // A line without an article carries no tax here.
    p.sgDetalle->setRowCount(2);
    ASSERT_TRUE(p.sgDetalle->enterText(A::cCantidad, 1, "1"));
    ASSERT_TRUE(p.sgDetalle->enterText(A::cCosto, 1, "50"));
    EXPECT_EQ(p.sgDetalle->cells(A::cItbis, 1), "0.00");
}

TEST_P(AutorizacionOrdenes, OnlyAnAuthorisedOrderPrints)
{
    prueba::ordenCompra(c(), {.tri = 1,
                              .lineas = {{.art = "A1", .cantidad = 2, .costo = 100, .itbis = 36},
                                         {.art = "GONE", .cantidad = 1, .costo = 10,
                                          .descripcion = "RETIRADO"}}});
    A& p = abrir();
    // The three refusals are met in the order the screen checks them: document type, then number,
    // then authorisation.
    ui::guarded([&] { p.btnImprimirClick(); });
    EXPECT_EQ((*mensajes)->last(), "Debe especificar un tipo de documento.");
    p.editTdo_codigo->setText("OC");
    ui::guarded([&] { p.btnImprimirClick(); });
    EXPECT_EQ((*mensajes)->last(), "Debe especificar un número de transacción.");
    cargar(p, 1);
    ui::guarded([&] { p.btnImprimirClick(); });
    EXPECT_EQ((*mensajes)->last(), "Antes de imprimir una orden debe ser autorizada.");
    EXPECT_TRUE(impreso.isEmpty());
    // The order is not loaded again afterwards, so printing has to read the stored flag rather
    // than the one seen at load.
    ejecutar("update orden_compra set tri_ind_autorizada = 'S'");
    ui::guarded([&] { p.btnImprimirClick(); });
    // Each entry must equal a whole printed text, not part of one. The net is 2 x 100 + 36 + 10 =
    // 246.00, and RETIRADO shows that a line prints without its article on file.
    for (const char* t : {"Numero:", "Articulo", "Referencia", "Costo Unitario", "REF-A1", "CLAVO",
                          "RETIRADO", "Costo Bruto", "Costo Neto", "246.00", "Realizado Por",
                          "Autorizado Por"})
        EXPECT_TRUE(impreso.contains(t)) << t << "\n" << impreso.join(" | ").toStdString();
}

}  // namespace
