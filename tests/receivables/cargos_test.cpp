#include <gtest/gtest.h>

#include "receivables/cargos_reglas.h"

namespace {

const QDate kHoy(2026, 6, 30);

struct Caso {
    const char* nombre;
    ParametrosCargo p;
    int diasDesdeVence;       // due date this many days before today
    int diasDesdeUltimoPago;  // customer's last payment this many days before; -1 none
    double pendiente;
    bool relacionado;
    double esperado;
};

ParametrosCargo P(bool calcular, bool acumulativo, bool baseUltimoPago, int gracia = 5)
{
    ParametrosCargo p;
    p.calcular = calcular;
    p.acumulativo = acumulativo;
    p.baseUltimoPago = baseUltimoPago;
    p.porciento = 5;
    p.diasGracia = gracia;
    return p;
}

TEST(CargoMora, LineChargeByDaysGraceAndSettings)
{
    // Balance 1,000.00 at 5 % in every case.
    const Caso casos[] = {
        {"three periods cumulated: 65 days past grace", P(true, true, false), 70, -1, 0, false,
         150.00},
        {"the same without cumulating", P(true, false, false), 70, -1, 0, false, 50.00},
        {"still inside the grace days", P(true, true, false), 5, -1, 0, false, 0.00},
        {"one day past grace", P(true, true, false), 6, -1, 0, false, 50.00},
        {"29 days past grace is one period", P(true, true, false), 34, -1, 0, false, 50.00},
        {"30 days past grace starts the second", P(true, true, false), 35, -1, 0, false, 100.00},
        {"not yet due", P(true, true, false), -10, -1, 0, false, 0.00},
        {"a related group gets no new charge", P(true, true, false), 70, -1, 0, true, 0.00},
        {"related, recorded charges still count", P(true, true, true), 70, -1, 7.25, true, 7.25},
        {"charges off: recorded charges only with the last-payment base", P(false, true, true), 70,
         -1, 12.50, false, 12.50},
        {"charges off, no last-payment base", P(false, true, false), 70, -1, 12.50, false, 0.00},
        {"a later payment moves the base: 15 days past grace", P(true, true, true), 70, 20, 3.00,
         false, 53.00},
        {"an earlier payment leaves the due date", P(true, true, true), 70, 90, 0, false, 150.00},
        {"the last payment counts only with its setting", P(true, true, false), 70, 20, 3.00, false,
         150.00},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        LineaCargo l;
        l.fechaVence = kHoy.addDays(-c.diasDesdeVence);
        if (c.diasDesdeUltimoPago >= 0) l.ultimoPagoCliente = kHoy.addDays(-c.diasDesdeUltimoPago);
        l.balance = 1000;
        l.moraPendiente = c.pendiente;
        l.grupoRelacionado = c.relacionado;
        EXPECT_DOUBLE_EQ(CargoMoraLinea(c.p, l, kHoy), c.esperado);
    }
}

TEST(CargoMora, ChargeIsRoundedToCents)
{
    ParametrosCargo p = P(true, false, false, 0);
    p.porciento = 2.5;
    LineaCargo l{kHoy.addDays(-10), {}, 5.0, 0, false};
    EXPECT_DOUBLE_EQ(CargoMoraLinea(p, l, kHoy), 0.13);
}

}  // namespace
