#pragma once

// Taxpayer numbers (RNC) and identity numbers (cédula) as customers, suppliers, companies and
// invoices check them. Only the shape is checked: the register itself answers whether a number
// exists.

#include <QString>

inline const QString kRncNoValido = QStringLiteral("STOP!!! Este RNC no es válido");

// The number without its dashes and without blanks around it.
QString SinGuiones(const QString& numero);

// An RNC is 9 characters (a firm) or 11 (a person's cédula used as RNC) once the dashes are
// removed. A blank RNC is not valid; callers that allow none test for blank first.
bool RncValido(const QString& rnc);
// Throws Rechazo(kRncNoValido) for a non-blank RNC that is not valid; a blank one passes.
void ValidarRnc(const QString& rnc);

// A cédula that does not begin with a digit is a passport number.
bool EsPasaporte(const QString& cedula);
