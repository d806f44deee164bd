/*
 * Checks fixed-asset depreciation from the monthly amount to the printed reports, on rows written
 * straight into the database. The path under test has a fixed order: CalcularDepreciacion stores
 * pending rows for a month, ResumirLineasContables gathers them into account lines, and
 * GenerarEntradaContable posts those lines, marks the rows and moves the month into the assets.
 * Revaluations come in from the side and change the book value those steps rely on. The fixture's
 * helpers insert rows and read results back as short texts, and the screen tests drive the same
 * functions through the forms. Connection, message recorder and working location are shared state.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <string>
#include <tuple>

#include "core/screens/abrirformulario.h"
#include "core/context/globals.h"
#include "core/maestros.h"
#include "core/reports/ureportecriterios.h"
#include "core/screens/ventanas.h"
#include "ledger/activosfijos.h"
#include "ledger/generacion.h"
#include "ledger/lineascontables.h"
#include "ledger/mayor_fixture.h"
#include "ledger/mayorizacion.h"
#include "ledger/screens/udefactivos.h"
#include "ledger/screens/uproactivos.h"
#include "ledger/reports/urepactivos.h"
#include "platform/db/tabledataset.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "support/informe.h"
#include "support/rechazo.h"

using prueba::rechazo;

namespace {

// The month is original * rate / 100 / 12, or fixed / 12 when a fixed amount is given, rounded to
// cents and then limited to the book value. The zero cases matter as much: no rate and no amount,
// or no book value, must give 0 and not a negative or a refusal.
TEST(ReglaDepreciacion, MonthlyAmountFromRateOrFixedAmountCappedAtBookValue)
{
    struct Caso {
        const char* nombre;
        // Same order as the arguments of DepreciacionMensual, with the expected result last.
        double original, porciento, fijo, libro, esperado;
    };
    // Worked through: 1200 * 10 % / 12 = 10; a fixed 600 / 12 = 50 although the rate would give
    // 10; a book value of 4 cuts the 10 to 4; 1000 * 10 % / 12 = 8.333, stored as 8.33.
    const Caso casos[] = {
        {"rate of the original value", 1200, 10, 0, 1200, 10},
        {"the fixed amount wins over the rate", 1200, 10, 600, 1200, 50},
        {"the last month takes the book value left", 1200, 10, 0, 4, 4},
        {"no rate and no fixed amount", 1200, 0, 0, 1200, 0},
        {"a twelfth in cents", 1000, 10, 0, 1000, 8.33},
        {"nothing left", 1200, 10, 0, 0, 0},
    };
    // EXPECT_DOUBLE_EQ tolerates a few units in the last binary place, so 8.3333 would fail
    // against 8.33: the rounding to cents is part of what is checked.
    for (const Caso& k : casos)
        EXPECT_DOUBLE_EQ(DepreciacionMensual(k.original, k.porciento, k.fijo, k.libro), k.esperado)
            << k.nombre;
}

// Assets of the working location "01" with category C10 (10 % a year), the asset accounts
// 1201, the accumulated-depreciation accounts 1202 and 1203 and the expense 6102; the journal
// code "AF" of the depreciation entry.
class ActivosFijos : public prueba::Mayor {
  protected:
    void SetUp() override
    {
        // The base set-up goes first because the inserts below go through c(), the connection it
        // works with.
        Mayor::SetUp();
        cuenta("1201", "1", "D", "1");
        cuenta("1202", "1", "D", "1");
        cuenta("1203", "1", "D", "1");
        cuenta("6102", "6", "D", "6");
        // The last number starts at 0, which is why the tests expect the first depreciation entry
        // to be number 1.
        prueba::insertarFila(c(), "codigos_diario",
                             {{"cia_codigo", "01"}, {"cdi_codigo", "AF"},
                              {"cdi_descripcion", "ACTIVOS"}, {"cdi_ultimo_numero", 0}});
        ejecutar("update parametros_con set cdi_activos_fijos = 'AF'");
        categoria("C10", 10, 0);
    }
    void TearDown() override
    {
        // Objects handed to deleteLater() wait for a DeferredDelete event, which no running event
        // loop delivers here. Sending it now destroys leftover widgets while the base fixture is
        // still up; after Mayor::TearDown() they could outlive the connection their datasets use.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Mayor::TearDown();
    }

    // The useful life is fixed at 10 years; the test of an asset saved without a life expects that
    // figure to be copied from here. A rate and an amount both at 0 make a category that cannot
    // depreciate anything.
    void categoria(const QString& caf, double porciento, double fijo)
    {
        prueba::insertarFila(c(), "categorias_activos_fijos",
                             {{"cia_codigo", "01"}, {"caf_codigo", caf},
                              {"caf_descripcion", QString("CATEGORIA " + caf)}, {"caf_porciento", porciento},
                              {"caf_valor_depreciar", fijo}, {"caf_vida_util", 10}});
    }

    // With the defaults an asset is in use at location "01", started on 1 January 2025 and
    // depreciates 1200 * 10 % / 12 = 10.00 a month. Tests name just the fields they vary with
    // designated initialisers, which must follow the order declared here.
    struct Activo {
        QString acf;
        double original = 1200;
        double acumulada = 0;
        QDate inicio = QDate(2025, 1, 1);
        QString estado = "U";
        QString loc = "01";
        QString acumuladaCuenta = "1202";
        double libro = -1;  // original - accumulated unless given
        QString afg;
    };
    // Inserts directly into the table, past the rules that AplicarReglasMaestro puts on a dataset,
    // so a test can store states a screen would refuse. A negative libro means "derive it", which
    // leaves 0 usable as a real book value. The acquisition date is the same 15/12/2024 for each
    // asset inserted here, and the register test depends on it falling inside its date filters.
    void activo(const Activo& a)
    {
        prueba::insertarFila(
            c(), "activos_fijos",
            {{"cia_codigo", "01"}, {"acf_codigo", a.acf}, {"acf_descripcion", QString("ACTIVO " + a.acf)},
             {"acf_fecha_adquisicion", QDate(2024, 12, 15)}, {"acf_fecha_inicio_dep", a.inicio},
             {"caf_codigo", "C10"}, {"afg_codigo", a.afg}, {"acf_estado", a.estado},
             {"acf_valor_original", a.original}, {"acf_valor_salvamento", 0},
             {"acf_dep_acumulada", a.acumulada},
             {"acf_valor_libro", a.libro >= 0 ? a.libro : a.original - a.acumulada},
             {"acf_dep_periodo", 0}, {"acf_vida_util", 10}, {"loc_codigo", a.loc},
             {"cat_valor_original", "1201"}, {"cat_dep_acumulada", a.acumuladaCuenta},
             {"cat_gasto_dep", "6102"}});
    }

    QString valor(const QString& sql)
    {
        db::Query q(c());
        q.sql(sql).open();
        return q.isEmpty() ? QString("<none>") : q.row().values().value(0).toString();
    }
    double numero(const QString& sql) { return valor(sql).toDouble(); }
    // Condenses a depreciation row of 2025 into one comparable text: month, accumulated, book
    // value, then state and entry flag run together. "10.00 10.00 1190.00 PN" is a month of 10.00
    // still pending (P) with no entry generated (N); once entered it ends in "AS". The state
    // fields are trimmed so that blank padding does not affect the comparison.
    QString fila(const QString& acf, int periodo = 3)
    {
        db::Query q(c());
        q.sql("select acf_dep_periodo, acf_dep_acumulada, acf_valor_libro, afd_estado,")
            .sql("       afd_entrada_generada from activos_fijos_depreciacion")
            .sql(" where acf_codigo = :acf and pfi_ano = 2025 and dpf_codigo = :p")
            .bind("acf", acf)
            .bind("p", periodo)
            .open();
        if (q.isEmpty()) return "<none>";
        return QString("%1 %2 %3 %4%5")
            .arg(q.dbl("acf_dep_periodo"), 0, 'f', 2)
            .arg(q.dbl("acf_dep_acumulada"), 0, 'f', 2)
            .arg(q.dbl("acf_valor_libro"), 0, 'f', 2)
            .arg(q.str("afd_estado").trimmed(), q.str("afd_entrada_generada").trimmed());
    }
    // Accumulated depreciation, book value and period depreciation of the asset.
    QString saldo(const QString& acf)
    {
        // The order differs from fila(): here the month comes last. "110.00 1090.00 10.00" is
        // 110.00 accumulated, 1,090.00 of book value and a month of 10.00.
        db::Query q(c());
        q.sql("select acf_dep_acumulada, acf_valor_libro, acf_dep_periodo from activos_fijos")
            .sql(" where acf_codigo = :acf")
            .bind("acf", acf)
            .open();
        return QString("%1 %2 %3")
            .arg(q.dbl("acf_dep_acumulada"), 0, 'f', 2)
            .arg(q.dbl("acf_valor_libro"), 0, 'f', 2)
            .arg(q.dbl("acf_dep_periodo"), 0, 'f', 2);
    }
    // Period number and date range describe the same month and have to change together; a test
    // that needs another month copies this and replaces the three fields.
    static CriterioGeneracion marzo()
    {
        CriterioGeneracion k;
        k.pfi_ano = 2025;
        k.dpf_codigo = 3;
        k.cdi_codigo = "AF";
        k.desde = QDate(2025, 3, 1);
        k.hasta = QDate(2025, 3, 31);
        return k;
    }
    // Opens a table the way a maintenance screen does, with the master rules applied before it
    // opens. The filter and the default carry the same company, so an appended row belongs to the
    // set being shown. The connection is a parameter so that a test can act as a second
    // workstation, and it must outlive the returned dataset.
    std::unique_ptr<db::TableDataset> tabla(db::Connection& con, const QString& nombre,
                                            const QStringList& clave)
    {
        auto t = std::make_unique<db::TableDataset>(con, nombre, clave);
        t->setFilter("cia_codigo", "01");
        t->setDefault("cia_codigo", "01");
        AplicarReglasMaestro(*t);
        t->open();
        return t;
    }
    // A pending revaluation of the asset, saved through its dataset: its number.
    qint64 reevaluacion(const QString& acf, const QDate& fecha, double voAnterior,
                        double voActual, double vlActual)
    {
        // Salvage value 100, useful life 8 and the 2030 date are fixed, and the approval test
        // looks for the first two in the asset. The code is not set by hand: saving assigns it, so
        // it is read after post(). A refused save leaves through the exception and returns no
        // number.
        auto t = tabla(c(), "activos_fijos_reevaluacion", {"cia_codigo", "afr_codigo"});
        t->append();
        t->setValue("afr_fecha", fecha);
        t->setValue("acf_codigo", acf);
        t->setValue("afr_concepto", "REVALUACION");
        t->setValue("acf_vo_anterior", voAnterior);
        t->setValue("acf_vo_actual", voActual);
        t->setValue("acf_vl_actual", vlActual);
        t->setValue("acf_vs_actual", 100);
        t->setValue("acf_vu_actual", 8);
        t->setValue("acf_fr_actual", QDate(2030, 12, 31));
        t->post();
        return t->integer("afr_codigo");
    }
};
// TEST_P bodies run just for suites that have been instantiated. The derived screen fixture is a
// suite of its own to GoogleTest and therefore has its own line further down.
QUIMBO_EN_MOTORES(ActivosFijos);

TEST_P(ActivosFijos, TheCalculationTakesAssetsInUseStartedByThePeriodsLastDay)
{
    prueba::localidad(c(), "02");
    // Seven assets around the limits of the selection. A1 starts on the last day of March and
    // enters, A2 starts one day later and does not. A3 is retired, A4 belongs to another location,
    // A5 has a blank state and A6 has no book value left. A7 has 1200 - 1196 = 4 left, so its
    // month is 4 and not 10.
    activo({.acf = "A1", .inicio = QDate(2025, 3, 31)});
    activo({.acf = "A2", .inicio = QDate(2025, 4, 1)});
    activo({.acf = "A3", .estado = "R"});
    activo({.acf = "A4", .loc = "02"});
    activo({.acf = "A5", .estado = ""});
    activo({.acf = "A6", .acumulada = 1200});
    activo({.acf = "A7", .acumulada = 1196, .inicio = QDate(2025, 2, 1)});

    // The result is the number of assets calculated, and it has to agree with the rows stored.
    EXPECT_EQ(CalcularDepreciacion(c(), 2025, 3), 2);
    EXPECT_EQ(fila("A1"), "10.00 10.00 1190.00 PN");
    EXPECT_EQ(fila("A7"), "4.00 1200.00 0.00 PN");
    EXPECT_EQ(contar("activos_fijos_depreciacion"), 2);
    // The asset keeps its accumulated depreciation until the entry.
    EXPECT_EQ(saldo("A1"), "0.00 1200.00 10.00");
    EXPECT_EQ(valor("select usr_codigo_crea from activos_fijos_depreciacion where acf_codigo = 'A1'"),
              "ADMIN");

    // Nothing started in January; an unknown period stops before anything.
    EXPECT_EQ(rechazo([&] { CalcularDepreciacion(c(), 2025, 1); }), kSinRegistrosMayor);
    // Two different refusals: January is a known period in which no asset had started, while 14 is
    // not a period at all. The count below shows that neither one disturbs the rows of March.
    EXPECT_EQ(rechazo([&] { CalcularDepreciacion(c(), 2025, 14); }), kPeriodoNoEncontradoActivos);
    EXPECT_EQ(contar("activos_fijos_depreciacion"), 2);
}

TEST_P(ActivosFijos, ASecondCalculationReplacesPendingRowsAndKeepsRowsInAnEntry)
{
    activo({.acf = "A1"});
    activo({.acf = "A2", .original = 2400});
    CalcularDepreciacion(c(), 2025, 3);
    // Turns A2's row into one that belongs to an entry. 99 is an amount the calculation could not
    // reach with these figures, so finding it afterwards proves that the row was left untouched.
    ejecutar("update activos_fijos_depreciacion set acf_dep_periodo = 99, afd_estado = 'A',"
             " afd_entrada_generada = 'S' where acf_codigo = 'A2'");
    // Doubling the rate makes the second run distinguishable from the first: A1 goes from 10 to
    // 1200 * 20 % / 12 = 20.
    ejecutar("update categorias_activos_fijos set caf_porciento = 20");
    CalcularDepreciacion(c(), 2025, 3);
    EXPECT_EQ(fila("A1"), "20.00 20.00 1180.00 PN");
    EXPECT_EQ(fila("A2"), "99.00 20.00 2380.00 AS");
    // The kept row does not stop the asset's own month from being refreshed: 2400 * 20 % / 12 =
    // 40, while its row still says 99. Accumulated depreciation and book value do not move,
    // because no entry was generated through the function.
    EXPECT_EQ(saldo("A2"), "0.00 2400.00 40.00");
    EXPECT_EQ(contar("activos_fijos_depreciacion"), 2);
}

TEST_P(ActivosFijos, TheEntryPairsTheAccountsAndMovesTheMonthIntoTheAssets)
{
    // The months are 10, 20 and 5. A1 and A2 share the accumulated account 1202, A3 uses 1203, and
    // the three share the expense 6102.
    activo({.acf = "A1", .acumulada = 100});
    activo({.acf = "A2", .original = 2400});
    activo({.acf = "A3", .original = 600, .acumuladaCuenta = "1203"});
    CalcularDepreciacion(c(), 2025, 3);

    const ResumenGeneracion r = ResumirLineasContables(c(), OrigenActivosFijos(), marzo());
    // An ASSERT, because the loop below indexes the four lines and would read past the end of a
    // shorter list.
    ASSERT_EQ(r.filas.size(), 4);
    // Lines are grouped by the pair of expense and accumulated account, not by account alone: 10 +
    // 20 = 30 for 6102 against 1202, and 5 for 6102 against 1203. That is why 6102 appears twice
    // instead of once with 35. A debit is followed directly by its credit.
    const QList<std::tuple<QString, double, double>> esperadas = {
        {"6102", 30, 0}, {"1202", 0, 30}, {"6102", 5, 0}, {"1203", 0, 5}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r.filas[i].cat_codigo, std::get<0>(esperadas[i])) << i;
        EXPECT_DOUBLE_EQ(r.filas[i].debito, std::get<1>(esperadas[i])) << i;
        EXPECT_DOUBLE_EQ(r.filas[i].credito, std::get<2>(esperadas[i])) << i;
    }

    // The summary is passed in and not searched again, so the entry covers what the user was
    // shown. The returned number is the one the entry takes within journal "AF".
    const qint64 n = GenerarEntradaContable(c(), OrigenActivosFijos(), marzo(), r);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(valor("select dig_concepto from diario_general where cdi_codigo = 'AF'"),
              "GENERADO DESDE El MODULO DE ACTIVOS FIJOS");
    EXPECT_DOUBLE_EQ(numero("select dig_total_debito from diario_general where cdi_codigo = 'AF'"), 35);
    EXPECT_DOUBLE_EQ(numero("select dig_total_credito from diario_general where cdi_codigo = 'AF'"), 35);
    EXPECT_EQ(contar("diario_general_detalle", "cdi_codigo = 'AF' and dig_codigo = 1"), 4);
    // Item 4 is the fourth line of the summary, so the detail keeps the order in which the lines
    // were shown.
    EXPECT_DOUBLE_EQ(numero("select dgd_credito from diario_general_detalle"
                            " where cdi_codigo = 'AF' and dgd_item = 4 and cat_codigo = '1203'"),
                     5);
    EXPECT_EQ(contar("activos_fijos_depreciacion", "afd_estado = 'A' and afd_entrada_generada = 'S'"), 3);
    // This is where the month reaches the asset: A1 had 100 accumulated and goes to 110, leaving
    // 1200 - 110 = 1090. The calculation alone had left both figures as they were.
    EXPECT_EQ(saldo("A1"), "110.00 1090.00 10.00");
    EXPECT_EQ(saldo("A2"), "20.00 2380.00 20.00");
    EXPECT_EQ(saldo("A3"), "5.00 595.00 5.00");
    db::Query q(c());
    q.sql("select acf_fecha_ultima_dep from activos_fijos where acf_codigo = 'A1'").open();
    // The date of last depreciation is the end of the period and not the day on which the entry is
    // generated.
    EXPECT_EQ(q.date("acf_fecha_ultima_dep"), QDate(2025, 3, 31));
    // Nothing is left to enter.
    EXPECT_EQ(rechazo([&] { ResumirLineasContables(c(), OrigenActivosFijos(), marzo()); }),
              kSinRegistrosMayor);
}

TEST_P(ActivosFijos, OnlyTheRowsShownAreEnteredAndAFailedEntryGivesItsNumberBack)
{
    activo({.acf = "A1"});
    CalcularDepreciacion(c(), 2025, 3);
    // Taken while A1 is the one asset calculated. The same summary is used for both attempts
    // below, so it must not pick up what is calculated later.
    const ResumenGeneracion buscado = ResumirLineasContables(c(), OrigenActivosFijos(), marzo());
    // Another asset computed after the search.
    activo({.acf = "A2", .original = 2400});
    // This run also replaces A1's pending row, with the same 10.00, and the earlier summary still
    // has to match it.
    CalcularDepreciacion(c(), 2025, 3);

    // A line already stored under the number the entry draws makes it fail after the draw.
    prueba::insertarFila(c(), "diario_general_detalle",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"cdi_codigo", "AF"},
                          {"dig_codigo", 1}, {"dgd_item", 1}, {"pfi_ano", 2025},
                          {"dpf_codigo", 3}, {"cat_codigo", "1101"}, {"dgd_debito", 0},
                          {"dgd_credito", 0}, {"dgd_estado", "P"}});
    // Which error the database gives depends on the engine, so the test asks just for a refusal
    // with some text.
    EXPECT_NE(rechazo([&] { GenerarEntradaContable(c(), OrigenActivosFijos(), marzo(), buscado); }),
              QString());
    // Number, entry lines, row states and asset balances have to be undone together. If the drawn
    // number stayed taken, the journal would have a gap; if A1 had been marked, its month could
    // not be entered again.
    EXPECT_EQ(contar("codigos_diario_localidad", "cdi_codigo = 'AF' and cdl_secuencia > 0"), 0);
    EXPECT_EQ(fila("A1"), "10.00 10.00 1190.00 PN");
    EXPECT_EQ(saldo("A1"), "0.00 1200.00 10.00");
    // Clears the obstacle, so that the retry can draw number 1 again and store its lines.
    ejecutar("delete from diario_general_detalle where cdi_codigo = 'AF'");

    GenerarEntradaContable(c(), OrigenActivosFijos(), marzo(), buscado);
    EXPECT_EQ(fila("A1"), "10.00 10.00 1190.00 AS");
    // A2 was calculated before this entry but after the search, so it stays pending with its
    // balance unchanged, and the two detail lines are A1's debit and credit.
    EXPECT_EQ(fila("A2"), "20.00 20.00 2380.00 PN");
    EXPECT_EQ(saldo("A1"), "10.00 1190.00 10.00");
    EXPECT_EQ(saldo("A2"), "0.00 2400.00 20.00");
    EXPECT_EQ(contar("diario_general_detalle", "cdi_codigo = 'AF'"), 2);
}

// An asset of 1,000.00 at 10 % (8.33 a month) with 987.50 accumulated has 12.50 left: two
// months computed before either entry share it, in whatever order they are computed.
TEST_P(ActivosFijos, TwoPendingMonthsNeverPassTheBookValue)
{
    // Each case below gets a location of its own, so its calculations do not take in the asset of
    // the other one.
    prueba::localidad(c(), "02");
    // Searches and enters one month. The last day comes from going a month forward and a day back:
    // 1 March, 1 April, 31 March; for April it gives the 30th without a table of month lengths.
    const auto entrada = [&](int mes) {
        CriterioGeneracion k = marzo();
        k.dpf_codigo = mes;
        k.desde = QDate(2025, mes, 1);
        k.hasta = k.desde.addMonths(1).addDays(-1);
        GenerarEntradaContable(c(), OrigenActivosFijos(), k,
                               ResumirLineasContables(c(), OrigenActivosFijos(), k));
    };
    // The expected texts end in a blank because the state is appended later: "PN" before the
    // entries and "AS" after them. The figures in front must be the same both times.
    struct Caso {
        QString loc, acf;
        QList<int> calculos;
        QString marzo, abril;
    };
    // March first: it takes 8.33 and reaches 995.83, and April gets the remaining 4.17. April
    // first: it takes 8.33, leaving 4.17 for March, whose row shows 987.50 + 4.17 = 991.67 and a
    // book value of 8.33, since April's share comes later in time. Either way the two months add
    // up to 12.50. Without counting the other pending month, both would take 8.33 and pass the
    // original value by 4.16.
    const QList<Caso> casos = {
        {"01", "A1", {3, 4}, "8.33 995.83 4.17 ", "4.17 1000.00 0.00 "},
        {"02", "A2", {4, 3}, "4.17 991.67 8.33 ", "8.33 995.83 4.17 "},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.acf.toStdString());
        // The working location is a global that the calculation reads, so it has to be set before
        // the asset's months are calculated.
        gs_loc_codigo = k.loc;
        activo({.acf = k.acf, .original = 1000, .acumulada = 987.50, .loc = k.loc});
        for (int mes : k.calculos) CalcularDepreciacion(c(), 2025, mes);
        EXPECT_EQ(fila(k.acf, 3), k.marzo + "PN");
        EXPECT_EQ(fila(k.acf, 4), k.abril + "PN");
        entrada(3);
        entrada(4);
        EXPECT_EQ(fila(k.acf, 3), k.marzo + "AS");
        EXPECT_EQ(fila(k.acf, 4), k.abril + "AS");
        // Compares accumulated and book value and leaves the month out: 987.50 + 8.33 + 4.17 =
        // 1000.00, whichever month was calculated first.
        EXPECT_TRUE(saldo(k.acf).startsWith("1000.00 0.00 ")) << saldo(k.acf).toStdString();
    }
}

// A revaluation approved after the calculation left less than the month: the entry is refused
// with nothing written, and the month calculated again takes what is left.
TEST_P(ActivosFijos, AnEntryAboveTheBookValueIsRefused)
{
    activo({.acf = "A1", .original = 1000, .acumulada = 987.50});
    CalcularDepreciacion(c(), 2025, 3);
    // Goes through the entry screen because the case needs time to pass between search and
    // generation. The exit handler is called by hand, since setting the text of a field moves no
    // focus.
    TFAcfProEntradaDiario p;
    p.editPFI_ANO->setText("2025");
    p.editPER_NUMERO->setText("3");
    p.editCDI_CODIGO->setText("AF");
    p.editPER_NUMEROExit();
    // The search and the save must succeed before the revaluation; otherwise the refusal expected
    // below could come from an incomplete screen.
    ASSERT_TRUE(ui::guarded([&] { p.buscar(); }));
    ASSERT_TRUE(ui::guarded([&] { p.btnGrabarClick(); }));
    // Approving an original value of 1000 with a book value of 5 sets the accumulated depreciation
    // to 995. The pending month is still 8.33, more than the 5 that can be depreciated.
    AprobarReevaluacion(c(), reevaluacion("A1", QDate(2025, 3, 20), 1000, 1000, 5));
    ASSERT_EQ(saldo("A1"), "995.00 5.00 8.33");

    (*mensajes)->setFallback(true);
    EXPECT_FALSE(ui::guarded([&] { p.btnGenerarClick(); }));
    const QString mensaje =
        "La depreciación del activo 'A1' excede su valor en libros. Calcule el período de nuevo.";
    EXPECT_EQ((*mensajes)->last(), mensaje);
    // Header, detail and journal number are checked separately, because a refusal halfway through
    // could leave one of them behind. The pending row also keeps its old figures, so calculating
    // again is what corrects it.
    EXPECT_EQ(contar("diario_general"), 0);
    EXPECT_EQ(contar("diario_general_detalle"), 0);
    EXPECT_EQ(contar("codigos_diario_localidad", "cdi_codigo = 'AF' and cdl_secuencia > 0"), 0);
    EXPECT_EQ(fila("A1"), "8.33 995.83 4.17 PN");
    EXPECT_EQ(saldo("A1"), "995.00 5.00 8.33");

    // The second calculation replaces the pending 8.33 by the 5 that is left, and its entry brings
    // the asset to exactly 1000 accumulated and 0 of book value.
    CalcularDepreciacion(c(), 2025, 3);
    GenerarEntradaContable(c(), OrigenActivosFijos(), marzo(),
                           ResumirLineasContables(c(), OrigenActivosFijos(), marzo()));
    EXPECT_EQ(saldo("A1"), "1000.00 0.00 5.00");
}

TEST_P(ActivosFijos, NewAssetsSavedOnTwoConnectionsTakeTwoCodesAndKeepTheirBookValue)
{
    // A second connection to the same database stands for another workstation.
    db::Connection otra("otra_estacion");
    otra.open(c().params());
    auto a = tabla(c(), "activos_fijos", {"cia_codigo", "acf_codigo"});
    auto b = tabla(otra, "activos_fijos", {"cia_codigo", "acf_codigo"});
    // Both rows are appended before either is saved, so both start from the same proposed code.
    // Just the save can decide who gets it.
    a->append();
    b->append();
    EXPECT_EQ(a->str("acf_codigo"), "1");  // the preview
    a->setValue("caf_codigo", "C10");
    b->setValue("caf_codigo", "C10");
    a->setValue("acf_descripcion", "A");
    a->setValue("acf_valor_original", 1000);
    a->setValue("acf_dep_acumulada", 250);
    b->setValue("acf_descripcion", "B");
    // b is saved first and keeps "1"; a, which had been showing "1", has to move to "2" on saving
    // instead of failing on a duplicate key.
    ASSERT_EQ(rechazo([&] { b->post(); }), QString());
    ASSERT_EQ(rechazo([&] { a->post(); }), QString());
    EXPECT_EQ(b->str("acf_codigo"), "1");
    EXPECT_EQ(a->str("acf_codigo"), "2");
    // The book value was not set by the test: saving works it out as 1000 - 250 = 750, and again
    // as 1000 - 300 = 700 after the edit below.
    EXPECT_EQ(saldo("2"), "250.00 750.00 0.00");

    a->edit();
    a->setValue("acf_dep_acumulada", 300);
    a->post();
    EXPECT_EQ(saldo("2"), "300.00 700.00 0.00");

    // A category or account an asset names stays.
    auto cat = tabla(c(), "categorias_activos_fijos", {"cia_codigo", "caf_codigo"});
    // The assets saved above were given no expense account, so this creates the reference that the
    // second refusal needs.
    ejecutar("update activos_fijos set caf_codigo = 'C10', cat_gasto_dep = '6102'");
    cat->refresh();
    EXPECT_EQ(rechazo([&] { cat->remove(); }), kCodigoEnUso);
    auto cuentas = tabla(c(), "catalogo_cuentas", {"cia_codigo", "cat_codigo"});
    // remove() acts on the current row, so the cursor is first placed on 6102, the account the
    // assets now name.
    for (int i = 0; i < cuentas->count(); ++i)
        if (cuentas->valueAt(i, "cat_codigo").toString() == "6102") cuentas->moveTo(i);
    EXPECT_EQ(rechazo([&] { cuentas->remove(); }), kCodigoEnUso);
}

// Saved without choosing a state or typing a useful life, an asset stores what the screen
// shows: in use, with its category's useful life, and the depreciation takes it.
TEST_P(ActivosFijos, AnAssetSavedWithoutStateOrLifeIsInUseWithItsCategorysLife)
{
    auto a = tabla(c(), "activos_fijos", {"cia_codigo", "acf_codigo"});
    a->append();
    a->setValue("acf_descripcion", "CAMIONETA");
    a->setValue("caf_codigo", "C10");
    a->setValue("loc_codigo", "01");
    a->setValue("acf_fecha_inicio_dep", QDate(2025, 3, 1));
    a->setValue("acf_valor_original", 1000.10);
    // The state is cleared explicitly, so the "in use" found afterwards has to come from saving
    // and not from a value set when the row was appended.
    a->setValue("acf_estado", QVariant());
    ASSERT_EQ(rechazo([&] { a->post(); }), QString());
    EXPECT_EQ(valor("select acf_estado from activos_fijos where acf_codigo = '1'"), kActivoEnUso);
    EXPECT_EQ(valor("select acf_vida_util from activos_fijos where acf_codigo = '1'"), "10");
    // Ties the stored values to their purpose: with a null state the calculation would select
    // nothing and refuse instead of returning 1.
    EXPECT_EQ(CalcularDepreciacion(c(), 2025, 3), 1);

    // A life of its own stays.
    a->edit();
    // The category's life fills an empty field and does not overwrite a typed one: 4 stays
    // although C10 says 10.
    a->setValue("acf_vida_util", 4);
    a->post();
    EXPECT_EQ(valor("select acf_vida_util from activos_fijos where acf_codigo = '1'"), "4");
}

// An asset takes its rate and life from its category: without one, or with one that does not
// exist, it is not saved, and nothing is written.
TEST_P(ActivosFijos, AnAssetIsNotSavedWithoutAnExistingCategory)
{
    struct Caso {
        const char* nombre;
        // A QVariant, so that a null category and one made of blanks can both be tried; they must
        // be refused with the same text.
        QVariant categoria;
        QString mensaje;
    };
    const Caso casos[] = {
        {"no category", QVariant(), "Debe especificar la Categoria del activo: de ella salen el "
                                    "porciento a depreciar y la vida útil."},
        {"blank category", QString("  "), "Debe especificar la Categoria del activo: de ella "
                                          "salen el porciento a depreciar y la vida útil."},
        {"unknown category", QString("ZZ"), "Categoria no encontrada."},
        {"the category of another company", QString("C20"), "Categoria no encontrada."},
    };
    // C20 exists, but for company "02". A lookup by code alone would find it and accept the asset.
    prueba::insertarFila(c(), "categorias_activos_fijos",
                         {{"cia_codigo", "02"}, {"caf_codigo", "C20"},
                          {"caf_descripcion", "OTRA"}, {"caf_porciento", 20},
                          {"caf_valor_depreciar", 0}, {"caf_vida_util", 5}});
    auto a = tabla(c(), "activos_fijos", {"cia_codigo", "acf_codigo"});
    for (const Caso& k : casos) {
        a->append();
        a->setValue("acf_descripcion", "ESTANTERIA");
        a->setValue("caf_codigo", k.categoria);
        a->setValue("acf_valor_original", 1850000);
        EXPECT_EQ(rechazo([&] { a->post(); }), k.mensaje) << k.nombre;
        // Drops the refused row, which is still being edited, so that the next case starts from a
        // new one.
        a->cancel();
        EXPECT_EQ(contar("activos_fijos"), 0) << k.nombre;
        // The refusal must come before the asset code is drawn: the sequence stays at 0, so a
        // failed save uses up no number. coalesce covers the case where the sequence has no row
        // yet.
        EXPECT_EQ(valor("select coalesce(max(sec_ultimo), 0) from secuencias"
                        " where sec_codigo = 'ACF'"),
                  "0")
            << k.nombre;
    }
    // An asset already stored loses its category on the screen: refused the same way.
    activo({.acf = "A1"});
    // A1 was inserted behind the dataset's back, so it has to be reloaded before it can be edited.
    a->refresh();
    a->edit();
    a->setValue("caf_codigo", QString());
    EXPECT_EQ(rechazo([&] { a->post(); }), casos[0].mensaje);
    EXPECT_EQ(valor("select caf_codigo from activos_fijos where acf_codigo = 'A1'"), "C10");
}

// The depreciation names each asset in use it leaves out, and why; those not meant to be
// depreciated (retired, "No Depreciar", another location, not started, fully depreciated) are
// not named.
TEST_P(ActivosFijos, TheDepreciationNamesTheAssetsItLeavesOut)
{
    // A category that exists but has nothing to depreciate by, needed for A4.
    categoria("C0", 0, 0);
    activo({.acf = "A1"});
    activo({.acf = "A2"});
    activo({.acf = "A3"});
    activo({.acf = "A4"});
    activo({.acf = "A5"});
    activo({.acf = "A6"});
    activo({.acf = "R1", .estado = "R"});
    activo({.acf = "N1", .estado = "N"});
    activo({.acf = "L2", .loc = "02"});
    activo({.acf = "F1", .inicio = QDate(2025, 4, 1)});
    activo({.acf = "D1", .acumulada = 1200});
    // The defects are written with SQL because the helper gives each asset a category, a state and
    // a start date. A2 to A6 get one defect each, so that each reason in the text below is tested
    // alone; A1 stays complete.
    ejecutar("update activos_fijos set caf_codigo = null where acf_codigo = 'A2'");
    ejecutar("update activos_fijos set caf_codigo = 'ZZ' where acf_codigo = 'A3'");
    ejecutar("update activos_fijos set caf_codigo = 'C0' where acf_codigo = 'A4'");
    ejecutar("update activos_fijos set acf_fecha_inicio_dep = null where acf_codigo = 'A5'");
    ejecutar("update activos_fijos set acf_estado = null where acf_codigo = 'A6'");
    ejecutar("update activos_fijos set caf_codigo = null, acf_estado = 'R' where acf_codigo = 'R1'");
    // R1, L2 and F1 lack a category as well, yet they must stay out of the list: being retired, in
    // another location or not yet started is decided before the defects are looked at.
    ejecutar("update activos_fijos set caf_codigo = null where acf_codigo in ('L2', 'F1')");

    EXPECT_EQ(TextoActivosOmitidos(ActivosOmitidosDepreciacion(c(), 2025, 3)),
              "Activos no depreciados en este periodo:\n"
              "A2 - ACTIVO A2: no tiene Categoria.\n"
              "A3 - ACTIVO A3: su Categoria 'ZZ' no existe.\n"
              "A4 - ACTIVO A4: su Categoria 'C0' no tiene porciento ni valor a depreciar.\n"
              "A5 - ACTIVO A5: no tiene Fecha Inicio Depreciacion.\n"
              "A6 - ACTIVO A6: no tiene Estado (\"Uso\" para depreciarlo).");
    // Run after the list has been read: the list and the calculation must agree, so of the assets
    // in use here A1 alone gets a row.
    CalcularDepreciacion(c(), 2025, 3);
    // What was left out is what has no row.
    EXPECT_EQ(valor("select count(*) from activos_fijos_depreciacion"), "1");
    EXPECT_EQ(fila("A1"), "10.00 10.00 1190.00 PN");

    // Nothing left out: nothing to say.
    ejecutar("delete from activos_fijos where acf_codigo <> 'A1'");
    // An empty text, without the heading, is what lets a caller decide to show nothing.
    EXPECT_EQ(TextoActivosOmitidos(ActivosOmitidosDepreciacion(c(), 2025, 3)), QString());
}

TEST_P(ActivosFijos, AnApprovedRevaluationIsAppliedOnceAndItsBookValueKept)
{
    // A1 starts with 1200 - 200 = 1000 of book value. A9 is retired, to show that a revaluation of
    // an asset not in use is stopped when it is saved, before there is anything to approve.
    activo({.acf = "A1", .acumulada = 200});
    activo({.acf = "A9", .estado = "R"});
    const qint64 n = reevaluacion("A1", QDate(2025, 6, 1), 1200, 3000, 2500);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(valor("select afr_estado from activos_fijos_reevaluacion"), "P");
    EXPECT_EQ(rechazo([&] { reevaluacion("A9", QDate(2025, 6, 1), 1200, 1300, 1100); }),
              kActivoNoEnUso);
    EXPECT_EQ(contar("activos_fijos_reevaluacion"), 1);

    AprobarReevaluacion(c(), n);
    // The accumulated depreciation is derived from the new values: 3000 - 2500 = 500. The earlier
    // 200 is replaced, not added to.
    EXPECT_EQ(saldo("A1"), "500.00 2500.00 0.00");
    EXPECT_DOUBLE_EQ(numero("select acf_valor_original from activos_fijos where acf_codigo = 'A1'"), 3000);
    EXPECT_DOUBLE_EQ(numero("select acf_valor_salvamento from activos_fijos where acf_codigo = 'A1'"), 100);
    EXPECT_EQ(valor("select acf_vida_util from activos_fijos where acf_codigo = 'A1'"), "8");
    EXPECT_EQ(valor("select afr_estado from activos_fijos_reevaluacion"), "A");

    // Saving the asset afterwards keeps the revalued book value.
    auto t = tabla(c(), "activos_fijos", {"cia_codigo", "acf_codigo"});
    // Saving an asset works out its book value again. The approval left figures that agree, 3000 -
    // 500 = 2500, so a change of description alone does not alter it.
    t->edit();
    t->setValue("acf_descripcion", "CAMBIADO");
    t->post();
    EXPECT_EQ(saldo("A1"), "500.00 2500.00 0.00");

    // Another workstation approving or rejecting it again changes nothing.
    ejecutar("update activos_fijos set acf_valor_original = 3100 where acf_codigo = 'A1'");
    db::Connection otra("otra_estacion");
    otra.open(c().params());
    // Whether a revaluation is still pending is decided by the stored state, not by what a screen
    // had loaded, so the second workstation is refused for approval and for rejection alike.
    EXPECT_EQ(rechazo([&] { AprobarReevaluacion(otra, n); }), kErrorReevaluacion);
    EXPECT_EQ(rechazo([&] { RechazarReevaluacion(otra, n); }), kErrorReevaluacion);
    // The original value was moved to 3100 beforehand to make a repeat visible: applying the
    // revaluation again would have put 3000 back.
    EXPECT_DOUBLE_EQ(numero("select acf_valor_original from activos_fijos where acf_codigo = 'A1'"), 3100);
    EXPECT_EQ(valor("select afr_estado from activos_fijos_reevaluacion"), "A");

    // A rejected one leaves the asset; none is ever deleted.
    const qint64 m = reevaluacion("A1", QDate(2025, 7, 1), 3100, 9000, 9000);
    RechazarReevaluacion(c(), m);
    EXPECT_EQ(valor("select afr_estado from activos_fijos_reevaluacion where afr_codigo = 2"), "R");
    EXPECT_DOUBLE_EQ(numero("select acf_valor_original from activos_fijos where acf_codigo = 'A1'"), 3100);
    auto r = tabla(c(), "activos_fijos_reevaluacion", {"cia_codigo", "afr_codigo"});
    // Deletion is refused by the rules of the dataset itself, so a screen built on it cannot
    // remove a revaluation either.
    EXPECT_EQ(rechazo([&] { r->remove(); }), kNoBorrarReevaluacion);
}

TEST_P(ActivosFijos, TheRegisterShowsTheOriginalValueAsOfItsStart)
{
    // A1 carries 5000 today and has two revaluations, from 1200 to 3000 on 1 June and from 3000 to
    // 5000 on 1 September. A2 has none, so its own 500 is expected for each date.
    activo({.acf = "A1", .original = 5000});
    activo({.acf = "A2", .original = 500});
    prueba::insertarFila(c(), "activos_fijos_reevaluacion",
                         {{"cia_codigo", "01"}, {"afr_codigo", 1}, {"afr_fecha", QDate(2025, 6, 1)},
                          {"acf_codigo", "A1"}, {"acf_vo_anterior", 1200}, {"acf_vo_actual", 3000},
                          {"afr_estado", "A"}});
    prueba::insertarFila(c(), "activos_fijos_reevaluacion",
                         {{"cia_codigo", "01"}, {"afr_codigo", 2}, {"afr_fecha", QDate(2025, 9, 1)},
                          {"acf_codigo", "A1"}, {"acf_vo_anterior", 3000}, {"acf_vo_actual", 5000},
                          {"afr_estado", "P"}});
    struct Caso {
        QDate desde, hasta;
        QDateTime ahora;
        double a1;
    };
    // The dates also bound the acquisition (15/12/2024 for both assets).
    const QDateTime hoy(QDate(2025, 12, 31), QTime(10, 0));
    // The reference date is desde or hasta when one is given, and otherwise ahora. Up to and
    // including 1 June the value is 1200, so a revaluation does not count yet on its own day. On 1
    // August it is 3000, and on 1 October 5000, the value the asset carries. The last two cases
    // differ just in ahora. Passing the clock in keeps the results independent of the day the test
    // runs.
    const Caso casos[] = {
        {QDate(2024, 12, 1), {}, hoy, 1200},
        {{}, QDate(2025, 6, 1), hoy, 1200},
        {{}, QDate(2025, 8, 1), hoy, 3000},
        {{}, QDate(2025, 10, 1), hoy, 5000},
        {{}, {}, hoy, 5000},
        {{}, {}, QDateTime(QDate(2025, 5, 1), QTime(0, 0)), 1200},
    };
    for (const Caso& k : casos) {
        FiltroRegistroActivos f;
        f.desde = k.desde;
        f.hasta = k.hasta;
        const report::Data filas = RegistroActivos(c(), f, k.ahora);
        // Both assets must pass the acquisition filter before rows 0 and 1 can be read.
        ASSERT_EQ(filas.rowCount(), 2);
        EXPECT_DOUBLE_EQ(filas.value(0, "acf_vo_reporte").toDouble(), k.a1) << qPrintable(k.desde.toString()) << qPrintable(k.hasta.toString());
        EXPECT_DOUBLE_EQ(filas.value(1, "acf_vo_reporte").toDouble(), 500);
    }
    // The value as of the date lives in the report's data alone; printing a register must not
    // write to the assets.
    EXPECT_EQ(valor("select count(*) from activos_fijos where acf_vo_reporte is not null"), "0");
}

// ---------------------------------------------------------------- screens

class PantallasActivos : public ActivosFijos {
  protected:
    void SetUp() override
    {
        ActivosFijos::SetUp();
        // CrearVentana finds a screen by its class name, so the names have to be registered before
        // a test asks for one.
        registrarVentanas();
    }
    // Opens a screen by name, lets the caller fill it in, prints and returns the texts of the
    // report. An empty list means that printing was refused and produced no report, with the
    // reason left in the message recorder. The single text "sin pantalla" means that the name did
    // not give a screen of type T.
    template <class T>
    QStringList imprimir(const QString& clase, const std::function<void(T&)>& antes)
    {
        // QPointer becomes null if the window is destroyed along the way, and deleting a null
        // pointer does nothing.
        QPointer<ui::ChildWindow> w = CrearVentana(clase);
        auto* p = qobject_cast<T*>(w.data());
        if (!p) return {"sin pantalla"};
        // Replaces the step that would show the report, so that printing does not open a preview.
        p->presentar = [](report::Report&) {};
        antes(*p);
        ui::guarded([p] { p->btnImprimirClick(); });
        QStringList t;
        // The texts are copied out before the window is deleted, because the report is reached
        // through it.
        if (p->ppReporte()) t = p->ppReporte()->generate().texts(0);
        delete w.data();
        return t;
    }
    // G1 has the sub-group S1 and G2 has none. The difference is needed: reports by sub-group must
    // leave G2 out, and S1 must not be accepted under G2.
    void grupos()
    {
        prueba::insertarFila(c(), "activos_fijos_grupos",
                             {{"cia_codigo", "01"}, {"afg_codigo", "G1"},
                              {"afg_descripcion", "EDIFICIOS"}, {"afg_estado", "A"}});
        prueba::insertarFila(c(), "activos_fijos_grupos",
                             {{"cia_codigo", "01"}, {"afg_codigo", "G2"},
                              {"afg_descripcion", "VEHICULOS"}, {"afg_estado", "A"}});
        prueba::insertarFila(c(), "activos_fijos_subgrupos",
                             {{"cia_codigo", "01"}, {"afg_codigo", "G1"}, {"afs_codigo", "S1"},
                              {"afs_descripcion", "OFICINAS"}});
    }
};
QUIMBO_EN_MOTORES(PantallasActivos);

TEST_P(PantallasActivos, EveryScreenOpensByItsName)
{
    for (const char* clase :
         {"TFDefGruposSubGrupos", "TFDefCategorias", "TFDefActivosFijos",
          "TFProCalculoDepreciacion", "TFProReevaluacionActivos", "TFAcfProEntradaDiario",
          "TFRepDepreciacionAcumulada", "TFRepActivosFijos", "TFRepGrupos"}) {
        // The name is attached to the check, so a failure says which screen could not be created.
        QPointer<ui::ChildWindow> w = CrearVentana(clase);
        EXPECT_NE(w.data(), nullptr) << clase;
        delete w.data();
    }
}

TEST_P(PantallasActivos, TheDepreciationReportPrintsEachGrouping)
{
    grupos();
    // The months are 10 in G1, 20 in G2 and 5 without a group.
    activo({.acf = "A1", .afg = "G1"});
    activo({.acf = "A2", .original = 2400, .afg = "G2"});
    activo({.acf = "A3", .original = 600});
    CalcularDepreciacion(c(), 2025, 3);
    struct Caso {
        int agrupado;
        QStringList presentes;
        QStringList ausentes;
    };
    // Flat, the three assets are listed and add up to 35.00. By group the total is 30.00, because
    // A3 has no group and drops out. By account the total is 35.00 again, since the three share
    // account 1201. The absent texts make sure that one grouping does not print the parts of
    // another.
    const Caso casos[] = {
        {0, {"ACTIVO A3", "Cantidad Total Activos Fijos:", "3", "35.00"}, {"Activos Fijos por Grupo:"}},
        {1, {"EDIFICIOS", "VEHICULOS", "Activos Fijos por Grupo:", "20.00", "30.00"}, {"ACTIVO A3"}},
        {2, {"CTA 1201", "Activos Fijos por Cuenta:", "35.00"}, {"Activos Fijos por Grupo:"}},
    };
    for (const Caso& k : casos) {
        const QStringList t = imprimir<TFRepDepreciacionAcumulada>(
            "TFRepDepreciacionAcumulada", [&](TFRepDepreciacionAcumulada& p) {
                p.editpfi_ano->setText("2025");
                p.editdpf_codigo->setText("3");
                p.setOpcion("rgAgrupado", k.agrupado);
            });
        EXPECT_TRUE(t.contains("Reporte de Depreciación Acumulada de Activos Fijos")) << k.agrupado;
        for (const QString& s : k.presentes) EXPECT_TRUE(t.contains(s)) << k.agrupado << " " << qPrintable(s);
        for (const QString& s : k.ausentes) EXPECT_FALSE(t.contains(s)) << k.agrupado << " " << qPrintable(s);
    }
    // A period without a calculation, and a blank year.
    EXPECT_EQ(imprimir<TFRepDepreciacionAcumulada>("TFRepDepreciacionAcumulada",
                                                  [](TFRepDepreciacionAcumulada& p) {
                                                      p.editpfi_ano->setText("2025");
                                                      p.editdpf_codigo->setText("4");
                                                  }),
              QStringList());
    // April has no depreciation rows, so the screen refuses with the usual message instead of
    // printing an empty report.
    EXPECT_EQ((*mensajes)->last(), kSinRegistrosMayor);
    imprimir<TFRepDepreciacionAcumulada>("TFRepDepreciacionAcumulada",
                                         [](TFRepDepreciacionAcumulada& p) {
                                             p.editdpf_codigo->setText("3");
                                         });
    EXPECT_EQ((*mensajes)->last(), "Debe especificar un año.");
}

// Each grouping prints what it printed when the depreciation rows were read with every column:
// the texts of its pages, hashed, pinned from that.
TEST_P(PantallasActivos, TheDepreciationReportPrintsAsBefore)
{
    grupos();
    activo({.acf = "A1", .afg = "G1"});
    activo({.acf = "A2", .original = 2400, .afg = "G2"});
    // 1000.10 gives a month of 8.334, so the pinned output includes an amount that had to be
    // rounded.
    activo({.acf = "A3", .original = 1000.10});
    CalcularDepreciacion(c(), 2025, 3);
    // Indexed by the value of rgAgrupado. A change in the printed texts changes the hash, which
    // cannot say where; the check therefore prints the text itself when it fails.
    const char* esperadas[] = {"570ba974acbe6b14", "e26ff7d09dc05769", "89d401becdfaa3df"};
    for (int agrupado = 0; agrupado < 3; ++agrupado) {
        TFRepDepreciacionAcumulada p;
        std::string huella;
        QString texto;
        // Called from inside the print click with the finished report. It stores the hash and the
        // text in the locals of this round, which are compared after the click returns.
        p.presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
        p.editpfi_ano->setText("2025");
        p.editdpf_codigo->setText("3");
        p.setOpcion("rgAgrupado", agrupado);
        ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); })) << agrupado;
        EXPECT_EQ(huella, esperadas[agrupado]) << agrupado << ": " << texto.toStdString();
    }
}

// The register, flat, by group and by sub-group, and the groups report, flat and with the
// sub-groups, print what they printed when their rows were read whole; the texts of their pages,
// hashed, pinned from that.
TEST_P(PantallasActivos, TheRegisterAndGroupReportsPrintAsBefore)
{
    grupos();
    activo({.acf = "A1", .afg = "G1"});
    activo({.acf = "A2", .original = 2400});
    activo({.acf = "A3", .original = 1000.10, .afg = "G1"});
    // The helper has no field for the sub-group, so it is set here. A2 stays without a group and
    // tells the flat register from the grouped ones.
    ejecutar("update activos_fijos set afs_codigo = 'S1' where acf_codigo in ('A1', 'A3')");
    prueba::insertarFila(c(), "activos_fijos_reevaluacion",
                         {{"cia_codigo", "01"}, {"afr_codigo", 1}, {"afr_fecha", QDate(2025, 6, 1)},
                          {"acf_codigo", "A1"}, {"acf_vo_anterior", 950.25}, {"acf_vo_actual", 1200},
                          {"afr_estado", "A"}});
    const char* registro[] = {"8a76790caa792f87", "eb32927222121904", "1a7b4261570b171a"};
    for (int agrupado = 0; agrupado < 3; ++agrupado) {
        TFRepActivosFijos p;
        std::string huella;
        QString texto;
        p.presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
        // One day before the revaluation of 1 June, so A1 has to be printed with its earlier value
        // of 950.25 and not with 1200.
        p.hfecha->setText("31/05/2025");
        // The three rounds are flat, by group, and by group and sub-group. The group box is set
        // first, since sub-groups require it.
        p.cbIncluirGrupo->setChecked(agrupado > 0);
        p.cbIncluirSubGrupo->setChecked(agrupado > 1);
        ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); })) << agrupado;
        EXPECT_EQ(huella, registro[agrupado]) << agrupado << ": " << texto.toStdString();
    }
    for (const auto& [subgrupos, esperada] : {std::pair{false, "78ed831db9482291"}, std::pair{true, "51e633e1c652a066"}}) {
        TFRepGrupos p;
        std::string huella;
        QString texto;
        p.presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
        p.cbIncluirSubGrupo->setChecked(subgrupos);
        ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); })) << subgrupos;
        EXPECT_EQ(huella, esperada) << subgrupos << ": " << texto.toStdString();
    }
}

TEST_P(PantallasActivos, TheRegisterAndGroupReportsPrint)
{
    grupos();
    activo({.acf = "A1", .afg = "G1"});
    activo({.acf = "A2", .original = 2400});
    ejecutar("update activos_fijos set afs_codigo = 'S1' where acf_codigo = 'A1'");
    // Nothing is filled in: without filters both assets are printed and the total is 1200 + 2400 =
    // 3,600.00.
    QStringList t = imprimir<TFRepActivosFijos>("TFRepActivosFijos", [](TFRepActivosFijos&) {});
    EXPECT_TRUE(t.contains("Reporte de Activos Fijos"));
    EXPECT_TRUE(t.contains("ACTIVO A2"));
    EXPECT_TRUE(t.contains("3,600.00"));
    EXPECT_TRUE(t.contains("Cantidad Total Activos Fijos:"));
    t = imprimir<TFRepActivosFijos>("TFRepActivosFijos", [](TFRepActivosFijos& p) {
        p.cbIncluirSubGrupo->setChecked(true);
        // Groups cannot be cleared while sub-groups are asked for.
        p.cbIncluirGrupo->setChecked(false);
        // Checked before printing, while the screen is still open: the box has put itself back, so
        // the report below is grouped although the test tried to clear it.
        EXPECT_TRUE(p.cbIncluirGrupo->isChecked());
    });
    EXPECT_TRUE(t.contains("EDIFICIOS"));
    EXPECT_TRUE(t.contains("OFICINAS"));
    EXPECT_FALSE(t.contains("ACTIVO A2"));  // no group

    t = imprimir<TFRepGrupos>("TFRepGrupos", [](TFRepGrupos&) {});
    EXPECT_TRUE(t.contains("Reporte de Grupos de Activos Fijos"));
    EXPECT_TRUE(t.contains("VEHICULOS"));
    EXPECT_TRUE(t.contains("Cantidad Grupos:"));
    t = imprimir<TFRepGrupos>("TFRepGrupos",
                              [](TFRepGrupos& p) { p.cbIncluirSubGrupo->setChecked(true); });
    EXPECT_TRUE(t.contains("OFICINAS"));
    EXPECT_TRUE(t.contains("Cantidad SubGrupos:"));
    EXPECT_FALSE(t.contains("VEHICULOS"));  // a group without sub-groups
}

TEST_P(PantallasActivos, TheAssetFormsLookupsStopWithTheirMessages)
{
    grupos();
    auto* p = new TFDefActivosFijos;
    QPointer<QWidget> w = p;
    p->show();
    QApplication::processEvents();
    // Called directly, so that the form's activation does not depend on the window system giving
    // it the focus.
    p->FormActivate();
    struct Caso {
        QString categoria, grupo, subgrupo;
        QString mensaje;
    };
    // A sub-group is looked up within its group: S1 without a group is refused for the lack of
    // one, and with G2 it is not found because it belongs to G1. Blank group and sub-group raise
    // no message, which is why the first two cases end with the message of the field that is
    // wrong.
    const Caso casos[] = {
        {"ZZ", "", "", kCategoriaNoEncontrada},
        {"C10", "ZZ", "", kGrupoActivoNoEncontrado},
        {"C10", "", "S1", kFaltaGrupoActivo},
        {"C10", "G2", "S1", kSubGrupoActivoNoEncontrado},
        {"C10", "G1", "S1", QString()},
    };
    for (const Caso& k : casos) {
        (*mensajes)->clear();
        p->editcaf_codigo->setText(k.categoria);
        p->editafg_codigo->setText(k.grupo);
        p->editafs_codigo->setText(k.subgrupo);
        // Category, group and sub-group are left in the order of the form. last() sees the latest
        // message, so each case has at most one wrong field.
        p->editcaf_codigoExit();
        p->editafg_codigoExit();
        p->editafs_codigoExit();
        EXPECT_EQ((*mensajes)->last(), k.mensaje) << qPrintable(k.categoria + "/" + k.grupo);
    }
    delete w.data();
}

// The calculation screen names the assets it leaves out after its run, and with its refusal
// when it selects none.
TEST_P(PantallasActivos, TheCalculationSaysWhichAssetsItLeftOut)
{
    // With its category removed below, the one asset there is cannot be depreciated, so the first
    // run selects nothing.
    activo({.acf = "A2"});
    ejecutar("update activos_fijos set caf_codigo = null where acf_codigo = 'A2'");
    auto* p = new TFProCalculoDepreciacion;
    QPointer<QWidget> w = p;
    p->show();
    QApplication::processEvents();
    (*mensajes)->setFallback(true);
    p->editpfi_ano->setText("2025");
    p->editdpf_codigo->setText("3");
    p->editdpf_codigoExit();
    (*mensajes)->clear();
    ui::guarded([p] { p->BtnProcesarClick(); });
    // Refusal and list arrive as a single message; otherwise the user would read that there are no
    // records without learning why.
    EXPECT_EQ((*mensajes)->last(), "No se encontraron registros.\n"
                                   "Activos no depreciados en este periodo:\n"
                                   "A2 - ACTIVO A2: no tiene Categoria.");
    EXPECT_EQ(contar("activos_fijos_depreciacion"), 0);

    // A complete asset makes the second run succeed while A2 is still left out.
    activo({.acf = "A1"});
    (*mensajes)->clear();
    ui::guarded([p] { p->BtnProcesarClick(); });
    const QStringList t = (*mensajes)->texts();
    // The messages are counted from the end, so others shown earlier in the run do not matter; the
    // size is checked first to keep the index valid.
    ASSERT_GE(t.size(), 2);
    EXPECT_EQ(t[t.size() - 2], "Activos no depreciados en este periodo:\n"
                               "A2 - ACTIVO A2: no tiene Categoria.");
    EXPECT_EQ(t.last(), "Proceso terminado");
    EXPECT_EQ(contar("activos_fijos_depreciacion"), 1);
    delete w.data();
}

TEST_P(PantallasActivos, ApprovalWithUnsavedChangesIsRefusedAndTheRevaluationPrints)
{
    activo({.acf = "A1", .acumulada = 200});
    reevaluacion("A1", QDate(2025, 6, 1), 1200, 3000, 2500);
    auto* p = new TFProReevaluacionActivos;
    QPointer<QWidget> w = p;
    // Set before the print click at the end, which would otherwise go on to show the report.
    p->presentar = [](report::Report&) {};
    p->show();
    QApplication::processEvents();
    p->FormActivate();
    ASSERT_TRUE(p->tblReevaluacion->isOpen());
    EXPECT_EQ(p->lblEstado->text(), "Pendiente");
    // Leaves the dataset in the middle of an edit. Approving now would apply values that differ
    // from the ones on the screen, so the approval has to stop until they are saved.
    p->tblReevaluacion->edit();
    p->tblReevaluacion->setValue("afr_concepto", "OTRO");
    (*mensajes)->setFallback(true);
    p->BtnAprobarClick();
    EXPECT_EQ((*mensajes)->last(), kGrabarReevaluacion);
    // The refusal leaves the asset as it was, with 200 accumulated and 1,000 of book value; after
    // post() the same click approves and gives 3000 - 2500 = 500.
    EXPECT_EQ(saldo("A1"), "200.00 1000.00 0.00");
    p->tblReevaluacion->post();
    p->BtnAprobarClick();
    EXPECT_EQ((*mensajes)->last(), kReevaluacionTerminada);
    EXPECT_EQ(saldo("A1"), "500.00 2500.00 0.00");
    // The label must follow the new state without the form being opened again, and the printed
    // page shows the same word.
    EXPECT_EQ(p->lblEstado->text(), "Aprobada");
    p->btnImprimirClick();
    // Stops here if no report was made, since the next line goes through the pointer.
    ASSERT_NE(p->ppReporte(), nullptr);
    const QStringList t = p->ppReporte()->generate().texts(0);
    for (const char* s : {"ReEvaluacion de Activos Fijos", "Situación Anterior", "Situación Actual",
                          "Realizado Por", "Autorizado Por", "3,000.00", "Aprobada"})
        EXPECT_TRUE(t.contains(s)) << s;
    delete w.data();
}

}  // namespace
