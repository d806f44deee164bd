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

// The capital of one invoice line before interest: quantity x price before interest, less the
// line's discount, by the line rule (to the cent). The lines' sum less the initial and the advances
// is what the instalments repay.
double CapitalLinea(double cantidad, double precioSinInteres, double porcientoDescuento);

// A regular instalment of `montoCuota`: the capital over the count (instalments and grace
// months) to the cent, at most the instalment; the interest what is left of it, never below 0.
PartesCuota PartesCuotaRegular(double capital, int cuotas, double montoCuota);

// The last of the `cuotas` instalments: the capital the regular ones (each capitalRegular) left,
// so the instalments repay the capital exactly; the interest what is left of its amount, never
// below 0.
PartesCuota PartesUltimaCuota(double capital, int cuotas, double capitalRegular, double montoCuota);
