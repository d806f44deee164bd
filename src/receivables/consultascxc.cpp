/*
 * Read-only queries on a customer's receivables: last payment date, open invoice balance,
 * documents and collector receipts still pending, and the net amount of applications not yet
 * posted against an invoice. Each function builds its own SQL on the connection it is given and
 * keeps nothing between calls, so they can be called in any order. The last payment lookup takes
 * its company from the session globals; the other queries get company and location from the
 * caller. Customer codes are trimmed before they are bound.
 */
#include "receivables/consultascxc.h"

#include "core/context/globals.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

// With numero above 0 the search narrows to one document; otherwise tdo and loc are ignored and
// the latest payment in any location of the working company counts.
QDate ObtenerFechaUltimoPago(db::Connection& c, const QString& clt, const QString& tdo,
                             const QString& loc, qint64 numero)
{
    db::Query q(c);
    q.sql("select max(cxc_fecha_ultimo_pago) as fecha_ultimo_pago from transacciones_cxc")
        .sql(" where cia_codigo = :cia and clt_codigo = :clt")
        .bind("cia", gs_cia_codigo)
        .bind("clt", clt.trimmed());
    // A blank location falls back to the working one, because document numbers are looked up
    // together with their location and type.
    if (numero > 0)
        q.sql("   and loc_codigo = :loc and tdo_codigo = :tdo and cxc_codigo = :cxc")
            .bind("loc", loc.trimmed().isEmpty() ? gs_loc_codigo : loc.trimmed())
            .bind("tdo", tdo.trimmed())
            .bind("cxc", numero);
    q.open();
    // An aggregate without group by yields one row even when nothing matches, so a customer
    // without payments shows up as a null maximum rather than as an empty result.
    return q.isEmpty() ? QDate() : q.date("fecha_ultimo_pago");
}

// An invalid date gives an empty text, so a customer who has never paid shows blank.
QString TextoFechaUltimoPago(const QDate& fecha, bool corto)
{
    if (!fecha.isValid()) return {};
    return fecha.toString(corto ? "dd/MM/yy" : "dd/MM/yyyy");
}

// Sums only debit documents of type FT, whatever their cxc_estado; coalesce turns the null sum of
// a customer without invoices into 0.
double ObtenerBalanceFacturasCliente(db::Connection& c, const QString& cia, const QString& loc,
                                     const QString& clt)
{
    db::Query q(c);
    q.sql("select coalesce(sum(cxc.cxc_balance), 0) as cxc_balance")
        .sql("  from transacciones_cxc cxc")
        .sql("  join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.clt_codigo = :clt")
        .sql("   and tdo.tdo_tipo = 'FT' and tdo.tdo_debito_credito = 'D'")
        .bind("cia", cia)
        .bind("loc", loc)
        .bind("clt", clt.trimmed())
        .open();
    return q.dbl("cxc_balance");
}

// A document can have several rows in transacciones_cxc, so distinct returns it once however many
// of them are pending.
QList<DocumentoPendienteCxc> DocumentosPendientesCliente(db::Connection& c, const QString& cia,
                                                         const QString& loc, const QString& clt)
{
    db::Query q(c);
    q.sql("select distinct tdo_codigo, cxc_codigo from transacciones_cxc")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and clt_codigo = :clt")
        .sql("   and cxc_estado = 'P'")
        .sql(" order by tdo_codigo, cxc_codigo")
        .bind("cia", cia)
        .bind("loc", loc)
        .bind("clt", clt.trimmed())
        .open();
    QList<DocumentoPendienteCxc> r;
    for (const db::Row& f : q.rows())
        r.append({f.str("tdo_codigo").trimmed(), f.integer("cxc_codigo")});
    return r;
}

// The customer is matched on the receipt's lines but the pending state on its header; distinct
// keeps a receipt with several lines for the customer from repeating.
QList<DocumentoPendienteCxc> RecibosCobradorPendientes(db::Connection& c, const QString& cia,
                                                       const QString& loc, const QString& clt)
{
    db::Query q(c);
    q.sql("select distinct h.tdo_codigo, h.cre_codigo")
        .sql("  from cobrador_recibo h")
        .sql("  join cobrador_recibo_detalle d")
        .sql("    on d.cia_codigo = h.cia_codigo and d.loc_codigo = h.loc_codigo")
        .sql("   and d.tdo_codigo = h.tdo_codigo and d.cre_codigo = h.cre_codigo")
        .sql(" where h.cia_codigo = :cia and h.loc_codigo = :loc and d.clt_codigo = :clt")
        .sql("   and h.cre_estado = 'P'")
        .sql(" order by h.tdo_codigo, h.cre_codigo")
        .bind("cia", cia)
        .bind("loc", loc)
        .bind("clt", clt.trimmed())
        .open();
    QList<DocumentoPendienteCxc> r;
    for (const db::Row& f : q.rows())
        r.append({f.str("tdo_codigo").trimmed(), f.integer("cre_codigo")});
    return r;
}

// Returns a signed net: credits subtract and debits add. Pending credit lines of 100 plus a 5
// discount and a pending debit of 30 give -105 + 30 = -75.
double AplicacionesPendientesCuota(db::Connection& c, const QString& cia, const QString& loc,
                                   const QString& tdo, qint64 cxc, const QString& pag,
                                   const QString& tdoEnCurso, qint64 numeroEnCurso)
{
    // Leaves out the document being edited, whose own lines would otherwise count as pending. Both
    // its type and number are needed; with either missing nothing is excluded.
    const bool excluir = !tdoEnCurso.trimmed().isEmpty() && numeroEnCurso != 0;
    // Shared by both queries, which must therefore alias their detail table as dcc and use the
    // :cia and :loc placeholders bound here.
    auto referencia = [&](db::Query& q) {
        q.sql("   and dcc.tdo_codigo_referencia = :tdo and dcc.cxc_codigo_referencia = :cxc")
            .bind("cia", cia)
            .bind("loc", loc)
            .bind("tdo", tdo.trimmed())
            .bind("cxc", cxc);
        // A blank instalment widens the total to the whole invoice.
        if (!pag.trimmed().isEmpty())
            q.sql("   and dcc.pag_codigo_referencia = :pag").bind("pag", pag.trimmed());
        // Bound only when the exclusion clause is appended below, under the same condition, so
        // names and placeholders stay matched.
        if (excluir)
            q.bind("tdoEnCurso", tdoEnCurso.trimmed()).bind("numEnCurso", numeroEnCurso);
    };

    db::Query d(c);
    d.sql("select max(tdo.tdo_debito_credito) as tdo_debito_credito,")
        .sql("       sum(coalesce(dcc.dcc_monto, 0) + coalesce(dcc.dcc_descuento, 0))")
        .sql("       as pendiente_aplicar")
        .sql("  from transacciones_cxc_detalle dcc")
        .sql("  join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = dcc.cia_codigo and tdo.tdo_codigo = dcc.tdo_codigo")
        .sql(" where dcc.cia_codigo = :cia and dcc.loc_codigo = :loc")
        // A document is pending by its header; one with several rows counts its lines once.
        .sql("   and exists (select 1 from transacciones_cxc tcc")
        .sql("                where tcc.cia_codigo = dcc.cia_codigo")
        .sql("                  and tcc.loc_codigo = dcc.loc_codigo")
        .sql("                  and tcc.tdo_codigo = dcc.tdo_codigo")
        .sql("                  and tcc.cxc_codigo = dcc.cxc_codigo and tcc.cxc_estado = 'P')");
    referencia(d);
    if (excluir)
        d.sql("   and not (dcc.tdo_codigo = :tdoEnCurso and dcc.cxc_codigo = :numEnCurso)");
    d.sql(" group by dcc.tdo_codigo").open();

    // Collector receipts are filtered by the state of each line, not by their header as in the
    // query above.
    db::Query b(c);
    b.sql("select max(tdo.tdo_debito_credito) as tdo_debito_credito,")
        .sql("       sum(coalesce(dcc.crd_monto, 0) + coalesce(dcc.crd_descuento, 0))")
        .sql("       as pendiente_aplicar")
        .sql("  from cobrador_recibo_detalle dcc")
        .sql("  join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = dcc.cia_codigo and tdo.tdo_codigo = dcc.tdo_codigo")
        .sql(" where dcc.cia_codigo = :cia and dcc.loc_codigo = :loc and dcc.crd_estado = 'P'");
    referencia(b);
    if (excluir)
        b.sql("   and not (dcc.tdo_codigo = :tdoEnCurso and dcc.cre_codigo = :numEnCurso)");
    b.sql(" group by dcc.tdo_codigo").open();

    double total = 0;
    for (const db::Query* q : {&d, &b})
        for (const db::Row& r : q->rows()) {
            const double monto = r.dbl("pendiente_aplicar");
            // Grouping by document type gives each row a single sign, so the amounts can be netted
            // here.
            total += r.str("tdo_debito_credito").trimmed() == "C" ? -monto : monto;
        }
    return num::redondearMonto(total);
}
