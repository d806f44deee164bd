// Sales invoices of 20 lines written and posted per second, one transaction each: the invoice's
// rows as its save leaves them (header, lines, payment form) and its posting (stock exit of every
// line, receivable instalment, customer balance, states). SQLite, and PostgreSQL when
// QUIMBO_PG_DSN names a server (scripts/pg-cluster build/bench/bench_posteofactura).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cmath>

#include "comun.h"
#include "core/esquemas.h"
#include "invoicing/posteofactura.h"
#include "platform/ui/messages.h"

namespace {

constexpr int kFacturas = 200;
constexpr int kLineas = 20;
constexpr double kExistenciaInicial = 1000000;

QString articulo(int i)
{
    return QString("V%1").arg(i, 3, 10, QChar('0'));
}

struct Entorno : bench::BaseDatos {
    qint64 siguiente = 0;

    explicit Entorno(db::Engine m) : bench::BaseDatos(m)
    {
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_usr_codigo = "BENCH";
        gs_mon_codigo = "RD$";
        db::Connection& c = datos->principal();
        bench::llenar(c,
                      "insert into articulos (cia_codigo, tpi_codigo, art_codigo,"
                      " art_descripcion, unm_codigo, art_controla_existencia)",
                      kLineas, 6, [](int i) {
                          return QVariantList{"01",        "01",
                                              articulo(i), QString("ARTICULO " + articulo(i)),
                                              "UND",       "S"};
                      });
        bench::llenar(c,
                      "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo,"
                      " art_codigo, ara_existencia, ara_costo_promedio, ara_ultimo_costo)",
                      kLineas, 7, [](int i) {
                          return QVariantList{"01", "01", "01", articulo(i), kExistenciaInicial,
                                              10.0, 10.0};
                      });
        c.execRaw(
            "insert into parametros_fac (cia_codigo, par_controlar_existencia_pos)"
            " values ('01', 'S')");
        c.execRaw(
            "insert into parametros_cxc (cia_codigo, par_cob_codigo, tdo_nc, tdo_nd)"
            " values ('01', 'CO', 'NC', 'ND')");
        c.execRaw(
            "insert into condiciones_pago (cia_codigo, cpa_codigo, cpa_dias)"
            " values ('01', '30', 30)");
        c.execRaw(
            "insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_estado)"
            " values ('01', 'C1', 'CLIENTE', 'A')");
    }

    // Writes the rows of one 20-line credit invoice and posts it, in one transaction.
    void grabarYActualizar()
    {
        db::Connection& c = datos->principal();
        const qint64 n = ++siguiente;
        db::Transaction t(c);
        db::Query h(c);
        h.sql("insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_fecha,")
            .sql("  clt_codigo, cpa_codigo, fac_neto, fac_costo, fac_estado, mon_codigo, mon_tasa)")
            .sql("values ('01', '01', 'FR', :n, :fecha, 'C1', '30', :neto, :costo, 'P', 'RD$', 1)")
            .bind("n", n)
            .bind("fecha", QDate(2026, 1, 15))
            .bind("neto", 100.0 * kLineas)
            .bind("costo", 10.0 * kLineas)
            .exec();
        db::Query l(c);
        QStringList filas;
        for (int i = 0; i < kLineas; ++i) {
            const QString p = QString::number(i);
            filas << "('01', '01', 'FR', :n, " + QString::number(i + 1) +
                         ", :fecha, '01', '01', :a" + p + ", 'UND', 1, 10, 10, 'N', 'P')";
            l.bind("a" + p, articulo(i));
        }
        l.sql("insert into facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo,")
            .sql("  dfa_item, dfa_fecha, alm_codigo, tpi_codigo, art_codigo, unm_codigo,")
            .sql("  dfa_cantidad, dfa_costo_unitario, dfa_costo_total, art_despacho_conduce,")
            .sql("  dfa_estado) values " + filas.join(", "))
            .bind("n", n)
            .bind("fecha", QDate(2026, 1, 15))
            .exec();
        db::Query f(c);
        f.sql("insert into facturas_formas_pago (cia_codigo, loc_codigo, tdo_codigo, fac_codigo,")
            .sql("  fpa_item, fpa_codigo, fpa_monto, fpa_estado)")
            .sql("values ('01', '01', 'FR', :n, 1, 'EF', :monto, 'P')")
            .bind("n", n)
            .bind("monto", 100.0 * kLineas)
            .exec();
        PostearFactura(c, "FR", n);
        t.commit();
    }

    double existenciaTotal()
    {
        db::Query q(datos->principal(),
                    "select sum(ara_existencia) as total from articulos_almacen");
        q.open();
        return q.dbl("total");
    }
};

void BM_GrabarYActualizarFactura(benchmark::State& state, db::Engine m)
{
    Entorno e(m);
    for (auto _ : state) {
        state.PauseTiming();
        const double antes = e.existenciaTotal();
        state.ResumeTiming();
        try {
            for (int i = 0; i < kFacturas; ++i) e.grabarYActualizar();
        } catch (const db::Error& error) {
            state.SkipWithError(error.text().toStdString().c_str());
            break;
        }
        state.PauseTiming();
        if (std::abs(antes - e.existenciaTotal() - double(kFacturas) * kLineas) > 0.001)
            state.SkipWithError("la existencia final no cuadra");
        state.ResumeTiming();
    }
    state.counters["facturas/s"] =
        benchmark::Counter(double(kFacturas) * state.iterations(), benchmark::Counter::kIsRate);
}

void registrar(db::Engine m)
{
    const std::string motor = bench::nombreMotor(m).toStdString();
    benchmark::RegisterBenchmark(("GrabarYActualizarFactura/" + motor).c_str(),
                                 [m](benchmark::State& s) { BM_GrabarYActualizarFactura(s, m); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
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
