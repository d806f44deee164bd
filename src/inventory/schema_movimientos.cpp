// Inventory closings and the requisition search.

#include "core/schema.h"

void EsquemaMovimientos(schema::Registro& r)
{
    // The stock rows of a warehouse as they stood at a closing date; the movements report
    // starts its balances from them.
    r.tabla("articulos_almacen_historico")
        .col("cia_codigo", "varchar(4)", true)
        .col("alm_codigo", "varchar(4)", true)
        .col("tpi_codigo", "varchar(4)", true)
        .col("art_codigo", "varchar(20)", true)
        .col("fecha_cierre", "datetime", true)
        .col("fecha_proceso", "datetime")
        .col("hora_proceso", "varchar(10)")
        .col("ara_existencia", "numeric(18,4)")
        .col("ara_existencia_maxima", "numeric(18,2)")
        .col("ara_punto_reorden", "numeric(18,2)")
        .col("ara_entradas_transito", "numeric(18,4)")
        .col("ara_salidas_transito", "numeric(18,4)")
        .col("art_ind_toma_fisica", "varchar(1)")
        .col("ara_costo_estandar", "numeric(18,4)")
        .col("ara_costo_promedio", "numeric(18,4)")
        .col("ara_ultimo_costo", "numeric(18,4)")
        .col("ara_backorder", "numeric(18,4)")
        .col("ara_fecha_fin_existencia", "datetime")
        .col("ara_existencia_minima", "numeric(18,2)")
        .col("usr_codigo", "varchar(20)")
        .pk({"cia_codigo", "alm_codigo", "fecha_cierre", "tpi_codigo", "art_codigo"})
        // The opening balance of an article: its last closing before a date.
        .indice({"cia_codigo", "alm_codigo", "art_codigo", "fecha_cierre"});

    // One row per requisition with the requesting location and the warehouse asked.
    r.vista("viewrequisicion_mercancia",
            "select rem.cia_codigo, rem.loc_codigo, rem.alm_codigo, rem.tdo_codigo,\n"
            "       rem.rem_codigo, rem.rem_fecha, rem.rem_concepto, rem.rem_estado,\n"
            "       rem.requisicionid, loc.loc_descripcion, alm.alm_descripcion\n"
            "  from requisicion_mercancia rem\n"
            "  left join localidades loc\n"
            "    on loc.cia_codigo = rem.cia_codigo and loc.loc_codigo = rem.loc_codigo\n"
            "  left join almacenes alm\n"
            "    on alm.cia_codigo = rem.cia_codigo and alm.alm_codigo = rem.alm_codigo");
}
