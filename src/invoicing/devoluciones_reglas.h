#pragma once

// Rules of sales returns: what a posted invoice still lets the customer return, the amounts of a
// return line and of the whole return, saving a return through the document pipeline, and the
// rows its recall and its printout read. Company, location and inventory type are those of the
// working context.

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

#include "core/documents/documento.h"
#include "core/itbis.h"
#include "platform/db/row.h"

namespace db {
class Connection;
}

inline const QString kDevolucionNoEncontrada = QStringLiteral("Devolución no encontrada.");
inline const QString kFacturaMas30Dias =
    QStringLiteral("Esta factura no puede ser devuelta porque tiene mas de 30 días.");
inline const QString kTipoNoDevolucion = QStringLiteral("Este documento debe ser tipo devolución.");
inline const QString kTipoFacturaNoValido =
    QStringLiteral("STOP!!! Tipo de FT no válido respecto al Tipo DV");
inline const QString kCantidadesEnCero =
    QStringLiteral("STOP!!! Hay cantidades en cero en esta devolución.");
inline const QString kFacturaDevuelta = QStringLiteral("Esta factura fue devuelta anteriormente!!!");
inline const QString kSinRegistros = QStringLiteral("No se encontraron registros. Verifique!");
inline const QString kLineaFacturaOtroArticulo =
    QStringLiteral("La línea de la factura no corresponde al artículo ");
// The refusal of a return line asking more than the invoice lets return of it.
QString TextoCantidadMayorDisponible(const QString& art_codigo, double disponible);

// The return tables as the pipeline writes them.
const TablasDocumento& TablasDevolucionesVentas();

// One invoice line as a return offers it.
struct LineaFacturaDevolucion {
    qint64 dfa_item = 0;  // the invoice line's item
    QString alm_codigo;
    QString art_codigo;
    QString art_descripcion;
    QString unm_codigo;
    double cantidad = 0;  // sold
    double devuelta = 0;  // taken by other pending or posted returns of the invoice
    double precio = 0;
    double pdescuento = 0;
    double impuesto = 0;
    double neto = 0;
    double costo_unitario = 0;
    double porciento_itbis = 0;
    bool gravada = false;  // the line carries ITBIS: charged on top, or held in its price
    // Its price held the tax (also where the tax rounded to 0.00), so a return of it is worked
    // out the same way, at that price.
    bool incluido = false;
    double disponible() const { return cantidad - devuelta > 0 ? cantidad - devuelta : 0; }
};

// A posted invoice and the limits a return of it keeps within.
struct FacturaDevolucion {
    db::Row encabezado;  // the facturas row
    QList<LineaFacturaDevolucion> lineas;
    double neto = 0;     // fac_neto
    double balance = 0;  // what a credit return may reach: the receivable still open plus the
                         // initial payment and advances of a financed invoice
};

// The invoice a return is taken from, refused (Rechazo) when it is missing, not posted, or older
// than 30 days on the return date (locations of print type "adm" return invoices of any age).
// The quantities of the return tdo_devolucion/devolucion itself are not counted as returned, so
// a recalled return offers again what it holds.
FacturaDevolucion LeerFacturaDevolucion(db::Connection& c, const QString& tdo_factura,
                                        qint64 fac_codigo, const QDate& fechaDevolucion,
                                        const QString& tdo_devolucion = {}, qint64 devolucion = 0);

// The age rule: refuses (Rechazo, kFacturaMas30Dias) a return date more than 30 days after the
// invoice date.
void VerificarAntiguedadFactura(const QDate& fechaFactura, const QDate& fechaDevolucion);

// Whether the delivery note that returns require exists for the invoice.
bool TieneConduce(db::Connection& c, const QString& tdo_factura, qint64 fac_codigo);

// The fiscal-receipt class the location's counter of the type names; empty when none.
QString ClaseNCFSecuencia(db::Connection& c, const QString& loc_codigo, const QString& tdo_codigo);
// The class a return of the type draws its credit note from when none is given: the location's
// counter's, else the type's own; empty when neither names one.
QString ClaseNCFDevolucion(db::Connection& c, const QString& loc_codigo, const QString& tdo_codigo);
// The buyer's name a walk-in customer's invoice keeps; empty when the invoice has none.
QString NombreClienteContado(db::Connection& c, const QString& tdo_factura, qint64 fac_codigo);

// Amounts of one return line by the one line rule (itbis::CalcularImporte) at the invoice line's
// price: the tax goes on top when the line is taxed, or is the taxed line's share of its amount
// when that price held it (incluido), so returning all of a line gives back what it was sold for.
using ImportesLinea = itbis::Importe;
ImportesLinea CalcularLineaDevolucion(double cantidad, double precio, double pdescuento,
                                      double porcientoItbis, bool gravada, bool incluido = false);

// One line of the return as the screen holds it.
struct LineaDevolucion {
    qint64 dfa_item = 0;  // the invoice line it returns; 0: not known, counted by its article
    QString alm_codigo;
    QString art_codigo;
    QString unm_codigo;
    double cantidad = 0;
    double precio = 0;
    double pdescuento = 0;
    double impuesto = 0;
    double neto = 0;
    double costo_unitario = 0;
    double porciento_itbis = 0;

    // The line's figures: gross and discount by the line rule at its price, its tax and net; when
    // gross less discount is the net of a taxed line, its price held the tax and the subtotal is
    // what the tax leaves.
    itbis::Importe importe() const;
};

struct TotalesDevolucion {
    int items = 0;
    double bruto = 0;
    double descuento = 0;
    double subtotal = 0;
    double impuesto = 0;
    double neto = 0;
    double costo = 0;
};
// Totals over the lines, the sums of their figures in cents (itbis::SumaLineas); the cost to the
// cent.
TotalesDevolucion TotalizarDevolucion(const QList<LineaDevolucion>& lineas);

// A return as the screen gathered it.
struct DevolucionVenta {
    QString tdo_codigo;
    qint64 numero = 0;  // 0: a new return, numbered by the save
    QDate fecha;
    QString tdo_factura;
    qint64 factura = 0;
    QString clt_codigo;
    QString ven_codigo;
    QString cpa_codigo;
    QString alm_codigo;
    QString concepto;
    QString fpa_codigo;
    QString caj_codigo;
    QString ncf_codigo;  // fiscal-receipt class the credit note's number is drawn from
    QString ccd_turno;   // shift of the cash desk the refund is paid from
    QList<LineaDevolucion> lineas;  // lines holding an article
    // Set by a successful save.
    QString ncf;
    TotalesDevolucion totales;
};

// Saves the return pending, header and lines in one transaction; the number is drawn last, then
// the credit note's fiscal receipt number when the return's type issues them (a re-save keeps
// both). Before anything is written the return is checked against its type, its invoice (posted,
// of the same customer) and what each invoice line still lets return. False when refused or
// failed: the message was shown and nothing was written.
bool GrabarDevolucionVenta(db::Connection& c, DevolucionVenta& d,
                           GrabadorDocumento* grabador = nullptr);

// The return's accounting lines (facturas_detalle_contable, keyed by the return's number), one
// block per income account: money back and cost credited, discount credited, ITBIS, income and
// inventory debited (each line's goods on the inventory account of the sub-line its sale booked
// them under, else the company's, at CostoLineaEnPesos). Each line with tdc_fecha, cat_codigo, cco_codigo, tdc_debito, tdc_credito,
// tdc_referencia and tdc_estado ("P"). Refused naming what is missing: the company's accounting
// parameters, else the first blank account a line needs (the sale's lines' own texts); lines that
// still cannot be built or balanced are refused with "No se puede generar el desglose contable.".
// The save writes them only when both the return's type and its invoice's type book journal
// entries. A return of a sale in another currency is taken to pesos at the sale's rate; a credit
// return's receivable keeps its face on its account and the customer type's premium account what
// the instalments it credits (CuotasAcreditadas) release over it at the invoice's rate, across the
// whole invoice (cambio::SaldosDocumentos) as its sale booked it whole.
QList<CamposFila> DetalleContableDevolucion(db::Connection& c, const ClaveDocumento& devolucion);

// What a credit return of `credito` takes off its invoice's open instalments: from the last back,
// the initial payment never, each instalment the lesser of its balance and what the return has
// left. Read in the company and location that own the invoice's receivable; bloquear locks the
// rows to the caller's commit.
struct CuotaAcreditada {
    db::Row fila;  // the instalment's row of transacciones_cxc
    double balance = 0;
    double monto = 0;      // what the return takes off it
    double documento = 0;  // what the whole invoice owes before the return, all its rows
};
QList<CuotaAcreditada> CuotasAcreditadas(db::Connection& c, const QString& cia_codigo,
                                         const QString& loc_codigo, const QString& tdo_factura,
                                         qint64 fac_codigo, double credito, bool bloquear);

// The pesos a return's credit takes off the receivable: what the instalments it credits release
// of their document at the rates they were booked at (tasa, the sale's, for a row without one),
// and what they do not take at the sale's rate.
double PesosAcreditados(const QList<CuotaAcreditada>& cuotas, double credito, double tasa);

// Sum of the nets of the pending and posted returns of the invoice, other than the one named.
double MontoDevuelto(db::Connection& c, const QString& tdo_factura, qint64 fac_codigo,
                     const QString& tdo_devolucion = {}, qint64 devolucion = 0);

// The stored return: one row per line (header columns, line columns, art_descripcion and
// alm_codigo_detalle), in item order; empty when not found.
QList<db::Row> LeerDevolucionVenta(db::Connection& c, const QString& tdo_codigo, qint64 numero);

// The rows the printout reads, selected by the return's key alone: company, location, return,
// customer, seller, payment condition, type, lines and articles. Empty when not saved.
QList<db::Row> LineasImpresionDevolucion(db::Connection& c, const QString& tdo_codigo, qint64 numero);

// Posting of a return, called by the print of a pending return whose type posts on print. The
// posting rules install it; unset, such a return prints as it stands.
std::function<void(db::Connection&, const QString& tdo_codigo, qint64 numero)>&
ActualizacionDevolucionVenta();
