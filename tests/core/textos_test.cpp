/*
 * Checks the conversions between numbers and text: amounts in Spanish words, padding, typed
 * numbers, display masks and the rounding of money. Most tests run a table through one loop, with
 * a trace that names the failing row. Later tests tie the functions to each other: what
 * FormatearNumero writes must be read back by ConvertirTextoANumero, and num::redondear must agree
 * with a slower reference that goes through text. No test leaves state for another, so their order
 * does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/textos.h"
#include "platform/db/error.h"

namespace {

// With moneda set, the text ends in PESOS and the cents as a fraction of 100. Without it the
// decimals are dropped, not rounded: 123456789.99 ends in NUEVE.
struct CasoLetras {
    double monto;
    bool moneda;
    const char* texto;
};

TEST(Textos, MontoEnLetrasSinEspaciosDeMas)
{
    // Words are built from groups of three digits: 1234.5 is 1 and 234 with 50 cents, giving UN
    // MIL, then DOSCIENTOS TREINTA Y CUATRO. A group of zeros adds neither words nor a blank, so
    // 1000021 goes straight from UN MILLON to VEINTE Y UN. Rounding can carry into a new group:
    // 999.995 becomes 1000.00 and reads UN MIL.
    const CasoLetras casos[] = {
        {0, false, "CERO"},
        {1, false, "UN"},
        {15, false, "QUINCE"},
        {21, false, "VEINTE Y UN"},
        {100, false, "CIEN"},
        {101, false, "CIENTO UN"},
        {110, false, "CIENTO DIEZ"},
        {999, false, "NOVECIENTOS NOVENTA Y NUEVE"},
        {1000, false, "UN MIL"},
        {1001, false, "UN MIL UN"},
        {21000, false, "VEINTE Y UN MIL"},
        {1000000, false, "UN MILLON"},
        {2000000, false, "DOS MILLONES"},
        {123456789.99, false,
         "CIENTO VEINTE Y TRES MILLONES CUATROCIENTOS CINCUENTA Y SEIS MIL SETECIENTOS OCHENTA "
         "Y NUEVE"},
        {0, true, "CERO PESOS CON 00/100"},
        {100, true, "CIEN PESOS CON 00/100"},
        {1000, true, "UN MIL PESOS CON 00/100"},
        {1234.5, true, "UN MIL DOSCIENTOS TREINTA Y CUATRO PESOS CON 50/100"},
        {1000000, true, "UN MILLON PESOS CON 00/100"},
        {123456789.99, true,
         "CIENTO VEINTE Y TRES MILLONES CUATROCIENTOS CINCUENTA Y SEIS MIL SETECIENTOS OCHENTA "
         "Y NUEVE PESOS CON 99/100"},
        // Round amounts of every group, as checks, letters and contracts print them.
        {1, true, "UN PESOS CON 00/100"},
        {21, true, "VEINTE Y UN PESOS CON 00/100"},
        {21000000, true, "VEINTE Y UN MILLONES PESOS CON 00/100"},
        {1000021, true, "UN MILLON VEINTE Y UN PESOS CON 00/100"},
        // Cents round half away from zero before the words are written.
        {0.995, true, "UN PESOS CON 00/100"},
        {999.995, true, "UN MIL PESOS CON 00/100"},
        {15.005, true, "QUINCE PESOS CON 01/100"},
        {20.125, true, "VEINTE PESOS CON 13/100"},
        // Beyond the system's twelve-character layout.
        {1000000000, false, "UN MIL MILLONES"},
        {2005000000, false, "DOS MIL CINCO MILLONES"},
        {-5, true, "MENOS CINCO PESOS CON 00/100"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.monto << (c.moneda ? " con moneda" : ""));
        EXPECT_EQ(ConvertirMontoALetras(c.monto, c.moneda), QString::fromUtf8(c.texto));
        // Without currency the two functions must give identical words, so the same table covers
        // both.
        if (!c.moneda) {
            EXPECT_EQ(ConvertirNumeroALetras(c.monto), QString::fromUtf8(c.texto));
        }
    }
    // An amount too large to be put into words raises an error; a text for some other amount would
    // be worse on a printed document.
    EXPECT_THROW(ConvertirNumeroALetras(1e12), db::Error);
    // No run of blanks anywhere, whatever groups are empty.
    for (const double m : {1.0, 100.0, 1000.0, 1000000.0, 1001000.0, 100000100.0, 999000000.5,
                           2000000001.0, 100100.0})
        for (const bool moneda : {false, true}) {
            const QString t = ConvertirMontoALetras(m, moneda);
            EXPECT_FALSE(t.contains("  ")) << m << " " << t.toStdString();
            EXPECT_EQ(t, t.trimmed()) << m;
        }
}

TEST(Textos, RellenarTextoEnCadaModo)
{
    struct Caso {
        QChar relleno;
        const char* texto;
        int modo;
        int ancho;
        const char* esperado;
    };
    // Modes 1 and 2 fill on the left and right up to the width. Mode 0 puts half the missing width
    // on each side, rounded down: 3 characters in 8 lack 5, so 2 go on each side and the result
    // has 7. Modes 5 and 6 add that half on one side only. Text as long as the width or longer is
    // cut to it whatever the mode, even 9.
    const Caso casos[] = {
        {'0', "123", 1, 8, "00000123"},
        {'0', "123", 2, 8, "12300000"},
        {' ', "123", 0, 8, "  123  "},
        {' ', "1234", 0, 8, "  1234  "},
        {' ', "123", 5, 8, "  123"},
        {' ', "123", 6, 8, "123  "},
        {' ', "123", 3, 8, ""},
        {' ', "123", 7, 8, ""},
        {' ', "ABCDEFGHIJ", 0, 8, "ABCDEFGH"},
        {' ', "ABCDEFGHIJ", 1, 8, "ABCDEFGH"},
        {' ', "ABCDEFGHIJ", 2, 8, "ABCDEFGH"},
        {' ', "ABCDEFGHIJ", 9, 8, "ABCDEFGH"},
        {'0', "12345678", 1, 8, "12345678"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.texto << " modo " << c.modo);
        EXPECT_EQ(RellenarTexto(c.relleno, c.texto, c.modo, c.ancho), QString(c.esperado));
    }
}

TEST(Textos, ConvertirTextoANumeroLeeLoQueElUsuarioEscribe)
{
    EXPECT_EQ(ConvertirTextoANumero(""), 0.0);
    // Letters, blanks and grouping commas are ignored, so "1,234.50 RD$" reads as 1234.5. When
    // nothing numeric remains the result is 0.
    EXPECT_EQ(ConvertirTextoANumero("abc"), 0.0);
    EXPECT_EQ(ConvertirTextoANumero("RD$"), 0.0);
    EXPECT_EQ(ConvertirTextoANumero("-12.5"), -12.5);
    EXPECT_EQ(ConvertirTextoANumero("1,234.50 RD$"), 1234.5);
    EXPECT_EQ(ConvertirTextoANumero(" 7 "), 7.0);
    // Something that is no number is an error for the caller to report, never a silent 0.
    for (const char* malo : {"1.2.3", "5-", "-", "."}) {
        SCOPED_TRACE(malo);
        // Here signs, points or digits do remain but form no number, which separates these texts
        // from "abc".
        EXPECT_THROW(ConvertirTextoANumero(malo), db::Error);
    }
}

TEST(Textos, DiasMesesYPuntos)
{
    // The words end in a blank, which the comparison includes, so a caller can append the next
    // word directly. Days outside 1 to 31 give an empty text.
    EXPECT_EQ(ConvertirDiasALetras(1), "un dia ");
    EXPECT_EQ(ConvertirDiasALetras(27), "ventisite dias ");
    EXPECT_EQ(ConvertirDiasALetras(31), "trenta y un dias ");
    EXPECT_EQ(ConvertirDiasALetras(0), "");
    EXPECT_EQ(ConvertirDiasALetras(32), "");
    EXPECT_EQ(ObtenerNombreMes(1), "Enero");
    EXPECT_EQ(ObtenerNombreMes(9), "Septiembre");
    EXPECT_EQ(ObtenerNombreMes(13), "");
    EXPECT_EQ(QuitarPuntos("1.234.56"), "123456");
    // Extra decimals are cut, not rounded: 123.456 with 2 gives 12345. Missing ones are not filled
    // in, a text without a point gives nothing, and with two points the first one counts: 1.5.7
    // with 1 gives 15.
    EXPECT_EQ(QuitarPuntoDecimal("123.456", 2), "12345");
    EXPECT_EQ(QuitarPuntoDecimal("123.4", 2), "1234");
    EXPECT_EQ(QuitarPuntoDecimal("123", 2), "");
    EXPECT_EQ(QuitarPuntoDecimal("1.5.7", 1), "15");
}

TEST(Numeros, MascarasDelSistema)
{
    struct Caso {
        double valor;
        const char* mascara;
        const char* esperado;
    };
    // One comma in the mask is enough to group all thousands, and without it 1234.50 stays
    // ungrouped. A 0 forces a digit while # leaves a zero blank. Sections after a semicolon serve
    // negatives and zero, so -5 prints as (5.00) without a minus sign. A value that rounds to zero
    // loses its sign, as -0.004 does.
    const Caso casos[] = {
        {1234.5, "#,0.00", "1,234.50"},
        {-1234.5, "#,0.00", "-1,234.50"},
        {1234567.891, "###,###,##0.00", "1,234,567.89"},
        {0, "###,###,##0.00", "0.00"},
        {0.5, "###,##0.00", "0.50"},
        {1234.5, "#,0", "1,235"},
        {-2.5, "#,0", "-3"},
        {0.12345, "###,##0.0000", "0.1235"},
        {1234.5, "##0.00", "1234.50"},
        {7, "00000000", "00000007"},
        {0, "#", ""},
        {42, "#", "42"},
        {1.005, "0.00", "1.01"},
        {2.675, "#0.00", "2.68"},
        {-0.004, "#,0.00", "0.00"},
        {123456789012.34, "#,0.00", "123,456,789,012.34"},
        {-9876543210.5, "###,###,##0.00", "-9,876,543,210.50"},
        {5, "#,0.00;(#,0.00)", "5.00"},
        {-5, "#,0.00;(#,0.00)", "(5.00)"},
        {0, "#,0.00;(#,0.00);Cero", "Cero"},
        {12.5, "RD$ #,0.00", "RD$ 12.50"},
        {12.5, "#,0.00 \"%\"", "12.50 %"},
        {12.5, "", "12.5"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.valor << " " << c.mascara);
        EXPECT_EQ(FormatearNumero(c.valor, c.mascara), QString::fromUtf8(c.esperado));
    }
}

TEST(Numeros, FormatoYLecturaVanYVuelven)
{
    for (double v : {0.0, 0.01, -0.01, 1234.56, -98765.43, 1000000000.01, -123456789012.99}) {
        for (const char* m : {"#,0.00", "###,###,##0.00", "0.00"}) {
            SCOPED_TRACE(testing::Message() << v << " " << m);
            // The masks show two decimals and the values have no more than two, so nothing is lost
            // in writing and the amount read back must equal the original.
            const double leido = ConvertirTextoANumero(FormatearNumero(v, m));
            EXPECT_TRUE(num::montosIguales(leido, v)) << leido;
        }
    }
}

TEST(Numeros, RedondeoYComparacionDeMontos)
{
    // In binary, 1.005 * 100 comes out just under 100.5, so plain rounding would give 1.00.
    // Amounts must round as their decimal text reads, away from zero on both sides.
    EXPECT_EQ(num::redondearMonto(1.005), 1.01);
    EXPECT_EQ(num::redondearMonto(-1.005), -1.01);
    EXPECT_EQ(num::redondearMonto(2.675), 2.68);
    EXPECT_EQ(num::redondearMonto(1.0049), 1.0);
    EXPECT_EQ(num::redondearMonto(0.1 + 0.2), 0.3);
    EXPECT_EQ(num::redondear(2.5, 0), 3.0);
    EXPECT_EQ(num::redondear(-2.5, 0), -3.0);
    EXPECT_EQ(num::redondear(1234.56789, 4), 1234.5679);
    // Negative zero compares equal to 0.0, so only signbit can show that the sign was dropped.
    EXPECT_FALSE(std::signbit(num::redondearMonto(-0.001)));
    EXPECT_TRUE(num::montosIguales(0.1 + 0.2, 0.3));
    EXPECT_TRUE(num::montosIguales(100.004, 100.0));
    EXPECT_FALSE(num::montosIguales(100.01, 100.0));
    // Amounts are compared after rounding to cents: 10.001 counts as 10.00 and is equal, while
    // 10.02 is greater.
    EXPECT_EQ(num::compararMontos(10.0, 10.001), 0);
    EXPECT_EQ(num::compararMontos(10.0, 10.02), -1);
    EXPECT_EQ(num::compararMontos(10.02, 10.0), 1);
    EXPECT_TRUE(num::esCero(-0.004));
}

// Up to the largest amount a column holds, an amount in whole cents rounds to itself and one of
// half a cent up, though a double there carries a cent only to about a tenth.
TEST(Numeros, CentavosHastaElMayorMontoSeRedondeanASiMismos)
{
    for (const qint64 c : {959811366430021LL, 991965093810922LL, 928432793562496LL, 932709800311063LL,
                           931003088331071LL, 999999999999999LL, 90500000000001LL}) {
        const double v = double(c) / 100.0;
        EXPECT_EQ(num::redondearMonto(v), v) << c;
        EXPECT_EQ(num::redondearMonto(-v), -v) << c;
        // Half a cent above it rounds to the next cent (below the top).
        if (c < 999999999999999LL) {
            // 2 * c + 1 is a whole number that a double holds exactly, so the division is the
            // single inexact step. For c = 100 it gives 201 / 200 = 1.005, expected as 1.01.
            EXPECT_EQ(num::redondearMonto(double(2 * c + 1) / 200.0), double(c + 1) / 100.0) << c;
        }
    }
}

// A typed quantity takes up to three decimals (trailing zeros add none) and shows the decimals it
// carries, at least two and at most the four of stock.
TEST(Numeros, CantidadesComoSeTecleanYSeMuestran)
{
    struct Caso {
        const char* tecleado;
        bool admitida;
    };
    // "1.2340" is admitted because its last zero does not count, leaving three decimals; "1.2345"
    // has four and is refused.
    for (const Caso& k : {Caso{"3", true}, Caso{"0.125", true}, Caso{"1,234.567", true},
                          Caso{"1.2340", true}, Caso{"1.2345", false}, Caso{"-0.0001", false},
                          Caso{"0.00001", false}})
        EXPECT_EQ(num::cantidadAdmitida(k.tecleado), k.admitida) << k.tecleado;
    struct Muestra {
        double cantidad;
        const char* texto;
    };
    // 2.5 is filled up to two decimals, 1.125 keeps its three, and 0.0703125 is rounded to four.
    for (const Muestra& k : {Muestra{7, "7.00"}, Muestra{2.5, "2.50"}, Muestra{1.125, "1.125"},
                             Muestra{0.0703125, "0.0703"}, Muestra{1234.5, "1,234.50"},
                             Muestra{99, "99.00"}})
        EXPECT_EQ(num::formatearCantidad(k.cantidad), k.texto) << k.cantidad;
}

// The rounding skips the text round trip away from a half; it must give what the round trip
// gives everywhere, the halves met through binary fractions included.
TEST(Numeros, RedondeoIgualAlDeTexto)
{
    // The reference writes the scaled value with 15 significant digits, which absorbs the binary
    // error: 1.005 with 2 decimals scales to 100.49999999999999, reads back as 100.5 and ends as
    // 1.01. The sign is put back last, and a zero result is returned without one.
    const auto porTexto = [](double valor, int decimales) {
        const double escala = std::pow(10.0, decimales);
        const double y = QString::number(std::abs(valor) * escala, 'g', 15).toDouble();
        const double r = std::floor(y + 0.5) / escala;
        return r == 0.0 ? 0.0 : valor < 0 ? -r : r;
    };
    // The fixed seed makes a failure repeat on the next run with the same standard library.
    std::mt19937_64 azar(20261215);
    std::uniform_int_distribution<qint64> centavos(-10000000000LL, 10000000000LL);
    for (int i = 0; i < 50000; ++i) {
        // Below, n / 10 * 10 + 5 swaps the last digit for a 5, so 1234 becomes 1235 and then
        // 1.235, an exact tie at two decimals.
        const qint64 n = centavos(azar);
        for (const int d : {0, 2, 4}) {
            // Amounts near a half of the rounding step: n / 1000 with n ending in 5, and
            // products and quotients as a save makes them.
            for (const double v : {double(n) / 1000.0, double(n) / 1000.0 * 1.18,
                                   double(n) / 3.0 / 100.0, double(n) * 58.25 / 10000.0,
                                   double(n / 10 * 10 + 5) / 1000.0}) {
                // Exact equality is required, with no tolerance. ASSERT ends the test at the first
                // difference, since the loops make 750,000 comparisons.
                ASSERT_EQ(num::redondear(v, d), porTexto(v, d)) << v << " " << d;
            }
        }
    }
}

}  // namespace
