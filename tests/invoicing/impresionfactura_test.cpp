/*
 * Drives the invoice printing path from the decision to print through to the finished pages,
 * comparing each result with hand-worked figures and captions. Two table-driven suites need no
 * database: one feeds flags to the authorisation check, the other feeds document-type settings to
 * the choice of output. The database suite stores an invoice, adjusts its rows with plain SQL,
 * reads it back as report rows and generates a layout whose text blocks, boxes and images are then
 * searched. The same suite covers the steps around the print: marking as printed, reprint
 * permission, posting, aged balances and the receipt for the down payment. Its tests share one
 * connection and the company, location and user globals set in SetUp, and rows must be stored and
 * patched before they are read.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QFileInfo>
#include <QImage>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/documents/reimpresion.h"
#include "invoicing/impresionfactura.h"
#include "invoicing/reports/reportesfactura.h"
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "support/datos.h"
#include "support/factura_prueba.h"
#include "support/fixture.h"

namespace {

// ---- Authorisation before printing ----

struct CasoAutorizacion {
    // Becomes the last part of the test's name, so it must be unique in the table and hold nothing
    // but letters, digits and underscores, as GoogleTest requires.
    const char* nombre;
    ChequeoAutorizacion datos;
    // The exact refusal text, or an empty string when the print may go ahead.
    QString esperado;
};

// Adds nothing of its own; TEST_P needs a class that carries the parameter type.
class Autorizacion : public testing::TestWithParam<CasoAutorizacion> {};

// The table pins down when each reason applies. Missing stock refuses with backorder on and not
// with it off. An unauthorised price refuses unless clienteRelacionado is set. A non-zero
// completivo or inicialNoPagado refuses when autorizarInicialFuturista is on; completivo = 50
// without that flag gives no message.
TEST_P(Autorizacion, Mensaje)
{
    EXPECT_EQ(RechazoAutorizacionImpresion(GetParam().datos), GetParam().esperado);
}

// Builds a case in state "P", the state in which the conditions are examined, and lets the
// callback switch on just what the case is about. Anything the callback leaves alone keeps the
// struct's default, so a new default that refuses would show up in the "SinNada" case.
ChequeoAutorizacion pendiente(std::function<void(ChequeoAutorizacion&)> f)
{
    ChequeoAutorizacion d;
    d.fac_estado = "P";
    f(d);
    return d;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    ImpresionFactura, Autorizacion,
    testing::Values(
        CasoAutorizacion{"SinNada", pendiente([](auto&) {}), {}},
        CasoAutorizacion{"SinExistenciaConBackorder",
                         pendiente([](auto& d) { d.backorder = true; d.sinExistencia = true; }),
                         kAutorizarSinExistencia},
        CasoAutorizacion{"SinExistenciaSinBackorder",
                         pendiente([](auto& d) { d.sinExistencia = true; }), {}},
        CasoAutorizacion{"PrecioNoAutorizado",
                         pendiente([](auto& d) { d.precioNoAutorizado = true; }), kAutorizarPrecio},
        CasoAutorizacion{"PrecioConGrupoRelacionado",
                         pendiente([](auto& d) { d.precioNoAutorizado = true; d.clienteRelacionado = true; }),
                         {}},
        CasoAutorizacion{"CompletivoConParametro",
                         pendiente([](auto& d) { d.autorizarInicialFuturista = true; d.completivo = 50; }),
                         kAutorizarInicial},
        CasoAutorizacion{"InicialNoPagadoConParametro",
                         pendiente([](auto& d) { d.autorizarInicialFuturista = true; d.inicialNoPagado = 10; }),
                         kAutorizarInicial},
        CasoAutorizacion{"CompletivoSinParametro",
                         pendiente([](auto& d) { d.completivo = 50; }), {}},
        CasoAutorizacion{"ActualizadaNoSeRevisa",
                         [] { ChequeoAutorizacion d; d.fac_estado = "A"; d.backorder = true;
                              // This case is built by a lambda called on the spot, because
                              // pendiente fixes the state at "P". It turns on conditions that
                              // would refuse a pending invoice and expects no message, so the
                              // state must be looked at before the flags.
                              d.sinExistencia = true; d.precioNoAutorizado = true; return d; }(),
                         {}}),
    [](const auto& i) { return std::string(i.param.nombre); });
// clang-format on

// ---- Which output a document type chooses ----

struct CasoSalida {
    // Used as the test name suffix, under the same naming rule as the authorisation table.
    const char* nombre;
    DatosSalida datos;
    SalidaFactura salida;
    // Number of times to print. For the text receipt it is the extra copies plus one: copias "2"
    // gives 3, and " 0 " with its blanks gives 1. The other outputs in the table expect 1.
    int veces;
    // Paper height in millimetres: 139.7 for format "M" and 279.4 for the other page cases. Zero
    // means the choice sets no height, as for the roll, the statements, the fiscal outputs and a
    // credit invoice on model 10 without altoTodosLosModelos.
    double alto;
};

class Salida : public testing::TestWithParam<CasoSalida> {};

// Compares the three parts of the choice separately, so a failure tells whether the output, the
// count or the height went wrong. The table also fixes the fallback for an unknown model: "7"
// gives no output with tdo_afecta_cxc "N", but model 1's page with "S".
TEST_P(Salida, Eleccion)
{
    const EleccionSalida e = ElegirSalidaFactura(GetParam().datos);
    EXPECT_EQ(e.salida, GetParam().salida);
    EXPECT_EQ(e.veces, GetParam().veces);
    EXPECT_DOUBLE_EQ(e.altoPapel, GetParam().alto);
}

// Builds the settings of a document type plus a sale of 100. The callback runs last, so a case can
// override any value set here, as "FiscalSinMontoNada" does when it puts fac_neto back to 0.
DatosSalida tipo(const QString& cxc, const QString& formatoImp, const QString& modelo,
                 std::function<void(DatosSalida&)> f = {})
{
    DatosSalida d;
    d.tdo_afecta_cxc = cxc;
    d.tdo_formato_impresion = formatoImp;
    d.tdo_modelo_impresion = modelo;
    // A non-zero amount is needed for the fiscal cases: with 0 the choice becomes FiscalNada
    // instead of Fiscal.
    d.fac_neto = 100;
    // The default callback is an empty std::function, and calling one throws
    // std::bad_function_call, hence the test before the call.
    if (f) f(d);
    return d;
}

// Turns on both halves of a fiscal sale: the printer being available and the location asking for
// fiscal printing. Cases that then set fiscal back to false keep the location's request, which is
// why they expect FiscalNoDisponible and not an ordinary page.
void fiscal(DatosSalida& d)
{
    d.fiscal = true;
    // The value ends in a blank, so the cases that expect a fiscal output also require the
    // comparison to tolerate padding.
    d.loc_tipo_impresion = "fiscal ";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    ImpresionFactura, Salida,
    testing::Values(
        CasoSalida{"ContadoModelo1MediaPagina", tipo("N", "M", "1"), SalidaFactura::Pagina1, 1, 139.7},
        CasoSalida{"ContadoModelo10PaginaEntera", tipo("N", "", "10"), SalidaFactura::Pagina10, 1, 279.4},
        CasoSalida{"ContadoModeloDesconocidoNada", tipo("N", "", "7"), SalidaFactura::Ninguna, 1, 0},
        CasoSalida{"CreditoModeloDesconocidoPagina1", tipo("S", "M", "7"), SalidaFactura::Pagina1, 1, 139.7},
        CasoSalida{"CreditoModelo10ConservaAlto", tipo("S", "M", "10"), SalidaFactura::Pagina10, 1, 0},
        CasoSalida{"CreditoModelo11", tipo("S", "", "11"), SalidaFactura::Pagina11, 1, 279.4},
        CasoSalida{"Estado3", tipo("S", "P", "3", fiscal), SalidaFactura::Estado0001, 1, 0},
        CasoSalida{"Estado4", tipo("N", "", "4"), SalidaFactura::Estado0004, 1, 0},
        CasoSalida{"RolloPuntoVenta",
                   tipo("N", "P", "1", [](auto& d) { d.tdo_formato = "P"; }), SalidaFactura::PuntoVenta, 1, 0},
        CasoSalida{"ReciboTextoDosCopiasSonTres",
                   tipo("N", "P", "1", [](auto& d) { d.copias = "2"; }), SalidaFactura::TextoRecibo, 3, 0},
        CasoSalida{"ReciboTextoCeroCopiasEsUno",
                   tipo("N", "P", "1", [](auto& d) { d.copias = " 0 "; }), SalidaFactura::TextoRecibo, 1, 0},
        CasoSalida{"VistaPreviaMuestraLaPagina",
                   tipo("N", "P", "1", [](auto& d) { d.vistaPrevia = true; }), SalidaFactura::Pagina1, 1, 279.4},
        CasoSalida{"Fiscal", tipo("N", "", "1", fiscal), SalidaFactura::Fiscal, 1, 0},
        CasoSalida{"FiscalSinMontoNada",
                   tipo("N", "", "1", [](auto& d) { fiscal(d); d.fac_neto = 0; }), SalidaFactura::FiscalNada, 1, 0},
        CasoSalida{"FiscalSinImpresoraNoImprimeEnPagina",
                   tipo("N", "", "1", [](auto& d) { fiscal(d); d.fiscal = false; }),
                   SalidaFactura::FiscalNoDisponible, 1, 0},
        CasoSalida{"FiscalSinImpresoraCreditoTampoco",
                   tipo("S", "P", "1", [](auto& d) { fiscal(d); d.fiscal = false; }),
                   SalidaFactura::FiscalNoDisponible, 1, 0},
        CasoSalida{"FiscalConVistaPreviaPagina",
                   tipo("N", "", "1", [](auto& d) { fiscal(d); d.vistaPrevia = true; }), SalidaFactura::Pagina1, 1, 279.4},
        // The interest-disclosing form: fiscal even with "V.P.", and model 10 takes the height.
        CasoSalida{"FiscalConVistaPreviaSiElFormularioLoPide",
                   tipo("S", "", "1", [](auto& d) { fiscal(d); d.vistaPrevia = true; d.fiscalConVistaPrevia = true; }),
                   SalidaFactura::Fiscal, 1, 0},
        CasoSalida{"CreditoModelo10ConAltoDeTodos",
                   tipo("S", "M", "10", [](auto& d) { d.altoTodosLosModelos = true; }), SalidaFactura::Pagina10, 1, 139.7}),
    [](const auto& i) { return std::string(i.param.nombre); });
// clang-format on

TEST(ImpresionFactura, BandasDeAntiguedad)
{
    // Each age lands in exactly one column; "120 dias" stays empty.
    const QList<QPair<int, int>> casos = {{0, 0},   {59, 0},  {60, 1},  {89, 1}, {90, 2},
                                          {119, 2}, {120, 4}, {400, 4}, {-3, 0}};
    // The table holds both edges of each column: 59 days stays in column 0 and 60 moves to 1, 89
    // and 90 split 1 from 2, 119 and 120 split 2 from 4. A date in the future, -3 days, counts as
    // column 0. The age is streamed so a failure names it.
    for (const auto& [dias, banda] : casos) EXPECT_EQ(BandaAntiguedad(dias), banda) << dias;
}

// ---- With a database ----

class ImpresionFacturaBD : public prueba::BaseDatos {
  protected:
    // The base SetUp goes first because the currency row below is written through c(). The codes
    // "01" and "01" match the ones the tests pass when they read an invoice back.
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ANA";
        // The captions expected further down, such as "Total RD$", take their symbol from this
        // row.
        prueba::simboloMoneda(c(), "RD", "RD$");
    }

    // Runs a statement on the fixture's own connection, so it joins any transaction a test has
    // open there. The posting test depends on that. The text is sent as it stands, with no bound
    // values.
    void ejecutar(const QString& sql)
    {
        db::Query q(c(), sql);
        q.exec();
    }

    // A credit invoice of two lines, ready for every layout.
    void facturaCredito(qint64 fac = 7)
    {
        // The lines come to 2 x 118 + 1 x 236 = 472, the "472.00" that the layout, balance and
        // receipt tests look for. Changing a price or quantity here means changing those figures
        // too.
        prueba::factura(c(), {.tdo = "FR", .fac = fac, .nombre = "JUAN PEREZ", .rnc = "101010101",
                              .direccion = "CALLE PRIMERA 12", .telefono = "809-555-0101",
                              .pie = "GRACIAS POR SU COMPRA",
                              .lineas = {{.art = "A1", .descripcion = "CLAVO DE ACERO", .cantidad = 2, .precio = 118},
                                         {.art = "A2", .descripcion = "MARTILLO", .cantidad = 1, .precio = 236}}});
        // The report reader finds an invoice only when its lines carry known codes, so they are
        // filled in after the invoice is stored. There is no where clause: the update reaches
        // every detail row present at that moment, and a line added later would miss it.
        ejecutar("update facturas_detalle set tpi_codigo = '01', lin_codigo = 'L1', sbl_codigo = 'S1'");
        // Makes the type a credit one, matching the "S" that the credit cases of the output table
        // use.
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S' where tdo_codigo = 'FR'");
    }

    // Returns one row per invoice line, with invoice amounts such as fac_neto readable on the row
    // as well. An empty list means the invoice could not be read in full.
    QList<db::Row> filas(qint64 fac = 7)
    {
        return LeerFacturaReporte(c(), "01", "01", "FR", fac);
    }

    // Reads the printed flag straight from the table, not through the report reader. The invoice
    // must exist, since first() on an empty list is undefined. The value is trimmed so that an
    // engine that pads fixed-width text gives the same answer.
    QString impresa(qint64 fac = 7)
    {
        db::Query q(c(), "select fac_ind_impresa from facturas where tdo_codigo = 'FR' and fac_codigo = :f");
        q.bind("f", fac).open();
        return q.rows().first().str("fac_ind_impresa").trimmed();
    }
};

TEST_P(ImpresionFacturaBD, FacturaIncompletaNoSeEncuentra)
{
    facturaCredito();
    // Both lines are read before anything is changed, so the empty result below can be put down to
    // the unknown code alone.
    EXPECT_EQ(filas().size(), 2);
    // A line whose product line is unknown leaves the invoice unprintable, not printed short.
    ejecutar("update facturas_detalle set lin_codigo = 'ZZ' where dfa_item = 2");
    EXPECT_TRUE(filas().isEmpty());
}

// Feeds the same two rows and texts to six layouts and looks for the blocks each should print.
// QStringList::contains compares whole strings, so an expected entry must equal a complete trimmed
// block, not a part of one.
TEST_P(ImpresionFacturaBD, CadaFormatoMuestraSusBloques)
{
    facturaCredito();
    // The plan's figures agree with each other, 3 instalments of 80 making the 240 still owed, and
    // each differs from the invoice total, so a layout that printed the wrong field would not
    // match.
    prueba::insertarFila(c(), "facturas_desglose",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FR"},
                          {"fac_codigo", 7}, {"fac_inicial", 100}, {"fac_anticipo", 0},
                          {"fac_cuotas", 3}, {"fac_monto_cuotas", 80}, {"fac_restante", 240}});
    const QList<db::Row> f = filas();
    ASSERT_EQ(f.size(), 2);
    TextosFactura t;
    t.cliente = "JUAN PEREZ";
    t.vendedor = "VENDEDOR UNO";
    t.moneda = "RD";
    t.plan = LeerPlanFactura(c(), "01", "01", "FR", 7);
    t.balance.estaFactura = 472;
    // The five columns add up to 100 and this invoice to 472, which gives the 572.00 expected as
    // the total on both statements. The fourth column is the "120 dias" one that stays at zero.
    t.balance.bandas = {10, 20, 30, 0, 40};

    // One layout with the report name, the page width in millimetres and the text blocks it must
    // show.
    struct Caso {
        SalidaFactura salida;
        QString nombre;
        double ancho;
        QStringList bloques;
    };
    const QList<Caso> casos = {
        {SalidaFactura::Pagina1, "ppReport1", 215.9,
         {"CLIENTE: C1  JUAN PEREZ", "RNC: 101010101", "CLAVO DE ACERO", "MARTILLO", "Total RD$",
          "472.00", "Cuotas:", "Valor Cuotas:", "80.00", "Restante:", "240.00", "Inicial:", "100.00",
          "GRACIAS POR SU COMPRA"}},
        {SalidaFactura::Pagina10, "ppReport10", 215.9,
         {"CLIENTE: C1  JUAN PEREZ", "MARTILLO", "Firma y Sello del Cliente", "472.00"}},
        {SalidaFactura::Pagina11, "ppReport11", 215.9,
         {"CLIENTE: C1  JUAN PEREZ", "CLAVO DE ACERO", "RECIBIDO POR", "Ultima Linea"}},
        {SalidaFactura::PuntoVenta, "rPuntoVenta", 88.9,
         {"Cliente: JUAN PEREZ", "CLAVO DE ACERO", "Total", "472.00", "Inicial: 100.00",
          "Restante: 240.00", "GRACIAS POR SU COMPRA"}},
        {SalidaFactura::Estado0001, "formato0001", 215.9,
         {"CLIENTE: C1  JUAN PEREZ", "MARTILLO", "Total a Pagar", "Esta Factura", "Mas de 120 dias",
          "472.00", "572.00", "GRACIAS POR SU COMPRA"}},
        {SalidaFactura::Estado0004, "formato0004", 215.9,
         {"CLIENTE: C1  JUAN PEREZ", "MARTILLO", "Vendedor: VENDEDOR UNO", "Esta Factura", "572.00"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre.toStdString());
        auto r = CrearReporteFactura(k.salida, f, t);
        // Stops the test here if no report came back, because the next lines dereference it.
        ASSERT_TRUE(r);
        EXPECT_EQ(r->name(), k.nombre);
        EXPECT_DOUBLE_EQ(r->page().width(), k.ancho);
        const report::Document d = r->generate(report::Device::Pdf);
        ASSERT_GE(d.pageCount(), 1);
        // Text is gathered from all pages before searching, so this test does not care on which
        // page a block falls. Trimming removes padding that would defeat the whole-string
        // comparison.
        QStringList textos;
        for (int p = 0; p < d.pageCount(); ++p)
            for (const QString& x : d.texts(p)) textos << x.trimmed();
        for (const QString& b : k.bloques) EXPECT_TRUE(textos.contains(b)) << b.toStdString();
        // Exporting goes through the file writer, which generate alone does not exercise. The
        // layout's name keeps the files in the test's folder apart.
        const QString pdf = ruta() + k.nombre + ".pdf";
        r->exportPdf(pdf);
        EXPECT_GT(QFileInfo(pdf).size(), 0);
    }
    // The roll prints on one 76.2 mm column with no right margin.
    auto rollo = CrearReporteFactura(SalidaFactura::PuntoVenta, f, t);
    EXPECT_DOUBLE_EQ(rollo->page().right, 0);
    // With nothing taken off on the right, the body is the page less its left margin: 88.9 - 6.35
    // = 82.55.
    EXPECT_DOUBLE_EQ(rollo->page().bodyWidth(), 88.9 - 6.35);
    // A half-page type sets the height.
    EXPECT_DOUBLE_EQ(CrearReporteFactura(SalidaFactura::Pagina1, f, t, 139.7)->page().height(), 139.7);
}

// A discounted fiscal sale, 2 x 450.00 less 10 % plus 18 % ITBIS: every layout's figures add up
// to the total (the discount on its own line, or a subtotal after it where a layout prints no
// discount line), and every one carries the company's RNC, saved on the company, not on the
// location.
TEST_P(ImpresionFacturaBD, DescuentoImpresoYRncDelEmisor)
{
    // Worked through: 2 x 450.00 = 900.00, less a discount given as an amount, 90.00, leaves
    // 810.00. The tax is 18 % of that, 145.80, and the total 955.80. With sinItbis set the price
    // is taken before tax, which is why the tax is added on top.
    prueba::factura(c(), {.tdo = "FR", .fac = 8, .nombre = "JUAN PEREZ", .encabezados = "S",
                          .lineas = {{.art = "A1", .descripcion = "CLAVO DE ACERO", .cantidad = 2,
                                      .precio = 450, .descuento = 90, .sinItbis = true}}});
    ejecutar("update facturas_detalle set tpi_codigo = '01', lin_codigo = 'L1', sbl_codigo = 'S1'");
    ejecutar("update companias set cia_rnc = '131000771' where cia_codigo = '01'");
    // With the location's RNC empty, the number can reach the page from the company's row alone. A
    // layout that read the location's would fail the last check of the loop.
    ejecutar("update localidades set loc_rnc = null");
    const QList<db::Row> f = filas(8);
    // Guards the first() on the next line. If the stored total were wrong, the comparisons in the
    // loop would be meaningless, so that check also ends the test.
    ASSERT_FALSE(f.isEmpty());
    ASSERT_DOUBLE_EQ(f.first().dbl("fac_neto"), 955.80);

    struct Caso {
        const char* nombre;
        SalidaFactura salida;
        // Both are copied into TextosFactura. The first picks the point-of-sale wording of a
        // layout; the second says whether the discount line is printed, and with it off model 1
        // must start from 810.00.
        bool puntoVenta, descuento;
        QStringList cifras;  // what must print: the figures that add up
        QString fuera;       // what must not: a subtotal before a discount left unprinted
    };
    // For layouts that print the discount: 900.00 - 90.00 + 145.80 = 955.80. The remaining cases
    // expect 810.00 + 145.80 = 955.80 and forbid 900.00, since a reader could not get from that
    // figure to the total.
    const QStringList conDescuento{"900.00", "90.00", "145.80", "955.80"};
    const Caso casos[] = {
        {"model 1", SalidaFactura::Pagina1, false, true, conDescuento, {}},
        {"model 10", SalidaFactura::Pagina10, false, true, conDescuento, {}},
        {"model 11", SalidaFactura::Pagina11, false, true, conDescuento, {}},
        {"point of sale model 1", SalidaFactura::Pagina1, true, true, conDescuento, {}},
        {"point of sale model 1, no discount pair", SalidaFactura::Pagina1, true, false,
         {"810.00", "145.80", "955.80"}, "900.00"},
        {"roll", SalidaFactura::PuntoVenta, true, true, conDescuento, {}},
        {"statement 1", SalidaFactura::Estado0001, false, true, {"810.00", "145.80", "955.80"}, "900.00"},
        {"statement 4", SalidaFactura::Estado0004, false, true, {"810.00", "145.80", "955.80"}, "900.00"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        TextosFactura t;
        t.moneda = "RD";
        t.conNcf = true;
        t.puntoVenta = k.puntoVenta;
        t.descuento = k.descuento;
        const report::Document d = CrearReporteFactura(k.salida, f, t)->generate(report::Device::Pdf);
        QStringList textos;
        for (int p = 0; p < d.pageCount(); ++p)
            for (const QString& x : d.texts(p)) textos << x.trimmed();
        for (const QString& x : k.cifras)
            EXPECT_TRUE(textos.contains(x)) << x.toStdString() << "\n" << textos.join("|").toStdString();
        // An empty string here means the case forbids nothing.
        if (!k.fuera.isEmpty()) {
            EXPECT_FALSE(textos.contains(k.fuera)) << textos.join("|").toStdString();
        }
        // The blocks are joined first because this looks for part of a text: the RNC may share its
        // block with other words, where the whole-string search would miss it.
        EXPECT_TRUE(textos.join("|").contains("RNC: 131000771")) << textos.join("|").toStdString();
    }
}

// Half-letter paper ("M" types): a one-line invoice prints whole on one page, its totals and
// the financing block above the signatures; a long one goes on and closes on its last page.
TEST_P(ImpresionFacturaBD, MediaCartaCabeUnaFacturaCorta)
{
    // Stores an invoice with the given number of lines and a financing row of its own. Codes are
    // padded to two digits, B01 to B15, and the descriptions are numbered so that the lines can be
    // counted on the pages later.
    auto facturaDe = [&](qint64 fac, int lineas) {
        QList<prueba::LineaFactura> l;
        for (int i = 1; i <= lineas; ++i)
            l.append({.art = QString("B%1").arg(i, 2, 10, QChar('0')), .descripcion = "ARTICULO " + QString::number(i)});
        // The address is padded with dots to 75 characters, so the one-line invoice has to fit on
        // its page even with a long address in the header.
        prueba::factura(c(), {.tdo = "FR", .fac = fac, .nombre = "JUAN PEREZ", .rnc = "101010101",
                              .direccion = QString("AVENIDA").leftJustified(75, '.'), .telefono = "809-555-0101",
                              .pie = "GRACIAS POR SU COMPRA", .lineas = l});
        // The financing block at its fullest: six figures.
        prueba::insertarFila(c(), "facturas_desglose",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FR"}, {"fac_codigo", fac},
                              {"fac_inicial", 100}, {"fac_anticipo", 0}, {"fac_cuotas", 3}, {"fac_monto_cuotas", 80},
                              {"fac_restante", 240}, {"fac_completivo_inicial", 20}, {"fac_inicial_no_pagado", 10}});
    };
    // Number 21 is the short invoice and 22 the long one; the loop below tells them apart by these
    // numbers. Both must exist before the two updates that follow, which patch the rows already
    // stored.
    facturaDe(21, 1);
    facturaDe(22, 15);
    ejecutar("update facturas_detalle set tpi_codigo = '01', lin_codigo = 'L1', sbl_codigo = 'S1'");
    ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S' where tdo_codigo = 'FR'");

    struct Caso {
        const char* nombre;
        SalidaFactura salida;
        bool puntoVenta;
        // Both invoices have a financing row in the database, but it reaches the page only if the
        // plan is read into the texts. This flag decides that.
        bool plan;
        // The caption differs between layouts: model 10 at the point of sale says plain "Total",
        // the other cases "Total RD$".
        const char* total;  // the totals' last caption
        const char* firma;  // a caption of the page footer
    };
    const QList<Caso> casos = {
        {"modelo 1", SalidaFactura::Pagina1, false, false, "Total RD$", "Firma del Cliente"},
        {"modelo 1 financiado", SalidaFactura::Pagina1, false, true, "Total RD$", "Firma del Cliente"},
        {"modelo 1 punto de venta", SalidaFactura::Pagina1, true, false, "Total RD$", "Firma del Cliente"},
        {"modelo 1 punto de venta financiado", SalidaFactura::Pagina1, true, true, "Total RD$", "Firma del Cliente"},
        {"modelo 10", SalidaFactura::Pagina10, false, false, "Total RD$", "Firma y Sello del Cliente"},
        {"modelo 10 punto de venta", SalidaFactura::Pagina10, true, false, "Total", "Firma y Sello del Cliente"},
        {"modelo 11", SalidaFactura::Pagina11, false, false, "Total RD$", "RECIBIDO POR"},
        {"modelo 11 punto de venta", SalidaFactura::Pagina11, true, false, "Total RD$", "RECIBIDO POR"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        TextosFactura t;
        t.cliente = "JUAN PEREZ";
        t.moneda = "RD";
        t.puntoVenta = k.puntoVenta;
        t.conNcf = true;
        for (qint64 fac : {21, 22}) {
            // The texts are shared by both invoices of a case, so the plan is read again for each
            // one and replaces the previous one.
            if (k.plan) t.plan = LeerPlanFactura(c(), "01", "01", "FR", fac);
            // The height of 139.7 is passed in explicitly; it is the half-letter height that the
            // output choice gives for format "M".
            auto r = CrearReporteFactura(k.salida, filas(fac), t, 139.7);
            ASSERT_TRUE(r);
            const report::Document d = r->generate(report::Device::Pdf);
            // Texts are kept page by page, unlike in the tests above, because what matters here is
            // which page a caption lands on.
            QList<QStringList> paginas;
            for (int p = 0; p < d.pageCount(); ++p) {
                QStringList textos;
                for (const QString& x : d.texts(p)) textos << x.trimmed();
                paginas << textos;
            }
            ASSERT_FALSE(paginas.isEmpty());
            if (fac == 21) {
                EXPECT_EQ(d.pageCount(), 1) << paginas.last().join(" | ").toStdString();
                EXPECT_TRUE(paginas.first().contains("ARTICULO 1"));
            } else {
                EXPECT_GE(d.pageCount(), 2);
                // Lines are counted over the whole document and must come to 15, so one lost at
                // the page break, or printed again after it, changes the count.
                int lineas = 0;
                for (const QStringList& p : paginas)
                    lineas += static_cast<int>(std::count_if(p.begin(), p.end(), [](const QString& x) {
                        return x.startsWith("ARTICULO ");
                    }));
                EXPECT_EQ(lineas, 15);
                // The totals close the invoice on its last page only.
                for (int p = 0; p + 1 < paginas.size(); ++p) EXPECT_FALSE(paginas.at(p).contains(k.total)) << p;
            }
            // These checks hold for both invoices. On the short one the last page is also the
            // first, so lines, totals and signatures must share it.
            EXPECT_TRUE(paginas.last().contains(k.total)) << paginas.last().join(" | ").toStdString();
            EXPECT_TRUE(paginas.last().contains(k.firma));
            // The financing captions must be on the last page together with the totals, and not
            // left behind on an earlier one.
            if (k.plan) {
                for (const char* x : {"Inicial:", "Cuotas:", "Restante:", "Completivo Inicial:", "Inicial no Pagado:"})
                    EXPECT_TRUE(paginas.last().contains(x)) << x;
            }
        }
    }
}

TEST_P(ImpresionFacturaBD, SerieEnLugarDelComentario)
{
    facturaCredito();
    ejecutar("update facturas_detalle set dfa_comentario = 'COLOR ROJO' where dfa_item = 1");
    ejecutar("update facturas_detalle set sar_codigo = 'SN-445', dfa_comentario = 'OCULTO' where dfa_item = 2");
    auto r = CrearReporteFactura(SalidaFactura::Pagina1, filas(), {});
    const QStringList textos = r->generate().texts(0);
    EXPECT_TRUE(textos.contains("COLOR ROJO"));
    EXPECT_TRUE(textos.contains("Serie: SN-445"));
    EXPECT_FALSE(textos.contains("OCULTO"));
}

// The callback handed to the report must run when the device is the printer and stay silent for
// the screen and the PDF, so looking at an invoice does not use up its first print.
TEST_P(ImpresionFacturaBD, SoloLaImpresoraMarcaImpresa)
{
    facturaCredito();
    int marcas = 0;
    // The counter is kept besides the database flag because a second call would leave the same "S"
    // behind and go unnoticed.
    auto r = CrearReporteFactura(SalidaFactura::Pagina1, filas(), {}, 0, [&] {
        ++marcas;
        MarcarFacturaImpresa(c(), "01", "01", "FR", 7);
    });
    // The same report object is generated three times. The two silent devices come first, so the
    // zero count below belongs to them.
    r->generate(report::Device::Screen);
    r->generate(report::Device::Pdf);
    EXPECT_EQ(marcas, 0);
    EXPECT_EQ(impresa(), "N");
    r->generate(report::Device::Printer);
    EXPECT_EQ(marcas, 1);
    EXPECT_EQ(impresa(), "S");
}

// Follows a reprint request through its life: no request, one authorised and unused, then the same
// one used up.
TEST_P(ImpresionFacturaBD, ReimpresionSoloConSolicitudAutorizada)
{
    facturaCredito();
    ejecutar("update facturas set fac_ind_impresa = 'S'");
    const DocumentoReImpresion doc{"01", "01", "FR", 7};
    EXPECT_FALSE(ExisteReImpresionAutorizada(c(), doc, "ANA"));
    // The request names the document and the user who asked, is authorised ("S") and is not yet
    // printed ("N"). Before this row exists the answer for the same document and user is false.
    prueba::insertarFila(c(), "autorizacion_reimpresion",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FR"},
                          {"numero_transaccion", 7}, {"solicitado_por", "ANA"},
                          {"indicador_autorizada", "S"}, {"indicador_impresa", "N"}});
    EXPECT_TRUE(ExisteReImpresionAutorizada(c(), doc, "ANA"));
    // One authorisation lets exactly one print through.
    EXPECT_EQ(MarcarReImpresionRealizada(c(), doc, "ANA"), 1);
    EXPECT_FALSE(ExisteReImpresionAutorizada(c(), doc, "ANA"));
}

// Posting during a print must not take the caller's earlier work down with it when it fails. The
// first half makes the posting throw inside an open transaction; the second lets it succeed.
TEST_P(ImpresionFacturaBD, PosteoAlImprimirEnSuPropiaTransaccion)
{
    facturaCredito();
    // Work left open before the print survives a failed posting; the posting's own writes do not.
    c().begin();
    // Written inside the transaction opened above. It is still there at the end, with no
    // transaction left open, so it must have been committed and not undone together with the
    // failed posting.
    ejecutar("update facturas set fac_concepto = 'ANTES' where fac_codigo = 7");
    try {
        // The callback stands in for the real posting. It ignores its arguments and writes through
        // ejecutar, which uses the same connection, so its update belongs to the transaction
        // PostearAlImprimir manages.
        PostearAlImprimir(c(), "FR", 7, [this](db::Connection&, const QString&, qint64) {
            ejecutar("update facturas set fac_estado = 'A' where fac_codigo = 7");
            throw Rechazo("No se puede actualizar el registro.");
        });
        // Reached only if nothing was thrown; a failure that went unreported would end here.
        FAIL() << "the posting failure was not reported";
    } catch (const Rechazo& e) {
        // The user sees the reason given by the posting with the fixed prefix in front, so both
        // parts are compared.
        EXPECT_EQ(e.text(), kPosteoAlImprimir + "No se puede actualizar el registro.");
    }
    // The connection must come back with no transaction open, or later statements would silently
    // join one that nobody closes.
    EXPECT_FALSE(c().inTransaction());
    db::Query q(c(), "select fac_estado, fac_concepto from facturas where fac_codigo = 7");
    q.open();
    EXPECT_EQ(q.rows().first().str("fac_estado").trimmed(), "A");  // the fixture's state, untouched
    EXPECT_EQ(q.rows().first().str("fac_concepto").trimmed(), "ANTES");

    // Moves the invoice to "P" first, so that finding "A" afterwards shows the posting's write
    // took effect.
    ejecutar("update facturas set fac_estado = 'P'");
    PostearAlImprimir(c(), "FR", 7, [this](db::Connection&, const QString&, qint64) {
        ejecutar("update facturas set fac_estado = 'A' where fac_codigo = 7");
    });
    db::Query p(c(), "select fac_estado from facturas where fac_codigo = 7");
    p.open();
    EXPECT_EQ(p.rows().first().str("fac_estado").trimmed(), "A");
}

TEST_P(ImpresionFacturaBD, BalancePorAntiguedad)
{
    facturaCredito();
    ejecutar("update tipos_documentos set tdo_tipo = 'FT', tdo_debito_credito = 'D' where tdo_codigo = 'FR'");
    // A fixed day keeps the ages, and so the columns, the same whenever the test runs.
    const QDate hoy(2026, 3, 7);
    struct Saldo {
        // Number of the receivable. 7 is the invoice being printed, whose balance is reported by
        // itself and not in a column.
        qint64 numero;
        // Age in days, taken off the fixed day to give the receivable's date.
        int dias;
        double balance;
        // Location, "01" unless a row says otherwise; the row with "02" checks that the customer's
        // debts elsewhere are included.
        QString loc = "01";
    };
    // This invoice, one receivable of each age, one of another location and a paid one.
    const QList<Saldo> saldos = {{7, 0, 472},    {1, 10, 100}, {2, 75, 200}, {3, 100, 300},
                                 {4, 130, 400},  {5, 20, 50, "02"},         {6, 200, 0.4}};
    for (const Saldo& s : saldos)
        prueba::insertarFila(c(), "transacciones_cxc",
                             {{"cia_codigo", "01"}, {"loc_codigo", s.loc}, {"tdo_codigo", "FR"},
                              {"cxc_codigo", s.numero}, {"cxc_item", 1}, {"clt_codigo", "C1"},
                              {"cxc_fecha", hoy.addDays(-s.dias)}, {"cxc_monto_original", s.balance},
                              {"cxc_balance", s.balance}, {"cxc_estado", "A"}});
    // The 999 is the invoice's gross amount. In state "A" it must be ignored in favour of the
    // receivable's 472, and a figure unlike the others makes a mix-up easy to see.
    const BalanceAntiguedad b =
        LeerBalanceAntiguedad(c(), "01", "01", "FR", 7, "C1", hoy, "A", 999);
    EXPECT_DOUBLE_EQ(b.estaFactura, 472);
    EXPECT_DOUBLE_EQ(b.bandas[0], 150);  // 10 days here and 20 days at the other location
    EXPECT_DOUBLE_EQ(b.bandas[1], 200);
    EXPECT_DOUBLE_EQ(b.bandas[2], 300);
    EXPECT_DOUBLE_EQ(b.bandas[3], 0);
    // The 0.40 left on the 200-day receivable would fall in this column and make it 400.40; so
    // small a remainder counts as paid and is left out.
    EXPECT_DOUBLE_EQ(b.bandas[4], 400);
    // 472 + 150 + 200 + 300 + 0 + 400 = 1522: the total takes in this invoice once, beside the
    // columns.
    EXPECT_DOUBLE_EQ(b.total(), 1522);
    // Not posted yet: the invoice shows its gross amount instead of a receivable.
    EXPECT_DOUBLE_EQ(LeerBalanceAntiguedad(c(), "01", "01", "FR", 7, "C1", hoy, "P", 400).estaFactura, 400);
}

TEST_P(ImpresionFacturaBD, ReciboDelInicial)
{
    facturaCredito();
    // Without a financing plan there is no receipt.
    EXPECT_TRUE(LeerReciboFactura(c(), "01", "01", "FR", 7).isEmpty());
    // The amounts fit the invoice: 472 less the 150 paid leaves 322. The receipt takes its own
    // number, 31, from cxc_codigo, which the longer form prints as "Numero: 31".
    prueba::insertarFila(c(), "facturas_desglose",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FR"},
                          {"fac_codigo", 7}, {"fac_inicial", 150}, {"fac_neto", 472},
                          {"fac_restante", 322}, {"cxc_tdo_codigo", "RI"}, {"cxc_codigo", 31}});
    // This local list hides the fixture's filas() for the rest of the test; it holds receipt rows,
    // not invoice lines.
    const QList<db::Row> filas = LeerReciboFactura(c(), "01", "01", "FR", 7);
    ASSERT_EQ(filas.size(), 1);
    struct Caso {
        // Chooses between the two receipt forms, which differ in name and wording but share the
        // half-page height checked below.
        bool simple;
        QString nombre;
        QStringList bloques;
    };
    const QList<Caso> casos = {
        {true, "repRecibo",
         {"Hemos recibido de : JUAN PEREZ", "RD$ 150.00",
          "Por concepto de : Pago de inicial para la factura No. 7", "Firma del Cajero(a)"}},
        {false, "ppReport2",
         {"Numero: 31", "Cliente: C1  JUAN PEREZ", "Dirección: CALLE PRIMERA 12",
          "Concepto: Pago de inicial para la factura No. 7 de fecha 07/03/2026", "INICIAL", "472.00",
          "150.00", "322.00", "Cajero(a)", "MARIA"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre.toStdString());
        // The user and the date are given as ready-made text and not read from the rows. The date
        // appears unchanged in the longer form's concept.
        auto r = CrearReciboPago(filas, {.simple = k.simple, .usuario = "MARIA", .fechaFactura = "07/03/2026"});
        ASSERT_TRUE(r);
        EXPECT_EQ(r->name(), k.nombre);
        EXPECT_DOUBLE_EQ(r->page().height(), 139.7);
        // These texts are not trimmed, so each expected block must match to the last blank,
        // including the two between the customer's code and name.
        const QStringList textos = r->generate(report::Device::Pdf).texts(0);
        for (const QString& b : k.bloques) EXPECT_TRUE(textos.contains(b)) << b.toStdString();
    }
}

// On this statement the first 23 lines of a page are plain and a box is drawn from the 24th on.
// Sixty lines are enough to carry the count over to a second page.
TEST_P(ImpresionFacturaBD, Modelo0004EncuadraDesdeLaLinea24)
{
    QList<prueba::LineaFactura> lineas;
    for (int i = 1; i <= 60; ++i)
        lineas.append({.art = QString("B%1").arg(i, 2, 10, QChar('0')), .descripcion = "ARTICULO " + QString::number(i)});
    prueba::factura(c(), {.tdo = "FR", .fac = 9, .lineas = lineas});
    ejecutar("update facturas_detalle set tpi_codigo = '01', lin_codigo = 'L1', sbl_codigo = 'S1'");
    const report::Document d =
        CrearReporteFactura(SalidaFactura::Estado0004, filas(9), {})->generate(report::Device::Pdf);
    ASSERT_GE(d.pageCount(), 2);
    // Page index 1 is the second page. With fewer than 24 lines there, the loop would pass without
    // ever seeing a box after the page break.
    ASSERT_GE(d.find(1, "boxLinea").size(), 24);  // a later page reaches its boxed lines too
    int lineasImpresas = 0;
    for (int p = 0; p < d.pageCount(); ++p) {
        // The count starts again on each page, the line that opens a later page being its first.
        const QList<report::Primitive> enPagina = d.find(p, "boxLinea");
        // The boxes are separate primitives with no link to their lines, so the two lists are
        // matched by position.
        const QList<report::Primitive> cajas = d.find(p, "sDetalle");
        lineasImpresas += static_cast<int>(enPagina.size());
        for (int i = 0; i < enPagina.size(); ++i) {
            // A line counts as boxed when some box starts at the same height. The small tolerance
            // absorbs rounding in the coordinates.
            const bool encuadrada = std::any_of(cajas.begin(), cajas.end(), [&](const report::Primitive& x) {
                return qAbs(x.rect.top() - enPagina[i].rect.top()) < 0.01;
            });
            // The index starts at 0, so 23 is the 24th line. Comparing for equality checks both
            // sides: lines before it must have no box and those from it on must have one.
            EXPECT_EQ(encuadrada, i >= 23) << "page " << p + 1 << " line " << i + 1;
        }
    }
    // The sum over the pages shows that none of the sixty lines was lost or repeated where the
    // page changes.
    EXPECT_EQ(lineasImpresas, 60);
}

// Checks what the layouts print about places: the location's name and address or its logo, and the
// customer's address with its sector and province.
TEST_P(ImpresionFacturaBD, LogoUbicacionYSector)
{
    facturaCredito();
    // Sixty characters followed by fifteen, so a cut at 60 falls exactly before "RESTO". Model 11
    // prints the first part as one block and puts the rest in the next, followed by the customer's
    // description.
    const QString direccion = QString("CALLE").leftJustified(60, '.') + "RESTO DE LA DIR";  // 75
    ejecutar("update clientes set clt_direccion = '" + direccion + "', clt_descripcion = 'CERCA DEL PARQUE', "
             "pro_codigo = 'P1', sec_codigo = 'S1' where clt_codigo = 'C1'");
    prueba::insertarFila(c(), "provincias_pueblos", {{"cia_codigo", "01"}, {"pro_codigo", "P1"}, {"pro_descripcion", "SANTIAGO"}});
    prueba::insertarFila(c(), "sectores", {{"cia_codigo", "01"}, {"pro_codigo", "P1"}, {"sec_codigo", "S1"},
                                           {"sec_descripcion", "LOS JARDINES"}});
    ejecutar("update localidades set loc_descripcion = 'SUCURSAL CENTRO', loc_direccion = 'AV. CENTRAL 1'");
    ejecutar("update tipos_documentos set tdo_ind_encabezados = 'S' where tdo_codigo = 'FR'");
    // Returns the first page's texts and the number of logo images, looking for the header's on
    // the first page and the summary's on the last. The rows are read again on each call, so the
    // updates made between calls take effect.
    auto textos = [&](SalidaFactura s) {
        const report::Document d = CrearReporteFactura(s, filas(), {})->generate(report::Device::Pdf);
        QStringList t;
        for (const QString& x : d.texts(0)) t << x.trimmed();
        return std::make_pair(t, d.find(0, "ppImage11").size() + d.find(d.pageCount() - 1, "ppImage11b").size());
    };
    // First without a logo: no images, and the location's name and address appear as text.
    const auto [sinLogo, imagenes0] = textos(SalidaFactura::Pagina11);
    EXPECT_EQ(imagenes0, 0);
    for (const QString& b : {QString("SUCURSAL CENTRO"), QString("AV. CENTRAL 1"), direccion.left(60),
                             QString("RESTO DE LA DIR  CERCA DEL PARQUE"), QString("LOS JARDINES, SANTIAGO")})
        EXPECT_TRUE(sinLogo.contains(b)) << b.toStdString();

    // A real image is written to disk because the location stores a path, and the report has to
    // load the file from it.
    QImage logo(20, 10, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    ASSERT_TRUE(logo.save(ruta() + "logo.png"));
    // The logo needs both settings: the type must ask for it here and the location must have a
    // path, set on the next line.
    ejecutar("update tipos_documentos set tdo_ind_logo = 'S' where tdo_codigo = 'FR'");
    ejecutar("update localidades set loc_logo = '" + ruta() + "logo.png'");
    const auto [conLogo, imagenes] = textos(SalidaFactura::Pagina11);
    EXPECT_EQ(imagenes, 2);  // the header's and the summary's
    // With the logo in place the location's name and address must go, so the heading is not given
    // twice.
    EXPECT_FALSE(conLogo.contains("SUCURSAL CENTRO"));
    EXPECT_FALSE(conLogo.contains("AV. CENTRAL 1"));

    // The statements: model 3 the sector alone, model 4 with the province; model 1 after the address.
    EXPECT_TRUE(textos(SalidaFactura::Estado0001).first.contains("LOS JARDINES"));
    // The search compares whole blocks, so "LOS JARDINES" on its own and "LOS JARDINES, SANTIAGO"
    // are different results, and each statement is held to its own wording.
    EXPECT_TRUE(textos(SalidaFactura::Estado0004).first.contains("LOS JARDINES, SANTIAGO"));
    EXPECT_TRUE(textos(SalidaFactura::Pagina1).first.contains(direccion + ", LOS JARDINES, SANTIAGO"));
}

// Model 11's unit column goes when the company breaks lines down by unit; the statements word
// the customer's telephone as "Tel:" with the fax and no mobile, model 11 with all three.
TEST_P(ImpresionFacturaBD, Modelo11UnidadYTelefonosDeEstados)
{
    facturaCredito();
    ejecutar("update clientes set clt_telefono = '809-555-1111', clt_celular = '829-555-2222', "
             "clt_fax = '809-555-3333' where clt_codigo = 'C1'");
    auto textos = [&](SalidaFactura s, bool desglozar) {
        TextosFactura t;
        // The company setting under test; with it on, model 11 drops the "Unidad" and "ArtIculos"
        // captions while still printing the lines.
        t.desglozarUnm = desglozar;
        const report::Document d = CrearReporteFactura(s, filas(), t)->generate(report::Device::Pdf);
        QStringList out;
        for (const QString& x : d.texts(0)) out << x.trimmed();
        return out;
    };
    const QStringList conUnidad = textos(SalidaFactura::Pagina11, false);
    EXPECT_TRUE(conUnidad.contains("Unidad"));
    EXPECT_TRUE(conUnidad.contains("ArtIculos"));
    EXPECT_TRUE(conUnidad.contains("Teléfono:  809-555-1111 Celular: 829-555-2222 Fax: 809-555-3333"))
        << conUnidad.join(" | ").toStdString();
    const QStringList sinUnidad = textos(SalidaFactura::Pagina11, true);
    EXPECT_FALSE(sinUnidad.contains("Unidad"));
    EXPECT_FALSE(sinUnidad.contains("ArtIculos"));
    // Confirms that the line itself is still there, so the missing captions are not the result of
    // an empty page.
    EXPECT_TRUE(sinUnidad.contains("CLAVO DE ACERO"));
    for (SalidaFactura s : {SalidaFactura::Estado0001, SalidaFactura::Estado0004}) {
        const QStringList estado = textos(s, false);
        EXPECT_TRUE(estado.contains("Tel: 809-555-1111  Fax: 809-555-3333")) << estado.join(" | ").toStdString();
        // The blocks are joined so that the word is found even inside a longer text.
        EXPECT_FALSE(estado.join(" ").contains("Celular"));
    }
}

// A weighed line, 12.375 lb at 85.35 before its 18 % tax: 1,056.21 and 190.12 of tax, 1,246.33.
// Every layout prints the quantity as it was sold (12.38 would make 1,056.63), and a plan of
// 2,839.33 in three instalments prints its last one, 946.45, beside the regular 946.44.
TEST_P(ImpresionFacturaBD, CantidadPesadaYUltimaCuotaImpresas)
{
    // 12.375 x 85.35 = 1,056.20625, rounded to 1,056.21; 18 % of that is 190.1178, rounded to
    // 190.12. The quantity needs three decimals, which is what makes a layout that formats with
    // two stand out.
    prueba::factura(c(), {.tdo = "FR", .fac = 9, .nombre = "JUAN PEREZ",
                          .lineas = {{.art = "P1", .descripcion = "QUESO DE HOJA", .cantidad = 12.375,
                                      .precio = 85.35, .unm = "LB", .sinItbis = true}}});
    ejecutar("update facturas_detalle set tpi_codigo = '01', lin_codigo = 'L1', sbl_codigo = 'S1'");
    ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S' where tdo_codigo = 'FR'");
    // Three instalments of 946.44 make 2,839.32, one cent short of the 2,839.33 owed. The last
    // instalment takes that cent and becomes 946.45.
    prueba::insertarFila(c(), "facturas_desglose",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FR"},
                          {"fac_codigo", 9}, {"fac_inicial", 0}, {"fac_anticipo", 0}, {"fac_cuotas", 3},
                          {"fac_gracia", 0}, {"fac_monto_cuotas", 946.44}, {"fac_restante", 2839.33}});
    const QList<db::Row> f = filas(9);
    ASSERT_EQ(f.size(), 1);
    // Checked before any layout is made, so a failure further down concerns the printing and not
    // the stored amount. The tolerance is well under a cent.
    ASSERT_NEAR(f.first().dbl("dfa_neto"), 1246.33, 0.001);

    const SalidaFactura salidas[] = {SalidaFactura::Pagina1, SalidaFactura::Pagina10,
                                     SalidaFactura::Pagina11, SalidaFactura::PuntoVenta,
                                     SalidaFactura::Estado0001, SalidaFactura::Estado0004};
    // Each of the six layouts is generated with and without the point-of-sale wording, twelve
    // documents in all, because the quantity may be formatted separately in each.
    for (bool puntoVenta : {false, true}) {
        for (SalidaFactura s : salidas) {
            SCOPED_TRACE(QString("salida %1, punto de venta %2").arg(int(s)).arg(puntoVenta).toStdString());
            TextosFactura t;
            t.moneda = "RD";
            t.puntoVenta = puntoVenta;
            t.plan = LeerPlanFactura(c(), "01", "01", "FR", 9);
            const report::Document d = CrearReporteFactura(s, f, t)->generate(report::Device::Pdf);
            QStringList textos;
            for (int p = 0; p < d.pageCount(); ++p)
                for (const QString& x : d.texts(p)) textos << x.trimmed();
            const QString todo = textos.join("|");
            // The three checks go together: the quantity as sold must appear, while neither the
            // value rounded to two decimals nor the bare whole number may stand as a block of its
            // own.
            EXPECT_TRUE(textos.contains("12.375")) << todo.toStdString();
            EXPECT_FALSE(textos.contains("12.38")) << todo.toStdString();
            EXPECT_FALSE(textos.contains("12")) << todo.toStdString();
            EXPECT_TRUE(textos.contains("1,246.33")) << todo.toStdString();
            // The two instalment amounts are looked for just on model 1 outside the point of sale;
            // the other combinations are held to the quantity and the total.
            if (s == SalidaFactura::Pagina1 && !puntoVenta) {
                EXPECT_TRUE(textos.contains("946.44")) << todo.toStdString();
                EXPECT_TRUE(textos.contains("946.45")) << todo.toStdString();
            }
        }
    }
}

// Runs each database test once for every engine that motores() lists, with the engine's name in
// the test's name, so the SQL in these tests has to be valid on all of them.
INSTANTIATE_TEST_SUITE_P(Motores, ImpresionFacturaBD, testing::ValuesIn(prueba::motores()), prueba::nombreMotor);

}  // namespace
