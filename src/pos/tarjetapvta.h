#pragma once

// The card terminal as the point of sale sees it. The exchange with the card-processor program
// is not part of this version: every request answers that the terminal is not available, so a
// card is charged on the terminal by hand and its approval typed in the payment grid.

namespace pvta {

// Tells the cashier the terminal is not available; always false (nothing was charged).
bool TerminalTarjetaNoDisponible();

}  // namespace pvta
