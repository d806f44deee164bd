// Tables of this subsystem.
#include "banks/bancos_reglas.h"
#include "core/schema.h"
#include "ledger/lineascontables.h"

void quimbo_schema_banks(schema::Registro& r)
{
    // Bank parameters, one row per company (module code "BCO").
    r.tabla("parametros_bco")
        .col("cia_codigo", "varchar(4)")
        .col("tdo_pago_cheques", "varchar(4)")
        .col("tdo_pago_debito", "varchar(4)")
        .col("tdo_avance_suplidor", "varchar(4)")
        .col("ban_codigo", "varchar(4)")
        .col("cta_numero", "varchar(15)")
        .col("cdi_codigo", "varchar(4)")
        .col("cdi_depositos", "varchar(4)")
        .col("cdi_debitos", "varchar(4)")
        .col("cdi_creditos", "varchar(4)")
        .col("ttr_codigo_prestamos", "varchar(4)")
        .col("par_validar_neto", "varchar(1)")
        .col("bco_efecto_debito", "varchar(1)")
        // "S": a reconciliation may be closed without being balanced.
        .col("par_conciliar_mayor", "varchar(1)")
        .pk({"cia_codigo"});

    // Banks of a company; the bank lookups find only active ones (ban_estado "A").
    r.tabla("bancos")
        .col("cia_codigo", "varchar(4)")
        .col("ban_codigo", "varchar(4)")
        .col("ban_descripcion", "varchar(50)")
        .col("ban_direccion", "varchar(100)")
        .col("ban_telefono", "varchar(15)")
        .col("ban_fax", "varchar(15)")
        .col("ban_contacto", "varchar(50)")
        .col("ban_rnc", "varchar(15)")
        .col("ban_ind_secuencia_f", "varchar(1)")
        .col("ban_numero_formulario", "integer")
        .col("ban_estado", "varchar(1)")
        .pk({"cia_codigo", "ban_codigo"})
        .indice({"cia_codigo", "ban_descripcion"});

    // Accounts of a bank; a blank location means any location. The *_numero columns are the
    // last transaction numbers per type.
    r.tabla("bancos_cuentas")
        .col("cia_codigo", "varchar(4)")
        .col("ban_codigo", "varchar(4)")
        .col("cta_numero", "varchar(15)")
        .col("cta_descripcion", "varchar(50)")
        .col("cat_codigo", "varchar(20)")
        .col("cat_prima", "varchar(20)")
        .col("loc_codigo", "varchar(4)")
        .col("mon_codigo", "varchar(4)")
        .col("cta_conversion_tasa", "varchar(1)")
        .col("cta_formato_impresion", "varchar(10)")
        .col("cta_codigo_nomele", "varchar(20)")
        .col("cta_titulo", "varchar(100)")
        .col("cta_imprimir_rnc", "varchar(1)")
        .col("cta_chk_automaticos", "varchar(1)")
        .col("cta_dpt_automaticos", "varchar(1)")
        .col("cta_deb_automaticos", "varchar(1)")
        .col("cta_cre_automaticos", "varchar(1)")
        .col("cta_chk_numero", "integer")
        .col("cta_dpt_numero", "integer")
        .col("cta_deb_numero", "integer")
        .col("cta_cre_numero", "integer")
        .col("cta_tra_numero", "integer")
        .col("cta_formulario_numero", "integer")
        .pk({"cia_codigo", "ban_codigo", "cta_numero"});

    // A bank transaction: "CHK" check, "DPT" deposit, "DEB" debit note, "CRE" credit note,
    // "TRA" transfer; numbered per account and type.
    r.tabla("bancos_transacciones")
        .col("cia_codigo", "varchar(4)")
        .col("ban_codigo", "varchar(4)")
        .col("cta_numero", "varchar(15)")
        .col("bat_tipo", "varchar(3)")
        .col("bat_numero", "integer")
        .col("bat_numero_formulario", "integer")
        .col("bat_fecha", "datetime")
        .col("bat_fecha_vence", "datetime")
        .col("bat_ind_futurista", "varchar(1)")
        .col("bat_fecha_pago", "datetime")
        .col("sup_codigo", "varchar(10)")
        .col("emp_codigo", "varchar(10)")
        .col("bat_afecta_nomina", "varchar(1)")
        .col("bat_avance_suplidor", "varchar(1)")
        .col("bat_beneficiario", "varchar(100)")
        .col("bat_monto", "numeric(18,2)")
        .col("mon_codigo", "varchar(4)")
        .col("mon_tasa", "float").decimales(4)
        .col("bat_concepto", "varchar(500)")
        .col("cdc_codigo", "varchar(4)")
        .col("ccg_codigo", "varchar(4)")
        .col("bat_ncf", "varchar(19)")
        .col("sol_numero", "integer")
        .col("bat_ind_transito_pagada", "varchar(1)")
        .col("bat_ind_impreso", "varchar(1)")
        .col("bat_estado", "varchar(1)")
        .col("bat_entrada_generada", "varchar(1)")
        .col("fecha_add", "datetime")
        .col("usr_codigo_add", "varchar(10)")
        .pk({"cia_codigo", "ban_codigo", "cta_numero", "bat_tipo", "bat_numero"})
        .indice({"cia_codigo", "sup_codigo"})
        .indice({"cia_codigo", "bat_estado", "bat_fecha"})
        // The reconciliation and the bank book read one account by date.
        .indice({"cia_codigo", "ban_codigo", "cta_numero", "bat_fecha"})
        .indice({"cia_codigo", "ban_codigo", "cta_numero", "bat_ind_transito_pagada", "bat_fecha"})
        // The month's checks and debits of every account (the 606).
        .indice({"cia_codigo", "bat_fecha"});

    // The payable documents (or instalments) a transaction pays. btd_balance is the document's
    // balance after this payment and discount.
    r.tabla("bancos_transacciones_detalle")
        .col("cia_codigo", "varchar(4)")
        .col("bat_tipo", "varchar(3)")
        .col("ban_codigo", "varchar(4)")
        .col("cta_numero", "varchar(15)")
        .col("bat_numero", "integer")
        .col("btd_item", "integer")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo_referencia", "varchar(4)")
        .col("cxp_codigo_referencia", "integer")
        .col("pag_codigo_referencia", "varchar(10)")
        .col("cxp_referencia", "varchar(30)")
        .col("btd_monto", "numeric(18,2)")
        .col("btd_monto_descuento", "numeric(18,2)")
        .col("btd_balance", "numeric(18,2)")
        .col("mon_codigo", "varchar(4)")
        .col("btd_estado", "varchar(1)")
        .col("fecha_add", "datetime")
        .col("usr_codigo_add", "varchar(10)")
        .pk({"cia_codigo", "bat_tipo", "ban_codigo", "cta_numero", "bat_numero", "btd_item"})
        .indice({"cia_codigo", "tdo_codigo_referencia", "cxp_codigo_referencia"});

    // Accounting lines of a transaction; bdc_entrada_generada, cdi_codigo and dig_codigo name
    // the journal entry that took the line.
    r.tabla("bancos_detalle_contable")
        .col("cia_codigo", "varchar(4)")
        .col("bat_tipo", "varchar(3)")
        .col("ban_codigo", "varchar(4)")
        .col("cta_numero", "varchar(15)")
        .col("bat_numero", "integer")
        .col("bat_item", "integer")
        .col("loc_codigo", "varchar(4)")
        .col("bat_fecha", "datetime")
        .col("cat_codigo", "varchar(20)")
        .col("cco_codigo", "varchar(10)")
        .col("mtr_codigo", "varchar(10)")
        .col("bdc_debito", "numeric(18,2)")
        .col("bdc_credito", "numeric(18,2)")
        .col("bdc_referencia", "varchar(100)")
        .col("bdc_estado", "varchar(1)")
        .col("bdc_entrada_generada", "varchar(1)")
        .col("cdi_codigo", "varchar(4)")
        .col("dig_codigo", "integer")
        .pk({"cia_codigo", "bat_tipo", "ban_codigo", "cta_numero", "bat_numero", "bat_item"})
        .indice({"cia_codigo", "cat_codigo"});
    // In the auxiliary view a bank line's type is its transaction's type, and it never carries a
    // cash desk.
    RegistrarRamaDetalleAuxiliar(r, {.modulo = modulo_contable::kBancos,
                                     .tabla = "bancos_detalle_contable",
                                     .debito = "bdc_debito",
                                     .credito = "bdc_credito",
                                     .encabezados = {{"bancos_transacciones", "bat_numero",
                                                      "bat_estado", "bat_concepto"}},
                                     .caja = {},
                                     .tipo = "bat_tipo",
                                     .banco = "ban_codigo",
                                     .cuenta = "cta_numero",
                                     .tipoBanco = "bat_tipo"});

    // Reconciliations of an account: the figures of a date range, "A" open, "C" closed.
    auto& conc = r.tabla("bancos_conciliacion")
        .col("cia_codigo", "varchar(4)")
        .col("ban_codigo", "varchar(4)")
        .col("cta_numero", "varchar(15)")
        .col("con_codigo", "integer")
        .col("con_fecha_inicio", "datetime")
        .col("con_fecha_fin", "datetime");
    for (const char* c :
         {"con_balance_inicial", "con_depositos_pagados", "con_debitos_pagados",
          "con_cheques_pagados", "con_creditos_pagados", "con_depositos_transito",
          "con_debitos_transito", "con_cheques_transito", "con_creditos_transito",
          "con_depositos_nulos", "con_debitos_nulos", "con_cheques_nulos", "con_creditos_nulos",
          "con_cantidad_trs_nulas", "con_cheques_devueltos", "con_chktra_anterior",
          "con_deptra_anterior", "con_cretra_anterior", "con_debtra_anterior",
          "con_balance_libro", "con_balance_banco", "con_balance_conciliacion",
          "con_balance_conciliado"})
        conc.col(c, "numeric(18,2)");
    conc.col("con_estado", "varchar(1)")
        .pk({"cia_codigo", "ban_codigo", "cta_numero", "con_codigo"});

    // The transactions a reconciliation took, with their states when it was written.
    r.tabla("bancos_conciliacion_detalle")
        .col("cia_codigo", "varchar(4)")
        .col("ban_codigo", "varchar(4)")
        .col("cta_numero", "varchar(15)")
        .col("con_codigo", "integer")
        .col("bcd_item", "integer")
        .col("bat_tipo", "varchar(3)")
        .col("bat_numero", "integer")
        .col("bat_transito_pagada", "varchar(1)")
        .col("bat_estado", "varchar(1)")
        .pk({"cia_codigo", "ban_codigo", "cta_numero", "con_codigo", "bat_tipo", "bat_numero"});

    // Check requests waiting for approval, numbered from the company's counter "SCK": "P"
    // pending, "A" approved into a check (whose sol_numero names the request), "R" rejected.
    // chk_numero is the check number the requester typed (0: the account's next one).
    r.tabla("solicitud_cheques")
        .col("cia_codigo", "varchar(4)")
        .col("ban_codigo", "varchar(4)")
        .col("cta_numero", "varchar(15)")
        .col("bat_tipo", "varchar(3)")
        .col("bat_numero", "integer")
        .col("loc_codigo", "varchar(4)")
        .col("chk_numero", "integer")
        .col("bat_fecha", "datetime")
        .col("bat_afecta_nomina", "varchar(1)")
        .col("emp_codigo", "varchar(10)")
        .col("sup_codigo", "varchar(10)")
        .col("bat_avance_suplidor", "varchar(1)")
        .col("bat_beneficiario", "varchar(100)")
        .col("bat_monto", "numeric(18,2)")
        .col("bat_ind_futurista", "varchar(1)")
        .col("bat_fecha_vence", "datetime")
        .col("bat_concepto", "varchar(500)")
        .col("bat_ind_transito_pagada", "varchar(1)")
        .col("bat_estado", "varchar(1)")
        .col("bat_ind_impreso", "varchar(1)")
        .col("mon_codigo", "varchar(4)")
        .col("mon_tasa", "float").decimales(4)
        .col("ncf_codigo", "varchar(11)")
        .col("bat_fecha_pago", "datetime")
        .col("fecha_add", "datetime")
        .col("usr_codigo_add", "varchar(10)")
        .pk({"cia_codigo", "ban_codigo", "cta_numero", "bat_tipo", "bat_numero"})
        .indice({"cia_codigo", "bat_estado", "bat_fecha"});

    // The payable documents (or instalments) a request pays.
    r.tabla("solicitud_cheques_detalle")
        .col("cia_codigo", "varchar(4)")
        .col("ban_codigo", "varchar(4)")
        .col("cta_numero", "varchar(15)")
        .col("bat_tipo", "varchar(3)")
        .col("bat_numero", "integer")
        .col("btd_item", "integer")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo_referencia", "varchar(4)")
        .col("cxp_codigo_referencia", "integer")
        .col("pag_codigo_referencia", "varchar(10)")
        .col("cxp_referencia", "varchar(30)")
        .col("btd_monto", "numeric(18,2)")
        .col("btd_monto_descuento", "numeric(18,2)")
        .col("btd_estado", "varchar(1)")
        .pk({"cia_codigo", "ban_codigo", "cta_numero", "bat_tipo", "bat_numero", "btd_item"});

    // Accounting lines of a request; bdc_referencia is carried to the check's lines.
    r.tabla("solicitud_cheques_det_contable")
        .col("cia_codigo", "varchar(4)")
        .col("ban_codigo", "varchar(4)")
        .col("cta_numero", "varchar(15)")
        .col("bat_tipo", "varchar(3)")
        .col("bat_numero", "integer")
        .col("bat_item", "integer")
        .col("loc_codigo", "varchar(4)")
        .col("bat_fecha", "datetime")
        .col("cat_codigo", "varchar(20)")
        .col("cco_codigo", "varchar(10)")
        .col("bdc_debito", "numeric(18,2)")
        .col("bdc_credito", "numeric(18,2)")
        .col("bdc_referencia", "varchar(100)")
        .col("bdc_estado", "varchar(1)")
        .pk({"cia_codigo", "ban_codigo", "cta_numero", "bat_tipo", "bat_numero", "bat_item"})
        .indice({"cia_codigo", "cat_codigo"});

    RegistrarReglasBancos();
}
