#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Self-update, the part without widgets or network: names of the published files, the check of
// the publisher's signature, and the shell script that replaces the program once it has closed.
namespace actualizador {

// The version this program fetches when the user asks for the current release.
inline constexpr const char* kVersion = "13.4";

// Settings in quimbo.ini.
inline constexpr const char* kClaveServidor = "actualizacion/servidor";  // "https://host[:port]"
inline constexpr const char* kClavePublica = "actualizacion/clave_publica";  // Ed25519, base64/hex
inline constexpr const char* kClaveTiempoLimite = "actualizacion/tiempo_limite";  // seconds
inline constexpr int kTiempoLimitePredeterminado = 600;

// Zip and program file names of a version: "13.4" gives "quimbov134.zip" and "quimbo134"; an
// unknown version gives empty names.
struct Nombres {
    QString zip;
    QString programa;
};
Nombres NombresVersion(const QString& version);

// The version of the running program ("V13.4" in gs_version), or kVersion when it is not set.
QString VersionActual();

// Where the zip lives on the server: servidor + "/helpdesk/descargas/" + zip.
QString DireccionDescarga(const QString& servidor, const QString& zip);
// The detached signature sits beside the zip with ".sig" appended.
inline QString ArchivoFirma(const QString& archivo) {
    return archivo + ".sig";
}

// The user's downloads folder with a trailing slash; empty (the current folder) when unknown.
QString CarpetaDescargas();

// True when the file cannot be opened for reading (missing, or still held by its writer).
bool EstaArchivoEnUso(const QString& archivo);

// True when the setting holds a usable publisher's key (32 bytes in base64 or hex).
bool ClavePublicaValida(const QString& clavePublica);

// Result of checking an archive against the publisher's detached Ed25519 signature.
enum class Firma { Valida, SinClave, SinFirma, Invalida };
// clavePublica: the 32-byte key written in base64 or hex; firma: the 64-byte signature, raw or
// in base64.
Firma VerificarFirma(const QByteArray& datos, const QByteArray& firma, const QString& clavePublica);
// Reads both files; a missing or unreadable signature file is SinFirma.
Firma VerificarArchivo(const QString& archivo, const QString& archivoFirma,
                       const QString& clavePublica);
// The message that refuses the update; empty for Valida.
QString MensajeFirma(Firma resultado);

// A value as one single-quoted shell word, whatever characters it holds.
QString ComillasShell(const QString& texto);

// What the replacement script needs.
struct Guion {
    QString carpeta;    // folder of the zip, with a trailing slash
    QString zip;        // zip file name in that folder
    QString programa;   // program file name inside the zip
    QString instalado;  // full path of the installed program to replace
    int espera = 10;    // seconds to let the program end before its file is replaced
};
// The script's lines. It unpacks into a private temporary folder, checks that the program file
// came out, and swaps it in with one rename, so a failed step leaves the old program in place.
QStringList LineasGuion(const Guion& g);
// Writes carpeta + "extraerquimbo.sh" (executable) and returns its path; empty on failure.
QString EscribirGuion(const Guion& g);

}  // namespace actualizador
