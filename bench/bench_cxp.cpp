// Payables: 10,000 credit notes of 3 lines posted against 3,000 invoices, one transaction each
// (documents per second), beside the engine's own client running the same state changes and
// balance increments as prepared statements; and the supplier balance recalculation over 50,000
// payable rows (rows per second), beside one set-based update computing the same balances. The
// ratios close the report. SQLite, and PostgreSQL when QUIMBO_PG_DSN names a server
// (scripts/pg-cluster build/bench/bench_cxp).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

#include "comun.h"
#include "core/database/esquemas.h"
#include "crudo.h"
#include "payables/balances_cxp.h"
#include "payables/cxp_reglas.h"
#include "platform/ui/messages.h"

namespace {

// Times two payables jobs, each in a system version and a direct SQL version, and checks the
// resulting balances after each run. main registers the four cases per engine; BM_PosteoNotas and
// BM_Recalculo hand medir a preparation, the timed work and a check. Both work on the one Entorno
// in g_entorno but on separate suppliers, S1 for the notes and S2 for the recalculation, so
// neither changes the balances the other verifies. medir notes each rate by name, and the ratios
// are printed once all the runs are over.
constexpr int kFacturas = 3000;
constexpr int kNotas = 10000;
constexpr int kLineas = 3;
constexpr int kDeudas = 25000;  // of two instalments: 50,000 rows

// In these four statements the $n markers first appear in ascending order. SQLite treats them as
// names and numbers them by first appearance, so another order would give the parameters different
// positions on the two engines.
const char* const kEstado =
    "update transacciones_cxp set cxp_estado = 'A' where cia_codigo = $1 and loc_codigo = $2"
    " and tdo_codigo = $3 and cxp_codigo = $4 and cxp_estado = 'P'";
// The amount is subtracted inside the statement, so no earlier read is needed, and a null balance
// counts as zero. Only item 1 is touched, the single item each S1 invoice has.
const char* const kMover =
    "update transacciones_cxp set cxp_balance = coalesce(cxp_balance, 0) - $1"
    " where cia_codigo = $2 and loc_codigo = $3 and tdo_codigo = $4 and cxp_codigo = $5"
    " and cxp_item = 1";
const char* const kBalance =
    "select cxp_balance from transacciones_cxp where cia_codigo = $1 and loc_codigo = $2"
    " and tdo_codigo = $3 and cxp_codigo = $4 and cxp_item = 1";
const char* const kLineasEstado =
    "update transacciones_cxp_detalle set dcp_estado = 'A' where cia_codigo = $1"
    " and loc_codigo = $2 and tdo_codigo = $3 and cxp_codigo = $4";

// The recalculation's balances in one statement.
const char* const kRecalculoConjunto = R"(
update transacciones_cxp set cxp_balance = coalesce(cxp_monto_original, 0) + coalesce((
  select sum(case tdo.tdo_debito_credito
               when 'C' then -(coalesce(cxd.dcp_monto, 0) + coalesce(cxd.dcp_monto_descuento, 0))
               when 'D' then coalesce(cxd.dcp_monto, 0) else 0 end)
    from transacciones_cxp_detalle cxd
    join tipos_documentos tdo on tdo.cia_codigo = cxd.cia_codigo and tdo.tdo_codigo = cxd.tdo_codigo
   where cxd.cia_codigo = transacciones_cxp.cia_codigo
     and cxd.loc_codigo = transacciones_cxp.loc_codigo
     and cxd.tdo_codigo_referencia = transacciones_cxp.tdo_codigo
     and cxd.cxp_codigo_referencia = transacciones_cxp.cxp_codigo
     and transacciones_cxp.cxp_item = (select min(x.cxp_item) from transacciones_cxp x
           where x.cia_codigo = cxd.cia_codigo and x.loc_codigo = cxd.loc_codigo
             and x.tdo_codigo = cxd.tdo_codigo_referencia and x.cxp_codigo = cxd.cxp_codigo_referencia
             and (coalesce(trim(cxd.pag_codigo_referencia), '') = ''
                  or x.pag_codigo = trim(cxd.pag_codigo_referencia)))
     and exists (select 1 from transacciones_cxp a
           where a.cia_codigo = cxd.cia_codigo and a.loc_codigo = cxd.loc_codigo
             and a.tdo_codigo = cxd.tdo_codigo and a.cxp_codigo = cxd.cxp_codigo
             and a.cxp_estado = 'A')), 0)
 where cia_codigo = '01' and coalesce(cxp_estado, '') <> 'R'
   and sup_codigo = 'S2' and tdo_codigo = 'FP'
   and tdo_codigo in (select tdo_codigo from tipos_documentos
        where cia_codigo = '01' and tdo_tipo = 'CO' and tdo_debito_credito = 'D'))";

// Adds to the common test database the document types, the invoices and a second, direct client on
// the same data. It also keeps the numbering of the notes across runs.
struct Entorno : bench::BaseDatos {
    qint64 siguiente = 0;  // last note number used
    std::unique_ptr<bench::Crudo> crudo;

    explicit Entorno(db::Engine m) : bench::BaseDatos(m)
    {
        // "01" is the location of all the rows this benchmark inserts; the calls into the system's
        // payables code below pass no location of their own.
        gs_loc_codigo = "01";
        gs_usr_codigo = "BENCH";
        db::Connection& c = datos->principal();
        // The last value is the sign the set-based recalculation reads: 'C' lowers a balance and
        // 'D' raises it. FP must be both "CO" and "D", or that statement's final filter would
        // leave out the debts.
        for (const auto& [tdo, tipo, dc] : {std::tuple<QString, QString, QString>{"FP", "CO", "D"},
                                            {"NP", "NC", "C"}, {"DP", "ND", "D"}}) {
            db::Query q(c);
            q.sql("insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo,")
                .sql("  tdo_debito_credito, tdo_afecta_cxp, tdo_estado)")
                .sql("values ('01', :tdo, :tdo, :tipo, :dc, 'S', 'A')")
                .bind("tdo", tdo)
                .bind("tipo", tipo)
                .bind("dc", dc)
                .exec();
        }
        // Invoices with room for every note.
        bench::llenar(c,
                      "insert into transacciones_cxp (cia_codigo, loc_codigo, tdo_codigo, cxp_codigo,"
                      " cxp_item, sup_codigo, cxp_monto_original, cxp_balance, cxp_estado)",
                      kFacturas, 9, [](int i) {
                          // Numbers 1 to 3000, one item each. A run takes 10.00 from each invoice,
                          // which hardly dents a balance of ten million.
                          return QVariantList{"01", "01", "FP", i + 1, 1, "S1", 1e7, 1e7, "A"};
                      });
        // Both clients receive the statements in the same order, and that order fixes the index
        // given to run(): 0 posts the header, 1 moves a balance, 2 reads it back, 3 posts the
        // lines. Reordering one list means changing the calls in BM_PosteoNotas.
        if (m == db::Engine::Postgres)
            crudo = std::make_unique<bench::CrudoPostgres>(
                esquemaPg, std::initializer_list<const char*>{kEstado, kMover, kBalance, kLineasEstado});
        else
            crudo = std::make_unique<bench::CrudoSqlite>(
                c.params().database,
                std::initializer_list<const char*>{kEstado, kMover, kBalance, kLineasEstado});
    }

    // Pending notes of three lines of 1.00, each on another invoice; returns the first number.
    qint64 notas(int cuantas)
    {
        db::Connection& c = datos->principal();
        // Numbers are never reused: the first batch is 1 to 10000 and the next starts at 10001.
        // Each run so finds fresh pending notes, where reused numbers would meet notes already
        // posted.
        const qint64 desde = siguiente + 1;
        siguiente += cuantas;
        bench::llenar(c,
                      "insert into transacciones_cxp (cia_codigo, loc_codigo, tdo_codigo, cxp_codigo,"
                      " cxp_item, sup_codigo, cxp_monto_original, cxp_balance, cxp_estado)",
                      cuantas, 9, [&](int i) {
                          return QVariantList{"01", "01", "NP", desde + i, 1, "S1", 3.0, 0.0, "P"};
                      });
        bench::llenar(c,
                      "insert into transacciones_cxp_detalle (cia_codigo, loc_codigo, tdo_codigo,"
                      " cxp_codigo, dcp_item, dcp_monto, dcp_monto_descuento, tdo_codigo_referencia,"
                      " cxp_codigo_referencia, dcp_estado)",
                      cuantas * kLineas, 10, [&](int i) {
                          const qint64 n = desde + i / kLineas;
                          return QVariantList{"01", "01", "NP", n, i % kLineas + 1, 1.0, 0.0, "FP",
                                              (n * kLineas + i % kLineas) % kFacturas + 1, "P"};
                      });
        estadisticas();
        return desde;
    }

    // The condition is pasted into the SQL as it stands, so callers must pass complete SQL text of
    // their own, not outside values.
    double suma(const QString& condicion)
    {
        db::Query q(datos->principal(),
                    "select sum(cxp_balance) as total from transacciones_cxp where " + condicion);
        q.open();
        return q.dbl("total");
    }
};

std::unique_ptr<Entorno> g_entorno;

Entorno& entorno(db::Engine m)
{
    return bench::entornoDe(g_entorno, m);
}

// Runs preparar, trabajo and comprobar in that order in each iteration, with only trabajo timed.
// unidades is the number of documents or rows one call of trabajo handles.
void medir(benchmark::State& state, const std::string& nombre, int unidades,
           const std::function<void()>& preparar, const std::function<void()>& trabajo,
           const std::function<bool()>& comprobar)
{
    double segundos = 0;
    for (auto _ : state) {
        state.PauseTiming();
        preparar();
        state.ResumeTiming();
        // A separate clock gives the rate, so that it depends on the work alone; the library's
        // timer is paused around the other two steps for its own figures.
        const auto t0 = std::chrono::steady_clock::now();
        trabajo();
        segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        if (!comprobar()) state.SkipWithError("los balances no cuadran");
        state.ResumeTiming();
    }
    // Units of all iterations over their summed seconds: 10,000 notes in 4 s give 2,500 per
    // second.
    const double tasa = unidades * double(state.iterations()) / segundos;
    bench::anotar(nombre, tasa);
    state.counters["por_s"] = tasa;
}

void BM_PosteoNotas(benchmark::State& state, db::Engine m, bool crudo)
{
    Entorno& e = entorno(m);
    db::Connection& c = e.datos->principal();
    // Declared outside the lambdas because the preparation sets these values and the work and the
    // check read them later, all by reference.
    qint64 desde = 0;
    double antes = 0;
    // Built the same way as the name main registers; the two sides of a pair differ only in the
    // last part.
    const std::string nombre =
        std::string("PosteoNotas/") + bench::nombreMotor(m).toStdString() + (crudo ? "/crudo" : "/quimbo");
    medir(
        state, nombre, kNotas,
        [&] {
            desde = e.notas(kNotas);
            // The check expects this sum to fall by 10,000 notes x 3 lines x 1.00 = 30,000. Debts
            // of supplier S2 may be in the sum too, but posting leaves them alone, so they cancel
            // out in the difference.
            antes = e.suma("tdo_codigo = 'FP'");
        },
        [&] {
            for (qint64 n = desde; n < desde + kNotas; ++n) {
                if (crudo) {
                    const QByteArray num = QByteArray::number(n);
                    // Begin and commit enclose a single note, matching the transaction per note on
                    // the system's side.
                    e.crudo->begin();
                    e.crudo->run(0, {"01", "01", "NP", num});
                    for (int l = 0; l < kLineas; ++l) {
                        // Must stay the same formula as in notas(). This side does not read the
                        // note's lines, so a difference would move balances of invoices the note
                        // does not refer to.
                        const QByteArray ref =
                            QByteArray::number((n * kLineas + l) % kFacturas + 1);
                        e.crudo->run(1, {"1.00", "01", "01", "FP", ref});
                        // The balance is read back and ignored; it is there for the cost of the
                        // read.
                        e.crudo->run(2, {"01", "01", "FP", ref});
                    }
                    e.crudo->run(3, {"01", "01", "NP", num});
                    e.crudo->commit();
                } else {
                    db::Transaction t(c);
                    ActualizarTransaccionCxp(c, "NP", n);
                    t.commit();
                }
            }
        },
        [&] { return std::abs(antes - e.suma("tdo_codigo = 'FP'") - kNotas * kLineas) < 0.001; });
}

void BM_Recalculo(benchmark::State& state, db::Engine m, bool conjunto)
{
    Entorno& e = entorno(m);
    db::Connection& c = e.datos->principal();
    // The debts are loaded once per database and serve both sides and any repetitions. The engine
    // is remembered as well, because a change of engine brings another database without these
    // rows.
    static bool lleno = false;
    static db::Engine llenoEn = db::Engine::Sqlite;
    if (!lleno || llenoEn != m) {
        lleno = true;
        llenoEn = m;
        // Debts of two instalments of 100.00 and a posted debit note on each debt's first row.
        bench::llenar(c,
                      "insert into transacciones_cxp (cia_codigo, loc_codigo, tdo_codigo, cxp_codigo,"
                      " cxp_item, pag_codigo, sup_codigo, cxp_monto_original, cxp_balance, cxp_estado)",
                      kDeudas * 2, 10, [](int i) {
                          // Two consecutive rows make one debt: i = 0 and 1 are items 1 and 2 of
                          // number 3001, with pag_codigo "01" and "02". Starting after kFacturas
                          // keeps the numbers clear of the S1 invoices, which share the type FP.
                          return QVariantList{"01", "01", "FP", kFacturas + 1 + i / 2, i % 2 + 1,
                                              QString("0%1").arg(i % 2 + 1), "S2", 100.0, 0.0, "A"};
                      });
        bench::llenar(c,
                      "insert into transacciones_cxp (cia_codigo, loc_codigo, tdo_codigo, cxp_codigo,"
                      " cxp_item, sup_codigo, cxp_monto_original, cxp_balance, cxp_estado)",
                      kDeudas, 9, [](int i) {
                          // The headers are already active, since the set-based statement counts a
                          // line only if its own document has state 'A'.
                          return QVariantList{"01", "01", "DP", i + 1, 1, "S2", 5.0, 0.0, "A"};
                      });
        bench::llenar(c,
                      "insert into transacciones_cxp_detalle (cia_codigo, loc_codigo, tdo_codigo,"
                      " cxp_codigo, dcp_item, dcp_monto, dcp_monto_descuento, tdo_codigo_referencia,"
                      " cxp_codigo_referencia, pag_codigo_referencia, dcp_estado)",
                      kDeudas, 11, [](int i) {
                          // Note i + 1 refers to debt 3001 + i and names instalment "01", so its
                          // 5.00 belongs to item 1 alone.
                          return QVariantList{"01", "01", "DP", i + 1, 1, 5.0, 0.0, "FP",
                                              kFacturas + 1 + i, "01", "A"};
                      });
        e.estadisticas();
    }
    const std::string nombre =
        std::string("Recalculo/") + bench::nombreMotor(m).toStdString() + (conjunto ? "/crudo" : "/quimbo");
    const QString deudas = "sup_codigo = 'S2' and tdo_codigo = 'FP'";
    // Zeroing the balances first makes the check prove that the work wrote them. First instalments
    // must end at 105.00 and second ones at 100.00, so 25,000 debts add up to 5,125,000.
    medir(
        state, nombre, kDeudas * 2,
        [&] { c.execRaw("update transacciones_cxp set cxp_balance = 0 where " + deudas); },
        [&] {
            if (conjunto) {
                db::Transaction t(c);
                // Starts from the original amount and adds the signed lines of active documents.
                // The min(cxp_item) condition gives a line to one instalment only: the lowest item
                // with the named pag_codigo, or the lowest of the debt if none is named. Without
                // it a line would count once per instalment.
                c.execRaw(kRecalculoConjunto);
                t.commit();
            } else {
                // Restricted to the same supplier and type as the set-based statement, so both
                // sides recompute the same 50,000 rows.
                RecalcularBalancesCxp(c, {.sup_codigo = "S2", .tdo_codigo = "FP"});
            }
        },
        [&] { return std::abs(e.suma(deudas) - (kDeudas * 200.0 + kDeudas * 5.0)) < 0.001; });
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    registrarEsquemas(schema::Registro::global());
    std::vector<db::Engine> motores{db::Engine::Sqlite};
    if (!qEnvironmentVariable("QUIMBO_PG_DSN").isEmpty()) motores.push_back(db::Engine::Postgres);
    // An engine's cases are registered together and run in that order by default, so its database
    // is not swapped between them.
    for (db::Engine m : motores) {
        const std::string motor = bench::nombreMotor(m).toStdString();
        for (bool crudo : {true, false}) {
            const char* lado = crudo ? "/crudo" : "/quimbo";
            benchmark::RegisterBenchmark(("PosteoNotas/" + motor + lado).c_str(), BM_PosteoNotas, m,
                                         crudo)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
            benchmark::RegisterBenchmark(("Recalculo/" + motor + lado).c_str(), BM_Recalculo, m,
                                         crudo)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Frees the database while app still exists; a global would otherwise outlive it.
    g_entorno.reset();
    // Comes after the runs because medir notes the rates while they execute.
    bench::imprimirRazones();
    return 0;
}
