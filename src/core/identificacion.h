#pragma once

// Taxpayer numbers (RNC) and identity numbers (cédula) as customers, suppliers, companies and
// documents check them. Only the shape is checked: the register itself answers whether a number
// exists.

#include <QString>

inline const QString kRncNoValido = QStringLiteral("STOP!!! Este RNC no es válido");

// The number without its dashes and without blanks (around it or between its groups).
QString SinGuiones(const QString& numero);

// An RNC is 9 digits (a firm) or 11 (a person's cédula used as RNC) once the dashes and blanks
// are removed; a letter anywhere makes it no number. A blank RNC is not valid; callers that
// allow none test for blank first.
bool RncValido(const QString& rnc);
// Throws Rechazo(kRncNoValido) for a non-blank RNC that is not valid; a blank one passes.
void ValidarRnc(const QString& rnc);

// A cédula that does not begin with a digit is a passport number.
bool EsPasaporte(const QString& cedula);
// An identity number: a passport as typed, or a number of 9 or 11 digits as an RNC is.
bool CedulaValida(const QString& cedula);
// Throws Rechazo(kRncNoValido) for a non-blank identity number that is not valid.
void ValidarCedula(const QString& cedula);

// How the tax files declare an identification: 1 an RNC (9 digits), 2 a cédula (11 digits), 3 a
// passport; 0 for anything else (nothing, or a number stored before the check).
int TipoIdentificacion(const QString& numero);
// The number as the tax files declare it: digits only, or a passport as typed.
QString IdentificacionDeclarada(const QString& numero);
