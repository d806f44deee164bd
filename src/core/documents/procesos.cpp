/*
 * Logs each executed process as a row of proceso_ejecutado, with the user, the machine and the
 * before and after texts held in globals, and turns records into readable text for such notes. The
 * public functions settle the number and the clock and meet in registrarProceso, which writes the
 * row. If notification is asked for and the version allows it, a copy for the division's
 * recipients then goes to a second database in its own transaction. The before and after texts
 * serve one row: they must be set before the call, and writing the row clears them.
 */
#include "core/documents/procesos.h"

#include <QRegularExpression>
#include <QTime>

#include "core/context/datamodulo.h"
#include "core/documents/documento.h"
#include "core/documents/funciones.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/textos.h"
#include "platform/db/query.h"

namespace {

// The notification copy needs version 13 of the log table.
constexpr double kVersionNotificacion = 13;

// division is the name quoted in the message text; the other three are the values stored as
// recipients. A default-built value has an empty para and so means that nobody is told.
struct Destinatarios {
    QString division;
    QString para;
    QString copia;
    QString copiaOculta;
};

// Recipients of the current location's division; empty "para" when nobody is to be told.
Destinatarios leerDestinatarios()
{
    // Read through the data module's connection, whichever connection the log row itself uses.
    db::Query q(Conexion());
    q.sql("select lu.div_descripcion,")
        .sql("       coalesce(dv.usr_recibe_notificacion, '') as usr_recibe_notificacion,")
        .sql("       coalesce(dv.email_cc, '') as email_cc,")
        .sql("       coalesce(dv.email_cco, '') as email_cco")
        .sql("  from viewlocalidad_usuario lu inner join divisiones dv on")
        .sql("       lu.cia_codigo = dv.cia_codigo and lu.div_codigo = dv.div_codigo")
        .sql(" where lu.cia_codigo = :cia_codigo")
        .sql("   and lu.loc_codigo = :loc_codigo")
        .sql(" limit 1")
        .bind("cia_codigo", gs_cia_codigo)
        .bind("loc_codigo", gs_loc_codigo)
        .open();
    // The inner join also yields no row when the location's division is missing from divisiones.
    // Below, para is trimmed so that one made of spaces counts as nobody.
    if (q.isEmpty()) return {};
    return {q.str("div_descripcion"), q.str("usr_recibe_notificacion").trimmed(), q.str("email_cc"),
            q.str("email_cco")};
}

// Queues the copy in the notification database. Its own transaction: whatever goes wrong there
// leaves the caller's save alone, and the main row keeps notificacion_enviada "N".
void encolarNotificacion(const QString& proceso, const QString& tdo_codigo, qint64 numero,
                         const QString& comentario)
{
    const Destinatarios d = leerDestinatarios();
    if (d.para.isEmpty()) return;
    try {
        db::Connection* hd = fdatamodulo->dbhelpdesk();
        // Without a notification database the copy is skipped silently and the log row stands
        // alone.
        if (!hd) return;
        db::Transaction t(*hd);
        db::Query q(*hd);
        // The copy leaves out before_edit and after_post; by this point registrarProceso has
        // already cleared the globals that held them.
        q.sql("insert into proceso_ejecutado")
            .sql("  (proceso, cia_codigo, loc_codigo, tdo_codigo, numero, fecha, hora,")
            .sql("   usr_codigo, nombre_equipo, ip_equipo, comentario, enviar_notificacion,")
            .sql("   notificacion_enviada, enviar_a, enviar_a_cc, enviar_a_cco)")
            .sql("values (:proceso, :cia_codigo, :loc_codigo, :tdo_codigo, :numero, :fecha,")
            .sql("   :hora, :usr_codigo, :nombre_equipo, :ip_equipo, :comentario, 'S', 'N',")
            .sql("   :enviar_a, :enviar_a_cc, :enviar_a_cco)")
            .bind("proceso", proceso)
            .bind("cia_codigo", gs_cia_codigo)
            .bind("loc_codigo", gs_loc_codigo)
            .bind("tdo_codigo", tdo_codigo)
            .bind("numero", numero)
            // The copy carries the workstation's clock; the main row the server's.
            .bind("fecha", QDate::currentDate())
            .bind("hora", QTime::currentTime().toString("hh:mm:ss"))
            .bind("usr_codigo", gs_usr_codigo)
            .bind("nombre_equipo", gs_nombre_equipo)
            .bind("ip_equipo", gs_ip_equipo)
            .bind("comentario", QString("Enviado por [" + gs_usr_codigo + "] en la sucursal [" +
                                        d.division + "] \r\r" + comentario))
            .bind("enviar_a", d.para)
            .bind("enviar_a_cc", d.copia)
            .bind("enviar_a_cco", d.copiaOculta)
            .exec();
        // Commits only the copy. It does not end the caller's transaction, and a later rollback
        // there does not take the copy back.
        t.commit();
    } catch (const db::Error&) {
        // The notification is a courtesy: the save it reports on stands without it.
    }
}

// Blank text is stored as a null that still has the string type. Trimming serves only the test: "
// " becomes null, while " a " keeps its spaces.
QVariant textoONulo(const QString& texto)
{
    return texto.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(texto);
}

QString textoFecha(const QDateTime& dt)
{
    // Midnight is read as "no time given": a value at 00:00:00 shows the day alone, one at
    // 00:00:01 shows both parts.
    if (dt.time() == QTime(0, 0)) return dt.date().toString("dd/MM/yyyy");
    return dt.toString("dd/MM/yyyy hh:mm:ss");
}

// What a field shows: dates as dd/mm/yyyy whatever way the engine hands them back.
QString textoVisible(const QVariant& v)
{
    // Tested before the type, because a null variant can still report a date or number type.
    if (v.isNull()) return QString();
    switch (v.typeId()) {
        case QMetaType::QDate:
            return v.toDate().toString("dd/MM/yyyy");
        case QMetaType::QDateTime:
            return textoFecha(v.toDateTime());
        case QMetaType::Double:
        case QMetaType::Float:
            // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3 and not
            // 0.30000000000000004.
            return QString::number(v.toDouble(), 'g', 15);
        case QMetaType::QByteArray:
            // Binary content is replaced by a marker, so its bytes never reach the text.
            return "(BLOB)";
        default:
            break;
    }
    const QString s = v.toString();
    // Matches the whole text only, so a note that merely contains a date is left alone. The time
    // is optional, after a space or a T, with up to three decimals. Being static, the pattern is
    // built once.
    static const QRegularExpression iso(
        "^\\d{4}-\\d{2}-\\d{2}([ T]\\d{2}:\\d{2}:\\d{2}(\\.\\d{1,3})?)?$");
    if (iso.match(s).hasMatch()) {
        const QDateTime dt = db::variantToDateTime(s);
        // Digits can fit the pattern without being a real date, such as a month 13; such text is
        // shown as it came.
        if (dt.isValid()) return textoFecha(dt);
    }
    return s;
}

}  // namespace

void RegistrarProcesoEjecutado(const QString& proceso, const QString& tdo_codigo,
                               const QString& numero, const QString& comentario, bool notificar)
{
    RegistrarProcesoEjecutado(Conexion(), proceso, tdo_codigo, numero, comentario, notificar);
}

void RegistrarProcesoEjecutado(db::Connection& c, const QString& proceso,
                               const QString& tdo_codigo, const QString& numero,
                               const QString& comentario, bool notificar)
{
    // The server's clock, read by the insert itself.
    RegistrarProcesoEjecutado(c, proceso, tdo_codigo, numero, comentario, notificar, QDateTime());
}

namespace {

// The server's date and time ("hh:mm:ss") as the log row's values, read by its own insert.
QString relojServidor(db::Connection& c)
{
    // Each fragment takes the place of ":fecha, :hora," in the values list, so it must give the
    // date, then the time, and end in a comma. Any engine other than SQLite gets the PostgreSQL
    // form.
    return c.dialect().isSqlite() ? QStringLiteral("   date('now','localtime'),"
                                                   " time('now','localtime'),")
                                  : QStringLiteral("   current_date,"
                                                   " to_char(localtime, 'HH24:MI:SS'),");
}


// The log row; numero as the statement binds it. aviso: it is queued for notification too.
void registrarProceso(db::Connection& c, const QString& proceso, const QString& tdo_codigo,
                      const QVariant& numero, const QString& comentario, bool aviso,
                      const QDateTime& ahora)
{
    db::Query q(c);
    q.sql("insert into proceso_ejecutado")
        .sql("  (proceso, cia_codigo, loc_codigo, tdo_codigo, numero, fecha, hora, usr_codigo,")
        .sql("   nombre_equipo, ip_equipo, comentario, enviar_notificacion, notificacion_enviada,")
        .sql("   before_edit, after_post)")
        .sql("values (:proceso, :cia_codigo, :loc_codigo, :tdo_codigo, :numero,")
        .sql(ahora.isValid() ? QStringLiteral("   :fecha, :hora,") : relojServidor(c))
        .sql("   :usr_codigo, :nombre_equipo, :ip_equipo, :comentario, :enviar_notificacion,")
        .sql("   :notificacion_enviada, :before_edit, :after_post)")
        .bind("proceso", proceso)
        .bind("cia_codigo", gs_cia_codigo)
        .bind("loc_codigo", gs_loc_codigo)
        .bind("tdo_codigo", tdo_codigo)
        .bind("numero", numero)
        .bind("usr_codigo", gs_usr_codigo)
        .bind("nombre_equipo", gs_nombre_equipo)
        .bind("ip_equipo", gs_ip_equipo)
        .bind("comentario", comentario)
        .bind("enviar_notificacion", textoONulo(aviso ? "S" : ""))
        .bind("notificacion_enviada", textoONulo(aviso ? "N" : ""))
        .bind("before_edit", textoONulo(gs_before_edit))
        .bind("after_post", textoONulo(gs_after_post));
    // The same test that chose the text above: the two names are bound only when their
    // placeholders are in the statement.
    if (ahora.isValid())
        q.bind("fecha", ahora.date()).bind("hora", ahora.time().toString("hh:mm:ss"));
    // The notification's own statements read the answer at once, inside their own error
    // handling: the log row then waits for its answer before them.
    if (aviso)
        q.exec();
    else
        q.send();

    // Cleared once bound, so the next process logged does not carry this one's texts. An exception
    // thrown above skips this and leaves them set.
    gs_before_edit.clear();
    gs_after_post.clear();
    gs_accion.clear();
}

}  // namespace

void RegistrarProcesoEjecutado(db::Connection& c, const QString& proceso,
                               const QString& tdo_codigo, const QString& numero,
                               const QString& comentario, bool notificar, const QDateTime& ahora)
{
    const qint64 n = EnteroDeTexto(numero);
    // Below version 13 a request to notify is dropped: the row is written with both notification
    // columns null and nothing is queued.
    const bool aviso = notificar && ConvertirTextoANumero(gs_version) >= kVersionNotificacion;
    // The log row goes first, so a failure that it raises stops the copy from being queued.
    registrarProceso(c, proceso, tdo_codigo, n, comentario, aviso, ahora);
    if (aviso) encolarNotificacion(proceso, tdo_codigo, n, comentario);
}

// The number goes on as the variant the key gives, without passing through text. Notification is
// always off here, so the row is sent without waiting for its answer; an invalid momentoServidor
// means the server's clock.
void RegistrarProcesoDocumento(db::Connection& c, const QString& proceso, const ClaveDocumento& k,
                               const QString& comentario, const QDateTime& momentoServidor)
{
    registrarProceso(c, proceso, k.tdo_codigo, k.valorNumero(), comentario, false,
                     momentoServidor);
}

QString ConvertirRegistroATexto(const db::Row& registro)
{
    QList<QPair<QString, QString>> campos;
    if (registro.isEmpty()) return QString();
    const QStringList nombres = registro.columnNames();
    const QVariantList& valores = registro.values();
    // Stops at the shorter of the two lists, so a name without a value is never read past the end.
    for (int i = 0; i < nombres.size() && i < valores.size(); ++i)
        campos.append({nombres.at(i), textoVisible(valores.at(i))});
    return ConvertirRegistroATexto(campos);
}

// The pairs ("a", "1") and ("b", "") give "a : 1 | b : "; empty fields keep their place, and an
// empty list gives empty text.
QString ConvertirRegistroATexto(const QList<QPair<QString, QString>>& campos)
{
    QStringList partes;
    for (const auto& [nombre, texto] : campos) partes << nombre + " : " + texto;
    return partes.join(" | ");
}

// The log's number column takes integers, so any other code is logged as 0 and kept in the
// comment: code "A12" with label "Art" and comment "Borrado" gives number 0 and "Borrado Art:
// A12".
void RegistrarProcesoCodigo(const QString& proceso, const QString& tdo_codigo,
                            const QString& codigo, const QString& comentario,
                            const QString& etiqueta)
{
    bool numerico = false;
    // Only the flag matters. It stays false for letters, for an empty code and for digits beyond
    // 64 bits, so a code of twenty nines goes to the comment too.
    codigo.trimmed().toLongLong(&numerico);
    QString nota = comentario;
    if (!numerico)
        nota = (nota.isEmpty() ? QString() : nota + " ") + etiqueta + ": " + codigo.trimmed();
    RegistrarProcesoEjecutado(proceso, tdo_codigo, numerico ? codigo.trimmed() : QString("0"),
                              nota, false);
}
