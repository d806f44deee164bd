/*
 * Checks article searches at two levels: the first two tests call the query functions directly and
 * compare rows, and the last drives three windows through their exit handlers and reads the grids'
 * models. All rely on the three articles seeded in SetUp, whose stocks, reference and markups are
 * chosen so that each criterion changes the result. The windows share lists held by the
 * ListasArticulos singleton, so one window's search shows in another.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <memory>

#include "core/context/globals.h"
#include "inventory/consultaarticulos_reglas.h"
#include "inventory/screens/uconarticulos.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

class ConsultaArticulos : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_tpi_codigo = "01";
        gs_costo_utilizado = "P";
        gr_cia_itbis = 18;
        gs_formato_costo = "#,0.00";
        // The singleton outlives a single test, so lists opened by an earlier one are closed
        // before the articles are seeded.
        ListasArticulos::instancia().cerrarTodas();
        prueba::articulo(c(), {.art = "AA1", .descripcion = "CLAVO 2 PULG", .precio = 10,
                               .existencias = {{"01", 5}}, .costo = 100});
        // Stocks of 3, 0 and -2 tell the stock filter apart: with it only warehouse 01 remains,
        // without it all three rows appear.
        prueba::articulo(c(), {.art = "AB1", .descripcion = "MARTILLO 16 OZ", .precio = 350,
                               .existencias = {{"01", 3}, {"02", 0}, {"03", -2}}, .costo = 100});
        prueba::articulo(c(), {.art = "AB2", .descripcion = "martillo de goma", .precio = 200,
                               .existencias = {{"01", 1}}, .costo = 50});
        // The literal % lets the search tests tell an escaped wildcard from a working one; an
        // unescaped "REF_" would also match "REF-%".
        ejecutar("update articulos set art_referencia = 'REF-%' where art_codigo = 'AB1'");
        ejecutar("update articulos set art_markup_costo = 10, art_markup_vendedor = 20"
                 " where art_codigo = 'AB1'");
    }
    void TearDown() override
    {
        ListasArticulos::instancia().cerrarTodas();
        prueba::BaseDatos::TearDown();
    }
    // Joins code and warehouse in row order, so comparisons check sorting too. Rows without a
    // warehouse column end in a bare slash, as in "AB1/".
    static QStringList codigos(const QList<db::Row>& filas)
    {
        QStringList out;
        for (const db::Row& f : filas)
            out << f.str("art_codigo") + "/" + (f.has("alm_codigo") ? f.str("alm_codigo") : "");
        return out;
    }
};
QUIMBO_EN_MOTORES(ConsultaArticulos);

TEST_P(ConsultaArticulos, PlainInquirySearchesEachTabItsOwnWay)
{
    struct Caso {
        TabConsulta tab;
        const char* texto;
        const char* esperado;
    };
    // Codes match from their start, so "B1" does not find AB1, while descriptions match anywhere.
    // Empty text lists every article.
    const Caso casos[] = {
        {TabConsulta::Codigo, "AB", "AB1/,AB2/"},
        {TabConsulta::Codigo, "ab", "AB1/,AB2/"},  // letter case ignored
        {TabConsulta::Codigo, "B1", ""},
        {TabConsulta::Descripcion, "MARTILLO", "AB1/,AB2/"},  // contains, any case
        {TabConsulta::Referencia, "%", "AB1/"},  // a typed wildcard is literal
        {TabConsulta::Referencia, "REF_", ""},
        {TabConsulta::Descripcion, "", "AA1/,AB1/,AB2/"},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(codigos(ConsultarArticulos(c(), "01", k.tab, k.texto)).join(","),
                  QString(k.esperado))
            << k.texto;
}

TEST_P(ConsultaArticulos, StockInquiryCostFollowsMethodTaxAndMarkups)
{
    CriterioExistencia k;
    k.tab = TabConsulta::Codigo;
    k.texto = "AB1";
    k.soloConExistencia = false;
    // An article stocked in three warehouses is listed once per warehouse.
    QList<db::Row> filas = ConsultarExistenciaPrecioCosto(c(), "01", "P", k);
    EXPECT_EQ(codigos(filas).join(","), "AB1/01,AB1/02,AB1/03");
    k.soloConExistencia = true;
    filas = ConsultarExistenciaPrecioCosto(c(), "01", "P", k);
    ASSERT_EQ(codigos(filas).join(","), "AB1/01");
    EXPECT_NEAR(filas[0].dbl("ara_ultimo_costo"), 100, 1e-9);
    // The factor multiplies the cost: 100 x 1.18 = 118.
    k.factor = 1.18;
    EXPECT_NEAR(ConsultarExistenciaPrecioCosto(c(), "01", "P", k)[0].dbl("ara_ultimo_costo"),
                118, 1e-9);
    // Back to 1 so that the next figure shows the markups alone.
    k.factor = 1;
    k.vendedores = true;  // 100 raised 10 % and then 20 %
    EXPECT_NEAR(ConsultarExistenciaPrecioCosto(c(), "01", "U", k)[0].dbl("ara_ultimo_costo"),
                132, 1e-9);
    k.vendedores = false;
    k.alm_codigo = "02";
    // Warehouse 02 holds 0 of AB1, so the stock filter must be off for its row to appear.
    k.soloConExistencia = false;
    EXPECT_EQ(codigos(ConsultarExistenciaPrecioCosto(c(), "01", "P", k)).join(","), "AB1/02");
    // Incremental: the text does not filter, it only positions.
    k = {};
    k.tab = TabConsulta::Codigo;
    k.texto = "ab";
    k.incremental = true;
    filas = ConsultarExistenciaPrecioCosto(c(), "01", "U", k);
    // AB1 appears once because fresh criteria keep only rows with stock.
    EXPECT_EQ(codigos(filas).join(","), "AA1/01,AB1/01,AB2/01");
    // Positions count from 0, so AB1 after AA1 is 1; -1 means that no row matches.
    EXPECT_EQ(PosicionIncremental(filas, TabConsulta::Codigo, "ab"), 1);
    EXPECT_EQ(PosicionIncremental(filas, TabConsulta::Codigo, "zz"), -1);
}

TEST_P(ConsultaArticulos, WindowsShareTheirListsAndShowTheCostWithTax)
{
    auto articulos = std::make_unique<TFConArticulos>();
    articulos->FormActivate();
    EXPECT_EQ(articulos->PageControl1->currentIndex(), 1);  // "Descripcion" first
    EXPECT_EQ(articulos->DBGrid2->model()->rowCount(), 3);
    // Leaving an empty box leaves the list as it was.
    articulos->editart_codigoExit();
    EXPECT_EQ(articulos->DBGrid1->model()->rowCount(), 3);

    auto existencia = std::make_unique<TFConExistenciaPrecioCosto>();
    // The searches below depend on these defaults: code text only positions, description text
    // filters.
    EXPECT_TRUE(existencia->cbIA->isChecked());
    EXPECT_FALSE(existencia->cbID->isChecked());
    existencia->editart_descripcion->setText("MARTILLO");
    existencia->editart_descripcionExit();
    // The stock screen's search replaced the description list of the articles window.
    ASSERT_EQ(articulos->DBGrid2->model()->rowCount(), 2);
    QAbstractItemModel* m = existencia->DBGrid2->model();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->index(0, 0).data().toString(), "AB1");
    EXPECT_EQ(m->index(0, 4).data().toString(), "118.00");  // average cost 100 with 18 %
    existencia->chkItbis->setChecked(false);
    // Rerunning the search applies the cleared tax box; the text is still MARTILLO.
    existencia->editart_descripcionExit();
    EXPECT_EQ(existencia->DBGrid2->model()->index(0, 4).data().toString(), "100.00");

    // Incremental code search stops on the first match.
    existencia->editart_codigo->setText("ab");
    existencia->editart_codigoExit();
    // Row 1 also shows that the list was not filtered, since AA1 still stands before AB1.
    EXPECT_EQ(existencia->DBGrid1->currentIndex().row(), 1);

    auto vendedores = std::make_unique<TFConExistenciaPrecioCostoVendedores>();
    EXPECT_FALSE(vendedores->chkItbis->isEnabled());
    EXPECT_FALSE(vendedores->cbIA->isChecked());
    vendedores->editart_codigo->setText("AB1");
    vendedores->editart_codigoExit();
    QAbstractItemModel* v = vendedores->DBGrid1->model();
    ASSERT_EQ(v->rowCount(), 1);
    EXPECT_EQ(v->headerData(4, Qt::Horizontal).toString(), "Precio Venta");
    // 100 x 1.10 x 1.20 = 132, with no 18 % on top, which would give 155.76.
    EXPECT_EQ(v->index(0, 5).data().toString(), "132.00");
}

}  // namespace
