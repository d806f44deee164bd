#pragma once

// Rules of the purchase return: the line amounts and saving a return pending against a posted
// purchase, with its accounting lines when its type writes them. Stock and the supplier's debt
// change when the return is posted.

#include <QDate>
#include <QList>
#include <QString>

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
};

// Amount quantity x cost; the ITBIS at the line's rate, on top of the amount or, for a cost
// that holds it, its share of the amount; the discount is dropped.
void CalcularLineaDevolucion(LineaDevolucionCompra& l);

// The line's amount without ITBIS, as saved and totalled: quantity x cost, or for a cost that
// holds the tax the amount less its tax.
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

// Saves the return pending in one transaction: header, lines, accounting lines. The purchase it
// names must be a posted one; the return takes its currency and rate (the base currency at 1
// when the purchase names none). False when refused or failed (the message was shown, nothing was
// written); the number is in d.numero on success.
bool GrabarDevolucionCompra(db::Connection& c, DevolucionCompra& d,
                            GrabadorDocumento* grabador = nullptr);
