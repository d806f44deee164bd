// Tables of the purchase posting.
#include "core/schema.h"

void EsquemaCompras(schema::Registro& r)
{
    // The costs a purchase's copy to every warehouse overwrote, per warehouse and article.
    r.tabla("articulo_almacen_afectado")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("tri_codigo", "integer")
        .col("alm_codigo", "varchar(4)")
        .col("art_codigo", "varchar(20)")
        .col("alm_origen", "varchar(4)")
        .col("ara_ultimo_costo", "numeric(18,4)")
        .col("ara_costo_promedio", "numeric(18,4)")
        .col("ara_ultimo_costo_anterior", "numeric(18,4)")
        .col("ara_costo_promedio_anterior", "numeric(18,4)")
        .auditoria()
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "tri_codigo", "alm_codigo", "art_codigo"});
}
