#pragma once

// Printing a saved sale at the point of sale, apart from its window: the sale read back as it
// was saved, the checks and the posting before it prints, the three roll tickets (text ticket
// with its copy file, memo ticket, the forty-column inquiry reprint) and the fiscal receipt.
// Every ticket prints the sale as stored: its own customer, walk-in buyer, payments and advances,
// never what the window holds at the time. No transaction is open while a port or a printer is
// talked to; the invoice is marked printed only after the output went out.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "fiscal/facturaimpresion.h"
#include "invoicing/impresionfactura.h"
#include "platform/devices/commandstream.h"

namespace db {
class Connection;
}
namespace report {
class Report;
}
class ImpresoraFiscal;

namespace pvta {

// An advance applied to the sale (anticipo_aplicado).
struct AnticipoTicketPvta {
    QString tdo_codigo;
    qint64 cxc_codigo = 0;
    double monto = 0;
};

// The sale as printed: the receipts' invoice and what the point of sale's prints add.
struct DocumentoPvta {
    FacturaImpresion f;
    QString fac_estado;
    QString hora_add;
    QString loc_descripcion;
    bool loc_ind_ncf = false;  // the location's own column: company or location heading
    QDate div_vence_ncf;
    QString clt_paga_itbis;
    QString tdo_formato_impresion;
    QString tdo_modelo_impresion;
    QString tdo_formato;
    QString tdo_afecta_cxc;
    QString tdo_autorizar;
    QString tdo_ind_logo;
    QString tdo_vista_previa;
    QString cpa_codigo;
    int cpa_dias = 0;  // of the invoice's own payment condition
    QList<AnticipoTicketPvta> anticipos;

    // The NCF expiry as the tickets print it (dd/mm/yyyy), empty without a date.
    QString venceNcf() const;
    // "tipo-numero: monto  " for each advance above 0, as the tickets print it.
    QString textoAnticipos() const;
};

// The sale of the working company and location; nothing when it does not exist.
std::optional<DocumentoPvta> LeerDocumentoPvta(db::Connection& c, const QString& tdo_codigo,
                                               qint64 fac_codigo);

// The checks and posting before a print: an empty type or number is refused
// (kImpresionSinTipo, kImpresionSinNumero), a missing sale too (kImpresionNoEncontrada). A
// pending sale whose type posts on print is posted in a transaction of its own (the sale read
// again inside it, so a sale another till posted meanwhile is not posted twice); a failure
// rolls it back and throws kPosteoAlImprimir with the reason. Work already open on the
// connection is never committed here. Returns the sale as it now stands.
DocumentoPvta PrepararImpresionPvta(db::Connection& c, const QString& tdo_codigo,
                                    const QString& numero, const PosteoFactura& posteo = {});

// What the tickets take from the workstation.
struct OpcionesTicketPvta {
    QString margen;           // blanks of the text ticket's left margin
    bool locIndNcf = false;   // the working location issues NCF
    QString usuario;          // the copy file's user
    QString puerto;           // the ticket port, named by the memo ticket's message
    QDateTime ahora = QDateTime::currentDateTime();
};

inline const QString kRevisarMensajePvta = QStringLiteral("Por favor, revise el siguiente mensaje: ");
inline const QString kFormaPagoNoEncontradaPvta =
    QStringLiteral("Forma de Pago no encontrada. Por favor verifique.");
inline const QString kNcfNoEncontradoPvta = QStringLiteral("Comprobante Fiscal no encontrado.");

// The text ticket (32 columns behind the margin, ending with the cut and feed controls). Throws
// Rechazo when a payment form or the NCF class it prints is not found.
devices::CommandStream TicketTextoPvta(const DocumentoPvta& d, const OpcionesTicketPvta& o);
// The memo ticket's lines (33 columns, no margin), one copy.
QStringList TicketMemoPvta(const DocumentoPvta& d, const OpcionesTicketPvta& o);
// The forty-column reprint of the inquiry mode (no cut).
devices::CommandStream TicketConsultaPvta(const DocumentoPvta& d, const OpcionesTicketPvta& o);

// The text ticket's copy file in the fixed folder: date as yyyymmdd, user, type, number, ".prn".
// A user or type that would name a file outside the folder is refused.
QString ArchivoCopiaTicketPvta(const DocumentoPvta& d, const QString& usuario);

// Writes the text ticket to the port, then to the copy file, and marks the sale printed; any
// failure says "Por favor, revise el siguiente mensaje: " with the reason and leaves the sale
// unmarked. True when the sale was printed and marked.
bool ImprimirTicketTextoPvta(db::Connection& c, const QString& puerto, const DocumentoPvta& d,
                             const OpcionesTicketPvta& o);

// The memo layout: letter paper, a 76.2 mm column, the logo of the fixed folder in the header
// when the type asks for it, the ticket text in a stretching memo.
std::unique_ptr<report::Report> CrearReportePuntoVenta(const QString& texto, bool logo);
// How a layout of the point of sale reaches its printer or the preview; a test puts its own in
// place. True when the job went to a printer.
using SalidaReportePvta = std::function<bool(report::Report&, bool vistaPrevia)>;
SalidaReportePvta& SalidaReportesPvta();

inline const QString kTicketNoImpreso =
    QStringLiteral("El ticket no se imprimió. La venta quedó grabada; puede reimprimirla.");

// The memo ticket, copies times in the memo, printed on the default printer; the sale is
// marked printed only when the job went out. True when it did; when the output failed (no
// default printer, a job refused) the cashier is told with kTicketNoImpreso.
bool ImprimirTicketMemoPvta(db::Connection& c, const DocumentoPvta& d,
                            const OpcionesTicketPvta& o, int copias = 1);

// The inquiry reprint on the port; nothing is marked. Throws devices::Error from the port.
void ImprimirConsultaPvta(const QString& puerto, const DocumentoPvta& d,
                          const OpcionesTicketPvta& o);

// The fiscal receipt of the sale on the window's printer, with the point of sale's printer id,
// NCF expiry line and copy layout. True when the sale is now marked printed.
bool ImprimirFiscalPvta(db::Connection& c, ImpresoraFiscal& impresora, const DocumentoPvta& d,
                        const ContextoImpresion& ctx);

}  // namespace pvta
