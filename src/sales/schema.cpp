// Tables of this subsystem.
#include "core/schema.h"

void quimbo_schema_sales(schema::Registro& r)
{
    (void)r;
}
