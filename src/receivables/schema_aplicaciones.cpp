// What receivable documents settle: applications of one document to another, and the accounting
// lines of a receivable document.
#include "core/schema.h"
#include "ledger/lineascontables.h"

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
        .col("dcc_fecha_vence", "datetime")
        // Discount on the referenced amount: it settles together with dcc_monto.
        .col("dcc_descuento", "numeric(18,2)")
        // Late charge collected: income, it never lowers the referenced balance.
        .col("dcc_cargo", "numeric(18,2)")
        .col("dcc_cargo_generado", "numeric(18,2)")
        .col("dcc_descuento_cargo", "numeric(18,2)")
        .col("dcc_monto_pendiente", "numeric(18,2)")
        .col("dcc_balance_actual", "numeric(18,2)")
        .col("dcc_balance_factura", "numeric(18,2)")
        // What a financing company settles instead of monto + descuento.
        .col("dcc_capital_pagado", "numeric(18,2)")
        .col("dcc_interes_pagado", "numeric(18,2)")
        // The interest a receipt's line moved from unearned to earned interest; null on the lines
        // of other documents, and of receipts saved before it was kept.
        .col("dcc_interes_percibido", "numeric(18,2)")
        // Fiscal receipt number of the invoice a note applies to, as the notes save writes it.
        .col("fac_ncf", "varchar(19)")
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
        // The journal entry that took the line (state "G").
        .col("cdi_codigo", "varchar(4)")
        .col("dig_codigo", "integer")
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "cxc_codigo", "tdc_item"});
    RegistrarRamaDetalleAuxiliar(r, {.modulo = modulo_contable::kCxc,
                                     .tabla = "transacciones_cxc_contable",
                                     .debito = "tdc_debito",
                                     .credito = "tdc_credito",
                                     // The document's first instalment row speaks for it.
                                     .encabezados = {{"transacciones_cxc", "cxc_codigo",
                                                      "cxc_estado", "cxc_concepto",
                                                      "{h}.cxc_item = (select min(x.cxc_item)"
                                                      " from transacciones_cxc x"
                                                      " where x.cia_codigo = l.cia_codigo"
                                                      " and x.loc_codigo = l.loc_codigo"
                                                      " and x.tdo_codigo = l.tdo_codigo"
                                                      " and x.cxc_codigo = l.cxc_codigo)"}},
                                     .caja = {}});
}
