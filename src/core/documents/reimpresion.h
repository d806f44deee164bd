#pragma once

// Reprint authorisation: a document already printed is printed again only against a request in
// autorizacion_reimpresion that a supervisor granted. The pair (indicador_autorizada,
// indicador_impresa) goes ("N","N") requested -> ("S","N") authorised -> ("S","S") reprinted, or
// ("X","X") cancelled. A request belongs to one document (company, location, type, number) and
// one requesting user.

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "platform/db/row.h"

namespace db {
class Connection;
}

inline const QString kFaltaCausaReImpresion =
    QStringLiteral("STOP!!! Debe especificar una causa!!!");
inline const QString kSinPermisoReImpresion =
    QStringLiteral("STOP!!! Usted no tiene permiso para autorizar solicitudes de ReImpresión.");
inline const QString kAutorizacionPropia =
    QStringLiteral("STOP!!! Usted no puede autorizar su propia solicitud de ReImpresión.");
inline const QString kSolicitudYaDecidida =
    QStringLiteral("STOP!!! Esta solicitud ya fue procesada por otro usuario.");

// The document a request is about.
struct DocumentoReImpresion {
    QString cia_codigo;
    QString loc_codigo;
    QString tdo_codigo;
    qint64 numero_transaccion = 0;
};

// What the request panel sends.
struct SolicitudReImpresion {
    DocumentoReImpresion documento;
    QDate fecha_transaccion;
    double monto_transaccion = 0;
    QString cliente;
    QString causa;
};

// True when the user has, for the document, a request not yet reprinted that a supervisor
// decided (authorised).
bool ExisteReImpresionAutorizada(db::Connection& c, const DocumentoReImpresion& d,
                                 const QString& usr_codigo);

// Sends (or rewrites, while undecided or unused) the user's request for the document, with the
// workstation's date and time, and logs it as "solicitudreimpresion" with a notification. One
// transaction (joins the caller's when one is open). A blank cause throws Rechazo.
void EnviarSolicitudReImpresion(db::Connection& c, const SolicitudReImpresion& s,
                                const QString& usr_codigo);

// After the reprint: the authorised request becomes used. Returns the rows marked (0 or 1).
int MarcarReImpresionRealizada(db::Connection& c, const DocumentoReImpresion& d,
                               const QString& usr_codigo);

// Undecided requests of the company and location, optionally of one type and number, ordered by
// request date, document date, type and number.
QList<db::Row> SolicitudesReImpresionPendientes(db::Connection& c, const QString& cia_codigo,
                                                const QString& loc_codigo,
                                                const QString& tdo_codigo = {},
                                                std::optional<qint64> numero = std::nullopt);

// Whether the user may decide requests: while a log-in is in force, an active user who is an
// administrator or may change printed documents; where none is, the one user.
bool PuedeAutorizarReImpresion(db::Connection& c, const QString& usr_codigo);
// Whether deciding would approve one's own request, which nobody may while a log-in is in force
// (without one there is only the one user).
bool EsSolicitudPropia(const QString& solicitado_por, const QString& usr_codigo);

// The supervisor's decision on an undecided request (the row of SolicitudesReImpresionPendientes,
// identified by its document and requester): authorise ("S","N") or cancel ("X","X"), recording
// who decided and when, and logging the decision. Throws Rechazo when the user has no right, when
// a user authorises a request of their own, or when the request was decided meanwhile.
void AutorizarSolicitudReImpresion(db::Connection& c, const DocumentoReImpresion& d,
                                   const QString& solicitado_por, const QString& usr_codigo);
void CancelarSolicitudReImpresion(db::Connection& c, const DocumentoReImpresion& d,
                                  const QString& solicitado_por, const QString& usr_codigo);
