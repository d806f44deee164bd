#pragma once

// Writing a delivery note for the goods of one invoice still waiting to be handed over, and the
// print mark of a note. Nothing here opens a transaction: the calling screen holds one and rolls
// it back on any exception, so a refused note leaves nothing behind.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include "platform/db/row.h"

namespace db {
class Connection;
}

inline const QString kConducesSinRegistros = QStringLiteral("No se encontraron registros.!");
// %1 the invoice's type and number: found, with every line delivered when it was posted.
inline const QString kConducesSinPendientes = QStringLiteral(
    "La factura %1 no tiene mercancía por entregar: sus líneas se grabaron con \"RETIRO\" N y la "
    "mercancía salió del inventario al actualizarla. Para entregarla en partes con conduces, al "
    "facturar ponga \"RETIRO\" en S en cada línea (doble clic en la celda).");
inline const QString kNoEsFactura = QStringLiteral("Este documento debe ser de tipo Factura.!");
inline const QString kFaltaTransporte = QStringLiteral("Debe especificar un transporte.");
inline const QString kFaltaChofer = QStringLiteral("Debe especificar un chofer");
inline const QString kFaltaTipoConduces =
    QStringLiteral("Debe definir el tipo de documento para los conduces.!");
inline const QString kCantidadNoValida = QStringLiteral("Error!!! Cantidad no valida.");
inline const QString kSinLineasMarcadas =
    QStringLiteral("Debe marcar al menos una línea para el conduce.");
inline const QString kConduceNoEncontrado = QStringLiteral("Conduce no encontrado.");

// One invoice line with goods still to deliver.
struct LineaPorEntregar {
    int item = 0;  // dfa_item
    QString alm;
    QString art;
    QString descripcion;
    QString referencia;
    QString serie;       // typed by the user
    double cantidad = 0;  // to deliver now
    double pendientes = 0;
    double entregadas = 0;
    bool requiereSerie = false;  // art_control_serie_despacho
    bool marcada = false;
};

struct FacturaPorEntregar {
    QString tdo;
    qint64 fac = 0;
    QDate fecha;
    QString clt;
    QString alm;
    QString nombreCliente;  // of the walk-in customer for cash invoices
    QString direccion;      // proposed "Enviado a" for cash invoices
    QList<LineaPorEntregar> lineas;
};

// The pending lines of the invoice at the working location (annulled invoices excluded), the
// proposed quantity being dfa_entregar when above 0, else the pending quantity. An invoice type
// that is not an invoice, or nothing pending, is refused with the user's message.
FacturaPorEntregar CargarFacturaPorEntregar(db::Connection& c, const QString& tdo, qint64 fac);

struct NotaEntrega {
    FacturaPorEntregar factura;
    QString mtr;
    QString cho;
    QString comentario;
    QString direccion;
    bool iniciar = true;
    bool enviar = true;
    QString usuario;
    QDateTime ahora;
};

// The checks made before anything is written: transport, driver, serials of every line (marked
// or not), the company's note type, and at least one marked line. Throws Rechazo.
void ValidarConduce(db::Connection& c, const NotaEntrega& n);

// Validates, writes the marked lines under a new note number, lowers the pending quantities of
// their invoice lines and, unless notes are informative, issues the goods from stock. A quantity
// above what the invoice line still has pending (for example a second save of the same loaded
// lines) is refused, so goods never leave twice. Returns the note number.
qint64 GenerarConduce(db::Connection& c, const NotaEntrega& n);

// The note written when the invoice prints, where goods are handed over at invoicing: one line
// per stored invoice line with an article (all of it delivered, nothing pending), begun by the
// user at the invoice date, under the next number of the company's note type. An invoice that
// has a note already gets no second one (0 is returned); otherwise the note number. No stock
// moves here: in this mode the invoice posting issues the goods.
struct OpcionesConduceImpresion {
    bool conVendedor = true;  // the invoice's seller on the note
    bool conConcepto = true;  // the invoice's concept as the note's comment
    bool iniciado = true;     // marked begun by the user, with the server time
};
qint64 GenerarConduceImpresion(db::Connection& c, const QString& tdo, qint64 fac,
                               const QString& usuario, const QDateTime& ahora,
                               const OpcionesConduceImpresion& opciones = {});

// The note of the working location by its number: invoice type, number and customer. Refused
// with "Conduce no encontrado." when there is none.
struct ConduceEncontrado {
    QString tdoFactura;
    qint64 fac = 0;
    QString clt;
};
ConduceEncontrado BuscarConduce(db::Connection& c, qint64 con_numero);

// Whether the note was printed already (its next print is a reprint).
bool ConduceImpreso(db::Connection& c, qint64 con_numero);
// Marks every line of the note printed; returns the lines marked (0 when already printed).
int MarcarConduceImpreso(db::Connection& c, qint64 con_numero);
// Whether the user may print the note now: a first print always, a reprint only against an
// authorised request not yet used.
bool PuedeImprimirConduce(db::Connection& c, qint64 con_numero, const QString& usr_codigo);

inline const QString kFaltaTipoFacturaImpresion =
    QStringLiteral("Debe especificar un tipo de factura.!");
inline const QString kFaltaNumeroFacturaImpresion =
    QStringLiteral("Debe especificar un número de factura.!");
inline const QString kSinConducesImpresion =
    QStringLiteral("No se encontraron registros con estos criterios.!");

// What to print: every note of an invoice, or one note by its number.
struct CriterioImpresionConduces {
    QString tdoFactura;
    qint64 fac = 0;
    qint64 con_numero = 0;
};

// The note lines to print at the working location, with the names the printout shows, in note
// and line order. A cash invoice's customer comes from the invoice, a credit invoice's from the
// customer master; a blank address falls back to where the note was sent. Refused with the
// user's message when a criterion is missing or nothing matches.
QList<db::Row> LeerConducesParaImprimir(db::Connection& c, const CriterioImpresionConduces& k);
