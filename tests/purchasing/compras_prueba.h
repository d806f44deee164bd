#pragma once

// Builders of purchasing data the posting tests start from: a posted purchase with its
// instalments and a pending return of it. The types, supplier, articles and the payment
// condition "30" they name are made when missing (types as purchase "CO" and return "DC").

#include <QList>
#include <QString>

#include "support/datos.h"

namespace prueba {

// A posted purchase: header and lines in "A", and one posted payable row per instalment with
// the balances given (amount = balance unless montos is given), codes "01", "02" ... from two on.
struct CompraActualizadaPrueba {
    QString tdo = "CO";
    qint64 tri = 1;
    QString sup = "S1";
    QList<double> cuotas = {100, 300, 300};  // open balances
    QList<double> montos;                    // amounts; empty: the balances
    QList<LineaInventario> lineas = {{.art = "A1", .cantidad = 10, .costo = 70}};
    QString tdoOrden;  // the order it came from; empty: none
    qint64 orden = 0;
    QString mon = "DOP";
    double tasa = 1;
};
void compraActualizada(db::Connection& c, const CompraActualizadaPrueba& p);

// A pending return of a purchase, its net amount the given one.
struct DevolucionPendientePrueba {
    QString tdo = "DC";
    qint64 tri = 1;
    QString tdoCompra = "CO";
    qint64 compra = 1;
    QString sup = "S1";
    double neto = 350;
    double itbis = 0;
    QList<LineaInventario> lineas = {{.art = "A1", .cantidad = 5, .costo = 70}};
    QString mon = "USD";
    double tasa = 58;
    QString alm = "01";
};
void devolucionPendiente(db::Connection& c, const DevolucionPendientePrueba& d);

}  // namespace prueba
