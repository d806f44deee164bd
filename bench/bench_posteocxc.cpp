// Receivables: 1,000 pending receipts of 5 lines each posted through ActualizarTransaccionCxc,
// one transaction each (receipts per second), beside the engine's own client running the same
// updates as prepared statements (the floor: no locking reads, no look-ups). Medians of five
// runs. SQLite, and PostgreSQL when QUIMBO_PG_DSN names a server
// (scripts/pg-cluster build/bench/bench_posteocxc).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "comun.h"
#include "datos_cxc.h"
#include "core/database/esquemas.h"
#include "crudo.h"
#include "platform/ui/messages.h"
#include "receivables/posteocxc.h"

namespace {

constexpr int kFacturas = 1000;
// Must not be lower than kLineas: line l of a receipt pays instalment l of its invoice, so five
// lines need five instalments.
constexpr int kCuotas = 5;
constexpr int kRecibos = 1000;
constexpr int kLineas = 5;
constexpr int kCorridas = 5;

// Parameters are the amount, payment date, days value and then the five key columns of the
// instalment. A null balance counts as zero before the subtraction.
const char* const kMover =
    "update transacciones_cxc set cxc_balance = coalesce(cxc_balance, 0) - $1,"
    " cxc_mora_pendiente = 0, cxc_fecha_ultimo_pago = $2, cxc_dia_atrazo_pago = $3"
    " where cia_codigo = $4 and loc_codigo = $5 and tdo_codigo = $6 and cxc_codigo = $7"
    " and cxc_item = $8";
const char* const kBalance =
    "select cxc_balance from transacciones_cxc where cia_codigo = $1 and loc_codigo = $2"
    " and tdo_codigo = $3 and cxc_codigo = $4 and cxc_item = $5";
const char* const kCliente =
    "update clientes set clt_fecha_ultimo_pago = $1 where cia_codigo = $2 and clt_codigo = $3";
const char* const kEstado =
    "update transacciones_cxc set cxc_estado = 'A', cxc_autorizada = 'S' where cia_codigo = $1"
    " and loc_codigo = $2 and tdo_codigo = $3 and cxc_codigo = $4";
const char* const kLineasEstado =
    "update transacciones_cxc_detalle set dcc_estado = 'A' where cia_codigo = $1"
    " and loc_codigo = $2 and tdo_codigo = $3 and cxc_codigo = $4";

struct Entorno : bench::BaseDatos {
    // Receipt numbers continue from here in later runs, so each run posts receipts that are still
    // pending.
    qint64 siguiente = 0;  // last receipt number used
    std::unique_ptr<bench::Crudo> crudo;

    explicit Entorno(db::Engine m) : bench::BaseDatos(m)
    {
        gs_loc_codigo = "01";
        gs_usr_codigo = "BENCH";
        gb_cia_financiera = false;
        db::Connection& c = datos->principal();
        bench::facturasCxc(c, kFacturas, kCuotas);
        // The position in this list is the number passed to Crudo::run: 0 moves a balance, 1 reads
        // it back, 2 dates the customer, 3 and 4 set the receipt's states. Reordering it means
        // changing the calls in BM_PosteoRecibos.
        const std::initializer_list<const char*> sentencias{kMover, kBalance, kCliente, kEstado,
                                                            kLineasEstado};
        // PostgreSQL is given the schema to work in and SQLite the database of the main
        // connection, so both sides work on the same tables.
        if (m == db::Engine::Postgres)
            crudo = std::make_unique<bench::CrudoPostgres>(esquemaPg, sentencias);
        else
            crudo = std::make_unique<bench::CrudoSqlite>(c.params().database, sentencias);
    }

    // Uses the shared mapping with the same kFacturas that recibosCxc receives; the raw side needs
    // it because it does not read the invoice from the receipt's lines.
    static qint64 factura(qint64 recibo) { return bench::facturaDeRecibo(recibo, kFacturas); }

    // Pending receipts of five lines of 1.00, one on each instalment of an invoice; returns the
    // first number.
    qint64 recibos(int cuantos)
    {
        db::Connection& c = datos->principal();
        const qint64 desde = siguiente + 1;
        siguiente += cuantos;
        bench::recibosCxc(c, desde, cuantos, kLineas, kFacturas);
        estadisticas();
        return desde;
    }

    // Total balance of the invoices; its drop across a run shows whether the payments were
    // applied.
    double suma()
    {
        return bench::balanceFacturasCxc(datos->principal());
    }
};

std::unique_ptr<Entorno> g_entorno;

Entorno& entorno(db::Engine m)
{
    return bench::entornoDe(g_entorno, m);
}

void BM_PosteoRecibos(benchmark::State& state, db::Engine m, bool crudo)
{
    Entorno& e = entorno(m);
    db::Connection& c = e.datos->principal();
    const std::string nombre = std::string("PosteoRecibos/") + bench::nombreMotor(m).toStdString() +
                               (crudo ? "/crudo" : "/quimbo");
    std::vector<double> tasas;
    for (auto _ : state) {
        // The five runs happen inside a single library iteration, each with 1,000 new receipts,
        // and each adds one rate to tasas.
        for (int corrida = 0; corrida < kCorridas; ++corrida) {
            state.PauseTiming();
            const qint64 desde = e.recibos(kRecibos);
            const double antes = e.suma();
            state.ResumeTiming();
            const auto t0 = std::chrono::steady_clock::now();
            for (qint64 n = desde; n < desde + kRecibos; ++n) {
                if (crudo) {
                    const QByteArray num = QByteArray::number(n);
                    const QByteArray fac = QByteArray::number(Entorno::factura(n));
                    // The raw side follows a fixed order in one transaction: customer date, then
                    // each instalment updated and read back, then the states of header and lines.
                    // Values travel as text in the order of the $n markers.
                    e.crudo->begin();
                    e.crudo->run(2, {"2026-06-10", "01", "C1"});
                    for (int l = 1; l <= kLineas; ++l) {
                        const QByteArray item = QByteArray::number(l);
                        e.crudo->run(0, {"1.00", "2026-06-10", "40", "01", "01", "FT", fac, item});
                        e.crudo->run(1, {"01", "01", "FT", fac, item});
                    }
                    e.crudo->run(3, {"01", "01", "RI", num});
                    e.crudo->run(4, {"01", "01", "RI", num});
                    e.crudo->commit();
                } else {
                    // The transaction is opened and committed here, around the posting call, so
                    // each receipt costs one commit just as on the raw side.
                    db::Transaction t(c);
                    ActualizarTransaccionCxc(c, "RI", n);
                    t.commit();
                }
            }
            const double segundos =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            tasas.push_back(kRecibos / segundos);
            state.PauseTiming();
            // 1,000 receipts of five lines of 1.00 must lower the total by exactly 5,000. The
            // tolerance absorbs the rounding of summed doubles, and the reading is done with the
            // timer paused.
            if (std::abs(antes - e.suma() - double(kRecibos) * kLineas) > 0.001)
                state.SkipWithError("los balances no cuadran");
            state.ResumeTiming();
        }
    }
    // Sorting puts the median in the middle: with five rates, index 5 / 2 = 2 is the third. An
    // empty list gives 0.
    std::sort(tasas.begin(), tasas.end());
    const double mediana = tasas.empty() ? 0 : tasas[tasas.size() / 2];
    bench::anotar(nombre, mediana);
    state.counters["recibos_por_s"] = mediana;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    registrarEsquemas(schema::Registro::global());
    std::vector<db::Engine> motores{db::Engine::Sqlite};
    if (!qEnvironmentVariable("QUIMBO_PG_DSN").isEmpty()) motores.push_back(db::Engine::Postgres);
    for (db::Engine m : motores) {
        const std::string motor = bench::nombreMotor(m).toStdString();
        // Registers the raw client first and the posting second for each engine. The reported rate
        // comes from the steady clock in BM_PosteoRecibos, so it does not depend on which time the
        // library uses.
        for (bool crudo : {true, false}) {
            const char* lado = crudo ? "/crudo" : "/quimbo";
            benchmark::RegisterBenchmark(("PosteoRecibos/" + motor + lado).c_str(),
                                         BM_PosteoRecibos, m, crudo)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Releases the databases before the report and while app still exists.
    g_entorno.reset();
    bench::imprimirRazones();
    return 0;
}
