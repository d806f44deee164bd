#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "core/globals.h"
#include "core/ventanas.h"
#include "datoscxc.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"
#include "receivables/contablerecibo.h"
#include "receivables/descuentos_reglas.h"
#include "receivables/grabarrecibo.h"
#include "receivables/posteocxc.h"
#include "receivables/uframefacturascliente.h"
#include "receivables/uprotransacciones.h"
#include "support/datos.h"
#include "support/fixture.h"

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
        gs_mon_codigo = "RD";
        gs_tdo_codigo_doc.clear();
        gi_numero_doc = 0;
        gr_monto_inicial = 0;
        registrarVentanas();
        prueba::tiposCxc(c());
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S', tdo_afecta_pagares = 'S',"
                 " tdo_ind_cuadre_caja = 'S' where tdo_codigo in ('FT', 'RI', 'OI')");
        ejecutar("update tipos_documentos set tdo_debito_credito = 'C' where tdo_codigo = 'OI'");
        prueba::tipoDocumento(c(), {.tdo = "AF", .tipo = "FT", .debitoCredito = "C"});
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S', tdo_ind_cuadre_caja = 'S'"
                 " where tdo_codigo = 'AF'");
        prueba::clienteCompleto(c(), {.clt = "C1"});
        ejecutar("update clientes set clt_estado = 'A'");
        prueba::insertarFila(c(), "caja", {{"cia_codigo", "01"}, {"loc_codigo", "01"},
                                           {"caj_codigo", "01"}, {"caj_descripcion", "CAJA UNO"},
                                           {"caj_estado", "A"}, {"caj_turno", "1"}});
        ejecutar("insert into parametros_cxc (cia_codigo) select '01' where not exists "
                 "(select 1 from parametros_cxc where cia_codigo = '01')");
        ejecutar("update parametros_cxc set tdo_ri = 'RI', par_cargos_auto = 'S',"
                 " cargo_acumulativo = 'S' where cia_codigo = '01'");
        ejecutar("delete from divisiones where div_codigo = 'DM'");
        prueba::insertarFila(c(), "divisiones",
                             {{"cia_codigo", "01"}, {"div_codigo", "DM"}, {"descripcion", "DIVISION"},
                              {"div_porciento_mora", 5}, {"div_diasgracia_mora", 5}});
        ejecutar("update localidades set div_codigo = 'DM' where cia_codigo = '01'");
        prueba::cuota(c(), {.item = 1, .pag = "01", .balance = 500, .vence = QDate(2026, 5, 1)});
        prueba::cuota(c(), {.item = 2, .pag = "02", .balance = 500, .vence = QDate(2026, 7, 1)});
    }
    void TearDown() override
    {
        for (QPointer<QWidget>& w : pantallas)
            if (w) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BaseDatos::TearDown();
    }
    R& abrir()
    {
        auto* w = new R;
        pantallas << w;
        w->show();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
        return *w;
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
        r.mon = "RD";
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
             x.mon = "RD";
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
    EXPECT_EQ(k.str("fpa_codigo"), "EFE");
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
    EXPECT_EQ((*mensajes)->last(), kReciboCancelado + kContableNoBalanceado);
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

// The cashier picks the customer: the balance and the amount due appear; the amount is spread
// over the instalments, charges first; saved, then posted.
TEST_P(Recibos, ScreenDistributesSavesAndPosting)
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

TEST_P(Recibos, ScreenTypeAndHandEnteredLines)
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

TEST_P(Recibos, ClosedDeskAndPendingInvoicesFrame)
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

QUIMBO_EN_MOTORES(Recibos);

}  // namespace
