// Tables of this subsystem.
#include "core/schema.h"

void EsquemaVerifon(schema::Registro& r);
void EsquemaJornada(schema::Registro& r);

void quimbo_schema_fiscal(schema::Registro& r)
{
    EsquemaVerifon(r);
    EsquemaJornada(r);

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

    // The last document number seen on each fiscal printer; blank until its first recorded print.
    r.tabla("ultimo_nif")
        .col("id_impresora", "varchar(20)")
        .col("nif", "varchar(20)")
        .pk({"id_impresora"});

    // One row per document printed fiscally: with it the document is never printed fiscally
    // again.
    r.tabla("nif_factura")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("fac_codigo", "integer")
        .col("ncf", "varchar(19)")
        .col("nif", "varchar(20)")
        .col("id_impresora", "varchar(20)")
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "fac_codigo"});
}
