/*
 * Loads a sales return into the structure used to print invoices, then reduces it to the texts of
 * a window. LeerDevolucionImpresion reads the header, the NCF type's description, the lines and
 * finally the invoice being returned. VentanaDeDevolucion turns that result into text, and
 * VentanaFacturaDeDevolucion narrows the text to the fields an invoice window shares. The database
 * is only read here, and the two window functions work purely from what they are given.
 */
#include "fiscal/notacredito.h"

#include "fiscal/ncf.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

// Only a missing header gives nullopt. A return without lines, or whose NCF type or invoice is not
// found, still comes back with those parts left at their defaults.
std::optional<DevolucionImpresion> LeerDevolucionImpresion(db::Connection& c,
                                                           const QString& cia_codigo,
                                                           const QString& loc_codigo,
                                                           const QString& tdo_codigo,
                                                           qint64 dev_codigo)
{
    // Binds the return's four-part key; the header and line queries must both use these exact
    // parameter names.
    auto clave = [&](db::Query& q) -> db::Query& {
        return q.bind("cia_codigo", cia_codigo)
            .bind("loc_codigo", loc_codigo)
            .bind("tdo_codigo", tdo_codigo)
            .bind("dev_codigo", dev_codigo);
    };
    db::Query h(c);
    // Left joins keep the return readable when a related record is gone. The aliases keep the
    // joined tables' values apart from the columns d.* brings: fpa_codigo is the code stored on
    // the return, while fp_codigo is null when formas_pago has no such code.
    h.sql("select d.*, t.tdo_descripcion, t.tdo_msg_pie_pagina, t.tdo_ind_ncf,")
        .sql("       t.tdo_ind_encabezados, cia.cia_descripcion, cia.cia_slogan, cia.cia_rnc,")
        .sql("       loc.loc_descripcion, loc.loc_direccion, loc.loc_telefono,")
        .sql("       cl.clt_nombres, cl.clt_rnc as reg_rnc, cl.clt_cedula as reg_cedula,")
        .sql("       cl.clt_direccion as reg_direccion, cl.clt_telefono as reg_telefono,")
        .sql("       v.ven_codigo as v_codigo, v.ven_nombre,")
        .sql("       fp.fpa_codigo as fp_codigo, fp.fpa_descripcion")
        .sql("  from devoluciones_ventas d")
        .sql("  left join companias cia on cia.cia_codigo = d.cia_codigo")
        .sql("  left join localidades loc")
        .sql("    on loc.cia_codigo = d.cia_codigo and loc.loc_codigo = d.loc_codigo")
        .sql("  left join tipos_documentos t")
        .sql("    on t.cia_codigo = d.cia_codigo and t.tdo_codigo = d.tdo_codigo")
        .sql("  left join clientes cl")
        .sql("    on cl.cia_codigo = d.cia_codigo and cl.clt_codigo = d.clt_codigo")
        .sql("  left join vendedores v")
        .sql("    on v.cia_codigo = d.cia_codigo and v.ven_codigo = d.ven_codigo")
        .sql("  left join formas_pago fp")
        .sql("    on fp.cia_codigo = d.cia_codigo and fp.fpa_codigo = d.fpa_codigo")
        .sql(" where d.cia_codigo = :cia_codigo and d.loc_codigo = :loc_codigo")
        .sql("   and d.tdo_codigo = :tdo_codigo and d.dev_codigo = :dev_codigo");
    clave(h).open();
    if (h.isEmpty()) return std::nullopt;

    DevolucionImpresion d;
    // A reference into d, so everything written to f is already part of the result.
    FacturaImpresion& f = d.f;
    f.cia_codigo = cia_codigo;
    f.loc_codigo = loc_codigo;
    f.tdo_codigo = tdo_codigo;
    // The invoice structure carries the return's own number here; the number of the invoice
    // returned goes to fac_codigo_referencia.
    f.fac_codigo = dev_codigo;
    f.fac_fecha = h.date("dev_fecha");
    f.clt_codigo = h.str("clt_codigo");
    f.clt_nombres = h.str("clt_nombres");
    f.ven_codigo = h.str("ven_codigo");
    f.cpa_codigo = h.str("cpa_codigo");
    f.caj_codigo = h.str("caj_codigo");
    f.ncf_codigo = h.str("ncf_codigo");
    f.fac_ncf = h.str("dev_ncf");
    f.fac_bruto = h.dbl("dev_bruto");
    f.fac_descuento = h.dbl("dev_descuento");
    f.fac_impuesto = h.dbl("dev_impuesto");
    f.fac_neto = h.dbl("dev_neto");
    LeerDatosComunesImpresion(h.row(), f);
    // A credit return hands no money back and names no payment form: the note's payment is the
    // credit it leaves on the customer's account.
    const bool sinForma = h.str("fpa_codigo").trimmed().isEmpty();
    // One payment covers the whole net amount. With a blank form and a net of 1180.00 it reads
    // CREDITO, 1180.00, and the last value is true; with a code that formas_pago lacks, the last
    // value is false.
    f.pagos << PagoFacturaImpresion{h.str("fpa_codigo"),
                                    sinForma ? QStringLiteral("CREDITO") : h.str("fpa_descripcion"),
                                    "1", f.fac_neto, sinForma || !h.isNull("fp_codigo")};
    d.tdo_codigo_referencia = h.str("tdo_codigo_referencia");
    d.fac_codigo_referencia = h.integer("fac_codigo_referencia");
    d.loc_descripcion = h.str("loc_descripcion");

    // The note's type is its NCF without the sequence.
    db::Query t(c);
    // The type is cut from the printed number, B0400000012 giving B04, and not taken from the
    // stored ncf_codigo.
    t.sql("select ncf_descripcion from comprobantes_fiscales")
        .sql(" where cia_codigo = :cia_codigo and ncf_codigo = :ncf_codigo")
        .bind("cia_codigo", cia_codigo)
        .bind("ncf_codigo", TipoDeNCF(f.fac_ncf))
        .open();
    if (!t.isEmpty()) f.ncf_descripcion = t.str("ncf_descripcion");

    db::Query l(c);
    l.sql("select d.*, a.art_descripcion, a.art_porciento_itbis")
        .sql("  from devoluciones_ventas_detalle d")
        .sql("  left join articulos a on a.cia_codigo = d.cia_codigo and a.art_codigo = d.art_codigo")
        .sql(" where d.cia_codigo = :cia_codigo and d.loc_codigo = :loc_codigo")
        .sql("   and d.tdo_codigo = :tdo_codigo and d.dev_codigo = :dev_codigo")
        .sql(" order by d.dde_item");
    clave(l).open();
    for (const db::Row& r : l.rows()) {
        LineaFacturaImpresion x;
        x.dfa_item = r.toInt("dde_item");
        x.art_codigo = r.str("art_codigo");
        x.unm_codigo = r.str("unm_codigo");
        x.art_descripcion = r.str("art_descripcion");
        // This is the rate the product has now; dfa_porciento_itbis below is the one stored on the
        // return's line, and they differ if the product's rate changed since.
        x.art_itbis = r.dbl("art_porciento_itbis");
        x.dfa_cantidad = r.dbl("dde_cantidad");
        x.dfa_precio = r.dbl("dde_precio");
        x.dfa_precio_itbis = r.dbl("dde_precio");
        x.dfa_bruto = r.dbl("dde_bruto");
        x.dfa_descuento = r.dbl("dde_descuento");
        x.dfa_porciento_itbis = r.dbl("dde_porciento_itbis");
        x.dfa_impuesto = r.dbl("dde_impuesto");
        x.dfa_neto = r.dbl("dde_neto");
        f.lineas << x;
    }

    // Needs the reference fields filled above, and looks for the invoice in the return's own
    // location. d.fac_ncf receives the invoice's NCF, while f.fac_ncf keeps the note's.
    if (auto fac = LeerFacturaImpresion(c, cia_codigo, loc_codigo, d.tdo_codigo_referencia,
                                        d.fac_codigo_referencia)) {
        d.fac_ncf = fac->fac_ncf;
        d.fac_fecha = fac->fac_fecha;
        f.contado = fac->contado;
        f.mon_codigo = fac->mon_codigo;  // a return is in the currency of its invoice
    }
    return d;
}

// Takes fac_fecha from the invoice, not the return: 5 March 2024 becomes 05/03/2024, and an
// invoice that was not found leaves it empty. Numbers go through QString::number, so a zero shows
// as "0" and not as a blank.
VentanaDevolucion VentanaDeDevolucion(const DevolucionImpresion& d)
{
    VentanaDevolucion v;
    v.cliente = d.f.clt_nombres;
    v.clt_codigo = d.f.clt_codigo;
    v.fac_ncf = d.fac_ncf;
    v.ncf_codigo = d.f.ncf_codigo;
    v.caj_codigo = d.f.caj_codigo;
    v.vendedor = d.f.ven_nombre.value_or(QString());
    v.fac_fecha = d.fac_fecha.toString("dd/MM/yyyy");
    v.tdo_codigo = d.f.tdo_codigo;
    v.dev_codigo = QString::number(d.f.fac_codigo);
    v.tdo_codigo_referencia = d.tdo_codigo_referencia;
    v.fac_codigo_referencia = QString::number(d.fac_codigo_referencia);
    return v;
}

// The date passed on is the invoice's. VentanaDeDevolucion does not set copias, so a caller
// wanting a particular number of copies must put it in v before this call.
VentanaFactura VentanaFacturaDeDevolucion(const VentanaDevolucion& v)
{
    VentanaFactura r;
    r.cliente = v.cliente;
    r.caj_codigo = v.caj_codigo;
    r.copias = v.copias;
    r.vendedor = v.vendedor;
    r.fecha = v.fac_fecha;
    return r;
}
