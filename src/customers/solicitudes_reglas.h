#pragma once

// Rules of the credit applications: numbering from the company's counter "SCR", defaults of a new
// application, taking the customer's data, the save checks, storing a line with its cost and
// margin, the header's amounts, approval (which raises the customer's credit limit) and
// annulment. Nothing here shows a window except the messages named below; the screens call these.
//
// An application is handled as its column values (solicitud_credito's names, lower case).

#include <QList>
#include <QPair>
#include <QString>
#include <QVariantHash>

#include "platform/db/row.h"

namespace db {
class Connection;
}

inline const QString kSecuenciaSolicitudes = QStringLiteral("SCR");
inline const QString kSinSecuenciaSolicitudes =
    QStringLiteral("Debe definir la secuencia para las Solicitudes de Credito ==> \"SCR\"");
inline const QString kSolicitudAbierta =
    QStringLiteral("Este cliente ya tiene una solicitud de crédito abierta.");
inline const QString kClienteNoExisteSolicitud = QStringLiteral(
    "Cliente NO encontrado o no existe. Por favor, verifique el codigo y trate nuevamente.");
inline const QString kFaltaClienteSolicitud = QStringLiteral("Debe digitar un cliente.");
inline const QString kSolicitudAprobadaNoModificable =
    QStringLiteral("No puede modificar una Solicitud Aprobada.");
inline const QString kSolicitudNulaNoModificable =
    QStringLiteral("No puede modificar una Solicitud Nula.");
inline const QString kFaltaAlmacenSolicitud = QStringLiteral("Debe especificar un almacen.");
inline const QString kAlmacenNoValidoSolicitud =
    QStringLiteral("Almace no valido. Por favor, verifique y trate nuevamente.");
inline const QString kArticuloNoEncontradoSolicitud = QStringLiteral("Artículo no encontrado.");
inline const QString kSolicitudNoEncontrada = QStringLiteral("Cliente no encontrado.");
inline const QString kClienteAprobacionNoExiste = QStringLiteral(
    "El codigo del cliente no pudo ser encontrado o no existe. Por favor, revise y trate "
    "nuevamente.");
inline const QString kProcesoCanceladoError =
    QStringLiteral("Proceso cancelado debido al siguiente error: ");
inline const QString kSolicitudAprobada = QStringLiteral(
    "Solicitud de crédito fue aprobada satisfactoriamente. Los datos del cliente han sido "
    "actualizados!!!");
inline const QString kSolicitudAnulada =
    QStringLiteral("Solicitud de crédito anulada satisfactoriamente.");
inline const QString kSinDerechoAprobar =
    QStringLiteral("Usted no tiene acceso a la aprobación de solicitudes de crédito.");
// The menu item whose right allows approving.
inline const QString kOpcionAprobacionSolicitud = QStringLiteral("AprobacindeSolicitud1");

// "Pendiente", "Aprobada", "Nula"; blank for another state.
QString TextoEstadoSolicitud(const QString& clt_estado);

// The number a new application is shown with: the counter plus one, not taken. A missing
// counter shows kSinSecuenciaSolicitudes and stops the caller silently.
qint64 ProximoNumeroSolicitud(db::Connection& c);

// Values of a new application: working company and location, pending, not invoiced, taxed,
// rented housing, today's server date, amounts 0.
QVariantHash NuevaSolicitud(db::Connection& c);

// The pending application of the customer in the company other than `excepto`; blank when none.
QString SolicitudAbiertaDe(db::Connection& c, const QString& codigo_cliente,
                           const QString& excepto = {});

// Copies the customer's data into the application (codigo_cliente set). A missing customer
// throws kClienteNoExisteSolicitud and changes nothing.
void TomarClienteSolicitud(db::Connection& c, QVariantHash& solicitud,
                           const QString& codigo_cliente);

// The application of the company with that number; an empty row when none.
db::Row LeerSolicitud(db::Connection& c, const QString& numero);
QList<db::Row> LeerLineasSolicitud(db::Connection& c, const QString& numero);

// Stores the application in a transaction of its own: the save checks in order (customer,
// type, collector, seller), refusal of an approved or annulled one, the number drawn from the
// counter for a new one (clt_codigo set), remarks upper-cased. Returns the number.
QString GrabarSolicitud(db::Connection& c, QVariantHash& solicitud);

// A line of goods as typed.
struct LineaSolicitud {
    QString alm;
    QString tpi;  // blank: gs_tpi_codigo
    QString art;
    double cantidad = 0;
    double precio = 0;
};
// Stores (or replaces) the line of a pending application and recomputes the header, in one
// transaction: the warehouse must exist, be the user's and be billable; the article must exist.
// Cost: the stock row's average (gs_costo_utilizado "P") or last cost for stock articles, 0 for
// the others; margin (price / cost - 1) x 100, and 100 when there is no cost to divide by.
void GrabarLineaSolicitud(db::Connection& c, const QString& numero, const LineaSolicitud& l);

// Requested = sum of the line totals, pending = requested - initial, instalment = pending /
// instalments (0 without instalments). Inside the caller's transaction.
void RecalcularSolicitud(db::Connection& c, const QString& numero);

// Approval: needs the menu item's right; the customer's credit limit and remarks become the
// application's, the application becomes 'A', and the approver is logged; all in one
// transaction. Any refusal leaves everything unchanged and throws its text (the screen shows it
// after kProcesoCanceladoError).
void AprobarSolicitud(db::Connection& c, const QString& numero);
// Annulment of a pending application of the working location: 'N', logged.
void AnularSolicitud(db::Connection& c, const QString& numero);

// ---- Promissory note ----

// The application's promissory-note template and its filled copy, under the base folder.
inline const QString kPlantillaPagareSolicitud = QStringLiteral("files/pagare notarial scr.rtf");
QString RutaPagareSolicitud(const QString& carpetaBase, const QString& numero);

// The placeholders of the note ("@cliente ", ... each with its trailing blank, which the value
// takes the place of) and their values from the application and its customer's first
// guarantor. None when the application does not exist.
QList<QPair<QString, QString>> ValoresPagareSolicitud(db::Connection& c, const QString& numero);

// The customer's first guarantor in the working company (fcl_nombre, fcl_cedula, fcl_telefono,
// fcl_direccion, fcl_estado_civil); conCedula: only one whose cédula is filled in. Empty when none.
db::Row LeerFiadorCliente(db::Connection& c, const QString& clt_codigo, bool conCedula);

// Documents filled from templates (this note, the invoice's promissory notes and contract): a
// template that is missing reads as empty, so an empty document is written; the filled copy
// replaces any earlier one, its folder made when missing, and a failure to write throws
// "No se pudo escribir el documento " with the path.
QByteArray LeerPlantillaDocumento(const QString& ruta);
void GuardarDocumentoRtf(const QString& ruta, const QByteArray& rtf);

// Fills the template with the application's values and writes the note (overwriting it);
// returns the path written. Without the template an empty document is written.
QString GenerarPagareSolicitud(db::Connection& c, const QString& numero,
                               const QString& carpetaBase);

// ---- Pro-forma invoices ----

inline const QString kPrefacturaNoExiste = QStringLiteral("STOP!!! Esta prefactura no existe.");
inline const QString kProcesoCanceladoSolicitud =
    QStringLiteral("Proceso cancelado debido al siguiente mensaje: ");

// The pending pro-forma of the working company and location with that number (of the
// invoicing parameters' pro-forma type when one is set); an empty row when none.
db::Row LeerPrefacturaSolicitud(db::Connection& c, const QString& prf_codigo);

// Takes the pro-forma into the application: its initial payment and instalments; a new
// application is saved at once (every save check applies) so that it has its number; then the
// pro-forma's lines become the application's and the amounts follow them. A pro-forma that is
// not pending here throws kPrefacturaNoExiste and changes nothing. Returns the number.
QString TomarPrefacturaSolicitud(db::Connection& c, QVariantHash& solicitud,
                                 const QString& prf_codigo);

// Closes the pro-forma an application was saved with ('A'), in a transaction of its own; the
// application stays saved whatever happens here. A failure throws kProcesoCanceladoSolicitud with
// its reason.
void CerrarPrefacturaSolicitud(db::Connection& c, const QString& prf_codigo);
