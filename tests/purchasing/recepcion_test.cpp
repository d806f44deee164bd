/*
 * Checks the rules behind a purchase reception without opening windows: the amounts of one line,
 * their totals, and what saving and posting leave in the tables. CalcularLineaRecepcion fills a
 * line's amounts from its cost, discount and tax conditions, and it has to run again after an
 * input changes and before GrabarRecepcion receives the document. GrabarRecepcion stores header,
 * lines and accounting entry, books goods in transit when its last argument is true, and puts the
 * number and due date back into the reception. ActualizarCompra then posts it to stock and
 * payables. Refusals are read from the message log, and a refused save must leave the tables as
 * they were.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/context/globals.h"
#include "inventory/ajustes_reglas.h"
#include "platform/db/query.h"
#include "purchasing/posteocompras.h"
#include "purchasing/recepcion_reglas.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

using prueba::rechazo;

// A taxed line of 10 units at 100 with 10 % discount and 18 % ITBIS.
LineaRecepcion lineaRecepcionBase()
{
    LineaRecepcion l;
    l.art_codigo = "A1";
    l.cantidad = 10;
    l.costo = 100;
    l.descuento = 10;
    l.indImpuesto = "S";
    l.porcientoItbis = 18;
    return l;
}

TEST(LineaRecepcion, AmountsFollowTheItbisConditions)
{
    // The company rate differs from the 18 % of the line, so the results show which of the two was
    // applied.
    gr_cia_itbis = 16;
    struct Caso {
        const char* nombre;
        CondicionesItbis k;
        double costo, porciento;
        QString impuesto;
        double total, descuento, itbis, neto, unitario;
    };
    const CondicionesItbis ncfTipo{.tipoNcf = true};
    const CondicionesItbis ncfLocalidad{.localidadNcf = true};
    // The base line gives 1000 less 100, or 900, and 18 % of that is 162, for a net of 1062. The
    // tax needs the NCF of the type or of the location, a supplier with ITBIS and a taxed article;
    // if one fails, the net is 900. A line rate of 0 falls back to the company's 16 %, which gives
    // 144. With the tax inside, 118 is brought down to 100, but without NCF the 118 stays whole as
    // cost: 1180 less 118 is 1062.
    for (const Caso& c : {
             Caso{"tipo NCF", ncfTipo, 100, 18, "S", 1000, 100, 162, 1062, 90},
             Caso{"localidad NCF", ncfLocalidad, 100, 18, "S", 1000, 100, 162, 1062, 90},
             Caso{"sin NCF", {}, 100, 18, "S", 1000, 100, 0, 900, 90},
             Caso{"suplidor sin ITBIS", {.tipoNcf = true, .suplidorItbis = false}, 100, 18, "S",
                  1000, 100, 0, 900, 90},
             Caso{"articulo exento", ncfTipo, 100, 18, "N", 1000, 100, 0, 900, 90},
             Caso{"tasa de la compania", ncfTipo, 100, 0, "S", 1000, 100, 144, 1044, 90},
             // Prices with ITBIS inside: the cost is brought to its value without the tax.
             Caso{"precio con ITBIS", {.tipoNcf = true, .inclusivo = true}, 118, 18, "S", 1000,
                  100, 162, 1062, 90},
             Caso{"precio con ITBIS sin NCF", {.inclusivo = true}, 118, 18, "S", 1180, 118, 0,
                  1062, 106.2},
         }) {
        SCOPED_TRACE(c.nombre);
        LineaRecepcion l = lineaRecepcionBase();
        l.costo = c.costo;
        l.porcientoItbis = c.porciento;
        l.indImpuesto = c.impuesto;
        CalcularLineaRecepcion(l, c.k);
        EXPECT_NEAR(l.total, c.total, 1e-6);
        EXPECT_NEAR(l.montoDescuento, c.descuento, 1e-6);
        EXPECT_NEAR(l.montoItbis, c.itbis, 1e-6);
        EXPECT_NEAR(l.neto, c.neto, 1e-6);
        EXPECT_NEAR(l.costoUnitario, c.unitario, 1e-6);
        // What the payable and the accounting lines are built from holds together.
        EXPECT_NEAR(l.total - l.montoDescuento + l.montoItbis, l.neto, 1e-4);
        // The unit cost is net of the discount and leaves the tax out, so multiplied by the
        // quantity it gives the taxable base.
        EXPECT_NEAR(l.costoUnitario * l.cantidad, l.total - l.montoDescuento, 1e-6);
    }
    // The rate is a global, so it is put back for the tests that follow.
    gr_cia_itbis = 0;
}

TEST(LineaRecepcion, SuggestedPriceMarginAndTotals)
{
    LineaRecepcion l = lineaRecepcionBase();
    l.markupCosto = 10;
    l.margen = 20;
    CalcularLineaRecepcion(l, {.tipoNcf = true});
    // 90 with the cost mark-up is 99, with the margin 118.80; a box of two units: 59.40.
    EXPECT_DOUBLE_EQ(PrecioSugeridoRecepcion(l), 118.80);
    // The second argument divides the price among the units of a package: 118.80 / 2.
    EXPECT_DOUBLE_EQ(PrecioSugeridoRecepcion(l, 2), 59.40);
    // Without ITBIS the cost mark-up is not added.
    LineaRecepcion exenta = l;
    CalcularLineaRecepcion(exenta, {});
    // The conditions are empty, so the line has no tax and just the margin applies: 90 x 1.20 =
    // 108.
    EXPECT_DOUBLE_EQ(PrecioSugeridoRecepcion(exenta), 108.00);
    // The margin is a percentage of the cost: (125 - 100) / 100 is 25 %. A cost of 0 gives 0 in
    // place of a division by zero.
    EXPECT_DOUBLE_EQ(MargenDePrecio(125, 100), 25.00);
    EXPECT_DOUBLE_EQ(MargenDePrecio(125, 0), 0.0);

    LineaRecepcion sinArticulo = l;
    sinArticulo.art_codigo.clear();
    LineaRecepcion sinCosto = l;
    sinCosto.costo = 0;
    // sinArticulo and sinCosto still hold the amounts computed for l, so the sum has to leave them
    // out by their blank code and zero cost. Counting one of them would make the gross 3000. What
    // remains is twice 1000, 100, 162 and 1062.
    const TotalesRecepcion t = SumarRecepcion({l, l, sinArticulo, sinCosto});
    EXPECT_DOUBLE_EQ(t.bruto, 2000);
    EXPECT_DOUBLE_EQ(t.descuento, 200);
    EXPECT_DOUBLE_EQ(t.subtotal, 1800);
    EXPECT_DOUBLE_EQ(t.impuesto, 324);
    EXPECT_DOUBLE_EQ(t.neto, 2124);
}

// Fixture for the tests of saving and posting. It seeds one supplier, two articles whose sub-lines
// lead to different inventory accounts and the company's accounting parameters, and provides a
// valid reception that each test alters in the one respect it checks.
class Recepciones : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_usr_codigo.clear();
        // The location gives no NCF here, so the tax of the lines comes from the tipoNcf that the
        // tests pass when they compute them.
        gb_loc_ind_ncf = false;
        gb_loc_no_adm = true;
        gs_loc_tipo_impresion.clear();
        prueba::tipoDocumento(c(), {.tdo = "CO", .tipo = "CO", .afectaCxp = "S"});
        // The E makes a save write the accounting entry. The inventory-only test below changes it
        // to N and expects none.
        ejecutar("update tipos_documentos set tdo_ediario_banco = 'E', cat_codigo = '2199'"
                 " where cia_codigo = '01' and tdo_codigo = 'CO'");
        prueba::insertarFila(c(), "suplidores",
                             {{"cia_codigo", "01"},
                              {"sup_codigo", "S1"},
                              {"sup_nombre", "SUPLIDOR"},
                              {"cat_codigo", "2101"},
                              {"sup_ind_itbis", "S"},
                              {"sup_transparentar_itbis", "N"},
                              {"sup_ind_informal", "N"},
                              {"sup_estado", "A"}});
        prueba::articulo(c(), {.art = "A1", .existencias = {{"01", 5}}});
        // A2 belongs to line L2, which gets no inventory account of its own, so its goods go to
        // the company's 1300. The update below gives line L1 the 1301 where A1's goods are
        // expected.
        prueba::articulo(c(), {.art = "A2", .lin = "L2", .sbl = "S2", .existencias = {{"01", 0}}});
        ejecutar("update sublineas set cat_inventario = '1301' where lin_codigo = 'L1'");
        // Any parameters already there are removed first, so the accounts the tests compare are
        // the ones inserted next.
        ejecutar("delete from parametros_con where cia_codigo = '01'");
        prueba::insertarFila(c(), "parametros_con",
                             {{"cia_codigo", "01"},
                              {"cat_inventario", "1300"},
                              {"cat_itbis_pagado", "1401"},
                              {"cat_descuento_compras", "4101"},
                              {"inventario_periodico", "N"}});
    }
    // Builds a valid document without a number, ready to save. A1 is 1000 less 100 plus 162, and
    // A2 is 4 x 100 = 400 plus 72, so the totals are 1400 gross, 100 discount, 234 tax and 1534
    // net.
    Recepcion recepcion()
    {
        Recepcion r;
        r.tdo_codigo = "CO";
        r.fecha = QDate(2026, 3, 2);
        r.fechaRecepcion = QDate(2026, 3, 1);
        r.referencia = "F-100";
        r.ncf = "B0100000001";
        r.sup_codigo = "S1";
        r.alm_codigo = "01";
        r.cpa_codigo = "30";
        r.mon_codigo = "RD";
        r.cuotas = 2;
        LineaRecepcion a = lineaRecepcionBase();
        LineaRecepcion b = lineaRecepcionBase();
        b.art_codigo = "A2";
        b.cantidad = 4;
        b.descuento = 0;
        LineaRecepcion vacia;  // the grid's entry row
        // The empty row is left uncomputed, as a blank grid row would be; saving has to skip it.
        for (LineaRecepcion* l : {&a, &b}) CalcularLineaRecepcion(*l, {.tipoNcf = true});
        r.lineas = {a, b, vacia};
        return r;
    }
    double transito(const QString& art)
    {
        db::Query q(c());
        q.sql("select ara_entradas_transito from articulos_almacen")
            .sql(" where cia_codigo = '01' and alm_codigo = '01' and art_codigo = :a")
            .bind("a", art)
            .open();
        return q.dbl("ara_entradas_transito");
    }
    // Adds up one column of a reception's entry, with 0 when it has no rows. The column name is
    // joined into the text because a bound parameter can carry a value but not a name.
    double suma(const QString& columna, qint64 numero)
    {
        db::Query q(c());
        q.sql("select coalesce(sum(" + columna + "), 0) as s from transacciones_inv_contable")
            .sql(" where cia_codigo = '01' and tdo_codigo = 'CO' and tri_codigo = :n")
            .bind("n", numero)
            .open();
        return q.dbl("s");
    }
};
QUIMBO_EN_MOTORES(Recepciones);

// Each line keeps the rate it was taxed at and whether its invoiced cost held the tax, for the
// return that takes it back.
TEST_P(Recepciones, EachLineKeepsItsRateAndWhetherItsCostHeldTheTax)
{
    struct Caso {
        const char* nombre;
        CondicionesItbis k;
        QString indImpuesto;
        double tasa;
        QString incluido;
    };
    // An untaxed article stores a rate of 0 and N, even though the document's prices are
    // inclusive: there was no tax for its cost to hold.
    const Caso casos[] = {
        {"on top", {.tipoNcf = true}, "S", 16, "N"},
        {"inside", {.tipoNcf = true, .inclusivo = true}, "S", 16, "S"},
        {"untaxed article", {.tipoNcf = true, .inclusivo = true}, "N", 0, "N"},
    };
    // Each case needs its own reference and NCF. The save refuses a repeated one from the same
    // supplier, so the counter supplies both.
    int n = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        Recepcion r = recepcion();
        r.referencia = "F-T" + QString::number(++n);
        r.ncf = "B010000010" + QString::number(n);
        r.itbisIncluido = k.k.inclusivo;
        LineaRecepcion l = lineaRecepcionBase();
        l.porcientoItbis = 16;
        l.indImpuesto = k.indImpuesto;
        CalcularLineaRecepcion(l, k.k);
        r.lineas = {l};
        ASSERT_TRUE(GrabarRecepcion(c(), r, false)) << (*mensajes)->last().toStdString();
        EXPECT_EQ(contar("transacciones_inv_detalle",
                         QString("tdo_codigo = 'CO' and tri_codigo = %1 and dti_porciento_itbis = %2"
                                 " and dti_itbis_incluido = '%3'")
                             .arg(r.numero)
                             .arg(k.tasa)
                             .arg(k.incluido)),
                  1);
    }
}

TEST_P(Recepciones, ASavedReceptionIsPendingWithItsLinesTransitAndABalancedEntry)
{
    Recepcion r = recepcion();
    ASSERT_TRUE(GrabarRecepcion(c(), r, true)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(r.numero, 1);
    // The amounts add up as 1400 - 100 + 234 = 1534, and two instalments make 767 each.
    EXPECT_EQ(contar("transacciones_inv",
                     "tdo_codigo = 'CO' and tri_codigo = 1 and tri_estado = 'P'"
                     " and tri_ind_autorizada = 'S' and tri_entrada_generada = 'N'"
                     " and tri_costo_bruto = 1400 and tri_total_descuento = 100"
                     " and tri_total_itbis = 234 and tri_costo_neto = 1534"
                     " and tri_cantidad_cuotas = 2 and tri_monto_cuota = 767"
                     " and tri_ncf = 'B0100000001' and tri_fecha_vence is not null"),
              1);
    // The entry row of the grid is no line.
    EXPECT_EQ(contar("transacciones_inv_detalle", "tdo_codigo = 'CO' and tri_codigo = 1"), 2);
    EXPECT_EQ(contar("transacciones_inv_detalle",
                     "tdo_codigo = 'CO' and dti_item = 1 and art_codigo = 'A1'"
                     " and dti_costo_bruto = 100 and dti_costo_unitario = 90"
                     " and dti_costo_total = 1000 and dti_monto_descuento = 100"
                     " and dti_monto_itbis = 162 and dti_costo_neto = 1062 and dti_estado = 'P'"),
              1);
    // Transit holds the units received but not yet posted: 10 of A1 and 4 of A2.
    EXPECT_DOUBLE_EQ(transito("A1"), 10);
    EXPECT_DOUBLE_EQ(transito("A2"), 4);
    // Each sub-line's account (the company's for one without), ITBIS, discount, supplier.
    EXPECT_EQ(contar("transacciones_inv_contable",
                     "tri_codigo = 1 and cat_codigo = '1301' and tdc_debito = 1000"),
              1);
    EXPECT_EQ(contar("transacciones_inv_contable",
                     "tri_codigo = 1 and cat_codigo = '1300' and tdc_debito = 400"),
              1);
    EXPECT_EQ(contar("transacciones_inv_contable",
                     "tri_codigo = 1 and cat_codigo = '1401' and tdc_debito = 234"),
              1);
    EXPECT_EQ(contar("transacciones_inv_contable",
                     "tri_codigo = 1 and cat_codigo = '4101' and tdc_credito = 100"),
              1);
    EXPECT_EQ(contar("transacciones_inv_contable",
                     "tri_codigo = 1 and cat_codigo = '2101' and tdc_credito = 1534"
                     " and tdc_referencia = 'CO-1' and tdc_estado = 'P'"),
              1);
    // Debits of 1000 + 400 + 234 against credits of 100 + 1534: 1634 on both sides.
    EXPECT_DOUBLE_EQ(suma("tdc_debito", 1), suma("tdc_credito", 1));

    // Saved again with one line: the other goes, and only the new quantity stays in transit.
    r.lineas.removeAt(1);
    // The reception still carries number 1, so this save updates it. The old quantity has to leave
    // transit before the new one goes in: A1 ends at 3 and not at 13, and A2 returns to 0.
    r.lineas[0].cantidad = 3;
    // Changing the quantity does not refresh the amounts already in the line, so it is computed
    // again before the save.
    CalcularLineaRecepcion(r.lineas[0], {.tipoNcf = true});
    ASSERT_TRUE(GrabarRecepcion(c(), r, true)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(r.numero, 1);
    EXPECT_EQ(contar("transacciones_inv_detalle", "tdo_codigo = 'CO' and tri_codigo = 1"), 1);
    EXPECT_DOUBLE_EQ(transito("A1"), 3);
    EXPECT_DOUBLE_EQ(transito("A2"), 0);
    EXPECT_DOUBLE_EQ(suma("tdc_debito", 1), suma("tdc_credito", 1));

    // Periodic inventory: goods net of discount and no discount line, still balanced.
    ejecutar("update parametros_con set inventario_periodico = 'S' where cia_codigo = '01'");
    Recepcion otra = recepcion();
    otra.referencia = "F-200";
    otra.ncf = "B0100000002";
    ASSERT_TRUE(GrabarRecepcion(c(), otra, false)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(otra.numero, 2);
    EXPECT_EQ(contar("transacciones_inv_contable", "tri_codigo = 2 and cat_codigo = '4101'"), 0);
    // The discount is taken off the goods, 1000 - 100 = 900, so no discount line is left. With 400
    // and 234 the debits make 1534, the same as the credit to the supplier.
    EXPECT_EQ(contar("transacciones_inv_contable",
                     "tri_codigo = 2 and cat_codigo = '1301' and tdc_debito = 900"),
              1);
    EXPECT_DOUBLE_EQ(suma("tdc_debito", 2), suma("tdc_credito", 2));
    // Without transit booking the stock rows stay.
    EXPECT_DOUBLE_EQ(transito("A1"), 3);
}

// A line taken whole by its discount (4 of A2 at 100.00, 100 % off) is goods received: the
// reception keeps it at a net of 0.00, books its 400.00 of goods against 400.00 of discount,
// and its posting brings the 4 units into stock adding nothing to their worth. The other line,
// 10 x 100.00 at 10 % with 18 % tax, owes the supplier 1,062.00.
TEST_P(Recepciones, ALineTakenWholeByItsDiscountBringsItsGoods)
{
    prueba::insertarFila(c(), "condiciones_pago",
                         {{"cia_codigo", "01"}, {"cpa_codigo", "30"}, {"cpa_dias", 30}});
    Recepcion r = recepcion();
    r.cuotas = 1;
    // The line keeps its quantity, price and article; just its net falls to 0. This sets it apart
    // from a line of quantity 0, which a save skips.
    r.lineas[1].descuento = 100;
    CalcularLineaRecepcion(r.lineas[1], {.tipoNcf = true});
    ASSERT_TRUE(GrabarRecepcion(c(), r, false)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(contar("transacciones_inv_detalle",
                     "tri_codigo = 1 and dti_item = 2 and art_codigo = 'A2' and dti_cantidad = 4"
                     " and dti_costo_total = 400 and dti_monto_descuento = 400"
                     " and dti_costo_neto = 0"),
              1);
    // 1400 of goods less 500 of discount, 100 of A1 and 400 of A2, plus the 162 of tax on A1
    // alone.
    EXPECT_EQ(contar("transacciones_inv",
                     "tri_codigo = 1 and tri_costo_bruto = 1400 and tri_total_descuento = 500"
                     " and tri_costo_neto = 1062"),
              1);
    EXPECT_EQ(contar("transacciones_inv_contable",
                     "tri_codigo = 1 and cat_codigo = '1300' and tdc_debito = 400"),
              1);
    EXPECT_EQ(contar("transacciones_inv_contable",
                     "tri_codigo = 1 and cat_codigo = '4101' and tdc_credito = 500"),
              1);
    EXPECT_DOUBLE_EQ(suma("tdc_debito", 1), suma("tdc_credito", 1));
    // An empty text means that posting raised no refusal.
    ASSERT_EQ(rechazo([&] { ActualizarCompra(c(), "CO", 1, false); }), "");
    // A2 started with no stock, so its 4 units come from this posting. The average cost may be
    // stored as null or as 0, and the coalesce takes both.
    EXPECT_EQ(contar("articulos_almacen",
                     "alm_codigo = '01' and art_codigo = 'A2' and ara_existencia = 4"
                     " and coalesce(ara_costo_promedio, 0) = 0"),
              1);
}

// A supplier whose prices hold the tax invoices 1 x 100.00: the reception stores 84.75 and
// 15.25 of tax (18/118 of 100.00 is 15.2542), books them against a payable of 100.00, and its
// posting owes the supplier 100.00.
TEST_P(Recepciones, AReceptionWithTheTaxInItsPriceIsOwedItsInvoice)
{
    prueba::insertarFila(c(), "condiciones_pago",
                         {{"cia_codigo", "01"}, {"cpa_codigo", "30"}, {"cpa_dias", 30}});
    Recepcion r = recepcion();
    LineaRecepcion l = lineaRecepcionBase();
    l.cantidad = 1;
    l.costo = 100;
    l.descuento = 0;
    CalcularLineaRecepcion(l, {.tipoNcf = true, .inclusivo = true});
    r.lineas = {l};
    r.cuotas = 1;
    ASSERT_TRUE(GrabarRecepcion(c(), r, false)) << (*mensajes)->last().toStdString();
    // Base and tax are rounded so that they still add up to the invoice: 84.75 + 15.25 is exactly
    // 100. A cent lost here would unbalance the entry and the payable checked below.
    EXPECT_EQ(contar("transacciones_inv_detalle",
                     "tri_codigo = 1 and dti_costo_total = 84.75 and dti_monto_descuento = 0"
                     " and dti_monto_itbis = 15.25 and dti_costo_neto = 100"),
              1);
    EXPECT_EQ(contar("transacciones_inv",
                     "tri_codigo = 1 and tri_costo_bruto = 84.75 and tri_total_itbis = 15.25"
                     " and tri_costo_neto = 100"),
              1);
    EXPECT_EQ(contar("transacciones_inv_contable",
                     "tri_codigo = 1 and cat_codigo = '1301' and tdc_debito = 84.75"),
              1);
    EXPECT_EQ(contar("transacciones_inv_contable",
                     "tri_codigo = 1 and cat_codigo = '1401' and tdc_debito = 15.25"),
              1);
    EXPECT_EQ(contar("transacciones_inv_contable",
                     "tri_codigo = 1 and cat_codigo = '2101' and tdc_credito = 100"),
              1);
    ASSERT_EQ(ActualizarCompra(c(), "CO", r.numero, false), Posteo::Actualizado)
        << (*mensajes)->last().toStdString();
    db::Query q(c(), "select sum(cxp_monto_original) as s from transacciones_cxp"
                     " where tdo_codigo = 'CO' and cxp_codigo = 1");
    q.open();
    EXPECT_DOUBLE_EQ(q.dbl("s"), 100);
}

TEST_P(Recepciones, ARefusedSaveWritesNothing)
{
    // A posted reception and a payables invoice of the same supplier, inserted directly so that
    // later cases can clash with their reference or NCF. They also set the starting count of one
    // reception that a refusal must keep.
    ejecutar("insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo,"
             " sup_codigo, tri_referencia, tri_ncf, tri_estado)"
             " values ('01', '01', 'CO', 7, 'S1', 'F-DUP', 'B0100000099', 'A')");
    ejecutar("insert into facturas_cxp (cia_codigo, loc_codigo, tdo_codigo, fcp_codigo,"
             " sup_codigo, fcp_ncf, fcp_estado)"
             " values ('01', '01', 'FS', 4, 'S1', 'B0100000098', 'P')");
    struct Caso {
        const char* nombre;
        std::function<void(Recepcion&)> cambiar;
        QString rechazo;
    };
    const QList<Caso> casos = {
        {"sin tipo", [](Recepcion& r) { r.tdo_codigo.clear(); }, kFaltaTipoDocumentoRecepcion},
        {"sin factura", [](Recepcion& r) { r.referencia.clear(); }, kFaltaFacturaRecepcion},
        {"sin fecha", [](Recepcion& r) { r.fechaRecepcion = {}; }, kFaltaFechaRecepcion},
        {"sin almacen", [](Recepcion& r) { r.alm_codigo.clear(); }, kFaltaAlmacenRecepcion},
        {"sin condicion", [](Recepcion& r) { r.cpa_codigo.clear(); }, kFaltaCondicionRecepcion},
        {"sin suplidor", [](Recepcion& r) { r.sup_codigo.clear(); }, kFaltaSuplidorRecepcion},
        {"subtotal", [](Recepcion& r) {
             // The lines give 1400 - 100 = 1300, so 1301 is a full peso away and is refused, while
             // the 1300.50 of the next case passes. That case therefore gets as far as the tax,
             // where 230 is 4 away from 234.
             r.validarTotales = true;
             r.subtotalDigitado = 1301;
             r.itbisDigitado = 234;
         }, kSubtotalNoValido},
        {"itbis", [](Recepcion& r) {
             r.validarTotales = true;
             r.subtotalDigitado = 1300.5;
             r.itbisDigitado = 230;
         }, kItbisNoValido},
        {"factura repetida", [](Recepcion& r) { r.referencia = "F-DUP"; },
         kFacturaONcfExiste + "CO: 7"},
        {"ncf repetido", [](Recepcion& r) { r.ncf = "B0100000099"; }, kFacturaONcfExiste + "CO: 7"},
        // The supplier's invoice of these goods, already entered in payables.
        {"ncf de una factura del suplidor", [](Recepcion& r) { r.ncf = "B0100000098"; },
         kFacturaONcfExiste + "FS No. 4 de Facturas/Gastos"},
        {"sin ncf", [](Recepcion& r) { r.ncf.clear(); }, kFaltaNcfRecepcion},
        {"numero de una recepcion actualizada", [](Recepcion& r) {
             // The reference and the NCF are those of reception 7 itself, and still the refusal is
             // about the number in use and not about a repeated invoice.
             r.numero = 7;
             r.referencia = "F-DUP";
             r.ncf = "B0100000099";
         }, kSecuenciaRecepcionExiste},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        Recepcion r = recepcion();
        k.cambiar(r);
        EXPECT_FALSE(GrabarRecepcion(c(), r, true));
        EXPECT_TRUE((*mensajes)->last().endsWith(k.rechazo)) << (*mensajes)->last().toStdString();
        EXPECT_EQ(contar("transacciones_inv"), 1);
        EXPECT_EQ(contar("transacciones_inv_detalle"), 0);
        EXPECT_EQ(contar("transacciones_inv_contable"), 0);
        // Transit is checked along with the tables because it is a change to a stock row that
        // counting rows would not show.
        EXPECT_DOUBLE_EQ(transito("A1"), 0);
    }
    // The typed amounts pass within a peso of the lines'.
    Recepcion r = recepcion();
    r.validarTotales = true;
    r.subtotalDigitado = 1300.50;
    r.itbisDigitado = 234;
    EXPECT_TRUE(GrabarRecepcion(c(), r, true)) << (*mensajes)->last().toStdString();

    // A location that works without fiscal receipts takes none.
    gb_loc_no_adm = false;
    Recepcion adm = recepcion();
    adm.referencia = "F-ADM";
    adm.ncf = "B0100000005";
    EXPECT_FALSE(GrabarRecepcion(c(), adm, true));
    EXPECT_TRUE((*mensajes)->last().endsWith(kNcfNoRequerido));
    // The same reception goes through once the NCF is blank: with gb_loc_no_adm off the rule is
    // the reverse of the case above that is refused for lacking one.
    adm.ncf.clear();
    EXPECT_TRUE(GrabarRecepcion(c(), adm, true)) << (*mensajes)->last().toStdString();
}

// A reception says what is wrong before the accounting detail: a negative quantity or cost
// names its line; lines without an amount above zero are skipped, and with none left it says so.
// Nothing is written.
TEST_P(Recepciones, ALineThatCannotBeSavedIsNamed)
{
    struct Caso {
        const char* nombre;
        int linea;
        double cantidad, costo;
        QString rechazo;
    };
    const Caso casos[] = {
        {"quantity 0", 0, 0, 10, kRecepcionSinLineas},
        {"quantity -2", 0, -2, 10, "La línea 1 (A1) tiene una cantidad negativa."},
        {"cost -10.00", 0, 2, -10, "La línea 1 (A1) tiene un costo negativo."},
        {"the second line's quantity", 1, -2, 10, "La línea 2 (A2) tiene una cantidad negativa."},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        Recepcion r = recepcion();
        // For the first line's cases the second is removed. With a quantity of 0 no line is left
        // to save, which is what brings up the message about having no lines.
        if (k.linea == 0) r.lineas.removeAt(1);
        LineaRecepcion& l = r.lineas[k.linea];
        l.cantidad = k.cantidad;
        l.costo = k.costo;
        CalcularLineaRecepcion(l, {.tipoNcf = true});
        EXPECT_FALSE(GrabarRecepcion(c(), r, true));
        EXPECT_TRUE((*mensajes)->last().endsWith(k.rechazo)) << (*mensajes)->last().toStdString();
        // None of the counts can be below zero, so a sum of 0 means that each table is empty.
        EXPECT_EQ(contar("transacciones_inv") + contar("transacciones_inv_detalle") +
                      contar("transacciones_inv_contable"),
                  0);
    }
}

// The lines a reception keeps are checked as every typed document's, named by their place in the
// grid (a skipped line still counts): a warehouse that does not exist (the case the writers'
// table found accepted), a discount outside 0 to 100, a cost its column cannot keep, a date
// outside 1900 to 2100. Nothing is written and no number is drawn.
TEST_P(Recepciones, TheKeptLinesAreCheckedAsEveryTypedDocument)
{
    struct Caso {
        const char* nombre;
        std::function<void(Recepcion&)> cambio;
        QString rechazo;
    };
    const Caso casos[] = {
        {"warehouse 99", [](Recepcion& r) { r.alm_codigo = "99"; }, "Línea 1: El almacén 99 no existe."},
        {"discount 150 % after a skipped line",
         [](Recepcion& r) {
             r.lineas[0].cantidad = 0;
             r.lineas[1].descuento = 150;
         },
         "Línea 2: El descuento debe estar entre 0 y 100."},
        {"cost 1e13", [](Recepcion& r) { r.lineas[1].costo = 1e13; },
         "Línea 2: El campo Precio (dti_costo_bruto) está fuera del rango permitido."},
        {"dated 2101", [](Recepcion& r) { r.fecha = QDate(2101, 1, 1); },
         "La fecha 01/01/2101 está fuera del rango permitido (1900 a 2100)."},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        Recepcion r = recepcion();
        k.cambio(r);
        // The lines are computed after the change, so the refusal concerns amounts that agree with
        // the altered inputs.
        for (LineaRecepcion& l : r.lineas) CalcularLineaRecepcion(l, {.tipoNcf = true});
        (*mensajes)->clear();
        EXPECT_FALSE(GrabarRecepcion(c(), r, true));
        // The log was just cleared, so it is tested for being empty before its last message is
        // read; a silent refusal then fails with a clear result.
        EXPECT_TRUE(!(*mensajes)->texts().isEmpty() && (*mensajes)->last().endsWith(k.rechazo))
            << (*mensajes)->texts().join("\n").toStdString();
        // A number still at 0 shows that the refusal came before one was assigned. The last count
        // below also makes sure that warehouse 99 was not given a stock row.
        EXPECT_EQ(r.numero, 0);
        EXPECT_EQ(contar("transacciones_inv") + contar("transacciones_inv_detalle") +
                      contar("transacciones_inv_contable") + contar("articulos_almacen", "alm_codigo = '99'"),
                  0);
    }
}

// The due date is the date plus the payment condition's days when none is typed (30 days after
// 02/03/2026), on the saved reception and back on the screen's document; a typed one stays.
TEST_P(Recepciones, TheDueDateFollowsThePaymentCondition)
{
    // Inserts the condition just when it is absent, so the test works whether or not the database
    // already has it.
    prueba::siFalta(c(), "condiciones_pago", {{"cia_codigo", "01"}, {"cpa_codigo", "30"}},
                    {{"cpa_dias", 30}});
    Recepcion r = recepcion();
    ASSERT_TRUE(GrabarRecepcion(c(), r, false)) << (*mensajes)->last().toStdString();
    // The count starts at the document date, 2 March, and not at the reception date of 1 March,
    // which would give 31 March. The save also writes the result into the reception passed to it.
    EXPECT_EQ(r.fechaVence, QDate(2026, 4, 1));
    auto vence = [&](qint64 n) {
        db::Query q(c(), "select tri_fecha_vence from transacciones_inv where tri_codigo = :n");
        q.bind("n", n).open();
        return q.date("tri_fecha_vence");
    };
    EXPECT_EQ(vence(r.numero), QDate(2026, 4, 1));
    Recepcion tecleada = recepcion();
    tecleada.referencia = "F-101";
    tecleada.ncf = "B0100000002";
    tecleada.fechaVence = QDate(2026, 3, 20);
    ASSERT_TRUE(GrabarRecepcion(c(), tecleada, false)) << (*mensajes)->last().toStdString();
    // The typed date is earlier than the 1 April the condition would give, so keeping it shows
    // that the days are not applied over it.
    EXPECT_EQ(vence(tecleada.numero), QDate(2026, 3, 20));
}

TEST_P(Recepciones, AnInventoryOnlyTypeWritesNoEntryAndATypeOfAnotherKindIsRefused)
{
    // With N the reception is saved as usual but leaves no accounting rows.
    ejecutar("update tipos_documentos set tdo_ediario_banco = 'N' where tdo_codigo = 'CO'");
    Recepcion r = recepcion();
    ASSERT_TRUE(GrabarRecepcion(c(), r, false)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(contar("transacciones_inv_contable"), 0);

    // EN exists but is of kind AJ, so the refusal is about the kind of the type and not about an
    // unknown code.
    prueba::tipoDocumento(c(), {.tdo = "EN", .tipo = "AJ"});
    Recepcion otra = recepcion();
    otra.tdo_codigo = "EN";
    otra.referencia = "F-2";
    otra.ncf = "B0100000003";
    EXPECT_FALSE(GrabarRecepcion(c(), otra, false));
    EXPECT_TRUE((*mensajes)->last().endsWith(kNoEsCompra));
}

}  // namespace
