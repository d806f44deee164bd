#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include "banks/bancos_reglas.h"
#include "banks/reports/disenoscheque.h"
#include "banks/screens/udefbancos.h"
#include "banks/screens/udefparametrosbco.h"
#include "banks/screens/uentradacheques.h"
#include "banks/screens/uprosolicitarcheques.h"
#include "banks/screens/uproregistrartransaccionesbancos.h"
#include "core/screens/ventanas.h"
#include "fixture_bancos.h"
#include "support/rechazo.h"
#include "platform/db/tabledataset.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/navegador.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"

namespace {

class PantallasBancos : public prueba::BaseBancos {
protected:
    void SetUp() override
    {
        BaseBancos::SetUp();
        registrarVentanas();
        nav = std::make_unique<ui::Navegador>();
        ui::Navegador::setPrincipal(nav.get());
    }
    void TearDown() override
    {
        if (pantalla) {
            pantalla->close();
            delete pantalla;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::Navegador::setPrincipal(nullptr);
        nav.reset();
        BaseBancos::TearDown();
    }
    template <class T>
    T& abrir()
    {
        auto* w = new T;
        pantalla = w;
        w->show();
        QApplication::processEvents();
        return *w;
    }
    // The entry on a transaction of the type, of bank B1 and the account, as the user leaves each
    // field.
    static void enCuenta(TFProRegistrarTransaccionesBancos& p, const QString& tipo,
                         const QString& cta)
    {
        p.cbbat_tipo->setCode(tipo);
        p.cbbat_tipoExit();
        p.editban_codigo->setText("B1");
        p.editban_codigoExit();
        p.editcta_numero->setText(cta);
        ui::guarded([&] { p.editcta_numeroExit(); });
    }
    std::unique_ptr<ui::Navegador> nav;
    QPointer<QWidget> pantalla;
};
QUIMBO_EN_MOTORES(PantallasBancos);

TEST_P(PantallasBancos, BancoYCuentaNuevosConSusValoresIniciales)
{
    auto& p = abrir<TFdefBancos>();
    ASSERT_TRUE(p.openDatasets());
    db::TableDataset& b = *p.tblBancos;
    b.append();
    b.setValue("ban_codigo", "B9");
    b.setValue("ban_descripcion", "BANCO NUEVO");
    b.setValue("ban_ind_secuencia_f", "C");
    b.post();
    db::TableDataset& k = *p.tblbancos_cuentas;
    k.append();
    k.setValue("cta_numero", "900");
    k.setValue("cta_descripcion", "NUEVA");
    k.post();
    EXPECT_EQ(contar("bancos", "ban_codigo = 'B9' and ban_estado = 'A' and cia_codigo = '01'"), 1);
    EXPECT_EQ(contar("bancos_cuentas",
                     "ban_codigo = 'B9' and cta_numero = '900' and cta_chk_automaticos = 'N'"
                     " and cta_cre_automaticos = 'N' and cta_dpt_numero = 0 and cta_chk_numero = 0"),
              1);
    // The first deposit drawn for the new account is 1; the bank in use is not deleted.
    {
        db::Transaction t(c());
        EXPECT_EQ(SiguienteNumeroTransaccionBanco(c(), "01", "B9", "900", "DPT"), 1);
        t.commit();
    }
    prueba::transaccionBanco(c(), {.tipo = "DPT", .numero = 1, .ban = "B9", .cta = "900"});
    EXPECT_THROW(k.remove(), db::Error);
    EXPECT_EQ(contar("bancos_cuentas", "ban_codigo = 'B9'"), 1);

    // The check format offers the printing run's layouts and takes no other; a counter beyond
    // its column is refused before the database.
    const ui::GridColumn* formato = nullptr;
    for (const ui::GridColumn& g : p.dbgCuentas->gridColumns())
        if (g.field == "cta_formato_impresion") formato = &g;
    ASSERT_TRUE(formato);
    // Each shown by what its layout prints, stored by its code.
    QStringList codigos;
    for (const auto& [codigo, texto] : formato->lookupList) {
        codigos << codigo;
        EXPECT_TRUE(texto.startsWith(codigo + " - ")) << texto.toStdString();
    }
    EXPECT_EQ(codigos, FormatosCheque());
    EXPECT_TRUE(FormatosCheque().contains("17"));
    struct Caso {
        QString formato;
        bool acepta;
    };
    for (const Caso& f : {Caso{"14", false}, Caso{"1", true}, Caso{"", true}, Caso{"17", true}}) {
        k.setValue("cta_formato_impresion", f.formato);
        const QString r = prueba::rechazo([&] { k.post(); });
        EXPECT_EQ(r.isEmpty(), f.acepta) << f.formato.toStdString() << ": " << r.toStdString();
        if (!f.acepta) {
            EXPECT_TRUE(r.startsWith("El formato de impresión '14' no tiene diseño de cheque."));
            k.cancel();
        }
        // Saved without one, the account takes the first, so its checks print.
        if (f.formato.isEmpty()) {
            EXPECT_EQ(contar("bancos_cuentas", "ban_codigo = 'B9' and cta_formato_impresion = '" +
                                                   FormatosCheque().first() + "'"),
                      1);
        }
    }
    EXPECT_NE(prueba::rechazo([&] { k.setText("cta_chk_numero", "99999999999"); }), QString());
    if (k.isEditing()) k.cancel();
    EXPECT_EQ(contar("bancos_cuentas", "ban_codigo = 'B9' and cta_chk_numero = 0"), 1);
}

TEST_P(PantallasBancos, ParametrosGuardanLasBanderasYAvisanOtraLocalidad)
{
    ejecutar("delete from parametros_bco");
    ejecutar("update bancos_cuentas set loc_codigo = '02'");
    auto& p = abrir<TFDefParametrosBco>();
    ASSERT_TRUE(p.openDatasets());
    db::TableDataset& t = *p.tblParametros_bco;
    t.append();
    p.dbBco_codigo->setText("B1");
    p.dbBco_codigoExit();
    EXPECT_EQ(p.editbanco->text(), "BANCO B1");
    p.dbcta_codigo->setText("100");
    p.dbcta_codigoExit();
    EXPECT_EQ((*mensajes)->last(), kBcoCuentaOtraLocalidad);
    EXPECT_TRUE(p.editcuenta->text().isEmpty());
    t.setValue("ban_codigo", "B1");
    t.setValue("cta_numero", "100");
    p.findChild<QCheckBox*>("chkbco_efecto_debito")->click();
    t.post();
    EXPECT_EQ(contar("parametros_bco",
                     "cia_codigo = '01' and cta_numero = '100' and bco_efecto_debito = 'A'"),
              1);
    const QString cia = gs_cia_codigo;
    pantalla->close();
    EXPECT_EQ(gs_cia_codigo, cia);
}

TEST_P(PantallasBancos, TransferenciaTecleadaGrabadaYRecuperada)
{
    auto& p = abrir<TFProRegistrarTransaccionesBancos>();
    p.FormActivate();
    enCuenta(p, "TRA", "100");
    EXPECT_EQ(p.editcta_descripcion->text(), "CUENTA OPERATIVA");
    EXPECT_EQ(p.editmon_codigo->text(), "RD$");
    p.editsup_codigo->setText("S1");
    p.editsup_codigoExit();
    EXPECT_EQ(p.editbat_beneficiario->text(), "SUPLIDOR S1");

    // The amount proposes the lines before any document: supplier 0.00 and bank credit.
    p.editbat_monto->setText("1000");
    p.editbat_montoExit();
    EXPECT_EQ(p.editpendienteaplicar->text(), "1,000.00");
    EXPECT_EQ(p.sgDetalleContable->cells(1, 0), "2101");
    EXPECT_EQ(p.sgDetalleContable->cells(6, 1), "1,000.00");

    // The pending documents picker, then the first one fully applied.
    p.btnBalanceClick();
    ASSERT_EQ(p.sgBalance->rowCount(), 3);
    p.sgBalance->setCurrentCell(0, 0);
    p.sgBalanceDblClick();
    EXPECT_EQ(p.sgDetalle->cells(7, 0), "1,000.00");
    // Applying more than the pending balance is refused.
    p.sgDetalle->setCells(7, 0, "1,200.00");
    EXPECT_FALSE(p.sgDetalleSelectCell(7, 0));
    EXPECT_EQ((*mensajes)->last(), kBcoAplicadoMayor);
    p.sgDetalle->setCells(7, 0, "1,000.00");
    EXPECT_TRUE(p.sgDetalleSelectCell(7, 0));

    // Lines typed with their amounts (the proposal left the supplier line at 0.00).
    p.sgDetalleContable->setCells(5, 0, "1,000.00");
    p.btnGrabarClick();
    EXPECT_EQ((*mensajes)->last(), kBcoTerminado);
    EXPECT_EQ(p.editbat_numero->text(), "1");
    EXPECT_EQ(p.editbat_concepto->toPlainText(), "Pago Factura(s) No.: F-1");
    EXPECT_EQ(contar("bancos_detalle_contable", "bat_tipo = 'TRA' and bat_numero = 1"), 2);

    // Recalled by number on a cleared screen.
    p.btnLimpiarClick();
    EXPECT_TRUE(p.editbat_numero->text().isEmpty());
    EXPECT_TRUE(p.editbat_monto->text().isEmpty()) << "the old amount is cleared too";
    p.editbat_numero->setText("1");
    p.editbat_numeroExit();
    EXPECT_FALSE(p.lb_adicionar);
    EXPECT_EQ(p.editbat_monto->text(), "1,000.00");
    EXPECT_EQ(p.sgDetalle->cells(6, 0), "1,000.00");
    EXPECT_EQ(p.sgDetalle->cells(9, 0), "0.00");
    EXPECT_EQ(p.sgDetalleContable->cells(1, 1), "1101");
}

// A peso transfer paying a dollar purchase of USD 100.10 booked at 58.7325, picked from
// "Balance": "Aplicado" and the amount show the RD$5,879.12 it was booked at; typed as
// RD$5,900.00, the supplier's line carries the 5,879.12, the exchange difference the 20.88, the
// bank the 5,900.00, and it saves so; loaded again, "Aplicado" is the same.
TEST_P(PantallasBancos, TransferenciaEnPesosDeUnDocumentoEnDolares)
{
    prueba::deudaCxp(c(), {.tdo = "CO", .cxp = 3, .monto = 100.10});
    ejecutar("update transacciones_cxp set mon_codigo = 'US$', mon_tasa = 58.7325"
             " where tdo_codigo = 'CO' and cxp_codigo = 3");
    auto& p = abrir<TFProRegistrarTransaccionesBancos>();
    p.FormActivate();
    enCuenta(p, "TRA", "100");
    p.editsup_codigo->setText("S1");
    p.editsup_codigoExit();
    p.btnBalanceClick();
    int fila = -1;
    for (int r = 0; r < p.sgBalance->rowCount(); ++r)
        if (p.sgBalance->cells(1, r) == "CO" && p.sgBalance->cells(2, r) == "3") fila = r;
    ASSERT_GE(fila, 0);
    p.sgBalance->setCurrentCell(fila, 0);
    p.sgBalanceDblClick();
    EXPECT_EQ(p.sgDetalle->cells(7, 0), "100.10");
    EXPECT_EQ(p.editaplicado->text(), "5,879.12");
    EXPECT_EQ(p.editbat_monto->text(), "5,879.12");
    p.editbat_monto->setText("5,900.00");
    p.editbat_montoExit();
    p.PageControl1->setCurrentIndex(1);
    QStringList lineas;
    for (int f = 0; f < p.sgDetalleContable->rowCount(); ++f)
        if (!p.sgDetalleContable->cells(1, f).isEmpty())
            lineas << p.sgDetalleContable->cells(1, f) + " " + p.sgDetalleContable->cells(5, f) +
                          " " + p.sgDetalleContable->cells(6, f);
    EXPECT_EQ(lineas, QStringList({"2101 5,879.12 0.00", "4201 20.88 0.00", "1101 0.00 5,900.00"}));
    EXPECT_EQ(p.editpendienteaplicar->text(), "20.88");
    (*mensajes)->clear();
    p.btnGrabarClick();
    EXPECT_EQ((*mensajes)->texts(), QStringList{kBcoTerminado});
    const QString numero = p.editbat_numero->text();
    p.btnLimpiarClick();
    p.editbat_numero->setText(numero);
    p.editbat_numeroExit();
    EXPECT_EQ(p.editaplicado->text(), "5,879.12");
    EXPECT_EQ(p.editbat_monto->text(), "5,900.00");
}

// A pending transfer stored before the booked rate held, opened: its lines are proposed again
// from its rows. A debt of USD 100.00 booked at 58.0000, paid by a dollar transfer at 60.0000
// from the dollar account 200 whose lines carried the debt at 6,000.00: opened, the supplier's
// line is the 5,800.00 it was booked at, the bank pays 100.00 at face value, the premium the
// 5,900.00 those dollars are worth at the day's rate (the account holds none), the exchange
// difference the 200.00 lost.
TEST_P(PantallasBancos, UnaTransaccionGuardadaConLasCifrasViejasSeProponeDeNuevoAlAbrirla)
{
    prueba::banco(c(), {.cta = "200", .descripcionCuenta = "CUENTA EN DOLARES", .cat = "1103",
                        .catPrima = "1104", .mon = "US"});
    prueba::deudaCxp(c(), {.tdo = "CO", .cxp = 3, .monto = 100.00});
    ejecutar("update transacciones_cxp set mon_codigo = 'US', mon_tasa = 58"
             " where tdo_codigo = 'CO' and cxp_codigo = 3");
    prueba::transaccionBanco(c(), {.tipo = "TRA", .numero = 7, .cta = "200", .sup = "S1",
                                   .monto = 100,
                                   .documentos = {{.cxp = 3, .monto = 100, .balance = 0}},
                                   .lineas = {{"2101", 6000, 0}, {"4201", 0, 5900}, {"1103", 0, 100}}});
    ejecutar("update bancos_transacciones set mon_codigo = 'US', mon_tasa = 60 where bat_numero = 7");
    ejecutar("update bancos_transacciones_detalle set mon_codigo = 'US' where bat_numero = 7");
    auto& p = abrir<TFProRegistrarTransaccionesBancos>();
    p.FormActivate();
    enCuenta(p, "TRA", "200");
    p.editbat_numero->setText("7");
    p.editbat_numeroExit();
    QStringList lineas;
    for (int f = 0; f < p.sgDetalleContable->rowCount(); ++f)
        if (!p.sgDetalleContable->cells(1, f).isEmpty())
            lineas << p.sgDetalleContable->cells(1, f) + " " + p.sgDetalleContable->cells(5, f) +
                          " " + p.sgDetalleContable->cells(6, f);
    EXPECT_EQ(lineas, QStringList({"2101 5,800.00 0.00", "4201 200.00 0.00", "1103 0.00 100.00",
                                   "1104 0.00 5,900.00"}));
    (*mensajes)->clear();
    p.btnGrabarClick();
    EXPECT_EQ((*mensajes)->last(), kBcoTerminado);
    EXPECT_EQ(contar("bancos_detalle_contable", "bat_numero = 7 and cat_codigo = '2101' and bdc_debito = 5800"), 1);
}

// A transfer that takes the 7.5 % purchase discount of an invoice of 1,234.57: 1,141.98 paid,
// 92.59 taken, in a company with an exchange-difference account. The discount line comes at the
// working location, as every proposed line, no exchange difference is proposed, and the
// transfer saves as proposed; amount, bank line and discount agree with the documents.
TEST_P(PantallasBancos, TransferenciaConDescuentoSeGrabaConSuLocalidad)
{
    prueba::deudaCxp(c(), {.tdo = "CO", .cxp = 3, .monto = 1234.57});
    auto& p = abrir<TFProRegistrarTransaccionesBancos>();
    p.FormActivate();
    enCuenta(p, "TRA", "100");
    p.editsup_codigo->setText("S1");
    p.editsup_codigoExit();
    p.sgDetalle->setCells(0, 0, "01");
    p.sgDetalle->setCells(1, 0, "CO");
    p.sgDetalle->setCells(2, 0, "3");
    ASSERT_TRUE(p.sgDetalleSelectCell(2, 0));
    p.sgDetalle->setCells(7, 0, "1,141.98");
    ASSERT_TRUE(p.sgDetalleSelectCell(7, 0));
    p.sgDetalle->setCells(8, 0, "92.59");
    ASSERT_TRUE(p.sgDetalleSelectCell(8, 0));
    EXPECT_EQ(p.editbat_monto->text(), "1,141.98");
    p.PageControl1->setCurrentIndex(1);
    QStringList lineas;
    for (int f = 0; f < p.sgDetalleContable->rowCount(); ++f)
        if (!p.sgDetalleContable->cells(1, f).isEmpty())
            lineas << p.sgDetalleContable->cells(0, f) + " " + p.sgDetalleContable->cells(1, f) +
                          " " + p.sgDetalleContable->cells(5, f) + " " +
                          p.sgDetalleContable->cells(6, f);
    EXPECT_EQ(lineas, QStringList({"01 2101 1,234.57 0.00", "01 1101 0.00 1,141.98",
                                   "01 4105 0.00 92.59"}));
    (*mensajes)->clear();
    p.btnGrabarClick();
    EXPECT_EQ((*mensajes)->texts(), QStringList{kBcoTerminado});
    const auto t = CargarTransaccionBanco(c(), "01", "B1", "100", "TRA",
                                          p.editbat_numero->text().toLongLong());
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(num::centavos(t->monto), 114198);
    ASSERT_EQ(t->documentos.size(), 1);
    EXPECT_EQ(num::centavos(t->documentos[0].descuento), 9259);
    QStringList guardadas;
    for (const LineaContableBanco& l : t->contables)
        guardadas << l.loc_codigo + " " + l.cat_codigo + " " + QString::number(l.debito, 'f', 2) +
                         " " + QString::number(l.credito, 'f', 2);
    EXPECT_EQ(guardadas, QStringList({"01 2101 1234.57 0.00", "01 1101 0.00 1141.98",
                                      "01 4105 0.00 92.59"}));
}

// A partial transfer: 20,000.00 typed, then an invoice of 44,999.59 picked. The typed amount
// stays, the invoice takes 20,000.00 of it and keeps 24,999.59; the lines proposed when the
// amount was typed (the supplier's at 0.00) follow what is applied, so the transfer saves as
// proposed.
TEST_P(PantallasBancos, TransferenciaParcialConservaElMontoTecleado)
{
    prueba::deudaCxp(c(), {.tdo = "CO", .cxp = 4, .monto = 44999.59});
    auto& p = abrir<TFProRegistrarTransaccionesBancos>();
    p.FormActivate();
    enCuenta(p, "TRA", "100");
    p.editsup_codigo->setText("S1");
    p.editsup_codigoExit();
    p.editbat_monto->setText("20000");
    Q_EMIT p.editbat_monto->textEdited("20000");
    p.editbat_montoExit();
    p.btnBalanceClick();
    int fila = -1;
    for (int r = 0; r < p.sgBalance->rowCount(); ++r)
        if (p.sgBalance->cells(2, r) == "4") fila = r;
    ASSERT_GE(fila, 0);
    p.sgBalance->setCurrentCell(fila, 0);
    p.sgBalanceDblClick();
    EXPECT_EQ(p.editbat_monto->text(), "20,000.00");
    // What the documents take, shown once the lines are proposed again.
    EXPECT_EQ(p.editaplicado->text(), "20,000.00");
    EXPECT_EQ(p.editpendienteaplicar->text(), "0.00");
    EXPECT_EQ(p.sgDetalle->cells(6, 0), "44,999.59");
    EXPECT_EQ(p.sgDetalle->cells(7, 0), "20,000.00");
    EXPECT_EQ(p.sgDetalle->cells(9, 0), "24,999.59");
    p.PageControl1->setCurrentIndex(1);
    QStringList lineas;
    for (int f = 0; f < p.sgDetalleContable->rowCount(); ++f)
        if (!p.sgDetalleContable->cells(1, f).isEmpty())
            lineas << p.sgDetalleContable->cells(1, f) + " " + p.sgDetalleContable->cells(5, f) +
                          " " + p.sgDetalleContable->cells(6, f);
    EXPECT_EQ(lineas, QStringList({"2101 20,000.00 0.00", "1101 0.00 20,000.00"}));
    (*mensajes)->clear();
    p.btnGrabarClick();
    EXPECT_EQ((*mensajes)->texts(), QStringList{kBcoTerminado});
    const auto t = CargarTransaccionBanco(c(), "01", "B1", "100", "TRA",
                                          p.editbat_numero->text().toLongLong());
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(num::centavos(t->monto), 2000000);
    ASSERT_EQ(t->documentos.size(), 1);
    EXPECT_EQ(num::centavos(t->documentos[0].aplicado), 2000000);
    EXPECT_EQ(num::centavos(t->documentos[0].balance), 2499959);
}

// 512.37 moved out of account "100" into account "200" of the same bank, both kept on ledger
// account "1101": the lines carry it on both sides, so the typed amount stands, the user is
// told why once, and that amount is what the save stores.
TEST_P(PantallasBancos, TraspasoEntreCuentasDeUnaCuentaContableConservaElMonto)
{
    prueba::insertarFila(c(), "bancos_cuentas",
                         {{"cia_codigo", "01"}, {"ban_codigo", "B1"}, {"cta_numero", "200"},
                          {"cta_descripcion", "CUENTA NOMINA"}, {"cat_codigo", "1101"},
                          {"mon_codigo", "RD$"}});
    auto& p = abrir<TFProRegistrarTransaccionesBancos>();
    p.FormActivate();
    enCuenta(p, "DEB", "100");
    p.editbat_monto->setText("512.37");
    p.editbat_montoExit();
    EXPECT_EQ(p.sgDetalleContable->cells(1, 0), "1101");
    EXPECT_EQ(p.sgDetalleContable->cells(6, 0), "512.37");
    // The other account's side, typed by the user.
    (*mensajes)->clear();
    p.sgDetalleContable->setCells(0, 1, "01");
    p.sgDetalleContable->setCells(1, 1, "1101");
    p.sgDetalleContable->setCells(5, 1, "512.37");
    ASSERT_TRUE(p.sgDetalleContable->onRowDone(1));
    EXPECT_EQ(p.editbat_monto->text(), "512.37");
    EXPECT_EQ((*mensajes)->texts(), QStringList{kBcoCuentaBancoAmbosLados});
    // Told once: another line done says nothing more.
    ASSERT_TRUE(p.sgDetalleContable->onRowDone(1));
    EXPECT_EQ((*mensajes)->texts(), QStringList{kBcoCuentaBancoAmbosLados});
    p.btnGrabarClick();
    EXPECT_EQ((*mensajes)->last(), kBcoTerminado);
    const auto t = CargarTransaccionBanco(c(), "01", "B1", "100", "DEB",
                                          p.editbat_numero->text().toLongLong());
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(num::centavos(t->monto), 51237);
}

// A deposit into a dollar account without a premium account: what the dollars are worth above
// their face value has nowhere to go; the proposal refuses, naming the account and where its
// premium account is set, and proposes nothing.
TEST_P(PantallasBancos, DepositoEnCuentaExtranjeraSinCuentaDePrimaSeRehusa)
{
    prueba::banco(c(), {.cta = "200", .descripcionCuenta = "CUENTA EN DOLARES", .cat = "1103",
                        .catPrima = "", .mon = "US"});
    auto& p = abrir<TFProRegistrarTransaccionesBancos>();
    p.FormActivate();
    enCuenta(p, "DPT", "200");
    EXPECT_EQ(p.editmon_codigo->text(), "US");
    p.editmon_tasa->setText("58.25");
    p.editbat_monto->setText("100");
    EXPECT_FALSE(ui::guarded([&] { p.editbat_montoExit(); }));
    EXPECT_EQ((*mensajes)->last(), TextoSinCuentaPrima("B1-200"));
    for (int fila = 0; fila < p.sgDetalleContable->rowCount(); ++fila)
        EXPECT_TRUE(p.sgDetalleContable->cells(1, fila).trimmed().isEmpty()) << fila;
}

// Every bank screen that takes a rate shows and keeps it with the four decimals of the
// currency master's (58.7325, never 58.73).
TEST_P(PantallasBancos, LaTasaConservaSusCuatroDecimales)
{
    prueba::tasaCambio(c(), "US", gs_mon_codigo, 58.7325);
    auto tasa = [](auto& p) {
        p.editmon_codigo->setText("US");
        p.editmon_tasa->clear();
        ui::guarded([&] { p.editmon_codigoExit(); });
        return p.editmon_tasa->text();
    };
    auto& t = abrir<TFProRegistrarTransaccionesBancos>();
    t.FormActivate();
    EXPECT_EQ(tasa(t), "58.7325");
    pantalla->close();
    delete pantalla;
    auto& s = abrir<TFProSolicitarCheques>();
    EXPECT_EQ(tasa(s), "58.7325");
    pantalla->close();
    delete pantalla;
    auto& e = abrir<TFEntradaCheques>();
    EXPECT_EQ(tasa(e), "58.7325");
}

TEST_P(PantallasBancos, GrabadoFallidoLimpiaElNumeroTomado)
{
    auto& p = abrir<TFProRegistrarTransaccionesBancos>();
    p.FormActivate();
    enCuenta(p, "DPT", "100");
    EXPECT_EQ(p.editbat_beneficiario->text(), "CUENTA OPERATIVA");
    p.editbat_monto->setText("500");
    p.editbat_montoExit();
    EXPECT_EQ(p.sgDetalleContable->cells(1, 1), "1001");
    p.sgDetalleContable->setCells(6, 1, "499.99");
    p.btnGrabarClick();
    EXPECT_TRUE((*mensajes)->last().startsWith(kBcoNoBalanceado));
    EXPECT_TRUE(p.editbat_numero->text().isEmpty());
    EXPECT_EQ(p.PageControl1->currentIndex(), 1);
    EXPECT_EQ(contar("bancos_transacciones"), 0);
    EXPECT_EQ(contador("cta_dpt_numero"), 4);
}


// After each change of the accounting grid the amount takes what the lines move on the bank
// account's ledger account ("1101"), debit plus credit; with no such line the typed amount stays.
TEST_P(PantallasBancos, ElMontoSigueLaLineaDeLaCuentaDeBanco)
{
    prueba::cuentaContable(c(), "6105");
    prueba::cuentaContable(c(), "4110");
    struct Linea {
        QString cat;
        QString debito, credito;
    };
    struct Caso {
        const char* nombre;
        QString tecleado;
        QList<Linea> lineas;
        QString mostrado;
        double guardado;
    };
    const QList<Caso> casos = {
        {"cargo bancario", "1250.75",
         {{"1101", "1,238.40", ""}, {"6105", "12.35", ""}, {"1001", "", "1,250.75"}},
         "1,238.40", 1238.40},
        {"dos lineas del banco", "1000",
         {{"1101", "700.25", ""}, {"1101", "300.10", ""}, {"4110", "", "1,000.35"}},
         "1,000.35", 1000.35},
        {"sin linea del banco", "500",
         {{"6105", "500.00", ""}, {"1001", "", "500.00"}}, "500.00", 500},
    };
    for (const Caso& k : casos) {
        if (pantalla) {
            pantalla->close();
            delete pantalla;
        }
        auto& p = abrir<TFProRegistrarTransaccionesBancos>();
        p.FormActivate();
        p.cbbat_tipo->setCode("DPT");
        p.cbbat_tipoExit();
        p.editban_codigo->setText("B1");
        p.editban_codigoExit();
        p.editcta_numero->setText("100");
        p.editcta_numeroExit();
        p.editbat_monto->setText(k.tecleado);
        p.editbat_montoExit();
        // The lines as the user types them over the proposal.
        p.sgDetalleContable->clearCells();
        p.sgDetalleContable->setRowCount(static_cast<int>(k.lineas.size()) + 1);
        for (int r = 0; r < k.lineas.size(); ++r) {
            p.sgDetalleContable->setCells(0, r, "01");
            p.sgDetalleContable->setCells(1, r, k.lineas[r].cat);
            p.sgDetalleContable->setCells(5, r, k.lineas[r].debito);
            p.sgDetalleContable->setCells(6, r, k.lineas[r].credito);
        }
        EXPECT_EQ(p.editbat_monto->text(), k.mostrado) << k.nombre;
        p.btnGrabarClick();
        EXPECT_EQ((*mensajes)->last(), kBcoTerminado) << k.nombre;
        const auto t = CargarTransaccionBanco(c(), "01", "B1", "100", "DPT",
                                              p.editbat_numero->text().toLongLong());
        ASSERT_TRUE(t.has_value()) << k.nombre;
        EXPECT_NEAR(t->monto, k.guardado, 0.001) << k.nombre;
    }
    // A stored deposit loads with its own amount whatever its lines; changing a line then
    // brings the amount to the bank line.
    auto& p = *qobject_cast<TFProRegistrarTransaccionesBancos*>(pantalla.data());
    p.btnLimpiarClick();
    ejecutar("update bancos_transacciones set bat_monto = 1250.75 where bat_numero = 5");
    p.editbat_numero->setText("5");
    p.editbat_numeroExit();
    EXPECT_EQ(p.editbat_monto->text(), "1,250.75");
    p.sgDetalleContable->setCells(5, 1, "12.36");
    EXPECT_EQ(p.editbat_monto->text(), "1,238.40");
}

}  // namespace
