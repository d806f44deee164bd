#pragma once

// Which invoices the sales reports, commissions and summaries count as sales: those saved or
// posted. A ticket put on hold ("H") and never paid, and an annulled invoice ("R"), are no
// sale.

#include <QString>

namespace reportesventas {

// The condition on an invoice state column (fac_estado) that keeps the sales.
inline QString EsVenta(const QString& columna)
{
    return columna + " in ('P', 'A')";
}

}  // namespace reportesventas
