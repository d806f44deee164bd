#include <gtest/gtest.h>

#include "core/globals.h"
#include "ledger/indicadores.h"
#include "ledger/mayor_fixture.h"
#include "support/rechazo.h"

namespace {

class Indicadores : public prueba::Mayor {
  protected:
    void saldo(const QString& cat, double anterior, double debito, double credito, int periodo = 3)
    {
        prueba::insertarFila(c(), "acumulados_cuentas",
                             {{"cia_codigo", "01"}, {"pfi_ano", 2025}, {"dpf_codigo", periodo},
                              {"cat_codigo", cat}, {"acc_balance_anterior", anterior},
                              {"acc_debito", debito}, {"acc_credito", credito},
                              {"acc_balance_actual", anterior + debito - credito},
                              {"acc_balance_mes_anterior", 0}});
    }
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
    EXPECT_EQ(contar("catalogo_cuentas"), 11);
}

TEST_P(Indicadores, PeriodCheckAndIndicatorLookup)
{
    EXPECT_EQ(prueba::rechazo([&] { ValidarPeriodoFiscal(c(), "2025", "3"); }), "");
    EXPECT_EQ(prueba::rechazo([&] { ValidarPeriodoFiscal(c(), "", "3"); }), "");
    EXPECT_EQ(prueba::rechazo([&] { ValidarPeriodoFiscal(c(), "2024", "3"); }),
              "Periodo no encontradao.");
    ejecutar("insert into indicadores_financieros (cia_codigo, ifi_codigo, ifi_descripcion,"
             " ifi_formula) values ('01', 'R1', 'RAZON CORRIENTE', '''1101''/''2101''')");
    EXPECT_EQ(BuscarIndicadorFinanciero(c(), "R1"), "RAZON CORRIENTE");
    EXPECT_EQ(BuscarIndicadorFinanciero(c(), "R9"), "");
    EXPECT_EQ((*mensajes)->last(), kIndicadorNoEncontrado);
}

}  // namespace
