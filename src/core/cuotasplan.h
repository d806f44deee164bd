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
