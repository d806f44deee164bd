#include <gtest/gtest.h>

#include "invoicing_variants/facturasti_reglas.h"

namespace {

using facturasti::LineaInteres;
using facturasti::PrecioInteres;
using facturasti::PreciosConInteres;
using facturasti::TerminosInteres;

// Two lines priced before interest; the initial amount is spread by unit cost and the rest of
// each unit bears the interest of every instalment.
TEST(PreciosConInteres, SpreadsTheInitialByUnitCostAndAddsTheInterest)
{
    const QList<LineaInteres> lineas = {{2, 100, 150}, {1, 300, 450}, {0, 0, 80}};
    struct Caso {
        const char* nombre;
        TerminosInteres terminos;
        double inicialA, precioA, inicialB, precioB;
    };
    const Caso casos[] = {
        {"interest in the price", {400, 3, 12, false}, 50, 186, 300, 504},
        {"receivables kept outside", {400, 3, 12, true}, 50, 150, 300, 450},
        {"no terms", {0, 0, 0, false}, 0, 150, 0, 450},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        const QList<PrecioInteres> p = PreciosConInteres(lineas.mid(0, 2), k.terminos);
        ASSERT_EQ(p.size(), 2);
        EXPECT_DOUBLE_EQ(p[0].inicialUnidad, k.inicialA);
        EXPECT_DOUBLE_EQ(p[0].precioConInteres, k.precioA);
        EXPECT_DOUBLE_EQ(p[1].inicialUnidad, k.inicialB);
        EXPECT_DOUBLE_EQ(p[1].precioConInteres, k.precioB);
        // A line without quantity keeps its prices.
        const QList<PrecioInteres> t = PreciosConInteres(lineas, k.terminos);
        EXPECT_FALSE(t[2].cambiada);
        EXPECT_TRUE(t[0].cambiada);
    }
}

// Without any cost the initial lowers no price and the interest falls on the whole price; the
// share is cut to six decimals before it is used.
TEST(PreciosConInteres, EdgesOfTheSpread)
{
    const QList<PrecioInteres> sinCosto = PreciosConInteres({{1, 0, 100}, {3, 0, 50}}, {500, 2, 10, false});
    EXPECT_DOUBLE_EQ(sinCosto[0].inicialUnidad, 0);
    EXPECT_DOUBLE_EQ(sinCosto[0].precioConInteres, 120);
    EXPECT_DOUBLE_EQ(sinCosto[1].precioConInteres, 60);

    // Three equal costs: each share 0.333333, so the initial per unit is 33.3333, not 100/3.
    const QList<PrecioInteres> tercios =
        PreciosConInteres({{1, 10, 100}, {1, 10, 100}, {1, 10, 100}}, {100, 1, 1, false});
    EXPECT_DOUBLE_EQ(tercios[0].inicialUnidad, 33.3333);
    // 100 + 1 % of 66.6667 = 100.666667, shown with two decimals.
    EXPECT_DOUBLE_EQ(tercios[0].precioConInteres, 100.67);
}

}  // namespace
