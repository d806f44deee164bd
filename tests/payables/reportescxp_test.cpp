/*
 * Exercises the payables reports on seeded data at two levels: the readers LeerRelacionCxp and
 * LeerDetalleContableCxp, whose rows become short strings compared in order, and the screens,
 * driven by filling their fields and clicking btnImprimir. A screen hands its report to the
 * presentar callback, which the tests replace to collect the page texts or a hash of them. A
 * refused print leaves what was collected empty and a text in mensajes. The printed listing takes
 * its exchange rate from the rows seeded in SetUp.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <string>
#include <tuple>

#include "core/menu/menu.h"
#include "core/screens/ventanas.h"
#include "fixture_cxp.h"
#include "payables/reports/reportes_cxp.h"
#include "payables/reports/ureportescxp.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "support/informe.h"

namespace {

// One screen at a time lives in pantalla: imprimir builds it, and the next call or TearDown
// destroys it.
class ReportesCxp : public prueba::BaseCxp {
  protected:
    // Seeds three currencies and a rate to RD$ for US$ and EU, dated five days back, so a search
    // as of today has to accept an earlier rate. The base SetUp runs first because the inserts go
    // through its connection.
    void SetUp() override
    {
        prueba::BaseCxp::SetUp();
        gs_mon_codigo = "RD$";
        for (const auto& [mon, simbolo] : {std::pair<QString, QString>{"RD$", "RD"}, {"US$", "US"}, {"EU", "EU"}})
            prueba::siFalta(c(), "monedas", {{"mon_codigo", mon}},
                            {{"mon_descripcion", QString("MONEDA " + mon)}, {"mon_simbolo", simbolo}});
        prueba::insertarFila(c(), "monedas_conversion",
                             {{"mon_codigo", "US$"}, {"mon_codigo_base", "RD$"},
                              {"fecha", QDate::currentDate().addDays(-5)}, {"mon_tasa", 58.50}});
        prueba::insertarFila(c(), "monedas_conversion",
                             {{"mon_codigo", "EU"}, {"mon_codigo_base", "RD$"},
                              {"fecha", QDate::currentDate().addDays(-5)}, {"mon_tasa", 1250.0}});
        // A row for RD$ that was already there may keep its own symbol; the update settles it as
        // RD, which the heading "Valores Presentados en RD" depends on.
        ejecutar("update monedas set mon_simbolo = 'RD' where mon_codigo = 'RD$'");
    }
    // The screen goes before the base TearDown, so it does not outlive what the base takes down.
    // The QPointer is null when no screen was built or it is already gone, hence the check.
    void TearDown() override
    {
        for (QWidget* w : {static_cast<QWidget*>(pantalla.data())})
            if (w) {
                // Deleting a screen can move the focus among its fields; with the exit handlers
                // dropped first, that runs no field check during the destruction.
                ui::dropExitHandlers(w);
                delete w;
            }
        prueba::BaseCxp::TearDown();
    }
    // Prints a report screen by class name from its menu item; returns the texts of its pages.
    QStringList imprimir(const QString& clase, const std::function<void(TFRepCriterios*)>& criterios)
    {
        registrarVentanas();
        // The class must also be reachable from a menu item, so a report left out of the menu
        // fails here. The failure is recorded and the print still goes on.
        bool enMenu = false;
        for (const menu::Item& i : menu::Items())
            if (i.clase && QString::fromLatin1(i.clase) == clase) enMenu = true;
        EXPECT_TRUE(enMenu) << clase.toStdString();
        if (pantalla) {
            ui::dropExitHandlers(pantalla);
            delete pantalla;
        }
        // qobject_cast gives null for a null window and for one that is not a TFRepCriterios;
        // either way the test records a failure and gets an empty list.
        pantalla = qobject_cast<TFRepCriterios*>(CrearVentana(clase));
        if (!pantalla) {
            ADD_FAILURE() << clase.toStdString();
            return {};
        }
        QStringList textos;
        // Takes the place of the screen's own presentation: the report is generated for the Pdf
        // device and its texts are appended page by page. If the screen refuses to print, this
        // does not run and textos stays empty.
        pantalla->presentar = [&textos](report::Report& r) {
            const report::Document d = r.generate(report::Device::Pdf);
            for (int i = 0; i < d.pageCount(); ++i) textos += d.texts(i);
        };
        pantalla->show();
        // Activation is signalled by hand and criterios runs after it, so values a test writes are
        // not replaced by what the screen fills in when activated.
        Q_EMIT pantalla->activated();
        criterios(pantalla);
        pantalla->btnImprimir->click();
        return textos;
    }
    QPointer<TFRepCriterios> pantalla;
};
QUIMBO_EN_MOTORES(ReportesCxp);

TEST_P(ReportesCxp, ListingConvertsAndSums)
{
    // 5850 is 100 times the US$ rate of 58.50, so its conversion comes out round.
    prueba::deudaCxp(c(), {.cxp = 1, .monto = 5850});
    prueba::deudaCxp(c(), {.cxp = 2, .cuotas = 3, .monto = 100});
    // A balance of its own for the third instalment tells the last row of document 2 from the
    // first one in the print.
    ejecutar("update transacciones_cxp set cxp_balance = 70 where cxp_codigo = 2 and cxp_item = 3");
    // Documents 3 and 4 end with a zero and a negative balance: left out by default, listed with
    // incluirCero. Document 5, in state P, and document 6, of type NC, appear in neither list.
    prueba::deudaCxp(c(), {.cxp = 3, .monto = 0});
    prueba::deudaCxp(c(), {.cxp = 4, .monto = 10});
    ejecutar("update transacciones_cxp set cxp_balance = -5 where cxp_codigo = 4");
    prueba::deudaCxp(c(), {.cxp = 5, .monto = 10, .estado = "P"});
    prueba::deudaCxp(c(), {.tdo = "NC", .cxp = 6, .monto = 10});

    // One string per row, such as "2/3 70" for document 2, instalment 3. QString::number drops
    // trailing zeros, so 1.20 reads 1.2.
    auto saldos = [this](FiltroRelacionCxp f) {
        QStringList r;
        const report::Data d = LeerRelacionCxp(c(), f);
        for (int i = 0; i < d.rowCount(); ++i)
            r << d.value(i, "cxp_codigo").toString() + "/" + d.value(i, "cxp_item").toString() +
                     " " + QString::number(d.value(i, "cxp_balance").toDouble());
        return r;
    };
    EXPECT_EQ(saldos({}), (QStringList{"1/1 5850", "2/1 100", "2/2 100", "2/3 70"}));
    // Each balance is divided by the rate and rounded to the cent: 5850 / 58.50 = 100, 100 / 58.50
    // = 1.709 gives 1.71, 70 / 58.50 = 1.197 gives 1.2.
    EXPECT_EQ(saldos({.tasa = 58.50}), (QStringList{"1/1 100", "2/1 1.71", "2/2 1.71", "2/3 1.2"}));
    EXPECT_EQ(saldos({.tasa = 1250}).first(), "1/1 4.68");
    EXPECT_EQ(saldos({.incluirCero = true}),
              (QStringList{"1/1 5850", "2/1 100", "2/2 100", "2/3 70", "3/1 0", "4/1 -5"}));
    // A rate of 0 cannot divide and is refused with an exception, not with an empty result.
    EXPECT_THROW(LeerRelacionCxp(c(), {.tasa = 0}), db::Error);

    // The total of 6,120.00 is 5850 + 100 + 100 + 70: it counts the three instalments of document
    // 2, although the document prints as one line.
    QStringList t = imprimir("TFCxpRepRelacionCuentasporPagar", [](TFRepCriterios*) {});
    for (const char* x : {"Relacion de Cuentas por Pagar", "Valores Presentados en RD",
                          "SUPLIDOR", "5,850.00", "70.00", "6,120.00"})
        EXPECT_TRUE(t.contains(x)) << x << " in " << t.join("|").toStdString();
    // One line per document: its last row's balance, never the first instalment's.
    EXPECT_EQ(t.count("100.00"), 0);

    t = imprimir("TFCxpRepRelacionCuentasporPagar", [](TFRepCriterios* p) {
        auto* s = static_cast<TFCxpRepRelacionCuentasporPagar*>(p);
        s->editmon_codigo->setText("US$");
        // The field's exit handler is called directly because setText does not leave the field. It
        // returns the text for editmoneda and fills in the rate, shown with four decimals.
        s->editmoneda->setText(s->editmon_codigoSalida("US$"));
        EXPECT_EQ(s->editmon_tasa->text(), "58.5000");
    });
    for (const char* x : {"Valores Presentados en US", "100.00", "1.20"})
        EXPECT_TRUE(t.contains(x)) << x << " in " << t.join("|").toStdString();

    // A currency without a rate refuses the print.
    t = imprimir("TFCxpRepRelacionCuentasporPagar", [](TFRepCriterios* p) {
        auto* s = static_cast<TFCxpRepRelacionCuentasporPagar*>(p);
        // XX is added without a row in monedas_conversion. The lambda captures nothing, so it
        // cannot use the fixture's c() and goes through fdatamodulo.
        prueba::siFalta(fdatamodulo->principal(), "monedas", {{"mon_codigo", "XX"}}, {{"mon_simbolo", "X"}});
        s->editmon_codigo->setText("XX");
        s->editmoneda->setText(s->editmon_codigoSalida("XX"));
    });
    EXPECT_TRUE(t.isEmpty());
    EXPECT_EQ((*mensajes)->last(), kCxpRepSinConversion);
}

TEST_P(ReportesCxp, AccountingDetailAndMaster)
{
    // The codes tell text order from numeric order: as text, 11 and 1999 fall between 1 and 2, and
    // 21 comes after 2.
    for (const char* cat : {"1", "11", "1999", "2", "21"})
        prueba::insertarFila(c(), "catalogo_cuentas",
                             {{"cia_codigo", "01"}, {"cat_codigo", QString(cat)},
                              {"cat_descripcion", QString(QString("CUENTA ") + cat)}});
    // Document 1 paid, 2 open in two instalments at rate 2, 3 rejected.
    prueba::deudaCxp(c(), {.cxp = 1, .monto = 0});
    prueba::deudaCxp(c(), {.cxp = 2, .cuotas = 2, .monto = 50});
    prueba::deudaCxp(c(), {.cxp = 3, .monto = 0, .estado = "R"});
    ejecutar("update transacciones_cxp set mon_tasa = 2 where cxp_codigo = 2");
    ejecutar("update transacciones_cxp set cxp_concepto = 'COMPRA'");
    int item = 0;
    for (qint64 doc : {1, 2, 3})
        for (const char* cat : {"1", "11", "1999", "2", "21"})
            prueba::insertarFila(c(), "transacciones_cxp_det_contable",
                                 {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "CO"},
                                  {"cxp_codigo", doc}, {"tdc_item", ++item},
                                  {"tdc_fecha", QDate(2026, 3, 1)}, {"cat_codigo", cat},
                                  {"tdc_debito", 10.0}, {"tdc_credito", 0.0}});

    // One string per line, document:account=debit. The account is trimmed so that padding in the
    // column does not enter the comparison.
    auto lineas = [this](const FiltroDetalleContableCxp& f) {
        QStringList r;
        const report::Data d = LeerDetalleContableCxp(c(), f);
        for (int i = 0; i < d.rowCount(); ++i)
            r << d.value(i, "cxp_codigo").toString() + ":" +
                     d.value(i, "cat_codigo").toString().trimmed() + "=" +
                     QString::number(d.value(i, "tdc_debito").toDouble());
        return r;
    };
    // The range 1 to 2 takes in 11 and 1999 and leaves 21 out. The debits of document 2 are 10 at
    // rate 2, so 20; the rejected document 3 is absent.
    EXPECT_EQ(lineas({.cuentaDesde = "1", .cuentaHasta = "2"}),
              (QStringList{"1:1=10", "1:11=10", "1:1999=10", "1:2=10", "2:1=20", "2:11=20",
                           "2:1999=20", "2:2=20"}));
    // pagadas narrows the result to document 1. Without cuentaHasta the account range has no upper
    // end.
    EXPECT_EQ(lineas({.pagadas = true, .cuentaDesde = "21"}), QStringList{"1:21=10"});
    EXPECT_EQ(lineas({.numeroDesde = "2", .cuentaDesde = "21"}), QStringList{"2:21=20"});
    EXPECT_THROW(lineas({.numeroDesde = "2x"}), db::Error);
    // Amounts as stored when the accounting parameters say so.
    prueba::siFalta(c(), "parametros_con", {{"cia_codigo", "01"}}, {});
    // siFalta comes first so that the update has a row to change. Document 2 then shows its stored
    // 10 again, and the setting stays in force for the prints below.
    ejecutar("update parametros_con set cat_diferencia_prima = '9' where cia_codigo = '01'");
    EXPECT_EQ(lineas({.cuentaDesde = "21"}), (QStringList{"1:21=10", "2:21=10"}));

    QStringList t = imprimir("TFCxpRepDetalleContable", [](TFRepCriterios* p) {
        auto* s = static_cast<TFCxpRepDetalleContable*>(p);
        s->edidcat_codigo->setText("1");
        s->edihcat_codigo->setText("2");
        s->editbat_fechad->setText("01/01/2026");
    });
    // Four accounts of 10 make 40.00 a document and 80.00 for documents 1 and 2. Still converted
    // at rate 2, the total would have been 120.00.
    for (const char* x : {"Reporte de Detalle Contable", "TIPO CO", "CUENTA 1999",
                          "Desde Fecha : 01/01/2026", "40.00", "80.00"})
        EXPECT_TRUE(t.contains(x)) << x << " in " << t.join("|").toStdString();

    t = imprimir("TFRepMaestroSuplidores", [](TFRepCriterios*) {});
    for (const char* x : {"Reporte Maestro de Suplidores", "CODIGO", "S1", "SUPLIDOR", "S2",
                          "OTRO SUPLIDOR"})
        EXPECT_TRUE(t.contains(x)) << x << " in " << t.join("|").toStdString();
    t = imprimir("TFRepMaestroSuplidores", [](TFRepCriterios* p) {
        static_cast<TFRepMaestroSuplidores*>(p)->editsup_codigo->setText("S9");
    });
    EXPECT_TRUE(t.isEmpty());
    EXPECT_EQ((*mensajes)->last(), kCxpRepSinRegistros);
}

// The supplier master prints what it printed when the suppliers were read with every column, for
// the whole company and for one supplier type: the texts of its pages, hashed, pinned from that.
TEST_P(ReportesCxp, TheSupplierMasterPrintsAsBefore)
{
    prueba::siFalta(c(), "tipos_suplidores", {{"cia_codigo", "01"}, {"tsu_codigo", "L"}},
                    {{"tsu_descripcion", "LOCALES"}, {"tsu_estado", "A"}});
    // A letter outside ASCII in the name puts such text under the hash too.
    prueba::suplidor(c(), "S3", "TERCERO \u00d1ANDU");
    ejecutar("update suplidores set sup_direccion = 'C/ DUARTE 10', sup_telefono = '809-555-0101',"
             " tsu_codigo = 'L' where sup_codigo in ('S1', 'S3')");
    // esperadas and tipos are paired by index, so the two arrays must keep the same order.
    const char* esperadas[] = {"fdf0e158386734ab", "f649bc5ae603c799"};
    const char* tipos[] = {"", "L"};
    for (int i = 0; i < 2; ++i) {
        registrarVentanas();
        // A new screen for each pass, so no criterion is carried over from the previous print.
        TFRepMaestroSuplidores p;
        std::string huella;
        QString texto;
        // huella starts empty, so a refused print fails the comparison. texto serves only the
        // failure message.
        p.presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
        p.edittsu_codigo->setText(tipos[i]);
        p.btnImprimir->click();
        EXPECT_EQ(huella, esperadas[i]) << i << ": " << texto.toStdString();
    }
}

// The relation of balances and the accounting detail print what they printed when their rows
// were first read whole: documents of two suppliers in instalments with balances that do not
// divide, with and without the zero balances, at a rate; the accounting lines of two types;
// the texts of their pages, hashed, pinned from that.
TEST_P(ReportesCxp, TheRelationAndTheAccountingDetailPrintAsBefore)
{
    for (const char* cat : {"1", "11", "2"})
        prueba::insertarFila(c(), "catalogo_cuentas",
                             {{"cia_codigo", "01"}, {"cat_codigo", QString(cat)},
                              {"cat_descripcion", QString(QString("CUENTA ") + cat)}});
    prueba::deudaCxp(c(), {.cxp = 1, .monto = 1000.01});
    prueba::deudaCxp(c(), {.cxp = 2, .sup = "S2", .cuotas = 3, .monto = 333.33});
    // Leaves document 2 with 333.33, 333.33 and 10.10, which add up to 676.76.
    ejecutar("update transacciones_cxp set cxp_balance = 10.10 where cxp_codigo = 2 and cxp_item = 3");
    // The zero balance of document 3 is what sets the print with cbBalance checked apart from the
    // one without.
    prueba::deudaCxp(c(), {.cxp = 3, .monto = 0, .fecha = QDate(2026, 2, 14)});
    prueba::deudaCxp(c(), {.tdo = "NC", .cxp = 4, .monto = 58.73});
    ejecutar("update transacciones_cxp set cxp_referencia = 'FT-' || cxp_codigo,"
             " cxp_concepto = 'COMPRA ' || cxp_codigo");
    int item = 0;
    // The lines balance within each document, 333.33 + 10.10 = 343.43. Document 4 is of type NC,
    // the second type of the report, and the dates fall on 2, 3 and 5 March.
    for (qint64 doc : {1, 2, 4})
        for (const auto& [cat, debito, credito] :
             {std::tuple<const char*, double, double>{"1", 333.33, 0}, {"11", 10.10, 0},
              {"2", 0, 343.43}})
            prueba::insertarFila(c(), "transacciones_cxp_det_contable",
                                 {{"cia_codigo", "01"}, {"loc_codigo", "01"},
                                  {"tdo_codigo", doc == 4 ? "NC" : "CO"}, {"cxp_codigo", doc},
                                  {"tdc_item", ++item}, {"tdc_fecha", QDate(2026, 3, 1 + doc)},
                                  {"cat_codigo", QString(cat)}, {"tdc_debito", debito},
                                  {"tdc_credito", credito}});

    registrarVentanas();
    // Declared outside the blocks so that they outlive the screens, whose presentar callbacks hold
    // references to them.
    std::string huella;
    QString texto;
    {
        TFCxpRepRelacionCuentasporPagar p;
        p.presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
        p.show();
        Q_EMIT p.activated();
        for (auto [cero, esperada] : {std::pair{false, "faaa9105a35e8447"}, std::pair{true, "cb983fb0bc396186"}}) {
            // A fixed cutoff keeps the result from following the day of the run.
            p.editcxp_fecha_corte->setDate(QDate(2026, 3, 31));
            p.cbBalance->setChecked(cero);
            p.btnImprimir->click();
            EXPECT_EQ(huella, esperada) << "relacion " << cero << ": " << texto.toStdString();
        }
    }
    {
        TFCxpRepDetalleContable p;
        p.presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
        p.show();
        Q_EMIT p.activated();
        // Starting at 11, account 1 drops out and account 2 stays, since codes compare as text.
        for (auto [desde, esperada] : {std::pair{"", "be9aea13c04157c6"}, std::pair{"11", "b2ba437a2baddc56"}}) {
            p.edidcat_codigo->setText(desde);
            p.btnImprimir->click();
            EXPECT_EQ(huella, esperada) << "detalle " << desde << ": " << texto.toStdString();
        }
    }
}

}  // namespace
