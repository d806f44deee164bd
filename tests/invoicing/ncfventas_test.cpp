/*
 * Tests the sales reports by fiscal receipt: the list of invoices, the 607 workbook, the 608 text
 * file, the IT-1 annex, the list of returns and the DIOR workbook. A common fixture writes rows
 * straight into the tables and then either opens a query or drives a screen by its fields and its
 * print button. What the screen produces is read back from the captured report texts or from the
 * file it wrote. Derived fixtures add returns, a second company or related customers, so a change
 * in the common data moves expected figures in all of them. Most suites are instantiated per
 * database engine.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "core/context/globals.h"
#include "core/menu/menu.h"
#include "core/screens/ventanas.h"
#include "core/schema.h"
#include "fiscal/ncf.h"
#include "invoicing/dior.h"
#include "invoicing/ncfventas.h"
#include "invoicing/reports/urepdior.h"
#include "invoicing/reports/urepdevolucionesncf.h"
#include "invoicing/reports/urepfacturasncf.h"
#include "platform/db/query.h"
#include "platform/office/xlsx.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/informe.h"
#include "support/pantalla.h"
#include "support/sorteo.h"

namespace {

// Tells which columns of the 607 hold digits that are text. Without it the reading by columns
// below would turn the identification 131000001 into 131000001.00 and the income type 01 into
// 1.00.
bool EsTexto607Prueba(const QString& columna)
{
    return columna == "rnc_cedula" || columna == "tipo_identificacion" ||
           columna.startsWith("comprobante_fiscal") || columna == "tipo_ingreso";
}

// An active March sale that is valid by default, of which a test names just the fields it cares
// about. The defaults do not follow each other: a test that gives a subtotal of 250 and no tax
// still gets a tax of 18. Amounts are in the invoice's currency, and tasa is what turns them into
// pesos.
struct Venta {
    QString loc = "01";
    qint64 fac = 1;
    QDate fecha = QDate(2019, 3, 10);
    QString estado = "A";
    QString ncf = "B0100000001";
    QString ncfTipo = "B01";
    double subtotal = 100;
    double impuesto = 18;
    double tasa = 1;
    QString tdo = "FN";
    QString cia = "01";
    QString clt = "C1";
};

// Two fiscal-receipt types, a location of each print mode that matters and a customer with an
// RNC; invoices are added by each test.
class VentasNCF : public prueba::PantallaConNavegador {
  protected:
    // The company data goes in before any sale. The three locations differ just in their print
    // mode, which the selections filter on, and the two document types differ in whether they
    // carry a fiscal receipt.
    void SetUp() override
    {
        PantallaConNavegador::SetUp();
        if (HasFatalFailure()) return;
        // Its own fiscal receipt types and counters.
        prueba::sinComprobantesIniciales(c());
        // The screens take their working company and location from these globals, so they are set
        // before a window is opened.
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        registrarVentanas();
        // The number is stored with its hyphens on purpose: the 608 writes the company's number as
        // typed, and its expected header shows them.
        ejecutar("update companias set cia_rnc = :r where cia_codigo = '01'", {{"r", "101-00000-1"}});
        ejecutar("update localidades set loc_tipo_impresion = 'NoFiscal' where loc_codigo = '01'");
        prueba::localidad(c(), "02");
        // The modes are written in different letter cases, 'NoFiscal' here above and 'FISCAL'
        // here, and sales of both locations are expected in the selections. Those of the 'ADM'
        // location are expected in none.
        ejecutar("update localidades set loc_tipo_impresion = 'FISCAL' where loc_codigo = '02'");
        prueba::localidad(c(), "03");
        ejecutar("update localidades set loc_tipo_impresion = 'ADM' where loc_codigo = '03'");
        prueba::tipoDocumento(c(), {.tdo = "FN", .tipo = "FA", .entradaSalida = "S",
                                    .afectaExistencia = "N"});
        prueba::tipoDocumento(c(), {.tdo = "FX", .tipo = "FA", .entradaSalida = "S",
                                    .afectaExistencia = "N"});
        // FN carries a fiscal receipt and does not go to receivables, so it stands for a cash
        // sale. The tests that need a credit sale create FK with the opposite flag.
        ejecutar("update tipos_documentos set tdo_ind_ncf = 'S', tdo_afecta_cxc = 'N'"
                 " where tdo_codigo = 'FN'");
        ejecutar("update tipos_documentos set tdo_ind_ncf = 'N' where tdo_codigo = 'FX'");
        for (const auto& [ncf, d] : {std::pair{"B01", "CREDITO FISCAL"}, {"B02", "CONSUMIDOR FINAL"}})
            prueba::insertarFila(c(), "comprobantes_fiscales",
                                 {{"cia_codigo", "01"}, {"ncf_codigo", ncf},
                                  {"ncf_descripcion", d}, {"ncf_estado", "A"}});
        prueba::cliente(c(), "C1", "JUAN PEREZ");
        // With the cédula empty, the RNC is the one number this customer can be identified by. Its
        // hyphens let the tests tell the places that print it as typed from those that declare its
        // digits.
        ejecutar("update clientes set clt_rnc = '131-00000-1', clt_cedula = '' where clt_codigo = 'C1'");
    }

    // Writes the header row directly, without the routine that saves invoices, so states and
    // receipt numbers can be chosen freely. The net is subtotal plus tax, and the currency follows
    // from the rate: 1 gives RD, anything else US.
    void venta(const Venta& v)
    {
        prueba::insertarFila(
            c(), "facturas",
            {{"cia_codigo", v.cia}, {"loc_codigo", v.loc}, {"tdo_codigo", v.tdo},
             {"fac_codigo", v.fac}, {"fac_fecha", v.fecha}, {"clt_codigo", v.clt},
             {"clt_nombres", "JUAN PEREZ"}, {"fac_bruto", v.subtotal}, {"fac_descuento", 0},
             {"fac_subtotal", v.subtotal}, {"fac_impuesto", v.impuesto},
             {"fac_neto", v.subtotal + v.impuesto}, {"fac_estado", v.estado},
             {"mon_codigo", v.tasa == 1 ? "RD" : "US"}, {"mon_tasa", v.tasa},
             {"ncf_codigo", v.ncfTipo}, {"fac_ncf", v.ncf}});
    }

    // Opens the screen and replaces its way of presenting a report by one that generates it and
    // keeps its texts. Nothing is shown, and an empty texto after printing means that no report
    // was presented.
    TFRepFacturasComprobantesFiscales& pantallaNCF()
    {
        auto& p = abrir<TFRepFacturasComprobantesFiscales>();
        p.presentar = [this](report::Report& r) { texto = r.generate().texts(0); };
        return p;
    }

    // The 607 workbook of March 2019, written through the screen and read back.
    office::SheetData libro607()
    {
        // The ticked box turns the screen from the printed list to the tax formats, and option 0
        // of those is the 607. The file's name takes its year and month from the dates typed here.
        auto& p = pantallaNCF();
        p.editfac_fechad->setText("01/03/2019");
        p.editfac_fechah->setText("31/03/2019");
        p.cbFormatoRenta->setChecked(true);
        p.setOpcion("rgFormato", 0);
        p.btnImprimir->click();
        const QString archivo = ruta() + "documentos/607-201903.xlsx";
        // A function that returns a value cannot use a fatal assertion, so a wrong name is
        // reported here and the reading goes on; the callers then check the row count fatally.
        EXPECT_EQ(p.archivo(), archivo) << (*mensajes)->last().toStdString();
        return office::readFirstSheet(archivo);
    }

    // Returns the invoice numbers in the order the query gives them, so comparing the list checks
    // the order as well as the content.
    QList<qint64> seleccion(const FiltroNCF& f)
    {
        auto q = ConsultaFacturasNCF(c(), f);
        QList<qint64> numeros;
        for (const db::Row& r : q->abrir().rows()) numeros << r.integer("fac_codigo");
        return numeros;
    }

    // A file that cannot be opened gives a marker text and not an empty array, so a failed
    // comparison says that the file was not there.
    static QByteArray leer(const QString& ruta)
    {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sin archivo>");
    }

    // The texts of the last report presented. A print that finds nothing leaves them untouched, so
    // a test that prints twice has to empty them in between.
    QStringList texto;
};

QUIMBO_EN_MOTORES(VentasNCF);

TEST_P(VentasNCF, SelectionKeepsOnlyFiscalLocationsStatesAndListedCodes)
{
    // The receipt numbers run against the invoice numbers on purpose: by receipt the order is 2,
    // 1, 3 and by number 1, 2, 3, so one order cannot pass for the other.
    venta({.loc = "01", .fac = 1, .ncf = "B0100000003"});
    venta({.loc = "02", .fac = 2, .ncf = "B0100000001", .ncfTipo = "B01"});
    venta({.loc = "02", .fac = 3, .ncf = "B0200000001", .ncfTipo = "B02"});
    venta({.loc = "03", .fac = 4, .ncf = "B0100000002"});           // adm location
    // Each of this sale and the two after it differs from a selectable one in a single respect:
    // its state, a document type without receipts, or a date one day past the end.
    venta({.loc = "01", .fac = 5, .estado = "R", .ncf = "B0100000009"});
    venta({.loc = "01", .fac = 6, .ncf = "B0100000004", .tdo = "FX"});  // type without NCF
    venta({.loc = "01", .fac = 7, .fecha = QDate(2019, 4, 1), .ncf = "B0100000005"});

    const QDate desde(2019, 3, 1), hasta(2019, 3, 31);
    struct Caso {
        const char* nombre;
        FiltroNCF filtro;
        QList<qint64> esperado;
    };
    // The filter's values are positional: company, start, end, location codes, receipt type,
    // annulled, by number. Codes come one to a line, with blank lines skipped and spaces around a
    // code ignored. A code holding a quote must select nothing and raise no error. Without dates
    // invoice 7 of April comes in, between 1 and 3, because its receipt B0100000005 follows
    // B0100000003 in the same type.
    const Caso casos[] = {
        {"active, ordered by type then NCF", {"01", desde, hasta}, {2, 1, 3}},
        {"ordered by number", {"01", desde, hasta, {}, {}, false, true}, {1, 2, 3}},
        {"annulled only", {"01", desde, hasta, {}, {}, true}, {5}},
        {"one NCF type", {"01", desde, hasta, {}, "B02"}, {3}},
        {"blank line between two codes", {"01", desde, hasta, "01\n\n02\n"}, {2, 1, 3}},
        {"one location", {"01", desde, hasta, " 02 "}, {2, 3}},
        {"the adm location asked for by name", {"01", desde, hasta, "03"}, {}},
        {"a code holding a quote", {"01", desde, hasta, "0'1"}, {}},
        {"no dates", {"01", {}, {}}, {2, 1, 7, 3}},
        {"another company", {"02", desde, hasta}, {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        EXPECT_EQ(seleccion(caso.filtro), caso.esperado);
    }
}

TEST_P(VentasNCF, ListShowsPesosWithGroupAndGrandTotals)
{
    // At a rate of 45 the list must show 100 as 4,500.00, its tax of 18 as 810.00 and its net as
    // 5,310.00. The subtotals then add up to 4,500 + 200 + 50 = 4,750.00.
    venta({.fac = 1, .ncf = "B0100000001", .subtotal = 100, .impuesto = 18, .tasa = 45});
    venta({.fac = 2, .ncf = "B0100000002", .subtotal = 200, .impuesto = 36});
    venta({.fac = 3, .ncf = "B0200000001", .ncfTipo = "B02", .subtotal = 50, .impuesto = 9});
    auto& p = pantallaNCF();
    p.editfac_fechad->setText("01/03/2019");
    p.editfac_fechah->setText("31/03/2019");
    p.btnImprimir->click();
    ASSERT_FALSE(texto.isEmpty()) << (*mensajes)->last().toStdString();
    const QString t = texto.join('\n');
    // The customer's number is expected here with its hyphens, as stored; the 607 workbook
    // declares the same number by its digits.
    for (const char* s : {"Relacion de Facturas", "Reporte de Facturas Activas", "Valores en RD$",
                          "Desde el : 01/03/2019  Hasta el : 31/03/2019", "CREDITO FISCAL",
                          "CONSUMIDOR FINAL", "4,500.00", "5,310.00", "810.00", "131-00000-1",
                          "Total Ventas", "4,750.00"})
        EXPECT_TRUE(t.contains(s)) << s << "\n" << t.toStdString();
    // The B01 group's net: 5,310.00 + 236.00.
    EXPECT_TRUE(t.contains("5,546.00")) << t.toStdString();
    // Grand net: 5,546.00 + 59.00.
    EXPECT_TRUE(t.contains("5,605.00")) << t.toStdString();
}

// Prints three times on one window: with an end date only, over a period without sales, and as a
// 607 over that same period. The two empty outcomes have different messages, so the test also
// tells which path the button took.
TEST_P(VentasNCF, OnlyTheEndDateGivesItsCaptionAndEmptySelectionsSaySo)
{
    venta({.fac = 1, .fecha = QDate(2019, 3, 10)});
    auto& p = pantallaNCF();
    p.editfac_fechad->setText("");
    p.editfac_fechah->setText("31/03/2019");
    p.btnImprimir->click();
    EXPECT_TRUE(texto.join('\n').contains("  Hasta el : 31/03/2019"));
    EXPECT_FALSE(texto.join('\n').contains("Desde el"));

    // The texts of the first print would still be here if the second one presented nothing, and
    // the check for an empty list would then fail.
    texto.clear();
    p.editfac_fechah->setText("28/02/2019");
    p.btnImprimir->click();
    EXPECT_TRUE(texto.isEmpty());
    EXPECT_EQ((*mensajes)->last(), "No se encontraron registros.");

    // From here on the button writes a file and presents no report, so the result is read from the
    // message and from archivo(), which has to stay empty when there is nothing to write.
    p.cbFormatoRenta->setChecked(true);
    p.setOpcion("rgFormato", 0);
    p.btnImprimir->click();
    EXPECT_EQ((*mensajes)->last(), "No se encontraron registros por procesar!!!");
    EXPECT_TRUE(p.archivo().isEmpty());

    // Untick: the choice goes, the list is back.
    p.cbFormatoRenta->setChecked(false);
    // -1 means that no format is chosen. A format left chosen with the box unticked would
    // contradict the printed list.
    EXPECT_EQ(p.opcion("rgFormato"), -1);
}

// Three annulled receipts are declared. The active one and the one from the 'ADM' location are
// left out, and the count in the header must agree with the lines written.
TEST_P(VentasNCF, File608ListsTheAnnulledReceiptsOfTheMonth)
{
    venta({.fac = 1, .fecha = QDate(2019, 3, 2), .estado = "R", .ncf = "B0100000011"});
    venta({.loc = "02", .fac = 2, .fecha = QDate(2019, 3, 31), .estado = "R", .ncf = "B0100000012"});
    venta({.fac = 3, .fecha = QDate(2019, 3, 15), .estado = "R", .ncf = "B0100000013"});
    venta({.fac = 4, .fecha = QDate(2019, 3, 16), .ncf = "B0100000014"});               // active
    venta({.loc = "03", .fac = 5, .fecha = QDate(2019, 3, 17), .estado = "R", .ncf = "B0100000015"});
    auto& p = pantallaNCF();
    p.editfac_fechad->setText("01/03/2019");
    p.editfac_fechah->setText("31/03/2019");
    // The annulled state is chosen before the format; option 1 of the formats is the 608.
    p.setOpcion("rgEstado", 1);
    p.cbFormatoRenta->setChecked(true);
    p.setOpcion("rgFormato", 1);
    p.btnImprimir->click();

    // The file is named 608 followed by the whole end date, and it has no extension.
    const QString archivo = ruta() + "documentos/60820190331";
    EXPECT_EQ(p.archivo(), archivo);
    EXPECT_EQ((*mensajes)->last(), "Archivo generado satisfactoriamente: " + archivo);
    // The header is 608, the RNC in 11 places, the year and month, and the count in six digits.
    // Each line is the receipt right-aligned in 19 places, eight blanks before an 11-character
    // number, followed by its date. The lines go by receipt number, so the 31st comes before the
    // 15th. The comparison is by bytes, so the CR LF after the last line counts too.
    EXPECT_EQ(leer(archivo), QByteArray("608101-00000-1201903000003\r\n"
                                     "        B010000001120190302\r\n"
                                     "        B010000001220190331\r\n"
                                     "        B010000001320190315\r\n"));
}

// Needs neither a database nor a screen, since the lines are built from plain values. That lets it
// try numbers of a length that the other tests do not store.
TEST(Lineas608, FieldsAreFittedToTheirWidths)
{
    struct Caso {
        const char* nombre;
        QString rnc, ncf;
        QStringList esperado;
    };
    // In the first case the blanks around the RNC go before it is cut, leaving 12345678901 of its
    // 13 digits. In the second, 101 gets eight blanks in front to fill 11 places, and the
    // 21-character receipt loses its last two. A field of the wrong width would shift everything
    // after it in the line.
    const Caso casos[] = {
        {"long RNC cut, short NCF right-aligned", " 1234567890123 ", "B0100000001",
         {"60812345678901202405000001", "        B010000000120240501"}},
        {"short RNC right-aligned, NCF longer than 19 cut", "101", "E310000000001234567XY",
         {"608        101202405000001", "E31000000000123456720240501"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // The period in the header comes from the date given for the file, 31 May, while each line
        // carries the date of its own receipt, 1 May.
        EXPECT_EQ(Lineas608(caso.rnc, QDate(2024, 5, 31), {{caso.ncf, QDate(2024, 5, 1)}}),
                  caso.esperado);
    }
}

TEST_P(VentasNCF, Workbook607DeclaresSalesAndReturnsInPesos)
{
    // This sale has no payment rows, so its whole net, (100 + 18) x 45 = 5,310, is expected as
    // cash.
    venta({.fac = 1, .fecha = QDate(2019, 3, 5), .ncf = "B0100000001", .subtotal = 100,
           .impuesto = 18, .tasa = 45});
    venta({.fac = 2, .fecha = QDate(2019, 3, 6), .estado = "R", .ncf = "B0100000002"});
    // A February invoice that must not appear in the March workbook itself. It is here because the
    // return below refers to it, and its receipt has to be shown as the one modified.
    venta({.fac = 3, .fecha = QDate(2019, 2, 6), .ncf = "B0100000003"});
    prueba::insertarFila(c(), "devoluciones_ventas",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "DV"},
                          {"dev_codigo", 1}, {"tdo_codigo_referencia", "FN"},
                          {"fac_codigo_referencia", 3}, {"dev_fecha", QDate(2019, 3, 7)},
                          {"clt_codigo", "C1"}, {"dev_subtotal", 10}, {"dev_impuesto", 1.8},
                          {"dev_neto", 11.8}, {"dev_estado", "A"}, {"ncf_codigo", "B04"},
                          {"dev_ncf", "B0400000001"}});
    const office::SheetData hoja = libro607();
    // The heading and two rows: the active sale of March and the return. The annulled sale and the
    // February one add none.
    ASSERT_EQ(hoja.rowCount(), 3);
    EXPECT_EQ(hoja.text(0, 0), "rnc_cedula");
    EXPECT_EQ(hoja.text(0, 21), "otras_formas_venta");
    // The column is looked up by name, so an insertion before it does not break the test, but the
    // tax is read from the column right after it and the two must stay together.
    const int col = Columnas607().indexOf("monto_facturado");
    struct Fila {
        QString rnc, tipo, ncf, modificado, fecha;
        double monto, itbis, efectivo;
    };
    // The return is declared with positive amounts and with 0 in cash, unlike a sale without
    // payment rows. Its own row gives no rate, and the invoice it refers to has a rate of 1, so 10
    // and 1.8 stay as they are.
    const Fila esperado[] = {
        // The RNC as declared: its digits.
        {"131000001", "1", "B0100000001", "", "20190305", 4500, 810, 5310},
        {"131000001", "1", "B0400000001", "B0100000003", "20190307", 10, 1.8, 0},
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Fila& e = esperado[i];
        EXPECT_EQ(hoja.text(i + 1, 0), e.rnc);
        EXPECT_EQ(hoja.text(i + 1, 1), e.tipo);
        EXPECT_EQ(hoja.text(i + 1, 2), e.ncf);
        EXPECT_EQ(hoja.text(i + 1, 3), e.modificado);
        EXPECT_EQ(hoja.text(i + 1, 5), e.fecha);
        EXPECT_NEAR(hoja.cell(i + 1, col).toDouble(), e.monto, 1e-6);
        EXPECT_NEAR(hoja.cell(i + 1, col + 1).toDouble(), e.itbis, 1e-6);
        EXPECT_NEAR(hoja.cell(i + 1, Columnas607().indexOf("monto_efectivo")).toDouble(),
                    e.efectivo, 1e-6);
    }
}

// Each invoice is declared by how it was paid, from its payment rows and their forms, in pesos;
// the seven payment columns of a row add up to its net.
TEST_P(VentasNCF, Workbook607SplitsEachInvoiceByHowItWasPaid)
{
    // A credit type beside the cash type FN. The difference decides where an amount goes that no
    // payment row explains: to credit for FK and to cash for FN.
    prueba::tipoDocumento(c(), {.tdo = "FK", .tipo = "FA", .entradaSalida = "S",
                                .afectaExistencia = "N"});
    ejecutar("update tipos_documentos set tdo_ind_ncf = 'S', tdo_afecta_cxc = 'S'"
             " where tdo_codigo = 'FK'");
    struct Forma {
        const char* codigo;
        QVariantHash columnas;
    };
    // What a form counts as depends on more than its type. The card is written with a leading
    // blank and in lower case and has a bank, yet counts as a card; a form with a bank or with
    // cheque control counts as bank; one that goes to receivables counts as credit.
    const Forma formas[] = {
        {"EF", {{"fpa_tipo", "EFECTIVO"}}},
        {"TJ", {{"fpa_tipo", " tarjeta"}, {"ban_codigo", "B1"}}},
        {"BA", {{"fpa_tipo", "DEPOSITO"}, {"ban_codigo", "B1"}}},
        {"CH", {{"fpa_tipo", "CHEQUE"}, {"fpa_control_cheque", "S"}}},
        {"CR", {{"fpa_tipo", "CREDITO"}, {"fpa_afecta_cxc", "S"}}},
    };
    for (const Forma& f : formas) {
        QVariantHash fila = f.columnas;
        fila.insert({{"cia_codigo", "01"}, {"fpa_codigo", f.codigo},
                     {"fpa_descripcion", f.codigo}, {"fpa_estado", "A"}});
        prueba::formaPago(c(), fila);
    }
    // Rate and state have defaults, so a case writes them only where they matter. "P" is the state
    // that counts; the last case uses "R" and "N" for rows that must be ignored.
    struct Pago {
        const char* forma;
        double monto;
        double tasa = 1;
        const char* estado = "P";
    };
    struct Caso {
        const char* nombre;
        QString tdo;
        double subtotal, impuesto, tasa;
        QList<Pago> pagos;
        double efectivo, banco, tarjeta, credito;
    };
    // The four last figures are cash, bank, card and credit in pesos. In the credit invoice 200 of
    // 1,180 was paid, and 980 remain as credit. The dollar one is 16.95 + 3.05 = 20 at 58, that is
    // 1,160 by card. In the last case the rejected 680 and the annulled 500 are skipped, and the
    // 1,180 in cash cover the net alone.
    const Caso casos[] = {
        {"cash invoice, cash and card", "FN", 1000, 180, 1, {{"EF", 500}, {"TJ", 680}},
         500, 0, 680, 0},
        {"cash invoice by a form with a bank", "FN", 1000, 180, 1, {{"BA", 1180}}, 0, 1180, 0, 0},
        {"cheque form", "FN", 1000, 180, 1, {{"CH", 1180}}, 0, 1180, 0, 0},
        {"credit invoice, one cash row", "FK", 1000, 180, 1, {{"EF", 200}}, 200, 0, 0, 980},
        {"dollars by card", "FN", 16.95, 3.05, 58, {{"TJ", 20, 58}}, 0, 0, 1160, 0},
        {"cash invoice, cash and a credit form", "FN", 1000, 180, 1, {{"EF", 180}, {"CR", 1000}},
         180, 0, 0, 1000},
        {"cash invoice without payment rows", "FN", 1000, 180, 1, {}, 1180, 0, 0, 0},
        {"credit invoice without payment rows", "FK", 1000, 180, 1, {}, 0, 0, 0, 1180},
        {"a rejected and an annulled row", "FN", 1000, 180, 1,
         {{"TJ", 680, 1, "R"}, {"BA", 500, 1, "N"}, {"EF", 1180}}, 1180, 0, 0, 0},
    };
    const int n = int(std::size(casos));
    for (int i = 0; i < n; ++i) {
        const Caso& k = casos[i];
        // The case's position, padded with zeros to eight digits, makes its receipt: case 0 gets
        // B0100000001. As all the sales share one date, the rows come back in the order of the
        // table and row i + 1 belongs to case i.
        const QString ncf = QString("B01%1").arg(i + 1, 8, 10, QChar('0'));
        venta({.fac = i + 1, .fecha = QDate(2019, 3, 5), .ncf = ncf, .subtotal = k.subtotal,
               .impuesto = k.impuesto, .tasa = k.tasa, .tdo = k.tdo});
        for (int j = 0; j < k.pagos.size(); ++j) {
            const Pago& p = k.pagos[j];
            prueba::insertarFila(
                c(), "facturas_formas_pago",
                {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", k.tdo},
                 {"fac_codigo", i + 1}, {"fpa_item", j + 1}, {"fpa_codigo", p.forma},
                 {"fac_fecha", QDate(2019, 3, 5)}, {"fpa_monto", p.monto},
                 {"mon_codigo", p.tasa == 1 ? "RD" : "US"}, {"mon_tasa", p.tasa},
                 {"fpa_estado", p.estado}});
        }
    }
    const office::SheetData hoja = libro607();
    ASSERT_EQ(hoja.rowCount(), n + 1);
    const int efectivo = Columnas607().indexOf("monto_efectivo");
    const int otras = Columnas607().indexOf("otras_formas_venta");
    // The sum further down runs over the columns from cash to the last one, so it is right only
    // while the seven payment columns stand together.
    ASSERT_EQ(otras - efectivo, 6);
    for (int i = 0; i < n; ++i) {
        const Caso& k = casos[i];
        SCOPED_TRACE(k.nombre);
        const int fila = i + 1;  // one date: in the order of the receipt numbers
        EXPECT_EQ(hoja.text(fila, 2), QString("B01%1").arg(i + 1, 8, 10, QChar('0')));
        const auto monto = [&](const char* columna) {
            return hoja.cell(fila, Columnas607().indexOf(columna)).toDouble();
        };
        EXPECT_NEAR(monto("monto_efectivo"), k.efectivo, 1e-6);
        EXPECT_NEAR(monto("monto_banco"), k.banco, 1e-6);
        EXPECT_NEAR(monto("monto_tarjeta"), k.tarjeta, 1e-6);
        EXPECT_NEAR(monto("monto_credito"), k.credito, 1e-6);
        double suma = 0;
        for (int j = efectivo; j <= otras; ++j) suma += hoja.cell(fila, j).toDouble();
        // The rows must add up to the net whatever the split, which also catches an amount put
        // into one of the three columns that the cases do not look at.
        EXPECT_NEAR(suma, (k.subtotal + k.impuesto) * k.tasa, 1e-6);
    }
}

TEST_P(VentasNCF, Workbook607FillsTheTemplateWhenThereIsOne)
{
    // The two subtotals differ so that the second row can be told from a repeated first one.
    venta({.fac = 1, .fecha = QDate(2019, 3, 5), .ncf = "B0100000001", .subtotal = 100});
    venta({.fac = 2, .fecha = QDate(2019, 3, 6), .ncf = "B0100000002", .subtotal = 250});
    office::Workbook plantilla;
    auto& h = plantilla.addSheet("607");
    // A template with a fixed title and one row of field marks. The marked row is to be repeated
    // for each sale, so one title and two sales make the three rows expected below.
    h.writeText(0, 0, "VENTAS DEL MES");
    h.writeText(1, 0, "<#d.comprobante_fiscal>");
    h.writeText(1, 1, "<#d.monto_facturado>");
    // The folder may not exist yet under the test's own path, and saving the workbook needs it.
    QDir().mkpath(ruta() + "template");
    plantilla.save(ruta() + "template/t_607.xlsx");

    const office::SheetData hoja = libro607();
    ASSERT_EQ(hoja.rowCount(), 3);
    EXPECT_EQ(hoja.text(0, 0), "VENTAS DEL MES");
    EXPECT_EQ(hoja.text(1, 0), "B0100000001");
    // Row 2 is the second sale. Its 250 shows that the row was filled again with the next record
    // and not copied from the first.
    EXPECT_NEAR(hoja.cell(2, 1).toDouble(), 250, 1e-6);
}

// Two returns of March: one of an invoice on file, one whose invoice is not.
class DevolucionesNCF : public VentasNCF {
  protected:
    void SetUp() override
    {
        VentasNCF::SetUp();
        // The base has already given this customer a number; this one replaces it with blanks
        // around it as well as hyphens, so the text file has both to clean.
        ejecutar("update clientes set clt_rnc = ' 131-00012-3 ' where clt_codigo = 'C1'");
        prueba::tipoDocumento(c(), {.tdo = "DN", .tipo = "DV", .afectaExistencia = "N"});
        ejecutar("update tipos_documentos set tdo_descripcion = 'NOTA DE CREDITO'"
                 " where tdo_codigo = 'DN'");
        venta({.fac = 3, .fecha = QDate(2019, 2, 6), .ncf = "B0100000003"});
        // Return 2 refers to invoice 99, which does not exist. It is inserted before return 1, so
        // the order seen in the reports cannot be the order of insertion.
        devolucion(2, 99, QDate(2019, 3, 8), "B0400000002", 1800);
        devolucion(1, 3, QDate(2019, 3, 7), "B0400000001", 18);
    }
    // The other amounts are worked out from the tax at 18 %: a tax of 18 gives a subtotal of 100
    // and a net of 118, and one of 1,800 gives 10,000 and 11,800.
    void devolucion(qint64 numero, qint64 factura, const QDate& fecha, const QString& ncf,
                    double itbis)
    {
        prueba::insertarFila(
            c(), "devoluciones_ventas",
            {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "DN"},
             {"dev_codigo", numero}, {"tdo_codigo_referencia", "FN"},
             {"fac_codigo_referencia", factura}, {"dev_fecha", fecha}, {"clt_codigo", "C1"},
             {"dev_bruto", itbis * 100 / 18}, {"dev_descuento", 0},
             {"dev_subtotal", itbis * 100 / 18}, {"dev_impuesto", itbis},
             {"dev_neto", itbis * 118 / 18}, {"dev_estado", "A"}, {"ncf_codigo", "B04"},
             {"dev_ncf", ncf}});
    }
    // Opens the screen of returns for March with the report captured as texts, in the same way as
    // pantallaNCF does for invoices.
    TFRepDevolucionesComprobantesFiscales& pantallaDevoluciones()
    {
        auto& p = abrir<TFRepDevolucionesComprobantesFiscales>();
        p.presentar = [this](report::Report& r) { texto = r.generate().texts(0); };
        p.editfac_fechad->setText("01/03/2019");
        p.editfac_fechah->setText("31/03/2019");
        return p;
    }
};

QUIMBO_EN_MOTORES(DevolucionesNCF);

TEST_P(DevolucionesNCF, TextLayoutCleansTheRncAndLeavesAMissingInvoiceBlank)
{
    // The ticked box sends the button to the text file, so the captured texts play no part here
    // and the result is read from the disk.
    auto& p = pantallaDevoluciones();
    p.cbArchivoTexto->setChecked(true);
    p.btnImprimir->click();
    const QString archivo = ruta() + "documentos/DEVOLUCIONES-20190331.txt";
    ASSERT_EQ(p.archivo(), archivo) << (*mensajes)->last().toStdString();
    // Compared byte by byte, so the width of each column is part of what is tested. The return
    // without an invoice on file keeps its line and its amounts, with blanks where the modified
    // receipt would go, and it counts in the totals: 18 + 1,800 = 1,818 and 118 + 11,800 = 11,918.
    EXPECT_EQ(leer(archivo),
              QByteArray("RNC o CEDULA    TIPO Numero Comprobante  Comprobante Fiscal  Fecha Comprobante Itbis Facturado Monto Facturado\r\n"
                         "                     Fiscal              Modificado                                                           \r\n"
                         "131000123        1   B0400000001         B0100000003            07/03/2019               18.00          118.00\r\n"
                         "131000123        1   B0400000002                                08/03/2019            1,800.00       11,800.00\r\n"
                         "Total Devoluciones                                                                    1,818.00       11,918.00\r\n"));
}

// The printed list, in both orders, prints what it printed when it copied the whole selection:
// the texts hashed, pinned from that reading.
TEST_P(DevolucionesNCF, PrintedListPrintsAsBefore)
{
    devolucion(3, 3, QDate(2019, 3, 9), "B0400000000", 36);  // first by NCF, last by number
    auto& p = pantallaDevoluciones();
    std::string huella;
    QString t;
    // Replaces the capture set by the helper: it keeps a fingerprint of the report together with
    // its texts, and the texts serve to explain a difference, which the fingerprint alone cannot
    // do.
    p.presentar = [&](report::Report& r) { std::tie(huella, t) = prueba::huellaPdf(r); };
    for (const auto& [orden, esperada] : {std::pair{0, "3c66dc269dba533b"}, std::pair{1, "5587bb01b88b8eea"}}) {
        // Emptied before each print, so a print that presents nothing fails and does not pass with
        // the fingerprint of the previous one.
        huella.clear();
        p.setOpcion("rgOrden", orden);
        p.btnImprimir->click();
        EXPECT_EQ(huella, esperada) << orden << ": " << t.toStdString();
    }
}

TEST_P(DevolucionesNCF, PrintedListTitlesAndCaptions)
{
    struct Caso {
        const char* nombre;
        int orden;
        QString desde;
        QStringList contiene, noContiene;
    };
    // The two orders print different headings, and CONTRATO must be seen only in the order by
    // number. An empty start date must leave its caption out altogether, not print it without a
    // date.
    const Caso casos[] = {
        {"by NCF", 0, "01/03/2019",
         {"NCF", "Desde el : 01/03/2019  Hasta el : 31/03/2019", "NOTA DE CREDITO",
          "Total Ventas", "Reporte de Devoluciones Activas", "Valores en RD$", "11,918.00"},
         {"CONTRATO"}},
        {"by number, only the end date", 1, "",
         {"CONTRATO", "  Hasta el : 31/03/2019"},
         {"Desde el"}},
    };
    auto& p = pantallaDevoluciones();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        texto.clear();
        p.editfac_fechad->setText(caso.desde);
        p.setOpcion("rgOrden", caso.orden);
        p.btnImprimir->click();
        const QString t = texto.join('\n');
        for (const QString& s : caso.contiene) EXPECT_TRUE(t.contains(s)) << s.toStdString();
        for (const QString& s : caso.noContiene) EXPECT_FALSE(t.contains(s)) << s.toStdString();
        // The return number order puts return 1 first; the NCF order too, by its NCF.
        EXPECT_LT(t.indexOf("B0400000001"), t.indexOf("B0400000002"));
    }
    // The window still has an empty start and the end of March. Both returns are active, so asking
    // for the annulled ones finds nothing.
    p.setOpcion("rgEstado", 1);
    p.btnImprimir->click();
    EXPECT_EQ((*mensajes)->last(), "No se encontraron registros.");
}

TEST_P(VentasNCF, View607DeclaresReceivableNotesOncePerNote)
{
    // The types decide how a receivable is declared: a debit note, a credit note, and a type whose
    // rows come from invoices.
    prueba::tipoDocumento(c(), {.tdo = "N1", .tipo = "ND", .afectaExistencia = "N"});
    prueba::tipoDocumento(c(), {.tdo = "N2", .tipo = "NC", .afectaExistencia = "N",
                                .debitoCredito = "C"});
    prueba::tipoDocumento(c(), {.tdo = "F7", .tipo = "FT", .afectaExistencia = "N"});
    // Writes one instalment of a receivable. Several rows with the same type and number and a
    // different item make up one note.
    const auto nota = [this](const char* tdo, qint64 num, int item, const char* ncf, double monto,
                             const char* estado = "A", double tasa = 1) {
        prueba::insertarFila(
            c(), "transacciones_cxc",
            {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", tdo}, {"cxc_codigo", num},
             {"cxc_item", item}, {"clt_codigo", "C1"}, {"cxc_fecha", QDate(2019, 3, 12)},
             {"cxc_monto_original", monto}, {"cxc_estado", estado}, {"ncf_codigo", "B03"},
             {"cxc_ncf", ncf}, {"mon_tasa", tasa}});
    };
    // The two instalments become one row of (60 + 40) x 2 = 200 pesos. A view that gave a row for
    // each would declare the receipt B0300000001 twice.
    nota("N1", 1, 1, "B0300000001", 60, "A", 2);  // two instalments, in dollars at 2
    nota("N1", 1, 2, "B0300000001", 40, "A", 2);
    nota("N2", 2, 1, "B0400000009", 25);
    nota("N1", 3, 1, "B0300000002", 99, "R");  // annulled
    nota("N1", 4, 1, "", 15);                   // no receipt number
    nota("F7", 5, 1, "B0100000077", 500);       // an invoice's receivable, declared as invoice
    auto q = Consulta607(c(), {"01", QDate(2019, 3, 1), QDate(2019, 3, 31)});
    QStringList vistos;
    for (const db::Row& r : q->abrir().rows())
        vistos << QString("%1 %2 %3 %4")
                      .arg(r.str("comprobante_fiscal"), r.str("rnc_cedula"))
                      .arg(r.dbl("monto_facturado"))
                      .arg(r.dbl("monto_credito"));
    // The debit note shows its full amount as credit as well, while the credit note has 25 as its
    // amount and 0 as credit. The annulled note, the one without a receipt and the invoice's
    // receivable give no row.
    EXPECT_EQ(vistos, QStringList({"B0300000001 131000001 200 200", "B0400000009 131000001 25 0"}));
}

// The 607's rows of a seeded month, every column, as the view gave them when each payment kind
// was its own lookup per invoice: the payment split read in one pass gives the same rows.
TEST_P(VentasNCF, View607RowsStayTheSameOnASeededMonth)
{
    // The month is made of sales that each take a different path through the view, with amounts
    // that do not convert evenly, so that a change in rounding or in the split shows up in at
    // least one row.
    prueba::tipoDocumento(c(), {.tdo = "FK", .tipo = "FA", .entradaSalida = "S",
                                .afectaExistencia = "N"});
    ejecutar("update tipos_documentos set tdo_ind_ncf = 'S', tdo_afecta_cxc = 'S'"
             " where tdo_codigo = 'FK'");
    prueba::tipoDocumento(c(), {.tdo = "N1", .tipo = "ND", .afectaExistencia = "N"});
    const std::pair<const char*, QVariantHash> formas[] = {
        {"EF", {{"fpa_tipo", "EFECTIVO"}}},
        {"TJ", {{"fpa_tipo", "TARJETA"}, {"ban_codigo", "B1"}}},
        {"BA", {{"fpa_tipo", "DEPOSITO"}, {"ban_codigo", "B1"}}},
        {"CR", {{"fpa_tipo", "CREDITO"}, {"fpa_afecta_cxc", "S"}}},
    };
    for (const auto& [codigo, columnas] : formas) {
        QVariantHash fila = columnas;
        fila.insert({{"cia_codigo", "01"}, {"fpa_codigo", codigo}, {"fpa_descripcion", codigo},
                     {"fpa_estado", "A"}});
        prueba::formaPago(c(), fila);
    }
    // Its two payments, 5.05 in cash and 6.87 by card, make up the net of 11.92 exactly, so
    // nothing is left to assign.
    venta({.fac = 1, .fecha = QDate(2019, 3, 5), .ncf = "B0100000001", .subtotal = 10.10,
           .impuesto = 1.82});
    // A credit sale of 1,180 with 200 in cash and 58.25 by bank; the remaining 921.75 must be
    // declared as credit.
    venta({.fac = 2, .fecha = QDate(2019, 3, 6), .ncf = "B0100000002", .subtotal = 1000,
           .impuesto = 180, .tdo = "FK"});
    // At 58.25 the subtotal of 16.95 is 987.3375, declared as 987.34, and the tax of 3.05 is
    // 177.6625, declared as 177.66. Together they are 1,165.00, the same as the card payment of 20
    // at that rate.
    venta({.fac = 3, .fecha = QDate(2019, 3, 7), .ncf = "B0200000003", .ncfTipo = "B02",
           .subtotal = 16.95, .impuesto = 3.05, .tasa = 58.25});
    // Its card row is rejected and its cash row annulled, so just the 100 on credit count. The
    // type is a cash one, and the rest of the net, 393.33 - 100 = 293.33, is declared as cash.
    venta({.fac = 4, .fecha = QDate(2019, 3, 8), .ncf = "B0100000004", .subtotal = 333.33,
           .impuesto = 60});
    // This sale and the next are in states the 607 does not declare, and neither of their receipts
    // is in the expected rows.
    venta({.fac = 5, .fecha = QDate(2019, 3, 9), .estado = "R", .ncf = "B0100000005"});
    venta({.fac = 6, .fecha = QDate(2019, 3, 9), .estado = "H", .ncf = "B0100000006"});
    venta({.fac = 7, .fecha = QDate(2019, 2, 27), .ncf = "B0100000007"});  // February
    // The one sale of location 02: it belongs to the whole month and must drop out when the filter
    // asks for location 01.
    venta({.loc = "02", .fac = 8, .fecha = QDate(2019, 3, 10), .ncf = "B0100000008"});
    venta({.fac = 9, .fecha = QDate(2019, 3, 10), .ncf = "", .subtotal = 5});  // no receipt
    struct Pago {
        QString tdo;
        qint64 fac;
        const char* forma;
        double monto, tasa;
        const char* estado;
    };
    const Pago pagos[] = {
        {"FN", 1, "EF", 5.05, 1, "P"},      {"FN", 1, "TJ", 6.87, 1, "P"},
        {"FK", 2, "EF", 200, 1, "P"},       {"FK", 2, "BA", 58.25, 1, "P"},
        {"FN", 3, "TJ", 20, 58.25, "P"},    {"FN", 4, "TJ", 393.33, 1, "R"},
        {"FN", 4, "CR", 100, 1, "P"},       {"FN", 4, "EF", 293.33, 1, "N"},
        {"FN", 8, "BA", 118, 1, "P"},
    };
    // The counter runs on across invoices. The item numbers need only be distinct within an
    // invoice, not start at 1.
    int item = 0;
    for (const Pago& p : pagos)
        prueba::insertarFila(
            c(), "facturas_formas_pago",
            {{"cia_codigo", "01"}, {"loc_codigo", p.fac == 8 ? "02" : "01"}, {"tdo_codigo", p.tdo},
             {"fac_codigo", p.fac}, {"fpa_item", ++item}, {"fpa_codigo", p.forma},
             {"fac_fecha", QDate(2019, 3, 5)}, {"fpa_monto", p.monto},
             {"mon_codigo", p.tasa == 1 ? "RD" : "US"}, {"mon_tasa", p.tasa},
             {"fpa_estado", p.estado}});
    // Invoice 3 has a walk-in buyer, whose number must replace the customer's. The return of that
    // invoice is expected under the same number, which its own row does not carry.
    prueba::insertarFila(c(), "facturas_clientes_contado",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FN"},
                          {"fac_codigo", 3}, {"clt_cedula", "001-0000001-1"}});
    // The row has no rate of its own, and the expected amounts use that of invoice 3: 5.5 x 58.25
    // = 320.375, declared as 320.38, and 0.99 x 58.25 = 57.6675, declared as 57.67.
    prueba::insertarFila(
        c(), "devoluciones_ventas",
        {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "DV"}, {"dev_codigo", 1},
         {"tdo_codigo_referencia", "FN"}, {"fac_codigo_referencia", 3},
         {"dev_fecha", QDate(2019, 3, 12)}, {"clt_codigo", "C1"}, {"dev_subtotal", 5.5},
         {"dev_impuesto", 0.99}, {"dev_estado", "A"}, {"ncf_codigo", "B04"},
         {"dev_ncf", "B0400000001"}});
    // Two instalments of 33.33 and 33.34 under one receipt, expected as a single row of 66.67 on
    // credit.
    for (int i = 1; i <= 2; ++i)
        prueba::insertarFila(
            c(), "transacciones_cxc",
            {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "N1"}, {"cxc_codigo", 1},
             {"cxc_item", i}, {"clt_codigo", "C1"}, {"cxc_fecha", QDate(2019, 3, 14)},
             {"cxc_monto_original", i == 1 ? 33.33 : 33.34}, {"cxc_estado", "A"},
             {"ncf_codigo", "B03"}, {"cxc_ncf", "B0300000001"}, {"mon_tasa", 1}});

    // Turns each row into one line of text with a fixed form for dates and amounts. The engines
    // may hand the same value over in different types, and this makes them comparable. The name
    // hides the fixture's function that reads files.
    const auto leer = [this](const FiltroNCF& f) {
        QStringList filas;
        auto q = Consulta607(c(), f);
        for (const db::Row& r : q->abrir().rows()) {
            QStringList campos;
            for (const QString& columna : Columnas607()) {
                if (columna.startsWith("fecha")) {
                    campos << r.date(columna).toString(Qt::ISODate);
                    continue;
                }
                bool numero = false;
                // Reads the value through its text and notes whether it was a number. Just the
                // columns that are not identifiers are then written with two decimals, so an
                // amount of 0 and one of 0.00 compare equal.
                const double x = r.value(columna).toString().toDouble(&numero);
                campos << (numero && !EsTexto607Prueba(columna) ? QString::number(x, 'f', 2)
                                                              : r.str(columna).trimmed());
            }
            filas << campos.join('|');
        }
        return filas;
    };
    // The workbook's columns in order: identity (digits only, its kind from the number),
    // receipts, dates, amounts, then the payment split (cash, bank, card, credit, ...).
    const QStringList mes = {
        "131000001|1|B0100000001||01|2019-03-05|10.10|1.82|0.00|0.00|0.00|0.00|0.00|0.00|0.00|5.05|0.00|6.87|0.00|0.00|0.00|0.00",
        "131000001|1|B0100000002||01|2019-03-06|1000.00|180.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|200.00|58.25|0.00|921.75|0.00|0.00|0.00",
        "00100000011|2|B0200000003||01|2019-03-07|987.34|177.66|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|1165.00|0.00|0.00|0.00|0.00",
        "131000001|1|B0100000004||01|2019-03-08|333.33|60.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|293.33|0.00|0.00|100.00|0.00|0.00|0.00",
        "131000001|1|B0100000008||01|2019-03-10|100.00|18.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|118.00|0.00|0.00|0.00|0.00|0.00",
        "00100000011|2|B0400000001|B0200000003|01|2019-03-12|320.38|57.67|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00",
        "131000001|1|B0300000001||01|2019-03-14|66.67|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|66.67|0.00|0.00|0.00",
    };
    // As text, so a difference shows the rows.
    EXPECT_EQ(leer({"01", QDate(2019, 3, 1), QDate(2019, 3, 31)}).join('\n').toStdString(),
              mes.join('\n').toStdString());
    // Location 01's B01 receipts only.
    const QStringList b01 = {mes[0], mes[1], mes[3]};
    // The same rows, filtered by location and type. Sale 8 is left out for its location, and sale
    // 3, the return and the debit note for their types.
    EXPECT_EQ(
        leer({"01", QDate(2019, 3, 1), QDate(2019, 3, 31), "01", "B01"}).join('\n').toStdString(),
        b01.join('\n').toStdString());
}

// The 607 declares each identification from the number itself, whichever field it was typed in:
// digits only, kind 1 for 9 digits and 2 for 11, a passport (a cédula that does not begin with a
// digit) as typed with kind 3; the walk-in buyer's number before the customer's.
TEST_P(VentasNCF, View607DeclaresTheIdentificationKindFromTheNumber)
{
    struct Caso {
        const char* clt;
        const char* rnc;
        const char* cedula;
        const char* contado;  // the walk-in buyer's, or none
        const char* declarada;
    };
    // The customer's two fields and the walk-in buyer's number, with the number and kind expected.
    // K4 keeps its hyphen because it starts with a letter and is taken as a passport, though it
    // has blanks to lose. In K5 the walk-in number wins over the customer's own. In K6 all of them
    // are empty, and so are both columns.
    const Caso casos[] = {
        {"K1", "00112345678", "", nullptr, "00112345678|2"},  // a cédula in the RNC field
        {"K2", "", "131987654", nullptr, "131987654|1"},      // an RNC in the cédula field
        {"K3", "131-12345-6", "", nullptr, "131123456|1"},
        {"K4", "", " PA-123456 ", nullptr, "PA-123456|3"},
        {"K5", "131-12345-6", "", "001 1234567-8", "00112345678|2"},
        {"K6", "", "", "", "|"},
    };
    qint64 n = 0;
    // Keyed by receipt number, so the comparison does not depend on the order of the rows. A row
    // too many or too few still fails, as the maps are compared whole.
    QMap<QString, QString> esperado;
    for (const Caso& k : casos) {
        prueba::cliente(c(), k.clt, k.clt);
        ejecutar("update clientes set clt_rnc = :r, clt_cedula = :c where clt_codigo = :k",
                 {{"r", k.rnc}, {"c", k.cedula}, {"k", k.clt}});
        const QString ncf = QString("B01%1").arg(++n, 8, 10, QChar('0'));
        venta({.fac = n, .ncf = ncf, .clt = k.clt});
        // A null pointer means that there is no walk-in row, while an empty text, as in K6, means
        // that there is one without a number. The two are different cases for the view.
        if (k.contado)
            prueba::insertarFila(c(), "facturas_clientes_contado",
                                 {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FN"},
                                  {"fac_codigo", n}, {"clt_cedula", k.contado}});
        esperado.insert(ncf, k.declarada);
    }
    QMap<QString, QString> declarado;
    auto q = Consulta607(c(), {"01", QDate(2019, 3, 1), QDate(2019, 3, 31)});
    for (const db::Row& r : q->abrir().rows())
        declarado.insert(r.str("comprobante_fiscal").trimmed(),
                         r.str("rnc_cedula").trimmed() + "|" + r.str("tipo_identificacion").trimmed());
    EXPECT_EQ(declarado, esperado);
}

// A dollar sale is declared in pesos to the cent, each figure converted once: US$ 559,190.64
// before tax at 58.7325 is 32,842,664.26 (not 32,842,664.2638), its ITBIS 5,911,679.85, and
// the payments of US$ 300,000.01 by card and 359,844.95 in cash, each converted to the cent
// (17,619,750.59 and 21,134,593.53), add up to the net in pesos, 38,754,344.11: the larger takes
// the cent. The workbook's cells hold two decimals, and the annex and the list the same figures.
TEST_P(VentasNCF, DollarSaleIsDeclaredInPesosToTheCentOnce)
{
    for (const auto& [codigo, tipo] : {std::pair{"EF", "EFECTIVO"}, std::pair{"TC", "TARJETA"}})
        prueba::formaPago(c(), {{"cia_codigo", "01"}, {"fpa_codigo", codigo},
                                {"fpa_descripcion", codigo}, {"fpa_tipo", tipo}, {"fpa_estado", "A"}});
    venta({.fac = 1, .subtotal = 559190.64, .impuesto = 100654.32, .tasa = 58.7325});
    int item = 0;
    // In dollars the payments match the net exactly: 300,000.01 + 359,844.95 = 659,844.96 =
    // 559,190.64 + 100,654.32. The cent to settle appears on converting them, not before.
    for (const auto& [forma, monto] : {std::pair{"TC", 300000.01}, std::pair{"EF", 359844.95}})
        prueba::insertarFila(c(), "facturas_formas_pago",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FN"},
                              {"fac_codigo", 1}, {"fpa_item", ++item}, {"fpa_codigo", forma},
                              {"fac_fecha", QDate(2019, 3, 10)}, {"fpa_monto", monto},
                              {"mon_codigo", "US"}, {"mon_tasa", 58.7325}, {"fpa_estado", "P"}});
    const office::SheetData hoja = libro607();
    ASSERT_EQ(hoja.rowCount(), 2);
    const QStringList& columnas = Columnas607();
    // The cash expected is 21,134,593.52, one cent under its own conversion, because the payments
    // have to add up to the declared net. Four decimals are written so that a value with a hidden
    // fraction, such as .2638, does not look the same as one rounded to the cent.
    const QMap<QString, QString> esperado{
        {"monto_facturado", "32842664.2600"}, {"itbis_facturado", "5911679.8500"},
        {"monto_efectivo", "21134593.5200"},  {"monto_tarjeta", "17619750.5900"},
        {"monto_banco", "0.0000"},            {"monto_credito", "0.0000"}};
    for (auto it = esperado.cbegin(); it != esperado.cend(); ++it)
        EXPECT_EQ(QString::number(hoja.cell(1, columnas.indexOf(it.key())).toDouble(), 'f', 4),
                  it.value())
            << it.key().toStdString();

    // The same period is asked of the annex and of the list. Both are read as the queries give
    // them, before a report could round the figures in printing them.
    FiltroNCF f{"01", QDate(2019, 3, 1), QDate(2019, 3, 31)};
    auto anexo = ConsultaAnexoIT1(c(), f, false);
    const db::Row a = anexo->abrir().rows().first();
    EXPECT_EQ(QString::number(a.dbl("monto"), 'f', 4), "32842664.2600");
    EXPECT_EQ(QString::number(a.dbl("monto_itbis"), 'f', 4), "5911679.8500");
    EXPECT_EQ(QString::number(a.dbl("monto_neto"), 'f', 4), "38754344.1100");
    auto lista = ConsultaFacturasNCF(c(), f);
    const db::Row l = lista->abrir().rows().first();
    EXPECT_EQ(QString::number(l.dbl("fac_subtotal"), 'f', 4), "32842664.2600");
    EXPECT_EQ(QString::number(l.dbl("fac_neto"), 'f', 4), "38754344.1100");
}

// Two sales of 719,998,637.49 and 6,325,746,984.53 before tax, taxed 4,187,397,052.12 and
// 193,130,492.23: the annex hands over 7,045,745,622.02, 4,380,527,544.35 and
// 11,426,273,166.37, the doubles of those cents, on both engines (summing the doubles gave
// ...622.0199995 and ...544.3499985 on SQLite), as the 607's rows add them up.
TEST_P(VentasNCF, AnnexSumsAreTheCentsOnBothEngines)
{
    // The amounts are large enough for the sum of two doubles to miss the nearest value to the
    // cent. They are not a realistic sale: the first one's tax is greater than its subtotal.
    venta({.fac = 1, .ncf = "B0100000001", .subtotal = 719998637.49, .impuesto = 4187397052.12});
    venta({.fac = 2, .ncf = "B0100000002", .subtotal = 6325746984.53, .impuesto = 193130492.23});
    const FiltroNCF f{"01", QDate(2019, 3, 1), QDate(2019, 3, 31)};
    auto anexo = ConsultaAnexoIT1(c(), f, false);
    const QList<db::Row> filas = anexo->abrir().rows();
    ASSERT_EQ(filas.size(), 1);
    const db::Row& a = filas.first();
    // Only for the failure text: seven decimals show a difference that two would hide.
    const auto exacto = [](double monto) { return QString::number(monto, 'f', 7).toStdString(); };
    // Compared for equality and not with a tolerance, because the point is that the sum is the
    // very double of the cents.
    EXPECT_EQ(a.dbl("monto"), 7045745622.02) << exacto(a.dbl("monto"));
    EXPECT_EQ(a.dbl("monto_itbis"), 4380527544.35) << exacto(a.dbl("monto_itbis"));
    EXPECT_EQ(a.dbl("monto_neto"), 11426273166.37) << exacto(a.dbl("monto_neto"));
    // The 607's rows are added as whole cents in 64 bits, where no sum can lose a fraction;
    // 704574562202 stands for 7,045,745,622.02, the figure the annex must give.
    qint64 monto = 0, itbis = 0;
    auto q607 = Consulta607(c(), f);
    for (const db::Row& r : q607->abrir().rows()) {
        monto += prueba::EnCentavos(r.dbl("monto_facturado"));
        itbis += prueba::EnCentavos(r.dbl("itbis_facturado"));
    }
    EXPECT_EQ(monto, 704574562202);
    EXPECT_EQ(itbis, 438052754435);
}

// Company 01 sells in March 2019 under two receipt types, company 02 once; a February invoice is
// partly returned in March.
class AnexoIT1 : public VentasNCF {
  protected:
    void SetUp() override
    {
        VentasNCF::SetUp();
        ejecutar("update companias set cia_descripcion = 'COMERCIAL NORTE' where cia_codigo = '01'");
        prueba::compania(c(), "02", "COMERCIAL SUR");
        // Together with the next sale it makes company 01's group of B01: 4,500 + 200 = 4,700
        // before tax, 810 + 36 = 846 of tax and a net of 5,546.
        venta({.fac = 1, .fecha = QDate(2019, 3, 5), .ncf = "B0100000001", .subtotal = 100,
               .impuesto = 18, .tasa = 45});
        venta({.fac = 2, .fecha = QDate(2019, 3, 20), .ncf = "B0100000002", .subtotal = 200,
               .impuesto = 36});
        venta({.fac = 3, .fecha = QDate(2019, 3, 21), .ncf = "B0200000001", .ncfTipo = "B02",
               .subtotal = 50, .impuesto = 9});
        venta({.fac = 4, .fecha = QDate(2019, 3, 22), .estado = "R", .ncf = "B0100000003"});
        // Sold in February at a rate of 2, so in pesos it is 600, a figure that the March annex
        // must not show. Two of the returns below refer to it.
        venta({.fac = 5, .fecha = QDate(2019, 2, 10), .ncf = "B0100000004", .subtotal = 300,
               .tasa = 2});
        // It has the same number and type as company 01's first sale, so reading without the
        // company would mix the two.
        venta({.fac = 1, .fecha = QDate(2019, 3, 8), .ncf = "B0100000009", .subtotal = 1000,
               .impuesto = 180, .cia = "02"});
        devolucion(1, 5, QDate(2019, 3, 10), 40, "A");  // February's invoice at rate 2: 80.00
        devolucion(2, 1, QDate(2019, 3, 25), 1, "P");   // March's invoice at rate 45
        devolucion(3, 5, QDate(2019, 3, 11), 70, "R");  // annulled
    }
    // Writes a return with a subtotal and a state, and with neither a receipt number nor a rate.
    // Its value in pesos depends on the invoice it refers to.
    void devolucion(qint64 numero, qint64 factura, const QDate& fecha, double subtotal,
                    const char* estado)
    {
        prueba::insertarFila(
            c(), "devoluciones_ventas",
            {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "DV"},
             {"dev_codigo", numero}, {"tdo_codigo_referencia", "FN"},
             {"fac_codigo_referencia", factura}, {"dev_fecha", fecha}, {"clt_codigo", "C1"},
             {"dev_subtotal", subtotal}, {"dev_estado", estado}});
    }
    QStringList anexo(const QString& desde, bool todas)
    {
        // The window is opened on the first call and used again by the later ones of the same
        // test, with each call setting the fields it depends on.
        if (!ventana) ventana = &pantallaNCF();
        auto& p = *ventana;
        p.editfac_fechad->setText(desde);
        p.editfac_fechah->setText("31/03/2019");
        p.cbFormatoRenta->setChecked(true);
        // Option 2 is the annex, the choice that makes the companies box available; for that
        // reason the box is set after it.
        p.setOpcion("rgFormato", 2);
        EXPECT_TRUE(p.cbTodasEmpresas->isEnabled());
        p.cbTodasEmpresas->setChecked(todas);
        // Emptied before printing, so the texts returned are those of this call and an empty list
        // means that no report came.
        texto.clear();
        p.btnImprimir->click();
        EXPECT_FALSE(texto.isEmpty()) << (*mensajes)->last().toStdString();
        return texto;
    }
    // The window that anexo opened, or null before its first call. The fixture keeps the pointer
    // and does not delete the window.
    TFRepFacturasComprobantesFiscales* ventana = nullptr;
};

QUIMBO_EN_MOTORES(AnexoIT1);

TEST_P(AnexoIT1, ReportSumsTheMonthPerCompanyAndTypeWithEarlierMonthsReturns)
{
    struct Caso {
        const char* nombre;
        QString desde;
        bool todas;
        QStringList contiene, noContiene;
    };
    // In the first case 600.00 would be February's invoice counted as a sale. In the second the
    // line of earlier returns is 45.00, from return 2 of 1 at a rate of 45, while the 80.00 of
    // return 1, dated the 10th, falls before the start. The sales stay at 4,700.00 in both.
    const Caso casos[] = {
        {"every company", "01/03/2019", true,
         {"ANEXO PARA EL IT-1", "PERIODO: 2019-03", "COMERCIAL NORTE", "COMERCIAL SUR",
          "VENTAS POR TIPO DE COMPROBANTE", "CANTIDAD", "MONTO", "ITBIS", "TOTAL",
          "CREDITO FISCAL", "4,700.00", "846.00", "5,546.00", "CONSUMIDOR FINAL", "59.00",
          "1,000.00", "1,180.00", "Devoluciones Facturas Meses Anteriores", "80.00"},
         {"600.00"}},
        // The annex is the month of the end date whatever the start says; the earlier-months
        // line follows both dates: from the 11th only the return of the 5th's invoice counts.
        {"working company, later start", "11/03/2019", false,
         {"COMERCIAL NORTE", "4,700.00", "45.00"},
         {"COMERCIAL SUR", "1,000.00", "80.00"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Whole texts of the report, so "80.00" is not found inside "1,180.00".
        const QStringList t = anexo(caso.desde, caso.todas);
        for (const QString& s : caso.contiene)
            EXPECT_TRUE(t.contains(s)) << s.toStdString() << "\n" << t.join('|').toStdString();
        for (const QString& s : caso.noContiene) EXPECT_FALSE(t.contains(s)) << s.toStdString();
    }
}

// The annex's totals are the 607's and the 608's of the month: per receipt type the 607's rows
// (invoices, a credit note of a return and a dollar invoice among them) with their amounts, and
// per type the receipts the 608 declares annulled.
TEST_P(AnexoIT1, TotalsAreThoseOfThe607AndThe608)
{
    // A dollar sale whose conversion needs rounding. If the annex rounded the total and the 607
    // each row, their cents would be apart here.
    venta({.fac = 6, .fecha = QDate(2019, 3, 23), .ncf = "B0200000002", .ncfTipo = "B02",
           .subtotal = 559190.64, .impuesto = 100654.32, .tasa = 58.7325});
    venta({.fac = 7, .fecha = QDate(2019, 3, 24), .estado = "R", .ncf = "B0200000003",
           .ncfTipo = "B02"});
    // Unlike the fixture's returns, this one has a receipt of its own, so it is declared as a
    // credit note and must form the group B04.
    prueba::insertarFila(
        c(), "devoluciones_ventas",
        {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "DV"}, {"dev_codigo", 9},
         {"tdo_codigo_referencia", "FN"}, {"fac_codigo_referencia", 6},
         {"dev_fecha", QDate(2019, 3, 26)}, {"clt_codigo", "C1"}, {"dev_subtotal", 10.1},
         {"dev_impuesto", 1.82}, {"dev_neto", 11.92}, {"dev_estado", "A"},
         {"ncf_codigo", "B04"}, {"dev_ncf", "B0400000001"}});
    const FiltroNCF f{"01", QDate(2019, 3, 1), QDate(2019, 3, 31)};
    // The 607's rows, summed by type in cents.
    QMap<QString, QList<qint64>> esperado;
    auto q607 = Consulta607(c(), f);
    db::Query& filas607 = q607->abrir();
    for (const db::Row& r : filas607.rows()) {
        const QString tipo = TipoDeNCF(r.str("comprobante_fiscal"));
        // The key is the annex's group and the receipt type: "0 B01" for declared receipts and "1
        // B02" for annulled ones. The map creates an empty list on first use, which is then filled
        // with four zeros: count, amount, tax and net.
        QList<qint64>& x = esperado["0 " + tipo];
        if (x.isEmpty()) x = {0, 0, 0, 0};
        x[0] += 1;
        x[1] += prueba::EnCentavos(r.dbl("monto_facturado"));
        x[2] += prueba::EnCentavos(r.dbl("itbis_facturado"));
        // The net is the sum of the two figures already in cents, since the 607 has no column for
        // it. The annex's net must agree with that sum.
        x[3] += prueba::EnCentavos(r.dbl("monto_facturado")) +
                prueba::EnCentavos(r.dbl("itbis_facturado"));
    }
    // The 608's receipts, counted by type.
    FiltroNCF anuladas = f;
    anuladas.rechazadas = true;
    auto q608 = ConsultaFacturasNCF(c(), anuladas);
    for (const db::Row& r : q608->abrir().rows()) {
        QList<qint64>& x = esperado["1 " + TipoDeNCF(r.str("fac_ncf"))];
        if (x.isEmpty()) x = {0, 0, 0, 0};
        // Annulled receipts add to the count alone; their amounts stay at 0, and the annex is
        // expected to give 0 for them too.
        x[0] += 1;
    }
    // Makes sure that the data did reach the two groups the test is about. Without these checks
    // the maps could agree just because both lacked them.
    ASSERT_TRUE(esperado.contains("0 B04"));
    ASSERT_TRUE(esperado.contains("1 B02"));
    QMap<QString, QList<qint64>> anexo;
    auto q = ConsultaAnexoIT1(c(), f, false);
    for (const db::Row& r : q->abrir().rows())
        anexo.insert(QString::number(r.integer("orden")) + " " + r.str("codigo").trimmed(),
                     {r.integer("cantidad"), prueba::EnCentavos(r.dbl("monto")),
                      prueba::EnCentavos(r.dbl("monto_itbis")),
                      prueba::EnCentavos(r.dbl("monto_neto"))});
    // The maps are compared whole, so a group that just one side has is a failure as well.
    EXPECT_EQ(anexo, esperado);
}

// What the list of invoices with fiscal receipts and the IT-1 annex print, pinned from the
// reports as they read their rows before they took them as the engine hands them over.
TEST_P(AnexoIT1, ListAndAnnexPrintAsPinned)
{
    auto& p = pantallaNCF();
    std::string huella;
    QString texto;
    // Both variables are locals of this test, and texto hides the fixture's list of the same name.
    // The capture set by pantallaNCF is replaced, so that list is not filled here.
    p.presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
    p.editfac_fechad->setText("01/03/2019");
    p.editfac_fechah->setText("31/03/2019");
    struct Caso {
        bool renta;
        int formato, orden, estado;
        const char* esperada;
    };
    // Pinned again when the customer's RNC became a valid one and the annex gained the 608's
    // annulled receipts (group 1).
    const Caso casos[] = {{false, 0, 0, 0, "07268f217717efba"}, {false, 0, 1, 1, "f45a5df38363d3ad"}, {true, 2, 0, 0, "c1f3970a7848809f"}};
    // The cases are the active list by the first order, the annulled list by the second, and the
    // annex. All the options are set on each round because the window is the same and would keep
    // those of the round before.
    for (const Caso& k : casos) {
        p.cbFormatoRenta->setChecked(k.renta);
        p.setOpcion("rgFormato", k.formato);
        p.setOpcion("rgOrden", k.orden);
        p.setOpcion("rgEstado", k.estado);
        // An empty fingerprint cannot match, so a round that presents no report fails on its own.
        huella.clear();
        p.btnImprimir->click();
        EXPECT_EQ(huella, k.esperada) << k.renta << k.formato << k.orden << k.estado << ": "
                                      << texto.toStdString();
    }
}

TEST_P(AnexoIT1, EarlierMonthsReturnsFollowTypeLocationAndDates)
{
    const QDate hasta(2019, 3, 31);
    struct Caso {
        const char* nombre;
        FiltroNCF filtro;
        qint64 cantidad;
        double monto;
    };
    // Just return 1 qualifies, with 40 at its invoice's rate of 2, that is 80 pesos. Return 2
    // belongs to an invoice of the same month and return 3 is annulled. The type compared is the
    // invoice's, B01, so asking for B02 finds nothing. With no start date the month of the end is
    // taken.
    const Caso casos[] = {
        {"the month", {"01", QDate(2019, 3, 1), hasta}, 1, 80},
        {"no start: the month of the end", {"01", {}, hasta}, 1, 80},
        {"the invoice's type", {"01", QDate(2019, 3, 1), hasta, {}, "B02"}, 0, 0},
        {"another location", {"01", QDate(2019, 3, 1), hasta, "02"}, 0, 0},
        {"a quote in a code", {"01", QDate(2019, 3, 1), hasta, "0'1"}, 0, 0},
        {"another company", {"02", QDate(2019, 3, 1), hasta}, 0, 0},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const DevolucionesAnteriores d = DevolucionesMesesAnteriores(c(), caso.filtro);
        EXPECT_EQ(d.cantidad, caso.cantidad);
        EXPECT_NEAR(d.monto, caso.monto, 1e-6);
    }
}

TEST_P(AnexoIT1, TaxAndTotalShowOnlyForTheSalesGroupAndAnInstalledViewIsKept)
{
    // An installation's own annex with a second line group.
    ejecutar("drop view viewanexoit1");
    // The nets do not equal the sums on purpose: 100.5 + 18.5 is 119 and the view says 119.5.
    // Finding 119.50 in the report shows that it prints the view's figure and does not add it up
    // itself.
    ejecutar("create view viewanexoit1 as"
             " select '2019' as ano, '03' as mes, '01' as cia_codigo, '01' as loc_codigo,"
             " 'COMERCIAL NORTE' as compania, 0 as orden, 'VENTAS' as tipo, 'B01' as codigo,"
             " 'CREDITO FISCAL' as descripcion, 2 as cantidad, 100.5 as monto,"
             " 18.5 as monto_itbis, 119.5 as monto_neto"
             " union all select '2019', '03', '01', '01', 'COMERCIAL NORTE', 1, 'OTRAS', 'X1',"
             " 'EXPORTACIONES', 3, 250.5, 7.5, 258.5");
    // Runs the creation of the program's tables and views again, as at a start. It must leave the
    // view that already exists as it is; if it were replaced, the line EXPORTACIONES would not be
    // in the report.
    schema::CrearTablas(c(), prueba::registroPrograma());

    const QStringList t = anexo("01/03/2019", false);
    EXPECT_TRUE(t.contains("EXPORTACIONES"));
    EXPECT_TRUE(t.contains("250.50"));
    EXPECT_TRUE(t.contains("18.50"));
    EXPECT_TRUE(t.contains("119.50"));
    // The second group has a tax of 7.5 and a net of 258.5 in the view, and neither may be
    // printed. Its amount of 250.50 may, which shows that the line itself was not dropped.
    EXPECT_FALSE(t.contains("7.50"));
    EXPECT_FALSE(t.contains("258.50"));
    // One heading each for tax and total, though the report has two groups: the second group's
    // headings leave them out.
    EXPECT_EQ(t.count("ITBIS"), 1);
    EXPECT_EQ(t.count("TOTAL"), 1);
}

TEST_P(AnexoIT1, EmptyMonthSaysSoAndTheCompaniesBoxFollowsTheChoice)
{
    auto& p = pantallaNCF();
    // Before a tax format is chosen the box cannot be changed, but it is already ticked, so the
    // annex starts with all the companies.
    EXPECT_FALSE(p.cbTodasEmpresas->isEnabled());
    EXPECT_TRUE(p.cbTodasEmpresas->isChecked());
    // Just the end date is set, since the annex goes by its month, and no sale of the fixture is
    // dated in April 2019.
    p.editfac_fechah->setText("30/04/2019");
    p.cbFormatoRenta->setChecked(true);
    p.setOpcion("rgFormato", 2);
    EXPECT_TRUE(p.cbTodasEmpresas->isEnabled());
    p.btnImprimir->click();
    EXPECT_TRUE(texto.isEmpty());
    EXPECT_EQ((*mensajes)->last(), "No se encontraron registros por procesar!!!");
    // Going to another format must disable the box again, because the choice of companies belongs
    // to the annex.
    p.setOpcion("rgFormato", 0);
    EXPECT_FALSE(p.cbTodasEmpresas->isEnabled());
}

// Related customer C1 (group REL) and an unrelated C2, two articles; the company is named as a
// file name's part would show it.
class LibroDIOR : public VentasNCF {
  protected:
    void SetUp() override
    {
        VentasNCF::SetUp();
        // Stored in mixed case, so that the file names expected below, in capitals, show the
        // conversion.
        ejecutar("update companias set cia_descripcion = 'Comercial Sur' where cia_codigo = '01'");
        for (const auto& [cgr, rel] : {std::pair{"REL", "S"}, {"IND", "N"}})
            prueba::insertarFila(c(), "clientes_grupos",
                                 {{"cia_codigo", "01"}, {"cgr_codigo", cgr},
                                  {"cgr_descripcion", cgr}, {"cgr_indicador_relacionado", rel}});
        prueba::cliente(c(), "C2", "ANA DIAZ");
        ejecutar("update clientes set cgr_codigo = 'REL' where clt_codigo = 'C1'");
        ejecutar("update clientes set cgr_codigo = 'IND' where clt_codigo = 'C2'");
        prueba::articulo(c(), {.art = "A1", .descripcion = "CEMENTO"});
        prueba::articulo(c(), {.art = "A2", .descripcion = "ARENA"});
        // Invoices 1, 4 and 5 are the March sales to the related customer. Number 2 is rejected, 3
        // was sold to the unrelated C2, and 6 is of April, so each of them is left out for a
        // single reason.
        factura({.fac = 1, .fecha = QDate(2024, 3, 4)}, "A1", 100);
        factura({.fac = 2, .fecha = QDate(2024, 3, 5), .estado = "R"}, "A1", 70);
        factura({.fac = 3, .fecha = QDate(2024, 3, 6), .clt = "C2"}, "A1", 80);
        factura({.loc = "02", .fac = 4, .fecha = QDate(2024, 3, 7), .tasa = 58}, "A2", 30);
        factura({.fac = 5, .fecha = QDate(2024, 3, 8)}, "A1", 25);
        factura({.fac = 6, .fecha = QDate(2024, 4, 1)}, "A1", 11);
    }
    // Adds to the header one detail line with the article and its own subtotal. The header keeps
    // the default of 100, so the tests' figures, such as 30 or 25, can only have come from the
    // detail.
    void factura(const Venta& v, const char* art, double subtotal)
    {
        venta(v);
        prueba::insertarFila(c(), "facturas_detalle",
                             {{"cia_codigo", "01"}, {"loc_codigo", v.loc}, {"tdo_codigo", v.tdo},
                              {"fac_codigo", v.fac}, {"dfa_item", 1}, {"tpi_codigo", "01"},
                              {"art_codigo", art}, {"dfa_cantidad", 1},
                              {"dfa_subtotal", subtotal}});
    }
    // Opens the screen for March 2024. Format 0 is the summary by customer and article and format
    // 1 the detailed book.
    TfrepDIOR& pantalla(int formato)
    {
        auto& p = abrir<TfrepDIOR>();
        p.editfac_fechad->setText("01/03/2024");
        p.editfac_fechah->setText("31/03/2024");
        p.setOpcion("rgFormato", formato);
        return p;
    }
};

QUIMBO_EN_MOTORES(LibroDIOR);

TEST_P(LibroDIOR, DetailedWorkbookListsTheRelatedSalesLineByLine)
{
    auto& p = pantalla(1);
    p.btnImprimir->click();
    const QString archivo = ruta() + "documentos/DIOR DETALLADO COMERCIAL SUR 2024-03.xlsx";
    ASSERT_EQ(p.archivo(), archivo) << (*mensajes)->last().toStdString();
    EXPECT_EQ((*mensajes)->last(),
              "Reporte generado satisfactoriamente en la siguiente ruta: " + archivo);
    const office::SheetData hoja = office::readFirstSheet(archivo);
    // The heading and three lines, one for each March sale to the related customer that was not
    // rejected.
    ASSERT_EQ(hoja.rowCount(), 4);
    const QList<ColumnaLibro> columnas = ColumnasDIOR(true);
    ASSERT_EQ(columnas.size(), 23);
    // The titles are compared with the program's own list of columns, which proves that both
    // agree; the title checked after this loop pins one of them to a written text.
    for (int j = 0; j < columnas.size(); ++j) EXPECT_EQ(hoja.text(0, j), columnas[j].titulo);
    EXPECT_EQ(hoja.text(0, 11), "Margen o Precio de Transferencia");
    // By customer, then article description: ARENA before CEMENTO.
    struct Fila {
        QString articulo, moneda;
        double tasa, monto;
        QString loc, factura;
    };
    // The dollar sale comes first because its article does, and it keeps its 30 in dollars beside
    // the rate of 58 without being converted. The two sales of CEMENTO follow with the lower
    // number first.
    const Fila esperado[] = {{"ARENA", "US", 58, 30, "02", "4"},
                             {"CEMENTO", "RD", 1, 100, "01", "1"},
                             {"CEMENTO", "RD", 1, 25, "01", "5"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Fila& e = esperado[i];
        EXPECT_EQ(hoja.text(i + 1, 0), "JUAN PEREZ");
        EXPECT_EQ(hoja.text(i + 1, 2), e.articulo);
        EXPECT_EQ(hoja.text(i + 1, 4), e.moneda);
        EXPECT_NEAR(hoja.cell(i + 1, 5).toDouble(), e.tasa, 1e-9);
        // In these sales the quantity is 1 and nothing is adjusted, so the three columns must all
        // show the line's amount.
        for (int col : {3, 6, 11}) EXPECT_NEAR(hoja.cell(i + 1, col).toDouble(), e.monto, 1e-9);
        EXPECT_EQ(hoja.text(i + 1, 20), e.loc);
        EXPECT_EQ(hoja.text(i + 1, 21), "FN");
        EXPECT_EQ(hoja.text(i + 1, 22), e.factura);
    }
}

TEST_P(LibroDIOR, SummarySumsTheOperationPerCustomerAndArticle)
{
    auto& p = pantalla(0);
    p.btnImprimir->click();
    const QString archivo = ruta() + "documentos/DIOR COMERCIAL SUR 2024-03.xlsx";
    ASSERT_EQ(p.archivo(), archivo) << (*mensajes)->last().toStdString();
    const office::SheetData hoja = office::readFirstSheet(archivo);
    // The heading and one row per article sold to the customer, since the two invoices of CEMENTO
    // are joined into one.
    ASSERT_EQ(hoja.rowCount(), 3);
    EXPECT_EQ(hoja.text(0, 19), "Monto del Ajuste");
    // The summary ends at column 19. Location, type and number, which the detailed book puts from
    // column 20 on, have no meaning in a row that joins several invoices.
    EXPECT_EQ(hoja.text(0, 20), "");
    EXPECT_EQ(hoja.text(2, 2), "CEMENTO");
    // The two sales of CEMENTO, 100 + 25. The unrelated customer's 80 and the rejected 70 would
    // show here if they were let in.
    for (int col : {3, 6, 11}) EXPECT_NEAR(hoja.cell(2, col).toDouble(), 125, 1e-9);
    EXPECT_NEAR(hoja.cell(1, 3).toDouble(), 30, 1e-9);
}

TEST_P(LibroDIOR, SelectionLeavesOutRejectedAndUnrelatedAndBindsLocations)
{
    struct Caso {
        const char* nombre;
        FiltroDIOR filtro;
        QStringList facturas;
    };
    const QDate desde(2024, 3, 1), hasta(2024, 3, 31);
    // The lists are in the order of the query, by article and then by invoice, so 4 comes first
    // with ARENA. Without dates the invoice of April joins, but the rejected number 2 stays out
    // all the same.
    const Caso casos[] = {
        {"the month", {"01", desde, hasta, {}, true}, {"4", "1", "5"}},
        {"blank line between two codes", {"01", desde, hasta, "01\n\n02", true}, {"4", "1", "5"}},
        {"one location", {"01", desde, hasta, "02", true}, {"4"}},
        {"a code holding a quote", {"01", desde, hasta, "0'1", true}, {}},
        {"no dates: April too, never the rejected", {"01", {}, {}, {}, true}, {"4", "1", "5", "6"}},
        {"another company", {"02", desde, hasta, {}, true}, {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QStringList facturas;
        for (const db::Row& r : ConsultaDIOR(c(), caso.filtro)->abrir().rows())
            facturas << r.str("fac_codigo");
        EXPECT_EQ(facturas, caso.facturas);
    }
    // The same quote typed in the screen: it must end in the usual message of an empty result,
    // with no file written.
    auto& p = pantalla(0);
    p.memoLocalidades->setPlainText("0'1");
    p.btnImprimir->click();
    EXPECT_EQ((*mensajes)->last(), "No se encontraron registros.");
    EXPECT_TRUE(p.archivo().isEmpty());
}

TEST(ArchivoDIOR, CompanyNameCannotLeaveTheFolder)
{
    // The slash, the colon, the quotes and the asterisk each become an underscore and the blanks
    // stay. Taking fileName() is part of the test: a slash left in the name would make it return
    // just what follows the slash.
    const QString nombre = QFileInfo(ArchivoDIOR("Sur/Norte: \"A*B\"", QDate(2024, 3, 31), false))
                               .fileName();
    EXPECT_EQ(nombre, "DIOR SUR_NORTE_ _A_B_ 2024-03.xlsx");
}

// A suite of its own, run on SQLite alone, because the plan it reads is that engine's and its
// texts exist nowhere else.
class PlanesNCF : public VentasNCF {};
INSTANTIATE_TEST_SUITE_P(Motores, PlanesNCF, testing::Values(db::Engine::Sqlite),
                         prueba::nombreMotor);

TEST_P(PlanesNCF, InvoiceSelectionAndView607ReadThroughIndexes)
{
    // The filter names two locations, so the plans are those of a selection with a list of codes
    // and not of the simplest query.
    const FiltroNCF f{"01", QDate(2019, 3, 1), QDate(2019, 3, 31), "01\n02"};
    const std::pair<const char*, QStringList> planes[] = {
        {"invoice selection", ConsultaFacturasNCF(c(), f)->planSqlite()},
        {"view607", Consulta607(c(), f)->planSqlite()},
    };
    for (const auto& [nombre, plan] : planes) {
        SCOPED_TRACE(nombre);
        // A step that begins with SCAN walks a whole table or index, while SEARCH goes through an
        // index by its key. The three names are the aliases used in the queries. The name must end
        // there or be followed by a blank, so that a longer name beginning with the same letters
        // is not taken for it.
        for (const QString& paso : plan)
            for (const char* tabla : {"fac", "dev", "cxc"})
                EXPECT_FALSE(paso == QString("SCAN ") + tabla ||
                             paso.startsWith(QString("SCAN ") + tabla + " "))
                    << plan.join(" | ").toStdString();
    }
}

TEST_P(VentasNCF, ScreensOpenFromTheMenu)
{
    const std::pair<const char*, const char*> ventanas[] = {
        {"TFRepFacturasComprobantesFiscales", "Relación de Facturas (Comprobantes Fiscales)"},
        {"TFRepDevolucionesComprobantesFiscales",
         "Relación de Devoluciones (Comprobantes Fiscales)"},
        {"TfrepDIOR", "DIOR"},
    };
    for (const auto& [clase, titulo] : ventanas) {
        SCOPED_TRACE(clase);
        bool enMenu = false;
        // Some menu items have no class, such as those that open no window, and the pointer is
        // checked before it is made into a text.
        for (const menu::Item& i : menu::Items())
            if (i.clase && QString::fromLatin1(i.clase) == clase) enMenu = true;
        EXPECT_TRUE(enMenu);
        // The guarded pointer becomes null if the window is deleted, so it cannot be left pointing
        // at a window that closing has destroyed.
        QPointer<ui::ChildWindow> w = CrearVentana(clase);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), titulo);
        w->close();
        // Windows that delete themselves on closing do so through a deferred event, and the test
        // runs no event loop to deliver it. Sending those events here lets each window go before
        // the next one is opened.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
