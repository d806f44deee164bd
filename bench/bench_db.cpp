// Costs of the data-access paths every screen walks: a keyed lookup and one numbered save.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "core/datamodulo.h"
#include "core/esquemas.h"
#include "core/globals.h"
#include "core/schema.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"

namespace {

struct Entorno {
    QTemporaryDir carpeta;
    Tfdatamodulo datos;
    Entorno()
    {
        qputenv("BELMORO_HOME", carpeta.path().toUtf8());
        ui::setMessages(std::make_shared<ui::ConsoleMessages>());
        registrarEsquemas(schema::Registro::global());
        datos.DataModuleCreate(schema::Registro::global());
    }
};

Entorno& entorno()
{
    static Entorno e;
    return e;
}

void BM_BusquedaPorClave(benchmark::State& state)
{
    auto& e = entorno();
    for (auto _ : state) {
        auto fila = e.datos.Buscar("qryTipos_Documentos", {{"cia_codigo", "01"}, {"tdo_codigo", "FC"}});
        benchmark::DoNotOptimize(fila);
    }
}
BENCHMARK(BM_BusquedaPorClave);

void BM_ContadorEnTransaccion(benchmark::State& state)
{
    auto& e = entorno();
    db::Connection& c = e.datos.principal();
    for (auto _ : state) {
        db::Transaction t(c);
        db::Query q(c);
        q.sql("update secuencia_documentos_loc set tdo_secuencia = tdo_secuencia + 1")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
            .sql(" returning tdo_secuencia")
            .bind("cia", "01")
            .bind("loc", "01")
            .bind("tdo", "FC")
            .open();
        benchmark::DoNotOptimize(q.integer("tdo_secuencia"));
        t.commit();
    }
}
BENCHMARK(BM_ContadorEnTransaccion);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
