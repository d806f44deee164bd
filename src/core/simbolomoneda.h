#pragma once

#include <QString>

// The currency as printed before an amount: its code followed by "$" ("RD" gives "RD$"). A code
// that already ends in "$" (databases made when the starting currency was "RD$") is printed as it
// stands, never as "RD$$".
inline QString SimboloMoneda(const QString& mon_codigo)
{
    const QString m = mon_codigo.trimmed();
    return m.endsWith(QLatin1Char('$')) ? m : m + QLatin1Char('$');
}
