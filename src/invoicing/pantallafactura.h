#pragma once

// What the invoice screen and the pro-forma screen share around their line grid, totals row and
// currency fields, so both show and look things up alike.
#include <QString>

#include "invoicing/lineas_reglas.h"
#include "platform/db/row.h"

class QLabel;
class QLineEdit;
class TFormaDocumento;

namespace db {
class Connection;
}
namespace ui {
class StringGrid;
}

namespace pantallafactura {

inline const QString kMonto = QStringLiteral("###,##0.00");
inline const QString kTotal = QStringLiteral("###,###,##0.00");

// A number as a hidden working cell keeps it: full precision, no grouping.
QString texto(double v);

// The article typed in the grid cell (col, row). When nothing matches, the article search opens
// on what was typed and what it leaves in the cell is looked up; empty when still nothing.
db::Row BuscarArticuloCelda(db::Connection& c, ui::StringGrid* grid, int col, int row,
                            bool porSerie = true);

// Shows t in a totals row whose sections are, in this order: items, gross, discount, subtotal,
// tax, net and cost.
void EscribirTotales(TFormaDocumento& forma, const TotalesFactura& t);

// Writes the rate of the currency typed in `moneda` on `fecha` into `tasa`; false when no
// currency is typed. A refused currency takes the focus back and the refusal goes on.
bool PonerTasaMoneda(db::Connection& c, QLineEdit* moneda, QLineEdit* tasa, const QString& fecha);

// The conversion note under the grid for the net in `moneda` at `tasa`; hidden when there is none.
void MostrarConversion(QLabel* nota, QLineEdit* moneda, QLineEdit* tasa, double neto);

}  // namespace pantallafactura
