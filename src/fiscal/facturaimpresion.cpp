/*
 * Gathers what a receipt needs from a saved invoice. LeerFacturaImpresion runs four queries on the
 * same key, for header, lines, payments and walk-in buyer, and fills one FacturaImpresion.
 * VentanaDeFactura then derives the window values from it, ContextoDeSesion copies the session
 * globals, and ClienteDeRecibo settles which customer data prints from the invoice and the window
 * values together. Only the first of these reads the database; the rest work on what is already in
 * memory.
 */
#include "fiscal/facturaimpresion.h"

#include "core/context/globals.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace {

// Binds the four key values and hands the same query back, so open can be chained. Each statement
// passed here must use exactly these four parameter names.
db::Query& clave(db::Query& q, const QString& cia, const QString& loc, const QString& tdo,
                 qint64 fac)
{
    return q.bind("cia_codigo", cia)
        .bind("loc_codigo", loc)
        .bind("tdo_codigo", tdo)
        .bind("fac_codigo", fac);
}

}  // namespace

// Works on a row of any query that selects these names, including the reg_* aliases for the
// customer and v_codigo for the seller. It leaves the rest of f untouched, so the caller fills the
// key, dates and amounts itself.
void LeerDatosComunesImpresion(const db::Row& h, FacturaImpresion& f)
{
    f.tdo_descripcion = h.str("tdo_descripcion");
    f.tdo_msg_pie_pagina = h.str("tdo_msg_pie_pagina");
    f.tdo_ind_ncf = h.str("tdo_ind_ncf");
    f.tdo_ind_encabezados = h.str("tdo_ind_encabezados");
    f.cia_descripcion = h.str("cia_descripcion");
    f.cia_slogan = h.str("cia_slogan");
    f.cia_rnc = h.str("cia_rnc");
    f.loc_direccion = h.str("loc_direccion");
    f.loc_telefono = h.str("loc_telefono");
    f.clt_rnc = h.str("reg_rnc");
    f.clt_cedula = h.str("reg_cedula");
    f.clt_direccion = h.str("reg_direccion");
    f.clt_telefono = h.str("reg_telefono");
    // v_codigo comes from the joined seller, so null means the left join found none. ven_nombre
    // then stays without a value, which differs from a seller whose name is empty.
    if (!h.isNull("v_codigo")) f.ven_nombre = h.str("ven_nombre");
}

std::optional<FacturaImpresion> LeerFacturaImpresion(db::Connection& c, const QString& cia_codigo,
                                                     const QString& loc_codigo,
                                                     const QString& tdo_codigo, qint64 fac_codigo)
{
    db::Query h(c);
    // Left joins keep the invoice even when a related record is gone. The joined codes need
    // aliases such as cf_codigo because f.* already brings the invoice's own ncf_codigo, which can
    // be filled while the type it names no longer exists. The division is reached through the
    // location, so without a location there is no NCF expiry either.
    h.sql("select f.*, t.tdo_descripcion, t.tdo_msg_pie_pagina, t.tdo_ind_ncf,")
        .sql("       t.tdo_ind_encabezados, cia.cia_descripcion, cia.cia_slogan, cia.cia_rnc,")
        .sql("       loc.loc_direccion, loc.loc_telefono, loc.loc_descripcion,")
        .sql("       cf.ncf_codigo as cf_codigo, cf.ncf_descripcion,")
        .sql("       cl.clt_rnc as reg_rnc, cl.clt_cedula as reg_cedula,")
        .sql("       cl.clt_direccion as reg_direccion, cl.clt_telefono as reg_telefono,")
        .sql("       v.ven_codigo as v_codigo, v.ven_nombre,")
        .sql("       cp.cpa_codigo as cp_codigo, cp.cpa_descripcion, dv.div_vence_ncf")
        .sql("  from facturas f")
        .sql("  left join companias cia on cia.cia_codigo = f.cia_codigo")
        .sql("  left join localidades loc")
        .sql("    on loc.cia_codigo = f.cia_codigo and loc.loc_codigo = f.loc_codigo")
        .sql("  left join divisiones dv")
        .sql("    on dv.cia_codigo = loc.cia_codigo and dv.div_codigo = loc.div_codigo")
        .sql("  left join comprobantes_fiscales cf")
        .sql("    on cf.cia_codigo = f.cia_codigo and cf.ncf_codigo = f.ncf_codigo")
        .sql("  left join tipos_documentos t")
        .sql("    on t.cia_codigo = f.cia_codigo and t.tdo_codigo = f.tdo_codigo")
        .sql("  left join clientes cl")
        .sql("    on cl.cia_codigo = f.cia_codigo and cl.clt_codigo = f.clt_codigo")
        .sql("  left join condiciones_pago cp")
        .sql("    on cp.cia_codigo = f.cia_codigo and cp.cpa_codigo = f.cpa_codigo")
        .sql("  left join vendedores v")
        .sql("    on v.cia_codigo = f.cia_codigo and v.ven_codigo = f.ven_codigo")
        .sql(" where f.cia_codigo = :cia_codigo and f.loc_codigo = :loc_codigo")
        .sql("   and f.tdo_codigo = :tdo_codigo and f.fac_codigo = :fac_codigo");
    clave(h, cia_codigo, loc_codigo, tdo_codigo, fac_codigo).open();
    // Without a header the lines, payments and buyer are not queried.
    if (h.isEmpty()) return std::nullopt;

    FacturaImpresion f;
    f.cia_codigo = cia_codigo;
    f.loc_codigo = loc_codigo;
    f.tdo_codigo = tdo_codigo;
    f.fac_codigo = fac_codigo;
    f.fac_fecha = h.date("fac_fecha");
    f.clt_codigo = h.str("clt_codigo");
    f.clt_nombres = h.str("clt_nombres");
    f.ven_codigo = h.str("ven_codigo");
    f.cpa_codigo = h.str("cpa_codigo");
    if (!h.isNull("cp_codigo")) f.cpa_descripcion = h.str("cpa_descripcion");
    f.caj_codigo = h.str("caj_codigo");
    f.mon_codigo = h.str("mon_codigo");
    f.ncf_codigo = h.str("ncf_codigo");
    f.fac_ncf = h.str("fac_ncf");
    f.fac_ind_impresa = h.str("fac_ind_impresa");
    f.fac_bruto = h.dbl("fac_bruto");
    f.fac_descuento = h.dbl("fac_descuento");
    f.fac_impuesto = h.dbl("fac_impuesto");
    f.fac_neto = h.dbl("fac_neto");
    f.fac_monto_recibido = h.dbl("fac_monto_recibido");
    f.fac_monto_devuelto = h.dbl("fac_monto_devuelto");
    f.usr_codigo_add = h.str("usr_codigo_add");
    // Needs the aliases selected above; renaming one there means changing it in that function too.
    LeerDatosComunesImpresion(h.row(), f);
    f.loc_descripcion = h.str("loc_descripcion");
    // A null expiry leaves the date invalid, which venceNcf turns into an empty text.
    if (!h.isNull("div_vence_ncf")) f.div_vence_ncf = h.date("div_vence_ncf");
    if (!h.isNull("cf_codigo")) f.ncf_descripcion = h.str("ncf_descripcion");

    db::Query l(c);
    // Units are matched by code alone, while articles also need the company. The order by gives
    // the receipts their line order.
    l.sql("select d.*, a.art_descripcion, a.art_porciento_itbis,")
        .sql("       u.unm_codigo as u_codigo, u.unm_descripcion")
        .sql("  from facturas_detalle d")
        .sql("  left join unidades_medidas u on u.unm_codigo = d.unm_codigo")
        .sql(
            "  left join articulos a on a.cia_codigo = d.cia_codigo and a.art_codigo = "
            "d.art_codigo")
        .sql(" where d.cia_codigo = :cia_codigo and d.loc_codigo = :loc_codigo")
        .sql("   and d.tdo_codigo = :tdo_codigo and d.fac_codigo = :fac_codigo")
        .sql(" order by d.dfa_item");
    clave(l, cia_codigo, loc_codigo, tdo_codigo, fac_codigo).open();
    for (const db::Row& r : l.rows()) {
        LineaFacturaImpresion x;
        x.dfa_item = r.toInt("dfa_item");
        x.art_codigo = r.str("art_codigo");
        x.unm_codigo = r.str("unm_codigo");
        if (!r.isNull("u_codigo")) x.unm_descripcion = r.str("unm_descripcion");
        x.art_descripcion = r.str("art_descripcion");
        // This is the rate on the article's record as it stands at reading time;
        // dfa_porciento_itbis below is the one saved with the line, so the two may differ.
        x.art_itbis = r.dbl("art_porciento_itbis");
        x.dfa_cantidad = r.dbl("dfa_cantidad");
        x.dfa_precio = r.dbl("dfa_precio");
        x.dfa_precio_itbis = r.dbl("dfa_precio_itbis");
        x.dfa_bruto = r.dbl("dfa_bruto");
        x.dfa_descuento = r.dbl("dfa_descuento");
        x.dfa_porciento_itbis = r.dbl("dfa_porciento_itbis");
        x.dfa_impuesto = r.dbl("dfa_impuesto");
        x.dfa_neto = r.dbl("dfa_neto");
        x.dfa_monto_cargo = r.dbl("dfa_monto_cargo");
        x.dfa_comentario = r.str("dfa_comentario");
        f.lineas << x;
    }

    db::Query p(c);
    // The coalesce matters: in SQL a null state compared with not in gives null, and the payment
    // would be dropped. With it, a null state counts as '' and the payment is kept, while N and R
    // are left out.
    p.sql("select p.fpa_codigo, p.fpa_monto, fp.fpa_descripcion, fp.fpa_tipo_impresion_fiscal,")
        .sql("       fp.fpa_codigo as fp_codigo")
        .sql("  from facturas_formas_pago p")
        .sql("  left join formas_pago fp")
        .sql("    on fp.cia_codigo = p.cia_codigo and fp.fpa_codigo = p.fpa_codigo")
        .sql(" where p.cia_codigo = :cia_codigo and p.loc_codigo = :loc_codigo")
        .sql("   and p.tdo_codigo = :tdo_codigo and p.fac_codigo = :fac_codigo")
        .sql("   and coalesce(p.fpa_estado, '') not in ('N', 'R')")
        .sql(" order by p.fpa_item");
    clave(p, cia_codigo, loc_codigo, tdo_codigo, fac_codigo).open();
    // The values fill the struct by position, so they must follow its field order. The last one is
    // false when the payment form was not found; the payment itself is still listed with its code
    // and amount.
    for (const db::Row& r : p.rows())
        f.pagos << PagoFacturaImpresion{r.str("fpa_codigo"), r.str("fpa_descripcion"),
                                        r.str("fpa_tipo_impresion_fiscal"), r.dbl("fpa_monto"),
                                        !r.isNull("fp_codigo")};

    db::Query w(c);
    w.sql("select clt_nombres, clt_direccion, clt_telefono, clt_cedula")
        .sql("  from facturas_clientes_contado")
        .sql(" where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo")
        .sql("   and tdo_codigo = :tdo_codigo and fac_codigo = :fac_codigo");
    clave(w, cia_codigo, loc_codigo, tdo_codigo, fac_codigo).open();
    // The existence of the row, not its content, sets contado, and ClienteDeRecibo tests just
    // that.
    if (!w.isEmpty())
        f.contado = ClienteContadoImpresion{w.str("clt_nombres"), w.str("clt_direccion"),
                                            w.str("clt_telefono"), w.str("clt_cedula")};
    return f;
}

VentanaFactura VentanaDeFactura(const FacturaImpresion& f)
{
    // Fields not assigned here keep the struct's defaults: copias is "0", and the orders, advances
    // and truck are empty.
    VentanaFactura v;
    v.cliente = f.clt_nombres;
    v.caj_codigo = f.caj_codigo;
    v.vendedor = f.ven_nombre.value_or(QString());
    v.fecha = f.fac_fecha.toString("dd/MM/yyyy");
    return v;
}

ContextoImpresion ContextoDeSesion()
{
    // Filled by position, so the order must match ContextoImpresion. The values are copied, and a
    // later change of the globals does not reach a context already taken.
    return {gs_cia_codigo, gs_loc_codigo, gs_usr_codigo, gr_cia_itbis, gb_loc_ind_ncf};
}

ClienteRecibo ClienteDeRecibo(const FacturaImpresion& f, const VentanaFactura& v,
                              bool cedulaPrimero, bool walkInManda, bool quitarGuiones)
{
    ClienteRecibo r{v.cliente, {}, f.clt_direccion, f.clt_telefono};
    // Here primero is the id written first, and therefore the one that loses, not the preferred
    // one. With cedulaPrimero, an RNC of 1-23 is written and then replaced by a cedula of 4-56; if
    // the cedula is blank, 1-23 stays.
    const QString primero = cedulaPrimero ? f.clt_rnc : f.clt_cedula;
    const QString gana = cedulaPrimero ? f.clt_cedula : f.clt_rnc;
    if (!primero.trimmed().isEmpty()) r.id = primero;
    if (!gana.trimmed().isEmpty()) r.id = gana;
    // A walk-in row replaces name, address and phone even with empty texts; there is no fallback
    // to the registered customer for these three.
    if (f.contado) {
        r.nombre = f.contado->clt_nombres;
        r.direccion = f.contado->clt_direccion;
        r.telefono = f.contado->clt_telefono;
        // With walkInManda false, a registered id of 4-56 survives and the walk-in cedula is used
        // only when both registered ids are blank.
        if (walkInManda || r.id.trimmed().isEmpty()) r.id = f.contado->clt_cedula;
    }
    // Done last so that it also reaches an id taken from the walk-in row: 4-56 becomes 456. Only
    // dashes go; spaces around the id remain.
    if (quitarGuiones) r.id.remove('-');
    return r;
}
