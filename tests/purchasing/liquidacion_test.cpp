/*
 * Exercises the costing, saving, posting and printing of a goods liquidation in two formats whose
 * arithmetic differs. The plain TEST cases pass header amounts and a line straight to the
 * calculation functions and compare the resulting figures. The TEST_P cases build an already
 * calculated liquidation in a database fixture, save it through GrabarLiquidacion and read the
 * tables back. The fixture starts from the same base amounts as the first format's costing cases,
 * so a stored 1,407.00 per unit or 69,600.00 in total can be traced back to them. Lines must be
 * calculated before the header totals, because the totals add up each line's totalFob. Company,
 * location and user come from globals that SetUp fills in.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/context/globals.h"
#include "platform/db/query.h"
#include "purchasing/reports/liquidacion_impresion.h"
#include "purchasing/liquidacion_posteo.h"
#include "purchasing/liquidacion_reglas.h"
#include "platform/report/report.h"
#include <QFileInfo>
#include <QTemporaryDir>
#include "support/datos.h"
#include "support/fixture.h"

namespace {

using liqimp::CalcularCantidadLiquidacion;
using liqimp::CalcularLineaLiquidacion;
using liqimp::CalcularLineaLiquidacion2;
using liqimp::CalcularTotalesLiquidacion;
using liqimp::CalcularTotalesLiquidacion2;
using liqimp::CeldaLiquidacion;
using liqimp::GrabarLiquidacion;
using liqimp::kLiqCancelada;
using liqimp::kLiqCanceladaFormato2;
using liqimp::kLiqCondicionNoEncontrada;
using liqimp::kLiqFaltaAlmacen;
using liqimp::kLiqFaltaFactura;
using liqimp::kLiqFaltaSuplidor;
using liqimp::kLiqFaltaTipo;
using liqimp::kLiqNoEsEntrada;
using liqimp::kLiqNoPermiteRecepciones;
using liqimp::LeerLiquidacion;
using liqimp::LineaLiquidacion;
using liqimp::MontosLiquidacion;
using liqimp::RecalcularLiquidacion2;
using liqimp::ResultadoLineaLiq;
using liqimp::TotalesLiquidacion;

// FOB 1,000.00 at 58.00 with RD$ 5,800.00 of other expenses; a line of 10 units at FOB 20.0000
// with a unit tax of 15.00.
MontosLiquidacion montosBase()
{
    // Several tests and the fixture depend on these amounts, so changing one moves expected
    // figures throughout the first-format cases.
    MontosLiquidacion m;
    m.fob = 1000;
    m.tasa = 58;
    m.otrosGastos = 5800;
    return m;
}
LineaLiquidacion lineaLiquidacionBase()
{
    LineaLiquidacion l;
    l.art_codigo = "A1";
    l.cantidad = 10;
    l.costoFob = 20;
    l.impuestoUnitario = 15;
    return l;
}

// The line's factor is its FOB value over the header FOB, 20 × 10 / 1,000 = 0.2. Freight, other
// cost and expenses are multiplied by it and divided by the quantity, so those fields hold amounts
// per unit, while totalFob holds the whole line's 200.
TEST(LiquidacionCosto, EachLineTakesItsShareOfTheShipment)
{
    // One row per scenario: preparar alters the base amounts, celda says which grid cell was just
    // left, and the doubles are the expected figures, with factor being the value returned through
    // the output pointer.
    struct Caso {
        const char* nombre;
        std::function<void(MontosLiquidacion&, LineaLiquidacion&)> preparar;
        CeldaLiquidacion celda;
        ResultadoLineaLiq resultado;
        double factor, totalFob, flete, otroCosto, gastos, costoCf, subtotal, total, unitario;
    };
    const auto fob = CeldaLiquidacion::Fob;
    const auto imp = CeldaLiquidacion::ImpuestoUnitario;
    const auto ok = ResultadoLineaLiq::Calculada;
    // Where a row changes only one amount, compare it with its neighbours. US$ 50 of other cost
    // adds 50 × 0.2 / 10 = 1 per unit, which enters the subtotal, (20 + 1) × 58 = 1,218, but not
    // costoCf, which stays at 20.
    for (const Caso& k : {
             // Freight is 100 × 0.2 / 10 = 2 and expenses are 5,800 × 0.2 / 10 = 116. Then costoCf
             // = 20 + 2 = 22, the subtotal is 22 × 58 = 1,276, and adding 116 and the unit tax of
             // 15 gives 1,407.
             Caso{"flete 100", [](auto& m, auto&) { m.flete = 100; }, fob, ok, 0.2, 200, 2, 0,
                  116, 22, 1276, 1407, 1407},
             // Without freight the expenses still reach the line.
             Caso{"sin flete", [](auto&, auto&) {}, fob, ok, 0.2, 200, 0, 0, 116, 20, 1160, 1291,
                  1291},
             Caso{"otros US$", [](auto& m, auto&) { m.otroCosto = 50; }, imp, ok, 0.2, 200, 0, 1,
                  116, 20, 1218, 1349, 1349},
             // By dimension: the factor is the share, the freight per unit whatever the quantity.
             Caso{"dimension", [](auto& m, auto& l) {
                      // A factorDimension above zero replaces the FOB share and nothing is divided
                      // by the 10 units: freight 100 × 0.5 = 50, expenses 5,800 × 0.5 = 2,900. The
                      // total is (20 + 50) × 58 + 2,900 + 15 = 6,975, and totalFob carries the
                      // factor itself.
                      m.flete = 100;
                      l.factorDimension = 0.5;
                  },
                  fob, ok, 0.5, 0.5, 50, 0, 2900, 70, 4060, 6975, 6975},
             // Base "P": the freight is the conversion quantity × factor, in RD$ after the rate.
             Caso{"dimension base P", [](auto& m, auto& l) {
                      // The header freight of 100 plays no part in the amount here: 12 × 0.5 = 6
                      // is added after the exchange rate, 20 × 58 + 6 = 1,166, and costoCf stays
                      // at 20. The total of 4,081 is then divided by the 12 conversion units,
                      // giving 340.08, not by the quantity of 10.
                      m.flete = 100;
                      l.factorDimension = 0.5;
                      l.baseFlete = "P";
                      l.cantidadConversion = 12;
                  },
                  fob, ok, 0.5, 0.5, 6, 0, 2900, 20, 1166, 4081, 340.08},
             // A header FOB of 0 shares nothing out and divides by nothing.
             Caso{"FOB 0", [](auto& m, auto&) { m.fob = 0; }, imp, ok, 0, 200, 0, 0, 0, 20, 1160,
                  1175, 1175},
             Caso{"cantidad 0 al salir del impuesto", [](auto&, auto& l) { l.cantidad = 0; }, imp,
                  ResultadoLineaLiq::SinCantidad, 0, 0, 0, 0, 0, 0, 0, 0, 0},
             Caso{"costo FOB 0", [](auto&, auto& l) { l.costoFob = 0; }, fob,
                  ResultadoLineaLiq::SinCostoFob, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         }) {
        SCOPED_TRACE(k.nombre);
        // Fresh copies for each row keep one scenario's changes from leaking into the next.
        MontosLiquidacion m = montosBase();
        LineaLiquidacion l = lineaLiquidacionBase();
        k.preparar(m, l);
        // Starting at -1 shows that the factor is written even when the line is refused: the
        // SinCantidad and SinCostoFob rows expect 0, not the starting value.
        double f = -1;
        EXPECT_EQ(CalcularLineaLiquidacion(l, m, k.celda, &f), k.resultado);
        // With a header FOB of 0 the factor is 0, so no expenses arrive and the line costs 20 × 58
        // + 15 = 1,175, yet it still counts as calculated.
        EXPECT_NEAR(f, k.factor, 1e-12);
        EXPECT_NEAR(l.totalFob, k.totalFob, 1e-9);
        EXPECT_NEAR(l.costoFlete, k.flete, 1e-9);
        EXPECT_NEAR(l.otroCosto, k.otroCosto, 1e-9);
        EXPECT_NEAR(l.otrosGastos, k.gastos, 1e-9);
        EXPECT_NEAR(l.costoCf, k.costoCf, 1e-9);
        EXPECT_NEAR(l.subtotal, k.subtotal, 1e-9);
        EXPECT_NEAR(l.total, k.total, 1e-9);
        EXPECT_NEAR(l.costoUnitario, k.unitario, 1e-9);
    }
}

// Prices are a markup on the unit cost. margenPm drives otroPrecio and margenDetalle drives
// precio, each independently of the other.
TEST(LiquidacionCosto, PricesFollowMarginsAboveZeroAndFiguresOnlyFromTheFobCell)
{
    MontosLiquidacion m = montosBase();
    m.flete = 100;
    m.margenPm = 30;
    m.margenDetalle = 50;
    // The customs charges are part of the expenses shared out: 4,800 + 1,000 keeps 5,800.
    m.otrosGastos = 4800;
    m.gastosAduana = 1000;
    LineaLiquidacion l = lineaLiquidacionBase();
    ASSERT_EQ(CalcularLineaLiquidacion(l, m, CeldaLiquidacion::Fob), ResultadoLineaLiq::Calculada);
    // Both prices start from the unit cost of 1,407.00: 1.30 × 1,407 = 1,829.10 and 1.50 × 1,407 =
    // 2,110.50.
    EXPECT_NEAR(l.otroPrecio, 1829.10, 1e-9);
    EXPECT_NEAR(l.precio, 2110.50, 1e-9);
    EXPECT_NEAR(l.gastosAduana, 1.41, 1e-9);  // 1,407.00 / 1,000.00
    EXPECT_NEAR(l.totalUs, 22, 1e-9);

    // A margin of 0 keeps a typed price; the unit-tax cell leaves the figures alone.
    m.margenDetalle = 0;
    // 7 and 999 are marker values that the calculation would not produce, so finding them
    // afterwards proves the fields were left untouched.
    l.gastosAduana = 7;
    l.precio = 999;
    l.impuestoUnitario = 20;
    // Raising the unit tax from 15 to 20 moves the unit cost from 1,407 to 1,412. otroPrecio
    // follows because its margin is still 30, while precio does not because its margin is now 0.
    ASSERT_EQ(CalcularLineaLiquidacion(l, m, CeldaLiquidacion::ImpuestoUnitario),
              ResultadoLineaLiq::Calculada);
    EXPECT_NEAR(l.precio, 999, 1e-9);
    EXPECT_NEAR(l.otroPrecio, 1835.60, 1e-9);  // 1.3 × 1,412.00
    EXPECT_NEAR(l.gastosAduana, 7, 1e-9);
    EXPECT_NEAR(l.impuestos, 200, 1e-9);  // the unit-tax cell sets the line's tax

    // The FOB price is kept with four decimals.
    l.costoFob = 2.34567;
    CalcularLineaLiquidacion(l, m, CeldaLiquidacion::Fob);
    EXPECT_NEAR(l.costoFob, 2.3457, 1e-12);
}

// Header figures come from the header amounts, except subtotalFob, which is the sum of the lines.
// The two need not agree: here the lines add up to 400 against a header FOB of 1,000.
TEST(LiquidacionCosto, HeaderTotalsAndFactors)
{
    struct Caso {
        const char* nombre;
        std::function<void(MontosLiquidacion&)> preparar;
        double subtotalFob, costoCf, totalUs, subtotal, total, factorFob, factorCf;
    };
    for (const Caso& k : {
             // costoCf is 1,000 + 100 = 1,100, the subtotal is 1,100 × 58 = 63,800 and the
             // expenses bring the total to 69,600. The factors divide that total by FOB and by
             // costoCf: 69,600 / 1,000 = 69.60 and 69,600 / 1,100 = 63.27.
             Caso{"flete 100", [](auto& m) { m.flete = 100; }, 400, 1100, 1100, 63800, 69600,
                  69.60, 63.27},
             // The customs taxes enter the total only.
             Caso{"impuestos", [](auto& m) {
                      m.flete = 100;
                      m.impuestos = 1000;
                  },
                  400, 1100, 1100, 63800, 70600, 70.60, 64.18},
             Caso{"FOB 0", [](auto& m) { m.fob = 0; }, 400, 0, 0, 0, 5800, 0, 0},
             Caso{"todos los gastos", [](auto& m) {
                      // The 10 of other cost is in US$ and goes through the rate, 1,010 × 58 =
                      // 58,580. The remaining charges are already in RD$ and add 5,800 + 1 + 2 + 3
                      // + 4 = 5,810. factorCf divides by costoCf, 1,000, and not by totalUs,
                      // 1,010, so both factors come out at 64.39.
                      m.otroCosto = 10;
                      m.gastoLey = 1;
                      m.gastosAduana = 2;
                      m.seguro = 3;
                      m.gastosFinancieros = 4;
                  },
                  400, 1000, 1010, 58580, 64390, 64.39, 64.39},
         }) {
        SCOPED_TRACE(k.nombre);
        MontosLiquidacion m = montosBase();
        k.preparar(m);
        LineaLiquidacion a = lineaLiquidacionBase();
        // Set by hand so that the totals are tested without relying on the line calculation.
        a.totalFob = 200;
        // The default-constructed third line stands for an empty grid row and must add nothing to
        // the 400.
        const TotalesLiquidacion t = CalcularTotalesLiquidacion(m, {a, a, LineaLiquidacion{}});
        EXPECT_NEAR(t.subtotalFob, k.subtotalFob, 1e-9);
        EXPECT_NEAR(t.costoCf, k.costoCf, 1e-9);
        EXPECT_NEAR(t.totalUs, k.totalUs, 1e-9);
        EXPECT_NEAR(t.subtotal, k.subtotal, 1e-9);
        EXPECT_NEAR(t.total, k.total, 1e-9);
        EXPECT_NEAR(t.factorFob, k.factorFob, 1e-9);
        EXPECT_NEAR(t.factorCf, k.factorCf, 1e-9);
    }
}

TEST(LiquidacionCosto, QuantityStepRoundsAndTaxesTheLine)
{
    LineaLiquidacion l;
    l.cantidad = 3.456;
    l.impuestoUnitario = 1.5;
    // The quantity is rounded before the tax is worked out: 3.46 × 1.5 = 5.19, whereas the
    // unrounded 3.456 would give 5.18.
    CalcularCantidadLiquidacion(l);
    EXPECT_NEAR(l.cantidad, 3.46, 1e-12);
    EXPECT_NEAR(l.impuestos, 5.19, 1e-12);
}

// Prepares one company, location, supplier and pair of articles, and gives the tests helpers to
// build a calculated liquidation and read back its lines and the document sequence.
class Liquidaciones : public prueba::BaseDatos {
protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_usr_codigo = "ADMIN";
        // The sequence starts at 4, so the first number drawn is 5. The tests below rely on that 5
        // and on 4 remaining after a failed save.
        prueba::tipoDocumento(c(), {.tdo = "LQ", .tipo = "CO", .secuencia = 4});
        prueba::suplidor(c(), "S1", "EXPORTADORA");
        prueba::articulo(c(), {.art = "A1", .descripcion = "CLAVO"});
        prueba::articulo(c(), {.art = "A2", .descripcion = "TORNILLO"});
        // Any existing row is removed first so that these three accounts are the only ones the
        // accounting lines can take: 1105 for goods, 1108 for ITBIS paid and 2102 for what the
        // supplier is owed.
        ejecutar("delete from parametros_con");
        ejecutar("insert into parametros_con (cia_codigo, cat_inventario, cat_itbis_pagado,"
                 " cat_cxp_internacionales) values ('01', '1105', '1108', '2102')");
    }
    void TearDown() override
    {
        gs_usr_codigo.clear();
        BaseDatos::TearDown();
    }
    // The last number issued for LQ at location 01. Comparing it before and after shows whether a
    // save drew a number.
    qint64 secuencia()
    {
        db::Query q(c());
        q.sql("select tdo_secuencia from secuencia_documentos_loc where cia_codigo = '01'")
            .sql("   and loc_codigo = '01' and tdo_codigo = 'LQ'")
            .open();
        return q.integer("tdo_secuencia");
    }
    // Passing 0 as the number asks GrabarLiquidacion to draw the next one and write it back into
    // the struct; any other value is kept as typed. An empty string in the article list makes a
    // blank row.
    static liqimp::Liquidacion liquidacion(qint64 numero, const QStringList& articulos)
    {
        liqimp::Liquidacion l;
        l.tdo_codigo = "LQ";
        l.numero = numero;
        l.fecha = QDate(2026, 3, 2);
        l.numeroFactura = "F-77";
        l.alm_codigo = "01";
        l.sup_codigo = "S1";
        l.montos = montosBase();
        l.montos.flete = 100;
        l.itbis = 1000;
        // The lines share the header's FOB of 1,000.00 (50 units at 20.0000 between them), so
        // each unit still lands at 1,407.00.
        const qsizetype conArticulo = articulos.size() - articulos.count(QString());
        for (const QString& art : articulos) {
            LineaLiquidacion x = lineaLiquidacionBase();
            x.art_codigo = art;
            // Two articles get 25 units each, so each line's share is 20 × 25 / 1,000 = 0.5 and
            // the expenses per unit are 5,800 × 0.5 / 25 = 116, the same as for a single line of
            // 50. The floor of 1 keeps a list of blank rows from dividing by zero.
            x.cantidad = 50.0 / double(std::max<qsizetype>(conArticulo, 1));
            x.sup_codigo = "S1";
            CalcularLineaLiquidacion(x, l.montos, CeldaLiquidacion::Fob);
            l.lineas << x;
        }
        // Must follow the loop, since subtotalFob is summed from the totalFob values just
        // calculated.
        l.totales = CalcularTotalesLiquidacion(l.montos, l.lineas);
        return l;
    }
    // Gives each stored line as "item:article", so one comparison checks the count, the numbering
    // and the articles together.
    QStringList lineas(qint64 numero)
    {
        QStringList out;
        for (const db::Row& r : LeerLiquidacion(c(), "LQ", numero))
            out << r.str("lid_item") + ":" + r.str("art_codigo").trimmed();
        return out;
    }
};
QUIMBO_EN_MOTORES(Liquidaciones);

TEST_P(Liquidaciones, SavedPendingRoundedAndRenumberedOnEverySave)
{
    liqimp::Liquidacion l = liquidacion(0, {"A1", "", "A2"});
    // Changed after the calculation on purpose: only the rounding of the stored price is under
    // test, and the figures already calculated are saved as they stand.
    l.lineas[0].costoFob = 2.3456;
    ASSERT_TRUE(GrabarLiquidacion(c(), l)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(l.numero, 5);
    EXPECT_EQ(contar("liquidacion", "liq_numero = 5 and liq_estado = 'P' and liq_total = 69600"
                                    " and liq_factor_cf = 63.27 and liq_datos_transporte = '  '"
                                    " and usr_codigo_add = 'ADMIN' and loc_codigo = '01'"),
              1);
    // The blank row in the middle closes the gap; the FOB price is stored with two decimals.
    EXPECT_EQ(lineas(5), (QStringList{"1:A1", "2:A2"}));
    EXPECT_EQ(contar("liquidacion_detalle", "lid_item = 1 and lid_costo_fob = 2.35"), 1);
    EXPECT_EQ(contar("liquidacion_detalle", "lid_item = 2 and lid_costo_unitario = 1407"
                                            " and lid_otros_gastos = 116 and tpi_codigo = '01'"),
              1);

    // Fewer lines delete the surplus, more insert them; the number stays (the header's FOB
    // typed again to match the lines').
    l.lineas = {l.lineas[2]};
    // One line of 25 units at 20 is worth 500. The three lines further down need 1,500 for the
    // same reason.
    l.montos.fob = 500;
    ASSERT_TRUE(GrabarLiquidacion(c(), l));
    EXPECT_EQ(lineas(5), (QStringList{"1:A2"}));
    l.lineas << l.lineas[0] << l.lineas[0];
    l.montos.fob = 1500;
    l.datosTransporte = "2 contenedores";
    ASSERT_TRUE(GrabarLiquidacion(c(), l));
    EXPECT_EQ(lineas(5), (QStringList{"1:A2", "2:A2", "3:A2"}));
    EXPECT_EQ(contar("liquidacion", "liq_datos_transporte = '2 CONTENEDORES'"
                                    " and usr_codigo_mod = 'ADMIN'"),
              1);
    // Three saves have used a single number, because the later two carried the 5 assigned by the
    // first.
    EXPECT_EQ(secuencia(), 5);

    // A typed number that does not exist is saved as it is and draws nothing.
    liqimp::Liquidacion otra = liquidacion(40, {"A1"});
    ASSERT_TRUE(GrabarLiquidacion(c(), otra));
    EXPECT_EQ(lineas(40), (QStringList{"1:A1"}));
    EXPECT_EQ(secuencia(), 5);
}

TEST_P(Liquidaciones, ANumberAlreadyTakenIsSkipped)
{
    // The sequence still stands at 4, so the next number would be 5, which this row already
    // occupies. The new liquidation uses A2 so that an overwrite of number 5 would show up in its
    // lines.
    prueba::liquidacionPendiente(c(), {.numero = 5});
    liqimp::Liquidacion l = liquidacion(0, {"A2"});
    ASSERT_TRUE(GrabarLiquidacion(c(), l));
    EXPECT_EQ(l.numero, 6);
    EXPECT_EQ(lineas(5), (QStringList{"1:A1"}));
}

// The accounting lines depend on the document type being marked 'E' and not on the liquidation
// itself: the same document is saved once without the mark and again with it.
TEST_P(Liquidaciones, AnEntryTypeWritesThreeBalancedAccountingLines)
{
    liqimp::Liquidacion l = liquidacion(0, {"A1"});
    ASSERT_TRUE(GrabarLiquidacion(c(), l));
    EXPECT_EQ(contar("transacciones_inv_contable"), 0);

    ejecutar("update tipos_documentos set tdo_ediario_banco = 'E' where tdo_codigo = 'LQ'");
    ASSERT_TRUE(GrabarLiquidacion(c(), l));
    db::Query q(c());
    q.sql("select * from transacciones_inv_contable where tdo_codigo = 'LQ' and tri_codigo = 5")
        .sql(" order by tdc_item")
        .open();
    const QList<db::Row> filas = q.rows();
    ASSERT_EQ(filas.size(), 3);
    const struct {
        QString cuenta;
        // Goods are debited at the total less ITBIS, 69,600 - 1,000 = 68,600. With the 1,000 of
        // ITBIS, the debits equal the 69,600 credited.
        double debito, credito;
    } esperadas[] = {{"1105", 68600, 0}, {"1108", 1000, 0}, {"2102", 0, 69600}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(filas[i].str("cat_codigo").trimmed(), esperadas[i].cuenta);
        EXPECT_NEAR(filas[i].dbl("tdc_debito"), esperadas[i].debito, 1e-9);
        EXPECT_NEAR(filas[i].dbl("tdc_credito"), esperadas[i].credito, 1e-9);
        EXPECT_EQ(filas[i].str("tdc_referencia").trimmed(), "LQ-5");
        EXPECT_EQ(filas[i].str("tdc_estado").trimmed(), "P");
    }
}

// Goods carried on different inventory accounts: A1's sub-line keeps its stock on 1301, A2's
// has no account of its own and falls on the company's 1105. 7 and 43 units landed alike share
// the 68,599.90 of goods (69,600.00 less 1,000.10 of ITBIS) as 9,603.99 and 58,995.91; posted,
// each article's stock is worth what its account was debited.
TEST_P(Liquidaciones, EachArticlesGoodsAreDebitedToTheAccountItsStockIsCarriedOn)
{
    // S2 is created without an inventory account and A2 is moved to it, which forces the fallback
    // to the company's account while A1 stays under S1.
    prueba::lineaSubLinea(c(), {.lin = "L1", .sbl = "S2"});
    ejecutar("update sublineas set cat_inventario = '1301' where sbl_codigo = 'S1'");
    ejecutar("update articulos set sbl_codigo = 'S2' where art_codigo = 'A2'");
    ejecutar("update tipos_documentos set tdo_ediario_banco = 'E' where tdo_codigo = 'LQ'");
    liqimp::Liquidacion l = liquidacion(0, {"A1", "A2"});
    l.itbis = 1000.10;
    l.lineas[0].cantidad = 7;
    l.lineas[1].cantidad = 43;
    // Changing the quantities makes the calculated figures stale, so both lines and then the
    // totals are worked out again before saving. 7 + 43 still makes 50 units, which keeps the
    // header total at 69,600.
    for (LineaLiquidacion& x : l.lineas) CalcularLineaLiquidacion(x, l.montos, CeldaLiquidacion::Fob);
    l.totales = CalcularTotalesLiquidacion(l.montos, l.lineas);
    ASSERT_TRUE(GrabarLiquidacion(c(), l)) << (*mensajes)->last().toStdString();
    db::Query q(c());
    q.sql("select cat_codigo, tdc_debito, tdc_credito from transacciones_inv_contable")
        .sql(" where tdo_codigo = 'LQ' and tri_codigo = :n order by tdc_item")
        .bind("n", l.numero)
        .open();
    // Hides the fixture's lineas() helper inside this test; the list holds "account debit/credit"
    // in item order.
    QStringList lineas;
    for (const db::Row& r : q.rows())
        lineas << r.str("cat_codigo").trimmed() + " " + QString::number(r.dbl("tdc_debito"), 'f', 2) +
                      "/" + QString::number(r.dbl("tdc_credito"), 'f', 2);
    EXPECT_EQ(lineas.join(", ").toStdString(),
              "1105 58995.91/0.00, 1301 9603.99/0.00, 1108 1000.10/0.00, 2102 0.00/69600.00");

    // Adds the company's inventory parameters only if there are none, so the test works whether or
    // not the fixture data already has the row.
    ejecutar("insert into parametros_inv (cia_codigo) select '01' where not exists"
             " (select 1 from parametros_inv where cia_codigo = '01')");
    ASSERT_EQ(liqimp::ActualizarLiquidacion(c(), "LQ", l.numero), Posteo::Actualizado);
    db::Query e(c());
    e.sql("select art_codigo, ara_existencia, ara_costo_promedio from articulos_almacen")
        .sql(" where alm_codigo = '01' order by art_codigo")
        .open();
    QStringList stock;
    // Quantity times average is rounded to cents before comparing, because 9,603.99 / 7 is not an
    // exact amount. The value expected is the amount debited, not 7 × 1,407 = 9,849 from the
    // line's unit cost.
    for (const db::Row& r : e.rows())
        stock << r.str("art_codigo").trimmed() + " " +
                     QString::number(std::llround(r.dbl("ara_existencia") * r.dbl("ara_costo_promedio") * 100) / 100.0, 'f', 2);
    EXPECT_EQ(stock.join(", ").toStdString(), "A1 9603.99, A2 58995.91") << "the stock at its average";
    db::Query h(c());
    h.sql("select tri_costo_bruto, tri_total_itbis, tri_costo_neto from transacciones_inv")
        .sql(" where tdo_codigo = 'LQ' and tri_codigo = :n")
        .bind("n", l.numero)
        .open();
    EXPECT_EQ(QString("%1 + %2 = %3")
                  .arg(h.dbl("tri_costo_bruto"), 0, 'f', 2)
                  .arg(h.dbl("tri_total_itbis"), 0, 'f', 2)
                  .arg(h.dbl("tri_costo_neto"), 0, 'f', 2)
                  .toStdString(),
              "68599.90 + 1000.10 = 69600.00")
        << "the entry: its goods, the ITBIS paid and what is owed";
}

// Each refusal must show its own message and leave both tables empty. The counts are absolute, so
// a row written by one case would also fail the cases after it.
TEST_P(Liquidaciones, RefusalsWriteNothing)
{
    // SA is an outgoing type, OC an order and TR a transfer. The first two must be refused and the
    // third accepted.
    prueba::tipoDocumento(c(), {.tdo = "SA", .tipo = "CO", .entradaSalida = "S"});
    prueba::tipoDocumento(c(), {.tdo = "OC", .tipo = "OC"});
    prueba::tipoDocumento(c(), {.tdo = "TR", .tipo = "TR"});
    struct Caso {
        const char* nombre;
        std::function<void(liqimp::Liquidacion&)> cambiar;
        QString mensaje;
    };
    for (const Caso& k : {
             Caso{"sin tipo", [](auto& l) { l.tdo_codigo.clear(); }, kLiqFaltaTipo},
             Caso{"sin almacen", [](auto& l) { l.alm_codigo = " "; }, kLiqFaltaAlmacen},
             Caso{"sin suplidor", [](auto& l) { l.sup_codigo.clear(); }, kLiqFaltaSuplidor},
             Caso{"sin factura", [](auto& l) { l.numeroFactura.clear(); }, kLiqFaltaFactura},
             Caso{"condicion", [](auto& l) { l.cpa_codigo = "ZZ"; }, kLiqCondicionNoEncontrada},
             Caso{"salida", [](auto& l) { l.tdo_codigo = "SA"; }, kLiqNoEsEntrada},
             Caso{"orden", [](auto& l) { l.tdo_codigo = "OC"; }, kLiqNoPermiteRecepciones},
         }) {
        SCOPED_TRACE(k.nombre);
        liqimp::Liquidacion l = liquidacion(0, {"A1"});
        k.cambiar(l);
        EXPECT_FALSE(GrabarLiquidacion(c(), l));
        // Only the ending is compared, since the message shown may carry other text in front.
        EXPECT_TRUE((*mensajes)->last().endsWith(k.mensaje)) << (*mensajes)->last().toStdString();
        EXPECT_EQ(contar("liquidacion") + contar("liquidacion_detalle"), 0);
    }
    // A transfer type is accepted.
    liqimp::Liquidacion tr = liquidacion(0, {"A1"});
    tr.tdo_codigo = "TR";
    EXPECT_TRUE(GrabarLiquidacion(c(), tr)) << (*mensajes)->last().toStdString();

    // A posted or rejected liquidation is not saved over.
    for (const QString& estado : {QStringLiteral("A"), QStringLiteral("R")}) {
        SCOPED_TRACE(estado.toStdString());
        // Clears what the accepted transfer and the previous pass left behind, so number 9 can be
        // planted again in the other state.
        ejecutar("delete from liquidacion_detalle");
        ejecutar("delete from liquidacion");
        prueba::liquidacionPendiente(c(), {.numero = 9, .estado = estado});
        // Two A2 lines against the stored single A1 line: a save that got through would change
        // both the count and the article.
        liqimp::Liquidacion l = liquidacion(9, {"A2", "A2"});
        EXPECT_FALSE(GrabarLiquidacion(c(), l));
        EXPECT_EQ(lineas(9), (QStringList{"1:A1"}));
    }
}

// The hook passed to GrabarLiquidacion is called with each step, and throwing db::Error from it
// imitates a database failure there. The type is marked 'E' so that accounting lines are among the
// things that must not survive.
TEST_P(Liquidaciones, AFailureAtAnyStepLeavesNothingAndNoNumberUsed)
{
    ejecutar("update tipos_documentos set tdo_ediario_banco = 'E' where tdo_codigo = 'LQ'");
    for (GrabadorDocumento::Paso paso :
         {GrabadorDocumento::Paso::Verificar, GrabadorDocumento::Paso::Numero,
          GrabadorDocumento::Paso::Encabezado, GrabadorDocumento::Paso::Lineas,
          GrabadorDocumento::Paso::Dependientes, GrabadorDocumento::Paso::Bitacora}) {
        SCOPED_TRACE(static_cast<int>(paso));
        liqimp::Liquidacion l = liquidacion(0, {"A1"});
        EXPECT_FALSE(GrabarLiquidacion(c(), l, [paso](GrabadorDocumento::Paso p) {
            if (p == paso) throw db::Error("falla de prueba");
        }));
        EXPECT_EQ((*mensajes)->last(), kLiqCancelada + "falla de prueba");
        EXPECT_EQ(contar("liquidacion") + contar("liquidacion_detalle") +
                      contar("transacciones_inv_contable"),
                  0);
        // The number drawn must be undone with the rest, even when the failure comes after the
        // number step; otherwise the sequence would stand at 5.
        EXPECT_EQ(secuencia(), 4);
    }
}

// The reader takes the location from gs_loc_codigo and not from a parameter, so the same call
// finds nothing under 01 and one row once the global says 02.
TEST_P(Liquidaciones, AnotherLocationsLiquidationIsNotRead)
{
    prueba::localidad(c(), "02");
    prueba::liquidacionPendiente(c(), {.numero = 3, .loc = "02"});
    EXPECT_TRUE(LeerLiquidacion(c(), "LQ", 3).isEmpty());
    gs_loc_codigo = "02";
    const QList<db::Row> filas = LeerLiquidacion(c(), "LQ", 3);
    ASSERT_EQ(filas.size(), 1);
    // The descriptions are not columns the test planted on the liquidation; they come from the
    // article and supplier created in SetUp.
    EXPECT_EQ(filas[0].str("art_descripcion").trimmed(), "CLAVO");
    EXPECT_EQ(filas[0].str("sup_nombre").trimmed(), "EXPORTADORA");
    gs_loc_codigo = "01";
}

}  // namespace

namespace {

// Besides the page size, this checks that the body takes the page's full width and that the price
// field is hidden when the second argument is false.
TEST_P(Liquidaciones, TheSheetRendersOnItsOwnPageWithTheItemCount)
{
    prueba::liquidacionPendiente(c(), {.numero = 3});
    const auto r = CrearReporteLiquidacion(LeerLiquidacion(c(), "LQ", 3), false);
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->page().width(), 330.2);
    EXPECT_DOUBLE_EQ(r->page().height(), 279.4);
    EXPECT_DOUBLE_EQ(r->page().bodyWidth(), 330.2);
    EXPECT_EQ(r->el("lblTotalItems").text(), "TOTAL DE ITEMS :");
    EXPECT_FALSE(r->el("fld_lid_precio").isVisible());
    // The directory and the PDF in it are deleted when dir goes out of scope, so the size has to
    // be checked before the test ends.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("liq.pdf");
    r->exportPdf(pdf);
    EXPECT_GT(QFileInfo(pdf).size(), 0);
}

}  // namespace

namespace {

// The second format's example: FOB 100.00, freight 10.00 at 2.00 with RD$ 500.00 of other
// expenses; a line of 10 units at FOB 2.0000 with a unit tax of 5.00.
MontosLiquidacion montosFormato2()
{
    MontosLiquidacion m;
    m.fob = 100;
    m.flete = 10;
    m.tasa = 2;
    m.otrosGastos = 500;
    return m;
}
LineaLiquidacion lineaFormato2()
{
    LineaLiquidacion l;
    l.art_codigo = "A1";
    l.sar_codigo = "SN-1";
    l.cantidad = 10;
    l.costoFob = 2;
    l.impuestoUnitario = 5;
    return l;
}

// In this pass a line's share is its unit FOB over the header FOB, 2 / 100 = 0.02, without the
// quantity. So freight is 10 × 0.02 = 0.20, expenses are 500 × 0.02 = 10, and the unit cost is (2
// + 0.20) × 2 + 10 + 5 = 19.40.
TEST(LiquidacionFormato2, RecalcularCostsEachExpenseOnce)
{
    struct Caso {
        const char* nombre;
        std::function<void(MontosLiquidacion&)> preparar;
        double gastos, aduana, unitario, precio, total, factorFob, factorCf;
    };
    // Customs charges of 50 raise the shared expenses to 550 × 0.02 = 11, with gastosAduana
    // showing the 1 already included in them. The header total is (100 + 10) × 2 + 500 = 720, and
    // its factors are 720 / 100 = 7.20 and 720 / 110 = 6.55.
    for (const Caso& k : {
             Caso{"ejemplo", [](auto&) {}, 10, 0, 19.40, 0, 720, 7.20, 6.55},
             // The customs charges reach the line once, inside the expenses.
             Caso{"gastos de aduana", [](auto& m) { m.gastosAduana = 50; }, 11, 1, 20.40, 0, 770,
                  7.70, 7.00},
             // Priced from the cost of this same pass.
             Caso{"margen", [](auto& m) { m.margenDetalle = 50; }, 10, 0, 19.40, 29.10, 720, 7.20,
                  6.55},
             Caso{"impuestos aduanales en el total", [](auto& m) { m.impuestos = 80; }, 10, 0,
                  19.40, 0, 800, 8, 7.27},
         }) {
        SCOPED_TRACE(k.nombre);
        MontosLiquidacion m = montosFormato2();
        k.preparar(m);
        QList<LineaLiquidacion> lineas = {lineaFormato2(), LineaLiquidacion{}};
        // If the price were taken from this earlier cost, the 50 % margin would give 148.50
        // instead of 1.5 × 19.40 = 29.10.
        lineas[0].costoUnitario = 99;  // as shown before the pass
        const TotalesLiquidacion t = RecalcularLiquidacion2(m, lineas);
        const LineaLiquidacion& l = lineas[0];
        EXPECT_NEAR(l.totalFob, 2, 1e-9);
        EXPECT_NEAR(l.costoFlete, 0.20, 1e-9);
        EXPECT_NEAR(l.otroCosto, 0, 1e-9);
        EXPECT_NEAR(l.costoCf, 2.20, 1e-9);
        EXPECT_NEAR(l.subtotal, 4.40, 1e-9);
        EXPECT_NEAR(l.impuestos, 50, 1e-9);
        EXPECT_NEAR(l.otrosGastos, k.gastos, 1e-9);
        EXPECT_NEAR(l.gastosAduana, k.aduana, 1e-9);
        EXPECT_NEAR(l.costoUnitario, k.unitario, 1e-9);
        EXPECT_NEAR(l.total, k.unitario, 1e-9);
        EXPECT_NEAR(l.precio, k.precio, 1e-9);
        EXPECT_NEAR(t.subtotalFob, 2, 1e-9);
        EXPECT_NEAR(t.costoCf, 110, 1e-9);
        EXPECT_NEAR(t.total, k.total, 1e-9);
        EXPECT_NEAR(t.factorFob, k.factorFob, 1e-9);
        EXPECT_NEAR(t.factorCf, k.factorCf, 1e-9);
        // A row without an article is left alone.
        EXPECT_EQ(lineas[1].totalFob, 0);
    }
}

// Unlike RecalcularLiquidacion2, the single-line step includes the quantity in the share: 2 × 10 /
// 100 = 0.2. The same line therefore takes 500 × 0.2 = 100 of the expenses here, against 10 in the
// full pass, so the figures of the two are not interchangeable.
TEST(LiquidacionFormato2, TheLineStepSharesByTheLinesValue)
{
    MontosLiquidacion m = montosFormato2();
    LineaLiquidacion l = lineaFormato2();
    double f = 0;
    ASSERT_EQ(CalcularLineaLiquidacion2(l, m, CeldaLiquidacion::Fob, &f),
              ResultadoLineaLiq::Calculada);
    EXPECT_NEAR(f, 0.2, 1e-12);
    EXPECT_NEAR(l.totalFob, 20, 1e-9);
    EXPECT_NEAR(l.otrosGastos, 100, 1e-9);
    EXPECT_NEAR(l.costoUnitario, 10.94, 1e-9);
    // Without freight the expenses are shared all the same; the totals leave out the taxes.
    m.flete = 0;
    m.impuestos = 80;
    ASSERT_EQ(CalcularLineaLiquidacion2(l, m, CeldaLiquidacion::ImpuestoUnitario, &f),
              ResultadoLineaLiq::Calculada);
    EXPECT_NEAR(l.otrosGastos, 100, 1e-9);
    // 100 × 2 + 500 = 700, with the 80 of taxes left out. RecalcularLiquidacion2 does add them to
    // its total, as its 800 case shows.
    EXPECT_NEAR(CalcularTotalesLiquidacion2(m, {l}).total, 700, 1e-9);
    l.cantidad = 0;
    EXPECT_EQ(CalcularLineaLiquidacion2(l, m, CeldaLiquidacion::ImpuestoUnitario, &f),
              ResultadoLineaLiq::SinCantidad);
}

// The type is marked 'E' and the liquidation carries 1,000 of ITBIS, yet with formato2 set no
// accounting lines are written and the ITBIS and the line's unit code are stored as null.
TEST_P(Liquidaciones, TheSecondFormatSavesSerialsWithoutItbisOrAccountingLines)
{
    ejecutar("update tipos_documentos set tdo_ediario_banco = 'E' where tdo_codigo = 'LQ'");
    liqimp::Liquidacion l = liquidacion(0, {"A1"});
    l.formato2 = true;
    l.lineas[0].sar_codigo = "SN-1";
    l.lineas[0].unm_codigo = "UND";
    // Replaces the first-format figures the fixture worked out with those of the second format
    // before saving.
    l.totales = RecalcularLiquidacion2(l.montos, l.lineas);
    ASSERT_TRUE(GrabarLiquidacion(c(), l)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(contar("liquidacion_detalle", "sar_codigo = 'SN-1' and unm_codigo is null"), 1);
    EXPECT_EQ(contar("liquidacion", "liq_itbis is null"), 1);
    EXPECT_EQ(contar("transacciones_inv_contable"), 0);

    liqimp::Liquidacion mala = liquidacion(0, {"A1"});
    mala.formato2 = true;
    EXPECT_FALSE(GrabarLiquidacion(c(), mala, [](GrabadorDocumento::Paso p) {
        if (p == GrabadorDocumento::Paso::Lineas) throw db::Error("falla de prueba");
    }));
    EXPECT_TRUE((*mensajes)->last().startsWith(kLiqCanceladaFormato2));
    // The one row left is the first, successful save; the failed one added nothing.
    EXPECT_EQ(contar("liquidacion"), 1);
}

}  // namespace
