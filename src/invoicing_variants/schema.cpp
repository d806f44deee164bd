// Tables of this subsystem.
#include "core/schema.h"

void EsquemaPrefacturas(schema::Registro& r);

void quimbo_schema_invoicing_variants(schema::Registro& r)
{
    EsquemaPrefacturas(r);
}
