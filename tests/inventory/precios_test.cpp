/*
 * Exercises the inventory price rules against a database: offers, the price of a sale line, copied
 * customer price lists, bulk price and cost changes, the seller markup and the cost change screen.
 * The tests insert rows, call a rule and read its tables back, so they check stored data as well
 * as return values. The rules also depend on global codes for company, location, currency and cost
 * basis, which the base fixture resets before each test. A derived fixture adds the document
 * types, accounts, warehouses and stocked articles that the bulk changes need. The macro lines at
 * the end bind both suites to their parameters.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/context/globals.h"
#include "core/menu/menu.h"
#include "core/screens/ventanas.h"
#include "inventory/screens/uproactualizarpreciocosto.h"
#include "inventory/posteoinventario.h"
#include "inventory/precios_reglas.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "support/datos.h"
#include "support/rechazo.h"
#include "support/fixture.h"

namespace {

// Both ends of the offer period count as inside it: the cases dated 1 and 31 March below expect an
// offer, while 28 February expects none.
const QDate kMarzo(2026, 3, 1);
const QDate kFinMarzo(2026, 3, 31);

// Base fixture for rules that need no documents. Tests insert just the rows they use, so a count
// over a whole table can be compared with an exact number.
class Precios : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        // The base setup runs first because the helpers work on the connection from c(). The
        // globals outlive a single test, so they are assigned here again: one test switches the
        // cost basis to "X", others change the location or the user, and none of that may reach
        // the next test.
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_mon_codigo = "RD$";
        gs_costo_utilizado = "P";
        gs_usr_codigo.clear();
    }

    // The threshold is written to both cantidad_vendida and margen_minimo_venta, which is why an
    // offer with threshold 1 is later expected to report a minimum margin of 1. Give either precio
    // or porciento and leave the other at 0, unless the test is about which of them wins.
    void oferta(const QString& art, double umbral, const QDate& inicio, const QDate& fin,
                double precio, double porciento, const QString& estado = "A")
    {
        prueba::insertarFila(c(), "oferta_articulo",
                             {{"cia_codigo", "01"}, {"art_codigo", art}, {"fecha_inicio", inicio},
                              {"fecha_fin", fin}, {"cantidad_vendida", umbral},
                              {"porciento_descuento", porciento}, {"precio", precio},
                              {"margen_minimo_venta", umbral}, {"cantidad_adicional", 0},
                              {"estado", estado}});
    }
    // The update filters by article code alone, so the same code in another company would get the
    // brand too. Call it after the article exists, otherwise it changes no row.
    void marca(const QString& art, const QString& mar)
    {
        db::Query q(c());
        q.sql("update articulos set mar_codigo = :mar where art_codigo = :art")
            .bind("mar", mar)
            .bind("art", art)
            .exec();
    }
    // Reads the first column of the first row. An empty result gives -1, which no count or price
    // expected in these tests equals, so a missing row fails the comparison instead of passing as
    // 0.
    double valor(const QString& sql)
    {
        db::Query q(c(), sql);
        q.open();
        return q.isEmpty() ? -1 : q.row().dbl(q.columnNames().first());
    }
};

// Among the active offers whose period holds the date, the highest threshold not above the
// line's quantity applies; inactive and out-of-period offers never do.
TEST_P(Precios, OfertaPorUmbralYFecha)
{
    oferta("A1", 1, kMarzo, kFinMarzo, 0, 5);
    oferta("A1", 10, kMarzo, kFinMarzo, 0, 12);
    // This threshold is the best match for a quantity of 25 but is inactive, so that case must
    // fall back to threshold 10.
    oferta("A1", 20, kMarzo, kFinMarzo, 0, 30, "I");
    // The only April offer starts at 5 units: on 10 April a quantity of 6 finds it and 4 finds
    // nothing, even though the March offer with threshold 1 would accept 4.
    oferta("A1", 5, QDate(2026, 4, 1), QDate(2026, 4, 30), 90, 0);
    // An offer on another article with the same threshold and dates, so a search that ignored the
    // article code would have two candidates.
    oferta("B1", 1, kMarzo, kFinMarzo, 0, 50);
    struct Caso {
        QDate fecha;
        double cantidad;
        bool hay;
        // Threshold of the offer expected to apply, which tells the offers apart. It is 0 when
        // none applies, so the result must also come back with a quantity of 0.
        double umbral;
    } casos[] = {
        {{2026, 3, 15}, 12, true, 10}, {{2026, 3, 15}, 5, true, 1},
        {{2026, 3, 15}, 0.5, false, 0}, {{2026, 3, 15}, 25, true, 10},
        {kFinMarzo, 1, true, 1},        {kMarzo, 10, true, 10},
        {{2026, 2, 28}, 12, false, 0},  {{2026, 4, 10}, 6, true, 5},
        {{2026, 4, 10}, 4, false, 0},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(QString(k.fecha.toString(Qt::ISODate) + " x " + QString::number(k.cantidad)).toStdString());
        const OfertaVenta o = BuscarOfertaArticulo(c(), "01", "A1", k.fecha, k.cantidad);
        EXPECT_EQ(o.hay, k.hay);
        EXPECT_DOUBLE_EQ(o.cantidad, k.umbral);
    }
    // The same article, date and quantity that find an offer in company 01 find none under a
    // company code without offers.
    EXPECT_FALSE(BuscarOfertaArticulo(c(), "-1", "A1", {2026, 3, 15}, 12).hay);
}

// The line price: the offer's fixed price or discount (only for customers with offers), then
// the customer's agreed price above 0 over any of them; the list price otherwise.
TEST_P(Precios, PrecioDeLineaDeVenta)
{
    // This offer carries both a fixed price and a percentage. The fixed price wins and the
    // percentage is dropped: the cases expect 80 with a discount of 0, not 80 less 7 %.
    oferta("FIJO", 1, kMarzo, kFinMarzo, 80, 7);
    oferta("DESC", 1, kMarzo, kFinMarzo, 0, 15);
    prueba::cliente(c(), "C1");
    prueba::cliente(c(), "C2");
    for (const char* art : {"FIJO", "DESC"})
        prueba::insertarFila(c(), "articulo_cliente",
                             {{"cia_codigo", "01"}, {"clt_codigo", "C1"}, {"art_codigo", art},
                              {"art_precio_pormayor", 70}, {"art_precio_detalle", 70}});
    // An agreed price of 0 counts as no agreement: C2 still pays the list price of 100 for DESC,
    // with the offer's 15 % discount.
    prueba::insertarFila(c(), "articulo_cliente",
                         {{"cia_codigo", "01"}, {"clt_codigo", "C2"}, {"art_codigo", "DESC"},
                          {"art_precio_pormayor", 0}, {"art_precio_detalle", 0}});
    // An agreed price replaces the price but leaves the offer's discount standing: C1 with offers
    // gets 70 and still 15 % on DESC. Without offers the same customer gets 70 and no discount.
    // The oferta flag stays true even where the agreed price displaced the fixed one, as for C1
    // and FIJO.
    struct Caso {
        const char* clt;
        bool aplica;
        const char* art;
        double precio;
        double descuento;
        bool oferta;
    } casos[] = {
        {"C2", true, "FIJO", 80, 0, true},   {"C2", true, "DESC", 100, 15, true},
        {"C2", false, "FIJO", 100, 0, false}, {"C1", true, "FIJO", 70, 0, true},
        {"C1", true, "DESC", 70, 15, true},  {"C1", false, "DESC", 70, 0, false},
        {"C2", true, "OTRO", 100, 0, false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(QString(QString(k.clt) + " " + k.art + (k.aplica ? " con ofertas" : "")).toStdString());
        // The quantity of 2 clears the threshold of 1 in both offers, and 100 is the list price
        // used when nothing else sets one.
        const PrecioLinea p = PrecioLineaVenta(c(), k.clt, k.aplica, k.art, {2026, 3, 15}, 2, 100);
        EXPECT_DOUBLE_EQ(p.precio, k.precio);
        EXPECT_DOUBLE_EQ(p.porcientoDescuento, k.descuento);
        EXPECT_EQ(p.oferta, k.oferta);
        // The minimum margin comes from the offer, so it is 0 whenever no offer applied, even if
        // an agreed price did.
        EXPECT_DOUBLE_EQ(p.margenMinimo, p.oferta ? 1 : 0);
    }
}

// Generating again over the same dates updates the article's offer; other dates add one. New
// offers apply from one unit on.
TEST_P(Precios, GenerarOfertas)
{
    prueba::articulo(c(), {.art = "A1"});
    prueba::articulo(c(), {.art = "A2"});
    // B1 has its own line and no brand, so neither the run for M1 nor the run for L1 may count it.
    prueba::articulo(c(), {.art = "B1", .lin = "L2"});
    marca("A1", "M1");
    marca("A2", "M1");
    // A fixed price offer on exactly the dates generated below. The first run has to take over
    // this row and clear its price, since a price left at 50 would win over the new percentage.
    oferta("A1", 1, kMarzo, kFinMarzo, 50, 0);

    // The return value counts the articles handled, whether their offer was added or updated. The
    // first run updates A1 and adds A2, the second updates both, and the table still holds two
    // rows.
    EXPECT_EQ(GenerarOfertas(c(), {.mar = "M1"}, kMarzo, kFinMarzo, 10), 2);
    EXPECT_EQ(GenerarOfertas(c(), {.mar = "M1"}, kMarzo, kFinMarzo, 12), 2);
    EXPECT_EQ(valor("select count(*) as n from oferta_articulo"), 2);
    const OfertaVenta a1 = BuscarOfertaArticulo(c(), "01", "A1", {2026, 3, 9}, 1);
    EXPECT_TRUE(a1.hay);
    EXPECT_DOUBLE_EQ(a1.precio, 0);  // the generated discount applies, not a stale fixed price
    EXPECT_DOUBLE_EQ(a1.porciento, 12);

    // The April dates match no existing offer, so two rows are added to the two from March, giving
    // four.
    EXPECT_EQ(GenerarOfertas(c(), {.lin = "L1"}, {2026, 4, 1}, {2026, 4, 30}, 5), 2);
    EXPECT_EQ(valor("select count(*) as n from oferta_articulo"), 4);
    // A criterion that matches no article is a normal result of 0, unlike an empty criterion,
    // which is refused below.
    EXPECT_EQ(GenerarOfertas(c(), {.mar = "VACIA"}, kMarzo, kFinMarzo, 5), 0);

    for (const auto& [criterio, mensaje] :
         QList<QPair<CriterioArticulos, QString>>{
             {{}, "Debe especificar una linea o una marca"},
         }) {
        try {
            GenerarOfertas(c(), criterio, kMarzo, kFinMarzo, 5);
            // ADD_FAILURE records the failure without throwing, so the catch below cannot swallow
            // it.
            ADD_FAILURE() << "sin rechazo";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.text(), mensaje);
        }
    }
}

// The list reaches the other active customers of the same tax number, updating the articles the
// source has and leaving the rest; a blank tax number is nobody's match.
TEST_P(Precios, CopiarPreciosMismoRnc)
{
    // C1 is the source. C2 already has a list to merge into and C3 has none; C4 is excluded as
    // inactive and C5 by its different number. C6 and C7 share a blank number and must not be
    // taken for a match.
    struct Cliente {
        const char* clt;
        const char* rnc;
        const char* estado;
        QList<QPair<QString, double>> precios;
    } clientes[] = {
        {"C1", "101", "A", {{"A1", 50}, {"A2", 60}}},
        {"C2", "101", "A", {{"A1", 10}, {"A9", 99}}},
        {"C3", "101", "A", {}},
        {"C4", "101", "I", {}},
        {"C5", "202", "A", {}},
        {"C6", "", "A", {{"A1", 5}}},
        {"C7", "", "A", {}},
    };
    for (const Cliente& k : clientes) {
        prueba::insertarFila(c(), "clientes", {{"cia_codigo", "01"}, {"clt_codigo", k.clt},
                                               {"clt_nombres", "CLIENTE"}, {"clt_rnc", k.rnc},
                                               {"clt_estado", k.estado}});
        for (const auto& [art, precio] : k.precios)
            prueba::insertarFila(c(), "articulo_cliente",
                                 {{"cia_codigo", "01"}, {"clt_codigo", k.clt}, {"art_codigo", art},
                                  {"unm_codigo", "UND"}, {"art_precio_pormayor", precio},
                                  {"art_precio_detalle", precio}});
    }
    // Flattens the whole table into one ordered string, so a single comparison catches rows that
    // are missing, changed or unexpected. The two figures after the equals sign are the wholesale
    // and the retail price.
    const auto lista = [this] {
        QStringList l;
        db::Query q(c(), "select clt_codigo, art_codigo, art_precio_pormayor as p,"
                         " art_precio_detalle as d from articulo_cliente order by clt_codigo, art_codigo");
        q.open();
        for (const db::Row& r : q.rows())
            l << QString("%1/%2=%3/%4").arg(r.str("clt_codigo"), r.str("art_codigo")).arg(r.dbl("p")).arg(r.dbl("d"));
        return l.join(' ');
    };
    // The result is 2 although four rows are written: A1 and A2 for both C2 and C3.
    EXPECT_EQ(CopiarPreciosMismoRnc(c(), "C1"), 2);
    // In C2's list A1 goes from 10 to 50, A2 is added and A9 keeps its 99. Nothing appears for C4,
    // C5 or C7, and C6 keeps its own price.
    EXPECT_EQ(lista(), "C1/A1=50/50 C1/A2=60/60 C2/A1=50/50 C2/A2=60/60 C2/A9=99/99 "
                       "C3/A1=50/50 C3/A2=60/60 C6/A1=5/5");
    // C7 also has a blank number, yet gets 0 instead of the error raised for C6 below: an empty
    // source list is settled before the lack of matching customers matters.
    EXPECT_EQ(CopiarPreciosMismoRnc(c(), "C7"), 0);  // no prices: nothing to copy
    for (const char* clt : {"C6", "C5"}) {
        // C5 needs a price of its own first. With an empty list the call would return 0, as for
        // C7, and never reach the refusal being tested.
        if (QString(clt) == "C5")
            prueba::insertarFila(c(), "articulo_cliente",
                                 {{"cia_codigo", "01"}, {"clt_codigo", "C5"}, {"art_codigo", "A1"},
                                  {"art_precio_pormayor", 1}, {"art_precio_detalle", 1}});
        try {
            CopiarPreciosMismoRnc(c(), clt);
            ADD_FAILURE() << clt;
        } catch (const db::Error& e) {
            EXPECT_EQ(e.text(), kSinClientesMismoRnc);
        }
    }
}

// Adds what a bulk change needs to write documents. The expected figures in the tests are worked
// out from the prices, stocks and costs set here, so changing one means recalculating them.
class CambioPrecios : public Precios {
  protected:
    void SetUp() override
    {
        Precios::SetUp();
        // Both counters start at 0, so the first document of a type is number 1.
        prueba::tipoDocumento(c(), {.tdo = "AP", .secuencia = 0});
        prueba::tipoDocumento(c(), {.tdo = "AC", .secuencia = 0});
        db::Query q(c());
        q.sql("update parametros_inv set par_tdo_ajuste_precios = 'AP',")
            .sql("       par_tdo_ajuste_costos = 'AC' where cia_codigo = '01'")
            .exec();
        // The inventory account, expected on the first accounting line of a cost change; the
        // second line carries the account passed in cat_concepto.
        prueba::insertarFila(c(), "parametros_con", {{"cia_codigo", "01"}, {"cat_inventario", "1101"}});
        prueba::almacen(c(), "02");
        // A1 is held in both warehouses, 5 and 3 units, at a cost of 10. A2 is held only in 01, 2
        // units at a cost of 50, so a run limited to warehouse 02 has nothing for A2.
        prueba::articulo(c(), {.art = "A1", .precio = 200, .existencias = {{"01", 5}, {"02", 3}},
                               .costo = 10});
        prueba::articulo(c(), {.art = "A2", .precio = 100, .existencias = {{"01", 2}}, .costo = 50});
        marca("A1", "M1");
    }
    double precio(const QString& art)
    {
        return valor("select art_precio from articulos where art_codigo = '" + art + "'");
    }
    // Returns an empty string when the change goes through. A rejection without text becomes
    // "(silencio)", so it cannot be mistaken for success. Only db::Error is caught; other
    // exceptions reach the test.
    QString error(const CambioPrecioCosto& k)
    {
        try {
            ActualizarPrecioCosto(c(), k);
        } catch (const db::Error& e) {
            return e.text().isEmpty() ? QString("(silencio)") : e.text();
        }
        return {};
    }
};

// Each price changes once however many warehouses are listed; over costs it takes the cost of
// the first listed warehouse holding the article; every run leaves one posted record.
TEST_P(CambioPrecios, PreciosPorPorcientoYMonto)
{
    gs_costo_utilizado = "X";  // over costs: the standard cost
    // A percentage moves the price, while an amount becomes the new price: with monto 15, A2 goes
    // from 100 to 15, not 115. Over costs the percentage is taken of the cost and added to the
    // price: A1 gives 200 + 10 % of 10 = 201 and A2 gives 100 + 10 % of 50 = 105. With only
    // warehouse 02 listed, A2 stays at 100. Two listed warehouses still give 220 for A1, not 242.
    struct Caso {
        ModoCambio modo;
        bool aumentar;
        double porciento;
        double monto;
        CriterioArticulos criterio;
        QStringList almacenes;
        double a1;
        double a2;
    } casos[] = {
        {ModoCambio::Precios, true, 10, 0, {}, {"01", "02"}, 220, 110},
        {ModoCambio::Precios, false, 10, 0, {}, {"01"}, 180, 90},
        {ModoCambio::Precios, true, 10, 0, {.mar = "M1"}, {"01"}, 220, 100},
        {ModoCambio::Precios, true, 0, 15, {.art = "A2"}, {"01"}, 200, 15},
        {ModoCambio::PreciosSobreCostos, true, 10, 0, {}, {"02", "01"}, 201, 105},
        {ModoCambio::PreciosSobreCostos, false, 10, 0, {}, {"02"}, 199, 100},
    };
    int n = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(++n);
        // Prices go back to 200 and 100 before each case so that changes do not accumulate. The
        // documents do accumulate, which is why the checks below filter by number and type.
        db::Query r(c());
        r.sql("update articulos set art_precio = case art_codigo when 'A1' then 200 else 100 end")
            .exec();
        const ResultadoCambio res = ActualizarPrecioCosto(
            c(), {.modo = k.modo, .aumentar = k.aumentar, .porciento = k.porciento,
                  .monto = k.monto, .criterio = k.criterio, .almacenes = k.almacenes});
        EXPECT_NEAR(precio("A1"), k.a1, 1e-6);
        EXPECT_NEAR(precio("A2"), k.a2, 1e-6);
        // This has to stop the test on failure, because first() below is not valid on an empty
        // list.
        ASSERT_EQ(res.documentos.size(), 1);
        // Only a plain price change is filed under AP. A change over costs is filed under AC,
        // although it too alters prices.
        const QString doc = QString(" where tri_codigo = %1 and tdo_codigo = '%2'")
                                .arg(res.documentos.first().second)
                                .arg(k.modo == ModoCambio::Precios ? "AP" : "AC");
        EXPECT_EQ(valor("select count(*) as n from transacciones_inv_detalle" + doc), res.articulos);
        // A price change is posted at once, with state 'A' and tri_lectura_inicial 0. A cost
        // change is left at 'P' and 1 until its posting runs.
        EXPECT_EQ(valor("select count(*) as n from transacciones_inv" + doc +
                        " and tri_estado = 'A' and tri_lectura_inicial = 0"), 1);
    }
}

// A refused or empty run changes nothing, writes no document and names the reason.
TEST_P(CambioPrecios, RechazosNoEscribenNada)
{
    // A valid run, from which each case departs in one respect, so the message can only come from
    // that departure.
    const CambioPrecioCosto base{.modo = ModoCambio::Precios, .porciento = 10, .almacenes = {"01"}};
    struct Caso {
        CambioPrecioCosto k;
        QString mensaje;
    } casos[] = {
        {[&] { auto k = base; k.criterio.mar = "VACIA"; return k; }(), kSinRegistrosActualizar},
        {[&] { auto k = base; k.porciento = 0; return k; }(),
         "Debe especificar un porciento o monto válido."},
        {[&] { auto k = base; k.monto = 5; return k; }(), "STOP!!! Debe especificar un artículo."},
        {[&] { auto k = base; k.almacenes = {"", " "}; return k; }(), "STOP!!! Debe digitar un almacén."},
        {[&] { auto k = base; k.modo = ModoCambio::Costos; return k; }(),
         "STOP!!! Cuenta contable no válida para el concepto."},
        {[&] { auto k = base; k.almacenes = {"01", "99"}; return k; }(), "Almacén no encontrado: 99"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.mensaje.toStdString());
        EXPECT_EQ(error(k.k), k.mensaje);
        // The location must be intact after a refusal too, since later work in the same session
        // reads it.
        EXPECT_EQ(gs_loc_codigo, "01");
    }
    EXPECT_EQ(precio("A1"), 200);
    EXPECT_EQ(valor("select count(*) as n from transacciones_inv"), 0);
}

// No run leaves a price or a cost below 0: a decrease of 100 % or more is refused before
// anything is asked or written (found: "Disminuir" 150 % turned a price of 21.49 into -10.75 and
// an average cost of 11.4383 into a pending cost of -5.7192, every article's at once with none
// chosen), and a price over costs that the cost's share would take below 0 is refused naming
// the article. Nothing is written.
TEST_P(CambioPrecios, NoRunLeavesAPriceOrCostBelowZero)
{
    // These values decide the last case. For A2, 80 % of its cost of 50 is 40, more than its price
    // of 30, so the result would be -10. A1 stays above 0 at the same percentage, so the message
    // must name A2.
    ejecutar("update articulos set art_precio = 21.49 where art_codigo = 'A1'");
    ejecutar("update articulos set art_precio = 30 where art_codigo = 'A2'");
    ejecutar("update articulos_almacen set ara_costo_promedio = 11.4383 where art_codigo = 'A1'");
    const QString porciento = "El porciento a disminuir debe ser menor que 100.";
    struct Caso {
        const char* nombre;
        CambioPrecioCosto k;
        QString mensaje;
    } casos[] = {
        {"prices down 150 %, no article chosen",
         {.modo = ModoCambio::Precios, .aumentar = false, .porciento = 150, .almacenes = {"01"}},
         porciento},
        {"prices down 100 %",
         {.modo = ModoCambio::Precios, .aumentar = false, .porciento = 100,
          .criterio = {.art = "A1"}, .almacenes = {"01"}},
         porciento},
        {"costs down 150 %",
         {.modo = ModoCambio::Costos, .aumentar = false, .porciento = 150,
          .criterio = {.art = "A1"}, .almacenes = {"01"}, .cat_concepto = "6101"},
         porciento},
        {"prices over costs down 80 %: 30.00 less 80 % of 50.00",
         {.modo = ModoCambio::PreciosSobreCostos, .aumentar = false, .porciento = 80,
          .almacenes = {"01"}},
         "El nuevo precio del artículo A2 sería menor que 0."},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // A snapshot of the data before and after shows that nothing was written, without listing
        // the tables a run might touch.
        const auto antes = prueba::fotoDatos(c());
        // Both calls sit inside one expected rejection, so a case passes whichever of them
        // refuses, as long as the text matches.
        EXPECT_EQ(prueba::rechazo([&] { ValidarCambioPrecioCosto(k.k); ActualizarPrecioCosto(c(), k.k); }),
                  k.mensaje);
        EXPECT_EQ(prueba::fotoDatos(c()), antes) << "wrote";
        EXPECT_EQ(gs_loc_codigo, "01");
    }
    // Down 99 %: what is left, never below 0.
    ActualizarPrecioCosto(c(), {.modo = ModoCambio::Precios, .aumentar = false, .porciento = 99,
                                .criterio = {.art = "A1"}, .almacenes = {"01"}});
    // One percent of 21.49 is 0.2149. The bounds leave room for rounding while proving that the
    // price did fall.
    EXPECT_GE(precio("A1"), 0);
    EXPECT_LT(precio("A1"), 0.22);
}

// The cost run leaves a pending cost update per warehouse with the new unit costs and the two
// accounting lines of the value change; the cost update posting then applies the costs.
TEST_P(CambioPrecios, CostosPendientesYPosteo)
{
    const ResultadoCambio res =
        ActualizarPrecioCosto(c(), {.modo = ModoCambio::Costos, .aumentar = false, .porciento = 20,
                                    .criterio = {.art = "A1"}, .almacenes = {"01"},
                                    .cat_concepto = "6101"});
    ASSERT_EQ(res.documentos.size(), 1);
    const qint64 tri = res.documentos.first().second;
    const QString doc = QString(" where tdo_codigo = 'AC' and tri_codigo = %1").arg(tri);
    EXPECT_EQ(valor("select count(*) as n from transacciones_inv" + doc +
                    " and tri_estado = 'P' and tri_lectura_inicial = 1"), 1);
    // The cost of 10 less 20 % is 8.
    EXPECT_NEAR(valor("select dti_costo_unitario from transacciones_inv_detalle" + doc), 8, 1e-6);
    // Five units losing 2 each are worth 10. On a decrease the inventory account is credited and
    // the concept's account debited, so the two lines balance.
    struct Linea {
        int item;
        const char* cuenta;
        double debito;
        double credito;
    } lineas[] = {{1, "1101", 0, 10}, {2, "6101", 10, 0}};
    for (const Linea& l : lineas) {
        SCOPED_TRACE(l.item);
        db::Query q(c());
        q.sql("select cat_codigo, tdc_debito, tdc_credito from transacciones_inv_contable" + doc)
            .sql("   and tdc_item = :item")
            .bind("item", l.item)
            .open();
        ASSERT_FALSE(q.isEmpty());
        EXPECT_EQ(q.str("cat_codigo"), l.cuenta);
        EXPECT_NEAR(q.dbl("tdc_debito"), l.debito, 1e-6);
        EXPECT_NEAR(q.dbl("tdc_credito"), l.credito, 1e-6);
    }
    // The stored cost is still 10 here: the run only prepares the document, and the posting below
    // brings it to 8.
    EXPECT_NEAR(valor("select ara_costo_promedio from articulos_almacen where art_codigo = 'A1'"
                      " and alm_codigo = '01'"), 10, 1e-6);

    EXPECT_EQ(ActualizarCostos(c(), "AC", tri), Posteo::Actualizado);
    EXPECT_NEAR(valor("select ara_costo_promedio from articulos_almacen where art_codigo = 'A1'"
                      " and alm_codigo = '01'"), 8, 1e-6);
}

// An amount over two warehouses: one pending document each, under the first location the
// warehouse is linked to and numbered by its counter; the working location comes back.
TEST_P(CambioPrecios, CostosPorAlmacenYLocalidad)
{
    prueba::localidad(c(), "02");
    prueba::localidad(c(), "05");
    // Together with the update below, this leaves warehouse 02 linked to locations 02 and 05 and
    // no longer to 01, so "first" has to mean 02.
    prueba::insertarFila(c(), "almacen_localidad", {{"cia_codigo", "01"}, {"alm_codigo", "02"}, {"loc_codigo", "05"}});
    db::Query q(c());
    q.sql("update almacen_localidad set loc_codigo = '02' where alm_codigo = '02' and loc_codigo = '01'")
        .exec();
    // The two counters are far apart so that the number reveals the location used: 41 means
    // location 02, whereas 71 would mean 05.
    for (const auto& [loc, ultimo] : {QPair<QString, int>{"02", 40}, {"05", 70}})
        prueba::insertarFila(c(), "secuencia_documentos_loc",
                             {{"cia_codigo", "01"}, {"loc_codigo", loc}, {"tdo_codigo", "AC"},
                              {"tdo_secuencia", ultimo}});
    // The working location differs from both locations the run uses, so the check afterwards fails
    // if it is not restored.
    gs_loc_codigo = "05";

    // The blank entry between the two warehouses is skipped, so two documents result and not
    // three.
    const ResultadoCambio res =
        ActualizarPrecioCosto(c(), {.modo = ModoCambio::Costos, .monto = 15,
                                    .criterio = {.art = "A1"}, .almacenes = {"01", "", "02"},
                                    .cat_concepto = "6101"});
    EXPECT_EQ(gs_loc_codigo, "05");
    ASSERT_EQ(res.documentos.size(), 2);
    EXPECT_EQ(res.documentos[0], (QPair<QString, qint64>{"01", 1}));
    EXPECT_EQ(res.documentos[1], (QPair<QString, qint64>{"02", 41}));
    EXPECT_EQ(valor("select count(*) as n from transacciones_inv_detalle"
                    " where tdo_codigo = 'AC' and dti_costo_unitario = 15"), 2);
    EXPECT_NEAR(valor("select tdc_debito from transacciones_inv_contable where loc_codigo = '02'"
                      " and tdc_item = 1"), 15, 1e-6);  // 3 x (15 - 10)

    // A failing run (no stock row in warehouse 02 for A2) restores the location as well.
    EXPECT_EQ(error({.modo = ModoCambio::Costos, .monto = 15, .criterio = {.art = "A2"},
                     .almacenes = {"01", "02"}, .cat_concepto = "6101"}),
              kSinRegistrosActualizar);
    EXPECT_EQ(gs_loc_codigo, "05");
    EXPECT_EQ(valor("select count(*) as n from transacciones_inv"), 2);
}

TEST_P(CambioPrecios, FacturarDebajoCosto)
{
    EXPECT_EQ(MarcarFacturarDebajoCosto(c(), {.mar = "M1"}, true), 1);
    EXPECT_EQ(MarcarFacturarDebajoCosto(c(), {.art = "A2"}, false), 1);
    // Sorted by code, the first row is A1, marked through its brand, and the second is A2,
    // unmarked by its code.
    db::Query q(c(), "select art_codigo, art_facturar_debajo_costo as f from articulos order by art_codigo");
    q.open();
    EXPECT_EQ(q.str("f"), "S");
    q.next();
    EXPECT_EQ(q.str("f"), "N");
}

// The markup reaches exactly the matching articles of the company; the audit file holds the
// statement, and a file that cannot be written leaves every markup as it was.
TEST_P(CambioPrecios, MarkupVendedor)
{
    // A stock row with quantity 0 is enough for an article to belong to a warehouse: filtering by
    // 02 expects A3 to change.
    prueba::articulo(c(), {.art = "A3", .lin = "L2", .existencias = {{"02", 0}}});
    // The same article code in another company, whose markup must stay at 0 in all the cases.
    prueba::articulo(c(), {.art = "A1", .cia = "02"});
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const QString carpeta = QDir::temp().filePath(
        QString("quimbo_markup_%1").arg(QCoreApplication::applicationPid()));
    const auto markups = [this] {
        QStringList m;
        db::Query q(c(), "select cia_codigo, art_codigo, art_markup_vendedor as m from articulos"
                         " order by cia_codigo, art_codigo");
        q.open();
        for (const db::Row& r : q.rows())
            m << r.str("art_codigo") + "=" + QString::number(r.dbl("m"));
        return m.join(' ');
    };
    // The last case matches nothing, because the only article of line L2 has no stock row in
    // warehouse 01. Its audit file is still expected, as the checks on the file run for that case
    // too.
    struct Caso {
        CriterioArticulos criterio;
        QString alm;
        QString esperado;  // 01/A1 01/A2 01/A3 02/A1
    } casos[] = {
        {{}, "", "A1=7 A2=7 A3=7 A1=0"},
        {{}, "02", "A1=7 A2=0 A3=7 A1=0"},
        {{.mar = "M1"}, "", "A1=7 A2=0 A3=0 A1=0"},
        {{.lin = "L2"}, "01", "A1=0 A2=0 A3=0 A1=0"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.esperado.toStdString());
        db::Query(c(), "update articulos set art_markup_vendedor = 0").exec();
        // The user code becomes part of the audit file's name, checked below.
        gs_usr_codigo = "ANA";
        const QString ruta = CambiarMarkupVendedor(c(), k.criterio, k.alm, 7, carpeta);
        EXPECT_EQ(markups(), k.esperado);
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(texto.startsWith("update articulos set art_markup_vendedor = 7.00\nwhere cia_codigo = '01'"));
        EXPECT_EQ(texto.contains("and alm_codigo = '02'"), k.alm == "02");
        EXPECT_TRUE(QFileInfo(ruta).fileName().startsWith("actmarkupvendedor_ANA_"));
        EXPECT_EQ(QFileInfo(ruta).fileName().size(), QString("actmarkupvendedor_ANA_").size() + 14);
    }
    // The folder has to go before a plain file can take the same path.
    QDir(carpeta).removeRecursively();

    // A plain file where the folder should be: the change is cancelled.
    QFile estorbo(carpeta);
    ASSERT_TRUE(estorbo.open(QIODevice::WriteOnly));
    estorbo.close();
    // Starting again from 0 makes a change that slipped through visible, since the refused call
    // would set 9.
    db::Query(c(), "update articulos set art_markup_vendedor = 0").exec();
    EXPECT_THROW(CambiarMarkupVendedor(c(), {}, {}, 9, carpeta), db::Error);
    EXPECT_EQ(markups(), "A1=0 A2=0 A3=0 A1=0");
    QFile::remove(carpeta);
}

// The screen from the menu: the warehouse typed above stands for the empty list, the concept
// brings its account, and the run ends with the pending document and the success message.
TEST_P(CambioPrecios, PantallaCostosDesdeElMenu)
{
    registrarVentanas();
    bool enMenu = false;
    for (const menu::Item& i : menu::Items())
        enMenu = enMenu || QString::fromLatin1(i.clase ? i.clase : "") == "TFproActualizarPrecioCosto";
    EXPECT_TRUE(enMenu);
    prueba::insertarFila(c(), "conceptos_debitos_creditos",
                         {{"cia_codigo", "01"}, {"cdc_codigo", "AJ"}, {"cat_codigo", "6101"},
                          {"cdc_descripcion", "AJUSTE"}});
    // The QPointer turns null if the window is deleted, so it never dangles.
    QPointer<ui::ChildWindow> w = CrearVentana("TFproActualizarPrecioCosto");
    auto* p = qobject_cast<TFproActualizarPrecioCosto*>(w.data());
    ASSERT_TRUE(p);
    p->show();
    // Costs and increase are the initial choices. The test relies on the first and only switches
    // the second to decrease further down.
    EXPECT_TRUE(p->rbCostos->isChecked());
    EXPECT_TRUE(p->rbAumentar->isChecked());
    // Without a percentage the run stops before asking anything.
    (*mensajes)->setFallback(true);
    p->btnActualizar->click();
    EXPECT_EQ((*mensajes)->last(), "Debe especificar un porciento o monto válido.");

    p->editart_codigo->setText("A1");
    // Setting text from code does not move the focus, so the exit handlers are called by hand, as
    // leaving the field would do.
    EXPECT_TRUE(ui::guarded([p] { p->editart_codigoExit(); }));
    p->editalm_codigo->setText("01");
    EXPECT_TRUE(ui::guarded([p] { p->editalm_codigoExit(); }));
    p->editPorciento->setText("20");
    p->editcdc_codigo->setText("AJ");
    EXPECT_TRUE(ui::guarded([p] { p->editcdc_codigoExit(); }));
    p->rbDisminuir->setChecked(true);
    EXPECT_EQ(p->editcdc_descripcion->text(), "AJUSTE");
    p->btnActualizar->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso Concluido Satisfactoriamente.");
    EXPECT_EQ(p->memalmacen->toPlainText(), "01");
    EXPECT_EQ(p->editalm_codigo->text(), "01");
    // The same 10 less 20 % as in the direct call, which shows that the values typed on the screen
    // reach the rule.
    EXPECT_NEAR(valor("select dti_costo_unitario from transacciones_inv_detalle where tdo_codigo = 'AC'"),
                8, 1e-6);
    w->close();
    // Deletions requested through deleteLater wait for an event loop, and none runs here.
    // Delivering them now lets the window go before the fixture is torn down.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A parameterised suite runs only once it is instantiated, and a derived fixture is a suite of its
// own, so CambioPrecios needs its line as well. A new fixture here would need one too.
QUIMBO_EN_MOTORES(Precios);
QUIMBO_EN_MOTORES(CambioPrecios);

}  // namespace
