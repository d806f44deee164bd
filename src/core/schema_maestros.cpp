// Users and their rights, companies and locations, fiscal counters and the shared code tables.
#include "core/schema.h"

void declararTablasMaestros(schema::Registro& r)
{
    // Flags hold "S"/"N" and states "A"/"I"; the screens fill them on new rows, so every reader
    // treats a null as "not S". usr_codigo is 20 wide everywhere so every user table and view
    // agrees on one width.

    // ---- Users and security ----

    // Users are shared by all companies. usuarioid is the numeric handle the profile tables use.
    // The password column holds a salted slow hash; usr_clave_identificacion a second slow hash
    // of it under the database's one salt, which finds the user of a password typed alone.
    r.tabla("usuarios")
        .col("usr_codigo", "varchar(20)")
        .col("usuarioid", "integer")
        .col("cia_codigo", "varchar(4)")
        .col("usr_nombre", "varchar(60)")
        .col("usr_password", "varchar(128)")
        .col("usr_clave_identificacion", "varchar(64)")
        .col("usr_estado", "varchar(1)")
        .col("fecha_expiracion", "datetime")
        .col("fecha_creacion", "datetime")
        .col("usr_dias", "integer")
        .col("usr_email", "varchar(100)")
        .col("usr_descuento_cobro", "numeric(18,2)")
        .col("usr_descuento_cargo", "numeric(18,2)")
        .col("usr_descuento_venta", "numeric(18,2)")
        .col("usr_crea_articulo", "varchar(1)")
        .col("usr_modifica_articulo", "varchar(1)")
        .col("usr_borra_articulo", "varchar(1)")
        .col("usr_crea_cliente", "varchar(1)")
        .col("usr_modifica_cliente", "varchar(1)")
        .col("usr_borra_cliente", "varchar(1)")
        .col("usr_crea_suplidor", "varchar(1)")
        .col("usr_modifica_suplidor", "varchar(1)")
        .col("usr_borra_suplidor", "varchar(1)")
        .col("usr_crea_empleado", "varchar(1)")
        .col("usr_modifica_empleado", "varchar(1)")
        .col("usr_borra_empleado", "varchar(1)")
        .col("usr_modifica_precio", "varchar(1)")
        .col("usr_borra_item", "varchar(1)")
        .col("usr_modificar_imprimir", "varchar(1)")
        .col("indicador_seguimiento", "varchar(1)")
        .col("usr_ver_costo", "varchar(1)")
        .col("ven_codigo", "varchar(4)")
        .col("caj_codigo", "varchar(4)")
        .col("cia_defecto", "varchar(4)")
        .col("loc_defecto", "varchar(4)")
        .col("tpi_defecto", "varchar(4)")
        .col("usr_accesos_operaciones", "varchar(1)")
        .col("usr_accesos_finanzas", "varchar(1)")
        .col("usr_ind_administrador", "varchar(1)")
        .col("usr_ind_cajero", "varchar(1)")
        .col("usr_reimprimir_cxc", "varchar(1)")
        .pk({"usr_codigo"})
        .indice({"usuarioid"}, true)
        .indice({"usr_nombre"});

    // One row: the salt and limits of the identification hashes of this database.
    r.tabla("parametros_seguridad")
        .col("par_codigo", "integer")
        .col("par_sal_identificacion", "varchar(64)")
        .col("par_ops_identificacion", "integer")
        .col("par_mem_identificacion", "integer")
        .pk({"par_codigo"});

    // id_grupo_opciones repeats the profile link kept in grupo_opciones_usuario.
    r.tabla("usuario_compania")
        .col("usr_codigo", "varchar(20)")
        .col("cia_codigo", "varchar(4)")
        .col("id_grupo_opciones", "integer")
        .pk({"usr_codigo", "cia_codigo"})
        .indice({"cia_codigo"});

    r.tabla("usuarios_localidades")
        .col("usr_codigo", "varchar(20)")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("ulo_estado", "varchar(1)")
        .pk({"usr_codigo", "cia_codigo", "loc_codigo"})
        // Operator identification looks for the users of one location.
        .indice({"cia_codigo", "loc_codigo"});

    r.tabla("usuarios_almacenes")
        .col("usr_codigo", "varchar(20)")
        .col("cia_codigo", "varchar(4)")
        .col("alm_codigo", "varchar(4)")
        .col("ual_estado", "varchar(1)")
        .pk({"usr_codigo", "cia_codigo", "alm_codigo"});

    // Users allowed on a restricted document type.
    r.tabla("usuario_tipo_documento")
        .col("cia_codigo", "varchar(4)")
        .col("usr_codigo", "varchar(20)")
        .col("tdo_codigo", "varchar(4)")
        .col("utd_estado", "varchar(1)")
        .pk({"cia_codigo", "usr_codigo", "tdo_codigo"});

    // Any row for the module and company switches the log-in on; filled by the administrator.
    r.tabla("usuarios_grupo")
        .col("cia_codigo", "varchar(4)")
        .col("mod_codigo", "varchar(10)")
        .col("usr_codigo", "varchar(20)")
        .col("gru_codigo", "varchar(10)")
        .pk({"cia_codigo", "mod_codigo", "usr_codigo"});

    // Opened beside usuarios_grupo by the security screen; no screen writes it.
    r.tabla("grupos")
        .col("cia_codigo", "varchar(4)")
        .col("mod_codigo", "varchar(10)")
        .col("gru_codigo", "varchar(10)")
        .col("gru_descripcion", "varchar(50)")
        .pk({"cia_codigo", "mod_codigo", "gru_codigo"});

    r.tabla("usuario_firma_digital")
        .col("usr_codigo", "varchar(20)")
        .col("firma_digital", "image")
        .pk({"usr_codigo"});

    // ---- Profiles (menu rights per company and module) ----

    // cia_codigo is the company as its code, which need not be a number: the profile screen and
    // the menu rights both go by it. companiaid repeats it as a number for numeric codes only.
    r.tabla("grupo_opciones")
        .col("id_grupo_opciones", "integer")
        .col("companiaid", "integer")
        .col("modulo", "varchar(50)")
        .col("codigo", "varchar(20)")
        .col("descripcion", "varchar(100)")
        .col("cia_codigo", "varchar(4)")
        .pk({"id_grupo_opciones"})
        .indice({"companiaid", "modulo"})
        .indice({"cia_codigo", "modulo"});

    // The profiles with their company, for readers of the database. The screens read the table
    // itself: an older installation's view may show the company otherwise.
    r.vista("viewgrupo_opciones",
            "select id_grupo_opciones, codigo, descripcion, modulo, cia_codigo, companiaid\n"
            "  from grupo_opciones");

    // id_opcion is the menu entry's component name, which survives caption changes.
    r.tabla("grupo_opciones_detalle")
        .col("id_grupo_opciones", "integer")
        .col("id_opcion", "varchar(100)")
        .col("descripcion_opcion", "varchar(150)")
        .col("opcion_visible", "varchar(1)")
        .col("item", "integer")
        .pk({"id_grupo_opciones", "id_opcion"});

    r.tabla("grupo_opciones_usuario")
        .col("id_grupo_opciones", "integer")
        .col("usuarioid", "integer")
        .pk({"id_grupo_opciones", "usuarioid"})
        .indice({"usuarioid"});

    // ---- Reprint requests ----

    // A document may collect several requests over time (used, cancelled, new), so no key.
    r.tabla("autorizacion_reimpresion")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("numero_transaccion", "integer")
        .col("fecha_transaccion", "datetime")
        .col("monto_transaccion", "numeric(18,2)")
        .col("cliente", "varchar(150)")
        .col("solicitado_por", "varchar(20)")
        .col("fecha_solicitud", "datetime")
        .col("hora_solicitud", "varchar(8)")
        .col("causa_reimpresion", "varchar(250)")
        .col("indicador_autorizada", "varchar(1)")
        .col("indicador_impresa", "varchar(1)")
        .col("autorizada_por", "varchar(20)")
        .col("fecha_autorizacion", "datetime")
        .col("hora_autorizacion", "varchar(8)")
        .indice({"cia_codigo", "loc_codigo", "tdo_codigo", "numero_transaccion"})
        .indice({"solicitado_por"});

    // ---- Process log ----

    // Grows without limit and repeats freely, so no key. The notification database holds the
    // same table, where a copy of a row that asks for a notification is queued with its
    // recipients (enviar_a...) and marked unsent for the mail sender; the system sends nothing
    // itself. The notification connection may also lead to this same database.
    r.tabla("proceso_ejecutado")
        .col("proceso", "varchar(50)")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(10)")
        .col("numero", "integer")
        .col("fecha", "datetime")
        .col("hora", "varchar(8)")
        .col("usr_codigo", "varchar(20)")
        .col("nombre_equipo", "varchar(60)")
        .col("ip_equipo", "varchar(40)")
        .col("comentario", "text")
        .col("enviar_notificacion", "varchar(1)")
        .col("notificacion_enviada", "varchar(1)")
        .col("before_edit", "text")
        .col("after_post", "text")
        .col("enviar_a", "varchar(255)")
        .col("enviar_a_cc", "varchar(255)")
        .col("enviar_a_cco", "varchar(255)")
        .indice({"cia_codigo", "tdo_codigo", "numero"})
        .indice({"usr_codigo"})
        .indice({"fecha"});

    // Locations with their division and the users linked to them (one row with no user when
    // nobody is linked); the process log reads the division's notification recipients here.
    r.vista("viewlocalidad_usuario",
            "select l.cia_codigo, l.loc_codigo, l.loc_descripcion, l.div_codigo,\n"
            "       d.descripcion as div_descripcion, u.usr_codigo\n"
            "  from localidades l\n"
            "  left join divisiones d\n"
            "    on d.cia_codigo = l.cia_codigo and d.div_codigo = l.div_codigo\n"
            "  left join usuarios_localidades u\n"
            "    on u.cia_codigo = l.cia_codigo and u.loc_codigo = l.loc_codigo");

    // ---- Fiscal receipt types and document classes ----

    // ncf_secuencia is the last sequence drawn, kept as its 8-digit text.
    r.tabla("comprobantes_fiscales")
        .col("cia_codigo", "varchar(4)")
        .col("ncf_codigo", "varchar(11)")
        .col("ncf_descripcion", "varchar(60)")
        .col("ncf_ind_credito_fiscal", "varchar(1)")
        .col("ncf_comentario", "varchar(200)")
        .col("ncf_estado", "varchar(1)")
        .col("ncf_secuencia", "varchar(8)")
        .pk({"cia_codigo", "ncf_codigo"})
        .indice({"cia_codigo", "ncf_descripcion"});

    r.tabla("clases_documentos")
        .col("cia_codigo", "varchar(4)")
        .col("cld_codigo", "varchar(4)")
        .col("cld_descripcion", "varchar(60)")
        .col("ncf_codigo", "varchar(11)")
        .col("ncf_secuencia", "varchar(8)")
        .col("cld_estado", "varchar(1)")
        .pk({"cia_codigo", "cld_codigo"});

    // ncf_secuencia_final is the last number the authority granted for the counter.
    r.tabla("clases_documentos_localidad")
        .col("cia_codigo", "varchar(4)")
        .col("cld_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("ncf_codigo", "varchar(11)")
        .col("ncf_secuencia", "varchar(8)")
        .col("ncf_secuencia_final", "integer")
        .col("cdl_estado", "varchar(1)")
        .pk({"cia_codigo", "cld_codigo", "loc_codigo", "ncf_codigo"})
        .indice({"cia_codigo", "loc_codigo", "cld_codigo"});

    // ---- Companies, divisions, location groups, locations ----

    // Logos are file paths, not pictures: the files stay where the user chose them.
    r.tabla("companias")
        .col("cia_codigo", "varchar(4)")
        .col("cia_descripcion", "varchar(50)")
        .col("cia_rnc", "varchar(15)")
        .col("cia_slogan", "varchar(100)")
        .col("cia_direccion", "varchar(100)")
        .col("cia_telefono", "varchar(30)")
        .col("cia_fax", "varchar(30)")
        .col("cia_email", "varchar(100)")
        .col("cia_logo", "varchar(255)")
        .col("cia_ncf_tiposecuencia", "varchar(1)")
        .col("cia_secuencia_clt", "varchar(1)")
        .col("cia_itbis", "numeric(18,2)")
        .col("cia_ncf_cialoc", "varchar(1)")
        .col("cia_ind_ed_recibos_ingresos", "varchar(1)")
        .col("cia_ind_contabilidad", "varchar(1)")
        .col("cia_ind_ed_ventas", "varchar(1)")
        .col("mon_codigo", "varchar(4)")
        .col("cia_formato_liquidacion", "varchar(4)")
        .col("cia_tipo_empresa", "varchar(20)")
        .col("cia_ind_financiera", "varchar(1)")
        .col("cia_fecha_mora", "datetime")
        .col("cia_siglas", "varchar(10)")
        .pk({"cia_codigo"})
        .indice({"cia_descripcion"});

    // The late-charge columns feed the working context of every location of the division;
    // the notification columns address the process-log copies of its locations.
    r.tabla("divisiones")
        .col("cia_codigo", "varchar(4)")
        .col("div_codigo", "varchar(4)")
        .col("descripcion", "varchar(50)")
        .col("div_porciento_mora", "numeric(18,2)")
        .col("div_diasgracia_mora", "integer")
        .col("div_vence_ncf", "datetime")
        .col("estado", "varchar(1)")
        .col("div_descripcion_corta", "varchar(10)")
        .col("controlar_existencia_pos", "varchar(1)")
        .col("usr_recibe_notificacion", "varchar(255)")
        .col("email_cc", "varchar(255)")
        .col("email_cco", "varchar(255)")
        .pk({"cia_codigo", "div_codigo"})
        .indice({"cia_codigo", "descripcion"});

    r.tabla("grupo_localidad")
        .col("cia_codigo", "varchar(4)")
        .col("glo_codigo", "varchar(4)")
        .col("glo_descripcion", "varchar(50)")
        .col("glo_estado", "varchar(1)")
        .pk({"cia_codigo", "glo_codigo"})
        .indice({"cia_codigo", "glo_descripcion"});

    // The three *_externa columns name where receivables go under external financing.
    r.tabla("localidades")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("loc_descripcion", "varchar(50)")
        .col("div_codigo", "varchar(4)")
        .col("loc_direccion", "varchar(100)")
        .col("loc_telefono", "varchar(30)")
        .col("loc_fax", "varchar(30)")
        .col("loc_email", "varchar(100)")
        .col("loc_responsable", "varchar(50)")
        .col("loc_rnc", "varchar(15)")
        .col("loc_abreviatura", "varchar(10)")
        .col("loc_slogan", "varchar(100)")
        .col("loc_descuento_ventas", "numeric(18,2)")
        .col("loc_descuento_cobros", "numeric(18,2)")
        .col("loc_ind_ncf", "varchar(1)")
        .col("alm_default", "varchar(4)")
        .col("loc_indicador", "varchar(1)")
        .col("glo_codigo", "varchar(4)")
        .col("loc_tipo_financiera", "varchar(1)")
        .col("loc_logo", "varchar(255)")
        .col("loc_template", "varchar(255)")
        .col("loc_estado", "varchar(1)")
        .col("loc_tipo_impresion", "varchar(10)")
        .col("cia_codigo_externa", "varchar(4)")
        .col("loc_codigo_externa", "varchar(4)")
        .col("clt_codigo_externo", "varchar(15)")
        .col("responsable_puesto", "varchar(50)")
        .pk({"cia_codigo", "loc_codigo"})
        .indice({"cia_codigo", "loc_descripcion"})
        .indice({"cia_codigo", "div_codigo"});

    // Default bank account and deposit concept of a location.
    r.tabla("localidades_parametros")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("ban_codigo", "varchar(4)")
        .col("cta_numero", "varchar(15)")
        .col("bat_concepto", "varchar(200)")
        .pk({"cia_codigo", "loc_codigo"});

    // ---- Currencies and countries (no company) ----

    r.tabla("monedas")
        .col("mon_codigo", "varchar(4)")
        .col("mon_descripcion", "varchar(50)")
        .col("mon_simbolo", "varchar(5)")
        .pk({"mon_codigo"})
        .indice({"mon_descripcion"});

    // A rate applies from its date on; the rate routine takes the latest one not after the day.
    r.tabla("monedas_conversion")
        .col("mon_codigo", "varchar(4)")
        .col("fecha", "datetime")
        .col("mon_codigo_base", "varchar(4)")
        .col("mon_tasa", "numeric(18,4)")
        .col("mon_operador", "varchar(1)")
        .pk({"mon_codigo", "mon_codigo_base", "fecha"});

    r.tabla("paises")
        .col("pai_codigo", "varchar(4)")
        .col("pai_descripcion", "varchar(50)")
        .col("pai_gentilicio", "varchar(30)")
        .col("mon_codigo", "varchar(4)")
        .pk({"pai_codigo"})
        .indice({"pai_descripcion"});

    // ---- Shared code tables of a company ----

    r.tabla("grupo_vendedor")
        .col("cia_codigo", "varchar(4)")
        .col("gve_codigo", "varchar(4)")
        .col("gve_descripcion", "varchar(50)")
        .col("gve_estado", "varchar(1)")
        .pk({"cia_codigo", "gve_codigo"})
        .indice({"cia_codigo", "gve_descripcion"});

    // ven_minimo_venta is the sales threshold of the commission reports.
    r.tabla("vendedores")
        .col("cia_codigo", "varchar(4)")
        .col("ven_codigo", "varchar(4)")
        .col("ven_nombre", "varchar(50)")
        .col("ven_cedula", "varchar(15)")
        .col("ven_telefono", "varchar(15)")
        .col("ven_comision", "numeric(18,2)")
        .col("ven_minimo_venta", "numeric(18,2)")
        .col("gve_codigo", "varchar(4)")
        .col("ven_direccion", "varchar(100)")
        .col("ven_ind_comision", "varchar(1)")
        .col("ven_estado", "varchar(1)")
        .pk({"cia_codigo", "ven_codigo"})
        .indice({"cia_codigo", "ven_nombre"});

    // Commission scale of a seller; a range is known by where it starts.
    r.tabla("vendedor_escala_venta")
        .col("cia_codigo", "varchar(4)")
        .col("ven_codigo", "varchar(4)")
        .col("vev_desde", "numeric(18,2)")
        .col("vev_hasta", "numeric(18,2)")
        .col("vev_cargo", "numeric(18,2)")
        .pk({"cia_codigo", "ven_codigo", "vev_desde"});

    // cpa_dias drives due dates and instalments of the documents.
    r.tabla("condiciones_pago")
        .col("cia_codigo", "varchar(4)")
        .col("cpa_codigo", "varchar(4)")
        .col("cpa_descripcion", "varchar(50)")
        .col("cpa_dias", "integer")
        .col("tdo_codigo", "varchar(4)")
        .col("cpa_estado", "varchar(1)")
        .pk({"cia_codigo", "cpa_codigo"})
        .indice({"cia_codigo", "cpa_descripcion"});

    r.tabla("cobradores")
        .col("cia_codigo", "varchar(4)")
        .col("cob_codigo", "varchar(4)")
        .col("cob_nombre", "varchar(50)")
        .col("cob_cedula", "varchar(15)")
        .col("cob_telefono", "varchar(15)")
        .col("cob_comision", "numeric(18,2)")
        .col("cob_minimo_cobro", "numeric(18,2)")
        .col("ofc_codigo", "varchar(4)")
        .col("cob_direccion", "varchar(100)")
        .col("cob_estado", "varchar(1)")
        .pk({"cia_codigo", "cob_codigo"})
        .indice({"cia_codigo", "cob_nombre"});

    r.tabla("oficial_cobro")
        .col("cia_codigo", "varchar(4)")
        .col("ofc_codigo", "varchar(4)")
        .col("ofc_nombre", "varchar(50)")
        .col("ofc_cedula", "varchar(15)")
        .col("ofc_telefono", "varchar(15)")
        .col("ofc_comision", "numeric(18,2)")
        .col("ofc_estado", "varchar(1)")
        .pk({"cia_codigo", "ofc_codigo"})
        .indice({"cia_codigo", "ofc_nombre"});

    // fpa_afecta_cxc "S" leaves the amount on credit; cat_codigo_prima takes exchange
    // differences of a foreign-currency form; fpa_tipo starting with "T" marks a card form.
    r.tabla("formas_pago")
        .col("cia_codigo", "varchar(4)")
        .col("fpa_codigo", "varchar(4)")
        .col("fpa_descripcion", "varchar(50)")
        .col("fpa_porciento_cargo", "numeric(18,2)")
        .col("fpa_porciento_itbis", "numeric(18,2)")
        .col("cat_codigo", "varchar(20)")
        .col("ban_codigo", "varchar(4)")
        .col("cta_numero", "varchar(15)")
        .col("cat_codigo_prima", "varchar(20)")
        .col("mon_codigo", "varchar(4)")
        .col("fpa_afecta_cxc", "varchar(1)")
        .col("fpa_control_cheque", "varchar(1)")
        .col("fpa_aplicar_cargo", "varchar(1)")
        .col("fpa_estado", "varchar(1)")
        .col("fpa_tipo", "varchar(10)")
        .col("fpa_tipo_impresion_fiscal", "varchar(4)")
        .pk({"cia_codigo", "fpa_codigo"})
        .indice({"cia_codigo", "fpa_descripcion"});

    // loc_codigo records the location where the row was created.
    r.tabla("provincias_pueblos")
        .col("cia_codigo", "varchar(4)")
        .col("pro_codigo", "varchar(10)")
        .col("pro_descripcion", "varchar(30)")
        .col("loc_codigo", "varchar(4)")
        .pk({"cia_codigo", "pro_codigo"})
        .indice({"cia_codigo", "pro_descripcion"});

    r.tabla("sectores")
        .col("cia_codigo", "varchar(4)")
        .col("pro_codigo", "varchar(10)")
        .col("sec_codigo", "varchar(10)")
        .col("sec_descripcion", "varchar(30)")
        .col("loc_codigo", "varchar(4)")
        .pk({"cia_codigo", "pro_codigo", "sec_codigo"})
        .indice({"cia_codigo", "sec_descripcion"});

    r.tabla("conceptos_debitos_creditos")
        .col("cia_codigo", "varchar(4)")
        .col("cdc_codigo", "varchar(4)")
        .col("cdc_descripcion", "varchar(50)")
        .col("cat_codigo", "varchar(20)")
        .col("cdc_comentario", "varchar(200)")
        .col("cdc_estado", "varchar(1)")
        .pk({"cia_codigo", "cdc_codigo"})
        .indice({"cia_codigo", "cdc_descripcion"});

    r.tabla("clasificacion_costos_gastos")
        .col("cia_codigo", "varchar(4)")
        .col("ccg_codigo", "varchar(4)")
        .col("ccg_descripcion", "varchar(50)")
        .col("ccg_estado", "varchar(1)")
        .pk({"cia_codigo", "ccg_codigo"})
        .indice({"cia_codigo", "ccg_descripcion"});

    r.tabla("concepto_anulacion")
        .col("cia_codigo", "varchar(4)")
        .col("can_codigo", "varchar(4)")
        .col("can_descripcion", "varchar(50)")
        .col("can_estado", "varchar(1)")
        .pk({"cia_codigo", "can_codigo"})
        .indice({"cia_codigo", "can_descripcion"});

    // ver_monto_porcredito is what the verifier earns per credit checked.
    r.tabla("verificador_cliente")
        .col("cia_codigo", "varchar(4)")
        .col("ver_codigo", "varchar(4)")
        .col("ver_nombre", "varchar(50)")
        .col("ver_comision", "numeric(18,2)")
        .col("ver_monto_porcredito", "numeric(18,2)")
        .col("ver_estado", "varchar(1)")
        .pk({"cia_codigo", "ver_codigo"})
        .indice({"cia_codigo", "ver_nombre"});

    // ---- Help texts, keyed by the screen's form name in upper case ----

    r.tabla("ayuda")
        .col("ayuda_nombre", "varchar(60)")
        .col("ayuda_descripcion", "varchar(100)")
        .col("ayuda_detalle", "text")
        .col("ayuda_estado", "varchar(1)")
        .pk({"ayuda_nombre"})
        .indice({"ayuda_descripcion"});

    // Sectors with their province, as the sector lookup lists them.
    r.vista("viewsector",
            "select s.cia_codigo, s.pro_codigo, s.sec_codigo, s.sec_descripcion as sector,\n"
            "       p.pro_descripcion as provincia\n"
            "  from sectores s\n"
            "  left join provincias_pueblos p\n"
            "    on p.cia_codigo = s.cia_codigo and p.pro_codigo = s.pro_codigo");

    // Real-estate properties; a code table the lookup key offers.
    r.tabla("inmuebles")
        .col("cia_codigo", "varchar(4)")
        .col("inm_codigo", "varchar(10)")
        .col("inm_descripcion", "varchar(100)")
        .pk({"cia_codigo", "inm_codigo"});
}
