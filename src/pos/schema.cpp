// Tables of this subsystem.
#include "core/schema.h"

void quimbo_schema_pos(schema::Registro& r)
{
    (void)r;
}
