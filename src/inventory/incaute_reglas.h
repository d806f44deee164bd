#pragma once

// The invoice summary of a seizure entry: each invoice line's share of what the customer paid
// and still owes, by the line's part of the invoice's cost.

struct ParteLineaIncaute {
    double participacion = 0;  // line cost / invoice cost, at two decimals
    double pagado = 0;         // paid amount x share
    double balance = 0;        // balance x share
    double recuperacion = 0;   // paid share / line cost x 100
};

// An invoice without cost gives every line a share of 0, and a line without cost a recovery of
// 0, instead of a division by zero.
ParteLineaIncaute CalcularParteLineaIncaute(double costoLinea, double costoFactura, double pagado,
                                            double balance);
