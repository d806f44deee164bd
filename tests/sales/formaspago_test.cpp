#include <gtest/gtest.h>

#include "core/context/errores.h"
#include "cotizaciones_prueba.h"
#include "invoicing/factura_prueba.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/posteofactura.h"
#include "ledger/lineascontables.h"
#include "pos/cuadrecaja.h"
#include "sales/formaspago_factura.h"
#include "sales/screens/ucambiovendedorfactura.h"
#include "sales/screens/upromodificacionformaspagoft.h"
#include "sales/vendedorfactura.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"
#include "support/puntoventa_prueba.h"

namespace {

using prueba::insertarFila;
using prueba::localidad;
using prueba::tipoDocumento;

// Invoice FT-5 of 1,000.00 in the base currency on cash desk 01, paid by three lines, each with
// its cash-desk line taken by user CAJERA on 07/03/2026 at 09:15; a cash form "EF" and a card
// form "TC" with a 5 % surcharge; card payments carry 18 % ITBIS.
class FormasPagoFactura : public prueba::CotizacionBase {
  protected:
    void SetUp() override
    {
        CotizacionBase::SetUp();
        if (HasFatalFailure()) return;
        tipoDocumento(c(), {.tdo = "FT", .tipo = "FT", .entradaSalida = "S", .secuencia = 5});
        ejecutar("update tipos_documentos set tdo_presentar_desglose = 'S' where tdo_codigo = 'FT'");
        ejecutar("update parametros_fac set par_itbis_tarjeta = 18");
        prueba::formaPago(c(), {{"cia_codigo", "01"}, {"fpa_codigo", "EF"}, {"fpa_descripcion", "EFECTIVO"},
                      {"fpa_aplicar_cargo", "N"}});
        prueba::formaPago(c(), {{"cia_codigo", "01"}, {"fpa_codigo", "TC"}, {"fpa_descripcion", "TARJETA"},
                      {"fpa_aplicar_cargo", "S"}, {"fpa_porciento_cargo", 5}});
        insertarFila(c(), "facturas",
                     {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FT"},
                      {"fac_codigo", 5}, {"fac_fecha", QDate(2026, 3, 7)},
                      {"mon_codigo", gs_mon_codigo}, {"mon_tasa", 1}, {"fac_neto", 1000},
                      {"clt_nombres", "ANA"}, {"caj_codigo", "01"}, {"fac_estado", "A"}});
        for (int i = 1; i <= 3; ++i) {
            insertarFila(c(), "facturas_formas_pago",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FT"},
                          {"fac_codigo", 5}, {"fpa_item", i}, {"fpa_codigo", "EF"},
                          {"fpa_monto", i == 1 ? 400.0 : 300.0}, {"mon_codigo", gs_mon_codigo},
                          {"mon_tasa", 1}, {"fpa_estado", "P"}});
            insertarFila(c(), "cuadre_caja_detalle",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FT"},
                          {"trs_numero", 5}, {"ccd_item", i}, {"usr_codigo", "CAJERA"},
                          {"caj_codigo", "01"}, {"trs_fecha", QDate(2026, 3, 7)},
                          {"trs_hora", "0915"}, {"fpa_codigo", "EF"},
                          {"trs_monto", i == 1 ? 400.0 : 300.0}, {"ccd_estado", "P"}});
        }
    }
    formaspago::Factura factura()
    {
        auto f = formaspago::LeerFactura(c(), "FT", 5);
        EXPECT_TRUE(f.has_value());
        return f.value_or(formaspago::Factura{});
    }
    static PagoDesglose pago(const char* fpa, double monto, const QString& mon)
    {
        PagoDesglose p;
        p.fpa_codigo = fpa;
        p.monto = monto;
        p.mon_codigo = mon;
        p.tasa = 1;
        return p;
    }
};
QUIMBO_EN_MOTORES(FormasPagoFactura);

// The breakdown may differ from the invoice by up to 0.20.
TEST_P(FormasPagoFactura, BreakdownMustMatchTheInvoice)
{
    const formaspago::Factura f = factura();
    EXPECT_EQ(f.pagos.size(), 3);
    EXPECT_EQ(f.pagos[0].descripcion, "EFECTIVO");
    for (const auto& [monto, vale] : {std::pair{1000.15, true}, std::pair{999.85, true},
                                      std::pair{1000.25, false}, std::pair{0.0, false}}) {
        SCOPED_TRACE(monto);
        EXPECT_EQ(DesgloseCuadra(formaspago::TotalDesglosado(f, {pago("EF", monto, gs_mon_codigo)}),
                                 f.fac_neto),
                  vale);
    }
    // Refused by the save too, which then changes nothing.
    EXPECT_FALSE(formaspago::GrabarFormasPago(c(), f, {pago("EF", 1000.25, gs_mon_codigo)}));
    EXPECT_EQ((*mensajes)->last(), kDesgloseNoCuadra);
    EXPECT_FALSE(formaspago::GrabarFormasPago(c(), f, {}));
    EXPECT_EQ(contar("facturas_formas_pago"), 3);
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'modificacionfpaft'"), 0);
}

// Two lines replace three: both tables are rewritten by position and the third line goes; a
// cash-desk line that existed keeps who took it, where, when, its state and its shift, so a
// closed shift keeps its count; a line added takes the shift the desk has open.
TEST_P(FormasPagoFactura, RewritesBreakdownAndCashDeskLines)
{
    ejecutar("update cuadre_caja_detalle set ccd_estado = 'C', ccd_turno = '207'");
    insertarFila(c(), "caja",
                 {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"caj_codigo", "01"},
                  {"caj_descripcion", "CAJA 1"}, {"caj_turno", "308"}, {"caj_estado", "A"}});
    gs_usr_codigo = "ADMIN";
    const formaspago::Factura f = factura();
    PagoDesglose tarjeta = pago("tc", 600, gs_mon_codigo);
    formaspago::AplicarCargo(c(), tarjeta, 18);
    EXPECT_DOUBLE_EQ(tarjeta.porcientoCargo, 5);
    EXPECT_DOUBLE_EQ(tarjeta.porcientoItbis, 18);
    ASSERT_TRUE(formaspago::GrabarFormasPago(c(), f, {tarjeta, pago("EF", 400, gs_mon_codigo)}));
    gs_usr_codigo.clear();

    db::Query q(c(), "select * from facturas_formas_pago order by fpa_item");
    q.open();
    const QList<db::Row> fp = q.rows();
    ASSERT_EQ(fp.size(), 2);
    EXPECT_EQ(fp[0].str("fpa_codigo"), "TC");
    EXPECT_DOUBLE_EQ(fp[0].dbl("fpa_monto"), 600);
    EXPECT_DOUBLE_EQ(fp[0].dbl("fpa_monto_cargo"), 30);
    EXPECT_DOUBLE_EQ(fp[0].dbl("fpa_monto_itbis"), 108);
    EXPECT_EQ(fp[1].str("fpa_codigo"), "EF");
    EXPECT_DOUBLE_EQ(fp[1].dbl("fpa_monto_cargo"), 0);

    db::Query k(c(), "select * from cuadre_caja_detalle order by ccd_item");
    k.open();
    const QList<db::Row> cc = k.rows();
    ASSERT_EQ(cc.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cc[i].str("fpa_codigo"), i == 0 ? "TC" : "EF");
        EXPECT_DOUBLE_EQ(cc[i].dbl("trs_monto"), i == 0 ? 600 : 400);
        EXPECT_EQ(cc[i].str("ccd_estado"), "C");
        EXPECT_EQ(cc[i].str("ccd_turno"), "207");
        EXPECT_EQ(cc[i].str("cliente_suplidor_beneficiario"), "ANA");
        EXPECT_EQ(cc[i].str("usr_codigo"), "CAJERA");
        EXPECT_EQ(cc[i].str("caj_codigo"), "01");
        EXPECT_EQ(cc[i].date("trs_fecha"), QDate(2026, 3, 7));
        EXPECT_EQ(cc[i].str("trs_hora"), "0915");
    }
    EXPECT_EQ(contar("facturas_formas_pago", "fpa_item = 3"), 0);
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'modificacionfpaft'"), 1);

    // Three lines again: the new third cash-desk line is the invoice's desk's, in the shift it
    // has open, taken now by this user; the first two stay in the closed shift.
    gs_usr_codigo = "ADMIN";
    ASSERT_TRUE(formaspago::GrabarFormasPago(
        c(), f,
        {pago("EF", 500, gs_mon_codigo), pago("EF", 300, gs_mon_codigo),
         pago("EF", 200, gs_mon_codigo)}));
    gs_usr_codigo.clear();
    EXPECT_EQ(contar("cuadre_caja_detalle",
                     "ccd_item = 3 and usr_codigo = 'ADMIN' and caj_codigo = '01'"
                     " and ccd_estado = 'A' and ccd_turno = '308' and trs_monto = 200"),
              1);
    EXPECT_EQ(contar("cuadre_caja_detalle",
                     "ccd_item < 3 and ccd_estado = 'C' and ccd_turno = '207'"),
              2);
}

// Annulled lines are not shown; the one saved line takes item 1 over the annulled row.
TEST_P(FormasPagoFactura, AnnulledLinesAreLeftOutAndOverwritten)
{
    ejecutar("update facturas_formas_pago set fpa_estado = 'R' where fpa_item = 1");
    ejecutar("delete from facturas_formas_pago where fpa_item = 3");
    const formaspago::Factura f = factura();
    ASSERT_EQ(f.pagos.size(), 1);
    EXPECT_DOUBLE_EQ(f.pagos[0].monto, 300);
    ASSERT_TRUE(formaspago::GrabarFormasPago(c(), f, {pago("EF", 1000, gs_mon_codigo)}));
    EXPECT_EQ(contar("facturas_formas_pago"), 1);
    EXPECT_EQ(contar("facturas_formas_pago", "fpa_item = 1 and fpa_estado = 'P' and fpa_monto = 1000"),
              1);
    EXPECT_EQ(contar("cuadre_caja_detalle"), 1);
}

// The screen loads the invoice of a type that shows a breakdown and refuses leaving a grid that
// does not add up.
TEST_P(FormasPagoFactura, ScreenLoadsChecksAndSaves)
{
    TFProModificacionFormasPagoFT p;
    p.editTdo_codigo->setText("CT");
    EXPECT_FALSE(ui::guarded([&] { p.editTdo_codigoExit(); }));
    EXPECT_EQ((*mensajes)->last(), formaspago::kNoAfectaFormasPago);
    p.editTdo_codigo->setText("FT");
    p.editTdo_codigoExit();
    p.editfac_codigo->setText("6");
    EXPECT_FALSE(ui::guarded([&] { p.editfac_codigoExit(); }));
    EXPECT_EQ((*mensajes)->last(), formaspago::kFacturaNoEncontrada);
    p.editfac_codigo->setText("5");
    ASSERT_TRUE(ui::guarded([&] { p.editfac_codigoExit(); }));
    EXPECT_EQ(p.EditMontoFactura->text(), "1,000.00");
    EXPECT_EQ(p.sgDetalle->rowCount(), 4);
    EXPECT_EQ(p.sgDetalle->cells(TFProModificacionFormasPagoFT::cDescripcion, 0), "EFECTIVO");

    p.sgDetalle->enterText(TFProModificacionFormasPagoFT::cMonto, 2, "350");
    EXPECT_FALSE(ui::guarded([&] { p.sgDesgloseExit(); }));
    EXPECT_EQ((*mensajes)->last(), kDesgloseNoCuadra);
    p.sgDetalle->enterText(TFProModificacionFormasPagoFT::cMonto, 2, "300");
    p.sgDetalle->enterText(TFProModificacionFormasPagoFT::cFormaPago, 1, "TC");
    EXPECT_EQ(p.sgDetalle->cells(TFProModificacionFormasPagoFT::cDescripcion, 1), "TARJETA");
    EXPECT_TRUE(ui::guarded([&] { p.sgDesgloseExit(); }));
    p.btnGrabarClick();
    EXPECT_EQ((*mensajes)->last(), formaspago::kGrabado);
    EXPECT_EQ(contar("facturas_formas_pago", "fpa_item = 2 and fpa_codigo = 'TC' and fpa_monto_cargo = 15"),
              1);
}

// The seller of a saved invoice, posted or not, is replaced after two Yes answers.
TEST_P(FormasPagoFactura, SellerChangeAsksTwiceAndWritesOnlyTheSeller)
{
    ejecutar("update facturas set ven_codigo = 'V1', clt_codigo = 'C1'");
    Tfcambiovendedorfactura p;
    p.editTdo_codigo->setText("FT");
    p.editTdo_codigoExit();
    p.editfac_codigo->setText("5");
    p.editfac_codigoExit();
    EXPECT_EQ(p.editfac_fecha->date(), QDate(2026, 3, 7));
    EXPECT_EQ(p.editclt_codigo->text(), "C1");
    EXPECT_EQ(p.editcliente->text(), "ANA");
    EXPECT_EQ(p.editvendedoractual->text(), "PEDRO");

    EXPECT_FALSE(ui::guarded([&] { p.btnGrabarClick(); }));
    EXPECT_EQ((*mensajes)->last(), vendedorfactura::kFaltaVendedor);
    p.editven_codigo->setText("V2");
    p.editven_codigoExit();
    EXPECT_EQ(p.editvendedor->text(), "ROSA");
    (*mensajes)->answer(true);
    (*mensajes)->answer(false);
    p.btnGrabarClick();
    EXPECT_EQ(contar("facturas", "ven_codigo = 'V1'"), 1);
    (*mensajes)->answer(true);
    (*mensajes)->answer(true);
    p.btnGrabarClick();
    EXPECT_EQ((*mensajes)->last(), vendedorfactura::kHecho);
    EXPECT_EQ(contar("facturas", "ven_codigo = 'V2' and fac_neto = 1000"), 1);

    // Neither a missing invoice nor an unknown seller is written.
    struct Caso {
        const char* numero;
        const char* vendedor;
        QString texto;
    };
    for (const Caso& k : {Caso{"6", "V1", vendedorfactura::kFacturaNoEncontrada},
                          Caso{"5", "V9", vendedorfactura::kVendedorNoEncontrado}}) {
        SCOPED_TRACE(k.numero);
        p.editfac_codigo->setText(k.numero);
        p.editven_codigo->setText(k.vendedor);
        (*mensajes)->answer(true);
        (*mensajes)->answer(true);
        p.btnGrabarClick();
        EXPECT_EQ((*mensajes)->last(), vendedorfactura::kCancelado + k.texto);
    }
    EXPECT_EQ(contar("facturas", "ven_codigo = 'V2'"), 1);
}

// A point-of-sale sale FD of 365.49 paid in cash, with the customer's advance AV 3 of 250.75
// applied: only 114.74 came into desk 01, which is what the cashier counted.
class FormasPagoConAnticipo : public prueba::FacturaBase {
  protected:
    void SetUp() override
    {
        FacturaBase::SetUp();
        if (HasFatalFailure()) return;
        ejecutar("update tipos_documentos set tdo_autorizar = 'S'");
        // The desk's conversions of the dollars may leave cents for the rounding account.
        ejecutar("update parametros_con set cat_diferencia_redondeo = '6999'");
        prueba::cuentasVentaPvta(c());
        prueba::tipoDocumento(c(), {.tdo = "AV", .tipo = "FT", .debitoCredito = "C"});
        insertarFila(c(), "transacciones_cxc",
                     {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "AV"},
                      {"cxc_codigo", 3}, {"cxc_item", 1}, {"clt_codigo", "C1"},
                      {"cxc_monto_original", 250.75}, {"cxc_balance", 250.75}, {"cxc_estado", "A"}});
        insertarFila(c(), "cuadre_caja_moneda",
                     {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"usr_codigo", "ANA"},
                      {"caj_codigo", "01"}, {"mon_codigo", gs_mon_codigo},
                      {"cca_fecha_inicio", QDate(2026, 3, 2)}, {"cca_hora_inicio", "0800"},
                      {"cca_turno", "1"}, {"cca_balance_inicial", 0}, {"cca_estado", "A"},
                      {"total", 114.74}});
        (*mensajes)->setFallback(true);  // the difference with the advance is accepted
        factura::AnticipoAplicado a;
        a.tdo_codigo = "AV";
        a.cxc_codigo = 3;
        a.ana_monto = 250.75;
        a.cxc_pendiente = 250.75;
        prueba::VentaPvtaPrueba v{.tdo = "FD",
                                  .lineas = {{.art = "A2", .precio = 365.49, .itbis = 0}},
                                  .pagos = {{"EF", 365.49}},
                                  .anticipos = {a}};
        ASSERT_TRUE(prueba::grabarVentaPvta(c(), v).grabada)
            << (*mensajes)->texts().join("\n").toStdString();
        numero = v.venta.fac_codigo;
    }
    QStringList caja()
    {
        return filas("cuadre_caja_detalle", "ccd_item", {"fpa_codigo", "trs_monto"},
                     "tdo_codigo = 'FD' and trs_numero = " + QString::number(numero));
    }
    static PagoDesglose pago(const char* fpa, double monto)
    {
        PagoDesglose p;
        p.fpa_codigo = fpa;
        p.monto = monto;
        p.mon_codigo = gs_mon_codigo;
        p.tasa = 1;
        return p;
    }
    qint64 numero = 0;
};
QUIMBO_EN_MOTORES(FormasPagoConAnticipo);

// The payment-form change writes the desk lines as the sale did: the advance taken off the
// rows once, in order, no line below 0; the breakdown keeps the full amounts.
TEST_P(FormasPagoConAnticipo, TheAdvanceStaysOffTheTill)
{
    ASSERT_EQ(caja(), QStringList{"1:EF:114.74"});
    const std::optional<formaspago::Factura> f = formaspago::LeerFactura(c(), "FD", numero);
    ASSERT_TRUE(f.has_value());

    ASSERT_TRUE(formaspago::GrabarFormasPago(c(), *f, {pago("EF", 365.49)}));
    EXPECT_EQ(caja(), QStringList{"1:EF:114.74"});

    ASSERT_TRUE(formaspago::GrabarFormasPago(c(), *f, {pago("EF", 200), pago("TJ", 165.49)}));
    EXPECT_EQ(caja(), QStringList({"1:EF:0", "2:TJ:114.74"}));
    EXPECT_EQ(filas("facturas_formas_pago", "fpa_item", {"fpa_codigo", "fpa_monto"},
                    "tdo_codigo = 'FD' and fac_codigo = " + QString::number(numero)),
              QStringList({"1:EF:200", "2:TJ:165.49"}));

    CriteriosCuadre k;
    k.cia_codigo = "01";
    k.localidades = {"01"};
    k.caj_codigo = "01";
    k.desde = k.hasta = QDate(2026, 3, 2);
    const ResultadoCuadre r = CalcularCuadre(c(), k, false);
    const CajaCuadre d = r.cajas.value(ResultadoCuadre::Clave(gs_mon_codigo, "01"));
    EXPECT_DOUBLE_EQ(d.neto, 114.74);
    EXPECT_EQ(d.veredicto, "CAJA CUADRADA");
}

// The same rule for rows in other currencies: the advance comes off the rows in the company's
// currency first, so a dollar row keeps the dollars handed over; only what the pesos cannot take
// comes off the dollars, at their rate, and what is left of them stays in dollars.
TEST_P(FormasPagoConAnticipo, TheAdvanceComesOffThePesosFirst)
{
    const std::optional<formaspago::Factura> f = formaspago::LeerFactura(c(), "FD", numero);
    ASSERT_TRUE(f.has_value());
    auto dolares = [](double monto) {
        PagoDesglose p = pago("EF", monto);
        p.mon_codigo = "US$";
        p.tasa = 58.7325;
        return p;
    };
    struct Caso {
        const char* nombre;
        QList<PagoDesglose> pagos;
        QStringList caja;  // item:currency:amount
    };
    const QString pesos = gs_mon_codigo;
    const Caso casos[] = {
        {"dollars first in the grid", {dolares(1.95), pago("EF", 250.96)},
         {"1:US$:1.95", "2:" + pesos + ":0.21"}},
        {"pesos first in the grid", {pago("EF", 250.96), dolares(1.95)},
         {"1:" + pesos + ":0.21", "2:US$:1.95"}},
        // 71.83 of pesos, then 178.92 of the advance off 293.66 worth of dollars: 114.74 left,
        // USD 1.95.
        {"more advance than pesos", {pago("EF", 71.83), dolares(5)},
         {"1:" + pesos + ":0", "2:US$:1.95"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ASSERT_TRUE(formaspago::GrabarFormasPago(c(), *f, k.pagos))
            << (*mensajes)->texts().join("\n").toStdString();
        EXPECT_EQ(filas("cuadre_caja_detalle", "ccd_item", {"mon_codigo", "trs_monto"},
                        "tdo_codigo = 'FD' and trs_numero = " + QString::number(numero)),
                  k.caja);
    }
}

// A cash sale FD of 100.00 (one line without tax) paid EF 100.00 on 1101 and posted, with its
// accounting lines built by the invoice save; differences the breakdown accepts go to 6999.
class FormasPagoContable : public prueba::FacturaBase {
  protected:
    void SetUp() override
    {
        FacturaBase::SetUp();
        if (HasFatalFailure()) return;
        ejecutar("update parametros_con set cat_diferencia_redondeo = '6999'");
        ejecutar("update formas_pago set cat_codigo = '1101' where fpa_codigo = 'EF'");
        ejecutar("update articulos_almacen set ara_existencia = 1000");
        prueba::requisitosPosteoPvta(c());
        (*mensajes)->setFallback(true);
        factura::Factura f = facturaContado();
        f.clave.tdo_codigo = "FD";
        factura::Linea l = f.lineas.at(1);
        l.dfa_cantidad = 1;
        l.dfa_precio = l.dfa_precio_itbis = 100;
        l.dfa_impuesto = 0;
        l.dfa_neto = 100;
        l.dfa_costo_unitario = 40;
        f.lineas = {l};
        factura::Encabezado& h = f.encabezado;
        h.fac_bruto = h.fac_subtotal = h.fac_neto = 100;
        h.fac_descuento = h.fac_impuesto = 0;
        h.fac_costo = 40;
        f.formasPago = {factura::FormaPago{1, "EF", 100}};
        GrabacionFactura g;
        ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << (*mensajes)->texts().join("\n").toStdString();
        numero = f.clave.fac_codigo;
        db::Transaction t(c());
        ActualizarFactura(c(), "FD", numero);
        t.commit();
    }
    QString donde() const { return "tdo_codigo = 'FD' and fac_codigo = " + QString::number(numero); }
    // "item:account:debit:credit" and "item:form:amount", amounts with two decimals.
    QStringList contables()
    {
        db::Query q(c(), "select * from facturas_detalle_contable where " + donde() + " order by tdc_item");
        q.open();
        QStringList out;
        for (const db::Row& r : q.rows())
            out << QString("%1:%2:%3:%4")
                       .arg(r.integer("tdc_item"))
                       .arg(r.str("cat_codigo").trimmed())
                       .arg(r.dbl("tdc_debito"), 0, 'f', 2)
                       .arg(r.dbl("tdc_credito"), 0, 'f', 2);
        return out;
    }
    QStringList caja()
    {
        db::Query q(c(), "select * from cuadre_caja_detalle where tdo_codigo = 'FD' and trs_numero = :n"
                         " order by ccd_item");
        q.bind("n", numero).open();
        QStringList out;
        for (const db::Row& r : q.rows())
            out << QString("%1:%2:%3").arg(r.integer("ccd_item")).arg(r.str("fpa_codigo").trimmed())
                       .arg(r.dbl("trs_monto"), 0, 'f', 2);
        return out;
    }
    bool cambiar(double monto)
    {
        const std::optional<formaspago::Factura> f = formaspago::LeerFactura(c(), "FD", numero);
        EXPECT_TRUE(f.has_value());
        PagoDesglose p;
        p.fpa_codigo = "EF";
        p.monto = monto;
        p.mon_codigo = gs_mon_codigo;
        p.tasa = 1;
        return f && formaspago::GrabarFormasPago(c(), *f, {p});
    }
    qint64 numero = 0;
};
QUIMBO_EN_MOTORES(FormasPagoContable);

// Paid 99.80 instead of 100.00, within what the breakdown accepts: the desk holds 99.80, the
// cash line books 99.80 and the rounding-difference account the 0.20; the change is logged with
// who made it, when, and the forms before and after.
TEST_P(FormasPagoContable, TheLedgerFollowsTheDesk)
{
    const QStringList antes = contables();
    ASSERT_TRUE(antes.contains("1:1101:100.00:0.00")) << antes.join(" ").toStdString();
    ASSERT_TRUE(cambiar(99.80)) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(caja(), QStringList{"1:EF:99.80"});
    const QStringList despues = contables();
    EXPECT_TRUE(despues.contains("1:1101:99.80:0.00")) << despues.join(" ").toStdString();
    EXPECT_EQ(despues.filter(":6999:").join(" "), QString("%1:6999:0.20:0.00").arg(despues.size()))
        << despues.join(" ").toStdString();
    // The other lines stay as they were, and posted.
    QStringList otras = despues, eran = antes;
    otras.removeIf([](const QString& x) { return x.contains(":1101:") || x.contains(":6999:"); });
    eran.removeIf([](const QString& x) { return x.contains(":1101:"); });
    EXPECT_EQ(otras, eran);
    EXPECT_EQ(contar("facturas_detalle_contable", donde() + " and tdc_estado <> 'A'"), 0);

    db::Query q(c(), "select usr_codigo, fecha, hora, before_edit, after_post from proceso_ejecutado"
                     " where proceso = 'modificacionfpaft' and tdo_codigo = 'FD' and numero = :n");
    q.bind("n", numero).open();
    ASSERT_EQ(q.rows().size(), 1);
    EXPECT_EQ(q.str("usr_codigo").trimmed(), "ANA");
    EXPECT_TRUE(q.date("fecha").isValid());
    EXPECT_TRUE(q.str("before_edit").contains("EF 100.00")) << q.str("before_edit").toStdString();
    EXPECT_TRUE(q.str("after_post").contains("EF 99.80")) << q.str("after_post").toStdString();

    // And back to 100.00: the rounding line goes.
    ASSERT_TRUE(cambiar(100));
    EXPECT_EQ(contables(), antes);
}

// Once a journal entry took the sale's lines, its payment forms are not changed.
TEST_P(FormasPagoContable, ASaleInAJournalEntryKeepsItsForms)
{
    QList<QVariantList> claves;
    db::Query l(c(), "select tdc_item from facturas_detalle_contable where " + donde());
    l.open();
    for (const db::Row& r : l.rows()) claves << QVariantList{"01", "01", "FD", numero, r.integer("tdc_item")};
    {
        db::Transaction t(c());
        MarcarLineasTomadas(c(), "facturas_detalle_contable", claves, "CD", 1);
        t.commit();
    }
    const QStringList pagos = filas("facturas_formas_pago", "fpa_item", {"fpa_codigo", "fpa_monto"}, donde());
    const QStringList antes = contables();
    EXPECT_FALSE(cambiar(99.80));
    EXPECT_EQ((*mensajes)->last(),
              "Esta factura ya está en una entrada de diario; su forma de pago no puede cambiarse.");
    EXPECT_EQ(filas("facturas_formas_pago", "fpa_item", {"fpa_codigo", "fpa_monto"}, donde()), pagos);
    EXPECT_EQ(caja(), QStringList{"1:EF:100.00"});
    EXPECT_EQ(contables(), antes);
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'modificacionfpaft'"), 0);
}

}  // namespace
