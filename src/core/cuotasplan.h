#pragma once

// The instalments of a financing plan, for every writer of one (the invoice's plan dialog and
// save, the point of sale, invoice posting, receivable plans): each instalment is the remainder
// over the count, to the cent, and the last one takes what is left, so the instalments add up
// exactly to the remainder and no cent of the debt falls outside them. With grace months the
// count is instalments + grace months.

#include <QList>

// The regular instalment: remainder / count to the cent (0 for no instalments). Rounded down
// instead when rounding up would leave the last instalment below zero (a remainder of fewer
// cents than instalments).
double MontoCuotaRegular(double restante, int cuotas);

// The amounts of the `cuotas` instalments in order: all regular, the last with what is left.
QList<double> MontosCuotas(double restante, int cuotas);

// Plans whose line prices carry the financing interest tell each instalment apart into the
// capital it repays and the interest it carries.
struct PartesCuota {
    double capital = 0;
    double interes = 0;
};

// The financing interest one invoice line carries: the line at its price with interest less the
// line at its price before interest, each by the line rule (quantity x price less the discount's
// share, to the cent). Never below 0.
double InteresLinea(double cantidad, double precioConInteres, double precioSinInteres,
                    double porcientoDescuento);

// The interest the instalments carry in all: the lines' financing interest, never more than the
// amount they finance and never below 0. Whatever else the instalments repay (capital, the tax
// of the lines) is capital.
double InteresFinanciado(double interesLineas, double financiado);

// Each of the instalments (their amounts in order) told apart: the interest, taken between 0 and
// what they add up to, spread in proportion to their amounts in cents, each one's the part of its
// running total, so the last takes the rest; each one's interest and capital lie between 0 and
// its amount, and the interests add up to the interest exactly.
QList<PartesCuota> PartesCuotas(double interes, const QList<double>& montos);
