// Tables of this subsystem.
#include "core/schema.h"

void quimbo_schema_receivables(schema::Registro& r)
{
    (void)r;
}
