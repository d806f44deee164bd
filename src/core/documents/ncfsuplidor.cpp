/*
 * Looks for a document of the company that already carries a supplier's NCF, so that the same
 * receipt is not registered twice. The NCF and identification are normalised first, then the
 * supplier is widened to the codes that share its identification. Those codes drive the searches
 * of stock, payables and bank documents, in that order, and the identification alone drives the
 * one of cash disbursements. The first match ends the search and comes back as a short phrase
 * naming the document, which the refusal text then embeds; no match gives nullopt.
 */
#include "core/documents/ncfsuplidor.h"

#include <QStringList>

#include "core/context/globals.h"
#include "core/identificacion.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace {

// A column holding an identification without its dashes and blanks.
QString limpio(const QString& columna)
{
    // The coalesce turns a null into '', so the comparison yields false rather than null. A stored
    // 1-01-12345-6 compares as 101123456.
    return "replace(replace(trim(coalesce(" + columna + ", '')), '-', ''), ' ', '')";
}

// The supplier codes the document's supplier goes by: its own and every supplier of the company
// with the same RNC or cédula.
QStringList codigosSuplidor(db::Connection& c, const QString& sup_codigo, QString& identificacion)
{
    QStringList codigos;
    if (!sup_codigo.trimmed().isEmpty()) {
        codigos << sup_codigo.trimmed();
        // An identification the caller passed wins over the one in the supplier's record. The one
        // read here goes back through the reference, and the cash search depends on it.
        if (identificacion.isEmpty()) {
            db::Query q(c);
            q.sql("select sup_rnc, sup_cedula from suplidores")
                .sql(" where cia_codigo = :cia and sup_codigo = :sup")
                .bind("cia", gs_cia_codigo)
                .bind("sup", sup_codigo.trimmed())
                .open();
            // The RNC is preferred; the cédula counts only when the RNC is blank.
            if (!q.isEmpty())
                identificacion = SinGuiones(q.str("sup_rnc").trimmed().isEmpty() ? q.str("sup_cedula")
                                                                                  : q.str("sup_rnc"));
        }
    }
    // Runs without a supplier code too, so an identification alone can still yield codes.
    if (!identificacion.isEmpty()) {
        db::Query q(c);
        q.sql("select sup_codigo from suplidores where cia_codigo = :cia")
            .sql("   and (" + limpio("sup_rnc") + " = :id or " + limpio("sup_cedula") + " = :id)")
            .bind("cia", gs_cia_codigo)
            .bind("id", identificacion)
            .open();
        // The supplier's own code usually comes back here as well, hence the test. If codes 12 and
        // 40 share an RNC, starting from 12 gives 12, 40.
        for (const db::Row& r : q.rows())
            if (!codigos.contains(r.str("sup_codigo").trimmed())) codigos << r.str("sup_codigo").trimmed();
    }
    return codigos;
}

// " in (:s0, :s1, ...)" with the codes bound.
QString enLista(db::Query& q, const QStringList& codigos)
{
    // The list must not be empty, since " in ()" is not valid SQL; the caller tests that before
    // calling. The names s0, s1... stay clear of the other parameters these queries bind.
    QStringList marcas;
    for (qsizetype i = 0; i < codigos.size(); ++i) {
        const QString m = "s" + QString::number(i);
        marcas << ":" + m;
        q.bind(m, codigos[i]);
    }
    return " in (" + marcas.join(", ") + ")";
}

}  // namespace

QString RechazoNcfSuplidor(const QString& ncf, const QString& documento)
{
    return "STOP!!! El NCF " + ncf.trimmed().toUpper() + " de este suplidor ya está registrado en " +
           documento + ". Por favor verifique.";
}

std::optional<QString> DocumentoConNcfSuplidor(db::Connection& c, const NcfSuplidor& d)
{
    // Same form as the upper(trim(...)) applied to the stored column in each query, so case and
    // outer blanks do not hide a duplicate.
    const QString ncf = d.ncf.trimmed().toUpper();
    if (ncf.isEmpty()) return std::nullopt;
    QString id = SinGuiones(d.identificacion);
    // Must run before the cash search below, because it may fill id from the supplier's record.
    const QStringList codigos = codigosSuplidor(c, d.sup_codigo, id);
    // Each query aliases its columns to tipo and numero for this: FC, 15 and "Compras" give "FC
    // No. 15 de Compras".
    const auto nombrar = [](const db::Row& r, const char* donde) -> QString {
        return r.str("tipo").trimmed() + " No. " + QString::number(r.integer("numero")) + " de " +
               QString::fromUtf8(donde);
    };
    // True when the document being checked lives in that table and already has a number, so it
    // must not be taken for its own duplicate. With numero 0 nothing is excluded.
    const auto propio = [&d](OrigenNcfSuplidor o) {
        return d.origen == o && d.numero > 0;
    };
    using O = OrigenNcfSuplidor;

    if (!codigos.isEmpty()) {
        {
            db::Query q(c);
            // The coalesce keeps rows whose state is null, which a bare <> 'R' would drop.
            q.sql("select tdo_codigo as tipo, tri_codigo as numero from transacciones_inv")
                .sql(" where cia_codigo = :cia and upper(trim(tri_ncf)) = :ncf")
                .sql("   and coalesce(tri_estado, '') <> 'R' and sup_codigo" + enLista(q, codigos));
            if (propio(O::Inventario))
                q.sql("   and not (loc_codigo = :loc and tdo_codigo = :tdo and tri_codigo = :num)");
            // Only the first row is reported, so the order makes the lowest type and number the
            // one named.
            q.sql(" order by tdo_codigo, tri_codigo");
            q.bind("cia", gs_cia_codigo).bind("ncf", ncf);
            // Same condition as the clause above: these parameters are bound only when the text
            // names them.
            if (propio(O::Inventario))
                q.bind("loc", d.loc_codigo).bind("tdo", d.tdo_codigo).bind("num", d.numero);
            q.open();
            if (!q.isEmpty()) return nombrar(q.row(), "Compras");
        }
        {
            db::Query q(c);
            q.sql("select tdo_codigo as tipo, fcp_codigo as numero from facturas_cxp")
                .sql(" where cia_codigo = :cia and upper(trim(fcp_ncf)) = :ncf")
                .sql("   and coalesce(fcp_estado, '') <> 'R' and sup_codigo" + enLista(q, codigos));
            if (propio(O::FacturaCxp))
                q.sql("   and not (loc_codigo = :loc and tdo_codigo = :tdo and fcp_codigo = :num)");
            q.sql(" order by tdo_codigo, fcp_codigo");
            q.bind("cia", gs_cia_codigo).bind("ncf", ncf);
            if (propio(O::FacturaCxp))
                q.bind("loc", d.loc_codigo).bind("tdo", d.tdo_codigo).bind("num", d.numero);
            q.open();
            if (!q.isEmpty()) return nombrar(q.row(), "Facturas/Gastos");
        }
        {
            // Instalments a stock document's or a supplier invoice's posting wrote are that
            // document's: found above when it is another one, never when it is this one.
            db::Query q(c);
            // The two subqueries match on the document's key alone, not on its NCF or state.
            q.sql("select x.tdo_codigo as tipo, x.cxp_codigo as numero from transacciones_cxp x")
                .sql(" where x.cia_codigo = :cia and upper(trim(x.cxp_ncf)) = :ncf")
                .sql("   and coalesce(x.cxp_estado, '') <> 'R' and x.sup_codigo" +
                     enLista(q, codigos))
                .sql("   and not exists (select 1 from transacciones_inv o")
                .sql("        where o.cia_codigo = x.cia_codigo and o.loc_codigo = x.loc_codigo")
                .sql("          and o.tdo_codigo = x.tdo_codigo and o.tri_codigo = x.cxp_codigo)")
                .sql("   and not exists (select 1 from facturas_cxp f")
                .sql("        where f.cia_codigo = x.cia_codigo and f.tdo_codigo = x.tdo_codigo")
                .sql("          and f.fcp_codigo = x.cxp_codigo)");
            if (propio(O::TransaccionCxp))
                q.sql("   and not (x.loc_codigo = :loc and x.tdo_codigo = :tdo"
                      " and x.cxp_codigo = :num)");
            q.sql(" order by x.tdo_codigo, x.cxp_codigo");
            q.bind("cia", gs_cia_codigo).bind("ncf", ncf);
            if (propio(O::TransaccionCxp))
                q.bind("loc", d.loc_codigo).bind("tdo", d.tdo_codigo).bind("num", d.numero);
            q.open();
            if (!q.isEmpty()) return nombrar(q.row(), "Cuentas por Pagar");
        }
        {
            db::Query q(c);
            q.sql("select bat_tipo as tipo, bat_numero as numero, ban_codigo, cta_numero")
                .sql("  from bancos_transacciones")
                .sql(" where cia_codigo = :cia and upper(trim(bat_ncf)) = :ncf")
                .sql("   and coalesce(bat_estado, '') <> 'R' and sup_codigo" + enLista(q, codigos));
            q.sql(" order by bat_tipo, bat_numero");
            q.bind("cia", gs_cia_codigo).bind("ncf", ncf).open();
            // This document is left out here rather than in the SQL, so the rows are walked: the
            // first may be this document and a later one a real duplicate.
            for (const db::Row& r : q.rows()) {
                // For a bank document clave holds bank and account joined by a slash: bank 01 and
                // account 778 must match "01/778".
                const bool mismo = propio(O::TransaccionBanco) &&
                                   r.str("tipo").trimmed() == d.tdo_codigo.trimmed() &&
                                   r.integer("numero") == d.numero &&
                                   r.str("ban_codigo").trimmed() + "/" +
                                           r.str("cta_numero").trimmed() ==
                                       d.clave.trimmed();
                if (!mismo) return nombrar(r, "Bancos");
            }
        }
    }
    // Disbursements are matched by the RNC written on them, not by supplier code, so this runs
    // even when no code was found.
    if (!id.isEmpty()) {
        db::Query q(c);
        q.sql("select tdo_codigo as tipo, dec_codigo as numero from desembolsos_caja")
            .sql(" where cia_codigo = :cia and upper(trim(dec_ncf)) = :ncf")
            .sql("   and coalesce(dec_estado, '') <> 'R' and " + limpio("dec_rnc") + " = :id");
        if (propio(O::Desembolso))
            q.sql("   and not (loc_codigo = :loc and caj_codigo = :caj and tdo_codigo = :tdo"
                  " and dec_codigo = :num)");
        q.sql(" order by tdo_codigo, dec_codigo");
        q.bind("cia", gs_cia_codigo).bind("ncf", ncf).bind("id", id);
        // Here clave is the cash box code, part of the disbursement's key.
        if (propio(O::Desembolso))
            q.bind("loc", d.loc_codigo)
                .bind("caj", d.clave)
                .bind("tdo", d.tdo_codigo)
                .bind("num", d.numero);
        q.open();
        if (!q.isEmpty()) return nombrar(q.row(), "Caja");
    }
    // Also reached when there is neither a supplier code nor an identification, as both blocks are
    // then skipped.
    return std::nullopt;
}
