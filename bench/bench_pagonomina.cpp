// Payroll payment by transfer: a posted fortnight of 5,000 employees with five lines each, paid
// by the bank's long-layout file (selection, records and the file written) and by the bank debit
// (preview, claim of the lines and the debit written), beside the posting of the same period, so
// the selection's cost shows against a pass over the same lines. Employees per second. SQLite,
// and PostgreSQL when QUIMBO_PG_DSN names a server (scripts/pg-cluster build/bench/bench_pagonomina).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <map>

#include "comun.h"
#include "core/database/esquemas.h"
#include "payroll/actualizacionnomina.h"
#include "payroll/debitonomina.h"
#include "payroll/nominaelectronica.h"
#include "platform/ui/messages.h"

namespace {

// Five lines for each make 25,000 rows in nominas. This is also the number that every step has to
// report as paid.
constexpr int kEmpleadosPago = 5000;
// The order matters: the constructor takes the first two as income and the rest as deductions, and
// the amounts of the lines are listed in this same order. A new code needs its amount there as
// well.
const QStringList kTiposPago = {"SUE", "HEX", "ISR", "AFP", "SFS"};

// Employees per second by engine name plus step suffix, written by BM_PagoNomina and read by main
// for the closing table.
std::map<std::string, double> g_tasasPago;

QString empleadoPago(int i) { return QString("E%1").arg(i, 5, 10, QChar('0')); }

// A database holding one fortnight already generated but not posted, with methods to post it and
// to take it back to that point. The lines are inserted directly, without running the payroll
// generation.
struct EntornoPago : bench::BaseDatos {
    explicit EntornoPago(db::Engine m) : bench::BaseDatos(m)
    {
        gs_loc_codigo = "01";
        gs_usr_codigo = "BENCH";
        db::Connection& c = datos->principal();
        // Inserted only when missing, since the base database may already bring location 01.
        db::Query l(c, "select count(*) as n from localidades where cia_codigo = '01' and loc_codigo = '01'");
        if (l.open().integer("n") == 0)
            c.execRaw("insert into localidades (cia_codigo, loc_codigo, loc_descripcion)"
                      " values ('01', '01', 'PRINCIPAL')");
        c.execRaw("update companias set cia_rnc = '101000001', cia_email = 'pagos@empresa.do'"
                  " where cia_codigo = '01'");
        // Area A1, department D1, section S1 and position P1 are the codes that every payroll line
        // below repeats.
        c.execRaw("insert into areas (cia_codigo, are_codigo, are_descripcion) values ('01', 'A1', 'AREA')");
        c.execRaw("insert into departamentos (cia_codigo, are_codigo, dep_codigo, dep_descripcion,"
                  " cat_sueldo) values ('01', 'A1', 'D1', 'DEPTO', '6101')");
        c.execRaw("insert into secciones (cia_codigo, are_codigo, dep_codigo, sec_codigo,"
                  " sec_descripcion) values ('01', 'A1', 'D1', 'S1', 'SECCION')");
        c.execRaw("insert into posiciones (cia_codigo, pos_codigo, pos_descripcion)"
                  " values ('01', 'P1', 'POSICION')");
        // All the accounts named in this constructor: 6101 by the department, 2101 by the payroll
        // type and the bank account, 6103 and 2102 by the transaction types, 6104 and 2201 by the
        // accounting parameters.
        bench::llenar(c, "insert into catalogo_cuentas (cia_codigo, cat_codigo, cat_descripcion,"
                         " cat_tipo)",
                      6, 4, [](int i) {
                          const char* cat[] = {"6101", "6103", "2101", "2102", "6104", "2201"};
                          return QVariantList{"01", cat[i], QString("CUENTA %1").arg(cat[i]), "D"};
                      });
        c.execRaw("insert into parametros_con (cia_codigo, cat_gasto_afp, cat_gasto_sfs,"
                  " cat_pasivo_afp, cat_pasivo_sfs) values ('01', '6104', '6104', '2201', '2201')");
        c.execRaw("insert into tipos_nominas (cia_codigo, tno_codigo, tno_descripcion,"
                  " tno_frecuencia, cat_codigo) values ('01', 'QUIN', 'QUINCENAL', 'Q', '2101')");
        // The period starts as 'P' and its lines as 'G', the same states that reponer() restores.
        db::Query(c)
            .sql("insert into tipos_nominas_periodos (cia_codigo, tno_codigo, loc_codigo, tno_ano,")
            .sql(" tno_periodo, tno_fecha_inicio, tno_fecha_fin, tno_estado)")
            .sql(" values ('01', 'QUIN', '01', 2025, 1, :i, :f, 'P')")
            .bind("i", QDate(2025, 1, 1))
            .bind("f", QDate(2025, 1, 15))
            .exec();
        bench::llenar(c, "insert into tipos_transacciones (cia_codigo, ttr_codigo, ttr_descripcion,"
                         " ttr_origen, ttr_afecta_nomina, ttr_afecta_regalia, cat_codigo)",
                      static_cast<int>(kTiposPago.size()), 7, [](int i) {
                          // Positions 0 and 1, SUE and HEX, are income against 6103; ISR, AFP and
                          // SFS are deductions against 2102.
                          const bool ingreso = i < 2;
                          return QVariantList{"01", kTiposPago[i], kTiposPago[i],
                                              ingreso ? "I" : "D", "S", "N",
                                              ingreso ? "6103" : "2102"};
                      });
        // An update and not an insert, so it takes effect only if equivalence '1' is already in
        // the table.
        db::Query(c)
            .sql("update equivalencias_transacciones set ttr_codigo = 'SUE'")
            .sql(" where cia_codigo = '01' and etr_codigo = '1'")
            .exec();
        bench::llenar(c, "insert into bancos (cia_codigo, ban_codigo, ban_descripcion, ban_estado)",
                      1, 4, [](int) { return QVariantList{"01", "BP", "BANCO", "A"}; });
        // Bank BP and account 100 are the ones the file step asks for by code.
        bench::llenar(c, "insert into bancos_cuentas (cia_codigo, ban_codigo, cta_numero,"
                         " cta_descripcion, cat_codigo, mon_codigo, cta_formato_impresion,"
                         " cta_deb_numero)",
                      1, 8, [](int) {
                          return QVariantList{"01", "BP", "100", "NOMINA", "2101", "RD", "L", 0};
                      });
        bench::llenar(c, "insert into empleados (cia_codigo, emp_codigo, id, emp_nombres,"
                         " emp_apellidos, emp_cedula, emp_tipo, emp_estado, loc_codigo,"
                         " are_codigo, dep_codigo, emp_sueldo, emp_cuenta_banco, emp_pago_cheque)",
                      kEmpleadosPago, 14, [](int i) {
                          // One employee in ten, 500 in all, has a null emp_pago_cheque and the
                          // other 4,500 have "N". Both must end up paid by transfer, because each
                          // payment step expects the full 5,000. The account numbers differ from
                          // one employee to the next.
                          return QVariantList{"01", empleadoPago(i), i + 1, "EMPLEADO",
                                              QString("NUMERO %1").arg(i), "00100000011", "F",
                                              "A", "01", "A1", "D1", 30000.0,
                                              QString::number(1000000 + i),
                                              i % 10 == 0 ? QVariant() : QVariant("N")};
                      });
        bench::llenar(c, "insert into empleados_tipos_nominas (cia_codigo, emp_codigo, tno_codigo)",
                      kEmpleadosPago, 3,
                      [](int i) { return QVariantList{"01", empleadoPago(i), "QUIN"}; });
        const int n = static_cast<int>(kTiposPago.size());
        bench::llenar(c, "insert into nominas (cia_codigo, tno_codigo, nom_ano, nom_periodo,"
                         " nom_mes, emp_codigo, ttr_codigo, nom_tipo, nom_fecha_inicio,"
                         " nom_fecha_fin, loc_codigo, are_codigo, dep_codigo, sec_codigo,"
                         " pos_codigo, emp_tipo, nom_monto, nom_estado, cia_afp, cia_sfs)",
                      kEmpleadosPago * n, 20, [n](int i) {
                          // The index gives line and employee: i = 7 is k = 2, the ISR line of
                          // employee 1. Each employee has 15000 + 1250.50 of income less 800.25 +
                          // 430.50 + 456 of deductions, a net of 14,563.75.
                          const int k = i % n;
                          const double monto[] = {15000, 1250.5, 800.25, 430.5, 456};
                          // Only the SUE line carries cia_afp and cia_sfs, 1065.0 and 1063.5,
                          // which are 7.1 and 7.09 per cent of its 15000; the other four carry 0,
                          // so the amounts appear once per employee.
                          return QVariantList{"01", "QUIN", 2025, 1, 1, empleadoPago(i / n),
                                              kTiposPago[k], "N", QDate(2025, 1, 1),
                                              QDate(2025, 1, 15), "01", "A1", "D1", "S1", "P1",
                                              "F", monto[k], "G", k == 0 ? 1065.0 : 0.0,
                                              k == 0 ? 1063.5 : 0.0};
                      });
        estadisticas();
    }
    // Undoes both the posting and the bank debit: the history and the bank entries go, detail
    // before transaction, and lines and period return to their seeded states. Without it a second
    // posting would find the period already posted.
    void reponer()
    {
        db::Connection& c = datos->principal();
        c.execRaw("delete from nomina_historico");
        c.execRaw("delete from bancos_detalle_contable");
        c.execRaw("delete from bancos_transacciones");
        c.execRaw("update nominas set nom_estado = 'G', nom_entrada_generada = 'N'");
        c.execRaw("update tipos_nominas_periodos set tno_estado = 'P'");
    }
    // Posts the whole fortnight. It is the measured work of step 0 and the untimed preparation of
    // the other two.
    void actualizar()
    {
        ActualizarLineasNomina(datos->principal(),
                               {.cia_codigo = "01", .tno_codigo = "QUIN", .ano = 2025,
                                .anoLineas = 2025, .periodo = 1, .usr_codigo = "BENCH"});
    }
};

std::unique_ptr<EntornoPago> g_entornoPago;

// paso chooses the work: 0 posts, 1 writes the bank's file, 2 makes the bank debit. Every pass
// rebuilds its own starting point, so a step can run alone or in any order.
void BM_PagoNomina(benchmark::State& state, db::Engine m, int paso)
{
    EntornoPago& e = bench::entornoDe(g_entornoPago, m);
    db::Connection& c = e.c();
    // Indexed by paso. main writes the same suffixes again to name the benchmarks and to look up
    // the rates.
    const char* lados[] = {"/actualizar", "/archivo", "/debito"};
    const std::string nombre = bench::nombreMotor(m).toStdString() + lados[paso];
    // The directory and the file in it are removed when the function returns.
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        // Payment works on posted lines, so steps 1 and 2 post first with the timer paused, while
        // step 0 is left with the lines unposted.
        e.reponer();
        if (paso > 0) e.actualizar();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        int pagados = 0;
        if (paso == 0) {
            e.actualizar();
            pagados = kEmpleadosPago;
        } else if (paso == 1) {
            // The time covers the selection, the reading of the account, the composing of the
            // records and the writing to disk. The employees paid are those the selection
            // returned.
            const SeleccionNominaElectronica s = SeleccionarNominaElectronica(
                c, {.tno_codigo = "QUIN", .nom_ano = 2025, .nom_periodo = 1});
            EscribirNominaElectronica(
                dir.filePath("Nomina.txt"),
                LineasNominaElectronica(s, LeerCuentaNominaElectronica(c, "BP", "100"),
                                        QDateTime::currentDateTime()));
            pagados = static_cast<int>(s.empleados.size());
        } else {
            // Three calls in a chain: the period is prepared, the preview is made from it, and the
            // debit is generated from both.
            const PeriodoChequesNomina p = PrepararChequesNomina(c, "QUIN", 2025, 1, "01", "N");
            GenerarDebitoNomina(c, p, BuscarDebitoNomina(c, p));
            // The debit marks the lines it takes with 'S' in the history, so the distinct
            // employees among them are the ones paid. The query falls before the clock is read, so
            // the rate of this step includes it.
            db::Query q(c, "select count(distinct emp_codigo) as n from nomina_historico"
                           " where nom_entrada_generada = 'S'");
            pagados = static_cast<int>(q.open().integer("n"));
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // A selection that left employees out would look faster than it is, so anything other than
        // 5,000 marks the run as failed.
        if (pagados != kEmpleadosPago) state.SkipWithError("no se pagaron todos los empleados");
        // For example, 2.5 seconds give 5000 / 2.5 = 2000 employees per second.
        g_tasasPago[nombre] = kEmpleadosPago / s;
        state.counters["empleados_por_s"] = kEmpleadosPago / s;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The recording kind of messages, so that what the payroll functions announce does not land
    // among the results.
    ui::setMessages(std::make_shared<ui::RecordingMessages>());
    registrarEsquemas(schema::Registro::global());
    std::vector<db::Engine> motores{db::Engine::Sqlite};
    // An unset variable and an empty one count the same: SQLite alone is measured.
    if (!qEnvironmentVariable("QUIMBO_PG_DSN").isEmpty()) motores.push_back(db::Engine::Postgres);
    for (db::Engine m : motores) {
        const std::string motor = bench::nombreMotor(m).toStdString();
        // Three benchmarks per engine, each with one iteration, so that the library does not
        // repeat a pass that rewrites the whole period.
        for (int paso : {0, 1, 2}) {
            const char* lado = paso == 0 ? "/actualizar" : paso == 1 ? "/archivo" : "/debito";
            benchmark::RegisterBenchmark(("PagoNomina/" + motor + lado).c_str(), BM_PagoNomina, m,
                                         paso)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_entornoPago.reset();
    std::printf("\n%-12s %14s %14s %14s\n", "motor", "actualizar/s", "archivo/s", "debito/s");
    for (db::Engine m : motores) {
        const std::string n = bench::nombreMotor(m).toStdString();
        // A step that a filter left out shows as 0, the value operator[] creates for a missing
        // key.
        std::printf("%-12s %14.0f %14.0f %14.0f\n", n.c_str(), g_tasasPago[n + "/actualizar"],
                    g_tasasPago[n + "/archivo"], g_tasasPago[n + "/debito"]);
    }
    return 0;
}
