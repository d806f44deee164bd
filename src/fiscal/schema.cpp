// Tables of this subsystem.
#include "core/schema.h"

void quimbo_schema_fiscal(schema::Registro& r)
{
    (void)r;
}
