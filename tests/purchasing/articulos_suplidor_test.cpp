/*
 * Checks two purchasing reports, articles by supplier and purchases, first through their queries
 * and then through their windows. The fixture prepares types, suppliers and articles, and each
 * test adds the receptions it needs. Windows are created by class name after registrarVentanas(),
 * and their presentar callback is replaced, so a click on the print button hands the report to the
 * test. The test then looks for printed texts or compares a fingerprint. RepCompra reuses the
 * fixture under its own name for the purchases report.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "core/context/globals.h"
#include "core/menu/menu.h"
#include "core/screens/ventanas.h"
#include "core/lookups/criterios.h"
#include "platform/report/data.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "purchasing/reports/ureparticulossuplidor.h"
#include "purchasing/reports/urepcompra.h"
#include "compras_prueba.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/informe.h"

namespace {

// Shared ground for both reports. It owns the window held in pantalla, while windows kept in local
// variables must be deleted by the test that opens them.
class ArticulosSuplidor : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        // The session values are global, so each test sets company, location and item type again
        // instead of relying on what an earlier test left.
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        // CO is the kind of document the reports treat as a purchase. EN exists so that a test can
        // show another kind being left out.
        prueba::tipoDocumento(c(), {.tdo = "CO", .tipo = "CO"});
        prueba::tipoDocumento(c(), {.tdo = "EN", .tipo = "EN"});
        prueba::localidad(c(), "02");
        prueba::suplidor(c(), "S1", "FERRETERIA UNO");
        prueba::suplidor(c(), "S2", "FERRETERIA DOS");
        for (const char* art : {"A1", "A2"})
            prueba::articulo(c(), {.art = art, .descripcion = QString(QString("ARTICULO ") + art)});
    }
    void TearDown() override
    {
        // The QPointer turns null if the window was already destroyed, so there is no second
        // delete. The exit handlers are dropped first, and the window goes before the base tears
        // down.
        if (pantalla) {
            ui::dropExitHandlers(pantalla);
            delete pantalla;
        }
        BaseDatos::TearDown();
    }
    // Runs the query alone and turns each row into text such as "A1 S1 CO2". The rows keep the
    // order of the query, so comparing lists also checks the sorting. Codes are trimmed so that
    // padding does not matter.
    QStringList lineas(const FiltroArticulosSuplidor& f)
    {
        QStringList r;
        const report::Data d = report::Data::fromSelect(ConsultaArticulosSuplidor(c(), f)->consulta());
        for (int i = 0; i < d.rowCount(); ++i)
            r << d.value(i, "art_codigo").toString().trimmed() + " " +
                     d.value(i, "sup_codigo").toString().trimmed() + " " +
                     d.value(i, "tdo_codigo").toString().trimmed() +
                     QString::number(d.value(i, "tri_codigo").toLongLong());
        return r;
    }
    QPointer<TFRepArticulosSuplidor> pantalla;
};
QUIMBO_EN_MOTORES(ArticulosSuplidor);

TEST_P(ArticulosSuplidor, GroupsByArticleThenSupplier)
{
    using L = prueba::LineaRecepcionPrueba;
    // The receptions are entered as 3, 1, 2 on purpose: the expected order by article, supplier
    // and number cannot then come from the order of insertion.
    prueba::recepcionPendiente(c(), {.tri = 3, .sup = "S2", .lineas = {L{.art = "A1"}}});
    prueba::recepcionPendiente(c(), {.tri = 1, .sup = "S1", .lineas = {L{.art = "A1"}, L{.art = "A2"}}});
    prueba::recepcionPendiente(c(), {.tri = 2, .sup = "S1", .estado = "R", .lineas = {L{.art = "A1", .cantidad = 7}}});
    // Never: another location, a kind other than "CO".
    prueba::recepcionPendiente(c(), {.tri = 4, .loc = "02"});
    prueba::recepcionPendiente(c(), {.tdo = "EN", .tri = 5});

    // Reception 2 has state R and still appears, so an empty filter does not select by state.
    // Reception 1 appears twice, once for each of its articles.
    EXPECT_EQ(lineas({}), (QStringList{"A1 S1 CO1", "A1 S1 CO2", "A1 S2 CO3", "A2 S1 CO1"}));
    // Article and supplier alone would leave CO1 and CO2; the lower bound of 2 removes the first.
    EXPECT_EQ(lineas({.art_codigo = "A1", .sup_codigo = "S1", .numeroDesde = "2"}),
              QStringList{"A1 S1 CO2"});
    // The number arrives as text, and one that is not numeric ends in a database error instead of
    // an empty result.
    EXPECT_THROW(lineas({.numeroHasta = "x"}), db::Error);

    registrarVentanas();
    // This window is expected to be missing from the menu, although it can be created by name in
    // the next statement.
    for (const menu::Item& i : menu::Items())
        EXPECT_FALSE(i.clase && QString::fromLatin1(i.clase) == "TFRepArticulosSuplidor");
    pantalla = qobject_cast<TFRepArticulosSuplidor*>(CrearVentana("TFRepArticulosSuplidor"));
    ASSERT_NE(pantalla, nullptr);
    QStringList textos;
    // Takes the place of the normal presentation: the report is generated for the PDF device and
    // the texts of its pages are collected. The list is emptied on each run, so it holds only the
    // last report.
    pantalla->presentar = [&textos](report::Report& r) {
        const report::Document d = r.generate(report::Device::Pdf);
        textos.clear();
        for (int i = 0; i < d.pageCount(); ++i) textos += d.texts(i);
    };
    pantalla->show();
    pantalla->btnImprimir->click();
    for (const char* t : {"Reporte de Articulos por Suplidor(es)", "ARTICULO A1", "ARTICULO A2",
                          "FERRETERIA UNO", "FERRETERIA DOS", "7.00", "1,000.00"})
        EXPECT_TRUE(textos.contains(t)) << t << " in " << textos.join("|").toStdString();
    // A1 has three receptions from two suppliers but its heading prints once. The first supplier
    // delivered both articles, so its heading prints under each.
    EXPECT_EQ(textos.count("ARTICULO A1"), 1);
    EXPECT_EQ(textos.count("FERRETERIA UNO"), 2);  // under each article

    pantalla->edittri_fechad->setText("32/13/2026");
    // Emptied by hand because a refused print never reaches presentar. Without this the texts of
    // the previous report would remain and the check would fail.
    textos.clear();
    pantalla->btnImprimir->click();
    EXPECT_TRUE(textos.isEmpty());
    EXPECT_EQ((*mensajes)->last(), "Fecha no válida.");
    // The date must be cleared first, otherwise its error would stop the print before the unknown
    // supplier could lead to the message about no data.
    pantalla->edittri_fechad->clear();
    pantalla->editsup_codigo->setText("S9");
    pantalla->btnImprimir->click();
    EXPECT_EQ((*mensajes)->last(), kArticulosSuplidorSinDatos);
}

}  // namespace

namespace {

// A separate suite name lets these tests reuse the setup without running the tests of the base
// fixture again.
class RepCompra : public ArticulosSuplidor {};
QUIMBO_EN_MOTORES(RepCompra);

TEST_P(RepCompra, StatesCurrenciesLocationsAndReturns)
{
    using L = prueba::LineaRecepcionPrueba;
    // DV is a return and CI a second type of kind CO, so the test can tell filtering by type from
    // filtering by kind.
    prueba::tipoDocumento(c(), {.tdo = "DV", .tipo = "DC"});
    prueba::tipoDocumento(c(), {.tdo = "CI", .tipo = "CO"});
    // The window opens with today in both date fields, as the printed period below confirms, so
    // the receptions must carry today's date to be printed.
    const QDate hoy = QDate::currentDate();
    prueba::recepcionPendiente(c(), {.tri = 1, .estado = "A", .fecha = hoy});
    prueba::recepcionPendiente(c(), {.tri = 2, .estado = "R", .fecha = hoy});
    // 2 units at 10 make 20 in US$, and the rate of 50 makes that 1000 in base currency. Both
    // figures are expected below, depending on the currency filter.
    prueba::recepcionPendiente(c(), {.tri = 3, .estado = "A", .fecha = hoy, .mon = "US$", .tasa = 50,
                                     .lineas = {L{.art = "A2", .cantidad = 2, .costo = 10}}});
    prueba::recepcionPendiente(c(), {.tri = 4, .estado = "P", .fecha = hoy, .loc = "02"});
    prueba::recepcionPendiente(c(), {.tdo = "CI", .tri = 5, .estado = "A", .fecha = hoy});
    prueba::recepcionPendiente(c(), {.tdo = "DV", .tri = 6, .estado = "A", .fecha = hoy,
                                     .lineas = {L{.cantidad = 1, .costo = 300}}});

    // Gives rows such as "CO3=1000" and sorts them, so unlike lineas() this says nothing about the
    // order of the query.
    auto leer = [this](const FiltroRepCompra& f) {
        QStringList r;
        const report::Data d = report::Data::fromSelect(ConsultaRepCompra(c(), f)->consulta());
        for (int i = 0; i < d.rowCount(); ++i)
            r << d.value(i, "tdo_codigo").toString().trimmed() +
                     QString::number(d.value(i, "tri_codigo").toLongLong()) + "=" +
                     QString::number(d.value(i, "neto").toDouble());
        r.sort();
        return r;
    };
    // Without a state the query leaves out CO2, whose state is R, but keeps A and P. The return
    // DV6 is not among the purchases.
    EXPECT_EQ(leer({}), (QStringList{"CI5=1000", "CO1=1000", "CO3=1000", "CO4=1000"}));
    EXPECT_EQ(leer({.estado = 3}), QStringList{"CO2=1000"});
    // Filtering by currency gives the net in that currency, 20, instead of the converted 1000.
    EXPECT_EQ(leer({.mon_codigo = "US$"}), QStringList{"CO3=20"});
    EXPECT_EQ(leer({.loc_codigo = "02"}), QStringList{"CO4=1000"});
    // Line criteria only when detailed.
    EXPECT_EQ(leer({.art_codigo = "A2"}).size(), 4);
    EXPECT_EQ(leer({.art_codigo = "A2", .detallado = true}), QStringList{"CO3=1000"});
    // The returns never follow the type.
    FiltroRepCompra f{.tdo_codigo = "CO"};
    // The filter asks for CO, but the one return, of type DV, is still found.
    EXPECT_EQ(report::Data::fromSelect(ConsultaDevolucionesRepCompra(c(), f)->consulta()).rowCount(), 1);

    registrarVentanas();
    bool enMenu = false;
    for (const menu::Item& i : menu::Items())
        if (i.clase && QString::fromLatin1(i.clase) == "TFRepCompra") enMenu = true;
    EXPECT_TRUE(enMenu);
    QPointer<TFRepCompra> p = qobject_cast<TFRepCompra*>(CrearVentana("TFRepCompra"));
    ASSERT_NE(p, nullptr);
    QStringList textos;
    // Same capture as in the other report. Later checks with contains() compare whole printed
    // texts, not parts of them.
    p->presentar = [&textos](report::Report& r) {
        const report::Document d = r.generate(report::Device::Pdf);
        textos.clear();
        for (int i = 0; i < d.pageCount(); ++i) textos += d.texts(i);
    };
    p->show();
    // The window opens without a location, so the first print takes in location 02 as well.
    // Clearing the form, further down, puts the session's location in the field.
    EXPECT_TRUE(p->editloc_codigo->text().isEmpty());
    p->btnImprimir->click();
    const QString periodo = "Desde el: " + hoy.toString("dd/MM/yyyy") + " Hasta el: " + hoy.toString("dd/MM/yyyy");
    // Four purchases of 1,000.00 make 4,000.00, and less the return of 300.00 that leaves
    // 3,700.00. The reception in state R is in none of these sums.
    for (const QString& t : {QString("Reporte de Compras"), periodo, QString("Todas las Transacciones"),
                             QString("Total Compras"), QString("Devoluciones"), QString("Total Devoluciones"),
                             QString("Total Neto"), QString("4,000.00"), QString("300.00"), QString("3,700.00")})
        EXPECT_TRUE(textos.contains(t)) << t.toStdString() << " in " << textos.join("|").toStdString();

    p->btnLimpiarClick();
    EXPECT_EQ(p->editloc_codigo->text(), "01");
    p->setOpcion("rgTipo", 1);
    p->btnImprimir->click();
    for (const char* t : {"Reporte de Transaccines (Detallado)", "ARTICULO A1", "1,020.00"})
        EXPECT_TRUE(textos.contains(t)) << t << " in " << textos.join("|").toStdString();
    EXPECT_FALSE(textos.contains("Devoluciones"));
    // This window is not the fixture's, so TearDown does not see it. The handlers are dropped
    // before the delete, as there.
    ui::dropExitHandlers(p);
    delete p;
}

// Numbers run per location: with every location reported, receptions of equal numbers stay
// apart in both layouts.
TEST_P(RepCompra, ReceptionsOfEqualNumbersAtTwoLocationsPrintApart)
{
    using L = prueba::LineaRecepcionPrueba;
    const QDate hoy = QDate::currentDate();
    // Same number 7, type and date at both locations, but different suppliers, articles and
    // amounts, so a merged or repeated reception changes the number of times a text appears.
    prueba::recepcionPendiente(c(), {.tri = 7, .sup = "S1", .estado = "A", .fecha = hoy,
                                     .lineas = {L{.cantidad = 1, .costo = 1234.56}}});
    prueba::recepcionPendiente(c(), {.tri = 7, .sup = "S2", .estado = "A", .fecha = hoy,
                                     .lineas = {L{.art = "A2", .cantidad = 1, .costo = 789.01}},
                                     .loc = "02"});
    registrarVentanas();
    QPointer<TFRepCompra> p = qobject_cast<TFRepCompra*>(CrearVentana("TFRepCompra"));
    ASSERT_NE(p, nullptr);
    QStringList textos;
    p->presentar = [&textos](report::Report& r) {
        const report::Document d = r.generate(report::Device::Pdf);
        textos.clear();
        for (int i = 0; i < d.pageCount(); ++i) textos += d.texts(i);
    };
    p->show();
    // The test means something only when every location is reported; with a location in the field
    // one of the two receptions would be missing.
    ASSERT_TRUE(p->editloc_codigo->text().isEmpty());
    struct Caso {
        int tipo;  // "Resumido", "Detallado"
        QStringList una;  // texts printed once
        // Pairs of a text and the exact number of times it must be printed. A presence check would
        // not notice a row printed twice.
        QList<std::pair<QString, int>> veces;
    };
    const Caso casos[] = {
        // One line per reception (gross, net and subtotal); both in "Total Compras".
        {0, {"FERRETERIA UNO", "FERRETERIA DOS", "Total Compras"},
         {{"1,234.56", 3}, {"789.01", 3}}},
        // Each line (cost and total), then its document's total; the type's total once.
        {1, {"ARTICULO A1", "ARTICULO A2", "2,023.57"}, {{"1,234.56", 3}, {"789.01", 3}}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.tipo);
        p->setOpcion("rgTipo", k.tipo);
        p->btnImprimir->click();
        const std::string todos = textos.join("|").toStdString();
        for (const QString& t : k.una)
            EXPECT_EQ(textos.count(t), 1) << t.toStdString() << " in " << todos;
        for (const auto& [t, n] : k.veces)
            EXPECT_EQ(textos.count(t), n) << t.toStdString() << " in " << todos;
        // 1,234.56 + 789.01 = 2,023.57. Both layouts must print it, but only the detailed case
        // also fixes that it appears once.
        EXPECT_TRUE(textos.contains("2,023.57"));
    }
    ui::dropExitHandlers(p);
    delete p;
}

// What the purchases report and the articles by supplier print, pinned from the reports as they
// read before they named their columns: summed with the returns in the base currency and in
// one, by supplier, and line by line; two locations share a reception number.
TEST_P(ArticulosSuplidor, PurchasesAndArticlesBySupplierPrintAsPinned)
{
    using L = prueba::LineaRecepcionPrueba;
    prueba::tipoDocumento(c(), {.tdo = "DC", .tipo = "DC", .entradaSalida = "S",
                                .debitoCredito = "C"});
    // The amounts give cents to round: 3 x 10.10 less 5 % is 28.785 before 18 % tax, and 1.5 x
    // 333.33 is 499.995.
    prueba::recepcionPendiente(c(), {.tri = 1, .sup = "S2", .ncf = "B0100000007",
                                     .lineas = {L{.art = "A1", .cantidad = 3, .costo = 10.10,
                                                  .descuento = 5, .itbis = 18},
                                                L{.art = "A2", .cantidad = 1.5, .costo = 333.33}}});
    prueba::recepcionPendiente(c(), {.tri = 2, .sup = "S1", .estado = "A", .referencia = "F-2",
                                     .ncf = "B0100000003", .fecha = QDate(2026, 3, 5),
                                     .mon = "USD", .tasa = 58.7325,
                                     .lineas = {L{.art = "A3", .cantidad = 7, .costo = 1.01}}});
    // Repeats number 1 at location 02 with another supplier, so the pinned prints also depend on
    // telling receptions apart by location.
    prueba::recepcionPendiente(c(), {.tri = 1, .sup = "S1", .fecha = QDate(2026, 3, 4),
                                     .lineas = {L{.art = "A1", .cantidad = 1, .costo = 1000}},
                                     .loc = "02"});
    prueba::devolucionPendiente(c(), {.tri = 9, .neto = 333.33, .itbis = 50.85,
                                      .lineas = {{.art = "A1", .cantidad = 3, .costo = 10.10}},
                                      .mon = "USD", .tasa = 58.7325});
    // The gross amount agrees with the return entered above: 333.33 net less 50.85 tax is 282.48.
    ejecutar("update transacciones_inv set tri_costo_bruto = 282.48, tri_total_descuento = 1.01"
             " where tdo_codigo = 'DC'");
    registrarVentanas();
    QPointer<TFRepCompra> p = qobject_cast<TFRepCompra*>(CrearVentana("TFRepCompra"));
    ASSERT_NE(p, nullptr);
    std::string huella;
    QString texto;
    // Keeps the fingerprint for the comparison and the text only for the failure message, where it
    // shows what was actually printed.
    p->presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
    p->show();
    // A fixed period replaces today's date, since the pinned prints must not change with the day
    // of the run.
    p->edittri_fechad->setDate(QDate(2026, 3, 1));
    p->edittri_fechah->setDate(QDate(2026, 3, 31));
    // The three numbers are positions in the option groups for layout, order and state. An empty
    // currency stands for amounts in the base currency.
    struct Caso {
        int tipo, orden, estado;
        QString moneda;
        bool devoluciones;
        const char* esperada;
    };
    // The updated receptions have no return beside them.
    const Caso casos[] = {{0, 2, 0, "", true, "af1f1e482277f8f7"},
                          {0, 3, 0, "", false, "65f6c8d0e816e6de"},
                          {0, 1, 0, "USD", true, "08d5a0cf13b81e99"},
                          {0, 0, 2, "", true, "877f62f9487320ac"},
                          {1, 0, 0, "", false, "e30a6cefd1a832c1"}};
    for (const Caso& k : casos) {
        // One window serves all the cases, so each case writes every setting; one left out would
        // keep the value of the case before.
        p->setOpcion("rgTipo", k.tipo);
        p->setOpcion("rgOrden", k.orden);
        p->setOpcion("rgEstado", k.estado);
        p->editmon_codigo->setText(k.moneda);
        p->cbDevoluciones->setChecked(k.devoluciones);
        // Emptied so that a click that presents nothing fails the comparison instead of being
        // judged by the previous fingerprint.
        huella.clear();
        p->btnImprimir->click();
        EXPECT_EQ(huella, k.esperada) << k.tipo << k.orden << k.estado << k.moneda.toStdString()
                                      << k.devoluciones << ": " << texto.toStdString();
    }
    ui::dropExitHandlers(p);
    delete p;

    // Uses the fixture's pointer, so TearDown deletes this window. It prints the same receptions
    // with the form as it opens, without setting a filter.
    pantalla = qobject_cast<TFRepArticulosSuplidor*>(CrearVentana("TFRepArticulosSuplidor"));
    ASSERT_NE(pantalla, nullptr);
    pantalla->presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
    pantalla->show();
    huella.clear();
    pantalla->btnImprimir->click();
    EXPECT_EQ(huella, "5f5b9ae9f9043f97") << texto.toStdString();
}

}  // namespace
