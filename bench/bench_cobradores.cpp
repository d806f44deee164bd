// Collector batches: 200 pending batches of 25 paper receipts each (one line of 1.00 on an
// instalment each) posted through ActualizarLoteCobrador, one transaction per batch; receipts
// per second, median of three runs. SQLite, and PostgreSQL when QUIMBO_PG_DSN names a server
// (scripts/pg-cluster build/bench/bench_cobradores). bench_posteocxc times the posting of
// receipts typed on the receipt form on the same machine.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>
#include <vector>

#include "comun.h"
#include "core/database/esquemas.h"
#include "platform/ui/messages.h"
#include "receivables/cobradores_reglas.h"

namespace {

// 1,000 invoices of 5 instalments make 5,000, the same as 200 batches of 25 receipts, so each run
// pays every instalment exactly once.
constexpr int kFacturasCobrador = 1000;
constexpr int kCuotasCobrador = 5;
constexpr int kLotes = 200;
constexpr int kRecibosPorLote = 25;
constexpr int kCorridasCobrador = 3;

// Filled by the benchmark and printed by main after the run. A benchmark left out by a filter has
// no entry and so no line in the table.
std::map<std::string, double> g_tasasCobrador;

struct EntornoCobradores : bench::BaseDatos {
    qint64 siguiente = 0;  // last batch number used

    explicit EntornoCobradores(db::Engine m) : bench::BaseDatos(m)
    {
        gs_loc_codigo = "01";
        gs_usr_codigo = "BENCH";
        db::Connection& c = datos->principal();
        // Each code is deleted before it is inserted, so a row already there can't clash. RC is a
        // code of its own but has the type RI, and it is the code the batches are stored under.
        for (const auto& [tdo, tipo, dc] :
             {std::tuple<QString, QString, QString>{"FT", "FT", "D"}, {"RI", "RI", "C"},
              {"RC", "RI", "C"}}) {
            db::Query d(c);
            d.sql("delete from tipos_documentos where cia_codigo = '01' and tdo_codigo = :tdo")
                .bind("tdo", tdo)
                .exec();
            db::Query q(c);
            q.sql("insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo,")
                .sql("  tdo_debito_credito, tdo_afecta_cxc, tdo_ind_cuadre_caja, tdo_estado)")
                .sql("values ('01', :tdo, :tdo, :tipo, :dc, 'S', 'S', 'A')")
                .bind("tdo", tdo)
                .bind("tipo", tipo)
                .bind("dc", dc)
                .exec();
        }
        c.execRaw("insert into clientes (cia_codigo, clt_codigo) values ('01', 'C1')");
        c.execRaw("insert into formas_pago (cia_codigo, fpa_codigo, cat_codigo)"
                  " values ('01', 'EF', '1101')");
        // The two parameter tables follow the same pattern as the document types: the company's
        // row is removed, then written with just the columns given here.
        c.execRaw("delete from parametros_cxc where cia_codigo = '01'");
        c.execRaw("insert into parametros_cxc (cia_codigo, tdo_ri) values ('01', 'RI')");
        c.execRaw("delete from parametros_con where cia_codigo = '01'");
        c.execRaw("insert into parametros_con (cia_codigo, cat_cxc_clientes, cat_descto_ventas,"
                  " cat_otros_ingresos) values ('01', '1201', '4201', '4101')");
        // Row i is instalment i % 5 + 1 of invoice i / 5 + 1: row 7 is instalment 3 of invoice 2,
        // with pag_codigo "03". The 11 is the number of columns, and must change with the list and
        // the lambda.
        bench::llenar(c,
                      "insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo,"
                      " cxc_item, pag_codigo, clt_codigo, cxc_fecha_vence, cxc_monto_original,"
                      " cxc_balance, cxc_estado)",
                      kFacturasCobrador * kCuotasCobrador, 11, [](int i) {
                          // A balance of ten million against 1.00 taken per run, so repeated runs
                          // can't use it up.
                          return QVariantList{"01", "01", "FT", i / kCuotasCobrador + 1,
                                              i % kCuotasCobrador + 1,
                                              QString("0%1").arg(i % kCuotasCobrador + 1), "C1",
                                              QDate(2026, 5, 1), 1e7, 1e7, "A"};
                      });
    }

    // Pending batches of kRecibosPorLote paper receipts; returns the first number.
    qint64 lotes(int cuantos)
    {
        db::Connection& c = datos->principal();
        // Takes a fresh block of numbers on each call: the first 200 batches are 1 to 200, the
        // next 201 to 400. Batches posted by an earlier run are therefore never touched again.
        const qint64 desde = siguiente + 1;
        siguiente += cuantos;
        bench::llenar(c,
                      "insert into cobrador_recibo (cia_codigo, loc_codigo, tdo_codigo, cre_codigo,"
                      " cre_fecha, cob_codigo, cre_monto, caj_codigo, cre_estado)",
                      cuantos, 9, [&](int i) {
                          // The batch amount is the sum of its lines, 25 receipts of 1.00.
                          return QVariantList{"01", "01", "RC", desde + i, QDate(2026, 6, 10),
                                              "CO", double(kRecibosPorLote), "01", "P"};
                      });
        bench::llenar(c,
                      "insert into cobrador_recibo_detalle (cia_codigo, loc_codigo, tdo_codigo,"
                      " cre_codigo, crd_item, crd_numero_manual, clt_codigo,"
                      " tdo_codigo_referencia, cxc_codigo_referencia, pag_codigo_referencia,"
                      " crd_cargo_mora, crd_descuento, crd_monto, crd_estado, fpa_codigo)",
                      cuantos * kRecibosPorLote, 15, [&](int i) {
                          // Row 30 of the first call falls in batch 2 with r = 5, so it is item 6
                          // with manual number 205. Multiplying by 100 keeps the manual numbers
                          // distinct as long as a batch has no more than 100 receipts.
                          const qint64 n = desde + i / kRecibosPorLote;
                          const int r = i % kRecibosPorLote;
                          // Walks the instalments in the order they were seeded: row 30 pays
                          // instalment "01" of invoice 7. The modulo by kFacturasCobrador wraps
                          // back to invoice 1 if the receipts outnumber the instalments. The "0%1"
                          // codes hold for up to nine instalments.
                          return QVariantList{"01", "01", "RC", n, r + 1, n * 100 + r, "C1", "FT",
                                              (i / kCuotasCobrador) % kFacturasCobrador + 1,
                                              QString("0%1").arg(i % kCuotasCobrador + 1), 0.0,
                                              0.0, 1.0, "P", "EF"};
                      });
        estadisticas();
        return desde;
    }

    // Totals the balance of all the invoices, so the difference between two calls is what was
    // posted between them.
    double suma()
    {
        db::Query q(datos->principal(),
                    "select sum(cxc_balance) as total from transacciones_cxc where tdo_codigo = 'FT'");
        q.open();
        return q.dbl("total");
    }
};

std::unique_ptr<EntornoCobradores> g_entornoCobradores;

void BM_PosteoLotesCobrador(benchmark::State& state, db::Engine m)
{
    EntornoCobradores& e = bench::entornoDe(g_entornoCobradores, m);
    db::Connection& c = e.datos->principal();
    const std::string nombre = "PosteoLotesCobrador/" + bench::nombreMotor(m).toStdString();
    std::vector<double> tasas;
    for (auto _ : state) {
        for (int corrida = 0; corrida < kCorridasCobrador; ++corrida) {
            // Loading the batches and summing the balances stay out of both clocks: the
            // framework's is paused, and t0 is taken only afterwards.
            state.PauseTiming();
            const qint64 desde = e.lotes(kLotes);
            const double antes = e.suma();
            state.ResumeTiming();
            const auto t0 = std::chrono::steady_clock::now();
            // Read once per run and shared by its 200 postings, but inside the timed stretch, so
            // its cost is part of the rate.
            const CuentasLoteCobrador k = LeerCuentasLoteCobrador(c);
            for (qint64 n = desde; n < desde + kLotes; ++n) ActualizarLoteCobrador(c, k, "RC", n);
            const double segundos =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            // Counts receipts, not batches: 5,000 receipts in 2 s give 2,500.
            tasas.push_back(double(kLotes) * kRecibosPorLote / segundos);
            state.PauseTiming();
            // The balances must have fallen by exactly the 5,000 posted. They add up to about 5e10
            // in doubles, hence a small tolerance instead of equality.
            if (std::abs(antes - e.suma() - double(kLotes) * kRecibosPorLote) > 0.001)
                state.SkipWithError("los balances no cuadran");
            state.ResumeTiming();
        }
    }
    std::sort(tasas.begin(), tasas.end());
    // With three runs this is index 1 of the sorted rates, so one unusually slow or fast run
    // doesn't move the figure.
    const double mediana = tasas.empty() ? 0 : tasas[tasas.size() / 2];
    g_tasasCobrador[nombre] = mediana;
    state.counters["recibos_por_s"] = mediana;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    registrarEsquemas(schema::Registro::global());
    std::vector<db::Engine> motores{db::Engine::Sqlite};
    // An empty variable counts as unset, which leaves SQLite alone in the list.
    if (!qEnvironmentVariable("QUIMBO_PG_DSN").isEmpty()) motores.push_back(db::Engine::Postgres);
    for (db::Engine m : motores)
        benchmark::RegisterBenchmark(("PosteoLotesCobrador/" + bench::nombreMotor(m).toStdString()).c_str(),
                                     BM_PosteoLotesCobrador, m)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Released before app goes out of scope, rather than by static destruction after main.
    g_entornoCobradores.reset();
    std::printf("\ncaso (medianas de %d)              recibos/s\n", kCorridasCobrador);
    for (const auto& [nombre, tasa] : g_tasasCobrador)
        std::printf("%-34s %10.0f\n", nombre.c_str(), tasa);
    return 0;
}
