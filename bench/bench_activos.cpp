// The month's depreciation of 20,000 assets at one location: the calculation (assets per
// second), the journal entry of the calculated month (search and generation, assets per
// second), and the calculation's selection query alone, so the cost of the writes shows. SQLite,
// and PostgreSQL when QUIMBO_PG_DSN names a server (scripts/pg-cluster build/bench/bench_activos).
// BENCH_ACTIVOS sets another number of assets for a quick run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "comun.h"
#include "core/database/esquemas.h"
#include "ledger/activosfijos.h"
#include "ledger/generacion.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"

namespace {

// An unset variable, or one that is not a number, reads as 0, and anything not above 0 gives
// 20,000. The fill, the final check and the rate each call this, so the variable must not change
// during the run.
int activos()
{
    const int n = qEnvironmentVariableIntValue("BENCH_ACTIVOS");
    return n > 0 ? n : 20000;
}

// BM_Activos builds a new one in each iteration, so no step meets the depreciation or the entry
// left by an earlier one.
struct Entorno : bench::BaseDatos {
    explicit Entorno(db::Engine m) : bench::BaseDatos(m)
    {
        gs_loc_codigo = "01";
        gs_usr_codigo = "BENCH";
        db::Connection& c = datos->principal();
        const QStringList cuentas = {"1201", "1202", "1203", "6102", "6103"};
        bench::llenar(c,
                      "insert into catalogo_cuentas (cia_codigo, cat_codigo, cat_descripcion,"
                      " cat_cuenta_control, cat_tipo, cat_clase, cat_nivel, cat_utiliza_centros)",
                      static_cast<int>(cuentas.size()), 8, [&](int i) {
                          return QVariantList{"01", cuentas[i], QString("CUENTA " + cuentas[i]),
                                              "",   "D",        cuentas[i].left(1),
                                              1,    "N"};
                      });
        bench::llenar(c,
                      "insert into periodo_fiscal_detalle (cia_codigo, pfi_codigo, pfi_ano,"
                      " dpf_codigo, dpf_fecha_inicio, dpf_fecha_fin, dpf_estado)",
                      1, 7, [](int) {
                          return QVariantList{
                              "01", 1, 2025, 3, QDate(2025, 3, 1), QDate(2025, 3, 31), "A"};
                      });
        bench::llenar(c,
                      "insert into categorias_activos_fijos (cia_codigo, caf_codigo,"
                      " caf_descripcion, caf_porciento, caf_valor_depreciar, caf_vida_util)",
                      4, 6, [](int i) {
                          // Percentages run 5, 10, 15 and 20 for C0 to C3, and only C3 carries a
                          // fixed amount, 1200.
                          return QVariantList{"01", QString("C%1").arg(i), "CATEGORIA",
                                              5.0 * (i + 1), i == 3 ? 1200.0 : 0.0, 10};
                      });
        // Assets of the location over four categories and four pairs of accounts.
        bench::llenar(c,
                      "insert into activos_fijos (cia_codigo, acf_codigo, acf_descripcion,"
                      " acf_fecha_inicio_dep, caf_codigo, acf_estado, acf_valor_original,"
                      " acf_valor_salvamento, acf_dep_acumulada, acf_valor_libro, loc_codigo,"
                      " cat_valor_original, cat_dep_acumulada, cat_gasto_dep)",
                      activos(), 14, [&](int i) {
                          // Values go from 1000 to 5999 and the book value starts equal to the
                          // original, so every asset passes the query's test for a book value
                          // above 0.
                          const double original = 1000 + i % 5000;
                          // Start dates all fall in 2024, before the selection's limit of 1 April
                          // 2025. The account indexes and the category both repeat every four
                          // assets, so each category keeps one pair of accounts: i = 6 is C2 with
                          // cuentas[1] = 1202 and cuentas[3 + 3 % 2] = 6103.
                          return QVariantList{"01",
                                              QString::number(i + 1),
                                              "ACTIVO",
                                              QDate(2024, 1 + i % 12, 1),
                                              QString("C%1").arg(i % 4),
                                              "U",
                                              original,
                                              0.0,
                                              0.0,
                                              original,
                                              "01",
                                              "1201",
                                              cuentas[1 + i % 2],
                                              cuentas[3 + (i / 2) % 2]};
                      });
        estadisticas();
    }
    // Year, month and dates must agree with the period row filled above and with the 2025, 3 given
    // to CalcularDepreciacion.
    static CriterioGeneracion marzo()
    {
        CriterioGeneracion k;
        k.pfi_ano = 2025;
        k.dpf_codigo = 3;
        k.cdi_codigo = "AF";
        k.desde = QDate(2025, 3, 1);
        k.hasta = QDate(2025, 3, 31);
        return k;
    }
};

enum class Paso { Calculo, Entrada, Seleccion };

// Times one step on a fresh database, filled with the clock paused. Each branch adds the assets it
// took to hechos for the check after the loop.
void BM_Activos(benchmark::State& state, db::Engine m, Paso paso)
{
    int hechos = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Entorno e(m);
        // The entry needs a month already calculated, so that calculation runs here, off the
        // clock.
        if (paso == Paso::Entrada) CalcularDepreciacion(e.c(), 2025, 3);
        state.ResumeTiming();
        if (paso == Paso::Calculo) {
            hechos += CalcularDepreciacion(e.c(), 2025, 3);
        } else if (paso == Paso::Entrada) {
            const ResumenGeneracion r =
                ResumirLineasContables(e.c(), OrigenActivosFijos(), Entorno::marzo());
            GenerarEntradaContable(e.c(), OrigenActivosFijos(), Entorno::marzo(), r);
            // Each asset accounts for two lines, so 20,000 assets must come to 40,000 lines.
            hechos += static_cast<int>(r.lineas.size()) / 2;
        } else {
            // The limit is the first day after the month and the comparison is strict: an asset
            // starting on 31 March would enter, one starting on 1 April would not.
            db::Query q(e.c());
            q.sql("select acf.acf_codigo, acf.acf_valor_original, acf.acf_valor_salvamento,")
                .sql("       acf.acf_dep_acumulada, acf.acf_valor_libro,")
                .sql("       caf.caf_tipo_depreciacion, caf.caf_porciento, caf.caf_valor_depreciar")
                .sql("  from activos_fijos acf")
                .sql("  join categorias_activos_fijos caf")
                .sql("    on caf.cia_codigo = acf.cia_codigo and caf.caf_codigo = acf.caf_codigo")
                .sql(" where acf.cia_codigo = '01' and acf.loc_codigo = '01'")
                .sql("   and acf.acf_fecha_inicio_dep < :limite and acf.acf_estado = 'U'")
                .sql("   and coalesce(acf.acf_valor_libro, 0) > 0")
                .sql(" order by acf.acf_codigo")
                .bind("limite", QDate(2025, 4, 1))
                .open();
            hechos += q.recordCount();
        }
    }
    // hechos adds up over the iterations, so the target is multiplied by them. A wrong count marks
    // the benchmark as failed, since its rate is worked out from activos() and not from what was
    // really taken.
    if (hechos != activos() * static_cast<int>(state.iterations()))
        state.SkipWithError("no se tomaron todos los activos");
    // The library multiplies this value by the iterations and divides by the time: 20,000 assets
    // in 0.5 s show as 40,000 per second.
    state.counters["activos/s"] = benchmark::Counter(static_cast<double>(activos()),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

void registrar(db::Engine m)
{
    const std::string motor = bench::nombreMotor(m).toStdString();
    const std::pair<const char*, Paso> pasos[] = {
        {"Calculo/", Paso::Calculo}, {"Entrada/", Paso::Entrada}, {"SeleccionCalculo/", Paso::Seleccion}};
    // The lambda copies m and paso because it runs after this function has returned. Real time
    // also counts the work PostgreSQL does in its own server process, which this process's CPU
    // time leaves out.
    for (const auto& [nombre, paso] : pasos)
        benchmark::RegisterBenchmark((nombre + motor).c_str(),
                                     [m, paso](benchmark::State& s) { BM_Activos(s, m, paso); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    registrarEsquemas(schema::Registro::global());
    registrar(db::Engine::Sqlite);
    if (!qEnvironmentVariableIsEmpty("QUIMBO_PG_DSN")) registrar(db::Engine::Postgres);
    // Initialize takes the library's own options out of argv, such as --benchmark_filter to run a
    // single step.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
