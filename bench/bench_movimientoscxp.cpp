// Movements by invoice over 20,000 purchases with 3 movements each (80,000 work rows): the
// fill of the user's work rows and the read back with the running balances, rows per second,
// beside the same rows written by one insert ... select run directly on the engine. SQLite, and
// PostgreSQL when QUIMBO_PG_DSN names a server (scripts/pg-cluster build/bench/bench_movimientoscxp).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <map>

#include "comun.h"
#include "tasas.h"
#include "core/database/esquemas.h"
#include "payables/reports/movimientos_cxp.h"
#include "platform/ui/messages.h"

namespace {

constexpr int kCompras = 20000;
// The reference statement repeats this number as a literal in its % 3, so the two must change
// together. Payments 4, 5 and 6 belong to invoice 2 and get indexes 21, 22 and 23, right after the
// invoice's own 20. Steps of ten leave room for nine movements per invoice.
constexpr int kMovimientos = 3;
constexpr int kFilas = kCompras * (1 + kMovimientos);

// The same work rows in one statement: the documents and then their movements, numbered by
// document and position.
const char* const kLlenadoDirecto = R"(
insert into transacciones_cxp_reporte (usr_codigo, cia_codigo, loc_codigo, tdo_codigo, cxp_codigo,
  cxp_item, pag_codigo, sup_codigo, tdo_referencia, cxp_referencia, cxp_fecha, cxp_fecha_vence,
  cxp_monto_original, cxp_indice, ban_codigo, cta_numero, bat_numero)
select 'BENCH', cxp.cia_codigo, cxp.loc_codigo, cxp.tdo_codigo, cxp.cxp_codigo, cxp.cxp_item,
       cxp.pag_codigo, cxp.sup_codigo, null, cxp.cxp_referencia, cxp.cxp_fecha,
       cxp.cxp_fecha_vence, cxp.cxp_monto_original, cxp.cxp_codigo * 10, null, null, null
  from transacciones_cxp cxp
 where cxp.cia_codigo = '01' and cxp.loc_codigo = '01' and cxp.tdo_codigo = 'FP'
   and cxp.cxp_estado <> 'R'
union all
select 'BENCH', d.cia_codigo, d.loc_codigo, d.tdo_codigo, d.cxp_codigo_referencia, null, null,
       h.sup_codigo, d.tdo_codigo_referencia, cast(d.cxp_codigo as varchar(30)), d.dcp_fecha, null,
       d.dcp_monto + case when d.dcp_monto_descuento > 0 then d.dcp_monto_descuento else 0 end,
       d.cxp_codigo_referencia * 10 + 1 + (d.cxp_codigo - 1) % 3, h.ban_codigo, h.cta_numero,
       h.bat_numero
  from transacciones_cxp_detalle d
  join transacciones_cxp h on h.cia_codigo = d.cia_codigo and h.loc_codigo = d.loc_codigo
   and h.tdo_codigo = d.tdo_codigo and h.cxp_codigo = d.cxp_codigo and h.cxp_item = 1
 where d.cia_codigo = '01' and d.loc_codigo = '01' and h.cxp_estado <> 'R')";

// Loads invoices (FP), payments (PP) and the detail rows linking each payment to its invoice. The
// links are pure arithmetic on the row index, so the three fills must keep using the same
// formulas.
struct Entorno : bench::BaseDatos {
    explicit Entorno(db::Engine m) : bench::BaseDatos(m)
    {
        gs_loc_codigo = "01";
        gs_usr_codigo = "BENCH";
        db::Connection& cn = c();
        for (const auto& [tdo, tipo, dc] : {std::tuple<QString, QString, QString>{"FP", "CO", "D"},
                                            {"PP", "PA", "C"}}) {
            db::Query q(cn);
            q.sql("insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo,")
                .sql("  tdo_debito_credito, tdo_afecta_cxp, tdo_estado)")
                .sql("values ('01', :tdo, :tdo, :tipo, :dc, 'S', 'A')")
                .bind("tdo", tdo)
                .bind("tipo", tipo)
                .bind("dc", dc)
                .exec();
        }
        bench::llenar(cn, "insert into suplidores (cia_codigo, sup_codigo, sup_nombre, sup_estado)",
                      500, 4, [](int i) {
                          return QVariantList{"01", QString("S%1").arg(i, 3, 10, QChar('0')),
                                              QString("SUPLIDOR %1").arg(i), "A"};
                      });
        const QDate dia(2026, 1, 1);
        // Each invoice is for 1,000 with a balance of 700, which is what three payments of 100
        // leave. Suppliers repeat every 500 invoices.
        bench::llenar(cn,
                      "insert into transacciones_cxp (cia_codigo, loc_codigo, tdo_codigo, cxp_codigo,"
                      " cxp_item, sup_codigo, cxp_referencia, cxp_fecha, cxp_fecha_vence,"
                      " cxp_monto_original, cxp_balance, cxp_estado)",
                      kCompras, 12, [dia](int i) {
                          return QVariantList{"01", "01", "FP", i + 1, 1,
                                              QString("S%1").arg(i % 500, 3, 10, QChar('0')),
                                              QString("F-%1").arg(i + 1), dia, dia.addDays(30),
                                              1000.0, 700.0, "A"};
                      });
        // Three consecutive payments share an invoice, so dividing the index by three before
        // taking the supplier gives the invoice's own: payment 5 (index 4) and invoice 2 (index 1)
        // both fall to S001.
        bench::llenar(cn,
                      "insert into transacciones_cxp (cia_codigo, loc_codigo, tdo_codigo, cxp_codigo,"
                      " cxp_item, sup_codigo, cxp_fecha, cxp_monto_original, cxp_balance, cxp_estado,"
                      " ban_codigo, cta_numero, bat_numero)",
                      kCompras * kMovimientos, 13, [dia](int i) {
                          return QVariantList{"01", "01", "PP", i + 1, 1,
                                              QString("S%1").arg((i / kMovimientos) % 500, 3, 10, QChar('0')),
                                              dia.addDays(5), 100.0, 0.0, "A", "B1", "001-1", i + 1};
                      });
        // One detail row per payment, pointing at invoice i / 3 + 1: payments 1 to 3 settle
        // invoice 1, and 4 to 6 settle invoice 2. There are no discounts, so the reference's extra
        // term adds zero.
        bench::llenar(cn,
                      "insert into transacciones_cxp_detalle (cia_codigo, loc_codigo, tdo_codigo,"
                      " cxp_codigo, dcp_item, dcp_fecha, dcp_monto, dcp_monto_descuento,"
                      " tdo_codigo_referencia, cxp_codigo_referencia, dcp_estado)",
                      kCompras * kMovimientos, 11, [dia](int i) {
                          return QVariantList{"01", "01", "PP", i + 1, 1, dia.addDays(5), 100.0, 0.0,
                                              "FP", i / kMovimientos + 1, "A"};
                      });
        estadisticas();
    }
    qint64 filas()
    {
        db::Query q(c(), "select count(*) as n from transacciones_cxp_reporte");
        q.open();
        return q.integer("n");
    }
};

// Held outside the benchmark function so that the loaded data can serve more than one run. That
// works because a run changes only the report's work rows, which are deleted before each fill.
std::unique_ptr<Entorno> g_entorno;

void BM_Movimientos(benchmark::State& state, db::Engine m, bool directo)
{
    Entorno& e = bench::entornoDe(g_entorno, m);
    db::Connection& cn = e.c();
    double segundos = 0;
    qint64 filas = 0;
    for (auto _ : state) {
        // Clears the rows left by the previous run before the clock starts, so both variants fill
        // an empty table and the deletion isn't measured.
        cn.execRaw("delete from transacciones_cxp_reporte");
        const auto t0 = std::chrono::steady_clock::now();
        // The two variants time slightly different work: the reference fills the table and counts
        // its rows, while the program's side fills it and reads the whole report back.
        if (directo) {
            db::Transaction t(cn);
            cn.execRaw(kLlenadoDirecto);
            t.commit();
            filas = e.filas();
        } else {
            LlenarMovimientosCxp(cn, {});
            filas = LeerMovimientosCxp(cn, {}).rowCount();
        }
        segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    // Expects 20,000 x (1 + 3) = 80,000 rows, from the last iteration only. A fill that skipped or
    // duplicated documents would otherwise pass as a faster or slower rate.
    if (filas != kFilas) state.SkipWithError("faltan filas");
    // Uses the function's own stopwatch and not the library's timer, which also covers the
    // deletion.
    const double tasa = kFilas * double(state.iterations()) / segundos;
    bench::anotar("Movimientos/" + bench::nombreMotor(m).toStdString() +
            (directo ? "/referencia" : "/quimbo"), tasa);
    state.counters["filas/s"] = tasa;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    registrarEsquemas(schema::Registro::global());
    std::vector<db::Engine> motores{db::Engine::Sqlite};
    if (!qEnvironmentVariable("QUIMBO_PG_DSN").isEmpty()) motores.push_back(db::Engine::Postgres);
    // Both variants of an engine are registered next to each other, the reference first, and run
    // against the shared data.
    for (db::Engine m : motores)
        for (bool directo : {true, false})
            benchmark::RegisterBenchmark(("Movimientos/" + bench::nombreMotor(m).toStdString() +
                                          (directo ? "/referencia" : "/quimbo"))
                                             .c_str(),
                                         BM_Movimientos, m, directo)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Destroys the database while the Qt application object still exists; left to the global's
    // destructor, this would happen after main had returned.
    g_entorno.reset();
    // The two names must match the suffixes under which BM_Movimientos records its rates.
    bench::imprimirRazones("referencia", "quimbo");
    return 0;
}
