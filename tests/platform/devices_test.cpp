/*
 * Checks what leaves the program for a printer, byte by byte. A port name is resolved to a device,
 * queue, network address or file; text then goes out through sendToPort, a PortWriter or a
 * CommandStream, and is read back from a temporary file, a local TCP socket, a script in place of
 * lp, or a pseudo-terminal. Aliases, serial settings, the network timeout and the queue program
 * are set through free functions and outlive the call that sets them, so a test that changes one
 * puts it back at its end.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "platform/devices/commandstream.h"
#include "platform/devices/port.h"
#include "support/archivo.h"
#include "support/pseudoterminal.h"

namespace {

using devices::PortTarget;

// Label commands as the label screen writes them: SI, DC2 and ESC pass, text in Windows-1252.
const QStringList kLineas = {"N", "A010,010,0,3,1,1,N,\"CAFÉ SANTO DOMINGO ½ lb\"",
                             "\x0f"
                             "ALM (01) ETIQUETA COMPLETIVA\x12",
                             "\x1bW1\x0fPIEZA\x1bW0", "P3"};
// kLineas as it must arrive: É is the single byte C9, ½ is BD, and each line ends in CR LF, the
// last included. The literal breaks after \x0f because the A of ALM is a hex digit and would be
// read as part of the escape.
const QByteArray kBytes =
    "N\r\nA010,010,0,3,1,1,N,\"CAF\xc9"
    " SANTO DOMINGO \xbd"
    " lb\"\r\n"
    "\x0f"
    "ALM (01) ETIQUETA COMPLETIVA\x12\r\n\x1bW1\x0fPIEZA\x1bW0\r\nP3\r\n";

TEST(Ports, NamesFromTheSettingsFilesMapToWhereTheyGo)
{
    // The c:\belmoro case below resolves under this directory, so it has to be set before the
    // loop.
    qputenv("BELMORO_HOME", "/tmp/belmoro-prueba");
    struct Caso {
        const char* nombre;
        PortTarget::Kind tipo;
        const char* destino;  // path, queue or host:port
    };
    // Printer numbers count from one and device numbers from zero, so LPT1 is lp0 and USB001 is
    // usb/lp0. Case and a trailing colon do not matter. The server part of a share is dropped, and
    // an address without a port gets 9100.
    const Caso casos[] = {
        {"LPT1", PortTarget::Kind::Device, "/dev/lp0"},
        {"lpt2:", PortTarget::Kind::Device, "/dev/lp1"},
        {"PRN", PortTarget::Kind::Device, "/dev/lp0"},
        {"COM1", PortTarget::Kind::Device, "/dev/ttyS0"},
        {"USB001", PortTarget::Kind::Device, "/dev/usb/lp0"},
        {"\\\\CAJA1\\ZEBRA", PortTarget::Kind::Queue, "ZEBRA"},
        {"//caja1/etiquetas", PortTarget::Kind::Queue, "etiquetas"},
        {"CUPS:Epson_TM", PortTarget::Kind::Queue, "Epson_TM"},
        {"192.168.1.50:9100", PortTarget::Kind::Network, "192.168.1.50:9100"},
        {"IP:impresora.local:6101", PortTarget::Kind::Network, "impresora.local:6101"},
        {"IP_10.0.0.7", PortTarget::Kind::Network, "10.0.0.7:9100"},
        {"c:\\belmoro\\etiquetas.txt", PortTarget::Kind::File, "/tmp/belmoro-prueba/etiquetas.txt"},
        {"salida\\ticket.txt", PortTarget::Kind::File, "salida/ticket.txt"},
    };
    for (const Caso& c : casos) {
        const PortTarget t = devices::resolvePort(c.nombre);
        EXPECT_EQ(t.kind, c.tipo) << c.nombre;
        // Follows the kind that was resolved, not the expected one, because a failed EXPECT_EQ
        // lets the loop go on.
        const QString destino = t.kind == PortTarget::Kind::Queue ? t.queue
                                : t.kind == PortTarget::Kind::Network
                                    ? t.host + ':' + QString::number(t.port)
                                    : t.path;
        EXPECT_EQ(destino, QString(c.destino)) << c.nombre;
    }
    // Blanks alone, a queue that starts with a hyphen and a queue with spaces are refused while
    // the name is resolved.
    EXPECT_THROW(devices::resolvePort("  "), devices::Error);
    EXPECT_THROW(devices::resolvePort("\\\\srv\\-x"), devices::Error);
    EXPECT_THROW(devices::resolvePort("\\\\srv\\cola con espacios"), devices::Error);

    // An alias wins over the built-in meaning and is found whatever the case; clearing the aliases
    // brings the device back.
    devices::setPortAlias("LPT1", "127.0.0.1:9101");
    EXPECT_EQ(devices::resolvePort("lpt1").kind, PortTarget::Kind::Network);
    devices::clearPortAliases();
    EXPECT_EQ(devices::resolvePort("LPT1").kind, PortTarget::Kind::Device);
    qunsetenv("BELMORO_HOME");
}

TEST(Ports, FileGetsTheExactBytesAndIsReplaced)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath("etiquetas.txt");
    devices::sendToPort(ruta, {"viejo", "contenido largo que debe desaparecer"});
    devices::sendToPort(ruta, kLineas);
    EXPECT_EQ(prueba::leerArchivo(ruta), kBytes);

    // These 18 bytes are fewer than the file already holds, so a tail of the old text would show
    // if opening did not empty it. Neither write nor writeRaw adds a line end; write still
    // converts í to the byte ED.
    devices::PortWriter w(ruta);
    w.write("sin fin de línea");
    w.writeRaw(QByteArray("\x1b@", 2));
    w.close();
    EXPECT_EQ(prueba::leerArchivo(ruta), QByteArray("sin fin de l\xed"
                                                    "nea\x1b@"));
    // A closed writer refuses more text instead of opening the file again.
    EXPECT_THROW(w.writeLine("después"), devices::Error);
}

TEST(Ports, MissingDeviceIsAnErrorAndNoFileAppearsInItsPlace)
{
    QTemporaryDir dir;
    EXPECT_THROW({ devices::PortWriter p("LPT99"); }, devices::Error);
    // LPT99 means /dev/lp98, one below its number. Opening must not create a plain file under that
    // name, which would swallow the labels silently.
    EXPECT_FALSE(QFile::exists("/dev/lp98"));
    EXPECT_THROW(devices::sendToPort(dir.filePath("no/existe/x.txt"), {"a"}), devices::Error);
}

TEST(Ports, NetworkPrinterReceivesTheBytes)
{
    QTcpServer server;
    // No port is given, so the system picks a free one and the name is built from serverPort().
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QString nombre = "127.0.0.1:" + QString::number(server.serverPort());

    // The writer blocks until the bytes leave; the kernel takes them, the printer reads after.
    QByteArray recibido;
    // The constructor connects. It can finish before the server accepts, in this same thread,
    // because the kernel completes the handshake for a listening socket.
    devices::PortWriter w(nombre);
    ASSERT_TRUE(server.waitForNewConnection(5000));
    QTcpSocket* lado = server.nextPendingConnection();
    ASSERT_TRUE(lado);
    for (const QString& l : kLineas) w.writeLine(l);
    w.close();
    // Bytes can still be buffered after the other side has closed, so both conditions count. The
    // wait gives up after two seconds without data or when the connection ends.
    while (lado->state() == QAbstractSocket::ConnectedState || lado->bytesAvailable() > 0) {
        if (lado->bytesAvailable() == 0 && !lado->waitForReadyRead(2000)) break;
        recibido += lado->readAll();
    }
    EXPECT_EQ(recibido, kBytes);

    // With the listener gone the same name has nobody behind it, and the constructor itself must
    // throw. The short timeout bounds the wait.
    server.close();
    devices::setNetworkTimeout(1);
    EXPECT_THROW({ devices::PortWriter p(nombre); }, devices::Error);
    devices::setNetworkTimeout(5);
}

TEST(Ports, RawQueueGoesThroughLpWithArgumentsAndNoShell)
{
    QTemporaryDir dir;
    // A stand-in for lp that keeps its arguments and what it read.
    const QString lp = dir.filePath("lp");
    QFile script(lp);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Arguments are kept one per line, so an argument split or joined on the way would show. Input
    // is read before the queue name, the second argument, is compared with falla, so the failing
    // case also takes all its data first.
    script.write(
        "#!/bin/sh\n"
        "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args\"\n"
        "cat > \"$(dirname \"$0\")/datos\"\n"
        "[ \"$2\" = falla ] && { echo 'lp: cola desconocida' >&2; exit 1; }\n"
        "exit 0\n");
    script.close();
    // Without the execute permission the script could not be started as a program.
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    devices::setQueueProgram(lp);

    devices::sendToPort("\\\\CAJA1\\ZEBRA", kLineas);
    // Only the queue name reaches lp; CAJA1 is not passed on.
    EXPECT_EQ(prueba::leerArchivo(dir.filePath("args")), QByteArray("-d\nZEBRA\n-o\nraw\n"));
    EXPECT_EQ(prueba::leerArchivo(dir.filePath("datos")), kBytes);

    EXPECT_THROW(devices::sendToPort("CUPS:a;touch${IFS}hecho", {"x"}), devices::Error);
    EXPECT_FALSE(QFile::exists(dir.filePath("hecho")));
    try {
        // The script writes its complaint to stderr and exits with 1; the exception has to carry
        // that complaint so the user learns the cause.
        devices::sendToPort("//srv/falla", {"x"});
        FAIL() << "sin error";
    } catch (const devices::Error& e) {
        EXPECT_TRUE(e.text().contains("cola desconocida")) << e.text().toStdString();
    }
    // The script is deleted together with dir, so the setting must not outlive this test.
    devices::setQueueProgram({});
}

TEST(CommandStreams, FixedWidthLinesAndColumnsFillTheirWidth)
{
    using devices::Align;
    devices::CommandStream s(12);
    // At width 12, ABC leaves 9 spaces, halved to 4 on each side: 4 + 3 + 4 = 11. Text that is too
    // long is cut at 12 characters, not wrapped.
    s.left("TOTAL").center("ABC").right("1,250.00").left("UNA LINEA DEMASIADO LARGA");
    s.row({{"Cafe", 6}, {"3.50", 6, Align::Right}});
    // Two letters in 5 leave 3 spaces: one goes before and two after, so x starts in the sixth
    // position.
    s.row({{"ab", 5, Align::Center}, {"x", 1}});  // odd centring still fills its column
    EXPECT_EQ(s.text(), QString("TOTAL       \n"
                                "    ABC    \n"  // the fill routine centres one short
                                "    1,250.00\n"
                                "UNA LINEA DE\n"
                                "Cafe    3.50\n"
                                " ab  x\n"));
}

TEST(CommandStreams, RowsAppearOnlyWhenTheirConditionHolds)
{
    devices::CommandStream s;
    // A false condition leaves no empty line behind either.
    s.line("N").lineIf(false, "A025,035,0,1,1,1,N,\"\"").lineIf(true, "P1");
    EXPECT_EQ(s.text(), QString("N\nP1\n"));
}

TEST(CommandStreams, QuotedDataCannotEndOrChangeTheCommand)
{
    struct Caso {
        const char* dato;
        const char* esperado;
    };
    // Quotes and backslashes get a backslash in front. CR and LF become one space each, hence the
    // two spaces before P999, which would otherwise start a line of its own and be read as a
    // command.
    const Caso casos[] = {
        {"TUBO 1/2\" PVC", "A0,\"TUBO 1/2\\\" PVC\""},
        {"C:\\RUTA", "A0,\"C:\\\\RUTA\""},
        {"DOS\r\nP999", "A0,\"DOS  P999\""},
        {"", "A0,\"\""},
    };
    for (const Caso& c : casos) {
        devices::CommandStream s;
        s.quoted("A0,", c.dato);
        EXPECT_EQ(s.text(), QString(c.esperado) + "\n") << c.dato;
    }
}

TEST(CommandStreams, ControlBytesAndCopiesReachTheFilePort)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath("ticket.txt");
    devices::CommandStream bloque;
    // raw adds no line end, so the control byte sits directly before Ñ. feed(2) becomes ESC d 2
    // and cut becomes GS V 1.
    bloque.raw("\x0f").line("ÑAME").feed(2).cut();
    devices::CommandStream s;
    // The two counts multiply: the block is doubled inside the stream and the stream is sent
    // twice, giving four blocks and two drawer pulses.
    s.append(bloque, 2).openDrawer();
    s.send(ruta, 2);
    const QByteArray uno = QByteArray("\x0f\xd1"
                                      "AME\r\n\x1b"
                                      "d\x02\x1dV\x01");
    // The length is given because the zero byte would otherwise end the string after two bytes.
    const QByteArray cajon("\x1bp\x00\x19\xfa", 5);
    EXPECT_EQ(prueba::leerArchivo(ruta), QByteArray(uno + uno + cajon).repeated(2));
}

TEST(CommandStreams, APortThatCannotBeOpenedIsAnError)
{
    QTemporaryDir dir;
    devices::CommandStream s;
    s.line("P1");
    // Building the stream touches no port; the failure appears at send, for a file and for a
    // device alike.
    EXPECT_THROW(s.send(dir.filePath("no/existe/etiquetas.txt")), devices::Error);
    EXPECT_THROW(s.send("LPT99"), devices::Error);
}

}  // namespace

namespace {

TEST(Ports, SerialSettingsAreReadFromTheirText)
{
    using devices::SerialSettings;
    using Flow = SerialSettings::Flow;
    struct Caso {
        const char* texto;
        bool valido;
        SerialSettings esperado;
    };
    // The order is speed, data bits, parity, stop bits, flow. An empty or absent field keeps its
    // default, 9600,8,N,1 without flow control; spaces and case are ignored. One bad field or a
    // sixth one refuses the whole text.
    const Caso casos[] = {
        {"", true, {}},
        {"9600", true, {}},
        {"19200,7,E,2,xonxoff", true, {19200, 7, 'E', 2, Flow::XonXoff}},
        {" 4800 , 8 , o , 1 , RTSCTS ", true, {4800, 8, 'O', 1, Flow::RtsCts}},
        {"115200,,,,ninguno", true, {115200, 8, 'N', 1, Flow::None}},
        {"rapido", false, {}},
        {"9600,9", false, {}},
        {"9600,8,X", false, {}},
        {"9600,8,N,3", false, {}},
        {"9600,8,N,1,cts", false, {}},
        {"9600,8,N,1,ninguno,1", false, {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.texto);
        if (k.valido) {
            EXPECT_EQ(devices::parseSerialSettings(k.texto), k.esperado);
        } else {
            EXPECT_THROW(devices::parseSerialSettings(k.texto), devices::Error);
        }
    }

    // From the settings file, where the commas must not split the value.
    QTemporaryDir dir;
    const QString ini = dir.filePath("puertos.ini");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[puertos]\nCOM2=/dev/ttyUSB0\n[serie]\nCOM2=19200,7,E,2,xonxoff\nCOM3=9600,9\n");
    f.close();
    devices::loadPortAliases(ini);
    EXPECT_EQ(devices::serialSettings("com2:"), (SerialSettings{19200, 7, 'E', 2, Flow::XonXoff}));
    EXPECT_EQ(devices::serialSettings("COM3"), SerialSettings{});  // unreadable: left out
    // The COM name is kept although the alias leads to /dev/ttyUSB0, since the settings are filed
    // under that name.
    EXPECT_EQ(devices::resolvePort("COM2").serialName, "COM2");
    EXPECT_EQ(devices::resolvePort("LPT1").serialName, "");
    // Clears the serial settings along with the aliases, as the next line shows.
    devices::clearPortAliases();
    EXPECT_EQ(devices::serialSettings("COM2"), SerialSettings{});
}

// A serial printer behind a COMn alias: the line is put in raw mode with its settings, so the
// CR LF line ends arrive as they were written (a line left as it was would add a CR to each).
TEST(Ports, ASerialLineGetsItsSettingsAndTheExactBytes)
{
    prueba::Pseudoterminal pty;
    ASSERT_TRUE(pty.valido());
    devices::setPortAlias("COM7", pty.ruta());
    // Must come before the send, which is what applies the settings to the line.
    devices::setSerialSettings("COM7", {19200, 7, 'E', 2, devices::SerialSettings::Flow::XonXoff});
    devices::sendToPort("COM7", kLineas);
    EXPECT_EQ(pty.leer(), kBytes);
    // A pseudo-terminal keeps the speed, stop bits and flow control it is given (it always
    // reads 8 bits without parity, so those two are not seen here).
    const termios t = pty.ajustes();
    EXPECT_EQ(cfgetospeed(&t), speed_t(B19200));
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_TRUE(t.c_iflag & IXON);
    EXPECT_FALSE(t.c_oflag & OPOST);

    // Without settings of its own a line runs at 9600 8N1.
    devices::setPortAlias("COM8", pty.ruta());
    devices::sendToPort("COM8", {"X"});
    EXPECT_EQ(pty.leer(), QByteArray("X\r\n"));
    const termios d = pty.ajustes();
    EXPECT_EQ(cfgetospeed(&d), speed_t(B9600));
    EXPECT_FALSE(d.c_cflag & CSTOPB);
    EXPECT_FALSE(d.c_iflag & IXON);
    devices::clearPortAliases();
}

}  // namespace
