/*
 * Pins the exact text printed on bank checks and the geometry of their layouts: amounts in figures
 * and words, asterisk fillers, dates spread over boxes or one line, accounting lines and layout
 * lists. Each test passes plain values and compares literal strings, so every space counts. The
 * dates come from March 5 of 2024, whose one-digit day and month make the leading zeros visible.
 */
#include <gtest/gtest.h>

#include "banks/reports/disenoscheque.h"
#include "banks/textoscheque.h"

namespace {

TEST(TextosCheque, MontosEnSusEstilos)
{
    struct Caso {
        double monto;
        QString centrado;
    };
    // Figures are centered in 14 characters: 500.00 takes 6, so (14 - 6) / 2 = 4 asterisks go on
    // each side. 50.00 takes 5 and the odd place is dropped, 13 in all; longer amounts are neither
    // padded nor cut.
    for (const Caso& k : {Caso{500, "****500.00****"}, Caso{5000, "***5,000.00***"},
                          Caso{50, "****50.00****"}, Caso{100000000, "100,000,000.00"},
                          Caso{1000000000, "1,000,000,000.00"}})
        EXPECT_EQ(MontoChequeCentrado(k.monto), k.centrado) << k.monto;
    EXPECT_EQ(MontoChequePlano(1234567.5), "1,234,567.50");
    EXPECT_EQ(MontoChequeEstrellas(500), "***500.00***");
    EXPECT_TRUE(LetrasCheque(0.5).startsWith("CERO ")) << LetrasCheque(0.5).toStdString();
    EXPECT_TRUE(LetrasCheque(0.5).endsWith("PESOS CON 50/100"));
    // A gap in the words line is where words could be added: single spaces only, the words as
    // they are built ("VEINTE Y CUATRO").
    EXPECT_EQ(LetrasCheque(500), "QUINIENTOS PESOS CON 00/100");
    EXPECT_EQ(LetrasCheque(24), "VEINTE Y CUATRO PESOS CON 00/100");
    EXPECT_EQ(LetrasCheque(1000024.5), "UN MILLON VEINTE Y CUATRO PESOS CON 50/100");
    const QString w = LetrasCheque(500);
    // The number means different things: here 6 is the total, split in halves of 3, while
    // EnmarcarCheque puts its 5 on each side.
    EXPECT_EQ(RellenarCheque(w, 6), "***" + w + "***");
    EXPECT_EQ(RellenarCheque(w, 4), "**" + w + "**");
    EXPECT_EQ(EnmarcarCheque(w, 5), "*****" + w + "*****");
    EXPECT_EQ(BeneficiarioCheque("  JUAN PEREZ ", 2), "**JUAN PEREZ**");
    // With 0 asterisks the name comes back untouched, outer spaces included; with 2 it is trimmed
    // first.
    EXPECT_EQ(BeneficiarioCheque("  JUAN PEREZ ", 0), "  JUAN PEREZ ");
    EXPECT_EQ(NumeroChequeCentrado(123), "****123****");
}

TEST(TextosCheque, FechasEnCasillasYEnUnaLinea)
{
    const QDate f(2024, 3, 5);
    struct Caso {
        QString codigo;
        QString dia, mes, ano;
    };
    for (const Caso& k : {Caso{"3", "0  5", "0  3", "2  0  2  4"},
                          Caso{"32E", "0  5", "0  3", "2   0  2  4"},
                          Caso{"30E", "0  5", "0  3", "2   0  2  4"},
                          Caso{"31E", "0  5", "0  3", "2   0   2  4"},
                          Caso{"23N", "0  5", "0   3", "2   0   2   4"}}) {
        // The code sets the spaces between digits: 3 leaves two everywhere, 32E and 30E three
        // after the first digit of the year, 31E three after the first two, 23N three in month and
        // year but two in the day.
        const FechaChequePartes p = FechaChequeCasillas(f, k.codigo);
        EXPECT_EQ(p.dia, k.dia) << k.codigo.toStdString();
        EXPECT_EQ(p.mes, k.mes) << k.codigo.toStdString();
        EXPECT_EQ(p.ano, k.ano) << k.codigo.toStdString();
    }
    EXPECT_EQ(FechaChequeLinea(f, "XQV"), "0  5  0  3  2  0  2  4");
    EXPECT_EQ(FechaChequeLinea(f, "VELNOX"), "0  5  0  3    2  0  2  4");
    EXPECT_EQ(FechaChequeLinea(f, "VELNAX"), "0  5   0  3   2  0  2  4");
    const FechaChequePartes n = FechaChequeNombres(f);
    EXPECT_EQ(n.dia + "|" + n.mes + "|" + n.ano, "5|MARZO|2024");
    EXPECT_EQ(FechaChequeTexto(f), "5 de MARZO del 2024");
    EXPECT_EQ(FechaChequeMesDiaAno(f), "03 05 2024");
    EXPECT_EQ(AnoChequeDosDigitos(f), "24");
    const QDate vence(2024, 4, 1);
    // The due date needs both the flag and a valid date; otherwise the check's own date is
    // printed.
    EXPECT_EQ(FechaChequeImpresa(f, vence, true), vence);
    EXPECT_EQ(FechaChequeImpresa(f, QDate(), true), f);
    EXPECT_EQ(FechaChequeImpresa(f, vence, false), f);
    // Trimming comes before cutting: cutting first would spend two of the 35 places on the leading
    // spaces and leave 33 letters.
    EXPECT_EQ(ConceptoChequeCorto("  " + QString(40, 'x') + "  ", 35), QString(35, 'x'));
}

LineaContableBanco linea(const QString& cat, double debito, double credito)
{
    LineaContableBanco l;
    l.loc_codigo = "01";
    l.cat_codigo = cat;
    l.cat_descripcion = "CUENTA " + cat;
    l.debito = debito;
    l.credito = credito;
    return l;
}

TEST(TextosCheque, LineasContablesPorFilaYPorCuenta)
{
    const QList<LineaContableBanco> l{linea("A", 100, 0), linea("A", 50, 0), linea("B", 0, 170),
                                      linea("A", 20, 0)};
    const QList<LineaCheque> porCuenta = LineasChequePorCuenta(l);
    // Only neighboring lines of one account are added up: 100 + 50 = 150, but the last A comes
    // after B and stays apart with its 20.
    ASSERT_EQ(porCuenta.size(), 3);
    EXPECT_EQ(porCuenta[0].codigo + "|" + porCuenta[0].debito, "A|150.00");
    EXPECT_EQ(porCuenta[1].codigo + "|" + porCuenta[1].credito, "B|170.00");
    EXPECT_EQ(porCuenta[2].codigo + "|" + porCuenta[2].debito, "A|20.00");

    const QList<LineaCheque> porFila = LineasChequePorFila(l);
    ASSERT_EQ(porFila.size(), 4);
    EXPECT_EQ(porFila[0].codigo, "01 - A");
    EXPECT_EQ(porFila[0].descripcion, "CUENTA A");

    // The payables line follows the first line, even when it is the only one; none without a
    // supplier or without paid documents.
    struct Caso {
        QList<LineaContableBanco> lineas;
        QString suplidor;
        double pagado;
        int total;
        int posicionCxp;
    };
    for (const Caso& k : {Caso{l.mid(0, 3), "SUPLIDOR", 150, 3, 1},
                          Caso{{linea("A", 10, 0)}, "SUPLIDOR", 10, 2, 1},
                          Caso{l.mid(0, 3), "", 150, 2, -1},
                          Caso{l.mid(0, 3), "SUPLIDOR", 0, 2, -1}}) {
        const QList<LineaCheque> r = LineasChequePorCuenta(k.lineas, k.suplidor, k.pagado);
        ASSERT_EQ(r.size(), k.total) << k.suplidor.toStdString() << k.pagado;
        // The payables line is the one with an empty account code; -1 stays when there is none.
        int cxp = -1;
        for (int i = 0; i < r.size(); ++i)
            if (r[i].codigo.isEmpty()) cxp = i;
        EXPECT_EQ(cxp, k.posicionCxp);
        if (cxp >= 0) {
            EXPECT_EQ(r[cxp].descripcion + "|" + r[cxp].auxiliar,
                      "SUPLIDOR|" + QString::number(k.pagado, 'f', 2));
        }
    }
    // Each line adds 0.1771 x 25.4 = 4.498, so four give 17.99; the flag counts one line more,
    // 22.49.
    EXPECT_NEAR(AltoMemoCheque(4, false), 4 * 0.1771 * 25.4, 1e-9);
    EXPECT_NEAR(AltoMemoCheque(4, true), 5 * 0.1771 * 25.4, 1e-9);
}

TEST(TextosCheque, DisenosPorCodigo)
{
    QStringList registro;
    for (const DisenoCheque& d : DisenosRegistroCheques()) registro << d.codigo;
    // The order is pinned as well as the codes, so adding or moving a layout changes this string.
    EXPECT_EQ(registro.join(","),
              "XQV,VELNAX,VELNOX,32E,30E,6,6N,3,31E,4,41,5,7,9,10,11,12,13,14,15,16,18,20,21,22,"
              "23,23N");
    QStringList corrida;
    for (const DisenoCheque& d : DisenosImpresionCheques()) corrida << d.codigo;
    EXPECT_EQ(corrida.join(","), "1,2,3,4,5,8,17,9,10");
    // The codes are compared exactly: the caller upper-cases, nobody trims.
    EXPECT_NE(BuscarDisenoCheque(DisenosRegistroCheques(), "6N"), nullptr);
    EXPECT_EQ(BuscarDisenoCheque(DisenosRegistroCheques(), " 6"), nullptr);
    EXPECT_EQ(BuscarDisenoCheque(DisenosRegistroCheques(), "0"), nullptr);
    // Every field of every layout lies on its paper.
    for (const QList<DisenoCheque>* lista : {&DisenosRegistroCheques(), &DisenosImpresionCheques()})
        for (const DisenoCheque& d : *lista) {
            // Positions count from the left margin, so a field may reach the paper's width less
            // both side margins; 0.01 absorbs the rounding of doubles.
            const double ancho = d.anchoPapel - d.margenIzq - d.margenDer;
            EXPECT_LE(d.altoCuerpo + d.altoPie, d.altoPapel - d.margenSup - d.margenInf + 0.01)
                << d.codigo.toStdString();
            for (const CampoCheque& c : d.campos) {
                EXPECT_GE(c.x, 0) << d.codigo.toStdString();
                EXPECT_LE(c.x + c.ancho, ancho + 0.01) << d.codigo.toStdString();
            }
        }
}

}  // namespace
