/*
 * Checks and classifies identification numbers by shape alone. Everything rests on two tests: a
 * first character that is not a digit makes a passport, and otherwise 9 or 11 digits must remain
 * once dashes and blanks are removed.
 */
#include "core/identificacion.h"

#include "core/context/errores.h"

QString SinGuiones(const QString& numero)
{
    QString s;
    s.reserve(numero.size());
    for (const QChar ch : numero)
        if (ch != '-' && !ch.isSpace()) s += ch;
    return s;
}

namespace {

// Takes ASCII digits only, unlike QChar::isDigit. Empty text passes, so RncValido tests the length
// first.
bool SoloDigitos(const QString& s)
{
    for (const QChar ch : s)
        if (ch < '0' || ch > '9') return false;
    return true;
}

}  // namespace

bool RncValido(const QString& rnc)
{
    const QString s = SinGuiones(rnc);
    return (s.size() == 9 || s.size() == 11) && SoloDigitos(s);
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

bool CedulaValida(const QString& cedula)
{
    return EsPasaporte(cedula) || RncValido(cedula);
}

void ValidarCedula(const QString& cedula)
{
    if (cedula.trimmed().isEmpty()) return;
    if (!CedulaValida(cedula)) throw Rechazo(kRncNoValido);
}

int TipoIdentificacion(const QString& numero)
{
    // Passports are settled first, as RncValido would refuse them. "001-1234567-8" leaves 11
    // digits and gives 2.
    if (EsPasaporte(numero)) return 3;
    if (!RncValido(numero)) return 0;
    return SinGuiones(numero).size() == 9 ? 1 : 2;
}

QString IdentificacionDeclarada(const QString& numero)
{
    return EsPasaporte(numero) ? numero.trimmed() : SinGuiones(numero);
}
