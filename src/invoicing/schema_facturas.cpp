// The rows that hang from an invoice header: lines, walk-in buyer, financing plan, applied
// advances, payment forms and serials sold. Each carries the invoice key.
#include "core/schema.h"

namespace {

// Puts the four invoice key columns on a table and hands back the same chain, so the caller goes
// straight on with its own columns and the key ones come first. Five of the tables below start
// this way, which keeps their key columns identical in name, type and order. It declares columns
// only: each caller still has to name its primary key with kClave, since some tables hold one row
// per invoice and others several. The applied advances don't go through here because their
// document number is cxc_codigo, so their key columns are written out by hand.
schema::Tabla& ClaveFactura(schema::Tabla& t)
{
    // A change of type or width here reaches the five tables that share the key, but not
    // anticipo_aplicado, which repeats the company, location and document type columns itself and
    // has to be changed alongside. Both views match these columns one by one against the same four
    // in facturas, so the types must stay comparable with that table's. The number alone doesn't
    // identify an invoice: number 15 can exist under two document types or in two locations, and
    // only the four values together tell them apart.
    return t.col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("fac_codigo", "integer");
}

const QStringList kClave = {"cia_codigo", "loc_codigo", "tdo_codigo", "fac_codigo"};

}  // namespace

// Declares the six tables first and then the two views that read them along with facturas,
// clientes and other tables not declared here. An invoice with three lines gives one row in
// viewfacturas and three in vwfacturas_detalle. Left joins keep a row whose customer, plan or
// catalogue entry is missing, with nulls in those columns; only a line without its invoice header
// drops out of the second view. There, a document type not found reads as CONTADO, and a null
// dfa_bruto_sin_interes shows dfa_bruto. The view texts name columns literally, so renaming one
// above means changing it there too.
void EsquemaFacturas(schema::Registro& r)
{
    // Invoice lines; the item is the line's row in the entry grid, so gaps are possible.
    ClaveFactura(r.tabla("facturas_detalle"))
        .col("dfa_item", "integer")
        .col("dfa_fecha", "datetime")
        .col("alm_codigo", "varchar(4)")
        .col("tpi_codigo", "varchar(4)")
        .col("art_codigo", "varchar(20)")
        .col("sar_codigo", "varchar(20)")
        .col("unm_codigo", "varchar(10)")
        .col("dfa_cantidad", "float").decimales(3)
        .col("dfa_precio", "float")
        .col("dfa_precio_itbis", "float")
        .col("dfa_precio_sin_interes", "float")
        .col("dfa_bruto", "float").decimales(2)
        .col("dfa_bruto_sin_interes", "float").decimales(2)
        .col("dfa_pdescuento", "float")
        .col("dfa_descuento", "float").decimales(2)
        .col("dfa_subtotal", "float").decimales(2)
        .col("dfa_impuesto", "float").decimales(2)
        .col("dfa_porciento_itbis", "float")
        .col("dfa_neto", "float").decimales(2)
        .col("dfa_monto_cargo", "float").decimales(2)
        .col("dfa_proporcion_inicial", "float")
        .col("dfa_costo_unitario", "float").decimales(4)
        .col("dfa_costo_total", "float").decimales(2)
        .col("ven_comision", "float")
        .col("dfa_clt_comision", "float")
        .col("ven_codigo", "varchar(4)")  // the line's own seller, where the screen keeps one
        .col("lin_codigo", "varchar(4)")
        .col("sbl_codigo", "varchar(4)")
        .col("dfa_comentario", "varchar(255)")
        .col("art_despacho_conduce", "varchar(1)")
        .col("dfa_debajo_precio_minimo", "varchar(1)")
        .col("dfa_sin_existencia", "varchar(1)")
        .col("dfa_estado", "varchar(1)")
        .col("dfa_cantidad_devuelta", "float").decimales(3)
        .col("dfa_pendientes", "float").decimales(3)
        .col("dfa_entregar", "float")
        .col("dfa_entregadas", "float").decimales(3)
        .pk(kClave + QStringList{"dfa_item"})
        .indice({"cia_codigo", "art_codigo"});

    // Buyer data of a cash invoice: whoever bought, with the identity or tax number.
    ClaveFactura(r.tabla("facturas_clientes_contado"))
        .col("clt_codigo", "varchar(20)")
        .col("clt_nombres", "varchar(150)")
        .col("clt_apodo", "varchar(50)")
        .col("clt_direccion", "varchar(150)")
        .col("clt_descripcion", "varchar(200)")
        .col("clt_telefono", "varchar(30)")
        .col("clt_cedula", "varchar(15)")
        .pk(kClave);

    // Financing plan of an invoice, at most one.
    ClaveFactura(r.tabla("facturas_desglose"))
        .col("cxc_tdo_codigo", "varchar(4)")
        .col("cxc_codigo", "integer")
        .col("fac_fecha", "datetime")
        .col("fac_fecha_vence", "datetime")
        .col("fac_dia_pago", "integer")
        .col("fac_neto", "float").decimales(2)
        .col("fac_inicial", "float").decimales(2)
        .col("fpa_codigo", "varchar(4)")
        .col("fac_anticipo", "float").decimales(2)
        .col("fac_inicial_no_pagado", "float").decimales(2)
        .col("fac_vence_inicial_npag", "datetime")
        .col("fac_completivo_inicial", "float").decimales(2)
        .col("fac_vence_completivo", "datetime")
        .col("fac_restante", "float").decimales(2)
        .col("fac_cuotas", "integer")
        .col("fac_monto_cuotas", "float").decimales(2)
        .col("fac_vence_pcuota", "datetime")
        .col("fac_porciento_financiamiento", "float")
        .col("fac_gracia", "integer")
        .col("fac_monto_capital", "float").decimales(2)
        .col("fac_monto_interes", "float").decimales(2)
        .col("des_estado", "varchar(1)")
        .pk(kClave);

    // Advances applied to an invoice: the advance (a receivable document of some location) and
    // the invoice it pays, as reference.
    r.tabla("anticipo_aplicado")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("cxc_codigo", "integer")
        .col("tdo_codigo_referencia", "varchar(4)")
        .col("cxc_codigo_referencia", "integer")
        .col("ana_estado", "varchar(1)")
        .col("ana_fecha", "datetime")
        .col("clt_codigo", "varchar(20)")
        .col("ana_monto", "float").decimales(2)
        .col("cxc_pendiente", "float").decimales(2)
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "cxc_codigo", "tdo_codigo_referencia",
             "cxc_codigo_referencia"})
        .indice({"cia_codigo", "tdo_codigo_referencia", "cxc_codigo_referencia"});

    // How an invoice was paid, one row per payment form.
    ClaveFactura(r.tabla("facturas_formas_pago"))
        .col("fpa_item", "smallint")
        .col("fpa_codigo", "varchar(4)")
        .col("fac_fecha", "datetime")
        .col("fpa_monto", "float").decimales(2)
        .col("fpa_porciento_cargo", "float")
        .col("fpa_monto_cargo", "float").decimales(2)
        .col("fpa_porciento_itbis", "float")
        .col("fpa_monto_itbis", "float").decimales(2)
        .col("mon_codigo", "varchar(4)")
        .col("mon_tasa", "float").decimales(4)
        .col("fpa_numero_tarjeta", "varchar(12)")
        .col("fpa_numero_aprobacion", "varchar(12)")
        .col("fpa_estado", "varchar(1)")
        .col("usr_codigo", "varchar(20)")
        .col("caj_codigo", "varchar(4)")
        .pk(kClave + QStringList{"fpa_item"});

    // Serial numbers sold, written by the point of sale.
    ClaveFactura(r.tabla("facturas_seriales"))
        .col("alm_codigo", "varchar(4)")
        .col("tpi_codigo", "varchar(4)")
        .col("art_codigo", "varchar(20)")
        .col("sar_codigo", "varchar(20)")
        .col("dfa_fecha", "datetime")
        .col("unm_codigo", "varchar(10)")
        .col("dfa_cantidad", "float").decimales(3)
        .col("dfa_precio", "float")
        .col("dfa_bruto", "float").decimales(2)
        .col("dfa_pdescuento", "float")
        .col("dfa_descuento", "float").decimales(2)
        .col("dfa_subtotal", "float").decimales(2)
        .col("dfa_impuesto", "float").decimales(2)
        .col("dfa_neto", "float").decimales(2)
        .col("dfa_costo_unitario", "float").decimales(4)
        .col("dfa_costo_total", "float").decimales(2)
        .col("dfa_estado", "varchar(1)")
        .pk(kClave + QStringList{"alm_codigo", "tpi_codigo", "art_codigo", "sar_codigo"});

    // One row per invoice with its customer, place, company and financing plan, as the contracts,
    // promissory notes and report layouts read it. A cash invoice's buyer number is the one typed
    // for it.
    r.vista("viewfacturas",
            "select fac.*, tdo.tdo_afecta_cxc, tdo.tdo_descripcion,\n"
            "       trim(coalesce(clt.clt_nombres, '') || ' ' || coalesce(clt.clt_apellidos, ''))\n"
            "         as nombre_completo,\n"
            "       coalesce(fcc.clt_cedula, clt.clt_cedula) as clt_cedula,\n"
            "       clt.clt_sexo, clt.clt_estado_civil, pai.pai_gentilicio,\n"
            "       dv.descripcion as div_descripcion, loc.div_codigo, loc.loc_rnc,\n"
            "       loc.loc_descripcion, loc.loc_direccion, loc.loc_telefono, cia.cia_descripcion,\n"
            "       des.fac_fecha_vence, des.fac_vence_pcuota, des.fac_cuotas, des.fac_monto_cuotas,\n"
            "       des.fac_restante, des.fac_inicial, des.fac_anticipo\n"
            "  from facturas fac\n"
            "  left join tipos_documentos tdo\n"
            "    on tdo.cia_codigo = fac.cia_codigo and tdo.tdo_codigo = fac.tdo_codigo\n"
            "  left join clientes clt\n"
            "    on clt.cia_codigo = fac.cia_codigo and clt.clt_codigo = fac.clt_codigo\n"
            "  left join paises pai on pai.pai_codigo = clt.pai_codigo\n"
            "  left join localidades loc\n"
            "    on loc.cia_codigo = fac.cia_codigo and loc.loc_codigo = fac.loc_codigo\n"
            "  left join divisiones dv\n"
            "    on dv.cia_codigo = loc.cia_codigo and dv.div_codigo = loc.div_codigo\n"
            "  left join companias cia on cia.cia_codigo = fac.cia_codigo\n"
            "  left join facturas_clientes_contado fcc\n"
            "    on fcc.cia_codigo = fac.cia_codigo and fcc.loc_codigo = fac.loc_codigo\n"
            "   and fcc.tdo_codigo = fac.tdo_codigo and fcc.fac_codigo = fac.fac_codigo\n"
            "  left join facturas_desglose des\n"
            "    on des.cia_codigo = fac.cia_codigo and des.loc_codigo = fac.loc_codigo\n"
            "   and des.tdo_codigo = fac.tdo_codigo and des.fac_codigo = fac.fac_codigo");

    // One row per invoice line with its invoice, customer and article.
    r.vista("vwfacturas_detalle",
            "select dfa.cia_codigo, cia.cia_descripcion, dfa.loc_codigo, loc.loc_descripcion,\n"
            "       loc.loc_telefono, loc.div_codigo, dfa.tdo_codigo, tdo.tdo_descripcion,\n"
            "       tdo.tdo_afecta_cxc, dfa.fac_codigo, fac.fac_fecha, fac.fac_estado,\n"
            "       des.fac_inicial, fac.clt_codigo, clt.clt_nombres, clt.clt_apellidos,\n"
            "       clt.clt_telefono, clt.clt_cedula, clt.clt_rnc, fac.fac_ncf,\n"
            "       trim(coalesce(clt.clt_nombres, '') || ' ' || coalesce(clt.clt_apellidos, ''))\n"
            "         as nombre_completo,\n"
            "       trim(coalesce(clt.clt_nombres, '') || ' ' || coalesce(clt.clt_apellidos, ''))\n"
            "         as nombre_completo_cliente,\n"
            "       clt.cgr_codigo, cgr.cgr_descripcion, clt.pro_codigo, pro.pro_descripcion,\n"
            "       clt.sec_codigo, sec.sec_descripcion, ven.ven_nombre,\n"
            "       case when tdo.tdo_afecta_cxc = 'S' then 'CREDITO' else 'CONTADO' end\n"
            "         as condicion_credito_contado,\n"
            "       dfa.dfa_costo_unitario as costo_unitario_tienda,\n"
            "       lin.lin_descripcion, art.mar_codigo, mar.mar_descripcion,\n"
            "       fac.ven_codigo, fac.mon_codigo, fac.mon_tasa, dfa.dfa_item, dfa.alm_codigo,\n"
            "       dfa.art_codigo, art.art_descripcion, art.art_referencia, dfa.lin_codigo,\n"
            "       dfa.sbl_codigo, dfa.unm_codigo, dfa.dfa_cantidad, dfa.dfa_precio,\n"
            "       dfa.dfa_precio_itbis, dfa.dfa_precio_sin_interes,\n"
            "       coalesce(dfa.dfa_bruto_sin_interes, dfa.dfa_bruto) as dfa_bruto_sin_interes,\n"
            "       dfa.dfa_bruto, dfa.dfa_pdescuento, dfa.dfa_descuento, dfa.dfa_subtotal,\n"
            "       dfa.dfa_impuesto, dfa.dfa_neto, dfa.dfa_costo_unitario, dfa.dfa_costo_total,\n"
            "       dfa.dfa_proporcion_inicial, dfa.ven_comision, dfa.dfa_estado,\n"
            "       dfa.dfa_porciento_itbis, dfa.dfa_pendientes,\n"
            "       dfa.ven_codigo as ven_codigo_detalle, vdt.ven_nombre as ven_nombre_detalle,\n"
            "       vdt.ven_comision as ven_comision_detalle\n"
            "  from facturas_detalle dfa\n"
            "  join facturas fac\n"
            "    on fac.cia_codigo = dfa.cia_codigo and fac.loc_codigo = dfa.loc_codigo\n"
            "   and fac.tdo_codigo = dfa.tdo_codigo and fac.fac_codigo = dfa.fac_codigo\n"
            "  left join tipos_documentos tdo\n"
            "    on tdo.cia_codigo = dfa.cia_codigo and tdo.tdo_codigo = dfa.tdo_codigo\n"
            "  left join clientes clt\n"
            "    on clt.cia_codigo = fac.cia_codigo and clt.clt_codigo = fac.clt_codigo\n"
            "  left join articulos art\n"
            "    on art.cia_codigo = dfa.cia_codigo and art.tpi_codigo = dfa.tpi_codigo\n"
            "   and art.art_codigo = dfa.art_codigo\n"
            "  left join localidades loc\n"
            "    on loc.cia_codigo = dfa.cia_codigo and loc.loc_codigo = dfa.loc_codigo\n"
            "  left join companias cia on cia.cia_codigo = dfa.cia_codigo\n"
            "  left join facturas_desglose des\n"
            "    on des.cia_codigo = dfa.cia_codigo and des.loc_codigo = dfa.loc_codigo\n"
            "   and des.tdo_codigo = dfa.tdo_codigo and des.fac_codigo = dfa.fac_codigo\n"
            "  left join clientes_grupos cgr\n"
            "    on cgr.cia_codigo = clt.cia_codigo and cgr.cgr_codigo = clt.cgr_codigo\n"
            "  left join provincias_pueblos pro\n"
            "    on pro.cia_codigo = clt.cia_codigo and pro.pro_codigo = clt.pro_codigo\n"
            "  left join sectores sec\n"
            "    on sec.cia_codigo = clt.cia_codigo and sec.pro_codigo = clt.pro_codigo\n"
            "   and sec.sec_codigo = clt.sec_codigo\n"
            "  left join vendedores ven\n"
            "    on ven.cia_codigo = fac.cia_codigo and ven.ven_codigo = fac.ven_codigo\n"
            "  left join vendedores vdt\n"
            "    on vdt.cia_codigo = dfa.cia_codigo and vdt.ven_codigo = dfa.ven_codigo\n"
            "  left join lineas lin\n"
            "    on lin.cia_codigo = dfa.cia_codigo and lin.lin_codigo = dfa.lin_codigo\n"
            "  left join marcas mar\n"
            "    on mar.cia_codigo = art.cia_codigo and mar.mar_codigo = art.mar_codigo");
}
