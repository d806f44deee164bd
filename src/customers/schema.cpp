// Tables of this subsystem.
#include "core/schema.h"
#include "customers/clientes_reglas.h"
#include "customers/notasclientes_reglas.h"
#include "customers/solicitudcambio_reglas.h"

// Declared here by hand and not taken from one of the headers above. If the definition's
// parameters change, this line has to change with it; the compiler would still accept the old
// call, and the mismatch would only show when the program is linked.
void EsquemaNotas(schema::Registro& r);

// Declares the customer tables and views in the registry it is given. Except for the two document
// tables at the end, every table carries cia_codigo and puts it first in its key or index, so
// codes are unique within a company only. clt_codigo changes its meaning: it is the customer in
// clientes and its satellite tables, but the request or application number in the solicitud
// tables, where codigo_cliente is the customer. Order matters in one place: clientes must be
// declared before the change requests that copy its column types. In viewsolicitud_credito,
// coalesce and trim turn a missing surname into "ANA" rather than null.
void quimbo_schema_customers(schema::Registro& r)
{
    // The two rule registrations are not given the registry, unlike the call after them. Both run
    // before any of the tables below is declared.
    RegistrarReglasClientes();
    RegistrarReglasNotas();
    // Works on the same registry, so whatever it adds is in place before the tables below. Those
    // tables share that registry with it, which is worth checking when a new table name is chosen
    // here.
    EsquemaNotas(r);

    // Customer notes; the start-up looks for active notes due on the day.
    r.tabla("nota_cliente")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("clt_codigo", "varchar(20)")
        .col("ncl_codigo", "integer")
        .col("ncl_fecha", "datetime")
        .col("ncl_fecha_relacion", "datetime")
        .col("usr_codigo", "varchar(20)")
        .col("ncl_estado", "varchar(1)")
        .col("ncl_comentario", "varchar(100)")
        .col("status_notaid", "integer")
        .col("codigo_accion", "integer")
        .col("ncl_referencia", "varchar(50)")
        .col("ncl_contacto", "text")
        .pk({"cia_codigo", "clt_codigo", "ncl_codigo"})
        .indice({"cia_codigo", "ncl_estado", "ncl_fecha_relacion"});

    // Customers of a company. Names are kept in upper case; the lookups show names and
    // surnames trimmed and joined by one blank.
    r.tabla("clientes")
        .col("cia_codigo", "varchar(4)")
        .col("clt_codigo", "varchar(20)")
        .col("id_cliente", "integer")
        .col("clt_nombres", "varchar(50)")
        .col("clt_apellidos", "varchar(50)")
        .col("clt_apodo", "varchar(30)")
        .col("clt_razon_social", "varchar(30)")
        .col("clt_contacto", "varchar(100)")
        .col("clt_propietario", "varchar(30)")
        .col("clt_cedula", "varchar(15)")
        .col("clt_rnc", "varchar(15)")
        .col("clt_sexo", "varchar(10)")
        .col("clt_estado_civil", "varchar(15)")
        .col("clt_fecha_nacimiento", "datetime")
        .col("clt_fecha_ingreso", "datetime")
        .col("clt_email", "varchar(100)")
        .col("clt_direccion", "varchar(100)")
        .col("clt_descripcion", "varchar(100)")
        .col("clt_telefono", "varchar(15)")
        .col("clt_celular", "varchar(15)")
        .col("clt_fax", "varchar(15)")
        .col("clt_casa_propia_alquilada", "varchar(1)")
        .col("clt_tiempo_viviendo", "varchar(30)")
        .col("pai_codigo", "varchar(4)")
        // As wide as the province and sector masters.
        .col("pro_codigo", "varchar(10)")
        .col("sec_codigo", "varchar(10)")
        .col("loc_codigo", "varchar(4)")
        .col("tcl_codigo", "varchar(4)")
        .col("cgr_codigo", "varchar(4)")
        .col("ven_codigo", "varchar(4)")
        .col("cob_codigo", "varchar(4)")
        .col("ver_codigo", "varchar(4)")
        .col("cpa_codigo", "varchar(4)")
        .col("stc_codigo", "varchar(4)")
        .col("clt_estado", "varchar(1)")
        .col("ncf_codigo", "varchar(11)")
        .col("clt_paga_itbis", "varchar(1)")
        .col("clt_limite_credito", "numeric(18,2)")
        .col("clt_balance", "numeric(18,2)")
        .col("clt_fecha_ultimo_pago", "datetime")
        .col("clt_descuento", "numeric(18,2)")
        .col("clt_dias_descuento", "integer")
        .col("clt_aplica_descuento", "varchar(1)")
        .col("clt_aplica_oferta", "varchar(1)")
        .col("clt_precio_pormayor", "varchar(1)")
        .col("clt_indicador_datacredito", "varchar(1)")
        .col("clt_cs_cheque_devuelto", "varchar(1)")
        .col("clt_comision", "numeric(18,2)")
        .col("clt_referencia", "varchar(20)")
        .col("clt_observaciones", "varchar(200)")
        .col("clt_aplica_cargo", "varchar(1)")
        .col("clt_agrupado_por", "varchar(15)")
        .col("clt_dias_facturar", "integer")
        .col("clt_cantidad_facturas", "integer")
        .col("clt_tipo", "varchar(4)")
        .col("clt_enviar_a", "text")
        .col("perfil", "text")
        .col("pal_codigo", "integer")
        .col("ref_codigo", "varchar(4)")
        .col("ref_monto_pagar", "numeric(18,2)")
        .col("cat_codigo", "varchar(20)")
        .pk({"cia_codigo", "clt_codigo"})
        // The number the customer's attached documents are filed under.
        .indice({"cia_codigo", "id_cliente"}, true)
        // The customer search lists by each of these columns.
        .indice({"cia_codigo", "clt_nombres"})
        .indice({"cia_codigo", "clt_apellidos"})
        .indice({"cia_codigo", "clt_cedula"})
        .indice({"cia_codigo", "clt_rnc"})
        .indice({"cia_codigo", "clt_telefono"})
        .indice({"cia_codigo", "clt_direccion"})
        // The customer search finds any part of these.
        .contiene({"clt_codigo", "clt_nombres", "clt_apellidos", "clt_telefono", "clt_cedula",
                   "clt_direccion"});

    // Requests to change a customer's data: a proposed copy of the customer's columns, typed as
    // the customer's own. clt_codigo is the request number, codigo_cliente the customer.
    {
        // The reference matters: the loop and the key below go on adding to this same table, and a
        // plain auto would make them work on a copy. The columns listed here belong to the request
        // itself: its number, customer and state, and who approved or annulled it and when. The
        // hours are text of 8 characters, enough for 14:30:05. The proposed customer data is added
        // by the loop, which does not check for names already present, so a name listed both here
        // and in ColumnasSolicitudCliente would be passed to col twice.
        auto& s = r.tabla("solicitud_cambio_datos_cliente")
                      .col("cia_codigo", "varchar(4)")
                      .col("clt_codigo", "varchar(20)")
                      .col("codigo_cliente", "varchar(20)")
                      .col("clt_fecha_ingreso", "datetime")
                      .col("clt_estado", "varchar(1)")
                      .col("usr_codigo", "varchar(20)")
                      .col("clt_ind_facturada", "varchar(1)")
                      .col("usr_codigo_aprueba", "varchar(20)")
                      .col("fecha_aprobacion", "datetime")
                      .col("hora_aprobacion", "varchar(8)")
                      .col("usr_codigo_anula", "varchar(20)")
                      .col("fecha_anulacion", "datetime")
                      .col("hora_anulacion", "varchar(8)")
                      .col("clt_fecha_ultimo_pago", "datetime");
        // Relies on clientes having been declared earlier in this function under exactly this
        // name, since the result is used at once without a test. Both s and this pointer refer to
        // tables reached through the registry, and no table is added between this lookup and the
        // end of the loop. Keep it that way, so that neither depends on how the registry stores
        // its tables as it grows.
        const schema::Tabla* clientes = r.buscar("clientes");
        // For each listed name, searches the columns of clientes and adds the one with the same
        // name and type. If the list holds clt_cedula, the request gets varchar(15); if it holds
        // clt_limite_credito, it gets numeric(18,2). A column widened in clientes is therefore
        // widened here as well, and a proposed value fits when it is copied back. The new columns
        // follow the order of the list, not that of clientes. A listed name that clientes does not
        // have is skipped without any message, so a misspelling shows only as a missing column.
        for (const QString& col : ColumnasSolicitudCliente())
            for (const schema::Columna& k : clientes->columnas())
                if (k.nombre == col) s.col(col, k.tipo);
        // The key holds the request number, not the customer, so one customer can have several
        // requests over time, and nothing in this declaration limits how many are open at once.
        // The index serves searches by company and state, such as the requests still waiting. All
        // three columns come from the fixed block above and do not depend on the copied list.
        s.pk({"cia_codigo", "clt_codigo"}).indice({"cia_codigo", "clt_estado"});
    }
    // Puts the proposed data beside the customer's present names and identity number. Those three
    // carry the suffix _actual, which keeps them apart from the proposed columns that s.* brings
    // in under the plain names. The join goes through codigo_cliente, because clt_codigo is the
    // request number in s and the customer's code in c; joining the two clt_codigo columns would
    // pair unrelated records. The left join keeps a request whose customer is not found, with
    // nulls in the _actual columns. The key of clientes allows one match at most, so a request is
    // never repeated.
    r.vista("viewsolicitud_cambio_datos_cliente",
            "select s.*, c.clt_nombres as clt_nombres_actual,\n"
            "       c.clt_apellidos as clt_apellidos_actual, c.clt_cedula as clt_cedula_actual\n"
            "  from solicitud_cambio_datos_cliente s\n"
            "  left join clientes c\n"
            "    on c.cia_codigo = s.cia_codigo and c.clt_codigo = s.codigo_cliente");

    // Kinds of next action a customer note names.
    r.tabla("accion")
        .col("cia_codigo", "varchar(4)")
        .col("codigo_accion", "integer")
        .col("descripcion_accion", "varchar(50)")
        .col("estado", "varchar(1)")
        .pk({"cia_codigo", "codigo_accion"});

    // Guarantors ("codeudor") of a customer; the customer search finds customers by their names.
    r.tabla("fiadores_clientes")
        .col("cia_codigo", "varchar(4)")
        .col("clt_codigo", "varchar(20)")
        .col("fcl_tipo", "varchar(10)")
        .col("fcl_nombre", "varchar(100)")
        .col("fcl_apodo", "varchar(30)")
        .col("fcl_cedula", "varchar(15)")
        .col("fcl_estado_civil", "varchar(15)")
        .col("fcl_direccion", "varchar(100)")
        .col("fcl_descripcion_direccion", "varchar(100)")
        .col("fcl_casa_propia_alquilada", "varchar(1)")
        .col("fcl_tiempo_viviendo", "varchar(30)")
        .col("fcl_telefono", "varchar(15)")
        .col("fcl_lugar_trabajo", "varchar(100)")
        .col("fcl_direccion_trabajo", "varchar(100)")
        .col("fcl_telefono_trabajo", "varchar(15)")
        .col("fcl_puesto", "varchar(50)")
        .col("fcl_sueldo", "numeric(18,2)")
        .col("fcl_tiempo_empresa", "varchar(30)")
        .indice({"cia_codigo", "clt_codigo"})
        .contiene({"fcl_nombre"});

    // Personal references; rcl_codigo is the item within the customer.
    r.tabla("referencias_clientes")
        .col("cia_codigo", "varchar(4)")
        .col("clt_codigo", "varchar(20)")
        .col("rcl_codigo", "integer")
        .col("rcl_estado", "varchar(1)")
        .col("rcl_nombre", "varchar(100)")
        .col("rcl_parentesco", "varchar(30)")
        .col("rcl_cedula", "varchar(15)")
        .col("rcl_direccion", "varchar(100)")
        .col("rcl_telefono", "varchar(15)")
        .col("rcl_lugar_trabajo", "varchar(100)")
        .col("rcl_telefono_trabajo", "varchar(15)")
        .col("rcl_casa_propia", "varchar(1)")
        .col("rcl_comentario", "varchar(200)")
        .pk({"cia_codigo", "clt_codigo", "rcl_codigo"});

    // Commercial references: firms that gave the customer credit, numbered apart.
    r.tabla("referencia_comercial_cliente")
        .col("cia_codigo", "varchar(4)")
        .col("clt_codigo", "varchar(20)")
        .col("rcl_codigo", "integer")
        .col("rcl_estado", "varchar(1)")
        .col("rcl_nombre", "varchar(100)")
        .col("rcl_direccion", "varchar(100)")
        .col("rcl_telefono", "varchar(15)")
        .col("rcl_limite_credito", "numeric(18,2)")
        .pk({"cia_codigo", "clt_codigo", "rcl_codigo"});

    // Employment records of a customer.
    r.tabla("clientes_trabajos")
        .col("cia_codigo", "varchar(4)")
        .col("clt_codigo", "varchar(20)")
        .col("tra_codigo", "integer")
        .col("tra_estado", "varchar(1)")
        .col("tra_descripcion", "varchar(100)")
        .col("tra_direccion", "varchar(100)")
        .col("tra_telefono1", "varchar(15)")
        .col("tra_telefono2", "varchar(15)")
        .col("tra_fax", "varchar(15)")
        .col("tra_puesto", "varchar(50)")
        .col("tra_sueldo", "numeric(18,2)")
        .col("tra_tiempo", "varchar(30)")
        .col("tra_supervisor_inmediato", "varchar(100)")
        .pk({"cia_codigo", "clt_codigo", "tra_codigo"});

    // The customer's spouse: one row per customer. New customers' identity numbers are compared
    // with the spouses'.
    r.tabla("clientes_conyuge")
        .col("cia_codigo", "varchar(4)")
        .col("clt_codigo", "varchar(20)")
        .col("clc_estado", "varchar(1)")
        .col("clc_tipo", "varchar(10)")
        .col("clc_nombres", "varchar(50)")
        .col("clc_apellidos", "varchar(50)")
        .col("clc_apodo", "varchar(30)")
        .col("clc_cedula", "varchar(15)")
        .col("clc_telefono", "varchar(15)")
        .col("clc_direccion", "varchar(100)")
        .col("clc_tiempo_casados", "varchar(30)")
        .col("clc_hijos", "varchar(30)")
        .col("clc_lugar_trabajo", "varchar(100)")
        .col("clc_direccion_trabajo", "varchar(100)")
        .col("clc_telefono_trabajo", "varchar(15)")
        .pk({"cia_codigo", "clt_codigo"})
        .indice({"cia_codigo", "clc_cedula"});

    // cat_codigo and cat_codigo_prima are the receivable accounts of the type's customers.
    r.tabla("tipos_clientes")
        .col("cia_codigo", "varchar(4)")
        .col("tcl_codigo", "varchar(4)")
        .col("tcl_descripcion", "varchar(50)")
        .col("cat_codigo", "varchar(20)")
        .col("cat_codigo_prima", "varchar(20)")
        .col("ncf_codigo", "varchar(11)")
        .col("tcl_ind_corporativo", "varchar(1)")
        .col("tcl_estado", "varchar(1)")
        .pk({"cia_codigo", "tcl_codigo"})
        .indice({"cia_codigo", "tcl_descripcion"});

    // A related-party group's customers get no computed late charges.
    r.tabla("clientes_grupos")
        .col("cia_codigo", "varchar(4)")
        .col("cgr_codigo", "varchar(4)")
        .col("cgr_descripcion", "varchar(50)")
        .col("cgr_indicador_relacionado", "varchar(1)")
        .col("cgr_generar_factura", "varchar(1)")
        .col("cgr_comision", "numeric(18,2)")
        .col("cgr_comision_mora", "numeric(18,2)")
        .col("cgr_comentario", "varchar(200)")
        .col("cgr_estado", "varchar(1)")
        .pk({"cia_codigo", "cgr_codigo"})
        .indice({"cia_codigo", "cgr_descripcion"});

    // The condition's first letter becomes the state of the customers given this status.
    r.tabla("status_clientes")
        .col("cia_codigo", "varchar(4)")
        .col("stc_codigo", "varchar(4)")
        .col("stc_descripcion", "varchar(50)")
        .col("stc_comentario", "varchar(200)")
        .col("stc_condicion", "varchar(20)")
        .col("stc_estado", "varchar(1)")
        .pk({"cia_codigo", "stc_codigo"})
        .indice({"cia_codigo", "stc_descripcion"});

    // Note types of the customer notes.
    r.tabla("status_nota")
        .col("cia_codigo", "varchar(4)")
        .col("status_notaid", "integer")
        .col("descripcion", "varchar(50)")
        .col("aplica_seguimiento_cliente", "varchar(1)")
        .col("maximo_dias", "integer")
        .col("estado", "varchar(1)")
        .pk({"cia_codigo", "status_notaid"});

    // Customer projects and guarantee items: code tables the lookup key offers.
    r.tabla("proyectos_clientes")
        .col("cia_codigo", "varchar(4)")
        .col("pcl_codigo", "varchar(4)")
        .col("pcl_descripcion", "varchar(50)")
        .pk({"cia_codigo", "pcl_codigo"});

    // Has the same shape as proyectos_clientes, under its own elg_ prefix. A code has at most 4
    // characters and is unique within its company, so two companies can use the same code for
    // different items. The key does not stop two codes from having the same description.
    r.tabla("elementos_garantias")
        .col("cia_codigo", "varchar(4)")
        .col("elg_codigo", "varchar(4)")
        .col("elg_descripcion", "varchar(50)")
        .pk({"cia_codigo", "elg_codigo"});

    // Credit applications: a snapshot of the customer when the credit was asked for, numbered
    // from the company's counter "SCR" (clt_codigo is the application's number; the customer
    // is codigo_cliente). 'P' pending, 'A' approved, 'N' annulled.
    r.tabla("solicitud_credito")
        .col("cia_codigo", "varchar(4)")
        .col("clt_codigo", "varchar(15)")
        .col("codigo_cliente", "varchar(15)")
        .col("clt_fecha_ingreso", "datetime")
        .col("clt_estado", "varchar(1)")
        .col("clt_ind_facturada", "varchar(1)")
        .col("loc_codigo", "varchar(4)")
        .col("clt_limite_credito", "numeric(18,2)")
        .col("monto_inicial", "numeric(18,2)")
        .col("monto_pendiente", "numeric(18,2)")
        .col("cuotas", "integer")
        .col("monto_cuota", "numeric(18,2)")
        .col("ref_codigo", "varchar(4)")
        .col("clt_observaciones", "varchar(200)")
        .col("numero_factura", "integer")
        .col("tdo_codigo_factura", "varchar(4)")
        .col("fecha_factura", "datetime")
        .col("id", "integer")
        .col("clt_nombres", "varchar(50)")
        .col("clt_apellidos", "varchar(50)")
        .col("clt_apodo", "varchar(30)")
        .col("clt_cedula", "varchar(15)")
        .col("clt_direccion", "varchar(100)")
        .col("clt_descripcion", "varchar(100)")
        .col("clt_telefono", "varchar(15)")
        .col("clt_celular", "varchar(15)")
        .col("clt_contacto", "varchar(100)")
        .col("clt_estado_civil", "varchar(15)")
        .col("clt_sexo", "varchar(10)")
        .col("pro_codigo", "varchar(10)")
        .col("sec_codigo", "varchar(10)")
        .col("tcl_codigo", "varchar(4)")
        .col("ven_codigo", "varchar(4)")
        .col("cob_codigo", "varchar(4)")
        .col("ver_codigo", "varchar(4)")
        .col("clt_fecha_nacimiento", "datetime")
        .col("clt_paga_itbis", "varchar(1)")
        .col("clt_balance", "numeric(18,2)")
        .col("cpa_codigo", "varchar(4)")
        .col("clt_descuento", "numeric(18,2)")
        .col("clt_dias_descuento", "integer")
        .col("clt_cs_cheque_devuelto", "varchar(1)")
        .col("clt_rnc", "varchar(15)")
        .col("clt_razon_social", "varchar(30)")
        .col("clt_propietario", "varchar(30)")
        .col("stc_codigo", "varchar(4)")
        .col("clt_fax", "varchar(15)")
        .col("clt_dias_facturar", "integer")
        .col("clt_cantidad_facturas", "integer")
        .col("ncf_codigo", "varchar(11)")
        .col("cgr_codigo", "varchar(4)")
        .col("clt_comision", "numeric(18,2)")
        .col("clt_agrupado_por", "varchar(15)")
        .col("clt_referencia", "varchar(20)")
        .col("ref_monto_pagar", "numeric(18,2)")
        .col("clt_tipo", "varchar(4)")
        .col("clt_email", "varchar(100)")
        .col("perfil", "text")
        .col("clt_enviar_a", "text")
        .col("cat_codigo", "varchar(20)")
        .col("clt_casa_propia_alquilada", "varchar(1)")
        .col("pal_codigo", "integer")
        .col("clt_fecha_ultimo_pago", "datetime")
        .pk({"cia_codigo", "clt_codigo"})
        // The open-application check and the inquiry look applications up by customer.
        .indice({"cia_codigo", "codigo_cliente", "clt_estado"})
        .indice({"cia_codigo", "loc_codigo", "clt_estado"});

    // The goods of an application: one article once per warehouse, with its cost and margin as
    // they were when the line was stored.
    r.tabla("solicitud_credito_articulo")
        .col("cia_codigo", "varchar(4)")
        .col("clt_codigo", "varchar(15)")
        .col("alm_codigo", "varchar(4)")
        .col("tpi_codigo", "varchar(4)")
        .col("art_codigo", "varchar(20)")
        .col("art_cantidad", "numeric(18,2)")
        .col("art_precio", "numeric(18,2)")
        .col("art_total", "numeric(18,2)")
        .col("descripcion_articulo", "varchar(100)")
        .col("referencia_articulo", "varchar(30)")
        .col("art_costo_unitario", "numeric(18,4)")
        .col("art_margen_beneficio", "numeric(18,2)")
        .pk({"cia_codigo", "clt_codigo", "alm_codigo", "tpi_codigo", "art_codigo"});

    // Letters and other documents printed from templates, and the variables they hold (one set
    // for every template).
    // The application as the promissory note and other printed documents read it.
    r.vista("viewsolicitud_credito",
            "select scr.*,\n"
            "       trim(coalesce(scr.clt_nombres, '') || ' ' || coalesce(scr.clt_apellidos, ''))\n"
            "         as nombre_completo,\n"
            "       loc.loc_descripcion, cia.cia_descripcion\n"
            "  from solicitud_credito scr\n"
            "  left join localidades loc\n"
            "    on loc.cia_codigo = scr.cia_codigo and loc.loc_codigo = scr.loc_codigo\n"
            "  left join companias cia on cia.cia_codigo = scr.cia_codigo");
    // Has no cia_codigo, so one list of documents serves all the companies, and the id alone
    // identifies a document. Neither the name nor the location is declared unique, so two entries
    // may share a name or point to the same place. The location can hold up to 255 characters, and
    // imprimir_balance_pendiente is a one-character indicator kept for each document.
    r.tabla("documento_externo")
        .col("id", "integer")
        .col("nombre", "varchar(100)")
        .col("ubicacion", "varchar(255)")
        .col("imprimir_balance_pendiente", "varchar(1)")
        .pk({"id"});
    // Pairs a variable with a campo. The key is the variable alone and the table has no document
    // id, so a variable has one meaning for every document; giving it a different campo in one of
    // them would need another key. The reverse is allowed: two variables may name the same campo.
    // Changing a row here changes the pairing for all documents at once.
    r.tabla("documento_externo_detalle")
        .col("variable", "varchar(50)")
        .col("campo", "varchar(50)")
        .pk({"variable"});
}
