// The rebuild of the accounting lines of 10,000 posted invoices of one location and type in one
// run (documents per second), beside the invoice rule alone called for the same invoices in one
// transaction, so the cost of the selection (documents with no line in a journal entry) shows.
// SQLite, and PostgreSQL when QUIMBO_PG_DSN names a server
// (scripts/pg-cluster build/bench/bench_recalculodetalle). BENCH_RECALCULO_FACTURAS sets another
// number of invoices for a quick run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "comun.h"
#include "core/database/esquemas.h"
#include "invoicing/contablefactura.h"
#include "invoicing/recalculodetalle.h"
#include "platform/ui/messages.h"

namespace {

int facturas()
{
    const int n = qEnvironmentVariableIntValue("BENCH_RECALCULO_FACTURAS");
    return n > 0 ? n : 10000;
}

struct Entorno : bench::BaseDatos {
    explicit Entorno(db::Engine m) : bench::BaseDatos(m)
    {
        gs_loc_codigo = "01";
        gs_usr_codigo = "BENCH";
        db::Connection& c = datos->principal();
        c.execRaw("delete from parametros_con");
        bench::llenar(c,
                      "insert into parametros_con (cia_codigo, cat_cxc_clientes, cat_efectivo,"
                      " cat_descto_ventas, cat_costo_ventas_credito, cat_itbis_retenido,"
                      " cat_inventario)",
                      1, 7, [](int) {
                          return QVariantList{"01", "1102", "1101", "4102", "5101", "2102", "1103"};
                      });
        bench::llenar(c,
                      "insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion,"
                      " tdo_tipo, tdo_afecta_cxc, cat_codigo)",
                      1, 6, [](int) { return QVariantList{"01", "FB", "FACTURA", "FT", "S", "4101"}; });
        // Credit invoices of 1,180 (1,000 and 180 of tax) with 600 of cost and 50 of discount.
        bench::llenar(c,
                      "insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo,"
                      " fac_fecha, fac_bruto, fac_descuento, fac_subtotal, fac_impuesto, fac_neto,"
                      " fac_costo, fac_estado)",
                      facturas(), 12, [](int i) {
                          return QVariantList{"01", "01", "FB", i + 1, QDate(2025, 3, 1 + i % 28),
                                              1050.0, 50.0, 1000.0, 180.0, 1180.0, 600.0, "A"};
                      });
        estadisticas();
    }
};

void BM_Recalculo(benchmark::State& state, db::Engine m, bool soloRegla)
{
    int hechos = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Entorno e(m);
        state.ResumeTiming();
        if (soloRegla) {
            db::Transaction t(e.c());
            for (int i = 1; i <= facturas(); ++i) {
                GenerarDetalleContableFactura(e.c(), {"01", "01", "FB", i});
                ++hechos;
            }
            t.commit();
        } else {
            hechos += RecalcularDetalleContable(
                e.c(), {.loc_codigo = "01", .tdo_codigo = "FB", .desde = QDate(2025, 3, 1),
                        .hasta = QDate(2025, 3, 31), .facturas = true});
        }
    }
    if (hechos != facturas() * static_cast<int>(state.iterations()))
        state.SkipWithError("no se rehicieron todas las facturas");
    state.counters["documentos/s"] = benchmark::Counter(
        static_cast<double>(facturas()), benchmark::Counter::kIsIterationInvariantRate);
}

void registrar(db::Engine m)
{
    const std::string motor = bench::nombreMotor(m).toStdString();
    for (const bool regla : {false, true})
        benchmark::RegisterBenchmark(((regla ? "ReglaSola/" : "Recalculo/") + motor).c_str(),
                                     [m, regla](benchmark::State& s) { BM_Recalculo(s, m, regla); })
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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
