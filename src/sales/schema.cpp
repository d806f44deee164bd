// Tables of this subsystem.
#include "core/schema.h"

void EsquemaCotizaciones(schema::Registro& r);
void EsquemaPedidos(schema::Registro& r);

void quimbo_schema_sales(schema::Registro& r)
{
    EsquemaCotizaciones(r);
    EsquemaPedidos(r);

    // A seller's commission payment by scales, one per seller and closing date.
    r.tabla("vendedor_comision")
        .col("cia_codigo", "varchar(4)")
        .col("ven_codigo", "varchar(4)")
        .col("vec_fecha", "datetime")
        .col("vec_monto", "float").decimales(2)
        .col("vec_descuento", "numeric(18,2)")
        .col("ven_comision_pagada", "numeric(18,2)")
        .col("vec_estado", "varchar(1)")
        .pk({"cia_codigo", "ven_codigo", "vec_fecha"});
}
