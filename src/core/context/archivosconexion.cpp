/*
 * Converts the two shared files between scrambled bytes on disk and readable text. Reading splits
 * the raw bytes into lines first and unscrambles single values after, so a line's position or its
 * name decides what it means. Writing goes the other way: each value is converted and checked
 * before the file is opened, then the whole file is replaced in one step. The scrambling constant
 * comes from the workstation settings, so files are readable only where the same constant is set.
 */
#include "core/context/archivosconexion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "core/context/configuracion.h"
#include "core/context/errores.h"
#include "platform/office/ansi.h"

namespace conexion {

namespace {

constexpr const char* kNombreUsuario = "USER NAME";
constexpr const char* kNombreClave = "PASSWORD";

// Creates the folder if needed and writes CR LF after each line; the + 2 in the size check counts
// those two bytes. After a failed open or write the && chain skips the remaining writes and the
// commit. QSaveFile replaces the target only on commit, so a failure keeps the old file.
void escribirLineas(const QString& ruta, const QList<QByteArray>& lineas)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QSaveFile f(ruta);
    bool ok = f.open(QIODevice::WriteOnly);
    for (const QByteArray& l : lineas) ok = ok && f.write(l + "\r\n") == l.size() + 2;
    if (!ok || !f.commit())
        throw Rechazo("No se pudo escribir el archivo " + QDir::toNativeSeparators(ruta) + ".");
}

// The part before the first "=", trimmed and in upper case, so "user name =x" gives "USER NAME". A
// line without "=" gives an empty name, which matches neither constant.
QString nombreDe(const QByteArray& linea)
{
    const qsizetype eq = linea.indexOf('=');
    return eq < 0 ? QString() : office::fromWindows1252(linea.left(eq)).trimmed().toUpper();
}

}  // namespace

QList<QByteArray> LeerLineas(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QList<QByteArray> lineas = f.readAll().split('\n');
    // A closing line end yields one empty piece: "a\r\nb\r\n" splits into "a\r", "b\r" and "".
    // Only that piece goes; blank lines before it stay, since the connection file counts by
    // position.
    if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
    for (QByteArray& l : lineas)
        if (l.endsWith('\r')) l.chop(1);
    return lineas;
}

QString DesencriptarValor(const QByteArray& valor)
{
    // The scrambling works on the code page's bytes, as on the workstations that made the file.
    return office::fromWindows1252(DesencriptarTexto(QString::fromLatin1(valor)).toLatin1());
}

QByteArray EncriptarValor(const QString& texto, const QString& campo)
{
    const QByteArray bytes = office::toWindows1252(texto);
    // Characters outside the code page do not survive the round trip, so comparing the text after
    // it detects them.
    if (office::fromWindows1252(bytes) != texto)
        throw Rechazo("El valor de " + campo +
                      " tiene caracteres que el archivo no puede guardar. Use letras, números y "
                      "signos del teclado en español.");
    const QByteArray valor = EncriptarTexto(QString::fromLatin1(bytes)).toLatin1();
    // A line end inside a value would split it and shift the lines that follow. With the default
    // constant 0xA7, "ª" (0xAA) becomes 0x0D, a CR, and is refused.
    if (valor.contains('\n') || valor.contains('\r') || valor.contains('\0'))
        throw Rechazo("El valor de " + campo +
                      " tiene un carácter que el archivo no puede guardar con la clave de "
                      "cifrado de esta instalación. Cambie ese valor.");
    return valor;
}

DatosConexion LeerArchivoConexion(const QString& ruta)
{
    const QList<QByteArray> l = LeerLineas(ruta);
    auto linea = [&l](int i) { return i < l.size() ? DesencriptarValor(l.at(i)) : QString(); };
    return {linea(0), linea(1), linea(2), linea(3), linea(4)};
}

void EscribirArchivoConexion(const QString& ruta, const DatosConexion& d)
{
    escribirLineas(ruta, {EncriptarValor(d.servidor, "servidor"),
                          EncriptarValor(d.instancia, "instancia"),
                          EncriptarValor(d.base, "base de datos"),
                          EncriptarValor(d.usuario, "usuario"), EncriptarValor(d.clave, "clave")});
}

QStringList LeerArchivoLogin(const QString& ruta)
{
    QStringList out;
    for (const QByteArray& l : LeerLineas(ruta)) {
        const QString nombre = nombreDe(l);
        if (nombre == kNombreUsuario || nombre == kNombreClave)
            out << nombre + "=" + DesencriptarValor(l.mid(l.indexOf('=') + 1));
        else
            out << office::fromWindows1252(l);
    }
    return out;
}

void EscribirArchivoLogin(const QString& ruta, const QString& usuario, const QString& clave)
{
    // Both values are converted before the file is touched, so a refused one leaves it unchanged.
    const QByteArray usuarioBytes = EncriptarValor(usuario, "usuario");
    const QByteArray claveBytes = EncriptarValor(clave, "clave");
    QList<QByteArray> lineas;
    for (const QByteArray& l : LeerLineas(ruta)) {
        const QString nombre = nombreDe(l);
        // Drops every earlier user and password line, repeated ones too; the rest stay as raw
        // bytes and the new pair goes at the end.
        if (nombre != kNombreUsuario && nombre != kNombreClave) lineas << l;
    }
    lineas << QByteArray(kNombreUsuario) + "=" + usuarioBytes
           << QByteArray(kNombreClave) + "=" + claveBytes;
    escribirLineas(ruta, lineas);
}

}  // namespace conexion
