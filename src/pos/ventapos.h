#pragma once

// The rules of a sale at the point of sale, apart from its window: the cashier's local settings
// files, the weighed-article barcode, the sale lines with their tax and totals, the header
// fields (document type, customer, cash desk), the article entry and the save. The window
// (upropuntoventa) calls them from its fields and grids; tests call them directly.
//
// Company, location and inventory type are the working ones (gs_cia_codigo, gs_loc_codigo,
// gs_tpi_codigo).

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/context/errores.h"
#include "core/itbis.h"
#include "invoicing/factura.h"
#include "invoicing/grabarfactura.h"
#include "platform/db/row.h"

namespace db {
class Connection;
}

namespace pvta {

// A refusal with the field that takes the focus (the window's component name, may be empty).
class RechazoPvta : public Rechazo {
  public:
    RechazoPvta(const QString& foco, const QString& texto) : Rechazo(texto), foco_(foco) {}
    const QString& foco() const { return foco_; }

  private:
    QString foco_;
};

// ---- Local settings files of the fixed folder ----

// How a weighed-article barcode is cut (positions count from 1).
struct LayoutPesado {
    int longitudCodigo = 7;
    int longitudCantidad = 3;
    int posicion = 1;
};

struct ArchivosPvta {
    LayoutPesado pesado;
    QString espaciosIzquierda;  // blanks of the ticket margin
};

// Reads articulopesado.txt and espaciosizquierda.txt of the folder. A missing file keeps the
// defaults; a line that is not a number leaves the margin empty and keeps the layout values read
// before it.
ArchivosPvta LeerArchivosPvta(const QString& carpeta);

// A weighed-article barcode cut by the layout: the article key and the quantity. Codes that do
// not start with "99" or are too short to hold the key give nothing; the last character (the
// check digit) is never read.
struct CodigoPesado {
    QString clave;
    double cantidad = 0;
};
std::optional<CodigoPesado> PartirCodigoPesado(const QString& codigo, const LayoutPesado& l);

// The weighed article of a scanned code: its article code and the quantity (0 for articles whose
// art_factor_dimension is -1). Nothing when the key names no article sold by weight.
std::optional<CodigoPesado> FacturarPeso(db::Connection& c, const QString& codigo,
                                         const LayoutPesado& l);

// ---- Lines and totals ----

// One line of the grid.
struct LineaPvta {
    QString art_codigo;
    QString descripcion;
    double cantidad = 0;
    double precio = 0;      // as shown (tax included when prices are shown with tax)
    double pdescuento = 0;  // percent
    QString sar_codigo;     // serial (recalled sales only)
    QString unm_codigo;
    QString referencia;
    // The line's figures by the one line rule (itbis::CalcularImporte), as stored; gross and
    // discount hold the tax when the shown price does and the line is charged it.
    double bruto = 0;
    double descuento = 0;
    double subtotal = 0;
    double impuesto = 0;
    double neto = 0;
    QString controlaExistencia = QStringLiteral("N");
    double existencia = 0;
    double costo = 0;  // unit cost
    QString indImpuesto = QStringLiteral("N");
    double comision = 0;
    double precioSinItbis = 0;
    QString lin_codigo;
    QString sbl_codigo;
    QString comentario;
    double porcientoItbis = 0;
    QString aplicaDescuento = QStringLiteral("S");

    bool vacia() const { return art_codigo.trimmed().isEmpty(); }
    itbis::Importe importe() const;
};

// What decides the tax of a line.
struct CondicionesPvta {
    bool transparentarItbis = false;  // prices are shown with tax included
    bool locIndNcf = false;           // the location issues NCF
    QString sufijoNcf;                // last two characters of the sale's NCF class
    QString cltPagaItbis = QStringLiteral("N");
};

// Price before tax and the line's figures from quantity, shown price and discount, by the one
// line rule: the entry, the recalculation and the save all call it. A price shown with tax loses
// it on a taxed article of a fiscal location, whether or not the line is charged it (a customer
// who pays no ITBIS, the tax-exempt NCF class "14").
void CalcularLineaPvta(LineaPvta& l, const CondicionesPvta& k);

// The totals header: the lines' sums in cents (itbis::SumaLineas), so the sale's net is what its
// stored lines add up to; the cost is not rounded.
struct TotalesPvta {
    int filas = 0;   // grid rows, the entry row included
    int lineas = 0;  // rows that carry an article
    double bruto = 0;
    double descuento = 0;
    double subtotal = 0;
    double impuesto = 0;
    double neto = 0;
    double costo = 0;
};
TotalesPvta SumarTotalesPvta(const QList<LineaPvta>& filas);

// Total quantity of an article over the lines (codes compared trimmed, without regard to case).
double CantidadArticulo(const QList<LineaPvta>& filas, const QString& art_codigo);

// Every line again: the global percent on lines that allow discounts, price before tax, tax and
// net; when stock is controlled, the unit cost (times the unit's conversion factor when the line
// is sold in another unit than the article's) and the codes short of stock in the POS warehouse.
// A line whose unit has no conversion to the article's loses its unit and its cost (factor 0)
// and is listed in sinConversion: the sale cannot be saved until the unit is set again.
inline const QString kSinConversionUnidad =
    QStringLiteral("No ha definido las conversiones de unidades de medidas.!");
struct RecalculoPvta {
    TotalesPvta totales;
    QStringList sinExistencia;
    QList<int> sinConversion;  // rows
};
RecalculoPvta RecalcularPvta(db::Connection& c, QList<LineaPvta>& filas, const CondicionesPvta& k,
                             double descuentoGlobal, bool controlarExistencia,
                             const QString& alm_codigo, const QString& costoUtilizado);

// ---- Approvals on the lines ----

// The approval step (TFormaDocumento::pedirSupervisor): the approver's user row, empty when the
// dialog was cancelled. The logged-in user's context is never changed by it.
using PedirSupervisorPvta = std::function<db::Row()>;

// The price-cell toggle of the line grid; both false at creation and after each clearing.
struct AprobacionPrecioPvta {
    bool pedirSupervisor = false;
    bool edicionIniciada = false;
};

// A keystroke in column `col` of the line grid on a line of article `art_codigo`. Columns 8 and
// 9 drop every key. In column 3 the first key arms the approval; the next one, for a user
// without the price right and an article that is not generic, asks a supervisor (throws
// "Usted no puede modificar este precio." on cancel or an approver without the right); once
// approved no key asks again. A key in column 3 on an article that may not change its price is
// dropped. True when the key passes.
bool TeclaLineaPvta(db::Connection& c, int col, const QString& art_codigo,
                    const QString& usrModificaPrecio, AprobacionPrecioPvta& a,
                    const PedirSupervisorPvta& pedir);

// "..." beside the line discount: only for customers that allow discounts; a supervisor with the
// price right opens the discount edit.
enum class DescuentoLineaPvta { SinCambio, Abierto, Rehusado };
DescuentoLineaPvta DesbloquearDescuentoPvta(bool clienteAplicaDescuento,
                                            const PedirSupervisorPvta& pedir);
// The refusal names the right that is missing, as the users screen captions it.
inline const QString kSinDerechoDescuento =
    QStringLiteral("Usted no puede dar ningun descuento (permiso «Precio Venta»).");
inline const QString kSinDerechoPrecio =
    QStringLiteral("Usted no puede modificar este precio (permiso «Precio Venta»).");
// Deleting a line, clearing a ticket with lines, holding it and unticking the card box need the
// line right ("Item Factura"), the user's or a supervisor's.
inline const QString kSinDerechoLimpiar =
    QStringLiteral("STOP!!! Usted no Puede Limpiar esta pantalla (permiso «Item Factura»).");
inline const QString kSinDerechoRetener =
    QStringLiteral("STOP!!! Usted no Puede poner facturas en HOLD (permiso «Item Factura»).");
inline const QString kSinDerechoBorrarItem =
    QStringLiteral("Usted no puede borrar item (permiso «Item Factura»).");
inline const QString kSinDerechoTarjeta =
    QStringLiteral("STOP!!! Usuario no autorizado (permiso «Item Factura»).");

// ---- Header ----

struct TipoPvta {
    QString descripcion;
    bool indNcf = false;
    bool afectaExistencia = true;
    bool cuadreCaja = false;
    bool afectaPagares = false;
    bool afectaCxc = false;
    bool modificarFecha = false;
    bool presentarDesglose = false;
    QString ncf_codigo;
    QString autorizar;
};
// The document type of a sale: refused when too long, not allowed to the user, unknown, not an
// invoice type or without NCF.
TipoPvta LeerTipoPvta(db::Connection& c, const QString& tdo_codigo, const QString& tdoDefault,
                      const QString& tdoValorFiscal);

struct ClientePvta {
    QString clt_codigo;
    QString nombre;
    QString rnc;
    QString cedula;
    bool aplicaDescuento = true;
    bool aplicaOferta = true;
    QString pagaItbis = QStringLiteral("N");
    QString telefono, direccion, descripcion, apodo, pro_codigo, sec_codigo;
    double comision = 0;
    QString ncf_codigo;  // of the customer, else of its customer type
    QString ven_codigo;
    bool tieneAnticipos = false;
};
// The customer by code (shorter than 9 characters) or by RNC / identity number.
ClientePvta LeerClientePvta(db::Connection& c, const QString& texto, const TipoPvta* tipo,
                            const QString& cltDefecto);

// The cash desk's shift; refused when missing, or closed while no invoice is on screen.
// `tdo_codigo` receives the document type the desk sells with (may be empty).
QString VerificarCajaPvta(db::Connection& c, const QString& caj_codigo, bool facturaEnPantalla,
                          QString* tdo_codigo = nullptr);

// The walk-in buyer recorded with an invoice (facturas_clientes_contado of the working
// location); nothing when the invoice has none.
struct ContadoPvta {
    QString nombre, telefono, cedula, direccion, descripcion, apodo;
};
std::optional<ContadoPvta> LeerContadoPvta(db::Connection& c, const QString& tdo_codigo,
                                           qint64 fac_codigo);

// What "Desglose" checks before the financing plan opens: a sale date and something to finance.
void VerificarDesglosePvta(const QDate& fecha, double neto);

// The NCF class's credit-fiscal flag; empty when the class is unknown.
QString CreditoFiscalClase(db::Connection& c, const QString& ncf_codigo);

// ---- Article entry ----

// What the article entry works with besides the entry row.
struct ContextoEntrada {
    QDate fecha;
    QString clt_codigo;
    bool tarjeta = false;        // card sale: no offers, no customer prices
    bool aplicaOferta = true;    // of the customer
    bool cajero = false;         // the user is a cashier: list prices are imposed
    // The user may set prices (usr_modifica_precio); without it the price is the proposed one
    // (offer, customer price, else list price) as for a cashier, except for generic articles.
    bool modificaPrecio = true;
    bool afectaExistencia = true;
    bool controlarExistencia = false;  // of the location's division
    QString alm_codigo;
    QString costoUtilizado;
    double tasa = 1;
    double descuentoGlobal = 0;
    CondicionesPvta itbis;
    LayoutPesado pesado;
};

// The entry row as typed.
struct EntradaPvta {
    QString codigo;
    double cantidad = 0;
    double precio = 0;
    double pdescuento = 0;
};

inline const QString kCodigoNoEncontradoPvta =
    QStringLiteral("Código no encontrado. Por favor, verifique y trate nuevamente.");

// The article of what was typed or scanned: its code, else its barcode, else a serial number
// of it; an empty row when none knows it.
db::Row BuscarArticuloPvta(db::Connection& c, const QString& texto);

// The price inquiry (F8): the article found as the entry finds it, its list price and its other
// price; without another price above 0, the offer of the date and quantity (1 when none is
// typed) gives its own price, or the list price less its percent (the unit discount rounded to
// cents). Refused with kCodigoNoEncontradoPvta at edipart_codigo.
struct PrecioConsultaPvta {
    QString art_codigo;
    QString descripcion;
    double precio = 0;
    double otroPrecio = 0;        // "PM/OF"
    double descuentoOferta = 0;   // unit discount of a percent offer
};
PrecioConsultaPvta ConsultarPrecioPvta(db::Connection& c, const QString& texto, const QDate& fecha,
                                       double cantidad);

// Resolves the code (weighed barcode, code, barcode, serial), proposes price and discount,
// checks sellability, stock and cost, and returns the line to write. `otras` are the grid's
// other lines (for the stock of the same article). Throws RechazoPvta; a price of 0 for a generic
// article throws with an empty text (it waits for its price).
LineaPvta EntradaArticulo(db::Connection& c, const EntradaPvta& e, const ContextoEntrada& k,
                          const QList<LineaPvta>& otras);

// ---- Save ----

// The sale on screen.
struct VentaPvta {
    QString tdo_codigo;
    qint64 fac_codigo = 0;  // 0: new
    QDate fecha;
    QString clt_codigo;
    QString cliente;
    QString clt_rnc;
    QString ven_codigo;
    QString caj_codigo;
    QString caj_turno;
    QString ncf_codigo;
    QString fac_ncf;  // an NCF already given (recalled sale)
    QList<LineaPvta> lineas;
    TotalesPvta totales;
    QList<factura::FormaPago> pagos;        // empty: the default payment form for the net
    QList<factura::AnticipoAplicado> anticipos;
    double recibido = 0;
    double devuelto = 0;
    bool retenida = false;
    QString estado;  // as stored (recalled sales)
    bool tarjeta = false;
    // The financing plan "Desglose" handed back (types that issue promissory notes).
    std::optional<factura::PlanFinanciamiento> plan;
    // Copies of the customer
    QString telefono, direccion, descripcion, apodo, cedula, pro_codigo, sec_codigo;
    double cltComision = 0;
    // The card vouchers charged for this sale (transaccion_tarjeta ids, in the order of their
    // approvals); the save binds them to the invoice as items 1, 2, ...
    QList<qint64> vouchers;
};

// A sale whose card charge was approved is completed or its charge voided, never held: held,
// the customer would be charged with no sale to record it.
inline const QString kRetenidaConTarjeta = QStringLiteral(
    "STOP!!! Esta venta tiene un cargo de tarjeta aprobado: complétela o anule el cargo. "
    "No puede ponerse en HOLD.");

// What the window keeps that the save reads.
struct ContextoGrabacion {
    QString tdoDefault;
    QString tdoValorFiscal;
    QString usrCaja;            // the user's own desk
    QString almacen;            // POS warehouse
    QString cpa_codigo;         // payment condition of POS invoices
    bool ncfPorCompania = false;
    bool controlarExistencia = false;
    QString costoUtilizado;
    CondicionesPvta itbis;
    double descuentoGlobal = 0;
    // Tests: told after each step of the save; a throw fails it there.
    std::function<void(PasoFactura)> trasPaso;
    std::function<void(GrabadorDocumento::Paso)> trasPasoDocumento;
};

// Checks the sale, writes it (one transaction through the invoice save), and posts it at once
// when its document type needs no authorisation and the sale is not held. Every sale is
// recorded in the working location, the point of sale's own. With nobody logged in, the
// operator becomes the user whose seller is the sale's, else the one whose desk it is
// (gs_usr_codigo). On success fac_codigo
// and fac_ncf are set and true is returned; a refusal or failure shows its messages and returns
// false (posted: false with the sale saved, fac_codigo set). `foco` receives the field to focus.
//
// The save works every line out again by the rule; a sale whose net comes out other than the
// one shown (and paid) is refused with TotalCambiado's text (invoicing/grabarfactura.h), and v
// holds the new lines and totals for the window to show (totalCambiado). A held sale, which
// holds no payment, is stored at its new total; one with an approved card voucher is refused
// (kRetenidaConTarjeta).
struct ResultadoGrabacion {
    bool grabada = false;
    bool posteada = false;
    bool totalCambiado = false;
    QString foco;
};

ResultadoGrabacion GrabarVentaPvta(db::Connection& c, VentaPvta& v, const ContextoGrabacion& k);

// The customer of an RNC or identity number typed in the RNC field: a customer row, else the
// walk-in buyer of an earlier invoice. Nothing when neither knows it.
struct ClienteRNC {
    QString clt_codigo;
    QString nombre;
};
std::optional<ClienteRNC> BuscarClienteRNC(db::Connection& c, const QString& texto);

// Held sales of the working location, newest date first and the highest number first within
// a date: type, number, date, customer name and net.
QList<db::Row> VentasRetenidas(db::Connection& c);

// The payments stored with a sale (facturas_formas_pago, leaving out annulled and rejected
// ones), in item order.
QList<factura::FormaPago> PagosVentaPvta(db::Connection& c, const QString& tdo_codigo,
                                         qint64 fac_codigo);

// A saved sale read back into the screen's terms, with its walk-in buyer (cedula), financing
// plan, advances applied and stored payments; nothing when it does not exist.
std::optional<VentaPvta> LeerVentaPvta(db::Connection& c, const QString& tdo_codigo,
                                       qint64 fac_codigo);

// What a held sale is resumed with: its stored state is "H" (anything else is refused).
bool EsRetenida(db::Connection& c, const QString& tdo_codigo, qint64 fac_codigo);

}  // namespace pvta
