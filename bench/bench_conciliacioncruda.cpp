// Bank reconciliation of a month of 10,000 transactions (one in five still in transit, and
// January's items carried in transit or paid within the month): saved and then closed, each in a
// transaction of its own, beside the engines' own clients doing the same work the set-based way
// the engine allows, with statements prepared once: the account's lock, the checks, each type's
// sums of the range and of the items in transit, the header, and the detail written by the
// engine from the transactions (insert ... select on the save, one upsert ... select on the
// close). Rounds alternate between the two sides; the header's figures and the detail rows
// written (count, items, keys) are compared after each. Reconciliations (save + close) per
// second, medians. SQLite, and PostgreSQL when QUIMBO_PG_DSN names a server
// (scripts/bench -k conciliacioncruda).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "banks/conciliacion.h"
#include "comun.h"
#include "core/database/esquemas.h"
#include "crudo.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"

namespace {

// February's transactions; kAnteriores adds January's on top, so the table holds 10,400 rows.
constexpr int kTransaccionesMes = 10000;
constexpr int kAnteriores = 400;
constexpr int kRondasConciliacion = 5;

// The values are positions in the list sentenciasConciliacion() returns. A statement added or
// moved in one must be added or moved in the other, or the calls run the wrong SQL.
enum SentenciaConciliacion {
    cBloquear,
    cUltima,
    cAbiertaAntes,
    cTransito,
    cRango,
    cCabecera,
    cBorrarDetalle,
    cLeerCabecera,
    cCerrarCabecera,
    cDetalleGrabar,
    cDetalleCerrar,
};

// Takes up $1 to $3, so the conditions appended to it number their own parameters from $4.
const char* const kCuenta = " where cia_codigo = $1 and ban_codigo = $2 and cta_numero = $3";

// The detail from the transactions ($1 to $3 the account, $4 the reconciliation), each set
// numbered from 1 in the transactions' order.
QByteArray detalleSql(const QList<QByteArray>& condiciones, bool porClave)
{
    // The cast is for PostgreSQL, which takes a bare parameter in a select list as text and won't
    // put that into an integer column by itself.
    QByteArray sql = "insert into bancos_conciliacion_detalle (cia_codigo, ban_codigo, cta_numero,"
                     " con_codigo, bcd_item, bat_tipo, bat_numero, bat_transito_pagada, bat_estado)"
                     " select $1, $2, $3, cast($4 as integer), item, bat_tipo, bat_numero, t, e"
                     " from (";
    // One select per condition, each with its own row_number, so with two conditions the items run
    // 1, 2, 3 in the first set and start again at 1 in the second. Null flags become empty
    // strings.
    for (qsizetype i = 0; i < condiciones.size(); ++i)
        sql += QByteArray(i ? " union all " : "") +
               "select row_number() over (order by bat_fecha, bat_tipo, bat_numero) as item,"
               " bat_tipo, bat_numero, coalesce(bat_ind_transito_pagada, '') as t,"
               " coalesce(bat_estado, '') as e from bancos_transacciones" +
               kCuenta + condiciones[i];
    // The "where true" is for SQLite: after a select without a where clause, its parser reads the
    // "on" of "on conflict" as a join condition.
    sql += ") x where true";
    // bcd_item isn't part of the key, so a transaction the save already wrote keeps its row and
    // gets a new number and new flags instead of a second row.
    if (porClave)
        sql += " on conflict (cia_codigo, ban_codigo, cta_numero, con_codigo, bat_tipo, bat_numero)"
               " do update set bcd_item = excluded.bcd_item,"
               " bat_transito_pagada = excluded.bat_transito_pagada,"
               " bat_estado = excluded.bat_estado";
    return sql;
}

std::vector<QByteArray> sentenciasConciliacion(bool pg)
{
    std::vector<QByteArray> s;
    // SQLite has no "for update". The "select 1" just holds the place so the positions after it
    // match the enum; directo() doesn't run it there.
    s.push_back(pg ? QByteArray("select cta_numero from bancos_cuentas") + kCuenta + " for update"
                   : QByteArray("select 1"));
    s.push_back(QByteArray("select max(con_codigo) from bancos_conciliacion") + kCuenta);
    s.push_back(QByteArray("select con_codigo from bancos_conciliacion") + kCuenta +
                " and con_codigo < $4 and con_estado = 'A' order by con_codigo");
    // No lower date, so January's items still in transit are summed along with February's.
    s.push_back(QByteArray("select bat_tipo, sum(bat_monto) from bancos_transacciones") +
                kCuenta +
                " and bat_fecha <= $4 and bat_ind_transito_pagada = 'T' and bat_estado <> 'R'"
                " group by bat_tipo");
    // The transit flag isn't looked at, so an item of the month that is in transit counts both
    // here and in the transit sums; the adjusted bank balance makes up for it.
    s.push_back(QByteArray("select bat_tipo, sum(bat_monto) from bancos_transacciones") + kCuenta +
                " and bat_fecha >= $4 and bat_fecha <= $5 and bat_estado <> 'R'"
                " group by bat_tipo");
    // Nineteen parameters, with the state fixed as 'A'. directo() fills them by position, so the
    // order of the columns matters.
    s.push_back("insert into bancos_conciliacion (cia_codigo, ban_codigo, cta_numero, con_codigo,"
                " con_fecha_inicio, con_fecha_fin, con_balance_inicial, con_depositos_pagados,"
                " con_debitos_pagados, con_cheques_pagados, con_creditos_pagados,"
                " con_depositos_transito, con_debitos_transito, con_cheques_transito,"
                " con_creditos_transito, con_balance_libro, con_balance_banco,"
                " con_balance_conciliacion, con_balance_conciliado, con_estado) values ($1, $2,"
                " $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, $19,"
                " 'A')");
    s.push_back(QByteArray("delete from bancos_conciliacion_detalle") + kCuenta +
                " and con_codigo = $4");
    // The first eleven columns follow the order cifras() returns, so the close can compare them by
    // index; con_estado comes after them at index 11. The bank's balance is left out because it
    // isn't among those figures.
    s.push_back(QByteArray("select con_depositos_pagados, con_debitos_pagados,"
                           " con_cheques_pagados, con_creditos_pagados, con_depositos_transito,"
                           " con_debitos_transito, con_cheques_transito, con_creditos_transito,"
                           " con_balance_libro, con_balance_conciliacion, con_balance_conciliado,"
                           " con_estado from bancos_conciliacion") +
                kCuenta + " and con_codigo = $4");
    s.push_back(QByteArray("update bancos_conciliacion set con_estado = 'C'") + kCuenta +
                " and con_codigo = $4");
    // $5 the end date (save); $5 the start and $6 the end (close).
    s.push_back(detalleSql(
        {" and bat_fecha <= $5 and bat_ind_transito_pagada = 'T' and bat_estado <> 'R'"}, false));
    // Two sets: items from before the start still in transit, then those of the range plus earlier
    // ones paid within it. A January item paid on 3 February lands in the second. The sets can't
    // overlap, as an earlier item has either 'T' or 'P', and PostgreSQL refuses an upsert that
    // touches a row twice.
    s.push_back(detalleSql(
        {" and bat_fecha < $5 and bat_ind_transito_pagada = 'T' and bat_estado <> 'N'"
         " and bat_estado <> 'D' and bat_estado <> 'R'",
         " and ((bat_fecha >= $5 and bat_fecha <= $6) or (bat_fecha < $5"
         " and bat_fecha_pago >= $5 and bat_fecha_pago <= $6"
         " and bat_ind_transito_pagada = 'P' and bat_estado <> 'N' and bat_estado <> 'D'))"},
        true));
    return s;
}

// Holds what both sides work on: the program goes through the connection in datos, the raw side
// through crudo, both against the same database. Each round writes February's reconciliation as
// number 2, which reponer() removes again.
struct EntornoConciliacion : bench::BaseDatos {
    bool pg = false;
    std::unique_ptr<bench::Crudo> crudo;
    // The starting point of every program round. It is copied, not used directly, so no round
    // inherits the number or figures of another.
    ConciliacionBanco febrero;
    double balanceBanco = 0;

    explicit EntornoConciliacion(db::Engine m) : bench::BaseDatos(m)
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
              "insert into parametros_bco (cia_codigo, bco_efecto_debito) values ('01', 'D')"})
            c.execRaw(sql);
        // Five types against seven states: the lengths share no factor, so 35 consecutive rows
        // give every type in every state.
        const QStringList tipos{"CHK", "DPT", "DEB", "CRE", "TRA"};
        const QStringList estados{"P", "P", "A", "N", "R", "P", "D"};
        // Rows from 10,000 on are January's. Row 10,001 is a deposit of 20 January, not in
        // transit, so it carries a payment date of 3 February; the even ones stay in transit.
        // February's rows have no payment date, and those in transit are the multiples of five,
        // all checks.
        bench::llenar(c,
                      "insert into bancos_transacciones (cia_codigo, ban_codigo, cta_numero,"
                      " bat_tipo, bat_numero, bat_fecha, bat_beneficiario, bat_monto, mon_codigo,"
                      " mon_tasa, bat_estado, bat_ind_transito_pagada, bat_fecha_pago)",
                      kTransaccionesMes + kAnteriores, 13, [&](int i) {
                          const bool enero = i >= kTransaccionesMes;
                          const QDate fecha = enero ? QDate(2026, 1, 1 + i % 31)
                                                    : QDate(2026, 2, 1 + i % 28);
                          const bool transito = enero ? i % 2 == 0 : i % 5 == 0;
                          return QVariantList{"01", "B1", "100", tipos.at(i % 5), i + 1, fecha,
                                              "BENEFICIARIO", 10.10 + (i % 97) * 1.01, "RD$",
                                              1.0, estados.at(i % 7), transito ? "T" : "P",
                                              enero && !transito ? QVariant(QDate(2026, 2, 3))
                                                                 : QVariant()};
                      });
        // January's closed reconciliation opens February's.
        ConciliacionBanco apertura;
        // A single day, 31 January, is enough: it gives the account a first reconciliation, so
        // February's comes out as number 2.
        apertura.ban_codigo = "B1";
        apertura.cta_numero = "100";
        apertura.fechaInicio = apertura.fechaFin = QDate(2026, 1, 31);
        apertura.balanceInicial = apertura.balanceBanco = 1000;
        GrabarConciliacion(c, apertura);
        // Needs no where clause, as January's is the one header this constructor has saved so far.
        // It has to be closed, because directo() stops when an earlier reconciliation is open.
        c.execRaw("update bancos_conciliacion set con_estado = 'C'");
        febrero.ban_codigo = "B1";
        febrero.cta_numero = "100";
        febrero.fechaInicio = QDate(2026, 2, 1);
        febrero.fechaFin = QDate(2026, 2, 28);
        febrero.balanceInicial = 1000;
        // The statement's balance that leaves February balanced.
        ConciliacionBanco x = febrero;
        // A trial save to get the figures, made before febrero has a bank balance. If the book
        // says 5,000 and the items in transit adjust by -300, the bank must say 5,300, since 5,300
        // - 300 gives 5,000 again. Without this the close would find a difference and fail.
        GrabarConciliacion(c, x);
        febrero.balanceBanco = x.cifras.libro - x.cifras.conciliacion;
        balanceBanco = febrero.balanceBanco;
        // Takes the trial save away, so the first round finds January's as the last number.
        reponer();
        estadisticas();
        pg = m == db::Engine::Postgres;
        // Comes last, when the data is in place. The statements must arrive in the enum's order,
        // and pg has to be set by then because it chooses the lock's text.
        crudo = bench::crudoPara(pg, pg ? esquemaPg : c.params().database,
                                 sentenciasConciliacion(pg));
    }
    // Through kept statements: a raw statement would drop what the connection keeps prepared,
    // which a working session keeps from one reconciliation to the next.
    void reponer()
    {
        db::Connection& c = datos->principal();
        // With number 2 gone from both tables, the highest one left is 1, so either side draws 2
        // again and the comparison in resumen() can look for that number.
        db::Query(c, "delete from bancos_conciliacion_detalle where con_codigo = 2").exec();
        db::Query(c, "delete from bancos_conciliacion where con_codigo = 2").exec();
    }
    void programa()
    {
        db::Connection& c = datos->principal();
        // The close needs the number the save put in x, which is why both work on the same copy.
        ConciliacionBanco x = febrero;
        GrabarConciliacion(c, x);
        CerrarConciliacion(c, "B1", "100", x.con_codigo);
    }
    // The figures from each type's sums, in the header's order from the deposits on (the bank's
    // debits lower the book balance, transfers count with them); the amounts are stored in
    // cents, each sum rounded as the program rounds it.
    std::vector<double> cifras(const QByteArray& desde, const QByteArray& hasta)
    {
        double pagado[4] = {}, transito[4] = {};  // deposits, debits, checks, credits
        // Adds each type's sum to its slot. DEB and TRA share slot 1, which is why the running
        // total is rounded again after each addition. A type outside these five gives -1 and is
        // passed over.
        const auto sumar = [this](int sentencia, const std::vector<QByteArray>& valores,
                                  double* destino) {
            for (const auto& f : crudo->filas(sentencia, valores)) {
                const QByteArray t = f[0].trimmed().toUpper();
                const int i = t == "DPT" ? 0 : t == "DEB" || t == "TRA" ? 1 : t == "CHK" ? 2
                              : t == "CRE" ? 3 : -1;
                if (i >= 0)
                    destino[i] = num::redondearMonto(destino[i] +
                                                     num::redondearMonto(f[1].toDouble()));
            }
        };
        sumar(cTransito, {"01", "B1", "100", hasta}, transito);
        sumar(cRango, {"01", "B1", "100", desde, hasta}, pagado);
        // The 1000 is February's opening balance, also set in febrero and in the header values of
        // directo(). With deposits 500, credits 200, checks 300 and debits 100 the book comes to
        // 1,300.
        const double libro =
            num::redondearMonto(pagado[0] + pagado[3] + 1000 - (pagado[2] + pagado[1]));
        // The bank's balance brought to the book's side: deposits and credits in transit are
        // added, debits and checks in transit taken off.
        const double conc = num::redondearMonto(num::redondearMonto(balanceBanco) + transito[3] +
                                                transito[0] - transito[1] - transito[2]);
        // Eleven figures. The last one keeps its sign here, while the header stores it without.
        return {pagado[0], pagado[1], pagado[2], pagado[3], transito[0], transito[1],
                transito[2], transito[3], libro, conc, num::redondearMonto(libro - conc)};
    }
    // The raw counterpart of programa(): the save and the close, each in a transaction of its own.
    // A broken expectation throws instead of returning, so a round that didn't do the work can't
    // leave a time.
    void directo()
    {
        const std::vector<QByteArray> cuenta{"01", "B1", "100"};
        const QByteArray desde = "2026-02-01", hasta = "2026-02-28";
        // The save.
        crudo->begin();
        // Taken first in the transaction, so on PostgreSQL another reconciliation of the same
        // account would wait before the next number is read.
        if (pg) crudo->run(cBloquear, cuenta);
        crudo->run(cUltima, cuenta);
        // January's is 1, so this gives 2 in every round.
        const QByteArray numero = QByteArray::number(crudo->primero().toLongLong() + 1);
        if (crudo->run(cAbiertaAntes, {"01", "B1", "100", numero}) != 0)
            throw std::runtime_error("conciliación abierta antes");
        const std::vector<double> k = cifras(desde, hasta);
        // The first seven header values: account, number, dates and opening balance. Ten figures,
        // the bank's balance and the difference follow, which makes the nineteen the insert
        // expects.
        std::vector<QByteArray> cab{"01", "B1", "100", numero, desde, hasta, "1000.00"};
        for (size_t i = 0; i < 10; ++i) {
            cab.push_back(QByteArray::number(k[i], 'f', 2));
            // The statement's balance goes between the book's and the adjusted one.
            if (i == 8) cab.push_back(QByteArray::number(balanceBanco, 'f', 2));
        }
        // Stored as an absolute value, so the close has to drop the sign before comparing.
        cab.push_back(QByteArray::number(std::fabs(k[10]), 'f', 2));
        crudo->run(cCabecera, cab);
        // Nothing is there after reponer(), but the step belongs to a save that may be repeated,
        // and the insert that follows has no conflict clause to absorb older rows.
        crudo->run(cBorrarDetalle, {"01", "B1", "100", numero});
        // The fifth value is the end date here; in the close's statement the fifth is the start
        // and the sixth the end.
        crudo->run(cDetalleGrabar, {"01", "B1", "100", numero, hasta});
        crudo->commit();
        // The close: the figures read again, the header closed, the snapshot written by key.
        crudo->begin();
        if (pg) crudo->run(cBloquear, cuenta);
        const auto guardada = crudo->filas(cLeerCabecera, {"01", "B1", "100", numero});
        // The size is tested first, so the state is read only when there is exactly one row.
        if (guardada.size() != 1 || guardada[0][11].trimmed() == "C")
            throw std::runtime_error("conciliación no encontrada o cerrada");
        // The stored figures must be today's, and the reconciliation balanced.
        const std::vector<double> hoy = cifras(desde, hasta);
        // Compares whole cents, so 12.30 and 12.2999999 are both 1230 and count as equal. The sign
        // is dropped on both sides because of the stored difference.
        for (size_t i = 0; i < hoy.size(); ++i)
            if (std::llround(std::fabs(hoy[i]) * 100) !=
                std::llround(std::fabs(guardada[0][i].toDouble()) * 100))
                throw std::runtime_error("las transacciones cambiaron");
        // Uses the figure just computed, not the stored one. Anything that rounds to zero cents
        // counts as balanced, which the constructor arranged for.
        if (std::llround(hoy[10] * 100) != 0) throw std::runtime_error("no balanceada");
        crudo->run(cCerrarCabecera, {"01", "B1", "100", numero});
        // The 'T' rows written by the save are met again here and updated by key; the rest of the
        // range is inserted.
        crudo->run(cDetalleCerrar, {"01", "B1", "100", numero, desde, hasta});
        crudo->commit();
    }
    QString resumen()
    {
        // Condenses the rows written into one text, so two rounds can be compared with a single
        // string test. It reads through the program's connection for both sides, which is possible
        // because directo() has committed.
        db::Query q(datos->principal());
        // Every line's item, number and flags weigh in: a line numbered or marked otherwise
        // changes the sums.
        q.sql("select count(*) as n, sum(bcd_item) as i, sum(bcd_item * bat_numero) as k,")
            .sql(" sum(case when bat_transito_pagada = 'T' then bat_numero else 0 end) as t,")
            .sql(" sum(case when bat_estado = 'P' then bcd_item else 0 end) as p,")
            .sql(" sum(length(bat_tipo) * bat_numero) as l")
            .sql(" from bancos_conciliacion_detalle where con_codigo = 2")
            .open();
        QString r = QString("%1 %2 %3 %4 %5 %6")
                        .arg(q.integer("n"))
                        .arg(q.integer("i"))
                        .arg(q.integer("k"))
                        .arg(q.integer("t"))
                        .arg(q.integer("p"))
                        .arg(q.integer("l"));
        db::Query h(datos->principal());
        h.sql("select * from bancos_conciliacion where con_codigo = 2").open();
        // Goes through all the header's columns, including ones the raw insert never names, so a
        // column filled by one side alone shows as a difference. Doubles are cut to two decimals
        // to leave noise below a cent out of it.
        for (const QString& col : h.columnNames()) {
            const QVariant v = h.value(col);
            r += " " + (v.typeId() == QMetaType::Double
                            ? QString::number(v.toDouble(), 'f', 2)
                            : h.isNull(col) ? QString("-") : h.str(col).trimmed());
        }
        return r;
    }
};

std::unique_ptr<EntornoConciliacion> g_entornoConciliacion;

// Takes the vector by value, since sorting would otherwise reorder the caller's rates. Five rates
// give the third; none gives 0.
double medianaConciliacion(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The rounds are timed by hand. The framework's clock is paused for the whole body, so its time
// column says nothing and the results are the two counters.
void BM_ConciliacionCruda(benchmark::State& state, db::Engine m)
{
    EntornoConciliacion& e = bench::entornoDe(g_entornoConciliacion, m);
    const std::string base = "GrabarYCerrarConciliacion/" + bench::nombreMotor(m).toStdString();
    std::vector<double> crudo, quimbo;
    for (auto _ : state) {
        state.PauseTiming();
        QString esperado;
        // Ten rounds, five per side. Alternating them lets a slow drift of the machine fall on
        // both sides alike, instead of on whichever ran second.
        for (int r = 0; r < 2 * kRondasConciliacion; ++r) {
            const bool lado = r % 2 == 0;  // raw first
            // Outside the timed stretch, and needed before each round, or number 2 would still be
            // there from the last one.
            e.reponer();
            const auto t0 = std::chrono::steady_clock::now();
            lado ? e.directo() : e.programa();
            // Stored as a rate: a save and close taking 0.02 s count as 50 per second.
            const double s =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            (lado ? crudo : quimbo).push_back(1 / s);
            const QString visto = e.resumen();
            // The first round, a raw one, sets the reference. All later rounds of both sides must
            // match it, so a side that differs from itself is caught too.
            if (esperado.isEmpty()) esperado = visto;
            if (visto != esperado) {
                // Static, so the text is still there after this function returns and its pointer
                // stays valid.
                static std::string motivo;
                motivo = QString("filas distintas: " + visto + " / " + esperado).toStdString();
                state.SkipWithError(motivo.c_str());
                // Leaves before the rates are noted below, so rounds that wrote different rows
                // give no figures to compare.
                return;
            }
        }
        state.ResumeTiming();
    }
    // Every round's rate is noted, not just the median, under the same base name with the side at
    // the end.
    for (const double x : crudo) bench::anotar(base + "/crudo", x);
    for (const double x : quimbo) bench::anotar(base + "/quimbo", x);
    state.counters["crudo_por_s"] = medianaConciliacion(crudo);
    state.counters["quimbo_por_s"] = medianaConciliacion(quimbo);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::RecordingMessages>());
    registrarEsquemas(schema::Registro::global());
    std::vector<db::Engine> motores{db::Engine::Sqlite};
    // PostgreSQL joins when the variable holds something; unset and empty are treated alike.
    if (!qEnvironmentVariable("QUIMBO_PG_DSN").isEmpty()) motores.push_back(db::Engine::Postgres);
    for (db::Engine m : motores)
        benchmark::RegisterBenchmark(
            ("GrabarYCerrarConciliacion/" + bench::nombreMotor(m).toStdString()).c_str(),
            BM_ConciliacionCruda, m)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Frees both connections, the program's and the raw one, before app ends.
    g_entornoConciliacion.reset();
    std::printf("\nconciliaciones por segundo (grabar + cerrar), medianas de %d rondas alternas\n",
                kRondasConciliacion);
    bench::imprimirRazones();
    return 0;
}
