// The receivable aging: 200,000 open instalments of 20,000 customers read at a cut-off, each
// with its late interest, laid out "Detallado" and written as PDF. Seconds for the whole report
// and pages per second, SQLite, and PostgreSQL when QUIMBO_PG_DSN names a server
// (scripts/pg-cluster build/bench/bench_antiguedad); bench_report renders a plain grouped
// listing on the same machine for comparison.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <map>

#include "comun.h"
#include "core/esquemas.h"
#include "core/ureportecriterios.h"
#include "platform/report/report.h"
#include "platform/ui/messages.h"
#include "receivables/antiguedad_cxc.h"
#include "receivables/urepantiguedadcxc.h"

namespace {

constexpr int kClientesAntiguedad = 20000;
constexpr int kCuotasAntiguedad = 10;
const QDate kCorteAntiguedad(2026, 5, 20);

struct ResultadoAntiguedad {
    double segundos = 0;
    double lectura = 0;
    int paginas = 0;
};
std::map<std::string, ResultadoAntiguedad> g_resultadosAntiguedad;

struct EntornoAntiguedad : bench::BaseDatos {
    explicit EntornoAntiguedad(db::Engine m) : bench::BaseDatos(m)
    {
        gs_loc_codigo = "01";
        gs_usr_codigo = "BENCH";
        db::Connection& c = datos->principal();
        c.execRaw("delete from tipos_documentos where cia_codigo = '01' and tdo_codigo = 'FT'");
        c.execRaw("insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo,"
                  " tdo_debito_credito, tdo_afecta_cxc, tdo_estado)"
                  " values ('01', 'FT', 'FACTURA', 'FT', 'D', 'S', 'A')");
        c.execRaw("delete from parametros_cxc where cia_codigo = '01'");
        c.execRaw("insert into parametros_cxc (cia_codigo, par_cargos_auto, cargo_acumulativo)"
                  " values ('01', 'S', 'S')");
        c.execRaw("delete from divisiones where div_codigo = 'BD'");
        c.execRaw("insert into divisiones (cia_codigo, div_codigo, descripcion, div_porciento_mora,"
                  " div_diasgracia_mora) values ('01', 'BD', 'DIVISION', 5, 5)");
        c.execRaw("update localidades set div_codigo = 'BD' where cia_codigo = '01'");
        bench::llenar(c, "insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_apellidos,"
                         " clt_telefono, stc_codigo)",
                      kClientesAntiguedad, 6, [](int i) {
                          return QVariantList{"01", QString("C%1").arg(i, 6, 10, QChar('0')),
                                              QString("CLIENTE %1").arg(i), "APELLIDO",
                                              "809-555-0000", "AC"};
                      });
        bench::llenar(c,
                      "insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo,"
                      " cxc_item, pag_codigo, clt_codigo, cxc_fecha, cxc_fecha_vence,"
                      " cxc_monto_original, cxc_balance, cxc_mora_pendiente, cxc_estado)",
                      kClientesAntiguedad * kCuotasAntiguedad, 13, [](int i) {
                          const int cliente = i / kCuotasAntiguedad;
                          const int cuota = i % kCuotasAntiguedad;
                          return QVariantList{
                              "01", "01", "FT", cliente + 1, cuota + 1,
                              QString("%1").arg(cuota + 1, 2, 10, QChar('0')),
                              QString("C%1").arg(cliente, 6, 10, QChar('0')), QDate(2025, 6, 1),
                              kCorteAntiguedad.addDays(-150 + 30 * cuota), 1000.0,
                              1000.0 - cuota, 0.0, "A"};
                      });
        // Paid-off rows the report passes over.
        bench::llenar(c,
                      "insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo,"
                      " cxc_item, pag_codigo, clt_codigo, cxc_fecha, cxc_fecha_vence,"
                      " cxc_monto_original, cxc_balance, cxc_estado)",
                      kClientesAntiguedad * 5, 12, [](int i) {
                          return QVariantList{"01", "01", "FT", kClientesAntiguedad + 1 + i, 1, "01",
                                              QString("C%1").arg(i % kClientesAntiguedad, 6, 10,
                                                                 QChar('0')),
                                              QDate(2024, 1, 1), QDate(2024, 2, 1), 500.0, 0.0,
                                              "A"};
                      });
        estadisticas();
    }
};

std::unique_ptr<EntornoAntiguedad> g_entornoAntiguedad;

void BM_AntiguedadDetalladaPdf(benchmark::State& state, db::Engine m)
{
    EntornoAntiguedad& e = bench::entornoDe(g_entornoAntiguedad, m);
    const std::string nombre = "AntiguedadDetalladaPdf/" + bench::nombreMotor(m).toStdString();
    QTemporaryDir dir;
    ResultadoAntiguedad r;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        FiltroAntiguedadCxc f{.corte = kCorteAntiguedad, .hoy = kCorteAntiguedad,
                              .incluirCargos = true, .detallado = true};
        const AntiguedadCxc a = LeerAntiguedadCxc(e.c(), f);
        r.lectura = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        EncabezadoReporte h;
        h.compania = "EMPRESA";
        h.titulo = "Antiguedad de Saldos";
        h.lineas << "Fecha Corte: 20/05/2026";
        auto rep = ReporteAntiguedadCxc(e.c(), a, h, {1, true, false});
        rep->exportPdf(dir.filePath("antiguedad.pdf"));
        r.paginas = rep->pageNumber();
        r.segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (a.filas.size() != kClientesAntiguedad * kCuotasAntiguedad)
            state.SkipWithError("filas de mas o de menos");
    }
    g_resultadosAntiguedad[nombre] = r;
    state.counters["paginas"] = r.paginas;
    state.counters["paginas/s"] = r.segundos > 0 ? r.paginas / r.segundos : 0;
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
        benchmark::RegisterBenchmark(
            ("AntiguedadDetalladaPdf/" + bench::nombreMotor(m).toStdString()).c_str(),
            BM_AntiguedadDetalladaPdf, m)
            ->Unit(benchmark::kSecond)
            ->Iterations(1)
            ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_entornoAntiguedad.reset();
    std::printf("\ncaso                                 lectura s   total s   paginas  paginas/s\n");
    for (const auto& [nombre, r] : g_resultadosAntiguedad)
        std::printf("%-36s %9.2f %9.2f %9d %10.1f\n", nombre.c_str(), r.lectura, r.segundos,
                    r.paginas, r.segundos > 0 ? r.paginas / r.segundos : 0);
    return 0;
}
