/*
 * Checks the arithmetic and the validation of financing plans with values built in memory, without
 * a database. The parameterized suite takes each case from net to remainder to instalment
 * calendar, and compares amounts and due dates. The plain tests cover the limits of the amount
 * functions, the window for the first due date, the refusal of incomplete plans and the tolerance
 * between a plan and its net.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "invoicing/financiamiento.h"

namespace {

QDate d(const char* texto)
{
    // A text that does not fit the format gives an invalid QDate rather than an error, so a
    // mistyped date shows up only as a failed comparison.
    return QDate::fromString(texto, "dd/MM/yyyy");
}

struct CasoCalendario {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* nombre;
    double neto;
    double inicial;
    int cuotas;
    const char* primera;
    // With 30 and a payment day the dates advance by calendar month; with 15 they advance by days
    // even if a payment day is given, as 10/01, 25/01, 09/02.
    int diasCondicion;
    // Zero stands for no payment day. A day the month lacks is cut to its end, and later months
    // return to it: 31 gives 31/01, 28/02, 31/03.
    int diaPago;
    QStringList esperado;  // "monto dd/mm/yyyy" per instalment
};

class Calendario : public testing::TestWithParam<CasoCalendario> {};

TEST_P(Calendario, CuotasYVencimientos)
{
    const CasoCalendario& k = GetParam();
    // Only the initial payment is taken off here: 1000 less 200 leaves 800, four instalments of
    // 200.
    const double restante = MontoRestantePlan(k.neto, 0, k.inicial, 0, 0);
    QStringList obtenido;
    double suma = 0;
    for (const CuotaPlan& q :
         CalendarioCuotas(restante, k.cuotas, d(k.primera), k.diasCondicion, k.diaPago)) {
        // Compared as text with two decimals, so a failure prints the whole calendar and a missing
        // or extra instalment shows too.
        obtenido << QString::number(q.monto, 'f', 2) + " " + q.vence.toString("dd/MM/yyyy");
        suma += q.monto;
    }
    EXPECT_EQ(obtenido, k.esperado);
    // Whatever the rounding, the instalments pay exactly the remainder.
    EXPECT_NEAR(suma, restante, 0.001);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Financiamiento, Calendario,
    testing::Values(
        CasoCalendario{"InicialYCuatroCuotas", 1000, 200, 4, "15/02/2024", 30, 15,
                       {"200.00 15/02/2024", "200.00 15/03/2024", "200.00 15/04/2024",
                        "200.00 15/05/2024"}},
        CasoCalendario{"ResiduoEnLaUltima", 100, 0, 3, "10/01/2024", 30, 10,
                       {"33.33 10/01/2024", "33.33 10/02/2024", "33.34 10/03/2024"}},
        CasoCalendario{"ResiduoQueRebaja", 200, 0, 3, "10/01/2024", 30, 10,
                       {"66.67 10/01/2024", "66.67 10/02/2024", "66.66 10/03/2024"}},
        CasoCalendario{"FinDeMesConDia31", 400, 0, 5, "31/01/2024", 30, 31,
                       {"80.00 31/01/2024", "80.00 28/02/2024", "80.00 31/03/2024",
                        "80.00 30/04/2024", "80.00 31/05/2024"}},
        // February is cut to 28 even in a leap year; the next month goes back to the day.
        CasoCalendario{"Dia29EnFebreroBisiesto", 300, 0, 3, "29/01/2024", 30, 29,
                       {"100.00 29/01/2024", "100.00 28/02/2024", "100.00 29/03/2024"}},
        CasoCalendario{"CruceDeAno", 300, 0, 3, "30/11/2024", 30, 30,
                       {"100.00 30/11/2024", "100.00 30/12/2024", "100.00 30/01/2025"}},
        CasoCalendario{"CondicionDe15Dias", 300, 0, 3, "10/01/2024", 15, 31,
                       {"100.00 10/01/2024", "100.00 25/01/2024", "100.00 09/02/2024"}},
        // Without a payment day the 30-day condition counts days, not months.
        CasoCalendario{"TreintaDiasSinDiaPago", 300, 0, 3, "31/01/2024", 30, 0,
                       {"100.00 31/01/2024", "100.00 01/03/2024", "100.00 31/03/2024"}},
        // Fewer cents than instalments: rounding up would leave the last one below zero.
        CasoCalendario{"MenosCentavosQueCuotas", 0.02, 0, 4, "10/01/2024", 30, 10,
                       {"0.00 10/01/2024", "0.00 10/02/2024", "0.00 10/03/2024",
                        "0.02 10/04/2024"}},
        CasoCalendario{"UnaCuota", 999.99, 0.99, 1, "01/03/2024", 30, 1,
                       {"999.00 01/03/2024"}}),
    [](const testing::TestParamInfo<CasoCalendario>& i) { return std::string(i.param.nombre); });
// clang-format on

TEST(Financiamiento, RestanteNegativoCuandoLasPartesPasanElNeto)
{
    // The parts are all subtracted from the net: 1000 - 300 - 200 - 100 = 400.
    EXPECT_DOUBLE_EQ(MontoRestantePlan(1000, 300, 200, 100, 0), 400);
    // The remainder is not cut at zero; the negative value, here -100, is what lets validation
    // notice an excessive initial payment.
    EXPECT_LT(MontoRestantePlan(1000, 600, 500, 0, 0), 0);
    EXPECT_DOUBLE_EQ(MontoCuotaPlan(100, 3), 33.33);
    // Zero instalments gives 0 instead of dividing by zero, and the calendar below comes back
    // empty.
    EXPECT_DOUBLE_EQ(MontoCuotaPlan(100, 0), 0);
    EXPECT_TRUE(CalendarioCuotas(100, 0, d("01/01/2024"), 30, 1).isEmpty());
}

TEST(Financiamiento, PrimeraCuotaDentroDeCincuentaDias)
{
    const QDate factura = d("01/03/2024");
    struct Caso {
        const char* vence;
        QString mensaje;
    };
    // Both ends of the window are accepted: the invoice date itself and 50 days later. Day 51 and
    // the day before the invoice are refused, each with its own message; an empty message means
    // accepted.
    const Caso casos[] = {
        {"01/03/2024", {}},
        {"20/04/2024", {}},  // 50 days
        {"21/04/2024", kVenceNoValido},
        {"29/02/2024", kVenceAntesDeFactura},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(ValidarVencePrimeraCuota(factura, d(k.vence)), k.mensaje) << k.vence;
}

TEST(Financiamiento, AceptarRechazaPlanesIncompletos)
{
    // A plan that passes every check, 200 + 800 = 1000. Each case below spoils one field of it, so
    // the error reported can be put down to that field.
    factura::PlanFinanciamiento bueno;
    bueno.fac_neto = 1000;
    bueno.fac_inicial = 200;
    bueno.fpa_codigo = "EF";
    bueno.fac_restante = 800;
    bueno.fac_cuotas = 4;
    bueno.fac_vence_pcuota = d("01/04/2024");
    bueno.fac_dia_pago = 1;
    // Stops here if the base plan is refused, since the cases would then prove nothing.
    ASSERT_FALSE(ValidarPlanFinanciamiento(bueno).has_value());
    EXPECT_TRUE(PlanCuadraConNeto(bueno));

    struct Caso {
        const char* nombre;
        std::function<void(factura::PlanFinanciamiento&)> cambio;
        QString mensaje;
        // The field the error points to, checked along with the text.
        CampoPlan campo;
    };
    const Caso casos[] = {
        {"restante negativo", [](auto& p) { p.fac_restante = -0.01; }, kInicialMayorQueFactura,
         CampoPlan::Inicial},
        {"inicial sin forma de pago", [](auto& p) { p.fpa_codigo = " "; }, kFaltaFormaPagoInicial,
         CampoPlan::FormaPago},
        {"completivo sin fecha", [](auto& p) { p.fac_completivo_inicial = 50; },
         kFaltaVenceCompletivo, CampoPlan::VenceCompletivo},
        {"inicial no pagado sin fecha", [](auto& p) { p.fac_inicial_no_pagado = 50; },
         kFaltaVenceInicialNoPagado, CampoPlan::VenceInicialNoPagado},
        {"cero cuotas", [](auto& p) { p.fac_cuotas = 0; }, kCuotasNoValidas, CampoPlan::Cuotas},
        {"dia 32", [](auto& p) { p.fac_dia_pago = 32; }, kDiaPagoNoValido, CampoPlan::DiaPago},
        {"sin primera cuota", [](auto& p) { p.fac_vence_pcuota = {}; }, kFaltaVencePrimeraCuota,
         CampoPlan::VencePrimeraCuota},
    };
    for (const Caso& k : casos) {
        // A fresh copy per case, so one change does not carry over into the next.
        factura::PlanFinanciamiento p = bueno;
        k.cambio(p);
        const auto e = ValidarPlanFinanciamiento(p);
        // Must be an ASSERT: the lines below dereference the optional.
        ASSERT_TRUE(e.has_value()) << k.nombre;
        EXPECT_EQ(e->mensaje, k.mensaje) << k.nombre;
        EXPECT_EQ(e->campo, k.campo) << k.nombre;
    }
}

TEST(Financiamiento, PlanCuadraConElNetoHastaMedioPeso)
{
    factura::PlanFinanciamiento p;
    p.fac_neto = 1000;
    p.fac_anticipo = 100;
    p.fac_inicial = 100;
    // 100 + 100 + 799.50 = 999.50, exactly 0.50 short and still accepted; one cent less makes it
    // 0.51 and the plan no longer matches.
    p.fac_restante = 799.50;
    EXPECT_TRUE(PlanCuadraConNeto(p));
    p.fac_restante = 799.49;
    EXPECT_FALSE(PlanCuadraConNeto(p));
}

}  // namespace
