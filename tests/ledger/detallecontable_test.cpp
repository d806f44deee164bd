/*
 * Checks the accounting detail report for invoices, and then for inventory transactions and sales
 * returns, whose screens build on the invoice one. Each fixture seeds documents that differ in
 * state, location, generated flag and balance, and the tests compare the document numbers that
 * each criterion lets through. The screens are then driven through their fields and print button,
 * with the output caught by a callback. A rule shared by all three is that a small difference
 * between debit and credit is rounding, while a larger one puts the document in the grid of
 * differences.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <string>
#include <tuple>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "ledger/mayor_fixture.h"
#include "ledger/reports/urepdetallecontable.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"
#include "support/informe.h"

namespace {

using prueba::textosPdf;

// Invoices of the sales type "FC" (kind "FT") at locations 01 and 02, and one of a return
// type "DV" whose lines must never show.
class DetalleContable : public prueba::Mayor {
  protected:
    // The amounts are chosen around the tolerance: FC 1 is off by 0.05 and FC 2 by 0.20. FC 3 is
    // still pending, FC 5 lies at location 02, and DV 4 is off by 40, so it would stand out in
    // totals and differences if returns leaked in.
    void SetUp() override
    {
        Mayor::SetUp();
        prueba::localidad(c(), "02");
        prueba::tipoDocumento(c(), {.tdo = "FC", .tipo = "FT", .entradaSalida = "S"});
        prueba::tipoDocumento(c(), {.tdo = "DV", .tipo = "DV", .entradaSalida = "E"});
        factura("01", "FC", 1, {{"1101", 1000.05, 0}, {"4101", 0, 1000.00}});
        factura("01", "FC", 2, {{"1101", 1000, 0}, {"4101", 0, 999.80}}, "A", "S");
        factura("01", "FC", 3, {{"1101", 300, 0}, {"4101", 0, 300}}, "P");
        factura("01", "DV", 4, {{"4101", 50, 0}, {"1101", 0, 10}});
        factura("02", "FC", 5, {{"1101", 70, 0}, {"4101", 0, 10}});
    }
    // Writes the invoice and its lines on day `n` of March, so `n` must be a valid day. A
    // generated invoice also carries journal DG and entry 7. The lines stay in state "A" even
    // then, so in this data only the invoice's flag tells that an entry has taken it.
    void factura(const QString& loc, const QString& tdo, qint64 n,
                 const QList<std::tuple<QString, double, double>>& lineas,
                 const QString& estado = "A", const QString& generada = "N")
    {
        const QDate fecha(2025, 3, int(n));
        prueba::insertarFila(c(), "facturas",
                             {{"cia_codigo", "01"}, {"loc_codigo", loc}, {"tdo_codigo", tdo},
                              {"fac_codigo", n}, {"fac_fecha", fecha}, {"fac_estado", estado},
                              {"fac_entrada_generada", generada},
                              {"cdi_codigo", generada == "S" ? "DG" : ""},
                              {"dig_codigo", generada == "S" ? 7 : 0}});
        int item = 0;
        for (const auto& [cuenta, debito, credito] : lineas)
            prueba::insertarFila(
                c(), "facturas_detalle_contable",
                {{"cia_codigo", "01"}, {"loc_codigo", loc}, {"tdo_codigo", tdo},
                 {"fac_codigo", n}, {"tdc_item", ++item}, {"tdc_fecha", fecha},
                 {"cat_codigo", cuenta}, {"tdc_debito", debito}, {"tdc_credito", credito},
                 {"tdc_estado", "A"}});
    }
    // Keeps each number once, in the order the rows arrive. There is no sort, so the expected
    // lists also check that the query returns invoices in ascending order.
    static QStringList facturas(const report::Data& filas)
    {
        QStringList l;
        for (int i = 0; i < filas.rowCount(); ++i)
            if (const QString n = filas.value(i, "fac_codigo").toString(); !l.contains(n)) l << n;
        return l;
    }
};
QUIMBO_EN_MOTORES(DetalleContable);

// Which invoices each criterion lets through: location always compared, posted unless the
// pending ones are asked for, entries already generated included unless excluded, only kind "FT".
TEST_P(DetalleContable, CriteriaSelectTheInvoices)
{
    // `ajustar` changes a filter already set to location 01, so each case states only its own
    // criterion.
    struct Caso {
        const char* nombre;
        std::function<void(FiltroDetalleContable&)> ajustar;
        QStringList esperadas;
    };
    // At location 01 only invoices 1 and 2 are posted and of kind "FT"; the cases narrow that pair
    // or swap it. A blank location matches nothing here, and asking for the pending ones gives
    // invoice 3 instead of adding it.
    const QList<Caso> casos = {
        {"location 01", [](auto&) {}, {"1", "2"}},
        {"blank location", [](auto& f) { f.loc_codigo.clear(); }, {}},
        {"other location", [](auto& f) { f.loc_codigo = "02"; }, {"5"}},
        {"pending", [](auto& f) { f.pendientesActualizar = true; }, {"3"}},
        {"not generated", [](auto& f) { f.pendientesGenerar = true; }, {"1"}},
        {"number range", [](auto& f) { f.numeroDesde = f.numeroHasta = "2"; }, {"2"}},
        {"date range", [](auto& f) { f.fechaDesde = f.fechaHasta = QDate(2025, 3, 1); }, {"1"}},
        {"journal and entry",
         [](auto& f) {
             f.cdi_codigo = "DG";
             f.dig_codigo = "7";
         },
         {"2"}},
        {"return type", [](auto& f) { f.tdo_codigo = "DV"; }, {}},
        {"account", [](auto& f) { f.cat_codigo = "4101"; }, {"1", "2"}},
    };
    for (const Caso& k : casos) {
        FiltroDetalleContable f;
        f.loc_codigo = "01";
        k.ajustar(f);
        EXPECT_EQ(facturas(LineasDetalleContableFacturas(c(), f, true)), k.esperadas) << k.nombre;
    }
    FiltroDetalleContable f;
    f.loc_codigo = "01";
    f.cat_codigo = "4101";
    // One 4101 line from each of invoices 1 and 2. Bringing in the whole invoice would give four
    // rows.
    EXPECT_EQ(LineasDetalleContableFacturas(c(), f, true).rowCount(), 2);  // lines of that account only
    // The entry number is typed as text, so text that is not a number must end in an error and not
    // be read as part of the condition.
    f.dig_codigo = "7 or 1=1";
    EXPECT_THROW(LineasDetalleContableFacturas(c(), f, true), db::Error);
}

// A difference of up to ten cents is rounding; above it the invoice is listed.
TEST_P(DetalleContable, OnlyInvoicesOffByMoreThanTenCentsAreDifferences)
{
    FiltroDetalleContable f;
    f.loc_codigo = "01";
    // The difference is taken per invoice, over all its lines: 1000.05 - 1000.00 = 0.05 is
    // accepted, 1000.00 - 999.80 = 0.20 is listed. Invoice 5 is off by 60 but belongs to location
    // 02, outside this filter.
    const QList<FacturaDescuadrada> l =
        FacturasDescuadradas(LineasDetalleContableFacturas(c(), f, true));
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].tdo_codigo, "FC");
    EXPECT_EQ(l[0].fac_codigo, 2);
    EXPECT_EQ(l[0].fecha, QDate(2025, 3, 2));
    EXPECT_DOUBLE_EQ(l[0].debito, 1000);
    EXPECT_DOUBLE_EQ(l[0].credito, 999.80);
}

// Walks one screen through its states in order: refused, summary, detail, differences, cleared.
// Options and fields stay set between the steps, so each step builds on the one before.
TEST_P(DetalleContable, ScreenPrintsSummaryAndDetailAndListsDifferences)
{
    TFfacRepDetalleContable p;
    QStringList impreso;
    p.presentar = [&impreso](report::Report& r) { impreso = textosPdf(r); };

    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));  // no location: nothing found
    EXPECT_EQ((*mensajes)->last(), "No se encontraron registros.");

    p.editloc_codigo->setText("01");
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    ASSERT_NE(p.ppReporte(), nullptr);
    EXPECT_EQ(p.ppReporte()->name(), "rDetalleCuenta");
    // The totals join invoices 1 and 2 by account: 1101 has 1,000.05 + 1,000.00 = 2,000.05 of
    // debit, and 4101 has 1,000.00 + 999.80 = 1,999.80 of credit.
    for (const char* x : {"Reporte de Detalle Contable de Ventas", "FT Actualizadas", "CTA 1101",
                          "2,000.05", "1,999.80"})
        EXPECT_TRUE(impreso.contains(x)) << x;
    EXPECT_FALSE(impreso.contains("1,000.05"));  // the summary shows no single line

    // The detail layout prints single lines, so the 1,000.05 that the summary must not show is now
    // expected. The start date leaves both invoices in and appears in the heading.
    p.setOpcion("rgTipo", 1);
    p.editbat_fechad->setText("01/03/2025");
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_EQ(p.ppReporte()->name(), "repDetalle");
    for (const char* x : {"1,000.05", "999.80", "Desde Fecha : 01/03/2025"})
        EXPECT_TRUE(impreso.contains(x)) << x;

    // Emptied first, because the texts of the previous print would otherwise remain and hide
    // whether this click printed anything.
    impreso.clear();
    p.cbDiferencia->setChecked(true);
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_TRUE(impreso.isEmpty());  // nothing printed
    // isVisibleTo asks whether the grid would show along with its form, so the answer does not
    // depend on the form itself being on screen.
    EXPECT_TRUE(p.sgDetalle->isVisibleTo(&p));
    EXPECT_EQ(p.sgDetalle->cells(1, 0), "2");
    // Column 4 of the first row holds the credit, as column 1 holds the invoice number.
    EXPECT_EQ(p.sgDetalle->cells(4, 0), "999.80");

    p.btnLimpiarClick();
    EXPECT_FALSE(p.sgDetalle->isVisibleTo(&p));
    EXPECT_TRUE(p.editloc_codigo->text().isEmpty());
}

// The exit handler is called directly, standing in for the focus leaving the field. An unknown
// account leaves a message and an empty name; a known one typed afterwards fills the name, so the
// refusal does not block the field.
TEST_P(DetalleContable, UnknownAccountIsRefused)
{
    TFfacRepDetalleContable p;
    p.edidcat_codigo->setText("9999");
    p.edidcat_codigoExit();
    EXPECT_EQ((*mensajes)->last(), "Cuenta no encontrada. Por favor verifique.");
    EXPECT_TRUE(p.editdCuenta->text().isEmpty());
    p.edidcat_codigo->setText("4101");
    p.edidcat_codigoExit();
    EXPECT_EQ(p.editdCuenta->text(), "CTA 4101");
}

// "Pendientes Generar" takes the invoices no entry has taken: the invoice save leaves the flag
// null, and a line taken by an entry counts even while the flag is not set.
TEST_P(DetalleContable, PendingToGenerateFollowsTheTakenLineRule)
{
    // Invoices 6 and 7 take one half of the rule each: 6 has a null flag and a free line, 7 has
    // the flag at "N" but a line in state "G".
    prueba::insertarFila(c(), "facturas",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FC"},
                          {"fac_codigo", 6}, {"fac_fecha", QDate(2025, 3, 6)},
                          {"fac_estado", "A"}, {"fac_entrada_generada", QVariant()}});
    prueba::insertarFila(c(), "facturas",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FC"},
                          {"fac_codigo", 7}, {"fac_fecha", QDate(2025, 3, 7)},
                          {"fac_estado", "A"}, {"fac_entrada_generada", "N"}});
    for (const auto& [n, estado] : {std::pair{6, "A"}, std::pair{7, "G"}})
        prueba::insertarFila(c(), "facturas_detalle_contable",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FC"},
                              {"fac_codigo", n}, {"tdc_item", 1}, {"tdc_fecha", QDate(2025, 3, n)},
                              {"cat_codigo", "1101"}, {"tdc_debito", 5}, {"tdc_credito", 0},
                              {"tdc_estado", estado}});
    FiltroDetalleContable f;
    f.loc_codigo = "01";
    f.pendientesGenerar = true;
    // Invoice 1 is pending by its "N" flag and 6 by its null one. Invoice 2 is out by its flag, 7
    // by its taken line, and 3 because it is not posted.
    EXPECT_EQ(facturas(LineasDetalleContableFacturas(c(), f, true)), QStringList({"1", "6"}));
    // Without the pending condition both taken invoices return, which shows that it was this
    // condition, and not the state or the location, that removed them.
    f.pendientesGenerar = false;
    EXPECT_EQ(facturas(LineasDetalleContableFacturas(c(), f, true)),
              QStringList({"1", "2", "6", "7"}));
}

// Each layout prints what it printed when its lines were read whole: the summary and the detail
// of the posted invoices, the detail of the pending ones over a date; the texts of their pages,
// hashed, pinned from that.
TEST_P(DetalleContable, EveryLayoutPrintsAsBefore)
{
    struct Caso {
        int tipo;  // 0 summary, 1 detail
        bool pendientes;
        const char* desde;
        const char* esperada;
    };
    // A blank start date leaves the range open. The third case prints invoice 3, the only pending
    // one at location 01, so the pinned text covers a selection the first two do not touch.
    const Caso casos[] = {{0, false, "", "f9132e94161f0030"}, {1, false, "", "dbee4e444031f42a"}, {1, true, "01/03/2025", "6580b782d87305ef"}};
    for (const Caso& k : casos) {
        // A new screen for each case keeps the options of one from reaching the next.
        TFfacRepDetalleContable p;
        std::string huella;
        QString texto;
        p.presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
        p.editloc_codigo->setText("01");
        p.setOpcion("rgTipo", k.tipo);
        p.chkPendienteActualizar->setChecked(k.pendientes);
        p.editbat_fechad->setText(k.desde);
        EXPECT_TRUE(ui::guarded([&] { p.btnImprimirClick(); })) << k.tipo;
        EXPECT_EQ(huella, k.esperada) << k.tipo << ": " << texto.toStdString();
    }
}

// Inventory transactions (type "EN") and returns (kind "DV" types, and one "FC" line under the
// same number that must never show) at locations 01 and 02.
class DetalleContableModulo : public prueba::Mayor {
  protected:
    // Inventory 1 is off by 0.05 and 2 by 0.11, one on each side of the ten-cent limit; 3 is
    // already in entry 7 at location 02 and 4 is void. Return 1 balances and return 2 is off by
    // 10.
    void SetUp() override
    {
        Mayor::SetUp();
        prueba::localidad(c(), "02");
        prueba::tipoDocumento(c(), {.tdo = "EN", .tipo = "EN", .entradaSalida = "E"});
        prueba::tipoDocumento(c(), {.tdo = "DV", .tipo = "DV", .entradaSalida = "E"});
        prueba::tipoDocumento(c(), {.tdo = "FC", .tipo = "FT", .entradaSalida = "S"});
        // number, location, state, flag, lines
        inventario(1, "01", "A", QVariant(), {{"101", 500, 0}, {"19", 0, 499.95}});
        inventario(2, "01", "A", "N", {{"101", 500, 0}, {"201", 0, 499.89}});
        inventario(3, "02", "A", "S", {{"19", 10, 0}, {"201", 0, 10}}, "DG", 7);
        inventario(4, "01", "R", "N", {{"101", 1, 0}, {"19", 0, 1}});
        devolucion(1, "DV", "A", QVariant(), {{"4101", 80, 0}, {"1101", 0, 80}});
        devolucion(2, "DV", "A", "S", {{"4101", 30, 0}, {"1101", 0, 20}});
        devolucion(1, "FC", "A", QVariant(), {{"4101", 9, 0}});
    }
    // Shared by both kinds of document; `numero` names the column that holds the document's number
    // in the given table. A journal code puts the lines in state "G", as taken by an entry, and
    // without one they stay at "A".
    void lineas(const QString& tabla, const QString& numero, const QString& loc,
                const QString& tdo, int n, const QList<std::tuple<QString, double, double>>& l,
                const QString& cdi = {}, int dig = 0)
    {
        int item = 0;
        for (const auto& [cuenta, debito, credito] : l)
            prueba::insertarFila(
                c(), tabla,
                {{"cia_codigo", "01"}, {"loc_codigo", loc}, {"tdo_codigo", tdo}, {numero, n},
                 {"tdc_item", ++item}, {"tdc_fecha", QDate(2025, 4, n)}, {"cat_codigo", cuenta},
                 {"tdc_debito", debito}, {"tdc_credito", credito},
                 {"tdc_estado", cdi.isEmpty() ? "A" : "G"}, {"cdi_codigo", cdi},
                 {"dig_codigo", dig}});
    }
    void inventario(int n, const QString& loc, const QString& estado, const QVariant& marca,
                    const QList<std::tuple<QString, double, double>>& l, const QString& cdi = {},
                    int dig = 0)
    {
        prueba::insertarFila(c(), "transacciones_inv",
                             {{"cia_codigo", "01"}, {"loc_codigo", loc}, {"tdo_codigo", "EN"},
                              {"tri_codigo", n}, {"tri_fecha", QDate(2025, 4, n)},
                              {"tri_estado", estado}, {"tri_entrada_generada", marca},
                              {"cdi_codigo", cdi}, {"dig_codigo", dig}});
        lineas("transacciones_inv_contable", "tri_codigo", loc, "EN", n, l, cdi, dig);
    }
    // A return keeps its header in devoluciones_ventas, but its lines go to
    // facturas_detalle_contable under fac_codigo, the table that invoices use. Return 1 and
    // invoice 1 therefore share a number there and only the type tells them apart. The journal and
    // entry 9 are written on the lines alone, not on the header.
    void devolucion(int n, const QString& tdo, const QString& estado, const QVariant& marca,
                    const QList<std::tuple<QString, double, double>>& l)
    {
        const bool generada = marca.toString() == "S";
        prueba::insertarFila(c(), tdo == "DV" ? "devoluciones_ventas" : "facturas",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", tdo},
                              {tdo == "DV" ? "dev_codigo" : "fac_codigo", n},
                              {tdo == "DV" ? "dev_fecha" : "fac_fecha", QDate(2025, 4, n)},
                              {tdo == "DV" ? "dev_estado" : "fac_estado", estado},
                              {tdo == "DV" ? "dev_entrada_generada" : "fac_entrada_generada", marca}});
        lineas("facturas_detalle_contable", "fac_codigo", "01", tdo, n, l,
               generada ? "DG" : "", generada ? 9 : 0);
    }
    // The number's column differs between modules, so the caller names it. The order of the rows
    // is kept and is part of what is compared.
    static QStringList numeros(const report::Data& filas, const QString& col)
    {
        QStringList l;
        for (int i = 0; i < filas.rowCount(); ++i)
            if (const QString n = filas.value(i, col).toString(); !l.contains(n)) l << n;
        return l;
    }
};
QUIMBO_EN_MOTORES(DetalleContableModulo);

TEST_P(DetalleContableModulo, CriteriaSelectTheDocuments)
{
    struct Caso {
        const char* nombre;
        ModuloDetalleContable modulo;
        std::function<void(FiltroDetalleContable&)> ajustar;
        QStringList esperados;
    };
    using M = ModuloDetalleContable;
    // The filters start blank, and here a blank location means every location, unlike in the
    // invoice query. Inventory 4 is void and stays out in each case. A null flag counts as
    // pending, which keeps inventory 1 and return 1 beside the "N" of inventory 2.
    const QList<Caso> casos = {
        {"inventory, every location, void left out", M::Inventario, [](auto&) {}, {"1", "2", "3"}},
        {"inventory at 02", M::Inventario, [](auto& f) { f.loc_codigo = "02"; }, {"3"}},
        {"inventory pending, null flag included", M::Inventario,
         [](auto& f) { f.pendientesGenerar = true; }, {"1", "2"}},
        {"inventory journal and entry", M::Inventario,
         [](auto& f) {
             f.cdi_codigo = "DG";
             f.dig_codigo = "7";
         },
         {"3"}},
        {"inventory number range", M::Inventario,
         [](auto& f) { f.numeroDesde = f.numeroHasta = "2"; }, {"2"}},
        {"returns, kind DV only", M::Devoluciones, [](auto&) {}, {"1", "2"}},
        {"returns pending", M::Devoluciones, [](auto& f) { f.pendientesGenerar = true; }, {"1"}},
        {"returns journal entry through the lines", M::Devoluciones,
         [](auto& f) { f.dig_codigo = "9"; }, {"2"}},
        {"returns date range", M::Devoluciones,
         [](auto& f) { f.fechaDesde = f.fechaHasta = QDate(2025, 4, 1); }, {"1"}},
    };
    for (const Caso& k : casos) {
        FiltroDetalleContable f;
        k.ajustar(f);
        // Returns are read through the lines table they share with invoices, so their number comes
        // back as fac_codigo.
        const QString col = k.modulo == M::Inventario ? "tri_codigo" : "fac_codigo";
        EXPECT_EQ(numeros(LineasDetalleContableModulo(c(), k.modulo, f, true), col), k.esperados)
            << k.nombre;
    }
    // Accounts compared as text: 101 and 19 lie between 1 and 2, 201 does not.
    FiltroDetalleContable f;
    // In text order "1" < "101" < "19" < "2" < "201". Compared as numbers, 19, 101 and 201 would
    // all lie above 2 and the range would be empty.
    f.cat_codigo = "1";
    f.cat_codigoHasta = "2";
    EXPECT_EQ(numeros(LineasDetalleContableModulo(c(), M::Inventario, f, false), "cat_codigo"),
              QStringList({"101", "19"}));
    f.dig_codigo = "7 or 1=1";
    // The range set above is still in the filter, but the malformed entry number alone must make
    // both modules fail.
    EXPECT_THROW(LineasDetalleContableModulo(c(), M::Inventario, f, true), db::Error);
    EXPECT_THROW(LineasDetalleContableModulo(c(), M::Devoluciones, f, true), db::Error);
}

TEST_P(DetalleContableModulo, ScreensPrintTheirTitlesAndListDifferences)
{
    TFRepDetalleContableInv p;
    QStringList impreso;
    p.presentar = [&impreso](report::Report& r) { impreso = textosPdf(r); };
    p.editbat_fechad->setText("01/04/2025");
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_EQ(p.ppReporte()->name(), "rDetalleCuenta");
    // With the location blank, account 101 sums the debits of inventory 1 and 2, 500 + 500 =
    // 1,000.00, and account 201 sums the credits of 2 and 3, 499.89 + 10 = 509.89. The void
    // transaction would have added 1 to the first.
    for (const char* x : {"Reporte de Detalle Contable de Ventas", "Desde Fecha : 01/04/2025",
                          "1,000.00", "509.89"})
        EXPECT_TRUE(impreso.contains(x)) << x;

    // 500.00 / 499.95 is rounding; 500.00 / 499.89 is listed and nothing printed.
    impreso.clear();
    p.cbDiferencia->setChecked(true);
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_TRUE(impreso.isEmpty());
    ASSERT_TRUE(p.sgDetalle->isVisibleTo(&p));
    // One row only: inventory 3 balances, and 1 stays within the tolerance.
    EXPECT_EQ(p.sgDetalle->rowCount(), 1);
    EXPECT_EQ(p.sgDetalle->cells(1, 0), "2");
    EXPECT_EQ(p.sgDetalle->cells(4, 0), "499.89");

    TFDetalleContableDevoluciones d;
    d.presentar = [&impreso](report::Report& r) { impreso = textosPdf(r); };
    ASSERT_TRUE(ui::guarded([&] { d.btnImprimirClick(); }));
    EXPECT_TRUE(impreso.contains("Reporte de Detalle Contable de Devoluciones de Ventas"));
    // The detail layout has a slightly different title from the summary's, without "de" before
    // "Ventas", so each is matched by its own exact text.
    d.setOpcion("rgTipo", 1);
    ASSERT_TRUE(ui::guarded([&] { d.btnImprimirClick(); }));
    EXPECT_EQ(d.ppReporte()->name(), "repDetalle");
    EXPECT_TRUE(impreso.contains("Reporte de Detalle Contable de Devoluciones Ventas"));
    EXPECT_FALSE(impreso.contains("9.00"));  // the invoice under the same number

    // Return 1 has 80 on both sides; return 2 has 30 against 20, a difference of 10, so it is the
    // first row of the grid.
    d.cbDiferencia->setChecked(true);
    ASSERT_TRUE(ui::guarded([&] { d.btnImprimirClick(); }));
    EXPECT_EQ(d.sgDetalle->cells(1, 0), "2");
}

// The inventory and the returns screens print, in each layout, what they printed when their
// lines were read whole; the texts of their pages, hashed, pinned from that.
TEST_P(DetalleContableModulo, EveryLayoutPrintsAsBefore)
{
    struct Caso {
        bool inventario;
        int tipo;  // 0 summary, 1 detail
        const char* esperada;
    };
    const Caso casos[] = {{true, 0, "4805f2772125e284"}, {true, 1, "e13f01dfa0bc28d3"}, {false, 0, "4a6af331d1a934cd"}, {false, 1, "204991977616f53e"}};
    for (const Caso& k : casos) {
        // Both screens derive from the invoice screen, so one pointer to that base drives either
        // through the same fields and print button.
        std::unique_ptr<TFfacRepDetalleContable> p;
        if (k.inventario) p = std::make_unique<TFRepDetalleContableInv>();
        else p = std::make_unique<TFDetalleContableDevoluciones>();
        std::string huella;
        QString texto;
        // The hash is what is compared; the text goes only into the failure message, to show what
        // was printed instead.
        p->presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
        p->setOpcion("rgTipo", k.tipo);
        // The start date is the day of the first document, so it drops nothing, but it puts the
        // date heading into the hashed text.
        p->editbat_fechad->setText("01/04/2025");
        EXPECT_TRUE(ui::guarded([&] { p->btnImprimirClick(); })) << k.inventario << k.tipo;
        EXPECT_EQ(huella, k.esperada) << k.inventario << k.tipo << ": " << texto.toStdString();
    }
}

}  // namespace
