/*
 * Exercises the rules of the article master, from pure calculations to what a save, a deletion or
 * a copy leaves in the database. Most database tests go through a dataset that has the rules
 * attached: appending fills defaults, setting a value checks rights, and posting validates, draws
 * the code, completes the row and stores it. Copying, inactivation and numbering are called as
 * plain functions on the connection. Company, location, inventory type and tax come from globals,
 * so the fixture sets them before a dataset is opened. Results are mostly read back with separate
 * queries, which show what was stored and not what the dataset holds.
 */
#include <gtest/gtest.h>

#include <QSet>
#include <thread>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/maestros.h"
#include "core/documents/numeracion.h"
#include "inventory/articulos_reglas.h"
#include "platform/db/query.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

// Holds one article dataset at a time over the fixture's connection, with a line, a subline, a
// brand and a model ready for articles to refer to.
class Articulos : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_alm_default = "01";
        gs_costo_utilizado = "P";
        // New rows are expected to start with this 18 in art_porciento_itbis.
        gr_cia_itbis = 18;
        prueba::lineaSubLinea(c(), {.lin = "FE", .sbl = "CL", .descripcionLin = "FERRETERIA",
                                    .descripcionSbl = "CLAVOS"});
        prueba::insertarFila(c(), "marcas", {{"cia_codigo", "01"}, {"mar_codigo", "AC"},
                                             {"mar_descripcion", "ACME"}});
        prueba::insertarFila(c(), "modelos", {{"cia_codigo", "01"}, {"mar_codigo", "AC"},
                                              {"mod_codigo", "2P"},
                                              {"mod_descripcion", "2 PULG"}});
    }
    void TearDown() override
    {
        // The dataset works on the fixture's connection, so it is released before the base
        // teardown; left to the destructor it would go after it.
        t.reset();
        prueba::BaseDatos::TearDown();
    }

    // The article dataset as the screen sets it up.
    db::TableDataset& articulos(DerechosArticulo derechos = {}, QString modo = "A",
                                bool autoCompletar = false)
    {
        // Each call replaces the dataset held in t, which leaves references from earlier calls
        // dangling. A test must be done with one dataset before it asks for the next.
        t = std::make_unique<db::TableDataset>(c(), "articulos",
                                               QStringList{"cia_codigo", "tpi_codigo", "art_codigo"});
        t->setFilter("cia_codigo", "01");
        t->setFilter("tpi_codigo", "01");
        // The mode and the completion flag are passed as callables that captured by value, so they
        // remain usable after this function's parameters are gone. The rules go on before the
        // dataset opens.
        AplicarReglasArticulo(*t, {derechos, [modo] { return modo; },
                                   [autoCompletar] { return autoCompletar; }});
        t->open();
        return *t;
    }
    // Leaves the row appended but not posted; the caller posts or cancels it. The hash gives its
    // columns in no fixed order, so a test must not rely on one being set before another.
    void nuevo(db::TableDataset& d, const QVariantHash& valores)
    {
        d.append();
        for (auto it = valores.cbegin(); it != valores.cend(); ++it) d.setValue(it.key(), it.value());
    }
    QString columna(const QString& art, const QString& col)
    {
        // Looks in the table by company and code without the inventory type. A missing row gives
        // "<ninguno>", which keeps it apart from a column that is null or blank and reads as an
        // empty string.
        db::Query q(c());
        q.sql("select " + col + " from articulos where cia_codigo = '01' and art_codigo = :a")
            .bind("a", art)
            .open();
        return q.isEmpty() ? QString("<ninguno>") : q.str(col).trimmed();
    }
    std::unique_ptr<db::TableDataset> t;
};
QUIMBO_EN_MOTORES(Articulos);

TEST(ArticulosCalculos, DescriptionPriceMarginsAndUnitFactors)
{
    struct Desc {
        bool autoCompletar;
        QString modelo, esperado;
    };
    // Without completion the text is line, subline and brand, and the model is left out even when
    // given. With completion the line is dropped and the model added, and an empty model must not
    // leave a trailing space.
    for (const Desc& d : {Desc{false, "2 PULG", "FERRETERIA CLAVOS ACME"},
                          Desc{true, "2 PULG", "CLAVOS ACME 2 PULG"},
                          Desc{true, "", "CLAVOS ACME"}})
        EXPECT_EQ(ComponerDescripcion("FERRETERIA", "CLAVOS", "ACME", d.modelo, d.autoCompletar),
                  d.esperado);

    struct Precio {
        double costo, markupCosto, markup, actual, esperado;
    };
    // The two markups compound: 100 × 1.18 × 1.30 = 153.40. A cost of 0 or an article markup of 0
    // keeps the current price of 75, whereas a cost markup of 0 still derives one: 100 × 1.10 =
    // 110.
    for (const Precio& p : {Precio{100, 18, 30, 0, 153.40}, Precio{0, 18, 30, 75, 75},
                            Precio{100, 18, 0, 75, 75}, Precio{100, 0, 10, 0, 110}})
        EXPECT_DOUBLE_EQ(DerivarPrecio(p.costo, p.markupCosto, p.markup, p.actual), p.esperado);

    struct Margen {
        double actual, sublinea;
        bool markup, minimos;
        double valorMarkup, minimo;
    };
    // The subline's margin is taken when the article has 0, and an article already at 10 keeps its
    // own. The minimum has its own flag: 25 brings a minimum of 20, while 4 sets the markup with
    // no minimum.
    for (const Margen& m : {Margen{0, 25, true, true, 25, 20}, Margen{0, 4, true, false, 4, 0},
                            Margen{10, 25, false, false, 0, 0}, Margen{0, 0, false, false, 0, 0}}) {
        const MargenesArticulo r = MargenesDesdeSubLinea(m.actual, m.sublinea);
        EXPECT_EQ(r.markup, m.markup);
        EXPECT_EQ(r.minimos, m.minimos);
        EXPECT_DOUBLE_EQ(r.valorMarkup, m.valorMarkup);
        EXPECT_DOUBLE_EQ(r.valorMinimo, m.minimo);
    }

    // A box of 12: 3 boxes are 36 units, 120 per box is 10 per unit.
    EXPECT_DOUBLE_EQ(CantidadEnBase(3, 12), 36);
    EXPECT_DOUBLE_EQ(CostoEnBase(120, 12), 10);
    // A factor of 0, which is what FactorConversion gives when it finds no conversion, yields a
    // cost of 0 in place of a division by zero.
    EXPECT_DOUBLE_EQ(CostoEnBase(120, 0), 0);
    EXPECT_EQ(DescripcionPrecioUnidad("CAJA", 1234.5), "CAJA (1,234.50)");
}

TEST_P(Articulos, UnitConversionFactorComesFromTheSharedTable)
{
    prueba::articulo(c(), {.art = "A1", .conversiones = {{"CJ", 12}}});
    EXPECT_DOUBLE_EQ(FactorConversion(c(), "CJ", "UND"), 12);
    // A unit against itself is 1 without needing a stored row, and upper or lower case makes no
    // difference.
    EXPECT_DOUBLE_EQ(FactorConversion(c(), "und", "UND"), 1);
    // The table holds CJ to UND; the opposite direction is not derived as 1/12 but reported as 0.
    EXPECT_DOUBLE_EQ(FactorConversion(c(), "UND", "CJ"), 0);
    const double f = FactorConversion(c(), "CJ", "UND");
    EXPECT_DOUBLE_EQ(CantidadEnBase(3, f), 36);
    EXPECT_DOUBLE_EQ(CostoEnBase(120, f), 10);
}

TEST_P(Articulos, NewArticleIsNumberedComposedAndGetsItsBarCodeAndPrice)
{
    // The counter stores the last number used, so 41 makes 42 the next one shown.
    prueba::insertarFila(c(), "secuencias",
                         {{"cia_codigo", "01"}, {"sec_codigo", "ART"}, {"sec_ultimo", 41}});
    db::TableDataset& d = articulos();
    nuevo(d, {{"lin_codigo", "FE"}, {"sbl_codigo", "CL"}, {"mar_codigo", "AC"},
              {"unm_codigo", "UND"}});
    // Shown with the next number, not yet taken.
    EXPECT_EQ(d.str("art_codigo"), "42");
    EXPECT_EQ(d.str("art_estado"), "A");
    EXPECT_DOUBLE_EQ(d.dbl("art_porciento_itbis"), 18);
    EXPECT_EQ(d.str("art_controla_existencia"), "S");
    // Another workstation takes 42 meanwhile: the save draws the number it stores.
    ejecutar("update secuencias set sec_ultimo = 42 where cia_codigo = '01' and sec_codigo = 'ART'");
    ASSERT_EQ(prueba::rechazo([&] { d.post(); }), QString());
    EXPECT_EQ(d.str("art_codigo"), "43");
    EXPECT_EQ(columna("43", "art_descripcion"), "FERRETERIA CLAVOS ACME");
    // With no bar code typed the article's own code is used. It has to be the 43 drawn at the
    // save, not the 42 shown while typing, so the number must be settled before the bar code is
    // filled.
    EXPECT_EQ(columna("43", "art_codigo_barra"), "43");
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'creacion' and numero = 43"), 1);

    // The price from the cost of the default warehouse: 100 × 1.18 × 1.30.
    prueba::articulo(c(), {.art = "B1", .existencias = {{"01", 1}}, .costo = 100});
    // Removes the article but leaves its warehouse row with the cost of 100, so B1 can be entered
    // as new and still find a cost to derive its price from.
    ejecutar("delete from articulos where art_codigo = 'B1'");
    // Under mode "M" the code is the one typed, and B1 is stored as such.
    db::TableDataset& m = articulos({}, "M");
    nuevo(m, {{"art_codigo", "B1"}, {"lin_codigo", "FE"}, {"sbl_codigo", "CL"},
              {"art_markup_costo", 18.0}, {"art_markup", 30.0}, {"art_precio", 10.0},
              {"art_descripcion", "CLAVO"}});
    ASSERT_EQ(prueba::rechazo([&] { m.post(); }), QString());
    // The typed 10 gives way to the derived price, since both a cost and a markup are present.
    EXPECT_EQ(columna("B1", "art_precio").toDouble(), 153.40);
    // Without a cost row the price stays as typed.
    nuevo(m, {{"art_codigo", "B2"}, {"lin_codigo", "FE"}, {"sbl_codigo", "CL"},
              {"art_markup", 30.0}, {"art_precio", 10.0}, {"art_descripcion", "OTRO"}});
    ASSERT_EQ(prueba::rechazo([&] { m.post(); }), QString());
    EXPECT_EQ(columna("B2", "art_precio").toDouble(), 10.0);
}

TEST_P(Articulos, SaveChecksRefuseAndTakeNoNumber)
{
    prueba::articulo(c(), {.art = "X1", .lin = "FE", .sbl = "CL", .barra = "7501"});
    db::TableDataset& d = articulos();
    struct Caso {
        const char* nombre;
        QVariantHash valores;
        QString mensaje;
    };
    // Each row fails for one reason, so the message identifies the check. In the last one, model
    // 2P exists under brand AC but the row names no brand, and the model is not found without it.
    const QList<Caso> casos = {
        // What a missing master asks for names the screen where it is made.
        {"sin linea",
         {{"sbl_codigo", "CL"}, {"art_descripcion", "X"}},
         "Debe especificar una Linea. Se define en «Inventario y Compras > Inventario > "
         "Definición > Lineas y Sub Lineas»."},
        {"sin sublinea",
         {{"lin_codigo", "FE"}, {"art_descripcion", "X"}},
         "Debe especificar una Sub-Linea. Se define en «Inventario y Compras > Inventario > "
         "Definición > Lineas y Sub Lineas»."},
        {"barra repetida",
         {{"lin_codigo", "FE"}, {"sbl_codigo", "CL"}, {"art_codigo_barra", "7501"}},
         kCodigoBarraExiste + "X1"},
        {"sublinea que no existe", {{"lin_codigo", "FE"}, {"sbl_codigo", "ZZ"}}, kErrorBusqueda},
        {"modelo de otra marca",
         {{"lin_codigo", "FE"}, {"sbl_codigo", "CL"}, {"mod_codigo", "2P"}},
         kErrorBusqueda},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        nuevo(d, caso.valores);
        EXPECT_EQ(prueba::rechazo([&] { d.post(); }), caso.mensaje);
        // A refused post leaves the new row in edition; it is dropped so the next case starts from
        // a clean append.
        d.cancel();
    }
    EXPECT_EQ(contar("articulos"), 1);
    // Five refused saves have not moved the counter: the checks come before the number is drawn,
    // so a refusal leaves no gap in the codes.
    EXPECT_EQ(ProximoCodigoArticulo(c()), 1);

    // Editing into a bar code another article has is refused too.
    prueba::articulo(c(), {.art = "X2", .lin = "FE", .sbl = "CL"});
    // X2 was inserted behind the open dataset, which has to read again before it can move there.
    // The assertion on the code guards against editing X1, whose own bar code would not be a
    // duplicate.
    d.refresh();
    d.moveTo(1);
    ASSERT_EQ(d.str("art_codigo"), "X2");
    d.setValue("art_codigo_barra", "7501");
    EXPECT_EQ(prueba::rechazo([&] { d.post(); }), kCodigoBarraExiste + "X1");
    d.cancel();
}

// Once the company has a chart of accounts, an account the article names must be in it.
TEST_P(Articulos, AccountsMustBeInTheChartOnceThereIsOne)
{
    ejecutar("delete from catalogo_cuentas where cia_codigo = '01'");
    db::TableDataset& d = articulos();
    const QVariantHash base = {{"lin_codigo", "FE"}, {"sbl_codigo", "CL"}};
    // No chart yet: nothing to compare with.
    nuevo(d, base);
    d.setValue("cat_codigo", "11041104");
    d.post();
    EXPECT_EQ(contar("articulos", "cat_codigo = '11041104'"), 1);

    prueba::insertarFila(c(), "catalogo_cuentas", {{"cia_codigo", "01"}, {"cat_codigo", "1104"},
                                                   {"cat_descripcion", "INVENTARIO"},
                                                   {"cat_tipo", "D"}});
    // Each of the three account columns is tried alone, first with an account outside the chart
    // and then with 1104, which is in it. The three accepted rows plus the one saved before the
    // chart existed make the 4 counted below.
    for (const char* columna : {"cat_codigo", "cat_ingresos", "cat_costo"}) {
        SCOPED_TRACE(columna);
        nuevo(d, base);
        d.setValue(columna, "11041104");
        EXPECT_EQ(prueba::rechazo([&] { d.post(); }), kCuentaArticuloNoEncontrada);
        d.cancel();
        nuevo(d, base);
        d.setValue(columna, "1104");
        d.post();
    }
    EXPECT_EQ(contar("articulos"), 4);
}

TEST_P(Articulos, TwoConnectionsNeverDrawTheSameCode)
{
    const db::ConnectionParams params = c().params();
    // One list per thread, each written by its owner alone and read after both joins, so no lock
    // is needed.
    QList<qint64> codigos[2];
    auto trabajar = [&](int n) {
        // Each thread opens a connection of its own under a distinct name, because the point is to
        // have two separate sessions competing for the counter.
        db::Connection otra("concurrente" + QString::number(n));
        otra.open(params);
        for (int i = 0; i < 15; ++i) {
            // Committing after each draw, and not once after all 15, lets the draws of the two
            // threads interleave.
            db::Transaction tx(otra);
            // The first draw of either makes the counter row.
            codigos[n] << SiguienteSecuencia(otra, "ART", true);
            tx.commit();
        }
    };
    std::thread a(trabajar, 0), b(trabajar, 1);
    a.join();
    b.join();
    QSet<qint64> todos;
    for (const auto& l : codigos)
        for (qint64 x : l) todos.insert(x);
    // 2 × 15 draws must give 30 different values; a repeated one would collapse in the set. The 31
    // that follows shows that no number was skipped either.
    EXPECT_EQ(todos.size(), 30);
    EXPECT_EQ(ProximoCodigoArticulo(c()), 31);
}

TEST_P(Articulos, DeleteTakesDependentsOrIsRefusedWithMovements)
{
    // The warehouse row with 0 units does not prevent the deletion and is expected to go with the
    // article.
    prueba::articulo(c(), {.art = "D1", .existencias = {{"01", 0}}, .conversiones = {{"CJ", 12}}});
    prueba::cliente(c(), "C1");
    prueba::insertarFila(c(), "unidades_medidas_articulos",
                         {{"cia_codigo", "01"}, {"tpi_codigo", "01"}, {"art_codigo", "D1"},
                          {"unm_codigo", "CJ"}, {"art_precio", 10.0}});
    prueba::insertarFila(c(), "articulos_ensamblados",
                         {{"cia_codigo", "01"}, {"tpi_codigo", "01"}, {"art_codigo", "D1"},
                          {"art_codigo_componente", "Z"}, {"art_cantidad", 1.0}});
    prueba::insertarFila(c(), "articulo_serie", {{"cia_codigo", "01"}, {"tpi_codigo", "01"},
                                                 {"art_codigo", "D1"}, {"ser_codigo", "S1"}});
    prueba::insertarFila(c(), "oferta_articulo",
                         {{"cia_codigo", "01"}, {"art_codigo", "D1"}, {"precio", 5.0}});
    prueba::insertarFila(c(), "articulo_cliente",
                         {{"cia_codigo", "01"}, {"clt_codigo", "C1"}, {"art_codigo", "D1"}});
    prueba::articulo(c(), {.art = "M1"});
    prueba::movimientoInventario(c(), "M1", "R");

    // The right to delete is checked first on D1, which has no movements, so the refusal can come
    // from the right alone.
    db::TableDataset& d = articulos({.crear = true, .modificar = true, .borrar = false});
    ASSERT_EQ(d.str("art_codigo"), "D1");
    EXPECT_EQ(prueba::rechazo([&] { d.remove(); }), kNoBorraArticulo);

    db::TableDataset& b = articulos();
    ASSERT_EQ(prueba::rechazo([&] { b.remove(); }), QString());
    const QString art = "art_codigo = 'D1'";
    for (const char* tabla : {"articulos", "unidades_medidas_articulos", "articulos_ensamblados",
                              "articulo_serie", "oferta_articulo", "articulo_cliente",
                              "articulos_almacen"})
        EXPECT_EQ(contar(tabla, art), 0) << tabla;
    // Conversions are shared by every article.
    EXPECT_EQ(contar("unidades_medidas_conversion", "unm_codigo = 'CJ'"), 1);

    // Even an annulled movement keeps the article.
    ASSERT_EQ(b.str("art_codigo"), "M1");
    // With D1 gone the dataset stands on M1. Its movement refuses the deletion even though this
    // dataset has the right to delete.
    EXPECT_EQ(prueba::rechazo([&] { b.remove(); }), kArticuloConMovimientos);
    EXPECT_EQ(contar("articulos", "art_codigo = 'M1'"), 1);
}

TEST_P(Articulos, CopyKeepsTheRowUnderTheNewCodeAndNothingElse)
{
    prueba::articulo(c(), {.art = "O1", .precio = 99.5, .estado = "I", .existencias = {{"01", 3}}});
    // Gives the original an art_id so that the empty one in the copy proves the column is cleared
    // and not just absent from both.
    ejecutar("update articulos set art_id = 7 where art_codigo = 'O1'");
    // The new code is typed in lower case and stored as N1.
    CopiarArticulo(c(), "01", "O1", "n1");
    EXPECT_EQ(columna("N1", "art_precio").toDouble(), 99.5);
    EXPECT_EQ(columna("N1", "art_estado"), "I");
    EXPECT_EQ(columna("N1", "tpi_codigo"), "01");
    EXPECT_EQ(columna("N1", "art_id"), "");
    // Stock belongs to the original: its 3 units in warehouse 01 are not carried over.
    EXPECT_EQ(contar("articulos_almacen", "art_codigo = 'N1'"), 0);

    // A code of the company in any inventory type is refused, and nothing is written.
    prueba::articulo(c(), {.art = "T2", .tpi = "02"});
    EXPECT_EQ(prueba::rechazo([&] { CopiarArticulo(c(), "01", "O1", "T2"); }),
              kArticuloCopiaExiste);
    EXPECT_EQ(contar("articulos", "art_codigo = 'T2'"), 1);
    // Copying an article that is not there leaves nothing either.
    EXPECT_EQ(prueba::rechazo([&] { CopiarArticulo(c(), "01", "NADA", "N9"); }), kCopiaFallida);
    EXPECT_EQ(contar("articulos", "art_codigo = 'N9'"), 0);
    // The refused copies must also leave the connection outside a transaction, or later work on it
    // would join one left open.
    EXPECT_FALSE(c().inTransaction());
}

TEST_P(Articulos, InactivationChecksStockAndPendingDocuments)
{
    prueba::articulo(c(), {.art = "E1", .existencias = {{"01", 5}}});
    prueba::almacen(c(), "02");
    ejecutar("insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo,"
             " ara_existencia) values ('01', '02', '01', 'E1', -5)");
    // The stock is added up over the warehouses: 5 in 01 and -5 in 02 make 0, and inactivation is
    // accepted although neither warehouse is at zero.
    EXPECT_EQ(prueba::rechazo([&] { ValidarInactivacion(c(), "E1"); }), QString());
    ejecutar("update articulos_almacen set ara_existencia = 0 where alm_codigo = '01'");
    // Now the total is -5. A negative total refuses just as a positive one would be expected to,
    // so the test is against zero and not for units on hand.
    EXPECT_EQ(prueba::rechazo([&] { ValidarInactivacion(c(), "E1"); }), kStopExistencia);
    // Clears the stock so that the results below depend on the documents alone: a posted one (A)
    // lets the article be inactivated and a pending one (P) does not.
    ejecutar("delete from articulos_almacen");

    prueba::movimientoInventario(c(), "E1", "A");
    EXPECT_EQ(prueba::rechazo([&] { ValidarInactivacion(c(), "E1"); }), QString());
    ejecutar("update transacciones_inv set tri_estado = 'P'");
    EXPECT_EQ(prueba::rechazo([&] { ValidarInactivacion(c(), "E1"); }), kStopTransacciones);

    // Control Existencia locks with a live line only.
    EXPECT_TRUE(HayMovimientos(c(), "E1"));
    ejecutar("update transacciones_inv_detalle set dti_estado = 'R'");
    // The two functions differ in which lines they count: HayMovimientos passes over a line in
    // state R, while TieneMovimientos still finds it.
    EXPECT_FALSE(HayMovimientos(c(), "E1"));
    EXPECT_TRUE(TieneMovimientos(c(), "E1"));
}

TEST_P(Articulos, RightsNumberingModeAndDefaultsFile)
{
    // Covers what the reader of defaults must cope with: a line without an equals sign and an
    // unknown column are passed over, and an empty value leaves the column empty. Spaces around
    // the name are trimmed but those of the value are kept, hence " CAJA" below. The account in
    // cat_codigo is not taken into the new row.
    escribir("default_articulo.ini", {"art_ind_impuesto=N", "cat_codigo=9999", "sin igual",
                                      "art_referencia=", "art_empaque = CAJA",
                                      "columna_rara=1"});
    // The file is looked for in the folder this global names, so it has to be set before the
    // append that applies the defaults.
    gs_ruta_exe = ruta();
    db::TableDataset& d = articulos();
    d.append();
    EXPECT_EQ(d.str("art_ind_impuesto"), "N");
    EXPECT_EQ(d.str("cat_codigo"), "");
    EXPECT_EQ(d.str("art_referencia"), "");
    EXPECT_EQ(d.str("art_empaque"), " CAJA");
    d.cancel();

    // Naming one right leaves the others at their defaults, which allow the operation, so each
    // refusal here is due to the one right or mode changed.
    db::TableDataset& n = articulos({.crear = false});
    EXPECT_EQ(prueba::rechazo([&] { n.append(); }), kNoCreaArticulo);
    db::TableDataset& s = articulos({}, "");
    EXPECT_EQ(prueba::rechazo([&] { s.append(); }), kSinModoSecuencia);

    prueba::articulo(c(), {.art = "R1"});
    db::TableDataset& e = articulos({.modificar = false});
    // The refusal comes when the value is set, before any post, so a user without the right cannot
    // begin to edit.
    EXPECT_EQ(prueba::rechazo([&] { e.setValue("art_precio", 1.0); }), kNoModificaArticulo);

    // Users: their own columns, "N" without a row, everything without a user.
    ejecutar("insert into usuarios (usr_codigo, usr_crea_articulo, usr_modifica_articulo,"
             " usr_borra_articulo) values ('ANA', 'S', 'N', 'S')");
    const DerechosArticulo ana = LeerDerechosArticulo(c(), "ANA");
    EXPECT_TRUE(ana.crear);
    EXPECT_FALSE(ana.modificar);
    EXPECT_TRUE(ana.borrar);
    EXPECT_FALSE(LeerDerechosArticulo(c(), "NADIE").crear);
    EXPECT_TRUE(LeerDerechosArticulo(c(), "").borrar);
    EXPECT_EQ(ModoSecuenciaArticulos(c()), "A");
}

// The article reaches every other company as it stands: an older copy (in another type) is
// overwritten, a company without it gets it, the article of other codes is left alone.
TEST_P(Articulos, CopiaEnTodasLasEmpresas)
{
    prueba::compania(c(), "02");
    prueba::compania(c(), "03");
    prueba::articulo(c(), {.art = "A1", .descripcion = "CLAVO", .precio = 25});
    prueba::articulo(c(), {.art = "A1", .descripcion = "VIEJO", .precio = 9, .tpi = "07", .cia = "02"});
    prueba::articulo(c(), {.art = "B1", .descripcion = "OTRO", .precio = 4, .cia = "03"});

    // The count is of the companies written to, 02 and 03; the company of origin is not included.
    EXPECT_EQ(CopiarArticuloEmpresas(c(), "A1"), 2);
    const auto fila = [this](const QString& cia, const QString& art) {
        db::Query q(c());
        q.sql("select tpi_codigo, art_descripcion, art_precio, lin_codigo from articulos")
            .sql(" where cia_codigo = :cia and art_codigo = :art")
            .bind("cia", cia)
            .bind("art", art)
            .open();
        // The query does not filter by inventory type, so an old copy left under 07 beside the new
        // one would appear as "2 filas" and not pass as a correct row.
        if (q.recordCount() != 1) return QString("%1 filas").arg(q.recordCount());
        return QString("%1 %2 %3 %4").arg(q.str("tpi_codigo"), q.str("art_descripcion"))
            .arg(q.dbl("art_precio")).arg(q.str("lin_codigo"));
    };
    EXPECT_EQ(fila("01", "A1"), "01 CLAVO 25 L1");
    EXPECT_EQ(fila("02", "A1"), "01 CLAVO 25 L1");
    EXPECT_EQ(fila("03", "A1"), "01 CLAVO 25 L1");
    EXPECT_EQ(fila("03", "B1"), "01 OTRO 4 L1");
    // An unknown article is no error here: it returns 0, unlike CopiarArticulo, which throws.
    EXPECT_EQ(CopiarArticuloEmpresas(c(), "NOEXISTE"), 0);
}

}  // namespace
