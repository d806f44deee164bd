#pragma once

#include <QString>

// The currency as printed before an amount: its symbol from the currency master ("RD$" for the
// peso whose code is "DOP"), or its code alone when the master gives it none or does not hold
// it. Read on the data module's connection; with no database open, the code.
QString SimboloMoneda(const QString& mon_codigo);
