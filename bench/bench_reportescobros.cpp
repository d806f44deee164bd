// The collection reports over 200,000 open instalments of 20,000 customers under 40
// collectors: the aging across companies written as a detailed workbook (seconds, rows per
// second) and the aging by collector laid out "Detallado" and written as PDF (seconds, pages per
// second). SQLite, and PostgreSQL when QUIMBO_PG_DSN names a server
// (scripts/pg-cluster build/bench/bench_reportescobros); bench_antiguedad runs the plain aging
// over the same volume for comparison.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <map>

#include "comun.h"
#include "core/database/esquemas.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "receivables/cobros_reportes.h"
#include "receivables/reports/urepcobros.h"

namespace {

// Each customer has one document of ten instalments, 200,000 rows in total. Both benchmarks check
// their row count against this product.
constexpr int kClientesCobros = 20000;
constexpr int kCuotasCobros = 10;
// Customers are assigned by remainder, so each collector gets 500 customers and 5,000 instalments.
constexpr int kCobradoresCobros = 40;
// Due dates are computed from this fixed day and both reports use it as their cut-off, so the
// ageing of the rows does not depend on the day the benchmark runs.
const QDate kCorteCobros(2026, 5, 20);

// Both times start at the same instant, so lectura is a part of segundos and not an addition to
// it. paginas stays 0 for the workbook.
struct ResultadoCobros {
    double lectura = 0;
    double segundos = 0;
    int filas = 0;
    int paginas = 0;
};
// Keyed by case and engine. Being a std::map, it prints in key order, with the PDF case ahead of
// the workbook, whatever order they ran in.
std::map<std::string, ResultadoCobros> g_resultadosCobros;

struct EntornoCobros : bench::BaseDatos {
    explicit EntornoCobros(db::Engine m) : bench::BaseDatos(m)
    {
        gs_loc_codigo = "01";
        gs_usr_codigo = "BENCH";
        db::Connection& c = datos->principal();
        // Any existing FT type is removed first, so the insert cannot collide with it and the type
        // has exactly the attributes given here.
        c.execRaw("delete from tipos_documentos where cia_codigo = '01' and tdo_codigo = 'FT'");
        c.execRaw("insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo,"
                  " tdo_debito_credito, tdo_afecta_cxc, tdo_estado)"
                  " values ('01', 'FT', 'FACTURA', 'FT', 'D', 'S', 'A')");
        bench::llenar(c, "insert into cobradores (cia_codigo, cob_codigo, cob_nombre)",
                      kCobradoresCobros, 3, [](int i) {
                          return QVariantList{"01", QString("K%1").arg(i, 2, 10, QChar('0')),
                                              QString("COBRADOR %1").arg(i)};
                      });
        bench::llenar(c, "insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_apellidos,"
                         " clt_telefono, stc_codigo, cob_codigo)",
                      kClientesCobros, 7, [](int i) {
                          return QVariantList{"01", QString("C%1").arg(i, 6, 10, QChar('0')),
                                              QString("CLIENTE %1").arg(i), "APELLIDO",
                                              "809-555-0000", "AC",
                                              QString("K%1").arg(i % kCobradoresCobros, 2, 10,
                                                                 QChar('0'))};
                      });
        // Row 37 is customer 3, instalment 7: "C000003", document 4, item 8, "008", due 60 days
        // after the cut-off (-150 + 30 * 7), balance 993.0. For each customer, instalments 0 to 4
        // are overdue, 5 falls due on the cut-off day itself and 6 to 9 are still to come.
        // Balances run from 1000 down to 991, never zero, so each instalment remains open.
        bench::llenar(c,
                      "insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo,"
                      " cxc_item, pag_codigo, clt_codigo, cxc_fecha, cxc_fecha_vence,"
                      " cxc_monto_original, cxc_balance, cxc_estado)",
                      kClientesCobros * kCuotasCobros, 12, [](int i) {
                          const int cliente = i / kCuotasCobros;
                          const int cuota = i % kCuotasCobros;
                          return QVariantList{
                              "01", "01", "FT", cliente + 1, cuota + 1,
                              QString("%1").arg(cuota + 1, 3, 10, QChar('0')),
                              QString("C%1").arg(cliente, 6, 10, QChar('0')), QDate(2025, 6, 1),
                              kCorteCobros.addDays(-150 + 30 * cuota), 1000.0, 1000.0 - cuota,
                              "A"};
                      });
        estadisticas();
    }
};

std::unique_ptr<EntornoCobros> g_entornoCobros;

// Times the read and the workbook from one starting point; loading the data happens before the
// loop and is not counted.
void BM_AntiguedadMultiLibro(benchmark::State& state, db::Engine m)
{
    EntornoCobros& e = bench::entornoDe(g_entornoCobros, m);
    QTemporaryDir dir;
    ResultadoCobros r;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        FiltroCarteraCobros f{.corte = kCorteCobros, .variasCompanias = true};
        const QList<db::Row> filas = LeerCarteraCobros(
            e.c(), f,
            "cxc.cia_codigo, cxc.loc_descripcion, cxc.loc_codigo, cxc.clt_nombres,"
            " cxc.clt_apellidos, cxc.clt_codigo, cxc.tdo_codigo, cxc.cxc_codigo, cxc.cxc_item");
        r.lectura = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        EscribirAntiguedadMultiCxc(filas, f, true, dir.filePath("AntiguedadDetalleCXC.xlsx"));
        r.segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        r.filas = static_cast<int>(filas.size());
        // A speed over the wrong number of rows would mean nothing, so a missing or repeated
        // instalment marks the case as failed. The code after the loop still runs, and the figures
        // still reach the final table.
        if (r.filas != kClientesCobros * kCuotasCobros) state.SkipWithError("filas de mas o de menos");
    }
    g_resultadosCobros["AntiguedadMultiLibro/" + bench::nombreMotor(m).toStdString()] = r;
    state.counters["filas/s"] = r.segundos > 0 ? r.filas / r.segundos : 0;
}

void BM_AntiguedadCobradoresPdf(benchmark::State& state, db::Engine m)
{
    // The result is not needed: the form below is given no connection, so the environment only has
    // to exist before the form is used.
    bench::entornoDe(g_entornoCobros, m);
    QTemporaryDir dir;
    ResultadoCobros r;
    for (auto _ : state) {
        // The form is built and filled in before the clock starts, so only the work behind the
        // print button is measured.
        TFRepAntiguedadSaldosCobradores w;
        w.hoy = kCorteCobros;
        w.editcxc_fecha_corte->setDate(kCorteCobros);
        w.mmoLocalidad->clear();
        w.setOpcion("rgTipo", 1);
        const auto t0 = std::chrono::steady_clock::now();
        // Takes the finished report from the form and exports it. It has to be assigned before the
        // click, and its reference captures require the form to call it before this iteration
        // ends. lectura here is the time from the start until the report is handed over. If the
        // form never got that far, filas would stay 0 and the check below would fail the case.
        w.presentar = [&](report::Report& rep) {
            r.lectura = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            rep.exportPdf(dir.filePath("cobradores.pdf"));
            r.paginas = rep.pageNumber();
            r.filas = rep.data().rowCount();
        };
        w.btnImprimirClick();
        r.segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (r.filas != kClientesCobros * kCuotasCobros) state.SkipWithError("filas de mas o de menos");
    }
    g_resultadosCobros["AntiguedadCobradoresPdf/" + bench::nombreMotor(m).toStdString()] = r;
    state.counters["paginas/s"] = r.segundos > 0 ? r.paginas / r.segundos : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    // The schemas have to be registered before the benchmarks run, since the environments and
    // their databases are created inside them.
    registrarEsquemas(schema::Registro::global());
    std::vector<db::Engine> motores{db::Engine::Sqlite};
    if (!qEnvironmentVariable("QUIMBO_PG_DSN").isEmpty()) motores.push_back(db::Engine::Postgres);
    for (db::Engine m : motores) {
        const std::string n = bench::nombreMotor(m).toStdString();
        benchmark::RegisterBenchmark(("AntiguedadMultiLibro/" + n).c_str(), BM_AntiguedadMultiLibro, m)
            ->Unit(benchmark::kSecond)
            ->Iterations(1)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("AntiguedadCobradoresPdf/" + n).c_str(),
                                     BM_AntiguedadCobradoresPdf, m)
            ->Unit(benchmark::kSecond)
            ->Iterations(1)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Explicit, so the environment goes before app does; a global would otherwise be destroyed
    // after main has returned.
    g_entornoCobros.reset();
    std::printf("\ncaso                                  lectura s   total s     filas   filas/s  paginas  paginas/s\n");
    // Both speeds are printed for each case, so the workbook shows 0 pages. The test on segundos
    // avoids a division by zero.
    for (const auto& [nombre, r] : g_resultadosCobros)
        std::printf("%-37s %9.2f %9.2f %9d %9.0f %8d %10.1f\n", nombre.c_str(), r.lectura,
                    r.segundos, r.filas, r.segundos > 0 ? r.filas / r.segundos : 0, r.paginas,
                    r.segundos > 0 ? r.paginas / r.segundos : 0);
    return 0;
}
