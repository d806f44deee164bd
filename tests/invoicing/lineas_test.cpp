/*
 * Checks the arithmetic and entry rules of invoice lines in three layers. Plain calculations come
 * first: the tax and cents of one line, sums of lines, and the base of a card surcharge. Then
 * invoice lines are calculated one by one and added up, which must give the same net both ways.
 * Last, a fixture stores one article, its stock and a customer, and the tests fill a line from
 * those rows, check quantity, price and discount, and recalculate whole invoices. Line functions
 * write their results into the line they receive, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/itbis.h"
#include "invoicing/lineas_reglas.h"
#include "platform/db/connection.h"
#include "platform/ui/numeros.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

using factura::Linea;
using prueba::rechazo;

// ---- Tax of one line ----

TEST(ItbisLinea, TableOfLines)
{
    // Here neto is the price of one unit without tax and before discount, while total is the
    // amount of the whole line. In "taxed with discount", 2 x 100 less 10 % is 180, the tax 32.40
    // and the total 212.40, yet neto stays 100.
    struct Caso {
        const char* nombre;
        itbis::Condiciones c;
        bool gravado;
        double cantidad, precio, descuento;
        double neto, impuesto, total;
    };
    // Each set of conditions changes one or two things from the taxed case, so a failing row
    // points at the flag involved. With clientePaga, localidadNcf or documentoNcf false no tax is
    // charged; for the exempt customer a price of 118 that includes tax is then not reduced to
    // 100.
    const itbis::Condiciones normal{.tasa = 18};
    const itbis::Condiciones incluido{.tasa = 18, .preciosIncluyen = true};
    const itbis::Condiciones exento{.tasa = 18, .clientePaga = false, .preciosIncluyen = true};
    const itbis::Condiciones sinNcf{.tasa = 18, .localidadNcf = false};
    const itbis::Condiciones tipoSinNcf{.tasa = 18, .documentoNcf = false};
    const itbis::Condiciones dieciseis{.tasa = 16};
    const Caso casos[] = {
        {"taxed", normal, true, 2, 100, 0, 100, 36.00, 236.00},
        {"taxed with discount", normal, true, 2, 100, 10, 100, 32.40, 212.40},
        {"untaxed article", normal, false, 2, 100, 0, 100, 0, 200.00},
        {"price holds the tax", incluido, true, 1, 118, 0, 100, 18.00, 118.00},
        {"price holds the tax, untaxed article", incluido, false, 1, 118, 0, 118, 0, 118.00},
        {"tax-exempt customer keeps the whole price", exento, true, 1, 118, 0, 118, 0, 118.00},
        {"location without fiscal receipts", sinNcf, true, 1, 100, 0, 100, 0, 100.00},
        {"document type without fiscal receipts", tipoSinNcf, true, 1, 100, 0, 100, 0, 100.00},
        {"article rate", dieciseis, true, 1, 100, 0, 100, 16.00, 116.00},
        // 1.005 of gross: tax 0.1809 shows 0.18, the total 1.185 shows 1.19.
        {"rounded per line", normal, true, 3, 0.335, 0, 0.335, 0.18, 1.19},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        const itbis::Linea l = itbis::CalcularLinea(k.c, k.gravado, k.cantidad, k.precio, k.descuento);
        // The unit price is an unrounded quotient, such as 118 / 1.18, so it gets a tolerance. Tax
        // and total are rounded to cents and must match the literal as doubles.
        EXPECT_NEAR(l.precioNeto, k.neto, 1e-9);
        EXPECT_DOUBLE_EQ(l.impuesto, k.impuesto);
        EXPECT_DOUBLE_EQ(l.neto, k.total);
    }
}

// The one line rule, in cents, with amounts that do not divide; figures worked out by hand.
TEST(ItbisLinea, TheLineRuleInCents)
{
    // Two identities hold in each row and are worth keeping when adding one: subtotal plus
    // impuesto is neto, and brutoSin less descSin is subtotal. With the tax in the price, bruto
    // less desc is already neto; otherwise it is the subtotal.
    struct Caso {
        const char* nombre;
        double cantidad, precio, descuento, tasa;
        bool incluido;
        // gross, discount, subtotal, tax, net; gross and discount without the tax
        double bruto, desc, subtotal, impuesto, neto, brutoSin, descSin;
    };
    const Caso casos[] = {
        // 0.505 of discount is 0.51; 18 % of 9.59 is 1.7262.
        {"10.10 at 5 %", 1, 10.10, 5, 18, false, 10.10, 0.51, 9.59, 1.73, 11.32, 10.10, 0.51},
        // 7.5 % of 341.40 is 25.605; 18 % of 315.79 is 56.8422.
        {"4 x 85.35 at 7.5 %", 4, 85.35, 7.5, 18, false, 341.40, 25.61, 315.79, 56.84, 372.63,
         341.40, 25.61},
        // 7.5 % of 30.45 is 2.28375; 18 % of 28.17 is 5.0706.
        {"3 x 10.15 at 7.5 %", 3, 10.15, 7.5, 18, false, 30.45, 2.28, 28.17, 5.07, 33.24, 30.45,
         2.28},
        // 18/118 of 100.00 is 15.2542: the invoice of 100.00 is 84.75 + 15.25.
        {"100.00 with the tax in it", 1, 100, 0, 18, true, 100, 0, 84.75, 15.25, 100, 84.75, 0},
        // 38.85 less 3.89 (3.885) is 34.96, of which 5.33 (5.3329) is the tax; the discount
        // without the tax is its share of the subtotal, 3.30 (3.2969).
        {"3 x 12.95 with the tax in it, 10 % off", 3, 12.95, 10, 18, true, 38.85, 3.89, 29.63, 5.33,
         34.96, 32.93, 3.30},
        // 2.5 x 3.333 is 8.3325; 16 % of 8.33 is 1.3328.
        {"a fractional quantity at 16 %", 2.5, 3.333, 0, 16, false, 8.33, 0, 8.33, 1.33, 9.66, 8.33,
         0},
        {"no tax: the price is the amount", 1, 118, 0, 0, true, 118, 0, 118, 0, 118, 118, 0},
        {"half a cent rounds away from zero", 1, 0.125, 0, 0, false, 0.13, 0, 0.13, 0, 0.13, 0.13,
         0},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // The order of rounding decides the cents: gross first, then the discount on the rounded
        // gross, then the tax on the rounded remainder. For 4 x 85.35 at 7.5 %, 341.40 less 25.61
        // leaves 315.79, and the tax is taken on that figure.
        const itbis::Importe i =
            itbis::CalcularImporte(k.cantidad, k.precio, k.descuento, k.tasa, k.incluido);
        EXPECT_DOUBLE_EQ(i.bruto, k.bruto);
        EXPECT_DOUBLE_EQ(i.descuento, k.desc);
        EXPECT_DOUBLE_EQ(i.subtotal, k.subtotal);
        EXPECT_DOUBLE_EQ(i.impuesto, k.impuesto);
        EXPECT_DOUBLE_EQ(i.neto, k.neto);
        // These two put lines with and without included tax on the same footing. For 3 x 12.95 the
        // gross without tax is the subtotal 29.63 plus the discount 3.30, which gives 32.93
        // instead of 38.85.
        EXPECT_DOUBLE_EQ(i.brutoSinItbis(), k.brutoSin);
        EXPECT_DOUBLE_EQ(i.descuentoSinItbis(), k.descSin);
    }
}

// A header adds its lines in cents; gross and discount before the tax.
TEST(ItbisLinea, AHeaderIsTheSumOfItsLines)
{
    // The two lines are mixed on purpose: the first price excludes the tax and the second includes
    // it. Adding the second gross as 38.85 would give 48.95, and gross less discount would no
    // longer equal the subtotal.
    itbis::SumaLineas suma;
    suma.agregar(itbis::CalcularImporte(1, 10.10, 5, 18, false));
    suma.agregar(itbis::CalcularImporte(3, 12.95, 10, 18, true));
    const itbis::Totales t = suma.totales();
    EXPECT_DOUBLE_EQ(t.bruto, 43.03);     // 10.10 + 32.93
    EXPECT_DOUBLE_EQ(t.descuento, 3.81);  // 0.51 + 3.30
    EXPECT_DOUBLE_EQ(t.subtotal, 39.22);  // 9.59 + 29.63
    EXPECT_DOUBLE_EQ(t.impuesto, 7.06);   // 1.73 + 5.33
    EXPECT_DOUBLE_EQ(t.neto, 46.28);      // 11.32 + 34.96
}

// Shows when a surcharge base has the tax taken out. For "subtotal", in either letter case, the
// tax rate is the third argument over the fourth: 180 / 1000 is 0.18, so 1000 becomes 1000 / 1.18,
// about 847.46. For "neto" the amount comes back unchanged.
TEST(ItbisLinea, CardSurchargeBase)
{
    EXPECT_DOUBLE_EQ(itbis::BaseItbisTarjeta(1000, "neto", 180, 1000), 1000);
    EXPECT_DOUBLE_EQ(itbis::BaseItbisTarjeta(1000, "", 180, 1000), 1000);
    EXPECT_DOUBLE_EQ(itbis::BaseItbisTarjeta(1000, "Subtotal", 180, 1000), 1000 / 1.18);
    // The ratio is taken at two decimals: 0.1765 counts as 0.18.
    EXPECT_DOUBLE_EQ(itbis::BaseItbisTarjeta(1000, "subtotal", 176.5, 1000), 1000 / 1.18);
    // With no subtotal there is no ratio to take, so the amount comes back as it is and zero is
    // not divided by zero.
    EXPECT_DOUBLE_EQ(itbis::BaseItbisTarjeta(1000, "subtotal", 0, 0), 1000);
}

// ---- Totals ----

Linea linea(double cantidad, double precio, double descuento, bool gravado = true,
            double costo = 0)
{
    // The price goes into dfa_precio_itbis whether or not the conditions say it includes tax; the
    // conditions passed to CalcularLineaFactura decide how it is read. Tax, net and the other
    // results stay unset until that call.
    Linea l;
    l.art_codigo = "A";
    l.dfa_cantidad = cantidad;
    l.dfa_precio_itbis = precio;
    l.dfa_pdescuento = descuento;
    l.art_ind_impuesto = gravado ? "S" : "N";
    l.dfa_costo_unitario = costo;
    return l;
}

// The header's totals are running sums rounded at every line, so they equal the sum of what the
// lines show, whatever the invoice.
TEST(TotalesFactura, TotalsFollowTheLines)
{
    // The expected totals are listed as line count, gross, discount, subtotal, tax, net and cost.
    // Gross is without tax: in "tax included", 118 taxed counts as 100 and 2 x 59 untaxed as 118,
    // hence 218 of gross, 18 of tax and 236 net.
    struct Caso {
        const char* nombre;
        itbis::Condiciones c;
        QList<Linea> lineas;
        TotalesFactura esperado;
    };
    const itbis::Condiciones normal{.tasa = 18};
    const itbis::Condiciones incluido{.tasa = 18, .preciosIncluyen = true};
    const itbis::Condiciones exento{.tasa = 18, .clientePaga = false};
    const Caso casos[] = {
        {"discounts", normal, {linea(2, 100, 10), linea(1, 50, 0)},
         {2, 250, 20, 230, 41.40, 271.40, 0}},
        {"tax included", incluido, {linea(1, 118, 0), linea(2, 59, 0, false)},
         {2, 218, 0, 218, 18, 236, 0}},
        {"tax-exempt customer", exento, {linea(1, 118, 0), linea(3, 10, 5)},
         {2, 148, 1.50, 146.50, 0, 146.50, 0}},
        // Gross 1.006 each: every line to the cent, 1.01 three times; not 3.02.
        {"lines to the cent", {.tasa = 18, .clientePaga = false},
         {linea(1, 1.006, 0), linea(1, 1.006, 0), linea(1, 1.006, 0)},
         {3, 3.03, 0, 3.03, 0, 3.03, 0}},
        {"cost is not rounded", exento, {linea(3, 10, 0, true, 1.005)},
         {1, 30, 0, 30, 0, 30, 3.015}},
        {"entry row counts nothing", normal, {linea(1, 100, 0), Linea()},
         {1, 100, 0, 100, 18, 118, 0}},
    };
    // The case is copied because calculating writes into its lines, and the table is const.
    for (Caso k : casos) {
        SCOPED_TRACE(k.nombre);
        double sumaLineas = 0;
        for (Linea& l : k.lineas) {
            CalcularLineaFactura(l, k.c);
            sumaLineas += l.dfa_neto;
        }
        // SumarTotales receives no tax conditions, so it can work only from figures already in the
        // lines. CalcularLineaFactura must have run on them first.
        const TotalesFactura t = SumarTotales(k.lineas);
        EXPECT_EQ(t.lineas, k.esperado.lineas);
        EXPECT_DOUBLE_EQ(t.bruto, k.esperado.bruto);
        EXPECT_DOUBLE_EQ(t.descuento, k.esperado.descuento);
        EXPECT_DOUBLE_EQ(t.subtotal, k.esperado.subtotal);
        EXPECT_DOUBLE_EQ(t.impuesto, k.esperado.impuesto);
        EXPECT_DOUBLE_EQ(t.neto, k.esperado.neto);
        EXPECT_NEAR(t.costo, k.esperado.costo, 1e-9);
        // sumaLineas is a plain sum of doubles and may carry a binary residue, so it is compared
        // as an amount of money and not bit by bit.
        EXPECT_TRUE(num::montosIguales(t.neto, sumaLineas)) << t.neto << " " << sumaLineas;
    }
}

// ---- Line entry against the database ----

class LineasFactura : public prueba::BaseDatos {
  protected:
    // The figures stored here are the ones the later tests work from: stock 10, cost 50, price 118
    // with tax or 100 wholesale, a box of 12 units, markups and margins of 10, 20 and 50 %, and a
    // location discount limit of 10. Changing one shifts expected results in several tests.
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_alm_default = "01";
        gs_costo_utilizado = "P";
        ejecutar("update almacenes set alm_ind_facturable = 'S' where alm_codigo = '01'");
        ejecutar("update localidades set loc_descuento_ventas = 10");
        prueba::articulo(c(), {.art = "A1", .precio = 118, .barra = "7460001",
                               .existencias = {{"01", 10}}, .costo = 50,
                               .conversiones = {{"CAJ", 12}}});
        ejecutar("update articulos set art_otro_precio = 100, art_ind_impuesto = 'S', "
                 "art_controla_existencia = 'S', art_markup_costo = 10, "
                 "art_margen_minimo_venta = 20, art_markup_credito = 50, art_comision = 4, art_porciento_itbis = 18, "
                 "art_ind_precio_unm = 'N', art_modificar_precio = 'S' where art_codigo = 'A1'");
        prueba::insertarFila(c(), "articulo_serie", {{"cia_codigo", "01"}, {"tpi_codigo", "01"},
                                                     {"art_codigo", "A1"}, {"ser_codigo", "SN-9"}});
        prueba::clienteCompleto(c(), {.clt = "C1"});
        // This date has to fall within the offer's dates in PriceOfANewLine, January to December
        // 2026, for the offer cases to apply.
        k.fecha = QDate(2026, 3, 14);
        k.clt_codigo = "C1";
        k.costoUtilizado = "P";
        // Prices include the tax, so 118 stands for 100 plus 18. The cost check depends on this:
        // it compares the price without tax with the cost.
        k.itbis = {.tasa = 18, .preciosIncluyen = true};
    }

    // Repeats the entry of an article: find its row by the typed text, then fill a new line from
    // it. The warehouse is set beforehand because the line also receives the stock held there. A
    // refusal from either step reaches the caller as an exception.
    Linea articulo(const QString& texto, ContextoLineas ctx)
    {
        Linea l;
        l.alm_codigo = "01";
        const db::Row art = BuscarArticuloFactura(c(), texto);
        LlenarLineaArticulo(c(), ctx, art, l, false, nullptr);
        return l;
    }

    ContextoLineas k;
};
QUIMBO_EN_MOTORES(LineasFactura);

TEST_P(LineasFactura, ArticleByCodeBarcodeOrSerial)
{
    for (const QString texto : {"A1", "7460001", "SN-9"}) {
        SCOPED_TRACE(texto.toStdString());
        const Linea l = articulo(texto, k);
        EXPECT_EQ(l.art_codigo, "A1");
        EXPECT_EQ(l.unm_codigo, "UND");
        EXPECT_DOUBLE_EQ(l.dfa_precio_itbis, 118);
        EXPECT_DOUBLE_EQ(l.ara_existencia, 10);
        EXPECT_DOUBLE_EQ(l.dfa_costo_unitario, 50);
    }
    // An unknown text gives an empty row, while an inactive article is refused with a message.
    // Callers have to handle the two outcomes differently.
    EXPECT_TRUE(BuscarArticuloFactura(c(), "NADA").isEmpty());
    ejecutar("update articulos set art_estado = 'I' where art_codigo = 'A1'");
    EXPECT_EQ(rechazo([&] { articulo("A1", k); }), kArticuloStatus);
}

// Which price a new line takes: the level, an offer's price or percentage, the customer's own.
TEST_P(LineasFactura, PriceOfANewLine)
{
    // A zero in an offer or customer field means that the row is not inserted. "customer without
    // offers" does insert an offer, of 90 and 5 %, and expects it to be ignored. "customer price
    // wins" expects 95 although the offer of 90 is lower.
    struct Caso {
        const char* nombre;
        bool porMayor;
        bool aplicaOferta;
        double ofertaPrecio, ofertaPorciento, precioCliente;
        double precio, descuento;
    };
    const Caso casos[] = {
        {"retail", false, true, 0, 0, 0, 118, 0},
        {"wholesale", true, true, 0, 0, 0, 100, 0},
        {"offer price", false, true, 90, 0, 0, 90, 0},
        {"offer percentage keeps the level price", false, true, 0, 5, 0, 118, 5},
        {"customer without offers", false, false, 90, 5, 0, 118, 0},
        {"customer price wins", false, true, 90, 0, 95, 95, 0},
    };
    for (const Caso& x : casos) {
        SCOPED_TRACE(x.nombre);
        // The cases share one database, so an offer or customer price left from the previous case
        // would change the next one.
        ejecutar("delete from oferta_articulo");
        ejecutar("delete from articulo_cliente");
        if (x.ofertaPrecio > 0 || x.ofertaPorciento > 0)
            prueba::insertarFila(c(), "oferta_articulo",
                                 {{"cia_codigo", "01"}, {"art_codigo", "A1"},
                                  {"fecha_inicio", QDate(2026, 1, 1)}, {"fecha_fin", QDate(2026, 12, 31)},
                                  {"cantidad_vendida", 0}, {"precio", x.ofertaPrecio},
                                  {"porciento_descuento", x.ofertaPorciento},
                                  {"margen_minimo_venta", 0}, {"estado", "A"}});
        // The customer's own price is stored as a wholesale price, yet it applies to a retail line
        // too: its case has porMayor false.
        if (x.precioCliente > 0)
            prueba::insertarFila(c(), "articulo_cliente",
                                 {{"cia_codigo", "01"}, {"clt_codigo", "C1"}, {"art_codigo", "A1"},
                                  {"art_precio_pormayor", x.precioCliente}});
        ContextoLineas ctx = k;
        ctx.precioPorMayor = x.porMayor;
        ctx.clienteAplicaOferta = x.aplicaOferta;
        const Linea l = articulo("A1", ctx);
        EXPECT_DOUBLE_EQ(l.dfa_precio_itbis, x.precio);
        EXPECT_DOUBLE_EQ(l.dfa_pdescuento, x.descuento);
    }
}

// Quantity against stock, price against cost and minimum, discount against the location's limit.
TEST_P(LineasFactura, ChecksOfQuantityPriceAndDiscount)
{
    // This line is carried through the test. The quantity checks change it, and the price cases
    // start from copies of it with the accepted quantity of 10.
    Linea l = articulo("A1", k);

    l.dfa_cantidad = 11;
    EXPECT_EQ(rechazo([&] { VerificarCantidadLinea(c(), k, l, nullptr); }), kCantidadMayorExistencia);
    EXPECT_DOUBLE_EQ(l.dfa_cantidad, 0) << "the refused quantity is emptied";
    ContextoLineas conBackorder = k;
    conBackorder.backorder = true;
    // The quantity is set again because the refusal above left it at 0, and 0 would not exceed the
    // stock. With backorder the result true tells the caller to ask the user.
    l.dfa_cantidad = 11;
    EXPECT_TRUE(VerificarCantidadLinea(c(), conBackorder, l, nullptr)) << "asked, not refused";
    // Exactly the stock on hand passes without a question; the limit is inclusive.
    l.dfa_cantidad = 10;
    EXPECT_FALSE(VerificarCantidadLinea(c(), k, l, nullptr));

    // Cost 50; minimum on a cash type: 50 × 1.10 × 1.20 = 66.
    struct Caso {
        const char* nombre;
        double precio;
        bool relacionado;
        QString rechazo;
        bool preguntar;
    };
    // A price of 65 is 55.08 without tax, above the cost of 50 but under the minimum of 66, so it
    // is asked. A price of 59 is exactly 50.00 without tax, and equalling the cost is already
    // refused. The related customer passes at 40, which is 33.90 without tax.
    const Caso casos[] = {
        {"above the minimum", 118, false, {}, false},
        {"below the minimum is asked", 65, false, {}, true},
        {"net not above cost", 59, false, kPrecioBajoCosto, false},
        {"related customer skips both", 40, true, {}, false},
        {"zero price", 0, false, kPrecioCero, false},
    };
    for (const Caso& x : casos) {
        SCOPED_TRACE(x.nombre);
        Linea p = l;
        p.dfa_precio_itbis = x.precio;
        ContextoLineas ctx = k;
        ctx.relacionado = x.relacionado;
        bool preguntar = false;
        // When the check throws, the assignment does not happen and preguntar keeps its false,
        // which is what the refused rows expect.
        EXPECT_EQ(rechazo([&] { preguntar = VerificarPrecioLinea(c(), ctx, p, 0); }), x.rechazo);
        EXPECT_EQ(preguntar, x.preguntar);
    }

    EXPECT_EQ(rechazo([&] { VerificarDescuentoLinea(c(), 10); }), "") << "the limit itself";
    EXPECT_EQ(rechazo([&] { VerificarDescuentoLinea(c(), 10.5); }), kDescuentoNoValido);

    // Comes last because it closes to invoicing the warehouse that the line above uses.
    ejecutar("update almacenes set alm_ind_facturable = 'N' where alm_codigo = '01'");
    EXPECT_EQ(rechazo([&] { VerificarAlmacenFactura(c(), "01"); }), kAlmacenNoFacturable);
}

// A foreign-currency invoice keeps its line costs in its own currency, and a box of 12 costs 12
// base units however often its quantity is left.
TEST_P(LineasFactura, CostInInvoiceCurrencyConvertedOnce)
{
    // At a rate of 50 the cost of 50 becomes 1.00 per unit, and a box of 12 costs 12.00.
    ContextoLineas usd = k;
    usd.tasaMoneda = 50;
    Linea l = articulo("A1", usd);
    EXPECT_DOUBLE_EQ(l.dfa_costo_unitario, 1.0);
    l.unm_codigo = "CAJ";
    l.dfa_cantidad = 0.5;
    // The second pass shows that the check can be repeated on the same line. Multiplying the
    // stored cost by 12 again would give 144, and dividing it by the rate again 0.24. Half a box
    // stays at 6 base units.
    for (int vez = 0; vez < 2; ++vez) {
        VerificarCantidadLinea(c(), usd, l, nullptr);
        EXPECT_DOUBLE_EQ(l.dfa_costo_unitario, 12.0);
        EXPECT_DOUBLE_EQ(l.cantidad_base, 6);
    }
    QList<Linea> lineas{l};
    // Recalculating the invoice goes over the same line once more and must also leave the
    // converted cost alone.
    Recalcular(c(), usd, lineas, true);
    EXPECT_DOUBLE_EQ(lineas[0].dfa_costo_unitario, 12.0);
}

// The recalculation with the stock check lists the articles short of stock, and a credit invoice
// that yields less than its costs with margin marks every line.
TEST_P(LineasFactura, RecalculationListsShortStockAndMarksLowInterest)
{
    // Twelve units against a stock of 10 make A1 short. The blank second line stands for the entry
    // row and must add nothing to the list or to the totals.
    Linea l = articulo("A1", k);
    l.dfa_cantidad = 12;
    QList<Linea> lineas{l, Linea()};
    // Unlike the quantity check of a single line, the recalculation does not refuse or empty the
    // quantity: it reports the article and still totals all 12 units.
    ResultadoRecalculo r = Recalcular(c(), k, lineas, true);
    EXPECT_EQ(r.sinExistencia, QStringList{"A1"});
    EXPECT_FALSE(r.interesMenor) << "cash types never mark";
    EXPECT_DOUBLE_EQ(r.totales.neto, 12 * 118.0);

    // Credit: 12 × 50 × 1.18 × 1.50 = 1062 expected; the net 1416 passes, 12 × 70 = 840 not.
    ContextoLineas credito = k;
    // The comparison is made on the whole invoice, not per unit. The factors on 12 x 50 are the
    // tax of 18 % and the article's credit markup of 50 %.
    credito.credito = true;
    r = Recalcular(c(), credito, lineas, true);
    EXPECT_DOUBLE_EQ(r.minimoEsperado, 1062);
    EXPECT_FALSE(r.interesMenor);
    // The recalculation works on the list in place, so a new price is enough to bring the net down
    // to 840 and the mark can be read from the same line afterwards.
    lineas[0].dfa_precio_itbis = 70;
    r = Recalcular(c(), credito, lineas, true);
    EXPECT_TRUE(r.interesMenor);
    EXPECT_EQ(lineas[0].dfa_debajo_precio_minimo, "S");
    // A related customer is exempt here as in the price check: the same 840 against 1062 is no
    // longer reported.
    credito.relacionado = true;
    lineas[0].dfa_debajo_precio_minimo = "N";
    EXPECT_FALSE(Recalcular(c(), credito, lineas, true).interesMenor);
}

}  // namespace
