/*
 * Exercises posting, unposting, annulling and searching purchases against a test database, and
 * checks what they leave in stock, costs, prices, payables, purchase orders and goods in transit.
 * The fixture seeds a small company; a test then adds purchases in state P, calls the purchasing
 * functions and reads the tables back. Posting moves a purchase from P to A, unposting returns it
 * to P, and annulment takes a pending one to R. Parameters come from the gs_ globals and from
 * parametros_inv, so a test must set them before the call that depends on them.
 */
#include <gtest/gtest.h>

#include "core/context/globals.h"
#include "inventory/motorexistencias.h"
#include "platform/db/query.h"
#include "purchasing/cxp_compras.h"
#include "purchasing/posteocompras.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

using prueba::rechazo;

// The helpers here write and read the tables directly, so a check does not rest on the posting
// code that it is testing. The seed values are shared by the worked figures of the tests: changing
// the 30 days, the box of 12 or the net cost of 900 moves the expected results.
class PosteoCompras : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        // The base set-up comes first because the seeding below needs the connection returned by
        // c().
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        // Globals outlive a test within the same process, and the search test leaves a user in
        // this one. Clearing it keeps the outcome independent of the order in which the tests run.
        gs_usr_codigo.clear();
        prueba::tipoDocumento(c(), {.tdo = "CO", .tipo = "CO", .afectaCxp = "S"});
        // Thirty days per period: a purchase of 1 March falls due on 31 March, and its third
        // instalment on 30 May.
        prueba::insertarFila(c(), "condiciones_pago",
                             {{"cia_codigo", "01"}, {"cpa_codigo", "30"}, {"cpa_dias", 30}});
        prueba::suplidor(c(), "S1");
        prueba::suplidor(c(), "S2");
        // A1 starts with a stock row of zero in warehouse 01, so tests can set its stock with a
        // plain update. A2 is the article with a second unit, where one CAJ counts as 12.
        prueba::articulo(c(), {.art = "A1", .existencias = {{"01", 0}}});
        prueba::articulo(c(), {.art = "A2", .conversiones = {{"CAJ", 12}}});
    }
    // A pending purchase of supplier S1 dated 1 March.
    void compra(qint64 tri, const QList<prueba::LineaInventario>& lineas,
                const QVariantHash& encabezado = {})
    {
        // The net cost is a fixed header value and is not added up from the lines. The debt tests
        // divide this 900, whatever quantities and costs the lines carry.
        QVariantHash h{{"sup_codigo", "S1"},         {"cpa_codigo", "30"},
                       {"tri_fecha", QDate(2026, 3, 1)}, {"tri_costo_neto", 900.0},
                       {"tri_total_itbis", 90.0},     {"tri_referencia", "F-1"},
                       {"mon_codigo", "RD"}};
        // Inserting an existing key replaces its value, so the caller's header fields win over the
        // defaults above and new ones are added to them.
        for (auto it = encabezado.begin(); it != encabezado.end(); ++it) h.insert(it.key(), it.value());
        prueba::documentoInventario(c(), {.tdo = "CO", .tri = tri, .lineas = lineas, .encabezado = h});
    }
    // Reads the row again on each call, so a check made after a posting sees the new figures. When
    // the article has no row in the warehouse the result is an empty row.
    db::Row stock(const QString& art, const QString& alm = "01")
    {
        return LeerArticuloAlmacen(c(), art, alm).value_or(db::Row());
    }
    // The inventory parameters: goods in transit and the copy of costs to every warehouse.
    void parametrosInv(const QString& transito, const QString& todos)
    {
        // The row is inserted only when the company has none, and the update below then sets both
        // flags. This lets a test call the helper repeatedly to switch them.
        ejecutar("insert into parametros_inv (cia_codigo) select '01' where not exists"
                 " (select 1 from parametros_inv where cia_codigo = '01')");
        ejecutar("update parametros_inv set par_ind_es_transito = :t,"
                 " par_compras_todos_almacenes = :a where cia_codigo = '01'",
                 {{"t", transito}, {"a", todos}});
    }
    // Looks only at documents of type CO. A test that works with CS or CR cannot use it to check
    // their state, and a CO document with the same number would answer instead.
    QString estado(qint64 tri)
    {
        db::Query q(c());
        q.sql("select tri_estado from transacciones_inv where tdo_codigo = 'CO' and tri_codigo = :t")
            .bind("t", tri)
            .open();
        return q.str("tri_estado").trimmed();
    }
};
QUIMBO_EN_MOTORES(PosteoCompras);

// Each case posts a new purchase with a net cost of 900 and examines its last instalment. With 3
// instalments each is 300 and the last is due 90 days after 1 March; with 10 each is 90 and the
// last is due after 300 days.
TEST_P(PosteoCompras, TheDebtIsSplitIntoInstalmentsDueEveryConditionPeriod)
{
    struct Caso {
        QVariant cuotas;
        int filas;
        QString ultimoPago;
        QDate ultimoVence;
        double monto;
    };
    qint64 tri = 0;
    // A null and a zero count both mean one single debt with an empty instalment code. The case of
    // ten fixes the format of the code: a zero is put before the number, giving 03 and 010, with
    // no padding to a fixed width.
    for (const Caso& k : {Caso{3, 3, "03", QDate(2026, 5, 30), 300},
                          Caso{QVariant(), 1, "", QDate(2026, 3, 31), 900},
                          Caso{0, 1, "", QDate(2026, 3, 31), 900},
                          Caso{10, 10, "010", QDate(2026, 3, 1).addDays(300), 90}}) {
        SCOPED_TRACE(k.filas);
        compra(++tri, {{.art = "A1", .cantidad = 9, .costo = 100}},
               {{"tri_cantidad_cuotas", k.cuotas}});
        ASSERT_EQ(ActualizarCompra(c(), "CO", tri, false), Posteo::Actualizado);
        const QString doc = QString("tdo_codigo = 'CO' and cxp_codigo = %1").arg(tri);
        EXPECT_EQ(contar("transacciones_cxp", doc), k.filas);
        db::Query q(c());
        // Descending order puts the last instalment in the first row, which is the one the field
        // reads below take.
        q.sql("select * from transacciones_cxp where tdo_codigo = 'CO' and cxp_codigo = :t")
            .sql(" order by cxp_item desc")
            .bind("t", tri)
            .open();
        EXPECT_EQ(q.str("pag_codigo").trimmed(), k.ultimoPago);
        EXPECT_EQ(q.date("cxp_fecha_vence"), k.ultimoVence);
        EXPECT_DOUBLE_EQ(q.dbl("cxp_monto_original"), k.monto);
        // A balance equal to the amount means that nothing has been paid yet, which is also what
        // unposting later requires.
        EXPECT_DOUBLE_EQ(q.dbl("cxp_balance"), k.monto);
        EXPECT_EQ(q.str("cxp_estado").trimmed(), "A");
        EXPECT_EQ(q.str("sup_codigo").trimmed(), "S1");
        EXPECT_EQ(q.str("cxp_referencia").trimmed(), "F-1");
        EXPECT_EQ(estado(tri), "A");
    }
    // Once posted, a purchase is not posted again.
    EXPECT_EQ(ActualizarCompra(c(), "CO", 1, false), Posteo::Omitido);
    // Purchase 1 was the case of three instalments, so the count stays at three if the repeated
    // call wrote nothing.
    EXPECT_EQ(contar("transacciones_cxp", "cxp_codigo = 1"), 3);
}

// Follows two lines through stock, costs and sale price. The rate of 2 doubles the stock costs: A1
// goes from 100 to 200, and A2 from 120 / 12 = 10 to 20.
TEST_P(PosteoCompras, StockCostsAndPricesFollowTheLines)
{
    // The article's own margin is zero, so the 30 expected after posting can only have come from
    // the purchase header. The 10 is the cost mark-up used in the price.
    ejecutar("update articulos set art_markup = 0, art_markup_costo = 10 where art_codigo = 'A1'");
    ejecutar("update articulos_almacen set ara_existencia = 5, ara_costo_promedio = 8,"
             " ara_ultimo_costo = 8 where art_codigo = 'A1'");
    // A box of 12 with one free box: 36 units, last cost 120 / 12 at the rate.
    compra(1,
           {{.art = "A1", .cantidad = 10, .costo = 100},
            {.art = "A2", .cantidad = 2, .costo = 120, .unm = "CAJ", .bonificada = 1}},
           {{"tri_margen_venta", 30.0}, {"mon_tasa", 2.0}});
    QString articulo;
    ASSERT_EQ(ActualizarCompra(c(), "CO", 1, false, &articulo), Posteo::Actualizado);
    // The free box enters the stock like the bought ones: (2 + 1) x 12 = 36 units.
    EXPECT_DOUBLE_EQ(stock("A2").dbl("ara_existencia"), 36);
    EXPECT_DOUBLE_EQ(stock("A2").dbl("ara_ultimo_costo"), 20);
    EXPECT_DOUBLE_EQ(stock("A1").dbl("ara_existencia"), 15);
    EXPECT_DOUBLE_EQ(stock("A1").dbl("ara_ultimo_costo"), 200);
    // The 5 units held at 8 and the 10 received at 200 give 2040 / 15 = 136. The tolerance allows
    // for the rounding of the stored cost.
    EXPECT_NEAR(stock("A1").dbl("ara_costo_promedio"), (5 * 8 + 10 * 200) / 15.0, 1e-3);
    // No suggestion: the margin over the cost with its mark-up, 1.30 x 1.10 x 100.
    db::Query p(c());
    p.sql("select art_precio, art_otro_precio, art_markup from articulos where art_codigo = 'A1'")
        .open();
    // The price is built on the line's cost of 100, before the rate that the stock costs carry; on
    // 200 it would be 286.
    EXPECT_NEAR(p.dbl("art_precio"), 143, 1e-6);
    EXPECT_NEAR(p.dbl("art_otro_precio"), 143, 1e-6);
    EXPECT_DOUBLE_EQ(p.dbl("art_markup"), 30);
    EXPECT_EQ(contar("transacciones_inv_detalle", "tri_codigo = 1 and dti_estado = 'A'"), 2);
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'actualizacion' and numero = 1"), 1);

    // A suggested price on the line is taken as it is.
    compra(2, {{.art = "A1", .cantidad = 1, .costo = 100}});
    // The suggestion is written on the line after the purchase exists and before it is posted,
    // since posting takes the price and the margin from there.
    ejecutar("update transacciones_inv_detalle set art_precio_sugerido = 175, art_markup = 40"
             " where tri_codigo = 2");
    ASSERT_EQ(ActualizarCompra(c(), "CO", 2, false), Posteo::Actualizado);
    db::Query s(c());
    s.sql("select art_precio, art_markup from articulos where art_codigo = 'A1'").open();
    EXPECT_DOUBLE_EQ(s.dbl("art_precio"), 175);
    EXPECT_DOUBLE_EQ(s.dbl("art_markup"), 40);
}

// Each case spoils a pending purchase in a different way and expects the refusal to leave its
// state, the payables and the stock untouched.
TEST_P(PosteoCompras, AFailedPostingLeavesEverythingAsItWas)
{
    struct Caso {
        const char* nombre;
        std::function<void()> preparar;
        QString rechazo;
    };
    // The lambdas below capture this number by reference because they are created while it is
    // still 0. They run after the loop has increased it, and so act on the purchase just made.
    qint64 tri = 0;
    for (const Caso& k : {
             Caso{"cuentas por pagar de otro suplidor",
                  [&] {
                      // Takes the payable's key, type CO with the same number and item 1, for
                      // supplier S2, while the purchase belongs to S1.
                      prueba::insertarFila(c(), "transacciones_cxp",
                                           {{"cia_codigo", "01"}, {"loc_codigo", "01"},
                                            {"tdo_codigo", "CO"}, {"cxp_codigo", tri},
                                            {"cxp_item", 1}, {"sup_codigo", "S2"}});
                  },
                  kCxpDeOtroSuplidor},
             Caso{"unidad sin conversion",
                  [&] {
                      // DOC is a unit for which the fixture defines no conversion on A1.
                      ejecutar(QString("update transacciones_inv_detalle set unm_codigo = 'DOC'"
                                       " where tri_codigo = %1").arg(tri));
                  },
                  kConversionNoDefinida},
         }) {
        SCOPED_TRACE(k.nombre);
        compra(++tri, {{.art = "A1", .cantidad = 3, .costo = 10}});
        // Must follow the creation of the purchase, as the second case updates a line that has to
        // exist already.
        k.preparar();
        // Counted after the preparation, because the first case adds a payable row of its own that
        // must not be taken for one left by the posting.
        const qint64 cxp = contar("transacciones_cxp");
        EXPECT_EQ(rechazo([&] { ActualizarCompra(c(), "CO", tri, false); }), k.rechazo);
        EXPECT_EQ(estado(tri), "P");
        EXPECT_EQ(contar("transacciones_cxp"), cxp);
        EXPECT_DOUBLE_EQ(stock("A1").dbl("ara_existencia"), 0);
    }
}

TEST_P(PosteoCompras, OptionalEffectsOrderCopyToWarehousesTransitAndAnnulment)
{
    // A type that moves no stock still opens the debt.
    prueba::tipoDocumento(c(), {.tdo = "CS", .tipo = "CO", .afectaExistencia = "N", .afectaCxp = "S"});
    prueba::documentoInventario(
        c(), {.tdo = "CS", .tri = 1, .lineas = {{.art = "A1", .cantidad = 4, .costo = 10}},
              .encabezado = {{"sup_codigo", "S1"}, {"cpa_codigo", "30"}, {"tri_costo_neto", 40.0}}});
    ASSERT_EQ(ActualizarCompra(c(), "CS", 1, false), Posteo::Actualizado);
    EXPECT_DOUBLE_EQ(stock("A1").dbl("ara_existencia"), 0);
    EXPECT_EQ(contar("transacciones_cxp", "tdo_codigo = 'CS'"), 1);

    // The order's line receives the quantity; the other warehouses take the new costs.
    prueba::insertarFila(c(), "orden_compra_detalle",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "OC"},
                          {"tri_codigo", 5}, {"dti_item", 1}, {"art_codigo", "A1"},
                          {"dti_cantidad", 10.0}, {"dti_cantidad_recibida", 2.0}});
    prueba::almacen(c(), "02");
    prueba::insertarFila(c(), "articulos_almacen",
                         {{"cia_codigo", "01"}, {"alm_codigo", "02"}, {"tpi_codigo", "01"},
                          {"art_codigo", "A1"}, {"ara_existencia", 7.0},
                          {"ara_ultimo_costo", 3.0}, {"ara_costo_promedio", 4.0}});
    parametrosInv("S", "S");
    // The 6 units in transit match the 6 about to be received, so posting should bring the figure
    // down to exactly 0.
    ejecutar("update articulos_almacen set ara_entradas_transito = 6 where art_codigo = 'A1'"
             " and alm_codigo = '01'");
    EXPECT_TRUE(ComprasAfectanTodosAlmacenes(c()));
    compra(1, {{.art = "A1", .cantidad = 6, .costo = 50}},
           {{"tdo_codigo_orden", "OC"}, {"ord_codigo", 5}});
    // The last argument is what asks for the copy of costs to the other warehouses. The parameter
    // was read separately above, and a caller has to pass its value on.
    ASSERT_EQ(ActualizarCompra(c(), "CO", 1, true), Posteo::Actualizado);
    // The order line had 2 received and the purchase brings 6, hence 8: posting adds to the
    // quantity and does not replace it.
    EXPECT_EQ(contar("orden_compra_detalle", "tri_codigo = 5 and dti_cantidad_recibida = 8"), 1);
    EXPECT_DOUBLE_EQ(stock("A1").dbl("ara_entradas_transito"), 0);
    // Only costs are copied. Warehouse 02 keeps its own 7 units while its last cost goes from 3 to
    // 50.
    EXPECT_DOUBLE_EQ(stock("A1", "02").dbl("ara_existencia"), 7);
    EXPECT_DOUBLE_EQ(stock("A1", "02").dbl("ara_ultimo_costo"), 50);
    // The costs that the copy overwrites are kept in this table, together with the warehouse they
    // came from.
    EXPECT_EQ(contar("articulo_almacen_afectado",
                     "tri_codigo = 1 and alm_codigo = '02' and alm_origen = '01'"
                     " and ara_ultimo_costo_anterior = 3 and ara_costo_promedio_anterior = 4"
                     " and ara_ultimo_costo = 50"),
              1);

    // Annulled purchases give back their goods in transit and move nothing else.
    ejecutar("update articulos_almacen set ara_entradas_transito = 5 where art_codigo = 'A1'"
             " and alm_codigo = '01'");
    compra(2, {{.art = "A1", .cantidad = 2, .costo = 10}});
    compra(3, {{.art = "A1", .cantidad = 3, .costo = 10}});
    // Purchase 1 is already posted, so it is passed over and the count is 2. The 5 units in
    // transit are the 2 and 3 of the annulled purchases, which is why the figure ends at 0.
    EXPECT_EQ(AnularCompras(c(), {{"CO", 2}, {"CO", 3}, {"CO", 1}}), 2);
    EXPECT_EQ(estado(2), "R");
    EXPECT_EQ(estado(3), "R");
    EXPECT_EQ(estado(1), "A");
    EXPECT_DOUBLE_EQ(stock("A1").dbl("ara_entradas_transito"), 0);
    // The 6 units come from purchase 1 alone; the two annulled purchases added nothing.
    EXPECT_DOUBLE_EQ(stock("A1").dbl("ara_existencia"), 6);
    EXPECT_EQ(contar("transacciones_cxp", "tdo_codigo = 'CO' and cxp_codigo in (2, 3)"), 0);
    EXPECT_EQ(BuscarComprasPendientes(c(), {.tdo = "CO"}).size(), 0);
}

TEST_P(PosteoCompras, UnpostingTakesTheGoodsAndTheDebtBackUnlessItWasPaid)
{
    // Turns stock control on for the articles, so that taking goods out is checked against what is
    // held.
    ejecutar("update articulos set art_controla_existencia = 'S'");
    prueba::insertarFila(c(), "articulos_almacen",
                         {{"cia_codigo", "01"}, {"alm_codigo", "01"}, {"tpi_codigo", "01"},
                          {"art_codigo", "A2"}, {"ara_existencia", 100.0}});
    compra(1, {{.art = "A2", .cantidad = 2, .costo = 120, .unm = "CAJ", .bonificada = 1}},
           {{"tri_cantidad_cuotas", 3}, {"tri_margen_venta", 20.0}});
    ASSERT_EQ(ActualizarCompra(c(), "CO", 1, false), Posteo::Actualizado);
    EXPECT_DOUBLE_EQ(stock("A2").dbl("ara_existencia"), 136);
    db::Query p(c());
    p.sql("select art_precio from articulos where art_codigo = 'A2'").open();
    const double precio = p.dbl("art_precio");

    // A paid instalment keeps the purchase posted.
    ejecutar("update transacciones_cxp set cxp_balance = 0 where cxp_codigo = 1 and cxp_item = 2");
    EXPECT_EQ(rechazo([&] { DesactualizarCompra(c(), "CO", 1); }), kCompraConAplicaciones);
    EXPECT_EQ(estado(1), "A");
    // Makes the debt unpaid again so that the same purchase can go through the successful path.
    ejecutar("update transacciones_cxp set cxp_balance = cxp_monto_original where cxp_codigo = 1");

    ASSERT_EQ(DesactualizarCompra(c(), "CO", 1), Posteo::Actualizado);
    EXPECT_DOUBLE_EQ(stock("A2").dbl("ara_existencia"), 100);
    EXPECT_EQ(contar("transacciones_cxp", "cxp_codigo = 1"), 0);
    EXPECT_EQ(estado(1), "P");
    EXPECT_EQ(contar("transacciones_inv_detalle", "tri_codigo = 1 and dti_estado = 'P'"), 1);
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'desactualizacion' and numero = 1"), 1);
    // Runs the same query again to see the price as it is now. Unposting takes back goods and debt
    // but leaves the sale price that posting set.
    p.open();
    EXPECT_DOUBLE_EQ(p.dbl("art_precio"), precio);
    // Pending again: nothing more to take back.
    EXPECT_EQ(DesactualizarCompra(c(), "CO", 1), Posteo::Omitido);

    // Too little stock left: refused naming the article, whatever the company sells on: the
    // value the purchase brought in could not leave with it.
    ASSERT_EQ(ActualizarCompra(c(), "CO", 1, false), Posteo::Actualizado);
    // Unposting has to remove 36 units, so a stock of 1 cannot cover it.
    ejecutar("update articulos_almacen set ara_existencia = 1 where art_codigo = 'A2'");
    EXPECT_EQ(rechazo([&] { DesactualizarCompra(c(), "CO", 1); }),
              "La cantidad es mayor que la existencia para el artículo: 'A2'");
    EXPECT_EQ(estado(1), "A");
    // The three instalments and the single unit show that the refusal took back neither debt nor
    // goods.
    EXPECT_EQ(contar("transacciones_cxp", "cxp_codigo = 1"), 3);
    EXPECT_DOUBLE_EQ(stock("A2").dbl("ara_existencia"), 1);
}

// The copy of costs follows its own check box, not the label port that once shared its column.
TEST_P(PosteoCompras, TheCopyToEveryWarehouseFollowsItsCheckBox)
{
    // The label port is given the opposite sense of the check box in the first half, so reading
    // the wrong column would return true here.
    parametrosInv("N", "N");
    ejecutar("update parametros_inv set par_puerto_salida_label = 'S' where cia_codigo = '01'");
    EXPECT_FALSE(ComprasAfectanTodosAlmacenes(c()));
    parametrosInv("N", "S");
    ejecutar("update parametros_inv set par_puerto_salida_label = '1' where cia_codigo = '01'");
    EXPECT_TRUE(ComprasAfectanTodosAlmacenes(c()));
    for (const char* alm : {"02", "03"}) {
        prueba::almacen(c(), alm);
        prueba::insertarFila(c(), "articulos_almacen",
                             {{"cia_codigo", "01"}, {"alm_codigo", alm}, {"tpi_codigo", "01"},
                              {"art_codigo", "A1"}, {"ara_existencia", 4.0},
                              {"ara_ultimo_costo", 3.0}, {"ara_costo_promedio", 2.0}});
    }
    compra(1, {{.art = "A1", .cantidad = 5, .costo = 40}});
    ASSERT_EQ(ActualizarCompra(c(), "CO", 1, ComprasAfectanTodosAlmacenes(c())), Posteo::Actualizado);
    EXPECT_EQ(contar("articulo_almacen_afectado",
                     "tri_codigo = 1 and alm_origen = '01' and ara_ultimo_costo = 40"
                     " and ara_ultimo_costo_anterior = 3 and ara_costo_promedio_anterior = 2"),
              2);
    for (const char* alm : {"02", "03"}) {
        EXPECT_DOUBLE_EQ(stock("A1", alm).dbl("ara_ultimo_costo"), 40);
        // The copied average replaces the old one without weighing the 4 units held at 2.
        // Warehouse 01 had no stock, so its own average is 40, the same as the last cost.
        EXPECT_DOUBLE_EQ(stock("A1", alm).dbl("ara_costo_promedio"), 40);
        EXPECT_DOUBLE_EQ(stock("A1", alm).dbl("ara_existencia"), 4);
    }
}

// The average weighs the stock before by its size whatever its sign, at the average as stored.
TEST_P(PosteoCompras, TheAverageCostWeighsTheStockBeforeByItsSize)
{
    // The stock and average before a purchase of 10 units at 10, and the average expected after
    // it.
    struct Caso {
        double existencia;
        double promedio;
        double esperado;
    };
    qint64 tri = 0;
    // Minus 5 units at 8 weigh as 5: (40 + 100) / 15 = 9.3333. Ten units at a stored average of 0
    // pull the result down to 100 / 20 = 5, and with no stock the old 7 has no weight, leaving 10.
    for (const Caso& k : {Caso{-5, 8, (5 * 8 + 10 * 10) / 15.0}, Caso{10, 0, 5}, Caso{0, 7, 10}}) {
        SCOPED_TRACE(k.existencia);
        // Sets the starting stock afresh, so that the purchase posted in the previous case does
        // not enter this one.
        ejecutar("update articulos_almacen set ara_existencia = :e, ara_costo_promedio = :a"
                 " where art_codigo = 'A1'",
                 {{"e", k.existencia}, {"a", k.promedio}});
        compra(++tri, {{.art = "A1", .cantidad = 10, .costo = 10}});
        ASSERT_EQ(ActualizarCompra(c(), "CO", tri, false), Posteo::Actualizado);
        // Costs are stored with four decimals.
        EXPECT_NEAR(stock("A1").dbl("ara_costo_promedio"), k.esperado, 1e-3);
        // The sign is ignored only for the average. The stock itself is added with its sign, so -5
        // becomes 5.
        EXPECT_DOUBLE_EQ(stock("A1").dbl("ara_existencia"), k.existencia + 10);
    }
}

// The search lists restricted types only to the users granted them, and stops at a document
// whose warehouse the working location may not use.
TEST_P(PosteoCompras, TheSearchHonoursRestrictedTypesAndTheLocationsWarehouses)
{
    prueba::tipoDocumento(c(), {.tdo = "CR", .tipo = "CO", .afectaCxp = "S"});
    ejecutar("update tipos_documentos set tdo_restringido = 'S' where tdo_codigo = 'CR'");
    prueba::documentoInventario(c(), {.tdo = "CR", .tri = 1, .lineas = {{.art = "A1"}},
                                      .encabezado = {{"sup_codigo", "S1"}}});
    gs_usr_codigo = "ANA";
    EXPECT_EQ(BuscarComprasPendientes(c(), {.tdo = "CR"}).size(), 0);
    prueba::insertarFila(c(), "usuario_tipo_documento",
                         {{"cia_codigo", "01"}, {"usr_codigo", "ANA"}, {"tdo_codigo", "CR"}});
    EXPECT_EQ(BuscarComprasPendientes(c(), {.tdo = "CR"}).size(), 1);
    // The permission belongs to ANA, so another user still gets nothing for the same type.
    gs_usr_codigo = "LUIS";
    EXPECT_EQ(BuscarComprasPendientes(c(), {.tdo = "CR"}).size(), 0);

    // Warehouse 09 belongs to location 02: the search stops before its document.
    prueba::localidad(c(), "02");
    prueba::almacen(c(), "09", "01", "02");
    // Two lines on purchase 1 make the search return two rows, since it gives one per line and not
    // one per document.
    compra(1, {{.art = "A1"}, {.art = "A1"}});
    compra(2, {{.art = "A1"}}, {{"alm_codigo", "09"}});
    // This purchase is in an allowed warehouse, yet it must not appear: the search ends at
    // purchase 2 and does not skip over it.
    compra(3, {{.art = "A1"}});
    QString aviso;
    const QList<db::Row> filas = BuscarComprasPendientes(c(), {.tdo = "CO"}, &aviso);
    EXPECT_EQ(aviso, kAlmacenOtraLocalidadCompras);
    // Stops the test on a wrong size, because reading index 1 below needs two rows.
    ASSERT_EQ(filas.size(), 2);
    EXPECT_EQ(filas.at(1).integer("tri_codigo"), 1);
    // None of these purchases is posted. The variable still holds the warning of the previous
    // search, so the check below shows that the call empties it.
    EXPECT_EQ(BuscarComprasActualizadas(c(), {.tdo = "CO"}, &aviso).size(), 0);
    EXPECT_EQ(aviso, "");
}

// An output purchase type and unposting refuse a stock that cannot give the quantity with the
// purchases' own message.
TEST_P(PosteoCompras, TooLittleStockIsRefusedInThePurchasesWords)
{
    // An output type takes goods out when it is posted, so here it is posting that needs enough
    // stock: 3 are asked for and 2 are held.
    prueba::tipoDocumento(c(), {.tdo = "CS", .tipo = "CO", .entradaSalida = "S"});
    ejecutar("update articulos_almacen set ara_existencia = 2 where art_codigo = 'A1'");
    prueba::documentoInventario(c(), {.tdo = "CS", .tri = 1, .lineas = {{.art = "A1", .cantidad = 3}},
                                      .encabezado = {{"sup_codigo", "S1"}, {"cpa_codigo", "30"}}});
    EXPECT_EQ(rechazo([&] { ActualizarCompra(c(), "CS", 1, false); }),
              kCantidadMayorExistenciaCompras);
    EXPECT_DOUBLE_EQ(stock("A1").dbl("ara_existencia"), 2);
}

// Unposting gives the order back what posting received and books the goods in transit again, so
// posting anew counts them once.
TEST_P(PosteoCompras, PostUnpostPostCountsTheOrderAndTheTransitOnce)
{
    parametrosInv("S", "N");
    ejecutar("update articulos set art_controla_existencia = 'S'");
    prueba::ordenCompra(c(), {.tri = 5, .estado = "A", .lineas = {{.art = "A1", .cantidad = 10}}});
    ejecutar("update articulos_almacen set ara_entradas_transito = 6 where art_codigo = 'A1'");
    compra(1, {{.art = "A1", .cantidad = 6, .costo = 50}},
           {{"tdo_codigo_orden", "OC"}, {"ord_codigo", 5}});
    // Queries again at each call and reads one row, which suffices because the order has a single
    // line.
    const auto recibida = [&] {
        db::Query q(c());
        q.sql("select dti_cantidad_recibida from orden_compra_detalle where tri_codigo = 5").open();
        return q.dbl("dti_cantidad_recibida");
    };
    ASSERT_EQ(ActualizarCompra(c(), "CO", 1, false), Posteo::Actualizado);
    EXPECT_DOUBLE_EQ(recibida(), 6);
    EXPECT_DOUBLE_EQ(stock("A1").dbl("ara_entradas_transito"), 0);
    ASSERT_EQ(DesactualizarCompra(c(), "CO", 1), Posteo::Actualizado);
    EXPECT_DOUBLE_EQ(recibida(), 0);
    // Booking the 6 again is what makes the second posting come out right: it subtracts them once
    // more and ends at 0.
    EXPECT_DOUBLE_EQ(stock("A1").dbl("ara_entradas_transito"), 6);
    EXPECT_DOUBLE_EQ(stock("A1").dbl("ara_existencia"), 0);
    ASSERT_EQ(ActualizarCompra(c(), "CO", 1, false), Posteo::Actualizado);
    // Still 6 and not 12, because unposting had returned the received quantity to 0.
    EXPECT_DOUBLE_EQ(recibida(), 6);
    EXPECT_DOUBLE_EQ(stock("A1").dbl("ara_entradas_transito"), 0);
    EXPECT_DOUBLE_EQ(stock("A1").dbl("ara_existencia"), 6);
}

// An order with A1 5.000, A1 3.000 and A3 3.750, received as A1 2.125 and A3 3.750 by lines that
// name no order line: the received quantity goes over the article's lines in order, up to what
// each still expects, never onto every line of the article (found: both A1 lines showed 2.125,
// 4.250 in all). A7 6.000 fills its first line and takes the rest of the second; unposting
// takes back what the posting raised, line by line.
TEST_P(PosteoCompras, ReceivedQuantitiesGoOnTheOrderLineByLine)
{
    prueba::articulo(c(), {.art = "A3", .existencias = {{"01", 0}}});
    prueba::ordenCompra(c(), {.tri = 5, .estado = "A",
                              .lineas = {{.art = "A1", .cantidad = 5}, {.art = "A1", .cantidad = 3},
                                         {.art = "A3", .cantidad = 3.75}}});
    // Lists the received quantities in item order as text with three decimals, so that one
    // comparison covers the whole order and shows which line differs.
    const auto recibidas = [&] {
        db::Query q(c());
        q.sql("select dti_cantidad_recibida from orden_compra_detalle where tri_codigo = 5")
            .sql(" order by dti_item")
            .open();
        QStringList r;
        for (const db::Row& f : q.rows()) r << QString::number(f.dbl("dti_cantidad_recibida"), 'f', 3);
        return r;
    };
    struct Caso {
        const char* nombre;
        QList<prueba::LineaInventario> lineas;
        QStringList tras;  // the order's received quantities after posting
    } casos[] = {
        {"A1 2.125 and A3 3.750", {{.art = "A1", .cantidad = 2.125, .costo = 10}, {.art = "A3", .cantidad = 3.75, .costo = 10}},
         {"2.125", "0.000", "3.750"}},
        {"A1 6.000", {{.art = "A1", .cantidad = 6, .costo = 10}}, {"5.000", "1.000", "0.000"}},
    };
    qint64 tri = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        compra(++tri, k.lineas, {{"tdo_codigo_orden", "OC"}, {"ord_codigo", 5}});
        ASSERT_EQ(ActualizarCompra(c(), "CO", tri, false), Posteo::Actualizado);
        EXPECT_EQ(recibidas(), k.tras);
        // Besides being checked, this empties the order for the next case, which expects to fill
        // the first line from zero.
        ASSERT_EQ(DesactualizarCompra(c(), "CO", tri), Posteo::Actualizado);
        // The outer parentheses are needed: the macro would otherwise split the braced list at its
        // commas.
        EXPECT_EQ(recibidas(), (QStringList{"0.000", "0.000", "0.000"}));
    }
}

}  // namespace
