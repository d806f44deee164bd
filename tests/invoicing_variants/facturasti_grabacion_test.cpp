#include <gtest/gtest.h>

#include <QLineEdit>

#include "../invoicing/factura_prueba.h"
#include "core/context/globals.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/posteofactura.h"
#include "invoicing/screens/uprofacturasdesglose.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "receivables/contablerecibo.h"

namespace {

class GrabacionFacturaTI : public prueba::FacturaBase {
  protected:
    void TearDown() override
    {
        gb_ind_tres_d = false;
        FacturaBase::TearDown();
    }
    // A financed invoice whose prices carry 3 % per instalment over 8 instalments and 2 grace
    // months; 400 of it before interest.
    factura::Factura financiada()
    {
        factura::Factura f = facturaContado();
        f.clave.tdo_codigo = "FP";
        f.lineas[0].dfa_precio_sin_interes = 100;
        f.lineas[0].dfa_proporcion_inicial = 12.5;
        f.lineas[0].dfa_porciento_itbis = 16;
        f.lineas[1].dfa_precio_sin_interes = 200;
        f.lineas[1].dfa_porciento_itbis = 18;
        e.gb_interes_en_precio = true;
        e.gr_fac_porciento_financiamiento = 3;
        e.gr_terminos_inicial = 72;
        e.gi_terminos_cuotas = 8;
        e.gr_fac_inicial = 72;
        e.gs_fpa_codigo_inicial = "EF";
        e.gr_fac_restante = 400;
        e.gi_fac_cuotas = 8;
        e.gi_fac_gracia = 2;
        e.gr_fac_monto_cuotas = 40;
        return f;
    }
    // Saves a financed invoice (FP) of the one line l, the header carrying its amounts, the
    // prices 1.5 % a month: the initial paid cash, the rest in cuotas (and gracia months).
    factura::Factura grabarFinanciada(const factura::Linea& l, double inicial, double restante,
                                      int cuotas, int gracia = 0)
    {
        factura::Factura f = facturaContado();
        f.clave.tdo_codigo = "FP";
        f.lineas = {l};
        factura::Encabezado& h = f.encabezado;
        h.fac_bruto = l.dfa_bruto;
        h.fac_descuento = l.dfa_descuento;
        h.fac_subtotal = l.dfa_subtotal;
        h.fac_impuesto = l.dfa_impuesto;
        h.fac_neto = l.dfa_neto;
        e = estado();
        e.gb_interes_en_precio = true;
        e.gr_fac_porciento_financiamiento = 1.5;
        e.gr_fac_inicial = inicial;
        e.gs_fpa_codigo_inicial = "EF";
        e.gr_fac_restante = restante;
        e.gi_fac_cuotas = cuotas;
        e.gi_fac_gracia = gracia;
        GrabacionFactura g;
        EXPECT_TRUE(GrabarFactura(c(), f, e, g)) << (*mensajes)->texts().join("\n").toStdString();
        return f;
    }
};
QUIMBO_EN_MOTORES(GrabacionFacturaTI);

// The lines keep their price before interest, share of the initial and tax rate; the plan keeps
// the interest, the grace months and each instalment split into capital and interest.
TEST_P(GrabacionFacturaTI, KeepsThePricesBeforeInterestAndSplitsTheInstalment)
{
    factura::Factura f = financiada();
    GrabacionFactura g;
    ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(filas("facturas_detalle", "dfa_item",
                    {"dfa_precio_itbis", "dfa_precio_sin_interes", "dfa_proporcion_inicial",
                     "dfa_porciento_itbis"}),
              QStringList({"1:120:100:12.5:16", "2:200:200:0:18"}));
    db::Query p(c(), "select * from facturas_desglose where tdo_codigo = 'FP'");
    p.open();
    ASSERT_FALSE(p.isEmpty());
    EXPECT_EQ(p.integer("fac_gracia"), 2);
    EXPECT_DOUBLE_EQ(p.dbl("fac_porciento_financiamiento"), 3);
    // The first line's interest, 2 × (120 − 100) less its 10 % off, is 36.00: 3.60 of each of
    // the 10 instalments; the rest of 40 is capital.
    EXPECT_NEAR(p.dbl("fac_monto_capital"), 36.4, 1e-9);
    EXPECT_NEAR(p.dbl("fac_monto_interes"), 3.6, 1e-9);

    // The invoice screen without disclosed interest keeps its single price.
    factura::Factura b = facturaContado();
    EstadoFactura base = estado();
    ASSERT_TRUE(GrabarFactura(c(), b, base, g));
    EXPECT_EQ(filas("facturas_detalle", "dfa_item", {"dfa_precio_sin_interes"}, "tdo_codigo = 'FC'"),
              QStringList({"1:120", "2:200"}));
}

// The interest of the instalments is the lines' interest less their discount, spread in
// proportion to the instalments in cents (each one's the share of its running total, so the last
// takes the rest) and never more than an instalment; posted, the instalments carry the lines'
// interest exactly and (without tax) repay the lines' capital exactly. The plan row keeps the
// first instalment's parts.
TEST_P(GrabacionFacturaTI, InstalmentSplitTakesTheDiscountAndTheLastTheRest)
{
    ejecutar("update parametros_cxc set par_cob_codigo = 'CO'");
    ejecutar("insert into condiciones_pago (cia_codigo, cpa_codigo, cpa_dias) select '01', 'CO', 30"
             " where not exists (select 1 from condiciones_pago where cia_codigo = '01'"
             " and cpa_codigo = 'CO')");
    struct Caso {
        const char* nombre;
        double cantidad, sinInteres, conInteres, descuento, inicial;
        int cuotas, gracia;
        double neto, restante;
        double capital, interes, ultima;
        QStringList partes;  // "capital/interest" of each instalment, worked by hand
    };
    const QString a = "16.38/2.95", b = "16.39/2.94";
    const QString x = "58.33/21.67", y = "58.34/21.66";
    const Caso casos[] = {
        // 3 × 87.35 at 1.5 % × 12 is 103.07; 25 % off: 231.91 net, 196.54 of capital and 35.37
        // of interest over 11 instalments of 19.33 and one of 19.28: 35.37 × 19.33k / 231.91
        // rounded, each the step from the one before.
        {"discounted line", 3, 87.35, 103.07, 25, 0, 12, 0, 231.91, 231.91, 16.38, 2.95, 19.28,
         {a, a, b, a, a, a, a, a, b, a, a, "16.34/2.94"}},
        // 900.00 before interest, 200.00 initial, 10 instalments and 2 grace months of 80.00:
        // 260.00 of interest, 21.666... each.
        {"initial and grace months", 1, 900, 1160, 0, 200, 10, 2, 1160, 960, 58.33, 21.67, 80,
         {x, y, x, x, y, x, x, y, x, x, y, x}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        factura::Linea l = facturaContado().lineas[1];
        l.dfa_cantidad = k.cantidad;
        l.dfa_precio = l.dfa_precio_itbis = k.conInteres;
        l.dfa_precio_sin_interes = k.sinInteres;
        l.dfa_pdescuento = k.descuento;
        l.dfa_bruto = num::redondearMonto(k.cantidad * k.conInteres);
        l.dfa_descuento = l.dfa_bruto - k.neto;
        l.dfa_subtotal = k.neto;
        l.dfa_impuesto = 0;
        l.dfa_neto = k.neto;
        l.art_despacho_conduce = "N";
        const factura::Factura f = grabarFinanciada(l, k.inicial, k.restante, k.cuotas, k.gracia);
        if (HasFailure()) return;
        const QString donde = "tdo_codigo = 'FP' and fac_codigo = " + QString::number(f.clave.fac_codigo);
        db::Query p(c(), "select * from facturas_desglose where " + donde);
        p.open();
        EXPECT_DOUBLE_EQ(p.dbl("fac_monto_capital"), k.capital);
        EXPECT_DOUBLE_EQ(p.dbl("fac_monto_interes"), k.interes);

        ActualizarFactura(c(), "FP", f.clave.fac_codigo);
        db::Query q(c(), "select cxc_monto_original, cxc_capital, cxc_interes from transacciones_cxc"
                         " where " + QString(donde).replace("fac_codigo", "cxc_codigo") +
                             " and cxc_item > 0 order by cxc_item");
        q.open();
        QStringList partes;
        qint64 capital = 0;
        double ultima = 0;
        for (const db::Row& r : q.rows()) {
            if (r.dbl("cxc_capital") == 0 && r.dbl("cxc_interes") == 0) continue;
            partes << QString("%1/%2").arg(r.dbl("cxc_capital"), 0, 'f', 2).arg(r.dbl("cxc_interes"), 0, 'f', 2);
            capital += std::llround(r.dbl("cxc_capital") * 100);
            ultima = r.dbl("cxc_monto_original");
        }
        EXPECT_EQ(partes, k.partes);
        EXPECT_DOUBLE_EQ(ultima, k.ultima);
        EXPECT_EQ(capital, std::llround((num::redondearMonto(k.cantidad * k.sinInteres * (1 - k.descuento / 100)) -
                                         k.inicial) * 100));
    }
}

// One taxed line, 3 × 87.355 before interest at 1.5 % × 12 (103.08), 7.5 % off, 18 % ITBIS: net
// 337.54, of which 43.64 is the lines' interest and 51.49 their tax. The instalments carry that
// interest and no more, spread like the instalments, never more than what they finance; the tax
// stays in capital; capital and interest of each instalment lie between 0 and the instalment. A
// receipt of one instalment books its interest part as the instalment says.
TEST_P(GrabacionFacturaTI, InstalmentsCarryTheLinesInterestAndNoTax)
{
    ejecutar("update parametros_cxc set par_cob_codigo = 'CO'");
    ejecutar("insert into condiciones_pago (cia_codigo, cpa_codigo, cpa_dias) select '01', 'CO', 30"
             " where not exists (select 1 from condiciones_pago where cia_codigo = '01'"
             " and cpa_codigo = 'CO')");
    struct Caso {
        const char* nombre;
        double inicial;
        double cuota, interes, ultima;  // the regular instalment, the first one's interest, the last
        QStringList intereses;          // each instalment's interest, worked by hand
        double interesTotal;
    };
    const QString i13 = "3.13", i64 = "3.64", i63 = "3.63";
    const Caso casos[] = {
        // 37.54 financed in 12 × 3.13 (the last 3.11): less than the lines' interest, so all
        // of it is interest.
        {"initial of 300.00", 300, 3.13, 3.13, 3.11, {i13, i13, i13, i13, i13, i13, i13, i13, i13, i13, i13, "3.11"}, 37.54},
        // 237.17 financed in 12 × 19.76 (the last 19.81): 43.64 of interest, 3.6366... a month,
        // each the step of 43.64 × 19.76k / 237.17 to the cent.
        {"initial of 100.37", 100.37, 19.76, 3.64, 19.81, {i64, i63, i64, i63, i64, i64, i63, i64, i63, i64, i63, "3.65"}, 43.64},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        factura::Linea l = facturaContado().lineas[1];
        l.dfa_cantidad = 3;
        l.dfa_precio_itbis = 103.08;
        l.dfa_precio_sin_interes = 87.355;
        l.dfa_pdescuento = 7.5;
        l.dfa_porciento_itbis = 18;
        l.dfa_bruto = 309.24;
        l.dfa_descuento = 23.19;
        l.dfa_subtotal = 286.05;
        l.dfa_impuesto = 51.49;
        l.dfa_neto = 337.54;
        l.art_despacho_conduce = "N";
        const factura::Factura f =
            grabarFinanciada(l, k.inicial, num::redondearMonto(337.54 - k.inicial), 12);
        if (HasFailure()) return;
        const QString donde = "tdo_codigo = 'FP' and fac_codigo = " + QString::number(f.clave.fac_codigo);
        db::Query p(c(), "select * from facturas_desglose where " + donde);
        p.open();
        EXPECT_DOUBLE_EQ(p.dbl("fac_monto_cuotas"), k.cuota);
        EXPECT_DOUBLE_EQ(p.dbl("fac_monto_interes"), k.interes);
        EXPECT_DOUBLE_EQ(p.dbl("fac_monto_capital"), num::redondearMonto(k.cuota - k.interes));

        ActualizarFactura(c(), "FP", f.clave.fac_codigo);
        db::Query q(c(), "select cxc_monto_original, cxc_capital, cxc_interes from transacciones_cxc"
                         " where " + QString(donde).replace("fac_codigo", "cxc_codigo") +
                             " and pag_codigo <> 'INI' order by cxc_item");
        q.open();
        ASSERT_EQ(q.rows().size(), 12);
        qint64 interes = 0, financiado = 0;
        QStringList intereses;
        for (int i = 0; i < 12; ++i) {
            const db::Row& r = q.rows().at(i);
            const bool ultima = i == 11;
            EXPECT_DOUBLE_EQ(r.dbl("cxc_monto_original"), ultima ? k.ultima : k.cuota) << i;
            intereses << QString::number(r.dbl("cxc_interes"), 'f', 2);
            EXPECT_GE(r.dbl("cxc_capital"), 0) << i;
            EXPECT_GE(r.dbl("cxc_interes"), 0) << i;
            EXPECT_EQ(std::llround((r.dbl("cxc_capital") + r.dbl("cxc_interes")) * 100),
                      std::llround(r.dbl("cxc_monto_original") * 100)) << i;
            interes += std::llround(r.dbl("cxc_interes") * 100);
            financiado += std::llround(r.dbl("cxc_monto_original") * 100);
        }
        EXPECT_EQ(intereses, k.intereses);
        EXPECT_EQ(interes, std::llround(k.interesTotal * 100));
        EXPECT_EQ(financiado, std::llround((337.54 - k.inicial) * 100));
        // The sale booked its interest with its income: a receipt paying the first instalment
        // moves none of it out of unearned interest, where it never was.
        EXPECT_DOUBLE_EQ(InteresRecibo(c(), "FP", f.clave.fac_codigo, k.cuota), 0);
    }
}

// With the receivables carried outside, the plan must spread the net plus the simple interest of
// its financed part; otherwise the net alone.
TEST_P(GrabacionFacturaTI, PlanAgainstTheNetWithInterestWhenReceivablesAreOutside)
{
    struct Caso {
        const char* nombre;
        bool tresD;
        double restante;
        bool graba;
    };
    // 472 net, 72 initial: 72 + 400 × (1 + 8 × 3 %) = 568.
    const Caso casos[] = {
        {"outside, plan of the net", true, 400, false},
        {"outside, plan with interest", true, 496, true},
        {"inside, plan of the net", false, 400, true},
        {"inside, plan with interest", false, 496, false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        gb_ind_tres_d = k.tresD;
        factura::Factura f = financiada();
        e.gr_fac_restante = k.restante;
        GrabacionFactura g;
        (*mensajes)->clear();
        EXPECT_EQ(GrabarFactura(c(), f, e, g), k.graba);
        if (!k.graba) {
            EXPECT_TRUE((*mensajes)->contains("STOP!!! Hay diferencia entre el desglose y el total de la factura."));
            EXPECT_EQ(contar("facturas", "tdo_codigo = 'FP'"), 0) << "a refused save writes nothing";
        }
        ejecutar("delete from facturas_desglose");
        ejecutar("delete from facturas_detalle where tdo_codigo = 'FP'");
        ejecutar("delete from facturas where tdo_codigo = 'FP'");
    }
}

// The plan dialog of the screen that discloses interest counts the grace months among the
// instalments that share the remainder.
TEST_P(GrabacionFacturaTI, PlanDialogWithGraceMonths)
{
    EntradaPlanFinanciamiento in;
    in.neto = 1000;
    in.fechaFactura = QDate(2026, 3, 2);
    in.diasCondicion = 30;
    in.cuotasSolicitud = 10;
    in.gracia = true;
    factura::PlanFinanciamiento aceptado;
    TFProFacturasDesglose d(in, [&](const factura::PlanFinanciamiento& p) { aceptado = p; });
    EXPECT_EQ(d.windowTitle(), "Desglose de Facturas TI");
    ASSERT_NE(d.editgracia, nullptr);
    EXPECT_FALSE(d.editgracia->isEnabled()) << "only dealers give grace months";
    EXPECT_EQ(d.editfac_cuotas->text(), "10");
    EXPECT_EQ(d.editgracia->text(), "0");
    d.editgracia->setText("2");
    d.editgraciaExit();
    ASSERT_EQ(d.sgDesglose->rowCount(), 12);
    EXPECT_EQ(d.sgDesglose->cells(1, 0), "83.33");
    const factura::PlanFinanciamiento p = d.plan();
    EXPECT_EQ(p.fac_gracia, 2);
    EXPECT_DOUBLE_EQ(p.fac_monto_cuotas, 83.33);  // the last instalment takes what is left
    EXPECT_EQ(d.sgDesglose->cells(1, 11), "83.37");

    EntradaPlanFinanciamiento sin = in;
    sin.gracia = false;
    TFProFacturasDesglose b(sin, {});
    EXPECT_EQ(b.editgracia, nullptr);
    EXPECT_EQ(b.windowTitle(), "Desglose de Facturas");
}

}  // namespace
