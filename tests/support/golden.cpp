#include "support/golden.h"

#include <QFile>

namespace prueba {

QStringList golden(const QString& carpeta, const QString& nombre, const QStringList& actual)
{
    QFile f(carpeta + "/" + nombre);
    if (qEnvironmentVariableIsSet("QUIMBO_REESCRIBIR_GOLDEN") &&
        f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write((actual.join('\n') + '\n').toUtf8());
        return actual;
    }
    if (!f.open(QIODevice::ReadOnly)) return {"<sin archivo " + nombre + ">"};
    QStringList l = QString::fromUtf8(f.readAll()).split('\n');
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

}  // namespace prueba
