// Columns the point of sale reads from the invoicing parameters and the users.
#include "core/schema.h"

void EsquemaPuntoVenta(schema::Registro& r)
{
    // The fiscal-value invoice type a user with a default type may also sell with, and how
    // often a sale goes to the external location.
    r.tabla("parametros_fac")
        .col("tdo_factura_valor_fiscal", "varchar(4)")
        .col("par_frecuencia_exportacion", "integer");
    // The only invoice type the user may sell with (besides the fiscal-value one).
    r.tabla("usuarios").col("tdo_factura_default", "varchar(4)");

    // One row per card voucher. A voucher is stored the moment its approval arrives, not yet
    // bound to a sale (no type, number 0); the sale's save binds it as item 1, 2, ... A
    // return's own voucher keeps no document. voucher_tipo tells a sale's voucher ('V') from a
    // return's ('D'); voucher_status goes from "activo" to "Devuelto" or "Anulado".
    r.tabla("transaccion_tarjeta")
        .autonumerico("tarjetaid")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("trs_numero", "integer")
        .col("item", "integer")
        .col("transaccionid", "integer")
        .col("voucher_tipo", "varchar(1)", false, "'V'")
        .col("fpa_codigo", "varchar(4)")
        .col("transaction_authorizationnumber", "varchar(20)")
        .col("amount", "float").decimales(2)
        .col("tax", "float").decimales(2)
        .col("othertaxes", "float").decimales(2)
        .col("verifon", "varchar(30)")
        .col("status", "varchar(30)")
        .col("host_value", "integer")
        .col("host_description", "varchar(30)")
        .col("mode_value", "varchar(10)")
        .col("mode_description", "varchar(30)")
        .col("card_product", "varchar(30)")
        .col("card_cardnumber", "varchar(30)")
        .col("card_holdername", "varchar(60)")
        .col("transaction_reference", "integer")
        .col("transaction_retrievalreference", "varchar(30)")
        .col("transaction_datatime", "varchar(30)")
        .col("transaction_applicationidentifier", "varchar(40)")
        .col("transaction_loyaltydeferrednumber", "varchar(30)")
        .col("transaction_tid", "varchar(20)")
        .col("batch", "integer")
        .col("terminalid", "varchar(20)")
        .col("merchantid", "varchar(30)")
        .col("reserved", "varchar(60)")
        .col("signature", "varchar(60)")
        .col("voucher_status", "varchar(10)", false, "'activo'")
        .col("cancellation_date", "datetime")
        .col("cancellation_time", "varchar(15)")
        .col("cancellation_user", "varchar(20)")
        .col("closed", "varchar(1)")
        .col("closing_time", "varchar(15)")
        .col("closing_date", "datetime")
        .col("closing_user", "varchar(20)")
        .col("closing_number", "varchar(20)")
        .indice({"cia_codigo", "loc_codigo", "tdo_codigo", "trs_numero", "item"})
        .indice({"terminalid", "closed"});
}
