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
        .col("con_cantidad", "numeric(18,4)")
        // Of the invoice line: delivered so far with this note line, and still to deliver.
        .col("con_entregadas", "numeric(18,4)")
        .col("con_pendientes", "numeric(18,4)")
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

    // Note lines with the names the stage screens and the inquiry show. A cash invoice names its
    // customer on the invoice; a credit invoice through the customer master.
    r.vista("viewconduces",
            "select con.*, art.art_descripcion, art.art_referencia, alm.alm_descripcion,\n"
            "       coalesce(fcc.clt_nombres,\n"
            "                trim(coalesce(clt.clt_nombres, '') || ' ' ||\n"
            "                     coalesce(clt.clt_apellidos, ''))) as nombre_cliente\n"
            "  from conduces con\n"
            "  left join articulos art on art.cia_codigo = con.cia_codigo\n"
            "   and art.tpi_codigo = con.tpi_codigo and art.art_codigo = con.art_codigo\n"
            "  left join almacenes alm on alm.cia_codigo = con.cia_codigo\n"
            "   and alm.alm_codigo = con.alm_codigo\n"
            "  left join clientes clt on clt.cia_codigo = con.cia_codigo\n"
            "   and clt.clt_codigo = con.clt_codigo\n"
            "  left join facturas_clientes_contado fcc on fcc.cia_codigo = con.cia_codigo\n"
            "   and fcc.loc_codigo = con.loc_codigo and fcc.tdo_codigo = con.tdo_codigo_factura\n"
            "   and fcc.fac_codigo = con.fac_numero");

    // One row per note: where it stands. A stage counts as reached when every line reached it.
    r.vista("viewconduce_resumen",
            "select v.cia_codigo, v.loc_codigo, v.tdo_codigo, v.con_numero,\n"
            "       max(v.con_fecha) as fecha_conduce, max(v.tdo_codigo_factura) as tdo_factura,\n"
            "       max(v.fac_numero) as numero_factura, max(v.fac_fecha) as fecha_factura,\n"
            "       max(v.clt_codigo) as clt_codigo, max(v.nombre_cliente) as nombre_cliente,\n"
            "       min(coalesce(v.con_ind_iniciado, 'N')) as ind_iniciado,\n"
            "       min(coalesce(v.con_ind_enviado, 'N')) as ind_enviado,\n"
            "       min(coalesce(v.con_ind_entregado, 'N')) as ind_entregado,\n"
            "       max(v.con_fecha_iniciado) as fecha_inicio,\n"
            "       max(v.con_hora_iniciado) as hora_inicio,\n"
            "       max(v.con_fecha_enviado) as fecha_envio, max(v.con_hora_enviado) as hora_envio,\n"
            "       max(cho.cho_nombres) as chofer, max(mtr.mtr_descripcion) as medio_transporte,\n"
            "       max(v.con_direccion) as direccion_envio,\n"
            "       max(v.con_fecha_entregado) as con_fecha_entregado,\n"
            "       max(v.con_hora_entregado) as hora_entrega,\n"
            "       max(v.con_entregado_a) as recibido_por,\n"
            "       max(coalesce(v.con_ind_impreso, 'N')) as ind_impreso\n"
            "  from viewconduces v\n"
            "  left join choferes cho on cho.cia_codigo = v.cia_codigo\n"
            "   and cho.cho_codigo = v.cho_codigo\n"
            "  left join medios_transporte mtr on mtr.cia_codigo = v.cia_codigo\n"
            "   and mtr.mtr_codigo = v.mtr_codigo\n"
            " group by v.cia_codigo, v.loc_codigo, v.tdo_codigo, v.con_numero");
}
