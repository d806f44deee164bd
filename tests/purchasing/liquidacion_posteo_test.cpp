/*
 * Exercises the posting of liquidations against a test database: what a posting writes to
 * payables, inventory entries, stock and articles, and what stays untouched when it is refused.
 * The tests plant a pending liquidation through the prueba helpers, run ActualizarLiquidacion and
 * read the tables back. A liquidation starts in state P and ends in A when posted or in R when
 * rejected; one that is no longer pending is skipped. Company, location, currency and cost method
 * travel in the gs_ globals, which the fixtures set before anything is posted. Two further suites
 * drive the windows: one marks rows to post or reject, the other prints the review report and
 * checks its text.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/context/globals.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "purchasing/liquidacion_posteo.h"
#include "purchasing/reports/urepcompra.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/informe.h"
#include "support/pantalla.h"
#include "core/menu/menu.h"
#include "core/screens/ventanas.h"
#include "platform/ui/stringgrid.h"
#include "purchasing/screens/uliqactualizarrechazar.h"
#include "purchasing/screens/uliqrevisarliquidacion.h"
#include "platform/report/report.h"
#include "core/lookups/criterios.h"
#include "platform/report/data.h"
#include "platform/report/document.h"
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>

namespace {

using liqimp::ActualizarLiquidacion;
using liqimp::BuscarLiquidacionesPendientes;
using liqimp::CriterioLiquidaciones;
using liqimp::kLiqArticuloNoEncontrado;
using liqimp::kLiqCxpYaExiste;
using liqimp::kLiqSinParametrosInv;
using liqimp::RechazarLiquidaciones;

// Gives each posting test the same ground: company, location and article type '01', two document
// types, one supplier and a parameters row. Articles and liquidations are left to the tests,
// because their figures are what each test is about.
class PosteoLiquidacion : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        // The base goes first because the inserts below already use its connection; TearDown
        // mirrors this and calls its base last.
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_mon_codigo = "DOP";
        gs_usr_codigo = "ADMIN";
        gs_costo_utilizado = "P";
        // LQ is a CO type that feeds the payables; LT is a TR type created without that flag. The
        // tests use LT to show what depends on the type, such as back orders, and to repeat a
        // number under another type.
        prueba::tipoDocumento(c(), {.tdo = "LQ", .tipo = "CO", .afectaCxp = "S"});
        prueba::tipoDocumento(c(), {.tdo = "LT", .tipo = "TR"});
        prueba::suplidor(c(), "S1", "EXPORTADORA");
        // Inserts the row only if the company has none, so the update that follows has a row to
        // change whether or not the base data brought one.
        ejecutar("insert into parametros_inv (cia_codigo) select '01' where not exists"
                 " (select 1 from parametros_inv where cia_codigo = '01')");
        ejecutar("update parametros_inv set par_liquidacion_afecta_precios = 'S'");
    }
    void TearDown() override
    {
        // Globals outlive a test, so the user and the cost method are emptied here; the remaining
        // codes keep their values until a SetUp assigns them again.
        gs_usr_codigo.clear();
        gs_costo_utilizado.clear();
        BaseDatos::TearDown();
    }
    // Reads one article's stock in company and warehouse '01' under short names: e for the
    // quantity on hand, a for average cost, u for last cost, bo for back order. Null columns come
    // back as 0, but a missing row comes back as an empty Row, so a test that must tell the two
    // apart checks isEmpty() first.
    db::Row existencia(const QString& art, const QString& tabla = "articulos_almacen")
    {
        db::Query q(c());
        q.sql("select coalesce(ara_existencia, 0) as e, coalesce(ara_costo_promedio, 0) as a,")
            .sql("       coalesce(ara_ultimo_costo, 0) as u, coalesce(ara_backorder, 0) as bo")
            .sql("  from " + tabla + " where cia_codigo = '01' and alm_codigo = '01'")
            .sql("   and art_codigo = :art")
            .bind("art", art)
            .open();
        return q.isEmpty() ? db::Row() : q.row();
    }
    // Reads one numeric column of an article, null as 0. It filters by article code alone and
    // doesn't check for an empty result, so the article must exist.
    double articulo(const QString& art, const QString& columna)
    {
        db::Query q(c());
        q.sql("select coalesce(" + columna + ", 0) as v from articulos where art_codigo = :art")
            .bind("art", art)
            .open();
        return q.dbl("v");
    }
    // Returns the state of a liquidation of location '01', or a null string if there is none. The
    // value is trimmed so that a padded column still compares equal to a single letter.
    QString estado(const QString& tdo, qint64 numero)
    {
        db::Query q(c());
        q.sql("select liq_estado from liquidacion where tdo_codigo = :tdo and liq_numero = :n")
            .sql("   and loc_codigo = '01'")
            .bind("tdo", tdo)
            .bind("n", numero)
            .open();
        return q.isEmpty() ? QString() : q.str("liq_estado").trimmed();
    }
};
QUIMBO_EN_MOTORES(PosteoLiquidacion);

// Runs every case through the same path: empty the tables, prepare the articles, plant the
// liquidation, post it, check the result, then post again. A new case needs only a row in the
// table.
TEST_P(PosteoLiquidacion, PostsPayableEntryCostsAndStock)
{
    struct Caso {
        const char* nombre;
        // preparar runs before the liquidation is planted and verificar after it is posted. Both
        // capture the test by reference, which holds because the list doesn't outlive the test
        // body.
        std::function<void()> preparar;
        prueba::LiquidacionPrueba liq;
        std::function<void()> verificar;
    };
    const QList<Caso> casos = {
        {"payable without due date",
         [&] { prueba::articulo(c(), {.art = "A1", .existencias = {{"01", 0}}}); },
         {.numero = 1, .total = 5000},
         [&] {
             db::Query q(c());
             q.sql("select * from transacciones_cxp where tdo_codigo = 'LQ' and cxp_codigo = 1")
                 .open();
             // Inside a lambda a failed ASSERT leaves only the lambda: the loop still goes on to
             // the second posting and to the next case.
             ASSERT_EQ(q.recordCount(), 1);
             EXPECT_DOUBLE_EQ(q.dbl("cxp_monto_original"), 5000);
             EXPECT_DOUBLE_EQ(q.dbl("cxp_balance"), 5000);
             // The liquidation gives no due date, yet the payable must still carry one.
             EXPECT_EQ(q.date("cxp_fecha_vence"), QDate(2026, 3, 2));
             EXPECT_EQ(q.str("cxp_estado").trimmed(), "A");
             EXPECT_EQ(q.str("cxp_referencia").trimmed(), "F-1");
             EXPECT_EQ(q.str("mon_codigo").trimmed(), "DOP");
             EXPECT_DOUBLE_EQ(q.dbl("mon_tasa"), 1);
             // The inventory entry takes the same type and number as the liquidation, and its net
             // cost equals the payable's 5,000.
             EXPECT_EQ(contar("transacciones_inv", "tdo_codigo = 'LQ' and tri_codigo = 1"
                                                   " and tri_estado = 'A' and tri_costo_neto = 5000"
                                                   " and tri_referencia = 'F-1'"),
                       1);
         }},
        // 10 dozens at 120 a dozen over 30 at 8: (30 x 8 + 120 x 10) / 150.
        {"dozens",
         [&] {
             prueba::articulo(c(), {.art = "A1", .existencias = {{"01", 30}}, .costo = 8,
                                    .conversiones = {{"DOC", 12}}});
         },
         {.numero = 2, .lineas = {{.cantidad = 10, .costo = 120, .unm = "DOC"}}},
         [&] {
             // The stock counts in single units: 30 + 10 x 12 = 150. Its last cost is also per
             // unit, 120 / 12 = 10.
             const db::Row r = existencia("A1");
             EXPECT_DOUBLE_EQ(r.dbl("e"), 150);
             EXPECT_NEAR(r.dbl("u"), 10, 1e-9);
             EXPECT_NEAR(r.dbl("a"), 9.6, 1e-9);
             // Unlike the stock row, the article keeps the cost of the unit on the line: 120 for a
             // dozen, not 10 apiece.
             EXPECT_DOUBLE_EQ(articulo("A1", "art_ultimo_costo"), 120);
             // The inventory line keeps the line's own unit.
             EXPECT_EQ(contar("transacciones_inv_detalle", "tri_codigo = 2 and unm_codigo = 'DOC'"
                                                           " and dti_cantidad = 10"),
                       1);
         }},
        // A stock below zero that the entry cancels out: the entry's cost.
        {"stock -120",
         [&] {
             prueba::articulo(c(), {.art = "A1", .existencias = {{"01", -120}}, .costo = 8,
                                    .conversiones = {{"DOC", 12}}});
         },
         {.numero = 3, .lineas = {{.cantidad = 10, .costo = 120, .unm = "DOC"}}},
         [&] {
             const db::Row r = existencia("A1");
             // -120 + 10 x 12 leaves 0, so a weighted average would divide by zero. The entry's
             // own unit cost, 120 / 12 = 10, is expected instead.
             EXPECT_DOUBLE_EQ(r.dbl("e"), 0);
             EXPECT_NEAR(r.dbl("a"), 10, 1e-9);
         }},
        {"serial",
         [&] { prueba::articulo(c(), {.art = "A1", .existencias = {{"01", 5}}, .costo = 100}); },
         {.numero = 4, .lineas = {{.cantidad = 2, .costo = 130, .unm = "", .serie = "SN-1"}}},
         [&] {
             // A serial has a stock row of its own beside the article's, and the entry raises
             // both: the serial goes to 2 at 130, while the article goes from 5 to 7.
             const db::Row s = existencia("A1", "seriales_almacen");
             ASSERT_FALSE(s.isEmpty());
             EXPECT_DOUBLE_EQ(s.dbl("e"), 2);
             EXPECT_NEAR(s.dbl("u"), 130, 1e-9);
             EXPECT_NEAR(s.dbl("a"), 130, 1e-9);
             EXPECT_DOUBLE_EQ(existencia("A1").dbl("e"), 7);
         }},
        // An assembled article moves its components at their own cost, not itself.
        {"assembled",
         [&] {
             // One A1 takes 2 CA at 7 and 3 CB at 4. Landing 5 of A1 must therefore add 10 CA and
             // 15 CB.
             prueba::articulo(c(), {.art = "A1", .existencias = {{"01", 0}}});
             prueba::articulo(c(), {.art = "CA", .existencias = {{"01", 0}}});
             prueba::articulo(c(), {.art = "CB"});
             ejecutar("update articulos set art_ind_ensamblado = 'S' where art_codigo = 'A1'");
             // The quantities and costs are written as doubles because both tuples must have the
             // same type for the braced list to be deduced; a plain 2 beside a 3.0 would not
             // compile.
             for (const auto& [comp, cant, costo] :
                  {std::tuple{"CA", 2.0, 7.0}, std::tuple{"CB", 3.0, 4.0}})
                 prueba::insertarFila(c(), "articulos_ensamblados",
                                      {{"cia_codigo", "01"}, {"tpi_codigo", "01"},
                                       {"art_codigo", "A1"}, {"art_codigo_componente", comp},
                                       {"art_cantidad", cant}, {"art_costo", costo}});
         },
         {.numero = 5, .lineas = {{.cantidad = 5, .costo = 300}}},
         [&] {
             EXPECT_DOUBLE_EQ(existencia("CA").dbl("e"), 10);
             EXPECT_NEAR(existencia("CA").dbl("u"), 7, 1e-9);
             EXPECT_DOUBLE_EQ(existencia("CB").dbl("e"), 15);
             EXPECT_NEAR(existencia("CB").dbl("a"), 4, 1e-9);
             // The assembled article's own stock stays at 0, but its last cost still follows the
             // line, 300.
             EXPECT_DOUBLE_EQ(existencia("A1").dbl("e"), 0);
             EXPECT_DOUBLE_EQ(articulo("A1", "art_ultimo_costo"), 300);
         }},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // All cases reuse article A1, so each starts from empty tables. Detail rows go before
        // their headers and the articles go last, so no delete leaves a row pointing at a parent
        // that is gone.
        for (const char* t : {"transacciones_cxp", "transacciones_inv_detalle", "transacciones_inv",
                              "seriales_almacen", "articulos_almacen", "articulos_ensamblados",
                              "liquidacion_detalle", "liquidacion"})
            ejecutar(QString("delete from ") + t);
        ejecutar("delete from articulos");
        k.preparar();
        prueba::liquidacionPendiente(c(), k.liq);
        QStringList alertas;
        // A failure here ends the whole test, not just this case; the last message shown is
        // printed to tell why.
        ASSERT_EQ(ActualizarLiquidacion(c(), "LQ", k.liq.numero, &alertas), Posteo::Actualizado)
            << (*mensajes)->last().toStdString();
        EXPECT_EQ(estado("LQ", k.liq.numero), "A");
        k.verificar();
        // Posted once: a second run finds it no longer pending.
        EXPECT_EQ(ActualizarLiquidacion(c(), "LQ", k.liq.numero), Posteo::Omitido);
    }
}

// A posted line is worth its quantity times the landed cost of one unit; the unit cost stays as
// the liquidation stored it. The purchases report reads that value.
TEST_P(PosteoLiquidacion, ThePostedLineCarriesItsQuantitysValue)
{
    // One article serves both cases, since only the posted lines are checked and not the stock.
    prueba::articulo(c(), {.art = "A1", .existencias = {{"01", 0}}});
    // valor is cantidad times total, the landed cost of one unit: 7 x 1,407.35 = 9,851.45 and 5 x
    // 73.85 = 369.25. In dimension mode unitario is smaller, 73.85 / 12 = 6.15 rounded, and must
    // not enter that product.
    struct Caso {
        const char* nombre;
        double cantidad, total, unitario, valor;
    };
    const Caso casos[] = {
        {"value mode", 7, 1407.35, 1407.35, 9851.45},
        // Dimension mode: conversion quantity 12, so the unit cost is a twelfth of [13].
        {"dimension mode", 5, 73.85, 6.15, 369.25},
    };
    qint64 n = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // The header total equals the single line's value, so sharing the total among the lines
        // changes nothing and the test sees the line's own arithmetic.
        prueba::liquidacionPendiente(c(), {.numero = ++n,
                                           .total = k.valor,
                                           .lineas = {{.cantidad = k.cantidad, .costo = k.total}}});
        // Sets the stored unit cost apart from the landed cost, so the checks can tell which of
        // the two reached each column.
        ejecutar("update liquidacion_detalle set lid_costo_unitario = :u where liq_numero = :n",
                 {{"u", k.unitario}, {"n", n}});
        ASSERT_EQ(ActualizarLiquidacion(c(), "LQ", n), Posteo::Actualizado);
        db::Query q(c());
        q.sql("select * from transacciones_inv_detalle where tdo_codigo = 'LQ' and tri_codigo = :n")
            .bind("n", n)
            .open();
        ASSERT_EQ(q.recordCount(), 1);
        EXPECT_NEAR(q.dbl("dti_costo_total"), k.valor, 1e-9);
        EXPECT_NEAR(q.dbl("dti_costo_neto"), k.valor, 1e-9);
        EXPECT_NEAR(q.dbl("dti_costo_unitario"), k.unitario, 1e-9);
        EXPECT_DOUBLE_EQ(q.dbl("dti_cantidad"), k.cantidad);
    }
    // Reads both entries back through the purchases report's own query. Number and value are
    // joined as text with two decimals, so one comparison covers which rows came, their order and
    // their amounts.
    QStringList reporte;
    const report::Data d = report::Data::fromSelect(
        ConsultaRepCompra(c(), {.tdo_codigo = "LQ", .detallado = true})->consulta());
    for (int i = 0; i < d.rowCount(); ++i)
        reporte << QString::number(d.value(i, "tri_codigo").toLongLong()) + "=" +
                       QString::number(d.value(i, "dti_costo_neto").toDouble(), 'f', 2);
    EXPECT_EQ(reporte, (QStringList{"1=9851.45", "2=369.25"}));
}

// Landed unit costs are rounded: three lines of 3 at 111.11 are worth 999.99 against a total of
// 1,000.00. Posted, the lines are the total's shares, the largest taking the cent, so they add
// up to the entry's header and to the payable.
TEST_P(PosteoLiquidacion, TheLinesAddUpToTheHeaderAndThePayable)
{
    prueba::articulo(c(), {.art = "A1", .existencias = {{"01", 0}}});
    // Three identical lines tie for the largest, so this also fixes who wins a tie: the first line
    // takes the cent and reads 333.34, the other two 333.33.
    const prueba::LineaLiquidacionPrueba l{.cantidad = 3, .costo = 111.11};
    prueba::liquidacionPendiente(c(), {.numero = 1, .total = 1000, .lineas = {l, l, l}});
    ASSERT_EQ(ActualizarLiquidacion(c(), "LQ", 1), Posteo::Actualizado);
    db::Query q(c());
    // The order by item is needed to know which line took the cent.
    q.sql("select dti_costo_total, dti_costo_neto from transacciones_inv_detalle")
        .sql(" where tdo_codigo = 'LQ' and tri_codigo = 1 order by dti_item")
        .open();
    QStringList lineas;
    for (const db::Row& r : q.rows())
        lineas << QString::number(r.dbl("dti_costo_total"), 'f', 2) + "/" +
                      QString::number(r.dbl("dti_costo_neto"), 'f', 2);
    EXPECT_EQ(lineas, (QStringList{"333.34/333.34", "333.33/333.33", "333.33/333.33"}));
    EXPECT_EQ(contar("transacciones_inv", "tdo_codigo = 'LQ' and tri_codigo = 1"
                                          " and tri_costo_neto = 1000"),
              1);
    EXPECT_EQ(contar("transacciones_cxp", "tdo_codigo = 'LQ' and cxp_codigo = 1"
                                          " and cxp_monto_original = 1000"),
              1);
}

// A liquidation's lines are worth their share of its total and the stock takes what they are
// worth: 3 and 6 units landed at 1,111.11 (9,999.99) against a total of 10,000.00 give 3,333.33
// and 6,666.67, the largest line only the cent of rounding, and the stock of each article rises
// by its line's value. The costs of one whose lines' FOB (200.00) is not the header's
// (1,000.00) would land four fifths on no line: refused, named, nothing written, still pending.
TEST_P(PosteoLiquidacion, TheStockTakesTheLinesValueAndTheFobMustAddUp)
{
    for (const char* art : {"A1", "A2"}) prueba::articulo(c(), {.art = art, .existencias = {{"01", 0}}});
    prueba::liquidacionPendiente(c(), {.numero = 1,
                                       .total = 10000,
                                       .lineas = {{.art = "A1", .cantidad = 3, .costo = 1111.11},
                                                  {.art = "A2", .cantidad = 6, .costo = 1111.11}}});
    ASSERT_EQ(ActualizarLiquidacion(c(), "LQ", 1), Posteo::Actualizado);
    // valor is the line's share of the 10,000.00 total, and existencia the units it adds to a
    // stock that starts at 0.
    struct Esperado {
        const char* art;
        double valor, existencia;
    };
    for (const Esperado& k : {Esperado{"A1", 3333.33, 3}, Esperado{"A2", 6666.67, 6}}) {
        SCOPED_TRACE(k.art);
        EXPECT_EQ(contar("transacciones_inv_detalle",
                         QString("tdo_codigo = 'LQ' and art_codigo = '%1' and dti_costo_total = %2")
                             .arg(k.art)
                             .arg(k.valor, 0, 'f', 2)),
                  1);
        const db::Row e = existencia(k.art);
        EXPECT_DOUBLE_EQ(e.dbl("e"), k.existencia);
        // Compares quantity times average cost in whole cents, which hides floating-point noise
        // but not a lost cent. For A2 the average must be 6,666.67 / 6 = 1,111.11166...; an
        // average kept at the line's rounded 1,111.11 would give 6,666.66 and fail.
        EXPECT_EQ(std::llround(e.dbl("e") * e.dbl("a") * 100), std::llround(k.valor * 100))
            << "the stock's value";
    }
    EXPECT_EQ(contar("transacciones_cxp", "tdo_codigo = 'LQ' and cxp_monto_original = 10000"), 1);

    // The issue's own example: FOB 1,000.00, one line of 10 x 20.0000 landed at 1,407.00, total
    // 69,600.00.
    prueba::liquidacionPendiente(c(), {.numero = 2, .fob = 1000, .total = 69600,
                                       .lineas = {{.art = "A1"}}});
    // Liquidation 1 has already left rows in these tables, so the refusal is checked against the
    // counts before it and not against zero.
    const qint64 antes = contar("transacciones_cxp") + contar("transacciones_inv") +
                         contar("transacciones_inv_detalle");
    try {
        ActualizarLiquidacion(c(), "LQ", 2);
        // Reached only if the posting doesn't throw; without it, a liquidation wrongly accepted
        // would pass the catch unnoticed.
        ADD_FAILURE() << "posted";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.text(), "Sub-Total FOB US$ 200.00 ≠ FOB 1,000.00");
    }
    EXPECT_EQ(contar("transacciones_cxp") + contar("transacciones_inv") +
                  contar("transacciones_inv_detalle"),
              antes);
    EXPECT_EQ(estado("LQ", 2), "P");
    // Still the 3 units from liquidation 1: the refused line of 10 added nothing.
    EXPECT_DOUBLE_EQ(existencia("A1").dbl("e"), 3);
}

// With 'N' the liquidation's prices fill in only an article that has none; with 'S' they replace
// whatever is there.
TEST_P(PosteoLiquidacion, PricesFollowTheCompanysChoice)
{
    ejecutar("update parametros_inv set par_liquidacion_afecta_precios = 'N'");
    // A1 has a price to protect and A2 has none, so a single liquidation shows both outcomes under
    // 'N'.
    prueba::articulo(c(), {.art = "A1", .precio = 200});
    prueba::articulo(c(), {.art = "A2", .precio = 0});
    prueba::liquidacionPendiente(c(), {.numero = 1, .lineas = {{.art = "A1"}, {.art = "A2"}}});
    // Has no where clause: only liquidation 1 exists at this point. The later update for
    // liquidation 2 does name its number.
    ejecutar("update liquidacion_detalle set lid_precio = 250, lid_otro_precio = 220,"
             " lid_costo_fob = 20");
    ASSERT_EQ(ActualizarLiquidacion(c(), "LQ", 1), Posteo::Actualizado);
    EXPECT_DOUBLE_EQ(articulo("A1", "art_precio"), 200);
    EXPECT_DOUBLE_EQ(articulo("A2", "art_precio"), 250);
    EXPECT_DOUBLE_EQ(articulo("A2", "art_otro_precio"), 220);
    // The FOB cost reaches A1 even though its price was kept: the parameter governs prices, not
    // this cost.
    EXPECT_DOUBLE_EQ(articulo("A1", "art_otro_costo"), 20);

    ejecutar("update parametros_inv set par_liquidacion_afecta_precios = 'S'");
    prueba::liquidacionPendiente(c(), {.numero = 2, .lineas = {{.art = "A1"}}});
    ejecutar("update liquidacion_detalle set lid_precio = 260 where liq_numero = 2");
    ASSERT_EQ(ActualizarLiquidacion(c(), "LQ", 2), Posteo::Actualizado);
    // Same article, now under 'S': the 200 that survived the first posting gives way to 260.
    EXPECT_DOUBLE_EQ(articulo("A1", "art_precio"), 260);
}

// Units landed by a CO type first reduce the back order, and only what is left over goes to the
// stock.
TEST_P(PosteoLiquidacion, BackOrdersOfPurchasesAreServedFirst)
{
    prueba::articulo(c(), {.art = "A1", .existencias = {{"01", 20}}, .costo = 5});
    // Stock starts at 20 each time. Back order 4 with 10 landed: 4 are served and 6 stocked, 26
    // and 0 left. Back order 4 with 3 landed: all 3 are served, the stock stays at 20 and 1 is
    // left. With no back order, all 3 are stocked, 23.
    const struct {
        double backorder, cantidad, existencia, queda;
    } casos[] = {{4, 10, 26, 0}, {4, 3, 20, 1}, {0, 3, 23, 0}};
    qint64 n = 0;
    for (const auto& k : casos) {
        SCOPED_TRACE(k.cantidad);
        // Puts stock and back order back to the case's start, as the previous posting changed
        // them. The liquidation number moves on instead, because a posted one can't be posted
        // again.
        ejecutar("update articulos_almacen set ara_existencia = 20, ara_backorder = :bo",
                 {{"bo", k.backorder}});
        prueba::liquidacionPendiente(c(), {.numero = ++n, .lineas = {{.cantidad = k.cantidad}}});
        ASSERT_EQ(ActualizarLiquidacion(c(), "LQ", n), Posteo::Actualizado);
        EXPECT_DOUBLE_EQ(existencia("A1").dbl("e"), k.existencia);
        EXPECT_DOUBLE_EQ(existencia("A1").dbl("bo"), k.queda);
    }
    // A type of another kind leaves the back order alone.
    ejecutar("update articulos_almacen set ara_existencia = 20, ara_backorder = 4");
    // Number 1 is already posted as LQ; under LT it is another liquidation. Its 3 units all go to
    // the stock, 20 + 3 = 23, and the 4 on back order remain.
    prueba::liquidacionPendiente(c(), {.tdo = "LT", .numero = 1, .lineas = {{.cantidad = 3}}});
    ASSERT_EQ(ActualizarLiquidacion(c(), "LT", 1), Posteo::Actualizado);
    EXPECT_DOUBLE_EQ(existencia("A1").dbl("e"), 23);
    EXPECT_DOUBLE_EQ(existencia("A1").dbl("bo"), 4);
}

TEST_P(PosteoLiquidacion, ShortStockAlertsAndRefusalsUndoEverything)
{
    prueba::articulo(c(), {.art = "A1", .existencias = {{"01", 2}}, .costo = 5});
    // 2 on hand plus 10 landed make 12, under both the minimum of 50 and the reorder point of 60,
    // so both alerts are due, the reorder one first.
    ejecutar("update articulos_almacen set ara_existencia_minima = 50, ara_punto_reorden = 60");
    prueba::liquidacionPendiente(c(), {.numero = 1, .lineas = {{.cantidad = 10}}});
    QStringList alertas;
    // An alert only informs: the posting still succeeds and the stock rises.
    ASSERT_EQ(ActualizarLiquidacion(c(), "LQ", 1, &alertas), Posteo::Actualizado);
    EXPECT_EQ(alertas, (QStringList{
                           "Alerta de Punto de Reorden para el articulo: 'A1' en el Almacen: '01'",
                           "Alerta de Existencia Minima para el articulo: 'A1' en el Almacen: '01'"}));
    EXPECT_DOUBLE_EQ(existencia("A1").dbl("e"), 12);

    // Each refusal leaves the liquidation pending and nothing written.
    struct Caso {
        const char* nombre;
        std::function<void()> preparar;
        QString mensaje;
    };
    // The bad line is the second of two, so whatever was done for the first must be undone as
    // well. "no parameters" has to stay last: it deletes the parameters row and the loop doesn't
    // put it back, so a case after it would run without one.
    const QList<Caso> casos = {
        {"payable there",
         [&] {
             prueba::insertarFila(c(), "transacciones_cxp",
                                  {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "LQ"},
                                   {"cxp_codigo", 2}, {"cxp_item", 1}, {"sup_codigo", "S1"}});
         },
         kLiqCxpYaExiste},
        {"no article", [&] { ejecutar("update liquidacion_detalle set art_codigo = 'ZZ'"
                                      " where liq_numero = 2 and lid_item = 2"); },
         kLiqArticuloNoEncontrado},
        {"no conversion", [&] { ejecutar("update liquidacion_detalle set unm_codigo = 'CAJ'"
                                         " where liq_numero = 2 and lid_item = 2"); },
         "Conversión no definida para esta unidad."},
        {"no parameters", [&] { ejecutar("delete from parametros_inv"); }, kLiqSinParametrosInv},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Clears what the previous case left under number 2, including the payable planted by the
        // first case, which would otherwise refuse all the later ones with its own message.
        ejecutar("delete from transacciones_cxp where cxp_codigo = 2");
        ejecutar("delete from liquidacion_detalle where liq_numero = 2");
        ejecutar("delete from liquidacion where liq_numero = 2");
        prueba::liquidacionPendiente(c(), {.numero = 2, .lineas = {{}, {}}});
        k.preparar();
        // Taken after preparar, so the planted fault is part of the snapshot and only something
        // left behind by the refused posting can make the two differ.
        const auto antes = prueba::fotoDatos(c());
        try {
            ActualizarLiquidacion(c(), "LQ", 2);
            ADD_FAILURE() << "posted";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.text(), k.mensaje);
        }
        EXPECT_EQ(prueba::fotoDatos(c()), antes);
        EXPECT_EQ(estado("LQ", 2), "P");
    }
}

// Type, number and location together identify a liquidation, so number 7 is planted three times to
// catch a query that forgets one of them.
TEST_P(PosteoLiquidacion, ListedPostedAndRejectedByTheirFullKey)
{
    prueba::localidad(c(), "02");
    prueba::articulo(c(), {.art = "A1", .existencias = {{"01", 0}}});
    prueba::articulo(c(), {.art = "A2", .existencias = {{"01", 0}}});
    // Each number 7 in location '01' has its own article and quantity, 1 of A1 and 2 of A2, so the
    // stock shows which one was posted.
    prueba::liquidacionPendiente(c(), {.numero = 7, .lineas = {{.art = "A1", .cantidad = 1}}});
    prueba::liquidacionPendiente(c(), {.tdo = "LT", .numero = 7,
                                       .lineas = {{.art = "A2", .cantidad = 2}}});
    prueba::liquidacionPendiente(c(), {.numero = 7, .loc = "02"});
    prueba::liquidacionPendiente(c(), {.numero = 8, .fecha = QDate(2026, 4, 1)});
    prueba::liquidacionPendiente(c(), {.numero = 9, .estado = "R"});

    // Turns each row found into type-number:article, so a single list comparison checks the
    // selection, the article and the order.
    auto listadas = [&](const CriterioLiquidaciones& k) {
        QStringList out;
        for (const db::Row& r : BuscarLiquidacionesPendientes(c(), k))
            out << r.str("tdo_codigo").trimmed() + "-" + r.str("liq_numero") + ":" +
                       r.str("art_codigo").trimmed();
        return out;
    };
    // Number 7 of location '02' and the rejected 9 are missing; the others come by type and then
    // by number.
    EXPECT_EQ(listadas({}), (QStringList{"LQ-7:A1", "LQ-8:A1", "LT-7:A2"}));
    // Drops LQ-8, the one dated in April.
    EXPECT_EQ(listadas({.hastaFecha = QDate(2026, 3, 2)}), (QStringList{"LQ-7:A1", "LT-7:A2"}));
    EXPECT_EQ(listadas({.desdeNumero = "8"}), (QStringList{"LQ-8:A1"}));
    EXPECT_EQ(listadas({.sup = "S9"}), QStringList{});

    ASSERT_EQ(ActualizarLiquidacion(c(), "LQ", 7), Posteo::Actualizado);
    EXPECT_EQ(contar("transacciones_inv_detalle", "tdo_codigo = 'LQ' and tri_codigo = 7"), 1);
    // Only LQ 7 of location '01' moves: A1 gains its 1 unit, while A2, on the LT of the same
    // number, stays at 0.
    EXPECT_DOUBLE_EQ(existencia("A1").dbl("e"), 1);
    EXPECT_DOUBLE_EQ(existencia("A2").dbl("e"), 0);
    EXPECT_EQ(estado("LT", 7), "P");
    EXPECT_EQ(contar("liquidacion", "loc_codigo = '02' and liq_estado = 'P'"), 1);

    // Three are asked for but 2 are counted: LQ 7 was just posted, and a posted liquidation can't
    // be rejected.
    EXPECT_EQ(RechazarLiquidaciones(c(), {{"LT", 7}, {"LQ", 8}, {"LQ", 7}}), 2);
    EXPECT_EQ(estado("LT", 7), "R");
    // Three and not two, since number 9 was planted already rejected.
    EXPECT_EQ(contar("liquidacion", "liq_estado = 'R' and loc_codigo = '01'"), 3);
    EXPECT_EQ(estado("LQ", 7), "A");
    // Empty although location '02' still has its number 7 pending: the search keeps to the current
    // location.
    EXPECT_EQ(listadas({}), QStringList{});
}

// The second connection posts first and the test's own then finds the work done, so the answer has
// to come from the stored state and not from anything a connection remembers. The calls run one
// after the other, not at the same time.
TEST_P(PosteoLiquidacion, TwoConnectionsPostItOnce)
{
    prueba::articulo(c(), {.art = "A1", .existencias = {{"01", 0}}});
    prueba::liquidacionPendiente(c(), {.numero = 1, .lineas = {{.cantidad = 4}}});
    db::Connection otra("otra_estacion_liq");
    // Same parameters, hence the same database, under a connection name of its own.
    otra.open(c().params());
    EXPECT_EQ(ActualizarLiquidacion(otra, "LQ", 1), Posteo::Actualizado);
    EXPECT_EQ(ActualizarLiquidacion(c(), "LQ", 1), Posteo::Omitido);
    // Stock and payables confirm the single posting: 4 units and not 8, one payable and not two.
    EXPECT_DOUBLE_EQ(existencia("A1").dbl("e"), 4);
    EXPECT_EQ(contar("transacciones_cxp"), 1);
}

// Prepares the screen test: three pending liquidations of one article, with a stock minimum high
// enough that posting any of them still raises an alert.
class PantallaPosteoLiquidacion : public prueba::PantallaConNavegador {
  protected:
    void SetUp() override
    {
        prueba::PantallaConNavegador::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_mon_codigo = "DOP";
        gs_usr_codigo.clear();
        gs_costo_utilizado = "P";
        // Emptied so that the value checked after opening the window can only come from that
        // opening.
        gs_forma_activa.clear();
        // Windows are created by class name, so they have to be registered before a test opens
        // one.
        registrarVentanas();
        prueba::tipoDocumento(c(), {.tdo = "LQ", .tipo = "CO"});
        prueba::suplidor(c(), "S1", "EXPORTADORA");
        prueba::articulo(c(), {.art = "A1", .existencias = {{"01", 0}}});
        // Has no where clause, but A1 holds the only stock row planted here. Its minimum of 100 is
        // what makes each posting give an alert.
        ejecutar("update articulos_almacen set ara_existencia_minima = 100");
        for (qint64 n : {1, 2, 3}) prueba::liquidacionPendiente(c(), {.numero = n});
    }
    void TearDown() override
    {
        gs_costo_utilizado.clear();
        prueba::PantallaConNavegador::TearDown();
    }
};
QUIMBO_EN_MOTORES(PantallaPosteoLiquidacion);

TEST_P(PantallaPosteoLiquidacion, MarkedLiquidationsArePostedOrRejected)
{
    QStringList enMenu;
    for (const menu::Item& i : menu::Items())
        if (i.clase) enMenu << QString::fromLatin1(i.clase);
    EXPECT_TRUE(enMenu.contains("TFliqActualizarRechazar"));
    ASSERT_TRUE(VentanaRegistrada("TFliqActualizarRechazar"));
    auto& p = abrir<TFliqActualizarRechazar>();
    // The active form goes by a different name than the window's class.
    EXPECT_EQ(gs_forma_activa, "FproActualizacionMovimientos");
    // Only 1 to 3 exist, so this search finds nothing and must say so.
    p.edidliq_numero->setText("9");
    p.btnBuscar->click();
    EXPECT_EQ((*mensajes)->last(), "No se encontraron registros.");
    p.edidliq_numero->clear();
    p.btnBuscar->click();
    // The grid's cells are addressed by column and then row, both from 0: column 0 holds the mark,
    // 1 the type and 2 the number, so cells(2, 2) is the third liquidation's number.
    ASSERT_EQ(p.sgTransacciones->rowCount(), 3);
    EXPECT_EQ(p.sgTransacciones->cells(1, 0), "LQ");
    EXPECT_EQ(p.sgTransacciones->cells(2, 2), "3");
    EXPECT_EQ(p.sgTransacciones->cells(5, 0), "EXPORTADORA");

    // Without the cost method nothing is asked nor done.
    gs_costo_utilizado.clear();
    // This mark on liquidation 3 survives the refused click and is still there for the next run.
    p.sgTransacciones->setCells(0, 2, "#");
    p.btnActualizar->click();
    EXPECT_EQ((*mensajes)->last(), "No se han definido los parámetros.!");
    gs_costo_utilizado = "P";

    (*mensajes)->clear();
    (*mensajes)->setFallback(true);
    // With row 2 still marked, this makes two marks, so liquidations 2 and 3 are posted together.
    p.sgTransacciones->setCells(0, 1, "#");
    p.btnActualizar->click();
    const QStringList textos = (*mensajes)->texts();
    // Guards the index below: the closing message must be followed by one more, the alerts.
    ASSERT_GE(textos.size(), 2);
    EXPECT_EQ(textos.at(textos.size() - 2), "Proceso Terminado Satisfactoriamente!");
    // The short stock is told once, after the run, for both entries.
    EXPECT_EQ(textos.last().count("Alerta de Existencia Minima"), 2);
    // Posted rows leave the grid, so liquidation 1 remains alone at row 0, where the next step
    // marks it.
    EXPECT_EQ(p.sgTransacciones->rowCount(), 1);
    EXPECT_EQ(contar("liquidacion", "liq_estado = 'A'"), 2);

    p.sgTransacciones->setCells(0, 0, "#");
    p.btnRechazar->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso Terminado Satisfactoriamente.");
    EXPECT_EQ(contar("liquidacion", "liq_numero = 1 and liq_estado = 'R'"), 1);
}

// Takes the posting fixture's data and helpers as they are; the separate name gives the report
// tests their own suite, which has to be instantiated on its own.
class RevisarLiquidacion : public PosteoLiquidacion {};
QUIMBO_EN_MOTORES(RevisarLiquidacion);

// What the liquidation review prints, pinned from the report as it read before it named its
// columns: both layouts and orders, over two locations' liquidations.
TEST_P(RevisarLiquidacion, BothLayoutsPrintAsPinned)
{
    ejecutar("update parametros_inv set par_tdo_liquidacion = 'LQ'");
    prueba::articulo(c(), {.art = "A1", .descripcion = "ZAPATO", .precio = 333.33});
    prueba::articulo(c(), {.art = "A2", .descripcion = "ALAMBRE", .precio = 10.1});
    // By id the shoe comes first, by description the wire.
    ejecutar("update articulos set id = 1, art_empaque = 'CAJA 12', art_referencia = 'R-1'"
             " where art_codigo = 'A1'");
    ejecutar("update articulos set id = 2 where art_codigo = 'A2'");
    ejecutar("update companias set cia_slogan = 'LO MEJOR' where cia_codigo = '01'");
    prueba::liquidacionPendiente(c(), {.numero = 1, .lineas = {{.art = "A1", .cantidad = 58.7325},
                                                               {.art = "A2", .cantidad = 3}}});
    // A posted liquidation with another date, because the review isn't limited to pending ones.
    prueba::liquidacionPendiente(c(), {.numero = 2, .fecha = QDate(2026, 3, 5), .estado = "A",
                                       .lineas = {{.art = "A2", .cantidad = 10.1}}});
    prueba::localidad(c(), "02");
    prueba::liquidacionPendiente(c(), {.numero = 1, .lineas = {{.art = "A2"}}, .loc = "02"});

    registrarVentanas();
    auto* p = qobject_cast<TFLiqRevisarLiquidacion*>(CrearVentana("TFLiqRevisarLiquidacion"));
    // The cast gives null if the class name isn't registered or makes another window; stopping
    // here avoids using that null below.
    ASSERT_NE(p, nullptr);
    QPointer<QWidget> guardia(p);
    std::string huella;
    QString texto;
    // Takes the place of showing the report: the window hands over what it would present and the
    // test keeps a fingerprint and the text. Both variables are captured by reference, so they
    // must live until the window is closed.
    p->presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
    p->show();
    struct Caso {
        int tipo, orden;
        const char* esperada;
    };
    // Covers the first layout in both orders and the second by description. A change in what is
    // printed changes the fingerprint; the text goes into the failure message so that the
    // difference can be read before a new value is pinned.
    for (const Caso& k : {Caso{0, 0, "4d04cbbdab14eb44"}, Caso{0, 1, "ab870862c34e1476"},
                          Caso{1, 1, "b170b700070c7e8f"}}) {
        p->setOpcion("rgTipo", k.tipo);
        p->setOpcion("rgOrden", k.orden);
        // Without this, a click that presents nothing would be compared using the previous case's
        // fingerprint.
        huella.clear();
        p->btnImprimir->click();
        EXPECT_EQ(huella, k.esperada) << k.tipo << k.orden << ": " << texto.toStdString();
    }
    p->close();
    // No event loop runs here, so a deletion the closing has put off must be carried out by hand,
    // before the locals captured by presentar go away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Checks by content what the fingerprints can't explain: title, order, prices, the count of lines
// and which liquidations a range takes in.
TEST_P(RevisarLiquidacion, BothLayoutsCountTheirPrintedLines)
{
    ejecutar("update parametros_inv set par_tdo_liquidacion = 'LQ'");
    prueba::articulo(c(), {.art = "A1", .descripcion = "ZAPATO", .precio = 75});
    prueba::articulo(c(), {.art = "A2", .descripcion = "ALAMBRE", .precio = 12});
    // The ids and the descriptions sort in opposite ways, ZAPATO first by id and ALAMBRE first by
    // description, so the order printed tells which one was used.
    ejecutar("update articulos set id = 1 where art_codigo = 'A1'");
    ejecutar("update articulos set id = 2 where art_codigo = 'A2'");
    prueba::liquidacionPendiente(c(), {.numero = 1, .lineas = {{.art = "A1"}, {.art = "A2"}}});
    prueba::liquidacionPendiente(c(), {.numero = 2, .estado = "A", .lineas = {{.art = "A2"}}});
    // Another location's liquidation under the same number: its lines are its own.
    prueba::localidad(c(), "02");
    prueba::liquidacionPendiente(c(), {.numero = 1, .lineas = {{.art = "A2"}}, .loc = "02"});

    registrarVentanas();
    auto* p = qobject_cast<TFLiqRevisarLiquidacion*>(CrearVentana("TFLiqRevisarLiquidacion"));
    ASSERT_NE(p, nullptr);
    QPointer<QWidget> guardia(p);
    // The window proposes the type set in par_tdo_liquidacion as soon as it is created.
    EXPECT_EQ(p->edittdo_codigo->text(), "LQ");
    QStringList textos;
    report::Report* impreso = nullptr;
    // Collects the texts of all pages in one list, so the checks don't depend on where a page
    // breaks. impreso also serves as a flag: while it is null, nothing has been presented.
    p->presentar = [&](report::Report& r) {
        impreso = &r;
        const report::Document d = r.generate(report::Device::Pdf);
        textos.clear();
        for (int i = 0; i < d.pageCount(); ++i) textos += d.texts(i);
    };
    p->show();
    // enOrden gives the two descriptions in the expected sequence. An empty precio means the price
    // isn't checked for that layout.
    struct Caso {
        int tipo, orden;
        QString titulo;
        QStringList enOrden;
        QString precio;
    };
    for (const Caso& k : {Caso{0, 0, "Recibido de Mercancia P/ Almacen", {"ZAPATO", "ALAMBRE"}, {}},
                          Caso{1, 1, "Listado Provisional", {"ALAMBRE", "ZAPATO"}, "75.00"}}) {
        SCOPED_TRACE(k.titulo.toStdString());
        p->setOpcion("rgTipo", k.tipo);
        p->setOpcion("rgOrden", k.orden);
        // An upper limit of 1 leaves out liquidation 2 but keeps number 1 of both locations.
        p->edittri_codigoh->setText("1");
        p->btnImprimir->click();
        ASSERT_NE(impreso, nullptr) << (*mensajes)->last().toStdString();
        EXPECT_TRUE(impreso->page().isLandscape());
        EXPECT_TRUE(textos.contains(k.titulo)) << textos.join("|").toStdString();
        EXPECT_TRUE(textos.contains("Total de Renglones:"));
        // Every location's liquidations print, each with its own lines only.
        EXPECT_TRUE(textos.contains("3")) << textos.join("|").toStdString();
        // ALAMBRE appears once per location and ZAPATO once, which makes the 3 lines counted.
        // Matching lines to liquidations without the location would give each of the two headers
        // all 3 lines, 6 in all.
        EXPECT_EQ(textos.count("ALAMBRE"), 2);
        EXPECT_LT(textos.indexOf(k.enOrden[0]), textos.indexOf(k.enOrden[1]));
        if (!k.precio.isEmpty()) {
            EXPECT_TRUE(textos.contains(k.precio));
        }
    }
    // Posted liquidations print too; an empty range prints nothing.
    p->edittri_codigod->setText("2");
    p->edittri_codigoh->setText("2");
    // Reset before each click, or the report from the previous one would pass for a new print.
    impreso = nullptr;
    p->btnImprimir->click();
    EXPECT_NE(impreso, nullptr);
    p->edittri_codigod->setText("5");
    p->edittri_codigoh->setText("9");
    impreso = nullptr;
    p->btnImprimir->click();
    EXPECT_EQ(impreso, nullptr);
    EXPECT_EQ((*mensajes)->last(), kRevisarLiqSinDatos);
    // Clearing proposes the type again.
    p->edittdo_codigo->clear();
    // The field is emptied first, so the type read next can only have been put there by the
    // clearing.
    p->btnLimpiarClick();
    EXPECT_EQ(p->edittdo_codigo->text(), "LQ");
    p->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
