// The ledger rows the journal entry of the cash disbursements reads and writes: the period, the
// staging of an entry and the pending entry itself. The ledger declares the same tables with
// everything else it keeps in them; a table declared twice keeps one definition.
#include "core/schema.h"

void EsquemaDiarioCaja(schema::Registro& r)
{
    r.tabla("periodo_fiscal_detalle")
        .col("cia_codigo", "varchar(4)")
        .col("pfi_ano", "integer")
        .col("dpf_codigo", "integer")
        .col("dpf_fecha_inicio", "datetime")
        .col("dpf_fecha_fin", "datetime")
        .col("dpf_estado", "varchar(1)")
        .pk({"cia_codigo", "pfi_ano", "dpf_codigo"});

    // Each module's journal screen stages its entry here before generating it.
    r.tabla("entradas_diario")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("pfi_ano", "integer")
        .col("dpf_codigo", "integer")
        .col("cdi_codigo", "varchar(4)")
        .col("ent_item", "integer")
        .col("cat_codigo", "varchar(20)")
        .col("ent_debito", "numeric(18,2)")
        .col("ent_credito", "numeric(18,2)")
        .pk({"cia_codigo", "loc_codigo", "pfi_ano", "dpf_codigo", "cdi_codigo", "ent_item"});

    r.tabla("diario_general")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("pfi_ano", "integer")
        .col("dpf_codigo", "integer")
        .col("cdi_codigo", "varchar(4)")
        .col("dig_codigo", "integer")
        .col("dig_fecha", "datetime")
        .col("dig_concepto", "varchar(200)")
        .col("dig_total_debito", "numeric(18,2)")
        .col("dig_total_credito", "numeric(18,2)")
        .col("dig_estado", "varchar(1)")
        .pk({"cia_codigo", "loc_codigo", "pfi_ano", "dpf_codigo", "cdi_codigo", "dig_codigo"});

    r.tabla("diario_general_detalle")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("pfi_ano", "integer")
        .col("dpf_codigo", "integer")
        .col("cdi_codigo", "varchar(4)")
        .col("dig_codigo", "integer")
        .col("dgd_item", "integer")
        .col("dgd_fecha", "datetime")
        .col("cat_codigo", "varchar(20)")
        .col("dgd_debito", "numeric(18,2)")
        .col("dgd_credito", "numeric(18,2)")
        .col("dgd_estado", "varchar(1)")
        .pk({"cia_codigo", "loc_codigo", "pfi_ano", "dpf_codigo", "cdi_codigo", "dig_codigo",
             "dgd_item"});
}
