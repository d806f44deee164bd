// Tables of this subsystem.
#include "core/schema.h"

void EsquemaDevoluciones(schema::Registro& r);
void EsquemaFacturas(schema::Registro& r);
void EsquemaConduces(schema::Registro& r);
void EsquemaContableFacturas(schema::Registro& r);
void EsquemaNCF(schema::Registro& r);
void EsquemaComprasVentas(schema::Registro& r);

void quimbo_schema_invoicing(schema::Registro& r)
{
    EsquemaDevoluciones(r);
    EsquemaConduces(r);
    EsquemaContableFacturas(r);

    // Invoice header, one row per invoice; the number comes from the location's counter of the
    // document type.
    r.tabla("facturas")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("fac_codigo", "integer")
        .col("fac_fecha", "datetime")
        .col("clt_codigo", "varchar(20)")
        .col("clt_nombres", "varchar(150)")
        .col("clt_apodo", "varchar(50)")
        .col("clt_direccion", "varchar(150)")
        .col("clt_descripcion", "varchar(200)")
        .col("clt_telefono", "varchar(30)")
        .col("ven_codigo", "varchar(4)")
        .col("cpa_codigo", "varchar(4)")
        .col("fac_concepto", "varchar(255)")
        .col("fac_bruto", "float").decimales(2)
        .col("fac_descuento", "float").decimales(2)
        .col("fac_subtotal", "float").decimales(2)
        .col("fac_impuesto", "float").decimales(2)
        .col("fac_neto", "float").decimales(2)
        .col("fac_costo", "float").decimales(2)
        .col("fac_estado", "varchar(1)")
        .col("pro_codigo", "varchar(10)")
        .col("sec_codigo", "varchar(10)")
        .col("mon_codigo", "varchar(4)")
        .col("mon_tasa", "float").decimales(4)
        .col("caj_codigo", "varchar(4)")
        .col("usr_codigo", "varchar(20)")
        .col("ven_comision", "float")
        .col("fac_tipo_precio", "varchar(1)")
        .col("fac_orden", "text")
        .col("fac_delivery", "varchar(100)")
        .col("numero_solicitud_credito", "varchar(15)")
        .col("tdo_codigo_referencia", "varchar(4)")
        .col("fac_codigo_referencia", "integer")
        .col("fac_monto_recibido", "float").decimales(2)
        .col("fac_monto_devuelto", "float").decimales(2)
        .col("mtr_codigo", "varchar(10)")
        .col("fac_ind_impresa", "varchar(1)")
        .col("ncf_codigo", "varchar(11)")
        .col("fac_ncf", "varchar(19)")
        // Warehouse of a point-of-sale ticket.
        .col("alm_codigo", "varchar(4)")
        // Concept of an annulled invoice.
        .col("can_codigo", "varchar(4)")
        // Journal entry generated from a posted invoice.
        .col("fac_entrada_generada", "varchar(1)")
        .col("cdi_codigo", "varchar(4)")
        .col("dig_codigo", "integer")
        // Row number the database gives each invoice; the point of sale and the card-terminal
        // vouchers refer to an invoice by it.
        .autonumerico("facturaid")
        .auditoria()
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "fac_codigo"})
        .indice({"cia_codigo", "fac_fecha"})
        .indice({"cia_codigo", "clt_codigo"})
        // A fiscal receipt number is checked for earlier use before it is taken.
        .indice({"cia_codigo", "fac_ncf"});

    EsquemaFacturas(r);
    EsquemaNCF(r);
    EsquemaComprasVentas(r);

    // Transport media (trucks) of a company, with their groups and types.
    r.tabla("medios_transporte")
        .col("cia_codigo", "varchar(4)")
        .col("mtr_codigo", "varchar(10)")
        .col("mtr_descripcion", "varchar(50)")
        .col("mtr_placa", "varchar(15)")
        .col("mtr_otra_placa", "varchar(15)")
        .col("mtr_matricula", "varchar(30)")
        .col("mtr_otra_matricula", "varchar(30)")
        .col("mtr_color", "varchar(20)")
        .col("mtr_modelo", "varchar(30)")
        .col("mtr_capacidad", "varchar(20)")
        .col("mtr_tipo", "varchar(1)")
        .col("mtr_ind_descuento", "varchar(1)")
        .col("cco_codigo", "varchar(4)")
        .col("con_numero", "integer")
        .col("tmt_codigo", "varchar(4)")
        .col("gmt_codigo", "varchar(4)")
        .col("clt_codigo", "varchar(20)")
        .col("mtr_estado", "varchar(1)")
        .pk({"cia_codigo", "mtr_codigo"})
        .indice({"cia_codigo", "mtr_descripcion"});

    r.tabla("grupo_medio_transporte")
        .col("cia_codigo", "varchar(4)")
        .col("gmt_codigo", "varchar(4)")
        .col("gmt_descripcion", "varchar(50)")
        .col("gmt_comentario", "varchar(200)")
        .col("gmt_estado", "varchar(1)")
        .pk({"cia_codigo", "gmt_codigo"});

    r.tabla("tipo_medio_transporte")
        .col("cia_codigo", "varchar(4)")
        .col("tmt_codigo", "varchar(4)")
        .col("tmt_descripcion", "varchar(50)")
        .col("tmt_comentario", "varchar(200)")
        .col("tmt_estado", "varchar(1)")
        .pk({"cia_codigo", "tmt_codigo"});

    // Drivers who take goods out on a transport medium (delivery notes, transfers).
    r.tabla("choferes")
        .col("cia_codigo", "varchar(4)")
        .col("cho_codigo", "varchar(10)")
        .col("cho_nombres", "varchar(60)")
        .col("cho_cedula", "varchar(20)")
        .col("cho_estado", "varchar(1)")
        .pk({"cia_codigo", "cho_codigo"})
        .indice({"cia_codigo", "cho_nombres"});
}
