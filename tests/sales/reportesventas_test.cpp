/*
 * Seeds a small sales database, then checks what the queries return and what the reports,
 * workbooks and screens print from it. Rows go in through the fixture helpers, a query reads them
 * under a filter, and textosPdf or huellaPdf turns the resulting report into texts or a hash to
 * compare. The fixtures form a chain in which each SetUp runs its parent first, so changing a
 * seeded row moves figures in tests far below it. Session globals such as gs_usr_codigo and
 * gs_lista_localidades decide which locations listings show, so several tests set or clear them
 * before reading.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <algorithm>
#include <cmath>
#include <functional>

#include "core/context/errores.h"
#include "core/screens/uformas.h"
#include "cotizaciones_prueba.h"
#include "platform/office/xlsx.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/stringgrid.h"
#include "sales/comisiones.h"
#include "sales/reportescostos.h"
#include "sales/reportesventas.h"
#include "sales/reports/urepcomisionclientes.h"
#include "sales/reports/urepcomisionescalas.h"
#include "sales/reports/urepcomisionvendedores.h"
#include "sales/reports/urepcomisionvendedores_mv.h"
#include "sales/reports/urepcostosdevoluciones.h"
#include "sales/reports/urepcostosventas.h"
#include "sales/reports/urepcotizaciones.h"
#include "sales/reports/urepdevoluciones.h"
#include "sales/reports/urepfacturas.h"
#include "sales/reports/urepfacturascondicionespago.h"
#include "platform/report/document.h"
#include "platform/report/metrics.h"
#include "sales/reports/urepfacturasformaspago.h"
#include "sales/reports/urepfacturaspendienteexistencia.h"
#include "sales/reports/urepmovimientosfacturacion.h"
#include "sales/reports/urepprefacturas.h"
#include "sales/reports/ureputilidadproductos.h"
#include "sales/reports/urepvendedores.h"
#include "sales/reports/urepventacategoriaimpuesto.h"
#include "sales/reports/urepventasclientes.h"
#include "sales/reports/urepventasfinanciamiento.h"
#include "sales/reports/urepventasproductos.h"
#include "sales/reports/urepventasvendedores.h"
#include "sales/screens/uresumenoperacionalventas.h"
#include "support/informe.h"

namespace {

using prueba::insertarFila;
using prueba::tipoDocumento;

using prueba::textosPdf;

// Pro-formas of a cash type "PF" and a credit type "PC" by sellers V1 and V2.
class ReportesVentas : public prueba::CotizacionBase {
  protected:
    // The two types are created before the updates of tdo_afecta_cxc, because an update run
    // earlier would match no row. That column is what separates cash type PF from credit type PC,
    // since both share the kind "PF". The surname is added because the listings are expected to
    // print "ANA PEREZ" for customer C1.
    void SetUp() override
    {
        CotizacionBase::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the seeding would go on over a setup that had failed. The derived fixtures repeat
        // the check for the same reason.
        if (HasFatalFailure()) return;
        tipoDocumento(c(), {.tdo = "PF", .tipo = "PF", .entradaSalida = "S"});
        tipoDocumento(c(), {.tdo = "PC", .tipo = "PF", .entradaSalida = "S"});
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S' where tdo_codigo = 'PC'");
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'N' where tdo_codigo = 'PF'");
        ejecutar("update clientes set clt_apellidos = 'PEREZ' where clt_codigo = 'C1'");
        // Amounts and states are picked so that each option gives its own count. Rows 1 and 2 are
        // in state A and add up to 300.00, row 3 is in state A with a total of 0, and row 4 is in
        // state P. Option 1 must give two rows, option 0 one and option 3 three; a count of four
        // would mean that the zero total had slipped in.
        prefactura("PF", 1, "CONT", "V2", 100, "A");
        prefactura("PC", 2, "C1", "V1", 200, "A");
        prefactura("PC", 3, "C1", "V1", 0, "A");
        prefactura("PC", 4, "C1", "V1", 50, "P");
        // The walk-in buyer is tied to the document by company, location, type and number, so
        // these four values must match pro-forma PF 1 exactly. The pro-forma row itself carries
        // just the customer code CONT, not the buyer's name.
        insertarFila(c(), "facturas_clientes_contado",
                     {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "PF"},
                      {"fac_codigo", 1}, {"clt_nombres", "JUAN DE PASO"}});
    }
    // Gross and net are the same figure because discount and tax are 0. The date is today rather
    // than a fixed day, since the screen test fills in no dates and today is what that screen's
    // date fields hold after clearing. A test that pins a printed hash has to overwrite this date
    // first, or the hash would change from day to day.
    void prefactura(const char* tdo, qint64 n, const char* clt, const char* ven, double neto,
                    const char* estado)
    {
        insertarFila(c(), "prefacturas",
                     {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", tdo},
                      {"prf_codigo", n}, {"prf_fecha", QDate::currentDate()},
                      {"clt_codigo", clt}, {"ven_codigo", ven}, {"prf_bruto", neto},
                      {"prf_descuento", 0.0}, {"prf_impuesto", 0.0}, {"prf_neto", neto},
                      {"prf_estado", estado}});
    }
};
// A parameterized suite runs only if it is instantiated under its own fixture name. That is why
// each derived fixture below repeats this line: inheriting from an instantiated fixture is not
// enough.
QUIMBO_EN_MOTORES(ReportesVentas);

// The customer's name: the master's for credit documents, the walk-in buyer's for cash ones.
TEST_P(ReportesVentas, ProFormaListingNamesTheCustomerAndFollowsTheCriteria)
{
    reportesventas::FiltroDocumentos f;
    // Option 1 selects state A. The last argument asks for the order by seller; with false the
    // rows come by document type, so PC 2 stands before PF 1 although its number is higher. The
    // checks by row index below rely on that order.
    const report::Data filas = reportesventas::PreFacturas(c(), f, 1, false);
    ASSERT_EQ(filas.rowCount(), 2);  // the one without a total is never listed
    EXPECT_EQ(filas.value(0, "tdo_codigo").toString(), "PC");
    EXPECT_EQ(filas.value(0, "nombre_cliente").toString(), "ANA PEREZ");
    EXPECT_EQ(filas.value(1, "nombre_cliente").toString(), "JUAN DE PASO");
    EXPECT_EQ(reportesventas::PreFacturas(c(), f, 0, false).rowCount(), 1);
    EXPECT_EQ(reportesventas::PreFacturas(c(), f, 3, false).rowCount(), 3);
    // Seller V2 has the single pro-forma PF 1, so a range that starts and ends on V2 leaves one of
    // the three rows.
    f.venDesde = f.venHasta = "V2";
    EXPECT_EQ(reportesventas::PreFacturas(c(), f, 3, false).rowCount(), 1);
    f = {};
    // A number limit that is not a number has to be reported as an error. Ignoring it would list
    // everything and let the user believe that the range had been applied.
    f.numeroHasta = "x1";
    EXPECT_THROW(reportesventas::PreFacturas(c(), f, 3, false), db::Error);

    TfRepPreFacturas p;
    QStringList impreso;
    // presentar receives the finished report where the screen would otherwise show it, so the test
    // can read the printed texts. The capture is by reference and each print replaces the list,
    // which means that assertions refer to the latest print that got this far.
    p.presentar = [&impreso](report::Report& r) { impreso = textosPdf(r); };
    p.setOpcion("rgOrden", 1);
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    // QStringList::contains compares whole texts, so "300.00" is not satisfied by a longer number
    // that ends the same way. The total is 100 + 200 from the two rows in state A; had the row in
    // state P been counted, it would read 350.00.
    for (const char* x : {"Revisión de Pre-Facturas", "ANA PEREZ", "JUAN DE PASO", "PEDRO",
                          "ROSA", "300.00", "Total General"})
        EXPECT_TRUE(impreso.contains(x)) << x;
    p.editPrf_Codigod->setText("-1");
    EXPECT_EQ(p.editPrf_Codigod->text(), "-1");
    // None of the seeded pro-formas answers this option with the range typed above. A refused
    // print shows up in two places: guarded returns false, and the text meant for the user is the
    // last entry in mensajes.
    p.setOpcion("rgEstado", 2);
    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_EQ((*mensajes)->last(), reportesventas::kSinRegistros);
}

// Returns: only types of kind "DV", annulled ones left out unless asked for, the walk-in buyer of
// the invoice returned in place of the master's name, and a location list whose blank lines are
// skipped.
TEST_P(ReportesVentas, ReturnsListing)
{
    prueba::localidad(c(), "02");
    tipoDocumento(c(), {.tdo = "DV", .tipo = "DV", .entradaSalida = "E"});
    // Type NC exists only so that return 4 can belong to a kind other than "DV". Both kinds share
    // one table, and the listing has to tell them apart by the type's kind.
    tipoDocumento(c(), {.tdo = "NC", .tipo = "NC", .entradaSalida = "E"});
    // The net is ten times the return's number, so a printed total tells which returns went into
    // it. The invoice referred to is of type PF, and number 1 is the one that has a walk-in
    // buyer's row; a return that points to number 9 has to take its name from the customer master.
    auto devolucion = [&](const char* loc, const char* tdo, qint64 n, const char* clt,
                          qint64 factura, const char* estado) {
        insertarFila(c(), "devoluciones_ventas",
                     {{"cia_codigo", "01"}, {"loc_codigo", loc}, {"tdo_codigo", tdo},
                      {"dev_codigo", n}, {"dev_fecha", QDate(2026, 3, 9)}, {"clt_codigo", clt},
                      {"ven_codigo", "V1"}, {"tdo_codigo_referencia", "PF"},
                      {"fac_codigo_referencia", factura}, {"dev_bruto", 10.0 * n},
                      {"dev_descuento", 0.0}, {"dev_impuesto", 0.0}, {"dev_neto", 10.0 * n},
                      {"dev_estado", estado}});
    };
    devolucion("01", "DV", 1, "C1", 9, "A");
    devolucion("01", "DV", 2, "CONT", 1, "P");
    devolucion("01", "DV", 3, "C1", 9, "R");
    devolucion("01", "NC", 4, "C1", 9, "A");
    devolucion("02", "DV", 5, "C1", 9, "A");

    reportesventas::FiltroDocumentos f;
    const report::Data filas = reportesventas::Devoluciones(c(), f, 0);
    QStringList numeros;
    for (int i = 0; i < filas.rowCount(); ++i) numeros << filas.value(i, "dev_codigo").toString();
    // Return 3 is missing because it is annulled and return 4 because its type is of another kind.
    // Return 5 shows that a blank location list covers location 02 as well.
    EXPECT_EQ(numeros, (QStringList{"1", "2", "5"}));
    EXPECT_EQ(filas.value(0, "nombre_cliente").toString(), "ANA PEREZ");
    EXPECT_EQ(filas.value(1, "nombre_cliente").toString(), "JUAN DE PASO");
    // Among the DV returns two are posted, one is pending and one is annulled. A single row under
    // each of these two options therefore rules out that either of them selects the posted ones.
    EXPECT_EQ(reportesventas::Devoluciones(c(), f, 3).rowCount(), 1);
    EXPECT_EQ(reportesventas::Devoluciones(c(), f, 2).rowCount(), 1);
    // The spaces around the code and the empty lines before and after it must not take part in the
    // comparison. What is left is location 02, which has return 5.
    f.locales = "\n 02 \n";
    EXPECT_EQ(reportesventas::Devoluciones(c(), f, 0).rowCount(), 1);

    TFRepDevoluciones p;
    QStringList impreso;
    p.presentar = [&impreso](report::Report& r) { impreso = textosPdf(r); };
    // The dates are left alone because this screen opens with them blank, so returns of 9 March
    // 2026 are found on whatever day the test runs. With location 01 the expected total is 10 + 20
    // = 30.00; return 5 of location 02 would raise it to 80.00.
    p.memoLocalidad->setPlainText("01");
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    for (const char* x : {"Relacion de Devoluciones en Ventas", "ANA PEREZ", "JUAN DE PASO",
                          "30.00", "Total General"})
        EXPECT_TRUE(impreso.contains(x)) << x;
    // The type criterion is the return's own type here. No return is of type FT, so the print has
    // to be refused with the no-records message instead of producing an empty sheet.
    p.edi2tdo_codigo->setText("FT");
    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_EQ((*mensajes)->last(), reportesventas::kSinRegistros);
}

// The quotations listing, by quotation and with its lines, prints what it printed when every
// column of the quotations was read: the texts of each page, hashed, pinned from that reading.
TEST_P(ReportesVentas, QuotationListingPrintsAsBefore)
{
    // The prices are chosen to exercise rounding. The lines of quotation 31 give 99.99 + 10.10 =
    // 110.09, the gross stored in its header, and the single line of quotation 32 gives 7 ×
    // 58.7325 = 411.1275, stored as 411.13. Keep headers and lines in step when changing either.
    struct Linea {
        int cotizacion, item;
        const char* art;
        double cantidad, precio, impuesto;
    } lineas[] = {{31, 1, "A1", 3, 33.33, 18}, {31, 2, "A2", 1, 10.1, 0}, {32, 1, "A1", 7, 58.7325, 74}};
    for (int n : {31, 32})
        insertarFila(c(), "cotizaciones",
                     {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "CT"}, {"cot_codigo", n},
                      {"cot_fecha", QDate(2026, 3, 9).addDays(n - 31)}, {"clt_codigo", n == 31 ? "C1" : "CONT"},
                      {"clt_nombres", n == 31 ? "ANA" : "MARIA DE PASO"}, {"ven_codigo", "V1"},
                      {"cot_bruto", n == 31 ? 110.09 : 411.13}, {"cot_impuesto", n == 31 ? 18.0 : 74.0},
                      {"cot_neto", n == 31 ? 128.09 : 485.13}, {"cot_estado", "P"}});
    for (const Linea& l : lineas) {
        // Rounds to cents by scaling: 411.1275 becomes 41112.75, is rounded to 41113 and ends as
        // 411.13. Without it the stored line would carry more decimals than the gross in the
        // header.
        const double bruto = std::round(l.cantidad * l.precio * 100) / 100;
        insertarFila(c(), "cotizaciones_detalle",
                     {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "CT"}, {"cot_codigo", l.cotizacion},
                      {"dco_item", l.item}, {"art_codigo", l.art}, {"dco_cantidad", l.cantidad},
                      {"dco_precio", l.precio}, {"dco_bruto", bruto}, {"dco_impuesto", l.impuesto},
                      {"dco_neto", bruto + l.impuesto}});
    }
    EncabezadoReporte e;
    e.compania = "EMPRESA DE PRUEBA";
    e.titulo = "Relacion de Cotizaciones";
    // The same query feeds both variants, and the flag given to the report decides whether the
    // lines are printed. Two different hashes are therefore expected from one set of rows.
    for (const auto& [detallado, esperada] : {std::pair{false, "50456b419c18ea4b"}, {true, "be0408e772cfa673"}}) {
        auto r = ReporteCotizaciones(reportesventas::Cotizaciones(c(), {}), e, detallado);
        // huellaPdf gives the hash and the text it was made from. The hash is compared, while the
        // text goes into the failure message, because a hash on its own would not show which
        // printed value had moved.
        const auto [h, t] = prueba::huellaPdf(*r);
        EXPECT_EQ(h, esperada) << detallado << ": " << t.toStdString();
    }
}

// Invoices of a cash type "FT" and a credit type "FC" in two locations, one in dollars at 50, one
// annulled; returns of the first location referring to them.
class ListadoFacturas : public ReportesVentas {
  protected:
    // FT and FC share the kind "FT", and tdo_afecta_cxc alone makes one cash and the other credit,
    // so the updates must follow the creation of the types. Location 02 and the dollar are added
    // ahead of the rows that use them.
    void SetUp() override
    {
        ReportesVentas::SetUp();
        if (HasFatalFailure()) return;
        prueba::localidad(c(), "02");
        tipoDocumento(c(), {.tdo = "FT", .tipo = "FT", .entradaSalida = "S"});
        tipoDocumento(c(), {.tdo = "FC", .tipo = "FT", .entradaSalida = "S"});
        tipoDocumento(c(), {.tdo = "DV", .tipo = "DV", .entradaSalida = "E"});
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S' where tdo_codigo = 'FC'");
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'N' where tdo_codigo = 'FT'");
        insertarFila(c(), "monedas",
                     {{"mon_codigo", "US"}, {"mon_descripcion", "DOLAR"}, {"mon_simbolo", "US$"}});
        // Only C1 joins group G1, so the group criterion must narrow the listing to invoice FC 2
        // and its return.
        ejecutar("update clientes set cgr_codigo = 'G1' where clt_codigo = 'C1'");
        // In pesos the four invoices are worth 100, 10 × 50 = 500, 200 and 40. Number 3 is
        // annulled, so location 01 sells 600 and both locations 640, figures that come back
        // throughout the tests. Seller V10 is there because, read as text, it falls between V1 and
        // V2.
        factura("01", "FT", 1, "CONT", "MARIA DE PASO", "V1", gs_mon_codigo, 1, 100, "A");
        factura("01", "FC", 2, "C1", "ANA", "V10", "US", 50, 10, "P");
        factura("01", "FC", 3, "C2", "LUIS", "V2", gs_mon_codigo, 1, 200, "R");
        factura("02", "FT", 4, "CONT", "PEDRO DE PASO", "V1", gs_mon_codigo, 1, 40, "A");
        ejecutar("update facturas set numero_solicitud_credito = 'S-77' where fac_codigo = 2");
        insertarFila(c(), "facturas_clientes_contado",
                     {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FT"},
                      {"fac_codigo", 1}, {"clt_nombres", "MARIA DE PASO"}});
        // Return 7 gives back 5 dollars of invoice FC 2, which are 250 pesos at its rate of 50,
        // and return 9 gives back 30 pesos of FT 1. Return 8 is annulled and refers to an invoice
        // number that is not seeded, so its 70 should not turn up in a total.
        devolucion(7, "FC", 2, "C1", 5, "A");
        devolucion(8, "FT", 9, "CONT", 70, "R");
        devolucion(9, "FT", 1, "CONT", 30, "A");
    }
    // Discount and tax are 0, so gross and net are both the amount passed in. That amount is in
    // the currency given by mon, and tasa is what turns it into pesos: 10 at 50 counts as 500. The
    // date is fixed, so screens have to clear or set their dates to find these rows.
    void factura(const char* loc, const char* tdo, qint64 n, const char* clt, const char* nombre,
                 const char* ven, const QString& mon, double tasa, double neto, const char* estado)
    {
        insertarFila(c(), "facturas",
                     {{"cia_codigo", "01"}, {"loc_codigo", loc}, {"tdo_codigo", tdo},
                      {"fac_codigo", n}, {"fac_fecha", QDate(2026, 3, 9)}, {"clt_codigo", clt},
                      {"clt_nombres", nombre}, {"ven_codigo", ven}, {"cpa_codigo", "CO"},
                      {"mon_codigo", mon}, {"mon_tasa", tasa}, {"fac_bruto", neto},
                      {"fac_descuento", 0.0}, {"fac_impuesto", 0.0}, {"fac_neto", neto},
                      {"fac_estado", estado}});
    }
    // No currency or rate is stored with the return; a listing in pesos has to take the rate from
    // the invoice it refers to. The seller is fixed to V1 even when the invoice was sold by
    // another, which lets the tests tell the return's seller from the invoice's. The date is one
    // day after the invoices.
    void devolucion(qint64 n, const char* tdoFactura, qint64 factura, const char* clt,
                    double neto, const char* estado)
    {
        insertarFila(c(), "devoluciones_ventas",
                     {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "DV"},
                      {"dev_codigo", n}, {"dev_fecha", QDate(2026, 3, 10)}, {"clt_codigo", clt},
                      {"ven_codigo", "V1"},
                      {"tdo_codigo_referencia", tdoFactura}, {"fac_codigo_referencia", factura},
                      {"dev_bruto", neto}, {"dev_descuento", 0.0}, {"dev_impuesto", 0.0},
                      {"dev_neto", neto}, {"dev_estado", estado}});
    }
    static QStringList numeros(const QList<db::Row>& filas, const char* columna)
    {
        QStringList n;
        for (const db::Row& r : filas) n << r.str(columna);
        return n;
    }
    // Keeps the rows in the order in which they came, so comparing the result with a list also
    // checks the sorting of the query.
    static QStringList numeros(const report::Data& filas, const char* columna)
    {
        QStringList n;
        for (int i = 0; i < filas.rowCount(); ++i) n << filas.value(i, columna).toString();
        return n;
    }
};
QUIMBO_EN_MOTORES(ListadoFacturas);

// Each case applies one criterion to a fresh filter and compares invoice numbers in order. Credit
// type FC sorts before cash type FT, which puts number 2 ahead of number 1, and location 02 puts
// number 4 last.
TEST_P(ListadoFacturas, InvoicesFollowTheCriteria)
{
    using F = reportesventas::FiltroFacturas;
    struct Caso {
        const char* que;
        std::function<void(F&)> criterio;
        int estado;
        bool soloCredito;
        QStringList esperadas;
    } casos[] = {
        {"all but the annulled, every location", [](F&) {}, 0, false, {"2", "1", "4"}},
        {"annulled only", [](F&) {}, 3, false, {"3"}},
        {"pending only", [](F&) {}, 1, false, {"2"}},
        {"credit types only", [](F&) {}, 0, true, {"2"}},
        {"one currency", [](F& f) { f.mon_codigo = "US"; }, 0, false, {"2"}},
        {"buyer's name, exact", [](F& f) { f.clt_nombres = "MARIA DE PASO"; }, 0, false, {"1"}},
        {"a code wins over the name",
         [](F& f) {
             // The name belongs to the buyer of invoice 1 and the code to the customer of invoice
             // 2. Joining both conditions would give no rows and following the name would give
             // invoice 1, so the result "2" proves that the code was used alone.
             f.clt_codigo = "C1";
             f.clt_nombres = "MARIA DE PASO";
         },
         0, false, {"2"}},
        {"customer group", [](F& f) { f.cgr_codigo = "G1"; }, 0, false, {"2"}},
        {"sellers compared as text",
         [](F& f) {
             // V10 lies between V1 and V2 when compared as text, so invoice 2 is inside the range.
             // A numeric reading would put 10 after 2 and lose it. Invoice 3, which does belong to
             // V2, stays out because it is annulled.
             f.venDesde = "V1";
             f.venHasta = "V2";
         },
         0, false, {"2", "1", "4"}},
        {"location list with a blank line", [](F& f) { f.locales = "\n02\n"; }, 0, false, {"4"}},
        {"number up to", [](F& f) { f.numeroHasta = "1"; }, 0, false, {"1"}},
    };
    for (const Caso& k : casos) {
        F f;
        k.criterio(f);
        EXPECT_EQ(numeros(reportesventas::Facturas(c(), f, k.estado, k.soloCredito), "fac_codigo"),
                  k.esperadas)
            << k.que;
    }

    // Without a currency the dollars are in pesos at the invoice's rate; with it, as stored.
    F f;
    // Row 0 is FC 2, stored as 10 dollars at a rate of 50, hence 500 here and 10 once the currency
    // is chosen. The names come from two places: row 0 is a credit sale and takes the customer
    // master's, row 1 is a cash sale and takes the buyer's.
    const report::Data facturas = reportesventas::Facturas(c(), f, 0, false);
    EXPECT_DOUBLE_EQ(facturas.value(0, "fac_neto").toDouble(), 500.0);
    EXPECT_EQ(facturas.value(0, "nombre_cliente").toString(), "ANA PEREZ");
    EXPECT_EQ(facturas.value(1, "nombre_cliente").toString(), "MARIA DE PASO");
    f.mon_codigo = "US";
    EXPECT_DOUBLE_EQ(reportesventas::Facturas(c(), f, 0, false).value(0, "fac_neto").toDouble(), 10.0);

    // Returns: by the invoice they refer to, never annulled.
    f = {};
    EXPECT_EQ(numeros(reportesventas::DevolucionesDeFacturas(c(), f), "dev_codigo"),
              (QStringList{"7", "9"}));
    // The number range applies to the invoice returned, not to the return itself. Asking for 2
    // gives return 7, which refers to invoice FC 2; no return here is numbered 2.
    f.numeroDesde = f.numeroHasta = "2";
    const report::Data filas = reportesventas::DevolucionesDeFacturas(c(), f);
    ASSERT_EQ(numeros(filas, "dev_codigo"), QStringList{"7"});
    EXPECT_EQ(filas.value(0, "nombre_cliente").toString(), "ANA PEREZ");
    f = {};
    // The type is likewise that of the invoice. The returns themselves are of type DV, so a filter
    // on their own type would find nothing under FT.
    f.tdo_codigo = "FT";
    EXPECT_EQ(numeros(reportesventas::DevolucionesDeFacturas(c(), f), "dev_codigo"),
              QStringList{"9"});
    f = {};
    f.mon_codigo = "US";  // the currency of the invoice returned
    EXPECT_EQ(numeros(reportesventas::DevolucionesDeFacturas(c(), f), "dev_codigo"),
              QStringList{"7"});
}

// The list with its returns and sales less returns (pesos: 500 + 100 sold, 250 + 30 returned),
// without the returns, and the acknowledgement list of credit invoices.
TEST_P(ListadoFacturas, ScreenPrintsTheListOrTheAcknowledgement)
{
    // Both values are session globals that the screen reads. The user code must be set for the
    // acknowledgement to print "CAJERO1", and the user may see both locations, so the absence of
    // location 02 from the print comes from the location field's preset and not from the user's
    // rights.
    gs_usr_codigo = "CAJERO1";
    gs_lista_localidades = {"01", "02"};
    TFRepFacturas p;
    EXPECT_EQ(p.mmoLocalidad->toPlainText(), "01");
    EXPECT_TRUE(p.cbdevoluciones->isChecked());
    // The invoices date from March 2026, so the period is emptied to let them in whatever day it
    // is.
    p.editfac_fechad->clear();
    p.editfac_fechah->clear();
    QStringList impreso;
    p.presentar = [&impreso](report::Report& r) { impreso = textosPdf(r); };
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    for (const char* x : {"Relacion de Facturas", "Todas las facturas", "ANA PEREZ",
                          "MARIA DE PASO", "Total Ventas", "600.00", "Devolucion(es)",
                          "Total Devoluciones", "280.00", "Total General Ventas Menos Devoluciones",
                          "320.00"})
        EXPECT_TRUE(impreso.contains(x)) << x;
    // This buyer belongs to invoice 4 of location 02, while the location field holds 01. It also
    // explains the 600.00 above: with that invoice included the sales would come to 640.00.
    EXPECT_FALSE(impreso.contains("PEDRO DE PASO"));

    p.cbdevoluciones->setChecked(false);
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_TRUE(impreso.contains("Total Ventas"));
    EXPECT_FALSE(impreso.contains("Total Devoluciones"));

    p.cbdevoluciones->setChecked(true);
    // The acknowledgement replaces the ordinary list. It covers credit invoices, so the cash buyer
    // disappears, and it leaves the returns out even though their check box is still on.
    p.cbAcuseRecibo->setChecked(true);
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    for (const char* x : {"Relacion de Expedientes Facturados", "ANA PEREZ", "S-77",
                          "Expediente(s)", "CAJERO1", "Entregado por", "Recibido Por"})
        EXPECT_TRUE(impreso.contains(x)) << x;
    EXPECT_FALSE(impreso.contains("MARIA DE PASO"));
    EXPECT_FALSE(impreso.contains("Total Devoluciones"));

    // Setting the text from code does not move the focus, so the exit handler is called by hand.
    // It is the step that looks the currency up: an unknown code gives the message, and a known
    // one fills in the symbol that the heading prints as "En US$".
    p.editmon_codigo->setText("ZZ");
    p.editmon_codigoExit();
    EXPECT_EQ((*mensajes)->last(), "Esta moneda no existe.!");
    p.editmon_codigo->setText("US");
    p.editmon_codigoExit();
    EXPECT_EQ(p.editSimbolo->text(), "US$");
    p.cbAcuseRecibo->setChecked(false);
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_TRUE(impreso.contains("En US$"));
    EXPECT_FALSE(impreso.contains("MARIA DE PASO"));

    // The dollar filter is still on and the highest matching invoice is number 2, so starting from
    // 5 leaves nothing to print.
    p.editfac_codigod->setText("5");
    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_EQ((*mensajes)->last(), reportesventas::kSinRegistros);
}

// "Limpiar" empties the criteria and puts each screen's presets back: dates, location, the
// default choices and check boxes.
TEST_P(ListadoFacturas, ClearingRestoresEachScreensPresets)
{
    // Read once, so that the dates of the screens below are compared with the same day. The checks
    // assume that midnight does not fall between this line and the clearing.
    const QDate hoy = QDate::currentDate();
    {
        TFRepFacturas p;
        // The fields are first moved away from their presets. Had one been left as it opened, its
        // check after clearing would pass even if the button did nothing to it.
        p.mmoLocalidad->setPlainText("02");
        p.editfac_fechad->setDate(QDate(2020, 1, 1));
        p.editfac_fechah->clear();
        p.editmon_codigo->setText("US");
        p.editmon_codigoExit();
        EXPECT_EQ(p.editSimbolo->text(), "US$");
        p.editcgr_codigo->setText("G1");
        p.cbAcuseRecibo->setChecked(true);
        p.cbdevoluciones->setChecked(false);
        p.setOpcion("rgEstado", 2);
        p.setOpcion("rgOrden", 1);
        p.btnLimpiarClick();
        EXPECT_EQ(p.mmoLocalidad->toPlainText(), "01");
        EXPECT_EQ(p.editfac_fechad->date(), hoy);
        EXPECT_EQ(p.editfac_fechah->date(), hoy);
        EXPECT_TRUE(p.editmon_codigo->text().isEmpty());
        EXPECT_TRUE(p.editSimbolo->text().isEmpty());
        EXPECT_TRUE(p.editcgr_codigo->text().isEmpty());
        EXPECT_FALSE(p.cbAcuseRecibo->isChecked());
        EXPECT_TRUE(p.cbdevoluciones->isChecked());
        EXPECT_EQ(p.opcion("rgEstado"), 0);
        EXPECT_EQ(p.opcion("rgOrden"), 0);
    }
    {
        TFRepDevoluciones p;  // starts blank; "Limpiar" dates it today
        EXPECT_TRUE(p.editfac_fechad->isBlank());
        p.memoLocalidad->setPlainText("02");
        p.editclt_codigo->setText("C1");
        p.setOpcion("rgEstado", 3);
        p.btnLimpiarClick();
        EXPECT_EQ(p.editfac_fechad->date(), hoy);
        EXPECT_EQ(p.editfac_fechah->date(), hoy);
        // Here clearing leaves the location list empty, while the invoice screen goes back to
        // "01". The presets belong to each screen, so shared clearing code has to keep this
        // difference.
        EXPECT_TRUE(p.memoLocalidad->toPlainText().isEmpty());
        EXPECT_TRUE(p.editclt_codigo->text().isEmpty());
        EXPECT_EQ(p.opcion("rgEstado"), 0);
    }
    {
        TFRepCotizaciones p;
        p.editloc_codigo->setText("02");
        p.editven_codigod->setText("V1");
        p.setOpcion("rgTipo", 1);
        p.btnLimpiarClick();
        EXPECT_EQ(p.editloc_codigo->text(), "01");
        // The location's name must be loaded again together with its code. Restoring the code
        // alone would leave a code with no name beside it.
        EXPECT_FALSE(p.editlocalidad->text().isEmpty());
        EXPECT_TRUE(p.editven_codigod->text().isEmpty());
        EXPECT_EQ(p.opcion("rgTipo"), 0);
    }
    {
        TfRepPreFacturas p;
        p.editLoc_Codigo->setText("02");
        p.editPrf_Fechad->setDate(QDate(2020, 1, 1));
        p.setOpcion("rgEstado", 3);
        p.setOpcion("rgOrden", 1);
        p.btnLimpiarClick();
        EXPECT_EQ(p.editLoc_Codigo->text(), "01");
        EXPECT_EQ(p.editPrf_Fechad->date(), hoy);
        EXPECT_EQ(p.editPrf_Fechah->date(), hoy);
        // This screen goes back to option 1, the one that lists pro-formas in state A, and not to
        // the first option as the other screens here do.
        EXPECT_EQ(p.opcion("rgEstado"), 1);
        EXPECT_EQ(p.opcion("rgOrden"), 0);
    }
}

// Returns are brought to the invoices' base and filtered as they are, so sales less returns is
// right under every criterion: a return of 10.00 on an invoice in dollars at 58.00 counts 580.00
// when no currency is chosen.
TEST_P(ListadoFacturas, ReturnsFollowTheInvoicesBaseAndCriteria)
{
    // Adds 20 dollars at 58.00, or 1,160 pesos, sold to a customer outside group G1, with half of
    // it returned. The rate differs from the 50 of invoice 2, so a conversion that used one rate
    // for both returns would not reach the expected totals.
    factura("01", "FC", 5, "C2", "LUIS", "V1", "US", 58, 20, "A");
    devolucion(10, "FC", 5, "C2", 10, "A");
    using F = reportesventas::FiltroFacturas;
    // The expected amounts are compared as a sum, so their order within a case does not matter.
    // Return 7 counts 5 × 50 = 250, return 10 counts 10 × 58 = 580 and return 9 is already in
    // pesos.
    struct Caso {
        const char* que;
        std::function<void(F&)> criterio;
        QStringList devoluciones;
        QList<double> netos;
    } casos[] = {
        {"no currency: at the invoice's rate", [](F&) {}, {"10", "7", "9"}, {580, 250, 30}},
        {"dollars: as stored", [](F& f) { f.mon_codigo = "US"; }, {"10", "7"}, {10, 5}},
        {"spaces are no currency", [](F& f) { f.mon_codigo = "   "; }, {"10", "7", "9"},
         {580, 250, 30}},
        {"customer group", [](F& f) { f.cgr_codigo = "G1"; }, {"7"}, {250}},
        {"buyer's name of the invoice", [](F& f) { f.clt_nombres = "LUIS"; }, {"10"}, {580}},
        {"buyer's name of a cash invoice", [](F& f) { f.clt_nombres = "MARIA DE PASO"; }, {"9"},
         {30}},
        {"a code wins over the name",
         [](F& f) {
             // Return 7 belongs to C1 and return 10 to LUIS. Getting return 7 alone shows that the
             // name is dropped once a code is given, the same precedence that the invoice listing
             // follows.
             f.clt_codigo = "C1";
             f.clt_nombres = "LUIS";
         },
         {"7"}, {250}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.que);
        F f;
        k.criterio(f);
        const report::Data filas = reportesventas::DevolucionesDeFacturas(c(), f);
        // The invoice type's order: FC before FT within the return type.
        QStringList n = numeros(filas, "dev_codigo");
        QList<double> netos;
        for (int i = 0; i < filas.rowCount(); ++i) netos << filas.value(i, "dev_neto").toDouble();
        // The case is read through a const reference, so a copy is needed to sort it. Both lists
        // are then sorted as text, where "10" stands before "7", and the comparison is about which
        // returns came back and not about their order.
        QStringList esperadas = k.devoluciones;
        std::sort(n.begin(), n.end());
        std::sort(esperadas.begin(), esperadas.end());
        EXPECT_EQ(n, esperadas);
        double total = 0, esperado = 0;
        for (double x : netos) total += x;
        for (double x : k.netos) esperado += x;
        EXPECT_DOUBLE_EQ(total, esperado);
        // The gross must be converted along with the net, since the report adds up both. The
        // filter is trimmed before testing for a currency because one case passes three spaces,
        // which have to count as no currency and give 580.
        for (int i = 0; i < filas.rowCount(); ++i) {
            if (filas.value(i, "dev_codigo").toString() == "10") {
                EXPECT_DOUBLE_EQ(filas.value(i, "dev_bruto").toDouble(), f.mon_codigo.trimmed().isEmpty() ? 580 : 10);
            }
        }
    }

    // On the printed list: 500 + 100 + 1,160 sold, 250 + 30 + 580 returned.
    TFRepFacturas p;
    p.editfac_fechad->clear();
    p.editfac_fechah->clear();
    QStringList impreso;
    p.presentar = [&impreso](report::Report& r) { impreso = textosPdf(r); };
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    for (const char* x : {"Total Ventas", "1,760.00", "Total Devoluciones", "860.00",
                          "Total General Ventas Menos Devoluciones", "900.00"})
        EXPECT_TRUE(impreso.contains(x)) << x;
    // Only customer group G1: the dollar invoice of 500.00 less its return of 250.00.
    p.editcgr_codigo->setText("G1");
    // Group G1 leaves invoice 2 with its 500.00 and return 7 with its 250.00, so the net is 250.00
    // as well. The figures that must be gone are those of customers outside the group; as whole
    // texts are compared, "30.00" cannot be matched by part of another amount.
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_TRUE(impreso.contains("250.00"));
    EXPECT_FALSE(impreso.contains("860.00"));
    EXPECT_FALSE(impreso.contains("900.00"));
    EXPECT_FALSE(impreso.contains("30.00"));
}

// A user sees the rows of his locations only, in every listing, whatever location is typed.
// The invoice list with and without its returns, by date, of the pending, the acknowledgement
// list, the invoices by customer and by payment condition, and the pro-forma review in both
// orders print what they printed when their rows were read whole with each buyer's name looked
// up row by row: the texts of each page, hashed, pinned from that reading.
TEST_P(ListadoFacturas, InvoiceListingsPrintAsBefore)
{
    // The amounts are uneven but still add up, as in 101.01 − 0.91 + 18.02 = 118.12, so rounding
    // and column totals leave a trace in the hash. The four-decimal rate set next turns 10.10
    // dollars into 593.19825 pesos, which has to be rounded for printing.
    ejecutar("update facturas set fac_bruto = 101.01, fac_descuento = 0.91, fac_impuesto = 18.02,"
             " fac_neto = 118.12 where fac_codigo = 1");
    ejecutar("update facturas set mon_tasa = 58.7325, fac_bruto = 10.1, fac_neto = 10.1 where fac_codigo = 2");
    ejecutar("update facturas set fac_bruto = 333.33, fac_impuesto = 60, fac_neto = 393.33 where fac_codigo = 4");
    ejecutar("update devoluciones_ventas set dev_bruto = 3.33, dev_impuesto = 0.6, dev_neto = 3.93 where dev_codigo = 7");
    ejecutar("update prefacturas set prf_bruto = 33.33, prf_impuesto = 6, prf_neto = 39.33 where prf_codigo = 2");
    // The fixture dates the pro-formas today. The printed date is part of the hashed text, so it
    // has to be fixed before a hash can be pinned.
    ejecutar("update prefacturas set prf_fecha = :f", {{"f", QDate(2026, 3, 9)}});
    using F = reportesventas::FiltroFacturas;
    EncabezadoReporte e;
    e.compania = "EMPRESA DE PRUEBA";
    e.titulo = "Relacion de Facturas";
    // The builders take different arguments, so each case wraps its own query and report in a
    // function that hands back a finished report. The loop below can then treat them alike.
    struct Caso {
        const char* que;
        std::function<std::unique_ptr<report::Report>()> reporte;
        const char* esperada;
    } casos[] = {
        {"with returns",
         [&] { return ReporteFacturas(reportesventas::Facturas(c(), F{}, 0, false),
                                      reportesventas::DevolucionesDeFacturas(c(), F{}), e, true); },
         "69490e3997be854f"},
        {"by date, without returns",
         [&] {
             F f;
             f.porFecha = true;
             return ReporteFacturas(reportesventas::Facturas(c(), f, 0, false), {}, e, false);
         },
         "f66feca37e050cf2"},
        {"the pending, in dollars",
         [&] {
             // One filter serves both queries. If the returns were read without the currency,
             // dollars sold would be set against pesos returned.
             F f;
             f.mon_codigo = "US";
             return ReporteFacturas(reportesventas::Facturas(c(), f, 1, false), reportesventas::DevolucionesDeFacturas(c(), f),
                                    e, true);
         },
         "163ca25e74e6a4b3"},
        {"acknowledgement",
         [&] { return ReporteAcuseRecibo(reportesventas::Facturas(c(), F{}, 0, true), e, "CAJERO1"); },
         "4a2cfa1fb1dd7ef7"},
        {"by customer",
         [&] {
             F f;
             f.porCliente = true;
             return ReporteVentasClientes(reportesventas::Facturas(c(), f, 0, false), e);
         },
         "20f03097f013e7bf"},
        {"by payment condition",
         [&] {
             // The deduction is passed as four figures: gross, discount, tax and net of the
             // returns. They are the values that return 7 was given above, written out by hand, so
             // this case tests the report's layout and not the query that adds up returns.
             F f;
             f.porCondicion = true;
             return ReporteFacturasCondicionesPago(reportesventas::Facturas(c(), f, 0, false), {3.33, 0, 0.6, 3.93}, e);
         },
         "c142354a7c1b72cc"},
        {"pro-formas",
         [&] { return ReportePreFacturas(reportesventas::PreFacturas(c(), {}, 3, false), e, false); },
         "8d4ff2e10ee696af"},
        {"pro-formas by seller",
         [&] { return ReportePreFacturas(reportesventas::PreFacturas(c(), {}, 3, true), e, true); },
         "96337986e4f3c8da"},
    };
    for (const Caso& k : casos) {
        auto r = k.reporte();
        const auto [h, t] = prueba::huellaPdf(*r);
        EXPECT_EQ(h, k.esperada) << k.que << ": " << t.toStdString();
    }
}

TEST_P(ListadoFacturas, ListingsKeepToTheUsersLocations)
{
    // Location 03 gets a row in each table that the five listings read. Some rows are written out
    // in full because the devolucion and prefactura helpers work on location 01 alone.
    prueba::localidad(c(), "03");
    factura("03", "FC", 21, "C1", "ANA", "V1", gs_mon_codigo, 1, 70, "A");
    insertarFila(c(), "devoluciones_ventas",
                 {{"cia_codigo", "01"}, {"loc_codigo", "03"}, {"tdo_codigo", "DV"},
                  {"dev_codigo", 22}, {"dev_fecha", QDate(2026, 3, 10)}, {"clt_codigo", "C1"},
                  {"ven_codigo", "V1"}, {"tdo_codigo_referencia", "FC"},
                  {"fac_codigo_referencia", 21}, {"dev_bruto", 7.0}, {"dev_neto", 7.0},
                  {"dev_estado", "A"}});
    insertarFila(c(), "prefacturas",
                 {{"cia_codigo", "01"}, {"loc_codigo", "03"}, {"tdo_codigo", "PC"},
                  {"prf_codigo", 23}, {"prf_fecha", QDate::currentDate()}, {"clt_codigo", "C1"},
                  {"ven_codigo", "V1"}, {"prf_bruto", 9.0}, {"prf_neto", 9.0},
                  {"prf_estado", "A"}});
    // The fixtures bring no quotations, so one is needed at 01 too. Without it the quotations
    // listing would be empty for a user of 01 and 02, and the check that he still sees something
    // would fail.
    for (const char* loc : {"01", "03"}) {
        insertarFila(c(), "cotizaciones",
                     {{"cia_codigo", "01"}, {"loc_codigo", loc}, {"tdo_codigo", "CT"},
                      {"cot_codigo", 24}, {"cot_fecha", QDate::currentDate()},
                      {"clt_codigo", "C1"}, {"ven_codigo", "V1"}, {"cot_estado", "P"}});
        insertarFila(c(), "cotizaciones_detalle",
                     {{"cia_codigo", "01"}, {"loc_codigo", loc}, {"tdo_codigo", "CT"},
                      {"cot_codigo", 24}, {"dco_item", 1}, {"art_codigo", "A1"},
                      {"dco_cantidad", 1.0}, {"dco_bruto", 5.0}, {"dco_neto", 5.0}});
    }
    // Reduces a listing to its distinct location codes, sorted. Codes are trimmed so that one
    // padded with spaces still equals the plain code in the expected list.
    auto locales = [](const QList<db::Row>& filas) {
        QStringList l;
        for (const db::Row& r : filas) l << r.str("loc_codigo").trimmed();
        l.removeDuplicates();
        l.sort();
        return l;
    };
    // A listing kept as report rows, with the same location column.
    auto comoFilas = [](const report::Data& d) {
        // The rebuilt rows share one column description through the pointer, so it is copied once
        // for the listing and not once per row.
        auto columnas = std::make_shared<const db::Columns>(d.columns());
        QList<db::Row> filas;
        for (int i = 0; i < d.rowCount(); ++i) filas << db::Row(columnas, d.row(i));
        return filas;
    };
    // Each listing with its location criterion left blank or naming 03.
    using Listado = std::function<QList<db::Row>(const QString&)>;
    // The listings name their location in two ways: invoices and returns take a list in locales,
    // quotations and pro-formas a single code in loc_codigo. Each lambda hides that behind one
    // text argument, so the same checks run on all five.
    const QList<std::pair<const char*, Listado>> listados = {
        {"invoices",
         [this, comoFilas](const QString& loc) {
             reportesventas::FiltroFacturas f;
             f.locales = loc;
             return comoFilas(reportesventas::Facturas(c(), f, 0, false));
         }},
        {"returns of the invoices",
         [this, comoFilas](const QString& loc) {
             reportesventas::FiltroFacturas f;
             f.locales = loc;
             return comoFilas(reportesventas::DevolucionesDeFacturas(c(), f));
         }},
        {"returns",
         [this, comoFilas](const QString& loc) {
             reportesventas::FiltroDocumentos f;
             f.locales = loc;
             return comoFilas(reportesventas::Devoluciones(c(), f, 0));
         }},
        {"quotations",
         [this, comoFilas](const QString& loc) {
             reportesventas::FiltroDocumentos f;
             f.loc_codigo = loc;
             return comoFilas(reportesventas::Cotizaciones(c(), f));
         }},
        {"pro-formas",
         [this, comoFilas](const QString& loc) {
             reportesventas::FiltroDocumentos f;
             f.loc_codigo = loc;
             return comoFilas(reportesventas::PreFacturas(c(), f, 3, false));
         }},
    };
    for (const auto& [que, listar] : listados) {
        SCOPED_TRACE(que);
        // Nobody logged in: every location of the company.
        gs_usr_codigo.clear();
        // The globals are reset at the start of each round because the previous round ends with
        // user U1 logged in and an empty list. The two states differ: an empty list with no user
        // means every location, while an empty list with a user means none.
        gs_lista_localidades.clear();
        EXPECT_TRUE(locales(listar({})).contains("03"));
        EXPECT_EQ(locales(listar("03")), QStringList{"03"});
        gs_usr_codigo = "U1";
        gs_lista_localidades = {"01", "02"};
        const QStringList vistos = locales(listar({}));
        // Checked before the absence of 03, since an empty listing would satisfy that check
        // without proving anything.
        EXPECT_FALSE(vistos.isEmpty());
        EXPECT_FALSE(vistos.contains("03"));
        // Naming a location must not widen what the user may see. The typed code and the user's
        // own list both have to hold, so 03 gives no rows although rows exist there.
        EXPECT_TRUE(listar("03").isEmpty());
        // A user without locations sees none.
        gs_lista_localidades.clear();
        EXPECT_TRUE(listar({}).isEmpty());
    }
}

}  // namespace

namespace {

// Lines of the invoices above: A1 (line L1) twice, A2 once, one line on the annulled invoice.
class VentasLineas : public ListadoFacturas {
  protected:
    // Adds the invoice lines that the product, commission and cost tests read. Their nets are 50,
    // 30, 10 and 40 on invoices that count, 130 in total, and 200 on the annulled one. Lines and
    // headers are seeded apart: FT 1 has 80 in lines under a header of 100, so a report's total
    // tells which of the two it reads.
    void SetUp() override
    {
        ListadoFacturas::SetUp();
        if (HasFatalFailure()) return;
        ejecutar("update articulos set lin_codigo = 'L2' where art_codigo = 'A2'");
        linea("01", "FT", 1, 1, "A1", "L1", 2, 50);
        linea("01", "FT", 1, 2, "A2", "L2", 1, 30);
        linea("01", "FC", 2, 1, "A1", "L1", 1, 10);
        linea("01", "FC", 3, 1, "A2", "L2", 4, 200);
        linea("02", "FT", 4, 1, "A1", "L1", 3, 40);
        // Clearing the user lifts the limit by location, so the tests below see invoice 4 of
        // location 02 as well.
        gs_usr_codigo.clear();
    }
    // The price is derived from the net, so 2 units for 50 are priced at 25. The quantity must not
    // be 0, because it is the divisor. There is no tax or discount, which makes gross, subtotal
    // and net equal until a test changes them.
    void linea(const char* loc, const char* tdo, qint64 n, int item, const char* art, const char* lin,
               double cantidad, double neto)
    {
        insertarFila(c(), "facturas_detalle",
                     {{"cia_codigo", "01"}, {"loc_codigo", loc}, {"tdo_codigo", tdo}, {"fac_codigo", n},
                      {"dfa_item", item}, {"tpi_codigo", "01"}, {"art_codigo", art}, {"lin_codigo", lin},
                      {"sbl_codigo", "S1"}, {"alm_codigo", "01"}, {"dfa_cantidad", cantidad},
                      {"dfa_precio", neto / cantidad}, {"dfa_precio_itbis", neto / cantidad},
                      {"dfa_bruto", neto}, {"dfa_descuento", 0.0}, {"dfa_subtotal", neto},
                      {"dfa_impuesto", 0.0}, {"dfa_neto", neto}, {"dfa_costo_unitario", 5.0}});
    }
    // Gives "number:article" for each row in the order returned, so one comparison covers which
    // lines were chosen and how they were sorted.
    static QStringList claves(const QList<db::Row>& filas)
    {
        QStringList k;
        for (const db::Row& r : filas) k << r.str("fac_codigo") + ":" + r.str("art_codigo");
        return k;
    }
    static QStringList claves(const report::Data& filas)
    {
        QStringList k;
        for (int i = 0; i < filas.rowCount(); ++i)
            k << filas.value(i, "fac_codigo").toString() + ":" + filas.value(i, "art_codigo").toString();
        return k;
    }
};
QUIMBO_EN_MOTORES(VentasLineas);

// A ticket put on hold and never paid is no sale: no product, customer, commission or summary
// counts it. Sales by product take the returns off, each returned line listed under its own
// return with its quantity and amount negated.
TEST_P(VentasLineas, HeldTicketsAreNoSaleAndReturnsComeOffTheProducts)
{
    // State H marks the ticket on hold. Its 7 units and 70.35 match nothing else in the fixture,
    // so they would stand out in a sum: A1 would come to 12.5 units instead of 5.5.
    factura("01", "FT", 5, "CONT", "EN ESPERA", "V1", gs_mon_codigo, 1, 70.35, "H");
    linea("01", "FT", 5, 1, "A1", "L1", 7, 70.35);
    // Return 7 (of FC 2) gives back 0.5 of A1.
    insertarFila(c(), "devoluciones_ventas_detalle",
                 {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "DV"}, {"dev_codigo", 7},
                  {"dde_item", 1}, {"tpi_codigo", "01"}, {"art_codigo", "A1"}, {"alm_codigo", "01"},
                  {"dde_cantidad", 0.5}, {"dde_precio", 10.0}, {"dde_bruto", 5.0},
                  {"dde_descuento", 0.0}, {"dde_subtotal", 5.0}, {"dde_impuesto", 0.0},
                  {"dde_neto", 5.0}, {"dde_estado", "A"}});
    using F = reportesventas::FiltroVentasProductos;
    using A = reportesventas::AgrupacionProductos;
    const report::Data filas = reportesventas::VentasProductos(c(), F{}, A::Articulo);
    // Return 7 comes first because its type DV sorts before FC and FT within article A1. Its own
    // number sits in the invoice number column, so a key read here may belong to a return;
    // tdo_codigo tells the two apart.
    EXPECT_EQ(claves(filas), QStringList({"7:A1", "2:A1", "1:A1", "4:A1", "1:A2"}));
    double cantidad = 0, neto = 0;
    for (int i = 0; i < filas.rowCount(); ++i)
        if (filas.value(i, "art_codigo").toString() == "A1") {
            // Article A1 sold 2 + 1 + 3 units and took back 0.5, which leaves 5.5; its money is 50
            // + 10 + 40 − 5 = 95. The plain sum works because the query already gives returned
            // lines negative values.
            cantidad += filas.value(i, "dfa_cantidad").toDouble();
            neto += filas.value(i, "dfa_neto").toDouble();
        }
    EXPECT_DOUBLE_EQ(cantidad, 5.5);
    EXPECT_NEAR(neto, 95, 0.001);
    EXPECT_EQ(filas.value(0, "tdo_codigo").toString(), "DV");
    // The invoice type and number criteria select the returns of those invoices.
    F f;
    f.tdo_codigo = "FC";
    EXPECT_EQ(claves(reportesventas::VentasProductos(c(), f, A::Articulo)),
              QStringList({"7:A1", "2:A1"}));

    QStringList clientes;
    const report::Data compradas = reportesventas::VentasClientesProductos(c(), {}, 0);
    for (int i = 0; i < compradas.rowCount(); ++i) clientes << compradas.value(i, "fac_codigo").toString();
    EXPECT_FALSE(clientes.contains("5"));
    QStringList comisiones;
    const report::Data porVendedor = reportesventas::ComisionVendedores(c(), {});
    for (int i = 0; i < porVendedor.rowCount(); ++i) comisiones << porVendedor.value(i, "fac_codigo").toString();
    // Shows that the report has rows before checking that invoice 5 is not one of them, as an
    // empty report would pass the second check by itself.
    EXPECT_FALSE(comisiones.isEmpty());
    EXPECT_FALSE(comisiones.contains("5"));
    QStringList facturas;
    const report::Data vendidas = reportesventas::Facturas(c(), {}, 0, false);
    for (int i = 0; i < vendidas.rowCount(); ++i) facturas << vendidas.value(i, "fac_codigo").toString();
    EXPECT_FALSE(facturas.contains("5"));
}

// Walks through the criteria first and the printed layouts after them. The annulled invoice's line
// is of article A2, so "3:A2" would appear in several cases if its state were not checked.
TEST_P(VentasLineas, SalesByProductFollowTheCriteriaAndGroupings)
{
    using F = reportesventas::FiltroVentasProductos;
    using A = reportesventas::AgrupacionProductos;
    struct Caso {
        const char* que;
        std::function<void(F&)> criterio;
        A agrupacion;
        QStringList esperadas;
    } casos[] = {
        {"never the annulled, by article", [](F&) {}, A::Articulo, {"2:A1", "1:A1", "4:A1", "1:A2"}},
        {"one article", [](F& f) { f.art_codigo = "A2"; }, A::Articulo, {"1:A2"}},
        {"the other article alone", [](F& f) { f.otro_art_codigo = "A2"; }, A::Articulo, {"1:A2"}},
        {"either article",
         [](F& f) {
             // Two article codes widen the selection: a line qualifies if it has one or the other.
             // The codes are given in reverse, yet A1 still comes first, so the order comes from
             // the grouping and not from the criteria.
             f.art_codigo = "A2";
             f.otro_art_codigo = "A1";
         },
         A::Articulo, {"2:A1", "1:A1", "4:A1", "1:A2"}},
        {"one location", [](F& f) { f.loc_codigo = "02"; }, A::Articulo, {"4:A1"}},
        {"by location inside the article", [](F&) {}, A::Localidad, {"2:A1", "1:A1", "4:A1", "1:A2"}},
        {"product line", [](F& f) { f.lin_codigo = "L2"; }, A::LineaSubLinea, {"1:A2"}},
        {"customer", [](F& f) { f.clt_codigo = "C1"; }, A::Articulo, {"2:A1"}},
    };
    for (const Caso& k : casos) {
        F f;
        k.criterio(f);
        EXPECT_EQ(claves(reportesventas::VentasProductos(c(), f, k.agrupacion)), k.esperadas) << k.que;
    }
    const report::Data filas = reportesventas::VentasProductos(c(), F{}, A::Articulo);
    EXPECT_EQ(filas.value(0, "nombre_cliente").toString(), "ANA PEREZ");      // credit: the master's names
    EXPECT_EQ(filas.value(1, "nombre_cliente").toString(), "MARIA DE PASO");  // cash: the walk-in buyer

    // The layouts: detail and summary by article, the line layout with no invoice lines.
    struct Impresion {
        // hay lists texts that the layout must print and noHay texts that it must not. Article A1
        // gives 6.00 units and 100.00, split into 60.00 at location 01 and 40.00 at 02, and A2
        // gives 30.00. The summary drops the buyers and the price column because it no longer
        // prints single lines.
        A agrupacion;
        bool resumido;
        QStringList hay, noHay;
    } impresiones[] = {
        {A::Articulo, false, {"CLAVO", "MARIA DE PASO", "ANA PEREZ", "100.00", "130.00", "Total General"}, {}},
        {A::Articulo, true, {"CLAVO", "MARTILLO", "6.00", "100.00", "130.00"}, {"MARIA DE PASO", "Precio"}},
        {A::LineaSubLinea, false, {"LINEA", "L1", "L2", "100.00", "30.00", "TOTAL GENERAL", "130.00", "Localidad: Todas"},
         {"MARIA DE PASO"}},
        {A::Localidad, false, {"CLAVO", "60.00", "40.00", "Total General", "130.00"}, {"ANA PEREZ"}},
    };
    for (const Impresion& k : impresiones) {
        EncabezadoReporte e;
        e.titulo = "Reporte de Ventas por Producto";
        // The same grouping goes to the query and to the report. The query sorts by it and the
        // report breaks on it, so passing two different values would split groups and their
        // subtotals.
        auto r = ReporteVentasProductos(reportesventas::VentasProductos(c(), F{}, k.agrupacion), e, k.agrupacion,
                                        k.resumido, {"Localidad: Todas"});
        const QStringList t = textosPdf(*r);
        for (const QString& x : k.hay) EXPECT_TRUE(t.contains(x)) << x.toStdString() << " in " << t.join('|').toStdString();
        for (const QString& x : k.noHay) EXPECT_FALSE(t.contains(x)) << x.toStdString();
    }
}

// The sales by product in every layout, and the lines each customer bought, print what they
// printed when their rows were read whole with every column of the lines: the texts of each
// page, hashed, pinned from that reading.
TEST_P(VentasLineas, LineListingsPrintAsBefore)
{
    // Half a unit at 10.10 gives 5.05, so the layouts also have a fractional quantity and a
    // negative line to print.
    insertarFila(c(), "devoluciones_ventas_detalle",
                 {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "DV"}, {"dev_codigo", 7},
                  {"dde_item", 1}, {"tpi_codigo", "01"}, {"art_codigo", "A1"}, {"alm_codigo", "01"},
                  {"dde_cantidad", 0.5}, {"dde_precio", 10.1}, {"dde_bruto", 5.05},
                  {"dde_descuento", 0.0}, {"dde_subtotal", 5.05}, {"dde_impuesto", 0.0},
                  {"dde_neto", 5.05}, {"dde_estado", "A"}});
    // One customer in a zone, so that the zone layout breaks.
    ejecutar("update clientes set pro_codigo = 'P1', sec_codigo = 'S1' where clt_codigo = 'C1'");
    ejecutar("update facturas set pro_codigo = 'P1', sec_codigo = 'S1' where clt_codigo = 'C1'");
    // Gives article A2 a tax rate while A1 keeps none, so that the tax category report at the end
    // of this test has lines in more than one column.
    ejecutar("update facturas_detalle set dfa_porciento_itbis = 18 where art_codigo = 'A2'");
    using F = reportesventas::FiltroVentasProductos;
    using A = reportesventas::AgrupacionProductos;
    struct Caso {
        A agrupacion;
        bool resumido;
        const char* esperada;
    } casos[] = {
        {A::Articulo, false, "924b77ce6cabe2f3"},
        {A::Articulo, true, "f472c7bd5ef72f98"},
        {A::Vendedor, false, "1578d6907ac4ca77"},
        {A::Vendedor, true, "d3758eb87cfe67cf"},
        {A::LineaSubLinea, false, "a4c7f604d77fec42"},
        // Lines without a zone come first on SQLite and last on PostgreSQL, as they always did.
        {A::Sector, false, c().dialect().isPostgres() ? "010ed4af2f546136" : "e56876c10950ec11"},
        {A::Localidad, false, "330793de635c6900"},
    };
    for (const Caso& k : casos) {
        EncabezadoReporte e;
        e.compania = "EMPRESA DE PRUEBA";
        e.titulo = "Reporte de Ventas por Producto";
        auto r = ReporteVentasProductos(reportesventas::VentasProductos(c(), F{}, k.agrupacion), e,
                                        k.agrupacion, k.resumido, {"Localidad: Todas"});
        const auto [h, t] = prueba::huellaPdf(*r);
        EXPECT_EQ(h, k.esperada) << int(k.agrupacion) << " " << k.resumido << ": " << t.toStdString();
    }

    // The listing by customer needs a period, and a single day, the invoices' own date, is enough
    // for it.
    reportesventas::FiltroClientesProductos f;
    f.fechaDesde = f.fechaHasta = QDate(2026, 3, 9);
    EncabezadoReporte e;
    e.compania = "EMPRESA DE PRUEBA";
    e.titulo = "Relacion de Facturas por Clientes";
    auto r = ReporteVentasClientesProductos(reportesventas::VentasClientesProductos(c(), f, 0), e);
    const auto [h, t] = prueba::huellaPdf(*r);
    EXPECT_EQ(h, "92a12aee9d66e6c0") << "por clientes: " << t.toStdString();

    // The heading object is reused with the customer listing's title still in it, and the hash was
    // taken that way. Giving this report its own title could change the printed text and so the
    // expected value.
    auto categorias = ReporteVentaCategoriaImpuesto(reportesventas::VentasCategoriaImpuesto(c(), {}), e);
    const auto [hc, tc] = prueba::huellaPdf(*categorias);
    EXPECT_EQ(hc, "bdac602886384879") << "por categoria: " << tc.toStdString();
}

TEST_P(VentasLineas, SalesByCustomerScreenBothVariants)
{
    TFRepVentasClientes p;
    QStringList impreso;
    p.presentar = [&impreso](report::Report& r) { impreso = textosPdf(r); };
    // With the location blank both locations are read, so the total is 100 + 500 + 40 = 640.00,
    // the dollar invoice counted at its rate of 50.
    p.editloc_codigo->clear();
    p.editfac_fechad->setText("09/03/2026");
    p.editfac_fechah->setText("09/03/2026");
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    for (const char* x : {"Relacion de Facturas por Clientes", "ANA PEREZ", "MARIA DE PASO",
                          "SubTotal por Cliente:", "Total Ventas", "640.00"})
        EXPECT_TRUE(impreso.contains(x)) << x;
    p.editmon_codigo->setText("US");
    p.editmon_codigoExit();
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_TRUE(impreso.contains("En US$"));
    EXPECT_FALSE(impreso.contains("MARIA DE PASO"));

    // The articles each customer bought: the name contained, not exact.
    p.editmon_codigo->clear();
    // The check box switches this screen from invoices to the articles bought. "AN" is found
    // inside ANA and in neither of the cash buyers' names, so CLAVO from invoice 2 stays and
    // MARTILLO, bought by MARIA DE PASO, drops out.
    p.cbproductos->setChecked(true);
    p.editcliente->setText("AN");
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    for (const char* x : {"CLAVO", "Fin del reporte *******", "Desde el: 09/03/2026  Hasta el: 09/03/2026"})
        EXPECT_TRUE(impreso.contains(x)) << x;
    EXPECT_FALSE(impreso.contains("MARTILLO"));
    p.editcliente->clear();
    p.editart_descripcion->setText("MART");
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_TRUE(impreso.contains("MARTILLO"));
    EXPECT_FALSE(impreso.contains("CLAVO"));
    // In the variant by articles the period is required, so a blank start date refuses the print.
    p.editfac_fechad->clear();
    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));
}

TEST_P(VentasLineas, SalesByProductScreenPrintsAndRefusesAnEmptyResult)
{
    TFRepVentasProductos p;
    QStringList impreso;
    p.presentar = [&impreso](report::Report& r) { impreso = textosPdf(r); };
    p.editloc_codigo->clear();
    p.editfac_fechad->setText("09/03/2026");
    p.editfac_fechah->setText("09/03/2026");
    // Option 3 groups by seller, which is why the texts looked for include a seller's heading,
    // name and total line.
    p.setOpcion("rgAgrupado", 3);
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    for (const char* x : {"Reporte de Ventas por Producto", "VENDEDOR:", "TOTAL VENDEDOR:", "PEDRO", "CLAVO"})
        EXPECT_TRUE(impreso.contains(x)) << x;
    p.editart_codigo->setText("ZZ");
    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_EQ((*mensajes)->last(), reportesventas::kSinRegistros);
}

// The workbook: the 29 headings in order, the invoice lines and the lines of returns of
// invoices of the type asked for, with positive amounts and 0 initial and instalments; a blank
// company means the user's companies.
TEST_P(VentasLineas, BillingMovementsWorkbook)
{
    // Return 9 (of cash invoice FT 1, posted) has one line; return 8 is annulled.
    for (const auto& [dev, neto] : {std::pair{9, 30.0}, std::pair{8, 70.0}})
        insertarFila(c(), "devoluciones_ventas_detalle",
                     {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "DV"}, {"dev_codigo", dev},
                      {"dde_item", 1}, {"tpi_codigo", "01"}, {"art_codigo", "A2"}, {"alm_codigo", "01"},
                      {"dde_cantidad", 1.0}, {"dde_precio", neto}, {"dde_bruto", neto},
                      {"dde_descuento", 0.0}, {"dde_subtotal", neto}, {"dde_impuesto", 0.0},
                      {"dde_neto", neto}, {"dde_costo_unitario", 5.0}});
    // Initial and advance are stored apart, 3 and 1, and the workbook is expected to show their
    // sum, 4, in one cell. FT 1 has no row of this kind.
    insertarFila(c(), "facturas_desglose",
                 {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FC"}, {"fac_codigo", 2},
                  {"fac_cuotas", 12}, {"fac_inicial", 3.0}, {"fac_anticipo", 1.0}});

    reportesventas::FiltroMovimientos f;
    QList<db::Row> filas = reportesventas::MovimientosFacturacion(c(), f);
    QStringList k;
    // The key puts together the row's kind, 0 for an invoice line and 1 for a returned line, its
    // type and its number. FT 1 appears twice because it has two lines, while annulled invoice 3
    // and annulled return 8 do not appear.
    for (const db::Row& r : filas) k << r.str("tipo") + ":" + r.str("tdo_codigo") + r.str("fac_codigo");
    // By location name (02's sorts first); on 01 the invoices of the 9th, then the return of the 10th.
    EXPECT_EQ(k, (QStringList{"0:FT4", "0:FC2", "0:FT1", "0:FT1", "1:DV9"}));
    f.tdo_codigo = "FC";  // the return of an FT invoice goes with its invoice's type
    EXPECT_EQ(reportesventas::MovimientosFacturacion(c(), f).size(), 1);

    // The user's companies: none of another company's lines.
    gs_filtro_companias = {"99"};
    EXPECT_TRUE(reportesventas::MovimientosFacturacion(c(), {}).isEmpty());
    // The company limit is a global and has to be lifted here, or the screen run that follows
    // would find no rows either.
    gs_filtro_companias.clear();

    QUrl abierto;
    // Writing the workbook ends by opening it. The opener is replaced by one that just notes the
    // address, so no other program starts during the test, and the previous opener is kept so that
    // it can be put back.
    const AbridorArchivos previo = EstablecerAbridorArchivos([&abierto](const QUrl& u) {
        abierto = u;
        return true;
    });
    Tfrepmovimientosfacturacion p;
    p.editfac_fechad->setText("01/03/2026");
    p.editfac_fechah->setText("31/03/2026");
    p.mmoLocalidad->setPlainText("01");
    // The outcome is stored and not asserted at once. ASSERT_TRUE leaves the test when it fails,
    // and the opener has to be restored before that can happen.
    const bool hecho = ui::guarded([&] { p.btnImprimirClick(); });
    EstablecerAbridorArchivos(previo);
    ASSERT_TRUE(hecho);
    EXPECT_TRUE(p.archivo().endsWith("documentos/movimientosfacturacion.xlsx")) << p.archivo().toStdString();
    EXPECT_EQ(abierto.toLocalFile(), p.archivo());
    const office::SheetData hoja = office::readFirstSheet(p.archivo());
    // One row of headings and four of data: the line of FC 2, two lines of FT 1 and the returned
    // line of DV 9. Invoice 4 is out because the screen is limited to location 01.
    ASSERT_EQ(hoja.rowCount(), 5);
    QStringList titulos;
    for (int col = 0; col < hoja.columnCount(); ++col) titulos << hoja.text(0, col);
    QStringList esperados;
    // The headings are compared with the list that defines the columns, so a column moved in the
    // workbook alone is noticed. The count of 29 that follows also catches one added to or dropped
    // from both sides at once.
    for (const auto& par : reportesventas::ColumnasMovimientos()) esperados << par.first;
    EXPECT_EQ(titulos, esperados);
    EXPECT_EQ(titulos.size(), 29);
    EXPECT_EQ(titulos[10], QString::fromUtf8("AÑO"));
    // The credit invoice: initial plus advance, its instalments.
    EXPECT_EQ(hoja.text(1, 6), "FC");
    EXPECT_DOUBLE_EQ(hoja.cell(1, 27).toDouble(), 4.0);
    EXPECT_DOUBLE_EQ(hoja.cell(1, 28).toDouble(), 12.0);
    // The cells are read by position, so a column inserted further left shifts these checks. Row 1
    // is the credit invoice, which is why it carries the financing figures.
    EXPECT_EQ(hoja.text(1, 26), "CREDITO");
    // The return: its own type and number, positive amounts, nothing financed.
    EXPECT_EQ(hoja.text(4, 6), "DV");
    EXPECT_EQ(hoja.text(4, 7), "9");
    EXPECT_EQ(hoja.text(4, 8), "10");
    EXPECT_DOUBLE_EQ(hoja.cell(4, 25).toDouble(), 30.0);
    EXPECT_DOUBLE_EQ(hoja.cell(4, 27).toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(hoja.cell(4, 28).toDouble(), 0.0);

    p.editcia_codigo->setText("99");
    p.mmoLocalidad->clear();
    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_EQ((*mensajes)->last(), reportesventas::kSinRegistros);
}

// Payments: cash invoice FT 1 paid in cash and by card by cashier U1, FT 4 in cash by U2, the
// credit invoice FC 2 in dollars.
class FormasPagoFacturas : public VentasLineas {
  protected:
    // Payment forms EF and TJ are deleted and inserted again so that their names and surcharge
    // settings are the ones the tests expect. The payments of FT 1 add up to its 100, while FC 2
    // is paid with 10 dollars at 50, which makes 500 pesos.
    void SetUp() override
    {
        VentasLineas::SetUp();
        if (HasFatalFailure()) return;
        ejecutar("delete from formas_pago where fpa_codigo in ('EF', 'TJ')");
        for (const auto& [fpa, nombre, cargo] : {std::tuple{"EF", "EFECTIVO", "N"}, std::tuple{"TJ", "TARJETA", "S"}})
            prueba::formaPago(c(), {{"cia_codigo", "01"}, {"fpa_codigo", fpa}, {"fpa_descripcion", nombre},
                                              {"fpa_aplicar_cargo", cargo}, {"fpa_afecta_cxc", "N"}});
        for (const auto& [u, nombre] : {std::pair{"U1", "CAJERA UNO"}, std::pair{"U2", "CAJERO DOS"}})
            insertarFila(c(), "usuarios", {{"usr_codigo", u}, {"cia_codigo", "01"}, {"usr_nombre", nombre}});
        pago("01", "FT", 1, 1, "EF", gs_mon_codigo, 1, 60, "U1");
        pago("01", "FT", 1, 2, "TJ", gs_mon_codigo, 1, 40, "U1");
        pago("02", "FT", 4, 1, "EF", gs_mon_codigo, 1, 40, "U2");
        pago("01", "FC", 2, 1, "EF", "US", 50, 10, "U1");
    }
    // Several payments of one invoice are told apart by item, so it must differ within the
    // invoice. The amount is in the payment's own currency, and the rate beside it gives the
    // pesos.
    void pago(const char* loc, const char* tdo, qint64 n, int item, const char* fpa, const QString& mon, double tasa,
              double monto, const char* usr)
    {
        insertarFila(c(), "facturas_formas_pago",
                     {{"cia_codigo", "01"}, {"loc_codigo", loc}, {"tdo_codigo", tdo}, {"fac_codigo", n},
                      {"fpa_item", item}, {"fpa_codigo", fpa}, {"fpa_monto", monto}, {"mon_codigo", mon},
                      {"mon_tasa", tasa}, {"usr_codigo", usr}});
    }
};
QUIMBO_EN_MOTORES(FormasPagoFacturas);

TEST_P(FormasPagoFacturas, ListTextFileAndCashierSummary)
{
    reportesventas::FiltroFormasPago f;
    QList<db::Row> filas = reportesventas::FacturasFormasPago(c(), f);
    QStringList k;
    for (const db::Row& r : filas) k << r.str("tdo_codigo") + r.str("fac_codigo") + ":" + r.str("fpa_codigo");
    // The rows come by type, number and payment item. Invoice FT 1 appears twice, once for each
    // way in which it was paid.
    EXPECT_EQ(k, (QStringList{"FC2:EF", "FT1:EF", "FT1:TJ", "FT4:EF"}));
    EXPECT_DOUBLE_EQ(filas[0].dbl("ffp_monto"), 500.0);
    // The only annulled invoice is FC 3 and it has no payments, so the rejected selection is
    // empty.
    f.rechazadas = true;
    EXPECT_TRUE(reportesventas::FacturasFormasPago(c(), f).isEmpty());

    // The text file: titles once, the second payment of an invoice without its number.
    f = {};
    f.fpa_codigo.clear();
    const QStringList texto = reportesventas::TextoFormasPago(reportesventas::FacturasFormasPago(c(), f));
    // Six lines: the titles, four payments and the total. Index 2 is therefore the cash payment of
    // FT 1 and index 3 its card payment, whose number column is left blank because it belongs to
    // the same invoice.
    ASSERT_EQ(texto.size(), 6);
    EXPECT_TRUE(texto[0].startsWith("Numero"));
    EXPECT_EQ(texto.filter("Numero").size(), 1);
    EXPECT_TRUE(texto[2].startsWith("1 "));
    EXPECT_TRUE(texto[3].startsWith("          "));  // FT 1's card payment
    EXPECT_TRUE(texto[3].contains("TJ TARJETA"));
    // No total adds two currencies: the total is the conversion's, in pesos (60.00, 40.00 and
    // 40.00 in pesos, US$ 10.00 at 50: 640.00); the payments' own amounts are not added up.
    EXPECT_TRUE(texto[5].contains("640.00")) << texto[5].toStdString();
    EXPECT_FALSE(texto[5].contains("150.00")) << texto[5].toStdString();

    // The cashier summary: posted cash invoices only (FT 1 and FT 4; FC 2 is credit and pending).
    f = {};
    f.fechaDesde = f.fechaHasta = QDate(2026, 3, 9);
    const report::Data resumen = reportesventas::ResumenCajeros(c(), f);
    QStringList r;
    for (int i = 0; i < resumen.rowCount(); ++i)
        r << resumen.value(i, "usr_codigo").toString().trimmed() + ":" +
                 resumen.value(i, "fpa_descripcion").toString().trimmed() + ":" +
                 QString::number(resumen.value(i, "fpa_monto").toDouble());
    EXPECT_EQ(r, (QStringList{"U1:EFECTIVO:60", "U1:TARJETA:40", "U2:EFECTIVO:40"}));
    const report::Data detalle = reportesventas::DetalleCajero(c(), f, "U1");
    ASSERT_EQ(detalle.rowCount(), 2);
    // Cash and card are separate columns, and each payment fills its own. Adding both rows makes
    // the check independent of which payment comes first.
    auto suma = [&detalle](const char* columna) {
        return detalle.value(0, columna).toDouble() + detalle.value(1, columna).toDouble();
    };
    EXPECT_DOUBLE_EQ(suma("monto_efectivo"), 60.0);
    EXPECT_DOUBLE_EQ(suma("monto_tarjeta"), 40.0);

    TFRepFacturasFormasPago p;
    QStringList impreso;
    p.presentar = [&impreso](report::Report& rep) { impreso = textosPdf(rep); };
    p.editloc_codigo->clear();
    p.editfac_fechad->setText("09/03/2026");
    p.editfac_fechah->setText("09/03/2026");
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    for (const char* x : {"Relacion de Facturas", "Reporte de Facturas Activas", "ANA PEREZ", "TARJETA", "Total Ventas",
                          "640.00"})
        EXPECT_TRUE(impreso.contains(x)) << x;
    // No total adds dollars to pesos: not the cash form's 60.00 + 40.00 + US$ 10.00, nor the
    // whole 150.00.
    for (const char* x : {"110.00", "150.00"}) EXPECT_FALSE(impreso.contains(x)) << x;
    // Every column title prints whole ("Forma de Pago" over the code and its description).
    {
        // Lays out the report that was just printed once more, to get positions and fonts, which
        // the plain texts do not have. Each column title must fit inside its box; the 0.01 mm
        // allows for rounding in the measurement.
        const report::Document doc = p.ppReporte()->generate();
        int titulos = 0;
        for (const report::Primitive& t : doc.pages.first().items) {
            if (t.kind != report::Primitive::Kind::Text || !t.element.startsWith("lblColumna")) continue;
            ++titulos;
            EXPECT_LE(report::detail::textWidthMm(t.font, t.text), t.rect.width() + 0.01)
                << t.text.toStdString();
        }
        // Guards the loop above: if the elements were renamed, no title would match and the width
        // check would pass without having measured anything.
        EXPECT_GE(titulos, 7);
    }
    // "Monto en Caja" blank: the difference is what was taken, negative.
    p.setOpcion("rgFormato", 1);
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    for (const char* x : {"USUARIO:", "CAJERA UNO", "CAJERO DOS", "Resumen de Facturas", "Fecha Inicio: 09/03/2026",
                          "Monto Cobrado", "100.00", "-100.00", "DETALLE DE FACTURAS", "TARJETA", "EFECTIVO"})
        EXPECT_TRUE(impreso.contains(x)) << x;
    EXPECT_EQ(p.ppReporte()->generate().pageCount(), 2);  // a page per cashier
    // The difference is the cash counted less the money taken. Cashier U1 took 60 + 40 = 100, so
    // 90 counted gives −10.00, just as a blank field counted as 0 and gave −100.00.
    p.editMontoCaja->setText("90");
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_TRUE(impreso.contains("-10.00"));
    p.editfac_fechah->clear();
    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));

    // The text file through the screen.
    QUrl abierto;
    const AbridorArchivos previo = EstablecerAbridorArchivos([&abierto](const QUrl& u) {
        abierto = u;
        return true;
    });
    p.editfac_fechah->setText("09/03/2026");
    p.setOpcion("rgFormato", 0);
    // The check box sends the list to a text file in place of the printer. The missing end date
    // has to be filled in again first, since the check just above left the field empty.
    p.cbArchivo->setChecked(true);
    const bool hecho = ui::guarded([&] { p.btnImprimirClick(); });
    EstablecerAbridorArchivos(previo);
    ASSERT_TRUE(hecho);
    EXPECT_EQ(abierto.toLocalFile(), p.archivo());
    EXPECT_TRUE(QFile::exists(p.archivo()));
}

// Invoices by payment condition less the returns of the same criteria; with no returns the
// deduction is 0.00 and the general total equals the sales.
// The payment list prints, by number and by reference, active and rejected, what it printed when
// it copied the whole selection, grouped by payment form, its totals in pesos only: the texts
// hashed, pinned from that reading.
TEST_P(FormasPagoFacturas, PaymentListPrintsAsBefore)
{
    // Gives the invoices references that run against their numbers: 1 becomes 8, 2 becomes 7 and 4
    // becomes 5. With invoice 4 annulled, the active ones are FC 2 with reference 7 and FT 1 with
    // 8. Sorting by type and number or by reference puts FC 2 first either way, so the first two
    // expected hashes are equal.
    ejecutar("update facturas set fac_codigo_referencia = 9 - fac_codigo");
    ejecutar("update facturas set fac_estado = 'R' where fac_codigo = 4");
    TFRepFacturasFormasPago p;
    std::string huella;
    QString texto;
    p.presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
    p.editloc_codigo->clear();
    p.editfac_fechad->setText("09/03/2026");
    p.editfac_fechah->setText("09/03/2026");
    for (const auto& [orden, estado, esperada] :
         {std::tuple{0, 0, "0a5e6314b96be7ac"}, std::tuple{1, 0, "0a5e6314b96be7ac"},
          std::tuple{0, 1, "232d61ca95b2d2be"}}) {
        p.setOpcion("rgOrden", orden);
        p.setOpcion("rgEstado", estado);
        // Emptied before each print because consecutive cases can expect the same hash. If a print
        // never reached presentar, the value left by the previous round would pass unnoticed.
        huella.clear();
        ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
        EXPECT_EQ(huella, esperada) << orden << estado << ": " << texto.toStdString();
    }
    // Each payment form closes with its subtotal converted (10.00 US at 50 and 60.00 of cash:
    // 560.00; 40.00 by card), and the grand total is the sum of the subtotals (600.00); the
    // amounts as stored, of two currencies, are not added up.
    p.setOpcion("rgOrden", 0);
    p.setOpcion("rgEstado", 0);
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    // These are runs of neighbouring texts and not single values, so they also fix the order of
    // the columns and the place of each subtotal right after its payments.
    for (const char* x : {"|EF|EFECTIVO|10.00|US|50.00|500.00|01|FT|1|09/03/2026|CONTADO|EF|EFECTIVO|"
                          "60.00|RD$|1.00|60.00|Total Forma de Pago|EFECTIVO|560.00|",
                          "|TJ|TARJETA|40.00|RD$|1.00|40.00|Total Forma de Pago|TARJETA|40.00|"
                          "600.00|Total Ventas"})
        EXPECT_TRUE(texto.contains(x)) << x << "\n" << texto.toStdString();
}

// The cashier summary prints, cashier by cashier with each one's invoices under it, what it
// printed when both reads were copied whole: the texts hashed, pinned from that reading, with
// and without the cash counted and for one cashier.
TEST_P(FormasPagoFacturas, CashierSummaryPrintsAsBefore)
{
    // Adds a dollar payment by a second cashier to an invoice that U1 had already collected. It is
    // worth 2.25 × 58.5 = 131.625 pesos, which needs rounding, and it makes the same invoice
    // appear under two cashiers.
    pago("01", "FT", 1, 3, "EF", "US", 58.5, 2.25, "U2");
    TFRepFacturasFormasPago p;
    std::string huella;
    QString texto;
    p.presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
    p.editloc_codigo->clear();
    p.editfac_fechad->setText("09/03/2026");
    p.editfac_fechah->setText("09/03/2026");
    p.setOpcion("rgFormato", 1);
    // The three cases are no cash counted, 90 counted, and cashier U2 alone. Both fields are set
    // in each round, so a value from one case does not carry over to the next.
    for (const auto& [caja, cajero, esperada] :
         {std::tuple{"", "", "614a4e802672b242"}, std::tuple{"90", "", "f494c3d56916ae62"},
          std::tuple{"", "U2", "58fa0ae99075cea2"}}) {
        p.editMontoCaja->setText(caja);
        p.dblusuario->setCode(cajero);
        huella.clear();
        ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
        EXPECT_EQ(huella, esperada) << caja << cajero << ": " << texto.toStdString();
    }
}

TEST_P(FormasPagoFacturas, PaymentConditionsLessReturns)
{
    TFRepFacturasCondicionesPago p;
    QStringList impreso;
    p.presentar = [&impreso](report::Report& rep) { impreso = textosPdf(rep); };
    // Invoice 4 belongs to location 02, so with 01 chosen the sales are 600.00 and not 640.00.
    p.editloc_codigo->setText("01");
    p.editfac_fechad->clear();
    p.editfac_fechah->clear();
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    // Sales on 01: 100 + 500; returns 250 (7, at the dollar invoice's rate) + 30.
    for (const char* x : {"CO", "CONTADO", "Factura(s)", "Total Ventas", "600.00", "Total Devoluciones", "280.00",
                          "Total General", "320.00"})
        EXPECT_TRUE(impreso.contains(x)) << x;
    // With the returns gone the same screen is printed again. The deduction must become 0.00 and
    // let the total equal the sales, without the lack of returns being taken for a lack of
    // records.
    ejecutar("delete from devoluciones_ventas");
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_FALSE(impreso.contains("280.00"));
    EXPECT_EQ(impreso.count("600.00"), 6);  // gross and net of the condition, the sales and the general total
    p.editcpa_codigo->setText("XX");
    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));
}

// Financed sales by number of instalments: 12, 12 and 24 average 16; the annulled invoice and
// invoices without a breakdown never listed; a location confirmed in the grid narrows the list.
TEST_P(VentasLineas, FinancedSalesAverageTheInstalments)
{
    // All four invoices get a breakdown, the annulled FC 3 included. The average is (12 + 12 + 24)
    // / 3 = 16; counting the annulled one with its 6 would lower it to 13.5.
    for (const auto& [loc, tdo, n, cuotas] : {std::tuple{"01", "FT", 1, 12}, std::tuple{"01", "FC", 2, 12},
                                              std::tuple{"02", "FT", 4, 24}, std::tuple{"01", "FC", 3, 6}})
        insertarFila(c(), "facturas_desglose", {{"cia_codigo", "01"}, {"loc_codigo", loc}, {"tdo_codigo", tdo},
                                                {"fac_codigo", n}, {"fac_cuotas", cuotas}});
    // The last argument lists the locations. Empty means no restriction, and "02" leaves invoice 4
    // alone.
    EXPECT_EQ(reportesventas::VentasFinanciamiento(c(), {}, {}).rowCount(), 3);
    EXPECT_EQ(reportesventas::VentasFinanciamiento(c(), {}, {"02"}).rowCount(), 1);

    TFRepVentasFinanciamiento p;
    QStringList impreso;
    p.presentar = [&impreso](report::Report& r) { impreso = textosPdf(r); };
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    for (const char* x : {"Relacion de Financiamiento por Facturas", "Cuotas Promedio:", "16.00", "Total General:",
                          "150.00", "Cantidad de Cuotas:", "48"})
        EXPECT_TRUE(impreso.contains(x)) << x;
    // A code typed but never left counts for nothing; once left, only its location.
    p.sgLocalidades->setCells(0, 0, "02");
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_TRUE(impreso.contains("16.00"));
    // enterText types the code and leaves the cell, which is when it is confirmed. After that only
    // invoice 4 of location 02 remains, so the average is its own 24.00.
    ASSERT_TRUE(p.sgLocalidades->enterText(0, 0, "02"));
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_TRUE(impreso.contains("24.00")) << impreso.join('|').toStdString();
    ejecutar("delete from facturas_desglose");
    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_EQ((*mensajes)->last(), "No se encontraron registros.!");
}

// The financed sales list, over every location and over one, prints what it printed when its
// rows were read whole: the texts of each page, hashed, pinned from that reading.
TEST_P(VentasLineas, FinancedSalesPrintAsBefore)
{
    // Instalments of 7, 12 and 7 average 8.67, so the printed average has decimals to round. The
    // amounts set below are uneven for the same reason.
    for (const auto& [loc, tdo, n, cuotas] : {std::tuple{"01", "FT", 1, 7}, std::tuple{"01", "FC", 2, 12},
                                              std::tuple{"02", "FT", 4, 7}, std::tuple{"01", "FC", 3, 6}})
        insertarFila(c(), "facturas_desglose", {{"cia_codigo", "01"}, {"loc_codigo", loc}, {"tdo_codigo", tdo},
                                                {"fac_codigo", n}, {"fac_cuotas", cuotas}});
    ejecutar("update facturas set fac_neto = 100.1 where fac_codigo = 1");
    ejecutar("update facturas set fac_neto = 333.33 where fac_codigo = 2");
    ejecutar("update facturas set fac_neto = 58.7325 where fac_codigo = 4");
    EncabezadoReporte e;
    e.compania = "EMPRESA DE PRUEBA";
    e.titulo = "Relacion de Financiamiento por Facturas";
    // The period is written by hand into the heading. The query gets an empty filter, so this line
    // is printed text and does not select rows.
    e.lineas << "DESDE EL 01/03/2026 HASTA EL 31/03/2026";
    const struct {
        QStringList locales;
        const char* esperada;
    } casos[] = {{{}, "f8dfc107922c7cfd"}, {{"02"}, "1d77386c2c3b219e"}};
    for (const auto& k : casos) {
        auto r = ReporteVentasFinanciamiento(reportesventas::VentasFinanciamiento(c(), {}, k.locales), e);
        const auto [h, t] = prueba::huellaPdf(*r);
        EXPECT_EQ(h, k.esperada) << k.locales.join(',').toStdString() << ": " << t.toStdString();
    }
}

// Pending quantities against each warehouse's stock, invoices of any state; no stock row gives
// 0.00 and a negative difference.
TEST_P(VentasLineas, PendingStockAgainstEachWarehouse)
{
    // Starts from no pending quantities, so the rows that count are the ones set next: 2 and 1
    // units of A1 and 4 of A2. The last are moved to warehouse 09, which has no stock row, and
    // they belong to the annulled invoice.
    ejecutar("update facturas_detalle set dfa_pendientes = 0");
    ejecutar("update facturas_detalle set dfa_pendientes = 2 where fac_codigo = 1 and art_codigo = 'A1'");
    ejecutar("update facturas_detalle set dfa_pendientes = 1 where fac_codigo = 2");
    ejecutar("update facturas_detalle set dfa_pendientes = 4, alm_codigo = '09' where fac_codigo = 3");
    const report::Data filas = reportesventas::FacturasPendientesExistencia(c(), {});
    ASSERT_EQ(filas.rowCount(), 3);
    // Stock is looked up by article and warehouse: A1 has 5 units where its lines are. The summary
    // then adds 2 + 1 = 3.00 pending and leaves 2.00, while A2 has 0.00 against 4.00 and shows
    // −4.00.
    EXPECT_DOUBLE_EQ(filas.value(0, "ara_existencia").toDouble(), 5.0);
    EXPECT_DOUBLE_EQ(filas.value(2, "ara_existencia").toDouble(), 0.0);

    TFRepFacturasPendienteExistencia p;
    QStringList impreso;
    p.presentar = [&impreso](report::Report& r) { impreso = textosPdf(r); };
    p.editloc_codigo->clear();
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    // Summary: one line per article and warehouse.
    for (const char* x : {"Reporte de Facturas Pendientes de Actualizar", "CLAVO", "3.00", "5.00", "2.00", "MARTILLO",
                          "4.00", "0.00", "-4.00"})
        EXPECT_TRUE(impreso.contains(x)) << x;
    // The second type prints the single lines, so the invoice date can appear, which the summary
    // by article and warehouse does not show.
    p.setOpcion("rgTipo", 1);
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_TRUE(impreso.contains("09/03/2026"));
    ejecutar("update facturas_detalle set dfa_pendientes = 0");
    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_EQ((*mensajes)->last(), "No se encontraron transacciones.");
}

// The pending lines against stock, summed and in detail, print what they printed when their
// rows were read whole: the texts of each page, hashed, pinned from that reading.
TEST_P(VentasLineas, PendingStockPrintsAsBefore)
{
    ejecutar("update facturas_detalle set dfa_pendientes = 0");
    // Quantities of 1.5 and 0.333 make the printed quantities and differences depend on how
    // decimals are rounded, which whole numbers would not reveal.
    ejecutar("update facturas_detalle set dfa_pendientes = 1.5 where fac_codigo = 1 and art_codigo = 'A1'");
    ejecutar("update facturas_detalle set dfa_pendientes = 0.333 where fac_codigo = 2");
    ejecutar("update facturas_detalle set dfa_pendientes = 4, alm_codigo = '09' where fac_codigo = 3");
    // The references are built from the article codes, so each article prints a different one and
    // a mix-up between articles would change the hash.
    ejecutar("update articulos set art_referencia = 'REF-' || art_codigo");
    EncabezadoReporte e;
    e.compania = "EMPRESA DE PRUEBA";
    e.titulo = "Reporte de Facturas Pendientes de Actualizar";
    for (const auto& [resumido, esperada] : {std::pair{true, "f8ab53d4949ebaef"}, {false, "f8cb4d873b54d981"}}) {
        auto r = ReporteFacturasPendienteExistencia(reportesventas::FacturasPendientesExistencia(c(), {}), e, resumido);
        const auto [h, t] = prueba::huellaPdf(*r);
        EXPECT_EQ(h, esperada) << resumido << ": " << t.toStdString();
    }
}

// An 18 % line adds its net to "18%" in the printed summary and its subtotal to the workbook's
// 18 % base; lines without a rate add their net to the exempt column.
TEST_P(VentasLineas, SalesByTaxCategory)
{
    ejecutar("update facturas_detalle set dfa_porciento_itbis = 0");
    // The line's net stays at 50.00, now made of 42.37 before tax and 7.63 of tax. This is the
    // line that tells net from subtotal apart; on the other lines both figures are the same.
    ejecutar("update facturas_detalle set dfa_porciento_itbis = 18, dfa_subtotal = 42.37, dfa_impuesto = 7.63"
             " where fac_codigo = 1 and art_codigo = 'A1'");
    Tfrepventacategoriaimpuesto p;
    QStringList impreso;
    p.presentar = [&impreso](report::Report& r) { impreso = textosPdf(r); };
    p.editloc_codigo->clear();
    p.editfac_fechad->setText("09/03/2026");
    p.editfac_fechah->setText("09/03/2026");
    p.setOpcion("rgFormato", 0);
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    // The exempt column holds 30 + 10 + 40 = 80.00 and the 18% column the one taxed line at its
    // net of 50.00, which gives 130.00 together.
    for (const char* x : {"Reporte de ventas por categoria de impuesto", "09/03/2026", "80.00", "50.00", "130.00",
                          "Excento", "18%"})
        EXPECT_TRUE(impreso.contains(x)) << x;

    QUrl abierto;
    const AbridorArchivos previo = EstablecerAbridorArchivos([&abierto](const QUrl& u) {
        abierto = u;
        return true;
    });
    p.setOpcion("rgFormato", 1);
    const bool hecho = ui::guarded([&] { p.btnImprimirClick(); });
    EstablecerAbridorArchivos(previo);
    ASSERT_TRUE(hecho);
    // The file is named after the year and month of the period, 202603 here.
    EXPECT_TRUE(p.archivo().endsWith("venta por categoria de impuesto - 202603.xlsx")) << p.archivo().toStdString();
    const office::SheetData hoja = office::readFirstSheet(p.archivo());
    EXPECT_EQ(hoja.text(0, 0), "Localidad: Todas");
    EXPECT_EQ(hoja.text(1, 0), "[ 09/03/2026 al 09/03/2026 ]");
    // FC 2, FT 1, FT 4 of location 01 then 02: FT 1 has 30.00 exempt and a 42.37 base at 18 %.
    int ft1 = -1;
    // The search begins below the title rows and looks the invoice up by type and number, so the
    // checks do not depend on its place in the sheet. The start value of −1 makes the assertion
    // that follows stop the test if it was not found, before a cell is read at a wrong row.
    for (int r = 4; r < hoja.rowCount(); ++r)
        if (hoja.text(r, 1) == "FT" && hoja.text(r, 2) == "1") ft1 = r;
    ASSERT_GT(ft1, 0);
    EXPECT_DOUBLE_EQ(hoja.cell(ft1, 8).toDouble(), 30.0);
    EXPECT_DOUBLE_EQ(hoja.cell(ft1, 13).toDouble(), 42.37);
    p.editfac_fechah->clear();
    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));
}

// Each seller's sales less its returns (pending ones too), an invoice financed outside counted at
// its financed amount, and the seller list by code range.
TEST_P(ListadoFacturas, SalesBySellerAndSellerList)
{
    reportesventas::FiltroVentasVendedores f;
    report::Data filas = reportesventas::VentasVendedores(c(), f);
    ASSERT_EQ(filas.rowCount(), 3);  // never the annulled one
    // Seller V1 has return 7 with 5 and return 9 with 30; the annulled return 8 is left out.
    // Return 7 counts for V1 because it carries that seller, although its invoice was sold by V10.
    EXPECT_DOUBLE_EQ(reportesventas::DevolucionesVendedor(c(), f, "V1"), 35.0);
    f.tdo_codigo = "FC";  // only returns of invoices of that type
    EXPECT_DOUBLE_EQ(reportesventas::DevolucionesVendedor(c(), f, "V1"), 5.0);
    f = {};
    f.locales = "\n02\n";
    EXPECT_EQ(reportesventas::VentasVendedores(c(), f).rowCount(), 1);

    // Financed outside: (100 − 20) × (1 + 2 % × 10) + 20 = 116.
    ejecutar("update parametros_fac set par_ind_tres_d = 'S'");
    ejecutar("update localidades set loc_codigo_externa = 'X1' where loc_codigo = '01'");
    // A rate of 2 over 10 instalments adds 20 % to the 80 left after the initial payment, so the
    // invoice counts 96 + 20 = 116 where its header says 100. The parameter and the location's
    // external code set above are part of the same setup.
    insertarFila(c(), "facturas_desglose", {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FT"},
                                            {"fac_codigo", 1}, {"fac_porciento_financiamiento", 2.0},
                                            {"fac_cuotas", 10}, {"fac_inicial", 20.0}, {"fac_anticipo", 0.0}});
    filas = reportesventas::VentasVendedores(c(), {});
    double ft1 = 0;
    for (int i = 0; i < filas.rowCount(); ++i)
        if (filas.value(i, "tdo_codigo").toString() == "FT" && filas.value(i, "fac_codigo").toLongLong() == 1)
            ft1 = filas.value(i, "fac_neto").toDouble();
    EXPECT_NEAR(ft1, 116.0, 1e-9);

    TFRepVentasVendedores p;
    QStringList impreso;
    p.presentar = [&impreso](report::Report& r) { impreso = textosPdf(r); };
    p.editfac_fechad->clear();
    p.editfac_fechah->clear();
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    // V1: 116 + 40 sold, 35 returned → 121; V10: 10, nothing returned.
    for (const char* x : {"Reporte de Ventas por Vendedores", "VENDEDOR:", "PEDRO", "TOTAL VENTAS", "156.00",
                          "TOTAL DEVOLUCIONES", "35.00", "TOTAL NETO VENDEDOR", "121.00", "MARIA DE PASO",
                          "TOTAL VENTA NETA", "166.00"})
        EXPECT_TRUE(impreso.contains(x)) << x;
    EXPECT_FALSE(impreso.contains("ZONA:"));
    // With the zone box on, the same sales are split again by zone and sector inside the seller,
    // so the headings that were absent a moment ago have to appear.
    p.cbZona->setChecked(true);
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_TRUE(impreso.contains("ZONA:"));
    EXPECT_TRUE(impreso.contains("SUBTOTAL SECTOR:"));
    // Returns above the sales: a negative net for the seller.
    ejecutar("update devoluciones_ventas set dev_neto = 500 where dev_codigo = 9");
    p.cbZona->setChecked(false);
    // Returns of V1 are now 500 + 5 against sales of 156, so the net is −349.00 and has to be
    // printed with its sign.
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_TRUE(impreso.contains("-349.00")) << impreso.join('|').toStdString();

    // The seller list.
    EXPECT_EQ(Vendedores(c(), "V1", "V1").rowCount(), 1);
    // An open range gives the two sellers in the master. V10 has sales but no master row, so it is
    // not counted here.
    EXPECT_EQ(Vendedores(c(), {}, {}).rowCount(), 2);
    TfRepVendedores v;
    v.presentar = [&impreso](report::Report& r) { impreso = textosPdf(r); };
    EXPECT_EQ(v.edNombre01->text(), "Inicio");
    // Only the upper limit is filled in; the empty lower one reads as the start of the list. V1
    // stays and V2, named ROSA, drops out.
    v.edVendedor02->setText("V1");
    ASSERT_TRUE(ui::guarded([&] { v.btnImprimirClick(); }));
    EXPECT_TRUE(impreso.contains("PEDRO"));
    EXPECT_FALSE(impreso.contains("ROSA"));
    ejecutar("delete from parametros_fac");
    EXPECT_FALSE(ui::guarded([&] { v.btnImprimirClick(); }));
    EXPECT_EQ((*mensajes)->last(), "No se han definido los parametros (FAC).");
}

// The seller list prints, every seller and up to one, what it printed when it read every column
// of the sellers: the texts hashed, pinned from that reading.
TEST_P(ListadoFacturas, SellerListPrintsAsBefore)
{
    ejecutar("update vendedores set ven_comision = 2.5 where ven_codigo = 'V1'");
    TfRepVendedores v;
    std::string huella;
    QString texto;
    v.presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
    for (const auto& [hasta, esperada] : {std::pair{"", "5854a18de1575776"}, std::pair{"V1", "c34d8ace8c0f223d"}}) {
        v.edVendedor02->setText(hasta);
        // Clearing the hash makes sure that the comparison is about this round's print and not the
        // one before.
        huella.clear();
        ASSERT_TRUE(ui::guarded([&] { v.btnImprimirClick(); }));
        EXPECT_EQ(huella, esperada) << hasta << ": " << texto.toStdString();
    }
}

// Sales by seller, flat and by zone, print what they printed when their rows were read whole:
// the texts of each page, hashed, pinned from that reading.
TEST_P(ListadoFacturas, SalesBySellerPrintAsBefore)
{
    // Seller V1 now has invoice 1 in sector S2 and invoice 4 in S1, so the layout by zone has to
    // break inside one seller.
    ejecutar("update facturas set fac_neto = 118.12, pro_codigo = 'P1', sec_codigo = 'S2' where fac_codigo = 1");
    ejecutar("update facturas set mon_tasa = 58.7325, fac_neto = 10.1, pro_codigo = 'P1', sec_codigo = 'S2'"
             " where fac_codigo in (2, 3)");
    ejecutar("update facturas set fac_neto = 333.33, pro_codigo = 'P1', sec_codigo = 'S1' where fac_codigo = 4");
    ejecutar("update devoluciones_ventas set dev_neto = 3.93 where dev_codigo = 7");
    EncabezadoReporte e;
    e.compania = "EMPRESA DE PRUEBA";
    e.titulo = "Reporte de Ventas por Vendedores";
    for (const auto& [porZona, esperada] : {std::pair{false, "624c0d060d6df542"}, {true, "de9661680e95fca9"}}) {
        reportesventas::FiltroVentasVendedores f;
        f.porZona = porZona;
        // The report asks for the returns through a callback, one seller at a time. The filter is
        // captured by value, and it is the same one that selected the sales, so both sides of the
        // subtraction follow the same criteria.
        auto r = ReporteVentasVendedores(reportesventas::VentasVendedores(c(), f), e, porZona,
                                         [this, f](const QString& ven) {
                                             return reportesventas::DevolucionesVendedor(c(), f, ven);
                                         });
        const auto [h, t] = prueba::huellaPdf(*r);
        EXPECT_EQ(h, esperada) << porZona << ": " << t.toStdString();
    }
}

// Commission by seller: each invoice's commission by the mode, and the seller's total less its
// posted returns and credit notes at the seller's rate.
TEST_P(ListadoFacturas, CommissionBySeller)
{
    ejecutar("update vendedores set ven_comision = 10 where ven_codigo = 'V1'");
    ejecutar("update facturas set fac_subtotal = fac_neto, fac_costo = 0");
    // The cost is set above the sale on purpose. In mode "U" the commission is (100 − 120) × 10 %
    // = −2, so a loss must come out negative and not be cut off at 0.
    ejecutar("update facturas set fac_costo = 120 where fac_codigo = 1");
    struct Caso {
        const char* modo;
        double comisionFt1;
    } casos[] = {{"", 10.0}, {"U", -2.0}, {"M", 100.0}};
    for (const Caso& k : casos) {
        reportesventas::FiltroComisiones f;
        f.modo = k.modo;
        const report::Data filas = reportesventas::ComisionVendedores(c(), f);
        ASSERT_EQ(filas.rowCount(), 2) << k.modo;  // V1's two invoices; FC 2's seller has no master row
        EXPECT_DOUBLE_EQ(filas.value(0, "comision_vendedor").toDouble(), k.comisionFt1) << k.modo;
    }
    reportesventas::FiltroComisiones f;
    const reportesventas::DeduccionesVendedor d = reportesventas::DeduccionesComision(c(), f, "V1");
    // The 35 is made of return 7 with 5 and return 9 with 30. Filtering by invoice type FC, as
    // done next, leaves return 7 alone, since the type tested is that of the invoice returned.
    EXPECT_DOUBLE_EQ(d.devoluciones, 35.0);  // posted only: 8 is annulled
    EXPECT_DOUBLE_EQ(d.notasCredito, 0.0);
    f.tdo_codigo = "FC";
    EXPECT_DOUBLE_EQ(reportesventas::DeduccionesComision(c(), f, "V1").devoluciones, 5.0);

    TFRepComisionVendedores p;
    QStringList impreso;
    p.presentar = [&impreso](report::Report& r) { impreso = textosPdf(r); };
    p.editloc_codigo->clear();
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    // 140 sold, 35 returned: 105, commission 10.50.
    for (const char* x : {"Reporte de Comisión por Vendedores", "VENDEDOR:", "PEDRO", "VENTA", "140.00", "DEVOLUCIONES",
                          "35.00", "NOTAS DE CREDITOS", "TOTAL", "105.00", "10.50"})
        EXPECT_TRUE(impreso.contains(x)) << x;
    p.cbArticulo->setChecked(true);
    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));  // no lines in this fixture
    ejecutar("delete from parametros_fac");
    // The article box is switched off again so that the refusal comes from the missing parameters
    // and not from the lack of lines checked just before.
    p.cbArticulo->setChecked(false);
    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_EQ((*mensajes)->last(), "No se han definido los parametros (FAC).");
}

// What the seller's commission prints is the sum of the commissions printed above it, less what
// the returns take back: three invoices of 10.10 at 5 % print 0.51 each, a return of 10.10 takes
// 0.51 back, and the footer prints 1.02 where 5 % of the 20.20 left would be 1.01.
TEST_P(ListadoFacturas, CommissionFooterIsTheSumOfItsRows)
{
    ejecutar("update vendedores set ven_comision = 5 where ven_codigo = 'V1'");
    ejecutar("update facturas set fac_neto = 10.10, fac_subtotal = 10.10, fac_costo = 0");
    // Together with invoices 1 and 4 this gives V1 three sales of 10.10. Each earns 0.505, rounded
    // to 0.51 before adding, which is what separates the sum of the rows from a percentage of the
    // total.
    factura("01", "FT", 5, "CONT", "JOSE DE PASO", "V1", gs_mon_codigo, 1, 10.10, "A");
    ejecutar("update devoluciones_ventas set dev_neto = 10.10 where dev_codigo = 7");
    // Return 9 is annulled so that return 7 is the one deduction left, with 10.10 and a commission
    // of 0.51.
    ejecutar("update devoluciones_ventas set dev_estado = 'R' where dev_codigo = 9");
    reportesventas::FiltroComisiones f;
    const report::Data filas = reportesventas::ComisionVendedores(c(), f);
    double suma = 0;
    for (int i = 0; i < filas.rowCount(); ++i)
        if (filas.value(i, "ven_codigo").toString() == "V1") {
            EXPECT_DOUBLE_EQ(filas.value(i, "comision_vendedor").toDouble(), 0.51) << i;
            suma += filas.value(i, "comision_vendedor").toDouble();
        }
    EXPECT_DOUBLE_EQ(suma, 1.53);
    // Here the seller's rate is passed as well, so the amount to take back is worked out and
    // rounded once over the returns: 5 % of 10.10 gives 0.51.
    const reportesventas::DeduccionesVendedor d = reportesventas::DeduccionesComision(c(), f, "V1", 5);
    EXPECT_DOUBLE_EQ(d.devoluciones, 10.10);
    EXPECT_DOUBLE_EQ(d.comision, 0.51);

    TFRepComisionVendedores p;
    QStringList impreso;
    report::Document hoja;
    // Keeps the laid-out document next to the texts, because the check on the headings needs their
    // positions and fonts.
    p.presentar = [&](report::Report& r) {
        impreso = textosPdf(r);
        hoja = r.generate(report::Device::Pdf);
    };
    p.editloc_codigo->clear();
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    // The headings of the two amount columns are printed apart, each within its own width.
    auto trazo = [&hoja](const QString& texto) {
        // Finds where the letters begin and end, in millimetres, and not where the box does.
        // Right-aligned text ends at the right edge of its box, so its start is that edge less the
        // measured width; other text is measured from the left edge.
        for (const report::Primitive& x : hoja.pages.first().items)
            if (x.kind == report::Primitive::Kind::Text && x.text == texto) {
                const double ancho = report::detail::textWidthMm(x.font, texto);
                return x.align == report::Align::Right ? QPair{x.rect.right() - ancho, x.rect.right()}
                                                       : QPair{x.rect.left(), x.rect.left() + ancho};
            }
        return QPair{0.0, 0.0};
    };
    const auto valor = trazo("Valor Neto"), comision = trazo("Comisión Ganada");
    // A heading that was not found comes back as 0 and 0. These two checks stop the test there, as
    // the gap computed below would mean nothing.
    ASSERT_GT(valor.second, 0.0);
    ASSERT_GT(comision.second, 0.0);
    EXPECT_GE(comision.first - valor.second, 2.0) << valor.second << " " << comision.first;
    const qsizetype total = impreso.indexOf("TOTAL");
    ASSERT_GE(total, 0) << impreso.join("|").toStdString();
    EXPECT_EQ(impreso.count("0.51"), 3) << impreso.join("|").toStdString();
    // Only the texts from the first "TOTAL" onwards are searched, so the values must stand in the
    // footer. They are 30.30 − 10.10 = 20.20 and 1.53 − 0.51 = 1.02.
    EXPECT_TRUE(impreso.mid(total).contains("20.20")) << impreso.join("|").toStdString();
    EXPECT_TRUE(impreso.mid(total).contains("1.02")) << impreso.join("|").toStdString();
    EXPECT_FALSE(impreso.contains("1.01"));
}

TEST_P(VentasLineas, CustomerCommissionOnlyLinesWithARate)
{
    ejecutar("update facturas_detalle set dfa_clt_comision = 10 where fac_codigo = 1 and dfa_item = 1");
    ejecutar("update facturas_detalle set dfa_clt_comision = 0 where fac_codigo = 1 and dfa_item = 2");
    ejecutar("update facturas_detalle set dfa_clt_comision = 5 where fac_codigo = 4");
    ejecutar("update facturas_detalle set dfa_clt_comision = 20 where fac_codigo = 3");  // annulled
    reportesventas::FiltroComisionClientes f;
    const report::Data filas = reportesventas::ComisionClientes(c(), f);
    EXPECT_EQ(claves(filas), (QStringList{"1:A1", "4:A1"}));
    ASSERT_EQ(filas.rowCount(), 2);
    EXPECT_DOUBLE_EQ(filas.value(0, "comision_vendedor").toDouble(), 5.0);
    EXPECT_DOUBLE_EQ(filas.value(1, "comision_vendedor").toDouble(), 2.0);
    f.venDesde = "V2";
    EXPECT_TRUE(reportesventas::ComisionClientes(c(), f).isEmpty());

    TFRepComisionClientes p;
    QStringList impreso;
    p.presentar = [&impreso](report::Report& r) { impreso = textosPdf(r); };
    p.editloc_codigo->clear();
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    // The printed totals cover just the two lines that earn: 50 + 40 = 90.00 sold and 5 + 2 = 7.00
    // of commission. The other 40.00 of sales do not appear in the total.
    for (const char* x : {"Reporte de Comisión por Cliente(s)", "PEDRO", "TOTAL VENTA NETA", "90.00", "7.00"})
        EXPECT_TRUE(impreso.contains(x)) << x;
    p.editven_codigod->setText("V2");
    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_EQ((*mensajes)->last(), reportesventas::kSinRegistros);
}

// Each line earns for its own seller at that seller's rate: invoice 1 is split between V1 and V2,
// the annulled invoice 3 and lines outside the period are left out, nothing is deducted.
TEST_P(VentasLineas, CommissionByLineSeller)
{
    ejecutar("update vendedores set ven_comision = 10 where ven_codigo = 'V1'");
    ejecutar("update vendedores set ven_comision = 5 where ven_codigo = 'V2'");
    ejecutar("update facturas_detalle set ven_codigo = 'V1'");
    // In SQL "and" binds more tightly than "or", so this moves to V2 the second line of invoices 1
    // and 3 and, besides, the whole of invoice 4. Invoice 1 ends up shared by two sellers.
    ejecutar("update facturas_detalle set ven_codigo = 'V2' where fac_codigo in (1, 3) and dfa_item = 2"
             " or fac_codigo = 4");
    reportesventas::FiltroComisionLineas f{.fechaDesde = QDate(2026, 3, 1), .fechaHasta = QDate(2026, 3, 31)};
    const report::Data filas = reportesventas::ComisionVendedoresLinea(c(), f);
    QStringList vistas;
    // Each entry reads as seller, invoice, article and commission. At 10 % V1 earns 1 on 10 and 5
    // on 50; at 5 % V2 earns 1.5 on 30 and 2 on 40.
    for (int i = 0; i < filas.rowCount(); ++i)
        vistas << QString("%1 %2:%3 %4")
                      .arg(filas.value(i, "ven_codigo_detalle").toString(), filas.value(i, "fac_codigo").toString(),
                           filas.value(i, "art_codigo").toString())
                      .arg(filas.value(i, "comision_vendedor").toDouble());
    // By date, location, type and number within each seller.
    EXPECT_EQ(vistas, QStringList({"V1 2:A1 1", "V1 1:A1 5", "V2 1:A2 1.5", "V2 4:A1 2"}));
    f.ven_codigo = "V2";
    // The invoices are dated the 9th, so a period that ends on the 8th leaves them out.
    f.fechaHasta = QDate(2026, 3, 8);
    EXPECT_TRUE(reportesventas::ComisionVendedoresLinea(c(), f).isEmpty());

    TFRepComisionVendedores_mv p;
    QStringList impreso;
    p.presentar = [&impreso](report::Report& r) { impreso = textosPdf(r); };
    p.editloc_codigo->clear();
    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_EQ((*mensajes)->last(), "La fecha de \"Desde Fecha\" no es válida.");
    p.editfac_fechad->setDate(QDate(2026, 3, 1));
    p.editfac_fechah->setDate(QDate(2026, 3, 31));
    // Both layouts must reach the same totals: 130.00 sold and 9.50 of commission, 6.00 for V1 and
    // 3.50 for V2.
    for (bool porArticulo : {false, true}) {
        SCOPED_TRACE(porArticulo);
        p.cbArticulo->setChecked(porArticulo);
        ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
        for (const char* x : {"Reporte de Comisión por Vendedores", "VENDEDOR:", "TOTAL VENTA NETA", "130.00",
                              "9.50", "6.00", "3.50"})
            EXPECT_TRUE(impreso.contains(x)) << x << "\n" << impreso.join("|").toStdString();
    }
    p.editven_codigo->setText("V9");
    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));
}

// Every commission layout (by invoice in each mode, whole and summed; by article; by line seller,
// flat and by article, whole and summed; the customer commission) prints what it printed when
// its rows were read whole: the texts of each page, hashed, pinned from that reading.
TEST_P(VentasLineas, CommissionReportsPrintAsBefore)
{
    // Seller rates, the rates on the lines and the customer rates are all set to different values
    // here, so a report that read the wrong one would print another figure and miss its hash.
    ejecutar("update vendedores set ven_comision = 7.25 where ven_codigo = 'V1'");
    ejecutar("update vendedores set ven_comision = 12.5 where ven_codigo = 'V2'");
    ejecutar("update facturas set fac_neto = 100.1, fac_subtotal = 84.83, fac_costo = 58.7325 where fac_codigo = 1");
    ejecutar("update facturas set fac_neto = 333.33, fac_subtotal = 282.48, fac_costo = 10.1 where fac_codigo = 4");
    ejecutar("update facturas_detalle set dfa_subtotal = 33.33, ven_comision = 3.5, dfa_clt_comision = 10.1,"
             " ven_codigo = 'V1' where fac_codigo = 1 and dfa_item = 1");
    ejecutar("update facturas_detalle set dfa_subtotal = 10.1, ven_comision = 2.75, dfa_clt_comision = 0,"
             " ven_codigo = 'V2' where fac_codigo = 1 and dfa_item = 2");
    ejecutar("update facturas_detalle set dfa_subtotal = 9.99, ven_comision = 1.25, dfa_clt_comision = 5.5,"
             " ven_codigo = 'V2' where fac_codigo in (2, 3)");
    ejecutar("update facturas_detalle set dfa_subtotal = 333.33, ven_comision = 4.4, dfa_clt_comision = 3.3,"
             " ven_codigo = 'V1' where fac_codigo = 4");
    ejecutar("update articulos set art_referencia = 'REF-' || art_codigo");
    EncabezadoReporte e;
    e.compania = "EMPRESA DE PRUEBA";
    e.titulo = "Reporte de Comisión por Vendedores";
    e.lineas << "DESDE EL 01/03/2026 HASTA EL 31/03/2026";

    struct PorFactura {
        const char* modo;
        bool resumido, porArticulo;
        const char* esperada;
    } facturas[] = {
        {"", false, false, "6d4ee37e5bcfed6c"},
        {"", true, false, "9018ce40be7b0c1e"},
        {"U", false, false, "8a6171a165925ae8"},
        {"M", false, false, "0b85dfc1a1960cac"},
        {"", false, true, "8e55086b9b072be7"},
    };
    for (const PorFactura& k : facturas) {
        reportesventas::FiltroComisiones f;
        f.modo = k.modo;
        f.porArticulo = k.porArticulo;
        // The layout by article has a builder of its own and takes no deductions. The other one
        // receives a callback that is given the seller and the rate, so that the commission taken
        // back is worked out at the rate the report is using.
        auto r = k.porArticulo
                     ? ReporteComisionArticulos(reportesventas::ComisionVendedores(c(), f), e)
                     : ReporteComisionVendedores(reportesventas::ComisionVendedores(c(), f), e, k.resumido,
                                                 QString(k.modo) != "M", [this, f](const QString& ven, double tasa) {
                                                     return reportesventas::DeduccionesComision(c(), f, ven, tasa);
                                                 });
        const auto [h, t] = prueba::huellaPdf(*r);
        EXPECT_EQ(h, k.esperada) << "modo '" << k.modo << "' " << k.resumido << k.porArticulo << ": "
                                 << t.toStdString();
    }

    // The two summed cases expect the same hash. Once the lines are summed up, grouping them by
    // article or not leaves the same printed texts.
    struct PorLinea {
        bool porArticulo, resumido;
        const char* esperada;
    } lineas[] = {
        {false, false, "ae11a5148623b0d6"},
        {false, true, "7f916be8926c2fd2"},
        {true, false, "1c357f036e528ed4"},
        {true, true, "7f916be8926c2fd2"},
    };
    for (const PorLinea& k : lineas) {
        reportesventas::FiltroComisionLineas f{.fechaDesde = QDate(2026, 3, 1), .fechaHasta = QDate(2026, 3, 31),
                                               .porArticulo = k.porArticulo};
        auto r = ReporteComisionLineas(reportesventas::ComisionVendedoresLinea(c(), f), e, k.porArticulo, k.resumido);
        const auto [h, t] = prueba::huellaPdf(*r);
        EXPECT_EQ(h, k.esperada) << "por linea " << k.porArticulo << k.resumido << ": " << t.toStdString();
    }

    e.titulo = "Reporte de Comisión por Cliente(s)";
    // The customer commission goes through the builder of the article layout, told by column name
    // to print the customer's rate. A change to that builder therefore affects both reports.
    auto r = ReporteComisionArticulos(reportesventas::ComisionClientes(c(), {}), e, "dfa_clt_comision");
    const auto [h, t] = prueba::huellaPdf(*r);
    EXPECT_EQ(h, "618752be352cdfdd") << "clientes: " << t.toStdString();
}

TEST(ComisionEscalas, SurchargeSharedOverTheLinesInCents)
{
    // The parts have to add up to the surcharge to the cent. Sharing 10 over three equal lines
    // gives 3.33, 3.33 and 3.34, the last line taking what rounding left over. When the subtotals
    // are all 0 there is no proportion to follow and 5 is split evenly, which also avoids dividing
    // by 0.
    struct Caso {
        double cargo;
        QList<double> subtotales, partes;
    } casos[] = {{30, {10, 10, 10}, {10, 10, 10}},
                 {10, {1, 1, 1}, {3.33, 3.33, 3.34}},
                 {8, {50, 30}, {5, 3}},
                 {5, {0, 0}, {2.5, 2.5}},
                 {0, {40}, {0}}};
    // Comparing the lists with == asks for exactly equal numbers, so the parts must come back
    // rounded to cents and not merely close.
    for (const Caso& k : casos) EXPECT_EQ(comisiones::ProrratearCargo(k.cargo, k.subtotales), k.partes) << k.cargo;
}

// FT 1 of V1 pays 8.00 of card surcharge over its lines of 50 and 30; FT 4 of V1 has none. Every
// line earns 10 %.
class ComisionEscalas : public VentasLineas {
  protected:
    // The payment of 88 is the 80 of the two lines plus 8 of surcharge. The scale row gives V1 a
    // 10 % charge for sales between 1000 and 2000, out of reach for the 120 sold here unless an
    // earlier closing is added to them.
    void SetUp() override
    {
        VentasLineas::SetUp();
        if (HasFatalFailure()) return;
        ejecutar("update facturas_detalle set ven_comision = 10");
        insertarFila(c(), "facturas_formas_pago",
                     {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FT"}, {"fac_codigo", 1},
                      {"fpa_item", 1}, {"fpa_codigo", "TC"}, {"fpa_monto", 88.0}, {"fpa_monto_cargo", 8.0},
                      {"mon_tasa", 1.0}});
        insertarFila(c(), "vendedor_escala_venta",
                     {{"cia_codigo", "01"}, {"ven_codigo", "V1"}, {"vev_desde", 1000.0},
                      {"vev_hasta", 2000.0}, {"vev_cargo", 10.0}});
    }
    // Stands in the table for a closing already made, with the sales it covered and the commission
    // paid. Month-end figures are built on such a row, and it also blocks a second closing of the
    // same date.
    void cierre(const char* ven, const QDate& fecha, double monto, double pagada)
    {
        insertarFila(c(), "vendedor_comision",
                     {{"cia_codigo", "01"}, {"ven_codigo", ven}, {"vec_fecha", fecha}, {"vec_monto", monto},
                      {"vec_descuento", 0.0}, {"ven_comision_pagada", pagada}, {"vec_estado", "A"}});
    }
};
QUIMBO_EN_MOTORES(ComisionEscalas);

TEST_P(ComisionEscalas, FortnightNetOfSurchargeAndMonthEndScale)
{
    comisiones::FiltroEscalas f;
    const QList<db::Row> lineas = comisiones::LineasEscalas(c(), f);
    EXPECT_EQ(claves(lineas), (QStringList{"1:A1", "1:A2", "4:A1"}));  // FC 2's seller has no master; FC 3 annulled
    ASSERT_EQ(lineas.size(), 3);
    // The 8.00 is shared in proportion to 50 and 30, so the first line bears 5 and the second 3.
    // Commission is paid on what is left: 45 × 10 % = 4.5 and 27 × 10 % = 2.7. Invoice 4 has no
    // surcharge and earns the full 4.
    EXPECT_DOUBLE_EQ(lineas[0].dbl("dfa_cargo_tarjeta"), 5.0);
    EXPECT_DOUBLE_EQ(lineas[0].dbl("comision_vendedor"), 4.5);
    EXPECT_DOUBLE_EQ(lineas[1].dbl("comision_vendedor"), 2.7);
    EXPECT_DOUBLE_EQ(lineas[2].dbl("dfa_cargo_tarjeta"), 0.0);

    // The month's first fortnight is the latest closing before "Desde" in the same month and year.
    struct Caso {
        QDate cerrado;
        double ventasPrimera, porciento, descuento, aPagar;
    } casos[] = {{QDate(2026, 3, 5), 1000, 10, 6.12, 5.08},  // (11.20 + 50) × 10 %
                 {QDate(2026, 2, 27), 0, 0, 0, 11.2},
                 {QDate(2025, 3, 5), 0, 0, 0, 11.2},
                 {QDate(2026, 3, 9), 0, 0, 0, 11.2}};  // on "Desde": not before it
    // In the first case 1000 + 120 reaches the scale, so 10 % of 61.20 is taken, 6.12, and 11.20 −
    // 6.12 = 5.08 is paid. The others are an earlier month, the same month of another year and the
    // start date itself; none counts as a first fortnight, so the sales stay under the scale and
    // 11.2 is paid whole.
    for (const Caso& k : casos) {
        // The table is emptied in each round so that the closing under test is the only one there
        // is. A row left from an earlier case could be picked instead of it.
        ejecutar("delete from vendedor_comision");
        cierre("V1", k.cerrado, 1000, 50);
        const QList<comisiones::Vendedor> v = comisiones::Vendedores(c(), lineas, true, QDate(2026, 3, 9));
        ASSERT_EQ(v.size(), 1);
        EXPECT_DOUBLE_EQ(v[0].ventas, 120.0);
        EXPECT_DOUBLE_EQ(v[0].tarjeta, 8.0);
        EXPECT_DOUBLE_EQ(v[0].comision, 11.2);
        EXPECT_DOUBLE_EQ(v[0].ventasPrimera, k.ventasPrimera) << k.cerrado.toString().toStdString();
        EXPECT_DOUBLE_EQ(v[0].porciento, k.porciento) << k.cerrado.toString().toStdString();
        EXPECT_DOUBLE_EQ(v[0].descuento, k.descuento) << k.cerrado.toString().toStdString();
        EXPECT_DOUBLE_EQ(v[0].aPagar, k.aPagar) << k.cerrado.toString().toStdString();
    }
}

TEST_P(ComisionEscalas, ClosingIsRecordedOnceAndWhole)
{
    TFRepComisionEscalas p;
    QStringList impreso;
    p.presentar = [&impreso](report::Report& r) { impreso = textosPdf(r); };
    p.editloc_codigo->clear();
    p.editfac_fechad->setText("01/03/2026");
    p.editfac_fechah->setText("15/03/2026");
    p.cbCerrarcomision->setChecked(true);
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    for (const char* x : {"Reporte de Comisión por Vendedores", "VENDEDOR:", "PEDRO", "120.00", "8.00", "11.20"})
        EXPECT_TRUE(impreso.contains(x)) << x;
    // The first fortnight has no month to settle yet, so the amount-to-pay block belongs to the
    // month-end print alone.
    EXPECT_FALSE(impreso.contains("Monto a Pagar:"));
    EXPECT_EQ(contar("vendedor_comision", "ven_codigo = 'V1' and vec_descuento = 0 and ven_comision_pagada = 11.2"), 1);
    // Once the closing is written its check box is disabled, and printing again must leave a
    // single row in the table. Together they keep a second click from paying the same fortnight
    // twice.
    EXPECT_FALSE(p.cbCerrarcomision->isEnabled());
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));  // printing again records nothing
    EXPECT_EQ(contar("vendedor_comision"), 1);

    // A closing of the same date is refused; with two sellers nothing of the run is written.
    ejecutar("update facturas set ven_codigo = 'V2' where fac_codigo = 4");
    const QList<db::Row> lineas = comisiones::LineasEscalas(c(), {});
    const QList<comisiones::Vendedor> v = comisiones::Vendedores(c(), lineas, false, {});
    ASSERT_EQ(v.size(), 2);
    ejecutar("delete from vendedor_comision");
    // V2 already has a closing on that date and V1 does not, so the run could write one seller and
    // fail on the other. Finding one row afterwards, the one inserted here, shows that nothing of
    // the failed run was kept.
    cierre("V2", QDate(2026, 3, 15), 40, 4);
    EXPECT_THROW(comisiones::Cerrar(c(), v, QDate(2026, 3, 15), false), db::Error);
    EXPECT_EQ(contar("vendedor_comision"), 1);

    // The month-end run shows the month's figures.
    TFRepComisionEscalas s;
    s.presentar = [&impreso](report::Report& r) { impreso = textosPdf(r); };
    s.editloc_codigo->clear();
    s.editfac_fechah->setText("31/03/2026");
    s.setOpcion("rgQuincena", 1);
    EXPECT_FALSE(ui::guarded([&] { s.btnImprimirClick(); }));  // "Desde" is needed
    s.editfac_fechad->setText("16/03/2026");
    s.editven_codigo->setText("V1");
    // The invoices are moved to the 20th so that they fall in the second fortnight, and the
    // closing inserted next, dated the 15th, comes before its start and supplies the first.
    ejecutar("update facturas set fac_fecha = :f", {{"f", QDate(2026, 3, 20)}});
    cierre("V1", QDate(2026, 3, 15), 1000, 50);
    ASSERT_TRUE(ui::guarded([&] { s.btnImprimirClick(); }));
    // V1 now has invoice 1 alone, with 80 of sales and 7.20 of commission. The month is 1,000 + 80
    // = 1,080.00 with 50 + 7.20 = 57.20 earned; 10 % of that is 5.72, and 7.20 − 5.72 leaves 1.48
    // to pay.
    for (const char* x : {"Primera Quincena:", "1,000.00", "50.00", "Total del Mes:", "1,080.00", "57.20",
                          "10.00 %", "Descuento:", "5.72", "Monto a Pagar:", "1.48"})
        EXPECT_TRUE(impreso.contains(x)) << x;
}

TEST(MargenContribucion, PeriodCutIntoFilesNamedByTheToDate)
{
    using R = QList<QPair<QDate, QDate>>;
    const QDate d(2024, 1, 1), h(2024, 1, 31);
    // January has 31 days, and a third of that rounded up is 11. The first two files take 11 days
    // each and the last the 9 that remain, with no day repeated or skipped between ranges.
    EXPECT_EQ(reportescostos::RangosMargen(d, h, 3),
              (R{{d, QDate(2024, 1, 11)}, {QDate(2024, 1, 12), QDate(2024, 1, 22)}, {QDate(2024, 1, 23), h}}));
    EXPECT_EQ(reportescostos::RangosMargen(d, h, 1), (R{{d, h}}));
    // More files than days: one day each, no range after the to date.
    EXPECT_EQ(reportescostos::RangosMargen(d, QDate(2024, 1, 2), 5),
              (R{{d, d}, {QDate(2024, 1, 2), QDate(2024, 1, 2)}}));
    // Asking for 0 files gives no ranges, so a caller has to treat an empty list as a refusal and
    // not as a period without sales.
    EXPECT_TRUE(reportescostos::RangosMargen(d, h, 0).isEmpty());
    // The number after the dash is added when the period is cut into several files; a single file
    // keeps the plain name. The date is the requested end date, also for a file whose own range
    // ends earlier.
    EXPECT_EQ(reportescostos::ArchivoMargen(h, 3, 2), "margen de contribucion por producto20240131 - 2.xlsx");
    EXPECT_EQ(reportescostos::ArchivoMargen(h, 1, 1), "margen de contribucion por producto20240131.xlsx");
}

// Stored line costs: FT 1 10.00 and 23.00, FC 2 5.00, FT 4 none (left out of the margin).
class CostosVentas : public VentasLineas {
  protected:
    // Costs are set on lines and headers separately because the reports read one or the other.
    // Invoice 1 agrees in both, 10 + 23 = 33. Invoice 4 has 7 in the header and 0 on its line, so
    // it counts in the cost of sales but not in the margin.
    void SetUp() override
    {
        VentasLineas::SetUp();
        if (HasFatalFailure()) return;
        // The line becomes 50 plus 9 of tax, 59 net, while its subtotal stays at 50. The header is
        // raised to match below: 80 + 9 = 89.
        ejecutar("update facturas_detalle set dfa_costo_total = 10, dfa_impuesto = 9, dfa_neto = 59"
                 " where fac_codigo = 1 and dfa_item = 1");
        ejecutar("update facturas_detalle set dfa_costo_total = 23 where fac_codigo = 1 and dfa_item = 2");
        ejecutar("update facturas_detalle set dfa_costo_total = 5 where fac_codigo in (2, 3)");
        ejecutar("update facturas_detalle set dfa_costo_total = 0 where fac_codigo = 4");
        ejecutar("update facturas set fac_costo = 33, fac_impuesto = 9, fac_neto = 89 where fac_codigo = 1");
        ejecutar("update facturas set fac_costo = 5 where fac_codigo = 2");
        ejecutar("update facturas set fac_costo = 7 where fac_codigo = 4");
    }
};
QUIMBO_EN_MOTORES(CostosVentas);

TEST_P(CostosVentas, MarginByArticleAndLineByLine)
{
    reportescostos::FiltroMargen f;
    f.fechaDesde = f.fechaHasta = QDate(2026, 3, 9);
    QList<db::Row> filas = reportescostos::MargenResumido(c(), f);
    ASSERT_EQ(filas.size(), 2);
    EXPECT_EQ(filas[0].str("art_codigo"), "A1");
    EXPECT_DOUBLE_EQ(filas[0].dbl("dfa_subtotal"), 60.0);  // FT 1 and FC 2; FT 4 has no cost
    // The margin uses subtotals, so the tax on invoice 1 does not enter: 50 + 10 less costs of 10
    // + 5 gives 45. Article A2 leaves 30 − 23 = 7.
    EXPECT_DOUBLE_EQ(filas[0].dbl("dfa_utilidad"), 45.0);
    EXPECT_DOUBLE_EQ(filas[1].dbl("dfa_utilidad"), 7.0);
    f.condicion = 1;  // credit types only: FC 2
    filas = reportescostos::MargenResumido(c(), f);
    ASSERT_EQ(filas.size(), 1);
    EXPECT_DOUBLE_EQ(filas[0].dbl("dfa_subtotal"), 10.0);
    f.condicion = 0;
    filas = reportescostos::MargenDetallado(c(), f);
    QStringList margenes;
    // The margin is profit over cost and not over the sale: 5 / 5 gives 100 and 40 / 10 gives 400.
    for (const db::Row& r : filas) margenes << r.str("fac_codigo") + ":" + QString::number(r.dbl("dfa_margen"));
    EXPECT_EQ(margenes, (QStringList{"2:100", "1:400", "1:30"}));  // 7 / 23 = 0.3043 reads 30

    TFRepUtilidadProductos p;
    QStringList abiertos;
    const AbridorArchivos previo = EstablecerAbridorArchivos([&abiertos](const QUrl& u) {
        abiertos << u.toLocalFile();
        return true;
    });
    p.Editdiv_codigo->clear();
    p.editfac_fechad->setText("01/03/2026");
    p.editfac_fechah->setText("31/03/2026");
    p.setOpcion("rgTipo", 1);
    // Three files cut March into ranges of 11, 11 and 9 days. The invoices of the 9th fall in the
    // first, and the ranges without rows produce no file.
    p.editfile->setText("3");
    const bool hecho = ui::guarded([&] { p.btnImprimirClick(); });
    ASSERT_TRUE(hecho);
    // Only the range holding the 9th has rows: one workbook, named by the requested to date.
    ASSERT_EQ(p.archivos().size(), 1);
    EXPECT_TRUE(p.archivos()[0].endsWith("margen de contribucion por producto20260331 - 1.xlsx"))
        << p.archivos()[0].toStdString();
    EXPECT_EQ(abiertos, p.archivos());
    // The work is done range by range, but the date typed by the user must still be in the field
    // afterwards.
    EXPECT_EQ(p.editfac_fechah->text(), "31/03/2026");
    const office::SheetData hoja = office::readFirstSheet(p.archivos()[0]);
    EXPECT_EQ(hoja.text(0, 0), "[ 01/03/2026  al 11/03/2026 ]");
    p.editfile->setText("0");
    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));
    p.setOpcion("rgTipo", 0);
    p.editfac_fechad->clear();
    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_EQ((*mensajes)->last(), "STOP!!! Rango de fecha no válido.");
    p.editfac_fechad->setText("01/03/2026");
    // Uses EXPECT and not ASSERT so that the next line, which puts the opener back, runs even if
    // this print fails.
    EXPECT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    EstablecerAbridorArchivos(previo);
    ASSERT_EQ(p.archivos().size(), 1);
    EXPECT_TRUE(p.archivos()[0].endsWith("margen de contribucion por producto20260331.xlsx"));
}

TEST_P(CostosVentas, CostOfSalesWithOrWithoutTaxAndCostOfReturns)
{
    reportescostos::FiltroCostos f;
    f.tipo = 1;
    // The filter is captured by reference, so changes made to f between calls take effect in the
    // next one. A missing cost is written as "-" to keep it apart from a cost of 0.
    auto costos = [&] {
        QStringList k;
        const report::Data filas = reportescostos::CostosVentas(c(), f);
        for (int i = 0; i < filas.rowCount(); ++i)
            k << filas.value(i, "fac_codigo").toString() + ":" + QString::number(filas.value(i, "fac_neto").toDouble()) +
                     "/" +
                     (filas.value(i, "fac_costo").isNull() ? QString("-")
                                                           : QString::number(filas.value(i, "fac_costo").toDouble()));
        return k;
    };
    // Without tax the invoice's net is 89 − 9 = 80 and its cost is the 33 stored in the header.
    // Invoice 4 shows its header cost of 7 although its line has none.
    EXPECT_EQ(costos(), (QStringList{"2:10/5", "1:80/33", "4:40/7"}));
    f.conItbis = true;  // 10 × 1.18 + 23 exempt; FT 4 has no line above 0
    // With tax the cost is built from the lines and not taken from the header. Emptying the net of
    // invoice 4 leaves it without a usable line, and its cost must come back as null rather than
    // 0.
    ejecutar("update facturas_detalle set dfa_neto = 0 where fac_codigo = 4");
    EXPECT_EQ(costos(), (QStringList{"2:10/5", "1:89/34.8", "4:40/-"}));

    TFRepCostosVentas p;
    QStringList impreso;
    p.presentar = [&impreso](report::Report& r) { impreso = textosPdf(r); };
    p.editloc_codigo->clear();
    p.editfac_fechad->setText("09/03/2026");
    p.setOpcion("rgTipo", 0);
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    // The totals are 80 + 10 + 40 = 130.00 of sales before tax and 33 + 5 + 7 = 45.00 of cost.
    for (const char* x : {"Reporte de Costos de Ventas", "ITBIS NO INCLUIDO", "09/03/2026", "TOTAL GENERAL", "130.00", "45.00"})
        EXPECT_TRUE(impreso.contains(x)) << x;
    p.setOpcion("rgTipo", 2);
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    for (const char* x : {"PROVINCIA:", "SECTOR:", "Total General"}) EXPECT_TRUE(impreso.contains(x)) << x;

    // Returns: pending ones count, annulled ones do not.
    ejecutar("update devoluciones_ventas set dev_costo = dev_neto / 2");
    ejecutar("update devoluciones_ventas set dev_estado = 'P' where dev_codigo = 9");
    TFRepCostosDevoluciones d;
    d.presentar = [&impreso](report::Report& r) { impreso = textosPdf(r); };
    d.editloc_codigo->clear();
    d.editdev_fechad->clear();
    d.editdev_fechah->clear();
    d.setOpcion("rgTipo", 1);
    ASSERT_TRUE(ui::guarded([&] { d.btnImprimirClick(); }));
    // Returns 7 and 9 give 5 + 30 = 35.00 and half of that as cost. The 70.00 of annulled return 8
    // is looked for separately, to show that it was not printed as a row either.
    for (const char* x : {"Reporte de Costos por Devoluciones", "Total General", "35.00", "17.50"})
        EXPECT_TRUE(impreso.contains(x)) << x;
    EXPECT_FALSE(impreso.contains("70.00"));
}

// The cost of sales in each layout with and without tax, the cost of returns summed and in detail,
// and the returns listing print what they printed when their rows were read whole: the texts of
// each page, hashed, pinned from that reading.
TEST_P(CostosVentas, CostAndReturnListingsPrintAsBefore)
{
    ejecutar("update facturas set fac_costo = 58.7325, fac_neto = 100.1, fac_impuesto = 15.27 where fac_codigo = 1");
    ejecutar("update facturas set fac_costo = 3.33 where fac_codigo = 2");
    ejecutar("update facturas_detalle set dfa_costo_total = 33.33, dfa_impuesto = 1.81 where fac_codigo = 4");
    ejecutar("update clientes set pro_codigo = 'P1', sec_codigo = 'S1'");
    // The figures hold together, 33.33 − 3.33 + 5.40 = 35.40, and have cents in each column, so
    // the hash reacts to a change in rounding or in the choice of column.
    ejecutar("update devoluciones_ventas set dev_costo = 10.1, dev_bruto = 33.33, dev_descuento = 3.33,"
             " dev_impuesto = 5.4, dev_neto = 35.4 where dev_codigo = 9");
    ejecutar("update devoluciones_ventas set dev_costo = 1.11 where dev_codigo in (7, 8)");
    EncabezadoReporte e;
    e.compania = "EMPRESA DE PRUEBA";
    e.titulo = "Reporte de Costos de Ventas";

    struct Caso {
        int tipo;
        bool conItbis;
        const char* esperada;
    } casos[] = {
        {0, false, "bf8681d5adf8b3a5"}, {0, true, "765caf87921363cf"}, {1, false, "dbb46505dd300d23"},
        {1, true, "6a4007988177cf2c"},  {2, false, "b99083c41fc1b270"},
    };
    for (const Caso& k : casos) {
        reportescostos::FiltroCostos f;
        f.tipo = k.tipo;
        f.conItbis = k.conItbis;
        // One builder serves the cost of sales and the cost of returns. The four names tell it
        // which columns hold number, date, net and cost, so the order of this list matters.
        auto r = ReporteCostos("rptCostosVentas", reportescostos::CostosVentas(c(), f), e, k.tipo,
                               {"fac_codigo", "fac_fecha", "fac_neto", "fac_costo"});
        const auto [h, t] = prueba::huellaPdf(*r);
        EXPECT_EQ(h, k.esperada) << "ventas " << k.tipo << k.conItbis << ": " << t.toStdString();
    }

    e.titulo = "Reporte de Costos por Devoluciones";
    for (const auto& [detallado, esperada] : {std::pair{false, "b3ba0382470c939e"}, {true, "3aead9c2337733b1"}}) {
        auto r = ReporteCostos("rptCostosDevoluciones", reportescostos::CostosDevoluciones(c(), {}, detallado), e,
                               detallado ? 1 : 0, {"dev_codigo", "dev_fecha", "dev_neto", "dev_costo"});
        const auto [h, t] = prueba::huellaPdf(*r);
        EXPECT_EQ(h, esperada) << "devoluciones " << detallado << ": " << t.toStdString();
    }

    e.titulo = "Relacion de Devoluciones en Ventas";
    for (const auto& [estado, esperada] : {std::pair{0, "51e30cd8ab009f7d"}, {3, "31259ecce346f0c5"}}) {
        auto r = ReporteDevoluciones(reportesventas::Devoluciones(c(), {}, estado), e);
        const auto [h, t] = prueba::huellaPdf(*r);
        EXPECT_EQ(h, esperada) << "relacion " << estado << ": " << t.toStdString();
    }
}

// Cash sales FT 1 (100, cost 50) and FT 4 (40, cost 20, location 02), a credit sale FC 2 (10, cost
// 4, six instalments); posted cash returns 7 and 9 (35, cost 7); an initial payment of 15 at the
// desk, a receipt of 25 and an initial of 7 given back by a credit note.
class ResumenOperacional : public ListadoFacturas {
  protected:
    // Lowering each subtotal to 10 under the net gives every invoice 10 of tax, which is how the
    // tests tell sales with tax from sales without it. The returns get a subtotal equal to their
    // net, so they read the same either way.
    void SetUp() override
    {
        ListadoFacturas::SetUp();
        if (HasFatalFailure()) return;
        gr_cia_itbis = 18;
        ejecutar("update facturas set fac_subtotal = fac_neto - 10");
        ejecutar("update facturas set fac_costo = 50 where fac_codigo = 1");
        ejecutar("update facturas set fac_costo = 4 where fac_codigo = 2");
        insertarFila(c(), "facturas_desglose",
                     {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FC"}, {"fac_codigo", 2},
                      {"fac_cuotas", 6}});
        ejecutar("update facturas set fac_costo = 20 where fac_codigo = 4");
        // A ticket put on hold and never paid: no sale, cash or credit.
        factura("01", "FT", 5, "CONT", "EN ESPERA", "V1", gs_mon_codigo, 1, 500, "H");
        ejecutar("update facturas set fac_costo = 300, fac_subtotal = 490 where fac_codigo = 5");
        ejecutar("update devoluciones_ventas set dev_subtotal = dev_neto, dev_costo = dev_neto / 5");
        // The general rule above leaves return 7 with a cost of 1, and this one is raised to 6.
        // The two add up to the 7 expected as cost of the returns.
        ejecutar("update devoluciones_ventas set dev_costo = 6 where dev_codigo = 9");
        ejecutar("update tipos_documentos set tdo_debito_credito = 'C' where tdo_codigo = 'FC'");
        // With this setting returns count as cash ones. Return 7 gives back part of credit invoice
        // FC 2, yet the expected figures have it under cash sales.
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'N' where tdo_codigo = 'DV'");
        // Names type IN as the one for initial payments. The cash desk rows inserted below carry
        // that type and would not count as initials otherwise.
        ejecutar("update parametros_fac set par_tdo_iniciales = 'IN'");
        tipoDocumento(c(), {.tdo = "RC", .tipo = "RI", .entradaSalida = "E"});
        tipoDocumento(c(), {.tdo = "NI", .tipo = "NC", .entradaSalida = "E", .debitoCredito = "C"});
        ejecutar("update tipos_documentos set tdo_ind_cuadre_caja = 'S' where tdo_codigo = 'NI'");
        // The second row is annulled and has a large amount, so the initials must stay at 15;
        // counting it would give 114.
        for (const auto& [n, monto, estado] : {std::tuple{1, 15.0, "A"}, std::tuple{2, 99.0, "R"}})
            insertarFila(c(), "cuadre_caja_detalle",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "IN"}, {"trs_numero", n},
                          {"ccd_item", 1}, {"trs_fecha", QDate(2026, 3, 9)}, {"trs_monto", monto},
                          {"ccd_estado", estado}});
        for (const auto& [tdo, monto] : {std::pair{"RC", 25.0}, std::pair{"NI", 7.0}})
            insertarFila(c(), "transacciones_cxc",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", tdo}, {"cxc_codigo", 1},
                          {"cxc_item", 1}, {"clt_codigo", "C1"}, {"cxc_fecha", QDate(2026, 3, 9)},
                          {"cxc_monto_original", monto}, {"cxc_estado", "A"}});
        // The credit note gives 7 back on credit invoice FC 2, and this detail row is what links
        // the two. Its type was also flagged for the cash desk above.
        insertarFila(c(), "transacciones_cxc_detalle",
                     {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "NI"}, {"cxc_codigo", 1},
                      {"dcc_item", 1}, {"dcc_monto", 7.0}, {"tdo_codigo_referencia", "FC"},
                      {"cxc_codigo_referencia", 2}});
    }
    void TearDown() override
    {
        // The tax rate is a global that outlives the fixture, so it goes back to 0 here. Left at
        // 18 it would be seen by tests that run later.
        gr_cia_itbis = 0;
        ListadoFacturas::TearDown();
    }
    // The period covers two days because the invoices are of the 9th and their returns of the
    // 10th. One day alone would lose one side of the subtraction.
    reportesventas::FiltroResumenOperacional filtro() const
    {
        reportesventas::FiltroResumenOperacional f;
        f.fechaDesde = QDate(2026, 3, 9);
        f.fechaHasta = QDate(2026, 3, 10);
        return f;
    }
};
QUIMBO_EN_MOTORES(ResumenOperacional);

TEST_P(ResumenOperacional, KindsOfSaleReturnsAndTotals)
{
    // In cash sales 140 is 100 + 40, the cost 50 + 20, the returns 5 + 30 and their cost 1 + 6.
    // Without tax two invoices lose 10 each, giving 120, and the credit sale falls from 10 to 0.
    // Seller V1 made no credit sale, so that kind disappears for him, while the money collected
    // stays the same.
    struct Caso {
        const char* nombre;
        std::function<void(reportesventas::FiltroResumenOperacional&)> ajuste;
        QStringList tipos;  // kind:sales/cost/invoices/returns/return cost
        double iniciales, cobrado, devueltos;
    } casos[] = {
        // The tax goes into the sales and returns with "Incluir ITBIS", never into a cost.
        {"all", [](auto&) {}, {"N:140/70/2/35/7", "S:10/4/1/0/0"}, 15, 25, 7},
        {"without tax", [](auto& f) { f.conItbis = false; }, {"N:120/70/2/35/7", "S:0/4/1/0/0"}, 15, 25, 7},
        // The seller counts for sales and returns only.
        {"seller", [](auto& f) { f.ven_codigo = "V1"; }, {"N:140/70/2/35/7"}, 15, 25, 7},
        {"location 02", [](auto& f) { f.locales = {"02"}; }, {"N:40/20/1/0/0"}, 0, 0, 0},
        {"both locations", [](auto& f) { f.locales = {"01", "02"}; }, {"N:140/70/2/35/7", "S:10/4/1/0/0"}, 15, 25, 7},
    };
    for (const Caso& k : casos) {
        // Each case starts from a new copy of the common filter, so an adjustment does not reach
        // the next one.
        auto f = filtro();
        k.ajuste(f);
        const reportesventas::ResumenOperacional r = reportesventas::ResumenOperacionalVentas(c(), f);
        QStringList tipos;
        for (const auto& t : r.tipos)
            tipos << QString("%1:%2/%3/%4/%5/%6")
                         .arg(t.credito ? "S" : "N")
                         .arg(t.ventas)
                         .arg(t.costo)
                         .arg(t.facturas)
                         .arg(t.devoluciones)
                         .arg(t.costoDevoluciones);
        // The kinds are joined into one text so that a failure shows all the figures of the case
        // side by side.
        EXPECT_EQ(tipos.join(" ").toStdString(), k.tipos.join(" ").toStdString()) << k.nombre;
        EXPECT_DOUBLE_EQ(r.iniciales, k.iniciales) << k.nombre;
        EXPECT_DOUBLE_EQ(r.cobrado, k.cobrado) << k.nombre;
        EXPECT_DOUBLE_EQ(r.inicialesDevueltos, k.devueltos) << k.nombre;
    }
    // A base of 0 gives 0 instead of dividing by it. The print made at the end of this test, with
    // the costs set to 0, depends on that.
    EXPECT_DOUBLE_EQ(reportesventas::Porciento(5, 0), 0.0);

    TFResumenOperacionalVentas p;
    QStringList impreso;
    p.presentar = [&impreso](report::Report& r) { impreso = textosPdf(r); };
    p.editfechainicio->setText("09/03/2026");
    p.editfechafin->setText("10/03/2026");
    ASSERT_EQ(p.chklstlocalidad->count(), 2);  // no user: the company's locations
    // A location counts when its box is checked, so both are ticked here to bring in the sale of
    // location 02.
    for (int i = 0; i < p.chklstlocalidad->count(); ++i) p.chklstlocalidad->item(i)->setCheckState(Qt::Checked);
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    for (const char* x : {"Resumen Operacional de Ventas", "LOCALIDAD: (02) LOCALIDAD 02", "Desde el 09/03/2026 Hasta el 10/03/2026", "ITBIS incluido",
                          "Ventas al Contado", "140.00", "Ventas a Credito", "Totales Generales", "150.00",
                          "Cantidad de Pagarés", "6", "Total Cobrado", "25.00", "Iniciales Devueltos", "7.00"})
        EXPECT_TRUE(impreso.contains(x)) << x;
    // Sales with no cost: the margin's percentage reads 0, never a failure.
    ejecutar("update facturas set fac_costo = 0");
    EXPECT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_TRUE(impreso.contains("(0.00%)"));
}

// The tax collected is owed, not earned: with "Incluir ITBIS" the sales show their tax and the
// profits are the same figures as without it, each an amount before tax less its cost.
TEST_P(ResumenOperacional, ProfitLeavesTheTaxOutEitherWay)
{
    TFResumenOperacionalVentas p;
    QStringList impreso;
    p.presentar = [&impreso](report::Report& r) { impreso = textosPdf(r); };
    p.editfechainicio->setText("09/03/2026");
    p.editfechafin->setText("10/03/2026");
    for (int i = 0; i < p.chklstlocalidad->count(); ++i) p.chklstlocalidad->item(i)->setCheckState(Qt::Checked);
    // Returns the text printed n places after a label, so n = 1 is the amount and n = 2 its
    // percentage. If the label is missing, or the list ends too soon, it returns a marker with the
    // label's name, and the comparison fails with a readable message instead of reading past the
    // end.
    auto tras = [&impreso](const QString& rotulo, int n = 1) {
        const qsizetype i = impreso.indexOf(rotulo);
        return i >= 0 && i + n < impreso.size() ? impreso.at(i + n) : QString("<sin %1>").arg(rotulo);
    };
    for (const bool itbis : {true, false}) {
        SCOPED_TRACE(itbis ? "con ITBIS" : "sin ITBIS");
        p.cbItbis->setChecked(itbis);
        ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
        // Cash: sold 140.00 with 20.00 of tax, 70.00 of cost; returned 35.00 costing 7.00.
        EXPECT_EQ(tras("Ventas al Contado"), itbis ? "140.00" : "120.00");
        // The profit is 120 − 70 = 50 in both rounds, since the tax is taken out before the cost
        // is subtracted. The percentage is over cost: 50 / 70 = 71.43 %.
        EXPECT_EQ(tras("Utilidad/costo  en Ventas al Contado"), "50.00");
        EXPECT_EQ(tras("Utilidad/costo  en Ventas al Contado", 2), "(71.43%)");
        // The returns reduce the profit by what they gave back less the cost recovered, 35 − 7 =
        // 28, so 22 remains.
        EXPECT_EQ(tras("Total Neto en Devoluciones al Contado"), "28.00");
        // This label differs from the one used above by a single space: that one has two spaces
        // before "en". Texts are matched exactly, so evening out the spacing in the report would
        // make both lookups find the same line.
        EXPECT_EQ(tras("Utilidad/costo en Ventas al Contado"), "22.00");
        // Every kind: 120.00 before tax against 74.00 of cost, less the returns' 28.00.
        EXPECT_EQ(tras("Ventas"), itbis ? "150.00" : "120.00");
        // Both kinds together give 120 − 74 = 46, and 46 / 74 is 62.16 %.
        EXPECT_EQ(tras("Utilidad Bruta de las Ventas"), "46.00");
        EXPECT_EQ(tras("Utilidad Bruta de las Ventas", 2), "(62.16%)");
        EXPECT_EQ(tras("Utilidad/bruta de las Ventas"), "18.00");
        // After the returns the profit is 46 − 28 = 18. Its base is the cost less that of the
        // goods returned, 74 − 7 = 67, and 18 / 67 gives 26.87 %.
        EXPECT_EQ(tras("Utilidad/bruta de las Ventas", 2), "(26.87%)");
    }
}

}  // namespace
