#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScopeGuard>
#include <QThread>
#include <atomic>
#include <thread>
#include <QPushButton>
#include <QTest>

#include "core/screens/abrirformulario.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/screens/ventanas.h"
#include "support/cxc_prueba.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/keyfilter.h"
#include "platform/ui/stringgrid.h"
#include "receivables/contablerecibo.h"
#include "receivables/descuentos_reglas.h"
#include "receivables/grabarrecibo.h"
#include "receivables/posteocxc.h"
#include "receivables/screens/uframefacturascliente.h"
#include "receivables/screens/uprotransacciones.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

using R = TFProTransacciones;

// Customer C1 owes instalments 01 (due 01/05, 500.00) and 02 (due 01/07, 500.00) of invoice FT 1
// in location 01. Receipts RI count in the cash desk 01, which is open; late charges 5 % after
// 5 days, one charge per started 30 days.
class Recibos : public prueba::BaseDatos {
protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ANA";
        gs_mon_codigo = "DOP";
        gs_tdo_codigo_doc.clear();
        gi_numero_doc = 0;
        gr_monto_inicial = 0;
        registrarVentanas();
        prueba::companiaRecibos(c());
        prueba::cuota(c(), {.item = 1, .pag = "01", .balance = 500, .vence = QDate(2026, 5, 1)});
        prueba::cuota(c(), {.item = 2, .pag = "02", .balance = 500, .vence = QDate(2026, 7, 1)});
    }
    void TearDown() override
    {
        for (QPointer<QWidget>& w : pantallas)
            if (w) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EstablecerAreaMDI(nullptr);
        ventana.reset();
        BaseDatos::TearDown();
    }
    std::unique_ptr<QMainWindow> ventana;
    QMdiArea* area = nullptr;
    R& abrir()
    {
        auto* w = new R;
        pantallas << w;
        w->show();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
        return *w;
    }
    // The screen as the cashier opens it: "Caja > Procesos > Recibos de Ingresos" in a main
    // window's work area.
    R& abrirDesdeMenu()
    {
        ventana = std::make_unique<QMainWindow>();
        area = new QMdiArea;
        ventana->setCentralWidget(area);
        ventana->resize(1200, 800);
        ventana->show();
        EstablecerAreaMDI(area);
        EXPECT_TRUE(EjecutarOpcionMenu("Transacciones2"));
        QApplication::processEvents();
        QMdiSubWindow* sub = area->activeSubWindow();
        auto* w = sub ? qobject_cast<R*>(VentanaDeSubventana(sub)) : nullptr;
        if (!w) throw std::runtime_error("the receipt screen did not open");
        pantallas << w;
        return *w;
    }
    // Payment forms, the dollar at 58.50 and the accounts the receipts of other income use.
    void formasPagoYMonedas() { prueba::formasPagoRecibos(c()); }
    // A new receipt of other income of customer C1 for `monto` in currency `mon`.
    void otroIngreso(R& p, const QString& mon, const QString& monto)
    {
        ASSERT_TRUE(escribir(p.edittdo_codigo, "OI", [&] { p.edittdo_codigoExit(); }));
        // "Limpiar" leaves the desk of the settings (none here): the open one is typed.
        ASSERT_TRUE(escribir(p.editcaj_codigo, "01", [&] { p.editcaj_codigoExit(); }));
        p.editcxc_fecha->setDate(QDate(2026, 6, 10));
        ASSERT_TRUE(escribir(p.editclt_codigo, "C1", [&] { p.editclt_codigoExit(); }));
        ASSERT_TRUE(escribir(p.editmon_codigo, mon, [&] { p.editmon_codigoExit(); }));
        ASSERT_TRUE(escribir(p.editmonto, monto, [&] { p.editmontoExit(); }));
        ui::guarded([&] { p.btnGrabarClick(); });  // opens the breakdown
        ASSERT_FALSE(p.pnlformas_pago->isHidden());
    }
    // The accounts of dollar receipts: RI's money 1101, type TC's receivable 1201 and its premium
    // 1202, the exchange difference 4401.
    void cuentasDolares()
    {
        ejecutar("update tipos_documentos set cat_codigo = '1101' where tdo_codigo = 'RI'");
        ejecutar("update tipos_clientes set cat_codigo = '1201', cat_codigo_prima = '1202'"
                 " where tcl_codigo = 'TC'");
        ejecutar("insert into parametros_con (cia_codigo) select '01' where not exists "
                 "(select 1 from parametros_con where cia_codigo = '01')");
        ejecutar("update parametros_con set cat_diferencia_prima = '4401' where cia_codigo = '01'");
        for (const char* cat : {"1101", "1201", "1202", "4401"})
            prueba::insertarFila(c(), "catalogo_cuentas",
                                 {{"cia_codigo", "01"}, {"cat_codigo", cat},
                                  {"cat_descripcion", QString("CUENTA %1").arg(cat)}, {"cat_tipo", "D"}});
    }
    static bool escribir(QLineEdit* e, const QString& texto, const std::function<void()>& salida)
    {
        e->setText(texto);
        return ui::guarded(salida);
    }
    ReciboAGrabar recibo(const QList<LineaRecibo>& lineas)
    {
        ReciboAGrabar r;
        r.tipo = *LeerTipoDocumentoCxc(c(), "01", "RI");
        r.fecha = QDate(2026, 6, 10);
        r.clt = "C1";
        r.cltNombre = "JUAN PEREZ";
        r.cob = "CO";
        r.ven = "VE";
        r.caj = "01";
        r.turno = "1";
        r.mon = "DOP";
        r.lineas = lineas;
        r.aplicado = TotalAplicado(lineas);
        r.neto = r.aplicado;
        return r;
    }
    static LineaRecibo linea(const QString& pag, double aplicado, double mora = 0,
                             double cobrada = 0)
    {
        LineaRecibo l;
        l.tdo = "FT";
        l.cxc = 1;
        l.pag = pag;
        l.vence = pag == "01" ? QDate(2026, 5, 1) : QDate(2026, 7, 1);
        l.pendiente = 500;
        l.mora = mora;
        l.moraCobrada = cobrada;
        l.aplicado = aplicado;
        l.balanceActual = 500 - aplicado;
        return l;
    }
    QList<QPointer<QWidget>> pantallas;
};
// The receipt window's cases, apart from the save's own.
class RecibosPantalla : public Recibos {};

TEST(VerificarRecibo, ChecksInOrder)
{
    ReciboAGrabar r;
    r.tipo.tdo_codigo = "RI";
    r.tipo.tipo = "RI";
    r.tipo.cuadreCaja = true;
    struct Paso {
        std::function<void(ReciboAGrabar&)> llenar;
        QString mensaje;
    };
    const QList<Paso> pasos = {
        {[](ReciboAGrabar&) {}, "Debe especificar una fecha."},
        {[](ReciboAGrabar& x) { x.fecha = QDate(2026, 6, 10); }, "Debe especificar un cliente."},
        {[](ReciboAGrabar& x) { x.clt = "C1"; }, "Debe especificar un cobrador."},
        {[](ReciboAGrabar& x) { x.cob = "CO"; }, "Debe especificar un vendedor."},
        {[](ReciboAGrabar& x) { x.ven = "VE"; }, "Debe especificar una caja."},
        {[](ReciboAGrabar& x) { x.caj = "01"; x.pendienteAplicar = 3; },
         "Verifique el balance pendiente en el neto a aplicar."},
        {[](ReciboAGrabar& x) { x.pendienteAplicar = 0; }, "Debe afectar por lo menos una factura."},
        {[](ReciboAGrabar& x) { x.neto = 10; x.tasa = 0; }, "Debe especificar una moneda."},
        {[](ReciboAGrabar& x) {
             x.mon = "DOP";
             x.tasa = 1;
             LineaRecibo l;
             l.aplicado = 10;
             x.lineas = {l};
         },
         "STOP!!! Hay campos requeridos que están el blanco."},
    };
    for (const Paso& p : pasos) {
        p.llenar(r);
        const auto rechazo = VerificarRecibo(r);
        ASSERT_TRUE(rechazo.has_value()) << p.mensaje.toStdString();
        EXPECT_EQ(rechazo->mensaje, p.mensaje);
    }
    r.lineas[0].tdo = "FT";
    r.lineas[0].cxc = 1;
    EXPECT_FALSE(VerificarRecibo(r).has_value());
}

TEST_P(Recibos, SavedPendingWithLinesCashLineAndUncollectedCharges)
{
    // The desk's line goes in the company's cash form.
    prueba::siFalta(c(), "parametros_fac", {{"cia_codigo", "01"}});
    ejecutar("update parametros_fac set par_fpa_codigo = 'EF'");
    // 100 on instalment 01 with a late charge of 25.00 of which 10.00 is collected.
    ReciboAGrabar r = recibo({linea("01", 90, 25, 10)});
    ParametrosRecibo p = LeerParametrosRecibo(c(), "01", "01", "ANA");
    ASSERT_TRUE(GrabarRecibo(c(), p, r));
    EXPECT_GT(r.numero, 0);
    db::Query h(c());
    h.sql("select * from transacciones_cxc where tdo_codigo = 'RI'").open();
    ASSERT_EQ(h.recordCount(), 1);
    EXPECT_EQ(h.str("cxc_estado"), "P");
    EXPECT_EQ(h.str("cxc_autorizada"), "S");
    EXPECT_DOUBLE_EQ(h.dbl("cxc_monto_original"), 100);
    EXPECT_DOUBLE_EQ(h.dbl("cxc_balance"), 0);
    EXPECT_EQ(h.str("cxc_ind_impresa"), "N");

    db::Query d(c());
    d.sql("select * from transacciones_cxc_detalle where tdo_codigo = 'RI'").open();
    ASSERT_EQ(d.recordCount(), 1);
    EXPECT_DOUBLE_EQ(d.dbl("dcc_monto"), 90);
    EXPECT_DOUBLE_EQ(d.dbl("dcc_cargo"), 10);
    EXPECT_DOUBLE_EQ(d.dbl("dcc_balance_factura"), 910);
    EXPECT_EQ(d.str("dcc_estado"), "P");

    db::Query k(c());
    k.sql("select * from cuadre_caja_detalle where tdo_codigo = 'RI'").open();
    ASSERT_EQ(k.recordCount(), 1);
    EXPECT_EQ(k.str("fpa_codigo"), "EF");
    EXPECT_DOUBLE_EQ(k.dbl("trs_monto"), 100);
    EXPECT_EQ(k.str("ccd_turno"), "1");

    // The documents paid are untouched until the receipt is posted.
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 1), 500);
    EXPECT_EQ(contar("proceso_ejecutado", "tdo_codigo = 'RI'"), 1);

    // Instalment 01 keeps a charge the receipt did not collect (recomputed on what is left).
    db::Query m(c());
    m.sql("select * from mora_nocobrada_recibo order by cxc_item").open();
    ASSERT_EQ(m.recordCount(), 1);
    EXPECT_EQ(m.str("pag_codigo_referencia"), "01");
    EXPECT_DOUBLE_EQ(m.dbl("cxc_balance"), 410);
}

// The screen warns of a closed desk on opening; the save itself refuses to take money into it.
TEST_P(Recibos, AReceiptIsNotTakenIntoAClosedDesk)
{
    ParametrosRecibo p = LeerParametrosRecibo(c(), "01", "01", "ANA");
    ejecutar("update caja set caj_estado = 'C'");
    ReciboAGrabar r = recibo({linea("01", 377)});
    EXPECT_FALSE(GrabarRecibo(c(), p, r));
    EXPECT_TRUE((*mensajes)->texts().join("\n").contains("Esta caja no esta abierta."))
        << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'RI'"), 0);
    EXPECT_EQ(contar("cuadre_caja_detalle"), 0);
}

// Saved again, the receipt's cash row is updated by its key, not deleted and inserted: a column
// the save does not write keeps its value, and the row takes the new amount.
TEST_P(Recibos, SecondSaveUpdatesTheCashRowInPlace)
{
    ParametrosRecibo p = LeerParametrosRecibo(c(), "01", "01", "ANA");
    ReciboAGrabar r = recibo({linea("01", 500)});
    ASSERT_TRUE(GrabarRecibo(c(), p, r));
    ejecutar("update cuadre_caja_detalle set ccd_efectivo = 7 where tdo_codigo = 'RI'");

    ReciboAGrabar otra = recibo({linea("01", 300)});
    otra.numero = r.numero;
    ASSERT_TRUE(GrabarRecibo(c(), p, otra));
    EXPECT_EQ(contar("cuadre_caja_detalle", "tdo_codigo = 'RI'"), 1);
    EXPECT_EQ(contar("cuadre_caja_detalle",
                     "tdo_codigo = 'RI' and ccd_item = 1 and ccd_efectivo = 7 and trs_monto = 300"),
              1);
}

TEST_P(Recibos, SecondSaveRewritesLinesAndRefusesAChangedStatus)
{
    ParametrosRecibo p = LeerParametrosRecibo(c(), "01", "01", "ANA");
    ReciboAGrabar r = recibo({linea("01", 500), linea("02", 100)});
    ASSERT_TRUE(GrabarRecibo(c(), p, r));
    EXPECT_EQ(contar("transacciones_cxc_detalle", "tdo_codigo = 'RI'"), 2);
    // Two lines on one invoice: each the invoice's balance after it.
    db::Query d(c());
    d.sql("select dcc_balance_factura from transacciones_cxc_detalle where tdo_codigo = 'RI'"
          " order by dcc_item").open();
    EXPECT_DOUBLE_EQ(d.rows()[0].dbl("dcc_balance_factura"), 500);
    EXPECT_DOUBLE_EQ(d.rows()[1].dbl("dcc_balance_factura"), 400);

    ReciboAGrabar otra = recibo({linea("01", 300)});
    otra.numero = r.numero;
    ASSERT_TRUE(GrabarRecibo(c(), p, otra));
    EXPECT_EQ(otra.numero, r.numero);
    EXPECT_EQ(contar("transacciones_cxc_detalle", "tdo_codigo = 'RI'"), 1);
    EXPECT_EQ(contar("cuadre_caja_detalle", "tdo_codigo = 'RI'"), 1);

    ActualizarTransaccionCxc(c(), "RI", r.numero);
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 1), 200);
    ReciboAGrabar tercera = recibo({linea("01", 100)});
    tercera.numero = r.numero;
    EXPECT_FALSE(GrabarRecibo(c(), p, tercera));
    EXPECT_EQ((*mensajes)->last(), kReciboCancelado + "STOP!!! Esta transacción ha cambiado de Status: A");
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 1), 200);
}

TEST_P(Recibos, CreditInFavourKeepsItsBalanceAndDiscountRequestIsLogged)
{
    prueba::simboloMoneda(c(), "DOP", "RD$");  // what the log prints before amounts
    ParametrosRecibo p = LeerParametrosRecibo(c(), "01", "01", "ANA");
    ReciboAGrabar a = recibo({});
    a.tipo = *LeerTipoDocumentoCxc(c(), "01", "AF");
    a.neto = 250;
    ASSERT_TRUE(GrabarRecibo(c(), p, a));
    db::Query h(c());
    h.sql("select * from transacciones_cxc where tdo_codigo = 'AF'").open();
    EXPECT_DOUBLE_EQ(h.dbl("cxc_balance"), 250);
    EXPECT_DOUBLE_EQ(h.dbl("cxc_monto_pagado"), 0);
    EXPECT_EQ(contar("transacciones_cxc_detalle", "tdo_codigo = 'AF'"), 0);

    LineaRecibo l = linea("01", 400);
    l.descuento = 100;
    l.pideAutorizacion = true;
    ReciboAGrabar r = recibo({l});
    ASSERT_TRUE(GrabarRecibo(c(), p, r));
    db::Query x(c());
    x.sql("select cxc_autorizada from transacciones_cxc where tdo_codigo = 'RI'").open();
    EXPECT_EQ(x.str("cxc_autorizada"), "N");
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'solicitudautorizacion'"), 1);
    // The amount in the company's currency, whatever it is called.
    db::Query log(c());
    log.sql("select comentario from proceso_ejecutado where proceso = 'solicitudautorizacion'").open();
    EXPECT_TRUE(log.str("comentario").contains("\r\rMonto: RD$"))
        << log.str("comentario").toStdString();
}

// The receipt that applies an authorised discount uses it up inside its save: the next receipt
// of the instalment is offered nothing, until the first is annulled.
TEST_P(Recibos, AuthorisedDiscountServesOneReceipt)
{
    ASSERT_EQ(DistribuirDescuento(c(), "01", "01", "C1", 30), 1);
    auto ofrecido = [&] {
        return LeerDescuentoAutorizado(c(), "01", "01", "C1", "FT", 1, "01").capital;
    };
    ParametrosRecibo p = LeerParametrosRecibo(c(), "01", "01", "ANA");
    LineaRecibo l = linea("01", 100);
    l.descuento = ofrecido();
    EXPECT_DOUBLE_EQ(l.descuento, 30);
    ReciboAGrabar primero = recibo({l});
    ASSERT_TRUE(GrabarRecibo(c(), p, primero));
    EXPECT_DOUBLE_EQ(ofrecido(), 0);

    // A receipt without a discount leaves the grant alone.
    ReciboAGrabar segundo = recibo({linea("01", 50)});
    ASSERT_TRUE(GrabarRecibo(c(), p, segundo));
    EXPECT_DOUBLE_EQ(ofrecido(), 0);

    DevolverDescuentosRecibo(c(), "01", "01", "RI", primero.numero);
    EXPECT_DOUBLE_EQ(ofrecido(), 30);
}

// A grant of 41.27 on instalment 01, which is lowered to 13.33 after the grant: the spread
// takes the grant only up to what the instalment owes, the receipt's 100.00 goes on to
// instalment 02, and posting lowers what is owed by exactly what was applied. A line filled by
// other means that takes more than its instalment owes is refused by the save, before its money
// enters the desk.
TEST_P(Recibos, AGrantNeverAppliesMoreThanTheInstalmentOwes)
{
    ASSERT_EQ(DistribuirDescuento(c(), "01", "01", "C1", 41.27), 1);
    ejecutar("update transacciones_cxc set cxc_balance = 13.33"
             " where tdo_codigo = 'FT' and pag_codigo = '01'");
    ParametrosRecibo p = LeerParametrosRecibo(c(), "01", "01", "ANA");
    const QDate fecha(2026, 4, 20);  // before both due dates: no late charges
    const QList<FilaBalance> filas = BalanceRecibo(c(), p, "01", "01", "C1", fecha, false);
    ReciboAGrabar r = recibo(DistribuirPago(100, filas, [&](const FilaBalance& f) {
        return LeerDescuentoAutorizado(c(), "01", "01", "C1", f.tdo, f.cxc, f.pag);
    }));
    r.fecha = fecha;
    ASSERT_EQ(r.lineas.size(), 2);
    EXPECT_DOUBLE_EQ(r.lineas[0].descuento, 13.33);
    EXPECT_DOUBLE_EQ(r.lineas[0].aplicado, 0);
    EXPECT_DOUBLE_EQ(r.lineas[0].balanceActual, 0);
    EXPECT_DOUBLE_EQ(r.lineas[1].aplicado, 100);
    ASSERT_TRUE(GrabarRecibo(c(), p, r)) << (*mensajes)->texts().join("\n").toStdString();
    db::Query caja(c());
    caja.sql("select sum(trs_monto) as monto from cuadre_caja_detalle where tdo_codigo = 'RI'").open();
    EXPECT_DOUBLE_EQ(caja.dbl("monto"), 100);
    EXPECT_EQ(ActualizarTransaccionCxc(c(), "RI", r.numero), QString());
    // Owed 13.33 + 500.00, paid 100.00 and 13.33 granted: 400.00 left, on instalment 02.
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 1), 0);
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 2), 400);

    // By hand: the whole grant on an instalment that owes 13.33 again.
    ejecutar("update transacciones_cxc set cxc_balance = 13.33"
             " where tdo_codigo = 'FT' and pag_codigo = '01'");
    LineaRecibo conGrant = linea("01", 0);
    conGrant.pendiente = 13.33;
    conGrant.descuento = 41.27;
    ReciboAGrabar mano = recibo({conGrant, linea("02", 100)});
    mano.fecha = fecha;
    const int recibos = contar("transacciones_cxc", "tdo_codigo = 'RI'");
    const int enCaja = contar("cuadre_caja_detalle", "tdo_codigo = 'RI'");
    EXPECT_FALSE(GrabarRecibo(c(), p, mano));
    EXPECT_EQ((*mensajes)->last(),
              kReciboCancelado +
                  "El monto aplicado es mayor que el balance pendiente para las siguientes facturas: 1");
    EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'RI'"), recibos);
    EXPECT_EQ(contar("cuadre_caja_detalle", "tdo_codigo = 'RI'"), enCaja);
    // What it owes exactly is accepted.
    conGrant.descuento = 13.33;
    mano = recibo({conGrant, linea("02", 100)});
    mano.fecha = fecha;
    EXPECT_TRUE(GrabarRecibo(c(), p, mano)) << (*mensajes)->texts().join("\n").toStdString();
}

TEST_P(Recibos, AccountingLinesForTypesWithTheirOwnEntry)
{
    ejecutar("update tipos_documentos set tdo_ediario_banco = 'E', cat_codigo = '1101'"
             " where tdo_codigo = 'RI'");
    ejecutar("update tipos_clientes set cat_codigo = '1201' where tcl_codigo = 'TC'");
    ejecutar("insert into parametros_con (cia_codigo) select '01' where not exists "
             "(select 1 from parametros_con where cia_codigo = '01')");
    ejecutar("update parametros_con set cat_otros_ingresos = '4101' where cia_codigo = '01'");
    for (const char* cat : {"1101", "1201"})
        prueba::insertarFila(c(), "catalogo_cuentas", {{"cia_codigo", "01"}, {"cat_codigo", cat},
                                                       {"cat_descripcion", QString("CUENTA %1").arg(cat)},
                                                       {"cat_tipo", "D"}});
    ParametrosRecibo p = LeerParametrosRecibo(c(), "01", "01", "ANA");

    // The late-charge income account is missing from the chart: refused, nothing written.
    ReciboAGrabar r = recibo({linea("01", 90, 25, 10)});
    EXPECT_FALSE(GrabarRecibo(c(), p, r));
    EXPECT_EQ((*mensajes)->last(),
              kReciboCancelado + kCuentaNoEncontradaRecibo + " Otros ingresos (cargos por atraso)");
    EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'RI'"), 0);

    prueba::insertarFila(c(), "catalogo_cuentas", {{"cia_codigo", "01"}, {"cat_codigo", "4101"},
                                                   {"cat_descripcion", "MORAS"}, {"cat_tipo", "D"}});
    ASSERT_TRUE(GrabarRecibo(c(), p, r));
    db::Query q(c());
    q.sql("select cat_codigo, tdc_debito, tdc_credito, tdc_estado from transacciones_cxc_contable"
          " where tdo_codigo = 'RI' order by tdc_item").open();
    ASSERT_EQ(q.recordCount(), 3);
    EXPECT_EQ(q.rows()[0].str("cat_codigo"), "1101");
    EXPECT_DOUBLE_EQ(q.rows()[0].dbl("tdc_debito"), 100);
    EXPECT_EQ(q.rows()[1].str("cat_codigo"), "4101");
    EXPECT_DOUBLE_EQ(q.rows()[1].dbl("tdc_credito"), 10);
    EXPECT_EQ(q.rows()[2].str("cat_codigo"), "1201");
    EXPECT_DOUBLE_EQ(q.rows()[2].dbl("tdc_credito"), 90);
    EXPECT_EQ(q.rows()[2].str("tdc_estado"), "P");
}

// A dollar instalment booked at 58.0000 collected at 60.0000: the receivable and its premium are
// released at the rate they were booked at (100.00 and 5,700.00) and the 200.00 the dollars
// brought above it is an exchange difference; collected at the rate it was booked at, none.
TEST_P(Recibos, ADollarReceivableIsReleasedAtItsBookedRate)
{
    cuentasDolares();
    ejecutar("update transacciones_cxc set mon_codigo = 'US', mon_tasa = 58 where tdo_codigo = 'FT'");
    struct Caso {
        double tasa;
        QStringList lineas;
    };
    for (const Caso& k : {Caso{60, {"1101 6000.00 0.00", "1201 0.00 100.00", "1202 0.00 5700.00",
                                    "4401 0.00 200.00"}},
                          Caso{58, {"1101 5800.00 0.00", "1201 0.00 100.00", "1202 0.00 5700.00"}}}) {
        ReciboAGrabar r = recibo({linea("01", 100)});
        r.mon = "US";
        r.tasa = k.tasa;
        EXPECT_EQ(prueba::textoContable(ContableRecibo(c(), r)), k.lineas) << k.tasa;
    }
}

// US$ 1,000.00 sold in three instalments (333.33, 333.33, 333.34) booked at 58.7325 as one debt:
// 1201 D 1,000.00 and 1202 D 57,732.50. Collected instalment by instalment at that rate, each
// receipt releases what the whole document was worth before less what it is worth after
// (58,732.50 - 39,155.20, 39,155.20 - 19,577.89, then the 19,577.89 left), so 1201 and 1202 end at
// 0.00; released instalment by instalment on its own, 1202 kept 0.01 with nothing owed. The cent
// the second one's dollars bring below its release is an exchange difference.
TEST_P(Recibos, DollarInstalmentsReleaseTheirDocumentsBooking)
{
    cuentasDolares();
    ejecutar("update tipos_documentos set tdo_ediario_banco = 'E' where tdo_codigo = 'RI'");
    prueba::cuota(c(), {.item = 3, .pag = "03", .balance = 333.34, .vence = QDate(2026, 9, 1)});
    ejecutar("update transacciones_cxc set cxc_balance = 333.33 where tdo_codigo = 'FT' and cxc_item < 3");
    ejecutar("update transacciones_cxc set mon_codigo = 'US', mon_tasa = 58.7325 where tdo_codigo = 'FT'");
    const ParametrosRecibo p = LeerParametrosRecibo(c(), "01", "01", "ANA");
    struct Paso {
        QString pag;
        double aplicado;
        QStringList lineas;
    };
    const QList<Paso> pasos = {
        {"01", 333.33, {"1101 19577.30 0.00", "1201 0.00 333.33", "1202 0.00 19243.97"}},
        {"02", 333.33, {"1101 19577.30 0.00", "1201 0.00 333.33", "1202 0.00 19243.98", "4401 0.01 0.00"}},
        {"03", 333.34, {"1101 19577.89 0.00", "1201 0.00 333.34", "1202 0.00 19244.55"}},
    };
    qint64 cxc = 100000, prima = 5773250;  // cents the sale booked on 1201 and 1202
    for (const Paso& k : pasos) {
        LineaRecibo l = linea(k.pag, k.aplicado);
        l.pendiente = k.aplicado;
        l.balanceActual = 0;
        ReciboAGrabar r = recibo({l});
        r.mon = "US";
        r.tasa = 58.7325;
        EXPECT_EQ(prueba::textoContable(ContableRecibo(c(), r)).join(", ").toStdString(),
                  k.lineas.join(", ").toStdString());
        ASSERT_TRUE(GrabarRecibo(c(), p, r)) << (*mensajes)->texts().join("\n").toStdString();
        ASSERT_EQ(ActualizarTransaccionCxc(c(), "RI", r.numero), QString());
        db::Query q(c());
        q.sql("select cat_codigo, tdc_credito from transacciones_cxc_contable")
            .sql(" where tdo_codigo = 'RI' and cxc_codigo = :n")
            .bind("n", r.numero)
            .open();
        for (const db::Row& x : q.rows()) {
            if (x.str("cat_codigo").trimmed() == "1201") cxc -= std::llround(x.dbl("tdc_credito") * 100);
            if (x.str("cat_codigo").trimmed() == "1202") prima -= std::llround(x.dbl("tdc_credito") * 100);
        }
    }
    EXPECT_EQ(cxc, 0);
    EXPECT_EQ(prima, 0) << "1202 left with the debt settled";
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 3), 0);
}

// A receipt in pesos on a dollar instalment (US$ 100.00 booked at 58.7325) would take its pesos
// off the dollar row one for one: RD$ 51.08 leaving US$ 48.92 owed and 1201 released by 51.08
// only. Refused naming the document; the row, the receipts and their lines untouched.
TEST_P(Recibos, APesoReceiptOnADollarDocumentIsRefused)
{
    ejecutar("update transacciones_cxc set mon_codigo = 'US', mon_tasa = 58.7325, cxc_balance = 100"
             " where tdo_codigo = 'FT' and pag_codigo = '01'");
    const ParametrosRecibo p = LeerParametrosRecibo(c(), "01", "01", "ANA");
    LineaRecibo l = linea("01", 51.08);
    l.pendiente = 100;
    l.balanceActual = 48.92;
    ReciboAGrabar r = recibo({l});
    EXPECT_FALSE(GrabarRecibo(c(), p, r));
    EXPECT_EQ((*mensajes)->last(), kReciboCancelado + TextoOtraMonedaRecibo("FT", 1, "US"));
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 1), 100);
    EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'RI'"), 0);
    EXPECT_EQ(contar("transacciones_cxc_detalle", "tdo_codigo = 'RI'"), 0);
    EXPECT_EQ(contar("transacciones_cxc_contable", "tdo_codigo = 'RI'"), 0);
}

// A receipt of US$ 100.00 at 58.7325 (RD$ 5,873.25) on instalment 01 owing RD$ 500.00 would take
// 100.00 off the peso row, one for one, leaving 400.00 owed for 5,873.25 received. Refused naming
// the document and its currency, nothing written; posted regardless, the fault would show.
TEST_P(Recibos, ADollarReceiptOnAPesoDocumentIsRefused)
{
    const ParametrosRecibo p = LeerParametrosRecibo(c(), "01", "01", "ANA");
    ReciboAGrabar r = recibo({linea("01", 100)});
    r.mon = "US";
    r.tasa = 58.7325;
    const bool grabado = GrabarRecibo(c(), p, r);
    if (grabado) ActualizarTransaccionCxc(c(), "RI", r.numero);
    EXPECT_FALSE(grabado);
    EXPECT_EQ((*mensajes)->last(), kReciboCancelado + TextoOtraMonedaRecibo("FT", 1, "DOP"));
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 1), 500);
    EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'RI'"), 0);
    EXPECT_EQ(contar("cuadre_caja_detalle", "tdo_codigo = 'RI'"), 0);
}

// The cashier picks the customer: the balance and the amount due appear; the amount is spread
// over the instalments, charges first; saved, then posted.
TEST_P(RecibosPantalla, ScreenDistributesSavesAndPosting)
{
    R& p = abrir();
    EXPECT_EQ(p.edittdo_codigo->text(), "RI");
    EXPECT_EQ(p.editcaj_codigo->text(), "01");  // the only open desk
    p.editcxc_fecha->setDate(QDate(2026, 6, 10));
    ASSERT_TRUE(escribir(p.editclt_codigo, "C1", [&] { p.editclt_codigoExit(); }));
    EXPECT_EQ(p.editcob_codigo->text(), "CO");
    EXPECT_EQ(p.editven_codigo->text(), "VE");
    // Instalment 01 is 40 days late: 35 past grace, two periods of 5 %.
    EXPECT_EQ(p.sgBalance->cells(5, 0), "50.00");
    EXPECT_EQ(p.editmonto->text(), "550.00");

    ASSERT_TRUE(escribir(p.editmonto, "600", [&] { p.editmontoExit(); }));
    EXPECT_EQ(p.sgDetalle->cells(R::cMoraCobrada, 0), "50.00");
    EXPECT_EQ(p.sgDetalle->cells(R::cAplicado, 0), "500.00");
    EXPECT_EQ(p.sgDetalle->cells(R::cAplicado, 1), "50.00");
    EXPECT_EQ(p.editaplicado->text(), "600.00");
    EXPECT_EQ(p.editpendienteaplicar->text(), "0.00");

    ui::guarded([&] { p.btnGrabarClick(); });
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
    EXPECT_FALSE(p.editclt_codigo->isEnabled());
    const qint64 numero = p.editcxc_codigo->text().toLongLong();
    ASSERT_GT(numero, 0);
    EXPECT_TRUE(ActualizarTransaccionCxc(c(), "RI", numero).isEmpty());
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 1), 0);
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 2), 450);

    // The same customer now has a pending receipt? No: it was posted. A new pending one blocks.
    ReciboAGrabar r = recibo({linea("02", 10)});
    ASSERT_TRUE(GrabarRecibo(c(), LeerParametrosRecibo(c(), "01", "01", "ANA"), r));
    p.btnLimpiarClick();
    EXPECT_FALSE(escribir(p.editclt_codigo, "C1", [&] { p.editclt_codigoExit(); }));
    EXPECT_EQ((*mensajes)->last(),
              "STOP!!! Este cliente tiene transacciones pendientes en esta localidad.");
}

// The amount typed and "Grabar" clicked: straight from the amount, after Enter, after going
// back into the amount (unchanged, or typed again) once it was spread. The first click saves
// what the screen shows, spread once, with nothing said about the detail.
TEST_P(RecibosPantalla, FirstGrabarAfterTypingTheAmountSavesIt)
{
    // The program's keys: Enter moves on as Tab does.
    ui::KeyFilter* teclas = ui::KeyFilter::install();
    teclas->setEnabled(true);
    const auto fin = qScopeGuard([teclas] { teclas->setEnabled(false); });
    struct Caso {
        const char* como;
        bool enter;
        QString otraVez;  // typed again after going back into the amount; empty: left as it was
        QString aplicado;
        QList<double> lineas;  // dcc_monto of the saved lines
    } casos[] = {
        {"Grabar straight from the amount", false, {}, "600.00", {500, 50}},
        {"Enter, then Grabar", true, {}, "600.00", {500, 50}},
        {"back into the amount unchanged", true, "=", "600.00", {500, 50}},
        {"back into the amount, 320.10 typed", true, "320.10", "320.10", {270.10}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.como);
        ejecutar("delete from transacciones_cxc_detalle where tdo_codigo = 'RI'");
        ejecutar("delete from transacciones_cxc where tdo_codigo = 'RI'");
        R& p = abrirDesdeMenu();
        p.editcxc_fecha->setDate(QDate(2026, 6, 10));
        ASSERT_TRUE(escribir(p.editclt_codigo, "C1", [&] { p.editclt_codigoExit(); }));
        p.editmonto->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), p.editmonto);
        p.editmonto->selectAll();
        QTest::keyClicks(p.editmonto, "600");
        if (k.enter) QTest::keyClick(p.editmonto, Qt::Key_Return);
        QApplication::processEvents();
        (*mensajes)->clear();
        if (!k.otraVez.isEmpty()) {
            p.editmonto->setFocus(Qt::MouseFocusReason);
            QApplication::processEvents();
            if (k.otraVez != "=") {
                p.editmonto->selectAll();
                QTest::keyClicks(p.editmonto, k.otraVez);
            }
        }
        QTest::mouseClick(p.btnGrabar, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_FALSE((*mensajes)->contains(
            "No se puede distribuir el monto debido a que el detalle no está en blanco."));
        ASSERT_FALSE((*mensajes)->texts().isEmpty());
        EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
        EXPECT_EQ(p.editaplicado->text(), k.aplicado);
        EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'RI'"), 1);
        // The charges (50.00) go first, then instalment 01, then 02.
        EXPECT_EQ(contar("transacciones_cxc_detalle", "tdo_codigo = 'RI'"), k.lineas.size());
        for (double m : k.lineas)
            EXPECT_EQ(contar("transacciones_cxc_detalle",
                             QString("tdo_codigo = 'RI' and dcc_monto = %1").arg(m, 0, 'f', 2)),
                      1)
                << m;
        p.close();
    }
}

// A line filled by a double-click in the balance list counts as if its amount had been typed:
// the totals take it and the save sees it.
TEST_P(RecibosPantalla, ALineFilledFromTheBalanceListIsSaved)
{
    R& p = abrir();
    p.editcxc_fecha->setDate(QDate(2026, 6, 10));
    ASSERT_TRUE(escribir(p.editclt_codigo, "C1", [&] { p.editclt_codigoExit(); }));
    ASSERT_TRUE(ui::guarded([&] { p.btnBalanceClick(); }));
    ASSERT_TRUE(ui::guarded([&] { p.sgBalanceDblClick(0); }));
    EXPECT_EQ(p.sgDetalle->cells(R::cAplicado, 0), "500.00");
    EXPECT_EQ(p.editaplicado->text(), "550.00");
    ui::guarded([&] { p.btnGrabarClick(); });
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
    EXPECT_EQ(contar("transacciones_cxc_detalle", "tdo_codigo = 'RI' and dcc_monto = 500"), 1);
}

// A supervisor excused 12.10 of the 50.00 charge of instalment 01: the spread collects the rest
// of the charge only, the capital takes what remains, and no charge is left uncollected.
TEST_P(RecibosPantalla, ScreenSpreadCollectsOnlyTheChargeNotExcused)
{
    prueba::insertarFila(c(), "transacciones_cxc_descuento",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"clt_codigo", "C1"},
                          {"tcd_item", 0}, {"tdo_codigo", "FT"}, {"cxc_codigo", 1},
                          {"pag_codigo", "01"}, {"tcd_monto_descuento", 0.0},
                          {"tcd_descuento_cargo", 12.10}});
    R& p = abrir();
    p.editcxc_fecha->setDate(QDate(2026, 6, 10));
    ASSERT_TRUE(escribir(p.editclt_codigo, "C1", [&] { p.editclt_codigoExit(); }));
    ASSERT_TRUE(escribir(p.editmonto, "100", [&] { p.editmontoExit(); }));
    EXPECT_EQ(p.sgDetalle->cells(R::cMora, 0), "50.00");
    EXPECT_EQ(p.sgDetalle->cells(R::cDesctoMora, 0), "12.10");
    EXPECT_EQ(p.sgDetalle->cells(R::cMoraCobrada, 0), "37.90");
    EXPECT_EQ(p.sgDetalle->cells(R::cAplicado, 0), "62.10");
    EXPECT_EQ(p.editaplicado->text(), "100.00");

    ui::guarded([&] { p.btnGrabarClick(); });
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
    const qint64 numero = p.editcxc_codigo->text().toLongLong();
    ASSERT_GT(numero, 0);
    EXPECT_EQ(contar("mora_nocobrada_recibo"), 0);
    EXPECT_TRUE(ActualizarTransaccionCxc(c(), "RI", numero).isEmpty());
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 1), 437.90);
}

TEST_P(RecibosPantalla, ScreenTypeAndHandEnteredLines)
{
    R& p = abrir();
    struct Caso {
        QString tipo;
        QString mensaje;  // empty: accepted
    };
    const Caso casos[] = {
        {"OI", ""},
        {"AF", ""},
        {"ND", "El tipo de documento 'ND' no es válido en esta pantalla debido a que no tiene "
               "especificado que afecta cuentas por cobrar en su configuración."},
        {"ZZ", "El tipo de documento 'ZZ' no existe."},
        {"RI", ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.tipo.toStdString());
        (*mensajes)->clear();
        EXPECT_EQ(escribir(p.edittdo_codigo, k.tipo, [&] { p.edittdo_codigoExit(); }),
                  k.mensaje.isEmpty());
        if (!k.mensaje.isEmpty()) {
            EXPECT_EQ((*mensajes)->last(), k.mensaje);
        }
    }
    p.editcxc_fecha->setDate(QDate(2026, 6, 10));
    ASSERT_TRUE(escribir(p.editclt_codigo, "C1", [&] { p.editclt_codigoExit(); }));
    ui::StringGrid* g = p.sgDetalle;
    // Instalment 02 before 01 is refused; 01 is taken with its charge.
    EXPECT_TRUE(g->enterText(R::cTipo, 0, "FT"));
    EXPECT_TRUE(g->enterText(R::cNumero, 0, "1"));
    EXPECT_FALSE(g->enterText(R::cPag, 0, "02"));
    EXPECT_EQ((*mensajes)->last(), "Antes debe afectar el pagare anterior.");
    EXPECT_TRUE(g->enterText(R::cPag, 0, "01"));
    EXPECT_EQ(g->cells(R::cPendiente, 0), "500.00");
    EXPECT_EQ(g->cells(R::cMora, 0), "50.00");
    // More than the instalment owes is refused on a credit document.
    EXPECT_FALSE(g->enterText(R::cAplicado, 0, "600"));
    EXPECT_EQ((*mensajes)->last(), "Este valor es mayor el balance pendiente.");

    // Changing the customer once lines are entered needs a clear first.
    EXPECT_FALSE(escribir(p.editclt_codigo, "C2", [&] { p.editclt_codigoExit(); }));
    EXPECT_EQ((*mensajes)->last(), "STOP!!! Antes de cambiar el cliente, debe limpiar esta pantalla.");
}

TEST_P(RecibosPantalla, ClosedDeskAndPendingInvoicesFrame)
{
    R& p = abrir();
    ejecutar("update caja set caj_estado = 'C'");
    EXPECT_FALSE(escribir(p.editcaj_codigo, "01", [&] { p.editcaj_codigoExit(); }));
    EXPECT_EQ((*mensajes)->last(), "Esta caja no esta abierta.");

    // Two invoices open: "Por factura" shows the frame; picking one restricts the balance.
    prueba::cuota(c(), {.cxc = 2, .pag = "01", .balance = 80, .vence = QDate(2026, 5, 15)});
    p.editcxc_fecha->setDate(QDate(2026, 6, 10));
    p.cbFactura->setChecked(true);
    ASSERT_TRUE(escribir(p.editclt_codigo, "C1", [&] { p.editclt_codigoExit(); }));
    ASSERT_FALSE(p.framefacturas->isHidden());
    EXPECT_EQ(p.framefacturas->dbg1->rowCount(), 2);
    p.framefacturas->dbg1->setCurrentCell(1, 0);
    p.framefacturas->buttonAceptar->click();
    EXPECT_TRUE(p.framefacturas->isHidden());
    EXPECT_EQ(p.sgBalance->cells(1, 0), "2");
    EXPECT_TRUE(p.sgBalance->cells(1, 1).isEmpty());  // the totals row
}

// Every payment row counts in the receipt's currency: its amount at its own rate over the
// receipt's; the company's currency is at 1.
TEST(FormasPagoRecibo, BreakdownInTheReceiptsCurrency)
{
    auto fila = [](const QString& fpa, double monto, const QString& mon, double tasa) {
        FormaPagoRecibo f;
        f.fpa = fpa;
        f.monto = monto;
        f.mon = mon;
        f.tasa = tasa;
        return f;
    };
    struct Caso {
        const char* nombre;
        QList<FormaPagoRecibo> filas;
        double tasaRecibo;
        double montoRecibo;
        bool cuadra;
    };
    const Caso casos[] = {
        {"dollars paid in dollars", {fila("EF", 100, "US", 58.5)}, 58.5, 100, true},
        {"0.15 short", {fila("EF", 99.85, "US", 58.5)}, 58.5, 100, true},
        {"0.25 short", {fila("EF", 99.75, "US", 58.5)}, 58.5, 100, false},
        {"pesos in a dollar receipt", {fila("EF", 5850, "DOP", 1)}, 58.5, 100, true},
        {"pesos with no rate typed", {fila("EF", 5850, "DOP", 0)}, 58.5, 100, true},
        {"half and half", {fila("EF", 2925, "DOP", 1), fila("TC", 50, "US", 58.5)}, 58.5, 100, true},
        {"pesos", {fila("EF", 1000, "DOP", 1)}, 1, 999.85, true},
        {"pesos 0.25 over", {fila("EF", 1000, "DOP", 1)}, 1, 999.75, false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        EXPECT_EQ(DesgloseReciboCuadra(TotalDesglose(k.filas, "DOP", k.tasaRecibo), k.montoRecibo),
                  k.cuadra);
    }
    // One payment form on two rows is named, whatever its case.
    EXPECT_EQ(FormaPagoRepetida({fila("EF", 1, "DOP", 1), fila("TC", 1, "DOP", 1),
                                 fila("ef", 1, "DOP", 1)}),
              "La forma de pago EF está en más de una fila del desglose. Escriba su monto en una "
              "sola fila.");
    EXPECT_FALSE(FormaPagoRepetida({fila("EF", 1, "DOP", 1), fila("TC", 1, "US", 58.5)}));
}

// From the menu: a dollar receipt paid in dollars is saved within the 0.20 tolerance, a peso row
// of it converts at 58.50, a payment form on two rows is refused, "Limpiar" keeps the type, and
// a peso row typed in a peso receipt takes rate 1 and its entry balances.
TEST_P(RecibosPantalla, BreakdownOfDollarAndPesoReceipts)
{
    formasPagoYMonedas();
    R& p = abrirDesdeMenu();
    ui::StringGrid* g = p.sgDesglose;
    otroIngreso(p, "US", "100");
    EXPECT_EQ(p.editmon_tasa->text(), "58.5000");
    ASSERT_TRUE(g->enterText(R::dCodigo, 0, "EF"));
    EXPECT_EQ(g->cells(R::dMoneda, 0), "US");
    EXPECT_EQ(g->cells(R::dTasa, 0), "58.5000");

    g->setRowCount(2);
    ASSERT_TRUE(g->enterText(R::dCodigo, 1, "EF"));
    ASSERT_TRUE(g->enterText(R::dMonto, 0, "50"));
    ASSERT_TRUE(g->enterText(R::dMonto, 1, "50"));
    EXPECT_FALSE(ui::guarded([&] { p.btnAceptarClick(); }));
    EXPECT_EQ((*mensajes)->last(), "La forma de pago EF está en más de una fila del desglose. "
                                   "Escriba su monto en una sola fila.");
    g->setRowCount(1);

    struct Paso {
        const char* monto;
        bool graba;
    };
    for (const Paso& k : {Paso{"99.75", false}, Paso{"99.85", true}}) {
        SCOPED_TRACE(k.monto);
        ASSERT_TRUE(g->enterText(R::dMonto, 0, k.monto));
        ui::guarded([&] { p.btnAceptarClick(); });
        EXPECT_EQ((*mensajes)->last(), k.graba ? QString("Proceso terminado satisfactoriamente.")
                                               : kDesgloseDistinto);
    }
    EXPECT_EQ(contar("transacciones_cxc_formas_pago",
                     "tdo_codigo = 'OI' and mon_codigo = 'US' and fpa_monto = 99.85"),
              1);
    EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'OI' and mon_codigo = 'US'"), 1);
    ActualizarTransaccionCxc(c(), "OI", p.editcxc_codigo->text().toLongLong());

    // The next receipt starts on the type paid through the breakdown.
    p.btnLimpiarClick();
    EXPECT_EQ(p.edittdo_codigo->text(), "OI");
    otroIngreso(p, "US", "100");
    ASSERT_TRUE(g->enterText(R::dCodigo, 0, "EF"));
    ASSERT_TRUE(g->enterText(R::dMoneda, 0, "DOP"));
    EXPECT_EQ(g->cells(R::dTasa, 0), "1.0000");
    ASSERT_TRUE(g->enterText(R::dMonto, 0, "5850"));
    ui::guarded([&] { p.btnAceptarClick(); });
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
    EXPECT_EQ(contar("transacciones_cxc_formas_pago",
                     "tdo_codigo = 'OI' and mon_codigo = 'DOP' and fpa_monto = 5850"),
              1);
    ActualizarTransaccionCxc(c(), "OI", p.editcxc_codigo->text().toLongLong());

    // A peso row typed in a peso receipt: rate 1, no conversion asked for, the entry balances.
    ejecutar("update tipos_documentos set tdo_ediario_banco = 'E' where tdo_codigo = 'OI'");
    p.btnLimpiarClick();
    otroIngreso(p, "DOP", "100");
    (*mensajes)->clear();
    ASSERT_TRUE(g->enterText(R::dCodigo, 0, "EF"));
    ASSERT_TRUE(g->enterText(R::dMoneda, 0, "DOP"));
    EXPECT_EQ(g->cells(R::dTasa, 0), "1.0000");
    ui::guarded([&] { p.btnAceptarClick(); });
    EXPECT_EQ((*mensajes)->texts(), QStringList({"Proceso terminado satisfactoriamente."}));
    const QString numero = p.editcxc_codigo->text();
    db::Query k(c());
    k.sql("select cat_codigo, tdc_debito, tdc_credito from transacciones_cxc_contable")
        .sql(" where tdo_codigo = 'OI' and cxc_codigo = :n order by tdc_item")
        .bind("n", numero.toLongLong())
        .open();
    QStringList lineas;
    for (const db::Row& l : k.rows())
        lineas << QString("%1 %2 %3").arg(l.str("cat_codigo").trimmed())
                      .arg(l.dbl("tdc_debito"), 0, 'f', 2).arg(l.dbl("tdc_credito"), 0, 'f', 2);
    EXPECT_EQ(lineas, QStringList({"1101 100.00 0.00", "4301 0.00 100.00"}));
}

// The documents grid: a discount with nothing to measure it against asks for authorisation; a
// discount above the charge or above the instalment is refused.
TEST_P(RecibosPantalla, GridDiscountsBeyondTheirBase)
{
    prueba::siFalta(c(), "usuarios", {{"usr_codigo", "ANA"}}, {{"usr_nombre", "ANA"}});
    ejecutar("update usuarios set usr_descuento_cobro = 5, usr_descuento_cargo = 100"
             " where usr_codigo = 'ANA'");
    R& p = abrirDesdeMenu();
    p.editcxc_fecha->setDate(QDate(2026, 6, 10));
    ASSERT_TRUE(escribir(p.editclt_codigo, "C1", [&] { p.editclt_codigoExit(); }));
    ui::StringGrid* g = p.sgDetalle;
    // Typed by hand without its instalment: "Pendiente" stays empty.
    ASSERT_TRUE(g->enterText(R::cTipo, 0, "FT"));
    ASSERT_TRUE(g->enterText(R::cNumero, 0, "1"));
    (*mensajes)->answer(false);
    EXPECT_FALSE(g->enterText(R::cDescto, 0, "50"));
    EXPECT_TRUE((*mensajes)->contains(
        "Descuento no autorizado. Desea enviar una solicitud de autorización?"));
    EXPECT_EQ(g->cells(R::cDescto, 0), "0.00");

    ASSERT_TRUE(g->enterText(R::cPag, 0, "01"));
    EXPECT_EQ(g->cells(R::cPendiente, 0), "500.00");
    g->setCells(R::cMora, 0, "30.00");
    struct Caso {
        int col;
        const char* valor;
    };
    for (const Caso& k : {Caso{R::cDesctoMora, "40"}, Caso{R::cDescto, "600"}}) {
        SCOPED_TRACE(k.valor);
        (*mensajes)->clear();
        EXPECT_FALSE(g->enterText(k.col, 0, k.valor));
        EXPECT_EQ((*mensajes)->last(), "Este valor es mayor el balance pendiente.");
    }
    // Within their base they pass: the charge's discount leaves the rest collected.
    EXPECT_TRUE(g->enterText(R::cDesctoMora, 0, "10"));
    EXPECT_EQ(g->cells(R::cMoraCobrada, 0), "20.00");
}

// A new customer with nothing open is told so: money on account is a credit in favour.
TEST_P(Recibos, CustomerWithNothingOpen)
{
    prueba::clienteCompleto(c(), {.clt = "C3"});
    ejecutar("update clientes set clt_estado = 'A'");
    R& p = abrirDesdeMenu();
    p.editcxc_fecha->setDate(QDate(2026, 6, 10));
    escribir(p.editclt_codigo, "C3", [&] { p.editclt_codigoExit(); });
    EXPECT_EQ((*mensajes)->last(), "No existen documentos pendientes.");
}

// "Por factura": the charges left uncollected are those of the invoice paid, not of every
// overdue instalment of the customer.
TEST_P(Recibos, UncollectedChargesOfTheInvoicePaidOnly)
{
    prueba::cuota(c(), {.cxc = 2, .pag = "01", .balance = 200, .vence = QDate(2026, 4, 1)});
    const ParametrosRecibo p = LeerParametrosRecibo(c(), "01", "01", "ANA");
    struct Caso {
        const char* nombre;
        QString tdo;
        qint64 cxc;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"whole customer", {}, 0, {"FT 1 01", "FT 2 01"}},
        {"one invoice", "FT", 1, {"FT 1 01"}},
    };
    qint64 numero = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ReciboAGrabar r = recibo({linea("01", 100)});
        r.numero = numero;
        r.tdoFactura = k.tdo;
        r.cxcFactura = k.cxc;
        ASSERT_TRUE(GrabarRecibo(c(), p, r));
        numero = r.numero;
        db::Query m(c());
        m.sql("select tdo_codigo_referencia, cxc_codigo_referencia, pag_codigo_referencia")
            .sql("  from mora_nocobrada_recibo where cxc_codigo = :n order by cxc_item")
            .bind("n", numero)
            .open();
        QStringList filas;
        for (const db::Row& f : m.rows())
            filas << f.str("tdo_codigo_referencia").trimmed() + " " +
                         QString::number(f.integer("cxc_codigo_referencia")) + " " +
                         f.str("pag_codigo_referencia").trimmed();
        EXPECT_EQ(filas, k.esperado);
    }
}

// Another workstation posts the receipt while it is being saved again: the save waits for the
// posting, sees the new status and is refused; what the posting wrote stays as it was.
TEST_P(Recibos, ResaveWhilePostedElsewhereIsRefused)
{
    if (GetParam() != db::Engine::Postgres) GTEST_SKIP() << "one workstation on SQLite";
    const ParametrosRecibo p = LeerParametrosRecibo(c(), "01", "01", "ANA");
    ReciboAGrabar r = recibo({linea("01", 300)});
    ASSERT_TRUE(GrabarRecibo(c(), p, r));
    const db::ConnectionParams params = c().params();
    std::atomic<bool> posteado{false};
    QString error;
    std::thread otra([&] {
        db::Connection x("otra_estacion");
        x.open(params);
        error = prueba::rechazo([&] {
            db::Transaction t(x);
            ActualizarTransaccionCxc(x, "RI", r.numero);
            posteado = true;
            QThread::msleep(400);
            t.commit();
        });
        posteado = true;
    });
    while (!posteado) QThread::msleep(5);
    ReciboAGrabar otra_vez = recibo({linea("01", 100)});
    otra_vez.numero = r.numero;
    const bool grabado = GrabarRecibo(c(), p, otra_vez);
    otra.join();
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_FALSE(grabado);
    EXPECT_EQ((*mensajes)->last(),
              kReciboCancelado + "STOP!!! Esta transacción ha cambiado de Status: A");
    EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'RI' and cxc_estado = 'A'"), 1);
    EXPECT_EQ(contar("transacciones_cxc_detalle", "tdo_codigo = 'RI' and dcc_monto = 300"), 1);
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 1), 200);
}

// The audit dates are the server's, not this workstation's: with the server's day set apart from
// the workstation's, the stored dates follow the server.
TEST_P(Recibos, AuditDatesComeFromTheServer)
{
    if (GetParam() != db::Engine::Postgres) GTEST_SKIP() << "the server is this machine";
    // A zone whose day differs from this machine's at this hour.
    const bool tarde = QDateTime::currentDateTime().time().hour() >= 12;
    ejecutar(tarde ? "set time zone 'Etc/GMT-14'" : "set time zone 'Etc/GMT+12'");
    const QDate servidor = MomentoServidor(c()).date();
    ASSERT_NE(servidor, QDate::currentDate());
    const ParametrosRecibo p = LeerParametrosRecibo(c(), "01", "01", "ANA");
    ReciboAGrabar r = recibo({linea("01", 300)});
    ASSERT_TRUE(GrabarRecibo(c(), p, r));
    ASSERT_TRUE(GrabarRecibo(c(), p, r));
    db::Query h(c());
    h.sql("select fecha_add, fecha_mod from transacciones_cxc where tdo_codigo = 'RI'").open();
    EXPECT_EQ(h.date("fecha_add"), servidor);
    EXPECT_EQ(h.date("fecha_mod"), servidor);
    ejecutar("reset time zone");
}

QUIMBO_EN_MOTORES(Recibos);
QUIMBO_EN_MOTORES(RecibosPantalla);

}  // namespace
