/*
 * Reads the data of three payables listings for the session's company. Two functions run their
 * query and return finished rows: the relation divides each balance by the chosen rate in memory,
 * while the accounting detail multiplies by the document's own rate inside the SQL. The third only
 * builds the supplier query and hands it over for the caller to run. A zero rate or a mistyped
 * number bound throws db::Error before the listing's query is opened.
 */
#include "payables/reports/reportes_cxp.h"

#include "core/lookups/criterios.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "payables/cxp_filas.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace {

// A typed whole number of a range: blank is no bound.
void cotaNumeroCxpRep(CriteriosReporte& q, const QString& columna, const QString& texto,
                      const char* operador, const QString& parametro)
{
    const QString t = texto.trimmed();
    if (t.isEmpty()) return;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok) throw db::Error("'" + t + "' no es un número válido.");
    // Column and operator become part of the SQL, so callers must pass fixed text; the typed
    // number travels as a bound value. " 120 " with ">=" and num_desde adds "tcp.cxp_codigo >=
    // :num_desde" bound to 120, while "12a" has already thrown.
    q.where(columna + " " + operador + " :" + parametro).bind(parametro, n);
}

}  // namespace

// The cut-off is an upper bound on the document date, with the lower one left empty. The balances
// are those stored now, not recalculated as of that date.
report::Data LeerRelacionCxp(db::Connection& c, const FiltroRelacionCxp& f)
{
    // Dividing a double by 0 raises no error by itself: it would fill the listing with infinities,
    // or NaN for a zero balance.
    if (f.tasa == 0) throw db::Error(kCxpRepSinConversion);
    CriteriosReporte q(c, "cxp.cia_codigo", gs_cia_codigo);
    // What the relation prints or groups on, and the instalment of each row.
    q.select("select cxp.loc_codigo, cxp.tdo_codigo, cxp.cxp_codigo, cxp.cxp_item,")
        .select("       cxp.sup_codigo, cxp.cxp_fecha, cxp.cxp_referencia, cxp.cxp_balance,")
        .select("       sup.sup_nombre")
        .from("transacciones_cxp cxp"
              " join companias cia on cia.cia_codigo = cxp.cia_codigo"
              " join localidades loc on loc.cia_codigo = cxp.cia_codigo"
              "  and loc.loc_codigo = cxp.loc_codigo"
              " join tipos_documentos tdo on tdo.cia_codigo = cxp.cia_codigo"
              "  and tdo.tdo_codigo = cxp.tdo_codigo"
              " join suplidores sup on sup.cia_codigo = cxp.cia_codigo"
              "  and sup.sup_codigo = cxp.sup_codigo")
        .igual("cxp.loc_codigo", f.loc_codigo)
        .igual("cxp.tdo_codigo", f.tdo_codigo)
        .rangoFechas("cxp.cxp_fecha", QDate(), f.corte)
        .igual("cxp.sup_codigo", f.sup_codigo)
        .where("cxp.cxp_estado = 'A'")
        .whereSi(!f.incluirCero, CondicionCxpConBalance("cxp"))
        .where("tdo.tdo_debito_credito = 'D'")
        .where("tdo.tdo_afecta_cxp = 'S'")
        .igual("sup.tsu_codigo", f.tsu_codigo)
        .orden("cxp.cia_codigo, cxp.loc_codigo, cxp.sup_codigo, cxp.cxp_fecha, cxp.tdo_codigo,"
               " cxp.cxp_codigo, cxp.cxp_item");
    // The rate is a number: the division is done here, never pasted into the statement.
    report::Data d;
    // A negative balance index also marks that no row has arrived yet. The first row sets the
    // columns, the index and the count, which later rows reuse.
    int balance = -1, n = 0;
    q.consulta().forEach([&](const db::Cursor& r) {
        if (balance < 0) {
            d = report::Data(r.columns().names());
            balance = r.indexOf("cxp_balance");
            n = static_cast<int>(r.columns().names().size());
        }
        QVariantList v;
        v.reserve(n);
        for (int i = 0; i < n; ++i) v << r.value(i);
        // A stored balance of 5900 at a rate of 59 becomes 100; at a rate of 1 it is only rounded.
        // The row is copied whole first and this column replaced, so its place in the select can
        // change freely.
        v[balance] = num::redondearMonto(r.dbl(balance) / f.tasa);
        d.addRow(v);
    });
    return d;
}

// Gives one row per accounting line. Type, number, date and settlement are tested on the document
// (tcp), but the account range is tested on the line (tdc), so a document can appear with only
// some of its lines.
report::Data LeerDetalleContableCxp(db::Connection& c, const FiltroDetalleContableCxp& f)
{
    // A company without accounting parameters converts with the document's rate.
    const db::Row cnt = AbrirParametrosModulo("CNT");
    // Only whether the parameter is filled in counts, not its value. No row, no such column or a
    // blank value all lead to conversion.
    const bool comoGuardado = !cnt.isEmpty() && cnt.has("cat_diferencia_prima") &&
                              !cnt.str("cat_diferencia_prima").trimmed().isEmpty();
    // Pasted after both amounts. A debit of 10 in a document with a rate of 58.5 comes out as 585,
    // or as 10 when the factor is empty; a null rate counts as 1.
    const QString factor = comoGuardado ? QString() : QStringLiteral(" * coalesce(tcp.mon_tasa, 1)");
    CriteriosReporte q(c, "tcp.cia_codigo", gs_cia_codigo);
    // What the report prints or groups on.
    q.select("select tcp.cxp_concepto, sup.sup_nombre, tdc.tdo_codigo, tdc.cat_codigo,")
        .select("       tdc.tdc_fecha, tdc.cxp_codigo,")
        .select("       coalesce(tdc.tdc_debito, 0)" + factor + " as tdc_debito,")
        .select("       coalesce(tdc.tdc_credito, 0)" + factor + " as tdc_credito,")
        .select("       tdo.tdo_descripcion, cat.cat_descripcion")
        .from("transacciones_cxp tcp"
              " join companias cia on cia.cia_codigo = tcp.cia_codigo"
              " join localidades loc on loc.cia_codigo = tcp.cia_codigo"
              "  and loc.loc_codigo = tcp.loc_codigo"
              " join suplidores sup on sup.cia_codigo = tcp.cia_codigo"
              "  and sup.sup_codigo = tcp.sup_codigo"
              " join transacciones_cxp_det_contable tdc on tdc.cia_codigo = tcp.cia_codigo"
              "  and tdc.loc_codigo = tcp.loc_codigo and tdc.tdo_codigo = tcp.tdo_codigo"
              "  and tdc.cxp_codigo = tcp.cxp_codigo"
              " join tipos_documentos tdo on tdo.cia_codigo = tdc.cia_codigo"
              "  and tdo.tdo_codigo = tdc.tdo_codigo"
              " join catalogo_cuentas cat on cat.cia_codigo = tdc.cia_codigo"
              "  and cat.cat_codigo = tdc.cat_codigo")
        .where("tcp.loc_codigo = :loc_trabajo")
        .bind("loc_trabajo", gs_loc_codigo)
        // A document of several instalments has several rows: its lines print once.
        .where("tcp.cxp_item = (select min(x.cxp_item) from transacciones_cxp x"
               " where x.cia_codigo = tcp.cia_codigo and x.loc_codigo = tcp.loc_codigo"
               " and x.tdo_codigo = tcp.tdo_codigo and x.cxp_codigo = tcp.cxp_codigo)")
        .igual("tcp.tdo_codigo", f.tdo_codigo);
    // Both bounds are inclusive and go into the same statement, so each needs its own parameter
    // name. Either may be blank without affecting the other.
    cotaNumeroCxpRep(q, "tcp.cxp_codigo", f.numeroDesde, ">=", "num_desde");
    cotaNumeroCxpRep(q, "tcp.cxp_codigo", f.numeroHasta, "<=", "num_hasta");
    // With pagadas, one instalment that still has a balance excludes the whole document: the
    // subquery looks at all its rows, while tcp is only the one with the lowest item. A null state
    // passes as not rejected, thanks to the coalesce.
    q.rangoFechas("tcp.cxp_fecha", f.fechaDesde, f.fechaHasta)
        .whereSi(f.pagadas,
                 "not exists (select 1 from transacciones_cxp p where p.cia_codigo = tcp.cia_codigo"
                 " and p.loc_codigo = tcp.loc_codigo and p.tdo_codigo = tcp.tdo_codigo"
                 " and p.cxp_codigo = tcp.cxp_codigo and " + CondicionCxpConBalance("p") + ")")
        .where("coalesce(tcp.cxp_estado, '') <> 'R'")
        .igual("sup.tsu_codigo", f.tsu_codigo)
        .rango("tdc.cat_codigo", f.cuentaDesde, f.cuentaHasta)
        .orden("tdc.cia_codigo, tdc.tdo_codigo, tdc.tdc_fecha, tdc.cxp_codigo, tdc.cat_codigo,"
               " tdc.tdc_item");
    // The amounts were already converted in the select, so the rows go over without further work.
    return report::Data::fromSelect(q.consulta());
}

// Returns the query built but not opened; the caller owns it and decides when to run it.
std::unique_ptr<CriteriosReporte> ConsultaMaestroSuplidores(db::Connection& c,
                                                            const QString& tsu_codigo,
                                                            const QString& sup_codigo)
{
    // What the listing prints, no more; its header comes from the session, not from the rows.
    auto q = std::make_unique<CriteriosReporte>(c, "sup.cia_codigo", gs_cia_codigo);
    // The supplier type is filtered on the supplier's own column, with no join, so a supplier
    // whose type has no record can still be listed.
    q->select("select sup.sup_codigo, sup.sup_nombre, sup.sup_direccion, sup.sup_telefono")
        .from("suplidores sup")
        .igual("sup.sup_codigo", sup_codigo)
        .igual("sup.tsu_codigo", tsu_codigo)
        .orden("sup.sup_codigo");
    return q;
}
