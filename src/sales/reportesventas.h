#pragma once

// What the sales listings read, from the criteria of their screens: every value bound, the
// working company always the first condition.

#include <QDate>
#include <QList>
#include <QString>
#include <memory>

#include "platform/db/row.h"
#include "platform/report/data.h"

class CriteriosReporte;

namespace db {
class Connection;
class Query;
}

namespace reportesventas {

inline const QString kSinRegistros = QStringLiteral("No se encontraron registros.");

// Keeps the rows of the locations the user may see (gs_lista_localidades), whatever location
// the criteria name; none when the user has none. With nobody logged in, every location of the
// company. Every sales listing applies it to its location column.
void LocalidadesDelUsuario(CriteriosReporte& q, const QString& columna);

// The criteria the document listings share; blank takes no part.
struct FiltroDocumentos {
    QString loc_codigo;
    QString tdo_codigo;
    QString numeroDesde, numeroHasta;  // as typed; a text that is no number stops the listing
    QDate fechaDesde, fechaHasta;
    QString clt_codigo;
    QString venDesde, venHasta;  // seller codes, compared as text
    QString locales;              // location codes, one per line (the listings with a list)
    QString tdo_codigo_referencia;
};

// The name a listing prints for a document's customer: the master's names for a credit
// document (its type affects receivables), the walk-in buyer's stored with a cash document.
QString NombreClienteDocumento(db::Connection& c, bool afectaCxc, const QString& clt_codigo,
                               const QString& loc_codigo, const QString& tdo_codigo,
                               qint64 numero);

// The select's rows, each kept as it is read, with the column "nombre_cliente" added:
// NombreClienteDocumento of each, by its tdo_afecta_cxc, clt_codigo, loc_codigo, tdo_codigo and
// the number in columnaNumero.
report::Data ConNombreCliente(db::Connection& c, db::Query& q, const QString& columnaNumero);

// One row per quotation line, in type and number order, quotations of every state; the
// article's description beside each line ("descripcion_articulo"); the columns the listing prints,
// groups and sorts on, each row kept as it is read.
report::Data Cotizaciones(db::Connection& c, const FiltroDocumentos& f);

// Pro-forma invoices with a total above 0, in type and number order (by seller first with
// porVendedor). estado: 0 pending, 1 invoiced, 2 annulled, 3 any. The columns the review prints
// and groups on, with "nombre_cliente" (ConNombreCliente), each row kept as it is read.
report::Data PreFacturas(db::Connection& c, const FiltroDocumentos& f, int estado,
                         bool porVendedor);

// Sales returns of a type of kind "DV", in type and number order. estado: 0 every one but the
// annulled, 1 posted, 2 pending, 3 annulled. The name is the customer master's, replaced by the
// walk-in buyer of the invoice returned when it has one ("nombre_cliente"); the columns the listing
// prints, groups and sorts on, each row kept as it is read.
report::Data Devoluciones(db::Connection& c, const FiltroDocumentos& f, int estado);

// The criteria of the invoice list: the document criteria (locales as the location list) and
// these.
struct FiltroFacturas : FiltroDocumentos {
    QString clt_nombres;  // the buyer's name as stored, exact; only without a customer code
    QString mon_codigo;   // blank: every currency, amounts in the base currency
    QString cgr_codigo;   // customer group
    bool porFecha = false;
    bool porCliente = false;  // customer first in the order
    QString cpa_codigo;       // payment condition
    bool porCondicion = false;  // payment condition first in the order
};

// Invoice headers in type and number order (by date first with porFecha), with "nombre_cliente"
// (NombreClienteDocumento) and "nombre_maestro" (the customer master's names). estado: 0 every one
// but the annulled, 1 pending, 2 posted, 3 annulled; soloCredito keeps the types that affect
// receivables. Amounts are the invoice's own with a currency, times its rate without one. Only
// the columns the listings print, group or sort on, each row kept as it is read.
report::Data Facturas(db::Connection& c, const FiltroFacturas& f, int estado, bool soloCredito);

// The returns that go with the invoice list: of the invoices of the type and number range, by
// their own date, seller, customer, customer group, and the currency and buyer's name of the
// invoice they return, never annulled. Without a currency the amounts are converted at the rate
// of the invoice returned, as the invoices are, so sales less returns share one base.
// "nombre_cliente" is the customer master's. Each row kept as it is read.
report::Data DevolucionesDeFacturas(db::Connection& c, const FiltroFacturas& f);

// Groupings of the sales by product.
enum class AgrupacionProductos { Articulo, LineaSubLinea, Sector, Vendedor, Localidad };

// The criteria of the sales by product: the document criteria and these.
struct FiltroVentasProductos : FiltroDocumentos {
    QString art_codigo, otro_art_codigo;  // either one lists its lines; both, the lines of either
    QString pro_codigo, sec_codigo;       // the customer's province and sector
    QString lin_codigo, sbl_codigo, mar_codigo;
};

// Invoice lines never annulled, ordered for the grouping, with "nombre_cliente" (the master's
// names on credit documents, the walk-in buyer's on cash ones) and "provincia" and "sector"
// (the customer's codes the zone groups break on): the columns the layouts print and break on,
// each row kept as it is read.
report::Data VentasProductos(db::Connection& c, const FiltroVentasProductos& f,
                               AgrupacionProductos agrupacion);

// The criteria of the articles each customer bought.
struct FiltroClientesProductos : FiltroDocumentos {
    QString clt_nombres;      // contained in the customer's names, only without a code
    QString clt_telefono, clt_cedula;  // contained
    QString art_codigo;
    QString art_texto;        // contained in the description or the reference, only without a code
};

// Invoice lines of the period by customer name, date, location, type and number, with the
// columns their listing prints, each row kept as it is read. estado: 0 every one but the
// annulled, 1 pending, 2 posted, 3 annulled. Both dates are required.
report::Data VentasClientesProductos(db::Connection& c, const FiltroClientesProductos& f,
                                       int estado);

// The criteria of the invoices' payments.
struct FiltroFormasPago : FiltroDocumentos {
    QString mon_codigo;  // the payment's currency
    QString fpa_codigo;
    QString usr_codigo;  // the cashier (summary only)
    bool porReferencia = false;
    bool rechazadas = false;  // annulled invoices only; else every other one
    bool porFormaPago = false;  // the payment form first in the order (the printed list's groups)
};

// One row per payment of the invoices (the customer master's name as "nombre_cliente", the
// payment in the base currency as "ffp_monto"), by location, type and number or reference (with
// porFormaPago, by payment form first): the columns the list and the text file read.
std::unique_ptr<CriteriosReporte> ConsultaFacturasFormasPago(db::Connection& c, const FiltroFormasPago& f);
QList<db::Row> FacturasFormasPago(db::Connection& c, const FiltroFormasPago& f);

// The payment list as the lines of a text file: the titles once, a line per payment, the
// invoice's number, date, reference and customer only on its first payment, the totals.
QStringList TextoFormasPago(const QList<db::Row>& filas);

// What each cashier took on posted cash invoices of the period (both dates required), summed
// by cashier, payment form and currency, in cashier order: the cashier's code and name, the
// form's description, the amount and the currency's symbol, with the company's and location's
// texts.
report::Data ResumenCajeros(db::Connection& c, const FiltroFormasPago& f);
// The payments of one cashier under the same criteria: the document's type and number, cash and
// card apart ("monto_efectivo", "monto_tarjeta").
report::Data DetalleCajero(db::Connection& c, const FiltroFormasPago& f, const QString& usr_codigo);

// Financed invoices (with a financing breakdown, never annulled, net above 0) of the locations
// listed (none: every one), by number of instalments; the customer master's name as
// "nombre_cliente". Only the columns the report prints, each row kept as it is read.
report::Data VentasFinanciamiento(db::Connection& c, const FiltroFacturas& f, const QStringList& locales);

// Invoice lines of any state with a quantity still to deliver, by article, with the stock of the
// line's warehouse ("ara_existencia", 0 without a stock row).
struct FiltroPendientes : FiltroDocumentos {
    QString art_codigo, alm_codigo;
};
// Only the columns the report prints and groups on, each row kept as it is read.
report::Data FacturasPendientesExistencia(db::Connection& c, const FiltroPendientes& f);

// The criteria of the sales by tax category.
struct FiltroCategoriaImpuesto : FiltroDocumentos {
    QString lin_codigo, sbl_codigo, mar_codigo;
};
// Invoice lines never annulled with their net under "excento" or "porciento8" ... "porciento18"
// by the line's rate, by location, date, type and number; the columns the listing prints (and
// "cia_descripcion"), each row kept as it is read.
report::Data VentasCategoriaImpuesto(db::Connection& c, const FiltroCategoriaImpuesto& f);
// One row per invoice: the exempt net and the taxed bases by rate, the payment form's name.
// Both dates are required.
QList<db::Row> VentasCategoriaImpuestoPorFactura(db::Connection& c, const FiltroCategoriaImpuesto& f);

// The invoice's amount as the commission and seller reports take it: for an invoice financed
// outside (the company works with the outside partner, the invoice carries a financing rate and
// its location an outside code) the financed amount, (net − (initial + advance)) × (1 + rate/100 ×
// instalments) + initial + advance; else the net. An expression over the aliases fac (facturas),
// des (facturas_desglose), loc (localidades) and par (parametros_fac) that
// FuentesFinanciamientoExterno joins.
QString MontoFinanciadoExterno();
QString FuentesFinanciamientoExterno();

// The criteria of the sales by seller.
struct FiltroVentasVendedores : FiltroDocumentos {
    QString clt_nombres;  // exact, only without a customer code
    QString ven_codigo, pro_codigo, sec_codigo;
    bool porZona = false;
};
// Invoices never annulled by seller, location (and zone), type and number, with "fac_neto" the
// amount of MontoFinanciadoExterno and "nombre_cliente" by the listings' rule: the columns the
// listing prints, groups and heads on, each row kept as it is read.
report::Data VentasVendedores(db::Connection& c, const FiltroVentasVendedores& f);
// The seller's returns under the same criteria (pending ones too; never annulled): the sum of
// dev_neto.
double DevolucionesVendedor(db::Connection& c, const FiltroVentasVendedores& f, const QString& ven_codigo);

// The criteria of the commission by seller.
struct FiltroComisiones {
    QString loc_codigo;
    QString tdo_codigo;  // only the returns referring to invoices of the type
    QDate fechaDesde, fechaHasta;
    QString gve_codigo, ven_codigo, pro_codigo, sec_codigo;
    bool porArticulo = false;
    QString modo;  // par_pago_comisiones: "U" on the margin, "M" no commission per invoice, else on the amount
};
// Invoices (or with porArticulo their lines) never annulled by seller, with the columns their
// layout prints, groups or totals on, each row kept as it is read: for invoices "fac_neto" the
// amount of MontoFinanciadoExterno, the seller's rate as "ven_comision_v" and "comision_vendedor"
// on the margin (mode "U"), that amount itself (mode "M", which computes none per invoice) or the
// commission on it (any other mode); for lines
// the line's rate as "dfa_comision", its commission on the line's net and "nombre_cliente". Each
// commission is to the cent (ComisionSobre), so the totals are the sums of what is printed.
report::Data ComisionVendedores(db::Connection& c, const FiltroComisiones& f);
// What comes off a seller's sales: posted returns referring to the type given, dated in the
// period and made by the seller (their net), and the seller's posted credit notes.
// comision is the commission they take back at the seller's rate, each document's to the cent.
struct DeduccionesVendedor {
    double devoluciones = 0;
    double notasCredito = 0;
    double comision = 0;
};
DeduccionesVendedor DeduccionesComision(db::Connection& c, const FiltroComisiones& f, const QString& ven_codigo,
                                        double tasa = 0);
// A commission at a rate in percent, to the cent.
double ComisionSobre(double base, double tasa);

// The criteria of the commission by the line's own seller (both dates required).
struct FiltroComisionLineas {
    QString loc_codigo;
    QDate fechaDesde, fechaHasta;
    QString ven_codigo;
    bool porArticulo = false;
};
// Lines of invoices never annulled, by the seller and rate kept on each line: the columns of
// vwfacturas_detalle the layouts print or group on and "comision_vendedor" the subtotal at the
// line seller's rate, each row kept as it is read. An invoice whose lines carry two sellers comes
// under each with that seller's lines only.
report::Data ComisionVendedoresLinea(db::Connection& c, const FiltroComisionLineas& f);

// The criteria of the customer commission.
struct FiltroComisionClientes {
    QString loc_codigo;
    QDate fechaDesde, fechaHasta;
    QString venDesde, venHasta, pro_codigo, sec_codigo;
};
// Lines of invoices never annulled that carry a customer commission rate above 0, by location,
// seller, type and number, with the columns the layout prints and groups on, each row kept as it
// is read: "dfa_clt_comision" the customer's rate, "comision_vendedor" the subtotal at that rate,
// "nombre_cliente".
report::Data ComisionClientes(db::Connection& c, const FiltroComisionClientes& f);

// The operational sales summary's criteria: both dates required; no location is every location
// the user works in.
struct FiltroResumenOperacional {
    QDate fechaDesde, fechaHasta;
    QStringList locales;
    QString ven_codigo;      // sales and returns only
    bool conItbis = true;    // sales and returns shown with their tax; costs are costs either way
};
// Cash ('N') or credit ('S') sales with the posted returns of the same kind. ventas and
// devoluciones are as shown (with their tax under "Incluir ITBIS"); the profit is worked on the
// amounts before tax (subtotal), since the tax collected is owed, not earned.
struct ResumenTipoVenta {
    bool credito = false;
    double ventas = 0, costo = 0;
    double subtotal = 0;
    qint64 facturas = 0;
    double cuotas = 0;  // the instalments of the invoices
    double devoluciones = 0, costoDevoluciones = 0;
    double subtotalDevoluciones = 0;
    qint64 cantidadDevoluciones = 0;
    double utilidad() const { return subtotal - costo; }
    double utilidadDevoluciones() const { return subtotalDevoluciones - costoDevoluciones; }
    QString tipoVenta() const { return credito ? "Ventas a Credito" : "Ventas al Contado"; }
    QString tipoDevolucion() const { return credito ? "Devoluciones a Credito" : "Devoluciones al Contado"; }
};
struct ResumenOperacional {
    QList<ResumenTipoVenta> tipos;  // cash first
    double devoluciones = 0, costoDevoluciones = 0;  // every posted return of the period
    double subtotalDevoluciones = 0;
    double iniciales = 0;           // initial payments taken at the cash desks
    double cobrado = 0;             // receivable receipts
    double inicialesDevueltos = 0;  // initial payments given back by credit notes
};
ResumenOperacional ResumenOperacionalVentas(db::Connection& c, const FiltroResumenOperacional& f);
// a / b × 100, 0 when b is 0.
double Porciento(double a, double b);

// The criteria of the billing movements.
struct FiltroMovimientos {
    QString cia_codigo;  // blank: the user's companies
    QString locales;     // location codes, one per line
    QString tdo_codigo;  // the invoices' type; the returns of invoices of that type
    QDate fechaDesde, fechaHasta;
    QString art_codigo, lin_codigo, sbl_codigo, mar_codigo;
};

// The 29 headings of the billing-movements workbook, in order, and the column each one shows.
const QList<QPair<QString, QString>>& ColumnasMovimientos();

// Invoice lines and return lines of the criteria, never annulled, by company, location name,
// date, kind (0 invoice, 1 return: column "tipo"), type, number and article, under the invoice
// lines' column names (a return's number as fac_codigo, its positive amounts as the dfa_
// columns, 0 initial and instalments); "dia", "mes" and "ano" of the date.
QList<db::Row> MovimientosFacturacion(db::Connection& c, const FiltroMovimientos& f);

// Writes the rows to the workbook `archivo` under the headings, replacing it.
void EscribirMovimientosFacturacion(const QList<db::Row>& filas, const QString& archivo);

}  // namespace reportesventas
