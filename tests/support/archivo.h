#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace prueba {

// The whole file as bytes; empty when it cannot be read.
inline QByteArray leerArchivo(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace prueba
