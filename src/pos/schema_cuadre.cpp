// Cash-desk movements: one row per payment line of a document that enters the cash count.
#include "core/schema.h"

void EsquemaCuadreCaja(schema::Registro& r)
{
    // The sign of trs_monto in the cash count comes from the document kind, not from the row.
    r.tabla("cuadre_caja_detalle")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("trs_numero", "integer")
        .col("ccd_item", "integer")
        .col("caj_codigo", "varchar(4)")
        .col("fpa_codigo", "varchar(4)")
        .col("usr_codigo", "varchar(20)")
        .col("trs_fecha", "datetime")
        .col("trs_hora", "varchar(4)")
        .col("trs_monto", "float").decimales(2)
        .col("trs_estado", "varchar(1)")
        .col("mon_codigo", "varchar(4)")
        .col("mon_tasa", "float").decimales(4)
        .col("ccd_efectivo", "float").decimales(2)
        .col("ccd_tarjeta", "float").decimales(2)
        .col("ccd_tarjeta_adicional", "float").decimales(2)
        .col("ccd_cheque", "float").decimales(2)
        .col("ccd_cheque_adicional", "float").decimales(2)
        .col("ccd_monto_recibido", "float").decimales(2)
        .col("ccd_monto_devuelto", "float").decimales(2)
        .col("ccd_tarjeta_numero", "varchar(16)")
        .col("ccd_estado", "varchar(1)")
        .col("ccd_turno", "varchar(3)")
        .col("cliente_suplidor_beneficiario", "varchar(100)")
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "trs_numero", "ccd_item"})
        // Closing and reconciliation read a desk's movements of a day.
        .indice({"cia_codigo", "caj_codigo", "trs_fecha"});
}
