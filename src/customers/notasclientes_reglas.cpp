/*
 * Creates, saves, lists and prints customer notes, and sets the rules for the tables of note types
 * and actions. A note starts as a set of values with number 0 and gets its real number from the
 * "CRM" sequence at the save; types and actions are instead numbered one above the highest code of
 * the company. Notes reach the database either through GrabarNotaCliente, which checks author,
 * type and commitment date, or through a dataset prepared by AplicarReglasRegistroCRM. The globals
 * for company, location and user supply keys and starting values, so they must be set first.
 */
#include "customers/notasclientes_reglas.h"

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/maestros.h"
#include "core/documents/numeracion.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/report/data.h"
#include "platform/db/tabledataset.h"

namespace {

// Table and column are joined into the SQL text, so they must be names written in the code, never
// typed input. An aggregate returns one row even when the company has no records, hence no test
// for an empty result. With codes 7 and 9 stored the result is 10: gaps are not filled. Nothing is
// reserved, so two calls before a save return the same code.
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
    // Number 0 marks a note not yet saved. The type is not among these values and has to be set
    // before saving, because GrabarNotaCliente refuses a note without one. Both dates start equal,
    // so the commitment is within the limit of a type that allows 0 days.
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
    // Spaces around the codes are ignored, but upper and lower case are told apart.
    if (nota.str("usr_codigo").trimmed() != gs_usr_codigo.trimmed())
        throw Rechazo(kNotaDeOtroUsuario);
}

qint64 GrabarNotaCliente(db::Connection& c, QVariantHash& n)
{
    // Covers the reading of the earlier note, the checks, the drawing of the number and the write;
    // any exception leaves before the commit.
    db::Transaction t(c);
    // A missing number converts to 0 and so counts as a new note too.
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
            // The author is taken from the stored row and not from the values passed in, which the
            // caller could have changed. That is why the select above must include usr_codigo.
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
    // A blank type and one that does not exist in this company are refused alike.
    if (n.value("status_notaid").toString().trimmed().isEmpty() || tipo.isEmpty())
        throw Rechazo(kNotaSinTipo);
    const QDate fecha = n.value("ncl_fecha").toDate();
    const QDate compromiso = n.value("ncl_fecha_relacion").toDate();
    n["ncl_fecha_relacion"] = compromiso;  // the date part only
    // With a note of 10/03 and maximo_dias 5, 15/03 is accepted and 16/03 is refused. Only the
    // latest date is limited: a commitment earlier than the note passes.
    if (fecha.addDays(tipo.integer("maximo_dias")) < compromiso)
        throw Rechazo(kFechaCompromisoNoPermitida);

    // Drawn inside the save: two workstations never get one number, and a refused save
    // takes none.
    if (n.value("ncl_codigo").toLongLong() < 1)
        n["ncl_codigo"] = SiguienteSecuencia(c, "CRM", true);
    // Has to come after the number is drawn, since it uses it: type 3 and number 125 give "3-125".
    // A reference typed by the user is kept.
    if (n.value("ncl_referencia").toString().trimmed().isEmpty())
        n["ncl_referencia"] = QString(n.value("status_notaid").toString().trimmed() + "-" +
                                      n.value("ncl_codigo").toString());
    // Whatever company the values carry, the note is written under the current one.
    n["cia_codigo"] = gs_cia_codigo;
    // These names serve at once as columns, as parameter names and as keys of n, so a column added
    // here reaches the insert, the update and the binding. A key missing from n is bound as an
    // invalid QVariant.
    const QStringList cols = {"loc_codigo",     "ncl_fecha",      "ncl_fecha_relacion",
                              "usr_codigo",     "ncl_estado",     "ncl_comentario",
                              "status_notaid",  "codigo_accion",  "ncl_referencia",
                              "ncl_contacto"};
    // The key columns are kept apart because an update uses them only to find the row.
    const QStringList clave = {"cia_codigo", "clt_codigo", "ncl_codigo"};
    db::Query q(c);
    if (nueva) {
        const QStringList todas = clave + cols;
        // The first colon is in the literal and the rest come from the separator, giving
        // "(:cia_codigo, :clt_codigo, ...)".
        q.sql("insert into nota_cliente (" + todas.join(", ") + ")")
            .sql("values (:" + todas.join(", :") + ")");
    } else {
        QStringList asignaciones;
        // The type is left out of the update, as it is fixed after the first save.
        for (const QString& col : cols)
            if (col != "status_notaid") asignaciones << col + " = :" + col;
        q.sql("update nota_cliente set " + asignaciones.join(", "))
            .sql(" where cia_codigo = :cia_codigo and clt_codigo = :clt_codigo")
            .sql("   and ncl_codigo = :ncl_codigo");
    }
    // Must skip the same column as the update does, otherwise a value would be bound to a
    // parameter that the statement does not have.
    for (const QString& col : clave + cols)
        if (nueva || col != "status_notaid") q.bind(col, n.value(col));
    q.exec();
    t.commit();
    // The number is also left in n, together with the completed reference, for the caller to show.
    return n.value("ncl_codigo").toLongLong();
}

QList<db::Row> ListaNotasCliente(db::Connection& c, const QString& clt_codigo, int estado)
{
    db::Query q(c);
    q.sql("select n.*, s.descripcion as descripcion_status_nota")
        .sql("  from nota_cliente n")
        .sql("  left join status_nota s")
        .sql("    on s.cia_codigo = n.cia_codigo and s.status_notaid = n.status_notaid")
        .sql(" where n.cia_codigo = :cia and n.clt_codigo = :clt")
        .bind("cia", gs_cia_codigo)
        .bind("clt", clt_codigo.trimmed());
    // 0 asks for notes in state "A" and 1 for those in state "C"; any other number lists both.
    // ConsultaNotasClientes uses the same coding.
    if (estado == 0 || estado == 1)
        q.sql("   and n.ncl_estado = :estado").bind("estado", estado == 0 ? "A" : "C");
    // The number decides between notes of the same date, so the later one comes first.
    q.sql(" order by n.ncl_fecha desc, n.ncl_codigo desc").open();
    return q.rows();
}

db::Row LeerNotaCliente(db::Connection& c, const QString& clt_codigo, qint64 ncl_codigo)
{
    db::Query q(c);
    q.sql("select * from nota_cliente")
        .sql(" where cia_codigo = :cia and clt_codigo = :clt and ncl_codigo = :num")
        .bind("cia", gs_cia_codigo)
        .bind("clt", clt_codigo.trimmed())
        .bind("num", ncl_codigo)
        .open();
    // The caller gets an empty row when the note does not exist, and has to test for it.
    return q.isEmpty() ? db::Row() : q.row();
}

namespace {

// Works for any query that returns its columns under the names codigo and descripcion; the selects
// that use it rename theirs for this.
QList<QPair<QString, QString>> pares(db::Query& q)
{
    QList<QPair<QString, QString>> l;
    for (const db::Row& r : q.rows())
        l.append({r.str("codigo").trimmed(), r.str("descripcion").trimmed()});
    return l;
}

}  // namespace

// Only types in state "A" are offered for choosing. ListaNotasCliente joins the types without that
// condition, so a note keeps its description after its type is retired.
QList<QPair<QString, QString>> TiposNotaActivos(db::Connection& c)
{
    db::Query q(c);
    q.sql("select status_notaid as codigo, descripcion from status_nota")
        .sql(" where cia_codigo = :cia and estado = 'A' order by status_notaid")
        .bind("cia", gs_cia_codigo)
        .open();
    return pares(q);
}

QList<QPair<QString, QString>> AccionesNota(db::Connection& c)
{
    db::Query q(c);
    q.sql("select codigo_accion as codigo, descripcion_accion as descripcion from accion")
        .sql(" where cia_codigo = :cia order by descripcion_accion")
        .bind("cia", gs_cia_codigo)
        .open();
    return pares(q);
}

QList<db::Row> ContactosRelacionados(db::Connection& c, const QString& clt_codigo)
{
    db::Query q(c);
    q.sql("select * from viewcontacto_relacionado_cliente")
        .sql(" where cia_codigo = :cia and clt_codigo = :clt order by tipo, nombre")
        .bind("cia", gs_cia_codigo)
        .bind("clt", clt_codigo.trimmed())
        .open();
    return q.rows();
}

// The labels stay even when a telephone is blank, so the line has the same shape for each contact.
QString LineaContacto(const db::Row& k)
{
    return k.str("nombre").trimmed() + " Tel: " + k.str("telefono").trimmed() +
           " Tel. Trabajo: " + k.str("telefono_trabajo").trimmed();
}

QString AgregarContacto(const QString& memo, const QString& linea)
{
    return memo.trimmed().isEmpty() ? QString(linea + "\r\n") : QString(memo + linea);
}

db::Row DatosImpresionNota(db::Connection& c, const QString& clt_codigo, qint64 ncl_codigo)
{
    db::Query q(c);
    // All the joins are inner: the note is returned only when its customer, type, action and
    // author are all found, the author also in usuario_compania. If one is missing the result is
    // an empty row, even though LeerNotaCliente can read the note.
    q.sql("select cia.cia_descripcion, cia.cia_rnc, ncl.*,")
        .sql("       clt.clt_nombres as nombre_cliente, clt.clt_nombres, clt.clt_apellidos,")
        .sql("       clt.clt_direccion, clt.clt_descripcion, clt.clt_telefono,")
        .sql("       sno.descripcion as descripcion_status_nota, usr.usr_nombre,")
        .sql("       acc.descripcion_accion")
        .sql("  from companias cia")
        .sql("  join nota_cliente ncl on ncl.cia_codigo = cia.cia_codigo")
        .sql("  join clientes clt on clt.cia_codigo = ncl.cia_codigo")
        .sql("   and clt.clt_codigo = ncl.clt_codigo")
        .sql("  join status_nota sno on sno.cia_codigo = ncl.cia_codigo")
        .sql("   and sno.status_notaid = ncl.status_notaid")
        // The author as a user of the company.
        .sql("  join usuario_compania uc on uc.cia_codigo = ncl.cia_codigo")
        .sql("   and uc.usr_codigo = ncl.usr_codigo")
        .sql("  join usuarios usr on usr.usr_codigo = uc.usr_codigo")
        .sql("  join accion acc on acc.cia_codigo = ncl.cia_codigo")
        .sql("   and acc.codigo_accion = ncl.codigo_accion")
        .sql(" where cia.cia_codigo = :cia and ncl.clt_codigo = :clt and ncl.ncl_codigo = :num")
        .bind("cia", gs_cia_codigo)
        .bind("clt", clt_codigo.trimmed())
        .bind("num", ncl_codigo)
        .open();
    return q.isEmpty() ? db::Row() : q.row();
}

report::Data ConsultaNotasClientes(db::Connection& c, const FiltroNotas& f)
{
    db::Query q(c);
    // The type is joined with a left join, so a note whose type no longer exists stays in the
    // report without a description; one whose customer is missing does not.
    q.sql("select ncl.ncl_codigo, ncl.clt_codigo, ncl.usr_codigo, ncl.status_notaid,")
        .sql("       ncl.ncl_fecha, ncl.ncl_fecha_relacion, ncl.ncl_estado, ncl.ncl_comentario,")
        .sql("       clt.clt_nombres, clt.clt_apellidos,")
        .sql("       sno.descripcion as descripcion_status_nota")
        .sql("  from companias cia")
        .sql("  join nota_cliente ncl on ncl.cia_codigo = cia.cia_codigo")
        .sql("  join clientes clt on clt.cia_codigo = ncl.cia_codigo")
        .sql("   and clt.clt_codigo = ncl.clt_codigo")
        .sql("  left join status_nota sno on sno.cia_codigo = ncl.cia_codigo")
        .sql("   and sno.status_notaid = ncl.status_notaid")
        .sql(" where cia.cia_codigo = :cia")
        .bind("cia", gs_cia_codigo);
    // One of two fixed column names, which is why it can be joined into the text; the dates
    // themselves are bound.
    const QString columnaFecha = f.porCompromiso ? "ncl.ncl_fecha_relacion" : "ncl.ncl_fecha";
    // With desde 01/03 and hasta 31/03 the range runs from 01/03 to before 01/04, so a note of
    // 31/03 at 17:30 is included.
    if (f.desde.isValid()) q.sql("   and " + columnaFecha + " >= :fechad").bind("fechad", f.desde);
    // Up to the next day: a note's date may carry its time.
    if (f.hasta.isValid())
        q.sql("   and " + columnaFecha + " < :fechah").bind("fechah", f.hasta.addDays(1));
    if (!f.clienteDesde.trimmed().isEmpty())
        q.sql("   and ncl.clt_codigo >= :cltd").bind("cltd", f.clienteDesde.trimmed());
    if (!f.clienteHasta.trimmed().isEmpty())
        q.sql("   and ncl.clt_codigo <= :clth").bind("clth", f.clienteHasta.trimmed());
    if (f.estado == 0 || f.estado == 1)
        q.sql("   and ncl.ncl_estado = :estado").bind("estado", f.estado == 0 ? "A" : "C");
    if (!f.usuario.trimmed().isEmpty())
        q.sql("   and ncl.usr_codigo = :usr").bind("usr", f.usuario.trimmed());
    // The collector is the one on the customer's record, not one kept with the note.
    if (!f.cobrador.trimmed().isEmpty())
        q.sql("   and clt.cob_codigo = :cob").bind("cob", f.cobrador.trimmed());
    if (!f.tipo.trimmed().isEmpty()) {
        bool ok = false;
        // toInt returns 0 for text it cannot read, so ok has to be tested to tell that apart from
        // a typed 0.
        const int tipo = f.tipo.trimmed().toInt(&ok);
        // A type that is no number matches no note.
        q.sql("   and ncl.status_notaid = :tipo").bind("tipo", ok ? tipo : -1);
    }
    // The where clause leaves a single company, so the real sorting starts at the second column.
    // Date and number close each order, which keeps the notes of a group in the order they were
    // made.
    switch (f.orden) {
    case FiltroNotas::Orden::Cliente:
        q.sql(" order by ncl.cia_codigo, ncl.clt_codigo, ncl.ncl_fecha, ncl.ncl_codigo");
        break;
    case FiltroNotas::Orden::Usuario:
        q.sql(" order by ncl.cia_codigo, ncl.usr_codigo, ncl.status_notaid, ncl.clt_codigo,")
            .sql("          ncl.ncl_fecha, ncl.ncl_codigo");
        break;
    case FiltroNotas::Orden::Tipo:
        q.sql(" order by ncl.cia_codigo, ncl.status_notaid, ncl.clt_codigo, ncl.ncl_fecha,")
            .sql("          ncl.ncl_codigo");
        break;
    }
    // The query is handed over without being opened here, unlike in the functions that return
    // rows.
    return report::Data::fromSelect(q);
}

// Gives a dataset the same starting values and number sequence that the other path uses. The
// number stays 0 while the note is being typed and is drawn just before an insert is written; an
// edited note is not in the Insert state and so keeps its number.
void AplicarReglasRegistroCRM(db::TableDataset& t)
{
    t.field("ncl_fecha", db::FieldKind::Date);
    t.field("ncl_fecha_relacion", db::FieldKind::Date);
    t.field("ncl_comentario", db::FieldKind::Text, 100);
    t.field("ncl_estado", db::FieldKind::Text, 1).asUpper();
    db::chain(t.onNewRecord, [](db::TableDataset& d) {
        d.setValue("cia_codigo", gs_cia_codigo);
        d.setValue("loc_codigo", gs_loc_codigo);
        d.setValue("ncl_codigo", 0);
        d.setValue("ncl_fecha", QDate::currentDate());
        d.setValue("usr_codigo", gs_usr_codigo);
        d.setValue("ncl_estado", "A");
    });
    db::chain(t.beforeWrite, [](db::TableDataset& d) {
        if (d.state() == db::TableDataset::State::Insert)
            d.setValue("ncl_codigo", SiguienteSecuencia(d.connection(), "CRM", true));
    });
}

// Only a look at the next code: it is not reserved, and another save may take it first.
int SiguienteCodigoAccion(db::Connection& c) { return siguienteCodigo(c, "accion", "codigo_accion"); }

double PorcentajeDe(double parte, double total)
{
    // 25 of 200 gives 12.5. A total of 0 gives 0 in place of a division by zero.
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
    // The code is worked out again because another save may have used the one shown: if 8 was on
    // screen and has been stored meanwhile, this record gets 9. Edited records are left alone,
    // since notes refer to these codes.
    db::chain(t.beforeWrite, [tabla, columna](db::TableDataset& d) {
        if (d.state() == db::TableDataset::State::Insert)
            d.setValue(columna, siguienteCodigo(d.connection(), tabla, columna));
    });
}

}  // namespace

void RegistrarReglasNotas()
{
    // The starting state "A" makes a new type available at once in TiposNotaActivos. A maximo_dias
    // of 0 means that a note of this type accepts no commitment date after its own date, until the
    // user raises it.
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
        // Uses the same calculation as SiguienteCodigoAccion, so both give the same code as long
        // as nothing is saved in between.
        numerarAlGrabar(t, "accion", "codigo_accion");
    });
}
