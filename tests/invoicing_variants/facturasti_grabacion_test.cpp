#include <gtest/gtest.h>

#include <QLineEdit>

#include "../invoicing/factura_prueba.h"
#include "core/globals.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/uprofacturasdesglose.h"
#include "platform/db/query.h"
#include "platform/ui/stringgrid.h"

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
    // (400 before interest - 72 initial) over 10 instalments, the rest of 40 is interest.
    EXPECT_NEAR(p.dbl("fac_monto_capital"), 32.8, 1e-9);
    EXPECT_NEAR(p.dbl("fac_monto_interes"), 7.2, 1e-9);

    // The invoice screen without disclosed interest keeps its single price.
    factura::Factura b = facturaContado();
    EstadoFactura base = estado();
    ASSERT_TRUE(GrabarFactura(c(), b, base, g));
    EXPECT_EQ(filas("facturas_detalle", "dfa_item", {"dfa_precio_sin_interes"}, "tdo_codigo = 'FC'"),
              QStringList({"1:120", "2:200"}));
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
