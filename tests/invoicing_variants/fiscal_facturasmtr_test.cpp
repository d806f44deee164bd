// The transport invoice's fiscal receipts on the three printer families, as the simulated
// printer records them: the receipts with the transport options, and the window's print and
// "Can IF" at a fiscal location.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "../invoicing/factura_prueba.h"
#include "core/context/globals.h"
#include "core/screens/ventanas.h"
#include "fiscal/copiafactura.h"
#include "fiscal/facturaimpresion.h"
#include "fiscal/recibos.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/impresionfactura.h"
#include "invoicing/screens/uimpresionfactura.h"
#include "invoicing_variants/screens/uprofacturasmtr.h"
#include "platform/db/query.h"
#include "platform/devices/commandstream.h"
#include "platform/devices/fiscal/dascom.h"
#include "platform/devices/fiscal/fabrica.h"
#include "platform/devices/fiscal/simulada.h"
#include "platform/devices/fiscal/vmax.h"
#include "platform/report/report.h"
#include "support/factura_prueba.h"
#include "support/fixture.h"
#include "support/pantalla.h"

namespace {

using devices::fiscal::BibliotecaDascomSimulada;
using devices::fiscal::EpsonSimulada;
using devices::fiscal::ImpresoraCompartida;
using devices::fiscal::ImpresoraSimulada;
using devices::fiscal::VmaxSimulada;

// The Epson commands of a transcript, each as its fields: command and extension in hex
// ("0A 02"), texts without their quotes.
QList<QStringList> comandosEpson(const QStringList& transcripcion)
{
    // A command's fields collect in actual until its SendCommand line closes the group, so the
    // order of the transcript decides which command a field belongs to. Fields still waiting after
    // the last SendCommand are dropped, and a send without fields gives an empty list.
    QList<QStringList> r;
    QStringList actual;
    for (const QString& l : transcripcion) {
        if (l.startsWith("AddDataField(")) {
            // "AddDataField(" takes 13 characters and the closing parenthesis one more, hence size
            // - 14. For AddDataField("0A 02") this leaves "0A 02" still in its quotes.
            QString v = l.mid(13, l.size() - 14);
            // Only the outer pair of quotes goes, and only when both are there; quotes inside the
            // text stay. The size test keeps one lone quote from counting as both ends.
            if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"')) v = v.mid(1, v.size() - 2);
            actual << v;
        } else if (l.startsWith("SendCommand")) {
            r << actual;
            actual.clear();
        }
    }
    return r;
}

// The fields after the command and extension of every command of the code.
QList<QStringList> campos(const QList<QStringList>& comandos, const QString& codigo)
{
    // Keeps the commands in the order they were sent, so a test can compare the whole list and
    // notice a missing, extra or misplaced one.
    QList<QStringList> r;
    // The empty check has to come first, because first() may not be called on an empty list, which
    // is what a send without fields leaves. mid(2) drops the command and its extension, so index 0
    // of a result is the first real field.
    for (const QStringList& c : comandos)
        if (!c.isEmpty() && c.first() == codigo) r << c.mid(2);
    return r;
}

// The wording is chosen for its breaks: the first 40 characters end exactly after "30", so the
// first line fills the width to the last column. Changing the text means working out kPieEnLineas
// again.
const QString kPie = QStringLiteral(
    "NO SE ACEPTAN DEVOLUCIONES DESPUES DE 30 DIAS. TODA RECLAMACION DEBE HACERSE CON ESTA "
    "FACTURA EN MANO.");
// The footer at 40 columns: lines of 40 and 39 characters, then the rest. "ESTA" does not fit
// after the 39 of the second line, since the space and the word would make 44.
const QStringList kPieEnLineas{"NO SE ACEPTAN DEVOLUCIONES DESPUES DE 30",
                               "DIAS. TODA RECLAMACION DEBE HACERSE CON", "ESTA FACTURA EN MANO."};

// The rules of wrap that the receipts lean on: an empty text gives no lines at all, a final line
// break adds no empty line, a blank line in the middle is kept, and width 0 means no breaking by
// width. "EXACTO 10." has exactly 10 characters and stays whole.
TEST(TextosFiscalesMTR, AMemoBreaksAtLineBreaksAndAtTheWidth)
{
    struct Caso {
        QString texto;
        int ancho;
        QStringList lineas;
    };
    const Caso casos[] = {
        {"", 40, {}},
        {"UNA\r\nDOS\r\n", 40, {"UNA", "DOS"}},
        {"UNA\n\nTRES", 40, {"UNA", "", "TRES"}},
        {kPie, 40, kPieEnLineas},
        {kPie, 0, {kPie}},
        // A word longer than the width is cut; the spaces at a break are dropped.
        {"ABCDEFGHIJ KLMNOPQRSTUVWXYZ", 10, {"ABCDEFGHIJ", "KLMNOPQRST", "UVWXYZ"}},
        {"AB  CD", 3, {"AB", "CD"}},
        {"EXACTO 10.", 10, {"EXACTO 10."}},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(devices::CommandStream::wrap(k.texto, k.ancho), k.lineas) << k.texto.toStdString();
}

// ---------------------------------------------------------------- receipts

class ReciboFiscalMTR : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        // The footer expected of the Epson receipt names the same CAJERO1, so the two have to
        // change together.
        ctx = {"01", "01", "CAJERO1", 18, true};
    }

    std::shared_ptr<ImpresoraSimulada> impresora(const QString& id)
    {
        // The id picks the directory the printer works in, so tests that want a clean transcript
        // and their own numbering ask for an id not used before. The clock is fixed to keep the
        // receipts independent of the day the tests run.
        auto imp = std::make_shared<ImpresoraSimulada>(ruta() + "files/sim/" + id + "/");
        imp->relojFijo = QDateTime(QDate(2026, 3, 7), QTime(10, 0));
        return imp;
    }
    FacturaImpresion leer(qint64 fac)
    {
        // An EXPECT is used because ASSERT macros need a function returning void. When the invoice
        // is missing the test is marked failed and goes on with an empty one, instead of reading
        // an optional without a value.
        auto f = LeerFacturaImpresion(c(), "01", "01", "FQ", fac);
        EXPECT_TRUE(f.has_value());
        return f.value_or(FacturaImpresion{});
    }
    ResultadoRecibo epson(ImpresoraSimulada& imp, qint64 fac)
    {
        // The handle lives for this call only, while the transcript stays with the printer passed
        // in, so a test can print twice and look at both outputs in one list.
        EpsonSimulada h(imp);
        h.CommPort = 0;
        h.BaudRate = 3;
        h.ProtocolType = 1;
        h.OpenPort();
        // Read again on each call: a second print of the same number starts from what the first
        // one left in the database, which is what the copy test depends on.
        const FacturaImpresion f = leer(fac);
        return PuntoVenta_if(c(), h, 300, "IMP1", f, VentanaDeFactura(f), ctx, VarianteFiscalMTR());
    }
    QString impresa(qint64 fac)
    {
        // Looks at type FQ only, the one leer uses too, so a test that saves under another type
        // would not find its invoice here.
        db::Query q(c());
        q.sql("select fac_ind_impresa from facturas where tdo_codigo = 'FQ' and fac_codigo = :f")
            .bind("f", fac)
            .open();
        return q.str("fac_ind_impresa");
    }

    ContextoImpresion ctx;
};
QUIMBO_EN_MOTORES(ReciboFiscalMTR);

using prueba::LineaFactura;

// The Epson receipt, command by command where the transport invoice's cases bend it.
TEST_P(ReciboFiscalMTR, EpsonReceiptCommands)
{
    // The three empty fields that end the payment commands expected below, after the payment type
    // and the amount.
    const QStringList sinPago{"", "", ""};
    QStringList comentario{"PRIMERA", "ENTREGAR EN LA OBRA DEL KILOMETRO 12 DE LA AUTOPISTA DUARTE"};
    // Nine lines as written but ten once the second is broken at 40 columns. The item command has
    // room for nine ahead of the description, so C9 is the one that must not appear.
    for (int i = 3; i <= 9; ++i) comentario << "C" + QString::number(i);
    struct Caso {
        const char* nombre;
        // Fields a case does not name keep the helper's defaults. The case without payments names
        // none, and its receipt is expected at 118.00.
        prueba::Factura factura;
        QString codigo;                // the command looked at
        QList<QStringList> esperados;  // its fields after command and extension
    };
    // Money and rates go in hundredths and quantities in thousandths: 11800 is 118.00, 1800 is 18
    // % and 2000 is 2 units. In the first case the missing 0.02 turns 99.97 into 9999 while the
    // card's 0.01 stays. The discount case gives (2 × 59 - 10) / 2 = 54.00, sent as 5400. An item
    // has 13 fields, ten of text and then quantity, price and rate, which is why the expected
    // lists are padded with empty strings at the front.
    const Caso casos[] = {
        // 3 × 33.33 would add 99.99, so the line goes as one unit at its stored 100.00; the
        // payments of 99.98 are made up by the first.
        {"pagos cortos: sube el primero",
         {.lineas = {{.cantidad = 3, .precio = 33.33, .neto = 100.0}},
          .pagos = {{.monto = 99.97}, {.fpa = "TJ", .monto = 0.01, .tipoFiscal = "3"}}},
         "0A 05",
         {QStringList{"1", "9999"} + sinPago, QStringList{"3", "001"} + sinPago}},
        {"pagos de más: como están",
         {.lineas = {{.cantidad = 3, .precio = 33.33, .neto = 100.0}},
          .pagos = {{.monto = 60}, {.fpa = "TJ", .monto = 40, .tipoFiscal = "3"}}},
         "0A 05",
         {QStringList{"1", "6000"} + sinPago, QStringList{"3", "4000"} + sinPago}},
        {"sin pagos: tipo 7 por el neto", {}, "0A 05", {QStringList{"7", "11800"} + sinPago}},
        {"descripcion de 25",
         {.lineas = {{.descripcion = "ABCDEFGHIJKLMNOPQRSTUVWXY"}}, .pagos = {{.monto = 118}}},
         "0A 02",
         {QStringList(8) + QStringList{"ABCDEFGHIJKLMNOPQRSTU", "VWXY", "1000", "11800", "1800"}}},
        {"descuento en la septima",
         {.lineas = {{.cantidad = 2, .precio = 59, .descuento = 10}}, .pagos = {{.monto = 108}}},
         "0A 02",
         {QStringList(6) + QStringList{"Descto.  10.00", "", "", "ARTICULO", "2000", "5400", "1800"}}},
        // The comment's long line takes two, so only up to "C8" fits in nine.
        {"comentario partido a 40",
         {.lineas = {{.comentario = comentario.join("\r\n")}}, .pagos = {{.monto = 118}}},
         "0A 02",
         {QStringList{"PRIMERA", "ENTREGAR EN LA OBRA DEL KILOMETRO 12 DE", "LA AUTOPISTA DUARTE",
                      "C3", "C4", "C5", "C6", "C7", "C8", "ARTICULO", "1000", "11800", "1800"}}},
        {"pie partido a 40",
         {.pie = kPie, .pagos = {{.monto = 118}}, .recibido = 200, .devuelto = 82},
         "0A 12",
         {{"Valor Pagado  :" + QString(32, ' ') + "200.00"},
          {"Valor Devuelto:" + QString(32, ' ') + "82.00"},
          {kPieEnLineas.at(0)},
          {kPieEnLineas.at(1)},
          {kPieEnLineas.at(2)},
          {"No. Factura: FQ-7"},
          {"Cant. Articulo(s): 1"},
          {"Caja: C1  Cajero: CAJERO1"}}},
    };
    int n = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // The cases all save their invoice as number 7, so the rows of the case before have to go
        // first, lines and payments ahead of the header they belong to.
        ejecutar("delete from facturas_detalle");
        ejecutar("delete from facturas_formas_pago");
        ejecutar("delete from facturas");
        ejecutar("delete from ultimo_nif");
        prueba::Factura datos = k.factura;
        datos.fac = 7;
        prueba::factura(c(), datos);
        // A printer of its own for the case, E1, E2 and so on, so the transcript holds this
        // receipt's commands and nothing from the one before.
        auto imp = impresora("E" + QString::number(++n));
        const ResultadoRecibo r = epson(*imp, 7);
        EXPECT_TRUE(r.impresa) << (*mensajes)->texts().join('\n').toStdString();
        // Compares the complete list for the code, so a payment, item or footer line too many
        // fails as well as a wrong one.
        EXPECT_EQ(campos(comandosEpson(imp->transcripcion()), k.codigo), k.esperados);
        EXPECT_EQ(impresa(7), "S");
        // The next case prints number 7 again and must not find a receipt already recorded for it,
        // or it would get a copy instead.
        ejecutar("delete from nif_factura");
    }
    // Checked once after the loop: no case may have raised a message, not even the ones where the
    // payments had to be adjusted.
    EXPECT_TRUE((*mensajes)->texts().isEmpty()) << (*mensajes)->texts().join('\n').toStdString();
}

// Printed again, a recorded invoice gets its non-fiscal copy only, headed by the company's name
// (the ticket heads with the location's), and nothing in the database changes.
TEST_P(ReciboFiscalMTR, EpsonRecordedInvoicePrintsOnlyItsCopy)
{
    prueba::factura(c(), {.fac = 3, .encabezados = "S", .pagos = {{.monto = 118}}});
    // Company and location get different names, so the heading of the copy shows which of the two
    // was used.
    ejecutar("update companias set cia_descripcion = 'TRANSPORTES DEL CIBAO'");
    ejecutar("update localidades set loc_descripcion = 'PLANTA SANTIAGO'");
    auto imp = impresora("COPIA");
    ASSERT_TRUE(epson(*imp, 3).impresa);
    // Taken after the first print, the real receipt: the length separates its commands from those
    // of the copy, and the snapshot already includes what that print recorded, so any later
    // difference comes from the copy.
    const qsizetype hasta = imp->transcripcion().size();
    const auto antes = prueba::fotoDatos(c());

    // The result is false although paper comes out, because impresa speaks of the fiscal receipt
    // and not of the copy.
    EXPECT_FALSE(epson(*imp, 3).impresa);
    const QList<QStringList> copia = comandosEpson(imp->transcripcion().mid(hasta));
    // The copy is told apart by its command codes: no 0A 01, which a fiscal receipt has once, but
    // one 0E 01 and one 0E 06, with the text lines in 0E 02.
    EXPECT_TRUE(campos(copia, "0A 01").isEmpty());
    ASSERT_EQ(campos(copia, "0E 01").size(), 1);
    ASSERT_EQ(campos(copia, "0E 06").size(), 1);
    const QList<QStringList> lineas = campos(copia, "0E 02");
    ASSERT_FALSE(lineas.isEmpty());
    EXPECT_EQ(lineas.first().value(0).trimmed(), "TRANSPORTES DEL CIBAO");
    // Still the one document of the first print; the copy must not add to the printer's fiscal
    // count.
    EXPECT_EQ(imp->totales().value("documentos_fiscales"), 1);
    EXPECT_EQ(prueba::fotoDatos(c()), antes);
}

// DASCOM: the item at the line's price before tax, the document kind by the NCF.
TEST_P(ReciboFiscalMTR, DascomItemsAtThePriceBeforeTaxAndTheKindByNcf)
{
    struct Caso {
        QString ncf;
        QString clase;
    };
    // Type B01 goes as /1 whether or not the eight zeros come before it. The last number also has
    // 01 just before its eight-digit sequence, but it belongs to the A series and goes as /0, so
    // looking at those two digits alone would not do.
    const Caso casos[] = {
        {"00000000B0100000012", "/1"},
        {"B0100000013", "/1"},
        {"00000000B0200000012", "/0"},
        {"A010010010100000001", "/0"},
    };
    // A new invoice number for each case, so nothing has to be deleted between them.
    qint64 fac = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.ncf.toStdString());
        // The type is the number without its last eight digits, the sequence. The price includes
        // 18 % tax: 1475 / 1.18 = 1250. The discount of 50 is there to show that it does not lower
        // the item's price.
        prueba::factura(c(), {.fac = ++fac,
                              .cedula = "001-1234567-8",
                              .telefono = "809-555-1234",
                              .ncfTipo = k.ncf.left(k.ncf.size() - 8),
                              .ncf = k.ncf,
                              .lineas = {{.art = "M1", .descripcion = "MARTILLO", .cantidad = 2,
                                          .precio = 1475, .descuento = 50}}});
        auto imp = impresora("D" + QString::number(fac));
        auto b = BibliotecaDascomSimulada(imp);
        ASSERT_TRUE(b->OpenFpctrl("COM1"));
        const FacturaImpresion f = leer(fac);
        // Checks the stored price before printing, so a failure here points at the data and not at
        // the receipt.
        ASSERT_DOUBLE_EQ(f.lineas.value(0).dfa_precio, 1250);
        EXPECT_TRUE(PuntoVenta_ifdascom(c(), b.get(), "IMP1", f, VentanaDeFactura(f), ctx,
                                        VarianteFiscalMTR())
                        .impresa);
        QStringList enviados;
        // SendCmd(" takes nine characters and the text ends where the quote, the parenthesis and
        // the result begin. The quote that opens the item command is part of the command and
        // stays.
        for (const QString& t : imp->transcripcion().filter("SendCmd("))
            enviados << t.mid(9, t.indexOf("\") = ") - 9);
        // The full sequence in its order. The dashes of the id are gone, and the address line is
        // sent even when there is no address. The item reads as ten digits of price and eight of
        // quantity, both in hundredths: 0000125000 is 1250.00 and 00000200 is 2.
        EXPECT_EQ(enviados,
                  (QStringList{"iS0CLIENTE DE PRUEBA", "iR000112345678", "F" + k.ncf, "iF0",
                               "i01Telefono: 809-555-1234", "i02Direccion: ", k.clase,
                               "\"000012500000000200|M1|UND|MARTILLO", "101",
                               "@No. Factura: FQ-" + QString::number(fac), "199"}));
        EXPECT_EQ(impresa(fac), "S");
    }
}

// STAR: the special-regime type by whether there is an id, rate 0 on lines without tax, and
// every payment line sent.
TEST_P(ReciboFiscalMTR, StarTypesRatesAndPayments)
{
    struct Caso {
        const char* nombre;
        prueba::Factura factura;
        QString apertura;  // AbrirCFC's arguments
        QStringList items;  // ItemCF's last three: quantity, price, rate
        QStringList pagos;
    };
    // The first line gives its article a rate of 16 apart from the line's own. The receipts of
    // type 14 are expected to send 1600 for it and the B01 one 1800; the second line, with rate 0,
    // sends 0 in all three.
    const QList<LineaFactura> dos{{.art = "G", .precio = 118, .tasaArticulo = 16},
                                  {.art = "E", .precio = 50, .tasa = 0}};
    // The second argument of the opening is 4 for type 14 without an id, 5 with one and 1 for B01.
    // In the case with both ids the RNC is the one sent, without its dashes. Quantities here are
    // in hundredths, so 100 is one unit.
    const Caso casos[] = {
        {"14 sin id",
         {.fac = 1, .ncfTipo = "00000000B14", .ncf = "00000000B1400000001", .lineas = dos,
          .pagos = {{.monto = 168}}},
         "0,4,0,\"01\",\"C1\",\"00000000B1400000001\",\"CLIENTE DE PRUEBA\",\"\",\"\"",
         {"100,11800,1600", "100,5000,0"},
         {"PagoCF(0,1,16800,\"\",\"\",\"\")"}},
        {"14 con RNC",
         {.fac = 2, .rnc = "130-45678-9", .cedula = "001-1234567-8", .ncfTipo = "00000000B14",
          .ncf = "00000000B1400000002", .lineas = dos, .pagos = {{.monto = 168}}},
         "0,5,0,\"01\",\"C1\",\"00000000B1400000002\",\"CLIENTE DE PRUEBA\",\"130456789\",\"\"",
         {"100,11800,1600", "100,5000,0"},
         {"PagoCF(0,1,16800,\"\",\"\",\"\")"}},
        {"dos pagos",
         {.fac = 3, .ncfTipo = "00000000B01", .ncf = "00000000B0100000003", .lineas = dos,
          .pagos = {{.monto = 100}, {.fpa = "TJ", .monto = 68, .tipoFiscal = "3"}}},
         "0,1,0,\"01\",\"C1\",\"00000000B0100000003\",\"CLIENTE DE PRUEBA\",\"\",\"\"",
         {"100,11800,1800", "100,5000,0"},
         {"PagoCF(0,1,10000,\"\",\"\",\"\")", "PagoCF(0,3,6800,\"\",\"\",\"\")"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        prueba::factura(c(), k.factura);
        auto imp = impresora(QString("S%1").arg(k.factura.fac));
        VmaxSimulada v(imp);
        const FacturaImpresion f = leer(k.factura.fac);
        const ResultadoRecibo r = puntoVenta_ifStar(c(), v, "IMP1", f, VentanaDeFactura(f), ctx);
        EXPECT_TRUE(r.impresa);
        // The same number in the three cases, because each prints on its own printer, whose
        // numbering starts anew.
        EXPECT_EQ(r.nif, "00000001");
        const QStringList t = imp->transcripcion();
        // Equality with a list of one asks for two things at once: a single opening, and one that
        // returned 0.
        EXPECT_EQ(t.filter("AbrirCFC("), QStringList{"AbrirCFC(" + k.apertura + ") = 0"});
        QStringList items;
        for (const QString& l : t.filter("ItemCF(")) {
            const QString args = l.mid(7, l.indexOf(") = ") - 7);
            // Counted from the end, so a comma in the arguments before, such as the description,
            // cannot shift the three fields looked at.
            items << args.section(',', -3);
        }
        EXPECT_EQ(items, k.items);
        QStringList pagos;
        // Cut before the result, so only the arguments are compared and not what the printer
        // answered.
        for (const QString& l : t.filter("PagoCF(")) pagos << l.left(l.indexOf(" = "));
        EXPECT_EQ(pagos, k.pagos);
    }
    EXPECT_TRUE((*mensajes)->texts().isEmpty()) << (*mensajes)->texts().join('\n').toStdString();

    // Printed again: the STAR copy only, on a non-fiscal document, and nothing recorded.
    auto imp = impresora("S3");
    VmaxSimulada v(imp);
    // The third case printed under this same id, so whatever the transcript already holds is
    // counted first and left out of the check.
    const qsizetype hasta = imp->transcripcion().size();
    const qint64 filas = contar("nif_factura");
    // Read again after the first print, so the receipt code sees the invoice as already recorded;
    // the row count above shows that the copy adds no other record.
    const FacturaImpresion f = leer(3);
    EXPECT_FALSE(puntoVenta_ifStar(c(), v, "IMP1", f, VentanaDeFactura(f), ctx).impresa);
    const QStringList copia = imp->transcripcion().mid(hasta);
    EXPECT_TRUE(copia.filter("AbrirCFC(").isEmpty());
    EXPECT_EQ(copia.filter("AbrirDNF() = 0").size(), 1);
    EXPECT_EQ(copia.filter("CerrarDNF() = 0").size(), 1);
    EXPECT_TRUE(copia.contains("LineaDNF(\"Numero: 3\") = 0")) << copia.join('\n').toStdString();
    EXPECT_EQ(contar("nif_factura"), filas);
}

// ---------------------------------------------------------------- the window

class ImpresionFiscalMTR : public prueba::FacturaBase {
  protected:
    void SetUp() override
    {
        FacturaBase::SetUp();
        // A fatal failure in the base's setup only returns from that function, so without this
        // check the rest would run on a half-built database.
        if (HasFatalFailure()) return;
        registrarVentanas();
        gs_ruta = ruta();
        gs_cia_tipo_empresa = "TORVENLA";
        // The income account of the subline and the account of the payment form are what the
        // accounting lines of the save need; grabar depends on both.
        ejecutar("update sublineas set cat_ingreso = '4110' where sbl_codigo = 'S1'");
        ejecutar("update formas_pago set cat_codigo = '1101' where fpa_codigo = 'EF'");
        // The footer is set on type FC, the one grabar saves, so the Epson case can check its
        // breaks at 40 columns.
        ejecutar("update tipos_documentos set tdo_modelo_impresion = '1', tdo_msg_pie_pagina = :p"
                 " where tdo_codigo = 'FC'",
                 {{"p", kPie}});
        // What the printed invoice's header joins and the fixture does not bring along.
        if (contar("vendedores", "ven_codigo = 'VE'") == 0)
            prueba::insertarFila(c(), "vendedores", {{"cia_codigo", "01"}, {"ven_codigo", "VE"},
                                                     {"ven_nombre", "PEDRO"}, {"ven_estado", "A"}});
        if (contar("condiciones_pago", "cpa_codigo = 'CO'") == 0)
            prueba::insertarFila(c(), "condiciones_pago", {{"cia_codigo", "01"}, {"cpa_codigo", "CO"},
                                                           {"cpa_descripcion", "CONTADO"}, {"cpa_dias", 0}});
        prueba::insertarFila(c(), "equivalencia_impresion_fiscal",
                             {{"cia_codigo", "01"},
                              {"ncf_codigo", prueba::kTipoNCF},
                              {"cantidad_copia", 0},
                              {"chr1", 65},
                              {"chr2", 66},
                              {"ncf_codigo_referencia", ""}});
        // The presenter is shared by the whole program. It is kept here and replaced by one that
        // only notes the report's name, so no preview opens and a test can tell whether the page
        // layout was used.
        presentacion = PresentacionFactura();
        PresentacionFactura() = [this](report::Report& r, bool, QWidget*) { presentados << r.name(); };
    }
    void TearDown() override
    {
        // The replacement captures this fixture, so it has to be gone before the fixture is. The
        // globals go back too, since later tests in the same process would see them.
        PresentacionFactura() = presentacion;
        cerrar();
        gs_cia_tipo_empresa.clear();
        gs_loc_tipo_impresion = "adm";
        FacturaBase::TearDown();
    }
    qint64 grabar()
    {
        factura::Factura f = facturaContado();
        for (factura::Linea& l : f.lineas) l.ven_codigo = "V1";
        GrabacionFactura g;
        // Saves with the transport options, as the window does. The number comes from the save, so
        // callers check that it is above 0 before printing.
        OpcionesGrabacionMTR(g);
        (*mensajes)->setFallback(true);
        EXPECT_TRUE(GrabarFactura(c(), f, e, g)) << (*mensajes)->texts().join("\n").toStdString();
        return f.clave.fac_codigo;
    }
    // The window at a fiscal location whose workstation has a printer of the model.
    TFProFacturasMTR& abrir(const QString& modelo, const QString& tipoImpresion = "FISCAL")
    {
        // The workstation file and the location's print type are written before the window is
        // created, because by the time this returns its state already tells whether the fiscal
        // printer is open. The reference returned is good only until the next abrir or cerrar.
        cerrar();
        escribir("puertopvta.txt", {"LPT1", "", "", "0", "MTR" + modelo, modelo, "COM1"});
        gs_loc_tipo_impresion = tipoImpresion;
        auto* w = qobject_cast<TFProFacturasMTR*>(CrearVentana("TFProFacturasMTR"));
        EXPECT_NE(w, nullptr);
        pantalla = w;
        prueba::activarVentana(w);
        return *w;
    }
    void cerrar() { prueba::cerrarVentana(pantalla); }
    void imprimir(TFProFacturasMTR& w, qint64 fac)
    {
        // Only type and number are filled in; the print has to fetch the rest of the invoice from
        // the database.
        w.editTdo_codigo->setText("FC");
        w.editfac_codigo->setText(QString::number(fac));
        w.btnImprimir->click();
    }
    QString impresa(qint64 fac)
    {
        db::Query q(c());
        q.sql("select fac_ind_impresa from facturas where tdo_codigo = 'FC' and fac_codigo = :f")
            .bind("f", fac)
            .open();
        return q.str("fac_ind_impresa");
    }
    std::shared_ptr<ImpresoraSimulada> impresora(const QString& modelo)
    {
        // The id must be the one abrir writes in the workstation file, or the transcript read
        // would belong to a different printer from the window's.
        return ImpresoraCompartida(ruta(), "MTR" + modelo);
    }

    PresentarReporteFactura presentacion;
    QStringList presentados;
    // A QPointer turns null when the widget is deleted, so cerrar, called from both abrir and
    // TearDown, never gets the address of a window that is gone.
    QPointer<QWidget> pantalla;
};
QUIMBO_EN_MOTORES(ImpresionFiscalMTR);

// At a fiscal location the print goes to the receipt of the workstation's family, with the
// transport options: DASCOM items at the price before tax (120, not the 127 the line nets per
// unit), the Epson footer and comment cut at 40 columns.
TEST_P(ImpresionFiscalMTR, PrintGoesToTheReceiptOfTheFamily)
{
    struct Caso {
        const char* modelo;
        // What to look for differs by family because each records its own kind of commands. The
        // function returns void, so an ASSERT inside it leaves only that check and the loop goes
        // on.
        std::function<void(const QStringList&)> revisar;
    };
    const Caso casos[] = {
        {"EPSON",
         [](const QStringList& t) {
             const QList<QStringList> cs = comandosEpson(t);
             EXPECT_EQ(campos(cs, "0A 01").size(), 1);
             const QList<QStringList> items = campos(cs, "0A 02");
             ASSERT_EQ(items.size(), 2);
             // The first text field of the second item holds the line's comment, which is printed
             // ahead of the description.
             EXPECT_EQ(items.at(1).first(), "ENTREGA EN OBRA");
             QStringList textos;
             for (const QStringList& x : campos(cs, "0A 12")) textos << x.value(0);
             // The first two texts are the amounts paid and returned, so the footer is looked for
             // from the third on, in three lines.
             EXPECT_EQ(textos.mid(2, 3), kPieEnLineas);
         }},
        {"DASCOM",
         [](const QStringList& t) {
             EXPECT_EQ(t.filter("SendCmd(\"/0\")").size(), 1);
             // 0000012000 is the price of 120.00 and 00000200 the quantity of 2.
             EXPECT_EQ(t.filter("SendCmd(\"\"000001200000000200|A1|UND|MARTILLO\")").size(), 1)
                 << t.join('\n').toStdString();
         }},
        {"STAR",
         [](const QStringList& t) {
             EXPECT_EQ(t.filter("AbrirCFC(").size(), 1);
             EXPECT_EQ(t.filter("ItemCF(").size(), 2);
             EXPECT_EQ(t.filter("CerrarCF() = 0").size(), 1);
         }},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.modelo);
        const qint64 n = grabar();
        ASSERT_GT(n, 0);
        TFProFacturasMTR& w = abrir(k.modelo);
        ASSERT_TRUE(w.estado.gb_impresora_fiscal_abierta);
        // isVisibleTo asks whether the button would show along with its window, so the answer does
        // not depend on the window being on screen.
        EXPECT_TRUE(w.btnCancelarIF->isVisibleTo(&w));
        (*mensajes)->clear();
        // The messages were cleared just before, so those of the save and of opening the window do
        // not count against the print.
        imprimir(w, n);
        EXPECT_TRUE((*mensajes)->texts().isEmpty()) << (*mensajes)->texts().join('\n').toStdString();
        k.revisar(impresora(k.modelo)->transcripcion());
        EXPECT_EQ(impresa(n), "S");
        EXPECT_TRUE(presentados.isEmpty());
    }
    // One record for each of the three printers, counted together after the loop; a print that
    // recorded nothing, or did so twice, changes the total.
    EXPECT_EQ(contar("nif_factura", "id_impresora in ('MTREPSON', 'MTRSTAR', 'MTRDASCOM')"), 3);
}

// What keeps a print off the fiscal printer, what a STAR receipt without a number says, and
// "Can IF".
TEST_P(ImpresionFiscalMTR, PreviewNoAmountStarWithoutNumberAndCancel)
{
    const qint64 n = grabar();
    ASSERT_GT(n, 0);
    TFProFacturasMTR& w = abrir("STAR");
    // The printer is shared with the window, so faults set on it and the transcript read from it
    // are those of the window's own prints.
    auto imp = impresora("STAR");

    // "V.P.": the page layout instead, nothing reaches the printer.
    w.chkVistaPrevia->setChecked(true);
    imprimir(w, n);
    EXPECT_EQ(presentados.size(), 1);
    EXPECT_TRUE(imp->transcripcion().filter("AbrirCFC(").isEmpty());
    // Cleared at once, since with the box checked the prints that follow would go to the page
    // layout too.
    w.chkVistaPrevia->setChecked(false);

    // A net of 0 on a fiscal location: nothing printed, and the user told why.
    ejecutar("update facturas set fac_neto = 0, fac_ind_impresa = 'N'");
    (*mensajes)->clear();
    imprimir(w, n);
    // The whole list is compared, so the reason has to be the only message. The update also set
    // the printed mark to N, which lets the check below show that a refused print leaves it alone.
    EXPECT_EQ((*mensajes)->texts(), QStringList{kFiscalSinMonto});
    (*mensajes)->clear();
    EXPECT_TRUE(imp->transcripcion().filter("AbrirCFC(").isEmpty());
    EXPECT_EQ(impresa(n), "N");

    // The printer closes the receipt without giving its number: printed, and the user told.
    ejecutar("update facturas set fac_neto = 472");
    // The fault is on for this one print only; the checks after it expect a receipt that was
    // closed and marked as printed even though its number came back blank.
    imp->fallas.numeroEnBlanco = true;
    imprimir(w, n);
    imp->fallas.numeroEnBlanco = false;
    EXPECT_EQ(imp->transcripcion().filter("CerrarCF() = 0").size(), 1);
    EXPECT_EQ((*mensajes)->texts(), QStringList{recibos::kStarNoImpresa});
    EXPECT_EQ(impresa(n), "S");

    // "Can IF" with nothing open: logged and said.
    (*mensajes)->clear();
    w.btnCancelarIF->click();
    EXPECT_EQ((*mensajes)->texts(), QStringList{recibos::kNoHayNif});
    // The text after "Error:" is left open with a wildcard, so the check holds whatever error the
    // printer reports there.
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'errorimpresionfiscal' and comentario like "
                                          "'No hay NIF por cancelar (Error:%'"),
              1);

    // Where the location does not print fiscally there is no "Can IF".
    TFProFacturasMTR& otra = abrir("STAR", "adm");
    // The workstation file still names a STAR printer; it is the location's print type alone that
    // keeps it closed and hides the button.
    EXPECT_FALSE(otra.estado.gb_impresora_fiscal_abierta);
    EXPECT_FALSE(otra.btnCancelarIF->isVisibleTo(&otra));
}

}  // namespace
