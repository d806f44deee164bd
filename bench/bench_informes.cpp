// The current-stock valuation of 50,000 articles in 3 warehouses, from the query to the PDF file,
// on SQLite, and on PostgreSQL when QUIMBO_PG_DSN names a server
// (scripts/pg-cluster build/bench/bench_informes starts one). Reports the time of a whole run
// and the pages written per second.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPdfWriter>

#include "comun.h"
#include "core/database/esquemas.h"
#include "inventory/reportes_inventario.h"
#include "inventory/reports/urepexistencias.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/messages.h"

namespace {

constexpr int kArticulos = 50000;
const char* const kAlmacenes[] = {"01", "02", "03"};

// Loads the whole data set in its constructor, so an instance is ready to query as soon as it
// exists. Only warehouses 02 and 03 are inserted here, although stock rows are also written for
// 01.
struct Entorno : bench::BaseDatos {
    explicit Entorno(db::Engine m) : bench::BaseDatos(m)
    {
        db::Connection& cn = c();
        for (const char* alm : {"02", "03"}) {
            db::Query q(cn);
            q.sql("insert into almacenes (cia_codigo, alm_codigo, alm_descripcion, alm_estado)")
                .sql("values ('01', :alm, :des, 'A')")
                .bind("alm", alm)
                .bind("des", QString(QString("ALMACEN ") + alm))
                .exec();
        }
        bench::llenar(cn,
                      "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion,"
                      " art_referencia, art_precio, art_porciento_itbis, lin_codigo, sbl_codigo)",
                      kArticulos, 9, [](int i) {
                          // Values follow the column order of the insert, and the 9 passed above
                          // must match their number. For i = 7 the row is A000007, R-49, price
                          // 17.0, tax 18.0, L7 and S0; every third article gets a tax of 0.0.
                          return QVariantList{"01",
                                              "01",
                                              QString("A%1").arg(i, 6, 10, QChar('0')),
                                              QString("ARTICULO DE PRUEBA %1").arg(i),
                                              QString("R-%1").arg(i * 7 % 99991),
                                              10.0 + i % 500,
                                              i % 3 ? 18.0 : 0.0,
                                              QString("L%1").arg(i % 20),
                                              QString("S%1").arg(i % 7)};
                      });
        for (const char* alm : kAlmacenes)
            bench::llenar(cn,
                          "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo,"
                          " art_codigo, ara_existencia, ara_costo_promedio, ara_ultimo_costo,"
                          " ara_costo_estandar)",
                          kArticulos, 8, [alm](int i) {
                              // Costs run from 5 to 304 and stock from 1 to 40, so no row has zero
                              // stock or zero value. For i = 345 the cost is 50 and the stock 26.
                              // The article code is built exactly as in the articles insert, which
                              // lets the two tables match.
                              const double costo = 5.0 + i % 300;
                              return QVariantList{"01", alm, "01",
                                                  QString("A%1").arg(i, 6, 10, QChar('0')),
                                                  double(1 + i % 40), costo, costo, costo};
                          });
        estadisticas();
    }
};

// Shared by successive benchmark calls so that the load is repeated only when the engine changes.
std::unique_ptr<Entorno> g_entorno;

void valorizacion(benchmark::State& state, db::Engine m)
{
    if (!g_entorno || g_entorno->motor != m) {
        // Destroys the old environment first; assigning alone would build the new one while the
        // old was still alive.
        g_entorno.reset();
        g_entorno = std::make_unique<Entorno>(m);
    }
    // A non-owning pointer into the current environment, set on each call because the environment
    // may have just been rebuilt.
    fdatamodulo = g_entorno->datos.get();
    const QString pdf = g_entorno->carpeta.filePath("inventario.pdf");
    int paginas = 0;
    double segundos = 0;
    for (auto _ : state) {
        // Started inside the loop, so the figure covers query, layout and PDF writing but not the
        // data load.
        QElapsedTimer reloj;
        reloj.start();
        FiltroInventarioActual f;
        f.costoUtilizado = "P";
        auto q = ConsultaInventarioActual(g_entorno->c(), f);
        const report::Data datos = report::Data::fromSelect(q->consulta());
        OpcionesInventarioActual o;
        o.encabezado.compania = "EMPRESA DE PRUEBA";
        o.encabezado.titulo = "Reporte de Inventario Actual";
        auto r = ReporteInventarioActual(datos, o);
        report::PdfFile archivo(pdf, report::formatOf(*r));
        {
            // The inner block ends the writer's life before the file is committed.
            report::DeviceWriter salida(archivo.writer(), 1);
            // Forwards each call unchanged to the real writer and counts the pages on the way.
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
            r->generate(report::Device::Pdf, contar);
            // Copied out because the counter dies with this block.
            paginas = contar.paginas;
        }
        archivo.commit();
        segundos = reloj.elapsed() / 1000.0;
    }
    state.counters["paginas"] = paginas;
    state.counters["segundos"] = segundos;
    // The clock gives whole milliseconds, so a run under 1 ms reads as zero and must not be
    // divided by. 1200 pages in 4.0 seconds give 300.
    state.counters["paginas_por_segundo"] = segundos > 0 ? paginas / segundos : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Must precede QApplication, which picks its platform plugin on construction. A value already
    // set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    registrarEsquemas(schema::Registro::global());
    QList<db::Engine> motores{db::Engine::Sqlite};
    if (!qEnvironmentVariableIsEmpty("QUIMBO_PG_DSN")) motores << db::Engine::Postgres;
    // The lambda captures the engine by value because it runs after this loop has ended. With one
    // iteration, the counters describe a single full run.
    for (db::Engine m : motores)
        benchmark::RegisterBenchmark(
            QString("ValorizacionInventarioPdf/" + bench::nombreMotor(m)).toStdString().c_str(),
            [m](benchmark::State& s) { valorizacion(s, m); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Frees the environment while the QApplication still exists, instead of leaving it to static
    // destruction after main.
    g_entorno.reset();
    return 0;
}
