// The balance sheet and the trial balance of a chart of about 3,000 accounts in five levels, for
// one location and for a division of 10 locations: the balances read and the statement built
// ("Armar", no layout), beside the whole print rendered to PDF ("PDF", with "paginas/s" to
// compare with bench_report). SQLite, and PostgreSQL when QUIMBO_PG_DSN names a server.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>

#include "comun.h"
#include "core/database/esquemas.h"
#include "ledger/estadosfinancieros.h"
#include "ledger/reports/urepconsultasmayor.h"
#include "ledger/reports/urepestadosfinancieros.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/messages.h"

namespace {

constexpr int kLocalidades = 10;

// Two digits padded with zeros: 0 gives "L00" and 9 gives "L09".
QString localidad(int i)
{
    return QString("L%1").arg(i, 2, 10, QChar('0'));
}

// Loads the chart, the profit account, one division with its ten locations, the twelve periods of
// 2025 and the balances of March. Both benchmarks only read these rows, so one environment serves
// many runs on the same engine.
struct Entorno : bench::BaseDatos {
    explicit Entorno(db::Engine m) : bench::BaseDatos(m)
    {
        gs_loc_codigo = "01";
        gs_usr_codigo = "BENCH";
        db::Connection& c = datos->principal();
        // 6 classes > 3 > 4 > 4 > 9 detail accounts: 2,976 accounts.
        struct Cuenta {
            QString codigo, control, tipo, clase;
            int nivel;
        };
        QList<Cuenta> cuentas;
        // Each code extends the code of its control account, so the tree can be read from the
        // digits: 1, 11, 111, 1111, then 111101 with two digits at the last level. Levels 1 to 4
        // are "G" and level 5 is "D". The count is 6 + 18 + 72 + 288 + 2,592 = 2,976.
        for (const QString k : {"1", "2", "3", "4", "5", "6"}) {
            cuentas.append({k, "", "G", k, 1});
            for (int a = 1; a <= 3; ++a) {
                const QString n2 = k + QString::number(a);
                cuentas.append({n2, k, "G", k, 2});
                for (int b = 1; b <= 4; ++b) {
                    const QString n3 = n2 + QString::number(b);
                    cuentas.append({n3, n2, "G", k, 3});
                    for (int d = 1; d <= 4; ++d) {
                        const QString n4 = n3 + QString::number(d);
                        cuentas.append({n4, n3, "G", k, 4});
                        for (int e = 1; e <= 9; ++e)
                            cuentas.append({n4 + QString("%1").arg(e, 2, 10, QChar('0')), n4,
                                            "D", k, 5});
                    }
                }
            }
        }
        const int n = static_cast<int>(cuentas.size());
        bench::llenar(c,
                      "insert into catalogo_cuentas (cia_codigo, cat_codigo, cat_descripcion,"
                      " cat_cuenta_control, cat_tipo, cat_clase, cat_nivel)",
                      n, 7, [&](int i) {
                          const Cuenta& x = cuentas[i];
                          return QVariantList{"01", x.codigo, QString("CUENTA " + x.codigo),
                                              x.control, x.tipo, x.clase, x.nivel};
                      });
        // 311101 has to exist in the chart built above. It is class 3, then 1, 1, 1 and detail 01;
        // changing how the codes are composed means changing this value too.
        c.execRaw("insert into parametros_con (cia_codigo, pfi_codigo, cat_utilidad)"
                  " values ('01', 1, '311101')");
        c.execRaw("insert into divisiones (cia_codigo, div_codigo, descripcion, estado)"
                  " values ('01', 'D1', 'DIVISION', 'A')");
        for (int l = 0; l < kLocalidades; ++l) {
            db::Query q(c);
            // The name :loc stands twice in the values, as code and as description, and is bound
            // once.
            q.sql("insert into localidades (cia_codigo, loc_codigo, loc_descripcion, div_codigo)")
                .sql("values ('01', :loc, :loc, 'D1')")
                .bind("loc", localidad(l))
                .exec();
        }
        bench::llenar(c,
                      "insert into periodo_fiscal_detalle (cia_codigo, pfi_codigo, pfi_ano,"
                      " dpf_codigo, dpf_fecha_inicio, dpf_fecha_fin, dpf_estado)",
                      12, 7, [](int mes) {
                          // The last day is found by going to the first of the next month and one
                          // day back, which handles months of any length: for mes = 1, 2025-02-01
                          // becomes 2025-03-01 and then 2025-02-28.
                          const QDate d(2025, mes + 1, 1);
                          return QVariantList{"01", 1, 2025, mes + 1, d, d.addMonths(1).addDays(-1),
                                              "A"};
                      });
        // Every account at every location; the amounts need not balance.
        bench::llenar(c,
                      "insert into acumulados_cuentas_localidad (cia_codigo, loc_codigo, pfi_ano,"
                      " dpf_codigo, cat_codigo, acc_balance_anterior, acc_debito, acc_credito,"
                      " acc_balance_actual)",
                      n * kLocalidades, 9, [&](int i) {
                          // The row index splits into location i / n and account i % n, so the
                          // 29,760 rows hold each pair once: i = 2,976 is the first account at
                          // L01. The closing balance must stay opening plus debit minus credit;
                          // for i = 0 that is 100 + 10 - 5 = 105.
                          const double ant = 100.0 + i % 37;
                          const double deb = 10.0 + i % 11;
                          const double cre = 5.0 + i % 7;
                          return QVariantList{"01", localidad(i / n), 2025, 3,
                                              cuentas[i % n].codigo, ant, deb, cre,
                                              ant + deb - cre};
                      });
        estadisticas();
    }
};

std::unique_ptr<Entorno> entorno;

// The ten locations belong to D1, so the division scope covers ten balances per account where the
// location scope covers one. The third value is the caption text for the scope.
AlcanceBalances alcance(bool division)
{
    return division ? AlcanceBalances{FuenteBalances::Division, "D1", "DIVISION: DIVISION"}
                    : AlcanceBalances{FuenteBalances::Localidad, localidad(0), "LOCALIDAD: L00"};
}

// Times the read of March's balances, and for the balance sheet the building of the statement as
// well. The trial balance has no building step here, so its figure is the read alone.
void BM_Armar(benchmark::State& state, db::Engine m, bool balanza, bool division)
{
    Entorno& e = bench::entornoDe(entorno, m);
    for (auto _ : state) {
        const QList<FilaBalanceEstado> filas = LeerBalances(e.c(), alcance(division), 2025, 3);
        if (!balanza) benchmark::DoNotOptimize(ConstruirEstado(TipoEstado::Situacion, filas));
        benchmark::DoNotOptimize(filas.size());
    }
}

void BM_Pdf(benchmark::State& state, db::Engine m, bool balanza, bool division)
{
    // The returned environment is not needed, since the forms below are given no connection; the
    // call is made for its effect on entorno.
    bench::entornoDe(entorno, m);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("estado.pdf");
    int paginas = 0;
    for (auto _ : state) {
        std::unique_ptr<TFRepCriterios> w;
        if (balanza)
            w = std::make_unique<TFRepBalanzaComprobacion>();
        else
            w = std::make_unique<TFRepEstadoSituacion>();
        // Replaces how the form presents its report: the print goes to the file, so rendering is
        // timed and no window waits for a user. Each iteration writes over the same file, and the
        // temporary directory removes it at the end.
        w->presentar = [&](report::Report& r) { r.exportPdf(pdf); };
        // The fields are found by object name, so renaming one in the form breaks this at run time
        // and not at compile time. Only the location or the division is filled in, according to
        // the scope measured.
        w->findChild<QLineEdit*>("editpfi_ano")->setText("2025");
        w->findChild<QLineEdit*>("editdpf_codigo")->setText("3");
        w->findChild<QLineEdit*>(division ? "editdiv_codigo" : "editloc_codigo")
            ->setText(division ? "D1" : localidad(0));
        w->btnImprimirClick();
        // Checking the report and counting its pages stay outside the measured time. generate() is
        // called here for the page count on the first iteration only, as the data does not change
        // between iterations.
        state.PauseTiming();
        if (!w->ppReporte()) {
            state.SkipWithError("nada impreso");
            break;
        }
        if (paginas == 0) paginas = w->ppReporte()->generate().pageCount();
        state.ResumeTiming();
    }
    state.counters["paginas"] = paginas;
    // Pages of one print times the prints made, divided by wall time: 40 pages printed 5 times in
    // 2 seconds give 100.
    state.counters["paginas/s"] =
        benchmark::Counter(double(paginas) * state.iterations(), benchmark::Counter::kIsRate);
}

void registrar(db::Engine m)
{
    const std::string motor = bench::nombreMotor(m).toStdString();
    // Registers eight benchmarks per engine: two statements, two scopes, and each both as "Armar"
    // and "PDF". The lambdas capture by value because they run from main long after this function
    // has returned.
    for (const bool balanza : {false, true})
        for (const bool division : {false, true}) {
            const std::string nombre = std::string(balanza ? "Balanza" : "Situacion") + "/" +
                                       (division ? "Division10" : "Localidad") + "/" + motor;
            benchmark::RegisterBenchmark(("Armar/" + nombre).c_str(),
                                         [m, balanza, division](benchmark::State& s) {
                                             BM_Armar(s, m, balanza, division);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark(("PDF/" + nombre).c_str(),
                                         [m, balanza, division](benchmark::State& s) {
                                             BM_Pdf(s, m, balanza, division);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
}

}  // namespace

int main(int argc, char** argv)
{
    // The print forms are widgets, which need a QApplication; a QCoreApplication is not enough for
    // them.
    QApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    registrarEsquemas(schema::Registro::global());
    registrar(db::Engine::Sqlite);
    if (!qEnvironmentVariableIsEmpty("QUIMBO_PG_DSN")) registrar(db::Engine::Postgres);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closes the database while app still exists; as a global it would otherwise be destroyed
    // after main returns.
    entorno.reset();
    return 0;
}
