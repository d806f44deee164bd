// Journal lines of sales documents (invoices, and returns under the return's type and number),
// built when the document is saved and made final by its posting.
#include "core/schema.h"
#include "ledger/lineascontables.h"

void EsquemaContableFacturas(schema::Registro& r)
{
    r.tabla("facturas_detalle_contable")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("fac_codigo", "integer")
        .col("tdc_item", "integer")
        .col("tdc_fecha", "datetime")
        .col("cat_codigo", "varchar(20)")
        .col("cco_codigo", "varchar(4)")
        .col("tdc_debito", "numeric(18,2)")
        .col("tdc_credito", "numeric(18,2)")
        .col("tdc_referencia", "varchar(50)")
        // "P" built, "A" posted, "R" annulled, "G" summarised into a journal entry.
        .col("tdc_estado", "varchar(1)")
        // The journal entry that took the line (state "G").
        .col("cdi_codigo", "varchar(4)")
        .col("dig_codigo", "integer")
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "fac_codigo", "tdc_item"})
        // The journal generation gathers the pending lines of a period.
        .indice({"cia_codigo", "tdc_estado", "tdc_fecha"});
    // A line belongs to an invoice or, under the return's type and number, to a return.
    RegistrarRamaDetalleAuxiliar(
        r, {.modulo = modulo_contable::kFacturacion,
            .tabla = "facturas_detalle_contable",
            .debito = "tdc_debito",
            .credito = "tdc_credito",
            .encabezados = {{"facturas", "fac_codigo", "fac_estado", "fac_concepto"},
                            {"devoluciones_ventas", "dev_codigo", "dev_estado", "dev_concepto"}},
            .caja = {}});
}
