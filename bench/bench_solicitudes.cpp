// Approval of check requests: 1,000 pending requests, each paying 5 supplier invoices with 4
// accounting lines and an NCF type, approved one transaction each (the claim, the form number,
// the NCF, the check number, the check with its lines and accounting lines, the states); then
// the 1,000 checks they became posted one transaction each, as the bank posting does. On SQLite
// and, when QUIMBO_PG_DSN names a server, on PostgreSQL. Reports requests per second beside
// checks per second.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <memory>

#include "banks/posteobancos.h"
#include "banks/solicitudcheques.h"
#include "comun.h"
#include "datos_bancos.h"
#include "core/database/esquemas.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"

namespace {

// Measures two linked steps over one shared environment: approval turns requests into checks, and
// posting consumes the check numbers that approval left behind. g_entorno holds the database and
// the `cheques` list, so for each engine the approval case has to run before the posting case, on
// the same environment. main prepares messages and schemas, registers the cases for one or two
// engines, runs them and releases the environment while the application object still exists.
constexpr int kSolicitudes = 1000;
constexpr int kFacturas = 5;
constexpr int kLineas = 4;
constexpr double kBalanceInicial = 1000000;

// The base constructor runs first, so `datos` is already open when the body below fills it. Asking
// for the other engine destroys this object, and with it the checks not yet posted.
struct Entorno : bench::BaseDatos {
    qint64 siguiente = 0;  // last request number used
    QList<qint64> cheques;  // approved, waiting for posting

    explicit Entorno(db::Engine m) : bench::BaseDatos(m)
    {
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "BENCH";
        db::Connection& c = datos->principal();
        bench::bancoConFacturasCxp(c, kFacturas, kBalanceInicial);
        for (const char* sql :
             {"update localidades set loc_ind_ncf = 'S' where cia_codigo = '01'",
              "insert into comprobantes_fiscales (cia_codigo, ncf_codigo, ncf_descripcion)"
              " values ('01', 'B01', 'CREDITO FISCAL')",
              "insert into clases_documentos (cia_codigo, cld_codigo, ncf_codigo, ncf_secuencia,"
              " ncf_secuencia_final, cld_estado) values ('01', 'GM', 'B01', '00000000', 99999999,"
              " 'A')"}) {
            db::Query q(c, sql);
            q.exec();
        }
    }

    // Pending requests of 10.00 on each invoice; returns their numbers.
    QList<qint64> pendientes(int cuantos)
    {
        db::Connection& c = datos->principal();
        // The first batch gets 1 to 1000 and the second 1001 to 2000, so a repeated run on the
        // same environment does not reuse a request key.
        const qint64 desde = siguiente + 1;
        siguiente += cuantos;
        // The 18 must match both the columns named and the values returned, because llenar reads
        // exactly that many by position. A header starts with check number 0 and amount 50.00, the
        // sum of its five invoice lines.
        bench::llenar(c,
                      "insert into solicitud_cheques (cia_codigo, ban_codigo, cta_numero,"
                      " bat_tipo, bat_numero, loc_codigo, chk_numero, bat_fecha, sup_codigo,"
                      " bat_afecta_nomina, bat_avance_suplidor, bat_beneficiario, bat_monto,"
                      " bat_ind_futurista, mon_codigo, mon_tasa, ncf_codigo, bat_estado)",
                      cuantos, 18, [&](int i) {
                          return QVariantList{"01", "B1", "100", "CHK", desde + i, "01", 0,
                                              QDate(2026, 5, 1), "S1", "N", "N", "SUPLIDOR",
                                              10.0 * kFacturas, "N", "RD$", 1.0, "B01", "P"};
                      });
        bench::llenar(c,
                      "insert into solicitud_cheques_detalle (cia_codigo, ban_codigo, cta_numero,"
                      " bat_tipo, bat_numero, btd_item, loc_codigo, tdo_codigo_referencia,"
                      " cxp_codigo_referencia, btd_monto, btd_monto_descuento, btd_estado)",
                      cuantos * kFacturas, 12, [&](int i) {
                          // For i = 7 this is the second request, item 3, invoice 3. The requests
                          // all pay the same invoices 1 to 5, so a batch applies 10,000.00 to each
                          // of them.
                          return QVariantList{"01", "B1", "100", "CHK", desde + i / kFacturas,
                                              i % kFacturas + 1, "01", "CO", i % kFacturas + 1,
                                              10.0, 0.0, "P"};
                      });
        bench::llenar(c,
                      "insert into solicitud_cheques_det_contable (cia_codigo, ban_codigo,"
                      " cta_numero, bat_tipo, bat_numero, bat_item, loc_codigo, bat_fecha,"
                      " cat_codigo, bdc_debito, bdc_credito, bdc_estado)",
                      cuantos * kLineas, 12, [&](int i) {
                          // Items 1 and 2 debit 20.00, item 3 debits 10.00 and item 4 credits
                          // 50.00, so the entry balances and equals the header amount. These are
                          // literals: changing kFacturas or kLineas means reworking them.
                          const int item = i % kLineas + 1;
                          return QVariantList{"01", "B1", "100", "CHK", desde + i / kLineas, item,
                                              "01", QDate(2026, 5, 1), item < 4 ? "2101" : "1101",
                                              item == 3 ? 10.0 : (item < 3 ? 20.0 : 0.0), item < 4 ? 0.0 : 50.0,
                                              "P"};
                      });
        QList<qint64> numeros;
        for (qint64 n = desde; n <= siguiente; ++n) numeros << n;
        return numeros;
    }
};

std::unique_ptr<Entorno> g_entorno;

void BM_AprobacionSolicitudes(benchmark::State& state, db::Engine m)
{
    Entorno& e = bench::entornoDe(g_entorno, m);
    db::Connection& c = e.datos->principal();
    for (auto _ : state) {
        // Creating the requests is kept off the clock, so the rate covers the approvals alone.
        state.PauseTiming();
        const QList<qint64> solicitudes = e.pendientes(kSolicitudes);
        state.ResumeTiming();
        for (qint64 n : solicitudes) {
            qint64 cheque = 0;
            // The check number comes back through the pointer and is kept for
            // BM_PosteoChequesAprobados.
            if (!AprobarSolicitudCheque(c, {"B1", "100", n}, "01", &cheque))
                state.SkipWithError("una solicitud no estaba pendiente");
            e.cheques << cheque;
        }
    }
    state.counters["solicitudes/s"] =
        benchmark::Counter(double(kSolicitudes) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_PosteoChequesAprobados(benchmark::State& state, db::Engine m)
{
    Entorno& e = bench::entornoDe(g_entorno, m);
    db::Connection& c = e.datos->principal();
    qint64 hechos = 0;
    for (auto _ : state) {
        // Takes the list and empties it, so a check is not posted twice. If approval ran several
        // times first, one pass posts all their checks and the next finds none, which is why the
        // rate uses the real count and not kSolicitudes.
        const QList<qint64> cheques = e.cheques;
        e.cheques.clear();
        for (qint64 n : cheques)
            if (!ActualizarTransaccionBanco(c, {"B1", "100", "CHK", n}))
                state.SkipWithError("un cheque no estaba pendiente");
        hechos += cheques.size();
    }
    state.counters["cheques/s"] = benchmark::Counter(double(hechos), benchmark::Counter::kIsRate);
}

void registrar(db::Engine m)
{
    const std::string motor = bench::nombreMotor(m).toStdString();
    // Registered before the posting case, which would otherwise find an empty list.
    benchmark::RegisterBenchmark(("AprobacionSolicitudes/" + motor).c_str(),
                                 [m](benchmark::State& s) { BM_AprobacionSolicitudes(s, m); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("PosteoChequesAprobados/" + motor).c_str(),
                                 [m](benchmark::State& s) { BM_PosteoChequesAprobados(s, m); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    // Must precede the run: BaseDatos builds its tables from this global registry when a case
    // first asks for the environment.
    registrarEsquemas(schema::Registro::global());
    registrar(db::Engine::Sqlite);
    if (!qEnvironmentVariableIsEmpty("QUIMBO_PG_DSN")) registrar(db::Engine::Postgres);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closes the database, and on PostgreSQL drops its schema, before `app` is destroyed; static
    // destruction would come after that.
    g_entorno.reset();
    return 0;
}
