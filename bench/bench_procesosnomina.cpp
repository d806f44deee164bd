// Payroll generation and posting of a fortnight of 1,000 salaried employees with 8 recurring
// transactions each and a year of earlier payrolls, beside the engines' own clients doing the same work with statements
// prepared once: the generation, one transaction per employee holding the period's lock, deletes
// the employee's lines, reads the recurring transactions and the month's taxable income and
// withheld tax, and writes the same rows the program wrote in one statement; the posting, in one
// transaction, copies the generated lines to the history with what each takes from its
// recurring transaction, lowers those balances, claims the lines and closes the period. Rounds
// alternate between the two sides; the rows written are checked after each (count and sum).
// Employees per second, medians. SQLite, and PostgreSQL when QUIMBO_PG_DSN names a server
// (scripts/bench -k procesosnomina).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

#include "comun.h"
#include "core/database/esquemas.h"
#include "crudo.h"
#include "nomina_semilla.h"
#include "payroll/actualizacionnomina.h"
#include "payroll/generacionnomina.h"
#include "platform/ui/messages.h"

namespace {

// Compares the program's payroll generation and posting with a raw client that runs prepared
// statements against the same database. The program first generates the fortnight once, and those
// lines are read back and kept by employee as the rows the raw side inserts. Timed rounds then
// alternate between the sides, each after the tables it writes have been put back, and a summary
// of the written rows must match the first round's. Rates are noted for each round, and their
// medians become the benchmark counters.
constexpr int kEmpleadosLote = 1000;
constexpr int kRecurrentesLote = 8;
constexpr int kRondas = 3;

QString empleadoLote(int i) { return QString("E%1").arg(i, 5, 10, QChar('0')); }
QString recurrenteLote(int k) { return QString("R%1").arg(k); }

// The columns the generation writes, in the raw side's order.
const char* const kColumnasNomina =
    "cia_codigo, tno_codigo, nom_periodo, nom_ano, nom_mes, nom_fecha_inicio, nom_fecha_fin,"
    " emp_codigo, emp_tipo, loc_codigo, are_codigo, dep_codigo, sec_codigo, pos_codigo,"
    " ttr_codigo, nom_tipo, nom_estado, nom_monto, htr_normales, htr_extras, htr_extraordinarias,"
    " htr_feriadas, nom_monto_htr_normales, nom_monto_htr_extras, cia_accidente_trabajo,"
    " cia_infotep, cia_afp, cia_sfs, cia_seguro_medico, nom_monto_pendiente, nom_balance,"
    " pre_numero, pre_numero_cuota, emp_pago_cheque";
// Has to equal the number of names in kColumnasNomina, because the insert builder makes this many
// placeholders per row.
constexpr int kNumColumnasNomina = 34;
// Zero-based position of emp_codigo in kColumnasNomina, used to split the rows read back by
// employee. Moving that column means changing this too.
constexpr int kColumnaEmpleado = 7;

// The raw side's statements.
enum SentenciaNomina {
    // The values are indexes into the list that sentenciasNomina returns, so the order here and
    // the order of its push_back calls must stay the same.
    cBloqueo,
    cBorrar,
    cRecurrentes,
    cIngresos,
    cLeerLineas,
    cCopiar,
    cSaldos,
    cReclamar,
    cCerrar,
    cInsertar  // cInsertar + k - 1 inserts k rows
};
// Upper limit of lines for one employee: a group of more rows would ask for an insert that was not
// built. The largest statement binds 24 x 34 = 816 values.
constexpr int kMaxFilasEmpleado = 24;

std::vector<QByteArray> sentenciasNomina(bool postgres)
{
    std::vector<QByteArray> s;
    // PostgreSQL locks the period's rows, in location order, until the transaction ends. The
    // SQLite entry only fills the slot so later indexes still line up; callers skip it there.
    s.push_back(postgres ? "select loc_codigo from tipos_nominas_periodos where cia_codigo = $1"
                           " and tno_codigo = $2 and tno_ano = $3 and tno_periodo = $4"
                           " order by loc_codigo for update"
                         : "select 1");
    s.push_back("delete from nominas where cia_codigo = $1 and tno_codigo = $2 and nom_ano = $3"
                " and nom_periodo = $4 and emp_codigo = $5 and nom_tipo = 'N'");
    s.push_back("select te.ttr_codigo, te.tem_monto_original, te.tem_monto_cuota, te.tem_balance,"
                " te.ttr_frecuencia_activacion, te.tem_periodo from transacciones_empleados te"
                " where te.cia_codigo = $1 and te.emp_codigo = $2 and te.tem_estado = 'A'"
                " order by te.ttr_codigo");
    // Both sums come from one pass: taxable income, and the amount under the code passed as $3.
    // Rows failing a case yield null, which sum ignores, and no rows at all gives null rather than
    // zero. The date range includes $4 and excludes $5.
    s.push_back("select sum(case when t.ttr_afecta_isr = 'S' and t.ttr_origen = 'I'"
                " then n.nom_monto end), sum(case when n.ttr_codigo = $3 then n.nom_monto end)"
                " from nominas n join tipos_transacciones t on t.cia_codigo = n.cia_codigo"
                " and t.ttr_codigo = n.ttr_codigo where n.cia_codigo = $1 and n.emp_codigo = $2"
                " and n.nom_tipo = 'N' and n.nom_fecha_inicio >= $4 and n.nom_fecha_inicio < $5");
    // Uses the same column list as the insert, so a row read here can be bound back position by
    // position. The order by keeps each employee's lines together, which guardarLineas depends on.
    s.push_back(QByteArray("select ") + kColumnasNomina +
                " from nominas where nom_ano = 2025 order by emp_codigo, ttr_codigo");
    // The last column records what the line really takes off the balance, the smaller of balance
    // and amount. With 12000.00 and 1000.10 it is 1000.10; with 600.00 left it would be 600.00,
    // since the remainder stops at zero. Lines without a matching instalment transaction that
    // still has a balance get 0 through coalesce.
    s.push_back(
        "insert into nomina_historico (cia_codigo, loc_codigo, tno_codigo, nom_ano, nom_periodo,"
        " emp_codigo, ttr_codigo, nom_tipo, nom_fecha_inicio, nom_fecha_fin, are_codigo,"
        " dep_codigo, sec_codigo, pos_codigo, nom_monto, emp_tipo, nom_estado, nom_mes,"
        " htr_normales, htr_extras, htr_extraordinarias, htr_feriadas, nom_monto_htr_normales,"
        " nom_monto_htr_extras, cia_accidente_trabajo, cia_infotep, cia_afp, cia_sfs,"
        " cia_seguro_medico, nom_monto_pendiente, nom_balance, emp_pago_cheque,"
        " usr_codigo_actualiza, nom_monto_rebajado)"
        " select n.cia_codigo, n.loc_codigo, n.tno_codigo, n.nom_ano, n.nom_periodo,"
        " n.emp_codigo, n.ttr_codigo, n.nom_tipo, n.nom_fecha_inicio, n.nom_fecha_fin,"
        " n.are_codigo, n.dep_codigo, n.sec_codigo, n.pos_codigo, n.nom_monto, n.emp_tipo, 'A',"
        " n.nom_mes, n.htr_normales, n.htr_extras, n.htr_extraordinarias, n.htr_feriadas,"
        " n.nom_monto_htr_normales, n.nom_monto_htr_extras, n.cia_accidente_trabajo,"
        " n.cia_infotep, n.cia_afp, n.cia_sfs, n.cia_seguro_medico, n.nom_monto_pendiente,"
        " n.nom_balance, n.emp_pago_cheque, $5,"
        " coalesce((select te.tem_balance - case when te.tem_balance - n.nom_monto < 0 then 0"
        " else te.tem_balance - n.nom_monto end from transacciones_empleados te"
        " where te.cia_codigo = n.cia_codigo and te.ttr_codigo = n.ttr_codigo"
        " and te.emp_codigo = n.emp_codigo and te.tem_monto_cuota > 0 and te.tem_balance > 0), 0)"
        " from nominas n where n.cia_codigo = $1 and n.tno_codigo = $2 and n.nom_estado = 'G'"
        " and n.nom_ano = $3 and n.nom_periodo = $4 and n.nom_tipo = 'N'");
    // Lowers each balance by its generated line and stops at zero: 12000.00 less 1000.10 leaves
    // 10999.90. The exists clause repeats the subquery's conditions because a transaction without
    // a line would otherwise have its balance set to null.
    s.push_back(
        "update transacciones_empleados set tem_balance = (select case when"
        " transacciones_empleados.tem_balance - n.nom_monto < 0 then 0 else"
        " transacciones_empleados.tem_balance - n.nom_monto end from nominas n"
        " where n.cia_codigo = $1 and n.tno_codigo = $2 and n.nom_estado = 'G'"
        " and n.nom_ano = $3 and n.nom_periodo = $4 and n.nom_tipo = 'N'"
        " and n.emp_codigo = transacciones_empleados.emp_codigo"
        " and n.ttr_codigo = transacciones_empleados.ttr_codigo)"
        " where cia_codigo = $1 and tem_monto_cuota > 0 and tem_balance > 0"
        " and exists (select 1 from nominas n where n.cia_codigo = $1 and n.tno_codigo = $2"
        " and n.nom_estado = 'G' and n.nom_ano = $3 and n.nom_periodo = $4 and n.nom_tipo = 'N'"
        " and n.emp_codigo = transacciones_empleados.emp_codigo"
        " and n.ttr_codigo = transacciones_empleados.ttr_codigo)");
    // Moves the lines out of state G, which is what the copy and the balance update select on, so
    // a repeated posting would find none of them.
    s.push_back("update nominas set nom_estado = 'A' where cia_codigo = $1 and tno_codigo = $2"
                " and nom_estado = 'G' and nom_ano = $3 and nom_periodo = $4 and nom_tipo = 'N'");
    s.push_back("update tipos_nominas_periodos set tno_estado = 'A' where cia_codigo = $1"
                " and tno_codigo = $2 and tno_ano = $3 and tno_periodo = $4");
    // One statement per row count, because a prepared insert has a fixed number of placeholders.
    // Entry cInsertar + 2 is the one for three rows.
    for (int k = 1; k <= kMaxFilasEmpleado; ++k) {
        QByteArray sql = QByteArray("insert into nominas (") + kColumnasNomina + ") values ";
        // Numbering runs on across rows: the first uses $1 to $34, the second starts at $35.
        int p = 0;
        for (int f = 0; f < k; ++f) {
            sql += f ? ", (" : "(";
            for (int col = 0; col < kNumColumnasNomina; ++col)
                sql += (col ? ", $" : "$") + QByteArray::number(++p);
            sql += ")";
        }
        s.push_back(sql);
    }
    return s;
}

std::map<std::string, double> g_tasasLote;

struct EntornoLote : bench::BaseDatos {
    bool pg = false;
    // A member of the derived struct, so it is destroyed before the base that owns the database it
    // is connected to.
    std::unique_ptr<bench::Crudo> crudo;
    // The rows the program's generation wrote, by employee: what the raw side writes.
    std::vector<std::vector<std::vector<QByteArray>>> lineasPorEmpleado;

    explicit EntornoLote(db::Engine m) : bench::BaseDatos(m)
    {
        gs_loc_codigo = "01";
        gs_usr_codigo = "BENCH";
        db::Connection& c = datos->principal();
        QStringList recurrentes;
        for (int k = 1; k <= kRecurrentesLote; ++k) recurrentes << recurrenteLote(k);
        // Amounts repeat every 50 employees, from 20000.00 up to 69012.25; employee 3 gets
        // 23000.75.
        bench::sembrarNominaQuincenal(c, kEmpleadosLote, recurrentes, empleadoLote,
                                      [](int i) { return 20000.0 + (i % 50) * 1000.25; });
        // Twelve codes, of which the history below uses the first ten: the four fixed ones and R1
        // to R6.
        const QStringList tipos = QStringList{"SUE", "ISR", "AFP", "SFS"} + recurrentes;
        bench::llenar(c, "insert into transacciones_empleados (cia_codigo, ttr_codigo, emp_codigo,"
                         " tem_monto_original, tem_monto_cuota, tem_balance,"
                         " ttr_frecuencia_activacion, tem_estado)",
                      kEmpleadosLote * kRecurrentesLote, 8, [](int i) {
                          // Item 10 is transaction R3 of employee E00001. Odd transactions have an
                          // instalment of 1000.10 and even ones have 0, so just four of the eight
                          // meet the condition tem_monto_cuota > 0 that lowering a balance
                          // requires.
                          const int k = i % kRecurrentesLote + 1;
                          return QVariantList{"01", recurrenteLote(k),
                                              empleadoLote(i / kRecurrentesLote), 12000.0,
                                              k % 2 ? 1000.10 : 0.0, 12000.0, "T", "A"};
                      });
        // A year of history before the fortnight: the tables are read as a working company's.
        constexpr int kLineasAnteriores = 10;
        // Gives 1,000 x 10 x 24 = 240,000 lines. They belong to 2024 and are already in state A,
        // so the resets for 2025 and the posting of G lines pass them by.
        bench::llenar(c, "insert into nominas (cia_codigo, tno_codigo, nom_periodo, nom_ano,"
                         " nom_mes, nom_fecha_inicio, nom_fecha_fin, emp_codigo, loc_codigo,"
                         " ttr_codigo, nom_tipo, nom_estado, nom_monto)",
                      kEmpleadosLote * kLineasAnteriores * 24, 13, [&](int i) {
                          // Item 25,013 falls in period 3, which is month 2, from 1 to 15
                          // February, for employee E00501 with code SFS and 1084.10.
                          const int periodo = i / (kEmpleadosLote * kLineasAnteriores) + 1;
                          const int mes = (periodo + 1) / 2;
                          const QDate inicio(2024, mes, periodo % 2 ? 1 : 16);
                          // An even period ends on the last day of its month, found as the day
                          // before the next month's first: period 4 ends on 29 February 2024.
                          const QDate fin = periodo % 2 ? QDate(2024, mes, 15)
                                                        : QDate(2024, mes, 1).addMonths(1).addDays(-1);
                          return QVariantList{"01", "QUIN", periodo, 2024, mes, inicio, fin,
                                              empleadoLote(i / kLineasAnteriores % kEmpleadosLote),
                                              "01", tipos[i % kLineasAnteriores], "N", "A",
                                              1000.10 + i % 97};
                      });
        estadisticas();
        pg = m == db::Engine::Postgres;
        // Opened after the load, on the same data the program uses: the connection's database for
        // SQLite, the environment's schema for PostgreSQL.
        crudo = bench::crudoPara(pg, pg ? esquemaPg : c.params().database, sentenciasNomina(pg));
    }

    void generarPrograma()
    {
        // A refused generation throws, so an incomplete run is neither timed nor kept as the raw
        // side's rows.
        if (!GenerarNomina(datos->principal(), {.tno_codigo = "QUIN", .ano = 2025, .periodo = 1}))
            throw std::runtime_error("la generación no terminó");
    }
    // Keeps what the program wrote, by employee, for the raw side.
    void guardarLineas()
    {
        lineasPorEmpleado.clear();
        for (auto& fila : crudo->filas(cLeerLineas, {})) {
            // A change of employee code opens a new group. The comparison with the previous
            // group's first row is enough because the rows arrive sorted, and a new group receives
            // its row at once, so front() always has one.
            if (lineasPorEmpleado.empty() ||
                lineasPorEmpleado.back().front()[kColumnaEmpleado] != fila[kColumnaEmpleado])
                lineasPorEmpleado.emplace_back();
            lineasPorEmpleado.back().push_back(std::move(fila));
        }
    }
    void generarCrudo()
    {
        for (const auto& lineas : lineasPorEmpleado) {
            // Each group holds at least one row and one employee, so its first row gives the code
            // for the whole transaction.
            const QByteArray& emp = lineas.front()[kColumnaEmpleado];
            crudo->begin();
            if (pg) crudo->run(cBloqueo, {"01", "QUIN", "2025", "1"});
            crudo->run(cBorrar, {"01", "QUIN", "2025", "1", emp});
            // This read and the next are made for their cost alone; the rows written come from
            // lineasPorEmpleado, so the raw side calculates nothing.
            crudo->run(cRecurrentes, {"01", emp});
            crudo->run(cIngresos, {"01", emp, "ISR", "2025-01-01", "2025-01-16"});
            // Flattens the rows into one parameter list, row after row, as the placeholders are
            // numbered. Twelve lines make 408 values and select statement cInsertar + 11.
            std::vector<QByteArray> valores;
            for (const auto& fila : lineas) valores.insert(valores.end(), fila.begin(), fila.end());
            crudo->run(cInsertar + static_cast<int>(lineas.size()) - 1, valores);
            crudo->commit();
        }
    }
    void actualizarPrograma()
    {
        // A result of 0 throws: it means no line was posted, and timing an empty run would give a
        // meaninglessly high rate.
        if (ActualizarLineasNomina(datos->principal(),
                                   {.cia_codigo = "01", .tno_codigo = "QUIN", .ano = 2025,
                                    .anoLineas = 2025, .periodo = 1, .usr_codigo = "BENCH"}) == 0)
            throw std::runtime_error("nada que actualizar");
    }
    void actualizarCrudo()
    {
        const std::vector<QByteArray> periodo{"01", "QUIN", "2025", "1"};
        crudo->begin();
        if (pg) crudo->run(cBloqueo, periodo);
        // The order matters. The copy works out the deducted amount from balances not yet lowered,
        // and both it and the balance update look for lines in state G, so claiming them has to
        // come after the two.
        crudo->run(cCopiar, {"01", "QUIN", "2025", "1", "BENCH"});
        crudo->run(cSaldos, periodo);
        crudo->run(cReclamar, periodo);
        crudo->run(cCerrar, periodo);
        crudo->commit();
    }
    // Through kept statements: a raw statement would drop what the connection keeps prepared,
    // which a working session keeps from one run to the next.
    void reponerActualizacion()
    {
        // Undoes the four writes of a posting: history rows, line state, period state and
        // balances. The 12000 must equal the balance seeded in the constructor, or the rounds
        // would start from different figures than the first load.
        db::Connection& c = datos->principal();
        db::Query(c, "delete from nomina_historico").exec();
        db::Query(c, "update nominas set nom_estado = 'G' where nom_ano = 2025").exec();
        db::Query(c, "update tipos_nominas_periodos set tno_estado = 'P'").exec();
        db::Query(c, "update transacciones_empleados set tem_balance = 12000").exec();
    }
    // What the rows written add up to, to check that both sides wrote the same.
    QString resumen(bool historico)
    {
        // For a posting the text joins history count, amount and deducted total with the remaining
        // balances and the claimed lines, so a missed step shows even when the history agrees. For
        // a generation it uses count, amount and cia_afp, with zeros in the last two places.
        // Totals are compared, not single rows.
        db::Query q(datos->principal());
        if (historico)
            q.sql("select count(*) as n, sum(nom_monto) as m, sum(nom_monto_rebajado) as r,")
                .sql(" (select sum(tem_balance) from transacciones_empleados) as b,")
                .sql(" (select count(*) from nominas where nom_estado = 'A' and nom_ano = 2025) as a")
                .sql(" from nomina_historico");
        else
            q.sql("select count(*) as n, sum(nom_monto) as m, sum(cia_afp) as r, 0 as b, 0 as a")
                .sql(" from nominas where nom_ano = 2025");
        q.open();
        return QString("%1 %2 %3 %4 %5")
            .arg(q.integer("n"))
            .arg(q.dbl("m"), 0, 'f', 2)
            .arg(q.dbl("r"), 0, 'f', 2)
            .arg(q.dbl("b"), 0, 'f', 2)
            .arg(q.integer("a"));
    }
};

std::unique_ptr<EntornoLote> g_entornoLote;

double mediana(std::vector<double> v)
{
    // Sorts its own copy, so the caller's rounds keep their order. With three values it returns
    // the second; with an even count, the upper of the middle two.
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Rounds alternate: the raw side, then the program, each from the same starting rows.
void BM_ProcesoNomina(benchmark::State& state, db::Engine m, bool actualizar)
{
    EntornoLote& e = bench::entornoDe(g_entornoLote, m);
    db::Connection& c = e.c();
    const std::string base = std::string(actualizar ? "ActualizacionNomina/" : "GeneracionNomina/") +
                             bench::nombreMotor(m).toStdString();
    std::vector<double> crudo, quimbo;
    for (auto _ : state) {
        // The library's timer stays stopped for the whole body; the rates come from the clock read
        // around each round.
        state.PauseTiming();
        // Both cases can share an environment, so whatever an earlier one generated or posted is
        // cleared before the reference generation.
        c.execRaw("delete from nomina_historico");
        c.execRaw("delete from nominas where nom_ano = 2025");
        c.execRaw("update tipos_nominas_periodos set tno_estado = 'P'");
        c.execRaw("update transacciones_empleados set tem_balance = 12000");
        e.generarPrograma();
        // Must follow the generation and precede the rounds, since the generation case deletes
        // these lines before each round.
        e.guardarLineas();
        QString esperado;
        // Six rounds: 0, 2 and 4 are raw, 1, 3 and 5 are the program's. Alternating spreads any
        // drift of the machine or of the tables over both sides.
        for (int r = 0; r < 2 * kRondas; ++r) {
            const bool lado = r % 2 == 0;  // raw first
            if (actualizar) {
                // Posting needs the generated lines back in state G, while generation needs them
                // gone. Both resets finish before t0 is read.
                e.reponerActualizacion();
            } else {
                db::Query(c, "delete from nominas where nom_ano = 2025").exec();
            }
            const auto t0 = std::chrono::steady_clock::now();
            if (actualizar)
                lado ? e.actualizarCrudo() : e.actualizarPrograma();
            else
                lado ? e.generarCrudo() : e.generarPrograma();
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            (lado ? crudo : quimbo).push_back(kEmpleadosLote / s);
            const QString visto = e.resumen(actualizar);
            // The first round, a raw one, sets the reference; later rounds of either side must
            // produce the same text.
            if (esperado.isEmpty()) esperado = visto;
            if (visto != esperado) {
                // Static so the characters outlive this function, as SkipWithError is given only a
                // pointer.
                static std::string motivo;
                motivo = QString("filas distintas: " + visto + " / " + esperado).toStdString();
                state.SkipWithError(motivo.c_str());
                return;
            }
        }
        state.ResumeTiming();
    }
    // Reached only when all rounds agreed, as a mismatch returns earlier; no rates are noted for a
    // failed comparison.
    for (const double x : crudo) bench::anotar(base + "/crudo", x);
    for (const double x : quimbo) bench::anotar(base + "/quimbo", x);
    state.counters["crudo_empleados_por_s"] = mediana(crudo);
    state.counters["quimbo_empleados_por_s"] = mediana(quimbo);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::RecordingMessages>());
    registrarEsquemas(schema::Registro::global());
    std::vector<db::Engine> motores{db::Engine::Sqlite};
    if (!qEnvironmentVariable("QUIMBO_PG_DSN").isEmpty()) motores.push_back(db::Engine::Postgres);
    for (db::Engine m : motores) {
        const std::string motor = bench::nombreMotor(m).toStdString();
        // Generation and posting are registered together for each engine, so both run on one
        // engine before the next begins.
        for (bool actualizar : {false, true})
            benchmark::RegisterBenchmark(
                ((actualizar ? "ActualizacionNomina/" : "GeneracionNomina/") + motor).c_str(),
                BM_ProcesoNomina, m, actualizar)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closes the raw client and the database before app goes out of scope.
    g_entornoLote.reset();
    std::printf("\nempleados por segundo, medianas de %d rondas alternas\n", kRondas);
    bench::imprimirRazones();
    return 0;
}
