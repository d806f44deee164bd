/*
 * Checks the aging of accounts payable at a cut-off date, both as rows from LeerAntiguedadCxp and
 * as the printed report. Each test stores debts or closing snapshots through the fixture, then
 * reads them back as short strings, or opens the screen, clicks its print button and examines what
 * reaches the presentar hook. The filter's two dates decide the source: with corte before hoy the
 * stored closing of that date is read, otherwise the live rows are aged at corte. Data and
 * currency settings have to be in place before the read or click that is meant to see them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "core/menu/menu.h"
#include "core/screens/ventanas.h"
#include "fixture_cxp.h"
#include "payables/antiguedad_cxp.h"
#include "payables/reports/ucxprepantiguedadsaldoscxp.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/numeros.h"
#include "support/informe.h"

namespace {

// Matched by index with kCxpAgNombres: the column at position i is reported under the name at
// position i, so both lists must change together and keep the same order.
const QStringList kCxpAgColumnas = {"cxp_novencido", "cxp_0130dias", "cxp_3160dias",
                                    "cxp_6190dias",  "cxp_91120dias", "cxp_121mas"};
const QStringList kCxpAgNombres = {"No Vencido",  "01-30 Dias",  "31-60 Dias",
                                   "61-90 Dias", "91-120 Dias", "121 y Mas"};

// Holds the one screen a test may open and the helpers that write debts and read the aging back.
// The rows go through the connection c() that the base fixture provides, so the base must be set
// up first and torn down last.
class AntiguedadCxp : public prueba::BaseCxp {
  protected:
    void TearDown() override
    {
        // The QPointer turns null if the screen was already destroyed, and it is null in tests
        // that never open one, so this cannot delete twice. The exit handlers are dropped while
        // the screen still exists, and the screen goes before the base fixture is torn down.
        if (pantalla) {
            ui::dropExitHandlers(pantalla);
            delete pantalla;
        }
        prueba::BaseCxp::TearDown();
    }
    // A posted debt n whose rows fall due `dias` days before today (one per instalment).
    void deuda(qint64 n, QList<int> dias, double balance = 100, const QString& tdo = "CO",
               const QString& estado = "A")
    {
        const QDate hoy = QDate::currentDate();
        // The amount is given per instalment, not per debt: two entries in dias with a balance of
        // 100 make a debt of 200. The issue date lies 200 days back, earlier than the oldest due
        // date the tests ask for (121 days).
        prueba::deudaCxp(c(), {.tdo = tdo,
                               .cxp = n,
                               .cuotas = static_cast<int>(dias.size()),
                               .monto = balance,
                               .estado = estado,
                               .fecha = hoy.addDays(-200)});
        // Items are numbered from 1 while dias is indexed from 0, so {40, 10, -20} makes item 1
        // forty days overdue, item 2 ten days overdue and item 3 due in twenty days.
        for (int i = 0; i < dias.size(); ++i)
            ejecutar("update transacciones_cxp set cxp_fecha_vence = :v where tdo_codigo = :t"
                     " and cxp_codigo = :n and cxp_item = :i",
                     {{"v", hoy.addDays(-dias[i])}, {"t", tdo}, {"n", n}, {"i", i + 1}});
    }
    // Each listed row as "type number/item bucket days".
    QStringList leer(const FiltroAntiguedadCxp& f)
    {
        // Turns the result into sorted strings, so comparisons through this helper do not depend
        // on the order in which the rows are returned. A test that cares about the order has to
        // read the data itself.
        QStringList r;
        const report::Data d = LeerAntiguedadCxp(c(), f);
        for (int fila = 0; fila < d.rowCount(); ++fila) {
            const auto valor = [&](const QString& columna) { return d.value(fila, columna); };
            QStringList tramos;
            for (int i = 0; i < kCxpAgColumnas.size(); ++i)
                if (valor(kCxpAgColumnas[i]).toDouble() != 0) {
                    // A row belongs to one bucket, which must carry its whole balance. Were the
                    // amount split or repeated, the names would be joined with "+" and the row
                    // would match no expected string; with no bucket filled, the name would be
                    // empty.
                    EXPECT_DOUBLE_EQ(valor(kCxpAgColumnas[i]).toDouble(),
                                     valor("cxp_balance").toDouble());
                    tramos << kCxpAgNombres[i];
                }
            r << valor("tdo_codigo").toString().trimmed() + " " +
                     QString::number(valor("cxp_codigo").toLongLong()) + "/" +
                     QString::number(valor("cxp_item").toLongLong()) + " " + tramos.join("+") +
                     " " + QString::number(valor("dias_vencidos").toLongLong());
        }
        // The order is that of text, not of numbers: "CO 10/1" comes before "CO 2/1", and "CO 1/1"
        // before both because "/" sorts ahead of "0". Expected lists have to be written in this
        // order.
        r.sort();
        return r;
    }
    // The report screen, shown and activated, the texts of what it prints kept in textos.
    bool abrirPantalla(QStringList& textos)
    {
        registrarVentanas();
        // The screen is created by its class name, as registered just before. An unknown name or
        // another class leaves pantalla null, and the false returned lets the caller's ASSERT_TRUE
        // stop the test before the pointer is used.
        pantalla =
            qobject_cast<TFCxpRepAntiguedadSaldosCxp*>(CrearVentana("TFCxpRepAntiguedadSaldosCxp"));
        if (!pantalla) return false;
        // Takes the place of showing the report: it is generated as a PDF document and its texts
        // are collected page by page. The list is emptied on each print, so it holds the last one
        // only. It is captured by reference, so the caller's list must outlive every click on the
        // print button.
        pantalla->presentar = [&textos](report::Report& r) {
            const report::Document d = r.generate(report::Device::Pdf);
            textos.clear();
            for (int i = 0; i < d.pageCount(); ++i) textos += d.texts(i);
        };
        pantalla->show();
        // Emitted by hand, so that whatever the screen does on activation does not depend on the
        // window system giving it focus.
        Q_EMIT pantalla->activated();
        return true;
    }
    FiltroAntiguedadCxp hoy() const
    {
        // Cut-off and current day are the same, which selects the live rows.
        return {.corte = QDate::currentDate(), .hoy = QDate::currentDate()};
    }
    QPointer<TFCxpRepAntiguedadSaldosCxp> pantalla;
};
QUIMBO_EN_MOTORES(AntiguedadCxp);

// Covers both edges of the buckets: 0 days is still not due, 1 and 30 share a bucket, 31 opens the
// next, 120 closes its own and 121 falls in the last. Each instalment is aged by its own due date,
// so debt 10 appears in three buckets.
TEST_P(AntiguedadCxp, LiveRowsFallIntoTheirBuckets)
{
    deuda(1, {0});
    deuda(2, {1});
    deuda(3, {30});
    deuda(4, {31});
    deuda(5, {120});
    deuda(6, {121});
    // Every cent owed is aged; a balance settled to the cent (a sum's residue) is not.
    deuda(7, {10}, 0.50);
    // One cent is the smallest balance that must be listed. The next two, zero and 1.1e-13, must
    // not be, so a plain comparison with zero in the reader would not be enough.
    deuda(8, {10}, 0.01);
    deuda(11, {10}, 0);
    deuda(12, {10}, 1.1e-13);
    deuda(9, {-5});
    deuda(10, {40, 10, -20});
    // Never listed: a credit type, pending, rejected, a kind other than "CO".
    deuda(20, {10}, 100, "NC");
    deuda(21, {10}, 100, "CO", "P");
    deuda(22, {10}, 100, "CO", "R");
    deuda(23, {10}, 100, "ND");
    // Another purchase type of kind "CO" is.
    deuda(24, {61}, 100, "CG");

    const QStringList todos = {"CG 24/1 61-90 Dias 61",   "CO 1/1 No Vencido 0",
                               "CO 10/1 31-60 Dias 40",   "CO 10/2 01-30 Dias 10",
                               "CO 10/3 No Vencido -20",  "CO 2/1 01-30 Dias 1",
                               "CO 3/1 01-30 Dias 30",    "CO 4/1 31-60 Dias 31",
                               "CO 5/1 91-120 Dias 120",  "CO 6/1 121 y Mas 121",
                               "CO 7/1 01-30 Dias 10",    "CO 8/1 01-30 Dias 10",
                               "CO 9/1 No Vencido -5"};
    EXPECT_EQ(leer(hoy()), todos);

    // Unticked "Incluir no Vencido": what falls due after the cut-off goes, due on it stays.
    FiltroAntiguedadCxp f = hoy();
    // Only debts 9 and 10/3, due 5 and 20 days from now, drop out. "CO 1/1 No Vencido 0" stays
    // although its bucket has the same name.
    f.incluirNoVencido = false;
    QStringList vencidos = todos;
    vencidos.removeAll("CO 10/3 No Vencido -20");
    vencidos.removeAll("CO 9/1 No Vencido -5");
    EXPECT_EQ(leer(f), vencidos);

    // Starts again from a fresh filter so that the supplier is the only restriction. None of the
    // debts above was given to S2, so nothing may be listed.
    f = hoy();
    f.sup_codigo = "S2";
    EXPECT_TRUE(leer(f).isEmpty());
}

// A debt of 1,000.00 in three instalments (333.33, 333.33, 333.34) with 333.00 paid on the
// first is aged whole: 667.00, the 0.33 left on the first instalment included.
TEST_P(AntiguedadCxp, EveryCentOwedIsAged)
{
    deuda(1, {40, 10, -20}, 333.33);
    // The helper gave all three instalments 333.33, which adds up to 999.99; the last one takes
    // the missing cent in both its original amount and its balance.
    ejecutar("update transacciones_cxp set cxp_monto_original = 333.34, cxp_balance = 333.34"
             " where cxp_codigo = 1 and cxp_item = 3");
    ejecutar("update transacciones_cxp set cxp_balance = 0.33 where cxp_codigo = 1 and cxp_item = 1");
    EXPECT_EQ(leer(hoy()), (QStringList{"CO 1/1 31-60 Dias 40", "CO 1/2 01-30 Dias 10",
                                        "CO 1/3 No Vencido -20"}));
    // Added up in whole cents so that floating-point residue cannot blur the result: 33 + 33,333 +
    // 33,334 = 66,700.
    qint64 centavos = 0;
    const report::Data d = LeerAntiguedadCxp(c(), hoy());
    for (int i = 0; i < d.rowCount(); ++i)
        centavos += num::centavos(d.value(i, "cxp_balance").toDouble());
    EXPECT_EQ(centavos, 66700);
}

// Amounts in two currencies are totalled apart, each total naming its currency: a supplier's
// 100.00 pesos and 50.00 dollars are never 150.00.
TEST_P(AntiguedadCxp, EachCurrencyIsTotalledApart)
{
    gs_mon_codigo = "RD$";
    deuda(1, {10}, 100);
    deuda(2, {10}, 50);
    deuda(3, {10}, 25.25);
    ejecutar("update transacciones_cxp set mon_codigo = 'US$' where cxp_codigo in (2, 3)");
    ejecutar("update transacciones_cxp set sup_codigo = 'S2' where cxp_codigo = 3");
    QStringList monedas;
    // Read directly instead of through leer, which would sort the rows: the expected list also
    // fixes that the RD$ row comes before the US$ ones.
    const report::Data d = LeerAntiguedadCxp(c(), hoy());
    for (int i = 0; i < d.rowCount(); ++i)
        monedas << d.value(i, "mon_codigo").toString().trimmed() + " " +
                       QString::number(d.value(i, "cxp_codigo").toLongLong());
    EXPECT_EQ(monedas, (QStringList{"RD$ 1", "US$ 2", "US$ 3"}));

    QStringList textos;
    ASSERT_TRUE(abrirPantalla(textos));
    // 1 prints the detailed format and 0 the summary. The same totals are expected in both: 100.00
    // in RD$, and 50.00 + 25.25 = 75.25 in US$.
    for (int tipo : {1, 0}) {
        SCOPED_TRACE(tipo);
        pantalla->setOpcion("rgTipo", tipo);
        pantalla->btnImprimir->click();
        for (const char* t : {"Total RD$", "Total US$", "100.00", "75.25"})
            EXPECT_TRUE(textos.contains(t)) << t << " in " << textos.join("|").toStdString();
        // These are the sums that mixing currencies would give: 100 + 50 for the first supplier,
        // 100 + 75.25 for everything, and 100 + 25.25. The list's contains compares whole texts,
        // so a longer text with these digits inside would not count.
        for (const char* t : {"150.00", "175.25", "125.25"}) EXPECT_FALSE(textos.contains(t)) << t;
    }
    // The loop ends with the summary, so this looks for the supplier's code in that format.
    EXPECT_TRUE(textos.contains("S2"));
}

// A purchase return's credit left open is the supplier's credit: listed negative, it lowers
// what the supplier is owed (28,380.00 less 2,065.00).
TEST_P(AntiguedadCxp, AReturnsOpenCreditLowersWhatTheSupplierIsOwed)
{
    deuda(1, {10}, 28380);
    deuda(2, {0}, 2065, "DC");
    deuda(3, {0}, 0, "DC");  // applied in full: nothing open
    EXPECT_EQ(leer(hoy()), (QStringList{"CO 1/1 01-30 Dias 10", "DC 2/1 No Vencido 0"}));
    double total = 0;
    const report::Data d = LeerAntiguedadCxp(c(), hoy());
    for (int i = 0; i < d.rowCount(); ++i) total += d.value(i, "cxp_balance").toDouble();
    // The credit was stored from a positive 2065, so this total comes out only if its row is read
    // back as -2,065.
    EXPECT_DOUBLE_EQ(total, 26315);
}

// Live rows do not stand in for a missing closing: debt 1 is overdue, yet yesterday's cut-off
// lists nothing until a snapshot of that date is stored.
TEST_P(AntiguedadCxp, PastCutOffReadsTheSnapshotOfThatDate)
{
    const QDate ayer = QDate::currentDate().addDays(-1);
    deuda(1, {10});
    FiltroAntiguedadCxp f{.corte = ayer, .hoy = QDate::currentDate()};
    EXPECT_TRUE(leer(f).isEmpty());

    prueba::historicoCxp(c(), {.cierre = ayer, .cxp = 5, .vence = ayer.addDays(-45)});
    prueba::historicoCxp(c(), {.cierre = ayer, .cxp = 6, .vence = ayer.addDays(3)});
    // Belongs to the closing of the day before, so it must not appear: the closing date has to
    // match the cut-off exactly, and an earlier one is not used instead.
    prueba::historicoCxp(c(), {.cierre = ayer.addDays(-1), .cxp = 7, .vence = ayer});
    const QStringList esperados = {"CO 5/1 31-60 Dias 45", "CO 6/1 No Vencido -3"};
    EXPECT_EQ(leer(f), esperados);
    // On a snapshot the option changes nothing: debt 6, due three days after the cut-off, stays
    // listed. On live rows the same setting would remove it.
    f.incluirNoVencido = false;
    EXPECT_EQ(leer(f), esperados);
}

// A later day has no closing: the live rows are aged at it, what falls due by then in its bucket.
TEST_P(AntiguedadCxp, FutureCutOffAgesTheLiveRowsAtThatDay)
{
    deuda(1, {25});
    deuda(2, {-5});
    deuda(3, {-20});
    deuda(4, {100, -40});
    // Days overdue are counted to the cut-off, not to today: a debt 25 days late today is 35 days
    // late ten days from now and moves to the next bucket, and one due in 5 days is by then 5 days
    // late.
    FiltroAntiguedadCxp f{.corte = QDate::currentDate().addDays(10), .hoy = QDate::currentDate()};
    EXPECT_EQ(leer(f), (QStringList{"CO 1/1 31-60 Dias 35", "CO 2/1 01-30 Dias 5",
                                    "CO 3/1 No Vencido -10", "CO 4/1 91-120 Dias 110",
                                    "CO 4/2 No Vencido -30"}));
    // What counts as not due is also judged at the cut-off: debt 2, due in five days, stays, while
    // debts 3 and 4/2 fall due after that day and go.
    f.incluirNoVencido = false;
    EXPECT_EQ(leer(f), (QStringList{"CO 1/1 31-60 Dias 35", "CO 2/1 01-30 Dias 5",
                                    "CO 4/1 91-120 Dias 110"}));
}

// Takes one open screen through a missing date, today in both formats, a future date and a past
// date without a closing. The steps build on each other, since the chosen format and date remain
// set from one click to the next.
TEST_P(AntiguedadCxp, ScreenPrintsBothFormats)
{
    ejecutar("update companias set cia_descripcion = 'FERRETERIA LA ESCUADRA'");
    // Set before the screen is opened, because its currency field is expected to show this code
    // from the start.
    gs_mon_codigo = "RD$";
    prueba::siFalta(c(), "monedas", {{"mon_codigo", "RD$"}}, {{"mon_descripcion", "PESOS"}});
    deuda(1, {10, 40});
    deuda(2, {0}, 250);
    deuda(3, {5}, 80);
    ejecutar("update transacciones_cxp set sup_codigo = 'S2' where cxp_codigo = 3");

    QStringList textos;
    ASSERT_TRUE(abrirPantalla(textos));
    bool enMenu = false;
    // The screen must also be offered by the menu, under the same class name that creates it.
    // Entries without a class are skipped.
    for (const menu::Item& i : menu::Items())
        if (i.clase && QString::fromLatin1(i.clase) == "TFCxpRepAntiguedadSaldosCxp") enMenu = true;
    EXPECT_TRUE(enMenu);
    EXPECT_EQ(pantalla->editcxp_fecha_corte->date(), QDate::currentDate());
    EXPECT_EQ(pantalla->editmon_codigo->text(), "RD$");

    // With no cut-off the click must give the message and print nothing. Nothing has been printed
    // before this point, so an empty textos proves that the hook was not called.
    pantalla->editcxp_fecha_corte->clear();
    (*mensajes)->clear();
    pantalla->btnImprimir->click();
    EXPECT_EQ((*mensajes)->last(), kCxpAntiguedadFaltaCorte);
    EXPECT_TRUE(textos.isEmpty());

    pantalla->editcxp_fecha_corte->setDate(QDate::currentDate());
    pantalla->btnImprimir->click();
    // Every location: headed by the company, as the other reports are.
    for (const char* t : {"FERRETERIA LA ESCUADRA", "Antiguedad de Saldos Cuentas por Pagar", "Formato Detallado",
                          "SUPLIDOR", "OTRO SUPLIDOR", "F-1 - 01", "F-1 - 02", "F-2",
                          "SubTotal RD$", "Total RD$", "Aplicado A", "450.00", "530.00"})
        EXPECT_TRUE(textos.contains(t)) << t << " in " << textos.join("|").toStdString();
    // The instalment number is added only where a debt has several: F-1 prints as "F-1 - 01" and
    // "F-1 - 02", F-2 stands alone. The amounts above are 100 + 100 + 250 = 450.00 for the first
    // supplier, and 530.00 with the other's 80.
    EXPECT_FALSE(textos.contains("F-2 -"));

    pantalla->setOpcion("rgTipo", 0);
    pantalla->btnImprimir->click();
    for (const char* t : {"Formato Resumido", "S1", "SUPLIDOR", "S2", "Total RD$", "530.00"})
        EXPECT_TRUE(textos.contains(t)) << t << " in " << textos.join("|").toStdString();
    // Invoice lines, supplier subtotals and the "Aplicado A" text belong to the detailed format
    // only. The hook emptied the list for this print, so none of them can be left over from the
    // previous one.
    for (const char* t : {"F-1 - 01", "SubTotal RD$", "Aplicado A"})
        EXPECT_FALSE(textos.contains(t)) << t;

    // A later cut-off ages the live rows at it.
    pantalla->setOpcion("rgTipo", 1);
    pantalla->editcxp_fecha_corte->setDate(QDate::currentDate().addDays(30));
    // Emptied by hand because "Total RD$" and "530.00" are already there from the summary and
    // would pass even if this click printed nothing.
    textos.clear();
    pantalla->btnImprimir->click();
    const QStringList futuros = {"FERRETERIA LA ESCUADRA", "F-1 - 01", "F-2", "Total RD$", "530.00",
                                 "Fecha Corte: " + QDate::currentDate().addDays(30).toString("dd/MM/yyyy")};
    for (const QString& t : futuros)
        EXPECT_TRUE(textos.contains(t)) << t.toStdString() << " in " << textos.join("|").toStdString();

    // A past cut-off with no closing stored.
    pantalla->editcxp_fecha_corte->setDate(QDate::currentDate().addDays(-1));
    pantalla->btnImprimir->click();
    EXPECT_EQ((*mensajes)->last(), kCxpAntiguedadSinRegistros);
}

// What the aging prints, pinned from the report as it read every row before it named its
// columns: the live rows at a fixed cut-off given as today, and a past cut-off's snapshot
// through the screen, both formats, headed by the company. Two suppliers, two currencies,
// instalments, every bucket and a return's open credit.
TEST_P(AntiguedadCxp, PrintsAsPinned)
{
    gs_mon_codigo = "RD$";
    // Fixed dates keep the print the same whatever day the test runs, since the cut-off is also
    // passed as today. The six due dates set below fill each bucket once: -10, 15, 60, 90, 112 and
    // 149 days.
    const QDate corte(2026, 6, 30);
    prueba::deudaCxp(c(), {.cxp = 1, .cuotas = 2, .monto = 500, .fecha = QDate(2026, 2, 1)});
    prueba::deudaCxp(c(), {.tdo = "DC", .cxp = 2, .monto = 75.50, .fecha = QDate(2026, 6, 1)});
    prueba::deudaCxp(c(), {.cxp = 3, .sup = "S2", .monto = 1234.56, .fecha = QDate(2026, 1, 2)});
    prueba::deudaCxp(c(), {.tdo = "CG", .cxp = 4, .sup = "S2", .monto = 80, .fecha = QDate(2026, 5, 20)});
    prueba::deudaCxp(c(), {.cxp = 5, .monto = 42.42, .fecha = QDate(2026, 2, 10)});
    ejecutar("update transacciones_cxp set mon_codigo = 'US$' where cxp_codigo = 3");
    // 90, 60, -10, 149, 15 and 112 days past due at the cut-off.
    for (const auto& [n, item, vence] :
         {std::tuple{1, 1, QDate(2026, 4, 1)}, std::tuple{1, 2, QDate(2026, 5, 1)},
          std::tuple{2, 1, QDate(2026, 7, 10)}, std::tuple{3, 1, QDate(2026, 2, 1)},
          std::tuple{4, 1, QDate(2026, 6, 15)}, std::tuple{5, 1, QDate(2026, 3, 10)}})
        ejecutar("update transacciones_cxp set cxp_fecha_vence = :v where cxp_codigo = :n"
                 " and cxp_item = :i",
                 {{"v", vence}, {"n", n}, {"i", item}});
    // The report is built here without the screen, so the heading that the screen would supply is
    // filled in by hand.
    EncabezadoReporte e;
    e.compania = "EMPRESA DE PRUEBA";
    e.titulo = "Antiguedad de Saldos Cuentas por Pagar";
    for (const bool detallado : {true, false}) {
        // The cut-off goes in twice, as a date that selects and ages the rows and as the text to
        // print; the two have to be kept in step.
        auto r = ReporteAntiguedadCxp(LeerAntiguedadCxp(c(), {.corte = corte, .hoy = corte}), e,
                                      {.detallado = detallado, .corte = "30/06/2026",
                                       .tipoSuplidor = "TODOS"});
        const auto [huella, texto] = prueba::huellaPdf(*r);
        // The fingerprint stands for the whole print, so a mismatch alone does not say what
        // changed; the extracted text is shown with the failure for that. A deliberate change to
        // the layout or the data needs new values for both formats.
        EXPECT_EQ(huella, detallado ? "a17d9141bd0a66ca" : "09b379ec7800bcc9") << detallado << ": " << texto.toStdString();
    }

    // A past cut-off reads that date's snapshot; the location's flag underlines the title.
    const QDate cierre(2026, 5, 31);
    prueba::historicoCxp(c(), {.cierre = cierre, .cxp = 7, .pag = "01", .vence = QDate(2026, 4, 20),
                               .balance = 610.25});
    prueba::historicoCxp(c(), {.cierre = cierre, .cxp = 7, .item = 2, .pag = "02",
                               .vence = QDate(2026, 6, 20), .balance = 610.25});
    // At this closing the three rows are 41 days overdue, 20 days short of falling due, and 181
    // days overdue.
    prueba::historicoCxp(c(), {.cierre = cierre, .cxp = 8, .vence = QDate(2025, 12, 1),
                               .balance = 99.99, .sup = "S2"});
    // Stored under the previous day's closing, so it must not enter the print.
    prueba::historicoCxp(c(), {.cierre = cierre.addDays(-1), .cxp = 9, .vence = cierre});
    ejecutar("update localidades set loc_ind_ncf = 'S'");
    QStringList textos;
    ASSERT_TRUE(abrirPantalla(textos));
    std::string huella;
    QString texto;
    // Replaces the hook that abrirPantalla installed, so textos stays unused here and each click
    // leaves a fingerprint and its text instead. Both variables are captured by reference and must
    // outlive the clicks.
    pantalla->presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
    pantalla->editcxp_fecha_corte->setDate(cierre);
    for (const int tipo : {1, 0}) {
        pantalla->setOpcion("rgTipo", tipo);
        // Should a click print nothing, the comparison then shows an empty value instead of the
        // previous format's fingerprint.
        huella.clear();
        pantalla->btnImprimir->click();
        EXPECT_EQ(huella, tipo == 1 ? "34864e33d8108113" : "872e710069b6ed0d") << tipo << ": " << texto.toStdString();
        // The screen still holds its report after the click, which allows the title's font to be
        // inspected. The check comes first because the next line dereferences the pointer.
        ASSERT_NE(pantalla->ppReporte(), nullptr);
        EXPECT_TRUE(pantalla->ppReporte()->el("lblTitulo").font().underline);
    }
}

}  // namespace
