#pragma once

// Customer orders: recorded, printed and reloaded; they move no stock and no money. Their lines
// are checked against units, stock, cost and the location's discount limit as they are typed.
// Company, location and inventory type are the working ones.

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "core/documents/documento.h"
#include "core/itbis.h"
#include "platform/db/row.h"
#include "sales/cotizaciones.h"

namespace db {
class Connection;
}

namespace pedido {

inline const QString kNoEsPedido = QStringLiteral("Este documento debe ser tipo Pedido.");
inline const QString kFechaNoValida = QStringLiteral("Fecha no válida.");
inline const QString kUnidadNoEncontrada = QStringLiteral("Unidad no encontrada.");
inline const QString kConversionNoDefinida =
    QStringLiteral("Conversion no definida para esta unidad de medida.");
inline const QString kSinConversiones =
    QStringLiteral("No ha definido las conversiones de unidades de medidas.");
inline const QString kMayorExistencia = QStringLiteral("Esta cantidad es mayor que la existencia.");
inline const QString kPrecioCero = QStringLiteral("El precio debe ser mayor que cero(0)");
inline const QString kFaltaArticuloPrecio = QStringLiteral("Debe especificar un articulo.");
inline const QString kArticuloNoEncontrado = QStringLiteral("Articulo no encontrado.");
inline const QString kPrecioBajoCosto = QStringLiteral("El precio debe ser mayor que el costo.");
inline const QString kDescuentoNoValido = QStringLiteral("Descuento no valido para esta localidad");
inline const QString kFaltaArticulo = QStringLiteral("Debe especificar un articulo");
inline const QString kFaltaCantidad = QStringLiteral("Debe especificar una cantidad.");
inline const QString kFaltaPrecio = QStringLiteral("Debe especificar un precio.");
inline const QString kFaltaTipo = QStringLiteral("Debe especificar un tipo de documento");
inline const QString kFaltaFecha = QStringLiteral("Debe especificar una fecha.");
inline const QString kFaltaAlmacen = QStringLiteral("Debe especificar un almacén");
inline const QString kFaltaCliente = QStringLiteral("Debe especificar un código de cliente.");
inline const QString kFaltaVendedor = QStringLiteral("Debe especificar un Vendedor.");
inline const QString kClienteNoEncontrado = QStringLiteral("Codigo de cliente no encontradao.");
inline const QString kFaltaMoneda = QStringLiteral("Debe especificar una moneda.");
inline const QString kTasaNoValida = QStringLiteral("Tasa no válida.");
inline const QString kGrabado = QStringLiteral("Proceso terminado satisfactoriamente.");
inline const QString kCancelado = QStringLiteral("Proceso Cancelado. ");
inline const QString kNoEncontrado = QStringLiteral("Número de Pedido no Encontrado. Verifíque.!");
inline const QString kEstaActualizado = QStringLiteral("Este Pedido está Actualizado.!");
inline const QString kFueRechazado = QStringLiteral("Este Pedido fué Rechazado.!");
inline const QString kReferenciaNoEncontrada = QStringLiteral("Transacción no encontrada.");
inline const QString kCotizacionRechazada = QStringLiteral("Esta cotización está Rechazada.");
inline const QString kImprimirSinTipo = QStringLiteral("Debe especificar un tipo de documento.");
inline const QString kImprimirSinNumero = QStringLiteral("Debe especificar un número de pedido.");
inline const QString kImprimirNoEncontrado = QStringLiteral("Transacción no encontrada.!");

struct Linea {
    QString art_codigo;
    QString art_descripcion;
    QString art_referencia;
    QString unm_codigo;
    double cantidad = 0;
    double precio = 0;
    double pdescuento = 0;
    double impuesto = 0;
    double neto = 0;
    // Working values of line entry.
    QString controla;  // art_controla_existencia
    double existencia = 0;
    double costo = 0;  // of one line unit
    QString gravado = QStringLiteral("S");
    double cantidadBase = 0;

    // The line's figures by the line rule: gross and discount at the price, its tax and net.
    itbis::Importe importe() const;
};

struct Condiciones {
    double tasaItbis = 0;  // gr_cia_itbis
    bool clientePaga = true;
};
// Tax and total of the line from its quantity, price and discount by the one line rule
// (itbis::CalcularLinea): the tax is added on top when the customer pays it and the article is
// taxed.
void CalcularLinea(Linea& l, const Condiciones& k);

// The lines an order takes from a quotation (the order window's import): each at the quotation's
// price before the tax as stored, and the quotation's own discount percentage (one worked back
// from its rounded amounts may price the line a cent off), so the order comes to what the
// quotation offered; tax and total by the quotation's figures until CalcularLinea runs.
QList<Linea> LineasDeCotizacion(const cotizacion::Cotizacion& q);

struct Totales {
    int items = 0;
    double bruto = 0;
    double descuento = 0;
    double subtotal = 0;
    double impuesto = 0;
    double neto = 0;
};
// Sums of the lines that hold an article, in cents (itbis::SumaLineas).
Totales SumarTotales(const QList<Linea>& lineas);

// ---- Cells ----

// The article's description, reference, unit (when the line has none), price (when it has none),
// tax and stock-control marks, stock and unit cost (by the cost method) in the warehouse.
void LlenarArticulo(db::Connection& c, const db::Row& articulo, const QString& alm_codigo,
                    const QString& costoUtilizado, Linea& l);
// The unit exists and converts to the article's base unit; throws with the text to show.
void VerificarUnidad(db::Connection& c, const QString& unm_codigo, const QString& base);
// The unit factor, the line's cost and its quantity in base units; refuses a quantity above the
// stock of an article that controls it. costoBase is the cost of one base unit.
double VerificarCantidad(db::Connection& c, Linea& l, const QString& base, double costoBase);
// A price above 0 and, unless the article may be sold below cost, above the line's cost.
void VerificarPrecio(db::Connection& c, const Linea& l);
// A discount percentage within the working location's limit.
void VerificarDescuento(db::Connection& c, double pdescuento);

// ---- The order ----

struct Pedido {
    QString tdo_codigo;
    qint64 ped_codigo = 0;  // 0: the next number of the type
    QString tdo_codigo_referencia;
    qint64 ped_codigo_referencia = 0;
    QDate ped_fecha;
    QString clt_codigo, ven_codigo, cpa_codigo, alm_codigo;
    QString ped_concepto;
    QString mon_codigo;
    double mon_tasa = 0;
    Totales totales;  // as the totals bar shows them
    QList<Linea> lineas;
    QString ped_estado = QStringLiteral("P");
};

// A type of kind "PE"; throws kNoEsPedido otherwise. Returns its description.
QString VerificarTipoPedido(db::Connection& c, const QString& tdo_codigo);

enum class Campo { Tipo, Fecha, Almacen, Cliente, Vendedor, Moneda, Tasa };
struct Falta {
    Campo campo;
    QString texto;
};
// The first field a save needs and lacks (the customer must exist).
std::optional<Falta> VerificarPedido(db::Connection& c, const Pedido& p);

// Why a stored order may not change any more; empty when it may.
QString Bloqueo(const QString& ped_estado);

// Saves the order pending with the lines that hold an article, numbered 1, 2, ...; the lines of
// a longer earlier version go. One transaction; a failure shows kCancelado with its reason.
bool GrabarPedido(db::Connection& c, Pedido& p,
                  const std::function<void(GrabadorDocumento::Paso)>& trasPaso = {});

// The stored order with its lines in item order; nullopt when there is none.
std::optional<Pedido> LeerPedido(db::Connection& c, const QString& tdo_codigo, qint64 ped_codigo);

// What the printed order reads: one row per line with company, location, type and seller.
QList<db::Row> LeerPedidoReporte(db::Connection& c, const QString& tdo_codigo, qint64 ped_codigo);

}  // namespace pedido
