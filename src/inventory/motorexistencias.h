#pragma once

// The stock and cost engine: every posting that moves goods (inventory documents, invoices and
// returns, pro-formas, purchases, counts, the point of sale) applies its lines here, inside its
// own transaction. Stock changes are written as increments computed by the database from the
// row as it stands, never read, added up here and written back, so postings of several
// workstations at once add up exactly; the row stays locked until the caller commits.

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "core/context/errores.h"
#include "platform/db/row.h"

namespace db {
class Connection;
class Query;
}

// A refusal of the engine whose text is the system's message for the user; the posting screens
// show it before their cancellation message.
class ErrorMovimiento : public RechazoProceso {
public:
    using RechazoProceso::RechazoProceso;
};

inline const QString kConversionNoDefinida =
    QStringLiteral("Conversión no definida para esta unidad.");
inline const QString kExistenciaInsuficiente = QStringLiteral(
    "STOP!!! La cantidad es mayor que la existencia. Por favor verifique y trate nuevamente.");
// The refusals of an exit at a value, naming the article.
inline const QString kExistenciaArticulo =
    QStringLiteral("La cantidad es mayor que la existencia para el artículo: '%1'");
inline const QString kValorExistenciaArticulo =
    QStringLiteral("El valor que sale es mayor que el valor en existencia para el artículo: '%1'");

// Base units in one unit of a document line: 1 when the line's unit is blank or the article's
// base unit, otherwise the conversion's factor. A missing conversion (or one not above zero)
// throws ErrorMovimiento(kConversionNoDefinida).
double FactorConversionLinea(db::Connection& c, const QString& unm_linea,
                             const QString& unm_base);

// One line's effect on one stock row, already in base units and base currency.
struct MovimientoExistencia {
    QString cia;
    QString alm;
    QString tpi;
    QString art;
    int signo = 1;          // +1 entry, -1 exit
    double cantidad = 0;    // base units that carry cost (Q x F); moved at four decimals
    double bonificada = 0;  // base units received free: they move stock but not the average
    double costo = 0;       // per base unit in base currency (C x R)
    // What the line is worth in base currency when the document says (its amount at the rate,
    // to the cent, as its ledger lines book it), so the stock's value moves by what the ledger
    // books. Entries: the average weighs it instead of cantidad x costo, over every unit that
    // enters, free ones too; the last cost stays costo. Exits (a purchase unposted or returned):
    // what leaves is worth it, and what stays is worth the rest, its average worked again from
    // it; one that would leave the stock's quantity or value below zero is refused naming the
    // article, whatever validarSalida says.
    std::optional<double> valor;
    bool afectaCosto = true;     // entries: last and average cost follow the line
    // Entries with afectaCosto: false leaves the last cost as it was, the average alone weighing
    // the line (goods a sale gives back were bought at no new price).
    bool fijaUltimoCosto = true;
    bool validarSalida = true;   // exits: refuse a stock left below zero
    // Exits without a value: they leave at the row's average, quantity x average to the cent,
    // as an exit at that value (a transfer, whose receiving entry takes in what left).
    bool alPromedio = false;
    // Exits at a value from a row that keeps units but is worth less than the value: the units
    // leave at the average instead of being refused (goods already sold and booked must still be
    // delivered; the caller books the difference from what this gives back).
    bool promedioSiNoAlcanza = false;
    // Entries: the average weighs the stock before by its size whatever its sign, with the
    // average as stored: (|X0| x A0 + Q x C) / (|X0| + Q). Purchases price their goods so.
    bool promedioAbsoluto = false;
    // Entries: the average weighs the stock before as stored, sign and all, with the average as
    // stored: (X0 x A0 + Q x C) / (X0 + Q); a divisor of zero gives C. Import liquidations.
    bool promedioComoGuardado = false;
    // Entries of purchases: an open back order is served first. Q at least the back order: the
    // rest enters stock and the back order is 0; less: the back order drops by Q, stock stays.
    bool atenderBackorder = false;
    // Assembled articles (AplicarMovimientoEnsamblado): each component enters at its own
    // art_costo of the assembly, its last and average cost following, instead of keeping them.
    bool costoComponentes = false;
    // With promedioComoGuardado: X0 and A0 taken from these instead of the row, and Q for the
    // average from pesoPromedio (a serial row averaged from its warehouse row read before the
    // entry, its own stock moving by cantidad).
    std::optional<double> existenciaPrevia;
    std::optional<double> promedioPrevio;
    std::optional<double> pesoPromedio;
};

// Applies the movement to articulos_almacen. A missing row is created first with zero stock and
// transit and the three costs at the movement's cost. An entry with afectaCosto sets the last
// cost and the weighted average: (X0 x A0 + Q x C) / (X0 + Q) when the stock X0 before is above
// zero (an average not above zero counting as 0: stock held at no value gains none), else C
// (promedioAbsoluto: the purchases' rule above); the standard cost never changes.
// An exit leaving less than zero with validarSalida throws ErrorMovimiento(kExistenciaInsuficiente);
// the caller rolls back.
// An exit at a value (or at the average) gives back the value, in base currency to the cent, that
// left the row: the value given, or, when it takes the row's last units, the whole value the row
// held (its stock at its average), which the caller books so the stock account keeps nothing no
// unit carries (0 for any other movement).
double AplicarMovimiento(db::Connection& c, const MovimientoExistencia& m);

// The same for each component of an assembled article: cantidad x art_cantidad of the
// component, at the component's own stock row; costs follow only for entries. An article
// without components moves itself.
void AplicarMovimientoEnsamblado(db::Connection& c, const MovimientoExistencia& m);

// Moves one serial number in or out of seriales_almacen (created at zero when missing, with the
// cost on entry). An exit of a serial not in stock throws ErrorMovimiento.
void MoverSerial(db::Connection& c, const MovimientoExistencia& m, const QString& sar_codigo);

// Gives back goods booked in transit by a saved, not yet posted document: its quantity leaves
// ara_salidas_transito (salida) or ara_entradas_transito, never below zero. No row: nothing.
void LiberarTransito(db::Connection& c, const QString& cia, const QString& alm,
                     const QString& tpi, const QString& art, double cantidad, bool salida);

// Sets the last and average cost of the stock row to the cost (cost updates). A missing row is
// created with the three costs at that cost, zero transit and zero stock; soloCrear leaves an
// existing row alone.
void FijarCosto(db::Connection& c, const QString& cia, const QString& alm, const QString& tpi,
                const QString& art, double costo, bool soloCrear);

// ---- Sales postings (invoices, returns, delivery notes, pro-formas) ----

// Whether the working company controls stock on sales (parametros_fac.par_controlar_existencia_pos
// "S"); false when the company has no invoicing parameters.
bool ControlaExistenciaVentas(db::Connection& c);

// How a sales posting moves one article: the movement code ("E" entry, anything else an exit),
// the quantity in base units, and the layer its writes are meant for (ado: the invoice posting,
// which creates a missing stock row when stock is not controlled; otherwise a missing row is
// refused). With controlar, a movement that would leave the stock below zero is refused.
struct MovimientoVenta {
    QString alm;
    QString art;
    QString movimiento;
    bool ado = true;
    double cantidad = 0;
    bool controlar = false;
    // art_ind_ensamblado "S", when the caller read it with its lines; unset, it is read here.
    std::optional<bool> ensamblado;
};

// Moves the stock of the article (working company and inventory type) in the warehouse, or of
// each component of an assembled article (quantity x art_cantidad; the assembled article's own
// row is left alone). The stock change is an increment worked out by the database; a stock left
// at zero or below stamps ara_fecha_fin_existencia with today's date and a back-order that is
// not above zero becomes 0. Refusals throw ErrorMovimiento with the message for the user; rows
// moved before the refusal stay inside the caller's transaction, which the caller rolls back.
// No transaction of its own.
void MoverExistenciaVenta(db::Connection& c, const MovimientoVenta& m);

// The same for a whole posting's lines, in the order given (the caller's lock order): the flags
// not given and the components of the assembled articles are read once for all lines. When
// every stock row appears once, one statement moves a hundred rows and gives back the stock each
// left, locking them in the order given; the refusal is the one the first failing line would
// raise moved on its own. A row moved twice moves line by line, one statement per row.
void MoverExistenciasVenta(db::Connection& c, const QList<MovimientoVenta>& movimientos);
// The same, the one statement per hundred rows sent without waiting for its answer where the
// connection sends so (it travels with the caller's next statement that waits): the stock each row
// left is checked by what it gives back, once the caller has run that statement, with the
// refusals MoverExistenciasVenta gives; nothing is given back when every row was moved and
// checked already (the line-by-line path).
std::function<void()> EnviarExistenciasVenta(db::Connection& c,
                                             const QList<MovimientoVenta>& movimientos);

// Goods of a sale moving at what the sale's ledger lines book for them (valor: pesos, to the
// cent) instead of by quantity at the average, so that the stock account and the stock move
// together when the average is no longer the one the sale was costed at. True when they moved so:
// an entry (an unposted sale giving its goods back) weighs the average with the value and keeps
// the last cost; an exit leaves what stays worth the rest. False, nothing moved, where the goods
// move as every sale's do, by quantity (the caller moves them): the value is what the quantity
// takes at the average to the cent, the article is assembled, it has no row in the warehouse, the
// row holds less than nothing (an entry), or would keep no units or be worth less than the value
// (an exit: what it would keep or lack has no line of the sale to go to).
bool MoverExistenciaVentaValorada(db::Connection& c, const MovimientoVenta& m, double valor);

// A sale's goods moved at what its ledger lines book for them (valor: pesos, to the cent), as
// MoverExistenciaVentaValorada moves them, else by quantity (MoverExistenciaVenta). Gives back
// what they took out of the stock or put into it, in pesos to the cent, where the row says: the
// value where they moved at it; else, for an exit from a row that held them, their quantity at
// the row's average, or the row's whole worth when they were its last units, so that the caller
// books what that differs from the value. None where neither is known: an assembled article, no
// row, an entry by quantity, or an exit that took the row below zero.
std::optional<double> SacarExistenciaVentaValorada(db::Connection& c, const MovimientoVenta& m,
                                                   double valor);

// The same for a posting whose lines each carry the value its ledger lines book (valores, in the
// order of the movements), giving back what each moved in that order: when every line's value is
// what its quantity takes at its row's average the lines move together by quantity, each at its
// value (none for an assembled article or a row not found); otherwise line by line, in the order
// given, as SacarExistenciaVentaValorada moves them.
QList<std::optional<double>> MoverExistenciasVentaValoradas(
    db::Connection& c, const QList<MovimientoVenta>& movimientos, const QList<double>& valores);

// The stock and average of the sales rows of the articles in the warehouses (pairs of warehouse
// and article; working company and inventory type), not locked, the statement sent without
// waiting for its answer where the connection sends so: a posting prepared before its sale is
// numbered reads them with the save's own reads. None for no pairs.
std::unique_ptr<db::Query> EnviarLecturaFilasVenta(
    db::Connection& c, const QList<std::pair<QString, QString>>& almacenArticulo);
// Whether every movement's goods, moved by quantity, leave worth what their ledger lines book
// (valores, pesos, in the movements' order): each value is what its quantity takes at its row's
// average (filas: EnviarLecturaFilasVenta's, answered), to the cent. An assembled article, or a row
// not read, moves by quantity whatever it is worth.
bool SalenPorCantidad(const QList<MovimientoVenta>& movimientos, const QList<double>& valores,
                      const db::Query* filas);

// The same, reading the company's stock control first into gb_controlar_existencia_pos: the
// routine the sales screens call, once per line, inside their own transaction.
void ActualizarExistenciaArticulo(db::Connection& c, const QString& alm_codigo,
                                  const QString& art_codigo, const QString& movimiento, bool ado,
                                  double cantidad);

// The stock row of the article in the warehouse, for the working company and inventory type;
// none when the article has no row there.
std::optional<db::Row> LeerArticuloAlmacen(db::Connection& c, const QString& art_codigo,
                                           const QString& alm_codigo);
