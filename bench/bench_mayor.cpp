// Posting to the ledger balances: one period of 10,000 entries of 10 lines over a four-level chart
// of about 2,000 accounts, 5 locations and cost centres, posted in one run; 100 of them reversed;
// the period recalculated. Beside each, the same number of plain balance upserts written directly
// (no selection, no chain look-ups, no checks), so what the roll-up itself costs shows. SQLite, and
// PostgreSQL when QUIMBO_PG_DSN names a server (scripts/pg-cluster build/bench/bench_mayor).
// BENCH_MAYOR_ENTRADAS sets another number of entries for a quick run.
//
// MayorizarFrenteCrudo: the same posting beside the engine's own client (statements prepared
// once) writing the same rows in one transaction: the lines read once, summed in memory, the
// balance rows upserted 500 to a statement, entries and lines marked with one statement each,
// the profits and the process log; the rows of both sides compared after every round, medians
// of alternating rounds (BENCH_MAYOR_RONDAS, 3 by default), the ratio printed at the end.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <unordered_map>
#include <vector>

#include "comun.h"
#include "core/database/esquemas.h"
#include "crudo.h"
#include "ledger/mayorizacion.h"
#include "platform/ui/messages.h"

namespace {

// Has to stay even: the first half of an entry's lines debit and the second half credit the same
// amount. With 10 that is five against five; 11 would give five against six and leave the entry
// unbalanced.
constexpr int kLineas = 10;
constexpr int kLocalidades = 5;
// Reversals take the entries numbered 1 to 100, so a quick run needs at least that many entries
// loaded.
constexpr int kReversas = 100;
constexpr int kNiveles = 3;  // company, location, cost centre

// Unset, non-numeric, zero and negative values all end as 10,000, because the Qt call returns 0
// for what it can't read and only a positive number is accepted.
int entradas()
{
    const int n = qEnvironmentVariableIntValue("BENCH_MAYOR_ENTRADAS");
    return n > 0 ? n : 10000;
}

// Deals the locations out in turn as two-digit codes: 0 gives "01", 4 gives "05" and 5 gives "01"
// again. Headers, lines and reversals all derive an entry's location from its zero-based index
// through this, which keeps them in agreement.
QString localidad(int i)
{
    return QString("%1").arg(i % kLocalidades + 1, 2, 10, QChar('0'));
}

// A ledger ready to be posted: chart, cost centres, periods, and entries in state P dated in March
// 2025. Posting changes the states and the balances, so the benchmarks build a new one for each
// measurement instead of reusing it.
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
            // The control field is the code of the parent account, empty at the top level.
            // Following it from 11101 gives 111, 11 and 1.
            QString codigo, control, tipo, clase;
            int nivel;
        };
        QList<Cuenta> cuentas;
        // The class is also the first digit of each code. The raw side counts classes 4, 5 and 6
        // as profit, so with this chart only lines on 4 and 6 feed the profit sums.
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
                        // Only fourth-level accounts receive lines: 5 x 4 x 5 x 19 = 1,900 of the
                        // 2,025.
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
        // Names 01 as the default centre. The loaded lines carry 02, 03 or no centre, so a posting
        // reaches centre 01 only through this row.
        c.execRaw("insert into parametros_con (cia_codigo, pfi_codigo, cco_codigo)"
                  " values ('01', 1, '01')");
        // Starts at 1 and so adds 02 to 05. Location 01 isn't inserted here although entries use
        // it, so it has to exist by this point.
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
        // Dividing by 12 picks the location and the remainder picks the month: row 14 is location
        // 02, March. The profit of a location is written by an update, which changes nothing if
        // its period row is absent.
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
    // A rate counter is divided by the measured time when reported, so the amount passed in is the
    // work of one iteration and is multiplied by the iterations here.
    state.counters[nombre] =
        benchmark::Counter(cuantos * state.iterations(), benchmark::Counter::kIsRate);
}

// Posting, then 100 reversals, then the recalculation, each timed on its own.
void BM_Mayor(benchmark::State& state, db::Engine m, int paso)
{
    // The step number selects what is timed: 0 the posting, 1 the reversals, 2 the recalculation.
    // Loading the database and any posting that the step depends on happen while the timer is
    // paused.
    for (auto _ : state) {
        state.PauseTiming();
        Entorno e(m);
        db::Connection& c = e.c();
        CriterioMayorizacion k;
        k.fechaDesde = QDate(2025, 3, 1);
        k.fechaHasta = QDate(2025, 3, 31);
        // Reversing and recalculating both start from a posted ledger, so for steps 1 and 2 the
        // posting is done here, before the timer resumes.
        if (paso > 0) MayorizarEntradas(c, k);
        if (paso == 0) state.ResumeTiming();
        if (paso == 0) MayorizarEntradas(c, k);
        if (paso == 1) state.ResumeTiming();
        if (paso == 1) {
            for (int i = 0; i < kReversas; ++i) {
                // The reversal call receives a journal and a number but no location, so the
                // location goes through the session global. Entry i + 1 was loaded under
                // localidad(i), and the global is put back to 01 after the loop.
                gs_loc_codigo = localidad(i);
                DesmayorizarEntrada(c, "DG", i + 1);
            }
            gs_loc_codigo = "01";
        }
        if (paso == 2) state.ResumeTiming();
        if (paso == 2) RecalcularPeriodo(c, 2025, 3);
        // Keeps the balance check out of the measurement. The library wants pauses and resumes in
        // pairs, hence the resume at the end of the body, before the next iteration pauses again.
        state.PauseTiming();
        // Every entry posted or reversed as asked: the company's debits equal its credits.
        db::Query q(c);
        // The sum runs over all chart levels at once. A line repeated up its chain multiplies
        // debits and credits alike, so the difference is still zero; half a cent of tolerance
        // absorbs floating-point noise.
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
        // One upsert for each line, chain account and balance level: 10,000 entries give 10,000 x
        // 10 x 4 x 3 = 1,200,000, and 100 entries give 12,000. All go to the cost centre table,
        // whatever level they stand for.
        const int upserts = entradasEquivalentes * kLineas * e.eslabones * kNiveles;
        state.ResumeTiming();
        db::Transaction t(c);
        // Keys repeat every 13,300 upserts and cover 9,500 pairs of account and location, so after
        // the first cycle each statement takes the update branch. The location advances every
        // seven rows because 1,900 is a multiple of 5: moving it every row would tie each account
        // to one location.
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

// ---- The posting beside a raw client writing the same rows ----

enum SentenciaCruda {
    // These values are positions in the list that sentenciasMayorCrudo returns, so both must keep
    // the same order.
    cLineas,
    cCatalogo,
    cCentros,
    cParametros,
    // The three balance upserts must stay consecutive and in level order, because the posting
    // reaches them as cAcumCia + n.
    cAcumCia,
    cAcumLoc,
    cAcumCco,
    cMarcarLineas,
    cMarcarEntradas,
    cUtilidadLoc,
    cUtilidadCia,
    cProceso
};

// Balance rows go to the engine this many to a statement.
constexpr int kFilasUpsert = 500;

// The upsert of `filas` balance rows of the level whose key columns are `clave`: each row its
// key, year, period, account, debit, credit and balance.
QByteArray acumulaCrudo(const QString& tabla, const QStringList& clave, int filas)
{
    // The key columns plus year, period, account, debit, credit and balance. The centre level has
    // 3 + 6 = 9 parameters a row, so a full statement binds 4,500, and its second row starts at
    // $10.
    const int n = static_cast<int>(clave.size()) + 6;
    QStringList valores;
    for (int f = 0; f < filas; ++f) {
        QStringList m;
        for (int i = 0; i < n; ++i) m << "$" + QString::number(f * n + i + 1);
        // The literal zero for the previous balance goes between the account and the last three
        // parameters, and the previous month's three amounts are zeros too. Callers therefore bind
        // only key, year, period, account, debit, credit and balance, in that order.
        valores << "(" + m.mid(0, n - 3).join(", ") + ", 0, " + m.mid(n - 3).join(", ") +
                       ", 0, 0, 0)";
    }
    // On the right-hand side of the update the table's columns still hold their old values, so the
    // new balance adds the incoming debit and credit explicitly. PostgreSQL refuses to update one
    // row twice in a single statement, so the keys within a batch must be unique.
    return (QString("insert into %1 (%2, pfi_ano, dpf_codigo, cat_codigo,"
                    " acc_balance_anterior, acc_debito, acc_credito, acc_balance_actual,"
                    " acc_debito_mes_anterior, acc_credito_mes_anterior,"
                    " acc_balance_mes_anterior) values %3"
                    " on conflict (%2, pfi_ano, dpf_codigo, cat_codigo) do update"
                    " set acc_debito = coalesce(%1.acc_debito, 0) + excluded.acc_debito,"
                    " acc_credito = coalesce(%1.acc_credito, 0) + excluded.acc_credito,"
                    " acc_balance_actual = coalesce(%1.acc_balance_anterior, 0)"
                    " + coalesce(%1.acc_debito, 0) + excluded.acc_debito"
                    " - coalesce(%1.acc_credito, 0) - excluded.acc_credito")
                .arg(tabla, clave.join(", "), valores.join(", ")))
        .toUtf8();
}

// Indexed by level together with kClavesAcumulado: 0 company, 1 location, 2 cost centre.
const QString kTablasAcumulado[] = {"acumulados_cuentas", "acumulados_cuentas_localidad",
                                    "acumulados_cuentas_centros"};
const QStringList kClavesAcumulado[] = {
    {"cia_codigo"}, {"cia_codigo", "loc_codigo"}, {"cia_codigo", "loc_codigo", "cco_codigo"}};

std::vector<QByteArray> sentenciasMayorCrudo()
{
    // Only the full batch of kFilasUpsert rows is in the list; a shorter last batch gets a
    // statement of its own size at run time.
    const auto acumula = [](int nivel) {
        return acumulaCrudo(kTablasAcumulado[nivel], kClavesAcumulado[nivel], kFilasUpsert);
    };
    // The reader takes the first query's columns by position, so reordering them means changing
    // mayorizarCrudo. Its ordering matters too: lines of one entry, and entries of one location,
    // must arrive together. The left join keeps lines whose account is missing, so that they can
    // be refused instead of vanishing.
    return {
        "select dig.loc_codigo, dig.cdi_codigo, dig.dig_codigo, dgd.pfi_ano, dgd.dpf_codigo,"
        " dgd.cat_codigo, dgd.cco_codigo, dgd.dgd_debito, dgd.dgd_credito, cat.cat_clase,"
        " cat.cat_tipo,"
        " case when exists (select 1 from periodo_fiscal_localidad pfl"
        "   where pfl.cia_codigo = dgd.cia_codigo and pfl.loc_codigo = dgd.loc_codigo"
        "   and pfl.pfi_ano = dgd.pfi_ano and pfl.dpf_codigo = dgd.dpf_codigo"
        "   and pfl.dpf_estado = 'C') then 'S' else 'N' end"
        " from diario_general dig"
        " join diario_general_detalle dgd on dgd.cia_codigo = dig.cia_codigo"
        "  and dgd.loc_codigo = dig.loc_codigo and dgd.cdi_codigo = dig.cdi_codigo"
        "  and dgd.dig_codigo = dig.dig_codigo"
        " join localidades loc on loc.cia_codigo = dig.cia_codigo and loc.loc_codigo = dig.loc_codigo"
        " left join catalogo_cuentas cat on cat.cia_codigo = dgd.cia_codigo"
        "  and cat.cat_codigo = dgd.cat_codigo"
        " where dig.cia_codigo = $1 and dig.dig_fecha >= $2 and dig.dig_fecha <= $3"
        "  and dig.dig_estado = 'P'"
        " order by dig.cia_codigo, dig.loc_codigo, dig.cdi_codigo, dig.dig_codigo, dgd.dgd_item",
        "select cat_codigo, cat_cuenta_control from catalogo_cuentas where cia_codigo = $1",
        "select cco_codigo from centros_costos where cia_codigo = $1 limit 1",
        "select cco_codigo from parametros_con where cia_codigo = $1",
        acumula(0),
        acumula(1),
        acumula(2),
        "update diario_general_detalle set dgd_estado = 'M' where cia_codigo = $1"
        " and exists (select 1 from diario_general h where h.cia_codigo = diario_general_detalle.cia_codigo"
        "  and h.loc_codigo = diario_general_detalle.loc_codigo"
        "  and h.cdi_codigo = diario_general_detalle.cdi_codigo"
        "  and h.dig_codigo = diario_general_detalle.dig_codigo"
        "  and h.dig_estado = 'P' and h.dig_fecha >= $2 and h.dig_fecha <= $3)",
        "update diario_general set dig_estado = 'M' where cia_codigo = $1 and dig_estado = 'P'"
        " and dig_fecha >= $2 and dig_fecha <= $3",
        "update periodo_fiscal_localidad set dpf_utilidad = coalesce(dpf_utilidad, 0) + $1,"
        " dpf_utilidad_acumulada = coalesce(dpf_utilidad_acumulada, 0) + $1"
        " where cia_codigo = $2 and loc_codigo = $3 and pfi_ano = $4 and dpf_codigo = $5",
        "update periodo_fiscal_detalle set dpf_utilidad = coalesce(dpf_utilidad, 0) + $1,"
        " dpf_utilidad_acumulada = coalesce(dpf_utilidad_acumulada, 0) + $1"
        " where cia_codigo = $2 and pfi_ano = $3 and dpf_codigo = $4",
        "insert into proceso_ejecutado (proceso, cia_codigo, loc_codigo, tdo_codigo, numero,"
        " fecha, hora, usr_codigo) values ('mayorizacion', $1, $2, $3, $4, $5, $6, $7)",
    };
}

// Turns whole cents into decimal text for binding: 1050 becomes "10.50" and -5 becomes "-0.05".
QByteArray montoCrudo(qint64 centavos)
{
    return QByteArray::number(centavos / 100.0, 'f', 2);
}

// The posting as a lean program of the raw client would do it: checks, sums in memory, each
// balance row once, the states by two statements, one transaction.
void mayorizarCrudo(bench::Crudo& k)
{
    // The same March range that the engine's side gets through its criterion; changing one without
    // the other makes the results differ.
    const QByteArray cia = "01", desde = "2025-03-01", hasta = "2025-03-31";
    k.begin();
    // Maps each account to its parent. A null parent is stored as an empty string, which is what
    // ends the climb up the chain.
    std::unordered_map<std::string, std::string> control;
    k.leer(cCatalogo, {cia}, [&](const std::vector<const char*>& f) {
        control[f[0]] = f[1] ? f[1] : "";
    });
    const bool conCentros = k.run(cCentros, {cia}) > 0;
    k.run(cParametros, {cia});
    const std::string predeterminado = k.primero().toStdString();
    // The sum of all lines sharing location, centre and account. Year and period aren't part of
    // the key because a run that meets a second period is refused. Summing first means the chain
    // is climbed once per combination and not once per line.
    struct Movimiento {
        std::string loc, cco, cat;
        int ano, periodo;
        qint64 debito = 0, credito = 0;
    };
    std::unordered_map<std::string, size_t> indice;
    std::vector<Movimiento> movimientos;
    std::vector<std::pair<std::string, qint64>> utilidades;
    qint64 utilidadCia = 0;
    std::string entrada;
    // Debits minus credits of the entry being read. It needs no reset between entries, because a
    // change of entry is accepted only when it is zero.
    qint64 diferencia = 0;
    int ano = 0, periodo = 0;
    k.leer(cLineas, {cia, desde, hasta}, [&](const std::vector<const char*>& f) {
        // loc, cdi, dig, ano, period, account, centre, debit, credit, class, type, closed
        const std::string clave = std::string(f[0]) + '|' + f[1] + '|' + f[2];
        if (clave != entrada) {
            if (diferencia != 0) throw std::runtime_error("entrada no balanceada");
            entrada = clave;
        }
        // Refuses a line in a closed period, one whose account isn't in the catalogue (null type)
        // and one on an account that isn't a detail account. The null test has to come before the
        // type is read.
        if (f[11][0] == 'S' || !f[10] || f[10][0] != 'D')
            throw std::runtime_error("entrada no valida");
        const int p = std::atoi(f[4]);
        // Zero means that no line has been read yet, so the first line sets the period and later
        // ones must match it.
        if (periodo && p != periodo) throw std::runtime_error("diferencia de periodo");
        ano = std::atoi(f[3]);
        periodo = p;
        // Amounts become whole cents so that the balance test can compare with exactly zero.
        // Rounding is needed: 0.29 * 100 comes out just under 29 in floating point, and truncation
        // would lose a cent.
        const qint64 d = std::llround(std::strtod(f[7], nullptr) * 100);
        const qint64 c = std::llround(std::strtod(f[8], nullptr) * 100);
        diferencia += d - c;
        // Comparing with the last element is enough because lines arrive ordered by location. It
        // comes before the class test, so a location without profit lines still gets an entry,
        // with zero.
        if (utilidades.empty() || utilidades.back().first != f[0]) utilidades.push_back({f[0], 0});
        if (f[9] && (f[9][0] == '4' || f[9][0] == '5' || f[9][0] == '6')) {
            utilidades.back().second += d - c;
            utilidadCia += d - c;
        }
        const std::string cco = f[6] && f[6][0] ? f[6] : predeterminado;
        const std::string m = std::string(f[0]) + '|' + cco + '|' + f[5];
        auto it = indice.find(m);
        if (it == indice.end()) {
            // The size before the push is the position the new element will take. Positions stay
            // valid while the vector grows, where pointers to its elements would not.
            it = indice.emplace(m, movimientos.size()).first;
            movimientos.push_back({f[0], cco, f[5], ano, periodo});
        }
        movimientos[it->second].debito += d;
        movimientos[it->second].credito += c;
    });
    // The loop checks an entry only when the next one begins, so the last entry is checked here.
    if (diferencia != 0) throw std::runtime_error("entrada no balanceada");
    struct Suma {
        std::vector<QByteArray> clave;
        qint64 debito = 0, credito = 0;
    };
    std::map<std::string, Suma> sumas[3];
    for (const Movimiento& m : movimientos) {
        // Climbs from the detail account to the top: a movement on 11101 is added to 11101, 111,
        // 11 and 1. With three levels that makes 12 sums. A parent missing from the catalogue
        // makes the look-up throw, which leaves before the commit.
        for (std::string cat = m.cat; !cat.empty(); cat = control.at(cat)) {
            const std::vector<std::vector<QByteArray>> claves = {
                {cia}, {cia, m.loc.c_str()}, {cia, m.loc.c_str(), m.cco.c_str()}};
            // With no cost centres for the company, the centre level gets no rows and its map
            // stays empty.
            for (int n = 0; n < (conCentros ? 3 : 2); ++n) {
                std::string texto;
                for (const QByteArray& v : claves[n]) texto += v.toStdString() + '|';
                Suma& s = sumas[n][texto + cat];
                // An empty key marks a sum just created by the map. The values are stored in the
                // order in which the upsert binds them.
                if (s.clave.empty()) {
                    s.clave = claves[n];
                    s.clave.push_back(QByteArray::number(m.ano));
                    s.clave.push_back(QByteArray::number(m.periodo));
                    s.clave.push_back(cat.c_str());
                }
                s.debito += m.debito;
                s.credito += m.credito;
            }
        }
    }
    // Each level's rows in statements of kFilasUpsert rows, the rest in one more.
    for (int n = 0; n < 3; ++n) {
        std::vector<QByteArray> v;
        int filas = 0;
        // Sends what has been gathered and empties the buffer: 1,240 rows go as 500, 500 and 240.
        // Full batches use the prepared statement, the remainder one built for its size, and zero
        // rows send nothing, so the final call is harmless for an exact multiple.
        const auto enviar = [&] {
            if (filas == kFilasUpsert)
                k.run(cAcumCia + n, v);
            else if (filas > 0)
                k.correr(acumulaCrudo(kTablasAcumulado[n], kClavesAcumulado[n], filas), v);
            v.clear();
            filas = 0;
        };
        for (const auto& [texto, s] : sumas[n]) {
            v.insert(v.end(), s.clave.begin(), s.clave.end());
            v.push_back(montoCrudo(s.debito));
            v.push_back(montoCrudo(s.credito));
            v.push_back(montoCrudo(s.debito - s.credito));
            if (++filas == kFilasUpsert) enviar();
        }
        enviar();
    }
    // Lines go first: their update looks for headers still in state P, and would match none once
    // the entries had been marked.
    k.run(cMarcarLineas, {cia, desde, hasta});
    k.run(cMarcarEntradas, {cia, desde, hasta});
    for (const auto& [loc, u] : utilidades)
        k.run(cUtilidadLoc, {montoCrudo(u), cia, loc.c_str(), QByteArray::number(ano),
                             QByteArray::number(periodo)});
    // The company gets the sum with the opposite sign to the locations. The comparison of both
    // sides includes each table's profit total, so flipping either sign shows as a difference
    // unless the sum is zero.
    k.run(cUtilidadCia, {montoCrudo(-utilidadCia), cia, QByteArray::number(ano),
                         QByteArray::number(periodo)});
    k.run(cProceso, {cia, "01", QByteArray::number(ano), QByteArray::number(periodo),
                     QDate::currentDate().toString(Qt::ISODate).toUtf8(),
                     QTime::currentTime().toString("hh:mm:ss").toUtf8(), "BENCH"});
    k.commit();
}

// What a posting leaves, to the cent: both sides must leave the same.
QString huellaMayor(db::Connection& c)
{
    QStringList r;
    for (const char* t :
         {"acumulados_cuentas", "acumulados_cuentas_localidad", "acumulados_cuentas_centros"}) {
        db::Query q(c);
        // Weighting debits by the length of the account code reveals money booked at the wrong
        // chart level: 100 on 11101 counts 500, on its parent 111 only 300, though the plain
        // totals agree.
        q.sql(QString("select count(*) as n, sum(acc_debito) as d, sum(acc_credito) as c,"
                      " sum(acc_balance_actual) as b, sum(acc_debito * length(cat_codigo)) as x"
                      " from ") +
              t)
            .open();
        r << QString::number(q.integer("n")) << QString::number(q.dbl("d"), 'f', 2)
          << QString::number(q.dbl("c"), 'f', 2) << QString::number(q.dbl("b"), 'f', 2)
          << QString::number(q.dbl("x"), 'f', 2);
    }
    // Profit is also weighted by period: 100 in period 3 of a two-character location counts 100 x
    // 3 x 3 = 900, in period 4 it counts 1,200. The process log is only counted, since its date
    // and time differ between runs.
    db::Query e(c,
                "select (select count(*) from diario_general where dig_estado = 'M') as h,"
                " (select count(*) from diario_general_detalle where dgd_estado = 'M') as l,"
                " (select sum(dpf_utilidad) from periodo_fiscal_localidad) as ul,"
                " (select sum(dpf_utilidad * length(loc_codigo || 'x') * dpf_codigo)"
                "    from periodo_fiscal_localidad) as ux,"
                " (select sum(dpf_utilidad) from periodo_fiscal_detalle) as uc,"
                " (select count(*) from proceso_ejecutado where proceso = 'mayorizacion') as p");
    e.open();
    r << QString::number(e.integer("h")) << QString::number(e.integer("l"))
      << QString::number(e.dbl("ul"), 'f', 2) << QString::number(e.dbl("ux"), 'f', 2)
      << QString::number(e.dbl("uc"), 'f', 2) << QString::number(e.integer("p"));
    return r.join(' ');
}

int rondasMayor()
{
    const int n = qEnvironmentVariableIntValue("BENCH_MAYOR_RONDAS");
    return n > 0 ? n : 3;
}

// Takes a copy so that sorting leaves the caller's round order alone. An even count yields the
// upper of the two middle values, and an empty list yields 0.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_MayorFrenteCrudo(benchmark::State& state, db::Engine m)
{
    const std::string nombre = "Mayorizar/" + bench::nombreMotor(m).toStdString();
    std::vector<double> programa, crudo;
    for (auto _ : state) {
        for (int r = 0; r < rondasMayor(); ++r) {
            QString huellas[2];
            for (int lado = 0; lado < 2; ++lado) {
                // Each side of each round posts a newly loaded database, because the first posting
                // would leave no entries in state P for the second.
                Entorno e(m);
                CriterioMayorizacion k;
                k.fechaDesde = QDate(2025, 3, 1);
                k.fechaHasta = QDate(2025, 3, 31);
                std::unique_ptr<bench::Crudo> cliente;
                // The raw client is created before the clock starts, so its set-up isn't charged
                // to the posting.
                if (lado == 1)
                    cliente = bench::crudoPara(m == db::Engine::Postgres,
                                               m == db::Engine::Postgres ? e.esquemaPg
                                                                         : e.c().params().database,
                                               sentenciasMayorCrudo());
                const auto t0 = std::chrono::steady_clock::now();
                if (lado == 0)
                    MayorizarEntradas(e.c(), k);
                else
                    mayorizarCrudo(*cliente);
                const double s =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                (lado == 0 ? programa : crudo).push_back(entradas() / s);
                cliente.reset();
                huellas[lado] = huellaMayor(e.c());
            }
            // A mismatch ends the benchmark before any rate is recorded, so ratios come only from
            // rounds that wrote matching results.
            if (huellas[0] != huellas[1]) {
                state.SkipWithError(
                    QString("filas distintas: " + huellas[0] + " / " + huellas[1])
                        .toStdString()
                        .c_str());
                return;
            }
        }
    }
    for (const double x : programa) bench::anotar(nombre + "/quimbo", x);
    for (const double x : crudo) bench::anotar(nombre + "/crudo", x);
    state.counters["entradas/s"] = mediana(programa);
    state.counters["crudo/s"] = mediana(crudo);
}

void registrar(db::Engine m)
{
    // The benchmarks run after this function has returned, so the lambdas capture by value. One
    // iteration is fixed because each one loads whole databases.
    benchmark::RegisterBenchmark(("MayorizarFrenteCrudo/" + bench::nombreMotor(m).toStdString()).c_str(),
                                 [m](benchmark::State& s) { BM_MayorFrenteCrudo(s, m); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
    const std::string motor = bench::nombreMotor(m).toStdString();
    const char* pasos[] = {"Mayorizar", "Desmayorizar100", "Recalcular"};
    // The index is both the label's position and the step number given to BM_Mayor, so the labels
    // must keep that order.
    for (int p = 0; p < 3; ++p) {
        benchmark::RegisterBenchmark((std::string(pasos[p]) + "/" + motor).c_str(),
                                     [m, p](benchmark::State& s) { BM_Mayor(s, m, p); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
    }
    // Two baselines: one sized like the full posting, one like the 100 reversals.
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
    // Has to precede the run, since the benchmarks create their databases from inside it.
    registrarEsquemas(schema::Registro::global());
    registrar(db::Engine::Sqlite);
    if (!qEnvironmentVariableIsEmpty("QUIMBO_PG_DSN")) registrar(db::Engine::Postgres);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::imprimirRazones();
    return 0;
}
