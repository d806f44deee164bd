/*
 * Checks against a real database how payables are posted: EscribirFilasCxp inserts one row per
 * instalment, and EscribirAplicacionesCxp stores application lines and moves the balances of the
 * rows they name. The two meet when a debt is posted while the supplier has an open "DC" credit,
 * since part of the debt is then settled on the spot. Each test writes through a transaction it
 * commits itself and reads the tables back with plain queries or the balance, estado and contar
 * helpers. Order matters inside a test, because later postings see the credits and balances left
 * by earlier ones.
 */
#include <gtest/gtest.h>

#include "core/context/errores.h"
#include "fixture_cxp.h"
#include "payables/cxp_filas.h"
#include "payables/cxp_reglas.h"

namespace {

using prueba::DeudaCxp;

class FilasCxp : public prueba::BaseCxp {};
QUIMBO_EN_MOTORES(FilasCxp);

// No credit is open for S1 here, so balances must equal the original amounts and nothing may be
// paid yet.
TEST_P(FilasCxp, PostedRowsAreWrittenAsGiven)
{
    DocumentoCxp d;
    d.tdo_codigo = "CO";
    d.cxp_codigo = 7;
    d.sup_codigo = "S1";
    // Thirty characters, compared untrimmed below, so a cut or altered reference would show.
    d.referencia = QString("R").repeated(30);
    d.concepto = "COMPRA";
    d.fecha = QDate(2026, 4, 1);
    d.cpa_codigo = "30";
    d.ncf = "B0100000001";
    d.ccg_codigo = "CG";
    // A foreign currency with a rate other than 1 shows that amounts are stored as given: 333.33
    // stays 333.33 and is not multiplied by 58.5.
    d.mon_codigo = "US";
    d.mon_tasa = 58.5;
    {
        db::Transaction t(c());
        // The values are positional: row number, instalment code, due date, amount, ITBIS and
        // ITBIS withheld. The last row differs in its amounts, 333.34 against 333.33, so mixed-up
        // rows would be noticed.
        EscribirFilasCxp(c(), d,
                         {{1, "01", QDate(2026, 5, 1), 333.33, 50.85, 0},
                          {2, "02", QDate(2026, 6, 1), 333.33, 50.85, 0},
                          {3, "03", QDate(2026, 7, 1), 333.34, 50.86, 10.5}});
        t.commit();
    }
    db::Query q(c());
    q.sql("select * from transacciones_cxp where tdo_codigo = 'CO' and cxp_codigo = 7")
        .sql(" order by cxp_item")
        .open();
    ASSERT_EQ(q.recordCount(), 3);
    const QList<db::Row> filas = q.rows();
    const double montos[] = {333.33, 333.33, 333.34};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const db::Row& f = filas[i];
        EXPECT_EQ(f.integer("cxp_item"), i + 1);
        EXPECT_EQ(f.str("pag_codigo").trimmed(), "0" + QString::number(i + 1));
        EXPECT_EQ(f.str("sup_codigo").trimmed(), "S1");
        EXPECT_EQ(f.str("cxp_referencia"), d.referencia);
        EXPECT_EQ(f.str("cxp_concepto").trimmed(), "COMPRA");
        EXPECT_EQ(f.date("cxp_fecha"), d.fecha);
        EXPECT_EQ(f.date("cxp_fecha_vence"), QDate(2026, 5 + i, 1));
        EXPECT_DOUBLE_EQ(f.dbl("cxp_monto_original"), montos[i]);
        EXPECT_DOUBLE_EQ(f.dbl("cxp_balance"), montos[i]);
        EXPECT_DOUBLE_EQ(f.dbl("cxp_monto_pagado"), 0);
        EXPECT_EQ(f.str("cxp_estado").trimmed(), kCxpActualizado);
        EXPECT_EQ(f.str("cpa_codigo").trimmed(), "30");
        EXPECT_EQ(f.str("cxp_ncf").trimmed(), "B0100000001");
        EXPECT_EQ(f.str("ccg_codigo").trimmed(), "CG");
        EXPECT_EQ(f.str("mon_codigo").trimmed(), "US");
        EXPECT_DOUBLE_EQ(f.dbl("mon_tasa"), 58.5);
        EXPECT_EQ(f.str("usr_codigo_add").trimmed(), "ADMIN");
        EXPECT_TRUE(f.date("fecha_add").isValid());
        EXPECT_EQ(f.str("hora_add").trimmed().size(), 8);
    }
    EXPECT_DOUBLE_EQ(filas[2].dbl("cxp_itbis_retenido"), 10.5);
    EXPECT_DOUBLE_EQ(filas[2].dbl("cxp_itbis"), 50.86);
}

// A purchase return posted before the supplier's invoice leaves an open credit; the invoice,
// when posted, takes it at once, so what the next payment is offered is what is really owed.
TEST_P(FilasCxp, ADebtTakesTheOpenCreditOfTheSuppliersReturns)
{
    // A blank loc ends up at the working location "01", which is where balance() looks. Each call
    // commits on its own, so the next posting finds the credits already stored.
    auto escribir = [&](const QString& tdo, qint64 numero, const QString& sup,
                        const QList<CuotaCxp>& cuotas, const QString& mon = "RD$",
                        const QString& loc = {}) {
        DocumentoCxp d;
        d.loc_codigo = loc;
        d.tdo_codigo = tdo;
        d.cxp_codigo = numero;
        d.sup_codigo = sup;
        d.referencia = "F-" + QString::number(numero);
        d.fecha = QDate(2026, 4, 1);
        d.mon_codigo = mon;
        d.mon_tasa = 1;
        db::Transaction t(c());
        EscribirFilasCxp(c(), d, cuotas);
        t.commit();
    };
    prueba::localidad(c(), "02");
    // Open credits: S1's return at 01, S1's in another currency, S1's at 02, S2's.
    escribir("DC", 1, "S1", {{1, {}, QDate(2026, 4, 1), 2069.43, 0, 0}});
    escribir("DC", 2, "S1", {{1, {}, QDate(2026, 4, 1), 100, 0, 0}}, "US$");
    escribir("DC", 3, "S1", {{1, {}, QDate(2026, 4, 1), 50, 0, 0}}, "RD$", "02");
    escribir("DC", 4, "S2", {{1, {}, QDate(2026, 4, 1), 75, 0, 0}});
    // Posting a credit by itself applies it to nothing; it stays open until a debt arrives.
    EXPECT_DOUBLE_EQ(balance("DC", 1), 2069.43);

    escribir("CO", 9, "S1", {{1, "01", QDate(2026, 5, 1), 14246.05, 0, 0},
                             {2, "02", QDate(2026, 6, 1), 14246.05, 0, 0}});
    // The first instalment absorbs the whole credit, 14246.05 - 2069.43 = 12176.62, so the second
    // is left untouched.
    EXPECT_DOUBLE_EQ(balance("CO", 9, 1), 12176.62);
    EXPECT_DOUBLE_EQ(balance("CO", 9, 2), 14246.05);
    EXPECT_DOUBLE_EQ(balance("DC", 1), 0);
    // Credit 3 is missing from this loop because balance() reads only location "01" and would
    // return -99999 for it; the count that follows covers it.
    for (qint64 otra : {2, 4}) EXPECT_GT(balance("DC", otra), 0) << otra;
    EXPECT_EQ(contar("transacciones_cxp", "loc_codigo = '02' and tdo_codigo = 'DC'"
                                          " and cxp_balance = 50"),
              1);
    db::Query q(c());
    q.sql("select dcp_item, dcp_monto, tdo_codigo_referencia, cxp_codigo_referencia,")
        .sql("       pag_codigo_referencia, dcp_estado from transacciones_cxp_detalle")
        .sql(" where tdo_codigo = 'DC' and cxp_codigo = 1")
        .open();
    // The line belongs to the credit and points at the debt's instalment. There is just one
    // because the credit fitted entirely into instalment "01".
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_DOUBLE_EQ(q.dbl("dcp_monto"), 2069.43);
    EXPECT_EQ(q.str("tdo_codigo_referencia").trimmed() + "-" + q.str("cxp_codigo_referencia") +
                  "-" + q.str("pag_codigo_referencia").trimmed() + "-" +
                  q.str("dcp_estado").trimmed(),
              "CO-9-01-A");
    db::Query p(c());
    p.sql("select cxp_monto_pagado from transacciones_cxp where tdo_codigo = 'DC' and cxp_codigo = 1")
        .open();
    EXPECT_DOUBLE_EQ(p.dbl("cxp_monto_pagado"), 2069.43);

    // A credit note is no return: a second debt leaves it and the spent return alone.
    escribir("NC", 5, "S1", {{1, {}, QDate(2026, 4, 1), 40, 0, 0}});
    escribir("CO", 10, "S1", {{1, {}, QDate(2026, 5, 1), 500, 0, 0}});
    // The returns still open differ in currency, location or supplier, so none of them may reduce
    // this debt either.
    EXPECT_DOUBLE_EQ(balance("CO", 10), 500);
    EXPECT_DOUBLE_EQ(balance("NC", 5), 40);
}

// A return's open credit of 0.30 taken by purchases of 0.10 and 0.20 holds exactly nothing
// and has exactly 0.30 paid, on both engines (the engine's own sums kept at two decimals).
TEST_P(FilasCxp, ACreditTakenByTwoDebtsHoldsExactlyNothing)
{
    // The number doubles as the day of April 2026, so it must stay between 1 and 30.
    auto escribir = [&](const QString& tdo, qint64 numero, double monto) {
        DocumentoCxp d;
        d.tdo_codigo = tdo;
        d.cxp_codigo = numero;
        d.sup_codigo = "S1";
        d.fecha = QDate(2026, 4, numero);
        d.mon_codigo = "RD$";
        d.mon_tasa = 1;
        db::Transaction t(c());
        EscribirFilasCxp(c(), d, {{1, {}, QDate(2026, 5, 1), monto, 0, 0}});
        t.commit();
    };
    escribir("DC", 1, 0.30);
    escribir("CO", 2, 0.10);
    escribir("CO", 3, 0.20);
    db::Query q(c(), "select cxp_balance, cxp_monto_pagado from transacciones_cxp"
                     " where tdo_codigo = 'DC' and cxp_codigo = 1");
    q.open();
    // Plain doubles would miss here: 0.3 - 0.1 - 0.2 gives about -2.8e-17 and 0.1 + 0.2 gives
    // 0.30000000000000004. EXPECT_EQ is used because EXPECT_DOUBLE_EQ allows a few units in the
    // last place and would accept that second sum as 0.3.
    EXPECT_EQ(q.dbl("cxp_balance"), 0.0);
    EXPECT_EQ(q.dbl("cxp_monto_pagado"), 0.3);
    EXPECT_EQ(balance("CO", 2), 0.0);
    EXPECT_EQ(balance("CO", 3), 0.0);
    // Nothing is left to take: a later debt is owed in full.
    escribir("CO", 4, 0.05);
    EXPECT_EQ(balance("CO", 4), 0.05);
}

TEST_P(FilasCxp, ApplicationLinesMoveTheRowsTheyName)
{
    prueba::deudaCxp(c(), {.cxp = 1, .cuotas = 3, .monto = 100});
    prueba::deudaCxp(c(), {.cxp = 2});
    // Writes application lines only, with no rows for the applying document itself. If the call
    // throws, commit is never reached.
    auto escribir = [&](const QString& tdo, qint64 num, bool credito,
                        const QList<AplicacionCxp>& lineas) {
        db::Transaction t(c());
        EscribirAplicacionesCxp(c(), tdo, num, credito, lineas);
        t.commit();
    };
    // A return: the first two instalments, one with a discount.
    escribir("DC", 1, true,
             {{.fecha = QDate(2026, 3, 5), .monto = 100, .tdo_referencia = "CO",
               .cxp_referencia = 1, .pag_referencia = "01", .referencia = "F-1"},
              {.fecha = QDate(2026, 3, 5), .monto = 20, .descuento = 5, .tdo_referencia = "CO",
               .cxp_referencia = 1, .pag_referencia = "02"}});
    EXPECT_DOUBLE_EQ(balance("CO", 1, 1), 0);
    // The discount settles debt as well as the amount: 100 - 20 - 5 = 75.
    EXPECT_DOUBLE_EQ(balance("CO", 1, 2), 75);
    EXPECT_DOUBLE_EQ(balance("CO", 1, 3), 100);
    // Nothing precedes the slash because document "DC" 1 has lines but no rows of its own.
    EXPECT_EQ(estado("DC", 1), "/A");
    db::Query l(c());
    l.sql("select dcp_item, cxp_referencia, pag_codigo_referencia from transacciones_cxp_detalle")
        .sql(" where tdo_codigo = 'DC' and cxp_codigo = 1 order by dcp_item")
        .open();
    ASSERT_EQ(l.recordCount(), 2);
    EXPECT_EQ(l.str("cxp_referencia").trimmed(), "F-1");

    // A debit raises; a line without an instalment moves the document's row.
    escribir("ND", 1, false, {{.monto = 30, .tdo_referencia = "CO", .cxp_referencia = 2}});
    // The debt starts at the fixture's 150.00, and with credito false the 30 is added.
    EXPECT_DOUBLE_EQ(balance("CO", 2), 180);

    // A row that is not there refuses the whole: nothing written, nothing moved.
    EXPECT_THROW(escribir("NC", 9, true,
                          {{.monto = 10, .tdo_referencia = "CO", .cxp_referencia = 2},
                           {.monto = 10, .tdo_referencia = "CO", .cxp_referencia = 99}}),
                 RechazoProceso);
    // The valid line comes before the one naming document 99, so a partial write would leave 170
    // here.
    EXPECT_DOUBLE_EQ(balance("CO", 2), 180);
    EXPECT_EQ(contar("transacciones_cxp_detalle", "tdo_codigo = 'NC'"), 0);
}

}  // namespace
