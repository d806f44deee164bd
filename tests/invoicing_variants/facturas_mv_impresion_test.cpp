// The single-promissory-note invoice's prints: its notarial note at letter height whatever the
// workstation's note height says; model 1 with the credit customer from the master; the
// refusals of a pending invoice; the fiscal receipt, "Can IF", the text receipt and the
// inquiry's plain text on the workstation's devices.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "../invoicing/factura_prueba.h"
#include "core/context/globals.h"
#include "core/screens/ventanas.h"
#include "fiscal/impresorafiscal.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/impresionfactura.h"
#include "invoicing/reports/reportesfactura.h"
#include "invoicing/screens/uimpresionfactura.h"
#include "invoicing_variants/screens/uprofacturas_mv.h"
#include "platform/devices/fiscal/fabrica.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/stringgrid.h"
#include "support/factura_prueba.h"
#include "support/pantalla.h"

namespace {

using FacturasMv = TFProFacturas_mv;

class ImpresionFacturaMv : public prueba::FacturaBase {
  protected:
    void SetUp() override
    {
        FacturaBase::SetUp();
        if (HasFatalFailure()) return;
        registrarVentanas();
        gs_ruta = ruta();
        // The accounts its save's accounting lines by income account need.
        ejecutar("update sublineas set cat_ingreso = '4110' where sbl_codigo = 'S1'");
        ejecutar("update formas_pago set cat_codigo = '1101' where fpa_codigo = 'EF'");
        gs_tdo_codigo_doc.clear();
        gi_numero_doc = 0;
        presentacion = PresentacionFactura();
        PresentacionFactura() = [this](report::Report& r, bool, QWidget*) {
            impresos << (r.name() == "rptDocumento" ? r.documentName() : r.name());
            altos << r.page().paperHeight;
            if (r.name() != "rptDocumento") textos << r.generate().texts(0).join('|');
        };
    }
    void TearDown() override
    {
        PresentacionFactura() = presentacion;
        if (pantalla) {
            pantalla->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        FacturaBase::TearDown();
    }
    qint64 grabar(const QString& tdo = "FC")
    {
        factura::Factura f = facturaContado();
        f.clave.tdo_codigo = tdo;
        f.lineas[0].ven_codigo = "V1";
        f.lineas[1].ven_codigo = "V1";
        GrabacionFactura g;
        OpcionesGrabacionMv(g);
        (*mensajes)->setFallback(true);
        EXPECT_TRUE(GrabarFactura(c(), f, e, g)) << (*mensajes)->texts().join("\n").toStdString();
        return f.clave.fac_codigo;
    }
    void escribir(const QString& nombre, const QByteArray& texto)
    {
        QDir().mkpath(QFileInfo(ruta() + nombre).absolutePath());
        QFile f(ruta() + nombre);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }

    // The screen with an invoice in its fields, as typed (not recalled).
    FacturasMv& abrir(const QString& tdo, qint64 fac)
    {
        auto* w = qobject_cast<FacturasMv*>(CrearVentana("TFProFacturas_mv"));
        pantalla = w;
        prueba::activarVentana(w);
        w->editTdo_codigo->setText(tdo);
        w->editfac_codigo->setText(QString::number(fac));
        w->editcopias->clear();
        return *w;
    }
    // The screen with a stored invoice recalled, its lines in the grid.
    FacturasMv& recuperar(const QString& tdo, qint64 fac)
    {
        auto* w = qobject_cast<FacturasMv*>(CrearVentana("TFProFacturas_mv"));
        pantalla = w;
        w->show();
        QApplication::setActiveWindow(w);
        gs_tdo_codigo_doc = tdo;
        gi_numero_doc = fac;
        Q_EMIT w->activated();
        QApplication::processEvents();
        return *w;
    }
    void cerrar() { prueba::cerrarVentana(pantalla); }
    void imprimirComo(const QString& tdo, const QString& formato, const QString& modelo,
                      const QString& vistaPrevia = "S")
    {
        ejecutar("update tipos_documentos set tdo_formato_impresion = :f, tdo_modelo_impresion = :m,"
                 " tdo_formato = 'T', tdo_vista_previa = :v where tdo_codigo = :t",
                 {{"f", formato}, {"m", modelo}, {"v", vistaPrevia}, {"t", tdo}});
    }
    // A printing invoice of type FQ (its lines in the tables the page layouts join).
    void facturaImpresion(prueba::Factura datos)
    {
        datos.tdo = "FQ";
        prueba::factura(c(), datos);
        ejecutar("update facturas_detalle set tpi_codigo = '01', lin_codigo = 'L1', sbl_codigo = 'S1'"
                 " where tdo_codigo = 'FQ'");
        // The payment forms were there before the invoice: their fiscal payment types.
        ejecutar("update formas_pago set fpa_tipo_impresion_fiscal = case fpa_codigo when 'TJ' then '3' else '1' end");
    }
    QString columna(const QString& col, const QString& tdo, qint64 fac)
    {
        db::Query q(c(), "select " + col + " as v from facturas where tdo_codigo = :t and fac_codigo = :f");
        q.bind("t", tdo).bind("f", fac).open();
        return q.isEmpty() ? QString() : q.str("v").trimmed();
    }
    // The workstation's Epson printer "IMPMV" (its receipt port a file of the test's folder).
    void impresoraEpson()
    {
        BaseDatos::escribir("puertopvta.txt", {ruta() + "recibo.prn", "", "", "0", "IMPMV", "EPSON", "COM1"});
    }
    static QStringList transcripcion()
    {
        return devices::fiscal::ImpresoraCompartida(gs_ruta, "IMPMV")->transcripcion();
    }
    // The payment commands of a transcript, "type:amount" each.
    static QStringList pagos(const QStringList& t)
    {
        static const QRegularExpression texto("^AddDataField\\(\"(.*)\"\\)$");
        QStringList r;
        for (qsizetype i = 0; i + 3 < t.size(); ++i) {
            if (t.at(i) != "AddDataField(0A 05)") continue;
            r << texto.match(t.at(i + 2)).captured(1) + ":" + texto.match(t.at(i + 3)).captured(1);
        }
        return r;
    }
    QStringList lineasRecibo()
    {
        QFile f(ruta() + "recibo.prn");
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromLatin1(f.readAll()).split("\r\n");
    }

    PresentarReporteFactura presentacion;
    QStringList impresos;
    QList<double> altos;
    QStringList textos;
    QPointer<QWidget> pantalla;
};
QUIMBO_EN_MOTORES(ImpresionFacturaMv);

TEST_P(ImpresionFacturaMv, NotarialNoteAtLetterHeight)
{
    const qint64 n = grabar();
    ASSERT_GT(n, 0);
    escribir("files/pagare notarial.rtf", "{\\rtf1 Pagare de la factura @numerofactura \\par}");
    for (const QByteArray& config : {QByteArray(), QByteArray("9\n"), QByteArray("14\n")}) {
        SCOPED_TRACE(config.isEmpty() ? "without the settings file" : config.trimmed().constData());
        QFile::remove(ruta() + "pagarenotarialconfig.txt");
        if (!config.isEmpty()) escribir("pagarenotarialconfig.txt", config);
        impresos.clear();
        altos.clear();
        auto* w = qobject_cast<FacturasMv*>(CrearVentana("TFProFacturas_mv"));
        ASSERT_NE(w, nullptr);
        pantalla = w;
        prueba::activarVentana(w);
        w->editTdo_codigo->setText("FC");
        w->editfac_codigo->setText(QString::number(n));
        EXPECT_TRUE(w->btnPagare->isEnabled());
        w->btnPagare->click();
        ASSERT_EQ(impresos.size(), 1) << (*mensajes)->texts().join("\n").toStdString();
        EXPECT_NEAR(altos.first(), 279.4, 0.01);
        EXPECT_EQ(w->estado.gs_archivo_pagare,
                  ruta() + "documentos/pagare notarialFC-" + QString::number(n) + ".rtf");
        pantalla->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Model 1 of a credit invoice names its customer from the master alone: the nickname once
// however often it prints, the address with its description even when empty, then the sector and
// province, three blanks after "Teléfono:", the contact; the middle signature is "Revisado por".
TEST_P(ImpresionFacturaMv, CreditModelOneNamesTheCustomerFromTheMaster)
{
    prueba::insertarFila(c(), "provincias_pueblos",
                         {{"cia_codigo", "01"}, {"pro_codigo", "P9"}, {"pro_descripcion", "SANTIAGO"}});
    prueba::insertarFila(c(), "sectores", {{"cia_codigo", "01"}, {"pro_codigo", "P9"}, {"sec_codigo", "S9"},
                                           {"sec_descripcion", "LOS JARDINES"}});
    prueba::insertarFila(c(), "condiciones_pago",
                         {{"cia_codigo", "01"}, {"cpa_codigo", "CO"}, {"cpa_descripcion", "CONTADO"}});
    db::Query ve(c(), "select count(*) as n from vendedores where ven_codigo = 'VE'");
    ve.open();
    if (ve.integer("n") == 0)
        prueba::insertarFila(c(), "vendedores", {{"cia_codigo", "01"}, {"ven_codigo", "VE"}, {"ven_nombre", "VENDEDOR"}});
    imprimirComo("FR", "C", "1");
    const qint64 n = grabar("FR");
    ASSERT_GT(n, 0);
    struct Caso {
        const char* nombre;
        const char* cliente;  // the master's columns
        QString direccion;
        QString telefonos;    // empty: no telephone line
        QString contacto;     // empty: no contact line
    };
    const Caso casos[] = {
        {"province and sector, empty description",
         "clt_descripcion = '', clt_telefono = '8095550000', clt_celular = '8295551111', clt_fax = '8095552222',"
         " clt_contacto = 'PEDRO', pro_codigo = 'P9', sec_codigo = 'S9'",
         "C/ 1, , LOS JARDINES, SANTIAGO",
         QString::fromUtf8("Teléfono:   8095550000  Celular: 8295551111  Fax: 8095552222"), "Contacto: PEDRO"},
        {"a sector without province, no telephone",
         "clt_descripcion = 'ENSANCHE', clt_telefono = '', clt_celular = '8295551111', clt_fax = '',"
         " clt_contacto = '', pro_codigo = null, sec_codigo = 'S9'",
         "C/ 1, ENSANCHE", QString(), QString()},
        {"an unknown sector",
         "clt_descripcion = 'ENSANCHE', clt_telefono = '8095550000', clt_celular = '', clt_fax = '',"
         " clt_contacto = '', pro_codigo = 'P9', sec_codigo = 'S8'",
         "C/ 1, ENSANCHE, Sector no valido., SANTIAGO", QString::fromUtf8("Teléfono:   8095550000"), QString()},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar(QString("update clientes set clt_apodo = 'CHINO', clt_direccion = ' C/ 1 ', ") + k.cliente +
                 " where clt_codigo = 'C1'");
        FacturasMv& f = recuperar("FR", n);
        ASSERT_EQ(f.editcliente->text().trimmed(), "COMPRADOR DE PASO");
        for (int vez = 0; vez < 2; ++vez) {
            textos.clear();
            f.btnImprimirClick();
            ASSERT_EQ(textos.size(), 1) << (*mensajes)->texts().join("\n").toStdString();
            const QString t = "|" + textos.first() + "|";
            EXPECT_TRUE(t.contains("|CLIENTE: C1  COMPRADOR DE PASO (CHINO)|")) << t.toStdString();
            EXPECT_EQ(t.count("CHINO"), 1);
            EXPECT_TRUE(t.contains("|" + k.direccion + "|")) << t.toStdString();
            if (k.telefonos.isEmpty())
                EXPECT_FALSE(t.contains(QString::fromUtf8("Teléfono:")) || t.contains("Celular:")) << t.toStdString();
            else
                EXPECT_TRUE(t.contains("|" + k.telefonos + "|")) << t.toStdString();
            if (k.contacto.isEmpty())
                EXPECT_FALSE(t.contains("Contacto:")) << t.toStdString();
            else
                EXPECT_TRUE(t.contains("|" + k.contacto + "|")) << t.toStdString();
            EXPECT_TRUE(t.contains("|Revisado por|"));
            EXPECT_FALSE(t.contains("|Cajero|"));
            EXPECT_FALSE(t.contains("VENCE NCF"));
        }
        cerrar();
    }
    EXPECT_EQ(columna("fac_ind_impresa", "FR", n), "N") << "a preview marks nothing";
}

// A pending invoice keeps the refusals of the invoice screen: a line below the minimum price
// stops the print before anything prints or posts.
TEST_P(ImpresionFacturaMv, PendingInvoiceBelowTheMinimumIsNeitherPrintedNorPosted)
{
    prueba::insertarFila(c(), "condiciones_pago",
                         {{"cia_codigo", "01"}, {"cpa_codigo", "CO"}, {"cpa_descripcion", "CONTADO"}});
    db::Query ve(c(), "select count(*) as n from vendedores where ven_codigo = 'VE'");
    ve.open();
    if (ve.integer("n") == 0)
        prueba::insertarFila(c(), "vendedores", {{"cia_codigo", "01"}, {"ven_codigo", "VE"}, {"ven_nombre", "VENDEDOR"}});
    imprimirComo("FC", "C", "1");
    struct Caso {
        const char* nombre;
        const char* debajo;  // dfa_debajo_precio_minimo of the first line
        bool impresa;
    };
    const Caso casos[] = {
        {"below the minimum", "S", false},
        {"at its price", "N", true},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        const qint64 n = grabar();
        ASSERT_GT(n, 0);
        ASSERT_EQ(columna("fac_estado", "FC", n), "P");
        ejecutar("update facturas_detalle set dfa_debajo_precio_minimo = :d where tdo_codigo = 'FC' and fac_codigo = :n"
                 " and dfa_item = 1", {{"d", k.debajo}, {"n", n}});
        // Posting on print would make the invoice "A": it stays "P" when refused.
        ejecutar("update tipos_documentos set tdo_autorizar_imprimir = :a where tdo_codigo = 'FC'",
                 {{"a", k.impresa ? "N" : "S"}});
        FacturasMv& f = recuperar("FC", n);
        ASSERT_EQ(f.editfac_codigo->text(), QString::number(n));
        impresos.clear();
        (*mensajes)->clear();
        f.btnImprimirClick();
        EXPECT_EQ(impresos.size(), k.impresa ? 1 : 0) << (*mensajes)->texts().join("\n").toStdString();
        EXPECT_EQ((*mensajes)->contains(kAutorizarPrecio), !k.impresa);
        EXPECT_EQ(columna("fac_estado", "FC", n), "P");
        cerrar();
    }
}

// The fiscal receipt on the Epson printer from "Factura(F4)", also with "V.P." checked: the first
// payment makes up what the stored lines add over the payments; an invoice without payment rows
// pays its net as type "7".
TEST_P(ImpresionFacturaMv, FiscalReceiptPaymentsOnTheEpsonPrinter)
{
    impresoraEpson();
    gs_loc_tipo_impresion = "FISCAL";
    struct Caso {
        const char* nombre;
        prueba::Factura factura;
        bool vistaPrevia;
        QStringList pagos;
    };
    const Caso casos[] = {
        // 3 × 33.34 would print 100.02: the line goes as one unit at its stored 100.01.
        {"payments 100.00 against a line of 100.01",
         {.fac = 1,
          .lineas = {{.cantidad = 3, .precio = 33.34, .neto = 100.01}},
          .pagos = {{.monto = 80}, {.fpa = "TJ", .monto = 20, .tipoFiscal = "3"}}},
         false, {"1:8001", "3:2000"}},
        {"no payment rows, V.P. checked", {.fac = 2}, true, {"7:11800"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        facturaImpresion(k.factura);
        FacturasMv& f = abrir("FQ", k.factura.fac);
        ASSERT_TRUE(f.estado.gb_impresora_fiscal_abierta) << (*mensajes)->texts().join("\n").toStdString();
        f.chkVistaPrevia->setChecked(k.vistaPrevia);
        const qsizetype antes = transcripcion().size();
        f.btnImprimirClick();
        const QStringList t = transcripcion().mid(antes);
        EXPECT_EQ(pagos(t), k.pagos) << t.join("\n").toStdString() << (*mensajes)->texts().join("\n").toStdString();
        EXPECT_TRUE(impresos.isEmpty());
        EXPECT_EQ(columna("fac_ind_impresa", "FQ", k.factura.fac), "S");
        EXPECT_EQ(contar("nif_factura", "fac_codigo = " + QString::number(k.factura.fac)), 1);
        cerrar();
    }
}

// "Can IF" on an invoice whose receipt is recorded cancels the open receipt and sends nothing
// else: no copy, no new receipt, nothing written.
TEST_P(ImpresionFacturaMv, CancelOnARecordedInvoiceSendsOnlyTheCancel)
{
    impresoraEpson();
    gs_loc_tipo_impresion = "FISCAL";
    facturaImpresion({.fac = 3, .pagos = {{.monto = 118}}});
    FacturasMv& f = abrir("FQ", 3);
    f.btnImprimirClick();
    ASSERT_EQ(contar("nif_factura", "fac_codigo = 3"), 1) << (*mensajes)->texts().join("\n").toStdString();
    ASSERT_TRUE(f.btnCancelarIF->isEnabled());
    const auto datos = prueba::fotoDatos(c());
    const qsizetype antes = transcripcion().size();
    (*mensajes)->clear();
    f.btnCancelarIF->click();
    const QStringList t = transcripcion().mid(antes);
    ASSERT_FALSE(t.isEmpty()) << "nothing reached the printer";
    EXPECT_EQ(t.filter("AddDataField(0A 07)").size(), 1) << t.join("\n").toStdString();
    EXPECT_EQ(t.filter(QRegularExpression("^AddDataField\\((0A 0[^7]|0A 1|0E)")).size(), 0) << t.join("\n").toStdString();
    EXPECT_TRUE(t.last().startsWith("OpenPort(0,3,1)")) << t.join("\n").toStdString();
    EXPECT_EQ(prueba::fotoDatos(c()), datos);
    EXPECT_TRUE((*mensajes)->texts().isEmpty()) << (*mensajes)->texts().join("\n").toStdString();
}

// The point-of-sale format prints the text receipt on the receipt port with each line's comment
// in up to two lines of forty; a comment of blanks prints nothing. In inquiry mode F4 writes the
// plain-text copy to the same port and marks nothing.
TEST_P(ImpresionFacturaMv, TextReceiptAndInquiryCopyOnTheReceiptPort)
{
    impresoraEpson();
    gs_loc_tipo_impresion.clear();
    const QString largo = QString(40, 'A') + QString(15, 'B');
    facturaImpresion({.fac = 4,
                      .lineas = {{.descripcion = "UNO", .comentario = largo},
                                 {.art = "A2", .descripcion = "DOS", .comentario = "     "}},
                      .pagos = {{.monto = 236}}});
    imprimirComo("FQ", "P", "1", "N");
    {
        FacturasMv& f = abrir("FQ", 4);
        f.btnImprimirClick();
        const QStringList l = lineasRecibo();
        const qsizetype uno = l.indexOf(QString(40, 'A'));
        ASSERT_GE(uno, 0) << l.join("\n").toStdString() << (*mensajes)->texts().join("\n").toStdString();
        EXPECT_EQ(l.value(uno + 1), QString(15, 'B'));
        EXPECT_EQ(l.value(uno + 2), "DOS");
        EXPECT_EQ(columna("fac_ind_impresa", "FQ", 4), "S");
        EXPECT_TRUE(impresos.isEmpty());
        cerrar();
    }

    QFile::remove(ruta() + "recibo.prn");
    ejecutar("update facturas set fac_ind_impresa = 'N' where tdo_codigo = 'FQ'");
    gb_modo_consulta = true;
    FacturasMv& f = abrir("FQ", 4);
    EXPECT_FALSE(f.btnImprimir->isVisible());
    QTest::keyRelease(f.sgDetalle, Qt::Key_F4);
    const QStringList l = lineasRecibo();
    EXPECT_FALSE(l.filter("UNO").isEmpty()) << l.join("\n").toStdString() << (*mensajes)->texts().join("\n").toStdString();
    for (const QString& x : l) EXPECT_LE(x.size(), 40) << x.toStdString();
    EXPECT_EQ(columna("fac_ind_impresa", "FQ", 4), "N");
    EXPECT_TRUE(impresos.isEmpty());
    cerrar();
    gb_modo_consulta = false;
}

}  // namespace
