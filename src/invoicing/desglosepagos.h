#pragma once

// How a customer pays a document: one row per payment form with its amount, currency and rate,
// and the amount received with the change. Shared by the invoice save, receipts, cash desks,
// pro-formas and the point of sale; the dialog over it writes nothing to the database.

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

#include "core/tarjetas.h"
#include "invoicing/factura.h"

namespace db {
class Connection;
}

struct PagoDesglose {
    QString fpa_codigo;
    QString descripcion;
    double monto = 0;       // in the row's currency
    QString numeroTarjeta;  // last four digits only, see UltimosDigitosTarjeta
    QString numeroAprobacion;
    QString mon_codigo;
    double tasa = 1;            // of the row's currency to the base currency
    double porcientoCargo = 0;  // surcharge of the payment form
    double porcientoItbis = 0;  // tax on that surcharge
};

// Texts of the breakdown.
inline const QString kFaltaFormaPago = QStringLiteral("Debe especificar un Forma de Pago");
inline const QString kFaltaMontoPago = QStringLiteral("Debe especificar una Monto.");
inline const QString kFaltaMonedaPago = QStringLiteral("Debe especificar una moneda.");
inline const QString kMonedaNoEncontrada = QStringLiteral("Moneda no encontrada.");
inline const QString kDesgloseNoCuadra =
    QStringLiteral("El monto Desglosado debe ser igual al Monto de la Factura.");
inline const QString kRecibidoMenorAlSalir =
    QStringLiteral("El monto recibido no puede ser menor que el monto de la factura.");
inline const QString kFaltaValorPagado = QStringLiteral("Debe especificar un valor pagado.");
inline const QString kValorPagadoMenor =
    QStringLiteral("El valor pagado no puede ser menor que el monto de la factura.");

// Card and approval numbers are kept to this many characters, as the payment records hold them.
constexpr int kLargoNumeroPago = 12;

// The breakdown may differ from the document's amount by this much (cash rounding of coins).
constexpr double kToleranciaDesglose = 0.20;

// How a row's currency converts to the document's: the direct pair, or only the inverse one.
enum class OperadorTasa { Directo, Inverso };
using ConsultaOperador = std::function<OperadorTasa(const QString& mon_codigo)>;

// What a row counts towards the document: amount × the row's rate, or, when the row's currency
// converts to the document's only through the inverse pair, amount ÷ the document's rate. Rows
// without an amount above 0 count nothing. A row in the document's own currency needs no lookup.
double MontoDesglosado(const QList<PagoDesglose>& filas, const QString& monedaDocumento,
                       double tasaDocumento, const ConsultaOperador& operador);

// The breakdown matches the document when it differs by at most the tolerance; `exceso` (cents
// of the document's currency) lets it pass the document by that much more, never fall short.
bool DesgloseCuadra(double desglosado, double montoDocumento, qint64 exceso = 0);

// A payment row as the cash desk counts it: its amount in its own currency and what one unit of
// that currency is worth in the company's currency (1 for the company's own).
struct PagoCaja {
    double monto = 0;
    double tasa = 1;
    bool monedaCompania = true;
};
// The payment row of a sale in the desk's terms: a row in the company's currency counts at 1,
// one in another currency at its rate to the company's; a row that names no currency is in the
// document's, at the document's rate.
PagoCaja PagoCajaDe(double monto, const QString& mon_codigo, double tasa,
                    const QString& monedaDocumento, double tasaDocumento, const QString& monedaBase);

// The advances applied to a document, kept in its currency, in the company's currency.
double AnticiposEnMonedaCompania(double anticipos, const QString& monedaDocumento,
                                 double tasaDocumento, const QString& monedaBase);

// The cash-desk amount of each payment row of a sale: the advances applied to it (in the
// company's currency) were received before, so their total comes off the rows once and no row
// goes below 0. It comes off the rows in the company's currency first, in row order; only what
// they cannot take comes off the others, each by its converted amount, and what is left of such a
// row is turned back into its own currency. A foreign row the advances do not reach keeps what was
// handed over. Every writer of a sale's cash-desk lines (the save, the payment-form change) takes
// them from here.
QList<double> MontosCajaVenta(const QList<PagoCaja>& pagos, double anticipos);
// What turning back into their own currency the rest of the foreign rows the advances reached
// may leave between the desk and the sale, in cents of the company's currency: half a cent of
// each such row's currency at its rate, for every row the advances (as MontosCajaVenta takes
// them) reached, also when its rest comes back to what was handed over.
qint64 HolguraCajaVenta(const QList<PagoCaja>& pagos, double anticipos);

// Paid in another currency, the first cent amount that covers the document passes it by up to
// a cent of that currency at its rate: what the breakdown lets such rows pass the document by
// (and the ledger takes to the rounding-difference account), in cents of the company's
// currency, one cent of its currency for every foreign row with an amount.
qint64 HolguraMonedaExtranjera(const QList<PagoCaja>& pagos);

// Paid with another currency beyond what covers the document, the desk gives the rest back in
// the company's currency: that change, in cents of the company's currency, or 0. There is change
// only where rows in another currency carry what the desk keeps of the rows (MontosCajaVenta,
// each at its rate) past the document's amount less its advances by more than the breakdown lets
// them pass it (kToleranciaDesglose, HolguraCajaVenta and HolguraMonedaExtranjera): within that,
// the difference stays the rounding-difference account's. Amounts in the company's currency.
qint64 CambioMonedaCompania(const QList<PagoCaja>& pagos, double anticipos, double montoDocumento);
// Whether a breakdown that passes the document by more than DesgloseCuadra accepts is money
// handed over for change: rows in another currency carry it past the document while the rows in
// the company's currency alone fall short of it.
bool DesgloseConCambio(const QList<PagoCaja>& pagos, double montoDocumento);

// Row completeness when a row is closed: empty when complete, else its message.
QString ValidarPagoDesglose(const PagoDesglose& p);

// Received amount and change. alAceptar chooses the texts of "Aceptar" (which also refuses
// nothing received) over those of leaving the edit; empty when accepted.
QString ValidarMontoRecibido(double recibido, double montoDocumento, bool alAceptar);
// Received − document amount, to the cent; 0 when nothing was received.
double MontoDevuelta(double recibido, double montoDocumento);

// Whether the payment form pays by card (its type starts with "T").
bool EsFormaPagoTarjeta(const QString& fpa_tipo);

// The one row of a new document: the default payment form for the whole net, converted to the
// document's currency when it is not the base currency.
PagoDesglose PagoPorDefecto(const QString& fpa_codigo, const QString& descripcion, double neto,
                            const QString& monedaDocumento, double tasaDocumento,
                            const QString& monedaBase);

// The saved payment rows of an invoice, leaving out those annulled ("N", "R"), by item.
QList<PagoDesglose> LeerFormasPagoFactura(db::Connection& c, const QString& cia_codigo,
                                          const QString& loc_codigo, const QString& tdo_codigo,
                                          qint64 fac_codigo);

// Operator of the conversion of a currency to the document's on the date, through the rate
// table (its message when no pair exists; then the direct reading).
OperadorTasa OperadorConversion(const QString& mon_codigo, const QString& monedaDocumento,
                                const QDate& fecha);

// The invoice's payment records of an accepted breakdown, items from 1 in order: the surcharge
// is its percent of the amount; the tax on it is its percent of the amount, or of the amount
// without the invoice's tax when the card tax is charged on the subtotal (ratioItbis = the
// invoice's tax over its subtotal, to two decimals). A row without currency is in the base
// currency at 1.
QList<factura::FormaPago> FormasPagoDeDesglose(const QList<PagoDesglose>& pagos, double ratioItbis,
                                               bool itbisSobreSubtotal, const QString& monedaBase);
