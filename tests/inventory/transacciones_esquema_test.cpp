#include <gtest/gtest.h>

#include "platform/db/query.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

class TransaccionesEsquema : public prueba::BaseDatos {};

// The view the inventory screens read gives every column they name, on both engines, with
// the names around the line filled in from their masters.
TEST_P(TransaccionesEsquema, VistaDeLineasConNombres)
{
    prueba::articulo(c(), {.art = "A1", .descripcion = "CLAVO"});
    prueba::suplidor(c(), "S1", "FERRETERIA NORTE");
    prueba::insertarFila(c(), "conceptos_debitos_creditos",
                         {{"cia_codigo", "01"}, {"cdc_codigo", "C1"}, {"cdc_descripcion", "AJUSTE"}});
    // EN, an entry type, comes with every new database.
    prueba::movimientoInventario(c(), "A1", "P", "EN", 7);
    ejecutar("update transacciones_inv set sup_codigo = 'S1', cdc_codigo = 'C1'");

    db::Query q(c());
    q.sql("select cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, tri_fecha,")
        .sql("  tri_estado, tri_ind_autorizada, tri_ind_impresa, tri_concepto, tri_referencia,")
        .sql("  alm_codigo, art_codigo, dti_cantidad, dti_costo_unitario, dti_costo_neto,")
        .sql("  tdo_entrada_salida, tdo_afecta_costo, tdo_formato_impresion, tdo_descripcion,")
        .sql("  cia_descripcion, alm_descripcion, art_descripcion, art_referencia,")
        .sql("  cdc_descripcion, sup_nombre, tdo_tipo, unm_codigo, dti_costo_masitbis")
        .sql("  from vwtransacciones_inv_detalle")
        .open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.integer("tri_codigo"), 7);
    EXPECT_EQ(q.str("tri_estado"), "P");  // pending lines are in the view too
    EXPECT_EQ(q.str("art_descripcion"), "CLAVO");
    EXPECT_EQ(q.str("sup_nombre"), "FERRETERIA NORTE");
    EXPECT_EQ(q.str("cdc_descripcion"), "AJUSTE");
    EXPECT_EQ(q.str("alm_descripcion"), "ALMACEN PRINCIPAL");
    EXPECT_EQ(q.str("tdo_entrada_salida"), "E");
    EXPECT_FALSE(q.str("cia_descripcion").isEmpty());
}

QUIMBO_EN_MOTORES(TransaccionesEsquema);

}  // namespace
