// Tables of this subsystem.
#include "core/schema.h"

void quimbo_schema_fiscal(schema::Registro& r)
{
    // Extension codes of the fiscal printer per receipt type, copy count and referenced type.
    // The reference is blank on most rows, so it cannot be part of a key.
    r.tabla("equivalencia_impresion_fiscal")
        .col("cia_codigo", "varchar(4)")
        .col("ncf_codigo", "varchar(11)")
        .col("cantidad_copia", "integer")
        .col("chr1", "integer")
        .col("chr2", "integer")
        .col("ncf_codigo_referencia", "varchar(11)")
        .indice({"cia_codigo", "ncf_codigo", "cantidad_copia"});
}
