// Tables of this subsystem.
#include "core/schema.h"

// Registers the point of sale's tables and views in one schema registry. quimbo_schema_pos is the
// entry point: it hands the same registry to four functions, one per area, and then describes the
// cash disbursements and their concepts itself. A disbursement points to its concept through
// company and cdc_codigo, the concept's key.
void EsquemaCuadreCaja(schema::Registro& r);
void EsquemaCaja(schema::Registro& r);

void Esquema606(schema::Registro& r);

void EsquemaPuntoVenta(schema::Registro& r);

void quimbo_schema_pos(schema::Registro& r)
{
    EsquemaCuadreCaja(r);
    EsquemaCaja(r);
    // Registers view606, whose query reads desembolsos_caja, before that table is described below:
    // the calls here do not follow the order in which the objects depend on each other.
    Esquema606(r);
    EsquemaPuntoVenta(r);

    // Money entering or leaving a cash desk outside the sales.
    r.tabla("desembolsos_caja")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("caj_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("dec_codigo", "integer")
        .col("dec_fecha", "datetime")
        .col("dec_beneficiario", "varchar(100)")
        .col("dec_rnc", "varchar(15)")
        .col("cdc_codigo", "varchar(4)")
        .col("dec_concepto", "varchar(200)")
        .col("dec_subtotal", "numeric(18,2)")
        .col("dec_itbis", "numeric(18,2)")
        .col("dec_otros_impuestos", "numeric(18,2)")
        .col("dec_monto", "numeric(18,2)")
        .col("fpa_codigo", "varchar(4)")
        .col("ccg_codigo", "varchar(4)")
        .col("dec_ncf", "varchar(19)")
        .col("caj_turno", "varchar(3)")
        .col("dec_estado", "varchar(1)")
        .auditoria()
        .col("clt_codigo", "varchar(20)")
        .pk({"cia_codigo", "loc_codigo", "caj_codigo", "tdo_codigo", "dec_codigo"})
        .indice({"cia_codigo", "dec_fecha"})
        .indice({"cia_codigo", "dec_ncf"});

    // Concepts of cash disbursements, each with the ledger account it charges.
    r.tabla("desembolsos_conceptos")
        .col("cia_codigo", "varchar(4)")
        .col("cdc_codigo", "varchar(4)")
        .col("cdc_descripcion", "varchar(50)")
        .col("cat_codigo", "varchar(20)")
        .pk({"cia_codigo", "cdc_codigo"})
        .indice({"cia_codigo", "cdc_descripcion"});
}
