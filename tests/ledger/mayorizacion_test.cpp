/*
 * Checks the posting of journal entries to the ledger balances, the reversal of one posted entry
 * and the recalculation of a month. Entries are saved first, then picked up by a date range and
 * posted, and the outcome is read back from the balance, period and journal tables. Refusals are
 * checked in two halves: the message given, then the tables, to see that nothing of the failed run
 * stayed. Saving and reversing work at the location held in gs_loc_codigo, so a test that switches
 * it puts "01" back. Entry numbers start at 1 in each test, and several statements name entries 1,
 * 2 or 4 outright.
 */
#include <gtest/gtest.h>

#include "core/context/globals.h"
#include "ledger/diario.h"
#include "ledger/mayor_fixture.h"
#include "ledger/mayorizacion.h"
#include "support/golden.h"
#include "support/rechazo.h"

namespace {

class Mayorizacion : public prueba::Mayor {
  protected:
    // Saves a pending "DG" entry and returns its number. The location is left unset, so the entry
    // lands in whatever gs_loc_codigo holds at the call; set the global first to save elsewhere.
    qint64 grabar(const QList<LineaDiario>& lineas, const QDate& fecha = QDate(2025, 3, 10))
    {
        EntradaDiario e;
        e.cdi_codigo = "DG";
        e.fecha = fecha;
        e.lineas = lineas;
        return GrabarEntradaDiario(c(), e);
    }
    // Limits a run by date alone. With location, journal code and number range left at their
    // defaults, the run takes the pending entries of all locations dated in March 2025.
    CriterioMayorizacion marzo() const
    {
        CriterioMayorizacion k;
        k.fechaDesde = QDate(2025, 3, 1);
        k.fechaHasta = QDate(2025, 3, 31);
        return k;
    }
};
// The tests below are TEST_P, which googletest runs only once the suite is instantiated with
// parameters.
QUIMBO_EN_MOTORES(Mayorizacion);

TEST_P(Mayorizacion, LinesRollUpTheChainAtEveryLevelWithTheProfit)
{
    ejecutar("insert into centros_costos (cia_codigo, cco_codigo, cco_descripcion)"
             " values ('01', 'C1', 'VENTAS')");
    // C0 is named here as the default cost centre but gets no row in centros_costos; the credit
    // line below, saved without a centre, is still expected under it.
    ejecutar("update parametros_con set cco_codigo = 'C0'");
    const qint64 n = grabar({{.cat_codigo = "1101", .cco_codigo = "C1", .debito = 500},
                             {.cat_codigo = "4101", .credito = 500}});
    // The result counts lines, not entries: one entry with a debit and a credit gives 2.
    EXPECT_EQ(MayorizarEntradas(c(), marzo()), 2);

    // The detail account and both of its control accounts must carry the full 500, in the company,
    // location and cost centre tables alike. A break anywhere in the climb 1101 > 11 > 1 shows up
    // as a missing row, which acumulado returns as -999999.
    for (const QString& cta : QStringList{"1101", "11", "1"}) {
        EXPECT_DOUBLE_EQ(acumulado("acumulados_cuentas", cta, "acc_debito"), 500) << qPrintable(cta);
        EXPECT_DOUBLE_EQ(acumulado("acumulados_cuentas", cta, "acc_balance_actual"), 500) << qPrintable(cta);
        EXPECT_DOUBLE_EQ(acumulado("acumulados_cuentas_localidad", cta, "acc_debito", 3,
                                   " and loc_codigo = '01'"),
                         500);
        EXPECT_DOUBLE_EQ(acumulado("acumulados_cuentas_centros", cta, "acc_debito", 3,
                                   " and cco_codigo = 'C1'"),
                         500);
    }
    // A line without a cost centre goes under the default one.
    EXPECT_DOUBLE_EQ(acumulado("acumulados_cuentas_centros", "4", "acc_credito", 3,
                               " and cco_codigo = 'C0'"),
                     500);
    // Balances are debit less credit, so an income account with 500 credited stands at -500.
    EXPECT_DOUBLE_EQ(acumulado("acumulados_cuentas", "4", "acc_balance_actual"), -500);
    // The two profit figures have opposite signs. The location row keeps debits less credits of
    // the income and expense accounts, here -500, while the company row keeps credits less debits,
    // here 500. Code that reads both must not mix them.
    EXPECT_DOUBLE_EQ(utilidad("periodo_fiscal_localidad", 3, "01"), -500);
    EXPECT_DOUBLE_EQ(utilidad("periodo_fiscal_detalle"), 500);
    EXPECT_EQ(estado("DG", n), "M");
    EXPECT_EQ(contar("diario_general_detalle", "dgd_estado = 'M'"), 2);
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'mayorizacion'"), 1);

    // Nothing pending any more.
    EXPECT_EQ(prueba::rechazo([&] { MayorizarEntradas(c(), marzo()); }), kSinRegistrosMayor);
}

// With no cost centres and no default one, posting writes nothing to the centre table. Two
// locations in one run each keep their own profit while the company row adds them together.
TEST_P(Mayorizacion, ACompanyWithoutCostCentresAndSeveralLocations)
{
    prueba::localidad(c(), "02");
    // The new location needs its own period rows, since its profit is kept there. The company rows
    // for 2025 already exist and are not inserted again.
    periodos("02", 2025);
    grabar({{.cat_codigo = "6101", .debito = 100}, {.cat_codigo = "1101", .credito = 100}});
    gs_loc_codigo = "02";
    grabar({{.cat_codigo = "1101", .debito = 300}, {.cat_codigo = "4101", .credito = 300}});
    gs_loc_codigo = "01";
    EXPECT_EQ(MayorizarEntradas(c(), marzo()), 4);
    EXPECT_EQ(contar("acumulados_cuentas_centros"), 0);
    EXPECT_DOUBLE_EQ(utilidad("periodo_fiscal_localidad", 3, "01"), 100);
    EXPECT_DOUBLE_EQ(utilidad("periodo_fiscal_localidad", 3, "02"), -300);
    // Income of 300 at location 02 less the expense of 100 at 01 gives a company profit of 200.
    EXPECT_DOUBLE_EQ(utilidad("periodo_fiscal_detalle"), 200);
    // Account 1 nets both locations: 100 credited at 01 and 300 debited at 02 leave 200.
    EXPECT_DOUBLE_EQ(acumulado("acumulados_cuentas", "1", "acc_balance_actual"), 200);
}

// A sound entry 1 precedes the broken entry 2, so that any balance found afterwards would show
// that the run wrote entry 1 before it refused entry 2.
TEST_P(Mayorizacion, AnyBadEntryStopsTheRunBeforeAnythingIsWritten)
{
    grabar({{.cat_codigo = "1101", .debito = 100}, {.cat_codigo = "4101", .credito = 100}});
    const qint64 mala = grabar({{.cat_codigo = "1101", .debito = 100},
                                {.cat_codigo = "4101", .credito = 100}});
    struct Caso {
        QString sql;
        QString mensaje;
    };
    // Each statement breaks entry 2 in one way. Account 11 is a control account (type G) and takes
    // no lines; a credit of 99.99 against a debit of 100 leaves the 0.01 quoted in the message.
    const QList<Caso> casos = {
        {"update diario_general_detalle set cat_codigo = '11' where dig_codigo = 2 and dgd_item = 1",
         "Error en entrada: DG-2. La cuenta: 11 debe ser tipo Detalle"},
        {"update diario_general_detalle set dgd_credito = 99.99 where dig_codigo = 2 and dgd_item = 2",
         "Entrada no balanceada: DG-2: 0.01"},
    };
    for (const Caso& caso : casos) {
        // Both lines of entry 2 are put back before each case, so that one case's damage cannot
        // trigger the next one's message.
        ejecutar("update diario_general_detalle set cat_codigo = '1101', dgd_credito = 0"
                 " where dig_codigo = 2 and dgd_item = 1");
        ejecutar("update diario_general_detalle set dgd_credito = 100"
                 " where dig_codigo = 2 and dgd_item = 2");
        ejecutar(caso.sql);
        EXPECT_EQ(prueba::rechazo([&] { MayorizarEntradas(c(), marzo()); }), caso.mensaje);
    }
    EXPECT_EQ(estado("DG", mala), "P");
    EXPECT_EQ(contar("acumulados_cuentas"), 0);

    // Lines of two periods in one run fail midway: the first entry's balances go back too.
    ejecutar("update diario_general_detalle set dgd_credito = 100, cat_codigo = '4101'"
             " where dig_codigo = 2 and dgd_item = 2");
    // Only the lines move to period 4. The entry's own date stays in March, so the criteria still
    // select it, while entry 1 remains in period 3.
    ejecutar("update diario_general_detalle set dpf_codigo = 4 where dig_codigo = 2");
    EXPECT_EQ(prueba::rechazo([&] { MayorizarEntradas(c(), marzo()); }),
              "Diferencia de periodo: 'DG'-2");
    EXPECT_EQ(contar("acumulados_cuentas"), 0);
    EXPECT_EQ(contar("diario_general", "dig_estado = 'M'"), 0);
    EXPECT_DOUBLE_EQ(utilidad("periodo_fiscal_detalle"), 0);
}

// An entry another workstation posts (or otherwise changes) after the run selected it: the run
// says what happened to it when it comes to mark it, and keeps nothing of its own.
TEST_P(Mayorizacion, AnEntryPostedMeanwhileIsNamedAsPosted)
{
    const qint64 n = grabar({{.cat_codigo = "1101", .debito = 512.37},
                             {.cat_codigo = "4101", .credito = 512.37}});
    const QString entrada = "DG-" + QString::number(n);
    struct Caso {
        QString queda;  // the state the other workstation leaves
        QString dicho;
    };
    // The second case reuses the same entry, which works because the first refusal leaves it
    // pending again.
    for (const Caso& k : {Caso{"M", "mayorizada"}, Caso{"N", "modificada"}}) {
        bool hecho = false;
        // Between the selection and the marks, as the other workstation's commit would land.
        const auto otraEstacion = [&](int, int) {
            // The callback may be called more than once in a run; the flag lets just the first
            // call change the entry.
            if (hecho) return;
            hecho = true;
            ejecutar("update diario_general set dig_estado = '" + k.queda +
                     "' where dig_codigo = " + QString::number(n));
        };
        EXPECT_EQ(prueba::rechazo([&] { MayorizarEntradas(c(), marzo(), nullptr, otraEstacion); }),
                  "La entrada " + entrada + " fue " + k.dicho + " por otro usuario.");
        // The state set inside the callback is undone along with the run's own writes, so the
        // entry reads P again and not M or N.
        EXPECT_EQ(estado("DG", n), "P");
        EXPECT_EQ(contar("acumulados_cuentas"), 0);
    }
}

TEST_P(Mayorizacion, CriteriaLimitTheEntriesPosted)
{
    grabar({{.cat_codigo = "1101", .debito = 1}, {.cat_codigo = "4101", .credito = 1}});
    grabar({{.cat_codigo = "1101", .debito = 2}, {.cat_codigo = "4101", .credito = 2}});
    grabar({{.cat_codigo = "1101", .debito = 4}, {.cat_codigo = "4101", .credito = 4}});
    grabar({{.cat_codigo = "1101", .debito = 8}, {.cat_codigo = "4101", .credito = 8}},
           QDate(2025, 4, 2));
    CriterioMayorizacion k = marzo();
    // The journal code is given in lower case on purpose: it must still match "DG".
    k.cdi_codigo = "dg";
    k.desde = 2;
    k.hasta = 2;
    MayorizarEntradas(c(), k);
    EXPECT_DOUBLE_EQ(acumulado("acumulados_cuentas", "1101", "acc_debito"), 2);
    // The two March entries left, 1 and 3, have two lines each. Entry 2 is already posted and
    // entry 4 is dated in April.
    EXPECT_EQ(MayorizarEntradas(c(), marzo()), 4);
    // 2 from the first run plus 1 and 4 from the second make 7; the 8 of April stays out.
    EXPECT_DOUBLE_EQ(acumulado("acumulados_cuentas", "1101", "acc_debito"), 7);
    EXPECT_EQ(estado("DG", 4), "P");
    k = marzo();
    k.loc_codigo = "02";
    EXPECT_EQ(prueba::rechazo([&] { MayorizarEntradas(c(), k); }), kSinRegistrosMayor);
}

TEST_P(Mayorizacion, ReversalReturnsEveryBalanceAndTheEntryToPending)
{
    ejecutar("insert into centros_costos (cia_codigo, cco_codigo, cco_descripcion)"
             " values ('01', 'C1', 'VENTAS')");
    grabar({{.cat_codigo = "6101", .debito = 40}, {.cat_codigo = "2101", .credito = 40}});
    MayorizarEntradas(c(), marzo());
    const qint64 n = grabar({{.cat_codigo = "1101", .cco_codigo = "C1", .debito = 250},
                             {.cat_codigo = "4101", .credito = 250}});
    MayorizarEntradas(c(), marzo());
    // The second entry's income of 250 less the first one's expense of 40.
    EXPECT_DOUBLE_EQ(utilidad("periodo_fiscal_detalle"), 210);

    EXPECT_EQ(prueba::rechazo([&] { DesmayorizarEntrada(c(), "DG", 99); }), kSinRegistrosMayor);
    // The reversal looks for the entry at the current location, so the same code and number are
    // not found from 02.
    gs_loc_codigo = "02";
    EXPECT_EQ(prueba::rechazo([&] { DesmayorizarEntrada(c(), "DG", n); }), kSinRegistrosMayor);
    gs_loc_codigo = "01";
    DesmayorizarEntrada(c(), "dg", n);
    EXPECT_EQ(estado("DG", n), "P");
    EXPECT_EQ(estado("DG", 1), "M");
    EXPECT_EQ(contar("diario_general_detalle", "dgd_estado = 'P'"), 2);
    // The first entry's figures stay; the second's rows remain, back at zero.
    EXPECT_DOUBLE_EQ(utilidad("periodo_fiscal_detalle"), -40);
    // Same expense as the company's -40, seen with the location's sign.
    EXPECT_DOUBLE_EQ(utilidad("periodo_fiscal_localidad", 3, "01"), 40);
    for (const QString& tabla : QStringList{"acumulados_cuentas", "acumulados_cuentas_localidad"}) {
        EXPECT_DOUBLE_EQ(acumulado(tabla, "6", "acc_balance_actual"), 40);
        EXPECT_DOUBLE_EQ(acumulado(tabla, "2", "acc_balance_actual"), -40);
        for (const QString& cta : QStringList{"1101", "11", "1", "4101", "4"}) {
            EXPECT_DOUBLE_EQ(acumulado(tabla, cta, "acc_debito"), 0) << qPrintable(cta);
            EXPECT_DOUBLE_EQ(acumulado(tabla, cta, "acc_credito"), 0) << qPrintable(cta);
            EXPECT_DOUBLE_EQ(acumulado(tabla, cta, "acc_balance_actual"), 0) << qPrintable(cta);
        }
    }
    EXPECT_DOUBLE_EQ(acumulado("acumulados_cuentas", "1", "acc_debito"), 0);
    EXPECT_DOUBLE_EQ(acumulado("acumulados_cuentas_centros", "11", "acc_balance_actual", 3,
                               " and cco_codigo = 'C1'"),
                     0);
    // The two refused calls above leave no trace in the process log; just the completed reversal
    // is recorded.
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'reversionmayorizacion'"), 1);

    // A balance row gone since posting: refused, the entry stays posted.
    MayorizarEntradas(c(), marzo());
    // Takes out the middle of the chain 1101 > 11 > 1, so the reversal cannot complete its climb.
    ejecutar("delete from acumulados_cuentas where cat_codigo = '11'");
    EXPECT_EQ(prueba::rechazo([&] { DesmayorizarEntrada(c(), "DG", n); }),
              "Cuenta no encontrada en acumulados por compania: '11'");
    EXPECT_EQ(estado("DG", n), "M");
    // The account below the missing row keeps its full 250: a refused reversal leaves no partial
    // subtraction.
    EXPECT_DOUBLE_EQ(acumulado("acumulados_cuentas", "1101", "acc_debito"), 250);
}

TEST_P(Mayorizacion, AControlChainThatLoopsIsRefused)
{
    grabar({{.cat_codigo = "1101", .debito = 5}, {.cat_codigo = "4101", .credito = 5}});
    // Closes the chain into 1101 > 11 > 1 > 1101. A climb that just waits for an account without a
    // control would never end; the test asks for some refusal, without fixing its text.
    ejecutar("update catalogo_cuentas set cat_cuenta_control = '1101' where cat_codigo = '1'");
    EXPECT_NE(prueba::rechazo([&] { MayorizarEntradas(c(), marzo()); }), "");
    EXPECT_EQ(contar("acumulados_cuentas"), 0);
    EXPECT_EQ(estado("DG", 1), "P");
}

// A seeded month (a four-level chain, cost centres with a default one, two locations, balance
// rows already there from an earlier run, amounts that split unevenly) posted and then
// recalculated gives exactly the rows kept in oro/mayorizacion_filas.txt.
TEST_P(Mayorizacion, ASeededMonthPostsAndRecalculatesToTheKnownRows)
{
    // Lengthens one branch to 11101 > 111 > 11 > 1, while 1101 still hangs directly from 11, so
    // accounts of different depth meet in the same control account.
    cuenta("111", "11", "G", "1");
    cuenta("11101", "111", "D", "1");
    centroCosto("C0");
    centroCosto("C1");
    ejecutar("update parametros_con set cco_codigo = 'C0'");
    prueba::localidad(c(), "02");
    periodos("02", 2025);

    // This small run goes first so that the main one finds some balance rows to add to and others
    // still to create.
    grabar({{.cat_codigo = "11101", .cco_codigo = "C1", .debito = 10.10},
            {.cat_codigo = "4101", .credito = 10.10}});
    ASSERT_EQ(MayorizarEntradas(c(), marzo()), 2);
    // 1000 split in three: 333.33 + 333.33 + 333.34, so a lost cent would show in the totals.
    grabar({{.cat_codigo = "11101", .cco_codigo = "C1", .debito = 333.33},
            {.cat_codigo = "1101", .debito = 333.33},
            {.cat_codigo = "6101", .cco_codigo = "C1", .debito = 333.34},
            {.cat_codigo = "4101", .credito = 1000}});
    grabar({{.cat_codigo = "2101", .debito = 58.25},
            {.cat_codigo = "6101", .debito = 0.01},
            {.cat_codigo = "1101", .credito = 58.25},
            {.cat_codigo = "11101", .cco_codigo = "C0", .credito = 0.01}});
    // Dated in April, so neither count below includes it; its row in the journal listing should
    // stay pending.
    grabar({{.cat_codigo = "1101", .debito = 5}, {.cat_codigo = "4101", .credito = 5}},
           QDate(2025, 4, 2));
    gs_loc_codigo = "02";
    // Three credits of 3.37 to one account make 10.11. The two without a centre fall to C0, 6.74
    // in all, and the other goes to C1.
    grabar({{.cat_codigo = "1101", .debito = 10.11},
            {.cat_codigo = "4101", .credito = 3.37},
            {.cat_codigo = "4101", .cco_codigo = "C1", .credito = 3.37},
            {.cat_codigo = "4101", .credito = 3.37}});
    grabar({{.cat_codigo = "6101", .cco_codigo = "C1", .debito = 58.25},
            {.cat_codigo = "2101", .credito = 58.25}});
    gs_loc_codigo = "01";

    // Lists the balance, period, journal and process tables as text, with the step's name in each
    // heading so that the two listings can be told apart. The letters after each select give the
    // column types in order; a column added to a select needs its letter at the same position.
    const auto foto = [this](const QString& paso) {
        QStringList r;
        r << filasTexto(paso + " acumulados_cuentas",
                        "select pfi_ano, dpf_codigo, cat_codigo, acc_balance_anterior, acc_debito,"
                        " acc_credito, acc_balance_actual, acc_debito_mes_anterior,"
                        " acc_credito_mes_anterior, acc_balance_mes_anterior"
                        " from acumulados_cuentas",
                        "nntmmmmmmm")
          << filasTexto(paso + " acumulados_cuentas_localidad",
                        "select loc_codigo, pfi_ano, dpf_codigo, cat_codigo, acc_balance_anterior,"
                        " acc_debito, acc_credito, acc_balance_actual, acc_debito_mes_anterior,"
                        " acc_credito_mes_anterior, acc_balance_mes_anterior"
                        " from acumulados_cuentas_localidad",
                        "tnntmmmmmmm")
          << filasTexto(paso + " acumulados_cuentas_centros",
                        "select loc_codigo, cco_codigo, pfi_ano, dpf_codigo, cat_codigo,"
                        " acc_balance_anterior, acc_debito, acc_credito, acc_balance_actual,"
                        " acc_debito_mes_anterior, acc_credito_mes_anterior,"
                        " acc_balance_mes_anterior from acumulados_cuentas_centros",
                        "ttnntmmmmmmm")
          << filasTexto(paso + " periodo_fiscal_detalle",
                        "select pfi_ano, dpf_codigo, dpf_utilidad, dpf_utilidad_acumulada"
                        " from periodo_fiscal_detalle",
                        "nnmm")
          << filasTexto(paso + " periodo_fiscal_localidad",
                        "select loc_codigo, pfi_ano, dpf_codigo, dpf_utilidad,"
                        " dpf_utilidad_acumulada from periodo_fiscal_localidad",
                        "tnnmm")
          << filasTexto(paso + " diario_general",
                        "select loc_codigo, cdi_codigo, dig_codigo, dig_estado from diario_general",
                        "ttnt")
          << filasTexto(paso + " diario_general_detalle",
                        "select loc_codigo, cdi_codigo, dig_codigo, dgd_item, cat_codigo,"
                        " cco_codigo, dgd_debito, dgd_credito, dgd_estado"
                        " from diario_general_detalle",
                        "ttnnttmmt")
          << filasTexto(paso + " proceso_ejecutado",
                        "select proceso, tdo_codigo, numero from proceso_ejecutado"
                        " where proceso like 'mayoriz%'",
                        "ttn");
        return r;
    };
    // Lines of the four pending March entries: 4 + 4 at location 01 and 4 + 2 at 02.
    EXPECT_EQ(MayorizarEntradas(c(), marzo()), 14);
    QStringList filas = foto("mayorizada");
    // Recalculation goes over what is already posted: these 14 lines plus the 2 of the first small
    // run.
    EXPECT_EQ(RecalcularPeriodo(c(), 2025, 3), 16);
    filas << foto("recalculada");
    const QStringList esperadas =
        prueba::golden(QStringLiteral(QUIMBO_ESTADOS_ORO), "mayorizacion_filas.txt", filas);
    // Joined into one string so that googletest reports a mismatch as a line by line difference.
    EXPECT_EQ(filas.join('\n').toStdString(), esperadas.join('\n').toStdString());
}

}  // namespace
