// The rows that hang from an invoice header: lines, walk-in buyer, financing plan, applied
// advances, payment forms and serials sold. Each carries the invoice key.
#include "core/schema.h"

namespace {

schema::Tabla& ClaveFactura(schema::Tabla& t)
{
    return t.col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("fac_codigo", "integer");
}

const QStringList kClave = {"cia_codigo", "loc_codigo", "tdo_codigo", "fac_codigo"};

}  // namespace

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
        .col("dfa_cantidad", "float")
        .col("dfa_precio", "float")
        .col("dfa_precio_itbis", "float")
        .col("dfa_precio_sin_interes", "float")
        .col("dfa_bruto", "float")
        .col("dfa_bruto_sin_interes", "float")
        .col("dfa_pdescuento", "float")
        .col("dfa_descuento", "float")
        .col("dfa_subtotal", "float")
        .col("dfa_impuesto", "float")
        .col("dfa_porciento_itbis", "float")
        .col("dfa_neto", "float")
        .col("dfa_monto_cargo", "float")
        .col("dfa_proporcion_inicial", "float")
        .col("dfa_costo_unitario", "float")
        .col("dfa_costo_total", "float")
        .col("ven_comision", "float")
        .col("dfa_clt_comision", "float")
        .col("lin_codigo", "varchar(4)")
        .col("sbl_codigo", "varchar(4)")
        .col("dfa_comentario", "varchar(255)")
        .col("art_despacho_conduce", "varchar(1)")
        .col("dfa_debajo_precio_minimo", "varchar(1)")
        .col("dfa_sin_existencia", "varchar(1)")
        .col("dfa_estado", "varchar(1)")
        .col("dfa_cantidad_devuelta", "float")
        .col("dfa_pendientes", "float")
        .col("dfa_entregar", "float")
        .col("dfa_entregadas", "float")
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
        .col("fac_neto", "float")
        .col("fac_inicial", "float")
        .col("fpa_codigo", "varchar(4)")
        .col("fac_anticipo", "float")
        .col("fac_inicial_no_pagado", "float")
        .col("fac_vence_inicial_npag", "datetime")
        .col("fac_completivo_inicial", "float")
        .col("fac_vence_completivo", "datetime")
        .col("fac_restante", "float")
        .col("fac_cuotas", "integer")
        .col("fac_monto_cuotas", "float")
        .col("fac_vence_pcuota", "datetime")
        .col("fac_porciento_financiamiento", "float")
        .col("fac_gracia", "integer")
        .col("fac_monto_capital", "float")
        .col("fac_monto_interes", "float")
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
        .col("ana_monto", "float")
        .col("cxc_pendiente", "float")
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "cxc_codigo", "tdo_codigo_referencia",
             "cxc_codigo_referencia"})
        .indice({"cia_codigo", "tdo_codigo_referencia", "cxc_codigo_referencia"});

    // How an invoice was paid, one row per payment form.
    ClaveFactura(r.tabla("facturas_formas_pago"))
        .col("fpa_item", "smallint")
        .col("fpa_codigo", "varchar(4)")
        .col("fac_fecha", "datetime")
        .col("fpa_monto", "float")
        .col("fpa_porciento_cargo", "float")
        .col("fpa_monto_cargo", "float")
        .col("fpa_porciento_itbis", "float")
        .col("fpa_monto_itbis", "float")
        .col("mon_codigo", "varchar(4)")
        .col("mon_tasa", "float")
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
        .col("dfa_cantidad", "float")
        .col("dfa_precio", "float")
        .col("dfa_bruto", "float")
        .col("dfa_pdescuento", "float")
        .col("dfa_descuento", "float")
        .col("dfa_subtotal", "float")
        .col("dfa_impuesto", "float")
        .col("dfa_neto", "float")
        .col("dfa_costo_unitario", "float")
        .col("dfa_costo_total", "float")
        .col("dfa_estado", "varchar(1)")
        .pk(kClave + QStringList{"alm_codigo", "tpi_codigo", "art_codigo", "sar_codigo"});
}
