#include <gtest/gtest.h>

#include "core/schema.h"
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

// A database an older version made keeps stock and movement quantities at two decimals, and
// views read them: the program's and an installation's own (one reading the other). The start
// gives the columns their four decimals; the rows keep their values and every view answers
// again. A quantity of four decimals is then kept as it is, on both engines.
TEST_P(TransaccionesEsquema, OlderQuantityColumnsGainFourDecimalsWithTheirViews)
{
    prueba::articulo(c(), {.art = "A1", .existencias = {{"01", 12.34}}});
    prueba::movimientoInventario(c(), "A1", "P", "EN", 7);
    ejecutar("update transacciones_inv_detalle set dti_cantidad = 5.5");
    const bool pg = c().dialect().isPostgres();
    if (pg) {
        schema::CambiarConVistas(c(), {"articulos_almacen", "transacciones_inv_detalle"}, [&] {
            c().execRaw("alter table articulos_almacen alter column ara_existencia"
                        " type numeric(18,2)");
            c().execRaw("alter table transacciones_inv_detalle alter column dti_cantidad"
                        " type numeric(18,2)");
        });
    }
    c().execRaw("create view mi_existencia as select art_codigo, ara_existencia"
                " from articulos_almacen");
    c().execRaw("create view mi_existencia_total as select sum(ara_existencia) as total"
                " from mi_existencia");
    auto escala = [&](const QString& tabla, const QString& columna) {
        db::Query q(c());
        q.sql("select numeric_scale from information_schema.columns")
            .sql(" where table_schema = current_schema() and table_name = :t")
            .sql("   and column_name = :c")
            .bind("t", tabla)
            .bind("c", columna)
            .open();
        return q.integer("numeric_scale");
    };
    if (pg) {
        ASSERT_EQ(escala("articulos_almacen", "ara_existencia"), 2);
    }

    crearDatos();
    if (pg) {
        EXPECT_EQ(escala("articulos_almacen", "ara_existencia"), 4);
        EXPECT_EQ(escala("transacciones_inv_detalle", "dti_cantidad"), 4);
        EXPECT_EQ(escala("conduces", "con_cantidad"), 4);
    }
    db::Query v(c(), "select total from mi_existencia_total");
    v.open();
    EXPECT_DOUBLE_EQ(v.dbl("total"), 12.34) << "the installation's views answer, rows kept";
    db::Query l(c(), "select dti_cantidad from vwtransacciones_inv_detalle");
    l.open();
    EXPECT_DOUBLE_EQ(l.dbl("dti_cantidad"), 5.5) << "the program's view answers";

    ejecutar("update articulos_almacen set ara_existencia = :x", {{"x", 1.23456}});
    db::Query x(c(), "select ara_existencia from articulos_almacen");
    x.open();
    EXPECT_DOUBLE_EQ(x.dbl("ara_existencia"), 1.2346);
}

}  // namespace
