/*
 * Fills a small warehouse with two counts and drives the three report screens over them: the count
 * review, the comparison of counted against recorded stock, and the blank count sheet. The fixture
 * opens each screen with its presentation step replaced, runs the print handler directly, and
 * hands back either the refusal text or an empty string. After a successful print the tests read
 * the screen's report, first as data rows and then as PDF text or a fingerprint. Screens keep
 * their settings between prints, and a comparison can add lines to a count, so the order of steps
 * inside a test matters.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>

#include "core/context/globals.h"
#include "core/screens/ventanas.h"
#include "inventory/conteo_reglas.h"
#include "inventory/reports/reprevisionconteo.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/informe.h"

namespace {

// Warehouse 01 holds A1 "CLAVO" (10 at 2, tax 18 %), B1 "ARANDELA" (4 at 5, no tax) and C1
// "ZAPATA" (none). Count 1 is general and counted 8 of A1; count 2 is selective and counted 3
// of A1; both in take 1.
class RevisionConteo : public prueba::BaseDatos {
protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_usr_codigo = "ANA";
        gs_costo_utilizado = "P";
        registrarVentanas();
        prueba::lineaSubLinea(c(), {});
        prueba::articulo(c(), {.art = "A1", .descripcion = "CLAVO", .existencias = {{"01", 10}}, .costo = 2});
        prueba::articulo(c(), {.art = "B1", .descripcion = "ARANDELA", .existencias = {{"01", 4}}, .costo = 5});
        prueba::articulo(c(), {.art = "C1", .descripcion = "ZAPATA", .existencias = {{"01", 0}}, .costo = 1});
        ejecutar("update articulos set art_porciento_itbis = case when art_codigo = 'A1' then 18 else 0 end");
        // The general count is saved first, so it becomes number 1 and the selective one number 2.
        // The tests use those numbers literally, so swapping the order would break them.
        for (const bool selectivo : {false, true}) {
            ConteoFisico k;
            k.toma = 1;
            k.fecha = QDate(2026, 3, 10);
            k.alm_codigo = "01";
            k.selectivo = selectivo;
            k.lineas = {{.art_codigo = "A1", .cantidad = selectivo ? 3.0 : 8.0, .costo = 2}};
            GrabarConteoFisico(c(), k);
        }
    }
    // The windows are closed and their pending deletions run before the base fixture is torn down.
    // The pointer check skips a window that is already destroyed.
    void TearDown() override
    {
        for (QPointer<QWidget>& w : pantallas)
            if (w) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BaseDatos::TearDown();
    }
    // The empty presentar keeps the report from being shown, while the screen still holds it for
    // ppReporte. The reference is good only as long as the window lives.
    template <class P>
    P& abrir()
    {
        auto* w = new P;
        pantallas << w;
        w->presentar = [](report::Report&) {};
        return *w;
    }
    // Values come back in row order, so comparing with a list checks the report's sorting as well
    // as its content. A null report gives an empty list.
    static QStringList columna(const report::Report* r, const QString& campo)
    {
        QStringList out;
        if (!r) return out;
        for (int i = 0; i < r->data().rowCount(); ++i)
            out << r->data().value(i, campo).toString().trimmed();
        return out;
    }
    // Calls the handler itself rather than clicking the button, so a refusal thrown as db::Error
    // arrives here and its text can be compared. An empty result means no such error was thrown.
    static QString imprimir(TFRepCriterios& p)
    {
        try {
            p.btnImprimirClick();
        } catch (const db::Error& e) {
            return e.text();
        }
        return {};
    }

    QList<QPointer<QWidget>> pantallas;
};
QUIMBO_EN_MOTORES(RevisionConteo);

// The general count gets a zero line for the uncounted article with stock (once); the range sums
// the article's counts; the difference and both values print.
TEST_P(RevisionConteo, ComparisonCompletesTheGeneralCountAndSetsCountBesideStock)
{
    auto& p = abrir<TFProComparacionFisicoPerpetuo>();
    struct Caso {
        std::function<void()> preparar;
        QString mensaje;
    } faltas[] = {
        {[] {}, "Debe especificar un almacen"},
        {[&] { p.editalm_codigo->setText("01"); }, "Digite un numero de conteo inicial"},
        {[&] { p.editcon_codigo->setText("1"); }, "Digite un numero de conteo final"},
        {[&] { p.edithastaconteo->setText("2"); p.editcon_toma->setText("4"); }, "Numero de toma no valida."},
    };
    // The steps build on each other: each fills in one more criterion on the same screen, so each
    // message appears only once the earlier ones are satisfied.
    for (const Caso& k : faltas) {
        k.preparar();
        EXPECT_EQ(imprimir(p), k.mensaje);
    }
    // Still the two lines saved by the fixture: the refused prints did not complete the general
    // count.
    EXPECT_EQ(contar("conteo_fisico_detalle"), 2);

    p.editcon_toma->clear();  // blank is take 1
    EXPECT_EQ(imprimir(p), "");
    EXPECT_EQ(contar("conteo_fisico_detalle", "con_codigo = 1 and art_codigo = 'B1' and dco_toma1 = 0"), 1);
    // C1 has no stock, so leaving it uncounted makes no difference to report and it gets no line.
    EXPECT_EQ(contar("conteo_fisico_detalle", "art_codigo = 'C1'"), 0);
    EXPECT_EQ(contar("conteo_fisico_detalle", "con_codigo = 2"), 1);  // selective: nothing added
    report::Report* r = p.ppReporte();
    EXPECT_EQ(columna(r, "art_codigo"), QStringList({"A1", "B1"}));
    // A1 is 8 + 3 = 11 against 10 in stock, hence 1; B1 is 0 against 4, hence -4.
    EXPECT_EQ(columna(r, "cantidad"), QStringList({"11", "0"}));
    EXPECT_EQ(columna(r, "diferencia"), QStringList({"1", "-4"}));
    // Recorded stock at cost: 10 x 2 for A1 plus 4 x 5 for B1. The 22.00 looked for below is the
    // counted side, 11 x 2.
    EXPECT_DOUBLE_EQ(p.lrCostoPerpetuo, 40);
    QStringList texto = r->generate(report::Device::Pdf).texts(0);
    for (const char* s : {"Comparacion Fisico y Perpetuo", "ITBIS <<NO>> incluido", "40.00", "22.00"})
        EXPECT_TRUE(texto.contains(s)) << s;

    // Printed again: no line added twice. Only counted articles, with the tax in the cost.
    p.chkConteo->setChecked(true);
    p.cbitbis->setChecked(true);
    EXPECT_EQ(imprimir(p), "");
    EXPECT_EQ(contar("conteo_fisico_detalle"), 3);
    EXPECT_EQ(columna(p.ppReporte(), "art_codigo"), QStringList({"A1"}));
    // A1's cost of 2 with its 18 % tax is 2 x 1.18 = 2.36.
    EXPECT_NEAR(p.ppReporte()->data().value(0, "dco_costo").toDouble(), 2.36, 1e-9);
    texto = p.ppReporte()->generate(report::Device::Pdf).texts(0);
    EXPECT_TRUE(texto.contains("ITBIS incluido"));
}

TEST_P(RevisionConteo, ReviewListsTheTakeSavedLast)
{
    auto& p = abrir<TFProRevisionInventarioFisico>();
    EXPECT_EQ(imprimir(p), "Debe especificar un numero de toma");
    // Both counts were saved in take 1, so take 2 finds nothing.
    p.editcon_toma->setText("2");
    EXPECT_EQ(imprimir(p), "No se encontraron registros. Por favor verifique.");
    p.editcon_toma->setText("1");
    EXPECT_EQ(imprimir(p), "");
    EXPECT_EQ(columna(p.ppReporte(), "con_codigo"), QStringList({"1", "2"}));
    EXPECT_EQ(columna(p.ppReporte(), "cantidad"), QStringList({"8", "3"}));
    p.editcon_codigo->setText("2");
    p.cbCostos->setChecked(true);
    EXPECT_EQ(imprimir(p), "");
    EXPECT_EQ(columna(p.ppReporte(), "cantidad"), QStringList({"3"}));
    const QStringList texto = p.ppReporte()->generate(report::Device::Pdf).texts(0);
    for (const char* s : {"Revision de Conteo Fisico", "Costo Total", "Total de articulos en el conteo:"})
        EXPECT_TRUE(texto.contains(s)) << s;
}

TEST_P(RevisionConteo, CountSheetListsTheArticlesAsked)
{
    auto& p = abrir<TFRepHojaConteo>();
    EXPECT_EQ(imprimir(p), "Debe especificar un almacen.");
    p.editalm_codigo->setText("01");
    struct Caso {
        const char* nombre;
        std::function<void()> preparar;
        QStringList articulos;
    } casos[] = {
        {"todos, por descripcion", [] {}, {"B1", "A1", "C1"}},
        {"por codigo", [&] { p.setOpcion("rgOrden", 0); }, {"A1", "B1", "C1"}},
        {"imprimir existencia", [&] { p.chkImprimirExistencia->setChecked(true); }, {"A1", "B1"}},
        {"parte de la descripcion",
         [&] {
             p.chkImprimirExistencia->setChecked(false);
             // Matches inside CLAVO, so the filter accepts a fragment from the middle and ignores
             // case.
             p.editarticulo->setText("lav");
         },
         {"A1"}},
    };
    // Settings carry over from case to case: the order by code chosen in the second still holds in
    // the third, where asking for stock drops C1, which has none.
    for (const Caso& k : casos) {
        k.preparar();
        EXPECT_EQ(imprimir(p), "") << k.nombre;
        EXPECT_EQ(columna(p.ppReporte(), "art_codigo"), k.articulos) << k.nombre;
    }
    p.editarticulo->clear();
    p.chkImprimirExistencia->setChecked(true);
    EXPECT_EQ(imprimir(p), "");
    const QStringList texto = p.ppReporte()->generate(report::Device::Pdf).texts(0);
    for (const char* s : {"Hoja de Conteo", "Conteo A", "Conteo B", "Diferencia", "Exist.",
                          "Realizado por", "Supervisado por", "Total Productos:"})
        EXPECT_TRUE(texto.contains(s)) << s;
    p.chkFoto->setChecked(true);
    EXPECT_EQ(imprimir(p), "");
    EXPECT_TRUE(p.ppReporte()->generate(report::Device::Pdf).texts(0).contains("Reporte de Productos"));
}

// What the count review, the comparison and the count sheet print, pinned from the reports as
// they read before they named their columns: each layout and order, with counts and costs that
// do not divide.
TEST_P(RevisionConteo, CountReportsPrintAsPinned)
{
    ejecutar("update conteo_fisico set con_observacion = 'PASILLO ' || con_codigo");
    // 333.33 x 10.10 is 3366.633, stored as 3366.63, so the pinned pages include a rounded total.
    ejecutar("update conteo_fisico_detalle set dco_toma1 = 333.33, ara_costo = 10.10,"
             " ara_costo_total = 3366.63, sar_codigo = 'SR-9' where con_codigo = 1");
    ejecutar("update articulos_almacen set ara_costo_promedio = 58.7325 where art_codigo = 'B1'");
    ejecutar("update articulos set art_referencia = 'REF-' || art_codigo");
    std::string huella;
    QString texto;
    // Takes the place of the presentation step and keeps the PDF's fingerprint and text. It writes
    // to this test's local variables, so it must not run after the test body ends.
    const auto fijar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };

    auto& v = abrir<TFProRevisionInventarioFisico>();
    v.presentar = fijar;
    v.editcon_toma->setText("1");
    struct Revision {
        bool costos;
        int orden;
        const char* esperada;
    };
    for (const Revision& k : {Revision{false, 0, "87ea47857d847579"}, Revision{true, 1, "c4b7cee240abd128"}}) {
        v.cbCostos->setChecked(k.costos);
        v.setOpcion("rgOrden", k.orden);
        // Emptied before each print so that a run presenting nothing fails, rather than being
        // compared with the previous fingerprint.
        huella.clear();
        EXPECT_EQ(imprimir(v), "");
        EXPECT_EQ(huella, k.esperada) << k.costos << k.orden << ": " << texto.toStdString();
    }

    // The first comparison adds B1's zero line to count 1 in the database. The reviews above were
    // pinned without that line, so they have to print first.
    auto& m = abrir<TFProComparacionFisicoPerpetuo>();
    m.presentar = fijar;
    m.editalm_codigo->setText("01");
    m.editcon_codigo->setText("1");
    m.edithastaconteo->setText("2");
    struct Comparacion {
        bool itbis, soloConteo;
        int orden;
        const char* esperada;
    };
    for (const Comparacion& k : {Comparacion{false, false, 0, "83b3a0375710c3f5"}, Comparacion{true, true, 1, "ed547fb2bbe6f481"}}) {
        m.cbitbis->setChecked(k.itbis);
        m.chkConteo->setChecked(k.soloConteo);
        m.setOpcion("rgOrden", k.orden);
        huella.clear();
        EXPECT_EQ(imprimir(m), "");
        EXPECT_EQ(huella, k.esperada) << k.itbis << k.soloConteo << k.orden << ": "
                                      << texto.toStdString();
    }

    auto& h = abrir<TFRepHojaConteo>();
    h.presentar = fijar;
    h.editalm_codigo->setText("01");
    struct Hoja {
        bool existencia, foto;
        int orden;
        const char* esperada;
    };
    for (const Hoja& k : {Hoja{false, false, -1, "10cf188f51a4232d"}, Hoja{true, false, 0, "8f19542f28ec7337"},
                          Hoja{false, true, 0, "00a7b27bb8dcd351"}}) {
        // Every option is set on each turn, so no row depends on what the one before it left on
        // the screen.
        h.chkImprimirExistencia->setChecked(k.existencia);
        h.chkFoto->setChecked(k.foto);
        h.setOpcion("rgOrden", k.orden);
        huella.clear();
        EXPECT_EQ(imprimir(h), "");
        EXPECT_EQ(huella, k.esperada) << k.existencia << k.foto << k.orden << ": "
                                      << texto.toStdString();
    }
}

}  // namespace
