/*
 * Fills the invoice in hand from an earlier document: a quotation, a customer order, one or
 * several pro-formas, or a credit application. Each loader reads header and lines in one joined
 * query, takes the header from the first row, refuses by state, and returns a Carga holding either
 * an error or the terms found. Quotations and single pro-formas keep their stored totals, while
 * orders, merged pro-formas and credit applications get a header added up from their lines. The
 * caller's invoice changes only when the load succeeds. The remaining functions search pro-formas
 * and build a condition on their numbers.
 */
#include "invoicing/referencias_reglas.h"

#include <QMap>
#include <algorithm>
#include <tuple>

#include "core/context/globals.h"
#include "core/itbis.h"
#include "invoicing/lineas_reglas.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace referencias {

namespace {

// State columns are compared trimmed and in upper case, so padding or a lower-case letter does not
// let a closed document through.
QString estado(const db::Row& r, const char* col) { return r.str(col).trimmed().toUpper(); }

// The kind of the reference type: "CV" a quotation, "PE" a customer order, else a pro-forma.
QString tipoReferencia(db::Connection& c, const QString& tdo)
{
    // A type that is not on file gives an empty kind, which CargarReferencia handles as a
    // pro-forma.
    db::Query q(c);
    q.sql("select tdo_tipo from tipos_documentos where cia_codigo = :cia and tdo_codigo = :tdo")
        .bind("cia", gs_cia_codigo)
        .bind("tdo", tdo)
        .open();
    return q.isEmpty() ? QString() : q.str("tdo_tipo").trimmed().toUpper();
}

// Every partner is required: a source whose type, seller, payment condition or any line's
// article, line or sub-line is missing is not a document that can be invoiced.
Carga cargarCotizacion(db::Connection& c, const QString& tdo, qint64 numero, factura::Factura& f)
{
    // The header columns repeat on every row of the join, one row per line. The line's own
    // lin_codigo and sbl_codigo get aliases because the invoice keeps the classification the
    // quotation was made with, not the article's present one. The article type is not read from
    // the quotation line: the working type is bound for it.
    db::Query q(c);
    q.sql("select cot.*, dco.dco_item, dco.alm_codigo, dco.art_codigo, dco.unm_codigo,")
        .sql("       dco.dco_cantidad, dco.dco_precio, dco.dco_precio_itbis, dco.dco_impuesto,")
        .sql("       dco.dco_neto, dco.lin_codigo as dco_lin, dco.sbl_codigo as dco_sbl,")
        .sql("       dco.art_despacho_conduce, art.tpi_codigo, art.art_descripcion,")
        .sql("       art.art_referencia, art.art_ind_impuesto, art.art_controla_existencia")
        .sql("  from cotizaciones cot")
        .sql("  join cotizaciones_detalle dco on dco.cia_codigo = cot.cia_codigo")
        .sql("   and dco.loc_codigo = cot.loc_codigo and dco.tdo_codigo = cot.tdo_codigo")
        .sql("   and dco.cot_codigo = cot.cot_codigo")
        .sql("  join tipos_documentos tdo on tdo.cia_codigo = cot.cia_codigo")
        .sql("   and tdo.tdo_codigo = cot.tdo_codigo")
        .sql("  join vendedores ven on ven.cia_codigo = cot.cia_codigo")
        .sql("   and ven.ven_codigo = cot.ven_codigo")
        .sql("  join condiciones_pago cpa on cpa.cia_codigo = cot.cia_codigo")
        .sql("   and cpa.cpa_codigo = cot.cpa_codigo")
        .sql("  join articulos art on art.cia_codigo = dco.cia_codigo")
        .sql("   and art.art_codigo = dco.art_codigo and art.tpi_codigo = :tpi")
        .sql("  join lineas lin on lin.cia_codigo = art.cia_codigo")
        .sql("   and lin.lin_codigo = art.lin_codigo")
        .sql("  join sublineas sbl on sbl.cia_codigo = art.cia_codigo")
        .sql("   and sbl.lin_codigo = art.lin_codigo and sbl.sbl_codigo = art.sbl_codigo")
        .sql(" where cot.cia_codigo = :cia and cot.loc_codigo = :loc and cot.tdo_codigo = :tdo")
        .sql("   and cot.cot_codigo = :num")
        .sql(" order by dco.dco_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("num", numero)
        .bind("tpi", gs_tpi_codigo)
        .open();
    // A header whose joins leave no line gives the same answer as a number that does not exist.
    if (q.isEmpty()) return {.error = kNoEncontrada};
    const QList<db::Row> filas = q.rows();
    const db::Row& cab = filas.first();
    // Only these two states stop the load; any other value, blank included, can be invoiced.
    if (estado(cab, "cot_estado") == "R") return {.error = kCotizacionRechazada};
    if (estado(cab, "cot_estado") == "A") return {.error = kCotizacionFacturada};

    factura::Encabezado& e = f.encabezado;
    e.clt_codigo = cab.str("clt_codigo");
    e.clt_nombres = cab.str("clt_nombres");
    e.clt_direccion = cab.str("clt_direccion");
    e.clt_telefono = cab.str("clt_telefono");
    e.ven_codigo = cab.str("ven_codigo");
    e.cpa_codigo = cab.str("cpa_codigo");
    e.fac_concepto = cab.str("cot_concepto");
    // The quotation's stored amounts are carried over without adding up the lines. No discount is
    // brought, so the subtotal equals the gross.
    e.fac_bruto = cab.dbl("cot_bruto");
    e.fac_descuento = 0;
    e.fac_subtotal = e.fac_bruto;
    e.fac_impuesto = cab.dbl("cot_impuesto");
    e.fac_neto = cab.dbl("cot_neto");
    e.fac_costo = cab.dbl("cot_costo_total");
    // Type and number of the source stay on the invoice as its reference.
    e.tdo_codigo_referencia = tdo;
    e.fac_codigo_referencia = numero;
    f.lineas.clear();
    for (const db::Row& r : filas) {
        factura::Linea l;
        // Items are renumbered from 1 in source order, so gaps in the quotation's numbering
        // disappear.
        l.dfa_item = f.lineas.size() + 1;
        // A quotation line without a warehouse leaves from the location's default one.
        l.alm_codigo = r.str("alm_codigo").trimmed().isEmpty() ? gs_alm_default : r.str("alm_codigo");
        l.tpi_codigo = r.str("tpi_codigo");
        l.art_codigo = r.str("art_codigo");
        l.art_descripcion = r.str("art_descripcion");
        l.art_referencia = r.str("art_referencia");
        l.unm_codigo = r.str("unm_codigo");
        l.dfa_cantidad = r.dbl("dco_cantidad");
        l.dfa_precio = r.dbl("dco_precio");
        l.dfa_precio_itbis = r.dbl("dco_precio_itbis");
        // The query brings no separate price before interest for a quotation line, so the price
        // with tax stands for it.
        l.dfa_precio_sin_interes = l.dfa_precio_itbis;
        l.dfa_impuesto = r.dbl("dco_impuesto");
        l.dfa_neto = r.dbl("dco_neto");
        // Receives nothing but the line, so quantity, prices, tax and net have to be in place
        // before this call.
        CompletarImporteLinea(l);
        l.lin_codigo = r.str("dco_lin");
        l.sbl_codigo = r.str("dco_sbl");
        l.art_despacho_conduce = r.str("art_despacho_conduce").isEmpty() ? "N" : r.str("art_despacho_conduce");
        l.art_ind_impuesto = r.str("art_ind_impuesto");
        l.art_controla_existencia = r.str("art_controla_existencia");
        f.lineas.append(l);
    }
    return {};
}

// Declared ahead because the order loader uses it before its definition further down.
void totalesDeLineas(factura::Factura& f);

// A customer order, with the partners a quotation needs. Its lines keep their price before tax,
// discount and rate, and are worked out by the invoice's own line rule: the price goes where
// the invoice types it (with its tax where the invoice's prices include it), so the invoice
// shows the order's net and its recalculation does not tax it again.
Carga cargarPedido(db::Connection& c, const QString& tdo, qint64 numero, factura::Factura& f,
                   const itbis::Condiciones& precios)
{
    // The customer is the one optional partner: with a left join the order still loads when the
    // customer's record is gone. Name, address and telephone come from that record, and the trim
    // drops the loose space when only one half of the name is filled. An order line without an
    // article type of its own falls back to the working one.
    db::Query q(c);
    q.sql("select ped.*, dpe.dpe_item, dpe.alm_codigo as dpe_almacen, dpe.art_codigo,")
        .sql("       dpe.unm_codigo, dpe.dpe_cantidad, dpe.dpe_precio, dpe.dpe_pdescuento,")
        .sql("       dpe.dpe_impuesto, dpe.dpe_neto, art.tpi_codigo, art.art_descripcion,")
        .sql("       art.art_referencia, art.art_ind_impuesto, art.art_controla_existencia,")
        .sql("       art.art_despacho_conduce, art.lin_codigo as art_lin, art.sbl_codigo as art_sbl,")
        .sql("       trim(coalesce(clt.clt_nombres, '') || ' ' || coalesce(clt.clt_apellidos, ''))")
        .sql("         as clt_nombres, clt.clt_direccion, clt.clt_telefono")
        .sql("  from pedidos ped")
        .sql("  join pedidos_detalle dpe on dpe.cia_codigo = ped.cia_codigo")
        .sql("   and dpe.loc_codigo = ped.loc_codigo and dpe.tdo_codigo = ped.tdo_codigo")
        .sql("   and dpe.ped_codigo = ped.ped_codigo")
        .sql("  join vendedores ven on ven.cia_codigo = ped.cia_codigo")
        .sql("   and ven.ven_codigo = ped.ven_codigo")
        .sql("  join condiciones_pago cpa on cpa.cia_codigo = ped.cia_codigo")
        .sql("   and cpa.cpa_codigo = ped.cpa_codigo")
        .sql("  join articulos art on art.cia_codigo = dpe.cia_codigo")
        .sql("   and art.art_codigo = dpe.art_codigo and art.tpi_codigo = coalesce(dpe.tpi_codigo, :tpi)")
        .sql("  join sublineas sbl on sbl.cia_codigo = art.cia_codigo")
        .sql("   and sbl.lin_codigo = art.lin_codigo and sbl.sbl_codigo = art.sbl_codigo")
        .sql("  left join clientes clt on clt.cia_codigo = ped.cia_codigo")
        .sql("   and clt.clt_codigo = ped.clt_codigo")
        .sql(" where ped.cia_codigo = :cia and ped.loc_codigo = :loc and ped.tdo_codigo = :tdo")
        .sql("   and ped.ped_codigo = :num")
        .sql(" order by dpe.dpe_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("num", numero)
        .bind("tpi", gs_tpi_codigo)
        .open();
    if (q.isEmpty()) return {.error = kNoEncontrada};
    const QList<db::Row> filas = q.rows();
    const db::Row& cab = filas.first();
    if (estado(cab, "ped_estado") == "R") return {.error = kPedidoRechazado};
    if (estado(cab, "ped_estado") == "A") return {.error = kPedidoActualizado};

    // No amounts are copied from the order's header; they are added up at the end from the
    // recalculated lines.
    factura::Encabezado& e = f.encabezado;
    e.clt_codigo = cab.str("clt_codigo");
    e.clt_nombres = cab.str("clt_nombres");
    e.clt_direccion = cab.str("clt_direccion");
    e.clt_telefono = cab.str("clt_telefono");
    e.ven_codigo = cab.str("ven_codigo");
    e.cpa_codigo = cab.str("cpa_codigo");
    e.fac_concepto = cab.str("ped_concepto");
    e.tdo_codigo_referencia = tdo;
    e.fac_codigo_referencia = numero;
    f.lineas.clear();
    for (const db::Row& r : filas) {
        factura::Linea l;
        l.dfa_item = f.lineas.size() + 1;
        // The warehouse is looked for in three places: the order line, then the order's header,
        // then the location's default.
        QString almacen = r.str("dpe_almacen").trimmed();
        if (almacen.isEmpty()) almacen = cab.str("alm_codigo").trimmed();
        l.alm_codigo = almacen.isEmpty() ? gs_alm_default : almacen;
        l.tpi_codigo = r.str("tpi_codigo");
        l.art_codigo = r.str("art_codigo");
        l.art_descripcion = r.str("art_descripcion");
        l.art_referencia = r.str("art_referencia");
        l.unm_codigo = r.str("unm_codigo");
        l.dfa_cantidad = r.dbl("dpe_cantidad");
        l.dfa_pdescuento = r.dbl("dpe_pdescuento");
        l.art_ind_impuesto = r.str("art_ind_impuesto");
        // The order's rate: none on a line it did not tax; else the rate the order was priced at,
        // the company's, which the invoice's conditions carry (read back from the line's tax
        // when they carry none).
        const double precio = r.dbl("dpe_precio");
        // Quantity 2 at 100 gives a gross of 200, and a 10 percent discount leaves a subtotal of
        // 180. The subtotal is what the line's tax is measured against when the rate has to be
        // worked back.
        const double bruto = l.dfa_cantidad * precio;
        const double subtotal = bruto - l.dfa_pdescuento / 100 * bruto;
        // A copy for each line, since the rate may be changed below and must not carry over to the
        // next line.
        itbis::Condiciones k = precios;
        // A line the order did not tax gets rate 0 even if the conditions carry one. A taxed line
        // keeps the conditions' rate, and only without one is it derived: tax of 32.40 on a
        // subtotal of 180 gives 100 * 32.40 / 180 = 18. The subtotal test avoids a division by
        // zero on a free line.
        if (!(r.dbl("dpe_impuesto") > 0))
            k.tasa = 0;
        else if (!(k.tasa > 0) && subtotal > 0)
            k.tasa = num::redondearMonto(100 * r.dbl("dpe_impuesto") / subtotal);
        l.dfa_porciento_itbis = k.tasa;
        const bool gravada = l.art_ind_impuesto.trimmed().toUpper() == "S";
        // Where prices include tax and the line is taxed, an order price of 100 at 18 percent goes
        // in as 118; otherwise it goes in as 100.
        l.dfa_precio_itbis = k.preciosIncluyen && k.aplica(gravada)
                                 ? num::redondearMonto(itbis::ConItbis(precio, k.tasa))
                                 : precio;
        // Must get the same k that set the price above. With a different rate or price rule the
        // tax added there would not be the one taken out here, and the net would drift from the
        // order's.
        CalcularLineaFactura(l, k);
        l.lin_codigo = r.str("art_lin");
        l.sbl_codigo = r.str("art_sbl");
        l.art_despacho_conduce = r.str("art_despacho_conduce").isEmpty() ? "N" : r.str("art_despacho_conduce");
        l.art_controla_existencia = r.str("art_controla_existencia");
        f.lineas.append(l);
    }
    // Runs after the loop because it sums the lines as recalculated.
    totalesDeLineas(f);
    return {};
}

// Lines of the pro-formas named by the condition, with their header and article columns.
void consultaPrefacturas(db::Query& q)
{
    // Leaves the query unfinished on purpose: :tdo and :num are not bound, there is no order, and
    // it is not opened. Each caller adds those, which lets the single load and the merge read
    // exactly the same columns. A line without an article type falls back to the working one.
    q.sql("select prf.*, dpf.dpf_item, dpf.alm_codigo, dpf.art_codigo, dpf.unm_codigo,")
        .sql("       dpf.dpf_cantidad, dpf.dpf_precio, dpf.dpf_precio_itbis, dpf.dpf_pdescuento,")
        .sql("       dpf.dpf_impuesto, dpf.dpf_neto, dpf.ven_comision as dpf_comision,")
        .sql("       dpf.dpf_costo_unitario, dpf.dpf_precio_minimo, dpf.dpf_comentario,")
        .sql("       dpf.lin_codigo as dpf_lin, dpf.sbl_codigo as dpf_sbl, art.tpi_codigo,")
        .sql("       dpf.dpf_precio_sin_interes, dpf.dpf_proporcion_inicial,")
        .sql("       art.art_descripcion, art.art_referencia, art.art_ind_impuesto,")
        .sql("       art.art_despacho_conduce, art.art_controla_existencia")
        .sql("  from prefacturas prf")
        .sql("  join prefacturas_detalle dpf on dpf.cia_codigo = prf.cia_codigo")
        .sql("   and dpf.loc_codigo = prf.loc_codigo and dpf.tdo_codigo = prf.tdo_codigo")
        .sql("   and dpf.prf_codigo = prf.prf_codigo")
        .sql("  join articulos art on art.cia_codigo = dpf.cia_codigo")
        .sql("   and art.art_codigo = dpf.art_codigo")
        .sql("   and art.tpi_codigo = coalesce(dpf.tpi_codigo, :tpi)")
        .sql(" where prf.cia_codigo = :cia and prf.loc_codigo = :loc and prf.tdo_codigo = :tdo")
        .sql("   and prf.prf_codigo = :num")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tpi", gs_tpi_codigo);
}

// Turns one row of consultaPrefacturas into an invoice line. It neither numbers the line nor
// completes its amounts, because the merge may still add other lines to it; both are left to the
// caller.
factura::Linea lineaPrefactura(const db::Row& r)
{
    factura::Linea l;
    l.alm_codigo = r.str("alm_codigo");
    l.tpi_codigo = r.str("tpi_codigo");
    l.art_codigo = r.str("art_codigo");
    l.art_descripcion = r.str("art_descripcion");
    l.art_referencia = r.str("art_referencia");
    l.unm_codigo = r.str("unm_codigo");
    l.dfa_pdescuento = r.dbl("dpf_pdescuento");
    l.dfa_cantidad = r.dbl("dpf_cantidad");
    l.dfa_precio = r.dbl("dpf_precio");
    l.dfa_precio_itbis = r.dbl("dpf_precio_itbis");
    // A pro-forma made with the interest disclosed keeps the price before it.
    l.dfa_precio_sin_interes =
        r.dbl("dpf_precio_sin_interes") > 0 ? r.dbl("dpf_precio_sin_interes") : l.dfa_precio_itbis;
    l.dfa_proporcion_inicial = r.dbl("dpf_proporcion_inicial");
    l.dfa_impuesto = r.dbl("dpf_impuesto");
    l.dfa_neto = r.dbl("dpf_neto");
    l.art_ind_impuesto = r.str("art_ind_impuesto");
    l.ven_comision = r.dbl("dpf_comision");
    l.dfa_costo_unitario = r.dbl("dpf_costo_unitario");
    // The classification saved with the pro-forma line is used, not the article's current one.
    l.lin_codigo = r.str("dpf_lin");
    l.sbl_codigo = r.str("dpf_sbl");
    l.art_despacho_conduce = r.str("art_despacho_conduce").isEmpty() ? "N" : r.str("art_despacho_conduce");
    l.art_controla_existencia = r.str("art_controla_existencia");
    l.dfa_comentario = r.str("dpf_comentario");
    // The minimum is compared with the price including tax: a minimum of 118 against a price of
    // 110 marks the line, and an equal price does not.
    l.dfa_debajo_precio_minimo = r.dbl("dpf_precio_minimo") > l.dfa_precio_itbis ? "S" : "N";
    return l;
}

// Used by both the single load and the merge, so it sets only what the two have in common. Totals
// and the reference to the source are left to the caller.
void encabezadoPrefactura(const db::Row& cab, factura::Encabezado& e, Carga& carga)
{
    e.clt_codigo = cab.str("clt_codigo");
    e.ven_codigo = cab.str("ven_codigo");
    e.cpa_codigo = cab.str("cpa_codigo");
    // A pro-forma without a cashier keeps the one already on the invoice.
    if (!cab.str("caj_codigo").trimmed().isEmpty()) e.caj_codigo = cab.str("caj_codigo");
    e.fac_delivery = cab.str("prf_delivery");
    // Name, address and telephone are those written on the pro-forma, so later changes to the
    // customer's record do not show here.
    e.clt_nombres = cab.str("nombre_cliente");
    e.clt_direccion = cab.str("direccion_cliente");
    e.clt_telefono = cab.str("telefono_cliente");
    e.fac_concepto = cab.str("prf_concepto");
    // Handed back in the Carga instead of being written to the invoice header.
    carga.rnc = cab.str("rnc_cliente");
}

// Gross, discount, tax and net of the loaded lines.
void totalesDeLineas(factura::Factura& f)
{
    // The header is what the lines add up to.
    const TotalesFactura t = SumarTotales(f.lineas);
    // The cost is not among these figures, so fac_costo keeps the value it had before the call.
    factura::Encabezado& e = f.encabezado;
    e.fac_bruto = t.bruto;
    e.fac_descuento = t.descuento;
    e.fac_subtotal = t.subtotal;
    e.fac_impuesto = t.impuesto;
    e.fac_neto = t.neto;
}

// Besides filling the invoice, returns the financing terms the pro-forma was quoted with, so the
// caller can offer the same ones.
Carga cargarPrefactura(db::Connection& c, const QString& tdo, qint64 numero, factura::Factura& f)
{
    db::Query q(c);
    consultaPrefacturas(q);
    q.sql(" order by dpf.dpf_item").bind("tdo", tdo).bind("num", numero).open();
    if (q.isEmpty()) return {.error = kNoEncontrada};
    const QList<db::Row> filas = q.rows();
    const db::Row& cab = filas.first();
    if (estado(cab, "prf_estado") == "R") return {.error = kPrefacturaRechazada};
    if (estado(cab, "prf_estado") == "A") return {.error = kPrefacturaFacturada};

    Carga carga;
    encabezadoPrefactura(cab, f.encabezado, carga);
    carga.terminos = true;
    carga.inicial = cab.dbl("prf_inicial");
    carga.cuotas = cab.toInt("prf_cantidad_cuotas");
    // A null interest leaves the field unset, which keeps "none recorded" apart from an interest
    // of 0.
    if (!cab.isNull("prf_interes")) carga.interes = cab.dbl("prf_interes");
    // One line with a price before interest is enough to flag the whole pro-forma.
    for (const db::Row& r : filas)
        if (r.dbl("dpf_precio_sin_interes") > 0) carga.preciosSinInteres = true;
    factura::Encabezado& e = f.encabezado;
    // The stored header amounts are kept; the lines are not added up as they are for an order or a
    // merge.
    e.fac_bruto = cab.dbl("prf_bruto");
    e.fac_descuento = 0;
    e.fac_subtotal = e.fac_bruto;
    e.fac_impuesto = cab.dbl("prf_impuesto");
    e.fac_neto = cab.dbl("prf_neto");
    e.tdo_codigo_referencia = tdo;
    e.fac_codigo_referencia = numero;
    f.lineas.clear();
    for (const db::Row& r : filas) {
        factura::Linea l = lineaPrefactura(r);
        l.dfa_item = f.lineas.size() + 1;
        // Comes after lineaPrefactura because it works from the quantity, prices, tax and net
        // copied there.
        CompletarImporteLinea(l);
        f.lineas.append(l);
    }
    return carga;
}

}  // namespace

Carga CargarReferencia(db::Connection& c, const QString& tdo, qint64 numero, factura::Factura& f,
                       const itbis::Condiciones& precios)
{
    // The loaders write the header and clear the lines as they go, so they get a copy. It replaces
    // f only when the load is accepted, and a refusal leaves the screen's invoice untouched.
    factura::Factura nueva = f;
    const QString tipo = tipoReferencia(c, tdo);
    // Anything that is neither "CV" nor "PE" is tried as a pro-forma. Only the order loader needs
    // the price conditions, since the other two take over amounts already worked out.
    const Carga carga = tipo == "CV"   ? cargarCotizacion(c, tdo, numero, nueva)
                        : tipo == "PE" ? cargarPedido(c, tdo, numero, nueva, precios)
                                       : cargarPrefactura(c, tdo, numero, nueva);
    if (carga.ok()) f = nueva;
    return carga;
}

// Reads the picks one by one, groups equal lines across them and builds one invoice. Picks that
// cannot be used are skipped, whereas a pick of another customer refuses the whole merge. Since
// nueva replaces f only at the end, that refusal leaves the invoice as it was.
Carga FusionarPrefacturas(db::Connection& c, const QList<ClavePrefactura>& picks,
                          factura::Factura& f)
{
    using Grupo = std::tuple<QString, QString, QString, double, double, double>;
    // Lines join when article, unit, warehouse, both prices and discount percentage are all equal.
    // Two lines of 2 and 3 units at the same price become one of 5, but a 10 percent discount on
    // one of them keeps them apart. Prices are compared exactly, without a tolerance.
    QMap<Grupo, factura::Linea> grupos;
    // Holds each key once, added when its group is created.
    QList<Grupo> orden;
    Carga carga;
    factura::Factura nueva = f;
    // Stays true until a pick is accepted, so it marks both the pick that supplies the header and,
    // after the loop, the case where none did.
    bool primera = true;
    QString cliente;
    QStringList ordenes;
    for (const ClavePrefactura& k : picks) {
        db::Query q(c);
        consultaPrefacturas(q);
        q.sql(" order by dpf.dpf_item").bind("tdo", k.first).bind("num", k.second).open();
        // A pick that no longer exists or has no usable lines is passed over without an error.
        if (q.isEmpty()) continue;
        const QList<db::Row> filas = q.rows();
        const db::Row& cab = filas.first();
        // Only pro-formas still pending may be merged; the rest are silently passed over, as
        // the list they were picked from may be older than another station's save.
        if (estado(cab, "prf_indicador_facturada") == "S") continue;
        // State "N" is skipped here as well, although the single load refuses only "R" and "A".
        if (estado(cab, "prf_estado") == "A" || estado(cab, "prf_estado") == "R" ||
            estado(cab, "prf_estado") == "N")
            continue;
        // One invoice sells to one customer: goods quoted to another are not billed to this one.
        if (!primera && cab.str("clt_codigo").trimmed() != cliente) return {.error = kPrefacturasOtroCliente};
        // The first accepted pro-forma sets the customer the others must match and supplies the
        // header. Its delivery and telephone are cleared, since they speak for that one pro-forma
        // only.
        if (primera) {
            cliente = cab.str("clt_codigo").trimmed();
            encabezadoPrefactura(cab, nueva.encabezado, carga);
            nueva.encabezado.fac_delivery.clear();
            nueva.encabezado.clt_telefono.clear();
            primera = false;
        }
        // Only accepted picks enter this list, so the caller learns which pro-formas the invoice
        // really covers and does not close a skipped one.
        carga.prefacturas << k;
        if (!cab.str("prf_orden").trimmed().isEmpty()) ordenes << cab.str("prf_orden").trimmed();
        for (const db::Row& r : filas) {
            const factura::Linea l = lineaPrefactura(r);
            const Grupo g{l.art_codigo, l.unm_codigo, l.alm_codigo, l.dfa_precio,
                          l.dfa_precio_itbis, l.dfa_pdescuento};
            auto it = grupos.find(g);
            if (it == grupos.end()) {
                grupos.insert(g, l);
                orden.append(g);
                continue;
            }
            // Price and discount are equal by the key, so only quantity, tax and net are added up.
            // Description, classification and the remaining fields stay those of the first line in
            // the group.
            factura::Linea& m = it.value();
            m.dfa_cantidad += l.dfa_cantidad;
            m.dfa_impuesto += l.dfa_impuesto;
            m.dfa_neto += l.dfa_neto;
            // Commission and unit cost may differ between the joined lines; the highest of each is
            // kept, not an average.
            m.ven_comision = qMax(m.ven_comision, l.ven_comision);
            m.dfa_costo_unitario = qMax(m.dfa_costo_unitario, l.dfa_costo_unitario);
        }
    }
    // Reached when the list was empty or each pick was passed over.
    if (primera) return {.error = kNoEncontrada};

    // Sorts by article, then unit, warehouse, prices and discount, so the same pro-formas give the
    // same invoice whatever order they were picked in.
    std::sort(orden.begin(), orden.end());
    nueva.lineas.clear();
    for (const Grupo& g : orden) {
        factura::Linea l = grupos.value(g);
        l.dfa_item = nueva.lineas.size() + 1;
        // A comment belongs to one source line and would be misleading on a line that joins
        // several.
        l.dfa_comentario.clear();
        l.dfa_debajo_precio_minimo = "N";
        // Rounded once after adding up, since sums of doubles can leave a trace beyond the cents
        // (0.1 + 0.2 is not exactly 0.3).
        l.dfa_impuesto = num::redondearMonto(l.dfa_impuesto);
        l.dfa_neto = num::redondearMonto(l.dfa_neto);
        // Has to follow the rounding, so the completed amounts agree with the tax and net the line
        // ends up with.
        CompletarImporteLinea(l);
        nueva.lineas.append(l);
    }
    totalesDeLineas(nueva);
    // The reference stays blank: the save closes the picked pro-formas by their keys.
    nueva.encabezado.tdo_codigo_referencia.clear();
    // The number is cleared together with the type, since the invoice comes from several documents
    // and one reference could not name them.
    nueva.encabezado.fac_codigo_referencia = 0;
    // Order numbers go one to a line in pick order; blank ones were left out, and a number that
    // appears twice is kept twice.
    nueva.encabezado.fac_orden = ordenes.join('\n');
    carga.orden = nueva.encabezado.fac_orden;
    f = nueva;
    return carga;
}

// Needs the customer already chosen on the invoice and checks that the application is that
// customer's. It writes straight into f, so every refusal has to stay ahead of the first change to
// the invoice.
Carga ImportarSolicitudCredito(db::Connection& c, const QString& numero, const ReglasSolicitud& k,
                               factura::Factura& f)
{
    const QString cliente = f.encabezado.clt_codigo.trimmed();
    if (cliente.isEmpty()) return {.error = kSinCliente};
    db::Query q(c);
    // In these tables clt_codigo is the application's own number, matched with numero, while
    // codigo_cliente is the customer. The article's list price gets an alias to keep it apart from
    // the price agreed in the application.
    q.sql("select s.codigo_cliente, s.clt_estado, s.clt_ind_facturada, s.clt_limite_credito,")
        .sql("       s.cuotas, s.monto_inicial, d.alm_codigo, d.tpi_codigo, d.art_codigo, d.art_cantidad,")
        .sql("       d.art_precio, a.art_descripcion, a.art_referencia, a.art_ind_impuesto,")
        .sql("       a.lin_codigo, a.sbl_codigo, a.unm_codigo, a.art_controla_existencia,")
        .sql("       a.art_precio as art_precio_lista, a.art_despacho_conduce")
        .sql("  from solicitud_credito s")
        .sql("  join solicitud_credito_articulo d on d.cia_codigo = s.cia_codigo")
        .sql("   and d.clt_codigo = s.clt_codigo")
        .sql("  join articulos a on a.cia_codigo = d.cia_codigo and a.tpi_codigo = d.tpi_codigo")
        .sql("   and a.art_codigo = d.art_codigo")
        .sql(" where s.cia_codigo = :cia and s.clt_codigo = :num")
        .sql(" order by d.art_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("num", numero.trimmed())
        .open();
    if (q.isEmpty()) return {.error = kSolicitudNoExiste};
    const QList<db::Row> filas = q.rows();
    const db::Row& cab = filas.first();
    if (cab.str("codigo_cliente").trimmed() != cliente) return {.error = kSolicitudOtroCliente};
    if (estado(cab, "clt_estado") == "N") return {.error = kSolicitudCreditoAnulada};
    // A pending application is refused only where the rules ask for approval; elsewhere it can be
    // invoiced as it is.
    if (estado(cab, "clt_estado") == "P" && k.requiereAprobacion)
        return {.error = kSolicitudPendiente};
    if (estado(cab, "clt_ind_facturada") == "S") return {.error = kSolicitudFacturada};

    // The approved credit limit travels as the amount, along with the instalments and the down
    // payment.
    Carga carga{.monto = cab.dbl("clt_limite_credito"), .cuotas = cab.toInt("cuotas"),
                .terminos = true, .inicial = cab.dbl("monto_inicial")};
    // Gathers the caller's tax rules into the form the line calculation takes. They hold for the
    // whole application, so one set serves all the lines.
    const itbis::Condiciones condiciones{.tasa = k.itbis,
                                         .clientePaga = k.clientePagaItbis,
                                         .localidadNcf = k.ncfLocalidad,
                                         .documentoNcf = k.ncfTipo,
                                         .preciosIncluyen = k.transparentarItbis};
    // Lines already typed on the invoice are dropped; the header keeps its customer and its other
    // data and gains the application's number.
    f.lineas.clear();
    f.encabezado.numero_solicitud_credito = numero.trimmed();
    for (const db::Row& r : filas) {
        factura::Linea l;
        l.dfa_item = f.lineas.size() + 1;
        l.art_ind_impuesto = r.str("art_ind_impuesto");
        l.art_despacho_conduce = r.str("art_despacho_conduce").isEmpty() ? "N" : r.str("art_despacho_conduce");
        l.alm_codigo = r.str("alm_codigo");
        l.tpi_codigo = r.str("tpi_codigo");
        l.art_codigo = r.str("art_codigo");
        l.art_descripcion = r.str("art_descripcion");
        l.art_referencia = r.str("art_referencia");
        l.unm_codigo = r.str("unm_codigo");
        l.dfa_cantidad = num::redondearMonto(r.dbl("art_cantidad"));
        // The price goes into the field that CalcularLineaFactura starts from. With tresD it is
        // the article's current list price, otherwise the price written in the application.
        l.dfa_precio_itbis = num::redondearMonto(k.tresD ? r.dbl("art_precio_lista") : r.dbl("art_precio"));
        CalcularLineaFactura(l, condiciones);
        l.lin_codigo = r.str("lin_codigo");
        l.sbl_codigo = r.str("sbl_codigo");
        // When the document type does not move stock, no line is stock controlled, whatever the
        // article says.
        l.art_controla_existencia = k.tipoAfectaExistencia ? r.str("art_controla_existencia") : "N";
        f.lineas.append(l);
    }
    // The header amounts are the sum of the recalculated lines; the application's amount travels
    // only in the Carga.
    totalesDeLineas(f);
    return carga;
}

// Builds the statement from whichever criteria are filled in. Each one appends its own condition
// and binding, so a blank criterion leaves no trace in the SQL.
QList<db::Row> BuscarPrefacturas(db::Connection& c, const CriterioPrefacturas& k)
{
    db::Query q(c);
    q.sql("select * from viewprefactura where cia_codigo = :cia").bind("cia", gs_cia_codigo);
    if (!k.todasLocalidades) q.sql("   and loc_codigo = :loc").bind("loc", gs_loc_codigo);
    // Both boxes ticked or both clear mean no filter. A null indicator counts as not invoiced.
    if (k.facturadas != k.noFacturadas)
        q.sql(k.facturadas ? "   and coalesce(prf_indicador_facturada, 'N') = 'S'"
                           : "   and coalesce(prf_indicador_facturada, 'N') = 'N'");
    // Bound as days, so a pro-forma stored with a date alone counts on its first day too; the
    // whole last day counts, whatever the time the pro-forma was written at.
    if (k.desde.isValid()) q.sql("   and prf_fecha >= :desde").bind("desde", k.desde);
    // The bound is the day after hasta with a strict comparison, which takes in any hour of the
    // last day.
    if (k.hasta.isValid()) q.sql("   and prf_fecha < :hasta").bind("hasta", k.hasta.addDays(1));
    // A customer code overrides the name: the name is searched, as a fragment anywhere in the
    // field, only when no code is given.
    if (!k.clt_codigo.trimmed().isEmpty())
        q.sql("   and clt_codigo = :clt").bind("clt", k.clt_codigo.trimmed());
    else if (!k.nombre.trimmed().isEmpty())
        // Either case matches, on both engines.
        q.sql("   and upper(clt_nombres) like :nombre")
            .bind("nombre", QString("%" + k.nombre.trimmed().toUpper() + "%"));
    if (!k.tdo_codigo.trimmed().isEmpty())
        q.sql("   and tdo_codigo = :tdo").bind("tdo", k.tdo_codigo.trimmed());
    // Either end of the number range is left open by 0 or a negative value.
    if (k.desdeNumero > 0) q.sql("   and prf_codigo >= :dnum").bind("dnum", k.desdeNumero);
    if (k.hastaNumero > 0) q.sql("   and prf_codigo <= :hnum").bind("hnum", k.hastaNumero);
    // The choices exclude each other in this order: all states, open ones, the default for a blank
    // state, and one given state.
    if (k.todosLosEstados) {
        // no condition on the state
    } else if (k.abiertas) {
        // Without the coalesce, a null state would make "not in" yield null and an open pro-forma
        // would vanish from the list.
        q.sql("   and coalesce(prf_estado, '') not in ('A', 'R', 'N')");
    } else if (k.estado.trimmed().isEmpty()) {
        // A blank state hides rejected and annulled pro-formas but still shows those in state "A",
        // unlike the open filter above.
        q.sql("   and coalesce(prf_estado, '') <> 'R' and coalesce(prf_estado, '') <> 'N'");
    } else {
        q.sql("   and prf_estado = :estado").bind("estado", k.estado.trimmed());
    }
    // Both orders end in prf_codigo, so pro-formas of the same date and type come out in a steady
    // sequence.
    q.sql(k.porNumero ? " order by cia_codigo, loc_codigo, tdo_codigo, prf_codigo"
                      : " order by cia_codigo, loc_codigo, prf_fecha, tdo_codigo, prf_codigo");
    q.open();
    return q.rows();
}

// Numbers 12 and 15 give " prf_codigo in (12,15)", with a leading space so it can be appended to a
// statement. No picks give an empty text, since "in ()" is not valid SQL; the caller has to handle
// that case, because an empty condition would not restrict anything. Only the numbers enter the
// text, not the document types of the picks.
QString CondicionPrefacturas(const QList<ClavePrefactura>& picks)
{
    QStringList numeros;
    for (const ClavePrefactura& p : picks) numeros << QString::number(p.second);
    return numeros.isEmpty() ? QString() : " prf_codigo in (" + numeros.join(',') + ")";
}

}  // namespace referencias
