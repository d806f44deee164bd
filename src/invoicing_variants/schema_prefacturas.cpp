// Pro-forma invoices: what the invoice screen imports and what the invoice save closes.
#include "core/schema.h"

void EsquemaPrefacturas(schema::Registro& r)
{
    // prf_estado: "P" pending, "A" turned into an invoice, "R" rejected, "N" void.
    r.tabla("prefacturas")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("prf_codigo", "integer")
        .col("prf_fecha", "datetime")
        .col("clt_codigo", "varchar(20)")
        .col("ven_codigo", "varchar(4)")
        .col("cpa_codigo", "varchar(4)")
        .col("caj_codigo", "varchar(4)")
        .col("prf_delivery", "varchar(100)")
        .col("nombre_cliente", "varchar(150)")
        .col("direccion_cliente", "varchar(150)")
        .col("telefono_cliente", "varchar(30)")
        .col("rnc_cliente", "varchar(15)")
        .col("prf_concepto", "varchar(255)")
        .col("prf_bruto", "float").decimales(2)
        .col("prf_impuesto", "float").decimales(2)
        .col("prf_neto", "float").decimales(2)
        .col("prf_orden", "text")
        .col("prf_estado", "varchar(1)")
        .col("prf_indicador_facturada", "varchar(1)")
        .col("tdo_codigo_factura", "varchar(4)")
        .col("numero_factura", "integer")
        .col("prf_inicial", "float").decimales(2)
        .col("prf_cantidad_cuotas", "integer")
        .col("prf_monto_cuota", "float").decimales(2)
        // A pro-forma of a screen that discloses the financing interest: its interest per
        // instalment, and per line the price before interest and the share of the initial.
        .col("prf_interes", "float").decimales(2)
        // What the pro-forma screen keeps beside the invoice's view of it.
        .col("idprefactura", "integer")
        .col("tdo_codigo_referencia", "varchar(4)")
        .col("prf_codigo_referencia", "integer")
        .col("alm_codigo", "varchar(4)")
        .col("prf_descuento", "float").decimales(2)
        .col("prf_subtotal", "float").decimales(2)
        .col("prf_costo", "float").decimales(2)
        .col("mon_codigo", "varchar(4)")
        .col("mon_tasa", "float").decimales(4)
        .col("prf_indicador_autorizada", "varchar(1)")
        .col("prf_completivo_inicial", "float").decimales(2)
        .col("prf_vence_completivo_inicial", "datetime")
        .col("prf_inicial_nopagado", "float").decimales(2)
        .col("prf_vence_inicial_nopagado", "datetime")
        .auditoria()
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "prf_codigo"})
        .indice({"cia_codigo", "clt_codigo"});

    r.tabla("prefacturas_detalle")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("prf_codigo", "integer")
        .col("dpf_item", "integer")
        .col("alm_codigo", "varchar(4)")
        .col("tpi_codigo", "varchar(4)")
        .col("art_codigo", "varchar(20)")
        .col("unm_codigo", "varchar(10)")
        .col("dpf_cantidad", "float").decimales(3)
        .col("dpf_precio", "float")
        .col("dpf_precio_itbis", "float")
        .col("dpf_pdescuento", "float")
        .col("dpf_impuesto", "float").decimales(2)
        .col("dpf_neto", "float").decimales(2)
        .col("ven_comision", "float")
        .col("dpf_costo_unitario", "float").decimales(4)
        .col("dpf_precio_minimo", "float").decimales(2)
        .col("lin_codigo", "varchar(4)")
        .col("sbl_codigo", "varchar(4)")
        .col("dpf_comentario", "varchar(255)")
        .col("dpf_estado", "varchar(1)")
        .col("idprefactura", "integer")
        .col("dpf_fecha", "datetime")
        .col("art_descripcion", "varchar(200)")
        .col("art_referencia", "varchar(30)")
        .col("dpf_bruto", "float").decimales(2)
        .col("dpf_descuento", "float").decimales(2)
        .col("dpf_subtotal", "float").decimales(2)
        .col("dpf_costo_total", "float").decimales(2)
        .col("art_despacho_conduce", "varchar(1)")
        .col("dpf_precio_sin_interes", "float")
        .col("dpf_proporcion_inicial", "float")
        .col("ven_codigo", "varchar(4)")  // the line's own seller, where the screen keeps one
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "prf_codigo", "dpf_item"});

    // One row per pro-forma with the names the pickers show: the buyer named on the pro-forma,
    // else the customer's.
    r.vista("viewprefactura",
            "select prf.*,\n"
            "       coalesce(nullif(trim(prf.nombre_cliente), ''),\n"
            "                trim(coalesce(clt.clt_nombres, '') || ' ' ||\n"
            "                     coalesce(clt.clt_apellidos, ''))) as clt_nombres,\n"
            "       clt.clt_nombres as clt_nombre, ven.ven_nombre\n"
            "  from prefacturas prf\n"
            "  left join clientes clt on clt.cia_codigo = prf.cia_codigo\n"
            "   and clt.clt_codigo = prf.clt_codigo\n"
            "  left join vendedores ven on ven.cia_codigo = prf.cia_codigo\n"
            "   and ven.ven_codigo = prf.ven_codigo");
}
