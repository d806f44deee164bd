/*
 * Drives the transport companies' invoice screen, TFProFacturasMTR, through a real database and
 * real widgets, checking what is typed, refused, totalled and printed. The fixture seeds one
 * company with two articles, two customers, two document types, two payment terms and two trucks;
 * a test adds its own rows, opens the screen, fills cells or fields, and then reads back the grid,
 * the totals or the message log. The screen takes much of its context from global variables, so
 * these are set before it opens and the altering tests rely on the next SetUp to put them back.
 * Table-driven tests reopen the screen for each case, so no typed value passes from one to the
 * next.
 */
#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/screens/abrirformulario.h"
#include "invoicing_variants/prefacturas_reglas.h"
#include "fiscal/facturaimpresion.h"
#include "fiscal/textorecibo.h"
#include "platform/devices/commandstream.h"
#include "core/context/globals.h"
#include "core/menu/variantes.h"
#include "core/screens/ventanas.h"
#include "invoicing/anticipos.h"
#include "invoicing/encabezado_reglas.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/lineas_reglas.h"
#include "invoicing/referencias_reglas.h"
#include "invoicing/screens/uframeprefacturas.h"
#include "invoicing/screens/uframeanticipos.h"
#include "invoicing_variants/screens/uprofacturasmtr.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"
#include "support/pantalla.h"

namespace {

using FacturasMtr = TFProFacturasMTR;

// Holds the database rows, the globals and the one open screen that the tests share. Values that a
// test changes in the globals are written again by the next SetUp, so a new global that matters to
// the screen belongs there too.
class PantallaFacturasMTR : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        // The base part goes first because the queries and inserts below go through c().
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_alm_default = "01";
        gs_usr_codigo.clear();
        gs_costo_utilizado = "P";
        gs_cia_tipo_empresa = "TORVENLA";
        gs_loc_tipo_impresion.clear();
        gr_cia_itbis = 18;
        gb_loc_ind_ncf = true;
        gb_ind_backorder = false;
        gb_ind_tres_d = false;
        gb_modo_consulta = false;
        gb_transparentar_interes = false;
        gs_tdo_codigo_doc.clear();
        gi_numero_doc = 0;
        registrarVentanas();
        // The currency is taken from whatever the table already holds, and a DOP row is added only
        // when the table is empty. Either way gs_mon_codigo names a row that exists.
        db::Query m(c(), "select mon_codigo from monedas");
        m.open();
        gs_mon_codigo = m.isEmpty() ? QString("DOP") : m.rows().first().str("mon_codigo").trimmed();
        if (m.isEmpty()) prueba::insertarFila(c(), "monedas", {{"mon_codigo", "DOP"}});

        ejecutar("update almacenes set alm_ind_facturable = 'S' where alm_codigo = '01'");
        // The "where not exists" clause keeps the insert harmless when the warehouse is already
        // linked to the location.
        ejecutar("insert into almacen_localidad (cia_codigo, alm_codigo, loc_codigo) "
                 "select '01', '01', '01' where not exists (select 1 from almacen_localidad "
                 "where cia_codigo = '01' and alm_codigo = '01' and loc_codigo = '01')");
        prueba::articulo(c(), {.art = "A1", .descripcion = "ARENA", .precio = 150, .barra = "7460001",
                               .existencias = {{"01", 20}}, .costo = 100});
        prueba::articulo(c(), {.art = "B1", .descripcion = "GRAVA", .precio = 450,
                               .existencias = {{"01", 20}}, .costo = 300});
        // There is no where clause, so this reaches the articles present now, A1 and B1 included.
        // An article that a test inserts later does not get these values, which is why such tests
        // set the flags they need themselves.
        ejecutar("update articulos set art_ind_impuesto = 'N', art_controla_existencia = 'S', "
                 "art_ind_precio_unm = 'N', art_modificar_precio = 'S', art_markup_costo = 0, "
                 "art_margen_minimo_venta = 0, art_markup_credito = 0, art_otro_precio = 140");
        // FZ does not touch receivables and plays the cash type; FQ below does and plays the
        // credit type. Many cases depend on this pair, so changing either flag changes what they
        // prove.
        prueba::tipoDocumento(c(), {.tdo = "FZ", .tipo = "FT", .debitoCredito = "D"});
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'N', tdo_ind_ncf = 'S', "
                 "tdo_afecta_pagares = 'S' where tdo_codigo = 'FZ'");
        prueba::tipoDocumento(c(), {.tdo = "FQ", .tipo = "FT", .debitoCredito = "D"});
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S' where tdo_codigo = 'FQ'");
        prueba::clienteCompleto(c(), {.clt = "C1", .nombres = "ANA", .apellidos = "DIAZ"});
        prueba::clienteCompleto(c(), {.clt = "C2", .nombres = "LUIS", .apellidos = "MORA"});
        // Terms, seller and group are blanked so that a customer brings no defaults of its own
        // into the header. Tests that need a group or a discount add it to one customer. It also
        // covers just the customers inserted so far.
        ejecutar("update clientes set clt_estado = 'A', clt_paga_itbis = 'S', cpa_codigo = null, "
                 "ven_codigo = null, cgr_codigo = null");
        prueba::insertarFila(c(), "vendedores",
                             {{"cia_codigo", "01"}, {"ven_codigo", "V1"}, {"ven_nombre", "JUAN SOTO"},
                              {"ven_estado", "A"}});
        // CO stands for 0 days and C30 for 30, the two sides of the check between document type
        // and terms.
        for (const auto& [cpa, dias] : {std::pair{"CO", 0}, std::pair{"C30", 30}})
            prueba::insertarFila(c(), "condiciones_pago", {{"cia_codigo", "01"}, {"cpa_codigo", cpa},
                                                           {"cpa_descripcion", cpa}, {"cpa_dias", dias}});
        // Existing parameters are removed first so that the company has exactly one row. It makes
        // C1 the default customer, which the walk-in cases rely on, and FZ the default type.
        ejecutar("delete from parametros_fac where cia_codigo = '01'");
        prueba::insertarFila(c(), "parametros_fac",
                             {{"cia_codigo", "01"}, {"par_tdo_codigo", "FZ"}, {"par_clt_codigo", "C1"},
                              {"par_transparentar_itbis", "N"}});
        // Trucks: one registered to C2 that carries 12.5, one of nobody's without a capacity.
        prueba::insertarFila(c(), "medios_transporte",
                             {{"cia_codigo", "01"}, {"mtr_codigo", "T1"}, {"mtr_descripcion", "VOLTEO"},
                              {"mtr_color", "ROJO"}, {"mtr_modelo", "2010"}, {"mtr_capacidad", "12.5"},
                              {"clt_codigo", "C2"}, {"mtr_estado", "A"}});
        prueba::insertarFila(c(), "medios_transporte",
                             {{"cia_codigo", "01"}, {"mtr_codigo", "T2"}, {"mtr_descripcion", "CAMION"},
                              {"mtr_estado", "A"}});
    }
    void TearDown() override
    {
        // Puts back the supervisor handler that was in place when the fixture was built, so a test
        // that replaces it does not affect those that run after it.
        TFormaDocumento::pedirSupervisor() = guardado;
        gs_cia_tipo_empresa.clear();
        gb_modo_consulta = false;
        // The screen is closed before the base class tears down, while what it was opened on is
        // still in place.
        cerrar();
        BaseDatos::TearDown();
    }
    // Closes the previous screen and opens a new one through the same factory by class name that
    // the program has. Use the returned reference only until the next abrir() or cerrar().
    FacturasMtr& abrir()
    {
        cerrar();
        auto* w = qobject_cast<FacturasMtr*>(CrearVentana("TFProFacturasMTR"));
        pantalla = w;
        prueba::activarVentana(w);
        return *w;
    }
    void cerrar() { prueba::cerrarVentana(pantalla); }
    // The article goes in first because entering it fills the price, 150.00 for A1, which the
    // typed price must then replace. A failed ASSERT here leaves only this helper, so callers test
    // HasFatalFailure() before going on.
    static void linea(FacturasMtr& f, int row, const QString& art, const QString& cantidad,
                      const QString& precio)
    {
        ASSERT_TRUE(f.sgDetalle->enterText(FacturasMtr::cArt, row, art))
            << f.sgDetalle->cells(FacturasMtr::cArt, row).toStdString();
        ASSERT_TRUE(f.sgDetalle->enterText(FacturasMtr::cCantidad, row, cantidad));
        ASSERT_TRUE(f.sgDetalle->enterText(FacturasMtr::cPrecio, row, precio));
    }
    // Stores a pro-forma with a single line of A1 and no tax, so gross and net are both quantity
    // times price: 3 at 10 gives 30. The caller has to register the ZP document type itself.
    void prefactura(qint64 num, const QString& estado, const QString& clt, double cantidad, double precio)
    {
        prueba::insertarFila(c(), "prefacturas",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "ZP"}, {"prf_codigo", num},
                              {"clt_codigo", clt}, {"nombre_cliente", "ANA PF"}, {"prf_bruto", cantidad * precio},
                              {"prf_impuesto", 0.0}, {"prf_neto", cantidad * precio}, {"prf_estado", estado},
                              {"prf_indicador_facturada", "N"}, {"prf_fecha", QDate::currentDate()}});
        prueba::insertarFila(c(), "prefacturas_detalle",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "ZP"}, {"prf_codigo", num},
                              {"dpf_item", 1}, {"alm_codigo", "01"}, {"art_codigo", "A1"}, {"unm_codigo", "UND"},
                              {"dpf_cantidad", cantidad}, {"dpf_precio", precio}, {"dpf_precio_itbis", precio},
                              {"dpf_impuesto", 0.0}, {"dpf_neto", cantidad * precio}});
    }
    // Runs one action and returns the refusal it raised, with an empty string meaning it was
    // accepted. The message log is emptied first, so whatever it holds afterwards comes from this
    // action.
    QString salida(const std::function<void()>& fn)
    {
        (*mensajes)->clear();
        return prueba::rechazo(fn);
    }

    // A QPointer turns null when the window is destroyed by other means, so cerrar() is not left
    // with a dangling pointer.
    QPointer<QWidget> pantalla;
    // Read when the fixture is constructed, before SetUp and the test body can change the handler.
    std::function<db::Row()> guardado = TFormaDocumento::pedirSupervisor();
};
QUIMBO_EN_MOTORES(PantallaFacturasMTR);

// For a transport company the menu item opens this form, under its own name; other companies
// keep theirs.
TEST_P(PantallaFacturasMTR, OpensFromTheInvoiceMenuForTransportCompanies)
{
    EXPECT_EQ(ElegirClaseFactura(c()), "TFProFacturasMTR");
    QMainWindow ventana;
    auto* area = new QMdiArea;
    ventana.setCentralWidget(area);
    ventana.show();
    // The MDI area has to be known before the menu item is triggered, since the screen is expected
    // to open as a subwindow of it.
    EstablecerAreaMDI(area);
    ConstruirMenuPrincipal(ventana.menuBar());
    QAction* item = ventana.menuBar()->findChild<QAction*>("Facturas1");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    QApplication::processEvents();
    ASSERT_EQ(area->subWindowList().size(), 1);
    // The subwindow is only the frame; the form has to be taken out of it before the cast can tell
    // which class was opened.
    auto* w = qobject_cast<FacturasMtr*>(VentanaDeSubventana(area->subWindowList().first()));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(gs_forma_activa, "FProFacturasMTR");
    EXPECT_EQ(FacturasMtr::FProFacturasMTR(), w);
    EXPECT_EQ(FacturasMtr::FProFacturas(), w)
        << "the invoice dialogs reach it as the invoice screen";
    area->closeAllSubWindows();
    // Deferred deletions are delivered by hand here, so closed windows are really gone before the
    // area is given up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The area belongs to the local main window and dies with it at the end of the test, so the
    // global reference must be dropped first.
    EstablecerAreaMDI(nullptr);

    // Only the company type changes, on the same database, which shows that it decides the class
    // chosen.
    gs_cia_tipo_empresa = "FERRETERIA";
    EXPECT_EQ(ElegirClaseFactura(c()), "TFProFacturas");
}

// The buttons of a transport company: no financing plan, receipt, note or conditional sale;
// the advances are "Prepago". Inquiry mode hides saving, printing and the advances.
TEST_P(PantallaFacturasMTR, ButtonsAndInquiryMode)
{
    struct Caso {
        bool consulta;
        bool grabar;  // save, print and "Prepago" shown
    };
    for (const Caso& k : {Caso{false, true}, Caso{true, false}}) {
        SCOPED_TRACE(k.consulta);
        // It has to come before the flag is set. abrir() closes as well, and if a screen were
        // still open at that point its closing would undo the inquiry mode just chosen.
        cerrar();  // closing a screen leaves inquiry mode
        gb_modo_consulta = k.consulta;
        FacturasMtr& f = abrir();
        EXPECT_EQ(f.windowTitle(), "Registro de Facturas");
        EXPECT_EQ(f.btnAnticipo->text(), "Prepago");
        // isHidden() tells whether the button itself was hidden, where isVisible() would also
        // depend on its parents being shown.
        for (QPushButton* b : {f.btnDesglose, f.btnRecibo, f.btnPagare, f.BitBtn1})
            EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();
        for (QPushButton* b : {f.btnGrabar, f.btnImprimir, f.btnAnticipo})
            EXPECT_EQ(!b->isHidden(), k.grabar) << b->objectName().toStdString();
        // Activated again (back from another window) and cleared, it stays so.
        Q_EMIT f.activated();
        f.btnLimpiarClick();
        for (QPushButton* b : {f.btnDesglose, f.btnRecibo, f.btnPagare, f.BitBtn1})
            EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();
    }
    cerrar();
    gb_modo_consulta = false;

    FacturasMtr& f = abrir();
    // "Cancelar" of the orders panel empties typed orders only when the user says so.
    auto* cancelar = f.findChild<QPushButton*>("btnOrdenCancelar");
    ASSERT_TRUE(cancelar);
    // The same text goes through both answers: "no" must leave OC-1 in place, and only then does
    // "yes" empty it.
    f.memOrden->setPlainText("OC-1");
    (*mensajes)->answer(false);
    cancelar->click();
    EXPECT_EQ(f.memOrden->toPlainText(), "OC-1");
    EXPECT_EQ((*mensajes)->last(), prefactura::kPreguntaBorrarOrdenes);
    (*mensajes)->answer(true);
    cancelar->click();
    EXPECT_TRUE(f.memOrden->toPlainText().isEmpty());
    // Collecting the header texts in column order pins three things at once: which columns show,
    // their order and their captions.
    QStringList visibles;
    for (int c = 0; c < f.sgDetalle->columnCount(); ++c)
        if (!f.sgDetalle->isColumnHidden(c)) visibles << f.sgDetalle->horizontalHeaderItem(c)->text();
    EXPECT_EQ(visibles, QStringList({"Alm", "Artículo", "Descripción del Artículo", "Referencia", "Serie",
                                     "UNM", "Cantidad", "Precio", "%Des", "Impuesto", "Total", "RETIRO"}));
}

// The header exits of the form, one table: what is typed and what the user is told.
TEST_P(PantallaFacturasMTR, HeaderExits)
{
    // The refusal is expected to end with the description of the customer's status, so the status
    // row gets a text that can be recognised.
    prueba::clienteCompleto(c(), {.clt = "INACT", .stc = "SU", .condicion = "Inactivo"});
    ejecutar("update status_clientes set stc_descripcion = 'SUSPENDIDO' where stc_codigo = 'SU'");
    ejecutar("update clientes set clt_estado = 'I' where clt_codigo = 'INACT'");
    // SetUp's update of the customers ran before this one existed, so its state is set here. That
    // leaves the pending invoice below as the only reason to refuse it.
    prueba::clienteCompleto(c(), {.clt = "DEUDOR"});
    ejecutar("update clientes set clt_estado = 'A' where clt_codigo = 'DEUDOR'");
    prueba::insertarFila(c(), "facturas", {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FZ"},
                                           {"fac_codigo", 15}, {"clt_codigo", "DEUDOR"}, {"fac_estado", "P"}});
    // With a blank clt the expected text is about the terms; otherwise it is about the customer,
    // and the terms are only the setting for it.
    struct Caso {
        const char* nombre;
        QString tipoEmpresa;
        QString tdo;
        QString cpa;
        QString clt;
        bool indicador;  // the location's flag
        QString rechazo;
    };
    // The cases come in pairs that differ in one value, so each refusal is tied to its cause. The
    // walk-in pair, for example, has the same type, terms and customer C1, and only the location's
    // flag turns the refusal on.
    const Caso casos[] = {
        {"cash type, 30 days", "TORVENLA", "FZ", "C30", "", false, kCondicionNoValida},
        {"cash type, 0 days", "TORVENLA", "FZ", "CO", "", false, ""},
        {"credit type, 0 days", "TORVENLA", "FQ", "CO", "", false, kCondicionNoValida},
        {"credit type, 30 days", "TORVENLA", "FQ", "C30", "", false, ""},
        {"walk-in customer on credit, location flag", "TORVENLA", "FQ", "C30", "C1", true,
         kClienteDefectoCredito},
        {"walk-in customer on credit, no flag", "TORVENLA", "FQ", "C30", "C1", false, ""},
        {"customer not active", "TORVENLA", "FZ", "CO", "INACT", false, kClienteStatus + "SUSPENDIDO"},
        {"pending invoice here", "TORVENLA", "FZ", "CO", "DEUDOR", false, kFacturasPendientes},
        {"pending invoice, hardware store", "FERRETERIA", "FZ", "CO", "DEUDOR", false, ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        gs_cia_tipo_empresa = k.tipoEmpresa;
        FacturasMtr& f = abrir();
        f.estado.gb_fac_loc_indicador = k.indicador;
        // Cleared so that nothing the screen filled in on opening takes part in the case.
        f.editclt_codigo->clear();
        f.editcpa_codigo->clear();
        f.editTdo_codigo->setText(k.tdo);
        ASSERT_EQ(salida([&] { f.editTdo_codigoExit(); }), "");
        f.editcpa_codigo->setText(k.cpa);
        (*mensajes)->clear();
        // A term that does not fit the type shows its message without raising a refusal, so this
        // is empty even in the refused cases. The text has to be read from the message log on the
        // next line.
        ASSERT_EQ(salida([&] { f.editcpa_codigoExit(); }), "");
        QString visto = (*mensajes)->texts().isEmpty() ? QString() : (*mensajes)->texts().last();
        // A customer case replaces the text about the terms with the refusal of the customer exit,
        // which is raised and so comes back from salida().
        if (!k.clt.isEmpty()) {
            f.editclt_codigo->setText(k.clt);
            visto = salida([&] { f.editclt_codigoExit(); });
        }
        EXPECT_EQ(visto, k.rechazo);
    }
}

// The truck: its text and capacity, its registered customer on the invoice, and the capacity as
// the quantity of every article entered. An unknown truck says nothing and leaves no capacity.
TEST_P(PantallaFacturasMTR, TruckFillsCustomerAndQuantity)
{
    FacturasMtr& f = abrir();
    f.editmtr_codigo->setText("T1");
    ASSERT_EQ(salida([&] { f.editmtr_codigoExit(); }), "");
    // The text is description, colour, model and capacity in that order, with M3 added after the
    // capacity.
    EXPECT_EQ(f.editmedio->text(), "VOLTEO ROJO 2010 12.5M3");
    EXPECT_DOUBLE_EQ(f.capacidadMedio(), 12.5);
    EXPECT_EQ(f.editclt_codigo->text(), "C2");
    EXPECT_EQ(f.editcliente->text(), "LUIS MORA");
    ASSERT_TRUE(f.sgDetalle->enterText(FacturasMtr::cArt, 0, "A1"));
    EXPECT_EQ(f.sgDetalle->cells(FacturasMtr::cCantidad, 0), "12.50");
    // A second article shows that the capacity is given to every new row and not just to the first
    // one.
    ASSERT_TRUE(f.sgDetalle->enterText(FacturasMtr::cArt, 1, "B1"));
    EXPECT_EQ(f.sgDetalle->cells(FacturasMtr::cCantidad, 1), "12.50");
    EXPECT_EQ(f.total(FacturasMtr::tBruto), "7,500.00") << "12.5 x 150 + 12.5 x 450";
    EXPECT_EQ(f.facturaEnPantalla().encabezado.mtr_codigo, "T1");

    // A truck without a customer keeps the invoice's; one without capacity gives no quantity.
    f.editmtr_codigo->setText("T2");
    // T2 is entered over T1, so the checks show that the old capacity of 12.5 goes away while
    // customer C2 remains.
    ASSERT_EQ(salida([&] { f.editmtr_codigoExit(); }), "");
    EXPECT_EQ(f.editclt_codigo->text(), "C2");
    EXPECT_DOUBLE_EQ(f.capacidadMedio(), 0);
    // This is the quantity handed to the line rules for a new article, so it has to follow the
    // truck on the header.
    EXPECT_DOUBLE_EQ(f.contextoLineas().cantidadInicial, 0);

    f.editmtr_codigo->setText("ZZ");
    EXPECT_EQ(salida([&] { f.editmtr_codigoExit(); }), "");
    EXPECT_TRUE((*mensajes)->texts().isEmpty());
    EXPECT_EQ(f.editmedio->text(), "");

    // Clearing the screen forgets the truck.
    f.editmtr_codigo->setText("T1");
    ASSERT_EQ(salida([&] { f.editmtr_codigoExit(); }), "");
    f.btnLimpiarClick();
    EXPECT_EQ(f.editmtr_codigo->text(), "");
    EXPECT_EQ(f.editmedio->text(), "");
    EXPECT_DOUBLE_EQ(f.capacidadMedio(), 0);
}

// A stored invoice shows its truck without taking the truck's customer over the invoice's.
TEST_P(PantallaFacturasMTR, StoredInvoiceShowsItsTruck)
{
    FacturasMtr& f = abrir();
    // Starting from the screen's own invoice gives every other field a value the screen accepts;
    // only the number, customer and truck are changed.
    factura::Factura fa = f.facturaEnPantalla();
    fa.clave.fac_codigo = 9;
    fa.encabezado.clt_codigo = "C1";
    fa.encabezado.clt_nombres = "ANA DIAZ";
    fa.encabezado.mtr_codigo = "T1";
    f.mostrarFactura(fa);
    EXPECT_EQ(f.editmtr_codigo->text(), "T1");
    EXPECT_EQ(f.editmedio->text(), "VOLTEO ROJO 2010 12.5M3");
    // T1 is registered to C2, so C1 staying here proves that showing an invoice does not run the
    // customer rule of the truck's exit.
    EXPECT_EQ(f.editclt_codigo->text(), "C1");
    EXPECT_DOUBLE_EQ(f.capacidadMedio(), 12.5);

    // Recalled by its number, it shows the truck and keeps the buttons of the company type.
    prueba::insertarFila(c(), "facturas",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FZ"}, {"fac_codigo", 15},
                          {"clt_codigo", "C1"}, {"clt_nombres", "ANA DIAZ"}, {"fac_estado", "P"},
                          {"fac_fecha", QDate(2026, 3, 2)}, {"mtr_codigo", "T1"}});
    // Opening again closes f, so from here on only g may be used.
    FacturasMtr& g = abrir();
    g.editTdo_codigo->setText("FZ");
    g.editfac_codigo->setText("15");
    // The type and the number must both be in their fields before this exit, since the two
    // together find the stored invoice.
    ui::guarded([&] { g.numeroExit(); });
    EXPECT_EQ(g.editmtr_codigo->text(), "T1");
    EXPECT_EQ(g.editmedio->text(), "VOLTEO ROJO 2010 12.5M3");
    EXPECT_EQ(g.editclt_codigo->text(), "C1");
    for (QPushButton* b : {g.btnDesglose, g.btnRecibo, g.btnPagare, g.BitBtn1})
        EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();
    EXPECT_FALSE(g.btnGrabar->isHidden());
}

// The line rules of the form, cell by cell: what is typed and what is refused.
TEST_P(PantallaFacturasMTR, LineEntry)
{
    // Sets the limit that the discount cases below are measured against: 10 passes and 10.01 is
    // refused.
    ejecutar("update localidades set loc_descuento_ventas = 10 where loc_codigo = '01'");
    // A barcode becomes the article's code; the same article on another row is refused.
    {
        FacturasMtr& f = abrir();
        ASSERT_TRUE(f.sgDetalle->enterText(FacturasMtr::cArt, 0, "7460001"));
        EXPECT_EQ(f.sgDetalle->cells(FacturasMtr::cArt, 0), "A1");
        EXPECT_EQ(f.sgDetalle->cells(FacturasMtr::cPrecio, 0), "150.00");
        (*mensajes)->clear();
        EXPECT_FALSE(f.sgDetalle->enterText(FacturasMtr::cArt, 1, "A1"));
        EXPECT_EQ((*mensajes)->last(), kArticuloRepetido);
    }
    struct Caso {
        const char* nombre;
        // An empty string means there is nothing to run; the loop tests its first character.
        const char* sql;  // run before the screen opens
        int col;
        QString texto;
        QString rechazo;
    };
    // A1 costs 100 and has 20 in stock. So a price of 90 is under cost, a quantity of 20 uses up
    // the stock exactly and 21 goes one over. Both limits are inclusive, and the last two cases
    // each switch off one of the two conditions for the stock check.
    const Caso casos[] = {
        {"price under cost", "", FacturasMtr::cPrecio, "90", kPrecioBajoCosto},
        {"price under cost, article may", "update articulos set art_facturar_debajo_costo = 'S'",
         FacturasMtr::cPrecio, "90", ""},
        {"discount at the location's limit", "", FacturasMtr::cPDescuento, "10", ""},
        {"discount above it", "", FacturasMtr::cPDescuento, "10.01", kDescuentoNoValido},
        {"all the stock", "", FacturasMtr::cCantidad, "20", ""},
        {"above the stock", "", FacturasMtr::cCantidad, "21", kCantidadMayorExistencia},
        {"above the stock, type moves none",
         "update tipos_documentos set tdo_afecta_existencia = 'N'", FacturasMtr::cCantidad, "21",
         ""},
        {"above the stock, article controls none",
         "update articulos set art_controla_existencia = 'N'", FacturasMtr::cCantidad, "21", ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // The change a case makes stays in the database, so the flags are put back before each
        // one. Without this a case would run under the exception granted by an earlier one.
        ejecutar("update articulos set art_facturar_debajo_costo = 'N', art_controla_existencia = 'S'");
        ejecutar("update tipos_documentos set tdo_afecta_existencia = 'S' where tdo_codigo = 'FZ'");
        if (*k.sql) ejecutar(k.sql);
        FacturasMtr& f = abrir();
        // A valid line comes first, so the one cell entered afterwards is the only thing that can
        // be refused.
        linea(f, 0, "A1", "1", "150");
        if (HasFatalFailure()) return;
        (*mensajes)->clear();
        (*mensajes)->setFallback(true);
        // enterText() returns whether the grid took the value, which must be so exactly when the
        // case expects no refusal.
        EXPECT_EQ(f.sgDetalle->enterText(k.col, 0, k.texto), k.rechazo.isEmpty());
        if (!k.rechazo.isEmpty()) {
            EXPECT_EQ((*mensajes)->last(), k.rechazo);
        }
        (*mensajes)->setFallback(false);
    }
}

// A customer of a related group sells under cost; a discount of 0 takes the customer's own.
TEST_P(PantallaFacturasMTR, RelatedGroupAndCustomerDiscount)
{
    prueba::insertarFila(c(), "clientes_grupos",
                         {{"cia_codigo", "01"}, {"cgr_codigo", "G1"}, {"cgr_descripcion", "RELACIONADOS"},
                          {"cgr_indicador_relacionado", "S"}});
    // Both properties go to C2 only. The group lifts the cost floor and the 5 is the discount that
    // a new line should take.
    ejecutar("update clientes set cgr_codigo = 'G1', clt_descuento = 5 where clt_codigo = 'C2'");
    FacturasMtr& f = abrir();
    f.editclt_codigo->setText("C2");
    // The customer must be settled before the article is entered, because the line takes its
    // discount at that moment.
    ASSERT_EQ(salida([&] { f.editclt_codigoExit(); }), "");
    ASSERT_TRUE(f.sgDetalle->enterText(FacturasMtr::cArt, 0, "A1"));
    EXPECT_EQ(f.sgDetalle->cells(FacturasMtr::cPDescuento, 0), "5.00");
    // A1 costs 100, so 90 would be refused for a customer outside a related group.
    EXPECT_TRUE(f.sgDetalle->enterText(FacturasMtr::cPrecio, 0, "90"))
        << "related group: no cost floor";
}

// A credit type that needs a credit application takes no article before it.
TEST_P(PantallaFacturasMTR, CreditTypeNeedsAnApplication)
{
    ejecutar("update tipos_documentos set tdo_requiere_scr = 'S' where tdo_codigo = 'FQ'");
    FacturasMtr& f = abrir();
    // The terms are 30 days, which suit the credit type, so the refusal further down is about the
    // application and not about the terms.
    f.editcpa_codigo->setText("C30");
    ASSERT_EQ(salida([&] { f.editcpa_codigoExit(); }), "");
    f.editTdo_codigo->setText("FQ");
    ASSERT_EQ(salida([&] { f.editTdo_codigoExit(); }), "");
    (*mensajes)->clear();
    // The refusal comes at the article cell and not on leaving the type, so the header can be
    // filled in before the application is given.
    EXPECT_FALSE(f.sgDetalle->enterText(FacturasMtr::cArt, 0, "A1"));
    EXPECT_EQ((*mensajes)->last(), kFaltaSolicitud);
}

// Leaving the quantity again keeps the cost of the unit: it is worked out from the base-unit
// cost each time, never multiplied twice.
TEST_P(PantallaFacturasMTR, QuantityLeftTwiceKeepsTheCost)
{
    // A unit costs 20 and DOC holds 12, so a line sold by DOC costs 20 x 12 = 240.
    prueba::articulo(c(), {.art = "S1", .descripcion = "SACO", .precio = 500, .existencias = {{"01", 100}},
                           .costo = 20, .conversiones = {{"DOC", 12}}});
    // Repeated here because the article was created after SetUp had set these flags.
    ejecutar("update articulos set art_ind_precio_unm = 'N', art_controla_existencia = 'S' where art_codigo = 'S1'");
    FacturasMtr& f = abrir();
    ASSERT_TRUE(f.sgDetalle->enterText(FacturasMtr::cArt, 0, "S1"));
    ASSERT_TRUE(f.sgDetalle->enterText(FacturasMtr::cUnm, 0, "DOC"));
    ASSERT_TRUE(f.sgDetalle->enterText(FacturasMtr::cCantidad, 0, "2"));
    EXPECT_DOUBLE_EQ(f.lineaDeFila(0).dfa_costo_unitario, 240);
    ASSERT_TRUE(f.sgDetalle->enterText(FacturasMtr::cCantidad, 0, "3"));
    // Had the second exit multiplied the stored 240 again, it would give 2,880.
    EXPECT_DOUBLE_EQ(f.lineaDeFila(0).dfa_costo_unitario, 240);
}

// The totals bar: line tax and totals, cents rounded at every line, standard cost.
TEST_P(PantallaFacturasMTR, Totals)
{
    struct Caso {
        const char* nombre;
        const char* transparentar;
        const char* paga;
        QList<std::tuple<QString, QString, QString, QString>> lineas;  // article, quantity, price, discount
        QStringList totales;  // gross, discount, subtotal, tax, net
    };
    // Runs before C1 and C2 are created, so the tax is on for A1 and B1. Selling under cost is
    // allowed because the prices used below, such as 10.004 and 50, are lower than A1's cost of
    // 100.
    ejecutar("update articulos set art_ind_impuesto = 'S', art_facturar_debajo_costo = 'S'");
    // These are article codes and have nothing to do with the customers of the same name. They
    // exist because an article cannot be repeated on another row, and three equal lines are
    // needed.
    prueba::articulo(c(), {.art = "C1", .precio = 10.004, .existencias = {{"01", 20}}});
    prueba::articulo(c(), {.art = "C2", .precio = 10.004, .existencias = {{"01", 20}}});
    ejecutar("update articulos set art_ind_impuesto = 'N', art_facturar_debajo_costo = 'S', "
             "art_modificar_precio = 'S' where art_codigo in ('C1', 'C2')");
    // With the tax inside, 118 / 1.18 = 100 plus 18; a customer who pays none keeps 118 as gross.
    // The discount comes off before the tax: 200 - 20 = 180, and 18 % of it is 32.40. Three lines
    // of 10.004 are rounded to 10.00 each, giving 30.00, where rounding the sum 30.012 would give
    // 30.01; only A1 is taxed, hence 1.80.
    const Caso casos[] = {
        {"tax inside the price", "S", "S", {{"A1", "1", "118", "0"}},
         {"100.00", "0.00", "100.00", "18.00", "118.00"}},
        {"tax inside, customer pays none", "S", "N", {{"A1", "1", "118", "0"}},
         {"118.00", "0.00", "118.00", "0.00", "118.00"}},
        {"2 x 100 less 10 % at 18 %", "N", "S", {{"A1", "2", "100", "10"}},
         {"200.00", "20.00", "180.00", "32.40", "212.40"}},
        {"three lines of 10.004", "N", "S", {{"A1", "1", "10.004", "0"}, {"C1", "1", "10.004", "0"},
                                             {"C2", "1", "10.004", "0"}},
         {"30.00", "0.00", "30.00", "1.80", "31.80"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Allows the 10 % of the third case, which is exactly at the limit.
        ejecutar("update localidades set loc_descuento_ventas = 10 where loc_codigo = '01'");
        // The parameter and the customer's tax flag are written before the screen opens and the
        // customer is entered, so both are in force when the lines are worked out.
        ejecutar("update parametros_fac set par_transparentar_itbis = :t", {{"t", k.transparentar}});
        ejecutar("update clientes set clt_paga_itbis = :p", {{"p", k.paga}});
        FacturasMtr& f = abrir();
        f.editclt_codigo->setText("C1");
        // The customer goes before the lines because whether tax is charged depends on it.
        ASSERT_EQ(salida([&] { f.editclt_codigoExit(); }), "");
        int row = 0;
        for (const auto& [art, cant, precio, des] : k.lineas) {
            ASSERT_TRUE(f.sgDetalle->enterText(FacturasMtr::cArt, row, art));
            ASSERT_TRUE(f.sgDetalle->enterText(FacturasMtr::cCantidad, row, cant));
            ASSERT_TRUE(f.sgDetalle->enterText(FacturasMtr::cPrecio, row, precio));
            ASSERT_TRUE(f.sgDetalle->enterText(FacturasMtr::cPDescuento, row, des));
            ++row;
        }
        // Totals are worked out once more after the last cell, so the bar is read with all the
        // lines in it.
        f.Recalcular(false);
        EXPECT_EQ((QStringList{f.total(FacturasMtr::tBruto), f.total(FacturasMtr::tDescuento),
                               f.total(FacturasMtr::tSubtotal), f.total(FacturasMtr::tImpuesto),
                               f.total(FacturasMtr::tNeto)}),
                  k.totales);
    }

    // The standard cost percentage: 60 % of a price of 50 is a cost of 30.
    ejecutar("update articulos set art_porciento_estandar = 60 where art_codigo = 'A1'");
    ejecutar("update parametros_fac set par_transparentar_itbis = 'N'");
    FacturasMtr& f = abrir();
    linea(f, 0, "A1", "1", "50");
    if (HasFatalFailure()) return;
    // The 30 comes from the price typed, not from A1's stored cost of 100, so the percentage takes
    // precedence when there is one.
    EXPECT_DOUBLE_EQ(f.lineaDeFila(0).dfa_costo_unitario, 30);
}

// The "Prepago" panel: advance documents of the invoice's customer, posted, with a balance, and
// of the advance kind (a credit of the invoice kind); the amount up to the balance.
TEST_P(PantallaFacturasMTR, AdvancesAndTheirChecks)
{
    // An advance is a document of the invoice kind, FT, on the credit side. FZ has the same kind
    // but is a debit, and that is all that sets the two apart here.
    prueba::tipoDocumento(c(), {.tdo = "RC", .tipo = "FT", .debitoCredito = "C"});
    ejecutar("delete from parametros_cxc where cia_codigo = '01'");
    // Names RC as the company's type for these documents; the panel is expected to offer it in its
    // first row.
    prueba::reemplazarFila(c(), "parametros_cxc", {"cia_codigo"},
                           {{"cia_codigo", "01"}, {"tdo_recibos_cr", "RC"}});
    auto documento = [&](const char* tdo, qint64 num, const char* clt, const char* estado, double balance) {
        prueba::insertarFila(c(), "transacciones_cxc",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", tdo}, {"cxc_codigo", num},
                              {"cxc_item", 1}, {"clt_codigo", clt}, {"cxc_estado", estado},
                              {"cxc_balance", balance}});
    };
    // Only number 1 meets every condition. Each of the others fails just one: 2 belongs to another
    // customer, 3 is not posted, 4 has no balance and 5 is a debit. Keep it so, or a refusal may
    // come from a different check than the one named.
    documento("RC", 1, "C1", "A", 100);
    documento("RC", 2, "C2", "A", 80);
    documento("RC", 3, "C1", "P", 50);
    documento("RC", 4, "C1", "A", 0);
    documento("FZ", 5, "C1", "A", 100);  // an ordinary invoice: a debit
    struct Caso {
        const char* nombre;
        QString tdo;
        QString numero;
        QString monto;  // blank: the amount proposed is kept
        QString rechazo;
    };
    const Caso casos[] = {
        {"another customer's", "RC", "2", "", kAnticipoDeOtroCliente},
        {"not posted", "RC", "3", "", kAnticipoNoActualizado},
        {"no balance left", "RC", "4", "", kAnticipoSinBalance},
        {"a debit invoice", "FZ", "5", "", kTipoNoEsAnticipo},
        {"a cent above the balance", "RC", "1", "100.01", kAnticipoMayorQueBalance},
        {"the exact balance", "RC", "1", "100", ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        FacturasMtr& f = abrir();
        // The invoice comes to 150, more than the advance's 100, so in the amount cases the
        // balance is the lower of the two.
        linea(f, 0, "A1", "1", "150");
        if (HasFatalFailure()) return;
        f.editclt_codigo->setText("C1");
        ASSERT_EQ(salida([&] { f.editclt_codigoExit(); }), "");
        EXPECT_TRUE(f.btnAnticipo->isEnabled());
        ASSERT_TRUE(ui::guarded([&] { FacturasMtr::acciones().anticipo(f); }));
        ASSERT_EQ(f.sgAnticipo->cells(1, 0), "RC");
        (*mensajes)->clear();
        // Type, number and amount are the cells 1, 2 and 3, and a case ends at the first one that
        // refuses. The type is typed only when it differs from the RC already proposed.
        if (k.tdo != "RC" && !f.sgAnticipo->enterText(1, 0, k.tdo)) {
            EXPECT_EQ((*mensajes)->last(), k.rechazo);
            continue;
        }
        const bool numeroAceptado = f.sgAnticipo->enterText(2, 0, k.numero);
        if (!numeroAceptado) {
            EXPECT_EQ((*mensajes)->last(), k.rechazo);
            // A refused number must leave nothing behind, or the invoice would carry an advance
            // that was never accepted.
            EXPECT_TRUE(f.facturaEnPantalla().anticipos.isEmpty());
            continue;
        }
        // One cent over the balance, 100.01 against 100, is refused, while the full balance is
        // accepted.
        EXPECT_EQ(f.sgAnticipo->enterText(3, 0, k.monto), k.rechazo.isEmpty());
        if (!k.rechazo.isEmpty()) {
            EXPECT_EQ((*mensajes)->last(), k.rechazo);
            continue;
        }
        const QList<factura::AnticipoAplicado> a = f.facturaEnPantalla().anticipos;
        ASSERT_EQ(a.size(), 1);
        EXPECT_EQ(a[0].cxc_codigo, 1);
        EXPECT_DOUBLE_EQ(a[0].ana_monto, 100);
    }
}

// A quotation or a pro-forma as the reference: pending ones only; a quotation line without a
// warehouse takes the default one.
TEST_P(PantallaFacturasMTR, ReferenceDocuments)
{
    prueba::tipoDocumento(c(), {.tdo = "ZC", .tipo = "CV", .entradaSalida = "S"});
    prueba::tipoDocumento(c(), {.tdo = "ZP", .tipo = "ZP", .entradaSalida = "S"});
    // Numbers 1, 2 and 3 carry the states A, R and P in both tables, which stand for invoiced,
    // rejected and pending in the cases below.
    for (const auto& [num, estado] : {std::pair{1, "A"}, std::pair{2, "R"}, std::pair{3, "P"}}) {
        prueba::insertarFila(c(), "cotizaciones",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "ZC"}, {"cot_codigo", num},
                              {"clt_codigo", "C1"}, {"clt_nombres", "ANA"}, {"ven_codigo", "V1"},
                              {"cpa_codigo", "CO"}, {"cot_bruto", 150.0}, {"cot_impuesto", 0.0},
                              {"cot_neto", 150.0}, {"cot_estado", estado}});
        prueba::insertarFila(c(), "cotizaciones_detalle",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "ZC"}, {"cot_codigo", num},
                              {"dco_item", 1}, {"alm_codigo", ""}, {"art_codigo", "A1"}, {"unm_codigo", "UND"},
                              {"dco_cantidad", 1.0}, {"dco_precio", 150.0}, {"dco_precio_itbis", 150.0},
                              {"dco_impuesto", 0.0}, {"dco_neto", 150.0}});
        prefactura(num, estado, "C1", 1, 150);
    }
    struct Caso {
        const char* nombre;
        QString tdo;
        qint64 num;
        QString rechazo;
    };
    const Caso casos[] = {
        {"quotation invoiced", "ZC", 1, referencias::kCotizacionFacturada},
        {"quotation rejected", "ZC", 2, referencias::kCotizacionRechazada},
        {"quotation pending", "ZC", 3, ""},
        {"pro-forma invoiced", "ZP", 1, referencias::kPrefacturaFacturada},
        {"pro-forma rejected", "ZP", 2, referencias::kPrefacturaRechazada},
        {"pro-forma pending", "ZP", 3, ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        FacturasMtr& f = abrir();
        f.edittdo_codigo_referencia->setText(k.tdo);
        f.editfac_codigo_referencia->setText(QString::number(k.num));
        (*mensajes)->clear();
        // guarded() returns true when the action ends without a refusal, so it must agree with the
        // case expecting none.
        EXPECT_EQ(ui::guarded([&] { FacturasMtr::acciones().referencia(f); }), k.rechazo.isEmpty());
        if (!k.rechazo.isEmpty()) {
            EXPECT_EQ((*mensajes)->last(), k.rechazo);
            // A refused document must not leave part of its lines in the grid.
            EXPECT_EQ(f.sgDetalle->cells(FacturasMtr::cArt, 0), "");
        } else {
            EXPECT_EQ(f.sgDetalle->cells(FacturasMtr::cArt, 0), "A1");
            EXPECT_EQ(f.sgDetalle->cells(FacturasMtr::cAlm, 0), "01");
            EXPECT_EQ(f.sgDetalle->cells(FacturasMtr::cPrecio, 0), "150.00");
        }
    }
}

// Pro-formas picked together: one line per article and price (3 at 10.00 and 2 at 12.00 stay
// two lines, 54.00 gross); annulled ones are not offered; pro-formas of two customers are not
// merged into one invoice.
TEST_P(PantallaFacturasMTR, ProFormasMerged)
{
    prueba::tipoDocumento(c(), {.tdo = "ZP", .tipo = "ZP", .entradaSalida = "S"});
    // The prices of 10 and 12 are far below A1's cost of 100, so the cost floor is lifted to keep
    // it out of this test.
    ejecutar("update articulos set art_facturar_debajo_costo = 'S'");
    prefactura(12, "P", "C1", 3, 10);
    prefactura(15, "P", "C1", 2, 12);
    prefactura(16, "N", "C1", 1, 10);
    // The picks are kept in a global that outlives the screen, so it is emptied before the test
    // and after each part of it.
    gs_prefactura.clear();
    {
        FacturasMtr& f = abrir();
        f.edittdo_codigo_referencia->setText("ZP");
        f.btnPrefacturas->click();
        ASSERT_TRUE(f.Frameprefacturas1->isVisible());
        // Runs the panel's search, which fills the grid; rows can be marked only after that.
        f.Frameprefacturas1->btnaceptarClick();
        ASSERT_EQ(f.Frameprefacturas1->DBAdvGrid1->rowCount(), 2) << "the annulled one is not offered";
        f.Frameprefacturas1->marcar(0, true);
        f.Frameprefacturas1->marcar(1, true);
        (*mensajes)->answer(true);
        f.Frameprefacturas1->btn1->click();
        QStringList lineas;
        // Lines are read in grid order, so the expected list also checks that they follow the
        // order of the pro-formas. Merging by article alone would give a single line of 5 and lose
        // one of the prices.
        for (int r = 0; r < f.sgDetalle->rowCount(); ++r)
            if (!f.sgDetalle->cells(FacturasMtr::cArt, r).trimmed().isEmpty())
                lineas << f.sgDetalle->cells(FacturasMtr::cArt, r) + " " +
                              f.sgDetalle->cells(FacturasMtr::cCantidad, r) + " " +
                              f.sgDetalle->cells(FacturasMtr::cPrecio, r);
        EXPECT_EQ(lineas, QStringList({"A1 3.00 10.00", "A1 2.00 12.00"}));
        EXPECT_EQ(f.total(FacturasMtr::tBruto), "54.00");
        gs_prefactura.clear();
    }

    // Another customer's pro-forma among the picks.
    prefactura(17, "P", "C2", 1, 10);
    referencias::Carga carga;
    factura::Factura fa;
    // Calls the merge directly, without the panel. Number 12 belongs to C1 and 17 to C2, so it
    // must report the error and leave the invoice without lines, not even those of the first one.
    carga = referencias::FusionarPrefacturas(c(), {{"ZP", 12}, {"ZP", 17}}, fa);
    EXPECT_EQ(carga.error, referencias::kPrefacturasOtroCliente);
    EXPECT_TRUE(fa.lineas.isEmpty());
    gs_prefactura.clear();
}

// The text receipt of a transport invoice heads with the location's name and carries the truck
// after the order numbers: "PLACA: " and its code, then the truck's text; without a truck
// neither line is printed.
TEST_P(PantallaFacturasMTR, TextReceiptWithTheTruck)
{
    FacturasMtr& f = abrir();
    f.editmtr_codigo->setText("T1");
    ASSERT_EQ(salida([&] { f.editmtr_codigoExit(); }), "");
    FacturaImpresion fi;
    fi.fac_codigo = 41;
    fi.fac_fecha = QDate(2026, 3, 2);
    fi.tdo_descripcion = "FACTURA";
    fi.tdo_ind_encabezados = "S";
    fi.cia_descripcion = "TRANSPORTES DEL CIBAO";
    fi.loc_descripcion = "PLANTA SANTIAGO";
    fi.cpa_descripcion = QString("CONTADO");
    fi.ven_nombre = QString("JUAN SOTO");
    VentanaFactura v = VentanaDeFactura(fi);
    v.orden = {"77", "78"};
    // Returns the receipt as separate lines, or an empty list when no text could be made. The hour
    // is fixed so that two receipts can be compared.
    auto lineas = [&](const VentanaFactura& w) {
        QString error;
        const std::optional<devices::CommandStream> t =
            TextoReciboFactura(fi, w, ContextoImpresion{}, QTime(9, 0), false, error);
        return t ? QString::fromLatin1(t->bytes()).split("\r\n") : QStringList();
    };
    // Printed before the form adds anything, this copy gives the heading and the number of lines
    // to compare with.
    const QStringList base = lineas(v);
    ASSERT_FALSE(base.isEmpty());
    EXPECT_EQ(base.first().trimmed(), "TRANSPORTES DEL CIBAO");
    EXPECT_FALSE(base.join("\n").contains("PLACA"));

    // The form gives its own order memo.
    f.memOrden->setPlainText("77\n78");
    f.completarVentanaImpresion(v);
    const QStringList con = lineas(v);
    EXPECT_EQ(con.first().trimmed(), "PLANTA SANTIAGO");
    const qsizetype orden = con.indexOf("No. Orden: 77, 78");
    // indexOf() gives -1 when the line is missing, and the positions read below would then be
    // wrong.
    ASSERT_GE(orden, 0);
    EXPECT_EQ(con.at(orden + 1), "PLACA: T1");
    EXPECT_EQ(con.at(orden + 2), "VOLTEO ROJO 2010 12.5M3");
    EXPECT_EQ(con.at(orden + 3), QString(40, '-'));
    // The truck adds exactly two lines. The location's name takes the place of the company's in
    // the heading, so it adds none.
    EXPECT_EQ(con.size(), base.size() + 2);
}

}  // namespace
