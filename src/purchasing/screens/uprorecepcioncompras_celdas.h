#pragma once

// Small cell helpers shared by the reception screen's files.

#include <QString>

#include "platform/ui/numeros.h"

namespace recepcion_celdas {

inline bool esS(const QString& s)
{
    return s.trimmed().toUpper() == "S";
}

// Hidden amounts keep every decimal.
inline QString exacto(double v)
{
    return QString::number(v, 'g', 15);
}

// Amounts to the cent.
inline double r2(double v)
{
    return num::redondear(v, 2);
}

}  // namespace recepcion_celdas
