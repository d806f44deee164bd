/*
 * Runs the purchase order and purchase request screens against a test database, driving them as a
 * user would: a field is filled, its exit handler is called, grid cells are entered and buttons
 * are clicked. The checks then read the grid, the totals, the recorded messages, the saved rows
 * and the captured report text. The fixture must first set the company, location, currency and tax
 * globals and insert the master rows, because the windows work from both. It holds one open window
 * at a time and removes it before the database is torn down.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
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
#include "purchasing/screens/uinvprocotizaciones.h"
#include "purchasing/screens/uproordenescompra.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/pantalla.h"

namespace {

using O = TFProOrdenesCompras;
using S = TFInvProCotizaciones;

// Fixture for both screens. It keeps the open window and the text of the last printed report, so a
// test can check a printout as a plain list of strings.
class PantallaOrdenes : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_mon_codigo = "RD$";
        gs_usr_codigo.clear();
        // The 18 % rate behind the expected tax figures in the order tests, such as 162.00 on 900.
        // TearDown puts it back to 0 because it is a global that outlives the test.
        gr_cia_itbis = 18;
        registrarVentanas();
        prueba::tipoDocumento(c(), {.tdo = "OC", .tipo = "OC"});
        prueba::tipoDocumento(c(), {.tdo = "SC", .tipo = "SC"});
        prueba::tipoDocumento(c(), {.tdo = "RM", .tipo = "RM"});
        // Makes OC the order type that the order screen opens with, which is why several tests
        // type an order number without entering a type first.
        ejecutar("update parametros_inv set par_tdo_orden_compra = 'OC' where cia_codigo = '01'");
        // The two flags pick how a cost is taxed. S1 has ITBIS added on top of the cost, S2 quotes
        // costs that already include it, and S3 charges none on articles.
        auto suplidor = [&](const char* sup, const char* itbis, const char* incluye) {
            prueba::insertarFila(c(), "suplidores",
                                 {{"cia_codigo", "01"},
                                  {"sup_codigo", QString(sup)},
                                  {"sup_nombre", QString(QString("SUPLIDOR ") + sup)},
                                  {"sup_ind_itbis", QString(itbis)},
                                  {"sup_transparentar_itbis", QString(incluye)},
                                  {"sup_dias_entregar", 5},
                                  {"sup_estado", "A"}});
        };
        suplidor("S1", "S", "N");
        suplidor("S2", "S", "S");
        suplidor("S3", "N", "N");
        // A1 has stock and a cost of 90. The tests type other costs, so a line that still used 90
        // would show up in the expected amounts.
        prueba::articulo(
            c(), {.art = "A1", .descripcion = "CLAVO", .existencias = {{"01", 10}}, .costo = 90});
        prueba::articulo(c(), {.art = "A2", .descripcion = "TORNILLO"});
        // The reference ends up in the grid description ("CLAVO R1"). The other description,
        // 'OTRA', is there for the case that ticks cbOtraDescripcion.
        ejecutar(
            "update articulos set art_ind_impuesto = 'S', art_referencia = 'R1',"
            " art_otr_descripcion = 'OTRA'");
        // Links warehouse 01 to location 01. The "not exists" guard lets this run whether or not
        // the base data already holds the row, without a duplicate key error.
        ejecutar(
            "insert into almacen_localidad (cia_codigo, alm_codigo, loc_codigo) "
            "select '01', '01', '01' where not exists (select 1 from almacen_localidad "
            "where cia_codigo = '01' and alm_codigo = '01' and loc_codigo = '01')");
        // Replaces the step that shows a report: the report is generated here and the result of
        // texts(0) is kept in impreso. The lambda captures this fixture, so it must not stay
        // installed after the test ends.
        O::mostrarReporte() = [this](report::Report& r, QWidget*) {
            impreso = r.generate(report::Device::Pdf).texts(0);
        };
        S::mostrarReporte() = [this](report::Report& r, QWidget*) {
            impreso = r.generate(report::Device::Pdf).texts(0);
        };
    }
    void TearDown() override
    {
        // The pointer is null when no window was opened or the last one has already been
        // destroyed, and then there is nothing to close.
        if (pantalla) {
            pantalla->close();
            // Qt carries out a deleteLater() when control returns to an event loop, and a test has
            // none running. Flushing the deferred deletes here destroys the window while the
            // database is still open.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        gr_cia_itbis = 0;
        // Drops the lambdas that captured this fixture. Left in place, they would write to a
        // destroyed object the next time a report is shown.
        O::mostrarReporte() = [](report::Report&, QWidget*) {};
        S::mostrarReporte() = [](report::Report&, QWidget*) {};
        BaseDatos::TearDown();
    }
    template <class T>
    T& abrir()
    {
        return prueba::mostrarVentana<T>(pantalla);
    }
    // Stands for typing in a field and leaving it. QLineEdit::setText does not emit
    // editingFinished, so the exit handler has to be passed in and called by hand.
    static void escribir(QLineEdit* e, const QString& texto, const std::function<void()>& salida)
    {
        e->setText(texto);
        ui::guarded(salida);
    }
    // One line typed cell by cell as the user leaves each cell.
    static void teclear(O& p, int row, const QString& art, const QString& cantidad,
                        const QString& costo, const QString& descuento = {})
    {
        // Grows the grid when the row does not exist yet and never shrinks it, so rows typed
        // earlier stay.
        if (p.sgDetalle->rowCount() <= row) p.sgDetalle->setRowCount(row + 1);
        // A failed ASSERT returns from this helper but not from the calling test, which goes on
        // with a half-typed line. When several checks fail, look at the first one.
        ASSERT_TRUE(p.sgDetalle->enterText(O::cProducto, row, art));
        ASSERT_TRUE(p.sgDetalle->enterText(O::cCantidad, row, cantidad));
        ASSERT_TRUE(p.sgDetalle->enterText(O::cCosto, row, costo));
        ASSERT_TRUE(p.sgDetalle->enterText(O::cDescuento, row, descuento));
    }
    // A QPointer turns null by itself when the window is destroyed, so a test may close its own
    // window without leaving TearDown a dangling pointer.
    QPointer<QWidget> pantalla;
    QStringList impreso;
};
QUIMBO_EN_MOTORES(PantallaOrdenes);

TEST_P(PantallaOrdenes, BothScreensOpenFromTheirMenuItems)
{
    QStringList enMenu;
    // Menu entries may have a null class, which would be of no use to the lookup below, so those
    // are left out.
    for (const menu::Item& i : menu::Items())
        if (i.clase) enMenu << QString::fromLatin1(i.clase);
    for (const char* clase : {"TFInvProCotizaciones", "TFProOrdenesCompras"}) {
        SCOPED_TRACE(clase);
        EXPECT_TRUE(enMenu.contains(clase));
        // The window is built from its class name alone, so both the menu entry and the name known
        // to CrearVentana must match the class exactly.
        QPointer<ui::ChildWindow> w = CrearVentana(clase);
        ASSERT_TRUE(qobject_cast<TFormaDocumento*>(w.data()));
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_P(PantallaOrdenes, OrderLinesAreCostedByTheSupplierAndTheArticle)
{
    O& p = abrir<O>();
    EXPECT_EQ(gs_forma_activa, "FProOrdenesCompras");
    EXPECT_EQ(p.editTdo_codigo->text(), "OC");
    // The local currency opens with a rate of one, shown with four decimals like the foreign
    // rates.
    EXPECT_EQ(p.editmon_tasa->text(), "1.0000");
    escribir(p.editalm_codigo, "01", [&] { p.editalm_codigoExit(); });
    struct Caso {
        const char* nombre;
        QString sup, art, cantidad, costo, descuento;
        bool otra;
        QString neto, itbis, importe;
    };
    // Worked figures: 10 x 100 less 10 % is 900, plus 18 % (162) gives 1,062. With S2, 118 / 1.18
    // gives a net cost of 100 and 18 of tax. S3 pays no tax on A1, yet a line without an article
    // is still taxed at 18 %. The net cost column is the unit cost without tax and before
    // discount, so it stays at 100.0000 in the discounted case.
    for (const Caso& k : {
             Caso{"gravado", "S1", "A1", "10", "100", "10", false, "100.0000", "162.00",
                  "1,062.00"},
             Caso{"con ITBIS", "S2", "A1", "1", "118", "", false, "100.0000", "18.00", "118.00"},
             Caso{"con ITBIS otra descripcion", "S2", "A1", "1", "118", "", true, "100.0000",
                  "18.00", "118.00"},
             Caso{"sin articulo", "S3", "", "1", "100", "", false, "100.0000", "18.00", "118.00"},
             Caso{"suplidor sin ITBIS", "S3", "A1", "1", "100", "", false, "100.0000", "0.00",
                  "100.00"},
         }) {
        SCOPED_TRACE(k.nombre);
        // Empties the grid so that the total of this case holds one line and nothing is left from
        // the case before.
        p.sgDetalle->reset(0);
        p.cbOtraDescripcion->setChecked(k.otra);
        // The supplier goes in before the line because his tax flags decide how the typed cost is
        // split.
        escribir(p.editsup_codigo, k.sup, [&] { p.editsup_codigoExit(); });
        // A line without an article has nowhere to take its description from, so it is written
        // directly before the other cells are entered.
        if (k.art.isEmpty()) p.sgDetalle->setCells(O::cDescripcion, 0, "FLETE");
        teclear(p, 0, k.art, k.cantidad, k.costo, k.descuento);
        EXPECT_EQ(p.sgDetalle->cells(O::cCostoNeto, 0), k.neto);
        EXPECT_EQ(p.sgDetalle->cells(O::cItbis, 0), k.itbis);
        EXPECT_EQ(p.sgDetalle->cells(O::cImporte, 0), k.importe);
        EXPECT_EQ(p.lblneto->text(), k.importe);
    }
    // Depends on the last case of the loop using A1 with the other description unticked.
    // Reordering the cases would change what this line finds.
    EXPECT_EQ(p.sgDetalle->cells(O::cDescripcion, 0), "CLAVO R1");
    // The supplier's delivery days give the estimated date.
    EXPECT_EQ(p.edittri_fecha_estimada_entrega->date(), p.edittri_fecha->date().addDays(5));
}

TEST_P(PantallaOrdenes, AnOrderIsSavedInAForeignCurrencyAndLoadedAsSaved)
{
    ejecutar(
        "insert into monedas (mon_codigo, mon_descripcion, mon_simbolo) values ('US$', 'DOLAR', "
        "'US$')");
    // The base currency must equal gs_mon_codigo, since the rate is stored for a pair of
    // currencies.
    ejecutar(
        "insert into monedas_conversion (mon_codigo, mon_codigo_base, fecha, mon_tasa)"
        " values ('US$', 'RD$', :f, 58.7325)",
        {{"f", QDate(2020, 1, 1)}});
    O& p = abrir<O>();
    escribir(p.editsup_codigo, "S1", [&] { p.editsup_codigoExit(); });
    escribir(p.editalm_codigo, "01", [&] { p.editalm_codigoExit(); });
    escribir(p.editmon_codigo, "US$", [&] { p.editmon_codigoExit(); });
    // The rate keeps its four decimals, shown and stored.
    EXPECT_EQ(p.editmon_tasa->text(), "58.7325");
    teclear(p, 0, "A1", "10", "100", "10");
    // The last row holds a complete line and counts.
    teclear(p, 1, "A2", "2", "50");
    p.btnGrabarClick();
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
    EXPECT_EQ(p.edittri_codigo->text(), "1");
    EXPECT_EQ(contar("orden_compra",
                     "tri_codigo = 1 and mon_codigo = 'US$' and mon_tasa = 58.7325"
                     " and tri_costo_bruto = 1100 and tri_total_descuento = 100"
                     " and tri_total_itbis = 180 and tri_costo_neto = 1180"),
              1);

    p.btnLimpiarClick();
    escribir(p.editTdo_codigo, "OC", [&] { p.editTdo_codigoExit(); });
    escribir(p.edittri_codigo, "1", [&] { p.edittri_codigoExit(); });
    EXPECT_EQ(p.sgDetalle->cells(O::cDescuento, 0), "10.0000");
    EXPECT_EQ(p.sgDetalle->cells(O::cProducto, 1), "A2");
    EXPECT_EQ(p.lblneto->text(), "1,180.00");
    EXPECT_EQ(p.editmon_tasa->text(), "58.7325");
    // A loaded order keeps its own date when the window is activated again.
    ejecutar("update orden_compra set tri_fecha = :f", {{"f", QDate(2026, 1, 15)}});
    // Entering the number again reloads the order, which brings in the date just changed in the
    // database.
    escribir(p.edittri_codigo, "1", [&] { p.edittri_codigoExit(); });
    // Taking the activation away and giving it back makes the window handle a new activation.
    // processEvents delivers it before the date is checked.
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(&p);
    QApplication::processEvents();
    EXPECT_EQ(p.edittri_fecha->date(), QDate(2026, 1, 15));
    p.btnGrabarClick();
    EXPECT_EQ(contar("orden_compra", "tri_costo_neto = 1180 and mon_tasa = 58.7325"), 1);
    // Two rows, not four: saving a loaded order again replaces its lines and does not add to them.
    EXPECT_EQ(contar("orden_compra_detalle", "tri_codigo = 1"), 2);
}

TEST_P(PantallaOrdenes, PendingOrdersAreAskedAboutOnANewOrderOnly)
{
    // Leaves 5 units of A1 on an existing order, which is what makes the screen ask when A1 goes
    // on a new one.
    prueba::ordenCompra(c(), {.tri = 50, .lineas = {{.art = "A1", .cantidad = 5}}});
    O& p = abrir<O>();
    escribir(p.editsup_codigo, "S1", [&] { p.editsup_codigoExit(); });
    escribir(p.editalm_codigo, "01", [&] { p.editalm_codigoExit(); });
    (*mensajes)->answer(false);
    // Answering no refuses the entry and leaves the article cell empty, so the user can type
    // another article.
    EXPECT_FALSE(p.sgDetalle->enterText(O::cProducto, 0, "A1"));
    EXPECT_EQ((*mensajes)->last(), ordenes::kPendientes);
    EXPECT_EQ(p.sgDetalle->cells(O::cProducto, 0), "");
    (*mensajes)->answer(true);
    EXPECT_TRUE(p.sgDetalle->enterText(O::cProducto, 0, "A1"));
    EXPECT_EQ(p.sgDetalle->cells(O::cDescripcion, 0), "CLAVO R1");

    // Over a saved order the article goes in without the question.
    escribir(p.edittri_codigo, "50", [&] { p.edittri_codigoExit(); });
    (*mensajes)->clear();
    // Adds a free row under the line loaded from order 50, so the same article can be entered on a
    // saved order.
    p.sgDetalle->setRowCount(2);
    EXPECT_TRUE(p.sgDetalle->enterText(O::cProducto, 1, "A1"));
    EXPECT_FALSE((*mensajes)->contains("ordenes pendientes"));
}

TEST_P(PantallaOrdenes, PrintingAsksForAuthorisationOnlyWhenTheTypeDoes)
{
    prueba::ordenCompra(c(), {.tri = 1});
    O& p = abrir<O>();
    escribir(p.edittri_codigo, "1", [&] { p.edittri_codigoExit(); });
    // Printing is blocked in one combination: the type requires authorisation and the order lacks
    // it. The two flags are changed after the order was loaded, so the screen has to look them up
    // when the button is clicked.
    for (const auto& [autorizar, autorizada, imprime] :
         {std::tuple{"S", "N", false}, std::tuple{"N", "N", true}, std::tuple{"S", "S", true}}) {
        SCOPED_TRACE(std::string(autorizar) + autorizada);
        ejecutar("update tipos_documentos set tdo_autorizar_imprimir = :a where tdo_codigo = 'OC'",
                 {{"a", autorizar}});
        ejecutar("update orden_compra set tri_ind_autorizada = :a", {{"a", autorizada}});
        // Without this, text left by an earlier printout would make a blocked one look printed.
        impreso.clear();
        ui::guarded([&] { p.btnImprimirClick(); });
        EXPECT_EQ(!impreso.isEmpty(), imprime);
        if (!imprime) {
            EXPECT_EQ((*mensajes)->last(), "Esta Orden no ha sido autorizada.");
        }
    }
}

TEST_P(PantallaOrdenes, FillingTheOrderPlacesLinesAsTyping)
{
    O& escrita = abrir<O>();
    escribir(escrita.editsup_codigo, "S2", [&] { escrita.editsup_codigoExit(); });
    escribir(escrita.editalm_codigo, "01", [&] { escrita.editalm_codigoExit(); });
    teclear(escrita, 0, "A1", "3", "118");
    teclear(escrita, 1, "A2", "2", "59");
    // The cells are copied to strings now because the window and its grid are gone once it is
    // closed below.
    QStringList tecleado;
    for (int r = 0; r < 2; ++r)
        for (int col = 0; col < escrita.sgDetalle->columnCount(); ++col)
            tecleado << escrita.sgDetalle->cells(col, r);
    escrita.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The second window gets the same two lines through llenarSuplidor and agregarLinea. Each
    // column is then compared, so a value that one route fills and the other does not will fail
    // here.
    O& llena = abrir<O>();
    escribir(llena.editalm_codigo, "01", [&] { llena.editalm_codigoExit(); });
    llena.llenarSuplidor("S2");
    ASSERT_TRUE(llena.agregarLinea("A1", 3, 118));
    ASSERT_TRUE(llena.agregarLinea("A2", 2, 59));
    QStringList lleno;
    for (int r = 0; r < 2; ++r)
        for (int col = 0; col < llena.sgDetalle->columnCount(); ++col)
            lleno << llena.sgDetalle->cells(col, r);
    EXPECT_EQ(lleno, tecleado);
    // Two lines plus an empty row, which agregarLinea leaves ready for the next one.
    EXPECT_EQ(llena.sgDetalle->rowCount(), 3);
}

TEST_P(PantallaOrdenes, ARequestComesFromARequisitionAndLoadsWithItsDate)
{
    prueba::insertarFila(c(), "requisicion_mercancia",
                         {{"cia_codigo", "01"},
                          {"loc_codigo", "01"},
                          {"tdo_codigo", "RM"},
                          {"rem_codigo", 3},
                          {"rem_fecha", QDate(2026, 2, 1)},
                          {"rem_concepto", "PARA TIENDA"},
                          {"alm_codigo", "01"},
                          {"rem_estado", "P"}});
    // Quantities are 4 and 8, so the 8.00 expected later proves that the second line landed in the
    // second row.
    for (int i = 1; i <= 2; ++i)
        prueba::insertarFila(c(), "requisicion_mercancia_detalle",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"tdo_codigo", "RM"},
                              {"rem_codigo", 3},
                              {"rmd_item", i},
                              {"alm_codigo", "01"},
                              {"tpi_codigo", "01"},
                              {"art_codigo", i == 1 ? "A1" : "A2"},
                              {"art_descripcion", i == 1 ? "CLAVO" : "TORNILLO"},
                              {"rmd_cantidad", 4.0 * i}});
    S& p = abrir<S>();
    EXPECT_EQ(gs_forma_activa, "finvprocotizaciones");
    escribir(p.editTdo_codigo, "SC", [&] { p.editTdo_codigoExit(); });
    // SC exists as a document type but is not a requisition, so it is refused as the source of a
    // request.
    escribir(p.edi2tdo_codigo, "SC", [&] { p.edi2tdo_codigoExit(); });
    EXPECT_EQ((*mensajes)->last(), "Tipo de Documento no Valido.");
    escribir(p.edi2tdo_codigo, "RM", [&] { p.edi2tdo_codigoExit(); });
    escribir(p.editord_codigo, "3", [&] { p.editord_codigoExit(); });
    EXPECT_EQ(p.edittri_concepto->text(), "PARA TIENDA");
    EXPECT_EQ(p.sgDetalle->cells(S::cProducto, 1), "A2");
    EXPECT_EQ(p.sgDetalle->cells(S::cCantidad, 1), "8.00");
    // Two copied lines and one empty row to go on typing.
    EXPECT_EQ(p.sgDetalle->rowCount(), 3);
    EXPECT_TRUE(p.btnGrabar->isEnabled());
    p.btnGrabarClick();
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
    // A request may be saved without a supplier. The coalesce accepts the column as either null or
    // an empty string.
    EXPECT_EQ(contar("cotizacion_compra",
                     "tri_codigo = 1 and tdo_codigo_orden = 'RM' and ord_codigo = 3"
                     " and coalesce(sup_codigo, '') = ''"),
              1);

    // Loaded again after the window was deactivated and activated: its own date stays.
    p.btnLimpiarClick();
    escribir(p.editTdo_codigo, "SC", [&] { p.editTdo_codigoExit(); });
    escribir(p.edittri_codigo, "1", [&] { p.edittri_codigoExit(); });
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(&p);
    QApplication::processEvents();
    // This is the requisition's rem_fecha, carried into the request when it was filled, and not
    // the day of the test.
    EXPECT_EQ(p.edittri_fecha->date(), QDate(2026, 2, 1));
    EXPECT_EQ(p.sgDetalle->cells(S::cDescripcion, 0), "CLAVO");
    impreso.clear();
    p.btnImprimirClick();
    // Joining the pieces also finds the concept when it is printed as part of a longer text.
    EXPECT_TRUE(impreso.contains("PARA TIENDA") || impreso.join("|").contains("PARA TIENDA"));

    // A posted requisition still fills the grid but the request cannot be saved.
    ejecutar("update requisicion_mercancia set rem_estado = 'A'");
    p.btnLimpiarClick();
    escribir(p.edi2tdo_codigo, "RM", [&] { p.edi2tdo_codigoExit(); });
    escribir(p.editord_codigo, "3", [&] { p.editord_codigoExit(); });
    EXPECT_TRUE((*mensajes)->contains("Esta transacción está actualizada."));
    // The state of the source requisition decides this: with 'P' the button was enabled, with 'A'
    // it is not, although the lines are still shown.
    EXPECT_FALSE(p.btnGrabar->isEnabled());
    EXPECT_EQ(p.sgDetalle->cells(S::cProducto, 0), "A1");
}

}  // namespace
