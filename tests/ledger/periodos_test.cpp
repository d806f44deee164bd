/*
 * Checks the operations that rebuild, close and reopen accounting periods: recalculating a month,
 * posting and reversing in a closed month, monthly and yearly closes, and reopening. The usual
 * pattern is to post entries, take a text snapshot of all balances with foto, run an operation and
 * compare. Refused operations must leave the snapshot as it was. The working location is the
 * global gs_loc_codigo, which the asiento helper changes for a moment and sets back to 01. Amounts
 * are chosen so that a carried or doubled balance shows up as a different number.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <tuple>

#include "core/context/globals.h"
#include "ledger/cierres.h"
#include "ledger/diario.h"
#include "ledger/mayor_fixture.h"
#include "ledger/mayorizacion.h"
#include "platform/ui/numeros.h"
#include "support/rechazo.h"

namespace {

using Linea = std::tuple<QString, double, double>;  // account, debit, credit

// Adds ledger scenarios to the base fixture: posted entries, entries written around the checks, a
// second location, cost centres and a 2026 calendar, together with readers for the resulting
// states and balances.
class Periodos : public prueba::Mayor {
  protected:
    // Saves and posts an entry of the month at the location.
    qint64 asiento(const QList<LineaDiario>& lineas, int mes = 3, const QString& loc = "01")
    {
        // Saving and posting take the location from this global and not from an argument, so it is
        // switched first and put back to 01 at the end.
        gs_loc_codigo = loc;
        EntradaDiario e;
        e.cdi_codigo = "DG";
        e.fecha = QDate(2025, mes, 10);
        e.lineas = lineas;
        const qint64 n = GrabarEntradaDiario(c(), e);
        CriterioMayorizacion k;
        k.fechaDesde = QDate(2025, mes, 1);
        // The range ends on the 28th, a day that exists in every month, and still takes in the
        // entry dated the 10th.
        k.fechaHasta = QDate(2025, mes, 28);
        MayorizarEntradas(c(), k);
        gs_loc_codigo = "01";
        return n;
    }

    // An entry written as it stands, bypassing the journal save's checks (as an older system or
    // a hand edit may have left it).
    void entradaDirecta(qint64 dig, const QList<Linea>& lineas, const QString& estado = "M",
                        int mes = 3)
    {
        // State 'M' by default makes the entry look posted, so recalculation picks it up. No
        // balances are written for it, which is what lets a test feed bad lines straight to the
        // recalculation.
        prueba::insertarFila(c(), "diario_general",
                     {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"cdi_codigo", "DG"},
                      {"dig_codigo", dig}, {"dig_fecha", QDate(2025, mes, 10)}, {"pfi_ano", 2025},
                      {"dpf_codigo", mes}, {"dig_estado", estado}});
        int item = 0;
        for (const auto& [cat, d, cr] : lineas)
            prueba::insertarFila(c(), "diario_general_detalle",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"cdi_codigo", "DG"},
                          {"dig_codigo", dig}, {"dgd_item", ++item},
                          {"dgd_fecha", QDate(2025, mes, 10)}, {"pfi_ano", 2025},
                          {"dpf_codigo", mes}, {"cat_codigo", cat}, {"cco_codigo", ""},
                          {"dgd_debito", d}, {"dgd_credito", cr}, {"dgd_estado", estado}});
    }

    // Creates location 02 with its own 2025 periods, so company-wide operations have more than one
    // location to check and close.
    void segundaLocalidad()
    {
        prueba::localidad(c(), "02");
        periodos("02", 2025);
    }

    void conCentros()
    {
        ejecutar("insert into centros_costos (cia_codigo, cco_codigo, cco_descripcion)"
                 " values ('01', '01', 'GENERAL')");
        ejecutar("insert into centros_costos (cia_codigo, cco_codigo, cco_descripcion)"
                 " values ('01', 'C1', 'VENTAS')");
        // Makes 01 the default centre. Lines that name no centre are then booked to it, which the
        // recalculation test relies on.
        ejecutar("update parametros_con set cco_codigo = '01'");
    }

    // Every balance row and period profit of the company, as text, to compare whole states.
    QStringList foto()
    {
        QStringList r;
        // For every table the tuple gives the expressions for location and centre. Where a table
        // has no such column the constant '-' takes its place, so one query shape serves all
        // three.
        const QList<std::tuple<QString, QString, QString>> tablas = {
            {"acumulados_cuentas", "'-'", "'-'"},
            {"acumulados_cuentas_localidad", "loc_codigo", "'-'"},
            {"acumulados_cuentas_centros", "loc_codigo", "cco_codigo"}};
        for (const auto& [tabla, a, b] : tablas) {
            db::Query q(c());
            q.sql("select " + a + " as a, " + b + " as b, pfi_ano, dpf_codigo, cat_codigo,")
                .sql("       acc_balance_anterior, acc_debito, acc_credito, acc_balance_actual")
                .sql("  from " + tabla)
                .open();
            // Amounts are written with two decimals, so tiny binary differences between a posted
            // and a rebuilt balance do not make two snapshots unequal.
            for (const db::Row& f : q.rows())
                r << tabla + "|" + f.str("a") + "|" + f.str("b") + "|" + f.str("pfi_ano") + "|" +
                         f.str("dpf_codigo") + "|" + f.str("cat_codigo") + "|" +
                         num::formatear(f.dbl("acc_balance_anterior"), "0.00") + "|" +
                         num::formatear(f.dbl("acc_debito"), "0.00") + "|" +
                         num::formatear(f.dbl("acc_credito"), "0.00") + "|" +
                         num::formatear(f.dbl("acc_balance_actual"), "0.00");
        }
        // The company's own period rows have no location, so their text carries '-' in that place.
        for (const QString& tabla : {QString("periodo_fiscal_detalle"), QString("periodo_fiscal_localidad")}) {
            db::Query q(c());
            q.sql("select * from " + tabla).open();
            for (const db::Row& f : q.rows())
                r << tabla + "|" + (tabla.endsWith("localidad") ? f.str("loc_codigo") : "-") + "|" +
                         f.str("pfi_ano") + "|" + f.str("dpf_codigo") + "|" + f.str("dpf_estado") +
                         "|" + num::formatear(f.dbl("dpf_utilidad"), "0.00") + "|" +
                         num::formatear(f.dbl("dpf_utilidad_acumulada"), "0.00");
        }
        // The queries give no order, so the rows are sorted to make equal states produce equal
        // lists.
        r.sort();
        return r;
    }

    // The location filter is added only when a location is given, because the company's period
    // table has no such column.
    QString estadoPeriodo(const QString& tabla, int ano, int periodo, const QString& loc = {})
    {
        db::Query q(c());
        q.sql("select dpf_estado from " + tabla)
            .sql(" where cia_codigo = '01' and pfi_ano = :a and dpf_codigo = :p" +
                 (loc.isEmpty() ? QString() : " and loc_codigo = '" + loc + "'"))
            .bind("a", ano)
            .bind("p", periodo)
            .open();
        return q.str("dpf_estado");
    }

    double apertura(const QString& tabla, int ano, int periodo, const QString& cat)
    {
        db::Query q(c());
        q.sql("select acc_balance_anterior as v from " + tabla)
            .sql(" where cia_codigo = '01' and pfi_ano = :a and dpf_codigo = :p and cat_codigo = :c")
            .bind("a", ano)
            .bind("p", periodo)
            .bind("c", cat)
            .open();
        // A missing row gives -999999 and not 0, so that an opening balance of zero cannot be
        // confused with a row that was not written.
        return q.isEmpty() ? -999999 : q.dbl("v");
    }

    // The second calendar, 2026, with its months at both locations given.
    void calendario2026(const QStringList& locs, const QString& estado = "A")
    {
        prueba::insertarFila(c(), "periodo_fiscal",
                     {{"cia_codigo", "01"}, {"pfi_codigo", 2}, {"pfi_descripcion", "2026"},
                      {"pfi_fecha_inicio", QDate(2026, 1, 1)},
                      {"pfi_fecha_fin", QDate(2026, 12, 31)}, {"pfi_estado", estado}});
        for (const QString& loc : locs) {
            for (int m = 1; m <= 12; ++m) {
                const QDate inicio(2026, m, 1);
                // The last day is found by going one month on and one day back: 1 February 2026
                // becomes 1 March and then 28 February.
                QVariantHash fila = {{"cia_codigo", "01"}, {"pfi_codigo", 2},
                                     {"pfi_ano", 2026}, {"dpf_codigo", m},
                                     {"dpf_fecha_inicio", inicio},
                                     {"dpf_fecha_fin", inicio.addMonths(1).addDays(-1)},
                                     {"dpf_estado", estado}};
                // The company has one row per month, so it is written during the first location's
                // pass alone. It goes in before loc_codigo is added, as that table has no
                // location.
                if (loc == locs.first()) prueba::insertarFila(c(), "periodo_fiscal_detalle", fila);
                fila.insert("loc_codigo", loc);
                prueba::insertarFila(c(), "periodo_fiscal_localidad", fila);
            }
        }
    }
};
QUIMBO_EN_MOTORES(Periodos);

// Builds March from three entries at two locations plus one in April, then requires a
// recalculation of March to reproduce what posting had left, to the cent.
TEST_P(Periodos, RecalculationRebuildsThePeriodAsPostingLeftIt)
{
    segundaLocalidad();
    conCentros();
    // The debit names centre C1 and the credit names none, so both the given centre and the
    // default one are covered.
    asiento({{.cat_codigo = "1101", .cco_codigo = "C1", .debito = 1000},
             {.cat_codigo = "4101", .credito = 1000}});
    asiento({{.cat_codigo = "6101", .debito = 300}, {.cat_codigo = "1101", .credito = 300}});
    asiento({{.cat_codigo = "1101", .debito = 50}, {.cat_codigo = "2101", .credito = 50}}, 3, "02");
    asiento({{.cat_codigo = "1101", .debito = 70}, {.cat_codigo = "2101", .credito = 70}}, 4);
    const QStringList posteado = foto();

    // The result counts lines: three March entries of two lines make 6. The entry of location 02
    // is included and the April one is not.
    EXPECT_EQ(RecalcularPeriodo(c(), 2025, 3), 6);
    EXPECT_EQ(foto(), posteado);
    // A second run has to give the same state, which it would not if the old movements were added
    // to and not replaced.
    RecalcularPeriodo(c(), 2025, 3);
    EXPECT_EQ(foto(), posteado);
    // Four postings and two recalculations each leave one row under this process name.
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'mayorizacion'"), 6);

    // Posting's signs: the location carries debit minus credit, the company the opposite.
    EXPECT_DOUBLE_EQ(utilidad("periodo_fiscal_localidad", 3, "01"), -700);
    EXPECT_DOUBLE_EQ(utilidad("periodo_fiscal_detalle"), 700);
    // A line without a cost centre went to the parameters' one.
    EXPECT_DOUBLE_EQ(acumulado("acumulados_cuentas_centros", "4101", "acc_credito", 3,
                               " and cco_codigo = '01'"),
                     1000);

    // Balances damaged by hand are rebuilt from the entries; other periods are left alone.
    ejecutar("update acumulados_cuentas set acc_debito = 1, acc_balance_actual = 1"
             " where dpf_codigo in (3, 4)");
    ejecutar("update periodo_fiscal_localidad set dpf_utilidad = 5 where dpf_codigo = 3");
    RecalcularPeriodo(c(), 2025, 3);
    // April's company balances were damaged too, but March's recalculation must not touch them, so
    // those rows are left out of both lists. The bar in the prefix keeps the location and centre
    // tables in the comparison.
    QStringList esperado = posteado;
    esperado.removeIf([](const QString& s) { return s.startsWith("acumulados_cuentas|") &&
                                                    s.contains("|2025|4|"); });
    QStringList ahora = foto();
    ahora.removeIf([](const QString& s) { return s.startsWith("acumulados_cuentas|") &&
                                                 s.contains("|2025|4|"); });
    EXPECT_EQ(ahora, esperado);
    // The damaged 1 is still there in April, which proves that the run stayed within its own
    // period.
    EXPECT_DOUBLE_EQ(acumulado("acumulados_cuentas", "1101", "acc_debito", 4), 1);
}

TEST_P(Periodos, RecalculationWithoutCostCentresClearsThemAndWritesNone)
{
    asiento({{.cat_codigo = "1101", .debito = 100}, {.cat_codigo = "4101", .credito = 100}});
    // A leftover centre row with opening 10, debit 40 and balance 50, in a company that has no
    // default centre set.
    prueba::insertarFila(c(), "acumulados_cuentas_centros",
                 {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"cco_codigo", "X"},
                  {"pfi_ano", 2025}, {"dpf_codigo", 3}, {"cat_codigo", "1101"},
                  {"acc_balance_anterior", 10}, {"acc_debito", 40}, {"acc_credito", 0},
                  {"acc_balance_actual", 50}});
    RecalcularPeriodo(c(), 2025, 3);
    // The old row stays but its movement is cleared, so the balance returns to the opening: 50 -
    // 40 = 10. No rows are added for the lines just posted.
    EXPECT_EQ(contar("acumulados_cuentas_centros"), 1);
    EXPECT_DOUBLE_EQ(acumulado("acumulados_cuentas_centros", "1101", "acc_debito"), 0);
    EXPECT_DOUBLE_EQ(acumulado("acumulados_cuentas_centros", "1101", "acc_balance_actual"), 10);
    EXPECT_DOUBLE_EQ(acumulado("acumulados_cuentas", "1101", "acc_debito"), 100);
}

// Puts faulty entries directly into the tables and checks that recalculation refuses them without
// changing a balance, then goes through the period checks one by one.
TEST_P(Periodos, RecalculationRefusalsWriteNothing)
{
    asiento({{.cat_codigo = "1101", .debito = 100}, {.cat_codigo = "4101", .credito = 100}});
    struct Caso {
        const char* nombre;
        QList<Linea> lineas;
        QString mensaje;  // empty: accepted
    };
    // The last case is 10.004 against 10: a difference of 0.004 rounds to 0.00 and is accepted,
    // while 0.01 is not.
    const QList<Caso> casos = {
        {"title account", {{"11", 10, 0}, {"2101", 0, 10}},
         "Error en entrada: DG-50. La cuenta: 11 debe ser tipo Detalle"},
        {"off by a cent", {{"1101", 10.01, 0}, {"2101", 0, 10}},
         "Entrada no balanceada: DG-50: 0.01"},
        {"off by less than half a cent", {{"1101", 10.004, 0}, {"2101", 0, 10}}, ""},
    };
    for (const Caso& k : casos) {
        entradaDirecta(50, k.lineas);
        const QStringList antes = foto();
        if (k.mensaje.isEmpty()) {
            // Four lines: two from the good entry posted at the start and two from entry 50.
            EXPECT_EQ(RecalcularPeriodo(c(), 2025, 3), 4) << k.nombre;
        } else {
            EXPECT_EQ(prueba::rechazo([&] { RecalcularPeriodo(c(), 2025, 3); }), k.mensaje)
                << k.nombre;
            EXPECT_EQ(foto(), antes) << k.nombre;
        }
        // Entry 50 is removed after each case, lines before header, so the next one can use the
        // same number and is not refused because of an earlier fault.
        ejecutar("delete from diario_general_detalle where dig_codigo = 50");
        ejecutar("delete from diario_general where dig_codigo = 50");
    }

    // The refusals have different texts: 13 is not a period number, May exists but has no entries,
    // March is already closed, and 2024 has no periods at all.
    EXPECT_EQ(prueba::rechazo([&] { RecalcularPeriodo(c(), 2025, 13); }), kPeriodoNoValido);
    EXPECT_EQ(prueba::rechazo([&] { RecalcularPeriodo(c(), 2025, 5); }), kSinRegistrosMayor);
    ejecutar("update periodo_fiscal_localidad set dpf_estado = 'C' where dpf_codigo = 3");
    EXPECT_EQ(prueba::rechazo([&] { RecalcularPeriodo(c(), 2025, 3); }), kPeriodoYaCerrado);
    EXPECT_EQ(prueba::rechazo([&] { RecalcularPeriodo(c(), 2024, 3); }),
              kPeriodoNoEncontradoCierre);
}

// Keeps one posted and one pending entry in March, then closes the month. Posting the first kind
// or reversing the second would alter a closed balance, so both operations are tried and refused.
TEST_P(Periodos, PostingAndReversalRefuseAClosedPeriod)
{
    const qint64 posteada =
        asiento({{.cat_codigo = "1101", .debito = 100}, {.cat_codigo = "4101", .credito = 100}});
    EntradaDiario e;
    e.cdi_codigo = "DG";
    e.fecha = QDate(2025, 3, 12);
    e.lineas = {{.cat_codigo = "1101", .debito = 5}, {.cat_codigo = "2101", .credito = 5}};
    const qint64 pendiente = GrabarEntradaDiario(c(), e);
    ejecutar("update periodo_fiscal_localidad set dpf_estado = 'C' where dpf_codigo = 3");
    const QStringList antes = foto();

    CriterioMayorizacion k;
    k.fechaDesde = QDate(2025, 3, 1);
    k.fechaHasta = QDate(2025, 3, 31);
    EXPECT_EQ(prueba::rechazo([&] { MayorizarEntradas(c(), k); }),
              "Error en entrada: DG-" + QString::number(pendiente) +
                  ". Fecha corresponde a un periodo cerrado..");
    EXPECT_EQ(prueba::rechazo([&] { DesmayorizarEntrada(c(), "DG", posteada); }),
              "Error en entrada: DG-" + QString::number(posteada) +
                  ". Fecha corresponde a un periodo cerrado..");
    // The snapshot covers the balances; the two states after it show that neither entry was marked
    // as changed.
    EXPECT_EQ(foto(), antes);
    EXPECT_EQ(estado("DG", pendiente), "P");
    EXPECT_EQ(estado("DG", posteada), "M");
}

// Closes January to June and reopens March. March to June and the whole of 2026 must be open
// again, and the openings that those closes had carried forward must be gone.
TEST_P(Periodos, ReopeningAMonthOpensItAndEveryLaterOneWithoutTheirCarriedOpenings)
{
    segundaLocalidad();
    calendario2026({"01", "02"}, "C");
    // The helper created 2026 as closed; this closes the 2025 calendar too, so the reopening has
    // two calendars to open.
    ejecutar("update periodo_fiscal set pfi_estado = 'C'");
    asiento({{.cat_codigo = "1101", .debito = 500}, {.cat_codigo = "2101", .credito = 500}}, 1);
    asiento({{.cat_codigo = "1101", .debito = 20}, {.cat_codigo = "2101", .credito = 20}}, 5);
    // In calendar order, as a month cannot be closed while an earlier one is open. Each close
    // carries the balances into the next month.
    for (int m = 1; m <= 6; ++m) CierreMensual(c(), 2025, m, "", "");
    ASSERT_DOUBLE_EQ(apertura("acumulados_cuentas", 2025, 3, "1101"), 500);
    // 500 from January plus 20 from May reaches July through June's close.
    ASSERT_DOUBLE_EQ(apertura("acumulados_cuentas", 2025, 7, "1101"), 520);

    EXPECT_EQ(prueba::rechazo([&] { VerificarPeriodoApertura(c(), 2025, 7); }), kPeriodoNoCerrado);
    EXPECT_EQ(prueba::rechazo([&] { VerificarPeriodoApertura(c(), 2024, 7); }),
              kPeriodoNoEncontradoCierre);
    ReabrirPeriodo(c(), 2025, 3);

    for (const QString& loc : {QString("01"), QString("02")}) {
        // February comes before the reopened month and has to stay closed.
        EXPECT_EQ(estadoPeriodo("periodo_fiscal_localidad", 2025, 2, loc), "C");
        for (int m = 3; m <= 6; ++m)
            EXPECT_EQ(estadoPeriodo("periodo_fiscal_localidad", 2025, m, loc), "A") << m;
        EXPECT_EQ(estadoPeriodo("periodo_fiscal_localidad", 2026, 1, loc), "A");
    }
    EXPECT_EQ(estadoPeriodo("periodo_fiscal_detalle", 2026, 5), "A");
    EXPECT_EQ(contar("periodo_fiscal", "pfi_estado = 'A'"), 2);
    for (const QString& t : {QString("acumulados_cuentas"), QString("acumulados_cuentas_localidad")}) {
        // March keeps its opening of 500, because it was carried by February's close, which still
        // stands.
        EXPECT_DOUBLE_EQ(apertura(t, 2025, 3, "1101"), 500) << qPrintable(t);
        // April to July return to 0. July was never closed, but it had received its opening from
        // June and has to lose it as well.
        for (int m = 4; m <= 7; ++m) EXPECT_DOUBLE_EQ(apertura(t, 2025, m, "1101"), 0) << m;
        // With the carried 500 removed, May's balance is its own movement of 20.
        EXPECT_DOUBLE_EQ(acumulado(t, "1101", "acc_balance_actual", 5), 20);
    }
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'aperturaperiodo'"), 1);

    // Closing again carries everything anew.
    for (int m = 3; m <= 6; ++m) CierreMensual(c(), 2025, m, "", "");
    // The same 520 as after the first round; a higher figure would mean that part of the old carry
    // had survived.
    EXPECT_DOUBLE_EQ(apertura("acumulados_cuentas", 2025, 7, "1101"), 520);
}

// Closes the year, reopens December and closes again. If the first closing entries stayed in
// force, the profit would reach the following year twice.
TEST_P(Periodos, ReopeningAYearAnnulsItsClosingEntriesSoTheProfitIsCountedOnce)
{
    segundaLocalidad();
    calendario2026({"01", "02"});
    ejecutar("update periodo_fiscal_localidad set dpf_estado = 'C' where dpf_codigo <= 11");
    // Sales of 1000 at location 01 and 200 at 02 make a company profit of 1200.
    asiento({{.cat_codigo = "1101", .debito = 1000}, {.cat_codigo = "4101", .credito = 1000}}, 12);
    asiento({{.cat_codigo = "1101", .debito = 200}, {.cat_codigo = "4101", .credito = 200}}, 12,
            "02");
    CierreAnoFiscal(c(), 2025, 12);
    // The year close writes one closing entry, under code CI, for each of the two locations with a
    // result.
    ASSERT_EQ(contar("diario_general", "cdi_codigo = 'CI' and dig_estado = 'M'"), 2);
    // Balances are debit minus credit, so a profit moved to equity account 3101 opens the new year
    // as -1200.
    ASSERT_DOUBLE_EQ(apertura("acumulados_cuentas", 2026, 1, "3101"), -1200);

    ReabrirPeriodo(c(), 2025, 12);
    // The closing entries are kept but annulled, header and lines alike, so the numbers they used
    // remain on record.
    EXPECT_EQ(contar("diario_general", "cdi_codigo = 'CI' and dig_estado = 'N'"), 2);
    EXPECT_EQ(contar("diario_general_detalle", "cdi_codigo = 'CI' and dgd_estado <> 'N'"), 0);
    EXPECT_EQ(estadoPeriodo("periodo_fiscal_detalle", 2025, 12), "A");
    EXPECT_EQ(contar("periodo_fiscal", "pfi_codigo = 1 and pfi_estado = 'A'"), 1);

    CierreAnoFiscal(c(), 2025, 12);
    EXPECT_EQ(contar("diario_general", "cdi_codigo = 'CI' and dig_estado = 'M'"), 2);
    EXPECT_EQ(contar("diario_general", "cdi_codigo = 'CI' and loc_codigo = '01' and dig_estado = 'M'"), 1);
    // Still -1200 after the second close; counting the first closing entries again would have
    // given -2400.
    EXPECT_DOUBLE_EQ(apertura("acumulados_cuentas", 2026, 1, "3101"), -1200);
    EXPECT_DOUBLE_EQ(apertura("acumulados_cuentas", 2026, 1, "1101"), 1200);
}

TEST_P(Periodos, ReopeningOpensTheLaterCalendarsOnly)
{
    calendario2026({"01"}, "C");
    // The 2024 calendar has number 9, higher than those of 2025 and 2026, although it is the
    // earliest. Choosing the later calendars by number would wrongly open it.
    prueba::insertarFila(c(), "periodo_fiscal",
                 {{"cia_codigo", "01"}, {"pfi_codigo", 9}, {"pfi_descripcion", "2024"},
                  {"pfi_fecha_inicio", QDate(2024, 1, 1)}, {"pfi_fecha_fin", QDate(2024, 12, 31)},
                  {"pfi_estado", "C"}});
    ejecutar("update periodo_fiscal set pfi_estado = 'C'");
    ejecutar("update periodo_fiscal_localidad set dpf_estado = 'C'");
    ReabrirPeriodo(c(), 2025, 10);
    EXPECT_EQ(contar("periodo_fiscal", "pfi_estado = 'A'"), 2);
    EXPECT_EQ(contar("periodo_fiscal", "pfi_codigo = 9 and pfi_estado = 'C'"), 1);
    // October to December 2025 are three periods and 2026 adds twelve, all at the single location
    // 01.
    EXPECT_EQ(contar("periodo_fiscal_localidad", "dpf_estado = 'A'"), 3 + 12);
}

// A fiscal year from July numbers its months from July: the periods after February 2025 are March
// to June of that year and July to December under the next year's numbers 1 to 6.
TEST_P(Periodos, ReopeningFollowsThePeriodsDatesNotTheirNumbers)
{
    ejecutar("delete from periodo_fiscal_localidad");
    ejecutar("delete from periodo_fiscal_detalle");
    for (int i = 0; i < 24; ++i) {
        const QDate inicio = QDate(2024, 7, 1).addMonths(i);
        // pfi_ano is the calendar year in which the month starts, while the period number counts
        // from July. For i = 7 the month is February 2025 and the number 7 % 12 + 1 = 8.
        QVariantHash fila = {{"cia_codigo", "01"}, {"pfi_codigo", i < 12 ? 1 : 2},
                             {"pfi_ano", inicio.year()}, {"dpf_codigo", i % 12 + 1},
                             {"dpf_fecha_inicio", inicio},
                             {"dpf_fecha_fin", inicio.addMonths(1).addDays(-1)},
                             {"dpf_estado", "C"}};
        prueba::insertarFila(c(), "periodo_fiscal_detalle", fila);
        fila.insert("loc_codigo", "01");
        prueba::insertarFila(c(), "periodo_fiscal_localidad", fila);
    }
    // February 2025 is period 8 of the year starting July 2024.
    ReabrirPeriodo(c(), 2025, 8);
    EXPECT_EQ(estadoPeriodo("periodo_fiscal_localidad", 2025, 7, "01"), "C");  // January 2025
    // Periods 8 to 12 of 2025 are February to June, the rest of the first fiscal year.
    for (int p = 8; p <= 12; ++p)
        EXPECT_EQ(estadoPeriodo("periodo_fiscal_localidad", 2025, p, "01"), "A") << p;
    for (int p = 1; p <= 6; ++p)  // July to December 2025
        EXPECT_EQ(estadoPeriodo("periodo_fiscal_localidad", 2025, p, "01"), "A") << p;
    // Period 6 of 2024 is December 2024, before the reopened month, so it stays closed.
    EXPECT_EQ(estadoPeriodo("periodo_fiscal_localidad", 2024, 6, "01"), "C");
}

// Location 01 is closed up to February but 02 only up to January. A close of March for the whole
// company has to be refused because of 02, even though the working location is ready.
TEST_P(Periodos, ClosesCheckEveryLocationTheyClose)
{
    segundaLocalidad();
    ejecutar("update periodo_fiscal_localidad set dpf_estado = 'C'"
             " where dpf_codigo <= 2 and loc_codigo = '01'");
    ejecutar("update periodo_fiscal_localidad set dpf_estado = 'C'"
             " where dpf_codigo = 1 and loc_codigo = '02'");
    asiento({{.cat_codigo = "1101", .debito = 10}, {.cat_codigo = "2101", .credito = 10}});
    const QStringList antes = foto();
    // An empty last argument closes every location; passing "01", as below, limits both the check
    // and the close to that one.
    EXPECT_EQ(prueba::rechazo([&] { CierreMensual(c(), 2025, 3, "", ""); }), kCerrarAnterior);
    EXPECT_EQ(foto(), antes);
    CierreMensual(c(), 2025, 3, "", "01");
    EXPECT_EQ(estadoPeriodo("periodo_fiscal_localidad", 2025, 3, "01"), "C");
}

// The working location 01 has no movements; the December result belongs to 02. A second close must
// still be recognised as a repeat, so it cannot depend on finding a closing entry at location 01.
TEST_P(Periodos, ASecondYearCloseIsRefusedWhenTheWorkingLocationHadNoBalances)
{
    segundaLocalidad();
    ejecutar("update periodo_fiscal_localidad set dpf_estado = 'C' where dpf_codigo <= 11");
    asiento({{.cat_codigo = "1101", .debito = 300}, {.cat_codigo = "4101", .credito = 300}}, 12,
            "02");
    CierreAnoFiscal(c(), 2025, 12);
    // Without balances, its December closes with the year all the same.
    ASSERT_EQ(estadoPeriodo("periodo_fiscal_localidad", 2025, 12, "01"), "C");
    const QStringList antes = foto();
    // Counted apart from the snapshot, which holds balances and periods but no journal entries.
    const int entradas = contar("diario_general", "cdi_codigo = 'CI'");
    EXPECT_EQ(prueba::rechazo([&] { CierreAnoFiscal(c(), 2025, 12); }), kPeriodoYaCerradoAno);
    EXPECT_EQ(foto(), antes);
    EXPECT_EQ(contar("diario_general", "cdi_codigo = 'CI'"), entradas);

    // With the calendar open again but the company's period 12 closed, still refused.
    ejecutar("update periodo_fiscal set pfi_estado = 'A'");
    EXPECT_EQ(prueba::rechazo([&] { CierreAnoFiscal(c(), 2025, 12); }), kPeriodoYaCerradoAno);
}

// Location 02 has a result in December while its November is still open. Location 01 is ready, but
// the year close is refused as a whole and writes no closing entry for either.
TEST_P(Periodos, YearCloseRefusesALocationWithBalancesAndAnEarlierOpenMonth)
{
    segundaLocalidad();
    ejecutar("update periodo_fiscal_localidad set dpf_estado = 'C'"
             " where dpf_codigo <= 11 and loc_codigo = '01'");
    ejecutar("update periodo_fiscal_localidad set dpf_estado = 'C'"
             " where dpf_codigo <= 10 and loc_codigo = '02'");
    asiento({{.cat_codigo = "1101", .debito = 300}, {.cat_codigo = "4101", .credito = 300}}, 12,
            "02");
    EXPECT_EQ(prueba::rechazo([&] { CierreAnoFiscal(c(), 2025, 12); }), kCerrarAnterior);
    EXPECT_EQ(contar("diario_general", "cdi_codigo = 'CI'"), 0);
}

}  // namespace
