/*
 * Turns a version into file names and a download address, decides whether the downloaded archive
 * may be installed, and writes the shell script that swaps the program. VersionActual yields the
 * short form that NombresVersion matches, and the zip name then goes into DireccionDescarga and
 * the script. VerificarArchivo reads the files and leaves the verdict to VerificarFirma, whose
 * Firma value MensajeFirma turns into text. EscribirGuion does not look at the signature, so
 * callers must get Firma::Valida before they write and run the script.
 */
#include "core/menu/actualizador.h"

#include <sodium.h>

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include "core/context/globals.h"
#include "platform/system/system.h"

namespace actualizador {

namespace {

// Base64 or hex text of a fixed number of bytes; empty when it is neither.
QByteArray decodificar(const QString& texto, qsizetype bytes) {
    const QByteArray t = texto.trimmed().toLatin1();
    static const QRegularExpression hex("^[0-9A-Fa-f]+$");
    // The length tells the two forms apart: 32 bytes take 64 hex digits but 44 base64 characters
    // with padding, so a hex key is not mistaken for base64.
    if (t.size() == bytes * 2 && hex.match(QString::fromLatin1(t)).hasMatch()) {
        return QByteArray::fromHex(t);
    }
    // Without the abort flag Qt skips invalid characters, and a mistyped key could decode to other
    // bytes.
    const auto r = QByteArray::fromBase64Encoding(t, QByteArray::AbortOnBase64DecodingErrors);
    if (r && r.decoded.size() == bytes) return r.decoded;
    return {};
}

bool sodiumListo() {
    // Runs once, and the result, even a failure, is kept for the life of the process.
    static const bool listo = sodium_init() >= 0;
    return listo;
}

}  // namespace

// Matches the whole text after trimming, so "V13.4" or "13.4.2024" gives empty names.
Nombres NombresVersion(const QString& version) {
    const QString v = version.trimmed();
    if (v == "13.0") return {"quimbov130.zip", "quimbo130"};
    if (v == "13.2") return {"quimbov132.zip", "quimbo132"};
    if (v == "13.4") return {"quimbov134.zip", "quimbo134"};
    return {};
}

QString VersionActual() {
    QString v = gs_version.trimmed();
    if (v.startsWith('V', Qt::CaseInsensitive)) v = v.mid(1);
    // Builds may carry a date after the version ("13.4.2024.05.14"); the release is major.minor.
    const QStringList partes = v.split('.');
    // "V13.4.2024.05.14" ends up as "13.4"; a text without a dot, such as "V13", falls back to
    // kVersion.
    if (partes.size() >= 2) return partes.at(0) + "." + partes.at(1);
    return kVersion;
}

QString DireccionDescarga(const QString& servidor, const QString& zip) {
    QString base = servidor.trimmed();
    while (base.endsWith('/')) base.chop(1);
    return base + "/helpdesk/descargas/" + zip;
}

QString CarpetaDescargas() {
    const QString carpeta = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // An unknown folder stays empty, which the script functions below read as "./".
    return carpeta.isEmpty() ? QString() : sys::withSlash(carpeta);
}

bool EstaArchivoEnUso(const QString& archivo) {
    QFile f(archivo);
    // Opening read-only does not create the file, so a missing one also counts as in use.
    if (!f.open(QIODevice::ReadOnly)) return true;
    f.close();
    return false;
}

bool ClavePublicaValida(const QString& clavePublica) {
    return !decodificar(clavePublica, crypto_sign_PUBLICKEYBYTES).isEmpty();
}

Firma VerificarFirma(const QByteArray& datos, const QByteArray& firma,
                     const QString& clavePublica) {
    const QByteArray clave = decodificar(clavePublica, crypto_sign_PUBLICKEYBYTES);
    if (clave.isEmpty()) return Firma::SinClave;
    QByteArray f = firma;
    // Exactly 64 bytes are taken as the raw signature; any other size must be its text form, 88
    // characters in padded base64 or 128 in hex.
    if (f.size() != crypto_sign_BYTES)
        f = decodificar(QString::fromLatin1(firma), crypto_sign_BYTES);
    // A blank signature counts as absent, while one that cannot be decoded is Invalida.
    if (f.isEmpty()) return firma.trimmed().isEmpty() ? Firma::SinFirma : Firma::Invalida;
    // If libsodium cannot start, nothing has been verified, so the update is refused.
    if (!sodiumListo()) return Firma::Invalida;
    const int r =
        crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(f.constData()),
                                    reinterpret_cast<const unsigned char*>(datos.constData()),
                                    static_cast<unsigned long long>(datos.size()),
                                    reinterpret_cast<const unsigned char*>(clave.constData()));
    return r == 0 ? Firma::Valida : Firma::Invalida;
}

Firma VerificarArchivo(const QString& archivo, const QString& archivoFirma,
                       const QString& clavePublica) {
    // The key is checked before any file is opened, so a missing setting is reported as SinClave
    // even when the signature is missing too.
    if (!ClavePublicaValida(clavePublica)) return Firma::SinClave;
    QFile sig(archivoFirma);
    if (!sig.open(QIODevice::ReadOnly)) return Firma::SinFirma;
    const QByteArray firma = sig.readAll();
    QFile zip(archivo);
    if (!zip.open(QIODevice::ReadOnly)) return Firma::Invalida;
    return VerificarFirma(zip.readAll(), firma, clavePublica);
}

QString MensajeFirma(Firma resultado) {
    switch (resultado) {
        case Firma::Valida:
            return {};
        case Firma::SinClave:
            return "STOP!!! No está configurada la clave pública del publicador (\"" +
                   QString(kClavePublica) +
                   "\" en quimbo.ini), así que la actualización no se puede verificar ni instalar.";
        case Firma::SinFirma:
            return "STOP!!! La actualización descargada no trae su firma digital. Por seguridad no "
                   "se "
                   "instalará.";
        // Leaves the switch so that the refusal below also covers any value without a case: only
        // Valida returns an empty text.
        case Firma::Invalida:
            break;
    }
    return "STOP!!! La firma digital de la actualización descargada no es válida: el archivo está "
           "dañado o no viene del publicador. Por seguridad no se instalará.";
}

QString ComillasShell(const QString& texto) {
    QString t = texto;
    // Closes the quotes, adds an escaped quote and opens them again: a'b becomes 'a'\''b'.
    t.replace('\'', "'\\''");
    return '\'' + t + '\'';
}

QStringList LineasGuion(const Guion& g) {
    const QString carpeta = g.carpeta.isEmpty() ? QString("./") : g.carpeta;
    // The new program is first copied beside the installed one, because the temporary folder may
    // be on another file system, where mv would copy instead of rename. The result is kept in rc
    // since the cleanup commands would overwrite the exit status. The zip and its signature are
    // removed whether or not the swap worked, so another try needs a new download.
    return {
        "#!/bin/sh",
        "# Instala la version descargada de QUIMBO cuando el programa ya se cerro.",
        "sleep " + QString::number(qMax(0, g.espera)),
        "zipFile=" + ComillasShell(carpeta + g.zip),
        "destinationFolder=" + ComillasShell(carpeta),
        "programa=" + ComillasShell(g.programa),
        "instalado=" + ComillasShell(g.instalado),
        "cd \"$destinationFolder\" || exit 1",
        "tmp=$(mktemp -d \"${TMPDIR:-/tmp}/quimbo.XXXXXX\") || exit 1",
        "if unzip -o -q \"$zipFile\" -d \"$tmp\" && [ -f \"$tmp/$programa\" ] &&",
        "   cp \"$tmp/$programa\" \"$instalado.nuevo\" && chmod 755 \"$instalado.nuevo\" &&",
        "   mv -f \"$instalado.nuevo\" \"$instalado\"; then",
        "    rc=0",
        "else",
        "    rc=1",
        "    rm -f \"$instalado.nuevo\"",
        "fi",
        "rm -rf \"$tmp\"",
        "rm -f \"$zipFile\" \"$zipFile.sig\"",
        "exit $rc",
    };
}

QString EscribirGuion(const Guion& g) {
    const QString ruta = (g.carpeta.isEmpty() ? QString("./") : g.carpeta) + "extraerquimbo.sh";
    if (!sys::writeLines(ruta, LineasGuion(g))) return {};
    // Only the owner may read, change or run the script; group and others get no permission.
    QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return ruta;
}

}  // namespace actualizador
