// Pre-receipts end to end: 1,000 pre-receipts of 5 lines (one per instalment of an invoice of the
// customer) saved to the queue through GrabarPreRecibo, then each collected into a pending
// receipt through GrabarRecibo (lines, uncollected charges, cash-desk line, process log and the
// queue row closed in the same transaction). Pre-receipts saved and collected per second, median
// of three runs; on SQLite and, when QUIMBO_PG_DSN names a server, on PostgreSQL
// (scripts/pg-cluster build/bench/bench_colacxc). Compare with bench_recibos on the same machine.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

#include "comun.h"
#include "core/database/esquemas.h"
#include "platform/ui/messages.h"
#include "receivables/colacxc.h"
#include "receivables/grabarrecibo.h"

namespace {

// Each pre-receipt has an invoice and a customer of its own, so a run also creates 1,000 customers
// and 5,000 instalments.
constexpr int kPreRecibos = 1000;
constexpr int kLineasCola = 5;
constexpr int kCorridasCola = 3;

std::map<std::string, double> g_tasasCola;

struct EntornoCola : bench::BaseDatos {
    // Last invoice number handed out. It carries on from run to run, and the customer codes derive
    // from it.
    qint64 facturas = 0;

    explicit EntornoCola(db::Engine m) : bench::BaseDatos(m)
    {
        gs_loc_codigo = "01";
        gs_usr_codigo = "BENCH";
        gs_mon_codigo = "RD";
        gb_loc_financiera = false;
        db::Connection& cx = c();
        // Both types share one insert and differ in debit or credit and in tdo_ind_cuadre_caja,
        // which is "S" for RI alone. The delete first avoids a clash with a row already there.
        for (const auto& [tdo, dc] : {std::pair<QString, QString>{"FT", "D"}, {"RI", "C"}}) {
            cx.execRaw("delete from tipos_documentos where cia_codigo = '01' and tdo_codigo = '" +
                       tdo + "'");
            db::Query q(cx);
            q.sql("insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo,")
                .sql("  tdo_debito_credito, tdo_afecta_cxc, tdo_afecta_pagares, tdo_ind_cuadre_caja,")
                .sql("  tdo_presentar_desglose, tdo_ediario_banco, tdo_secuencia_auto, tdo_estado)")
                .sql("values ('01', :tdo, :tdo, :tdo, :dc, 'S', 'S', :caja, 'N', 'N', 'S', 'A')")
                .bind("tdo", tdo)
                .bind("dc", dc)
                .bind("caja", tdo == "RI" ? "S" : "N")
                .exec();
        }
        // Cash desk 01 on shift 1 is what documento() puts in caj and turno; the two have to
        // agree.
        cx.execRaw("insert into caja (cia_codigo, loc_codigo, caj_codigo, caj_descripcion,"
                   " caj_estado, caj_turno) values ('01', '01', '01', 'CAJA', 'A', '1')");
    }

    // Customer and invoice are tied by number: invoice 12 belongs to C12. Both the seeding and
    // documento() go through here, so they can't drift apart.
    static QString cliente(qint64 factura) { return QString("C%1").arg(factura); }

    // Adds invoices with untouched balances and returns the first number. After a first call for
    // 1,000 the next one starts at 1,001.
    qint64 nuevasFacturas(int cuantas)
    {
        db::Connection& cx = c();
        const qint64 desde = facturas + 1;
        facturas += cuantas;
        bench::llenar(cx, "insert into clientes (cia_codigo, clt_codigo, clt_nombres)", cuantas, 3,
                      [&](int i) { return QVariantList{"01", cliente(desde + i), "CLIENTE"}; });
        bench::llenar(cx,
                      "insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo,"
                      " cxc_item, pag_codigo, clt_codigo, cxc_fecha_vence, cxc_monto_original,"
                      " cxc_balance, cxc_estado)",
                      cuantas * kLineasCola, 11, [&](int i) {
                          // Row 7 of the first call is instalment 3 of invoice 2, code "03", due
                          // on 1 November 2026.
                          const qint64 n = desde + i / kLineasCola;
                          const int k = i % kLineasCola + 1;
                          return QVariantList{"01", "01", "FT", n, k,
                                              QString("%1").arg(k, 2, 10, QChar('0')),
                                              cliente(n), QDate(2026, 8, 1).addMonths(k), 100.0,
                                              100.0, "A"};
                      });
        estadisticas();
        return desde;
    }

    // Builds the document for the pre-receipt and for the receipt alike, so both carry the same
    // lines. Instalment codes and due dates repeat the formulas of nuevasFacturas and must be
    // changed together with them.
    ReciboAGrabar documento(qint64 factura, const QString& tdo)
    {
        ReciboAGrabar r;
        // The result is dereferenced at once, so tdo has to be one of the types the constructor
        // seeded. The read happens on each call, twice per pre-receipt, and is part of the
        // measured time.
        r.tipo = *LeerTipoDocumentoCxc(c(), "01", tdo);
        r.fecha = QDate(2026, 6, 10);
        r.clt = cliente(factura);
        r.cltNombre = "CLIENTE";
        r.cob = "CO";
        r.ven = "VE";
        r.caj = "01";
        r.turno = "1";
        r.mon = "RD";
        r.tasa = 1;
        for (int k = 1; k <= kLineasCola; ++k) {
            LineaRecibo l;
            l.tdo = "FT";
            l.cxc = factura;
            l.pag = QString("%1").arg(k, 2, 10, QChar('0'));
            l.vence = QDate(2026, 8, 1).addMonths(k);
            // A part payment: 50 of the 100 pending, leaving 50. The seeded balance is 100 too, so
            // the line agrees with the table.
            l.pendiente = 100;
            l.aplicado = 50;
            l.balanceActual = 50;
            r.lineas << l;
        }
        // Five lines of 50 give 250, with nothing between the applied and the net amount.
        r.aplicado = r.neto = 50.0 * kLineasCola;
        return r;
    }

    // Queues the pre-receipt of the invoice, then collects it into a receipt.
    void preReciboYCobro(qint64 factura, const ParametrosRecibo& p)
    {
        ReciboAGrabar pre = documento(factura, "RI");
        // Throws instead of counting a failure, so a pre-receipt that wasn't saved can't pass as
        // fast work.
        if (!GrabarPreRecibo(c(), pre)) throw std::runtime_error("pre-recibo no grabado");
        // A second document is built rather than reusing pre, which by now carries the number of
        // its own save.
        ReciboAGrabar r = documento(factura, "RI");
        // These two fields tie the receipt to its queue row. documento() leaves numero alone, so
        // the value comes from GrabarPreRecibo and the save has to come first.
        r.tdoCola = "RI";
        r.cxcCola = pre.numero;
        if (!GrabarRecibo(c(), p, r)) throw std::runtime_error("recibo no grabado");
    }

    // Counts over the whole table, earlier runs included, so callers compare two readings instead
    // of using one as it stands.
    qint64 cobrados()
    {
        db::Query q(c());
        q.sql("select count(*) as n from transaccion_cxc_cola where cxc_estado = 'A'").open();
        return q.integer("n");
    }
};

std::unique_ptr<EntornoCola> g_entornoCola;

void BM_ColaCxc(benchmark::State& state, db::Engine m)
{
    EntornoCola& e = bench::entornoDe(g_entornoCola, m);
    // Read once, ahead of the loop, so the parameters cost nothing in the rate.
    const ParametrosRecibo p = LeerParametrosRecibo(e.c(), "01", "01", "BENCH");
    std::vector<double> tasas;
    for (auto _ : state) {
        for (int corrida = 0; corrida < kCorridasCola; ++corrida) {
            state.PauseTiming();
            // Every run gets new invoices; collecting the same ones again would start from
            // balances already lowered.
            const qint64 desde = e.nuevasFacturas(kPreRecibos);
            const qint64 antes = e.cobrados();
            state.ResumeTiming();
            const auto t0 = std::chrono::steady_clock::now();
            for (qint64 f = desde; f < desde + kPreRecibos; ++f) e.preReciboYCobro(f, p);
            const double segundos =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            // Saving and collecting count together as one unit: 1,000 pairs in 4 s give 250.
            tasas.push_back(kPreRecibos / segundos);
            state.PauseTiming();
            // Each run must add exactly 1,000 rows in state A: the second one goes from 1,000 to
            // 2,000.
            if (e.cobrados() - antes != kPreRecibos) state.SkipWithError("la cola no se cerró");
            state.ResumeTiming();
        }
    }
    std::sort(tasas.begin(), tasas.end());
    const double mediana = tasas.empty() ? 0 : tasas[tasas.size() / 2];
    g_tasasCola[bench::nombreMotor(m).toStdString()] = mediana;
    // The median of the three runs inside the single iteration. The framework's own time column
    // covers all three together.
    state.counters["prerecibos_por_s"] = mediana;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    registrarEsquemas(schema::Registro::global());
    std::vector<db::Engine> motores{db::Engine::Sqlite};
    if (!qEnvironmentVariable("QUIMBO_PG_DSN").isEmpty()) motores.push_back(db::Engine::Postgres);
    for (db::Engine m : motores)
        benchmark::RegisterBenchmark(("ColaCxc/" + bench::nombreMotor(m).toStdString()).c_str(),
                                     BM_ColaCxc, m)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The database goes before app does; a static destructor would run too late for that.
    g_entornoCola.reset();
    std::printf("\npre-recibos de %d líneas grabados en cola y cobrados, mediana de %d:\n",
                kLineasCola, kCorridasCola);
    for (const auto& [motor, tasa] : g_tasasCola)
        std::printf("%-12s %9.1f pre-recibos/s\n", motor.c_str(), tasa);
    return 0;
}
