// Tables of this subsystem.
#include "core/schema.h"

void quimbo_schema_invoicing(schema::Registro& r)
{
    (void)r;
}
