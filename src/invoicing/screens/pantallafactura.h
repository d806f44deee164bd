#pragma once

// What the invoice screen, the pro-forma screen and the sales documents (quotations, customer
// orders) share around their header fields, line grid, totals row and currency fields, so all of
// them show and look things up alike.
#include <QList>
#include <QString>
#include <functional>

#include "invoicing/lineas_reglas.h"
#include "platform/db/row.h"

class QLabel;
class QLineEdit;
class TFormaDocumento;
struct ColumnaDocumento;

namespace db {
class Connection;
}
namespace ui {
class DateEdit;
class StringGrid;
}  // namespace ui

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

// ---- Header fields ----

// The names beside a code: emptied, then looked up when a code is typed. The warehouse is
// checked against the user's access and the payment condition must exist; a refusal takes the
// focus back to the code.
void NombreVendedor(QLineEdit* codigo, QLineEdit* nombre);
void NombreAlmacen(QLineEdit* codigo, QLineEdit* nombre);
void NombreCondicionPago(QLineEdit* codigo, QLineEdit* nombre);

// A date typed that is no date is refused with `mensaje` and keeps the focus; blank passes.
void VerificarFecha(ui::DateEdit* fecha, const QString& mensaje);

// What a document screen was handed (the document to show, the search text, the active form
// `forma`) is given back as it closes.
void SoltarEntrega(const QString& forma);

// ---- Line grid ----

// The visible columns, followed by hidden working columns up to `total`.
QList<ColumnaDocumento> ConColumnasOcultas(QList<ColumnaDocumento> visibles, int total);

// Removing a row works the lines and totals out again once the grid has settled on the row now
// current.
void RecalcularAlBorrar(TFormaDocumento& forma, std::function<void()> recalcular);

}  // namespace pantallafactura
