#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QPointer>

#include "core/context/globals.h"
#include "core/menu/menu.h"
#include "core/screens/ventanas.h"
#include "inventory/comprasventas_reglas.h"
#include "inventory/reports/repcomprasventas.h"
#include "inventory/reportes_inventario.h"
#include "inventory/reports/urepexistencias.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/informe.h"

namespace {

class ComprasVentas : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_costo_utilizado = "P";
        registrarVentanas();
        prueba::almacen(c(), "02");
        prueba::suplidor(c(), "S1");
        prueba::suplidor(c(), "S2");
        prueba::insertarFila(c(), "tipos_documentos",
                             {{"cia_codigo", "01"}, {"tdo_codigo", "DC"},
                              {"tdo_descripcion", "DEVOLUCION COMPRA"}, {"tdo_tipo", "DC"},
                              {"tdo_entrada_salida", "S"}});
    }

    // A purchase ("CO") of the articles given, (article, quantity) per line.
    void compra(qint64 tri, const QList<QPair<QString, double>>& lineas, const QVariant& fecha,
                const QString& estado = "A", const QString& sup = "S1",
                const QString& alm = "01")
    {
        prueba::DocumentoInventario d{.tdo = "CO", .tri = tri, .estado = estado, .alm = alm};
        for (const auto& [art, cantidad] : lineas) d.lineas.append({.art = art, .cantidad = cantidad});
        d.encabezado = {{"tri_fecha", fecha}, {"sup_codigo", sup}};
        prueba::documentoInventario(c(), d);
    }
    // A purchase return naming the purchase it returns goods of.
    void devolucionCompra(qint64 tri, qint64 deCompra, const QString& art, double cantidad,
                          const QString& estado = "A")
    {
        prueba::documentoInventario(
            c(), {.tdo = "DC", .tri = tri, .estado = estado,
                  .lineas = {{.art = art, .cantidad = cantidad}},
                  .encabezado = {{"tri_fecha", QDate(2026, 3, 9)},
                                 {"tdo_codigo_entrada", "CO"},
                                 {"tri_codigo_entrada", deCompra}}});
    }
    // An invoice with one line of the article, of which `devuelta` came back.
    void venta(qint64 fac, const QString& art, double cantidad, double devuelta,
               const QVariant& fecha, const QString& estado = "A", const QString& alm = "01")
    {
        prueba::insertarFila(c(), "facturas",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FC"},
                              {"fac_codigo", fac}, {"fac_fecha", fecha}, {"fac_estado", estado},
                              {"mon_codigo", "RD"}});
        prueba::insertarFila(c(), "facturas_detalle",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FC"},
                              {"fac_codigo", fac}, {"dfa_item", 1}, {"alm_codigo", alm},
                              {"tpi_codigo", "01"}, {"art_codigo", art},
                              {"dfa_cantidad", cantidad}, {"dfa_cantidad_devuelta", devuelta},
                              {"dfa_estado", estado}});
    }
    // The stock output a posted invoice leaves among the inventory documents.
    void salidaVenta(qint64 tri, const QString& art, const QVariant& fecha,
                     const QString& estado = "A", const QString& alm = "01")
    {
        prueba::documentoInventario(c(), {.tdo = "FC", .tri = tri, .estado = estado, .alm = alm,
                                          .lineas = {{.art = art, .cantidad = 1}},
                                          .encabezado = {{"tri_fecha", fecha}}});
    }
    QMap<QString, QVariantList> porArticulo(const report::Data& d)
    {
        QMap<QString, QVariantList> r;
        for (int i = 0; i < d.rowCount(); ++i) {
            QVariantList v;
            for (const char* col : {"cantidad_comprada", "cantidad_vendida", "existencia",
                                    "venta_diaria", "cobertura_dias", "cobertura_porciento"})
                v << d.value(i, col);
            r.insert(d.value(i, "art_codigo").toString().trimmed(), v);
        }
        return r;
    }
};
QUIMBO_EN_MOTORES(ComprasVentas);

// Days and coverage: the period is never shorter than a day, nothing sold lasts the whole period,
// no stock (or a negative one) lasts nothing.
TEST_P(ComprasVentas, DaysElapsedAndCoverage)
{
    EXPECT_EQ(DiasTranscurridos(QDate(2026, 3, 1), QDate(2026, 3, 11)), 10);
    EXPECT_EQ(DiasTranscurridos(QDate(2026, 3, 1), QDate(2026, 3, 1)), 1);
    EXPECT_EQ(DiasTranscurridos(QDate(2026, 3, 5), QDate(2026, 3, 1)), 1);
    struct Caso {
        const char* nombre;
        double vendida, existencia;
        int dias;
        double diaria, cobertura, porciento, stock;
    };
    const QList<Caso> casos = {
        {"stock for 20 days of a 10-day period", 5, 10, 10, 0.5, 20, 200, 10},
        {"nothing sold: the whole period", 0, 7, 10, 0, 10, 100, 7},
        {"no stock", 5, 0, 10, 0.5, 0, 0, 0},
        {"negative stock counts as none", 5, -3, 10, 0.5, 0, 0, 0},
        {"a period of 0 days reads as 1", 2, 4, 0, 2, 2, 200, 4},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        const Cobertura r = CoberturaArticulo(k.vendida, k.existencia, k.dias);
        EXPECT_DOUBLE_EQ(r.ventaDiaria, k.diaria);
        EXPECT_DOUBLE_EQ(r.dias, k.cobertura);
        EXPECT_DOUBLE_EQ(r.porciento, k.porciento);
        EXPECT_DOUBLE_EQ(r.existencia, k.stock);
    }
}

// Bought and sold in the period net of what came back, annulled documents and sales outside the
// period left out, with the stock and how long it lasts.
TEST_P(ComprasVentas, PurchasesAndSalesNetOfReturnsWithTheirCoverage)
{
    prueba::articulo(c(), {.art = "A1", .descripcion = "ARROZ", .existencias = {{"01", 30}, {"02", 5}}});
    prueba::articulo(c(), {.art = "A2", .descripcion = "BATATA", .existencias = {{"01", 10}}});
    prueba::articulo(c(), {.art = "A3", .descripcion = "CAFE", .existencias = {{"01", -5}}});
    prueba::articulo(c(), {.art = "A4", .descripcion = "DULCE", .existencias = {{"01", 0}}});
    const QDate dia(2026, 3, 5);
    // A1 on two lines of one purchase: its return counts once.
    compra(1, {{"A1", 30}, {"A1", 20}, {"A2", 10}, {"A4", 6}}, dia);
    devolucionCompra(1, 1, "A1", 5);
    devolucionCompra(2, 1, "A4", 6);
    devolucionCompra(3, 1, "A1", 7, "R");        // rejected: nothing came back
    compra(2, {{"A1", 100}}, dia, "R");          // rejected purchase
    venta(1, "A1", 20, 2, dia);
    venta(2, "A3", 4, 0, QDateTime(QDate(2026, 3, 11), QTime(18, 45)));  // the last day counts
    venta(3, "A4", 3, 3, dia);
    venta(4, "A1", 100, 0, dia, "R");            // annulled invoice
    venta(5, "A1", 100, 0, QDate(2026, 2, 1));   // before the period

    FiltroComprasVentas f;
    f.desde = QDate(2026, 3, 1);
    f.hasta = QDate(2026, 3, 11);
    const report::Data d = DatosComprasVentas(c(), f);
    // Ordered by description.
    ASSERT_EQ(d.rowCount(), 4);
    EXPECT_EQ(d.value(0, "art_descripcion").toString(), "ARROZ");
    EXPECT_EQ(d.value(3, "art_descripcion").toString(), "DULCE");
    const auto r = porArticulo(d);
    struct Esperado {
        const char* art;
        double comprada, vendida, existencia, diaria, dias, porciento;
    };
    const QList<Esperado> esperados = {
        // 45 bought, 18 sold in 10 days; 35 in stock in both warehouses.
        {"A1", 45, 18, 35, 1.8, 35 / 1.8, 35 / 1.8 / 10 * 100},
        {"A2", 10, 0, 10, 0, 10, 100},
        {"A3", 0, 4, 0, 0.4, 0, 0},
        {"A4", 0, 0, 0, 0, 0, 0},
    };
    for (const Esperado& e : esperados) {
        SCOPED_TRACE(e.art);
        ASSERT_TRUE(r.contains(e.art));
        const QVariantList& v = r[e.art];
        EXPECT_NEAR(v[0].toDouble(), e.comprada, 1e-9);
        EXPECT_NEAR(v[1].toDouble(), e.vendida, 1e-9);
        EXPECT_NEAR(v[2].toDouble(), e.existencia, 1e-9);
        EXPECT_NEAR(v[3].toDouble(), e.diaria, 1e-9);
        EXPECT_NEAR(v[4].toDouble(), e.dias, 1e-9);
        EXPECT_NEAR(v[5].toDouble(), e.porciento, 1e-9);
    }

    // The warehouse narrows lines and stock; the supplier narrows the purchases.
    f.alm = "01";
    EXPECT_NEAR(porArticulo(DatosComprasVentas(c(), f))["A1"][2].toDouble(), 30, 1e-9);
    f.alm.clear();
    f.sup = "S2";
    EXPECT_TRUE(DatosComprasVentas(c(), f).isEmpty());
    f.sup.clear();
    // Document numbers: the range, and letters refused with a message.
    f.desdeNumero = "2";
    EXPECT_FALSE(porArticulo(DatosComprasVentas(c(), f)).contains("A2"));
    f.desdeNumero = "1' or '1'='1";
    EXPECT_THROW(DatosComprasVentas(c(), f), db::Error);
    f.desdeNumero.clear();
    // An end before the start selects nothing.
    f.desde = QDate(2026, 3, 12);
    EXPECT_TRUE(DatosComprasVentas(c(), f).isEmpty());
}

// The comparison prints what it printed when it copied the whole grouped result: four articles
// (bought and returned, only bought, sold without stock, everything returned), the texts hashed,
// pinned from that reading; and a warehouse that narrows lines and stock.
TEST_P(ComprasVentas, PurchasesVersusSalesPrintsAsBefore)
{
    prueba::articulo(c(), {.art = "A1", .descripcion = "ARROZ", .existencias = {{"01", 30}, {"02", 5}}});
    prueba::articulo(c(), {.art = "A2", .descripcion = "BATATA", .existencias = {{"01", 10}}});
    prueba::articulo(c(), {.art = "A3", .descripcion = "CAFE", .existencias = {{"01", -5}}});
    prueba::articulo(c(), {.art = "A4", .descripcion = "DULCE", .existencias = {{"01", 0}}});
    ejecutar("update articulos set art_referencia = 'REF-' || art_codigo");
    const QDate dia(2026, 3, 5);
    compra(1, {{"A1", 30}, {"A1", 20}, {"A2", 10}, {"A4", 6}}, dia);
    devolucionCompra(1, 1, "A1", 5);
    devolucionCompra(2, 1, "A4", 6);
    venta(1, "A1", 20, 2, dia);
    venta(2, "A3", 4, 0, QDate(2026, 3, 9));
    venta(3, "A4", 3, 3, dia);
    venta(4, "A1", 7, 0, dia, "A", "02");

    for (const auto& [alm, esperada] : {std::pair{"", "f37fd2029d6c0ddf"}, std::pair{"01", "95587cef06049ae3"}}) {
        QPointer<ui::ChildWindow> w = CrearVentana("TFRepComprasvsventas");
        auto* p = qobject_cast<TFRepComprasvsventas*>(w.data());
        ASSERT_TRUE(p);
        std::string huella;
        QString texto;
        p->presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
        p->edittri_fechad->setDate(QDate(2026, 3, 1));
        p->edittri_fechah->setDate(QDate(2026, 3, 11));
        p->editalm_codigo->setText(alm);
        p->btnImprimirClick();
        EXPECT_EQ(huella, esperada) << alm << ": " << texto.toStdString();
        delete w.data();
    }
}

// The supplier's last purchase within the criteria, annulled purchases aside.
TEST_P(ComprasVentas, LastPurchaseOfTheSupplier)
{
    prueba::articulo(c(), {.art = "A1"});
    prueba::articulo(c(), {.art = "A2"});
    compra(1, {{"A1", 1}}, QDate(2026, 1, 10));
    compra(2, {{"A2", 1}}, QDate(2026, 2, 20));
    compra(3, {{"A1", 1}}, QDate(2026, 3, 1), "R");
    compra(4, {{"A1", 1}}, QDate(2026, 3, 3), "A", "S2");
    FiltroComprasVentas f;
    EXPECT_FALSE(UltimaCompraSuplidor(c(), f).isValid());
    f.sup = "S1";
    EXPECT_EQ(UltimaCompraSuplidor(c(), f), QDate(2026, 2, 20));
    f.art = "A1";
    EXPECT_EQ(UltimaCompraSuplidor(c(), f), QDate(2026, 1, 10));
    f.art = "ZZ";
    EXPECT_FALSE(UltimaCompraSuplidor(c(), f).isValid());
}

// The screen: opens from the menu, fills the period, prints one landscape line per article,
// points at a missing end date without a message, and takes the period's start from the
// supplier's last purchase.
TEST_P(ComprasVentas, PurchasesVersusSalesScreen)
{
    prueba::articulo(c(), {.art = "A1", .descripcion = "ARROZ", .existencias = {{"01", 30}}});
    compra(1, {{"A1", 50}}, QDate(2026, 3, 2));
    venta(1, "A1", 20, 0, QDate(2026, 3, 5));

    QPointer<ui::ChildWindow> w = CrearVentana("TFRepComprasvsventas");
    ASSERT_TRUE(w);
    auto* p = qobject_cast<TFRepComprasvsventas*>(w.data());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->edittri_fechah->date(), QDate::currentDate());
    EXPECT_EQ(p->edittri_fechad->date(), QDate::currentDate().addDays(-90));
    int presentados = 0;
    p->presentar = [&](report::Report&) { ++presentados; };

    p->editsup_codigo->setText("S1");
    p->editsup_codigoExit();
    EXPECT_EQ(p->edittri_fechad->date(), QDate(2026, 3, 2));
    EXPECT_EQ(p->editsuplidor->text(), "SUPLIDOR");
    p->editsup_codigo->clear();
    p->edittri_fechad->setDate(QDate(2026, 3, 1));
    p->edittri_fechah->setDate(QDate(2026, 3, 11));
    p->btnImprimirClick();
    ASSERT_EQ(presentados, 1);
    report::Report* r = p->ppReporte();
    EXPECT_TRUE(r->page().isLandscape());
    const QStringList t = r->generate().texts(0);
    for (const char* s : {"Reporte de Compras Vs Ventas", "Desde el 01/03/2026 hasta el 11/03/2026",
                          "Dias transcurridos: 10", "ARROZ", "50.00", "20.00", "2.00", "30.00",
                          "15.00", "150.00"})
        EXPECT_TRUE(t.contains(s)) << s;

    // After "Limpiar" the end date is to be typed: printing only points at it.
    p->btnLimpiarClick();
    EXPECT_TRUE(p->edittri_fechah->isBlank());
    EXPECT_EQ(p->edittri_fechad->date(), QDate::currentDate());
    EXPECT_EQ(p->editloc_codigo->text(), "01");
    (*mensajes)->clear();
    p->btnImprimirClick();
    EXPECT_EQ(presentados, 1);
    EXPECT_TRUE((*mensajes)->texts().isEmpty());
    delete w.data();
}

// Without movement: stock in the warehouse and no sale out of it in the period by a document
// still standing; purchases are no movement; the last sale ever is shown.
TEST_P(ComprasVentas, ArticlesWithoutMovementInThePeriod)
{
    for (const char* art : {"B1", "B2", "B3", "B4", "B6", "B7"})
        prueba::articulo(c(), {.art = art, .descripcion = QString("ART ") + art,
                               .existencias = {{"01", 5}, {"02", 5}}});
    prueba::articulo(c(), {.art = "B5", .existencias = {{"01", 0}}});
    salidaVenta(1, "B1", QDate(2026, 2, 10));
    venta(1, "B1", 1, 0, QDate(2026, 2, 10));
    salidaVenta(2, "B3", QDateTime(QDate(2026, 3, 31), QTime(15, 30)));  // the last day
    venta(2, "B3", 1, 0, QDate(2026, 3, 31));
    compra(1, {{"B4", 3}}, QDate(2026, 3, 15));
    salidaVenta(3, "B6", QDate(2026, 3, 15), "R");  // annulled sale
    salidaVenta(4, "B7", QDate(2026, 3, 15), "A", "02");  // sold from another warehouse

    FiltroSinMovimientos f;
    f.alm = "01";
    f.desde = QDate(2026, 3, 1);
    f.hasta = QDate(2026, 3, 31);
    QMap<QString, QDate> filas;  // never sold: an invalid date
    for (const db::Row& r : ConsultaArticulosSinMovimientos(c(), f)->abrir().rows())
        filas.insert(r.str("art_codigo").trimmed(),
                     r.isNull("fac_fecha") ? QDate() : r.date("fac_fecha"));
    EXPECT_EQ(filas.keys(), QStringList({"B1", "B2", "B4", "B6", "B7"}));
    EXPECT_EQ(filas["B1"], QDate(2026, 2, 10));
    EXPECT_FALSE(filas["B2"].isValid());

    f.alm.clear();  // a warehouse must be given
    EXPECT_TRUE(ConsultaArticulosSinMovimientos(c(), f)->abrir().isEmpty());

    QPointer<ui::ChildWindow> w = CrearVentana("TFRepArticulosSinMovimientos");
    ASSERT_TRUE(w);
    auto* p = qobject_cast<TFRepArticulosSinMovimientos*>(w.data());
    ASSERT_TRUE(p);
    p->presentar = [](report::Report&) {};
    p->editalm_codigo->setText("01");
    EXPECT_THROW(p->btnImprimirClick(), db::Error);  // no start date
    p->edittri_fechad->setDate(f.desde);
    try {
        p->btnImprimirClick();
        ADD_FAILURE() << "printed without an end date";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.text(), "Debe especificar una fecha de fin.");
    }
    p->edittri_fechah->setDate(f.hasta);
    p->btnImprimirClick();
    ASSERT_NE(p->ppReporte(), nullptr);
    const QStringList t = p->ppReporte()->generate().texts(0);
    for (const char* s : {"Reporte de Articulos sin Movimiento", "Desde el 01/03/2026 Hasta el 31/03/2026",
                          "ART B1", "10/02/2026", "Total Articulos:", "5"})
        EXPECT_TRUE(t.contains(s)) << s;
    delete w.data();
}

// Articles without movement print, in each order, what they printed when the select read every
// column of the stock view: the texts hashed, pinned from that reading.
TEST_P(ComprasVentas, ArticlesWithoutMovementPrintAsBefore)
{
    for (const auto& [art, nombre, stock] : {std::tuple{"B1", "ART Z", 6.0}, std::tuple{"B2", "ART Y", 7.0},
                                             std::tuple{"B3", "ART X", 8.0}, std::tuple{"B4", "ART W", 9.0}})
        prueba::articulo(c(), {.art = art, .descripcion = nombre, .existencias = {{"01", stock}, {"02", 5}}});
    // Three orders that differ: by code B1 B2 B4, by description B4 B2 B1, by reference B1 B4 B2.
    for (const auto& [art, ref] : {std::pair{"B1", "R2"}, std::pair{"B2", "R9"}, std::pair{"B4", "R5"}})
        ejecutar("update articulos set art_referencia = :ref where art_codigo = :art",
                 {{"ref", ref}, {"art", art}});
    salidaVenta(1, "B1", QDate(2026, 2, 10));
    venta(1, "B1", 1, 0, QDate(2026, 2, 10));
    salidaVenta(2, "B3", QDate(2026, 3, 20));
    venta(2, "B3", 1, 0, QDate(2026, 3, 20));
    salidaVenta(3, "B4", QDate(2026, 1, 15), "A", "02");
    venta(3, "B4", 1, 0, QDate(2026, 1, 15), "A", "02");
    for (const auto& [orden, esperada] :
         {std::pair{0, "8b6fef15ab1ee0b4"}, std::pair{1, "8ba11bdc11773c51"},
          std::pair{2, "d3094186771385ab"}}) {
        QPointer<ui::ChildWindow> w = CrearVentana("TFRepArticulosSinMovimientos");
        auto* p = qobject_cast<TFRepArticulosSinMovimientos*>(w.data());
        ASSERT_TRUE(p);
        std::string huella;
        QString texto;
        p->presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
        p->editalm_codigo->setText("01");
        p->edittri_fechad->setDate(QDate(2026, 3, 1));
        p->edittri_fechah->setDate(QDate(2026, 3, 31));
        p->setOpcion("rgOrden", orden);
        p->btnImprimirClick();
        EXPECT_EQ(huella, esperada) << orden << ": " << texto.toStdString();
        delete w.data();
    }
}

// "Fecha" reads the stock the closing of that day kept, never the current one.
TEST_P(ComprasVentas, CurrentStockAtAPastClosing)
{
    prueba::articulo(c(), {.art = "A1", .descripcion = "ARROZ", .existencias = {{"01", 30}}, .costo = 10});
    ejecutar("update articulos set art_porciento_itbis = 0");
    prueba::insertarFila(c(), "articulos_almacen_historico",
                         {{"cia_codigo", "01"}, {"alm_codigo", "01"}, {"tpi_codigo", "01"},
                          {"art_codigo", "A1"},
                          {"fecha_cierre", QDateTime(QDate(2026, 2, 28), QTime(23, 59))},
                          {"ara_existencia", 7}, {"ara_costo_promedio", 4}});
    FiltroInventarioActual f;
    f.costoUtilizado = "P";
    f.fechaCierre = QDate(2026, 2, 28);
    const QList<db::Row> filas = ConsultaInventarioActual(c(), f)->abrir().rows();
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas[0].dbl("ara_existencia"), 7);
    EXPECT_NEAR(filas[0].dbl("costo_total"), 28, 1e-9);
    f.fechaCierre = QDate(2026, 2, 27);  // no closing that day
    EXPECT_TRUE(ConsultaInventarioActual(c(), f)->abrir().isEmpty());
    f.fechaCierre = QDate();
    EXPECT_EQ(ConsultaInventarioActual(c(), f)->abrir().row().dbl("ara_existencia"), 30);

    TFRepInventarioActual p;
    p.presentar = [](report::Report&) {};
    p.editfecha->setDate(QDate(2026, 2, 28));
    p.btnImprimirClick();
    const QStringList t = p.ppReporte()->generate().texts(0);
    EXPECT_TRUE(t.contains("Inventario al 28/02/2026"));
    EXPECT_TRUE(t.contains("28.00"));
    p.editfecha->setDate(QDate(2026, 2, 27));
    EXPECT_THROW(p.btnImprimirClick(), db::Error);
}

TEST_P(ComprasVentas, BothReportsOpenFromTheMenu)
{
    QStringList enMenu;
    for (const menu::Item& i : menu::Items())
        if (i.clase) enMenu << QString::fromLatin1(i.clase);
    for (const char* clase : {"TFRepArticulosSinMovimientos", "TFRepComprasvsventas"}) {
        SCOPED_TRACE(clase);
        EXPECT_TRUE(enMenu.contains(clase));
        QPointer<ui::ChildWindow> w = CrearVentana(clase);
        ASSERT_TRUE(w);
        EXPECT_TRUE(qobject_cast<TFRepCriterios*>(w.data()));
        delete w.data();
    }
}

}  // namespace
