// Tables of the fiscal-day maintenance jobs.
#include "core/schema.h"

void EsquemaJornada(schema::Registro& r)
{
    // NCFs known to be held by more than one invoice, listed from outside the system; the
    // renumbering reads it and never writes it.
    r.tabla("ncf_duplicado")
        .col("cia_codigo", "varchar(4)")
        .col("fac_ncf", "varchar(19)")
        .auditoria()
        .pk({"cia_codigo", "fac_ncf"});
}
