#pragma once

// Rules of the purchase reception: the arithmetic of a line (cost without ITBIS, discount,
// ITBIS, amount, margin and suggested price), the totals, and saving a reception pending with
// its lines, goods in transit and accounting lines. Company, location and inventory type are
// those of the working context. Nothing here shows a window.

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include "core/cuadrecontable.h"
#include "core/documents/documento.h"
#include "platform/db/row.h"

namespace db {
class Connection;
}

inline const QString kFaltaTipoDocumentoRecepcion =
    QStringLiteral("Debe especificar un tipo de documento");
inline const QString kFaltaFacturaRecepcion = QStringLiteral("Debe especificar un No. de factura.");
inline const QString kFaltaFechaRecepcion = QStringLiteral("Debe digitar una fecha de recepción.");
inline const QString kFaltaAlmacenRecepcion = QStringLiteral("Debe especificar un almacen");
inline const QString kFaltaCondicionRecepcion =
    QStringLiteral("Debe especificar una condición de pago.");
inline const QString kFaltaSuplidorRecepcion = QStringLiteral("Debe digitar un suplidor.");
inline const QString kSubtotalNoValido =
    QStringLiteral("STOP!!! Subtotal no válido para esta transacción.");
inline const QString kItbisNoValido = QStringLiteral("STOP!!! ITBIS no válido para esta transacción.");
inline const QString kFacturaONcfExiste =
    QStringLiteral("Esta FACTURA O NCF ya existe para este suplidor: ");
inline const QString kFaltaNcfRecepcion = QStringLiteral("STOP!!! Debe digitar un NCF.");
inline const QString kNcfNoRequerido = QStringLiteral("STOP!!! Esta localidad no requiere NCF.");
inline const QString kNoEsEntrada = QStringLiteral("Este documento no es tipo entrada.");
inline const QString kNoEsCompra = QStringLiteral("Este documento debe tipo Compra.");
inline const QString kCuentaInventarioNoValida = QStringLiteral("Cuenta de inventario no valida.");
inline const QString kCuentaItbisNoValida = QStringLiteral("Cuenta de Itbis no valida.");
inline const QString kCuentaDescuentoNoValida = QStringLiteral("Cuenta de Descuento no valida.");
inline const QString kCuentaSuplidorNoValida =
    QStringLiteral("Cuenta de Suplidor o Tipo Doc. valida.");
inline const QString kSinArticuloLinea = QStringLiteral("Debe especificar un articulo");
inline const QString kSinCantidadLinea = QStringLiteral("Debe especificar una cantidad.");
inline const QString kSinCostoLinea = QStringLiteral("Debe especificar un costo.");
inline const QString kSecuenciaRecepcionExiste = QStringLiteral(
    "Esta secuencia ya existe. Por favor, grabe nuevamente para que el sistema actualice la "
    "secuencia.");
inline const QString kRecepcionNoGrabable =
    QStringLiteral("No se puede grabar esta transacción debido a su estado!!!");
inline const QString kOrdenNoEncontradaRecepcion =
    QStringLiteral("Transacción no encontrada o fue recibida anteriormente.");
inline const QString kOrdenRechazadaRecepcion = QStringLiteral("Esta transacción está Rechazada.");
inline const QString kOrdenActualizadaRecepcion =
    QStringLiteral("Esta transacción ha sido actualizada.");
inline const QString kFacturaOtraNoEncontrada =
    QStringLiteral("Factura no encontrada. Por favor, reviste y trate nuevamente!!!");
inline const QString kRecepcionSinLineas =
    QStringLiteral("La recepción no tiene líneas con cantidad y costo.");
inline const QString kRecepcionNoAutorizada =
    QStringLiteral("Esta transacción no ha sido autorizada.");
inline const QString kErrorMarcarRecepcionImpresa =
    QStringLiteral("Error al grabar el estado de la transaccion.");

// What decides whether a line carries ITBIS and whether its cost includes it.
struct CondicionesItbis {
    bool localidadNcf = false;  // the location works with fiscal receipts
    bool tipoNcf = false;       // the document type issues fiscal receipts
    bool suplidorItbis = true;  // ITBIS is charged on the supplier's purchases
    bool inclusivo = false;     // the supplier's prices include ITBIS
};

// No supplier yet counts as one charging ITBIS with prices that include it; the location's
// print type "adm" treats every supplier so (not in the older form: forzarAdm false).
CondicionesItbis CondicionesSuplidor(const db::Row& suplidor, bool tipoNcf, bool forzarAdm = true);

struct LineaRecepcion {
    QString art_codigo_suplidor;
    QString art_codigo;
    QString unm_codigo;
    double cantidad = 0;
    double bonificada = 0;  // free goods: saved, never priced
    double descuento = 0;   // percentage
    double costo = 0;       // unit cost as invoiced
    double margen = 0;      // percentage over the net unit cost
    double precioActual = 0;
    double precioSugerido = 0;
    QString indImpuesto;  // "S": taxable article
    double porcientoItbis = 0;
    double markupCosto = 0;
    // The line of the reception's purchase order it receives (dti_item of orden_compra_detalle);
    // 0: none named, its quantity goes over the order's lines of its article in order.
    int itemOrden = 0;
    // Computed by CalcularLineaRecepcion; the amounts in cents.
    double costoUnitario = 0;   // one unit received, after discount and without ITBIS
    double total = 0;           // quantity x unit cost without ITBIS, before discount
    double montoDescuento = 0;  // on total
    double montoItbis = 0;      // on total - discount
    double neto = 0;            // total - discount + ITBIS, exactly
};

// The line's amounts from its quantity, cost, discount and ITBIS. Whichever cell was left, the
// same figures come out: total - discount is the amount before ITBIS, neto the amount with it,
// costoUnitario the cost of one unit.
void CalcularLineaRecepcion(LineaRecepcion& l, const CondicionesItbis& k);

// The suggested sale price of a unit of the line's unit (factor: base units in it): the net
// unit cost with the cost mark-up (only when the line carries ITBIS) and the margin, each step
// rounded to cents.
double PrecioSugeridoRecepcion(const LineaRecepcion& l, double factor = 1);
// The margin a suggested price gives over the invoiced cost.
double MargenDePrecio(double precio, double costo);

struct TotalesRecepcion {
    double bruto = 0;
    double descuento = 0;
    double subtotal = 0;
    double impuesto = 0;
    double neto = 0;
};
// Sums the lines with an article, a quantity and a cost.
TotalesRecepcion SumarRecepcion(const QList<LineaRecepcion>& lineas);

struct Recepcion {
    QString tdo_codigo;
    qint64 numero = 0;  // 0: the next free number of the type
    QDate fecha;
    QDate fechaRecepcion;
    QDate fechaVence;  // invalid: the date plus the payment condition's days (set by the save)
    QString referencia;  // the supplier's invoice number
    QString ncf;         // the supplier's NCF, or the NCF type to issue one from
    QString tdo_codigo_orden;
    qint64 ord_codigo = 0;
    QDate ord_fecha;
    QString sup_codigo;
    QString alm_codigo;
    QString cpa_codigo;
    QString mon_codigo;
    double tasa = 1;
    // The supplier's prices include ITBIS (CondicionesItbis::inclusivo): each taxed line is
    // stored as costed with the tax inside, so that a return of it is taxed the same way.
    bool itbisIncluido = false;
    double margen = 0;
    QString concepto;
    int cuotas = 0;  // 0 or less: one
    QList<LineaRecepcion> lineas;
    // The supplier invoice's subtotal and ITBIS as typed, checked when the company asks.
    bool validarTotales = false;
    double subtotalDigitado = 0;
    double itbisDigitado = 0;
    QString aprobadoPor;  // supervisor who let a printed reception change
    // Saved from the older form: fewer checks, no NCF issued or required, no periodic
    // inventory in the accounting lines, and the columns its grid lacks (supplier's code, bonus,
    // mark-ups and prices) left as stored.
    bool antigua = false;
    // Filled by the save.
    QString ncfEmitido;    // the NCF type a number was issued from
    bool numeroOcupado = false;  // the typed number holds a posted or annulled reception
};

// The checks of a document type for receptions: it must exist and be a purchase ("CO") that
// enters goods. Returns the type's row.
db::Row ValidarTipoRecepcion(db::Connection& c, const QString& tdo_codigo);

// The ITBIS of the reception's lines that come from its purchase order beside the ITBIS the
// order's own rates give those lines: a reception that taxes what the order did not, or leaves
// out what it taxed (a type or location without fiscal receipts), differs. A line differs by
// more than the cent its rounding may leave. Nothing differs without an order.
struct ItbisContraOrden {
    double recepcion = 0;
    double orden = 0;
    bool difiere = false;
};
ItbisContraOrden CompararItbisOrden(db::Connection& c, const Recepcion& r);
// The question asked before saving such a reception.
QString PreguntaItbisOrden(const ItbisContraOrden& k);

// The lines' own checks, before anything is written: a line with an article and a negative
// quantity or cost is refused naming it ("La línea 2 (A1) tiene una cantidad negativa.", its
// place among the lines given), one with a discount outside 0 to 100 as every typed document's
// ("Línea 2: El descuento debe estar entre 0 y 100."); lines whose amount is not above zero are
// skipped by the save, and when none is left the reception is refused with kRecepcionSinLineas.
// The lines the save keeps are then checked as every typed document's
// (core/documents/lineasdigitadas.h), each named by its place in the grid.
void VerificarLineasRecepcion(const QList<LineaRecepcion>& lineas);

// Saves the reception pending: header, lines with an article and an amount, goods in transit
// when the company books them, and the accounting lines when its type writes them, all in one
// transaction. An informal supplier's reception at a location and type that issue fiscal
// receipts is given its NCF. False when refused or failed (the message was shown, nothing was
// written); the number is in r.numero on success.
bool GrabarRecepcion(db::Connection& c, Recepcion& r, bool transito,
                     GrabadorDocumento* grabador = nullptr);

// The accounting lines of a saved reception: one debit per inventory account of its articles'
// sub-lines (the company's inventory account for those without), the ITBIS paid, the purchase
// discount (not with periodic inventory) and the credit to the supplier's payable account (the
// type's account when the type does not affect payables), all at the exchange rate.
// A purchase return (devolucion) is the mirror image: inventory and ITBIS credited at their
// gross, the discount and the supplier's account debited, no periodic variant.
// sinPeriodico: the gross on the inventory lines and the discount line whatever the company's
// inventory method. Converted to the cent by the balance rule (core/cuadrecontable.h): the
// supplier line is the document's net at the rate and the largest inventory line takes the
// rounding; lines that still differ are refused with kSinDesgloseContable.
QList<CamposFila> DetalleContableRecepcion(db::Connection& c, const ClaveDocumento& k,
                                           bool devolucion = false, bool sinPeriodico = false);
// What each line of a saved reception (or return) brings into stock (takes out of it), by its
// item, in the company's currency: its share of what those lines book on their inventory account
// (whether its type writes the lines), less its share of the purchase discount booked apart (none
// with periodic inventory, whose inventory lines are the goods net of discount). Each account's
// lines add up to its inventory line less its share of the discount line, to the cent, so each
// account's stock moves by what the ledger books on it.
QHash<int, double> ValoresLineasRecepcion(db::Connection& c, const ClaveDocumento& k,
                                          bool devolucion = false);

// The stored reception with its lines (each with the article's description and reference), in
// item order; empty when not found.
QList<db::Row> LeerRecepcion(db::Connection& c, const QString& tdo_codigo, qint64 numero);

// The lines of a purchase order still waiting for goods (ordered less received above zero),
// each with the order's header and the article's description, taxable flag, mark-ups and price,
// in line order; empty when the order is missing or fully received.
QList<db::Row> LeerOrdenParaRecepcion(db::Connection& c, const QString& tdo_codigo, qint64 numero);

// A sales invoice of another company (its company, location and type) with its lines and their
// articles, in line order; empty when not found.
QList<db::Row> LeerFacturaOtraCompania(db::Connection& c, const QString& cia_codigo,
                                       const QString& loc_codigo, const QString& tdo_codigo,
                                       qint64 numero);

// The purchases of an article from a supplier in the working company (documents of kind "CO"),
// newest first.
QList<db::Row> HistorialComprasSuplidor(db::Connection& c, const QString& sup_codigo,
                                        const QString& art_codigo);

// The reception as printed: company, location, header, warehouse, supplier, type, payment
// condition and each line with its article, in item order; empty when not found.
QList<db::Row> LeerRecepcionReporte(db::Connection& c, const QString& tdo_codigo, qint64 numero);
