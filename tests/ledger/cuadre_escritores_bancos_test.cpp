// The writers' table, banks, payroll and ledger (see ledger/cuadre_escritores.h): bank
// transactions and their journal entries, payroll and its cheque requests.
#include <gtest/gtest.h>

#include <QMap>
#include <cmath>

#include "banks/entradacheques.h"
#include "banks/transaccionbanco.h"
#include "core/context/globals.h"
#include "core/cuadrecontable.h"
#include "ledger/cuadre_escritores.h"
#include "ledger/generacion.h"
#include "ledger/mayor_fixture.h"
#include "ledger/mayorizacion.h"
#include "payroll/actualizacionnomina.h"
#include "payroll/chequesnomina.h"
#include "payroll/generacionnomina.h"
#include "payroll/mayor_nomina.h"
#include "payroll/netonomina.h"
#include "platform/db/query.h"
#include "support/bancos_prueba.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/nomina_prueba.h"

namespace {

using prueba::EnCentavos;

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

// The row: a day's deposit of one to four drawn debits, entered in the journal at a drawn rate;
// then every month posted.
TEST_P(CuadreEntradaBancos, DrawnDepositsEnteredAtDrawnRates)
{
    QDate dia(2025, 1, 1);
    int numero = 0;
    prueba::Recorrer(11805, 40, [&](prueba::Sorteo& s) {
        QList<double> debitos;
        qint64 total = 0;
        for (int i = 0, n = s.entero(1, 4); i < n; ++i) {
            debitos << s.monto(0.01, 5000);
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

    // A deposit in dollars on an account without a premium account: no line without one.
    EntradaPropuesta e;
    e.monto = 100.10;
    e.bat_tipo = "DPT";
    e.hayCuenta = true;
    e.monedaExtranjera = true;
    e.tasa = 58.25;
    e.catBanco = "1101";
    e.catDiferencia = "4201";
    e.catEfectivo = "1001";
    e.loc_codigo = "01";
    const PropuestaContable p = ProponerLineasContables(e, {});
    for (const LineaContableBanco& l : p.lineas) EXPECT_FALSE(l.cat_codigo.trimmed().isEmpty());
    EXPECT_EQ(p.aviso, kBcoPrimaSinCuenta);
    EXPECT_EQ(TotalizarLineas(p.lineas).debito, TotalizarLineas(p.lineas).credito);
    // With the premium account the pair is proposed and balances.
    e.catPrimaCuenta = "1102";
    const PropuestaContable q = ProponerLineasContables(e, {});
    EXPECT_TRUE(q.aviso.isEmpty());
    EXPECT_EQ(q.lineas.size(), p.lineas.size() + 2);
    EXPECT_EQ(TotalizarLineas(q.lineas).debito, TotalizarLineas(q.lineas).credito);
}

// ---------------------------------------------------------------- payroll cheque requests

// The basic payroll (AFP and SFS 3 %, income tax by brackets) with its ledger accounts, the bank
// account BP/100 on the payroll's account 2101 and the request counter; employees paid by cheque
// are generated, posted and paid by requests per employee (period 1) and per payroll (period 2).
class CuadreChequesNomina : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ADMIN";
        prueba::nominaBasica(c());
        prueba::mayorNomina(c());
        prueba::insertarFila(c(), "bancos",
                             {{"cia_codigo", "01"},
                              {"ban_codigo", "BP"},
                              {"ban_descripcion", "BANCO"},
                              {"ban_estado", "A"}});
        prueba::insertarFila(c(), "bancos_cuentas",
                             {{"cia_codigo", "01"},
                              {"ban_codigo", "BP"},
                              {"cta_numero", "100"},
                              {"cta_descripcion", "NOMINA"},
                              {"cat_codigo", "2101"}});
        prueba::insertarFila(
            c(), "secuencias",
            {{"cia_codigo", "01"}, {"sec_codigo", "SCK"}, {"sec_ultimo", 0}, {"sec_estado", "A"}});
        (*mensajes)->setFallback(true);
    }
    bool sqlite() const { return GetParam() == db::Engine::Sqlite; }

    void empleados(const QList<double>& sueldos, int desde = 1)
    {
        for (qsizetype i = 0; i < sueldos.size(); ++i) {
            const QString emp = QString("M%1").arg(desde + i, 3, 10, QChar('0'));
            prueba::empleado(
                c(), {.emp = emp, .cedula = "002-" + emp, .sueldo = sueldos[i], .pagoCheque = "S"});
        }
    }
    // Generates and posts the fortnight, then writes its requests; their numbers.
    QList<qint64> pagar(int periodo, bool porEmpleado)
    {
        EXPECT_TRUE(GenerarNomina(c(), {.tno_codigo = "QUIN", .ano = 2025, .periodo = periodo}));
        EXPECT_TRUE(ActualizarNomina(c(), {.cia_codigo = "01",
                                           .tno_codigo = "QUIN",
                                           .ano = 2025,
                                           .anoLineas = 2025,
                                           .periodo = periodo,
                                           .usr_codigo = "ADMIN"}));
        const PeriodoChequesNomina p = PrepararChequesNomina(c(), "QUIN", 2025, periodo, "01", "N");
        const VistaChequesNomina v = BuscarChequesNomina(c(), p, porEmpleado);
        // Each employee's net is the sum of his lines as stored.
        for (const ChequeEmpleadoNomina& e : v.empleados) {
            db::Query q(c());
            q.sql("select n.nom_monto, t.ttr_origen from nomina_historico n")
                .sql("  join tipos_transacciones t")
                .sql("    on t.cia_codigo = n.cia_codigo and t.ttr_codigo = n.ttr_codigo")
                .sql(
                    " where n.emp_codigo = :e and n.nom_periodo = :p and t.ttr_afecta_nomina = 'S'")
                .bind("e", e.emp_codigo)
                .bind("p", periodo)
                .open();
            qint64 neto = 0;
            for (const db::Row& r : q.rows()) {
                // Every line is stored in cents.
                EXPECT_NEAR(r.dbl("nom_monto") * 100, std::round(r.dbl("nom_monto") * 100), 1e-6);
                neto += cuadre::Centavos(NetoLineaNomina(r.str("ttr_origen"), r.dbl("nom_monto")));
            }
            EXPECT_EQ(cuadre::Centavos(e.neto), neto) << e.emp_codigo.toStdString();
        }
        try {
            return GenerarChequesNomina(c(), p, v, porEmpleado);
        } catch (const db::Error& x) {
            ADD_FAILURE() << x.text().toStdString();
        }
        return {};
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

// The row: a fortnight of drawn salaries, generated, posted and paid by requests per employee,
// and the next by one request per payroll.
TEST_P(CuadreChequesNomina, DrawnSalariesBalance)
{
    int periodo = 0, empleado = 1;
    prueba::Recorrer(11806, 1, [&](prueba::Sorteo& s) {
        QList<double> sueldos;
        for (int i = 0; i < 40; ++i) sueldos << s.monto(10000, 250000);
        s.anotar("salaries " + prueba::Texto(sueldos));
        empleados(sueldos, empleado);
        empleado += int(sueldos.size());
        // A second seed's employees join the first's: each fortnight pays them all.
        EXPECT_EQ(pagar(++periodo, true).size(), empleado - 1);
        EXPECT_EQ(pagar(++periodo, false).size(), 1);
    });
    prueba::VerificarEscritos(c());
}

}  // namespace
