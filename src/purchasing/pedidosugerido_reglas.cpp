/*
 * Suggests how much of each article to buy, from its stock and its average daily sales over a
 * period. One query over the stock rows fixes the list of articles. Three more sum open orders,
 * purchases and sales per article into hashes keyed by trimmed code, each limited by a subquery to
 * the same selection. The results are merged into one row per article, and the arithmetic runs
 * last on each row. The company is read from the global context, the rest from the criteria.
 */
#include "purchasing/pedidosugerido_reglas.h"

#include <QHash>
#include <algorithm>

#include "core/context/globals.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace pedido {

// Without a valid start date the period counts back from hoy: with 30 days considered, it begins
// 30 days earlier.
QDate CriterioPedido::desde() const
{
    return inicio.isValid() ? inicio : hoy.addDays(-diasConsiderados);
}

// An end date counts only together with a start date; the invalid QDate returned otherwise means
// no upper limit.
QDate CriterioPedido::hasta() const
{
    return inicio.isValid() ? fin : QDate();
}

int CriterioPedido::diasPeriodo() const
{
    // Both ends are included, hence the + 1: from the 1st to the 31st, daysTo gives 30 and the
    // period is 31 days.
    if (inicio.isValid() && fin.isValid()) return static_cast<int>(inicio.daysTo(fin)) + 1;
    return diasConsiderados;
}

// Needs existencia and vendidas already filled in. With 60 sold in 30 days, daily sales are 2; a
// stock of 20 covers 10 days, and 15 days wanted suggest 2 × 15 − 20 = 10.
void CalcularSugerencia(FilaPedido& f, const CriterioPedido& k)
{
    const int dias = k.diasPeriodo();
    f.venta_diaria = dias > 0 ? f.vendidas / dias : 0;
    // Coverage divides by daily sales, so an article without sales takes the days considered if it
    // has stock, else 0.
    if (f.venta_diaria > 0)
        f.dias_cobertura = f.existencia / f.venta_diaria;
    else
        f.dias_cobertura = f.existencia > 0 ? k.diasConsiderados : 0;
    // Stock beyond the need gives 0, not a negative quantity; negative stock raises the
    // suggestion.
    f.cantidad_sugerida = std::max(0.0, f.venta_diaria * k.diasDeseados - f.existencia);
}

namespace {

QString t(const QString& s)
{
    return s.trimmed();
}

// The stock rows the criteria select (of viewarticulos_almacen ara, after its company).
void filtroExistencia(db::Query& q, const CriterioPedido& k)
{
    // A blank criterion adds no condition. The s_ parameters keep their own names because this
    // text is also nested in queries that bind alm and sup themselves.
    if (!t(k.alm_codigo).isEmpty()) q.sql("   and ara.alm_codigo = :s_alm").bind("s_alm", t(k.alm_codigo));
    if (!t(k.art_codigo).isEmpty()) q.sql("   and ara.art_codigo = :s_art").bind("s_art", t(k.art_codigo));
    if (!t(k.lin_codigo).isEmpty()) q.sql("   and ara.lin_codigo = :s_lin").bind("s_lin", t(k.lin_codigo));
    if (!t(k.sbl_codigo).isEmpty()) q.sql("   and ara.sbl_codigo = :s_sbl").bind("s_sbl", t(k.sbl_codigo));
    // A supplier known under two codes of its own must not count the stock twice: a test of
    // membership, not a join.
    if (!t(k.sup_codigo).isEmpty())
        q.sql("   and exists (select 1 from viewarticulo_suplidor asu")
            .sql("                where asu.cia_codigo = ara.cia_codigo")
            .sql("                  and asu.art_codigo = ara.art_codigo and asu.sup_codigo = :s_sup)")
            .bind("s_sup", t(k.sup_codigo));
}

// The articles the criteria select, as a condition on the column given.
void articulosSeleccionados(db::Query& q, const QString& columna, const CriterioPedido& k)
{
    q.sql("   and " + columna + " in (select ara.art_codigo from viewarticulos_almacen ara")
        .sql("        where ara.cia_codigo = :s_cia")
        .bind("s_cia", gs_cia_codigo);
    filtroExistencia(q, k);
    q.sql(")");
}

// The period on a date column (a date with a time falls on its day).
void periodo(db::Query& q, const QString& columna, const CriterioPedido& k)
{
    q.sql("   and " + columna + " >= :p_desde").bind("p_desde", k.desde());
    // Strictly before the following day, so that a document with a time on the last day still
    // counts.
    if (k.hasta().isValid()) q.sql("   and " + columna + " < :p_hasta").bind("p_hasta", k.hasta().addDays(1));
}

// Appends the grouping and opens the query, so every condition must already be added. The query
// must select art_codigo and a sum named cantidad.
QHash<QString, double> sumaPorArticulo(db::Query& q)
{
    q.sql(" group by art_codigo").open();
    QHash<QString, double> r;
    for (const db::Row& f : q.rows()) r.insert(f.str("art_codigo").trimmed(), f.dbl("cantidad"));
    return r;
}

}  // namespace

QList<FilaPedido> GenerarPedidoSugerido(db::Connection& c, const CriterioPedido& k)
{
    db::Query e(c);
    e.sql("select ara.art_codigo, max(ara.art_descripcion) as art_descripcion,")
        .sql("       max(ara.art_referencia) as art_referencia,")
        .sql("       sum(ara.ara_existencia) as existencia, max(ara.ara_ultimo_costo) as ultimo_costo")
        .sql("  from viewarticulos_almacen ara")
        .sql(" where ara.cia_codigo = :cia")
        .bind("cia", gs_cia_codigo);
    filtroExistencia(e, k);
    e.sql(" group by ara.art_codigo order by ara.art_codigo").open();
    // No article selected: the other three queries are not run.
    if (e.isEmpty()) return {};

    db::Query o(c);
    o.sql("select art_codigo, sum(dti_cantidad_pendiente) as cantidad from vieworden_compra_detalle")
        .sql(" where cia_codigo = :cia and dti_cantidad_pendiente > 0")
        .sql("   and tri_estado in ('P', 'A')")
        .bind("cia", gs_cia_codigo);
    // The warehouse criterion only chooses the articles here; their open orders are summed for the
    // whole company.
    articulosSeleccionados(o, "art_codigo", k);
    const QHash<QString, double> ordenadas = sumaPorArticulo(o);

    db::Query p(c);
    p.sql("select art_codigo, sum(dti_cantidad) as cantidad from vwtransacciones_inv_detalle")
        .sql(" where cia_codigo = :cia and tri_estado = 'A' and tdo_tipo = 'CO'")
        .bind("cia", gs_cia_codigo);
    if (!t(k.loc_codigo).isEmpty()) p.sql("   and loc_codigo = :loc").bind("loc", t(k.loc_codigo));
    if (!t(k.alm_codigo).isEmpty()) p.sql("   and alm_codigo = :alm").bind("alm", t(k.alm_codigo));
    // Purchases count only from the chosen supplier, while orders and sales of the selected
    // articles count whatever the supplier.
    if (!t(k.sup_codigo).isEmpty()) p.sql("   and sup_codigo = :sup").bind("sup", t(k.sup_codigo));
    periodo(p, "tri_fecha", k);
    articulosSeleccionados(p, "art_codigo", k);
    const QHash<QString, double> compradas = sumaPorArticulo(p);

    // Sales of every warehouse: what the location sells, wherever it ships from.
    db::Query v(c);
    v.sql("select art_codigo, sum(dfa_cantidad) as cantidad from vwfacturas_detalle")
        .sql(" where cia_codigo = :cia and fac_estado = 'A'")
        .bind("cia", gs_cia_codigo);
    if (!t(k.loc_codigo).isEmpty()) v.sql("   and loc_codigo = :loc").bind("loc", t(k.loc_codigo));
    periodo(v, "fac_fecha", k);
    articulosSeleccionados(v, "art_codigo", k);
    const QHash<QString, double> vendidas = sumaPorArticulo(v);

    QList<FilaPedido> filas;
    filas.reserve(e.rows().size());
    for (const db::Row& r : e.rows()) {
        FilaPedido f;
        f.art_codigo = r.str("art_codigo").trimmed();
        f.art_descripcion = r.str("art_descripcion").trimmed();
        f.art_referencia = r.str("art_referencia").trimmed();
        f.existencia = r.dbl("existencia");
        f.ultimo_costo = r.dbl("ultimo_costo");
        // An article missing from a hash gets 0, so one without orders, purchases or sales still
        // has its row.
        f.ordenadas = ordenadas.value(f.art_codigo);
        f.compradas = compradas.value(f.art_codigo);
        f.vendidas = vendidas.value(f.art_codigo);
        CalcularSugerencia(f, k);
        filas << f;
    }
    return filas;
}

}  // namespace pedido
