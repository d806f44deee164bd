#include "core/identificacion.h"

#include "core/context/errores.h"

QString SinGuiones(const QString& numero)
{
    QString s = numero.trimmed();
    s.remove('-');
    return s;
}

bool RncValido(const QString& rnc)
{
    const qsizetype n = SinGuiones(rnc).size();
    return n == 9 || n == 11;
}

void ValidarRnc(const QString& rnc)
{
    if (rnc.trimmed().isEmpty()) return;
    if (!RncValido(rnc)) throw Rechazo(kRncNoValido);
}

bool EsPasaporte(const QString& cedula)
{
    const QString s = cedula.trimmed();
    return !s.isEmpty() && !s.front().isDigit();
}
