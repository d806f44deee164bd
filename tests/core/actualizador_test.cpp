/*
 * Runs the updater from signature check to program replacement against real files, a real shell
 * and a local web server, with no outside network. Helpers create fresh signing keys, sign bytes
 * and build small zip archives in memory, so each test holds both a genuine archive and the means
 * to spoil it. The first tests call the signature, naming, script and download functions one by
 * one. The last fixture joins them through DescargarQuimbo: the settings point at the local
 * server, the message box answers are queued beforehand, and the script launcher is replaced by
 * one that only records the path.
 */
#include <gtest/gtest.h>
#include <sodium.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

#include "core/menu/actualizador.h"
#include "core/screens/actualizador_ui.h"
#include "core/context/configuracion.h"
#include "core/context/globals.h"
#include "platform/system/system.h"
#include "support/archivo.h"
#include "support/fixture.h"

namespace {

using actualizador::ArchivoFirma;
using actualizador::DescargarQuimbo;
using actualizador::DireccionDescarga;
using actualizador::EscribirGuion;
using actualizador::EstaArchivoEnUso;
using actualizador::kClavePublica;
using actualizador::kClaveServidor;
using actualizador::kClaveTiempoLimite;
using actualizador::MensajeFirma;
using actualizador::NombresVersion;
using actualizador::OpcionesDescarga;
using actualizador::ResultadoDescarga;
using actualizador::VerificarArchivo;
using actualizador::VerificarFirma;
using actualizador::VersionActual;

// Raw key bytes as libsodium writes them; tests turn the public half into base64 or hex text only
// when they hand it to the updater.
struct Claves {
    QByteArray publica;
    QByteArray secreta;
};

Claves nuevasClaves() {
    // sodium_init returns 0 the first time and 1 when the library is already initialised, so both
    // count as success and this can be called repeatedly. EXPECT is used because ASSERT cannot
    // return from a function that yields a value.
    EXPECT_GE(sodium_init(), 0);
    // Both buffers get their full size first, because crypto_sign_keypair writes a fixed number of
    // bytes through bare pointers and checks no length.
    Claves k{QByteArray(crypto_sign_PUBLICKEYBYTES, '\0'),
             QByteArray(crypto_sign_SECRETKEYBYTES, '\0')};
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(k.publica.data()),
                        reinterpret_cast<unsigned char*>(k.secreta.data()));
    return k;
}

// Makes a detached signature: the result holds just the signature bytes, not the data. The null
// argument declines the length output, which is not needed because the buffer already has the
// fixed size.
QByteArray firmar(const QByteArray& datos, const Claves& k) {
    QByteArray firma(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(firma.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(datos.constData()),
                         static_cast<unsigned long long>(datos.size()),
                         reinterpret_cast<const unsigned char*>(k.secreta.constData()));
    return firma;
}

QString base64(const QByteArray& b) {
    return QString::fromLatin1(b.toBase64());
}

// A zip with stored (uncompressed) entries, enough for unzip.
quint32 crc32(const QByteArray& datos) {
    // Bit-by-bit CRC with no lookup table, slow but ample for test archives. Starting from all
    // ones and inverting at the end gives 0 for empty data.
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : datos) {
        // The cast matters where char is signed: a byte such as 0x80 would otherwise be
        // sign-extended and disturb the upper 24 bits.
        crc ^= static_cast<quint8>(ch);
        // The subtraction gives an all-ones mask when the low bit is 1 and zero when it is 0, so
        // the polynomial is applied only after shifting out a 1.
        for (int i = 0; i < 8; ++i) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Builds two streams in one pass: entries with their data go to zip, while the matching directory
// records gather in central and are appended after the last entry. One entry named quimbo134
// holding "nuevo" takes 30 + 9 + 5 = 44 bytes, so its directory starts at offset 44.
QByteArray zipDe(const QList<QPair<QString, QByteArray>>& archivos) {
    QByteArray zip, central;
    // Numbers are written low byte first whatever the host's byte order. With u32 building on u16,
    // 0x04034b50 comes out as the bytes 50 4B 03 04.
    auto u16 = [](QByteArray& b, quint32 v) {
        b.append(char(v & 0xFF));
        b.append(char((v >> 8) & 0xFF));
    };
    auto u32 = [&](QByteArray& b, quint32 v) {
        u16(b, v & 0xFFFF);
        u16(b, v >> 16);
    };
    for (const auto& [nombre, datos] : archivos) {
        const QByteArray n = nombre.toUtf8();
        // Must be read before anything of this entry is appended, since the directory record has
        // to point at the start of the entry's header.
        const quint32 offset = static_cast<quint32>(zip.size());
        const quint32 crc = crc32(datos);
        const quint32 tam = static_cast<quint32>(datos.size());
        u32(zip, 0x04034b50);
        u16(zip, 10);
        u16(zip, 0);
        u16(zip, 0);
        u16(zip, 0);
        u16(zip, 0x5821);
        u32(zip, crc);
        // The same size is written twice, as stored and as original length, because the data is
        // not compressed.
        u32(zip, tam);
        u32(zip, tam);
        u16(zip, static_cast<quint32>(n.size()));
        u16(zip, 0);
        zip.append(n).append(datos);
        u32(central, 0x02014b50);
        u16(central, 0x031E);
        u16(central, 10);
        u16(central, 0);
        u16(central, 0);
        u16(central, 0);
        u16(central, 0x5821);
        u32(central, crc);
        u32(central, tam);
        u32(central, tam);
        u16(central, static_cast<quint32>(n.size()));
        u16(central, 0);
        u16(central, 0);
        u16(central, 0);
        u16(central, 0);
        // The octal value is a Unix mode for a regular file with rwxr-xr-x permissions, shifted
        // into the upper half where unzip looks for it.
        u32(central, 0100755u << 16);
        u32(central, offset);
        central.append(n);
    }
    // Taken before the directory is appended, so it marks where the directory begins; the closing
    // record repeats it for readers that start from the end of the file.
    const quint32 inicio = static_cast<quint32>(zip.size());
    zip.append(central);
    u32(zip, 0x06054b50);
    u16(zip, 0);
    u16(zip, 0);
    u16(zip, static_cast<quint32>(archivos.size()));
    u16(zip, static_cast<quint32>(archivos.size()));
    u32(zip, static_cast<quint32>(central.size()));
    u32(zip, inicio);
    u16(zip, 0);
    return zip;
}

// Creates missing parent folders, so callers may use nested paths, and replaces earlier content. A
// folder that could not be created shows up as a failed open, hence false.
bool escribirArchivo(const QString& ruta, const QByteArray& datos) {
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly) && f.write(datos) == datos.size();
}

// ---------------------------------------------------------------- signature

TEST(Actualizador, SignatureAcceptsTheGoodArchiveAndRefusesEverythingElse) {
    const Claves k = nuevasClaves();
    const Claves otra = nuevasClaves();
    const QByteArray zip = "PK\x03\x04 contenido de la version nueva";
    const QByteArray firma = firmar(zip, k);
    QByteArray alterado = zip;
    // Index 10 is the first "n" of "contenido", so the content changes while the length stays the
    // same.
    alterado[10] = 'X';

    struct Caso {
        const char* que;
        QByteArray datos;
        QByteArray firma;
        QString clave;
        actualizador::Firma esperado;
    };
    // Signatures are accepted raw or as base64 with a trailing newline, and keys as base64 or hex.
    // Only an empty signature counts as SinFirma; unreadable text is Invalida. A key cut to 16
    // bytes is treated like a missing one, because a full key has 32.
    const Caso casos[] = {
        {"firma binaria, clave base64", zip, firma, base64(k.publica), actualizador::Firma::Valida},
        {"firma base64, clave hex", zip, firma.toBase64() + "\n",
         QString::fromLatin1(k.publica.toHex()), actualizador::Firma::Valida},
        {"archivo alterado", alterado, firma, base64(k.publica), actualizador::Firma::Invalida},
        {"archivo truncado", zip.left(zip.size() - 1), firma, base64(k.publica),
         actualizador::Firma::Invalida},
        {"firma de otro publicador", zip, firmar(zip, otra), base64(k.publica),
         actualizador::Firma::Invalida},
        {"firma vacia", zip, QByteArray(), base64(k.publica), actualizador::Firma::SinFirma},
        {"firma basura", zip, "no es una firma", base64(k.publica), actualizador::Firma::Invalida},
        {"sin clave", zip, firma, QString(), actualizador::Firma::SinClave},
        {"clave corta", zip, firma, base64(k.publica.left(16)), actualizador::Firma::SinClave},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(VerificarFirma(c.datos, c.firma, c.clave), c.esperado) << c.que;

    // Every refusal must carry a message with the STOP prefix, while the valid result has an empty
    // one, so the text also tells failure from success.
    for (actualizador::Firma f : {actualizador::Firma::SinClave, actualizador::Firma::SinFirma,
                                  actualizador::Firma::Invalida})
        EXPECT_TRUE(MensajeFirma(f).startsWith("STOP!!! "));
    EXPECT_TRUE(MensajeFirma(actualizador::Firma::Valida).isEmpty());
}

class ActualizadorArchivos : public prueba::Carpeta {};

TEST_F(ActualizadorArchivos, FileCheckNeedsTheSignatureFileBesideTheArchive) {
    const Claves k = nuevasClaves();
    const QByteArray zip = zipDe({{"quimbo134", "nuevo"}});
    const QString archivo = ruta() + "quimbov134.zip";
    ASSERT_TRUE(escribirArchivo(archivo, zip));
    // Checked before the signature is written, so the archive exists but its companion does not;
    // the same call succeeds once the signature is in place.
    EXPECT_EQ(VerificarArchivo(archivo, ArchivoFirma(archivo), base64(k.publica)),
              actualizador::Firma::SinFirma);
    ASSERT_TRUE(escribirArchivo(ArchivoFirma(archivo), firmar(zip, k)));
    EXPECT_EQ(VerificarArchivo(archivo, ArchivoFirma(archivo), base64(k.publica)),
              actualizador::Firma::Valida);
    EXPECT_FALSE(EstaArchivoEnUso(archivo));
    // A file that does not exist is reported as in use, so a false result also implies the file is
    // there.
    EXPECT_TRUE(EstaArchivoEnUso(ruta() + "no-existe.zip"));
}

TEST(Actualizador, NamesAndAddressOfTheVersion) {
    struct Caso {
        const char* version;
        const char* zip;
        const char* programa;
    };
    // An unlisted version such as 13.3, or an empty one, gives empty names instead of names put
    // together from its digits.
    for (const Caso& c :
         {Caso{"13.0", "quimbov130.zip", "quimbo130"}, Caso{"13.2", "quimbov132.zip", "quimbo132"},
          Caso{"13.4", "quimbov134.zip", "quimbo134"}, Caso{"13.3", "", ""}, Caso{"", "", ""}}) {
        const actualizador::Nombres n = NombresVersion(c.version);
        EXPECT_EQ(n.zip, c.zip) << c.version;
        EXPECT_EQ(n.programa, c.programa) << c.version;
    }
    // gs_version is global and shared with other tests, so it is saved and put back. The checks in
    // between are EXPECT, which do not leave the test early and skip the restore.
    const QString antes = gs_version;
    gs_version = "V13.2";
    EXPECT_EQ(VersionActual(), "13.2");
    gs_version.clear();
    EXPECT_EQ(VersionActual(), actualizador::kVersion);
    gs_version = antes;
    // The server address ends in a slash here, and the joined address must not contain a double
    // one.
    EXPECT_EQ(DireccionDescarga("https://descargas.ejemplo.test/", "quimbov134.zip"),
              "https://descargas.ejemplo.test/helpdesk/descargas/quimbov134.zip");
}

// ---------------------------------------------------------------- replacement script

bool hayUnzip() {
    return !QStandardPaths::findExecutable("unzip").isEmpty();
}

// Returns the script's exit code, or -1 if the shell does not start or finish within 30 seconds.
// The path travels as a separate argument, so its quotes and blanks need no escaping here.
int correr(const QString& guion) {
    QProcess p;
    p.start("/bin/sh", {guion});
    if (!p.waitForFinished(30000)) return -1;
    return p.exitCode();
}

TEST_F(ActualizadorArchivos, ScriptReplacesTheProgramWhateverThePathsHold) {
    if (!hayUnzip()) GTEST_SKIP() << "unzip no está instalado";
    // Quotes, blanks and shell characters in every path must reach the commands unchanged.
    const QString descargas = ruta() + "mis 'descargas' $HOME `x`/";
    // The slash near the end makes everything before it a folder name and "quimbo" the file, so a
    // badly quoted path would split into several shell commands.
    const QString instalado = ruta() + "programa de \"l'usuario\"; rm -rf ~/quimbo";
    ASSERT_TRUE(escribirArchivo(instalado, "viejo"));
    ASSERT_TRUE(
        escribirArchivo(descargas + "quimbov134.zip",
                        zipDe({{"quimbo134", "#!/bin/sh\necho nuevo\n"}, {"leame.txt", "x"}})));
    ASSERT_TRUE(escribirArchivo(descargas + "quimbov134.zip.sig", "firma"));

    actualizador::Guion g{descargas, "quimbov134.zip", "quimbo134", instalado, 0};
    const QString guion = EscribirGuion(g);
    ASSERT_EQ(guion, descargas + "extraerquimbo.sh");
    // The script runs synchronously, so the checks below see its final state: program replaced and
    // executable, archive, signature and intermediate copy gone.
    EXPECT_EQ(correr(guion), 0);
    EXPECT_EQ(prueba::leerArchivo(instalado), "#!/bin/sh\necho nuevo\n");
    EXPECT_TRUE(QFileInfo(instalado).isExecutable());
    EXPECT_FALSE(QFile::exists(descargas + "quimbov134.zip"));
    EXPECT_FALSE(QFile::exists(descargas + "quimbov134.zip.sig"));
    EXPECT_FALSE(QFile::exists(instalado + ".nuevo"));
    EXPECT_FALSE(QFile::exists(descargas + "quimbo134"));  // unpacked elsewhere
}

TEST_F(ActualizadorArchivos, ScriptLeavesTheOldProgramWhenTheArchiveLacksIt) {
    if (!hayUnzip()) GTEST_SKIP() << "unzip no está instalado";
    const QString instalado = ruta() + "quimbo";
    ASSERT_TRUE(escribirArchivo(instalado, "viejo"));
    // Two ways to fail: a sound zip without the expected program, and bytes that are no zip at
    // all. Both must give a non-zero exit and keep the old program's content.
    for (const QByteArray& zip : {zipDe({{"otro_programa", "x"}}), QByteArray("no es un zip")}) {
        ASSERT_TRUE(escribirArchivo(ruta() + "quimbov134.zip", zip));
        const QString guion = EscribirGuion({ruta(), "quimbov134.zip", "quimbo134", instalado, 0});
        EXPECT_NE(correr(guion), 0);
        EXPECT_EQ(prueba::leerArchivo(instalado), "viejo");
        EXPECT_FALSE(QFile::exists(instalado + ".nuevo"));
    }
}

// ---------------------------------------------------------------- download

// A tiny web server: known paths answer with their body, "/lento" never answers, others 404.
class Servidor : public QTcpServer {
  public:
    // No port is given, so the system picks a free one and base() reads it back.
    Servidor() { listen(QHostAddress::LocalHost); }
    QString base() const { return QString("http://127.0.0.1:%1").arg(serverPort()); }
    QHash<QString, QByteArray> archivos;
    QStringList pedidos;

  protected:
    // Sockets are children of the server and die with it. The server lives in the test's own
    // thread, so it answers only while the code under test lets the event loop run.
    void incomingConnection(qintptr descriptor) override {
        auto* s = new QTcpSocket(this);
        s->setSocketDescriptor(descriptor);
        connect(s, &QTcpSocket::readyRead, s, [this, s] {
            const QByteArray pedido = s->readAll();
            // The path is the second word of the request line: "GET /lento HTTP/1.1" gives
            // "/lento". value(1) yields an empty text when there is no second word.
            const QString ruta = QString::fromLatin1(pedido.split(' ').value(1));
            // Recorded before any answer is chosen, so tests can prove that nothing was requested,
            // even for paths that would fail.
            pedidos << ruta;
            if (ruta == "/lento") return;
            QByteArray respuesta;
            if (archivos.contains(ruta)) {
                const QByteArray& cuerpo = archivos[ruta];
                respuesta =
                    "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(cuerpo.size()) +
                    "\r\nConnection: close\r\n\r\n" + cuerpo;
            } else {
                respuesta =
                    "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            }
            s->write(respuesta);
            // Closes only after the pending bytes are written, so a large body is not cut short.
            s->disconnectFromHost();
        });
    }
};

TEST_F(ActualizadorArchivos, DownloadSavesTheFileOrGivesUpWithinTheLimit) {
    Servidor web;
    ASSERT_TRUE(web.isListening());
    web.archivos["/quimbov134.zip"] = QByteArray(200000, 'z');
    const QString destino = ruta() + "bajado.zip";

    ResultadoDescarga r =
        actualizador::Descargar(QUrl(web.base() + "/quimbov134.zip"), destino, 10);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(prueba::leerArchivo(destino), web.archivos["/quimbov134.zip"]);

    r = actualizador::Descargar(QUrl(web.base() + "/falta.zip"), destino, 10);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.estadoHttp, 404);
    // A refused download must leave no partial file beside the destination.
    EXPECT_FALSE(QFile::exists(destino + ".part"));

    QElapsedTimer reloj;
    reloj.start();
    r = actualizador::Descargar(QUrl(web.base() + "/lento"), ruta() + "lento.zip", 1);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.tiempoAgotado);
    // The bound is far above the limit of 1 passed to the call, so a slow machine passes but a
    // download that ignores its limit does not.
    EXPECT_LT(reloj.elapsed(), 10000);
    EXPECT_FALSE(QFile::exists(ruta() + "lento.zip"));
}

class DescargaCompleta : public prueba::Carpeta {
  protected:
    void SetUp() override {
        // The base fixture goes first because the steps below use its folder and settings.
        Carpeta::SetUp();
        claves = nuevasClaves();
        zip = zipDe({{"quimbo134", "nuevo"}});
        web.archivos["/helpdesk/descargas/quimbov134.zip"] = zip;
        // Signed with the key pair whose public half goes into the settings below, so the
        // untouched setup is the successful case and each test spoils one part of it.
        web.archivos["/helpdesk/descargas/quimbov134.zip.sig"] = firmar(zip, claves);
        config::fijar(kClaveServidor, web.base());
        config::fijar(kClavePublica, base64(claves.publica));
        config::fijar(kClaveTiempoLimite, "10");
        gs_version = "V13.4";
        opciones.carpeta = ruta() + "descargas/";
        QDir().mkpath(opciones.carpeta);
        opciones.programaInstalado = ruta() + "quimbo";
        // Stands in for starting the script: it keeps the path and reports success without running
        // anything, so the downloaded archive is still there to be examined.
        opciones.lanzarGuion = [this](const QString& g) {
            lanzado = g;
            return true;
        };
    }
    // Answers yes to both questions and runs the button.
    void descargar() {
        (*mensajes)->answer(true);
        (*mensajes)->answer(true);
        DescargarQuimbo(
            nullptr, [this] { cerrado = true; }, opciones);
    }
    QString zipBajado() const { return opciones.carpeta + "quimbov134.zip"; }

    Servidor web;
    Claves claves;
    QByteArray zip;
    OpcionesDescarga opciones;
    QString lanzado;
    bool cerrado = false;
};

TEST_F(DescargaCompleta, VerifiedArchiveStartsTheScriptAndClosesTheProgram) {
    descargar();
    EXPECT_EQ(lanzado, opciones.carpeta + "extraerquimbo.sh");
    EXPECT_TRUE(cerrado);
    // The zip is still present because the recorded script never ran; it is the script that would
    // remove it.
    EXPECT_EQ(prueba::leerArchivo(zipBajado()), zip);
    EXPECT_TRUE(sys::fileExists(lanzado));
    const QString guion = QString::fromUtf8(prueba::leerArchivo(lanzado));
    EXPECT_TRUE(guion.contains("instalado='" + opciones.programaInstalado + "'"));
}

TEST_F(DescargaCompleta, TamperedOrUnsignedArchiveIsRefusedBeforeUnpacking) {
    struct Caso {
        const char* que;
        bool alterar;
        bool quitarFirma;
        const char* mensaje;
    };
    for (const Caso& c : {Caso{"alterado", true, false, "firma digital de la actualización"},
                          Caso{"sin firma", false, true, "no trae su firma digital"}}) {
        // Starts from the good archive in each round, so the alteration of the first case does not
        // reach the second.
        QByteArray servido = zip;
        // Flips one bit and keeps the length, while the signature on the server still belongs to
        // the original bytes.
        if (c.alterar) servido[20] = char(servido[20] ^ 1);
        web.archivos["/helpdesk/descargas/quimbov134.zip"] = servido;
        // The signature is not put back afterwards, so this case has to stay last.
        if (c.quitarFirma) web.archivos.remove("/helpdesk/descargas/quimbov134.zip.sig");
        (*mensajes)->clear();
        descargar();
        EXPECT_TRUE((*mensajes)->last().startsWith("STOP!!! ")) << c.que;
        EXPECT_TRUE((*mensajes)->contains(c.mensaje)) << c.que;
        EXPECT_TRUE(lanzado.isEmpty()) << c.que;
        EXPECT_FALSE(cerrado) << c.que;
        // A refused archive must also be gone from the download folder, not merely left without a
        // script.
        EXPECT_FALSE(QFile::exists(zipBajado())) << c.que;
        EXPECT_FALSE(QFile::exists(opciones.carpeta + "extraerquimbo.sh")) << c.que;
    }
}

TEST_F(DescargaCompleta, MissingSettingsOrServerLeaveTheProgramOpen) {
    // No = nothing happens.
    (*mensajes)->answer(false);
    // Called directly because descargar() would queue two yes answers; here the single queued
    // answer is no.
    DescargarQuimbo(
        nullptr, [this] { cerrado = true; }, opciones);
    EXPECT_TRUE(web.pedidos.isEmpty());

    // Without the publisher's key nothing is fetched.
    config::fijar(kClavePublica, "");
    // Both questions are answered yes, so what stops the update is the empty key, and it does so
    // before any request is made.
    descargar();
    EXPECT_TRUE((*mensajes)->contains("clave pública"));
    EXPECT_TRUE(web.pedidos.isEmpty());

    // A server that cannot be reached gives the download message.
    config::fijar(kClavePublica, base64(claves.publica));
    // The address is kept before closing because a closed server reports port 0; the saved one
    // points at a port where nobody listens any more.
    const QString base = web.base();
    web.close();
    config::fijar(kClaveServidor, base);
    descargar();
    EXPECT_TRUE((*mensajes)->last().startsWith("Oups!!! En estos momentos no podemos"));
    EXPECT_FALSE(cerrado);
    EXPECT_TRUE(lanzado.isEmpty());
}

}  // namespace
