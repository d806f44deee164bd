// Tables of this subsystem.
#include "core/schema.h"

void quimbo_schema_ledger(schema::Registro& r)
{
    (void)r;
}
