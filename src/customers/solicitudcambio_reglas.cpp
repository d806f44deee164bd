/*
 * Carries a customer data change request from draft to decision. A draft is filled with default
 * values and a copy of the customer, then saved as pending; approval writes the copy back into the
 * customer, and annulment only closes the request. One column list drives the copy, the save and
 * the approval, so the three stay in step. Refusals are thrown as Rechazo, and the writing
 * functions commit as their last database step, after the checks and updates have passed. The
 * company and user come from the session globals, which must be set beforehand.
 */
#include "customers/solicitudcambio_reglas.h"

#include <QDateTime>

#include "core/context/errores.h"
#include "core/identificacion.h"
#include "core/context/globals.h"
#include "core/documents/numeracion.h"
#include "core/documents/procesos.h"
#include "core/context/seguridad.h"
#include "customers/clientes_reglas.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace {

// A missing key gives an empty string, so callers treat absent, null and blank values alike.
QString textoCambio(const QVariantHash& h, const QString& k) { return h.value(k).toString().trimmed(); }

// The request row of the current company; refused when there is none.
db::Row leerParaCambio(db::Connection& c, const QString& numero)
{
    const db::Row s = LeerSolicitudCambio(c, numero);
    if (s.isEmpty()) throw Rechazo(QStringLiteral("Solicitud de cambio no encontrada."));
    return s;
}

// Approved and annulled requests are final.
void exigirPendiente(const QString& estado)
{
    if (estado == "A") throw Rechazo(kSolicitudAprobadaNoModificable);
    if (estado == "N") throw Rechazo(kSolicitudNulaNoModificable);
}

// Called on saving and again on approval, where the values come from the stored row and may be
// older than the current rules. The first missing code decides the message.
void exigirCodigos(const QVariantHash& s)
{
    if (textoCambio(s, "tcl_codigo").isEmpty()) throw Rechazo(kFaltaTipoCliente);
    if (textoCambio(s, "cob_codigo").isEmpty()) throw Rechazo(kFaltaCobrador);
    if (textoCambio(s, "ven_codigo").isEmpty()) throw Rechazo(kFaltaVendedor);
}

// The window's menu item is hidden from a user without the right; the rule refuses as well, so
// the action cannot be reached another way.
void exigirDerecho(db::Connection& c, const QString& opcion, const QString& mensaje)
{
    // The result may hold no value at all, which differs from a list lacking this option: the
    // first lets the user through, the second refuses, because a missing option reads as false.
    const auto opciones = OpcionesMenuUsuario(c, gs_cia_codigo, gs_modulo, gs_usr_codigo);
    // A company and module without option groups leave every item open.
    if (opciones && !opciones->value(opcion, false)) throw Rechazo(mensaje);
}

}  // namespace

QString TextoEstadoCambio(const QString& clt_estado)
{
    // Trimming and upper-casing first makes " p" read as "Pendiente".
    const QString e = clt_estado.trimmed().toUpper();
    if (e == "P") return QStringLiteral("Pendiente");
    if (e == "A") return QStringLiteral("Aprobada");
    if (e == "N") return QStringLiteral("Nula");
    return {};
}

// Each name must exist both in clientes and in the request table, because the same text is used as
// column and as parameter name in the statements for the two. Adding a column here adds it to the
// copy, the save and the approval at once. The request's own fields, such as clt_estado and
// codigo_cliente, are kept out and added where needed.
const QStringList& ColumnasSolicitudCliente()
{
    static const QStringList columnas = {
        "clt_nombres", "clt_apellidos", "clt_apodo", "clt_cedula", "clt_direccion",
        "clt_descripcion", "clt_telefono", "clt_celular", "clt_contacto", "clt_estado_civil",
        "clt_sexo", "loc_codigo", "pro_codigo", "sec_codigo", "tcl_codigo", "ven_codigo",
        "cob_codigo", "ver_codigo", "clt_fecha_nacimiento", "clt_paga_itbis",
        "clt_limite_credito", "clt_balance", "cpa_codigo", "clt_descuento", "clt_dias_descuento",
        "clt_cs_cheque_devuelto", "clt_rnc", "clt_razon_social", "clt_propietario", "stc_codigo",
        "clt_fax", "clt_dias_facturar", "clt_cantidad_facturas", "ncf_codigo", "cgr_codigo",
        "clt_comision", "clt_agrupado_por", "clt_referencia", "ref_codigo", "ref_monto_pagar",
        "clt_tipo", "clt_email", "perfil", "clt_enviar_a", "cat_codigo",
        "clt_casa_propia_alquilada", "pal_codigo", "clt_observaciones"};
    return columnas;
}

// The draft has no customer yet, and GrabarSolicitudCambio refuses it until codigo_cliente is
// filled, normally through CopiarClienteASolicitud.
QVariantHash NuevaSolicitudCambio(db::Connection& c, const QDate& hoy)
{
    if (gs_cia_secuencia_clt.trimmed().isEmpty()) throw Rechazo(kSinModoSecuenciaClientes);
    db::Query q(c);
    q.sql("select sec_ultimo from secuencias where cia_codigo = :cia and sec_codigo = 'CDC'")
        .bind("cia", gs_cia_codigo)
        .open();
    if (q.isEmpty()) throw Rechazo(kSinSecuenciaCambios);
    // The counter is only read, not advanced: with sec_ultimo at 41 the draft shows 42, and a
    // second draft opened before any save shows 42 too.
    return {{"clt_codigo", QString::number(q.integer("sec_ultimo") + 1)},
            {"cia_codigo", gs_cia_codigo},
            {"clt_paga_itbis", "S"},
            {"clt_estado", "P"},
            {"clt_casa_propia_alquilada", "A"},
            {"clt_fecha_ingreso", hoy},
            {"clt_ind_facturada", "N"},
            {"loc_codigo", gs_loc_codigo},
            {"usr_codigo", gs_usr_codigo}};
}

void CopiarClienteASolicitud(db::Connection& c, QVariantHash& solicitud,
                             const QString& codigo_cliente)
{
    const db::Row k = LeerCliente(c, codigo_cliente);
    if (k.isEmpty()) throw Rechazo(kClienteSolicitudNoExiste);
    // In a request clt_codigo is the request's own number, so the customer's code goes under
    // codigo_cliente. Mixing the two up would point the approval at the wrong customer.
    solicitud["codigo_cliente"] = k.str("clt_codigo").trimmed();
    for (const QString& col : ColumnasSolicitudCliente()) solicitud[col] = k.value(col);
}

void VerificarIdentidadSolicitud(db::Connection& c, const QVariantHash& s, bool conLongitud)
{
    // The request's customer is passed to both lookups so that the customer's own cédula and RNC
    // do not count as taken. A hit returns the other customer's code, which is appended to the
    // message.
    const QString cliente = textoCambio(s, "codigo_cliente");
    const QString cedula = textoCambio(s, "clt_cedula");
    if (!cedula.isEmpty()) {
        if (conLongitud && !CedulaValida(cedula))
            throw Rechazo(kCedulaLongitud);
        if (const QString otro = ClienteConCedula(c, cedula, cliente); !otro.isEmpty())
            throw Rechazo(kCedulaAsignada + otro);
    }
    if (const QString otro = ClienteConRnc(c, textoCambio(s, "clt_rnc"), cliente); !otro.isEmpty())
        throw Rechazo(kRncAsignado + otro);
}

QString GrabarSolicitudCambio(db::Connection& c, QVariantHash& s, bool nueva)
{
    // These checks run before the transaction is opened and before a number is drawn, so a request
    // refused here has written nothing.
    if (textoCambio(s, "codigo_cliente").isEmpty()) throw Rechazo(kClienteSolicitudNoExiste);
    exigirCodigos(s);
    VerificarIdentidadSolicitud(c, s, true);
    db::Transaction t(c);
    // The number a new request was shown with is only a preview (another workstation may have
    // stored it since); the one kept is drawn here, so a refused save takes none and two
    // workstations never store the same one.
    if (!nueva) {
        // The state is taken from the stored row, not from the values passed in, which may date
        // from before another user's decision.
        const db::Row previa = LeerSolicitudCambio(c, textoCambio(s, "clt_codigo"));
        if (previa.isEmpty()) throw Rechazo(QStringLiteral("Solicitud de cambio no encontrada."));
        exigirPendiente(previa.str("clt_estado").trimmed());
    }
    if (nueva)
        s["clt_codigo"] = QString::number(SiguienteSecuencia(c, "CDC", false));
    // Company and user are overwritten from the session whatever the caller sent, so on an update
    // the request ends up under the last user who saved it.
    s["cia_codigo"] = gs_cia_codigo;
    s["clt_observaciones"] = s.value("clt_observaciones").toString().toUpper();
    s["usr_codigo"] = gs_usr_codigo;
    // The state is forced to pending only for a new request. An update leaves clt_estado out of
    // its columns, so a save cannot change it.
    if (nueva) {
        s["clt_estado"] = "P";
        if (textoCambio(s, "clt_ind_facturada").isEmpty()) s["clt_ind_facturada"] = "N";
    }
    // This is a copy of the shared list, so the names appended below do not reach the other users
    // of it.
    QStringList cols = ColumnasSolicitudCliente();
    cols << "codigo_cliente" << "usr_codigo" << "clt_fecha_ingreso" << "clt_ind_facturada";
    db::Query q(c);
    if (nueva) {
        cols << "cia_codigo" << "clt_codigo" << "clt_estado";
        QStringList marcas;
        for (const QString& col : cols) marcas << ":" + col;
        q.sql("insert into solicitud_cambio_datos_cliente (" + cols.join(", ") + ")")
            .sql("values (" + marcas.join(", ") + ")");
    } else {
        QStringList asignaciones;
        for (const QString& col : cols) asignaciones << col + " = :" + col;
        q.sql("update solicitud_cambio_datos_cliente set " + asignaciones.join(", "))
            .sql(" where cia_codigo = :cia_codigo and clt_codigo = :clt_codigo");
        // The keys are added after the assignments have been built: they get bound for the where
        // clause but are not themselves updated.
        cols << "cia_codigo" << "clt_codigo";
    }
    // Binding walks the same list that produced the placeholders, which keeps each parameter
    // matched with its value in both the insert and the update.
    for (const QString& col : cols) q.bind(col, s.value(col));
    q.exec();
    t.commit();
    return textoCambio(s, "clt_codigo");
}

db::Row LeerSolicitudCambio(db::Connection& c, const QString& numero)
{
    db::Query q(c);
    q.sql("select * from solicitud_cambio_datos_cliente")
        .sql(" where cia_codigo = :cia and clt_codigo = :num")
        .bind("cia", gs_cia_codigo)
        .bind("num", numero.trimmed())
        .open();
    return q.isEmpty() ? db::Row() : q.row();
}

void AprobarSolicitudCambio(db::Connection& c, const QString& numero, const QDateTime& ahora,
                            const QVariantHash& revisado)
{
    exigirDerecho(c, kOpcionAprobacionCambio, kSinDerechoAprobarCambio);
    db::Transaction t(c);
    const db::Row s = leerParaCambio(c, numero);
    // Read inside the transaction: another workstation may have decided it since it was listed.
    exigirPendiente(s.str("clt_estado").trimmed());
    QVariantHash h;
    // Column names are lowered so that the lookups below, all in lower case, match however the
    // database reports them.
    for (const QString& col : s.columnNames()) h[col.toLower()] = s.value(col);
    // Only these two fields are accepted from the approver; anything else in revisado is ignored.
    // A key present with a blank value clears the field, while an absent key keeps the stored one.
    for (const QString& col : {QStringLiteral("clt_observaciones"), QStringLiteral("ver_codigo")})
        if (revisado.contains(col)) h[col] = revisado.value(col).toString().trimmed();
    const QString cliente = textoCambio(h, "codigo_cliente");
    if (LeerCliente(c, cliente).isEmpty()) throw Rechazo(kClienteAprobacionNoExiste);
    // The codes are checked on the merged values, just before they are written to the customer.
    exigirCodigos(h);
    // Other customers may have taken the cédula or RNC since the request was entered.
    VerificarIdentidadSolicitud(c, h, false);

    // The balance belongs to the postings: the request's copy is only what it was at entry.
    QStringList asignaciones;
    db::Query k(c);
    // The balance is skipped here and again in the binding loop below; both must leave out the
    // same columns, or placeholders and values would no longer agree.
    for (const QString& col : ColumnasSolicitudCliente())
        if (col != "clt_balance") asignaciones << col + " = :" + col;
    k.sql("update clientes set " + asignaciones.join(", "))
        .sql(" where cia_codigo = :cia_codigo and clt_codigo = :codigo_cliente");
    for (const QString& col : ColumnasSolicitudCliente())
        if (col != "clt_balance")
            k.bind(col, col == "clt_observaciones" ? QVariant(h.value(col).toString().toUpper())
                                                  : h.value(col));
    // The customer is found by codigo_cliente, since the request's clt_codigo is its own number.
    k.bind("cia_codigo", gs_cia_codigo).bind("codigo_cliente", cliente).exec();

    db::Query u(c);
    u.sql("update solicitud_cambio_datos_cliente")
        .sql("   set clt_estado = 'A', usr_codigo_aprueba = :usr, fecha_aprobacion = :fecha,")
        .sql("       hora_aprobacion = :hora, clt_observaciones = :obs, ver_codigo = :ver")
        .sql(" where cia_codigo = :cia and clt_codigo = :num and clt_estado = 'P'")
        .bind("usr", gs_usr_codigo)
        .bind("fecha", ahora.date())
        .bind("hora", ahora.time().toString("hh:mm:ss"))
        .bind("obs", h.value("clt_observaciones").toString().toUpper())
        .bind("ver", h.value("ver_codigo"))
        .bind("cia", gs_cia_codigo)
        .bind("num", numero.trimmed());
    // The update repeats the pending condition, so a count other than one means the request was no
    // longer pending when it ran. The throw comes before the commit, so the customer update above
    // is not committed either.
    if (u.exec() != 1) throw Rechazo(kSolicitudAprobadaNoModificable);
    // Logged before the commit, so the entry belongs to the same unit of work as the approval.
    RegistrarProcesoEjecutado(c, "APROBACION SOLICITUD CAMBIO DATOS CLIENTE", "CDC",
                              numero.trimmed(), "Cliente: " + cliente, false);
    t.commit();
}

void AnularSolicitudCambio(db::Connection& c, const QString& numero, const QDateTime& ahora)
{
    exigirDerecho(c, kOpcionAnulacionCambio, kSinDerechoAnularCambio);
    db::Transaction t(c);
    const db::Row s = leerParaCambio(c, numero);
    exigirPendiente(s.str("clt_estado").trimmed());
    db::Query u(c);
    u.sql("update solicitud_cambio_datos_cliente")
        .sql("   set clt_estado = 'N', usr_codigo_anula = :usr, fecha_anulacion = :fecha,")
        .sql("       hora_anulacion = :hora")
        .sql(" where cia_codigo = :cia and clt_codigo = :num and clt_estado = 'P'")
        .bind("usr", gs_usr_codigo)
        .bind("fecha", ahora.date())
        .bind("hora", ahora.time().toString("hh:mm:ss"))
        .bind("cia", gs_cia_codigo)
        .bind("num", numero.trimmed());
    // As in the approval, zero rows means that another user decided the request after it was read
    // above.
    if (u.exec() != 1) throw Rechazo(kSolicitudNulaNoModificable);
    RegistrarProcesoEjecutado(c, "ANULACION SOLICITUD CAMBIO DATOS CLIENTE", "CDC",
                              numero.trimmed(), "Cliente: " + s.str("codigo_cliente").trimmed(),
                              false);
    t.commit();
}

QList<db::Row> ListaSolicitudesCambio(db::Connection& c, const FiltroSolicitudesCambio& f)
{
    db::Query q(c);
    q.sql("select * from viewsolicitud_cambio_datos_cliente where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo);
    // Each condition is added only when its filter is usable, so an empty filter lists the
    // company's requests in full.
    if (f.desde.isValid()) q.sql("and clt_fecha_ingreso >= :dfecha").bind("dfecha", f.desde);
    // A range up to the next day, so a stored time of day does not hide the last one.
    if (f.hasta.isValid())
        q.sql("and clt_fecha_ingreso < :hfecha").bind("hfecha", f.hasta.addDays(1));
    // Typed numbers travel as parameters: the text never becomes part of the statement.
    bool ok = false;
    // Blank or non-numeric text fails the conversion and simply leaves this bound out. The cast
    // makes the comparison numeric: as text, "10" would come before "9".
    if (const qint64 n = f.numeroDesde.trimmed().toLongLong(&ok); ok)
        q.sql("and cast(clt_codigo as integer) >= :ndesde").bind("ndesde", n);
    if (const qint64 n = f.numeroHasta.trimmed().toLongLong(&ok); ok)
        q.sql("and cast(clt_codigo as integer) <= :nhasta").bind("nhasta", n);
    static const QStringList estados = {"", "P", "A", "N"};
    // The index picks the letter, so 2 gives "A". Zero, negative and too large values add no
    // condition and list every state.
    if (f.estado > 0 && f.estado < estados.size())
        q.sql("and clt_estado = :estado").bind("estado", estados[f.estado]);
    q.sql("order by cia_codigo, clt_fecha_ingreso, cast(clt_codigo as integer)").open();
    return q.rows();
}
