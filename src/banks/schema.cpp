// Tables of this subsystem.
#include "core/schema.h"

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
}
