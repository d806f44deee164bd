/*
 * Runs stock requisitions against a real database, both through the rule functions and through the
 * screens a user works in. The fixture seeds articles, warehouses, document types and the session
 * globals, so the expected numbers in the tests follow from its values. GrabarRequisicion writes a
 * header and its lines, and the fixture's own queries read them back to check what was stored
 * rather than what the struct holds. The later tests take the same data through the requisition
 * screen, the transfer screen and the menu. Screens opened by a test are kept in a shared list so
 * that they are gone before the database is torn down.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

#include "core/context/globals.h"
#include "core/menu/menu.h"
#include "core/screens/ventanas.h"
#include "inventory/screens/framerequisiciones.h"
#include "inventory/requisiciones_reglas.h"
#include "inventory/screens/uprorequisicionmercancia.h"
#include "inventory/screens/uprotransferenciainventario.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

using R = TFProRequisicionMercancia;
using T = TFProTransferenciaInventario;

// Location 01 asks warehouses 01 and 02 for goods under type RQ. A1 has 10 units in warehouse
// 01; A2 has 5 in warehouse 02. Transfers go out under TR to location 02.
class Requisiciones : public prueba::BaseDatos {
protected:
    // The base set-up comes first because the seeding below works on its database. The globals and
    // the window registration have to be in place before a test builds a screen.
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_usr_codigo = "ANA";
        gs_costo_utilizado = "P";
        gs_alm_default = "01";
        registrarVentanas();
        prueba::localidad(c(), "02", "01", "02");
        prueba::almacen(c(), "02", "01", "01");
        // The "not exists" guard makes this insert harmless when the link between warehouse 01 and
        // location 01 is already there.
        ejecutar("insert into almacen_localidad (cia_codigo, alm_codigo, loc_codigo) "
                 "select '01', '01', '01' where not exists (select 1 from almacen_localidad "
                 "where cia_codigo = '01' and alm_codigo = '01' and loc_codigo = '01')");
        prueba::lineaSubLinea(c(), {});
        prueba::articulo(c(), {.art = "A1", .descripcion = "CLAVO", .existencias = {{"01", 10}}, .costo = 2});
        prueba::articulo(c(), {.art = "A2", .descripcion = "TORNILLO", .existencias = {{"02", 5}}, .costo = 3});
        // There is no where clause, so this has to come after both articles are inserted or the
        // later one would miss the settings.
        ejecutar("update articulos set art_controla_existencia = 'S', art_referencia = 'REF'");
        // The sequence starts at 20, so the first requisition saved in a test gets number 21. With
        // 'N' for stock, the screen accepts quantities above what the warehouse holds until a test
        // changes the flag.
        prueba::tipoDocumento(c(), {.tdo = "RQ", .tipo = "RM", .entradaSalida = "S", .secuencia = 20,
                                    .afectaExistencia = "N"});
        prueba::tipoDocumento(c(), {.tdo = "TE", .tipo = "TR", .entradaSalida = "E"});
        // An update only: it relies on the parameters row for company 01 being there already.
        ejecutar("update parametros_inv set tdo_salida_transferencia = 'TR',"
                 " tdo_entrada_transferencia = 'TE' where cia_codigo = '01'");
    }
    // Closes what the test left open, then carries out pending deleteLater requests, which would
    // otherwise wait for an event loop that is not running. Both steps come before the base
    // tear-down so that those screens do not outlive the database.
    void TearDown() override
    {
        for (QPointer<QWidget>& w : pantallas)
            if (w) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BaseDatos::TearDown();
    }
    // Puts the screen on the tear-down list before showing it, so a failing test still gets it
    // closed. Pending events are processed so that the window has been shown by the time the test
    // starts typing.
    template <class P>
    P& abrir()
    {
        auto* w = new P;
        pantallas << w;
        w->show();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
        return *w;
    }
    // setText moves no focus, so the handler a user would trigger by leaving the field is passed
    // in and run by hand.
    static void escribir(QLineEdit* e, const QString& texto, const std::function<void()>& salida)
    {
        e->setText(texto);
        ui::guarded(salida);
    }
    // Gives one string per stored line: item, warehouse, article, description, quantity and state.
    // Ordering by item lets a single list comparison check numbering and content together. The
    // quantity is formatted as a plain double, so 5 reads "5" and not "5.00".
    QStringList lineas(qint64 numero)
    {
        db::Query q(c(), "select rmd_item, alm_codigo, art_codigo, art_descripcion, rmd_cantidad, rmd_estado"
                         " from requisicion_mercancia_detalle where tdo_codigo = 'RQ' and rem_codigo = :n"
                         " order by rmd_item");
        q.bind("n", numero).open();
        QStringList out;
        for (const db::Row& r : q.rows())
            out << QString("%1 %2 %3 %4 %5 %6")
                       .arg(r.integer("rmd_item"))
                       .arg(r.str("alm_codigo").trimmed(), r.str("art_codigo").trimmed(),
                            r.str("art_descripcion").trimmed())
                       .arg(r.dbl("rmd_cantidad"))
                       .arg(r.str("rmd_estado"));
        return out;
    }
    // Returns an empty Row when the number does not exist, so callers can test for a missing
    // header with isEmpty.
    db::Row cabecera(qint64 numero)
    {
        db::Query q(c(), "select * from requisicion_mercancia where tdo_codigo = 'RQ' and rem_codigo = :n");
        q.bind("n", numero).open();
        return q.isEmpty() ? db::Row() : q.row();
    }
    // Leaves numero untouched, so the first save assigns one. The date, 4 May 2026, is what the
    // search ranges in the tests are built around.
    static Requisicion requisicion(const QList<LineaRequisicion>& l)
    {
        Requisicion r;
        r.tdo_codigo = "RQ";
        r.fecha = QDate(2026, 5, 4);
        r.concepto = "ALMACEN CENTRAL";
        r.lineas = l;
        return r;
    }

    // These pointers do not own the screens; one that has already been destroyed reads as null and
    // is skipped at tear-down.
    QList<QPointer<QWidget>> pantallas;
};
QUIMBO_EN_MOTORES(Requisiciones);

// Lines without a description or a quantity stay out and the rest are numbered without gaps; the
// header takes the first saved line's warehouse; the identifier is given once; a re-save with
// fewer lines drops the old items.
TEST_P(Requisiciones, SavedPendingNumberedWithoutGapsAndResavedWithFewer)
{
    // The first line has no quantity and the third no description, so lines two, four and five are
    // stored as items 1, 2 and 3. X9 is not in the catalogue but has a description, which is
    // enough to keep it.
    Requisicion r = requisicion({{"02", "A2", "TORNILLO", "", 0},
                                 {"02", "A2", "TORNILLO", "", 3},
                                 {"01", "", "", "", 4},
                                 {"01", "X9", "FUERA DE CATALOGO", "", 1},
                                 {"01", "A1", "CLAVO", "", 2}});
    ASSERT_TRUE(GrabarRequisicion(c(), r));
    EXPECT_EQ(r.numero, 21);
    EXPECT_EQ(lineas(21), QStringList({"1 02 A2 TORNILLO 3 P", "2 01 X9 FUERA DE CATALOGO 1 P",
                                       "3 01 A1 CLAVO 2 P"}));
    db::Row h = cabecera(21);
    EXPECT_EQ(h.str("alm_codigo").trimmed(), "02");
    EXPECT_EQ(h.str("rem_estado"), "P");
    EXPECT_EQ(h.str("usr_codigo_add"), "ANA");
    const qint64 id = h.integer("requisicionid");
    EXPECT_GT(id, 0);

    // A fresh struct carries no number, so this is a new requisition and must get an identifier of
    // its own.
    Requisicion otra = requisicion({{"01", "A1", "CLAVO", "", 1}});
    ASSERT_TRUE(GrabarRequisicion(c(), otra));
    EXPECT_NE(cabecera(otra.numero).integer("requisicionid"), id);

    // r still holds number 21 from the first save, so this replaces the lines of that requisition
    // instead of creating another. The header's warehouse moves from 02 to 01 with the new first
    // line.
    r.lineas = {{"01", "A1", "CLAVO", "", 5}};
    ASSERT_TRUE(GrabarRequisicion(c(), r));
    EXPECT_EQ(lineas(21), QStringList({"1 01 A1 CLAVO 5 P"}));
    EXPECT_EQ(cabecera(21).integer("requisicionid"), id);
    EXPECT_EQ(cabecera(21).str("alm_codigo").trimmed(), "01");

    // No line left: the header stays and every line goes.
    r.lineas = {{"01", "A1", "CLAVO", "", 0}};
    ASSERT_TRUE(GrabarRequisicion(c(), r));
    EXPECT_TRUE(lineas(21).isEmpty());
    EXPECT_FALSE(cabecera(21).isEmpty());
}

TEST_P(Requisiciones, FulfilledOrRejectedRequisitionIsNotChanged)
{
    // Nor is one saved under a type of another kind.
    Requisicion ajena = requisicion({{"01", "A1", "CLAVO", "", 2}});
    ajena.tdo_codigo = "EN";
    EXPECT_FALSE(GrabarRequisicion(c(), ajena));
    EXPECT_TRUE((*mensajes)->last().endsWith("Tipo de Documento no Valido."));
    // The refused save must not leave a header behind either.
    EXPECT_EQ(contar("requisicion_mercancia"), 0);

    for (const QString estado : {"A", "R"}) {
        Requisicion r = requisicion({{"01", "A1", "CLAVO", "", 2}});
        ASSERT_TRUE(GrabarRequisicion(c(), r));
        // The state is changed in the table and r is not told, so the refusal has to come from the
        // stored row.
        ejecutar("update requisicion_mercancia set rem_estado = :e where rem_codigo = :n",
                 {{"e", estado}, {"n", r.numero}});
        // The quantity 9 would show up in the stored lines if the save went through; they must
        // still read 2.
        r.lineas = {{"01", "A1", "CLAVO", "", 9}};
        EXPECT_FALSE(GrabarRequisicion(c(), r)) << estado.toStdString();
        EXPECT_EQ(lineas(r.numero), QStringList({"1 01 A1 CLAVO 2 P"})) << estado.toStdString();
    }
}

TEST_P(Requisiciones, SearchFiltersByDateStateAndWarehouse)
{
    // The two requisitions differ in date, warehouse and state, so each of these filters can
    // single one out: a is 4 May, warehouse 01, pending; b is 1 June, warehouse 02, state A.
    Requisicion a = requisicion({{"01", "A1", "CLAVO", "", 2}});
    Requisicion b = requisicion({{"02", "A2", "TORNILLO", "", 1}});
    b.fecha = QDate(2026, 6, 1);
    ASSERT_TRUE(GrabarRequisicion(c(), a));
    ASSERT_TRUE(GrabarRequisicion(c(), b));
    ejecutar("update requisicion_mercancia set rem_estado = 'A' where rem_codigo = :n", {{"n", b.numero}});

    // Keeps the order the search returns, so the case expecting both also checks that a comes
    // before b.
    auto numeros = [&](const CriterioRequisiciones& k) {
        QList<qint64> out;
        for (const db::Row& r : BuscarRequisiciones(c(), k)) out << r.integer("rem_codigo");
        return out;
    };
    const QDate desde(2026, 5, 1), hasta(2026, 6, 30);
    struct Caso {
        const char* nombre;
        CriterioRequisiciones k;
        QList<qint64> esperados;
    } casos[] = {
        {"todas", {desde, hasta, "", "", "", ""}, {a.numero, b.numero}},
        {"pendientes", {desde, hasta, "01", "", "", "P"}, {a.numero}},
        {"actualizadas", {desde, hasta, "", "01", "", "A"}, {b.numero}},
        {"almacen pedido", {desde, hasta, "", "", "02", ""}, {b.numero}},
        {"el dia final entero", {desde, QDate(2026, 5, 4), "", "", "", ""}, {a.numero}},
        {"otra compania", {desde, hasta, "99", "", "", ""}, {}},
    };
    // In the case ending on 4 May, a carries that very date and must be found, which makes the end
    // of the range inclusive.
    for (const Caso& k : casos) EXPECT_EQ(numeros(k.k), k.esperados) << k.nombre;
    const QList<db::Row> filas = BuscarRequisiciones(c(), {desde, hasta, "", "", "02", ""});
    ASSERT_EQ(filas.size(), 1);
    EXPECT_FALSE(filas.first().str("alm_descripcion").isEmpty());
    EXPECT_FALSE(filas.first().str("loc_descripcion").isEmpty());
}

// Typed on the screen: the warehouse carries to the next line, a code outside the catalogue
// needs the user's yes, the stock check only for types that move stock; saved, recalled (the
// reference column comes back empty) and printed.
TEST_P(Requisiciones, ScreenEntersSavesRecallsAndPrints)
{
    R& p = abrir<R>();
    escribir(p.editTdo_codigo, "RQ", [&] { p.editTdo_codigoExit(); });
    p.editrem_concepto->setText("ALMACEN CENTRAL");
    ui::StringGrid* g = p.sgDetalle;
    // No warehouse 77 is seeded here; enterText returns false when the screen rejects the value.
    EXPECT_FALSE(g->enterText(R::cAlmacen, 0, "77"));
    EXPECT_TRUE(g->enterText(R::cAlmacen, 0, "02"));
    EXPECT_TRUE(g->enterText(R::cCodigo, 0, "A2"));
    EXPECT_EQ(g->cells(R::cDescripcion, 0), "TORNILLO");
    EXPECT_TRUE(g->enterText(R::cCantidad, 0, "8"));  // the type moves no stock
    // Pressing Enter on the quantity of row 0 is what starts row 1 with its warehouse filled in.
    g->setCurrent(R::cCantidad, 0);
    g->pressEnter();
    EXPECT_EQ(g->cells(R::cAlmacen, 1), "02");

    (*mensajes)->answer(false);
    EXPECT_FALSE(g->enterText(R::cCodigo, 1, "X9"));
    EXPECT_EQ((*mensajes)->last(), "Código no encontrado.");
    (*mensajes)->answer(true);
    EXPECT_TRUE(g->enterText(R::cCodigo, 1, "X9"));
    // The catalogue has no description to offer for X9, and without one the save would drop the
    // line.
    g->setCells(R::cDescripcion, 1, "FUERA DE CATALOGO");
    g->setCells(R::cCantidad, 1, "1");

    // A type that moves stock compares with the stock of the line's warehouse.
    ejecutar("update tipos_documentos set tdo_afecta_existencia = 'S' where tdo_codigo = 'RQ'");
    // The type field is left a second time so that the screen works with the changed flag.
    escribir(p.editTdo_codigo, "RQ", [&] { p.editTdo_codigoExit(); });
    // Warehouse 02 holds 5 of A2: 6 is refused and the cell is emptied rather than going back to
    // 8, while 5, equal to the stock, is accepted.
    EXPECT_FALSE(g->enterText(R::cCantidad, 0, "6"));
    EXPECT_EQ((*mensajes)->last(), "STOP!!! Esta cantidad es mayor que la existencia.");
    EXPECT_EQ(g->cells(R::cCantidad, 0), "");
    EXPECT_TRUE(g->enterText(R::cCantidad, 0, "5"));

    ui::guarded([&] { p.btnGrabarClick(); });
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
    const qint64 numero = p.editrem_codigo->text().toLongLong();
    EXPECT_EQ(lineas(numero), QStringList({"1 02 A2 TORNILLO 5 P", "2 02 X9 FUERA DE CATALOGO 1 P"}));

    // Clearing first ensures that what is checked after the recall came from the database and not
    // from the earlier typing.
    p.btnLimpiarClick();
    EXPECT_TRUE(g->cells(R::cCodigo, 0).isEmpty());
    // The type goes in before the number, since a requisition is identified by both.
    escribir(p.editTdo_codigo, "RQ", [&] { p.editTdo_codigoExit(); });
    escribir(p.editrem_codigo, QString::number(numero), [&] { p.editrem_codigoExit(); });
    EXPECT_EQ(p.editrem_concepto->text(), "ALMACEN CENTRAL");
    EXPECT_EQ(g->cells(R::cCodigo, 1), "X9");
    EXPECT_EQ(g->cells(R::cReferencia, 0), "");
    EXPECT_TRUE(p.btnGrabar->isEnabled());

    // Starting at -1 tells a report that was never presented from one presented with no rows. The
    // callback receives the report in place of a preview and counts its lines.
    int lineasImpresas = -1;
    p.presentar = [&](report::Report& r) { lineasImpresas = r.data().rowCount(); };
    p.btnImprimirClick();
    EXPECT_EQ(lineasImpresas, 2);

    ejecutar("update requisicion_mercancia set rem_estado = 'A'");
    // Leaving the number field again repeats the recall, which now finds state A and disables
    // saving.
    escribir(p.editrem_codigo, QString::number(numero), [&] { p.editrem_codigoExit(); });
    EXPECT_EQ((*mensajes)->last(), "Esta transacción está actualizada.");
    EXPECT_FALSE(p.btnGrabar->isEnabled());
}

// A requisition picked in the transfer screen's search rebuilds only the grid: the header typed
// before stays, the source warehouse becomes the one asked, the lines come at their cost and the
// transfer keeps the requisition's identifier.
TEST_P(Requisiciones, PickedInTheTransferSearchRebuildsOnlyTheGrid)
{
    // Both lines ask warehouse 01, but the stock of A2 is in 02, which decides what reaches the
    // transfer grid.
    Requisicion r = requisicion({{"01", "A1", "CLAVO", "", 4}, {"01", "A2", "TORNILLO", "", 1}});
    ASSERT_TRUE(GrabarRequisicion(c(), r));
    const qint64 id = cabecera(r.numero).integer("requisicionid");

    gs_usr_codigo.clear();  // no user: every warehouse open
    T& t = abrir<T>();
    t.edittri_concepto->setText("PEDIDO DE LA SUCURSAL");
    t.edidloc_codigo->setText("02");
    t.btnfiltrarClick();
    TFramerequisicionesinventario* frame = t.Framerequisicionesinventario1;
    EXPECT_TRUE(frame->isVisible());
    frame->edtfechaInicio->setDate(QDate(2026, 5, 1));
    frame->edtfechafin->setDate(QDate(2026, 5, 31));
    frame->btnaceptarClick();
    // Stops the test here if the search found nothing, because the next check dereferences a cell
    // of row 0.
    ASSERT_EQ(frame->DBAdvGrid1->rowCount(), 1);
    EXPECT_EQ(frame->DBAdvGrid1->item(0, 3)->text(), QString::number(r.numero));

    // Emits the frame's signal directly with the selected row, standing in for the user's pick.
    // The checks can follow at once because a signal within one thread is delivered by default
    // before emit returns.
    Q_EMIT frame->elegida(frame->seleccionada());
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(t.edittri_concepto->text(), "PEDIDO DE LA SUCURSAL");
    EXPECT_EQ(t.edidloc_codigo->text(), "02");
    EXPECT_EQ(t.edictdo_codigo->text(), "RQ");
    EXPECT_EQ(t.editnumero_compra->text(), QString::number(r.numero));
    EXPECT_EQ(t.editalm_codigo->text(), "01");
    // A2 has no stock row in warehouse 01 and stays out.
    EXPECT_EQ(t.sgDetalle->cells(T::cCodigo, 0), "A1");
    EXPECT_EQ(t.sgDetalle->cells(T::cCantidad, 0), "4.00");
    // The cost is the 2 seeded for A1; the requisition itself carries none.
    EXPECT_EQ(t.sgDetalle->cells(T::cCosto, 0), "2.00");
    EXPECT_TRUE(t.sgDetalle->cells(T::cCodigo, 1).isEmpty());
    EXPECT_EQ(t.requisicionid(), id);
}

// Every screen of these inventory processes and reports has its menu item, and the item opens it.
TEST_P(Requisiciones, ScreensOpenFromTheirMenuItems)
{
    const QStringList clases = {"TFProRequisicionMercancia", "Tfconsultaquisicionesinventario",
                                "Tfprocierreinventario", "TfRepMovimientos", "TFRepTransferencias",
                                "TFProRevisionInventarioFisico", "TFProComparacionFisicoPerpetuo",
                                "TFRepHojaConteo"};
    for (const QString& clase : clases) {
        bool enMenu = false;
        // One menu item can stand for several classes, so the search looks inside each item's
        // list.
        for (const menu::Item& i : menu::Items())
            if (menu::ClasesPosibles(i).contains(clase)) enMenu = true;
        EXPECT_TRUE(enMenu) << clase.toStdString();
        // Builds the window from its class name, which depends on the registration done in SetUp.
        // The window is not shown, but it joins the list so that tear-down closes it.
        QPointer<ui::ChildWindow> w = CrearVentana(clase);
        ASSERT_TRUE(w) << clase.toStdString();
        pantallas << w.data();
    }
}

}  // namespace
