// Columns of the pro-forma that its printing and its authorisation read. The pro-forma screen
// writes them; a column named here and by the screen is kept once.
#include "core/schema.h"

void EsquemaPrefacturasAutorizacion(schema::Registro& r)
{
    r.tabla("prefacturas")
        .col("tdo_codigo_referencia", "varchar(4)")
        .col("prf_codigo_referencia", "integer")
        .col("alm_codigo", "varchar(4)")
        .col("prf_descuento", "float")
        .col("prf_subtotal", "float")
        .col("mon_codigo", "varchar(4)")
        .col("mon_tasa", "float")
        // "S" once authorised: its goods have left stock, so it is never saved again.
        .col("prf_indicador_autorizada", "varchar(1)")
        // Cost the inventory exit of the authorisation carries.
        .col("prf_costo", "float");

    r.tabla("prefacturas_detalle")
        .col("art_descripcion", "varchar(200)")
        .col("art_referencia", "varchar(30)")
        .col("dpf_bruto", "float")
        .col("dpf_costo_total", "float");
}
