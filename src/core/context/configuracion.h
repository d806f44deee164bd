#pragma once

#include <QString>

// Workstation settings kept in "quimbo.ini" in the base folder: values an installation chooses
// (publisher hosts, the fixed connections, the scrambling constant) instead of built-in ones.
namespace config {

QString archivo();  // gs_ruta + "quimbo.ini"
QString valor(const QString& clave, const QString& porDefecto = {});
void fijar(const QString& clave, const QString& valor);

// The one-byte constant of EncriptarTexto/DesencriptarTexto ("seguridad/clave_xor").
// Its default keeps printable text away from line ends once scrambled.
constexpr int kClaveXorPredeterminada = 0xA7;
int claveXor();

}  // namespace config

// Scrambles a stored value (connection files, log-in file): each UTF-16 unit XOR the constant.
// The two are one operation, so each undoes the other.
QString EncriptarTexto(const QString& texto);
QString DesencriptarTexto(const QString& texto);
