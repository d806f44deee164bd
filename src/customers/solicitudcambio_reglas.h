#pragma once

// Requests to change a customer's data: one user enters a proposed copy of the customer, another
// approves it (the copy is written into the customer) or annuls it. Requests are numbered from
// the company's counter "CDC", drawn inside the save. Nothing here shows a window.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantHash>

#include "customers/solicitudes_reglas.h"
#include "platform/db/row.h"

namespace db {
class Connection;
}

inline const QString kSinSecuenciaCambios = QStringLiteral(
    "Debe definir la secuencia para los cambios de datos a clientes ==> \"CDC\"");
inline const QString kClienteSolicitudNoExiste = QStringLiteral(
    "Cliente NO encontrado o no existe. Por favor, verifique el codigo y trate nuevamente.");
inline const QString kCedulaLongitud =
    QStringLiteral("Stop!!! Longitud incorrecta. Por favor, revise y trate nuevamente!!!");
inline const QString kSolicitudCambioAprobada = QStringLiteral(
    "Solicitud de Cambio fue Aprobada Satisfactoriamente. Los datos del cliente han sido "
    "actualizados!!!");
inline const QString kSolicitudCambioAnulada =
    QStringLiteral("Solicitud de Cambio fue Anulada Satisfactoriamente!!!");
inline const QString kSinDerechoAprobarCambio = QStringLiteral(
    "Usted no tiene acceso a la aprobación de solicitudes de cambio de datos.");
inline const QString kSinDerechoAnularCambio = QStringLiteral(
    "Usted no tiene acceso a la anulación de solicitudes de cambio de datos.");
// The menu items whose rights allow approving and annulling.
inline const QString kOpcionAprobacionCambio = QStringLiteral("mniAprobacionSolicituddeCambio1");
inline const QString kOpcionAnulacionCambio = QStringLiteral("mniAnulacinSolicituddeCambio1");
inline const QString kProcesoCancelado =
    QStringLiteral("Proceso cancelado debido al siguiente error: ");

// The customer columns a request carries, in the order of both copies.
const QStringList& ColumnasSolicitudCliente();

// The values of a new request of the current company: provisional number (the counter plus one),
// state 'P', entry date, location and user. Refused without the company's customer numbering
// setting or without the counter "CDC".
QVariantHash NuevaSolicitudCambio(db::Connection& c, const QDate& hoy);

// Copies the customer's current data into the request, overwriting what it held. Refused when
// the customer does not exist (the request keeps its values).
void CopiarClienteASolicitud(db::Connection& c, QVariantHash& solicitud,
                             const QString& codigo_cliente);

// The identity checks of the request's cédula and RNC: the length of the cédula (9 or 11, only
// when conLongitud) and that no other customer of the company holds them. Blank numbers pass.
void VerificarIdentidadSolicitud(db::Connection& c, const QVariantHash& solicitud,
                                 bool conLongitud);

// Stores the request: the required codes, the identity checks, the upper-cased remarks and the
// requesting user; a new one (nueva) draws its number from "CDC" in the same transaction,
// whatever number it was shown with. Final requests are refused. Returns the request number.
QString GrabarSolicitudCambio(db::Connection& c, QVariantHash& solicitud, bool nueva);

// The request of the current company; empty when none.
db::Row LeerSolicitudCambio(db::Connection& c, const QString& numero);

// Approval: writes the proposed data (all but the balance) into the customer and marks the
// request approved by the logged-in user, in one transaction, after re-checking the identity
// numbers against the customers as they are now. The approver may revise the remarks and the
// verifier (revisado: clt_observaciones, ver_codigo); they go into both. Refused to a user whose
// option group hides the approval menu item. Logged with the approver. Any refusal leaves
// customer and request as they were.
void AprobarSolicitudCambio(db::Connection& c, const QString& numero, const QDateTime& ahora,
                            const QVariantHash& revisado = {});

// Annulment of a pending request by the logged-in user, refused to a user whose option group
// hides the annulment menu item; the customer is not touched.
void AnularSolicitudCambio(db::Connection& c, const QString& numero, const QDateTime& ahora);

// "Pendiente", "Aprobada", "Nula"; blank for another state.
QString TextoEstadoCambio(const QString& clt_estado);

// The list of requests (view with the customer's current names): entry date range, number
// range and state index (0 all, 1 pending, 2 approved, 3 annulled).
struct FiltroSolicitudesCambio {
    QDate desde, hasta;
    QString numeroDesde, numeroHasta;
    int estado = 0;
};
QList<db::Row> ListaSolicitudesCambio(db::Connection& c, const FiltroSolicitudesCambio& f);
