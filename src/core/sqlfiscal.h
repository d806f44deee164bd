#pragma once

// SQL pieces of the tax authority's views (606, 607, IT-1): amounts in pesos to the cent and
// identifications as the files declare them, written once for both engines.
//
// An amount is converted at its rate and rounded to the cent once, in whole numbers: the
// amount in cents times the rate in ten-thousandths, over 10,000, half away from zero. Both
// engines then give the same cents, a half cent included, where rounding a product of doubles
// would not. Where a document's parts (before tax and tax, or its payment forms) must add up to
// its net, each part is rounded so and the largest takes what the net leaves (MayorTomaResto).

#include <QString>
#include <QStringList>

namespace sqlfiscal {

// A rate of a document: 1 when it has none (a document made in pesos).
QString Tasa(const QString& columna);
// The amount times the rate, in whole cents (an integer expression).
QString Centavos(const QString& monto, const QString& tasa = QStringLiteral("1"));
// Cents back to pesos with two decimals.
QString Pesos(const QString& centavos);

// The parts (integer expressions, in order) of a whole of `total` cents, each as it is but the
// largest, which takes the total less the others; a tie goes to the first. The expressions, one
// per part. With soloRedondeo the largest moves only by what rounding each part can leave (a
// cent per part at most): stored figures that do not add up stay as they are.
QStringList MayorTomaResto(const QString& total, const QStringList& partes,
                           bool soloRedondeo = false);

// An identification as the files declare it: a passport (it does not begin with a digit) as
// typed, anything else without its dashes and blanks; and its kind: "1" for 9 characters, "2"
// for 11, "3" for a passport, blank otherwise.
QString Identificacion(const QString& numero);
QString TipoIdentificacion(const QString& numero);

}  // namespace sqlfiscal
