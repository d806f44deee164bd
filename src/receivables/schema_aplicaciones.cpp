// What receivable documents settle: applications of one document to another, and the accounting
// lines of a receivable document.
#include "core/schema.h"

void EsquemaAplicacionesCxc(schema::Registro& r)
{
    // One row per application of the document (tdo_codigo, cxc_codigo) to the document it
    // settles, named by the *_referencia columns (pag_codigo_referencia: its instalment).
    r.tabla("transacciones_cxc_detalle")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("cxc_codigo", "integer")
        .col("dcc_item", "integer")
        .col("dcc_fecha", "datetime")
        .col("dcc_monto", "numeric(18,2)")
        .col("tdo_codigo_referencia", "varchar(4)")
        .col("cxc_codigo_referencia", "integer")
        .col("pag_codigo_referencia", "varchar(6)")
        .col("dcc_estado", "varchar(1)")
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "cxc_codigo", "dcc_item"})
        // What settles a given document.
        .indice({"cia_codigo", "loc_codigo", "tdo_codigo_referencia", "cxc_codigo_referencia"});

    r.tabla("transacciones_cxc_contable")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("cxc_codigo", "integer")
        .col("tdc_item", "integer")
        .col("tdc_fecha", "datetime")
        .col("cat_codigo", "varchar(20)")
        .col("cco_codigo", "varchar(4)")
        .col("tdc_debito", "numeric(18,2)")
        .col("tdc_credito", "numeric(18,2)")
        .col("tdc_estado", "varchar(1)")
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "cxc_codigo", "tdc_item"});
}
