#include <gtest/gtest.h>

#include <QMap>
#include <mutex>
#include <thread>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "factura_prueba.h"
#include "invoicing/anticipos.h"
#include "invoicing/contablefactura.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/posteofactura.h"
#include "invoicing/recuperarfactura.h"
#include "invoicing/referencias_reglas.h"
#include "platform/db/causas.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

using prueba::kTipoCredito;
using prueba::kTipoNCF;

// Statements of saving a new two-line cash invoice, and of posting it, at most.
constexpr qint64 kSentenciasGrabar = 40;
constexpr qint64 kSentenciasActualizar = 30;

class GrabacionDeFactura : public prueba::FacturaBase {};
// Saves refused, or raced by another workstation.
class GrabacionDeFacturaRechazos : public GrabacionDeFactura {};
// Saves broken at each step, or by a full disk.
class GrabacionDeFacturaFallos : public GrabacionDeFactura {};
QUIMBO_EN_MOTORES(GrabacionDeFactura);
QUIMBO_EN_MOTORES(GrabacionDeFacturaRechazos);
QUIMBO_EN_MOTORES(GrabacionDeFacturaFallos);

TEST_P(GrabacionDeFactura, CashInvoiceWritesEveryRowWithItsNumbers)
{
    factura::Factura f = facturaContado();
    f.lineas.insert(1, factura::Linea{});  // an empty grid row between the two lines
    GrabacionFactura g;
    ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << (*mensajes)->texts().join("\n").toStdString();

    EXPECT_EQ(f.clave.fac_codigo, 41);
    EXPECT_EQ(gi_numero_doc, 41);
    EXPECT_EQ(contadorDocumento("FC"), 41);
    EXPECT_EQ(f.encabezado.fac_ncf, kTipoNCF + "00000501");
    EXPECT_EQ(contadorNCF(), "00000501");
    EXPECT_EQ((*mensajes)->last(), kFacturaGrabada);

    db::Query h(c(), "select * from facturas");
    h.open();
    ASSERT_EQ(h.recordCount(), 1);
    EXPECT_EQ(h.str("fac_estado"), "P");
    EXPECT_EQ(h.str("fac_ind_impresa"), "N");
    EXPECT_EQ(h.str("fac_ncf"), kTipoNCF + "00000501");
    EXPECT_EQ(h.str("usr_codigo_add"), "ANA");
    EXPECT_EQ(h.str("clt_apodo"), "EL COMPRADOR");
    EXPECT_DOUBLE_EQ(h.dbl("ven_comision"), 2.5);  // the average of the lines' 2 and 3
    // Lines numbered in order (the empty row takes none); a line handed over by delivery note
    // waits for it, the other one counts as delivered; derived amounts come from quantity,
    // shown price and discount.
    EXPECT_EQ(
        filas("facturas_detalle", "dfa_item",
              {"art_codigo", "art_despacho_conduce", "dfa_pendientes", "dfa_entregadas",
               "dfa_bruto", "dfa_descuento", "dfa_subtotal", "dfa_costo_total", "dfa_clt_comision",
               "tpi_codigo", "dfa_estado"}),
        QStringList({"1:A1:N:0:2:240:24:216:150:1.5:01:P", "2:A2:S:1:0:200:0:200:100:1.5:01:P"}));
    EXPECT_EQ(filas("facturas_clientes_contado", "fac_codigo",
                    {"clt_nombres", "clt_apodo", "clt_cedula"}),
              QStringList({"41:COMPRADOR DE PASO:EL COMPRADOR:00112345678"}));
    EXPECT_EQ(filas("facturas_formas_pago", "fpa_item", {"fpa_codigo", "fpa_monto", "fpa_estado"}),
              QStringList({"1:EF:472:P"}));
    EXPECT_EQ(filas("cuadre_caja_detalle", "ccd_item",
                    {"tdo_codigo", "trs_numero", "trs_monto", "ccd_turno", "ccd_estado"}),
              QStringList({"1:FC:41:472:1:A"}));
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'insertando'"), 1);
    EXPECT_EQ(contar("facturas_detalle_contable", "tdc_estado = 'P'"), 6);
}

// A cash sale in dollars paid by the type's default form enters the desk in its dollars at its
// rate, as the ledger debits the cash: 472.00 at 58.7325 is US$ 472.00 (RD$ 27,721.74), never
// RD$ 472.00.
TEST_P(GrabacionDeFactura, DollarCashSaleEntersTheDeskInItsDollars)
{
    factura::Factura f = facturaContado();
    f.encabezado.mon_codigo = "US";
    f.encabezado.mon_tasa = 58.7325;
    GrabacionFactura g;
    ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(filas("cuadre_caja_detalle", "ccd_item", {"trs_monto", "mon_codigo", "mon_tasa"}),
              QStringList({"1:472:US:58.7325"}));
}

TEST_P(GrabacionDeFactura, ResaveWithFewerLinesKeepsNumberAndNcfAndDropsTheSurplus)
{
    factura::Factura f = facturaContado();
    GrabacionFactura g;
    ASSERT_TRUE(GrabarFactura(c(), f, e, g));
    const QString ncf = f.encabezado.fac_ncf;

    f.lineas.removeLast();
    f.lineas[0].dfa_cantidad = 3;
    f.encabezado.fac_neto = 300;
    f.encabezado.fac_subtotal = 300;
    f.encabezado.fac_bruto = 300;
    f.encabezado.fac_impuesto = 0;
    f.encabezado.fac_descuento = 0;
    f.encabezado.fac_costo = 225;
    ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << (*mensajes)->texts().join("\n").toStdString();

    EXPECT_EQ(f.clave.fac_codigo, 41);
    EXPECT_EQ(contadorDocumento("FC"), 41);
    EXPECT_EQ(f.encabezado.fac_ncf, ncf);
    EXPECT_EQ(contadorNCF(), "00000501");
    EXPECT_EQ(filas("facturas_detalle", "dfa_item", {"art_codigo", "dfa_cantidad"}),
              QStringList({"1:A1:3"}));
    EXPECT_EQ(filas("facturas_formas_pago", "fpa_item", {"fpa_monto"}), QStringList({"1:300"}));
    EXPECT_EQ(filas("cuadre_caja_detalle", "ccd_item", {"trs_monto"}), QStringList({"1:300"}));
    EXPECT_EQ(contar("facturas"), 1);
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'modificacion'"), 1);
    // Sales 300, cost 3 x 75 = 225 both ways: the stale tax line of the first save is gone.
    EXPECT_EQ(contables(41),
              QStringList({"1:1101:300:0", "2:5102:225:0", "3:4101:0:300", "4:1301:0:225"}));
}

// The accounting lines of a table of invoices: what each account gets, and that debits equal
// credits (the sales account takes the gross sale so that a discount keeps them even).
TEST_P(GrabacionDeFactura, AccountingLinesPerAccountBalance)
{
    struct Caso {
        const char* nombre;
        std::function<void(factura::Factura&, EstadoFactura&)> preparar;
        QStringList lineas;  // item:account:debit:credit
    };
    const Caso casos[] = {
        {"cash with discount and tax",
         [](factura::Factura&, EstadoFactura&) {},
         {"1:1101:472:0", "2:4102:20:0", "3:5102:250:0", "4:4101:0:440", "5:2201:0:52",
          "6:1301:0:250"}},
        {"cash in a foreign currency, card and cash, advance",
         [](factura::Factura& f, EstadoFactura&) {
             f.clave.tdo_codigo = "FD";  // breakdown type
             f.encabezado.mon_codigo = "US";
             f.encabezado.mon_tasa = 58.5;
             f.anticipos = {factura::AnticipoAplicado{"01", "RC", 7, 100, 100}};
             // Both rows handed over in dollars: a row naming no currency is the company's.
             f.formasPago = {factura::FormaPago{1, "EF", 200},
                             factura::FormaPago{2, "TJ", 272, 5, 0, 18}};
             for (factura::FormaPago& p : f.formasPago) {
                 p.mon_codigo = "US";
                 p.mon_tasa = 58.5;
             }
         },
         // The ledger is in pesos: each dollar amount at 58.5 (card 209.44 x 58.5 = 12,252.24).
         {"1:2105:5850:0", "2:1101:5850:0", "3:1103:12252.24:0", "4:2202:2864.16:0",
          "5:2203:795.6:0", "6:4102:1170:0", "7:5102:14625:0", "8:4101:0:25740", "9:2201:0:3042",
          "10:1301:0:14625"}},
        // The same at 58.7325, the company without a rounding-difference account: each amount
        // to the cent (card 209.44 x 58.7325 = 12,300.93), debits 43,579.51 against 43,579.52,
        // and the sale's 25,842.30 gives up the cent.
        {"cash in a foreign currency at a rate that leaves a cent",
         [](factura::Factura& f, EstadoFactura&) {
             f.clave.tdo_codigo = "FD";
             f.encabezado.mon_codigo = "US";
             f.encabezado.mon_tasa = 58.7325;
             f.anticipos = {factura::AnticipoAplicado{"01", "RC", 7, 100, 100}};
             f.formasPago = {factura::FormaPago{1, "EF", 200},
                             factura::FormaPago{2, "TJ", 272, 5, 0, 18}};
             for (factura::FormaPago& p : f.formasPago) {
                 p.mon_codigo = "US";
                 p.mon_tasa = 58.7325;
             }
         },
         {"1:2105:5873.25:0", "2:1101:5873.25:0", "3:1103:12300.93:0", "4:2202:2875.54:0",
          "5:2203:798.76:0", "6:4102:1174.65:0", "7:5102:14683.13:0", "8:4101:0:25842.29",
          "9:2201:0:3054.09", "10:1301:0:14683.13"}},
        {"credit, no plan",
         [](factura::Factura& f, EstadoFactura&) { f.clave.tdo_codigo = "FR"; },
         {"1:1102:472:0", "2:4102:20:0", "3:5101:250:0", "4:4101:0:440", "5:2201:0:52",
          "6:1301:0:250"}},
        {"credit with plan, initial by card and advance",
         [](factura::Factura& f, EstadoFactura& e) {
             f.clave.tdo_codigo = "FP";
             f.anticipos = {factura::AnticipoAplicado{"01", "RC", 7, 72, 72}};
             e.gr_fac_inicial = 200;
             e.gs_fpa_codigo_inicial = "TJ";
             e.gr_fac_restante = 200;
             e.gi_fac_cuotas = 4;
             e.gr_fac_monto_cuotas = 50;
         },
         {"1:1102:200:0", "2:2105:72:0", "3:1103:154:0", "4:2202:36:0", "5:2203:10:0",
          "6:4102:20:0", "7:5101:250:0", "8:4101:0:440", "9:2201:0:52", "10:1301:0:250"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        factura::Factura f = facturaContado();
        e = estado();
        caso.preparar(f, e);
        (*mensajes)->setFallback(true);
        GrabacionFactura g;
        ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << (*mensajes)->texts().join("\n").toStdString();
        EXPECT_EQ(contables(f.clave.fac_codigo, f.clave.tdo_codigo), caso.lineas);
        db::Query s(c(),
                    "select sum(tdc_debito) as d, sum(tdc_credito) as h "
                    "from facturas_detalle_contable where tdo_codigo = :t and fac_codigo = :n");
        s.bind("t", f.clave.tdo_codigo).bind("n", f.clave.fac_codigo).open();
        EXPECT_NEAR(s.dbl("d"), s.dbl("h"), 0.005);
    }
}

// Each stock line leaves its inventory account at its own cost in pesos to the cent, as its
// posting takes it out of the stock, and the cost of sales is what those credits add up to.
// 2 of A1 at 10.1024 (20.2048, to the cent 20.20) and 1 of A2 at 10.1049 (10.10) leave 30.30,
// not the 30.31 their costs add up to; the same two lines again on a sub-line with an inventory
// account of its own (1302) leave 30.30 there as well. On credit in dollars at 58.7325 the lines
// are 20.20 x 58.7325 = 1,186.3965 (1,186.40) and 10.10 x 58.7325 = 593.19825 (593.20): 1,779.60,
// where 30.31 x 58.7325 would be 1,780.18. Built again from the stored invoice, the same.
TEST_P(GrabacionDeFactura, EachStockLineLeavesItsInventoryAccountAtItsCostToTheCent)
{
    prueba::lineaSubLinea(c(), {.lin = "L1", .sbl = "S2"});
    ejecutar("update sublineas set cat_inventario = '1302' where sbl_codigo = 'S2'");
    struct Caso {
        const char* nombre;
        QString tdo;
        QString mon;
        double tasa;
        bool dosCuentas;
        std::string cuentas;  // "account:debits less credits in cents", by account
    };
    const Caso casos[] = {
        {"cash, one account", "FC", "RD", 1, false, "1301:-3030 5102:3030"},
        {"cash, two accounts", "FC", "RD", 1, true, "1301:-3030 1302:-3030 5102:6060"},
        {"credit in dollars at 58.7325", "FR", "US", 58.7325, false, "1301:-177960 5101:177960"},
    };
    const auto enCentavos = [](const QVariant& v) { return std::llround(v.toDouble() * 100); };
    const auto porCuenta = [&](const QList<CamposFila>& filas) {
        QMap<QString, qint64> r;
        qint64 diferencia = 0;
        for (const CamposFila& f : filas) {
            QString cuenta;
            qint64 saldo = 0;
            for (const auto& [col, v] : f) {
                if (col == "cat_codigo") cuenta = v.toString().trimmed();
                if (col == "tdc_debito") saldo += enCentavos(v);
                if (col == "tdc_credito") saldo -= enCentavos(v);
            }
            diferencia += saldo;
            if (cuenta.startsWith("13") || cuenta.startsWith("51")) r[cuenta] += saldo;
        }
        EXPECT_EQ(diferencia, 0) << "debits less credits";
        QStringList texto;
        for (auto it = r.cbegin(); it != r.cend(); ++it) texto << QString("%1:%2").arg(it.key()).arg(it.value());
        return texto.join(' ').toStdString();
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        factura::Factura f = facturaContado();
        f.clave.tdo_codigo = caso.tdo;
        f.encabezado.mon_codigo = caso.mon;
        f.encabezado.mon_tasa = caso.tasa;
        f.lineas[0].dfa_costo_unitario = 10.1024;
        f.lineas[1].dfa_costo_unitario = 10.1049;
        if (caso.dosCuentas) {
            for (int i = 0; i < 2; ++i) {
                factura::Linea l = f.lineas.at(i);
                l.sbl_codigo = "S2";
                f.lineas << l;
            }
            factura::Encabezado& h = f.encabezado;
            for (double* m : {&h.fac_bruto, &h.fac_descuento, &h.fac_subtotal, &h.fac_impuesto, &h.fac_neto})
                *m *= 2;
        }
        // What the window adds up: each line's quantity times its unit cost.
        f.encabezado.fac_costo = 0;
        for (const factura::Linea& l : f.lineas) f.encabezado.fac_costo += l.dfa_cantidad * l.dfa_costo_unitario;
        e = estado();
        (*mensajes)->setFallback(true);
        GrabacionFactura g;
        ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << (*mensajes)->texts().join("\n").toStdString();
        db::Query q(c());
        q.sql("select cat_codigo, tdc_debito, tdc_credito from facturas_detalle_contable")
            .sql(" where tdo_codigo = :t and fac_codigo = :n order by tdc_item")
            .bind("t", f.clave.tdo_codigo)
            .bind("n", f.clave.fac_codigo)
            .open();
        QList<CamposFila> guardadas;
        for (const db::Row& r : q.rows())
            guardadas << CamposFila{{"cat_codigo", r.str("cat_codigo")},
                                    {"tdc_debito", r.dbl("tdc_debito")},
                                    {"tdc_credito", r.dbl("tdc_credito")}};
        EXPECT_EQ(porCuenta(guardadas), caso.cuentas) << "as saved";
        EXPECT_EQ(porCuenta(DetalleContableFactura(c(), {"01", "01", f.clave.tdo_codigo, f.clave.fac_codigo})),
                  caso.cuentas)
            << "built again from the stored invoice";
    }
}

// A cash invoice of 472.00 paid 471.90, which its breakdown accepts: the desk and the ledger's
// cash hold 471.90, the 0.10 goes to the rounding-difference account; without that account the
// save is refused, naming it, and nothing is written.
TEST_P(GrabacionDeFactura, TheBreakdownsDifferenceGoesToTheRoundingAccount)
{
    auto factura = [] {
        factura::Factura f = facturaContado();
        f.clave.tdo_codigo = "FD";
        f.formasPago = {factura::FormaPago{1, "EF", 471.90}};
        return f;
    };
    (*mensajes)->setFallback(true);
    GrabacionFactura g;
    factura::Factura sin = factura();
    const auto antes = prueba::fotoDatos(c());
    EXPECT_FALSE(GrabarFactura(c(), sin, e, g));
    // The refusal names where the account is set.
    EXPECT_EQ((*mensajes)->last(),
              kCanceladoFactura + kSinCuentaRedondeo +
                  " Se define en «Administrativos y Financieros > Mayor General > Definición > "
                  "Parámetros».");
    EXPECT_EQ(prueba::fotoDatos(c()), antes);

    ejecutar("update parametros_con set cat_diferencia_redondeo = '6999'");
    factura::Factura f = factura();
    ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(filas("cuadre_caja_detalle", "ccd_item", {"trs_monto"}, "tdo_codigo = 'FD'"),
              QStringList({"1:471.9"}));
    EXPECT_EQ(contables(f.clave.fac_codigo, "FD"),
              QStringList({"1:1101:471.9:0", "2:4102:20:0", "3:5102:250:0", "4:4101:0:440",
                           "5:2201:0:52", "6:1301:0:250", "7:6999:0.1:0"}));
}

TEST_P(GrabacionDeFactura, CashDeskTakesTheAdvancesOffOnceAndTheInitialPaymentApart)
{
    factura::Factura f = facturaContado();
    f.clave.tdo_codigo = "FD";
    // A header that adds up to its net, so that its accounting detail balances.
    f.encabezado.fac_neto = 1000;
    f.encabezado.fac_subtotal = 948;
    f.encabezado.fac_bruto = 968;
    f.anticipos = {factura::AnticipoAplicado{"01", "RC", 7, 500, 500}};
    f.formasPago = {factura::FormaPago{1, "EF", 600}, factura::FormaPago{2, "EF", 0}, factura::FormaPago{3, "TJ", 400}};
    (*mensajes)->setFallback(true);
    GrabacionFactura g;
    ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << (*mensajes)->texts().join("\n").toStdString();
    // The empty row writes nothing and its position stays unused.
    EXPECT_EQ(filas("facturas_formas_pago", "fpa_item", {"fpa_monto"}),
              QStringList({"1:600", "3:400"}));
    EXPECT_EQ(filas("cuadre_caja_detalle", "ccd_item", {"trs_monto"}),
              QStringList({"1:100", "3:400"}));

    // A plan's initial payment enters the desk under the initial-payment document.
    factura::Factura p = facturaContado();
    p.clave.tdo_codigo = "FP";
    e.gr_fac_inicial = 72;
    e.gs_fpa_codigo_inicial = "EF";
    e.gr_fac_restante = 400;
    e.gi_fac_cuotas = 2;
    ASSERT_TRUE(GrabarFactura(c(), p, e, g)) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(p.plan->cxc_tdo_codigo, "IN");
    EXPECT_EQ(p.plan->cxc_codigo, 9);
    EXPECT_EQ(contadorDocumento("IN"), 9);
    EXPECT_EQ(
        contar("cuadre_caja_detalle", "tdo_codigo = 'IN' and trs_numero = 9 and trs_monto = 72"),
        1);
    // Saved again, the plan keeps its initial-payment number.
    ASSERT_TRUE(GrabarFactura(c(), p, e, g));
    EXPECT_EQ(contadorDocumento("IN"), 9);
    EXPECT_EQ(contar("facturas_desglose", "cxc_codigo = 9"), 1);
}

// A credit invoice stores as paid only what was paid: nothing on plain credit, the initial
// payment of a plan (in the desk under its own document only). The 607 then splits the net.
// An order taken from a quotation becomes the invoice through the reference fields: its lines,
// quantities, discounts and totals carried, the order closed by the save, and not invoiced twice.
TEST_P(GrabacionDeFactura, AnOrderNamedAsReferenceBecomesTheInvoiceAndIsClosed)
{
    prueba::tipoDocumento(c(), {.tdo = "PE", .tipo = "PE", .secuencia = 4});
    ejecutar("insert into vendedores (cia_codigo, ven_codigo) select '01', 'VE' where not exists "
             "(select 1 from vendedores where cia_codigo = '01' and ven_codigo = 'VE')");
    ejecutar("insert into condiciones_pago (cia_codigo, cpa_codigo) select '01', 'CO' where not "
             "exists (select 1 from condiciones_pago where cia_codigo = '01' and cpa_codigo = 'CO')");
    // As the order screen stores it from quotation CT 11: A1 1 x 345.67 less 10 % and A2
    // 7 x 80.15, both at 18 %.
    prueba::insertarFila(c(), "pedidos",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "PE"},
                          {"ped_codigo", 5}, {"tdo_codigo_referencia", "CT"},
                          {"ped_codigo_referencia", 11}, {"ped_fecha", QDate(2026, 3, 2)},
                          {"clt_codigo", "C1"}, {"ven_codigo", "VE"}, {"cpa_codigo", "CO"},
                          {"alm_codigo", "01"}, {"ped_concepto", "PEDIDO DE OBRA"},
                          {"mon_codigo", "RD"}, {"mon_tasa", 1}, {"ped_bruto", 906.72},
                          {"ped_descuento", 34.57}, {"ped_subtotal", 872.15},
                          {"ped_impuesto", 156.99}, {"ped_neto", 1029.14}, {"ped_estado", "P"}});
    struct LineaPedido {
        const char* art;
        double cantidad, precio, pdescuento, descuento, impuesto, neto;
    };
    const LineaPedido lineas[] = {{"A1", 1, 345.67, 10, 34.57, 56.00, 367.10},
                                  {"A2", 7, 80.15, 0, 0, 100.99, 662.04}};
    int item = 0;
    for (const LineaPedido& l : lineas) {
        const double bruto = num::redondearMonto(l.cantidad * l.precio);
        prueba::insertarFila(c(), "pedidos_detalle",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "PE"},
                              {"ped_codigo", 5}, {"dpe_item", ++item}, {"alm_codigo", "01"},
                              {"tpi_codigo", "01"}, {"art_codigo", l.art}, {"unm_codigo", "UND"},
                              {"dpe_cantidad", l.cantidad}, {"dpe_precio", l.precio},
                              {"dpe_bruto", bruto}, {"dpe_pdescuento", l.pdescuento},
                              {"dpe_descuento", l.descuento},
                              {"dpe_subtotal", num::redondearMonto(bruto - l.descuento)},
                              {"dpe_impuesto", l.impuesto}, {"dpe_neto", l.neto},
                              {"dpe_estado", "P"}});
    }

    factura::Factura f = facturaContado();
    f.lineas.clear();
    const referencias::Carga r = referencias::CargarReferencia(c(), "PE", 5, f);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    ASSERT_EQ(f.lineas.size(), 2);
    EXPECT_EQ(f.encabezado.fac_concepto, "PEDIDO DE OBRA");
    EXPECT_NEAR(f.encabezado.fac_neto, 1029.14, 0.001);

    (*mensajes)->setFallback(true);
    GrabacionFactura g;
    ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << (*mensajes)->texts().join("\n").toStdString();
    db::Query h(c(), "select * from facturas where tdo_codigo = 'FC'");
    h.open();
    ASSERT_EQ(h.recordCount(), 1);
    const struct {
        const char* col;
        double valor;
    } totales[] = {{"fac_bruto", 906.72}, {"fac_descuento", 34.57}, {"fac_subtotal", 872.15},
                   {"fac_impuesto", 156.99}, {"fac_neto", 1029.14}};
    for (const auto& t : totales) EXPECT_NEAR(h.dbl(t.col), t.valor, 0.001) << t.col;
    EXPECT_EQ(h.str("tdo_codigo_referencia").trimmed(), "PE");
    EXPECT_EQ(h.integer("fac_codigo_referencia"), 5);
    EXPECT_EQ(filas("facturas_detalle", "dfa_item",
                    {"art_codigo", "dfa_cantidad", "dfa_pdescuento", "dfa_impuesto", "dfa_neto"}),
              QStringList({"1:A1:1:10:56:367.1", "2:A2:7:0:100.99:662.04"}));
    EXPECT_EQ(contar("pedidos", "ped_estado = 'A'"), 1);
    EXPECT_EQ(contar("pedidos_detalle", "dpe_estado = 'A'"), 2);

    // Closed, the order is not taken again.
    factura::Factura otra;
    EXPECT_EQ(referencias::CargarReferencia(c(), "PE", 5, otra).error, referencias::kPedidoActualizado);
    EXPECT_TRUE(otra.lineas.isEmpty());
}

TEST_P(GrabacionDeFactura, ACreditInvoiceStoresOnlyWhatWasPaid)
{
    (*mensajes)->setFallback(true);
    factura::Factura credito = facturaContado();
    credito.clave.tdo_codigo = "FR";
    GrabacionFactura g;
    ASSERT_TRUE(GrabarFactura(c(), credito, e, g)) << (*mensajes)->texts().join("\n").toStdString();
    const QString numero = QString::number(credito.clave.fac_codigo);
    EXPECT_EQ(contar("facturas_formas_pago", "tdo_codigo = 'FR' and fac_codigo = " + numero), 0);
    EXPECT_EQ(contar("cuadre_caja_detalle"), 0);

    factura::Factura plan = facturaContado();
    plan.clave.tdo_codigo = "FP";  // net 472.00, as its lines
    e.gr_fac_inicial = 123.45;
    e.gs_fpa_codigo_inicial = "EF";
    e.gr_fac_restante = 348.55;
    e.gi_fac_cuotas = 3;
    ASSERT_TRUE(GrabarFactura(c(), plan, e, g)) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(filas("facturas_formas_pago", "fpa_item", {"tdo_codigo", "fpa_codigo", "fpa_monto"}),
              QStringList({"1:FP:EF:123.45"}));
    // Counted once in the desk, under the initial payment's document.
    EXPECT_EQ(filas("cuadre_caja_detalle", "ccd_item", {"tdo_codigo", "trs_monto"}),
              QStringList({"1:IN:123.45"}));
}

// The invoice's cash-desk rows through the one writer: a type outside the cash count writes
// none, a save again with fewer payment lines keeps exactly the new ones, and a save that fails
// after writing them leaves none behind.
TEST_P(GrabacionDeFactura, CashDeskRowsFollowTheTypeTheLinesAndTheTransaction)
{
    (*mensajes)->setFallback(true);
    factura::Factura f = facturaContado();
    f.clave.tdo_codigo = "FD";
    f.formasPago = {factura::FormaPago{1, "EF", 300}, factura::FormaPago{2, "TJ", 100},
                    factura::FormaPago{3, "EF", 72}};
    GrabacionFactura g;
    ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(filas("cuadre_caja_detalle", "ccd_item", {"fpa_codigo", "trs_monto"}),
              QStringList({"1:EF:300", "2:TJ:100", "3:EF:72"}));
    f.formasPago = {factura::FormaPago{1, "EF", 372}, factura::FormaPago{2, "TJ", 100}};
    ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(filas("cuadre_caja_detalle", "ccd_item", {"fpa_codigo", "trs_monto"}),
              QStringList({"1:EF:372", "2:TJ:100"}));

    // A failure after the cash-desk step rolls the rows back with the rest of the invoice.
    factura::Factura otra = facturaContado();
    otra.clave.tdo_codigo = "FD";
    otra.formasPago = {factura::FormaPago{1, "EF", 472}};
    GrabacionFactura falla;
    falla.trasPaso = [](PasoFactura p) {
        if (p == PasoFactura::CuadreCaja) throw db::Error("falla a mitad");
    };
    EXPECT_FALSE(GrabarFactura(c(), otra, e, falla));
    EXPECT_EQ(contar("cuadre_caja_detalle"), 2);

    ejecutar("update tipos_documentos set tdo_ind_cuadre_caja = 'N' where tdo_codigo = 'FD'");
    factura::Factura sinCaja = facturaContado();
    sinCaja.clave.tdo_codigo = "FD";
    sinCaja.formasPago = {factura::FormaPago{1, "EF", 472}};
    ASSERT_TRUE(GrabarFactura(c(), sinCaja, e, g)) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(contar("cuadre_caja_detalle",
                     "trs_numero = " + QString::number(sinCaja.clave.fac_codigo)), 0);
    EXPECT_EQ(contar("facturas_formas_pago",
                     "fac_codigo = " + QString::number(sinCaja.clave.fac_codigo)), 1);
}

// Under the screen's line rules the save works every line out again: a header the lines no
// longer give (a cell edited without leaving it) is refused with the new total and nothing is
// written; the header they give is stored with them. 2 x 120 less 10 % and 1 x 200 at 18 %:
// 254.88 and 236.00.
TEST_P(GrabacionDeFacturaRechazos, ANetTheLinesDoNotGiveIsRefusedWithTheNewTotal)
{
    ContextoLineas k;
    k.itbis.tasa = 18;
    k.verificarInteres = false;
    k.backorder = true;  // stock is not what this looks at
    GrabacionFactura g;
    g.verificarExistencias = k;
    (*mensajes)->setFallback(true);
    factura::Factura f = facturaContado();  // shown at 472.00
    EXPECT_FALSE(GrabarFactura(c(), f, e, g));
    EXPECT_TRUE(g.totalCambiado);
    EXPECT_TRUE((*mensajes)->contains(
        "El total de la venta cambió a 490.88. Verifique los pagos antes de grabar."))
        << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(contar("facturas"), 0);
    EXPECT_EQ(contar("facturas_detalle"), 0);

    f.encabezado.fac_neto = 490.88;
    ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(filas("facturas_detalle", "dfa_item",
                    {"dfa_bruto", "dfa_descuento", "dfa_subtotal", "dfa_impuesto", "dfa_neto"}),
              QStringList({"1:240:24:216:38.88:254.88", "2:200:0:200:36:236"}));
    EXPECT_EQ(filas("facturas", "fac_codigo",
                    {"fac_bruto", "fac_descuento", "fac_subtotal", "fac_impuesto", "fac_neto"}),
              QStringList({QString::number(f.clave.fac_codigo) + ":440:24:416:74.88:490.88"}));
}

TEST_P(GrabacionDeFacturaRechazos, ChecksRefuseInOrderAndWriteNothing)
{
    struct Caso {
        const char* nombre;
        std::function<void(factura::Factura&, EstadoFactura&, GrabacionFactura&)> preparar;
        QString mensaje;
        QString foco;
    };
    const Caso casos[] = {
        {"no seller",
         [](factura::Factura& f, EstadoFactura&, GrabacionFactura&) {
             f.encabezado.ven_codigo = " ";
         },
         "Debe especificar un Vendedor.!", "editven_codigo"},
        {"unknown customer",
         [](factura::Factura& f, EstadoFactura&, GrabacionFactura&) {
             f.encabezado.clt_codigo = "ZZ";
         },
         "Codigo de cliente no encontrado.!", "editclt_codigo"},
        {"plan missing",
         [](factura::Factura& f, EstadoFactura& e, GrabacionFactura&) {
             f.clave.tdo_codigo = "FP";
             e.gi_fac_cuotas = 0;
         },
         "Debe definir el desglose.!", "btnDesglose"},
        {"plan off by 0.51",
         [](factura::Factura& f, EstadoFactura& e, GrabacionFactura&) {
             f.clave.tdo_codigo = "FP";
             e.gi_fac_cuotas = 2;
             e.gr_fac_restante = 472.51;
         },
         "STOP!!! Hay diferencia entre el desglose y el total de la factura.", "btnDesglose"},
        {"credit to the cash customer",
         [](factura::Factura& f, EstadoFactura&, GrabacionFactura&) {
             f.clave.tdo_codigo = "FR";
             f.encabezado.clt_codigo = "CONT";
         },
         "STOP!!! No puede usar este cliente en una factura a crédito!!!", "editclt_codigo"},
        {"reference type without number",
         [](factura::Factura& f, EstadoFactura&, GrabacionFactura&) {
             f.encabezado.tdo_codigo_referencia = "CO";
         },
         "STOP!!! No puede digitar un tipo de documento referencia sin indicar un número de "
         "referencia.",
         "edittdo_codigo_referencia"},
        {"tax-credit NCF without RNC",
         [](factura::Factura& f, EstadoFactura&, GrabacionFactura& g) {
             f.encabezado.ncf_codigo = kTipoCredito;
             g.clt_rnc = " ";
         },
         "STOP!!! Debe digitar el RNC o CEDULA para este cliente.", "editclt_rnc"},
        {"credit limit exceeded by a cent",
         [this](factura::Factura& f, EstadoFactura&, GrabacionFactura&) {
             f.clave.tdo_codigo = "FR";
             ejecutar("update clientes set clt_limite_credito = 1000.99 where clt_codigo = 'C1'");
         },
         "Limite de Credito Excedido.", "editclt_codigo"},
        {"reference already invoiced",
         [this](factura::Factura& f, EstadoFactura&, GrabacionFactura&) {
             ejecutar(
                 "insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, "
                 "tdo_codigo_referencia, fac_codigo_referencia, fac_estado) "
                 "values ('01', '01', 'FC', 3, 'CO', 12, 'P')");
             f.encabezado.tdo_codigo_referencia = "CO";
             f.encabezado.fac_codigo_referencia = 12;
         },
         "El Numero de referencia existe en otra factura. Por favor verifique la Factura No.: 3",
         ""},
        {"no default payment form",
         [this](factura::Factura&, EstadoFactura&, GrabacionFactura&) {
             ejecutar("update parametros_fac set par_fpa_codigo = null");
         },
         "Debe definir una forma de pago por defecto en los parametros.!", ""},
    };
    // An open debt of 529 leaves room for exactly this invoice under a limit of 1001.
    ejecutar(
        "insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, "
        "cxc_item, clt_codigo, cxc_balance) values ('01', '02', 'FR', 1, 1, 'C1', 529)");
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        factura::Factura f = facturaContado();
        e = estado();
        GrabacionFactura g;
        g.clt_rnc = "101010101";
        caso.preparar(f, e, g);
        const auto antes = prueba::fotoDatos(c());
        (*mensajes)->clear();
        EXPECT_FALSE(GrabarFactura(c(), f, e, g));
        EXPECT_EQ((*mensajes)->last(), caso.mensaje);
        EXPECT_EQ(g.foco, caso.foco);
        EXPECT_EQ(prueba::fotoDatos(c()), antes);
        EXPECT_EQ(f.clave.fac_codigo, 0);
        ejecutar("delete from facturas");
        ejecutar("update parametros_fac set par_fpa_codigo = 'EF'");
        ejecutar("update clientes set clt_limite_credito = 0");
    }

    // The limit reached exactly is accepted.
    ejecutar("update clientes set clt_limite_credito = 1001 where clt_codigo = 'C1'");
    factura::Factura f = facturaContado();
    f.clave.tdo_codigo = "FR";
    e = estado();
    GrabacionFactura g;
    EXPECT_TRUE(GrabarFactura(c(), f, e, g)) << (*mensajes)->texts().join("\n").toStdString();
}

TEST_P(GrabacionDeFactura, AdvancesAskFirstAndNoDeclinesWithoutWriting)
{
    factura::Factura f = facturaContado();
    f.anticipos = {factura::AnticipoAplicado{"01", "RC", 7, 472, 472}};
    (*mensajes)->answer(false);
    GrabacionFactura g;
    EXPECT_FALSE(GrabarFactura(c(), f, e, g));
    EXPECT_EQ((*mensajes)->last(),
              "HAY UNA DIFERENCIA DE RD$0.00 ENTRE EL ANTICIPO Y ESTA "
              "FACTURA. DESEA CONTINUAR DE TODOS MODOS?");
    EXPECT_EQ(contar("facturas"), 0);

    (*mensajes)->answer(true);
    ASSERT_TRUE(GrabarFactura(c(), f, e, g));
    EXPECT_EQ(filas("anticipo_aplicado", "cxc_codigo", {"ana_monto", "ana_estado"}),
              QStringList({"7:472:P"}));
    // Saved again without advances: no row names the invoice any more.
    f.anticipos.clear();
    ASSERT_TRUE(GrabarFactura(c(), f, e, g));
    EXPECT_EQ(contar("anticipo_aplicado"), 0);
}

// The customer's own credit invoice has a balance, but it is his debt: given to the save as an
// advance it is refused inside the transaction, before anything is written or numbered.
TEST_P(GrabacionDeFactura, ADebtOfTheCustomerIsNeverAnAdvance)
{
    prueba::insertarFila(c(), "transacciones_cxc",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FR"},
                          {"cxc_codigo", 21}, {"cxc_item", 1}, {"clt_codigo", "C1"},
                          {"cxc_monto_original", 412.60}, {"cxc_balance", 412.60},
                          {"cxc_estado", "A"}});
    factura::Factura f = facturaContado();
    f.anticipos = {factura::AnticipoAplicado{"01", "FR", 21, 412.60, 412.60}};
    (*mensajes)->setFallback(true);  // the difference with the advance is accepted
    const auto antes = prueba::fotoDatos(c());
    GrabacionFactura g;
    EXPECT_FALSE(GrabarFactura(c(), f, e, g));
    EXPECT_TRUE((*mensajes)->contains(kCanceladoFactura + kTipoNoEsAnticipo))
        << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(prueba::fotoDatos(c()), antes);
    EXPECT_EQ(contadorDocumento("FC"), 40);
    EXPECT_EQ(contadorNCF(), "00000500");
    EXPECT_EQ(f.clave.fac_codigo, 0);
}

TEST_P(GrabacionDeFacturaRechazos, NcfRangeEndWarnsOrRefusesAndIsNeverTakenByAFailedSave)
{
    struct Caso {
        int final;  // ncf_secuencia_final against the next number, 501
        bool grabada;
        QString aviso;
    };
    const Caso casos[] = {
        // Ten numbers left after 501: the warning says so.
        {511, true,
         "Advertencia de NCF!!! Quedan 10 números de NCF " + prueba::kTipoNCF +
             ". Comuníquese al DPTO de contabilidad para resolver esta situación."},
        {512, true, {}},
        {500, false, kCanceladoFactura + "STOP!!! Secuencia de NCF AGOTADA."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.final);
        ejecutar("delete from facturas");
        ejecutar(
            "update clases_documentos_localidad set ncf_secuencia = '00000500', "
            "ncf_secuencia_final = :f",
            {{"f", caso.final}});
        const qint64 contador = contadorDocumento("FC");
        factura::Factura f = facturaContado();
        GrabacionFactura g;
        (*mensajes)->clear();
        EXPECT_EQ(GrabarFactura(c(), f, e, g), caso.grabada);
        const QStringList textos = (*mensajes)->texts();
        if (caso.aviso.isEmpty())
            EXPECT_FALSE((*mensajes)->contains("Advertencia de NCF"));
        else
            EXPECT_TRUE(textos.contains(caso.aviso)) << textos.join("\n").toStdString();
        EXPECT_EQ(contadorNCF(), caso.grabada ? "00000501" : "00000500");
        EXPECT_EQ(contadorDocumento("FC"), caso.grabada ? contador + 1 : contador);
        EXPECT_EQ(f.clave.fac_codigo, caso.grabada ? contador + 1 : 0);
    }
}

// The NCF counter's states as the save meets them: the first draw marks the counter started and
// the NCF type in use and stores the NCF with the invoice; a counter without range, or none at
// all, refuses with its own text and leaves everything as it was.
TEST_P(GrabacionDeFacturaRechazos, NcfCounterIsMarkedStartedOrRefusesWithItsText)
{
    struct Caso {
        const char* nombre;
        QString preparar;  // what the counter row is before the save
        QString rechazo;   // empty: the save goes through
    };
    const QString nivel = "FT en la localidad 01";
    const Caso casos[] = {
        {"sin marcas", "update clases_documentos_localidad set cdl_estado = null", {}},
        {"sin rango", "update clases_documentos_localidad set ncf_secuencia_final = 0",
         "La secuencia de NCF " + kTipoNCF + " de la clase " + nivel +
             " no tiene rango: indique su \"Secuencia Final\" en \"Parametrización > Clases "
             "de Documentos\"."},
        {"sin contador", "delete from clases_documentos_localidad",
         "No hay secuencia de NCF " + kTipoNCF + " para la clase " + nivel +
             ". Regístrela en \"Clases de Documentos\" (\"NCF:Secuencia\" y \"Secuencia "
             "Final\")."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        ejecutar("delete from facturas");
        ejecutar("delete from clases_documentos_localidad");
        prueba::insertarFila(c(), "clases_documentos_localidad",
                     {{"cia_codigo", "01"},
                      {"cld_codigo", "FT"},
                      {"loc_codigo", "01"},
                      {"ncf_codigo", kTipoNCF},
                      {"ncf_secuencia", "00000500"},
                      {"ncf_secuencia_final", 99999999}});
        ejecutar("update comprobantes_fiscales set ncf_estado = null");
        ejecutar(caso.preparar);
        const qint64 contador = contadorDocumento("FC");
        const auto antes = prueba::fotoDatos(c());
        factura::Factura f = facturaContado();
        GrabacionFactura g;
        (*mensajes)->clear();
        const bool grabada = GrabarFactura(c(), f, e, g);
        EXPECT_EQ(grabada, caso.rechazo.isEmpty());
        if (!caso.rechazo.isEmpty()) {
            EXPECT_TRUE((*mensajes)->texts().contains(kCanceladoFactura + caso.rechazo))
                << (*mensajes)->texts().join("\n").toStdString();
            EXPECT_EQ(prueba::fotoDatos(c()), antes);
            EXPECT_EQ(f.clave.fac_codigo, 0);
            continue;
        }
        EXPECT_EQ(f.clave.fac_codigo, contador + 1);
        EXPECT_EQ(f.encabezado.fac_ncf, kTipoNCF + "00000501");
        EXPECT_EQ(filas("facturas", "fac_codigo", {"fac_ncf", "ncf_codigo"}),
                  QStringList({QString::number(contador + 1) + ":" + kTipoNCF + "00000501:" +
                               kTipoNCF}));
        db::Query m(c(),
                    "select x.cdl_estado, t.ncf_estado from clases_documentos_localidad x"
                    "  join comprobantes_fiscales t on t.cia_codigo = x.cia_codigo"
                    "   and t.ncf_codigo = x.ncf_codigo"
                    " where x.cld_codigo = 'FT' and x.ncf_codigo = :n");
        m.bind("n", kTipoNCF).open();
        EXPECT_EQ(m.str("cdl_estado").trimmed(), "I");
        EXPECT_EQ(m.str("ncf_estado").trimmed(), "I");
    }
}

// The NCF travels with the document counter: a missing counter is still what the save reports,
// and the NCF it would have drawn stays free.
TEST_P(GrabacionDeFacturaRechazos, MissingDocumentCounterRefusesBeforeTheNcfIsTaken)
{
    ejecutar("delete from secuencia_documentos_loc where tdo_codigo = 'FC'");
    factura::Factura f = facturaContado();
    GrabacionFactura g;
    (*mensajes)->clear();
    EXPECT_FALSE(GrabarFactura(c(), f, e, g));
    EXPECT_TRUE((*mensajes)->texts().contains(
        kCanceladoFactura +
        "Secuencia de documento no encontrada. El tipo 'FC' no tiene secuencia en la localidad "
        "'01': agréguela en la pestaña \"Secuencia de Documentos por Localidad\" de su tipo "
        "de documento."))
        << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(contadorNCF(), "00000500");
    EXPECT_EQ(contar("facturas"), 0);
    EXPECT_EQ(f.clave.fac_codigo, 0);
}

// A failure at any step of the write, on a new invoice or on a re-save, leaves the database as
// it was: no row, no invoice number, no initial-payment number and no NCF consumed.
TEST_P(GrabacionDeFacturaFallos, FailureAtAnyStepLeavesNothingBehind)
{
    using P = GrabadorDocumento::Paso;
    using F = PasoFactura;
    struct Paso {
        const char* nombre;
        std::optional<P> documento;
        std::optional<F> factura;
    };
    const Paso pasos[] = {
        {"preparar", P::Preparar, {}},
        {"numero", P::Numero, {}},
        {"encabezado", P::Encabezado, {}},
        {"lineas", P::Lineas, {}},
        {"cliente de contado", {}, F::ClienteContado},
        {"solicitud", {}, F::Solicitud},
        {"plan", {}, F::Plan},
        {"anticipos", {}, F::Anticipos},
        {"formas de pago", {}, F::FormasPago},
        {"cuadre de caja", {}, F::CuadreCaja},
        {"documentos de origen", {}, F::Origenes},
        {"ncf", {}, F::NCF},
        {"contables", P::Contables, {}},
        {"bitacora", P::Bitacora, {}},
    };
    for (const char* tipo : {"FC", "FP"}) {
        for (const bool resave : {false, true}) {
            ejecutar("delete from facturas");
            factura::Factura guardada = facturaContado();
            guardada.clave.tdo_codigo = tipo;
            e = estado();
            e.gr_fac_inicial = 72;
            e.gs_fpa_codigo_inicial = "EF";
            e.gr_fac_restante = 400;
            e.gi_fac_cuotas = 2;
            guardada.anticipos = {};
            if (resave) {
                GrabacionFactura g;
                ASSERT_TRUE(GrabarFactura(c(), guardada, e, g));
            }
            for (const Paso& paso : pasos) {
                SCOPED_TRACE(std::string(tipo) + (resave ? " re-save " : " new ") + paso.nombre);
                const auto antes = prueba::fotoDatos(c());
                factura::Factura f = guardada;
                f.lineas.removeLast();
                f.encabezado.fac_concepto = "CAMBIADA";
                GrabacionFactura g;
                g.trasPaso = [&](F p) {
                    if (paso.factura == p) throw db::Error("FALLA INYECTADA");
                };
                g.trasPasoDocumento = [&](P p) {
                    if (paso.documento == p) throw db::Error("FALLA INYECTADA");
                };
                (*mensajes)->clear();
                EXPECT_FALSE(GrabarFactura(c(), f, e, g));
                EXPECT_EQ((*mensajes)->last(), kCanceladoFactura + "FALLA INYECTADA");
                EXPECT_FALSE(c().inTransaction());
                EXPECT_EQ(f.clave.fac_codigo, guardada.clave.fac_codigo);
                EXPECT_EQ(prueba::fotoDatos(c()), antes);
            }
        }
    }
}

// A disk that fills up during the save: the user is told so and nothing of the invoice is
// written. SQLite's page limit stands for the full disk; on the server the engine's own
// disk-full state is raised by a trigger.
TEST_P(GrabacionDeFacturaFallos, FullDiskIsToldAndWritesNothing)
{
    if (c().dialect().isSqlite()) {
        c().execRaw("create table prueba_relleno (x text)");
        c().execRaw("create temp trigger prueba_lleno after insert on facturas_detalle begin "
                    "insert into prueba_relleno (x) values (hex(randomblob(300000))); end");
        db::Query p(c(), "pragma page_count");
        p.open();
        c().execRaw("pragma max_page_count = " + QString::number(p.integer("page_count")));
    } else {
        c().execRaw("create function prueba_lleno() returns trigger language plpgsql as $$ begin "
                    "raise exception 'could not extend file: No space left on device' "
                    "using errcode = 'disk_full'; end $$");
        c().execRaw("create trigger prueba_lleno after insert on facturas_detalle for each row "
                    "execute function prueba_lleno()");
    }
    const auto antes = prueba::fotoDatos(c());
    factura::Factura f = facturaContado();
    GrabacionFactura g;
    (*mensajes)->clear();
    EXPECT_FALSE(GrabarFactura(c(), f, e, g));
    EXPECT_EQ((*mensajes)->last(), kCanceladoFactura + db::diskFullText());
    EXPECT_FALSE(c().inTransaction());
    EXPECT_EQ(prueba::fotoDatos(c()), antes);
}

TEST_P(GrabacionDeFacturaRechazos, PostedOrRejectedInvoiceIsNotChangedBySaving)
{
    for (const auto& [estado, aviso] :
         {std::pair{"A", kFacturaActualizada}, std::pair{"R", kFacturaRechazada}}) {
        SCOPED_TRACE(estado);
        ejecutar("delete from facturas");
        factura::Factura f = facturaContado();
        GrabacionFactura g;
        ASSERT_TRUE(GrabarFactura(c(), f, e, g));
        ejecutar("update facturas set fac_estado = :e", {{"e", QString(estado)}});
        const auto antes = prueba::fotoDatos(c());
        f.encabezado.fac_concepto = "OTRA";
        (*mensajes)->clear();
        EXPECT_FALSE(GrabarFactura(c(), f, e, g));
        EXPECT_EQ((*mensajes)->last(), kCanceladoFactura + aviso);
        EXPECT_EQ(prueba::fotoDatos(c()), antes);
    }
}

// The quotation named as reference and the pro-formas merged into the invoice are closed by it,
// each merged one by its type and number: another type's pro-forma of the same number stays open.
TEST_P(GrabacionDeFactura, SourceDocumentsAreClosedByTheInvoice)
{
    for (const auto& [tdo, prf] : {std::pair{"PF", 7}, std::pair{"PF", 8}, std::pair{"PF", 9},
                                   std::pair{"PT", 7}}) {
        prueba::insertarFila(c(), "prefacturas",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"tdo_codigo", tdo},
                              {"prf_codigo", prf},
                              {"prf_estado", "P"},
                              {"prf_indicador_facturada", "N"}});
        prueba::insertarFila(c(), "prefacturas_detalle",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"tdo_codigo", tdo},
                              {"prf_codigo", prf},
                              {"dpf_item", 1},
                              {"dpf_estado", "P"}});
    }
    prueba::insertarFila(c(), "cotizaciones",
                         {{"cia_codigo", "01"},
                          {"loc_codigo", "01"},
                          {"tdo_codigo", "CT"},
                          {"cot_codigo", 12},
                          {"cot_estado", "P"}});
    for (const int item : {1, 2})
        prueba::insertarFila(c(), "cotizaciones_detalle",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"tdo_codigo", "CT"},
                              {"cot_codigo", 12},
                              {"dco_item", item},
                              {"dco_estado", "P"}});

    // The picker's text is no longer what the save reads.
    gs_prefactura = " prf_codigo in (7,8,9)";
    e.prefacturasFusionadas = {{"PF", 7}, {"PF", 9}};
    factura::Factura f = facturaContado();
    f.encabezado.tdo_codigo_referencia = "CT";
    f.encabezado.fac_codigo_referencia = 12;
    GrabacionFactura g;
    ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << (*mensajes)->texts().join("\n").toStdString();
    gs_prefactura.clear();
    const QStringList cols{"tdo_codigo", "prf_estado", "prf_indicador_facturada",
                           "tdo_codigo_factura", "numero_factura"};
    EXPECT_EQ(filas("prefacturas", "prf_codigo", cols, "tdo_codigo = 'PF'"),
              QStringList({"7:PF:A:S:FC:41", "8:PF:P:N::", "9:PF:A:S:FC:41"}));
    EXPECT_EQ(filas("prefacturas", "prf_codigo", cols, "tdo_codigo = 'PT'"),
              QStringList({"7:PT:P:N::"}));
    EXPECT_EQ(filas("prefacturas_detalle", "prf_codigo", {"dpf_estado"}, "tdo_codigo = 'PF'"),
              QStringList({"7:A", "8:P", "9:A"}));
    EXPECT_EQ(filas("prefacturas_detalle", "prf_codigo", {"dpf_estado"}, "tdo_codigo = 'PT'"),
              QStringList({"7:P"}));
    db::Query q(c(), "select cot_estado, cot_fecha_actualizada from cotizaciones");
    q.open();
    EXPECT_EQ(q.str("cot_estado"), "A");
    EXPECT_EQ(q.date("cot_fecha_actualizada"), QDate(2026, 3, 2));
    EXPECT_EQ(contar("cotizaciones_detalle", "dco_estado = 'A'"), 2);
}

// What saving and then posting an invoice asks of the database. The save writes its lines in
// one statement whatever their number; the posting too while each line has a stock row of its
// own (one statement moves them all and reads them back), and one statement per line when lines
// share a row. Pinned, so a later change cannot put per-line round trips back unseen.
TEST_P(GrabacionDeFactura, SentenciasPorFacturaGrabadaYActualizada)
{
    ejecutar("update parametros_cxc set par_cob_codigo = 'CO'");
    ejecutar(
        "insert into condiciones_pago (cia_codigo, cpa_codigo, cpa_dias) select '01', 'CO', 0"
        " where not exists (select 1 from condiciones_pago where cia_codigo = '01'"
        " and cpa_codigo = 'CO')");
    for (int i = 3; i <= 20; ++i)
        prueba::articulo(c(), {.art = "A" + QString::number(i), .existencias = {{"01", 9}}});
    // Each line costed at its row's average, as the window costs it: its goods leave at it.
    ejecutar("update articulos_almacen set ara_costo_promedio = 75");
    auto sentencias = [&](int lineas, bool repetidas) {
        // Lines handed over at once (none waits for a delivery note), each over an article of
        // its own or over the two articles by turns.
        factura::Factura f = facturaContado();
        const factura::Linea modelo = f.lineas.first();
        f.lineas.clear();
        for (int i = 0; i < lineas; ++i) {
            factura::Linea l = modelo;
            l.art_codigo = i < 2 || repetidas ? QString(i % 2 ? "A2" : "A1")
                                              : "A" + QString::number(i + 1);
            f.lineas << l;
        }
        GrabacionFactura g;
        const qint64 antes = c().statementCount();
        EXPECT_TRUE(GuardarFactura(c(), f, e, g)) << (*mensajes)->texts().join("\n").toStdString();
        const qint64 grabar = c().statementCount() - antes;
        db::Transaction t(c());
        PostearFactura(c(), "FC", f.clave.fac_codigo);
        t.commit();
        return std::pair{grabar, c().statementCount() - antes - grabar};
    };
    const auto [grabarDos, actualizarDos] = sentencias(2, false);
    const auto [grabarVeinte, actualizarVeinte] = sentencias(20, false);
    const auto [grabarRepetidas, actualizarRepetidas] = sentencias(20, true);
    EXPECT_EQ(grabarVeinte, grabarDos);
    EXPECT_EQ(grabarRepetidas, grabarDos);
    EXPECT_EQ(actualizarVeinte, actualizarDos);
    EXPECT_EQ(actualizarRepetidas, actualizarDos - 1 + 20);
    EXPECT_LE(grabarDos, kSentenciasGrabar);
    EXPECT_LE(actualizarDos, kSentenciasActualizar);
}

// Numbers the counter has not reached but some invoice already holds (typed in or brought from
// elsewhere) are consumed on the way: the new invoice takes the first free one, and the invoices
// found there are left as they were.
TEST_P(GrabacionDeFactura, NumbersAlreadyHeldAreSkippedAndLeftUntouched)
{
    for (const int numero : {41, 42})
        ejecutar("insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, clt_nombres,"
                 " fac_neto) values ('01', '01', 'FC', :n, 'OTRA', 58.25)",
                 {{"n", numero}});
    factura::Factura f = facturaContado();
    GrabacionFactura g;
    ASSERT_TRUE(GuardarFactura(c(), f, e, g)) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(f.clave.fac_codigo, 43);
    EXPECT_EQ(contadorDocumento("FC"), 43);
    // The NCF is drawn once however many numbers were passed over, and stays on the invoice.
    EXPECT_EQ(contadorNCF(), "00000501");
    EXPECT_EQ(filas("facturas", "fac_codigo", {"fac_ncf"}),
              QStringList({"41:", "42:", "43:" + kTipoNCF + "00000501"}));
    EXPECT_EQ(filas("facturas", "fac_codigo", {"clt_nombres", "fac_neto"}),
              QStringList({"41:OTRA:58.25", "42:OTRA:58.25", "43:COMPRADOR DE PASO:472"}));
    EXPECT_EQ(contar("facturas_detalle", "fac_codigo = 43"), 2);
    EXPECT_EQ(contar("facturas_detalle", "fac_codigo <> 43"), 0);
}

// Workstations saving invoices at the same moment, each on its own connection: every invoice
// gets its own number and its own NCF, both without gaps.
TEST_P(GrabacionDeFacturaRechazos, ConcurrentSavesGetDistinctConsecutiveNumbersAndNcfs)
{
    constexpr int kEstaciones = 8;
    constexpr int kFacturas = 5;
    const db::ConnectionParams params = c().params();
    std::mutex m;
    QList<qint64> numeros;
    QStringList ncfs, errores;
    std::vector<std::thread> hilos;
    for (int i = 0; i < kEstaciones; ++i) {
        hilos.emplace_back([&, i] {
            try {
                db::Connection cx(QString("estacion_factura_%1").arg(i));
                cx.open(params);
                for (int n = 0; n < kFacturas; ++n) {
                    factura::Factura f = facturaContado();
                    EstadoFactura es = estado();
                    GrabacionFactura g;
                    const bool ok = GuardarFactura(cx, f, es, g);
                    std::lock_guard<std::mutex> l(m);
                    if (!ok) errores << "estacion " + QString::number(i) + " no grabó";
                    numeros << f.clave.fac_codigo;
                    ncfs << f.encabezado.fac_ncf;
                }
            } catch (const db::Error& e) {
                std::lock_guard<std::mutex> l(m);
                errores << e.text();
            }
        });
    }
    for (auto& h : hilos) h.join();
    ASSERT_TRUE(errores.isEmpty()) << errores.join("; ").toStdString();
    std::sort(numeros.begin(), numeros.end());
    ncfs.sort();
    const int total = kEstaciones * kFacturas;
    ASSERT_EQ(numeros.size(), total);
    for (int k = 0; k < total; ++k) {
        EXPECT_EQ(numeros.at(k), 41 + k);
        EXPECT_EQ(ncfs.at(k), kTipoNCF + QString("%1").arg(501 + k, 8, 10, QChar('0')));
    }
    EXPECT_EQ(contar("facturas"), total);
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'insertando'"), total);
}

}  // namespace
