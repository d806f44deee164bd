/*
 * Checks, by running them against a database, the conditions that CriteriosReporte adds to a
 * report's select from what a user typed. The fixture seeds a few product lines for two companies.
 * Each test builds a query with the company column and code, adds criteria, opens it and compares
 * the ordered codes that come back. Most tests hold a small lambda for this, so a case is just
 * typed bounds and expected rows. One test also reads the statement's text before opening it.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <functional>

#include "core/lookups/criterios.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

class Criterios : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        // A fatal failure inside the base SetUp leaves that function but not this one, so without
        // this check the inserts would run on a half-prepared fixture.
        if (HasFatalFailure()) return;
        // Lines of company 01 (in place of a new database's own), and one of another company
        // under a code 01 also has.
        ejecutar("delete from sublineas");
        // Sub-lines are emptied before the lines they belong to, so none is left pointing at a
        // deleted line.
        ejecutar("delete from lineas");
        linea("A1", "FERRETERIA");
        linea("B2", "PLOMERIA 50%");
        linea("C3", "ELECTRICIDAD");
        // Company 02 is created before its line. Its A1 has another description, so a query that
        // lost the company condition would return A1 twice.
        prueba::compania(c(), "02");
        linea("A1", "OTRA FERRETERIA", "02");
    }
    void linea(const QString& lin, const QString& descripcion, const QString& cia = "01")
    {
        prueba::insertarFila(c(), "lineas",
                             {{"cia_codigo", cia}, {"lin_codigo", lin}, {"lin_descripcion", descripcion}});
    }
    // The codes the criteria select, in code order.
    QStringList codigos(const std::function<void(CriteriosReporte&)>& criterios)
    {
        CriteriosReporte q(c(), "lin.cia_codigo", "01");
        q.select("select lin.lin_codigo").from("lineas lin").orden("lin.lin_codigo");
        // The criteria arrive after orden, so these cases also need the conditions to land ahead
        // of the ordering whatever the order of the calls.
        criterios(q);
        QStringList r;
        for (const db::Row& f : q.abrir().rows()) r << f.str("lin_codigo").trimmed();
        return r;
    }
};
QUIMBO_EN_MOTORES(Criterios);

TEST_P(Criterios, EachConditionAppliesOnlyWhenItsFieldHoldsSomething)
{
    struct Caso {
        const char* nombre;
        std::function<void(CriteriosReporte&)> criterios;
        QStringList esperados;
    };
    const QList<Caso> casos = {
        {"nothing typed: the company's rows only", [](CriteriosReporte&) {}, {"A1", "B2", "C3"}},
        {"blanks are no criterion",
         [](CriteriosReporte& q) {
             // All five kinds of criterion are chained, so a single one that took blanks as a
             // value would change the result. The list splits into nothing but blank pieces, which
             // must mean "no list" and not "no rows".
             q.igual("lin.lin_codigo", "   ")
                 .rango("lin.lin_codigo", " ", "")
                 .lista("lin.lin_codigo", "\n \n")
                 .contiene("lineas", "lin", "lin_descripcion", "  ")
                 .rangoNumeros("lin.lin_codigo", "", " ");
         },
         {"A1", "B2", "C3"}},
        {"equality, trimmed", [](CriteriosReporte& q) { q.igual("lin.lin_codigo", " B2 "); }, {"B2"}},
        {"range from only", [](CriteriosReporte& q) { q.rango("lin.lin_codigo", "B", ""); }, {"B2", "C3"}},
        {"range to only", [](CriteriosReporte& q) { q.rango("lin.lin_codigo", "", "B9"); }, {"A1", "B2"}},
        {"both bounds included",
         [](CriteriosReporte& q) { q.rango("lin.lin_codigo", "A1", "B2"); },
         {"A1", "B2"}},
        {"codes one per line, blanks and repeats ignored",
         [](CriteriosReporte& q) { q.lista("lin.lin_codigo", "A1\r\n\n  C3 \nA1\n"); },
         {"A1", "C3"}},
        {"contains, letter case ignored",
         [](CriteriosReporte& q) { q.contiene("lineas", "lin", "lin_descripcion", "rreter"); },
         {"A1"}},
        {"the user's wildcard is a plain character",
         [](CriteriosReporte& q) { q.contiene("lineas", "lin", "lin_descripcion", "%"); },
         {"B2"}},
        {"a quote is part of the value",
         [](CriteriosReporte& q) { q.igual("lin.lin_codigo", "x' or '1'='1"); },
         {}},
        {"a quote in a contains text",
         [](CriteriosReporte& q) { q.contiene("lineas", "lin", "lin_descripcion", "' or ''='"); },
         {}},
    };
    for (const Caso& caso : casos) {
        // Names the case in a failure message; EXPECT_EQ lets the remaining cases run.
        SCOPED_TRACE(caso.nombre);
        EXPECT_EQ(codigos(caso.criterios), caso.esperados);
    }
}

TEST_P(Criterios, TypedValuesAreBoundNeverWrittenIntoTheStatement)
{
    CriteriosReporte q(c(), "lin.cia_codigo", "01");
    q.select("select lin.lin_codigo")
        .from("lineas lin")
        .igual("lin.lin_codigo", "ZZ9")
        .rango("lin.lin_descripcion", "DESDEX", "HASTAX")
        .lista("lin.lin_codigo", "LISTA1\nLISTA2")
        .contiene("lineas", "lin", "lin_descripcion", "CONTIENEX");
    // Each value is distinctive enough not to occur in the statement by chance. The search ignores
    // letter case because a contains text may be folded before it is used.
    const QString texto = q.texto();
    for (const char* valor : {"ZZ9", "DESDEX", "HASTAX", "LISTA1", "LISTA2", "CONTIENEX", "'01'"})
        EXPECT_FALSE(texto.contains(valor, Qt::CaseInsensitive)) << valor;
    // Opening the query shows that the statement still runs with its values bound. No line has the
    // code ZZ9, so the result is empty.
    EXPECT_TRUE(q.abrir().isEmpty());
}

TEST_P(Criterios, NumberRangesReadTypedAmountsAndRefuseText)
{
    // Sub-line markups as the amounts compared.
    prueba::lineaSubLinea(c(), {.lin = "A1", .sbl = "S1", .markupVendedor = 10});
    prueba::lineaSubLinea(c(), {.lin = "A1", .sbl = "S2", .markupVendedor = 1500});
    prueba::lineaSubLinea(c(), {.lin = "A1", .sbl = "S3", .markupVendedor = 0});
    // The column has no alias here because the from clause gives the table none.
    auto sublineas = [this](const QString& desde, const QString& hasta, bool soloPositivos) {
        CriteriosReporte q(c(), "cia_codigo", "01");
        q.select("select sbl_codigo").from("sublineas").orden("sbl_codigo");
        q.rangoNumeros("sbl_markup_vendedor", desde, hasta, soloPositivos);
        QStringList r;
        for (const db::Row& f : q.abrir().rows()) r << f.str("sbl_codigo");
        return r;
    };
    // The thousands comma is accepted and both ends count: 10 and 1500 lie within 5 to 1500, while
    // 0 falls below.
    EXPECT_EQ(sublineas("5", "1,500.00", false), QStringList({"S1", "S2"}));
    EXPECT_EQ(sublineas("11", "", false), QStringList({"S2"}));
    // 0 means "not given" where the screen says so.
    EXPECT_EQ(sublineas("0", "0", true), QStringList({"S1", "S2", "S3"}));
    // Without soloPositivos the same zeros are a real range from 0 to 0, which keeps S3 alone.
    EXPECT_EQ(sublineas("0", "0", false), QStringList({"S3"}));
    try {
        // The exception leaves through the lambda, so FAIL is reached when the text was accepted.
        // The message must quote what was typed so the user can find it.
        sublineas("10", "abc", false);
        FAIL() << "letters in a number range must stop the report";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.text().contains("abc"));
    }
}

TEST_P(Criterios, WholeNumberBoundsBeyondTheColumnNeverReachTheServer)
{
    for (int n : {1, 2, 3})
        prueba::insertarFila(c(), "diario_general", {{"cia_codigo", "01"}, {"loc_codigo", "01"},
                                                     {"cdi_codigo", "GN"}, {"dig_codigo", n}});
    auto entradas = [this](const QString& desde, const QString& hasta) {
        CriteriosReporte q(c(), "dig.cia_codigo", "01");
        q.select("select dig.dig_codigo").from("diario_general dig").orden("dig.dig_codigo");
        q.rangoNumeros("dig.dig_codigo", desde, hasta);
        QStringList r;
        for (const db::Row& f : q.abrir().rows()) r << f.str("dig_codigo");
        return r;
    };
    struct Caso {
        const char* desde;
        const char* hasta;
        QStringList esperados;
    };
    // A bound too large for the column still has a meaning: as a lower bound it selects nothing,
    // as an upper bound it limits nothing, and the negative ones mirror this. Fractions are not
    // rounded outward: 1.5 to 2.5 holds 2, without 1 or 3. The last pair also exceeds a 64-bit
    // integer, so reading it as one would overflow.
    for (const Caso& k : {Caso{"2", "", {"2", "3"}}, Caso{"99999999999", "", {}},
                          Caso{"", "99999999999", {"1", "2", "3"}},
                          Caso{"-99999999999", "2", {"1", "2"}}, Caso{"", "-99999999999", {}},
                          Caso{"1.5", "2.5", {"2"}},
                          Caso{"99999999999999999999", "999999999999999999999", {}}})
        EXPECT_EQ(entradas(k.desde, k.hasta), k.esperados) << k.desde << " / " << k.hasta;
}

TEST_P(Criterios, DateRangeTakesTheWholeLastDay)
{
    // A table of its own gives exact control of the times; it carries cia_codigo because the query
    // filters on the company.
    c().execRaw("create table prueba_fechas (cia_codigo varchar(4), numero integer, fecha timestamp)");
    const QDate dia(2024, 3, 15);
    // Four moments around the edges of the day, numbered 0 to 3 by position: the last second of
    // the day before (86399 seconds after its midnight), the day's midnight, its last second, and
    // the next midnight.
    const QList<QDateTime> momentos = {dia.addDays(-1).startOfDay().addSecs(86399),
                                       dia.startOfDay(), QDateTime(dia, QTime(23, 59, 59)),
                                       dia.addDays(1).startOfDay()};
    for (int i = 0; i < momentos.size(); ++i)
        ejecutar("insert into prueba_fechas values ('01', :n, :f)", {{"n", i}, {"f", momentos[i]}});
    auto numeros = [this](const QDate& desde, const QDate& hasta) {
        CriteriosReporte q(c(), "cia_codigo", "01");
        q.select("select numero").from("prueba_fechas").orden("numero");
        q.rangoFechas("fecha", desde, hasta);
        QList<int> r;
        for (const db::Row& f : q.abrir().rows()) r << f.toInt("numero");
        return r;
    };
    // Comparing with the last day's midnight would lose row 2, and including the following
    // midnight would let in row 3.
    EXPECT_EQ(numeros(dia, dia), QList<int>({1, 2}));
    // A null QDate leaves its side of the range open; with both null there is no date condition at
    // all.
    EXPECT_EQ(numeros(QDate(), dia), QList<int>({0, 1, 2}));
    EXPECT_EQ(numeros(dia.addDays(1), QDate()), QList<int>({3}));
    EXPECT_EQ(numeros(QDate(), QDate()), QList<int>({0, 1, 2, 3}));
}

}  // namespace
