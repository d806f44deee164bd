/*
 * Checks text receipts from the stored invoice to the printed bytes. Each test inserts invoices,
 * reads them back as a FacturaImpresion, derives the VentanaFactura options from that and hands
 * both to PuntoVenta, or to TextoReciboFactura when only the rendered text matters. The results
 * are compared with golden files, with a second port or with single expected lines. The database
 * side is checked through the invoice's printed flag and the rows in proceso_ejecutado.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "fiscal/despacho.h"
#include "fiscal/facturaimpresion.h"
#include "fiscal/textorecibo.h"
#include "platform/db/query.h"
#include "support/factura_prueba.h"
#include "support/fixture.h"
#include "support/pseudoterminal.h"
#include "platform/devices/port.h"

namespace {

class TextoRecibo : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        ctx = {"01", "01", "CAJERO1", 18, true};
        // The tests' invoice lines carry the unit code CJ, while the receipt shows the
        // description, so the CAJA expected in a printed line comes from this row.
        ejecutar(
            "insert into unidades_medidas (unm_codigo, unm_descripcion) values ('CJ', 'CAJA')");
    }
    FacturaImpresion leer(qint64 fac, const QString& tdo = "FQ")
    {
        return LeerFacturaImpresion(c(), "01", "01", tdo, fac).value();
    }
    QByteArray archivo(const QString& nombre)
    {
        QFile f(ruta() + nombre);
        // The marker text keeps a missing file distinct from an empty one, and a failed comparison
        // then shows it.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sin archivo>");
    }
    // The expected bytes, exactly; QUIMBO_REESCRIBIR_GOLDEN writes them from the test's.
    static QByteArray golden(const QString& nombre, const QByteArray& actual)
    {
        QFile f(QStringLiteral(QUIMBO_DATOS_PRUEBA) + "/" + nombre);
        // In rewrite mode the old golden is truncated and the test's own bytes are returned, so
        // the comparison passes by construction. If the file can't be opened for writing, control
        // falls through to the normal read.
        if (qEnvironmentVariableIsSet("QUIMBO_REESCRIBIR_GOLDEN") &&
            f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            f.write(actual);
            return actual;
        }
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sin archivo>");
    }
    QString impresa(qint64 fac, const QString& tdo = "FQ")
    {
        db::Query q(c());
        // Invoices are looked up by type and number together, since the tests use both FQ and FS
        // documents.
        q.sql("select fac_ind_impresa from facturas where tdo_codigo = :t and fac_codigo = :f")
            .bind("t", tdo)
            .bind("f", fac)
            .open();
        return q.str("fac_ind_impresa");
    }
    ui::RecordingMessages& m() { return **mensajes; }
    ContextoImpresion ctx;
};
QUIMBO_EN_MOTORES(TextoRecibo);

// The receipts' exact bytes: Windows-1252 accents, CR LF, the closing control sequences.
TEST_P(TextoRecibo, ReceiptsMatchTheirGoldenBytes)
{
    const QString pie = QString::fromUtf8(
                            "Garantía de 30 días en artículos eléctricos presentando esta factura "
                            "y su empaque original.")
                            .left(85);
    // Decoding from UTF-8 first makes each accented letter count as one character, not two bytes.
    // The full sentence has 91 characters, so the cut at 85 falls inside the last word and leaves
    // "ori".
    ASSERT_EQ(pie.size(), 85);
    // The amounts agree with each other: 2 x 59 + 12345678 x 1 = 12345796, which is the payment,
    // and 12345800 received less that leaves 4 in change. Change one and the others must follow,
    // as must the golden file.
    prueba::factura(
        c(), {.fac = 1,
              .rnc = "101-01010-1",
              .ncf = "00000000B0200000031",
              .pie = pie,
              .encabezados = "S",
              .lineas = {{.descripcion = "CAFÉ MOLIDO", .cantidad = 2, .precio = 59, .unm = "CJ"},
                         {.art = "A2", .cantidad = 12345678, .precio = 1, .tasa = 0, .unm = "CJ"}},
              .pagos = {{.monto = 12345796}},
              .contado = prueba::ContadoFactura{.nombres = "JOSÉ NÚÑEZ",
                                                .direccion = "C/ DUARTE 5",
                                                .telefono = "809-555-7777"},
              .recibido = 12345800,
              .devuelto = 4});
    // Runs before the invoices are read and printed, so that the accented company name reaches the
    // receipts.
    ejecutar("update companias set cia_descripcion = 'FERRETERÍA EL CLAVO', cia_rnc = '101000001'");
    // The plain counterpart of the first invoice: no NCF, no footer, no cash customer and a single
    // line.
    prueba::factura(c(), {.tdo = "FS",
                          .fac = 2,
                          .clt = "C2",
                          .ncfTipo = "",
                          .ncf = "",
                          .indNcf = "N",
                          .lineas = {{.art = "B1", .unm = "CJ"}}});

    FacturaImpresion f1 = leer(1);
    VentanaFactura v1 = VentanaDeFactura(f1);
    v1.orden = {"101", "102"};
    v1.anticipos = {{"01", "AN", 12345}, {"01", "AN", 0}, {"01", "AN", 1234567}};  // 30 chars
    // The fixed time keeps the output the same from run to run; with the current time the golden
    // bytes could not match.
    ASSERT_TRUE(PuntoVenta(c(), ruta() + "recibo1.prn", f1, v1, ctx, false, QTime(9, 5)));
    EXPECT_EQ(archivo("recibo1.prn"), golden("texto_recibo_completo.prn", archivo("recibo1.prn")));

    const FacturaImpresion f2 = leer(2, "FS");
    ASSERT_TRUE(
        PuntoVenta(c(), ruta() + "recibo2.prn", f2, VentanaDeFactura(f2), ctx, false, QTime(9, 5)));
    EXPECT_EQ(archivo("recibo2.prn"), golden("texto_recibo_simple.prn", archivo("recibo2.prn")));
    EXPECT_EQ(impresa(1), "S");
    EXPECT_EQ(impresa(2, "FS"), "S");
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'impresion'"), 2);
}

// "Copias" 2 on a text-receipt type: three receipts, three updates, three log rows; the
// interest-disclosure form's receipt changes nothing in the database.
TEST_P(TextoRecibo, CopiesAndTheInterestForm)
{
    prueba::factura(c(), {.fac = 1, .lineas = {{.cantidad = 2, .precio = 118, .unm = "CJ"}}});
    const FacturaImpresion f = leer(1);
    VentanaFactura v = VentanaDeFactura(f);
    v.copias = "2";
    v.orden = {"77"};
    const DecisionImpresion d = DecidirImpresionFactura(
        {.tdo_formato_impresion = "P", .tdo_formato = "T", .copias = v.copias});
    ASSERT_EQ(d.forma, DecisionImpresion::Forma::TextoRecibo);
    // Every copy goes to the same path, so the number of log rows, not the file, shows how many
    // were printed.
    for (int i = 0; i < d.veces; ++i) ASSERT_TRUE(PuntoVenta(c(), ruta() + "r.prn", f, v, ctx));
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'impresion'"), 3);

    // The copies above left the flag at S. Without this reset, a form that wrongly marked the
    // invoice would leave the snapshot unchanged and go unnoticed.
    ejecutar("update facturas set fac_ind_impresa = 'N'");
    const auto antes = prueba::fotoDatos(c());
    ASSERT_TRUE(PuntoVenta(c(), ruta() + "ti.prn", f, v, ctx, true, QTime(9, 5)));
    EXPECT_EQ(prueba::fotoDatos(c()), antes);
    const QString texto = QString::fromLatin1(archivo("ti.prn"));
    // The order number 77 is still set in v, so its absence shows that this form leaves it out.
    EXPECT_FALSE(texto.contains("No. Orden"));
    // Price and amount without tax: 100.00 and 200.00.
    EXPECT_TRUE(texto.contains("      2.00 CAJA       100.00     200.00\r\n"))
        << texto.toStdString();
}

// The line comments of the single-note form: a long one in two lines of 40 (the rest dropped), a
// comment of blanks prints nothing, and without the option no comment is printed.
TEST_P(TextoRecibo, LineCommentsInUpToTwoLinesOfForty)
{
    // 55 characters: one full line of 40 and a second of 15. With 30 more the third item's comment
    // has 85, so its second line is 15 B and 25 C, and the last 5 are dropped.
    const QString largo = QString(40, 'A') + QString(15, 'B');
    prueba::factura(c(), {.fac = 1,
                          .lineas = {{.descripcion = "UNO", .cantidad = 1, .precio = 10, .comentario = largo,
                                      .unm = "CJ"},
                                     {.art = "B1", .descripcion = "DOS", .cantidad = 1, .precio = 10,
                                      .comentario = "     ", .unm = "CJ"},
                                     {.art = "C1", .descripcion = "TRES", .cantidad = 1, .precio = 10,
                                      .comentario = largo + QString(30, 'C'), .unm = "CJ"}}});
    const FacturaImpresion f = leer(1);
    VentanaFactura v = VentanaDeFactura(f);
    QString error;
    // Captures v by reference, so the same call renders again after the option changes. A failed
    // rendering gives an empty list, which cannot satisfy the size check below.
    auto lineas = [&] {
        const std::optional<devices::CommandStream> s = TextoReciboFactura(f, v, ctx, QTime(9, 0), false, error);
        return s ? QString::fromLatin1(s->bytes()).split("\r\n") : QStringList();
    };
    const QStringList sin = lineas();
    EXPECT_FALSE(sin.join("").contains("AAAA"));
    v.comentarios = true;
    const QStringList con = lineas();
    EXPECT_EQ(con.size(), sin.size() + 4);  // 40 + 15, nothing for the blanks, 40 + 40
    const qsizetype uno = con.indexOf("UNO");
    ASSERT_GE(uno, 0);
    // The item's description and its quantity line come first, so its comment starts two lines
    // after the name.
    EXPECT_EQ(con.at(uno + 2), QString(40, 'A'));
    EXPECT_EQ(con.at(uno + 3), QString(15, 'B'));
    EXPECT_EQ(con.at(uno + 4), "DOS");
    const qsizetype tres = con.indexOf("TRES");
    ASSERT_GE(tres, 0);
    EXPECT_EQ(con.at(tres + 3), QString(15, 'B') + QString(25, 'C'));
}

TEST_P(TextoRecibo, AReceiptThatCannotBeWrittenMarksNothing)
{
    prueba::factura(c(), {.fac = 1});
    const FacturaImpresion f = leer(1);
    // The directories in this path don't exist, so the write fails; the flag and the log row must
    // depend on its success.
    EXPECT_FALSE(PuntoVenta(c(), ruta() + "no/existe/r.prn", f, VentanaDeFactura(f), ctx));
    EXPECT_TRUE(m().contains("No se pudo imprimir el recibo")) << m().last().toStdString();
    EXPECT_EQ(impresa(1), "N");
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'impresion'"), 0);
}

// A receipt printer on a serial line, named by its COMn alias in the workstation's port settings:
// the line set up as they say, and the same bytes as the file port.
TEST_P(TextoRecibo, ASerialReceiptPrinterGetsTheSameBytes)
{
    prueba::Pseudoterminal pty;
    ASSERT_TRUE(pty.valido());
    // The alias has to be in place before anything is printed to COM4. It leads to the
    // pseudoterminal, whose other end the test reads.
    escribir("files/puertos.ini", {"[puertos]", "COM4=" + pty.ruta(), "[serie]",
                                   "COM4=19200,8,N,1,rtscts"});
    prueba::factura(c(), {.fac = 1, .lineas = {{.descripcion = "CAFÉ", .cantidad = 2, .unm = "CJ"}}});
    const FacturaImpresion f = leer(1);
    ASSERT_TRUE(PuntoVenta(c(), ruta() + "r.prn", f, VentanaDeFactura(f), ctx, false, QTime(9, 5)));
    ASSERT_TRUE(PuntoVenta(c(), "COM4", f, VentanaDeFactura(f), ctx, false, QTime(9, 5)));
    // Drops the aliases so that COM4 doesn't go on pointing to this test's pseudoterminal.
    devices::clearPortAliases();
    const QByteArray recibido = pty.leer();
    EXPECT_EQ(recibido, archivo("r.prn"));
    // In Windows-1252 É is the single byte C9, where UTF-8 would send two.
    EXPECT_TRUE(recibido.contains("CAF\xc9\r\n")) << recibido.toStdString();
    // The length of 9 is given because the sequence holds a zero byte, where a plain C string
    // would end. The literals are split because d is a hex digit and would otherwise be read as
    // part of the \x1b escape.
    EXPECT_TRUE(recibido.endsWith(QByteArray("\x1b"
                                             "i\r\n\x1b"
                                             "d\0\r\n",
                                             9)));
    // The terminal keeps the settings applied to it, so the speed and the flow control from the
    // [serie] entry can be read back after printing.
    const termios t = pty.ajustes();
    EXPECT_EQ(cfgetospeed(&t), speed_t(B19200));
    EXPECT_TRUE(t.c_cflag & CRTSCTS);
    // One row for the file and one for the serial line: the kind of port makes no difference to
    // the log.
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'impresion'"), 2);
}

}  // namespace
