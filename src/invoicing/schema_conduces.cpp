// Delivery notes: one row per note line, with the dispatch stages of the line.
#include "core/schema.h"

void EsquemaConduces(schema::Registro& r)
{
    r.tabla("conduces")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("con_numero", "integer")
        .col("con_item", "integer")
        // The invoice the note delivers.
        .col("tdo_codigo_factura", "varchar(4)")
        .col("fac_numero", "integer")
        .col("fac_fecha", "datetime")
        .col("clt_codigo", "varchar(20)")
        .col("con_fecha", "datetime")
        .col("hora_add", "varchar(10)")
        .col("usr_codigo_add", "varchar(20)")
        .col("alm_codigo", "varchar(4)")
        .col("tpi_codigo", "varchar(4)")
        .col("art_codigo", "varchar(20)")
        .col("unm_codigo", "varchar(10)")
        .col("con_cantidad", "numeric(18,2)")
        // Of the invoice line: delivered so far with this note line, and still to deliver.
        .col("con_entregadas", "numeric(18,2)")
        .col("con_pendientes", "numeric(18,2)")
        .col("art_serie", "varchar(20)")
        .col("con_comentario", "text")
        .col("con_direccion", "varchar(200)")
        .col("ven_codigo", "varchar(4)")
        .col("con_estado", "varchar(1)")
        .col("mtr_codigo", "varchar(10)")
        .col("cho_codigo", "varchar(50)")
        // Stages: initiated, sent, delivered; each flag "S"/"N" with when and by whom.
        .col("con_ind_iniciado", "varchar(1)")
        .col("con_fecha_iniciado", "datetime")
        .col("con_hora_iniciado", "varchar(10)")
        .col("usr_iniciado_por", "varchar(20)")
        .col("con_ind_enviado", "varchar(1)")
        .col("con_fecha_enviado", "datetime")
        .col("con_hora_enviado", "varchar(10)")
        .col("usr_enviado_por", "varchar(20)")
        .col("con_ind_entregado", "varchar(1)")
        .col("con_fecha_entregado", "datetime")
        // The delivery time as the user typed it.
        .col("con_hora_entregado", "varchar(20)")
        .col("usr_entregado_por", "varchar(20)")
        .col("con_entregado_a", "varchar(100)")
        .col("con_ind_impreso", "varchar(1)")
        .col("sar_codigo", "varchar(20)")
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "con_numero", "con_item"})
        // The notes of an invoice (unposting, returns, reports).
        .indice({"cia_codigo", "loc_codigo", "tdo_codigo_factura", "fac_numero"})
        .indice({"cia_codigo", "con_fecha"});
}
