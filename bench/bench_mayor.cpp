// Posting to the ledger balances: one period of 10,000 entries of 10 lines over a four-level chart
// of about 2,000 accounts, 5 locations and cost centres, posted in one run; 100 of them reversed;
// the period recalculated. Beside each, the same number of plain balance upserts written directly
// (no selection, no chain look-ups, no checks), so what the roll-up itself costs shows. SQLite, and
// PostgreSQL when QUIMBO_PG_DSN names a server (scripts/pg-cluster build/bench/bench_mayor).
// BENCH_MAYOR_ENTRADAS sets another number of entries for a quick run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cmath>

#include "comun.h"
#include "core/esquemas.h"
#include "ledger/mayorizacion.h"
#include "platform/ui/messages.h"

namespace {

constexpr int kLineas = 10;
constexpr int kLocalidades = 5;
constexpr int kReversas = 100;
constexpr int kNiveles = 3;  // company, location, cost centre

int entradas()
{
    const int n = qEnvironmentVariableIntValue("BENCH_MAYOR_ENTRADAS");
    return n > 0 ? n : 10000;
}

QString localidad(int i)
{
    return QString("%1").arg(i % kLocalidades + 1, 2, 10, QChar('0'));
}

struct Entorno : bench::BaseDatos {
    QStringList detalle;  // the detail accounts, each four levels deep
    int eslabones = 0;    // accounts in one detail account's chain

    explicit Entorno(db::Engine m) : bench::BaseDatos(m)
    {
        gs_loc_codigo = "01";
        gs_usr_codigo = "BENCH";
        db::Connection& c = datos->principal();
        // 5 classes > 4 > 5 > 19 detail accounts: 2,025 accounts.
        struct Cuenta {
            QString codigo, control, tipo, clase;
            int nivel;
        };
        QList<Cuenta> cuentas;
        const QStringList clases = {"1", "2", "3", "4", "6"};
        for (const QString& k : clases) {
            cuentas.append({k, "", "G", k, 1});
            for (int b = 1; b <= 4; ++b) {
                const QString n2 = k + QString::number(b);
                cuentas.append({n2, k, "G", k, 2});
                for (int d = 1; d <= 5; ++d) {
                    const QString n3 = n2 + QString::number(d);
                    cuentas.append({n3, n2, "G", k, 3});
                    for (int e = 1; e <= 19; ++e) {
                        const QString n4 = n3 + QString("%1").arg(e, 2, 10, QChar('0'));
                        cuentas.append({n4, n3, "D", k, 4});
                        detalle << n4;
                    }
                }
            }
        }
        eslabones = 4;
        bench::llenar(c,
                      "insert into catalogo_cuentas (cia_codigo, cat_codigo, cat_descripcion,"
                      " cat_cuenta_control, cat_tipo, cat_clase, cat_nivel)",
                      static_cast<int>(cuentas.size()), 7, [&](int i) {
                          const Cuenta& x = cuentas[i];
                          return QVariantList{"01", x.codigo, QString("CUENTA " + x.codigo),
                                              x.control, x.tipo, x.clase, x.nivel};
                      });
        for (const char* cco : {"01", "02", "03"})
            c.execRaw("insert into centros_costos (cia_codigo, cco_codigo, cco_descripcion)"
                      " values ('01', '" + QString(cco) + "', 'CENTRO')");
        c.execRaw("insert into codigos_diario (cia_codigo, cdi_codigo, cdi_descripcion)"
                  " values ('01', 'DG', 'DIARIO')");
        c.execRaw("insert into parametros_con (cia_codigo, pfi_codigo, cco_codigo)"
                  " values ('01', 1, '01')");
        for (int l = 1; l < kLocalidades; ++l) {
            db::Query q(c);
            q.sql("insert into localidades (cia_codigo, loc_codigo, loc_descripcion)")
                .sql("values ('01', :loc, :loc)")
                .bind("loc", localidad(l))
                .exec();
        }
        bench::llenar(c,
                      "insert into periodo_fiscal_detalle (cia_codigo, pfi_codigo, pfi_ano,"
                      " dpf_codigo, dpf_fecha_inicio, dpf_fecha_fin, dpf_estado)",
                      12, 7, [](int mes) {
                          const QDate d(2025, mes + 1, 1);
                          return QVariantList{"01", 1, 2025, mes + 1, d, d.addMonths(1).addDays(-1),
                                              "A"};
                      });
        bench::llenar(c,
                      "insert into periodo_fiscal_localidad (cia_codigo, loc_codigo, pfi_codigo,"
                      " pfi_ano, dpf_codigo, dpf_fecha_inicio, dpf_fecha_fin, dpf_estado)",
                      12 * kLocalidades, 8, [](int i) {
                          const QDate d(2025, i % 12 + 1, 1);
                          return QVariantList{"01", localidad(i / 12), 1, 2025, i % 12 + 1, d,
                                              d.addMonths(1).addDays(-1), "A"};
                      });
        const int n = entradas();
        bench::llenar(c,
                      "insert into diario_general (cia_codigo, loc_codigo, cdi_codigo, dig_codigo,"
                      " dig_fecha, pfi_ano, dpf_codigo, dig_estado)",
                      n, 8, [](int i) {
                          return QVariantList{"01", localidad(i), "DG", i + 1, QDate(2025, 3, 10),
                                              2025, 3, "P"};
                      });
        bench::llenar(c,
                      "insert into diario_general_detalle (cia_codigo, loc_codigo, cdi_codigo,"
                      " dig_codigo, dgd_item, dgd_fecha, pfi_ano, dpf_codigo, cat_codigo,"
                      " cco_codigo, dgd_debito, dgd_credito, dgd_estado)",
                      n * kLineas, 13, [&](int i) {
                          const int e = i / kLineas;
                          const int l = i % kLineas;
                          const double monto = 10.0 + e % 50;
                          // Half the lines debit, half credit the same amount: balanced.
                          return QVariantList{"01", localidad(e), "DG", e + 1, l + 1,
                                              QDate(2025, 3, 10), 2025, 3,
                                              detalle[(e * 7 + l * 131) % detalle.size()],
                                              l % 3 == 0 ? QString() : QString("0%1").arg(l % 3 + 1),
                                              l < kLineas / 2 ? monto : 0.0,
                                              l < kLineas / 2 ? 0.0 : monto, "P"};
                      });
        estadisticas();
    }
};

void tasa(benchmark::State& state, const char* nombre, double cuantos)
{
    state.counters[nombre] =
        benchmark::Counter(cuantos * state.iterations(), benchmark::Counter::kIsRate);
}

// Posting, then 100 reversals, then the recalculation, each timed on its own.
void BM_Mayor(benchmark::State& state, db::Engine m, int paso)
{
    for (auto _ : state) {
        state.PauseTiming();
        Entorno e(m);
        db::Connection& c = e.c();
        CriterioMayorizacion k;
        k.fechaDesde = QDate(2025, 3, 1);
        k.fechaHasta = QDate(2025, 3, 31);
        if (paso > 0) MayorizarEntradas(c, k);
        if (paso == 0) state.ResumeTiming();
        if (paso == 0) MayorizarEntradas(c, k);
        if (paso == 1) state.ResumeTiming();
        if (paso == 1) {
            for (int i = 0; i < kReversas; ++i) {
                gs_loc_codigo = localidad(i);
                DesmayorizarEntrada(c, "DG", i + 1);
            }
            gs_loc_codigo = "01";
        }
        if (paso == 2) state.ResumeTiming();
        if (paso == 2) RecalcularPeriodo(c, 2025, 3);
        state.PauseTiming();
        // Every entry posted or reversed as asked: the company's debits equal its credits.
        db::Query q(c);
        q.sql("select sum(acc_debito) - sum(acc_credito) as d from acumulados_cuentas").open();
        if (std::abs(q.dbl("d")) > 0.005) state.SkipWithError("los saldos no cuadran");
        state.ResumeTiming();
    }
    tasa(state, "entradas/s", paso == 1 ? kReversas : entradas());
}

// The balance rows the posting writes, upserted directly with one prepared statement each.
void BM_UpsertsDirectos(benchmark::State& state, db::Engine m, int entradasEquivalentes)
{
    for (auto _ : state) {
        state.PauseTiming();
        Entorno e(m);
        db::Connection& c = e.c();
        const int upserts = entradasEquivalentes * kLineas * e.eslabones * kNiveles;
        state.ResumeTiming();
        db::Transaction t(c);
        for (int i = 0; i < upserts; ++i) {
            db::Query q(c);
            q.sql("insert into acumulados_cuentas_centros (cia_codigo, loc_codigo, cco_codigo,")
                .sql("  pfi_ano, dpf_codigo, cat_codigo, acc_balance_anterior, acc_debito,")
                .sql("  acc_credito, acc_balance_actual)")
                .sql("values ('01', :loc, '01', 2025, 3, :cat, 0, :d, 0, :d)")
                .sql("on conflict (cia_codigo, loc_codigo, cco_codigo, pfi_ano, dpf_codigo,")
                .sql("  cat_codigo) do update")
                .sql("   set acc_debito = acumulados_cuentas_centros.acc_debito + :d,")
                .sql("       acc_balance_actual = acumulados_cuentas_centros.acc_balance_actual + :d")
                .bind("loc", localidad(i / 7))
                .bind("cat", e.detalle[i % e.detalle.size()])
                .bind("d", 1.0)
                .exec();
        }
        t.commit();
    }
    tasa(state, "entradas/s", entradasEquivalentes);
}

void registrar(db::Engine m)
{
    const std::string motor = bench::nombreMotor(m).toStdString();
    const char* pasos[] = {"Mayorizar", "Desmayorizar100", "Recalcular"};
    for (int p = 0; p < 3; ++p) {
        benchmark::RegisterBenchmark((std::string(pasos[p]) + "/" + motor).c_str(),
                                     [m, p](benchmark::State& s) { BM_Mayor(s, m, p); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
    }
    for (const int n : {entradas(), kReversas}) {
        benchmark::RegisterBenchmark(
            ("UpsertsDirectos/" + std::to_string(n) + "/" + motor).c_str(),
            [m, n](benchmark::State& s) { BM_UpsertsDirectos(s, m, n); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
    }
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
    return 0;
}
