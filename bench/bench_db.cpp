// Costs of the data-access paths every screen walks: a keyed read, a document number drawn in a
// save of its own, and a master row saved (update, the row read back, commit). Each runs through
// the system ("quimbo") and beside it through the engine's own client library doing the same
// statements, prepared once ("crudo"); the ratio of the two rates closes the report.
//
// SQLite always; PostgreSQL too when QUIMBO_PG_DSN names a server:
//     scripts/pg-cluster build/bench/bench_db --benchmark_repetitions=5
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <iostream>
#include <map>

#include "core/datamodulo.h"
#include "core/esquemas.h"
#include "core/globals.h"
#include "core/numeracion.h"
#include "core/schema.h"
#include "platform/db/query.h"
#include "platform/db/tabledataset.h"
#include "platform/system/system.h"
#include "platform/ui/messages.h"

namespace {

const char* const kLectura =
    "select * from tipos_documentos where cia_codigo = $1 and tdo_codigo = $2";
const char* const kNumero =
    "update secuencia_documentos_loc set tdo_secuencia = coalesce(tdo_secuencia, 0) + 1"
    " where cia_codigo = $1 and loc_codigo = $2 and tdo_codigo = $3 returning tdo_secuencia";
const char* const kMaestroUpdate =
    "update tipos_documentos set tdo_descripcion = $1 where cia_codigo = $2 and tdo_codigo = $3";

QString textoPg()
{
    return qEnvironmentVariable("QUIMBO_PG_DSN");
}

// The engine's own client: statements prepared once, text values bound, every column of a row
// read as the engine hands it over.
class Crudo {
public:
    virtual ~Crudo() = default;
    virtual void begin() = 0;
    virtual void commit() = 0;
    // Runs prepared statement `n` with the values; returns how many rows it gave.
    virtual int run(int n, const std::vector<QByteArray>& valores) = 0;
};

// SQLite's "?N" placeholders take PostgreSQL's "$N" spelling of the statements as they stand.
QByteArray paraSqlite(const char* sql)
{
    return QByteArray(sql).replace('$', '?');
}

class CrudoSqlite : public Crudo {
public:
    explicit CrudoSqlite(const QString& archivo)
    {
        if (sqlite3_open_v2(QFile::encodeName(archivo).constData(), &db_, SQLITE_OPEN_READWRITE,
                            nullptr) != SQLITE_OK)
            throw std::runtime_error("sqlite3_open_v2");
        sqlite3_busy_timeout(db_, 10000);
        ejecutar("pragma foreign_keys = on");
        ejecutar("pragma synchronous = full");
        for (const char* sql : {kLectura, kNumero, kMaestroUpdate}) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db_, paraSqlite(sql).constData(), -1, &s, nullptr) != SQLITE_OK)
                throw std::runtime_error(sqlite3_errmsg(db_));
            sentencias_.push_back(s);
        }
    }
    ~CrudoSqlite() override
    {
        for (sqlite3_stmt* s : sentencias_) sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    void begin() override { ejecutar("begin immediate"); }
    void commit() override { ejecutar("commit"); }
    int run(int n, const std::vector<QByteArray>& valores) override
    {
        sqlite3_stmt* s = sentencias_.at(n);
        for (size_t i = 0; i < valores.size(); ++i)
            sqlite3_bind_text(s, static_cast<int>(i + 1), valores[i].constData(),
                              static_cast<int>(valores[i].size()), SQLITE_STATIC);
        int filas = 0;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            ++filas;
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                switch (sqlite3_column_type(s, c)) {
                    case SQLITE_INTEGER:
                        benchmark::DoNotOptimize(sqlite3_column_int64(s, c));
                        break;
                    case SQLITE_FLOAT:
                        benchmark::DoNotOptimize(sqlite3_column_double(s, c));
                        break;
                    default:
                        benchmark::DoNotOptimize(sqlite3_column_text(s, c));
                }
            }
        }
        if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        sqlite3_reset(s);
        return filas;
    }

private:
    void ejecutar(const char* sql)
    {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }
    sqlite3* db_ = nullptr;
    std::vector<sqlite3_stmt*> sentencias_;
};

class CrudoPostgres : public Crudo {
public:
    explicit CrudoPostgres(const QString& esquema)
    {
        pg_ = PQconnectdb(textoPg().toUtf8().constData());
        if (PQstatus(pg_) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(pg_));
        ejecutar(("set search_path to " + esquema).toUtf8());
        int n = 0;
        for (const char* sql : {kLectura, kNumero, kMaestroUpdate}) {
            PGresult* r = PQprepare(pg_, nombre(n++).constData(), sql, 0, nullptr);
            comprobar(r);
        }
    }
    ~CrudoPostgres() override { PQfinish(pg_); }
    void begin() override { ejecutar("begin"); }
    void commit() override { ejecutar("commit"); }
    int run(int n, const std::vector<QByteArray>& valores) override
    {
        std::vector<const char*> p;
        for (const QByteArray& v : valores) p.push_back(v.constData());
        PGresult* r = PQexecPrepared(pg_, nombre(n).constData(), static_cast<int>(p.size()),
                                     p.data(), nullptr, nullptr, 0);
        const int filas = PQntuples(r);
        for (int f = 0; f < filas; ++f)
            for (int c = 0; c < PQnfields(r); ++c) benchmark::DoNotOptimize(PQgetvalue(r, f, c));
        comprobar(r);
        return filas;
    }

private:
    static QByteArray nombre(int n) { return "crudo_" + QByteArray::number(n); }
    void ejecutar(const QByteArray& sql) { comprobar(PQexec(pg_, sql.constData())); }
    void comprobar(PGresult* r)
    {
        const ExecStatusType s = PQresultStatus(r);
        PQclear(r);
        if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
            throw std::runtime_error(PQerrorMessage(pg_));
    }
    PGconn* pg_ = nullptr;
};

// A base folder with a database made by the real schema code, the system's data module on it,
// and the engine's own client on the same database.
struct Entorno {
    db::Engine motor;
    QTemporaryDir carpeta;
    QString esquemaPg;
    std::unique_ptr<Tfdatamodulo> datos;
    std::unique_ptr<Crudo> crudo;

    explicit Entorno(db::Engine m) : motor(m)
    {
        qputenv("BELMORO_HOME", carpeta.path().toUtf8());
        const QString ruta = sys::withSlash(carpeta.path());
        if (motor == db::Engine::Postgres) {
            esquemaPg = QString("bench_%1").arg(QRandomGenerator::global()->generate() % 1000000);
            const auto p = db::ConnectionParams::parsePostgresDsn(textoPg());
            db::Connection admin("bench_admin");
            admin.open(p);
            admin.execRaw("create schema " + esquemaPg);
            sys::writeLines(ruta + "belmoro.txt",
                            {QString("QPSQL;host=%1;port=%2;dbname=%3;user=%4;password=%5;schema=%6")
                                 .arg(p.host)
                                 .arg(p.port)
                                 .arg(p.database, p.user, p.password, esquemaPg)});
        }
        datos = std::make_unique<Tfdatamodulo>();
        fdatamodulo = datos.get();
        datos->DataModuleCreate(schema::Registro::global());
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        if (motor == db::Engine::Postgres)
            crudo = std::make_unique<CrudoPostgres>(esquemaPg);
        else
            crudo = std::make_unique<CrudoSqlite>(datos->principal().params().database);
    }
    ~Entorno()
    {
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
        actual.reset();
        actual = std::make_unique<Entorno>(motor);
    }
    return *actual;
}

void LecturaPorClaveQuimbo(benchmark::State& state, db::Engine motor)
{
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
    t.open();
    bool par = false;
    for (auto _ : state) {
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
        benchmark::DoNotOptimize(e.crudo->run(0, {"01", "FC"}));
        e.crudo->commit();
    }
}

// The console report, then each case's rate through the system as a share of the engine's own
// (the median of the repetitions when there are several).
class Informe : public benchmark::ConsoleReporter {
public:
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
        auto mediana = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        std::cout << "\ncaso                              crudo       quimbo   quimbo/crudo\n";
        for (const auto& [nombre, t] : tiempos_) {
            const auto barra = nombre.rfind("/crudo");
            if (barra == std::string::npos) continue;
            const auto q = tiempos_.find(nombre.substr(0, barra) + "/quimbo");
            if (q == tiempos_.end()) continue;
            const double crudo = mediana(t), quimbo = mediana(q->second);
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
    actual.reset();
    return 0;
}
