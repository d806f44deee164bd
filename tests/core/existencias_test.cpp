/*
 * Checks the stock rules against rows in a database: the cost an article reports, whether a
 * quantity or an assembled article is covered, and what a planned change does to the minimum and
 * the reorder point. The fixture fixes company 01 and article type 01, and the tests pass
 * warehouse, article and quantity. Part of the traffic goes outside the arguments: the costing
 * method is read from a global, and refusals leave their text in the shared message list.
 */
#include <gtest/gtest.h>

#include "core/context/errores.h"
#include "core/documents/existencias.h"
#include "core/context/globals.h"
#include "platform/db/query.h"
#include "support/fixture.h"

namespace {

class Existencias : public prueba::BaseDatos {
  protected:
    void articulo(const QString& art, const QString& barra = {}, const QString& sup = {})
    {
        ejecutar(
            "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion,"
            " art_codigo_barra, sup_codigo, art_estado)"
            " values ('01', '01', :art, :des, :barra, :sup, 'A')",
            {{"art", art}, {"des", QString("ARTICULO " + art)}, {"barra", barra}, {"sup", sup}});
    }
    // The three costs are fixed and all different (last 11.5, average 10.25, standard 9.75), so a
    // wrong choice of column shows in the result.
    void existencia(const QString& art, double stock, double minima = 0, double reorden = 0,
                    const QString& alm = "01")
    {
        ejecutar(
            "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo,"
            " ara_existencia, ara_existencia_minima, ara_punto_reorden, ara_ultimo_costo,"
            " ara_costo_promedio, ara_costo_estandar)"
            " values ('01', :alm, '01', :art, :e, :min, :reo, 11.5, 10.25, 9.75)",
            {{"alm", alm}, {"art", art}, {"e", stock}, {"min", minima}, {"reo", reorden}});
    }
};
QUIMBO_EN_MOTORES(Existencias);

TEST_P(Existencias, CostFollowsTheCompanysMethod)
{
    existencia("A1", 12);
    struct Caso {
        const char* metodo;
        const char* columna;
        double esperado;
    };
    // The name "costo" is resolved through the method: P takes the average, U the last and E the
    // standard cost, ignoring case and outer spaces. A real column name goes round the method, so
    // "ara_ultimo_costo" gives 11.5 even under P.
    const Caso casos[] = {
        {"P", "costo", 10.25},
        {"P", " COSTO ", 10.25},
        {"U", "Costo", 11.5},
        {"E", "costo", 9.75},
        {"", "costo", 9.75},
        {"P", "ara_existencia", 12},
        {"P", "ara_ultimo_costo", 11.5},
        {"P", "", 0},
    };
    for (const Caso& k : casos) {
        gs_costo_utilizado = k.metodo;
        EXPECT_DOUBLE_EQ(ObtenerCostoArticulo("01", "A1", k.columna), k.esperado)
            << k.metodo << "/" << k.columna;
    }
    // A missing article or warehouse row yields 0, while an unknown column throws.
    EXPECT_DOUBLE_EQ(ObtenerCostoArticulo("01", "NADA", "costo"), 0);
    EXPECT_DOUBLE_EQ(ObtenerCostoArticulo("02", "A1", "costo"), 0);
    EXPECT_THROW(ObtenerCostoArticulo("01", "A1", "no_existe"), db::Error);
}

TEST_P(Existencias, StockCoversAQuantityOnlyWhenEnough)
{
    existencia("A1", 5);
    struct Caso {
        const char* art;
        double cantidad;
        bool hay;
    };
    // The limit is inclusive: 5 in stock covers 5 but not 5.01. An article with no row counts as
    // zero, which covers a request for 0.
    const Caso casos[] = {{"A1", 5, true},
                          {"A1", 4.99, true},
                          {"A1", 5.01, false},
                          {"NADA", 0, true},
                          {"NADA", 1, false}};
    for (const Caso& k : casos)
        EXPECT_EQ(HayExistenciaArticulo("01", k.art, k.cantidad), k.hay) << k.art << k.cantidad;

    db::Row fila;
    HayExistenciaArticulo("01", "A1", 1, &fila);
    EXPECT_DOUBLE_EQ(fila.dbl("ara_costo_promedio"), 10.25);
}

TEST_P(Existencias, AssembledArticleNeedsEveryComponentInStock)
{
    for (const char* a : {"K", "C1", "C2", "SOLO"}) articulo(a);
    // One K takes two C1 and one C2. With 5 and 10 in stock, two K need 4 and 2 and pass; three
    // need 6 of C1 and fail.
    ejecutar(
        "insert into articulos_ensamblados (cia_codigo, tpi_codigo, art_codigo,"
        " art_codigo_componente, art_cantidad) values ('01', '01', 'K', 'C1', 2)");
    ejecutar(
        "insert into articulos_ensamblados (cia_codigo, tpi_codigo, art_codigo,"
        " art_codigo_componente, art_cantidad) values ('01', '01', 'K', 'C2', 1)");
    existencia("C1", 5);
    existencia("C2", 10);

    EXPECT_NO_THROW(ValidarExistenciaComponentes("01", "K", 2));
    EXPECT_TRUE((*mensajes)->texts().isEmpty());

    struct Caso {
        const char* alm;
        const char* art;
        double cantidad;
        const char* mensaje;
    };
    // Neither component has a row in warehouse 02, yet the one message expected is about C1: the
    // check ends at the first component that fails.
    const Caso casos[] = {
        {"01", "K", 3,
         "Cantidad mayor que existencia para el componente: 'C1' en el almacén: '01'"},
        {"02", "K", 1, "Artículo: 'C1' no encontrado en el almacén: '02'"},
        {"01", "SOLO", 1, "El Articulo no tiene componentes: 'SOLO'"},
    };
    for (const Caso& k : casos) {
        (*mensajes)->clear();
        try {
            ValidarExistenciaComponentes(k.alm, k.art, k.cantidad);
            ADD_FAILURE() << k.mensaje;
        } catch (const Rechazo& e) {
            EXPECT_TRUE(e.text().isEmpty());
        }
        EXPECT_EQ((*mensajes)->texts(), QStringList{k.mensaje});
    }
}

TEST_P(Existencias, MinimumAndReorderPointAfterTheChange)
{
    existencia("MIN", 6, 5, 0);
    existencia("REO", 12, 0, 10);
    existencia("SIN", 1, 0, 0);
    struct Caso {
        const char* art;
        double cambio;
        bool minima;
        bool reorden;
    };
    // The checks work on stock plus change. MIN goes from 6 to 5, equal to its minimum, and
    // passes; at 4 it fails. REO fails as soon as it reaches its point, 12 - 2 = 10. SIN falls to
    // -49, below its zero minimum, but a reorder point of 0 disables that check. An article with
    // no row passes both.
    const Caso casos[] = {
        {"MIN", -1, true, true},   {"MIN", -2, false, true}, {"REO", -1, true, true},
        {"REO", -2, true, false},  {"REO", -5, true, false}, {"SIN", -50, false, true},
        {"NADA", -50, true, true},
    };
    for (const Caso& k : casos) {
        EXPECT_EQ(ValidarExistenciaMinima("01", k.art, k.cambio), k.minima) << k.art << k.cambio;
        EXPECT_EQ(ValidarPuntoReorden("01", k.art, k.cambio), k.reorden) << k.art << k.cambio;
    }
}

TEST_P(Existencias, SerialInStockAndItsQuantity)
{
    ejecutar(
        "insert into seriales_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo,"
        " sar_codigo, ara_existencia) values ('01', '01', '01', 'S1', 'SN-1', 1)");
    struct Caso {
        const char* alm;
        const char* serial;
        const char* cantidad;
        bool verificar;
        bool esperado;
    };
    // The quantity is compared as a number ("1.00" fits a stock of 1) and only when verificar is
    // true, so asking for 2 passes without it. The serial must exist in that warehouse either way.
    const Caso casos[] = {
        {"01", "SN-1", "1.00", true, true}, {"01", "SN-1", "2", true, false},
        {"01", "SN-1", "2", false, true},   {"01", "SN-2", "1", false, false},
        {"02", "SN-1", "1", false, false},  {"01", "SN-1", "", true, true},
    };
    for (const Caso& k : casos) {
        EXPECT_EQ(ExisteSerialAlmacen(k.alm, "S1", k.serial, k.cantidad, k.verificar), k.esperado)
            << k.alm << k.serial << k.cantidad;
    }
}

TEST_P(Existencias, WarehouseLocationCustomerPriceAndArticleByCode)
{
    EXPECT_TRUE(ValidarAlmacenLocalidad("01", "01"));
    EXPECT_FALSE(ValidarAlmacenLocalidad("01", "02"));

    ejecutar(
        "insert into articulo_cliente (cia_codigo, clt_codigo, art_codigo,"
        " art_precio_pormayor) values ('01', 'C001', 'A1', 95.5)");
    EXPECT_DOUBLE_EQ(ObtenerPrecioArticuloCliente("C001", "A1"), 95.5);
    EXPECT_DOUBLE_EQ(ObtenerPrecioArticuloCliente("C002", "A1"), 0);

    articulo("A1", "750100", "SUP1");
    articulo("S1");
    // 750100 is both A1's barcode and a series code of S1, so the lookup below shows that the
    // barcode wins.
    ejecutar(
        "insert into articulo_serie (cia_codigo, tpi_codigo, art_codigo, ser_codigo)"
        " values ('01', '02', 'S1', '750100')");
    ejecutar(
        "insert into articulo_serie (cia_codigo, tpi_codigo, art_codigo, ser_codigo)"
        " values ('01', '02', 'S1', 'SER-9')");
    db::Row fila;
    EXPECT_EQ(BuscarArticuloPorBarraOSerie("750100", &fila), "A1");
    EXPECT_EQ(fila.str("art_descripcion"), "ARTICULO A1");
    EXPECT_EQ(BuscarArticuloPorBarraOSerie("SER-9"), "S1");
    EXPECT_EQ(BuscarArticuloPorBarraOSerie("NADA"), "");

    // Supplier codes come from the receptions of the supplier.
    ejecutar(
        "insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo,"
        " sup_codigo, tri_estado) values ('01', '01', 'CO', 1, 'SUP1', 'A')");
    // The supplier is on the reception's header and its article code on the detail line, so a
    // match needs both: XY-77 under SUP2 finds nothing.
    ejecutar(
        "insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo,"
        " tri_codigo, dti_item, art_codigo, art_codigo_suplidor)"
        " values ('01', '01', 'CO', 1, 1, 'S1', 'XY-77')");
    EXPECT_EQ(ObtenerArticuloPorCodigoSuplidor("SUP1", "XY-77"), "S1");
    EXPECT_EQ(ObtenerArticuloPorCodigoSuplidor("SUP2", "XY-77"), "");
    EXPECT_EQ(ObtenerArticuloPorCodigoSuplidor("SUP1", "ZZ"), "");
}

}  // namespace
