#pragma once

// Rules of purchase quotation requests and purchase orders: the arithmetic of an order line,
// saving and reading both documents, the pending quantity of an article on open orders, and
// the rows their printed layouts read. Company, location and inventory type are those of the
// working context. Nothing here shows a window but the save's own failure message.

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "core/documents/documento.h"
#include "platform/db/row.h"

namespace db {
class Connection;
}

namespace ordenes {

// ---- Texts ----
inline const QString kTipoNoValidoSolicitud = QStringLiteral("Tipo de Documento no Válido.");
inline const QString kNoEsOrden = QStringLiteral("Este documento debe ser tipo Orden de Compra.");
inline const QString kTipoRefNoEncontrado = QStringLiteral("Tipo Doc. no encontrado.");
inline const QString kTipoRefNoValido = QStringLiteral("Tipo de Documento no Valido.");
inline const QString kAlmacenNoValido =
    QStringLiteral("Este almacén no es válido para la localidad actual.");
inline const QString kMonedaNoExiste = QStringLiteral("Esta moneda no existe.");
inline const QString kFechaNoValida = QStringLiteral("Fecha no válida.");
inline const QString kNoEncontrada = QStringLiteral("Transacción no encontrada.");
inline const QString kActualizada = QStringLiteral("Esta transacción está actualizada.");
inline const QString kRechazada = QStringLiteral("Esta transacción está Rechazada.");
inline const QString kOrdenActualizada = QStringLiteral("Esta transacción está ACTUALIZADA.");
inline const QString kOrdenAutorizada = QStringLiteral("Esta transacción está AUTORIZADA.");
inline const QString kOrdenAnulada = QStringLiteral("Esta transacción está ANULADA O RECHAZADA.");
inline const QString kFaltaTipo = QStringLiteral("Debe especificar un tipo de documento");
inline const QString kFaltaFecha = QStringLiteral("Debe especificar una fecha.");
inline const QString kFaltaAlmacen = QStringLiteral("Debe especificar un almacen");
inline const QString kFaltaMoneda = QStringLiteral("Debe especificar una moneda");
inline const QString kFaltaProducto = QStringLiteral("Debe especificar un producto");
inline const QString kFaltaCantidad = QStringLiteral("Debe especificar una cantidad.");
inline const QString kFaltaSuplidor = QStringLiteral("Debe especificar un suplidor.");
inline const QString kCentroNoEncontrado = QStringLiteral("Centro no encontrado o no existe.");
inline const QString kUnidadNoEncontrada = QStringLiteral("Unidad de medida no encontrada.");
inline const QString kConversionNoDefinida =
    QStringLiteral("Conversion no definida para esta unidad.");
inline const QString kPendientes = QStringLiteral(
    "Este producto tiene ordenes pendientes de recibir. Desea continuar\nde todos modos?");
inline const QString kGrabado = QStringLiteral("Proceso terminado satisfactoriamente.");
inline const QString kCanceladoSolicitud = QStringLiteral("Proceso Cancelado. ");
inline const QString kCanceladoOrden =
    QStringLiteral("Proceso Cancelado debido al siguiente error: ");
inline const QString kFaltaTipoImprimir = QStringLiteral("Debe especificar un tipo de documento.");
inline const QString kFaltaNumeroImprimir =
    QStringLiteral("Debe especificar un número de transacción.");
inline const QString kNoAutorizada = QStringLiteral("Esta Orden no ha sido autorizada.");
// The authorisation screen's own wording.
inline const QString kNoEsOrdenAutorizacion =
    QStringLiteral("Este documento debe ser tipo orden de compra.");
inline const QString kAutorizada = QStringLiteral("Esta transacción está autorizada.");
inline const QString kFaltaNumeroOrden = QStringLiteral("Debe especificar un numero de orden");
inline const QString kFaltaArticulo = QStringLiteral("Debe especificar un articulo");
inline const QString kFaltaCosto = QStringLiteral("Debe especificar un costo.");
inline const QString kDeseaAutorizar = QStringLiteral("Desea autorizar esta Orden de Compra?");
inline const QString kDeseaCancelar = QStringLiteral("Desea Cancelar esta Orden de Compra?");
inline const QString kTerminadoAutorizacion =
    QStringLiteral("Proceso Terminado satisfactoriamente.");
inline const QString kCanceladoAutorizacion =
    QStringLiteral("Proceso cancelado debido al siguiente error: ");
inline const QString kAntesDeImprimir =
    QStringLiteral("Antes de imprimir una orden debe ser autorizada.");
QString LineaConRecepcion(int item);

// The document type's row when it is of the kind (tdo_tipo); nullopt when the type does not
// exist, an empty row when it exists but is of another kind.
std::optional<db::Row> TipoDeClase(db::Connection& c, const QString& tdo_codigo,
                                   const QString& tdo_tipo);

// ---- Order lines ----

// What decides a line's net cost and ITBIS: the company's rate and the supplier's two flags.
struct CondicionesOrden {
    double tasaItbis = 0;          // gr_cia_itbis
    bool suplidorItbis = true;     // sup_ind_itbis "S" (or no supplier)
    bool preciosIncluyen = false;  // sup_transparentar_itbis "S"
    bool sinArticuloGravado = true;  // a line without an article is taxed
};

struct LineaOrden {
    QString art_codigo;
    QString art_descripcion;
    QString cco_codigo;
    QString unm_codigo;
    QString gravado = QStringLiteral("S");  // art_ind_impuesto
    double cantidad = 0;
    double costoDigitado = 0;  // as typed
    double descuento = 0;      // percentage
    // Computed by CalcularLineaOrden, each rounded as the grid shows it.
    double costoUnitario = 0;  // net of ITBIS, 4 decimals
    double bruto = 0;          // quantity × net cost
    double montoDescuento = 0;
    double itbis = 0;  // 2 decimals
    double neto = 0;   // bruto − discount + ITBIS, 2 decimals
    // The stored item the line was loaded from; 0 for a line typed now.
    int itemOriginal = 0;
};

// Net cost: the typed cost without ITBIS when the supplier's prices include it, else the typed
// cost. ITBIS on (gross − discount) when the supplier charges it and the article is taxed; on a
// line without an article by sinArticuloGravado.
void CalcularLineaOrden(LineaOrden& l, const CondicionesOrden& k);
// A line the grid holds as its net cost: only the amounts from it.
void CalcularMontosOrden(LineaOrden& l, const CondicionesOrden& k);

// A unit typed for an order line: it must exist and, unless it is the article's own, convert to
// it; throws Rechazo with kUnidadNoEncontrada or kConversionNoDefinida. A blank unit passes.
void VerificarUnidadOrden(db::Connection& c, const QString& art_codigo, const QString& unm_codigo);

struct TotalesOrden {
    double bruto = 0;      // Σ quantity × net cost
    double descuento = 0;  // Σ discount
    double itbis = 0;
    double neto = 0;  // Σ line amount
    double total() const { return bruto - descuento; }
};
TotalesOrden SumarOrden(const QList<LineaOrden>& lineas);

// ---- Quotation requests ----

struct LineaSolicitud {
    QString art_codigo;
    double cantidad = 0;
};

struct SolicitudCotizacion {
    QString tdo_codigo;
    qint64 numero = 0;  // 0: the next number of the type
    QDate fecha;
    QString concepto;
    QString alm_codigo;
    QString sup_codigo;        // may be blank
    QString tdo_codigo_orden;  // the goods requisition it came from
    qint64 ord_codigo = 0;
    QList<LineaSolicitud> lineas;  // those with an article are saved, in order
};

// Saves the request pending ("P") in one transaction. Refused (message shown, nothing written)
// without type, date or warehouse; a failure shows kCanceladoSolicitud with its reason.
bool GrabarSolicitudCotizacion(db::Connection& c, SolicitudCotizacion& s,
                               const std::function<void(GrabadorDocumento::Paso)>& trasPaso = {});

// The stored request: header columns with the supplier's name (blank when none) and one row per
// line with the article's columns, in item order; a request without lines gives one row whose
// dti_item is null. Empty when not found.
QList<db::Row> LeerSolicitudCotizacion(db::Connection& c, const QString& tdo_codigo, qint64 numero);
// The same with the company, location, supplier and document type columns the layouts print.
QList<db::Row> LeerSolicitudReporte(db::Connection& c, const QString& tdo_codigo, qint64 numero);

// ---- Purchase orders ----

struct OrdenCompra {
    QString tdo_codigo;
    qint64 numero = 0;  // 0: the next number of the type
    QDate fecha;
    QDate fechaEstimada;  // invalid: none
    QString concepto;
    QString alm_codigo;
    QString sup_codigo;
    QString cpa_codigo;
    QString mon_codigo;
    double tasa = 1;
    QString tdo_codigo_orden;  // the quotation request it came from
    qint64 ord_codigo = 0;
    QList<LineaOrden> lineas;  // those with a description are saved, in order
    // Changes made where orders are authorised: only a stored order is changed; lines with a
    // cost above 0 are saved; currency, rate, delivery date, authorisation and audit columns
    // stay as stored; a stored line keeps its own description and cost centre.
    bool soloCambios = false;
};

// Saves the order pending and not authorised, in one transaction. A stored line with a received
// or cancelled quantity must stay (its itemOriginal among the lines) with its article; it keeps
// its quantities under its new item. Refused without type, warehouse or currency, or when the
// stored order is no longer pending; a failure shows kCanceladoOrden with its reason.
bool GrabarOrdenCompra(db::Connection& c, OrdenCompra& o,
                       const std::function<void(GrabadorDocumento::Paso)>& trasPaso = {});

// The stored order: header columns and one row per line in item order, with the article's
// description (art_descripcion_articulo, null when the article no longer exists) and tax flag
// (art_ind_impuesto); an order without lines gives one row whose dti_item is null. Empty when
// not found.
QList<db::Row> LeerOrdenCompra(db::Connection& c, const QString& tdo_codigo, qint64 numero);
// With the company, location, supplier, document type, payment condition, currency and unit
// columns the layouts print, and the article's description (art_descripcion_articulo, the
// line's own when the article no longer exists) and reference (art_referencia).
QList<db::Row> LeerOrdenReporte(db::Connection& c, const QString& tdo_codigo, qint64 numero);

// Authorises the order (tri_ind_autorizada "S", usr_codigo_autoriza the working user), or
// cancels it (tri_estado "R", each line's quantity not received cancelled), in one transaction,
// only while it is pending; otherwise throws Rechazo with kNoEncontrada, kActualizada or
// kRechazada, and nothing is written.
void AutorizarOrdenCompra(db::Connection& c, const QString& tdo_codigo, qint64 numero);
void CancelarOrdenCompra(db::Connection& c, const QString& tdo_codigo, qint64 numero);

// Quantity of the article still to receive on pending or posted orders of every location of the
// company.
double CantidadPendienteOrdenes(db::Connection& c, const QString& art_codigo);

}  // namespace ordenes
