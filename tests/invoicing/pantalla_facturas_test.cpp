#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QTest>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/identificacion.h"
#include "core/menu/menu.h"
#include "core/screens/umenuprincipal.h"
#include "core/menu/variantes.h"
#include "fiscal/impresorafiscal.h"
#include "platform/devices/fiscal/dascom.h"
#include "core/screens/ventanas.h"
#include "invoicing/encabezado_reglas.h"
#include "invoicing/screens/udatoscliente.h"
#include "invoicing/screens/uframeprefacturas.h"
#include "invoicing/screens/uprofacturas.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/pantalla.h"
#include "support/rechazo.h"

namespace {

using F = TFProFacturas;

class PantallaFacturas : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_alm_default = "01";
        gs_usr_codigo.clear();
        gs_costo_utilizado = "P";
        gs_cia_tipo_empresa.clear();
        gr_cia_itbis = 18;
        gb_loc_ind_ncf = true;
        gb_ind_backorder = false;
        gb_modo_consulta = false;
        gs_tdo_codigo_doc.clear();
        gi_numero_doc = 0;
        registrarVentanas();
        db::Query m(c(), "select mon_codigo from monedas");
        m.open();
        gs_mon_codigo = m.isEmpty() ? QString("DOP") : m.rows().first().str("mon_codigo").trimmed();
        if (m.isEmpty()) prueba::insertarFila(c(), "monedas", {{"mon_codigo", "DOP"}});

        ejecutar("update almacenes set alm_ind_facturable = 'S' where alm_codigo = '01'");
        ejecutar("insert into almacen_localidad (cia_codigo, alm_codigo, loc_codigo) "
                 "select '01', '01', '01' where not exists (select 1 from almacen_localidad "
                 "where cia_codigo = '01' and alm_codigo = '01' and loc_codigo = '01')");
        prueba::articulo(c(), {.art = "A1", .descripcion = "CLAVO", .precio = 118,
                               .existencias = {{"01", 5}}, .costo = 50});
        ejecutar("update articulos set art_ind_impuesto = 'S', art_controla_existencia = 'S', "
                 "art_ind_precio_unm = 'N', art_modificar_precio = 'S'");
        prueba::tipoDocumento(c(), {.tdo = "FZ", .tipo = "FT", .debitoCredito = "D"});
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'N', tdo_ind_ncf = 'S', "
                 "tdo_afecta_costo = 'S' where tdo_codigo = 'FZ'");
        prueba::clienteCompleto(c(), {.clt = "C1", .nombres = "ANA", .apellidos = "DIAZ"});
        ejecutar("update clientes set clt_estado = 'A', clt_paga_itbis = 'S', cpa_codigo = null, "
                 "ven_codigo = null where clt_codigo = 'C1'");
        ejecutar("delete from parametros_fac where cia_codigo = '01'");
        prueba::insertarFila(c(), "parametros_fac",
                             {{"cia_codigo", "01"}, {"par_tdo_codigo", "FZ"},
                              {"par_clt_codigo", "C1"}, {"par_transparentar_itbis", "S"}});
    }
    void TearDown() override
    {
        TFormaDocumento::pedirSupervisor() = guardado;
        if (pantalla) {
            (*mensajes)->setFallback(true);  // lines left on a new invoice are given up
            pantalla->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        BaseDatos::TearDown();
    }
    F& abrir()
    {
        auto* w = new F;
        pantalla = w;
        w->show();
        QApplication::setActiveWindow(w);
        Q_EMIT w->activated();
        QApplication::processEvents();
        return *w;
    }

    QPointer<QWidget> pantalla;
    std::function<db::Row()> guardado = TFormaDocumento::pedirSupervisor();
};
QUIMBO_EN_MOTORES(PantallaFacturas);

// The menu's invoice entry picks this screen for an ordinary company, and it opens.
TEST_P(PantallaFacturas, OpensFromTheMenuWithTheParameterDefaults)
{
    EXPECT_EQ(ClaseFactura("", false, false), "TFProFacturas");
    QPointer<ui::ChildWindow> w = CrearVentana("TFProFacturas");
    ASSERT_TRUE(qobject_cast<F*>(w.data()));
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    F& f = abrir();
    EXPECT_EQ(F::FProFacturas(), &f);
    EXPECT_EQ(f.editTdo_codigo->text(), "FZ");
    EXPECT_EQ(f.editcliente->text(), "ANA DIAZ");
    EXPECT_FALSE(f.editcliente->isReadOnly()) << "cash invoice: the name is typeable";
    EXPECT_EQ(f.estado.gs_aplicar_defecto, "N");
    EXPECT_EQ(f.sgDetalle->columnCount(), F::kColumnas);
    EXPECT_EQ(f.total(F::tNeto), "0.00");
    // The company's own currency needs no rate row.
    EXPECT_EQ(f.editmon_tasa->text(), "1.0000");
    EXPECT_FALSE((*mensajes)->contains("Conversion de Moneda"));
}

// The line is priced and counted whatever cell the user leaves it by: a Tab out of the quantity
// then a double click on RETIRO, or the quantity typed again and left by a click elsewhere.
TEST_P(PantallaFacturas, LineCountedWhicheverCellItIsLeftBy)
{
    F& f = abrir();
    ui::StringGrid* g = f.sgDetalle;
    auto dobleClic = [&](int col, int fila) { prueba::dobleClicCelda(g, col, fila); };
    auto teclear = [](const QString& texto) { prueba::teclearEnFoco(texto); };
    ASSERT_TRUE(g->enterText(F::cArt, 0, "A1"));
    g->setFocus();
    ASSERT_TRUE(g->setCurrent(F::cCantidad, 0));
    teclear("3");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    dobleClic(F::cRetiro, 0);
    EXPECT_EQ(g->cells(F::cRetiro, 0), "S");
    // 118.00 holds the tax: 3 x 100.00 net, 54.00 of tax.
    EXPECT_EQ(g->cells(F::cImpuesto, 0), "54.00");
    EXPECT_EQ(g->cells(F::cTotal, 0), "354.00");
    EXPECT_EQ(f.total(F::tNeto), "354.00");

    dobleClic(F::cCantidad, 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    teclear("2");
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                      g->visualRect(g->model()->index(0, F::cDescripcion)).center());
    QApplication::processEvents();
    EXPECT_EQ(g->cells(F::cCantidad, 0), "2.00");
    EXPECT_EQ(g->cells(F::cTotal, 0), "236.00");
    EXPECT_EQ(f.total(F::tImpuesto), "36.00");
    EXPECT_EQ(f.total(F::tNeto), "236.00");
    EXPECT_EQ(g->cells(F::cRetiro, 0), "S");
}

// A line typed into the grid fills itself from the article and the totals follow it.
TEST_P(PantallaFacturas, LineEnteredTotalsFollow)
{
    F& f = abrir();
    ASSERT_TRUE(f.sgDetalle->enterText(F::cArt, 0, "A1"));
    EXPECT_EQ(f.sgDetalle->cells(F::cDescripcion, 0), "CLAVO");
    EXPECT_EQ(f.sgDetalle->cells(F::cAlm, 0), "01");
    EXPECT_EQ(f.sgDetalle->cells(F::cPrecio, 0), "118.00");
    ASSERT_TRUE(f.sgDetalle->enterText(F::cCantidad, 0, "2"));
    ASSERT_TRUE(f.sgDetalle->enterText(F::cPrecio, 0, "118"));
    ASSERT_TRUE(f.sgDetalle->enterText(F::cPDescuento, 0, ""));
    // The price holds the tax: 2 × 100 net, 36 of tax.
    EXPECT_EQ(f.sgDetalle->cells(F::cImpuesto, 0), "36.00");
    EXPECT_EQ(f.sgDetalle->cells(F::cTotal, 0), "236.00");
    EXPECT_EQ(f.total(F::tBruto), "200.00");
    EXPECT_EQ(f.total(F::tImpuesto), "36.00");
    EXPECT_EQ(f.total(F::tNeto), "236.00");

    const factura::Factura fa = f.facturaEnPantalla();
    ASSERT_EQ(fa.lineas.size(), 1);
    EXPECT_EQ(fa.lineas[0].dfa_item, 1);
    EXPECT_DOUBLE_EQ(fa.lineas[0].dfa_precio, 100);
    EXPECT_DOUBLE_EQ(fa.encabezado.fac_neto, 236);
    ASSERT_TRUE(fa.clienteContado.has_value()) << "cash invoice keeps its buyer";

    // More than the stock: refused without back-orders, the quantity emptied.
    EXPECT_FALSE(f.sgDetalle->enterText(F::cCantidad, 0, "6"));
    EXPECT_EQ((*mensajes)->last(), kCantidadMayorExistencia);
    EXPECT_EQ(f.sgDetalle->cells(F::cCantidad, 0), "");
}

// Deleting a line needs the right or a supervisor who has it; the approver does not become the
// session's user.
TEST_P(PantallaFacturas, LineDeletionNeedsTheRightOrASupervisor)
{
    F& f = abrir();
    ASSERT_TRUE(f.sgDetalle->enterText(F::cArt, 0, "A1"));
    f.estado.gs_usr_borra_item = "N";
    QString derecho = "N";
    TFormaDocumento::pedirSupervisor() = [&] {
        db::Query q(c(), "select 'SUP' as usr_codigo, :d as usr_borra_item");
        q.bind("d", derecho).open();
        return q.rows().first();
    };
    f.sgDetalle->setCurrent(F::cDescripcion, 0);
    f.sgDetalle->deleteCurrentRow();
    EXPECT_EQ(f.sgDetalle->cells(F::cArt, 0), "A1");
    EXPECT_EQ((*mensajes)->last(), kNoBorraItem);

    derecho = "S";
    f.sgDetalle->deleteCurrentRow();
    EXPECT_EQ(f.sgDetalle->cells(F::cArt, 0), "");
    EXPECT_TRUE(gs_usr_codigo.isEmpty());
}

// The walk-in buyer dialog opens with what the invoice shows and checks the number's shape.
TEST_P(PantallaFacturas, WalkInCustomerDialog)
{
    F& f = abrir();
    f.editcliente->setText("PEDRO");
    f.estado.gs_clt_telefono = "809-555-0000";
    TFDatosCliente d(&f);
    EXPECT_EQ(d.editclt_nombres->text(), "PEDRO");
    EXPECT_EQ(d.editclt_telefono->text(), "809-555-0000");

    struct Caso {
        const char* numero;
        QString rechazo;
    };
    const Caso casos[] = {
        {"", {}},
        {"001-0000001-1", {}},  // 11 once the dashes are out
        {"101000001", {}},
        {"1234567", kRncNoValido},
        {"1234567890", kRncNoValido},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.numero);
        d.editclt_cedula->setText(k.numero);
        EXPECT_EQ(prueba::rechazo([&] { d.editclt_cedulaExit(); }), k.rechazo);
    }
}

// What the screen takes when it opens: the local settings files, each with its own defaults, and
// the user's rights.
TEST_P(PantallaFacturas, SetUpFromLocalFilesAndUserRights)
{
    struct Caso {
        const char* nombre;
        QStringList pagare;  // empty: no file
        bool puerto;
        bool cambiarPrecio;
        int alto;
        QString puertoPvta;
    };
    const QStringList pvta = {"COM3", "", "", "2", "ID1", "EPSON", "COM1"};
    const Caso casos[] = {
        {"no files", {}, false, false, 13, "LPT1"},
        {"height and port", {"11"}, true, false, 11, "COM3"},
        {"height not a number", {"abc"}, true, false, 13, "LPT1"},
        {"price change file", {}, true, true, 13, "COM3"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        for (const char* a : {"pagarenotarialconfig.txt", "puertopvta.txt", "cambiarprecio.txt"})
            QFile::remove(ruta() + a);
        if (!k.pagare.isEmpty()) escribir("pagarenotarialconfig.txt", k.pagare);
        if (k.puerto) escribir("puertopvta.txt", pvta);
        if (k.cambiarPrecio) escribir("cambiarprecio.txt", {""});
        F f;
        EXPECT_EQ(f.estado.gi_alto_pagare, k.alto);
        EXPECT_EQ(f.estado.gs_puerto_pvta, k.puertoPvta);
        EXPECT_EQ(f.estado.gb_cambiar_precio, k.cambiarPrecio);
    }

    struct Usuario {
        const char* nombre;
        QString usr;
        bool fila;
        QString modifica, borra, caja;
    };
    const Usuario usuarios[] = {
        {"no user logged in", "", false, "S", "S", ""},
        {"user without a row", "NADIE", false, "N", "N", ""},
        {"user with rights and a fixed cash desk", "U1", true, "S", "N", "C7"},
    };
    for (const Usuario& u : usuarios) {
        SCOPED_TRACE(u.nombre);
        gs_usr_codigo = u.usr;
        if (u.fila) {
            ejecutar("delete from usuarios where usr_codigo = :u", {{"u", u.usr}});
            prueba::insertarFila(c(), "usuarios", {{"usr_codigo", u.usr}, {"usr_nombre", "USUARIO"},
                                                   {"usr_modifica_precio", u.modifica},
                                                   {"usr_borra_item", u.borra}, {"caj_codigo", u.caja}});
        }
        F f;
        EXPECT_EQ(f.estado.gs_usr_modifica_precio, u.modifica);
        EXPECT_EQ(f.estado.gs_usr_borra_item, u.borra);
        EXPECT_EQ(f.estado.gs_usr_caj_codigo, u.caja);
    }
    gs_usr_codigo.clear();
}

// Defaults are applied on the first activation only; clearing applies them again. F9 in the grid
// clears.
TEST_P(PantallaFacturas, DefaultsOnFirstActivationAndOnClearing)
{
    ejecutar("update parametros_fac set par_presentar_costos = 'S'");
    F& f = abrir();
    EXPECT_EQ(f.sgDetalle->minimumHeight(), 164);
    f.editTdo_codigo->clear();
    Q_EMIT f.activated();
    EXPECT_EQ(f.editTdo_codigo->text(), "") << "a second activation keeps what is there";
    ASSERT_TRUE(f.sgDetalle->enterText(F::cArt, 0, "A1"));
    f.sgDetalle->setFocus();
    (*mensajes)->answer(true);  // the line is given up
    QTest::keyClick(f.sgDetalle, Qt::Key_F9);
    EXPECT_EQ(f.editTdo_codigo->text(), "FZ");
    EXPECT_EQ(f.sgDetalle->cells(F::cArt, 0), "");
}

// Clearing a new invoice that holds lines asks first, by the button or by F9: No keeps the
// lines, Yes clears them; an invoice without lines clears without asking.
TEST_P(PantallaFacturas, ClearingANewInvoiceWithLinesAsksFirst)
{
    F& f = abrir();
    ASSERT_TRUE(f.sgDetalle->enterText(F::cArt, 0, "A1"));
    ASSERT_TRUE(f.sgDetalle->enterText(F::cCantidad, 0, "2"));
    (*mensajes)->answer(false);
    QTest::mouseClick(f.btnLimpiar, Qt::LeftButton);
    EXPECT_EQ((*mensajes)->last(), kLimpiarSinGrabar);
    EXPECT_EQ(f.sgDetalle->cells(F::cArt, 0), "A1");
    EXPECT_EQ(f.sgDetalle->cells(F::cCantidad, 0), "2.00");

    f.sgDetalle->setFocus();
    (*mensajes)->answer(true);
    QTest::keyClick(f.sgDetalle, Qt::Key_F9);
    EXPECT_EQ((*mensajes)->last(), kLimpiarSinGrabar);
    EXPECT_EQ(f.sgDetalle->cells(F::cArt, 0), "");
    EXPECT_EQ(f.total(F::tNeto), "0.00");

    (*mensajes)->clear();
    QTest::mouseClick(f.btnLimpiar, Qt::LeftButton);
    EXPECT_FALSE((*mensajes)->contains(kLimpiarSinGrabar));
}

// Closing a new invoice that holds lines asks first, by the close button of its frame in the main
// window or by the window's own close: No keeps the window and its lines, Yes closes it. A new
// invoice without lines closes without asking.
TEST_P(PantallaFacturas, ClosingANewInvoiceWithLinesAsksFirst)
{
    const QString pregunta = "Existen cambios sin grabar. Desea cerrar y perder los cambios?";
    QMdiArea area;
    area.resize(1400, 900);
    area.show();
    F& f = abrir();
    QPointer<QMdiSubWindow> sub = area.addSubWindow(&f);
    sub->show();
    ASSERT_TRUE(f.sgDetalle->enterText(F::cArt, 0, "A1"));
    ASSERT_TRUE(f.sgDetalle->enterText(F::cCantidad, 0, "2"));
    ASSERT_EQ(f.total(F::tNeto), "236.00");

    (*mensajes)->answer(false);
    EXPECT_FALSE(sub->close());
    EXPECT_EQ((*mensajes)->last(), pregunta);
    (*mensajes)->clear();
    (*mensajes)->answer(false);
    EXPECT_FALSE(f.close());
    EXPECT_EQ((*mensajes)->last(), pregunta);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(pantalla.isNull());
    EXPECT_TRUE(sub->isVisible());
    EXPECT_EQ(f.sgDetalle->cells(F::cArt, 0), "A1");
    EXPECT_EQ(f.total(F::tNeto), "236.00");

    (*mensajes)->answer(true);
    EXPECT_TRUE(sub->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pantalla.isNull());
    EXPECT_TRUE(sub.isNull());

    (*mensajes)->clear();
    F& vacia = abrir();
    EXPECT_TRUE(vacia.close());
    EXPECT_FALSE((*mensajes)->contains(pregunta));
}

// Typing a price without the right asks for a supervisor who has it; refused, the price stays.
TEST_P(PantallaFacturas, PriceChangeNeedsASupervisor)
{
    F& f = abrir();
    ASSERT_TRUE(f.sgDetalle->enterText(F::cArt, 0, "A1"));
    f.estado.gs_usr_modifica_precio = "N";
    QString derecho;  // empty: the log-in is cancelled
    TFormaDocumento::pedirSupervisor() = [&] {
        if (derecho.isEmpty()) return db::Row();
        db::Query q(c(), "select 'SUP' as usr_codigo, :d as usr_modifica_precio");
        q.bind("d", derecho).open();
        return q.rows().first();
    };
    ASSERT_TRUE(f.sgDetalle->setCurrent(F::cPrecio, 0));
    for (const QString d : {"", "N"}) {
        derecho = d;
        QTest::keyClick(f.sgDetalle, Qt::Key_5);
        EXPECT_EQ((*mensajes)->last(), kNoModificaPrecio);
        EXPECT_FALSE(f.estado.gb_autorizar_precio);
    }
    derecho = "S";
    (*mensajes)->clear();
    QTest::keyClick(f.sgDetalle, Qt::Key_5);
    EXPECT_TRUE(f.estado.gb_autorizar_precio);
    EXPECT_FALSE((*mensajes)->contains(kNoModificaPrecio));
}

// A payment condition that names a document type changes the type of a new invoice only; a cash
// type with a credit condition is told so without stopping.
TEST_P(PantallaFacturas, PaymentConditionAndDocumentType)
{
    prueba::tipoDocumento(c(), {.tdo = "FQ", .tipo = "FT", .debitoCredito = "D"});
    ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S' where tdo_codigo = 'FQ'");
    prueba::insertarFila(c(), "condiciones_pago", {{"cia_codigo", "01"}, {"cpa_codigo", "CR"},
                                                   {"cpa_descripcion", "CREDITO 30"},
                                                   {"cpa_dias", 30}, {"tdo_codigo", "FQ"}});
    prueba::insertarFila(c(), "condiciones_pago", {{"cia_codigo", "01"}, {"cpa_codigo", "C30"},
                                                   {"cpa_descripcion", "30 DIAS"}, {"cpa_dias", 30}});
    F& f = abrir();
    auto condicion = [&](const QString& cpa) {
        f.editcpa_codigo->setText(cpa);
        return prueba::rechazo([&] { f.editcpa_codigoExit(); });
    };

    f.editfac_codigo->setText("12");
    EXPECT_EQ(condicion("CR"), "");
    EXPECT_EQ(f.editTdo_codigo->text(), "FZ") << "an invoice with a number keeps its type";
    EXPECT_TRUE((*mensajes)->contains(kCondicionNoValida));

    f.editfac_codigo->clear();
    (*mensajes)->clear();
    EXPECT_EQ(condicion("CR"), "");
    EXPECT_EQ(f.editTdo_codigo->text(), "FQ");
    EXPECT_TRUE(f.editcliente->isReadOnly()) << "credit invoice: the customer's own name";
    EXPECT_FALSE((*mensajes)->contains(kCondicionNoValida));

    f.editTdo_codigo->setText("FZ");
    EXPECT_EQ(prueba::rechazo([&] { f.editTdo_codigoExit(); }), kCondicionNoValida)
        << "a cash type refuses the 30-day condition in hand";
    EXPECT_EQ(condicion("C30"), "");
    EXPECT_TRUE((*mensajes)->contains(kCondicionNoValida));
}

// A credit type chosen while the walk-in customer and the cash condition are still in their
// fields: both exits refuse, yet leaving the customer for the condition shows one refusal and the
// focus stays in the customer, with no back and forth between the two.
TEST_P(PantallaFacturas, TwoRefusingExitsDoNotPassTheFocusBackAndForth)
{
    prueba::tipoDocumento(c(), {.tdo = "FQ", .tipo = "FT", .debitoCredito = "D"});
    ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S' where tdo_codigo = 'FQ'");
    prueba::insertarFila(c(), "condiciones_pago", {{"cia_codigo", "01"}, {"cpa_codigo", "CO"},
                                                   {"cpa_descripcion", "CONTADO"}, {"cpa_dias", 0}});
    F& f = abrir();
    f.editclt_codigo->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), f.editclt_codigo);
    f.estado.gb_fac_loc_indicador = true;
    f.estado.ls_clt_defecto = "C1";
    f.editclt_codigo->setText("C1");
    f.editTdo_codigo->setText("FQ");
    f.estado.ls_tdo_afecta_cxc = "S";
    f.editcpa_codigo->setText("CO");
    (*mensajes)->clear();

    f.editcpa_codigo->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ((*mensajes)->texts(), QStringList{kClienteDefectoCredito});
    EXPECT_EQ(QApplication::focusWidget(), f.editclt_codigo);
}

// An invoice number beyond what its column holds is answered as one that does not exist, on both
// engines, with nothing of the engine's reaching the user.
TEST_P(PantallaFacturas, NumberBeyondItsColumnIsNotFound)
{
    F& f = abrir();
    f.editfac_codigo->setFocus();
    QApplication::processEvents();
    (*mensajes)->clear();
    f.editfac_codigo->setText("12345678901234");
    f.editclt_codigo->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ((*mensajes)->texts().size(), 1);
    EXPECT_TRUE((*mensajes)->texts().first().contains("no se encuentra"))
        << (*mensajes)->texts().first().toStdString();
    EXPECT_FALSE((*mensajes)->contains(db::databaseFailureText()));
    EXPECT_FALSE(c().inTransaction());
}

// The number takes digits as typed or pasted; letters, signs and spaces never reach it, and no
// more digits than a document number has.
TEST_P(PantallaFacturas, TheNumberTakesDigitsOnly)
{
    F& f = abrir();
    f.editfac_codigo->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(f.editfac_codigo, "1A2-3 b.4");
    EXPECT_EQ(f.editfac_codigo->text(), "1234");
    f.editfac_codigo->clear();
    QTest::keyClicks(f.editfac_codigo, "12345678901");
    EXPECT_EQ(f.editfac_codigo->text(), "123456789");
}

// A location that prints fiscally opens its fiscal printer with the screen; "Can IF" follows
// whether it answered, and closing the screen closes it.
TEST_P(PantallaFacturas, FiscalPrinterOpensWithTheScreen)
{
    gs_loc_tipo_impresion = "NOFISCAL";
    {
        F f;
        EXPECT_EQ(f.impresoraFiscal(), nullptr);
        EXPECT_FALSE(f.btnCancelarIF->isEnabled());
    }
    gs_loc_tipo_impresion = "fiscal ";
    F& f = abrir();
    ASSERT_NE(f.impresoraFiscal(), nullptr);
    EXPECT_TRUE(f.estado.gb_impresora_fiscal_abierta);
    EXPECT_TRUE(f.btnCancelarIF->isEnabled());
    f.close();
    EXPECT_FALSE(f.impresoraFiscal()->gbImpresionFiscal);
    gs_loc_tipo_impresion.clear();
}

// A DASCOM port its library cannot close is said as the screen closes.
TEST_P(PantallaFacturas, ClosingADascomScreenSaysWhenItsPortStaysOpen)
{
    escribir("puertopvta.txt", {"LPT1", "", "", "0", "D1", "DASCOM", "COM2"});
    gs_loc_tipo_impresion = "FISCAL";
    F& f = abrir();
    ASSERT_NE(f.impresoraFiscal(), nullptr);
    ASSERT_NE(f.impresoraFiscal()->dascom(), nullptr);
    f.impresoraFiscal()->dascom()->CloseFpctrl = [] { return false; };
    f.close();
    EXPECT_TRUE((*mensajes)->contains("Puerto Fiscal DASCOM NO CERRADO"));
    gs_loc_tipo_impresion.clear();
}

// A stored invoice shown on the screen comes back from it as it was: header, the orders typed,
// and its lines at their items, a gap left where the grid had an empty row.
TEST_P(PantallaFacturas, StoredInvoiceShownAndHandedBack)
{
    F& f = abrir();
    factura::Factura in;
    factura::Encabezado& e = in.encabezado;
    e.fac_fecha = QDate(2026, 3, 14);
    e.clt_codigo = "C1";
    e.clt_nombres = "ANA DIAZ";
    e.ven_codigo = "VE";
    e.fac_concepto = "ENTREGA";
    e.fac_orden = "OC-1\nOC-2";
    e.fac_delivery = "S";
    e.fac_tipo_precio = "1";
    e.mon_codigo = gs_mon_codigo;
    e.fac_bruto = 300;
    e.fac_impuesto = 54;
    e.fac_subtotal = 300;
    e.fac_neto = 354;
    for (const int item : {1, 3}) {
        factura::Linea l;
        l.dfa_item = item;
        l.alm_codigo = "01";
        l.art_codigo = QString("A%1").arg(item);
        l.unm_codigo = "UND";
        l.dfa_cantidad = item;
        l.dfa_precio_itbis = 118;
        l.dfa_precio = 100;
        l.art_ind_impuesto = "S";
        l.dfa_impuesto = 18 * item;
        l.dfa_neto = 118 * item;
        l.dfa_comentario = "fila " + QString::number(item);
        in.lineas << l;
    }
    f.mostrarFactura(in);
    EXPECT_EQ(f.sgDetalle->cells(F::cArt, 1), "") << "the gap stays empty";
    EXPECT_EQ(f.total(F::tNeto), "354.00");

    const factura::Factura out = f.facturaEnPantalla();
    EXPECT_EQ(out.encabezado.fac_orden, e.fac_orden);
    EXPECT_EQ(out.encabezado.fac_delivery, "S");
    EXPECT_EQ(out.encabezado.fac_tipo_precio, "1");
    EXPECT_EQ(out.encabezado.fac_fecha, e.fac_fecha);
    EXPECT_DOUBLE_EQ(out.encabezado.fac_neto, 354);
    ASSERT_EQ(out.lineas.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out.lineas[i].dfa_item, in.lineas[i].dfa_item);
        EXPECT_EQ(out.lineas[i].art_codigo, in.lineas[i].art_codigo);
        EXPECT_DOUBLE_EQ(out.lineas[i].dfa_cantidad, in.lineas[i].dfa_cantidad);
        EXPECT_DOUBLE_EQ(out.lineas[i].dfa_neto, in.lineas[i].dfa_neto);
        EXPECT_EQ(out.lineas[i].dfa_comentario, in.lineas[i].dfa_comentario);
    }
}

// While an invoice is open the main window's company and location switch is off (hardware stores
// keep it), and closing gives it back as it was.
TEST_P(PantallaFacturas, CompanySwitchLockedWhileOpen)
{
    TFMenuPrincipal principal;
    FMenuPrincipal = &principal;
    struct Caso {
        const char* nombre;
        QString empresa;
        bool antes, abierta;
    };
    const Caso casos[] = {
        {"ordinary company", "", true, false},
        {"hardware store", "FERRETERIA", true, true},
        {"switch kept off by rights", "", false, false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        gs_cia_tipo_empresa = k.empresa;
        principal.spCiaLoc->setEnabled(k.antes);
        auto* f = new F;
        EXPECT_EQ(principal.spCiaLoc->isEnabled(), k.abierta);
        f->close();
        EXPECT_EQ(principal.spCiaLoc->isEnabled(), k.antes);
        delete f;
    }
    gs_cia_tipo_empresa.clear();
    FMenuPrincipal = nullptr;
}

TEST(CedulaContado, TaxpayerRegister)
{
    auto registro = [](const QString& n, QString* nombre) {
        if (n != "101000001") return false;
        *nombre = "FERRETERIA CENTRAL SRL";
        return true;
    };
    EXPECT_EQ(VerificarCedulaContado("101-00000-1", false, registro).estado, CedulaContado::Aceptada);
    const CedulaContado r = VerificarCedulaContado("101-00000-1", true, registro);
    EXPECT_EQ(r.estado, CedulaContado::Registrada);
    EXPECT_EQ(r.nombre, "FERRETERIA CENTRAL SRL");
    EXPECT_EQ(VerificarCedulaContado("00100000011", true, registro).estado, CedulaContado::NoRegistrada);
}

// The pro-forma picker needs the reference type first; "Aceptar" asks before the ticked
// pro-formas replace the lines typed: No keeps the invoice and the picker as they are.
TEST_P(PantallaFacturas, SelectorDePrefacturasPreguntaAntesDeFusionar)
{
    prueba::tipoDocumento(c(), {.tdo = "ZP", .tipo = "ZP", .entradaSalida = "S"});
    prueba::articulo(c(), {.art = "A2", .descripcion = "TORNILLO", .precio = 10,
                           .existencias = {{"01", 50}}, .costo = 4});
    prueba::insertarFila(c(), "prefacturas",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "ZP"},
                          {"prf_codigo", 12}, {"clt_codigo", "C1"}, {"nombre_cliente", "ANA PF"},
                          {"prf_concepto", "PREFACTURADO"}, {"prf_bruto", 20.0},
                          {"prf_impuesto", 0.0}, {"prf_neto", 20.0}, {"prf_orden", "OC-1"},
                          {"prf_estado", "P"}, {"prf_indicador_facturada", "N"},
                          {"prf_fecha", QDate::currentDate()}});
    prueba::insertarFila(c(), "prefacturas_detalle",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "ZP"},
                          {"prf_codigo", 12}, {"dpf_item", 1}, {"alm_codigo", "01"},
                          {"art_codigo", "A2"}, {"unm_codigo", "UND"}, {"dpf_cantidad", 2.0},
                          {"dpf_precio", 10.0}, {"dpf_precio_itbis", 10.0},
                          {"dpf_impuesto", 0.0}, {"dpf_neto", 20.0}});
    gs_prefactura.clear();
    F& f = abrir();
    ASSERT_TRUE(f.sgDetalle->enterText(F::cArt, 0, "A1"));

    // No reference type: refused, the focus on it, no picker.
    f.edittdo_codigo_referencia->clear();
    (*mensajes)->clear();
    f.btnPrefacturas->click();
    EXPECT_EQ((*mensajes)->texts(),
              QStringList{"Antes, debe seleccionar el tipo de documento de referencia."});
    EXPECT_FALSE(f.Frameprefacturas1->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), f.edittdo_codigo_referencia);

    f.edittdo_codigo_referencia->setText("ZP");
    f.btnPrefacturas->click();
    ASSERT_TRUE(f.Frameprefacturas1->isVisible());
    f.Frameprefacturas1->btnaceptarClick();
    ASSERT_EQ(f.Frameprefacturas1->DBAdvGrid1->rowCount(), 1);
    f.Frameprefacturas1->marcar(0, true);

    const QString pregunta = "Desea generar una factura con las PRE-FACTURAS seleccionadas?";
    (*mensajes)->clear();
    (*mensajes)->answer(false);
    f.Frameprefacturas1->btn1->click();
    ASSERT_EQ((*mensajes)->log().size(), 1u);
    EXPECT_EQ((*mensajes)->log().front().text, pregunta);
    EXPECT_EQ((*mensajes)->log().front().caption, "Confirmación");
    EXPECT_EQ(f.sgDetalle->cells(F::cArt, 0), "A1");
    EXPECT_TRUE(f.Frameprefacturas1->isVisible());
    EXPECT_TRUE(gs_prefactura.isEmpty()) << "a save must not close what was not merged";

    (*mensajes)->clear();
    (*mensajes)->answer(true);
    f.Frameprefacturas1->btn1->click();
    EXPECT_EQ((*mensajes)->texts(), QStringList{pregunta});
    EXPECT_EQ(f.sgDetalle->cells(F::cArt, 0), "A2");
    EXPECT_FALSE(f.Frameprefacturas1->isVisible());
    EXPECT_EQ(gs_prefactura, " prf_codigo in (12)");
    gs_prefactura.clear();
}

}  // namespace

namespace {

// An order picked up by the invoice keeps its prices before tax, its discounts and its rate:
// PED 1, 3 × 450.00 and 5 × 85.35 at 18 %, comes to the order's net 2,096.57, never taxed
// again; the customer's whole name comes with it.
TEST_P(PantallaFacturas, AnOrderPickedUpKeepsItsPricesAndTax)
{
    ejecutar("update parametros_fac set par_transparentar_itbis = 'N'");
    prueba::siFalta(c(), "vendedores", {{"cia_codigo", "01"}, {"ven_codigo", "VE"}},
                    {{"ven_nombre", "VENDEDOR"}});
    prueba::siFalta(c(), "condiciones_pago", {{"cia_codigo", "01"}, {"cpa_codigo", "CO"}},
                    {{"cpa_descripcion", "CONTADO"}});
    prueba::insertarFila(c(), "pedidos",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "PED"},
                          {"ped_codigo", 1}, {"ped_fecha", QDate::currentDate()},
                          {"clt_codigo", "C1"}, {"ven_codigo", "VE"}, {"cpa_codigo", "CO"},
                          {"alm_codigo", "01"}, {"ped_concepto", "PEDIDO"}, {"ped_bruto", 1776.75},
                          {"ped_descuento", 0.0}, {"ped_subtotal", 1776.75},
                          {"ped_impuesto", 319.82}, {"ped_neto", 2096.57}, {"ped_estado", "P"}});
    struct Linea {
        double cantidad, precio, impuesto, neto;
    };
    int item = 0;
    for (const Linea& l : {Linea{3, 450.00, 243.00, 1593.00}, Linea{5, 85.35, 76.82, 503.57}})
        prueba::insertarFila(c(), "pedidos_detalle",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "PED"},
                              {"ped_codigo", 1}, {"dpe_item", ++item}, {"alm_codigo", "01"},
                              {"tpi_codigo", "01"}, {"art_codigo", "A1"}, {"unm_codigo", "UND"},
                              {"dpe_cantidad", l.cantidad}, {"dpe_precio", l.precio},
                              {"dpe_bruto", l.cantidad * l.precio}, {"dpe_pdescuento", 0.0},
                              {"dpe_descuento", 0.0}, {"dpe_subtotal", l.cantidad * l.precio},
                              {"dpe_impuesto", l.impuesto}, {"dpe_neto", l.neto},
                              {"dpe_estado", "P"}});
    F& f = abrir();
    f.edittdo_codigo_referencia->setText("PED");
    f.editfac_codigo_referencia->setText("1");
    ASSERT_TRUE(ui::guarded([&] { F::acciones().referencia(f); }))
        << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(f.sgDetalle->cells(F::cPrecio, 0), "450.00");
    EXPECT_EQ(f.sgDetalle->cells(F::cPrecio, 1), "85.35");
    EXPECT_EQ(f.sgDetalle->cells(F::cImpuesto, 1), "76.82");
    EXPECT_EQ(f.sgDetalle->cells(F::cTotal, 1), "503.57");
    EXPECT_EQ(f.total(F::tImpuesto), "319.82");
    EXPECT_EQ(f.total(F::tNeto), "2,096.57");
    EXPECT_EQ(f.editcliente->text(), "ANA DIAZ");
}

}  // namespace

namespace {

// The lines can take the focus as the window opens, before its activation reads the currency's
// rate: the company's own currency is there at 1.0000 already, so nothing is said about it.
TEST_P(PantallaFacturas, OpeningSaysNothingOfTheCurrencyBeforeAnythingIsTyped)
{
    auto* w = new F;
    pantalla = w;
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
    (*mensajes)->clear();
    w->sgDetalle->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE((*mensajes)->texts().isEmpty()) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(w->editmon_tasa->text(), "1.0000");
}

}  // namespace
