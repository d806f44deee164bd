#include <gtest/gtest.h>

#include "core/schema.h"
#include "platform/db/dialect.h"
#include "platform/db/escalas.h"
#include "platform/db/limites.h"
#include "platform/db/query.h"
#include "support/fixture.h"

namespace {

class EscalaColumnas : public prueba::BaseDatos {
  protected:
    double leer(const QString& sql)
    {
        db::Query q(c(), sql);
        q.open();
        return q.value(q.columnNames().first()).toDouble();
    }
};
QUIMBO_EN_MOTORES(EscalaColumnas);

// Which placeholder goes to which column: amounts of an insert's values, of an upsert, of an
// update's own value or increments; never a factor, a function argument or a condition.
TEST(EscalaSentencias, PlaceholdersWrittenToANumericColumnTakeItsScale)
{
    prueba::registroPrograma();  // the schema answers the columns' scales
    EXPECT_EQ(db::columnLimits("transacciones_cxp", "cxp_monto_original").scale, 2);
    // A float column of amounts, unit costs or typed quantities takes the scale it is declared
    // with; a unit price (a quotient once the tax is taken out) none.
    EXPECT_EQ(db::columnLimits("facturas", "fac_neto").scale, 2);
    EXPECT_EQ(db::columnLimits("facturas_detalle", "dfa_costo_unitario").scale, 4);
    EXPECT_EQ(db::columnLimits("facturas_detalle", "dfa_precio").scale, -1);
    EXPECT_EQ(db::columnLimits("facturas_detalle", "dfa_cantidad").scale, 3);

    struct Caso {
        const char* sql;
        int marcas;
        QList<int> esperado;
    };
    const QList<Caso> casos = {
        {"insert into transacciones_cxp (cia_codigo, cxp_monto_original, cxp_balance) values (?, "
         "?, ?)",
         3,
         {-1, 2, 2}},
        {"insert into transacciones_cxp (cxp_monto_original, cxp_balance) values (?, coalesce(?, "
         "0)),"
         " (?, ? * 2)",
         4,
         {2, -1, 2, -1}},
        {"insert into transacciones_cxp (cxp_monto_original, cxp_balance) select ?, x.y - ? from x "
         "where x.z = ?",
         3,
         {2, 2, -1}},
        {"update transacciones_cxp t set cxp_balance = cxp_balance - ? + ?, cxp_monto_original = ? "
         "* ?,"
         " cia_codigo = ? where cxp_monto_original = ?",
         6,
         {2, 2, -1, -1, -1, -1}},
        {"insert into transacciones_cxp (cia_codigo, cxp_monto_original) values (?, ?) on conflict"
         " (cia_codigo) do update set cxp_monto_original = excluded.cxp_monto_original, "
         "cxp_balance = ?",
         3,
         {-1, 2, 2}},
        {"select cxp_monto_original from transacciones_cxp where cxp_monto_original = ?", 1, {}},
        {"insert into facturas (fac_neto) values (?)", 1, {2}},
        {"insert into facturas_detalle (dfa_cantidad) values (?)", 1, {3}},
        {"insert into facturas_detalle (dfa_precio) values (?)", 1, {}},
        // The statement a "with" of reads leads to writes as it would alone.
        {"with v as (select (select max(fac_neto) from facturas where fac_codigo = ?) as valor)"
         " insert into facturas (fac_neto, fac_codigo) values (?, (select valor from v))",
         2,
         {-1, 2}},
        {"with x (a) as (values (?)), y as (select 1) update transacciones_cxp set cxp_balance ="
         " cxp_balance - ? where cxp_codigo in (select a from x)",
         2,
         {-1, 2}},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(db::placeholderScales(k.sql, k.marcas), k.esperado) << k.sql;

    EXPECT_DOUBLE_EQ(db::valueAtScale(333.33333, 2).toDouble(), 333.33);
    EXPECT_DOUBLE_EQ(db::valueAtScale(1.005, 2).toDouble(), 1.01);
    EXPECT_DOUBLE_EQ(db::valueAtScale(-2.675, 2).toDouble(), -2.68);
    EXPECT_DOUBLE_EQ(db::valueAtScale(QString("0.12345"), 4).toDouble(), 0.1235);
    EXPECT_EQ(db::valueAtScale(QString("abc"), 2), QVariant(QString("abc")));
    EXPECT_EQ(db::valueAtScale(7, 2), QVariant(7));
}

// 1,000.00 in 3 written unrounded is 333.33 on both engines, by every way a writer writes it.
TEST_P(EscalaColumnas, BothEnginesStoreTheColumnsDecimals)
{
    const double tercio = 1000.0 / 3;
    db::Query i(c());
    i.sql("insert into transacciones_cxp (cia_codigo, loc_codigo, tdo_codigo, cxp_codigo,")
        .sql("  cxp_item, cxp_monto_original, cxp_balance, mon_tasa)")
        .sql("values ('01', '01', 'FP', 1, 1, :m, :b, :t)")
        .bind("m", tercio)
        .bind("b", tercio)
        .bind("t", 58.123456)
        .exec();
    EXPECT_DOUBLE_EQ(leer("select cxp_monto_original from transacciones_cxp"), 333.33);
    EXPECT_DOUBLE_EQ(leer("select cxp_balance from transacciones_cxp"), 333.33);
    EXPECT_DOUBLE_EQ(leer("select mon_tasa from transacciones_cxp"), 58.1235);  // a float rate

    db::Query u(c());
    u.sql("update transacciones_cxp set cxp_balance = cxp_balance - :pago")
        .sql(" where cia_codigo = '01' and cxp_codigo = 1")
        .bind("pago", tercio)
        .exec();
    EXPECT_DOUBLE_EQ(leer("select cxp_balance from transacciones_cxp"), 0);

    db::Query up(c(), c().dialect().upsert(
                          "transacciones_cxp",
                          {"cia_codigo", "loc_codigo", "tdo_codigo", "cxp_codigo", "cxp_item",
                           "cxp_monto_original"},
                          {"cia_codigo", "loc_codigo", "tdo_codigo", "cxp_codigo", "cxp_item"}));
    up.bind("cia_codigo", "01")
        .bind("loc_codigo", "01")
        .bind("tdo_codigo", "FP")
        .bind("cxp_codigo", 1)
        .bind("cxp_item", 1)
        .bind("cxp_monto_original", 2000.0 / 3)
        .exec();
    EXPECT_DOUBLE_EQ(leer("select cxp_monto_original from transacciones_cxp"), 666.67);
}

// What the engine adds up itself is rounded in the statement to the column's scale: 1,000.00
// less 333.33 less 666.67 is 0 exactly on both engines (SQLite's own sum is 1.1e-13), and a float
// column of amounts is bound at its two decimals, a typed quantity at its three, while a unit
// price keeps its own.
TEST_P(EscalaColumnas, TheEnginesOwnSumsAreRoundedInTheStatement)
{
    EXPECT_EQ(db::roundedToScale("facturas_detalle", "dfa_precio", "x + 1"), "x + 1");
    ejecutar("insert into transacciones_cxp (cia_codigo, loc_codigo, tdo_codigo, cxp_codigo,"
             " cxp_item, cxp_balance) values ('01', '01', 'FP', 1, 1, 1000)");
    for (const double pago : {333.33, 666.67}) {
        db::Query u(c());
        u.sql("update transacciones_cxp set cxp_balance = " +
              db::roundedToScale("transacciones_cxp", "cxp_balance",
                                 "coalesce(cxp_balance, 0) - :pago"))
            .bind("pago", pago)
            .exec();
    }
    EXPECT_EQ(leer("select cxp_balance from transacciones_cxp"), 0.0);
    EXPECT_EQ(leer("select count(*) from transacciones_cxp where cxp_balance > 0"), 0.0);

    ejecutar("insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_neto,"
             " mon_tasa) values ('01', '01', 'FT', 1, :neto, :tasa)",
             {{"neto", 11.325000000001}, {"tasa", 58.73254}});
    EXPECT_EQ(leer("select fac_neto from facturas"), 11.33);
    EXPECT_EQ(leer("select mon_tasa from facturas"), 58.7325);
    ejecutar("insert into facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo,"
             " dfa_item, dfa_cantidad, dfa_precio) values ('01', '01', 'FT', 1, 1, :q, :p)",
             {{"q", 1.23456}, {"p", 9999.999}});
    EXPECT_EQ(leer("select dfa_cantidad from facturas_detalle"), 1.235);
    EXPECT_EQ(leer("select dfa_precio from facturas_detalle"), 9999.999);
}

}  // namespace
