// Posting of bank checks: 1,000 pending checks, each paying 5 supplier invoices, posted one
// transaction each (the claim, the pre-check of the lines, the payment document with its
// application lines, the five balances lowered, the states), on SQLite and, when QUIMBO_PG_DSN
// names a server, on PostgreSQL. Reports checks per second, to read beside bench_posteo
// (inventory documents of 20 lines posted one transaction each).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cmath>
#include <memory>

#include "banks/posteobancos.h"
#include "comun.h"
#include "datos_bancos.h"
#include "core/database/esquemas.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"

namespace {

constexpr int kCheques = 1000;
constexpr int kFacturas = 5;
// Each pass lowers every invoice by 10,000 (1,000 checks of 10.00), so the balance stays far from
// zero.
constexpr double kBalanceInicial = 1000000;

// Keeps the invoices and the check numbering for one engine. Every batch pays the same five
// invoices, whose balances go on falling.
struct Entorno : bench::BaseDatos {
    qint64 siguiente = 0;  // last check number used

    explicit Entorno(db::Engine m) : bench::BaseDatos(m)
    {
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "BENCH";
        db::Connection& c = datos->principal();
        bench::bancoConFacturasCxp(c, kFacturas, kBalanceInicial);
    }

    // Pending checks of 10.00 on each invoice; returns their numbers.
    QList<qint64> pendientes(int cuantos)
    {
        db::Connection& c = datos->principal();
        // Starts after the last number used, so batches never share a check number.
        const qint64 desde = siguiente + 1;
        siguiente += cuantos;
        bench::llenar(c,
                      "insert into bancos_transacciones (cia_codigo, ban_codigo, cta_numero,"
                      " bat_tipo, bat_numero, bat_fecha, sup_codigo, bat_afecta_nomina,"
                      " bat_avance_suplidor, bat_beneficiario, bat_monto, mon_codigo, mon_tasa,"
                      " bat_estado)",
                      cuantos, 14, [&](int i) {
                          // The amount is the sum of the lines inserted below, 5 of 10.00 making
                          // 50.00; change one and the other must follow.
                          return QVariantList{"01", "B1", "100", "CHK", desde + i,
                                              QDate(2026, 5, 1), "S1", "N", "N", "SUPLIDOR",
                                              10.0 * kFacturas, "RD$", 1.0, "P"};
                      });
        bench::llenar(c,
                      "insert into bancos_transacciones_detalle (cia_codigo, bat_tipo, ban_codigo,"
                      " cta_numero, bat_numero, btd_item, loc_codigo, tdo_codigo_referencia,"
                      " cxp_codigo_referencia, btd_monto, btd_monto_descuento, btd_estado)",
                      cuantos * kFacturas, 12, [&](int i) {
                          // With desde = 1, row 12 is item 3 of check 3 and pays invoice 3. Item
                          // and invoice numbers coincide, so each check pays every invoice once.
                          return QVariantList{"01", "CHK", "B1", "100", desde + i / kFacturas,
                                              i % kFacturas + 1, "01", "CO", i % kFacturas + 1,
                                              10.0, 0.0, "P"};
                      });
        QList<qint64> numeros;
        for (qint64 n = desde; n <= siguiente; ++n) numeros << n;
        return numeros;
    }

    // Limited to type CO, the one the check lines refer to, so documents of other types in the
    // table do not alter the sum.
    double balances()
    {
        db::Query q(datos->principal(),
                    "select sum(cxp_balance) as total from transacciones_cxp where tdo_codigo = 'CO'");
        q.open();
        return q.dbl("total");
    }
};

std::unique_ptr<Entorno> g_entorno;

void BM_PosteoCheques(benchmark::State& state, db::Engine m)
{
    Entorno& e = bench::entornoDe(g_entorno, m);
    db::Connection& c = e.datos->principal();
    for (auto _ : state) {
        // Creating the checks and reading the balances stay outside the measured time.
        state.PauseTiming();
        const QList<qint64> cheques = e.pendientes(kCheques);
        const double antes = e.balances();
        state.ResumeTiming();
        for (qint64 n : cheques)
            if (!ActualizarTransaccionBanco(c, {"B1", "100", "CHK", n}))
                state.SkipWithError("un cheque no estaba pendiente");
        state.PauseTiming();
        // The drop must be 10 x 5 x 1,000 = 50,000 in all; the tolerance only absorbs
        // floating-point error.
        if (std::abs(antes - e.balances() - 10.0 * kFacturas * kCheques) > 0.001)
            state.SkipWithError("los balances no cuadran");
        state.ResumeTiming();
    }
    // Counts checks, not lines, and kIsRate turns the count into checks per second.
    state.counters["cheques/s"] =
        benchmark::Counter(double(kCheques) * state.iterations(), benchmark::Counter::kIsRate);
}

// One iteration is enough for a rate, since it already posts 1,000 checks; the engine is captured
// by value because the benchmark runs after this returns.
void registrar(db::Engine m)
{
    benchmark::RegisterBenchmark(("PosteoCheques/" + bench::nombreMotor(m).toStdString()).c_str(),
                                 [m](benchmark::State& s) { BM_PosteoCheques(s, m); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    // The schemas are registered before any benchmark runs, as the environment is only built
    // inside BM_PosteoCheques.
    registrarEsquemas(schema::Registro::global());
    registrar(db::Engine::Sqlite);
    if (!qEnvironmentVariableIsEmpty("QUIMBO_PG_DSN")) registrar(db::Engine::Postgres);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Frees the environment while app is still alive, not during static destruction.
    g_entorno.reset();
    return 0;
}
