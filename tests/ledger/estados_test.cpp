/*
 * Checks how statements are built from balance rows held in memory, without a database. catalogo()
 * supplies a small chart, ConstruirEstado() turns it into headings, details, totals and a profit,
 * and FilasImpresas() then keeps the rows down to a level. Cases that need another situation edit
 * a fresh copy of the chart before building. The last cases check the parsing of the level and the
 * choice of scope, which work on plain texts.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ledger/estadosfinancieros.h"
#include "platform/db/error.h"

namespace {

// A balanced four-level chart, amounts as the balances hold them (debit minus credit):
//   1 ACTIVOS > 11 CORRIENTES > 1101 EFECTIVO > 110101 CAJA, 110102 BANCO; 1102 CXC (no rows)
//   2 PASIVOS > 2101; 22 OTROS PASIVOS > 2201; 3 CAPITAL > 3101; 35 RESERVAS > 3501
//   4 INGRESOS > 4101 VENTAS; 6 GASTOS > 61 > 6101 > 610101 SUELDOS
// Profit: previous 0, period 250, current 250.
QList<FilaBalanceEstado> catalogo()
{
    auto f = [](const char* cod, const char* ctl, const char* tipo, const char* clase, int nivel,
                double ant, double deb, double cre, double act) {
        return FilaBalanceEstado{cod, QString("CTA ") + cod, ctl, tipo, clase, nivel, ant, deb, cre, act};
    };
    // The order matters: a control account comes before the accounts under it. Its amounts already
    // include theirs, as 1101 holds 1000 = 600 + 400, so adding parents and children together
    // would count the same money twice.
    return {
        f("1", "", "G", "1", 1, 1000, 500, 200, 1300),
        f("11", "1", "G", "1", 2, 1000, 500, 200, 1300),
        f("1101", "11", "G", "1", 3, 1000, 500, 200, 1300),
        f("110101", "1101", "D", "1", 4, 600, 300, 100, 800),
        f("110102", "1101", "D", "1", 4, 400, 200, 100, 500),
        f("1102", "11", "G", "1", 3, 0, 0, 0, 0),
        f("2", "", "G", "2", 1, -350, 0, 50, -400),
        f("2101", "2", "D", "2", 2, -350, 0, 50, -400),
        f("22", "", "G", "2", 1, -100, 0, 0, -100),
        f("2201", "22", "D", "2", 2, -100, 0, 0, -100),
        f("3", "", "G", "3", 1, -500, 0, 0, -500),
        f("3101", "3", "D", "3", 2, -500, 0, 0, -500),
        f("35", "", "G", "3", 1, -50, 0, 0, -50),
        f("3501", "35", "D", "3", 2, -50, 0, 0, -50),
        f("4", "", "G", "4", 1, -600, 0, 400, -1000),
        f("4101", "4", "D", "4", 2, -600, 0, 400, -1000),
        f("6", "", "G", "6", 1, 600, 150, 0, 750),
        f("61", "6", "G", "6", 2, 600, 150, 0, 750),
        f("6101", "61", "G", "6", 3, 600, 150, 0, 750),
        f("610101", "6101", "D", "6", 4, 600, 150, 0, 750),
    };
}

// The rows as "code kind" (D detail, E heading, T total).
QStringList recorrido(const QList<FilaEstado>& filas)
{
    QStringList r;
    for (const FilaEstado& f : filas)
        r << f.cat_codigo + (f.clase == ClaseFilaEstado::Detalle    ? " D"
                             : f.clase == ClaseFilaEstado::Total ? " T"
                                                                 : " E");
    return r;
}

// The kind is part of the search because a control account can appear twice, as heading and as
// total. The pointer leads into the caller's list, so that list has to outlive it; null means no
// such row.
const FilaEstado* fila(const QList<FilaEstado>& filas, const QString& codigo,
                       ClaseFilaEstado clase)
{
    for (const FilaEstado& f : filas)
        if (f.cat_codigo == codigo && f.clase == clase) return &f;
    return nullptr;
}

TEST(EstadoFinanciero, WalkClosesControlAccountsInOrderWithConsecutiveIndexes)
{
    struct Caso {
        const char* nombre;
        TipoEstado tipo;
        int nivel;
        QStringList filas;
    };
    // A control account closes when an account outside it arrives or the rows end: after 610101
    // the totals of 6101, 61 and 6 follow, innermost first. The level only filters what is
    // printed: level 3 drops 610101, at level 4, and keeps 4101, at level 2.
    const QList<Caso> casos = {
        {"income statement, last account a level-4 detail", TipoEstado::Resultados, 10,
         {"4 E", "4101 D", "4 T", "6 E", "61 E", "6101 E", "610101 D", "6101 T", "61 T", "6 T"}},
        {"balance sheet, a control without rows is a heading only", TipoEstado::Situacion, 10,
         {"1 E", "11 E", "1101 E", "110101 D", "110102 D", "1101 T", "1102 E", "11 T", "1 T",
          "2 E", "2101 D", "2 T", "22 E", "2201 D", "22 T", "3 E", "3101 D", "3 T", "35 E",
          "3501 D", "35 T"}},
        {"level 1: headings and totals of the top level", TipoEstado::Situacion, 1,
         {"1 E", "1 T", "2 E", "2 T", "22 E", "22 T", "3 E", "3 T", "35 E", "35 T"}},
        {"level 3 of the income statement", TipoEstado::Resultados, 3,
         {"4 E", "4101 D", "4 T", "6 E", "61 E", "6101 E", "6101 T", "61 T", "6 T"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        const EstadoFinanciero e = ConstruirEstado(k.tipo, catalogo());
        // The index starts at 1 and is checked on the full list, before rows below the printed
        // level are left out.
        for (qsizetype i = 0; i < e.filas.size(); ++i) EXPECT_EQ(e.filas[i].cat_indice, i + 1);
        EXPECT_EQ(recorrido(FilasImpresas(e, k.nivel)), k.filas);
    }
}

TEST(EstadoFinanciero, AClosingStopsAtAControlAccountMissingFromTheSource)
{
    QList<FilaBalanceEstado> fuente = catalogo();
    // 6101 still names 61 as its control, but 61 is gone. After the total of 6101 the chain up to
    // 6 is broken, so 6 keeps its heading and gets no total.
    fuente.removeIf([](const FilaBalanceEstado& f) { return f.cat_codigo == "61"; });
    const EstadoFinanciero e = ConstruirEstado(TipoEstado::Resultados, fuente);
    EXPECT_EQ(recorrido(e.filas).mid(3),
              (QStringList{"6 E", "6101 E", "610101 D", "6101 T"}));
}

TEST(EstadoFinanciero, SignFactorsPrintEachClassNaturalBalancePositive)
{
    const EstadoFinanciero r = ConstruirEstado(TipoEstado::Resultados, catalogo());
    const FilaEstado* ventas = fila(r.filas, "4101", ClaseFilaEstado::Detalle);
    ASSERT_NE(ventas, nullptr);
    // Income is held as a negative balance, so the stored -600 prints as 600. The period is debit
    // less credit with the same change of sign: 0 - 400 becomes 400. Expenses keep their sign.
    EXPECT_DOUBLE_EQ(ventas->acc_balance_anterior, 600);
    EXPECT_DOUBLE_EQ(ventas->periodo(), 400);
    EXPECT_DOUBLE_EQ(ventas->acc_balance_actual, 1000);
    const FilaEstado* gastos = fila(r.filas, "6", ClaseFilaEstado::Total);
    ASSERT_NE(gastos, nullptr);
    EXPECT_DOUBLE_EQ(gastos->acc_balance_actual, 750);
    EXPECT_DOUBLE_EQ(gastos->periodo(), 150);
    // Headings carry no amounts.
    const FilaEstado* encabezado = fila(r.filas, "6", ClaseFilaEstado::Encabezado);
    ASSERT_NE(encabezado, nullptr);
    EXPECT_DOUBLE_EQ(encabezado->acc_balance_actual, 0);
    EXPECT_FALSE(encabezado->muestraMontos());

    const EstadoFinanciero s = ConstruirEstado(TipoEstado::Situacion, catalogo());
    EXPECT_DOUBLE_EQ(fila(s.filas, "110101", ClaseFilaEstado::Detalle)->acc_balance_actual, 800);
    EXPECT_DOUBLE_EQ(fila(s.filas, "2", ClaseFilaEstado::Total)->acc_balance_actual, 400);
    EXPECT_DOUBLE_EQ(fila(s.filas, "2", ClaseFilaEstado::Total)->periodo(), 50);
    // Classes 8 and 5 do not occur in catalogo(), so their factors are asked for directly.
    EXPECT_EQ(FactorSigno(TipoEstado::Situacion, "8"), -1);
    EXPECT_EQ(FactorSigno(TipoEstado::Resultados, "5"), 1);
}

TEST(EstadoFinanciero, ProfitAndTotalOfLiabilitiesAndCapital)
{
    struct Caso {
        const char* nombre;
        std::function<void(QList<FilaBalanceEstado>&)> cambio;
        MontosEstado utilidad;
        MontosEstado pasivoCapital;
    };
    // Amounts are previous, period and current. Current liabilities and capital are 400 + 100 +
    // 500 + 50 = 1050, and the profit of 1000 - 750 = 250 makes 1300. For the period it is 50 +
    // 250 = 300.
    const QList<Caso> casos = {
        // Both top-level liabilities and both top-level capital accounts, each once.
        {"profit of 250", [](QList<FilaBalanceEstado>&) {}, {0, 250, 250}, {1000, 300, 1300}},
        {"profit exactly zero: capital once",
         [](QList<FilaBalanceEstado>& l) {
             // Changes each row of class 6, from the top account to the detail, so parents still
             // agree with their children. Expenses become 600 + 400 = 1000, equal to income, and
             // the profit is 0.
             for (FilaBalanceEstado& f : l)
                 if (f.cat_clase == "6") {
                     f.acc_debito = 400;
                     f.acc_balance_actual = 1000;
                 }
         },
         {0, 0, 0},
         {1000, 50, 1050}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        QList<FilaBalanceEstado> fuente = catalogo();
        k.cambio(fuente);
        const EstadoFinanciero e = ConstruirEstado(TipoEstado::Situacion, fuente);
        EXPECT_DOUBLE_EQ(e.utilidad.anterior, k.utilidad.anterior);
        EXPECT_DOUBLE_EQ(e.utilidad.periodo, k.utilidad.periodo);
        EXPECT_DOUBLE_EQ(e.utilidad.actual, k.utilidad.actual);
        EXPECT_DOUBLE_EQ(e.pasivoCapital.anterior, k.pasivoCapital.anterior);
        EXPECT_DOUBLE_EQ(e.pasivoCapital.periodo, k.pasivoCapital.periodo);
        EXPECT_DOUBLE_EQ(e.pasivoCapital.actual, k.pasivoCapital.actual);
        // The income statement reports the same profit.
        const EstadoFinanciero r = ConstruirEstado(TipoEstado::Resultados, fuente);
        EXPECT_DOUBLE_EQ(r.utilidad.actual, k.utilidad.actual);
    }
}

TEST(EstadoFinanciero, LineLooksOfDetailsHeadingsAndTotals)
{
    QList<FilaBalanceEstado> fuente = catalogo();
    // A control whose three amounts cancel out, and a detail with nothing at all.
    for (FilaBalanceEstado& f : fuente)
        if (f.cat_codigo == "22" || f.cat_codigo == "2201") f.acc_balance_anterior = 100;
    // Position 5 is right after 110102, which makes the new account the last one under 1101 and
    // keeps the chart in order.
    fuente.insert(5, FilaBalanceEstado{"110103", "CTA 110103", "1101", "D", "1", 4, 0, 0, 0, 0});
    const EstadoFinanciero e = ConstruirEstado(TipoEstado::Situacion, fuente);

    struct Caso {
        QString codigo;
        ClaseFilaEstado clase;
        QString papel;
        QString texto;
        bool montos;
    };
    // papel is the text on paper, indented by 1 + 4 x level: 17 blanks at level 4, 13 at level 3,
    // 5 at level 1. Account 22 now has amounts -100, 0 and 100, which add up to 0, so its closing
    // line loses the word TOTAL, the extra indent and the amounts.
    const QList<Caso> casos = {
        {"110103", ClaseFilaEstado::Detalle, QString(17, ' ') + "CTA 110103", "CTA 110103", true},
        {"1101", ClaseFilaEstado::Encabezado, QString(13, ' ') + "CTA 1101", "CTA 1101", false},
        {"1101", ClaseFilaEstado::Total, "    " + QString(13, ' ') + "TOTAL CTA 1101",
         "    TOTAL CTA 1101", true},
        {"22", ClaseFilaEstado::Total, QString(5, ' ') + "CTA 22", "CTA 22", false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(qPrintable(k.codigo));
        const FilaEstado* f = fila(e.filas, k.codigo, k.clase);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->texto(true), k.papel);
        EXPECT_EQ(f->texto(false), k.texto);
        EXPECT_EQ(f->muestraMontos(), k.montos);
    }

    EncabezadoEstadoTexto h;
    h.compania = "MI EMPRESA";
    h.fechaFin = "31/03/2025";
    h.cuentaUtilidad = "CTA 3101";
    const QStringList l = LineasEstadoTexto(e, h);
    // Picks the line of the account without movements. If it is missing the text is empty, and the
    // count of three amounts below fails.
    const QString cero = [&] {
        for (const QString& s : l)
            if (s.startsWith("CTA 110103")) return s;
        return QString();
    }();
    EXPECT_EQ(cero.count("0.00"), 3) << qPrintable(cero);
    // The blank after 22, or the exact match, keeps account 2201 out of this check.
    for (const QString& s : l)
        if (s.startsWith("CTA 22 ") || s == "CTA 22") {
            EXPECT_EQ(s, "CTA 22");
        }
}

TEST(EstadoFinanciero, LevelBoundsAreWholeNumbers)
{
    // A blank field means level 10 for NivelMaximoEstado() but 0 for NivelLimite(), so the two do
    // not replace each other.
    EXPECT_EQ(NivelMaximoEstado(""), 10);
    EXPECT_EQ(NivelMaximoEstado(" 3 "), 3);
    EXPECT_EQ(NivelLimite(""), 0);
    for (const QString malo : {"x", "1.5", "0", "-2"}) {
        SCOPED_TRACE(qPrintable(malo));
        try {
            NivelMaximoEstado(malo);
            // Reached when no error was thrown, which means a bad level was accepted.
            ADD_FAILURE();
        } catch (const db::Error& e) {
            EXPECT_EQ(e.text(), kNivelNoValido);
        }
    }
}

TEST(EstadoFinanciero, ScopeIsTheFirstFilledOfLocationDivisionGroup)
{
    struct Caso {
        QString loc, div, glo;
        FuenteBalances fuente;
        QString valor, rotulo;
    };
    // A location of one blank counts as not filled in, so the division is used. The three names
    // are passed in each row, and the caption takes the one that belongs to the chosen scope.
    const QList<Caso> casos = {
        {"01", "D1", "G1", FuenteBalances::Localidad, "01", "LOCALIDAD: PRINCIPAL"},
        {" ", "D1", "G1", FuenteBalances::Division, "D1", "DIVISION: NORTE"},
        {"", "", "G1", FuenteBalances::GrupoLocalidad, "G1", "GRUPO LOCALIDAD: TIENDAS"},
        {"", "", "", FuenteBalances::Compania, "", ""},
    };
    for (const Caso& k : casos) {
        const AlcanceBalances a =
            ElegirAlcance(k.loc, "PRINCIPAL", k.div, "NORTE", k.glo, "TIENDAS");
        EXPECT_EQ(a.fuente, k.fuente);
        EXPECT_EQ(a.valor, k.valor);
        EXPECT_EQ(a.rotulo, k.rotulo);
    }
}

}  // namespace
