/*
 * Checks the rules of a receipt: late charge, prompt-payment discount, spreading of the amount
 * over instalments, and the reading of open balances. The first groups call pure functions with
 * hand-made values and need no database. BalanceCxc then stores instalments and grants and reads
 * them back through the query functions, whose FilaBalance rows are the same kind of input
 * DistribuirPago takes. Amounts are doubles holding cents, so the random test compares them as
 * whole cents.
 */
#include <gtest/gtest.h>

#include <QHash>
#include <QRandomGenerator>
#include <optional>

#include "core/context/globals.h"
#include "support/cxc_prueba.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"
#include "receivables/recibo_reglas.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

// Settings shared by the charge tests: 5 % after 5 days of grace. The arguments choose between one
// charge per period and a single charge, and whether a later last payment moves the starting date.
ParametrosRecibo Mora(bool acumulativo, bool baseUltimoPago = false)
{
    ParametrosRecibo p;
    p.mora.calcular = true;
    p.mora.acumulativo = acumulativo;
    p.mora.baseUltimoPago = baseUltimoPago;
    p.mora.porciento = 5;
    p.mora.diasGracia = 5;
    return p;
}

TEST(CargoRecibo, PeriodsFromDueDateAndGrace)
{
    const QDate vence(2026, 3, 1);
    struct Caso {
        const char* nombre;
        QDate fecha;
        bool acumulativo;
        double esperado;
    };
    // Grace on a due date of 01/03 ends on 06/03, and a period on 10,000.00 is worth 500.00. A
    // period counts as soon as it begins: day 1 past grace opens the first and day 30 the second,
    // so 05/04 already gives 1,000.00. Without accumulation the charge stays at 500.00.
    const Caso casos[] = {
        {"on the last grace day: nothing", QDate(2026, 3, 6), true, 0},
        {"one day later: one period", QDate(2026, 3, 7), true, 500},
        {"40 days past grace, cumulative: two periods", QDate(2026, 4, 15), true, 1000},
        {"the same, single charge", QDate(2026, 4, 15), false, 500},
        {"exactly 30 days past grace: two periods", QDate(2026, 4, 5), true, 1000},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        EXPECT_DOUBLE_EQ(CargoMoraRecibo(Mora(k.acumulativo), 10000, vence, {}, 0, false, k.fecha),
                         k.esperado);
    }
    // A related party is never charged, but keeps a stored charge when it counts.
    EXPECT_DOUBLE_EQ(CargoMoraRecibo(Mora(true), 10000, vence, {}, 0, true, QDate(2026, 4, 15)), 0);
    // The 12.50 is the charge already stored, and the flag after it marks the related party. It
    // comes back unchanged, with no new charge added.
    EXPECT_DOUBLE_EQ(
        CargoMoraRecibo(Mora(true, true), 10000, vence, {}, 12.5, true, QDate(2026, 4, 15)), 12.5);
    // The document's later last payment moves the start with the last-payment base.
    EXPECT_DOUBLE_EQ(CargoMoraRecibo(Mora(true, true), 10000, vence, QDate(2026, 4, 10), 0, false,
                                     QDate(2026, 4, 15)),
                     0);
}

// With 0 discount days, paying on the due date still earns the 2 % (20.00 on 1,000.00) and one day
// later earns nothing. Switching descuentoAuto off removes the discount whatever the date.
TEST(CargoRecibo, PromptPaymentDiscountAndLimits)
{
    ParametrosRecibo p;
    p.descuentoAuto = true;
    p.porcientoDescuento = 2;
    p.diasDescuento = 0;
    const QDate vence(2026, 6, 30);
    EXPECT_DOUBLE_EQ(DescuentoProntoPago(p, 1000, vence, QDate(2026, 6, 27)), 20);
    EXPECT_DOUBLE_EQ(DescuentoProntoPago(p, 1000, vence, vence), 20);
    EXPECT_DOUBLE_EQ(DescuentoProntoPago(p, 1000, vence, QDate(2026, 7, 1)), 0);
    p.descuentoAuto = false;
    EXPECT_DOUBLE_EQ(DescuentoProntoPago(p, 1000, vence, QDate(2026, 6, 27)), 0);

    // 10 % by a user allowed 5 %: needs authorisation unless that much was authorised.
    EXPECT_TRUE(DescuentoExcedeLimite(10, 100, 5, 0));
    EXPECT_FALSE(DescuentoExcedeLimite(10, 100, 5, 10));
    // Exactly at the allowed percentage is still within it: 5.00 on 100.00 is the full 5 %. No
    // discount at all passes even for a user allowed 0 %.
    EXPECT_FALSE(DescuentoExcedeLimite(5, 100, 5, 0));
    EXPECT_FALSE(DescuentoExcedeLimite(0, 100, 0, 0));
}

TEST(DistribucionRecibo, ChargesFirstThenCapitalOldestFirst)
{
    const QList<FilaBalance> filas = {
        {"FT", 1, "01", QDate(2026, 1, 1), 500, 30, "", "RD"},
        {"FT", 1, "02", QDate(2026, 2, 1), 500, 0, "", "RD"},
    };
    // The charge of 30.00 is met first and the other 70.00 goes to capital, leaving 500 - 70 =
    // 430. The money ends there, so instalment 02 gets no line.
    const QList<LineaRecibo> l = DistribuirPago(100, filas, nullptr);
    ASSERT_EQ(l.size(), 1);
    EXPECT_DOUBLE_EQ(l[0].moraCobrada, 30);
    EXPECT_DOUBLE_EQ(l[0].aplicado, 70);
    EXPECT_DOUBLE_EQ(l[0].balanceActual, 430);
    EXPECT_DOUBLE_EQ(TotalAplicado(l), 100);

    // More than everything due: every row settled, the rest left unapplied.
    const QList<LineaRecibo> todo = DistribuirPago(2000, filas, nullptr);
    // 30 + 500 + 500 = 1,030 is all that can be applied; the other 970.00 appears on no line.
    ASSERT_EQ(todo.size(), 2);
    EXPECT_DOUBLE_EQ(todo[1].aplicado, 500);
    EXPECT_DOUBLE_EQ(TotalAplicado(todo), 1030);

    // An authorised capital discount lowers what is paid, and both go on the line; the charge
    // discount is not collected, so 10.00 more reaches instalment 02.
    const QList<LineaRecibo> d = DistribuirPago(600, filas, [](const FilaBalance& f) {
        return f.pag == "01" ? DescuentoAutorizado{50, 10} : DescuentoAutorizado{};
    });
    // Instalment 01 takes 500 - 50 = 450 of capital and 30 - 10 = 20 of charge, 470 in all, so 600
    // - 470 = 130 reaches 02. Its balance is 0 because payment and discount together cover the
    // 500.00.
    ASSERT_EQ(d.size(), 2);
    EXPECT_DOUBLE_EQ(d[0].aplicado, 450);
    EXPECT_DOUBLE_EQ(d[0].descuento, 50);
    EXPECT_DOUBLE_EQ(d[0].descuentoMora, 10);
    EXPECT_DOUBLE_EQ(d[0].moraCobrada, 20);
    EXPECT_DOUBLE_EQ(d[0].balanceActual, 0);
    EXPECT_DOUBLE_EQ(d[1].aplicado, 130);

    EXPECT_TRUE(DistribuirPago(0, filas, nullptr).isEmpty());

    // 100.00 on an instalment of 333.33 with a charge of 17.35: the charge collected is what the
    // authorised charge discount leaves of it, never below nothing.
    struct Caso {
        const char* nombre;
        std::optional<double> descuentoMora;
        double descontado, cobrado, capital, balance;
    };
    // First case worked through: 17.35 - 12.10 = 5.25 collected, 100 - 5.25 = 94.75 to capital,
    // 333.33 - 94.75 = 238.58 left. In the second the 20.00 grant is cut to 17.35, so the whole
    // 100.00 goes to capital.
    const Caso casos[] = {
        {"part of the charge excused", 12.10, 12.10, 5.25, 94.75, 238.58},
        {"more than the charge excused: at most the charge", 20.00, 17.35, 0.00, 100.00, 233.33},
        {"no grant", std::nullopt, 0.00, 17.35, 82.65, 250.68},
    };
    const QList<FilaBalance> una = {{"FT", 1, "01", QDate(2026, 1, 1), 333.33, 17.35, "", "RD"}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        const auto descuentos = [&](const FilaBalance&) {
            return DescuentoAutorizado{0, k.descuentoMora.value_or(0)};
        };
        // The case without a grant passes a null function rather than one returning zeros, so that
        // path is covered too. The explicit std::function is needed because a lambda and nullptr
        // have no common type in a conditional expression.
        const QList<LineaRecibo> x = DistribuirPago(
            100, una, k.descuentoMora ? std::function<DescuentoAutorizado(const FilaBalance&)>(descuentos)
                                      : nullptr);
        ASSERT_EQ(x.size(), 1);
        EXPECT_DOUBLE_EQ(x[0].descuentoMora, k.descontado);
        EXPECT_DOUBLE_EQ(x[0].moraCobrada, k.cobrado);
        EXPECT_DOUBLE_EQ(x[0].aplicado, k.capital);
        EXPECT_DOUBLE_EQ(x[0].balanceActual, k.balance);
        EXPECT_DOUBLE_EQ(TotalAplicado(x), 100);
    }
}

// An amount with cents between the bounds.
double montoReciboAlAzar(QRandomGenerator& g, double desde, double hasta)
{
    // Draws a whole number of cents and divides once, so the result is a plain two-decimal amount.
    // The upper bound is not reached, because bounded excludes it.
    return double(qint64(desde * 100) + g.bounded(qint64((hasta - desde) * 100))) / 100.0;
}

// Receipts spread over instalments with grants of any size: no line takes (applied plus
// discount) more than its instalment owes, no charge discount is more than the charge, and what
// is collected is the amount or what was owed after the grants.
TEST(DistribucionRecibo, RandomGrantsNeverApplyMoreThanIsOwed)
{
    // The fixed seed makes the 500 rounds the same on each run, so a failure can be repeated.
    QRandomGenerator g(11811);
    for (int vez = 0; vez < 500; ++vez) {
        QList<FilaBalance> filas;
        QHash<QString, DescuentoAutorizado> concedidos;
        qint64 debido = 0;
        const int n = 1 + g.bounded(5);
        for (int i = 0; i < n; ++i) {
            const QString pag = QString("%1").arg(i + 1, 2, 10, QChar('0'));
            const double pendiente = montoReciboAlAzar(g, 0.01, 900);
            const double mora = g.bounded(2) ? montoReciboAlAzar(g, 0.01, 60) : 0.0;
            filas << FilaBalance{"FT", 1, pag, QDate(2026, 1, 1).addMonths(i), pendiente, mora, "", "RD"};
            // Grants can reach almost 1,000.00 and 80.00 against debts below 900.00 and 60.00, so
            // some exceed what they are meant to lower; about half of them are zero.
            const DescuentoAutorizado d{g.bounded(2) ? montoReciboAlAzar(g, 0.01, 1000) : 0.0,
                                        g.bounded(2) ? montoReciboAlAzar(g, 0.01, 80) : 0.0};
            concedidos.insert(pag, d);
            // Capital and charge are floored at zero separately: a grant larger than one part must
            // not eat into the other or into another instalment. Working in cents keeps the sum
            // exact.
            debido += std::max<qint64>(num::centavos(pendiente) - num::centavos(d.capital), 0) +
                      std::max<qint64>(num::centavos(mora) - num::centavos(d.cargo), 0);
        }
        const double pagado = montoReciboAlAzar(g, 0.01, 5000);
        const QList<LineaRecibo> lineas = DistribuirPago(
            pagado, filas, [&](const FilaBalance& f) { return concedidos.value(f.pag); });
        for (const LineaRecibo& l : lineas) {
            ASSERT_LE(num::centavos(l.aplicado) + num::centavos(l.descuento),
                      num::centavos(l.pendiente)) << pagado << " " << l.pag.toStdString();
            ASSERT_LE(num::centavos(l.descuentoMora), num::centavos(l.mora));
            ASSERT_LE(num::centavos(l.moraCobrada) + num::centavos(l.descuentoMora),
                      num::centavos(l.mora));
            ASSERT_GE(l.balanceActual, 0);
        }
        // Collected money equals the smaller of the amount paid and the debt left after grants, so
        // nothing is lost between lines and any excess stays unapplied.
        ASSERT_EQ(num::centavos(TotalAplicado(lineas)),
                  std::min(num::centavos(pagado), debido)) << pagado;
    }
}

// Customer C1 starts with no instalments; each test stores the ones it needs.
class BalanceCxc : public prueba::BaseDatos {
protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        prueba::tiposCxc(c());
        prueba::clienteCompleto(c(), {.clt = "C1"});
    }
};

TEST_P(BalanceCxc, OpenInstalmentsLessWhatTheReceiptApplies)
{
    prueba::cuota(c(), {.item = 1, .pag = "INI", .balance = 0});
    prueba::cuota(c(), {.item = 2, .pag = "01", .balance = 100.06, .vence = QDate(2026, 1, 1)});
    prueba::cuota(c(), {.item = 3, .pag = "02", .balance = 100, .vence = QDate(2026, 7, 1)});
    // A pending document must not show among the balances, nor must the INI row above with nothing
    // left to pay.
    prueba::cuota(c(), {.cxc = 2, .pag = "01", .balance = 40, .estado = "P"});
    ParametrosRecibo p = Mora(false);
    const QDate fecha(2026, 6, 10);

    QList<FilaBalance> b = BalanceRecibo(c(), p, "01", "01", "C1", fecha, false);
    ASSERT_EQ(b.size(), 2);
    EXPECT_EQ(b[0].pag, "01");
    // 5 % of 100.06 is 5.003, kept as 5.00. Only the row due in January counts as overdue on
    // 10/06, so MontoVencido gives 100.06 + 5.00 = 105.06.
    EXPECT_DOUBLE_EQ(b[0].mora, 5.0);  // 5 % of 100.06, one charge
    EXPECT_DOUBLE_EQ(b[1].mora, 0);    // not yet due
    EXPECT_DOUBLE_EQ(MontoVencido(b, fecha), 105.06);

    // 0.06 left open still shows; 0.05 does not.
    b = BalanceRecibo(c(), p, "01", "01", "C1", fecha, false, {{"FT", 1, "01", 100}});
    ASSERT_EQ(b.size(), 2);
    // Compared with a tolerance because 100.06 - 100 is not exact in binary floating point.
    EXPECT_NEAR(b[0].pendiente, 0.06, 1e-9);
    b = BalanceRecibo(c(), p, "01", "01", "C1", fecha, false, {{"FT", 1, "01", 100.01}});
    ASSERT_EQ(b.size(), 1);
    EXPECT_EQ(b[0].pag, "02");
}

TEST_P(BalanceCxc, PendingInvoicesOfEveryLocationWithoutInitialRows)
{
    prueba::localidad(c(), "02");
    ejecutar("update localidades set loc_descripcion = 'SUCURSAL' where loc_codigo = '02'");
    prueba::cuota(c(), {.cxc = 1, .item = 1, .pag = "01", .balance = 100,
                        .vence = QDate(2026, 1, 1)});
    prueba::cuota(c(), {.cxc = 1, .item = 2, .pag = "02", .balance = 150,
                        .vence = QDate(2026, 2, 1)});
    prueba::cuota(c(), {.cxc = 2, .item = 1, .pag = "INI", .balance = 30});
    prueba::cuota(c(), {.cxc = 3, .pag = "01", .balance = 70, .loc = "02"});
    // One entry per document, with its balances added up: 100 + 150 = 250. The instalment amount
    // and due date shown are those of row 02, the later one. Document 2 has just an INI row and is
    // left out, while document 3 is found in location 02 and carries that location's description.
    const QList<FacturaPendiente> f = FacturasPendientesCliente(c(), "01", "C1");
    ASSERT_EQ(f.size(), 2);
    EXPECT_EQ(f[0].cxc_codigo, 1);
    EXPECT_DOUBLE_EQ(f[0].balance, 250);
    EXPECT_DOUBLE_EQ(f[0].montoCuota, 150);
    EXPECT_EQ(f[0].fechaVence, QDate(2026, 2, 1));
    EXPECT_EQ(f[1].cxc_codigo, 3);
    EXPECT_EQ(f[1].localidad, "SUCURSAL");
}

TEST_P(BalanceCxc, AuthorisedDiscountOfInstalmentOrFirstOfDocument)
{
    for (int i = 0; i < 2; ++i)
        prueba::insertarFila(c(), "transacciones_cxc_descuento",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"clt_codigo", "C1"},
                              {"tcd_item", i}, {"tdo_codigo", "FT"}, {"cxc_codigo", 1},
                              {"pag_codigo", i == 0 ? "02" : "01"},
                              {"tcd_monto_descuento", 10.0 * (i + 1)},
                              {"tcd_descuento_cargo", 1.5}});
    // The grant for 02 is stored first, with 10.00, and the one for 01 second, with 20.00, so
    // getting 20 shows that the instalment is matched and not merely the first row taken.
    const DescuentoAutorizado d = LeerDescuentoAutorizado(c(), "01", "01", "C1", "FT", 1, "01");
    EXPECT_DOUBLE_EQ(d.capital, 20);
    EXPECT_DOUBLE_EQ(d.cargo, 1.5);
    // An empty instalment code falls back to the document's first grant, 10.00. A code that has no
    // grant gives 0 instead of falling back.
    EXPECT_DOUBLE_EQ(LeerDescuentoAutorizado(c(), "01", "01", "C1", "FT", 1, "").capital, 10);
    EXPECT_DOUBLE_EQ(LeerDescuentoAutorizado(c(), "01", "01", "C1", "FT", 1, "09").capital, 0);
}

// Only the fixture with a database takes parameters; the plain TEST groups above register
// themselves.
QUIMBO_EN_MOTORES(BalanceCxc);

}  // namespace
