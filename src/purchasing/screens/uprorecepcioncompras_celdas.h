#pragma once

// Small cell helpers shared by the reception screen's files.

#include <QString>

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

}  // namespace recepcion_celdas
