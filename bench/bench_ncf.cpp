// The class-counter NCF draw of an invoice save with its use check (the number looked up among
// the invoices of fiscal and non-fiscal locations), inside a save transaction, against 200,000
// invoices; on SQLite, and on PostgreSQL when QUIMBO_PG_DSN names a server
// (scripts/pg-cluster build/bench/bench_ncf starts one). Prints draws per second.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <memory>

#include "comun.h"
#include "core/context/datamodulo.h"
#include "core/database/esquemas.h"
#include "core/context/globals.h"
#include "core/schema.h"
#include "fiscal/ncf.h"
#include "platform/db/query.h"
#include "platform/system/system.h"
#include "platform/ui/messages.h"

namespace {

constexpr int kFacturas = 200000;
const QString kTipo = "B0200000001";

// Appends n, zero-padded to eight digits, to the kTipo prefix: 42 gives B020000000100000042.
QString ncf(qint64 n)
{
    return kTipo + QString("%1").arg(n, 8, 10, QChar('0'));
}

struct Entorno : bench::BaseDatos {
    explicit Entorno(db::Engine m) : bench::BaseDatos(m)
    {
        gs_cia_codigo = "01";
        db::Connection& c = datos->principal();
        c.execRaw("update localidades set loc_tipo_impresion = 'FISCAL', loc_ind_ncf = 'S'");
        db::Query k(c);
        // The counter is seeded at 00200000, the highest number the loop below loads, so draws
        // work at the end of the existing invoices rather than among them.
        k.sql("insert into clases_documentos_localidad (cia_codigo, cld_codigo, loc_codigo,")
            .sql("  ncf_codigo, ncf_secuencia, ncf_secuencia_final)")
            .sql("values ('01', 'FT', '01', :ncf, :sec, 99999999)")
            .bind("ncf", kTipo)
            .bind("sec", QString("%1").arg(kFacturas, 8, 10, QChar('0')))
            .exec();
        // The invoices already numbered, a few hundred per statement.
        db::Transaction t(c);
        // With 200,000 invoices this makes 400 statements of 500 rows, each row binding one value.
        constexpr int kLote = 500;
        for (int desde = 1; desde <= kFacturas; desde += kLote) {
            db::Query q(c);
            QStringList tuplas;
            // The second condition cuts the last batch short if kFacturas is not a multiple of
            // kLote.
            for (int i = desde; i < desde + kLote && i <= kFacturas; ++i) {
                // One arg() call replaces both %1 marks, so row 7 becomes ('01', '01', 'FC', 7,
                // 'A', :n7) and its placeholder is unique within the statement.
                tuplas << QString("('01', '01', 'FC', %1, 'A', :n%1)").arg(i);
                q.bind(QString("n%1").arg(i), ncf(i));
            }
            q.sql("insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo,")
                .sql("  fac_estado, fac_ncf) values " + tuplas.join(", "))
                .exec();
        }
        t.commit();
        estadisticas();
    }
};

// Kept outside sorteo because Google Benchmark may call that function several times while settling
// the iteration count; the loaded database is reused, and committed draws carry over between
// calls.
std::unique_ptr<Entorno> g_entorno;

void sorteo(benchmark::State& state, db::Engine m)
{
    if (!g_entorno || g_entorno->motor != m) {
        // Dropped first because make_unique would otherwise build the new database while the old
        // one still existed.
        g_entorno.reset();
        g_entorno = std::make_unique<Entorno>(m);
    }
    fdatamodulo = g_entorno->datos.get();
    db::Connection& c = g_entorno->datos->principal();
    for (auto _ : state) {
        // Opened inside the timed loop, so each draw's figure includes starting and committing its
        // transaction.
        db::Transaction t(c);
        const NCFClase r = SiguienteNCFClase(c, "FT", kTipo, NivelContadorNCF::Localidad, "01",
                                             UsoNCF::FacturasFiscales);
        if (r.agotado) state.SkipWithError("agotado");
        benchmark::DoNotOptimize(r.ncf);
        t.commit();
    }
    // kIsRate divides the count by elapsed time, wall time here because of UseRealTime: 100 draws
    // in 2 s report 50.
    state.counters["sorteos_por_segundo"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    registrarEsquemas(schema::Registro::global());
    benchmark::RegisterBenchmark("SorteoNCFClase/SQLite", sorteo, db::Engine::Sqlite)
        ->UseRealTime();
    if (!qEnvironmentVariableIsEmpty("QUIMBO_PG_DSN"))
        benchmark::RegisterBenchmark("SorteoNCFClase/PostgreSQL", sorteo, db::Engine::Postgres)
            ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // As a global it would otherwise be destroyed after main returns, when app no longer exists.
    g_entorno.reset();
    return 0;
}
