#pragma once

// Invoice lines: the checks made as each cell is left, what an article brings into its line
// (price level, offer, customer price, stock and cost), the tax and total of a line, and the
// recalculation of every line with the invoice's totals. Rules only; the invoice screen, the
// pro-forma and the point of sale call them from their grids. Company, location and inventory
// type are the working ones.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/itbis.h"
#include "invoicing/factura.h"
#include "platform/db/row.h"

namespace db {
class Connection;
}

inline const QString kAlmacenNoFacturable = QStringLiteral(
    "Almace no valido para facturar. Por favor, verifique y trate nuevamente.");
// The same refusal where a related customer may use such a warehouse.
inline const QString kAlmacenNoValido =
    QStringLiteral("Almace no valido. Por favor, verifique y trate nuevamente.");
inline const QString kAlmacenOtraLocalidad =
    QStringLiteral("Este almacén no es válido para la localidad actual.");
inline const QString kArticuloRepetido =
    QStringLiteral("Este código ya fue digitado en esta transacción.");
inline const QString kArticuloStatus =
    QStringLiteral("STOP!!! Este artículo no puede ser usado debido a su STATUS.");
inline const QString kArticuloNoEncontrado = QStringLiteral("Artículo no encontrado.!");
inline const QString kSinTipoDocumento = QStringLiteral("Antes de especificar un tipo de documento.");
inline const QString kFaltaSolicitud =
    QStringLiteral("Antes debe especificar una SOLICITUD DE CREDITO!!!");
inline const QString kArticuloFueraSolicitud =
    QStringLiteral("Este articulo no existe en la solicitud de credito seleccionada!!!");
inline const QString kFaltaUnidad = QStringLiteral("Debe especificar una unidad de medida.");
inline const QString kUnidadNoEncontrada = QStringLiteral("Unidad no encontrada.!");
inline const QString kConversionUnidadFactura =
    QStringLiteral("Conversión no definida para esta unidad de medida.!");
inline const QString kSinConversiones =
    QStringLiteral("No ha definido las conversiones de unidades de medidas.!");
inline const QString kCantidadMayorExistencia =
    QStringLiteral("Esta cantidad es mayor que la existencia.!");
inline const QString kPreguntaBackorder =
    QStringLiteral("Cantidad mayor que existencia. Desea continuar de todos modos?");
inline const QString kPrecioCero = QStringLiteral("El precio debe ser mayor que cero(0).");
inline const QString kPrecioBajoCosto = QStringLiteral("El precio debe ser mayor que el costo.!");
inline const QString kPreguntaMinimo =
    QStringLiteral("Precio por debajo del mínimo. Desea continuar de todos modos?");
inline const QString kPrecioNoValido =
    QStringLiteral("STOP!!! Precio de venta no válido. Verifique margen mínimo.");
inline const QString kDescuentoNoValido =
    QStringLiteral("Descuento no válido para esta localidad.!");
inline const QString kFaltaAlmacen = QStringLiteral("Debe especificar un almacen.!");
inline const QString kFaltaArticulo = QStringLiteral("Debe especificar un artículo.!");
inline const QString kFaltaCantidad = QStringLiteral("Debe especificar una cantidad.!");
inline const QString kFaltaPrecio = QStringLiteral("Debe especificar un precio.!");
inline const QString kNoBorraItem = QStringLiteral("Usted no puede borrar item.");
inline const QString kNoModificaPrecio = QStringLiteral("Usted no puede modificar este precio.");
inline const QString kSinExistenciaLista =
    QStringLiteral("El o los productos siguientes no tienen existencia: ");
inline const QString kInteresMenor = QStringLiteral(
    "Esta factura debe ser autorizada debido a que el interés es menor que el esperado!!!");

// What the invoice in hand decides about its lines.
struct ContextoLineas {
    QDate fecha;
    QString clt_codigo;
    bool clienteAplicaOferta = true;
    double clienteDescuento = 0;       // default discount of a new line (clt_descuento)
    bool relacionado = false;          // customer of a related group: no price floors
    bool precioPorMayor = false;       // price level "Por Mayor": art_otro_precio
    bool credito = false;              // the type affects receivables
    QString afectaExistencia = "S";    // the type's Tdo_afecta_existencia
    bool afectaCosto = true;           // the type's tdo_afecta_costo
    double tasaMoneda = 1;             // invoice currency rate (base units per invoice unit)
    QString costoUtilizado;            // gs_costo_utilizado
    bool backorder = false;            // gb_ind_backorder
    itbis::Condiciones itbis;
    // Financing: the recalculation's expected minimum
    double avance = 0;
    double inicial = 0;
    double porcientoInteres = 0;
    int cuotas = 0;
    // The line prices already carry the financing interest: each line is taxed at its own rate
    // (dfa_porciento_itbis when positive) and no expected minimum is checked.
    bool interesEnPrecio = false;
    // What a screen leaves out of line entry.
    bool buscarPorSerie = true;        // an article typed as a serial number is found by it
    bool precioCliente = true;         // the customer's own price (articulo_cliente) applies
    bool cantidadCambiaPrecio = true;  // the quantity resets fixed prices and applies the offer's
                                       // price or discount; otherwise only its minimum margin
    QString almacenNoFacturable = kAlmacenNoFacturable;  // refusal of a warehouse not invoiceable
    // A customer of a related group may sell from a warehouse not marked for invoicing.
    bool almacenRelacionado = false;
    // A price under the minimum is asked about (and marked); otherwise it is refused outright.
    bool preguntarMinimo = true;
    // The recalculation checks what a credit invoice should yield with its financing.
    bool verificarInteres = true;
    // The quantity every article entered starts with (a truck's capacity); 0 leaves the line's.
    double cantidadInicial = 0;
};

// ---- Cells ----

// A warehouse the invoice may sell from at the working location; aceptarNoFacturable lets one
// not marked for invoicing through (the location check still holds).
void VerificarAlmacenFactura(db::Connection& c, const QString& alm_codigo,
                             const QString& noFacturable = kAlmacenNoFacturable,
                             bool aceptarNoFacturable = false);

// The article typed as code, barcode or serial number (in this order; the serial only when
// porSerie); empty when none. The
// line's code is the row's art_codigo.
db::Row BuscarArticuloFactura(db::Connection& c, const QString& texto, bool porSerie = true);

// Fills the line from its article: description, reference, delivery flag, standard ratio, base
// unit, tax flag, stock control, commission, line and subline (a generic article inherits those
// of the line above, given in anterior), the price (level, offer, customer price; an existing
// price of the same article is kept), the customer's discount, stock and cost. Throws
// kArticuloStatus for an article that is not active. Returns the offer's minimum margin.
struct ResultadoArticulo {
    double margenMinimoOferta = 0;
    double otroPrecio = 0;
};
ResultadoArticulo LlenarLineaArticulo(db::Connection& c, const ContextoLineas& k,
                                      const db::Row& articulo, factura::Linea& l,
                                      bool mismoArticulo, const factura::Linea* anterior);

// The credit application (numbered in clt_codigo of its articles) lists the article.
bool ArticuloEnSolicitud(db::Connection& c, const QString& numero, const QString& art_codigo);

// The line's unit: blank on an article priced per unit, unknown, or without a conversion to the
// base unit throws; sets the factor, and the price per unit for articles priced per unit.
void VerificarUnidadLinea(db::Connection& c, factura::Linea& l, const QString& unidadAnterior);

// What leaving the quantity does: fixed price, offer for the quantity, factor, cost per line
// unit and quantity in base units. Returns true when the quantity is above stock and the user is
// to be asked (back-orders allowed); throws kCantidadMayorExistencia without back-orders.
bool VerificarCantidadLinea(db::Connection& c, const ContextoLineas& k, factura::Linea& l,
                            double* margenMinimoOferta);

// What leaving the price does: net price, cost floor, commission adjustment, standard cost.
// Returns true when the price is below the article's minimum and the user is to be asked.
bool VerificarPrecioLinea(db::Connection& c, const ContextoLineas& k, factura::Linea& l,
                          double margenMinimoOferta);
// The minimum selling price of the line's unit cost. A wholesale customer (porMayor) without an
// offer margin is held to the article's wholesale margin when it has one.
double PrecioMinimo(const db::Row& articulo, double costo, bool credito, double margenOferta,
                    bool porMayor = false);

// A discount not above the location's limit.
void VerificarDescuentoLinea(db::Connection& c, double porcientoDescuento);

// A complete line: warehouse, article, quantity and price. Throws with the column to go back to.
struct RechazoLinea {
    int columna;
    QString texto;
};
std::optional<RechazoLinea> LineaIncompleta(const factura::Linea& l);

// ---- Amounts ----

// Price without tax, gross, discount, subtotal, tax, total and cost total of the line from its
// quantity, shown price (dfa_precio_itbis) and discount percentage, by the one line rule
// (itbis::CalcularLinea): gross and discount at the shown price.
void CalcularLineaFactura(factura::Linea& l, const itbis::Condiciones& c);
// The tax conditions of one line: the context's, at the line's own rate where the prices carry
// the financing interest and the line keeps one.
itbis::Condiciones CondicionesLinea(const ContextoLineas& k, const factura::Linea& l);
// Gross, discount and subtotal of a line that holds only its tax and net (taken from another
// document), by the line rule: at the shown price when the price held the tax (gross less
// discount is then the net, the subtotal what the tax leaves of it), else at the price without
// the tax (the subtotal gross less discount).
void CompletarImporteLinea(factura::Linea& l);
// The same figures in cents with the line's tax and net, the line left as it is.
itbis::ImporteCentavos ImporteCompletadoLinea(const factura::Linea& l);
// The line's five figures (dfa_bruto ... dfa_neto) as the rule's.
itbis::Importe ImporteLinea(const factura::Linea& l);

// The totals header: the sums of the lines' figures in cents (itbis::SumaLineas), so the
// invoice's header is what its stored lines add up to; the cost is not rounded.
struct TotalesFactura {
    int lineas = 0;
    double bruto = 0;
    double descuento = 0;
    double subtotal = 0;
    double impuesto = 0;
    double neto = 0;
    double costo = 0;
};
TotalesFactura SumarTotales(const QList<factura::Linea>& lineas);

// The financing interest the lines' prices carry (InteresLinea of each line with an article: at
// its shown price less at its price before interest).
double InteresLineasFactura(const QList<factura::Linea>& lineas);

// Every line worked out again: costs reloaded (when missing, or always with the stock check),
// articles short of stock collected, tax and totals, and the minimum a credit invoice should
// yield with its financing.
struct ResultadoRecalculo {
    TotalesFactura totales;
    QStringList sinExistencia;
    double minimoEsperado = 0;
    bool interesMenor = false;  // every line was marked below the minimum
    QList<int> sinConversion;   // lines whose unit lost its missing conversion
};
ResultadoRecalculo Recalcular(db::Connection& c, const ContextoLineas& k,
                              QList<factura::Linea>& lineas, bool validaExistencia);
