/*
 * Runs the inventory reports against a seeded test database and checks the rows they select, the
 * texts they print, the workbooks they write and the way their queries reach the tables. A test
 * either opens a query built from a filter struct and compares its rows, or drives a form: it
 * seeds data, sets the criteria and the `presentar` callback, clicks print, and reads the
 * generated report before the form is destroyed. That order matters, because the click is what
 * runs the query and hands the report over. The fixtures also set global company, location and
 * costing values that the code under test shares. Pinned hashes cover whole printouts, so a change
 * to the seeded data of those tests changes the expected hash too.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <span>

#include "core/context/globals.h"
#include "core/screens/uformas.h"
#include "core/menu/menu.h"
#include "core/screens/ventanas.h"
#include "inventory/comprasventas_reglas.h"
#include "inventory/motorexistencias.h"
#include "inventory/reports/replistados.h"
#include "inventory/reports/reptransacciones.h"
#include "inventory/reportes_inventario.h"
#include "inventory/reports/urepexistencias.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/office/xlsx.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/informe.h"
#include "support/rechazo.h"

namespace {

// Base fixture for the stock reports: it fixes the global company, location, article type and
// costing method, and offers helpers that overwrite seeded stock rows, print forms and collect
// query rows. The transaction and query plan fixtures further down inherit all of it.
class ReportesInventario : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        // "P" is average cost, as the cases of the first test name it. Tests that go through a
        // form set no method of their own, so their expected amounts rest on this value; tests
        // that fill an inventory filter set its `costoUtilizado` directly.
        gs_costo_utilizado = "P";
        // Has to run before a test calls `CrearVentana`, which makes the forms from their class
        // names.
        registrarVentanas();
    }
    // A stock row with its three costs.
    void existencia(const QString& art, const QString& alm, double cantidad, double promedio,
                    double ultimo, double estandar, double reorden = 0)
    {
        // This is an update, so it creates no row: the article must already have been seeded with
        // stock in that warehouse. It replaces the quantity and the costs that the seeding wrote,
        // and the reorder point becomes 0 unless one is passed.
        ejecutar("update articulos_almacen set ara_existencia = :e, ara_costo_promedio = :p,"
                 " ara_ultimo_costo = :u, ara_costo_estandar = :s, ara_punto_reorden = :r"
                 " where cia_codigo = '01' and alm_codigo = :alm and art_codigo = :art",
                 {{"e", cantidad}, {"p", promedio}, {"u", ultimo}, {"s", estandar},
                  {"r", reorden}, {"alm", alm}, {"art", art}});
    }
    // Takes a QVariant rather than a number so that a test can store a null rate with
    // `QVariant()`, which is a different case from a rate of 0.
    void itbis(const QString& art, const QVariant& porciento)
    {
        ejecutar("update articulos set art_porciento_itbis = :p where art_codigo = :art",
                 {{"p", porciento}, {"art", art}});
    }
    // One listing printed with its options set, and the hash of its text it must print.
    struct Caso {
        const char* clase;
        std::function<void(TFRepCriterios&)> preparar;
        const char* esperada;
    };
    // Prints each case on a new form, so options ticked in one case cannot leak into the next. The
    // order inside the loop is fixed: `presentar` is set before the click because the click calls
    // it, and the case's options are applied before the click because the query is built from
    // them.
    static void imprimirComoFijado(std::span<const Caso> casos)
    {
        for (const Caso& k : casos) {
            // Declared inside the loop so they start empty for each case. If a click never
            // presented a report, the hash would still be empty and the comparison would fail,
            // instead of passing on the previous case's value.
            std::string huella;
            QString texto;
            QPointer<ui::ChildWindow> w = CrearVentana(k.clase);
            auto* p = qobject_cast<TFRepCriterios*>(w.data());
            ASSERT_TRUE(p) << k.clase;
            p->presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
            k.preparar(*p);
            p->btnImprimirClick();
            // The full printed text goes into the failure message, since a hash that differs says
            // nothing about which line of the listing changed.
            EXPECT_EQ(huella, k.esperada) << k.clase << ": " << texto.toStdString();
            delete w.data();
        }
    }
    // Article code -> row of the query.
    QMap<QString, db::Row> filas(CriteriosReporte& q)
    {
        QMap<QString, db::Row> r;
        for (const db::Row& f : q.abrir().rows()) r.insert(f.str("art_codigo").trimmed(), f);
        return r;
    }
    // Gives "warehouse/article" in the order the query returned the rows, so comparing the list
    // with an expected one checks the report's sorting as well as its filtering. Codes are trimmed
    // so that padded columns compare equal to the plain text.
    QStringList codigos(CriteriosReporte& q)
    {
        QStringList r;
        for (const db::Row& f : q.abrir().rows())
            r << f.str("alm_codigo").trimmed() + "/" + f.str("art_codigo").trimmed();
        return r;
    }
};
QUIMBO_EN_MOTORES(ReportesInventario);

TEST_P(ReportesInventario, CurrentStockIsValuedByCostMethodRateAndTheArticlesTax)
{
    // Three units whose average, last and standard costs are 100, 80 and 60: all different, so a
    // wrong choice of cost column cannot produce the expected figure by chance.
    prueba::articulo(c(), {.art = "A1", .existencias = {{"01", 3}}});
    existencia("A1", "01", 3, 100, 80, 60);
    // Hides the fixture's own `Caso` inside this test; the cases here are about amounts, not
    // printed hashes.
    struct Caso {
        const char* nombre;
        QString metodo;
        double tasa;
        bool conItbis;
        QVariant porciento;
        double unitario, total;
    };
    // The unit cost is the chosen cost divided by the exchange rate and then multiplied by one
    // plus the tax. First case: 100 / 2 = 50, times 1.18 is 59.00, and three units make 177.00.
    // Last case: 80 / 4 = 20, times 1.18 is 23.60, and three units make 70.80. A null tax rate
    // leaves the cost as it is, so the second case stays at 50.00 and 150.00.
    const QList<Caso> casos = {
        {"average cost, rate 2, tax 18", "P", 2, true, 18, 59.0, 177.0},
        {"no tax rate on the article: factor 1", "P", 2, true, QVariant(), 50.0, 150.0},
        {"tax left out", "P", 1, false, 18, 100.0, 300.0},
        {"last cost", "U", 1, false, 18, 80.0, 240.0},
        {"any other method: standard cost", "X", 1, false, 18, 60.0, 180.0},
        {"last cost with tax, rate 4", "U", 4, true, 18, 23.6, 70.8},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // The rate lives on the article's row, not in the filter, so it is written again for each
        // case; otherwise the null of the second case would carry over into the later ones.
        itbis("A1", caso.porciento);
        FiltroInventarioActual f;
        f.costoUtilizado = caso.metodo;
        f.tasa = caso.tasa;
        f.itbis = caso.conItbis;
        auto q = ConsultaInventarioActual(c(), f);
        const auto r = filas(*q);
        ASSERT_EQ(r.size(), 1);
        EXPECT_NEAR(r["A1"].dbl("costo_articulo"), caso.unitario, 0.005);
        EXPECT_NEAR(r["A1"].dbl("costo_total"), caso.total, 0.005);
    }
}

// Costs are divided by this rate, so empty, zero, negative and malformed text all fall back to 1,
// which leaves the amounts unchanged. A comma is accepted as a thousands separator: "1,234.50"
// reads as 1234.5.
TEST_P(ReportesInventario, TheRateTypedIsReadAsOneWhenItCannotServe)
{
    EXPECT_EQ(TasaReporte("2"), 2.0);
    EXPECT_EQ(TasaReporte("1,234.50"), 1234.5);
    for (const char* t : {"", "0", "-3", "1.2.3"}) EXPECT_EQ(TasaReporte(t), 1.0) << t;
}

// The current stock listing, flat and by line, with and without tax, prints what it printed when
// it read every column of the stock rows: the texts of its pages, hashed, pinned from that.
TEST_P(ReportesInventario, CurrentStockPrintsAsBefore)
{
    // The seeded costs include 10.1 and 58.7325, so the hashes also depend on how amounts with one
    // or four decimals are printed. SINLINEA has neither line nor sub-line, which puts an article
    // without a group into the listing by line.
    prueba::articulo(c(), {.art = "POS", .existencias = {{"01", 5}}, .costo = 100});
    prueba::articulo(c(), {.art = "BARATO", .existencias = {{"01", 3}}, .costo = 10.1});
    prueba::articulo(c(), {.art = "SINLINEA", .lin = "", .sbl = "", .existencias = {{"01", 1}}, .costo = 58.7325});
    existencia("POS", "01", 5, 100, 80, 60);
    itbis("POS", 18);
    struct Caso {
        bool agrupadoLinea, itbis;
        const char* esperada;
    } casos[] = {{false, false, "687d4295658bb656"},
                 {true, false, "454420f190aba60a"},
                 {false, true, "06d52904c1fd2ea9"},
                 {true, true, "3c6db75f22cf7800"}};
    // The four cases cross grouping by line with tax, because each option changes the printed page
    // by itself.
    for (const Caso& k : casos) {
        FiltroInventarioActual f;
        f.costoUtilizado = "P";
        // Grouping is set twice, here for the query and again in the report's options. The two are
        // built separately, so a caller has to keep them in agreement: the rows must come in the
        // order that the printed groups expect.
        f.agrupadoLinea = k.agrupadoLinea;
        f.itbis = k.itbis;
        auto q = ConsultaInventarioActual(c(), f);
        OpcionesInventarioActual o;
        o.encabezado.compania = "EMPRESA DE PRUEBA";
        o.encabezado.titulo = "Reporte de Inventario Actual";
        o.agrupadoLinea = k.agrupadoLinea;
        auto r = ReporteInventarioActual(DatosReporte(*q, QString()), o);
        const auto [h, t] = prueba::huellaPdf(*r);
        EXPECT_EQ(h, k.esperada) << k.agrupadoLinea << k.itbis << ": " << t.toStdString();
    }
}

// The stock listings per warehouse (articles, levels, without stock, per unit) print what they
// printed when they read every column of the stock rows: each option, pinned from that.
TEST_P(ReportesInventario, StockListingsPrintAsPinned)
{
    prueba::articulo(c(), {.art = "POS", .descripcion = "CLAVOS", .precio = 333.33, .barra = "7461",
                           .existencias = {{"01", 5}}, .costo = 10.1, .conversiones = {{"CAJ", 12}}});
    prueba::articulo(c(), {.art = "CERO", .descripcion = "ARANDELAS", .lin = "", .sbl = "",
                           .precio = 58.7325, .existencias = {{"01", 0}}, .costo = 3});
    prueba::articulo(c(), {.art = "NEG", .descripcion = "TUERCAS", .precio = 10.1,
                           .existencias = {{"01", -2}}, .costo = 1.01});
    // Replaces the seeded 5 units of POS with 7.5 and gives it a reorder point of 8. As 7.5 is not
    // above 8, POS qualifies for the reorder case below while still having positive stock.
    existencia("POS", "01", 7.5, 10.1, 9.9, 10, 8);
    // Gives the units of POS consecutive order numbers: the increment comes before the use, so UND
    // gets 1 and CAJ gets 2. The conversion of 12 seeded with the article ties CAJ to its base
    // unit for the listing per unit.
    int orden = 0;
    for (const char* u : {"UND", "CAJ"})
        prueba::insertarFila(c(), "unidades_medidas_articulos",
                             {{"cia_codigo", "01"}, {"tpi_codigo", "01"}, {"art_codigo", "POS"},
                              {"unm_codigo", u}, {"uma_codigo", ++orden}});
    // Has no where clause on purpose: each seeded stock row gets the same minimum and maximum,
    // with decimals, so the levels listing has values to print for the zero and negative articles
    // too.
    ejecutar("update articulos_almacen set ara_existencia_minima = 1.5, ara_existencia_maxima = 333.33");
    ejecutar("update articulos set art_referencia = 'REF-' || art_codigo");
    // `findChild` searches by object name, so the string must match the name the form gives its
    // checkbox, not the caption the user sees.
    const auto marcar = [](TFRepCriterios& p, const char* casilla) {
        p.findChild<QCheckBox*>(casilla)->setChecked(true);
    };
    // Each entry is a form, the options to set on it and the hash of the result. The same form
    // appears more than once when separate options have to be pinned separately, as with the
    // levels listing by stock and by reorder point.
    const Caso casos[] = {
        {"TFRepArticulosAlmacen", [](TFRepCriterios&) {}, "bdb5243406c73b76"},
        {"TFRepArticulosAlmacen",
         [&](TFRepCriterios& p) {
             marcar(p, "cbExistencia");
             marcar(p, "cbPrecio");
             marcar(p, "cbBarra");
             p.setOpcion("rgOrden", 1);
         },
         "2fc423999bf8e6f8"},
        {"TFRepMinimaMaximaReorden", [&](TFRepCriterios& p) { marcar(p, "cbExistencia"); }, "716be1260e4de60c"},
        {"TFRepMinimaMaximaReorden", [&](TFRepCriterios& p) { marcar(p, "cbReorden"); }, "45b985abfd516a73"},
        {"TFRepArticulosSinExistencia", [](TFRepCriterios& p) { p.setOpcion("rgOrden", 1); }, "3b2d27dea14f72e4"},
        {"TFRepInventarioUnidades", [](TFRepCriterios&) {}, "fc1c45911fe78085"},
    };
    imprimirComoFijado(casos);
}

// The article listing and the stock, prices and costs listing print what they printed when
// they read every column of the articles and the price view: each option, pinned from that.
TEST_P(ReportesInventario, ArticleAndPriceListingsPrintAsPinned)
{
    prueba::articulo(c(), {.art = "POS", .descripcion = "CLAVOS", .precio = 333.33,
                           .existencias = {{"01", 5}}, .costo = 10.1});
    prueba::articulo(c(), {.art = "SINLINEA", .descripcion = "ARANDELAS", .lin = "", .sbl = "",
                           .precio = 58.7325, .existencias = {{"01", 0}}, .costo = 3});
    existencia("POS", "01", 7.5, 10.1, 9.9, 10);
    itbis("POS", 18);
    // The second price is derived with a factor of 0.9, so 333.33 becomes 299.997 and 58.7325
    // becomes 52.85925. These values have more decimals than a price shows, which brings the
    // rounding of the printed figures into the hash.
    ejecutar("update articulos set art_referencia = 'REF-' || art_codigo, art_empaque = 'CAJA',"
             " art_otro_precio = art_precio * 0.9, art_markup = 12.5, art_markup_costo = 33.33");
    // Takes the wanted state, unlike the helper of the previous test, because the prices and costs
    // form starts with its stock box ticked: there the case to pin is the one with the box
    // cleared, which lets articles without stock in.
    const auto marcar = [](TFRepCriterios& p, const char* casilla, bool si) {
        p.findChild<QCheckBox*>(casilla)->setChecked(si);
    };
    const Caso casos[] = {
        {"TFRepArticulos", [](TFRepCriterios&) {}, "9f068acb655fb776"},
        {"TFRepArticulos",
         [&](TFRepCriterios& p) {
             marcar(p, "cbExistencia", true);
             marcar(p, "cbLinea", true);
             p.setOpcion("rgOrden", 1);
         },
         "7a3e72430b7d81b8"},
        {"TFRepExistenciasPreciosCostos", [&](TFRepCriterios& p) { marcar(p, "cbExistencia", false); }, "4896045f7696368b"},
        {"TFRepExistenciasPreciosCostos", [](TFRepCriterios& p) { p.setOpcion("rgOrden", 1); }, "082e90c2b3ba99ce"},
    };
    imprimirComoFijado(casos);
}

// Checks which rows the current stock query keeps by sign of stock, by cost range and by line,
// then the seller's price. The same filter is reused and changed step by step, so each block
// depends on the values left by the one before it.
TEST_P(ReportesInventario, StockSignCostRangeAndSellerMarkup)
{
    prueba::articulo(c(), {.art = "POS", .existencias = {{"01", 5}}, .costo = 100});
    prueba::articulo(c(), {.art = "CERO", .existencias = {{"01", 0}}, .costo = 100});
    prueba::articulo(c(), {.art = "NEG", .existencias = {{"01", -2}}, .costo = 100});
    prueba::articulo(c(), {.art = "BARATO", .existencias = {{"01", 1}}, .costo = 20});
    // No line: out of the sellers' listing only.
    prueba::articulo(c(), {.art = "SINLINEA", .lin = "", .sbl = "", .existencias = {{"01", 1}}, .costo = 100});
    ejecutar("update articulos set art_markup_vendedor = 25");

    FiltroInventarioActual f;
    f.costoUtilizado = "P";
    f.itbis = false;
    // By default just stock above zero is listed, so CERO and NEG are both missing here. Asking
    // for negative stock replaces that condition instead of widening it: the result is NEG alone,
    // and an article at exactly zero appears in neither list.
    EXPECT_EQ(codigos(*ConsultaInventarioActual(c(), f)),
              QStringList({"01/BARATO", "01/POS", "01/SINLINEA"}));
    f.existenciaNegativa = true;
    EXPECT_EQ(codigos(*ConsultaInventarioActual(c(), f)), QStringList({"01/NEG"}));

    // The range compares the stored cost: 100 passes "from 50" at rate 4 though it shows 25.
    f.existenciaNegativa = false;
    f.tasa = 4;
    f.desdeCosto = "50";
    EXPECT_EQ(codigos(*ConsultaInventarioActual(c(), f)), QStringList({"01/POS", "01/SINLINEA"}));
    f.desdeCosto = "0";
    f.hastaCosto = "50";
    // At rate 4 POS would show a cost of 25, which lies inside 0 to 50; it stays out because its
    // stored cost is 100. BARATO, stored at 20, is the one that passes.
    EXPECT_EQ(codigos(*ConsultaInventarioActual(c(), f)), QStringList({"01/BARATO"}));

    FiltroInventarioActual v;
    v.costoUtilizado = "P";
    v.markupVendedor = true;
    v.requiereLinea = true;
    auto q = ConsultaInventarioActual(c(), v);
    const auto r = filas(*q);
    EXPECT_EQ(r.keys(), QStringList({"BARATO", "POS"}));
    // The seller's cost is the average cost raised by the article's seller markup: 100 plus 25 %
    // is 125, and the 5 units in stock make 625. POS and BARATO remain because the others have no
    // positive stock or, in the case of SINLINEA, no line.
    EXPECT_NEAR(r["POS"].dbl("costo_articulo"), 125.0, 0.005);
    EXPECT_NEAR(r["POS"].dbl("costo_total"), 625.0, 0.005);
}

TEST_P(ReportesInventario, ReorderZeroStockAndWithoutStockFilters)
{
    prueba::articulo(c(), {.art = "BAJO", .existencias = {{"01", 3}}});
    prueba::articulo(c(), {.art = "ALTO", .existencias = {{"01", 30}}});
    prueba::articulo(c(), {.art = "CERO", .existencias = {{"01", 0}}});
    prueba::articulo(c(), {.art = "NEG", .existencias = {{"01", -2}}});
    // The reorder point is 5 for all four articles, so the quantity alone decides the outcome: 30
    // is above it, while 3, 0 and -2 are at or below it.
    existencia("BAJO", "01", 3, 1, 1, 1, 5);
    existencia("ALTO", "01", 30, 1, 1, 1, 5);
    existencia("CERO", "01", 0, 1, 1, 1, 5);
    existencia("NEG", "01", -2, 1, 1, 1, 5);

    struct Caso {
        const char* nombre;
        bool existenciaCero, soloReorden;
        QStringList esperados;
    };
    // The two flags are independent. The zero stock flag lifts the demand for stock above zero,
    // and it lets negative stock in as well; the reorder flag keeps the rows at or below their
    // reorder point. With both set, ALTO is the one left out, since its 30 units exceed 5.
    const QList<Caso> casos = {
        {"stock above zero", false, false, {"01/ALTO", "01/BAJO"}},
        {"at or below the reorder point, above zero", false, true, {"01/BAJO"}},
        {"reorder with zero and below", true, true, {"01/BAJO", "01/CERO", "01/NEG"}},
        {"every row", true, false, {"01/ALTO", "01/BAJO", "01/CERO", "01/NEG"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        FiltroNivelesExistencia f;
        f.existenciaCero = caso.existenciaCero;
        f.soloReorden = caso.soloReorden;
        EXPECT_EQ(codigos(*ConsultaMinimaMaximaReorden(c(), f)), caso.esperados);
    }
    // Negative stock counts as being without stock, so NEG is listed beside CERO.
    EXPECT_EQ(codigos(*ConsultaArticulosSinExistencia(c(), {})), QStringList({"01/CERO", "01/NEG"}));
    FiltroArticulosAlmacen a;
    EXPECT_EQ(codigos(*ConsultaArticulosAlmacen(c(), a)), QStringList({"01/ALTO", "01/BAJO"}));
    a.existenciaCero = true;
    EXPECT_EQ(codigos(*ConsultaArticulosAlmacen(c(), a)).size(), 4);
}

TEST_P(ReportesInventario, CurrentStockPrintsGroupsPerWarehouseAndLineWithTheirTotals)
{
    prueba::almacen(c(), "02");
    prueba::articulo(c(), {.art = "A1", .descripcion = "CLAVOS", .lin = "FE", .sbl = "CL",
                           .existencias = {{"01", 2}, {"02", 1}}, .costo = 10});
    prueba::articulo(c(), {.art = "A2", .descripcion = "TUBOS", .lin = "PL", .sbl = "TU",
                           .existencias = {{"01", 3}}, .costo = 100});
    // A rate of 0 makes the tax factor 1, so the totals expected below are plain quantity times
    // cost even though the page is headed as including tax.
    itbis("A1", 0);
    itbis("A2", 0);

    TFRepInventarioActual p;
    // Keeps the address of the report that the form presents, for use after the click. This works
    // because the report belongs to the form, as the comparison with `ppReporte()` confirms, so
    // the pointer must not be used once `p` is gone.
    report::Report* recibido = nullptr;
    p.presentar = [&](report::Report& r) { recibido = &r; };
    p.cbLinea->setChecked(true);
    p.btnImprimirClick();
    ASSERT_NE(recibido, nullptr);
    EXPECT_EQ(recibido, p.ppReporte());
    const report::Document d = recibido->generate(report::Device::Pdf);
    // The checks below read page 0 alone, so the whole listing, with both warehouses and the
    // general total, has to fit on a single page.
    ASSERT_EQ(d.pageCount(), 1);
    const QStringList t = d.texts(0);
    for (const char* s : {"Reporte de Inventario Actual", "(***Itbis Incluido***)", "CODIGO",
                          "TOTAL", "ALMACEN PRINCIPAL", "CLAVOS", "TUBOS", "TOTAL GENERAL",
                          "producto(s)"})
        EXPECT_TRUE(t.contains(s)) << s;
    // Warehouse 01: 2 x 10 + 3 x 100; warehouse 02: 1 x 10; the whole: 330.
    EXPECT_TRUE(t.contains("320.00"));
    EXPECT_TRUE(t.contains("10.00"));
    EXPECT_TRUE(t.contains("330.00"));
    // The line groups show when asked: the line FE with its sub-line.
    EXPECT_TRUE(t.contains("FE"));
    EXPECT_TRUE(t.contains("CL"));

    // Written as a PDF file.
    const QString pdf = ruta() + "inventario.pdf";
    recibido->exportPdf(pdf);
    EXPECT_GT(QFileInfo(pdf).size(), 0);

    // Nothing to print: the message, and no report.
    p.editalm_codigo->setText("99");
    // With no rows to print, the message travels as a `db::Error` thrown out of the click handler,
    // so a caller has to be ready to catch it.
    EXPECT_THROW(p.btnImprimirClick(), db::Error);
}

// Each row is worth what the stock holds to the cent, as the books do: 3 units entered worth
// 33.33 (average 11.1100), 7 worth 10.00 (average 1.4286, 10.0002 at it) and twice 80 worth 100.30
// (average 1.2538, 100.304 at it). The report prints each row so and totals what it printed,
// 243.93 as the inventory account holds it, never the 243.94 of the unrounded rows.
TEST_P(ReportesInventario, CurrentStockTotalsTheRowsToTheCentAsTheBooksHoldThem)
{
    struct Entrada {
        const char* art;
        double cantidad, valor;
    };
    const Entrada entradas[] = {{"A1", 3, 33.33}, {"A2", 7, 10.00}, {"A3", 80, 100.30}, {"A4", 80, 100.30}};
    // The stock is built through the movement code instead of being written straight into the
    // table, because the test is about the average cost that posting an entry leaves behind.
    for (const Entrada& e : entradas) {
        prueba::articulo(c(), {.art = e.art});
        itbis(e.art, 0);
        MovimientoExistencia m{.cia = "01", .alm = "01", .tpi = "01", .art = e.art,
                               .cantidad = e.cantidad, .costo = e.valor / e.cantidad};
        // The exact value is passed next to the unit cost, because the cost comes from a division
        // that need not end: 10.00 / 7 is 1.428571..., and rounding that to four decimals and
        // multiplying back gives 10.0002.
        m.valor = e.valor;
        db::Transaction t(c());
        AplicarMovimiento(c(), m);
        t.commit();
    }
    FiltroInventarioActual f;
    f.costoUtilizado = "P";
    auto q = ConsultaInventarioActual(c(), f);
    const auto r = filas(*q);
    ASSERT_EQ(r.size(), 4);
    // Compares in millionths: this absorbs the noise of binary fractions and still catches a row
    // that was not rounded to the cent, since 10.0002 would give 10000200 against the expected
    // 10000000.
    for (const Entrada& e : entradas)
        EXPECT_EQ(qRound64(r[e.art].dbl("costo_total") * 1000000), qRound64(e.valor * 1000000)) << e.art;

    TFRepInventarioActual p;
    report::Report* recibido = nullptr;
    p.presentar = [&](report::Report& x) { recibido = &x; };
    p.btnImprimirClick();
    ASSERT_NE(recibido, nullptr);
    const QStringList t = recibido->generate(report::Device::Pdf).texts(0);
    EXPECT_TRUE(t.contains("243.93")) << t.join(" | ").toStdString();
    // The unrounded rows would add up to 33.33 + 10.0002 + 100.304 + 100.304 = 243.9382, which
    // prints as 243.94. Finding that figure would mean the total was summed before rounding each
    // row.
    EXPECT_FALSE(t.contains("243.94")) << t.join(" | ").toStdString();
}

TEST_P(ReportesInventario, EveryStockReportOpensFromTheMenuAndPrintsItsRows)
{
    prueba::articulo(c(), {.art = "A1", .descripcion = "CLAVOS", .existencias = {{"01", 0}}, .costo = 5});
    QStringList enMenu;
    // An item may have a null class, so those are skipped before the text is converted; the ones
    // kept are the classes that the menu can open.
    for (const menu::Item& i : menu::Items())
        if (i.clase) enMenu << QString::fromLatin1(i.clase);
    const QStringList pantallas = {"TFRepInventarioActual", "TFRepInventarioActualVendedores",
                                   "TFRepArticulosAlmacen", "TFRepMinimaMaximaReorden",
                                   "TFRepArticulosSinExistencia"};
    for (const QString& clase : pantallas) {
        SCOPED_TRACE(clase.toStdString());
        EXPECT_TRUE(enMenu.contains(clase));
        QPointer<ui::ChildWindow> w = CrearVentana(clase);
        ASSERT_TRUE(w);
        // The five screens share this base class, so one loop can set the callback, print and read
        // the report without knowing which screen it holds.
        auto* p = qobject_cast<TFRepExistencias*>(w.data());
        ASSERT_TRUE(p);
        int presentados = 0;
        p->presentar = [&](report::Report&) { ++presentados; };
        // Zero stock is listed only where the screen lets it be.
        if (auto* cero = p->findChild<QCheckBox*>("cbExistencia")) cero->setChecked(true);
        // Rewritten in each pass because the screens need opposite data: the two with "Actual" in
        // their class name list positive stock and get 4 units, while the others get 0, which the
        // listing without stock requires and the rest accept with their zero stock box ticked. It
        // has to happen before the click, which is when the query runs.
        ejecutar("update articulos_almacen set ara_existencia = :e",
                 {{"e", clase.contains("Actual") ? 4.0 : 0.0}});
        p->btnImprimirClick();
        EXPECT_EQ(presentados, 1);
        ASSERT_NE(p->ppReporte(), nullptr);
        const QStringList t = p->ppReporte()->generate().texts(0);
        EXPECT_TRUE(t.contains("CLAVOS"));
        EXPECT_TRUE(t.contains("ALMACEN PRINCIPAL"));
        delete w.data();
    }
}

}  // namespace

namespace {

// Fixture for the catalogue listings: lines, brands, units, warehouses and articles. It removes
// the initial lines so that counts and totals printed by a test come from the rows that test
// inserts.
class ListadosInventario : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        prueba::sinLineasIniciales(c());  // the lines are the tests' own
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        registrarVentanas();
    }
    // Prints the screen's report and returns the texts of its first page.
    QStringList imprimir(const QString& clase, const std::function<void(TFRepCriterios&)>& antes)
    {
        QPointer<ui::ChildWindow> w = CrearVentana(clase);
        auto* p = qobject_cast<TFRepCriterios*>(w.data());
        // Returns a marker text instead of dereferencing a null pointer, so a form that cannot be
        // created shows up as failed text checks in the calling test.
        if (!p) return {"sin pantalla"};
        p->presentar = [](report::Report&) {};
        antes(*p);
        p->btnImprimirClick();
        const QStringList t = p->ppReporte() ? p->ppReporte()->generate().texts(0) : QStringList();
        delete w.data();
        return t;
    }
};
QUIMBO_EN_MOTORES(ListadosInventario);

TEST_P(ListadosInventario, LinesAndBrandsListOnlyThoseWithChildrenInSummaryOrDetail)
{
    // FE gets two sub-lines, PL one and VA none. That separates the count of lines that should
    // print, which is 2, from the 3 lines that exist.
    prueba::lineaSubLinea(c(), {.lin = "FE", .sbl = "CL", .descripcionLin = "FERRETERIA", .descripcionSbl = "CLAVOS"});
    prueba::lineaSubLinea(c(), {.lin = "FE", .sbl = "TO", .descripcionLin = "FERRETERIA", .descripcionSbl = "TORNILLOS"});
    prueba::lineaSubLinea(c(), {.lin = "PL", .sbl = "TU", .descripcionLin = "PLOMERIA", .descripcionSbl = "TUBOS"});
    prueba::lineaSubLinea(c(), {.lin = "VA", .sbl = "", .descripcionLin = "VACIA"});

    const QStringList resumido = imprimir("TFRepLineasSubLineas", [](TFRepCriterios&) {});
    EXPECT_TRUE(resumido.contains("FERRETERIA"));
    EXPECT_TRUE(resumido.contains("PLOMERIA"));
    EXPECT_FALSE(resumido.contains("VACIA"));
    EXPECT_FALSE(resumido.contains("CLAVOS"));
    EXPECT_TRUE(resumido.contains("Total de Lineas"));
    // The count is checked by position: it must be the last text on the page. "2" could also
    // appear elsewhere, so a plain search for it would prove little.
    EXPECT_EQ(resumido.last(), "2");

    const QStringList detallado =
        imprimir("TFRepLineasSubLineas", [](TFRepCriterios& p) { p.setOpcion("rgTipo", 1); });
    for (const char* s : {"CLAVOS", "TORNILLOS", "TUBOS", "Total de Sub-Lineas"})
        EXPECT_TRUE(detallado.contains(s)) << s;
    // FE has two sub-lines, PL one.
    EXPECT_EQ(detallado.filter("Total de Sub-Lineas").size(), 2);

    // The code given is a lower bound, not an exact match: FE sorts before PL and drops out, while
    // PL itself is included.
    const QStringList desde = imprimir("TFRepLineasSubLineas", [](TFRepCriterios& p) {
        p.findChild<QLineEdit*>("editlin_codigod")->setText("PL");
    });
    EXPECT_FALSE(desde.contains("FERRETERIA"));
    EXPECT_TRUE(desde.contains("PLOMERIA"));

    prueba::insertarFila(c(), "marcas", {{"cia_codigo", "01"}, {"mar_codigo", "M1"}, {"mar_descripcion", "ACME"}});
    prueba::insertarFila(c(), "marcas", {{"cia_codigo", "01"}, {"mar_codigo", "M2"}, {"mar_descripcion", "SOLA"}});
    for (const char* m : {"X1", "X2"})
        prueba::insertarFila(c(), "modelos", {{"cia_codigo", "01"}, {"mar_codigo", "M1"}, {"mod_codigo", QString(m)}, {"mod_descripcion", QVariant(QString("MODELO ") + m)}});
    const QStringList marcas =
        imprimir("TFRepMarcaModelo", [](TFRepCriterios& p) { p.setOpcion("rgTipo", 1); });
    EXPECT_TRUE(marcas.contains("ACME"));
    EXPECT_FALSE(marcas.contains("SOLA"));
    EXPECT_TRUE(marcas.contains("MODELO X2"));
    EXPECT_TRUE(marcas.contains("Registros:"));
    // The closing count is of models, not brands: two models are listed under the single brand
    // ACME, and SOLA is left out because it has none.
    EXPECT_EQ(marcas.last(), "2");
}

TEST_P(ListadosInventario, UnitsConversionsAndWarehousesList)
{
    prueba::articulo(c(), {.art = "A1", .conversiones = {{"CAJA", 12}}});
    const QStringList unidades = imprimir("TFRepUnidadesMedidas", [](TFRepCriterios&) {});
    EXPECT_TRUE(unidades.contains("UNIDAD"));
    EXPECT_TRUE(unidades.contains("CAJA"));
    const QStringList conversiones = imprimir("TFRepConversionUnidades", [](TFRepCriterios&) {});
    EXPECT_TRUE(conversiones.contains("Unidad Base"));
    // The conversion of 12 prints with four decimals, so the comparison needs the full text
    // "12.0000"; `contains` on a string list matches whole texts and not parts of them.
    EXPECT_TRUE(conversiones.contains("12.0000"));
    prueba::almacen(c(), "02");
    const QStringList almacenes = imprimir("TFRepAlmacenes", [](TFRepCriterios& p) {
        p.findChild<QLineEdit*>("editalm_codigo")->setText("01");
    });
    EXPECT_TRUE(almacenes.contains("ALMACEN PRINCIPAL"));
    EXPECT_FALSE(almacenes.contains("ALMACEN 02"));
}

// The warehouse list, in both orders, prints what it printed when it read every column of the
// warehouses: the texts of each page, hashed, pinned from that reading.
TEST_P(ListadosInventario, WarehouseListPrintsAsBefore)
{
    prueba::almacen(c(), "02");
    prueba::almacen(c(), "03");
    // Warehouse 03 has the highest code but gets a description that sorts first, so ordering by
    // code and ordering by description cannot give the same page. The phone and fax numbers put
    // those columns into the hash as well.
    ejecutar("update almacenes set alm_descripcion = 'AAA DEPOSITO', alm_telefono = '809-555-0101',"
             " alm_fax = '809-555-0102' where alm_codigo = '03'");
    for (const auto& [orden, esperada] : {std::pair{0, "3c05b74a674d13ab"}, std::pair{1, "599a24a15819b05a"}}) {
        QPointer<ui::ChildWindow> w = CrearVentana("TFRepAlmacenes");
        auto* p = qobject_cast<TFRepCriterios*>(w.data());
        ASSERT_TRUE(p);
        std::string huella;
        QString texto;
        p->presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
        // The order is chosen before the click, since the click builds the report from the options
        // then in force.
        p->setOpcion("rgOrden", orden);
        p->btnImprimirClick();
        EXPECT_EQ(huella, esperada) << orden << ": " << texto.toStdString();
        delete w.data();
    }
}

}  // namespace

namespace {

TEST_P(ReportesInventario, StockPriceAndCostViewAndItsFilters)
{
    prueba::articulo(c(), {.art = "T1", .descripcion = "TORNILLO 1/2", .existencias = {{"01", 4}}, .costo = 100});
    prueba::articulo(c(), {.art = "C1", .descripcion = "CLAVO", .existencias = {{"01", 0}}, .costo = 50});
    ejecutar("update articulos set art_porciento_itbis = 18, art_markup_costo = 10, art_markup = 20,"
             " art_precio = 150");
    // The company values at average cost; the last cost differs to show which one is read.
    ejecutar("update articulos_almacen set ara_ultimo_costo = 999");

    FiltroExistencias f;
    auto todas = ConsultaExistenciasPreciosCostos(c(), f, false);
    const auto r = filas(*todas);
    ASSERT_EQ(r.keys(), QStringList({"C1", "T1"}));
    const db::Row& t = r["T1"];
    // The figures follow from an average cost of 100. Tax of 18 % gives 118, the cost markup of 10
    // % gives 110, and the sales markup of 20 % is applied on top of that: 110 times 1.20 is 132.
    // The stored price of 150 is reported as it stands and plays no part in the calculation.
    EXPECT_NEAR(t.dbl("costo_unitario"), 100, 0.005);
    EXPECT_NEAR(t.dbl("costo_unitario_mas_itbis"), 118, 0.005);
    EXPECT_NEAR(t.dbl("art_costo_mas_markup_costo"), 110, 0.005);
    EXPECT_NEAR(t.dbl("art_precio_venta"), 132, 0.005);
    EXPECT_NEAR(t.dbl("art_precio"), 150, 0.005);

    // Stock above zero only when asked.
    EXPECT_EQ(codigos(*ConsultaExistenciasPreciosCostos(c(), f, true)), QStringList({"01/T1"}));
    // The description contains the text, whatever its letter case.
    f.descripcion = "torn";
    EXPECT_EQ(codigos(*ConsultaExistenciasPreciosCostos(c(), f, false)), QStringList({"01/T1"}));
    // A code wins over the description text.
    f.art = "C1";
    // The description filter still holds "torn", which would select T1, so getting C1 shows that
    // the text is ignored once a code is given.
    EXPECT_EQ(codigos(*ConsultaExistenciasPreciosCostos(c(), f, false)), QStringList({"01/C1"}));

    TFRepExistenciasPreciosCostos p;
    p.presentar = [](report::Report&) {};
    p.btnImprimirClick();
    ASSERT_NE(p.ppReporte(), nullptr);
    EXPECT_NEAR(p.ppReporte()->page().width(), 304.8, 0.01);
    const QStringList texto = p.ppReporte()->generate().texts(0);
    for (const char* s : {"Reporte de Existencias, Precios y Costos", "ACTUAL", "CON ITBIS",
                          "TORNILLO 1/2", "118.00", "10.00%", "20.00%", "132.00", "Articulo(s)"})
        EXPECT_TRUE(texto.contains(s)) << s;
    // CLAVO has zero stock, so its absence shows that the form by default asks for stock above
    // zero, unlike the first query of this test, which returned both articles.
    EXPECT_FALSE(texto.contains("CLAVO"));
}

}  // namespace

namespace {

// Adds four inventory documents, one in each state, to the stock fixture. Their costs are chosen
// so that sums reveal which documents were counted: 30, 5 and 7 give 42, while the rejected one
// would add an unmistakable 100.
class TransaccionesInventario : public ReportesInventario {
  protected:
    void SetUp() override
    {
        ReportesInventario::SetUp();
        prueba::almacen(c(), "02");
        prueba::articulo(c(), {.art = "A1", .descripcion = "CLAVOS"});
        prueba::articulo(c(), {.art = "A2", .descripcion = "TUBOS"});
        prueba::tipoDocumento(c(), {.tdo = "XE"});
        // Posted, pending, null and rejected documents, each with its cost.
        documento(1, "A", QDate(2024, 3, 1), {{"A1", "01", 10}, {"A2", "02", 20}});
        documento(2, "P", QDate(2024, 3, 5), {{"A1", "01", 5}});
        documento(3, "N", QDate(2024, 3, 9), {{"A1", "01", 7}});
        documento(4, "R", QDate(2024, 3, 9), {{"A1", "01", 100}});
    }
    struct Linea {
        QString art, alm;
        double neto;
    };
    // Writes one movement per line under the same document number, then sets the warehouse and net
    // cost of that line. The lines are found by document and article, so an article should appear
    // once per document: a second line would overwrite the values of the first. The date belongs
    // to the header and is set once, after the lines have been written.
    void documento(int numero, const QString& estado, const QDate& fecha, const QList<Linea>& lineas)
    {
        for (const Linea& l : lineas) {
            prueba::movimientoInventario(c(), l.art, estado, "XE", numero);
            ejecutar("update transacciones_inv_detalle set alm_codigo = :alm, dti_costo_neto = :n"
                     " where tri_codigo = :tri and art_codigo = :art",
                     {{"alm", l.alm}, {"n", l.neto}, {"tri", numero}, {"art", l.art}});
        }
        ejecutar("update transacciones_inv set tri_fecha = :f where tri_codigo = :tri",
                 {{"f", fecha}, {"tri", numero}});
    }
    // Gives "document/article" for each line in query order, so the expected lists check both the
    // selection and the sorting.
    QStringList documentos(const FiltroTransacciones& f)
    {
        QStringList r;
        for (const db::Row& row : ConsultaTransaccionesInventario(c(), f)->abrir().rows())
            r << row.str("tri_codigo") + "/" + row.str("art_codigo").trimmed();
        return r;
    }
};
QUIMBO_EN_MOTORES(TransaccionesInventario);

TEST_P(TransaccionesInventario, StateWarehouseArticleAndDateFilters)
{
    struct Caso {
        const char* nombre;
        std::function<void(FiltroTransacciones&)> criterios;
        QStringList esperados;
    };
    // Filters by warehouse and by article act on lines, not on documents: document 1 has lines in
    // warehouses 01 and 02, yet asking for 02 returns 1/A2 alone. Document 4 shares its date with
    // document 3 but never appears, because an empty state means any state except rejected. Both
    // ends of the date range count, so the 5th and the 9th are kept.
    const QList<Caso> casos = {
        {"every state but rejected", [](FiltroTransacciones&) {}, {"1/A1", "1/A2", "2/A1", "3/A1"}},
        {"pending", [](FiltroTransacciones& f) { f.estado = "P"; }, {"2/A1"}},
        {"posted", [](FiltroTransacciones& f) { f.estado = "A"; }, {"1/A1", "1/A2"}},
        {"null", [](FiltroTransacciones& f) { f.estado = "N"; }, {"3/A1"}},
        {"lines of one warehouse only", [](FiltroTransacciones& f) { f.alm = "02"; }, {"1/A2"}},
        {"lines of one article only", [](FiltroTransacciones& f) { f.art = "A2"; }, {"1/A2"}},
        {"number range", [](FiltroTransacciones& f) { f.desdeNumero = "2"; f.hastaNumero = "3"; },
         {"2/A1", "3/A1"}},
        {"dates, both ends included",
         [](FiltroTransacciones& f) { f.desdeFecha = QDate(2024, 3, 5); f.hastaFecha = QDate(2024, 3, 9); },
         {"2/A1", "3/A1"}},
        {"another location", [](FiltroTransacciones& f) { f.loc = "99"; }, {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        FiltroTransacciones f;
        caso.criterios(f);
        EXPECT_EQ(documentos(f), caso.esperados);
    }
    FiltroTransacciones letras;
    // The document range arrives as text from the form, so "1a" has to be refused as an error and
    // not read as 1.
    letras.desdeNumero = "1a";
    EXPECT_THROW(documentos(letras), db::Error);
}

TEST_P(TransaccionesInventario, DetailAndSummaryPrintTheirTotalsAndPeriod)
{
    TFRepTransaccionesInventario p;
    p.presentar = [](report::Report&) {};
    // Dates are typed as day/month/year. This start date takes in all the seeded documents, so the
    // detailed total is 30 + 5 + 7 = 42.00; a 100.00 on the page would mean that the rejected
    // document had been included.
    p.edittri_fechad->setText("01/03/2024");
    p.setOpcion("rgTipo", 1);
    p.btnImprimirClick();
    ASSERT_NE(p.ppReporte(), nullptr);
    QStringList t = p.ppReporte()->generate().texts(0);
    for (const char* s : {"Reporte de Transaccines (Detallado)", "Todas", "Desde el: 01/03/2024",
                          "TIPO XE", "CLAVOS", "TUBOS", "TOTAL", "30.00", "42.00", "01/03/2024"})
        EXPECT_TRUE(t.contains(s)) << s;
    EXPECT_FALSE(t.contains("100.00"));

    // The summary: one line per document, no article lines; only an end date.
    p.edittri_fechad->clear();
    // Ending on 5 March leaves documents 1 and 2, so the summary totals 30 + 5 = 35.00. Document
    // 3, of 9 March, falls outside.
    p.edittri_fechah->setText("05/03/2024");
    p.setOpcion("rgTipo", 0);
    p.btnImprimirClick();
    t = p.ppReporte()->generate().texts(0);
    EXPECT_TRUE(t.contains("Reporte de Transaccines (Resumen)"));
    // With no start date the first half of the period text is empty and may leave a leading space.
    // As `contains` matches whole texts, both forms are accepted.
    EXPECT_TRUE(t.contains(" Hasta el: 05/03/2024") || t.contains("Hasta el: 05/03/2024"));
    EXPECT_FALSE(t.contains("CLAVOS"));
    EXPECT_TRUE(t.contains("30.00"));
    EXPECT_TRUE(t.contains("35.00"));

    // There is no 31 February, so the click must fail instead of moving the date or ignoring the
    // criterion.
    p.edittri_fechad->setText("31/02/2024");
    EXPECT_THROW(p.btnImprimirClick(), db::Error);
}

}  // namespace

namespace {

TEST_P(TransaccionesInventario, EveryCompanysStockGoesToAWorkbookWithItsLastEntry)
{
    // Entries of A1 into warehouse 01: the posted one of 01/03 and the pending of 05/03.
    ejecutar("update tipos_documentos set tdo_entrada_salida = 'E' where tdo_codigo = 'XE'");
    // The fixture creates A1 without stock, so its stock row is inserted here: 2 units at an
    // average cost of 100. The entries of the fixture date from March 2024 and do not change this
    // quantity.
    prueba::insertarFila(c(), "articulos_almacen",
                         {{"cia_codigo", "01"}, {"alm_codigo", "01"}, {"tpi_codigo", "01"},
                          {"art_codigo", "A1"}, {"ara_existencia", 2.0}, {"ara_costo_promedio", 100.0}});
    prueba::compania(c(), "02", "SEGUNDA EMPRESA");
    prueba::almacen(c(), "01", "02");
    prueba::articulo(c(), {.art = "B1", .descripcion = "BROCHAS", .existencias = {{"01", 1}}, .costo = 50, .cia = "02"});
    prueba::articulo(c(), {.art = "INACTIVO", .estado = "I", .existencias = {{"01", 1}}, .costo = 50});
    gr_cia_itbis = 18;

    // Declared before the guard below so that it outlives it: locals are destroyed in reverse
    // order, which means the opener that writes into this variable is replaced before the variable
    // goes away.
    QUrl abierto;
    // The desktop's opener comes back however the test ends.
    struct Abridor {
        // Holds the opener that was in force, as returned by the call that installs the test's
        // own. The destructor puts it back, also when a failed assertion leaves the test early.
        AbridorArchivos anterior;
        ~Abridor() { EstablecerAbridorArchivos(anterior); }
    } abridor{EstablecerAbridorArchivos([&](const QUrl& u) {
        // Records the file instead of opening it on the desktop, and the returned true reports
        // success to the code that asked for it.
        abierto = u;
        return true;
    })};
    ejecutar("update articulos set art_referencia = 'REF-9' where art_codigo = 'A1'");
    TFRepInventarioActualMultiCompanias p;
    p.editmon_tasa->setText("2");
    p.btnImprimirClick();
    ASSERT_FALSE(p.libro().isEmpty());
    EXPECT_EQ(abierto.toLocalFile(), p.libro());
    const office::SheetData hoja = office::readFirstSheet(p.libro());
    ASSERT_EQ(hoja.rowCount(), 3);  // headings and two stock rows: the inactive article is left out
    EXPECT_EQ(hoja.text(0, 0), "EMPRESA");
    EXPECT_EQ(hoja.text(0, 12), "COSTO TOTAL");
    // Ordered by company name: "EMPRESA..." of 01 before "SEGUNDA EMPRESA".
    EXPECT_EQ(hoja.text(2, 0), "SEGUNDA EMPRESA");
    EXPECT_EQ(hoja.text(2, 4), "B1");
    // B1 was given stock directly and has no entry documents, so its last entry date is an empty
    // cell.
    EXPECT_EQ(hoja.text(2, 9), "");
    // A1 in warehouse 01: last entry 05/03/2024; unit cost 100 / 2 x 1.18.
    EXPECT_EQ(hoja.text(1, 4), "A1");
    // Posted and pending entries both count, which is why the date is the 5th of the pending
    // document. The null and rejected documents are dated the 9th and would show here if they were
    // taken into account.
    EXPECT_EQ(hoja.text(1, 9), "05/03/2024");
    EXPECT_NEAR(hoja.cell(1, 11).toDouble(), 59.0, 0.005);
    EXPECT_NEAR(hoja.cell(1, 12).toDouble(), 118.0, 0.005);
    // Every cell as the workbook wrote it when the select read every column of the stock view,
    // pinned from that reading; again without the tax and by description.
    auto celdas = [](const office::SheetData& h) {
        // Flattens the sheet into one string, cells separated by bars and rows by line breaks, so
        // a single comparison covers each cell and a failure shows the whole sheet.
        QStringList filas;
        for (int f = 0; f < h.rowCount(); ++f) {
            QStringList fila;
            for (int k = 0; k < h.columnCount(); ++k) fila << h.text(f, k);
            filas << fila.join('|');
        }
        return filas.join('\n').toStdString();
    };
    const std::string titulos =
        "EMPRESA|SUCURSAL|CODIGO ALMACEN| DESCRIPCION ALMACEN|CODIGO ARTICULO|DESCRIPCION ARTICULO|"
        "REFERENCIA|CATEGORIA|SUBCATEGORIA|FECHA ULTIMA ENTRADA|EXISTENCIA|COSTO UNITARIO|COSTO TOTAL\n";
    // B1 costs 50, so at rate 2 with 18 % tax its single unit is worth 50 / 2 x 1.18 = 29.5.
    // Company 02 has no branch name, hence the two bars in a row after its name.
    EXPECT_EQ(celdas(hoja), titulos +
                                "MI EMPRESA|PRINCIPAL|01|ALMACEN PRINCIPAL|A1|CLAVOS|REF-9|LINEA|SUBLINEA|05/03/2024|2|59|118\n"
                                "SEGUNDA EMPRESA||01|ALMACEN 01|B1|BROCHAS||LINEA|SUBLINEA||1|29.5|29.5");
    p.chkItbis->setChecked(false);
    // Without the tax the unit costs drop to 50 and 25. The company still leads the sort order: by
    // description alone BROCHAS would come before CLAVOS, yet the row of the first company stays
    // on top.
    p.setOpcion("rgOrden", 1);
    p.btnImprimirClick();
    EXPECT_EQ(celdas(office::readFirstSheet(p.libro())),
              titulos +
                  "MI EMPRESA|PRINCIPAL|01|ALMACEN PRINCIPAL|A1|CLAVOS|REF-9|LINEA|SUBLINEA|05/03/2024|2|50|100\n"
                  "SEGUNDA EMPRESA||01|ALMACEN 01|B1|BROCHAS||LINEA|SUBLINEA||1|25|25");
    // Only company 02 when asked.
    p.editcia_codigo->setText("02");
    p.btnImprimirClick();
    // The headings plus the row of B1. The file is read again after each click, because the
    // earlier sheet data describes the previous workbook.
    EXPECT_EQ(office::readFirstSheet(p.libro()).rowCount(), 2);
}

}  // namespace

namespace {

// The stock and transaction tables are large: the reports read them through an index on the
// columns they filter, never by walking the whole table.
class PlanesReportes : public ReportesInventario {};
// Runs on SQLite alone, because the test reads SQLite's query plan and relies on its wording.
INSTANTIATE_TEST_SUITE_P(Motores, PlanesReportes, testing::Values(db::Engine::Sqlite),
                         prueba::nombreMotor);

TEST_P(PlanesReportes, LargeTablesAreReadThroughAnIndex)
{
    // Most of these filters carry a typical criterion, since the plan depends on the conditions
    // present in the query. Those left at their defaults show that the conditions the query adds
    // by itself are enough to use an index.
    FiltroInventarioActual actual;
    actual.alm = "01";
    FiltroNivelesExistencia niveles;
    FiltroTransacciones transacciones;
    transacciones.desdeFecha = QDate(2024, 1, 1);
    FiltroArticulosAlmacen almacen;
    almacen.art = "A1";
    FiltroSinMovimientos sinMovimiento;
    sinMovimiento.alm = "01";
    sinMovimiento.desde = QDate(2024, 1, 1);
    sinMovimiento.hasta = QDate(2024, 1, 31);
    struct Caso {
        const char* nombre;
        std::function<std::unique_ptr<CriteriosReporte>()> consulta;
    };
    const QList<Caso> casos = {
        {"current stock", [&] { return ConsultaInventarioActual(c(), actual); }},
        {"stock levels", [&] { return ConsultaMinimaMaximaReorden(c(), niveles); }},
        {"articles per warehouse", [&] { return ConsultaArticulosAlmacen(c(), almacen); }},
        {"stock, prices and costs",
         [&] { return ConsultaExistenciasPreciosCostos(c(), {}, true); }},
        {"transactions", [&] { return ConsultaTransaccionesInventario(c(), transacciones); }},
        {"articles", [&] { return ::ConsultaArticulos(c(), {}); }},
        {"articles without movement",
         [&] { return ConsultaArticulosSinMovimientos(c(), sinMovimiento); }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QStringList plan = caso.consulta()->planSqlite();
        for (const QString& paso : plan) {
            // Both table names and aliases are listed, as the plan names a table by its alias when
            // the query gives it one. In SQLite's plan SCAN means walking through all the rows and
            // SEARCH means going straight to a subset. The trailing space or the exact match keeps
            // a short name such as "art" from matching a longer one such as "articulos_almacen".
            for (const char* tabla : {"articulos_almacen", "ara", "articulos", "art", "transacciones_inv",
                                      "tri", "transacciones_inv_detalle", "dti"})
                EXPECT_FALSE(paso.startsWith(QString("SCAN ") + tabla + " ") ||
                             paso == QString("SCAN ") + tabla)
                    << plan.join(" | ").toStdString();
        }
    }
}

}  // namespace

namespace {

TEST_P(ListadosInventario, ArticlesShowTheirStockOrTaxAndFilterByWeightAndDescription)
{
    prueba::almacen(c(), "02");
    // A1 is stocked in two warehouses so that the listing has to add them up; a single warehouse
    // would not tell a sum from a plain column.
    prueba::articulo(c(), {.art = "A1", .descripcion = "CLAVOS", .existencias = {{"01", 3}, {"02", 4}}});
    prueba::articulo(c(), {.art = "P1", .descripcion = "PAPAS", .existencias = {{"01", 1}}});
    ejecutar("update articulos set art_porciento_itbis = 18, art_facturar_peso = 'N'");
    ejecutar("update articulos set art_facturar_peso = 'S' where art_codigo = 'P1'");
    auto en = [](const QStringList& t, const QString& art) { return t.contains(art); };

    const QStringList existencia = imprimir("TFRepArticulos", [](TFRepCriterios& p) {
        p.findChild<QCheckBox*>("cbExistencia")->setChecked(true);
    });
    EXPECT_TRUE(existencia.contains("Existencia"));
    EXPECT_TRUE(existencia.contains("7.00"));  // 3 + 4 in two warehouses
    const QStringList itbis = imprimir("TFRepArticulos", [](TFRepCriterios&) {});
    EXPECT_TRUE(itbis.contains("Itbis (%)"));
    EXPECT_TRUE(itbis.contains("18"));

    const QStringList pesados =
        imprimir("TFRepArticulos", [](TFRepCriterios& p) { p.setOpcion("rgPeso", 1); });
    EXPECT_TRUE(en(pesados, "PAPAS"));
    EXPECT_FALSE(en(pesados, "CLAVOS"));
    const QStringList descripcion = imprimir("TFRepArticulos", [](TFRepCriterios& p) {
        // The text is taken from the middle of CLAVOS, so this passes only if the filter looks for
        // it anywhere in the description and not just at the start.
        p.findChild<QLineEdit*>("editarticulo")->setText("LAVO");
    });
    EXPECT_TRUE(en(descripcion, "CLAVOS"));
    EXPECT_FALSE(en(descripcion, "PAPAS"));
    // No article at 16 %: the message, nothing printed.
    TFRepArticulos p;
    // Fails the test if a report is presented at all, because the exception alone would not show
    // that nothing was printed before it.
    p.presentar = [](report::Report&) { FAIL() << "nothing to print"; };
    p.editporciento_itbis->setText("16");
    EXPECT_THROW(p.btnImprimirClick(), db::Error);
}

// Stock in each unit the article allows: the factor to its own base unit, the base unit at 1, a
// unit without a conversion to that base left out, and no unit counted once per other base.
TEST_P(ListadosInventario, StockPerUnitUsesTheConversionToTheArticlesBaseUnit)
{
    prueba::articulo(c(), {.art = "A1", .descripcion = "REFRESCO", .existencias = {{"01", 24}},
                           .costo = 10, .conversiones = {{"CAJ", 12}}});
    // CAJ now converts to two bases: 12 UND and 2 PAQ. The base unit of A1 is UND, so just the
    // first may be used; a join on the unit alone would list CAJ twice. DOC converts to PAQ only,
    // so it must drop out although the article allows it.
    prueba::insertarFila(c(), "unidades_medidas_conversion",
                         {{"unm_codigo", "CAJ"}, {"unm_codigo_base", "PAQ"}, {"unm_cantidad", 2}});
    prueba::insertarFila(c(), "unidades_medidas_conversion",
                         {{"unm_codigo", "DOC"}, {"unm_codigo_base", "PAQ"}, {"unm_cantidad", 6}});
    int orden = 0;
    for (const char* u : {"UND", "CAJ", "DOC"})
        prueba::insertarFila(c(), "unidades_medidas_articulos",
                             {{"cia_codigo", "01"}, {"tpi_codigo", "01"}, {"art_codigo", "A1"},
                              {"unm_codigo", u}, {"uma_codigo", ++orden}});
    ejecutar("update articulos_almacen set ara_costo_promedio = 10");

    FiltroInventarioUnidades f;
    f.costoUtilizado = "P";
    const auto consulta = ConsultaInventarioUnidades(c(), f);
    const db::Query& q = consulta->abrir();
    ASSERT_EQ(q.recordCount(), 2);
    struct Esperado {
        const char* unidad;
        double existencia, costo;
    };
    // With 24 UND in stock at 10 each, a CAJ of 12 gives 24 / 12 = 2 in stock at 10 x 12 = 120.
    // Both lines are worth 240, since the unit changes the quantity and the cost in opposite
    // directions. UND comes first even though CAJ is first alphabetically, in line with the order
    // numbers given above.
    const Esperado esperados[] = {{"UND", 24, 10}, {"CAJ", 2, 120}};
    const QList<db::Row> filas = q.rows();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(esperados[i].unidad);
        EXPECT_EQ(filas[i].str("unidad").trimmed(), esperados[i].unidad);
        EXPECT_NEAR(filas[i].dbl("existencia_unidad"), esperados[i].existencia, 1e-9);
        EXPECT_NEAR(filas[i].dbl("costo_unidad"), esperados[i].costo, 1e-9);
        EXPECT_NEAR(filas[i].dbl("costo_total"), 240, 1e-9);
    }
    f.unm = "CAJ";
    EXPECT_EQ(ConsultaInventarioUnidades(c(), f)->abrir().recordCount(), 1);

    const QStringList texto = imprimir("TFRepInventarioUnidades", [](TFRepCriterios&) {});
    EXPECT_TRUE(texto.contains("Reporte de Inventario por Unidades de Medidas")) << texto.join('|').toStdString();
    EXPECT_TRUE(texto.contains("120.00"));
    EXPECT_TRUE(texto.contains("480.00"));  // the warehouse's total counts each unit's line
}

// The scale's workbook: weighed articles only, by code, each with its 7-digit scale code and its
// code as a number; the template's rows repeat once per article.
TEST_P(ListadosInventario, ScaleWorkbookListsWeighedArticlesWithTheirScaleCodes)
{
    prueba::articulo(c(), {.art = "45", .descripcion = "QUESO"});
    prueba::articulo(c(), {.art = "123", .descripcion = "JAMON"});
    prueba::articulo(c(), {.art = "900", .descripcion = "CLAVOS"});
    ejecutar("update articulos set art_facturar_peso = 'S', art_porciento_itbis = 16");
    ejecutar("update articulos set art_facturar_peso = 'N' where art_codigo = '900'");
    {
        // Builds the template that the scale export fills in: each cell names a field of the
        // query, and the row is repeated for each article. The block closes the workbook object
        // before the click reads the file.
        office::Workbook wb;
        auto& s = wb.addSheet("Bascula");
        s.writeText(0, 0, "<#qryreporte.codigo_bascula>");
        s.writeText(0, 1, "<#qryreporte.codigo_articulo>");
        s.writeText(0, 2, "<#qryreporte.art_descripcion>");
        s.writeText(0, 3, "<#qryreporte.otro>");
        wb.save(ruta() + "template/t_bascula.xlsx");
    }
    QUrl abierto;
    struct Abridor {
        AbridorArchivos anterior;
        ~Abridor() { EstablecerAbridorArchivos(anterior); }
    } abridor{EstablecerAbridorArchivos([&](const QUrl& u) {
        abierto = u;
        return true;
    })};

    TFRepArticulos p;
    // The articles are taxed at 16 %, so a criterion of 18 would leave nothing to export if it
    // were applied. Getting two rows shows that the export ignores it.
    p.editporciento_itbis->setText("18");  // weight and tax criteria do not apply to the scale
    p.setOpcion("rgPeso", 2);
    p.btnBasculaClick();
    const QString libro = ruta() + "documentos/articulo para la bascula.xlsx";
    EXPECT_EQ(abierto.toLocalFile(), QFileInfo(libro).absoluteFilePath());
    const office::SheetData hoja = office::readFirstSheet(libro);
    // Two weighed articles; 900 has its weight flag set to 'N' and is left out. The code is padded
    // with zeros on the left to seven digits, so 45 becomes 0000045.
    ASSERT_EQ(hoja.rowCount(), 2);
    EXPECT_EQ(hoja.text(0, 0), "0000123");  // codes compare as text: "123" before "45"
    EXPECT_EQ(hoja.text(0, 1), "123");
    EXPECT_EQ(hoja.text(0, 2), "JAMON");
    EXPECT_EQ(hoja.text(0, 3), "99");
    EXPECT_EQ(hoja.text(1, 0), "0000045");

    // A weighed article the scale cannot key: refused by name, the workbook left as it was.
    prueba::articulo(c(), {.art = "A1", .descripcion = "PAPAS"});
    ejecutar("update articulos set art_facturar_peso = 'S' where art_codigo = 'A1'");
    const QString error = prueba::rechazo([&] { p.btnBasculaClick(); });
    EXPECT_TRUE(error.contains("A1")) << error.toStdString();
    // The codes must be checked before the file is written: the workbook still holds the two rows
    // of the previous export after the refusal, although its path is the same.
    EXPECT_EQ(office::readFirstSheet(libro).rowCount(), 2);

    // Nothing weighed: the listing's message.
    ejecutar("update articulos set art_facturar_peso = 'N'");
    EXPECT_EQ(prueba::rechazo([&] { p.btnBasculaClick(); }), "No se encontraron transacciones.");
}

}  // namespace
