#pragma once

// Rules of the purchase return: the line amounts and saving a return pending against a posted
// purchase, with its accounting lines when its type writes them. Stock and the supplier's debt
// change when the return is posted.

#include <QDate>
#include <QList>
#include <QString>

#include "core/documents/documento.h"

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
    double itbis = 0;  // above 0: the line is taxed
    double descuento = 0;
    double importe = 0;
};

// Amount quantity x cost; a taxed line's ITBIS at the company's rate; the discount is dropped.
void CalcularLineaDevolucion(LineaDevolucionCompra& l);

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
