// Bank reconciliation and bank book over one account holding 100,000 transactions across three
// years with 36 monthly reconciliations: the last month's search and save, and a year's book, on
// SQLite and, when QUIMBO_PG_DSN names a server, on PostgreSQL. Beside them the raw engine's sum
// of the same month by type, so a missing index on the account's dates shows as a gap.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <memory>

#include "banks/conciliacion.h"
#include "banks/libro_banco.h"
#include "comun.h"
#include "core/database/esquemas.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"

namespace {

// Spread over the 1,096 days of the three years, this gives 91 or 92 transactions a day, and 2,821
// in the last month.
constexpr int kTransacciones = 100000;
constexpr int kMeses = 36;
const QDate kInicio(2024, 1, 1);

struct Entorno : bench::BaseDatos {
    explicit Entorno(db::Engine m) : bench::BaseDatos(m)
    {
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "BENCH";
        db::Connection& c = datos->principal();
        for (const char* sql :
             {"insert into bancos (cia_codigo, ban_codigo, ban_descripcion, ban_estado)"
              " values ('01', 'B1', 'BANCO', 'A')",
              "insert into bancos_cuentas (cia_codigo, ban_codigo, cta_numero, cta_descripcion,"
              " cat_codigo, mon_codigo) values ('01', 'B1', '100', 'CUENTA', '1101', 'RD$')",
              "insert into parametros_bco (cia_codigo, bco_efecto_debito) values ('01', 'D')"}) {
            db::Query q(c, sql);
            q.exec();
        }
        const QStringList tipos{"CHK", "DPT", "DEB", "CRE", "TRA"};
        // Counts the days up to 1 January 2027, which is itself left out, so i % dias stays inside
        // the 36 months.
        const int dias = static_cast<int>(kInicio.daysTo(kInicio.addMonths(kMeses)));
        // Type and transit flag both hang on i: a multiple of 50 is also a multiple of 5, so the
        // 2,000 items in transit are all checks. The 12 is the number of columns.
        bench::llenar(c,
                      "insert into bancos_transacciones (cia_codigo, ban_codigo, cta_numero,"
                      " bat_tipo, bat_numero, bat_fecha, bat_beneficiario, bat_monto, mon_codigo,"
                      " mon_tasa, bat_estado, bat_ind_transito_pagada)",
                      kTransacciones, 12, [&](int i) {
                          // One in fifty stays in transit.
                          return QVariantList{"01", "B1", "100", tipos.at(i % 5), i + 1,
                                              kInicio.addDays(i % dias), "BENEFICIARIO",
                                              10.0 + i % 97, "RD$", 1.0, "A",
                                              i % 50 == 0 ? "T" : "P"};
                      });
        // Months 1 to 35 reconciled and closed; the last one is the benchmark's.
        bench::llenar(c,
                      "insert into bancos_conciliacion (cia_codigo, ban_codigo, cta_numero,"
                      " con_codigo, con_fecha_inicio, con_fecha_fin, con_balance_inicial,"
                      " con_balance_libro, con_estado)",
                      kMeses - 1, 9, [&](int i) {
                          // Stepping to the next month and back one day gives the right end
                          // whatever the month's length: the second row ends on 29 February 2024.
                          return QVariantList{"01", "B1", "100", i + 1, kInicio.addMonths(i),
                                              kInicio.addMonths(i + 1).addDays(-1), 0.0, 0.0,
                                              "C"};
                      });
    }

    // Number 36, one past the 35 seeded as closed, from 1 to 31 December 2026.
    ConciliacionBanco ultimoMes() const
    {
        ConciliacionBanco x;
        x.ban_codigo = "B1";
        x.cta_numero = "100";
        x.con_codigo = kMeses;
        x.fechaInicio = kInicio.addMonths(kMeses - 1);
        x.fechaFin = kInicio.addMonths(kMeses).addDays(-1);
        x.balanceBanco = 1000;
        return x;
    }
};

std::unique_ptr<Entorno> g_entorno;

// One function serves the four steps, picked by paso, so they share the environment and its data.
// What the save step stores for the last month is there for the steps that run after it.
void BM_Conciliacion(benchmark::State& state, db::Engine m, int paso)
{
    Entorno& e = bench::entornoDe(g_entorno, m);
    db::Connection& c = e.datos->principal();
    // Built once outside the loop: each iteration receives x as the one before left it, and the
    // iteration count is left to the framework.
    ConciliacionBanco x = e.ultimoMes();
    for (auto _ : state) {
        if (paso == 0) {
            // The "D" is the same value the constructor stores in bco_efecto_debito.
            benchmark::DoNotOptimize(CalcularConciliacion(c, x, "D"));
        } else if (paso == 1) {
            GrabarConciliacion(c, x);
        } else if (paso == 2) {
            // Months 24 to 36 from the start are the whole of 2026, both ends included.
            const LibroBanco l = LeerLibroBanco(c, "B1", "100", kInicio.addMonths(24),
                                                kInicio.addMonths(36).addDays(-1), true);
            // An empty book would be quick to read and make a meaningless time, so it is reported
            // as an error.
            if (l.lineas.isEmpty()) state.SkipWithError("libro vacío");
        } else {
            db::Query q(c);
            // Sums the same account and dates as the search, grouped by type, with no program
            // logic around it. Both dates are inclusive.
            q.sql("select bat_tipo, sum(bat_monto) as total from bancos_transacciones")
                .sql(" where cia_codigo = '01' and ban_codigo = 'B1' and cta_numero = '100'")
                .sql("   and bat_fecha >= :desde and bat_fecha <= :hasta and bat_estado <> 'R'")
                .sql(" group by bat_tipo")
                .bind("desde", x.fechaInicio)
                .bind("hasta", x.fechaFin)
                .open();
            benchmark::DoNotOptimize(q.recordCount());
        }
    }
}

void registrar(db::Engine m)
{
    // The position of a name is the paso that BM_Conciliacion tests, so the order here, the loop's
    // limit of 4 and the branches there change together.
    const char* pasos[] = {"BusquedaUltimoMes", "GrabarUltimoMes", "LibroBancoUnAno",
                           "SumaCrudaDelMes"};
    // The lambda captures m and p by value because it runs long after this function has returned.
    for (int p = 0; p < 4; ++p)
        benchmark::RegisterBenchmark(
            (std::string("Conciliacion/") + pasos[p] + "/" + bench::nombreMotor(m).toStdString())
                .c_str(),
            [m, p](benchmark::State& s) { BM_Conciliacion(s, m, p); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    registrarEsquemas(schema::Registro::global());
    // All four steps of one engine are registered before those of the next, which keeps the work
    // on each database together.
    registrar(db::Engine::Sqlite);
    if (!qEnvironmentVariableIsEmpty("QUIMBO_PG_DSN")) registrar(db::Engine::Postgres);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closes the database while app is still there.
    g_entorno.reset();
    return 0;
}
