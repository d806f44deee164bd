#include "customers/notasclientes_reglas.h"

#include "core/errores.h"
#include "core/globals.h"
#include "core/maestros.h"
#include "core/numeracion.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/tabledataset.h"

namespace {

int siguienteCodigo(db::Connection& c, const QString& tabla, const QString& columna)
{
    db::Query q(c);
    q.sql("select max(" + columna + ") as codigo from " + tabla + " where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
    return static_cast<int>(q.integer("codigo")) + 1;
}

}  // namespace

QVariantHash NuevaNotaCliente(const QString& clt_codigo, const QDate& hoy)
{
    return {{"cia_codigo", gs_cia_codigo},
            {"loc_codigo", gs_loc_codigo},
            {"clt_codigo", clt_codigo.trimmed()},
            {"ncl_codigo", 0},
            {"ncl_fecha", hoy},
            {"ncl_fecha_relacion", hoy},
            {"usr_codigo", gs_usr_codigo},
            {"ncl_referencia", QString()},
            {"ncl_contacto", QString()},
            {"ncl_comentario", QString()},
            {"ncl_estado", "A"}};
}

void VerificarAutorNota(const db::Row& nota)
{
    if (nota.str("usr_codigo").trimmed() != gs_usr_codigo.trimmed())
        throw Rechazo(kNotaDeOtroUsuario);
}

qint64 GrabarNotaCliente(db::Connection& c, QVariantHash& n)
{
    db::Transaction t(c);
    bool nueva = n.value("ncl_codigo").toLongLong() < 1;
    if (!nueva) {
        db::Query previa(c);
        previa.sql("select usr_codigo, status_notaid from nota_cliente")
            .sql(" where cia_codigo = :cia and clt_codigo = :clt and ncl_codigo = :num")
            .bind("cia", gs_cia_codigo)
            .bind("clt", n.value("clt_codigo").toString().trimmed())
            .bind("num", n.value("ncl_codigo"))
            .open();
        if (!previa.isEmpty()) {
            VerificarAutorNota(previa.row());
            // The type is fixed once the note is saved.
            n["status_notaid"] = previa.value("status_notaid");
        }
        // A number that was never stored (typed elsewhere) is kept and inserted.
        nueva = previa.isEmpty();
    }
    db::Query tipo(c);
    tipo.sql("select maximo_dias from status_nota where cia_codigo = :cia and status_notaid = :id")
        .bind("cia", gs_cia_codigo)
        .bind("id", n.value("status_notaid"))
        .open();
    if (n.value("status_notaid").toString().trimmed().isEmpty() || tipo.isEmpty())
        throw Rechazo(kNotaSinTipo);
    const QDate fecha = n.value("ncl_fecha").toDate();
    const QDate compromiso = n.value("ncl_fecha_relacion").toDate();
    n["ncl_fecha_relacion"] = compromiso;  // the date part only
    if (fecha.addDays(tipo.integer("maximo_dias")) < compromiso)
        throw Rechazo(kFechaCompromisoNoPermitida);

    // Drawn inside the save: two workstations never get one number, and a refused save
    // takes none.
    if (n.value("ncl_codigo").toLongLong() < 1)
        n["ncl_codigo"] = SiguienteSecuencia(c, "CRM", true);
    if (n.value("ncl_referencia").toString().trimmed().isEmpty())
        n["ncl_referencia"] = QString(n.value("status_notaid").toString().trimmed() + "-" +
                                      n.value("ncl_codigo").toString());
    n["cia_codigo"] = gs_cia_codigo;
    const QStringList cols = {"loc_codigo",     "ncl_fecha",      "ncl_fecha_relacion",
                              "usr_codigo",     "ncl_estado",     "ncl_comentario",
                              "status_notaid",  "codigo_accion",  "ncl_referencia",
                              "ncl_contacto"};
    const QStringList clave = {"cia_codigo", "clt_codigo", "ncl_codigo"};
    db::Query q(c);
    if (nueva) {
        const QStringList todas = clave + cols;
        q.sql("insert into nota_cliente (" + todas.join(", ") + ")")
            .sql("values (:" + todas.join(", :") + ")");
    } else {
        QStringList asignaciones;
        for (const QString& col : cols)
            if (col != "status_notaid") asignaciones << col + " = :" + col;
        q.sql("update nota_cliente set " + asignaciones.join(", "))
            .sql(" where cia_codigo = :cia_codigo and clt_codigo = :clt_codigo")
            .sql("   and ncl_codigo = :ncl_codigo");
    }
    for (const QString& col : clave + cols)
        if (nueva || col != "status_notaid") q.bind(col, n.value(col));
    q.exec();
    t.commit();
    return n.value("ncl_codigo").toLongLong();
}

int SiguienteCodigoAccion(db::Connection& c) { return siguienteCodigo(c, "accion", "codigo_accion"); }

double PorcentajeDe(double parte, double total)
{
    return total == 0 ? 0 : parte / total * 100;
}

namespace {

// The number goes in inside the save's transaction, so a refused save takes none.
void numerarAlGrabar(db::TableDataset& t, const QString& tabla, const QString& columna)
{
    // Shown while typing; the number kept is the one drawn at the save.
    db::chain(t.onNewRecord, [tabla, columna](db::TableDataset& d) {
        d.setValue(columna, siguienteCodigo(d.connection(), tabla, columna));
    });
    db::chain(t.beforeWrite, [tabla, columna](db::TableDataset& d) {
        if (d.state() == db::TableDataset::State::Insert)
            d.setValue(columna, siguienteCodigo(d.connection(), tabla, columna));
    });
}

}  // namespace

void RegistrarReglasNotas()
{
    RegistrarReglasMaestro("status_nota", [](db::TableDataset& t) {
        t.field("descripcion", db::FieldKind::Text, 50).withCaption("Descripcion");
        t.field("maximo_dias", db::FieldKind::Integer);
        t.setDefault("aplica_seguimiento_cliente", "S");
        t.setDefault("maximo_dias", 0);
        t.setDefault("estado", "A");
        numerarAlGrabar(t, "status_nota", "status_notaid");
    });
    RegistrarReglasMaestro("accion", [](db::TableDataset& t) {
        t.field("descripcion_accion", db::FieldKind::Text, 50).withCaption("Descripcion");
        t.setDefault("estado", "A");
        numerarAlGrabar(t, "accion", "codigo_accion");
    });
}
