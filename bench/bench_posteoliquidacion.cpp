// Posting of import liquidations: 500 pending liquidations of 40 lines, posted one transaction
// each with their payable (liquidations per second), beside 500 inventory entries of the same 40
// lines posted by the inventory posting in the same run; the ratio shows what the payable, the
// article updates and the inventory document written add. SQLite, and PostgreSQL when
// QUIMBO_PG_DSN names a server.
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
#include "purchasing/liquidacion_posteo.h"

namespace {

constexpr int kLiquidaciones = 500;
// Shared by liquidations and inventory documents, so both sides post 500 * 40 = 20,000 lines per
// round.
constexpr int kLineasLiquidacion = 40;

// Article code for index i, from L000 to L039 with 40 lines. entradasDeCompra receives this
// function and the detail rows call it too, so the lines name the codes it was given.
QString articuloLiq(int i)
{
    return QString("L%1").arg(i, 3, 10, QChar('0'));
}

struct EntornoLiq : bench::BaseDatos {
    // Last number used by either method below. Liquidations and inventory documents share the
    // sequence, so a BE document does not repeat the number of a BL one.
    qint64 siguiente = 0;

    explicit EntornoLiq(db::Engine m) : bench::BaseDatos(m)
    {
        gs_loc_codigo = "01";
        gs_usr_codigo = "BENCH";
        db::Connection& c = datos->principal();
        bench::entradasDeCompra(c, kLineasLiquidacion, articuloLiq,
                                {{"BL", "CO", "S"}, {"BE", "AJ", "N"}});
        db::Query p(c);
        // Inserts the parameters row only if company '01' has none, so a row already there is kept
        // with its own value and a second one is not created.
        p.sql("insert into parametros_inv (cia_codigo, par_liquidacion_afecta_precios)")
            .sql(" select '01', 'S' where not exists")
            .sql(" (select 1 from parametros_inv where cia_codigo = '01')")
            .exec();
    }

    // Pending liquidations, each of 40 lines; their numbers.
    QList<qint64> liquidaciones(int cuantos)
    {
        db::Connection& c = datos->principal();
        // Takes the range before writing: 500 liquidations on a new environment get 1 to 500, and
        // the next batch starts at 501.
        const qint64 desde = siguiente + 1;
        siguiente += cuantos;
        bench::llenar(c,
                      "insert into liquidacion (cia_codigo, loc_codigo, tdo_codigo, liq_numero,"
                      " liq_fecha, liq_numero_factura, alm_codigo, sup_codigo, liq_total,"
                      " liq_estado)",
                      cuantos, 10, [&](int i) {
                          return QVariantList{"01", "01", "BL", desde + i, QDate(2026, 1, 1),
                                              "F-1", "01", "S1", 880.0, "P"};
                      });
        bench::llenar(c,
                      "insert into liquidacion_detalle (cia_codigo, loc_codigo, tdo_codigo,"
                      " liq_numero, lid_item, alm_codigo, tpi_codigo, art_codigo, unm_codigo,"
                      " lid_cantidad, lid_costo_unitario, lid_costo_fob, lid_total, lid_precio,"
                      " lid_otro_precio)",
                      cuantos * kLineasLiquidacion, 15, [&](int i) {
                          // Splits the flat index into document and line. For i = 85 the document
                          // is desde + 85 / 40 = desde + 2 and linea is 5, which gives item 6,
                          // article L005 and quantity 1 + 5 % 3 = 3.
                          const int linea = i % kLineasLiquidacion;
                          return QVariantList{"01", "01", "BL", desde + i / kLineasLiquidacion,
                                              linea + 1, "01", "01", articuloLiq(linea), "UND",
                                              double(1 + linea % 3), 11.0, 0.2, 11.0, 15.0,
                                              14.0};
                      });
        QList<qint64> v;
        // After the increment above, siguiente is the last number of this batch, so the bound is
        // inclusive.
        for (qint64 n = desde; n <= siguiente; ++n) v << n;
        return v;
    }

    // Pending documents of the type, each of 20 lines; their numbers.
    QList<qint64> pendientes(const QString& tdo, int cuantos)
    {
        db::Connection& c = datos->principal();
        const qint64 desde = siguiente + 1;
        siguiente += cuantos;
        // Writes the baseline's headers straight into the inventory tables, in state 'P', where
        // liquidaciones fills the liquidation tables instead.
        bench::llenar(c,
                      "insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo,"
                      " tri_codigo, tri_fecha, alm_codigo, tri_estado, mon_tasa, sup_codigo,"
                      " tri_costo_neto, tri_total_itbis)",
                      cuantos, 11, [&](int i) {
                          return QVariantList{"01", "01", tdo, desde + i, QDate(2026, 1, 1),
                                              "01", "P", 1.0, "S1", 880.0, 0.0};
                      });
        bench::llenar(c,
                      "insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo,"
                      " tri_codigo, dti_item, alm_codigo, tpi_codigo, art_codigo, dti_cantidad,"
                      " dti_costo_unitario, dti_estado)",
                      cuantos * kLineasLiquidacion, 11, [&](int i) {
                          // The same split, articles, quantities and unit cost of 11 as the
                          // liquidation lines, so the two sides differ in the posting done and not
                          // in the goods moved.
                          const int linea = i % kLineasLiquidacion;
                          return QVariantList{"01", "01", tdo, desde + i / kLineasLiquidacion,
                                              linea + 1, "01", "01", articuloLiq(linea),
                                              double(1 + linea % 3), 11.0, "P"};
                      });
        QList<qint64> v;
        for (qint64 n = desde; n <= siguiente; ++n) v << n;
        return v;
    }
};

// Held outside the benchmark function so that the environment outlives a single benchmark; main
// releases it.
std::unique_ptr<EntornoLiq> g_entornoLiq;

// Documents per second of each run, by engine and kind.
std::map<std::string, double>& tasasLiq()
{
    // Built on the first call and kept until the program ends, so main can read the rates after
    // the benchmarks have returned.
    static std::map<std::string, double> t;
    return t;
}

// Runs either side of the comparison over a fresh batch per round. Preparation and checks are done
// with the timer paused, and segundos adds up only the posting loop.
void BM_PosteoLiquidaciones(benchmark::State& state, db::Engine m, bool liq)
{
    EntornoLiq& e = bench::entornoDe(g_entornoLiq, m);
    db::Connection& c = e.datos->principal();
    const std::string nombre = "PosteoLiquidaciones/" + bench::nombreMotor(m).toStdString() +
                               (liq ? "/liquidaciones" : "/inventario");
    double segundos = 0;
    QString fallo;
    qint64 vueltas = 0;
    for (auto _ : state) {
        ++vueltas;
        state.PauseTiming();
        // Both sides receive the same number of documents; liq decides the tables filled here and
        // the posting called below.
        const QList<qint64> docs =
            liq ? e.liquidaciones(kLiquidaciones) : e.pendientes("BE", kLiquidaciones);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        for (qint64 n : docs) {
            try {
                // The posting calls report through their result as well as by exception. Any
                // result but Actualizado counts as a failure, since an omitted document would make
                // the rate look better than it is.
                const Posteo r = liq ? liqimp::ActualizarLiquidacion(c, "BL", n)
                                     : ActualizarMovimiento(c, "BE", n);
                if (r != Posteo::Actualizado && fallo.isEmpty()) fallo = "documento omitido";
            } catch (const db::Error& x) {
                // Keeps the first message only, as later errors may just follow from it; the loop
                // goes on with the next document.
                if (fallo.isEmpty()) fallo = x.text();
            }
        }
        segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        // One payable is expected per liquidation: 500 after the first round, 1,000 after the
        // second, as earlier rows remain. The inventory side writes no BL payables, so it is not
        // checked.
        if (liq && fallo.isEmpty()) {
            db::Query q(c);
            q.sql("select count(*) as n from transacciones_cxp where tdo_codigo = 'BL'").open();
            if (q.integer("n") != kLiquidaciones * vueltas) fallo = "faltan cuentas por pagar";
        }
        state.ResumeTiming();
    }
    // Reported once the loop is over, so a failure marks the benchmark without cutting a round
    // short.
    if (!fallo.isEmpty()) state.SkipWithError(fallo.toStdString().c_str());
    state.counters["documentos/s"] =
        benchmark::Counter(double(kLiquidaciones) * state.iterations(), benchmark::Counter::kIsRate);
    // Rate over the posting time alone: 500 documents in 2 seconds are noted as 250.
    if (segundos > 0) tasasLiq()[nombre] = kLiquidaciones * double(state.iterations()) / segundos;
}

void registrarLiq(db::Engine m)
{
    const std::string motor = bench::nombreMotor(m).toStdString();
    // Inventory goes first for each engine. The captures are copies because the library calls the
    // lambda long after this loop has ended, and the fixed single iteration keeps the amount of
    // data known.
    for (const bool liq : {false, true})
        benchmark::RegisterBenchmark(
            ("PosteoLiquidaciones/" + motor + (liq ? "/liquidaciones" : "/inventario")).c_str(),
            [m, liq](benchmark::State& s) { BM_PosteoLiquidaciones(s, m, liq); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    // Must come before RunSpecifiedBenchmarks, which is where the environments are created.
    registrarEsquemas(schema::Registro::global());
    registrarLiq(db::Engine::Sqlite);
    if (!qEnvironmentVariableIsEmpty("QUIMBO_PG_DSN")) registrarLiq(db::Engine::Postgres);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The rates live in their own map, so the databases can be released before the report, while
    // app still exists.
    g_entornoLiq.reset();
    std::printf("\nmotor                inventario/s  liquidaciones/s  liquidaciones/inventario\n");
    for (const char* motor : {"SQLite", "PostgreSQL"}) {
        // find is used so that looking up a missing run does not add an empty entry. Both keys
        // must be spelled as in BM_PosteoLiquidaciones, engine name included.
        const auto i = tasasLiq().find(std::string("PosteoLiquidaciones/") + motor + "/inventario");
        const auto k = tasasLiq().find(std::string("PosteoLiquidaciones/") + motor + "/liquidaciones");
        if (i == tasasLiq().end() || k == tasasLiq().end()) continue;
        // The ratio divides liquidations by inventory: 100 against 400 per second prints 0.25,
        // meaning a liquidation takes four times as long.
        std::printf("%-20s %12.1f %16.1f %25.2f\n", motor, i->second, k->second,
                    k->second / i->second);
    }
    return 0;
}
