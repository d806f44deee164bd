/*
 * Lists the pending disbursements of a cash desk, authorises or annuls them in batches, and
 * gathers the data for two reports. Both batch actions share one routine that, in a single
 * transaction, changes each header and then carries the new state to its accounting lines and
 * cash-desk movements. Annulling first makes sure that no document of the batch has a line in the
 * ledger. The queries grow piece by piece: a filter that is set adds its condition together with
 * its bind, and one left blank adds neither.
 */
#include "pos/desembolsos_lista.h"

#include "core/context/errores.h"
#include "ledger/lineascontables.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "pos/desembolsos.h"

namespace {

const QString kLineasDesembolso = QStringLiteral("desembolsos_caja_dcontable");

// True when the condition on document alias `d` finds a line of it in a journal entry.
QString conLineaEnDiario(const QString& d)
{
    // The alias is joined into the SQL text, so it must be a fixed name from the calling query,
    // not input. It cannot be "l", which the subquery uses itself and which would hide the outer
    // table.
    return "exists (select 1 from desembolsos_caja_dcontable l"
           " where l.cia_codigo = " + d + ".cia_codigo and l.loc_codigo = " + d + ".loc_codigo"
           " and l.caj_codigo = " + d + ".caj_codigo and l.tdo_codigo = " + d + ".tdo_codigo"
           " and l.dec_codigo = " + d + ".dec_codigo and " +
           CondicionLineaTomada(kLineasDesembolso, "l") + ")";
}

// Zero or less leaves that side open, and both limits are inclusive: desde 100 with hasta 0 gives
// every number from 100 up. The bind names are fixed, so a query can take one such range.
void rango(db::Query& q, const QString& columna, qint64 desde, qint64 hasta)
{
    if (desde > 0) q.sql("   and " + columna + " >= :num_desde").bind("num_desde", desde);
    if (hasta > 0) q.sql("   and " + columna + " <= :num_hasta").bind("num_hasta", hasta);
}

void fechas(db::Query& q, const QString& columna, const QDate& desde, const QDate& hasta)
{
    if (desde.isValid()) q.sql("   and " + columna + " >= :fecha_desde").bind("fecha_desde", desde);
    // The upper limit is the start of the next day, exclusive. With hasta on 31 January the test
    // is "before 1 February", so a value stamped 31 January at 15:30 still counts, which a plain
    // <= against the date would lose.
    if (hasta.isValid())
        q.sql("   and " + columna + " < :fecha_hasta").bind("fecha_hasta", hasta.addDays(1));
}

// One state change of a batch: the header, its lines and its cash-desk movements.
void cambiarEstado(db::Connection& c, const QString& cia_codigo, const QString& loc_codigo,
                   const QString& caj_codigo, const QList<DocumentoDesembolso>& docs,
                   const QString& estado)
{
    db::Transaction t(c);
    // A payout already in the ledger cannot leave the cash count: the batch stops whole.
    if (estado == "R") {
        // A separate pass over the whole batch before the first update, so a refusal comes before
        // anything has been changed.
        for (const DocumentoDesembolso& d : docs) {
            db::Query g(c);
            g.sql("select 1 as hay from desembolsos_caja d")
                .sql(" where d.cia_codigo = :cia and d.loc_codigo = :loc and d.caj_codigo = :caj")
                .sql("   and d.tdo_codigo = :tdo and d.dec_codigo = :num")
                .sql("   and " + conLineaEnDiario("d"))
                .bind("cia", cia_codigo)
                .bind("loc", loc_codigo)
                .bind("caj", caj_codigo.trimmed())
                .bind("tdo", d.tdo_codigo.trimmed())
                .bind("num", d.dec_codigo)
                .open();
            if (!g.isEmpty()) throw Rechazo(kDesembolsoActualizado);
        }
    }
    for (const DocumentoDesembolso& d : docs) {
        // Only a document still pending changes: one posted or annulled at another workstation
        // since the list was read keeps its state, and the rest of the batch goes on.
        db::Query h(c);
        // The coalesce makes a null state count as pending: in SQL, null <> 'A' is not true, and
        // such a document would otherwise be passed over.
        h.sql("update desembolsos_caja set dec_estado = :estado")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc and caj_codigo = :caj")
            .sql("   and tdo_codigo = :tdo and dec_codigo = :num")
            .sql("   and coalesce(dec_estado, '') <> 'A' and coalesce(dec_estado, '') <> 'R'")
            .bind("estado", estado)
            .bind("cia", cia_codigo)
            .bind("loc", loc_codigo)
            .bind("caj", caj_codigo.trimmed())
            .bind("tdo", d.tdo_codigo.trimmed())
            .bind("num", d.dec_codigo);
        // The affected-row count tells whether this call made the change. With zero, the lines and
        // movements are skipped too, so they do not take a state their header did not get.
        if (h.exec() == 0) continue;
        // A line a journal entry took keeps its mark.
        db::Query l(c);
        l.sql("update desembolsos_caja_dcontable set dec_estado = :estado")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc and caj_codigo = :caj")
            .sql("   and tdo_codigo = :tdo and dec_codigo = :num")
            .sql("   and coalesce(dec_estado, '') <> 'G'")
            .bind("estado", estado)
            .bind("cia", cia_codigo)
            .bind("loc", loc_codigo)
            .bind("caj", caj_codigo.trimmed())
            .bind("tdo", d.tdo_codigo.trimmed())
            .bind("num", d.dec_codigo)
            .exec();
        db::Query m(c);
        // Annulling marks both state columns of the movement, authorising only trs_estado.
        // Matching no row is no error here: types with a fiscal number are saved without a
        // movement.
        m.sql(estado == "R" ? "update cuadre_caja_detalle set trs_estado = 'R', ccd_estado = 'R'"
                            : "update cuadre_caja_detalle set trs_estado = :estado")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc and caj_codigo = :caj")
            .sql("   and tdo_codigo = :tdo and trs_numero = :num")
            .bind("cia", cia_codigo)
            .bind("loc", loc_codigo)
            .bind("caj", caj_codigo.trimmed())
            .bind("tdo", d.tdo_codigo.trimmed())
            .bind("num", d.dec_codigo);
        // The annulling text has its values written in and no :estado placeholder, so the bind
        // belongs to the authorising text alone.
        if (estado != "R") m.bind("estado", estado);
        m.exec();
    }
    t.commit();
}

}  // namespace

// Pending means neither 'A' nor 'R', null included, the same test cambiarEstado() applies when it
// updates. With sinLineasEnDiario the list leaves out what AnularDesembolsos() would refuse at
// that moment, since both use the same journal condition.
QList<db::Row> DesembolsosPendientes(db::Connection& c, const FiltroDesembolsos& f)
{
    db::Query q(c);
    q.sql("select d.dec_fecha, d.tdo_codigo, d.dec_codigo, d.dec_beneficiario, d.dec_monto")
        .sql("  from desembolsos_caja d")
        .sql(" where d.cia_codigo = :cia and d.loc_codigo = :loc and d.caj_codigo = :caj")
        .sql("   and coalesce(d.dec_estado, '') <> 'A' and coalesce(d.dec_estado, '') <> 'R'")
        .bind("cia", f.cia_codigo)
        .bind("loc", f.loc_codigo)
        .bind("caj", f.caj_codigo.trimmed());
    if (f.sinLineasEnDiario) q.sql("   and not " + conLineaEnDiario("d"));
    rango(q, "d.dec_codigo", f.desde, f.hasta);
    fechas(q, "d.dec_fecha", f.fechaDesde, f.fechaHasta);
    q.sql(" order by d.dec_fecha, d.dec_codigo, d.tdo_codigo").open();
    return q.rows();
}

void AutorizarDesembolsos(db::Connection& c, const QString& cia_codigo, const QString& loc_codigo,
                          const QString& caj_codigo, const QList<DocumentoDesembolso>& docs)
{
    // Authorising does not go through the journal check: a document with lines already in an entry
    // can still be posted.
    cambiarEstado(c, cia_codigo, loc_codigo, caj_codigo, docs, "A");
}

void AnularDesembolsos(db::Connection& c, const QString& cia_codigo, const QString& loc_codigo,
                       const QString& caj_codigo, const QList<DocumentoDesembolso>& docs)
{
    cambiarEstado(c, cia_codigo, loc_codigo, caj_codigo, docs, "R");
}

report::Data RevisionDesembolsos(db::Connection& c, const CriteriosRevision& k)
{
    db::Query q(c);
    // The location is a left join, so a document whose location has no row still appears, with an
    // empty description; the company must exist.
    q.sql("select cia.cia_descripcion, loc.loc_descripcion, d.dec_codigo, d.dec_beneficiario,")
        .sql("       d.dec_fecha, d.dec_monto, d.dec_concepto")
        .sql("  from desembolsos_caja d")
        .sql("  join companias cia on cia.cia_codigo = d.cia_codigo")
        .sql("  left join localidades loc on loc.cia_codigo = d.cia_codigo and loc.loc_codigo = d.loc_codigo")
        .sql(" where d.cia_codigo = :cia and d.loc_codigo = :loc")
        .bind("cia", k.cia_codigo)
        .bind("loc", k.loc_codigo);
    // Adds an equality test only for a non-blank value. Column and placeholder name become part of
    // the SQL text and are literals in the calls below; the value itself is bound.
    auto igual = [&q](const QString& columna, const QString& valor, const QString& nombre) {
        if (!valor.trimmed().isEmpty()) q.sql("   and " + columna + " = :" + nombre).bind(nombre, valor.trimmed());
    };
    igual("d.caj_codigo", k.caj_codigo, "caj");
    igual("d.tdo_codigo", k.tdo_codigo, "tdo");
    rango(q, "d.dec_codigo", k.desde, k.hasta);
    fechas(q, "d.dec_fecha", k.fechaDesde, k.fechaHasta);
    igual("d.clt_codigo", k.clt_codigo, "clt");
    // The concept code takes precedence: when it is given, the free text is not used at all. The
    // text search matches anywhere in the concept, with the wildcards in the typed text escaped so
    // that they count as ordinary characters.
    if (!k.cdc_codigo.trimmed().isEmpty()) igual("d.cdc_codigo", k.cdc_codigo, "cdc");
    else if (!k.concepto.trimmed().isEmpty())
        q.sql("   and d.dec_concepto like :concepto escape '\\'")
            .bind("concepto", QString("%" + db::escapeLike(k.concepto.trimmed()) + "%"));
    // Cases 1 to 3 compare for equality, so a document with a null state shows up only under the
    // default, which takes everything except annulled ones.
    switch (k.estado) {
        case 1: q.sql("   and d.dec_estado = 'A'"); break;
        case 2: q.sql("   and d.dec_estado = 'P'"); break;
        case 3: q.sql("   and d.dec_estado = 'R'"); break;
        default: q.sql("   and coalesce(d.dec_estado, '') <> 'R'"); break;
    }
    // Null and empty fiscal numbers are treated alike. A value other than 1 or 2 leaves the report
    // unfiltered on this point.
    if (k.comprobantes == 1) q.sql("   and coalesce(d.dec_ncf, '') <> ''");
    if (k.comprobantes == 2) q.sql("   and coalesce(d.dec_ncf, '') = ''");
    if (!k.beneficiario.trimmed().isEmpty())
        q.sql("   and d.dec_beneficiario like :benef escape '\\'")
            .bind("benef", QString("%" + db::escapeLike(k.beneficiario.trimmed()) + "%"));
    q.sql(" order by d.cia_codigo, d.loc_codigo, d.caj_codigo,");
    // The chosen order works inside each company, location and desk, which always come first.
    if (k.orden == 0) q.sql("       d.dec_fecha, d.dec_codigo");
    else if (k.orden == 1) q.sql("       d.dec_concepto, d.dec_codigo");
    else q.sql("       d.dec_codigo, d.dec_fecha, d.dec_concepto");
    return report::Data::fromSelect(q);
}

report::Data DetalleContableCaja(db::Connection& c, const CriteriosDetalleContable& k)
{
    db::Query q(c);
    // One row per accounting line, with the header columns repeated. The inner join leaves out
    // documents without lines. The documento column joins the parts of the key: desk 01, type DC
    // and number 15 read 01/DC/15.
    q.sql("select dc.caj_codigo, dc.dec_codigo, dc.dec_fecha, dc.dec_beneficiario,")
        .sql("       dc.dec_concepto, dco.cat_codigo, cat.cat_descripcion,")
        .sql("       dco.dec_debito, dco.dec_credito,")
        .sql("       dc.caj_codigo || '/' || dc.tdo_codigo || '/' || cast(dc.dec_codigo as varchar(20)) as documento")
        .sql("  from desembolsos_caja dc")
        .sql("  join desembolsos_caja_dcontable dco")
        .sql("    on dco.cia_codigo = dc.cia_codigo and dco.loc_codigo = dc.loc_codigo")
        .sql("   and dco.caj_codigo = dc.caj_codigo and dco.tdo_codigo = dc.tdo_codigo")
        .sql("   and dco.dec_codigo = dc.dec_codigo")
        .sql("  left join catalogo_cuentas cat on cat.cia_codigo = dco.cia_codigo and cat.cat_codigo = dco.cat_codigo")
        .sql(" where dc.cia_codigo = :cia and coalesce(dc.dec_estado, '') <> 'R'")
        .bind("cia", k.cia_codigo);
    // A blank location covers the whole company here, whereas RevisionDesembolsos() always limits
    // itself to one.
    if (!k.loc_codigo.trimmed().isEmpty()) q.sql("   and dc.loc_codigo = :loc").bind("loc", k.loc_codigo.trimmed());
    if (!k.caj_codigo.trimmed().isEmpty()) q.sql("   and dc.caj_codigo = :caj").bind("caj", k.caj_codigo.trimmed());
    rango(q, "dc.dec_codigo", k.desde, k.hasta);
    fechas(q, "dc.dec_fecha", k.fechaDesde, k.fechaHasta);
    // The account range filters lines, not documents, so a document can appear in part and its
    // debits need not equal its credits. With 500 debited to 6105 and credited to 1101, a range
    // from 6000 to 6999 shows the debit alone.
    if (!k.cuentaDesde.trimmed().isEmpty())
        q.sql("   and dco.cat_codigo >= :cat_desde").bind("cat_desde", k.cuentaDesde.trimmed());
    if (!k.cuentaHasta.trimmed().isEmpty())
        q.sql("   and dco.cat_codigo <= :cat_hasta").bind("cat_hasta", k.cuentaHasta.trimmed());
    q.sql(" order by dc.cia_codigo, dc.caj_codigo, dc.dec_codigo, dc.tdo_codigo, dco.dcd_item");
    return report::Data::fromSelect(q);
}
