// Saving documents through the document pipeline: 1,000 documents of 20 lines each, new ones
// (number drawn, header, lines in multi-row statements, process log), on SQLite and, when
// QUIMBO_PG_DSN names a server, on PostgreSQL. Reports documents per second.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <memory>

#include "comun.h"
#include "core/documents/documento.h"
#include "core/database/esquemas.h"
#include "platform/ui/messages.h"

namespace {

constexpr int kDocumentos = 1000;
constexpr int kLineas = 20;

// documento() puts neither company, location nor user in its rows; these globals hold them for the
// whole run.
struct Entorno : bench::BaseDatos {
    explicit Entorno(db::Engine m) : bench::BaseDatos(m)
    {
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_usr_codigo = "BENCH";
    }
};

std::unique_ptr<Entorno> g_entorno;

// n goes into the reference only. No tri_codigo is set here, because the number is drawn while the
// document is saved.
DocumentoAGrabar documento(int n)
{
    DocumentoAGrabar d;
    d.tdo_codigo = "EN";
    d.encabezado = {{"tri_fecha", QDate(2026, 5, 1)}, {"tri_referencia", QString::number(n)},
                    {"tri_concepto", "PRUEBA DE RENDIMIENTO"}, {"alm_codigo", "01"},
                    {"tri_estado", "P"}, {"mon_codigo", "DOP"}, {"mon_tasa", 1.0},
                    {"tri_ind_autorizada", "S"}, {"tri_entrada_generada", "N"}};
    // The quantity grows with the line at a fixed unit cost, and the total and net cost follow it:
    // i = 3 gives 4 units and 41.00, i = 19 gives 20 units and 205.00.
    for (int i = 0; i < kLineas; ++i)
        d.lineas << CamposFila{{"dti_fecha", QDate(2026, 5, 1)}, {"alm_codigo", "01"},
                               {"tpi_codigo", "01"}, {"art_codigo", QString("A%1").arg(i)},
                               {"unm_codigo", "UND"}, {"dti_cantidad", 1.0 + i},
                               {"dti_costo_unitario", 10.25}, {"dti_costo_total", 10.25 * (1 + i)},
                               {"dti_costo_neto", 10.25 * (1 + i)}, {"dti_monto_descuento", 0.0},
                               {"dti_monto_itbis", 0.0}, {"dti_estado", "P"}};
    d.proceso = "GRABAR AJUSTE";
    return d;
}

void BM_GrabarDocumentos(benchmark::State& state, db::Engine m)
{
    // The old environment is destroyed before the new one is built. Assigning straight over it
    // would construct the second database while the first was still open.
    if (!g_entorno || g_entorno->motor != m) {
        g_entorno.reset();
        g_entorno = std::make_unique<Entorno>(m);
    }
    // The global data module must point into the current environment; after a change of engine the
    // earlier pointer would refer to a destroyed object.
    fdatamodulo = g_entorno->datos.get();
    db::Connection& c = g_entorno->datos->principal();
    GrabadorDocumento g({"transacciones_inv", "tri_codigo", "transacciones_inv_detalle", "dti_item",
                         "transacciones_inv_contable", "tdc_item"});
    int fallidos = 0;
    for (auto _ : state) {
        for (int n = 0; n < kDocumentos; ++n) {
            DocumentoAGrabar d = documento(n);
            if (!g.grabar(c, d)) ++fallidos;
        }
    }
    // A failed save does not stop the loop, but a single one turns the whole result into an error,
    // so no rate is reported for a partial batch.
    if (fallidos) state.SkipWithError("some documents failed to save");
    // The library divides this count by the elapsed time, wall time here because of UseRealTime:
    // 1,000 documents in 2 seconds give 500.
    state.counters["documentos/s"] =
        benchmark::Counter(double(kDocumentos) * double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    registrarEsquemas(schema::Registro::global());
    benchmark::RegisterBenchmark("GrabarDocumentos/SQLite", BM_GrabarDocumentos, db::Engine::Sqlite)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    if (!qEnvironmentVariableIsEmpty("QUIMBO_PG_DSN"))
        benchmark::RegisterBenchmark("GrabarDocumentos/PostgreSQL", BM_GrabarDocumentos,
                                     db::Engine::Postgres)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The environment is a global and would otherwise outlive app, which is destroyed when main
    // returns.
    g_entorno.reset();
    return 0;
}
