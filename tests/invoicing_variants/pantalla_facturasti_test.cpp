#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "core/globals.h"
#include "core/variantes.h"
#include "core/ventanas.h"
#include "invoicing/lineas_reglas.h"
#include "invoicing_variants/uprofacturasti.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

using F = TFProFacturasTI;

class PantallaFacturasTI : public prueba::BaseDatos {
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
        gb_ind_tres_d = false;
        gb_modo_consulta = false;
        gb_transparentar_interes = true;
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
        prueba::articulo(c(), {.art = "A1", .descripcion = "NEVERA", .precio = 150,
                               .existencias = {{"01", 10}}, .costo = 100});
        prueba::articulo(c(), {.art = "B1", .descripcion = "ESTUFA", .precio = 450,
                               .existencias = {{"01", 10}}, .costo = 300});
        ejecutar("update articulos set art_ind_impuesto = 'N', art_controla_existencia = 'S', "
                 "art_ind_precio_unm = 'N', art_modificar_precio = 'S', art_markup_costo = 0, "
                 "art_margen_minimo_venta = 0, art_markup_credito = 0");
        // FZ cash, FQ credit with a financing plan, FN credit without one.
        prueba::tipoDocumento(c(), {.tdo = "FZ", .tipo = "FT", .debitoCredito = "D"});
        prueba::tipoDocumento(c(), {.tdo = "FQ", .tipo = "FT", .debitoCredito = "D"});
        prueba::tipoDocumento(c(), {.tdo = "FN", .tipo = "FT", .debitoCredito = "D"});
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'N', tdo_ind_ncf = 'S', "
                 "tdo_afecta_pagares = 'S' where tdo_codigo = 'FZ'");
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S', tdo_ind_ncf = 'S', "
                 "tdo_afecta_pagares = 'S' where tdo_codigo = 'FQ'");
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S', tdo_ind_ncf = 'S', "
                 "tdo_afecta_pagares = 'N' where tdo_codigo = 'FN'");
        prueba::clienteCompleto(c(), {.clt = "C1", .nombres = "ANA", .apellidos = "DIAZ"});
        ejecutar("update clientes set clt_estado = 'A', clt_paga_itbis = 'S', cpa_codigo = null, "
                 "ven_codigo = null where clt_codigo = 'C1'");
        ejecutar("delete from parametros_fac where cia_codigo = '01'");
        prueba::insertarFila(c(), "parametros_fac",
                             {{"cia_codigo", "01"}, {"par_tdo_codigo", "FZ"},
                              {"par_clt_codigo", "C1"}, {"par_transparentar_itbis", "S"},
                              {"transparentar_interes_factura", "S"}});
    }
    void TearDown() override
    {
        gb_transparentar_interes = false;
        gb_ind_tres_d = false;
        TFormaDocumento::pedirSupervisor() = guardado;
        if (pantalla) {
            pantalla->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        BaseDatos::TearDown();
    }
    F& abrir()
    {
        auto* w = qobject_cast<F*>(CrearVentana("TFProFacturasTI"));
        pantalla = w;
        w->show();
        QApplication::setActiveWindow(w);
        Q_EMIT w->activated();
        QApplication::processEvents();
        return *w;
    }
    static void tipo(F& f, const QString& tdo)
    {
        f.editTdo_codigo->setText(tdo);
        ui::guarded([&] { f.editTdo_codigoExit(); });
    }
    // A line typed as the user does: article, quantity and price before interest.
    static void linea(F& f, int row, const QString& art, const QString& cantidad, const QString& precio)
    {
        ASSERT_TRUE(f.sgDetalle->enterText(F::cArt, row, art));
        ASSERT_TRUE(f.sgDetalle->enterText(F::cCantidad, row, cantidad));
        ASSERT_TRUE(f.sgDetalle->enterText(F::cPrecioSinInteres, row, precio));
    }
    static void terminos(F& f, const QString& inicial, const QString& interes, const QString& cuotas)
    {
        f.editMontoInicial->setText(inicial);
        f.editInteres->setText(interes);
        f.editcuotas->setText(cuotas);
    }

    QPointer<QWidget> pantalla;
    std::function<db::Row()> guardado = TFormaDocumento::pedirSupervisor();
};
QUIMBO_EN_MOTORES(PantallaFacturasTI);

// A company that discloses the interest gets this screen from the invoice entries, with its
// financing terms in the header and the price before interest beside the price.
TEST_P(PantallaFacturasTI, OpensFromTheInvoiceEntries)
{
    EXPECT_EQ(ElegirClaseFactura(c()), "TFProFacturasTI");
    gs_cia_tipo_empresa = "TORVENLA";
    EXPECT_EQ(ElegirClaseFactura(c()), "TFProFacturasMTR");
    gs_cia_tipo_empresa.clear();

    F& f = abrir();
    EXPECT_EQ(f.windowTitle(), "Registro de Facturas - TI");
    EXPECT_EQ(gs_forma_activa, "FProFacturasTI");
    EXPECT_EQ(F::FProFacturasTI(), &f);
    EXPECT_EQ(F::FProFacturas(), &f) << "the invoice dialogs reach it as the invoice screen";
    EXPECT_EQ(f.editTdo_codigo->text(), "FZ");
    EXPECT_EQ(f.BitBtn1->text(), "FT/RC");
    EXPECT_FALSE(f.btnOrden->isVisible());
    EXPECT_FALSE(f.btnPrefacturas->isVisible());

    QStringList visibles;
    const QHeaderView* h = f.sgDetalle->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int logica = h->logicalIndex(v);
        if (!f.sgDetalle->isColumnHidden(logica))
            visibles << f.sgDetalle->horizontalHeaderItem(logica)->text();
    }
    EXPECT_EQ(visibles, QStringList({"Alm", "Artículo", "Descripción del Artículo", "Serie", "UNM",
                                     "Cantidad", "Precio S.I.", "Precio", "%Des", "Impuesto",
                                     "Total", "RETIRO"}));
}

// Leaving a price before interest prices every line with its share of the initial amount and
// the interest of every instalment; with receivables kept outside the price carries none.
TEST_P(PantallaFacturasTI, PricesTheLinesWithTheirInterest)
{
    for (const bool tresD : {false, true}) {
        SCOPED_TRACE(tresD ? "receivables outside" : "interest in the price");
        gb_ind_tres_d = tresD;
        F& f = abrir();
        terminos(f, "400", "3", "12");
        linea(f, 0, "A1", "2", "150");
        linea(f, 1, "B1", "1", "450");
        if (HasFatalFailure()) return;
        EXPECT_EQ(f.sgDetalle->cells(F::cPrecioSinInteres, 0), "150.00");
        EXPECT_EQ(f.sgDetalle->cells(F::cInicialUnidad, 0), "50.000000");
        EXPECT_EQ(f.sgDetalle->cells(F::cInicialUnidad, 1), "300.000000");
        EXPECT_EQ(f.sgDetalle->cells(F::cPrecio, 0), tresD ? "150.00" : "186.00");
        EXPECT_EQ(f.sgDetalle->cells(F::cPrecio, 1), tresD ? "450.00" : "504.00");
        EXPECT_EQ(f.total(F::tBruto), tresD ? "750.00" : "876.00");
        EXPECT_EQ(f.total(F::tNeto), tresD ? "750.00" : "876.00");

        // Changing the terms reprices nothing until a price before interest is left again.
        f.editInteres->setText("0");
        EXPECT_EQ(f.sgDetalle->cells(F::cPrecio, 0), tresD ? "150.00" : "186.00");
        ASSERT_TRUE(f.sgDetalle->enterText(F::cPrecioSinInteres, 0, "150"));
        EXPECT_EQ(f.sgDetalle->cells(F::cPrecio, 0), "150.00");
        EXPECT_EQ(f.sgDetalle->cells(F::cPrecio, 1), "450.00");

        // What the invoice hands over keeps both prices and the share of the initial.
        const factura::Factura fa = f.facturaEnPantalla();
        ASSERT_EQ(fa.lineas.size(), 2);
        EXPECT_DOUBLE_EQ(fa.lineas[1].dfa_precio_sin_interes, 450);
        EXPECT_DOUBLE_EQ(fa.lineas[1].dfa_proporcion_inicial, 300);
        pantalla->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Each line is taxed at its article's rate, the company's when the article has none.
TEST_P(PantallaFacturasTI, EachLineTaxedAtItsOwnRate)
{
    ejecutar("update articulos set art_ind_impuesto = 'S', art_porciento_itbis = 16 where art_codigo = 'A1'");
    ejecutar("update articulos set art_ind_impuesto = 'S', art_porciento_itbis = 0 where art_codigo = 'B1'");
    F& f = abrir();
    linea(f, 0, "A1", "1", "116");
    linea(f, 1, "B1", "1", "118");
    if (HasFatalFailure()) return;
    // Prices hold the tax: 100 + 16 and 100 + 18.
    EXPECT_EQ(f.sgDetalle->cells(F::cImpuesto, 0), "16.00");
    EXPECT_EQ(f.sgDetalle->cells(F::cImpuesto, 1), "18.00");
    EXPECT_EQ(f.total(F::tImpuesto), "34.00");
    EXPECT_EQ(f.total(F::tNeto), "234.00");
    EXPECT_FALSE((*mensajes)->contains(kInteresMenor));
}

// The document type decides whether the financing terms apply; a company rate fixes the
// interest of credit invoices.
TEST_P(PantallaFacturasTI, FinancingTermsFollowTheDocumentType)
{
    ejecutar("update parametros_fac set par_porciento_interes = 5");
    F& f = abrir();
    struct Caso {
        const char* tdo;
        bool habilitados;
        QString interes;
        bool interesEditable;
    };
    const Caso casos[] = {
        {"FN", false, "", false},
        {"FQ", true, "5", false},
        {"FZ", true, "", true},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.tdo);
        terminos(f, "10", "2", "3");
        tipo(f, k.tdo);
        EXPECT_EQ(f.editMontoInicial->isEnabled(), k.habilitados);
        EXPECT_EQ(f.editcuotas->isEnabled(), k.habilitados);
        EXPECT_EQ(f.editInteres->text(), k.interes);
        EXPECT_EQ(f.editInteres->isEnabled(), k.interesEditable);
        if (!k.habilitados) {
            EXPECT_EQ(f.editMontoInicial->text(), "");
        }
    }

    f.editcuotas->setText("0");
    f.editInteresExit();
    EXPECT_EQ(f.editcuotas->text(), "1");
    f.editMontoInicial->setText("1234.5");
    f.editMontoInicialExit();
    EXPECT_EQ(f.editMontoInicial->text(), "1,234.50");
}

// A price with interest under the minimum is sent for authorisation or refused with both prices
// emptied; wholesale customers are held to the wholesale margin.
TEST_P(PantallaFacturasTI, PriceUnderTheMinimum)
{
    ejecutar("update articulos set art_margen_minimo_venta = 50, art_margen_minimo_pormayor = 10 "
             "where art_codigo = 'A1'");
    struct Caso {
        const char* nombre;
        QString porMayor;
        QString precio;
        bool respuesta;
        QString rechazo;
        QString marca;
    };
    const Caso casos[] = {
        {"at the minimum", "N", "150", false, "", "N"},
        {"under it, refused", "N", "149.99", false, kPrecioNoValido, ""},
        {"under it, sent for authorisation", "N", "149.99", true, "", "S"},
        {"wholesale margin", "S", "110", false, "", "N"},
        {"under the wholesale margin", "S", "109", false, kPrecioNoValido, ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar("update clientes set clt_precio_pormayor = :p where clt_codigo = 'C1'", {{"p", k.porMayor}});
        F& f = abrir();
        linea(f, 0, "A1", "1", k.precio);
        if (HasFatalFailure()) return;
        // Only a price under the minimum asks.
        if (!k.rechazo.isEmpty() || k.marca == "S") (*mensajes)->answer(k.respuesta);
        (*mensajes)->clear();
        EXPECT_EQ(f.sgDetalle->enterText(F::cPrecio, 0, k.precio), k.rechazo.isEmpty());
        if (!k.rechazo.isEmpty()) {
            EXPECT_EQ((*mensajes)->last(), k.rechazo);
        }
        if (k.rechazo.isEmpty()) {
            EXPECT_EQ(f.sgDetalle->cells(F::cDebajoMinimo, 0), k.marca);
        } else {
            EXPECT_EQ(f.sgDetalle->cells(F::cPrecio, 0), "0.00");
            EXPECT_EQ(f.sgDetalle->cells(F::cPrecioSinInteres, 0), "0.00");
        }
        pantalla->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The price with interest is never typed; the price before interest needs the right or a
// supervisor who has it.
TEST_P(PantallaFacturasTI, TypingPrices)
{
    F& f = abrir();
    linea(f, 0, "A1", "1", "150");
    if (HasFatalFailure()) return;
    f.sgDetalle->setFocus();
    f.sgDetalle->setCurrent(F::cPrecio, 0);
    QTest::keyClick(f.sgDetalle, Qt::Key_9);
    EXPECT_EQ(f.sgDetalle->cells(F::cPrecio, 0), "150.00");

    f.estado.gs_usr_modifica_precio = "N";
    QString derecho = "N";
    TFormaDocumento::pedirSupervisor() = [&] {
        db::Query q(c(), "select 'SUP' as usr_codigo, :d as usr_modifica_precio");
        q.bind("d", derecho).open();
        return q.rows().first();
    };
    f.sgDetalle->setCurrent(F::cPrecioSinInteres, 0);
    QTest::keyClick(f.sgDetalle, Qt::Key_9);
    EXPECT_EQ((*mensajes)->last(), kNoModificaPrecio);
    EXPECT_EQ(f.sgDetalle->cells(F::cPrecioSinInteres, 0), "150.00");
    derecho = "S";
    (*mensajes)->clear();
    QTest::keyClick(f.sgDetalle, Qt::Key_9);
    EXPECT_FALSE((*mensajes)->contains(kNoModificaPrecio));
    EXPECT_TRUE(gs_usr_codigo.isEmpty()) << "the approver does not become the session's user";
}

// Before the plan opens, missing terms are asked about one by one, and an initial that the
// advances do not cover is confirmed; only then does the receipts screen get the initial.
TEST_P(PantallaFacturasTI, FinancingPlanAsksAboutMissingTerms)
{
    F& f = abrir();
    linea(f, 0, "A1", "1", "150");
    if (HasFatalFailure()) return;
    f.editcpa_codigo->setText("CO");
    int abiertos = 0;
    const auto desglose = F::acciones().desglose;
    F::acciones().desglose = [&](TFProFacturas&) { ++abiertos; };
    terminos(f, "100", "0", "0");
    struct Paso {
        std::vector<bool> respuestas;
        int preguntas;
        bool abre;
        QString cuotas;
    };
    const Paso pasos[] = {
        {{false}, 1, false, "0"},                // no interest: declined
        {{true, false}, 2, false, "0"},          // no instalments: declined
        {{true, true, false}, 3, false, "1"},    // initial not covered by advances: declined
        {{true, true, true}, 3, true, "1"},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.preguntas);
        // Away from the terms first: leaving the interest field fills in the instalments.
        f.sgDetalle->setFocus();
        f.editcuotas->setText("0");
        gr_monto_inicial = 0;
        (*mensajes)->clear();
        for (bool r : p.respuestas) (*mensajes)->answer(r);
        const int antes = abiertos;
        ui::guarded([&] { f.btnDesgloseClick(); });
        EXPECT_EQ((*mensajes)->log().size(), static_cast<size_t>(p.preguntas));
        EXPECT_EQ(abiertos - antes, p.abre ? 1 : 0);
        EXPECT_EQ(f.editcuotas->text(), p.cuotas);
        EXPECT_DOUBLE_EQ(gr_monto_inicial, p.abre ? 100 : 0);
    }
    F::acciones().desglose = desglose;
}

}  // namespace
