/*
 * Rebuilds the stored balances of purchase debts from the documents applied to them.
 * RecalcularBalancesCxp has filasARecalcular list the chosen rows, then walks them in batches:
 * aplicadoPorFila nets a batch's posted applications into a map, and each row is updated with its
 * original amount plus what the map holds for it. claveFila builds the map's key for both the
 * writing and the reading side. The queries take the working company from the global
 * gs_cia_codigo. Two smaller functions parse a typed number and find a document's supplier.
 */
#include "payables/balances_cxp.h"

#include <QHash>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "platform/db/query.h"

namespace {

// Rows per transaction of the recalculation: short transactions on a busy database.
constexpr int kFilasPorLote = 100;

// One row to recalculate: its key within the working company and the amount its new balance starts
// from. The old balance is not carried, as it plays no part in the result.
struct FilaDeuda {
    QString loc;
    QString tdo;
    qint64 cxp = 0;
    qint64 item = 0;
    double original = 0;
};

// The separators keep neighbouring parts apart: document 1 item 12 and document 11 item 2 would
// otherwise both end in "112". Codes are trimmed so that padding in one table does not prevent a
// match with the other.
QString claveFila(const QString& loc, const QString& tdo, qint64 cxp, qint64 item)
{
    return loc.trimmed() + '\x01' + tdo.trimmed() + '\x01' + QString::number(cxp) + '\x01' +
           QString::number(item);
}

QList<FilaDeuda> filasARecalcular(db::Connection& c, const FiltroRecalculoCxp& f)
{
    // Checked before anything is read.
    const bool conNumero = !f.numero.trimmed().isEmpty();
    const qint64 numero = conNumero ? NumeroDocumentoCxp(f.numero) : 0;
    db::Query q(c);
    q.sql("select cxp.loc_codigo, cxp.tdo_codigo, cxp.cxp_codigo, cxp.cxp_item,")
        .sql("       coalesce(cxp.cxp_monto_original, 0) as original")
        .sql("  from transacciones_cxp cxp")
        .sql(" where cxp.cia_codigo = :cia")
        .sql("   and coalesce(cxp.cxp_estado, '') <> 'R'")
        .sql("   and cxp.tdo_codigo in (select tdo.tdo_codigo from tipos_documentos tdo")
        .sql("        where tdo.cia_codigo = :cia and tdo.tdo_tipo = 'CO'")
        .sql("          and tdo.tdo_debito_credito = 'D')")
        .bind("cia", gs_cia_codigo);
    if (!f.sup_codigo.trimmed().isEmpty())
        q.sql("   and cxp.sup_codigo = :sup").bind("sup", f.sup_codigo.trimmed());
    if (!f.tdo_codigo.trimmed().isEmpty())
        q.sql("   and cxp.tdo_codigo = :tdo").bind("tdo", f.tdo_codigo.trimmed());
    if (conNumero) q.sql("   and cxp.cxp_codigo = :num").bind("num", numero);
    // aplicadoPorFila depends on this order: it finds its ranges by comparing neighbours and takes
    // the first and last number of a run as the lowest and highest.
    q.sql(" order by cxp.loc_codigo, cxp.tdo_codigo, cxp.cxp_codigo, cxp.cxp_item").open();
    QList<FilaDeuda> filas;
    filas.reserve(q.recordCount());
    for (const db::Row& r : q.rows())
        filas.append({r.str("loc_codigo"), r.str("tdo_codigo"), r.integer("cxp_codigo"),
                      r.integer("cxp_item"), r.dbl("original")});
    return filas;
}

// What the posted documents applied to the rows of the batch's documents add to each row:
// one grouped query for the whole batch.
QHash<QString, double> aplicadoPorFila(db::Connection& c, const QList<FilaDeuda>& lote)
{
    // The inner query works out which row each line moved and by how much, so the outer one can
    // group by that computed item. The posted state is tested with exists because the applying
    // document may have several rows, and a join would count its lines once for each. The batch
    // must hold at least one row, or the parenthesis opened for the ranges stays empty and the SQL
    // is invalid.
    db::Query q(c);
    q.sql("select t.loc_codigo, t.tdo_codigo, t.cxp_codigo, t.cxp_item, sum(t.neto) as neto")
        .sql("  from (select cxd.loc_codigo, cxd.tdo_codigo_referencia as tdo_codigo,")
        .sql("               cxd.cxp_codigo_referencia as cxp_codigo,")
        // The row the posting moved: the instalment named, or the document's lowest item.
        .sql("               (select min(x.cxp_item) from transacciones_cxp x")
        .sql("                 where x.cia_codigo = cxd.cia_codigo and x.loc_codigo = cxd.loc_codigo")
        .sql("                   and x.tdo_codigo = cxd.tdo_codigo_referencia")
        .sql("                   and x.cxp_codigo = cxd.cxp_codigo_referencia")
        .sql("                   and (coalesce(trim(cxd.pag_codigo_referencia), '') = ''")
        .sql("                        or x.pag_codigo = trim(cxd.pag_codigo_referencia))")
        .sql("               ) as cxp_item,")
        .sql("               case tdo.tdo_debito_credito")
        .sql("                    when 'C' then -(coalesce(cxd.dcp_monto, 0)")
        .sql("                                    + coalesce(cxd.dcp_monto_descuento, 0))")
        .sql("                    when 'D' then coalesce(cxd.dcp_monto, 0)")
        .sql("                    else 0 end as neto")
        .sql("          from transacciones_cxp_detalle cxd")
        .sql("          join tipos_documentos tdo")
        .sql("            on tdo.cia_codigo = cxd.cia_codigo and tdo.tdo_codigo = cxd.tdo_codigo")
        .sql("         where cxd.cia_codigo = :cia")
        .sql("           and exists (select 1 from transacciones_cxp a")
        .sql("                where a.cia_codigo = cxd.cia_codigo and a.loc_codigo = cxd.loc_codigo")
        .sql("                  and a.tdo_codigo = cxd.tdo_codigo and a.cxp_codigo = cxd.cxp_codigo")
        .sql("                  and a.cxp_estado = 'A')")
        .sql("           and (")
        .bind("cia", gs_cia_codigo);
    // The batch's rows come in document order: each run of one location and type is one range
    // of numbers, which the index of the references reads directly.
    int n = 0;
    // Numbers 5, 5 and 9 of one location and type, then number 3 of another location, give the
    // ranges 5 to 9 and 3 to 3. A range may also take in a document outside the batch, such as 7
    // here; its sum lands in the map but no row asks for it.
    for (qsizetype i = 0; i < lote.size();) {
        qsizetype j = i;
        while (j + 1 < lote.size() && lote[j + 1].loc == lote[i].loc && lote[j + 1].tdo == lote[i].tdo)
            ++j;
        const QString k = QString::number(n++);
        q.sql(QString(k == "0" ? "                " : "             or ") + "(cxd.loc_codigo = :l" +
              k + " and cxd.tdo_codigo_referencia = :t" + k +
              " and cxd.cxp_codigo_referencia between :d" + k + " and :h" + k + ")")
            .bind("l" + k, lote[i].loc)
            .bind("t" + k, lote[i].tdo)
            .bind("d" + k, lote[i].cxp)
            .bind("h" + k, lote[j].cxp);
        i = j + 1;
    }
    q.sql("           )) t")
        .sql(" group by t.loc_codigo, t.tdo_codigo, t.cxp_codigo, t.cxp_item")
        .open();
    QHash<QString, double> aplicado;
    for (const db::Row& r : q.rows())
        aplicado.insert(claveFila(r.str("loc_codigo"), r.str("tdo_codigo"), r.integer("cxp_codigo"),
                                  r.integer("cxp_item")),
                        r.dbl("neto"));
    return aplicado;
}

}  // namespace

// A blank text fails like any other non-number, so a caller for whom the number is optional must
// test for blank first, as filasARecalcular does.
qint64 NumeroDocumentoCxp(const QString& texto)
{
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    if (!ok) throw Rechazo("'" + texto.trimmed() + "' no es un número válido.");
    return n;
}

// Rows are read by item, so a document with several instalments answers with the supplier of its
// lowest item.
std::optional<QString> SuplidorDocumentoCxp(db::Connection& c, const QString& tdo_codigo,
                                            qint64 cxp_codigo)
{
    db::Query q(c);
    q.sql("select sup_codigo from transacciones_cxp")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxp_codigo = :cxp")
        .sql(" order by cxp_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .bind("cxp", cxp_codigo)
        .open();
    if (q.isEmpty()) return std::nullopt;
    return q.str("sup_codigo").trimmed();
}

int RecalcularBalancesCxp(db::Connection& c, const FiltroRecalculoCxp& filtro,
                          const std::function<void(int, int)>& avance)
{
    const QList<FilaDeuda> filas = filasARecalcular(c, filtro);
    if (filas.isEmpty()) throw Rechazo(kCxpNoHayRegistros);
    const int total = static_cast<int>(filas.size());
    int hechas = 0;
    for (int desde = 0; desde < total; desde += kFilasPorLote) {
        const QList<FilaDeuda> lote = filas.mid(desde, kFilasPorLote);
        // One transaction per batch: 250 rows make batches of 100, 100 and 50, and a failure in
        // the third leaves the first 200 rows committed.
        db::Transaction t(c);
        const QHash<QString, double> aplicado = aplicadoPorFila(c, lote);
        for (const FilaDeuda& f : lote) {
            // An original of 1000, a credit of 300 with a discount of 20 and a debit of 50 put
            // -270 in the map and leave 730. A row with no applications is absent from the map and
            // gets its original amount back.
            const double balance = num::redondearMonto(
                f.original + aplicado.value(claveFila(f.loc, f.tdo, f.cxp, f.item), 0));
            db::Query u(c);
            u.sql("update transacciones_cxp set cxp_balance = :balance")
                .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
                .sql("   and cxp_codigo = :cxp and cxp_item = :item")
                .bind("balance", balance)
                .bind("cia", gs_cia_codigo)
                .bind("loc", f.loc)
                .bind("tdo", f.tdo)
                .bind("cxp", f.cxp)
                .bind("item", f.item)
                .exec();
            ++hechas;
            // The callback runs before the batch commits, so a slow one keeps the transaction open
            // and an exception from it abandons the batch.
            if (avance) avance(hechas, total);
        }
        t.commit();
    }
    return hechas;
}
