#pragma once

// The accounting lines a sales return is rebuilt with from its stored totals and the accounts as
// they are defined now: money returned (receivable or cash) credited with the net, the discount
// reversed, the tax reversed, the sale returned on the type's account, and the cost of sales and
// stock reversed. The sale takes the balancing amount, so the lines always balance whatever the
// stored totals. Not the return save's layout, which works from the return's own lines.

#include <QList>

#include "core/documents/documento.h"

namespace db {
class Row;
}

// From one row with dev_fecha, dev_bruto, dev_descuento, dev_impuesto, dev_neto, dev_costo,
// tdo_afecta_cxc, cat_venta (the type's account) and the ledger parameters' accounts; items in
// order from 1, lines whose condition does not apply left out, every line pending ("P").
QList<CamposFila> RehacerDetalleContableDevolucion(const db::Row& devolucion);
