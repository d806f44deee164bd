// The transport invoice's prints: the invoice print action with the transport policy (which
// output each document type gets, saving first, posting, the reprint gate, the fiscal route),
// its layouts with the truck, the receipt of the initial payment, the notarial note and the
// plain-text copy of inquiry mode.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "../invoicing/factura_prueba.h"
#include "core/context/globals.h"
#include "core/screens/uframesolicitudreimpresion.h"
#include "core/screens/ventanas.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/impresionfactura.h"
#include "invoicing/posteofactura.h"
#include "invoicing/reports/reportesfactura.h"
#include "invoicing/screens/uimpresionfactura.h"
#include "invoicing_variants/screens/uprofacturasmtr.h"
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "support/factura_prueba.h"
#include "support/pantalla.h"

namespace {

using FacturasMtr = TFProFacturasMTR;

class ImpresionFacturasMTR : public prueba::FacturaBase {
  protected:
    void SetUp() override
    {
        FacturaBase::SetUp();
        if (HasFatalFailure()) return;
        registrarVentanas();
        gs_ruta = ruta();
        gs_cia_tipo_empresa = "TORVENLA";
        // The accounts its save's accounting lines by income account need.
        ejecutar("update sublineas set cat_ingreso = '4110' where sbl_codigo = 'S1'");
        ejecutar("update formas_pago set cat_codigo = '1101' where fpa_codigo = 'EF'");
        db::Query cpa(c(), "select count(*) as n from condiciones_pago where cpa_codigo = 'CO'");
        cpa.open();
        if (cpa.integer("n") == 0)
            prueba::insertarFila(c(), "condiciones_pago", {{"cia_codigo", "01"}, {"cpa_codigo", "CO"},
                                                           {"cpa_descripcion", "CONTADO"}, {"cpa_dias", 0}});
        prueba::insertarFila(c(), "medios_transporte",
                             {{"cia_codigo", "01"}, {"mtr_codigo", "T1"}, {"mtr_descripcion", "VOLTEO"},
                              {"mtr_capacidad", "12.5"}, {"clt_codigo", "C1"}});
        gs_tdo_codigo_doc.clear();
        gi_numero_doc = 0;
        presentacion = PresentacionFactura();
        PresentacionFactura() = [this](report::Report& r, bool vistaPrevia, QWidget*) {
            impresos << (r.name() == "rptDocumento" ? r.documentName() : r.name());
            altos << r.page().paperHeight;
            previas << vistaPrevia;
            const report::Document d = r.generate(report::Device::Pdf);
            QStringList t;
            for (int p = 0; p < d.pageCount(); ++p)
                for (const QString& x : d.texts(p)) t << x.trimmed();
            textos << t.join('|');
            imagenes << static_cast<int>(d.find(0, "ppimage0001").size());
            if (aPdf) r.exportPdf(ruta() + "factura.pdf");
            if (aPdfDesdeVista) {
                report::Preview v(r);
                v.exportPdf(ruta() + "vista.pdf");
            }
        };
    }
    void TearDown() override
    {
        PresentacionFactura() = presentacion;
        gs_cia_tipo_empresa.clear();
        gs_loc_tipo_impresion = "adm";
        gb_modo_consulta = false;
        cerrar();
        FacturaBase::TearDown();
    }

    // A transport invoice of the type, saved as the screen saves it.
    qint64 grabar(const QString& tdo = "FC")
    {
        factura::Factura f = facturaContado();
        f.clave.tdo_codigo = tdo;
        f.encabezado.mtr_codigo = "T1";
        GrabacionFactura g;
        OpcionesGrabacionMTR(g);
        (*mensajes)->setFallback(true);
        EXPECT_TRUE(GrabarFactura(c(), f, e, g)) << (*mensajes)->texts().join("\n").toStdString();
        return f.clave.fac_codigo;
    }
    // The screen with the invoice's type and number and the truck as its exit shows it.
    FacturasMtr& abrir(const QString& tdo, qint64 fac)
    {
        cerrar();
        auto* w = qobject_cast<FacturasMtr*>(CrearVentana("TFProFacturasMTR"));
        pantalla = w;
        prueba::activarVentana(w);
        w->editTdo_codigo->setText(tdo);
        w->editfac_codigo->setText(fac > 0 ? QString::number(fac) : QString());
        w->editmtr_codigo->setText("T1");
        w->editmedio->setText("VOLTEO 12.5M3");
        return *w;
    }
    void cerrar() { prueba::cerrarVentana(pantalla); }
    void imprimirComo(const QString& tdo, const QString& formatoImp, const QString& modelo,
                      const QString& formato = "T", const QString& vista = "S")
    {
        ejecutar("update tipos_documentos set tdo_formato_impresion = :f, tdo_modelo_impresion = :m,"
                 " tdo_formato = :fo, tdo_vista_previa = :v where tdo_codigo = :t",
                 {{"f", formatoImp}, {"m", modelo}, {"fo", formato}, {"v", vista}, {"t", tdo}});
    }
    QString columna(const QString& col, const QString& tdo, qint64 fac)
    {
        db::Query q(c(), "select " + col + " from facturas where tdo_codigo = :t and fac_codigo = :f");
        q.bind("t", tdo).bind("f", fac).open();
        return q.isEmpty() ? QString() : q.rows().first().str(col).trimmed();
    }
    int tickets(const QString& tdo, qint64 fac)
    {
        db::Query q(c(), "select count(*) as n from proceso_ejecutado where proceso = 'impresion'"
                         " and tdo_codigo = :t and numero = :n");
        q.bind("t", tdo).bind("n", fac).open();
        return static_cast<int>(q.integer("n"));
    }
    void limpiar()
    {
        impresos.clear();
        altos.clear();
        previas.clear();
        textos.clear();
        imagenes.clear();
        (*mensajes)->clear();
    }
    void escribirArchivo(const QString& nombre, const QByteArray& texto)
    {
        QDir().mkpath(QFileInfo(ruta() + nombre).absolutePath());
        QFile f(ruta() + nombre);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
    QString avisos() const { return (*mensajes)->texts().join("\n"); }

    PresentarReporteFactura presentacion;
    QStringList impresos;
    QList<double> altos;
    QList<bool> previas;
    QStringList textos;
    QList<int> imagenes;
    bool aPdf = false;
    bool aPdfDesdeVista = false;  // saved as PDF with the preview's button
    QPointer<QWidget> pantalla;
};
QUIMBO_EN_MOTORES(ImpresionFacturasMTR);

// Which output each document type gets: page models by cash or credit with their paper height,
// the roll, the statement, the text ticket once per copy plus one, and nothing (said) for a cash
// type without a page model.
TEST_P(ImpresionFacturasMTR, EachTypeGetsItsOutput)
{
    escribir("puertopvta.txt", {ruta() + "ticket.prn"});
    struct Caso {
        const char* nombre;
        QString tdo, formatoImp, modelo, formato, copias;
        QStringList reportes;
        double alto;  // of the first report, mm
        int tickets;
        QString aviso;
    };
    const Caso casos[] = {
        {"cash model 2 prints nothing", "FC", "", "2", "T", "", {}, 0, 0, kSinModeloImpresion},
        {"credit model 2 prints model 1", "FR", "", "2", "T", "", {"ppReport1"}, 279.4, 0, {}},
        {"credit half page model 11", "FR", "M", "11", "T", "", {"ppReport11"}, 139.7, 0, {}},
        {"cash half page model 10", "FC", "M", "10", "T", "", {"ppReport10"}, 139.7, 0, {}},
        {"point of sale roll", "FC", "P", "1", "P", "", {"rPuntoVenta"}, 279.4, 0, {}},
        {"statement with the aging", "FR", "", "3", "T", "", {"formato0001"}, 279.4, 0, {}},
        {"two copies make three tickets", "FC", "P", "1", "T", "2", {}, 0, 3, {}},
        {"no copies make one ticket", "FC", "P", "1", "T", "0", {}, 0, 1, {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        imprimirComo(k.tdo, k.formatoImp, k.modelo, k.formato);
        const qint64 n = grabar(k.tdo);
        ASSERT_GT(n, 0);
        FacturasMtr& f = abrir(k.tdo, n);
        f.editcopias->setText(k.copias);
        limpiar();
        f.btnImprimirClick();
        EXPECT_EQ(impresos, k.reportes) << avisos().toStdString();
        if (!impresos.isEmpty()) {
            EXPECT_NEAR(altos.first(), k.alto, 0.01);
        }
        EXPECT_EQ(tickets(k.tdo, n), k.tickets);
        if (!k.aviso.isEmpty()) {
            EXPECT_TRUE((*mensajes)->contains(k.aviso)) << avisos().toStdString();
        }
        // Only a print that reached a printer marks the invoice; these went to the preview.
        EXPECT_EQ(columna("fac_ind_impresa", k.tdo, n), k.tickets > 0 ? "S" : "N");
    }
}

// "Imprimir" on an invoice not yet saved saves it first, then prints what was saved.
TEST_P(ImpresionFacturasMTR, NewInvoiceIsSavedThenPrinted)
{
    imprimirComo("FR", "", "1");
    AccionesFactura& a = FacturasMtr::acciones();
    const auto grabarOriginal = a.grabar;
    int grabaciones = 0;
    a.grabar = [&](TFProFacturas& w) {
        ++grabaciones;
        w.editfac_codigo->setText(QString::number(grabar("FR")));
    };
    FacturasMtr& f = abrir("FR", 0);
    limpiar();
    f.btnImprimirClick();
    a.grabar = grabarOriginal;
    EXPECT_EQ(grabaciones, 1);
    ASSERT_EQ(impresos, QStringList{"ppReport1"}) << avisos().toStdString();
    EXPECT_TRUE(textos.first().contains("Placa: T1")) << textos.first().toStdString();
}

// A type that posts on print posts the pending invoice first and disables the save; a posting
// that fails says why, leaves the invoice pending and prints nothing.
TEST_P(ImpresionFacturasMTR, PostsBeforePrinting)
{
    imprimirComo("FR", "", "1");
    ejecutar("update tipos_documentos set tdo_autorizar_imprimir = 'S' where tdo_codigo = 'FR'");
    struct Caso {
        const char* nombre;
        const char* cobrador;  // par_cob_codigo
        QString estado;
        QStringList reportes;
        QString aviso;
    };
    const Caso casos[] = {
        {"no default collector", "", "P", {}, kPosteoAlImprimir + kSinCobradorDefecto},
        {"posted", "CO", "A", {"ppReport1"}, {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar("update parametros_cxc set par_cob_codigo = :c", {{"c", QVariant(QString(k.cobrador))}});
        const qint64 n = grabar("FR");
        ASSERT_EQ(columna("fac_estado", "FR", n), "P");
        FacturasMtr& f = abrir("FR", n);
        limpiar();
        f.btnImprimirClick();
        EXPECT_EQ(columna("fac_estado", "FR", n), k.estado) << avisos().toStdString();
        EXPECT_EQ(f.btnGrabar->isEnabled(), k.estado == "P");
        EXPECT_EQ(impresos, k.reportes);
        if (!k.aviso.isEmpty()) {
            EXPECT_TRUE((*mensajes)->contains(k.aviso)) << avisos().toStdString();
        }
    }
}

// A printed invoice prints again only against an authorised request, which the print uses up;
// model 1 written to a PDF file marks the invoice printed, the preview alone does not.
TEST_P(ImpresionFacturasMTR, PdfMarksAndTheReprintNeedsAnAuthorisedRequest)
{
    imprimirComo("FR", "", "1");
    const qint64 n = grabar("FR");
    FacturasMtr& f = abrir("FR", n);
    limpiar();
    f.btnImprimirClick();
    ASSERT_EQ(impresos, QStringList{"ppReport1"}) << avisos().toStdString();
    EXPECT_EQ(columna("fac_ind_impresa", "FR", n), "N");

    aPdf = true;
    limpiar();
    f.btnImprimirClick();
    aPdf = false;
    ASSERT_EQ(impresos, QStringList{"ppReport1"});
    EXPECT_EQ(columna("fac_ind_impresa", "FR", n), "S");

    // Saved as PDF from the preview: a PDF file as well.
    ejecutar("update facturas set fac_ind_impresa = 'N'");
    aPdfDesdeVista = true;
    limpiar();
    f.btnImprimirClick();
    aPdfDesdeVista = false;
    ASSERT_EQ(impresos, QStringList{"ppReport1"});
    EXPECT_EQ(columna("fac_ind_impresa", "FR", n), "S");

    limpiar();
    f.btnImprimirClick();
    EXPECT_TRUE(impresos.isEmpty());
    EXPECT_TRUE(f.FrameSolicitudReImpresion1->isVisible());

    prueba::insertarFila(c(), "autorizacion_reimpresion",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FR"},
                          {"numero_transaccion", n}, {"solicitado_por", gs_usr_codigo},
                          {"indicador_autorizada", "S"}, {"indicador_impresa", "N"}});
    limpiar();
    f.btnImprimirClick();
    ASSERT_EQ(impresos, QStringList{"ppReport1"}) << avisos().toStdString();
    EXPECT_TRUE(textos.first().contains("ReImpresion"));
    db::Query q(c(), "select indicador_impresa from autorizacion_reimpresion where numero_transaccion = :n");
    q.bind("n", n).open();
    EXPECT_EQ(q.rows().first().str("indicador_impresa").trimmed(), "S");
}

// At a fiscal location with its printer open the invoice goes to the fiscal printer only;
// "V.P." prints the layouts instead; an invoice of no amount prints nothing and says so.
TEST_P(ImpresionFacturasMTR, FiscalLocation)
{
    imprimirComo("FC", "", "1");
    struct Caso {
        const char* nombre;
        bool vistaPrevia;
        bool sinMonto;
        QStringList reportes;
        QString aviso;
    };
    const Caso casos[] = {
        {"fiscal printer only", false, false, {}, {}},
        {"V.P. prints the layout", true, false, {"ppReport1"}, {}},
        {"no amount", false, true, {}, kFiscalSinMonto},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        gs_loc_tipo_impresion = "adm";
        const qint64 n = grabar("FC");
        if (k.sinMonto) ejecutar("update facturas set fac_neto = 0 where fac_codigo = :n", {{"n", n}});
        gs_loc_tipo_impresion = "fiscal ";
        FacturasMtr& f = abrir("FC", n);
        ASSERT_TRUE(f.estado.gb_impresora_fiscal_abierta);
        f.chkVistaPrevia->setChecked(k.vistaPrevia);
        limpiar();
        f.btnImprimirClick();
        EXPECT_EQ(impresos, k.reportes) << avisos().toStdString();
        if (!k.aviso.isEmpty()) {
            EXPECT_TRUE((*mensajes)->contains(k.aviso)) << avisos().toStdString();
        }
    }
}

// The layouts name the truck; model 1 words a cash buyer's identity "RNC/Ced.:"; the roll
// shows a credit customer's own address and telephone; the aged statement of model 4 carries the location's logo whatever the type says.
TEST_P(ImpresionFacturasMTR, LayoutsCarryTheTruckAndTheCustomer)
{
    ejecutar("update clientes set clt_direccion = 'CALLE DEL MAESTRO 5', clt_telefono = '809-555-7777'"
             " where clt_codigo = 'C1'");
    QImage logo(20, 10, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    ASSERT_TRUE(logo.save(ruta() + "logo.png"));
    ejecutar("update localidades set loc_logo = :l", {{"l", QVariant(ruta() + "logo.png")}});
    ejecutar("update tipos_documentos set tdo_ind_logo = 'N'");
    struct Caso {
        const char* nombre;
        QString tdo, formatoImp, modelo, formato;
        QString reporte;
        QStringList bloques;
        int logos;
    };
    const Caso casos[] = {
        {"credit model 1", "FR", "", "1", "T", "ppReport1",
         {"Placa: T1", "VOLTEO 12.5M3", QString::fromUtf8("Teléfono:   809-555-7777")}, 0},
        {"cash model 1", "FC", "", "1", "T", "ppReport1", {"Placa: T1", "RNC/Ced.: 00112345678"}, 0},
        {"credit roll", "FR", "P", "1", "P", "rPuntoVenta",
         {"Placa: T1", "VOLTEO 12.5M3", "CALLE DEL MAESTRO 5", "Telefono: 809-555-7777"}, 0},
        {"model 4", "FR", "", "4", "T", "formato0004", {"Esta Factura", "Total"}, 1},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        imprimirComo(k.tdo, k.formatoImp, k.modelo, k.formato);
        const qint64 n = grabar(k.tdo);
        FacturasMtr& f = abrir(k.tdo, n);
        limpiar();
        f.btnImprimirClick();
        ASSERT_EQ(impresos, QStringList{k.reporte}) << avisos().toStdString();
        const QStringList t = textos.first().split('|');
        for (const QString& b : k.bloques) EXPECT_TRUE(t.contains(b)) << b.toStdString() << ": " << textos.first().toStdString();
        EXPECT_EQ(imagenes.first(), k.logos);
    }
}

// Model 3 prints the customer's open invoices by age counted back from the invoice date, the
// invoice itself (not posted yet) at its gross amount; "120 dias" stays empty.
TEST_P(ImpresionFacturasMTR, StatementShowsTheCustomersAging)
{
    imprimirComo("FR", "", "3");
    ejecutar("update tipos_documentos set tdo_tipo = 'FT', tdo_debito_credito = 'D' where tdo_codigo = 'FR'");
    const qint64 n = grabar("FR");
    const QDate fecha(2026, 3, 2);  // the invoice's
    const QList<QPair<int, double>> saldos = {{45, 100}, {75, 200}, {100, 300}, {130, 400}};
    qint64 otro = 900;
    for (const auto& [dias, balance] : saldos)
        prueba::insertarFila(c(), "transacciones_cxc",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FR"},
                              {"cxc_codigo", ++otro}, {"cxc_item", 1}, {"clt_codigo", "C1"},
                              {"cxc_fecha", fecha.addDays(-dias)}, {"cxc_monto_original", balance},
                              {"cxc_balance", balance}, {"cxc_estado", "A"}});
    FacturasMtr& f = abrir("FR", n);
    limpiar();
    f.btnImprimirClick();
    ASSERT_EQ(impresos, QStringList{"formato0001"}) << avisos().toStdString();
    // The headings' row, then the amounts under them in the same order.
    EXPECT_TRUE(textos.first().contains("Esta Factura|30 dias|60 dias|90 dias|120 dias|Mas de 120 dias|Total|"
                                        "440.00|100.00|200.00|300.00|0.00|400.00|1,440.00"))
        << textos.first().toStdString();
}

// Model 11 keeps its page footer off the first page from 15 lines on.
TEST_P(ImpresionFacturasMTR, Model11FooterOnTheFirstPageBelow15Lines)
{
    for (const int lineas : {14, 15}) {
        SCOPED_TRACE(lineas);
        QList<prueba::LineaFactura> l;
        for (int i = 1; i <= lineas; ++i)
            l.append({.art = QString("B%1").arg(i, 2, 10, QChar('0')), .descripcion = "PIEDRA " + QString::number(i)});
        prueba::factura(c(), {.tdo = "FQ", .fac = lineas, .lineas = l});
        ejecutar("update facturas_detalle set tpi_codigo = '01', lin_codigo = 'L1', sbl_codigo = 'S1'");
        const QList<db::Row> filas = LeerFacturaReporte(c(), "01", "01", "FQ", lineas);
        ASSERT_EQ(filas.size(), lineas);
        const report::Document d = CrearReporteFactura(SalidaFactura::Pagina11, filas, {})->generate(report::Device::Pdf);
        QStringList primera;
        for (const QString& x : d.texts(0)) primera << x.trimmed();
        EXPECT_EQ(primera.contains("RECIBIDO POR"), lineas < 15);
        EXPECT_TRUE(primera.contains("PIEDRA 1"));
    }
}

// "Recibo" (shown to companies other than transport ones): the short or framed receipt by the
// invoicing parameter, the amount in words with "RD$"; an invoice without a plan has none.
TEST_P(ImpresionFacturasMTR, ReceiptOfTheInitialPayment)
{
    gs_cia_tipo_empresa = "FERRETERIA";
    const qint64 n = grabar("FC");
    const qint64 sinPlan = grabar("FC");
    prueba::insertarFila(c(), "facturas_desglose",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FC"}, {"fac_codigo", n},
                          {"fac_inicial", 1250.50}, {"fac_neto", 5000}, {"fac_restante", 3749.50},
                          {"cxc_tdo_codigo", "IN"}, {"cxc_codigo", 31}});
    const QString letras = "UN MIL DOSCIENTOS CINCUENTA PESOS CON 50/100";
    struct Caso {
        const char* nombre;
        qint64 fac;
        QString formato;  // par_formato_factura_cr
        QString reporte;  // empty: nothing prints
        QStringList bloques;
    };
    const Caso casos[] = {
        {"short", n, "P", "repRecibo",
         {"la suma de : " + letras, "RD$ 1,250.50",
          "Por concepto de : Pago de inicial para la factura No. " + QString::number(n)}},
        {"framed", n, "C", "ppReport2",
         {"la suma de: " + letras + "   RD$ 1,250.50", "INICIAL", "1,250.50", "3,749.50"}},
        {"framed by default", n, "", "ppReport2", {"la suma de: " + letras + "   RD$ 1,250.50"}},
        {"no plan", sinPlan, "P", {}, {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar("update parametros_fac set par_formato_factura_cr = :f", {{"f", k.formato}});
        FacturasMtr& f = abrir("FC", k.fac);
        ASSERT_TRUE(f.btnRecibo->isVisibleTo(&f));
        limpiar();
        f.btnRecibo->click();
        if (k.reporte.isEmpty()) {
            EXPECT_TRUE(impresos.isEmpty());
            EXPECT_TRUE((*mensajes)->contains(kReciboSinPlan)) << avisos().toStdString();
            continue;
        }
        ASSERT_EQ(impresos, QStringList{k.reporte}) << avisos().toStdString();
        const QStringList t = textos.first().split('|');
        for (const QString& b : k.bloques) EXPECT_TRUE(t.contains(b)) << b.toStdString() << ": " << textos.first().toStdString();
        if (k.formato != "P") {
            EXPECT_TRUE(t.contains("Concepto: Pago de inicial para la factura No. " + QString::number(n) + " de fecha " +
                                   f.editfac_fecha->text()))
                << textos.first().toStdString();
        }
    }
}

// "Pagare" fills the shared notarial note and prints it at the workstation's note height.
TEST_P(ImpresionFacturasMTR, NotarialNoteAtTheNoteHeight)
{
    gs_cia_tipo_empresa = "FERRETERIA";
    const qint64 n = grabar("FC");
    escribirArchivo("files/pagare notarial.rtf", "{\\rtf1 Pagare de la factura @numerofactura \\par}");
    struct Caso {
        const char* nombre;
        QStringList config;  // empty: no file
        double alto;         // inches
    };
    for (const Caso& k : {Caso{"without the settings file", {}, 13}, Caso{"from the file", {"9"}, 9}}) {
        SCOPED_TRACE(k.nombre);
        QFile::remove(ruta() + "pagarenotarialconfig.txt");
        if (!k.config.isEmpty()) escribir("pagarenotarialconfig.txt", k.config);
        FacturasMtr& f = abrir("FC", n);
        ASSERT_TRUE(f.btnPagare->isVisibleTo(&f));
        limpiar();
        f.btnPagare->click();
        ASSERT_EQ(impresos, QStringList{"pagare notarialFC-" + QString::number(n)}) << avisos().toStdString();
        EXPECT_NEAR(altos.first(), k.alto * 25.4, 0.01);
        EXPECT_TRUE(textos.first().contains("Pagare de la factura")) << textos.first().toStdString();
    }
}

// F4 in inquiry mode: the 40-column copy on the ticket port, headed by the location's name,
// its footer over three lines of 40.
TEST_P(ImpresionFacturasMTR, PlainTextCopyInInquiryMode)
{
    const QString pie = QString(40, 'A') + QString(40, 'B') + QString(20, 'C');
    ejecutar("update tipos_documentos set tdo_ind_encabezados = 'S', tdo_msg_pie_pagina = :p where tdo_codigo = 'FC'",
             {{"p", pie}});
    ejecutar("update localidades set loc_descripcion = 'PLANTA SANTIAGO' where loc_codigo = '01'");
    escribir("puertopvta.txt", {ruta() + "copia.prn"});
    const qint64 n = grabar("FC");
    gb_modo_consulta = true;
    FacturasMtr& f = abrir("FC", n);
    EXPECT_FALSE(f.btnImprimir->isVisibleTo(&f));
    limpiar();
    FacturasMtr::acciones().imprimirTexto(f);
    QFile archivo(ruta() + "copia.prn");
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly)) << avisos().toStdString();
    const QStringList lineas = QString::fromLatin1(archivo.readAll()).split("\r\n");
    ASSERT_FALSE(lineas.isEmpty());
    EXPECT_EQ(lineas.first().trimmed(), "PLANTA SANTIAGO");
    const qsizetype i = lineas.indexOf(QString(40, 'A'));
    ASSERT_GE(i, 0) << lineas.join("\n").toStdString();
    EXPECT_EQ(lineas.at(i + 1), QString(40, 'B'));
    EXPECT_EQ(lineas.at(i + 2).trimmed(), QString(20, 'C'));
    EXPECT_TRUE(impresos.isEmpty());
    EXPECT_EQ(columna("fac_ind_impresa", "FC", n), "N");
}

}  // namespace
