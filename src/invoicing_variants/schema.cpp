// Tables of this subsystem.
#include "core/schema.h"

void quimbo_schema_invoicing_variants(schema::Registro& r)
{
    (void)r;
}
