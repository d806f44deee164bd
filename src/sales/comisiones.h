#pragma once

// Commission by scales: each invoice line earns the line's rate on its subtotal net of its share
// of the invoice's card surcharge, paid twice a month; at month end the seller's sales scale,
// found by the month's sales, takes a percentage off the month's commission out of the second
// payment. The first payment is recorded by its closing and read back at month end.

#include <QDate>
#include <QList>
#include <QString>

#include "platform/db/row.h"

namespace db {
class Connection;
}

namespace comisiones {

// A surcharge shared over lines by their subtotals, in cents that add up to it exactly (the last
// line takes the rounding); lines that sum to nothing share it equally.
QList<double> ProrratearCargo(double cargo, const QList<double>& subtotales);

struct FiltroEscalas {
    QString loc_codigo;
    QDate fechaDesde, fechaHasta;
    QString ven_codigo, lin_codigo;
};
// Lines of invoices never annulled, in base currency, by seller, location, type and number, with
// "dfa_comision" (the line's rate), "dfa_cargo_tarjeta" (its share of the invoice's card
// surcharge), "comision_vendedor" (cents) and "nombre_cliente".
QList<db::Row> LineasEscalas(db::Connection& c, const FiltroEscalas& f);

// One seller's figures of a run.
struct Vendedor {
    QString ven_codigo, ven_nombre;
    double ventas = 0;      // the run's converted subtotals
    double tarjeta = 0;     // the card surcharges taken off
    double comision = 0;    // the run's net commission
    double ventasPrimera = 0, comisionPrimera = 0;  // the closed first fortnight (second runs)
    double porciento = 0;   // the scale's percentage for the month's sales
    double descuento = 0;   // (month's commission) × percentage; 0 recorded for a first fortnight
    double aPagar = 0;      // commission − deduction
    double ventasMes() const { return ventasPrimera + ventas; }
    double comisionMes() const { return comisionPrimera + comision; }
};
// The sellers of the lines in their order, with the month-end figures for a second fortnight
// starting on `desde`.
QList<Vendedor> Vendedores(db::Connection& c, const QList<db::Row>& lineas, bool segundaQuincena,
                           const QDate& desde);

// Records the payment of every seller of the run on `hasta`, in one transaction: a first
// fortnight pays the whole commission, a second one the amount left after the deduction. A
// seller already closed on that date refuses the whole closing.
void Cerrar(db::Connection& c, const QList<Vendedor>& vendedores, const QDate& hasta,
            bool segundaQuincena);

}  // namespace comisiones
