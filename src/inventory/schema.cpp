// Inventory masters: articles and their satellites, classification, warehouses, stock rows, offers and customer prices.

#include "core/schema.h"
#include "ledger/lineascontables.h"
#include "inventory/maestros_inventario.h"
#include "platform/db/query.h"

void EsquemaMovimientos(schema::Registro& r);

void quimbo_schema_inventory(schema::Registro& r)
{
    EsquemaMovimientos(r);
    // The module's master rules go with its tables: this runs once at start-up, before any
    // screen opens.
    RegistrarReglasInventario();

    // Articles, one per company, inventory type and code.
    r.tabla("articulos")
        .col("cia_codigo", "varchar(4)")
        .col("tpi_codigo", "varchar(4)")
        .col("art_codigo", "varchar(20)")
        // Wide enough for a description composed from three classification descriptions.
        .col("art_descripcion", "varchar(200)")
        .col("art_referencia", "varchar(30)")
        .col("art_otr_descripcion", "varchar(200)")
        .col("art_codigo_barra", "varchar(20)")
        .col("art_codigo_barra_nuevo", "varchar(1)")
        .col("unm_codigo", "varchar(10)")
        .col("art_empaque", "varchar(30)")
        .col("art_ubicacion", "varchar(30)")
        .col("art_ruta_foto", "varchar(100)")
        .col("art_estado", "varchar(1)")
        .col("lin_codigo", "varchar(4)")
        .col("sbl_codigo", "varchar(4)")
        .col("mar_codigo", "varchar(4)")
        .col("mod_codigo", "varchar(4)")
        .col("car_codigo", "varchar(4)")
        .col("tip_codigo", "varchar(4)")
        .col("tam_codigo", "varchar(4)")
        .col("col_codigo", "varchar(4)")
        .col("sup_codigo", "varchar(10)")
        .col("art_codigo_master", "varchar(30)")
        .col("art_precio", "numeric(18,2)")
        .col("art_otro_precio", "numeric(18,2)")
        .col("art_markup_costo", "numeric(18,2)")
        .col("art_markup", "numeric(18,2)")
        .col("art_markup_vendedor", "numeric(18,2)")
        .col("art_porciento_itbis", "numeric(18,2)")
        .col("art_descuento_maximo", "numeric(18,2)")
        .col("art_margen_minimo_venta", "numeric(18,2)")
        .col("art_markup_credito", "numeric(18,2)")
        .col("art_margen_minimo_pormayor", "numeric(18,2)")
        .col("art_porciento_estandar", "numeric(18,2)")
        .col("art_comision", "numeric(18,2)")
        .col("art_otro_costo", "numeric(18,2)")
        .col("art_costo_estandar", "numeric(18,2)")
        .col("art_ultimo_costo", "numeric(18,2)")
        .col("art_costo_promedio", "numeric(18,2)")
        .col("art_controla_existencia", "varchar(1)")
        .col("art_modificar_precio", "varchar(1)")
        .col("art_ind_impuesto", "varchar(1)")
        .col("art_facturar_debajo_costo", "varchar(1)")
        .col("art_ind_ensamblado", "varchar(1)")
        .col("art_control_serie_despacho", "varchar(1)")
        .col("art_serie_automatica", "varchar(1)")
        .col("art_ind_precio_unm", "varchar(1)")
        .col("art_ind_facturable", "varchar(1)")
        .col("art_facturar_peso", "varchar(1)")
        .col("art_despacho_conduce", "varchar(1)")
        .col("art_aplica_descuento", "varchar(1)")
        .col("art_ind_serial", "varchar(1)")
        .col("art_ajustar_comision", "varchar(1)")
        .col("art_ind_generico", "varchar(1)")
        .col("art_ind_vence", "varchar(1)")
        .col("cat_codigo", "varchar(12)")
        .col("cat_ingresos", "varchar(20)")
        .col("cat_costo", "varchar(20)")
        // Physical dimensions keep small fractions; their product is the volume factor.
        .col("art_largo", "numeric(18,4)")
        .col("art_ancho", "numeric(18,4)")
        .col("art_alto", "numeric(18,4)")
        .col("art_factor_dimension", "numeric(18,4)")
        // "P": an import liquidation adds the freight per unit after the exchange rate.
        .col("art_base_flete_liquidacion", "varchar(1)")
        .col("id", "integer")
        .col("art_id", "integer")
        .col("hco_codigo", "varchar(4)")
        .pk({"cia_codigo", "tpi_codigo", "art_codigo"})
        // The multi-company screen, copies and stock checks find an article by code in any type.
        .indice({"cia_codigo", "art_codigo"})
        .indice({"cia_codigo", "tpi_codigo", "art_descripcion"})
        .indice({"cia_codigo", "tpi_codigo", "art_referencia"})
        // Bar-code reads come without the inventory type.
        .indice({"cia_codigo", "art_codigo_barra"})
        .indice({"cia_codigo", "lin_codigo", "sbl_codigo"})
        .indice({"cia_codigo", "mar_codigo"})
        // The article search and the standard lookup find any part of these.
        .contiene({"art_codigo", "art_descripcion", "art_referencia"});

    // Sale prices of an article per unit of measure.
    r.tabla("unidades_medidas_articulos")
        .col("cia_codigo", "varchar(4)")
        .col("tpi_codigo", "varchar(4)")
        .col("art_codigo", "varchar(20)")
        .col("unm_codigo", "varchar(8)")
        .col("art_precio", "numeric(18,2)")
        .col("unm_descripcion", "varchar(100)")
        .col("uma_codigo", "integer")
        .col("uma_estado", "varchar(1)")
        .pk({"cia_codigo", "tpi_codigo", "art_codigo", "unm_codigo"})
        // The price tab lists the article's units in every inventory type.
        .indice({"cia_codigo", "art_codigo"});

    // Serial numbers of an article with their two analysis dimensions.
    r.tabla("articulo_serie")
        .col("cia_codigo", "varchar(4)")
        .col("tpi_codigo", "varchar(4)")
        .col("art_codigo", "varchar(20)")
        .col("ser_codigo", "varchar(20)")
        .col("ser_descripcion", "varchar(100)")
        .col("di1_codigo", "varchar(10)")
        .col("di2_codigo", "varchar(10)")
        .col("ser_referencia", "varchar(20)")
        .col("ser_modelo", "varchar(20)")
        .col("ser_estado", "varchar(1)")
        // A serial number is unique within company and inventory type.
        .pk({"cia_codigo", "tpi_codigo", "ser_codigo"})
        .indice({"cia_codigo", "art_codigo"})
        // Scanning a serial at the counter does not know the inventory type.
        .indice({"cia_codigo", "ser_codigo"});

    // Components of an assembled article.
    r.tabla("articulos_ensamblados")
        .col("cia_codigo", "varchar(4)")
        .col("tpi_codigo", "varchar(4)")
        .col("art_codigo", "varchar(20)")
        .col("art_codigo_componente", "varchar(20)")
        .col("art_descripcion", "varchar(200)")
        .col("art_cantidad", "numeric(18,2)")
        .col("art_costo", "numeric(18,2)")
        .col("art_total", "numeric(18,2)")
        .pk({"cia_codigo", "tpi_codigo", "art_codigo", "art_codigo_componente"});

    r.tabla("tipos_inventario")
        .col("cia_codigo", "varchar(4)")
        .col("tpi_codigo", "varchar(4)")
        .col("tpi_descripcion", "varchar(50)")
        .col("tpi_comentario", "varchar(200)")
        .col("tpi_estado", "varchar(1)")
        .pk({"cia_codigo", "tpi_codigo"})
        .indice({"cia_codigo", "tpi_descripcion"});

    r.tabla("lineas")
        .col("cia_codigo", "varchar(4)")
        .col("lin_codigo", "varchar(4)")
        .col("lin_descripcion", "varchar(50)", true)
        .col("lin_estado", "varchar(1)")
        .pk({"cia_codigo", "lin_codigo"})
        .indice({"cia_codigo", "lin_descripcion"});

    // Sub-lines carry the stock account and the seller markup new articles start from.
    r.tabla("sublineas")
        .col("cia_codigo", "varchar(4)")
        .col("lin_codigo", "varchar(4)")
        .col("sbl_codigo", "varchar(4)")
        .col("sbl_descripcion", "varchar(50)")
        .col("cat_inventario", "varchar(20)")
        // Income and cost-of-sales accounts of the sub-line's sales at the point of sale.
        .col("cat_ingreso", "varchar(20)")
        .col("cat_costo", "varchar(20)")
        .col("sbl_markup_vendedor", "numeric(18,2)")
        .col("sbl_ind_material_servicio", "varchar(1)")
        .pk({"cia_codigo", "lin_codigo", "sbl_codigo"})
        .indice({"cia_codigo", "lin_codigo", "sbl_descripcion"});

    r.tabla("marcas")
        .col("cia_codigo", "varchar(4)")
        .col("mar_codigo", "varchar(4)")
        .col("mar_descripcion", "varchar(50)")
        .col("mar_estado", "varchar(1)")
        .pk({"cia_codigo", "mar_codigo"})
        .indice({"cia_codigo", "mar_descripcion"});

    r.tabla("modelos")
        .col("cia_codigo", "varchar(4)")
        .col("mar_codigo", "varchar(4)")
        .col("mod_codigo", "varchar(4)")
        .col("mod_descripcion", "varchar(50)")
        .pk({"cia_codigo", "mar_codigo", "mod_codigo"})
        .indice({"cia_codigo", "mar_codigo", "mod_descripcion"});

    // Units are shared by every company.
    r.tabla("unidades_medidas")
        .col("unm_codigo", "varchar(10)")
        .col("unm_descripcion", "varchar(50)")
        .pk({"unm_codigo"})
        .indice({"unm_descripcion"});

    // How many base units one unit holds; factors may be fractional (pounds to kilograms).
    r.tabla("unidades_medidas_conversion")
        .col("unm_codigo", "varchar(8)")
        .col("unm_codigo_base", "varchar(8)")
        .col("unm_cantidad", "numeric(18,4)", true)
        .col("unm_estado", "varchar(1)")
        .col("unm_factor", "numeric(18,4)")
        .pk({"unm_codigo", "unm_codigo_base"});

    // Category ("Tipo II") of an article.
    r.tabla("categoria_articulo")
        .col("cia_codigo", "varchar(4)")
        .col("car_codigo", "varchar(4)")
        .col("car_descripcion", "varchar(50)")
        .col("car_estado", "varchar(1)")
        .pk({"cia_codigo", "car_codigo"})
        .indice({"cia_codigo", "car_descripcion"});

    r.tabla("tipo_articulo")
        .col("cia_codigo", "varchar(4)")
        .col("tip_codigo", "varchar(4)")
        .col("tip_descripcion", "varchar(50)")
        .col("tip_estado", "varchar(1)")
        .pk({"cia_codigo", "tip_codigo"})
        .indice({"cia_codigo", "tip_descripcion"});

    r.tabla("tamano_articulo")
        .col("cia_codigo", "varchar(4)")
        .col("tam_codigo", "varchar(4)")
        .col("tam_descripcion", "varchar(50)")
        .col("tam_estado", "varchar(1)")
        .pk({"cia_codigo", "tam_codigo"})
        .indice({"cia_codigo", "tam_descripcion"});

    r.tabla("color_articulo")
        .col("cia_codigo", "varchar(4)")
        .col("col_codigo", "varchar(4)")
        .col("col_descripcion", "varchar(50)")
        .col("col_estado", "varchar(1)")
        .pk({"cia_codigo", "col_codigo"})
        .indice({"cia_codigo", "col_descripcion"});

    // Free analysis dimensions attached to serial numbers.
    r.tabla("dimension1")
        .col("cia_codigo", "varchar(4)")
        .col("di1_codigo", "varchar(10)")
        .col("di1_descripcion", "varchar(50)")
        .col("di1_referencia", "varchar(20)")
        .col("di1_estado", "varchar(1)")
        .pk({"cia_codigo", "di1_codigo"})
        .indice({"cia_codigo", "di1_descripcion"});

    r.tabla("dimension2")
        .col("cia_codigo", "varchar(4)")
        .col("di2_codigo", "varchar(10)")
        .col("di2_descripcion", "varchar(50)")
        .col("di2_referencia", "varchar(20)")
        .col("di2_estado", "varchar(1)")
        .pk({"cia_codigo", "di2_codigo"})
        .indice({"cia_codigo", "di2_descripcion"});

    r.tabla("almacenes")
        .col("cia_codigo", "varchar(4)")
        .col("alm_codigo", "varchar(4)")
        .col("alm_descripcion", "varchar(50)")
        .col("alm_ind_facturable", "varchar(1)")
        .col("gal_codigo", "varchar(4)")
        .col("alm_direccion", "varchar(100)")
        .col("alm_telefono", "varchar(15)")
        .col("alm_fax", "varchar(15)")
        .col("alm_email", "varchar(30)")
        .col("alm_responsable", "varchar(30)")
        .col("alm_estado", "varchar(1)")
        .col("loc_codigo", "varchar(4)")
        .pk({"cia_codigo", "alm_codigo"})
        .indice({"cia_codigo", "alm_descripcion"});

    // Warehouse groups are offered across companies, listed by code.
    r.tabla("grupo_almacen")
        .col("cia_codigo", "varchar(4)")
        .col("gal_codigo", "varchar(4)")
        .col("gal_descripcion", "varchar(50)")
        .col("gal_estado", "varchar(1)")
        .pk({"cia_codigo", "gal_codigo"})
        .indice({"gal_codigo"});

    // Locations whose documents may use a warehouse.
    r.tabla("almacen_localidad")
        .col("cia_codigo", "varchar(4)")
        .col("alm_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .pk({"cia_codigo", "alm_codigo", "loc_codigo"})
        .indice({"cia_codigo", "loc_codigo"});

    // Stock and costs of an article in a warehouse. Costs are per base unit, so they keep four
    // decimals (a box of 12 at 25.00 costs 2.0833 a unit).
    r.tabla("articulos_almacen")
        .col("cia_codigo", "varchar(4)", true)
        .col("alm_codigo", "varchar(4)", true)
        .col("tpi_codigo", "varchar(4)", true)
        .col("art_codigo", "varchar(20)", true)
        .col("ara_existencia_minima", "numeric(18,2)")
        .col("ara_punto_reorden", "numeric(18,2)")
        .col("ara_entradas_transito", "numeric(18,4)")
        .col("ara_salidas_transito", "numeric(18,4)")
        .col("ara_existencia", "numeric(18,4)")
        .col("art_ind_toma_fisica", "varchar(1)")
        .col("ara_costo_estandar", "numeric(18,4)")
        .col("ara_costo_promedio", "numeric(18,4)")
        .col("ara_ultimo_costo", "numeric(18,4)")
        .col("ara_backorder", "numeric(18,4)")
        .col("ara_fecha_fin_existencia", "datetime")
        .col("ara_existencia_maxima", "numeric(18,2)")
        .pk({"cia_codigo", "alm_codigo", "tpi_codigo", "art_codigo"})
        // Stock per article across warehouses and types (search dialog, inactivation check).
        .indice({"cia_codigo", "art_codigo"});

    // Several offers may share an article and dates with different quantity thresholds,
    // so no natural key exists.
    r.tabla("oferta_articulo")
        .col("cia_codigo", "varchar(4)")
        .col("art_codigo", "varchar(20)")
        .col("fecha_inicio", "datetime")
        .col("fecha_fin", "datetime")
        .col("cantidad_vendida", "numeric(18,2)")
        .col("porciento_descuento", "numeric(18,2)")
        .col("precio", "numeric(18,2)")
        .col("margen_minimo_venta", "numeric(18,2)")
        .col("cantidad_adicional", "numeric(18,2)")
        .col("estado", "varchar(1)")
        .indice({"cia_codigo", "art_codigo", "fecha_inicio", "fecha_fin"});

    // Agreed price of an article for one customer.
    r.tabla("articulo_cliente")
        .col("cia_codigo", "varchar(4)")
        .col("clt_codigo", "varchar(20)")
        .col("art_codigo", "varchar(20)")
        .col("unm_codigo", "varchar(10)")
        .col("art_precio_pormayor", "numeric(18,2)")
        .col("art_precio_detalle", "numeric(18,2)")
        .pk({"cia_codigo", "clt_codigo", "art_codigo"})
        .indice({"cia_codigo", "art_codigo"});

    // Installation-wide counters of the multi-company article screen.
    r.tabla("secuencia_multiempresa")
        .col("sec_codigo", "varchar(4)")
        .col("sec_ultimo", "integer")
        .pk({"sec_codigo"});

    // One serial number in stock; purchasing and delivery dispatch keep it.
    r.tabla("seriales_almacen")
        .col("cia_codigo", "varchar(4)")
        .col("alm_codigo", "varchar(4)")
        .col("tpi_codigo", "varchar(4)")
        .col("art_codigo", "varchar(20)")
        .col("sar_codigo", "varchar(20)")
        .col("ara_entradas_transito", "numeric(18,4)")
        .col("ara_salidas_transito", "numeric(18,4)")
        .col("ara_existencia", "numeric(18,4)")
        .col("ara_costo_estandar", "numeric(18,4)")
        .col("ara_costo_promedio", "numeric(18,4)")
        .col("ara_ultimo_costo", "numeric(18,4)")
        .col("ara_existencia_minima", "numeric(18,2)")
        .col("ara_punto_reorden", "numeric(18,2)")
        .col("art_ind_toma_fisica", "varchar(1)")
        .col("ara_backorder", "numeric(18,4)")
        .pk({"cia_codigo", "alm_codigo", "tpi_codigo", "art_codigo", "sar_codigo"});

    // Header of every stock movement, whichever subsystem causes it. Unit costs keep four
    // decimals; quantities and totals two.
    r.tabla("transacciones_inv")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("tri_codigo", "integer")
        .col("tri_fecha", "datetime")
        .col("tri_fecha_vence", "datetime")
        .col("tri_cantidad_cuotas", "integer")
        .col("tri_referencia", "varchar(20)")
        .col("tri_concepto", "varchar(200)")
        .col("tdo_codigo_orden", "varchar(4)")
        .col("ord_codigo", "integer")
        .col("ord_fecha", "datetime")
        .col("alm_codigo", "varchar(4)")
        .col("alm_destino", "varchar(4)")
        .col("sup_codigo", "varchar(10)")
        .col("cpa_codigo", "varchar(4)")
        .col("tdo_codigo_entrada", "varchar(4)")
        .col("tri_codigo_entrada", "integer")
        .col("tri_costo_bruto", "numeric(18,2)")
        .col("tri_total_descuento", "numeric(18,2)")
        .col("tri_total_itbis", "numeric(18,2)")
        .col("tri_costo_neto", "numeric(18,2)")
        .col("tri_estado", "varchar(1)")
        .col("mon_codigo", "varchar(4)")
        .col("mon_tasa", "float").decimales(4)
        .col("ncf_codigo", "varchar(11)")
        .col("tri_ncf", "varchar(19)")
        .col("ccg_codigo", "varchar(4)")
        .col("pry_codigo", "varchar(4)")
        .col("mtr_codigo", "varchar(10)")
        .col("tri_lectura_inicial", "integer")
        .col("tri_lectura_final", "float")
        .col("tri_cantidad_galones", "float")
        .col("tri_ind_impresa", "varchar(1)")
        .col("tri_ind_autorizada", "varchar(1)")
        .col("tri_margen_venta", "numeric(18,2)")
        .col("tri_entrada_generada", "varchar(1)")
        .col("cdi_codigo", "varchar(4)")
        .col("dig_codigo", "integer")
        .col("loc_destino", "varchar(4)")
        .col("loc_codigo_destino", "varchar(4)")
        .auditoria()
        .col("clt_codigo", "varchar(20)")
        .col("cub_codigo", "varchar(20)")
        .col("cho_codigo", "varchar(50)")
        .col("cia_codigo_origen", "varchar(4)")
        .col("loc_codigo_origen", "varchar(4)")
        .col("tdo_codigo_origen", "varchar(4)")
        .col("tri_codigo_origen", "integer")
        .col("tri_ind_importada", "varchar(1)")
        .col("usr_codigo_actualiza", "varchar(20)")
        .col("cdc_codigo", "varchar(4)")
        .col("tri_monto_cuota", "numeric(18,2)")
        .col("tri_fecha_recepcion", "datetime")
        .col("requisicionid", "integer")
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "tri_codigo"})
        .indice({"cia_codigo", "tri_fecha"})
        // The posting screens list the pending documents of a location.
        .indice({"cia_codigo", "loc_codigo", "tri_estado"})
        // A supplier invoice or fiscal receipt entered twice is looked for by these.
        .indice({"cia_codigo", "sup_codigo", "tri_referencia"})
        .indice({"cia_codigo", "sup_codigo", "tri_ncf"});

    r.tabla("transacciones_inv_detalle")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("tri_codigo", "integer")
        .col("dti_item", "integer")
        .col("dti_fecha", "datetime")
        .col("alm_codigo", "varchar(4)")
        .col("alm_destino", "varchar(4)")
        .col("tpi_codigo", "varchar(4)")
        .col("art_codigo", "varchar(20)")
        .col("unm_codigo", "varchar(10)")
        .col("dti_cantidad", "numeric(18,4)")
        .col("dti_costo_unitario", "numeric(18,4)")
        .col("dti_costo_total", "numeric(18,2)")
        .col("dti_monto_descuento", "numeric(18,2)")
        .col("dti_monto_itbis", "numeric(18,2)")
        .col("dti_costo_neto", "numeric(18,2)")
        .col("pry_codigo", "varchar(4)")
        .col("fas_codigo", "varchar(4)")
        // As wide as the header's vehicle, which the lines repeat.
        .col("mtr_codigo", "varchar(10)")
        .col("tdo_codigo_referencia", "varchar(4)")
        .col("tri_codigo_referencia", "integer")
        .col("dti_referencia", "varchar(10)")
        .col("cat_codigo", "varchar(20)")
        .col("ubi_codigo", "varchar(10)")
        .col("sar_codigo", "varchar(20)")
        .col("dti_descuento", "numeric(18,2)")
        .col("dti_costo_bruto", "numeric(18,4)")
        .col("dti_margen_venta", "numeric(18,2)")
        .col("art_codigo_nuevo", "varchar(20)")
        .col("dti_estado", "varchar(1)")
        // Received free of charge on top of the quantity: enters stock, adds no cost.
        .col("dti_cantidad_bonificada", "numeric(18,4)")
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "tri_codigo", "dti_item"})
        .indice({"cia_codigo", "art_codigo"})
        // Movements of an article in a warehouse by date (movement and stock reports).
        .indice({"cia_codigo", "alm_codigo", "art_codigo", "dti_fecha"});

    // Accounting lines of an inventory document; the journal entry is made from them.
    r.tabla("transacciones_inv_contable")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("tri_codigo", "integer")
        .col("tdc_item", "integer")
        .col("tdc_fecha", "datetime")
        .col("cat_codigo", "varchar(12)")
        .col("cco_codigo", "varchar(4)")
        .col("tdc_debito", "numeric(18,2)")
        .col("tdc_credito", "numeric(18,2)")
        .col("tdc_referencia", "varchar(20)")
        .col("tdc_estado", "varchar(1)")
        // The journal entry that took the line (state "G").
        .col("cdi_codigo", "varchar(4)")
        .col("dig_codigo", "integer")
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "tri_codigo", "tdc_item"})
        // Journal-entry generation picks the pending lines of a period.
        .indice({"cia_codigo", "tdc_estado", "tdc_fecha"});
    RegistrarRamaDetalleAuxiliar(r, {.modulo = modulo_contable::kInventario,
                                     .tabla = "transacciones_inv_contable",
                                     .debito = "tdc_debito",
                                     .credito = "tdc_credito",
                                     .encabezados = {{"transacciones_inv", "tri_codigo",
                                                      "tri_estado", "tri_concepto"}},
                                     .caja = {}});

    // Serial numbers moved by the lines of a document; one serial appears once per article
    // and warehouse of the document.
    r.tabla("transacciones_inv_seriales")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("tri_codigo", "integer")
        .col("alm_codigo", "varchar(4)")
        .col("tpi_codigo", "varchar(4)")
        .col("art_codigo", "varchar(20)")
        .col("sar_codigo", "varchar(20)")
        .col("dti_costo_unitario", "numeric(18,4)")
        .col("dti_estado", "varchar(1)")
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "tri_codigo", "alm_codigo", "tpi_codigo",
             "art_codigo", "sar_codigo"})
        .indice({"cia_codigo", "art_codigo", "sar_codigo"});

    // Requests for goods from a location to warehouses; a transfer fulfils them.
    r.tabla("requisicion_mercancia")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("rem_codigo", "integer")
        .col("rem_fecha", "datetime")
        .col("rem_concepto", "varchar(200)")
        .col("alm_codigo", "varchar(4)")
        .col("rem_costo_bruto", "numeric(18,2)")
        .col("rem_itbis", "numeric(18,2)")
        .col("rem_costo_neto", "numeric(18,2)")
        .col("rem_estado", "varchar(1)")
        .col("usr_codigo_add", "varchar(20)")
        .col("fecha_add", "datetime")
        .col("hora_add", "varchar(10)")
        .col("usr_codigo_mod", "varchar(20)")
        .col("fecha_mod", "datetime")
        .col("hora_mod", "varchar(10)")
        .col("requisicionid", "integer")
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "rem_codigo"})
        .indice({"cia_codigo", "rem_fecha"})
        .indice({"requisicionid"});

    r.tabla("requisicion_mercancia_detalle")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("rem_codigo", "integer")
        .col("rmd_item", "integer")
        .col("rmd_fecha", "datetime")
        .col("tpi_codigo", "varchar(4)")
        .col("alm_codigo", "varchar(4)")
        .col("art_codigo", "varchar(20)")
        .col("art_descripcion", "varchar(200)")
        .col("art_referencia", "varchar(30)")
        .col("rmd_cantidad", "numeric(18,4)")
        .col("rmd_costo_unitario", "numeric(18,4)")
        .col("rmd_costo_bruto", "numeric(18,2)")
        .col("rmd_itbis", "numeric(18,2)")
        .col("rmd_costo_neto", "numeric(18,2)")
        .col("rmd_estado", "varchar(1)")
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "rem_codigo", "rmd_item"});

    // Warehouses that documents of each location may use.
    r.vista("viewalmacen_localidad",
            "select al.cia_codigo, al.alm_codigo, al.loc_codigo, a.alm_descripcion,\n"
            "       l.loc_descripcion\n"
            "  from almacen_localidad al\n"
            "  left join almacenes a\n"
            "    on a.cia_codigo = al.cia_codigo and a.alm_codigo = al.alm_codigo\n"
            "  left join localidades l\n"
            "    on l.cia_codigo = al.cia_codigo and l.loc_codigo = al.loc_codigo");

    // Every line of every inventory document, whatever its state, with its header and the
    // names around it: the inventory screens, the article master's purchase history and the
    // inventory closing read it (readers filter by state themselves).
    r.vista("vwtransacciones_inv_detalle",
            "select d.cia_codigo, d.loc_codigo, d.tdo_codigo, d.tri_codigo, d.dti_item,\n"
            "       h.tri_fecha, h.tri_estado, h.tri_ind_autorizada, h.tri_ind_impresa,\n"
            "       h.tri_concepto, h.tri_referencia, h.sup_codigo, s.sup_nombre, h.cdc_codigo,\n"
            "       cd.cdc_descripcion, t.tdo_tipo, t.tdo_entrada_salida, t.tdo_afecta_costo,\n"
            "       t.tdo_formato_impresion, t.tdo_descripcion, c.cia_descripcion,\n"
            "       d.alm_codigo, al.alm_descripcion, d.tpi_codigo, d.art_codigo,\n"
            "       a.art_descripcion, a.art_referencia, d.unm_codigo,\n"
            "       d.dti_cantidad, d.dti_costo_unitario, d.dti_costo_total, d.dti_monto_itbis,\n"
            "       d.dti_costo_neto, d.dti_estado,\n"
            "       d.dti_costo_unitario + case when coalesce(d.dti_cantidad, 0) = 0 then 0\n"
            "            else coalesce(d.dti_monto_itbis, 0) / d.dti_cantidad end\n"
            "         as dti_costo_masitbis\n"
            "  from transacciones_inv_detalle d\n"
            "  inner join transacciones_inv h\n"
            "    on h.cia_codigo = d.cia_codigo and h.loc_codigo = d.loc_codigo\n"
            "   and h.tdo_codigo = d.tdo_codigo and h.tri_codigo = d.tri_codigo\n"
            "  left join tipos_documentos t\n"
            "    on t.cia_codigo = d.cia_codigo and t.tdo_codigo = d.tdo_codigo\n"
            "  left join companias c\n"
            "    on c.cia_codigo = d.cia_codigo\n"
            "  left join almacenes al\n"
            "    on al.cia_codigo = d.cia_codigo and al.alm_codigo = d.alm_codigo\n"
            "  left join conceptos_debitos_creditos cd\n"
            "    on cd.cia_codigo = h.cia_codigo and cd.cdc_codigo = h.cdc_codigo\n"
            "  left join suplidores s\n"
            "    on s.cia_codigo = h.cia_codigo and s.sup_codigo = h.sup_codigo\n"
            "  left join articulos a\n"
            "    on a.cia_codigo = d.cia_codigo and a.tpi_codigo = d.tpi_codigo\n"
            "   and a.art_codigo = d.art_codigo");

    // Stock rows with the names of their company, warehouse, article, line and sub-line.
    r.vista("viewarticulos_almacen",
            "select ara.*, cia.cia_descripcion, alm.alm_descripcion, art.art_descripcion,\n"
            "       art.art_referencia, art.art_estado, art.lin_codigo, art.sbl_codigo,\n"
            "       art.mar_codigo, lin.lin_descripcion, sbl.sbl_descripcion\n"
            "  from articulos_almacen ara\n"
            "  inner join companias cia on cia.cia_codigo = ara.cia_codigo\n"
            "  inner join almacenes alm\n"
            "    on alm.cia_codigo = ara.cia_codigo and alm.alm_codigo = ara.alm_codigo\n"
            "  inner join articulos art\n"
            "    on art.cia_codigo = ara.cia_codigo and art.tpi_codigo = ara.tpi_codigo\n"
            "   and art.art_codigo = ara.art_codigo\n"
            "  left join lineas lin\n"
            "    on lin.cia_codigo = art.cia_codigo and lin.lin_codigo = art.lin_codigo\n"
            "  left join sublineas sbl\n"
            "    on sbl.cia_codigo = art.cia_codigo and sbl.lin_codigo = art.lin_codigo\n"
            "   and sbl.sbl_codigo = art.sbl_codigo");

    // Each article in each warehouse with its cost by the company's cost method, that cost
    // with the article's tax, raised by its cost margin, and the sale price that margin and the
    // markup give.
    {
        const QString costo =
            "case par.par_costo_utilizado when 'P' then ara.ara_costo_promedio"
            " when 'U' then ara.ara_ultimo_costo else ara.ara_costo_estandar end";
        const QString conMargen =
            "(" + costo + ") * (1 + coalesce(art.art_markup_costo, 0) / 100.0)";
        r.vista("viewprecio_venta",
                "select ara.cia_codigo, cia.cia_descripcion, ara.alm_codigo, alm.alm_descripcion,\n"
                "       ara.tpi_codigo, ara.art_codigo, art.art_descripcion, art.art_referencia,\n"
                "       art.lin_codigo, art.sbl_codigo, ara.ara_existencia,\n"
                "       " + costo + " as costo_unitario,\n"
                "       (" + costo + ") * (1 + coalesce(art.art_porciento_itbis, 0) / 100.0)\n"
                "         as costo_unitario_mas_itbis,\n"
                "       art.art_markup_costo, " + conMargen + " as art_costo_mas_markup_costo,\n"
                "       art.art_markup,\n"
                "       " + conMargen + " * (1 + coalesce(art.art_markup, 0) / 100.0)\n"
                "         as art_precio_venta,\n"
                "       art.art_precio\n"
                "  from articulos_almacen ara\n"
                "  inner join companias cia on cia.cia_codigo = ara.cia_codigo\n"
                "  inner join almacenes alm\n"
                "    on alm.cia_codigo = ara.cia_codigo and alm.alm_codigo = ara.alm_codigo\n"
                "  inner join articulos art\n"
                "    on art.cia_codigo = ara.cia_codigo and art.tpi_codigo = ara.tpi_codigo\n"
                "   and art.art_codigo = ara.art_codigo\n"
                "  left join parametros_inv par on par.cia_codigo = ara.cia_codigo");
    }

    r.datosIniciales([](db::Connection& c) {
        db::Query q(c);
        // New articles are numbered by the company's counter from the start (the counter row
        // is made by the first article).
        q.sql("update parametros_inv set par_secuencia_articulos = 'A'")
            .sql(" where cia_codigo = :cia and par_secuencia_articulos is null")
            .bind("cia", "01")
            .exec();

        q.clear().sql("insert into tipos_inventario (cia_codigo, tpi_codigo, tpi_descripcion, tpi_estado)")
            .sql("values (:cia, :tpi, :des, :est)")
            .bind("cia", "01")
            .bind("tpi", "01")
            .bind("des", "INVENTARIO GENERAL")
            .bind("est", "A")
            .exec();

        q.clear()
            .sql("insert into almacenes (cia_codigo, alm_codigo, alm_descripcion,")
            .sql("  alm_ind_facturable, alm_estado, loc_codigo)")
            .sql("values (:cia, :alm, :des, :fac, :est, :loc)")
            .bind("cia", "01")
            .bind("alm", "01")
            .bind("des", "ALMACEN PRINCIPAL")
            .bind("fac", "S")
            .bind("est", "A")
            .bind("loc", "01")
            .exec();

        // Documents of a location may only use the warehouses linked to it.
        q.clear()
            .sql("insert into almacen_localidad (cia_codigo, alm_codigo, loc_codigo)")
            .sql("values (:cia, :alm, :loc)")
            .bind("cia", "01")
            .bind("alm", "01")
            .bind("loc", "01")
            .exec();

        q.clear()
            .sql("insert into unidades_medidas (unm_codigo, unm_descripcion)")
            .sql("values (:unm, :des)")
            .bind("unm", "UND")
            .bind("des", "UNIDAD")
            .exec();
    });

    // Physical counts: one row per count, numbered per company over all locations.
    r.tabla("conteo_fisico")
        .col("cia_codigo", "varchar(4)", true)
        .col("loc_codigo", "varchar(4)", true)
        .col("con_codigo", "integer", true)
        .col("con_toma", "integer")
        .col("con_fecha", "datetime")
        .col("con_observacion", "varchar(200)")
        .col("alm_codigo", "varchar(4)")
        .col("lin_codigo", "varchar(4)")
        .col("sbl_codigo", "varchar(4)")
        .col("mar_codigo", "varchar(4)")
        .col("con_tipo", "varchar(1)")
        .col("con_sumar_existencia", "varchar(1)")
        .col("con_estado", "varchar(1)")
        .col("usr_codigo_add", "varchar(20)")
        .col("fecha_add", "datetime")
        .col("hora_add", "varchar(8)")
        .col("usr_codigo_mod", "varchar(20)")
        .col("fecha_mod", "datetime")
        .col("hora_mod", "varchar(8)")
        .pk({"cia_codigo", "loc_codigo", "con_codigo"})
        .indice({"cia_codigo", "con_codigo"});

    // The counted lines; each take keeps its quantity in a column of its own.
    r.tabla("conteo_fisico_detalle")
        .col("cia_codigo", "varchar(4)", true)
        .col("loc_codigo", "varchar(4)", true)
        .col("con_codigo", "integer", true)
        .col("dco_item", "integer", true)
        .col("dco_fecha", "datetime")
        .col("alm_codigo", "varchar(4)")
        .col("tpi_codigo", "varchar(4)")
        .col("art_codigo", "varchar(20)")
        .col("unm_codigo", "varchar(10)")
        .col("dco_toma1", "numeric(18,4)")
        .col("dco_toma2", "numeric(18,4)")
        .col("dco_toma3", "numeric(18,4)")
        .col("dco_estado", "varchar(1)")
        .col("ara_existencia", "numeric(18,4)")
        .col("ara_costo", "numeric(18,4)")
        .col("ara_costo_total", "numeric(18,2)")
        .col("sar_codigo", "varchar(30)")
        .pk({"cia_codigo", "loc_codigo", "con_codigo", "dco_item"});

    // Phases that inventory transactions may name; a code table the lookup key offers.
    r.tabla("fases")
        .col("cia_codigo", "varchar(4)")
        .col("fas_codigo", "varchar(4)")
        .col("fas_descripcion", "varchar(50)")
        .pk({"cia_codigo", "fas_codigo"});
}
