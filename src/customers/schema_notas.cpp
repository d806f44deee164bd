// The view the customer notes read: the people related to a customer.
#include "core/schema.h"

void EsquemaNotas(schema::Registro& r)
{
    // Guarantors, personal references and the spouse, the people a note may name as contacted.
    r.vista("viewcontacto_relacionado_cliente",
            "select cia_codigo, clt_codigo, 'FIADOR' as tipo, fcl_nombre as nombre,\n"
            "       fcl_apodo as apodo, fcl_telefono as telefono,\n"
            "       fcl_telefono_trabajo as telefono_trabajo\n"
            "  from fiadores_clientes\n"
            "union all\n"
            "select cia_codigo, clt_codigo, 'REFERENCIA', rcl_nombre, '', rcl_telefono,\n"
            "       rcl_telefono_trabajo\n"
            "  from referencias_clientes\n"
            "union all\n"
            "select cia_codigo, clt_codigo, 'CONYUGE',\n"
            "       trim(coalesce(clc_nombres, '') || ' ' || coalesce(clc_apellidos, '')),\n"
            "       clc_apodo, clc_telefono, clc_telefono_trabajo\n"
            "  from clientes_conyuge");
}
