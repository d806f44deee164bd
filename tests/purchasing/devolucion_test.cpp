/*
 * Tests purchase returns from the arithmetic of one line up to the stored document, its accounting
 * entry and the supplier's debt. The fixture posts a small purchase, CO 1, and its helpers receive
 * further goods or return them through the same save and post functions or through the return
 * window. The usual path is purchase saved and posted, return worked out, saved and then posted; a
 * return is refused while its purchase is pending. Amounts are compared as stored in the tables,
 * so rounding to the cent is part of what is checked. Each engine test starts from freshly seeded
 * data.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QCheckBox>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "core/context/globals.h"
#include "core/documents/documento.h"
#include "core/menu/menu.h"
#include "core/screens/ventanas.h"
#include "inventory/ajustes_reglas.h"
#include "inventory/motorexistencias.h"
#include "inventory/posteoinventario.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "purchasing/devolucion_reglas.h"
#include "purchasing/recepcion_reglas.h"
#include "purchasing/posteocompras.h"
#include "purchasing/screens/uproactualizacioncompras.h"
#include "purchasing/screens/uprodevolucioncompras.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

// A line is taxed at its own rate, never the company's (18 here): on top of a cost without the
// tax, or as its share of a cost that holds it; the discount is dropped.
TEST(LineaDevolucionCompra, TheLineIsTaxedAtItsOwnRate)
{
    // Differs from the 16 % of several cases on purpose: if the company's rate were used, 10 x 100
    // would give 180 of tax and not 160.
    gr_cia_itbis = 18;
    struct Caso {
        const char* nombre;
        LineaDevolucionCompra linea;
        double itbis;
        double importe;
        double sinItbis;
    };
    // With the tax inside, 3 x 10.10 = 30.30 holds 30.30 x 16 / 116 = 4.18, which leaves 26.12.
    // With the tax on top, 3 x 10.105 is rounded to 30.32 first, and 16 % of that is 4.85, for
    // 35.17 in all.
    const Caso casos[] = {
        {"16 % on top", {.cantidad = 10, .costo = 100, .tasaItbis = 16}, 160, 1160, 1000},
        {"18 % on top, discount dropped",
         {.cantidad = 3, .costo = 100, .tasaItbis = 18, .descuento = 10}, 54, 354, 300},
        {"16 % on a cost of three decimals", {.cantidad = 3, .costo = 10.105, .tasaItbis = 16},
         4.85, 35.17, 30.32},
        {"16 % inside the cost", {.cantidad = 3, .costo = 10.10, .tasaItbis = 16, .itbisIncluido = true},
         4.18, 30.30, 26.12},
        {"18 % inside the cost", {.cantidad = 1, .costo = 100, .tasaItbis = 18, .itbisIncluido = true},
         15.25, 100, 84.75},
        {"untaxed, whatever was in its ITBIS cell", {.cantidad = 3, .costo = 100, .itbis = 54}, 0,
         300, 300},
        {"untaxed cost marked as holding no tax",
         {.cantidad = 2, .costo = 50.50, .itbisIncluido = true}, 0, 101, 101},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // The calculation writes into the line it is given, so it works on a copy and the case
        // stays as declared.
        LineaDevolucionCompra l = k.linea;
        CalcularLineaDevolucion(l);
        EXPECT_DOUBLE_EQ(l.itbis, k.itbis);
        EXPECT_DOUBLE_EQ(l.importe, k.importe);
        EXPECT_DOUBLE_EQ(l.descuento, 0);
        EXPECT_DOUBLE_EQ(MontoSinItbisDevolucion(l), k.sinItbis);
    }
    // The rate is a global, so it is put back to 0 for whatever runs next in the same process.
    gr_cia_itbis = 0;
}

// Seeds the document types, accounts and stock for returns, with one posted purchase to return
// from. Tests that need other figures add purchases of their own.
class Devoluciones : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_mon_codigo = "DOP";
        gs_usr_codigo.clear();
        gr_cia_itbis = 18;
        registrarVentanas();
        prueba::tipoDocumento(c(), {.tdo = "CO", .tipo = "CO", .afectaCxp = "S"});
        // An outgoing type that affects payables: posting it lowers both the stock and the
        // supplier's debt.
        prueba::tipoDocumento(c(), {.tdo = "DV", .tipo = "DC", .entradaSalida = "S",
                                    .afectaCxp = "S", .debitoCredito = "C"});
        ejecutar("update tipos_documentos set tdo_ediario_banco = 'E' where tdo_codigo = 'DV'");
        prueba::insertarFila(c(), "condiciones_pago",
                             {{"cia_codigo", "01"}, {"cpa_codigo", "30"}, {"cpa_dias", 30}});
        prueba::insertarFila(c(), "suplidores",
                             {{"cia_codigo", "01"}, {"sup_codigo", "S1"}, {"sup_nombre", "UNO"},
                              {"cat_codigo", "2101"}});
        prueba::articulo(c(), {.art = "A1", .descripcion = "CLAVO", .existencias = {{"01", 0}}});
        // A2 sits in another product line than A1, and each line has its own inventory account
        // below, so a return of both must credit 1101 and 1102 separately.
        prueba::articulo(c(), {.art = "A2", .descripcion = "TORNILLO", .lin = "L2", .sbl = "S2",
                               .existencias = {{"01", 0}}});
        ejecutar("update sublineas set cat_inventario = '1101' where lin_codigo = 'L1'");
        ejecutar("update sublineas set cat_inventario = '1102' where lin_codigo = 'L2'");
        // Any existing row for the company is removed first, so the accounts inserted next are the
        // ones in force.
        ejecutar("delete from parametros_con where cia_codigo = '01'");
        // The general inventory account 1100 differs from those of the product lines; finding 1101
        // and 1102 in the entries shows that the line's account goes before it.
        prueba::insertarFila(c(), "parametros_con",
                             {{"cia_codigo", "01"}, {"cat_inventario", "1100"},
                              {"cat_itbis_pagado", "1401"}, {"cat_descuento_compras", "4101"}});
        // Inserts the warehouse and location pair only when it is absent, so a row already seeded
        // is not duplicated.
        ejecutar("insert into almacen_localidad (cia_codigo, alm_codigo, loc_codigo) "
                 "select '01', '01', '01' where not exists (select 1 from almacen_localidad "
                 "where cia_codigo = '01' and alm_codigo = '01' and loc_codigo = '01')");
        // A posted purchase of 5 + 5 units at 100 with its debt of 1180.
        prueba::documentoInventario(
            c(), {.tdo = "CO", .tri = 1,
                  .lineas = {{.art = "A1", .cantidad = 5, .costo = 100},
                             {.art = "A2", .cantidad = 5, .costo = 100}},
                  .encabezado = {{"sup_codigo", "S1"}, {"cpa_codigo", "30"},
                                 {"tri_costo_neto", 1180.0}, {"tri_total_itbis", 180.0}}});
        // Must be posted: the returns need a purchase in that state, the 5 units of each article
        // in stock and a debt to reduce.
        EXPECT_EQ(ActualizarCompra(c(), "CO", 1, false), Posteo::Actualizado);
    }
    void TearDown() override
    {
        // pantalla is null when the test opened no window or the window is already destroyed.
        // Closing it here, with its deferred delete run at once, keeps it from outliving the
        // database.
        if (pantalla) {
            pantalla->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        gr_cia_itbis = 0;
        prueba::BaseDatos::TearDown();
    }
    // Builds a return of CO 1 that is valid but not yet saved: 2 of A1 and 1 of A2 at 100 with 18
    // % on top, 236 + 118 = 354. Tests change one part of it, such as the purchase number or the
    // lines. The save assigns numero.
    DevolucionCompra devolucion()
    {
        DevolucionCompra d;
        d.tdo_codigo = "DV";
        d.fecha = QDate(2026, 3, 10);
        d.tdo_compra = "CO";
        d.numeroCompra = 1;
        d.sup_codigo = "S1";
        d.alm_codigo = "01";
        d.cpa_codigo = "30";
        LineaDevolucionCompra a{.art_codigo = "A1", .cantidad = 2, .costo = 100, .tasaItbis = 18};
        LineaDevolucionCompra b{.art_codigo = "A2", .cantidad = 1, .costo = 100, .tasaItbis = 18};
        // Fills in tax and amount; it has to run before the lines are copied into the list, as
        // later changes to a or b would not reach it.
        CalcularLineaDevolucion(a);
        CalcularLineaDevolucion(b);
        d.lineas = {a, b};
        return d;
    }
    // A reception of the article A1 at the rate, saved and posted as the purchase screens do;
    // its number.
    qint64 recibir(double cantidad, double costo, double tasa, const QString& factura)
    {
        gb_loc_no_adm = true;
        // The article gets the same rate as the line below, so that both agree when the reception
        // is saved.
        ejecutar("update articulos set art_ind_impuesto = 'S', art_porciento_itbis = :t"
                 " where art_codigo = 'A1'",
                 {{"t", tasa}});
        Recepcion r;
        r.tdo_codigo = "CO";
        r.fecha = QDate(2026, 3, 2);
        r.fechaRecepcion = QDate(2026, 3, 2);
        r.referencia = factura;
        // The invoice text becomes both the reference and the tail of the fiscal number, so each
        // reception in a test is given its own.
        r.ncf = "B01" + factura;
        r.sup_codigo = "S1";
        r.alm_codigo = "01";
        r.cpa_codigo = "30";
        r.mon_codigo = "DOP";
        LineaRecepcion l;
        l.art_codigo = "A1";
        l.cantidad = cantidad;
        l.costo = costo;
        l.indImpuesto = "S";
        l.porcientoItbis = tasa;
        CalcularLineaRecepcion(l, {.tipoNcf = true});
        r.lineas = {l};
        // The save fills in r.numero, which the posting and the caller need afterwards.
        EXPECT_TRUE(GrabarRecepcion(c(), r, false)) << (*mensajes)->last().toStdString();
        EXPECT_EQ(ActualizarCompra(c(), "CO", r.numero, false), Posteo::Actualizado);
        return r.numero;
    }
    // A reception of one line of A1 with a discount, the tax on top of the cost or inside it,
    // saved and posted; its number.
    qint64 recibirConDescuento(double cantidad, double costo, double descuento, double tasa,
                               bool incluido, const QString& factura)
    {
        gb_loc_no_adm = true;
        ejecutar("update articulos set art_ind_impuesto = 'S', art_porciento_itbis = :t"
                 " where art_codigo = 'A1'",
                 {{"t", tasa}});
        Recepcion r;
        r.tdo_codigo = "CO";
        r.fecha = r.fechaRecepcion = QDate(2026, 3, 2);
        r.referencia = factura;
        r.ncf = "B01" + factura;
        r.sup_codigo = "S1";
        r.alm_codigo = "01";
        r.cpa_codigo = "30";
        r.mon_codigo = "DOP";
        // The same choice goes into the header here and into the line calculation below. If the
        // two differed, the line's tax would be worked out one way and the document marked the
        // other way.
        r.itbisIncluido = incluido;
        LineaRecepcion l;
        l.art_codigo = "A1";
        l.cantidad = cantidad;
        l.costo = costo;
        l.descuento = descuento;
        l.indImpuesto = "S";
        l.porcientoItbis = tasa;
        CalcularLineaRecepcion(l, {.tipoNcf = true, .inclusivo = incluido});
        r.lineas = {l};
        EXPECT_TRUE(GrabarRecepcion(c(), r, false)) << (*mensajes)->last().toStdString();
        EXPECT_EQ(ActualizarCompra(c(), "CO", r.numero, false), Posteo::Actualizado);
        return r.numero;
    }
    // A return of the quantity of the purchase's first line, as the return window proposes it;
    // saved and posted, its number.
    qint64 devolver(qint64 compra, double cantidad)
    {
        // Asks for the purchase's returnable lines afresh on each call, so an earlier return of
        // the same purchase is already taken into account.
        const QList<LineaCompraDevolvible> x = LineasCompraDevolvibles(c(), "CO", compra);
        EXPECT_FALSE(x.isEmpty());
        // The expectation above does not stop the helper, so an empty list leaves here before
        // first() is called on it.
        if (x.isEmpty()) return 0;
        LineaDevolucionCompra l = LineaDevolucionDeCompra(x.first());
        l.cantidad = cantidad;
        // The line comes with the quantity proposed for it; once that is replaced, tax and amount
        // have to be worked out again.
        CalcularLineaDevolucion(l);
        // Supplier, warehouse, terms and date are borrowed from the standard return; the purchase
        // number and the lines are replaced.
        DevolucionCompra d = devolucion();
        d.numeroCompra = compra;
        d.lineas = {l};
        EXPECT_TRUE(GrabarDevolucionCompra(c(), d)) << (*mensajes)->last().toStdString();
        EXPECT_EQ(ActualizarDevolucionCompra(c(), "DV", d.numero), Posteo::Actualizado);
        return d.numero;
    }
    // The return screen on the purchase, its return type typed.
    TFProdevolucioncompras* pantallaCompra(qint64 compra)
    {
        auto* p = new TFProdevolucioncompras;
        // Kept in the fixture so that TearDown closes the window even if the test stops early.
        pantalla = p;
        p->show();
        QApplication::processEvents();
        p->editTdo_codigo->setText("DV");
        // setText moves no focus, so the exit handlers are called by hand, in the order a user
        // would leave the fields. The purchase type is in place before the number's handler runs,
        // because that one loads the purchase.
        ui::guarded([&] { p->editTdo_codigoExit(); });
        p->edittdo_codigo_orden->setText("CO");
        ui::guarded([&] { p->edittdo_codigo_ordenExit(); });
        p->editord_codigo->setText(QString::number(compra));
        ui::guarded([&] { p->editord_codigoExit(); });
        return p;
    }
    // The column v of the query's first row; -1 when it has none.
    double valor(const QString& sql, const QVariantHash& binds = {})
    {
        db::Query q(c());
        q.sql(sql);
        // Keys are given without the colon: {"n", 5} supplies :n in the statement.
        for (auto it = binds.begin(); it != binds.end(); ++it) q.bind(it.key(), it.value());
        q.open();
        return q.isEmpty() ? -1 : q.dbl("v");
    }
    QPointer<QWidget> pantalla;
};
QUIMBO_EN_MOTORES(Devoluciones);

// A purchase of 10 x 100.00 taxed at 16 % (ITBIS 160.00, net 1,160.00) returned in full: the
// return is taxed at 16 %, the ITBIS account is credited what the purchase debited and the
// supplier's debt drops by what the purchase raised it, to 0.00.
TEST_P(Devoluciones, AFullReturnIsTaxedAtThePurchaseLinesRate)
{
    // The purchase is taxed at 16 % while the company rate is 18 %, so a return using the wrong
    // one would show 180.00 and not 160.00.
    const qint64 compra = recibir(10, 100, 16, "F-16");
    // Confirms the stored purchase before returning it, so that a wrong figure later can be put
    // down to the return.
    EXPECT_EQ(contar("transacciones_inv_detalle",
                     "tdo_codigo = 'CO' and tri_codigo = " + QString::number(compra) +
                         " and dti_porciento_itbis = 16 and dti_itbis_incluido = 'N'"
                         " and dti_monto_itbis = 160 and dti_costo_neto = 1160"),
              1);
    TFProdevolucioncompras* p = pantallaCompra(compra);
    using P = TFProdevolucioncompras;
    // The whole quantity returned, the line worked out again.
    ASSERT_TRUE(p->sgDetalle->enterText(P::cCantidad, 0, "10"));
    // 10 x 100.00 gives 1,000.00 and 16 % of it 160.00. With a single line returned, the totals
    // under the grid must equal the line's own figures.
    EXPECT_EQ(p->sgDetalle->cells(P::cItbis, 0), "160.00");
    EXPECT_EQ(p->sgDetalle->cells(P::cImporte, 0), "1,160.00");
    EXPECT_EQ(p->editSubTotal->text(), "1,000.00");
    EXPECT_EQ(p->editItbis->text(), "160.00");
    EXPECT_EQ(p->editTotal->text(), "1,160.00");
    p->btnGrabarClick();
    // A number appears in the field only after a successful save; otherwise the conversion gives 0
    // and the next check stops the test.
    const qint64 dv = p->edittri_codigo->text().toLongLong();
    ASSERT_GT(dv, 0) << (*mensajes)->last().toStdString();
    const QVariantHash k{{"n", dv}};
    EXPECT_DOUBLE_EQ(valor("select tri_total_itbis as v from transacciones_inv where tdo_codigo = 'DV'"
                           " and tri_codigo = :n", k),
                     160);
    EXPECT_DOUBLE_EQ(valor("select tri_costo_neto as v from transacciones_inv where tdo_codigo = 'DV'"
                           " and tri_codigo = :n", k),
                     1160);
    // The entry mirrors the purchase: the tax account is credited with 160 and the supplier's
    // debited with the full 1160.
    EXPECT_DOUBLE_EQ(valor("select tdc_credito as v from transacciones_inv_contable"
                           " where tdo_codigo = 'DV' and tri_codigo = :n and cat_codigo = '1401'", k),
                     160);
    EXPECT_DOUBLE_EQ(valor("select tdc_debito as v from transacciones_inv_contable"
                           " where tdo_codigo = 'DV' and tri_codigo = :n and cat_codigo = '2101'", k),
                     1160);

    ASSERT_EQ(ActualizarDevolucionCompra(c(), "DV", dv), Posteo::Actualizado);
    // The balances are summed because a purchase's debt can be spread over several instalment
    // rows.
    EXPECT_DOUBLE_EQ(valor("select sum(cxp_balance) as v from transacciones_cxp where tdo_codigo = 'CO'"
                           " and cxp_codigo = :n", {{"n", compra}}),
                     0);
    EXPECT_DOUBLE_EQ(valor("select cxp_monto_original as v from transacciones_cxp"
                           " where tdo_codigo = 'DV' and cxp_codigo = :n", k),
                     1160);
}

// A purchase line whose cost held the tax (3 x 10.10 with 16 % inside: 26.12 + 4.18 = 30.30) is
// returned the same way, and a saved return loads as it was saved.
TEST_P(Devoluciones, AReturnOfACostThatHeldTheTaxTakesItsShare)
{
    prueba::documentoInventario(
        c(), {.tdo = "CO", .tri = 5,
              .lineas = {{.art = "A1", .cantidad = 3, .costo = 8.7069, .neto = 30.30}},
              .encabezado = {{"sup_codigo", "S1"}, {"cpa_codigo", "30"},
                             {"tri_costo_bruto", 26.12}, {"tri_total_itbis", 4.18},
                             {"tri_costo_neto", 30.30}}});
    // Rewrites the line as a cost typed with its tax inside: 10.10 gross is 10.10 / 1.16 = 8.7069
    // net of tax. It is done before posting, so that the posting works from these amounts.
    ejecutar("update transacciones_inv_detalle set dti_costo_bruto = 10.10, dti_descuento = 0,"
             " dti_costo_total = 26.12, dti_monto_itbis = 4.18, dti_porciento_itbis = 16,"
             " dti_itbis_incluido = 'S' where tdo_codigo = 'CO' and tri_codigo = 5");
    ASSERT_EQ(ActualizarCompra(c(), "CO", 5, false), Posteo::Actualizado);
    TFProdevolucioncompras* p = pantallaCompra(5);
    using P = TFProdevolucioncompras;
    // The screen shows the cost as it was typed on the purchase, tax included, and not the 8.7069
    // stored beside it.
    EXPECT_EQ(p->sgDetalle->cells(P::cCosto, 0), "10.1000");
    ASSERT_TRUE(p->sgDetalle->enterText(P::cCantidad, 0, "3"));
    EXPECT_EQ(p->sgDetalle->cells(P::cItbis, 0), "4.18");
    EXPECT_EQ(p->sgDetalle->cells(P::cImporte, 0), "30.30");
    // The subtotal leaves out the tax contained in the amount: 30.30 - 4.18 = 26.12.
    EXPECT_EQ(p->editSubTotal->text(), "26.12");
    p->btnGrabarClick();
    const qint64 dv = p->edittri_codigo->text().toLongLong();
    ASSERT_GT(dv, 0) << (*mensajes)->last().toStdString();
    // The saved line has to keep both costs, the rate and the mark for tax included; without them
    // the return could not be loaded and worked out again to the same cents.
    EXPECT_EQ(contar("transacciones_inv_detalle",
                     "tdo_codigo = 'DV' and tri_codigo = " + QString::number(dv) +
                         " and dti_costo_bruto = 10.10 and dti_costo_unitario = 8.7069"
                         " and dti_costo_total = 26.12 and dti_monto_itbis = 4.18"
                         " and dti_costo_neto = 30.30 and dti_porciento_itbis = 16"
                         " and dti_itbis_incluido = 'S'"),
              1);
    EXPECT_EQ(contar("transacciones_inv",
                     "tdo_codigo = 'DV' and tri_codigo = " + QString::number(dv) +
                         " and tri_costo_bruto = 26.12 and tri_total_itbis = 4.18"
                         " and tri_costo_neto = 30.30"),
              1);
    const QVariantHash k{{"n", dv}};
    // Inventory is credited with 26.12 and the supplier debited with 30.30; the difference is the
    // 4.18 of tax.
    EXPECT_DOUBLE_EQ(valor("select tdc_credito as v from transacciones_inv_contable"
                           " where tdo_codigo = 'DV' and tri_codigo = :n and cat_codigo = '1101'", k),
                     26.12);
    EXPECT_DOUBLE_EQ(valor("select tdc_debito as v from transacciones_inv_contable"
                           " where tdo_codigo = 'DV' and tri_codigo = :n and cat_codigo = '2101'", k),
                     30.30);

    // Loaded again and worked out again: the same figures.
    p->edittri_codigo->setText(QString::number(dv));
    // Leaving the number field loads the saved return over the one on screen. Typing the same
    // quantity then forces a new calculation, whose results must match what was stored.
    ui::guarded([&] { p->edittri_codigoExit(); });
    EXPECT_EQ(p->sgDetalle->cells(P::cCosto, 0), "10.1000");
    ASSERT_TRUE(p->sgDetalle->enterText(P::cCantidad, 0, "3"));
    EXPECT_EQ(p->sgDetalle->cells(P::cItbis, 0), "4.18");
    EXPECT_EQ(p->sgDetalle->cells(P::cImporte, 0), "30.30");
}

// A line typed without a purchase line takes its article's rate; a purchase line whose article
// is typed again keeps the purchase's.
// A returned line gives back what it cost, whatever its discount: its whole remaining quantity
// exactly what is left of its stored net and tax, a part its share of them (returned / bought,
// to the cent), so the supplier owes nothing once the whole line is back.
TEST_P(Devoluciones, AReturnedLineGivesBackWhatItCost)
{
    // neto includes the tax, as stored in dti_costo_neto. netoParte and itbisParte are used only
    // when parte is above 0.
    struct Caso {
        const char* nombre;
        double cantidad, costo, descuento, tasa;
        bool incluido;
        double neto, itbis;  // bought
        double parte;        // returned first (0: the whole line at once)
        double netoParte, itbisParte;
    };
    // Small amounts with a discount are where rounding shows. In the second case the stored net of
    // 0.32 is 0.28 after the discount plus 0.04 of tax, which the bare cost of 0.167 does not
    // reproduce.
    const Caso casos[] = {
        {"1 x 0.10 at 15 % off, 16 % on top", 1, 0.10, 15, 16, false, 0.09, 0.01, 0, 0, 0},
        {"2 x 0.167 at 14.5 % off, 16 % on top", 2, 0.167, 14.5, 16, false, 0.32, 0.04, 0, 0, 0},
        {"13 x 7,531.455 at 1.5 % off, 18 % inside", 13, 7531.455, 1.5, 18, true, 96440.29,
         14711.23, 0, 0, 0},
        // 3/13 of 96,440.29 is 22,255.4515 and of 14,711.23 is 3,394.8992; the rest 74,184.84
        // and 11,316.33.
        {"3 of the 13 and then the rest", 13, 7531.455, 1.5, 18, true, 96440.29, 14711.23, 3,
         22255.45, 3394.90},
    };
    int factura = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // The counter gives each case its own invoice, as all of them run against the same
        // database.
        const qint64 compra = recibirConDescuento(k.cantidad, k.costo, k.descuento, k.tasa,
                                                  k.incluido, "D-" + QString::number(++factura));
        // One condition serves the purchase and its returns; the binds decide whether CO or DV is
        // read.
        const QString linea = "tdo_codigo = :t and tri_codigo = :n";
        EXPECT_DOUBLE_EQ(valor("select dti_costo_neto as v from transacciones_inv_detalle where " +
                                   linea,
                               {{"t", "CO"}, {"n", compra}}),
                         k.neto)
            << "bought";
        EXPECT_DOUBLE_EQ(valor("select dti_monto_itbis as v from transacciones_inv_detalle where " +
                                   linea,
                               {{"t", "CO"}, {"n", compra}}),
                         k.itbis);
        double neto = 0, itbis = 0;
        if (k.parte > 0) {
            // Posted before the rest is returned, so the second return must start from what this
            // one left: 10 of the 13 units.
            const qint64 d = devolver(compra, k.parte);
            EXPECT_DOUBLE_EQ(valor("select dti_costo_neto as v from transacciones_inv_detalle"
                                   " where " + linea, {{"t", "DV"}, {"n", d}}),
                             k.netoParte);
            EXPECT_DOUBLE_EQ(valor("select dti_monto_itbis as v from transacciones_inv_detalle"
                                   " where " + linea, {{"t", "DV"}, {"n", d}}),
                             k.itbisParte);
            neto += k.netoParte;
            itbis += k.itbisParte;
        }
        // With parte at 0 this is the whole line; otherwise it is the remainder, 13 - 3 = 10
        // units.
        const qint64 resto = devolver(compra, k.cantidad - k.parte);
        const double netoResto = valor("select dti_costo_neto as v from transacciones_inv_detalle"
                                       " where " + linea, {{"t", "DV"}, {"n", resto}});
        const double itbisResto = valor("select dti_monto_itbis as v from"
                                        " transacciones_inv_detalle where " + linea,
                                        {{"t", "DV"}, {"n", resto}});
        // Compared as whole cents, since adding two doubles may miss the exact decimal. For the
        // split case, 22,255.45 + 74,184.84 = 96,440.29.
        EXPECT_EQ(num::centavos(neto + netoResto), num::centavos(k.neto)) << "given back";
        EXPECT_EQ(num::centavos(itbis + itbisResto), num::centavos(k.itbis));
        // The debt must reach exactly 0: a cent lost in rounding would stay as an open balance
        // with the supplier.
        EXPECT_EQ(valor("select sum(cxp_balance) as v from transacciones_cxp"
                        " where tdo_codigo = 'CO' and cxp_codigo = :n",
                        {{"n", compra}}),
                  0)
            << "what the supplier is still owed";
        // Nothing is left to give back: a further return is refused and writes nothing.
        const QList<LineaCompraDevolvible> x = LineasCompraDevolvibles(c(), "CO", compra);
        // A fully returned line is still listed, with nothing pending, so the refusal below comes
        // from the save and not from an empty list.
        ASSERT_EQ(x.size(), 1);
        EXPECT_EQ(x.first().pendiente(), 0);
        LineaDevolucionCompra l = LineaDevolucionDeCompra(x.first());
        l.cantidad = 1;
        DevolucionCompra d = devolucion();
        d.numeroCompra = compra;
        d.lineas = {l};
        // Counted before the attempt and compared after it, which shows that the refused return
        // left no header behind.
        const qint64 antes = contar("transacciones_inv");
        EXPECT_FALSE(GrabarDevolucionCompra(c(), d));
        EXPECT_TRUE((*mensajes)->last().contains("La línea 1 (A1) devuelve 1.000 y a la línea de"
                                                 " la compra solo le quedan 0.000."))
            << (*mensajes)->last().toStdString();
        EXPECT_EQ(contar("transacciones_inv"), antes);
    }
}

// Two workstations return 4 of the 7 units of one purchase line at the same moment, both past
// the checks before either writes: the second counts the first's return under the purchase's
// lock and is refused; the line is never returned beyond what was received.
TEST_P(Devoluciones, TwoWorkstationsCannotReturnMoreThanWasReceived)
{
    const qint64 compra = recibir(7, 12.35, 18, "W-1");
    const QList<LineaCompraDevolvible> x = LineasCompraDevolvibles(c(), "CO", compra);
    ASSERT_EQ(x.size(), 1);
    // Each thread opens its own connection from these parameters and leaves the fixture's c()
    // alone; two sessions are needed for one to wait on the other's lock.
    const db::ConnectionParams params = c().params();
    // The mutex guards verificadas and guardadas, and the condition variable makes each thread
    // wait until both have been counted.
    std::mutex m;
    std::condition_variable cv;
    int verificadas = 0;
    bool guardadas[2] = {false, false};
    std::vector<std::thread> hilos;
    for (int i = 0; i < 2; ++i)
        hilos.emplace_back([&, i] {
            // The index in the name keeps the two connections apart.
            db::Connection cx(QString("devolucion_%1").arg(i));
            cx.open(params);
            LineaDevolucionCompra l = LineaDevolucionDeCompra(x.first());
            l.cantidad = 4;
            CalcularLineaDevolucion(l);
            DevolucionCompra d = devolucion();
            d.numeroCompra = compra;
            d.lineas = {l};
            // The saver is created here and passed in so that its step hook can hold the save at a
            // chosen point.
            GrabadorDocumento g(TablasTransaccionesInventario());
            // Called after the saver's steps but acting only after the check step. Each thread
            // counts itself and waits for the other, so both have accepted 4 units against 7
            // before either goes on to write.
            g.trasPaso = [&](GrabadorDocumento::Paso p) {
                if (p != GrabadorDocumento::Paso::Verificar) return;
                std::unique_lock<std::mutex> k(m);
                ++verificadas;
                cv.notify_all();
                // The limit of ten seconds keeps a thread from hanging if the other fails before
                // this step; verificadas would then not reach 2 and the check after the join
                // reports it.
                cv.wait_for(k, std::chrono::seconds(10), [&] { return verificadas == 2; });
            };
            const bool ok = GrabarDevolucionCompra(cx, d, &g);
            std::lock_guard<std::mutex> k(m);
            guardadas[i] = ok;
        });
    // Both threads have ended after this, so the shared values can be read without the mutex.
    for (std::thread& h : hilos) h.join();
    EXPECT_EQ(verificadas, 2) << "both passed the checks before writing";
    // Exactly one save succeeded; which of the two it was depends on timing and does not matter.
    EXPECT_NE(guardadas[0], guardadas[1]);
    EXPECT_EQ(valor("select sum(d.dti_cantidad) as v from transacciones_inv_detalle d"
                    " where d.tdo_codigo = 'DV'"),
              4);
    EXPECT_EQ(contar("transacciones_inv", "tdo_codigo = 'DV'"), 1);
    // The refused thread sees 7 - 4 = 3 left, a figure it can only have got by counting the
    // other's return after its own first check.
    EXPECT_TRUE((*mensajes)->texts().join("\n").contains(
        "La línea 1 (A1) devuelve 4.000 y a la línea de la compra solo le quedan 3.000."))
        << (*mensajes)->texts().join("\n").toStdString();
}

// A line typed by article names the purchase line it returns, whoever calls the save: it is
// held to what that line has left and priced as its share. Found against a purchase of
// 2 x 0.167 at 14.5 % off, 16 % (net 0.32, posted): 5 units typed were saved and posted for 0.97,
// leaving an open credit of 0.65; the whole 2 returned 0.38. An article the purchase lacks is
// refused naming it; a line of quantity 0 is not stored. Nothing is written on a refusal.
TEST_P(Devoluciones, ALineTypedByArticleReturnsItsPurchaseLine)
{
    const qint64 compra = recibirConDescuento(2, 0.167, 14.5, 16, false, "T-1");
    // The stored amounts of the purchase serve as the expected ones for a return of the whole
    // line.
    const double neto = valor("select dti_costo_neto as v from transacciones_inv_detalle"
                              " where tdo_codigo = 'CO' and tri_codigo = :n",
                              {{"n", compra}});
    const double itbis = valor("select dti_monto_itbis as v from transacciones_inv_detalle"
                               " where tdo_codigo = 'CO' and tri_codigo = :n",
                               {{"n", compra}});
    ASSERT_DOUBLE_EQ(neto, 0.32);
    // Imitates a typed line: it names an article, with no purchase line, and is priced from 0.167
    // without the discount, so its own amounts differ from the purchase's.
    auto tecleada = [](const QString& art, double cantidad) {
        LineaDevolucionCompra l{.art_codigo = art, .cantidad = cantidad, .costo = 0.167, .tasaItbis = 16};
        CalcularLineaDevolucion(l);
        return l;
    };
    struct Caso {
        const char* nombre;
        QList<LineaDevolucionCompra> lineas;
        QString mensaje;  // empty: saved
        int lineasGuardadas;
        double netoGuardado;
    } casos[] = {
        {"5 of the 2 bought", {tecleada("A1", 5)},
         "La línea 1 (A1) devuelve 5.000 y a la línea de la compra solo le quedan 2.000.", 0, 0},
        {"A2, not in the purchase", {tecleada("A2", 1)},
         QString("Línea 1: El artículo A2 no está en la compra CO-%1.").arg(compra), 0, 0},
        {"the whole 2 and a line of 0", {tecleada("A1", 0), tecleada("A1", 2)}, {}, 1, neto},
    };
    // The accepted case has to stay last. It takes both units, and before the first case it would
    // change the 2.000 that case expects to find left.
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        DevolucionCompra d = devolucion();
        d.numeroCompra = compra;
        d.lineas = k.lineas;
        // A snapshot of the data taken before the save; comparing it afterwards catches a write to
        // other tables as well as to the return's own.
        const auto antes = prueba::fotoDatos(c());
        (*mensajes)->clear();
        const bool grabada = GrabarDevolucionCompra(c(), d);
        if (!k.mensaje.isEmpty()) {
            EXPECT_FALSE(grabada) << "accepted";
            EXPECT_TRUE(!(*mensajes)->texts().isEmpty() && (*mensajes)->last().endsWith(k.mensaje))
                << (*mensajes)->texts().join("\n").toStdString();
            EXPECT_EQ(prueba::fotoDatos(c()), antes) << "wrote";
            // The remaining checks read a saved return, so a refused case ends here.
            continue;
        }
        ASSERT_TRUE(grabada) << (*mensajes)->texts().join("\n").toStdString();
        const QVariantHash n{{"n", d.numero}};
        // Two lines were given and one is stored: the line of quantity 0 is dropped and not
        // treated as an error.
        EXPECT_EQ(valor("select count(*) as v from transacciones_inv_detalle"
                        " where tdo_codigo = 'DV' and tri_codigo = :n", n),
                  k.lineasGuardadas);
        // The net comes from the purchase's stored 0.32, not from the amounts that tecleada worked
        // out.
        EXPECT_DOUBLE_EQ(valor("select tri_costo_neto as v from transacciones_inv"
                               " where tdo_codigo = 'DV' and tri_codigo = :n", n),
                         k.netoGuardado);
        EXPECT_DOUBLE_EQ(valor("select tri_total_itbis as v from transacciones_inv"
                               " where tdo_codigo = 'DV' and tri_codigo = :n", n),
                         itbis);
        // The save found the purchase line by its article and recorded its item number, although
        // the typed line did not carry one.
        EXPECT_EQ(valor("select dti_item_compra as v from transacciones_inv_detalle"
                        " where tdo_codigo = 'DV' and tri_codigo = :n", n),
                  1);
    }
}

// An article typed over a row of the window gives back the purchase's line of that article,
// at that line's cost and as its share, whatever cost is typed.
TEST_P(Devoluciones, ATypedLineTakesItsPurchaseLine)
{
    // Line A2 becomes 500.00 + 90.00 = 590.00 at 18 %, so its share has a tax part that can be
    // told apart from its cost.
    ejecutar("update transacciones_inv_detalle set dti_monto_itbis = 90, dti_costo_neto = 590,"
             " dti_porciento_itbis = 18 where tdo_codigo = 'CO' and tri_codigo = 1 and art_codigo = 'A2'");
    TFProdevolucioncompras* p = pantallaCompra(1);
    using P = TFProdevolucioncompras;
    // Lowers the loaded row of A2 to 3, which leaves 2 of the 5 bought for the row typed next.
    ASSERT_TRUE(p->sgDetalle->enterText(P::cCantidad, 1, "3"));
    ASSERT_TRUE(p->sgDetalle->enterText(P::cProducto, 2, "A2"));
    // Row 2 is the blank one after the two loaded lines. The cost typed last must not alter the
    // amounts, which are already tied to the purchase line.
    ASSERT_TRUE(p->sgDetalle->enterText(P::cCantidad, 2, "2"));
    ASSERT_TRUE(p->sgDetalle->enterText(P::cCosto, 2, "50.50"));
    EXPECT_EQ(p->sgDetalle->cells(P::cItemCompra, 2), "2");
    // 2 of the 5 bought for 590.00 with 90.00 of ITBIS: 236.00 with 36.00.
    EXPECT_EQ(p->sgDetalle->cells(P::cItbis, 2), "36.00");
    EXPECT_EQ(p->sgDetalle->cells(P::cImporte, 2), "236.00");
}

TEST_P(Devoluciones, AReturnIsSavedWithItsMirroredEntryAndPostedAgainstThePurchase)
{
    // The purchase's lines taxed at 18 %: 500.00 + 90.00 each.
    ejecutar("update transacciones_inv_detalle set dti_monto_itbis = 90, dti_costo_neto = 590,"
             " dti_porciento_itbis = 18 where tdo_codigo = 'CO' and tri_codigo = 1");
    // 2 of A1 and 1 of A2 at 100: 300 before tax, 54 of tax and 354 in all.
    DevolucionCompra d = devolucion();
    ASSERT_TRUE(GrabarDevolucionCompra(c(), d)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(d.numero, 1);
    EXPECT_EQ(contar("transacciones_inv",
                     "tdo_codigo = 'DV' and tri_estado = 'P' and tdo_codigo_orden = 'CO'"
                     " and ord_codigo = 1 and tri_costo_bruto = 300 and tri_total_itbis = 54"
                     " and tri_costo_neto = 354 and mon_tasa = 1"),
              1);
    // Shared start of the conditions on the entry; each check adds an item, an account and an
    // amount.
    const QString dv = "tdo_codigo = 'DV' and tri_codigo = 1 and ";
    // The inventory is split by product line, 200 for A1 and 100 for A2. With the 54 of tax, the
    // three credits equal the supplier's debit of 354, so the entry balances.
    EXPECT_EQ(contar("transacciones_inv_contable",
                     dv + "tdc_item = 1 and cat_codigo = '1101' and tdc_credito = 200"), 1);
    EXPECT_EQ(contar("transacciones_inv_contable",
                     dv + "tdc_item = 2 and cat_codigo = '1102' and tdc_credito = 100"), 1);
    EXPECT_EQ(contar("transacciones_inv_contable",
                     dv + "tdc_item = 3 and cat_codigo = '1401' and tdc_credito = 54"), 1);
    EXPECT_EQ(contar("transacciones_inv_contable",
                     dv + "tdc_item = 4 and cat_codigo = '2101' and tdc_debito = 354"
                          " and tdc_referencia = 'DV-1'"),
              1);

    // Saved again with one line: the other line goes.
    d.lineas.removeLast();
    // d still carries number 1 from the first save, so this replaces the stored return and does
    // not create another.
    ASSERT_TRUE(GrabarDevolucionCompra(c(), d)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(contar("transacciones_inv_detalle", "tdo_codigo = 'DV' and tri_codigo = 1"), 1);

    // Posted, the goods leave the warehouse and the credit lowers the purchase's debt.
    ASSERT_EQ(ActualizarMovimiento(c(), "DV", 1), Posteo::Actualizado);
    // 5 units bought less the 2 returned.
    EXPECT_DOUBLE_EQ(LeerArticuloAlmacen(c(), "A1", "01")->dbl("ara_existencia"), 3);
    db::Query q(c());
    q.sql("select cxp_balance from transacciones_cxp where tdo_codigo = 'CO' and cxp_codigo = 1")
        .open();
    // The line left is 2 x 100 with 18 % on top, 236, and that is what the debt of 1180 loses.
    EXPECT_DOUBLE_EQ(q.dbl("cxp_balance"), 1180 - 236);
}

// The costs copied from the purchase are in its currency: the return carries it and its rate
// into its entry and, posted, into the supplier's account.
TEST_P(Devoluciones, AReturnTakesThePurchasesCurrencyAndRate)
{
    struct Caso {
        const char* nombre;
        qint64 compra;
        QString moneda;
        double tasa;
        double inventario;  // the entry's credit to inventory
    };
    // The entry is in base currency: 99.99 x 58.35 = 5,834.4165, kept as 5834.42. At rate 1 the
    // amount stays at 99.99.
    const Caso casos[] = {{"dollars", 2, "US$", 58.35, 5834.42},
                          {"base currency", 3, "DOP", 1, 99.99}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        prueba::documentoInventario(
            c(), {.tdo = "CO", .tri = k.compra, .tasa = k.tasa,
                  .lineas = {{.art = "A1", .cantidad = 3, .costo = 33.33}},
                  .encabezado = {{"sup_codigo", "S1"}, {"cpa_codigo", "30"},
                                 {"mon_codigo", k.moneda}, {"tri_costo_bruto", 99.99},
                                 {"tri_costo_neto", 99.99}, {"tri_total_itbis", 0.0}}});
        ASSERT_EQ(ActualizarCompra(c(), "CO", k.compra, false), Posteo::Actualizado);
        // The return is built without any currency or rate, so those found after the save can only
        // have come from the purchase.
        DevolucionCompra d = devolucion();
        d.numeroCompra = k.compra;
        LineaDevolucionCompra l{.art_codigo = "A1", .cantidad = 3, .costo = 33.33};
        CalcularLineaDevolucion(l);
        d.lineas = {l};
        ASSERT_TRUE(GrabarDevolucionCompra(c(), d)) << (*mensajes)->last().toStdString();

        db::Query h(c());
        h.sql("select mon_codigo, mon_tasa from transacciones_inv where tdo_codigo = 'DV'")
            .sql("   and tri_codigo = :n")
            .bind("n", d.numero)
            .open();
        EXPECT_EQ(h.str("mon_codigo").trimmed(), k.moneda);
        EXPECT_DOUBLE_EQ(h.dbl("mon_tasa"), k.tasa);
        db::Query e(c());
        e.sql("select sum(tdc_credito) as inventario from transacciones_inv_contable")
            .sql(" where tdo_codigo = 'DV' and tri_codigo = :n and cat_codigo = '1101'")
            .bind("n", d.numero)
            .open();
        // The tolerance of half a cent covers the binary form of the sum and would not hide a
        // wrong cent.
        EXPECT_NEAR(e.dbl("inventario"), k.inventario, 0.005);

        ASSERT_EQ(ActualizarDevolucionCompra(c(), "DV", d.numero), Posteo::Actualizado);
        db::Query p(c());
        p.sql("select mon_codigo, mon_tasa, cxp_monto_original from transacciones_cxp")
            .sql(" where tdo_codigo = 'DV' and cxp_codigo = :n")
            .bind("n", d.numero)
            .open();
        EXPECT_EQ(p.str("mon_codigo").trimmed(), k.moneda);
        EXPECT_DOUBLE_EQ(p.dbl("mon_tasa"), k.tasa);
        // The supplier's account keeps the amount in the purchase's currency, with the rate beside
        // it; only the entry is converted.
        EXPECT_DOUBLE_EQ(p.dbl("cxp_monto_original"), 99.99);
        db::Query q(c());
        q.sql("select mon_codigo, cxp_balance from transacciones_cxp")
            .sql(" where tdo_codigo = 'CO' and cxp_codigo = :n")
            .bind("n", k.compra)
            .open();
        EXPECT_EQ(q.str("mon_codigo").trimmed(), k.moneda);
        // All 3 units went back in the same currency, so nothing of the purchase's debt may
        // remain.
        EXPECT_NEAR(q.dbl("cxp_balance"), 0, 1e-9);
    }
}

// A dollar purchase of US$ 1,000.10 (10 x 100.01) in three instalments booked at 58.7325 owes
// 58,738.37 as one debt. Returning one unit (US$ 100.01, 5,873.84 at the rate) takes its
// instalments to 900.09, carried at 52,864.54: the supplier's line is the 5,873.83 that releases,
// so 2101 keeps what its open rows owe, and the goods leave at that too (the inventory line takes
// the conversion's cent). At 5,873.84, 2101 was left 0.01 below its open rows.
TEST_P(Devoluciones, ADollarReturnReleasesWhatThePurchaseWasBookedAt)
{
    // Three instalments make the debt several rows, so the credit has to be spread over them while
    // the conversion is still done on the debt as a whole.
    prueba::documentoInventario(
        c(), {.tdo = "CO", .tri = 7, .tasa = 58.7325,
              .lineas = {{.art = "A1", .cantidad = 10, .costo = 100.01}},
              .encabezado = {{"sup_codigo", "S1"}, {"cpa_codigo", "30"}, {"mon_codigo", "USD"},
                             {"tri_costo_bruto", 1000.10}, {"tri_costo_neto", 1000.10},
                             {"tri_total_itbis", 0.0}, {"tri_cantidad_cuotas", 3}}});
    ASSERT_EQ(ActualizarCompra(c(), "CO", 7, false), Posteo::Actualizado);
    DevolucionCompra d = devolucion();
    d.numeroCompra = 7;
    LineaDevolucionCompra l{.art_codigo = "A1", .cantidad = 1, .costo = 100.01};
    CalcularLineaDevolucion(l);
    d.lineas = {l};
    ASSERT_TRUE(GrabarDevolucionCompra(c(), d)) << (*mensajes)->last().toStdString();
    // Writes the entry as text, one account with its debit and credit per item in item order, so
    // that a single comparison covers accounts, amounts and number of lines, both before and after
    // posting.
    const auto lineas = [&] {
        db::Query e(c());
        e.sql("select cat_codigo, tdc_debito, tdc_credito from transacciones_inv_contable")
            .sql(" where tdo_codigo = 'DV' and tri_codigo = :n order by tdc_item")
            .bind("n", d.numero)
            .open();
        QStringList r;
        for (const db::Row& x : e.rows())
            r << QString("%1 %2 %3").arg(x.str("cat_codigo").trimmed())
                     .arg(x.dbl("tdc_debito"), 0, 'f', 2).arg(x.dbl("tdc_credito"), 0, 'f', 2);
        return r.join(", ").toStdString();
    };
    const std::string esperadas = "1101 0.00 5873.83, 2101 5873.83 0.00";
    EXPECT_EQ(lineas(), esperadas);
    EXPECT_DOUBLE_EQ(ValoresLineasRecepcion(c(), {"01", "01", "DV", d.numero}, true).value(1), 5873.83);

    ASSERT_EQ(ActualizarDevolucionCompra(c(), "DV", d.numero), Posteo::Actualizado);
    // Posting must leave the saved entry as it was.
    EXPECT_EQ(lineas(), esperadas);
    // 1,000.10 less 100.01, added up over the instalments.
    EXPECT_NEAR(valor("select sum(cxp_balance) as v from transacciones_cxp where tdo_codigo = 'CO'"
                      " and cxp_codigo = 7"),
                900.09, 1e-9);
}

// Each case spoils one thing in an otherwise valid return, so the refusal it gets can only be due
// to that.
TEST_P(Devoluciones, AReturnNeedsAPostedPurchaseAndAReturnType)
{
    // Purchase 2 is saved but not posted, which gives the case of a pending purchase; number 9
    // does not exist at all.
    prueba::documentoInventario(c(), {.tdo = "CO", .tri = 2, .lineas = {{.art = "A1"}},
                                      .encabezado = {{"sup_codigo", "S1"}}});
    struct Caso {
        const char* nombre;
        std::function<void(DevolucionCompra&)> cambiar;
        QString rechazo;
    };
    const QList<Caso> casos = {
        {"sin tipo de compra", [](DevolucionCompra& d) { d.tdo_compra.clear(); },
         kFaltaTipoCompraDevolucion},
        {"sin numero de compra", [](DevolucionCompra& d) { d.numeroCompra = 0; },
         kFaltaNumeroCompraDevolucion},
        {"compra pendiente", [](DevolucionCompra& d) { d.numeroCompra = 2; }, kCompraNoActualizada},
        {"compra inexistente", [](DevolucionCompra& d) { d.numeroCompra = 9; },
         kTransaccionNoEncontrada},
        {"tipo de compra", [](DevolucionCompra& d) { d.tdo_codigo = "CO"; }, kNoEsSalida},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        DevolucionCompra d = devolucion();
        k.cambiar(d);
        EXPECT_FALSE(GrabarDevolucionCompra(c(), d));
        // Only the end is compared, so text placed before the refusal does not matter.
        EXPECT_TRUE((*mensajes)->last().endsWith(k.rechazo)) << (*mensajes)->last().toStdString();
        // Nothing is stored in any case, so the cases do not affect one another.
        EXPECT_EQ(contar("transacciones_inv", "tdo_codigo = 'DV'"), 0);
    }
}

// Goes through the window in one sitting: load a purchase, change a quantity, save, delete a row
// and clear. Each step starts from the state the one before left.
TEST_P(Devoluciones, TheScreenLoadsThePurchaseAndSavesTheReturn)
{
    QStringList enMenu;
    for (const menu::Item& i : menu::Items())
        if (i.clase) enMenu << QString::fromLatin1(i.clase);
    EXPECT_TRUE(enMenu.contains("TFProdevolucioncompras"));
    ASSERT_TRUE(VentanaRegistrada("TFProdevolucioncompras"));
    TFProdevolucioncompras* p = pantallaCompra(1);
    EXPECT_EQ(p->editsup_codigo->text(), "S1");
    EXPECT_EQ(p->sgDetalle->cells(TFProdevolucioncompras::cProducto, 1), "A2");
    // The purchase's two lines plus a blank row for typing another.
    EXPECT_EQ(p->sgDetalle->rowCount(), 3);
    // A quantity changed: amount, and ITBIS only for a taxed line (these are not).
    ASSERT_TRUE(p->sgDetalle->enterText(TFProdevolucioncompras::cCantidad, 0, "2"));
    EXPECT_DOUBLE_EQ(p->numero(TFProdevolucioncompras::cImporte, 0), 200);
    EXPECT_TRUE(p->btnGrabar->isEnabled());
    p->btnGrabarClick();
    EXPECT_EQ(p->edittri_codigo->text(), "1") << (*mensajes)->last().toStdString();
    // The second row was not touched and is stored as well, with the quantity it was loaded with.
    EXPECT_EQ(contar("transacciones_inv_detalle", "tdo_codigo = 'DV' and tri_codigo = 1"), 2);
    // Ctrl+Delete on the second line: the totals are those of the line left, as stored.
    p->sgDetalle->setCurrentCell(1, TFProdevolucioncompras::cCantidad);
    // Deletes the row the cursor is on, hence the current cell set just before. The stored return
    // is not saved again; what is checked is the window.
    p->sgDetalle->deleteCurrentRow();
    ASSERT_EQ(p->sgDetalle->cells(TFProdevolucioncompras::cProducto, 0), "A1");
    EXPECT_EQ(p->sgDetalle->cells(TFProdevolucioncompras::cProducto, 1).trimmed(), "");
    // Only the 2 units of A1 at 100 are left, untaxed because the purchase line carries no rate.
    EXPECT_EQ(p->editSubTotal->text(), "200.00");
    EXPECT_EQ(p->editItbis->text(), "0.00");
    EXPECT_EQ(p->editTotal->text(), "200.00");

    // A cleared screen: each total under its own caption, and nothing shows as "0.00".
    p->btnLimpiar->click();
    const QList<QPair<QLineEdit*, QString>> totales = {
        {p->editSubTotal, "SubTotal"}, {p->editItbis, "Itbis"}, {p->editTotal, "Total"}};
    for (const auto& [campo, rotulo] : totales) {
        // The caption is read from a property of the field, so a total tied to the wrong label
        // would be found here.
        EXPECT_EQ(campo->property(ui::kPropiedadRotulo).toString(), rotulo);
        EXPECT_EQ(campo->text(), "0.00");
    }
}

// Saves a return without posting it, adds a pending purchase as a decoy, and posts from the screen
// what the search lists.
TEST_P(Devoluciones, TheReturnsPostingScreenListsAndPostsOnlyReturns)
{
    DevolucionCompra d = devolucion();
    ASSERT_TRUE(GrabarDevolucionCompra(c(), d)) << (*mensajes)->last().toStdString();
    gs_costo_utilizado = "P";
    gs_forma_activa.clear();
    ASSERT_TRUE(VentanaRegistrada("TFproActualizacionDevolucionesCompras"));
    auto* p = new TFproActualizacionDevolucionesCompras;
    // Registered in the fixture so that TearDown closes it.
    pantalla = p;
    p->show();
    QApplication::processEvents();
    // No type needed: every pending return, and nothing else, is listed.
    prueba::documentoInventario(c(), {.tdo = "CO", .tri = 7, .lineas = {{.art = "A1"}}});
    p->btnBuscar->click();
    EXPECT_EQ(p->sgTransacciones->cells(1, 0), "DV");
    // The second row is empty although purchase 7 is also pending, so the search picks documents
    // by their kind and not by state alone.
    EXPECT_EQ(p->sgTransacciones->cells(1, 1), "");
    // The mark in the first column selects the row for posting.
    p->sgTransacciones->setCells(0, 0, "#");
    (*mensajes)->clear();
    (*mensajes)->setFallback(true);
    p->btnActualizar->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso Terminado Satisfactoriamente.");
    EXPECT_EQ(contar("transacciones_inv", "tdo_codigo = 'DV' and tri_estado = 'A'"), 1);
    // One unit of the 5 of A2 has left the warehouse, so the posting moved the stock as well as
    // the state.
    EXPECT_DOUBLE_EQ(LeerArticuloAlmacen(c(), "A2", "01")->dbl("ara_existencia"), 4);
}

}  // namespace
