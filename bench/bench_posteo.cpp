// Posting of inventory documents through the stock engine: 1,000 pending documents of 20 lines
// posted one transaction each (documents per second), and 8 workstations posting a document each
// at the same moment over the same 20 articles, whose final stock must be exact. SQLite, and
// PostgreSQL when QUIMBO_PG_DSN names a server (scripts/pg-cluster build/bench/bench_posteo).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <atomic>
#include <cmath>
#include <thread>

#include "basebench.h"
#include "core/esquemas.h"
#include "inventory/posteoinventario.h"
#include "platform/ui/messages.h"

namespace {

constexpr int kDocumentos = 1000;
constexpr int kLineas = 20;
constexpr int kEstaciones = 8;
constexpr double kExistenciaInicial = 1000000;

QString articulo(int i)
{
    return QString("P%1").arg(i, 3, 10, QChar('0'));
}

struct Entorno : BaseBench {
    qint64 siguiente = 0;  // last document number used

    explicit Entorno(db::Engine m) : BaseBench(m)
    {
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_usr_codigo = "BENCH";
        db::Connection& c = datos->principal();
        llenar(c,
               "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion,"
               " unm_codigo)",
               kLineas, 5, [](int i) {
                   return QVariantList{"01", "01", articulo(i), QString("ARTICULO " + articulo(i)), "UND"};
               });
        llenar(c,
               "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo,"
               " ara_existencia, ara_costo_promedio, ara_ultimo_costo, ara_costo_estandar)",
               kLineas, 8, [](int i) {
                   return QVariantList{"01", "01", "01", articulo(i), kExistenciaInicial, 10.0,
                                       10.0, 10.0};
               });
        for (const auto& [tdo, es] : {QPair<QString, QString>{"BE", "E"}, {"BS", "S"}}) {
            db::Query q(c);
            q.sql("insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo,")
                .sql("  tdo_entrada_salida, tdo_afecta_existencia, tdo_estado)")
                .sql("values ('01', :tdo, :tdo, 'AJ', :es, 'S', 'A')")
                .bind("tdo", tdo)
                .bind("es", es)
                .exec();
        }
    }

    // Pending documents of 20 lines, entries and exits by turns; returns their numbers.
    QList<QPair<QString, qint64>> pendientes(int cuantos)
    {
        db::Connection& c = datos->principal();
        const qint64 desde = siguiente + 1;
        siguiente += cuantos;
        auto tipo = [](qint64 n) { return QString(n % 2 ? "BE" : "BS"); };
        llenar(c,
               "insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo,"
               " tri_fecha, alm_codigo, tri_estado, mon_tasa)",
               cuantos, 8, [&](int i) {
                   const qint64 n = desde + i;
                   return QVariantList{"01", "01", tipo(n), n, QDate(2026, 1, 1), "01", "P", 1.0};
               });
        llenar(c,
               "insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo,"
               " tri_codigo, dti_item, alm_codigo, tpi_codigo, art_codigo, dti_cantidad,"
               " dti_costo_unitario, dti_estado)",
               cuantos * kLineas, 11, [&](int i) {
                   const qint64 n = desde + i / kLineas;
                   const int linea = i % kLineas;
                   return QVariantList{"01", "01", tipo(n), n, linea + 1, "01", "01",
                                       articulo(linea), double(1 + linea % 3), 11.0, "P"};
               });
        QList<QPair<QString, qint64>> docs;
        for (qint64 n = desde; n <= siguiente; ++n) docs << QPair<QString, qint64>{tipo(n), n};
        return docs;
    }

    double existenciaTotal()
    {
        db::Query q(datos->principal(), "select sum(ara_existencia) as total from articulos_almacen");
        q.open();
        return q.dbl("total");
    }
};

std::unique_ptr<Entorno> g_entorno;

Entorno& entorno(db::Engine m)
{
    if (!g_entorno || g_entorno->motor != m) {
        g_entorno.reset();
        g_entorno = std::make_unique<Entorno>(m);
    }
    fdatamodulo = g_entorno->datos.get();
    return *g_entorno;
}

// What the documents move in all: entries add, exits take away.
double cambioEsperado(const QList<QPair<QString, qint64>>& docs)
{
    double total = 0;
    for (const auto& [tdo, n] : docs)
        for (int l = 0; l < kLineas; ++l) total += (tdo == "BE" ? 1 : -1) * (1 + l % 3);
    return total;
}

void BM_PosteoDocumentos(benchmark::State& state, db::Engine m)
{
    Entorno& e = entorno(m);
    db::Connection& c = e.datos->principal();
    for (auto _ : state) {
        state.PauseTiming();
        const auto docs = e.pendientes(kDocumentos);
        const double antes = e.existenciaTotal();
        state.ResumeTiming();
        for (const auto& [tdo, n] : docs) ActualizarMovimiento(c, tdo, n);
        state.PauseTiming();
        if (std::abs(e.existenciaTotal() - antes - cambioEsperado(docs)) > 0.001)
            state.SkipWithError("la existencia final no cuadra");
        state.ResumeTiming();
    }
    state.counters["documentos/s"] =
        benchmark::Counter(double(kDocumentos) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_PosteoConcurrente(benchmark::State& state, db::Engine m)
{
    Entorno& e = entorno(m);
    const db::ConnectionParams params = e.datos->principal().params();
    for (auto _ : state) {
        state.PauseTiming();
        const auto docs = e.pendientes(kEstaciones);
        const double antes = e.existenciaTotal();
        std::atomic<int> fallos{0};
        state.ResumeTiming();
        std::vector<std::thread> estaciones;
        for (int i = 0; i < kEstaciones; ++i) {
            estaciones.emplace_back([&, i] {
                try {
                    db::Connection propia("estacion" + QString::number(i));
                    propia.open(params);
                    if (ActualizarMovimiento(propia, docs.at(i).first, docs.at(i).second) !=
                        Posteo::Actualizado)
                        ++fallos;
                } catch (const db::Error&) {
                    ++fallos;
                }
            });
        }
        for (auto& t : estaciones) t.join();
        state.PauseTiming();
        if (fallos > 0) state.SkipWithError("una estacion no pudo postear");
        if (std::abs(e.existenciaTotal() - antes - cambioEsperado(docs)) > 0.001)
            state.SkipWithError("la existencia final no cuadra");
        state.ResumeTiming();
    }
}

void registrar(db::Engine m)
{
    const std::string motor = nombreMotor(m).toStdString();
    benchmark::RegisterBenchmark(("PosteoDocumentos/" + motor).c_str(),
                                 [m](benchmark::State& s) { BM_PosteoDocumentos(s, m); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("PosteoConcurrente/" + motor).c_str(),
                                 [m](benchmark::State& s) { BM_PosteoConcurrente(s, m); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10)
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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_entorno.reset();
    return 0;
}
