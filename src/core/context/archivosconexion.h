#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The connection file "quimbossl.txt" and the engine log-in file "login.pwd", in the form the
// workstations of an installation share: Windows-1252 text with CR LF line ends, where a
// scrambled value is the Windows-1252 bytes of its text, each put through EncriptarTexto.
namespace conexion {

// The lines of the file as bytes, without their line ends (LF or CR LF); empty when it cannot
// be read.
QList<QByteArray> LeerLineas(const QString& ruta);

// A scrambled value of a file line back to its text.
QString DesencriptarValor(const QByteArray& valor);
// The bytes of a scrambled value. Throws Rechazo, with the message for the user, when the text
// holds characters Windows-1252 lacks or would scramble into a line end. campo names the value.
QByteArray EncriptarValor(const QString& texto, const QString& campo);

struct DatosConexion {
    QString servidor;
    QString instancia;
    QString base;
    QString usuario;
    QString clave;
};

// The five scrambled lines, in order server, instance, database, user, password; empty values
// when the file is missing or short.
DatosConexion LeerArchivoConexion(const QString& ruta);
// Writes the file in full, through a temporary file. Throws Rechazo when a value cannot be
// stored (the file is then left as it was) or the file cannot be written.
void EscribirArchivoConexion(const QString& ruta, const DatosConexion& datos);

// The "NAME=value" lines of a log-in file, the values of "USER NAME" and "PASSWORD" already
// unscrambled; empty when the file is missing.
QStringList LeerArchivoLogin(const QString& ruta);
// Sets "USER NAME" and "PASSWORD" (scrambled) in the log-in file, keeping its other lines.
// Throws Rechazo as EscribirArchivoConexion.
void EscribirArchivoLogin(const QString& ruta, const QString& usuario, const QString& clave);

}  // namespace conexion
