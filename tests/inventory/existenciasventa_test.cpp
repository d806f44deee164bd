#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/context/globals.h"
#include "inventory/motorexistencias.h"
#include "platform/db/query.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

class ExistenciasVenta : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        prueba::insertarFila(c(), "parametros_fac", {{"cia_codigo", "01"}});
    }
    void controlar(bool si)
    {
        ejecutar("update parametros_fac set par_controlar_existencia_pos = :v",
                 {{"v", si ? "S" : "N"}});
    }
    // Stock, end-of-stock date and back-order of the row; existencia is NaN without a row.
    struct Fila {
        double existencia = std::numeric_limits<double>::quiet_NaN();
        QDate fin;
        QVariant backorder;
    };
    Fila fila(const QString& art, const QString& alm = "01")
    {
        db::Query q(c());
        q.sql("select ara_existencia, ara_fecha_fin_existencia, ara_backorder")
            .sql("  from articulos_almacen where cia_codigo = '01' and tpi_codigo = '01'")
            .sql("   and alm_codigo = :alm and art_codigo = :art")
            .bind("alm", alm)
            .bind("art", art)
            .open();
        if (q.isEmpty()) return {};
        return {q.dbl("ara_existencia"), q.date("ara_fecha_fin_existencia"),
                q.value("ara_backorder")};
    }
    QString mover(const QString& art, const QString& mov, double cantidad, bool ado = true,
                  const QString& alm = "01")
    {
        db::Transaction t(c());
        const QString r = prueba::rechazo(
            [&] { ActualizarExistenciaArticulo(c(), alm, art, mov, ado, cantidad); });
        if (r.isEmpty()) t.commit();
        return r;
    }
};

// What one call leaves, by stock control, layer, movement and the stock before: the stock after
// (unchanged when refused) and the refusal.
TEST_P(ExistenciasVenta, Movimientos)
{
    const QString faltaArt = "La cantidad es mayor que la existencia para el artículo: 'A1'";
    const QString faltaArticulo = "La cantidad es mayor que la existencia para el articulo: 'A1'";
    const QString sinFila = "Artículo: 'A1' no encontrado en el almacén: '01'";
    struct Caso {
        const char* nombre;
        bool control;
        bool ado;
        double antes;  // NaN: no stock row
        const char* movimiento;
        double cantidad;
        double despues;  // NaN: still no row
        QString error;
    };
    const double sin = std::numeric_limits<double>::quiet_NaN();
    const Caso casos[] = {
        {"salida cubierta", true, true, 10, "S", 4, 6, ""},
        {"entrada", true, true, 10, "E", 4, 14, ""},
        {"salida mayor con control", true, true, 3, "S", 5, 3, faltaArt},
        {"salida mayor sin control", false, true, 3, "S", 5, -2, ""},
        {"movimiento en blanco con control", true, true, 3, "", 5, 3, faltaArticulo},
        {"entrada negativa con control", true, true, 4, "E", -10, 4, faltaArticulo},
        {"sin fila ado sin control la crea", false, true, sin, "S", 5, -5, ""},
        {"sin fila ado con control", true, true, sin, "S", 5, sin, sinFila},
        {"sin fila bde sin control", false, false, sin, "E", 5, sin, sinFila},
        {"bde con fila", false, false, 2, "S", 2, 0, ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar("delete from articulos");
        ejecutar("delete from articulos_almacen");
        prueba::articulo(c(), {.art = "A1"});
        if (!std::isnan(k.antes))
            ejecutar(
                "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo,"
                " art_codigo, ara_existencia) values ('01', '01', '01', 'A1', :e)",
                {{"e", k.antes}});
        controlar(k.control);
        EXPECT_EQ(mover("A1", k.movimiento, k.cantidad, k.ado), k.error);
        EXPECT_EQ(gb_controlar_existencia_pos, k.control);
        const double despues = fila("A1").existencia;
        if (std::isnan(k.despues))
            EXPECT_TRUE(std::isnan(despues));
        else
            EXPECT_NEAR(despues, k.despues, 1e-9);
    }
}

// The date the stock ran out is stamped when a movement leaves it at zero or below and kept
// by a later entry; a back-order that is not above zero becomes 0.
TEST_P(ExistenciasVenta, FechaFinYBackorder)
{
    prueba::articulo(c(), {.art = "A1", .existencias = {{"01", 5}}});
    prueba::articulo(c(), {.art = "A2", .existencias = {{"01", 5}}});
    prueba::articulo(c(), {.art = "A3", .existencias = {{"01", 5}}});
    ejecutar("update articulos_almacen set ara_backorder = -2 where art_codigo = 'A1'");
    ejecutar("update articulos_almacen set ara_backorder = 7 where art_codigo = 'A2'");
    controlar(true);

    EXPECT_EQ(mover("A1", "S", 5), "");
    EXPECT_EQ(fila("A1").fin, QDate::currentDate());
    EXPECT_EQ(mover("A1", "E", 3), "");
    EXPECT_EQ(fila("A1").fin, QDate::currentDate());
    EXPECT_DOUBLE_EQ(fila("A1").backorder.toDouble(), 0);

    EXPECT_EQ(mover("A2", "S", 1), "");
    EXPECT_FALSE(fila("A2").fin.isValid());
    EXPECT_DOUBLE_EQ(fila("A2").backorder.toDouble(), 7);

    EXPECT_EQ(mover("A3", "E", 1), "");  // an empty back-order reads 0 after any movement
    EXPECT_FALSE(fila("A3").backorder.isNull());
    EXPECT_DOUBLE_EQ(fila("A3").backorder.toDouble(), 0);
}

// An assembled article moves its components by their quantity per unit; its own row stays.
TEST_P(ExistenciasVenta, Ensamblado)
{
    prueba::articulo(c(), {.art = "KIT", .existencias = {{"01", 9}}});
    prueba::articulo(c(), {.art = "CA", .existencias = {{"01", 20}}});
    prueba::articulo(c(), {.art = "CB", .existencias = {{"01", 20}}});
    ejecutar("update articulos set art_ind_ensamblado = 'S' where art_codigo = 'KIT'");
    for (const auto& [comp, cantidad] : {std::pair{"CA", 2.0}, std::pair{"CB", 3.0}})
        prueba::insertarFila(c(), "articulos_ensamblados",
                             {{"cia_codigo", "01"},
                              {"tpi_codigo", "01"},
                              {"art_codigo", "KIT"},
                              {"art_codigo_componente", comp},
                              {"art_cantidad", cantidad}});
    controlar(true);
    EXPECT_EQ(mover("KIT", "S", 4), "");
    EXPECT_NEAR(fila("CA").existencia, 12, 1e-9);
    EXPECT_NEAR(fila("CB").existencia, 8, 1e-9);
    EXPECT_NEAR(fila("KIT").existencia, 9, 1e-9);

    // B cannot cover 3 more kits (9 units): nothing of the call survives the rollback.
    EXPECT_EQ(mover("KIT", "S", 3),
              "La cantidad es mayor que la existencia para el artículo: 'CB'");
    EXPECT_NEAR(fila("CA").existencia, 12, 1e-9);
    EXPECT_NEAR(fila("CB").existencia, 8, 1e-9);

    prueba::articulo(c(), {.art = "VACIO"});
    ejecutar("update articulos set art_ind_ensamblado = 'S' where art_codigo = 'VACIO'");
    EXPECT_EQ(mover("VACIO", "S", 1), "El Articulo no tiene componentes: 'VACIO'");
    EXPECT_EQ(mover("NOEXISTE", "S", 1), "Articulo no encontrado en el maestro: 'NOEXISTE'");
}

QUIMBO_EN_MOTORES(ExistenciasVenta);

}  // namespace
