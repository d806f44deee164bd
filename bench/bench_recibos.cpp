// Receipts of income end to end: 200 receipts of 10 lines (one per instalment of an invoice of
// the customer) paid with two payment forms, each saved through GrabarRecibo (lines, uncollected
// charges, payment and cash-desk lines, accounting lines, process log), posted through
// ActualizarTransaccionCxc and printed as the 40-column ticket to a file, then marked printed.
// Receipts per second, median of three runs; on SQLite and, when QUIMBO_PG_DSN names a server,
// on PostgreSQL (scripts/pg-cluster build/bench/bench_recibos). Compare with bench_grabarfacturas
// (invoices of 20 lines saved per second) run on the same machine.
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
#include "receivables/grabarrecibo.h"
#include "receivables/impresionrecibo.h"

namespace {

// One run makes 200 invoices of 10 instalments, that is 2,000 open rows, and the three runs
// together leave 6,000 in the table.
constexpr int kRecibos = 200;
constexpr int kLineas = 10;
constexpr int kCorridas = 3;

// Median receipts per second by engine name. Kept apart from the environment so that main can
// print it after the database is gone.
std::map<std::string, double> g_tasas;

// Seeds the fixed data once and then offers the steps of a run: nuevasFacturas makes unpaid
// invoices, recibo pays half of one, and balanceFacturas tells what is still owed. The codes
// written here (RI, EF, CK, 1101, 1102, register 01, shift 1) are repeated in recibo and must stay
// equal.
struct Entorno : bench::BaseDatos {
    qint64 facturas = 0;  // invoices made so far, one per receipt
    QString ticket;       // the file the tickets go to

    explicit Entorno(db::Engine m) : bench::BaseDatos(m)
    {
        gs_loc_codigo = "01";
        gs_usr_codigo = "BENCH";
        gs_mon_codigo = "RD";
        gb_loc_financiera = false;
        // Each ticket is sent to this same path inside the environment's folder, so the printing
        // cost includes writing a real file.
        ticket = carpeta.filePath("ticket.txt");
        db::Connection& cx = c();
        // FT is the debit side, the invoices being paid, and RI the credit side, the receipts.
        // Only RI gets the cash-desk, breakdown and daily bank settings, through the comparisons
        // in the binds below.
        for (const auto& [tdo, dc] : {std::pair<QString, QString>{"FT", "D"}, {"RI", "C"}}) {
            cx.execRaw("delete from tipos_documentos where cia_codigo = '01' and tdo_codigo = '" +
                       tdo + "'");
            db::Query q(cx);
            q.sql("insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo,")
                .sql("  tdo_debito_credito, tdo_afecta_cxc, tdo_afecta_pagares, tdo_ind_cuadre_caja,")
                .sql("  tdo_presentar_desglose, tdo_ediario_banco, tdo_secuencia_auto, tdo_estado)")
                .sql("values ('01', :tdo, :tdo, :tdo, :dc, 'S', 'S', :caja, :desglose, :diario,")
                .sql("  'S', 'A')")
                .bind("tdo", tdo)
                .bind("dc", dc)
                .bind("caja", tdo == "RI" ? "S" : "N")
                .bind("desglose", tdo == "RI" ? "S" : "N")
                .bind("diario", tdo == "RI" ? "E" : "N")
                .exec();
        }
        cx.execRaw("delete from parametros_con");
        cx.execRaw("insert into parametros_con (cia_codigo) values ('01')");
        // The customers made later carry type TB and get account 1201 through it, not from a
        // column of their own.
        cx.execRaw("insert into tipos_clientes (cia_codigo, tcl_codigo, tcl_descripcion, cat_codigo)"
                   " values ('01', 'TB', 'BENCH', '1201')");
        // These are the accounts named by the two payment forms and the customer type, so each
        // account code used in the seed data exists in the catalogue. The single arg call replaces
        // both %1 marks.
        for (const char* cat : {"1101", "1102", "1201"})
            cx.execRaw(QString("insert into catalogo_cuentas (cia_codigo, cat_codigo, cat_descripcion,"
                               " cat_tipo) values ('01', '%1', 'CUENTA %1', 'D')")
                           .arg(cat));
        cx.execRaw("insert into formas_pago (cia_codigo, fpa_codigo, fpa_descripcion, cat_codigo)"
                   " values ('01', 'EF', 'EFECTIVO', '1101')");
        cx.execRaw("insert into formas_pago (cia_codigo, fpa_codigo, fpa_descripcion, cat_codigo)"
                   " values ('01', 'CK', 'CHEQUE', '1102')");
        cx.execRaw("insert into caja (cia_codigo, loc_codigo, caj_codigo, caj_descripcion,"
                   " caj_estado, caj_turno) values ('01', '01', '01', 'CAJA', 'A', '1')");
    }

    // One customer per receipt, so each save reads the open instalments of one invoice.
    static QString cliente(qint64 factura) { return QString("C%1").arg(factura); }

    // Invoices of ten instalments of 100.00, each of its own customer; returns the first.
    qint64 nuevasFacturas(int cuantas)
    {
        // Numbers carry on from the previous call, so with 200 per run the runs take 1 to 200, 201
        // to 400 and 401 to 600. No run meets an invoice that an earlier one has already half
        // paid.
        db::Connection& cx = c();
        const qint64 desde = facturas + 1;
        facturas += cuantas;
        bench::llenar(cx, "insert into clientes (cia_codigo, clt_codigo, clt_nombres, tcl_codigo)",
                      cuantas, 4, [&](int i) {
                          return QVariantList{"01", cliente(desde + i), "CLIENTE", "TB"};
                      });
        bench::llenar(cx,
                      "insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo,"
                      " cxc_item, pag_codigo, clt_codigo, cxc_fecha_vence, cxc_monto_original,"
                      " cxc_balance, cxc_estado)",
                      cuantas * kLineas, 11, [&](int i) {
                          // Turns the flat row index into invoice and instalment. With desde = 1,
                          // row 23 gives n = 1 + 2 = 3 and k = 3 + 1 = 4: the instalment "04" of
                          // invoice 3, due on 1 December 2026.
                          const qint64 n = desde + i / kLineas;
                          const int k = i % kLineas + 1;
                          return QVariantList{"01", "01", "FT", n, k,
                                              QString("%1").arg(k, 2, 10, QChar('0')),
                                              cliente(n), QDate(2026, 8, 1).addMonths(k), 100.0,
                                              100.0, "A"};
                      });
        estadisticas();
        return desde;
    }

    // Saves, posts and prints the receipt paying 50.00 of each instalment of the invoice.
    void recibo(qint64 factura, const ParametrosRecibo& p)
    {
        // The steps depend on their order: posting, printing and marking all look the receipt up
        // by r.numero, which is not assigned here and is read only after GrabarRecibo has
        // returned.
        db::Connection& cx = c();
        ReciboAGrabar r;
        // Dereferenced directly, which relies on the RI row inserted by the constructor.
        r.tipo = *LeerTipoDocumentoCxc(cx, "01", "RI");
        // Earlier than the first due date, 1 September 2026, so no instalment is overdue on the
        // day of the receipt.
        r.fecha = QDate(2026, 6, 10);
        r.clt = cliente(factura);
        r.cltNombre = "CLIENTE";
        r.cob = "CO";
        r.ven = "VE";
        r.caj = "01";
        r.turno = "1";
        r.mon = "RD";
        // The instalment code and due date repeat the formulas of nuevasFacturas, so the lines
        // point at rows that exist. Change both places together. The amounts agree as well: 100
        // pending less 50 applied leaves 50.
        for (int k = 1; k <= kLineas; ++k) {
            LineaRecibo l;
            l.tdo = "FT";
            l.cxc = factura;
            l.pag = QString("%1").arg(k, 2, 10, QChar('0'));
            l.vence = QDate(2026, 8, 1).addMonths(k);
            l.pendiente = 100;
            l.aplicado = 50;
            l.balanceActual = 50;
            r.lineas << l;
        }
        // 50 on each of 10 lines gives 500, which the payment forms below must match: 300 in cash
        // and 200 by cheque.
        r.aplicado = r.neto = 50.0 * kLineas;
        FormaPagoRecibo efectivo;
        efectivo.fpa = "EF";
        efectivo.monto = 300;
        efectivo.mon = "RD";
        efectivo.cat = "1101";
        // Starts as a copy of the cash form, so it keeps the currency; the form, amount, number
        // and account are then replaced.
        FormaPagoRecibo cheque = efectivo;
        cheque.fpa = "CK";
        cheque.monto = 200;
        cheque.numero = "10045";
        cheque.cat = "1102";
        r.formasPago = {efectivo, cheque};
        if (!GrabarRecibo(cx, p, r)) throw std::runtime_error("recibo no grabado");
        PostearReciboPendiente(cx, "RI", r.numero);
        TicketRecibo t;
        t.filas = LeerReciboImprimir(cx, "RI", r.numero);
        t.moneda = "RD";
        t.usuario = "BENCH";
        t.hora = QTime(12, 0);
        // Answers with a constant instead of a query, so counting instalments adds no database
        // work to the ticket.
        t.cuotas = [](const QString&, qint64) { return QString::number(kLineas); };
        TicketReciboCobro(t).send(ticket);
        MarcarReciboImpreso(cx, "RI", r.numero);
    }

    // Sums what is still owed on invoices desde to hasta, both included. The coalesce makes an
    // empty range return 0 and not null.
    double balanceFacturas(qint64 desde, qint64 hasta)
    {
        db::Query q(c());
        q.sql("select coalesce(sum(cxc_balance), 0) as b from transacciones_cxc")
            .sql(" where tdo_codigo = 'FT' and cxc_codigo between :d and :h")
            .bind("d", desde)
            .bind("h", hasta)
            .open();
        return q.dbl("b");
    }
};

std::unique_ptr<Entorno> g_entorno;

// Measures each run with its own clock, because the library's timer gives one total and the median
// needs a time per run. The library's timer is paused around the seeding and the check.
void BM_Recibos(benchmark::State& state, db::Engine m)
{
    Entorno& e = bench::entornoDe(g_entorno, m);
    // Read once before the loop and shared by all the receipts, so its cost is outside the rate.
    const ParametrosRecibo p = LeerParametrosRecibo(e.c(), "01", "01", "BENCH");
    std::vector<double> tasas;
    for (auto _ : state) {
        for (int corrida = 0; corrida < kCorridas; ++corrida) {
            state.PauseTiming();
            const qint64 desde = e.nuevasFacturas(kRecibos);
            state.ResumeTiming();
            // Started only after the invoices exist, so seeding them does not count.
            const auto t0 = std::chrono::steady_clock::now();
            for (qint64 f = desde; f < desde + kRecibos; ++f) e.recibo(f, p);
            const double segundos =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            tasas.push_back(kRecibos / segundos);
            state.PauseTiming();
            // Every instalment paid half: what was saved is what was posted.
            if (std::abs(e.balanceFacturas(desde, desde + kRecibos - 1) -
                         50.0 * kLineas * kRecibos) > 0.001)
                state.SkipWithError("los balances no cuadran");
            state.ResumeTiming();
        }
    }
    std::sort(tasas.begin(), tasas.end());
    // With three rates, index 3 / 2 = 1 picks the middle one of the sorted list. An empty list
    // gives 0.
    const double mediana = tasas.empty() ? 0 : tasas[tasas.size() / 2];
    g_tasas[bench::nombreMotor(m).toStdString()] = mediana;
    // A plain value with no rate flag, since it is already per second and must not be divided by
    // the elapsed time again.
    state.counters["recibos_por_s"] = mediana;
}

}  // namespace

// The benchmarks only fill g_tasas; the summary is printed here once they have all finished.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    registrarEsquemas(schema::Registro::global());
    std::vector<db::Engine> motores{db::Engine::Sqlite};
    if (!qEnvironmentVariable("QUIMBO_PG_DSN").isEmpty()) motores.push_back(db::Engine::Postgres);
    for (db::Engine m : motores)
        benchmark::RegisterBenchmark(("Recibos/" + bench::nombreMotor(m).toStdString()).c_str(),
                                     BM_Recibos, m)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closes the database while app still exists. The rates printed below live in their own map
    // and are not affected.
    g_entorno.reset();
    std::printf("\nrecibos de %d líneas con dos formas de pago (grabar, postear, ticket), "
                "mediana de %d:\n",
                kLineas, kCorridas);
    for (const auto& [motor, tasa] : g_tasas) std::printf("%-12s %9.1f recibos/s\n", motor.c_str(), tasa);
    return 0;
}
