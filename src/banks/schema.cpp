// Tables of this subsystem.
#include "core/schema.h"

void quimbo_schema_banks(schema::Registro& r)
{
    (void)r;
}
