// The card-terminal models an installation knows.
#include "core/schema.h"

void EsquemaVerifon(schema::Registro& r)
{
    // One row per model; the point of sale finds its model by name. Whether vouchers print is
    // taken from the workstation's settings file, not from imprimir_ticket.
    r.tabla("verifon")
        .col("verifon", "varchar(30)")
        .col("imprimir_ticket", "varchar(1)")
        .auditoria()
        .pk({"verifon"});
}
