// The rows a point-of-sale sale writes through GrabarVentaPvta: its lines, serials, plan,
// advances, payments and cash-desk lines, its accounting lines by income account, the recall that
// brings them back and a save that fails at any step.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "invoicing/contablefactura.h"
#include "invoicing/factura_prueba.h"
#include "invoicing/grabarfactura.h"
#include "platform/db/query.h"
#include "pos/aperturacaja.h"
#include "pos/ventapos.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/puntoventa_prueba.h"
#include "support/rechazo.h"

namespace {

using prueba::LineaVentaPrueba;
using prueba::VentaPvtaPrueba;
using pvta::GrabarVentaPvta;
using pvta::LeerVentaPvta;
using pvta::PagosVentaPvta;
using pvta::ContextoEntrada;
using pvta::ContextoGrabacion;
using pvta::EntradaArticulo;
using pvta::ResultadoGrabacion;
using pvta::CondicionesPvta;
using pvta::LineaPvta;
using pvta::CalcularLineaPvta;
using pvta::SumarTotalesPvta;
using pvta::VentaPvta;

// The invoice company with the accounts of the sale by income account: sub-line L1/S1 has its
// own income account 4105, the others none; the customer type TC has the premium account 1104.
// No type posts at save (authorisation asked), so the rows are those of the save alone.
class RegistroVenta : public prueba::FacturaBase {
  protected:
    void SetUp() override
    {
        FacturaBase::SetUp();
        if (HasFatalFailure()) return;
        ejecutar("update tipos_documentos set tdo_autorizar = 'S'");
        ejecutar("update articulos set art_ind_facturable = 'S', art_ind_impuesto = 'S',"
                 " art_porciento_itbis = 18");
        prueba::cuentasVentaPvta(c());
        ejecutar("update sublineas set cat_ingreso = '4105' where lin_codigo = 'L1' and sbl_codigo = 'S1'");
        for (const char* s : {"S2", "S3"})
            prueba::insertarFila(c(), "sublineas",
                                 {{"cia_codigo", "01"}, {"lin_codigo", "L1"}, {"sbl_codigo", s}});
        (*mensajes)->setFallback(true);  // the advances' difference is accepted
    }

    // The accounting lines as "account:debit:credit" in item order.
    QStringList asientos(qint64 numero, const QString& tdo = "FC")
    {
        db::Query q(c(), "select cat_codigo, tdc_debito, tdc_credito from facturas_detalle_contable"
                         " where tdo_codigo = :t and fac_codigo = :f order by tdc_item");
        q.bind("t", tdo).bind("f", numero).open();
        QStringList out;
        for (const db::Row& r : q.rows())
            out << r.str("cat_codigo").trimmed() + ":" +
                       QString::number(r.dbl("tdc_debito"), 'f', 2) + ":" +
                       QString::number(r.dbl("tdc_credito"), 'f', 2);
        return out;
    }
    // Debits less credits of the invoice's accounting lines.
    double descuadre(qint64 numero, const QString& tdo)
    {
        db::Query q(c(), "select sum(tdc_debito) - sum(tdc_credito) as d from facturas_detalle_contable"
                         " where tdo_codigo = :t and fac_codigo = :f");
        q.bind("t", tdo).bind("f", numero).open();
        return q.dbl("d");
    }
    QString mensajesTexto() const { return (*mensajes)->texts().join("\n"); }

    // A financed credit sale (FP) of 236 with an advance of 100 from RC 7 and the rest in two
    // instalments; inicial moves part of the rest to the initial payment.
    VentaPvtaPrueba financiada(double inicial = 0)
    {
        VentaPvtaPrueba v;
        v.tdo = "FP";
        v.lineas = {{.art = "A2", .cantidad = 2, .precio = 100, .costo = 30}};
        factura::AnticipoAplicado a;
        a.tdo_codigo = "RC";
        a.cxc_codigo = 7;
        a.ana_monto = 100;
        a.cxc_pendiente = 1000;
        v.anticipos = {a};
        factura::PlanFinanciamiento p;
        p.fac_inicial = inicial;
        p.fpa_codigo = "EF";
        p.fac_restante = 136 - inicial;
        p.fac_cuotas = 2;
        p.fac_dia_pago = 15;
        p.fac_vence_pcuota = QDate(2026, 4, 2);
        v.plan = p;
        return v;
    }
};
QUIMBO_EN_MOTORES(RegistroVenta);

TEST_P(RegistroVenta, PricesShownWithTaxAreStoredAsShownAndSurviveHoldAndRecall)
{
    VentaPvtaPrueba v{.lineas = {{.art = "A2", .cantidad = 3, .precio = 118, .costo = 60}},
                      .retenida = true,
                      .transparentarItbis = true};
    ASSERT_TRUE(prueba::grabarVentaPvta(c(), v).grabada) << mensajesTexto().toStdString();
    const qint64 numero = v.venta.fac_codigo;
    auto linea = [&] {
        db::Query q(c(), "select * from facturas_detalle where tdo_codigo = 'FC' and fac_codigo = :f");
        q.bind("f", numero).open();
        return q.row();
    };
    EXPECT_DOUBLE_EQ(linea().dbl("dfa_precio_itbis"), 118);
    EXPECT_DOUBLE_EQ(linea().dbl("dfa_precio"), 100);
    // Pending delivery, nothing delivered, whatever the article's delivery note rule.
    EXPECT_DOUBLE_EQ(linea().dbl("dfa_pendientes"), 3);
    EXPECT_DOUBLE_EQ(linea().dbl("dfa_entregar"), 0);
    EXPECT_DOUBLE_EQ(linea().dbl("dfa_entregadas"), 0);

    // Taken back and saved again: the shown price comes back as shown and keeps its tax.
    std::optional<VentaPvta> w = LeerVentaPvta(c(), "FC", numero);
    ASSERT_TRUE(w.has_value());
    ASSERT_EQ(w->lineas.size(), 1);
    EXPECT_DOUBLE_EQ(w->lineas.first().precio, 118);
    w->retenida = false;
    pvta::ContextoGrabacion k;
    prueba::ventaPvta(v, &k);
    ASSERT_TRUE(GrabarVentaPvta(c(), *w, k).grabada) << mensajesTexto().toStdString();
    EXPECT_EQ(w->fac_codigo, numero);
    EXPECT_DOUBLE_EQ(linea().dbl("dfa_precio_itbis"), 118);
    EXPECT_DOUBLE_EQ(linea().dbl("dfa_precio"), 100);
    EXPECT_DOUBLE_EQ(linea().dbl("dfa_pendientes"), 3);
    db::Query h(c(), "select fac_neto, fac_impuesto, fac_estado from facturas where fac_codigo = :f");
    h.bind("f", numero).open();
    EXPECT_DOUBLE_EQ(h.dbl("fac_neto"), 354);
    EXPECT_DOUBLE_EQ(h.dbl("fac_impuesto"), 54);
    EXPECT_EQ(h.str("fac_estado"), "P");
}

// A sale held before its figures were worked out in cents (stored at 11.33 for a line of 10.10
// at 5 % off, 18 %), recalled after the article's rate became 16 %: the line keeps the rate it
// was held with and comes out at 11.32; payments made for the stored 11.33 are refused with the
// new total, and the sale is then stored, paid and counted at 11.32.
TEST_P(RegistroVenta, ARecalledHeldSaleIsWorkedOutAgainAtItsOwnRate)
{
    VentaPvtaPrueba v{.lineas = {{.art = "A2", .precio = 10.10, .pdescuento = 5, .costo = 4}},
                      .retenida = true};
    ASSERT_TRUE(prueba::grabarVentaPvta(c(), v).grabada) << mensajesTexto().toStdString();
    const qint64 numero = v.venta.fac_codigo;
    ejecutar("update facturas set fac_neto = 11.33, fac_subtotal = 9.60 where fac_codigo = :f",
             {{"f", numero}});
    ejecutar("update facturas_detalle set dfa_neto = 11.33 where fac_codigo = :f", {{"f", numero}});
    ejecutar("update articulos set art_porciento_itbis = 16");

    std::optional<VentaPvta> w = LeerVentaPvta(c(), "FC", numero);
    ASSERT_TRUE(w.has_value());
    ASSERT_EQ(w->lineas.size(), 1);
    EXPECT_DOUBLE_EQ(w->lineas.first().porcientoItbis, 18);
    EXPECT_DOUBLE_EQ(w->totales.neto, 11.33);  // as stored
    w->retenida = false;
    factura::FormaPago pago;
    pago.fpa_item = 1;
    pago.fpa_codigo = "EF";
    pago.fpa_monto = 11.33;
    w->pagos = {pago};
    pvta::ContextoGrabacion k;
    prueba::ventaPvta(v, &k);
    (*mensajes)->clear();
    const ResultadoGrabacion r = GrabarVentaPvta(c(), *w, k);
    EXPECT_FALSE(r.grabada);
    EXPECT_TRUE(r.totalCambiado);
    EXPECT_TRUE((*mensajes)->contains(
        "El total de la venta cambió a 11.32. Verifique los pagos antes de grabar."))
        << mensajesTexto().toStdString();
    EXPECT_EQ(contar("facturas_formas_pago"), 0);
    EXPECT_EQ(contar("facturas", "fac_estado = 'H' and fac_neto = 11.33"), 1);

    // Paid again for the total the window now shows.
    EXPECT_DOUBLE_EQ(w->totales.neto, 11.32);
    w->pagos.first().fpa_monto = 11.32;
    ASSERT_TRUE(GrabarVentaPvta(c(), *w, k).grabada) << mensajesTexto().toStdString();
    const auto suma = [&](const QString& sql) {
        db::Query q(c(), sql);
        q.bind("f", numero).open();
        return q.dbl("s");
    };
    EXPECT_DOUBLE_EQ(suma("select fac_neto as s from facturas where fac_codigo = :f"), 11.32);
    EXPECT_DOUBLE_EQ(suma("select sum(dfa_neto) as s from facturas_detalle where fac_codigo = :f"),
                     11.32);
    EXPECT_DOUBLE_EQ(suma("select dfa_impuesto as s from facturas_detalle where fac_codigo = :f"),
                     1.73);
    EXPECT_DOUBLE_EQ(
        suma("select sum(fpa_monto) as s from facturas_formas_pago where fac_codigo = :f"), 11.32);
    EXPECT_DOUBLE_EQ(
        suma("select sum(trs_monto) as s from cuadre_caja_detalle where trs_numero = :f"), 11.32);
}

// Prices shown with tax under NCF class 14: the shown price is kept and the tax comes out of it
// once; the class only decides whether tax is charged. A class changed between the entry and the
// save gives another total: the save refuses it with the new total, which the next save stores.
TEST_P(RegistroVenta, ClassFourteenTakesTheTaxOutOfTheShownPriceOnce)
{
    ejecutar("update articulos set art_aplica_descuento = 'N', art_precio = 59.99 where art_codigo = 'A2'");
    ejecutar("update articulos set art_aplica_descuento = 'N', art_precio = 10.15 where art_codigo = 'A1'");
    ejecutar("update articulos_almacen set ara_existencia = 50, ara_costo_promedio = 5");
    const CondicionesPvta catorce{true, true, "14", "S"};
    const CondicionesPvta uno{true, true, "01", "S"};
    ContextoEntrada k;
    k.fecha = QDate(2026, 3, 2);
    k.clt_codigo = "C1";
    k.alm_codigo = "01";
    k.costoUtilizado = "P";
    k.itbis = catorce;
    const LineaPvta a2 = EntradaArticulo(c(), {.codigo = "A2"}, k, {});
    EXPECT_DOUBLE_EQ(a2.precio, 59.99);
    EXPECT_NEAR(a2.precioSinItbis, 59.99 / 1.18, 1e-9);
    EXPECT_DOUBLE_EQ(a2.impuesto, 0);
    EXPECT_DOUBLE_EQ(a2.neto, 50.84);
    const LineaPvta a1 = EntradaArticulo(c(), {.codigo = "A1", .cantidad = 3}, k, {});
    EXPECT_DOUBLE_EQ(a1.precio, 10.15);
    EXPECT_DOUBLE_EQ(a1.neto, 25.81);
    LineaPvta conItbis = a1;
    CalcularLineaPvta(conItbis, uno);
    EXPECT_DOUBLE_EQ(conItbis.impuesto, 4.64);
    EXPECT_DOUBLE_EQ(conItbis.neto, 30.45);

    struct Caso {
        const char* nombre;
        LineaPvta linea;
        CondicionesPvta alGrabar;
        double precioItbis, precio, impuesto, neto;
        bool cambia;  // the save finds another total than the one entered
    };
    const Caso casos[] = {
        {"class 14", a2, catorce, 59.99, 59.99 / 1.18, 0, 50.84, false},
        {"entered under class 14, saved under class 01", a1, uno, 10.15, 10.15 / 1.18, 4.64, 30.45,
         true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        VentaPvtaPrueba p{.transparentarItbis = true};
        ContextoGrabacion g;
        VentaPvta v = prueba::ventaPvta(p, &g);
        v.lineas = {caso.linea};
        v.totales = SumarTotalesPvta(v.lineas);
        g.itbis = caso.alGrabar;
        if (caso.cambia) {
            (*mensajes)->clear();
            const ResultadoGrabacion r = GrabarVentaPvta(c(), v, g);
            EXPECT_FALSE(r.grabada);
            EXPECT_TRUE(r.totalCambiado);
            EXPECT_TRUE((*mensajes)->contains(
                "El total de la venta cambió a 30.45. Verifique los pagos antes de grabar."))
                << mensajesTexto().toStdString();
            EXPECT_DOUBLE_EQ(v.totales.neto, caso.neto) << "the new total, for the window";
            EXPECT_EQ(v.fac_codigo, 0);
        }
        ASSERT_TRUE(GrabarVentaPvta(c(), v, g).grabada) << mensajesTexto().toStdString();
        db::Query d(c(), "select * from facturas_detalle where tdo_codigo = 'FC' and fac_codigo = :f");
        d.bind("f", v.fac_codigo).open();
        EXPECT_DOUBLE_EQ(d.dbl("dfa_precio_itbis"), caso.precioItbis);
        EXPECT_NEAR(d.dbl("dfa_precio"), caso.precio, 1e-6);
        EXPECT_DOUBLE_EQ(d.dbl("dfa_impuesto"), caso.impuesto);
        EXPECT_DOUBLE_EQ(d.dbl("dfa_neto"), caso.neto);
        db::Query h(c(), "select fac_neto, fac_impuesto from facturas where tdo_codigo = 'FC' and fac_codigo = :f");
        h.bind("f", v.fac_codigo).open();
        EXPECT_DOUBLE_EQ(h.dbl("fac_neto"), caso.neto);
        EXPECT_DOUBLE_EQ(h.dbl("fac_impuesto"), caso.impuesto);
    }
}

TEST_P(RegistroVenta, AccountingLinesByIncomeAccount)
{
    struct Caso {
        const char* nombre;
        QList<LineaVentaPrueba> lineas;
        QStringList esperado;  // account:debit:credit
    };
    const Caso casos[] = {
        {"one sub-line with its income account",
         {{.art = "A2", .precio = 100, .costo = 60}},
         {"1101:118.00:0.00", "1104:0.00:0.00", "5102:60.00:0.00", "2201:0.00:18.00",
          "4105:0.00:100.00", "1301:0.00:60.00"}},
        {"a discount",
         {{.art = "A2", .precio = 100, .pdescuento = 10, .costo = 60}},
         {"1101:106.20:0.00", "1104:0.00:0.00", "5102:60.00:0.00", "4102:10.00:0.00",
          "2201:0.00:16.20", "4105:0.00:100.00", "1301:0.00:60.00"}},
        {"a sub-line without income account between two with one, in account order",
         {{.art = "A2", .precio = 100, .costo = 10, .sbl = "S1"},
          {.art = "A1", .precio = 50, .costo = 5, .sbl = "S2"},
          {.art = "A2", .precio = 20, .costo = 2, .itbis = 0, .sbl = "S3"}},
         {"1101:197.00:0.00", "1104:0.00:0.00",
          "5102:5.00:0.00", "2201:0.00:9.00", "4101:0.00:50.00", "1301:0.00:5.00",
          "5102:10.00:0.00", "2201:0.00:18.00", "4105:0.00:100.00", "1301:0.00:10.00",
          "5107:2.00:0.00", "4107:0.00:20.00", "1307:0.00:2.00"}},
    };
    // S3 carries all three accounts of its own.
    ejecutar("update sublineas set cat_ingreso = '4107', cat_costo = '5107', cat_inventario = '1307'"
             " where sbl_codigo = 'S3'");
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        VentaPvtaPrueba v{.lineas = caso.lineas};
        ASSERT_TRUE(prueba::grabarVentaPvta(c(), v).grabada) << mensajesTexto().toStdString();
        EXPECT_EQ(asientos(v.venta.fac_codigo), caso.esperado);
        EXPECT_NEAR(descuadre(v.venta.fac_codigo, "FC"), 0, 0.005);
    }
}

TEST_P(RegistroVenta, TwoIncomeGroupsTakeTheInitialPaymentOnceAndBalance)
{
    ejecutar("update sublineas set cat_ingreso = '4107' where sbl_codigo = 'S2'");
    VentaPvtaPrueba v = financiada(50);
    v.lineas = {{.art = "A2", .precio = 100, .costo = 30, .sbl = "S1"},
                {.art = "A1", .precio = 100, .costo = 30, .sbl = "S2"}};
    ASSERT_TRUE(prueba::grabarVentaPvta(c(), v).grabada) << mensajesTexto().toStdString();
    const QStringList a = asientos(v.venta.fac_codigo, "FP");
    // Receivable of the customer's type less the initial payment, which is cash once.
    ASSERT_GE(a.size(), 3);
    EXPECT_EQ(a.at(0), "1102:186.00:0.00");
    EXPECT_EQ(a.filter(QRegularExpression("^1101:")), QStringList{"1101:50.00:0.00"});
    EXPECT_EQ(a.filter(QRegularExpression("^41")),
              QStringList({"4105:0.00:100.00", "4107:0.00:100.00"}));
    EXPECT_EQ(a.filter(QRegularExpression("^5101:")).size(), 2);  // credit cost, per group
    EXPECT_NEAR(descuadre(v.venta.fac_codigo, "FP"), 0, 0.005);
}

TEST_P(RegistroVenta, AMissingAccountRefusesTheWholeSale)
{
    struct Caso {
        const char* nombre;
        const char* sql;
        QString mensaje;
    };
    const Caso casos[] = {
        {"cost", "update parametros_con set cat_costo_ventas_contado = ''",
         "Cuenta contable de costo de ventas."},
        {"cash", "update parametros_con set cat_efectivo = null",
         "Cuenta contable de Efectivo o Cuentas por cobrar no debe estar en blanco."},
        {"discount", "update parametros_con set cat_descto_ventas = ''",
         "Cuenta contable de Descuento en ventas."},
        {"tax", "update parametros_con set cat_itbis_retenido = ''", "Cuenta contable de Itbis."},
        {"income", "update sublineas set cat_ingreso = ''; update tipos_documentos set cat_codigo = ''",
         "Cuenta contable de Ingreso."},
        {"inventory", "update parametros_con set cat_inventario = ''",
         "Cuenta contable de Inventario."},
        {"no line with its sub-line", "delete from sublineas", "No se puede generar el desglose contable."},
        // Without the company's accounting parameters the refusal says so, and where they are set.
        {"no accounting parameters", "delete from parametros_con",
         "No se han definido los parametros en contabilidad. Se define en «Administrativos y "
         "Financieros > Mayor General > Definición > Parámetros»."},
    };
    // Puts back every account the cases blank.
    auto restaurar = [this] {
        ejecutar("update parametros_con set cat_costo_ventas_contado = '5102', cat_efectivo = '1101',"
                 " cat_descto_ventas = '4102', cat_itbis_retenido = '2201', cat_inventario = '1301'");
        ejecutar("update tipos_clientes set cat_codigo_prima = '1104'");
        ejecutar("update sublineas set cat_ingreso = '4105' where sbl_codigo = 'S1'");
        ejecutar("update tipos_documentos set cat_codigo = '4101' where tdo_codigo = 'FC'");
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        for (const QString& s : QString(caso.sql).split(';')) ejecutar(s);
        (*mensajes)->clear();
        VentaPvtaPrueba v{.lineas = {{.art = "A2", .precio = 100, .pdescuento = 10, .costo = 60}}};
        EXPECT_FALSE(prueba::grabarVentaPvta(c(), v).grabada);
        EXPECT_TRUE((*mensajes)->contains(caso.mensaje)) << mensajesTexto().toStdString();
        EXPECT_EQ(contar("facturas"), 0);
        EXPECT_EQ(contar("facturas_detalle"), 0);
        EXPECT_EQ(contar("facturas_formas_pago"), 0);
        EXPECT_EQ(contar("cuadre_caja_detalle"), 0);
        EXPECT_EQ(contadorDocumento("FC"), 40);
        EXPECT_EQ(contadorNCF(), "00000500");
        restaurar();
    }
}

// The till sells in pesos at 1, which leaves no premium: a customer type without a premium
// account sells and nothing is booked on one. A sale whose rate leaves a premium, in dollars at
// 58.7325, books it on the type's premium account and without one is refused.
TEST_P(RegistroVenta, OnlyASaleThatLeavesAPremiumNeedsThePremiumAccount)
{
    ejecutar("update tipos_clientes set cat_codigo_prima = ' '");
    VentaPvtaPrueba v{.lineas = {{.art = "A2", .precio = 100, .pdescuento = 10, .costo = 60}}};
    ASSERT_TRUE(prueba::grabarVentaPvta(c(), v).grabada) << mensajesTexto().toStdString();
    EXPECT_EQ(asientos(v.venta.fac_codigo),
              QStringList({"1101:106.20:0.00", "5102:60.00:0.00", "4102:10.00:0.00",
                           "2201:0.00:16.20", "4105:0.00:100.00", "1301:0.00:60.00"}));

    EntradasContablePorIngreso e;
    e.fac_fecha = QDate(2026, 3, 2);
    e.fac_neto = 10.10;
    e.mon_codigo = "US$";
    e.mon_tasa = 58.7325;
    e.referencia = "FC-1";
    e.parametros = {{"cat_efectivo", "1101"}, {"cat_costo_ventas_contado", "5102"},
                    {"cat_inventario", "1301"}};
    e.grupos = {{.cat_ingresos = "4105", .neto = 10.10, .costo = 5}};
    EXPECT_EQ(prueba::rechazo([&] { ConstruirDetalleContablePorIngreso(e); }),
              "Cuenta contable de Prima en Cuentas por cobrar no debe estar en blanco.");
    e.clt_cuenta_prima = "1104";
    QStringList lineas;
    for (const CamposFila& f : ConstruirDetalleContablePorIngreso(e)) {
        QHash<QString, QVariant> x;
        for (const auto& [columna, valor] : f) x.insert(columna, valor);
        lineas << x.value("cat_codigo").toString() + ":" +
                      QString::number(x.value("tdc_debito").toDouble(), 'f', 2) + ":" +
                      QString::number(x.value("tdc_credito").toDouble(), 'f', 2);
    }
    // 10.10 x 58.7325 = 593.19825, income 593.20; the premium the rest over the 10.10 in cash;
    // the cost 5 x 58.7325 = 293.6625.
    EXPECT_EQ(lineas, QStringList({"1101:10.10:0.00", "1104:583.10:0.00", "5102:293.66:0.00",
                                   "4105:0.00:593.20", "1301:0.00:293.66"}));
}

TEST_P(RegistroVenta, RecalledSaleKeepsItsAdvancesPlanAndPayments)
{
    VentaPvtaPrueba v = financiada();
    ASSERT_TRUE(prueba::grabarVentaPvta(c(), v).grabada) << mensajesTexto().toStdString();
    const qint64 numero = v.venta.fac_codigo;
    auto caja = [&]() -> QString {
        db::Query q(c(), "select count(*) as n, sum(trs_monto) as monto from cuadre_caja_detalle"
                         " where tdo_codigo = 'FP' and trs_numero = :f");
        q.bind("f", numero).open();
        return QString::number(q.integer("n")) + " x " + QString::number(q.dbl("monto"), 'f', 2);
    };
    // A financed sale takes no money at the till but its initial payment (none here): the rest
    // is owed in instalments, not cash in the desk.
    EXPECT_EQ(caja(), "0 x 0.00");
    EXPECT_EQ(contar("facturas_formas_pago", "tdo_codigo = 'FP'"), 0);

    std::optional<VentaPvta> w = LeerVentaPvta(c(), "FP", numero);
    ASSERT_TRUE(w.has_value());
    ASSERT_EQ(w->anticipos.size(), 1);
    EXPECT_DOUBLE_EQ(w->anticipos.first().ana_monto, 100);
    ASSERT_TRUE(w->plan.has_value());
    EXPECT_EQ(w->plan->fac_cuotas, 2);
    EXPECT_DOUBLE_EQ(w->plan->fac_restante, 136);
    pvta::ContextoGrabacion k;
    prueba::ventaPvta(v, &k);
    ASSERT_TRUE(GrabarVentaPvta(c(), *w, k).grabada) << mensajesTexto().toStdString();
    EXPECT_EQ(contar("anticipo_aplicado", "tdo_codigo_referencia = 'FP' and ana_monto = 100"), 1);
    EXPECT_EQ(contar("facturas_desglose", "tdo_codigo = 'FP' and fac_cuotas = 2 and fac_restante = 136"),
              1);
    EXPECT_EQ(caja(), "0 x 0.00");

    // A breakdown type with two payments stored: both come back and both stay.
    VentaPvtaPrueba d{.tdo = "FD",
                      .lineas = {{.art = "A2", .precio = 200}},
                      .pagos = {{"EF", 136}, {"TJ", 100}}};
    ASSERT_TRUE(prueba::grabarVentaPvta(c(), d).grabada) << mensajesTexto().toStdString();
    std::optional<VentaPvta> x = LeerVentaPvta(c(), "FD", d.venta.fac_codigo);
    ASSERT_TRUE(x.has_value());
    ASSERT_EQ(x->pagos.size(), 2);
    EXPECT_EQ(x->pagos.at(1).fpa_codigo, "TJ");
    EXPECT_EQ(PagosVentaPvta(c(), "FD", d.venta.fac_codigo).size(), 2);
    prueba::ventaPvta(d, &k);
    ASSERT_TRUE(GrabarVentaPvta(c(), *x, k).grabada) << mensajesTexto().toStdString();
    EXPECT_EQ(contar("facturas_formas_pago", "tdo_codigo = 'FD'"), 2);
    EXPECT_EQ(contar("cuadre_caja_detalle", "tdo_codigo = 'FD'"), 2);
}

// An advance of the customer applied in full: the till takes only the rest, and posting the
// sale uses the advance up.
TEST_P(RegistroVenta, AnAdvanceInFullLeavesTheRestToTheTillAndPostingUsesItUp)
{
    prueba::tipoDocumento(c(), {.tdo = "AV", .tipo = "FT", .debitoCredito = "C"});
    prueba::insertarFila(c(), "transacciones_cxc",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "AV"},
                          {"cxc_codigo", 3}, {"cxc_item", 1}, {"clt_codigo", "C1"},
                          {"cxc_monto_original", 250.75}, {"cxc_balance", 250.75},
                          {"cxc_estado", "A"}});
    prueba::tipoDocumento(c(), {.tdo = "ND", .tipo = "ND"});
    ejecutar("update tipos_documentos set tdo_autorizar = 'N' where tdo_codigo = 'FC'");
    ejecutar("update parametros_cxc set par_cob_codigo = 'CO', tdo_nd = 'ND'");
    prueba::siFalta(c(), "condiciones_pago", {{"cia_codigo", "01"}, {"cpa_codigo", "CO"}},
                    {{"cpa_descripcion", "CONTADO"}});
    factura::AnticipoAplicado a;
    a.tdo_codigo = "AV";
    a.cxc_codigo = 3;
    a.ana_monto = 250.75;
    a.cxc_pendiente = 250.75;
    VentaPvtaPrueba v{.lineas = {{.art = "A2", .precio = 365.49, .costo = 100, .itbis = 0}},
                      .anticipos = {a}};
    const ResultadoGrabacion r = prueba::grabarVentaPvta(c(), v);
    ASSERT_TRUE(r.grabada) << mensajesTexto().toStdString();
    EXPECT_TRUE(r.posteada) << mensajesTexto().toStdString();
    const QString numero = QString::number(v.venta.fac_codigo);
    db::Query k(c(), "select trs_monto from cuadre_caja_detalle where tdo_codigo = 'FC'"
                     " and trs_numero = :f order by ccd_item");
    k.bind("f", v.venta.fac_codigo).open();
    ASSERT_EQ(k.rows().size(), 1);
    EXPECT_DOUBLE_EQ(k.dbl("trs_monto"), 114.74);
    db::Query b(c(), "select cxc_balance from transacciones_cxc where tdo_codigo = 'AV' and cxc_codigo = 3");
    b.open();
    EXPECT_NEAR(b.dbl("cxc_balance"), 0, 0.001);
    EXPECT_EQ(contar("facturas", "fac_codigo = " + numero + " and fac_estado = 'A'"), 1);
}

// A sale of 1,000.00 with an advance of 300.00, paid with USD 10.00 at 58.7325 and 412.67: the
// advance comes off the pesos, so the drawer holds the USD 10.00 handed over and 112.67; the
// ledger debits cash with what the drawer holds, in pesos, and the advance's account with the
// advance.
TEST_P(RegistroVenta, AnAdvanceComesOffInTheCompanysCurrency)
{
    factura::AnticipoAplicado a;
    a.tdo_codigo = "RC";
    a.cxc_codigo = 7;
    a.ana_monto = 300;
    a.cxc_pendiente = 1000;
    VentaPvtaPrueba v{.tdo = "FD",
                      .lineas = {{.art = "A2", .precio = 1000, .costo = 100, .itbis = 0}},
                      .pagos = {{.fpa = "EF", .monto = 10, .mon = "US$", .tasa = 58.7325},
                                {.fpa = "EF", .monto = 412.67, .mon = gs_mon_codigo}},
                      .anticipos = {a}};
    ASSERT_TRUE(prueba::grabarVentaPvta(c(), v).grabada) << mensajesTexto().toStdString();
    const QString numero = QString::number(v.venta.fac_codigo);
    EXPECT_EQ(filas("cuadre_caja_detalle", "ccd_item", {"mon_codigo", "trs_monto"},
                    "tdo_codigo = 'FD' and trs_numero = " + numero),
              QStringList({"1:US$:10", "2:" + gs_mon_codigo + ":112.67"}));
    // USD 10.00 is 587.33 in pesos: 587.33 + 112.67 in the drawer, 300.00 taken before.
    const QStringList a1 = asientos(v.venta.fac_codigo, "FD");
    EXPECT_EQ(a1.filter(QRegularExpression("^1101:")), QStringList{"1101:700.00:0.00"});
    EXPECT_EQ(a1.filter(QRegularExpression("^2105:")), QStringList{"2105:300.00:0.00"});
    EXPECT_NEAR(descuadre(v.venta.fac_codigo, "FD"), 0, 0.005);
}

// A ticket of 1,000.00 paid with US$ 20.00 at 58.7325 (1,174.65): the desk gives RD$ 174.65 back.
// The drawer holds the US$ 20.00 handed over and 174.65 fewer pesos, its count by currency says
// so, and the ledger's cash takes the sale's 1,000.00 with nothing on the rounding account.
TEST_P(RegistroVenta, DollarsBeyondTheTicketTakeTheirChangeInPesos)
{
    ejecutar("update parametros_con set cat_diferencia_redondeo = '6999'");
    VentaPvtaPrueba v{.tdo = "FD",
                      .lineas = {{.art = "A2", .precio = 1000, .costo = 100, .itbis = 0}},
                      .pagos = {{.fpa = "US", .monto = 20, .mon = "US$", .tasa = 58.7325}}};
    prueba::insertarFila(c(), "formas_pago",
                         {{"cia_codigo", "01"}, {"fpa_codigo", "US"}, {"fpa_descripcion", "DOLARES"},
                          {"mon_codigo", "US$"}, {"fpa_estado", "A"}});
    ASSERT_TRUE(prueba::grabarVentaPvta(c(), v).grabada) << mensajesTexto().toStdString();
    ASSERT_DOUBLE_EQ(v.venta.totales.neto, 1000);
    const QString numero = QString::number(v.venta.fac_codigo);
    EXPECT_EQ(filas("cuadre_caja_detalle", "ccd_item", {"fpa_codigo", "mon_codigo", "trs_monto"},
                    "tdo_codigo = 'FD' and trs_numero = " + numero),
              QStringList({"1:US:US$:20", "2:EF:" + gs_mon_codigo + ":-174.65"}));
    QMap<QString, QString> recuento;
    for (const ResumenMoneda& m : ResumenMovimientosActivos(c(), "01", "01", "01"))
        recuento[m.mon_codigo.trimmed()] = QString::number(m.ingresos - m.egresos, 'f', 2);
    EXPECT_EQ(recuento, (QMap<QString, QString>{{"US$", "20.00"}, {gs_mon_codigo, "-174.65"}}));
    const QStringList a1 = asientos(v.venta.fac_codigo, "FD");
    EXPECT_EQ(a1.filter(QRegularExpression("^1101:")), QStringList{"1101:1000.00:0.00"});
    EXPECT_TRUE(a1.filter(QRegularExpression("^6999:")).isEmpty()) << a1.join(" ").toStdString();
    EXPECT_NEAR(descuadre(v.venta.fac_codigo, "FD"), 0, 0.005);
}

// Where each payment books on its form's account, the same ticket debits the dollar account with
// the US$ 20.00 at 58.7325 (1,174.65) and credits the cash account with the 174.65 given back:
// the point of sale's rule by income account and the invoice form's rule alike.
TEST_P(RegistroVenta, TheChangeInPesosLeavesTheCashAccountWherePaymentsBookOnTheirForms)
{
    const QHash<QString, QString> parametros{{"cat_efectivo", "1101"},
                                             {"cat_costo_ventas_contado", "5102"},
                                             {"cat_inventario", "1301"},
                                             {"cat_diferencia_redondeo", "6999"}};
    auto texto = [](const QList<CamposFila>& filas) {
        QStringList r;
        for (const CamposFila& f : filas) {
            QHash<QString, QVariant> x;
            for (const auto& [columna, valor] : f) x.insert(columna, valor);
            r << x.value("cat_codigo").toString().trimmed() + ":" +
                     QString::number(x.value("tdc_debito").toDouble(), 'f', 2) + ":" +
                     QString::number(x.value("tdc_credito").toDouble(), 'f', 2);
        }
        r.sort();
        return r;
    };
    EntradasContablePorIngreso e;
    e.fac_fecha = QDate(2026, 3, 2);
    e.fac_neto = 1000;
    e.mon_codigo = gs_mon_codigo;
    e.mon_tasa = 1;
    e.referencia = "FD-1";
    e.parametros = parametros;
    e.grupos = {{.cat_ingresos = "4105", .neto = 1000, .costo = 100}};
    e.pagos = {{.cuenta = "1106", .monto = 20, .mon_codigo = "US$", .mon_tasa = 58.7325}};
    EXPECT_EQ(texto(ConstruirDetalleContablePorIngreso(e, {.porFormaPago = true})),
              QStringList({"1101:0.00:174.65", "1106:1174.65:0.00", "1301:0.00:100.00",
                           "4105:0.00:1000.00", "5102:100.00:0.00"}));

    EntradasContableFactura f;
    f.cuentas.tdo_cat_codigo = "4105";
    f.cuentas.parametros = parametros;
    f.fac_fecha = e.fac_fecha;
    f.mon_codigo = gs_mon_codigo;
    f.fac_subtotal = f.fac_neto = 1000;
    f.fac_costo = 100;
    f.pagos = {{.cuenta = "1106", .monto = 20, .mon_codigo = "US$", .mon_tasa = 58.7325, .item = 1}};
    EXPECT_EQ(texto(ConstruirDetalleContableFactura(f)),
              QStringList({"1101:0.00:174.65", "1106:1174.65:0.00", "1301:0.00:100.00",
                           "4105:0.00:1000.00", "5102:100.00:0.00"}));
}

// A sale of 472.00 paid 471.90: the drawer holds 471.90 and so does the ledger's cash; the
// 0.10 the breakdown accepted is the rounding-difference account's. Without that account the
// sale is refused, naming it.
TEST_P(RegistroVenta, TheBreakdownsDifferenceIsNotCash)
{
    VentaPvtaPrueba v{.tdo = "FD",
                      .lineas = {{.art = "A2", .precio = 400, .costo = 100}},
                      .pagos = {{.fpa = "EF", .monto = 471.90, .mon = gs_mon_codigo}}};
    const qint64 facturas = contar("facturas");
    EXPECT_FALSE(prueba::grabarVentaPvta(c(), v).grabada);
    EXPECT_TRUE(mensajesTexto().contains(kSinCuentaRedondeo)) << mensajesTexto().toStdString();
    EXPECT_EQ(contar("facturas"), facturas);

    ejecutar("update parametros_con set cat_diferencia_redondeo = '6999'");
    ASSERT_TRUE(prueba::grabarVentaPvta(c(), v).grabada) << mensajesTexto().toStdString();
    ASSERT_DOUBLE_EQ(v.venta.totales.neto, 472);
    EXPECT_EQ(filas("cuadre_caja_detalle", "ccd_item", {"trs_monto"},
                    "tdo_codigo = 'FD' and trs_numero = " + QString::number(v.venta.fac_codigo)),
              QStringList{"1:471.9"});
    const QStringList a1 = asientos(v.venta.fac_codigo, "FD");
    EXPECT_EQ(a1.filter(QRegularExpression("^1101:")), QStringList{"1101:471.90:0.00"});
    EXPECT_EQ(a1.filter(QRegularExpression("^6999:")), QStringList{"6999:0.10:0.00"});
    EXPECT_NEAR(descuadre(v.venta.fac_codigo, "FD"), 0, 0.005);
}

TEST_P(RegistroVenta, SerialRowsFollowTheLinesThatCarryThem)
{
    VentaPvtaPrueba v{.lineas = {{.art = "A2", .precio = 118, .costo = 60, .sar = "SER-1"},
                                 {.art = "A1", .precio = 50}},
                      .transparentarItbis = true};
    ASSERT_TRUE(prueba::grabarVentaPvta(c(), v).grabada) << mensajesTexto().toStdString();
    db::Query s(c(), "select * from facturas_seriales");
    s.open();
    ASSERT_EQ(s.rows().size(), 1);
    EXPECT_EQ(s.str("art_codigo"), "A2");
    EXPECT_EQ(s.str("sar_codigo"), "SER-1");
    EXPECT_DOUBLE_EQ(s.dbl("dfa_precio"), 118);  // as shown
    EXPECT_EQ(s.str("dfa_estado"), "P");

    std::optional<VentaPvta> w = LeerVentaPvta(c(), "FC", v.venta.fac_codigo);
    ASSERT_TRUE(w.has_value());
    ASSERT_EQ(w->lineas.size(), 2);
    EXPECT_EQ(w->lineas.first().sar_codigo, "SER-1");
    w->lineas.removeFirst();
    w->totales = SumarTotalesPvta(w->lineas);
    pvta::ContextoGrabacion k;
    prueba::ventaPvta(v, &k);
    ASSERT_TRUE(GrabarVentaPvta(c(), *w, k).grabada) << mensajesTexto().toStdString();
    EXPECT_EQ(contar("facturas_seriales"), 0);
    EXPECT_EQ(contar("facturas_detalle"), 1);
}

TEST_P(RegistroVenta, WithNobodyLoggedInTheSellerOrTheDeskNamesTheOperator)
{
    prueba::insertarFila(c(), "vendedores", {{"cia_codigo", "01"}, {"ven_codigo", "V1"},
                                             {"ven_nombre", "VENDEDOR UNO"}});
    prueba::insertarFila(c(), "usuarios", {{"usr_codigo", "CAJ1"}, {"usuarioid", 91},
                                           {"usr_nombre", "CAJERA"}, {"ven_codigo", "V1"}});
    prueba::insertarFila(c(), "usuarios", {{"usr_codigo", "CAJ2"}, {"usuarioid", 92},
                                           {"usr_nombre", "CAJERO"}, {"caj_codigo", "01"}});
    struct Caso {
        QString vendedor;
        QString usuario;
    };
    for (const Caso& caso : {Caso{"V1", "CAJ1"}, Caso{"VE", "CAJ2"}}) {
        SCOPED_TRACE(caso.usuario.toStdString());
        gs_usr_codigo.clear();
        VentaPvtaPrueba v{.ven = caso.vendedor, .lineas = {{.art = "A2", .precio = 100}}};
        ASSERT_TRUE(prueba::grabarVentaPvta(c(), v).grabada) << mensajesTexto().toStdString();
        const QString numero = QString::number(v.venta.fac_codigo);
        EXPECT_EQ(contar("facturas", "fac_codigo = " + numero + " and usr_codigo = '" +
                                         caso.usuario + "' and usr_codigo_add = '" + caso.usuario + "'"),
                  1);
        EXPECT_EQ(contar("cuadre_caja_detalle",
                         "trs_numero = " + numero + " and usr_codigo = '" + caso.usuario + "'"),
                  1);
        // The sale names its operator on its own rows; the working user stays nobody.
        EXPECT_TRUE(gs_usr_codigo.isEmpty()) << gs_usr_codigo.toStdString();
    }
    // The invoice typed next at the office is not the last sale's operator's: with nobody
    // logged in it is the cashier's of the desk it goes into (desk 01: CAJ2), on its header, its
    // payment and its desk line alike.
    factura::Factura f = facturaContado();
    EstadoFactura es = estado();
    GrabacionFactura g;
    ASSERT_TRUE(GuardarFactura(c(), f, es, g)) << mensajesTexto().toStdString();
    const QString oficina = QString::number(f.clave.fac_codigo);
    EXPECT_EQ(contar("facturas", "fac_codigo = " + oficina +
                                     " and usr_codigo = 'CAJ2' and usr_codigo_add = 'CAJ2'"),
              1);
    EXPECT_EQ(contar("facturas_formas_pago", "fac_codigo = " + oficina + " and usr_codigo = 'CAJ2'"),
              1);
    EXPECT_EQ(contar("cuadre_caja_detalle",
                     "tdo_codigo = 'FC' and trs_numero = " + oficina + " and usr_codigo = 'CAJ2'"),
              1);
    EXPECT_TRUE(gs_usr_codigo.isEmpty());
    // A user logged in keeps being the operator of what the till saves.
    gs_usr_codigo = "ANA";
    VentaPvtaPrueba v{.ven = "V1", .lineas = {{.art = "A2", .precio = 100}}};
    ASSERT_TRUE(prueba::grabarVentaPvta(c(), v).grabada) << mensajesTexto().toStdString();
    EXPECT_EQ(contar("facturas", "fac_codigo = " + QString::number(v.venta.fac_codigo) +
                                     " and usr_codigo = 'ANA'"),
              1);
    EXPECT_EQ(gs_usr_codigo, "ANA");
}

TEST_P(RegistroVenta, EverySaleIsRecordedInTheOwnLocation)
{
    // An external location and a frequency set by an earlier version change nothing.
    ejecutar("update parametros_fac set par_frecuencia_exportacion = 1");
    ejecutar("update localidades set loc_codigo_externa = '02'");
    for (int i = 0; i < 4; ++i) {
        VentaPvtaPrueba v{.lineas = {{.art = "A2", .precio = 100}}};
        ASSERT_TRUE(prueba::grabarVentaPvta(c(), v).grabada) << mensajesTexto().toStdString();
    }
    EXPECT_EQ(contar("facturas", "loc_codigo = '01'"), 4);
    EXPECT_EQ(contar("facturas", "loc_codigo <> '01'"), 0);
    EXPECT_EQ(contar("cuadre_caja_detalle", "loc_codigo <> '01'"), 0);
}

TEST_P(RegistroVenta, AFailureAtAnyStepLeavesNothingAndConsumesNoNumber)
{
    ejecutar("update sublineas set cat_ingreso = '4107' where sbl_codigo = 'S2'");
    using P = GrabadorDocumento::Paso;
    struct Caso {
        const char* nombre;
        std::optional<P> documento;
        std::optional<PasoFactura> factura;
    };
    const Caso casos[] = {
        {"number", P::Numero, {}},
        {"header", P::Encabezado, {}},
        {"lines", P::Lineas, {}},
        {"serials", {}, PasoFactura::Seriales},
        {"plan", {}, PasoFactura::Plan},
        {"advances", {}, PasoFactura::Anticipos},
        {"payments", {}, PasoFactura::FormasPago},
        {"cash lines", {}, PasoFactura::CuadreCaja},
        {"NCF", {}, PasoFactura::NCF},
        {"accounting lines", P::Contables, {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        VentaPvtaPrueba v = financiada(50);
        v.lineas = {{.art = "A2", .precio = 100, .costo = 30, .sar = "SER-9", .sbl = "S1"},
                    {.art = "A1", .precio = 100, .costo = 30, .sbl = "S2"}};
        bool fallo = false;
        if (caso.documento)
            v.contexto.trasPasoDocumento = [&](P p) {
                if (p == *caso.documento) {
                    fallo = true;
                    throw Rechazo("falla inyectada");
                }
            };
        if (caso.factura)
            v.contexto.trasPaso = [&](PasoFactura p) {
                if (p == *caso.factura) {
                    fallo = true;
                    throw Rechazo("falla inyectada");
                }
            };
        EXPECT_FALSE(prueba::grabarVentaPvta(c(), v).grabada);
        EXPECT_TRUE(fallo);
        EXPECT_EQ(v.venta.fac_codigo, 0);
        for (const char* t : {"facturas", "facturas_detalle", "facturas_seriales", "facturas_desglose",
                              "anticipo_aplicado", "facturas_formas_pago", "cuadre_caja_detalle",
                              "facturas_detalle_contable", "facturas_clientes_contado"})
            EXPECT_EQ(contar(t), 0) << t;
        EXPECT_EQ(contadorDocumento("FP"), 40);
        EXPECT_EQ(contadorDocumento("IN"), 8);
        EXPECT_EQ(contadorNCF(), "00000500");
    }
    // Without a failure the same sale writes every one of them.
    VentaPvtaPrueba v = financiada(50);
    v.lineas = {{.art = "A2", .precio = 100, .costo = 30, .sar = "SER-9", .sbl = "S1"},
                {.art = "A1", .precio = 100, .costo = 30, .sbl = "S2"}};
    ASSERT_TRUE(prueba::grabarVentaPvta(c(), v).grabada) << mensajesTexto().toStdString();
    for (const char* t : {"facturas", "facturas_detalle", "facturas_seriales", "facturas_desglose",
                          "anticipo_aplicado", "facturas_formas_pago", "cuadre_caja_detalle",
                          "facturas_detalle_contable"})
        EXPECT_GT(contar(t), 0) << t;
    EXPECT_EQ(contadorDocumento("FP"), 41);
    EXPECT_EQ(contadorDocumento("IN"), 9);
    EXPECT_EQ(contadorNCF(), "00000501");
}

}  // namespace
