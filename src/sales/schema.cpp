// Tables of this subsystem.
#include "core/schema.h"

void EsquemaCotizaciones(schema::Registro& r);
void EsquemaPedidos(schema::Registro& r);

void quimbo_schema_sales(schema::Registro& r)
{
    EsquemaCotizaciones(r);
    EsquemaPedidos(r);
}
