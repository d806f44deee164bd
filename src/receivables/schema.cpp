// Tables of this subsystem.
#include "core/schema.h"

void EsquemaAplicacionesCxc(schema::Registro& r);
void EsquemaRecibosCxc(schema::Registro& r);

void quimbo_schema_receivables(schema::Registro& r)
{
    // Receivable document, one row per document and instalment (cxc_item).
    r.tabla("transacciones_cxc")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("cxc_codigo", "integer")
        .col("cxc_item", "integer")
        .col("pag_codigo", "varchar(6)")
        .col("clt_codigo", "varchar(20)")
        .col("cob_codigo", "varchar(4)")
        .col("ven_codigo", "varchar(4)")
        .col("caj_codigo", "varchar(4)")
        .col("cxc_referencia", "varchar(50)")
        .col("cxc_concepto", "varchar(100)")
        .col("cxc_fecha", "datetime")
        .col("cxc_fecha_vence", "datetime")
        .col("cxc_dia_pago", "integer")
        .col("cxc_monto_original", "numeric(18,2)")
        .col("cxc_monto_pagado", "numeric(18,2)")
        .col("cxc_balance", "numeric(18,2)")
        .col("cxc_capital", "numeric(18,2)")
        .col("cxc_capital_pagado", "numeric(18,2)")
        .col("cxc_capital_pendiente", "numeric(18,2)")
        .col("cxc_interes", "numeric(18,2)")
        .col("cxc_interes_pagado", "numeric(18,2)")
        .col("cxc_interes_pendiente", "numeric(18,2)")
        .col("cxc_mora_pendiente", "numeric(18,2)")
        .col("cxc_fecha_ultimo_pago", "datetime")
        .col("cxc_dia_atrazo_pago", "integer")
        .col("cxc_estado", "varchar(1)")
        .col("cxc_autorizada", "varchar(1)")
        .col("cxc_entrada_generada", "varchar(1)")
        .col("cdi_codigo", "varchar(4)")
        .col("dig_codigo", "integer")
        .col("cxc_ind_impresa", "varchar(1)")
        .col("cxc_ncf", "varchar(19)")
        .col("ncf_codigo", "varchar(11)")
        .col("cat_codigo", "varchar(20)")
        .col("mon_codigo", "varchar(4)")
        .col("mon_tasa", "float").decimales(4)
        .auditoria()
        .col("cxc_fecha_add", "datetime")
        .col("cxc_hora_add", "varchar(10)")
        .col("cxc_fecha_mod", "datetime")
        .col("cxc_hora_mod", "varchar(10)")
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "cxc_codigo", "cxc_item"})
        .indice({"cia_codigo", "clt_codigo"})
        .indice({"cia_codigo", "cxc_fecha"})
        // The open rows (aging, balances) and the due-date ranges of the balance report.
        .indice({"cia_codigo", "cxc_balance"})
        .indice({"cia_codigo", "cxc_fecha_vence"});

    // Credit-bureau status by days overdue: a code covers dias to hasta_dias.
    r.tabla("status_buro_credito")
        .col("cia_codigo", "varchar(4)")
        .col("dias", "integer")
        .col("hasta_dias", "integer")
        .col("codigo", "varchar(4)")
        .pk({"cia_codigo", "dias"});

    // Receivable invoices with instalments and payment agreements, entered pending and turned
    // into receivable rows when posted. fcc_codigo is the number of the receivable document of
    // the same type; an agreement names in the *_referencia columns the document it replaces.
    r.tabla("facturas_cxc")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("fcc_codigo", "integer")
        .col("fcc_fecha", "datetime")
        .col("clt_codigo", "varchar(20)")
        .col("cob_codigo", "varchar(4)")
        .col("fcc_concepto", "text")
        .col("fcc_monto", "float").decimales(2)
        .col("fcc_monto_cuotas", "float").decimales(2)
        .col("fcc_cantidad_cuotas", "integer")
        .col("fcc_estado", "varchar(1)")
        .col("fcc_subtotal", "numeric(18,2)")
        .col("fcc_gracia", "integer")
        .col("fcc_total_interes", "numeric(18,2)")
        .col("fcc_porciento_interes", "numeric(18,2)")
        .col("tdo_codigo_referencia", "varchar(4)")
        .col("cxc_codigo_referencia", "integer")
        .col("fcc_inicial", "numeric(18,2)")
        .auditoria()
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "fcc_codigo"})
        .indice({"cia_codigo", "clt_codigo"});

    // One row per instalment of a facturas_cxc document; fcd_cuota_numero_s is the label shown.
    r.tabla("facturas_cxc_detalle")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("fcc_codigo", "integer")
        .col("fcd_cuota_numero", "integer")
        .col("fcd_cuota_numero_s", "varchar(6)")
        .col("fcd_fecha_vence", "datetime")
        .col("fcd_monto_cuota", "float").decimales(2)
        .col("fcd_estado", "varchar(1)")
        .col("fcd_capital", "numeric(18,2)")
        .col("fcd_interes", "numeric(18,2)")
        .col("usr_codigo_add", "varchar(20)")
        .col("usr_codigo_mod", "varchar(20)")
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "fcc_codigo", "fcd_cuota_numero"});

    EsquemaAplicacionesCxc(r);
    EsquemaRecibosCxc(r);

    // Scratch rows of the customer statements, by instalment and by invoice; each run has its
    // own key (rep_corrida), so two statements built at once keep apart, and removes its rows
    // when its report is closed.
    for (const char* tabla : {"transaccion_cxc_reporte", "transacciones_cxc_reporte"})
        r.tabla(tabla)
            .col("cia_codigo", "varchar(4)")
            .col("loc_codigo", "varchar(4)")
            .col("rep_corrida", "varchar(40)")
            .col("cxc_indice", "integer")
            .col("tdo_codigo", "varchar(4)")
            .col("cxc_codigo", "integer")
            .col("cxc_item", "integer")
            .col("pag_codigo", "varchar(6)")
            .col("clt_codigo", "varchar(20)")
            .col("cob_codigo", "varchar(4)")
            .col("tdo_referencia", "varchar(4)")
            .col("cxc_referencia", "varchar(50)")
            .col("cxc_fecha", "datetime")
            .col("cxc_fecha_vence", "datetime")
            .col("cxc_concepto", "varchar(100)")
            .col("cxc_monto_original", "numeric(18,2)")
            .col("cxc_monto_pagado", "numeric(18,2)")
            .col("cxc_balance", "numeric(18,2)")
            .col("cxc_mora", "numeric(18,2)")
            .col("cxc_descuento", "numeric(18,2)")
            .col("cxc_balance_cliente", "numeric(18,2)")
            .col("mon_codigo", "varchar(4)")
            .col("mon_tasa", "float").decimales(4)
            .col("usr_codigo", "varchar(20)")
            .col("cxc_estado", "varchar(1)")
            .col("cxc_novencido", "numeric(18,2)")
            .col("cxc_0130dias", "numeric(18,2)")
            .col("cxc_3160dias", "numeric(18,2)")
            .col("cxc_6190dias", "numeric(18,2)")
            .col("cxc_91120dias", "numeric(18,2)")
            .col("cxc_121mas", "numeric(18,2)")
            .pk({"rep_corrida", "cxc_indice"});
}
