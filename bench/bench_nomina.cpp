// Payroll: a fortnightly payroll of 2,000 salaried employees with 8 recurring transactions each,
// generated (employees per second) and then posted (employees per second), beside the
// calculation alone over the same inputs, so the share of reads and writes shows. SQLite, and
// PostgreSQL when QUIMBO_PG_DSN names a server (scripts/pg-cluster build/bench/bench_nomina).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <map>

#include "comun.h"
#include "core/database/esquemas.h"
#include "nomina_semilla.h"
#include "payroll/actualizacionnomina.h"
#include "payroll/calculonomina.h"
#include "payroll/generacionnomina.h"
#include "platform/ui/messages.h"

namespace {

// Everything here scales with this number: the seeded employees, the inputs built in memory, the
// completeness check and every rate. With 8 transactions each it makes 16,000 rows in
// transacciones_empleados.
constexpr int kEmpleados = 2000;
constexpr int kRecurrentes = 8;

// Employees per second, keyed by engine name plus "/motor", "/generar" or "/actualizar". BM_Nomina
// builds these keys and main builds them again for the table, so the suffixes must stay the same
// in both places.
std::map<std::string, double> g_tasas;

// Pads with zeros to five digits, so 7 gives E00007 and the codes keep one width and sort in
// numeric order up to 99999.
QString empleado(int i) { return QString("E%1").arg(i, 5, 10, QChar('0')); }
QString recurrente(int k) { return QString("R%1").arg(k); }

struct Entorno : bench::BaseDatos {
    explicit Entorno(db::Engine m) : bench::BaseDatos(m)
    {
        gs_loc_codigo = "01";
        gs_usr_codigo = "BENCH";
        db::Connection& c = datos->principal();
        QStringList recurrentes;
        for (int k = 1; k <= kRecurrentes; ++k) recurrentes << recurrente(k);
        bench::sembrarNominaQuincenal(c, kEmpleados, recurrentes, empleado, sueldo);
        // The rows come from one running index, eight in a row per employee: i = 10 gives k = 10 %
        // 8 + 1 = 3 and employee 10 / 8 = 1, that is R3 of E00001. The odd codes carry an
        // instalment of 1000 and the even ones 0; the first two have frequency "P", the others
        // "T". entradas() repeats these rules, so change both together.
        bench::llenar(c, "insert into transacciones_empleados (cia_codigo, ttr_codigo, emp_codigo,"
                         " tem_monto_original, tem_monto_cuota, tem_balance,"
                         " ttr_frecuencia_activacion, tem_estado)",
                      kEmpleados * kRecurrentes, 8, [](int i) {
                          const int k = i % kRecurrentes + 1;
                          return QVariantList{"01", recurrente(k), empleado(i / kRecurrentes),
                                              12000.0, k % 2 ? 1000.0 : 0.0, 12000.0,
                                              k <= 2 ? "P" : "T", "A"};
                      });
        estadisticas();
    }
    // Salaries run from 20000 to 69000 in steps of 1000 and start again every 50 employees: 49
    // gives 69000 and 50 gives 20000. The seeding and entradas() both call this, which keeps the
    // two sets of salaries equal.
    static double sueldo(int i) { return 20000 + (i % 50) * 1000; }

    // The same inputs as the calculation reads them, for the calculation alone.
    QList<EntradaCalculoNomina> entradas() const
    {
        // Built by hand without touching the database, so that step 0 measures arithmetic only.
        // The comparison with generation holds only while these values match the seeded ones.
        QList<EntradaCalculoNomina> out;
        for (int i = 0; i < kEmpleados; ++i) {
            EntradaCalculoNomina e;
            e.periodo = 1;
            e.inicio = QDate(2025, 1, 1);
            e.fin = QDate(2025, 1, 15);
            e.frecuencia = "Q";
            e.sueldo = sueldo(i);
            e.ingreso = QDate(2020, 1, 15);
            e.indImpuesto = e.indAfp = e.indSfs = true;
            e.parametros = {.constanteSalario = 23.83, .afpEmpleador = 7.1, .afpEmpleado = 2.87,
                            .afpTope = 300000, .sfsEmpleador = 7.09, .sfsEmpleado = 3.04,
                            .sfsTope = 150000, .accidenteTrabajo = 1.2, .riesgoTope = 60000,
                            .infotep = 1};
            // Each row's second number is the first of the next row; the last row has 0 in that
            // place because no row follows it.
            e.escalas = {{0, 416220, 0}, {416220, 624329, 15}, {624329, 867123, 20},
                         {867123, 0, 25}};
            e.roles = {.salario = "SUE", .isr = "ISR", .afp = "AFP", .sfs = "SFS"};
            // Every code the input uses needs its entry: these four and, in the loop below, the
            // eight recurring ones, twelve in all.
            for (const char* t : {"SUE", "ISR", "AFP", "SFS"}) e.activaciones.insert(t, "T");
            for (int k = 1; k <= kRecurrentes; ++k) {
                e.activaciones.insert(recurrente(k), "T");
                e.recurrentes.append({.ttr_codigo = recurrente(k), .montoOriginal = 12000,
                                      .montoCuota = k % 2 ? 1000.0 : 0.0, .balance = 12000,
                                      .frecuencia = k <= 2 ? "P" : "T"});
            }
            // Adds up the SUE lines alone and gives the same sum for month and period, as no other
            // period exists here. The lambda captures nothing, so it stays valid when e is copied
            // into the list.
            e.ingresosMes = [](const QList<LineaNomina>& l) {
                double s = 0;
                for (const LineaNomina& x : l)
                    if (x.ttr_codigo == "SUE") s += x.monto;
                return IngresosIsrMes{.mes = s, .periodo = s};
            };
            out.append(e);
        }
        return out;
    }
};

// Kept outside the benchmark function so that the steps share one database, and released by main
// while the QCoreApplication is still alive.
std::unique_ptr<Entorno> g_entorno;

// Turns elapsed seconds into a rate, for example 2000 / 0.5 = 4000, and leaves it both in the
// library's own report and in the map for the closing table. A later call with the same name
// replaces the earlier figure.
void registrar(benchmark::State& state, const std::string& nombre, double segundos)
{
    const double tasa = kEmpleados / segundos;
    g_tasas[nombre] = tasa;
    state.counters["empleados_por_s"] = tasa;
}

// paso chooses the work: 0 calculates in memory, 1 generates the payroll, 2 posts it. Step 2
// generates nothing itself and posts the lines that step 1 left in nominas, so the order of
// registration in main matters.
void BM_Nomina(benchmark::State& state, db::Engine m, int paso)
{
    Entorno& e = bench::entornoDe(g_entorno, m);
    db::Connection& c = e.c();
    const std::string nombre =
        bench::nombreMotor(m).toStdString() + (paso == 0 ? "/motor" : paso == 1 ? "/generar" : "/actualizar");
    const SeleccionNomina s{.tno_codigo = "QUIN", .ano = 2025, .periodo = 1};
    const QList<EntradaCalculoNomina> entradas = e.entradas();
    for (auto _ : state) {
        state.PauseTiming();
        if (paso == 2) {
            // Puts lines and period back to their state before posting and empties the history, so
            // that posting has work to do. All of it, with SQLite's vacuum to give back the pages
            // freed by the delete, happens while the timer is paused.
            c.execRaw("delete from nomina_historico");
            c.execRaw("update nominas set nom_estado = 'G'");
            c.execRaw("update tipos_nominas_periodos set tno_estado = 'P'");
            if (c.params().engine == db::Engine::Sqlite) c.execRaw("vacuum");
        }
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        if (paso == 0) {
            int lineas = 0;
            for (const EntradaCalculoNomina& x : entradas)
                lineas += static_cast<int>(CalcularNominaEmpleado(x).lineas.size());
            // Keeps the compiler from dropping the calculation, whose result nobody else uses.
            benchmark::DoNotOptimize(lineas);
        } else if (paso == 1) {
            if (!GenerarNomina(c, s)) state.SkipWithError("la generación no terminó");
        } else {
            const int n = ActualizarLineasNomina(
                c, {.cia_codigo = "01", .tno_codigo = "QUIN", .ano = 2025, .anoLineas = 2025,
                    .periodo = 1, .usr_codigo = "BENCH"});
            if (n == 0) state.SkipWithError("nada que actualizar");
        }
        registrar(state, nombre,
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        state.PauseTiming();
        if (paso == 1) {
            // Counts distinct employees because each one has several lines. It runs after the rate
            // is recorded, so it costs the measurement nothing.
            db::Query q(c, "select count(distinct emp_codigo) as n from nominas");
            if (q.open().integer("n") != kEmpleados) state.SkipWithError("faltan empleados");
        }
        state.ResumeTiming();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The runs' closing messages are not what is measured.
    ui::setMessages(std::make_shared<ui::RecordingMessages>());
    registrarEsquemas(schema::Registro::global());
    std::vector<db::Engine> motores{db::Engine::Sqlite};
    if (!qEnvironmentVariable("QUIMBO_PG_DSN").isEmpty()) motores.push_back(db::Engine::Postgres);
    for (db::Engine m : motores) {
        const std::string motor = bench::nombreMotor(m).toStdString();
        // Registration order is running order, so each engine calculates, generates and then posts
        // before the next engine starts. A single iteration is fixed because the library would
        // otherwise repeat the work until it had run long enough.
        for (int paso : {0, 1, 2}) {
            const char* lado = paso == 0 ? "/motor" : paso == 1 ? "/generar" : "/actualizar";
            benchmark::RegisterBenchmark(("Nomina/" + motor + lado).c_str(), BM_Nomina, m, paso)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_entorno.reset();
    std::printf("\n%-12s %12s %12s %12s %10s\n", "motor", "calculo/s", "generar/s", "actualizar/s",
                "gen/calc");
    for (db::Engine m : motores) {
        const std::string n = bench::nombreMotor(m).toStdString();
        // A step left out by a benchmark filter has no entry, and operator[] then gives 0; that is
        // why the quotient below checks calc first. With 500 generated and 10000 calculated per
        // second it prints 0.050.
        const double calc = g_tasas[n + "/motor"], gen = g_tasas[n + "/generar"];
        std::printf("%-12s %12.0f %12.0f %12.0f %10.3f\n", n.c_str(), calc, gen,
                    g_tasas[n + "/actualizar"], calc > 0 ? gen / calc : 0);
    }
    return 0;
}
