#pragma once

// Rules of the purchase return: the line amounts and saving a return pending against a posted
// purchase, with its accounting lines when its type writes them. Stock and the supplier's debt
// change when the return is posted.

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "core/documents/documento.h"
#include "platform/db/row.h"

namespace db {
class Connection;
}

inline const QString kFaltaTipoCompraDevolucion = QStringLiteral(
    "Debe especificar un tipo de documento para Compra o Recepcion de Inventario.");
inline const QString kFaltaNumeroCompraDevolucion =
    QStringLiteral("Debe especificar un numero para Compra o Recepcion de Inventario.");
inline const QString kNoEsSalida = QStringLiteral("Este documento debe ser de salida.");
inline const QString kNoEsDevolucionCompra =
    QStringLiteral("Este documento debe ser tipo Devolución de Compra.");
inline const QString kCompraNoActualizada =
    QStringLiteral("Esta transacción no ha sido actualizada.");

// What a line of a posted purchase can still give back: what it was bought for, as stored, and
// what the returns saved against it before (those not annulled) took of it. Amounts in cents.
struct LineaCompraDevolvible {
    int item = 0;  // the purchase line's dti_item
    QString art_codigo;
    QString art_descripcion;
    QString unm_codigo;
    double cantidad = 0;  // bought
    qint64 neto = 0;      // bought: its net and tax; its cost is the difference
    qint64 itbis = 0;
    double cantidadDevuelta = 0;
    qint64 netoDevuelto = 0;
    qint64 itbisDevuelto = 0;
    // The unit cost a return line shows (CostoLineaCompraDevuelta) and the rate it is taxed at.
    double costo = 0;
    double tasaItbis = 0;
    bool itbisIncluido = false;
    double pendiente() const;  // the quantity still to give back
};

struct LineaDevolucionCompra {
    QString art_codigo;
    QString unm_codigo;  // the unit of the quantity and cost; blank: the article's own
    double cantidad = 0;
    double costo = 0;
    // The ITBIS percentage the line is taxed at (0: untaxed), and whether its cost holds the
    // tax: those of the purchase line it returns (TasaLineaCompraDevuelta), the article's rate
    // on a cost without tax for a line typed without one (TasaArticuloDevolucion).
    double tasaItbis = 0;
    bool itbisIncluido = false;
    double itbis = 0;
    double descuento = 0;
    double importe = 0;
    // The purchase line it gives back (0: a line typed without one) and, once read, what that
    // line can still give back.
    int itemCompra = 0;
    std::optional<LineaCompraDevolvible> compra;
};

// The line's amounts, the discount dropped. A line of a purchase line gives back what that
// line cost, whatever cost is typed over it: for its whole remaining quantity exactly what is left of the
// stored net and tax, for a part its share of them (quantity returned / quantity bought, to the
// cent, never more than is left). Any other line: quantity x cost, the ITBIS at the line's rate
// on top or, for a cost that holds it, its share of the amount.
void CalcularLineaDevolucion(LineaDevolucionCompra& l);
// Whether the line is priced as the purchase line it returns (above) or as typed.
bool DevuelveComoComprada(const LineaDevolucionCompra& l);

// The line's amount without ITBIS, as saved and totalled: the amount less its tax for a line
// priced as bought or a cost that holds the tax, else quantity x cost.
double MontoSinItbisDevolucion(const LineaDevolucionCompra& l);

// The rate a return line takes from the stored line it returns (a purchase's, or a saved
// return's): the rate stored with it; an older line without one, taxed, the article's rate
// (the company's when the article has none). An untaxed line stays untaxed.
void TasaLineaCompraDevuelta(const db::Row& linea, LineaDevolucionCompra& l);
// The rate of a line typed without a purchase line: the article's when it is taxed (the
// company's when it has none of its own), on a cost without tax; none for an article not found
// (an empty row).
void TasaArticuloDevolucion(const db::Row& articulo, LineaDevolucionCompra& l);
// The cost a return line shows for a stored line: the purchase's cost of one unit after its
// discount, with the tax inside when its price held it.
double CostoLineaCompraDevuelta(const db::Row& linea, bool devolucion);

// The lines of the posted purchase, in item order, each with what the returns of the purchase
// not annulled took (the return being saved again, named
// by its type and number, left out). A line of an older return that names no purchase line
// counts against the first line of its article.
QList<LineaCompraDevolvible> LineasCompraDevolvibles(db::Connection& c, const QString& tdoCompra,
                                                     qint64 compra,
                                                     const QString& tdoDevolucion = {},
                                                     qint64 devolucion = 0);
// The purchase line a return line gives back: the one it names (of its article), else the
// first line of its article that has more left than tomado (what other lines of the return take
// of it already), else the first of its article (the return then asks more than is left);
// nullptr when the purchase has no line of the article.
const LineaCompraDevolvible* LineaCompraDeDevolucion(const QList<LineaCompraDevolvible>& compra,
                                                     const QString& art, int itemCompra,
                                                     double tomado);
// The line gives back x: its item, what x can still give back, and x's cost, rate and unit.
void AsignarLineaCompra(LineaDevolucionCompra& l, const LineaCompraDevolvible& x);
// The refusal of a line whose article the purchase lacks: "Línea 2: El artículo A9 no está en
// la compra CO-15.".
QString ArticuloFueraDeCompra(int linea, const QString& art, const QString& tdoCompra, qint64 compra);

// The return line the window proposes for a purchase line: its article and unit, the quantity
// still to give back, the unit cost and rate of the purchase line.
LineaDevolucionCompra LineaDevolucionDeCompra(const LineaCompraDevolvible& x);

struct DevolucionCompra {
    QString tdo_codigo;
    qint64 numero = 0;  // 0: the next free number of the type
    QDate fecha;
    QString referencia;
    QString concepto;
    QString tdo_compra;
    qint64 numeroCompra = 0;
    QDate fechaCompra;
    QString sup_codigo;
    QString alm_codigo;
    QString cpa_codigo;
    QList<LineaDevolucionCompra> lineas;  // lines with an article are saved, in this order
};

// The return type's checks: a purchase return ("DC") that takes goods out.
void ValidarTipoDevolucion(db::Connection& c, const QString& tdo_codigo);

// Saves the return pending in one transaction: header, lines, accounting lines. Every line gives
// back a line of the purchase (LineaCompraDeDevolucion; an article the purchase lacks is refused,
// ArticuloFueraDeCompra), no more than that line has left, counted again under the purchase's
// lock, and is priced as its share; a line of quantity 0 is not stored; the lines pass the typed
// lines' check. The purchase it names must be a posted one; the return takes its currency and rate (the base currency at 1
// when the purchase names none). False when refused or failed (the message was shown, nothing was
// written); the number is in d.numero on success.
bool GrabarDevolucionCompra(db::Connection& c, DevolucionCompra& d,
                            GrabadorDocumento* grabador = nullptr);
