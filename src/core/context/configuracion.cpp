/*
 * Reads and writes single settings, opening the ini file anew on each call so that the current
 * gs_ruta applies, and scrambles text with the constant kept there.
 */
#include "core/context/configuracion.h"

#include <QSettings>

#include "core/context/globals.h"

namespace config {

QString archivo()
{
    return gs_ruta + "quimbo.ini";
}

QString valor(const QString& clave, const QString& porDefecto)
{
    QSettings s(archivo(), QSettings::IniFormat);
    return s.value(clave, porDefecto).toString();
}

void fijar(const QString& clave, const QString& v)
{
    QSettings s(archivo(), QSettings::IniFormat);
    s.setValue(clave, v);
}

// Base 0 accepts "167" and "0xA7" alike. Zero would leave text unscrambled and a value above 255
// would not fit one byte, so these, like a missing or unreadable setting, fall back to the
// default.
int claveXor()
{
    bool ok = false;
    const int v = valor("seguridad/clave_xor").toInt(&ok, 0);
    return ok && v > 0 && v < 256 ? v : kClaveXorPredeterminada;
}

}  // namespace config

QString EncriptarTexto(const QString& texto)
{
    const char16_t k = static_cast<char16_t>(config::claveXor());
    QString out(texto.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < texto.size(); ++i) out[i] = QChar(char16_t(texto[i].unicode() ^ k));
    return out;
}

QString DesencriptarTexto(const QString& texto)
{
    return EncriptarTexto(texto);
}
