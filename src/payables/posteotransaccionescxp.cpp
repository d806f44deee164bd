/*
 * Moves payable documents between pending, posted and rejected, and reads the rows for the process
 * screens and the review list. The balance work of posting and unposting is delegated to the
 * payables routines; what is added here is the reclassification step, which creates a purchases
 * document after posting and removes it after unposting. Both directions find each other through
 * the purchases type, the supplier and a concept text built the same way in each. The public
 * operations open a transaction around the steps, and a refusal thrown inside leaves before the
 * commit.
 */
#include "payables/posteotransaccionescxp.h"

#include "core/lookups/criterios.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/documents/numeracion.h"
#include "payables/cxp_filas.h"
#include "platform/db/query.h"

namespace {

// Ties a subquery's alias x to the outer alias cxp by the four columns that identify a document,
// leaving out cxp_item so that x ranges over all its instalments. Queries using it must keep both
// aliases.
const QString kMismoDocumento = QStringLiteral(
    "x.cia_codigo = cxp.cia_codigo and x.loc_codigo = cxp.loc_codigo"
    " and x.tdo_codigo = cxp.tdo_codigo and x.cxp_codigo = cxp.cxp_codigo");

// The filters both the process screens and the review share.
void filtros(CriteriosReporte& q, const CriterioTransaccionesCxp& k)
{
    // The company is not filtered here because both callers hand it to the CriteriosReporte
    // constructor. The state is left out as well, since each caller chooses it differently;
    // k.estado has no effect through this function.
    q.where("cxp.loc_codigo = :loc")
        .bind("loc", gs_loc_codigo)
        .igual("cxp.tdo_codigo", k.tdo)
        .rangoNumeros("cxp.cxp_codigo", k.desdeNumero, k.hastaNumero)
        .rangoFechas("cxp.cxp_fecha", k.desdeFecha, k.hastaFecha)
        .igual("cxp.sup_codigo", k.sup);
}

// Sets the state on the document's rows, application lines and accounting lines; the rows
// only while they are in `desde`. False when no row was.
bool marcarRechazado(db::Connection& c, const QString& tdo, qint64 cxp, const QString& desde)
{
    struct Tabla {
        const char* nombre;
        const char* estado;
    };
    bool primera = true;
    // The document's own table must come first: its state test decides whether the other two
    // tables are touched at all.
    for (const Tabla& t : {Tabla{"transacciones_cxp", "cxp_estado"},
                           Tabla{"transacciones_cxp_detalle", "dcp_estado"},
                           Tabla{"transacciones_cxp_det_contable", "tdc_estado"}}) {
        db::Query q(c);
        // Table and column names cannot be bound as parameters, so they are put into the text;
        // they come only from the literals above.
        q.sql(QString("update %1 set %2 = :r").arg(t.nombre, t.estado))
            .sql(" where cia_codigo = :cia and loc_codigo = :loc")
            .sql("   and tdo_codigo = :tdo and cxp_codigo = :cxp")
            .bind("r", kCxpRechazado)
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", tdo)
            .bind("cxp", cxp);
        // Appended last, as one more condition of the where clause. The two line tables have no
        // such test.
        if (primera) q.sql("   and cxp_estado = :desde").bind("desde", desde);
        // Zero rows matters only for the first table, where it means the document is no longer in
        // the expected state. A document without application or accounting lines is still
        // rejected.
        if (q.exec() == 0 && primera) return false;
        primera = false;
    }
    return true;
}

// The new purchases document that takes the reclassified debt.
void reclasificar(db::Connection& c, const QString& tdo, qint64 cxp)
{
    // Runs after the document has been posted, inside the transaction of ActualizarDocumentoCxp,
    // so a missing purchases type throws before that posting is committed.
    const QString compras = TipoComprasCxp(c);
    if (compras.isEmpty()) throw RechazoProceso(kCxpSinTipoCompras);

    // One row comes back per instalment, but only the first by cxp_item is used: its supplier,
    // currency, rate and original amount stand for the document.
    db::Query cab(c);
    cab.sql("select sup_codigo, mon_codigo, mon_tasa, cxp_monto_original from transacciones_cxp")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxp_codigo = :cxp order by cxp_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("cxp", cxp)
        .open();
    db::Query rec(c);
    rec.sql("select tcr_numero_cuota, tcr_fecha, tcr_factura, tcr_fecha_vence, tcr_monto_cuota,")
        .sql("       tcr_ncf")
        .sql("  from transacciones_cxp_rec")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxp_codigo = :cxp order by tcr_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("cxp", cxp)
        .open();
    const QList<db::Row> cuotas = rec.rows();
    // The new debt is the one settled, to the cent (a document saved before the save checked it).
    qint64 centavos = 0;
    // Adding whole cents avoids drift in the comparison: 33.33, 33.33 and 33.34 become 3333 + 3333
    // + 3334 = 10000, which equals 100.00. With no instalments the sum is 0, so only an original
    // amount of zero cents passes.
    for (const db::Row& r : cuotas) centavos += num::centavos(r.dbl("tcr_monto_cuota"));
    if (centavos != num::centavos(cab.dbl("cxp_monto_original")))
        throw RechazoProceso(kCxpCuotasDiferentes);
    // The number is drawn even for a document without instalments.
    const qint64 numero = IncrementarSecuenciaDocumento(c, compras, gs_loc_codigo);
    int item = 0;
    // The instalments become rows of one document, all under the same number. The header is
    // rebuilt for each because invoice, date and tax number are read from the instalment and may
    // differ from one to the next.
    for (const db::Row& r : cuotas) {
        DocumentoCxp d;
        d.tdo_codigo = compras;
        d.cxp_codigo = numero;
        d.sup_codigo = cab.str("sup_codigo");
        d.referencia = r.str("tcr_factura");
        // deshacerReclasificacion searches for exactly this text, so prefix, separator and number
        // format must stay equal in both places. Changing them would also hide documents already
        // written from a later unposting. With type RC and number 12 the text ends in "RC-12".
        d.concepto = kCxpConceptoReclasificacion + tdo + "-" + QString::number(cxp);
        d.fecha = r.date("tcr_fecha");
        d.ncf = r.str("tcr_ncf");
        // The debt keeps the currency it was owed in.
        d.mon_codigo = cab.str("mon_codigo");
        d.mon_tasa = cab.dbl("mon_tasa");
        CuotaCxp k;
        // Items run 1, 2, 3 in tcr_item order and tell apart the rows that share the number.
        k.item = ++item;
        k.pag_codigo = r.str("tcr_numero_cuota");
        k.vence = r.date("tcr_fecha_vence");
        k.monto = r.dbl("tcr_monto_cuota");
        EscribirFilasCxp(c, d, {k});
    }
    // Marks the requested instalments as carried out; deshacerReclasificacion sets the same rows
    // back to pending.
    db::Query a(c);
    a.sql("update transacciones_cxp_rec set tcr_estado = :a")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxp_codigo = :cxp")
        .bind("a", kCxpActualizado)
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("cxp", cxp)
        .exec();
}

// The purchases documents the posting of the reclassification created, found by what
// reclasificar writes (so documents posted before any record of them can be found too): the
// purchases type, the reclassification's supplier and the concept naming it. Each goes, unless a
// payment or note reached it; its instalments wait to be created again.
void deshacerReclasificacion(db::Connection& c, const QString& tdo, qint64 cxp)
{
    // Without a purchases type there is nothing to search by, so the deletion is skipped and only
    // the instalments change state.
    const QString compras = TipoComprasCxp(c);
    if (!compras.isEmpty()) {
        const QString concepto = kCxpConceptoReclasificacion + tdo + "-" + QString::number(cxp);
        db::Query docs(c);
        // Distinct, because each instalment has its own row and the document would otherwise come
        // back several times. The supplier is matched through a subquery on the reclassification's
        // rows.
        docs.sql("select distinct n.cxp_codigo from transacciones_cxp n")
            .sql(" where n.cia_codigo = :cia and n.loc_codigo = :loc and n.tdo_codigo = :compras")
            .sql("   and n.cxp_concepto = :concepto")
            .sql("   and n.sup_codigo in (select r.sup_codigo from transacciones_cxp r")
            .sql("        where r.cia_codigo = :cia and r.loc_codigo = :loc")
            .sql("          and r.tdo_codigo = :tdo and r.cxp_codigo = :cxp)")
            .sql(" order by n.cxp_codigo")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("compras", compras)
            .bind("concepto", concepto)
            .bind("tdo", tdo)
            .bind("cxp", cxp)
            .open();
        const QList<db::Row> creados = docs.rows();
        // All documents are checked before the first is deleted, so a refusal comes before any
        // deletion in this function.
        for (const db::Row& d : creados)
            if (CxpConAplicaciones(c, compras, d.integer("cxp_codigo")))
                throw RechazoProceso(kCxpConAplicaciones);
        for (const db::Row& d : creados) {
            db::Query b(c);
            // The rows are deleted, not annulled, and by number alone, so every instalment of the
            // document goes at once.
            b.sql("delete from transacciones_cxp")
                .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :compras")
                .sql("   and cxp_codigo = :numero")
                .bind("cia", gs_cia_codigo)
                .bind("loc", gs_loc_codigo)
                .bind("compras", compras)
                .bind("numero", d.integer("cxp_codigo"))
                .exec();
        }
    }
    db::Query p(c);
    p.sql("update transacciones_cxp_rec set tcr_estado = :p")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxp_codigo = :cxp")
        .bind("p", kCxpPendiente)
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("cxp", cxp)
        .exec();
}

bool esReclasificacion(db::Connection& c, const QString& tdo)
{
    db::Query q(c);
    q.sql("select tdo_ind_reclasificacion from tipos_documentos")
        .sql(" where cia_codigo = :cia and tdo_codigo = :tdo")
        .bind("cia", gs_cia_codigo)
        .bind("tdo", tdo)
        .open();
    // An unknown type counts as not a reclassification, and the flag is compared without regard to
    // blanks or case.
    return !q.isEmpty() && q.str("tdo_ind_reclasificacion").trimmed().toUpper() == "S";
}

// Unposts the document; a reclassification takes back the document its posting created.
PosteoCxp desactualizar(db::Connection& c, const QString& tdo, qint64 cxp)
{
    // The purchases document is touched only when this call really did the unposting. If the
    // document was no longer posted, the result passes through and the reclassification is left as
    // it stands. A refusal from the second step comes after the unposting, so callers must hold a
    // transaction around both.
    const PosteoCxp r = DesactualizarTransaccionCxp(c, tdo, cxp);
    if (r == PosteoCxp::Actualizado && esReclasificacion(c, tdo))
        deshacerReclasificacion(c, tdo, cxp);
    return r;
}

}  // namespace

QList<db::Row> BuscarTransaccionesCxp(db::Connection& c, const CriterioTransaccionesCxp& k)
{
    CriteriosReporte q(c, "cxp.cia_codigo", gs_cia_codigo);
    // The total comes from a subquery because the join repeats the document once per application
    // line and an outer sum would multiply it. Instalments of 100 and 50 with three lines give
    // three rows, each showing 150. The left joins keep documents without lines or without a
    // supplier record.
    q.select("select cxp.*, tdo.tdo_ind_reclasificacion, sup.sup_nombre,")
        .select("       (select sum(x.cxp_monto_original) from transacciones_cxp x where " +
                kMismoDocumento + ") as monto_documento,")
        .select("       cxd.dcp_item as lin_item, cxd.tdo_codigo_referencia as lin_tdo,")
        .select("       cxd.cxp_codigo_referencia as lin_cxp, cxd.pag_codigo_referencia as lin_pag,")
        .select("       cxd.cxp_referencia as lin_referencia, cxd.dcp_monto as lin_monto,")
        .select("       cxd.dcp_balance_actual as lin_balance")
        .from("transacciones_cxp cxp"
              " join tipos_documentos tdo"
              "   on tdo.cia_codigo = cxp.cia_codigo and tdo.tdo_codigo = cxp.tdo_codigo"
              " left join suplidores sup"
              "   on sup.cia_codigo = cxp.cia_codigo and sup.sup_codigo = cxp.sup_codigo"
              " left join transacciones_cxp_detalle cxd"
              "   on cxd.cia_codigo = cxp.cia_codigo and cxd.loc_codigo = cxp.loc_codigo"
              "  and cxd.tdo_codigo = cxp.tdo_codigo and cxd.cxp_codigo = cxp.cxp_codigo")
        // One row per document: its first instalment speaks for it.
        .where("cxp.cxp_item = (select min(x.cxp_item) from transacciones_cxp x where " +
               kMismoDocumento + ")")
        .where("cxp.cxp_estado = :estado")
        .bind("estado", k.estado);
    // These filters meet only the first instalment's row, as the condition on cxp_item has already
    // discarded the others.
    filtros(q, k);
    q.orden("cxp.tdo_codigo, cxp.cxp_codigo, cxd.dcp_item");
    return q.abrir().rows();
}

QString TipoComprasCxp(db::Connection& c)
{
    db::Query q(c);
    q.sql("select tdo_compras from parametros_cxp where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
    // A missing parameter row and a blank value both come back as an empty string, which is what
    // the two reclassification routines test for.
    return q.isEmpty() ? QString() : q.str("tdo_compras").trimmed();
}

PosteoCxp ActualizarDocumentoCxp(db::Connection& c, const QString& tdo_codigo, qint64 cxp_codigo)
{
    db::Transaction t(c);
    // The routine moves the document only from "P", so a second workstation finds it posted.
    if (ActualizarTransaccionCxp(c, tdo_codigo, cxp_codigo) == PosteoCxp::Omitido)
        return PosteoCxp::Omitido;
    // Follows the posting so that it runs only for the caller that moved the document; a second
    // one has already returned Omitido and creates no second purchases document.
    if (esReclasificacion(c, tdo_codigo)) reclasificar(c, tdo_codigo, cxp_codigo);
    t.commit();
    return PosteoCxp::Actualizado;
}

PosteoCxp DesactualizarDocumentoCxp(db::Connection& c, const QString& tdo_codigo,
                                    qint64 cxp_codigo)
{
    db::Transaction t(c);
    // The commit follows whichever result comes back; only an exception skips it, which is how
    // kCxpConAplicaciones keeps the unposting from being saved.
    const PosteoCxp r = desactualizar(c, tdo_codigo, cxp_codigo);
    t.commit();
    return r;
}

void RechazarTransaccionesCxp(db::Connection& c, const QList<QPair<QString, qint64>>& documentos,
                              const QString& estadoListado)
{
    // One transaction for the whole list: a refusal on the third document also drops the
    // rejections of the first two.
    db::Transaction t(c);
    for (const auto& [tdo, cxp] : documentos) {
        // The expected state is set per document. Unposting moves it to pending, so
        // marcarRechazado must then look for "P"; still looking for "A" it would match nothing. If
        // the unposting was skipped, the listed state stays as the test.
        QString desde = estadoListado;
        // Rejecting a posted document must not leave the balances it lowered or raised.
        if (estadoListado == kCxpActualizado &&
            desactualizar(c, tdo, cxp) == PosteoCxp::Actualizado)
            desde = kCxpPendiente;
        // The result is not used: a document that changed state since it was listed is passed over
        // and the rest continue.
        marcarRechazado(c, tdo, cxp, desde);
    }
    t.commit();
}

report::Data LeerRevisionTransaccionesCxp(db::Connection& c, const RevisionTransaccionesCxp& r)
{
    CriteriosReporte q(c, "cxp.cia_codigo", gs_cia_codigo);
    // There is no condition on cxp_item here, so each instalment is a row with its own amount. The
    // supplier is an inner join, so unlike in BuscarTransaccionesCxp a document whose supplier has
    // no record does not appear.
    q.select("select cxp.tdo_codigo, tdo.tdo_descripcion, cxp.cxp_codigo, cxp.sup_codigo,")
        .select("       sup.sup_nombre, cxp.cxp_fecha, cxp.cxp_referencia, cxp.cxp_ncf,")
        .select("       cxp.cxp_monto_original")
        .from("transacciones_cxp cxp"
              " join companias cia on cia.cia_codigo = cxp.cia_codigo"
              " join localidades loc"
              "   on loc.cia_codigo = cxp.cia_codigo and loc.loc_codigo = cxp.loc_codigo"
              " join tipos_documentos tdo"
              "   on tdo.cia_codigo = cxp.cia_codigo and tdo.tdo_codigo = cxp.tdo_codigo"
              " join suplidores sup"
              "   on sup.cia_codigo = cxp.cia_codigo and sup.sup_codigo = cxp.sup_codigo");
    // The application lines are joined only when a reference is given, since they multiply the
    // rows: two instalments with three matching lines give six. Without a reference each
    // instalment appears once.
    if (!r.referencia.trimmed().isEmpty())
        q.from("transacciones_cxp_detalle cxd")
            .where("cxd.cia_codigo = cxp.cia_codigo and cxd.loc_codigo = cxp.loc_codigo"
                   " and cxd.tdo_codigo = cxp.tdo_codigo and cxd.cxp_codigo = cxp.cxp_codigo")
            .igual("cxd.cxp_referencia", r.referencia);
    filtros(q, r.k);
    q.igual("sup.tsu_codigo", r.tsu_codigo);
    // The state comes from r.estado; the estado inside r.k is not read. In the default case
    // coalesce keeps rows with a null state, which a plain comparison with 'R' would drop.
    switch (r.estado) {
    case 0: q.where("cxp.cxp_estado = 'P'"); break;
    case 1: q.where("cxp.cxp_estado = 'A'"); break;
    case 2: q.where("cxp.cxp_estado = 'R'"); break;
    default: q.where("coalesce(cxp.cxp_estado, '') <> 'R'"); break;
    }
    q.orden("cxp.tdo_codigo, cxp.cxp_codigo, cxp.cxp_item");
    return report::Data::fromSelect(q.consulta());
}
