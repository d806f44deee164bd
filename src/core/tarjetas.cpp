/*
 * Gathers the digits of a payment number and shortens it or not by their count.
 */
#include "core/tarjetas.h"

QString UltimosDigitosTarjeta(const QString& numero, bool esTarjeta)
{
    QString digitos;
    for (QChar ch : numero)
        if (ch.isDigit()) digitos += ch;
    if (digitos.size() >= 12 || (esTarjeta && !digitos.isEmpty())) return digitos.right(4);
    return numero.trimmed();
}
