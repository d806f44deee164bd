// Quotations: what the invoice screen imports and what the invoice save closes.
#include "core/schema.h"

// Registers the quotation header and its lines; quimbo_schema_sales calls it. A quotation number
// is unique only together with company, location and document type: number 15 may exist in two
// locations, so a lookup needs all four key columns. The secondary index serves searches by
// customer within a company.
void EsquemaCotizaciones(schema::Registro& r)
{
    // cot_estado: "P" pending, "A" turned into an invoice (on cot_fecha_actualizada), "R" rejected.
    r.tabla("cotizaciones")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("cot_codigo", "integer")
        .col("cot_fecha", "datetime")
        .col("clt_codigo", "varchar(20)")
        .col("clt_nombres", "varchar(150)")
        .col("clt_direccion", "varchar(150)")
        .col("clt_telefono", "varchar(30)")
        .col("ven_codigo", "varchar(4)")
        .col("cpa_codigo", "varchar(4)")
        .col("cot_concepto", "varchar(255)")
        .col("cot_bruto", "float")
        .col("cot_impuesto", "float")
        .col("cot_neto", "float")
        .col("cot_costo_total", "float")
        .col("cot_estado", "varchar(1)")
        .col("cot_fecha_actualizada", "datetime")
        .auditoria()
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "cot_codigo"})
        .indice({"cia_codigo", "clt_codigo"});

    // The lines repeat the header's four key columns and add dco_item, so a line finds its
    // quotation by matching all four. Items 1 and 2 of quotation 15 are separate rows, and since
    // the article is outside the key, one article may appear on several lines.
    r.tabla("cotizaciones_detalle")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("cot_codigo", "integer")
        .col("dco_item", "integer")
        .col("alm_codigo", "varchar(4)")
        .col("art_codigo", "varchar(20)")
        .col("unm_codigo", "varchar(10)")
        .col("dco_cantidad", "float")
        .col("dco_precio", "float")
        .col("dco_precio_itbis", "float")
        .col("dco_impuesto", "float")
        .col("dco_neto", "float")
        .col("lin_codigo", "varchar(4)")
        .col("sbl_codigo", "varchar(4)")
        .col("art_despacho_conduce", "varchar(1)")
        .col("dco_estado", "varchar(1)")
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "cot_codigo", "dco_item"});
}
