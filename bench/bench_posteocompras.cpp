// Posting of purchase receptions: 1,000 pending receptions of 20 lines with 3 instalments each,
// posted one transaction each (documents per second), beside 1,000 inventory entries of the same
// 20 lines posted by the inventory posting in the same run; the ratio shows what the payable
// instalments and the sale prices add. SQLite, and PostgreSQL when QUIMBO_PG_DSN names a server.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>

#include "comun.h"
#include "core/database/esquemas.h"
#include "inventory/posteoinventario.h"
#include "platform/ui/messages.h"
#include "purchasing/posteocompras.h"

namespace {

constexpr int kRecepciones = 1000;
constexpr int kLineasRecepcion = 20;

// Builds the article code for index i, zero-padded to three digits: 0 gives C000 and 19 gives
// C019. The constructor hands this function to entradasDeCompra and the detail rows call it again,
// so both use the same codes.
QString articuloCompra(int i)
{
    return QString("C%1").arg(i, 3, 10, QChar('0'));
}

struct EntornoCompras : bench::BaseDatos {
    // Last document number handed out. BC and BE documents draw on this one counter, so two
    // batches of the same environment do not share a number.
    qint64 siguiente = 0;

    // The location set here matches the loc_codigo '01' of the headers and lines written by
    // pendientes. The payment term '30' is inserted because each of those headers names it.
    explicit EntornoCompras(db::Engine m) : bench::BaseDatos(m)
    {
        gs_loc_codigo = "01";
        gs_usr_codigo = "BENCH";
        db::Connection& c = datos->principal();
        bench::entradasDeCompra(c, kLineasRecepcion, articuloCompra,
                                {{"BC", "CO", "S"}, {"BE", "AJ", "N"}});
        db::Query p(c);
        p.sql("insert into condiciones_pago (cia_codigo, cpa_codigo, cpa_dias)")
            .sql(" values ('01', '30', 30)")
            .exec();
    }

    // Pending documents of the type, each of 20 lines; their numbers.
    QList<qint64> pendientes(const QString& tdo, int cuantos)
    {
        db::Connection& c = datos->principal();
        // Reserves the range before writing: a first call for 1,000 takes 1 to 1000, a second
        // takes 1001 to 2000.
        const qint64 desde = siguiente + 1;
        siguiente += cuantos;
        bench::llenar(c,
                      "insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo,"
                      " tri_codigo, tri_fecha, alm_codigo, tri_estado, mon_tasa, sup_codigo,"
                      " cpa_codigo, tri_cantidad_cuotas, tri_costo_neto, tri_total_itbis)",
                      cuantos, 13, [&](int i) {
                          return QVariantList{"01", "01", tdo, desde + i, QDate(2026, 1, 1),
                                              "01", "P", 1.0, "S1", "30", 3, 660.0, 0.0};
                      });
        bench::llenar(c,
                      "insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo,"
                      " tri_codigo, dti_item, alm_codigo, tpi_codigo, art_codigo, dti_cantidad,"
                      " dti_costo_unitario, dti_estado)",
                      cuantos * kLineasRecepcion, 11, [&](int i) {
                          // One flat index covers all the lines: the quotient picks the document
                          // and the remainder the line. For i = 45 that is document desde + 2,
                          // linea 5, item 6, article C005 and quantity 1 + 5 % 3 = 3.
                          const int linea = i % kLineasRecepcion;
                          return QVariantList{"01", "01", tdo, desde + i / kLineasRecepcion,
                                              linea + 1, "01", "01", articuloCompra(linea),
                                              double(1 + linea % 3), 11.0, "P"};
                      });
        QList<qint64> v;
        for (qint64 n = desde; n <= siguiente; ++n) v << n;
        return v;
    }
};

std::unique_ptr<EntornoCompras> g_entornoCompras;

// Documents per second of each run, by engine and kind.
std::map<std::string, double>& tasasCompras()
{
    static std::map<std::string, double> t;
    return t;
}

void BM_PosteoRecepciones(benchmark::State& state, db::Engine m, bool compras)
{
    EntornoCompras& e = bench::entornoDe(g_entornoCompras, m);
    db::Connection& c = e.datos->principal();
    const std::string nombre = "PosteoRecepciones/" + bench::nombreMotor(m).toStdString() +
                               (compras ? "/compras" : "/inventario");
    double segundos = 0;
    QString fallo;
    // Rounds run so far; the instalment check needs it because the rows of earlier rounds stay in
    // the table.
    qint64 vueltas = 0;
    for (auto _ : state) {
        ++vueltas;
        // Writing the pending rows is kept out of the library's timing, and t0 is taken only after
        // this step.
        state.PauseTiming();
        const QList<qint64> docs = e.pendientes(compras ? "BC" : "BE", kRecepciones);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        for (qint64 n : docs) {
            try {
                // An error or an omitted document does not stop the batch. The first failure is
                // kept in fallo and the remaining documents are still tried.
                const Posteo r = compras ? ActualizarCompra(c, "BC", n, false)
                                         : ActualizarMovimiento(c, "BE", n);
                if (r != Posteo::Actualizado && fallo.isEmpty()) fallo = "documento omitido";
            } catch (const db::Error& x) {
                if (fallo.isEmpty()) fallo = x.text();
            }
        }
        segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        // Each reception must leave three payables, so the count is 3,000 after one round and
        // 6,000 after two. It is made with the timer paused and skipped when a failure is already
        // recorded.
        if (compras && fallo.isEmpty()) {
            db::Query q(c);
            q.sql("select count(*) as n from transacciones_cxp where tdo_codigo = 'BC'").open();
            if (q.integer("n") != 3LL * kRecepciones * vueltas) fallo = "faltan cuotas";
        }
        state.ResumeTiming();
    }
    if (!fallo.isEmpty()) state.SkipWithError(fallo.toStdString().c_str());
    state.counters["documentos/s"] =
        benchmark::Counter(double(kRecepciones) * state.iterations(), benchmark::Counter::kIsRate);
    // Stays out of the map when nothing was timed, which also avoids dividing by zero.
    if (segundos > 0) tasasCompras()[nombre] = kRecepciones * double(state.iterations()) / segundos;
}

void registrarCompras(db::Engine m)
{
    const std::string motor = bench::nombreMotor(m).toStdString();
    // Inventory is registered before purchases. The lambda copies m and compras because it runs
    // later, from RunSpecifiedBenchmarks, when this function has returned. UseRealTime makes the
    // rate counter divide by wall time instead of CPU time.
    for (const bool compras : {false, true})
        benchmark::RegisterBenchmark(
            ("PosteoRecepciones/" + motor + (compras ? "/compras" : "/inventario")).c_str(),
            [m, compras](benchmark::State& s) { BM_PosteoRecepciones(s, m, compras); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    // The schemas are registered before any environment exists, since those are created inside the
    // benchmark functions.
    registrarEsquemas(schema::Registro::global());
    registrarCompras(db::Engine::Sqlite);
    if (!qEnvironmentVariableIsEmpty("QUIMBO_PG_DSN")) registrarCompras(db::Engine::Postgres);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Destroys the environment while app is still alive, instead of leaving it to static
    // destruction after main.
    g_entornoCompras.reset();
    std::printf("\nmotor                inventario/s   compras/s  compras/inventario\n");
    for (const char* motor : {"SQLite", "PostgreSQL"}) {
        // The keys must match the names composed in BM_PosteoRecepciones. An engine lacking either
        // rate, for instance because its benchmarks were filtered out, gets no row.
        const auto i = tasasCompras().find(std::string("PosteoRecepciones/") + motor + "/inventario");
        const auto k = tasasCompras().find(std::string("PosteoRecepciones/") + motor + "/compras");
        if (i == tasasCompras().end() || k == tasasCompras().end()) continue;
        // The last column divides purchases by inventory: 500 against 1,000 documents per second
        // prints 0.50, so a lower figure means a dearer purchase posting.
        std::printf("%-20s %12.1f %11.1f %19.2f\n", motor, i->second, k->second,
                    k->second / i->second);
    }
    return 0;
}
