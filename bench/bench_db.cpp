// Costs of the data-access paths every screen walks: a keyed read, a document number drawn in a
// save of its own, and a master row saved (update, the row read back, commit). Each runs through
// the system ("quimbo") and beside it through the engine's own client library doing the same
// statements, prepared once ("crudo"); the ratio of the two rates closes the report.
//
// SQLite always; PostgreSQL too when QUIMBO_PG_DSN names a server:
//     scripts/pg-cluster build/bench/bench_db --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <iostream>
#include <map>

#include "core/context/datamodulo.h"
#include "crudo.h"
#include "core/database/esquemas.h"
#include "core/context/globals.h"
#include "core/documents/numeracion.h"
#include "core/schema.h"
#include "platform/db/query.h"
#include "platform/db/tabledataset.h"
#include "platform/system/system.h"
#include "platform/ui/messages.h"

namespace {

// Measures three small database operations twice, through the system's classes and through a
// direct client, and prints how the two compare. main registers the pairs for each engine, and
// each case asks entorno() for the database before its timed loop. Entorno sets up the home
// folder, the data module and the direct client in that order, and its destructor undoes them in
// reverse. Informe collects the times as the library reports them and matches the pairs by name at
// the end.
const char* const kLectura =
    "select * from tipos_documentos where cia_codigo = $1 and tdo_codigo = $2";
// Increments and returns the number in one statement, so no separate read is needed. A null
// counter yields 1, and 41 yields 42.
const char* const kNumero =
    "update secuencia_documentos_loc set tdo_secuencia = coalesce(tdo_secuencia, 0) + 1"
    " where cia_codigo = $1 and loc_codigo = $2 and tdo_codigo = $3 returning tdo_secuencia";
const char* const kMaestroUpdate =
    "update tipos_documentos set tdo_descripcion = $1 where cia_codigo = $2 and tdo_codigo = $3";

QString textoPg()
{
    return qEnvironmentVariable("QUIMBO_PG_DSN");
}

// A base folder with a database made by the real schema code, the system's data module on it,
// and the engine's own client on the same database.
struct Entorno {
    db::Engine motor;
    // Declared before datos and crudo, so it is destroyed after them and the folder is removed
    // once they are gone.
    QTemporaryDir carpeta;
    // Stays empty on SQLite, which is how the destructor knows there is no schema to drop.
    QString esquemaPg;
    std::unique_ptr<Tfdatamodulo> datos;
    std::unique_ptr<bench::Crudo> crudo;

    explicit Entorno(db::Engine m) : motor(m)
    {
        // The home folder, and for PostgreSQL the connection file in it, must be in place before
        // DataModuleCreate runs.
        qputenv("BELMORO_HOME", carpeta.path().toUtf8());
        const QString ruta = sys::withSlash(carpeta.path());
        if (motor == db::Engine::Postgres) {
            // A random number from 0 to 999999 keeps runs on the same server apart; should the
            // name exist already, "create schema" is refused by the server.
            esquemaPg = QString("bench_%1").arg(QRandomGenerator::global()->generate() % 1000000);
            const auto p = db::ConnectionParams::parsePostgresDsn(textoPg());
            db::Connection admin("bench_admin");
            admin.open(p);
            admin.execRaw("create schema " + esquemaPg);
            // The last four values go into one arg() call, which replaces them in a single pass. A
            // password containing "%6" is therefore not mistaken for the schema's placeholder.
            sys::writeLines(ruta + "belmoro.txt",
                            {QString("QPSQL;host=%1;port=%2;dbname=%3;user=%4;password=%5;schema=%6")
                                 .arg(p.host)
                                 .arg(p.port)
                                 .arg(p.database, p.user, p.password, esquemaPg)});
        }
        datos = std::make_unique<Tfdatamodulo>();
        // The global only borrows the object that datos owns; the destructor clears it before the
        // object goes.
        fdatamodulo = datos.get();
        datos->DataModuleCreate(schema::Registro::global());
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        // Comes after the data module because the SQLite path is read from its open connection.
        // The order of the list gives the indexes for run(): 0 reads, 1 draws a number, 2 updates
        // the master row.
        if (motor == db::Engine::Postgres)
            crudo = std::make_unique<bench::CrudoPostgres>(
                esquemaPg, std::initializer_list<const char*>{kLectura, kNumero, kMaestroUpdate});
        else
            crudo = std::make_unique<bench::CrudoSqlite>(datos->principal().params().database,
                                                         std::initializer_list<const char*>{kLectura, kNumero, kMaestroUpdate});
    }
    ~Entorno()
    {
        // Both clients let go of the database before the schema is dropped, since PostgreSQL makes
        // the drop wait for locks held by other sessions.
        crudo.reset();
        fdatamodulo = nullptr;
        datos.reset();
        if (!esquemaPg.isEmpty()) {
            db::Connection admin("bench_admin");
            admin.open(db::ConnectionParams::parsePostgresDsn(textoPg()));
            admin.execRaw("drop schema " + esquemaPg + " cascade");
        }
    }
};

std::unique_ptr<Entorno> actual;

// One database at a time: the data module's connections have fixed names.
Entorno& entorno(db::Engine motor)
{
    if (!actual || actual->motor != motor) {
        // The explicit reset is needed: make_unique would otherwise build the new environment
        // before the assignment released the old one.
        actual.reset();
        actual = std::make_unique<Entorno>(motor);
    }
    return *actual;
}

void LecturaPorClaveQuimbo(benchmark::State& state, db::Engine motor)
{
    // Building the environment can take long, so it happens before the loop, where the library
    // does not time it.
    auto& e = entorno(motor);
    for (auto _ : state) {
        auto fila = e.datos->Buscar("qryTipos_Documentos", {{"cia_codigo", "01"}, {"tdo_codigo", "FC"}});
        benchmark::DoNotOptimize(fila);
    }
}

void LecturaPorClaveCrudo(benchmark::State& state, db::Engine motor)
{
    auto& e = entorno(motor);
    for (auto _ : state) benchmark::DoNotOptimize(e.crudo->run(0, {"01", "FC"}));
}

void NumeroDeDocumentoQuimbo(benchmark::State& state, db::Engine motor)
{
    auto& e = entorno(motor);
    db::Connection& c = e.datos->principal();
    for (auto _ : state) {
        // A transaction per draw puts the cost of a commit in each iteration, as on the direct
        // side.
        db::Transaction t(c);
        benchmark::DoNotOptimize(SiguienteNumeroDocumento(c, "FC"));
        t.commit();
    }
}

void NumeroDeDocumentoCrudo(benchmark::State& state, db::Engine motor)
{
    auto& e = entorno(motor);
    for (auto _ : state) {
        e.crudo->begin();
        benchmark::DoNotOptimize(e.crudo->run(1, {"01", "01", "FC"}));
        e.crudo->commit();
    }
}

void GrabarMaestroQuimbo(benchmark::State& state, db::Engine motor)
{
    auto& e = entorno(motor);
    db::TableDataset t(e.datos->principal(), "tipos_documentos", {"cia_codigo", "tdo_codigo"});
    t.setFilter("cia_codigo", "01");
    t.setFilter("tdo_codigo", "FC");
    // The row is located and opened once, outside the timing; the loop measures only changing and
    // posting it.
    t.open();
    bool par = false;
    for (auto _ : state) {
        // par flips on each pass, giving "FACTURA A", "FACTURA B" and so on, so consecutive saves
        // always carry a different value.
        t.setValue("tdo_descripcion", (par = !par) ? "FACTURA A" : "FACTURA B");
        t.post();
    }
}

void GrabarMaestroCrudo(benchmark::State& state, db::Engine motor)
{
    auto& e = entorno(motor);
    bool par = false;
    for (auto _ : state) {
        e.crudo->begin();
        e.crudo->run(2, {(par = !par) ? "FACTURA A" : "FACTURA B", "01", "FC"});
        // Reads the row back inside the transaction, to match what a save through the dataset
        // does.
        benchmark::DoNotOptimize(e.crudo->run(0, {"01", "FC"}));
        e.crudo->commit();
    }
}

// The console report, then each case's rate through the system as a share of the engine's own
// (the median of the repetitions when there are several).
class Informe : public benchmark::ConsoleReporter {
public:
    // Keeps the plain runs that succeeded. With repetitions the library also reports aggregates
    // such as mean and deviation, which would distort the median if taken as samples. Repetitions
    // share a run name and so gather under one key.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                tiempos_[r.run_name.str()].push_back(r.GetAdjustedRealTime());
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // Works on a copy, as sorting must not disturb the stored times. With five values it takes
        // the third, and with an even count the upper of the middle two. An entry exists only once
        // a time is added, so the list is not empty.
        auto mediana = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        std::cout << "\ncaso                              crudo       quimbo   quimbo/crudo\n";
        for (const auto& [nombre, t] : tiempos_) {
            // Each pair is printed from its "/crudo" entry; the other names are passed over, as is
            // an entry whose partner did not run.
            const auto barra = nombre.rfind("/crudo");
            if (barra == std::string::npos) continue;
            const auto q = tiempos_.find(nombre.substr(0, barra) + "/quimbo");
            if (q == tiempos_.end()) continue;
            const double crudo = mediana(t), quimbo = mediana(q->second);
            // Times are inverse to rates, so crudo over quimbo is the system's share of the direct
            // rate: 20 us against 25 us prints 0.80. The "us" holds because main registers the
            // cases in microseconds.
            std::printf("%-30s %9.1f us %9.1f us %9.2f\n", nombre.substr(0, barra).c_str(),
                        crudo, quimbo, crudo / quimbo);
        }
    }

private:
    std::map<std::string, std::vector<double>> tiempos_;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    registrarEsquemas(schema::Registro::global());
    std::vector<std::pair<db::Engine, const char*>> motores{{db::Engine::Sqlite, "SQLite"}};
    if (!textoPg().isEmpty()) motores.push_back({db::Engine::Postgres, "PostgreSQL"});
    using Caso = void (*)(benchmark::State&, db::Engine);
    const std::vector<std::tuple<const char*, Caso, Caso>> casos = {
        {"LecturaPorClave", LecturaPorClaveCrudo, LecturaPorClaveQuimbo},
        {"NumeroDeDocumento", NumeroDeDocumentoCrudo, NumeroDeDocumentoQuimbo},
        {"GrabarMaestro", GrabarMaestroCrudo, GrabarMaestroQuimbo},
    };
    // With the engine in the outer loop, its cases run one after another and entorno() rebuilds
    // the database only when the engine changes.
    for (const auto& [motor, nombreMotor] : motores)
        for (const auto& [caso, crudo, quimbo] : casos) {
            const std::string base = std::string(caso) + "/" + nombreMotor;
            benchmark::RegisterBenchmark((base + "/crudo").c_str(), crudo, motor)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark((base + "/quimbo").c_str(), quimbo, motor)
                ->Unit(benchmark::kMicrosecond);
        }
    benchmark::Initialize(&argc, argv);
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    benchmark::Shutdown();
    // Runs the destructor, including the schema drop, while app is still alive.
    actual.reset();
    return 0;
}
