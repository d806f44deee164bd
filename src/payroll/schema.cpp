// Tables of this subsystem.
#include "core/schema.h"

void quimbo_schema_payroll(schema::Registro& r)
{
    (void)r;
}
