/*
 * Drives the collection reports end to end against a seeded database: a test inserts receivable
 * rows, opens a screen through its menu option, types filters, prints, and checks the PDF texts,
 * the workbook cells or a hash of the output. The fixture holds the window, the opened screens and
 * the texts of the latest print, so an assertion on those texts belongs to the print just before
 * it. Several tests also call the row readers directly with a filter, to separate what is selected
 * from how it is laid out. The first test needs no database and checks the bucket, text and
 * percentage helpers alone.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <algorithm>
#include <string>
#include <tuple>

#include "core/screens/abrirformulario.h"
#include "core/context/globals.h"
#include "core/screens/ventanas.h"
#include "support/cxc_prueba.h"
#include "platform/office/xlsx.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "receivables/cobros_reportes.h"
#include "receivables/reports/urepcobros.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/informe.h"
#include "support/rechazo.h"

namespace {

// Due dates and receipt dates are derived from this fixed day instead of the clock, so a row stays
// in the same bucket whenever the tests run. The text constant below is the same day in the form
// the date fields accept, and the two must be changed together.
const QDate kHoyCobros(2026, 5, 20);
const QString kHoyCobrosTexto = QStringLiteral("20/05/2026");

TEST(Cobros, BucketsInstalmentTextsTaxAndPercentages)
{
    struct Caso {
        int dias;
        int columna;
    };
    // The days sit on both sides of each limit: 30 falls in column 1 and 31 in column 2, 120 in
    // column 4 and 121 in column 5. A negative count is a due date after the cut-off, so -3 gives
    // 23/05/2026 and lands in column 0 with the rows not yet due.
    for (const Caso& k : {Caso{-3, 0}, Caso{0, 0}, Caso{1, 1}, Caso{30, 1}, Caso{31, 2},
                          Caso{60, 2}, Caso{61, 3}, Caso{90, 3}, Caso{91, 4}, Caso{120, 4},
                          Caso{121, 5}, Caso{400, 5}}) {
        const std::array<double, 6> t = TramosCobros(kHoyCobros, kHoyCobros.addDays(-k.dias), 7);
        // All six columns are compared, not just the expected one, so an amount that was counted
        // in two buckets would also fail.
        for (int i = 0; i < 6; ++i) EXPECT_EQ(t[i], i == k.columna ? 7 : 0) << k.dias << " " << i;
    }
    EXPECT_EQ(TramosCobros(kHoyCobros, QDate(), 5)[0], 5);  // no due date: not due

    struct Texto {
        QStringList codigos;
        int cuotas;
        TextoPagaresCobro tipo;
        QString esperado;
    };
    // The same codes read differently by kind. Lista joins them with commas and adds the plan's
    // count once at the end, giving 3,4,5/12. Pagare puts a slash before each code and leaves the
    // count out. Dia repeats the count after each code, giving /03#12/04#12. A count of 0 means
    // there is no plan to show, so the suffix disappears.
    const Texto textos[] = {{{"3", "4", "5"}, 12, TextoPagaresCobro::Lista, "3,4,5/12"},
                            {{"3", "4", "5"}, 0, TextoPagaresCobro::Lista, "3,4,5"},
                            {{"03", "04"}, 12, TextoPagaresCobro::Pagare, "/03/04"},
                            {{"03", "04"}, 12, TextoPagaresCobro::Dia, "/03#12/04#12"},
                            {{"03"}, 0, TextoPagaresCobro::Dia, "/03"}};
    for (const Texto& t : textos)
        EXPECT_EQ(TextoPagaresCobros(t.codigos, t.cuotas, t.tipo), t.esperado) << t.esperado.toStdString();

    // The tax is taken out of an amount that already includes it: 1180 x 18 / 118 = 180. Adding 18
    // % on top would give 212.40 instead.
    EXPECT_DOUBLE_EQ(ItbisRecibo(1180, 18), 180);
    EXPECT_DOUBLE_EQ(ItbisRecibo(1180, 0), 0);
    EXPECT_DOUBLE_EQ(PorcentajeCobros(50, 200), 25);
    EXPECT_DOUBLE_EQ(PorcentajeCobros(50, 0), 0);  // a group whose total is 0
}

// Company 01, location 01; customers C1 (ANA DIAZ, status AC) and C2 (LUIS MOTA, status MO),
// both of collector CO (PEDRO). Screens open from their menu items in a main window.
class ReportesCobros : public prueba::BaseDatos {
  protected:
    // The base set-up comes first because the rows below are inserted through its connection. The
    // session globals are process-wide, so they are assigned here before each test, and the
    // company filter is emptied so that a restriction set by one test does not narrow the next.
    // The windows are registered before a test can open a screen by its menu option.
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ANA";
        gs_filtro_companias.clear();
        registrarVentanas();
        prueba::tiposCxc(c());
        prueba::clienteCompleto(c(), {.clt = "C1", .nombres = "ANA", .apellidos = "DIAZ"});
        prueba::clienteCompleto(c(), {.clt = "C2", .nombres = "LUIS", .apellidos = "MOTA",
                                      .stc = "MO"});
        // An update adds no row, so collector CO has to exist by this point; the statement only
        // gives it the name the reports print.
        ejecutar("update cobradores set cob_nombre = 'PEDRO' where cob_codigo = 'CO'");
        prueba::localidad(c(), "02");
    }
    // Screens are closed while the database is still up, and the base tear-down runs last. The
    // work area is unregistered before the main window that owns it is destroyed, otherwise the
    // global would keep pointing at a deleted widget. A screen that was already deleted shows up
    // as a null QPointer and is skipped.
    void TearDown() override
    {
        for (const QPointer<QWidget>& w : pantallas)
            if (w) w->close();
        // Deletions requested with deleteLater wait for an event loop, and no loop is running
        // here. Sending the deferred deletions by hand destroys the closed screens now, before the
        // window and the database go away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EstablecerAreaMDI(nullptr);
        ventana.reset();
        gs_filtro_companias.clear();
        prueba::BaseDatos::TearDown();
    }

    // An open instalment of invoice `cxc` due `dias` days before today.
    void debe(const QString& clt, qint64 cxc, int dias, double balance, const QString& pag = {},
              int item = 1, const QString& loc = "01")
    {
        // The due date is counted back from the fixed day: 31 days gives 19/04/2026 and 0 gives
        // the day itself. Tests that put several instalments on one invoice pass a different item
        // for each, and a balance of 0 leaves a paid instalment that still carries its due date.
        prueba::cuota(c(), {.cxc = cxc, .item = item, .pag = pag, .balance = balance,
                            .vence = kHoyCobros.addDays(-dias), .clt = clt, .loc = loc});
    }

    // A screen as the user opens it: from its menu item in a main window's work area; its
    // report goes to `hoja` as the texts of the PDF pages.
    template <class T>
    T& desdeMenu(const QString& opcion)
    {
        // The main window is built on the first call and shared by the later screens of the same
        // test. Making the area the central widget hands its ownership to the window, so the raw
        // pointer is valid as long as the window lives. The area is registered before the menu
        // option runs because the new screen has to be placed in it.
        if (!ventana) {
            ventana = std::make_unique<QMainWindow>();
            area = new QMdiArea;
            ventana->setCentralWidget(area);
            ventana->resize(1300, 800);
            ventana->show();
            EstablecerAreaMDI(area);
        }
        EXPECT_TRUE(EjecutarOpcionMenu(opcion)) << opcion.toStdString();
        // Pending events are handled before the screen is used, so the defaults it fills in on
        // activation are in place before a test types its own values. Without this, a late
        // activation could overwrite them.
        QApplication::processEvents();
        QMdiSubWindow* sub = area->activeSubWindow();
        // The active subwindow must hold a screen of exactly the type asked for, or one derived
        // from it; no subwindow or another type gives null. The function returns a reference, so
        // it cannot use a gtest ASSERT, which returns without a value, and throws instead to stop
        // the test.
        auto* w = sub ? qobject_cast<T*>(VentanaDeSubventana(sub)) : nullptr;
        if (!w) throw std::runtime_error("the screen did not open from its menu item");
        pantallas << w;
        // Replaces the way the screen shows its report: the PDF is generated in memory and its
        // texts are collected page by page. The list is emptied first, so it holds one report at a
        // time. Texts are trimmed, and contains on this list compares a whole text, not a
        // fragment; a test that looks for part of a text joins the list first.
        w->presentar = [this](report::Report& r) {
            const report::Document d = r.generate(report::Device::Pdf);
            paginas = d.pageCount();
            hoja.clear();
            for (int p = 0; p < d.pageCount(); ++p)
                for (const QString& x : d.texts(p)) hoja << x.trimmed();
        };
        return *w;
    }
    // Prints; the refusal's text, empty when the report came out.
    template <class T>
    QString imprimir(T& w)
    {
        // Emptying the texts before the click means that a refused print leaves nothing behind,
        // instead of the previous report's pages passing for its own. Callers compare the result
        // with an empty QString to require that the report came out.
        hoja.clear();
        return prueba::rechazo([&] { w.btnImprimirClick(); });
    }

    // What the screen prints now, pinned (printed at a fixed moment): its hash, and its texts in
    // `hoja` to show what moved; empty with the refusal's text in `hoja` when it printed nothing.
    template <class T>
    std::string huella(T& w)
    {
        // The hash stays empty unless the screen really presents a report. The expected hashes are
        // not empty, so a refusal fails the comparison and its text appears in the failure
        // message.
        std::string h;
        w.presentar = [&](report::Report& r) {
            QString t;
            std::tie(h, t) = prueba::huellaPdf(r);
            hoja = QStringList{t};
        };
        const QString rechazo = prueba::rechazo([&] { w.btnImprimirClick(); });
        if (!rechazo.isEmpty()) hoja = QStringList{rechazo};
        return h;
    }

    // Owns the main window and, through Qt's parent chain, the work area and the screens opened in
    // it.
    std::unique_ptr<QMainWindow> ventana;
    QMdiArea* area = nullptr;
    // QPointer turns null when its widget is destroyed, so a screen that has gone during a test is
    // not closed again in TearDown.
    QList<QPointer<QWidget>> pantallas;
    // Texts of the latest print in page order; after a hash is taken, a single entry with the
    // whole text or the refusal.
    QStringList hoja;
    int paginas = 0;
};
// A TEST_P runs only through an instantiation of its fixture. The parameter is the database
// engine, which the tests with different row orders read through GetParam to pick the expected
// hash.
QUIMBO_EN_MOTORES(ReportesCobros);

TEST_P(ReportesCobros, AgingByCollectorBucketsCutOffLocationsAndStatus)
{
    // The five rows cover the first, second, third and last buckets, a balance of a few cents and
    // a second location. Invoice 5 belongs to C2, the customer with status MO, so it can be
    // isolated by location and by status.
    debe("C1", 1, 0, 100);     // due on the cut-off: not due
    debe("C1", 2, 1, 200);     // 01-30
    debe("C1", 3, 121, 333);   // 121 and more
    debe("C1", 4, 10, 0.05);   // settled
    debe("C2", 5, 45, 400, {}, 1, "02");

    auto& w = desdeMenu<TFRepAntiguedadSaldosCobradores>("AntiguedaddeSaldopoCobrador1");
    EXPECT_EQ(w.mmoLocalidad->toPlainText(), "01");
    // The screen's notion of today is fixed as well. The report treats a cut-off equal to today
    // differently from any other, so leaving the real date here would change which branch is
    // tested.
    w.hoy = kHoyCobros;
    EXPECT_EQ(imprimir(w), kCobrosFaltaCorte);
    w.editcxc_fecha_corte->setText(kHoyCobrosTexto);
    // The blank line between the two codes must not count as a location or upset the condition
    // built from the list; both 01 and 02 are expected in the result.
    w.mmoLocalidad->setPlainText("01\n\n02");
    w.setOpcion("rgTipo", 1);
    ASSERT_EQ(imprimir(w), QString());
    EXPECT_TRUE(hoja.contains("Antiguedad de Saldos por Cobrador"));
    EXPECT_TRUE(hoja.contains("COBRADOR:"));
    EXPECT_TRUE(hoja.contains("TOTAL COBRADOR"));
    EXPECT_TRUE(hoja.contains("No Vencido"));
    EXPECT_FALSE(hoja.contains("0.05"));  // as of today only what is still owed
    // The total is 100 + 200 + 333 + 400 = 1,033.00. It shows that location 02 was included and
    // that the 0.05 was left out of the sum as well as out of the lines.
    EXPECT_TRUE(hoja.contains("1,033.00"));  // the grand balance
    EXPECT_FALSE(hoja.join('|').contains("Saldos al"));

    FiltroAntiguedadCobradores f{.corte = kHoyCobros, .hoy = kHoyCobros, .localidades = "01\n\n02"};
    // Reads the rows without the screen and maps each invoice to its bucket. The filter is
    // captured by reference, so changing a field of f below takes effect on the next call. An
    // amount of 1 is spread over the buckets and the position of that 1 is the column number.
    const auto columnas = [&] {
        QMap<qint64, int> m;
        LeerAntiguedadCobradores(c(), f, [&](const db::Cursor& r) {
            const std::array<double, 6> t =
                TramosCobros(f.corte, r.date("cxc_fecha_vence"), 1);
            m[r.integer("cxc_codigo")] = static_cast<int>(std::find(t.begin(), t.end(), 1) - t.begin());
        });
        return m;
    };
    // Invoice 4 is missing because its 0.05 counts as settled when the cut-off is today. Invoice
    // 3, 121 days late, is in the last column, and invoice 5, 45 days late, in column 2.
    EXPECT_EQ(columnas(), (QMap<qint64, int>{{1, 0}, {2, 1}, {3, 5}, {5, 2}}));
    // Another cut-off keeps the small balances; the heading says whose balances they are.
    f.corte = kHoyCobros.addDays(-1);
    // Moving the cut-off one day back brings invoice 4 in again, making five rows. Restricting the
    // locations to 01 then drops invoice 5 and leaves four.
    EXPECT_EQ(columnas().size(), 5);
    f.localidades = "01";
    EXPECT_EQ(columnas().size(), 4);
    f.stc_codigo = "MO";
    f.localidades.clear();
    // An empty location list means no restriction, so the status alone selects here. C2's invoice
    // is 44 days late at the earlier cut-off, which is still column 2.
    EXPECT_EQ(columnas(), (QMap<qint64, int>{{5, 2}}));

    w.editcxc_fecha_corte->setText("19/05/2026");
    ASSERT_EQ(imprimir(w), QString());
    EXPECT_TRUE(hoja.join('|').contains("Saldos al 20/05/2026"));
    EXPECT_TRUE(hoja.contains("0.05"));

    // "Incluir Cargos": the first column's heading, and documents dated after the cut-off out.
    ejecutar("update transacciones_cxc set cxc_fecha = :f where cxc_codigo = 3",
             {{"f", kHoyCobros}});
    w.cbCargos->setChecked(true);
    // Ticking one box must clear the other, since both decide what the first column stands for.
    EXPECT_FALSE(w.cbnovencido->isChecked());
    ASSERT_EQ(imprimir(w), QString());
    EXPECT_TRUE(hoja.contains("Cargos"));
    EXPECT_FALSE(hoja.contains("No Vencido"));
    EXPECT_FALSE(hoja.contains("333.00"));
    // Invoice 3 is now dated 20/05, one day after the cut-off, so its 333 leaves the total: 100 +
    // 200 + 0.05 + 400 = 700.05.
    EXPECT_TRUE(hoja.contains("700.05"));

    // No customer has this code. An empty selection is reported as a refusal and not as a blank
    // report.
    w.editclt_codigo->setText("C9");
    EXPECT_EQ(imprimir(w), kCobrosSinRegistros1);
}

TEST_P(ReportesCobros, CollectionListsOneLinePerDocumentWithItsInstalments)
{
    // Instalments 3, 4 and 5 of invoice 7 are due 7, 6 and 5 days before the fixed day. Their
    // number serves both as the code printed and as the item that keeps the rows apart.
    for (int i = 3; i <= 5; ++i) debe("C1", 7, 10 - i, 100, QString::number(i), i);
    debe("C1", 8, 5, 50, "01", 1);
    debe("C1", 8, 4, 50, "02", 2);
    debe("C2", 9, 5, 20, "01", 1);
    const auto plan = [&](const QString& loc, qint64 fac, int cuotas) {
        prueba::insertarFila(c(), "facturas_desglose",
                             {{"cia_codigo", "01"}, {"loc_codigo", loc}, {"tdo_codigo", "FT"},
                              {"fac_codigo", fac}, {"fac_cuotas", cuotas}});
    };
    plan("01", 7, 12);
    plan("02", 8, 6);  // another location's invoice with the same number

    auto& w = desdeMenu<TFRepcxccobrador2>("RelaciondeCobradores2");
    EXPECT_EQ(w.editcxc_fecha_corte->date(), QDate::currentDate());  // "Limpiar" on activation
    w.editcxc_fecha_corte->clear();
    EXPECT_EQ(imprimir(w), kCobrosFaltaCorteLista);
    w.editcxc_fecha_corte->setText(kHoyCobrosTexto);
    ASSERT_EQ(imprimir(w), QString());
    ASSERT_NE(w.ppReporte(), nullptr);
    EXPECT_TRUE(w.ppReporte()->page().isLandscape());
    EXPECT_DOUBLE_EQ(w.ppReporte()->page().width(), 330.2);
    // The three rows of invoice 7 become one line whose text joins their codes and ends with the
    // 12 instalments of its plan. Invoice 8 has a plan only at location 02, so its text must end
    // without a count; a lookup by number alone would print 01,02/6.
    EXPECT_TRUE(hoja.contains("3,4,5/12"));
    EXPECT_TRUE(hoja.contains("01,02"));
    EXPECT_FALSE(hoja.contains("01,02/6"));
    for (const char* t : {"TOTAL DEL COBRADOR:", "TOTAL DEL DIA:", "CLIENTES", "TOTAL POR COBRAR:"})
        EXPECT_TRUE(hoja.contains(t)) << t;
    // Invoice 7 owes 300, invoice 8 owes 100 and invoice 9 owes 20, which makes 420.00 over three
    // documents.
    EXPECT_TRUE(hoja.contains("420.00"));  // everything owed
    EXPECT_TRUE(hoja.contains("3"));       // three document lines of the collector

    auto& s = desdeMenu<TFReprelacioncobradoresmensualsector>(
        "RelaciondeCobradoresMensualporSectores1");
    ejecutar("insert into provincias_pueblos (cia_codigo, pro_codigo, pro_descripcion)"
             " values ('01', 'P1', 'SANTIAGO')");
    // The customers get their province after the screen is open but before it prints, which is
    // enough because the rows are read at print time.
    ejecutar("update clientes set pro_codigo = 'P1'");
    s.editcxc_fecha_corte->setText(kHoyCobrosTexto);
    ASSERT_EQ(imprimir(s), QString());
    EXPECT_TRUE(hoja.contains("Pueblo:"));
    // Keeps the texts that are plain amounts, such as 1,180.00, in print order. Comparing this
    // list with and without groups shows that switching the groups off removes headings but
    // neither changes, drops nor reorders an amount.
    const QStringList conGrupos = hoja.filter(QRegularExpression("^[0-9,]+\\.[0-9]{2}$"));
    s.cbgrupos->setChecked(false);
    ASSERT_EQ(imprimir(s), QString());
    EXPECT_FALSE(hoja.contains("Pueblo:"));
    EXPECT_FALSE(hoja.contains("Sector:"));
    EXPECT_EQ(hoja.filter(QRegularExpression("^[0-9,]+\\.[0-9]{2}$")), conGrupos);
}

TEST_P(ReportesCobros, OfficersCommissionWithAndWithoutTheTaxSplit)
{
    // The tax rate is a global, and at 18 the receipt of 1180 splits into round figures: 180 of
    // tax and 1,000 net.
    gr_cia_itbis = 18;
    prueba::insertarFila(c(), "oficial_cobro", {{"cia_codigo", "01"}, {"ofc_codigo", "OF"},
                                                {"ofc_nombre", "MARTA"}, {"ofc_comision", 5}});
    ejecutar("update cobradores set ofc_codigo = 'OF' where cob_codigo = 'CO'");
    const QDate dia(2026, 5, 10);
    prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 10, .fecha = dia, .estado = "A",
                               .lineas = {{.monto = 1180}}});
    prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 11, .fecha = dia, .estado = "R",
                               .lineas = {{.monto = 777}}});
    prueba::documentoCxc(c(), {.tdo = "NC", .cxc = 12, .fecha = dia, .estado = "A",
                               .lineas = {{.monto = 333}}});
    // The update has no condition, so the two receipts and the credit note all carry the collector
    // and the reference. What keeps a document out of the report is then its state or its type's
    // commission flag, not a missing collector.
    ejecutar("update transacciones_cxc set cob_codigo = 'CO', cxc_referencia = 'REF'");
    ejecutar("update tipos_documentos set tdo_afecta_comision = 'N' where tdo_codigo = 'NC'");
    // The location's indicator and the screen's tax box act together. Below, the box stays ticked
    // while the indicator goes to N, and the split disappears.
    ejecutar("update localidades set loc_ind_ncf = 'S' where loc_codigo = '01'");

    auto& w = desdeMenu<TFRepComisionOficial>("ComisionporOficialesdeCobros1");
    EXPECT_EQ(w.editcxc_fechad->date(), QDate::currentDate());
    EXPECT_EQ(imprimir(w), kCobrosFaltaOficial);
    w.editofc_codigo->setText("OF");
    w.editcxc_fechad->setText("01/05/2026");
    w.editcxc_fechah->setText("31/05/2026");
    w.cbItbis->setChecked(true);
    ASSERT_EQ(imprimir(w), QString());
    EXPECT_TRUE(hoja.contains("Comisión por Oficiales"));
    EXPECT_TRUE(hoja.contains("1,180.00"));
    EXPECT_TRUE(hoja.contains("180.00"));
    EXPECT_TRUE(hoja.contains("1,000.00"));
    // The 5 % is calculated on the full 1,180.00 and gives 59.00. On the net of 1,000.00 it would
    // be 50.00.
    EXPECT_TRUE(hoja.contains("59.00"));
    EXPECT_TRUE(hoja.contains("REF"));
    EXPECT_FALSE(hoja.contains("777.00"));  // voided
    EXPECT_FALSE(hoja.contains("333.00"));  // a credit note without commission

    ejecutar("update tipos_documentos set tdo_afecta_comision = 'S' where tdo_codigo = 'NC'");
    ejecutar("update localidades set loc_ind_ncf = 'N' where loc_codigo = '01'");
    ASSERT_EQ(imprimir(w), QString());
    EXPECT_TRUE(hoja.contains("333.00"));
    EXPECT_TRUE(hoja.contains("16.65"));   // 5 % of it
    EXPECT_FALSE(hoja.contains("180.00"));  // no split: the net is the amount
    // With the credit note's type now earning commission, the total is 1,180 + 333 = 1,513.00. The
    // voided receipt of 777 is still out.
    EXPECT_TRUE(hoja.contains("1,513.00"));
    gr_cia_itbis = 0;
}

TEST_P(ReportesCobros, PortfolioCountsCustomersPerBucketAndSkipsBlankMemoLines)
{
    // The amounts of 0.05 and 0.06 lie on the two sides of the limit for a balance that still
    // counts. Without a location filter three of the four rows are expected, so 0.05 is dropped
    // and 0.06 is kept.
    debe("C1", 1, 5, 100);
    debe("C1", 2, 40, 300);
    debe("C1", 3, 70, 0.05);
    debe("C2", 4, 50, 0.06, {}, 1, "02");
    // The memo text starts with an empty line. Skipping it leaves location 02 alone, which selects
    // invoice 4.
    FiltroCarteraCobros f{.corte = kHoyCobros, .localidades = "\n02"};
    const QList<db::Row> filas = LeerCarteraCobros(c(), f, "cxc.cxc_codigo");
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas[0].integer("cxc_codigo"), 4);
    f.localidades.clear();
    EXPECT_EQ(LeerCarteraCobros(c(), f, "cxc.cxc_codigo").size(), 3);

    auto& w = desdeMenu<TfReporteCarteraCredito>("mniCarteradeCrdito1");
    EXPECT_EQ(imprimir(w), kCobrosFaltaCorte);
    w.editcxc_fecha_corte->setText(kHoyCobrosTexto);
    w.setOpcion("rgTipo", 1);
    ASSERT_EQ(imprimir(w), QString());
    EXPECT_TRUE(hoja.contains("Cartera de Créditos por Localidad(es)"));
    EXPECT_TRUE(hoja.contains("ANA DIAZ"));
    EXPECT_TRUE(hoja.contains("Clientes:"));
    EXPECT_TRUE(hoja.contains("Porcentaje:"));
    EXPECT_TRUE(hoja.contains("400.00"));
    // C1 owes in 01-30 and in 31-60: counted once in each; 300 of 400 is 75 %.
    const int i = hoja.indexOf("Clientes:");
    // The next check reads the cells that follow the label. A label not found would give -1, and
    // the slice would then start at the first text of the report and compare unrelated cells.
    ASSERT_GE(i, 0);
    // The six cells after the label are the customer counts from not due to 121 days and more.
    // C1's invoices are 5 and 40 days late, so columns 1 and 2 each count it once.
    EXPECT_EQ(hoja.mid(i + 1, 6), (QStringList{"0", "1", "1", "0", "0", "0"}));
    EXPECT_TRUE(hoja.contains("75"));

    w.setOpcion("rgTipo", 0);
    w.setOpcion("rgGrupo", 1);
    ASSERT_EQ(imprimir(w), QString());
    EXPECT_TRUE(hoja.contains("Cartera de Créditos por Cobrador(es)"));
    // The summary grouped by collector prints neither customer names nor their column heading, so
    // the texts left from the detailed print above must both be gone.
    EXPECT_FALSE(hoja.contains("ANA DIAZ"));
    EXPECT_FALSE(hoja.contains("NOMBRE DEL CLIENTE"));
}

TEST_P(ReportesCobros, AgingAcrossCompaniesWritesTheWorkbook)
{
    debe("C1", 1, 40, 1250.5, "001");
    debe("C1", 2, 0, 100);
    prueba::compania(c(), "02");
    // Company 02 needs its own FT document type, because the types are kept per company. Its
    // single row of 70 shows whether the company filter works.
    prueba::tipoDocumento(c(), {.tdo = "FT", .tipo = "FT", .cia = "02"});
    prueba::insertarFila(c(), "transacciones_cxc",
                         {{"cia_codigo", "02"}, {"loc_codigo", "01"}, {"tdo_codigo", "FT"},
                          {"cxc_codigo", 50}, {"cxc_item", 1}, {"clt_codigo", "Z1"},
                          {"cxc_fecha", QDate(2026, 1, 1)}, {"cxc_fecha_vence", kHoyCobros},
                          {"cxc_monto_original", 70.0}, {"cxc_balance", 70.0},
                          {"cxc_estado", "A"}});

    auto& w = desdeMenu<TFRepAntiguedadSaldosMultiCompanias>("mniAntiguedaddeSaldosMultiCompaa1");
    Q_EMIT w.activated();
    EXPECT_FALSE(w.editcxc_fecha_corte->isBlank());  // the server's date
    w.editcxc_fecha_corte->setText(kHoyCobrosTexto);
    w.setOpcion("rgTipo", 1);
    gs_filtro_companias = QStringList{"01"};  // the user works in company 01 only
    ASSERT_EQ(imprimir(w), QString());
    EXPECT_TRUE(w.archivo().endsWith("documentos/AntiguedadDetalleCXC.xlsx"));
    office::SheetData libro = office::readFirstSheet(w.archivo());
    // One row of titles and C1's two instalments make three rows; company 02's row is kept out by
    // the filter on company 01. Rows and columns of the sheet are counted from 0, so row 1 is the
    // first with data.
    ASSERT_EQ(libro.rowCount(), 3);
    QStringList titulos;
    for (int k = 0; k < libro.columnCount(); ++k) titulos << libro.text(0, k);
    EXPECT_EQ(titulos, TitulosAntiguedadMultiCxc(true));
    EXPECT_EQ(titulos.first(), "COMPANIA");
    EXPECT_EQ(titulos.value(11), "PAGARE");
    EXPECT_EQ(titulos.last(), "FECHA ULT.P");
    // The code has to be stored as text. As a number the cell would hold 1, and the leading zeros
    // of 001 would be lost.
    EXPECT_EQ(libro.cell(1, 11).typeId(), QMetaType::QString);
    EXPECT_EQ(libro.text(1, 11), "001");
    EXPECT_EQ(libro.text(1, 7), "C1");
    // In the detail the six buckets start at column 14 and the balance follows them at column 20.
    // Forty days late is bucket 2, hence column 16. The summary below keeps the same order from
    // column 9, so the same amount is at column 11 and the balance at column 15.
    EXPECT_DOUBLE_EQ(libro.cell(1, 16).toDouble(), 1250.5);  // 31-60
    EXPECT_DOUBLE_EQ(libro.cell(1, 20).toDouble(), 1250.5);  // balance
    EXPECT_DOUBLE_EQ(libro.cell(2, 14).toDouble(), 100);     // not due

    // Every company when the user may use them all; a company not the user's is refused.
    gs_filtro_companias.clear();
    ASSERT_EQ(imprimir(w), QString());
    // An empty company filter stands for no restriction, so company 02's row joins the other two
    // and the titles.
    EXPECT_EQ(office::readFirstSheet(w.archivo()).rowCount(), 4);
    gs_filtro_companias = QStringList{"01"};
    w.editcia_codigo->setText("02");
    EXPECT_EQ(imprimir(w), kCobrosCompaniaNoEncontrada);
    w.editcia_codigo->clear();

    w.setOpcion("rgTipo", 0);
    ASSERT_EQ(imprimir(w), QString());
    EXPECT_TRUE(w.archivo().endsWith("documentos/AntiguedadResumenCXC.xlsx"));
    // The summary goes to a file with another name, so the sheet has to be read again. C1's two
    // instalments become one row of 1250.5 + 100 = 1350.5.
    libro = office::readFirstSheet(w.archivo());
    ASSERT_EQ(libro.rowCount(), 2);
    EXPECT_EQ(libro.columnCount(), 17);
    EXPECT_EQ(libro.text(0, 16), "FECHA.ULT.P");
    EXPECT_DOUBLE_EQ(libro.cell(1, 15).toDouble(), 1350.5);
    EXPECT_DOUBLE_EQ(libro.cell(1, 9).toDouble(), 100);
    EXPECT_DOUBLE_EQ(libro.cell(1, 11).toDouble(), 1250.5);

    w.mmoLocalidad->setPlainText("09");
    EXPECT_EQ(imprimir(w), kCobrosSinResumen);
}

TEST_P(ReportesCobros, AgingOfCollectionsByLatenessOfThePaidInstalment)
{
    // Both instalments are already paid, with a balance of 0. They are needed for their due dates,
    // since lateness is measured from the due date of the paid instalment to the date of the
    // receipt.
    debe("C1", 1, 0, 0, "01");   // due on the receipt's date
    debe("C1", 2, 31, 0, "01");  // 31 days before it
    // One receipt pays 100 on an instalment due that same day and 50 on another due 31 days
    // earlier. It is therefore split by line: the 100 is up to date and the 50 is late.
    prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 20, .fecha = kHoyCobros, .estado = "A",
                               .lineas = {{.cxc = 1, .pag = "01", .monto = 100},
                                          {.cxc = 2, .pag = "01", .monto = 50}}});
    prueba::insertarFila(c(), "nota_cliente",
                         {{"cia_codigo", "01"}, {"clt_codigo", "C1"}, {"ncl_codigo", 1},
                          {"ncl_fecha", kHoyCobros}, {"usr_codigo", "ANA"}});

    auto& w = desdeMenu<TFRepAntiguedaddeloscobros>("mniAntiguedaddelosCobros1");
    w.editcxc_fechad->setText("01/05/2026");
    w.editcxc_fechah->setText("31/05/2026");
    w.setOpcion("rgtipo", 1);
    ASSERT_EQ(imprimir(w), QString());
    EXPECT_TRUE(hoja.contains("Antiguedad de los Cobros"));
    EXPECT_TRUE(hoja.contains("AL DIA"));
    EXPECT_TRUE(hoja.contains("100.00"));
    EXPECT_TRUE(hoja.contains("150.00"));
    EXPECT_TRUE(hoja.contains("66.67"));  // 100 of 150
    EXPECT_TRUE(hoja.contains("33.33"));

    // "Evaluar Gestión": customers with a note in the period, of the user in "Gestor".
    w.cbGestion->setChecked(true);
    ASSERT_EQ(imprimir(w), QString());
    EXPECT_TRUE(hoja.contains("150.00"));
    w.editusr_codigo->setText("ANA");
    ASSERT_EQ(imprimir(w), QString());
    EXPECT_TRUE(hoja.contains("Gestión de ANA"));
    // The only note of C1 was written by ANA. With LUIS as the user no customer qualifies, and the
    // same receipts that printed above are refused as an empty result.
    w.editusr_codigo->setText("LUIS");
    EXPECT_EQ(imprimir(w), kCobrosSinRegistros1);
}

TEST_P(ReportesCobros, SettledCustomersAndCustomersWithoutPayments)
{
    prueba::clienteCompleto(c(), {.clt = "C3", .nombres = "EVA", .apellidos = "SOTO"});
    // The limit for a settled customer is 1.00: C1 owes 0.99 and is listed, C2 owes exactly 1.00
    // and is not. All three customers have a receipt in the period, so the receipt does not decide
    // between them.
    debe("C1", 1, 10, 0.99);
    debe("C2", 2, 10, 1.00);
    for (const auto& [clt, n] : {std::pair{"C1", 31}, std::pair{"C2", 32}, std::pair{"C3", 33}})
        prueba::documentoCxc(c(), {.tdo = "RI", .cxc = n, .fecha = QDate(2026, 5, 5), .clt = clt,
                                   .estado = "A", .lineas = {{.monto = 10}}});
    // Another company's rows of a customer of the same code do not count.
    prueba::tipoDocumento(c(), {.tdo = "FT", .tipo = "FT", .cia = "02"});
    prueba::insertarFila(c(), "transacciones_cxc",
                         {{"cia_codigo", "02"}, {"loc_codigo", "01"}, {"tdo_codigo", "FT"},
                          {"cxc_codigo", 60}, {"cxc_item", 1}, {"clt_codigo", "C1"},
                          {"cxc_balance", 500.0}, {"cxc_estado", "A"}});

    auto& s = desdeMenu<TFRepClientesSaldados>("RelaciondeClientesSaldados1");
    EXPECT_EQ(imprimir(s), kCobrosFaltaCorte);
    s.edtfechaInicio->setText("01/05/2026");
    s.editcxc_fecha_corte->setText("31/05/2026");
    ASSERT_EQ(imprimir(s), QString());
    EXPECT_TRUE(hoja.contains("Reporte de Clientes Saldados"));
    EXPECT_TRUE(hoja.contains("C1"));
    EXPECT_FALSE(hoja.contains("C2"));  // 1.00 still owed
    EXPECT_FALSE(hoja.contains("C3"));  // no invoice rows
    // The period now ends on the day before the receipts of 05/05, so no customer has a payment in
    // it.
    s.editcxc_fecha_corte->setText("04/05/2026");
    EXPECT_EQ(imprimir(s), kCobrosSinRegistros2);

    // Without payments: 0.50 is left out, 0.51 listed; what is due on the server's date is not
    // overdue; a payment in the period at another location leaves the customer out.
    ejecutar("delete from transacciones_cxc");
    debe("C1", 1, 10, 0.50);
    debe("C2", 2, 0, 0.51);
    debe("C2", 3, 1, 7.00);
    debe("C3", 4, 3, 90);
    debe("C3", 5, 3, 0, {}, 1, "02");
    // Invoice 5 is paid and at location 02, but its last payment falls inside the period. That is
    // enough to leave C3 out even though it owes 90 on invoice 4 at location 01.
    ejecutar("update transacciones_cxc set cxc_fecha_ultimo_pago = :f where cxc_codigo = 5",
             {{"f", QDate(2026, 5, 2)}});
    auto& n = desdeMenu<TFRepClientessinpagos>("Clientessinpagos1");
    n.hoy = kHoyCobros;
    EXPECT_EQ(imprimir(n), kCobrosFaltaInicio);
    n.editcxc_fechad->setText("01/05/2026");
    EXPECT_EQ(imprimir(n), kCobrosFaltaFin);
    n.editcxc_fechah->setText("31/05/2026");
    ASSERT_EQ(imprimir(n), QString());
    EXPECT_TRUE(hoja.contains("Reporte de Clientes Sin Pago Realizado"));
    EXPECT_TRUE(hoja.contains("LUIS MOTA (C2)"));
    EXPECT_FALSE(hoja.contains("ANA DIAZ (C1)"));
    EXPECT_FALSE(hoja.contains("EVA SOTO (C3)"));
    // C2 owes 0.51 + 7.00 = 7.51 in total. The 0.51 is due on the fixed day and is not late yet,
    // so the overdue figure is 7.00.
    EXPECT_TRUE(hoja.contains("7.51"));
    EXPECT_TRUE(hoja.contains("7.00"));  // only the row due yesterday is overdue
    EXPECT_TRUE(hoja.contains("N/A No Asignado"));
}

TEST_P(ReportesCobros, OverdueInstalmentsByCodeAndByDays)
{
    debe("C1", 1, 40, 10, "2", 1);
    debe("C1", 1, 35, 20, "05", 2);
    debe("C1", 1, 30, 30, "10", 3);
    debe("C2", 2, 61, 40, "03", 1);
    debe("C2", 2, 29, 50, "04", 2);
    // Collects the instalment texts, which begin with a slash, in the order printed. It reads the
    // current texts at each call, so it has to follow the print being checked.
    const auto pagares = [this] { return hoja.filter(QRegularExpression("^/")); };

    auto& p = desdeMenu<TFRepcxcPagare>("CuentasporCobrarporPagareVencidos1");
    EXPECT_EQ(imprimir(p), kCobrosFaltaPagareInicial);
    p.editdesde->setText("02");
    EXPECT_EQ(imprimir(p), kCobrosFaltaPagareFinal);
    p.edithasta->setText("10");
    p.editcxc_fecha_corte->setText(kHoyCobrosTexto);
    ASSERT_EQ(imprimir(p), QString());
    // Codes compare as text: "2" comes after "10".
    EXPECT_EQ(pagares(), (QStringList{"/05/10", "/03/04"}));
    EXPECT_TRUE(hoja.contains("Desde el pagaré No.: 02  Hasta el No.: 10"));
    ASSERT_NE(p.ppReporte(), nullptr);
    EXPECT_DOUBLE_EQ(p.ppReporte()->page().width(), 355.6);

    // "Por Cantidad": customers with exactly that many overdue rows, whatever their codes.
    p.cbCantidad->setChecked(true);
    p.edithasta->setText("3");
    ASSERT_EQ(imprimir(p), QString());
    // C1 has three overdue rows and C2 two, so asking for 3 selects C1 and lists all its codes,
    // including the 2 that the range by code left out. The codes still sort as text: 05, 10, 2.
    EXPECT_EQ(pagares(), (QStringList{"/05/10/2"}));
    p.edithasta->setText("4");
    EXPECT_EQ(imprimir(p), kCobrosSinRegistros);  // nobody selected: nothing listed
    p.edithasta->setText("x");
    EXPECT_EQ(imprimir(p), "Hasta: no es un número entero.");
    // "Excluir < desde": customers whose every code is at or above it.
    p.cbCantidad->setChecked(false);
    // With 05 as the lower limit, C2 is excluded because its 03 is below it. C1's codes 05, 10 and
    // 2 are all at or above it as text, and all lie below the upper limit 99.
    p.cbExcluir->setChecked(true);
    p.editdesde->setText("05");
    p.edithasta->setText("99");
    ASSERT_EQ(imprimir(p), QString());
    EXPECT_EQ(pagares(), (QStringList{"/05/10/2"}));

    // By days: 30 to 60 days overdue, both ends in; the plan's count after each code.
    prueba::insertarFila(c(), "facturas_desglose",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FT"},
                          {"fac_codigo", 1}, {"fac_cuotas", 12}});
    auto& d = desdeMenu<TFRepcxcDia>("CuentasporCobrarporDiasVencidos1");
    // The refusals come one at a time, so the fields are filled in the order in which the screen
    // checks them: the first day is in place, the collector is asked for next and the last day
    // after that.
    d.editdesde->setText("30");
    EXPECT_EQ(imprimir(d), kCobrosFaltaCobrador);
    d.editcob_codigo->setText("CO");
    EXPECT_EQ(imprimir(d), kCobrosFaltaDiaFinal);
    d.edithasta->setText("60");
    d.editcxc_fecha_corte->setText(kHoyCobrosTexto);
    ASSERT_EQ(imprimir(d), QString());
    // C1's instalments are 40, 35 and 30 days late, and the one at exactly 30 is included. C2's
    // are 61 and 29 days late, one day outside each end. Each code is followed by the 12
    // instalments of invoice 1's plan.
    EXPECT_EQ(pagares(), (QStringList{"/05#12/10#12/2#12"}));  // not 61 nor 29 days
    EXPECT_TRUE(hoja.join('|').contains("REFERENCIAS: MARIA PEREZ"));
    EXPECT_TRUE(hoja.contains("Desde: 30  Hasta: 60  Dia"));
    d.edithasta->setText("sesenta");
    EXPECT_EQ(imprimir(d), "Hasta: no es un número entero.");
}

TEST_P(ReportesCobros, ReceiptsByPaymentFormAndAppliedAdvances)
{
    const struct {
        const char* fpa;
        const char* tipo;
        const char* cheque;
        const char* afecta;
    } formas[] = {{"EF", "EFECTIVO", "N", "N"}, {"TC", "TARJETA", "N", "N"},
                  {"CK", "CHEQUE", "S", "N"},   {"CR", "CREDITO", "N", "S"}};
    for (const auto& f : formas)
        prueba::formaPago(c(), {{"cia_codigo", "01"}, {"fpa_codigo", f.fpa}, {"fpa_descripcion", f.fpa},
                              {"fpa_tipo", f.tipo}, {"fpa_control_cheque", f.cheque},
                              {"fpa_afecta_cxc", f.afecta}});
    prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 30, .fecha = kHoyCobros, .estado = "A",
                               .lineas = {{.monto = 185}}});
    prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 31, .fecha = kHoyCobros, .clt = "C2",
                               .estado = "A", .lineas = {{.monto = 40}}});
    ejecutar("update transacciones_cxc set cxc_referencia = 'REF31' where cxc_codigo = 31");
    // The counter runs across both receipts, so no two payment rows share an item number.
    int item = 0;
    const auto pago = [&](qint64 cxc, const char* fpa, double monto, const QString& cheque,
                          const QString& aprobacion) {
        prueba::insertarFila(c(), "transacciones_cxc_formas_pago",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "RI"},
                              {"cxc_codigo", cxc}, {"fpa_item", ++item}, {"fpa_codigo", fpa},
                              {"fpa_monto", monto}, {"chk_numero", cheque},
                              {"fpa_numero_aprobacion", aprobacion}});
    };
    pago(30, "EF", 100, {}, {});
    pago(30, "TC", 50, {}, "A1");
    pago(30, "CK", 25, "C9", {});
    pago(30, "CR", 10, {}, {});
    pago(31, "EF", 40, {}, {});

    auto& w = desdeMenu<Tfreptransaccionescxcformaspago>("mniRecibosporformasdepago1");
    w.setOpcion("rgFormato", 1);
    ASSERT_EQ(imprimir(w), QString());
    EXPECT_TRUE(hoja.contains("Reporte de Recibos por Formas de Pago"));
    // Cash adds both receipts, 100 + 40 = 140.00, while the card, the cheque and the credit come
    // from receipt 30 alone. Its four forms add up to the 185 of its line.
    for (const char* t : {"140.00", "50.00", "25.00", "10.00"}) EXPECT_TRUE(hoja.contains(t)) << t;
    EXPECT_TRUE(hoja.contains("A1"));
    EXPECT_TRUE(hoja.contains("C9"));
    EXPECT_TRUE(hoja.contains("REF31"));

    struct Caso {
        QString referencia;
        QStringList numeros;
    };
    // One reference field searches three places: the approval number A1 and the cheque number C9
    // are on payments of receipt 30, and REF31 is the reference of receipt 31 itself.
    for (const Caso& k : {Caso{"A1", {"30"}}, Caso{"C9", {"30"}}, Caso{"REF31", {"31"}}}) {
        FiltroRecibosFormas f{.referencia = k.referencia};
        QStringList numeros;
        LeerRecibosFormasPago(c(), f, [&](const db::Cursor& r) {
            numeros << QString::number(r.integer("cxc_codigo"));
        });
        // The reader calls back per row, and a receipt may have several payment rows, so repeated
        // numbers are removed before comparing which receipts were found.
        numeros.removeDuplicates();
        EXPECT_EQ(numeros, k.numeros) << k.referencia.toStdString();
    }
    w.editreferencia->setText("NADA");
    EXPECT_EQ(imprimir(w), kCobrosSinCriterio);

    // The reference label: cheque and approval numbers, else the receipt's reference.
    const struct {
        const char* cheque;
        const char* aprobacion;
        const char* referencia;
        const char* esperado;
    } etiquetas[] = {{"C9", "", "R", "C9  "}, {"", "A1", "R", "  A1"}, {"", "", "R", "R"},
                     {"", "", "", ""}};
    for (const auto& t : etiquetas)
        EXPECT_EQ(ReferenciaReciboFormas(t.cheque, t.aprobacion, t.referencia), t.esperado);

    // Applied advances: the advance with the invoice it paid.
    prueba::insertarFila(c(), "anticipo_aplicado",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "RI"},
                          {"cxc_codigo", 30}, {"tdo_codigo_referencia", "FT"},
                          {"cxc_codigo_referencia", 5}, {"ana_fecha", kHoyCobros},
                          {"ana_monto", 60.0}, {"ana_estado", "A"}});
    auto& a = desdeMenu<Tfrepanticiposaplicados>("AnticiposAplicados1");
    EXPECT_EQ(a.editcxc_fechad->date(), QDate::currentDate());
    // The screen opens with the current date in both fields, while the advance is dated
    // 20/05/2026. Clearing them lifts the limit by date, so the result does not depend on the day
    // of the run.
    a.editcxc_fechad->clear();
    a.editcxc_fechah->clear();
    a.setOpcion("rgformato", 1);
    ASSERT_EQ(imprimir(a), QString());
    EXPECT_TRUE(hoja.contains("Reporte de anticipos aplicados"));
    EXPECT_TRUE(hoja.contains("FT-5"));
    EXPECT_TRUE(hoja.contains("60.00"));
    a.editclt_codigo->setText("C2");  // the customer typed selects the advances
    EXPECT_EQ(imprimir(a), kCobrosSinRegistros);
    a.editclt_codigo->setText("C1");
    EXPECT_EQ(imprimir(a), QString());

    // "Facturados": only receipts applied to invoices.
    w.editreferencia->clear();
    // The search for NADA had to be cleared first, because it would have refused this print as
    // well. Receipt 31, present in the earlier detail, must now be gone.
    w.setOpcion("rgTipo", 1);
    ASSERT_EQ(imprimir(w), QString());
    EXPECT_FALSE(hoja.contains("REF31"));
}

TEST_P(ReportesCobros, ReceiptsAcrossCompaniesWorkbook)
{
    prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 40, .fecha = kHoyCobros, .estado = "A",
                               .lineas = {{.cxc = 1, .pag = "007", .monto = 80, .cargo = 5}}});
    prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 41, .fecha = kHoyCobros, .estado = "R",
                               .lineas = {{.cxc = 2, .monto = 999}}});
    auto& w = desdeMenu<TFCxcRepTransaccionesIntercompanias>("mniRecibosdeIngresosInterCompaas1");
    EXPECT_EQ(w.editcxc_fechad->date(), QDate::currentDate());
    w.editcxc_fechad->setText("01/05/2026");
    w.editcxc_fechah->setText("31/05/2026");
    // Location codes belong to a company, so a location without one selects nothing. The same
    // location gives a result once company 01 is typed.
    w.mmoLocalidad->setPlainText("01");
    EXPECT_EQ(imprimir(w), kCobrosSinRegistros);  // locations without a company
    w.editcia_codigo->setText("01");
    ASSERT_EQ(imprimir(w), QString());
    EXPECT_TRUE(w.archivo().endsWith("documentos/Reportetransaccionescxc.xlsx"));
    const office::SheetData libro = office::readFirstSheet(w.archivo());
    ASSERT_EQ(libro.rowCount(), 2);  // "Todas" leaves the rejected receipt out
    QStringList titulos;
    for (int k = 0; k < libro.columnCount(); ++k) titulos << libro.text(0, k);
    EXPECT_EQ(titulos, TitulosIngresosCompanias());
    EXPECT_EQ(titulos.value(9), "AÑO");
    EXPECT_EQ(libro.text(1, 5), "RI");
    // The date is spread over three number columns, 20, 5 and 2026, after the receipt's number.
    // The amount of 80 and the charge of 5 have separate columns, and the code 007 is compared as
    // text to keep its zeros.
    EXPECT_DOUBLE_EQ(libro.cell(1, 6).toDouble(), 40);
    EXPECT_DOUBLE_EQ(libro.cell(1, 7).toDouble(), 20);
    EXPECT_DOUBLE_EQ(libro.cell(1, 8).toDouble(), 5);
    EXPECT_DOUBLE_EQ(libro.cell(1, 9).toDouble(), 2026);
    EXPECT_DOUBLE_EQ(libro.cell(1, 11).toDouble(), 80);
    EXPECT_DOUBLE_EQ(libro.cell(1, 12).toDouble(), 5);
    EXPECT_EQ(libro.text(1, 16), "007");
    EXPECT_EQ(libro.text(1, 17), "C1");

    // The last state option reverses the selection: the rejected receipt of 999 is now the one
    // data row below the titles.
    w.setOpcion("rgEstado", 3);
    ASSERT_EQ(imprimir(w), QString());
    const office::SheetData rechazadas = office::readFirstSheet(w.archivo());
    ASSERT_EQ(rechazadas.rowCount(), 2);
    EXPECT_DOUBLE_EQ(rechazadas.cell(1, 11).toDouble(), 999);
}


// What the collector reports print, pinned from them as they read their rows before they named
// their columns: the aging by collector in each layout, both visit lists, the officers'
// commission with and without the tax split, the portfolio in each layout and grouping, and the
// aging of collections summed and in detail.
TEST_P(ReportesCobros, CollectorReportsPrintAsPinned)
{
    gr_cia_itbis = 18;
    prueba::insertarFila(c(), "provincias_pueblos", {{"cia_codigo", "01"}, {"pro_codigo", "P1"},
                                                     {"pro_descripcion", "SANTIAGO"}});
    ejecutar("update clientes set pro_codigo = 'P1' where clt_codigo = 'C1'");
    // The amounts have cents, so a change in rounding shows in the hash. C1 has two instalments on
    // invoice 1 and another document 95 days late, and C2 has a row at location 02 and one of
    // 0.04, too small to count as owed today.
    debe("C1", 1, 0, 10.10, "01", 1);
    debe("C1", 1, 31, 333.33, "02", 2);
    debe("C1", 2, 95, 58.73, "01", 1);
    debe("C2", 3, 130, 1000.01, "03", 1, "02");
    debe("C2", 4, 3, 0.04, "01", 1);
    prueba::insertarFila(c(), "facturas_desglose",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FT"},
                          {"fac_codigo", 1}, {"fac_cuotas", 7}});
    prueba::insertarFila(c(), "oficial_cobro", {{"cia_codigo", "01"}, {"ofc_codigo", "OF"},
                                                {"ofc_nombre", "MARTA"}, {"ofc_comision", 3.5}});
    ejecutar("update cobradores set ofc_codigo = 'OF' where cob_codigo = 'CO'");
    prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 20, .fecha = kHoyCobros, .estado = "A",
                               .lineas = {{.cxc = 1, .pag = "01", .monto = 10.10},
                                          {.cxc = 1, .pag = "02", .monto = 58.73}}});
    prueba::documentoCxc(c(), {.tdo = "NC", .cxc = 21, .fecha = kHoyCobros, .clt = "C2",
                               .estado = "A", .lineas = {{.cxc = 3, .pag = "03", .monto = 333.33}}});
    ejecutar("update transacciones_cxc set cob_codigo = 'CO', cxc_referencia = 'REF'"
             " where tdo_codigo in ('RI', 'NC')");
    ejecutar("update tipos_documentos set tdo_afecta_comision = 'S' where tdo_codigo = 'NC'");

    auto& a = desdeMenu<TFRepAntiguedadSaldosCobradores>("AntiguedaddeSaldopoCobrador1");
    a.hoy = kHoyCobros;
    a.editcxc_fecha_corte->setText(kHoyCobrosTexto);
    a.mmoLocalidad->setPlainText("01\n02");
    struct Antiguedad {
        int tipo, fecha, orden;
        bool noVencido;
        const char* esperada;
    };
    // The second and fourth cases expect the same hash: for these rows, changing the order and
    // clearing the not-due box together leaves the printed report unchanged. A deliberate change
    // of layout needs new hashes here, and the failure message shows the options and the text
    // printed.
    const Antiguedad antiguedades[] = {{0, 1, 1, true, "d184e11509106a53"},
                                       {1, 1, 1, true, "f9605238cd7edbf0"},
                                       {1, 0, 0, true, "1df45de3d5632b89"},
                                       {1, 1, 0, false, "f9605238cd7edbf0"}};
    for (const Antiguedad& k : antiguedades) {
        a.setOpcion("rgTipo", k.tipo);
        a.setOpcion("rgFecha", k.fecha);
        a.setOpcion("rgOrden", k.orden);
        a.cbnovencido->setChecked(k.noVencido);
        EXPECT_EQ(huella(a), k.esperada) << k.tipo << k.fecha << k.orden << k.noVencido << ": "
                                         << hoja.join('|').toStdString();
    }

    auto& v = desdeMenu<TFRepcxccobrador2>("RelaciondeCobradores2");
    v.editcxc_fecha_corte->setText(kHoyCobrosTexto);
    EXPECT_EQ(huella(v), "c2226a39cdb1e649") << hoja.join('|').toStdString();
    // A customer without a province sorts first on SQLite and last on PostgreSQL: the list by
    // sector is pinned per engine.
    const bool pg = GetParam() == db::Engine::Postgres;
    auto& s = desdeMenu<TFReprelacioncobradoresmensualsector>(
        "RelaciondeCobradoresMensualporSectores1");
    s.editcxc_fecha_corte->setText(kHoyCobrosTexto);
    EXPECT_EQ(huella(s), pg ? "e71ac9a8f08ff6a1" : "5b9d06c8ea3aad9d") << hoja.join('|').toStdString();
    s.cbgrupos->setChecked(false);
    // On PostgreSQL the list by sector without its groups prints exactly what the plain visit list
    // printed above, so the two share a hash. On SQLite the customer without a province changes
    // the order and the hash differs.
    EXPECT_EQ(huella(s), pg ? "c2226a39cdb1e649" : "1e1147f36299e120") << hoja.join('|').toStdString();

    auto& o = desdeMenu<TFRepComisionOficial>("ComisionporOficialesdeCobros1");
    o.editofc_codigo->setText("OF");
    o.editcxc_fechad->setText("01/05/2026");
    o.editcxc_fechah->setText("31/05/2026");
    for (const bool itbis : {true, false}) {
        // The location's indicator is switched together with the box, so one pass prints the tax
        // split and the other prints without it.
        ejecutar("update localidades set loc_ind_ncf = :s where loc_codigo = '01'",
                 {{"s", itbis ? "S" : "N"}});
        o.cbItbis->setChecked(itbis);
        EXPECT_EQ(huella(o), itbis ? "10db7e3bd19aac23" : "2c0e235acc0c4f4b") << itbis << ": " << hoja.join('|').toStdString();
    }

    auto& p = desdeMenu<TfReporteCarteraCredito>("mniCarteradeCrdito1");
    p.editcxc_fecha_corte->setText(kHoyCobrosTexto);
    struct Cartera {
        int tipo, grupo;
        const char* esperada;
    };
    // The four cases are the full combination of the two options, so a change that touches one
    // layout or one grouping can be told from a change that touches both.
    const Cartera carteras[] = {{0, 0, "1f5b28604faf7cfe"},
                                {1, 0, "7e4aa8957bf45139"},
                                {0, 1, "85c63f1c15187901"},
                                {1, 1, "21376b9f46bc5944"}};
    for (const Cartera& k : carteras) {
        p.setOpcion("rgTipo", k.tipo);
        p.setOpcion("rgGrupo", k.grupo);
        EXPECT_EQ(huella(p), k.esperada) << k.tipo << k.grupo << ": " << hoja.join('|').toStdString();
    }

    auto& g = desdeMenu<TFRepAntiguedaddeloscobros>("mniAntiguedaddelosCobros1");
    g.editcxc_fechad->setText("01/05/2026");
    g.editcxc_fechah->setText("31/05/2026");
    for (const int tipo : {0, 1}) {
        g.setOpcion("rgtipo", tipo);
        EXPECT_EQ(huella(g), tipo == 0 ? "e2a1a337c7fb5023" : "8a5262588f6dc7d0") << tipo << ": " << hoja.join('|').toStdString();
    }
    gr_cia_itbis = 0;
}

// What the overdue-instalment lists, the receipts by payment form and the applied advances
// print, pinned from them as they read their rows before they named their columns: by code, by
// count and by days; receipts summed and in detail, all and invoiced; advances summed and in
// detail.
TEST_P(ReportesCobros, OverdueInstalmentsReceiptsAndAdvancesPrintAsPinned)
{
    debe("C1", 1, 40, 10.10, "2", 1);
    debe("C1", 1, 35, 333.33, "05", 2);
    debe("C1", 1, 30, 58.73, "10", 3);
    debe("C2", 2, 61, 1000.01, "03", 1);
    debe("C2", 2, 45, 0.07, "04", 2);
    prueba::insertarFila(c(), "facturas_desglose",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FT"},
                          {"fac_codigo", 1}, {"fac_cuotas", 7}});

    auto& p = desdeMenu<TFRepcxcPagare>("CuentasporCobrarporPagareVencidos1");
    p.editdesde->setText("02");
    p.edithasta->setText("10");
    p.editcxc_fecha_corte->setText(kHoyCobrosTexto);
    EXPECT_EQ(huella(p), "5fd107ed8f0c3097") << hoja.join('|').toStdString();
    p.cbCantidad->setChecked(true);
    // With the count box ticked this field stops being a code and becomes a number of rows. C1 has
    // three overdue instalments and C2 two, so the second hash covers C1 alone.
    p.edithasta->setText("3");
    EXPECT_EQ(huella(p), "603a5e4314ca16c3") << hoja.join('|').toStdString();
    auto& d = desdeMenu<TFRepcxcDia>("CuentasporCobrarporDiasVencidos1");
    d.editdesde->setText("30");
    d.editcob_codigo->setText("CO");
    // The limit of 61 is included, so C2's oldest instalment is in this list as well as C1's
    // three.
    d.edithasta->setText("61");
    d.editcxc_fecha_corte->setText(kHoyCobrosTexto);
    EXPECT_EQ(huella(d), "339228a9fd82c35b") << hoja.join('|').toStdString();

    const struct {
        const char* fpa;
        const char* tipo;
        const char* cheque;
        const char* afecta;
    } formas[] = {{"EF", "EFECTIVO", "N", "N"}, {"TC", "TARJETA", "N", "N"},
                  {"CK", "CHEQUE", "S", "N"},   {"CR", "CREDITO", "N", "S"}};
    for (const auto& f : formas)
        prueba::formaPago(c(), {{"cia_codigo", "01"}, {"fpa_codigo", f.fpa}, {"fpa_descripcion", f.fpa},
                              {"fpa_tipo", f.tipo}, {"fpa_control_cheque", f.cheque},
                              {"fpa_afecta_cxc", f.afecta}});
    prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 30, .fecha = kHoyCobros, .estado = "A",
                               .lineas = {{.cxc = 1, .pag = "2", .monto = 402.16}}});
    prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 31, .fecha = kHoyCobros, .clt = "C2",
                               .estado = "A", .lineas = {{.cxc = 2, .pag = "03", .monto = 58.73}}});
    ejecutar("update transacciones_cxc set cxc_referencia = 'REF31' where cxc_codigo = 31");
    int item = 0;
    const auto pago = [&](qint64 cxc, const char* fpa, double monto, const QString& cheque,
                          const QString& aprobacion) {
        prueba::insertarFila(c(), "transacciones_cxc_formas_pago",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "RI"},
                              {"cxc_codigo", cxc}, {"fpa_item", ++item}, {"fpa_codigo", fpa},
                              {"fpa_monto", monto}, {"chk_numero", cheque},
                              {"fpa_numero_aprobacion", aprobacion}});
    };
    // The three payments add up to the receipt's line: 10.10 + 333.33 + 58.73 = 402.16. Receipt 31
    // is paid wholly with CR, the form marked as affecting receivables.
    pago(30, "EF", 10.10, {}, {});
    pago(30, "TC", 333.33, {}, "A1");
    pago(30, "CK", 58.73, "C9", {});
    pago(31, "CR", 58.73, {}, {});
    prueba::insertarFila(c(), "anticipo_aplicado",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "RI"},
                          {"cxc_codigo", 30}, {"tdo_codigo_referencia", "FT"},
                          {"cxc_codigo_referencia", 5}, {"ana_fecha", kHoyCobros},
                          {"ana_monto", 333.33}, {"ana_estado", "A"}});

    auto& w = desdeMenu<Tfreptransaccionescxcformaspago>("mniRecibosporformasdepago1");
    struct Recibos {
        int formato, tipo;
        const char* esperada;
    };
    const Recibos recibos[] = {{0, 0, "4c79c0ffba4e9d76"},
                                {1, 0, "52b962c53c94f928"},
                                {1, 1, "2408c53144c8d291"}};
    for (const Recibos& k : recibos) {
        w.setOpcion("rgFormato", k.formato);
        w.setOpcion("rgTipo", k.tipo);
        EXPECT_EQ(huella(w), k.esperada) << k.formato << k.tipo << ": " << hoja.join('|').toStdString();
    }
    auto& a = desdeMenu<Tfrepanticiposaplicados>("AnticiposAplicados1");
    a.editcxc_fechad->clear();
    a.editcxc_fechah->clear();
    for (const int formato : {0, 1}) {
        a.setOpcion("rgformato", formato);
        EXPECT_EQ(huella(a), formato == 0 ? "c2fd037b2fb63a78" : "f9c62118d2330269") << formato << ": " << hoja.join('|').toStdString();
    }
}

// No total adds two currencies: receipt RI 30 paid RD$ 100.00 and US$ 10.00 at 58.7325 in cash,
// receipt RI 31 RD$ 50.00 in cash. Each form is taken to pesos at its own rate, and the heading
// says so: the cash column totals RD$ 737.33 (100.00 + 587.33 + 50.00), never 160.00.
TEST_P(ReportesCobros, ReceiptsByPaymentFormTakeEachCurrencyToPesos)
{
    gs_mon_codigo = "DOP";
    prueba::formaPago(c(), {{"cia_codigo", "01"}, {"fpa_codigo", "EF"}, {"fpa_descripcion", "EF"},
                            {"fpa_tipo", "EFECTIVO"}, {"fpa_control_cheque", "N"},
                            {"fpa_afecta_cxc", "N"}});
    // The line equals its payments in pesos: 100.00 plus 10.00 x 58.7325, rounded to 587.33, makes
    // 687.33.
    prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 30, .fecha = kHoyCobros, .estado = "A",
                               .lineas = {{.monto = 687.33}}});
    prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 31, .fecha = kHoyCobros, .clt = "C2",
                               .estado = "A", .lineas = {{.monto = 50}}});
    int item = 0;
    // The item number goes up across the two receipts, and each row carries its own currency and
    // rate. Rows in DOP have a rate of 1, so the same multiplication leaves them as they are.
    for (const auto& [cxc, monto, mon, tasa] :
         {std::tuple{30, 100.00, "DOP", 1.0}, std::tuple{30, 10.00, "US", 58.7325},
          std::tuple{31, 50.00, "DOP", 1.0}})
        prueba::insertarFila(c(), "transacciones_cxc_formas_pago",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "RI"},
                              {"cxc_codigo", cxc}, {"fpa_item", ++item}, {"fpa_codigo", "EF"},
                              {"fpa_monto", monto}, {"mon_codigo", mon}, {"mon_tasa", tasa}});
    auto& w = desdeMenu<Tfreptransaccionescxcformaspago>("mniRecibosporformasdepago1");
    ASSERT_EQ(imprimir(w), QString());
    EXPECT_TRUE(hoja.contains("737.33")) << hoja.join('|').toStdString();
    EXPECT_FALSE(hoja.contains("160.00")) << hoja.join('|').toStdString();
    EXPECT_TRUE(hoja.join('|').contains("A LA TASA DE CADA FORMA DE PAGO")) << hoja.join('|').toStdString();
}

// What the settled customers and the customers without payments print, pinned from them as they
// read their rows before they named their columns: settled by code and by name, grouped by
// province and sector; without payments with and without a customer group.
TEST_P(ReportesCobros, SettledAndUnpaidCustomersPrintAsPinned)
{
    prueba::clienteCompleto(c(), {.clt = "C3", .nombres = "EVA", .apellidos = "SOTO"});
    prueba::insertarFila(c(), "provincias_pueblos", {{"cia_codigo", "01"}, {"pro_codigo", "P1"},
                                                     {"pro_descripcion", "SANTIAGO"}});
    for (const auto& [sec, nombre] : {std::pair{"S1", "GURABO"}, std::pair{"S2", "CIENFUEGOS"}})
        prueba::insertarFila(c(), "sectores", {{"cia_codigo", "01"}, {"pro_codigo", "P1"},
                                               {"sec_codigo", sec}, {"sec_descripcion", nombre}});
    ejecutar("update clientes set pro_codigo = 'P1', sec_codigo = 'S1',"
             " clt_direccion = 'CALLE 3', clt_telefono = '809-555-0101'");
    ejecutar("update clientes set sec_codigo = 'S2' where clt_codigo = 'C2'");
    // Each balance is below 1.00, so all three customers count as settled and the hash covers them
    // all.
    debe("C1", 1, 10, 0.33);
    debe("C2", 2, 10, 0.99);
    debe("C3", 3, 10, 0.10);
    for (const auto& [clt, n] : {std::pair{"C1", 31}, std::pair{"C2", 32}, std::pair{"C3", 33}})
        prueba::documentoCxc(c(), {.tdo = "RI", .cxc = n, .fecha = QDate(2026, 5, 5 + n - 31),
                                   .clt = clt, .estado = "A", .lineas = {{.monto = 333.33}}});
    auto& s = desdeMenu<TFRepClientesSaldados>("RelaciondeClientesSaldados1");
    s.edtfechaInicio->setText("01/05/2026");
    s.editcxc_fecha_corte->setText("31/05/2026");
    for (const int orden : {0, 1}) {
        s.setOpcion("rgOrden", orden);
        // Both orders share one hash because the sectors are grouped first. LUIS is alone in S2,
        // and in S1 the codes C1 and C3 follow the same order as the names ANA and EVA.
        EXPECT_EQ(huella(s), "06e3b66507ab7ee8") << orden << ": " << hoja.join('|').toStdString();
    }

    // The second report starts from new rows; the receipts above would count as payments in the
    // period. C1 now has one overdue and one not yet due, and only C2 gets a customer group.
    ejecutar("delete from transacciones_cxc");
    debe("C1", 1, 10, 10.10);
    debe("C1", 2, 0, 333.33);
    debe("C2", 3, 5, 58.73);
    debe("C3", 4, 3, 1000.01, {}, 1, "02");
    prueba::insertarFila(c(), "clientes_grupos", {{"cia_codigo", "01"}, {"cgr_codigo", "G1"},
                                                  {"cgr_descripcion", "MAYORISTAS"}});
    ejecutar("update clientes set cgr_codigo = 'G1' where clt_codigo = 'C2'");
    auto& n = desdeMenu<TFRepClientessinpagos>("Clientessinpagos1");
    n.hoy = kHoyCobros;
    n.editcxc_fechad->setText("01/05/2026");
    n.editcxc_fechah->setText("31/05/2026");
    // A location without a division sorts first on SQLite and last on PostgreSQL: pinned per
    // engine.
    const bool pg = GetParam() == db::Engine::Postgres;
    EXPECT_EQ(huella(n), pg ? "84c90cf56efbb4a4" : "c1e211a46230e375") << hoja.join('|').toStdString();
}

// Every cell the aging across companies writes, pinned from the workbook as it read every column
// of its rows: two customers of a group and collector, several instalments in each bucket and a
// last payment, in detail and summed, by due date and by document date.
TEST_P(ReportesCobros, AgingAcrossCompaniesWorkbookWritesAsPinned)
{
    prueba::insertarFila(c(), "clientes_grupos", {{"cia_codigo", "01"}, {"cgr_codigo", "G1"},
                                                  {"cgr_descripcion", "MAYORISTAS"}});
    ejecutar("update clientes set cgr_codigo = 'G1' where clt_codigo = 'C1'");
    debe("C1", 1, 40, 1250.5, "001");
    // This is the second item of invoice 1, so the last payment set below by invoice number
    // reaches both instalments.
    debe("C1", 1, 10, 333.33, "002", 2);
    debe("C1", 2, 0, 100);
    debe("C2", 3, 95, 58.73, "001");
    debe("C2", 4, 130, 1000.01);
    ejecutar("update transacciones_cxc set cxc_fecha_ultimo_pago = :f where cxc_codigo = 1",
             {{"f", QDate(2026, 4, 30)}});
    auto& w = desdeMenu<TFRepAntiguedadSaldosMultiCompanias>("mniAntiguedaddeSaldosMultiCompaa1");
    w.editcxc_fecha_corte->setText(kHoyCobrosTexto);
    gs_filtro_companias = QStringList{"01"};
    struct Caso {
        int tipo, fecha, orden;
        const char* esperada;
    };
    const Caso casos[] = {{1, 1, 0, "3e49cd165305239f"}, {1, 0, 1, "1069384313ee883b"},
                          {0, 1, 0, "aee48458aaf1cfc1"}};
    for (const Caso& k : casos) {
        w.setOpcion("rgTipo", k.tipo);
        w.setOpcion("rgFecha", k.fecha);
        w.setOpcion("rgOrden", k.orden);
        // Each print writes the workbook again, so it has to be read after the print and inside
        // the loop. A refusal would leave the file of the previous case in place, which is why the
        // test stops here on failure.
        ASSERT_EQ(imprimir(w), QString());
        const office::SheetData libro = office::readFirstSheet(w.archivo());
        QStringList celdas;
        for (int f = 0; f < libro.rowCount(); ++f)
            for (int col = 0; col < libro.columnCount(); ++col)
                celdas << QString::number(libro.cell(f, col).typeId()) + ":" + libro.text(f, col);
        const QString texto = celdas.join('|');
        EXPECT_EQ(prueba::huellaTexto(texto), k.esperada)
            << k.tipo << k.fecha << k.orden << ": " << texto.toStdString();
    }
}

}  // namespace
