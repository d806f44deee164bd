/*
 * Checks what the quotation reports print by turning them into PDF and comparing the texts found
 * there. The fixture saves one quotation, which takes number 11, and the tests read it back
 * through cotizacion::LeerCotizacionReporte, the quotation form or the listing form. The forms
 * hand their finished report to a replaceable function, and the tests put one there that collects
 * the texts instead of showing a window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>

#include "core/context/errores.h"
#include "cotizaciones_prueba.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"
#include "sales/cotizaciones.h"
#include "sales/reports/cotizaciones_impresion.h"
#include "sales/reportesventas.h"
#include "sales/screens/ufacprocotizaciones.h"
#include "sales/reports/urepcotizaciones.h"
#include "support/informe.h"

namespace {

using prueba::textosPdf;

// The cut is made by length: the 36th character opens the second line. In the last case, of 100
// characters, the 35 A and 35 B are kept and the 30 C are dropped.
TEST(DescripcionImpresa, LongDescriptionsTakeTwoLinesOf35)
{
    const QString x35(35, 'A');
    struct Caso {
        QString entrada, primera, segunda;
    };
    for (const Caso& k : {Caso{"CLAVO", "CLAVO", ""}, Caso{x35, x35, ""},
                          Caso{x35 + "B", x35, "B"},
                          Caso{x35 + QString(35, 'B') + QString(30, 'C'), x35, QString(35, 'B')}}) {
        SCOPED_TRACE(k.entrada.toStdString());
        const auto [a, b] = cotizacion::DescripcionEnDosLineas(k.entrada);
        EXPECT_EQ(a, k.primera);
        EXPECT_EQ(b, k.segunda);
    }
}

// The saved quotation has one line and a 10 % discount; its amounts are the ones looked for in the
// printed texts.
class ImpresionCotizaciones : public prueba::CotizacionBase {
  protected:
    void SetUp() override
    {
        CotizacionBase::SetUp();
        if (HasFatalFailure()) return;
        prueba::simboloMoneda(c(), "RD", "RD$");
        cotizacion::Cotizacion q;
        q.tdo_codigo = "CT";
        q.cot_fecha = QDate(2026, 3, 2);
        q.clt_codigo = "C1";
        q.clt_nombres = "ANA";
        q.ven_codigo = "V1";
        q.cpa_codigo = "CO";
        q.alm_codigo = "01";
        q.mon_codigo = "RD";
        q.mon_tasa = 1;
        q.cot_porciento_descuento = 10;
        cotizacion::Linea l;
        l.art_codigo = "A1";
        // The 35th character of this text is the space after TRES, so it prints as "CLAVO DE ACERO
        // GALVANIZADO DE TRES" and "PULGADAS", the first without its final space.
        l.art_descripcion = "CLAVO DE ACERO GALVANIZADO DE TRES PULGADAS";
        l.cantidad = 2;
        l.precio_itbis = 118;
        // 118 with 18 % tax included is 100 net; two units make 200.00, less 10 % is 180.00, plus
        // 32.40 of tax is 212.40. The line's gravado and the conditions on customer and location
        // are not set, so their defaults must let the tax apply.
        cotizacion::CalcularLinea(
            l, {.tasaItbis = 18, .preciosIncluyen = true, .porcientoDescuento = 10});
        q.lineas = {l};
        q.totales = cotizacion::SumarTotales(q.lineas);
        ASSERT_TRUE(cotizacion::GrabarCotizacion(c(), q));
        // Heading and footer are set after the quotation was saved, so the report has to take them
        // from the document type and not from the saved quotation.
        ejecutar("update tipos_documentos set tdo_descripcion = 'COTIZACION', "
                 "tdo_msg_pie_pagina = 'VALIDA POR 15 DIAS' where tdo_codigo = 'CT'");
    }
};
QUIMBO_EN_MOTORES(ImpresionCotizaciones);

// The plain layout prints the quotation as saved; without prices its amounts are left out.
TEST_P(ImpresionCotizaciones, PlainLayoutWithAndWithoutPrices)
{
    const QList<db::Row> filas = cotizacion::LeerCotizacionReporte(c(), "CT", 11);
    ASSERT_EQ(filas.size(), 1);
    OpcionesImpresionCotizacion o;
    o.moneda = "RD";
    // The quotation has no second seller; this one reaches the report through the options alone.
    o.referidoCodigo = "V2";
    o.referidoNombre = "ROSA";
    auto r = CrearReporteCotizacion(filas, o);
    ASSERT_NE(r, nullptr);
    QStringList t = textosPdf(*r);
    // contains() compares whole texts, so "CO CONTADO" must be printed as one piece, code and name
    // together.
    for (const char* x : {"COTIZACION", "ANA", "11", "02/03/2026", "V1 PEDRO", "V2 ROSA",
                          "CO CONTADO", "CLAVO DE ACERO GALVANIZADO DE TRES", "PULGADAS",
                          "10.00% Descuento RD$", "Monto Cotizado RD$", "Total Neto RD$",
                          "Impuesto RD$", "212.40", "VALIDA POR 15 DIAS", "Revisado Por"})
        EXPECT_TRUE(t.contains(x)) << x;

    o.imprimirPrecio = false;
    t = textosPdf(*CrearReporteCotizacion(filas, o));
    EXPECT_FALSE(t.contains("Precio"));
    EXPECT_FALSE(t.contains("Importe"));
    EXPECT_FALSE(t.contains("Total Neto RD$"));
    EXPECT_FALSE(t.contains("212.40"));
    // The subtotal, 200.00 less the discount of 20.00, is still printed without prices, unlike the
    // total with tax.
    EXPECT_TRUE(t.contains("SubTotal RD$"));
    EXPECT_TRUE(t.contains("180.00"));
    EXPECT_TRUE(t.contains("100.00"));  // the line's net price stays
}

// The grouped layout follows the invoicing parameters for the discount and the tax.
TEST_P(ImpresionCotizaciones, GroupedLayoutFollowsTheParameters)
{
    OpcionesImpresionCotizacion o;
    o.agrupado = true;
    o.moneda = "RD";
    ejecutar("update parametros_fac set par_descuento_cotizacion = 'N', "
             "par_itbis_cotizacion = 'N'");
    // The rows are read again after the parameters change, here and below, so nothing read under
    // the former values is printed.
    QStringList t =
        textosPdf(*CrearReporteCotizacion(cotizacion::LeerCotizacionReporte(c(), "CT", 11), o));
    EXPECT_FALSE(t.contains("10.00% Descuento RD$"));
    EXPECT_FALSE(t.contains("Impuesto RD$"));
    EXPECT_TRUE(t.contains(" Total Neto RD$") || t.contains("Total Neto RD$"));
    // Leaving out the discount and tax rows does not change the total, which still includes both.
    EXPECT_TRUE(t.contains("212.40"));
    ejecutar("update parametros_fac set par_descuento_cotizacion = 'S', "
             "par_itbis_cotizacion = 'S'");
    t = textosPdf(*CrearReporteCotizacion(cotizacion::LeerCotizacionReporte(c(), "CT", 11), o));
    EXPECT_TRUE(t.contains("10.00% Descuento RD$"));
    EXPECT_TRUE(t.contains("Impuesto RD$"));
    EXPECT_TRUE(t.contains("Subtotal RD$"));
    EXPECT_TRUE(t.contains("200.00"));  // the line before tax
}

// "Imprimir" reads the saved quotation; a number never saved prints nothing.
TEST_P(ImpresionCotizaciones, PrintButtonPrintsTheSavedQuotation)
{
    // The display function is shared by the whole class, so it is kept here and put back at the
    // end; the replacement refers to the local impreso and must not remain after this test.
    auto guardado = TFFacProCotizaciones::mostrarReporte();
    QStringList impreso;
    TFFacProCotizaciones::mostrarReporte() = [&impreso](report::Report& r, QWidget*) {
        impreso = textosPdf(r);
    };
    {
        TFFacProCotizaciones p;
        p.editTdo_codigo->setText("CT");
        p.editcot_codigo->setText("12");
        // Number 12 was not saved. The handler stops with an error, which guarded() reports as
        // false, and the display function is not reached.
        EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));
        EXPECT_EQ((*mensajes)->last(), cotizacion::kTransaccionNoEncontrada);
        EXPECT_TRUE(impreso.isEmpty());
        p.editcot_codigo->setText("11");
        // Customer and lines are not typed in the form, so the ANA found in the print comes from
        // the database.
        p.editmon_codigo->setText("RD");
        p.cbPrecio->setChecked(false);
        ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
        EXPECT_TRUE(impreso.contains("ANA"));
        EXPECT_FALSE(impreso.contains("212.40"));
        // Ticked again, the next print shows the prices again.
        p.cbPrecio->setChecked(true);
        ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
        EXPECT_TRUE(impreso.contains("212.40"));
    }
    TFFacProCotizaciones::mostrarReporte() = guardado;
}

}  // namespace

namespace {

// The listing of quotations: every state, totals of the lines, the lines only when detailed.
TEST_P(ImpresionCotizaciones, ListingSummaryOrDetailed)
{
    // State R, to show that the listing does not leave out rejected quotations.
    ejecutar("update cotizaciones set cot_estado = 'R'");
    TFRepCotizaciones p;
    QStringList impreso;
    p.presentar = [&impreso](report::Report& r) { impreso = textosPdf(r); };
    EXPECT_EQ(p.editloc_codigo->text(), "01");
    // C2 exists but has no quotation, so the form gives the message and presents no report.
    p.editclt_codigo->setText("C2");
    ui::guarded([&] { p.btnImprimirClick(); });
    EXPECT_EQ((*mensajes)->last(), reportesventas::kSinRegistros);
    EXPECT_TRUE(impreso.isEmpty());
    p.editclt_codigo->setText("C1");
    ui::guarded([&] { p.btnImprimirClick(); });
    for (const char* x : {"Relacion de Cotizaciones", "COTIZACION", "ANA", "212.40", "Total General"})
        EXPECT_TRUE(impreso.contains(x)) << x;
    // The summary leaves out the article; option 1 of rgTipo brings in the lines with their
    // article, description and quantity.
    EXPECT_FALSE(impreso.contains("A1"));
    p.setOpcion("rgTipo", 1);
    ui::guarded([&] { p.btnImprimirClick(); });
    EXPECT_TRUE(impreso.contains("A1"));
    EXPECT_TRUE(impreso.contains("CLAVO"));
    EXPECT_TRUE(impreso.contains("Cantidad"));
    // The quotation belongs to seller V1. Here the message is what counts, because impreso still
    // holds the texts of the former print.
    p.editven_codigod->setText("V2");
    ui::guarded([&] { p.btnImprimirClick(); });
    EXPECT_EQ((*mensajes)->last(), reportesventas::kSinRegistros);
}

}  // namespace
