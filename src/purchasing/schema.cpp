// Tables of this subsystem.
#include "core/schema.h"
#include "purchasing/suplidores_reglas.h"

void EsquemaCompras(schema::Registro& r);

void quimbo_schema_purchasing(schema::Registro& r)
{
    RegistrarReglasCompras();
    EsquemaCompras(r);
    // A purchase return type: goods go back to the supplier and his debt goes down.
    r.datosIniciales([](db::Connection& c) {
        schema::InsertarTipoDocumentoInicial(c, {{"tdo_codigo", "DVC"},
                                                 {"tdo_descripcion", "DEVOLUCION DE COMPRA"},
                                                 {"tdo_tipo", "DC"},
                                                 {"tdo_debito_credito", "C"},
                                                 {"tdo_entrada_salida", "S"},
                                                 {"tdo_afecta_cxp", "S"},
                                                 {"tdo_afecta_existencia", "S"},
                                                 {"tdo_afecta_costo", "S"},
                                                 {"tdo_ediario_banco", "E"}});
    });

    // Requests for quotation sent to a supplier: articles and quantities, no prices. The cost
    // and total columns and the reference of an entry are read by the quotation inquiry only.
    r.tabla("cotizacion_compra")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("tri_codigo", "integer")
        .col("tri_fecha", "datetime")
        .col("tri_concepto", "varchar(200)")
        .col("alm_codigo", "varchar(4)")
        .col("sup_codigo", "varchar(10)")
        .col("tri_estado", "varchar(1)")
        // The goods requisition the request came from.
        .col("tdo_codigo_orden", "varchar(4)")
        .col("ord_codigo", "integer")
        .col("tdo_codigo_entrada", "varchar(4)")
        .col("tri_codigo_entrada", "integer")
        .col("tri_referencia", "varchar(20)")
        .col("cpa_codigo", "varchar(4)")
        .col("tri_costo_bruto", "float").decimales(2)
        .col("tri_total_descuento", "float").decimales(2)
        .col("tri_total_itbis", "float").decimales(2)
        .col("tri_costo_neto", "float").decimales(2)
        .auditoria()
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "tri_codigo"})
        .indice({"cia_codigo", "sup_codigo"})
        .indice({"cia_codigo", "tri_fecha"});

    r.tabla("cotizacion_compra_detalle")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("tri_codigo", "integer")
        .col("dti_item", "integer")
        .col("dti_fecha", "datetime")
        .col("alm_codigo", "varchar(4)")
        .col("tpi_codigo", "varchar(4)")
        .col("art_codigo", "varchar(20)")
        .col("dti_cantidad", "float").decimales(3)
        .col("dti_estado", "varchar(1)")
        .col("dti_costo_unitario", "float").decimales(4)
        .col("dti_costo_total", "float").decimales(2)
        .col("dti_monto_descuento", "float").decimales(2)
        .col("dti_monto_itbis", "float").decimales(2)
        .col("dti_costo_neto", "float").decimales(2)
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "tri_codigo", "dti_item"})
        .indice({"cia_codigo", "art_codigo"});

    // Purchase orders. tri_estado "P" pending, "R" cancelled ("A" is read as posted);
    // tri_ind_autorizada "S" once authorised. tdo_codigo_orden + ord_codigo name the quotation
    // request the order came from.
    r.tabla("orden_compra")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("tri_codigo", "integer")
        .col("tri_fecha", "datetime")
        .col("tri_fecha_estimada_entrega", "datetime")
        .col("tri_concepto", "varchar(200)")
        .col("alm_codigo", "varchar(4)")
        .col("sup_codigo", "varchar(10)")
        .col("cpa_codigo", "varchar(4)")
        .col("mon_codigo", "varchar(4)")
        .col("mon_tasa", "float").decimales(4)
        .col("tri_costo_bruto", "float").decimales(2)
        .col("tri_total_descuento", "float").decimales(2)
        .col("tri_total_itbis", "float").decimales(2)
        .col("tri_costo_neto", "float").decimales(2)
        .col("tdo_codigo_orden", "varchar(4)")
        .col("ord_codigo", "integer")
        .col("tri_estado", "varchar(1)")
        .col("tri_ind_autorizada", "varchar(1)")
        .col("usr_codigo_autoriza", "varchar(20)")
        .col("tri_fecha_recepcion", "datetime")
        .col("tri_fecha_cancelacion", "datetime")
        .auditoria()
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "tri_codigo"})
        .indice({"cia_codigo", "sup_codigo"})
        .indice({"cia_codigo", "tri_fecha"});

    // What each order line still waits for: ordered less received less cancelled.
    r.vista("vieworden_compra_detalle",
            "select d.cia_codigo, d.loc_codigo, d.tdo_codigo, d.tri_codigo, d.dti_item,\n"
            "       d.alm_codigo, d.art_codigo,\n"
            "       coalesce(d.dti_cantidad, 0) - coalesce(d.dti_cantidad_recibida, 0)\n"
            "         - coalesce(d.dti_cantidad_cancelada, 0) as dti_cantidad_pendiente,\n"
            "       h.tri_estado\n"
            "  from orden_compra_detalle d\n"
            "  join orden_compra h\n"
            "    on h.cia_codigo = d.cia_codigo and h.loc_codigo = d.loc_codigo\n"
            "   and h.tdo_codigo = d.tdo_codigo and h.tri_codigo = d.tri_codigo");

    // Lines of a purchase order; the dti_ names follow the inventory transaction lines.
    r.tabla("orden_compra_detalle")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("tri_codigo", "integer")
        .col("dti_item", "integer")
        .col("dti_fecha", "datetime")
        .col("alm_codigo", "varchar(4)")
        .col("tpi_codigo", "varchar(4)")
        .col("art_codigo", "varchar(20)")
        .col("art_descripcion", "varchar(200)")
        .col("cco_codigo", "varchar(4)")
        .col("dti_cantidad", "float").decimales(3)
        .col("unm_codigo", "varchar(10)")
        .col("dti_costo_digitado", "float").decimales(4)
        .col("dti_costo_unitario", "float").decimales(4)
        .col("dti_costo_total", "float").decimales(2)
        .col("dti_descuento", "float")
        .col("dti_monto_descuento", "float").decimales(2)
        .col("dti_monto_itbis", "float").decimales(2)
        .col("dti_costo_neto", "float").decimales(2)
        .col("dti_cantidad_recibida", "float").decimales(3)
        .col("dti_fecha_recepcion", "datetime")
        .col("dti_cantidad_cancelada", "float").decimales(3)
        .col("dti_cantidad_pendiente", "float").decimales(3)
        .col("dti_estado", "varchar(1)")
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "tri_codigo", "dti_item"})
        .indice({"cia_codigo", "art_codigo"});

    // What receptions add to the inventory lines (the table belongs to inventory).
    r.tabla("transacciones_inv_detalle")
        .col("art_codigo_suplidor", "varchar(30)")
        .col("dti_cantidad_bonificada", "numeric(18,4)")
        .col("art_markup", "numeric(18,2)")
        .col("art_markup_costo", "numeric(18,2)")
        .col("art_precio_actual", "numeric(18,2)")
        .col("art_precio_sugerido", "numeric(18,2)")
        // The rate a line was taxed at and whether its cost as invoiced held the tax: a return
        // of the line is taxed the same way.
        .col("dti_porciento_itbis", "numeric(18,2)")
        .col("dti_itbis_incluido", "varchar(1)")
        // A purchase return's line names the purchase line it gives back.
        .col("dti_item_compra", "integer")
        // A reception's line picked from a purchase order names the order line it receives
        // (empty on lines typed or saved before it was kept).
        .col("dti_item_orden", "integer")
        // What the posting of a reception line naming no order line gave each order line
        // ("2:5.000;3:1.250"), so that unposting and returns take back exactly that.
        .col("dti_reparto_orden", "varchar(200)");

    // Which supplier supplies which article, and under which code of its own: the article
    // master's supplier, and every supplier an article was received from.
    r.vista("viewarticulo_suplidor",
            "select a.cia_codigo, a.sup_codigo, a.art_codigo,\n"
            "       cast(null as varchar(30)) as art_codigo_suplidor\n"
            "  from articulos a\n"
            " where coalesce(a.sup_codigo, '') <> ''\n"
            "union\n"
            "select h.cia_codigo, h.sup_codigo, d.art_codigo, d.art_codigo_suplidor\n"
            "  from transacciones_inv h\n"
            "  join transacciones_inv_detalle d\n"
            "    on d.cia_codigo = h.cia_codigo and d.loc_codigo = h.loc_codigo\n"
            "   and d.tdo_codigo = h.tdo_codigo and d.tri_codigo = h.tri_codigo\n"
            " where coalesce(h.sup_codigo, '') <> ''\n"
            "   and coalesce(h.tri_estado, '') <> 'R'");

    // Suppliers; id is the integer twin of the code.
    r.tabla("suplidores")
        .col("cia_codigo", "varchar(4)")
        .col("sup_codigo", "varchar(10)")
        .col("id", "integer")
        .col("sup_nombre", "varchar(100)")
        .col("sup_direccion", "varchar(100)")
        .col("sup_telefono", "varchar(15)")
        .col("sup_telefono_otro", "varchar(15)")
        .col("sup_fax", "varchar(15)")
        .col("sup_email", "varchar(100)")
        .col("sup_contacto", "varchar(50)")
        .col("sup_cedula", "varchar(15)")
        .col("sup_rnc", "varchar(15)")
        .col("tsu_codigo", "varchar(4)")
        .col("cat_codigo", "varchar(20)")
        .col("cat_gasto", "varchar(20)")
        .col("cat_retencion", "varchar(20)")
        .col("sup_retencion", "numeric(18,2)")
        .col("sup_transparentar_itbis", "varchar(1)")
        .col("sup_ind_informal", "varchar(1)")
        .col("sup_ind_itbis", "varchar(1)")
        .col("sup_dias_entregar", "integer")
        .col("sup_cuenta_banco", "varchar(30)")
        .col("sup_estado", "varchar(1)")
        .pk({"cia_codigo", "sup_codigo"})
        .indice({"cia_codigo", "sup_nombre"})
        .indice({"cia_codigo", "sup_rnc"});

    // cat_codigo is the payable account of the type's suppliers.
    r.tabla("tipos_suplidores")
        .col("cia_codigo", "varchar(4)")
        .col("tsu_codigo", "varchar(4)")
        .col("tsu_descripcion", "varchar(50)")
        .col("tsu_ind_relacionado", "varchar(1)")
        .col("mon_codigo", "varchar(4)")
        .col("cat_codigo", "varchar(20)")
        .col("tsu_comentario", "varchar(200)")
        .col("tsu_estado", "varchar(1)")
        .col("cat_gasto", "varchar(20)")
        .pk({"cia_codigo", "tsu_codigo"})
        .indice({"cia_codigo", "tsu_descripcion"});

    // Cost sheets that articles name; a code table the lookup key offers.
    r.tabla("hojas_costos")
        .col("cia_codigo", "varchar(4)")
        .col("hco_codigo", "varchar(4)")
        .col("hco_descripcion", "varchar(50)")
        .pk({"cia_codigo", "hco_codigo"});
}
