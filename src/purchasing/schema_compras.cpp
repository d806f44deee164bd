// Tables of the purchase posting.
#include "core/schema.h"

// Registers three tables: the per-warehouse costs a purchase overwrote, the import liquidation
// headers and the liquidation lines. A header is identified by company, location, document type
// and number; its lines repeat those four columns and add an item number. The long runs of amounts
// are appended in loops through the reference kept from each table's first chain, and the keys and
// indexes are declared after them.
void EsquemaCompras(schema::Registro& r)
{
    // The costs a purchase's copy to every warehouse overwrote, per warehouse and article.
    r.tabla("articulo_almacen_afectado")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("tri_codigo", "integer")
        .col("alm_codigo", "varchar(4)")
        .col("art_codigo", "varchar(20)")
        .col("alm_origen", "varchar(4)")
        .col("ara_ultimo_costo", "numeric(18,4)")
        .col("ara_costo_promedio", "numeric(18,4)")
        .col("ara_ultimo_costo_anterior", "numeric(18,4)")
        .col("ara_costo_promedio_anterior", "numeric(18,4)")
        .auditoria()
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "tri_codigo", "alm_codigo", "art_codigo"});

    // Import liquidations: what an imported shipment cost, spread over its lines. Amounts are
    // stored rounded to two decimals; the posting moves the state from "P" to "A" or "R".
    auto& liq = r.tabla("liquidacion")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("liq_numero", "integer")
        .col("cpa_codigo", "varchar(4)")
        .col("liq_fecha", "datetime")
        .col("liq_numero_factura", "varchar(30)")
        .col("liq_fecha_factura", "datetime")
        .col("liq_fecha_vence", "datetime")
        .col("liq_numero_importacion", "varchar(30)")
        .col("liq_fecha_recibido", "datetime")
        .col("alm_codigo", "varchar(4)")
        .col("sup_codigo", "varchar(10)");
    // The rate and the factors are registered as float together with the amounts, unlike the
    // numeric(18,4) costs of the first table. Float is approximate, so a stored 0.10 need not
    // compare equal to an exact decimal, and totals are better compared with a tolerance.
    for (const char* monto :
         {"mon_tasa", "liq_costo_fob", "liq_costo_flete", "liq_costo_cf", "liq_otro_costo",
          "liq_subtotal", "liq_impuestos_aduanales", "liq_gasto_ley", "liq_gastos_aduana",
          "liq_seguro", "liq_gastos_financieros", "liq_otros_gastos", "liq_total", "liq_factor_fob",
          "liq_factor_cf", "liq_precio", "liq_otro_precio"})
        liq.col(monto, "float");
    // Both indexes start with the company, so a query by supplier or by state must also give
    // cia_codigo to use them fully.
    liq.col("liq_datos_transporte", "varchar(50)")
        .col("liq_itbis", "float")
        .col("liq_estado", "varchar(1)")
        .auditoria()
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "liq_numero"})
        .indice({"cia_codigo", "sup_codigo"})
        .indice({"cia_codigo", "liq_estado"});

    // The warehouse and the supplier are columns of the line too, so a line can hold values other
    // than its header's. No audit columns are requested here, unlike the other two tables.
    auto& lid = r.tabla("liquidacion_detalle")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("liq_numero", "integer")
        .col("lid_item", "integer")
        .col("alm_codigo", "varchar(4)")
        .col("tpi_codigo", "varchar(4)")
        .col("art_codigo", "varchar(20)")
        .col("unm_codigo", "varchar(10)")
        .col("sar_codigo", "varchar(20)")
        .col("sup_codigo", "varchar(10)");
    // Each name becomes one float column, so an amount is added to the lines by adding its name to
    // this list.
    for (const char* monto :
         {"lid_cantidad", "lid_costo_fob", "lid_total_fob", "lid_costo_flete", "lid_costo_cf",
          "lid_otro_costo", "lid_total_us", "lid_subtotal", "lid_imp_adu_unitario",
          "lid_impuestos_aduanales", "lid_otros_gastos", "lid_total", "lid_costo_unitario",
          "lid_otro_precio", "lid_precio", "lid_gastos_aduana", "lid_seguro",
          "lid_gastos_financieros"})
        lid.col(monto, "float");
    // The item closes the key and the article is only indexed, so one liquidation may hold the
    // same article twice, for example as items 1 and 2.
    lid.pk({"cia_codigo", "loc_codigo", "tdo_codigo", "liq_numero", "lid_item"})
        .indice({"cia_codigo", "art_codigo"});
}
