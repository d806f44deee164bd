// Payables aging and closing over 100,000 payable rows (50,000 purchases of two instalments) of
// 2,000 suppliers, with 10,000 payments applied after the cut-off. The aging by supplier, from
// the query to the PDF file, in pages per second, beside a plain group report of as many pages
// from memory (the report engine's own speed) in the same run; and the closing of a past date,
// rows per second, beside the same snapshot written by one grouped insert ... select run
// directly on the engine. SQLite, and PostgreSQL when QUIMBO_PG_DSN names a server
// (scripts/pg-cluster build/bench/bench_antiguedadcxp).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

#include "comun.h"
#include "tasas.h"
#include "core/database/esquemas.h"
#include "core/reports/ureportecriterios.h"
#include "payables/antiguedad_cxp.h"
#include "payables/cierre_cxp.h"
#include "payables/reports/ucxprepantiguedadsaldoscxp.h"
#include "platform/report/report.h"
#include "platform/ui/messages.h"

namespace {

// Each engine gets one seeded database, which the aging and closing benchmarks share through
// g_entorno. Every benchmark times its own work with a steady clock, notes a rate through
// bench::anotar under a name ending in quimbo or referencia, and main prints the ratios of the two
// at the end. Registration order matters: the aging run leaves its page count in
// g_paginasAntiguedad, and the plain report that follows is sized from it. The measured results
// are checked against row counts and a total worked out from the constants below, so these and the
// seeding must change together.
constexpr int kSuplidores = 2000;
constexpr int kCompras = 50000;  // of two instalments: 100,000 rows
constexpr int kPagos = 10000;

// The snapshot of the closing written by one statement: each posted purchase row dated up to the
// cut-off with the applications after it undone, per instalment named.
const char* const kCierreDirecto = R"(
insert into transacciones_cxp_historico (cia_codigo, loc_codigo, fecha_cierre, fecha_proceso,
  hora_proceso, hora_cierre, usuario_cierre, usr_codigo_cierre, tdo_codigo, cxp_codigo, cxp_item,
  pag_codigo, sup_codigo, cxp_referencia, cxp_fecha, cxp_fecha_vence, cxp_concepto,
  cxp_monto_original, mon_codigo, mon_tasa, ncf_codigo, cxp_ncf, cxp_estado, cxp_balance)
select v.cia_codigo, v.loc_codigo, :corte, :hoy, '00:00:00', '00:00:00', 'BENCH', 'BENCH',
       v.tdo_codigo, v.cxp_codigo, v.cxp_item, v.pag_codigo, v.sup_codigo, v.cxp_referencia,
       v.cxp_fecha, v.cxp_fecha_vence, v.cxp_concepto, v.cxp_monto_original, v.mon_codigo,
       v.mon_tasa, v.ncf_codigo, v.cxp_ncf, v.cxp_estado, v.cxp_balance + coalesce(p.neto, 0)
  from viewtransacciones_cxp v
  left join (select d.loc_codigo, d.tdo_codigo_referencia, d.cxp_codigo_referencia,
                    d.pag_codigo_referencia,
                    sum(case when d.tdo_debito_credito = 'C'
                             then coalesce(d.dcp_monto, 0) + coalesce(d.dcp_monto_descuento, 0)
                             else -(coalesce(d.dcp_monto, 0) + coalesce(d.dcp_monto_descuento, 0))
                        end) as neto
               from viewtransacciones_cxp_detalle d
              where d.cia_codigo = '01' and d.cxp_estado = 'A' and d.cxp_fecha >= :sig
              group by d.loc_codigo, d.tdo_codigo_referencia, d.cxp_codigo_referencia,
                       d.pag_codigo_referencia) p
    on p.loc_codigo = v.loc_codigo and p.tdo_codigo_referencia = v.tdo_codigo
   and p.cxp_codigo_referencia = v.cxp_codigo and p.pag_codigo_referencia = v.pag_codigo
 where v.cia_codigo = '01' and v.tdo_tipo = 'CO' and v.cxp_estado = 'A' and v.cxp_fecha < :sig
   and v.cxp_balance + coalesce(p.neto, 0) >= 0.5)";

// The cut-off lies 30 days back, between the two sets of seeded dates: the newest purchase is 40
// days old and the payments 10 days old. Moving it past either one changes which rows the closing
// keeps and which payments it undoes, and with them the expected total.
QDate corte()
{
    return QDate::currentDate().addDays(-30);
}

// Seeds the whole data set in its constructor, so the cost falls outside the timed sections. All
// dates are relative to today and all amounts are fixed, which lets BM_Cierre know its total
// beforehand. The number given to each bench::llenar call matches the columns of its insert and
// the values in its list; adding a column means changing all three.
struct Entorno : bench::BaseDatos {
    explicit Entorno(db::Engine m) : bench::BaseDatos(m)
    {
        gs_loc_codigo = "01";
        gs_usr_codigo = "BENCH";
        db::Connection& cn = c();
        // FP is the purchase, of type CO, and PP the payment, a credit. kCierreDirecto depends on
        // both: it keeps only CO rows and adds back the applications marked C, while other
        // applications are subtracted.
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
        // Codes run from S0000 to S1999, padded to four digits. The purchases and payments below
        // build the same text from a remainder of kSuplidores, so the padding must stay equal in
        // all three places.
        bench::llenar(cn, "insert into suplidores (cia_codigo, sup_codigo, sup_nombre, sup_estado)",
                      kSuplidores, 4, [](int i) {
                          return QVariantList{"01", QString("S%1").arg(i, 4, 10, QChar('0')),
                                              QString("SUPLIDOR DE PRUEBA %1").arg(i), "A"};
                      });
        const QDate hoy = QDate::currentDate();
        bench::llenar(cn,
                      "insert into transacciones_cxp (cia_codigo, loc_codigo, tdo_codigo, cxp_codigo,"
                      " cxp_item, pag_codigo, sup_codigo, cxp_referencia, cxp_fecha, cxp_fecha_vence,"
                      " cxp_monto_original, cxp_balance, mon_codigo, cxp_estado)",
                      kCompras * 2, 14, [hoy](int i) {
                          // Two consecutive rows make one purchase. Row 7 gives doc 3: document 4,
                          // item 2, instalment 02, supplier S0003, dated 43 days ago and due 60
                          // days after that date.
                          const int doc = i / 2;
                          // Ages spread from 40 to 339 days, so every purchase falls before the
                          // cut-off and belongs in the snapshot.
                          const QDate fecha = hoy.addDays(-(40 + doc % 300));
                          return QVariantList{"01", "01", "FP", doc + 1, i % 2 + 1,
                                              QString("0%1").arg(i % 2 + 1),
                                              QString("S%1").arg(doc % kSuplidores, 4, 10, QChar('0')),
                                              QString("F-%1").arg(doc + 1), fecha,
                                              fecha.addDays(30 * (i % 2 + 1)), 100.0, 70.0, "RD$",
                                              "A"};
                      });
        // Payments of 30.00 after the cut-off on the first instalment of every fifth purchase.
        const QDate pago = corte().addDays(20);
        // Payment i carries the supplier of the purchase it pays, since both come from doc i * 5.
        // Payment 401 is for doc 2005, and both sides give S0005.
        bench::llenar(cn,
                      "insert into transacciones_cxp (cia_codigo, loc_codigo, tdo_codigo, cxp_codigo,"
                      " cxp_item, sup_codigo, cxp_fecha, cxp_monto_original, cxp_balance, cxp_estado)",
                      kPagos, 10, [pago](int i) {
                          return QVariantList{"01", "01", "PP", i + 1, 1,
                                              QString("S%1").arg((i * 5) % kSuplidores, 4, 10, QChar('0')),
                                              pago, 30.0, 0.0, "A"};
                      });
        // Ties payment i to document i * 5 + 1, instalment 01. The last one, i = 9999, reaches
        // document 49996, still within the 50,000 purchases; raising kPagos above a fifth of
        // kCompras would leave applications pointing at no purchase.
        bench::llenar(cn,
                      "insert into transacciones_cxp_detalle (cia_codigo, loc_codigo, tdo_codigo,"
                      " cxp_codigo, dcp_item, dcp_fecha, dcp_monto, dcp_monto_descuento,"
                      " tdo_codigo_referencia, cxp_codigo_referencia, pag_codigo_referencia,"
                      " dcp_estado)",
                      kPagos, 12, [pago](int i) {
                          return QVariantList{"01", "01", "PP", i + 1, 1, pago, 30.0, 0.0, "FP",
                                              i * 5 + 1, "01", "A"};
                      });
        estadisticas();
    }
    // Returns the number of rows in the history table and leaves the sum of their balances in
    // total, which therefore holds the figure of the latest call only.
    qint64 snapshot()
    {
        db::Query q(c());
        q.sql("select count(*) as n, sum(cxp_balance) as total from transacciones_cxp_historico")
            .open();
        total = q.dbl("total");
        return q.integer("n");
    }
    double total = 0;
};

// Held as a global so that benchmarks of the same engine can share it. main empties it explicitly,
// because a static object would otherwise outlive the QApplication.
std::unique_ptr<Entorno> g_entorno;

Entorno& entorno(db::Engine m)
{
    return bench::entornoDe(g_entorno, m);
}

// A plain group report of about `paginas` letter pages from memory, as the report engine's own
// benchmark lays it out.
std::unique_ptr<report::Report> reporteSimple(int paginas)
{
    using namespace report;
    auto r = std::make_unique<Report>(QStringLiteral("simple"));
    Data d({"grupo", "numero", "texto", "monto"});
    // 46 rows are made for each page wanted, so 2,500 pages ask for 115,000 rows. The real page
    // count may differ, which is why the caller reads it back after exporting. Groups change every
    // 300 rows and stay contiguous: row 299 is in G0000 and row 300 in G0001.
    for (int i = 0; i < paginas * 46; ++i)
        d.addRow({QStringLiteral("G%1").arg(i / 300, 4, 10, QChar('0')), i,
                  QStringLiteral("LINEA DE PRUEBA NUMERO %1").arg(i), (i % 97) * 12.35});
    r->setData(std::move(d));
    r->page().letter().setMargins(10);
    auto& h = r->pageHeader().setHeight(14);
    h.label(QStringLiteral("REPORTE SIMPLE")).size(120, 6).bold();
    h.system(SystemValue::PageOfPages).setText(QStringLiteral("Pag.: %1 de %2")).at(150, 5).size(45, 5);
    // The footer's sum names this group as its reset point, so both strings must stay the same.
    auto& g = r->addGroup(QStringLiteral("grpGrupo"), QStringLiteral("grupo"));
    g.header().setHeight(6).field(QStringLiteral("grupo")).size(40, 5).bold();
    g.footer()
        .setHeight(6)
        .calc(CalcKind::Sum, QStringLiteral("monto"))
        .setReset(ResetOn::Group, QStringLiteral("grpGrupo"))
        .setFormat(QStringLiteral("#,0.00"))
        .at(150, 0)
        .size(40, 5);
    auto& det = r->detail().setHeight(5);
    det.field(QStringLiteral("numero")).size(20, 5);
    det.field(QStringLiteral("texto")).at(22, 0).size(80, 5);
    det.field(QStringLiteral("monto")).setFormat(QStringLiteral("#,0.00")).at(128, 0).size(30, 5);
    return r;
}

// Pages of the latest aging run; zero means none has run, as when a filter selects only the plain
// report, and BM_ReporteSimple then falls back on 2,500.
int g_paginasAntiguedad = 0;

// The clock covers the query, the building of the report and the PDF export, but not the seeding,
// which entorno may do before the loop. The rate is pages times iterations over the summed
// seconds: 2,500 pages in 5 s would give 500.
void BM_Antiguedad(benchmark::State& state, db::Engine m)
{
    Entorno& e = entorno(m);
    const QString pdf = e.carpeta.filePath("antiguedad.pdf");
    int paginas = 0;
    double segundos = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        FiltroAntiguedadCxp f;
        // With today as the cut-off the payments already count, so nothing is undone and each of
        // the 100,000 instalments is still open at 70.00.
        f.corte = f.hoy = QDate::currentDate();
        const report::Data filas = LeerAntiguedadCxp(e.c(), f);
        EncabezadoReporte enc;
        enc.compania = "EMPRESA DE PRUEBA";
        enc.titulo = "Antiguedad de Saldos Cuentas por Pagar";
        auto r = ReporteAntiguedadCxp(filas, enc, {.detallado = true, .corte = {}});
        r->exportPdf(pdf);
        paginas = r->pageNumber();
        segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Checked after the clock has stopped. A short result would print fewer pages and make the
        // rate meaningless.
        if (filas.rowCount() != kCompras * 2) state.SkipWithError("faltan filas");
    }
    g_paginasAntiguedad = paginas;
    const double tasa = paginas * double(state.iterations()) / segundos;
    bench::anotar("Antiguedad/" + bench::nombreMotor(m).toStdString() + "/quimbo", tasa);
    state.counters["paginas"] = paginas;
    state.counters["paginas/s"] = tasa;
}

// The report is built once before the loop, so only exportPdf is timed. No database is touched;
// the engine serves just to name the result beside its aging counterpart.
void BM_ReporteSimple(benchmark::State& state, db::Engine m)
{
    auto r = reporteSimple(g_paginasAntiguedad > 0 ? g_paginasAntiguedad : 2500);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("simple.pdf");
    int paginas = 0;
    double segundos = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        r->exportPdf(pdf);
        paginas = r->pageNumber();
        segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double tasa = paginas * double(state.iterations()) / segundos;
    bench::anotar("Antiguedad/" + bench::nombreMotor(m).toStdString() + "/referencia", tasa);
    state.counters["paginas"] = paginas;
    state.counters["paginas/s"] = tasa;
}

// Runs either the single statement or CerrarCuentasPorPagar for the same cut-off, and verifies
// both with the same count and total.
void BM_Cierre(benchmark::State& state, db::Engine m, bool directo)
{
    Entorno& e = entorno(m);
    db::Connection& cn = e.c();
    qint64 filas = 0;
    double segundos = 0;
    for (auto _ : state) {
        // Emptied before the clock starts, so that each pass writes into an empty table and
        // snapshot() counts only that pass.
        cn.execRaw("delete from transacciones_cxp_historico");
        const auto t0 = std::chrono::steady_clock::now();
        if (directo) {
            db::Transaction t(cn);
            db::Query q(cn);
            // sig is the day after the cut-off and splits the data in two: purchases before it are
            // kept, applications from it onwards are undone. Using one limit for both leaves no
            // day counted twice or missed.
            q.sql(kCierreDirecto)
                .bind("corte", corte())
                .bind("hoy", QDate::currentDate())
                .bind("sig", corte().addDays(1))
                .exec();
            t.commit();
        } else {
            CerrarCuentasPorPagar(cn, QString(), corte());
        }
        segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        filas = e.snapshot();
    }
    // Every row is kept: 70.00, and 100.00 where the payment after the cut-off is undone.
    const double esperado = kCompras * 2 * 70.0 + kPagos * 30.0;
    // The expected total is 7,000,000 + 300,000 = 7,300,000. A closing that forgot to undo the
    // payments would have the right row count but stop at 7,000,000, so both figures are compared.
    // The margin of 0.01 absorbs rounding in the floating-point sum.
    if (filas != kCompras * 2 || std::abs(e.total - esperado) > 0.01)
        state.SkipWithError("el cierre no cuadra");
    const double tasa = kCompras * 2 * double(state.iterations()) / segundos;
    bench::anotar("Cierre/" + bench::nombreMotor(m).toStdString() + (directo ? "/referencia" : "/quimbo"), tasa);
    state.counters["filas/s"] = tasa;
}

}  // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed. A value
    // already set is respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    registrarEsquemas(schema::Registro::global());
    std::vector<db::Engine> motores{db::Engine::Sqlite};
    if (!qEnvironmentVariable("QUIMBO_PG_DSN").isEmpty()) motores.push_back(db::Engine::Postgres);
    // The aging is registered before its plain report for each engine, so the page count is there
    // when the second one runs.
    for (db::Engine m : motores) {
        const std::string motor = bench::nombreMotor(m).toStdString();
        benchmark::RegisterBenchmark(("Antiguedad/" + motor + "/quimbo").c_str(), BM_Antiguedad, m)
            ->Unit(benchmark::kSecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark(("Antiguedad/" + motor + "/referencia").c_str(), BM_ReporteSimple, m)
            ->Unit(benchmark::kSecond)
            ->Iterations(1);
        for (bool directo : {true, false})
            benchmark::RegisterBenchmark(
                ("Cierre/" + motor + (directo ? "/referencia" : "/quimbo")).c_str(), BM_Cierre, m,
                directo)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Done while app is still alive, and after the last benchmark that uses the database.
    g_entorno.reset();
    bench::imprimirRazones("referencia", "quimbo");
    return 0;
}
