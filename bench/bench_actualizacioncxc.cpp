// Receivables: 1,000 pending receipts of 5 lines each, all marked on the posting screen's list
// and posted with "Actualizar" (documents per second, each in its own transaction with its
// process-log entry), beside the same receipts posted one by one through
// ActualizarTransaccionCxc (the floor: what the list, the questions and the log add). Medians of
// three runs. SQLite, and PostgreSQL when QUIMBO_PG_DSN names a server
// (scripts/pg-cluster build/bench/bench_actualizacioncxc).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "comun.h"
#include "datos_cxc.h"
#include "tasas.h"
#include "core/database/esquemas.h"
#include "core/context/globals.h"
#include "platform/ui/messages.h"
#include "receivables/posteocxc.h"
#include "receivables/screens/ucxcproactualizaciondocumentos.h"

namespace {

constexpr int kFacturas = 1000;
constexpr int kCuotas = 5;
constexpr int kRecibos = 1000;
constexpr int kLineas = 5;
// Runs inside one benchmark iteration; an odd number leaves a true middle value for the median.
constexpr int kCorridas = 3;

struct Entorno : bench::BaseDatos {
    qint64 siguiente = 0;  // last receipt number used

    explicit Entorno(db::Engine m) : bench::BaseDatos(m)
    {
        gs_loc_codigo = "01";
        gs_usr_codigo = "BENCH";
        gb_cia_financiera = false;
        db::Connection& c = datos->principal();
        bench::facturasCxc(c, kFacturas, kCuotas);
    }

    static qint64 factura(qint64 recibo) { return bench::facturaDeRecibo(recibo, kFacturas); }

    // Pending receipts of five lines of 1.00; returns the first number.
    qint64 recibos(int cuantos)
    {
        db::Connection& c = datos->principal();
        // Numbers go on from the last batch, so no run posts a receipt already posted: the first
        // batch is 1 to 1000, the next 1001 to 2000.
        const qint64 desde = siguiente + 1;
        siguiente += cuantos;
        bench::recibosCxc(c, desde, cuantos, kLineas, kFacturas);
        estadisticas();
        return desde;
    }

    // Total balance of the invoices, read before and after each run to prove that the receipts
    // were applied.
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

// Posts a fresh batch in each run, through the screen when lista is true and through the routine
// otherwise. Both sides get receipts made the same way, so their rates can be compared.
void BM_Actualizacion(benchmark::State& state, db::Engine m, bool lista)
{
    Entorno& e = entorno(m);
    db::Connection& c = e.datos->principal();
    const std::string nombre = std::string("ActualizacionRecibos/") +
                               bench::nombreMotor(m).toStdString() + (lista ? "/lista" : "/rutina");
    // The screen's questions go to this recorder, with true as its fallback answer, so nobody has
    // to be there to reply. Console messages are put back after the loop.
    auto respuestas = std::make_shared<ui::RecordingMessages>();
    respuestas->setFallback(true);
    ui::setMessages(respuestas);
    std::vector<double> tasas;
    for (auto _ : state) {
        for (int corrida = 0; corrida < kCorridas; ++corrida) {
            state.PauseTiming();
            const qint64 desde = e.recibos(kRecibos);
            const double antes = e.suma();
            std::unique_ptr<TFCxcproActualizacionDocumentos> p;
            if (lista) {
                gs_forma_activa.clear();
                p = std::make_unique<TFCxcproActualizacionDocumentos>();
                // Search comes before the mark, which needs the list already filled. Both clicks
                // run off the clock, so the list's time covers only the posting.
                p->btnBuscar->click();
                p->cbSeleccionar->click();
            }
            state.ResumeTiming();
            // The rate comes from this clock alone, read just around the posting; the library's
            // timer is paused and resumed for its own report.
            const auto t0 = std::chrono::steady_clock::now();
            if (lista) {
                p->btnActualizar->click();
            } else {
                // A transaction per receipt, committed before the next begins, so the cost of
                // 1,000 commits is part of the floor.
                for (qint64 n = desde; n < desde + kRecibos; ++n) {
                    db::Transaction t(c);
                    ActualizarTransaccionCxc(c, "RI", n);
                    t.commit();
                }
            }
            const double segundos =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            tasas.push_back(kRecibos / segundos);
            state.PauseTiming();
            p.reset();
            // Each receipt takes 5 lines of 1.00 off the invoices, so 1,000 of them must lower the
            // total by 5,000. The tolerance only absorbs floating-point rounding.
            if (std::abs(antes - e.suma() - double(kRecibos) * kLineas) > 0.001)
                state.SkipWithError("los balances no cuadran");
            // The timer has to be running again before the next run pauses it or the loop ends.
            state.ResumeTiming();
        }
    }
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    std::sort(tasas.begin(), tasas.end());
    // With three rates sorted, index 1 is the middle one: 1800, 2000 and 2100 give 2000.
    const double mediana = tasas.empty() ? 0 : tasas[tasas.size() / 2];
    bench::anotar(nombre, mediana);
    state.counters["documentos_por_s"] = mediana;
}

}  // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is built, which is when Qt chooses its platform; offscreen lets the
    // screen open without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    registrarEsquemas(schema::Registro::global());
    std::vector<db::Engine> motores{db::Engine::Sqlite};
    if (!qEnvironmentVariable("QUIMBO_PG_DSN").isEmpty()) motores.push_back(db::Engine::Postgres);
    for (db::Engine m : motores) {
        const std::string motor = bench::nombreMotor(m).toStdString();
        for (bool lista : {false, true}) {
            // These endings must match the ones BM_Actualizacion gives the names it notes, and the
            // two sides named to imprimirRazones below.
            const char* lado = lista ? "/lista" : "/rutina";
            benchmark::RegisterBenchmark(("ActualizacionRecibos/" + motor + lado).c_str(),
                                         BM_Actualizacion, m, lista)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Released here, while the QApplication still exists, rather than with the globals after main.
    g_entorno.reset();
    bench::imprimirRazones("rutina", "lista");
    return 0;
}
