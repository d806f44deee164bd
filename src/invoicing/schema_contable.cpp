// Accounting lines of sales documents (invoices and returns), built when the document is saved.
#include "core/schema.h"

void EsquemaContableFacturas(schema::Registro& r)
{
    // tdc_estado: "P" built by the save, "A" posted, "R" annulled, "G" summarised into a journal
    // entry. A return's lines carry its own type and number in fac_codigo.
    r.tabla("facturas_detalle_contable")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("fac_codigo", "integer")
        .col("tdc_item", "integer")
        .col("tdc_fecha", "datetime")
        .col("cat_codigo", "varchar(20)")
        .col("cco_codigo", "varchar(4)")
        .col("tdc_debito", "float")
        .col("tdc_credito", "float")
        .col("tdc_referencia", "varchar(30)")
        .col("tdc_estado", "varchar(1)")
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "fac_codigo", "tdc_item"})
        // The journal generation gathers the pending lines of a period.
        .indice({"cia_codigo", "tdc_estado", "tdc_fecha"});
}
