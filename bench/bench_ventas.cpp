// The sales reports over a large history: sales by product over 1,000,000 invoice lines rendered
// to PDF (seconds, pages per second, rows per second beside the engine's own client reading the
// same rows), the commission by seller over 200,000 invoices rendered to PDF beside the raw read
// of the same invoices, and the billing-movements workbook of 100,000 lines beside the bare xlsx writer
// writing the same cells. SQLite, and PostgreSQL when QUIMBO_PG_DSN names a server
// (scripts/pg-cluster build/bench/bench_ventas).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPdfWriter>

#include "comun.h"
#include "core/database/esquemas.h"
#include "crudo.h"
#include "platform/office/xlsx.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/messages.h"
#include "sales/reportesventas.h"
#include "sales/reports/urepcomisionvendedores.h"
#include "sales/reports/urepventasproductos.h"

namespace {

// Times report and workbook generation against a barer way of handling the same rows. Entorno
// writes one synthetic history and opens a raw client holding two queries; the cases then read
// that history without changing it, so they can share it through g_entorno. A case stores rows per
// second in bench::tasas() under a name ending in "/quimbo" or "/crudo", and main calls
// imprimirRazones once the cases have run. The figures come from the cases' own QElapsedTimer,
// which leaves the set-up out.
constexpr int kLineasPorFactura = 20;
constexpr int kArticulos = 2000;
constexpr int kVendedores = 20;
// The commission reads headers only: four invoices in five carry no lines.
constexpr int kFacturasComisionPorFactura = 4;
// First day of the history. Invoice dates are offsets of 0 to 364 days from here, and the workbook
// case starts its date range at the same day.
const QDate kInicio(2025, 1, 1);

// Number of invoices that carry lines: 1,000,000 / 20 = 50,000 by default. The division drops the
// remainder, so a setting of 30 gives one invoice of 20 lines, and a value under 20 or one that is
// not a number still gives one invoice.
int facturas()
{
    // QUIMBO_BENCH_LINEAS lowers the history for a quick run.
    const int lineas = qEnvironmentVariableIsEmpty("QUIMBO_BENCH_LINEAS") ? 1000000
                                                                        : qEnvironmentVariableIntValue("QUIMBO_BENCH_LINEAS");
    return std::max(1, lineas / kLineasPorFactura);
}

// Pads to five digits, so 7 becomes A00007 and text order matches numeric order up to 99999.
// Articles and invoice lines both build their codes here, which is what makes them match.
QString articulo(int i)
{
    return QString("A%1").arg(i, 5, 10, QChar('0'));
}

struct Entorno : bench::BaseDatos {
    // As a member of the derived type it is destroyed before the base closes the database and, on
    // PostgreSQL, drops the schema it reads from.
    std::unique_ptr<bench::Crudo> crudo;

    explicit Entorno(db::Engine m) : bench::BaseDatos(m)
    {
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_usr_codigo.clear();
        db::Connection& c = datos->principal();
        c.execRaw("insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_afecta_cxc,"
                  " tdo_estado) values ('01', 'FT', 'FACTURA', 'FT', 'S', 'A')");
        c.execRaw("insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_apellidos, clt_estado)"
                  " values ('01', 'C1', 'CLIENTE', 'DE PRUEBA', 'A')");
        // Article i belongs to line i % 20; the invoice lines below work out lin_codigo in the
        // same way, so both tables agree.
        bench::llenar(c, "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, lin_codigo)",
                      kArticulos, 5, [](int i) {
                          return QVariantList{"01", "01", articulo(i), QString("ARTICULO %1").arg(i),
                                              QString("L%1").arg(i % 20)};
                      });
        bench::llenar(c, "insert into vendedores (cia_codigo, ven_codigo, ven_nombre, ven_comision)", kVendedores, 4,
                      [](int i) { return QVariantList{"01", QString("V%1").arg(i), QString("VENDEDOR %1").arg(i), 2.5}; });
        c.execRaw("insert into parametros_fac (cia_codigo, par_pago_comisiones) values ('01', 'N')");
        const int n = facturas();
        // Writes 4 * 50,000 = 200,000 headers by default, while the lines below go to invoices 1
        // to 50,000 only. Each header carries net 2000 and cost 800, the totals of 20 lines at 100
        // and 40; at 2.5 percent that is a commission of 50.
        bench::llenar(c,
                      "insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_fecha,"
                      " clt_codigo, fac_neto, fac_subtotal, fac_costo, fac_estado, mon_codigo, mon_tasa, ven_codigo)",
                      n * kFacturasComisionPorFactura, 13, [](int i) {
                          return QVariantList{"01", "01", "FT", i + 1, kInicio.addDays(i % 365), "C1",
                                              100.0 * kLineasPorFactura, 100.0 * kLineasPorFactura,
                                              40.0 * kLineasPorFactura, "A", "RD", 1.0,
                                              QString("V%1").arg(i % kVendedores)};
                      });
        bench::llenar(c,
                      "insert into facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, dfa_item,"
                      " tpi_codigo, art_codigo, lin_codigo, dfa_cantidad, dfa_precio, dfa_bruto, dfa_descuento,"
                      " dfa_subtotal, dfa_impuesto, dfa_neto, dfa_costo_unitario)",
                      n * kLineasPorFactura, 16, [](int i) {
                          // 7 shares no factor with 2000, so each run of 2000 lines touches every
                          // article once, and the 20 lines of an invoice have different articles.
                          // The first invoice gets 0, 7, 14 and so on to 133.
                          const int a = (i * 7) % kArticulos;
                          return QVariantList{"01", "01", "FT", i / kLineasPorFactura + 1,
                                              i % kLineasPorFactura + 1, "01", articulo(a),
                                              QString("L%1").arg(a % 20), 1.0, 100.0, 100.0, 0.0,
                                              100.0, 0.0, 100.0, 40.0};
                      });
        // Comes after the fills have committed, since PostgreSQL refuses to vacuum inside a
        // transaction, and before the timed reads, whose plans depend on the statistics.
        estadisticas();
        // The cases choose a query by its position: run(0) is the sales lines and run(1) the
        // commission, so the order of this list must not change. $1 is the company code they pass.
        crudo = bench::crudoPara(
            m == db::Engine::Postgres,
            m == db::Engine::Postgres ? esquemaPg : datos->principal().params().database,
            {"select v.*, v.pro_codigo as provincia, v.sec_codigo as sector from vwfacturas_detalle v"
             " where v.cia_codigo = $1 and v.fac_estado <> 'R'"
             " order by v.cia_codigo, v.art_codigo, v.tdo_codigo, v.fac_codigo, v.dfa_item",
             "select f.cia_codigo, f.loc_codigo, f.tdo_codigo, f.fac_codigo, f.fac_fecha, f.clt_codigo, f.clt_nombres,"
             " f.fac_neto, f.fac_neto * v.ven_comision / 100 as comision_vendedor, v.ven_nombre"
             " from facturas f join vendedores v on v.cia_codigo = f.cia_codigo and v.ven_codigo = f.ven_codigo"
             " where f.cia_codigo = $1 and f.fac_estado <> 'R'"
             " order by f.ven_codigo, f.cia_codigo, f.loc_codigo, f.tdo_codigo, f.fac_codigo"});
    }
};

std::unique_ptr<Entorno> g_entorno;

Entorno& entorno(db::Engine m)
{
    return bench::entornoDe(g_entorno, m);
}

// Renders the report to a PDF file; the pages written.
int RenderizarPdf(report::Report& r, const QString& pdf)
{
    report::PdfFile archivo(pdf, report::formatOf(r));
    int paginas = 0;
    {
        // The inner block ends the writer's life before archivo.commit() is called on the file it
        // writes to.
        report::DeviceWriter salida(archivo.writer(), 1);
        // Passes each call on to the real writer and counts pages on the way, so the count needs
        // no second pass over the report. It holds a reference, so `salida` must be declared
        // before it.
        struct Contar : report::PageSink {
            report::PageSink& destino;
            int paginas = 0;
            explicit Contar(report::PageSink& d) : destino(d) {}
            void start(const report::PageFormat& f) override { destino.start(f); }
            void page(report::Page&& p, int i) override
            {
                ++paginas;
                destino.page(std::move(p), i);
            }
            void finish(int n) override { destino.finish(n); }
        } contar(salida);
        r.generate(report::Device::Pdf, contar);
        // Copied out here because the counter goes away with the block.
        paginas = contar.paginas;
    }
    archivo.commit();
    return paginas;
}

void VentasProductosPdf(benchmark::State& state, db::Engine m)
{
    Entorno& e = entorno(m);
    const QString pdf = e.carpeta.filePath("ventas.pdf");
    qint64 filas = 0;
    int paginas = 0;
    double segundos = 0;
    for (auto _ : state) {
        QElapsedTimer reloj;
        reloj.start();
        // The clock covers the query, building the report and writing the PDF, so the rate is for
        // the whole job a user waits for.
        const report::Data datos =
            reportesventas::VentasProductos(e.c(), {}, reportesventas::AgrupacionProductos::Articulo);
        EncabezadoReporte enc;
        enc.compania = "EMPRESA DE PRUEBA";
        enc.titulo = "Reporte de Ventas por Producto";
        auto r = ReporteVentasProductos(datos, enc, reportesventas::AgrupacionProductos::Articulo, false, {});
        paginas = RenderizarPdf(*r, pdf);
        // elapsed() gives whole milliseconds: 250 becomes 0.25. A run shorter than one millisecond
        // adds 0, hence the checks for segundos > 0 before dividing.
        segundos += reloj.elapsed() / 1000.0;
        filas += datos.rowCount();
    }
    state.counters["paginas"] = paginas;
    state.counters["segundos"] = segundos / std::max<qint64>(1, state.iterations());
    // `paginas` holds the count of the last iteration, so it is multiplied by the iterations to
    // match the summed seconds.
    state.counters["paginas_por_segundo"] = segundos > 0 ? paginas * double(state.iterations()) / segundos : 0;
    // The part before the last slash must be the same as in VentasProductosCrudo, so that the two
    // rates belong to one pair.
    if (segundos > 0) bench::tasas()["VentasProductos/" + bench::nombreMotor(m).toStdString() + "/quimbo"] = filas / segundos;
}

void VentasProductosCrudo(benchmark::State& state, db::Engine m)
{
    Entorno& e = entorno(m);
    qint64 filas = 0;
    double segundos = 0;
    for (auto _ : state) {
        QElapsedTimer reloj;
        reloj.start();
        // run returns the number of rows read, which makes this rate comparable with the one taken
        // from datos.rowCount().
        filas += e.crudo->run(0, {"01"});
        segundos += reloj.elapsed() / 1000.0;
    }
    if (segundos > 0) bench::tasas()["VentasProductos/" + bench::nombreMotor(m).toStdString() + "/crudo"] = filas / segundos;
}

void ComisionPdf(benchmark::State& state, db::Engine m)
{
    Entorno& e = entorno(m);
    const QString pdf = e.carpeta.filePath("comision.pdf");
    qint64 filas = 0;
    int paginas = 0;
    double segundos = 0;
    for (auto _ : state) {
        QElapsedTimer reloj;
        reloj.start();
        reportesventas::FiltroComisiones f;
        f.modo = "N";
        const report::Data datos = reportesventas::ComisionVendedores(e.c(), f);
        EncabezadoReporte enc;
        enc.compania = "EMPRESA DE PRUEBA";
        enc.titulo = "Reporte de Comisión por Vendedores";
        db::Connection& c = e.c();
        // Deductions are asked for by seller and rate while the report is made, so their cost
        // falls inside the timed part. The filter is copied into the callback; the connection is a
        // reference and belongs to the environment, which outlives the report.
        auto r = ReporteComisionVendedores(datos, enc, false, true, [&c, f](const QString& ven, double tasa) {
            return reportesventas::DeduccionesComision(c, f, ven, tasa);
        });
        paginas = RenderizarPdf(*r, pdf);
        segundos += reloj.elapsed() / 1000.0;
        filas += datos.rowCount();
    }
    // Invoices per iteration; the division is between integers and the result is converted
    // afterwards.
    state.counters["facturas"] = static_cast<double>(filas / std::max<qint64>(1, state.iterations()));
    state.counters["paginas"] = paginas;
    state.counters["segundos"] = segundos / std::max<qint64>(1, state.iterations());
    state.counters["paginas_por_segundo"] = segundos > 0 ? paginas * double(state.iterations()) / segundos : 0;
    if (segundos > 0) bench::tasas()["Comision/" + bench::nombreMotor(m).toStdString() + "/quimbo"] = filas / segundos;
}

void ComisionCrudo(benchmark::State& state, db::Engine m)
{
    Entorno& e = entorno(m);
    qint64 filas = 0;
    double segundos = 0;
    for (auto _ : state) {
        QElapsedTimer reloj;
        reloj.start();
        // Query 1 works out the commission in SQL and joins the seller, but makes no deductions.
        filas += e.crudo->run(1, {"01"});
        segundos += reloj.elapsed() / 1000.0;
    }
    if (segundos > 0) bench::tasas()["Comision/" + bench::nombreMotor(m).toStdString() + "/crudo"] = filas / segundos;
}

// One body serves both workbook cases: with `desnudo` set it writes cells straight through
// office::Workbook, otherwise it runs the program's own read and export.
void MovimientosLibro(benchmark::State& state, db::Engine m, bool desnudo)
{
    Entorno& e = entorno(m);
    reportesventas::FiltroMovimientos f;
    // With the default history the end date below is 100000 * 365 / 1,000,000 = 36, less 1, so 35
    // days after the start: 36 days counting both ends. At about 137 invoices of 20 lines a day
    // that is near 98,600 lines. A small history gives a date past its end and so takes in
    // everything.
    f.fechaDesde = kInicio;
    // About 100,000 lines: the first days of the history.
    f.fechaHasta = kInicio.addDays(std::max(0, 100000 * 365 / (facturas() * kLineasPorFactura) - 1));
    const QString archivo = e.carpeta.filePath("movimientos.xlsx");
    // Read before the clock starts. The bare case writes these rows, so its time holds no query,
    // and both cases use their number for the rate.
    const QList<db::Row> filas = reportesventas::MovimientosFacturacion(e.c(), f);
    qint64 escritas = 0;
    double segundos = 0;
    for (auto _ : state) {
        QElapsedTimer reloj;
        reloj.start();
        if (desnudo) {
            office::Workbook libro;
            office::Workbook::Sheet& hoja = libro.addSheet("Movimientos");
            const auto& cols = reportesventas::ColumnasMovimientos();
            // Row 0 holds the headings and data starts at row 1. In each column pair, `first` is
            // the heading and `second` the field looked up in the row.
            for (int j = 0; j < cols.size(); ++j) hoja.writeText(0, j, cols[j].first);
            int i = 1;
            for (const db::Row& r : filas) {
                for (int j = 0; j < cols.size(); ++j) hoja.write(i, j, r.value(cols[j].second));
                ++i;
            }
            libro.save(archivo);
        } else {
            // Reads again on purpose: this case times the query together with the export, unlike
            // the bare one.
            const QList<db::Row> leidas = reportesventas::MovimientosFacturacion(e.c(), f);
            reportesventas::EscribirMovimientosFacturacion(leidas, archivo);
        }
        segundos += reloj.elapsed() / 1000.0;
        // Valid for both branches, because the second read uses the same filter and the cases do
        // not alter the data.
        escritas += filas.size();
    }
    state.counters["filas"] = static_cast<double>(filas.size());
    state.counters["segundos"] = segundos / std::max<qint64>(1, state.iterations());
    const std::string caso = "MovimientosLibro/" + bench::nombreMotor(m).toStdString();
    if (segundos > 0) bench::tasas()[caso + (desnudo ? "/crudo" : "/quimbo")] = escritas / segundos;
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to be set before QApplication is constructed, which is when Qt picks its platform
    // plugin. A value already in the environment is respected, and otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    registrarEsquemas(schema::Registro::global());
    std::vector<db::Engine> motores{db::Engine::Sqlite};
    if (!qEnvironmentVariableIsEmpty("QUIMBO_PG_DSN")) motores.push_back(db::Engine::Postgres);
    // The six cases of an engine are registered together, so in this order the long fill happens
    // once per engine. The lambdas copy `m` because they run after this loop has ended.
    for (db::Engine m : motores) {
        const std::string n = bench::nombreMotor(m).toStdString();
        benchmark::RegisterBenchmark(("VentasProductosCrudo/" + n).c_str(),
                                     [m](benchmark::State& s) { VentasProductosCrudo(s, m); })
            ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
        benchmark::RegisterBenchmark(("VentasProductosPdf/" + n).c_str(),
                                     [m](benchmark::State& s) { VentasProductosPdf(s, m); })
            ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
        benchmark::RegisterBenchmark(("ComisionCrudo/" + n).c_str(),
                                     [m](benchmark::State& s) { ComisionCrudo(s, m); })
            ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
        benchmark::RegisterBenchmark(("ComisionPdf/" + n).c_str(),
                                     [m](benchmark::State& s) { ComisionPdf(s, m); })
            ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
        // The last argument selects the bare writer here and the program's export in the case
        // after it.
        benchmark::RegisterBenchmark(("MovimientosLibroDesnudo/" + n).c_str(),
                                     [m](benchmark::State& s) { MovimientosLibro(s, m, true); })
            ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
        benchmark::RegisterBenchmark(("MovimientosLibro/" + n).c_str(),
                                     [m](benchmark::State& s) { MovimientosLibro(s, m, false); })
            ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Needs the rates the cases have stored, so it comes after the run.
    bench::imprimirRazones();
    // Drops the raw client and the database before `app` is destroyed.
    g_entorno.reset();
    return 0;
}
