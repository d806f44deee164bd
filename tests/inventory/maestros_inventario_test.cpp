/*
 * Drives the inventory master screens through their datasets against a test database and checks
 * what each accepts, fills in by itself and refuses. A test opens a screen's datasets, appends a
 * row, sets its columns and posts it. The post or remove runs inside prueba::rechazo, whose result
 * is compared with the expected refusal, empty when the change went through. The company, location
 * and inventory type come from globals that the fixture sets before each test. Within a test the
 * steps build on each other, since rows saved by one step are the duplicates, parents or codes in
 * use of the next.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/context/globals.h"
#include "core/maestros.h"
#include "inventory/maestros_inventario.h"
#include "inventory/screens/udefalmacenes.h"
#include "inventory/screens/umaestrosinventario.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

class MaestrosInventario : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        // The base set-up runs before anything here uses c().
        prueba::BaseDatos::SetUp();
        prueba::sinLineasIniciales(c());  // the lines are the tests' own
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
    }
    // Sets the columns on the dataset's current row and leaves the post to the caller, so a row
    // must have been appended first. A QVariantHash has no fixed order, so no column may depend on
    // another having been set before it.
    static void llenar(db::TableDataset* t, const QVariantHash& valores)
    {
        for (auto it = valores.cbegin(); it != valores.cend(); ++it)
            t->setValue(it.key(), it.value());
    }
};
QUIMBO_EN_MOTORES(MaestrosInventario);

// One row per master: a valid new row, a required column, and a row elsewhere that puts the
// code in use.
struct Caso {
    // The name handed to TFMaestroInventario::crear; the closing loop of the test also looks it up
    // to prove that the master was covered.
    QString clase;
    // Must include the code column, because the test later finds the saved row by that value.
    QVariantHash fila;
    QString requerido;
    // Runs only after the row is saved, and must name the same code as fila. The unit of measure
    // case inserts its article under company 02 while the session is in 01, so use by another
    // company has to count too.
    QString usoSql;
    bool detalle = false;  // the row goes in the detail grid, under the first master row
};

TEST_P(MaestrosInventario, EveryClassificationMasterChecksItsCodes)
{
    // L0 and M0 are the parents of the two detail cases, whose usage inserts name them. Codes L9
    // and M9 from the preceding master cases are still stored by then, so first() has to land on
    // L0 and M0.
    prueba::lineaSubLinea(c(), {.lin = "L0", .sbl = ""});
    prueba::insertarFila(c(), "marcas", {{"cia_codigo", "01"}, {"mar_codigo", "M0"},
                                         {"mar_descripcion", "MARCA"}});
    const QList<Caso> casos = {
        {"TFopeTiposInventarios", {{"tpi_codigo", "T9"}, {"tpi_descripcion", "OTRO"}},
         "tpi_descripcion",
         "insert into articulos (cia_codigo, tpi_codigo, art_codigo) values ('01', 'T9', 'A')"},
        {"TFopeLineas", {{"lin_codigo", "L9"}, {"lin_descripcion", "LINEA"}}, "lin_descripcion",
         "insert into articulos (cia_codigo, tpi_codigo, art_codigo, lin_codigo)"
         " values ('01', '01', 'B', 'L9')"},
        {"TFopeLineas", {{"sbl_codigo", "S9"}, {"sbl_descripcion", "SUB"}}, "sbl_descripcion",
         "insert into articulos (cia_codigo, tpi_codigo, art_codigo, lin_codigo, sbl_codigo)"
         " values ('01', '01', 'C', 'L0', 'S9')",
         true},
        {"TFopeMarcas", {{"mar_codigo", "M9"}, {"mar_descripcion", "MARCA"}}, "mar_descripcion",
         "insert into modelos (cia_codigo, mar_codigo, mod_codigo) values ('01', 'M9', 'X')"},
        {"TFopeMarcas", {{"mod_codigo", "D9"}, {"mod_descripcion", "MODELO"}}, "mod_descripcion",
         "insert into articulos (cia_codigo, tpi_codigo, art_codigo, mar_codigo, mod_codigo)"
         " values ('01', '01', 'D', 'M0', 'D9')",
         true},
        {"TFOpeUnidadesMedida", {{"unm_codigo", "CJ"}, {"unm_descripcion", "CAJA"}},
         "unm_descripcion",
         "insert into articulos (cia_codigo, tpi_codigo, art_codigo, unm_codigo)"
         " values ('02', '01', 'E', 'CJ')"},
        {"Tfdeftiposarticulos", {{"tip_codigo", "P1"}, {"tip_descripcion", "TIPO"}},
         "tip_descripcion",
         "insert into articulos (cia_codigo, tpi_codigo, art_codigo, tip_codigo)"
         " values ('01', '01', 'F', 'P1')"},
        {"Tfdefcategoriasarticulos", {{"car_codigo", "K1"}, {"car_descripcion", "CAT"}},
         "car_descripcion",
         "insert into articulos (cia_codigo, tpi_codigo, art_codigo, car_codigo)"
         " values ('01', '01', 'G', 'K1')"},
        {"Tfdeftamanosarticulos", {{"tam_codigo", "G1"}, {"tam_descripcion", "GRANDE"}},
         "tam_descripcion",
         "insert into articulos (cia_codigo, tpi_codigo, art_codigo, tam_codigo)"
         " values ('01', '01', 'H', 'G1')"},
        {"Tfdefcoloresarticulos", {{"col_codigo", "R1"}, {"col_descripcion", "ROJO"}},
         "col_descripcion",
         "insert into articulos (cia_codigo, tpi_codigo, art_codigo, col_codigo)"
         " values ('01', '01', 'I', 'R1')"},
        {"TFdefDimension1", {{"di1_codigo", "X1"}, {"di1_descripcion", "DIM"}},
         "di1_descripcion",
         "insert into articulo_serie (cia_codigo, tpi_codigo, art_codigo, ser_codigo, di1_codigo)"
         " values ('01', '01', 'J', 'S1', 'X1')"},
        {"TFdefDimension2", {{"di2_codigo", "Y1"}, {"di2_descripcion", "DIM"}},
         "di2_descripcion",
         "insert into articulo_serie (cia_codigo, tpi_codigo, art_codigo, ser_codigo, di2_codigo)"
         " values ('01', '01', 'K', 'S2', 'Y1')"},
    };

    QStringList probadas;
    for (const Caso& caso : casos) {
        // TFopeLineas and TFopeMarcas appear twice, so the suffix tells the detail run from the
        // master run.
        SCOPED_TRACE(caso.clase.toStdString() + (caso.detalle ? " (detalle)" : ""));
        probadas << caso.clase;
        std::unique_ptr<TFMaestroInventario> pantalla(TFMaestroInventario::crear(caso.clase));
        ASSERT_TRUE(pantalla);
        ASSERT_TRUE(pantalla->openDatasets());
        // Borrowed from the screen, which owns both datasets; it is valid only while pantalla
        // lives.
        db::TableDataset* t = caso.detalle ? pantalla->qryDetalle : pantalla->qryMaestro;
        if (caso.detalle) pantalla->qryMaestro->first();
        const qint64 antes = t->count();

        t->append();
        llenar(t, caso.fila);
        // Asserted rather than expected, because the duplicate and in-use steps below need this
        // row stored.
        ASSERT_EQ(prueba::rechazo([&] { t->post(); }), QString());
        EXPECT_EQ(t->count(), antes + 1);
        // No case supplies cia_codigo, so the value has to be filled in by the dataset.
        if (t->hasColumn("cia_codigo")) {
            EXPECT_EQ(t->str("cia_codigo"), "01");
        }
        // One list serves all the masters: hasColumn picks out the state column a table has, and a
        // table with none of them is not checked. No case sets a state, so "A" must be the
        // default.
        for (const char* estado : {"tpi_estado", "lin_estado", "mar_estado", "tip_estado",
                                   "car_estado", "tam_estado", "col_estado", "di1_estado",
                                   "di2_estado"}) {
            if (t->hasColumn(estado)) {
                EXPECT_EQ(t->str(estado), "A");
            }
        }

        // The same values a second time, so the code is already taken. The cancel drops the
        // refused row before the next append.
        t->append();
        llenar(t, caso.fila);
        EXPECT_EQ(prueba::rechazo([&] { t->post(); }), kCodigoExiste);
        t->cancel();

        QVariantHash sinCampo = caso.fila;
        sinCampo.remove(caso.requerido);
        // The last key column holds the code. A fresh one replaces the saved code so that the
        // missing column, not a duplicate, causes the refusal: for the first case T9 becomes ZZ9
        // and tpi_descripcion is absent.
        sinCampo.insert(t->key().last(), "ZZ9");
        t->append();
        llenar(t, sinCampo);
        EXPECT_TRUE(prueba::rechazo([&] { t->post(); }).contains("debe tener un valor"));
        t->cancel();

        ejecutar(caso.usoSql);
        // The appends and cancels above may have moved the current row, so the saved one is looked
        // up by its code before it is removed or changed.
        const QString clave = caso.fila.value(t->key().last()).toString();
        for (int i = 0; i < t->count(); ++i)
            if (t->valueAt(i, t->key().last()).toString() == clave) t->moveTo(i);
        EXPECT_EQ(prueba::rechazo([&] { t->remove(); }), kCodigoEnUso);
        // Setting a value starts the edit without a call to edit(). Recoding a row in use is
        // refused with a different message from deleting it.
        t->setValue(t->key().last(), "NV");
        EXPECT_EQ(prueba::rechazo([&] { t->post(); }), kCodigoEnUsoCambio);
        t->cancel();
    }
    // Every classification master with a code of its own is in the table above.
    for (const DefinicionMaestroInventario& d : ::MaestrosInventario())
        if (d.tabla != "unidades_medidas_conversion") {
            // A master added to the definitions without a case in the table fails here. The
            // leading :: in the loop is needed because the fixture class has the same name as the
            // function.
            EXPECT_TRUE(probadas.contains(d.clase)) << d.clase.toStdString();
        }
}

TEST_P(MaestrosInventario, SubLinesTakeTheInventoryAccountAndWaitForTheirLine)
{
    // The screen opens on this line, and the sub-lines below take their lin_codigo from it.
    prueba::lineaSubLinea(c(), {.lin = "L1", .sbl = ""});
    std::unique_ptr<TFMaestroInventario> p(TFMaestroInventario::crear("TFopeLineas"));
    ASSERT_TRUE(p->openDatasets());
    // Without an accounting row the account stays empty.
    p->qryDetalle->append();
    EXPECT_EQ(p->qryDetalle->str("cat_inventario"), "");
    EXPECT_EQ(p->qryDetalle->str("sbl_ind_material_servicio"), "M");
    llenar(p->qryDetalle, {{"sbl_codigo", "S1"}, {"sbl_descripcion", "UNO"}});
    ASSERT_EQ(prueba::rechazo([&] { p->qryDetalle->post(); }), QString());
    EXPECT_EQ(p->qryDetalle->str("lin_codigo"), "L1");
    EXPECT_EQ(p->qryDetalle->str("cat_inventario"), "");

    // Inserted while the screen is already open: the next append must see it, so the account
    // cannot be fixed when the datasets open.
    ejecutar("insert into parametros_con (cia_codigo, cat_inventario) values ('01', '1-1-01')");
    p->qryDetalle->append();
    EXPECT_EQ(p->qryDetalle->str("cat_inventario"), "1-1-01");
    // The account is blanked on purpose after the append filled it in, which shows that the post
    // fills it again.
    llenar(p->qryDetalle, {{"sbl_codigo", "S2"}, {"sbl_descripcion", "DOS"}, {"cat_inventario", ""}});
    ASSERT_EQ(prueba::rechazo([&] { p->qryDetalle->post(); }), QString());
    EXPECT_EQ(p->qryDetalle->str("cat_inventario"), "1-1-01");

    // A click on the line puts it in edit without changing it: a sub-line is added at once.
    p->qryMaestro->edit();
    ASSERT_EQ(prueba::rechazo([&] { p->qryDetalle->append(); }), QString());
    // The append itself ended the master's edit, as there was no change to save.
    EXPECT_FALSE(p->qryMaestro->isEditing());
    llenar(p->qryDetalle, {{"sbl_codigo", "S3"}, {"sbl_descripcion", "TRES"}});
    ASSERT_EQ(prueba::rechazo([&] { p->qryDetalle->post(); }), QString());
    EXPECT_EQ(contar("sublineas", "lin_codigo = 'L1' and sbl_codigo = 'S3'"), 1);

    // A line being typed must be saved before its sub-lines change.
    p->qryMaestro->setValue("lin_descripcion", "CAMBIADA");
    const qint64 antes = p->qryDetalle->count();
    // This refusal carries no text of its own; the message is read from mensajes on the next line.
    EXPECT_EQ(prueba::rechazo([&] { p->qryDetalle->append(); }), "(silencio)");
    EXPECT_EQ((*mensajes)->last(), kGuardarLineaAntes);
    // A refused append must not leave a blank sub-line behind.
    EXPECT_EQ(p->qryDetalle->count(), antes);
    p->qryMaestro->cancel();
}

TEST_P(MaestrosInventario, ConversionsNeedAPositiveFactorBetweenKnownUnits)
{
    prueba::insertarFila(c(), "unidades_medidas", {{"unm_codigo", "CJ"}, {"unm_descripcion", "CAJA"}});
    std::unique_ptr<TFMaestroInventario> p(TFMaestroInventario::crear("TFOpeConversionUnidades"));
    ASSERT_TRUE(p->openDatasets());
    db::TableDataset* t = p->qryMaestro;
    struct Fila {
        QString unm, base;
        double cantidad;
        bool valida;
    };
    // Each refused row differs from the accepted one in a single value: a factor of 0 instead of
    // 12, then the unit XX, which does not exist. The valid row goes last, so neither refusal can
    // be due to a duplicate.
    for (const Fila& f : {Fila{"CJ", "UND", 0, false}, Fila{"CJ", "XX", 12, false},
                          Fila{"CJ", "UND", 12, true}}) {
        t->append();
        llenar(t, {{"unm_codigo", f.unm}, {"unm_codigo_base", f.base}, {"unm_cantidad", f.cantidad}});
        EXPECT_EQ(prueba::rechazo([&] { t->post(); }).isEmpty(), f.valida) << f.base.toStdString();
        // An accepted post has already left the edit state; only a refused row is still pending.
        if (t->isEditing()) t->cancel();
    }
    EXPECT_EQ(contar("unidades_medidas_conversion"), 1);
}

TEST_P(MaestrosInventario, WarehousesAreBillableActiveAndServeLocations)
{
    prueba::compania(c(), "02");
    // The group belongs to company 02 while the session is in 01, and warehouse 05 is saved with
    // it further down.
    prueba::insertarFila(c(), "grupo_almacen", {{"cia_codigo", "02"}, {"gal_codigo", "G2"},
                                                {"gal_descripcion", "DE OTRA"}});
    TfdefAlmacenes p;
    ASSERT_TRUE(p.openDatasets());
    EXPECT_EQ(p.activeDataset(), p.qryAlmacenes);
    // Groups of every company are listed.
    EXPECT_EQ(p.qryGrupos->count(), 1);
    p.qryAlmacenes->append();
    EXPECT_EQ(p.qryAlmacenes->str("alm_ind_facturable"), "S");
    EXPECT_EQ(p.qryAlmacenes->str("alm_estado"), "A");
    llenar(p.qryAlmacenes, {{"alm_codigo", "05"}, {"alm_descripcion", "NUEVO"}, {"gal_codigo", "G2"}});
    // Going to the locations saves the warehouse first.
    p.pcAlmacenes->setCurrentIndex(2);
    EXPECT_FALSE(p.qryAlmacenes->isEditing());
    EXPECT_EQ(contar("almacenes", "alm_codigo = '05' and gal_codigo = 'G2'"), 1);
    EXPECT_EQ(p.activeDataset(), p.qryLocalidades);
    p.qryLocalidades->append();
    // Only the location is typed; the warehouse code 05 in the stored row comes from the warehouse
    // saved by the tab change.
    llenar(p.qryLocalidades, {{"loc_codigo", "01"}});
    ASSERT_EQ(prueba::rechazo([&] { p.qryLocalidades->post(); }), QString());
    EXPECT_EQ(contar("almacen_localidad", "alm_codigo = '05' and loc_codigo = '01'"), 1);
    p.qryLocalidades->append();
    llenar(p.qryLocalidades, {{"loc_codigo", "99"}});
    EXPECT_EQ(prueba::rechazo([&] { p.qryLocalidades->post(); }), "Localidad no encontrada.");
    // Drops the refused location so that no pending row remains when the tab changes.
    p.qryLocalidades->cancel();
    // A warehouse that documents use cannot go.
    p.pcAlmacenes->setCurrentIndex(1);
    // The test adds no document of its own; the row it has pointing at 05 is the one posted to
    // almacen_localidad above.
    EXPECT_EQ(prueba::rechazo([&] { p.qryAlmacenes->remove(); }), kCodigoEnUso);
}

}  // namespace
