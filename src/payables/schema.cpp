// Tables of this subsystem.
#include "core/schema.h"

void quimbo_schema_payables(schema::Registro& r)
{
    (void)r;
}
