/*
 * Checks the auxiliary accounting detail, which lists invoice lines and inventory lines together,
 * selected by account pattern, type, location, state and balance. The fixture seeds one fixed
 * month that the tests share without changing it, so expected results can be worked out from its
 * five documents. The tests go from the queries, compared line by line, to the sums by date, and
 * then to the screen, whose messages, report names and printed texts are checked for the
 * combinations of format and grouping that matter.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <string>
#include <tuple>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "ledger/mayor_fixture.h"
#include "ledger/reports/urepdetallecontableauxiliar.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "support/informe.h"

namespace {

using prueba::textosPdf;

using LineasAux = QList<std::tuple<QString, double, double, QDate>>;

// March 2025 at locations 01 and 02: invoices and inventory transactions of every state; the
// transaction EN 5 balances only with its April line.
class DetalleAuxiliar : public prueba::Mayor {
  protected:
    void SetUp() override
    {
        Mayor::SetUp();
        prueba::localidad(c(), "02");
        cuenta("110101", "11", "D", "1");
        cuenta("110102", "11", "D", "1");
        cuenta("11011", "11", "D", "1");
        const QDate m(2025, 3, 10);
        // FC 1, FC 3 and EN 4 balance, and EN 2 is one cent short: 50.00 against 49.99. EN 5 has
        // 30 on each side, but its credit is dated 2 April, so a balance worked out from March
        // lines alone would wrongly call it off by 30.
        documento("facturas", "FC", 1, "01", {{"110101", 100, 0, m}, {"4101", 0, 100, m}});
        documento("transacciones_inv", "EN", 2, "01", {{"1101", 50, 0, m}, {"2101", 0, 49.99, m}});
        documento("facturas", "FC", 3, "02", {{"110102", 20, 0, m}, {"4101", 0, 20, m}}, QVariant());
        documento("transacciones_inv", "EN", 4, "01", {{"6101", 10, 0, m}, {"1101", 0, 10, m}}, "G");
        documento("transacciones_inv", "EN", 5, "01",
                  {{"11011", 30, 0, m}, {"2101", 0, 30, QDate(2025, 4, 2)}});
    }
    // The table name decides the column prefix, "fac" or "tri", and the matching table of lines.
    // `estado` goes to the lines only; the header stays at "A". Passing an empty QVariant stores a
    // null state, as FC 3 does.
    void documento(const QString& tabla, const QString& tdo, int n, const QString& loc,
                   const LineasAux& lineas, const QVariant& estado = "A")
    {
        const bool fac = tabla == "facturas";
        const QString pre = fac ? "fac" : "tri";
        prueba::insertarFila(c(), tabla,
                             {{"cia_codigo", "01"}, {"loc_codigo", loc}, {"tdo_codigo", tdo},
                              {pre + "_codigo", n}, {pre + "_fecha", QDate(2025, 3, 10)},
                              {pre + "_estado", "A"}});
        int item = 0;
        for (const auto& [cuenta, debito, credito, fecha] : lineas)
            prueba::insertarFila(
                c(), fac ? "facturas_detalle_contable" : "transacciones_inv_contable",
                {{"cia_codigo", "01"}, {"loc_codigo", loc}, {"tdo_codigo", tdo},
                 {pre + "_codigo", n}, {"tdc_item", ++item}, {"tdc_fecha", fecha},
                 {"cat_codigo", cuenta}, {"tdc_debito", debito}, {"tdc_credito", credito},
                 {"tdc_estado", estado}});
    }
    static FiltroDetalleAuxiliar marzo()
    {
        FiltroDetalleAuxiliar f;
        f.desde = QDate(2025, 3, 1);
        f.hasta = QDate(2025, 3, 31);
        return f;
    }
    // "tdo numero cuenta" of each line.
    static QStringList claves(const report::Data& filas)
    {
        QStringList l;
        for (int i = 0; i < filas.rowCount(); ++i)
            l << filas.value(i, "tdo_codigo").toString().trimmed() + " " + filas.value(i, "numero").toString() +
                     " " + filas.value(i, "cat_codigo").toString().trimmed();
        l.sort();
        return l;
    }
};
QUIMBO_EN_MOTORES(DetalleAuxiliar);

TEST_P(DetalleAuxiliar, FiltersSelectTheLines)
{
    struct Caso {
        const char* nombre;
        std::function<void(FiltroDetalleAuxiliar&)> ajustar;
        QStringList esperadas;
    };
    // Each case starts from the plain March filter and changes only what it names. In the
    // patterns, % stands for any run of characters and _ for exactly one, so "11010_" takes 110101
    // and 110102 but not the five-character 11011.
    const QList<Caso> casos = {
        {"account pattern", [](auto& f) { f.cuenta = "1101%"; },
         {"EN 2 1101", "EN 4 1101", "EN 5 11011", "FC 1 110101", "FC 3 110102"}},
        {"account alone", [](auto& f) { f.cuenta = "1101"; }, {"EN 2 1101", "EN 4 1101"}},
        {"one character", [](auto& f) { f.cuenta = "11010_"; }, {"FC 1 110101", "FC 3 110102"}},
        {"types in lower case, blank lines skipped", [](auto& f) { f.tipos = "\n fc \n\n"; },
         {"FC 1 110101", "FC 1 4101", "FC 3 110102", "FC 3 4101"}},
        {"location 02", [](auto& f) { f.localidades = {"02"}; }, {"FC 3 110102", "FC 3 4101"}},
        {"generated", [](auto& f) { f.estado = 4; }, {"EN 4 1101", "EN 4 6101"}},
        {"not generated keeps an empty state", [](auto& f) {
             // The lines of FC 3 have a null state. In SQL a bare comparison such as "state <>
             // 'G'" is not true for null and would drop them, so the filter has to let null
             // through as not generated.
             f.estado = 3;
             f.localidades = {"02"};
         },
         {"FC 3 110102", "FC 3 4101"}},
        {"not balanced, all lines in the view count", [](auto& f) { f.noCuadradas = true; },
         {"EN 2 1101", "EN 2 2101"}},
        {"no pattern injection", [](auto& f) { f.cuenta = "' or '1'='1"; }, {}},
    };
    for (const Caso& k : casos) {
        FiltroDetalleAuxiliar f = marzo();
        k.ajustar(f);
        EXPECT_EQ(claves(LineasDetalleAuxiliar(c(), f, false)), k.esperadas) << k.nombre;
    }
    // The document-type format ignores "No Cuadradas".
    FiltroDetalleAuxiliar f = marzo();
    f.noCuadradas = true;
    // Nine is every line dated in March: two each from FC 1, EN 2, FC 3 and EN 4, and one from EN
    // 5, whose other line falls in April. The last argument selects the document-type format.
    EXPECT_EQ(LineasDetalleAuxiliar(c(), f, true).rowCount(), 9);
    EXPECT_EQ(LineasDetalleAuxiliar(c(), marzo(), false).rowCount(), 9);
}

// Both invoices credit 4101 on the same day, so only the location keeps their rows apart. The
// difference is debit minus credit: 0 - 100 = -100 at location 01.
TEST_P(DetalleAuxiliar, ByDateSumsPerAccountDateAndLocation)
{
    FiltroDetalleAuxiliar f = marzo();
    f.cuenta = "4101";
    const report::Data r = ResumenDetalleAuxiliarFecha(c(), f);
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.value(0, "loc_codigo").toString(), "01");
    EXPECT_DOUBLE_EQ(r.value(0, "credito").toDouble(), 100);
    EXPECT_DOUBLE_EQ(r.value(0, "diferencia").toDouble(), -100);
    EXPECT_EQ(r.value(1, "loc_codigo").toString(), "02");
    EXPECT_DOUBLE_EQ(r.value(1, "credito").toDouble(), 20);
}

TEST_P(DetalleAuxiliar, ScreenRequiresDatesAndPrintsEachFormat)
{
    Tfrepdetallecontableauxiliar p;
    QStringList impreso;
    p.presentar = [&impreso](report::Report& r) { impreso = textosPdf(r); };
    // The dates are checked one at a time, start first, so each refusal leaves its own message and
    // nothing is printed until both are filled.
    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_EQ((*mensajes)->last(), "Debe especificar una fecha de inicio");
    p.editbat_fechad->setText("01/03/2025");
    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_EQ((*mensajes)->last(), "Debe especificar una fecha de fin");
    p.editbat_fechah->setText("31/03/2025");

    struct Caso {
        int formato, grupo;
        const char* reporte;
        QStringList textos;
    };
    // The -100.00 is the difference of account 4101 at location 01, and the 49.99 is the credit of
    // EN 2. The screen is reused, so each pass sets both options again.
    const QList<Caso> casos = {
        {0, 0, "repfecha", {"Desde Fecha : 01/03/2025 Hasta Fecha : 31/03/2025", "-100.00"}},
        {1, 0, "repDocumento", {"Reporte de Detalle Contable (Gastos)", "Tipo"}},
        {2, 0, "rDetalleCuenta", {"Reporte de Detalle Contable (Gastos)", "Diferencia:", "49.99"}},
        // "Número Trs" prints per transaction whatever the format.
        {0, 1, "ppReport1", {"STATUS: Todas", "BANCO-CUENTA", "LOCALIDAD:", "TIPO TRS:"}},
    };
    for (const Caso& k : casos) {
        p.setOpcion("rgTipo", k.formato);
        p.setOpcion("rgGrupo", k.grupo);
        ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); })) << k.reporte;
        EXPECT_EQ(p.ppReporte()->name(), k.reporte);
        for (const QString& x : k.textos) EXPECT_TRUE(impreso.contains(x)) << k.reporte << " " << x.toStdString();
    }
    // No account begins with 9, so a valid filter that finds nothing is refused with a message
    // instead of printing an empty report.
    p.edidcat_codigo->setText("9%");
    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_EQ((*mensajes)->last(), "No se encontraron registros.");
}

// Every format prints what it printed when the lines were read with every column of the view:
// the texts of its pages, hashed, pinned from that.
TEST_P(DetalleAuxiliar, EveryFormatPrintsAsBefore)
{
    Tfrepdetallecontableauxiliar p;
    std::string huella;
    QString texto;
    p.presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
    p.editbat_fechad->setText("01/03/2025");
    p.editbat_fechah->setText("31/03/2025");
    struct Caso {
        int formato, grupo;
        bool noCuadradas;
        // The pinned hashes all differ, so a hash left over from the previous case cannot satisfy
        // the next one. The last four cases cross the two groupings with the unbalanced option in
        // format 2.
        const char* esperada;
    } casos[] = {{0, 0, false, "7bc7ad7ef9aaa2ab"}, {1, 0, false, "ff9a25566fbf43be"},
                 {2, 0, false, "944860771e50e62d"}, {2, 0, true, "4eba92c076363a76"},
                 {2, 1, false, "0aea014c9168e5e2"}, {2, 1, true, "32255c0a3c569a37"}};
    for (const Caso& k : casos) {
        p.setOpcion("rgTipo", k.formato);
        p.setOpcion("rgGrupo", k.grupo);
        p.cbCuadrada->setChecked(k.noCuadradas);
        ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); })) << k.formato << k.grupo;
        EXPECT_EQ(huella, k.esperada) << k.formato << k.grupo << k.noCuadradas << ": " << texto.toStdString();
    }
}

}  // namespace
