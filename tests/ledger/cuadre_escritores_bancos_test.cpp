// The writers' table, banks, payroll and ledger (see ledger/cuadre_escritores.h): bank
// transactions and their journal entries, payroll and its cheque requests.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <cmath>

#include "banks/entradacheques.h"
#include "banks/fixture_posteo.h"
#include "banks/libro_banco.h"
#include "banks/screens/uproregistrartransaccionesbancos.h"
#include "banks/solicitudcheques.h"
#include "banks/transaccionbanco.h"
#include "core/context/globals.h"
#include "core/cuadrecontable.h"
#include "ledger/cuadre_escritores.h"
#include "ledger/cuadre_nomina.h"
#include "ledger/generacion.h"
#include "ledger/mayor_fixture.h"
#include "ledger/mayorizacion.h"
#include "payables/cxp_filas.h"
#include "payroll/actualizacionnomina.h"
#include "payroll/chequesnomina.h"
#include "payroll/generacionnomina.h"
#include "payroll/mayor_nomina.h"
#include "payroll/netonomina.h"
#include "platform/db/query.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "support/bancos_prueba.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/nomina_prueba.h"
#include "support/pantalla.h"

namespace {

using prueba::AlCambio;
using prueba::EnCentavos;
using prueba::TasasNomina;

// ---------------------------------------------------------------- bank journal at a rate

// The ledger's small chart and 2025 calendar with bank B1 account 100 in dollars on 1101,
// converted at the rate typed when its entry is made; deposits go to the journal code "DDPT".
class CuadreEntradaBancos : public prueba::Mayor {
  protected:
    void SetUp() override
    {
        Mayor::SetUp();
        if (HasFatalFailure()) return;
        gs_mon_codigo = "RD$";
        prueba::banco(c(), {.mon = "US"});
        ejecutar("update bancos_cuentas set cta_conversion_tasa = 'S'");
        prueba::parametrosBanco(c(), {});
        ejecutar("update parametros_bco set cdi_depositos = 'DDPT'");
        prueba::insertarFila(c(), "codigos_diario",
                             {{"cia_codigo", "01"},
                              {"cdi_codigo", "DDPT"},
                              {"cdi_descripcion", "DEPOSITOS"},
                              {"cdi_ultimo_numero", 0}});
    }
    bool sqlite() const { return GetParam() == db::Engine::Sqlite; }

    // A posted deposit of the day: each debit on an account of its own, the credit on 1101.
    void deposito(qint64 n, const QDate& fecha, const QList<double>& debitos, double credito)
    {
        const QStringList cuentas{"6101", "2101", "3101", "4101"};
        QList<prueba::LineaBancoPrueba> lineas;
        for (qsizetype i = 0; i < debitos.size(); ++i)
            lineas << prueba::LineaBancoPrueba{
                .cat = cuentas.at(i % cuentas.size()), .debito = debitos[i], .estado = "A"};
        lineas << prueba::LineaBancoPrueba{.cat = "1101", .credito = credito, .estado = "A"};
        prueba::transaccionBanco(c(), {.tipo = "DPT",
                                       .numero = n,
                                       .monto = credito,
                                       .estado = "A",
                                       .fecha = fecha,
                                       .lineas = lineas});
    }
    // Enters the day's deposits at the rate and returns the entry's debits and credits.
    cuadre::Suma entrada(const QDate& dia, double tasa)
    {
        OrigenCheques o({.ban_codigo = "B1", .cta_numero = "100", .bat_tipo = "DPT", .tasa = tasa});
        CriterioGeneracion k;
        k.pfi_ano = dia.year();
        k.dpf_codigo = dia.month();
        k.cdi_codigo = "DDPT";
        k.desde = k.hasta = dia;
        const qint64 n = GenerarEntradaContable(c(), o, k, ResumirEntradaCheques(c(), o, k));
        db::Query q(c(),
                    "select dgd_debito, dgd_credito from diario_general_detalle"
                    " where cdi_codigo = 'DDPT' and dig_codigo = :n");
        q.bind("n", n).open();
        cuadre::Suma s;
        for (const db::Row& r : q.rows()) {
            s.debitos += cuadre::Centavos(r.dbl("dgd_debito"));
            s.creditos += cuadre::Centavos(r.dbl("dgd_credito"));
        }
        return s;
    }
};
QUIMBO_EN_MOTORES(CuadreEntradaBancos);

TEST_P(CuadreEntradaBancos, ConvertedAtTheRateTheEntryBalancesAndPosts)
{
    // 100.01 + 200.01 + 300.01 against 600.03 at 58.25: rounded line by line, 34,951.74
    // against 34,951.75.
    deposito(1, QDate(2025, 3, 10), {100.01, 200.01, 300.01}, 600.03);
    const cuadre::Suma s = entrada(QDate(2025, 3, 10), 58.25);
    EXPECT_TRUE(s.cuadra()) << s.debitos << " " << s.creditos;
    EXPECT_EQ(s.debitos, 3495174);  // 5,825.58 + 11,650.58 + 17,475.58; the bank line takes it
    CriterioMayorizacion m;
    m.fechaDesde = QDate(2025, 3, 1);
    m.fechaHasta = QDate(2025, 3, 31);
    EXPECT_EQ(MayorizarEntradas(c(), m), 4);
    prueba::VerificarEscritos(c());
}

// The row: a day's deposit of one to four drawn debits of one to six digits, entered in the journal
// at a drawn rate; then every month posted.
TEST_P(CuadreEntradaBancos, DrawnDepositsEnteredAtDrawnRates)
{
    QDate dia(2025, 1, 1);
    int numero = 0;
    prueba::Recorrer(11805, 40, [&](prueba::Sorteo& s) {
        QList<double> debitos;
        qint64 total = 0;
        for (int i = 0, n = s.entero(1, 4); i < n; ++i) {
            debitos << s.montoAmplio();
            total += EnCentavos(debitos.last());
        }
        const double tasa = s.tasaCambio();
        s.anotar(QString("debits %1 at %2").arg(prueba::Texto(debitos)).arg(tasa, 0, 'f', 4));
        deposito(++numero, dia, debitos, prueba::DeCentavos(total));
        const cuadre::Suma e = entrada(dia, tasa);
        EXPECT_TRUE(e.cuadra()) << e.debitos << " " << e.creditos;
        dia = dia.addDays(1);
    });
    // A posting run takes one period: month by month, every entry is accepted.
    for (QDate mes(2025, 1, 1); mes < dia; mes = mes.addMonths(1)) {
        CriterioMayorizacion m;
        m.fechaDesde = mes;
        m.fechaHasta = mes.addMonths(1).addDays(-1);
        EXPECT_GT(MayorizarEntradas(c(), m), 0) << mes.month();
    }
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- bank entry

class CuadreTransaccionBanco : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ADMIN";
        gs_mon_codigo = "RD$";
        prueba::banco(c(), {.dpt = 4});
        prueba::parametrosBanco(c(), {});
        for (const char* cat : {"1101", "2101", "6101"}) prueba::cuentaContable(c(), cat);
    }
};
QUIMBO_EN_MOTORES(CuadreTransaccionBanco);

TEST_P(CuadreTransaccionBanco, ALineWithAnAmountAndNoAccountIsRefused)
{
    // 500.00 D / (no account) 100.00 C / 400.00 C would be stored as 500 against 400.
    TransaccionBanco t;
    t.ban_codigo = "B1";
    t.cta_numero = "100";
    t.bat_tipo = "DPT";
    t.fecha = QDate(2026, 3, 20);
    t.beneficiario = "DEPOSITO";
    t.monto = 500;
    t.mon_codigo = "RD$";
    t.mon_tasa = 1;
    LineaContableBanco banco, sinCuenta, otra;
    banco.loc_codigo = sinCuenta.loc_codigo = otra.loc_codigo = "01";
    banco.cat_codigo = "1101";
    banco.debito = 500;
    sinCuenta.credito = 100;
    otra.cat_codigo = "2101";
    otra.credito = 400;
    t.contables = {banco, sinCuenta, otra};
    GrabadorTransaccionBanco g;
    EXPECT_FALSE(g.grabar(c(), t));
    EXPECT_EQ(g.error(), kBcoCuentaNoCatalogo);
    EXPECT_EQ(contar("bancos_transacciones"), 0);
    EXPECT_EQ(contar("bancos_detalle_contable"), 0);

    // The same lines with the account placed are saved, balanced.
    t.contables[1].cat_codigo = "6101";
    EXPECT_TRUE(g.grabar(c(), t)) << g.error().toStdString();
    prueba::VerificarEscritos(c());

    // A deposit in dollars on an account without a premium account: refused, no line without
    // one; with it, the deposit balances: 100.10 at face value, 5,730.73 of premium, 5,830.83 of
    // cash.
    EntradaPropuesta e;
    e.monto = 100.10;
    e.bat_tipo = "DPT";
    e.hayCuenta = true;
    e.monedaExtranjera = true;
    e.tasa = 58.25;
    e.cuentaBanco = "B1-100";
    e.catBanco = "1101";
    e.catDiferencia = "4201";
    e.catEfectivo = "1001";
    e.loc_codigo = "01";
    EXPECT_EQ(prueba::rechazo([&] { ProponerLineasContables(e, {}); }), TextoSinCuentaPrima("B1-100"));
    e.catPrimaCuenta = "1102";
    const PropuestaContable q = ProponerLineasContables(e, {});
    ASSERT_EQ(q.lineas.size(), 3);
    EXPECT_EQ(EnCentavos(q.lineas[1].debito), 573073);
    EXPECT_EQ(EnCentavos(q.lineas[2].credito), 583083);
    EXPECT_EQ(TotalizarLineas(q.lineas).debito, TotalizarLineas(q.lineas).credito);
}

// ---------------------------------------------------------------- bank payments at a rate

// The banks' posting base (supplier S1 on 2101, bank B1 account 100 in pesos on 1101, cash 1001,
// exchange differences 4201), with dollars "US" held in account 200 of B1 (1103, its premium
// account 1104): transfers, checks of the register and deposits of drawn amounts, and check
// requests of S1's debts, each saved with the lines its screen proposes, posted, one in two
// reversed and posted again.
class CuadrePagoBanco : public prueba::BasePosteoBancos {
  protected:
    void SetUp() override
    {
        BasePosteoBancos::SetUp();
        if (HasFatalFailure()) return;
        for (const char* cat : {"1001", "1102", "2101", "2105", "2106", "4105", "4201"})
            prueba::cuentaContable(c(), cat);
        prueba::banco(c(), {.cta = "200", .descripcionCuenta = "CUENTA EN DOLARES", .dpt = 0,
                            .tra = 0, .cat = "1103", .catPrima = "1104", .mon = "US"});
        ejecutar("update bancos_cuentas set cta_chk_numero = 0 where cta_numero = '200'");
        ejecutar("update parametros_con set cat_itbis_retenido = '2105' where cia_codigo = '01'");
        prueba::siFalta(c(), "secuencias", {{"cia_codigo", "01"}, {"sec_codigo", "SCK"}},
                        {{"sec_ultimo", 0}, {"sec_estado", "A"}});
        (*mensajes)->setFallback(true);
    }
    bool sqlite() const { return GetParam() == db::Engine::Sqlite; }

    // A posted debt of S1 in the currency, in cents, booked at tasa when one is given; its
    // number (from 100 on).
    qint64 deuda(qint64 centavos, const QString& mon, double tasa = 0)
    {
        const qint64 n = 100 + ++deudas_;
        prueba::deudaCxp(c(), {.tdo = "CO", .cxp = n, .monto = prueba::DeCentavos(centavos)});
        ejecutar("update transacciones_cxp set mon_codigo = :m, cxp_referencia = :r"
                 " where tdo_codigo = 'CO' and cxp_codigo = :n",
                 {{"m", mon}, {"r", QString("F-" + QString::number(n))}, {"n", n}});
        if (tasa > 0)
            ejecutar("update transacciones_cxp set mon_tasa = :t"
                     " where tdo_codigo = 'CO' and cxp_codigo = :n",
                     {{"t", tasa}, {"n", n}});
        return n;
    }
    qint64 balance(qint64 n)
    {
        return prueba::MontoConsulta(c(),
                                     "select cxp_balance from transacciones_cxp"
                                     " where tdo_codigo = 'CO' and cxp_codigo = :n",
                                     {{"n", n}});
    }
    // A transaction of account 100 (pesos) or 200 (dollars) on 20/03/2026: a payment of S1's
    // rows, or with none a deposit.
    static TransaccionBanco transaccion(const QString& cta, const QString& tipo, double monto,
                                        const QString& mon, double tasa,
                                        const QList<DocumentoBanco>& filas = {})
    {
        TransaccionBanco t;
        t.ban_codigo = "B1";
        t.cta_numero = cta;
        t.bat_tipo = tipo;
        t.fecha = QDate(2026, 3, 20);
        t.monto = monto;
        t.mon_codigo = mon;
        t.mon_tasa = tasa;
        t.documentos = filas;
        if (tipo == "DPT") {
            t.beneficiario = "DEPOSITO";
        } else {
            t.beneficiario_codigo = "S1";
            t.beneficiario = "SUPLIDOR S1";
        }
        return t;
    }
    // The lines the entry proposes when its accounting tab is opened.
    QList<LineaContableBanco> propuestas(const TransaccionBanco& t, bool registro)
    {
        return ProponerLineasContables(EntradaPropuestaDe(c(), t, registro), {}).lineas;
    }
    // What posting moves: S1's payable rows.
    QStringList saldos()
    {
        return prueba::Saldos(c(), "transacciones_cxp",
                              {"loc_codigo", "tdo_codigo", "cxp_codigo", "cxp_item"},
                              {"cxp_balance", "cxp_monto_pagado"}, "cxp_estado = 'A'");
    }
    void postear(prueba::Sorteo& s, const ClaveTransaccionBanco& k)
    {
        const QStringList antes = saldos();
        ASSERT_TRUE(ActualizarTransaccionBanco(c(), k));
        if (s.una(2)) {
            ASSERT_TRUE(DesactualizarTransaccionBanco(c(), k));
            EXPECT_EQ(saldos(), antes) << "what reversing gives back";
            ASSERT_TRUE(ActualizarTransaccionBanco(c(), k));
        }
    }
    // The lines of the stored transaction on the account, in cents (debits less credits).
    qint64 neto(const ClaveTransaccionBanco& k, const QString& cat)
    {
        return prueba::MontoConsulta(c(),
                                     "select sum(bdc_debito - bdc_credito) from"
                                     " bancos_detalle_contable where cta_numero = :c"
                                     " and bat_tipo = :t and bat_numero = :n and cat_codigo = :cat",
                                     {{"c", k.cta_numero}, {"t", k.bat_tipo}, {"n", k.bat_numero},
                                      {"cat", cat}});
    }
    // Every stored line on the account, in cents (debits less credits).
    qint64 cuenta(const QString& cat)
    {
        return prueba::MontoConsulta(c(),
                                     "select sum(bdc_debito - bdc_credito) from"
                                     " bancos_detalle_contable where cat_codigo = :cat",
                                     {{"cat", cat}});
    }
    // The account's book balance at the end, in cents of its currency.
    qint64 libro(const QString& cta)
    {
        const LibroBanco l = LeerLibroBanco(c(), "B1", cta, {}, QDate(2030, 1, 1), true);
        return l.lineas.isEmpty() ? EnCentavos(l.balanceInicial)
                                  : EnCentavos(l.lineas.last().balance);
    }
    int deudas_ = 0;
};
QUIMBO_EN_MOTORES(CuadrePagoBanco);


// The row: a transfer or a check of the register paying part or all of a drawn debt of one to
// six digits, in pesos from account 100, or in dollars from account 200 (the debt then in
// dollars, booked at a drawn rate, the payment's own one time in two), one in two taking a
// purchase discount out of what it settles; or a deposit in pesos, or in dollars at a drawn rate.
// Saved with the lines the screen proposes when its accounting tab is opened (the discount line
// included), posted, one in two reversed and posted again. Worked here in cents, as an accountant
// books it: the dollar account holds its dollars at face value and its premium account what they
// were carried in at above it (a deposit at its rate; the premium held over the dollars held is
// the rate a payment takes them out at); the supplier's line is what the debt was booked at for
// the part settled, the discount line the discount at that rate, the exchange difference what the
// part applied was booked at less what the dollars paid for it were carried at; a deposit brings
// in the pesos it is worth and books no exchange difference. The debt is lowered by what was
// applied and discounted, a debt settled in full at exactly 0; the book moves by the amount. One
// in eight has a line changed by drawn cents before the save: refused with the difference,
// nothing written.
TEST_P(CuadrePagoBanco, DrawnTransfersChecksAndDepositsAtDrawnRates)
{
    QMap<QString, qint64> libroEsperado{{"100", libro("100")}, {"200", libro("200")}};
    qint64 dolares = 0, prima = 0;  // what account 200 holds: face value and its premium, in cents
    qint64 suplidor = 0, diferencia = 0, descuentos = 0;  // 2101, 4201 and 4105, in cents
    int conDescuento = 0, rechazados = 0, pagosDolares = 0, depositosDolares = 0, otraTasa = 0;
    prueba::Recorrer(13703, 24, [&](prueba::Sorteo& s) {
        const QString tipo = s.de(QStringList{"TRA", "CHK", "DPT"});
        const bool enDolares = s.una(2);
        const double tasa = enDolares ? s.tasaCambio() : 1;
        TransaccionBanco t =
            transaccion(enDolares ? "200" : "100", tipo, 0, enDolares ? "US" : "RD$", tasa);
        qint64 n = 0, debe = 0, aplicado = 0, descuento = 0;
        double tasaDeuda = 1;
        if (tipo == "DPT") {
            t.monto = s.montoAmplio();
        } else {
            debe = EnCentavos(s.montoAmplio());
            tasaDeuda = !enDolares ? 1 : s.una(2) ? tasa : s.tasaCambio();
            if (tasaDeuda != tasa) ++otraTasa;
            n = deuda(debe, t.mon_codigo, enDolares ? tasaDeuda : 0);
            // What the payment settles: all of the debt or part of it, the discount out of it.
            const qint64 salda = s.una(3) ? debe : EnCentavos(s.monto(0.01, prueba::DeCentavos(debe)));
            if (salda >= 2 && s.una(2)) {
                descuento = EnCentavos(s.monto(0.01, prueba::DeCentavos(salda - 1)));
                ++conDescuento;
            }
            aplicado = salda - descuento;
            t.documentos << fila(prueba::DeCentavos(debe), prueba::DeCentavos(aplicado),
                                 prueba::DeCentavos(descuento), t.mon_codigo, tasaDeuda, n);
            t.monto = prueba::DeCentavos(aplicado);
        }
        s.anotar(QString("%1 of %2 %3 at %4, debt %5 at %6, discount %7; account 200 holds %8 and %9")
                     .arg(tipo)
                     .arg(t.monto, 0, 'f', 2)
                     .arg(t.mon_codigo)
                     .arg(tasa, 0, 'f', 4)
                     .arg(prueba::DeCentavos(debe), 0, 'f', 2)
                     .arg(tasaDeuda, 0, 'f', 4)
                     .arg(prueba::DeCentavos(descuento), 0, 'f', 2)
                     .arg(prueba::DeCentavos(dolares), 0, 'f', 2)
                     .arg(prueba::DeCentavos(prima), 0, 'f', 2));
        t.contables = propuestas(t, tipo == "CHK");
        GrabadorTransaccionBanco g;
        g.registroCheques = tipo == "CHK";
        const QString catBanco = enDolares ? "1103" : "1101";
        if (s.rechazo()) {
            // The user changes the bank line by some cents: the save refuses the difference.
            ++rechazados;
            const qint64 cambio = s.entero(1, 99);
            for (LineaContableBanco& l : t.contables)
                if (l.cat_codigo == catBanco) {
                    if (l.debito > 0) l.debito += prueba::DeCentavos(cambio);
                    else l.credito += prueba::DeCentavos(cambio);
                    break;
                }
            s.anotar(QString("bank line changed by %1").arg(prueba::DeCentavos(cambio), 0, 'f', 2));
            const qint64 h = contar("bancos_transacciones"), d = contar("bancos_transacciones_detalle"),
                         l = contar("bancos_detalle_contable");
            EXPECT_FALSE(g.grabar(c(), t));
            const qint64 dif = tipo == "DPT" ? cambio : -cambio;
            EXPECT_EQ(g.error(), kBcoNoBalanceado + QString::number(prueba::DeCentavos(dif), 'f', 4))
                << "the refusal";
            EXPECT_EQ(contar("bancos_transacciones"), h);
            EXPECT_EQ(contar("bancos_transacciones_detalle"), d);
            EXPECT_EQ(contar("bancos_detalle_contable"), l);
            EXPECT_EQ(t.bat_numero, 0) << "the number given back";
            return;
        }
        ASSERT_TRUE(g.grabar(c(), t)) << g.error().toStdString();
        const ClaveTransaccionBanco k{"B1", t.cta_numero, tipo, t.bat_numero};
        EXPECT_EQ(prueba::Descuadres(c()), QStringList()) << "the saved detail";
        const qint64 monto = EnCentavos(t.monto);
        EXPECT_EQ(prueba::MontoConsulta(c(),
                                        "select bat_monto from bancos_transacciones"
                                        " where cta_numero = :c and bat_tipo = :t and bat_numero = :n",
                                        {{"c", t.cta_numero}, {"t", tipo}, {"n", t.bat_numero}}),
                  monto)
            << "the stored amount";
        // The pesos the money is worth: what comes in at its rate, what goes out at the rate the
        // account carries its dollars at (their premium over them), or at the day's rate when it
        // holds none.
        qint64 pesos = monto;
        if (enDolares) {
            if (tipo == "DPT" || dolares <= 0)
                pesos = AlCambio(monto, tasa);
            else
                pesos = monto + prueba::DividirRedondeando(monto * prima, dolares);
        }
        if (tipo == "DPT") {
            EXPECT_EQ(neto(k, catBanco), monto) << "the bank line, at face value";
            EXPECT_EQ(neto(k, "1104"), pesos - monto) << "the premium of the dollars deposited";
            EXPECT_EQ(neto(k, "1001"), -pesos) << "the cash deposited, in pesos";
            EXPECT_EQ(neto(k, "4201"), 0) << "no exchange difference where no rate changed";
            if (enDolares) {
                dolares += monto;
                prima += pesos - monto;
                ++depositosDolares;
            }
        } else {
            // What the debt was booked at for the part settled, and for the discount.
            const qint64 saldado = AlCambio(debe, tasaDeuda) - AlCambio(debe - aplicado - descuento, tasaDeuda);
            const qint64 descuentoPesos = AlCambio(descuento, tasaDeuda);
            EXPECT_EQ(neto(k, catBanco), -monto) << "the bank line, at face value";
            EXPECT_EQ(neto(k, "1104"), -(pesos - monto)) << "the premium the dollars paid carried";
            EXPECT_EQ(neto(k, "2101"), saldado) << "the supplier line: what the debt was booked at";
            EXPECT_EQ(neto(k, "4105"), -descuentoPesos) << "the discount line";
            EXPECT_EQ(neto(k, "4201"), -(saldado - descuentoPesos - pesos)) << "the exchange difference";
            EXPECT_EQ(prueba::MontoConsulta(c(),
                                            "select btd_monto_descuento from"
                                            " bancos_transacciones_detalle where cta_numero = :c"
                                            " and bat_tipo = :t and bat_numero = :n",
                                            {{"c", t.cta_numero}, {"t", tipo}, {"n", t.bat_numero}}),
                      descuento)
                << "the stored discount";
            suplidor += saldado;
            descuentos -= descuentoPesos;
            diferencia -= saldado - descuentoPesos - pesos;
            if (enDolares) {
                dolares -= monto;
                prima -= pesos - monto;
                ++pagosDolares;
            }
        }
        postear(s, k);
        libroEsperado[t.cta_numero] += tipo == "DPT" ? monto : -monto;
        EXPECT_EQ(libro(t.cta_numero), libroEsperado.value(t.cta_numero)) << "the bank book";
        if (n) {
            EXPECT_EQ(balance(n), debe - aplicado - descuento) << "the debt after the payment";
            if (debe == aplicado + descuento) {
                EXPECT_EQ(BalanceFilaCxp(c(), {"CO", n, {}, "S1"}), 0.0) << "paid in full";
            }
        }
        // The dollar account in the books: its dollars at face value, their premium beside them.
        EXPECT_EQ(cuenta("1103"), dolares) << "the dollar account";
        EXPECT_EQ(cuenta("1104"), prima) << "its premium";
        EXPECT_EQ(cuenta("2101"), suplidor) << "the supplier's account";
        EXPECT_EQ(cuenta("4201"), diferencia) << "the exchange differences";
        EXPECT_EQ(cuenta("4105"), descuentos) << "the purchase discounts";
    });
    if (prueba::Sorteos(24) >= 24) {
        EXPECT_GT(conDescuento, 0);
        EXPECT_GT(rechazados, 0);
        EXPECT_GT(pagosDolares, 0);
        EXPECT_GT(depositosDolares, 0);
        EXPECT_GT(otraTasa, 0);
    }
    prueba::VerificarEscritos(c());
}

// Fixed: dollars are paid out at the rate they came in at. USD 100.00 deposited at 58.0000 into
// the dollar account (bank 100.00 and premium 5,700.00 against 5,800.00 of cash); then a debt of
// USD 100.00 booked at 58.0000 paid whole by a dollar transfer at 60.0000: the supplier's line is
// the 5,800.00 it was booked at, the bank pays 100.00 at face value and its premium gives up the
// 5,700.00 those dollars carried. The premium account ends at 0.00, the exchange differences at
// 0.00, the supplier's line cancels the debt's 5,800.00.
TEST_P(CuadrePagoBanco, DollarsArePaidOutAtTheRateTheyCameInAt)
{
    TransaccionBanco dpt = transaccion("200", "DPT", 100.00, "US", 58.0);
    dpt.fecha = QDate(2026, 3, 18);
    dpt.contables = propuestas(dpt, false);
    GrabadorTransaccionBanco g;
    ASSERT_TRUE(g.grabar(c(), dpt)) << g.error().toStdString();
    ASSERT_TRUE(ActualizarTransaccionBanco(c(), {"B1", "200", "DPT", dpt.bat_numero}));
    EXPECT_EQ(cuenta("1103"), 10000);
    EXPECT_EQ(cuenta("1104"), 570000);
    EXPECT_EQ(cuenta("1001"), -580000);

    const qint64 n = deuda(10000, "US", 58.0);
    TransaccionBanco t = transaccion("200", "TRA", 100.00, "US", 60.0, {fila(100, 100, 0, "US", 58.0, n)});
    t.contables = propuestas(t, false);
    ASSERT_TRUE(g.grabar(c(), t)) << g.error().toStdString();
    ASSERT_TRUE(ActualizarTransaccionBanco(c(), {"B1", "200", "TRA", t.bat_numero}));
    EXPECT_EQ(cuenta("2101"), 580000) << "what the debt was booked at";
    EXPECT_EQ(cuenta("1103"), 0) << "the dollars paid out";
    EXPECT_EQ(cuenta("1104"), 0) << "their premium with them";
    EXPECT_EQ(cuenta("4201"), 0) << "no exchange difference where no rate changed";
    EXPECT_EQ(balance(n), 0);

    // A dollar account without a premium account cannot say what its dollars are worth: the
    // proposal refuses, naming the account and where it is set.
    ejecutar("update bancos_cuentas set cat_prima = '' where cta_numero = '200'");
    const QString texto = prueba::rechazo([&] { propuestas(dpt, false); });
    EXPECT_TRUE(texto.contains("B1-200")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Definición de Bancos > Cuentas")) << texto.toStdString();
}

// Fixed: dollars leave at the rate the account's book carries them at as it stands when the
// payment is entered, whatever the dates: lines already booked are never valued again, so a
// rate worked from the transactions dated up to the payment's leaves premium behind with no
// dollars. Entered in this order: USD 100.10 deposited at 58.7325 on the 1st (5,879.12); a debt
// of USD 100.10 booked at 58.7325 paid by a dollar transfer at 60.0000 dated the 10th; USD 33.33
// deposited at 61.1111 dated the 5th (2,036.83); a debt of USD 33.33 booked at 61.1111 paid by a
// dollar transfer at 62.0000 dated the 7th. Each payment takes out the dollars its debt was
// booked at: the account and its premium end at 0.00 with no exchange difference, and the
// supplier's lines carry 5,879.12 + 2,036.83.
TEST_P(CuadrePagoBanco, DollarsEnteredOutOfDateOrderLeaveNoPremiumOnceTheAccountIsEmpty)
{
    GrabadorTransaccionBanco g;
    const auto grabar = [&](TransaccionBanco t, const QDate& fecha) {
        t.fecha = fecha;
        t.contables = propuestas(t, false);
        ASSERT_TRUE(g.grabar(c(), t)) << g.error().toStdString();
        ASSERT_TRUE(ActualizarTransaccionBanco(c(), {"B1", "200", t.bat_tipo, t.bat_numero}));
    };
    grabar(transaccion("200", "DPT", 100.10, "US", 58.7325), QDate(2026, 3, 1));
    const qint64 n1 = deuda(10010, "US", 58.7325);
    grabar(transaccion("200", "TRA", 100.10, "US", 60.0, {fila(100.10, 100.10, 0, "US", 58.7325, n1)}),
           QDate(2026, 3, 10));
    grabar(transaccion("200", "DPT", 33.33, "US", 61.1111), QDate(2026, 3, 5));
    const qint64 n2 = deuda(3333, "US", 61.1111);
    grabar(transaccion("200", "TRA", 33.33, "US", 62.0, {fila(33.33, 33.33, 0, "US", 61.1111, n2)}),
           QDate(2026, 3, 7));
    EXPECT_EQ(cuenta("1103"), 0) << "the dollars paid out";
    EXPECT_EQ(cuenta("1104"), 0) << "their premium with them";
    EXPECT_EQ(cuenta("4201"), 0) << "no exchange difference where no rate changed";
    EXPECT_EQ(cuenta("2101"), 587912 + 203683) << "what the debts were booked at";
    EXPECT_EQ(balance(n1), 0);
    EXPECT_EQ(balance(n2), 0);
}

// Fixed: the rate a document was booked at holds in its own currency. A debt of USD 100.00 booked
// at 58.0000 paid whole by a dollar transfer at 60.0000 from an account that holds no dollars
// yet: the supplier's line is the 5,800.00 it was booked at, the bank pays 100.00 at face value
// and its premium 5,900.00 (the dollars bought at the day's rate), the exchange difference is the
// 200.00 lost. Posted, the debt is paid and the supplier's account owes nothing.
TEST_P(CuadrePagoBanco, ADollarDebtIsSettledAtItsBookedRateInItsOwnCurrency)
{
    const qint64 n = deuda(10000, "US", 58.0);
    TransaccionBanco t = transaccion("200", "TRA", 100.00, "US", 60.0, {fila(100, 100, 0, "US", 58.0, n)});
    t.contables = propuestas(t, false);
    GrabadorTransaccionBanco g;
    ASSERT_TRUE(g.grabar(c(), t)) << g.error().toStdString();
    const ClaveTransaccionBanco k{"B1", "200", "TRA", t.bat_numero};
    ASSERT_TRUE(ActualizarTransaccionBanco(c(), k));
    EXPECT_EQ(neto(k, "2101"), 580000) << "the supplier's line";
    EXPECT_EQ(neto(k, "1103"), -10000) << "the bank line";
    EXPECT_EQ(neto(k, "1104"), -590000) << "the premium";
    EXPECT_EQ(neto(k, "4201"), 20000) << "the exchange difference";
    EXPECT_EQ(balance(n), 0);
}

// Fixed: what the rows say is what the lines book. A peso check of the register of 1,000.00
// applying a 900.00 debt, and a transfer of 1,000.00 typed beside 900.00 applied: the supplier's
// line is the 900.00 the debt goes down by, and the save refuses the 100.00 the rows do not apply
// ("El monto debe ser igual a lo aplicado."), nothing written; as a supplier advance, with the
// 100.00 typed on the advances account, it is saved.
TEST_P(CuadrePagoBanco, TheSupplierLineIsWhatTheRowsApply)
{
    ejecutar("update parametros_bco set par_validar_neto = 'S'");
    prueba::cuentaContable(c(), "1301");
    for (const char* tipo : {"CHK", "TRA"}) {
        SCOPED_TRACE(tipo);
        const qint64 n = deuda(90000, "RD$");
        TransaccionBanco t =
            transaccion("100", tipo, 1000.00, "RD$", 1, {fila(900, 900, 0, "RD$", 1, n)});
        t.contables = propuestas(t, QString(tipo) == "CHK");
        qint64 suplidor = 0;
        for (const LineaContableBanco& l : t.contables)
            if (l.cat_codigo == "2101") suplidor += EnCentavos(l.debito) - EnCentavos(l.credito);
        EXPECT_EQ(suplidor, 90000) << "the supplier's line";
        for (const LineaContableBanco& l : t.contables) EXPECT_NE(l.cat_codigo, "4201");
        GrabadorTransaccionBanco g;
        g.registroCheques = QString(tipo) == "CHK";
        const qint64 antes = contar("bancos_transacciones");
        EXPECT_FALSE(g.grabar(c(), t));
        EXPECT_EQ(g.error(), "El monto debe ser igual a lo aplicado.");
        EXPECT_EQ(contar("bancos_transacciones"), antes);
        // An advance keeps what it does not apply on the advances account.
        t.avance = true;
        t.contables = {BasePosteoBancos::linea("2101", 900.00, 0),
                       BasePosteoBancos::linea("1301", 100.00, 0),
                       BasePosteoBancos::linea("1101", 0, 1000.00)};
        EXPECT_TRUE(g.grabar(c(), t)) << g.error().toStdString();
    }
}

// Fixed: a row with a discount and nothing applied is stored and posted. A transfer of 500.00
// paying CO A whole and taking CO B (owing 1,000.00) with 0.00 applied and a 1,000.00 discount:
// proposed 2101 1,500.00 against the bank's 500.00 and the discount's 1,000.00, stored with both
// rows, and posted both debts are paid. A stored pending transaction whose lines carry a discount
// of a row it lacks is refused at posting, naming it, and moves nothing.
TEST_P(CuadrePagoBanco, ARowWithOnlyADiscountIsStoredAndPosted)
{
    const qint64 a = deuda(50000, "RD$"), b = deuda(100000, "RD$");
    TransaccionBanco t = transaccion("100", "TRA", 500.00, "RD$", 1,
                                     {fila(500, 500, 0, "RD$", 1, a), fila(1000, 0, 1000, "RD$", 1, b)});
    t.contables = propuestas(t, false);
    GrabadorTransaccionBanco g;
    ASSERT_TRUE(g.grabar(c(), t)) << g.error().toStdString();
    const ClaveTransaccionBanco k{"B1", "100", "TRA", t.bat_numero};
    EXPECT_EQ(neto(k, "2101"), 150000);
    EXPECT_EQ(neto(k, "1101"), -50000);
    EXPECT_EQ(neto(k, "4105"), -100000);
    EXPECT_EQ(contar("bancos_transacciones_detalle", "bat_numero = " + QString::number(t.bat_numero)), 2);
    ASSERT_TRUE(ActualizarTransaccionBanco(c(), k));
    EXPECT_EQ(balance(a), 0);
    EXPECT_EQ(balance(b), 0) << "the debt taken by its discount";

    // Stored before: the discount row left out, its discount still in the lines.
    const qint64 x = deuda(50000, "RD$"), y = deuda(100000, "RD$");
    prueba::transaccionBanco(c(), {.tipo = "TRA", .numero = 90, .sup = "S1", .monto = 500,
                                   .documentos = {{.cxp = x, .monto = 500, .balance = 0}},
                                   .lineas = {{"2101", 1500, 0}, {"1101", 0, 500}, {"4105", 0, 1000}}});
    const QStringList antes = saldos();
    const QString texto = prueba::rechazo([&] { ActualizarTransaccionBanco(c(), {"B1", "100", "TRA", 90}); });
    EXPECT_TRUE(texto.contains("TRA") && texto.contains("90") && texto.contains("B1-100"))
        << texto.toStdString();
    EXPECT_EQ(saldos(), antes) << "a refused posting moves nothing";
    EXPECT_EQ(balance(y), 100000);
}

// Fixed: a transaction saved before the booked rate held is refused at posting until it is
// proposed again. A pending dollar transfer of USD 100.00 at 60.0000 whose lines carry the debt
// (booked at 58.0000) at the transfer's rate, 6,000.00: refused, naming it, nothing moved.
TEST_P(CuadrePagoBanco, ATransactionStoredWithTheOldFiguresIsRefusedAtPosting)
{
    const qint64 n = deuda(10000, "US", 58.0);
    prueba::transaccionBanco(c(), {.tipo = "TRA", .numero = 91, .cta = "200", .sup = "S1",
                                   .monto = 100,
                                   .documentos = {{.cxp = n, .monto = 100, .balance = 0}},
                                   .lineas = {{"2101", 6000, 0}, {"4201", 0, 5900}, {"1103", 0, 100}}});
    ejecutar("update bancos_transacciones set mon_codigo = 'US', mon_tasa = 60 where bat_numero = 91");
    ejecutar("update bancos_transacciones_detalle set mon_codigo = 'US' where bat_numero = 91");
    const QStringList antes = saldos();
    const QString texto = prueba::rechazo([&] { ActualizarTransaccionBanco(c(), {"B1", "200", "TRA", 91}); });
    EXPECT_TRUE(texto.contains("TRA") && texto.contains("91") && texto.contains("B1-200"))
        << texto.toStdString();
    EXPECT_EQ(saldos(), antes);
    EXPECT_EQ(balance(n), 10000);
}

// The row: a check request in pesos of one to three of S1's drawn debts of one to six digits
// (one in three in dollars at a drawn rate, taken into pesos at the rate it was booked at), each
// applied in part or in full and one in two with a purchase discount, S1 formal or informal
// (ITBIS and a drawn retention withheld out of what is applied); saved with the lines its screen
// proposes, approved into a check, and the check posted, one in two reversed and posted again.
// The figures are worked here: the ITBIS the applied total's share at the company's rate, the
// retention its rate of the rest, the check what is left; the supplier line the applied total and
// the discounts; each debt lowered by what was applied and discounted, not by the check, to the
// cent. One in five meets a debt another payment lowered meanwhile below what the check applies:
// its posting is refused with nothing moved.
TEST_P(CuadrePagoBanco, DrawnCheckRequestsApprovedAndPosted)
{
    const qint64 tasaItbis = std::llround(gr_cia_itbis);
    prueba::Recorrer(13702, 12, [&](prueba::Sorteo& s) {
        const bool informal = s.una(2);
        // The retention in hundredths of a percent: a round rate or one with decimals.
        const qint64 retencion =
            informal ? (s.una(3) ? s.entero(1, 3000) : s.de(QList<int>{0, 200, 500, 1000})) : 0;
        ejecutar("update suplidores set sup_ind_informal = :i, sup_ind_itbis = 'S',"
                 " sup_retencion = :r, cat_retencion = '2106' where sup_codigo = 'S1'",
                 {{"i", informal ? "S" : "N"}, {"r", retencion / 100.0}});
        SolicitudCheque q;
        q.ban_codigo = "B1";
        q.cta_numero = "100";
        q.fecha = QDate(2026, 4, 10);
        q.beneficiario_codigo = "S1";
        q.beneficiario = "SUPLIDOR S1";
        q.concepto = "PAGO";
        q.mon_codigo = "RD$";
        q.mon_tasa = 1;
        // each debt's balance after the payment, in cents of its own currency
        QMap<qint64, qint64> queda;
        // What the documents apply and discount in pesos: a dollar debt's at the rate it was
        // booked at, each to the cent.
        qint64 aplicado = 0, descuentos = 0;
        QStringList texto;
        for (int i = 0, m = s.entero(1, 3); i < m; ++i) {
            const qint64 debe = EnCentavos(s.montoAmplio());
            // One debt in three in dollars, paid by the peso request.
            const double tasa = s.una(3) ? s.tasaCambio() : 1;
            const bool dolares = tasa != 1;
            const qint64 n = dolares ? deuda(debe, "US", tasa) : deuda(debe, "RD$");
            const qint64 salda = s.una(3) ? debe : EnCentavos(s.monto(0.01, prueba::DeCentavos(debe)));
            const qint64 descuento =
                salda >= 2 && s.una(2) ? EnCentavos(s.monto(0.01, prueba::DeCentavos(salda - 1))) : 0;
            const qint64 a = salda - descuento;
            DocumentoBanco d;
            d.loc_codigo = "01";
            d.tdo_codigo = "CO";
            d.cxp_codigo = n;
            d.referencia = "F-" + QString::number(n);
            d.pendiente = prueba::DeCentavos(debe);
            d.aplicado = prueba::DeCentavos(a);
            d.descuento = prueba::DeCentavos(descuento);
            d.balance = prueba::DeCentavos(debe - salda);
            d.mon_codigo = dolares ? "US" : "RD$";
            d.mon_tasa = tasa;
            q.documentos << d;
            queda[n] = debe - salda;
            // What the debt was booked at for what is settled, the discount's part at that rate.
            const qint64 saldado = dolares ? AlCambio(debe, tasa) - AlCambio(debe - salda, tasa) : salda;
            const qint64 descuentoPesos = dolares ? AlCambio(descuento, tasa) : descuento;
            aplicado += saldado - descuentoPesos;
            descuentos += descuentoPesos;
            texto << QString("%1 and %2 off %3 %4")
                         .arg(d.aplicado, 0, 'f', 2)
                         .arg(d.descuento, 0, 'f', 2)
                         .arg(d.mon_codigo)
                         .arg(d.pendiente, 0, 'f', 2) +
                         (dolares ? QString(" at %1").arg(tasa, 0, 'f', 4) : QString());
        }
        // What is withheld, worked here from the applied total in cents.
        qint64 itbis = 0, retenido = 0;
        if (informal) {
            itbis = prueba::DividirRedondeando(aplicado * tasaItbis, 100 + tasaItbis);
            retenido = prueba::DividirRedondeando(aplicado * retencion, (100 + tasaItbis) * 100);
        }
        const qint64 cheque = aplicado - itbis - retenido;
        const SuplidorSolicitud sup = LeerSuplidorSolicitud(c(), "S1");
        const RetencionesSolicitud r = CalcularRetencionesSolicitud(
            sup.informal, sup.conItbis, sup.retencion, gr_cia_itbis, prueba::DeCentavos(aplicado));
        q.monto = NetoSolicitud(prueba::DeCentavos(aplicado), r);
        s.anotar(QString("%1%2: %3")
                     .arg(informal ? "informal, retention " : "formal")
                     .arg(informal ? QString::number(retencion / 100.0, 'f', 2) : QString())
                     .arg(texto.join(", ")));
        const EntradaPropuestaSolicitud e = EntradaPropuestaSolicitudDe(c(), q);
        q.contables = ProponerLineasSolicitud(e, {});
        GrabadorSolicitudCheque g;
        ASSERT_TRUE(g.grabar(c(), q, "01")) << g.error().toStdString();
        EXPECT_EQ(prueba::Descuadres(c()), QStringList()) << "the request's detail";
        const auto lineaSolicitud = [&](const QString& cat) {
            return prueba::MontoConsulta(c(),
                                         "select sum(bdc_debito - bdc_credito) from"
                                         " solicitud_cheques_det_contable where bat_numero = :n"
                                         " and cat_codigo = :cat",
                                         {{"n", q.bat_numero}, {"cat", cat}});
        };
        EXPECT_EQ(prueba::MontoConsulta(c(),
                                        "select bat_monto from solicitud_cheques"
                                        " where bat_numero = :n",
                                        {{"n", q.bat_numero}}),
                  cheque)
            << "the request's amount";
        EXPECT_EQ(lineaSolicitud(sup.cat_codigo), aplicado + descuentos) << "the supplier line";
        EXPECT_EQ(lineaSolicitud("1101"), -cheque) << "the bank line";
        EXPECT_EQ(lineaSolicitud("4105"), -descuentos) << "the discount line";
        EXPECT_EQ(lineaSolicitud("2105"), -itbis) << "the ITBIS withheld";
        EXPECT_EQ(lineaSolicitud("2106"), -retenido) << "the retention";
        qint64 numeroCheque = 0;
        ASSERT_TRUE(AprobarSolicitudCheque(c(), {"B1", "100", q.bat_numero}, "01", &numeroCheque));
        const ClaveTransaccionBanco k{"B1", "100", "CHK", numeroCheque};
        EXPECT_EQ(prueba::Descuadres(c()), QStringList()) << "the check's detail";
        EXPECT_EQ(prueba::MontoConsulta(c(),
                                        "select bat_monto from bancos_transacciones"
                                        " where bat_tipo = 'CHK' and bat_numero = :n",
                                        {{"n", numeroCheque}}),
                  cheque)
            << "the check";
        EXPECT_EQ(neto(k, "1101"), -cheque) << "the check's bank line";
        const qint64 primera = queda.firstKey();
        const qint64 deMas = EnCentavos(s.monto(0.11, 50));
        if (s.una(5) && deMas < balance(primera) - queda.first()) {
            // A payment of the first debt landed after the request: the check now applies more
            // than that debt's balance, by more than the posting's slack, and its posting is
            // refused with nothing moved.
            const qint64 pagado = queda.first() + deMas;
            s.anotar(QString("debt %1 lowered by %2 meanwhile")
                         .arg(primera)
                         .arg(prueba::DeCentavos(pagado), 0, 'f', 2));
            {
                db::Transaction tr(c());
                ASSERT_TRUE(MoverBalanceCxp(c(), {"CO", primera, {}, "S1"},
                                            -prueba::DeCentavos(pagado),
                                            prueba::DeCentavos(pagado)));
                tr.commit();
            }
            const QStringList antes = saldos();
            EXPECT_THROW(ActualizarTransaccionBanco(c(), k), db::Error);
            EXPECT_EQ(saldos(), antes) << "a refused posting moves nothing";
            EXPECT_EQ(contar("bancos_transacciones", "bat_tipo = 'CHK' and bat_estado = 'P' and"
                                                     " bat_numero = " + QString::number(numeroCheque)),
                      1)
                << "the check stays pending";
            RechazarTransaccionesBanco(c(), {k});
            return;
        }
        postear(s, k);
        EXPECT_EQ(prueba::MontoConsulta(c(),
                                        "select sum(cxp_monto_original) from transacciones_cxp"
                                        " where tdo_codigo <> 'CO' and cxp_estado = 'A'"
                                        " and bat_tipo = 'CHK' and bat_numero = :n",
                                        {{"n", numeroCheque}}),
                  aplicado)
            << "the payment document, in pesos";
        for (auto it = queda.cbegin(); it != queda.cend(); ++it) {
            EXPECT_EQ(balance(it.key()), it.value()) << "debt " << it.key();
            if (it.value() == 0) {
                EXPECT_EQ(BalanceFilaCxp(c(), {"CO", it.key(), {}, "S1"}), 0.0);
            }
        }
    });
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- bank debit and credit notes

// The banks' posting base with the debit/credit concepts the notes name: bank charges BC on 6101
// and interest earned IG on 4101.
class CuadreNotasBanco : public CuadrePagoBanco {
  protected:
    void SetUp() override
    {
        CuadrePagoBanco::SetUp();
        if (HasFatalFailure()) return;
        for (const char* cat : {"4101", "6101"}) prueba::cuentaContable(c(), cat);
        for (const auto& [cdc, cat] : {std::pair{"BC", "6101"}, std::pair{"IG", "4101"}})
            prueba::insertarFila(c(), "conceptos_debitos_creditos",
                                 {{"cia_codigo", "01"}, {"cdc_codigo", cdc}, {"cat_codigo", cat},
                                  {"cdc_descripcion", QString(QString("CONCEPTO ") + cdc)}});
    }
    void TearDown() override
    {
        prueba::cerrarVentana(pantalla_);
        CuadrePagoBanco::TearDown();
    }
    // A fresh entry screen, activated as the menu opens it (it reads the parameters then).
    TFProRegistrarTransaccionesBancos& entrada()
    {
        prueba::cerrarVentana(pantalla_);
        auto* w = new TFProRegistrarTransaccionesBancos;
        pantalla_ = w;
        prueba::activarVentana(w);
        w->FormActivate();
        return *w;
    }
    QString mensajesTexto() const { return (*mensajes)->texts().join("\n"); }
    QPointer<QWidget> pantalla_;
};
QUIMBO_EN_MOTORES(CuadreNotasBanco);

// The row: a month of one to four debit and credit notes of a drawn amount of one to six digits
// typed into the bank entry, each naming a drawn concept, under the debit effect of the bank
// parameters drawn per month; the lines the entry proposes saved as they are, each note posted,
// one in six rejected instead. Worked here: a note the book lowers (a debit note unless debits
// raise the book, a credit note when they do) credits the bank's account with its amount and
// debits the concept's, the other way round otherwise; posting writes no payable row. The month's
// book moves by the notes' amounts in their directions, and that is what the notes book on the
// bank's account. One note in eight has its concept's line typed off by drawn cents: the save is
// refused with the entry's text and nothing is written.
TEST_P(CuadreNotasBanco, DrawnNotesTypedIntoTheEntryProposedAndPosted)
{
    int rechazos = 0, rechazadas = 0, debitos = 0, creditos = 0;
    prueba::Recorrer(14110, 4, [&](prueba::Sorteo& s) {
        // The company's setting: the book reads every note under it, the earlier ones too.
        const QString efecto = s.una(2) ? "A" : "D";
        ejecutar("update parametros_bco set bco_efecto_debito = :e", {{"e", efecto}});
        const qint64 libroAntes = libro("100");
        const qint64 cxp = contar("transacciones_cxp");
        qint64 movido = 0, bancoLibro = 0;
        QStringList notas{"debits raise the book: " + QString(efecto == "A" ? "yes" : "no")};
        for (int i = 0, n = s.entero(1, 4); i < n; ++i) {
            const QString tipo = s.una(2) ? "DEB" : "CRE";
            const QString cdc = s.de(QStringList{"BC", "IG"});
            const QString cat = cdc == "BC" ? "6101" : "4101";
            const qint64 monto = EnCentavos(s.montoAmplio());
            notas << QString("%1 %2 of %3").arg(tipo, cdc).arg(prueba::DeCentavos(monto), 0, 'f', 2);
            (tipo == "DEB" ? debitos : creditos)++;
            TFProRegistrarTransaccionesBancos& p = entrada();
            p.cbbat_tipo->setCode(tipo);
            p.cbbat_tipoExit();
            p.editban_codigo->setText("B1");
            p.editban_codigoExit();
            p.editcta_numero->setText("100");
            p.editcta_numeroExit();
            p.editcdc_codigo->setText(cdc);
            p.editcdc_codigoExit();
            p.editbat_monto->setText(QString::number(prueba::DeCentavos(monto), 'f', 2));
            p.editbat_montoExit();
            // The book lowers by the note: the bank's account is credited.
            const bool baja = !SumaEnLibroBanco(tipo, efecto);
            QStringList propuestas;
            for (int f = 0; f < p.sgDetalleContable->rowCount(); ++f)
                if (!p.sgDetalleContable->cells(1, f).trimmed().isEmpty())
                    propuestas << p.sgDetalleContable->cells(1, f).trimmed() + " " +
                                      QString::number(EnCentavos(num::leer(p.sgDetalleContable->cells(5, f)))) +
                                      " " +
                                      QString::number(EnCentavos(num::leer(p.sgDetalleContable->cells(6, f))));
            const QString m = QString::number(monto);
            EXPECT_EQ(propuestas, baja ? QStringList({"1101 0 " + m, cat + " " + m + " 0"})
                                       : QStringList({"1101 " + m + " 0", cat + " 0 " + m}))
                << "the lines proposed";
            if (s.rechazo()) {
                // The concept's line typed off by some cents: refused, nothing written.
                ++rechazos;
                const qint64 mal = s.entero(1, 999);
                notas << QString("its concept line off by %1").arg(prueba::DeCentavos(mal), 0, 'f', 2);
                const int col = baja ? 5 : 6;
                p.sgDetalleContable->setCells(col, 1, QString::number(prueba::DeCentavos(monto + mal), 'f', 2));
                const qint64 transacciones = contar("bancos_transacciones");
                const qint64 lineas = contar("bancos_detalle_contable");
                (*mensajes)->clear();
                p.btnGrabarClick();
                EXPECT_TRUE(mensajesTexto().contains(kBcoNoBalanceado)) << mensajesTexto().toStdString();
                EXPECT_EQ(contar("bancos_transacciones"), transacciones);
                EXPECT_EQ(contar("bancos_detalle_contable"), lineas);
                continue;
            }
            (*mensajes)->clear();
            p.btnGrabarClick();
            ASSERT_EQ((*mensajes)->last(), kBcoTerminado) << mensajesTexto().toStdString();
            const ClaveTransaccionBanco k{"B1", "100", tipo, p.editbat_numero->text().toLongLong()};
            ASSERT_GT(k.bat_numero, 0);
            EXPECT_EQ(prueba::MontoConsulta(c(), "select bat_monto from bancos_transacciones"
                                                 " where bat_tipo = :t and bat_numero = :n",
                                            {{"t", tipo}, {"n", k.bat_numero}}),
                      monto);
            EXPECT_EQ(neto(k, "1101"), baja ? -monto : monto) << "the bank's line";
            EXPECT_EQ(neto(k, cat), baja ? monto : -monto) << "the concept's line";
            if (s.una(6)) {
                ++rechazadas;
                notas << "rejected";
                RechazarTransaccionesBanco(c(), {k});
                continue;
            }
            ASSERT_TRUE(ActualizarTransaccionBanco(c(), k));
            EXPECT_EQ(estado(tipo, k.bat_numero), "A");
            movido += baja ? -monto : monto;
            bancoLibro += neto(k, "1101");
        }
        s.anotar(notas.join(", "));
        EXPECT_EQ(contar("transacciones_cxp"), cxp) << "a note pays no payable";
        EXPECT_EQ(libro("100") - libroAntes, movido) << "the book";
        EXPECT_EQ(bancoLibro, movido) << "the book against the notes' bank lines";
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());
    });
    if (prueba::Sorteos(4) >= 4) {
        EXPECT_GT(debitos * creditos, 0);
    }
    (void)rechazos;
    (void)rechazadas;
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- payroll cheque requests

// The payroll's base (ledger/cuadre_nomina.h); employees paid by cheque are generated, posted
// and paid by requests per employee (period 1) and per payroll (period 2). The employer's
// shares go on an expense and a liability account each.
class CuadreChequesNomina : public prueba::CuadreNominaBase {
  protected:
    void SetUp() override
    {
        CuadreNominaBase::SetUp();
        if (HasFatalFailure()) return;
        cuentasAportes();
    }
    // Generates and posts the fortnight, checks every employee's lines against the figures worked
    // here, then writes its requests and checks them; their numbers.
    QList<qint64> pagar(int periodo, bool porEmpleado)
    {
        EXPECT_TRUE(GenerarNomina(c(), {.tno_codigo = "QUIN", .ano = ano_, .periodo = periodo}));
        EXPECT_TRUE(ActualizarNomina(c(), {.cia_codigo = "01",
                                           .tno_codigo = "QUIN",
                                           .ano = ano_,
                                           .anoLineas = ano_,
                                           .periodo = periodo,
                                           .usr_codigo = "ADMIN"}));
        qint64 total = 0;
        const QMap<QString, qint64> netos = verificarQuincena(periodo, &total);
        const PeriodoChequesNomina p = PrepararChequesNomina(c(), "QUIN", ano_, periodo, "01", "N");
        const VistaChequesNomina v = BuscarChequesNomina(c(), p, porEmpleado);
        QList<qint64> r;
        try {
            r = GenerarChequesNomina(c(), p, v, porEmpleado);
        } catch (const db::Error& x) {
            ADD_FAILURE() << x.text().toStdString();
            return {};
        }
        // The requests pay the nets worked here: one each, or their sum in one.
        QMap<QString, qint64> pagados;
        qint64 pagado = 0;
        for (const qint64 n : r) {
            db::Query q(c());
            q.sql("select bat_beneficiario, bat_monto from solicitud_cheques where bat_numero = :n")
                .bind("n", n)
                .open();
            pagado += EnCentavos(q.dbl("bat_monto"));
            if (porEmpleado) {
                pagados[q.str("bat_beneficiario").trimmed().section(' ', 1)] =
                    EnCentavos(q.dbl("bat_monto"));
            }
        }
        if (porEmpleado) {
            EXPECT_EQ(pagados, netos) << "the requests of period " << periodo;
        }
        EXPECT_EQ(r.size(), porEmpleado ? netos.size() : (total > 0 ? 1 : 0))
            << "requests of period " << periodo;
        EXPECT_EQ(pagado, total) << "paid in period " << periodo;
        // The employer's shares of the employees paid, each expense against its liability.
        for (const auto& [col, gasto, pasivo] :
             {std::tuple{"cia_afp", "6102", "2201"}, std::tuple{"cia_sfs", "6104", "2202"},
              std::tuple{"cia_infotep", "6105", "2203"},
              std::tuple{"cia_accidente_trabajo", "6106", "2204"}}) {
            qint64 esperado = 0;
            for (auto it = netos.cbegin(); it != netos.cend(); ++it)
                esperado += aportes(it.key(), periodo, col);
            for (const auto& [cat, signo] : {std::pair{gasto, 1}, std::pair{pasivo, -1}}) {
                qint64 lineas = 0;
                for (const qint64 n : r)
                    lineas += prueba::MontoConsulta(
                        c(),
                        "select sum(bdc_debito - bdc_credito) from solicitud_cheques_det_contable"
                        " where bat_numero = :n and cat_codigo = :cat",
                        {{"n", n}, {"cat", QString(cat)}});
                EXPECT_EQ(lineas, signo * esperado)
                    << cat << " in the requests of period " << periodo;
            }
        }
        return r;
    }
};
QUIMBO_EN_MOTORES(CuadreChequesNomina);

TEST_P(CuadreChequesNomina, RequestsOfTheNetAreWrittenAndBalance)
{
    // Fortnights of 45,678.91, 31,234.57 and 60,606.06 a month: 1 or 2 cents off line by line
    // before the lines were stored in cents.
    empleados({45678.91, 31234.57, 60606.06});
    EXPECT_EQ(pagar(1, true).size(), 3);
    EXPECT_EQ(pagar(2, false).size(), 1);
    EXPECT_EQ(contar("solicitud_cheques"), 4);
    prueba::VerificarEscritos(c());
}

// A monthly salary of 11,589.89 with an AFP of 2.87 %: the first fortnight pays 5,794.95 and
// withholds 166.32 of it, the second pays the 5,794.94 left and withholds 166.31.
TEST_P(CuadreChequesNomina, EachFortnightWithholdsTheRateOfTheSalaryItPays)
{
    TasasNomina t;
    t.afpEmpleado = 287;
    tasas(t);
    empleados({11589.89});
    pagar(1, true);
    pagar(2, true);
    EXPECT_EQ(guardado("M001", "SUE", 1), 579495);
    EXPECT_EQ(guardado("M001", "AFP", 1), 16632);
    EXPECT_EQ(guardado("M001", "SUE", 2), 579494);
    EXPECT_EQ(guardado("M001", "AFP", 2), 16631);
    prueba::VerificarEscritos(c());
}

// The row: per document the company's rates (two decimals) and caps drawn, then a fortnight of
// forty drawn salaries of one to six digits, generated, posted and paid by requests per employee,
// and the next by one request per payroll; every line, employer share and request against the
// figures worked here.
TEST_P(CuadreChequesNomina, DrawnSalariesBalance)
{
    int periodo = 0, empleado = 1;
    prueba::Recorrer(11806, 1, [&](prueba::Sorteo& s) {
        TasasNomina t;
        t.afpEmpleado = s.entero(1, 1000);
        t.afpEmpleador = s.entero(1, 1500);
        t.sfsEmpleado = s.entero(1, 1000);
        t.sfsEmpleador = s.entero(1, 1500);
        t.riesgo = s.entero(1, 300);
        t.infotep = s.entero(1, 200);
        t.afpTope = EnCentavos(s.monto(10000, 500000));
        t.sfsTope = EnCentavos(s.monto(10000, 500000));
        t.riesgoTope = EnCentavos(s.monto(10000, 500000));
        tasas(t);
        QList<double> sueldos;
        for (int i = 0; i < 40; ++i) sueldos << s.montoAmplio();
        s.anotar(QString("AFP %1/%2 to %3, SFS %4/%5 to %6, risk %7 to %8, INFOTEP %9; salaries %10")
                     .arg(t.afpEmpleado / 100.0)
                     .arg(t.afpEmpleador / 100.0)
                     .arg(prueba::DeCentavos(t.afpTope), 0, 'f', 2)
                     .arg(t.sfsEmpleado / 100.0)
                     .arg(t.sfsEmpleador / 100.0)
                     .arg(prueba::DeCentavos(t.sfsTope), 0, 'f', 2)
                     .arg(t.riesgo / 100.0)
                     .arg(prueba::DeCentavos(t.riesgoTope), 0, 'f', 2)
                     .arg(t.infotep / 100.0)
                     .arg(prueba::Texto(sueldos)));
        // Each document pays its own employees: those of earlier ones have left.
        ejecutar("update empleados set emp_estado = 'I'");
        sueldos_.clear();
        empleados(sueldos, empleado);
        empleado += int(sueldos.size());
        siguienteQuincena(periodo);
        pagar(enElAno(periodo), true);
        siguienteQuincena(periodo);
        pagar(enElAno(periodo), false);
    });
    prueba::VerificarEscritos(c());
}

}  // namespace
