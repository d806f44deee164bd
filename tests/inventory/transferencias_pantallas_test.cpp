/*
 * Drives the inventory transfer window through its own widgets and handlers, with a real database
 * behind it. The fixture fills the global context and the master rows before a window is opened;
 * each screen test then types into the fields and grid, calls the exit and click handlers
 * directly, and checks the last message, the cells or the stored rows. The window is held by a
 * guarded pointer, so teardown can close it while the database fixture still exists.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "core/context/globals.h"
#include "core/menu/menu.h"
#include "core/screens/ventanas.h"
#include "inventory/screens/uprotransferenciainventario.h"
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/stringgrid.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

using P = TFProTransferenciaInventario;

// Warehouse 01 of location 01 sends to location 02 (default warehouse 02). A1 has 10 units in
// warehouse 01 and comes in boxes of 12. One truck and one driver.
class PantallaTransferencias : public prueba::BaseDatos {
protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_usr_codigo.clear();
        // With "U" the lines are costed at the article's last cost, with "P" at its average.
        gs_costo_utilizado = "U";
        gs_alm_default = "01";
        registrarVentanas();
        prueba::localidad(c(), "02", "01", "02");
        prueba::almacen(c(), "02", "01", "02");
        prueba::lineaSubLinea(c(), {});
        ejecutar("update sublineas set cat_inventario = '1101'");
        prueba::articulo(c(), {.art = "A1", .descripcion = "CLAVO", .existencias = {{"01", 10}},
                               .costo = 2, .conversiones = {{"CJ", 12}}});
        ejecutar("update articulos set art_controla_existencia = 'S'");
        // Inserted only when absent, so a database that already links warehouse 01 to location 01
        // does not get a duplicate row.
        ejecutar("insert into almacen_localidad (cia_codigo, alm_codigo, loc_codigo) "
                 "select '01', '01', '01' where not exists (select 1 from almacen_localidad "
                 "where cia_codigo = '01' and alm_codigo = '01' and loc_codigo = '01')");
        prueba::tipoDocumento(c(), {.tdo = "TE", .tipo = "TR", .entradaSalida = "E"});
        // These two types are what the window shows as its outgoing and entry types when it opens,
        // so TE has to exist by then.
        ejecutar("update parametros_inv set tdo_salida_transferencia = 'TR',"
                 " tdo_entrada_transferencia = 'TE' where cia_codigo = '01'");
        prueba::insertarFila(c(), "choferes",
                             {{"cia_codigo", "01"}, {"cho_codigo", "C1"}, {"cho_nombres", "PEDRO"}});
        prueba::insertarFila(c(), "medios_transporte",
                             {{"cia_codigo", "01"}, {"mtr_codigo", "M1"}, {"mtr_descripcion", "CAMION"}});
    }
    void TearDown() override
    {
        if (pantalla) {
            pantalla->close();
            // A deletion deferred by close() waits in the event queue and no event loop is running
            // here, so it is delivered by hand before the base teardown.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        BaseDatos::TearDown();
    }
    // Call it after SetUp has finished, since the opening window takes its defaults from the
    // globals and parameters set there. Pending events are processed before the reference is
    // handed back.
    P& abrir()
    {
        auto* w = new P;
        pantalla = w;
        w->show();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
        return *w;
    }
    // setText does not emit editingFinished, so leaving the field is imitated by running its exit
    // handler explicitly.
    static void escribir(QLineEdit* e, const QString& texto, const std::function<void()>& salida)
    {
        e->setText(texto);
        ui::guarded(salida);
    }

    // Becomes null by itself when the window is destroyed, which lets TearDown skip a window that
    // is already gone.
    QPointer<QWidget> pantalla;
};
QUIMBO_EN_MOTORES(PantallaTransferencias);

TEST_P(PantallaTransferencias, OpensFromTheMenuRegistry)
{
    bool enMenu = false;
    for (const menu::Item& i : menu::Items())
        if (i.clase && QString::fromLatin1(i.clase) == "TFProTransferenciaInventario") enMenu = true;
    EXPECT_TRUE(enMenu);
    // Created from its class name alone, as the menu entry holds it; the cast below proves the
    // name maps to the right window type.
    QPointer<ui::ChildWindow> w = CrearVentana("TFProTransferenciaInventario");
    ASSERT_TRUE(qobject_cast<P*>(w.data()));
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The destination location brings its default warehouse; the stock check counts boxes in units;
// nothing is saved until a transport and a driver are chosen.
TEST_P(PantallaTransferencias, TypedTransferChecksStockAndNeedsTransportAndDriver)
{
    P& p = abrir();
    // Nothing has been typed yet: these three values come from the inventory parameters and the
    // default warehouse.
    EXPECT_EQ(p.editTdo_codigo->text(), "TR");
    EXPECT_EQ(p.edittdo_codigo_entrada->text(), "TE");
    EXPECT_EQ(p.editalm_codigo->text(), "01");
    escribir(p.edidloc_codigo, "02", [&] { p.edidloc_codigoExit(); });
    EXPECT_EQ(p.editalm_codigo_destino->text(), "02");
    escribir(p.editalm_codigo_destino, "01", [&] { p.editalm_codigo_destinoExit(); });
    EXPECT_EQ((*mensajes)->last(), "Este almacén debe ser diferente al almacén origen.");
    // Set without its exit handler, to put a valid destination back after the refused one.
    p.editalm_codigo_destino->setText("02");

    p.sgDetalle->reset(0);
    EXPECT_TRUE(p.sgDetalle->enterText(P::cCodigo, 0, "A1"));
    EXPECT_EQ(p.sgDetalle->cells(P::cReferencia, 0), "");
    // 11 units against the 10 in warehouse 01.
    EXPECT_FALSE(p.sgDetalle->enterText(P::cCantidad, 0, "11"));
    EXPECT_EQ((*mensajes)->last(), "La existencia es menor a esta cantidad.");
    p.sgDetalle->setCells(P::cUnm, 0, "CJ");
    EXPECT_FALSE(p.sgDetalle->enterText(P::cCantidad, 0, "1"));  // a box holds 12
    // Back to single units, so 4 is within the 10 in stock and costs 4 x 2.00 = 8.00.
    p.sgDetalle->setCells(P::cUnm, 0, "");
    EXPECT_TRUE(p.sgDetalle->enterText(P::cCantidad, 0, "4"));
    EXPECT_EQ(p.sgDetalle->cells(P::cCosto, 0), "2.00");
    EXPECT_EQ(p.sgDetalle->cells(P::cTotal, 0), "8.00");

    ui::guarded([&] { p.btnGrabarClick(); });
    EXPECT_EQ((*mensajes)->last(), "Debe espeicificar un transporte.");
    EXPECT_EQ(contar("transacciones_inv"), 0);

    p.cbTransporte->setCode("M1");
    p.cbchofer->setCode("C1");
    ui::guarded([&] { p.btnGrabarClick(); });
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
    ASSERT_FALSE(p.edittri_codigo->text().isEmpty());
    // The header carries both choices, the destination warehouse and the 8.00 net cost of the
    // single line.
    EXPECT_EQ(contar("transacciones_inv", "cho_codigo = 'C1' and mtr_codigo = 'M1'"
                                          " and alm_destino = '02' and tri_costo_neto = 8"),
              1);

    // Recalled by number, the lines come back.
    const QString numero = p.edittri_codigo->text();
    // The number is copied first, so the recall does not depend on what clearing leaves in the
    // field.
    p.btnLimpiarClick();
    escribir(p.edittri_codigo, numero, [&] { p.edittri_codigoExit(); });
    EXPECT_EQ(p.sgDetalle->cells(P::cCodigo, 0), "A1");
    EXPECT_EQ(p.editalm_codigo_destino->text(), "02");
}

// The printout waits for posting when the type asks for it, and names the driver and transport.
TEST_P(PantallaTransferencias, PrintsTheSavedTransfer)
{
    P& p = abrir();
    escribir(p.edidloc_codigo, "02", [&] { p.edidloc_codigoExit(); });
    p.sgDetalle->reset(0);
    ASSERT_TRUE(p.sgDetalle->enterText(P::cCodigo, 0, "A1"));
    ASSERT_TRUE(p.sgDetalle->enterText(P::cCantidad, 0, "3"));
    p.cbTransporte->setCode("M1");
    p.cbchofer->setCode("C1");
    ui::guarded([&] { p.btnGrabarClick(); });
    ASSERT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");

    QStringList texto;
    // Captures the generated text instead of presenting the report. It writes to a local by
    // reference, so nothing may print once the test body ends.
    p.presentar = [&](report::Report& r) { texto = r.generate(report::Device::Pdf).texts(0); };
    ejecutar("update tipos_documentos set tdo_autorizar_imprimir = 'S' where tdo_codigo = 'TR'");
    p.btnImprimirClick();
    EXPECT_EQ((*mensajes)->last(), "Esta transferencia no puede se impresa porque no ha sido actualizada.");
    // The refusal comes before presentar is called, so no text was captured.
    EXPECT_TRUE(texto.isEmpty());

    // The same transfer, still pending, prints once its type no longer asks for posting first;
    // hence "Pendiente" among the expected texts.
    ejecutar("update tipos_documentos set tdo_autorizar_imprimir = 'N' where tdo_codigo = 'TR'");
    p.btnImprimirClick();
    for (const char* s : {"Almacen Origen:", "Almacen Destino:", "CLAVO", "PEDRO", "CAMION",
                          "Despachado por", "Nombre del Chofer", "Pendiente"})
        EXPECT_TRUE(texto.contains(s)) << s;

    p.edittri_codigo->setText("999");
    p.btnImprimirClick();
    EXPECT_EQ((*mensajes)->last(), "Transacción no encontrada.");
}

}  // namespace
