// Columns the point of sale reads from the invoicing parameters and the users.
#include "core/schema.h"

void EsquemaPuntoVenta(schema::Registro& r)
{
    // The fiscal-value invoice type a user with a default type may also sell with, and how
    // often a sale goes to the external location.
    r.tabla("parametros_fac")
        .col("tdo_factura_valor_fiscal", "varchar(4)")
        .col("par_frecuencia_exportacion", "integer");
    // The only invoice type the user may sell with (besides the fiscal-value one).
    r.tabla("usuarios").col("tdo_factura_default", "varchar(4)");
}
