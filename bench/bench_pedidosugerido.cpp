// The suggested purchase order over 20,000 articles in 3 warehouses with a year of sales (5 sale
// lines, 1 purchase line and a quarter of an open order line per article), in seconds, beside the
// same stock and three grouped queries run through the engine's own client; and over 2,000
// articles with the same history per article, to show that the time follows the data rather than
// a round trip per article. SQLite, and PostgreSQL when QUIMBO_PG_DSN names a server
// (scripts/pg-cluster build/bench/bench_pedidosugerido).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "comun.h"
#include "core/database/esquemas.h"
#include "crudo.h"
#include "platform/ui/messages.h"
#include "purchasing/pedidosugerido_reglas.h"

namespace {

// Warehouse codes are built as a 0 followed by the number, so 3 gives 01, 02 and 03, and the
// two-character form holds only up to 9.
constexpr int kAlmacenes = 3;
// The header counts below are integer divisions, so the article count has to be a multiple of 40
// for every line to have its document: 20,000 articles give 100,000 sale lines in 10,000 invoices
// and 5,000 order lines in 500 orders.
constexpr int kVentasPorArticulo = 5;
constexpr int kLineasPorDocumento = 10;
// A fixed day rather than the current one. The seeded dates, the criterion and the raw queries all
// count back from it, so the same rows fall in the window whenever the program runs.
const QDate kHoy(2026, 3, 1);

// Zero-padded to six digits, so 7 becomes A000007 and the text order of the codes is also their
// numeric order.
QString articulo(int i)
{
    return QString("A%1").arg(i, 6, 10, QChar('0'));
}

// The statements the suggested order runs over the whole company, as it runs them.
const char* const kExistencia =
    "select ara.art_codigo, max(ara.art_descripcion) as art_descripcion,"
    " max(ara.art_referencia) as art_referencia, sum(ara.ara_existencia) as existencia,"
    " max(ara.ara_ultimo_costo) as ultimo_costo from viewarticulos_almacen ara"
    " where ara.cia_codigo = $1 group by ara.art_codigo order by ara.art_codigo";
// $1 appears twice but is bound once, so run passes a single value for this statement.
const char* const kOrdenadas =
    "select art_codigo, sum(dti_cantidad_pendiente) as cantidad from vieworden_compra_detalle"
    " where cia_codigo = $1 and dti_cantidad_pendiente > 0 and tri_estado in ('P', 'A')"
    " and art_codigo in (select ara.art_codigo from viewarticulos_almacen ara"
    " where ara.cia_codigo = $1) group by art_codigo";
// $2 is the first day of the window, included. The filter is on tdo_tipo, not on the document
// code; the constructor gives the CO type the same text in both columns.
const char* const kCompradas =
    "select art_codigo, sum(dti_cantidad) as cantidad from vwtransacciones_inv_detalle"
    " where cia_codigo = $1 and tri_estado = 'A' and tdo_tipo = 'CO' and tri_fecha >= $2"
    " and art_codigo in (select ara.art_codigo from viewarticulos_almacen ara"
    " where ara.cia_codigo = $1) group by art_codigo";
const char* const kVendidas =
    "select art_codigo, sum(dfa_cantidad) as cantidad from vwfacturas_detalle"
    " where cia_codigo = $1 and fac_estado = 'A' and fac_fecha >= $2"
    " and art_codigo in (select ara.art_codigo from viewarticulos_almacen ara"
    " where ara.cia_codigo = $1) group by art_codigo";

// One seeded database for a given engine and article count, together with the raw client that
// queries it. Both measures of a size read the same rows, which is what makes their rates
// comparable.
struct Entorno : bench::BaseDatos {
    int articulos;
    std::unique_ptr<bench::Crudo> crudo;

    // Loads parents before children: types and warehouses, then articles and stock, then each
    // document header before its lines. The raw client comes last, once the tables are filled.
    Entorno(db::Engine m, int n) : bench::BaseDatos(m), articulos(n)
    {
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_usr_codigo.clear();
        db::Connection& c = datos->principal();
        // The starting data may hold some of the types already.
        for (const auto& [tdo, descripcion] : {std::pair{"FT", "FACTURA"}, std::pair{"CO", "COMPRA"},
                                               std::pair{"OC", "ORDEN"}})
            c.execRaw(QString("insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion,"
                              " tdo_tipo, tdo_estado) select '01', '%1', '%2', '%1', 'A'"
                              " where not exists (select 1 from tipos_documentos"
                              " where cia_codigo = '01' and tdo_codigo = '%1')")
                          .arg(tdo, descripcion));
        // Starts at 2, so the loop adds 02 and 03; the guard leaves alone a warehouse that is
        // already there.
        for (int a = 2; a <= kAlmacenes; ++a)
            c.execRaw(QString("insert into almacenes (cia_codigo, alm_codigo, alm_descripcion)"
                              " select '01', '0%1', 'ALMACEN %1' where not exists (select 1 from"
                              " almacenes where cia_codigo = '01' and alm_codigo = '0%1')")
                          .arg(a));
        // The two numbers after the statement are the rows and the values per row; the second must
        // match both the column list and the list the lambda returns.
        bench::llenar(c, "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion,"
                         " lin_codigo, sbl_codigo)",
                      n, 6, [](int i) {
                          return QVariantList{"01", "01", articulo(i), QString("ARTICULO %1").arg(i),
                                              QString("L%1").arg(i % 20), "S1"};
                      });
        bench::llenar(c, "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo,"
                         " ara_existencia, ara_ultimo_costo)",
                      n * kAlmacenes, 6, [n](int i) {
                          // The quotient picks the warehouse and the remainder the article. With n
                          // = 20,000, row 45,000 is warehouse 03, article A005000, with a stock of
                          // 1 and a cost of 14.
                          return QVariantList{"01", QString("0%1").arg(i / n + 1), "01",
                                              articulo(i % n), 1.0 * (i % 17), 10.0 + i % 7};
                      });
        // A year of sales: kVentasPorArticulo lines per article in invoices of 10 lines.
        const int ventas = n * kVentasPorArticulo;
        bench::llenar(c, "insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_fecha,"
                         " fac_estado)",
                      ventas / kLineasPorDocumento, 6, [](int i) {
                          // Dates go back 0 to 364 days from kHoy, so every invoice lies inside
                          // the 365-day window.
                          return QVariantList{"01", "01", "FT", i + 1, kHoy.addDays(-(i % 365)), "A"};
                      });
        bench::llenar(c, "insert into facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo,"
                         " dfa_item, alm_codigo, tpi_codigo, art_codigo, dfa_cantidad)",
                      ventas, 9, [n](int i) {
                          return QVariantList{"01", "01", "FT", i / kLineasPorDocumento + 1,
                                              i % kLineasPorDocumento + 1,
                                              QString("0%1").arg(i % kAlmacenes + 1), "01",
                                              articulo((i * 7) % n), 1.0 + i % 3};
                      });
        // One posted purchase line per article.
        bench::llenar(c, "insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo,"
                         " tri_fecha, alm_codigo, tri_estado)",
                      n / kLineasPorDocumento, 7, [](int i) {
                          // State A and a date within the last 364 days are what kCompradas asks
                          // for, so no purchase is filtered out.
                          return QVariantList{"01", "01", "CO", i + 1, kHoy.addDays(-(i % 365)), "01", "A"};
                      });
        bench::llenar(c, "insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo,"
                         " tri_codigo, dti_item, alm_codigo, tpi_codigo, art_codigo, dti_cantidad)",
                      n, 9, [](int i) {
                          return QVariantList{"01", "01", "CO", i / kLineasPorDocumento + 1,
                                              i % kLineasPorDocumento + 1, "01", "01", articulo(i),
                                              12.0};
                      });
        // Open orders for a quarter of the articles.
        bench::llenar(c, "insert into orden_compra (cia_codigo, loc_codigo, tdo_codigo, tri_codigo,"
                         " tri_fecha, alm_codigo, tri_estado, tri_ind_autorizada)",
                      n / 4 / kLineasPorDocumento, 8, [](int i) {
                          // State P is one of the two that kOrdenadas accepts.
                          return QVariantList{"01", "01", "OC", i + 1, kHoy, "01", "P", "S"};
                      });
        bench::llenar(c, "insert into orden_compra_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo,"
                         " dti_item, alm_codigo, tpi_codigo, art_codigo, dti_cantidad,"
                         " dti_cantidad_recibida, dti_cantidad_cancelada)",
                      n / 4, 11, [](int i) {
                          return QVariantList{"01", "01", "OC", i / kLineasPorDocumento + 1,
                                              i % kLineasPorDocumento + 1, "01", "01",
                                              articulo(i * 4), 20.0, 5.0, 0.0};
                      });
        estadisticas();
        // The position in this list is the index PedidoCrudo hands to run, so reordering it
        // changes which query gets which parameters. PostgreSQL is given the schema, SQLite the
        // database of the main connection.
        crudo = bench::crudoPara(
            m == db::Engine::Postgres,
            m == db::Engine::Postgres ? esquemaPg : datos->principal().params().database,
            {kExistencia, kOrdenadas, kCompradas, kVendidas});
    }
};

std::unique_ptr<Entorno> g_entorno;

// Returns the current environment when engine and article count both match, and otherwise builds a
// new one. The reference holds only until a call with other arguments.
Entorno& entorno(db::Engine m, int articulos)
{
    if (!g_entorno || g_entorno->motor != m || g_entorno->articulos != articulos) {
        // Frees the old environment first. With the assignment alone, the new one would be built
        // while the old one still existed.
        g_entorno.reset();
        g_entorno = std::make_unique<Entorno>(m, articulos);
    }
    // Set on every call, also when the environment is reused. The pointer does not own the data
    // and dangles once g_entorno is reset.
    fdatamodulo = g_entorno->datos.get();
    return *g_entorno;
}

// The 365 days must stay equal to those PedidoCrudo subtracts, or the two measures would cover
// different periods.
pedido::CriterioPedido criterio()
{
    pedido::CriterioPedido k;
    k.diasConsiderados = 365;
    k.diasDeseados = 30;
    k.hoy = kHoy;
    return k;
}

QString caso(db::Engine m, int articulos)
{
    return QString("PedidoSugerido%1/%2").arg(articulos).arg(bench::nombreMotor(m));
}

void Pedido(benchmark::State& state, db::Engine m, int articulos)
{
    // Fetched before the loop, so seeding stays out of the measured time.
    Entorno& e = entorno(m, articulos);
    double segundos = 0;
    qint64 filas = 0;
    for (auto _ : state) {
        QElapsedTimer reloj;
        reloj.start();
        filas += pedido::GenerarPedidoSugerido(e.c(), criterio()).size();
        // elapsed gives whole milliseconds: 850 adds 0.85, and a pass under one millisecond adds
        // 0, which is why the rate below is guarded.
        segundos += reloj.elapsed() / 1000.0;
    }
    state.counters["segundos"] = segundos / std::max<qint64>(1, state.iterations());
    state.counters["articulos"] = double(filas) / std::max<qint64>(1, state.iterations());
    if (segundos > 0) bench::anotar(caso(m, articulos).toStdString() + "/quimbo", filas / segundos);
}

void PedidoCrudo(benchmark::State& state, db::Engine m, int articulos)
{
    Entorno& e = entorno(m, articulos);
    // 365 days before 2026-03-01 is 2025-03-01, passed as ISO text.
    const QByteArray desde = kHoy.addDays(-365).toString(Qt::ISODate).toUtf8();
    double segundos = 0;
    qint64 filas = 0;
    for (auto _ : state) {
        QElapsedTimer reloj;
        reloj.start();
        // Only this statement counts towards the rows, since it groups the warehouses into one row
        // per article; the other three add time alone.
        filas += e.crudo->run(0, {"01"});
        e.crudo->run(1, {"01"});
        e.crudo->run(2, {"01", desde});
        e.crudo->run(3, {"01", desde});
        segundos += reloj.elapsed() / 1000.0;
    }
    state.counters["segundos"] = segundos / std::max<qint64>(1, state.iterations());
    if (segundos > 0) bench::anotar(caso(m, articulos).toStdString() + "/crudo", filas / segundos);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    registrarEsquemas(schema::Registro::global());
    std::vector<db::Engine> motores{db::Engine::Sqlite};
    if (!qEnvironmentVariableIsEmpty("QUIMBO_PG_DSN")) motores.push_back(db::Engine::Postgres);
    for (db::Engine m : motores) {
        // Both measures of a size are registered together and run in that order, so each
        // environment is seeded once and shared by the pair.
        for (int articulos : {20000, 2000}) {
            const std::string n = caso(m, articulos).toStdString();
            // The captures are copies because the lambda runs after these loops have ended.
            benchmark::RegisterBenchmark((n + "/crudo").c_str(), [m, articulos](benchmark::State& s) {
                PedidoCrudo(s, m, articulos);
            })->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
            benchmark::RegisterBenchmark(n.c_str(), [m, articulos](benchmark::State& s) {
                Pedido(s, m, articulos);
            })->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Comes after the runs, which are what record the rates through anotar.
    bench::imprimirRazones();
    // Released here, while app still exists; left to static destruction, it would go after app.
    g_entorno.reset();
    return 0;
}
