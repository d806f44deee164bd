/*
 * Carries a reprint request through its states as guarded statements on autorizacion_reimpresion:
 * sending inserts or rewrites the requester's row, a decision moves it out of ('N','N'), and the
 * mark after printing closes it. The row is found by document and requester through one shared
 * filter, and the updates repeat in their where clause the state they expect, so a row that moved
 * on meanwhile is not matched. Sending and deciding write their log entry before the commit;
 * marking writes none.
 */
#include "core/documents/reimpresion.h"

#include <QTime>

#include "core/context/errores.h"
#include "core/documents/procesos.h"
#include "core/context/seguridad.h"
#include "core/textos.h"
#include "platform/db/query.h"

namespace {

// The conditions that single out one document's requests of one user.
void filtrarDocumento(db::Query& q, const DocumentoReImpresion& d, const QString& usuario)
{
    // Opens the where clause, so a caller writes its select or set list before the call and adds
    // further conditions as "and ..." after it. A null user is bound as an empty string because a
    // null compared with = matches no row in SQL, not even one whose coalesce gives ''.
    q.sql(" where cia_codigo = :cia_codigo")
        .sql("   and loc_codigo = :loc_codigo")
        .sql("   and tdo_codigo = :tdo_codigo")
        .sql("   and numero_transaccion = :numero_transaccion")
        // Without a log-in the user code is empty and may be stored as NULL: both read as ''.
        .sql("   and coalesce(solicitado_por, '') = :solicitado_por")
        .bind("cia_codigo", d.cia_codigo)
        .bind("loc_codigo", d.loc_codigo)
        .bind("tdo_codigo", d.tdo_codigo)
        .bind("numero_transaccion", d.numero_transaccion)
        .bind("solicitado_por", usuario.isNull() ? QStringLiteral("") : usuario);
}

// Workstation time as 24-hour text of fixed width, so 9:05 in the morning is "09:05:00" and sorts
// correctly as text.
QString horaActual()
{
    return QTime::currentTime().toString("hh:mm:ss");
}

// Shared body of authorising and cancelling. The rights are tested before the transaction opens,
// then one conditional update both checks that the request is still undecided and decides it,
// which leaves no gap between a check and a write. solicitado_por must be the requester stored in
// the row, since it is part of the filter.
void decidir(db::Connection& c, const DocumentoReImpresion& d, const QString& solicitado_por,
             const QString& usr_codigo, bool autorizar)
{
    if (!PuedeAutorizarReImpresion(c, usr_codigo)) throw Rechazo(kSinPermisoReImpresion);
    // The test applies to authorising alone: a supervisor may still cancel a request of their own.
    if (autorizar && EsSolicitudPropia(solicitado_por, usr_codigo))
        throw Rechazo(kAutorizacionPropia);
    db::Transaction t(c);
    db::Query q(c);
    q.sql("update autorizacion_reimpresion")
        .sql("   set indicador_autorizada = :autorizada,")
        .sql("       indicador_impresa = :impresa,")
        .sql("       autorizada_por = :autorizada_por,")
        .sql("       fecha_autorizacion = :fecha_autorizacion,")
        .sql("       hora_autorizacion = :hora_autorizacion");
    filtrarDocumento(q, d, solicitado_por);
    // Only a request still undecided: another supervisor may have decided it meanwhile.
    q.sql("   and indicador_autorizada = 'N' and indicador_impresa = 'N'")
        .bind("autorizada", autorizar ? "S" : "X")
        .bind("impresa", autorizar ? "N" : "X")
        .bind("autorizada_por", usr_codigo)
        .bind("fecha_autorizacion", QDate::currentDate())
        .bind("hora_autorizacion", horaActual());
    // No row matched means the request is no longer ('N','N') or does not exist. The throw comes
    // before the log entry and the commit, so a refused decision leaves no trace of having been
    // made.
    if (q.exec() == 0) throw Rechazo(kSolicitudYaDecidida);
    RegistrarProcesoEjecutado(autorizar ? "autorizacionreimpresion" : "cancelacionreimpresion",
                              d.tdo_codigo, QString::number(d.numero_transaccion),
                              "Solicitado por: " + solicitado_por, false);
    t.commit();
}

}  // namespace

// A cancelled request holds 'X' in both columns, so the indicador_impresa = 'N' condition already
// drops it. What can remain is 'N' or 'S', and therefore anything other than 'N' counts as
// authorised.
bool ExisteReImpresionAutorizada(db::Connection& c, const DocumentoReImpresion& d,
                                 const QString& usr_codigo)
{
    db::Query q(c);
    q.sql("select indicador_autorizada from autorizacion_reimpresion");
    filtrarDocumento(q, d, usr_codigo);
    q.sql("   and indicador_impresa = 'N'").open();
    if (q.isEmpty()) return false;
    return q.str("indicador_autorizada").trimmed().toUpper() != "N";
}

// Keeps one open request per document and user by looking for an unprinted row first and then
// choosing between insert and update. Sending again over a request already authorised but not yet
// printed sets it back to 'N', so it needs a new authorisation.
void EnviarSolicitudReImpresion(db::Connection& c, const SolicitudReImpresion& s,
                                const QString& usr_codigo)
{
    const QString causa = s.causa.trimmed();
    if (causa.isEmpty()) throw Rechazo(kFaltaCausaReImpresion);
    // Rounded once here so that the stored row and the log comment carry the same amount.
    const double monto = num::redondearMonto(s.monto_transaccion);

    db::Transaction t(c);
    db::Query existe(c);
    existe.sql("select 1 as hay from autorizacion_reimpresion");
    filtrarDocumento(existe, s.documento, usr_codigo);
    // Printed ('S') and cancelled ('X') requests are not found here, so a new request after one of
    // them takes the insert branch and leaves the old row as history.
    existe.sql("   and indicador_impresa = 'N'").open();

    db::Query q(c);
    if (existe.isEmpty()) {
        q.sql("insert into autorizacion_reimpresion")
            .sql("  (cia_codigo, loc_codigo, tdo_codigo, numero_transaccion, fecha_transaccion,")
            .sql("   monto_transaccion, cliente, solicitado_por, fecha_solicitud, hora_solicitud,")
            .sql("   causa_reimpresion, indicador_autorizada, indicador_impresa)")
            .sql("values (:cia_codigo, :loc_codigo, :tdo_codigo, :numero_transaccion,")
            .sql("   :fecha_transaccion, :monto_transaccion, :cliente, :solicitado_por,")
            .sql("   :fecha_solicitud, :hora_solicitud, :causa_reimpresion, 'N', 'N')")
            .bind("cia_codigo", s.documento.cia_codigo)
            .bind("loc_codigo", s.documento.loc_codigo)
            .bind("tdo_codigo", s.documento.tdo_codigo)
            .bind("numero_transaccion", s.documento.numero_transaccion)
            .bind("solicitado_por", usr_codigo);
    } else {
        // The request not yet used is rewritten: new cause, new request time, undecided again.
        q.sql("update autorizacion_reimpresion")
            .sql("   set fecha_transaccion = :fecha_transaccion,")
            .sql("       monto_transaccion = :monto_transaccion,")
            .sql("       cliente = :cliente,")
            .sql("       fecha_solicitud = :fecha_solicitud,")
            .sql("       hora_solicitud = :hora_solicitud,")
            .sql("       causa_reimpresion = :causa_reimpresion,")
            .sql("       indicador_autorizada = 'N',")
            .sql("       indicador_impresa = 'N'");
        filtrarDocumento(q, s.documento, usr_codigo);
        q.sql("   and indicador_impresa = 'N'");
    }
    // These values are common to both statements and are bound once, so a parameter renamed in one
    // branch must be renamed in the other and here.
    q.bind("fecha_transaccion", s.fecha_transaccion)
        .bind("monto_transaccion", monto)
        .bind("cliente", s.cliente)
        .bind("fecha_solicitud", QDate::currentDate())
        .bind("hora_solicitud", horaActual())
        .bind("causa_reimpresion", causa)
        .exec();

    const QString comentario = "De fecha: " + s.fecha_transaccion.toString("dd/MM/yyyy") + "\r\r" +
                               "Cliente: " + s.cliente + "\r\r" + "Monto: RD$" +
                               FormatearNumero(monto, "#0.00") + "\r\r" + "CAUSA: " + causa +
                               "\r\r";
    // The entry is written with notification, unlike the one for a decision, because somebody else
    // has to act on the request.
    RegistrarProcesoEjecutado("solicitudreimpresion", s.documento.tdo_codigo,
                              QString::number(s.documento.numero_transaccion), comentario, true);
    t.commit();
}

// The condition on ('S','N') makes the authorisation good for one reprint: a second call finds the
// row at ('S','S'), changes nothing and returns 0. Call it after the printing, as the request
// stops counting as authorised from then on.
int MarcarReImpresionRealizada(db::Connection& c, const DocumentoReImpresion& d,
                               const QString& usr_codigo)
{
    db::Transaction t(c);
    db::Query q(c);
    q.sql("update autorizacion_reimpresion set indicador_impresa = 'S'");
    filtrarDocumento(q, d, usr_codigo);
    q.sql("   and indicador_impresa = 'N' and indicador_autorizada = 'S'");
    const int filas = q.exec();
    t.commit();
    return filas;
}

// A blank type drops that condition, while the number is dropped only when the optional is empty:
// a number of 0 is a real filter and looks for document 0.
QList<db::Row> SolicitudesReImpresionPendientes(db::Connection& c, const QString& cia_codigo,
                                                const QString& loc_codigo,
                                                const QString& tdo_codigo,
                                                std::optional<qint64> numero)
{
    db::Query q(c);
    q.sql("select * from autorizacion_reimpresion")
        .sql(" where cia_codigo = :cia_codigo")
        .sql("   and loc_codigo = :loc_codigo")
        .bind("cia_codigo", cia_codigo)
        .bind("loc_codigo", loc_codigo);
    if (!tdo_codigo.trimmed().isEmpty())
        q.sql("   and tdo_codigo = :tdo_codigo").bind("tdo_codigo", tdo_codigo.trimmed());
    if (numero)
        q.sql("   and numero_transaccion = :numero_transaccion")
            .bind("numero_transaccion", *numero);
    q.sql("   and indicador_impresa = 'N' and indicador_autorizada = 'N'")
        .sql(" order by fecha_solicitud, fecha_transaccion, tdo_codigo, numero_transaccion")
        .open();
    return q.rows();
}

// The order of the tests matters: without a log-in the answer is yes before the user code is
// looked at, since it may be empty then. With one, a blank code, an unknown user or a state other
// than 'A' is refused before the permission flags are read.
bool PuedeAutorizarReImpresion(db::Connection& c, const QString& usr_codigo)
{
    if (!AccesoEnVigor()) return true;
    if (usr_codigo.trimmed().isEmpty()) return false;
    const db::Row u = LeerUsuario(c, usr_codigo.trimmed());
    if (u.isEmpty() || u.str("usr_estado").trimmed().toUpper() != "A") return false;
    return u.flag("usr_ind_administrador") || u.flag("usr_modificar_imprimir");
}

// Codes are compared trimmed and without regard to case, so "ANA " and "ana" are the same user.
// Without a log-in two empty codes would match, hence the test of AccesoEnVigor first.
bool EsSolicitudPropia(const QString& solicitado_por, const QString& usr_codigo)
{
    return AccesoEnVigor() &&
           solicitado_por.trimmed().compare(usr_codigo.trimmed(), Qt::CaseInsensitive) == 0;
}

void AutorizarSolicitudReImpresion(db::Connection& c, const DocumentoReImpresion& d,
                                   const QString& solicitado_por, const QString& usr_codigo)
{
    decidir(c, d, solicitado_por, usr_codigo, true);
}

void CancelarSolicitudReImpresion(db::Connection& c, const DocumentoReImpresion& d,
                                  const QString& solicitado_por, const QString& usr_codigo)
{
    decidir(c, d, solicitado_por, usr_codigo, false);
}
