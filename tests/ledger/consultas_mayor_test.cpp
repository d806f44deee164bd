/*
 * Prints the ledger's query screens (entry review, movements by account, general ledger and trial
 * balance) and checks the texts of the resulting pages. The fixture holds a posted, a pending and
 * a void entry plus an account with a balance but no lines, so each report shows which of them it
 * counts. A helper creates the screen by class name, fills its fields, clicks print and returns
 * the texts, or an empty list when the criteria were refused. The last test compares whole layouts
 * through a hash of their texts.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <string>
#include <tuple>

#include "core/context/globals.h"
#include "core/reports/ureportecriterios.h"
#include "core/screens/ventanas.h"
#include "ledger/consultasmayor.h"
#include "ledger/diario.h"
#include "ledger/estadosfinancieros.h"
#include "ledger/mayor_fixture.h"
#include "ledger/mayorizacion.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/messages.h"
#include "support/informe.h"

namespace {

// March 2025: "VENTA" posted (1101 250 / 4101 250), "ALQUILER" pending (6101 40 / 1101 40),
// "ANULADA" void (1101 99 / 2101 99); 3101 holds a balance and has no line in the month.
class ConsultasMayor : public prueba::Mayor {
  protected:
    void SetUp() override
    {
        Mayor::SetUp();
        // The tests create screens by class name through CrearVentana, so the windows are
        // registered first.
        registrarVentanas();
        entrada("VENTA", 10, {{.cat_codigo = "1101", .debito = 250},
                              {.cat_codigo = "4101", .credito = 250}});
        CriterioMayorizacion k;
        k.fechaDesde = QDate(2025, 3, 1);
        k.fechaHasta = QDate(2025, 3, 31);
        // Posting covers the whole of March, so it has to run between the entries: VENTA is saved
        // before it and becomes posted, while ALQUILER, saved after it, stays pending.
        MayorizarEntradas(c(), k);
        entrada("ALQUILER", 12, {{.cat_codigo = "6101", .debito = 40},
                                 {.cat_codigo = "1101", .credito = 40}});
        const qint64 nula = entrada("ANULADA", 15, {{.cat_codigo = "1101", .debito = 99},
                                                    {.cat_codigo = "2101", .credito = 99}});
        AnularEntradaDiario(c(), "DG", nula);
        // The balance is written for 3101 and for its top-level account 3, because the reports
        // take their totals from the top level and would otherwise miss the -500.
        for (const QString cat : {"3", "3101"})
            prueba::insertarFila(c(), "acumulados_cuentas",
                                 {{"cia_codigo", "01"}, {"pfi_ano", 2025}, {"dpf_codigo", 3},
                                  {"cat_codigo", cat}, {"acc_balance_anterior", -500},
                                  {"acc_debito", 0}, {"acc_credito", 0},
                                  {"acc_balance_actual", -500}});
    }
    void TearDown() override
    {
        // Objects released with deleteLater wait for an event loop that the test does not run;
        // this destroys them before the base fixture is taken down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Mayor::TearDown();
    }
    qint64 entrada(const QString& concepto, int dia, const QList<LineaDiario>& lineas)
    {
        EntradaDiario e;
        e.cdi_codigo = "DG";
        e.fecha = QDate(2025, 3, dia);
        e.concepto = concepto;
        e.lineas = lineas;
        return GrabarEntradaDiario(c(), e);
    }

    // Prints with the screen (twice when asked, comparing) and returns every page's texts;
    // empty when nothing printed.
    QStringList imprimir(const QString& clase, const QHash<QString, QString>& campos,
                         const std::function<void(TFRepCriterios&)>& antes = {})
    {
        // The pointer turns null if the window is destroyed during the print, and the delete at
        // the end then does nothing.
        QPointer<ui::ChildWindow> w = CrearVentana(clase);
        auto* p = qobject_cast<TFRepCriterios*>(w.data());
        // A missing screen or field gives a one-text list, not an empty one, so it cannot pass for
        // a refused print.
        if (!p) return {"sin pantalla"};
        p->presentar = [](report::Report&) {};
        for (auto it = campos.cbegin(); it != campos.cend(); ++it) {
            auto* e = p->findChild<QLineEdit*>(it.key());
            if (!e) return {"sin campo " + it.key()};
            e->setText(it.value());
        }
        // Runs after the fields are filled and before the click, for choices that are not line
        // edits.
        if (antes) antes(*p);
        ui::guarded([p] { p->btnImprimirClick(); });
        QStringList t;
        // After a refusal there is no report, and the list goes back empty.
        if (p->ppReporte()) {
            const report::Document d = p->ppReporte()->generate();
            for (int i = 0; i < d.pageCount(); ++i) t << d.texts(i);
            // A second generation, and a second print, give the same pages; the printing time in
            // the header may have moved on a second between them.
            const auto sinHora = [](QStringList x) {
                // The time is the text that follows its label. It is blanked, not removed, so the
                // positions of the other texts still have to match.
                const qsizetype i = x.indexOf("Hora:");
                if (i >= 0 && i + 1 < x.size()) x[i + 1].clear();
                return x;
            };
            EXPECT_EQ(sinHora(p->ppReporte()->generate().texts(0)), sinHora(d.texts(0)));
            // The second click goes through the same screen, so anything left over from the first
            // print would show as a difference on the first page.
            ui::guarded([p] { p->btnImprimirClick(); });
            EXPECT_EQ(sinHora(p->ppReporte()->generate().texts(0)), sinHora(d.texts(0)));
        }
        delete w.data();
        return t;
    }
};
QUIMBO_EN_MOTORES(ConsultasMayor);

TEST_P(ConsultasMayor, ReviewListsEntriesByState)
{
    struct Caso {
        int estado;
        QStringList dentro, fuera;
    };
    // State 3 takes posted and pending entries together but not void ones; 0, 1 and 2 take
    // pending, posted and void entries alone.
    const QList<Caso> casos = {
        {3, {"VENTA", "ALQUILER"}, {"ANULADA"}},
        {2, {"ANULADA"}, {"VENTA", "ALQUILER"}},
        {0, {"ALQUILER"}, {"VENTA", "ANULADA"}},
        {1, {"VENTA"}, {"ALQUILER", "ANULADA"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.estado);
        const QStringList t = imprimir("TFProRevisarEntradasDiario", {},
                                       [&](TFRepCriterios& p) { p.setOpcion("rgEstado", k.estado); });
        EXPECT_TRUE(t.contains("Revision de Entradas de Diario"));
        for (const QString& s : k.dentro) EXPECT_TRUE(t.contains(s)) << qPrintable(s);
        for (const QString& s : k.fuera) EXPECT_FALSE(t.contains(s)) << qPrintable(s);
    }
    // Summary against detail, and the date-range line.
    const QHash<QString, QString> fechas = {{"editDig_fechad", "01/03/2025"},
                                            {"editdig_fechah", "11/03/2025"}};
    // The range ends on the 11th, which keeps VENTA of the 10th and leaves out ALQUILER of the
    // 12th. The report type stays as the screen starts it, the summary without account lines.
    QStringList t = imprimir("TFProRevisarEntradasDiario", fechas);
    EXPECT_FALSE(t.contains("Centro Costo"));
    EXPECT_FALSE(t.contains("CTA 4101"));
    EXPECT_TRUE(t.contains("Desde el :01/03/2025  Hasta el :11/03/2025"));
    EXPECT_FALSE(t.contains("ALQUILER"));
    // Type 1 is the detail: the same entries now bring their lines, with the cost center heading
    // and the accounts.
    t = imprimir("TFProRevisarEntradasDiario", fechas,
                 [](TFRepCriterios& p) { p.setOpcion("rgTipoReporte", 1); });
    EXPECT_TRUE(t.contains("Centro Costo"));
    EXPECT_TRUE(t.contains("CTA 4101"));
    EXPECT_TRUE(t.contains("250.00"));
}

TEST_P(ConsultasMayor, MovementsLeaveOutVoidEntriesAndNetTheLinesListed)
{
    // With the same account at both ends, only the lines of 1101 are listed; the other side of
    // VENTA, 4101, must not appear.
    const QStringList t = imprimir("TFRepMovimientosCuentas",
                                   {{"edidcat_codigo", "1101"}, {"edihcat_codigo", "1101"}});
    EXPECT_TRUE(t.contains("Reporte de Movimientos por Cuentas"));
    EXPECT_TRUE(t.contains("VENTA"));
    EXPECT_TRUE(t.contains("ALQUILER"));
    EXPECT_FALSE(t.contains("ANULADA"));
    EXPECT_FALSE(t.contains("99.00"));
    EXPECT_TRUE(t.contains("Balance Cuenta"));
    EXPECT_TRUE(t.contains("210.00"));  // 250 - 40
    EXPECT_FALSE(t.contains("CTA 4101"));
}

TEST_P(ConsultasMayor, GeneralLedgerOfOneAccountAndOfAnAccountWithoutLines)
{
    const QHash<QString, QString> periodo = {{"editpfi_ano", "2025"}, {"editdpf_codigo", "3"}};
    QHash<QString, QString> una = periodo;
    una.insert("edidcat_codigo", "1101");
    una.insert("edihcat_codigo", "1101");
    QStringList t = imprimir("TFRepMayorGeneral", una);
    EXPECT_TRUE(t.contains("MAYOR GENERAL"));
    EXPECT_TRUE(t.contains("Desde el 01/03/2025 Hasta el 31/03/2025"));
    EXPECT_TRUE(t.contains("VENTA") || t.contains("DIARIO"));
    // Previous balance 0, the posted line only (the pending one is not posted), current 250.
    EXPECT_EQ(t.count("250.00"), 4) << qPrintable(t.join('|'));
    // ALQUILER credits 40 to this account but is not posted, so the general ledger leaves it out,
    // unlike the movements report above.
    EXPECT_FALSE(t.contains("40.00"));

    t = imprimir("TFRepMayorGeneral", periodo);
    // Without an account range, 3101 is listed for its balance alone, as it has no line in the
    // month.
    EXPECT_TRUE(t.contains("CTA 3101"));
    EXPECT_TRUE(t.contains("-500.00"));
    EXPECT_FALSE(t.contains("CTA 11"));  // control accounts are not listed
    // Totals from the top-level accounts: 1 (250), 3 (-500), 4 (-250).
    EXPECT_TRUE(t.contains("-500.00"));
    EXPECT_TRUE(t.contains("-750.00"));
}

TEST_P(ConsultasMayor, TrialBalanceTotalsComeFromTopLevelAccounts)
{
    // The level limits how deep the accounts go: empty sets no limit, 1 shows the top level and 3
    // reaches the detail accounts, as in 1, 11, 1101. The totals must be the same in the three
    // cases.
    for (const QString nivel : {"", "1", "3"}) {
        SCOPED_TRACE(qPrintable(nivel));
        const QStringList t = imprimir(
            "TFRepBalanzaComprobacion",
            {{"editpfi_ano", "2025"}, {"editdpf_codigo", "3"}, {"editcat_nivel", nivel}});
        for (const QString s : {"BALANZA DE COMPROBACION", "Al 31/03/2025", "Valores en RD$",
                                 "Balance mes", "Anterior", "CTA 1"})
            EXPECT_TRUE(t.contains(s)) << qPrintable(s);
        // Account 1101 is on the third level, so only level 1 hides it.
        EXPECT_EQ(t.contains("CTA 1101"), nivel != "1");
        // Current: 1 250 to the debit; 3 -500 and 4 -250 to the credit; previous: all 0 and
        // -500 to the credit.
        EXPECT_TRUE(t.contains("-750.00"));
        EXPECT_TRUE(t.contains("-500.00"));
    }
}

TEST_P(ConsultasMayor, BadCriteriaAreRefusedBeforeAnythingRuns)
{
    struct Caso {
        QString clase;
        QHash<QString, QString> campos;
        QString mensaje;
    };
    const QHash<QString, QString> periodo = {{"editpfi_ano", "2025"}, {"editdpf_codigo", "3"}};
    // The cases cover text that is no whole number, dates that do not exist or cannot be read, a
    // level that is no number, a missing year or period, and valid criteria that match nothing:
    // period 4 has no balances and account 9 has no lines.
    const QList<Caso> casos = {
        {"TFProRevisarEntradasDiario", {{"editDig_codigod", "1x"}}, kNumeroNoValido},
        {"TFRepMovimientosCuentas", {{"editdig_codigoh", "2.5"}}, kNumeroNoValido},
        {"TFProRevisarEntradasDiario", {{"editDig_fechad", "31/02/2025"}}, kFechaNoValidaConsulta},
        {"TFRepMovimientosCuentas", {{"editdig_fechah", "ayer"}}, kFechaNoValidaConsulta},
        {"TFRepMayorGeneral", {{"editpfi_ano", "2025"}, {"editdpf_codigo", "3"},
                               {"editcat_nivel", "x"}}, kNivelNoValido},
        {"TFRepBalanzaComprobacion", {{"editdpf_codigo", "3"}}, kDebeAno},
        {"TFRepMayorGeneral", {{"editpfi_ano", "2025"}}, kDebePeriodo},
        {"TFRepBalanzaComprobacion", {{"editpfi_ano", "2025"}, {"editdpf_codigo", "4"}},
         kSinRegistrosConsulta},
        {"TFRepMovimientosCuentas", {{"edidcat_codigo", "9"}}, kSinRegistrosConsulta},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(qPrintable(k.clase + " " + k.mensaje));
        // An empty list means that no report was built; the message then tells that it was refused
        // for the expected reason and not for another.
        EXPECT_TRUE(imprimir(k.clase, k.campos).isEmpty());
        EXPECT_EQ((*mensajes)->last(), k.mensaje);
    }
}

// The review, the movements and the general ledger print what they printed when the entries
// were read with every column: each layout, with a posted purchase of amounts that do not divide
// and a pending entry beside the fixture; the texts of their pages, hashed, pinned from that.
TEST_P(ConsultasMayor, EveryLayoutPrintsAsBefore)
{
    // The debit of 333.33 is split into credits of 323.23 and 10.10, so the entry balances to the
    // cent.
    entrada("COMPRA", 20, {{.cat_codigo = "6101", .debito = 333.33},
                           {.cat_codigo = "1101", .credito = 323.23},
                           {.cat_codigo = "2101", .credito = 10.10}});
    CriterioMayorizacion m;
    m.fechaDesde = QDate(2025, 3, 1);
    m.fechaHasta = QDate(2025, 3, 31);
    // The range is again the whole month, so this posting also takes the fixture's ALQUILER;
    // CUOTA, saved after it, is the entry left pending.
    MayorizarEntradas(c(), m);
    entrada("CUOTA", 22, {{.cat_codigo = "1101", .debito = 58.73},
                          {.cat_codigo = "4101", .credito = 58.73}});
    struct Caso {
        const char* clase;
        QHash<QString, QString> campos;
        int estado, tipo;  // the review's choices; -1 leaves them as they start
        const char* esperada;
    };
    const QHash<QString, QString> periodo = {{"editpfi_ano", "2025"}, {"editdpf_codigo", "3"}};
    QHash<QString, QString> unaCuenta = periodo;
    unaCuenta.insert("edidcat_codigo", "1101");
    unaCuenta.insert("edihcat_codigo", "1101");
    // Each hash stands for all the texts of one layout, so a change in the fixture's entries, in
    // an amount or in a heading changes it. Entries added to the fixture would therefore alter
    // these values too.
    const QList<Caso> casos = {
        {"TFProRevisarEntradasDiario", {}, -1, -1, "ed7ed421f745f9f2"},
        {"TFProRevisarEntradasDiario", {}, 3, 1, "85f2ca7f92706235"},
        {"TFProRevisarEntradasDiario", {}, 1, 1, "dd357019b37e8e5a"},
        {"TFRepMovimientosCuentas", {}, -1, -1, "138c65e43b584423"},
        {"TFRepMovimientosCuentas", {{"edidcat_codigo", "1101"}, {"edihcat_codigo", "2101"}}, -1,
         -1, "eea7554b7e3f1a32"},
        {"TFRepMayorGeneral", periodo, -1, -1, "013f58fb69c8c5de"},
        {"TFRepMayorGeneral", unaCuenta, -1, -1, "6873ec19a3053f9d"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.clase);
        QPointer<ui::ChildWindow> w = CrearVentana(k.clase);
        auto* p = qobject_cast<TFRepCriterios*>(w.data());
        ASSERT_TRUE(p);
        std::string huella;
        QString texto;
        // The hash is taken while the report is being presented. If the print were refused, huella
        // would stay empty and the comparison would fail.
        p->presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
        for (auto it = k.campos.cbegin(); it != k.campos.cend(); ++it)
            p->findChild<QLineEdit*>(it.key())->setText(it.value());
        // Only the review cases carry a choice of zero or more; for the other screens the option
        // groups are not touched.
        if (k.estado >= 0) p->setOpcion("rgEstado", k.estado);
        if (k.tipo >= 0) p->setOpcion("rgTipoReporte", k.tipo);
        EXPECT_TRUE(ui::guarded([p] { p->btnImprimirClick(); }));
        // The texts are shown when the hash differs, since the hash alone does not tell what
        // changed.
        EXPECT_EQ(huella, k.esperada) << texto.toStdString();
        delete w.data();
    }
}

}  // namespace
