// Printing saved sales: 1,000 sales of 5 lines printed by the point of sale on the simulated
// Epson fiscal printer (receipt, NCF expiry line, recording in nif_factura and marking) and
// 1,000 as its text ticket to a file (port and copy file, marking), beside the invoice form's
// fiscal receipt and forty-column text receipt of the same kind of sales. Documents per second,
// each read back from the database first; on SQLite and, when QUIMBO_PG_DSN names a server, on
// PostgreSQL.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <chrono>
#include <cstdio>
#include <map>

#include "comun.h"
#include "core/database/esquemas.h"
#include "fiscal/impresorafiscal.h"
#include "fiscal/textorecibo.h"
#include "platform/ui/messages.h"
#include "pos/reports/impresionpvta.h"

namespace {

// Times how fast saved sales are read back and printed in four ways: fiscal or text output, each
// through the point of sale and through the invoice form. The environment writes the printer
// settings and catalogue rows once, then adds a fresh batch of unprinted sales for each timed run.
// Each sale is loaded from the database and printed in turn, and afterwards the batch is checked
// to be marked as printed. The rates gather in a shared map that main prints at the end.
constexpr int kVentas = 1000;
constexpr int kLineas = 5;

std::map<std::string, double> g_tasas;

struct Entorno : bench::BaseDatos {
    // Highest sale number handed out so far. It only grows, so successive runs on one environment
    // print different sales: 1 to 1000, then 1001 to 2000.
    qint64 ventas = 0;
    QString ticket;

    explicit Entorno(db::Engine m) : bench::BaseDatos(m)
    {
        gs_loc_codigo = "01";
        gs_usr_codigo = "BENCH";
        gs_mon_codigo = "RD";
        gb_loc_ind_ncf = true;
        // The trailing slash is needed because the paths below are made by plain concatenation.
        gs_ruta = sys::withSlash(carpeta.path());
        ticket = carpeta.filePath("ticket.txt");
        // The first line names the same file that the benchmark passes as the ticket's
        // destination, inside the environment's own folder.
        sys::writeLines(gs_ruta + "puertopvta.txt", {ticket, "", "", "0", "BENCH1", "EPSON", "COM1"});
        // The folder has to exist before the settings file is written into it.
        QDir().mkpath(gs_ruta + "files");
        sys::writeLines(gs_ruta + "files/impresora_fiscal.ini", {"[epson]", "espera_ms=2000"});
        db::Connection& cx = c();
        // Removes any FV type already present so the insert cannot collide, and so the flags and
        // footer are the ones set here.
        cx.execRaw("delete from tipos_documentos where cia_codigo = '01' and tdo_codigo = 'FV'");
        cx.execRaw("insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo,"
                   " tdo_ind_ncf, tdo_ind_encabezados, tdo_msg_pie_pagina, tdo_estado)"
                   " values ('01', 'FV', 'FACTURA', 'FT', 'S', 'S', 'GRACIAS POR SU COMPRA', 'A')");
        cx.execRaw("insert into comprobantes_fiscales (cia_codigo, ncf_codigo, ncf_descripcion,"
                   " ncf_estado) values ('01', 'BENCHB02', 'CONSUMIDOR FINAL', 'A')");
        cx.execRaw("insert into equivalencia_impresion_fiscal (cia_codigo, ncf_codigo,"
                   " cantidad_copia, chr1, chr2, ncf_codigo_referencia)"
                   " values ('01', 'BENCHB02', 0, 65, 66, '')");
        cx.execRaw("insert into condiciones_pago (cia_codigo, cpa_codigo, cpa_descripcion)"
                   " values ('01', 'BCO', 'CONTADO')");
        cx.execRaw("insert into vendedores (cia_codigo, ven_codigo, ven_nombre)"
                   " values ('01', 'BVE', 'VENDEDOR')");
        cx.execRaw("insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_paga_itbis)"
                   " values ('01', 'BC1', 'CLIENTE', 'S')");
        cx.execRaw("insert into formas_pago (cia_codigo, fpa_codigo, fpa_descripcion,"
                   " fpa_tipo_impresion_fiscal, fpa_estado) values ('01', 'BEF', 'EFECTIVO', '1', 'A')");
        // Codes BA1 to BA5 with 18 percent tax; the detail lines of the sales refer to them by
        // item number.
        for (int k = 1; k <= kLineas; ++k)
            cx.execRaw(QString("insert into articulos (cia_codigo, tpi_codigo, art_codigo,"
                               " art_descripcion, art_porciento_itbis)"
                               " values ('01', '01', 'BA%1', 'ARTICULO %1', 18)")
                           .arg(k));
    }

    // Sales of five lines of 118.00 paid in cash; returns the first number.
    qint64 nuevasVentas(int cuantas)
    {
        db::Connection& cx = c();
        // The range is reserved before the rows are written: with ventas at 1000, a batch of 1000
        // starts at 1001 and leaves the counter at 2000.
        const qint64 desde = ventas + 1;
        ventas += cuantas;
        bench::llenar(cx,
                      "insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo,"
                      " fac_fecha, clt_codigo, clt_nombres, ven_codigo, cpa_codigo, caj_codigo,"
                      " mon_codigo, ncf_codigo, fac_ncf, fac_ind_impresa, fac_bruto, fac_descuento,"
                      " fac_impuesto, fac_neto, fac_monto_recibido, fac_monto_devuelto, fac_estado)",
                      cuantas, 21, [&](int i) {
                          const qint64 n = desde + i;
                          // Totals agree with the five lines: 5 x 100.00 gross plus 5 x 18.00 tax
                          // is 590.00, and 600.00 received gives 10.00 change. The fiscal number
                          // follows the sale number, so sale 12 gets BENCHB0200000012. The N marks
                          // it as not printed, which the later check relies on.
                          return QVariantList{"01", "01", "FV", n, QDate(2026, 6, 10), "BC1",
                                              "CLIENTE", "BVE", "BCO", "01", "RD", "BENCHB02",
                                              QString("BENCHB02%1").arg(n, 8, 10, QChar('0')), "N",
                                              500.0, 0.0, 90.0, 590.0, 600.0, 10.0, "A"};
                      });
        bench::llenar(cx,
                      "insert into facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo,"
                      " dfa_item, art_codigo, dfa_cantidad, dfa_precio, dfa_precio_itbis, dfa_bruto,"
                      " dfa_descuento, dfa_impuesto, dfa_porciento_itbis, dfa_neto, dfa_monto_cargo,"
                      " dfa_estado)",
                      cuantas * kLineas, 16, [&](int i) {
                          const qint64 n = desde + i / kLineas;
                          const int k = i % kLineas + 1;
                          return QVariantList{"01", "01", "FV", n, k, QString("BA%1").arg(k), 1.0,
                                              100.0, 118.0, 100.0, 0.0, 18.0, 18.0, 118.0, 0.0,
                                              "A"};
                      });
        bench::llenar(cx,
                      "insert into facturas_formas_pago (cia_codigo, loc_codigo, tdo_codigo,"
                      " fac_codigo, fpa_item, fpa_codigo, fpa_monto, fpa_estado)",
                      cuantas, 8, [&](int i) {
                          // One cash payment for the net 590.00, not for the 600.00 handed over.
                          return QVariantList{"01", "01", "FV", desde + i, 1, "BEF", 590.0, "A"};
                      });
        estadisticas();
        return desde;
    }

    qint64 impresas(qint64 desde, qint64 hasta)
    {
        // Counts the sales flagged S between the two numbers, both ends included.
        db::Query q(c());
        q.sql("select count(*) as n from facturas where tdo_codigo = 'FV' and fac_ind_impresa = 'S'")
            .sql("   and fac_codigo between :d and :h")
            .bind("d", desde)
            .bind("h", hasta)
            .open();
        return q.integer("n");
    }
};

std::unique_ptr<Entorno> g_entorno;

enum class Forma { FiscalPvta, FiscalFactura, TicketPvta, TextoFactura };

const char* nombreForma(Forma f)
{
    // This text serves both as part of the benchmark's name and as part of the key in g_tasas. The
    // return after the switch covers a value outside the enumeration.
    switch (f) {
        case Forma::FiscalPvta: return "fiscal punto de venta";
        case Forma::FiscalFactura: return "fiscal factura";
        case Forma::TicketPvta: return "ticket punto de venta";
        case Forma::TextoFactura: return "recibo de texto factura";
    }
    return "";
}

void BM_Impresion(benchmark::State& state, db::Engine m, Forma forma)
{
    Entorno& e = bench::entornoDe(g_entorno, m);
    db::Connection& cx = e.c();
    const bool pvta = forma == Forma::FiscalPvta || forma == Forma::TicketPvta;
    // Built for all four forms, but only the two fiscal ones open it; the text forms write to the
    // ticket file and leave it closed.
    ImpresoraFiscal impresora(pvta ? FormaImpresion::PuntoVenta : FormaImpresion::Factura);
    if ((forma == Forma::FiscalPvta || forma == Forma::FiscalFactura) &&
        !impresora.AbrirImpresoraFiscal("FISCAL")) {
        // Without an open printer the fiscal forms cannot run, so this one is reported as skipped
        // and the remaining benchmarks go on.
        state.SkipWithError("la impresora fiscal simulada no abrió");
        return;
    }
    const ContextoImpresion ctx = ContextoDeSesion();
    pvta::OpcionesTicketPvta o;
    o.locIndNcf = true;
    o.usuario = "BENCH";
    double tasa = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Inserting the batch happens with the library's timer paused and before t0, so it enters
        // neither measurement.
        const qint64 desde = e.nuevasVentas(kVentas);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        // Reading the document is part of the timed work, so the rate covers database and printing
        // together. The two branches use different loaders because the point of sale and the
        // invoice form print from different structures.
        for (qint64 n = desde; n < desde + kVentas; ++n) {
            if (pvta) {
                const auto d = pvta::LeerDocumentoPvta(cx, "FV", n);
                if (forma == Forma::FiscalPvta)
                    pvta::ImprimirFiscalPvta(cx, impresora, *d, ctx);
                else
                    pvta::ImprimirTicketTextoPvta(cx, e.ticket, *d, o);
            } else {
                const auto f = LeerFacturaImpresion(cx, "01", "01", "FV", n);
                const VentanaFactura v = VentanaDeFactura(*f);
                if (forma == Forma::FiscalFactura)
                    impresora.ImprimirFactura(cx, *f, v, ctx);
                else
                    PuntoVenta(cx, e.ticket, *f, v, ctx);
            }
        }
        const double segundos =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Sales per second for the batch: 1000 sales in 2.5 seconds make 400.
        tasa = kVentas / segundos;
        state.PauseTiming();
        // The upper end is one less than desde + kVentas because the count includes both ends. A
        // sale that was not marked as printed turns the run into an error.
        if (e.impresas(desde, desde + kVentas - 1) != kVentas)
            state.SkipWithError("no todas las ventas quedaron impresas");
        state.ResumeTiming();
    }
    // Stored after the loop, so with several iterations only the last batch's rate would be kept.
    g_tasas[bench::nombreMotor(m).toStdString() + " " + nombreForma(forma)] = tasa;
    state.counters["documentos_por_s"] = tasa;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    registrarEsquemas(schema::Registro::global());
    std::vector<db::Engine> motores{db::Engine::Sqlite};
    if (!qEnvironmentVariable("QUIMBO_PG_DSN").isEmpty()) motores.push_back(db::Engine::Postgres);
    for (db::Engine m : motores)
        for (Forma f : {Forma::FiscalPvta, Forma::FiscalFactura, Forma::TicketPvta, Forma::TextoFactura})
            benchmark::RegisterBenchmark((bench::nombreMotor(m).toStdString() + "/" + nombreForma(f)).c_str(),
                                         BM_Impresion, m, f)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Frees the database and its folder before the application object is destroyed; the rates live
    // in g_tasas and can still be printed.
    g_entorno.reset();
    std::printf("\n%d ventas de %d líneas impresas, documentos por segundo:\n", kVentas, kLineas);
    // Keys begin with the engine's name, so the sorted output groups the four forms under each
    // engine.
    for (const auto& [forma, tasa] : g_tasas) std::printf("%-40s %9.1f\n", forma.c_str(), tasa);
    return 0;
}
