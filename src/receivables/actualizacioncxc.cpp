/*
 * Lists pending receivable documents, posts one of them, or rejects a batch. Everything works on
 * the company and location held in the globals, so those must be set before any call. Posting and
 * rejecting each open a transaction on the caller's connection, and the steps they hand to other
 * modules use that same connection. Both write the process log before committing, with a text
 * built from the document's stored row.
 */
#include "receivables/actualizacioncxc.h"

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/simbolomoneda.h"
#include "core/movimientoscaja.h"
#include "core/documents/procesos.h"
#include "platform/db/query.h"
#include "platform/db/connection.h"
#include "platform/ui/numeros.h"
#include "receivables/descuentos_reglas.h"
#include "receivables/posteocxc.h"

namespace {

// Appends the where clause that picks one document, so call it after the "update ... set" text. It
// returns the same query, which lets a caller chain a further "and" condition. It suits only
// tables whose number column is cxc_codigo.
db::Query& documento(db::Query& q, const QString& tdo, qint64 cxc)
{
    return q.sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxc_codigo = :cxc")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo.trimmed())
        .bind("cxc", cxc);
}

}  // namespace

// Header fields repeat on each line's row, and a document without lines comes back with null line
// fields. The joins to type and customer are inner: a document lacking either is not listed.
QList<db::Row> DocumentosPendientesCxc(db::Connection& c, const CriterioPendientesCxc& k)
{
    db::Query q(c);
    q.sql("select cxc.tdo_codigo, cxc.cxc_codigo, cxc.pag_codigo, cxc.cxc_fecha, cxc.clt_codigo,")
        .sql("       clt.clt_nombres as nombre_cliente, cxc.cxc_monto_original, cxc.cxc_concepto,")
        .sql("       dcc.dcc_item, dcc.tdo_codigo_referencia, dcc.cxc_codigo_referencia,")
        .sql("       dcc.pag_codigo_referencia, dcc.dcc_cargo, dcc.dcc_monto, dcc.dcc_balance_actual")
        .sql("  from transacciones_cxc cxc")
        .sql("  join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
        .sql("  join clientes clt on clt.cia_codigo = cxc.cia_codigo and clt.clt_codigo = cxc.clt_codigo")
        .sql("  left join transacciones_cxc_detalle dcc")
        .sql("    on dcc.cia_codigo = cxc.cia_codigo and dcc.loc_codigo = cxc.loc_codigo")
        .sql("   and dcc.tdo_codigo = cxc.tdo_codigo and dcc.cxc_codigo = cxc.cxc_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.cxc_estado = 'P'")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo);
    // Each filter adds its text and its bound value together, so no placeholder is left without a
    // value. With desde 10 and hasta 0, only "cxc_codigo >= 10" is added, because 0 means no
    // limit.
    if (!k.tdo.trimmed().isEmpty()) q.sql("   and cxc.tdo_codigo = :tdo").bind("tdo", k.tdo.trimmed());
    if (k.desde > 0) q.sql("   and cxc.cxc_codigo >= :desde").bind("desde", k.desde);
    if (k.hasta > 0) q.sql("   and cxc.cxc_codigo <= :hasta").bind("hasta", k.hasta);
    if (k.fechaDesde.isValid()) q.sql("   and cxc.cxc_fecha >= :fd").bind("fd", k.fechaDesde);
    if (k.fechaHasta.isValid()) q.sql("   and cxc.cxc_fecha <= :fh").bind("fh", k.fechaHasta);
    if (!k.clt.trimmed().isEmpty()) q.sql("   and cxc.clt_codigo = :clt").bind("clt", k.clt.trimmed());
    // The order clause has to come after the last optional condition.
    q.sql(" order by cxc.tdo_codigo, cxc.cxc_codigo, cxc.cxc_item, dcc.dcc_item").open();
    return q.rows();
}

// Reads the amount as stored at the time of the call, so a caller about to zero it must call this
// first. The customer is a left join: a missing one leaves the name blank but keeps date and
// amount. If several rows match, the values come from the one with the lowest cxc_item.
QString ComentarioDocumentoCxc(db::Connection& c, const QString& tdo, qint64 cxc)
{
    db::Query q(c);
    q.sql("select cxc.cxc_fecha, cxc.clt_codigo, clt.clt_nombres, cxc.cxc_monto_original")
        .sql("  from transacciones_cxc cxc")
        .sql("  left join clientes clt on clt.cia_codigo = cxc.cia_codigo")
        .sql("   and clt.clt_codigo = cxc.clt_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.tdo_codigo = :tdo")
        .sql("   and cxc.cxc_codigo = :cxc")
        .sql(" order by cxc.cxc_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo.trimmed())
        .bind("cxc", cxc)
        .open();
    const QString cr = "\r";
    return "De fecha: " + q.date("cxc_fecha").toString("dd/MM/yyyy") + cr + cr + "Cliente: (" +
           q.str("clt_codigo").trimmed() + ") " + q.str("clt_nombres").trimmed() + cr + cr +
           "Monto: " + SimboloMoneda(gs_mon_codigo) +
           num::formatear(q.dbl("cxc_monto_original"), "#0.00") + cr + cr;
}

// The posting's report decides the outcome: blank text lets it go on to the log and the commit,
// while anything else throws before either, and the transaction ends uncommitted.
void ActualizarDocumentoPendienteCxc(db::Connection& c, const QString& tdo, qint64 cxc)
{
    db::Transaction t(c);
    const QString sobreaplicado = ActualizarTransaccionCxc(c, tdo, cxc).trimmed();
    if (!sobreaplicado.isEmpty()) throw RechazoProceso(sobreaplicado);  // rolled back
    RegistrarProcesoEjecutado(c, "Actualizacion", tdo.trimmed(), QString::number(cxc),
                              ComentarioDocumentoCxc(c, tdo, cxc), true);
    t.commit();
}

// One transaction covers the whole list, so an exception on the third document also undoes the
// first two. A document no longer pending is no error: it is skipped and reported while the rest
// go on. One listed twice is rejected the first time and reported the second, since its header is
// already "R".
QStringList RechazarDocumentosCxc(db::Connection& c, const QList<QPair<QString, qint64>>& documentos)
{
    QStringList noPendientes;
    db::Transaction t(c);
    for (const auto& [tdo, cxc] : documentos) {
        // Only while pending: a document posted meanwhile keeps its state and the balances it
        // moved.
        // The log carries the amount rejected: read before the header loses it.
        const QString comentario = ComentarioDocumentoCxc(c, tdo, cxc);
        db::Query h(c);
        h.sql("update transacciones_cxc set cxc_estado = 'R', cxc_monto_original = 0");
        documento(h, tdo, cxc).sql("   and cxc_estado = 'P'");
        // The update itself tests the state, leaving no gap between check and change. Zero rows
        // changed also covers a number that does not exist.
        if (h.exec() == 0) {
            noPendientes << tdo.trimmed() + "-" + QString::number(cxc);
            continue;
        }
        db::Query l(c);
        l.sql("update transacciones_cxc_detalle set dcc_estado = 'R', dcc_monto = 0, dcc_cargo = 0,")
            .sql("       dcc_descuento = 0");
        // The lines need no state test of their own, because this point is reached only after the
        // header went from "P" to "R".
        documento(l, tdo, cxc).exec();
        // The two invoice tables name their state column differently but share fcc_codigo as the
        // number, which is why documento() cannot serve here. Only the state changes, the amounts
        // stay, and a document without an invoice simply matches no row.
        for (const char* tabla : {"facturas_cxc", "facturas_cxc_detalle"}) {
            const QString estado = QString(tabla) == "facturas_cxc" ? "fcc_estado" : "fcd_estado";
            db::Query f(c);
            // Table and column names cannot be bound as parameters, so they are put into the text
            // from the fixed names above; the values are still bound.
            f.sql(QString("update %1 set %2 = 'R'").arg(tabla, estado))
                .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
                .sql("   and fcc_codigo = :cxc")
                .bind("cia", gs_cia_codigo)
                .bind("loc", gs_loc_codigo)
                .bind("tdo", tdo.trimmed())
                .bind("cxc", cxc)
                .exec();
        }
        RechazarMovimientosCaja(c, {gs_cia_codigo, gs_loc_codigo, tdo.trimmed(), cxc});
        // A receipt rejected never applied the discounts it took: they serve the next one.
        DevolverDescuentosRecibo(c, gs_cia_codigo, gs_loc_codigo, tdo, cxc);
        RegistrarProcesoEjecutado(c, "Anulacion", tdo.trimmed(), QString::number(cxc), comentario,
                                  true);
    }
    t.commit();
    return noPendientes;
}
