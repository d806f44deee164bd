/*
 * Drives one simulated fiscal printer through three driver interfaces and checks its printed
 * transcript, journal, document number and running totals. A test builds an ImpresoraSimulada on a
 * folder, wraps it in an interface object, opens the port, sends commands through the helpers and
 * then reads the printer directly. The printer is the shared state: counters, settings and journal
 * live in its folder, so a second object on the same folder acts as a restart. Faults are switched
 * on through its fallas fields and show up as refusals, codes or blank answers at the interface.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "platform/devices/fiscal/dascom.h"
#include "platform/devices/fiscal/epson.h"
#include "platform/devices/fiscal/simulada.h"
#include "platform/devices/fiscal/vmax.h"
#include "platform/office/ansi.h"
#include "support/fixture.h"
#include "support/golden.h"

namespace {

using devices::fiscal::BibliotecaDascomSimulada;
using devices::fiscal::campoBytes;
using devices::fiscal::campoTexto;
using devices::fiscal::DascomBiblioteca;
using devices::fiscal::EpsonHost;
using devices::fiscal::EpsonSimulada;
using devices::fiscal::EsperarLista;
using devices::fiscal::ImpresoraSimulada;
using devices::fiscal::VmaxControl;
using devices::fiscal::VmaxSimulada;

// Inherits a test folder from prueba::Carpeta, and the printer's files go below it. The helpers
// are static because they need only the host they are given.
class ImpresoraFiscalSimulada : public prueba::Carpeta {
  protected:
    QString carpetaImpresora() const { return ruta() + "files/IMP1/"; }

    // One command as the drivers build it: the command and extension bytes, then text fields.
    static bool enviar(EpsonHost& h, std::initializer_list<int> comando,
                       std::initializer_list<int> extension, const QStringList& textos = {})
    {
        // Turns the integer lists into raw bytes and hands over to the overload below, which
        // table-driven cases call directly with bytes they have stored.
        return enviar(h, campoBytes(comando), campoBytes(extension), textos);
    }
    static bool enviar(EpsonHost& h, const QByteArray& comando, const QByteArray& extension,
                       const QStringList& textos = {})
    {
        // The order of the fields is the protocol: command, extension, then the texts. SendCommand
        // comes last because it sends what has been added so far.
        h.AddDataField(comando);
        h.AddDataField(extension);
        for (const QString& t : textos) h.AddDataField(campoTexto(t));
        h.SendCommand();
        // The result says only that the printer became ready within a second. Whether it accepted
        // the command is a separate question, answered by rechazado().
        return EsperarLista(h, 1000) == devices::fiscal::Espera::Lista;
    }

    // An invoice of two lines paid in cash and card, as the invoice form sends it.
    static void recibo(EpsonHost& h)
    {
        h.CommPort = 0;
        h.BaudRate = 3;
        h.ProtocolType = 1;
        // A failed ASSERT in a helper leaves the helper, not the calling test, which goes on to
        // its own checks with nothing printed.
        ASSERT_TRUE(h.OpenPort());
        // An item carries nine leading text fields that stay blank here, so description, quantity,
        // price and rate land in text fields 10 to 13.
        const QStringList vacios(9, QString());
        enviar(h, {0x0A, 0x01}, {'A', 'B'},
               {"CLIENTE", "", "", "", "B0100000042", "101010101", "", ""});
        // Quantity is in thousandths, price in hundredths and rate in hundredths of a percent:
        // 2000 x 15000 / 1000 gives 30000, or 300.00 at 18 %.
        enviar(h, {0x0A, 0x02}, {0, 0},
               vacios + QStringList{"MARTILLO ñ", "2000", "15000", "1800"});
        enviar(h, {0x0A, 0x02}, {0, 0}, vacios + QStringList{"CLAVOS", "1500", "333", "0"});
        enviar(h, {0x0A, 0x03}, {0, 0});
        // The first text is the payment medium and the second the amount in hundredths. 20000 and
        // 10500 add up to the 30500 of the two items, so the receipt is fully paid before it is
        // closed.
        enviar(h, {0x0A, 0x05}, {0, 0}, {"1", "20000", "", "", ""});
        enviar(h, {0x0A, 0x05}, {0, 0}, {"3", "10500", "", "", ""});
        enviar(h, {0x0A, 0x12}, {0, 0}, {"GRACIAS POR SU COMPRA"});
        enviar(h, {0x0A, 0x06}, {0, 1}, QStringList(6, QString()));
    }

    static QStringList golden(const QString& nombre, const QStringList& actual)
    {
        return prueba::golden(QStringLiteral(QUIMBO_DATOS_PRUEBA), nombre, actual);
    }
};

TEST_F(ImpresoraFiscalSimulada, EpsonReceiptTranscriptAndJournalMatchTheGoldenFiles)
{
    ImpresoraSimulada imp(carpetaImpresora());
    EpsonSimulada h(imp);
    recibo(h);
    EXPECT_EQ(imp.transcripcion(), golden("epson_recibo_transcripcion.txt", imp.transcripcion()));
    EXPECT_EQ(imp.diario(), golden("epson_recibo_diario.txt", imp.diario()));
    EXPECT_EQ(imp.numero(), 1);
    // The second line is 1.500 x 3.33 = 4.995, which rounds up to 5.00, so the sales are 30000 +
    // 500 = 30500. No tax is added on top of the prices.
    EXPECT_EQ(imp.totales().value("ventas"), 30500);
    // The second line has rate 0, so its 500 stays out of the 18 % total.
    EXPECT_EQ(imp.totales().value("ventas_tasa_1800"), 30000);
    EXPECT_EQ(imp.totales().value("pagos_3"), 10500);
}

TEST_F(ImpresoraFiscalSimulada, NumbersAndTotalsSurviveARestartAndZClosesTheDay)
{
    {
        // The inner scope destroys this printer before the next one opens the same folder, so what
        // the later one knows can only come from the files.
        ImpresoraSimulada imp(carpetaImpresora());
        EpsonSimulada h(imp);
        recibo(h);
        // recibo opens the port each time, so OpenPort must also succeed on a port that is already
        // open.
        recibo(h);
    }
    ImpresoraSimulada imp(carpetaImpresora());
    EXPECT_EQ(imp.numero(), 2);
    // Twice the receipt's 30500.
    EXPECT_EQ(imp.totales().value("ventas"), 61000);
    EXPECT_EQ(imp.totales().value("documentos_fiscales"), 2);

    EpsonSimulada h(imp);
    ASSERT_TRUE(h.OpenPort());
    ASSERT_TRUE(enviar(h, {0x08, 0x05}, {0, 0}));  // X: a reading, nothing reset
    EXPECT_EQ(imp.totales().value("ventas"), 61000);
    ASSERT_TRUE(enviar(h, {0x08, 0x01}, {0, 1}));  // Z
    EXPECT_FALSE(h.rechazado());
    EXPECT_EQ(imp.contadorZ(), 1);
    EXPECT_TRUE(imp.totales().isEmpty());
    // The day's figures move into the last Z reading as the totals are emptied. Seeing 61000 here
    // also shows that the X before it took nothing away.
    EXPECT_TRUE(imp.ultimaLecturaZ().contains("ventas=61000"));

    // Opened while imp is still alive, so the Z must have reached the files when it ran, not when
    // the object was destroyed.
    ImpresoraSimulada otra(carpetaImpresora());
    EXPECT_EQ(otra.contadorZ(), 1);
    EXPECT_TRUE(otra.totales().isEmpty());
    // The document number runs on across days; a Z clears the totals but not this count.
    EXPECT_EQ(otra.numero(), 2);
    EXPECT_EQ(otra.diario().filter("CIERRE Z 1").size(), 1);
    EXPECT_EQ(otra.diario().filter("LECTURA 08 05").size(), 1);
}

// What a driver sees of each command that does not fit: refused, and the number stays.
TEST_F(ImpresoraFiscalSimulada, CommandsThatDoNotFitTheDocumentAreRefused)
{
    ImpresoraSimulada imp(carpetaImpresora());
    EpsonSimulada h(imp);
    ASSERT_TRUE(h.OpenPort());
    // A complete item, so the missing document is what gets it refused.
    const QStringList item = QStringList(9, QString()) + QStringList{"X", "1000", "100", "1800"};
    struct Caso {
        const char* nombre;
        QByteArray comando;
        QByteArray extension;
        QStringList campos;
    };
    // These run in order on one printer, and none may leave a document open, or the later cases
    // about a missing document would test something else.
    const Caso casos[] = {
        {"item sin documento", campoBytes({0x0A, 0x02}), campoBytes({0, 0}), item},
        {"cierre sin documento", campoBytes({0x0A, 0x06}), campoBytes({0, 1}),
         QStringList(6, QString())},
        {"apertura con campos de menos", campoBytes({0x0A, 0x01}), campoBytes({0, 0}), {"A"}},
        {"linea no fiscal sin documento", campoBytes({0x0E, 0x02}), campoBytes({0, 0}), {"HOLA"}},
        {"comando desconocido", campoBytes({0x0B, 0x01}), campoBytes({0, 0}), {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // The return value is ignored on purpose: it tells of readiness, and the refusal is read
        // from rechazado() below.
        enviar(h, k.comando, k.extension, k.campos);
        EXPECT_TRUE(h.rechazado());
        EXPECT_EQ(imp.numero(), 0);
    }
    // A Z with a receipt open is refused too.
    enviar(h, {0x0A, 0x01}, {0, 0}, QStringList(8, QString()));
    // Eight blank texts are accepted where a single filled one was refused above, so an opening
    // depends on the number of fields and not on their having content.
    EXPECT_FALSE(h.rechazado());
    enviar(h, {0x08, 0x01}, {0, 0});
    EXPECT_TRUE(h.rechazado());
    EXPECT_EQ(imp.contadorZ(), 0);
}

TEST_F(ImpresoraFiscalSimulada, FaultModesThroughTheEpsonContract)
{
    {
        // Each block has a subfolder of its own, so numbers and totals left by one fault do not
        // reach the next.
        ImpresoraSimulada imp(carpetaImpresora() + "a");
        imp.fallas.puertoNoAbre = true;
        EpsonSimulada h(imp);
        EXPECT_FALSE(h.OpenPort());
    }
    {
        ImpresoraSimulada imp(carpetaImpresora() + "b");
        imp.fallas.nuncaLista = true;
        EpsonSimulada h(imp);
        ASSERT_TRUE(h.OpenPort());
        QElapsedTimer reloj;
        reloj.start();
        EXPECT_EQ(EsperarLista(h, 60), devices::fiscal::Espera::TiempoAgotado);
        // The lower bound is a little under the 60 ms asked for, to allow for coarse timers. The
        // wide upper bound catches a wait that ignores its limit without failing on a slow
        // machine.
        EXPECT_GE(reloj.elapsed(), 50);
        EXPECT_LT(reloj.elapsed(), 2000);
    }
    {
        ImpresoraSimulada imp(carpetaImpresora() + "c");
        imp.fallas.numeroSinCambio = true;
        EpsonSimulada h(imp);
        recibo(h);
        EXPECT_EQ(imp.numero(), 0);
        // This command asks for the number; the answer comes back in extra field 1 as eight
        // digits, here still zero although a receipt has been sent.
        enviar(h, {0x0A, 0x30}, {0, 0});
        EXPECT_EQ(h.GetExtraField(1), QByteArray("00000000"));
    }
    {
        ImpresoraSimulada imp(carpetaImpresora() + "d");
        imp.fallas.numeroEnBlanco = true;
        EpsonSimulada h(imp);
        recibo(h);
        // The receipt is counted inside the printer, and only the answer to the driver is blank.
        // This is what separates this fault from the unchanged number above.
        EXPECT_EQ(imp.numero(), 1);
        enviar(h, {0x0A, 0x30}, {0, 0});
        EXPECT_TRUE(h.GetExtraField(1).isEmpty());
    }
}

// ---------------------------------------------------------------- DASCOM and VMAX faces

// A DASCOM item: rate character, price and quantity in hundredths (10 and 8 digits), the rest.
QByteArray itemDascom(char tasa, qint64 precio, qint64 cantidad, const QString& resto = "X")
{
    // For '"', 118000 and 250 the result starts with "0000118000" and "00000250" after the rate
    // character. rightJustified pads but does not cut, so a value with more digits than its field
    // would shift everything behind it.
    return tasa + QByteArray::number(precio).rightJustified(10, '0') +
           QByteArray::number(cantidad).rightJustified(8, '0') + office::toWindows1252(resto);
}

// Sends the whole list and tells whether all were accepted. b.status and b.error are overwritten
// by each command, so afterwards they describe the last one only.
bool enviarDascom(DascomBiblioteca& b, const QList<QByteArray>& comandos)
{
    bool todos = true;
    // SendCmd stands on the left of && so that it runs even after an earlier failure; the other
    // way round, the rest of the list would be skipped.
    for (const QByteArray& c : comandos) todos = b.SendCmd(b.status, b.error, c) && todos;
    return todos;
}

// A taxpayer's receipt as the DASCOM invoice receipt sends it: header, items, pay, close.
void reciboDascom(DascomBiblioteca& b)
{
    // The customer's data goes first, then "/1" opens the receipt. "101" names medium 01 without
    // an amount and so pays all that is due, and "199" closes. Text with Ñ is converted to
    // Windows-1252 because the commands are bytes.
    enviarDascom(
        b, {office::toWindows1252("iS0FERRETERIA ÑAÑA"), "iR0101010101", "F00000000B0100000042",
            "iF0", "i01Telefono: 809-555-0101", "i02Direccion: Calle 1", "/1",
            itemDascom('"', 118000, 250, "|A-1|UND|MARTILLO"),
            itemDascom('"', 10000, 100, "|C-2|UND|CLAVOS"), "101", "@No. Factura: FT-77", "199"});
}

// A receipt as the STAR invoice receipt sends it.
void reciboVmax(VmaxControl& v)
{
    qint16 puerto = 1, copias = 0, tipo = 1, logo = 0, item = 0, tasa = 1800, forma = 1, gaveta = 0;
    QString sucursal = "L01", vacio;
    v.AbrirPuerto(puerto);
    v.AbrirCFC(copias, tipo, logo, sucursal, "C1", "00000000B0100000042", "FERRETERIA ÑAÑA",
               "101010101", "");
    // Quantity is in hundredths here, unlike the thousandths in recibo: 150 x 23600 / 100 = 35400,
    // the amount paid below.
    qint32 cantidad = 150, precio = 23600;
    v.ItemCF(item, "DESTORNILLADOR PLANO", "", "", "", "", "", "", "", "", " 3/8", cantidad, precio,
             tasa);
    v.SubtotalCF();
    v.InformacionPago();
    // Asked while the receipt is still open, this puts the number the receipt is going to take
    // into infComprobante_nif, which keeps it after the close.
    v.InformacionComprobanteFiscal();
    qint32 monto = 35400;
    v.PagoCF(item, forma, monto, vacio, vacio, vacio);
    v.LineaComentario("FACTURA No.: FT-77");
    v.AbrirGaveta(gaveta);
    v.CerrarCF();
    v.CerrarPuerto();
}

class ImpresoraFiscalFamilias : public ImpresoraFiscalSimulada {
  protected:
    // The printer is shared between the test and the interface built on it, so a test can change
    // fallas or ajustes midway and the interface sees it.
    std::shared_ptr<ImpresoraSimulada> impresora(const QString& sub = "IMP1")
    {
        auto imp = std::make_shared<ImpresoraSimulada>(ruta() + "files/" + sub + "/");
        // A fixed clock keeps dates and times in the golden files and status records the same on
        // each run.
        imp->relojFijo = QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9));
        imp->ajustes.rnc = "130456789";
        imp->ajustes.serial = "DS0042";
        return imp;
    }
};

TEST_F(ImpresoraFiscalFamilias, DascomAndVmaxReceiptsMatchTheGoldenFiles)
{
    {
        auto imp = impresora("DASCOM");
        auto b = BibliotecaDascomSimulada(imp);
        ASSERT_TRUE(b->OpenFpctrl("COM1"));
        reciboDascom(*b);
        EXPECT_EQ(imp->transcripcion(),
                  golden("dascom_recibo_transcripcion.txt", imp->transcripcion()));
        EXPECT_EQ(imp->diario(), golden("dascom_recibo_diario.txt", imp->diario()));
        // 2.5 x 1,180.00 + 1 x 100.00, all at the rate '"' stands for.
        EXPECT_EQ(imp->totales().value("ventas_cf"), 305000);
        EXPECT_EQ(imp->totales().value("ventas_tasa_1800"), 305000);
        // The payment command gave no amount, so this is the full total due.
        EXPECT_EQ(imp->totales().value("pagos_1"), 305000);
        EXPECT_EQ(imp->ultimoFiscal(), 1);
    }
    {
        // A folder of its own starts the count afresh, which is why the number below is 1 again.
        auto imp = impresora("STAR");
        VmaxSimulada v(imp);
        reciboVmax(v);
        EXPECT_EQ(v.infComprobante_nif, "00000001");
        EXPECT_EQ(imp->transcripcion(),
                  golden("vmax_recibo_transcripcion.txt", imp->transcripcion()));
        EXPECT_EQ(imp->diario(), golden("vmax_recibo_diario.txt", imp->diario()));
        EXPECT_EQ(imp->totales().value("ventas"), 35400);
        EXPECT_EQ(imp->numero(), 1);
    }
}

TEST_F(ImpresoraFiscalFamilias, RateCharactersStandForTheRatesThePrinterIsSetUpWith)
{
    auto imp = impresora();
    // The character picks a place in this list, '!' the first and '"' the second, while a blank
    // means rate 0. Here '"' therefore means 16 %, not the 18 % it has with the default settings.
    imp->ajustes.tasas = {1800, 1600, 800, 0, 0};
    auto b = BibliotecaDascomSimulada(imp);
    ASSERT_TRUE(b->OpenFpctrl("COM1"));
    EXPECT_TRUE(enviarDascom(*b, {"/0", itemDascom('!', 11800, 100), itemDascom('"', 11600, 100),
                                  itemDascom(' ', 10000, 100), "101", "199"}));
    EXPECT_EQ(imp->totales().value("ventas_tasa_1800"), 11800);
    EXPECT_EQ(imp->totales().value("ventas_tasa_1600"), 11600);
    EXPECT_EQ(imp->totales().value("ventas_tasa_0"), 10000);
    // "/0" books under ventas_cfinal, while the "/1" of reciboDascom books under ventas_cf. The
    // sum is 11800 + 11600 + 10000.
    EXPECT_EQ(imp->totales().value("ventas_cfinal"), 33400);
    // The setting is the printer's: it survives a restart.
    imp->guardarAjustes();
    ImpresoraSimulada otra(ruta() + "files/IMP1/");
    EXPECT_EQ(otra.ajustes.tasas, (QList<qint64>{1800, 1600, 800, 0, 0}));
    EXPECT_EQ(otra.ajustes.rnc, "130456789");
}

// The status records and the last Z's parts, field by field at their positions (from 1).
TEST_F(ImpresoraFiscalFamilias, StatusAndZRecordsHoldTheirFieldsAtTheirPositions)
{
    auto imp = impresora();
    auto b = BibliotecaDascomSimulada(imp);
    ASSERT_TRUE(b->OpenFpctrl("COM1"));
    reciboDascom(*b);  // a taxpayer's receipt: 3,050.00
    // A consumer's receipt of 118.00 at 18 %, paid with medium 3.
    ASSERT_TRUE(enviarDascom(
        *b, {"F00000000B0200000007", "/0", itemDascom('"', 11800, 100), "103", "199"}));
    // A consumer's credit note of 59.00.
    ASSERT_TRUE(enviarDascom(*b, {"/2", itemDascom('"', 5900, 100), "101", "199"}));

    struct Campo {
        const char* pedido;
        int pos;
        int len;
        const char* valor;
    };
    // The three receipts above give these values. Text fields are padded with blanks on the right:
    // in S5 the 9-digit id fills positions 3 to 11 of its 11, so reading 6 characters from 12
    // gives two blanks and "DS00".
    const Campo antes[] = {
        {"S1", 1, 2, "S1"},
        {"S1", 5, 17, "00000000000011800"},   // consumer sales
        {"S1", 22, 17, "00000000000305000"},  // taxpayers' sales
        {"S1", 39, 17, "00000000000005900"},  // consumer credit notes
        {"S1", 73, 8, "00000003"},            // last fiscal transaction
        {"S1", 81, 5, "00003"},
        {"S1", 103, 4, "0000"},
        {"S1", 107, 11, "130456789  "},
        {"S1", 118, 6, "DS0042"},
        {"S1", 124, 6, "140509"},
        {"S1", 130, 6, "070326"},
        {"S3", 4, 4, "1600"},
        {"S3", 9, 4, "1800"},
        {"S3", 148, 8, "00000000"},
        {"S4", 3, 13, "0000000305000"},    // medium 1
        {"S4", 29, 13, "0000000011800"},   // medium 3
        {"S4", 133, 13, "0000000005900"},  // paid back on credit notes
        {"S5", 3, 11, "130456789  "},
        {"S5", 14, 6, "DS0042"},
        {"S5", 12, 6, "  DS00"},  // where the drivers read the printer's id
        {"S5", 32, 6, "000003"},
    };
    // Uploads the record anew for each field, so a check sees the printer as it is now. Names
    // starting with S go to the status call and the others to the report call; pos counts from 1,
    // hence the minus one.
    auto campo = [&b](const char* pedido, int pos, int len) {
        QByteArray buffer;
        const QString p = pedido;
        (p.startsWith("S") ? b->UploadStatusDin : b->UploadReportDin)(b->status, b->error,
                                                                      p.toLatin1(), buffer);
        return QString::fromLatin1(buffer.mid(pos - 1, len));
    };
    for (const Campo& c : antes)
        EXPECT_EQ(campo(c.pedido, c.pos, c.len), c.valor) << c.pedido << " at " << c.pos;

    // A receipt in hand shows in S2.
    ASSERT_TRUE(enviarDascom(*b, {"/0", itemDascom('"', 11800, 200)}));
    EXPECT_EQ(campo("S2", 4, 13), "0000000023600");
    EXPECT_EQ(campo("S2", 18, 13), "0000000003600");  // its tax at 18 %
    EXPECT_EQ(campo("S2", 45, 6), "000001");
    EXPECT_EQ(campo("S2", 69, 1), "1");
    // The uploads made by campo also write b->status, so this is the value left by the last S2
    // request: 1 while a receipt is open.
    EXPECT_EQ(b->status, 1);
    // The open receipt is paid and closed before the Z, so it counts in the day as the fourth
    // document.
    ASSERT_TRUE(enviarDascom(*b, {"101", "199", "I0Z1"}));
    EXPECT_EQ(campo("S1", 103, 4), "0001");
    EXPECT_EQ(campo("S1", 5, 17), "00000000000000000");  // the day starts afresh
    // Consumer invoices are 11800 + 23600 = 35400. Tax is taken out of the price: 35400 x 18 / 118
    // = 5400, and 305000 x 18 / 118 = 46525.42, cut to 46525. Medium 1 holds 305000 + 23600 =
    // 328600; the 5900 paid back is kept apart and not subtracted.
    const Campo z[] = {
        {"U0Z01", 1, 4, "0001"},
        {"U0Z01", 5, 6, "070326"},
        {"U0Z01", 11, 4, "1405"},
        {"U0Z01", 15, 8, "00000004"},
        {"U0Z01", 23, 6, "070326"},
        {"U0Z01", 46, 5, "00004"},
        {"U0Z02", 1, 13, "0000000035400"},   // consumer invoices
        {"U0Z02", 27, 13, "0000000005400"},  // their tax at rate 2 (18 %)
        {"U0Z02", 79, 20, "00000000000000035400"},
        {"U0Z02", 99, 13, "0000000305000"},  // taxpayers' invoices
        {"U0Z02", 125, 13, "0000000046525"},
        {"U0Z03", 1, 13, "0000000005900"},
        {"U0Z03", 27, 13, "0000000000900"},
        {"U0Z04", 105, 13, "0000000328600"},  // medium 1
        {"U0Z04", 131, 13, "0000000011800"},  // medium 3
        {"U0Z04", 225, 13, "0000000005900"},
    };
    for (const Campo& c : z)
        EXPECT_EQ(campo(c.pedido, c.pos, c.len), c.valor) << c.pedido << " at " << c.pos;
}

TEST_F(ImpresoraFiscalFamilias, DascomFaultsAndRefusalsThroughTheLibrary)
{
    auto imp = impresora();
    {
        imp->fallas.puertoNoAbre = true;
        auto b = BibliotecaDascomSimulada(imp);
        EXPECT_FALSE(b->OpenFpctrl("COM1"));
        EXPECT_FALSE(b->SendCmd(b->status, b->error, "/0"));
        // Error 2 means the port is not open, as against 1 for a refused command and 3 for the
        // SendCmd fault below.
        EXPECT_EQ(b->error, 2);
        imp->fallas.puertoNoAbre = false;
    }
    auto b = BibliotecaDascomSimulada(imp);
    ASSERT_TRUE(b->OpenFpctrl("COM1"));
    // Commands that do not fit: refused with error 1, nothing printed.
    const QList<QByteArray> rechazados{"199", "101", itemDascom('"', 11800, 100),
                                       "/5",  "Z",   "\"00000118A000000100X"};
    for (const QByteArray& c : rechazados) {
        EXPECT_FALSE(b->SendCmd(b->status, b->error, c)) << c.constData();
        EXPECT_EQ(b->error, 1) << c.constData();
    }
    EXPECT_TRUE(imp->diario().isEmpty());

    // From the third command on, SendCmd answers false and the printer does nothing.
    imp->fallas.sendCmdFalsoDesde = 3;
    // The six refused commands above do not count towards the third: this one and the next
    // succeed, and "101" is the first to fail.
    EXPECT_TRUE(b->SendCmd(b->status, b->error, "/0"));
    EXPECT_TRUE(b->SendCmd(b->status, b->error, itemDascom('"', 11800, 100)));
    EXPECT_FALSE(b->SendCmd(b->status, b->error, "101"));
    EXPECT_EQ(b->error, 3);
    EXPECT_EQ(b->status, 1);  // the receipt stays open
    EXPECT_FALSE(b->SendCmd(b->status, b->error, "199"));
    // The close never took effect, so no number was used. The receipt is still open and is
    // finished further down, once the fault is off.
    EXPECT_EQ(imp->numero(), 0);
    imp->fallas.sendCmdFalsoDesde = 0;

    // Blank and unchanged numbers as S1 shows them.
    QByteArray s1;
    ASSERT_TRUE(enviarDascom(*b, {"101", "199"}));
    imp->fallas.numeroEnBlanco = true;
    b->UploadStatusDin(b->status, b->error, "S1", s1);
    // Index 72 is position 73, the last fiscal number in S1. The field keeps its width of eight
    // when blank, so the fields after it do not move.
    EXPECT_EQ(s1.mid(72, 8), "        ");
    imp->fallas.numeroEnBlanco = false;
    imp->fallas.numeroSinCambio = true;
    // A receipt without items can be paid and closed. It would be number 2, but S1 goes on showing
    // 1.
    ASSERT_TRUE(enviarDascom(*b, {"/0", "101", "199"}));
    b->UploadStatusDin(b->status, b->error, "S1", s1);
    EXPECT_EQ(s1.mid(72, 8), "00000001");
    imp->fallas.numeroSinCambio = false;

    // Entry points the library lacks are empty; the others work.
    imp->fallas.entradasAusentes = {"SendCmd", "UploadStatusDin"};
    // The list of missing entries is set before this library is built. Its entry points are
    // callable members, so a missing one tests as false and must be checked before it is called.
    auto corta = BibliotecaDascomSimulada(imp);
    EXPECT_FALSE(corta->SendCmd);
    EXPECT_FALSE(corta->UploadStatusDin);
    ASSERT_TRUE(corta->OpenFpctrl);
    EXPECT_TRUE(corta->UploadReportDin);
    EXPECT_TRUE(corta->CloseFpctrl);
}

TEST_F(ImpresoraFiscalFamilias, VmaxFaultsAndAnswers)
{
    auto imp = impresora();
    VmaxSimulada v(imp);
    qint16 puerto = 1, copias = 0, tipo = 0, logo = 0;
    QString suc = "L01";
    // Nothing before the port is open.
    EXPECT_EQ(v.AbrirCFC(copias, tipo, logo, suc, "C", "N", "X", "", ""), 2);
    imp->fallas.puertoNoAbre = true;
    // The codes tell the cases apart: 0 is success, 1 a port that does not open, 2 a call before
    // the port is open, and 3 no receipt to act on.
    EXPECT_EQ(v.AbrirPuerto(puerto), 1);
    imp->fallas.puertoNoAbre = false;
    ASSERT_EQ(v.AbrirPuerto(puerto), 0);
    // Nothing open to cancel or to close.
    EXPECT_EQ(v.CancelarCF(), 3);
    EXPECT_EQ(v.CerrarCF(), 3);
    // A chosen method answers a chosen code and does nothing.
    imp->fallas.vmaxMetodo = "AbrirCFC";
    imp->fallas.vmaxCodigo = 7;
    // The port is open and the arguments are those accepted further down, so the 7 comes from the
    // fault alone.
    EXPECT_EQ(v.AbrirCFC(copias, tipo, logo, suc, "C", "N", "X", "", ""), 7);
    EXPECT_EQ(imp->documento(), ImpresoraSimulada::Documento::Ninguno);
    imp->fallas.vmaxMetodo.clear();
    // The number in hand: the next one while a receipt is open, blank under the fault.
    ASSERT_EQ(v.AbrirCFC(copias, tipo, logo, suc, "C", "N", "X", "", ""), 0);
    ASSERT_EQ(v.InformacionComprobanteFiscal(), 0);
    // The printer's own count is still 0 here; the answer is that count plus one, padded to eight
    // digits.
    EXPECT_EQ(v.infComprobante_nif, "00000001");
    imp->fallas.numeroEnBlanco = true;
    v.InformacionComprobanteFiscal();
    EXPECT_EQ(v.infComprobante_nif, "");
    imp->fallas.numeroEnBlanco = false;
    // A cancel closes the receipt with its number.
    EXPECT_EQ(v.CancelarCF(), 0);
    // A cancelled receipt uses up its number, so the count goes from 0 to 1 and the next receipt
    // would be 2.
    EXPECT_EQ(imp->numero(), 1);
    EXPECT_EQ(imp->totales().value("cancelados"), 1);
    // Z and X.
    qint16 z = 1;
    // The cancel above left no receipt open for the reports. X comes first, and the count of 1 at
    // the end shows that only the Z raises it.
    EXPECT_EQ(v.ReporteX(), 0);
    EXPECT_EQ(v.ReporteZ(z), 0);
    EXPECT_EQ(imp->contadorZ(), 1);
}

}  // namespace
