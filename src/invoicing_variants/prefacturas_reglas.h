#pragma once

// Pro-forma invoices: the document in memory, its header checks, the arithmetic of its lines,
// totals and financing breakdown, and how it is saved, read back and filled from a quotation.
// Lines are worked as invoice lines (factura::Linea) with the invoice's line rules; only what
// the pro-forma does differently lives here. Company, location and inventory type are the
// working ones.

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "core/documents/documento.h"
#include "invoicing/factura.h"
#include "invoicing/lineas_reglas.h"

namespace db {
class Connection;
}

namespace prefactura {

// ---- Texts ----
inline const QString kNoEsTipoPrefactura =
    QStringLiteral("Este documento debe ser tipo Prefactura.");
inline const QString kFechaNoValida = QStringLiteral("Fecha no válida.");
inline const QString kClienteDefectoCredito =
    QStringLiteral("STOP!!! No puede usar este cliente en una PreFactura a crédito!!!");
inline const QString kFaltaTipo = QStringLiteral("Debe especificar un tipo de documento");
inline const QString kFaltaFecha = QStringLiteral("Debe especificar una fecha.");
inline const QString kFaltaAlmacen = QStringLiteral("Debe especificar un almacén");
inline const QString kFaltaCliente = QStringLiteral("Debe especificar un cliente.");
inline const QString kFaltaVendedor = QStringLiteral("Debe especificar un Vendedor.");
inline const QString kFaltaCondicion = QStringLiteral("Por favor, digite una condición de pago");
// The variants warn and let the cursor go on: the line stays empty until a condition is given.
inline const QString kAntesCondicion = QStringLiteral("Antes debe especificar una condicion de pago.");
inline const QString kGrabado = QStringLiteral("Proceso terminado satisfactoriamente.");
inline const QString kNoEncontrada =
    QStringLiteral("Número de Prefactura no Encontrado. Verifíque.!");
inline const QString kAutorizada = QStringLiteral("Esta Pre-Factura está Autorizada.!");
inline const QString kActualizada = QStringLiteral("Esta Pre-Factura está actualizada.!");
inline const QString kRechazada = QStringLiteral("Este Pre-factura fué Rechazada.!");
inline const QString kCotizacionNoEncontrada = QStringLiteral("Transacción no encontrada.!");
inline const QString kCotizacionRechazada = QStringLiteral("Esta cotización está Rechazada.");
inline const QString kCotizacionFacturada =
    QStringLiteral("Esta Cotización ya fue convertida en factura anteriormente.");
inline const QString kInteresMenor = QStringLiteral(
    "Esta Pre-factura debe ser autorizada debido a que el interés es menor que el esperado. "
    "¿Desea continuar de todos modos?");
inline const QString kDesgloseContado =
    QStringLiteral("STOP!!! No puede hacer un desglose con una condición de contado.");
inline const QString kUnidadNoEncontrada = QStringLiteral("Unidad no encontrada.");
inline const QString kConversionNoDefinida =
    QStringLiteral("Conversion no definida para esta unidad de medida.");
inline const QString kSinConversiones =
    QStringLiteral("No ha definido las conversiones de unidades de medidas.");
inline const QString kCantidadMayorExistencia =
    QStringLiteral("Esta cantidad es mayor que la existencia.");
inline const QString kArticuloNoEncontrado = QStringLiteral("Articulo no encontrado.");
inline const QString kPrecioBajoCosto = QStringLiteral("El precio debe ser mayor que el costo.");
inline const QString kPrecioNoValido = QStringLiteral("STOP!!! Precio no válido.");
inline const QString kPrecioVentaNoValido = QStringLiteral("STOP!!! Precio de venta no válido.");
inline const QString kDescuentoMaximo =
    QStringLiteral("STOP!!! Descuento no válido para este artículo. Verifique el descuento máximo");
inline const QString kDescuentoLocalidad =
    QStringLiteral("Descuento no valido para esta localidad");
inline const QString kCerosEnLineas = QStringLiteral(
    "STOP!!! Hay cantidades o precios en cero(0). Por favor, verifique y trate nuevamente.");
inline const QString kFaltaCantidad = QStringLiteral("Debe especificar una cantidad.");
inline const QString kFaltaPrecio = QStringLiteral("Debe especificar un precio.");
inline const QString kCantidadNoValida = QStringLiteral("STOP!!! Cantidad no válidad.");
inline const QString kFaltaVendedorLinea = QStringLiteral("STOP!!! Debe digitar un vendedor.");
inline const QString kPrecioMargenMinimo =
    QStringLiteral("Precio de venta no válido. Verifique margen mínimo.");
inline const QString kPreguntaBorrarOrdenes =
    QStringLiteral("Desea borrar la(s) órden(es) digitada(s)?");

// ---- The document ----

// prefacturas, without the key, the identity and the audit columns.
struct Encabezado {
    QString tdo_codigo_referencia;  // the quotation imported; stored only when filled
    qint64 prf_codigo_referencia = 0;
    QDate prf_fecha;
    QString clt_codigo;
    QString nombre_cliente;
    QString direccion_cliente;
    QString telefono_cliente;
    QString rnc_cliente;
    QString ven_codigo;
    QString cpa_codigo;
    QString alm_codigo;
    QString caj_codigo;
    QString prf_concepto;
    double prf_bruto = 0;
    double prf_descuento = 0;
    double prf_subtotal = 0;
    double prf_impuesto = 0;
    double prf_neto = 0;
    QString mon_codigo;
    double mon_tasa = 1;
    QString prf_estado = QStringLiteral("P");
    QString prf_orden;
    QString prf_indicador_autorizada = QStringLiteral("N");
    QString prf_delivery = QStringLiteral("N");
    double prf_inicial = 0;
    double prf_completivo_inicial = 0;
    QDate prf_vence_completivo_inicial;  // stored only when given
    double prf_inicial_nopagado = 0;
    QDate prf_vence_inicial_nopagado;  // stored only when given
    double prf_monto_cuota = 0;
    int prf_cantidad_cuotas = 1;
    // Interest percent per instalment; written only by the interest-disclosure screen.
    double prf_interes = 0;

    template <class S, class F>
    static void columnas(S& s, F&& f)
    {
        f("prf_fecha", s.prf_fecha);
        f("clt_codigo", s.clt_codigo);
        f("nombre_cliente", s.nombre_cliente);
        f("direccion_cliente", s.direccion_cliente);
        f("telefono_cliente", s.telefono_cliente);
        f("rnc_cliente", s.rnc_cliente);
        f("ven_codigo", s.ven_codigo);
        f("cpa_codigo", s.cpa_codigo);
        f("alm_codigo", s.alm_codigo);
        f("caj_codigo", s.caj_codigo);
        f("prf_concepto", s.prf_concepto);
        f("prf_bruto", s.prf_bruto);
        f("prf_descuento", s.prf_descuento);
        f("prf_subtotal", s.prf_subtotal);
        f("prf_impuesto", s.prf_impuesto);
        f("prf_neto", s.prf_neto);
        f("mon_codigo", s.mon_codigo);
        f("mon_tasa", s.mon_tasa);
        f("prf_estado", s.prf_estado);
        f("prf_orden", s.prf_orden);
        f("prf_indicador_autorizada", s.prf_indicador_autorizada);
        f("prf_delivery", s.prf_delivery);
        f("prf_inicial", s.prf_inicial);
        f("prf_completivo_inicial", s.prf_completivo_inicial);
        f("prf_inicial_nopagado", s.prf_inicial_nopagado);
        f("prf_monto_cuota", s.prf_monto_cuota);
        f("prf_cantidad_cuotas", s.prf_cantidad_cuotas);
    }
};

// One line: the invoice line it is worked as, and what the pro-forma keeps beside it.
struct Linea {
    factura::Linea l;
    // The minimum unit price once the minimum-margin check has run; 0 before.
    double dpf_precio_minimo = 0;
    // Article limits line entry reads (not stored).
    double art_descuento_maximo = 0;
    QString art_modificar_precio;
    // The interest-disclosure screen's line: l.dfa_precio_itbis is the price with interest and
    // these keep the price as typed and the initial payment allocated to one unit.
    bool conInteres = false;
    double dpf_precio_sin_interes = 0;
    double dpf_proporcion_inicial = 0;
};

// The walk-in buyer kept for a pro-forma of a type that does not affect receivables.
struct DatosContado {
    QString telefono;
    QString direccion;
    QString descripcion;
    QString cedula;
    QString apodo;
};

struct Prefactura {
    QString tdo_codigo;
    qint64 prf_codigo = 0;  // 0: a new pro-forma, numbered by the save
    Encabezado e;
    QList<Linea> lineas;  // l.ven_codigo: the line's own seller, stored with the line
    DatosContado contado;
    // Every line names its own seller (required at save) and the header names none.
    bool vendedorPorLinea = false;
    // Priced with interest: the header keeps its interest percent.
    bool conInteres = false;
    // Entered without financing breakdown or order memo: saved again, the order, initial,
    // instalment and due-date columns stay as stored; a new pro-forma is written without any.
    bool sinFinanciamiento = false;
};

// ---- Header ----

// The document type as the pro-forma reads it; throws kNoEsTipoPrefactura for a type of
// another kind. A type that does not exist returns existe false.
struct TipoPrefactura {
    bool existe = false;
    QString descripcion;
    bool credito = false;         // tdo_afecta_cxc "S": no walk-in buyer row
    bool modificarFecha = false;  // tdo_modificar_fecha "S"
    bool autorizar = false;       // tdo_autorizar "S": authorised as it is saved
};
TipoPrefactura LeerTipoPrefactura(db::Connection& c, const QString& tdo_codigo);

// The payment condition's days; throws kCondicionNoEncontrada (invoicing) when missing, and
// kClienteDefectoCredito for the default customer on a credit condition.
int VerificarCondicionPrefactura(db::Connection& c, const QString& cpa_codigo,
                                 const QString& clt_codigo, const QString& clienteDefecto);

// What a save needs before anything is written, in the order the screen asks for it; a line
// with an article and no quantity or price is refused too, wherever the cursor went.
enum class Campo { Tipo, Fecha, Almacen, Cliente, Vendedor, Lineas, VendedorLinea };
struct Falta {
    Campo campo;
    QString texto;
    int fila = -1;  // Lineas: the first line with a quantity or price not above 0;
                    // VendedorLinea: the first line with an article and no seller
};
std::optional<Falta> VerificarPrefactura(const Prefactura& p);

// ---- Lines, totals and financing ----

// What the lines of the pro-forma in hand depend on.
struct ContextoPrefactura {
    QDate fecha;
    bool clienteAplicaOferta = true;
    bool clientePagaItbis = true;      // gs_clt_paga_itbis "S"
    bool transparentarItbis = false;   // typed prices hold the tax
    bool controlarExistencia = false;  // quantities may not exceed stock
    bool credito = false;              // the condition has days
    QString costoUtilizado;            // gs_costo_utilizado
    QString almacen;                   // header warehouse
    // The older line rules of the single-note screen: offers for every customer, the minimum
    // margin always art_margen_minimo_venta over the cost with its markup, no minimum price
    // kept, and a maximum discount of 0 refusing every discount.
    // Under them, an article that forbids price changes keeps the price it has when its quantity
    // is left, and no serial number finds an article.
    bool reglasAnteriores = false;
    // Leaving the quantity looks the offers up again for it. Without, the offer is the one of
    // the article's entry, taken for the line's quantity or for one unit while none is typed.
    bool ofertasPorCantidad = true;
    // A unit typed before the article is kept when the article is entered.
    bool conservarUnidad = false;

    // The invoice line rules' view of it.
    ContextoLineas lineas() const;
    itbis::Condiciones itbis() const;
};

// Fills the line from its article as the grid does when the article cell is left: the price
// (offer price, else the article's price with the offer's discount), base unit, delivery mark,
// stock and cost by the cost method for articles that control stock, limits. A line whose article
// cell was left unchanged keeps its price. delivery forces the delivery-note mark.
void LlenarLineaPrefactura(db::Connection& c, const ContextoPrefactura& k, const db::Row& articulo,
                           Linea& l, bool mismoArticulo, bool delivery);

// Leaving the unit: it must exist and convert to the article's base unit; articles priced per
// unit take the unit's price unless the price is set and the unit unchanged.
void VerificarUnidadPrefactura(db::Connection& c, Linea& l, const QString& unidadAnterior);

// Leaving the quantity: fixed price, offers, unit factor, cost per line unit and the stock check
// (throws kCantidadMayorExistencia with the quantity set to 0).
void VerificarCantidadPrefactura(db::Connection& c, const ContextoPrefactura& k, Linea& l);

// Leaving the price: not at or below cost unless the article may be sold so; not below the
// minimum margin of the condition (the minimum is kept on the line). A refused price goes back
// to the article's price and the refusal is thrown. A line with interest is checked (and reset)
// by its price as typed.
void VerificarPrecioPrefactura(db::Connection& c, const ContextoPrefactura& k, Linea& l);

// Leaving the discount: above the article's maximum it becomes 0 and true is returned (the
// caller tells the user and goes on); above the location's limit throws kDescuentoLocalidad.
// A maximum of 0 means no limit, except under the older rules (maximoCeroNiega), where it
// refuses every discount.
bool VerificarDescuentoPrefactura(db::Connection& c, Linea& l, bool maximoCeroNiega = false);

// Tax, price without tax and total of every line, and the totals bar.
TotalesFactura RecalcularPrefactura(const ContextoPrefactura& k, QList<Linea>& lineas);

// What a credit pro-forma should yield at least: each line's minimum price (cost with the
// article's tax and the condition's margin) times its quantity, plus the interest of the
// instalments on what the initial payments leave.
double MinimoEsperado(db::Connection& c, const ContextoPrefactura& k, const QList<Linea>& lineas,
                      double pagosIniciales, int cuotas, double porcientoInteres);

// The financing breakdown as the panel shows it.
struct Desglose {
    double inicial = 0;
    double completivo = 0;
    QDate venceCompletivo;
    double inicialNoPagado = 0;
    QDate venceInicialNoPagado;
    int cuotas = 1;
    double restante = 0;
    double montoCuota = 0;
};
// Recomputes remaining and instalment from the net; with an initial the unpaid initial is
// emptied, otherwise the complement, after they counted in the remaining; the due dates of
// empty amounts go. A net not above 0 leaves the breakdown as it is (false).
bool CalcularDesglose(double neto, Desglose& d);

// A price of the reference currency in the currency in hand: divided by the factor when the rate
// operator is "*", multiplied otherwise.
double PrecioEnMoneda(double precioReferencia, double factor, const QString& operador);

// ---- Storage ----

// Saves the pro-forma: a new number from the type's sequence when prf_codigo is 0, the header
// with its totals as given, the lines (items from 1), the walk-in buyer for types outside
// receivables and the process log. An authorised, invoiced or annulled pro-forma is not
// changed. On failure shows the cancellation message and returns false, nothing written.
bool GrabarPrefactura(db::Connection& c, Prefactura& p,
                      const std::function<void(GrabadorDocumento::Paso)>& trasPaso = {});

// A stored pro-forma of the working company and location, lines by article code; nullopt when
// there is none.
std::optional<Prefactura> LeerPrefactura(db::Connection& c, const QString& tdo_codigo,
                                         qint64 prf_codigo);

// A quotation taken into a new pro-forma: header, totals and lines. error is the refusal to show
// (nothing is imported then); the quotation itself is not changed.
struct Cotizacion {
    QString error;
    Encabezado e;  // customer, seller, condition, warehouse, concept, currency, rate and totals
    QString direccion;  // the customer's, for the walk-in buyer
    QString telefono;
    QList<Linea> lineas;
};
Cotizacion LeerCotizacion(db::Connection& c, const QString& tdo_codigo, qint64 cot_codigo);

}  // namespace prefactura
