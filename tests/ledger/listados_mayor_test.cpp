/*
 * Drives the general ledger's listings and maintenance screens as a user would, without showing a
 * report. A screen is created by its class name, its fields are filled in, the print button's
 * handler is called and the texts of the first page are compared; refusals are read from the
 * recorded messages. Other tests edit through the datasets of the screens and then count rows in
 * the database, open the screens from the main menu, or compare a fingerprint of each printed
 * listing. The database views that carry balances with their descriptions are checked here too.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QPointer>
#include <tuple>
#include <type_traits>

#include "core/context/globals.h"
#include "core/maestros.h"
#include "core/screens/abrirformulario.h"
#include "core/reports/ureportecriterios.h"
#include "core/screens/ventanas.h"
#include "ledger/diario.h"
#include "ledger/indicadores.h"
#include "ledger/maestros_mayor.h"
#include "ledger/mayor_fixture.h"
#include "ledger/mayorizacion.h"
#include "ledger/screens/udefinicionesmayor.h"
#include "ledger/reports/ureplistadosmayor.h"
#include "platform/db/tabledataset.h"
#include "platform/ui/campos.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "support/informe.h"
#include "support/rechazo.h"

namespace {

// Adds screens to the ledger fixture. Windows have to be gone before the ledger beneath them is
// torn down, and that fixes the order of the steps in SetUp and TearDown.
class ListadosMayor : public prueba::Mayor {
  protected:
    void SetUp() override
    {
        Mayor::SetUp();
        registrarVentanas();
    }
    void TearDown() override
    {
        // Qt puts off the deletion of objects released with deleteLater. Sending those events here
        // destroys such windows while the fixture still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Mayor::TearDown();
    }
    // Prints the screen's report and returns the texts of its first page; empty when nothing
    // printed (the message is then the last one recorded).
    template <class T = TFRepCriterios>
    QStringList imprimir(const QString& clase,
                         const std::function<void(std::type_identity_t<T>&)>& antes)
    {
        QPointer<ui::ChildWindow> w = CrearVentana(clase);
        // T is taken only from the template argument, because type_identity_t keeps it from being
        // deduced. A lambda can then be passed as it is, and screens with fields of their own name
        // their class.
        auto* p = qobject_cast<T*>(w.data());
        // A missing screen returns a text and not an empty list, since an empty list means that
        // nothing was printed.
        if (!p) return {"sin pantalla"};
        // The report is built but not shown; its pages are generated below from ppReporte.
        p->presentar = [](report::Report&) {};
        antes(*p);
        // The click runs inside guarded so that a refusal ends as a recorded message and does not
        // leave the helper as an exception.
        ui::guarded([p] { p->btnImprimirClick(); });
        QStringList t;
        if (p->ppReporte()) t = p->ppReporte()->generate().texts(0);
        // The texts were copied out first, because the report is reached through the screen that
        // is deleted here.
        delete w.data();
        return t;
    }
    QString nombreCompania()
    {
        db::Query q(c());
        q.sql("select cia_descripcion from companias where cia_codigo = '01'").open();
        return q.str("cia_descripcion").trimmed();
    }
    // A failed ASSERT leaves only this function, so the test goes on with the field unchanged and
    // the failure already recorded.
    static void fijar(QWidget& w, const QString& nombre, const QString& texto)
    {
        auto* e = w.findChild<QLineEdit*>(nombre);
        ASSERT_NE(e, nullptr) << qPrintable(nombre);
        e->setText(texto);
    }
};
QUIMBO_EN_MOTORES(ListadosMayor);

TEST_P(ListadosMayor, ClassNamesComeFromOneTable)
{
    // The screen name and the listing text differ only for classes 8 and 9, whose listing texts
    // are pinned letter by letter. A class outside the table, such as 7, is shown as its own code,
    // and blanks around the code are ignored.
    const QList<std::tuple<QString, QString, QString>> casos = {
        {"1", "Activo", "Activo"},   {"2", "Pasivo", "Pasivo"}, {"3", "Capital", "Capital"},
        {"4", "Ingreso", "Ingreso"}, {"5", "Costos", "Costos"}, {"6", "Gastos", "Gastos"},
        {"8", "Débitos", "Debito"},  {"9", "Créditos", "Creidto"}, {"7", "7", "7"},
        {" 2", "Pasivo", "Pasivo"},
    };
    for (const auto& [clase, nombre, listado] : casos) {
        EXPECT_EQ(NombreClaseCuenta(clase), nombre) << qPrintable(clase);
        EXPECT_EQ(NombreListadoClaseCuenta(clase), listado) << qPrintable(clase);
    }
}

TEST_P(ListadosMayor, BalanceViewsCarryTheChartCompanyLocationAndPeriodColumns)
{
    cuenta("7101", "", "D", "7");  // a class outside the table
    EntradaDiario e;
    e.cdi_codigo = "DG";
    e.fecha = QDate(2025, 3, 10);
    // The debits of 250 and 5 equal the credit of 255, so the entry balances while still giving
    // account 7101 a movement.
    e.lineas = {{.cat_codigo = "1101", .debito = 250},
                {.cat_codigo = "7101", .debito = 5},
                {.cat_codigo = "4101", .credito = 255}};
    GrabarEntradaDiario(c(), e);
    CriterioMayorizacion k;
    k.fechaDesde = QDate(2025, 3, 1);
    k.fechaHasta = QDate(2025, 3, 31);
    MayorizarEntradas(c(), k);
    // A second calendar holding the same year and period must not double the rows.
    prueba::insertarFila(c(), "periodo_fiscal_localidad",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"pfi_codigo", 2},
                          {"pfi_ano", 2025}, {"dpf_codigo", 3},
                          {"dpf_fecha_inicio", QDate(2025, 3, 5)},
                          {"dpf_fecha_fin", QDate(2025, 3, 25)}, {"dpf_estado", "A"}});

    // Equal counts show that the joins behind each view neither drop a balance row nor repeat one,
    // even with the second calendar in place.
    EXPECT_EQ(contar("viewacumulados_cuentas_localidad"), contar("acumulados_cuentas_localidad"));
    EXPECT_EQ(contar("viewacumulado_cuenta_compania"), contar("acumulados_cuentas"));
    db::Query l(c());
    l.sql("select * from viewacumulados_cuentas_localidad")
        .sql(" where cia_codigo = '01' and loc_codigo = '01' and pfi_ano = 2025")
        .sql("   and dpf_codigo = 3 order by cat_codigo")
        .open();
    QHash<QString, db::Row> filas;
    // Codes are trimmed before they become keys, so a padded column still matches "1101".
    for (const db::Row& r : l.rows()) filas.insert(r.str("cat_codigo").trimmed(), r);
    ASSERT_TRUE(filas.contains("1101"));
    const db::Row& caja = filas["1101"];
    EXPECT_EQ(caja.str("cat_cuenta_control").trimmed(), "11");
    EXPECT_EQ(caja.str("cia_descripcion").trimmed(), nombreCompania());
    EXPECT_FALSE(caja.str("loc_descripcion").trimmed().isEmpty());
    EXPECT_EQ(caja.str("descripcion_tipo_cuenta"), "Detalle");
    EXPECT_EQ(caja.str("descripcion_clase_cuenta"), "Activo");
    // The dates are those of the first calendar, the whole month, and not the 5 to 25 March of the
    // one added above.
    EXPECT_EQ(caja.date("dpf_fecha_inicio"), QDate(2025, 3, 1));
    EXPECT_EQ(caja.date("dpf_fecha_fin"), QDate(2025, 3, 31));
    EXPECT_EQ(caja.integer("acc_mes"), 3);
    // March is the first month with movement for this account, so the month's balance and the
    // current balance are both 250.
    EXPECT_DOUBLE_EQ(caja.dbl("acc_balance_mes"), 250);
    EXPECT_DOUBLE_EQ(caja.dbl("acc_balance_actual"), 250);
    // No line of the entry names account 1 or 4. Their rows exist because posting also adds the
    // amounts to the control accounts above a detail account.
    EXPECT_EQ(filas["1"].str("descripcion_tipo_cuenta"), "General");
    EXPECT_EQ(filas["4"].str("descripcion_clase_cuenta"), "Ingreso");
    EXPECT_EQ(filas["7101"].str("descripcion_clase_cuenta").trimmed(), "7");

    // The company view has no location to filter by, so the year, period and account are enough to
    // find the row.
    db::Query cia(c());
    cia.sql("select cat_cuenta_control, cia_descripcion from viewacumulado_cuenta_compania")
        .sql(" where cia_codigo = '01' and pfi_ano = 2025 and dpf_codigo = 3")
        .sql("   and cat_codigo = '1101'")
        .open();
    EXPECT_EQ(cia.str("cat_cuenta_control").trimmed(), "11");
    EXPECT_EQ(cia.str("cia_descripcion").trimmed(), nombreCompania());
}

TEST_P(ListadosMayor, JournalCodeListingBoundsAndCount)
{
    struct Caso {
        QString desde, hasta;
        QStringList dentro, fuera;
        QString total;  // empty: nothing printed
    };
    // An empty bound leaves that side open. Bounds compare as text, so "CZ" still takes in CI but
    // not DG, and Z to A finds nothing. The first case expects five texts but a total of 3, as
    // CIERRE and DIARIO are not codes of their own.
    const QList<Caso> casos = {
        // EACF: the depreciation entry's code of a new database.
        {"", "", {"CI", "DG", "EACF", "CIERRE", "DIARIO"}, {}, "3"},
        {"D", "", {"DG", "EACF"}, {"CI"}, "2"},
        {"", "CZ", {"CI"}, {"DG"}, "1"},
        {"Z", "A", {}, {}, ""},
    };
    for (const Caso& k : casos) {
        const QStringList t = imprimir("TFRepCodigosDiario", [&](TFRepCriterios& p) {
            fijar(p, "edidcco_codigo", k.desde);
            fijar(p, "edihcco_codigo", k.hasta);
        });
        if (k.total.isEmpty()) {
            EXPECT_TRUE(t.isEmpty());
            // With nothing to list, no report is built and the recorded message is the only
            // answer.
            EXPECT_EQ((*mensajes)->last(), kSinRegistrosMayor);
            continue;
        }
        for (const QString& s : k.dentro) EXPECT_TRUE(t.contains(s)) << qPrintable(s);
        for (const QString& s : k.fuera) EXPECT_FALSE(t.contains(s)) << qPrintable(s);
        for (const char* s : {"Reporte de Códigos de Diario", "Codigo", "Descripcion", "Pag:",
                              "Fecha:", "Hora:", "Total Códigos de Diario:"})
            EXPECT_TRUE(t.contains(s)) << s;
        EXPECT_TRUE(t.contains(nombreCompania()));
        // The total is the last text on the page, which is why last() is enough to read it.
        EXPECT_EQ(t.last(), k.total) << qPrintable(k.desde + "/" + k.hasta);
    }
}

TEST_P(ListadosMayor, ChartListingByClassRangeAndOrder)
{
    cuenta("8", "", "G", "8");
    cuenta("8101", "8", "D", "8");
    cuenta("9", "", "G", "9");
    // Account 7101 belongs to a class with no name of its own, so the full listing must show the
    // bare "7".
    cuenta("7101", "", "D", "7");
    ejecutar("update companias set cia_direccion = 'CALLE 1', cia_telefono = '809-555-0101'"
             " where cia_codigo = '01'");
    // These are positions in the option group and not class codes: position 6 picks class 8,
    // position 7 class 9, and position 8 leaves the class open.
    const int debitos = 6;
    const int creditos = 7;
    const int todas = 8;

    const QStringList d = imprimir("TFRepCatalogoCuentas",
                                   [&](TFRepCriterios& p) { p.setOpcion("rgcat_clase", debitos); });
    EXPECT_TRUE(d.contains("8101"));
    EXPECT_TRUE(d.contains("Debito"));
    // contains compares whole texts, so this looks for the account "9" itself and not for a 9
    // inside another text.
    EXPECT_FALSE(d.contains("9"));
    EXPECT_FALSE(d.contains("1101"));
    // The two are 8 and 8101, the general account and its detail.
    EXPECT_EQ(d.last(), "2");

    const QStringList cr = imprimir("TFRepCatalogoCuentas",
                                    [&](TFRepCriterios& p) { p.setOpcion("rgcat_clase", creditos); });
    EXPECT_TRUE(cr.contains("Creidto"));
    EXPECT_FALSE(cr.contains("8101"));
    EXPECT_EQ(cr.last(), "1");

    const QStringList t = imprimir("TFRepCatalogoCuentas", [&](TFRepCriterios& p) {
        // The test changes nothing here; it checks that the screen starts with every class chosen.
        EXPECT_EQ(p.opcion("rgcat_clase"), todas);
    });
    for (const char* s : {"CATALOGO DE CUENTAS", "CALLE 1", "Telefono: 809-555-0101", "Codigo",
                          "Descripcion", "Cuenta Control", "Tipo", "Nivel", "Clase", "Pag:",
                          "Total Cuentas:", "Activo", "Pasivo", "Capital", "Ingreso", "Gastos",
                          "7"})
        EXPECT_TRUE(t.contains(s)) << s;
    EXPECT_EQ(t.last(), "15");  // every account of the company, one line each

    // By description within a code range; a reversed range finds nothing.
    const QStringList r = imprimir("TFRepCatalogoCuentas", [&](TFRepCriterios& p) {
        // The bounds compare as text and include both ends, so account 2 and account 3101 are both
        // among the four listed.
        fijar(p, "edidcat_codigo", "2");
        fijar(p, "edihcat_codigo", "3101");
        p.setOpcion("rgOrden", 1);
    });
    EXPECT_EQ(r.last(), "4");
    EXPECT_LT(r.indexOf("CTA 2"), r.indexOf("CTA 3101"));
    EXPECT_TRUE(imprimir("TFRepCatalogoCuentas", [&](TFRepCriterios& p) {
                    fijar(p, "edidcat_codigo", "9");
                    fijar(p, "edihcat_codigo", "1");
                }).isEmpty());
    EXPECT_EQ((*mensajes)->last(), kSinRegistrosMayor);
}

TEST_P(ListadosMayor, CostCentresOfTheWorkingCompanyAndNoDeletingOneInUse)
{
    prueba::compania(c(), "02");
    // Code A1 is given to both companies on purpose: the deletion at the end must take one and
    // leave the other.
    centroCosto("A1", "ADMINISTRACION");
    centroCosto("V1", "VENTAS");
    centroCosto("X9", "DE OTRA", "02");
    centroCosto("A1", "OTRA ADMIN", "02");
    EntradaDiario e;
    e.cdi_codigo = "DG";
    e.fecha = QDate(2025, 3, 10);
    // This line is what puts V1 in use, so its deletion has to be refused later.
    e.lineas = {{.cat_codigo = "1101", .cco_codigo = "V1", .debito = 10},
                {.cat_codigo = "4101", .credito = 10}};
    GrabarEntradaDiario(c(), e);

    QPointer<ui::ChildWindow> w = CrearVentana("TFDefCentrosCostos");
    auto* p = qobject_cast<TFDefCentrosCostos*>(w.data());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->windowTitle(), "Definición de Centros de Costos");
    p->show();
    QApplication::processEvents();
    db::TableDataset& t = *p->tblcentros_costos;
    // Four centres are stored, but the screen holds only the two of company 01.
    ASSERT_EQ(t.count(), 2);
    EXPECT_EQ(t.valueAt(0, "cco_descripcion").toString(), "ADMINISTRACION");

    t.append();
    // The code is typed in lower case and stored as P1, as the count below shows.
    t.setValue("cco_codigo", "p1");
    t.setValue("cco_descripcion", "PRODUCCION");
    t.post();
    EXPECT_EQ(contar("centros_costos", "cia_codigo = '01' and cco_codigo = 'P1'"), 1);

    // remove works on the current row, so the cursor is first moved to V1. The position is looked
    // up because the added row may have changed the order.
    for (int i = 0; i < t.count(); ++i)
        if (t.valueAt(i, "cco_codigo").toString() == "V1") t.moveTo(i);
    EXPECT_EQ(prueba::rechazo([&] { t.remove(); }), kCodigoEnUso);
    EXPECT_EQ(contar("centros_costos", "cco_codigo = 'V1'"), 1);
    // P1 appears in no journal line. Naming it in the ledger parameters is a second kind of use,
    // and it must block the deletion as well.
    ejecutar("update parametros_con set cco_codigo = 'P1'");
    for (int i = 0; i < t.count(); ++i)
        if (t.valueAt(i, "cco_codigo").toString() == "P1") t.moveTo(i);
    EXPECT_EQ(prueba::rechazo([&] { t.remove(); }), kCodigoEnUso);
    // Row 0 is A1, ADMINISTRACION, which neither an entry nor the parameters of company 01 use, so
    // this deletion goes through.
    t.moveTo(0);
    t.remove();
    EXPECT_EQ(contar("centros_costos", "cco_codigo = 'A1'"), 1);  // only the other company's
    p->close();
    delete w.data();
}

TEST_P(ListadosMayor, IndicatorGroupsAndTheirIndicatorsAreKeptOnTheirScreen)
{
    QPointer<ui::ChildWindow> w = CrearVentana("TFdefIndicadoresFinancieros");
    auto* p = qobject_cast<TFdefIndicadoresFinancieros*>(w.data());
    ASSERT_NE(p, nullptr);
    p->show();
    QApplication::processEvents();
    db::TableDataset& g = *p->tblindicador_financiero_grupo;
    // The group is saved first, because the indicator added further down takes its group code from
    // it.
    g.append();
    g.setValue("ifg_codigo", "liq");
    g.setValue("ifg_descripcion", "LIQUIDEZ");
    g.post();
    // The company and the state 'A' were never typed, and the code was typed in lower case; the
    // screen's dataset fills in or converts all three on saving.
    EXPECT_EQ(contar("indicador_financiero_grupo",
                     "cia_codigo = '01' and ifg_codigo = 'LIQ' and ifg_estado = 'A'"),
              1);

    p->PageControl1->setCurrentIndex(1);
    db::TableDataset& i = *p->tblindicador_financiero;
    // No group code is set here. The row is still saved under LIQ, the current group on the first
    // page.
    i.append();
    i.setValue("ifi_codigo", "R1");
    i.setValue("ifi_descripcion", "RAZON CORRIENTE");
    i.setValue("ifi_formula", "'1101' / '2101'");
    i.setValue("ifi_negrita", "S");
    i.post();
    // Flags left untouched are saved as null and not as an empty text or 'N'.
    EXPECT_EQ(contar("indicadores_financieros",
                     "cia_codigo = '01' and ifg_codigo = 'LIQ' and ifi_codigo = 'R1'"
                     " and ifi_acumulativo is null and ifi_analisis_vertical is null"),
              1);
    EXPECT_EQ(BuscarIndicadorFinanciero(c(), "R1"), "RAZON CORRIENTE");

    // An indicator must belong to a group the company has.
    i.append();
    i.setValue("ifi_codigo", "R2");
    // Setting the code by hand replaces the group the new row would otherwise take, which is the
    // way to reach the check.
    i.setValue("ifg_codigo", "ZZ");
    EXPECT_EQ(prueba::rechazo([&] { i.post(); }), kGrupoIndicadorNoEncontrado);
    // A refused post leaves the row being edited, so it is cancelled before the dataset is left.
    i.cancel();
    EXPECT_EQ(contar("indicadores_financieros"), 1);

    // A group with indicators stays.
    p->PageControl1->setCurrentIndex(0);
    // LIQ is still the current group and R1 belongs to it, so the removal has to be refused.
    EXPECT_EQ(prueba::rechazo([&] { g.remove(); }), kCodigoEnUso);
    EXPECT_EQ(contar("indicador_financiero_grupo"), 1);
    p->close();
    delete w.data();
}

TEST_P(ListadosMayor, IndicatorListingUnderItsGroups)
{
    grupoIndicador("G1", "LIQUIDEZ");
    grupoIndicador("G2", "RENTABILIDAD");
    indicador({.ifg = "G1", .ifi = "A1", .descripcion = "RAZON", .formula = "'1101'/'2101'",
               .observacion = "ACTIVO SOBRE PASIVO"});
    indicador({.ifg = "G2", .ifi = "B10", .descripcion = "MARGEN", .formula = "'4101'"});
    // Z1 uses the same group code but belongs to company 02. It would appear under LIQUIDEZ if the
    // listing matched groups by code alone.
    indicador({.ifg = "G1", .ifi = "Z1", .descripcion = "OTRO", .cia = "02"});

    const QStringList t = imprimir("TFRepIndicadoresFinancieros", [](TFRepCriterios&) {});
    for (const char* s : {"Reporte de Indicadores", "Pag.:", "LIQUIDEZ", "RENTABILIDAD", "RAZON",
                          "'1101'/'2101'", "ACTIVO SOBRE PASIVO", "MARGEN",
                          "Cantidad Indicadores Financieros Definidos:"})
        EXPECT_TRUE(t.contains(s)) << s;
    EXPECT_FALSE(t.contains("OTRO"));
    // The total counts the two indicators of the company; the group headings are not part of it.
    EXPECT_EQ(t.last(), "2");

    // Codes compare as text: "B" to "B2" takes "B10".
    const QStringList b = imprimir("TFRepIndicadoresFinancieros", [&](TFRepCriterios& p) {
        fijar(p, "edidifi_codigo", "B");
        fijar(p, "edihifi_codigo", "B2");
    });
    EXPECT_TRUE(b.contains("MARGEN"));
    EXPECT_FALSE(b.contains("RAZON"));
    // With reversed bounds nothing lies between them, and the listing ends in the message and not
    // in an empty page.
    EXPECT_TRUE(imprimir("TFRepIndicadoresFinancieros", [&](TFRepCriterios& p) {
                    fijar(p, "edidifi_codigo", "Z");
                    fijar(p, "edihifi_codigo", "A");
                }).isEmpty());
    EXPECT_EQ((*mensajes)->last(), kSinRegistrosMayor);
}

TEST_P(ListadosMayor, AnalysisColumnsFollowTheBoxesAndChecksItsCriteria)
{
    // February closes at 1,000.00: March's previous period.
    prueba::insertarFila(c(), "acumulados_cuentas",
                         {{"cia_codigo", "01"},
                          {"pfi_ano", 2025},
                          {"dpf_codigo", 2},
                          {"cat_codigo", "1101"},
                          {"acc_balance_anterior", 0},
                          {"acc_debito", 1000},
                          {"acc_credito", 0},
                          {"acc_balance_actual", 1000}});
    // March opens at the 1,000.00 that February closed with, moves 800 - 300 = 500 and closes at
    // 1,500.
    prueba::insertarFila(c(), "acumulados_cuentas",
                         {{"cia_codigo", "01"},
                          {"pfi_ano", 2025},
                          {"dpf_codigo", 3},
                          {"cat_codigo", "1101"},
                          {"acc_balance_anterior", 1000},
                          {"acc_debito", 800},
                          {"acc_credito", 300},
                          {"acc_balance_actual", 1500}});
    grupoIndicador("G1", "LIQUIDEZ");
    // Without a formula this indicator is only a heading line.
    indicador({.ifg = "G1", .ifi = "A0", .descripcion = "TITULO DE SECCION"});
    indicador({.ifg = "G1", .ifi = "A1", .descripcion = "CAJA", .formula = "'1101'",
               .tipoLinea = "D", .negrita = "S"});
    using P = TFRepAnalisisIndicadoresFinancieros;

    // Setting a text from code does not make a field lose the focus, so the exit handlers are
    // called by hand. They are what fills in the group's description and the end date of the
    // period.
    const QStringList todo = imprimir<P>("TFRepAnalisisIndicadoresFinancieros", [&](P& p) {
        EXPECT_TRUE(p.chkPeriodo->isChecked());
        EXPECT_TRUE(p.chkPeriodoAnterior->isChecked());
        EXPECT_TRUE(p.chkAcumulados->isChecked());
        p.edidifi_codigo->setText("G1");
        p.edidifi_codigoExit();
        EXPECT_EQ(p.editifg_descripcion->text(), "LIQUIDEZ");
        p.editpfi_ano->setText("2025");
        p.editdpf_codigo->setText("3");
        p.editdpf_codigoExit();
        EXPECT_EQ(p.editdpf_fecha_fin->text(), "31/03/2025");
    });
    // The 50.00 is the movement of 500 against the previous 1,000.
    for (const char* s : {"LIQUIDEZ", "Al 31/03/2025", "Período Anterior", "Variación%",
                          "2025-3", "Acumulado", "TITULO DE SECCION", "CAJA", "1,000.00",
                          "50.00", "500.00", "1,500.00"})
        EXPECT_TRUE(todo.contains(s)) << s;
    // The heading line prints its description only.
    const qsizetype titulo = todo.indexOf("TITULO DE SECCION");
    const qsizetype caja = todo.indexOf("CAJA");
    ASSERT_GE(titulo, 0);
    ASSERT_GT(caja, titulo);
    // A heading may leave blank texts in the amount columns, but nothing readable may stand
    // between it and the next description.
    for (qsizetype i = titulo + 1; i < caja; ++i) EXPECT_TRUE(todo[i].trimmed().isEmpty());

    // Only two boxes are cleared. The previous period and the variation vanish too although
    // chkPeriodoAnterior is left alone, so those columns depend on the period's own column being
    // shown.
    const QStringList acumulado = imprimir<P>("TFRepAnalisisIndicadoresFinancieros", [&](P& p) {
        p.editpfi_ano->setText("2025");
        p.editdpf_codigo->setText("3");
        p.chkPeriodo->setChecked(false);
        p.chkAcumulados->setChecked(false);
    });
    EXPECT_TRUE(acumulado.contains("Acumulado"));
    EXPECT_TRUE(acumulado.contains("1,500.00"));
    // Whole texts are compared, so the "1,500.00" that is printed does not count as a "500.00".
    for (const char* s : {"Período Anterior", "Variación%", "2025-3", "500.00"})
        EXPECT_FALSE(acumulado.contains(s)) << s;

    struct Caso {
        QString grupo, ano, periodo, mensaje;
    };
    // Each case has one fault, so the last message shows which check refused. Year 2024 has no
    // calendar, and ZZ is not a group of the company.
    const QList<Caso> casos = {
        {"", "", "3", "Debe especificar un año"},
        {"", "2025", "", "Debe especificar un período"},
        {"", "2024", "3", kPeriodoNoEncontrado},
        {"ZZ", "2025", "3", kGrupoIndicadorNoEncontrado},
    };
    for (const Caso& k : casos) {
        EXPECT_TRUE(imprimir<P>("TFRepAnalisisIndicadoresFinancieros", [&](P& p) {
                        p.edidifi_codigo->setText(k.grupo);
                        p.editpfi_ano->setText(k.ano);
                        p.editdpf_codigo->setText(k.periodo);
                    }).isEmpty());
        EXPECT_EQ((*mensajes)->last(), k.mensaje);
    }
    // Leaving the field is tested apart from printing: an unknown group is reported at once and
    // its description stays empty.
    QPointer<ui::ChildWindow> w = CrearVentana("TFRepAnalisisIndicadoresFinancieros");
    auto* p = qobject_cast<P*>(w.data());
    p->edidifi_codigo->setText("ZZ");
    p->edidifi_codigoExit();
    EXPECT_EQ((*mensajes)->last(), kGrupoIndicadorNoEncontrado);
    EXPECT_TRUE(p->editifg_descripcion->text().isEmpty());
    delete w.data();
}

TEST_P(ListadosMayor, ParameterScreenShowsAndSavesThePayrollAndBankAccounts)
{
    // Account 2102 is added so that the screen has an account whose name it can show beside the
    // code.
    cuenta("2102", "2", "D", "2");
    QPointer<ui::ChildWindow> w = CrearVentana("TFSisParametrosCon");
    auto* p = qobject_cast<TFSisParametrosCon*>(w.data());
    ASSERT_NE(p, nullptr);
    p->show();
    QApplication::processEvents();
    auto* afp = p->findChild<QLineEdit*>("editcat_pasivo_afp");
    auto* nombre = p->findChild<QLineEdit*>("lblcat_pasivo_afp");
    ASSERT_NE(afp, nullptr);
    ASSERT_NE(nombre, nullptr);
    // The loop variable c hides the fixture's c() inside this loop, so no query can be run from
    // here.
    for (const char* c : {"editcat_prestaciones", "editcat_gasto_afp", "editcat_gasto_sfs",
                          "editcat_gasto_infotep", "editcat_gasto_riesgo_laboral",
                          "editcat_pasivo_sfs", "editcat_pasivo_infotep",
                          "editcat_pasivo_riesgo_laboral", "editcat_avance_suplidor"})
        EXPECT_NE(p->findChild<QLineEdit*>(c), nullptr) << c;
    db::TableDataset& t = *p->tblparametros_con;
    // The values are set through the dataset and not typed in the fields, so the name checked
    // below shows that the screen follows its data.
    t.setValue("cat_pasivo_afp", "2102");
    t.setValue("cat_avance_suplidor", "1101");
    t.post();
    // The description sits in a read-back field of its own, filled from the chart for the code
    // just saved.
    EXPECT_EQ(nombre->text(), "CTA 2102");
    EXPECT_EQ(contar("parametros_con",
                     "cat_pasivo_afp = '2102' and cat_avance_suplidor = '1101'"),
              1);
    p->close();
    delete w.data();
}

TEST_P(ListadosMayor, TheNewScreensOpenFromTheirMenuItems)
{
    QMainWindow ventana;
    auto* area = new QMdiArea;
    // The main window takes ownership of the area, so neither needs deleting by hand.
    ventana.setCentralWidget(area);
    ventana.show();
    // The area is set before any menu item is triggered, because the screens open as its
    // subwindows and are looked for there.
    EstablecerAreaMDI(area);
    ConstruirMenuPrincipal(ventana.menuBar());
    const QList<QPair<QString, QString>> items = {
        {"CentrosdeCostos1", "Definición de Centros de Costos"},
        {"Inicadores1", "Definición de Indicadores"},
        {"CdigosdeDiario2", "Reporte de Códigos de Diario"},
        {"CatlogodeCuentas2", "Reporte de Catálogo de Cuentas"},
        {"Indicadores1", "Reporte de Indicadores"},
        {"AnlisisdeIndicadores1", "Análisis de Indicadores"},
    };
    for (const auto& [item, titulo] : items) {
        QAction* a = ventana.menuBar()->findChild<QAction*>(item);
        // A missing item stops the test here, before its null pointer would be triggered.
        ASSERT_NE(a, nullptr) << qPrintable(item);
        a->trigger();
        QApplication::processEvents();
        ASSERT_FALSE(area->subWindowList().isEmpty()) << qPrintable(item);
        EXPECT_EQ(VentanaDeSubventana(area->subWindowList().last())->windowTitle(), titulo);
        // Each screen is closed and its put-off deletion carried out before the next item.
        // Otherwise the last subwindow could still be the previous screen.
        area->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The area is destroyed with the window when the test ends, so the pointer kept outside the
    // test is cleared first.
    EstablecerAreaMDI(nullptr);
}

// The journal codes, the chart of accounts and the indicators print what they printed when
// their rows were first read whole: each listing, the chart by class and by description; the
// texts of their pages, hashed, pinned from that.
TEST_P(ListadosMayor, EveryListingPrintsAsBefore)
{
    // The fingerprints depend on the rows printed, so a change to these accounts, to the
    // indicators below or to the fixture's own data changes the expected values.
    cuenta("8", "", "G", "8");
    cuenta("8101", "8", "D", "8");
    cuenta("7101", "", "D", "7");
    ejecutar("update companias set cia_direccion = 'CALLE 1', cia_telefono = '809-555-0101'"
             " where cia_codigo = '01'");
    grupoIndicador("G1", "LIQUIDEZ");
    grupoIndicador("G2", "RENTABILIDAD");
    indicador({.ifg = "G1", .ifi = "A1", .descripcion = "RAZON", .formula = "'1101'/'2101'",
               .observacion = "ACTIVO SOBRE PASIVO"});
    indicador({.ifg = "G2", .ifi = "B10", .descripcion = "MARGEN", .formula = "'4101'"});
    struct Caso {
        const char* clase;
        int claseCuenta, orden;  // the chart's choices; -1 leaves them as they start
        const char* esperada;
    };
    // The third case picks option 6, the debit class, and order 1, by description; the other cases
    // keep the choices each screen starts with.
    const Caso casos[] = {{"TFRepCodigosDiario", -1, -1, "5f46fa7f4e9f88ba"},
                          {"TFRepCatalogoCuentas", -1, -1, "790e883613e73384"},
                          {"TFRepCatalogoCuentas", 6, 1, "b7d92387369e5f8d"},
                          {"TFRepIndicadoresFinancieros", -1, -1, "a24d4e534687601c"}};
    for (const Caso& k : casos) {
        std::string huella;
        QString texto;
        QPointer<ui::ChildWindow> w = CrearVentana(k.clase);
        auto* p = qobject_cast<TFRepCriterios*>(w.data());
        ASSERT_NE(p, nullptr) << k.clase;
        // presentar receives the finished report, and here it takes its fingerprint and its text
        // instead of showing it. If nothing were printed, huella would stay empty and the
        // comparison would fail.
        p->presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
        if (k.claseCuenta >= 0) p->setOpcion("rgcat_clase", k.claseCuenta);
        if (k.orden >= 0) p->setOpcion("rgOrden", k.orden);
        // guarded returns true when the click ends without a refusal, so a message in place of a
        // report fails here.
        EXPECT_TRUE(ui::guarded([p] { p->btnImprimirClick(); })) << k.clase;
        // A fingerprint alone does not say what changed, so the failure also prints the text of
        // the pages.
        EXPECT_EQ(huella, k.esperada) << k.clase << ": " << texto.toStdString();
        delete w.data();
    }
}

}  // namespace
