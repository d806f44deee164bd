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

// A regular instalment of `montoCuota`: the interest spread over the count (instalments and grace
// months) like the instalments themselves, to the cent and between 0 and the instalment; the
// capital what is left of the instalment.
PartesCuota PartesCuotaRegular(double interes, int cuotas, double montoCuota);

// The last of the `cuotas` instalments: the interest the regular ones (each interesRegular) left,
// between 0 and its amount, so the instalments carry the interest exactly; the capital what is
// left of its amount.
PartesCuota PartesUltimaCuota(double interes, int cuotas, double interesRegular, double montoCuota);
