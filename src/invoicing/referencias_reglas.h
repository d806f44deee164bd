#pragma once

// A new invoice started from a document that precedes it: a quotation, a customer order or a
// pro-forma named by type and number, or several pending pro-formas picked together and merged by article. The
// loaded header and lines stay editable on the screen; the save closes the source.

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

#include "platform/db/row.h"

#include "core/itbis.h"
#include "invoicing/factura.h"

namespace db {
class Connection;
}

namespace referencias {

inline const QString kNoEncontrada = QStringLiteral("Transacción no encontrada.!");
inline const QString kCotizacionRechazada = QStringLiteral("Esta cotización está Rechazada.");
inline const QString kCotizacionFacturada =
    QStringLiteral("Esta cotizacion fue convertida anteriormente a factura.");
inline const QString kPedidoRechazado = QStringLiteral("Este Pedido fué Rechazado.!");
inline const QString kPedidoActualizado = QStringLiteral("Este Pedido está Actualizado.!");
inline const QString kPrefacturaRechazada = QStringLiteral("Esta prefactura está Rechazada.");
inline const QString kPrefacturasOtroCliente =
    QStringLiteral("Las prefacturas seleccionadas deben ser de un mismo cliente.");
inline const QString kPrefacturaFacturada =
    QStringLiteral("Esta Prefactura ya fue convertida en factura anteriormente.");

// A picked pro-forma: its type and number at the working location.
using ClavePrefactura = QPair<QString, qint64>;

// What a load brings beyond the invoice itself. An empty error means it was loaded.
struct Carga {
    QString error;
    QString rnc;    // the buyer's RNC as the pro-forma carries it
    QString orden;  // customer order numbers of the picked pro-formas, one a line
    double monto = 0;  // a credit application's approved amount
    int cuotas = 0;    // and its number of instalments (a pro-forma's too)
    // The financing terms the document was made with, for screens that disclose the interest.
    bool terminos = false;             // the document carries initial and instalments
    double inicial = 0;                // initial amount (pro-forma or credit application)
    std::optional<double> interes;     // interest per instalment of a pro-forma that has one
    // A pro-forma whose lines keep their price before interest (dfa_precio_sin_interes): its
    // prices were worked out from inicial, interes and cuotas.
    bool preciosSinInteres = false;
    // The pro-formas a merge took, by key: the save closes exactly these.
    QList<ClavePrefactura> prefacturas;
    bool ok() const { return error.isEmpty(); }
};

// Loads the quotation (document kind "CV"), the customer order (kind "PE") or the pro-forma of
// that type and number at the working company and location into the header and lines of f,
// which are replaced. An order's lines keep its prices before tax, discounts and rates, worked
// out by the invoice's line rule under `precios` (whether the invoice's prices include the tax,
// who pays it), so the invoice comes to the order's net. A source missing, rejected or already
// invoiced (an order: posted) is refused and f is left as it was.
Carga CargarReferencia(db::Connection& c, const QString& tdo, qint64 numero, factura::Factura& f,
                       const itbis::Condiciones& precios = {});

// Merges the picked pro-formas not yet invoiced into one invoice: one line per article, unit and
// price, quantities and amounts summed. Lines of the same article at different prices stay
// apart, so no unit is charged at a price it was not quoted at. The header comes from the first
// picked pro-forma found; the result lists the pro-formas taken. Nothing pending among the picks
// is refused with kNoEncontrada, pending pro-formas of more than one customer with
// kPrefacturasOtroCliente (f is left as it was).
Carga FusionarPrefacturas(db::Connection& c, const QList<ClavePrefactura>& picks,
                          factura::Factura& f);

// What the pro-forma picker searches by. A blank field does not restrict; an invalid date
// leaves that end of the range open.
struct CriterioPrefacturas {
    QDate desde;
    QDate hasta;
    QString clt_codigo;
    QString tdo_codigo;
    QString estado = QStringLiteral("P");  // "P", "A", "N", or empty for all but rejected and void
    bool facturadas = true;
    bool noFacturadas = true;  // neither ticked searches as both

    // Searches wider than the picker's.
    bool todasLocalidades = false;  // every location of the working company
    QString nombre;                 // a fragment of the shown name, when no customer code is given
    qint64 desdeNumero = 0;         // number range; 0 leaves that end open
    qint64 hastaNumero = 0;
    bool todosLosEstados = false;  // every state, rejected and void too; estado is not read
    bool abiertas = false;         // neither invoiced, rejected nor void; estado is not read
    bool porNumero = false;        // ordered by type and number instead of by date
};

// The pro-formas of the working company and location (or every location) that meet k, from
// viewprefactura, by date, type and number (or by type and number).
QList<db::Row> BuscarPrefacturas(db::Connection& c, const CriterioPrefacturas& k);

// The picked pro-formas as the invoice's save reads them: " prf_codigo in (12,15)"; empty when
// nothing was picked.
QString CondicionPrefacturas(const QList<ClavePrefactura>& picks);

inline const QString kSinCliente = QStringLiteral("Debe especificar un cliente.");
inline const QString kSolicitudNoExiste = QStringLiteral("Esta solicitud de credito no existe!!!");
inline const QString kSolicitudOtroCliente =
    QStringLiteral("Esta solicitud de credito no corresponde al cliente seleccionado!!!");
inline const QString kSolicitudCreditoAnulada = QStringLiteral("Esta solicitud de credito fue ANULADA!!!");
inline const QString kSolicitudPendiente =
    QStringLiteral("Esta solicitud de crédito esta PENDIENTE DE APROBACION!!!");
inline const QString kSolicitudFacturada =
    QStringLiteral("Esta solicitud de credito ya fue FACTURADA!!!");

// What decides how a credit application's lines are priced and taxed on this invoice.
struct ReglasSolicitud {
    bool requiereAprobacion = false;  // pending applications may not be invoiced
    bool ncfLocalidad = false;        // the location issues NCF
    bool ncfTipo = false;             // the invoice type issues NCF
    bool clientePagaItbis = false;
    bool transparentarItbis = false;  // prices shown include ITBIS
    bool tresD = false;               // receivables go to external codes: list prices rule
    double itbis = 0;                 // percent
    bool tipoAfectaExistencia = true;
};

// Replaces the lines of f by those of the customer's credit application `numero`, keeping its
// amount and instalments in the result for the financing plan. Refusals leave f as it was.
Carga ImportarSolicitudCredito(db::Connection& c, const QString& numero, const ReglasSolicitud& k,
                               factura::Factura& f);

}  // namespace referencias
