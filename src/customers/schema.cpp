// Tables of this subsystem.
#include "core/schema.h"

void quimbo_schema_customers(schema::Registro& r)
{
    (void)r;
}
