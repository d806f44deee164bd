#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/context/errores.h"
#include "core/schema.h"
#include "core/context/globals.h"
#include "invoicing/devoluciones_reglas.h"
#include "invoicing/facturas_prueba.h"
#include "invoicing/ncfventas.h"
#include "invoicing/posteodevolucion.h"
#include "platform/db/query.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

struct Pedido {
    QString art;
    double cantidad;
    qint64 item = 0;  // the invoice line taken (its dfa_item); 0: the first of the article, unnamed
};

class Devoluciones : public prueba::BaseDatos {
protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_usr_codigo = "CAJERO";
        gs_loc_tipo_impresion = "NOFISCAL";
        gs_cia_codigo_externa.clear();
        gs_loc_codigo_externa.clear();
        gb_loc_ind_ncf = false;
        gr_cia_itbis = 18;
        prueba::lineaSubLinea(c(), {});
        for (const QString art : {"A1", "A2", "A3"}) prueba::articulo(c(), {.art = art});
        prueba::cliente(c(), "C1");
        prueba::cliente(c(), "C2");
        // A cash return type beside the credit one the database starts with.
        prueba::tipoDocumento(c(), {.tdo = "DC", .tipo = "DV", .debitoCredito = "C"});
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'N' where tdo_codigo = 'DC'");
    }

    // The return of the invoice as the screen builds it: each asked article at the invoice
    // line's price, discount and ITBIS.
    DevolucionVenta devolucion(const QList<Pedido>& pedidos, const QString& tdo = "DV",
                               const QString& tdoFactura = "FR", qint64 factura = 1)
    {
        DevolucionVenta d;
        d.tdo_codigo = tdo;
        d.fecha = QDate::currentDate();
        d.tdo_factura = tdoFactura;
        d.factura = factura;
        d.clt_codigo = "C1";
        d.ven_codigo = "VE";
        d.cpa_codigo = "CR";
        d.alm_codigo = "01";
        d.concepto = "DEVOLUCION";
        d.fpa_codigo = "EF";
        db::Query q(c());
        q.sql("select * from facturas_detalle where tdo_codigo = :tdo and fac_codigo = :fac")
            .bind("tdo", tdoFactura)
            .bind("fac", factura)
            .open();
        for (const Pedido& p : pedidos) {
            for (const db::Row& r : q.rows()) {
                if (r.str("art_codigo") != p.art) continue;
                if (p.item > 0 && r.integer("dfa_item") != p.item) continue;
                LineaDevolucion l;
                l.dfa_item = p.item;
                l.alm_codigo = r.str("alm_codigo");
                l.art_codigo = p.art;
                l.unm_codigo = r.str("unm_codigo");
                l.cantidad = p.cantidad;
                l.precio = r.dbl("dfa_precio");
                l.pdescuento = r.dbl("dfa_pdescuento");
                l.costo_unitario = r.dbl("dfa_costo_unitario");
                const bool gravada = r.dbl("dfa_impuesto") > 0;
                l.porciento_itbis = gravada ? 18 : 0;
                const ImportesLinea i =
                    CalcularLineaDevolucion(l.cantidad, l.precio, l.pdescuento, l.porciento_itbis, gravada);
                l.impuesto = i.impuesto;
                l.neto = i.neto;
                d.lineas << l;
                break;
            }
        }
        return d;
    }

    // The company's accounting parameters, its inventory account the one given.
    void parametrosContables(const QString& inventario)
    {
        prueba::insertarFila(c(), "parametros_con",
                             {{"cia_codigo", "01"},
                              {"cat_cxc_clientes", "1199"},
                              {"cat_efectivo", "1101"},
                              {"cat_itbis_retenido", "2201"},
                              {"cat_descto_ventas", "4190"},
                              {"cat_costo_ventas_credito", "5101"},
                              {"cat_costo_ventas_contado", "5102"},
                              {"cat_inventario", inventario}});
    }

    qint64 secuencia(const QString& tdo = "DV")
    {
        db::Query q(c());
        q.sql("select tdo_secuencia from secuencia_documentos_loc")
            .sql(" where cia_codigo = '01' and loc_codigo = '01' and tdo_codigo = :tdo")
            .bind("tdo", tdo)
            .open();
        return q.integer("tdo_secuencia");
    }

    db::Row cabecera(qint64 numero, const QString& tdo = "DV")
    {
        db::Query q(c());
        q.sql("select * from devoluciones_ventas where tdo_codigo = :tdo and dev_codigo = :n")
            .bind("tdo", tdo)
            .bind("n", numero)
            .open();
        return q.isEmpty() ? db::Row() : q.row();
    }
};
QUIMBO_EN_MOTORES(Devoluciones);

TEST(DevolucionesLinea, AmountsOfALine)
{
    struct Caso {
        const char* nombre;
        double cantidad, precio, pdescuento, itbis;
        bool gravada;
        ImportesLinea esperado;
    };
    const Caso casos[] = {
        // Gross, discount, subtotal, ITBIS and net.
        {"plain line", 3, 25, 0, 18, false, {75, 0, 75, 0, 75}},
        {"taxed after the discount", 1, 100, 10, 18, true, {100, 10, 90, 16.2, 106.2}},
        {"untaxed line keeps no ITBIS whatever the percent", 2, 50, 0, 18, false,
         {100, 0, 100, 0, 100}},
        // 0.333 x 10 = 3.33; 18% of 3.33 = 0.5994 rounds to 0.60.
        {"each amount at two decimals", 0.333, 10, 0, 18, true, {3.33, 0, 3.33, 0.6, 3.93}},
        {"half a cent rounds away from zero", 1, 0.125, 0, 0, false, {0.13, 0, 0.13, 0, 0.13}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        const ImportesLinea i = CalcularLineaDevolucion(k.cantidad, k.precio, k.pdescuento, k.itbis, k.gravada);
        EXPECT_DOUBLE_EQ(i.bruto, k.esperado.bruto);
        EXPECT_DOUBLE_EQ(i.descuento, k.esperado.descuento);
        EXPECT_DOUBLE_EQ(i.subtotal, k.esperado.subtotal);
        EXPECT_DOUBLE_EQ(i.impuesto, k.esperado.impuesto);
        EXPECT_DOUBLE_EQ(i.neto, k.esperado.neto);
    }
}

TEST_P(Devoluciones, PartialReturnOfATaxedDiscountedInvoice)
{
    const double neto = prueba::facturaPosteada(
        c(), {.lineas = {{.art = "A1", .cantidad = 4, .precio = 100, .pdescuento = 10, .itbis = 18},
                         {.art = "A2", .cantidad = 2, .precio = 50, .costo = 20}}});
    EXPECT_DOUBLE_EQ(neto, 524.8);
    prueba::saldoFactura(c(), "FR", 1, neto);
    const qint64 antes = secuencia();

    DevolucionVenta d = devolucion({{"A1", 1}, {"A2", 1}});
    ASSERT_TRUE(GrabarDevolucionVenta(c(), d)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(d.numero, antes + 1);
    EXPECT_EQ(secuencia(), antes + 1);

    const db::Row h = cabecera(d.numero);
    ASSERT_FALSE(h.isEmpty());
    EXPECT_DOUBLE_EQ(h.dbl("dev_bruto"), 150);
    EXPECT_DOUBLE_EQ(h.dbl("dev_descuento"), 10);
    EXPECT_DOUBLE_EQ(h.dbl("dev_subtotal"), 140);
    EXPECT_DOUBLE_EQ(h.dbl("dev_impuesto"), 16.2);
    EXPECT_DOUBLE_EQ(h.dbl("dev_neto"), 156.2);
    EXPECT_DOUBLE_EQ(h.dbl("dev_costo"), 60);
    EXPECT_EQ(h.str("dev_estado"), "P");
    EXPECT_EQ(h.str("dev_entrada_generada"), "N");
    EXPECT_EQ(h.str("tdo_codigo_referencia"), "FR");
    EXPECT_EQ(h.integer("fac_codigo_referencia"), 1);
    EXPECT_EQ(h.str("usr_codigo"), "CAJERO");
    EXPECT_EQ(h.str("usr_codigo_add"), "CAJERO");
    // A type that enters no cash count names no desk, whatever the screen held.
    EXPECT_EQ(h.str("caj_codigo"), "");

    db::Query l(c());
    l.sql("select * from devoluciones_ventas_detalle where dev_codigo = :n order by dde_item")
        .bind("n", d.numero)
        .open();
    ASSERT_EQ(l.recordCount(), 2);
    const db::Row a1 = l.rows().at(0);
    EXPECT_EQ(a1.str("art_codigo"), "A1");
    EXPECT_DOUBLE_EQ(a1.dbl("dde_bruto"), 100);
    EXPECT_DOUBLE_EQ(a1.dbl("dde_descuento"), 10);
    EXPECT_DOUBLE_EQ(a1.dbl("dde_subtotal"), 90);
    EXPECT_DOUBLE_EQ(a1.dbl("dde_impuesto"), 16.2);
    EXPECT_DOUBLE_EQ(a1.dbl("dde_neto"), 106.2);
    EXPECT_DOUBLE_EQ(a1.dbl("dde_costo_total"), 40);
    EXPECT_EQ(a1.str("dde_estado"), "P");
    EXPECT_EQ(l.rows().at(1).integer("dde_item"), 2);
}

// Every return of an invoice draws on what each of its lines still lets return: pending and
// posted returns count, annulled ones do not, a posted return counts once even when the invoice
// line already carries it, and a return being changed does not count against itself.
TEST_P(Devoluciones, ReturnNeverExceedsWhatTheInvoiceLineStillHas)
{
    prueba::facturaPosteada(c(), {.lineas = {{.art = "A1", .cantidad = 4}, {.art = "A2", .cantidad = 10}}});
    prueba::saldoFactura(c(), "FR", 1, 1400);
    const QString kMayor = "La cantidad a devolver del artículo A1 es mayor que la disponible en la factura: ";

    DevolucionVenta primera = devolucion({{"A1", 3}});
    ASSERT_TRUE(GrabarDevolucionVenta(c(), primera));

    struct Paso {
        const char* nombre;
        std::function<void()> antes;
        double cantidad;
        QString rechazo;  // empty: saved
    };
    const QList<Paso> pasos = {
        {"one left after a pending return", {}, 2, kMayor + "1.00"},
        {"posted and carried on the line counts once",
         [&] {
             ejecutar("update devoluciones_ventas set dev_estado = 'A'");
             ejecutar("update facturas_detalle set dfa_cantidad_devuelta = 3 where art_codigo = 'A1'");
         },
         2, kMayor + "1.00"},
        {"an annulled return gives its quantity back",
         [&] {
             ejecutar("update devoluciones_ventas set dev_estado = 'R'");
             ejecutar("update facturas_detalle set dfa_cantidad_devuelta = 0");
         },
         4, {}},
        {"nothing left once all was returned", {}, 1, kMayor + "0.00"},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.nombre);
        if (p.antes) p.antes();
        (*mensajes)->clear();
        const qint64 filas = contar("devoluciones_ventas");
        DevolucionVenta d = devolucion({{"A1", p.cantidad}, {"A2", 1}});
        EXPECT_EQ(GrabarDevolucionVenta(c(), d), p.rechazo.isEmpty());
        if (p.rechazo.isEmpty()) continue;
        EXPECT_TRUE((*mensajes)->last().endsWith(p.rechazo)) << (*mensajes)->last().toStdString();
        EXPECT_EQ(contar("devoluciones_ventas"), filas);
    }

    // The return that took everything may be saved again with its own quantities.
    const qint64 ultima = primera.numero + 1;
    EXPECT_EQ(LeerFacturaDevolucion(c(), "FR", 1, QDate::currentDate()).lineas.at(0).disponible(), 0);
    EXPECT_EQ(LeerFacturaDevolucion(c(), "FR", 1, QDate::currentDate(), "DV", ultima)
                  .lineas.at(0)
                  .disponible(),
              4);
    DevolucionVenta otraVez = devolucion({{"A1", 4}, {"A2", 1}});
    otraVez.numero = ultima;
    EXPECT_TRUE(GrabarDevolucionVenta(c(), otraVez)) << (*mensajes)->last().toStdString();
}

// Only a posted invoice of the return's customer is returned; the refusal writes nothing and
// takes no number.
TEST_P(Devoluciones, OnlyPostedInvoicesOfTheCustomer)
{
    prueba::facturaPosteada(c(), {.fac = 1, .estado = "P"});
    prueba::facturaPosteada(c(), {.fac = 2, .estado = "R"});
    prueba::facturaPosteada(c(), {.fac = 3, .estado = "N"});
    prueba::facturaPosteada(c(), {.fac = 4, .clt = "C2"});
    prueba::facturaPosteada(c(), {.fac = 5, .fecha = QDate::currentDate().addDays(-31)});
    for (qint64 f = 1; f <= 5; ++f) prueba::saldoFactura(c(), "FR", f, 100);
    struct Caso {
        const char* nombre;
        qint64 factura;
        QString tdo;
        QString rechazo;
    };
    const Caso casos[] = {
        {"pending", 1, "FR", "Esta factura no ha sido actualizada."},
        {"annulled", 2, "FR", "Esta factura está Rechazada."},
        {"void", 3, "FR", "Esta factura está Nula."},
        {"another customer's", 4, "FR", "El cliente de la devolución no es el de la factura."},
        {"older than 30 days", 5, "FR", kFacturaMas30Dias},
        {"missing", 9, "FR", "Factura no encontrada."},
        {"a cash invoice through a credit return", 1, "FC", kTipoFacturaNoValido},
    };
    const qint64 antes = secuencia();
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        (*mensajes)->clear();
        DevolucionVenta d = devolucion({}, "DV", "FR", k.factura);
        d.tdo_factura = k.tdo;
        LineaDevolucion l;
        l.alm_codigo = "01";
        l.art_codigo = "A1";
        l.cantidad = 1;
        l.precio = 100;
        l.neto = 100;
        d.lineas << l;
        EXPECT_FALSE(GrabarDevolucionVenta(c(), d));
        EXPECT_TRUE((*mensajes)->last().endsWith(k.rechazo)) << (*mensajes)->last().toStdString();
    }
    EXPECT_EQ(contar("devoluciones_ventas"), 0);
    EXPECT_EQ(secuencia(), antes);
}

// The age rule: a location of print type "adm" returns invoices of any age.
TEST_P(Devoluciones, ThirtyDaysUnlessTheLocationIsAdministrative)
{
    const QDate hoy = QDate::currentDate();
    prueba::facturaPosteada(c(), {.fac = 1, .fecha = hoy.addDays(-30)});
    prueba::facturaPosteada(c(), {.fac = 2, .fecha = hoy.addDays(-31)});
    struct Caso {
        const char* nombre;
        QString tipoImpresion;
        qint64 factura;
        bool carga;
    };
    const Caso casos[] = {
        {"30 days is still in time", "NOFISCAL", 1, true},
        {"31 days is too late", "NOFISCAL", 2, false},
        {"an administrative location takes it", "ADM", 2, true},
        {"at any case of the word", "adm ", 2, true},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        gs_loc_tipo_impresion = k.tipoImpresion;
        const QString r = prueba::rechazo([&] { LeerFacturaDevolucion(c(), "FR", k.factura, hoy); });
        EXPECT_EQ(r, k.carga ? QString() : kFacturaMas30Dias);
    }
    // Changing the return's date is checked at every location.
    EXPECT_EQ(prueba::rechazo([&] { VerificarAntiguedadFactura(hoy.addDays(-31), hoy); }),
              kFacturaMas30Dias);
}

// A credit return reaches at most what the invoice still owes plus the initial payment and
// advances of its financing; a cash return is bound by the invoice alone.
TEST_P(Devoluciones, CreditReturnLimitedByTheInvoiceBalance)
{
    prueba::facturaPosteada(c(), {.tdo = "FR", .fac = 1, .lineas = {{.art = "A1", .cantidad = 5}}});
    prueba::saldoFactura(c(), "FR", 1, 150);
    // The initial payment's own receivable is not what the invoice owes.
    prueba::insertarFila(c(), "transacciones_cxc",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FR"},
                          {"cxc_codigo", 1}, {"cxc_item", 2}, {"pag_codigo", "INI"},
                          {"cxc_balance", 1000.0}});
    EXPECT_DOUBLE_EQ(LeerFacturaDevolucion(c(), "FR", 1, QDate::currentDate()).balance, 150);

    DevolucionVenta d = devolucion({{"A1", 2}});
    EXPECT_FALSE(GrabarDevolucionVenta(c(), d));
    EXPECT_TRUE((*mensajes)->last().endsWith("STOP!!! Monto es mayor que el balance de la factura: 150.00"));
    d = devolucion({{"A1", 1}});
    EXPECT_TRUE(GrabarDevolucionVenta(c(), d));

    prueba::facturaPosteada(c(), {.tdo = "FC", .fac = 1, .lineas = {{.art = "A1", .cantidad = 5}}});
    DevolucionVenta contado = devolucion({{"A1", 5}}, "DC", "FC", 1);
    EXPECT_TRUE(GrabarDevolucionVenta(c(), contado)) << (*mensajes)->last().toStdString();
}

// A re-save rewrites the return under its number: the lines it no longer holds go, the amounts
// follow, and the columns written once stay.
TEST_P(Devoluciones, ResaveWithFewerLines)
{
    prueba::facturaPosteada(c(), {.lineas = {{.art = "A1", .cantidad = 2}, {.art = "A2", .cantidad = 2},
                                     {.art = "A3", .cantidad = 2}}});
    prueba::saldoFactura(c(), "FR", 1, 600);
    DevolucionVenta d = devolucion({{"A1", 1}, {"A2", 1}, {"A3", 1}});
    ASSERT_TRUE(GrabarDevolucionVenta(c(), d));
    ejecutar("update devoluciones_ventas set dev_entrada_generada = 'S'");
    const qint64 numero = d.numero;
    const qint64 antes = secuencia();

    DevolucionVenta menos = devolucion({{"A1", 2}, {"A3", 1}});
    menos.numero = numero;
    ASSERT_TRUE(GrabarDevolucionVenta(c(), menos)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(menos.numero, numero);
    EXPECT_EQ(secuencia(), antes);
    EXPECT_EQ(contar("devoluciones_ventas"), 1);
    EXPECT_EQ(contar("devoluciones_ventas_detalle"), 2);
    EXPECT_EQ(contar("devoluciones_ventas_detalle", "dde_item = 2 and art_codigo = 'A3'"), 1);
    const db::Row h = cabecera(numero);
    EXPECT_DOUBLE_EQ(h.dbl("dev_neto"), 300);
    EXPECT_EQ(h.str("dev_entrada_generada"), "S");

    // A posted return is not changed.
    ejecutar("update devoluciones_ventas set dev_estado = 'A'");
    DevolucionVenta cerrada = devolucion({{"A1", 1}});
    cerrada.numero = numero;
    EXPECT_FALSE(GrabarDevolucionVenta(c(), cerrada));
    EXPECT_TRUE((*mensajes)->last().endsWith("Esta Devolución está actualizada."));
    EXPECT_EQ(contar("devoluciones_ventas_detalle"), 2);
}

// The number is drawn after everything else is ready; a save that fails after drawing it gives
// it back with everything else.
TEST_P(Devoluciones, NumberDrawnLastAndGivenBackOnFailure)
{
    prueba::facturaPosteada(c(), {.lineas = {{.art = "A1", .cantidad = 2}}});
    prueba::saldoFactura(c(), "FR", 1, 200);
    const qint64 antes = secuencia();

    for (const GrabadorDocumento::Paso fallo :
         {GrabadorDocumento::Paso::Numero, GrabadorDocumento::Paso::Encabezado,
          GrabadorDocumento::Paso::Lineas}) {
        SCOPED_TRACE(static_cast<int>(fallo));
        GrabadorDocumento g(TablasDevolucionesVentas());
        QList<qint64> vistos;
        g.trasPaso = [&](GrabadorDocumento::Paso p) {
            vistos << secuencia();
            if (p == fallo) throw db::Error("fallo de prueba");
        };
        DevolucionVenta d = devolucion({{"A1", 1}});
        EXPECT_FALSE(GrabarDevolucionVenta(c(), d, &g));
        EXPECT_EQ(d.numero, 0);
        // Nothing was drawn while checking and preparing.
        ASSERT_GE(vistos.size(), 2);
        EXPECT_EQ(vistos.at(0), antes);
        EXPECT_EQ(vistos.at(1), antes);
        EXPECT_EQ(secuencia(), antes);
        EXPECT_EQ(contar("devoluciones_ventas"), 0);
        EXPECT_EQ(contar("devoluciones_ventas_detalle"), 0);
    }
    DevolucionVenta d = devolucion({{"A1", 1}});
    ASSERT_TRUE(GrabarDevolucionVenta(c(), d));
    EXPECT_EQ(d.numero, antes + 1);
}

// Checks run before the save waits on the counter; what another workstation returned of the
// invoice meanwhile is seen once the number is drawn.
TEST_P(Devoluciones, ReturnSavedMeanwhileElsewhereIsSeen)
{
    prueba::facturaPosteada(c(), {.lineas = {{.art = "A1", .cantidad = 2}}});
    prueba::saldoFactura(c(), "FR", 1, 200);
    const qint64 antes = secuencia();
    GrabadorDocumento g(TablasDevolucionesVentas());
    g.trasPaso = [&](GrabadorDocumento::Paso p) {
        if (p != GrabadorDocumento::Paso::Preparar) return;
        const QVariantHash k{{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "DC"},
                             {"dev_codigo", 99}};
        QVariantHash h = k;
        h.insert({{"tdo_codigo_referencia", "FR"}, {"fac_codigo_referencia", 1}, {"dev_estado", "P"}});
        prueba::insertarFila(c(), "devoluciones_ventas", h);
        QVariantHash l = k;
        l.insert({{"dde_item", 1}, {"alm_codigo", "01"}, {"art_codigo", "A1"}, {"dde_cantidad", 2.0}});
        prueba::insertarFila(c(), "devoluciones_ventas_detalle", l);
    };
    DevolucionVenta d = devolucion({{"A1", 1}});
    EXPECT_FALSE(GrabarDevolucionVenta(c(), d, &g));
    EXPECT_TRUE((*mensajes)->last().endsWith("es mayor que la disponible en la factura: 0.00"))
        << (*mensajes)->last().toStdString();
    EXPECT_EQ(secuencia(), antes);
    EXPECT_EQ(contar("devoluciones_ventas"), 0);
}

// Recall brings back what was saved, and what the invoice lets return apart from it.
TEST_P(Devoluciones, RecallRoundTrip)
{
    prueba::facturaPosteada(c(), {.lineas = {{.art = "A1", .cantidad = 4, .precio = 100, .pdescuento = 10, .itbis = 18}}});
    prueba::saldoFactura(c(), "FR", 1, 1000);
    DevolucionVenta d = devolucion({{"A1", 3}});
    ASSERT_TRUE(GrabarDevolucionVenta(c(), d));

    const QList<db::Row> filas = LeerDevolucionVenta(c(), "DV", d.numero);
    ASSERT_EQ(filas.size(), 1);
    const db::Row& r = filas.first();
    EXPECT_EQ(r.str("art_codigo"), "A1");
    EXPECT_EQ(r.str("alm_codigo_detalle"), "01");
    EXPECT_DOUBLE_EQ(r.dbl("dde_cantidad"), 3);
    EXPECT_DOUBLE_EQ(r.dbl("dde_impuesto"), 48.6);
    EXPECT_DOUBLE_EQ(r.dbl("dev_neto"), 318.6);
    EXPECT_EQ(r.str("dev_concepto"), "DEVOLUCION");
    EXPECT_TRUE(LeerDevolucionVenta(c(), "DV", d.numero + 1).isEmpty());
    EXPECT_DOUBLE_EQ(MontoDevuelto(c(), "FR", 1), 318.6);
    EXPECT_DOUBLE_EQ(MontoDevuelto(c(), "FR", 1, "DV", d.numero), 0);
}

}  // namespace

namespace {

// The credit note's fiscal receipt number follows the return's own type, is drawn once the
// return's number is, and stays with the return when it is saved again.
// A cash return pays its money back at the desk under the company's cash form, its desk row
// naming who paid it out (the desk's cashier when nobody is logged in) and the invoice's buyer,
// and it needs a payment form; a credit return credits the receivable and asks for none.
TEST_P(Devoluciones, CashRefundRowNamesItsFormUserAndBuyerAndACreditReturnAsksNoForm)
{
    ejecutar("update tipos_documentos set tdo_ind_cuadre_caja = 'S' where tdo_codigo = 'DC'");
    prueba::insertarFila(c(), "parametros_fac", {{"cia_codigo", "01"}, {"par_fpa_codigo", "EF"}});
    prueba::insertarFila(c(), "caja", {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"caj_codigo", "C1"},
                                       {"caj_estado", "A"}, {"caj_turno", "1"}});
    prueba::insertarFila(c(), "usuarios",
                         {{"usr_codigo", "ANA"}, {"cia_codigo", "01"}, {"caj_codigo", "C1"}});
    prueba::facturaPosteada(c(), {.tdo = "FC", .fac = 1, .lineas = {{.art = "A1", .cantidad = 3, .precio = 58.25}}});
    ejecutar("update facturas set clt_nombres = 'PEDRO DE PASO' where tdo_codigo = 'FC'");
    prueba::facturaPosteada(c(), {.tdo = "FR", .fac = 1, .lineas = {{.art = "A1", .cantidad = 5}}});
    prueba::saldoFactura(c(), "FR", 1, 500);
    gs_usr_codigo.clear();

    DevolucionVenta sinForma = devolucion({{"A1", 1}}, "DC", "FC", 1);
    sinForma.caj_codigo = "C1";
    sinForma.ccd_turno = "1";
    sinForma.fpa_codigo.clear();
    EXPECT_FALSE(GrabarDevolucionVenta(c(), sinForma));
    EXPECT_TRUE((*mensajes)->last().endsWith("Debe especificar una forma de pago"));
    EXPECT_EQ(contar("devoluciones_ventas"), 0);

    DevolucionVenta contado = sinForma;
    contado.fpa_codigo = "EF";
    ASSERT_TRUE(GrabarDevolucionVenta(c(), contado)) << (*mensajes)->last().toStdString();
    db::Query m(c(), "select * from cuadre_caja_detalle where tdo_codigo = 'DC'");
    m.open();
    ASSERT_EQ(m.recordCount(), 1);
    EXPECT_EQ(m.str("fpa_codigo").trimmed(), "EF");
    EXPECT_EQ(m.str("usr_codigo").trimmed(), "ANA");
    EXPECT_EQ(m.str("cliente_suplidor_beneficiario").trimmed(), "PEDRO DE PASO");
    EXPECT_EQ(m.str("caj_codigo").trimmed(), "C1");
    EXPECT_DOUBLE_EQ(m.dbl("trs_monto"), cabecera(contado.numero, "DC").dbl("dev_neto"));

    DevolucionVenta credito = devolucion({{"A1", 1}});
    credito.fpa_codigo.clear();
    ASSERT_TRUE(GrabarDevolucionVenta(c(), credito)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(contar("cuadre_caja_detalle", "tdo_codigo = 'DV'"), 0);
}

TEST_P(Devoluciones, CreditNoteNumberFollowsTheReturnType)
{
    const QString kTipoNcf = "A0100100104";
    prueba::sinComprobantesIniciales(c());
    ejecutar("update localidades set loc_ind_ncf = 'S' where cia_codigo = '01'");
    ejecutar("update companias set cia_ncf_cialoc = 'C', cia_ncf_tiposecuencia = 'C' where cia_codigo = '01'");
    // The invoice types issue receipts, the credit return type too, the cash one not.
    ejecutar("update tipos_documentos set tdo_ind_ncf = 'S' where tdo_codigo in ('FR', 'FC', 'DV')");
    prueba::insertarFila(c(), "comprobantes_fiscales",
                         {{"cia_codigo", "01"}, {"ncf_codigo", kTipoNcf}, {"ncf_descripcion", "NOTA"},
                          {"ncf_ind_credito_fiscal", "N"}, {"ncf_estado", "A"}});
    prueba::insertarFila(c(), "clases_documentos",
                         {{"cia_codigo", "01"}, {"cld_codigo", "NC"}, {"cld_descripcion", "NC"},
                          {"ncf_codigo", kTipoNcf}, {"ncf_secuencia", "00000007"},
                          {"ncf_secuencia_final", 99999999}, {"cld_estado", "A"}});
    prueba::facturaPosteada(c(), {.tdo = "FR", .fac = 1, .lineas = {{.art = "A1", .cantidad = 5}}});
    prueba::facturaPosteada(c(), {.tdo = "FC", .fac = 1, .lineas = {{.art = "A1", .cantidad = 5}}});
    prueba::saldoFactura(c(), "FR", 1, 500);

    DevolucionVenta d = devolucion({{"A1", 1}});
    d.ncf_codigo = kTipoNcf;
    ASSERT_TRUE(GrabarDevolucionVenta(c(), d)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(d.ncf, kTipoNcf + "00000008");
    db::Row h = cabecera(d.numero);
    EXPECT_EQ(h.str("dev_ncf"), kTipoNcf + "00000008");
    EXPECT_EQ(h.str("ncf_codigo"), kTipoNcf);

    DevolucionVenta otra = devolucion({{"A1", 2}});
    otra.numero = d.numero;
    otra.ncf_codigo = d.ncf;  // the screen shows the number received
    ASSERT_TRUE(GrabarDevolucionVenta(c(), otra));
    h = cabecera(d.numero);
    EXPECT_EQ(h.str("dev_ncf"), kTipoNcf + "00000008");
    EXPECT_EQ(contar("clases_documentos", "ncf_secuencia = '00000008'"), 1);

    // A cash return type that issues none draws none, though its invoice's type does.
    DevolucionVenta contado = devolucion({{"A1", 1}}, "DC", "FC", 1);
    contado.ncf_codigo = kTipoNcf;
    ASSERT_TRUE(GrabarDevolucionVenta(c(), contado)) << (*mensajes)->last().toStdString();
    EXPECT_TRUE(contado.ncf.isEmpty());
    EXPECT_EQ(cabecera(contado.numero, "DC").str("dev_ncf"), "");
    EXPECT_EQ(contar("clases_documentos", "ncf_secuencia = '00000008'"), 1);

    // A type of the series in use is 3 characters long: the return keeps it as its type.
    prueba::insertarFila(c(), "comprobantes_fiscales",
                         {{"cia_codigo", "01"}, {"ncf_codigo", "B04"}, {"ncf_descripcion", "NOTA"},
                          {"ncf_ind_credito_fiscal", "N"}, {"ncf_estado", "A"}});
    prueba::insertarFila(c(), "clases_documentos",
                         {{"cia_codigo", "01"}, {"cld_codigo", "NC"}, {"cld_descripcion", "NC"},
                          {"ncf_codigo", "B04"}, {"ncf_secuencia", "00000041"},
                          {"ncf_secuencia_final", 99999999}, {"cld_estado", "A"}});
    DevolucionVenta b04 = devolucion({{"A1", 1}});
    b04.ncf_codigo = "B04";
    ASSERT_TRUE(GrabarDevolucionVenta(c(), b04)) << (*mensajes)->last().toStdString();
    h = cabecera(b04.numero);
    EXPECT_EQ(h.str("dev_ncf"), "B0400000042");
    EXPECT_EQ(h.str("ncf_codigo"), "B04");
}

// On a database as the program makes it, a return saved with no NCF type issues the credit note
// its type names, from that type's counter, and the sales file lists it against the invoice's
// receipt. A type that asks for one it cannot draw is refused and nothing is kept.
TEST_P(Devoluciones, NewDatabaseReturnIssuesACreditNoteOfItsType)
{
    gb_loc_ind_ncf = true;
    // 3 x 58.25 = 174.75, ITBIS 31.46: 206.21.
    prueba::facturaPosteada(c(), {.tdo = "FR", .lineas = {{.art = "A1", .cantidad = 3, .precio = 58.25, .itbis = 18}}});
    ejecutar("update facturas set ncf_codigo = 'B02', fac_ncf = 'B0200000001'");
    prueba::saldoFactura(c(), "FR", 1, 206.21);
    const QString contadorB04 = "cld_codigo = 'NC' and ncf_codigo = 'B04' and ncf_secuencia = ";

    struct Caso {
        const char* nombre;
        QStringList antes;
        const char* despues;
        const char* rechazo;
    };
    const Caso casos[] = {
        {"the type names no NCF type",
         {"update tipos_documentos set ncf_codigo = null where tdo_codigo = 'DV'",
          "update secuencia_documentos_loc set ncf_codigo = null where tdo_codigo = 'DV'"},
         "update tipos_documentos set ncf_codigo = 'B04' where tdo_codigo = 'DV'",
         "Comprobante Fiscal no encontrado."},
        {"its NCF type has no counter", {"delete from clases_documentos where ncf_codigo = 'B04'"},
         "insert into clases_documentos (cia_codigo, cld_codigo, cld_descripcion, ncf_codigo,"
         " ncf_secuencia, ncf_secuencia_final, cld_estado)"
         " values ('01', 'NC', 'NOTAS DE CREDITO', 'B04', '00000000', 99999999, 'A')",
         "Comprobante no encontrado en la clase del documento seleccionado."},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        for (const QString& sql : k.antes) ejecutar(sql);
        DevolucionVenta d = devolucion({{"A1", 1}});
        EXPECT_FALSE(GrabarDevolucionVenta(c(), d));
        EXPECT_TRUE((*mensajes)->last().endsWith(k.rechazo)) << (*mensajes)->last().toStdString();
        EXPECT_EQ(contar("devoluciones_ventas"), 0);
        EXPECT_EQ(secuencia(), 0);
        ejecutar(k.despues);
    }

    DevolucionVenta d = devolucion({{"A1", 1}});
    ASSERT_TRUE(d.ncf_codigo.isEmpty());
    ASSERT_TRUE(GrabarDevolucionVenta(c(), d)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(d.ncf, "B0400000001");
    const db::Row h = cabecera(d.numero);
    EXPECT_EQ(h.str("ncf_codigo").trimmed(), "B04");
    EXPECT_EQ(h.str("dev_ncf").trimmed(), "B0400000001");
    EXPECT_DOUBLE_EQ(h.dbl("dev_neto"), 68.74);
    EXPECT_EQ(contar("clases_documentos", contadorB04 + "'00000001'"), 1);
    // A company numbered company-wide leaves every location counter as it was.
    EXPECT_EQ(contar("clases_documentos_localidad", "ncf_secuencia = '00000000'"), 4);

    FiltroNCF f{"01", d.fecha, d.fecha};
    f.ncf = "B04";
    QStringList vistos;
    for (const db::Row& r : Consulta607(c(), f)->abrir().rows())
        vistos << QString("%1 %2 %3 %4")
                      .arg(r.str("comprobante_fiscal").trimmed(),
                           r.str("comprobante_fiscal_modificado").trimmed())
                      .arg(r.dbl("monto_facturado"), 0, 'f', 2)
                      .arg(r.dbl("itbis_facturado"), 0, 'f', 2);
    EXPECT_EQ(vistos, QStringList({"B0400000001 B0200000001 58.25 10.49"}));
}

// A financed invoice lets a credit return reach what is still owed plus the initial payment and
// the advances, and no return of it may be below those two.
TEST_P(Devoluciones, FinancedInvoiceBoundsACreditReturn)
{
    prueba::facturaPosteada(c(), {.lineas = {{.art = "A1", .cantidad = 30, .precio = 100}}});
    prueba::saldoFactura(c(), "FR", 1, 0);
    prueba::insertarFila(c(), "facturas_desglose",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FR"},
                          {"fac_codigo", 1}, {"fac_neto", 3000.0}, {"fac_inicial", 1000.0},
                          {"fac_anticipo", 500.0}, {"des_estado", "A"}});
    EXPECT_DOUBLE_EQ(LeerFacturaDevolucion(c(), "FR", 1, QDate::currentDate()).balance, 1500);

    struct Caso {
        const char* nombre;
        double cantidad;
        QString rechazo;
    };
    const Caso casos[] = {
        {"below initial and advance", 14, "STOP. El monto del inicial es mayor que el total de la devolución!!!"},
        {"above the balance", 16, "STOP!!! Monto es mayor que el balance de la factura: 1,500.00"},
        {"exactly initial and advance", 15, {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        DevolucionVenta d = devolucion({{"A1", k.cantidad}});
        EXPECT_EQ(GrabarDevolucionVenta(c(), d), k.rechazo.isEmpty());
        if (!k.rechazo.isEmpty()) {
            EXPECT_TRUE((*mensajes)->last().endsWith(k.rechazo)) << (*mensajes)->last().toStdString();
        }
    }
}

// At a cash desk, a credit return of a financed invoice that took advances leaves the initial
// payment and the advances as a credit for the customer, numbered once from the receipt type.
TEST_P(Devoluciones, RefundedAdvanceBecomesACustomerCredit)
{
    ejecutar("update tipos_documentos set tdo_ind_cuadre_caja = 'S' where tdo_codigo = 'DV'");
    prueba::insertarFila(c(), "parametros_fac", {{"cia_codigo", "01"}, {"tdo_recibo_devolucion", "RI"}});
    for (qint64 fac : {1, 2}) {
        prueba::facturaPosteada(c(), {.fac = fac, .lineas = {{.art = "A1", .cantidad = 30, .precio = 100}}});
        prueba::saldoFactura(c(), "FR", fac, 0);
        prueba::insertarFila(c(), "facturas_desglose",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FR"},
                              {"fac_codigo", fac}, {"fac_neto", 3000.0}, {"fac_inicial", 1000.0},
                              {"fac_anticipo", fac == 1 ? 500.0 : 0.0}, {"des_estado", "A"}});
    }
    const qint64 recibos = secuencia("RI");

    DevolucionVenta d = devolucion({{"A1", 15}});
    EXPECT_FALSE(GrabarDevolucionVenta(c(), d));
    EXPECT_TRUE((*mensajes)->last().endsWith("Debe especificar una caja.!"));
    d.caj_codigo = "C1";
    // The credit is part of the return's one transaction: a failure after it leaves neither.
    {
        GrabadorDocumento g(TablasDevolucionesVentas());
        g.trasPaso = [](GrabadorDocumento::Paso p) {
            if (p == GrabadorDocumento::Paso::Contables) throw db::Error("fallo de prueba");
        };
        EXPECT_FALSE(GrabarDevolucionVenta(c(), d, &g));
        EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'RI'"), 0);
        EXPECT_EQ(secuencia("RI"), recibos);
        EXPECT_EQ(contar("devoluciones_ventas"), 0);
    }
    ASSERT_TRUE(GrabarDevolucionVenta(c(), d)) << (*mensajes)->last().toStdString();
    const db::Row h = cabecera(d.numero);
    EXPECT_EQ(h.str("caj_codigo"), "C1");
    EXPECT_EQ(h.str("tdo_codigo_recibo"), "RI");
    EXPECT_EQ(h.integer("cxc_codigo"), recibos + 1);
    db::Query q(c());
    q.sql("select * from transacciones_cxc where tdo_codigo = 'RI'").open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.integer("cxc_codigo"), recibos + 1);
    EXPECT_DOUBLE_EQ(q.dbl("cxc_balance"), 1500);
    EXPECT_EQ(q.str("clt_codigo"), "C1");
    EXPECT_EQ(q.str("cxc_concepto"), "Devolucion de Venta: DV-" + QString::number(d.numero));

    // Saved again, the credit keeps its number.
    ASSERT_TRUE(GrabarDevolucionVenta(c(), d));
    EXPECT_EQ(secuencia("RI"), recibos + 1);
    EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'RI'"), 1);

    // Without advances there is nothing to credit.
    DevolucionVenta sinAnticipo = devolucion({{"A1", 10}}, "DV", "FR", 2);
    sinAnticipo.caj_codigo = "C1";
    ASSERT_TRUE(GrabarDevolucionVenta(c(), sinAnticipo)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(cabecera(sinAnticipo.numero).integer("cxc_codigo"), 0);
    EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'RI'"), 1);
}

}  // namespace

namespace {

TEST_P(Devoluciones, CashReturnIsRefundedAtTheDesk)
{
    prueba::insertarFila(c(), "parametros_fac", {{"cia_codigo", "01"}, {"par_fpa_codigo", "EF"}});
    for (const QString tdo : {"FC", "FR"})
        prueba::facturaPosteada(c(), {.tdo = tdo, .lineas = {{.art = "A1", .cantidad = 10, .precio = 100}}});
    prueba::saldoFactura(c(), "FR", 1, 1000);
    struct Caso {
        const char* nombre;
        const char* tdo;
        const char* cuadre;
        int lineasCaja;
    };
    const Caso casos[] = {
        {"cash return at a desk gives its net back", "DC", "S", 1},
        {"credit return is credited when posted, not paid out", "DV", "S", 0},
        {"type outside the cash count writes no cash line", "DC", "N", 0},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar(QString("update tipos_documentos set tdo_ind_cuadre_caja = '%1' where tdo_codigo = '%2'")
                     .arg(k.cuadre, k.tdo));
        const QString factura = QString(k.tdo) == "DC" ? "FC" : "FR";
        DevolucionVenta d = devolucion({{"A1", 1}}, k.tdo, factura);
        d.caj_codigo = "C1";
        d.ccd_turno = "2";
        ASSERT_TRUE(GrabarDevolucionVenta(c(), d)) << (*mensajes)->last().toStdString();
        const QString dondeCaja =
            QString("tdo_codigo = '%1' and trs_numero = %2").arg(k.tdo).arg(d.numero);
        ASSERT_EQ(contar("cuadre_caja_detalle", dondeCaja), k.lineasCaja);
        if (k.lineasCaja == 0) continue;
        db::Query q(c());
        q.sql("select * from cuadre_caja_detalle where " + dondeCaja).open();
        EXPECT_DOUBLE_EQ(q.dbl("trs_monto"), 100);
        EXPECT_EQ(q.str("fpa_codigo").trimmed(), "EF");
        EXPECT_EQ(q.str("caj_codigo").trimmed(), "C1");
        EXPECT_EQ(q.str("ccd_turno").trimmed(), "2");
        EXPECT_EQ(q.str("ccd_estado").trimmed(), "A");

        // A re-save with more returned rewrites the same line.
        d.lineas = devolucion({{"A1", 2}}, k.tdo, factura).lineas;
        ASSERT_TRUE(GrabarDevolucionVenta(c(), d)) << (*mensajes)->last().toStdString();
        ASSERT_EQ(contar("cuadre_caja_detalle", dondeCaja), 1);
        q.open();
        EXPECT_DOUBLE_EQ(q.dbl("trs_monto"), 200);
    }
    // A sale in dollars is refunded in its dollars at its rate, as the ledger credits the cash:
    // one unit of 100.00 at 58.7325 is US$ 100.00 (RD$ 5,873.25), never RD$ 100.00.
    ejecutar("update tipos_documentos set tdo_ind_cuadre_caja = 'S' where tdo_codigo = 'DC'");
    ejecutar("update facturas set mon_codigo = 'US', mon_tasa = 58.7325 where tdo_codigo = 'FC'");
    DevolucionVenta d = devolucion({{"A1", 1}}, "DC", "FC");
    d.caj_codigo = "C1";
    ASSERT_TRUE(GrabarDevolucionVenta(c(), d)) << (*mensajes)->last().toStdString();
    db::Query q(c());
    q.sql("select trs_monto, mon_codigo, mon_tasa from cuadre_caja_detalle")
        .sql(" where tdo_codigo = 'DC' and trs_numero = :n")
        .bind("n", d.numero)
        .open();
    ASSERT_EQ(q.rows().size(), 1);
    EXPECT_DOUBLE_EQ(q.dbl("trs_monto"), 100);
    EXPECT_EQ(q.str("mon_codigo").trimmed(), "US");
    EXPECT_DOUBLE_EQ(q.dbl("mon_tasa"), 58.7325);
}

TEST_P(Devoluciones, AccountingLinesPerIncomeAccount)
{
    ejecutar("update tipos_documentos set tdo_ediario_banco = 'E', cat_codigo = '4100'"
             " where tdo_codigo in ('DC', 'DV', 'FC', 'FR')");
    ejecutar("update articulos set cat_ingresos = '4101' where art_codigo = 'A1'");
    ejecutar("update articulos set cat_ingresos = '4102' where art_codigo = 'A2'");
    // The customer's own account is not the one his sales book their receivable on.
    ejecutar("update clientes set cat_codigo = '1150' where clt_codigo = 'C1'");
    prueba::insertarFila(c(), "tipos_clientes", {{"cia_codigo", "01"}, {"tcl_codigo", "TC"},
                                                 {"tcl_descripcion", "TIPO"}, {"cat_codigo", "1102"}});
    ejecutar("update clientes set tcl_codigo = 'TC' where clt_codigo = 'C1'");
    for (const QString tdo : {"FC", "FR"})
        prueba::facturaPosteada(
            c(), {.tdo = tdo,
                  .lineas = {{.art = "A1", .cantidad = 4, .precio = 100, .pdescuento = 10, .itbis = 18, .costo = 40},
                             {.art = "A2", .cantidad = 2, .precio = 50, .pdescuento = 10, .itbis = 18, .costo = 20}}});
    prueba::saldoFactura(c(), "FR", 1, 531);

    // Without what the lines need, the refusal names it, and nothing is saved.
    DevolucionVenta d = devolucion({{"A1", 1}, {"A2", 1}}, "DC", "FC");
    const qint64 numeros = secuencia("DC");
    EXPECT_FALSE(GrabarDevolucionVenta(c(), d));
    EXPECT_TRUE((*mensajes)->last().endsWith(
        "No se han definido los parametros en contabilidad. Se define en «Administrativos y "
        "Financieros > Mayor General > Definición > Parámetros»."))
        << (*mensajes)->last().toStdString();
    EXPECT_EQ(contar("devoluciones_ventas"), 0);
    EXPECT_EQ(secuencia("DC"), numeros);

    parametrosContables("1301");
    struct Falta {
        const char* columna;
        const char* tabla;
        const char* valor;
        const char* mensaje;
    };
    const Falta faltas[] = {
        {"cat_efectivo", "parametros_con", "1101",
         "Cuenta contable de Efectivo o Cuentas por cobrar no debe estar en blanco."},
        {"cat_costo_ventas_contado", "parametros_con", "5102", "Cuenta contable de costo de ventas."},
        {"cat_inventario", "parametros_con", "1301", "Cuenta contable de Inventario."},
        {"cat_descto_ventas", "parametros_con", "4190", "Cuenta contable de Descuento en ventas."},
        {"cat_itbis_retenido", "parametros_con", "2201", "Cuenta contable de Itbis."},
        {"cat_codigo", "tipos_documentos", "4100", "Cuenta contable de Ingreso."},
    };
    ejecutar("update articulos set cat_ingresos = null where art_codigo = 'A2'");
    for (const Falta& f : faltas) {
        SCOPED_TRACE(f.columna);
        ejecutar(QString("update %1 set %2 = ''").arg(f.tabla, f.columna));
        EXPECT_FALSE(GrabarDevolucionVenta(c(), d));
        EXPECT_TRUE((*mensajes)->last().endsWith(f.mensaje)) << (*mensajes)->last().toStdString();
        EXPECT_EQ(contar("devoluciones_ventas"), 0);
        ejecutar(QString("update %1 set %2 = '%3'").arg(f.tabla, f.columna, f.valor));
    }
    ejecutar("update articulos set cat_ingresos = '4102' where art_codigo = 'A2'");
    ASSERT_TRUE(GrabarDevolucionVenta(c(), d)) << (*mensajes)->last().toStdString();

    auto lineas = [&](const QString& tdo, qint64 numero) {
        db::Query q(c());
        q.sql("select * from facturas_detalle_contable where tdo_codigo = :tdo and fac_codigo = :n")
            .sql(" order by tdc_item")
            .bind("tdo", tdo)
            .bind("n", numero)
            .open();
        QStringList r;
        for (const db::Row& f : q.rows())
            r << QString("%1 %2 %3/%4 %5")
                     .arg(f.integer("tdc_item"))
                     .arg(f.str("cat_codigo").trimmed())
                     .arg(f.dbl("tdc_debito"), 0, 'f', 2)
                     .arg(f.dbl("tdc_credito"), 0, 'f', 2)
                     .arg(f.str("tdc_estado").trimmed());
        return r;
    };
    // A1: 100 - 10 + 16.20 = 106.20, cost 40; A2: 50 - 5 + 8.10 = 53.10, cost 20.
    EXPECT_EQ(lineas("DC", d.numero), (QStringList{
                                          "1 1101 0.00/106.20 P", "2 5102 0.00/40.00 P",
                                          "3 4190 0.00/10.00 P", "4 2201 16.20/0.00 P",
                                          "5 4101 100.00/0.00 P", "6 1301 40.00/0.00 P",
                                          "7 1101 0.00/53.10 P", "8 5102 0.00/20.00 P",
                                          "9 4190 0.00/5.00 P", "10 2201 8.10/0.00 P",
                                          "11 4102 50.00/0.00 P", "12 1301 20.00/0.00 P"}));

    // Saved again with one article, the second block's lines go.
    d.lineas = devolucion({{"A1", 1}}, "DC", "FC").lineas;
    ASSERT_TRUE(GrabarDevolucionVenta(c(), d)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(lineas("DC", d.numero).size(), 6);

    // A credit return takes the money off the account its sale booked the receivable on: the
    // customer type's.
    DevolucionVenta credito = devolucion({{"A2", 1}}, "DV");
    ASSERT_TRUE(GrabarDevolucionVenta(c(), credito)) << (*mensajes)->last().toStdString();
    const QStringList l = lineas("DV", credito.numero);
    ASSERT_EQ(l.size(), 6);
    EXPECT_EQ(l[0], "1 1102 0.00/53.10 P");
    EXPECT_EQ(l[1], "2 5101 0.00/20.00 P");

    // A sale whose type books no entry has none for its return to undo: the return is saved
    // without lines, whatever accounts are missing.
    ejecutar("update tipos_documentos set tdo_ediario_banco = 'N' where tdo_codigo = 'FC'");
    ejecutar("delete from parametros_con");
    DevolucionVenta sinAsiento = devolucion({{"A1", 1}}, "DC", "FC");
    ASSERT_TRUE(GrabarDevolucionVenta(c(), sinAsiento)) << (*mensajes)->last().toStdString();
    EXPECT_TRUE(lineas("DC", sinAsiento.numero).isEmpty());
}

// Returned goods go back onto the inventory account their sale took them from (the sub-line's,
// else the company's) and into the stock at what they were sold at, though the average moved
// since: account and stock move by the same figure.
TEST_P(Devoluciones, ReturnedGoodsGoBackToTheirOwnInventoryAccountAtTheirSaleCost)
{
    ejecutar("update tipos_documentos set tdo_ediario_banco = 'E', cat_codigo = '4100'"
             " where tdo_codigo in ('DC', 'FC')");
    parametrosContables("1300");
    prueba::lineaSubLinea(c(), {.lin = "L2", .sbl = "S2"});
    ejecutar("update sublineas set cat_inventario = '1301' where sbl_codigo = 'S1'");
    ejecutar("delete from articulos_almacen");
    ejecutar("delete from articulos where art_codigo in ('A1', 'A3')");
    // Sold at 10.10 and 33.33; the averages are 12.00 and 30.00 by the time they come back.
    prueba::articulo(c(), {.art = "A1", .existencias = {{"01", 4}}, .costo = 12});
    prueba::articulo(c(), {.art = "A3", .lin = "L2", .sbl = "S2", .existencias = {{"01", 2}}, .costo = 30});
    prueba::facturaPosteada(c(), {.tdo = "FC",
                                  .lineas = {{.art = "A1", .precio = 20, .costo = 10.10},
                                             {.art = "A3", .precio = 50, .costo = 33.33}}});
    DevolucionVenta d = devolucion({{"A1", 1}, {"A3", 1}}, "DC", "FC");
    ASSERT_TRUE(GrabarDevolucionVenta(c(), d)) << (*mensajes)->last().toStdString();
    {
        db::Transaction t(c());
        ASSERT_EQ(prueba::rechazo([&] { ActualizarDevolucionVenta(c(), "DC", d.numero); }), "");
        t.commit();
    }
    db::Query q(c());
    q.sql("select cat_codigo, sum(tdc_debito) as d, sum(tdc_credito) as h from facturas_detalle_contable")
        .sql(" where tdo_codigo = 'DC' and fac_codigo = :n and cat_codigo in ('1300', '1301', '5102')")
        .sql(" group by cat_codigo order by cat_codigo")
        .bind("n", d.numero)
        .open();
    QStringList cuentas;
    for (const db::Row& r : q.rows())
        cuentas << QString("%1 %2/%3").arg(r.str("cat_codigo").trimmed()).arg(r.dbl("d"), 0, 'f', 2).arg(r.dbl("h"), 0, 'f', 2);
    EXPECT_EQ(cuentas, (QStringList{"1300 33.33/0.00", "1301 10.10/0.00", "5102 0.00/43.43"}));
    // 4 at 12.00 and 10.10 make 5 worth 58.10, 11.62 each; 2 at 30.00 and 33.33, 3 worth 93.33.
    db::Query x(c());
    x.sql("select art_codigo, ara_existencia, ara_costo_promedio from articulos_almacen")
        .sql(" where alm_codigo = '01' order by art_codigo")
        .open();
    QStringList existencias;
    for (const db::Row& r : x.rows())
        existencias << QString("%1 %2 %3").arg(r.str("art_codigo").trimmed()).arg(r.dbl("ara_existencia"), 0, 'f', 3)
                           .arg(r.dbl("ara_costo_promedio"), 0, 'f', 4);
    EXPECT_EQ(existencias, (QStringList{"A1 5.000 11.6200", "A3 3.000 31.1100"}));
}

}  // namespace

namespace {

// What the window offers of each invoice line, in thousandths.
QList<qint64> ofrecido(const FacturaDevolucion& f)
{
    QList<qint64> out;
    for (const LineaFacturaDevolucion& l : f.lineas) out << std::llround(l.disponible() * 1000);
    return out;
}

// An invoice with two lines of one article at different prices: each line is returned from what
// it has left itself, whichever line the other returns took, and a return line names a line of
// the invoice that holds its article.
TEST_P(Devoluciones, EachLineOfAnArticleIsReturnedFromWhatItHasLeft)
{
    prueba::facturaPosteada(c(), {.lineas = {{.art = "A1", .cantidad = 2, .precio = 10.10, .itbis = 18},
                                             {.art = "A1", .cantidad = 3, .precio = 33.33, .itbis = 18}}});
    prueba::saldoFactura(c(), "FR", 1, 141.83);
    const QString kMayor = "La cantidad a devolver del artículo A1 es mayor que la disponible en la factura: ";
    const QDate hoy = QDate::currentDate();

    DevolucionVenta segunda = devolucion({{"A1", 3, 2}});
    ASSERT_TRUE(GrabarDevolucionVenta(c(), segunda)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(ofrecido(LeerFacturaDevolucion(c(), "FR", 1, hoy)), (QList<qint64>{2000, 0}));
    // The recall gives the line back with the invoice line it took, and offers that line again.
    const QList<db::Row> guardada = LeerDevolucionVenta(c(), "DV", segunda.numero);
    ASSERT_EQ(guardada.size(), 1);
    EXPECT_EQ(guardada.first().integer("dfa_item"), 2);
    EXPECT_EQ(ofrecido(LeerFacturaDevolucion(c(), "FR", 1, hoy, "DV", segunda.numero)),
              (QList<qint64>{2000, 3000}));

    const QString kOtra = "La línea de la factura no corresponde al artículo ";
    struct Caso {
        const char* nombre;
        QList<Pedido> pedidos;
        std::function<void(DevolucionVenta&)> cambiar;
        QString rechazo;
    };
    const QList<Caso> casos = {
        {"the line returned before, again", {{"A1", 1, 2}}, {}, kMayor + "0.00"},
        {"two lines of one invoice line over what it has", {{"A1", 1.5, 1}, {"A1", 0.501, 1}}, {},
         kMayor + "2.00"},
        {"a line the invoice does not have", {{"A1", 1, 1}},
         [](DevolucionVenta& d) { d.lineas.first().dfa_item = 9; }, kOtra + "A1."},
        {"an invoice line of another article", {{"A1", 1, 1}},
         [](DevolucionVenta& d) { d.lineas.first().art_codigo = "A2"; }, kOtra + "A2."},
        // A line that names none is held to its article: 2 of the 5 are left.
        {"by the article, unnamed", {{"A1", 2.001}}, {}, kMayor + "2.00"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        (*mensajes)->clear();
        DevolucionVenta d = devolucion(k.pedidos);
        if (k.cambiar) k.cambiar(d);
        const auto antes = prueba::fotoDatos(c());
        EXPECT_FALSE(GrabarDevolucionVenta(c(), d));
        EXPECT_TRUE((*mensajes)->last().endsWith(k.rechazo)) << (*mensajes)->last().toStdString();
        EXPECT_EQ(prueba::fotoDatos(c()), antes);
    }

    DevolucionVenta primera = devolucion({{"A1", 2, 1}});
    ASSERT_TRUE(GrabarDevolucionVenta(c(), primera)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(ofrecido(LeerFacturaDevolucion(c(), "FR", 1, hoy)), (QList<qint64>{0, 0}));
    // Posted and carried on their own lines, they are counted once.
    ejecutar("update devoluciones_ventas set dev_estado = 'A'");
    ejecutar("update facturas_detalle set dfa_cantidad_devuelta = dfa_cantidad");
    EXPECT_EQ(ofrecido(LeerFacturaDevolucion(c(), "FR", 1, hoy)), (QList<qint64>{0, 0}));
}

// A database from before returns kept their invoice line opens with its returns, and what they
// took is still counted: spread over the article's lines in order, over what each has left,
// pending or posted (the posting then wrote it on the article's first line).
TEST_P(Devoluciones, ReturnsSavedBeforeTheInvoiceLineWasKeptAreCountedByArticle)
{
    for (const bool posteada : {false, true}) {
        SCOPED_TRACE(posteada ? "posted" : "pending");
        ejecutar("delete from devoluciones_ventas_detalle");
        ejecutar("delete from devoluciones_ventas");
        ejecutar("delete from facturas_detalle");
        ejecutar("delete from facturas");
        ejecutar("delete from transacciones_cxc");
        prueba::facturaPosteada(c(), {.lineas = {{.art = "A1", .cantidad = 2, .precio = 10.10},
                                                 {.art = "A1", .cantidad = 3, .precio = 33.33}}});
        prueba::saldoFactura(c(), "FR", 1, 120.19);
        DevolucionVenta vieja = devolucion({{"A1", 3, 2}});
        ASSERT_TRUE(GrabarDevolucionVenta(c(), vieja)) << (*mensajes)->last().toStdString();
        // As an older version left it: the table without the column.
        c().execRaw("alter table devoluciones_ventas_detalle drop column dfa_item");
        schema::CrearTablas(c(), prueba::registroPrograma());
        EXPECT_EQ(contar("devoluciones_ventas_detalle"), 1);
        db::Query q(c(), "select dfa_item, dde_cantidad from devoluciones_ventas_detalle");
        q.open();
        EXPECT_TRUE(q.row().isNull("dfa_item"));
        EXPECT_DOUBLE_EQ(q.row().dbl("dde_cantidad"), 3);
        if (posteada) {
            ejecutar("update devoluciones_ventas set dev_estado = 'A'");
            ejecutar("update facturas_detalle set dfa_cantidad_devuelta = 3 where dfa_item = 1");
        }

        EXPECT_EQ(ofrecido(LeerFacturaDevolucion(c(), "FR", 1, QDate::currentDate())),
                  (QList<qint64>{0, 2000}));
        (*mensajes)->clear();
        DevolucionVenta demas = devolucion({{"A1", 2.5, 2}});
        EXPECT_FALSE(GrabarDevolucionVenta(c(), demas));
        EXPECT_TRUE((*mensajes)->last().endsWith(
            "La cantidad a devolver del artículo A1 es mayor que la disponible en la factura: 2.00"))
            << (*mensajes)->last().toStdString();
        DevolucionVenta resto = devolucion({{"A1", 2, 2}});
        EXPECT_TRUE(GrabarDevolucionVenta(c(), resto)) << (*mensajes)->last().toStdString();
    }
}

}  // namespace
