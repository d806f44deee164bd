/*
 * These tests drive the inventory adjustment, output and seizure-entry screens through their
 * widgets against a test database, checking both what the screens show and what they store. The
 * fixture seeds two stocked articles, a concept and a warehouse, and supplies helpers that type
 * into fields and grids the way a user would. Each test fills the header fields first, then the
 * grid or an invoice number, and saves with the button. It then reads back the recorded messages,
 * the tables, a recalled document or the text of a generated report. State is shared through the
 * session globals, the tracked screen pointer and the replaceable supervisor prompt, which the
 * fixture puts back after each test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

#include "core/context/globals.h"
#include "core/menu/menu.h"
#include "core/screens/ventanas.h"
#include "inventory/screens/uproajustesinventario.h"
#include "inventory/screens/uproentradaincaute.h"
#include "inventory/incaute_reglas.h"
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/pantalla.h"

namespace {

// Base for the tests of this group. It owns the seed data, the pointer to the open screen and a
// copy of the supervisor prompt, so a test may replace the prompt without affecting the next one.
class PantallaAjustes : public prueba::BaseDatos {
protected:
    // The base fixture goes first because everything after it writes through its connection. The
    // session globals name company, location and currency, and the seeded rows use the same
    // company code "01", so the screens find them. The user code is cleared, so a test that
    // depends on the user's rights must set one itself.
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_mon_codigo = "DOP";
        gs_usr_codigo.clear();
        gs_costo_utilizado = "U";
        registrarVentanas();
        prueba::lineaSubLinea(c(), {});
        ejecutar("update sublineas set cat_inventario = '1101'");
        prueba::articulo(c(), {.art = "A1", .descripcion = "CLAVO", .existencias = {{"01", 10}}, .costo = 12.5});
        prueba::articulo(c(), {.art = "A2", .descripcion = "TORNILLO", .existencias = {{"01", 2}}, .costo = 3});
        // An update reaches only the rows already there, so this has to follow the two inserts. A
        // test that adds an article later must run it again for that article.
        ejecutar("update articulos set art_controla_existencia = 'S'");
        prueba::insertarFila(c(), "conceptos_debitos_creditos",
                             {{"cia_codigo", "01"}, {"cdc_codigo", "AJ"}, {"cat_codigo", "4101"},
                              {"cdc_descripcion", "AJUSTE"}});
        ejecutar("update tipos_documentos set tdo_autorizar_imprimir = 'N'");
        // The insert selects its own literals under a "not exists", so it adds the
        // warehouse-location pair when absent and does nothing when the base data already holds
        // it.
        ejecutar("insert into almacen_localidad (cia_codigo, alm_codigo, loc_codigo) "
                 "select '01', '01', '01' where not exists (select 1 from almacen_localidad "
                 "where cia_codigo = '01' and alm_codigo = '01' and loc_codigo = '01')");
    }
    // Undoes the test in reverse: prompt, then screen, then database. The prompt is shared by all
    // document screens, and a test's lambda can hold a reference to a local that is gone by now,
    // so it must not survive the test.
    void TearDown() override
    {
        TFormaDocumento::pedirSupervisor() = guardado;
        // The pointer is null when no screen was opened or the last one is already destroyed.
        // Deferred deletes wait for an event loop, which is not running here, so they are
        // delivered by hand while the database still exists.
        if (pantalla) {
            pantalla->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        BaseDatos::TearDown();
    }
    template <class T>
    T& abrir()
    {
        return prueba::mostrarVentana<T>(pantalla);
    }
    // Setting text from code moves no focus, so the field's exit handler is passed in and called
    // explicitly. That handler does the lookup and validation; without it the screen would hold
    // text it never checked.
    static void escribir(QLineEdit* e, const QString& texto, const std::function<void()>& salida)
    {
        e->setText(texto);
        ui::guarded(salida);
    }
    // Fills the header and the lines as the user would, then saves.
    void llenar(Tfproajustesinventario& p, const QString& tdo, const QList<QStringList>& lineas)
    {
        // Type, warehouse and concept are entered before any line, since the grid's own checks can
        // depend on the header, as the stock check by warehouse does on the output screen.
        escribir(p.editTdo_codigo, tdo, [&] { p.editTdo_codigoExit(); });
        escribir(p.editalm_codigo, "01", [&] { p.editalm_codigoExit(); });
        escribir(p.editcdc_codigo, "AJ", [&] { p.editcdc_codigoExit(); });
        p.sgDetalle->reset(0);
        int r = 0;
        for (const QStringList& l : lineas) {
            // Grows the grid one row at a time and only when the next line has no row yet, so rows
            // the grid already offers are used first.
            if (r >= p.sgDetalle->rowCount()) p.sgDetalle->setRowCount(r + 1);
            EXPECT_TRUE(p.sgDetalle->enterText(Tfproajustesinventario::cProducto, r, l[0]));
            EXPECT_TRUE(p.sgDetalle->enterText(Tfproajustesinventario::cCantidad, r, l[1]));
            // The third element is optional. Without it the cost that came with the article stays;
            // with it the typed cost replaces that one.
            if (l.size() > 2) {
                EXPECT_TRUE(p.sgDetalle->enterText(Tfproajustesinventario::cCosto, r, l[2]));
            }
            ++r;
        }
    }

    // A QPointer becomes null when the widget is destroyed, so a test may close its screen itself
    // and the teardown will not touch a dead object.
    QPointer<QWidget> pantalla;
    // Copied while the fixture is being constructed, before any test body can replace the prompt.
    std::function<db::Row()> guardado = TFormaDocumento::pedirSupervisor();
};
QUIMBO_EN_MOTORES(PantallaAjustes);

TEST_P(PantallaAjustes, BothScreensOpenFromTheMenuRegistry)
{
    QStringList enMenu;
    // Menu items without a class open no screen and carry a null pointer, which must be skipped
    // before the conversion to a string.
    for (const menu::Item& i : menu::Items()) {
        if (i.clase) enMenu << QString::fromLatin1(i.clase);
    }
    for (const QString clase :
         {"Tfproajustesinventario", "Tfprosalidasinventario", "TfproEntradaIncaute"}) {
        SCOPED_TRACE(clase.toStdString());
        EXPECT_TRUE(enMenu.contains(clase));
        QPointer<ui::ChildWindow> w = CrearVentana(clase);
        ASSERT_TRUE(qobject_cast<TFormaDocumento*>(w.data()));
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_P(PantallaAjustes, EntrySavedRecalledByNumberAndPrinted)
{
    auto& p = abrir<Tfproajustesinventario>();
    EXPECT_EQ(p.editmon_tasa->text(), "1.00");
    llenar(p, "EN", {{"A1", "2"}, {"A2", "3", "4.555"}});
    // The article's last cost came with it; amounts are quantity x cost at two decimals.
    EXPECT_EQ(p.sgDetalle->cells(Tfproajustesinventario::cCosto, 0), "12.50");
    EXPECT_EQ(p.sgDetalle->cells(Tfproajustesinventario::cImporte, 0), "25.00");
    // The typed cost is rounded before it is multiplied: 4.555 becomes 4.56, and 3 x 4.56 is
    // 13.68. Rounding only the product, 13.665, could not give this figure. The total below is
    // then 25.00 + 13.68 = 38.68.
    EXPECT_EQ(p.sgDetalle->cells(Tfproajustesinventario::cImporte, 1), "13.68");
    EXPECT_DOUBLE_EQ(p.totalColumna(Tfproajustesinventario::cImporte), 38.68);

    p.btnGrabar->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
    // The number is copied out here because the rest of the test works on another screen.
    const QString numero = p.edittri_codigo->text();
    ASSERT_FALSE(numero.isEmpty());
    EXPECT_EQ(contar("transacciones_inv_detalle", "tri_codigo = " + numero), 2);

    // Recalled on a fresh screen in inquiry mode through the opener's arguments.
    auto& q = abrir<Tfproajustesinventario>();
    q.abrirDocumento({.tdo_codigo = "EN", .numero = numero.toLongLong(), .consulta = true});
    EXPECT_EQ(q.sgDetalle->cells(Tfproajustesinventario::cProducto, 1), "A2");
    EXPECT_EQ(q.sgDetalle->cells(Tfproajustesinventario::cImporte, 1), "13.68");
    EXPECT_EQ(q.editcdc_descripcion->text(), "AJUSTE");
    EXPECT_TRUE(q.btnGrabar->isHidden());
    EXPECT_TRUE(q.editalm_codigo->isReadOnly());

    std::unique_ptr<report::Report> r = q.crearReporte();
    ASSERT_TRUE(r);
    const report::Document d = r->generate();
    ASSERT_GE(d.pageCount(), 1);
    const QStringList textos = d.texts(0);
    EXPECT_TRUE(textos.contains("CLAVO"));
    EXPECT_TRUE(textos.contains("Pendiente"));
    EXPECT_TRUE(textos.contains("38.68"));
}

// A printed document changes only when the user may change printed documents or a supervisor
// allowed to do so approves; the approver goes to the process log with the save.
TEST_P(PantallaAjustes, PrintedDocumentNeedsASupervisorWhoMayChangeIt)
{
    auto& p = abrir<Tfproajustesinventario>();
    llenar(p, "EN", {{"A1", "1"}});
    p.btnGrabar->click();
    const QString numero = p.edittri_codigo->text();
    // Marks the saved entry as printed directly in the table. The user is set only afterwards, so
    // the entry itself was saved with no user and ANA, who lacks the right, is the one who recalls
    // it.
    ejecutar("update transacciones_inv set tri_ind_impresa = 'S'");
    prueba::insertarFila(c(), "usuarios", {{"usr_codigo", "ANA"}, {"usr_modificar_imprimir", "N"}});
    gs_usr_codigo = "ANA";

    struct Caso {
        const char* nombre;
        QString supervisor;  // empty: the prompt is cancelled
        QString permiso;
        bool puede;
    };
    const Caso casos[] = {
        {"cancelled", "", "", false},
        {"supervisor without the right", "JUAN", "N", false},
        {"supervisor with the right", "LUIS", "S", true},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Stands in for the supervisor dialog. An empty row means the prompt was cancelled;
        // otherwise the row carries just the code and the right that the case supplies. It
        // captures the case by reference, which holds because the prompt is used within the same
        // iteration.
        TFormaDocumento::pedirSupervisor() = [&k] {
            if (k.supervisor.isEmpty()) return db::Row();
            auto cols = std::make_shared<db::Columns>(
                QStringList{"usr_codigo", "usr_modificar_imprimir"}, QList<int>{});
            return db::Row(cols, {k.supervisor, k.permiso});
        };
        auto& q = abrir<Tfproajustesinventario>();
        (*mensajes)->clear();
        escribir(q.editTdo_codigo, "EN", [&] { q.editTdo_codigoExit(); });
        // Leaving the number field recalls the document, and that is when the printed mark is
        // noticed. The type must already be entered, since it is part of the document's key.
        escribir(q.edittri_codigo, numero, [&] { q.edittri_codigoExit(); });
        // The refusal is the first message in all three cases, even when a supervisor then
        // approves.
        EXPECT_EQ((*mensajes)->texts().first(), "Usted no puede modificar una transaccion impresa.");
        EXPECT_EQ(q.btnGrabar->isEnabled(), k.puede);
        EXPECT_EQ(q.aprobadoPor(), k.puede ? k.supervisor : QString());
        // Approval lends the right to this document only; the session still belongs to the user
        // who logged in.
        EXPECT_EQ(gs_usr_codigo, "ANA");
        if (k.puede) {
            q.btnGrabar->click();
            EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
            EXPECT_EQ(contar("proceso_ejecutado", "comentario = 'Autorizado por: LUIS'"), 1);
        }
        q.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_P(PantallaAjustes, OutputRefusesArticlesWithoutStockRowAndQuantitiesAboveStock)
{
    prueba::articulo(c(), {.art = "A9", .descripcion = "SIN STOCK"});
    // Repeated for A9, which did not exist when the fixture ran the same update.
    ejecutar("update articulos set art_controla_existencia = 'S'");
    // Removes any stock row of A9, so the article exists but the warehouse does not know it.
    ejecutar("delete from articulos_almacen where art_codigo = 'A9'");
    auto& p = abrir<Tfprosalidasinventario>();
    // EN is an entry type, so the output screen must refuse it before SA is accepted.
    escribir(p.editTdo_codigo, "EN", [&] { p.editTdo_codigoExit(); });
    EXPECT_EQ((*mensajes)->last(), "Este documento debe ser de [Salida]");
    escribir(p.editTdo_codigo, "SA", [&] { p.editTdo_codigoExit(); });
    escribir(p.editalm_codigo, "01", [&] { p.editalm_codigoExit(); });

    EXPECT_FALSE(p.sgDetalle->enterText(Tfproajustesinventario::cProducto, 0, "A9"));
    EXPECT_EQ((*mensajes)->last(), "Este artículo no existe en el almacén seleccionado.");
    // The refused line must not have created a stock row as a side effect.
    EXPECT_EQ(contar("articulos_almacen", "art_codigo = 'A9'"), 0);

    EXPECT_TRUE(p.sgDetalle->enterText(Tfproajustesinventario::cProducto, 0, "A2"));
    // The fixture gave A2 a stock of 2, so 3 is refused and the cell is emptied, while exactly 2
    // is accepted below.
    EXPECT_FALSE(p.sgDetalle->enterText(Tfproajustesinventario::cCantidad, 0, "3"));
    EXPECT_EQ((*mensajes)->last(), "Cantidad mayor que existencia.");
    EXPECT_TRUE(p.sgDetalle->cells(Tfproajustesinventario::cCantidad, 0).isEmpty());
    EXPECT_TRUE(p.sgDetalle->enterText(Tfproajustesinventario::cCantidad, 0, "2"));
}

// Goods seized on a posted credit invoice come back as a pending entry tied to the invoice, with
// the invoice's lines and costs; a line lowered to 0 stays out.
TEST_P(PantallaAjustes, SeizureLoadedFromAPostedCreditInvoiceSavedAndRecalled)
{
    prueba::cliente(c(), "C1", "PEDRO");
    prueba::cliente(c(), "C2", "JUAN");
    prueba::tipoDocumento(c(), {.tdo = "K1", .tipo = "FT", .entradaSalida = "S"});
    prueba::tipoDocumento(c(), {.tdo = "K2", .tipo = "FT", .entradaSalida = "S"});
    // K1 posts to receivables and K2 does not; that flag is the only thing that tells the credit
    // type from the cash type here.
    ejecutar("update tipos_documentos set tdo_afecta_cxc = case when tdo_codigo = 'K1' then 'S' "
             "else 'N' end where tdo_codigo in ('K1', 'K2')");
    // Invoice 7 is posted on credit; 8 is still pending; 9 is of a cash type.
    const struct {
        const char* tdo;
        int numero;
        const char* estado;
    } facturas[] = {{"K1", 7, "A"}, {"K1", 8, "P"}, {"K2", 9, "A"}};
    for (const auto& f : facturas) {
        prueba::insertarFila(c(), "facturas",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", f.tdo},
                              {"fac_codigo", f.numero}, {"clt_codigo", "C1"},
                              {"fac_fecha", QDate(2026, 3, 2)}, {"fac_estado", f.estado},
                              {"fac_neto", 100}});
        // Line numbers restart at 1 for each invoice. The invoice costs, 10 and 2.5, differ on
        // purpose of the check from the articles' own 12.5 and 3, so a loaded line shows which
        // source was used.
        int item = 0;
        for (const auto& [art, cantidad, costo] :
             {std::tuple{"A1", 4.0, 10.0}, std::tuple{"A2", 2.0, 2.5}})
            prueba::insertarFila(c(), "facturas_detalle",
                                 {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", f.tdo},
                                  {"fac_codigo", f.numero}, {"dfa_item", ++item},
                                  {"tpi_codigo", "01"}, {"alm_codigo", "01"}, {"art_codigo", art},
                                  {"dfa_cantidad", cantidad}, {"dfa_costo_unitario", costo},
                                  {"dfa_costo_total", cantidad * costo}});
    }

    auto& p = abrir<TfproEntradaIncaute>();
    escribir(p.editTdo_codigo, "EN", [&] { p.editTdo_codigoExit(); });
    escribir(p.editalm_codigo, "01", [&] { p.editalm_codigoExit(); });
    escribir(p.editcdc_codigo, "AJ", [&] { p.editcdc_codigoExit(); });
    // EN is an inventory type, not an invoice type, so the invoice's type field rejects it.
    escribir(p.edi2tdo_codigo, "EN", [&] { p.edi2tdo_codigoExit(); });
    EXPECT_EQ((*mensajes)->last(), "STOP!!! Tipo de documento no válido.");

    // Another customer's, a pending and a cash invoice are all refused alike.
    const struct {
        const char* clt;
        const char* tdo;
        const char* numero;
    } rechazadas[] = {{"C2", "K1", "7"}, {"C1", "K1", "8"}, {"C1", "K2", "9"}};
    // Each case breaks one condition and keeps the others valid: the customer, the state, then the
    // type. The messages are cleared first, so the last one belongs to the current case.
    for (const auto& k : rechazadas) {
        SCOPED_TRACE(std::string(k.clt) + k.tdo + k.numero);
        (*mensajes)->clear();
        escribir(p.editclt_codigo, k.clt, [&] { p.editclt_codigoExit(); });
        escribir(p.edi2tdo_codigo, k.tdo, [&] { p.edi2tdo_codigoExit(); });
        escribir(p.editfac_codigo, k.numero, [&] { p.editfac_codigoExit(); });
        EXPECT_EQ((*mensajes)->last(),
                  "STOP!!! Factura no existe o no pertenece al cliente seleccionado.");
        EXPECT_TRUE(p.sgDetalle->cells(TfproEntradaIncaute::cProducto, 0).isEmpty());
    }

    escribir(p.editclt_codigo, "C1", [&] { p.editclt_codigoExit(); });
    escribir(p.edi2tdo_codigo, "K1", [&] { p.edi2tdo_codigoExit(); });
    escribir(p.editfac_codigo, "7", [&] { p.editfac_codigoExit(); });
    EXPECT_EQ(p.sgDetalle->cells(TfproEntradaIncaute::cProducto, 0), "A1");
    // 10.00 is the cost on the invoice line; the article's own cost would have shown 12.50.
    EXPECT_EQ(p.sgDetalle->cells(TfproEntradaIncaute::cCosto, 0), "10.00");
    EXPECT_EQ(p.sgDetalle->cells(TfproEntradaIncaute::cImporte, 0), "40.00");
    EXPECT_EQ(p.sgDetalle->cells(TfproEntradaIncaute::cProducto, 1), "A2");

    // A partial seizure: three of the four A1 and none of A2.
    EXPECT_TRUE(p.sgDetalle->enterText(TfproEntradaIncaute::cCantidad, 0, "3"));
    EXPECT_TRUE(p.sgDetalle->enterText(TfproEntradaIncaute::cCantidad, 1, "0"));
    p.btnGrabar->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
    const QString numero = p.edittri_codigo->text();
    ASSERT_FALSE(numero.isEmpty());

    db::Query h(c(), "select * from transacciones_inv where tri_codigo = " + numero);
    h.open();
    ASSERT_FALSE(h.isEmpty());
    EXPECT_EQ(h.str("clt_codigo").trimmed(), "C1");
    EXPECT_EQ(h.str("tdo_codigo_entrada").trimmed(), "K1");
    EXPECT_EQ(h.row().dbl("tri_codigo_entrada"), 7);
    EXPECT_EQ(h.str("tri_referencia").trimmed(), "K1-7");
    EXPECT_EQ(h.str("tri_concepto").trimmed(), p.editclt_nombre->text().trimmed());
    EXPECT_EQ(h.str("tri_estado").trimmed(), "P");
    // Two lines were loaded but one is stored, because A2 was lowered to 0. The remaining line
    // costs 3 x 10 = 30.
    EXPECT_EQ(contar("transacciones_inv_detalle", "tri_codigo = " + numero), 1);
    EXPECT_EQ(contar("transacciones_inv_detalle",
                     "tri_codigo = " + numero + " and art_codigo = 'A1' and dti_cantidad = 3 "
                     "and dti_costo_neto = 30"),
              1);

    auto& q = abrir<TfproEntradaIncaute>();
    q.abrirDocumento({.tdo_codigo = "EN", .numero = numero.toLongLong(), .consulta = true});
    EXPECT_EQ(q.editclt_codigo->text().trimmed(), "C1");
    EXPECT_FALSE(q.editclt_nombre->text().isEmpty());
    EXPECT_EQ(q.edi2tdo_codigo->text().trimmed(), "K1");
    EXPECT_EQ(q.editfac_codigo->text(), "7");
    EXPECT_EQ(q.sgDetalle->cells(TfproEntradaIncaute::cImporte, 0), "30.00");
    EXPECT_TRUE(q.btnGrabar->isHidden());

    // The summary: three instalments, one paid, one overdue with a balance, one not yet due.
    const QDate hoy = QDate::currentDate();
    // Due dates are relative to today, so the outcome does not depend on the day of the run. Paid
    // amounts add up to 35 and balances to 65, together the invoice's net of 100.
    const struct {
        int item;
        QDate vence;
        double pagado, balance;
    } cuotas[] = {{1, hoy.addMonths(-2), 30, 0}, {2, hoy.addDays(-5), 5, 15}, {3, hoy.addMonths(1), 0, 50}};
    for (const auto& k : cuotas)
        prueba::insertarFila(c(), "transacciones_cxc",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "K1"},
                              {"cxc_codigo", 7}, {"cxc_item", k.item}, {"clt_codigo", "C1"},
                              {"cxc_fecha", QDate(2026, 3, 2)}, {"cxc_fecha_vence", k.vence},
                              {"cxc_monto_pagado", k.pagado}, {"cxc_balance", k.balance}});
    const QList<db::Row> resumen = LeerResumenIncaute(c(), "01", "01", "K1", 7, hoy);
    ASSERT_EQ(resumen.size(), 1);
    // Only the second instalment counts: the first is past due but has no balance, and the third
    // has a balance but is not yet due.
    EXPECT_DOUBLE_EQ(resumen[0].dbl("monto_vencido"), 15);
    EXPECT_EQ(resumen[0].integer("cuotas_vencidas"), 1);

    q.btn1->click();
    EXPECT_TRUE(q.frameincaute->isVisible());
    // The screen widens to show the whole summary.
    EXPECT_EQ(q.width(), q.frameincaute->width() + 10);
    ASSERT_EQ(q.dbg1->rowCount(), 1);
    // Reads the grid anew on each call, so the same lambda serves after the summary is refreshed
    // further down.
    auto celda = [&](int col) { return q.dbg1->item(0, col)->text(); };
    EXPECT_EQ(celda(1), "7");
    EXPECT_EQ(celda(5), "100.00");  // invoice amount
    EXPECT_EQ(celda(6), "45.00");   // its lines' cost
    EXPECT_EQ(celda(7), "35.00");   // paid
    EXPECT_EQ(celda(8), "65.00");   // balance
    EXPECT_EQ(celda(10), "35.00");  // recovered, below the cost

    // The printed summary splits paid and owed by each line's part of the cost: A1 0.89, A2 0.11.
    std::unique_ptr<report::Report> r = q.crearReporteResumen();
    ASSERT_TRUE(r);
    const report::Document d = r->generate();
    ASSERT_GE(d.pageCount(), 1);
    const QStringList textos = d.texts(0);
    // A1 cost 40 of 45, or 0.89, and A2 5 of 45, or 0.11. Of the 35 paid, A1 takes 31.15 and A2
    // 3.85; of the 65 owed, 57.85 and 7.15. The shares are rounded to two decimals before
    // multiplying.
    for (const char* t : {"31.15", "57.85", "3.85", "7.15", "77.00", "K1-7"})
        EXPECT_TRUE(textos.contains(t)) << t;

    // Payments beyond the goods' cost recover no more than the cost.
    ejecutar("update transacciones_cxc set cxc_monto_pagado = 60 where cxc_item = 3");
    q.btn1->click();
    EXPECT_EQ(celda(10), "45.00");

    // "Cerrar" hides the summary and gives the screen its own width back.
    q.frameincaute->findChild<QPushButton*>("AdvToolButton1")->click();
    EXPECT_FALSE(q.frameincaute->isVisible());
    EXPECT_EQ(q.width(), TfproEntradaIncaute::kAnchoPantalla);
    // Its date is captioned as the entry's.
    QStringList etiquetas;
    for (const QLabel* l : q.findChildren<QLabel*>()) etiquetas << l->text();
    EXPECT_TRUE(etiquetas.contains("Fecha"));
    EXPECT_FALSE(etiquetas.contains("Fecha Ajuste"));
}

}  // namespace
