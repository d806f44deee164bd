#pragma once

#include <optional>

#include "core/movimientoscaja.h"

class QLineEdit;

// Leaving a desk field: a blank code clears the name and gives nothing; a desk of the working
// location shows its name; an unknown one says "Caja no encontrada." and takes the focus back.
std::optional<Caja> CajaDeCampo(QLineEdit* codigo, QLineEdit* nombre);
