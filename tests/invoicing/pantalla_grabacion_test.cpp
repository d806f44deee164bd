// The invoice screen end to end: what is typed is saved through its buttons, and a saved invoice
// comes back by its number.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "core/screens/abrirformulario.h"
#include "core/context/globals.h"
#include "core/documents/reimpresion.h"
#include "core/screens/uframesolicitudreimpresion.h"
#include "core/screens/ventanas.h"
#include "fiscal/ncf.h"
#include "invoicing/anticipos.h"
#include "invoicing/conduces_generacion.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/recuperarfactura.h"
#include "invoicing/screens/udesgloseformaspagos.h"
#include "invoicing/screens/uframeanticipos.h"
#include "invoicing/screens/uimpresionfactura.h"
#include "invoicing/screens/uprofacturas.h"
#include "invoicing/screens/uproimprimirconduces.h"
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"
#include "factura_prueba.h"

namespace {

using F = TFProFacturas;

class PantallaGrabacion : public prueba::FacturaBase {
  protected:
    void SetUp() override
    {
        FacturaBase::SetUp();
        if (HasFatalFailure()) return;
        registrarVentanas();
        gs_alm_default = "01";
        gs_costo_utilizado = "P";
        gr_cia_itbis = 18;
        gs_tdo_codigo_doc.clear();
        gi_numero_doc = 0;
        ejecutar("update almacenes set alm_ind_facturable = 'S' where alm_codigo = '01'");
        ejecutar("insert into almacen_localidad (cia_codigo, alm_codigo, loc_codigo) "
                 "select '01', '01', '01' where not exists (select 1 from almacen_localidad "
                 "where cia_codigo = '01' and alm_codigo = '01' and loc_codigo = '01')");
        ejecutar("update articulos set art_precio = 118, art_ind_impuesto = 'S', "
                 "art_controla_existencia = 'N', art_modificar_precio = 'S'");
        ejecutar("update parametros_fac set par_tdo_codigo = 'FC'");
        // What the fixture's customer does not bring along already.
        const auto falta = [&](const QString& tabla, const QString& donde, const QVariantHash& fila) {
            if (!existe(tabla, donde)) prueba::insertarFila(c(), tabla, fila);
        };
        falta("vendedores", "ven_codigo = 'VE'",
              {{"cia_codigo", "01"}, {"ven_codigo", "VE"}, {"ven_nombre", "PEDRO"}, {"ven_estado", "A"}});
        falta("condiciones_pago", "cpa_codigo = 'CO'",
              {{"cia_codigo", "01"}, {"cpa_codigo", "CO"}, {"cpa_descripcion", "CONTADO"}, {"cpa_dias", 0}});
        falta("caja", "caj_codigo = '01'",
              {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"caj_codigo", "01"}, {"caj_estado", "A"},
               {"caj_turno", "1"}});
        ejecutar("update caja set caj_estado = 'A', caj_turno = '1' where caj_codigo = '01'");
        if (!existe("monedas", "mon_codigo = 'RD'"))
            prueba::insertarFila(c(), "monedas", {{"mon_codigo", "RD"}});
    }
    void TearDown() override
    {
        TFDesgloseFormasPagos::setEjecutor(ejecutorPrevio);
        gb_modo_consulta = false;
        if (pantalla) {
            pantalla->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        FacturaBase::TearDown();
    }

    bool existe(const QString& tabla, const QString& donde)
    {
        db::Query q(c(), "select count(*) as n from " + tabla + " where " + donde);
        q.open();
        return q.integer("n") > 0;
    }
    qint64 cuantas(const QString& tabla)
    {
        db::Query q(c(), "select count(*) as n from " + tabla);
        q.open();
        return q.integer("n");
    }

    // The menu's opener, as the user gets the screen.
    F& abrir()
    {
        auto* w = qobject_cast<F*>(CrearVentana("TFProFacturas"));
        pantalla = w;
        w->show();
        QApplication::setActiveWindow(w);
        Q_EMIT w->activated();
        QApplication::processEvents();
        return *w;
    }

    static void salir(QLineEdit* e, const QString& texto, const std::function<void()>& alSalir)
    {
        e->setText(texto);
        ui::guarded(alSalir);
    }
    // The number typed and left as the user does: the focus moves on to the customer.
    static void traer(F& f, const QString& numero)
    {
        f.editfac_codigo->setFocus();
        QApplication::processEvents();
        f.editfac_codigo->setText(numero);
        f.editclt_codigo->setFocus();
        QApplication::processEvents();
    }

    // A cash invoice for the customer with one line of two articles at 118 (tax included).
    void teclear(F& f, const QString& tdo, const QString& tipoNCF = prueba::kTipoNCF)
    {
        salir(f.editTdo_codigo, tdo, [&] { f.editTdo_codigoExit(); });
        salir(f.editclt_codigo, "C1", [&] { f.editclt_codigoExit(); });
        f.editcliente->setText("COMPRADOR DE PASO");
        salir(f.editven_codigo, "VE", [&] { f.editven_codigoExit(); });
        salir(f.editcpa_codigo, "CO", [&] { f.editcpa_codigoExit(); });
        salir(f.editcaj_codigo, "01", [&] { f.editcaj_codigoExit(); });
        salir(f.editncf_codigo, tipoNCF, [&] { f.editncf_codigoExit(); });
        ASSERT_TRUE(f.sgDetalle->enterText(F::cArt, 0, "A1"));
        ASSERT_TRUE(f.sgDetalle->enterText(F::cCantidad, 0, "2"));
        ASSERT_TRUE(f.sgDetalle->enterText(F::cPrecio, 0, "118"));
        ASSERT_TRUE(f.sgDetalle->enterText(F::cPDescuento, 0, ""));
        ASSERT_EQ(f.total(F::tNeto), "236.00");
    }

    QPointer<QWidget> pantalla;
    TFDesgloseFormasPagos::Ejecutor ejecutorPrevio;
};
QUIMBO_EN_MOTORES(PantallaGrabacion);

// Typed, saved with F3, cleared and brought back by its number; once posted it comes back for
// inquiry only.
TEST_P(PantallaGrabacion, TypedSavedAndRecalledByNumber)
{
    F& f = abrir();
    teclear(f, "FC");
    const qint64 numero = contadorDocumento("FC") + 1;
    // F3 saves from the line grid, where the typing ends.
    f.sgDetalle->setFocus();
    QTest::keyClick(f.sgDetalle, Qt::Key_F3);

    EXPECT_EQ(f.editfac_codigo->text(), QString::number(numero));
    EXPECT_EQ(f.editncf_secuencia->text(), "00000501");
    EXPECT_TRUE((*mensajes)->contains(kFacturaGrabada));
    const QString clave = "tdo_codigo = 'FC' and fac_codigo = " + QString::number(numero);
    EXPECT_TRUE(existe("facturas", clave + " and fac_ncf = '" + prueba::kTipoNCF.left(11) +
                                       "00000501' and fac_neto = 236"));
    EXPECT_EQ(filas("facturas_detalle", "dfa_item", {"art_codigo", "dfa_cantidad"}, clave),
              QStringList{"1:A1:2"});
    EXPECT_EQ(filas("facturas_formas_pago", "fpa_item", {"fpa_codigo", "fpa_monto"}, clave),
              QStringList{"1:EF:236"});

    f.btnLimpiar->click();
    ASSERT_EQ(f.total(F::tNeto), "0.00");
    traer(f, QString::number(numero));
    EXPECT_EQ(gi_numero_doc, numero);
    EXPECT_EQ(f.sgDetalle->cells(F::cArt, 0), "A1");
    EXPECT_EQ(f.total(F::tNeto), "236.00");
    EXPECT_EQ(f.editncf_secuencia->text(), "00000501");
    EXPECT_TRUE(f.btnGrabar->isEnabled()) << "a pending invoice may be saved again";

    // Saved again: same number and NCF, nothing drawn.
    const QString ncf = contadorNCF();
    f.btnGrabar->click();
    EXPECT_EQ(contadorDocumento("FC"), numero);
    EXPECT_EQ(contadorNCF(), ncf);
    EXPECT_EQ(cuantas("facturas"), 1);

    // Posted, then handed over by an inquiry screen.
    ejecutar("update facturas set fac_estado = 'A' where " + clave);
    pantalla->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    (*mensajes)->clear();
    gs_tdo_codigo_doc = "FC";
    gi_numero_doc = numero;
    gb_modo_consulta = true;
    F& consulta = abrir();
    EXPECT_EQ(consulta.editfac_codigo->text(), QString::number(numero));
    EXPECT_TRUE((*mensajes)->contains(kFacturaActualizada));
    EXPECT_EQ(consulta.sgDetalle->cells(F::cArt, 0), "A1");
    EXPECT_EQ(consulta.total(F::tNeto), "236.00");
    EXPECT_FALSE(consulta.btnGrabar->isEnabled());
    EXPECT_TRUE(consulta.btnGrabar->isHidden());
    EXPECT_TRUE(consulta.btnImprimir->isHidden());
}

// An invoice keeps its NCF however often it is saved, and whatever the length of its type: the
// series in use write the type in 3 characters, the older one in 11.
TEST_P(PantallaGrabacion, ResavedInvoiceKeepsItsNCF)
{
    prueba::sinComprobantesIniciales(c());
    prueba::insertarFila(c(), "comprobantes_fiscales",
                         {{"cia_codigo", "01"}, {"ncf_codigo", "B02"}, {"ncf_descripcion", "CONSUMO"},
                          {"ncf_ind_credito_fiscal", "N"}});
    prueba::insertarFila(c(), "clases_documentos_localidad",
                         {{"cia_codigo", "01"}, {"cld_codigo", "FT"}, {"loc_codigo", "01"},
                          {"ncf_codigo", "B02"}, {"ncf_secuencia", "00000500"},
                          {"ncf_secuencia_final", 99999999}});
    F& f = abrir();
    for (const QString& tipo : {QStringLiteral("B02"), prueba::kTipoNCF}) {
        SCOPED_TRACE(tipo.toStdString());
        f.btnLimpiar->click();
        teclear(f, "FC", tipo);
        f.btnGrabar->click();
        const QString numero = f.editfac_codigo->text();
        const QString clave = "tdo_codigo = 'FC' and fac_codigo = " + numero;
        const QString ncf = tipo + "00000501";
        EXPECT_EQ(f.editncf_secuencia->text(), "00000501");
        EXPECT_TRUE(existe("facturas", clave + " and fac_ncf = '" + ncf + "'"));

        f.btnGrabar->click();  // saved again as it stands
        EXPECT_EQ(f.editncf_secuencia->text(), "00000501");
        f.btnLimpiar->click();
        traer(f, numero);
        EXPECT_EQ(f.editncf_secuencia->text(), "00000501");
        f.btnGrabar->click();  // recalled and saved again

        EXPECT_EQ(contadorNCF(tipo), "00000501");
        EXPECT_TRUE(existe("facturas", clave + " and fac_ncf = '" + ncf + "' and ncf_codigo = '" +
                                           tipo + "'"));
    }
    // The box is only what the screen shows: with it blank the save still keeps the stored one.
    f.editncf_secuencia->clear();
    f.btnGrabar->click();
    EXPECT_EQ(contadorNCF(), "00000501");
    EXPECT_EQ(f.editncf_secuencia->text(), "00000501");
    EXPECT_EQ(cuantas("facturas"), 2);
}

// Until a number is drawn, the NCF type follows the document type and then the customer whose
// type asks for a credit-fiscal receipt; once drawn, it stays.
TEST_P(PantallaGrabacion, NCFTypeFollowsTypeAndCustomerUntilDrawn)
{
    ejecutar("update tipos_documentos set ncf_codigo = '" + prueba::kTipoNCF +
             "' where tdo_codigo in ('FC', 'FR')");
    F& f = abrir();
    salir(f.editTdo_codigo, "FC", [&] { f.editTdo_codigoExit(); });
    EXPECT_EQ(f.editncf_codigo->text(), prueba::kTipoNCF);
    ejecutar("update tipos_clientes set ncf_codigo = '" + prueba::kTipoCredito +
             "' where tcl_codigo = 'TC'");
    salir(f.editclt_codigo, "C1", [&] { f.editclt_codigoExit(); });
    EXPECT_EQ(f.editncf_codigo->text(), prueba::kTipoCredito);
    // The type left again keeps the customer's.
    salir(f.editTdo_codigo, "FC", [&] { f.editTdo_codigoExit(); });
    EXPECT_EQ(f.editncf_codigo->text(), prueba::kTipoCredito);

    f.btnLimpiar->click();
    teclear(f, "FC");  // the consumer type typed over the customer's
    f.btnGrabar->click();
    ASSERT_EQ(f.editncf_secuencia->text(), "00000501");
    salir(f.editclt_codigo, "C1", [&] { f.editclt_codigoExit(); });
    salir(f.editTdo_codigo, "FC", [&] { f.editTdo_codigoExit(); });
    EXPECT_EQ(f.editncf_codigo->text(), prueba::kTipoNCF);
}

// The NCF type an invoice draws: the one typed (or looked up) on it, else the customer's own,
// else its customer type's, else the document type's; leaving the document type or the customer
// again never replaces a typed one. A customer with an RNC left with a consumer receipt is told
// so, once, and the invoice goes on.
TEST_P(PantallaGrabacion, NCFTypeTypedThenCustomersOwnThenItsTypeThenTheDocuments)
{
    prueba::sinComprobantesIniciales(c());
    for (const auto& [tipo, credito] :
         {std::pair{"B01", "S"}, std::pair{"B02", "N"}, std::pair{"B14", "N"}}) {
        prueba::insertarFila(c(), "comprobantes_fiscales",
                             {{"cia_codigo", "01"}, {"ncf_codigo", tipo}, {"ncf_descripcion", tipo},
                              {"ncf_ind_credito_fiscal", credito}});
        prueba::insertarFila(c(), "clases_documentos_localidad",
                             {{"cia_codigo", "01"}, {"cld_codigo", "FT"}, {"loc_codigo", "01"},
                              {"ncf_codigo", tipo}, {"ncf_secuencia", "00000005"},
                              {"ncf_secuencia_final", 99999999}});
    }
    ejecutar("update tipos_documentos set ncf_codigo = 'B02' where tdo_codigo in ('FC', 'FR')");
    ejecutar("update clientes set clt_rnc = '101234567' where clt_codigo = 'C1'");
    struct Caso {
        const char* nombre;
        const char* propio;    // clientes.ncf_codigo
        const char* deSuTipo;  // tipos_clientes.ncf_codigo
        const char* tecleado;  // typed (or looked up) before the customer, then after it
        const char* despues;
        const char* esperado;
        bool aviso;
    };
    const Caso casos[] = {
        {"the document type's", "", "", "", "", "B02", true},
        {"the customer type's", "", "B14", "", "", "B14", false},
        {"the customer's own over its type's", "B01", "B14", "", "", "B01", false},
        {"typed over the customer's", "B01", "B14", "B14", "", "B14", false},
        {"a consumer type typed for a firm over its own", "B01", "", "", "B02", "B02", true},
    };
    F& f = abrir();
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar("update clientes set ncf_codigo = :n where clt_codigo = 'C1'", {{"n", k.propio}});
        ejecutar("update tipos_clientes set ncf_codigo = :n where tcl_codigo = 'TC'",
                 {{"n", k.deSuTipo}});
        f.btnLimpiar->click();
        (*mensajes)->clear();
        salir(f.editTdo_codigo, "FC", [&] { f.editTdo_codigoExit(); });
        if (QString(k.tecleado) != "")
            salir(f.editncf_codigo, k.tecleado, [&] { f.editncf_codigoExit(); });
        salir(f.editclt_codigo, "C1", [&] { f.editclt_codigoExit(); });
        if (QString(k.despues) != "")
            salir(f.editncf_codigo, k.despues, [&] { f.editncf_codigoExit(); });
        EXPECT_EQ(f.editncf_codigo->text(), k.esperado);
        // Left again, the type and the customer keep it.
        salir(f.editTdo_codigo, "FC", [&] { f.editTdo_codigoExit(); });
        salir(f.editclt_codigo, "C1", [&] { f.editclt_codigoExit(); });
        EXPECT_EQ(f.editncf_codigo->text(), k.esperado);
        EXPECT_EQ((*mensajes)->texts().count(kRncConConsumidorFinal), k.aviso ? 1 : 0)
            << (*mensajes)->texts().join("\n").toStdString();
    }

    // Two invoices to the firm whose record names B01 draw B01, each from that counter.
    ejecutar("update clientes set ncf_codigo = 'B01' where clt_codigo = 'C1'");
    ejecutar("update tipos_clientes set ncf_codigo = 'B02' where tcl_codigo = 'TC'");
    for (const char* esperado : {"B0100000006", "B0100000007"}) {
        f.btnLimpiar->click();
        salir(f.editTdo_codigo, "FC", [&] { f.editTdo_codigoExit(); });
        salir(f.editclt_codigo, "C1", [&] { f.editclt_codigoExit(); });
        f.editcliente->setText("CONSTRUCTORA DEL NORTE");
        salir(f.editven_codigo, "VE", [&] { f.editven_codigoExit(); });
        salir(f.editcpa_codigo, "CO", [&] { f.editcpa_codigoExit(); });
        salir(f.editcaj_codigo, "01", [&] { f.editcaj_codigoExit(); });
        ASSERT_TRUE(f.sgDetalle->enterText(F::cArt, 0, "A1"));
        ASSERT_TRUE(f.sgDetalle->enterText(F::cCantidad, 0, "1"));
        ASSERT_TRUE(f.sgDetalle->enterText(F::cPrecio, 0, "118"));
        ASSERT_TRUE(f.sgDetalle->enterText(F::cPDescuento, 0, ""));
        f.btnGrabar->click();
        const QString clave = "tdo_codigo = 'FC' and fac_codigo = " + f.editfac_codigo->text();
        EXPECT_TRUE(existe("facturas", clave + " and ncf_codigo = 'B01' and fac_ncf = '" +
                                           QString(esperado) + "'"))
            << (*mensajes)->texts().join("\n").toStdString();
        // Posted, so the next invoice finds no pending one of the customer.
        ejecutar("update facturas set fac_estado = 'A' where " + clave);
    }
    EXPECT_EQ(contadorNCF("B01"), "00000007");
    EXPECT_EQ(contadorNCF("B02"), "00000005");

    // A quotation brought onto the invoice by its reference draws the same way: the customer's
    // own type, unless one was looked up on the invoice before.
    prueba::tipoDocumento(c(), {.tdo = "ZC", .tipo = "CV", .entradaSalida = "S"});
    prueba::insertarFila(c(), "cotizaciones",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "ZC"},
                          {"cot_codigo", 7}, {"clt_codigo", "C1"}, {"clt_nombres", "CONSTRUCTORA"},
                          {"ven_codigo", "VE"}, {"cpa_codigo", "CO"}, {"cot_bruto", 100.0},
                          {"cot_impuesto", 18.0}, {"cot_neto", 118.0}, {"cot_estado", "P"}});
    prueba::insertarFila(c(), "cotizaciones_detalle",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "ZC"},
                          {"cot_codigo", 7}, {"dco_item", 1}, {"alm_codigo", "01"},
                          {"art_codigo", "A1"}, {"unm_codigo", "UND"}, {"dco_cantidad", 1.0},
                          {"dco_precio", 100.0}, {"dco_precio_itbis", 118.0},
                          {"dco_impuesto", 18.0}, {"dco_neto", 118.0}});
    for (const auto& [buscado, esperado] : {std::pair{"", "B01"}, std::pair{"B14", "B14"}}) {
        SCOPED_TRACE(std::string("looked up: ") + buscado);
        f.btnLimpiar->click();
        salir(f.editTdo_codigo, "FC", [&] { f.editTdo_codigoExit(); });
        if (QString(buscado) != "")
            salir(f.editncf_codigo, buscado, [&] { f.editncf_codigoExit(); });
        f.edittdo_codigo_referencia->setText("ZC");
        f.editfac_codigo_referencia->setFocus();
        QApplication::processEvents();
        f.editfac_codigo_referencia->setText("7");
        f.editven_codigo->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(f.editclt_codigo->text(), "C1") << (*mensajes)->texts().join("\n").toStdString();
        EXPECT_EQ(f.editncf_codigo->text(), esperado);
    }
}

// After a save the number field keeps the focus; going from it to print, to clear or to another
// window is not asking for another invoice, going to another field still is.
TEST_P(PantallaGrabacion, SavedInvoiceLetsTheUserReachPrintClearAndOtherWindows)
{
    QMdiArea area;
    area.show();
    EstablecerAreaMDI(&area);
    struct Restaurar {
        ~Restaurar() { EstablecerAreaMDI(nullptr); }
    } restaurar;
    auto* w = qobject_cast<F*>(CrearVentana("TFProFacturas"));
    pantalla = w;
    QMdiSubWindow* sub = area.addSubWindow(w);
    sub->show();
    auto* otra = new QLineEdit;
    area.addSubWindow(otra)->show();
    area.setActiveSubWindow(sub);
    QApplication::setActiveWindow(&area);
    Q_EMIT w->activated();
    QApplication::processEvents();
    F& f = *w;
    teclear(f, "FC");
    f.btnGrabar->click();
    ASSERT_FALSE(f.editfac_codigo->text().isEmpty());
    const auto enNumero = [&] {
        area.setActiveSubWindow(sub);
        f.editfac_codigo->setFocus();
        QApplication::processEvents();
        (*mensajes)->clear();
    };
    for (QWidget* destino : std::initializer_list<QWidget*>{f.btnImprimir, f.btnLimpiar, otra}) {
        enNumero();
        destino->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        EXPECT_FALSE((*mensajes)->contains(kLimpiarAntesDeTraer)) << destino->objectName().toStdString();
        EXPECT_EQ(QApplication::focusWidget(), destino) << destino->objectName().toStdString();
    }
    // The number the save wrote is the invoice in hand: going on to another field, or the main
    // window coming back from a dialog, brings nothing. Another number typed over it still asks
    // for that invoice, which a screen holding one refuses.
    enNumero();
    f.editclt_codigo->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_FALSE((*mensajes)->contains(kLimpiarAntesDeTraer));
    QEvent vuelta(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&area, &vuelta);
    QApplication::processEvents();
    EXPECT_FALSE((*mensajes)->contains(kLimpiarAntesDeTraer));
    enNumero();
    f.editfac_codigo->setText("999");
    f.editclt_codigo->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE((*mensajes)->contains(kLimpiarAntesDeTraer));
    sub->close();
    pantalla.clear();
}

// A number that does not exist, or a screen still holding an invoice, loads nothing.
TEST_P(PantallaGrabacion, RecallRefusals)
{
    F& f = abrir();
    traer(f, "999");
    EXPECT_EQ(gi_numero_doc, 0);
    EXPECT_TRUE((*mensajes)->last().contains("no se encuentra"));

    f.editfac_codigo->clear();
    teclear(f, "FC");
    traer(f, "1");
    EXPECT_EQ((*mensajes)->last(), kLimpiarAntesDeTraer);
    EXPECT_EQ(f.sgDetalle->cells(F::cArt, 0), "A1") << "the invoice in hand stays";
}

// A type that asks for the payment breakdown takes it before saving; cancelling it saves nothing.
TEST_P(PantallaGrabacion, PaymentBreakdownBeforeTheSave)
{
    struct Caso {
        const char* nombre;
        bool acepta;
        QStringList pagos;
    };
    const Caso casos[] = {
        {"cancelled", false, {}},
        {"accepted", true, {"1:EF:236"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutorPrevio = TFDesgloseFormasPagos::setEjecutor([&](TFDesgloseFormasPagos& d) {
            if (k.acepta)
                d.btnAceptarClick();
            else
                d.btnCancelar->click();
            return d.result();
        });
        F& f = abrir();
        teclear(f, "FD");
        (*mensajes)->clear();
        f.btnGrabar->click();
        EXPECT_EQ(filas("facturas_formas_pago", "fpa_item", {"fpa_codigo", "fpa_monto"}), k.pagos);
        if (!k.acepta) {
            EXPECT_EQ((*mensajes)->texts().value(0), "Proceso cancelado en el desglose de pago.");
            EXPECT_EQ(cuantas("facturas"), 0);
            EXPECT_TRUE(f.editfac_codigo->text().isEmpty());
        }
        pantalla->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The advances grid asks the invoice's customer, and a refusal inside the save's transaction
// (an advance already taken by another invoice) leaves nothing behind.
TEST_P(PantallaGrabacion, AdvancesCheckedAgainInsideTheSave)
{
    prueba::tipoDocumento(c(), {.tdo = "AN", .tipo = "FT", .debitoCredito = "C"});
    prueba::insertarFila(c(), "transacciones_cxc",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "AN"},
                          {"cxc_codigo", 3}, {"cxc_item", 1}, {"clt_codigo", "C1"},
                          {"cxc_monto_original", 100}, {"cxc_balance", 100}, {"cxc_estado", "A"}});
    // Another invoice not yet posted already holds 80 of it.
    prueba::insertarFila(c(), "anticipo_aplicado",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "AN"},
                          {"cxc_codigo", 3}, {"tdo_codigo_referencia", "FC"},
                          {"cxc_codigo_referencia", 900}, {"clt_codigo", "C1"}, {"ana_monto", 80},
                          {"ana_estado", "P"}});
    F& f = abrir();
    teclear(f, "FC");
    EXPECT_TRUE(f.btnAnticipo->isEnabled()) << "the customer has an open advance";
    f.btnAnticipo->click();
    EXPECT_TRUE(f.frameAnticipos->isVisible());
    EXPECT_EQ(f.frameAnticipos->clienteFactura(), "C1");
    // Typed while the other invoice was still being entered.
    f.sgAnticipo->setCells(0, 0, "01");
    f.sgAnticipo->setCells(1, 0, "AN");
    f.sgAnticipo->setCells(2, 0, "3");
    f.sgAnticipo->setCells(3, 0, "50.00");
    f.sgAnticipo->setCells(4, 0, "100");
    (*mensajes)->setFallback(true);
    const qint64 contador = contadorDocumento("FC");
    f.btnGrabar->click();
    EXPECT_TRUE((*mensajes)->contains(kCanceladoFactura + kAnticipoMayorQueBalance))
        << (*mensajes)->texts().join(" | ").toStdString();
    EXPECT_EQ(cuantas("facturas"), 0);
    EXPECT_EQ(contadorDocumento("FC"), contador);
    EXPECT_TRUE(f.editfac_codigo->text().isEmpty());
}

// A debt of the customer put in the advances grid past its type check (the cells filled as
// they are stored) is refused by the save itself: nothing written, no number drawn.
TEST_P(PantallaGrabacion, ADebtOfTheCustomerIsRefusedAsAnAdvanceBySaving)
{
    prueba::insertarFila(c(), "transacciones_cxc",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FR"},
                          {"cxc_codigo", 21}, {"cxc_item", 1}, {"clt_codigo", "C1"},
                          {"cxc_monto_original", 412.60}, {"cxc_balance", 412.60},
                          {"cxc_estado", "A"}});
    F& f = abrir();
    teclear(f, "FC");
    f.btnAnticipo->click();
    f.sgAnticipo->setCells(0, 0, "01");
    f.sgAnticipo->setCells(1, 0, "FR");
    f.sgAnticipo->setCells(2, 0, "21");
    f.sgAnticipo->setCells(3, 0, "412.60");
    f.sgAnticipo->setCells(4, 0, "412.60");
    (*mensajes)->setFallback(true);
    const qint64 contador = contadorDocumento("FC");
    f.btnGrabar->click();
    EXPECT_TRUE((*mensajes)->contains(kCanceladoFactura + kTipoNoEsAnticipo))
        << (*mensajes)->texts().join(" | ").toStdString();
    EXPECT_EQ(cuantas("facturas"), 0);
    EXPECT_EQ(cuantas("anticipo_aplicado"), 0);
    EXPECT_EQ(contadorDocumento("FC"), contador);
    EXPECT_TRUE(f.editfac_codigo->text().isEmpty());
}

// "Factura(F4)" on an invoice just typed: saved, sent to its page layout (here a PDF), its
// delivery note written, and the note print screen opened with the invoice handed over.
TEST_P(PantallaGrabacion, FacturaF4ImprimeYAbreLaImpresionDeConduces)
{
    ejecutar("update tipos_documentos set tdo_formato_impresion = 'C', tdo_modelo_impresion = '1',"
             " tdo_vista_previa = 'S' where tdo_codigo = 'FC'");
    prueba::tipoDocumento(c(), {.tdo = "CD", .tipo = "CD", .entradaSalida = "S"});
    QMdiArea area;
    EstablecerAreaMDI(&area);
    const PresentarReporteFactura presentacion = PresentacionFactura();
    struct Restaurar {
        PresentarReporteFactura p;
        ~Restaurar()
        {
            PresentacionFactura() = p;
            gb_sf_conduce = false;
            gs_tdo_codigo_conduces.clear();
            EstablecerAreaMDI(nullptr);
        }
    } restaurar{presentacion};
    gb_sf_conduce = true;
    ejecutar("update parametros_fac set par_tdo_codigo_conduces = 'CD'");
    const QString pdf = ruta() + "factura.pdf";
    QString layout;
    bool vistaPrevia = false;
    PresentacionFactura() = [&](report::Report& r, bool vista, QWidget*) {
        layout = r.name();
        vistaPrevia = vista;
        r.exportPdf(pdf);
    };
    // The note print screen shows its preview as it opens: closed as soon as it shows.
    int vistas = 0;
    QTimer cerrar;
    QObject::connect(&cerrar, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            ++vistas;
            w->close();
        }
    });
    cerrar.start(5);

    F& f = abrir();
    teclear(f, "FC");
    const qint64 numero = contadorDocumento("FC") + 1;
    f.btnImprimir->click();
    ASSERT_EQ(f.editfac_codigo->text(), QString::number(numero)) << (*mensajes)->texts().join(" | ").toStdString();
    EXPECT_EQ(layout, "ppReport1") << (*mensajes)->texts().join(" | ").toStdString();
    EXPECT_TRUE(vistaPrevia);
    QFile archivo(pdf);
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(archivo.read(5).startsWith("%PDF"));
    const QString clave = "tdo_codigo_factura = 'FC' and fac_numero = " + QString::number(numero);
    EXPECT_EQ(filas("conduces", "con_item", {"art_codigo"}, clave), QStringList{"1:A1"});

    TFproImprimirConduces* notas = nullptr;
    for (QMdiSubWindow* sub : area.subWindowList())
        if (auto* w = qobject_cast<TFproImprimirConduces*>(VentanaDeSubventana(sub))) notas = w;
    ASSERT_TRUE(notas);
    // Activated, it takes the invoice and prints its note at once.
    Q_EMIT notas->activated();
    QApplication::processEvents();
    EXPECT_EQ(notas->edittdo_codigo->text(), "FC");
    EXPECT_EQ(notas->editfad_codigod->text(), QString::number(numero));
    EXPECT_TRUE(gs_tdo_codigo_doc.isEmpty());
    EXPECT_EQ(gi_numero_doc, 0);
    EXPECT_EQ(vistas, 1);

    // Printed again: no second note.
    f.btnImprimir->click();
    EXPECT_EQ(filas("conduces", "con_item", {"art_codigo"}, clave), QStringList{"1:A1"});
}

// "Pagare" fills the saved invoice's promissory note and shows it; "Venta C." its named
// document. Only with a template installed is "Pagare" offered.
TEST_P(PantallaGrabacion, PagareYVentaCondicional)
{
    const PresentarReporteFactura presentacion = PresentacionFactura();
    struct Restaurar {
        PresentarReporteFactura p;
        ~Restaurar() { PresentacionFactura() = p; }
    } restaurar{presentacion};
    QStringList textos;
    PresentacionFactura() = [&](report::Report& r, bool vista, QWidget*) {
        EXPECT_TRUE(vista);
        textos = r.generate().texts(0);
    };
    EXPECT_FALSE(abrir().btnPagare->isEnabled());
    pantalla->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QDir().mkpath(ruta() + "files");
    QFile plantilla(ruta() + "files/pagare notarial.rtf");
    ASSERT_TRUE(plantilla.open(QIODevice::WriteOnly));
    plantilla.write("{\\rtf1 Pagare de @cliente por RD$@monto \\par}");
    plantilla.close();
    F& f = abrir();
    ASSERT_TRUE(f.btnPagare->isEnabled());
    teclear(f, "FC");
    f.btnGrabar->click();
    const QString numero = f.editfac_codigo->text();
    ASSERT_FALSE(numero.isEmpty());
    f.btnPagare->click();
    EXPECT_EQ(f.estado.gs_archivo_pagare, ruta() + "documentos/pagare notarialFC-" + numero + ".rtf")
        << (*mensajes)->texts().join(" | ").toStdString();
    EXPECT_TRUE(textos.join(' ').contains("Pagare de ")) << textos.join(' ').toStdString();
    EXPECT_TRUE(textos.join(' ').contains("236.00")) << textos.join(' ').toStdString();

    f.BitBtn1->click();
    EXPECT_EQ(f.estado.gs_archivo_pagare,
              ruta() + "documentos/venta condicional FC-" + numero + ".rtf");
}

// An invoice printed before prints again only against an authorised request: without one the
// form's own request panel comes up over its top-left corner with the invoice in it; "Cancelar"
// and a sent request put it away, and a cause is required.
TEST_P(PantallaGrabacion, ReprintWithoutAuthorisationShowsTheFormsRequestPanel)
{
    F& f = abrir();
    TFrameSolicitudReImpresion& s = *f.FrameSolicitudReImpresion1;
    EXPECT_EQ(s.parentWidget(), &f);
    EXPECT_EQ(s.pos(), QPoint(0, 0));
    EXPECT_TRUE(s.isHidden());
    EXPECT_EQ(gs_cld_codigo, "FT");

    teclear(f, "FC");
    f.btnGrabar->click();
    const QString numero = f.editfac_codigo->text();
    ASSERT_FALSE(numero.isEmpty());
    ejecutar("update facturas set fac_ind_impresa = 'S'");

    f.btnImprimirClick();
    ASSERT_TRUE(s.isVisible());
    EXPECT_EQ(s.editTdo_codigo->text(), "FC");
    EXPECT_EQ(s.editNumero_transaccion->text(), numero);
    EXPECT_EQ(s.editCliente->text(), "(C1) COMPRADOR DE PASO");
    EXPECT_EQ(s.editMonto_transaccion->text(), "236.00");
    EXPECT_TRUE(s.memoCausa->toPlainText().isEmpty());
    s.btnCancelar->click();
    EXPECT_TRUE(s.isHidden());

    f.btnImprimirClick();
    ASSERT_TRUE(s.isVisible());
    s.memoCausa->setPlainText("   ");
    s.btnEnviar->click();
    EXPECT_EQ((*mensajes)->last(), kFaltaCausaReImpresion);
    EXPECT_TRUE(s.isVisible());
    EXPECT_EQ(cuantas("autorizacion_reimpresion"), 0);

    s.memoCausa->setPlainText("Papel atascado");
    s.btnEnviar->click();
    EXPECT_TRUE(s.isHidden());
    EXPECT_EQ(filas("autorizacion_reimpresion", "numero_transaccion",
                    {"tdo_codigo", "solicitado_por", "causa_reimpresion", "indicador_autorizada",
                     "indicador_impresa"}),
              QStringList{numero + ":FC:ANA:Papel atascado:N:N"});

    // Still undecided: the panel comes back, and clearing the invoice puts it away.
    f.btnImprimirClick();
    EXPECT_TRUE(s.isVisible());
    f.btnLimpiar->click();
    EXPECT_TRUE(s.isHidden());
}

}  // namespace
