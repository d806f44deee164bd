/*
 * Checks how an invoice's payment rows are totalled, validated and turned into payment records.
 * One small helper builds the rows, and each test passes them to free functions and compares the
 * results with fixed amounts or message constants. The rate lookup is handed in as a function, so
 * a test can fix its answer or record which currencies were asked for. The tests share no mutable
 * state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "invoicing/desglosepagos.h"

namespace {

// Rows default to pesos at rate 1; the card number and percentages keep the struct's own defaults
// unless a test sets them.
PagoDesglose pago(const QString& fpa, double monto, const QString& moneda = "RD", double tasa = 1)
{
    PagoDesglose p;
    p.fpa_codigo = fpa;
    p.monto = monto;
    p.mon_codigo = moneda;
    p.tasa = tasa;
    return p;
}

// Within 0.20 either way. Dollars alone besides: 1,475.00 at 58.7325 is covered first by
// US$ 25.12 (1,475.36), which passes it by less than a cent of a dollar (0.59); US$ 25.11
// (1,474.77) still falls 0.23 short, and a whole dollar over (1,534.09) is no cover but an
// overpayment. That leeway comes from the foreign rows only, one cent of each.
TEST(DesglosePagos, CuadraConLaFacturaDentroDeVeinteCentavos)
{
    struct Caso {
        const char* nombre;
        QList<PagoDesglose> filas;
        bool cuadra;
        // Cases that leave out the fourth value are checked against 1,000.
        double factura = 1000;
    };
    const Caso casos[] = {
        {"exacto", {pago("EF", 600), pago("TC", 400)}, true},
        {"quince centavos menos", {pago("EF", 600), pago("TC", 399.85)}, true},
        {"veinte centavos menos", {pago("EF", 600), pago("TC", 399.80)}, true},
        {"veinticinco centavos menos", {pago("EF", 600), pago("TC", 399.75)}, false},
        {"veinticinco centavos mas", {pago("EF", 600), pago("TC", 400.25)}, false},
        // A row without an amount counts nothing, even one left with a negative.
        {"filas sin monto", {pago("EF", 1000), pago("TC", 0), pago("CK", -50)}, true},
        {"vacio", {}, false},
        {"US$ 25.12", {pago("US", 25.12, "US", 58.7325)}, true, 1475},
        {"US$ 25.11", {pago("US", 25.11, "US", 58.7325)}, false, 1475},
        {"US$ 26.12", {pago("US", 26.12, "US", 58.7325)}, false, 1475},
        {"pesos y US$ 20.01", {pago("EF", 300), pago("US", 20.01, "US", 58.7325)}, true, 1475},
        {"pesos 0.36 de mas", {pago("EF", 1475.36)}, false, 1475},
    };
    const auto directo = [](const QString&) { return OperadorTasa::Directo; };
    for (const Caso& k : casos) {
        // The leeway is computed from cash rows, so every breakdown row is converted first. In the
        // mixed case, 300 + 20.01 x 58.7325 comes to 1,475.24: 0.24 over, which passes only
        // because a dollar row is present.
        QList<PagoCaja> caja;
        for (const PagoDesglose& p : k.filas)
            caja << PagoCajaDe(p.monto, p.mon_codigo, p.tasa, "RD", 1, "RD");
        EXPECT_EQ(DesgloseCuadra(MontoDesglosado(k.filas, "RD", 1, directo), k.factura,
                                 HolguraMonedaExtranjera(caja)),
                  k.cuadra)
            << k.nombre;
    }
}

TEST(DesglosePagos, FilasEnOtraMoneda)
{
    QStringList consultadas;
    // Captures by reference so that each lookup is recorded, in row order.
    const auto operador = [&](const QString& m) {
        consultadas << m;
        return m == "EU" ? OperadorTasa::Inverso : OperadorTasa::Directo;
    };
    // 10 dollars at 58 count 580; 5 euros, known only through the inverse pair, count at the
    // document's rate; pesos need no lookup.
    const QList<PagoDesglose> filas = {pago("EF", 100), pago("EF", 10, "US", 58),
                                       pago("EF", 5, "EU", 64)};
    // The document's rate is 2, so the euros give 5 / 2 = 2.5 and their own 64 is ignored, while
    // the dollars use their row's 58.
    EXPECT_DOUBLE_EQ(MontoDesglosado(filas, "RD", 2, operador), 100 + 580 + 2.5);
    EXPECT_EQ(consultadas, QStringList({"US", "EU"}));
}

TEST(DesglosePagos, RecibidoYDevuelta)
{
    // An empty message means the amount is accepted.
    struct Caso {
        double recibido;
        QString alSalir;
        QString alAceptar;
        double devuelta;
    };
    const Caso casos[] = {
        {1100, {}, {}, 100},
        {1000, {}, {}, 0},
        {900, kRecibidoMenorAlSalir, kValorPagadoMenor, -100},
        {0, kRecibidoMenorAlSalir, kFaltaValorPagado, 0},
    };
    for (const Caso& k : casos) {
        EXPECT_EQ(ValidarMontoRecibido(k.recibido, 1000, false), k.alSalir) << k.recibido;
        EXPECT_EQ(ValidarMontoRecibido(k.recibido, 1000, true), k.alAceptar) << k.recibido;
        // A short payment gives negative change (900 - 1,000 = -100), but nothing received gives
        // 0, not -1,000.
        EXPECT_DOUBLE_EQ(MontoDevuelta(k.recibido, 1000), k.devuelta) << k.recibido;
    }
}

TEST(DesglosePagos, FilaIncompleta)
{
    PagoDesglose p = pago("EF", 10);
    EXPECT_EQ(ValidarPagoDesglose(p), QString());
    p.mon_codigo.clear();
    EXPECT_EQ(ValidarPagoDesglose(p), kFaltaMonedaPago);
    // Defects pile up from here without being repaired, which pins the order of the checks: the
    // currency is still blank, yet the missing amount is reported first, and the payment form
    // outranks both.
    p.monto = 0;
    EXPECT_EQ(ValidarPagoDesglose(p), kFaltaMontoPago);
    // A lone space counts as blank.
    p.fpa_codigo = " ";
    EXPECT_EQ(ValidarPagoDesglose(p), kFaltaFormaPago);
}

TEST(DesglosePagos, SoloLosUltimosCuatroDigitosDeLaTarjeta)
{
    // Long card-like numbers are cut even when the form is not flagged as a card; a short one such
    // as 98765 is cut because the flag is set.
    struct Caso {
        const char* texto;
        bool tarjeta;
        const char* guardado;
    };
    const Caso casos[] = {
        {"4111 1111 1111 1234", false, "1234"},
        {"4111-1111-1111-9876", true, "9876"},
        {"371449635398431", false, "8431"},
        {"98765", true, "8765"},
        {"CK 000123", false, "CK 000123"},  // a cheque number stays as typed
        {"", true, ""},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(UltimosDigitosTarjeta(k.texto, k.tarjeta), QString(k.guardado)) << k.texto;
    EXPECT_TRUE(EsFormaPagoTarjeta("TARJETA"));
    EXPECT_FALSE(EsFormaPagoTarjeta("EFECTIVO"));
}

TEST(DesglosePagos, FilaInicialDeUnaFacturaNueva)
{
    // The lower-case code must come back in capitals.
    const PagoDesglose base = PagoPorDefecto("ef", "EFECTIVO", 1000, "RD", 1, "RD");
    EXPECT_EQ(base.fpa_codigo, "EF");
    EXPECT_DOUBLE_EQ(base.monto, 1000);
    EXPECT_EQ(base.mon_codigo, "RD");
    EXPECT_DOUBLE_EQ(base.tasa, 1);

    // A foreign-currency invoice starts with the net over its rate, in its currency.
    const PagoDesglose ext = PagoPorDefecto("EF", "EFECTIVO", 1000, "US", 58, "RD");
    // 1,000 / 58 = 17.2414, rounded to cents.
    EXPECT_DOUBLE_EQ(ext.monto, 17.24);
    EXPECT_EQ(ext.mon_codigo, "US");
    EXPECT_DOUBLE_EQ(ext.tasa, 58);
}

TEST(DesglosePagos, RegistrosDePagoDeLaFactura)
{
    PagoDesglose tarjeta = pago("tc", 1000);
    tarjeta.porcientoCargo = 5;
    tarjeta.porcientoItbis = 18;
    tarjeta.numeroTarjeta = "1234";
    PagoDesglose sinMoneda = pago("EF", 200, "");
    // The zero row must be dropped and the remaining rows numbered from 1 without a gap.
    const QList<PagoDesglose> pagos = {pago("EF", 0), tarjeta, sinMoneda};

    const auto total = FormasPagoDeDesglose(pagos, 0.18, false, "RD$");
    // Fatal on purpose: the lines below index both records.
    ASSERT_EQ(total.size(), 2);
    EXPECT_EQ(total[0].fpa_item, 1);
    EXPECT_EQ(total[0].fpa_codigo, "TC");
    EXPECT_DOUBLE_EQ(total[0].fpa_monto_cargo, 50);
    // Tax is taken on the 1,000 paid, without the 50 charge; including it would give 189.
    EXPECT_DOUBLE_EQ(total[0].fpa_monto_itbis, 180);
    EXPECT_EQ(total[0].fpa_numero_tarjeta, "1234");
    EXPECT_EQ(total[1].fpa_item, 2);
    // A row without a currency takes the one passed in as the last argument.
    EXPECT_EQ(total[1].mon_codigo, "RD$");
    EXPECT_DOUBLE_EQ(total[1].mon_tasa, 1);
    EXPECT_DOUBLE_EQ(total[1].fpa_monto_cargo, 0);

    // On the subtotal: 18 % of 1,000.00 / 1.18.
    const auto subtotal = FormasPagoDeDesglose(pagos, 0.18, true, "RD$");
    EXPECT_DOUBLE_EQ(subtotal[0].fpa_monto_itbis, 152.54);
}

}  // namespace
