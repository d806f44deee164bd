/*
 * Builds the queries of the sales reports (quotations, pre-invoices, invoices, returns, products,
 * payments, cashiers, taxes, sellers) and writes two outputs: payment lines as text and the
 * billing movements as a workbook. A report takes a filter structure, adds its criteria to a
 * CriteriosReporte and returns report::Data or a list of rows. Session globals supply the working
 * company and the user's locations, which LocalidadesDelUsuario or, for movements,
 * AlcanceMovimientos turns into conditions. Conditions and computed columns refer to tables by
 * alias, so a change of alias in a source must be carried through its criteria, order and helpers.
 */
#include "sales/reportesventas.h"

#include <QSet>
#include <algorithm>
#include <cmath>

#include "core/lookups/criterios.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/office/fixedtext.h"
#include "platform/office/xlsx.h"
#include "sales/estadoventa.h"

namespace reportesventas {

// Restricts a query to the locations the logged-in user may see. It comes on top of the location
// the report was asked for, so naming a location outside the user's list returns nothing. The
// column is passed in because the alias differs from one query to another.
void LocalidadesDelUsuario(CriteriosReporte& q, const QString& columna)
{
    // With nobody logged in there is no list to apply, and the query stays unrestricted.
    if (gs_usr_codigo.trimmed().isEmpty()) return;
    // A logged-in user without locations must see nothing. An empty list passed to lista would be
    // no filter at all, which is why a condition that is false for all rows is written instead.
    if (gs_lista_localidades.isEmpty()) {
        q.where("1 = 0");
        return;
    }
    // lista takes its codes as one text, one code per line.
    q.lista(columna, gs_lista_localidades.join('\n'));
}

// The buyer's name comes from one of two places. A type that affects receivables takes it from the
// customer master by code; the others take the name written for that one document in
// facturas_clientes_contado, found by location, type and number. Either way a missing record gives
// an empty name, so the document still prints.
QString NombreClienteDocumento(db::Connection& c, bool afectaCxc, const QString& clt_codigo,
                               const QString& loc_codigo, const QString& tdo_codigo,
                               qint64 numero)
{
    db::Query q(c);
    if (afectaCxc) {
        q.sql("select clt_nombres, clt_apellidos from clientes")
            .sql(" where cia_codigo = :cia and clt_codigo = :clt")
            .bind("cia", gs_cia_codigo)
            .bind("clt", clt_codigo.trimmed())
            .open();
        if (q.isEmpty()) return {};
        // The outer trim removes the joining space when one of the two names is blank.
        return QString(q.str("clt_nombres").trimmed() + " " + q.str("clt_apellidos").trimmed())
            .trimmed();
    }
    q.sql("select clt_nombres from facturas_clientes_contado")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and fac_codigo = :num")
        .bind("cia", gs_cia_codigo)
        .bind("loc", loc_codigo.trimmed())
        .bind("tdo", tdo_codigo.trimmed())
        .bind("num", numero)
        .open();
    return q.isEmpty() ? QString() : q.str("clt_nombres").trimmed();
}

// Adds a nombre_cliente column worked out per row by NombreClienteDocumento, which runs a further
// query for each. The select must therefore bring tdo_afecta_cxc, clt_codigo, loc_codigo,
// tdo_codigo and the column named in columnaNumero. The lambda holds the connection and that name
// by reference, so it must not be kept beyond this call.
report::Data ConNombreCliente(db::Connection& c, db::Query& q, const QString& columnaNumero)
{
    return report::Data::fromSelect(q, "nombre_cliente", [&c, &columnaNumero](const db::Cursor& r) {
        // The mark is trimmed and put in capitals before the comparison, so "s " also selects the
        // customer master.
        return QVariant(NombreClienteDocumento(c, r.str("tdo_afecta_cxc").trimmed().toUpper() == "S",
                                               r.str("clt_codigo"), r.str("loc_codigo"), r.str("tdo_codigo"),
                                               r.integer(columnaNumero)));
    });
}

// One row per quotation line, with the quotation's own amounts repeated on each of them. A
// quotation of three lines carries its cot_neto three times: totals over the rows must add the
// dco_ amounts, or count the cot_ ones once per document. A quotation without lines does not
// appear, because the detail is an inner join, and no condition is put on the state.
report::Data Cotizaciones(db::Connection& c, const FiltroDocumentos& f)
{
    CriteriosReporte q(c, "cot.cia_codigo", gs_cia_codigo);
    // The article is looked up within the working inventory type and by a left join, so a line
    // whose code is not found there still prints, with a null description.
    q.select("select cot.loc_codigo, cot.tdo_codigo, tdo.tdo_descripcion, cot.cot_codigo, cot.cot_fecha,")
        .select("       cot.clt_codigo, cot.clt_nombres, cot.cot_bruto, cot.cot_impuesto, cot.cot_neto,")
        .select("       dco.art_codigo, dco.dco_cantidad, dco.dco_precio,")
        .select("       dco.dco_bruto, dco.dco_impuesto, dco.dco_neto,")
        .select("       art.art_descripcion as descripcion_articulo")
        .from("cotizaciones cot"
              " join companias cia on cia.cia_codigo = cot.cia_codigo"
              " join localidades loc on loc.cia_codigo = cot.cia_codigo"
              "  and loc.loc_codigo = cot.loc_codigo"
              " join tipos_documentos tdo on tdo.cia_codigo = cot.cia_codigo"
              "  and tdo.tdo_codigo = cot.tdo_codigo"
              " join cotizaciones_detalle dco on dco.cia_codigo = cot.cia_codigo"
              "  and dco.loc_codigo = cot.loc_codigo and dco.tdo_codigo = cot.tdo_codigo"
              "  and dco.cot_codigo = cot.cot_codigo"
              " left join vendedores ven on ven.cia_codigo = cot.cia_codigo"
              "  and ven.ven_codigo = cot.ven_codigo"
              " left join articulos art on art.cia_codigo = dco.cia_codigo"
              "  and art.tpi_codigo = :tpi and art.art_codigo = dco.art_codigo")
        .bind("tpi", gs_tpi_codigo)
        .igual("cot.loc_codigo", f.loc_codigo);
    LocalidadesDelUsuario(q, "cot.loc_codigo");
    q.igual("cot.tdo_codigo", f.tdo_codigo)
        .rangoNumeros("cot.cot_codigo", f.numeroDesde, f.numeroHasta)
        .rangoFechas("cot.cot_fecha", f.fechaDesde, f.fechaHasta)
        .igual("cot.clt_codigo", f.clt_codigo)
        .rango("cot.ven_codigo", f.venDesde, f.venHasta)
        .orden("cot.cia_codigo, cot.loc_codigo, cot.tdo_codigo, cot.cot_codigo, dco.dco_item");
    return report::Data::fromSelect(q.consulta());
}

// Pre-invoices with a net above 0, one row each. tdo_afecta_cxc is in the select for
// ConNombreCliente, which decides by it where the name is read. With porVendedor the seller goes
// ahead of type and number in the order, which brings a seller's documents together within a
// location.
report::Data PreFacturas(db::Connection& c, const FiltroDocumentos& f, int estado,
                         bool porVendedor)
{
    // Here the choice counts from 0: 0 is 'P', 1 is 'A' and 2 is 'R'. Facturas counts the same
    // letters from 1, so a number must not be carried from one report to the other.
    static const char* const kEstados[] = {"P", "A", "R"};
    CriteriosReporte q(c, "prf.cia_codigo", gs_cia_codigo);
    q.select("select prf.loc_codigo, prf.tdo_codigo, tdo.tdo_afecta_cxc, prf.prf_codigo, prf.prf_fecha,")
        .select("       prf.clt_codigo, prf.ven_codigo, ven.ven_nombre, prf.prf_bruto, prf.prf_descuento,")
        .select("       prf.prf_impuesto, prf.prf_neto")
        .from("prefacturas prf"
              " join companias cia on cia.cia_codigo = prf.cia_codigo"
              " join localidades loc on loc.cia_codigo = prf.cia_codigo"
              "  and loc.loc_codigo = prf.loc_codigo"
              " join tipos_documentos tdo on tdo.cia_codigo = prf.cia_codigo"
              "  and tdo.tdo_codigo = prf.tdo_codigo"
              " left join vendedores ven on ven.cia_codigo = prf.cia_codigo"
              "  and ven.ven_codigo = prf.ven_codigo")
        .igual("prf.loc_codigo", f.loc_codigo);
    LocalidadesDelUsuario(q, "prf.loc_codigo");
    q.igual("prf.tdo_codigo", f.tdo_codigo)
        .rangoNumeros("prf.prf_codigo", f.numeroDesde, f.numeroHasta)
        .rangoFechas("prf.prf_fecha", f.fechaDesde, f.fechaHasta)
        .igual("prf.clt_codigo", f.clt_codigo)
        .rango("prf.ven_codigo", f.venDesde, f.venHasta)
        .where("prf.prf_neto > 0");
    // A number outside 0 to 2, such as -1, adds no condition and brings the three states together.
    if (estado >= 0 && estado < 3) q.where("prf.prf_estado = :estado").bind("estado", kEstados[estado]);
    q.orden(porVendedor ? "prf.cia_codigo, prf.loc_codigo, prf.ven_codigo, prf.tdo_codigo, prf.prf_codigo"
                        : "prf.cia_codigo, prf.loc_codigo, prf.tdo_codigo, prf.prf_codigo");
    return ConNombreCliente(c, q.consulta(), "prf_codigo");
}

// Customer returns, one row each, with both possible names of the buyer. The cash name belongs to
// the invoice returned, so facturas_clientes_contado is joined by the reference type and number,
// in the return's own location. Of the seller range just venDesde is used, as an exact code. The
// condition on tdo_tipo keeps to documents of type 'DV'.
report::Data Devoluciones(db::Connection& c, const FiltroDocumentos& f, int estado)
{
    CriteriosReporte q(c, "dev.cia_codigo", gs_cia_codigo);
    q.select("select dev.loc_codigo, dev.tdo_codigo, tdo.tdo_descripcion, dev.dev_codigo, dev.dev_fecha,")
        .select("       dev.clt_codigo, dev.tdo_codigo_referencia, dev.fac_codigo_referencia,")
        .select("       dev.dev_bruto, dev.dev_descuento, dev.dev_impuesto, dev.dev_neto,")
        .select("       trim(coalesce(clt.clt_nombres, '') || ' ' || coalesce(clt.clt_apellidos, ''))")
        .select("         as nombre_maestro, fcc.clt_nombres as nombre_contado")
        .from("devoluciones_ventas dev"
              " join companias cia on cia.cia_codigo = dev.cia_codigo"
              " join localidades loc on loc.cia_codigo = dev.cia_codigo"
              "  and loc.loc_codigo = dev.loc_codigo"
              " join tipos_documentos tdo on tdo.cia_codigo = dev.cia_codigo"
              "  and tdo.tdo_codigo = dev.tdo_codigo"
              " left join vendedores ven on ven.cia_codigo = dev.cia_codigo"
              "  and ven.ven_codigo = dev.ven_codigo"
              " left join clientes clt on clt.cia_codigo = dev.cia_codigo"
              "  and clt.clt_codigo = dev.clt_codigo"
              " left join facturas_clientes_contado fcc on fcc.cia_codigo = dev.cia_codigo"
              "  and fcc.loc_codigo = dev.loc_codigo"
              "  and fcc.tdo_codigo = dev.tdo_codigo_referencia"
              "  and fcc.fac_codigo = dev.fac_codigo_referencia")
        .lista("loc.loc_codigo", f.locales);
    LocalidadesDelUsuario(q, "dev.loc_codigo");
    q.igual("dev.tdo_codigo", f.tdo_codigo)
        .rangoNumeros("dev.dev_codigo", f.numeroDesde, f.numeroHasta)
        .rangoFechas("dev.dev_fecha", f.fechaDesde, f.fechaHasta)
        .igual("dev.clt_codigo", f.clt_codigo)
        .igual("dev.ven_codigo", f.venDesde)
        .igual("dev.tdo_codigo_referencia", f.tdo_codigo_referencia)
        .where("tdo.tdo_tipo = 'DV'");
    // The numbers follow another order than in Facturas: 1 is 'A' and 2 is 'P' here, the reverse
    // of there. Any other number means every return that is not 'R', so pending ones are included
    // by default.
    switch (estado) {
        case 1:
            q.where("dev.dev_estado = 'A'");
            break;
        case 2:
            q.where("dev.dev_estado = 'P'");
            break;
        case 3:
            q.where("dev.dev_estado = 'R'");
            break;
        default:
            q.where("dev.dev_estado <> 'R'");
            break;
    }
    q.orden("dev.cia_codigo, dev.loc_codigo, dev.tdo_codigo, dev.dev_codigo");
    // The cash buyer's name wins when there is one; the customer master's is the fallback. Both
    // came with the row through left joins, so this report needs no extra query per row, unlike
    // those that go through ConNombreCliente.
    return report::Data::fromSelect(q.consulta(), "nombre_cliente", [](const db::Cursor& r) {
        const QString contado = r.str("nombre_contado").trimmed();
        return QVariant(contado.isEmpty() ? r.str("nombre_maestro").trimmed() : contado);
    });
}

// Invoices, one row each, shared by the listings by date, customer, payment condition and credit.
// The amounts depend on the currency criterion, the rows on estado and soloCredito, and the order
// on the three por... marks. The buyer's name is looked up per row at the end, by
// ConNombreCliente.
report::Data Facturas(db::Connection& c, const FiltroFacturas& f, int estado, bool soloCredito)
{
    static const char* const kEstados[] = {"P", "A", "R"};
    // Without a chosen currency the listing may mix several, so amounts are brought to the base
    // currency to be summed. With one chosen they stay as stored, since the rows then share it.
    const bool convertir = f.mon_codigo.trimmed().isEmpty();
    // Writes the select text of one amount. With 100 stored at a rate of 58.50 the converted
    // column reads 5850; a null rate counts as 1. The "as" gives the product the stored column's
    // name, so readers find fac_neto under the same name in both cases.
    auto monto = [convertir](const QString& col) {
        return convertir ? QString("fac." + col + " * coalesce(fac.mon_tasa, 1) as " + col)
                         : QString("fac." + col);
    };
    CriteriosReporte q(c, "fac.cia_codigo", gs_cia_codigo);
    q.select("select fac.loc_codigo, fac.tdo_codigo, fac.fac_codigo, fac.fac_fecha, fac.clt_codigo,")
        .select("       fac.numero_solicitud_credito, fac.cpa_codigo, " + monto("fac_bruto") + ",")
        .select("       " + monto("fac_descuento") + ", " + monto("fac_impuesto") + ",")
        .select("       " + monto("fac_neto") + ", cpa.cpa_descripcion,")
        .select("       tdo.tdo_descripcion, tdo.tdo_afecta_cxc,")
        .select("       trim(coalesce(clt.clt_nombres, '') || ' ' || coalesce(clt.clt_apellidos, ''))")
        .select("         as nombre_maestro")
        .from("facturas fac"
              " join companias cia on cia.cia_codigo = fac.cia_codigo"
              " join localidades loc on loc.cia_codigo = fac.cia_codigo"
              "  and loc.loc_codigo = fac.loc_codigo"
              " join tipos_documentos tdo on tdo.cia_codigo = fac.cia_codigo"
              "  and tdo.tdo_codigo = fac.tdo_codigo"
              " left join vendedores ven on ven.cia_codigo = fac.cia_codigo"
              "  and ven.ven_codigo = fac.ven_codigo"
              " left join condiciones_pago cpa on cpa.cia_codigo = fac.cia_codigo"
              "  and cpa.cpa_codigo = fac.cpa_codigo"
              " left join clientes clt on clt.cia_codigo = fac.cia_codigo"
              "  and clt.clt_codigo = fac.clt_codigo")
        .lista("loc.loc_codigo", f.locales);
    LocalidadesDelUsuario(q, "fac.loc_codigo");
    q.igual("fac.tdo_codigo", f.tdo_codigo)
        .rangoNumeros("fac.fac_codigo", f.numeroDesde, f.numeroHasta)
        .rangoFechas("fac.fac_fecha", f.fechaDesde, f.fechaHasta)
        .igual("fac.clt_codigo", f.clt_codigo);
    // The name written on the invoice counts just when no customer code was given; a code already
    // settles whose invoices are wanted, and an old or differently typed name would hide some of
    // them.
    if (f.clt_codigo.trimmed().isEmpty()) q.igual("fac.clt_nombres", f.clt_nombres);
    q.igual("fac.mon_codigo", f.mon_codigo)
        .rango("fac.ven_codigo", f.venDesde, f.venHasta)
        .igual("clt.cgr_codigo", f.cgr_codigo);
    // 1 is 'P', 2 is 'A' and 3 is 'R', hence the subtraction to reach the array. Any other number
    // falls to the sale condition of EsVenta, which is the ordinary listing.
    if (estado >= 1 && estado <= 3)
        q.where("fac.fac_estado = :estado").bind("estado", kEstados[estado - 1]);
    else
        q.where(EsVenta("fac.fac_estado"));
    q.whereSi(soloCredito, "tdo.tdo_afecta_cxc = 'S'");
    // The tail of the order, shared by the three layouts below: by date first, or straight by type
    // and number.
    const QString resto = f.porFecha ? "fac.fac_fecha, fac.tdo_codigo, fac.fac_codigo"
                                     : "fac.tdo_codigo, fac.fac_codigo";
    q.igual("fac.cpa_codigo", f.cpa_codigo);
    // porCliente is looked at before porCondicion, so with both set the listing is by customer.
    // There the customer stands ahead of the location, which joins one customer's invoices from
    // several locations; the other two orders keep each location together.
    if (f.porCliente)
        q.orden("fac.cia_codigo, fac.clt_codigo, fac.loc_codigo, " + resto);
    else if (f.porCondicion)
        q.orden("fac.cia_codigo, fac.loc_codigo, fac.cpa_codigo, " + resto);
    else
        q.orden("fac.cia_codigo, fac.loc_codigo, " + resto);
    return ConNombreCliente(c, q.consulta(), "fac_codigo");
}

// The returns that go with a listing of invoices, selected by the same filter. Type and number
// range are compared with the invoice referred to, while the dates are the return's own: an
// invoice of March returned in April shows among the returns of April. Rejected returns ('R') are
// left out.
report::Data DevolucionesDeFacturas(db::Connection& c, const FiltroFacturas& f)
{
    // A return keeps no currency nor buyer's name of its own: both are the invoice's it returns,
    // and so is the rate that brings it to the base currency when no currency is chosen.
    const bool convertir = f.mon_codigo.trimmed().isEmpty();
    // Same conversion as in Facturas, but with the rate taken from fr, the invoice returned. That
    // invoice is a left join: when it is not found the rate is null, counts as 1, and the amount
    // stays as stored.
    auto monto = [convertir](const QString& col) {
        return convertir ? QString("d." + col + " * coalesce(fr.mon_tasa, 1) as " + col)
                         : QString("d." + col);
    };
    CriteriosReporte q(c, "d.cia_codigo", gs_cia_codigo);
    q.select("select d.cia_codigo, d.loc_codigo, d.tdo_codigo, d.dev_codigo, d.dev_fecha,")
        .select("       d.clt_codigo, d.ven_codigo, d.tdo_codigo_referencia,")
        .select("       d.fac_codigo_referencia, d.dev_estado, t.tdo_descripcion,")
        .select("       " + monto("dev_bruto") + ", " + monto("dev_descuento") + ",")
        .select("       " + monto("dev_impuesto") + ", " + monto("dev_neto") + ",")
        .select("       trim(coalesce(clt.clt_nombres, '') || ' ' || coalesce(clt.clt_apellidos, ''))")
        .select("         as nombre_cliente")
        .from("devoluciones_ventas d"
              " join tipos_documentos t on t.cia_codigo = d.cia_codigo"
              "  and t.tdo_codigo = d.tdo_codigo"
              " left join facturas fr on fr.cia_codigo = d.cia_codigo"
              "  and fr.loc_codigo = d.loc_codigo and fr.tdo_codigo = d.tdo_codigo_referencia"
              "  and fr.fac_codigo = d.fac_codigo_referencia"
              " left join clientes clt on clt.cia_codigo = d.cia_codigo"
              "  and clt.clt_codigo = d.clt_codigo")
        .lista("d.loc_codigo", f.locales);
    LocalidadesDelUsuario(q, "d.loc_codigo");
    // The chosen type goes to tdo_codigo_referencia, not to tdo_codigo: the filter holds an
    // invoice type, and the return has a type of its own that would not match it.
    q.igual("d.tdo_codigo_referencia", f.tdo_codigo)
        .rangoNumeros("d.fac_codigo_referencia", f.numeroDesde, f.numeroHasta)
        .rango("d.ven_codigo", f.venDesde, f.venHasta)
        .rangoFechas("d.dev_fecha", f.fechaDesde, f.fechaHasta)
        .igual("d.clt_codigo", f.clt_codigo);
    // The buyer's name is compared on the invoice returned, again just when there is no customer
    // code. Asking for a name therefore also drops returns whose invoice is not found.
    if (f.clt_codigo.trimmed().isEmpty()) q.igual("fr.clt_nombres", f.clt_nombres);
    q.igual("fr.mon_codigo", f.mon_codigo)
        .igual("clt.cgr_codigo", f.cgr_codigo)
        .where("d.dev_estado <> 'R'")
        .orden(f.porFecha ? "d.cia_codigo, d.loc_codigo, d.dev_fecha, d.tdo_codigo, d.dev_codigo"
                          : "d.cia_codigo, d.loc_codigo, d.tdo_codigo, d.dev_codigo");
    return report::Data::fromSelect(q.consulta());
}

namespace {

// Adds the state criterion with the numbering of Facturas: 1 'P', 2 'A', 3 'R', and the sale
// condition for the rest. It binds a parameter named estado, so a query that calls it must not use
// that name for something else.
void EstadoFactura(CriteriosReporte& q, const QString& columna, int estado)
{
    static const char* const kEstados[] = {"P", "A", "R"};
    if (estado >= 1 && estado <= 3)
        q.where(columna + " = :estado").bind("estado", kEstados[estado - 1]);
    else
        q.where(EsVenta(columna));
}

}  // namespace

namespace {

// The sales by product read invoice lines and the lines returned from them as one list: a return
// line takes its own type, number and date with its quantity and amounts negated, so an article's
// sums are what was sold less what came back. tdo_filtro and numero_filtro are the invoice's own
// (the returned invoice's for a return line), which the type and number criteria select by.
const char* const kLineasVentaYDevolucion =
    "(select v.cia_codigo, v.loc_codigo, v.loc_descripcion, v.loc_telefono, v.tdo_codigo,"
    "        v.fac_codigo, v.fac_fecha, v.fac_estado, v.tdo_codigo as tdo_filtro,"
    "        v.fac_codigo as numero_filtro, v.clt_codigo, v.pro_codigo, v.pro_descripcion,"
    "        v.sec_codigo, v.sec_descripcion, v.ven_codigo, v.ven_nombre, v.art_codigo,"
    "        v.art_descripcion, v.art_referencia, v.lin_codigo, v.lin_descripcion, v.sbl_codigo,"
    "        v.mar_codigo, v.dfa_item, v.dfa_cantidad, v.dfa_precio, v.dfa_precio_itbis,"
    "        v.dfa_bruto, v.dfa_descuento, v.dfa_impuesto, v.dfa_neto,"
    "        case when v.tdo_afecta_cxc = 'S' then v.nombre_completo_cliente"
    "             else coalesce(fcc.clt_nombres, '') end as nombre_cliente"
    "   from vwfacturas_detalle v"
    "   left join facturas_clientes_contado fcc on fcc.cia_codigo = v.cia_codigo"
    "    and fcc.loc_codigo = v.loc_codigo and fcc.tdo_codigo = v.tdo_codigo"
    "    and fcc.fac_codigo = v.fac_codigo"
    " union all "
    " select dde.cia_codigo, dde.loc_codigo, loc.loc_descripcion, loc.loc_telefono,"
    "        dde.tdo_codigo, dde.dev_codigo, dev.dev_fecha, dev.dev_estado,"
    "        dev.tdo_codigo_referencia, dev.fac_codigo_referencia, dev.clt_codigo,"
    "        clt.pro_codigo, pro.pro_descripcion, clt.sec_codigo, sec.sec_descripcion,"
    "        dev.ven_codigo, ven.ven_nombre, dde.art_codigo, art.art_descripcion,"
    "        art.art_referencia, art.lin_codigo, lin.lin_descripcion, art.sbl_codigo,"
    "        art.mar_codigo, dde.dde_item, -dde.dde_cantidad, dde.dde_precio,"
    "        case when dde.dde_cantidad <> 0 then dde.dde_neto / dde.dde_cantidad"
    "             else dde.dde_precio end,"
    "        -dde.dde_bruto, -dde.dde_descuento, -dde.dde_impuesto, -dde.dde_neto,"
    "        case when tdr.tdo_afecta_cxc = 'S'"
    "             then trim(coalesce(clt.clt_nombres, '') || ' ' || coalesce(clt.clt_apellidos, ''))"
    "             else coalesce(fcc.clt_nombres, '') end"
    "   from devoluciones_ventas_detalle dde"
    "   join devoluciones_ventas dev on dev.cia_codigo = dde.cia_codigo"
    "    and dev.loc_codigo = dde.loc_codigo and dev.tdo_codigo = dde.tdo_codigo"
    "    and dev.dev_codigo = dde.dev_codigo"
    "   left join localidades loc on loc.cia_codigo = dde.cia_codigo and loc.loc_codigo = dde.loc_codigo"
    "   left join clientes clt on clt.cia_codigo = dev.cia_codigo and clt.clt_codigo = dev.clt_codigo"
    "   left join provincias_pueblos pro on pro.cia_codigo = clt.cia_codigo"
    "    and pro.pro_codigo = clt.pro_codigo"
    "   left join sectores sec on sec.cia_codigo = clt.cia_codigo and sec.pro_codigo = clt.pro_codigo"
    "    and sec.sec_codigo = clt.sec_codigo"
    "   left join vendedores ven on ven.cia_codigo = dev.cia_codigo and ven.ven_codigo = dev.ven_codigo"
    "   left join articulos art on art.cia_codigo = dde.cia_codigo and art.tpi_codigo = dde.tpi_codigo"
    "    and art.art_codigo = dde.art_codigo"
    "   left join lineas lin on lin.cia_codigo = art.cia_codigo and lin.lin_codigo = art.lin_codigo"
    "   left join tipos_documentos tdr on tdr.cia_codigo = dev.cia_codigo"
    "    and tdr.tdo_codigo = dev.tdo_codigo_referencia"
    "   left join facturas_clientes_contado fcc on fcc.cia_codigo = dev.cia_codigo"
    "    and fcc.loc_codigo = dev.loc_codigo and fcc.tdo_codigo = dev.tdo_codigo_referencia"
    "    and fcc.fac_codigo = dev.fac_codigo_referencia) v";

}  // namespace

// Sales by article from invoice lines and return lines read as one list. Returns arrive with
// negated figures, so plain sums give the net result: 5 sold and 2 returned appear as 5 and -2 and
// add up to 3. A return falls on its own date, so goods sold in March and returned in April lower
// April. The five groupings share the select and differ in the order of the rows alone.
report::Data VentasProductos(db::Connection& c, const FiltroVentasProductos& f,
                             AgrupacionProductos agrupacion)
{
    CriteriosReporte q(c, "v.cia_codigo", gs_cia_codigo);
    q.select("select v.loc_codigo, v.loc_descripcion, v.tdo_codigo, v.fac_codigo, v.fac_fecha,")
        .select("       v.clt_codigo, v.nombre_cliente, v.pro_codigo as provincia, v.pro_descripcion,")
        .select("       v.sec_codigo as sector, v.sec_descripcion, v.ven_codigo, v.ven_nombre,")
        .select("       v.art_codigo, v.art_descripcion, v.art_referencia, v.lin_codigo,")
        .select("       v.lin_descripcion, v.sbl_codigo, v.dfa_cantidad, v.dfa_precio, v.dfa_bruto,")
        .select("       v.dfa_descuento, v.dfa_impuesto, v.dfa_neto")
        .from(kLineasVentaYDevolucion)
        .igual("v.loc_codigo", f.loc_codigo);
    LocalidadesDelUsuario(q, "v.loc_codigo");
    // Type and number go against the filter columns, which on a return line hold the invoice's
    // type and number. Comparing tdo_codigo and fac_codigo instead would lose the returns of the
    // invoices asked for, since those columns show the return's own.
    q.igual("v.tdo_filtro", f.tdo_codigo)
        .rangoNumeros("v.numero_filtro", f.numeroDesde, f.numeroHasta)
        .rangoFechas("v.fac_fecha", f.fechaDesde, f.fechaHasta)
        .igual("v.clt_codigo", f.clt_codigo)
        // A return line counts while its return is neither annulled nor void, as a sale does.
        .where(EsVenta("v.fac_estado"))
        .igual("v.pro_codigo", f.pro_codigo)
        .igual("v.sec_codigo", f.sec_codigo);
    // Two articles may be asked for side by side. With both given a line may match either, which
    // takes a bracketed "or" so that it does not loosen the other criteria; with one given,
    // whichever box holds it, this is a plain equality.
    const QString uno = f.art_codigo.trimmed(), otro = f.otro_art_codigo.trimmed();
    if (!uno.isEmpty() && !otro.isEmpty())
        q.where("(v.art_codigo = :art1 or v.art_codigo = :art2)").bind("art1", uno).bind("art2", otro);
    else
        q.igual("v.art_codigo", uno.isEmpty() ? otro : uno);
    q.igual("v.lin_codigo", f.lin_codigo).igual("v.sbl_codigo", f.sbl_codigo).igual("v.mar_codigo", f.mar_codigo);
    // Layouts that break on a group need its rows next to each other, so the grouping columns are
    // put between the company and the document. A new grouping needs its own case here: without
    // one the prefix stays empty and the rows come by document.
    QString orden;
    switch (agrupacion) {
        case AgrupacionProductos::Articulo: orden = "v.art_codigo, "; break;
        case AgrupacionProductos::Vendedor: orden = "v.art_codigo, v.ven_codigo, "; break;
        case AgrupacionProductos::LineaSubLinea: orden = "v.lin_codigo, v.sbl_codigo, "; break;
        case AgrupacionProductos::Sector: orden = "v.pro_codigo, v.sec_codigo, v.art_codigo, "; break;
        case AgrupacionProductos::Localidad: orden = "v.art_codigo, v.loc_codigo, "; break;
    }
    // Type, number and item close the order in the five groupings, which keeps the lines of a
    // document in sequence within its group.
    q.orden("v.cia_codigo, " + orden + "v.tdo_codigo, v.fac_codigo, v.dfa_item");
    return report::Data::fromSelect(q.consulta());
}

// Lists what customers bought, one row per invoice line, to be searched by customer, telephone,
// identity number or article. Returns are not part of it: it reads the invoice view directly,
// unlike VentasProductos. The customer's name orders the list, then the date.
report::Data VentasClientesProductos(db::Connection& c, const FiltroClientesProductos& f,
                                     int estado)
{
    CriteriosReporte q(c, "v.cia_codigo", gs_cia_codigo);
    q.select("select v.clt_codigo, v.clt_nombres, v.clt_telefono, v.clt_cedula, v.tdo_codigo,")
        .select("       v.fac_codigo, v.fac_fecha, v.art_codigo, v.art_descripcion, v.dfa_cantidad,")
        .select("       v.dfa_precio_itbis, v.loc_descripcion")
        .from("vwfacturas_detalle v")
        .igual("v.loc_codigo", f.loc_codigo);
    LocalidadesDelUsuario(q, "v.loc_codigo");
    // The upper limit is the day after fechaHasta, not included, so an invoice with a time of day
    // on the last date is kept: to the 31st means before the 1st. Both dates are always part of
    // the condition, so the caller must supply them.
    q.igual("v.tdo_codigo", f.tdo_codigo)
        .rangoNumeros("v.fac_codigo", f.numeroDesde, f.numeroHasta)
        .where("v.fac_fecha >= :fac_fechad and v.fac_fecha < :fac_fechah")
        .bind("fac_fechad", f.fechaDesde)
        .bind("fac_fechah", f.fechaHasta.addDays(1));
    // A customer code is matched exactly and makes the name irrelevant; without it, part of the
    // name is enough.
    if (!f.clt_codigo.trimmed().isEmpty())
        q.igual("v.clt_codigo", f.clt_codigo);
    else
        q.contiene("vwfacturas_detalle", "v", "clt_nombres", f.clt_nombres);
    q.contiene("vwfacturas_detalle", "v", "clt_telefono", f.clt_telefono)
        .contiene("vwfacturas_detalle", "v", "clt_cedula", f.clt_cedula)
        .rango("v.ven_codigo", f.venDesde, f.venHasta);
    // As with the customer, an article code wins over free text, and the text is not looked at
    // when both are given.
    if (!f.art_codigo.trimmed().isEmpty()) {
        q.igual("v.art_codigo", f.art_codigo);
    } else if (!f.art_texto.trimmed().isEmpty()) {
        // Either column holds the text: two conditions joined by "or".
        const QString t = f.art_texto.trimmed().toUpper();
        // The text becomes a like pattern, so its own wildcards must lose their meaning: "10%_A"
        // becomes "10\%\_A" and finds just those characters. The backslash is replaced first; done
        // last, it would double the ones just placed before % and _.
        QString patron = t;
        patron.replace('\\', "\\\\").replace('%', "\\%").replace('_', "\\_");
        // Both columns are put in capitals because the text was. The same pattern is bound under
        // two names, one for each place it is used. The brackets hold the "or" together, so the
        // other criteria apply to both of its sides.
        q.where("(upper(v.art_descripcion) like :art_texto escape '\\'"
                " or upper(v.art_referencia) like :art_texto2 escape '\\')")
            .bind("art_texto", QString("%" + patron + "%"))
            .bind("art_texto2", QString("%" + patron + "%"));
    }
    EstadoFactura(q, "v.fac_estado", estado);
    q.orden("v.cia_codigo, v.clt_nombres, v.fac_fecha, v.loc_codigo, v.tdo_codigo, v.fac_codigo, v.dfa_item");
    return report::Data::fromSelect(q.consulta());
}

std::unique_ptr<CriteriosReporte> ConsultaFacturasFormasPago(db::Connection& c, const FiltroFormasPago& f)
{
    // The criteria object is made on the heap so that it can be handed over unopened: the caller
    // owns it, decides how to read it and keeps it for as long as it reads.
    auto consulta = std::make_unique<CriteriosReporte>(c, "fac.cia_codigo", gs_cia_codigo);
    CriteriosReporte& q = *consulta;
    q.select("select fac.fac_codigo_referencia, fac.fac_fecha, ffp.loc_codigo, ffp.tdo_codigo,")
        .select("       ffp.fac_codigo, ffp.fpa_codigo, ffp.fpa_monto, ffp.mon_codigo,")
        .select("       ffp.mon_tasa, ffp.fpa_monto * coalesce(ffp.mon_tasa, 1) as ffp_monto,")
        .select("       fpa.fpa_descripcion,")
        .select("       trim(coalesce(clt.clt_nombres, '') || ' ' || coalesce(clt.clt_apellidos, ''))")
        .select("         as nombre_cliente")
        .from("facturas fac"
              " join companias cia on cia.cia_codigo = fac.cia_codigo"
              " join localidades loc on loc.cia_codigo = fac.cia_codigo and loc.loc_codigo = fac.loc_codigo"
              " join tipos_documentos tdo on tdo.cia_codigo = fac.cia_codigo and tdo.tdo_codigo = fac.tdo_codigo"
              " join facturas_formas_pago ffp on ffp.cia_codigo = fac.cia_codigo"
              "  and ffp.loc_codigo = fac.loc_codigo and ffp.tdo_codigo = fac.tdo_codigo"
              "  and ffp.fac_codigo = fac.fac_codigo"
              " join formas_pago fpa on fpa.cia_codigo = ffp.cia_codigo and fpa.fpa_codigo = ffp.fpa_codigo"
              " left join clientes clt on clt.cia_codigo = fac.cia_codigo and clt.clt_codigo = fac.clt_codigo")
        .igual("fac.loc_codigo", f.loc_codigo);
    LocalidadesDelUsuario(q, "fac.loc_codigo");
    // The order ends in the payment item, which keeps an invoice's payments in their sequence. By
    // payment form the form comes first, so an invoice paid in two ways shows under both.
    q.igual("fac.tdo_codigo", f.tdo_codigo)
        .rangoNumeros("fac.fac_codigo", f.numeroDesde, f.numeroHasta)
        .rangoFechas("fac.fac_fecha", f.fechaDesde, f.fechaHasta)
        .igual("fac.clt_codigo", f.clt_codigo)
        .rango("fac.ven_codigo", f.venDesde, f.venHasta)
        .where(f.rechazadas ? QString("fac.fac_estado = 'R'") : EsVenta("fac.fac_estado"))
        .igual("ffp.mon_codigo", f.mon_codigo)
        .igual("ffp.fpa_codigo", f.fpa_codigo)
        .orden(QString(f.porFormaPago ? "fac.cia_codigo, ffp.fpa_codigo, " : "fac.cia_codigo, ") +
               (f.porReferencia ? "fac.loc_codigo, fac.tdo_codigo, fac.fac_codigo_referencia, ffp.fpa_item"
                                : "fac.loc_codigo, fac.tdo_codigo, fac.fac_codigo, ffp.fpa_item"));
    return consulta;
}

// Reads the whole list at once. The temporary that owns the query lives to the end of the return
// statement, long enough for rows() to be taken from it.
QList<db::Row> FacturasFormasPago(db::Connection& c, const FiltroFormasPago& f)
{
    return ConsultaFacturasFormasPago(c, f)->abrir().rows();
}

// Lays the payments out as fixed-width text: a heading, a line per payment and a total. It expects
// the rows in the order of ConsultaFacturasFormasPago, because it recognises an invoice by
// comparing each row with the one before.
QStringList TextoFormasPago(const QList<db::Row>& filas)
{
    using office::FieldAlign;
    using office::fitText;
    // Fixed notation with two decimals; the default format of QString::number could turn a large
    // amount into an exponent.
    auto monto = [](double v) { return QString::number(v, 'f', 2); };
    QStringList lineas;
    // Heading and payment lines use the same widths in the same order: 10, 10, 12, 40, 25, 14, 14
    // and 14. Change a width here and in the loop together, or the titles no longer stand over
    // their columns.
    lineas << fitText("Numero", 10) + " " + fitText("Fecha", 10) + " " + fitText("Referencia", 12) + " " +
                  fitText("Cliente", 40) + " " + fitText("Forma de Pago", 25) + " " +
                  fitText("Monto", 14, FieldAlign::Right) + " " + fitText("[   Moneda   ]", 14) + " " +
                  fitText("Conversion", 14, FieldAlign::Right);
    // Starts empty, which no row's key can equal since the key holds two bars, so the first row is
    // seen as a new invoice.
    QString anterior;
    // Only the conversion adds up: the payments' own amounts are of several currencies.
    double convertido = 0;
    for (const db::Row& r : filas) {
        const QString clave = r.str("loc_codigo") + "|" + r.str("tdo_codigo") + "|" + r.str("fac_codigo");
        // Number, date, reference and customer print on the first payment of an invoice and stay
        // blank on the following ones. Location and type are in the key because two locations may
        // use the same number. When the list is ordered by payment form, an invoice's rows may be
        // apart, and its data print again.
        const bool primera = clave != anterior;
        anterior = clave;
        lineas << fitText(primera ? r.str("fac_codigo") : QString(), 10) + " " +
                      fitText(primera ? r.date("fac_fecha").toString("dd/MM/yyyy") : QString(), 10) + " " +
                      fitText(primera ? r.str("fac_codigo_referencia").trimmed() : QString(), 12) + " " +
                      fitText(primera ? r.str("nombre_cliente").trimmed() : QString(), 40) + " " +
                      fitText(r.str("fpa_codigo").trimmed() + " " + r.str("fpa_descripcion").trimmed(), 25) + " " +
                      fitText(monto(r.dbl("fpa_monto")), 14, FieldAlign::Right) + " " +
                      fitText(r.str("mon_codigo").trimmed() + " " + monto(r.dbl("mon_tasa")), 14) + " " +
                      fitText(monto(r.dbl("ffp_monto")), 14, FieldAlign::Right);
        convertido += r.dbl("ffp_monto");
    }
    // The two columns for amount and currency are left blank on the total line, as they have no
    // common sum; the converted total goes in the last one.
    lineas << fitText("Total Ventas", 100) + " " + fitText(QString(), 14) + " " +
                  fitText(QString(), 14) + " " + fitText(monto(convertido), 14, FieldAlign::Right);
    return lineas;
}

namespace {

// The cashier summary's sources and conditions; both dates are always applied.
void CriteriosCajero(CriteriosReporte& q, const FiltroFormasPago& f)
{
    // User and currency are left joins, so a payment whose cashier or currency has no record still
    // counts in the cash. The remaining tables are inner joins and must have their row.
    q.from("facturas_formas_pago ffp"
           " join facturas fac on fac.cia_codigo = ffp.cia_codigo and fac.loc_codigo = ffp.loc_codigo"
           "  and fac.tdo_codigo = ffp.tdo_codigo and fac.fac_codigo = ffp.fac_codigo"
           " join companias cia on cia.cia_codigo = ffp.cia_codigo"
           " join localidades loc on loc.cia_codigo = ffp.cia_codigo and loc.loc_codigo = ffp.loc_codigo"
           " join formas_pago fpa on fpa.cia_codigo = ffp.cia_codigo and fpa.fpa_codigo = ffp.fpa_codigo"
           " join tipos_documentos tdo on tdo.cia_codigo = ffp.cia_codigo and tdo.tdo_codigo = ffp.tdo_codigo"
           " left join usuarios usr on usr.usr_codigo = ffp.usr_codigo"
           " left join monedas mon on mon.mon_codigo = ffp.mon_codigo")
        .igual("ffp.loc_codigo", f.loc_codigo);
    LocalidadesDelUsuario(q, "ffp.loc_codigo");
    // As the limit is the day after the last date, payments of invoices made at any hour of that
    // day enter. The state must be 'A' here, a narrower test than the sale condition used in
    // ConsultaFacturasFormasPago, and the document type must be marked 'N' for receivables: a null
    // mark is not equal to 'N' and leaves the payment out.
    q.where("fac.fac_fecha >= :fechainicio and fac.fac_fecha < :fechafin")
        .bind("fechainicio", f.fechaDesde)
        .bind("fechafin", f.fechaHasta.addDays(1))
        .where("fac.fac_estado = 'A'")
        .igual("fac.tdo_codigo", f.tdo_codigo)
        .rangoNumeros("fac.fac_codigo", f.numeroDesde, f.numeroHasta)
        .igual("ffp.mon_codigo", f.mon_codigo)
        .igual("ffp.fpa_codigo", f.fpa_codigo)
        .where("tdo.tdo_afecta_cxc = 'N'");
}

}  // namespace

// What each cashier took in, one row per location, payment form and currency. The currency is part
// of the grouping because fpa_monto is summed as paid, without conversion: 100 in one currency and
// 100 in another stay two rows. The descriptions go through max() because SQL asks for an
// aggregate on columns outside the grouping; they belong to its keys.
report::Data ResumenCajeros(db::Connection& c, const FiltroFormasPago& f)
{
    CriteriosReporte q(c, "ffp.cia_codigo", gs_cia_codigo);
    q.select("select max(usr.usr_nombre) as usr_nombre, ffp.usr_codigo, sum(ffp.fpa_monto) as fpa_monto,")
        .select("       max(cia.cia_descripcion) as cia_descripcion, max(loc.loc_descripcion) as loc_descripcion,")
        .select("       max(fpa.fpa_descripcion) as fpa_descripcion, max(mon.mon_simbolo) as mon_simbolo");
    CriteriosCajero(q, f);
    q.igual("ffp.usr_codigo", f.usr_codigo)
        .agrupar("ffp.usr_codigo, ffp.cia_codigo, ffp.loc_codigo, ffp.fpa_codigo, ffp.mon_codigo")
        // One cashier's rows together: the layout breaks its pages on the cashier.
        .orden("ffp.usr_codigo, ffp.cia_codigo, ffp.loc_codigo, ffp.fpa_codigo, ffp.mon_codigo");
    return report::Data::fromSelect(q.consulta());
}

// The payments behind one cashier's figures in ResumenCajeros, from the same sources and
// conditions. Each amount goes to one of two columns and leaves 0 in the other: forms whose
// fpa_aplicar_cargo is 'S' count as card, the rest, a null mark included, as cash. The two columns
// can then be summed separately and together give the total paid.
report::Data DetalleCajero(db::Connection& c, const FiltroFormasPago& f, const QString& usr_codigo)
{
    CriteriosReporte q(c, "ffp.cia_codigo", gs_cia_codigo);
    q.select("select ffp.tdo_codigo, ffp.fac_codigo,")
        .select("       case fpa.fpa_aplicar_cargo when 'S' then 0 else ffp.fpa_monto end as monto_efectivo,")
        .select("       case fpa.fpa_aplicar_cargo when 'S' then ffp.fpa_monto else 0 end as monto_tarjeta");
    CriteriosCajero(q, f);
    // Payments without a cashier have a null user, which equals nothing in SQL; the coalesce makes
    // them comparable, so the row ResumenCajeros shows for them can be detailed too.
    q.where("coalesce(ffp.usr_codigo, '') = :cajero")
        .bind("cajero", usr_codigo.trimmed())
        .orden("ffp.usr_codigo, ffp.cia_codigo, ffp.loc_codigo, ffp.fac_codigo, ffp.fpa_codigo, ffp.mon_codigo");
    return report::Data::fromSelect(q.consulta());
}

// Invoices that have a breakdown in facturas_desglose, with their number of instalments. The inner
// join to that table is what limits the report to them. Instalments come right after the company
// in the order, so invoices with the same number of them stand together across locations. The
// locations come in their own parameter, and f.locales is not read.
report::Data VentasFinanciamiento(db::Connection& c, const FiltroFacturas& f, const QStringList& locales)
{
    CriteriosReporte q(c, "fac.cia_codigo", gs_cia_codigo);
    q.select("select fac.tdo_codigo, fac.fac_codigo, fac.fac_fecha, fac.clt_codigo, fac.fac_neto, fad.fac_cuotas,")
        .select("       trim(coalesce(clt.clt_nombres, '') || ' ' || coalesce(clt.clt_apellidos, ''))")
        .select("         as nombre_cliente")
        .from("facturas fac"
              " join companias cia on cia.cia_codigo = fac.cia_codigo"
              " join localidades loc on loc.cia_codigo = fac.cia_codigo and loc.loc_codigo = fac.loc_codigo"
              " join facturas_desglose fad on fad.cia_codigo = fac.cia_codigo"
              "  and fad.loc_codigo = fac.loc_codigo and fad.tdo_codigo = fac.tdo_codigo"
              "  and fad.fac_codigo = fac.fac_codigo"
              " left join clientes clt on clt.cia_codigo = fac.cia_codigo and clt.clt_codigo = fac.clt_codigo")
        .lista("fac.loc_codigo", locales.join('\n'));
    LocalidadesDelUsuario(q, "fac.loc_codigo");
    q.igual("fac.tdo_codigo", f.tdo_codigo)
        .rangoFechas("fac.fac_fecha", f.fechaDesde, f.fechaHasta)
        .igual("fac.clt_codigo", f.clt_codigo);
    if (f.clt_codigo.trimmed().isEmpty()) q.igual("fac.clt_nombres", f.clt_nombres);
    q.where(EsVenta("fac.fac_estado"))
        .where("fac.fac_neto > 0")
        .orden("fac.cia_codigo, fad.fac_cuotas, fac.loc_codigo, fac.tdo_codigo, fac.fac_codigo");
    return report::Data::fromSelect(q.consulta());
}

// Invoice lines with quantities still to deliver, beside the stock of the article in the line's
// warehouse. The stock repeats on each line of the same article and warehouse: 10 in stock with
// three pending lines reads 10 three times, so it must not be summed. An article without a stock
// record there reads 0, through the left join and its coalesce.
report::Data FacturasPendientesExistencia(db::Connection& c, const FiltroPendientes& f)
{
    CriteriosReporte q(c, "fac.cia_codigo", gs_cia_codigo);
    q.select("select fac.fac_fecha, dfa.tdo_codigo, dfa.fac_codigo, dfa.art_codigo,")
        .select("       dfa.dfa_pendientes, dfa.alm_codigo as alm_codigo_detalle,")
        .select("       art.art_descripcion, art.art_referencia,")
        .select("       coalesce(ara.ara_existencia, 0) as ara_existencia")
        .from("facturas fac"
              " join companias cia on cia.cia_codigo = fac.cia_codigo"
              " join localidades loc on loc.cia_codigo = fac.cia_codigo and loc.loc_codigo = fac.loc_codigo"
              " join tipos_documentos tdo on tdo.cia_codigo = fac.cia_codigo and tdo.tdo_codigo = fac.tdo_codigo"
              " join facturas_detalle dfa on dfa.cia_codigo = fac.cia_codigo"
              "  and dfa.loc_codigo = fac.loc_codigo and dfa.tdo_codigo = fac.tdo_codigo"
              "  and dfa.fac_codigo = fac.fac_codigo"
              " join articulos art on art.cia_codigo = dfa.cia_codigo and art.tpi_codigo = dfa.tpi_codigo"
              "  and art.art_codigo = dfa.art_codigo"
              " left join articulos_almacen ara on ara.cia_codigo = dfa.cia_codigo"
              "  and ara.alm_codigo = dfa.alm_codigo and ara.tpi_codigo = dfa.tpi_codigo"
              "  and ara.art_codigo = dfa.art_codigo")
        .igual("fac.loc_codigo", f.loc_codigo);
    LocalidadesDelUsuario(q, "fac.loc_codigo");
    q.igual("fac.tdo_codigo", f.tdo_codigo)
        .rangoNumeros("fac.fac_codigo", f.numeroDesde, f.numeroHasta)
        .rangoFechas("fac.fac_fecha", f.fechaDesde, f.fechaHasta)
        .where("dfa.dfa_pendientes >= 0.0005")  // pending at the quantity's scale
        .igual("dfa.alm_codigo", f.alm_codigo)
        .igual("dfa.art_codigo", f.art_codigo)
        // Each warehouse's stock stands against its own lines.
        .orden("dfa.cia_codigo, dfa.art_codigo, dfa.alm_codigo, dfa.tdo_codigo, dfa.fac_codigo, dfa.dfa_item");
    return report::Data::fromSelect(q.consulta());
}

namespace {

// Tax percentages that get a column of their own in both reports below. The text serves as the
// number compared and as the end of the column's name, so "18" yields porciento18; a new entry
// adds a column to both. A line at a rate not listed counts in the totals but in none of these
// columns.
const char* const kTasas[] = {"8", "11", "13", "16", "18"};

// Criteria shared by the two tax reports, so that the line and invoice versions cover the same
// sales. The query's source must be aliased v.
void CriteriosCategoria(CriteriosReporte& q, const FiltroCategoriaImpuesto& f)
{
    q.igual("v.loc_codigo", f.loc_codigo);
    LocalidadesDelUsuario(q, "v.loc_codigo");
    q.igual("v.tdo_codigo", f.tdo_codigo)
        .rangoNumeros("v.fac_codigo", f.numeroDesde, f.numeroHasta)
        .rangoFechas("v.fac_fecha", f.fechaDesde, f.fechaHasta)
        .igual("v.lin_codigo", f.lin_codigo)
        .igual("v.sbl_codigo", f.sbl_codigo)
        .igual("v.mar_codigo", f.mar_codigo)
        .where(EsVenta("v.fac_estado"));
}

}  // namespace

// One row per invoice line, with its net repeated in the column of its tax rate and 0 in the
// others, ready to be added up by date or location. Lines without a rate, null or 0, go to
// excento. The amounts here include the tax.
report::Data VentasCategoriaImpuesto(db::Connection& c, const FiltroCategoriaImpuesto& f)
{
    CriteriosReporte q(c, "v.cia_codigo", gs_cia_codigo);
    q.select("select v.cia_descripcion, v.fac_fecha, v.dfa_neto,")
        .select("       case when coalesce(v.dfa_porciento_itbis, 0) = 0 then v.dfa_neto else 0 end as excento");
    // Both %1 marks take the same rate. Each fragment starts with a comma because the one before
    // it ends without one.
    for (const char* t : kTasas)
        q.select(QString(", case when v.dfa_porciento_itbis = %1 then v.dfa_neto else 0 end as porciento%1").arg(t));
    q.from("vwfacturas_detalle v");
    CriteriosCategoria(q, f);
    q.orden("v.cia_codigo, v.loc_codigo, v.fac_fecha, v.tdo_codigo, v.fac_codigo, v.dfa_item");
    return report::Data::fromSelect(q.consulta());
}

// The same sales gathered into one row per invoice, with its tax number and customer. The rate
// columns add dfa_subtotal, where VentasCategoriaImpuesto shows dfa_neto: a line of 100 plus 18 of
// tax gives 100 in porciento18 here and 118 there. Header data repeat on the invoice's lines, so
// max() just picks the common value.
QList<db::Row> VentasCategoriaImpuestoPorFactura(db::Connection& c, const FiltroCategoriaImpuesto& f)
{
    CriteriosReporte q(c, "v.cia_codigo", gs_cia_codigo);
    q.select("select max(v.cia_descripcion) as cia_descripcion, max(v.loc_descripcion) as loc_descripcion,")
        .select("       v.cia_codigo, v.loc_codigo, v.tdo_codigo, v.fac_codigo, max(v.fac_fecha) as fac_fecha,")
        .select("       sum(v.dfa_subtotal) as dfa_subtotal, sum(v.dfa_impuesto) as dfa_impuesto,")
        .select("       sum(v.dfa_neto) as dfa_neto, max(v.fac_ncf) as fac_ncf, max(v.clt_rnc) as clt_rnc,")
        .select("       max(v.nombre_completo) as nombre_completo, max(v.div_codigo) as div_codigo,")
        .select("       sum(case when coalesce(v.dfa_porciento_itbis, 0) = 0 then v.dfa_neto else 0 end) as excento");
    for (const char* t : kTasas)
        q.select(QString(", sum(case when v.dfa_porciento_itbis = %1 then v.dfa_subtotal else 0 end) as porciento%1").arg(t));
    // A subquery gets the payment form, because joining the payments would repeat the invoice's
    // lines once per payment and inflate the sums. When there are several forms it shows a single
    // one, the last in text order. It refers to v by the four grouping columns alone, as a grouped
    // select requires.
    q.select(", (select max(fpa.fpa_descripcion) from facturas_formas_pago ffp"
             " join formas_pago fpa on fpa.cia_codigo = ffp.cia_codigo and fpa.fpa_codigo = ffp.fpa_codigo"
             " where ffp.cia_codigo = v.cia_codigo and ffp.loc_codigo = v.loc_codigo"
             "   and ffp.tdo_codigo = v.tdo_codigo and ffp.fac_codigo = v.fac_codigo) as fpa_descripcion")
        .from("vwfacturas_detalle v");
    CriteriosCategoria(q, f);
    q.agrupar("v.cia_codigo, v.loc_codigo, v.tdo_codigo, v.fac_codigo")
        .orden("v.cia_codigo, v.loc_codigo, v.tdo_codigo, v.fac_codigo");
    return q.abrir().rows();
}

// SQL text for the amount of an invoice, with the financing charge when it applies: the company's
// mark is 'S', the percentage is above 0 and the location has an external code. The charge falls
// on what remains after the down payments. For a net of 1000 with 100 initial and 100 advance, at
// 2 percent over 12 instalments, 800 * 1.24 + 200 = 1192. With no instalments it gives 1000 back.
// Otherwise it is the plain net. It needs the aliases fac, des, loc and par.
QString MontoFinanciadoExterno()
{
    return "case when coalesce(par.par_ind_tres_d, '') = 'S'"
           " and coalesce(des.fac_porciento_financiamiento, 0) > 0"
           " and coalesce(loc.loc_codigo_externa, '') <> ''"
           " then (fac.fac_neto - (coalesce(des.fac_inicial, 0) + coalesce(des.fac_anticipo, 0)))"
           " * (1 + des.fac_porciento_financiamiento / 100 * coalesce(des.fac_cuotas, 0))"
           " + coalesce(des.fac_inicial, 0) + coalesce(des.fac_anticipo, 0)"
           " else fac.fac_neto end";
}

// The joins that MontoFinanciadoExterno reads from, to be appended right after "facturas fac"; the
// leading space separates them. Breakdown and parameters are left joins, so an invoice lacking
// either keeps its plain net. The parameters join by company alone and must have one row per
// company, or the invoices would repeat.
QString FuentesFinanciamientoExterno()
{
    return " join localidades loc on loc.cia_codigo = fac.cia_codigo and loc.loc_codigo = fac.loc_codigo"
           " left join facturas_desglose des on des.cia_codigo = fac.cia_codigo"
           "  and des.loc_codigo = fac.loc_codigo and des.tdo_codigo = fac.tdo_codigo"
           "  and des.fac_codigo = fac.fac_codigo"
           " left join parametros_fac par on par.cia_codigo = fac.cia_codigo";
}

// Invoices by seller, one row each. The column fac_neto is the amount of MontoFinanciadoExterno
// under the stored column's name, so financed invoices show more than their stored net. Province
// and sector are those kept on the invoice, not the customer's present ones. The buyer's name is
// chosen in the select between the customer master and the cash record.
report::Data VentasVendedores(db::Connection& c, const FiltroVentasVendedores& f)
{
    CriteriosReporte q(c, "fac.cia_codigo", gs_cia_codigo);
    q.select("select fac.loc_codigo, fac.tdo_codigo, fac.fac_codigo, fac.fac_fecha,")
        .select("       fac.clt_codigo, fac.ven_codigo, fac.pro_codigo, fac.sec_codigo,")
        .select("       " + MontoFinanciadoExterno() + " as fac_neto,")
        .select("       ven.ven_nombre, loc.loc_descripcion, loc.loc_direccion,")
        .select("       loc.loc_telefono, pro.pro_descripcion, sec.sec_descripcion,")
        .select("       case when tdo.tdo_afecta_cxc = 'S'")
        .select("            then trim(coalesce(clt.clt_nombres, '') || ' ' || coalesce(clt.clt_apellidos, ''))")
        .select("            else coalesce(fcc.clt_nombres, '') end as nombre_cliente")
        .from("facturas fac" + FuentesFinanciamientoExterno() +
              " join tipos_documentos tdo on tdo.cia_codigo = fac.cia_codigo and tdo.tdo_codigo = fac.tdo_codigo"
              " left join vendedores ven on ven.cia_codigo = fac.cia_codigo and ven.ven_codigo = fac.ven_codigo"
              " left join clientes clt on clt.cia_codigo = fac.cia_codigo and clt.clt_codigo = fac.clt_codigo"
              " left join provincias_pueblos pro on pro.cia_codigo = fac.cia_codigo and pro.pro_codigo = fac.pro_codigo"
              " left join sectores sec on sec.cia_codigo = fac.cia_codigo and sec.pro_codigo = fac.pro_codigo"
              "  and sec.sec_codigo = fac.sec_codigo"
              " left join facturas_clientes_contado fcc on fcc.cia_codigo = fac.cia_codigo"
              "  and fcc.loc_codigo = fac.loc_codigo and fcc.tdo_codigo = fac.tdo_codigo"
              "  and fcc.fac_codigo = fac.fac_codigo")
        .lista("fac.loc_codigo", f.locales);
    LocalidadesDelUsuario(q, "fac.loc_codigo");
    q.igual("fac.tdo_codigo", f.tdo_codigo)
        .rangoNumeros("fac.fac_codigo", f.numeroDesde, f.numeroHasta)
        .rangoFechas("fac.fac_fecha", f.fechaDesde, f.fechaHasta)
        .igual("fac.clt_codigo", f.clt_codigo);
    if (f.clt_codigo.trimmed().isEmpty()) q.igual("fac.clt_nombres", f.clt_nombres);
    // porZona places province and sector between the location and the document, so a seller's
    // invoices can be broken by zone; without it they run straight by type and number.
    q.igual("fac.ven_codigo", f.ven_codigo)
        .igual("fac.pro_codigo", f.pro_codigo)
        .igual("fac.sec_codigo", f.sec_codigo)
        .where(EsVenta("fac.fac_estado"))
        .orden(f.porZona ? "fac.cia_codigo, fac.ven_codigo, fac.loc_codigo, fac.pro_codigo, fac.sec_codigo,"
                           " fac.tdo_codigo, fac.fac_codigo"
                         : "fac.cia_codigo, fac.ven_codigo, fac.loc_codigo, fac.tdo_codigo, fac.fac_codigo");
    return report::Data::fromSelect(q.consulta());
}

// The total one seller's returns take off the sales listed by VentasVendedores. The seller comes
// as a parameter, to be called once for each, and f.ven_codigo is not read. The type in the filter
// is an invoice type, so it is compared with the reference, while the dates are those of the
// return.
double DevolucionesVendedor(db::Connection& c, const FiltroVentasVendedores& f, const QString& ven_codigo)
{
    CriteriosReporte q(c, "dev.cia_codigo", gs_cia_codigo);
    // A sum without grouping gives one row even when nothing matches, with a null in it; the
    // coalesce turns that null into 0.
    q.select("select coalesce(sum(dev.dev_neto), 0) as dev_neto")
        .from("devoluciones_ventas dev")
        .where("dev.ven_codigo = :ven_dev")
        .bind("ven_dev", ven_codigo.trimmed())
        .lista("dev.loc_codigo", f.locales);
    LocalidadesDelUsuario(q, "dev.loc_codigo");
    q.igual("dev.clt_codigo", f.clt_codigo)
        .igual("dev.tdo_codigo_referencia", f.tdo_codigo)
        .rangoFechas("dev.dev_fecha", f.fechaDesde, f.fechaHasta)
        .where("dev.dev_estado <> 'R'");
    const db::Query& r = q.abrir();
    return r.isEmpty() ? 0.0 : r.rows().first().dbl("dev_neto");
}

// Titles of the movements workbook and the column each is filled from, in the order of the sheet.
// The names must be columns of the rows MovimientosFacturacion returns, including dia, mes and
// ano, which that method adds itself. The list is built on the first call and kept, so the
// reference stays valid.
const QList<QPair<QString, QString>>& ColumnasMovimientos()
{
    static const QList<QPair<QString, QString>> k = {
        {"COMPANIA", "cia_descripcion"}, {"CODIGO LOCALIDAD", "loc_codigo"},
        {"LOCALIDAD", "loc_descripcion"}, {"CODIGO GRUPO", "cgr_codigo"},
        {"GRUPO CLIENTE", "cgr_descripcion"}, {"CLIENTE", "nombre_completo_cliente"},
        {"TIPO DOCUMENTO", "tdo_codigo"}, {"NO. FACTURA", "fac_codigo"}, {"DIA", "dia"},
        {"MES", "mes"}, {"AÑO", "ano"}, {"CODIGO PRODUCTO", "art_codigo"},
        {"DESCRIPCION PRODUCTO", "art_descripcion"}, {"CODIGO CATEGORIA", "lin_codigo"},
        {"DESCRIPCION CATEGORIA", "lin_descripcion"}, {"MARCA", "mar_descripcion"},
        {"VENDEDOR", "ven_nombre"}, {"CANTIDAD", "dfa_cantidad"},
        {"COSTO UNIDAD", "dfa_costo_unitario"}, {"COSTO TIENDA", "costo_unitario_tienda"},
        {"PRECIO UNIDAD", "dfa_precio"}, {"PRECIO TIENDA", "dfa_precio_itbis"},
        {"DESCUENTO", "dfa_descuento"}, {"SUBTOTAL", "dfa_subtotal"}, {"ITBIS", "dfa_impuesto"},
        {"TOTAL", "dfa_neto"}, {"CONDICION", "condicion_credito_contado"},
        {"INICIAL", "fac_inicial"}, {"TIEMPO", "fac_cuotas"}};
    return k;
}

namespace {

// The companies and locations the movements may read: the one named, or the user's.
void AlcanceMovimientos(CriteriosReporte& q, const QString& alias, const FiltroMovimientos& f)
{
    // A company named in the filter takes the place of the user's list instead of being checked
    // against it; the condition on usuarios_localidades below is what still ties the rows to the
    // user.
    if (!f.cia_codigo.trimmed().isEmpty()) {
        q.igual(alias + ".cia_codigo", f.cia_codigo);
    } else {
        // An empty list is no filter: nobody logged in, or a user without a company list.
        q.lista(alias + ".cia_codigo", gs_filtro_companias.join('\n'));
    }
    q.lista(alias + ".loc_codigo", f.locales);
    // This report may span several companies, and a location code by itself does not tell which
    // company it belongs to. The pair is therefore checked in usuarios_localidades, where
    // LocalidadesDelUsuario compares the code alone. A user without rows there gets no movements.
    if (!gs_usr_codigo.trimmed().isEmpty())
        q.where("exists (select 1 from usuarios_localidades ulo where ulo.usr_codigo = :usr_mov"
                " and ulo.cia_codigo = " + alias + ".cia_codigo and ulo.loc_codigo = " + alias + ".loc_codigo)")
            .bind("usr_mov", gs_usr_codigo.trimmed());
}

}  // namespace

// Invoice lines and return lines of the chosen scope in one sorted list, with tipo 0 for invoices
// and 1 for returns. They are read by two queries, joined in memory, sorted, and given three date
// columns. The figures of returns are passed on as their view holds them, with no change of sign
// here, so tipo is what tells them apart when adding.
QList<db::Row> MovimientosFacturacion(db::Connection& c, const FiltroMovimientos& f)
{
    // No company is given to the constructor, since AlcanceMovimientos sets the companies for both
    // queries.
    CriteriosReporte fac(c, QString(), QString());
    fac.select("select v.cia_codigo, v.cia_descripcion, v.loc_codigo, v.loc_descripcion,")
        .select("       v.cgr_codigo, v.cgr_descripcion, v.clt_codigo, v.nombre_completo_cliente,")
        .select("       v.tdo_codigo, v.fac_codigo, v.fac_fecha, v.art_codigo, v.art_descripcion,")
        .select("       v.lin_codigo, v.lin_descripcion, v.mar_codigo, v.mar_descripcion, v.ven_nombre,")
        .select("       v.dfa_cantidad, v.dfa_costo_unitario, v.costo_unitario_tienda, v.dfa_precio,")
        .select("       v.dfa_precio_itbis, v.dfa_descuento, v.dfa_subtotal, v.dfa_impuesto, v.dfa_neto,")
        .select("       v.condicion_credito_contado, coalesce(fad.fac_cuotas, 0) as fac_cuotas,")
        .select("       coalesce(fad.fac_anticipo, 0) + coalesce(fad.fac_inicial, 0) as fac_inicial,")
        .select("       0 as tipo")
        .from("vwfacturas_detalle v"
              " left join facturas_desglose fad on fad.cia_codigo = v.cia_codigo"
              "  and fad.loc_codigo = v.loc_codigo and fad.tdo_codigo = v.tdo_codigo"
              "  and fad.fac_codigo = v.fac_codigo")
        .where(EsVenta("v.fac_estado"));
    AlcanceMovimientos(fac, "v", f);
    fac.igual("v.tdo_codigo", f.tdo_codigo)
        .rangoFechas("v.fac_fecha", f.fechaDesde, f.fechaHasta)
        .igual("v.art_codigo", f.art_codigo)
        .igual("v.lin_codigo", f.lin_codigo)
        .igual("v.sbl_codigo", f.sbl_codigo)
        .igual("v.mar_codigo", f.mar_codigo);

    CriteriosReporte dev(c, QString(), QString());
    // The columns take the names of the invoice query and must also keep its order: the rows of
    // both lists are rebuilt below under the column names of the first row, so values are matched
    // by position. A column added to one select has to go in the same place in the other.
    dev.select("select d.cia_codigo, d.cia_descripcion, d.loc_codigo, d.loc_descripcion,")
        .select("       d.cgr_codigo, d.cgr_descripcion, d.clt_codigo, d.nombre_completo_cliente,")
        .select("       d.tdo_codigo, d.dev_codigo as fac_codigo, d.dev_fecha as fac_fecha,")
        .select("       d.art_codigo, d.art_descripcion, d.lin_codigo, d.lin_descripcion,")
        .select("       d.mar_codigo, d.mar_descripcion, d.ven_nombre,")
        .select("       d.dde_cantidad as dfa_cantidad, d.dde_costo_unitario as dfa_costo_unitario,")
        .select("       d.costo_unitario_tienda, d.dde_precio as dfa_precio,")
        .select("       d.dde_precio_itbis as dfa_precio_itbis, d.dde_descuento as dfa_descuento,")
        .select("       d.dde_subtotal as dfa_subtotal, d.dde_impuesto as dfa_impuesto,")
        .select("       d.dde_neto as dfa_neto, d.condicion_credito_contado,")
        .select("       0 as fac_cuotas, 0 as fac_inicial, 1 as tipo")
        .from("viewdevoluciones_ventas_detalle d")
        .where("d.dev_estado <> 'R'");
    AlcanceMovimientos(dev, "d", f);
    // The returns of invoices of the type asked for; the return's own type is not looked at.
    dev.igual("d.tdo_codigo_referencia", f.tdo_codigo)
        .rangoFechas("d.dev_fecha", f.fechaDesde, f.fechaHasta)
        .igual("d.art_codigo", f.art_codigo)
        .igual("d.lin_codigo", f.lin_codigo)
        .igual("d.sbl_codigo", f.sbl_codigo)
        .igual("d.mar_codigo", f.mar_codigo);

    QList<db::Row> todas = fac.abrir().rows();
    const QList<db::Row> devoluciones = dev.abrir().rows();
    todas += devoluciones;
    // An empty list has no first row to take the column names from.
    if (todas.isEmpty()) return todas;
    // The tuple compares from left to right: company, location name, date, then tipo, so on one
    // day at one location the invoices come before the returns, and after that type, number and
    // article.
    auto clave = [](const db::Row& r) {
        return std::make_tuple(r.str("cia_codigo").trimmed(), r.str("loc_descripcion").trimmed(),
                               r.date("fac_fecha"), r.integer("tipo"), r.str("tdo_codigo").trimmed(),
                               r.integer("fac_codigo"), r.str("art_codigo").trimmed());
    };
    // Lines with equal keys, such as an article entered twice on one invoice, keep the order in
    // which they were read.
    std::stable_sort(todas.begin(), todas.end(),
                     [&](const db::Row& a, const db::Row& b) { return clave(a) < clave(b); });
    // One set of names is shared by the rebuilt rows. The three values added in the loop must
    // follow the order given here: day, month, year.
    auto columnas = std::make_shared<const db::Columns>(todas.first().columnNames() << "dia" << "mes" << "ano");
    QList<db::Row> out;
    out.reserve(todas.size());
    for (const db::Row& r : todas) {
        const QDate d = r.date("fac_fecha");
        // r.values() is copied into a new list before the three numbers are added. A row without a
        // valid date gets 0 in them, as QDate returns for an invalid date.
        out << db::Row(columnas, QVariantList(r.values()) << d.day() << d.month() << d.year());
    }
    return out;
}

// Writes the rows of MovimientosFacturacion to a workbook of one sheet, titles in the first row.
// Titles, formats and values are all built by walking ColumnasMovimientos, which keeps the three
// in step; moving or adding a column is done there.
void EscribirMovimientosFacturacion(const QList<db::Row>& filas, const QString& archivo)
{
    // Columns shown with two decimals. An amount added to ColumnasMovimientos must be named here
    // as well, or it is written with the default format.
    static const QSet<QString> kDecimales = {"dfa_cantidad", "dfa_costo_unitario", "dfa_precio",
                                             "dfa_descuento", "dfa_subtotal", "dfa_impuesto",
                                             "dfa_neto", "fac_inicial", "costo_unitario_tienda",
                                             "dfa_precio_itbis"};
    office::Workbook libro;
    office::Workbook::Sheet& hoja = libro.addSheet("Movimientos");
    const QList<QPair<QString, QString>>& cols = ColumnasMovimientos();
    QStringList titulos;
    QList<office::CellFormat> formatos;
    for (const auto& [titulo, columna] : cols) {
        titulos << titulo;
        // Instalments are whole numbers and get no decimals; codes, names and date parts keep the
        // default, so a year does not read 2,024.
        formatos << (kDecimales.contains(columna) ? office::CellFormat::number("#,##0.00")
                     : columna == "fac_cuotas"    ? office::CellFormat::number("#,##0")
                                                  : office::CellFormat{});
    }
    QList<QVariantList> datos;
    datos.reserve(filas.size());
    for (const db::Row& r : filas) {
        QVariantList v;
        for (const auto& par : cols) {
            const QVariant x = r.value(par.second);
            // Text is trimmed, since stored codes may carry padding. Other values keep their type,
            // which lets the sheet hold numbers it can add rather than text.
            v << (x.typeId() == QMetaType::QString ? QVariant(x.toString().trimmed()) : x);
        }
        datos << v;
    }
    hoja.writeTable(0, 0, titulos, datos, formatos);
    libro.save(archivo);
}

}  // namespace reportesventas
