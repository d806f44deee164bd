#pragma once

// Rules of an import liquidation: how each line gets its landed unit cost in RD$ from its FOB
// price, its share of the shipment's costs, the exchange rate and its customs tax; the header
// totals and cost factors; saving the liquidation with its accounting lines; reading it back.
// Every value is rounded as the screen shows it and the next step works on that rounded value.
// Nothing here shows a window but the save's own failure message.

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

#include "core/documents/documento.h"
#include "platform/db/row.h"

namespace db {
class Connection;
}

namespace liqimp {

// ---- Texts ----
inline const QString kLiqNoEsEntrada =
    QStringLiteral("Este documento no es tipo entrada. Por favor Verifíque.!");
inline const QString kLiqNoPermiteRecepciones =
    QStringLiteral("Este documento no permite recepciones. Por favor Verifíque.!");
inline const QString kLiqFaltaCondicion =
    QStringLiteral("Debe especificar una condición de pago. Por favor verifíque.!");
inline const QString kLiqCondicionNoEncontrada =
    QStringLiteral("Condición depago no encontrada. Por favor verifíque.!");
inline const QString kLiqMargenPmNoValido =
    QStringLiteral("Cantidad no es válida.  Por favor Verifíque.!");
inline const QString kLiqMargenDetNoValido =
    QStringLiteral("Cantidad no válida.  Por favor Verifíque.!");
inline const QString kLiqFaltaCostoFob =
    QStringLiteral("Debe especificar un costo FOB. Por favor Verifíque.!");
inline const QString kLiqFaltaTipo =
    QStringLiteral("Debe especificar un tipo de documento. Por favor Verifíque.!");
inline const QString kLiqFaltaAlmacen =
    QStringLiteral("Debe especificar un código de almacén. Por favor Verifíque.!");
inline const QString kLiqFaltaSuplidor =
    QStringLiteral("Debe especificar un código de suplidor. Por favor Verifíque.!");
inline const QString kLiqFaltaFactura =
    QStringLiteral("Debe especificar un número de factura. Por favor Verifíque.!");
inline const QString kLiqNoEncontrada = QStringLiteral("liquidación no encontrada.!");
inline const QString kLiqActualizada = QStringLiteral("Esta liquidación está actualizada.!");
inline const QString kLiqRechazada = QStringLiteral("Esta liquidación está Rechazada.!");
inline const QString kLiqGrabada = QStringLiteral("Proceso terminado satisfactoriamente.!");
inline const QString kLiqCancelada =
    QStringLiteral("Proceso Cancelado debido al siguiente mensaje: ");
inline const QString kLiqCanceladaFormato2 = QStringLiteral("Proceso Cancelado.!");

// ---- Landed cost ----

// The header amounts a line and the totals read.
struct MontosLiquidacion {
    double fob = 0;                // US$
    double flete = 0;              // US$
    double otroCosto = 0;          // US$
    double tasa = 0;               // RD$ per US$
    double gastoLey = 0;           // customs service RD$
    double gastosAduana = 0;       // RD$
    double otrosGastos = 0;        // RD$
    double seguro = 0;             // RD$
    double gastosFinancieros = 0;  // RD$
    double impuestos = 0;          // customs taxes RD$ (the total only)
    double margenPm = 0;           // wholesale margin %
    double margenDetalle = 0;      // retail margin %
    // The RD$ expenses a line takes its share of, added in this order.
    double gastosADistribuir() const;
};

// One line: what the user types and what the computation writes. Every computed value holds
// two decimals except costoFob (four), impuestos (not rounded) and totalFob in dimension mode
// (the factor's four).
struct LineaLiquidacion {
    QString art_codigo;
    QString unm_codigo;
    QString sar_codigo;  // the second format's serial number, in place of the unit
    QString sup_codigo;
    double cantidad = 0;           // typed
    double costoFob = 0;           // typed FOB unit price US$
    double impuestoUnitario = 0;   // typed customs tax per unit RD$
    double costoUnitario = 0;      // landed unit cost RD$
    double otroPrecio = 0;         // wholesale price (typed or from the margin)
    double precio = 0;             // retail price (typed or from the margin)
    double costoCf = 0;            // cost and freight per unit US$
    double impuestos = 0;          // customs tax of the line RD$
    double total = 0;              // RD$ cost per unit (per line in dimension mode)
    double costoFlete = 0;         // freight share
    double otroCosto = 0;          // other US$ cost share
    double subtotal = 0;           // RD$ value
    double otrosGastos = 0;        // RD$ expense share
    double gastosAduana = 0;       // total / customs charges
    double seguro = 0;             // total / insurance
    double gastosFinancieros = 0;  // total / financial charges
    double totalUs = 0;
    double totalFob = 0;           // FOB value of the line, or the dimension factor
    // From the article and the unit: dimension factor (0: by value), units of the base unit in
    // one unit of the line (0 reads 1), freight base ("P": freight added after the rate).
    double factorDimension = 0;
    double cantidadConversion = 0;
    QString baseFlete;
};

enum class CeldaLiquidacion { Fob, ImpuestoUnitario };

enum class ResultadoLineaLiq {
    Calculada,
    SinCantidad,  // nothing computed: no quantity above 0
    SinCostoFob   // nothing computed; the screen shows kLiqFaltaCostoFob
};

// The line step, run when its FOB or unit-tax cell is left. Returns the distribution factor
// through factor (0 when nothing was computed). Prices follow the margins above 0 only; the
// customs-charge, insurance and financial figures only when leaving the FOB cell.
ResultadoLineaLiq CalcularLineaLiquidacion(LineaLiquidacion& l, const MontosLiquidacion& m,
                                           CeldaLiquidacion celda, double* factor = nullptr);

// The quantity step: quantity rounded, the line's customs tax = unit tax × quantity.
void CalcularCantidadLiquidacion(LineaLiquidacion& l);

struct TotalesLiquidacion {
    double subtotalFob = 0;  // Σ of the lines' FOB value
    double costoCf = 0;      // FOB + freight
    double totalUs = 0;      // C&F + other US$ costs
    double subtotal = 0;     // total US$ × rate
    double total = 0;        // RD$
    double factorFob = 0;    // total / FOB (0 without FOB)
    double factorCf = 0;     // total / C&F (0 without C&F)
};
TotalesLiquidacion CalcularTotalesLiquidacion(const MontosLiquidacion& m,
                                              const QList<LineaLiquidacion>& lineas);

// ---- Second format: by value only, lines carrying a serial number ----

// Its line step (leaving the FOB or the unit-tax cell): the share f is the line's FOB value over
// the header's FOB, with or without freight; the RD$ expenses are the line's, not per unit.
ResultadoLineaLiq CalcularLineaLiquidacion2(LineaLiquidacion& l, const MontosLiquidacion& m,
                                            CeldaLiquidacion celda, double* factor = nullptr);
// Its header totals: as the first format's, "Total en RD$" without the customs taxes.
TotalesLiquidacion CalcularTotalesLiquidacion2(const MontosLiquidacion& m,
                                               const QList<LineaLiquidacion>& lineas);
// "Recalcular", also run before every save: every line with an article costed per unit from
// its FOB unit price's share of the header FOB, each expense counted once (the customs charges,
// insurance and financial charges inside the RD$ expenses, their shares kept as the line's
// figures), prices from the unit cost this pass gives; then the header totals, customs taxes
// included, "Sub-Total FOB US$" the sum of the lines' FOB unit prices.
TotalesLiquidacion RecalcularLiquidacion2(const MontosLiquidacion& m,
                                          QList<LineaLiquidacion>& lineas);

// ---- Lines against the header ----

// The FOB of a line as the check below counts it: its FOB value (the quantity at the FOB unit
// price), or for a line by dimension, whose [22] holds the factor, the quantity at the FOB unit
// price as stored.
double FobLineaLiquidacion(const LineaLiquidacion& l);
// The refusal of a liquidation whose lines' FOB does not add up to its header's FOB in cents
// ("Sub-Total FOB US$ 200.00 ≠ FOB 1,000.00"): its costs would be spread over part of the goods
// only. Empty when they agree.
QString DiferenciaFobLiquidacion(double fobLineas, double fob);

// ---- Saving ----

struct Liquidacion {
    QString tdo_codigo;
    qint64 numero = 0;  // 0: the next free number of the type
    QString cpa_codigo;  // may be blank
    QDate fecha, fechaFactura, fechaVence, fechaRecibido;  // invalid: not written
    QString numeroFactura;
    QString numeroImportacion;
    QString alm_codigo;
    QString sup_codigo;
    QString datosTransporte;
    MontosLiquidacion montos;
    TotalesLiquidacion totales;
    double itbis = 0;
    // The second format: serial numbers instead of units, no ITBIS, no accounting lines, and a
    // failure told only as kLiqCanceladaFormato2.
    bool formato2 = false;
    QList<LineaLiquidacion> lineas;  // those with an article are saved, renumbered from 1
};

// Saves the liquidation pending ("P") under the working company and location, in one
// transaction, with its accounting lines when the type's tdo_ediario_banco is "E" (the goods
// by ValoresLineasLiquidacion on their accounts, the ITBIS paid, the foreign payable).
// Refused (message shown, nothing written) without type, warehouse, supplier or invoice number,
// with an unknown payment condition, when its lines' FOB is not its header's
// (DiferenciaFobLiquidacion), or over a posted or rejected liquidation; a failure shows
// kLiqCancelada with its reason.
bool GrabarLiquidacion(db::Connection& c, Liquidacion& l,
                       const std::function<void(GrabadorDocumento::Paso)>& trasPaso = {});

// One saved line of a liquidation: what its goods are worth in stock and the inventory account
// its article's stock is carried on.
struct ValorLineaLiquidacion {
    int item = 0;
    QString cuenta;
    double valor = 0;
};

// The goods of a liquidation are worth its total less the ITBIS paid on the import (to the cent),
// which the books carry apart as ITBIS paid; that value is shared over its saved lines in item
// order in proportion to quantity × landed unit cost, to the cent, the largest line taking what
// rounding leaves. Each line's account is its article's sub-line inventory account, else the
// company's cat_inventario. The save books these values and the posting enters them into stock,
// so the ledger and the stock agree.
QList<ValorLineaLiquidacion> ValoresLineasLiquidacion(db::Connection& c, const QString& cia,
                                                     const QString& loc, const QString& tdo,
                                                     qint64 numero, double total, double itbis);
double ValorMercanciaLiquidacion(double total, double itbis);

// The stored liquidation of the working company and location with its lines in item order,
// joined with the company, type, supplier and article (ART_DESCRIPCION); empty when not found
// or without lines.
QList<db::Row> LeerLiquidacion(db::Connection& c, const QString& tdo_codigo, qint64 numero);

}  // namespace liqimp
