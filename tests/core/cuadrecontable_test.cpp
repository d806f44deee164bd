#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <optional>

#include "core/cambio.h"
#include "core/cuadrecontable.h"
#include "core/context/errores.h"

namespace {

CamposFila linea(double debito, double credito)
{
    return {{"cat_codigo", QStringLiteral("X")}, {"tdc_debito", debito}, {"tdc_credito", credito}};
}

double debito(const CamposFila& f)
{
    return f.at(1).second.toDouble();
}
double credito(const CamposFila& f)
{
    return f.at(2).second.toDouble();
}

}  // namespace

TEST(CuadreContable, SharesOfAnAmountLeaveTheRestToOneLine)
{
    // 100.50 by card at 5 % surcharge and 18 % card tax: 5.03 + 18.09 + 77.38 = 100.50, where
    // each share rounded alone gives 100.51.
    const double cargo = cuadre::Parte(100.50 * 5 / 100);
    const double itbis = cuadre::Parte(100.50 * 18 / 100);
    EXPECT_DOUBLE_EQ(cargo, 5.03);
    EXPECT_DOUBLE_EQ(itbis, 18.09);
    EXPECT_DOUBLE_EQ(cuadre::Resto(100.50, {cargo, itbis}), 77.38);
    EXPECT_EQ(cuadre::Centavos(1.005), 101);  // the half the user typed rounds up
    EXPECT_EQ(cuadre::Centavos(-2.675), -268);
}

TEST(CuadreContable, AnAmountSharedOutByWeightsAddsUpToIt)
{
    struct Caso {
        const char* nombre;
        double total;
        QList<double> pesos;
        QList<double> partes;
    };
    const Caso casos[] = {
        // 333.333... each: the first of the equal ones takes the cent left.
        {"1,000.00 in three", 1000, {1, 1, 1}, {333.34, 333.33, 333.33}},
        // 1.666... each rounds up: 6 x 1.67 would make 10.02.
        {"10.00 in six", 10, {1, 1, 1, 1, 1, 1}, {1.65, 1.67, 1.67, 1.67, 1.67, 1.67}},
        // 999.99 over 10 x 101.333, 7 x 49.999 and 3 x 0.5: 742.46 + 256.44 + 1.10 would make
        // 1,000.00; the largest gives the cent back.
        {"landed costs that do not divide", 999.99, {1013.33, 349.993, 1.5},
         {742.45, 256.44, 1.10}},
        {"no weight: the first takes it all", 12.34, {0, 0}, {12.34, 0}},
        {"no lines", 12.34, {}, {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        EXPECT_EQ(cuadre::Repartir(k.total, k.pesos), k.partes);
    }
}

TEST(CuadreContable, AmountsConvertedAtARateBalanceOnTheRestLine)
{
    // 100.01 + 200.01 + 300.01 against 600.03 at 58.25: each line rounded alone is one cent
    // short; the largest line takes it.
    QList<CamposFila> filas{linea(100.01 * 58.25, 0), linea(200.01 * 58.25, 0),
                            linea(300.01 * 58.25, 0), linea(0, 600.03 * 58.25)};
    const cuadre::Suma antes = cuadre::Sumar(filas);
    EXPECT_EQ(antes.debitos - antes.creditos, -1);
    const qsizetype mayor = cuadre::LineaMayor(filas);
    EXPECT_EQ(mayor, 3);
    cuadre::Cuadrar(filas, mayor);
    EXPECT_TRUE(cuadre::Sumar(filas).cuadra());
    EXPECT_DOUBLE_EQ(debito(filas[0]), 5825.58);
    EXPECT_DOUBLE_EQ(credito(filas[3]), 34951.74);
    EXPECT_NO_THROW(cuadre::Exigir(filas, "no cuadra"));

    // A debit line as the rest takes the difference on its own side.
    QList<CamposFila> otras{linea(100.01 * 58.25, 0), linea(200.01 * 58.25, 0),
                            linea(300.01 * 58.25, 0), linea(0, 600.03 * 58.25)};
    cuadre::Cuadrar(otras, 2);
    EXPECT_TRUE(cuadre::Sumar(otras).cuadra());
    EXPECT_DOUBLE_EQ(debito(otras[2]), 17475.59);
}

TEST(CuadreContable, ARealDifferenceIsNeverMovedAndIsRefused)
{
    // 500 against 400: no rounding explains it, so no line absorbs it.
    QList<CamposFila> filas{linea(500, 0), linea(0, 400)};
    cuadre::Cuadrar(filas, 1);
    EXPECT_DOUBLE_EQ(credito(filas[1]), 400);
    try {
        cuadre::Exigir(filas, "Debitos y Creditos no Balanceados en el detalle contable.");
        FAIL() << "refused expected";
    } catch (const Rechazo& r) {
        EXPECT_EQ(r.text(), "Debitos y Creditos no Balanceados en el detalle contable.");
    }
    // Exact amounts that do not balance are left alone too, even by a cent.
    QList<CamposFila> centavo{linea(10.01, 0), linea(0, 10.00)};
    cuadre::Cuadrar(centavo, 1);
    EXPECT_EQ(cuadre::Sumar(centavo).diferencia(), 1);
    // A rest line outside the lines moves nothing but still rounds every amount.
    QList<CamposFila> fuera{linea(1.004, 0), linea(0, 1.001)};
    cuadre::Cuadrar(fuera, 5);
    EXPECT_DOUBLE_EQ(debito(fuera[0]), 1.00);
}

// Lines that carry their own location balance in each: a detail whole in total but not per
// location is refused naming the first location that does not balance.
TEST(CuadreContable, LinesWithALocationBalanceInEach)
{
    const auto en = [](const char* loc, double debito, double credito) {
        CamposFila f = linea(debito, credito);
        f.append({"loc_destino", QString(loc)});
        return f;
    };
    cuadre::Columnas porLocalidad;
    porLocalidad.localidad = "loc_destino";
    const QString texto = "Debitos y Creditos no Balanceados en el detalle contable.";
    struct Caso {
        const char* nombre;
        QList<CamposFila> filas;
        QString refusal;  // empty: accepted
    };
    const QList<Caso> casos = {
        {"each balances", {en("01", 529.11, 0), en("01", 0, 529.11), en("02", 705.46, 0),
                           en("02", 0, 705.46)}, {}},
        {"whole only", {en("01", 1234.57, 0), en("01", 0, 529.11), en("02", 0, 705.46)},
         texto + " Localidad: 01"},
        {"second location a cent off", {en("01", 10.10, 0), en("01", 0, 10.10), en("02", 3.34, 0),
                                        en("02", 0, 3.33)},
         texto + " Localidad: 02"},
        {"a line without a location is apart", {linea(5, 0), en("01", 0, 5)}, texto},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        QString refusal;
        try {
            cuadre::Exigir(k.filas, texto, porLocalidad);
        } catch (const Rechazo& r) {
            refusal = r.text();
        }
        EXPECT_EQ(refusal, k.refusal);
    }
    // Without a location column the whole is what counts.
    EXPECT_NO_THROW(cuadre::Exigir(casos[1].filas, texto));
}

TEST(CuadreContable, RandomConversionsAlwaysBalance)
{
    // A seeded run of details of a few lines at rates with cents.
    QRandomGenerator g(118);
    for (int vez = 0; vez < 500; ++vez) {
        const double tasa = 1 + g.bounded(9000) / 100.0;
        QList<CamposFila> filas;
        qint64 total = 0;
        const int n = 1 + g.bounded(6);
        for (int i = 0; i < n; ++i) {
            const qint64 centavos = 1 + g.bounded(1000000);
            total += centavos;
            filas << linea(centavos / 100.0 * tasa, 0);
        }
        filas << linea(0, total / 100.0 * tasa);
        cuadre::Cuadrar(filas, cuadre::LineaMayor(filas));
        ASSERT_TRUE(cuadre::Sumar(filas).cuadra()) << "vez " << vez << " tasa " << tasa;
    }
}

// A note's lines, each typed in its own document's currency, valued for a peso note and a
// dollar one at 60.0000: what the booking moves by and what that is in the note's currency.
// US$ 100.00 at 58.7325 is 5,873.25, US$ 98.30 of it 5,773.40 (5,773.4048).
TEST(CambioAplicaciones, EachLineAtItsDocumentsBookedRate)
{
    struct Caso {
        const char* nombre;
        QString moneda;  // of the note
        double tasa;
        QString monedaDocumento;
        double tasaDocumento;
        double pendiente, parte;
        std::optional<std::pair<double, double>> esperado;  // pesos, in the note's currency
    };
    const Caso casos[] = {
        {"US$ 1.70 of a dollar invoice to a peso note", "RD", 1, "US", 58.7325, 100, 1.70, {{99.85, 99.85}}},
        {"the whole of it", "RD", 1, "US", 58.7325, 100, 100, {{5873.25, 5873.25}}},
        {"raised by US$ 1.70", "RD", 1, "US", 58.7325, 100, -1.70, {{-99.85, -99.85}}},
        {"RD$ 1,000.00 to a dollar note", "US", 60, "RD", 1, 6000, 1000, {{1000, 1000 / 60.0}}},
        {"a dollar note on its own currency", "US", 60, "US", 58.7325, 100, 1.70, {{99.85, 1.70}}},
        {"a document of no currency is the note's", "US", 60, "", 0, 100, 1.70, {{102, 1.70}}},
        {"another currency without its rate", "RD", 1, "US", 0, 100, 1.70, std::nullopt},
    };
    for (const Caso& k : casos) {
        cambio::Aplicaciones a(k.moneda, k.tasa, "RD");
        const auto v = a.Aplicar("FT|1", k.monedaDocumento, k.tasaDocumento, k.pendiente, k.parte);
        ASSERT_EQ(v.has_value(), k.esperado.has_value()) << k.nombre;
        if (!v) continue;
        EXPECT_DOUBLE_EQ(v->pesos, k.esperado->first) << k.nombre;
        EXPECT_NEAR(v->enMoneda, k.esperado->second, 1e-9) << k.nombre;
    }
    // Two parts of one document follow on from each other and add up to its booking.
    cambio::Aplicaciones a("RD", 1, "RD");
    const double primera = a.Aplicar("FT|1", "US", 58.7325, 100, 50)->pesos;
    const double segunda = a.Aplicar("FT|1", "US", 58.7325, 100, 50)->pesos;
    EXPECT_DOUBLE_EQ(primera, 2936.62);
    EXPECT_DOUBLE_EQ(segunda, 2936.63);
}
