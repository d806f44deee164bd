/*
 * Drives the TFProFacturas_mv invoice form through its own widgets and actions against a seeded
 * database, and compares what it shows, refuses, hands over or stores. The fixture resets the
 * session globals and seeds one invoice type, two articles, a customer and two sellers; a test
 * then adjusts rows, opens the form with abrir, types into the grid and reads cells, totals,
 * recorded messages or tables. One form is held at a time, so opening another closes the one
 * before. Message answers, the supervisor prompt and the payment dialog are replaced by hooks,
 * which have to be put back because they outlive a test.
 */
#include <gtest/gtest.h>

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
#include "core/screens/consultas.h"
#include "core/context/globals.h"
#include "core/menu/variantes.h"
#include "core/screens/ventanas.h"
#include "fiscal/impresorafiscal.h"
#include "invoicing/anticipos.h"
#include "invoicing/encabezado_reglas.h"
#include "invoicing/lineas_reglas.h"
#include "invoicing/referencias_reglas.h"
#include "invoicing/screens/udesgloseformaspagos.h"
#include "invoicing/screens/uframeanticipos.h"
#include "invoicing/screens/uframeprefacturas.h"
#include "invoicing/screens/uprofacturasdesglose.h"
#include "invoicing_variants/screens/uprofacturas_mv.h"
#include "invoicing_variants/screens/uprogeneracionfacturas.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"
#include "sales/screens/uconfacturas.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/pantalla.h"

namespace {

using FacturasMv = TFProFacturas_mv;

// Keeps the shared seed data and the single open form. The seeded rules are neutral (no tax, no
// margin, no customer group), so a test switches on just the rule it is about and a refusal can be
// traced to it.
class PantallaFacturasMv : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        // These globals belong to the process and keep what an earlier test left in them, so they
        // are given known values before a form is opened. A global that a new test changes needs
        // resetting here or in that test.
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_alm_default = "01";
        gs_usr_codigo.clear();
        gs_costo_utilizado = "P";
        gs_cia_tipo_empresa.clear();
        gs_loc_tipo_impresion.clear();
        gr_cia_itbis = 18;
        gb_loc_ind_ncf = true;
        gb_ind_backorder = false;
        gb_ind_tres_d = false;
        gb_modo_consulta = false;
        gb_transparentar_interes = false;
        // A document type and number left here would make the form load that stored invoice when
        // it is activated, as the tests on stored invoices do on purpose.
        gs_tdo_codigo_doc.clear();
        gi_numero_doc = 0;
        // abrir creates the form from its class name, so the registration has to come before it.
        registrarVentanas();
        db::Query m(c(), "select mon_codigo from monedas");
        m.open();
        // The first currency found is used, trimmed of padding; an empty table falls back to DOP,
        // and the next line then inserts that row. The stored invoices written by the tests carry
        // this same code.
        gs_mon_codigo = m.isEmpty() ? QString("DOP") : m.rows().first().str("mon_codigo").trimmed();
        if (m.isEmpty()) prueba::insertarFila(c(), "monedas", {{"mon_codigo", "DOP"}});

        ejecutar("update almacenes set alm_ind_facturable = 'S' where alm_codigo = '01'");
        // The row is inserted only if it is not there yet, so base data that already links the
        // warehouse to the location does not cause a duplicate key.
        ejecutar("insert into almacen_localidad (cia_codigo, alm_codigo, loc_codigo) "
                 "select '01', '01', '01' where not exists (select 1 from almacen_localidad "
                 "where cia_codigo = '01' and alm_codigo = '01' and loc_codigo = '01')");
        prueba::articulo(c(), {.art = "A1", .descripcion = "NEVERA", .precio = 150, .barra = "7460001",
                               .existencias = {{"01", 10}}, .costo = 100});
        prueba::articulo(c(), {.art = "B1", .descripcion = "ESTUFA", .precio = 450,
                               .existencias = {{"01", 10}}, .costo = 300});
        // With no where clause this reaches both articles, so it has to follow their creation; an
        // article added later by a test does not get these values. The 140 in art_otro_precio is
        // what the wholesale test expects to see in place of 150.
        ejecutar("update articulos set art_ind_impuesto = 'N', art_controla_existencia = 'S', "
                 "art_ind_precio_unm = 'N', art_modificar_precio = 'S', art_markup_costo = 0, "
                 "art_margen_minimo_venta = 0, art_markup_credito = 0, art_otro_precio = 140");
        prueba::tipoDocumento(c(), {.tdo = "FZ", .tipo = "FT", .debitoCredito = "D"});
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'N', tdo_ind_ncf = 'S', "
                 "tdo_afecta_pagares = 'S' where tdo_codigo = 'FZ'");
        prueba::clienteCompleto(c(), {.clt = "C1", .nombres = "ANA", .apellidos = "DIAZ"});
        // Condition, seller and group are cleared so that the customer brings none of them into
        // the invoice. The tests that depend on a seller or a group set it themselves.
        ejecutar("update clientes set clt_estado = 'A', clt_paga_itbis = 'S', cpa_codigo = null, "
                 "ven_codigo = null, cgr_codigo = null where clt_codigo = 'C1'");
        // Two sellers are needed so that a test can tell a line's seller from the one on the
        // header or on another line.
        for (const auto& [ven, nombre] : {std::pair{"V1", "JUAN SOTO"}, std::pair{"V2", "PEDRO LUNA"}})
            prueba::insertarFila(c(), "vendedores",
                                 {{"cia_codigo", "01"}, {"ven_codigo", ven}, {"ven_nombre", nombre},
                                  {"ven_estado", "A"}});
        // Earlier parameters are removed so that a single row applies to the company. Its
        // par_formato_pagare_unico = 'S' is what makes ElegirClaseFactura answer with this form;
        // the first test turns it to 'N' and gets the base form.
        ejecutar("delete from parametros_fac where cia_codigo = '01'");
        prueba::insertarFila(c(), "parametros_fac",
                             {{"cia_codigo", "01"}, {"par_tdo_codigo", "FZ"}, {"par_clt_codigo", "C1"},
                              {"par_transparentar_itbis", "S"}, {"par_formato_pagare_unico", "S"}});
    }
    void TearDown() override
    {
        // The supervisor hook is static and a test may have put there a lambda that refers to its
        // own locals. Putting the saved one back keeps a later test from calling into variables
        // that are gone.
        TFormaDocumento::pedirSupervisor() = guardado;
        gs_loc_tipo_impresion.clear();
        // The form goes before the base fixture is torn down, so that it is not left open over a
        // database the fixture has finished with.
        cerrar();
        BaseDatos::TearDown();
    }
    // Closes the form opened before and returns a new one, so a reference from an earlier call
    // must not be used afterwards. A test that needs data from the first form copies it out before
    // calling again, as EachLineHasItsSeller does with the invoice.
    FacturasMv& abrir()
    {
        cerrar();
        auto* w = qobject_cast<FacturasMv*>(CrearVentana("TFProFacturas_mv"));
        pantalla = w;
        prueba::activarVentana(w);
        return *w;
    }
    void cerrar() { prueba::cerrarVentana(pantalla); }
    // Types a whole line in the order the form needs: the article fills in its own price, so the
    // price comes last and the given one stands. The ASSERT macros leave only this helper, not the
    // test, which is why callers look at HasFatalFailure afterwards.
    static void linea(FacturasMv& f, int row, const QString& art, const QString& cantidad,
                      const QString& precio)
    {
        ASSERT_TRUE(f.sgDetalle->enterText(FacturasMv::cArt, row, art))
            << f.sgDetalle->cells(FacturasMv::cArt, row).toStdString();
        ASSERT_TRUE(f.sgDetalle->enterText(FacturasMv::cCantidad, row, cantidad));
        ASSERT_TRUE(f.sgDetalle->enterText(FacturasMv::cPrecio, row, precio));
    }

    // ---- Documents the invoice picks up ----

    // Quotations under "ZC" (kind "CV") and pro-formas under "ZP", each of customer C1.
    void tiposReferencia()
    {
        prueba::tipoDocumento(c(), {.tdo = "ZC", .tipo = "CV", .entradaSalida = "S"});
        prueba::tipoDocumento(c(), {.tdo = "ZP", .tipo = "ZP", .entradaSalida = "S"});
        // A quotation is read with its payment condition.
        prueba::insertarFila(c(), "condiciones_pago",
                             {{"cia_codigo", "01"}, {"cpa_codigo", "CO"}, {"cpa_descripcion", "CONTADO"}});
    }
    // Stores a quotation with a single line, one A1 at 150.00. The state decides whether it can be
    // picked up: the tests use "P" for pending, "A" for invoiced and "R" for rejected.
    void cotizacion(qint64 num, const QString& estado)
    {
        prueba::insertarFila(c(), "cotizaciones",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "ZC"}, {"cot_codigo", num},
                              {"clt_codigo", "C1"}, {"clt_nombres", "ANA"}, {"ven_codigo", "V1"},
                              {"cpa_codigo", "CO"}, {"cot_bruto", 150.0}, {"cot_impuesto", 0.0}, {"cot_neto", 150.0},
                              {"cot_estado", estado}});
        prueba::insertarFila(c(), "cotizaciones_detalle",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "ZC"}, {"cot_codigo", num},
                              {"dco_item", 1}, {"alm_codigo", "01"}, {"art_codigo", "A1"}, {"unm_codigo", "UND"},
                              {"dco_cantidad", 1.0}, {"dco_precio", 150.0}, {"dco_precio_itbis", 150.0},
                              {"dco_impuesto", 0.0}, {"dco_neto", 150.0}});
    }
    // The amounts follow from the arguments: 2 at 160 stores 320.00 in the header and in the line.
    // The invoiced indicator is "N" whatever the state, so a refusal in the tests comes from
    // prf_estado.
    void prefactura(qint64 num, const QString& estado, double cantidad = 1, double precio = 150)
    {
        prueba::insertarFila(c(), "prefacturas",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "ZP"}, {"prf_codigo", num},
                              {"clt_codigo", "C1"}, {"nombre_cliente", "ANA PF"}, {"prf_bruto", cantidad * precio},
                              {"prf_impuesto", 0.0}, {"prf_neto", cantidad * precio}, {"prf_estado", estado},
                              {"prf_indicador_facturada", "N"}, {"prf_fecha", QDate::currentDate()}});
        prueba::insertarFila(c(), "prefacturas_detalle",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "ZP"}, {"prf_codigo", num},
                              {"dpf_item", 1}, {"alm_codigo", "01"}, {"art_codigo", "A1"}, {"unm_codigo", "UND"},
                              {"dpf_cantidad", cantidad}, {"dpf_precio", precio}, {"dpf_precio_itbis", precio},
                              {"dpf_impuesto", 0.0}, {"dpf_neto", cantidad * precio}});
    }
    // The column names are easy to mix up: clt_codigo holds the application's own number, while
    // the customer it belongs to goes into codigo_cliente.
    void solicitud(const QString& num, const QString& cliente, const QString& estado,
                   const QString& facturada = "N")
    {
        prueba::insertarFila(c(), "solicitud_credito",
                             {{"cia_codigo", "01"}, {"clt_codigo", num}, {"codigo_cliente", cliente},
                              {"clt_estado", estado}, {"clt_ind_facturada", facturada},
                              {"clt_limite_credito", 5000.0}, {"cuotas", 12}});
        prueba::insertarFila(c(), "solicitud_credito_articulo",
                             {{"cia_codigo", "01"}, {"clt_codigo", num}, {"alm_codigo", "01"}, {"tpi_codigo", "01"},
                              {"art_codigo", "A1"}, {"art_cantidad", 1.0}, {"art_precio", 150.0}});
    }
    // Advances: receipts "RC" (invoicing kind, credit), the receivables' default type.
    void anticipo(qint64 num, const QString& clt, const QString& estado, double balance)
    {
        prueba::insertarFila(c(), "transacciones_cxc",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "RC"}, {"cxc_codigo", num},
                              {"cxc_item", 1}, {"clt_codigo", clt}, {"cxc_estado", estado},
                              {"cxc_balance", balance}});
    }
    // Replaces the company's row instead of adding one, so a loop can call it again with another
    // value for each case.
    void parametrosCxc(const QString& requiereAprobar)
    {
        ejecutar("delete from parametros_cxc where cia_codigo = '01'");
        prueba::reemplazarFila(c(), "parametros_cxc", {"cia_codigo"},
                             {{"cia_codigo", "01"}, {"tdo_recibos_cr", "RC"},
                              {"requiere_aprobar_scr", requiereAprobar}});
    }
    // Sets the code and runs the field's exit handler directly, without moving the focus. False
    // means the form refused the customer; the typed code stays in the field even then.
    static bool cliente(FacturasMv& f, const QString& clt)
    {
        f.editclt_codigo->setText(clt);
        return ui::guarded([&] { f.editclt_codigoExit(); });
    }

    // The pointer turns null by itself when the form is destroyed, so closing it again in TearDown
    // or in abrir does not touch a dead object.
    QPointer<QWidget> pantalla;
    // Copied while the fixture is being constructed, before the test body can replace the hook, so
    // it holds the value to go back to.
    std::function<db::Row()> guardado = TFormaDocumento::pedirSupervisor();
};
// Stored invoices, picked-up documents, advances and the payment breakdown.
class PantallaFacturasMvDocumentos : public PantallaFacturasMv {};
// TEST_P only defines a test; it needs its fixture instantiated before it can run. Another fixture
// class would need its own line here.
QUIMBO_EN_MOTORES(PantallaFacturasMv);
QUIMBO_EN_MOTORES(PantallaFacturasMvDocumentos);

// With the single promissory note, the menu item, the shortcut button (both run the invoice
// choice) and the invoice generation from pro-formas open this form; without it the base form.
TEST_P(PantallaFacturasMv, OpensFromTheInvoiceEntries)
{
    EXPECT_EQ(ElegirClaseFactura(c()), "TFProFacturas_mv");
    {
        QPointer<TFproGeneracionFacturas> generacion = new TFproGeneracionFacturas;
        EXPECT_EQ(generacion->claseFactura(), "TFProFacturas_mv");
        generacion->close();
        // A form that deletes itself on closing does so through a deferred event, which is
        // delivered here. The QPointer is then null and the delete below does nothing; if the form
        // is still alive, that delete removes it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete generacion.data();
    }

    QMainWindow ventana;
    auto* area = new QMdiArea;
    ventana.setCentralWidget(area);
    ventana.show();
    // The menu opens its forms in the area registered here, which is why the area is set before
    // the item is triggered and the form is looked for among its subwindows.
    EstablecerAreaMDI(area);
    ConstruirMenuPrincipal(ventana.menuBar());
    QAction* item = ventana.menuBar()->findChild<QAction*>("Facturas1");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    QApplication::processEvents();
    ASSERT_EQ(area->subWindowList().size(), 1);
    auto* w = qobject_cast<FacturasMv*>(VentanaDeSubventana(area->subWindowList().first()));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(gs_forma_activa, "FProFacturas_mv");
    area->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The area belongs to the local main window and dies with it. The global pointer is cleared
    // first, after the subwindows have been closed and their deferred deletion carried out, so
    // that no later form is opened in a destroyed area.
    EstablecerAreaMDI(nullptr);

    // The same call now gives the base class, so the choice follows the parameter as stored at
    // that moment and is not kept from the first call.
    ejecutar("update parametros_fac set par_formato_pagare_unico = 'N'");
    EXPECT_EQ(ElegirClaseFactura(c()), "TFProFacturas");
}

// The grid carries the line's seller in its fourth column and takes typing everywhere but in the
// worked-out tax and total; "FT/RC" stands for the conditional sale and the note is always there.
TEST_P(PantallaFacturasMv, ScreenAndGrid)
{
    FacturasMv& f = abrir();
    EXPECT_EQ(f.windowTitle(), "Registro de Facturas");
    EXPECT_EQ(FacturasMv::FProFacturas_mv(), &f);
    EXPECT_EQ(FacturasMv::FProFacturas(), &f)
        << "the invoice dialogs reach it as the invoice screen";
    EXPECT_EQ(f.BitBtn1->text(), "FT/RC");
    EXPECT_TRUE(f.btnPagare->isEnabled()) << "no note template installed";
    EXPECT_EQ(f.tituloDatosCliente(), "Datos del Cliente - MV");
    EXPECT_EQ(f.tituloDesglosePagos(), "Desglose Formas de Pago - mv");
    EXPECT_FALSE(f.desgloseConTarjeta());
    // Its receipts: DASCOM items at the price without tax, line comments on the text receipt;
    // its prints: every one marks the invoice, the fiscal printer also with "V.P.", the
    // point-of-sale format as the text receipt, the single notarial note at letter height.
    const VarianteFactura variante = f.varianteFiscal();
    EXPECT_TRUE(variante.precioSinItbis);
    EXPECT_TRUE(variante.comentariosTexto);
    const FacturasMv::OpcionesImpresion impresion = f.opcionesImpresion();
    EXPECT_TRUE(impresion.marcarSiempre);
    EXPECT_TRUE(impresion.fiscalConVistaPrevia);
    EXPECT_TRUE(impresion.puntoVentaSoloTexto);
    EXPECT_TRUE(impresion.pagareNotarialCarta);
    EXPECT_FALSE(impresion.interes);

    QStringList visibles;
    QList<int> soloLectura;
    // Hidden columns are skipped, so the list below fixes both the headings and their order on
    // screen. The price column is left out of the read-only list on purpose: the test says nothing
    // about whether it can be typed in.
    for (int c = 0; c < f.sgDetalle->columnCount(); ++c) {
        if (f.sgDetalle->isColumnHidden(c)) continue;
        visibles << f.sgDetalle->horizontalHeaderItem(c)->text();
        if (f.sgDetalle->isReadOnlyColumn(c) && c != FacturasMv::cPrecio) soloLectura << c;
    }
    EXPECT_EQ(visibles, QStringList({"Alm", "Artículo", "Descripción del Artículo", "Referencia", "Vendedor",
                                     "UNM", "Cantidad", "Precio", "%Des", "Impuesto", "Total", "RETIRO"}));
    EXPECT_EQ(soloLectura, (QList<int>{FacturasMv::cImpuesto, FacturasMv::cTotal}));

    // Enter goes from the article to the seller, and only with an article typed.
    f.sgDetalle->setFocus();
    f.sgDetalle->setCurrent(FacturasMv::cArt, 0);
    // With the article cell empty, Enter leaves the message and stays in the column; the same key
    // after A1 has been entered moves on to the seller.
    QTest::keyClick(f.sgDetalle, Qt::Key_Return);
    EXPECT_EQ((*mensajes)->last(), kFaltaArticulo);
    EXPECT_EQ(f.sgDetalle->col(), FacturasMv::cArt);
    ASSERT_TRUE(f.sgDetalle->enterText(FacturasMv::cArt, 0, "A1"));
    // The position is set again because entering the text may have moved the current cell, and the
    // key must be pressed on the article.
    f.sgDetalle->setCurrent(FacturasMv::cArt, 0);
    QTest::keyClick(f.sgDetalle, Qt::Key_Return);
    EXPECT_EQ(f.sgDetalle->col(), FacturasMv::cVendedor);
}

// Each line keeps its own seller: typed in the grid, handed over with the invoice and shown again
// from a stored invoice. An unknown seller is not kept.
TEST_P(PantallaFacturasMv, EachLineHasItsSeller)
{
    FacturasMv& f = abrir();
    linea(f, 0, "A1", "1", "150");
    linea(f, 1, "B1", "1", "450");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(f.sgDetalle->enterText(FacturasMv::cVendedor, 0, "V2"));
    EXPECT_EQ(f.editvendedor->text(), "PEDRO LUNA");
    // The entry is accepted, not refused: the call returns true and the form blanks the cell. A
    // test that looked only at the return value would miss that ZZ was dropped.
    ASSERT_TRUE(f.sgDetalle->enterText(FacturasMv::cVendedor, 1, "ZZ"));
    EXPECT_EQ(f.sgDetalle->cells(FacturasMv::cVendedor, 1), "");
    ASSERT_TRUE(f.sgDetalle->enterText(FacturasMv::cVendedor, 1, "V1"));

    // Taken by value while the first form is open, since the next abrir closes it. The second form
    // gets both sellers from this copy alone, which shows that they travel with the lines.
    factura::Factura fa = f.facturaEnPantalla();
    ASSERT_EQ(fa.lineas.size(), 2);
    EXPECT_EQ(fa.lineas[0].ven_codigo, "V2");
    EXPECT_EQ(fa.lineas[1].ven_codigo, "V1");
    EXPECT_EQ(fa.lineas[0].sar_codigo, "") << "the column is no serial number here";

    FacturasMv& g = abrir();
    g.mostrarFactura(fa);
    EXPECT_EQ(g.sgDetalle->cells(FacturasMv::cVendedor, 0), "V2");
    EXPECT_EQ(g.sgDetalle->cells(FacturasMv::cVendedor, 1), "V1");
}

// The line rules of this form, cell by cell.
TEST_P(PantallaFacturasMv, ArticleCell)
{
    FacturasMv& f = abrir();
    // A barcode becomes the article's code.
    ASSERT_TRUE(f.sgDetalle->enterText(FacturasMv::cArt, 0, "7460001"));
    EXPECT_EQ(f.sgDetalle->cells(FacturasMv::cArt, 0), "A1");
    EXPECT_EQ(f.sgDetalle->cells(FacturasMv::cPrecio, 0), "150.00");

    // The same article on another row is refused.
    (*mensajes)->clear();
    // The duplicate is looked for on the other rows, which is why the same code entered again on
    // row 0 further down is accepted.
    EXPECT_FALSE(f.sgDetalle->enterText(FacturasMv::cArt, 1, "A1"));
    EXPECT_EQ((*mensajes)->last(), kArticuloRepetido);
    // Writes the cell directly, without the checks that enterText runs, so that row 1 is blank for
    // the lookup step below.
    f.sgDetalle->setCells(FacturasMv::cArt, 1, QString());

    // Entered again on its own row, the article keeps the price typed.
    ASSERT_TRUE(f.sgDetalle->enterText(FacturasMv::cPrecio, 0, "160"));
    f.sgDetalle->setCurrent(FacturasMv::cArt, 0);
    ASSERT_TRUE(f.sgDetalle->enterText(FacturasMv::cArt, 0, "A1"));
    EXPECT_EQ(f.sgDetalle->cells(FacturasMv::cPrecio, 0), "160.00");

    // A code found nowhere opens the article lookup seeded with what was typed.
    QString semilla;
    // Stands in for the lookup window: it notes the search text it was given, puts B1 in the cell
    // as a user's choice would, and returns true for a choice made. The entry then carries on with
    // B1, so the description comes out as ESTUFA though ESTU was typed.
    EstablecerConsultaPropia(f.sgDetalle, [&] {
        semilla = gs_texto_buscar;
        f.sgDetalle->setCells(FacturasMv::cArt, 1, "B1");
        return true;
    });
    ASSERT_TRUE(f.sgDetalle->enterText(FacturasMv::cArt, 1, "ESTU"));
    EXPECT_EQ(semilla, "ESTU");
    EXPECT_EQ(f.sgDetalle->cells(FacturasMv::cArt, 1), "B1");
    EXPECT_EQ(f.sgDetalle->cells(FacturasMv::cDescripcion, 1), "ESTUFA");

    // "Por Mayor" takes the wholesale price.
    FacturasMv& g = abrir();
    // The option is set before the article is entered, because that is when the price is filled
    // in. The 140.00 comes from art_otro_precio in SetUp, against the normal 150.00.
    g.rbPorMayor->setChecked(true);
    ASSERT_TRUE(g.sgDetalle->enterText(FacturasMv::cArt, 0, "A1"));
    EXPECT_EQ(g.sgDetalle->cells(FacturasMv::cPrecio, 0), "140.00");
}

// Prices hold the tax where the company says so; a customer that pays none is charged none.
TEST_P(PantallaFacturasMv, TaxInsideThePrice)
{
    ejecutar("update articulos set art_ind_impuesto = 'S'");
    // Costs go down to 50 so that the price without tax, 100.00, is well above them; A1 is seeded
    // with a cost of 100.
    ejecutar("update articulos_almacen set ara_costo_promedio = 50, ara_ultimo_costo = 50");
    for (const auto& [paga, impuesto] : {std::pair{"S", "18.00"}, std::pair{"N", "0.00"}}) {
        SCOPED_TRACE(paga);
        ejecutar("update clientes set clt_paga_itbis = :p where clt_codigo = 'C1'", {{"p", paga}});
        FacturasMv& f = abrir();
        // At 18 % the typed 118 holds 118 / 1.18 = 100.00 of price and 18.00 of tax. For the
        // customer that pays none, the whole 118.00 stays as price and the tax is 0.00, so the
        // total is the same in both rounds.
        linea(f, 0, "A1", "1", "118");
        if (HasFatalFailure()) return;
        // Leaving the discount works out the line's tax and total.
        ASSERT_TRUE(f.sgDetalle->enterText(FacturasMv::cPDescuento, 0, "0"));
        const factura::Linea l = f.lineaDeFila(0);
        // The loop variable is a C string, so it is turned into a std::string to compare the text;
        // a plain == would compare addresses.
        EXPECT_DOUBLE_EQ(l.dfa_precio, std::string(paga) == "S" ? 100 : 118);
        EXPECT_EQ(f.sgDetalle->cells(FacturasMv::cImpuesto, 0), impuesto);
        EXPECT_EQ(f.sgDetalle->cells(FacturasMv::cTotal, 0), "118.00");
    }
}

// Discount, minimum price and stock are refused outright, never asked about.
TEST_P(PantallaFacturasMv, RefusalsOfTheLine)
{
    ejecutar("update localidades set loc_descuento_ventas = 10 where loc_codigo = '01'");
    // With a cost of 100, a minimum margin of 50 % puts the lowest price at 150.00. That is why
    // 150 passes and 149.99 is refused, and why the starting line at 150 is accepted.
    ejecutar("update articulos set art_margen_minimo_venta = 50 where art_codigo = 'A1'");
    struct Caso {
        const char* nombre;
        int col;
        QString texto;
        QString rechazo;
    };
    // Cases come in pairs, one at the limit and one just past it, so a comparison that wrongly
    // excludes the limit itself fails as well. The stock limit is the 10 units seeded for A1.
    const Caso casos[] = {
        {"discount at the limit", FacturasMv::cPDescuento, "10", ""},
        {"discount above it", FacturasMv::cPDescuento, "10.01", kDescuentoNoValido},
        {"price at the minimum", FacturasMv::cPrecio, "150", ""},
        {"a cent below", FacturasMv::cPrecio, "149.99", kPrecioNoValido},
        {"all the stock", FacturasMv::cCantidad, "10", ""},
        {"above the stock", FacturasMv::cCantidad, "11", kCantidadMayorExistencia},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // A new form for each case keeps a refused value or a changed line from reaching the next
        // one.
        FacturasMv& f = abrir();
        linea(f, 0, "A1", "1", "150");
        if (HasFatalFailure()) return;
        (*mensajes)->clear();
        (*mensajes)->setFallback(true);  // a question would be answered Yes and let it through
        EXPECT_EQ(f.sgDetalle->enterText(k.col, 0, k.texto), k.rechazo.isEmpty());
        if (!k.rechazo.isEmpty()) {
            EXPECT_EQ((*mensajes)->last(), k.rechazo);
        }
        // A refused price is also wiped to 0.00, so the rejected figure cannot stay in the line.
        // For the discount and the quantity the test checks only the refusal and its message.
        if (k.rechazo == kPrecioNoValido) {
            EXPECT_EQ(f.sgDetalle->cells(FacturasMv::cPrecio, 0), "0.00");
        }
        (*mensajes)->setFallback(false);
    }
}

// Above stock only where the type moves stock and the article controls it.
TEST_P(PantallaFacturasMv, StockByTypeAndArticle)
{
    struct Caso {
        const char* afectaExistencia;
        const char* controla;
        bool rechaza;
    };
    // The 25 units typed below exceed the 10 in stock in each round. Only the round with both
    // flags at "S" refuses them; either flag at "N" is enough to let the quantity through.
    for (const Caso& k : {Caso{"S", "S", true}, Caso{"N", "S", false}, Caso{"S", "N", false}}) {
        SCOPED_TRACE(std::string(k.afectaExistencia) + k.controla);
        ejecutar("update tipos_documentos set tdo_afecta_existencia = :a where tdo_codigo = 'FZ'",
                 {{"a", k.afectaExistencia}});
        ejecutar("update articulos set art_controla_existencia = :c", {{"c", k.controla}});
        FacturasMv& f = abrir();
        linea(f, 0, "A1", "1", "150");
        if (HasFatalFailure()) return;
        EXPECT_EQ(f.sgDetalle->enterText(FacturasMv::cCantidad, 0, "25"), !k.rechaza);
    }
}

// A warehouse not marked for invoicing serves only customers of a related group.
TEST_P(PantallaFacturasMv, WarehouseForRelatedCustomers)
{
    // Warehouse 02 is linked to the location but not marked for invoicing, so the customer's group
    // is the only thing that differs between the two rounds.
    prueba::insertarFila(c(), "almacenes",
                         {{"cia_codigo", "01"}, {"alm_codigo", "02"}, {"alm_descripcion", "TALLER"},
                          {"alm_ind_facturable", "N"}});
    prueba::insertarFila(c(), "almacen_localidad", {{"cia_codigo", "01"}, {"alm_codigo", "02"}, {"loc_codigo", "01"}});
    prueba::insertarFila(c(), "clientes_grupos",
                         {{"cia_codigo", "01"}, {"cgr_codigo", "G1"}, {"cgr_descripcion", "RELACIONADOS"},
                          {"cgr_indicador_relacionado", "S"}});
    for (const bool relacionado : {false, true}) {
        SCOPED_TRACE(relacionado);
        // An empty QVariant binds null, which takes the customer out of any group in the first
        // round; the second puts it in G1, the related one.
        ejecutar("update clientes set cgr_codigo = :g where clt_codigo = 'C1'",
                 {{"g", relacionado ? QVariant("G1") : QVariant()}});
        FacturasMv& f = abrir();
        f.editclt_codigo->setText("C1");
        // The customer goes in before the warehouse, because whether 02 is accepted depends on the
        // customer's group.
        ASSERT_TRUE(ui::guarded([&] { f.editclt_codigoExit(); }));
        (*mensajes)->clear();
        EXPECT_EQ(f.sgDetalle->enterText(FacturasMv::cAlm, 0, "02"), relacionado);
        if (!relacionado) {
            EXPECT_EQ((*mensajes)->last(), kAlmacenNoValido);
            // The refused code is removed from the cell as well, so the line does not keep a
            // warehouse it may not use.
            EXPECT_EQ(f.sgDetalle->cells(FacturasMv::cAlm, 0), "");
        }
    }
}

// Ctrl+Delete needs the right, or a supervisor who has it; cancelling keeps the row.
TEST_P(PantallaFacturasMv, DeletingALine)
{
    struct Caso {
        const char* nombre;
        QString propio;
        QString supervisor;  // empty: cancelled
        bool borra;
    };
    // The last two cases differ only in the supervisor's own right: being a supervisor is not
    // enough, the one who answers must also be allowed to delete lines.
    const Caso casos[] = {
        {"own right", "S", "", true},
        {"cancelled", "N", "", false},
        {"supervisor without it", "N", "N", false},
        {"supervisor with it", "N", "S", true},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        FacturasMv& f = abrir();
        linea(f, 0, "A1", "1", "150");
        linea(f, 1, "B1", "1", "450");
        if (HasFatalFailure()) return;
        // The user's right is written straight into the form's state, so the case does not depend
        // on a stored user.
        f.estado.gs_usr_borra_item = k.propio;
        // Takes the place of the supervisor prompt. An empty row means that the prompt was
        // cancelled; otherwise the row carries the supervisor's code and right. The lambda refers
        // to the current case, so it is replaced in each round and removed in TearDown.
        TFormaDocumento::pedirSupervisor() = [&] {
            if (k.supervisor.isEmpty()) return db::Row();
            // Selecting constants is a short way to build a row with the two columns the form
            // reads, without storing a supervisor.
            db::Query q(c(), "select 'SUP' as usr_codigo, :d as usr_borra_item");
            q.bind("d", k.supervisor).open();
            return q.rows().first();
        };
        // The key press goes to the grid itself, so it gets the focus and the row to delete has to
        // be current first.
        f.sgDetalle->setFocus();
        f.sgDetalle->setCurrent(FacturasMv::cArt, 0);
        QTest::keyClick(f.sgDetalle, Qt::Key_Delete, Qt::ControlModifier);
        QApplication::processEvents();
        // Deleting row 0 moves the second line up, so B1 in row 0 shows both that A1 has gone and
        // that no gap is left.
        EXPECT_EQ(f.sgDetalle->cells(FacturasMv::cArt, 0), k.borra ? "B1" : "A1");
        if (k.supervisor == "N") {
            EXPECT_EQ((*mensajes)->last(), kNoBorraItem);
        }
        if (k.borra) {
            // The totals are worked out again after the deletion: 150.00 + 450.00 = 600.00 becomes
            // 450.00.
            EXPECT_EQ(f.total(FacturasMv::tNeto), "450.00");
        }
    }
}

// The financing plan spreads the invoice's net, never a credit application's amount or
// instalments, with no grace months.
TEST_P(PantallaFacturasMv, FinancingPlanTakesTheNet)
{
    FacturasMv& f = abrir();
    linea(f, 0, "A1", "2", "150");
    if (HasFatalFailure()) return;
    f.Recalcular(false);
    // The state and the input are loaded with values that must not survive: 24 instalments, a net
    // of 999 and grace switched on. A field the form failed to overwrite would show up in the
    // checks below, where the net has to be 2 x 150 = 300.
    f.estado.li_scr_cuotas = 24;
    EntradaPlanFinanciamiento in;
    in.neto = 999;
    in.cuotasSolicitud = 24;
    in.gracia = true;
    f.completarEntradaPlan(in);
    EXPECT_DOUBLE_EQ(in.neto, 300);
    EXPECT_EQ(in.cuotasSolicitud, 0);
    EXPECT_FALSE(in.gracia);
}

// At a fiscal location a model this form cannot print on opens no fiscal printer, and the user is
// told which model.
TEST_P(PantallaFacturasMv, StarModelOpensNoFiscalPrinter)
{
    // The settings file and the fiscal location have to be in place before abrir, because the form
    // decides while opening whether to open the printer.
    escribir("puertopvta.txt", {"LPT1", "", "", "0", "CAJA1", "STAR", "COM1"});
    gs_loc_tipo_impresion = "FISCAL";
    FacturasMv& f = abrir();
    // The printer object exists even when the model is turned down, so code that uses it has to
    // look at gbImpresionFiscal and not just at the pointer.
    ASSERT_NE(f.impresoraFiscal(), nullptr);
    EXPECT_FALSE(f.impresoraFiscal()->gbImpresionFiscal);
    EXPECT_FALSE(f.estado.gb_impresora_fiscal_abierta);
    EXPECT_TRUE((*mensajes)->contains("STAR"));
}

}  // namespace

namespace {

// The invoice inquiry opens a listed invoice in this form, which shows every line's seller: the
// base form would save it again without them.
TEST_P(PantallaFacturasMvDocumentos, InquiryOpensTheInvoiceInThisForm)
{
    ejecutar("update localidades set div_codigo = 'D1'");
    // The header's seller is V1 while the first line below belongs to V2. A form that filled the
    // lines from the header would show V1 in row 0 and fail the test.
    prueba::insertarFila(c(), "facturas",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FZ"}, {"fac_codigo", 7},
                          {"fac_fecha", QDate::currentDate()}, {"clt_codigo", "C1"}, {"clt_nombres", "ANA"},
                          {"ven_codigo", "V1"}, {"caj_codigo", "01"}, {"fac_neto", 600.0}, {"fac_estado", "P"},
                          {"mon_codigo", gs_mon_codigo}, {"mon_tasa", 1.0}, {"hora_add", "10:15:00"}});
    int item = 0;
    for (const auto& [art, ven] : {std::pair{"A1", "V2"}, std::pair{"B1", "V1"}})
        prueba::insertarFila(c(), "facturas_detalle",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FZ"}, {"fac_codigo", 7},
                              {"dfa_item", ++item}, {"alm_codigo", "01"}, {"tpi_codigo", "01"}, {"art_codigo", art},
                              {"ven_codigo", ven}, {"dfa_cantidad", 1.0}, {"dfa_precio", 300.0},
                              {"dfa_precio_itbis", 300.0}, {"dfa_neto", 300.0}, {"dfa_pendientes", 0.0}});

    QMainWindow ventana;
    auto* area = new QMdiArea;
    ventana.setCentralWidget(area);
    ventana.show();
    EstablecerAreaMDI(area);
    {
        TFconFacturas p;
        // The inquiry is not shown here, so its activation signal is sent by hand before the
        // search is run.
        Q_EMIT p.activated();
        p.btnBuscarClick();
        ASSERT_EQ(p.facturas().size(), 1);
        // The double-click handler works on the current row, so the only invoice listed is
        // selected before the handler is called.
        p.sgTransacciones->setCurrentCell(0, 0);
        ASSERT_TRUE(ui::guarded([&] { p.sgTransaccionesDblClick(); }));
        QApplication::processEvents();
        ASSERT_EQ(area->subWindowList().size(), 1);
        auto* w = qobject_cast<FacturasMv*>(VentanaDeSubventana(area->subWindowList().first()));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->editfac_codigo->text(), "7");
        EXPECT_EQ(w->sgDetalle->cells(FacturasMv::cVendedor, 0), "V2");
        EXPECT_EQ(w->sgDetalle->cells(FacturasMv::cVendedor, 1), "V1");
        p.close();
    }
    // The inquiry has already gone out of scope at this point. The invoice form it opened lives in
    // the area and has to be closed and deleted before the area is released.
    area->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EstablecerAreaMDI(nullptr);
}

}  // namespace

namespace {

// A stored cash invoice comes back with its walk-in buyer and its line sellers; a posted one can
// be looked at but not saved again, and loading it leaves no plan from the invoice shown before.
TEST_P(PantallaFacturasMvDocumentos, LoadsAStoredInvoice)
{
    // State "A" is the posted one, which is why the save and plan buttons are expected to be
    // disabled further down. The number given as fac_ncf is two adjacent literals that the
    // compiler joins; the sequence field is expected to show the last eight digits, 00000042.
    prueba::insertarFila(c(), "facturas",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FZ"}, {"fac_codigo", 9},
                          {"fac_fecha", QDate::currentDate()}, {"clt_codigo", "C1"}, {"clt_nombres", "ANA"},
                          {"fac_neto", 150.0}, {"fac_estado", "A"}, {"mon_codigo", gs_mon_codigo},
                          {"mon_tasa", 1.0}, {"fac_ncf", "B0100000001" "00000042"}});
    // The line names an article that has no row in the articles table, so loading cannot depend on
    // finding it there.
    prueba::insertarFila(c(), "facturas_detalle",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FZ"}, {"fac_codigo", 9},
                          {"dfa_item", 1}, {"alm_codigo", "01"}, {"tpi_codigo", "01"}, {"art_codigo", "BORRADO"},
                          {"ven_codigo", "V2"}, {"dfa_cantidad", 1.0}, {"dfa_precio", 150.0},
                          {"dfa_precio_itbis", 150.0}, {"dfa_neto", 150.0}});
    // The buyer of a cash invoice is kept apart from the customer. The form has to show the name
    // and the identity number stored here instead of the name in the header.
    prueba::insertarFila(c(), "facturas_clientes_contado",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FZ"}, {"fac_codigo", 9},
                          {"clt_codigo", "C1"}, {"clt_nombres", "MARIA DE PASO"}, {"clt_telefono", "809-555-0199"},
                          {"clt_cedula", "00100000011"}});
    FacturasMv& f = abrir();
    // Left-over values as an invoice shown before would leave them. They are set before the load,
    // so the zeros checked at the end can only come from the form clearing them.
    f.estado.gi_fac_cuotas = 12;
    f.estado.gr_fac_restante = 1000;
    // These two globals tell the form which stored invoice to load. The load happens on
    // activation, so they are set first and the signal is sent afterwards.
    gs_tdo_codigo_doc = "FZ";
    gi_numero_doc = 9;
    Q_EMIT f.activated();
    QApplication::processEvents();
    EXPECT_EQ(f.editfac_codigo->text(), "9");
    EXPECT_EQ(f.editcliente->text(), "MARIA DE PASO");
    EXPECT_EQ(f.estado.gs_clt_cedula, "00100000011");
    EXPECT_EQ(f.editncf_secuencia->text(), "00000042");
    EXPECT_EQ(f.sgDetalle->cells(FacturasMv::cArt, 0), "BORRADO")
        << "a line whose article is gone still loads";
    EXPECT_EQ(f.sgDetalle->cells(FacturasMv::cVendedor, 0), "V2");
    EXPECT_FALSE(f.btnGrabar->isEnabled());
    EXPECT_FALSE(f.btnDesglose->isEnabled());
    EXPECT_EQ(f.estado.gi_fac_cuotas, 0);
    EXPECT_DOUBLE_EQ(f.estado.gr_fac_restante, 0);
}

}  // namespace

namespace {

// A quotation or pro-forma already invoiced or rejected is not picked up and leaves the invoice
// empty; a pending one brings its line.
TEST_P(PantallaFacturasMvDocumentos, ClosedQuotationsAndProFormasAreNotPickedUp)
{
    tiposReferencia();
    // Both kinds use the same three numbers with the same states, so the type typed in the
    // reference field is what decides which table is read.
    cotizacion(1, "A");
    cotizacion(2, "R");
    cotizacion(3, "P");
    prefactura(1, "A");
    prefactura(2, "R");
    prefactura(3, "P");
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
        FacturasMv& f = abrir();
        f.edittdo_codigo_referencia->setText(k.tdo);
        f.editfac_codigo_referencia->setText(QString::number(k.num));
        (*mensajes)->clear();
        // The action runs directly and guarded turns a refusal into false. The result is compared
        // with whether the case expects a message, so one line covers both outcomes.
        EXPECT_EQ(ui::guarded([&] { FacturasMv::acciones().referencia(f); }), k.rechazo.isEmpty());
        if (!k.rechazo.isEmpty()) {
            EXPECT_EQ((*mensajes)->last(), k.rechazo);
            // A refused document must leave nothing behind: the article cell is still blank, so
            // the user cannot save lines from a document that is closed.
            EXPECT_EQ(f.sgDetalle->cells(FacturasMv::cArt, 0), "");
        } else {
            EXPECT_EQ(f.sgDetalle->cells(FacturasMv::cArt, 0), "A1");
            EXPECT_EQ(f.sgDetalle->cells(FacturasMv::cPrecio, 0), "150.00");
        }
    }
}

// Two pro-formas picked together selling the same article at two prices give two lines, each
// at its own price: the invoice charges what the pro-formas did.
TEST_P(PantallaFacturasMvDocumentos, ProFormasPickedTogetherKeepTheirPricesApart)
{
    tiposReferencia();
    // Same article, different prices and quantities: a merge by article alone would give three
    // units at a single price and lose one of the two amounts.
    prefactura(12, "P", 1, 150);
    prefactura(15, "P", 2, 160);
    // This global is not among those that SetUp resets, so it is cleared before the selection and
    // again at the end to keep the documents picked here out of other tests.
    gs_prefactura.clear();
    FacturasMv& f = abrir();
    f.edittdo_codigo_referencia->setText("ZP");
    f.btnPrefacturas->click();
    ASSERT_TRUE(f.Frameprefacturas1->isVisible());
    // Fills the frame's list for the type typed in the reference field. Both pending pro-formas
    // have to be listed before they can be marked.
    f.Frameprefacturas1->btnaceptarClick();
    ASSERT_EQ(f.Frameprefacturas1->DBAdvGrid1->rowCount(), 2);
    f.Frameprefacturas1->marcar(0, true);
    f.Frameprefacturas1->marcar(1, true);
    (*mensajes)->answer(true);
    // The answer to the confirmation is queued just before this click, since the question comes up
    // while the click is being handled.
    f.Frameprefacturas1->btn1->click();
    EXPECT_FALSE(f.Frameprefacturas1->isVisible());
    QStringList lineas;
    // The grid can hold blank rows besides the lines, so rows without an article are skipped
    // before the list is compared.
    for (int r = 0; r < f.sgDetalle->rowCount(); ++r)
        if (!f.sgDetalle->cells(FacturasMv::cArt, r).trimmed().isEmpty())
            lineas << f.sgDetalle->cells(FacturasMv::cArt, r) + " " +
                          f.sgDetalle->cells(FacturasMv::cPrecio, r) + " " +
                          f.sgDetalle->cells(FacturasMv::cTotal, r);
    EXPECT_EQ(lineas, QStringList({"A1 150.00 150.00", "A1 160.00 320.00"}));
    // The net adds up both lines at their own price: 1 x 150 + 2 x 160 = 470.00.
    EXPECT_DOUBLE_EQ(f.totalNumero(FacturasMv::tNeto), 470);
    gs_prefactura.clear();
}

// A credit application is taken only when it is the invoice customer's, not annulled, approved
// where approval is required, and not invoiced yet.
TEST_P(PantallaFacturasMvDocumentos, CreditApplicationsThatCannotBeInvoiced)
{
    prueba::cliente(c(), "C2");
    solicitud("901", "C2", "A");
    solicitud("902", "C1", "N");
    solicitud("903", "C1", "P");
    solicitud("904", "C1", "A", "S");
    solicitud("905", "C1", "A");
    struct Caso {
        const char* nombre;
        QString num;
        QString requiereAprobar;
        QString rechazo;
    };
    // Application 903 is used twice with only the parameter changed: it is refused when approval
    // is required and accepted when it is not. Application 904 is approved but marked as invoiced,
    // so approval alone is not enough.
    const Caso casos[] = {
        {"another customer's", "901", "N", referencias::kSolicitudOtroCliente},
        {"annulled", "902", "N", referencias::kSolicitudCreditoAnulada},
        {"pending, approval required", "903", "S", referencias::kSolicitudPendiente},
        {"pending, no approval required", "903", "N", ""},
        {"invoiced", "904", "N", referencias::kSolicitudFacturada},
        {"approved", "905", "S", ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // The parameter is stored before the form is opened, so the new value applies to this case
        // whether it is read on opening or later.
        parametrosCxc(k.requiereAprobar);
        FacturasMv& f = abrir();
        // The customer goes in first because the application is compared with it; number 901
        // belongs to C2 and is refused for that reason.
        ASSERT_TRUE(cliente(f, "C1")) << (*mensajes)->texts().join(" | ").toStdString();
        f.editnumero_solicitud_credito->setText(k.num);
        (*mensajes)->clear();
        EXPECT_EQ(ui::guarded([&] { FacturasMv::acciones().solicitud(f); }), k.rechazo.isEmpty());
        if (!k.rechazo.isEmpty()) {
            EXPECT_EQ((*mensajes)->last(), k.rechazo);
            EXPECT_EQ(f.sgDetalle->cells(FacturasMv::cArt, 0), "");
        } else {
            EXPECT_EQ(f.sgDetalle->cells(FacturasMv::cArt, 0), "A1");
        }
    }
}

// An advance is applied only from a posted document of the invoice's customer with a balance,
// never above that balance; once one is applied the customer cannot change.
TEST_P(PantallaFacturasMvDocumentos, AdvancesAndTheirChecks)
{
    prueba::cliente(c(), "C2");
    // The receipt type has to be a credit type and also the one named in the receivables
    // parameters, since the advance row is expected to propose RC by itself.
    prueba::tipoDocumento(c(), {.tdo = "RC", .tipo = "FT", .debitoCredito = "C"});
    parametrosCxc("N");
    anticipo(1, "C1", "A", 100);
    anticipo(2, "C2", "A", 80);
    anticipo(3, "C1", "P", 50);
    anticipo(4, "C1", "A", 0);
    struct Caso {
        const char* nombre;
        QString numero;
        QString monto;  // blank: the amount proposed is kept
        QString rechazo;
    };
    // The first three cases already fail when the number is typed. The last two use the same
    // advance of 100.00 and differ by one cent in the amount, so they test the limit itself.
    const Caso casos[] = {
        {"another customer's", "2", "", kAnticipoDeOtroCliente},
        {"not posted", "3", "", kAnticipoNoActualizado},
        {"no balance left", "4", "", kAnticipoSinBalance},
        {"above the balance", "1", "100.01", kAnticipoMayorQueBalance},
        {"the exact balance", "1", "100", ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        FacturasMv& f = abrir();
        linea(f, 0, "A1", "1", "150");
        if (HasFatalFailure()) return;
        ASSERT_TRUE(cliente(f, "C1"));
        EXPECT_TRUE(f.btnAnticipo->isEnabled());
        // Opens the advances grid with its first row ready. In that grid column 1 is the document
        // type, column 2 the number and column 3 the amount.
        ASSERT_TRUE(ui::guarded([&] { FacturasMv::acciones().anticipo(f); }));
        ASSERT_EQ(f.sgAnticipo->cells(1, 0), "RC");
        (*mensajes)->clear();
        const bool numeroAceptado = f.sgAnticipo->enterText(2, 0, k.numero);
        if (!numeroAceptado) {
            EXPECT_FALSE(k.rechazo.isEmpty());
            EXPECT_EQ((*mensajes)->last(), k.rechazo);
            // A refused number must not leave a half-filled advance in the invoice that would be
            // saved, so the list has to be empty.
            EXPECT_TRUE(f.facturaEnPantalla().anticipos.isEmpty());
            continue;
        }
        EXPECT_EQ(f.sgAnticipo->enterText(3, 0, k.monto), k.rechazo.isEmpty());
        if (!k.rechazo.isEmpty()) {
            EXPECT_EQ((*mensajes)->last(), k.rechazo);
            continue;
        }
        const QList<factura::AnticipoAplicado> a = f.facturaEnPantalla().anticipos;
        ASSERT_EQ(a.size(), 1);
        EXPECT_EQ(a[0].cxc_codigo, 1);
        EXPECT_DOUBLE_EQ(a[0].ana_monto, 100);

        // Another customer would take this customer's advance.
        EXPECT_FALSE(cliente(f, "C2"));
        EXPECT_EQ((*mensajes)->last(), kAnticipoOtroCliente);
        EXPECT_EQ(f.editclt_codigo->text(), "C2");
        EXPECT_EQ(f.facturaEnPantalla().anticipos.size(), 1);
    }
}

// The financing plan of 1,000.00 in 12 instalments: eleven at the cent below and the residue
// in the last one, so the plan adds up to the invoice.
TEST_P(PantallaFacturasMvDocumentos, FinancingPlanPutsTheResidueLast)
{
    FacturasMv& f = abrir();
    linea(f, 0, "B1", "1", "1000");
    if (HasFatalFailure()) return;
    f.Recalcular(false);
    ASSERT_DOUBLE_EQ(f.totalNumero(FacturasMv::tNeto), 1000);
    ASSERT_TRUE(ui::guarded([&] { FacturasMv::acciones().desglose(f); }));
    QPointer<TFProFacturasDesglose> d;
    // The action opens the plan window without returning it, so it is looked for among the
    // top-level windows by its type.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* x = qobject_cast<TFProFacturasDesglose*>(w)) d = x;
    ASSERT_FALSE(d.isNull());
    EXPECT_EQ(d->editfac_neto->text(), "1,000.00");
    d->editfac_cuotas->setText("12");
    // The exit handlers are called by hand in the order a user would leave the fields; the twelve
    // rows are expected once both have run.
    d->editfac_vence_pcuotaExit();
    d->editfac_dia_pagoExit();
    ASSERT_EQ(d->sgDesglose->rowCount(), 12);
    QStringList montos;
    for (int r = 0; r < 12; ++r) montos << d->sgDesglose->cells(1, r);
    QStringList esperados;
    // 1,000.00 / 12 is 83.333..., cut to 83.33. Eleven of them make 916.63, so the last instalment
    // takes 1,000.00 - 916.63 = 83.37.
    for (int r = 0; r < 11; ++r) esperados << "83.33";
    esperados << "83.37";
    EXPECT_EQ(montos, esperados);
    d->btnCancelarClick();
    // The window is removed now, so that a later search through the top-level windows does not
    // find it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Saving a stored invoice again opens its payment breakdown with the card's charge and the tax on
// it as they were stored, so the save does not write them as 0; the card number is not shown.
TEST_P(PantallaFacturasMvDocumentos, ReopenedPaymentBreakdownKeepsTheCardCharge)
{
    prueba::formaPago(c(), {{"cia_codigo", "01"}, {"fpa_codigo", "EF"}, {"fpa_descripcion", "EFECTIVO"},
                          {"fpa_tipo", "EFECTIVO"}, {"fpa_estado", "A"}});
    // The card's present rates, 3 % and 16 %, differ on purpose from the 5 % and 18 % stored with
    // the payment below. Only then can the test tell a value read from the invoice from one taken
    // again from the payment form.
    prueba::formaPago(c(), {{"cia_codigo", "01"}, {"fpa_codigo", "TC"}, {"fpa_descripcion", "TARJETA"},
                          {"fpa_tipo", "TARJETA"}, {"fpa_porciento_cargo", 3}, {"fpa_porciento_itbis", 16},
                          {"fpa_estado", "A"}});
    ejecutar("update tipos_documentos set tdo_presentar_desglose = 'S' where tdo_codigo = 'FZ'");
    prueba::insertarFila(c(), "facturas",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FZ"}, {"fac_codigo", 9},
                          {"fac_fecha", QDate::currentDate()}, {"clt_codigo", "C1"}, {"clt_nombres", "ANA"},
                          {"fac_neto", 1000.0}, {"fac_estado", "P"}, {"mon_codigo", gs_mon_codigo},
                          {"mon_tasa", 1.0}});
    prueba::insertarFila(c(), "facturas_detalle",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FZ"}, {"fac_codigo", 9},
                          {"dfa_item", 1}, {"alm_codigo", "01"}, {"tpi_codigo", "01"}, {"art_codigo", "B1"},
                          {"ven_codigo", "V1"}, {"dfa_cantidad", 1.0}, {"dfa_precio", 1000.0},
                          {"dfa_precio_itbis", 1000.0}, {"dfa_neto", 1000.0}});
    int item = 0;
    // The two payments, 300.00 in cash and 700.00 by card, add up to the invoice's net of
    // 1,000.00, so the breakdown opens already balanced.
    for (const auto& [fpa, monto, tarjeta] :
         {std::tuple{"EF", 300.0, ""}, std::tuple{"TC", 700.0, "222233339876"}})
        prueba::insertarFila(c(), "facturas_formas_pago",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FZ"}, {"fac_codigo", 9},
                              {"fpa_item", ++item}, {"fpa_codigo", fpa}, {"fpa_monto", monto},
                              {"mon_codigo", gs_mon_codigo}, {"mon_tasa", 1.0}, {"fpa_numero_tarjeta", tarjeta},
                              {"fpa_porciento_cargo", QString(fpa) == "TC" ? 5.0 : 0.0},
                              {"fpa_porciento_itbis", QString(fpa) == "TC" ? 18.0 : 0.0}, {"fpa_estado", "P"}});
    FacturasMv& f = abrir();
    gs_tdo_codigo_doc = "FZ";
    gi_numero_doc = 9;
    Q_EMIT f.activated();
    QApplication::processEvents();
    ASSERT_EQ(f.editfac_codigo->text(), "9");

    QList<PagoDesglose> filas;
    bool tarjetaVisible = true;
    // Runs in place of the modal dialog, which would otherwise wait for a user. It copies the rows
    // and the visibility of the card column while the dialog exists, and returns Rejected so that
    // the save stops there.
    const auto previo = TFDesgloseFormasPagos::setEjecutor([&](TFDesgloseFormasPagos& d) {
        filas = d.resultado().pagos;
        tarjetaVisible = !d.sgDesglose->isColumnHidden(3);
        return static_cast<int>(QDialog::Rejected);
    });
    ui::guarded([&] { FacturasMv::acciones().grabar(f); });
    // The earlier executor goes back before the first ASSERT, which would leave the test on
    // failure; the lambda refers to locals and must not stay installed.
    TFDesgloseFormasPagos::setEjecutor(previo);
    ASSERT_EQ(filas.size(), 2);
    EXPECT_EQ(filas[1].fpa_codigo, "TC");
    EXPECT_DOUBLE_EQ(filas[1].monto, 700);
    EXPECT_DOUBLE_EQ(filas[1].porcientoCargo, 5) << "the stored charge, not the form's 3 %";
    EXPECT_DOUBLE_EQ(filas[1].porcientoItbis, 18);
    EXPECT_DOUBLE_EQ(filas[0].porcientoCargo, 0);
    EXPECT_FALSE(tarjetaVisible);
    // Cancelled: the stored invoice and its payment rows stay as they were.
    EXPECT_TRUE((*mensajes)->contains("Proceso cancelado en el desglose de pago."));
    // The table is read again because the form's own rows would not show a partial save. Two rows,
    // a sum of 1,000.00 and a highest charge of 5 mean that the payments were neither deleted,
    // doubled nor written over.
    db::Query q(c(),
                "select count(*) as n, sum(fpa_monto) as monto, max(fpa_porciento_cargo) as cargo "
                "from facturas_formas_pago where tdo_codigo = 'FZ' and fac_codigo = 9");
    q.open();
    EXPECT_EQ(q.integer("n"), 2);
    EXPECT_DOUBLE_EQ(q.dbl("monto"), 1000);
    EXPECT_DOUBLE_EQ(q.dbl("cargo"), 5);
    EXPECT_EQ(contar("facturas"), 1);
    EXPECT_EQ(contar("facturas_detalle_contable"), 0);
}

// A new invoice whose payment breakdown is cancelled is not saved: no row, no number, no NCF.
TEST_P(PantallaFacturasMvDocumentos, CancelledPaymentBreakdownSavesNothing)
{
    prueba::formaPago(c(), {{"cia_codigo", "01"}, {"fpa_codigo", "EF"}, {"fpa_descripcion", "EFECTIVO"},
                          {"fpa_tipo", "EFECTIVO"}, {"fpa_estado", "A"}});
    ejecutar("update tipos_documentos set tdo_presentar_desglose = 'S' where tdo_codigo = 'FZ'");
    // Gives the new invoice a default payment method, so that the breakdown has one to start from.
    ejecutar("update parametros_fac set par_fpa_codigo = 'EF' where cia_codigo = '01'");
    FacturasMv& f = abrir();
    f.editven_codigo->setText("V1");
    linea(f, 0, "A1", "1", "150");
    ASSERT_TRUE(f.sgDetalle->enterText(FacturasMv::cVendedor, 0, "V1"));
    bool preguntado = false;
    const auto previo = TFDesgloseFormasPagos::setEjecutor([&](TFDesgloseFormasPagos& d) {
        // Without this flag the empty tables below would prove little: a save stopped earlier, by
        // some other check, would leave them empty too.
        preguntado = true;
        // Presses the dialog's real Cancel button and hands back its result, so the button's own
        // handling is tested and not just a fixed return value.
        d.btnCancelar->click();
        return d.result();
    });
    (*mensajes)->clear();
    ui::guarded([&] { FacturasMv::acciones().grabar(f); });
    TFDesgloseFormasPagos::setEjecutor(previo);
    EXPECT_TRUE(preguntado);
    // Looks at the first message, so a complaint raised before the cancellation makes the test
    // fail. With no message at all, value(0) gives an empty string instead of reading past the end
    // of the list.
    EXPECT_EQ((*mensajes)->texts().value(0), "Proceso cancelado en el desglose de pago.")
        << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_TRUE(f.editfac_codigo->text().isEmpty());
    // The accounting and cash desk tables are checked along with the invoice's own, since a save
    // that wrote any of them before asking for the payments would leave rows without an invoice.
    for (const char* tabla : {"facturas", "facturas_detalle", "facturas_formas_pago",
                              "facturas_detalle_contable", "cuadre_caja_detalle"})
        EXPECT_EQ(contar(tabla), 0) << tabla;
    EXPECT_EQ(f.sgDetalle->cells(FacturasMv::cArt, 0), "A1") << "the lines stay on screen";
}

}  // namespace
