// Receivables: 1,000 pending receipts of 5 lines each, all marked on the posting screen's list
// and posted with "Actualizar" (documents per second, each in its own transaction with its
// process-log entry), beside the same receipts posted one by one through
// ActualizarTransaccionCxc (the floor: what the list, the questions and the log add). Medians of
// three runs. SQLite, and PostgreSQL when QUIMBO_PG_DSN names a server
// (scripts/pg-cluster build/bench/bench_actualizacioncxc).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "comun.h"
#include "core/database/esquemas.h"
#include "core/context/globals.h"
#include "platform/ui/messages.h"
#include "receivables/posteocxc.h"
#include "receivables/screens/ucxcproactualizaciondocumentos.h"

namespace {

constexpr int kFacturas = 1000;
constexpr int kCuotas = 5;
constexpr int kRecibos = 1000;
constexpr int kLineas = 5;
constexpr int kCorridas = 3;

std::map<std::string, double> g_tasas;

struct Entorno : bench::BaseDatos {
    qint64 siguiente = 0;  // last receipt number used

    explicit Entorno(db::Engine m) : bench::BaseDatos(m)
    {
        gs_loc_codigo = "01";
        gs_usr_codigo = "BENCH";
        gb_cia_financiera = false;
        db::Connection& c = datos->principal();
        for (const auto& [tdo, dc] : {std::pair<QString, QString>{"FT", "D"}, {"RI", "C"}}) {
            // The new database may already bring the type.
            db::Query b(c);
            b.sql("delete from tipos_documentos where cia_codigo = '01' and tdo_codigo = :tdo")
                .bind("tdo", tdo)
                .exec();
            db::Query q(c);
            q.sql("insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo,")
                .sql("  tdo_debito_credito, tdo_afecta_cxc, tdo_estado)")
                .sql("values ('01', :tdo, :tdo, :tdo, :dc, 'S', 'A')")
                .bind("tdo", tdo)
                .bind("dc", dc)
                .exec();
        }
        c.execRaw("delete from clientes where cia_codigo = '01' and clt_codigo = 'C1'");
        c.execRaw("insert into clientes (cia_codigo, clt_codigo, clt_nombres) values ('01', 'C1', 'CLIENTE')");
        bench::llenar(c,
                      "insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo,"
                      " cxc_item, pag_codigo, clt_codigo, cxc_fecha_vence, cxc_monto_original,"
                      " cxc_balance, cxc_estado)",
                      kFacturas * kCuotas, 11, [](int i) {
                          return QVariantList{"01", "01", "FT", i / kCuotas + 1, i % kCuotas + 1,
                                              QString("0%1").arg(i % kCuotas + 1), "C1",
                                              QDate(2026, 5, 1), 1e7, 1e7, "A"};
                      });
    }

    static qint64 factura(qint64 recibo) { return recibo % kFacturas + 1; }

    // Pending receipts of five lines of 1.00; returns the first number.
    qint64 recibos(int cuantos)
    {
        db::Connection& c = datos->principal();
        const qint64 desde = siguiente + 1;
        siguiente += cuantos;
        bench::llenar(c,
                      "insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo,"
                      " cxc_item, clt_codigo, cxc_fecha, cxc_monto_original, cxc_balance,"
                      " cxc_estado)",
                      cuantos, 10, [&](int i) {
                          return QVariantList{"01", "01", "RI", desde + i, 1, "C1",
                                              QDate(2026, 6, 10), 5.0, 0.0, "P"};
                      });
        bench::llenar(c,
                      "insert into transacciones_cxc_detalle (cia_codigo, loc_codigo, tdo_codigo,"
                      " cxc_codigo, dcc_item, dcc_monto, dcc_descuento, tdo_codigo_referencia,"
                      " cxc_codigo_referencia, pag_codigo_referencia, dcc_estado)",
                      cuantos * kLineas, 11, [&](int i) {
                          const qint64 n = desde + i / kLineas;
                          return QVariantList{"01", "01", "RI", n, i % kLineas + 1, 1.0, 0.0, "FT",
                                              factura(n), QString("0%1").arg(i % kLineas + 1),
                                              "P"};
                      });
        estadisticas();
        return desde;
    }

    double suma()
    {
        db::Query q(datos->principal(),
                    "select sum(cxc_balance) as total from transacciones_cxc where tdo_codigo = 'FT'");
        q.open();
        return q.dbl("total");
    }
};

std::unique_ptr<Entorno> g_entorno;

Entorno& entorno(db::Engine m)
{
    return bench::entornoDe(g_entorno, m);
}

void BM_Actualizacion(benchmark::State& state, db::Engine m, bool lista)
{
    Entorno& e = entorno(m);
    db::Connection& c = e.datos->principal();
    const std::string nombre = std::string("ActualizacionRecibos/") +
                               bench::nombreMotor(m).toStdString() + (lista ? "/lista" : "/rutina");
    auto respuestas = std::make_shared<ui::RecordingMessages>();
    respuestas->setFallback(true);
    ui::setMessages(respuestas);
    std::vector<double> tasas;
    for (auto _ : state) {
        for (int corrida = 0; corrida < kCorridas; ++corrida) {
            state.PauseTiming();
            const qint64 desde = e.recibos(kRecibos);
            const double antes = e.suma();
            std::unique_ptr<TFCxcproActualizacionDocumentos> p;
            if (lista) {
                gs_forma_activa.clear();
                p = std::make_unique<TFCxcproActualizacionDocumentos>();
                p->btnBuscar->click();
                p->cbSeleccionar->click();
            }
            state.ResumeTiming();
            const auto t0 = std::chrono::steady_clock::now();
            if (lista) {
                p->btnActualizar->click();
            } else {
                for (qint64 n = desde; n < desde + kRecibos; ++n) {
                    db::Transaction t(c);
                    ActualizarTransaccionCxc(c, "RI", n);
                    t.commit();
                }
            }
            const double segundos =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            tasas.push_back(kRecibos / segundos);
            state.PauseTiming();
            p.reset();
            if (std::abs(antes - e.suma() - double(kRecibos) * kLineas) > 0.001)
                state.SkipWithError("los balances no cuadran");
            state.ResumeTiming();
        }
    }
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    std::sort(tasas.begin(), tasas.end());
    const double mediana = tasas.empty() ? 0 : tasas[tasas.size() / 2];
    g_tasas[nombre] = mediana;
    state.counters["documentos_por_s"] = mediana;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    registrarEsquemas(schema::Registro::global());
    std::vector<db::Engine> motores{db::Engine::Sqlite};
    if (!qEnvironmentVariable("QUIMBO_PG_DSN").isEmpty()) motores.push_back(db::Engine::Postgres);
    for (db::Engine m : motores) {
        const std::string motor = bench::nombreMotor(m).toStdString();
        for (bool lista : {false, true}) {
            const char* lado = lista ? "/lista" : "/rutina";
            benchmark::RegisterBenchmark(("ActualizacionRecibos/" + motor + lado).c_str(),
                                         BM_Actualizacion, m, lista)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_entorno.reset();
    std::printf("\ncaso (medianas de %d)               rutina/s      lista/s  lista/rutina\n", kCorridas);
    for (const auto& [nombre, tasa] : g_tasas) {
        const auto barra = nombre.rfind("/rutina");
        if (barra == std::string::npos) continue;
        const auto q = g_tasas.find(nombre.substr(0, barra) + "/lista");
        if (q == g_tasas.end()) continue;
        std::printf("%-34s %11.0f %11.0f %9.2f\n", nombre.substr(0, barra).c_str(), tasa, q->second,
                    q->second / tasa);
    }
    return 0;
}
