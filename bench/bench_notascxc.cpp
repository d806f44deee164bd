// Credit notes end to end: 200 notes of 20 lines (one per instalment of an invoice of the
// customer), each saved through GrabarNotaCxc with its NCF drawn, its accounting lines proposed
// and written, its process log, and posted in the same save through ActualizarTransaccionCxc.
// Notes per second, median of three runs; on SQLite and, when QUIMBO_PG_DSN names a server, on
// PostgreSQL (scripts/pg-cluster build/bench/bench_notascxc). Compare with bench_recibos (receipts
// of 10 lines saved, posted and printed per second) run on the same machine.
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
#include "receivables/notascxc.h"

namespace {

// Notes per run, and also invoices and customers per run, since each note has its own. Three runs
// of 200 invoices with 20 instalments write 12,000 rows in transacciones_cxc.
constexpr int kNotas = 200;
constexpr int kLineasNota = 20;
// An odd number, so that the middle element of the sorted rates is the median itself.
constexpr int kCorridasNotas = 3;

// Median rate by engine name. Only an engine whose benchmark ran gets an entry, so main prints no
// empty rows.
std::map<std::string, double> g_tasasNotas;

struct EntornoNotas : bench::BaseDatos {
    // Last invoice number handed out. It only grows, so no run meets an invoice or customer of an
    // earlier one.
    qint64 facturas = 0;

    // Writes the configuration a credit note needs before it can be saved: document types,
    // numbering, fiscal receipts, customer type and accounts. Several tables are cleared of the
    // same keys first, so that these values replace whatever the base database brought.
    explicit EntornoNotas(db::Engine m) : bench::BaseDatos(m)
    {
        gs_loc_codigo = "01";
        gs_usr_codigo = "BENCH";
        gs_mon_codigo = "RD";
        db::Connection& cx = c();
        // FT is the debit document being paid off and carries no NCF. NC is the credit document:
        // it has diario "E" and takes its NCF from type B04, the same code that is inserted in
        // comprobantes_fiscales below and that nota() puts in each note.
        for (const auto& [tdo, dc] : {std::pair<QString, QString>{"FT", "D"}, {"NC", "C"}}) {
            cx.execRaw("delete from tipos_documentos where cia_codigo = '01' and tdo_codigo = '" + tdo + "'");
            db::Query q(cx);
            q.sql("insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo,")
                .sql("  tdo_debito_credito, tdo_afecta_cxc, tdo_afecta_pagares, tdo_ind_cuadre_caja,")
                .sql("  tdo_ediario_banco, tdo_secuencia_auto, tdo_autorizar, tdo_estado, cat_codigo,")
                .sql("  tdo_ind_ncf, ncf_codigo, ncf_secuencia)")
                .sql("values ('01', :tdo, :tdo, :tdo, :dc, 'S', 'S', 'N', :diario, 'S', 'N', 'A', '4301',")
                .sql("  :ncf, :ncfc, '00000000')")
                .bind("tdo", tdo)
                .bind("dc", dc)
                .bind("diario", tdo == "NC" ? "E" : "N")
                .bind("ncf", tdo == "NC" ? "S" : "N")
                .bind("ncfc", tdo == "NC" ? "B04" : "")
                .exec();
        }
        // The counter of NC for location 01 starts again from 0.
        cx.execRaw("delete from secuencia_documentos_loc where cia_codigo = '01' and tdo_codigo = 'NC'");
        cx.execRaw("insert into secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo, tdo_secuencia)"
                   " values ('01', '01', 'NC', 0)");
        cx.execRaw("update companias set cia_ncf_tiposecuencia = 'D', cia_ncf_cialoc = 'C' where cia_codigo = '01'");
        cx.execRaw("update localidades set loc_ind_ncf = 'S', loc_tipo_impresion = 'FISCAL' where cia_codigo = '01'");
        cx.execRaw("delete from comprobantes_fiscales where cia_codigo = '01' and ncf_codigo = 'B04'");
        cx.execRaw("insert into comprobantes_fiscales (cia_codigo, ncf_codigo, ncf_descripcion,"
                   " ncf_ind_credito_fiscal, ncf_estado) values ('01', 'B04', 'NOTAS', 'N', 'A')");
        cx.execRaw("delete from parametros_con");
        cx.execRaw("insert into parametros_con (cia_codigo) values ('01')");
        cx.execRaw("insert into tipos_clientes (cia_codigo, tcl_codigo, tcl_descripcion, cat_codigo)"
                   " values ('01', 'TB', 'BENCH', '1201')");
        // The two accounts already named above: 1201 by the customer type and 4301 by both
        // document types. They have to be in the catalogue under those same codes.
        for (const char* cat : {"1201", "4301"})
            cx.execRaw(QString("insert into catalogo_cuentas (cia_codigo, cat_codigo, cat_descripcion,"
                               " cat_tipo) values ('01', '%1', 'CUENTA %1', 'D')")
                           .arg(cat));
    }

    // One customer per invoice, named after its number: invoice 7 belongs to N7. nota() relies on
    // this to find the customer without a query.
    static QString cliente(qint64 factura) { return QString("N%1").arg(factura); }

    // Invoices of twenty instalments of 100.00, each of its own customer; returns the first.
    qint64 nuevasFacturas(int cuantas)
    {
        db::Connection& cx = c();
        // The first call takes 1 to 200 and returns 1, the next takes 201 to 400 and returns 201.
        const qint64 desde = facturas + 1;
        facturas += cuantas;
        bench::llenar(cx, "insert into clientes (cia_codigo, clt_codigo, clt_nombres, tcl_codigo)", cuantas, 4,
                      [&](int i) { return QVariantList{"01", cliente(desde + i), "CLIENTE", "TB"}; });
        bench::llenar(cx,
                      "insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo,"
                      " cxc_item, pag_codigo, clt_codigo, cxc_fecha_vence, cxc_monto_original,"
                      " cxc_balance, cxc_estado)",
                      cuantas * kLineasNota, 11, [&](int i) {
                          // The row index splits into invoice and instalment: i = 45 gives the
                          // third invoice (45 / 20 = 2) and k = 6, so pag_codigo is "06" and the
                          // due date is 2027-02-01, six months after the base date.
                          const qint64 n = desde + i / kLineasNota;
                          const int k = i % kLineasNota + 1;
                          return QVariantList{"01", "01", "FT", n, k, QString("%1").arg(k, 2, 10, QChar('0')),
                                              cliente(n), QDate(2026, 8, 1).addMonths(k), 100.0, 100.0, "A"};
                      });
        estadisticas();
        return desde;
    }

    // A credit note taking 40.00 from each instalment of the invoice, posted as it is saved.
    void nota(qint64 factura, const TipoDocumentoCxc& tipo)
    {
        // The note is filled in from what nuevasFacturas is known to have written, with no
        // reading, so the timed part is almost wholly GrabarNotaCxc.
        NotaCxcAGrabar d;
        d.tipo = tipo;
        d.fecha = QDate(2026, 6, 10);
        d.clt = cliente(factura);
        d.cltNombre = "CLIENTE";
        d.cob = "CO";
        d.ven = "VE";
        d.concepto = "BENCH";
        d.mon = "RD";
        d.ncfActivo = true;
        d.ncf = "B04";
        for (int k = 1; k <= kLineasNota; ++k) {
            // Instalment code and due date follow the same formulas as the seeded rows and must
            // change with them. The amounts have to agree among themselves too: 100 pending less
            // 40 applied leaves 60.
            LineaNotaCxc l;
            l.tdo = "FT";
            l.cxc = factura;
            l.pag = QString("%1").arg(k, 2, 10, QChar('0'));
            l.vence = QDate(2026, 8, 1).addMonths(k);
            l.pendiente = 100;
            l.aplicado = 40;
            l.balanceActual = 60;
            d.lineas << l;
        }
        // The sum of the applied amounts, 40 x 20 = 800.
        d.neto = 40.0 * kLineasNota;
        // A note that is not saved throws, so no rate is worked out over notes that do not exist.
        if (!GrabarNotaCxc(c(), d, true)) throw std::runtime_error("nota no grabada");
    }

    double balanceFacturas(qint64 desde, qint64 hasta)
    {
        // Both ends of the range count, which is why the caller passes desde + kNotas - 1. The
        // coalesce gives 0 instead of null when no invoice falls inside it.
        db::Query q(c());
        q.sql("select coalesce(sum(cxc_balance), 0) as b from transacciones_cxc")
            .sql(" where tdo_codigo = 'FT' and cxc_codigo between :d and :h")
            .bind("d", desde)
            .bind("h", hasta)
            .open();
        return q.dbl("b");
    }
};

std::unique_ptr<EntornoNotas> g_entornoNotas;

void BM_Notas(benchmark::State& state, db::Engine m)
{
    EntornoNotas& e = bench::entornoDe(g_entornoNotas, m);
    // Read once, before the timing, and shared by all the notes. It depends on the NC row written
    // by the environment's constructor.
    const TipoDocumentoCxc tipo = *LeerTipoDocumentoCxc(e.c(), "01", "NC");
    std::vector<double> tasas;
    for (auto _ : state) {
        for (int corrida = 0; corrida < kCorridasNotas; ++corrida) {
            state.PauseTiming();
            // New invoices for each run, made with the timer paused, so that every run finds full
            // balances and the earlier ones do not disturb the check below.
            const qint64 desde = e.nuevasFacturas(kNotas);
            state.ResumeTiming();
            const auto t0 = std::chrono::steady_clock::now();
            for (qint64 f = desde; f < desde + kNotas; ++f) e.nota(f, tipo);
            const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            tasas.push_back(kNotas / segundos);
            // The check stays out of the time. It expects 200 invoices x 20 instalments x 60.00 =
            // 240,000.00, and the small tolerance absorbs the rounding of a sum in floating point.
            state.PauseTiming();
            // Every instalment lowered by 40.00: what was saved is what was posted.
            if (std::abs(e.balanceFacturas(desde, desde + kNotas - 1) - 60.0 * kLineasNota * kNotas) > 0.001)
                state.SkipWithError("los balances no cuadran");
            // The next run begins with a pause, so the timer has to be running again here.
            state.ResumeTiming();
        }
    }
    std::sort(tasas.begin(), tasas.end());
    // With three rates the index is 3 / 2 = 1: from 90, 100 and 120 it takes 100, and one slow run
    // does not move the result. With no rates it gives 0.
    const double mediana = tasas.empty() ? 0 : tasas[tasas.size() / 2];
    g_tasasNotas[bench::nombreMotor(m).toStdString()] = mediana;
    state.counters["notas_por_s"] = mediana;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    registrarEsquemas(schema::Registro::global());
    std::vector<db::Engine> motores{db::Engine::Sqlite};
    if (!qEnvironmentVariable("QUIMBO_PG_DSN").isEmpty()) motores.push_back(db::Engine::Postgres);
    // One iteration is enough because BM_Notas repeats the runs itself and takes their median.
    for (db::Engine m : motores)
        benchmark::RegisterBenchmark(("NotasCxc/" + bench::nombreMotor(m).toStdString()).c_str(), BM_Notas, m)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closes the environment before the table is printed and while the application object still
    // exists.
    g_entornoNotas.reset();
    std::printf("\nnotas de crédito de %d líneas con NCF (grabar y postear), mediana de %d:\n", kLineasNota,
                kCorridasNotas);
    for (const auto& [motor, tasa] : g_tasasNotas) std::printf("%-12s %9.1f notas/s\n", motor.c_str(), tasa);
    return 0;
}
