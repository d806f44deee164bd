// Receivables: 500 pending payment agreements, each replacing an invoice of 24 open instalments,
// posted one per transaction (the agreement's 12 rows, the credit note with its 24 lines, the
// replaced rows at 0 and the process log), beside 500 pending invoices of 24 instalments posted
// the same way without a credit note. Documents per second, median of three runs. SQLite, and
// PostgreSQL when QUIMBO_PG_DSN names a server (scripts/pg-cluster build/bench/bench_acuerdos).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "comun.h"
#include "core/database/esquemas.h"
#include "core/context/globals.h"
#include "platform/ui/messages.h"
#include "receivables/facturascxc.h"

namespace {

constexpr int kDocumentos = 500;
// Every document is worth 24 instalments of 100.00, that is 2,400, whether it is split in 24 or in
// 12.
constexpr int kCuotasReemplazadas = 24;
constexpr int kCuotasAcuerdo = 12;
constexpr int kCorridas = 3;

// Median rate by benchmark name, filled by BM_Posteo and printed by main; being a map, it lists
// Acuerdos before FacturasCuotas.
std::map<std::string, double> g_tasasAcuerdos;

// Holds the set-up both benchmarks share: document types, their sequences, the parameters and one
// customer. The documents themselves are added batch by batch in pendientes.
struct EntornoAcuerdos : bench::BaseDatos {
    qint64 siguiente = 0;  // last document number used

    explicit EntornoAcuerdos(db::Engine m) : bench::BaseDatos(m)
    {
        gs_loc_codigo = "01";
        gs_usr_codigo = "BENCH";
        gs_mon_codigo = "RD";
        db::Connection& c = datos->principal();
        // FT is the invoice being replaced, AC the agreement and NC the credit note, the only one
        // on the credit side. Each row is deleted before it is inserted, so one already in the
        // database cannot clash with it.
        for (const auto& [tdo, dc] : {std::pair<QString, QString>{"FT", "D"}, {"AC", "D"}, {"NC", "C"}}) {
            db::Query b(c);
            b.sql("delete from tipos_documentos where cia_codigo = '01' and tdo_codigo = :tdo").bind("tdo", tdo).exec();
            db::Query q(c);
            q.sql("insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo,")
                .sql("  tdo_debito_credito, tdo_afecta_cxc, tdo_estado, tdo_secuencia_auto)")
                .sql("values ('01', :tdo, :tdo, :tipo, :dc, 'S', 'A', 'S')")
                .bind("tdo", tdo)
                .bind("tipo", tdo == "NC" ? "NC" : "FT")
                .bind("dc", dc)
                .exec();
            db::Query s(c);
            s.sql("delete from secuencia_documentos_loc where cia_codigo = '01' and tdo_codigo = :tdo")
                .bind("tdo", tdo)
                .exec();
            // The sequence starts at 0 for location 01, the one set in gs_loc_codigo and used by
            // every document below.
            db::Query n(c);
            n.sql("insert into secuencia_documentos_loc (cia_codigo, tdo_codigo, loc_codigo, tdo_secuencia)")
                .sql("values ('01', :tdo, '01', 0)")
                .bind("tdo", tdo)
                .exec();
        }
        c.execRaw("delete from parametros_cxc where cia_codigo = '01'");
        // The types named here must be the NC and AC inserted above.
        c.execRaw("insert into parametros_cxc (cia_codigo, tdo_nc, tdo_acuerdo_pago) values ('01', 'NC', 'AC')");
        c.execRaw("delete from clientes where cia_codigo = '01' and clt_codigo = 'C1'");
        c.execRaw("insert into clientes (cia_codigo, clt_codigo, clt_nombres) values ('01', 'C1', 'CLIENTE')");
    }

    // Pending documents of the type: with acuerdo each replaces a fresh invoice of 24 open rows.
    qint64 pendientes(const QString& tdo, bool acuerdo)
    {
        db::Connection& c = datos->principal();
        // One count serves all types: the first batch takes 1 to 500 and the next 501 to 1000,
        // whichever type it is. An agreement and the invoice it replaces share the number, which
        // keeps the reference simple.
        const qint64 desde = siguiente + 1;
        siguiente += kDocumentos;
        const int cuotas = acuerdo ? kCuotasAcuerdo : kCuotasReemplazadas;
        // Only agreements need something to replace. Their 500 invoices come to 12,000 open rows,
        // written straight into the receivables as if already posted.
        if (acuerdo)
            bench::llenar(c,
                          "insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo,"
                          " cxc_item, pag_codigo, clt_codigo, cxc_fecha_vence, cxc_monto_original,"
                          " cxc_balance, cxc_estado)",
                          kDocumentos * kCuotasReemplazadas, 11, [&](int i) {
                              // The division picks the invoice and the remainder the instalment: i
                              // = 25 is the second invoice (desde + 1), item 2, with pag_codigo
                              // "02".
                              return QVariantList{"01", "01", "FT", desde + i / kCuotasReemplazadas,
                                                  i % kCuotasReemplazadas + 1,
                                                  QString("%1").arg(i % kCuotasReemplazadas + 1, 2, 10, QChar('0')),
                                                  "C1", QDate(2026, 5, 1), 100.0, 100.0, "A"};
                          });
        bench::llenar(c,
                      "insert into facturas_cxc (cia_codigo, loc_codigo, tdo_codigo, fcc_codigo, fcc_fecha,"
                      " clt_codigo, fcc_monto, fcc_cantidad_cuotas, fcc_estado, tdo_codigo_referencia,"
                      " cxc_codigo_referencia)",
                      kDocumentos, 11, [&](int i) {
                          // An agreement points to the FT invoice of its own number; a plain
                          // invoice leaves both reference columns null.
                          return QVariantList{"01", "01", tdo, desde + i, QDate(2026, 4, 1), "C1",
                                              100.0 * kCuotasReemplazadas, cuotas, "P",
                                              acuerdo ? QVariant("FT") : QVariant(),
                                              acuerdo ? QVariant(desde + i) : QVariant()};
                      });
        bench::llenar(c,
                      "insert into facturas_cxc_detalle (cia_codigo, loc_codigo, tdo_codigo, fcc_codigo,"
                      " fcd_cuota_numero, fcd_cuota_numero_s, fcd_fecha_vence, fcd_monto_cuota, fcd_estado,"
                      " fcd_capital, fcd_interes)",
                      kDocumentos * cuotas, 11, [&](int i) {
                          // The total is shared out evenly, 200.00 in each of 12 instalments or
                          // 100.00 in each of 24, so the detail adds up to fcc_monto. Capital and
                          // interest split each instalment 80 to 20: 160 and 40, or 80 and 20.
                          const double monto = 100.0 * kCuotasReemplazadas / cuotas;
                          // With 12 instalments, i = 13 is the second document's instalment 2, due
                          // on 1 June 2026, a month after the first.
                          return QVariantList{"01", "01", tdo, desde + i / cuotas, i % cuotas + 1,
                                              QString("%1").arg(i % cuotas + 1, 2, 10, QChar('0')),
                                              QDate(2026, 5, 1).addMonths(i % cuotas), monto, "P",
                                              monto * 0.8, monto * 0.2};
                      });
        estadisticas();
        return desde;
    }

    // Adds up the balance of one type over the whole table, so it also covers the batches of
    // earlier runs; what counts is the difference between two calls.
    double suma(const QString& tdo)
    {
        db::Query q(datos->principal());
        q.sql("select sum(cxc_balance) as total from transacciones_cxc where tdo_codigo = :tdo").bind("tdo", tdo).open();
        return q.dbl("total");
    }
};

std::unique_ptr<EntornoAcuerdos> g_entornoAcuerdos;

// Posts a fresh batch of 500 documents in each run, agreements or plain invoices, and keeps the
// median of the rates. Creating the batch and checking the balances stay off the clock.
void BM_Posteo(benchmark::State& state, db::Engine m, bool acuerdo)
{
    EntornoAcuerdos& e = bench::entornoDe(g_entornoAcuerdos, m);
    db::Connection& c = e.datos->principal();
    // Plain invoices get the type FC and not FT, so that posting them leaves the FT total
    // untouched and the check below can tell the two cases apart.
    const QString tdo = acuerdo ? "AC" : "FC";
    if (!acuerdo) {
        c.execRaw("delete from tipos_documentos where cia_codigo = '01' and tdo_codigo = 'FC'");
        c.execRaw("insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo,"
                  " tdo_debito_credito, tdo_afecta_cxc, tdo_estado) values ('01', 'FC', 'FC', 'FT', 'D', 'S', 'A')");
    }
    const std::string nombre = std::string(acuerdo ? "Acuerdos/" : "FacturasCuotas/") + bench::nombreMotor(m).toStdString();
    std::vector<double> tasas;
    for (auto _ : state) {
        for (int corrida = 0; corrida < kCorridas; ++corrida) {
            state.PauseTiming();
            const qint64 desde = e.pendientes(tdo, acuerdo);
            // Read once the batch exists, so for agreements it already includes the 1,200,000 of
            // the new invoices that the posting must bring to 0.
            const double antesFt = e.suma("FT");
            state.ResumeTiming();
            const auto t0 = std::chrono::steady_clock::now();
            // The loop opens no transaction around the calls; each document is posted by its own
            // call.
            for (qint64 n = desde; n < desde + kDocumentos; ++n) ActualizarFacturaCxc(c, tdo, n);
            const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            tasas.push_back(kDocumentos / segundos);
            state.PauseTiming();
            // Agreements must clear 100 x 24 x 500 = 1,200,000 from the FT balance, and plain
            // invoices nothing. Without this check, a posting that skipped the replacement would
            // pass for a fast one.
            const double esperado = acuerdo ? 100.0 * kCuotasReemplazadas * kDocumentos : 0;
            if (std::abs(antesFt - e.suma("FT") - esperado) > 0.001) state.SkipWithError("los balances no cuadran");
            // The timer must be running again before the next pause or the end of the loop.
            state.ResumeTiming();
        }
    }
    std::sort(tasas.begin(), tasas.end());
    // Three sorted rates give index 1, the middle one, which a single slow or fast run does not
    // move.
    const double mediana = tasas.empty() ? 0 : tasas[tasas.size() / 2];
    g_tasasAcuerdos[nombre] = mediana;
    state.counters["documentos_por_s"] = mediana;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // No widget is built here, so the application object without a GUI is enough.
    QCoreApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    registrarEsquemas(schema::Registro::global());
    std::vector<db::Engine> motores{db::Engine::Sqlite};
    if (!qEnvironmentVariable("QUIMBO_PG_DSN").isEmpty()) motores.push_back(db::Engine::Postgres);
    for (db::Engine m : motores) {
        const std::string motor = bench::nombreMotor(m).toStdString();
        for (bool acuerdo : {false, true})
            benchmark::RegisterBenchmark(((acuerdo ? "Acuerdos/" : "FacturasCuotas/") + motor).c_str(),
                                         BM_Posteo, m, acuerdo)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The database is let go while the application object still exists, not after main with the
    // other globals.
    g_entornoAcuerdos.reset();
    std::printf("\ncaso (medianas de %d)            documentos/s\n", kCorridas);
    // Only benchmarks that ran have an entry, so one left out by a filter does not appear in the
    // table.
    for (const auto& [nombre, tasa] : g_tasasAcuerdos) std::printf("%-32s %12.0f\n", nombre.c_str(), tasa);
    return 0;
}
