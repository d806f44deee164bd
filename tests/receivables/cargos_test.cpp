/*
 * Pins the amount CargoMoraLinea gives as a late charge, using tables of worked cases. A row is
 * turned into a ParametrosCargo (settings, rate, grace, screen rule) and a LineaCargo (dates,
 * balance, recorded charge, related flag), and the result is compared with a literal amount. The
 * first two tests leave the rule at its default; the last one sets regla, so the same dates can be
 * seen to cost differently from screen to screen. The current day is passed in as an argument, so
 * results do not depend on when the tests run.
 */
#include <gtest/gtest.h>

#include "receivables/cargos_reglas.h"

namespace {

// Due dates and payments are counted back from this fixed day, which keeps the day differences the
// same on each run.
const QDate kHoy(2026, 6, 30);

struct Caso {
    const char* nombre;
    ParametrosCargo p;
    // A negative value puts the due date in the future, as the -10 of the not-yet-due case does.
    int diasDesdeVence;       // due date this many days before today
    int diasDesdeUltimoPago;  // customer's last payment this many days before; -1 none
    // Late charge already recorded on the line, which some settings add to the new one: 50.00 +
    // 3.00 = 53.00 in the later-payment case.
    double pendiente;
    bool relacionado;
    double esperado;
};

// The rate is fixed at 5 %, so one period on 1,000.00 costs 50.00 and the expected amounts can be
// read as a count of periods. The rule stays as ParametrosCargo sets it.
ParametrosCargo parametrosCargo(bool calcular, bool acumulativo, bool baseUltimoPago,
                                int gracia = 5)
{
    ParametrosCargo p;
    p.calcular = calcular;
    p.acumulativo = acumulativo;
    p.baseUltimoPago = baseUltimoPago;
    p.porciento = 5;
    p.diasGracia = gracia;
    return p;
}

// Due 70 days ago less 5 of grace leaves 65 days: two whole spans of 30 and a third begun, so 3 x
// 50.00 = 150.00. At 34 days 29 are left and one period counts; at 35 days the 30th opens the
// second. Exactly 5 days leaves 0 and no charge.
TEST(CargoMora, LineChargeByDaysGraceAndSettings)
{
    // Balance 1,000.00 at 5 % in every case.
    const Caso casos[] = {
        {"three periods cumulated: 65 days past grace", parametrosCargo(true, true, false), 70, -1,
         0, false, 150.00},
        {"the same without cumulating", parametrosCargo(true, false, false), 70, -1, 0, false,
         50.00},
        {"still inside the grace days", parametrosCargo(true, true, false), 5, -1, 0, false, 0.00},
        {"one day past grace", parametrosCargo(true, true, false), 6, -1, 0, false, 50.00},
        {"29 days past grace is one period", parametrosCargo(true, true, false), 34, -1, 0, false,
         50.00},
        {"30 days past grace starts the second", parametrosCargo(true, true, false), 35, -1, 0,
         false, 100.00},
        {"not yet due", parametrosCargo(true, true, false), -10, -1, 0, false, 0.00},
        {"a related group gets no new charge", parametrosCargo(true, true, false), 70, -1, 0, true,
         0.00},
        {"related, recorded charges still count", parametrosCargo(true, true, true), 70, -1, 7.25,
         true, 7.25},
        {"charges off: recorded charges only with the last-payment base",
         parametrosCargo(false, true, true), 70, -1, 12.50, false, 12.50},
        {"charges off, no last-payment base", parametrosCargo(false, true, false), 70, -1, 12.50,
         false, 0.00},
        {"a later payment moves the base: 15 days past grace", parametrosCargo(true, true, true),
         70, 20, 3.00, false, 53.00},
        {"an earlier payment leaves the due date", parametrosCargo(true, true, true), 70, 90, 0,
         false, 150.00},
        {"the last payment counts only with its setting", parametrosCargo(true, true, false), 70,
         20, 3.00, false, 150.00},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        LineaCargo l;
        l.fechaVence = kHoy.addDays(-c.diasDesdeVence);
        // With -1 the payment stays a null date; 0 would mean a payment today. Under the
        // last-payment base, 20 days ago less 5 gives 15 days and one period, while a payment 90
        // days ago lies before the due date and is passed over.
        if (c.diasDesdeUltimoPago >= 0) l.ultimoPagoCliente = kHoy.addDays(-c.diasDesdeUltimoPago);
        l.balance = 1000;
        l.moraPendiente = c.pendiente;
        l.grupoRelacionado = c.relacionado;
        EXPECT_DOUBLE_EQ(CargoMoraLinea(c.p, l, kHoy), c.esperado);
    }
}

// 5.00 at 2.5 % is 0.125, a half cent that a double holds exactly. The test fixes that the half
// goes up to 0.13; truncating or rounding half to even would give 0.12.
TEST(CargoMora, ChargeIsRoundedToCents)
{
    // Grace 0, ten days overdue and no cumulating give exactly one period, so rounding is what
    // decides the result.
    ParametrosCargo p = parametrosCargo(true, false, false, 0);
    p.porciento = 2.5;
    // The values are positional and follow the member order of LineaCargo; reordering its members
    // could change what is fed in while still compiling.
    LineaCargo l{kHoy.addDays(-10), {}, 5.0, 0, false};
    EXPECT_DOUBLE_EQ(CargoMoraLinea(p, l, kHoy), 0.13);
}

}  // namespace

namespace {

namespace rc = reglas_cargo;

// The worked numbers of each screen's rule.
TEST(CargoMora, EachScreenRuleWithItsOwnNumbers)
{
    struct Caso {
        const char* nombre;
        ReglaCargo regla;
        double porciento;
        int gracia;
        bool acumulativo;
        bool baseUltimoPago;
        double balance;
        QDate vence;
        QDate hoy;
        double esperado;
        // Members from here on have defaults, so a row that stops at esperado means no payment
        // dates, no recorded charge and an unrelated customer.
        QDate pagoDocumento = {};
        QDate pagoCliente = {};
        double pendiente = 0;
        bool relacionado = false;
    };
    // 15 April is 45 days after this due date, 40 past a grace of 5, hence two periods or 1,000.00
    // on 10,000.00. 20 May is 80 days after it, 75 past grace, hence three.
    const QDate d0103(2026, 3, 1);
    // The rules do not obey the settings alike. The pre-receipt cell counts 32 full days, two
    // periods of 20.00, while its list takes off the 5 of grace, leaving 27 days and one period.
    // The collector list cumulates with acumulativo false; the document form and the typed
    // collector line stay at one charge with it true and leave out the recorded 9.00.
    const Caso casos[] = {
        // Receipt balance list: 10,000.00 at 5 %, grace 5, due 01/03.
        {"receipt, 15/04 cumulative", rc::kReciboBalance, 5, 5, true, false, 10000, d0103,
         QDate(2026, 4, 15), 1000.00},
        {"receipt, 15/04 single", rc::kReciboBalance, 5, 5, false, false, 10000, d0103,
         QDate(2026, 4, 15), 500.00},
        {"receipt, 06/03: grace not passed", rc::kReciboBalance, 5, 5, true, false, 10000, d0103,
         QDate(2026, 3, 6), 0},
        {"receipt, 07/03: one period", rc::kReciboBalance, 5, 5, true, false, 10000, d0103,
         QDate(2026, 3, 7), 500.00},
        {"receipt, 30 days past grace: two periods", rc::kReciboBalance, 5, 5, true, false, 10000,
         d0103, d0103.addDays(35), 1000.00},
        {"receipt, from the document's later payment with its recorded charge",
         rc::kReciboBalance, 5, 5, true, true, 10000, d0103, QDate(2026, 4, 15), 512.50,
         QDate(2026, 4, 1), QDate(2026, 3, 1), 12.50},
        // Documents grid: the last payment counts only while a charge is recorded; the
        // recorded charge is always added.
        {"receipt documents grid, no recorded charge: from the due date",
         rc::kReciboDocumentos, 5, 5, true, true, 10000, d0103, QDate(2026, 4, 15), 1000.00,
         QDate(2026, 4, 1)},
        {"receipt documents grid, recorded charge: from the last payment",
         rc::kReciboDocumentos, 5, 5, true, true, 10000, d0103, QDate(2026, 4, 15), 512.50,
         QDate(2026, 4, 1), {}, 12.50},
        {"receipt documents grid, recorded charge added without the setting",
         rc::kReciboDocumentos, 5, 5, true, false, 10000, d0103, QDate(2026, 4, 15), 1012.50,
         QDate(2026, 4, 1), {}, 12.50},
        // Pre-receipt: 1,000.00 at 2 %, grace 5, due 32 days before.
        {"pre-receipt cell: grace not deducted", rc::kPreReciboCelda, 2, 5, false, false, 1000,
         d0103, d0103.addDays(32), 40.00},
        {"pre-receipt list: grace deducted", rc::kPreReciboLista, 2, 5, false, false, 1000, d0103,
         d0103.addDays(32), 20.00},
        // Document form: 1,000.00 at 5 %, grace 3, due 1 March.
        {"document form, 5 March", rc::kDocumentoCxc, 5, 3, true, false, 1000, d0103,
         QDate(2026, 3, 5), 50.00},
        {"document form, 4 March", rc::kDocumentoCxc, 5, 3, true, false, 1000, d0103,
         QDate(2026, 3, 4), 0},
        {"document form, long overdue: still one charge", rc::kDocumentoCxc, 5, 3, true, true,
         1000, d0103, QDate(2026, 6, 4), 50.00, {}, {}, 9.00},
        // Collector batches.
        {"batch typed line: one charge, nothing recorded added", rc::kCobradorLinea, 5, 5, true,
         true, 1000, d0103, QDate(2026, 6, 4), 50.00, {}, {}, 9.00},
        {"batch list, 29 days past grace: one period", rc::kCobradorLista, 5, 5, false, false,
         1000, d0103, d0103.addDays(34), 50.00},
        {"batch list, 30 days past grace: two periods", rc::kCobradorLista, 5, 5, false, false,
         1000, d0103, d0103.addDays(35), 100.00},
        {"batch list: customer's payment and recorded charge without the setting",
         rc::kCobradorLista, 5, 5, false, false, 1000, d0103, d0103.addDays(35), 57.00, {},
         d0103.addDays(10), 7.00, true},
        // Statement and aging: 1,000.00 at 5 %, grace 5, due 1 March, cut-off 20 May.
        {"statement cumulative", rc::kEstadoCuenta, 5, 5, true, false, 1000, d0103,
         QDate(2026, 5, 20), 150.00},
        {"statement single", rc::kEstadoCuenta, 5, 5, false, false, 1000, d0103,
         QDate(2026, 5, 20), 50.00},
        {"aging cumulative", rc::kAntiguedad, 5, 5, true, false, 1000, d0103, QDate(2026, 5, 20),
         150.00},
        {"aging single", rc::kAntiguedad, 5, 5, false, false, 1000, d0103, QDate(2026, 5, 20),
         50.00},
        {"aging charges related parties", rc::kAntiguedad, 5, 5, false, false, 1000, d0103,
         QDate(2026, 5, 20), 50.00, {}, {}, 0, true},
        // Collection lists.
        {"collection search row: one charge at the list date", rc::kRelacionBusqueda, 5, 5, true,
         true, 1000, d0103, QDate(2026, 5, 20), 50.00, {}, QDate(2026, 5, 1), 8.00},
        {"collection pending list: customer's payment", rc::kRelacionPendientes, 5, 5, true, true,
         1000, d0103, QDate(2026, 5, 20), 58.00, {}, QDate(2026, 5, 1), 8.00},
        // Advanced inquiry: P 5, G 10, 1,000.00 due 01/05/2025, at 30/06/2025.
        {"inquiry cumulative", rc::kConsultaAvanzada, 5, 10, true, false, 1000,
         QDate(2025, 5, 1), QDate(2025, 6, 30), 100.00},
        {"inquiry single", rc::kConsultaAvanzada, 5, 10, false, false, 1000, QDate(2025, 5, 1),
         QDate(2025, 6, 30), 50.00},
        {"inquiry from the last payment 10/06, with the recorded charge",
         rc::kConsultaAvanzada, 5, 10, true, true, 1000, QDate(2025, 5, 1), QDate(2025, 6, 30),
         54.25, QDate(2025, 6, 10), {}, 4.25},
        {"inquiry: the customer's payment when the document has none", rc::kConsultaAvanzada, 5,
         10, true, true, 1000, QDate(2025, 5, 1), QDate(2025, 6, 30), 54.25, {},
         QDate(2025, 6, 10), 4.25},
        // Late-charge generation: 3 %, grace 5, to 30/06/2025, 1,000.00.
        {"generation due 20/05", rc::kGeneracionCargos, 3, 5, true, true, 1000,
         QDate(2025, 5, 20), QDate(2025, 6, 30), 30.00, {}, {}, 9.00},
        {"generation due 20/04", rc::kGeneracionCargos, 3, 5, false, false, 1000,
         QDate(2025, 4, 20), QDate(2025, 6, 30), 60.00},
        {"generation due 10/06", rc::kGeneracionCargos, 3, 5, false, false, 1000,
         QDate(2025, 6, 10), QDate(2025, 6, 30), 0},
        {"generation due 27/05", rc::kGeneracionCargos, 3, 5, false, false, 1000,
         QDate(2025, 5, 27), QDate(2025, 6, 30), 30.00},
        {"generation due 26/06", rc::kGeneracionCargos, 3, 5, false, false, 1000,
         QDate(2025, 6, 26), QDate(2025, 6, 30), 0},
        // Related parties: no new charge; the recorded one only with its setting.
        {"related, with the last-payment setting", rc::kReciboBalance, 5, 5, true, true, 1000,
         d0103, QDate(2026, 5, 20), 7.25, {}, {}, 7.25, true},
        {"related, without it", rc::kReciboBalance, 5, 5, true, false, 1000, d0103,
         QDate(2026, 5, 20), 0, {}, {}, 7.25, true},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ParametrosCargo p;
        // Charging is on for every row here; the first test covers it switched off.
        p.calcular = true;
        p.acumulativo = k.acumulativo;
        p.baseUltimoPago = k.baseUltimoPago;
        p.porciento = k.porciento;
        p.diasGracia = k.gracia;
        // Generation shows why the rule must be set per row: at 3 % on 1,000.00, 34 days overdue
        // cost 30.00 and 71 days 60.00 without the cumulative setting, yet 20 days cost nothing
        // although the 5 days of grace are over.
        p.regla = k.regla;
        LineaCargo l;
        l.fechaVence = k.vence;
        // The two payment dates are separate inputs. The advanced inquiry uses the customer's when
        // the document has none, so a payment on 10 June gives 20 - 10 = 10 days either way, and
        // 50.00 + 4.25 = 54.25.
        l.ultimoPagoDocumento = k.pagoDocumento;
        l.ultimoPagoCliente = k.pagoCliente;
        l.balance = k.balance;
        l.moraPendiente = k.pendiente;
        // The flag stops a new charge under the receipt balance rule but not under the aging and
        // collector list rules, whose related rows still expect 50.00 and 57.00.
        l.grupoRelacionado = k.relacionado;
        EXPECT_DOUBLE_EQ(CargoMoraLinea(p, l, k.hoy), k.esperado);
    }
}

}  // namespace
