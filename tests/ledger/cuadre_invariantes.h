#pragma once

// What every row of the writers' table checks after it writes, each comparing figures that come
// from different places (the drawn inputs, the stored lines, the stored header, the payments, the
// cash desk, the accounting detail, the balances before and after), never a figure with the one
// it was made from.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantHash>

#include "support/sorteo.h"

namespace db {
class Connection;
class Row;
}  // namespace db

namespace prueba {

// "table doc[ loc]: debits/credits" of every document whose stored accounting lines differ in
// cents, in each location where the lines carry one of their own.
QStringList Descuadres(db::Connection& c);
// "table.column" of every numeric column of the schema holding a value with more decimals than
// its scale (two for amounts, four for rates and unit costs).
QStringList FueraDeEscala(db::Connection& c);
// What every row ends with, on both engines: no detail out of balance anywhere and no amount
// beyond its column's decimals.
void VerificarEscritos(db::Connection& c);

// The five figures of a stored line (gross, discount, subtotal, tax, net), in cents: the row's
// first five columns.
ImporteEsperado Guardado(const db::Row& r);
// The stored lines of a document table under the condition (a "where ..." text), in the order
// given, and its stored header: the five columns or expressions named, in the order above.
QList<ImporteEsperado> LineasGuardadas(db::Connection& c, const QString& tabla,
                                       const QStringList& columnas, const QString& donde,
                                       const QString& orden);
ImporteEsperado EncabezadoGuardado(db::Connection& c, const QString& tabla,
                                   const QStringList& columnas, const QString& donde);
// Each stored line is the one the test worked out from what was drawn, and obeys the line rule:
// without the tax in its price, gross - discount = subtotal; with it, gross - discount = net;
// always subtotal + tax = net. antesDeItbis: the document keeps each line's gross and discount
// before the tax (gross - discount = subtotal on every line).
void VerificarLineas(const QList<ImporteEsperado>& guardadas, const QList<LineaSorteada>& sorteadas,
                     bool antesDeItbis = false);
// The stored header is the sum of its stored lines (gross and discount before the tax) and its
// net the total that was offered (the window's, the rule's) and paid for.
void VerificarEncabezado(const ImporteEsperado& encabezado, const QList<ImporteEsperado>& lineas,
                         qint64 ofrecido);

// What the cash desk holds of a document: its rows' amounts added up by currency, in cents.
QMap<QString, qint64> Caja(db::Connection& c, const QString& tdo, qint64 numero);

// Instalments add up to what was financed and each one's capital lies between 0 and it.
void VerificarCuotas(const QList<double>& montos, double financiado,
                     const QList<double>& capitales = {});

// "table key column amount" of the balance columns of the rows of a table, to the cent: taken
// before a posting and after its undoing, they must be equal.
QStringList Saldos(db::Connection& c, const QString& tabla, const QStringList& clave,
                   const QStringList& columnas, const QString& condicion = "1 = 1");

// One amount of a query's first row, in cents (0 when there is none).
qint64 MontoConsulta(db::Connection& c, const QString& sql, const QVariantHash& parametros = {});

// The stock row of an article in a warehouse of company 01 (inventory type 01): its quantity in
// ten-thousandths and what it is worth, its quantity at its average cost, in cents (both columns
// keep four decimals, so the value is worked from them as integers); zero when there is none.
struct FilaExistencia {
    qint64 cantidad = 0;
    qint64 valor = 0;
};
FilaExistencia Existencia(db::Connection& c, const QString& alm, const QString& art);

}  // namespace prueba
