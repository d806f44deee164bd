// Amounts rounded to the cent at every size an amount column holds (below 10^13), against the
// decimal the amount is, rounded here in whole numbers, and stored alike by both engines.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "core/cambio.h"
#include "core/cuadrecontable.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"
#include "support/fixture.h"

namespace {

// An amount written as a decimal and its cents, worked in whole numbers from its digits: the
// thousandths or ten-thousandths it is, to the cent half away from zero.
struct Decimal {
    QString texto;
    qint64 centavos = 0;
};

Decimal decimal(const QString& texto)
{
    const bool negativo = texto.startsWith('-');
    const QString sinSigno = negativo ? texto.mid(1) : texto;
    const qsizetype punto = sinSigno.indexOf('.');
    const QString entero = punto < 0 ? sinSigno : sinSigno.left(punto);
    const QString fraccion = punto < 0 ? QString() : sinSigno.mid(punto + 1);
    // Units of 10^-n, n the decimals written (at least two).
    const qsizetype n = std::max<qsizetype>(2, fraccion.size());
    qint64 unidades = 0;
    const QString digitos = entero + fraccion.leftJustified(n, '0');
    for (const QChar ch : digitos) unidades = unidades * 10 + ch.digitValue();
    qint64 paso = 1;
    for (qsizetype i = 2; i < n; ++i) paso *= 10;
    qint64 centavos = unidades / paso;
    if ((unidades % paso) * 2 >= paso) ++centavos;  // a half goes away from zero
    return {texto, negativo ? -centavos : centavos};
}

// The table: at every size from cents to 9,999,999,999,999.99, halves of a cent (x.xx5), and
// thousandths and ten-thousandths either side of them where a double still tells them apart
// (15 significant digits); both signs.
QList<Decimal> tabla()
{
    const QStringList enteros = {"0", "1", "9", "12", "99", "100", "999", "1234", "9999", "54321",
                                 "99999", "123456", "999999", "1234567", "9999999", "98765432",
                                 "99999999", "123456789", "999999999", "5909837084",
                                 "9999999999", "12345678901", "99999999999", "395429563284",
                                 "999999999999", "1234567890123", "9999999999999"};
    const QStringList fracciones = {"005", "015", "125", "135", "285", "495", "505", "675",
                                    "995", "004", "006", "994", "996", "0049", "0051", "1547",
                                    "1553", "4999", "5001", "00", "01", "99"};
    QList<Decimal> t;
    for (const QString& e : enteros)
        for (const QString& f : fracciones) {
            const int digitos = int(QString(e).remove(QRegularExpression("^0+")).size() + f.size());
            const bool media = f.size() == 3 && f.endsWith('5');
            if (!(f.size() == 2 || media || digitos <= 15)) continue;
            for (const QString signo : {"", "-"}) t << decimal(signo + e + "." + f);
        }
    return t;
}

// Each amount rounds once to its decimal's cents: num::redondear gives the double nearest those
// cents, num::centavos and cuadre::Centavos the cents themselves.
TEST(Redondeo, EveryAmountAColumnHoldsRoundsOnceToItsDecimalsCent)
{
    const QList<Decimal> casos = tabla();
    ASSERT_GT(casos.size(), 800);
    for (const Decimal& k : casos) {
        const double x = k.texto.toDouble();
        SCOPED_TRACE(k.texto.toStdString());
        EXPECT_EQ(num::redondearMonto(x), double(k.centavos) / 100.0);
        EXPECT_EQ(num::centavos(x), k.centavos);
        EXPECT_EQ(cuadre::Centavos(x), k.centavos);
    }
}

// An entry in US$ at 66.9104 of 662.000 at 1,509.10 and 958.863 at 6,163,380.05: the lines are
// 999,024.20 and 5,909,837,084.88 (…084.88315), converted 66,845,108.83 (…108.83168) and
// 395,429,563,284.15 (…284.154752), which add up to 395,496,408,392.98. Each product is worked
// here in whole numbers.
TEST(Redondeo, LinesOfAnEntryAtARateRoundOnceEachToTheCent)
{
    struct Producto {
        qint64 a;  // with `da` decimals
        int da;
        qint64 b;
        int db;
    };
    const auto exacto = [](const Producto& p) {
        // a × b to the cent, half away from zero.
        qint64 divisor = 1;
        for (int i = 0; i < p.da + p.db - 2; ++i) divisor *= 10;
        const qint64 n = p.a * p.b;
        return n / divisor + ((n % divisor) * 2 >= divisor ? 1 : 0);
    };
    const qint64 linea1 = exacto({662000, 3, 150910, 2});
    const qint64 linea2 = exacto({958863, 3, 616338005, 2});
    EXPECT_EQ(linea1, 99902420);
    EXPECT_EQ(linea2, 590983708488);
    EXPECT_EQ(num::centavos(662.000 * 1509.10), linea1);
    EXPECT_EQ(num::centavos(958.863 * 6163380.05), linea2);
    const qint64 pesos1 = exacto({linea1, 2, 669104, 4});
    const qint64 pesos2 = exacto({linea2, 2, 669104, 4});
    EXPECT_EQ(pesos1, 6684510883);
    EXPECT_EQ(pesos2, 39542956328415);
    EXPECT_EQ(num::centavos(999024.20 * 66.9104), pesos1);
    EXPECT_EQ(num::centavos(5909837084.88 * 66.9104), pesos2);
    EXPECT_EQ(num::centavos(999024.20 * 66.9104) + num::centavos(5909837084.88 * 66.9104),
              39549640839298);
}

// A foreign amount in pesos at its rate, worked here in whole numbers (cents × ten-thousandths, to
// the cent half away from zero): past 10^11 pesos the double product of the two can no longer tell
// …040.154998 from a half.
TEST(Redondeo, AForeignAmountAtItsRateRoundsOnceToTheCent)
{
    struct Caso {
        const char* monto;
        const char* tasa;
    };
    const Caso casos[] = {{"7058929091.38", "53.9971"}, {"-7058929091.38", "53.9971"},
                          {"5943419345.07", "66.0935"}, {"9999999999.99", "99.9999"},
                          {"100.10", "58.7325"},        {"1000.00", "1"},
                          {"123.45", "0.5"},            {"0.01", "0.0001"}};
    const auto enteros = [](const QString& texto, int decimales) {
        const QStringList partes = texto.split('.');
        const QString fraccion = partes.value(1).leftJustified(decimales, '0');
        const qint64 n = (partes.at(0).startsWith('-') ? partes.at(0).mid(1) : partes.at(0)).toLongLong();
        qint64 escala = 1;
        for (int i = 0; i < decimales; ++i) escala *= 10;
        const qint64 v = n * escala + fraccion.toLongLong();
        return texto.startsWith('-') ? -v : v;
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.monto) + " x " + k.tasa);
        const qint64 centavos = enteros(k.monto, 2);
        const qint64 diezmil = enteros(k.tasa, 4);
        // centavos × diezmil < 10^13 × 10^6: split the product to stay in 64 bits.
        const qint64 alto = centavos / 10000, bajo = centavos % 10000;
        const qint64 resto = bajo * diezmil;
        qint64 esperado = alto * diezmil + resto / 10000;
        const qint64 fraccion = std::abs(resto % 10000);
        if (fraccion * 2 >= 10000) esperado += centavos < 0 ? -1 : 1;
        EXPECT_EQ(cuadre::Centavos(cambio::Pesos(QString(k.monto).toDouble(),
                                                 QString(k.tasa).toDouble())),
                  esperado);
    }
}

class RedondeoGuardado : public prueba::BaseDatos {};
QUIMBO_EN_MOTORES(RedondeoGuardado);

// What a save binds to a column of two decimals, each amount of the table unrounded, is what
// both engines keep: the decimal's cents.
TEST_P(RedondeoGuardado, BothEnginesKeepTheDecimalsCent)
{
    const QList<Decimal> casos = tabla();
    int item = 0;
    for (const Decimal& k : casos) {
        db::Query i(c());
        i.sql("insert into transacciones_cxp (cia_codigo, loc_codigo, tdo_codigo, cxp_codigo,")
            .sql("  cxp_item, cxp_monto_original) values ('01', '01', 'FP', 1, :item, :m)")
            .bind("item", ++item)
            .bind("m", k.texto.toDouble())
            .exec();
    }
    db::Query q(c(), "select cxp_item, cxp_monto_original from transacciones_cxp order by cxp_item");
    q.open();
    ASSERT_EQ(q.rows().size(), casos.size());
    for (const db::Row& r : q.rows()) {
        const Decimal& k = casos.at(r.integer("cxp_item") - 1);
        EXPECT_EQ(r.dbl("cxp_monto_original"), double(k.centavos) / 100.0) << k.texto.toStdString();
    }
}

}  // namespace
