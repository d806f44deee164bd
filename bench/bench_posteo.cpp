// Posting of inventory documents through the stock engine: 1,000 pending documents of 20 lines
// posted one transaction each (documents per second), and 8 workstations posting a document each
// at the same moment over the same 20 articles, whose final stock must be exact. Beside the
// first, the engine's own client posts the same documents with statements prepared once (each
// stock row moved and read back in one statement), and the ratio closes the report. SQLite, and
// PostgreSQL when QUIMBO_PG_DSN names a server (scripts/pg-cluster build/bench/bench_posteo).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "comun.h"
#include "core/database/esquemas.h"
#include "crudo.h"
#include "inventory/posteoinventario.h"
#include "platform/ui/messages.h"

namespace {

// An even number, so half the documents are entries and half exits. One pass then returns the
// total stock to where it began.
constexpr int kDocumentos = 1000;
// Also the number of articles: each document has one line for each of them, so any two documents
// touch the same stock rows.
constexpr int kLineas = 20;
constexpr int kEstaciones = 8;
// Large enough that exits never run the stock out: 500 exits of at most 3 units take 1,500 from an
// article.
constexpr double kExistenciaInicial = 1000000;

// Padded to three digits, P000 to P019, so that sorting by code gives the same sequence as
// counting up, the one postearCrudo follows.
QString articulo(int i)
{
    return QString("P%1").arg(i, 3, 10, QChar('0'));
}

// The raw client's statements, in the order of the enum.
enum Crudas { cTomar, cLineas, cEntrada, cSalida, cEstado, cEstadoLineas, cBitacora };

// Each position must match its name in Crudas, since run receives the enum value as the index. The
// flag only adds the row lock to the claim, in syntax SQLite does not have.
std::vector<QByteArray> sentenciasCrudas(bool postgres)
{
    // $1 is the document type and $2 its number, for the claim and for both state updates.
    const QByteArray porDocumento =
        " where cia_codigo = '01' and loc_codigo = '01' and tdo_codigo = $1 and tri_codigo = $2";
    // $1 to $3 locate the stock row, which leaves $4 for the quantity and $5 for the cost. The
    // returning clause hands back the new stock without a second query.
    const QByteArray fila =
        " where cia_codigo = '01' and alm_codigo = $1 and tpi_codigo = $2 and art_codigo = $3"
        " returning ara_existencia";
    // The entry update computes the weighted average from the stock before the addition, because
    // every expression in a SET reads the old row. With 1,000,000 units at 10, an entry of 2 at 11
    // gives 10,000,022 / 1,000,002, about 10.000002. With a stock that is null, zero or negative
    // there is nothing to average, and the incoming cost is taken as it is.
    return {
        "select tri_estado from transacciones_inv" + porDocumento + (postgres ? " for update" : ""),
        "select d.dti_item, d.alm_codigo, d.tpi_codigo, d.art_codigo, d.dti_cantidad,"
        " d.dti_costo_unitario, a.unm_codigo from transacciones_inv_detalle d"
        " left join articulos a on a.cia_codigo = d.cia_codigo and a.tpi_codigo = d.tpi_codigo"
        " and a.art_codigo = d.art_codigo where d.cia_codigo = '01' and d.loc_codigo = '01'"
        " and d.tdo_codigo = $1 and d.tri_codigo = $2"
        " order by d.alm_codigo, d.tpi_codigo, d.art_codigo, d.dti_item",
        "update articulos_almacen set ara_costo_promedio = case when coalesce(ara_existencia, 0)"
        " > 0 then (ara_existencia * ara_costo_promedio + cast($4 as numeric) * cast($5 as "
        "numeric))"
        " / (ara_existencia + $4)"
        " else $5 end, ara_ultimo_costo = $5, ara_existencia = coalesce(ara_existencia, 0) + $4" +
            fila,
        "update articulos_almacen set ara_existencia = coalesce(ara_existencia, 0) - $4" + fila,
        "update transacciones_inv set tri_estado = 'A', usr_codigo_actualiza = 'BENCH'" +
            porDocumento,
        "update transacciones_inv_detalle set dti_estado = 'A'" + porDocumento,
        "insert into proceso_ejecutado (proceso, cia_codigo, loc_codigo, tdo_codigo, numero, fecha,"
        " hora, usr_codigo, comentario, enviar_notificacion, notificacion_enviada)"
        " values ('actualizacion', '01', '01', $1, $2, $3, $4, 'BENCH', '', 'S', 'N')",
    };
}

// A database with 20 articles in one warehouse, which hands out new pending documents on request.
// Stock and numbering carry on from one measure to the next, so the checks compare differences and
// not absolute totals.
struct Entorno : bench::BaseDatos {
    qint64 siguiente = 0;  // last document number used
    // Empty until postearCrudo first needs it.
    std::unique_ptr<bench::Crudo> crudo;

    explicit Entorno(db::Engine m) : bench::BaseDatos(m)
    {
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        // The raw statements write this same user as a literal.
        gs_usr_codigo = "BENCH";
        db::Connection& c = datos->principal();
        bench::llenar(c,
                      "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion,"
                      " unm_codigo)",
                      kLineas, 5, [](int i) {
                          return QVariantList{"01", "01", articulo(i),
                                              QString("ARTICULO " + articulo(i)), "UND"};
                      });
        bench::llenar(
            c,
            "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo,"
            " ara_existencia, ara_costo_promedio, ara_ultimo_costo, ara_costo_estandar)",
            kLineas, 8, [](int i) {
                return QVariantList{"01", "01", "01", articulo(i), kExistenciaInicial,
                                    10.0, 10.0, 10.0};
            });
        // BE adds to stock and BS takes from it; both are marked as affecting existence. The code
        // is bound once and serves as the description too.
        for (const auto& [tdo, es] : {QPair<QString, QString>{"BE", "E"}, {"BS", "S"}}) {
            db::Query q(c);
            q.sql(
                 "insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo,")
                .sql("  tdo_entrada_salida, tdo_afecta_existencia, tdo_estado)")
                .sql("values ('01', :tdo, :tdo, 'AJ', :es, 'S', 'A')")
                .bind("tdo", tdo)
                .bind("es", es)
                .exec();
        }
    }

    // Pending documents of 20 lines, entries and exits by turns; returns their numbers.
    QList<QPair<QString, qint64>> pendientes(int cuantos)
    {
        db::Connection& c = datos->principal();
        // Numbers continue after the last batch, so a second call for 1,000 starts at 1001 and
        // never repeats a key.
        const qint64 desde = siguiente + 1;
        siguiente += cuantos;
        // Odd numbers are entries and even ones exits. Headers, lines and the returned list all
        // use this rule, so a document has the same type in the three.
        auto tipo = [](qint64 n) { return QString(n % 2 ? "BE" : "BS"); };
        bench::llenar(
            c,
            "insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo,"
            " tri_fecha, alm_codigo, tri_estado, mon_tasa)",
            cuantos, 8, [&](int i) {
                const qint64 n = desde + i;
                return QVariantList{"01", "01", tipo(n), n, QDate(2026, 1, 1), "01", "P", 1.0};
            });
        bench::llenar(c,
                      "insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo,"
                      " tri_codigo, dti_item, alm_codigo, tpi_codigo, art_codigo, dti_cantidad,"
                      " dti_costo_unitario, dti_estado)",
                      cuantos * kLineas, 11, [&](int i) {
                          // With desde = 1, row 45 belongs to document 3, an entry, as its item 6:
                          // article P005, quantity 3.
                          const qint64 n = desde + i / kLineas;
                          const int linea = i % kLineas;
                          return QVariantList{"01",
                                              "01",
                                              tipo(n),
                                              n,
                                              linea + 1,
                                              "01",
                                              "01",
                                              articulo(linea),
                                              double(1 + linea % 3),
                                              11.0,
                                              "P"};
                      });
        QList<QPair<QString, qint64>> docs;
        // siguiente was already moved forward, so it is the last number of this batch and the
        // bound is inclusive.
        for (qint64 n = desde; n <= siguiente; ++n) docs << QPair<QString, qint64>{tipo(n), n};
        return docs;
    }

    // One document through the engine's own client, in one transaction; an exit refuses a
    // stock left below zero.
    void postearCrudo(const QString& tdo, qint64 n)
    {
        // Opened at the first raw document and kept for the rest, so the statements are not
        // prepared again for each one.
        if (!crudo)
            crudo = bench::crudoPara(
                motor == db::Engine::Postgres,
                motor == db::Engine::Postgres ? esquemaPg : datos->principal().params().database,
                sentenciasCrudas(motor == db::Engine::Postgres));
        const QByteArray t = tdo.toUtf8();
        const QByteArray num = QByteArray::number(n);
        const bool entrada = tdo == "BE";
        crudo->begin();
        // Claiming comes first: on PostgreSQL the row stays locked until the commit, and another
        // transaction claiming the same document waits.
        crudo->run(cTomar, {t, num});
        crudo->run(cLineas, {t, num});
        // The lines as the document holds them, in the order the statement above gives.
        for (int l = 0; l < kLineas; ++l) {
            // Repeats the quantity formula of pendientes instead of reading it from the result.
            // The two and cambioEsperado must change together, or the final stock check fails.
            const QByteArray cantidad = QByteArray::number(1 + l % 3);
            std::vector<QByteArray> v{"01", "01", articulo(l).toUtf8(), cantidad};
            // Only the entry statement has a fifth parameter, the cost; 11 is the cost given to
            // the seeded lines.
            if (entrada) v.push_back("11");
            crudo->run(entrada ? cEntrada : cSalida, v);
        }
        crudo->run(cEstado, {t, num});
        crudo->run(cEstadoLineas, {t, num});
        crudo->run(cBitacora, {t, num, "2026-01-01", "12:00:00"});
        // Stock, states and log entry become visible together.
        crudo->commit();
    }

    // One figure for all articles, read before and after a batch; the difference is compared with
    // cambioEsperado.
    double existenciaTotal()
    {
        db::Query q(datos->principal(),
                    "select sum(ara_existencia) as total from articulos_almacen");
        q.open();
        return q.dbl("total");
    }
};

std::unique_ptr<Entorno> g_entorno;

Entorno& entorno(db::Engine m)
{
    return bench::entornoDe(g_entorno, m);
}

// What the documents move in all: entries add, exits take away.
double cambioEsperado(const QList<QPair<QString, qint64>>& docs)
{
    double total = 0;
    for (const auto& [tdo, n] : docs)
        for (int l = 0; l < kLineas; ++l) total += (tdo == "BE" ? 1 : -1) * (1 + l % 3);
    return total;
}

void BM_PosteoDocumentos(benchmark::State& state, db::Engine m, bool crudo)
{
    Entorno& e = entorno(m);
    db::Connection& c = e.datos->principal();
    // Spelled exactly as in registrar, so the recorded rate carries the name of its benchmark.
    const std::string nombre =
        "PosteoDocumentos/" + bench::nombreMotor(m).toStdString() + (crudo ? "/crudo" : "/quimbo");
    double segundos = 0;
    for (auto _ : state) {
        // Seeding and the stock queries are kept off the benchmark clock; the separate steady
        // clock covers the posting loop alone and feeds the recorded rate.
        state.PauseTiming();
        const auto docs = e.pendientes(kDocumentos);
        const double antes = e.existenciaTotal();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        for (const auto& [tdo, n] : docs) {
            if (crudo)
                e.postearCrudo(tdo, n);
            else
                ActualizarMovimiento(c, tdo, n);
        }
        segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        // Sums are floating point, so a small tolerance is allowed, far below the smallest
        // quantity of 1.
        if (std::abs(e.existenciaTotal() - antes - cambioEsperado(docs)) > 0.001)
            state.SkipWithError("la existencia final no cuadra");
        state.ResumeTiming();
    }
    // kIsRate divides the count by the elapsed time.
    state.counters["documentos/s"] =
        benchmark::Counter(double(kDocumentos) * state.iterations(), benchmark::Counter::kIsRate);
    if (segundos > 0) bench::anotar(nombre, kDocumentos * double(state.iterations()) / segundos);
}

void BM_PosteoConcurrente(benchmark::State& state, db::Engine m)
{
    Entorno& e = entorno(m);
    // A copy of the settings, from which each station opens a connection of its own.
    const db::ConnectionParams params = e.datos->principal().params();
    for (auto _ : state) {
        state.PauseTiming();
        // Eight documents, four entries and four exits, so the stations compete for the same rows
        // in both directions.
        const auto docs = e.pendientes(kEstaciones);
        const double antes = e.existenciaTotal();
        // Atomic because several stations may add to it at once.
        std::atomic<int> fallos{0};
        state.ResumeTiming();
        std::vector<std::thread> estaciones;
        for (int i = 0; i < kEstaciones; ++i) {
            // i is copied because the loop changes it while threads start. The rest is taken by
            // reference, which holds because all threads are joined within the same iteration.
            estaciones.emplace_back([&, i] {
                // An exception leaving a thread function ends the whole program, so a database
                // error is counted as a failure instead.
                try {
                    db::Connection propia("estacion" + QString::number(i));
                    propia.open(params);
                    if (ActualizarMovimiento(propia, docs.at(i).first, docs.at(i).second) !=
                        Posteo::Actualizado)
                        ++fallos;
                } catch (const db::Error&) {
                    ++fallos;
                }
            });
        }
        // Nothing below may run earlier: the failures and the final stock are settled only when
        // every station has finished.
        for (auto& t : estaciones) t.join();
        state.PauseTiming();
        if (fallos > 0) state.SkipWithError("una estacion no pudo postear");
        if (std::abs(e.existenciaTotal() - antes - cambioEsperado(docs)) > 0.001)
            state.SkipWithError("la existencia final no cuadra");
        state.ResumeTiming();
    }
}

void registrar(db::Engine m)
{
    const std::string motor = bench::nombreMotor(m).toStdString();
    // The raw measure goes first, then the engine, on the same environment.
    for (const bool crudo : {true, false})
        benchmark::RegisterBenchmark(
            ("PosteoDocumentos/" + motor + (crudo ? "/crudo" : "/quimbo")).c_str(),
            [m, crudo](benchmark::State& s) { BM_PosteoDocumentos(s, m, crudo); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
    benchmark::RegisterBenchmark(("PosteoConcurrente/" + motor).c_str(),
                                 [m](benchmark::State& s) { BM_PosteoConcurrente(s, m); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10)
        ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    registrarEsquemas(schema::Registro::global());
    registrar(db::Engine::Sqlite);
    if (!qEnvironmentVariableIsEmpty("QUIMBO_PG_DSN")) registrar(db::Engine::Postgres);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closes the databases before app is destroyed at the end of main.
    g_entorno.reset();
    bench::imprimirRazones();
    return 0;
}
