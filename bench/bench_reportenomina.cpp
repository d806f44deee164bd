// Payroll reports: the horizontal payroll report of a fortnight of 5,000 employees with 15 lines
// each written as PDF, and the detailed pay slips of the same payroll, the query included. Pages
// per second, to read beside the group report of bench_report (the engine alone). SQLite, and
// PostgreSQL when QUIMBO_PG_DSN names a server (scripts/pg-cluster build/bench/bench_reportenomina).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <map>

#include "comun.h"
#include "core/database/esquemas.h"
#include "payroll/reports/urepnomina.h"
#include "payroll/reports/urepvolantespago.h"
#include "platform/report/report.h"
#include "platform/ui/messages.h"

namespace {

// With kLineasRep this gives 5,000 x 15 = 75,000 rows in nominas. Changing either constant changes
// the volume, so page speeds from before and after no longer compare.
constexpr int kEmpleadosRep = 5000;
// Serves twice: as the number of transaction types created, and as the divisor that splits a
// nominas row number into employee and type. Both uses have to agree, or payroll rows would name
// types that do not exist.
constexpr int kLineasRep = 15;

// Pages per second, keyed by engine name plus "/nomina" or "/volantes". BM_ReporteNomina writes it
// and main reads it after the run, each building the key on its own, so a change to the suffixes
// has to be made in both.
std::map<std::string, double> g_paginasRep;

// Zero-padded to five digits, so 7 gives "E00007" and text order matches numeric order up to
// 99,999 employees.
QString empleadoRep(int i) { return QString("E%1").arg(i, 5, 10, QChar('0')); }
// Type 0 is the salary line "SUE", the code that equivalencias_transacciones is pointed at below;
// the others are numbered, so 3 gives "T03".
QString tipoRep(int k) { return k == 0 ? QString("SUE") : QString("T%1").arg(k, 2, 10, QChar('0')); }

// Fills a database with one company, one location and one closed set of codes. The constructor
// goes from catalogues to employees to payroll rows, so each insert finds the codes it refers to
// already there.
struct EntornoRep : bench::BaseDatos {
    explicit EntornoRep(db::Engine m) : bench::BaseDatos(m)
    {
        gs_loc_codigo = "01";
        gs_usr_codigo = "BENCH";
        db::Connection& c = datos->principal();
        // Inserted only when the count is zero, so a database that already has location 01 does
        // not get it twice.
        db::Query l(c, "select count(*) as n from localidades where cia_codigo = '01' and loc_codigo = '01'");
        if (l.open().integer("n") == 0)
            c.execRaw("insert into localidades (cia_codigo, loc_codigo, loc_descripcion)"
                      " values ('01', '01', 'PRINCIPAL')");
        c.execRaw("insert into parametros_nom (cia_codigo, par_constante_salario)"
                  " values ('01', 23.83)");
        c.execRaw("insert into areas (cia_codigo, are_codigo, are_descripcion) values ('01', 'A1', 'AREA')");
        // The two numbers passed to llenar are the rows to create and the values in each row; the
        // second has to match both the column list and the QVariantList. The codes D0 to D9 are
        // what the i % 10 and e % 10 further down rely on.
        bench::llenar(c, "insert into departamentos (cia_codigo, are_codigo, dep_codigo,"
                         " dep_descripcion)",
                      10, 4, [](int i) {
                          return QVariantList{"01", "A1", QString("D%1").arg(i), QString("DEPTO %1").arg(i)};
                      });
        bench::llenar(c, "insert into secciones (cia_codigo, are_codigo, dep_codigo, sec_codigo,"
                         " sec_descripcion)",
                      10, 5, [](int i) {
                          return QVariantList{"01", "A1", QString("D%1").arg(i), "S1", "SECCION"};
                      });
        c.execRaw("insert into posiciones (cia_codigo, pos_codigo, pos_descripcion)"
                  " values ('01', 'P1', 'POSICION')");
        c.execRaw("insert into tipos_nominas (cia_codigo, tno_codigo, tno_descripcion,"
                  " tno_frecuencia) values ('01', 'QUIN', 'QUINCENAL', 'Q')");
        // Year 2025, period 1 and these two dates are repeated in the nominas rows and in the
        // report options. Change them together, or the reports would ask for a fortnight that has
        // no rows.
        db::Query(c)
            .sql("insert into tipos_nominas_periodos (cia_codigo, tno_codigo, loc_codigo, tno_ano,")
            .sql(" tno_periodo, tno_fecha_inicio, tno_fecha_fin, tno_estado)")
            .sql(" values ('01', 'QUIN', '01', 2025, 1, :i, :f, 'A')")
            .bind("i", QDate(2025, 1, 1))
            .bind("f", QDate(2025, 1, 15))
            .exec();
        // Types 0, 3, 6, 9 and 12 get origin "I" and the other ten "D", so each employee has lines
        // of both origins.
        bench::llenar(c, "insert into tipos_transacciones (cia_codigo, ttr_codigo, ttr_descripcion,"
                         " ttr_abreviatura, ttr_origen, ttr_afecta_nomina, ttr_afecta_regalia,"
                         " ttr_orden)",
                      kLineasRep, 8, [](int k) {
                          return QVariantList{"01", tipoRep(k), QString("TIPO " + tipoRep(k)), tipoRep(k),
                                              k % 3 == 0 ? "I" : "D", "S", "N",
                                              QString::number(k + 1)};
                      });
        bench::llenar(c, "insert into tipos_transacciones_nominas (cia_codigo, ttr_codigo,"
                         " tno_codigo, ttn_frecuencia_activacion)",
                      kLineasRep, 4, [](int k) { return QVariantList{"01", tipoRep(k), "QUIN", "T"}; });
        // An update rather than an insert: it counts on the row with code 1 being there already,
        // and would change nothing, without an error, if it were not.
        db::Query(c)
            .sql("update equivalencias_transacciones set ttr_codigo = 'SUE'")
            .sql(" where cia_codigo = '01' and etr_codigo = '1'")
            .exec();
        // Employees are dealt out over the ten departments by remainder, 500 in each: employee
        // 4999 goes to D9.
        bench::llenar(c, "insert into empleados (cia_codigo, emp_codigo, emp_nombres,"
                         " emp_apellidos, emp_tipo, emp_estado, loc_codigo, are_codigo,"
                         " dep_codigo, sec_codigo, pos_codigo, tno_codigo, emp_sueldo,"
                         " emp_pago_cheque)",
                      kEmpleadosRep, 14, [](int i) {
                          return QVariantList{"01", empleadoRep(i), "EMPLEADO",
                                              QString("NUMERO %1").arg(i), "F", "A", "01", "A1",
                                              QString("D%1").arg(i % 10), "S1", "P1", "QUIN",
                                              30000.0, "N"};
                      });
        bench::llenar(c, "insert into empleados_tipos_nominas (cia_codigo, emp_codigo, tno_codigo)",
                      kEmpleadosRep, 3,
                      [](int i) { return QVariantList{"01", empleadoRep(i), "QUIN"}; });
        // Row i belongs to employee i / 15 and type i % 15. Row 32 is employee 2, type 2:
        // "E00002", "T02", department D2, amount 102.0; row 30 is the same employee's "SUE" line
        // with 15000.0, half the monthly 30000.0. The department uses the same remainder as in
        // empleados, so both tables agree on where an employee works.
        bench::llenar(c, "insert into nominas (cia_codigo, tno_codigo, nom_ano, nom_periodo,"
                         " nom_mes, emp_codigo, ttr_codigo, nom_tipo, nom_fecha_inicio,"
                         " nom_fecha_fin, loc_codigo, are_codigo, dep_codigo, sec_codigo,"
                         " pos_codigo, emp_tipo, nom_monto, nom_estado, emp_pago_cheque)",
                      kEmpleadosRep * kLineasRep, 19, [](int i) {
                          const int e = i / kLineasRep, k = i % kLineasRep;
                          return QVariantList{"01", "QUIN", 2025, 1, 1, empleadoRep(e), tipoRep(k),
                                              "N", QDate(2025, 1, 1), QDate(2025, 1, 15), "01",
                                              "A1", QString("D%1").arg(e % 10), "S1", "P1", "F",
                                              k == 0 ? 15000.0 : 100.0 + k, "G", "N"};
                      });
        estadisticas();
    }
};

// One slot shared by both reports, so the payroll is not loaded again for the second report of the
// same engine.
std::unique_ptr<EntornoRep> g_entornoRep;

void BM_ReporteNomina(benchmark::State& state, db::Engine m, bool volantes)
{
    // Obtained before the loop, which keeps the loading of the 75,000 rows out of the measured
    // time.
    EntornoRep& e = bench::entornoDe(g_entornoRep, m);
    db::Connection& c = e.c();
    QTemporaryDir dir;
    const std::string nombre = bench::nombreMotor(m).toStdString() + (volantes ? "/volantes" : "/nomina");
    for (auto _ : state) {
        // The clock starts before the report object is built, so preparing the report counts as
        // well as writing the PDF.
        const auto t0 = std::chrono::steady_clock::now();
        std::unique_ptr<report::Report> r;
        if (volantes) {
            OpcionesVolantesPago o;
            o.tno_codigo = "QUIN";
            o.periodo = 1;
            o.ano = 2025;
            o.agrupar = false;
            o.formato = OpcionesVolantesPago::Formato::Detalle;
            r = ReporteVolantesPago(c, o);
        } else {
            OpcionesReporteNomina o;
            o.tno_codigo = "QUIN";
            o.periodo = 1;
            o.inicio = QDate(2025, 1, 1);
            o.fin = QDate(2025, 1, 15);
            o.horizontal = true;
            o.usuario = "BENCH";
            r = ReporteNomina(c, o);
        }
        r->exportPdf(dir.filePath("nomina.pdf"));
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Read after exportPdf, because the page count is known only once the pages have been
        // generated.
        const int paginas = r->pageNumber();
        g_paginasRep[nombre] = paginas / s;
        state.counters["paginas"] = paginas;
        state.counters["paginas_por_s"] = paginas / s;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::RecordingMessages>());
    registrarEsquemas(schema::Registro::global());
    // SQLite always runs; a DSN variable that is set but empty counts as not set.
    std::vector<db::Engine> motores{db::Engine::Sqlite};
    if (!qEnvironmentVariable("QUIMBO_PG_DSN").isEmpty()) motores.push_back(db::Engine::Postgres);
    for (db::Engine m : motores) {
        const std::string motor = bench::nombreMotor(m).toStdString();
        // The report kind is the inner loop, so both reports of an engine are registered together
        // and the single environment slot need not alternate between engines.
        for (bool volantes : {false, true})
            benchmark::RegisterBenchmark(
                ("ReporteNomina/" + motor + (volantes ? "/volantes" : "/nomina")).c_str(),
                BM_ReporteNomina, m, volantes)
                ->Unit(benchmark::kSecond)
                ->Iterations(1)
                ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Released while the QApplication still exists. Left to static destruction, the environment
    // would outlive app, which is local to main.
    g_entornoRep.reset();
    std::printf("\n%-12s %16s %16s\n", "motor", "nomina pag/s", "volantes pag/s");
    // A case left out by a benchmark filter has no entry in the map; operator[] then creates one
    // with 0, and the table shows 0.0.
    for (db::Engine m : motores) {
        const std::string n = bench::nombreMotor(m).toStdString();
        std::printf("%-12s %16.1f %16.1f\n", n.c_str(), g_paginasRep[n + "/nomina"],
                    g_paginasRep[n + "/volantes"]);
    }
    return 0;
}
