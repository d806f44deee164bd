// Tables of this subsystem.
#include "core/schema.h"

void quimbo_schema_purchasing(schema::Registro& r)
{
    (void)r;
}
