// Saving bank transfers through the bank save: 1,000 transfers, each applying 10 payable
// documents and carrying its two accounting lines (number drawn from the account's counter,
// header, document lines with the process log, accounting lines), on SQLite and, when
// QUIMBO_PG_DSN names a server, on PostgreSQL. Reports transfers per second, to read beside
// bench_documentos (documents of 20 lines through the document save pipeline).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <memory>

#include "banks/transaccionbanco.h"
#include "comun.h"
#include "core/database/esquemas.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"

namespace {

// The seeded payables and the document lines of a transfer both count from 1 to kDocumentos, so
// changing it keeps the two matched.
constexpr int kTransferencias = 1000;
constexpr int kDocumentos = 10;

// Binds by name, so the hash's unordered iteration does no harm. The keys are the parameter names
// without their colon, and an empty hash just runs the statement.
void insertar(db::Connection& c, const QString& sql, const QVariantHash& v)
{
    db::Query q(c, sql);
    for (auto it = v.cbegin(); it != v.cend(); ++it) q.bind(it.key(), it.value());
    q.exec();
}

// The codes seeded here (bank B1, account 100, supplier S1, type CO) are the ones transferencia()
// writes into its transfers; change them in both places.
struct Entorno : bench::BaseDatos {
    explicit Entorno(db::Engine m) : bench::BaseDatos(m)
    {
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "BENCH";
        db::Connection& c = datos->principal();
        insertar(c,
                 "insert into bancos (cia_codigo, ban_codigo, ban_descripcion, ban_estado)"
                 " values ('01', 'B1', 'BANCO', 'A')",
                 {});
        insertar(c,
                 "insert into bancos_cuentas (cia_codigo, ban_codigo, cta_numero, cta_descripcion,"
                 " cat_codigo, mon_codigo, cta_tra_numero) values ('01', 'B1', '100', 'CUENTA',"
                 " '1101', 'RD$', 0)",
                 {});
        // The balance is far above what a run applies: 1,000 transfers of 10 make 10,000 against
        // 1,000,000 on each document.
        for (int i = 1; i <= kDocumentos; ++i)
            insertar(c,
                     "insert into transacciones_cxp (cia_codigo, loc_codigo, tdo_codigo,"
                     " cxp_codigo, cxp_item, sup_codigo, cxp_referencia, cxp_balance, cxp_estado)"
                     " values ('01', '01', 'CO', :n, 1, 'S1', :ref, 1000000, 'A')",
                     {{"n", i}, {"ref", QString("F-%1").arg(i)}});
    }
};

std::unique_ptr<Entorno> g_entorno;

// Builds a balanced transfer: ten documents of 10 give 100, debited to 2101 and credited to 1101.
TransaccionBanco transferencia()
{
    TransaccionBanco t;
    t.ban_codigo = "B1";
    t.cta_numero = "100";
    t.bat_tipo = "TRA";
    t.fecha = QDate(2026, 5, 1);
    t.beneficiario_codigo = "S1";
    t.beneficiario = "SUPLIDOR";
    t.monto = 10.0 * kDocumentos;
    t.mon_codigo = "RD$";
    t.mon_tasa = 1;
    for (int i = 1; i <= kDocumentos; ++i) {
        DocumentoBanco d;
        d.loc_codigo = "01";
        d.tdo_codigo = "CO";
        d.cxp_codigo = i;
        d.referencia = QString("F-%1").arg(i);
        // Fixed figures, not read back from the table, so the thousandth transfer states the same
        // pending amount as the first.
        d.pendiente = 1000000;
        d.aplicado = 10;
        d.balance = 1000000 - 10;
        t.documentos << d;
    }
    LineaContableBanco s, b;
    s.loc_codigo = b.loc_codigo = "01";
    s.cat_codigo = "2101";
    s.debito = t.monto;
    b.cat_codigo = "1101";
    b.credito = t.monto;
    t.contables = {s, b};
    return t;
}

void BM_GrabarTransferencias(benchmark::State& state, db::Engine m)
{
    // The old environment is reset before the new one is built; assigning directly would construct
    // the second while the first was still alive.
    if (!g_entorno || g_entorno->motor != m) {
        g_entorno.reset();
        g_entorno = std::make_unique<Entorno>(m);
    }
    // A borrowed pointer into g_entorno, set again on entry because a change of engine replaces
    // the object behind it.
    fdatamodulo = g_entorno->datos.get();
    db::Connection& c = g_entorno->datos->principal();
    GrabadorTransaccionBanco g;
    int fallidos = 0;
    for (auto _ : state) {
        for (int n = 0; n < kTransferencias; ++n) {
            // Built inside the timed loop, so filling the transfer counts in the rate.
            TransaccionBanco t = transferencia();
            if (!g.grabar(c, t)) ++fallidos;
        }
    }
    // Failures don't stop the loop, but a single one marks the whole result as an error, since its
    // rate would count transfers that weren't saved.
    if (fallidos) state.SkipWithError("some transfers failed to save");
    // kIsRate divides by the elapsed time, which UseRealTime makes wall time: 1,000 transfers in 2
    // s show as 500.
    state.counters["transferencias/s"] = benchmark::Counter(
        double(kTransferencias) * double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    registrarEsquemas(schema::Registro::global());
    benchmark::RegisterBenchmark("GrabarTransferencias/SQLite", BM_GrabarTransferencias,
                                 db::Engine::Sqlite)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    if (!qEnvironmentVariableIsEmpty("QUIMBO_PG_DSN"))
        benchmark::RegisterBenchmark("GrabarTransferencias/PostgreSQL", BM_GrabarTransferencias,
                                     db::Engine::Postgres)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Destroyed here while app still exists; left to static destruction, it would go after main
    // had returned.
    g_entorno.reset();
    return 0;
}
