// The seller commission reports and the operational sales summary: what each seller earns on
// the invoices, lines and returns of a period, and the period's sales, costs and profits.
#include "sales/reportesventas.h"

#include <cmath>

#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/lookups/criterios.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"
#include "sales/estadoventa.h"

namespace reportesventas {

// Both shapes of the select, by invoice or by line, give the base as base_comision and a rate
// column, so one callback per row works the commission for either. f.tdo_codigo takes no part
// here; it narrows only the returns in DeduccionesComision. The join to vendedores is inner, so an
// invoice whose seller has no master row is not listed.
report::Data ComisionVendedores(db::Connection& c, const FiltroComisiones& f)
{
    // Used twice by invoice, as fac_neto and, outside mode "U", as the base. The expression names
    // aliases that only FuentesFinanciamientoExterno joins, so the two must stay in the same
    // select.
    const QString monto = MontoFinanciadoExterno();
    CriteriosReporte q(c, "fac.cia_codigo", gs_cia_codigo);
    q.select("select fac.tdo_codigo, fac.fac_codigo, fac.fac_fecha, fac.clt_codigo, fac.ven_codigo,")
        .select("       ven.ven_nombre,");
    // What the commission is worked on and at what rate; each row's commission is taken to the
    // cent as it is read, so a total is the sum of the commissions printed above it.
    if (f.porArticulo) {
        // By line the rate is the one kept on the line and the base its net; dfa_subtotal is only
        // selected, and f.modo changes nothing.
        q.select("       fad.dfa_subtotal, coalesce(fad.ven_comision, 0) as dfa_comision,")
            .select("       fad.dfa_neto as base_comision,")
            .select("       fad.art_codigo, art.art_descripcion,")
            .select("       trim(coalesce(clt.clt_nombres, '') || ' ' || coalesce(clt.clt_apellidos, '')) as nombre_cliente");
    } else {
        // By invoice the rate is read from the seller's master row, a null one counting as 0. With
        // subtotal 1,000.00, cost 700.00, amount 1,180.00 and rate 5, mode "U" gives 300.00 × 5 /
        // 100 = 15.00 and a blank mode 59.00; an invoice sold below cost gives a negative
        // commission under "U".
        q.select("       fac.clt_nombres, " + monto + " as fac_neto,")
            .select("       coalesce(ven.ven_comision, 0) as ven_comision_v,");
        // "U" pays on the margin, any other mode on the amount.
        if (f.modo.trimmed().toUpper() == "U")
            q.select("       coalesce(fac.fac_subtotal, 0) - coalesce(fac.fac_costo, 0) as base_comision");
        else
            q.select("       " + monto + " as base_comision");
    }
    QString desde = "facturas fac" + FuentesFinanciamientoExterno() +
                    " join vendedores ven on ven.cia_codigo = fac.cia_codigo and ven.ven_codigo = fac.ven_codigo";
    // This join turns each invoice into one row per line. Articles and customers are left joins so
    // that a line missing from either master still earns its commission, with an empty name or
    // description.
    if (f.porArticulo)
        desde += " join facturas_detalle fad on fad.cia_codigo = fac.cia_codigo and fad.loc_codigo = fac.loc_codigo"
                 "  and fad.tdo_codigo = fac.tdo_codigo and fad.fac_codigo = fac.fac_codigo"
                 " left join articulos art on art.cia_codigo = fad.cia_codigo and art.tpi_codigo = fad.tpi_codigo"
                 "  and art.art_codigo = fad.art_codigo"
                 " left join clientes clt on clt.cia_codigo = fac.cia_codigo and clt.clt_codigo = fac.clt_codigo";
    q.from(desde).igual("fac.loc_codigo", f.loc_codigo);
    // Added on top of f.loc_codigo, not instead of it: a location outside the user's own yields no
    // rows. The chain is cut here because the function takes the criteria by reference.
    LocalidadesDelUsuario(q, "fac.loc_codigo");
    // Seller leads the order because the rows are totalled by seller. The alias fad is joined only
    // with porArticulo, so the order that ends in dfa_item must switch on the same flag as the
    // join.
    q.rangoFechas("fac.fac_fecha", f.fechaDesde, f.fechaHasta)
        .igual("fac.ven_codigo", f.ven_codigo)
        .igual("fac.pro_codigo", f.pro_codigo)
        .igual("fac.sec_codigo", f.sec_codigo)
        .where(EsVenta("fac.fac_estado"))
        .igual("ven.gve_codigo", f.gve_codigo)
        .orden(f.porArticulo ? "fac.ven_codigo, fac.cia_codigo, fac.loc_codigo, fac.tdo_codigo, fac.fac_codigo, fad.dfa_item"
                             : "fac.ven_codigo, fac.cia_codigo, fac.loc_codigo, fac.tdo_codigo, fac.fac_codigo");
    // Each shape selects only its own rate column, so this name has to follow the same flag as the
    // select above.
    const QString tasa = f.porArticulo ? "dfa_comision" : "ven_comision_v";
    // Mode "M" computes none per invoice: the column holds the amount, and is not printed.
    const bool sinComision = !f.porArticulo && f.modo.trimmed().toUpper() == "M";
    // The lambda holds copies of the column name and the flag, so it does not depend on this
    // function's locals while the rows are read.
    return report::Data::fromSelect(q.consulta(), "comision_vendedor", [tasa, sinComision](const db::Cursor& r) {
        return QVariant(sinComision ? r.dbl("base_comision") : ComisionSobre(r.dbl("base_comision"), r.dbl(tasa)));
    });
}

// Reads the documents one by one instead of summing in SQL, since rounding each can differ from
// rounding the sum: two returns of 10.10 at 4 percent take back 0.40 + 0.40 = 0.80, while 20.20 at
// once would give 0.81. With the default rate of 0 only the two amounts are filled and comision
// stays 0.
DeduccionesVendedor DeduccionesComision(db::Connection& c, const FiltroComisiones& f, const QString& ven_codigo,
                                        double tasa)
{
    DeduccionesVendedor d;
    // Returns on the same tax base as the invoices' net; each document's commission is taken to
    // the cent, as each invoice's is.
    CriteriosReporte dev(c, "dev.cia_codigo", gs_cia_codigo);
    // The seller is an explicit bound condition, not an igual, where a blank code would take no
    // part: a blank ven_codigo must not bring in the returns of every seller.
    dev.select("select dev.dev_neto as total")
        .from("devoluciones_ventas dev")
        .where("dev.ven_codigo = :ven_dev")
        .bind("ven_dev", ven_codigo.trimmed())
        .igual("dev.loc_codigo", f.loc_codigo);
    LocalidadesDelUsuario(dev, "dev.loc_codigo");
    // The type compared is that of the invoice returned, not the return's own, and the period is
    // tested on the return's date, so a return counts in its own period even when the sale was in
    // an earlier one.
    dev.igual("dev.tdo_codigo_referencia", f.tdo_codigo)
        .rangoFechas("dev.dev_fecha", f.fechaDesde, f.fechaHasta)
        .where("dev.dev_estado = 'A'");
    for (const db::Row& x : dev.abrir().rows()) {
        d.devoluciones += x.dbl("total");
        d.comision += ComisionSobre(x.dbl("total"), tasa);
    }

    // Credit notes are told by the kind of their document type, hence the join to
    // tipos_documentos. f.tdo_codigo does not narrow them, so they are the same whichever invoice
    // type is asked for.
    CriteriosReporte nc(c, "cxc.cia_codigo", gs_cia_codigo);
    nc.select("select cxc.cxc_monto_original as total")
        .from("transacciones_cxc cxc join tipos_documentos tdo on tdo.cia_codigo = cxc.cia_codigo"
              " and tdo.tdo_codigo = cxc.tdo_codigo")
        .where("cxc.ven_codigo = :ven_nc")
        .bind("ven_nc", ven_codigo.trimmed())
        .igual("cxc.loc_codigo", f.loc_codigo);
    LocalidadesDelUsuario(nc, "cxc.loc_codigo");
    nc.rangoFechas("cxc.cxc_fecha", f.fechaDesde, f.fechaHasta)
        .where("tdo.tdo_tipo = 'NC'")
        .where("cxc.cxc_estado = 'A'");
    for (const db::Row& x : nc.abrir().rows()) {
        d.notasCredito += x.dbl("total");
        d.comision += ComisionSobre(x.dbl("total"), tasa);
    }
    // Adding doubles leaves binary residue (0.1 + 0.2 is not exactly 0.3). The commissions were
    // already rounded one by one, so this last rounding only cleans their sum.
    d.devoluciones = num::redondearMonto(d.devoluciones);
    d.notasCredito = num::redondearMonto(d.notasCredito);
    d.comision = num::redondearMonto(d.comision);
    return d;
}

// Takes seller, rate and names from the view, not from the masters. The base is the line's
// subtotal, whereas ComisionVendedores by article works on dfa_neto, so the two reports can give
// different commissions for the same line.
report::Data ComisionVendedoresLinea(db::Connection& c, const FiltroComisionLineas& f)
{
    CriteriosReporte q(c, "fad.cia_codigo", gs_cia_codigo);
    q.select("select fad.tdo_codigo, fad.fac_codigo, fad.fac_fecha, fad.clt_codigo, fad.clt_nombres,")
        .select("       fad.ven_codigo_detalle, fad.ven_nombre_detalle, fad.art_codigo, fad.art_descripcion,")
        .select("       fad.art_referencia, fad.dfa_subtotal,")
        .select("       coalesce(fad.ven_comision_detalle, 0) as tasa_comision")
        .from("vwfacturas_detalle fad")
        .igual("fad.loc_codigo", f.loc_codigo);
    LocalidadesDelUsuario(q, "fad.loc_codigo");
    // f.ven_codigo is compared with the line's seller, so of an invoice shared by two sellers only
    // the lines of the one asked for are read. Both orders put the seller ahead of the article or
    // date, keeping each seller's rows together.
    q.rangoFechas("fad.fac_fecha", f.fechaDesde, f.fechaHasta)
        .igual("fad.ven_codigo_detalle", f.ven_codigo)
        .where(EsVenta("fad.fac_estado"))
        .orden(f.porArticulo ? "fad.cia_codigo, fad.ven_codigo_detalle, fad.art_codigo, fad.fac_fecha,"
                               " fad.loc_codigo, fad.tdo_codigo, fad.fac_codigo, fad.dfa_item"
                             : "fad.cia_codigo, fad.ven_codigo_detalle, fad.fac_fecha, fad.loc_codigo,"
                               " fad.tdo_codigo, fad.fac_codigo, fad.dfa_item");
    return report::Data::fromSelect(q.consulta(), "comision_vendedor", [](const db::Cursor& r) {
        return QVariant(ComisionSobre(r.dbl("dfa_subtotal"), r.dbl("tasa_comision")));
    });
}

// The joins to articles, sellers, locations and document types are inner, so they also act as
// conditions: a line whose article is not in the master is dropped here, while ComisionVendedores
// keeps it. Only the customer may be missing, leaving an empty name.
report::Data ComisionClientes(db::Connection& c, const FiltroComisionClientes& f)
{
    CriteriosReporte q(c, "fac.cia_codigo", gs_cia_codigo);
    q.select("select fac.fac_codigo, fac.fac_fecha, fac.clt_codigo, fac.ven_codigo, ven.ven_nombre,")
        .select("       fad.art_codigo, art.art_descripcion, fad.dfa_subtotal, fad.dfa_clt_comision,")
        .select("       trim(coalesce(clt.clt_nombres, '') || ' ' || coalesce(clt.clt_apellidos, '')) as nombre_cliente")
        .from("facturas fac"
              " join companias cia on cia.cia_codigo = fac.cia_codigo"
              " join localidades loc on loc.cia_codigo = fac.cia_codigo and loc.loc_codigo = fac.loc_codigo"
              " join facturas_detalle fad on fad.cia_codigo = fac.cia_codigo and fad.loc_codigo = fac.loc_codigo"
              "  and fad.tdo_codigo = fac.tdo_codigo and fad.fac_codigo = fac.fac_codigo"
              " join articulos art on art.cia_codigo = fad.cia_codigo and art.tpi_codigo = fad.tpi_codigo"
              "  and art.art_codigo = fad.art_codigo"
              " join vendedores ven on ven.cia_codigo = fac.cia_codigo and ven.ven_codigo = fac.ven_codigo"
              " join tipos_documentos tdo on tdo.cia_codigo = fac.cia_codigo and tdo.tdo_codigo = fac.tdo_codigo"
              " left join clientes clt on clt.cia_codigo = fac.cia_codigo and clt.clt_codigo = fac.clt_codigo")
        .igual("fac.loc_codigo", f.loc_codigo);
    LocalidadesDelUsuario(q, "fac.loc_codigo");
    // The test on dfa_clt_comision also drops lines with a null rate, since null > 0 is not true
    // in SQL; that is why the rate needs no coalesce.
    q.rangoFechas("fac.fac_fecha", f.fechaDesde, f.fechaHasta)
        .rango("fac.ven_codigo", f.venDesde, f.venHasta)
        .igual("fac.pro_codigo", f.pro_codigo)
        .igual("fac.sec_codigo", f.sec_codigo)
        .where(EsVenta("fac.fac_estado"))
        .where("fad.dfa_clt_comision > 0")
        .orden("fac.cia_codigo, fac.loc_codigo, fac.ven_codigo, fac.tdo_codigo, fac.fac_codigo, fad.dfa_item");
    // Despite the column's name, the amount is the customer's commission: a subtotal of 200.00 at
    // 2.5 gives 5.00.
    return report::Data::fromSelect(q.consulta(), "comision_vendedor", [](const db::Cursor& r) {
        return QVariant(ComisionSobre(r.dbl("dfa_subtotal"), r.dbl("dfa_clt_comision")));
    });
}

// The rate is a percentage, not a fraction: 1,234.56 at 3.5 gives 43.2096, kept as 43.21. The
// commission reports and DeduccionesComision all round through here, so what is earned and what is
// taken back agree to the cent.
double ComisionSobre(double base, double tasa)
{
    return num::redondearMonto(base * tasa / 100);
}

// A divisor under half a cent counts as 0, which covers the residue that sums of doubles leave as
// well as a true zero. 25 of 200 gives 12.5; the result is not rounded.
double Porciento(double a, double b)
{
    return std::abs(b) < 0.005 ? 0.0 : a / b * 100;
}

namespace {

// The summary's locations: those ticked, or without any the user's.
void LocalidadesResumen(CriteriosReporte& q, const QString& columna, const QStringList& locales)
{
    // lista takes its codes one per line, hence the join. An empty list means no choice was made,
    // so it falls back to the user's locations.
    if (!locales.isEmpty())
        q.lista(columna, locales.join('\n'));
    else
        LocalidadesDelUsuario(q, columna);
}

}  // namespace

// Runs five separate queries over the same period and locations. The sales must come before the
// returns, because the sales rows create the entries of r.tipos to which the returns are then
// attached; the other three each fill a single total.
ResumenOperacional ResumenOperacionalVentas(db::Connection& c, const FiltroResumenOperacional& f)
{
    ResumenOperacional r;
    // "Incluir ITBIS" puts the tax into the sales and returns as charged; a cost bears none, so
    // it stays what the goods cost whichever way the sales are shown, and the profit is the
    // amount before tax less the cost either way.
    const db::Row cxc = AbrirParametrosModulo("CXC"), fac = AbrirParametrosModulo("FAC");
    // Up to two document types, one from each module's parameters. A missing parameters row gives
    // an empty code, so with both missing the text is just the line break.
    const QString tiposIniciales =
        QStringList{cxc.isEmpty() ? QString() : cxc.str("tdo_recibos_cr").trimmed(),
                    fac.isEmpty() ? QString() : fac.str("par_tdo_iniciales").trimmed()}
            .join('\n');

    CriteriosReporte ini(c, "ccd.cia_codigo", gs_cia_codigo);
    ini.select("select coalesce(sum(ccd.trs_monto), 0) as total").from("cuadre_caja_detalle ccd");
    LocalidadesResumen(ini, "ccd.loc_codigo", f.locales);
    // The coalesce keeps movements with a null state: null <> 'R' is not true in SQL and would
    // leave them out.
    ini.rangoFechas("ccd.trs_fecha", f.fechaDesde, f.fechaHasta)
        .lista("ccd.tdo_codigo", tiposIniciales)
        .where("coalesce(ccd.ccd_estado, ' ') <> 'R'");
    // With no type configured no movement is an initial payment. The false condition holds the
    // total at 0 instead of leaving it to what a blank list would select.
    if (tiposIniciales.trimmed().isEmpty()) ini.where("1 = 0");
    r.iniciales = ini.abrir().rows().value(0).dbl("total");

    CriteriosReporte v(c, "fac.cia_codigo", gs_cia_codigo);
    // A type whose tdo_afecta_cxc is null or anything but 'S' counts as cash. subtotal is summed
    // whatever conItbis says, so the profit does not move with it. The sums and the count rely on
    // facturas_desglose having at most one row per invoice; a second would count that invoice
    // twice.
    v.select("select case when tdo.tdo_afecta_cxc = 'S' then 'S' else 'N' end as tipo,")
        .select(f.conItbis ? "       sum(fac.fac_neto) as valor," : "       sum(fac.fac_subtotal) as valor,")
        .select("       sum(fac.fac_subtotal) as subtotal,")
        .select("       sum(fac.fac_costo) as costo, count(*) as cantidad, sum(coalesce(des.fac_cuotas, 0)) as cuotas")
        .from("facturas fac join tipos_documentos tdo on tdo.cia_codigo = fac.cia_codigo"
              " and tdo.tdo_codigo = fac.tdo_codigo"
              " left join facturas_desglose des on des.cia_codigo = fac.cia_codigo and des.loc_codigo = fac.loc_codigo"
              "  and des.tdo_codigo = fac.tdo_codigo and des.fac_codigo = fac.fac_codigo")
        .igual("fac.ven_codigo", f.ven_codigo);
    LocalidadesResumen(v, "fac.loc_codigo", f.locales);
    // Ordering by the first column puts 'N' before 'S', which is what makes cash the first entry
    // of r.tipos. A kind with no sales in the period gets no entry.
    v.rangoFechas("fac.fac_fecha", f.fechaDesde, f.fechaHasta)
        .where(EsVenta("fac.fac_estado"))
        .agrupar("case when tdo.tdo_afecta_cxc = 'S' then 'S' else 'N' end")
        .orden("1");
    for (const db::Row& x : v.abrir().rows()) {
        ResumenTipoVenta t;
        t.credito = x.str("tipo") == "S";
        t.ventas = x.dbl("valor");
        t.subtotal = x.dbl("subtotal");
        t.costo = x.dbl("costo");
        t.facturas = x.integer("cantidad");
        t.cuotas = x.dbl("cuotas");
        r.tipos << t;
    }

    // The kind comes from the return's own document type, not from the invoice returned. No order
    // is needed, as each row is matched to its entry by kind.
    CriteriosReporte d(c, "dev.cia_codigo", gs_cia_codigo);
    d.select("select case when tdo.tdo_afecta_cxc = 'S' then 'S' else 'N' end as tipo,")
        .select(f.conItbis ? "       sum(dev.dev_neto) as valor," : "       sum(dev.dev_subtotal) as valor,")
        .select("       sum(dev.dev_subtotal) as subtotal,")
        .select("       sum(dev.dev_costo) as costo, count(*) as cantidad")
        .from("devoluciones_ventas dev join tipos_documentos tdo on tdo.cia_codigo = dev.cia_codigo"
              " and tdo.tdo_codigo = dev.tdo_codigo");
    LocalidadesResumen(d, "dev.loc_codigo", f.locales);
    d.igual("dev.ven_codigo", f.ven_codigo)
        .rangoFechas("dev.dev_fecha", f.fechaDesde, f.fechaHasta)
        .where("dev.dev_estado = 'A'")
        .agrupar("case when tdo.tdo_afecta_cxc = 'S' then 'S' else 'N' end");
    for (const db::Row& x : d.abrir().rows()) {
        // The totals add up every row before any matching. With only cash sales in the period, a
        // credit return of 300.00 raises r.devoluciones by 300.00 but appears in no entry, so the
        // entries can add up to less than the total.
        r.devoluciones += x.dbl("valor");
        r.subtotalDevoluciones += x.dbl("subtotal");
        r.costoDevoluciones += x.dbl("costo");
        // The kinds are laid out by the sales: returns of a kind not sold in the period count in
        // the totals only.
        for (ResumenTipoVenta& t : r.tipos)
            if (t.credito == (x.str("tipo") == "S")) {
                // Plain assignment is enough, because the grouping gives at most one row per kind.
                t.devoluciones = x.dbl("valor");
                t.subtotalDevoluciones = x.dbl("subtotal");
                t.costoDevoluciones = x.dbl("costo");
                t.cantidadDevoluciones = x.integer("cantidad");
            }
    }

    CriteriosReporte cob(c, "cxc.cia_codigo", gs_cia_codigo);
    cob.select("select coalesce(sum(cxc.cxc_monto_original), 0) as total")
        .from("transacciones_cxc cxc join tipos_documentos tdo on tdo.cia_codigo = cxc.cia_codigo"
              " and tdo.tdo_codigo = cxc.tdo_codigo");
    LocalidadesResumen(cob, "cxc.loc_codigo", f.locales);
    cob.rangoFechas("cxc.cxc_fecha", f.fechaDesde, f.fechaHasta)
        .where("tdo.tdo_tipo = 'RI'")
        .where("cxc.cxc_estado = 'A'");
    // A sum without grouping gives one row even when nothing matches, and the coalesce turns its
    // null into 0.
    r.cobrado = cob.abrir().rows().value(0).dbl("total");

    // tipos_documentos is joined twice: tdo is the credit note's own type, tdr the type of the
    // document each detail line refers to. The amount is summed from the detail lines, so a note
    // applied to several documents counts only for the lines whose reference passes the conditions
    // on tdr.
    CriteriosReporte dv(c, "cxc.cia_codigo", gs_cia_codigo);
    dv.select("select coalesce(sum(dcc.dcc_monto), 0) as total")
        .from("transacciones_cxc cxc"
              " join tipos_documentos tdo on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo"
              " join transacciones_cxc_detalle dcc on dcc.cia_codigo = cxc.cia_codigo"
              "  and dcc.loc_codigo = cxc.loc_codigo and dcc.tdo_codigo = cxc.tdo_codigo"
              "  and dcc.cxc_codigo = cxc.cxc_codigo"
              " join tipos_documentos tdr on tdr.cia_codigo = dcc.cia_codigo"
              "  and tdr.tdo_codigo = dcc.tdo_codigo_referencia");
    LocalidadesResumen(dv, "cxc.loc_codigo", f.locales);
    // The period is tested on the credit note's date, not on that of the document it refers to.
    dv.rangoFechas("cxc.cxc_fecha", f.fechaDesde, f.fechaHasta)
        .where("cxc.cxc_estado = 'A'")
        .where("tdo.tdo_tipo = 'NC' and tdo.tdo_debito_credito = 'C' and tdo.tdo_ind_cuadre_caja = 'S'")
        .where("tdr.tdo_tipo = 'FT' and tdr.tdo_debito_credito = 'C'");
    r.inicialesDevueltos = dv.abrir().rows().value(0).dbl("total");
    return r;
}

}  // namespace reportesventas
