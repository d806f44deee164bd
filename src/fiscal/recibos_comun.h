#pragma once

// What the receipt drivers of the three families share.

#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

#include "fiscal/facturaimpresion.h"
#include "fiscal/notacredito.h"
#include "fiscal/recibos.h"

namespace db {
class Connection;
}

namespace recibos {

// A number without its point, with exactly that many decimals ("#0.00" or "#0.000").
QString Numero(double valor, int decimales);
// The unit price a receipt's item line carries: the line's net (tax included, discount taken)
// over its quantity, formatted "#0.00" and read back, so the printer adds up what it is sent.
// The caller refuses a line of quantity 0 first.
double PrecioUnitario(const LineaFacturaImpresion& l);
// How a line goes to a printer that multiplies a quantity by a unit price of two decimals
// itself. The line's quantity at PrecioUnitario when that product is the stored line; otherwise
// one unit at the stored line, with its quantity and exact unit price in `detalle`, so the
// items add up to the stored sale.
struct ItemRecibo {
    double cantidad = 0;
    double precio = 0;
    double importe = 0;  // what the printer makes of it: the stored line
    QString detalle;     // "2.00 x 100.715" when the line goes as one unit; empty otherwise
    QString descripcion;  // the item's own description; empty: the line's article
};
ItemRecibo ItemDeLinea(const LineaFacturaImpresion& l);
// How a line goes to the Epson printer: by the quantity sold, at the unit price of two decimals
// (tax included) that does not pass the stored line; the cents that price leaves go as a second
// item of one unit, `kAjusteRedondeo`, at the line's rate, so the items add up to the stored line
// and the quantity printed is the one sold. A quantity of more than three decimals or an amount
// below a cent a unit goes as ItemDeLinea does.
inline const QString kAjusteRedondeo = QStringLiteral("AJUSTE REDONDEO");
QList<ItemRecibo> ItemsPorCantidad(const LineaFacturaImpresion& l);
// "Cant. Articulo(s)" of a receipt: the quantities sold added up, with the decimals they carry.
QString CantidadArticulos(const FacturaImpresion& f);
// A text receipt's "Cantidad Precio Importe" line, 30 characters: the quantity as it was sold
// (12.375, 1,234.00), never cut, taking from the price's padding what it needs beyond 5.
QString LineaCantidadPrecio(double cantidad, const QString& precio, const QString& importe);
// An item description on two printer lines of `ancho` characters, cut at the last blank that
// fits so no word is split: the first line and the rest (at most `ancho` more). A description
// that fits goes whole in the first.
QPair<QString, QString> PartirDescripcion(const QString& descripcion, int ancho);
// A memo's text as its lines.
QStringList LineasDeTexto(const QString& texto);
// A line of quantity 0 cannot be printed (its unit price divides by it): says which and
// answers true.
bool RefusarCantidadCero(const FacturaImpresion& f);
// Sets the invoice's printed flag, in the caller's transaction.
void MarcarFacturaImpresa(db::Connection& c, const FacturaImpresion& f);
// Marks the invoice printed and runs registrar in one short transaction; on a failure says that
// the receipt went out with the printer's number nif and was not recorded, and answers false.
bool MarcarImpresa(db::Connection& c, const FacturaImpresion& f, const QString& nif,
                   const std::function<void()>& registrar);

// The credit notes' shared steps: copies blank or above 7 become "0" (false on a text that is
// not a number, said); the customer from the window, the returned invoice's walk-in row and the
// typed id; the refusals before anything is sent (already recorded, unknown NCF type, a line
// of quantity 0), said; the record of the note's number in a transaction of its own.
bool CopiasNotaCredito(VentanaDevolucion& v, int& copias);
ClienteRecibo ClienteNotaCredito(const DevolucionImpresion& d, const VentanaDevolucion& v);
bool RefusarNotaCredito(db::Connection& c, const DevolucionImpresion& d);
bool RegistrarNotaCredito(db::Connection& c, const DevolucionImpresion& d, const QString& nif,
                          const QString& id_impresora);

}  // namespace recibos
