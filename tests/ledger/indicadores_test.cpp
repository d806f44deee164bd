/*
 * Checks financial indicators from the formula up to the analysis lines built on it. Account
 * balances come either from rows inserted directly or from posted entries and a monthly close;
 * formulas quote account codes, read those balances and return formatted text. The analysis then
 * sets a period's movement beside the previous balance, the variation and the closing balance.
 * Most tests work on period 3 of 2025, and rows of a second company are added to show that they
 * stay out of the results.
 */
#include <gtest/gtest.h>

#include "core/context/globals.h"
#include "ledger/generacion.h"
#include "ledger/indicadores.h"
#include "ledger/listadosmayor.h"
#include "ledger/mayor_fixture.h"
#include "support/rechazo.h"

namespace {

class Indicadores : public prueba::Mayor {
  protected:
    // Writes one balance row directly, without posting an entry. Balances are debit-positive: 1000
    // + 800 - 300 closes at 1500, while a lone credit of 500 closes at -500. No other period is
    // touched, so a test must insert each month it wants to read.
    void saldo(const QString& cat, double anterior, double debito, double credito, int periodo = 3)
    {
        prueba::insertarFila(c(), "acumulados_cuentas",
                             {{"cia_codigo", "01"},
                              {"pfi_ano", 2025},
                              {"dpf_codigo", periodo},
                              {"cat_codigo", cat},
                              {"acc_balance_anterior", anterior},
                              {"acc_debito", debito},
                              {"acc_credito", credito},
                              {"acc_balance_actual", anterior + debito - credito}});
    }
    // Closes the month at location 01 with the monthly close, the months before it marked closed.
    void cerrarMes(int mes)
    {
        ejecutar("update periodo_fiscal_localidad set dpf_estado = 'C' where dpf_codigo < :m",
                 {{"m", mes}});
        CierreMensual(c(), 2025, mes, "", "01");
    }
    // The analysis line of the indicator "'1101'" of group G1 for the period.
    LineaAnalisisIndicador analisis(int periodo)
    {
        CriterioAnalisisIndicadores k;
        k.pfi_ano = 2025;
        k.dpf_codigo = periodo;
        k.ifg_codigo = "G1";
        const QList<LineaAnalisisIndicador> l = AnalisisIndicadoresFinancieros(c(), k);
        // An empty list gives a line of default values, so the caller's comparisons fail instead
        // of last() running on an empty list.
        return l.isEmpty() ? LineaAnalisisIndicador{} : l.last();
    }
    // The indicator code is passed empty and the formula given directly, so no indicator has to be
    // stored first.
    QString calcular(const QString& formula, const OpcionesIndicador& o = {})
    {
        return CalcularIndicadorFinanciero(c(), "", formula, 2025, 3, o);
    }
};
QUIMBO_EN_MOTORES(Indicadores);

TEST_P(Indicadores, FormulasReadTheBalancesWithTheSignOfTheirClass)
{
    saldo("1101", 1000, 800, 300);   // closing 1500
    saldo("2101", 0, 0, 500);        // closing -500, reads 500
    saldo("4101", 0, 300, 800);      // income
    saldo("1101", 200, 0, 0, 1);     // period 1: opening of the year 200
    struct Caso {
        const char* formula;
        OpcionesIndicador opciones;
        QString esperado;
    };
    // Without options an account reads its closing balance: 1500 / 500 is 3.00 and (1500 - 500) *
    // 2 is 2,000.00. With movimiento it reads debits less credits, 800 - 300 = 500. A prefix
    // inside the quotes overrides that option: 'IA:1101' takes the year's opening 200 and
    // 'FP:1101' the closing 1500, together 1,700.00. Text that can't be evaluated gives 0.00 and
    // not an error.
    const std::vector<Caso> casos = {
        {"'1101' / '2101'", {}, "3.00"},
        {"('1101' - '2101') * 2", {}, "2,000.00"},
        {"'1101' / '9999'", {}, "0.00"},  // no balance row: 0, and no division by zero
        {"'1101'", {.movimiento = true}, "500.00"},
        {"'4101'", {.movimiento = true}, "500.00"},  // -500 with the income sign
        {"'1101'", {.balanceAnterior = true}, "1,000.00"},
        {"'IA:1101' + 'FP:1101'", {.movimiento = true}, "1,700.00"},
        {"'IP:1101'", {}, "1,000.00"},
        {"'1101' + '2101'", {.soloRepetir = true}, "0.00"},
        {"'1101' + 1", {}, "1,501.00"},
        {"'1101'; drop table catalogo_cuentas", {}, "0.00"},  // never reaches the server
        {"'1101' + '21", {}, "0.00"},                          // unclosed quote ends the formula
        {"((('1101')))", {}, "1,500.00"},
        {"'2101' * -1", {}, "-500.00"},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(calcular(caso.formula, caso.opciones), caso.esperado) << caso.formula;
    // The eleven accounts are still there, so the formula that carried a drop statement did
    // nothing to the chart.
    EXPECT_EQ(contar("catalogo_cuentas"), 11);
}

TEST_P(Indicadores, PeriodCheckAndIndicatorLookup)
{
    // rechazo returns the text of the refusal, or an empty string when the call went through. An
    // empty year is accepted without looking for a period.
    EXPECT_EQ(prueba::rechazo([&] { ValidarPeriodoFiscal(c(), "2025", "3"); }), "");
    EXPECT_EQ(prueba::rechazo([&] { ValidarPeriodoFiscal(c(), "", "3"); }), "");
    EXPECT_EQ(prueba::rechazo([&] { ValidarPeriodoFiscal(c(), "2024", "3"); }),
              "Periodo no encontradao.");
    // The doubled quotes are SQL escapes; the stored formula is '1101'/'2101'.
    ejecutar("insert into indicadores_financieros (cia_codigo, ifi_codigo, ifi_descripcion,"
             " ifi_formula) values ('01', 'R1', 'RAZON CORRIENTE', '''1101''/''2101''')");
    EXPECT_EQ(BuscarIndicadorFinanciero(c(), "R1"), "RAZON CORRIENTE");
    // An unknown code doesn't throw: the description comes back empty and the message is recorded.
    EXPECT_EQ(BuscarIndicadorFinanciero(c(), "R9"), "");
    EXPECT_EQ((*mensajes)->last(), kIndicadorNoEncontrado);

    // Another company's calendar never answers for the working company's.
    prueba::compania(c(), "02");
    prueba::insertarFila(c(), "periodo_fiscal_detalle",
                         {{"cia_codigo", "02"}, {"pfi_codigo", 1}, {"pfi_ano", 2024},
                          {"dpf_codigo", 3}, {"dpf_fecha_inicio", QDate(2024, 3, 1)},
                          {"dpf_fecha_fin", QDate(2024, 3, 31)}, {"dpf_estado", "A"}});
    EXPECT_EQ(prueba::rechazo([&] { ValidarPeriodoFiscal(c(), "2024", "3"); }),
              kPeriodoNoEncontrado);
    // The same missing period gives an empty result here, where ValidarPeriodoFiscal refuses.
    EXPECT_FALSE(PeriodoCompania(c(), 2024, 3));
    // Company 02 gets the same year and period with narrower dates, 2 to 20 March. A lookup that
    // ignored the company could return those dates instead of the full month expected below.
    ejecutar("insert into periodo_fiscal_detalle (cia_codigo, pfi_codigo, pfi_ano, dpf_codigo,"
             " dpf_fecha_inicio, dpf_fecha_fin, dpf_estado) values ('02', 1, 2025, 3, :i, :f, 'A')",
             {{"i", QDate(2025, 3, 2)}, {"f", QDate(2025, 3, 20)}});
    const auto marzo = PeriodoCompania(c(), 2025, 3);
    ASSERT_TRUE(marzo);
    EXPECT_EQ(marzo->inicio, QDate(2025, 3, 1));
    EXPECT_EQ(marzo->fin, QDate(2025, 3, 31));
}

TEST_P(Indicadores, VariationIsAbsoluteAndHundredOnlyWhenGrowingFromNothing)
{
    struct Caso {
        double anterior;
        double periodo;
        QString esperado;
    };
    // The difference is divided by the size of the previous amount and its sign dropped: 200 to
    // 150 is 50 / 200, or 25.00, and 3 to 4000 is 3997 / 3, or 133,233.33. With no previous amount
    // there is nothing to divide by, so growth gives 100.00 and anything else 0.00.
    const std::vector<Caso> casos = {
        {0, 50, "100.00"}, {0, -5, "0.00"},     {0, 0, "0.00"},
        {200, 150, "25.00"}, {200, 250, "25.00"}, {-200, -150, "25.00"},
        {0.004, 10, "100.00"},  // rounds to no previous amount
        {3, 4000, "133,233.33"},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(VariacionIndicador(k.periodo, k.anterior), k.esperado)
            << k.anterior << " -> " << k.periodo;
}

TEST_P(Indicadores, AnalysisLinesTakeMovementPreviousMonthAndClosingBalance)
{
    // February: 1101 ends at 1,000.00 and the close carries it into March, where it moves 500.00
    // to close at 1,500.00; 2101 takes a credit of 500.00.
    asientoMayorizado(
        2, {{.cat_codigo = "1101", .debito = 1000}, {.cat_codigo = "4101", .credito = 1000}});
    // The close must come before the March entry is checked, since it is what puts 1,000.00 in
    // March's opening balance.
    cerrarMes(2);
    asientoMayorizado(3, {{.cat_codigo = "1101", .debito = 800},
                          {.cat_codigo = "1101", .credito = 300},
                          {.cat_codigo = "2101", .credito = 500}});
    grupoIndicador("G1", "LIQUIDEZ");
    grupoIndicador("G2", "OTROS");
    indicador({.ifg = "G1", .ifi = "A1", .descripcion = "ACTIVOS", .formula = "'1101'",
               .tipoLinea = "S", .negrita = "S"});
    // A0 is added after A1 but is expected first, so lines follow the indicator code. It has no
    // formula, which makes it a heading with blank amounts.
    indicador({.ifg = "G1", .ifi = "A0", .descripcion = "ENCABEZADO"});
    indicador({.ifg = "G2", .ifi = "B1", .descripcion = "PASIVOS", .formula = "'2101'"});
    indicador({.ifg = "G1", .ifi = "C1", .descripcion = "OTRA EMPRESA", .formula = "'1101'",
               .cia = "02"});

    CriterioAnalisisIndicadores k;
    k.pfi_ano = 2025;
    k.dpf_codigo = 3;
    // The group is given in lower case and must still find G1.
    k.ifg_codigo = "g1";
    const QList<LineaAnalisisIndicador> g1 = AnalisisIndicadoresFinancieros(c(), k);
    ASSERT_EQ(g1.size(), 2);
    EXPECT_EQ(g1[0].ifi_codigo, "A0");
    for (const QString& v : {g1[0].periodo, g1[0].anterior, g1[0].variacion, g1[0].acumulado})
        EXPECT_TRUE(v.isEmpty()) << qPrintable(v);
    const LineaAnalisisIndicador& a = g1[1];
    EXPECT_EQ(a.ifg_descripcion, "LIQUIDEZ");
    EXPECT_TRUE(a.negrita);
    EXPECT_EQ(a.tipoLinea, "S");
    EXPECT_EQ(a.periodo, "500.00");
    EXPECT_EQ(a.anterior, "1,000.00");
    // The March movement of 500 against the previous 1,000 gives 500 / 1,000, or 50.00.
    EXPECT_EQ(a.variacion, "50.00");
    EXPECT_EQ(a.acumulado, "1,500.00");

    // An empty group takes in every group of the company: A0, A1 and B1, but not C1 of company 02.
    k.ifg_codigo.clear();
    k.anterior = false;
    k.acumulado = false;
    const QList<LineaAnalisisIndicador> todas = AnalisisIndicadoresFinancieros(c(), k);
    ASSERT_EQ(todas.size(), 3);
    EXPECT_EQ(todas[2].ifi_codigo, "B1");
    EXPECT_EQ(todas[2].periodo, "500.00");  // a credit movement with the liability sign
    EXPECT_TRUE(todas[2].anterior.isEmpty());
    // The variation was not switched off itself; it goes blank because it needs the previous
    // amount.
    EXPECT_TRUE(todas[2].variacion.isEmpty());
    EXPECT_TRUE(todas[2].acumulado.isEmpty());
}

// "Período Anterior" is each account's balance at the end of the previous month, whether that
// month was closed or not; period 1 reads its opening balance.
TEST_P(Indicadores, ThePreviousPeriodIsTheBalanceAtTheEndOfThePreviousMonth)
{
    grupoIndicador("G1", "LIQUIDEZ");
    indicador({.ifg = "G1", .ifi = "A1", .descripcion = "CAJA", .formula = "'1101'"});
    // January opens the year with what the year close carried.
    saldo("1101", 2300.60, 0, 0, 1);
    asientoMayorizado(
        1, {{.cat_codigo = "1101", .debito = 115.03}, {.cat_codigo = "2101", .credito = 115.03}});
    // January has no earlier month, so the opening 2,300.60 stands as the previous amount. The
    // variation is (2,300.60 - 115.03) / 2,300.60, or 95.00, and the closing balance 2,300.60 +
    // 115.03.
    const LineaAnalisisIndicador enero = analisis(1);
    EXPECT_EQ(enero.periodo, "115.03");
    EXPECT_EQ(enero.anterior, "2,300.60");
    EXPECT_EQ(enero.variacion, "95.00");
    EXPECT_EQ(enero.acumulado, "2,415.63");

    asientoMayorizado(
        3, {{.cat_codigo = "1101", .debito = 1000.45}, {.cat_codigo = "2101", .credito = 1000.45}});
    asientoMayorizado(
        4, {{.cat_codigo = "1101", .debito = 500.20}, {.cat_codigo = "2101", .credito = 500.20}});
    // The open case has to run first, because both passes share one database and the close stays
    // in force. January's balance never reaches March, since cerrarMes only marks January and
    // February as closed; the previous amount is therefore 1,000.45 in both passes.
    for (const bool cerrado : {false, true}) {
        SCOPED_TRACE(cerrado ? "March closed" : "March open");
        if (cerrado) cerrarMes(3);
        const LineaAnalisisIndicador a = analisis(4);
        EXPECT_EQ(a.periodo, "500.20");
        EXPECT_EQ(a.anterior, "1,000.45");
        EXPECT_EQ(a.variacion, "50.00");
    }
}

}  // namespace
