/*
 * Saves merchandise requisitions and runs the queries that read, search and list them. Saving
 * builds a generic document from the requisition and gives it to GrabadorDocumento, which calls
 * back into the checks defined here; a refusal travels out of those callbacks as a Rechazo. Saving
 * and reading one requisition use the company and location of the global context, whereas the
 * search takes both as optional criteria.
 */
#include "inventory/requisiciones_reglas.h"

#include "core/documents/documento.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/documents/numeracion.h"
#include "inventory/ajustes_reglas.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace {

// Tells the generic saver which header table and number column to use, and which detail table and
// item column. The line fields built in GrabarRequisicion therefore carry no rmd_item.
const TablasDocumento kTablasRequisicion{"requisicion_mercancia", "rem_codigo",
                                         "requisicion_mercancia_detalle", "rmd_item", {}, {}};

}  // namespace

// Filters the lines, builds the document, attaches three callbacks and lets the saver run them.
// The callbacks capture d, r and existe by reference, so they are valid just during this call. The
// identifier step reads existe, which means that alModificar has to run before antesDeLineas when
// the requisition already exists.
bool GrabarRequisicion(db::Connection& c, Requisicion& r)
{
    QList<LineaRequisicion> guardadas;
    for (const LineaRequisicion& l : r.lineas)
        if (!l.art_descripcion.trimmed().isEmpty() && l.cantidad > 0) guardadas << l;

    DocumentoAGrabar d;
    d.tdo_codigo = r.tdo_codigo.trimmed();
    d.numero = r.numero;
    d.encabezado = {{"rem_fecha", r.fecha},
                    {"rem_concepto", r.concepto},
                    {"alm_codigo", guardadas.isEmpty() ? QString() : guardadas.first().alm_codigo.trimmed()},
                    {"rem_costo_bruto", 0.0},
                    {"rem_itbis", 0.0},
                    {"rem_costo_neto", 0.0},
                    {"rem_estado", "P"}};
    for (const LineaRequisicion& l : guardadas)
        d.lineas << CamposFila{{"rmd_fecha", r.fecha},
                               {"tpi_codigo", gs_tpi_codigo},
                               {"alm_codigo", l.alm_codigo.trimmed()},
                               {"art_codigo", l.art_codigo.trimmed()},
                               {"art_descripcion", l.art_descripcion},
                               {"art_referencia", l.art_referencia},
                               {"rmd_cantidad", l.cantidad},
                               {"rmd_costo_unitario", 0.0},
                               {"rmd_costo_bruto", 0.0},
                               {"rmd_itbis", 0.0},
                               {"rmd_costo_neto", 0.0},
                               {"rmd_estado", "P"}};

    GrabadorDocumento g(kTablasRequisicion);
    bool existe = false;
    // Throws on the first rule broken. The type's kind, tdo_tipo, is compared after trimming, so
    // padding in the column does no harm; a code missing from the company's types is refused with
    // the same message as a wrong kind.
    g.verificar = [&](db::Connection& cx) {
        if (d.tdo_codigo.isEmpty()) throw Rechazo("Debe especificar un tipo de documento");
        if (!r.fecha.isValid()) throw Rechazo("Debe especificar una fecha.");
        // Another kind's type would number the requisition from that kind's counter.
        db::Query t(cx);
        t.sql("select tdo_tipo from tipos_documentos where cia_codigo = :cia and tdo_codigo = :tdo")
            .bind("cia", gs_cia_codigo)
            .bind("tdo", d.tdo_codigo)
            .open();
        if (t.isEmpty() || t.str("tdo_tipo").trimmed() != "RM")
            throw Rechazo("Tipo de Documento no Valido.");
    };
    // Receives the stored header row, so the state tested is the one in the database, not one held
    // by the caller. Any state other than "P" stops the save.
    g.alModificar = [&](const db::Row& existente) {
        existe = true;
        if (existente.str("rem_estado").trimmed() != "P") throw Rechazo(kEstadoNoModificable);
    };
    // The identifier a transfer keeps is given once, when the requisition is first written.
    g.antesDeLineas = [&](db::Connection& cx, const ClaveDocumento&) {
        // Drawing the sequence only for a new requisition keeps an edit from replacing the
        // identifier or using up another number. The field is added to d while the saver is
        // already working on it, through the captured reference.
        if (!existe)
            d.encabezado << qMakePair(QString("requisicionid"),
                                      QVariant(SiguienteSecuencia(cx, "REQ", true)));
    };
    // On failure r.numero keeps its old value, so a new requisition still has 0 and can be saved
    // again as new.
    if (!g.grabar(c, d)) return false;
    r.numero = d.numero;
    return true;
}

// Returns one row per line with the header repeated in each. The test for an existing warehouse
// sits in the join condition, not in the where clause, so the header survives it: with two lines,
// one of a deleted warehouse, one row comes back; if both warehouses are gone, one row comes back
// with null line columns. alm_detalle is renamed because rem.* already brings an alm_codigo.
QList<db::Row> LeerRequisicion(db::Connection& c, const QString& tdo_codigo, qint64 numero)
{
    db::Query q(c);
    q.sql("select rem.*, cia.cia_descripcion, loc.loc_descripcion, tdo.tdo_descripcion,")
        .sql("       rmd.rmd_item, rmd.alm_codigo as alm_detalle, rmd.art_codigo,")
        .sql("       rmd.art_descripcion, rmd.art_referencia, rmd.rmd_cantidad,")
        .sql("       alm.alm_descripcion")
        .sql("  from requisicion_mercancia rem")
        .sql("  left join companias cia on cia.cia_codigo = rem.cia_codigo")
        .sql("  left join localidades loc on loc.cia_codigo = rem.cia_codigo")
        .sql("       and loc.loc_codigo = rem.loc_codigo")
        .sql("  left join tipos_documentos tdo on tdo.cia_codigo = rem.cia_codigo")
        .sql("       and tdo.tdo_codigo = rem.tdo_codigo")
        .sql("  left join requisicion_mercancia_detalle rmd on rmd.cia_codigo = rem.cia_codigo")
        .sql("       and rmd.loc_codigo = rem.loc_codigo and rmd.tdo_codigo = rem.tdo_codigo")
        .sql("       and rmd.rem_codigo = rem.rem_codigo")
        .sql("       and exists (select 1 from almacenes a where a.cia_codigo = rmd.cia_codigo")
        .sql("                      and a.alm_codigo = rmd.alm_codigo)")
        .sql("  left join almacenes alm on alm.cia_codigo = rmd.cia_codigo")
        .sql("       and alm.alm_codigo = rmd.alm_codigo")
        .sql(" where rem.cia_codigo = :cia and rem.loc_codigo = :loc")
        .sql("   and rem.tdo_codigo = :tdo and rem.rem_codigo = :num")
        .sql(" order by rmd.rmd_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .bind("num", numero)
        .open();
    return q.rows();
}

// Builds the text piece by piece, adding a condition and its bound value together for each
// criterion that is filled. A blank company or location does not fall back to the working context:
// it widens the search to all of them.
QList<db::Row> BuscarRequisiciones(db::Connection& c, const CriterioRequisiciones& k)
{
    db::Query q(c);
    q.sql("select * from viewrequisicion_mercancia where rem_fecha >= :desde and rem_fecha < :hasta");
    // The end date takes the whole day, whether the column holds a time or not.
    q.bind("desde", k.desde).bind("hasta", k.hasta.addDays(1));
    if (!k.cia.trimmed().isEmpty()) q.sql(" and cia_codigo = :cia").bind("cia", k.cia.trimmed());
    if (!k.loc.trimmed().isEmpty()) q.sql(" and loc_codigo = :loc").bind("loc", k.loc.trimmed());
    if (!k.alm.trimmed().isEmpty()) q.sql(" and alm_codigo = :alm").bind("alm", k.alm.trimmed());
    if (!k.estado.trimmed().isEmpty())
        q.sql(" and rem_estado = :estado").bind("estado", k.estado.trimmed());
    q.sql(" order by cia_codigo, loc_codigo, rem_fecha, tdo_codigo, rem_codigo").open();
    return q.rows();
}

// tabla picks one of three fixed statements and never becomes part of the SQL; any other value
// returns an empty list before a query is made.
QList<QPair<QString, QString>> ListaBusquedaRequisiciones(db::Connection& c, const QString& tabla,
                                                          const QString& cia)
{
    QString sql;
    if (tabla == "companias")
        sql = "select cia_codigo as codigo, cia_descripcion as nombre from companias"
              " order by cia_descripcion";
    else if (tabla == "localidades")
        sql = "select loc_codigo as codigo, loc_descripcion as nombre from localidades"
              " where cia_codigo = :cia order by loc_descripcion";
    else if (tabla == "almacenes")
        sql = "select alm_codigo as codigo, alm_descripcion as nombre from almacenes"
              " where cia_codigo = :cia order by alm_descripcion";
    else
        return {};
    db::Query q(c, sql);
    // The companies statement has no :cia parameter, so the value is bound only for the other two.
    if (tabla != "companias") q.bind("cia", cia.trimmed());
    q.open();
    QList<QPair<QString, QString>> out;
    // Codes are trimmed to fit the criteria of BuscarRequisiciones, which trims them as well;
    // names are passed on as stored.
    for (const db::Row& r : q.rows()) out << qMakePair(r.str("codigo").trimmed(), r.str("nombre"));
    return out;
}
