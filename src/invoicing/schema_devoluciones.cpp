// Sales returns: a header per return and its lines, keyed like the invoices they come from.
#include "core/schema.h"

// Registers the two tables that hold sales returns and a view that flattens them for reporting.
// The view starts from the lines and inner-joins the header, so a line without its header does not
// appear, while names from the master tables are left-joined and come out null when missing. It
// does not filter on dev_estado but passes it through, so a reader that wants no annulled returns
// has to test it. The price with tax is net over quantity: 118.00 for 2 units gives 59.00, and a
// zero or null quantity falls back to dde_precio. Credit or cash follows the referenced invoice's
// document type, with cash when no type matches.
void EsquemaDevoluciones(schema::Registro& r)
{
    // The invoice is referenced by document type and number only; company and location are shared
    // with the return, as the index on the reference shows, so a return is looked up under the
    // location of its invoice. The return's own tdo_codigo and dev_codigo are a separate pair and
    // must not be mixed with the reference pair. Journal lines for returns are stored in
    // facturas_detalle_contable with dev_codigo in its fac_codigo column, and the registration
    // there names dev_codigo, dev_estado and dev_concepto as text, so renaming any of them here
    // means changing it there too.
    r.tabla("devoluciones_ventas")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("dev_codigo", "integer")
        .col("dev_entrada_generada", "varchar(1)")
        .col("tdo_codigo_referencia", "varchar(4)")
        .col("fac_codigo_referencia", "integer")
        .col("dev_fecha", "datetime")
        .col("clt_codigo", "varchar(20)")
        .col("ven_codigo", "varchar(4)")
        .col("cpa_codigo", "varchar(4)")
        .col("alm_codigo", "varchar(4)")
        .col("dev_concepto", "varchar(255)")
        .col("dev_bruto", "float").decimales(2)
        .col("dev_descuento", "float").decimales(2)
        .col("dev_subtotal", "float").decimales(2)
        .col("dev_impuesto", "float").decimales(2)
        .col("dev_neto", "float").decimales(2)
        .col("dev_costo", "float").decimales(2)
        .col("dev_estado", "varchar(1)")
        .col("ncf_codigo", "varchar(11)")
        .col("dev_ncf", "varchar(19)")
        .col("fpa_codigo", "varchar(4)")
        .col("caj_codigo", "varchar(4)")
        .col("usr_codigo", "varchar(20)")
        .col("cxc_codigo", "integer")
        .col("tdo_codigo_recibo", "varchar(4)")
        .auditoria()
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "dev_codigo"})
        // What was already returned of an invoice is summed on every return of it.
        .indice({"cia_codigo", "loc_codigo", "tdo_codigo_referencia", "fac_codigo_referencia"})
        .indice({"cia_codigo", "dev_fecha"})
        .indice({"cia_codigo", "clt_codigo"});

    // The first four key columns repeat the header's key and dde_item tells the lines of one
    // return apart. To reach the invoice line, dfa_item must be combined with the header's
    // tdo_codigo_referencia and fac_codigo_referencia, since the line itself does not carry the
    // invoice number. The article is identified by tpi_codigo together with art_codigo, and the
    // view joins on both. Customer and salesperson are kept only on the header, so the view takes
    // them from there.
    r.tabla("devoluciones_ventas_detalle")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("dev_codigo", "integer")
        .col("dde_item", "integer")
        .col("dde_fecha", "datetime")
        .col("alm_codigo", "varchar(4)")
        .col("tpi_codigo", "varchar(4)")
        .col("art_codigo", "varchar(20)")
        .col("unm_codigo", "varchar(10)")
        .col("dde_cantidad", "float").decimales(3)
        .col("dde_precio", "float")
        .col("dde_bruto", "float").decimales(2)
        .col("dde_descuento", "float").decimales(2)
        .col("dde_subtotal", "float").decimales(2)
        .col("dde_impuesto", "float").decimales(2)
        .col("dde_neto", "float").decimales(2)
        .col("dde_costo_unitario", "float").decimales(4)
        .col("dde_costo_total", "float").decimales(2)
        .col("dde_estado", "varchar(1)")
        .col("dde_porciento_itbis", "float")
        // The invoice line (its dfa_item) the line returns; null on lines saved before it was kept.
        .col("dfa_item", "integer")
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "dev_codigo", "dde_item"})
        .indice({"cia_codigo", "art_codigo"});

    // One row per return line with its return, customer and article, as the sales reports read
    // it beside the invoice lines.
    r.vista("viewdevoluciones_ventas_detalle",
            "select dde.cia_codigo, cia.cia_descripcion, dde.loc_codigo, loc.loc_descripcion,\n"
            "       clt.cgr_codigo, cgr.cgr_descripcion, dev.clt_codigo,\n"
            "       trim(coalesce(clt.clt_nombres, '') || ' ' || coalesce(clt.clt_apellidos, ''))\n"
            "         as nombre_completo_cliente,\n"
            "       dde.tdo_codigo, dev.tdo_codigo_referencia, dde.dev_codigo, dev.dev_fecha,\n"
            "       dev.dev_estado, dde.dde_item, dde.art_codigo, art.art_descripcion,\n"
            "       art.lin_codigo, lin.lin_descripcion, art.sbl_codigo, art.mar_codigo,\n"
            "       mar.mar_descripcion, ven.ven_nombre, dde.dde_cantidad, dde.dde_costo_unitario,\n"
            "       dde.dde_costo_unitario as costo_unitario_tienda, dde.dde_precio,\n"
            "       case when dde.dde_cantidad <> 0 then dde.dde_neto / dde.dde_cantidad\n"
            "            else dde.dde_precio end as dde_precio_itbis,\n"
            "       dde.dde_descuento, dde.dde_subtotal, dde.dde_impuesto, dde.dde_neto,\n"
            "       case when tdr.tdo_afecta_cxc = 'S' then 'CREDITO' else 'CONTADO' end\n"
            "         as condicion_credito_contado\n"
            "  from devoluciones_ventas_detalle dde\n"
            "  join devoluciones_ventas dev\n"
            "    on dev.cia_codigo = dde.cia_codigo and dev.loc_codigo = dde.loc_codigo\n"
            "   and dev.tdo_codigo = dde.tdo_codigo and dev.dev_codigo = dde.dev_codigo\n"
            "  left join companias cia on cia.cia_codigo = dde.cia_codigo\n"
            "  left join localidades loc\n"
            "    on loc.cia_codigo = dde.cia_codigo and loc.loc_codigo = dde.loc_codigo\n"
            "  left join clientes clt\n"
            "    on clt.cia_codigo = dev.cia_codigo and clt.clt_codigo = dev.clt_codigo\n"
            "  left join clientes_grupos cgr\n"
            "    on cgr.cia_codigo = clt.cia_codigo and cgr.cgr_codigo = clt.cgr_codigo\n"
            "  left join articulos art\n"
            "    on art.cia_codigo = dde.cia_codigo and art.tpi_codigo = dde.tpi_codigo\n"
            "   and art.art_codigo = dde.art_codigo\n"
            "  left join lineas lin on lin.cia_codigo = art.cia_codigo and lin.lin_codigo = art.lin_codigo\n"
            "  left join marcas mar on mar.cia_codigo = art.cia_codigo and mar.mar_codigo = art.mar_codigo\n"
            "  left join vendedores ven\n"
            "    on ven.cia_codigo = dev.cia_codigo and ven.ven_codigo = dev.ven_codigo\n"
            "  left join tipos_documentos tdr\n"
            "    on tdr.cia_codigo = dev.cia_codigo and tdr.tdo_codigo = dev.tdo_codigo_referencia");
}
