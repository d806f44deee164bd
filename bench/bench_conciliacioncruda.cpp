// Bank reconciliation of a month of 10,000 transactions (one in five still in transit, and
// January's items carried in transit or paid within the month): saved and then closed, each in a
// transaction of its own, beside the engines' own clients doing the same work with statements
// prepared once: the account's lock, the reads of the range and of the items in transit, the
// header, and the detail written a hundred rows per statement (replaced on the save, written by
// key on the close). Rounds alternate between the two sides; the rows written are checked after
// each. Reconciliations (save + close) per second, medians. SQLite, and PostgreSQL when
// QUIMBO_PG_DSN names a server (scripts/bench -k conciliacioncruda).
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

constexpr int kTransaccionesMes = 10000;
constexpr int kAnteriores = 400;
constexpr int kRondasConciliacion = 5;
constexpr int kFilasLote = 100;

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
    cPrevias,
    cDelRango,
    cInsertarLote,   // kFilasLote rows, then one statement per shorter length
};

const char* const kCuenta = " where cia_codigo = $1 and ban_codigo = $2 and cta_numero = $3";

QByteArray detalleSql(int filas, bool porClave)
{
    QByteArray sql = "insert into bancos_conciliacion_detalle (cia_codigo, ban_codigo, cta_numero,"
                     " con_codigo, bcd_item, bat_tipo, bat_numero, bat_transito_pagada, bat_estado)"
                     " values ";
    int p = 0;
    for (int f = 0; f < filas; ++f) {
        sql += f ? ", (" : "(";
        for (int col = 0; col < 9; ++col) sql += (col ? ", $" : "$") + QByteArray::number(++p);
        sql += ")";
    }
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
    s.push_back(pg ? QByteArray("select cta_numero from bancos_cuentas") + kCuenta + " for update"
                   : QByteArray("select 1"));
    s.push_back(QByteArray("select max(con_codigo) from bancos_conciliacion") + kCuenta);
    s.push_back(QByteArray("select con_codigo from bancos_conciliacion") + kCuenta +
                " and con_codigo < $4 and con_estado = 'A' order by con_codigo");
    s.push_back(QByteArray("select bat_tipo, bat_numero, bat_monto, bat_ind_transito_pagada,"
                           " bat_estado from bancos_transacciones") +
                kCuenta +
                " and bat_fecha <= $4 and bat_ind_transito_pagada = 'T' and bat_estado <> 'R'"
                " order by bat_fecha, bat_tipo, bat_numero");
    s.push_back(QByteArray("select bat_tipo, bat_monto from bancos_transacciones") + kCuenta +
                " and bat_fecha >= $4 and bat_fecha <= $5 and bat_estado <> 'R'");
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
    s.push_back(QByteArray("select * from bancos_conciliacion") + kCuenta + " and con_codigo = $4");
    s.push_back(QByteArray("update bancos_conciliacion set con_estado = 'C'") + kCuenta +
                " and con_codigo = $4");
    s.push_back(QByteArray("select bat_tipo, bat_numero, bat_ind_transito_pagada, bat_estado"
                           " from bancos_transacciones") +
                kCuenta +
                " and bat_fecha < $4 and bat_ind_transito_pagada = 'T' and bat_estado <> 'N'"
                " and bat_estado <> 'D' and bat_estado <> 'R' order by bat_fecha, bat_tipo,"
                " bat_numero");
    s.push_back(QByteArray("select bat_tipo, bat_numero, bat_ind_transito_pagada, bat_estado"
                           " from bancos_transacciones") +
                kCuenta +
                " and ((bat_fecha >= $4 and bat_fecha <= $5) or (bat_fecha < $4"
                " and bat_fecha_pago >= $4 and bat_fecha_pago <= $5"
                " and bat_ind_transito_pagada = 'P' and bat_estado <> 'N' and bat_estado <> 'D'))"
                " order by bat_fecha, bat_tipo, bat_numero");
    // Inserts (save) and writes by key (close) of 1 to kFilasLote rows.
    for (int n = 1; n <= kFilasLote; ++n) s.push_back(detalleSql(n, false));
    for (int n = 1; n <= kFilasLote; ++n) s.push_back(detalleSql(n, true));
    return s;
}

struct EntornoConciliacion : bench::BaseDatos {
    bool pg = false;
    std::unique_ptr<bench::Crudo> crudo;
    ConciliacionBanco febrero;
    std::vector<QByteArray> cabecera;  // the program's header values, for the raw side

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
        const QStringList tipos{"CHK", "DPT", "DEB", "CRE", "TRA"};
        const QStringList estados{"P", "P", "A", "N", "R", "P", "D"};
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
        apertura.ban_codigo = "B1";
        apertura.cta_numero = "100";
        apertura.fechaInicio = apertura.fechaFin = QDate(2026, 1, 31);
        apertura.balanceInicial = apertura.balanceBanco = 1000;
        GrabarConciliacion(c, apertura);
        c.execRaw("update bancos_conciliacion set con_estado = 'C'");
        febrero.ban_codigo = "B1";
        febrero.cta_numero = "100";
        febrero.fechaInicio = QDate(2026, 2, 1);
        febrero.fechaFin = QDate(2026, 2, 28);
        febrero.balanceInicial = 1000;
        // The statement's balance that leaves February balanced.
        ConciliacionBanco x = febrero;
        GrabarConciliacion(c, x);
        febrero.balanceBanco = x.cifras.libro - x.cifras.conciliacion;
        x.balanceBanco = febrero.balanceBanco;
        GrabarConciliacion(c, x);
        const CifrasConciliacion& k = x.cifras;
        for (double v : {num::redondearMonto(x.balanceInicial), k.depositos, k.debitos, k.cheques,
                         k.creditos, k.depositosT, k.debitosT, k.chequesT, k.creditosT, k.libro,
                         num::redondearMonto(x.balanceBanco), k.conciliacion, std::fabs(k.conciliado)})
            cabecera.push_back(QByteArray::number(v, 'f', 2));
        reponer();
        estadisticas();
        pg = m == db::Engine::Postgres;
        crudo = bench::crudoPara(pg, pg ? esquemaPg : c.params().database,
                                 sentenciasConciliacion(pg));
    }
    // Through kept statements: a raw statement would drop what the connection keeps prepared,
    // which a working session keeps from one reconciliation to the next.
    void reponer()
    {
        db::Connection& c = datos->principal();
        db::Query(c, "delete from bancos_conciliacion_detalle where con_codigo = 2").exec();
        db::Query(c, "delete from bancos_conciliacion where con_codigo = 2").exec();
    }
    void programa()
    {
        db::Connection& c = datos->principal();
        ConciliacionBanco x = febrero;
        GrabarConciliacion(c, x);
        CerrarConciliacion(c, "B1", "100", x.con_codigo);
    }
    // The detail rows, kFilasLote per statement, numbered from 1.
    void escribirDetalle(const std::vector<std::vector<QByteArray>>& filas, bool porClave)
    {
        const int base = cInsertarLote + (porClave ? kFilasLote : 0) - 1;
        std::vector<QByteArray> valores;
        int item = 0;
        for (size_t desde = 0; desde < filas.size(); desde += kFilasLote) {
            const size_t hasta = std::min(filas.size(), desde + kFilasLote);
            valores.clear();
            for (size_t i = desde; i < hasta; ++i) {
                const auto& f = filas[i];
                valores.insert(valores.end(), {"01", "B1", "100", "2", QByteArray::number(++item),
                                               f[0], f[1], f[f.size() - 2], f.back()});
            }
            crudo->run(base + static_cast<int>(hasta - desde), valores);
        }
    }
    double sumar(const std::vector<std::vector<QByteArray>>& filas, int columna)
    {
        double s = 0;
        for (const auto& f : filas) s = num::redondearMonto(s + num::redondearMonto(f[columna].toDouble()));
        return s;
    }
    void directo()
    {
        const std::vector<QByteArray> cuenta{"01", "B1", "100"};
        const QByteArray desde = "2026-02-01", hasta = "2026-02-28";
        // The save.
        crudo->begin();
        if (pg) crudo->run(cBloquear, cuenta);
        crudo->run(cUltima, cuenta);
        const QByteArray numero = QByteArray::number(crudo->primero().toLongLong() + 1);
        crudo->run(cAbiertaAntes, {"01", "B1", "100", numero});
        const auto transito = crudo->filas(cTransito, {"01", "B1", "100", hasta});
        const auto rango = crudo->filas(cRango, {"01", "B1", "100", desde, hasta});
        benchmark::DoNotOptimize(sumar(transito, 2) + sumar(rango, 1));
        std::vector<QByteArray> cab{"01", "B1", "100", numero, desde, hasta};
        cab.insert(cab.end(), cabecera.begin(), cabecera.end());
        crudo->run(cCabecera, cab);
        crudo->run(cBorrarDetalle, {"01", "B1", "100", numero});
        escribirDetalle(transito, false);
        crudo->commit();
        // The close: the figures read again, the header closed, the snapshot written by key.
        crudo->begin();
        if (pg) crudo->run(cBloquear, cuenta);
        crudo->run(cLeerCabecera, {"01", "B1", "100", numero});
        const auto transito2 = crudo->filas(cTransito, {"01", "B1", "100", hasta});
        const auto rango2 = crudo->filas(cRango, {"01", "B1", "100", desde, hasta});
        benchmark::DoNotOptimize(sumar(transito2, 2) + sumar(rango2, 1));
        crudo->run(cCerrarCabecera, {"01", "B1", "100", numero});
        escribirDetalle(crudo->filas(cPrevias, {"01", "B1", "100", desde}), true);
        escribirDetalle(crudo->filas(cDelRango, {"01", "B1", "100", desde, hasta}), true);
        crudo->commit();
    }
    QString resumen()
    {
        db::Query q(datos->principal());
        q.sql("select count(*) as n, sum(bcd_item) as i,")
            .sql(" sum(case when bat_transito_pagada = 'T' then 1 else 0 end) as t,")
            .sql(" (select con_estado from bancos_conciliacion where con_codigo = 2) as e,")
            .sql(" (select con_balance_libro from bancos_conciliacion where con_codigo = 2) as l")
            .sql(" from bancos_conciliacion_detalle where con_codigo = 2")
            .open();
        return QString("%1 %2 %3 %4 %5")
            .arg(q.integer("n"))
            .arg(q.integer("i"))
            .arg(q.integer("t"))
            .arg(q.str("e"))
            .arg(q.dbl("l"), 0, 'f', 2);
    }
};

std::unique_ptr<EntornoConciliacion> g_entornoConciliacion;

double medianaConciliacion(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_ConciliacionCruda(benchmark::State& state, db::Engine m)
{
    EntornoConciliacion& e = bench::entornoDe(g_entornoConciliacion, m);
    const std::string base = "GrabarYCerrarConciliacion/" + bench::nombreMotor(m).toStdString();
    std::vector<double> crudo, quimbo;
    for (auto _ : state) {
        state.PauseTiming();
        QString esperado;
        for (int r = 0; r < 2 * kRondasConciliacion; ++r) {
            const bool lado = r % 2 == 0;  // raw first
            e.reponer();
            const auto t0 = std::chrono::steady_clock::now();
            lado ? e.directo() : e.programa();
            const double s =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            (lado ? crudo : quimbo).push_back(1 / s);
            const QString visto = e.resumen();
            if (esperado.isEmpty()) esperado = visto;
            if (visto != esperado) {
                static std::string motivo;
                motivo = QString("filas distintas: " + visto + " / " + esperado).toStdString();
                state.SkipWithError(motivo.c_str());
                return;
            }
        }
        state.ResumeTiming();
    }
    bench::tasas()[base + "/crudo"] = medianaConciliacion(crudo);
    bench::tasas()[base + "/quimbo"] = medianaConciliacion(quimbo);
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
    g_entornoConciliacion.reset();
    std::printf("\nconciliaciones por segundo (grabar + cerrar), medianas de %d rondas alternas\n",
                kRondasConciliacion);
    bench::imprimirRazones();
    return 0;
}
