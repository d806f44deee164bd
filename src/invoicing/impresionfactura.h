#pragma once

// Printing a saved invoice: the checks before it prints, the posting a document type asks for
// on print, which output the type chooses, and the customer's balance by age that the statement
// layouts show. The invoice always prints from the database, never from the screen.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <functional>

#include "invoicing/conduces_generacion.h"
#include "platform/db/row.h"

namespace db {
class Connection;
}

inline const QString kImpresionSinTipo = QStringLiteral("Debe especificar un tipo de documento.!");
inline const QString kImpresionSinNumero = QStringLiteral("Debe especificar un número de factura.!");
inline const QString kImpresionNoEncontrada = QStringLiteral("Transacción no encontrada.!");
inline const QString kAutorizarSinExistencia = QStringLiteral(
    "STOP!!! Esta factura debe ser autorizada debido a que no hay existencia para alguno de sus "
    "productos.");
inline const QString kAutorizarPrecio = QStringLiteral(
    "STOP!!! Esta factura debe ser autorizada debido a que contiene uno o mas productos con un "
    "precio de venta no autorizado.");
inline const QString kAutorizarInicial = QStringLiteral(
    "STOP!!! Esta factura debe ser autorizada debido a que tiene completivo de inicial o inicial "
    "no pagado!!!");
inline const QString kPosteoAlImprimir =
    QStringLiteral("La factura no puede ser impresa debido al siguiente mensaje: ");
inline const QString kConduceNoGenerado =
    QStringLiteral("STOP!!! No se puede generar el conduce debido al siguiente mensaje: ");
inline const QString kConduceNoImprime = QStringLiteral(
    "STOP!!! No puede imprimir la factura debido a que no se puede imprimir el conduce.");
inline const QString kReciboSinPlan =
    QStringLiteral("Documento no encontrado. Por favor verifíque.!");

// The invoice as its layouts print it: one row per line, with the company, location, division,
// seller, payment term, document type, article, product line and subline, the unit's
// description and the registered customer (columns prefixed "cl_", with the names of its
// sector and province). A line missing its seller,
// term, article, product line or subline yields no row, and such an invoice counts as not found.
QList<db::Row> LeerFacturaReporte(db::Connection& c, const QString& cia_codigo,
                                  const QString& loc_codigo, const QString& tdo_codigo,
                                  qint64 fac_codigo);

// The invoice's financing plan; empty when it has none.
db::Row LeerPlanFactura(db::Connection& c, const QString& cia_codigo, const QString& loc_codigo,
                        const QString& tdo_codigo, qint64 fac_codigo);

// What decides whether a pending invoice needs an authorisation before it prints.
struct ChequeoAutorizacion {
    QString fac_estado;
    bool backorder = false;            // back-orders allowed
    bool sinExistencia = false;        // some line accepted above stock
    bool precioNoAutorizado = false;   // some line accepted below the minimum price
    bool clienteRelacionado = false;   // the customer's group is marked related
    bool autorizarInicialFuturista = false;
    double completivo = 0;             // fac_completivo_inicial of the plan
    double inicialNoPagado = 0;        // fac_inicial_no_pagado of the plan
};
// The refusal's message, empty when the invoice may print. Only pending invoices are checked.
QString RechazoAutorizacionImpresion(const ChequeoAutorizacion& d);

// Posts a pending invoice before printing it, in a transaction of its own: work left open on
// the connection is committed first, so a failed posting rolls back only itself. A failure
// throws Rechazo with kPosteoAlImprimir and the reason.
using PosteoFactura = std::function<void(db::Connection&, const QString&, qint64)>;
void PostearAlImprimir(db::Connection& c, const QString& tdo_codigo, qint64 fac_codigo,
                       const PosteoFactura& posteo = {});

// The delivery note of the print, where goods are handed over at invoicing, in a transaction
// of its own like the posting: a failure rolls back the note and the number it took and throws
// Rechazo with kConduceNoGenerado and the reason. An invoice with a note gets no second one.
void GenerarConduceAlImprimir(db::Connection& c, const QString& tdo_codigo, qint64 fac_codigo,
                              const QString& usuario, const QDateTime& ahora,
                              const OpcionesConduceImpresion& opciones = {});

// Marks the invoice printed; from then on each print needs an authorised reprint request.
void MarcarFacturaImpresa(db::Connection& c, const QString& cia_codigo, const QString& loc_codigo,
                          const QString& tdo_codigo, qint64 fac_codigo);

// The invoice's outputs.
enum class SalidaFactura {
    Ninguna,      // a cash type with an unknown page model prints nothing (kSinModeloImpresion)
    FiscalNoDisponible,  // a fiscal location whose printer did not open: nothing, the invoice
                         // waits for its fiscal print (kFiscalNoDisponible)
    Fiscal,       // the fiscal receipt
    FiscalNada,   // a fiscal location's invoice of no amount: nothing, silently
    PuntoVenta,   // the 88.9 mm roll layout
    TextoRecibo,  // the plain-text receipt, `veces` times
    Pagina1,
    Pagina10,
    Pagina11,
    Estado0001,   // statement layouts with the balance by age
    Estado0004,
};

struct DatosSalida {
    QString tdo_afecta_cxc;         // "N": cash type
    QString tdo_formato_impresion;  // "P", "M" (half page) or full page
    QString tdo_formato;            // "P": roll layout, else the text receipt
    QString tdo_modelo_impresion;   // "1", "3", "4", "10", "11"
    bool vistaPrevia = false;
    bool fiscalConVistaPrevia = false;  // "V.P." does not keep a fiscal location off the fiscal printer
    bool altoTodosLosModelos = false;   // credit model 10 also takes the half/full page height
    QString copias;
    bool fiscal = false;            // the fiscal printer answered at the form's creation
    QString loc_tipo_impresion;
    QString impresora_fiscal;
    double fac_neto = 0;
};

struct EleccionSalida {
    SalidaFactura salida = SalidaFactura::Ninguna;
    int veces = 1;
    double altoPapel = 0;  // millimetres; 0 keeps the layout's own
};
EleccionSalida ElegirSalidaFactura(const DatosSalida& d);

inline const QString kSinModeloImpresion =
    QStringLiteral("El tipo de documento no tiene un modelo de impresión definido.");
inline const QString kFiscalSinMonto =
    QStringLiteral("La factura no tiene monto que enviar a la impresora fiscal; no se imprimió.");
inline const QString kFiscalNoDisponible =
    QStringLiteral("La impresora fiscal no está disponible. La factura queda grabada para "
                   "imprimirla luego.");

// The statement layouts' balance: the invoice itself under "Esta Factura", the customer's other
// open invoices by age counted back from the invoice date. Bands: below 60 days, 60 to 89,
// 90 to 119, the fourth ("120 dias") stays empty, 120 and more.
struct BalanceAntiguedad {
    double estaFactura = 0;
    std::array<double, 5> bandas{};
    double total() const;
};
int BandaAntiguedad(int dias);
// An invoice not yet posted has no receivable: it shows its gross amount instead.
BalanceAntiguedad LeerBalanceAntiguedad(db::Connection& c, const QString& cia_codigo,
                                        const QString& loc_codigo, const QString& tdo_codigo,
                                        qint64 fac_codigo, const QString& clt_codigo,
                                        const QDate& fac_fecha, const QString& fac_estado,
                                        double fac_bruto);

// The payment receipt of a financed invoice's initial payment: one row per plan row, with the
// company, location, customer and the receipt document's type. Empty: the invoice has no plan.
QList<db::Row> LeerReciboFactura(db::Connection& c, const QString& cia_codigo,
                                 const QString& loc_codigo, const QString& tdo_codigo,
                                 qint64 fac_codigo);
