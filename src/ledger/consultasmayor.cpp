/*
 * Builds the select statements behind the ledger inquiries and adds up the control totals. Three
 * functions each return a CriteriosReporte with its columns, joins, conditions and order set; none
 * of them opens it, so running it is left to the caller. The two journal queries share one from
 * clause and one set of conditions. The general ledger and the totals start from the balance
 * tables instead, and both switch to the per-location table when the criterion names a location.
 */
#include "ledger/consultasmayor.h"

#include "core/lookups/criterios.h"
#include "core/context/globals.h"
#include "core/textos.h"
#include "platform/db/error.h"
#include "platform/db/query.h"

// Checks the text without returning the number. Blank passes as no bound and "120" passes, while
// "12a", "1.5" or a value beyond 64 bits fails the conversion and throws.
void ValidarNumeroEntrada(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty()) return;
    bool ok = false;
    t.toLongLong(&ok);
    if (!ok) throw db::Error(kNumeroNoValido);
}

namespace {

// The conditions the review and the movements share.
void condicionesEntradas(CriteriosReporte& q, const CriterioEntradas& k)
{
    // Both bounds are checked before any of these conditions is added, so a bad number surfaces as
    // the typed-text message instead of reaching the query.
    ValidarNumeroEntrada(k.numeroDesde);
    ValidarNumeroEntrada(k.numeroHasta);
    q.igual("dig.loc_codigo", k.loc_codigo)
        .igual("dig.cdi_codigo", k.cdi_codigo)
        .rangoNumeros("dig.dig_codigo", k.numeroDesde, k.numeroHasta)
        .rangoFechas("dig.dig_fecha", k.fechaDesde, k.fechaHasta);
}

// All joins are inner, so an entry without lines, or a line whose account is not in the catalogue,
// does not appear. A caller that appends another join must start it with a space.
const char* const kFromEntradas =
    "diario_general dig"
    "  join companias cia on cia.cia_codigo = dig.cia_codigo"
    "  join codigos_diario cdi"
    "    on cdi.cia_codigo = dig.cia_codigo and cdi.cdi_codigo = dig.cdi_codigo"
    "  join diario_general_detalle dgd"
    "    on dgd.cia_codigo = dig.cia_codigo and dgd.loc_codigo = dig.loc_codigo"
    "   and dgd.cdi_codigo = dig.cdi_codigo and dgd.dig_codigo = dig.dig_codigo"
    "  join catalogo_cuentas cat"
    "    on cat.cia_codigo = dgd.cia_codigo and cat.cat_codigo = dgd.cat_codigo";

}  // namespace

std::unique_ptr<CriteriosReporte> ConsultaRevisionEntradas(db::Connection& c,
                                                           const CriterioEntradas& k)
{
    auto p = std::make_unique<CriteriosReporte>(c, "dig.cia_codigo", gs_cia_codigo);
    CriteriosReporte& q = *p;
    // The location join is added only here because the division and group filters need columns of
    // localidades, which the shared from clause does not bring in.
    q.select("select cia.cia_descripcion, cia.cia_direccion, cia.cia_telefono,"
             "       loc.loc_descripcion, dig.loc_codigo, dig.cdi_codigo, dig.dig_codigo,"
             "       dig.dig_fecha, dig.dig_concepto, dig.dig_total_debito,"
             "       dig.dig_total_credito, dig.dig_estado, cdi.cdi_descripcion,"
             "       dgd.dgd_item, dgd.dgd_fecha, dgd.cat_codigo, dgd.cco_codigo,"
             "       dgd.dgd_debito, dgd.dgd_credito, dgd.dgd_estado, cat.cat_descripcion")
        .from(QString(kFromEntradas) +
              "  join localidades loc"
              "    on loc.cia_codigo = dig.cia_codigo and loc.loc_codigo = dig.loc_codigo")
        .igual("loc.div_codigo", k.div_codigo)
        .igual("loc.glo_codigo", k.glo_codigo)
        .igual("dgd.cat_codigo", k.cat_codigo);
    condicionesEntradas(q, k);
    // Any value outside 0 to 2 takes the default. Its coalesce keeps entries with a null state:
    // null <> 'N' is not true in SQL, so without it they would drop out of the list.
    switch (k.estado) {
    case 0: q.where("dig.dig_estado = 'P'"); break;
    case 1: q.where("dig.dig_estado = 'M'"); break;
    case 2: q.where("dig.dig_estado = 'N'"); break;
    default: q.where("coalesce(dig.dig_estado, '') <> 'N'"); break;
    }
    q.orden("dig.cia_codigo, dig.loc_codigo, dig.cdi_codigo, dig.dig_codigo, dgd.dgd_item");
    return p;
}

std::unique_ptr<CriteriosReporte> ConsultaMovimientosCuentas(db::Connection& c,
                                                             const CriterioEntradas& k)
{
    auto p = std::make_unique<CriteriosReporte>(c, "dig.cia_codigo", gs_cia_codigo);
    CriteriosReporte& q = *p;
    // The division, group, single account and state of k play no part here; void entries are
    // excluded whatever k.estado holds.
    q.select("select cia.cia_descripcion, cia.cia_direccion, cia.cia_telefono,"
             "       dig.loc_codigo, dig.cdi_codigo, dig.dig_codigo, dig.dig_fecha,"
             "       dig.dig_concepto, dig.dig_estado, cdi.cdi_descripcion,"
             "       dgd.dgd_item, dgd.dgd_fecha, dgd.cat_codigo, dgd.cco_codigo,"
             "       dgd.dgd_debito, dgd.dgd_credito, cat.cat_descripcion")
        .from(kFromEntradas)
        .where("coalesce(dig.dig_estado, '') <> 'N'")
        .rango("dgd.cat_codigo", k.cuentaDesde, k.cuentaHasta);
    condicionesEntradas(q, k);
    q.orden("dig.cia_codigo, dgd.cat_codigo, dgd.dgd_fecha, dig.cdi_codigo, dig.dig_codigo,"
            " dgd.dgd_item");
    return p;
}

std::unique_ptr<CriteriosReporte> ConsultaMayorGeneral(db::Connection& c,
                                                       const CriterioMayorGeneral& k)
{
    // This flag drives three things that must agree: the balance table, the join condition on the
    // line's location and the filter on acc.loc_codigo. Without the join condition, one location's
    // balance would be listed with the lines of others.
    const bool localidad = !k.loc_codigo.trimmed().isEmpty();
    // Outer joins keep a detail account that has a balance and no posted line.
    auto p = std::make_unique<CriteriosReporte>(c, "acc.cia_codigo", gs_cia_codigo);
    CriteriosReporte& q = *p;
    // An account with three posted lines comes back as three rows that repeat the same acc_
    // amounts, so these must be taken once per account and not summed over rows. The test for
    // state 'M' sits in the join because in the where clause it would drop accounts without a
    // posted line.
    q.select("select cia.cia_descripcion, acc.cat_codigo, cat.cat_descripcion, cat.cat_tipo,"
             "       cat.cat_nivel, acc.acc_balance_anterior, acc.acc_debito, acc.acc_credito,"
             "       acc.acc_balance_actual, dgd.dgd_fecha, dgd.cdi_codigo, dgd.dig_codigo,"
             "       dgd.dgd_item, dgd.dgd_debito, dgd.dgd_credito, cdi.cdi_descripcion")
        .from(QString(localidad ? "acumulados_cuentas_localidad" : "acumulados_cuentas") +
              " acc"
              "  join catalogo_cuentas cat"
              "    on cat.cia_codigo = acc.cia_codigo and cat.cat_codigo = acc.cat_codigo"
              "  left join companias cia on cia.cia_codigo = acc.cia_codigo"
              "  left join diario_general_detalle dgd"
              "    on dgd.cia_codigo = acc.cia_codigo and dgd.pfi_ano = acc.pfi_ano"
              "   and dgd.dpf_codigo = acc.dpf_codigo and dgd.cat_codigo = acc.cat_codigo"
              "   and dgd.dgd_estado = 'M'" +
              QString(localidad ? "   and dgd.loc_codigo = acc.loc_codigo" : "") +
              "  left join codigos_diario cdi"
              "    on cdi.cia_codigo = dgd.cia_codigo and cdi.cdi_codigo = dgd.cdi_codigo")
        .where("acc.pfi_ano = :ano and acc.dpf_codigo = :periodo")
        .bind("ano", k.pfi_ano)
        .bind("periodo", k.dpf_codigo)
        .where("cat.cat_tipo = 'D'")
        .rango("acc.cat_codigo", k.cuentaDesde, k.cuentaHasta);
    if (localidad) q.igual("acc.loc_codigo", k.loc_codigo);
    if (k.nivel > 0) q.where("cat.cat_nivel <= :nivel").bind("nivel", k.nivel);
    q.orden("acc.cia_codigo, acc.pfi_ano, acc.dpf_codigo, acc.cat_codigo, dgd.dgd_fecha,"
            " dgd.cdi_codigo, dgd.dig_codigo, dgd.dgd_item");
    return p;
}

// Sorts each balance by its sign without changing it, so the credit side gathers negative amounts:
// balances of 100 and -30 leave 100 in the debit field and -30 in the credit field.
void TotalesControl::sumar(double anterior, double debito, double credito, double actual)
{
    (anterior > 0 ? anteriorDebito : anteriorCredito) += anterior;
    debitos += debito;
    creditos += credito;
    (actual > 0 ? actualDebito : actualCredito) += actual;
}

// Chooses the table as ConsultaMayorGeneral does, but ignores the account range and level in k:
// the totals cover all level 1 accounts of the period. Without rows every total stays zero.
TotalesControl TotalesCuentasControl(db::Connection& c, const CriterioMayorGeneral& k)
{
    const bool localidad = !k.loc_codigo.trimmed().isEmpty();
    db::Query q(c);
    q.sql("select acc.acc_balance_anterior, acc.acc_debito, acc.acc_credito,")
        .sql("       acc.acc_balance_actual")
        .sql(QString("  from ") +
             (localidad ? "acumulados_cuentas_localidad" : "acumulados_cuentas") + " acc")
        .sql("  join catalogo_cuentas cat")
        .sql("    on cat.cia_codigo = acc.cia_codigo and cat.cat_codigo = acc.cat_codigo")
        .sql(" where acc.cia_codigo = :cia and acc.pfi_ano = :ano and acc.dpf_codigo = :periodo")
        .sql("   and cat.cat_nivel = 1")
        .bind("cia", gs_cia_codigo)
        .bind("ano", k.pfi_ano)
        .bind("periodo", k.dpf_codigo);
    if (localidad) q.sql("   and acc.loc_codigo = :loc").bind("loc", k.loc_codigo.trimmed());
    q.sql(" order by acc.cat_codigo").open();
    TotalesControl t;
    // Each amount is rounded before it is added, so the totals are sums of rounded amounts rather
    // than a rounded sum.
    for (const db::Row& r : q.rows())
        t.sumar(num::redondearMonto(r.dbl("acc_balance_anterior")),
                num::redondearMonto(r.dbl("acc_debito")),
                num::redondearMonto(r.dbl("acc_credito")),
                num::redondearMonto(r.dbl("acc_balance_actual")));
    return t;
}
