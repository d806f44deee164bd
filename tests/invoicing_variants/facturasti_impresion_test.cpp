// The interest-disclosing invoice's save details and prints: payment rows, NCF range and
// cash-desk lines as its screen saves them; its full-page layout, notarial note, financing
// contract and the marks its prints leave.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "../invoicing/factura_prueba.h"
#include "core/context/globals.h"
#include "core/screens/uframesolicitudreimpresion.h"
#include "core/screens/ventanas.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/impresionfactura.h"
#include "invoicing/reports/reportesfactura.h"
#include "invoicing/screens/uimpresionfactura.h"
#include "invoicing_variants/screens/uprofacturasti.h"
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "support/pantalla.h"

namespace {

using FacturasTi = TFProFacturasTI;

class ImpresionFacturaTI : public prueba::FacturaBase {
  protected:
    void SetUp() override
    {
        FacturaBase::SetUp();
        if (HasFatalFailure()) return;
        registrarVentanas();
        gs_ruta = ruta();
        // The layouts read the invoice with its seller and payment condition.
        db::Query cpa(c(), "select count(*) as n from condiciones_pago where cpa_codigo = 'CO'");
        cpa.open();
        if (cpa.integer("n") == 0)
            prueba::insertarFila(c(), "condiciones_pago", {{"cia_codigo", "01"}, {"cpa_codigo", "CO"},
                                                           {"cpa_descripcion", "CONTADO"}, {"cpa_dias", 0}});
        gs_tdo_codigo_doc.clear();
        gi_numero_doc = 0;
        gb_transparentar_interes = true;
        // What the interest-disclosing screen hands its save.
        e.gb_interes_en_precio = true;
        e.gb_omitir_pagos_sin_forma = true;
        presentacion = PresentacionFactura();
        PresentacionFactura() = [this](report::Report& r, bool, QWidget*) {
            // The RTF documents go by the file they were filled into.
            impresos << (r.name() == "rptDocumento" ? r.documentName() : r.name());
            altos << r.page().paperHeight;
            textos << r.generate().texts(0).join(' ');
        };
    }
    void TearDown() override
    {
        PresentacionFactura() = presentacion;
        gb_transparentar_interes = false;
        if (pantalla) {
            pantalla->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        FacturaBase::TearDown();
    }

    // 400 before interest (2 × 100 and 1 × 200), 3 % over 8 instalments, 72 initial.
    factura::Factura financiada()
    {
        factura::Factura f = facturaContado();
        f.clave.tdo_codigo = "FP";
        f.lineas[0].dfa_precio_sin_interes = 100;
        f.lineas[1].dfa_precio_sin_interes = 200;
        e.gr_fac_porciento_financiamiento = 3;
        e.gr_terminos_inicial = 72;
        e.gi_terminos_cuotas = 8;
        e.gr_fac_inicial = 72;
        e.gs_fpa_codigo_inicial = "EF";
        e.gr_fac_restante = 400;
        e.gi_fac_cuotas = 8;
        e.gr_fac_monto_cuotas = 50;
        return f;
    }
    qint64 grabar(factura::Factura f)
    {
        GrabacionFactura g;
        EXPECT_TRUE(GrabarFactura(c(), f, e, g)) << (*mensajes)->texts().join("\n").toStdString();
        return f.clave.fac_codigo;
    }
    // The screen with a saved invoice in its fields.
    FacturasTi& abrir(const QString& tdo, qint64 fac)
    {
        auto* w = qobject_cast<FacturasTi*>(CrearVentana("TFProFacturasTI"));
        pantalla = w;
        prueba::activarVentana(w);
        w->editTdo_codigo->setText(tdo);
        w->editfac_codigo->setText(QString::number(fac));
        return *w;
    }
    void escribir(const QString& nombre, const QByteArray& texto)
    {
        QDir().mkpath(QFileInfo(ruta() + nombre).absolutePath());
        QFile f(ruta() + nombre);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
    void imprimirComo(const QString& tdo, const QString& formato, const QString& modelo)
    {
        ejecutar("update tipos_documentos set tdo_formato_impresion = :f, tdo_modelo_impresion = :m,"
                 " tdo_formato = 'T', tdo_vista_previa = 'S' where tdo_codigo = :t",
                 {{"f", formato}, {"m", modelo}, {"t", tdo}});
    }
    QString impresa(const QString& tdo, qint64 fac)
    {
        db::Query q(c(), "select fac_ind_impresa from facturas where tdo_codigo = :t and fac_codigo = :f");
        q.bind("t", tdo).bind("f", fac).open();
        return q.isEmpty() ? QString() : q.str("fac_ind_impresa").trimmed();
    }

    PresentarReporteFactura presentacion;
    QStringList impresos;
    QList<double> altos;
    QStringList textos;
    QPointer<QWidget> pantalla;
};
QUIMBO_EN_MOTORES(ImpresionFacturaTI);

// Payment rows without a form are not written; the NCF comes from the same range as the other
// invoices, refused at its end and warned about near it; the advances come off the cash-desk
// lines once and never below nothing.
TEST_P(ImpresionFacturaTI, SaveSkipsBlankFormsDrawsTheNcfAndTakesTheAdvancesOffOnce)
{
    factura::Factura f = facturaContado();
    f.clave.tdo_codigo = "FD";
    // A header that adds up to its net, so that its accounting detail balances.
    f.encabezado.fac_neto = 220;
    f.encabezado.fac_subtotal = 168;
    f.encabezado.fac_bruto = 188;
    f.anticipos = {factura::AnticipoAplicado{"01", "RC", 7, 120, 120}};
    f.formasPago = {factura::FormaPago{1, "EF", 100}, factura::FormaPago{2, "EF", 120}, factura::FormaPago{3, "", 20}};
    (*mensajes)->setFallback(true);
    ASSERT_GT(grabar(f), 0);
    EXPECT_EQ(filas("facturas_formas_pago", "fpa_item", {"fpa_codigo", "fpa_monto"}),
              QStringList({"1:EF:100", "2:EF:120"}));
    EXPECT_EQ(filas("cuadre_caja_detalle", "ccd_item", {"trs_monto"}), QStringList({"1:0", "2:100"}));

    struct Caso {
        int final;  // against the next number, 502
        bool grabada;
        QString aviso;
    };
    const Caso casos[] = {
        {501, false, kCanceladoFactura + "STOP!!! Secuencia de NCF AGOTADA."},
        // 503 to 512 are left: the warning says how many.
        {512, true,
         "Advertencia de NCF!!! Quedan 10 números de NCF " + prueba::kTipoNCF +
             ". Comuníquese al DPTO de contabilidad para resolver esta situación."},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.final);
        ejecutar("update clases_documentos_localidad set ncf_secuencia = '00000501', ncf_secuencia_final = :f",
                 {{"f", k.final}});
        factura::Factura n = facturaContado();
        GrabacionFactura g;
        (*mensajes)->clear();
        EXPECT_EQ(GrabarFactura(c(), n, e, g), k.grabada);
        EXPECT_TRUE((*mensajes)->texts().contains(k.aviso)) << (*mensajes)->texts().join("\n").toStdString();
        EXPECT_EQ(contadorNCF(), k.grabada ? "00000502" : "00000501");
    }
}

// Model 1 shows the price before interest and its amount, the sum as "Importe:" and the financed
// amount as "Monto Financiado:", with a plan or without one.
TEST_P(ImpresionFacturaTI, FullPageLayoutDisclosesTheFinancing)
{
    struct Caso {
        const char* nombre;
        bool plan;
    };
    for (const Caso& k : {Caso{"credit with a plan", true}, Caso{"cash, no plan", false}}) {
        SCOPED_TRACE(k.nombre);
        factura::Factura f = k.plan ? financiada() : facturaContado();
        if (!k.plan) {
            f.lineas[0].dfa_precio_sin_interes = 100;
            f.lineas[1].dfa_precio_sin_interes = 200;
        }
        const qint64 n = grabar(f);
        const QList<db::Row> filasFactura = LeerFacturaReporte(c(), "01", "01", f.clave.tdo_codigo, n);
        ASSERT_FALSE(filasFactura.isEmpty());
        TextosFactura t;
        t.interes = true;
        t.plan = LeerPlanFactura(c(), "01", "01", f.clave.tdo_codigo, n);
        auto r = CrearReporteFactura(SalidaFactura::Pagina1, filasFactura, t);
        ASSERT_TRUE(r);
        const QString pdf = ruta() + "ti.pdf";
        r->exportPdf(pdf);
        QFile archivo(pdf);
        ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
        EXPECT_TRUE(archivo.read(5).startsWith("%PDF"));
        const QString texto = r->generate().texts(0).join(' ');
        for (const char* s : {"CODIGO", "DESCRIPCION", "REFERENCIA", "UNIDAD", "CANT.", "PRECIO", "IMPORTE",
                              "Importe:", "Monto Financiado:", "Revisado por"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(s))) << s << ": " << texto.toStdString();
        EXPECT_TRUE(texto.contains("400.00")) << "the amounts before interest: " << texto.toStdString();
        EXPECT_FALSE(texto.contains("Restante:"));
        EXPECT_FALSE(texto.contains("CONCEPTO:"));
    }
}

// A credit invoice's customer block comes from the master: the nickname once however often it
// prints, address with description and province but no sector, three blanks after "Teléfono:",
// no contact. A cash invoice keeps the walk-in block.
TEST_P(ImpresionFacturaTI, CreditCustomerBlockFromTheMaster)
{
    ejecutar("delete from provincias_pueblos where pro_codigo = 'P9'");
    prueba::insertarFila(c(), "provincias_pueblos",
                         {{"cia_codigo", "01"}, {"pro_codigo", "P9"}, {"pro_descripcion", "SANTIAGO"}});
    ejecutar("update clientes set clt_apodo = 'CHINO', clt_direccion = ' C/ 1 ', clt_descripcion = 'ENSANCHE',"
             " clt_telefono = '8095550000', clt_celular = '8295551111', clt_fax = '', clt_contacto = 'PEDRO',"
             " pro_codigo = 'P9' where clt_codigo = 'C1'");
    const qint64 n = grabar(financiada());
    const QList<db::Row> filasFactura = LeerFacturaReporte(c(), "01", "01", "FP", n);
    ASSERT_FALSE(filasFactura.isEmpty());
    TextosFactura t;
    t.interes = true;
    t.cliente = "JUAN PEREZ";
    for (int vez = 0; vez < 2; ++vez) {
        auto r = CrearReporteFactura(SalidaFactura::Pagina1, filasFactura, t);
        ASSERT_TRUE(r);
        const QString texto = r->generate().texts(0).join('|');
        EXPECT_TRUE(texto.contains("JUAN PEREZ (CHINO)|")) << texto.toStdString();
        EXPECT_EQ(texto.count("CHINO"), 1);
        EXPECT_TRUE(texto.contains("C/ 1, ENSANCHE, SANTIAGO")) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QString::fromUtf8("Teléfono:   8095550000  Celular: 8295551111|")))
            << texto.toStdString();
        EXPECT_FALSE(texto.contains("Contacto:"));
        EXPECT_FALSE(texto.contains("Fax:"));
    }
}

// "Pagare" prints the shared notarial note at the note's height; a missing template is named.
TEST_P(ImpresionFacturaTI, NotarialNoteAtItsPaperHeight)
{
    const qint64 n = grabar(financiada());
    {
        FacturasTi& f = abrir("FP", n);
        (*mensajes)->clear();
        // Without a template the button stays disabled; the action itself names the file.
        EXPECT_FALSE(f.btnPagare->isEnabled());
        ui::guarded([&f] { f.btnPagareClick(); });
        EXPECT_TRUE((*mensajes)->contains("No existe la plantilla del documento: files/pagare notarial.rtf"))
            << (*mensajes)->texts().join("\n").toStdString();
        EXPECT_TRUE(impresos.isEmpty());
        pantalla->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    escribir("files/pagare notarial.rtf", "{\\rtf1 Pagare de la factura @numerofactura \\par}");
    struct Caso {
        const char* nombre;
        QByteArray config;  // empty: no file
        double alto;        // inches
    };
    for (const Caso& k : {Caso{"without the settings file", {}, 13}, Caso{"from the file", "9\n", 9}}) {
        SCOPED_TRACE(k.nombre);
        QFile::remove(ruta() + "pagarenotarialconfig.txt");
        if (!k.config.isEmpty()) escribir("pagarenotarialconfig.txt", k.config);
        impresos.clear();
        altos.clear();
        FacturasTi& f = abrir("FP", n);
        EXPECT_EQ(f.estado.gi_alto_pagare, static_cast<int>(k.alto));
        f.btnPagare->click();
        ASSERT_EQ(impresos.size(), 1) << (*mensajes)->texts().join("\n").toStdString();
        EXPECT_NEAR(altos.first(), k.alto * 25.4, 0.01);
        EXPECT_EQ(f.estado.gs_archivo_pagare, ruta() + "documentos/pagare notarialFP-" + QString::number(n) + ".rtf");
        pantalla->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A credit invoice's print is followed by its financing contract when the template is there; a
// cash invoice's is not.
TEST_P(ImpresionFacturaTI, CreditPrintIsFollowedByItsContract)
{
    imprimirComo("FP", "C", "1");
    imprimirComo("FC", "C", "1");
    const qint64 credito = grabar(financiada());
    e.gb_interes_en_precio = true;
    const qint64 contado = grabar(facturaContado());

    FacturasTi& sin = abrir("FP", credito);
    sin.btnImprimirClick();
    EXPECT_EQ(impresos, QStringList{"ppReport1"}) << "no template, no contract";
    pantalla->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    escribir("files/contrato de financiamiento.rtf", "{\\rtf1 Contrato de @nombrecliente por @montorestante \\par}");
    const QString contrato = "contrato de financiamiento FP-" + QString::number(credito);
    struct Caso {
        QString tdo;
        qint64 fac;
        QStringList esperados;
    };
    for (const Caso& k : {Caso{"FP", credito, {"ppReport1", contrato}}, Caso{"FC", contado, {"ppReport1"}}}) {
        SCOPED_TRACE(k.tdo.toStdString());
        impresos.clear();
        textos.clear();
        FacturasTi& f = abrir(k.tdo, k.fac);
        f.btnImprimirClick();
        EXPECT_EQ(impresos, k.esperados) << (*mensajes)->texts().join("\n").toStdString();
        if (impresos.size() == 2) {
            EXPECT_TRUE(textos.at(1).contains("Contrato de")) << textos.at(1).toStdString();
        }
        pantalla->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The text receipt marks the invoice printed, so the next print needs an authorised request:
// without one the request frame comes up and nothing prints.
TEST_P(ImpresionFacturaTI, TextReceiptMarksPrintedAndTheReprintNeedsAuthorisation)
{
    imprimirComo("FC", "P", "1");
    escribir("puertopvta.txt", (ruta() + "recibo.prn\n").toUtf8());
    const qint64 n = grabar(facturaContado());
    FacturasTi& f = abrir("FC", n);
    ASSERT_TRUE(impresa("FC", n) != "S");
    f.btnImprimirClick();
    EXPECT_TRUE(QFile::exists(ruta() + "recibo.prn")) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(impresa("FC", n), "S");

    QFile::remove(ruta() + "recibo.prn");
    f.btnImprimirClick();
    EXPECT_TRUE(f.FrameSolicitudReImpresion1->isVisible());
    EXPECT_FALSE(QFile::exists(ruta() + "recibo.prn"));
}

}  // namespace
